// The interaction of an object ("evt"): evaluation settings, then one entry per listener with
// its points and actions; and the actions' JSON, which the Flash export shares.
#include <cstdint>

#include "core/kxkeynames.h"
#include "export/html5/kxajaxctrlexporter.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxsaction.h"
#include "platform/json/jsonvalue.h"

namespace {

// A stored key stroke (toolkit code, modifiers in the top byte) as the browser sees it.
wxString BrowserKeyValue(const wxString& stored)
{
    // ToCULong fails on an empty string or trailing characters, and such a stroke becomes "0".
    // Otherwise the value is split and put together again: 33554497 (0x02000041) gives modifiers 2
    // and toolkit code 65, and only the code goes through the key table.
    unsigned long value = 0;
    if (!stored.ToCULong(&value, 10))
        return "0";
    const int modifiers = static_cast<int>((value >> 24) & 0xFF);
    const int code = kxKeyCodeToPlayerKeyCode(static_cast<int>(value & 0xFFFFFF));
    return wxString::Format("%lu", static_cast<unsigned long>(kxMakeKeyValue(modifiers, code)));
}

// "top=..,left=..,width=..,height=.." and the six features of a pop-up window.
wxString PopupSpecs(const CKXSActionDataWeb& web)
{
    int top = 0, left = 0, width = 0, height = 0;
    web.GetPlacement(top, left, width, height);
    wxString specs = wxString::Format("top=%d,left=%d,width=%d,height=%d", top, left, width, height);
    // The order of the names is the order of the bits, from bit 0 for location to bit 5 for
    // toolbar. A feature value of 5 gives location=yes, menubar=no, resizable=yes and no for the
    // rest.
    static const char* const kFeatures[] = {"location", "menubar", "resizable", "scrollbars", "status", "toolbar"};
    for (int i = 0; i < 6; ++i)
        specs += wxString::Format(",%s=%s", kFeatures[i], (web.GetFeatures() & (1 << i)) ? "yes" : "no");
    return specs;
}

// A pop-up differs from a blank window only by its specs, which stay empty for the other window
// types. An unlisted type leaves the name empty too, but the three keys are written either way.
wxJSONValue WebJSON(const CKXSActionDataWeb& web)
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    json["url"] = web.GetUrl();
    wxString name;
    wxString specs;
    switch (web.GetWindowType()) {
    case kxWEBWIN_BLANK: name = "_blank"; break;
    case kxWEBWIN_PARENT: name = "_parent"; break;
    case kxWEBWIN_SELF: name = "_self"; break;
    case kxWEBWIN_TOP: name = "_top"; break;
    case kxWEBWIN_NAMED: name = web.GetWindowName(); break;
    case kxWEBWIN_POPUP:
        name = "_blank";
        specs = PopupSpecs(web);
        break;
    default: break;
    }
    json["specs"] = specs;
    json["name"] = name;
    return json;
}

} // namespace

// Flattens lists by recursion: a list gets no entry of its own, so [A, [B, C]] appends A, B, C in
// that order and an empty list appends nothing.
void CKXAjaxEventExporter::WriteActions(const CKXSAction* action, wxJSONValue& array)
{
    if (!action)
        return;
    const CKXSActionData* data = action->GetData();
    if (const CKXSActionDataActionsList* list = action->GetList()) {
        for (int i = 0; i < list->GetCount(); ++i)
            WriteActions(list->GetAt(i), array);
        return;
    }
    wxJSONValue json(wxJSONTYPE_OBJECT);
    json["type"] = action->GetType();
    // "dat" is written even without data, as null, so each entry has both keys.
    if (!data) {
        json["dat"] = wxJSONValue(nullptr);
    } else {
        switch (data->GetKind()) {
        case kxSACTIONDATA_INT:
            json["dat"] = static_cast<const CKXSActionDataInt*>(data)->GetValue();
            break;
        case kxSACTIONDATA_STRING:
            // Scripts go as authored; the generator escapes the JSON for a script element.
            json["dat"] = static_cast<const CKXSActionDataString*>(data)->GetText();
            break;
        case kxSACTIONDATA_WEB:
            json["dat"] = WebJSON(*static_cast<const CKXSActionDataWeb*>(data));
            break;
        // The remaining kinds save themselves into an object of their own, so their keys cannot
        // collide with "type".
        default: {
            wxJSONValue own(wxJSONTYPE_OBJECT);
            data->Save(own);
            json["dat"] = own;
            break;
        }
        }
    }
    array.Append(std::move(json));
}

