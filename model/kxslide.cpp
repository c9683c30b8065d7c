/*
 * Holds the data of one slide, turns it into JSON and back, and supplies the defaults for new
 * slides. Tracks such as the controls are not interpreted here: parsing keeps their JSON in m_kept
 * and WriteJSON puts it back. The background picture is reference counted only while the slide has
 * a project. SetBgImage therefore swaps references on an attached slide and just stores the
 * pointer on a loose one, whose reference OnAttach takes later. Parsing and cloning both rely on
 * this.
 */
#include "model/kxslide.h"

#include <algorithm>

#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "model/kxproject.h"
#include "model/kxresourceitem.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

// Member order of the stored tracks, as the slide writes them after its own keys.
constexpr const char* kTrackKeys[] = {"controls", "cursorpath", "closedcaption", "zoom", "zoom-n-pans"};

// Compares the first part that differs, and the build only when major and minor match: against
// 3.8.0, version 3.7.9 gives true and 3.8.1 gives false.
bool IsOlderOrEqual(int major, int minor, int build, int m, int n, int b)
{
    if (major != m)
        return major < m;
    if (minor != n)
        return minor < n;
    return build <= b;
}

int ReadInt(const wxJSONValue& object, const char* key, int fallback)
{
    int value = fallback;
    // A failed conversion returns the fallback explicitly, so the result does not depend on what
    // AsInt leaves in value.
    return object.ItemAt(key).AsInt(value) ? value : fallback;
}

wxJSONValue RectJSON(const wxRect& rect, bool activeWinOrder)
{
    // Both variants hold the same four keys and differ only in whether l or t is set first;
    // ParseFromJSON looks them up by name.
    wxJSONValue value(wxJSONTYPE_OBJECT);
    if (activeWinOrder) {
        value["l"] = rect.x;
        value["t"] = rect.y;
    } else {
        value["t"] = rect.y;
        value["l"] = rect.x;
    }
    value["w"] = rect.width;
    value["h"] = rect.height;
    return value;
}

// Resource ids 1 to 9999 (1 to 1999 in files before 3.0) are the library's.
CKXResourceItemInfo* FindImage(int id, CKXProject* project, int major)
{
    if (id <= 0)
        return nullptr;
    // The file's major version decides where an id belongs: 2500 is looked up in the project's
    // table for a 2.x file, but in the library for a 3.x file.
    const int libraryEnd = major < 3 ? 2000 : kxPROJECT_FIRST_ITEM_ID;
    if (id < libraryEnd)
        return kxGetResourceItem(id, project);
    if (!project || !project->GetResourcesTable())
        return nullptr;
    return project->GetResourcesTable()->GetItemById(id);
}

void TakeRef(CKXResourceItemInfo* item)
{
    // A deleted item comes back with its first reference.
    if (item)
        item->AddRef();
}

} // namespace

// ---- slide defaults

void kxInitSlideDefaults(KXSlideDefaults& defaults)
{
    defaults = KXSlideDefaults{};
}

void kxLoadSlideDefaults(KXSlideDefaults& defaults, CKXConfigsTableMan* table)
{
    if (!table)
        return;
    // Each value falls back to what defaults already holds, so the caller must fill the struct
    // first, as kxGetSlideDefaults does.
    const wxJSONValue value = table->GetJSONValue(wxS("core.slide.defaults"));
    defaults.duration = ReadInt(value, "duration", defaults.duration);
    defaults.effectType = ReadInt(value, "ineff", defaults.effectType);
    defaults.effectDuration = ReadInt(value, "ineffdur", defaults.effectDuration);
    defaults.effectDirection = ReadInt(value, "ineffdir", defaults.effectDirection);
}

void kxSaveSlideDefaults(const KXSlideDefaults& defaults, CKXConfigsTableMan* table)
{
    if (!table)
        return;
    wxJSONValue value(wxJSONTYPE_OBJECT);
    value["duration"] = defaults.duration;
    value["ineff"] = defaults.effectType;
    value["ineffdur"] = defaults.effectDuration;
    value["ineffdir"] = defaults.effectDirection;
    table->SetJSON(CKXConfigsTableMan::Locked, wxS("core.slide.defaults"), value);
}

void kxGetSlideDefaults(KXSlideDefaults& defaults)
{
    kxInitSlideDefaults(defaults);
    kxLoadSlideDefaults(defaults, KXConfig::Get()->GetConfigTable());
}

// ---- life cycle

CKXSlide::CKXSlide()
{
    Reset();
}

CKXSlide::CKXSlide(CKXProject* project)
{
    Reset();
    m_project = project;
}

CKXSlide::~CKXSlide()
{
    Clear();
}

