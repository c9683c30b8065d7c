/*
 * Copies the texts of a project into a JSON tree and writes such a tree back onto existing
 * objects. Each kxTakeTexts has a kxApplyTexts that reads the same keys, so a key must be changed
 * in both. The pairs descend from project to slides, controls and child controls, then to captions
 * and event listeners. Slides and controls are matched by id, caption nodes and listeners by
 * position, so reordering nodes or listeners between the two calls puts texts in the wrong place.
 * Applying creates and removes no objects.
 */
#include "model/project/kxprojecttexts.h"

#include "model/objects/kxcontrol.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "platform/json/jsonvalue.h"

namespace {

// JSON object keys are strings, so a slide with id 12 has its record under "12".
wxString IdKey(int id)
{
    return wxString::Format("%d", id);
}

// Calls the setter only for a string. An empty string still counts and clears the text, while a
// missing key or another type leaves it alone.
template <class Set>
void ApplyString(const wxJSONValue& json, const char* key, Set set)
{
    if (const wxJSONValue* value = json.Find(key); value && value->IsString())
        set(value->AsString());
}

// The record at id in a member keyed by ids; null when there is none.
const wxJSONValue* Record(const wxJSONValue& json, const char* member, int id)
{
    const wxJSONValue* records = json.Find(member);
    // TakeRecords stores an empty set as null, so the member can be present and still hold no
    // records.
    if (!records || !records->IsObject())
        return nullptr;
    // The temporary key lives until the end of this statement, long enough for the view passed to
    // Find. The record found points into json and is valid only as long as json is.
    const wxJSONValue* record = records->Find(std::string_view(IdKey(id).utf8_str()));
    return record && record->IsObject() ? record : nullptr;
}

// An empty set of records is stored as null.
template <class Items, class Take>
wxJSONValue TakeRecords(const Items& items, Take take)
{
    // Each record is filled in place through the reference given to take. Ids must be unique
    // within the list: two items with the same id would share one record, and the later would
    // overwrite the earlier.
    wxJSONValue records(wxJSONTYPE_OBJECT);
    for (auto* item : items)
        if (item)
            take(*item, records[IdKey(item->GetId())]);
    return records.Size() > 0 ? records : wxJSONValue(nullptr);
}

} // namespace

bool kxIsTextAnswerEvent(int type)
{
    // Relies on the order of the event constants: everything from kxEVENT_TEXT to kxEVENT_CHOICE
    // counts, so a type added between them would be taken and applied too.
    return type >= kxEVENT_TEXT && type <= kxEVENT_CHOICE;
}

void kxTakeTexts(CKXProject& project, wxJSONValue& json)
{
    // Whatever json held before is replaced, not merged.
    json = wxJSONValue(wxJSONTYPE_OBJECT);
    json["name"] = project.GetName();
    json["description"] = project.GetDescription();
    json["author"] = project.GetAuthor();
    json["copyright"] = project.GetCopyright();
    json["homepage"] = project.GetHomepage();
    json["lang"] = project.GetExtendedInfo().GetLanguage();
    json["slides"] = TakeRecords(project.GetSlideList(),
                                 [](CKXSlide& slide, wxJSONValue& record) { kxTakeTexts(slide, record); });
    if (CKXSlide* projectSlide = project.GetProjectSlide())
        kxTakeTexts(*projectSlide, json["project_slide"]);
}

void kxApplyTexts(CKXProject& project, const wxJSONValue& json)
{
    ApplyString(json, "name", [&](const wxString& v) { project.SetName(v); });
    ApplyString(json, "description", [&](const wxString& v) { project.SetDescription(v); });
    ApplyString(json, "author", [&](const wxString& v) { project.SetAuthor(v); });
    ApplyString(json, "copyright", [&](const wxString& v) { project.SetCopyright(v); });
    ApplyString(json, "homepage", [&](const wxString& v) { project.SetHomepage(v); });
    ApplyString(json, "lang", [&](const wxString& v) { project.GetExtendedInfo().SetLanguage(v); });
    // Goes through the project's slides and looks up a record for each, not the other way round.
    // Records of slides that are gone are ignored, and slides without a record keep their texts.
    for (CKXSlide* slide : project.GetSlideList())
        if (const wxJSONValue* record = slide ? Record(json, "slides", slide->GetId()) : nullptr)
            kxApplyTexts(*slide, *record);
    const wxJSONValue* projectSlide = json.Find("project_slide");
    if (project.GetProjectSlide() && projectSlide && projectSlide->IsObject())
        kxApplyTexts(*project.GetProjectSlide(), *projectSlide);
}

void kxTakeTexts(CKXSlide& slide, wxJSONValue& json)
{
    json = wxJSONValue(wxJSONTYPE_OBJECT);
    json["name"] = slide.GetName();
    json["description"] = slide.GetDescription();
    json["grouptitle"] = slide.GetGroupTitle();
    json["acc-name"] = slide.GetAccName();
    json["acc-desc"] = slide.GetAccDesc();
    json["controls"] = TakeRecords(slide.GetControls(),
                                   [](CKXControl& control, wxJSONValue& record) { kxTakeTexts(control, record); });
    // A slide without captions gets no "cc" key at all.
    if (const CKXClosedCaption* captions = slide.GetClosedCaption())
        kxTakeTexts(*captions, json["cc"]);
}