// Without an event manager, json is left untouched and that counts as success.
bool CKXAjaxEventExporter::WriteJSON(wxJSONValue& json) const
{
    const CKXEventManager* manager = m_control->GetEventManager();
    if (!manager)
        return true;
    const bool inQuestion = m_control->GetParent() != nullptr;
    const int mode = manager->GetMode();
    const int flags = manager->GetFlags();
    // Gathered from flags and mode: a top-level object with flags 1 and mode 1 gets 1 | 4 = 5. An
    // object with a parent has 4 and 8 set whatever its flags, so flags 0 and mode 0 give 4 | 8 |
    // 32 = 44.
    int mod = 0;
    if (flags & 1)
        mod |= 1;
    if (flags & 2)
        mod |= 2;
    if (mode == 1)
        mod |= 4;
    if (flags & 4)
        mod |= 8;
    if (mode == 4)
        mod |= 16;
    if (inQuestion) {
        mod |= 4 | 8;
        if (mode == 0 || mode == 1)
            mod |= 32;
    } else {
        json["atp"] = manager->GetAttempts();
        if (mode != 4) {
            // A negative wait or timeout leaves its key out, while zero is written. A timeout of
            // 30 becomes 30000.
            const int wait = m_control->GetPauseTime();
            if (wait >= 0)
                json["startWait"] = wait;
            if (manager->GetTimeout() >= 0)
                json["timeLimit"] = manager->GetTimeout() * 1000;
        }
    }
    json["mod"] = mod;
    json["submit"] = inQuestion ? kxSUBMIT_BY_ACTION : manager->GetSubmit();
    json["pt"] = manager->GetPoints();

    for (int i = 0; i < manager->GetListenerCount(); ++i) {
        const CKXEventListener* listener = manager->GetListener(i);
        const int type = listener->GetType();
        wxJSONValue acts(wxJSONTYPE_ARRAY);
        for (int a = 0; a < listener->GetActionCount(); ++a)
            WriteActions(listener->GetAction(a), acts);
        // These types keep one array entry per listener, in listener order, even when two have the
        // same value; types 12 to 15 share the key "12". The other types are merged by value
        // below.
        const bool arrayEvent = type == 3 || type == 10 || (type >= 12 && type <= 15);
        if (arrayEvent) {
            const wxString key = wxString::Format("%d", type >= 12 ? 12 : type);
            wxJSONValue entry(wxJSONTYPE_OBJECT);
            entry["val"] = type == kxEVENT_KEY_STROKE ? BrowserKeyValue(listener->GetValue()) : listener->GetValue();
            entry["pt"] = listener->GetPoints();
            entry["acts"] = acts;
            if (!json.HasMember(key))
                json[key] = wxJSONValue(wxJSONTYPE_ARRAY);
            json[key].Append(std::move(entry));
            continue;
        }
        const wxString key = wxString::Format("%d", type);
        // The value serves as a key here, so an empty one is filed under "all".
        const wxString value = listener->GetValue().empty() ? wxString("all") : listener->GetValue();
        if (!json.HasMember(key))
            json[key] = wxJSONValue(wxJSONTYPE_OBJECT);
        // Taken by reference, so that what is added below lands in json and not in a copy.
        wxJSONValue& events = json[key];
        if (events.HasMember(value)) {
            // A listener of the same event adds its actions; its points replace the earlier.
            wxJSONValue& entry = events[value];
            entry["pt"] = listener->GetPoints();
            for (int a = 0; a < acts.Size(); ++a)
                entry["acts"].Append(acts[a]);
        } else {
            wxJSONValue entry(wxJSONTYPE_OBJECT);
            entry["pt"] = listener->GetPoints();
            entry["acts"] = acts;
            events[value] = entry;
        }
    }
    return true;
}