void CKXSlide::Reset()
{
    // Resets the plain fields only. The effect, the kept tracks and the project pointer are left
    // to Clear, and neither method touches the background picture or the next control id.
    m_id = -1;
    m_name.clear();
    m_bgImageRect = wxRect();
    m_activeWinRect = wxRect();
    m_description.clear();
    m_html.clear();
    m_groupTitle.clear();
    m_startTime = 0;
    m_captureRect = wxRect();
    m_cachedDuration = -1;
    m_duration = 5000;
    m_selected = false;
    m_visible = true;
    m_locked = false;
    m_bgColor = -1;
    m_changedSinceBackup = false;
    m_changedSinceSave = false;
    m_autoAccText = true;
    m_accName.clear();
    m_accDesc.clear();
}

void CKXSlide::Clear()
{
    m_effect.Clear();
    m_kept = wxJSONValue(wxJSONTYPE_OBJECT);
    m_project = nullptr;
}

CKXSlide* CKXSlide::Clone(bool deep) const
{
    // The copy belongs to the caller and starts with no project and id -1. Selection, visibility,
    // lock and cached duration are not copied, so they keep the values from Reset.
    auto* copy = new CKXSlide();
    copy->m_name = m_name;
    copy->m_bgImageRect = m_bgImageRect;
    copy->m_activeWinRect = m_activeWinRect;
    copy->m_nextControlId = m_nextControlId;
    copy->m_description = m_description;
    copy->m_html = m_html;
    copy->m_groupTitle = m_groupTitle;
    copy->m_startTime = m_startTime;
    copy->m_duration = m_duration;
    copy->m_bgColor = m_bgColor;
    copy->m_effect = m_effect;
    copy->m_autoAccText = m_autoAccText;
    copy->m_accName = m_accName;
    copy->m_accDesc = m_accDesc;
    // The copy has no project yet, so this stores the pointer without taking a reference.
    copy->SetBgImage(m_bgImage);
    if (deep)
        copy->m_kept = m_kept;
    return copy;
}

void CKXSlide::OnAttach()
{
    TakeRef(m_bgImage);
}

void CKXSlide::OnDetach()
{
    // The pointer stays set after the release, so a later OnAttach can take the reference again.
    // The two calls must be paired to keep the count right.
    if (m_bgImage)
        m_bgImage->Release();
}

bool CKXSlide::IsProjectSlide() const
{
    return m_project && m_project->GetProjectSlide() == this;
}

// ---- background, selection

void CKXSlide::SetBgImage(CKXResourceItemInfo* item)
{
    // Setting the same picture again must not reach the release below, which could drop its last
    // reference.
    if (item == m_bgImage)
        return;
    if (m_project) {
        if (m_bgImage)
            m_bgImage->Release();
        m_project->RemoveSlideThumbnail(m_id);
        TakeRef(item);
    }
    m_bgImage = item;
}

void CKXSlide::SetBgImageAndRect(CKXResourceItemInfo* item, const wxRect& rect)
{
    SetBgImage(item);
    m_bgImageRect = rect;
}

wxRect CKXSlide::GetActiveWindowRect() const
{
    const wxRect area = m_project ? wxRect(0, 0, m_project->GetWidth(), m_project->GetHeight())
                                  : wxRect(0, 0, 1, 1);
    // An empty rectangle stands for the whole slide. Others are clipped to it: on a 1280 x 720
    // project, 200 x 200 at (1200, 600) becomes 80 x 120. The stored rectangle is unchanged.
    if (m_activeWinRect.IsEmpty())
        return area;
    return m_activeWinRect.Intersect(area);
}

void CKXSlide::SetSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // The flag changes before the project is told, so a call back with the same value would end at
    // the test above.
    m_selected = selected;
    if (!m_project)
        return;
    if (selected)
        m_project->AddSelectedSlide(this);
    else
        m_project->RemoveSelectedSlide(this);
}

// ---- timing

int CKXSlide::GetDuration()
{
    // A negative cache means not computed yet. Once filled, the value is returned until
    // m_cachedDuration is negative again, as Reset makes it.
    if (m_cachedDuration < 0)
        m_cachedDuration = IsProjectSlide() ? m_project->GetTotalDuration(true) : ComputeDuration();
    return m_cachedDuration;
}

int CKXSlide::ComputeDuration() const
{
    // The slide lasts at least as long as its entrance effect: 300 with an effect of 500 gives
    // 500. The configured default counts only when the result is still negative, so a duration of
    // -1 with that effect also gives 500.
    int d = m_duration;
    if (m_effect.IsObject())
        d = std::max(d, ReadInt(m_effect, "duration", 0));
    if (d >= 0)
        return d;
    CKXConfigsTableMan* table = KXConfig::Get()->GetConfigTable();
    const int seconds = table ? table->GetInt(wxS("slide.defaultduration"), 5) : 5;
    // The setting is in seconds, slide durations are in milliseconds.
    return seconds * 1000;
}

