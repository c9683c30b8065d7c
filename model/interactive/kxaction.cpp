/*
 * Loads a legacy interaction object and rebuilds it as one of the newer controls. Loading fills
 * the type, the scoring fields and a list of answers, each splitting its event text into modifier
 * bits and a remainder. Convert then picks the new class by type and hands it this object, and
 * MakeEventManager asks each answer for a listener that carries the action its target text names.
 * The prefix table and the kTarget values share one numbering, and the answer methods depend on
 * it.
 */
#include "model/interactive/kxaction.h"

#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxtextinput.h"
#include "platform/json/jsonvalue.h"

// A prefix's position here is the number GetTargetKind returns, so the order must match the
// kTarget values below. Entries stay in lower case because they are compared with a lowered copy
// of the action text.
const std::vector<wxString>& kxGetLegacyTargetTable()
{
    static const std::vector<wxString> table = {"next:",   "prev:",    "index:",  "id:",
                                                "http://", "mailto:", "script:"};
    return table;
}

namespace {

enum
{
    kTargetNext = 0,
    kTargetPrev,
    kTargetIndex,
    kTargetId,
    kTargetWeb,
    kTargetMail,
    kTargetScript,
};

// The whole text must be a decimal number: "12" passes, while "" and "12x" fail.
bool ParseDecimal(const wxString& text, long& value)
{
    return !text.empty() && text.ToLong(&value, 10);
}

// Null when SetData refuses the data for that type; ToListener then returns its listener without
// an action.
std::unique_ptr<CKXSAction> MakeAction(int type, std::unique_ptr<CKXSActionData> data)
{
    auto action = std::make_unique<CKXSAction>();
    if (!action->SetData(data, type))
        return nullptr;
    return action;
}

} // namespace

// ---- one answer

int CKXActionValue::Load(const wxJSONValue& json, int, const KXLoadContext&)
{
    if (!json.IsValid() || json.IsNull() || !json.ItemAt("evalue").IsValid() ||
        !json.ItemAt("action").IsValid())
        return kxERR_LEGACY_KEY_MISSING;
    SetEventValue(json.ItemAt("evalue").AsString());
    m_action = json.ItemAt("action").AsString();
    const wxJSONValue& charCode = json.ItemAt("charcode");
    if (charCode.IsValid()) {
        const wxString text = charCode.AsString();
        if (!text.empty())
            m_charCode = text[0];
    }
    return 0;
}

// Matching is case-sensitive and runs in one fixed order. "Ctrl+Shift+65" sets both bits and
// leaves "65". With "Shift+Ctrl+65" the Ctrl test has already failed when Shift is taken off, so
// "Ctrl+65" is left, which ToListener cannot parse and turns into key 0.
void CKXActionValue::SetEventValue(const wxString& text)
{
    m_modifiers = 0;
    wxString rest = text;
    const struct
    {
        const char* prefix;
        int bit;
    } prefixes[] = {{"Ctrl", kxKEYMOD_CTRL}, {"Alt", kxKEYMOD_ALT}, {"Shift", kxKEYMOD_SHIFT}};
    for (const auto& p : prefixes) {
        wxString after;
        if (!rest.StartsWith(p.prefix, &after))
            continue;
        m_modifiers |= p.bit;
        // The plus sign is optional, so "Ctrl65" and "Ctrl+65" give the same result.
        if (after.StartsWith("+"))
            after.erase(0, 1);
        rest = after;
    }
    m_eventValue = rest;
}

int CKXActionValue::GetTargetKind() const
{
    const wxString lowered = m_action.Lower();
    const std::vector<wxString>& table = kxGetLegacyTargetTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (lowered.StartsWith(table[i]))
            return static_cast<int>(i);
    // Text without a known prefix is treated like "next:", so it ends up as a step forward.
    return kTargetNext;
}

// The prefix is found in the lowered copy but cut from the original, which keeps the case of the
// rest: "MailTo:Ann@b" gives "Ann@b".
wxString CKXActionValue::GetTargetRest() const
{
    const wxString lowered = m_action.Lower();
    for (const wxString& prefix : kxGetLegacyTargetTable())
        if (lowered.StartsWith(prefix))
            return m_action.Mid(prefix.length());
    return m_action;
}

