// The legacy interaction object (kind 1) of older project files: a mouse click, text entry or
// key stroke with its answers as short target texts ("next:", "id:5", "mailto:a@b"). It is
// never kept: the factory loads it and converts it at once into a click or key-stroke area
// or a text box whose event manager holds the answers as listeners with scripted actions.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "model/objects/kxcontrol.h"

class CKXEventListener;

// Legacy types.
enum
{
    kxLEGACY_MOUSE_CLICK = 0,
    kxLEGACY_TEXT_ENTRY = 1,
    kxLEGACY_KEY_STROKE = 2,
};

// The target prefixes of the legacy action texts, in table order; built on first use.
const std::vector<wxString>& kxGetLegacyTargetTable();

// One answer of a legacy object: the expected event and the target of its action.
class CKXActionValue
{
public:
    // 0, or kxERR_LEGACY_KEY_MISSING for an element without "evalue" and "action".
    virtual int Load(const wxJSONValue& json, int position, const KXLoadContext& context);
    virtual ~CKXActionValue() = default;

    // Splits the "Ctrl", "Alt" and "Shift" prefixes (each tried once, in that order) off.
    void SetEventValue(const wxString& text);
    const wxString& GetEventValue() const { return m_eventValue; }
    int GetModifiers() const { return m_modifiers; }
    const wxString& GetAction() const { return m_action; }
    void SetAction(const wxString& action) { m_action = action; }

    // The table index of the prefix the action text starts with (any case); 0 for none.
    int GetTargetKind() const;
    // The action text as stored after that prefix; all of it when none matched.
    wxString GetTargetRest() const;
    // A listener of the event type (mouse click, key stroke or single-line text) with the
    // action of the target; null for any other type.
    std::unique_ptr<CKXEventListener> ToListener(int eventType) const;

private:
    int m_modifiers = 0;
    wxString m_eventValue;
    wxString m_action;
    wxChar m_charCode = 0;
};

class CKXAction final : public CKXControl
{
public:
    CKXAction() = default;

    int GetKind() const override { return kxCONTROL_ACTION; }
    std::unique_ptr<CKXControl> Clone() const override;
    // kxERR_LEGACY_KEY_MISSING without "type"; values that do not load are dropped.
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;

    // A new click or key-stroke area or text box; null for an unknown legacy type.
    std::unique_ptr<CKXControl> Convert() const;

    int GetLegacyType() const { return m_type; }
    int GetMaxAttempts() const { return m_maxAttempts; }
    int GetPoints() const { return m_points; }

    // The event manager every converted object gets: graded, submitted on its own, Continue
    // on the result events, the legacy attempts (0 and below unlimited) and points, and the
    // answers' listeners of the event type with actions of their own.
    std::unique_ptr<CKXEventManager> MakeEventManager(int eventType) const;

private:
    CKXAction(const CKXAction& other);

    int m_type = kxLEGACY_MOUSE_CLICK;
    int m_maxAttempts = 3;
    int m_points = 1;
    int m_itemRole = 0;
    wxString m_itemText;
    std::vector<std::unique_ptr<CKXActionValue>> m_values;
};