void CKXSlide::ApplyDefaults(const KXSlideDefaults& defaults)
{
    m_duration = defaults.duration;
    // Type 0 adds no effect, and one that the slide already has stays.
    if (defaults.effectType == 0)
        return;
    wxJSONValue effect(wxJSONTYPE_OBJECT);
    effect["type"] = defaults.effectType;
    effect["duration"] = defaults.effectDuration;
    effect["dir"] = defaults.effectDirection;
    m_effect = effect;
}

// ---- accessibility

wxString CKXSlide::GetAccName() const
{
    return m_autoAccText ? kxHtmlToPlainText(m_name) : m_accName;
}

wxString CKXSlide::GetAccDesc() const
{
    return m_autoAccText ? kxHtmlToPlainText(m_description) : m_accDesc;
}

wxString CKXSlide::GetAccText() const
{
    const wxString name = GetAccName();
    const wxString desc = GetAccDesc();
    if (name.empty())
        return desc;
    if (desc.empty())
        return name;
    return name + wxS(" ") + desc;
}

// ---- JSON

void CKXSlide::SetKeptTrack(const char* key, const wxJSONValue& value)
{
    // An invalid value is the way to remove a track.
    if (value.IsValid())
        m_kept[key] = value;
    else
        m_kept.Remove(key);
}

bool CKXSlide::WriteJSON(wxJSONValue& value) const
{
    value["description"] = m_description;
    value["html"] = m_html;
    value["grouptitle"] = m_groupTitle;
    value["nextcontrolid"] = m_nextControlId;
    value["bg_color"] = m_bgColor;
    wxJSONValue image(wxJSONTYPE_OBJECT);
    // An id of -1 stands for no picture; FindImage turns it back into null on loading.
    image["id"] = m_bgImage ? m_bgImage->GetId() : -1;
    image["rect"] = RectJSON(m_bgImageRect, false);
    value["bg_image"] = image;
    value["active_win"] = RectJSON(m_activeWinRect, true);
    value["timestamp"] = m_startTime;
    value["duration"] = m_duration;
    value["visible"] = m_visible;
    value["locked"] = m_locked;
    if (m_effect.IsObject())
        value["ineff"] = m_effect;
    value["auto_acctext"] = m_autoAccText;
    if (!m_autoAccText) {
        value["accname"] = m_accName;
        value["accdesc"] = m_accDesc;
    }
    for (const char* key : kTrackKeys) {
        const wxJSONValue& track = m_kept.ItemAt(key);
        // An empty array stands for no objects or areas: the key is left out.
        if (track.IsValid() && !(track.IsArray() && track.Size() == 0))
            value[key] = track;
    }
    return true;
}

wxString CKXSlide::ToJSONText() const
{
    wxJSONValue value(wxJSONTYPE_OBJECT);
    WriteJSON(value);
    wxString text;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(value, text);
    return text;
}