std::unique_ptr<CKXEventListener> CKXActionValue::ToListener(int eventType) const
{
    std::unique_ptr<CKXEventListener> listener;
    if (eventType == kxEVENT_MOUSE_CLICK || eventType == kxEVENT_KEY_STROKE) {
        long key = 0;
        // Resets the key to 0 whatever a failed parse may have left in it.
        if (!ParseDecimal(m_eventValue, key))
            key = 0;
        listener = std::make_unique<CKXEventListener>(
            eventType, static_cast<unsigned int>(kxMakeKeyValue(m_modifiers, static_cast<int>(key))),
            1);
    } else if (eventType == kxEVENT_TEXT_SINGLELINE) {
        listener = std::make_unique<CKXEventListener>(eventType, m_eventValue, 1);
    } else {
        // Leaves before any action is built; MakeEventManager skips the null.
        return nullptr;
    }

    const wxString rest = GetTargetRest();
    std::unique_ptr<CKXSAction> action;
    long number = 0;
    switch (GetTargetKind()) {
    case kTargetPrev:
        action = MakeAction(kxSACTION_GO_BACKWARD, std::make_unique<CKXSActionDataInt>(1));
        break;
    case kTargetIndex:
    case kTargetId:
        // "id:5" gives a go-to-slide action with 5, "index:5" a go-to-index action with 5. If the
        // rest is no number, as in "id:x", action stays null and the listener is returned without
        // one.
        if (ParseDecimal(rest, number))
            action = MakeAction(GetTargetKind() == kTargetIndex ? kxSACTION_GOTO_INDEX
                                                                 : kxSACTION_GOTO_SLIDE,
                                std::make_unique<CKXSActionDataInt>(static_cast<int>(number)));
        break;
    case kTargetWeb: {
        auto web = std::make_unique<CKXSActionDataWeb>(m_action);
        web->SetWindowType(kxWEBWIN_BLANK);
        action = MakeAction(kxSACTION_WEBPAGE, std::move(web));
        break;
    }
    case kTargetMail:
        action = MakeAction(kxSACTION_EMAIL, std::make_unique<CKXSActionDataEmail>(rest));
        break;
    case kTargetScript:
        action = MakeAction(kxSACTION_JAVASCRIPT, std::make_unique<CKXSActionDataString>(rest));
        break;
    default:
        action = MakeAction(kxSACTION_GO_FORWARD, std::make_unique<CKXSActionDataInt>(1));
        break;
    }
    if (action)
        listener->SetAction(std::move(action));
    return listener;
}

// ---- the legacy object

CKXAction::CKXAction(const CKXAction& other)
    : CKXControl(other),
      m_type(other.m_type),
      m_maxAttempts(other.m_maxAttempts),
      m_points(other.m_points),
      m_itemRole(other.m_itemRole),
      m_itemText(other.m_itemText)
{
}

std::unique_ptr<CKXControl> CKXAction::Clone() const
{
    // Uses new because the copy constructor is private, out of reach of make_unique.
    return std::unique_ptr<CKXControl>(new CKXAction(*this));
}

int CKXAction::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                    int build)
{
    // The base result is kept and returned at the end, so the legacy fields and answers are read
    // even when it reports an error. Only a missing "type" stops the load early.
    const int result = CKXControl::Load(json, project, major, minor, build);
    if (!json.ItemAt("type").IsValid())
        return kxERR_LEGACY_KEY_MISSING;
    m_type = json.ItemAt("type").AsInt();
    json.ItemAt("maxattempts").AsInt(m_maxAttempts);
    json.ItemAt("points").AsInt(m_points);
    json.ItemAt("itemrole").AsInt(m_itemRole);
    if (json.ItemAt("itemtext").IsString())
        m_itemText = json.ItemAt("itemtext").AsString();
    // Loading again replaces the earlier answers instead of adding to them. An element that fails
    // to load is left out and the others keep their file order.
    m_values.clear();
    const wxJSONValue& values = json.ItemAt("values");
    if (values.IsArray()) {
        const KXLoadContext context{project, major, minor, build};
        for (int i = 0; i < values.Size(); ++i) {
            auto value = std::make_unique<CKXActionValue>();
            if (value->Load(values.ItemAt(i), i, context) == 0)
                m_values.push_back(std::move(value));
        }
    }
    return result;
}

std::unique_ptr<CKXEventManager> CKXAction::MakeEventManager(int eventType) const
{
    auto manager = std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, kxSUBMIT_AUTO);
    manager->SetDefaultActions(false);
    // 3 attempts stay 3, while 0 or -2 becomes -1.
    manager->SetAttempts(m_maxAttempts > 0 ? m_maxAttempts : -1);
    manager->SetPoints(m_points);
    manager->SetFlags(kxEVTMAN_ACTION_BY_ANSWER);
    for (const auto& value : m_values)
        if (std::unique_ptr<CKXEventListener> listener = value->ToListener(eventType))
            manager->AddListener(std::move(listener));
    return manager;
}

std::unique_ptr<CKXControl> CKXAction::Convert() const
{
    // Clicks and key strokes share one class, which receives this object and can tell them apart
    // by its legacy type.
    switch (m_type) {
    case kxLEGACY_MOUSE_CLICK:
    case kxLEGACY_KEY_STROKE:
        return std::make_unique<CKXInputCtrl>(*this);
    case kxLEGACY_TEXT_ENTRY:
        return std::make_unique<CKXTextInput>(*this);
    default:
        return nullptr;
    }
}
