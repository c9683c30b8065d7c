#include "model/objects/kxmediacontrolio.h"

#include "model/base/kxjsonfields.h"
#include "model/objects/kxcontrol.h"
#include "model/resources/kxresourceitem.h"
#include "platform/json/jsonvalue.h"

void kxLoadMediaControlIdentity(CKXControl& control, const wxJSONValue& json)
{
    int id = control.GetId();
    if (kxReadJSONInt(json, "id", id))
        control.SetId(id);
    wxString name;
    if (kxReadJSONString(json, "name", name))
        control.SetName(name);
}

void kxLoadMediaControlLayout(CKXControl& control, const wxJSONValue& json, int major,
                              int minor, int build, std::uint32_t legacyFlags,
                              std::uint32_t currentFlags)
{
    const wxJSONValue& rect = json.ItemAt("rect");
    if (rect.IsObject()) {
        wxRect r(0, 0, 0, 0);
        kxReadJSONInt(rect, "t", r.y);
        kxReadJSONInt(rect, "l", r.x);
        kxReadJSONInt(rect, "w", r.width);
        kxReadJSONInt(rect, "h", r.height);
        control.SetRect(r);
    }
    int value = 0;
    if (kxReadJSONInt(json, "starttime", value))
        control.SetStartTime(value);
    if (kxReadJSONInt(json, "duration", value))
        control.SetDuration(value);

    const wxJSONValue& flags = json.ItemAt("flags");
    if (kxIsFormatOlderThan(major, minor, build, KXVersion(3, 2, 0))) {
        control.SetFlags(flags.IsUInt() ? flags.AsUInt() : legacyFlags);
        const wxJSONValue& visible = json.ItemAt("visible");
        control.SetVisible(visible.IsBool() ? visible.AsBool() : true);
        const wxJSONValue& locked = json.ItemAt("locked");
        control.SetLocked(locked.IsBool() && locked.AsBool());
    } else {
        control.SetFlags(flags.IsUInt() ? flags.AsUInt() : currentFlags);
    }
    if (kxIsFormatOlderThan(major, minor, build, KXVersion(3, 8, 1)))
        control.SetFlags((control.GetFlags() & ~kxCTRL_PLAYER_HINT) | kxCTRL_AUTO_ACCTEXT);
    if (kxReadJSONInt(json, "showmode", value))
        control.SetShowMode(value);
}

void kxLoadMediaControlEffects(CKXControl& control, const wxJSONValue& json, CKXProject* project,
                               int major, int minor, int build)
{
    const auto load = [&](const char* key, CKXEffect* current, bool entrance) {
        const wxJSONValue& value = json.ItemAt(key);
        if (value.IsValid() && current) {
            current->Load(value, project, major, minor, build);
            return;
        }
        std::unique_ptr<CKXEffect> effect;
        if (value.IsValid()) {
            effect = std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, kxEFFECT_DIR_LEFT);
            effect->Load(value, project, major, minor, build);
        }
        if (entrance)
            control.SetEntranceEffect(std::move(effect));
        else
            control.SetExitEffect(std::move(effect));
    };
    load("ineff", control.GetEntranceEffect(), true);
    load("outeff", control.GetExitEffect(), false);
}

void kxLoadMediaControlTail(CKXControl& control, const wxJSONValue& json, CKXProject* project,
                            int major, int minor, int build)
{
    const wxJSONValue& manager = json.ItemAt("evtman");
    if (manager.IsValid() && control.GetEventManager())
        control.GetEventManager()->Load(manager, project, major, minor, build);
    if (control.GetFlags() & kxCTRL_AUTO_ACCTEXT)
        return;
    wxString text;
    if (kxReadJSONString(json, "accname", text))
        control.SetAccName(text);
    if (kxReadJSONString(json, "accdesc", text))
        control.SetAccDescription(text);
}

void kxSaveMediaControl(const CKXControl& control, wxJSONValue& json, bool styled)
{
    json["id"] = control.GetId();
    json["name"] = control.GetName();
    json["kind"] = control.GetKind();
    if (const CKXResourceItemInfo* resource = control.GetResource())
        json["resourceid"] = resource->GetId();
    if (styled) {
        wxJSONValue& style = json["style"];
        style = wxJSONValue(wxJSONTYPE_OBJECT);
        control.GetStyle().Save(style);
    }
    const wxRect r = control.GetRect();
    wxJSONValue& rect = json["rect"];
    rect["t"] = r.y;
    rect["l"] = r.x;
    rect["w"] = r.width;
    rect["h"] = r.height;
    json["starttime"] = control.GetStartTime();
    json["duration"] = control.GetDuration(kxDURATION_STORED);
    json["flags"] = control.GetFlags();
    json["showmode"] = control.GetShowMode();
    if (styled) {
        if (const CKXEffect* effect = control.GetEntranceEffect()) {
            wxJSONValue& value = json["ineff"];
            value = wxJSONValue(wxJSONTYPE_OBJECT);
            effect->Save(value);
        }
        if (const CKXEffect* effect = control.GetExitEffect()) {
            wxJSONValue& value = json["outeff"];
            value = wxJSONValue(wxJSONTYPE_OBJECT);
            effect->Save(value);
        }
    }
    if (const CKXEventManager* manager = control.GetEventManager()) {
        wxJSONValue& value = json["evtman"];
        value = wxJSONValue(wxJSONTYPE_OBJECT);
        manager->Save(value);
    }
    if (!(control.GetFlags() & kxCTRL_AUTO_ACCTEXT)) {
        json["accname"] = control.GetAccName();
        json["accdesc"] = control.GetAccDescription();
    }
}