bool CKXSlide::ParseFromJSON(const wxJSONValue& value, CKXProject* project, int major, int minor, int build)
{
    // Clear also drops the project pointer, so SetBgImage below takes no reference; the project
    // argument serves only for lookups. Plain fields are not reset: where a key is tested with
    // HasMember, a missing one leaves the current value.
    Clear();
    const bool wrap = IsOlderOrEqual(major, minor, build, 3, 8, 0);

    m_description = value.ItemAt("description").AsString();
    if (wrap)
        m_description = kxWrapHTMLPage(m_description);
    // The test keeps a missing title from being wrapped into a page of its own. The description
    // has no such test and is wrapped even when missing.
    if (value.HasMember("grouptitle")) {
        m_groupTitle = value.ItemAt("grouptitle").AsString();
        if (wrap)
            m_groupTitle = kxWrapHTMLPage(m_groupTitle);
    }
    m_html = value.ItemAt("html").AsString();
    m_nextControlId = ReadInt(value, "nextcontrolid", 1);
    if (value.HasMember("bg_color"))
        m_bgColor = value.ItemAt("bg_color").AsInt();

    CKXResourceItemInfo* image = nullptr;
    if (const wxJSONValue* bg = value.Find("bg_image")) {
        image = FindImage(bg->ItemAt("id").AsInt(), project, major);
        const wxJSONValue& rect = bg->ItemAt("rect");
        m_bgImageRect.y = rect.ItemAt("t").AsInt();
        m_bgImageRect.x = rect.ItemAt("l").AsInt();
        if (major < 3) {
            // Older files kept only the position: the image fills its own size.
            wxSize size(800, 600);
            // A picture that was not found leaves the project's size, and 800 x 600 remains only
            // when there is no project either.
            if (image)
                size = image->GetSize();
            else if (project)
                size = wxSize(project->GetWidth(), project->GetHeight());
            m_bgImageRect.SetSize(size);
        } else {
            m_bgImageRect.width = rect.ItemAt("w").AsInt();
            m_bgImageRect.height = rect.ItemAt("h").AsInt();
        }
    }
    // Stands outside the block above so that a file without a background also removes a picture
    // set earlier.
    SetBgImage(image);

    if (const wxJSONValue* win = value.Find("active_win"))
        m_activeWinRect = wxRect(win->ItemAt("l").AsInt(), win->ItemAt("t").AsInt(),
                                 win->ItemAt("w").AsInt(), win->ItemAt("h").AsInt());
    if (value.HasMember("timestamp"))
        m_startTime = value.ItemAt("timestamp").AsInt();
    if (value.HasMember("duration"))
        m_duration = value.ItemAt("duration").AsInt();
    if (value.HasMember("visible"))
        m_visible = value.ItemAt("visible").AsBool();
    if (value.HasMember("locked"))
        m_locked = value.ItemAt("locked").AsBool();

    if (const wxJSONValue* effect = value.Find("ineff")) {
        // Starts from a complete effect and replaces only what reads as a number: {"type": 3}
        // becomes type 3, duration 500, direction 2. Other keys are dropped.
        wxJSONValue read(wxJSONTYPE_OBJECT);
        read["type"] = 1;
        read["duration"] = 500;
        read["dir"] = 2;
        for (const char* key : {"type", "duration", "dir"}) {
            int number = 0;
            if (effect->ItemAt(key).AsInt(number))
                read[key] = number;
        }
        m_effect = read;
    }

    bool automatic = true;
    // A missing or unreadable value counts as automatic, and the stored name and description are
    // then ignored.
    m_autoAccText = value.ItemAt("auto_acctext").AsBool(automatic) ? automatic : true;
    if (!m_autoAccText) {
        value.ItemAt("accname").AsString(m_accName);
        value.ItemAt("accdesc").AsString(m_accDesc);
    }

    if (const wxJSONValue* controls = value.Find("controls"); controls && controls->IsArray())
        m_kept["controls"] = *controls;
    for (const char* key : {"cursorpath", "closedcaption"}) {
        if (const wxJSONValue* track = value.Find(key))
            m_kept[key] = *track;
    }
    if (major >= 3) {
        // Versions 3.0 and 3.1 take their areas from "zoom", later ones from "zoom-n-pans", which
        // must be an array. Files before 3.0 get neither.
        if (major == 3 && minor < 2) {
            if (const wxJSONValue* zoom = value.Find("zoom"))
                m_kept["zoom"] = *zoom;
        } else if (const wxJSONValue* areas = value.Find("zoom-n-pans"); areas && areas->IsArray()) {
            m_kept["zoom-n-pans"] = *areas;
        }
    }
    return true;
}

bool CKXSlide::ParseContents(const wxString& text, CKXProject* project, int major, int minor, int build)
{
    wxJSONValue value;
    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    // Parse returns the number of errors. On failure the slide is still untouched, because
    // ParseFromJSON has not run.
    if (reader.Parse(text, &value) > 0) {
        wxLogMessage("CKXSlide::ParseContents ERROR: %s. Contents: %s", reader.GetErrors()[0], text);
        return false;
    }
    return ParseFromJSON(value, project, major, minor, build);
}

// ---- resources and styles

void CKXSlide::GetUsedResources(KXResStyleMap& map)
{
    if (m_bgImage) {
        // The picture is entered as its own replacement, which RemapResources reads as no change
        // until the map's value is set to another item.
        map[m_bgImage] = m_bgImage;
        m_bgImage->GetUsedResources(map);
    }
}

void CKXSlide::RemapResources(KXResStyleMap& map)
{
    if (!m_bgImage)
        return;
    auto it = map.find(m_bgImage);
    if (it == map.end() || it->second == m_bgImage)
        return;
    auto* item = static_cast<CKXResourceItemInfo*>(it->second);
    // A null replacement removes the background. On an attached slide this call also moves the
    // reference from the old picture to the new one.
    SetBgImage(item);
    if (item)
        item->RemapResources(map);
}

void CKXSlide::GetUsedStyles(KXResStyleMap&) {}

void CKXSlide::RemapStyles(KXResStyleMap&) {}