void kxApplyTexts(CKXSlide& slide, const wxJSONValue& json)
{
    ApplyString(json, "name", [&](const wxString& v) { slide.SetName(v); });
    ApplyString(json, "description", [&](const wxString& v) { slide.SetDescription(v); });
    ApplyString(json, "grouptitle", [&](const wxString& v) { slide.SetGroupTitle(v); });
    ApplyString(json, "acc-name", [&](const wxString& v) { slide.SetAccName(v); });
    ApplyString(json, "acc-desc", [&](const wxString& v) { slide.SetAccDesc(v); });
    for (CKXControl* control : slide.GetControls())
        if (const wxJSONValue* record = control ? Record(json, "controls", control->GetId()) : nullptr)
            kxApplyTexts(*control, *record);
    const wxJSONValue* cc = json.Find("cc");
    if (slide.GetClosedCaption() && cc && cc->IsObject())
        kxApplyTexts(*slide.GetClosedCaption(), *cc);
}

void kxTakeTexts(CKXControl& control, wxJSONValue& json)
{
    json = wxJSONValue(wxJSONTYPE_OBJECT);
    json["text"] = control.GetHtmlText();
    // Only controls with the autofit flag store their rectangle beside the text. kxApplyTexts
    // tests the flag again on the receiving control, so a stored rectangle is ignored if the flag
    // is off by then.
    if (control.GetFlags() & kxCTRL_AUTOFIT) {
        const wxRect rect = control.GetRect();
        json["l"] = rect.x;
        json["t"] = rect.y;
        json["w"] = rect.width;
        json["h"] = rect.height;
    }
    json["acc-name"] = control.GetAccName();
    json["acc-desc"] = control.GetAccDescription();
    if (const CKXEventManager* events = control.GetEventManager())
        kxTakeTexts(*events, json["evt_man"]);
    if (const KXControlList* children = control.GetChildren(); children && !children->empty())
        json["controls"] = TakeRecords(
            *children, [](CKXControl& child, wxJSONValue& record) { kxTakeTexts(child, record); });
}

void kxApplyTexts(CKXControl& control, const wxJSONValue& json)
{
    // The text goes in before the rectangle, so the stored rectangle has the last word on position
    // and size.
    ApplyString(json, "text", [&](const wxString& v) { control.SetHtmlText(v); });
    if (control.GetFlags() & kxCTRL_AUTOFIT) {
        int l = 0, t = 0, w = 0, h = 0;
        // All four numbers must be readable or none is used: with "w" missing, the control keeps
        // its whole rectangle instead of getting a mix of old and new.
        if (json.ItemAt("l").AsInt(l) && json.ItemAt("t").AsInt(t) && json.ItemAt("w").AsInt(w) &&
            json.ItemAt("h").AsInt(h))
            control.SetRect(wxRect(l, t, w, h));
    }
    ApplyString(json, "acc-name", [&](const wxString& v) { control.SetAccName(v); });
    ApplyString(json, "acc-desc", [&](const wxString& v) { control.SetAccDescription(v); });
    const wxJSONValue* events = json.Find("evt_man");
    if (control.GetEventManager() && events && events->IsObject())
        kxApplyTexts(*control.GetEventManager(), *events);
    // Children are looked up in this control's own "controls" member, so the nesting must be the
    // same as when the texts were taken.
    if (KXControlList* children = control.GetChildren())
        for (CKXControl* child : *children)
            if (const wxJSONValue* record = child ? Record(json, "controls", child->GetId()) : nullptr)
                kxApplyTexts(*child, *record);
}

void kxTakeTexts(const CKXClosedCaption& captions, wxJSONValue& json)
{
    json = wxJSONValue(wxJSONTYPE_OBJECT);
    wxJSONValue& texts = json["captions"];
    texts = wxJSONValue(wxJSONTYPE_ARRAY);
    // Every node adds an entry, even for an empty text, because the position is all that ties a
    // text to its node.
    for (const auto& node : captions.GetNodes())
        texts.Append(wxJSONValue(node->GetText()));
}

void kxApplyTexts(CKXClosedCaption& captions, const wxJSONValue& json)
{
    const wxJSONValue& texts = json.ItemAt("captions");
    int k = 0;
    for (const auto& node : captions.GetNodes()) {
        // The index advances for every node, whether or not its entry is used. With "a", null, "c"
        // stored, the first and third nodes are set and the second keeps its text.
        if (const wxJSONValue& text = texts.ItemAt(k++); text.IsString())
            node->text = text.AsString();
    }
}

void kxTakeTexts(const CKXEventManager& events, wxJSONValue& json)
{
    json = wxJSONValue(wxJSONTYPE_OBJECT);
    wxJSONValue values(nullptr);
    // The index is the position among all listeners, not just those with text answers. If only
    // listeners 0 and 2 qualify, their values go to 0 and 2; if none does, the value stays null.
    for (int i = 0; i < events.GetListenerCount(); ++i)
        if (const CKXEventListener* listener = events.GetListener(i); listener && kxIsTextAnswerEvent(listener->GetType()))
            values[i] = listener->GetValue();
    // The key must stay spelled exactly as kxApplyTexts looks it up, or the answers are silently
    // passed over.
    json["listenters"] = values;
}

void kxApplyTexts(CKXEventManager& events, const wxJSONValue& json)
{
    const wxJSONValue& values = json.ItemAt("listenters");
    for (int i = 0; i < events.GetListenerCount(); ++i) {
        CKXEventListener* listener = events.GetListener(i);
        // The type is tested again on the receiving side, so a listener that no longer takes a
        // text answer keeps its value even if a string is stored at its position.
        if (listener && kxIsTextAnswerEvent(listener->GetType()) && values.ItemAt(i).IsString())
            listener->SetValue(values.ItemAt(i).AsString());
    }
}
