// model/tracks: the tracks of a slide beside its objects: the cursor path with its stops and
// clicks, how it moves and draws, the cursor shapes and mouse events a capture records, the
// zoom-n-pan areas and the closed captions.
//
// The defaults that new cursor paths and recorded clicks take, under "core.cursorpath.": once
// per user in the settings store and optionally once per project, the project's values laid
// over the user's key by key.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

class CKXConfigsTableMan;

// The sound and the effect a recorded click of one kind gets.
struct KXClickDefaults
{
    int soundId = 0;
    int effectType = 0;
    int effectRadius = 20;
    wxColour effectColour;
};

class CKXCursorPathOptions
{
public:
    // The built-in values.
    CKXCursorPathOptions();
    virtual ~CKXCursorPathOptions() = default;

    // Every key the table holds replaces its field; the others stay. Nothing without a table.
    virtual void ReadFromConfig(CKXConfigsTableMan* table);
    virtual void WriteToConfig(CKXConfigsTableMan* table) const;
    virtual void ResetToBuiltIn();
    // The built-in values overridden by the settings store's.
    virtual void LoadDefaults();
    virtual wxString GetPrefix() const { return wxS("core.cursorpath."); }

    int GetShowMode() const { return m_showMode; }
    void SetShowMode(int mode) { m_showMode = mode; }
    // -1 none, 0 circle, 1 square.
    int GetHighlightType() const { return m_highlightType; }
    void SetHighlightType(int type) { m_highlightType = type; }
    // Always opaque: the highlight's opacity is its alpha alone.
    const wxColour& GetHighlightColour() const { return m_highlightColour; }
    void SetHighlightColour(const wxColour& colour);
    int GetHighlightAlpha() const { return m_highlightAlpha; }
    void SetHighlightAlpha(int alpha) { m_highlightAlpha = alpha; }
    int GetHighlightSize() const { return m_highlightSize; }
    void SetHighlightSize(int size) { m_highlightSize = size; }
    // The cursor image of recorded stops (a resource id).
    int GetCursorId() const { return m_cursorId; }
    void SetCursorId(int id) { m_cursorId = id; }
    bool IsStraight() const { return m_straight; }
    void SetStraight(bool straight) { m_straight = straight; }

    // Click types 1 (left), 4 (left double) and 3 (right). Other clicks get no sound and no
    // effect: their defaults are empty and cannot be set.
    const KXClickDefaults& GetClick(int clickType) const;
    void SetClick(int clickType, const KXClickDefaults& click);

private:
    // The record of a click type in a const or a changeable options object; null for others.
    template <class Options>
    static auto* ClickOf(Options& options, int clickType);

    int m_showMode;
    int m_highlightType;
    wxColour m_highlightColour;
    int m_highlightAlpha;
    int m_highlightSize;
    int m_cursorId;
    bool m_straight;
    KXClickDefaults m_left;
    KXClickDefaults m_leftDouble;
    KXClickDefaults m_right;
};
