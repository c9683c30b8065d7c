// Caption templates: the texts with which captured clicks and key strokes become captions
// ("Click on [{$name}] {$type}"), built in per interface language, edited on an options page
// and stored in the settings under "note.formatstrings.<canonical language name>" as a JSON
// object: the prefix switch as "prefixmods" and the texts as the array "templates", whose
// element i is the text of template i. A bare array of texts, as older sets were stored, still
// reads (the switch then stays as it is).
//
// Placeholders: "{$name}" the name of the item acted on, "{$type}" the name of its role,
// "{$value}" the key stroke or the typed text. Names and roles come from other applications;
// every filled-in text is escaped as HTML text, and the template alone is scanned for
// placeholders.
//
// Threads: captions are built on the GUI thread and on the capture engine's processing
// thread while the options page may replace the templates; every access to the current
// templates and the prefix switch takes the object's own lock. The built-in templates are
// fixed at construction.
#pragma once

#include <map>
#include <mutex>

#include <wx/string.h>

#include "common/kxsingleton.h"

class CKXConfigsTableMan;
class wxJSONValue;

// Template ids.
enum
{
    kxFMT_SELECT_NAME_TYPE = 0,    // left click on a menu item (role 12) with name and role
    kxFMT_CLICK_NAME_TYPE = 1,     // left click, name and role
    kxFMT_CLICK_NAME = 2,          // left click, name only
    kxFMT_CLICK = 3,               // left click, no name
    kxFMT_DBLCLICK_NAME_TYPE = 4,
    kxFMT_DBLCLICK_NAME = 5,
    kxFMT_DBLCLICK = 6,
    kxFMT_RCLICK_NAME_TYPE = 7,
    kxFMT_RCLICK_NAME = 8,
    kxFMT_RCLICK = 9,
    kxFMT_PRESS = 10,              // key stroke; the value is the key combination's text
    kxFMT_TYPE = 11,               // text typed into a text box
    kxFMT_CTRL = 12,               // modifier names and the separator after each
    kxFMT_SHIFT = 13,
    kxFMT_ALT = 14,
    kxFMT_SEPARATOR = 15,
    kxFMT_COUNT = 16,              // ids stored
};

using KXFormatStrings = std::map<int, wxString>;

class KXFormatStringMan : public KXSingleton<KXFormatStringMan>
{
    friend class KXSingleton<KXFormatStringMan>;

public:
    // The current text of the id. Empty current templates first become the built-in ones
    // (and the prefix switch comes on); an id without text is entered empty.
    wxString GetFormatString(int id);
    // The template with every placeholder replaced by its text escaped as HTML text, trailing
    // white space removed: HTML text for an object's SetHtmlText, not plain text.
    wxString FormatString(int id, const wxString& name, const wxString& type,
                          const wxString& value);
    // Puts the names of the modifiers (kxKEYMOD_ bits) in front of a non-empty text, so that
    // it reads Alt, Shift, Ctrl from the left; nothing while the prefix switch is off.
    void AddModifierPrefixes(wxString& text, int modifiers);

    // The prefix switch and the current ids below kxFMT_COUNT; an id without text leaves null.
    bool SaveToJSON(wxJSONValue& json) const;
    // Replaces the current templates by the string elements 0 to 15 of the stored array, and
    // takes the prefix switch when the value carries one.
    bool LoadFromJSON(const wxJSONValue& json);
    // The stored value of the current language; false for a null store or when nothing valid
    // is stored.
    bool LoadFromConfig(CKXConfigsTableMan* store);
    bool SaveToConfig(CKXConfigsTableMan* store) const;

    // For the options page: a copy of the current templates, and their wholesale replacement.
    KXFormatStrings GetFormatStrings() const;
    void SetFormatStrings(const KXFormatStrings& templates);
    const KXFormatStrings& GetDefaultFormatStrings() const { return m_builtIn; }
    bool GetPrefixModifiers() const;
    void SetPrefixModifiers(bool prefix);

private:
    // Built-ins of the language in force, then what the settings store holds for it.
    KXFormatStringMan();
    ~KXFormatStringMan() override = default;

    // With m_lock held.
    wxString GetFormatStringLocked(int id);

    mutable std::mutex m_lock; // guards m_current and m_prefixModifiers
    KXFormatStrings m_current;
    KXFormatStrings m_builtIn;
    bool m_prefixModifiers = true;
};
