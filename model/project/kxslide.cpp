/*
 * Holds one slide with its background, texts, timing, effect, tracks and objects, and turns it
 * into JSON and back. ParseFromJSON empties the slide, reads the values, adds the objects, numbers
 * them and then compares the stored text with what WriteContents would give; differences go to the
 * damage lists and into stored forms that later saves merge back. m_controls holds the top-level
 * objects in order, while m_allControls lists these and their children, so both must change
 * together through the add and detach methods. Resource references are counted only while
 * m_project is set, and OnAttach and OnDetach take or return the whole set.
 */
#include "model/project/kxslide.h"

#include <algorithm>
#include <limits>
#include <cstdint>
#include <mutex>

#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxtextutils.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslideduration.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

// Objects reach their slide's id, project and duration through these.
void InstallSlideAccess()
{
    // The slide constructors come through here, but the functions are the same for all slides, so
    // one installation is enough. call_once also makes a second thread wait until the first has
    // finished it.
    static std::once_flag once;
    std::call_once(once, [] {
        KXSlideAccess access;
        access.getId = [](const CKXSlide* slide) { return slide->GetId(); };
        access.getProject = [](const CKXSlide* slide) { return slide->GetProject(); };
        // The duration is cached on first use; the cache is no visible state.
        access.getDuration = [](const CKXSlide* slide) { return const_cast<CKXSlide*>(slide)->GetDuration(); };
        kxSetSlideAccess(access);
    });
}

// Compares part by part, and the first part that differs decides. Against 3.8.0, version 3.7.12 is
// older because 7 < 8 and its build is not looked at; 3.8.0 itself counts as true and 3.8.1 as
// false.
bool IsOlderOrEqual(int major, int minor, int build, int m, int n, int b)
{
    if (major != m)
        return major < m;
    if (minor != n)
        return minor < n;
    return build <= b;
}

// What a slide's own key affects, in the author's words. A key the reader does not know is
// told by what it holds, so a list of objects stored under a name gone wrong is still "its
// objects".
wxString DescribeSlidePart(std::string_view name, const wxJSONValue& stored)
{
    // Of an array, just the first element is examined, and an empty array tells nothing. The test
    // is for the presence of the key, whatever the type of its value.
    const auto holds = [](const wxJSONValue& value, const char* key) {
        if (value.IsArray() && value.Size() > 0)
            return value.ItemAt(0).IsObject() && value.ItemAt(0).HasMember(key);
        return value.IsObject() && value.HasMember(key);
    };
    if (name == "controls" || (stored.IsArray() && holds(stored, "kind")))
        return _("its objects");
    if (name == "cursorpath" || holds(stored, "cursors"))
        return _("its cursor path");
    if (name == "closedcaption" || holds(stored, "capnodes"))
        return _("its captions");
    if (name == "zoom-n-pans" || name == "zoom" || (stored.IsArray() && holds(stored, "show_mode")))
        return _("its zoom areas");
    if (name == "ineff")
        return _("its transition");
    if (name == "bg_image" || name == "bg_color")
        return _("its background");
    if (name == "active_win")
        return _("its active window area");
    if (name == "timestamp" || name == "duration")
        return _("its timing");
    if (name == "visible" || name == "locked")
        return _("whether it is shown and locked");
    if (name == "description")
        return _("its description");
    if (name == "html")
        return _("its text");
    if (name == "grouptitle")
        return _("its group title");
    if (name == "auto_acctext" || name == "accname" || name == "accdesc")
        return _("its texts for screen readers");
    if (name == "nextcontrolid")
        return _("the numbers of its new objects");
    return wxString::Format(_("a setting this version does not know (\"%s\")"),
                            wxString::FromUTF8(name.data(), name.size()));
}

// The keys of an object that were not read as stored, for the damage report.
wxString DescribeKeys(const std::vector<std::string>& keys)
{
    wxString text;
    // Empty keys are skipped, so the result can be empty although the list is not; ParseFromJSON
    // then leaves out the brackets after the object's description.
    for (const std::string& key : keys)
        if (!key.empty())
            text += (text.empty() ? "\"" : ", \"") + wxString::FromUTF8(key) + "\"";
    return text;
}

// How the damage report names an object: its name, or the start of its text, after its kind.
wxString DescribeObject(const CKXControl* control, const wxJSONValue& stored)
{
    // The control is null when the object could not be created. Its name or text is then taken
    // from the stored JSON, and a value that is not a string counts as empty.
    const auto text = [](const wxJSONValue& value) { return value.IsString() ? value.AsString() : wxString(); };
    wxString label = control ? control->GetName() : text(stored.ItemAt("name"));
    if (label.empty())
        label = kxHtmlToPlainText(control ? control->GetHtmlText() : text(stored.ItemAt("htmltext")));
    label.Replace("\n", " ");
    label.Trim(true).Trim(false);
    // A label of up to 40 characters stays whole. A longer one keeps 39 and gets the ellipsis, so
    // the result is 40 characters at most.
    if (label.length() > 40)
        label = label.Left(39) + wxString::FromUTF8("\u2026");
    if (!control)
        return label.empty() ? _("an object that could not be read")
                             : wxString::Format(_("\"%s\", which could not be read"), label);
    return label.empty() ? control->GetKindName() : wxString::Format("%s \"%s\"", control->GetKindName(), label);
}

int ReadInt(const wxJSONValue& object, const char* key, int fallback)
{
    int value = fallback;
    // The fallback is returned whenever AsInt reports failure, whatever it may have left in value.
    return object.ItemAt(key).AsInt(value) ? value : fallback;
}

// The flag changes just the order in which "l" and "t" are created; the names and values are the
// same either way.
wxJSONValue RectJSON(const wxRect& rect, bool activeWinOrder)
{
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

// Resource ids 1 to 9999 are the library's; files before 3.0 kept 2000 to 9999 themselves.
CKXResourceItemInfo* FindImage(int id, CKXProject* project, int major)
{
    return major < 3 ? kxGetLegacyResourceItem(id, project) : kxGetResourceItem(id, project);
}

void TakeRef(CKXResourceItemInfo* item)
{
    // A deleted item comes back with its first reference.
    if (item)
        item->AddRef();
}

// What ParseContents logs for a text it cannot read; always false.
bool LogUnreadable(const wxJSONReader& reader, const wxString& text)
{
    // Element 0 exists because the callers come here only after Parse has returned an error count
    // above zero.
    wxLogMessage("CKXSlide::ParseContents ERROR: %s. Contents: %s", reader.GetErrors()[0], text);
    return false;
}

bool LogUnreadable(const wxJSONReader& reader, std::string_view text)
{
    return LogUnreadable(reader, wxString::FromUTF8(text.data(), text.size()));
}

// Reads a contents text, wide or UTF-8, into value; false (and logged) when it does not read.
template <class Text>
bool ReadContents(const Text& text, wxJSONValue& value)
{
    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    if (reader.Parse(text, &value) > 0)
        return LogUnreadable(reader, text);
    // What the writer stores is always whole. A text the reader had to close or patch was cut
    // short or damaged, and reading it would drop its tail without a word; read again without
    // that leniency to tell such repairs from the other tolerated forms.
    if (reader.GetWarningCount() > 0) {
        // The mask removes just the flag for missing parts, so the other tolerated forms still
        // pass. No value is asked for: the first reader has already filled it, and here the error
        // count alone matters. When this fails, value is filled all the same, so callers must go
        // by the result.
        wxJSONReader strict(wxJSONREADER_TOLERANT & ~wxJSONREADER_MISSING, 30);
        if (strict.Parse(text, nullptr) > 0)
            return LogUnreadable(strict, text);
    }
    return true;
}

} // namespace

// ---- slide defaults

void kxInitSlideDefaults(KXSlideDefaults& defaults)
{
    defaults = KXSlideDefaults{};
}

void kxLoadSlideDefaults(KXSlideDefaults& defaults, CKXConfigsTableMan* table)
{
    // Overwrites just what the table holds: without a table, or for a key that does not read as an
    // integer, the member keeps its value. The caller must therefore have filled defaults
    // beforehand, as kxGetSlideDefaults does.
    if (!table)
        return;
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
    // The built-in values come first because loading uses them as fallbacks; the other way round
    // they would wipe out the stored ones.
    kxInitSlideDefaults(defaults);
    kxLoadSlideDefaults(defaults, KXConfig::Get()->GetConfigTable());
}

// ---- life cycle

CKXSlide::CKXSlide() : m_captions(std::make_unique<CKXClosedCaption>())
{
    InstallSlideAccess();
    Reset();
    m_captions->SetSlide(this);
}

CKXSlide::CKXSlide(CKXProject* project) : CKXSlide()
{
    m_project = project;
}

CKXSlide::~CKXSlide()
{
    Clear();
}

// Sets the plain values only. The background image, effect, tracks, objects and m_nextControlId
// are not touched; dropping the owned parts is the work of Clear. A cached duration of -1 means
// that it has not been computed.
void CKXSlide::Reset()
{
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

// Drops the owned parts and the link to the project, but leaves the plain values and the m_bgImage
// pointer as they are. It makes no release calls itself; OnDetach is the step that returns the
// references of a whole slide.
void CKXSlide::Clear()
{
    m_effect.reset();
    DeleteAllControls();
    DeleteAllZoomAreas();
    m_keptControls.clear();
    m_damagedObjects.clear();
    m_damagedParts.clear();
    m_storedForm.reset();
    m_project = nullptr;
    m_cursorPath.reset();
    SetClosedCaption(nullptr);
}

// An empty caption track takes the place of the detached one at once, because WriteContents and
// the duration code use the track without a null check. The caller owns the returned track, which
// no longer points to this slide.
std::unique_ptr<CKXClosedCaption> CKXSlide::DetachClosedCaption()
{
    std::unique_ptr<CKXClosedCaption> old = std::move(m_captions);
    SetClosedCaption(nullptr);
    old->SetSlide(nullptr);
    return old;
}

void CKXSlide::SetClosedCaption(std::unique_ptr<CKXClosedCaption> captions)
{
    m_captions = captions ? std::move(captions) : std::make_unique<CKXClosedCaption>();
    m_captions->SetSlide(this);
}

// The copy belongs to the caller and starts with no project and the id -1. With no project set,
// neither SetBgImage nor the adding of objects and cursor path takes a resource reference. A
// shallow copy leaves out the cursor path, zoom areas, captions and objects.
CKXSlide* CKXSlide::Clone(bool deep) const
{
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
    if (m_effect)
        copy->m_effect = m_effect->Clone();
    copy->m_autoAccText = m_autoAccText;
    copy->m_accName = m_accName;
    copy->m_accDesc = m_accDesc;
    copy->SetBgImage(m_bgImage);
    if (deep) {
        if (m_cursorPath)
            copy->SetCursorPath(m_cursorPath->Clone());
        for (const auto& area : m_zoomAreas)
            copy->AddZoomArea(area->Clone(), -1);
        copy->m_captions = m_captions->Clone();
        copy->m_captions->SetSlide(copy);
        // Kept objects and the stored form go along with the objects they belong to, so saving the
        // copy also writes back what could not be read.
        copy->m_keptControls = m_keptControls;
        copy->m_storedForm = m_storedForm;
        for (const CKXControl* control : m_controls) {
            // The smart pointer lets go only after the slide has accepted the object. A refused
            // clone is deleted here, and AddTopLevelControl has by then taken it out of the lists
            // again.
            std::unique_ptr<CKXControl> clone = control->Clone();
            if (clone && copy->AddTopLevelControl(clone.get(), -1) >= 0)
                clone.release();
        }
    }
    return copy;
}

// Walks the flat list, so children are reached without recursion, just as DoAddControl makes one
// call per object. Each call needs its OnDetach: attaching twice would count the references twice.
void CKXSlide::OnAttach()
{
    TakeRef(m_bgImage);
    for (CKXControl* control : m_allControls)
        control->AddResourceRefs();
    if (m_cursorPath)
        m_cursorPath->AddResourceRefs();
}

void CKXSlide::OnDetach()
{
    if (m_bgImage)
        m_bgImage->Release();
    for (CKXControl* control : m_allControls)
        control->ReleaseResourceRefs();
    if (m_cursorPath)
        m_cursorPath->ReleaseResourceRefs();
}

bool CKXSlide::IsProjectSlide() const
{
    return m_project && m_project->GetProjectSlide() == this;
}

// ---- background, selection

void CKXSlide::SetBgImage(CKXResourceItemInfo* item)
{
    // Setting the same item again must stop here. Further down the old item is released before the
    // new one is referenced, so an item held only by this slide would lose its last reference in
    // between.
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
    // An empty stored rectangle stands for the whole slide. Any other is cut to the project's
    // size: in a project of 800 by 600, a rectangle at 700,500 of 200 by 200 comes back as 100 by
    // 100. One that lies wholly outside gives an empty rectangle.
    const wxRect area = m_project ? wxRect(0, 0, m_project->GetWidth(), m_project->GetHeight())
                                  : wxRect(0, 0, 1, 1);
    if (m_activeWinRect.IsEmpty())
        return area;
    return m_activeWinRect.Intersect(area);
}

void CKXSlide::SetSelected(bool selected)
{
    // Stopping on an unchanged value keeps the slide from being added to the project's selection
    // twice. As the flag is set before the project is told, a call back with the same value also
    // ends here.
    if (selected == m_selected)
        return;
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
    // A negative value marks an empty cache. The project slide stands for the whole project and
    // takes its total duration instead of one worked out from its own tracks.
    if (m_cachedDuration < 0)
        m_cachedDuration = IsProjectSlide() ? m_project->GetTotalDuration(true) : ComputeDuration();
    return m_cachedDuration;
}

int CKXSlide::ComputeDuration() const
{
    return kxComputeSlideDuration(*this, true);
}

// The slide lasts as long as its longest part. With a stored duration of 5000, a zoom area from
// 4000 lasting 3000 raises it to 7000, and an object from 6000 lasting 2500 raises it to 8500.
// Objects with a negative start are passed over.
int kxComputeSlideDuration(const CKXSlide& slide, bool withCursorPath)
{
    int d = slide.GetStoredDuration();
    if (const CKXEffect* effect = slide.GetEffect())
        d = std::max(d, effect->GetDuration());
    // Track times come from files: summed in 64 bits.
    std::int64_t tracks = d;
    if (const CKXCursorPath* path = slide.GetCursorPath(); path && withCursorPath)
        tracks = std::max(tracks, std::int64_t(path->GetStartTime()) + path->GetDuration());
    for (const auto& area : slide.GetZoomAreas())
        tracks = std::max(tracks, std::int64_t(area->GetStartTime()) + area->GetDuration());
    if (!slide.GetClosedCaption()->GetNodes().empty())
        tracks = std::max<std::int64_t>(tracks, slide.GetClosedCaption()->GetDuration());
    // The track sum is capped before it goes back to int, so a huge time from a file becomes
    // INT32_MAX and does not wrap to a negative duration.
    d = int(std::min<std::int64_t>(tracks, INT32_MAX));
    for (const CKXControl* control : slide.GetControls()) {
        if (control->GetStartTime() < 0)
            continue;
        // Objects lasting until the slide ends (-1) do not lengthen it.
        const int r = control->GetDuration(kxDURATION_RESOLVE_MEDIA);
        if (r >= 0)
            d = std::max(d, control->GetStartTime() + r);
    }
    // The value is still negative only if the stored duration is negative and no effect, track or
    // object gave a longer one. The configured default is in seconds, so 5 becomes 5000.
    if (d >= 0)
        return d;
    CKXConfigsTableMan* table = KXConfig::Get()->GetConfigTable();
    const int seconds = table ? table->GetInt(wxS("slide.defaultduration"), 5) : 5;
    return seconds * 1000;
}

// An effect type of 0 means no default effect. The method then returns early, and an effect the
// slide already has stays in place.
void CKXSlide::ApplyDefaults(const KXSlideDefaults& defaults)
{
    m_duration = defaults.duration;
    if (defaults.effectType == 0)
        return;
    m_effect = std::make_unique<CKXEffect>(defaults.effectType, defaults.effectDuration,
                                           defaults.effectDirection);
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


bool CKXSlide::WriteJSON(wxJSONValue& value) const
{
    // The merge takes the value as stored, as it was read and as it is now. The last two must both
    // come from WriteContents, or untouched members would look changed.
    WriteContents(value, true);
    if (m_storedForm)
        value = kxMergeStoredForm(m_storedForm->stored, m_storedForm->read, value);
    return true;
}

// ParseFromJSON compares this output with the stored text of the current format. A key added,
// dropped or written under another condition here must be matched by the reader, or sound slides
// would be reported as damaged. Without objects it gives just the slide's own keys and saves each
// object the work of being written again.
void CKXSlide::WriteContents(wxJSONValue& value, bool objects) const
{
    value["description"] = m_description;
    value["html"] = m_html;
    value["grouptitle"] = m_groupTitle;
    value["nextcontrolid"] = m_nextControlId;
    value["bg_color"] = m_bgColor;
    wxJSONValue image(wxJSONTYPE_OBJECT);
    image["id"] = m_bgImage ? m_bgImage->GetId() : -1;
    image["rect"] = RectJSON(m_bgImageRect, false);
    value["bg_image"] = image;
    value["active_win"] = RectJSON(m_activeWinRect, true);
    value["timestamp"] = m_startTime;
    value["duration"] = m_duration;
    value["visible"] = m_visible;
    value["locked"] = m_locked;
    if (m_effect) {
        wxJSONValue effect(wxJSONTYPE_OBJECT);
        m_effect->Save(effect);
        value["ineff"] = effect;
    }
    value["auto_acctext"] = m_autoAccText;
    if (!m_autoAccText) {
        value["accname"] = m_accName;
        value["accdesc"] = m_accDesc;
    }
    if (objects) {
        wxJSONValue controls(wxJSONTYPE_ARRAY);
        auto kept = m_keptControls.begin();
        int index = 0;
        for (const CKXControl* control : m_controls) {
            // Puts unreadable objects back where they stood. If A, X and B were stored and X did
            // not read, m_controls holds A and B, and X is kept with index 1: A is written at
            // index 0, then X and B at index 1. The index counts objects in m_controls, so it also
            // moves on when a Save fails.
            for (; kept != m_keptControls.end() && kept->index <= index; ++kept)
                controls.Append(kept->json);
            ++index;
            wxJSONValue object(wxJSONTYPE_OBJECT);
            if (control->Save(object) != 0)
                continue;
            if (const auto& form = control->GetStoredForm())
                controls.Append(kxMergeStoredForm(form->stored, form->read, object));
            else
                controls.Append(std::move(object));
        }
        // What is left stood behind the last object, or the slide has fewer objects now than when
        // it was read.
        for (; kept != m_keptControls.end(); ++kept)
            controls.Append(kept->json);
        if (controls.Size() > 0)
            value["controls"] = controls;
    }
    if (m_cursorPath) {
        wxJSONValue path(wxJSONTYPE_OBJECT);
        if (m_cursorPath->Save(path) == 0)
            value["cursorpath"] = path;
    }
    // A slide that never had captions stores none.
    if (!m_captions->GetNodes().empty() || m_captions->GetNextNodeId() > 0 ||
        !m_captions->IsVisible() || m_captions->IsLocked()) {
        wxJSONValue& captions = value["closedcaption"];
        captions = wxJSONValue(wxJSONTYPE_OBJECT);
        m_captions->Save(captions);
    }
    if (!m_zoomAreas.empty()) {
        wxJSONValue& areas = value["zoom-n-pans"];
        areas = wxJSONValue(wxJSONTYPE_ARRAY);
        for (const auto& area : m_zoomAreas) {
            wxJSONValue element(wxJSONTYPE_OBJECT);
            area->Save(element);
            areas.Append(std::move(element));
        }
    }
}

wxString CKXSlide::ToJSONText() const
{
    return wxString::FromUTF8(ToJSONUTF8());
}

std::string CKXSlide::ToJSONUTF8() const
{
    wxJSONValue value(wxJSONTYPE_OBJECT);
    WriteJSON(value);
    std::string text;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(value, text);
    return text;
}

// Returns false only when memory ran out while an object was created; the slide then holds what
// was read up to there. Other damage does not stop the reading but is logged and listed in
// m_damagedObjects and m_damagedParts.
bool CKXSlide::ParseFromJSON(const wxJSONValue& value, CKXProject* project, int major, int minor, int build)
{
    // Clear also sets m_project to null, so nothing added below takes a resource reference; the
    // project argument serves for lookups. Plain values are not reset, so for several keys, such
    // as "bg_color" or "duration", a missing entry leaves the value the slide had before.
    Clear();
    const bool wrap = IsOlderOrEqual(major, minor, build, 3, 8, 0);

    m_description = value.ItemAt("description").AsString();
    if (wrap)
        m_description = kxWrapHTMLPage(m_description);
    if (value.HasMember("grouptitle")) {
        m_groupTitle = value.ItemAt("grouptitle").AsString();
        if (wrap)
            m_groupTitle = kxWrapHTMLPage(m_groupTitle);
    }
    m_html = value.ItemAt("html").AsString();
    // Ids below 1 mean "not numbered yet": a stored counter there would hand one out, and the
    // next load would renumber that object.
    m_nextControlId = std::max(1, ReadInt(value, "nextcontrolid", 1));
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
            // If the image is not found, the project's size stands in, for example 1024 by 768.
            // The 800 by 600 above remains only when there is no project either.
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
    // Called without a stored background as well, because Clear leaves the old pointer and a null
    // image has to replace it.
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
        if (!m_effect)
            m_effect = std::make_unique<CKXEffect>(kxEFFECT_FADE, 500, kxEFFECT_DIR_LEFT);
        m_effect->Load(*effect, project, major, minor, build);
    } else {
        m_effect.reset();
    }

    // A missing key, or one that does not read as a boolean, counts as automatic. The slide's own
    // name and description are read only when the key is a stored false.
    bool automatic = true;
    m_autoAccText = value.ItemAt("auto_acctext").AsBool(automatic) ? automatic : true;
    if (!m_autoAccText) {
        value.ItemAt("accname").AsString(m_accName);
        value.ItemAt("accdesc").AsString(m_accDesc);
    }

    // Objects without an id wait until all are read. If the first has none and the second is
    // stored with 1, numbering at once could give both the id 1. Each way out of the loop must
    // clear the flag again, or objects added later would stay unnumbered.
    m_numberLater = true;
    // The comparison with the writer's output makes sense only for text in the form it writes
    // today. A 3.9.7 file is read without it, since its differences need not be damage.
    const bool currentFormat = major < 0 || (major == 3 && minor == 9 && build == 8);
    if (const wxJSONValue* controls = value.Find("controls"); controls && controls->IsArray()) {
        // One tree takes every object's written form in turn: objects of a slide are mostly
        // of a few kinds, so its room fits the next one and is not grown again for each.
        wxJSONValue written(wxJSONTYPE_OBJECT);
        for (const wxJSONValue& element : controls->AsArray()) {
            std::unique_ptr<CKXControl> control;
            const int rc = KXControlFactory::Get()->CreateControlFromJSON(control, element, project,
                                                                          major, minor, build);
            if (rc == kxERR_NO_MEMORY) {
                m_numberLater = false;
                return false;
            }
            if (!control) {
                wxLogMessage("CKXSlide::ParseContents: Parse control error!");
                // The index is the number of objects read so far, which is the position
                // WriteContents uses to put this element back.
                m_keptControls.push_back({int(m_controls.size()), element});
                m_damagedObjects.push_back(DescribeObject(nullptr, element));
                continue;
            }
            if (AddTopLevelControl(control.get(), -1) < 0) {
                wxLogMessage("CKXSlide::ParseContents: Add control error!");
                // The object itself is deleted when its smart pointer leaves the scope. Just the
                // stored element stays, like that of an object that could not be created.
                m_keptControls.push_back({int(m_controls.size()), element});
                m_damagedObjects.push_back(DescribeObject(nullptr, element));
                continue;
            }
            // What is read is written back the same way, so an object of the current format
            // whose text the writer would not give again lost a key, holds one it never writes
            // or a value it could not take as it was: that value was read as its fallback. The
            // stored text is kept, for every save to write back where the object is unchanged.
            if (currentFormat) {
                written.ClearKeepingRoom();
                const bool saved = control->Save(written) == 0;
                const std::vector<std::string> keys = kxDifferingMembers(element, written);
                if (!saved || !keys.empty()) {
                    wxLogMessage("CKXSlide::ParseContents: Object %d was not read whole", control->GetId());
                    const wxString what = DescribeObject(control.get(), element);
                    const wxString which = saved ? DescribeKeys(keys) : wxString();
                    m_damagedObjects.push_back(which.empty() ? what : wxString::Format("%s (%s)", what, which));
                    // An object whose Save failed gets no stored form, because written is then no
                    // dependable picture of what was read. Here written is copied and not moved,
                    // since the next object reuses it.
                    if (saved)
                        control->SetStoredForm(std::make_shared<const KXStoredForm>(KXStoredForm{element, written}));
                }
            }
            // The object is already listed in m_controls. An early exit between the add and this
            // line would delete it while the list still points to it.
            control.release();
        }
    }
    // No object, read or new, takes the id of one read here.
    m_numberLater = false;
    // The counter is first raised above all ids, children included, and only then are numbers
    // given out. With a counter of 5 and the ids 3, 0 and 12 it becomes 13; the object without an
    // id gets 13, and the counter ends at 14. At the largest int it stays put, as adding 1 would
    // overflow.
    for (const CKXControl* control : m_allControls)
        if (control->GetId() >= m_nextControlId)
            m_nextControlId = control->GetId() == std::numeric_limits<int>::max() ? control->GetId()
                                                                                   : control->GetId() + 1;
    for (CKXControl* control : m_allControls)
        NumberControl(control);
    if (const wxJSONValue* path = value.Find("cursorpath")) {
        auto cursorPath = std::make_unique<CKXCursorPath>();
        cursorPath->Load(*path, project, major, minor, build);
        SetCursorPath(std::move(cursorPath));
    }
    if (const wxJSONValue* captions = value.Find("closedcaption"))
        m_captions->Load(*captions);
    if (major >= 3) {
        // Versions 3.0 and 3.1 keep one "zoom" record, which LoadAlt spreads over two areas, added
        // in the order in, then out. From 3.2 on the areas are a list, and the stored order is
        // kept.
        if (major == 3 && minor < 2) {
            if (const wxJSONValue* zoom = value.Find("zoom")) {
                auto zoomIn = std::make_unique<CKXZoomArea>();
                auto zoomOut = std::make_unique<CKXZoomArea>();
                zoomIn->LoadAlt(*zoom, *zoomOut);
                AddZoomArea(std::move(zoomIn), -1);
                AddZoomArea(std::move(zoomOut), -1);
            }
        } else if (const wxJSONValue* areas = value.Find("zoom-n-pans"); areas && areas->IsArray()) {
            for (const wxJSONValue& element : areas->AsArray()) {
                auto area = std::make_unique<CKXZoomArea>();
                area->Load(element);
                AddZoomArea(std::move(area), -1);
            }
        }
    }
    if (currentFormat) {
        wxJSONValue own(wxJSONTYPE_OBJECT);
        WriteContents(own, false);
        for (const std::string& key : kxDifferingMembers(value, own)) {
            // The objects are compared one by one; the writer leaves an empty list out.
            const wxJSONValue& stored = value.ItemAt(key);
            // A non-empty list is passed over here, since its elements were checked above. An
            // empty list or a value of another type goes on to be reported.
            if (key == "controls" && stored.IsArray() && stored.Size() > 0)
                continue;
            const wxString part = DescribeSlidePart(key, stored);
            // Several keys can share one description, as "accname" and "accdesc" do, and the
            // report names it once.
            if (std::find(m_damagedParts.begin(), m_damagedParts.end(), part) == m_damagedParts.end())
                m_damagedParts.push_back(part);
        }
        if (!m_damagedParts.empty()) {
            wxLogMessage("CKXSlide::ParseContents: Slide %d was not read whole", m_id);
            // Written again, this time with the objects, because WriteJSON merges against a full
            // value. Without them the read side would lack "controls", and that member would
            // always look changed.
            wxJSONValue read(wxJSONTYPE_OBJECT);
            WriteContents(read, true);
            m_storedForm = std::make_shared<const KXStoredForm>(KXStoredForm{value, std::move(read)});
        }
    }
    return true;
}

bool CKXSlide::ParseContents(const wxString& text, CKXProject* project, int major, int minor, int build)
{
    // The slide is emptied only inside ParseFromJSON, so a text that does not read leaves it as it
    // was.
    wxJSONValue value;
    return ReadContents(text, value) && ParseFromJSON(value, project, major, minor, build);
}

bool CKXSlide::ParseContentsUTF8(std::string_view text, CKXProject* project, int major, int minor, int build)
{
    wxJSONValue value;
    return ReadContents(text, value) && ParseFromJSON(value, project, major, minor, build);
}

// ---- resources and styles

void CKXSlide::GetUsedResources(KXResStyleMap& map)
{
    if (m_bgImage) {
        // The item is entered as its own replacement, which RemapResources takes as no change. A
        // caller can then put another item, or null, in its place.
        map[m_bgImage] = m_bgImage;
        m_bgImage->GetUsedResources(map);
    }
    for (CKXControl* control : m_controls)
        control->GetUsedResources(map);
    if (m_cursorPath)
        m_cursorPath->GetUsedResources(map);
    m_captions->GetUsedResources(map);
}

void CKXSlide::RemapResources(KXResStyleMap& map)
{
    if (m_bgImage) {
        auto it = map.find(m_bgImage);
        // A background that is not in the map, or is mapped to itself, stays. A null entry clears
        // it. A real replacement is also remapped itself, as it may refer to further mapped items.
        if (it != map.end() && it->second != m_bgImage) {
            auto* item = static_cast<CKXResourceItemInfo*>(it->second);
            SetBgImage(item);
            if (item)
                item->RemapResources(map);
        }
    }
    for (CKXControl* control : m_controls)
        control->RemapResources(map);
    if (m_cursorPath)
        m_cursorPath->RemapResources(map);
    m_captions->RemapResources(map);
}

void CKXSlide::GetUsedStyles(KXResStyleMap& map)
{
    for (CKXControl* control : m_controls)
        control->GetUsedStyles(map);
    m_captions->GetUsedStyles(map);
}

void CKXSlide::RemapStyles(KXResStyleMap& map)
{
    for (CKXControl* control : m_controls)
        control->RemapStyles(map);
    m_captions->RemapStyles(map);
}

// ---- tracks

void CKXSlide::SetCursorPath(std::unique_ptr<CKXCursorPath> path)
{
    if (path && path.get() == m_cursorPath.get()) {
        // The slide's own path handed back: it stays.
        (void)path.release();
        return;
    }
    // The old path gives back its references and its link to the slide before the new one moves
    // in. The returned pointer is not kept, so the old path is deleted right here.
    DetachCursorPath();
    m_cursorPath = std::move(path);
    if (!m_cursorPath)
        return;
    m_cursorPath->SetSlide(this);
    if (m_project)
        m_cursorPath->AddResourceRefs();
}

std::unique_ptr<CKXCursorPath> CKXSlide::DetachCursorPath()
{
    if (m_cursorPath) {
        if (m_project)
            m_cursorPath->ReleaseResourceRefs();
        m_cursorPath->SetSlide(nullptr);
    }
    return std::move(m_cursorPath);
}

int CKXSlide::AddZoomArea(std::unique_ptr<CKXZoomArea> area, int index)
{
    const int count = int(m_zoomAreas.size());
    if (!area)
        return -1;
    // An index that is negative or beyond the end appends. With three areas, -1 and 7 both give 3,
    // while 1 inserts before the second; the place really used is returned.
    const int at = index < 0 || index >= count ? count : index;
    area->SetSlide(this);
    m_zoomAreas.insert(m_zoomAreas.begin() + at, std::move(area));
    return at;
}

std::unique_ptr<CKXZoomArea> CKXSlide::RemoveZoomArea(CKXZoomArea* area, int* index)
{
    auto it = std::find_if(m_zoomAreas.begin(), m_zoomAreas.end(),
                           [area](const auto& held) { return held.get() == area; });
    // The index is written before the search result is checked. For an area not on this slide it
    // becomes the number of areas, so callers must go by the returned pointer.
    if (index)
        *index = int(it - m_zoomAreas.begin());
    if (it == m_zoomAreas.end())
        return nullptr;
    std::unique_ptr<CKXZoomArea> removed = std::move(*it);
    m_zoomAreas.erase(it);
    removed->SetSlide(nullptr);
    return removed;
}

void CKXSlide::DeleteAllZoomAreas()
{
    m_zoomAreas.clear();
}

void CKXSlide::GetFlaggedZoomAreas(std::vector<CKXZoomArea*>& list) const
{
    list.clear();
    for (const auto& area : m_zoomAreas)
        if (area->IsSelected())
            list.push_back(area.get());
}

// ---- effect

std::unique_ptr<CKXEffect> CKXSlide::SetEffect(std::unique_ptr<CKXEffect> effect)
{
    if (effect && effect.get() == m_effect.get()) {
        // The caller handed back the effect the slide holds: keep it, return nothing.
        effect.release();
        return nullptr;
    }
    // The caller receives the effect that was set before and owns it. Passing null removes the
    // effect and returns it the same way.
    std::swap(effect, m_effect);
    return effect;
}

// ---- object tree

int CKXSlide::AddTopLevelControl(CKXControl* control, int index)
{
    if (!control) {
        wxLogMessage("CKXSlide::AddTopLevelControl: Add Null Control!");
        return -1;
    }
    if (control->GetParent()) {
        wxLogMessage("CKXSlide::AddTopLevelControl: Invalid top level control!");
        return -1;
    }
    if (control->GetSlide()) {
        wxLogMessage("CKXSlide::AddTopLevelControl: Control already belongs to a certain slide!");
        return -1;
    }
    const int count = int(m_controls.size());
    const int at = index < 0 || index >= count ? count : index;
    m_controls.insert(m_controls.begin() + at, control);
    // A composite may be refused part-way, when one of its children already belongs to a slide.
    // The detach takes out the objects that had joined, and with -1 the caller still owns the
    // control.
    if (!DoAddControl(control)) {
        DetachTopLevelControl(control);
        return -1;
    }
    return at;
}

// An id of 1 or more is kept and is not checked against other objects. Anything lower is replaced
// by the counter, which stops at the largest int and does not overflow.
void CKXSlide::NumberControl(CKXControl* control)
{
    if (control->GetId() >= 1)
        return;
    control->SetId(m_nextControlId);
    if (m_nextControlId < std::numeric_limits<int>::max())
        ++m_nextControlId;
}

bool CKXSlide::DoAddControl(CKXControl* control)
{
    if (control->GetSlide()) {
        wxLogMessage("CKXSlide::AddControl: Control already belongs to a certain slide!");
        return false;
    }
    // A parent is entered before its children, so it comes first in m_allControls. References are
    // taken for one object at a time, as the recursion makes the call for each child.
    m_allControls.push_back(control);
    control->SetSlide(this);
    if (!m_numberLater)
        NumberControl(control);
    if (m_project)
        control->AddResourceRefs();
    if (KXControlList* children = control->GetChildren()) {
        for (CKXControl* child : *children)
            if (!DoAddControl(child))
                return false;
    }
    return true;
}

// Takes the object off the slide without deleting it, so ownership goes to the caller. The result
// is its former position, which AddTopLevelControl accepts to put it back. It leaves m_controls
// before the walk over its children, so even a walk that fails and gives -1 has removed it from
// that list.
int CKXSlide::DetachTopLevelControl(CKXControl* control)
{
    if (!control) {
        wxLogMessage("CKXSlide::DetachTopLevelControl: Detach Null Control!");
        return -1;
    }
    if (control->GetParent()) {
        wxLogMessage("CKXSlide::DetachTopLevelControl: Invalid top level control!");
        return -1;
    }
    if (control->GetSlide() && control->GetSlide() != this) {
        wxLogMessage("CKXSlide::DetachTopLevelControl: Detach control from other slide!");
        return -1;
    }
    // An object that is on no slide is refused by the detach below, which says so.
    auto it = std::find(m_controls.begin(), m_controls.end(), control);
    int index = -1;
    if (it != m_controls.end()) {
        index = int(it - m_controls.begin());
        m_controls.erase(it);
    }
    return DoDetachControl(control) ? index : -1;
}

// The mirror of DoAddControl. The project link must be set at both calls or at neither, or the
// reference counts would not balance.
bool CKXSlide::DoDetachControl(CKXControl* control)
{
    if (control->GetSlide() != this) {
        // Children that never joined (a composite whose add stopped part-way) end the walk.
        wxLogMessage("CKXSlide::DetachControl: Detach control from other slide!");
        return false;
    }
    m_allControls.erase(std::remove(m_allControls.begin(), m_allControls.end(), control),
                        m_allControls.end());
    if (m_project)
        control->ReleaseResourceRefs();
    control->SetSlide(nullptr);
    if (KXControlList* children = control->GetChildren()) {
        for (CKXControl* child : *children)
            if (!DoDetachControl(child))
                return false;
    }
    return true;
}

// The target is a gap counted before the object is taken out. In A B C D, moving 0 to 2 gives B A
// C D, and moving 3 to 1 gives A D B C. A target equal to the count moves to the end. The order of
// m_allControls does not change.
bool CKXSlide::MoveTopLevelControl(int from, int to)
{
    const int count = int(m_controls.size());
    if (from < 0 || from >= count || to < 0 || to > count)
        return false;
    if (from == to)
        return true;
    CKXControl* control = m_controls[size_t(from)];
    m_controls.erase(m_controls.begin() + from);
    m_controls.insert(m_controls.begin() + (from < to ? to - 1 : to), control);
    return true;
}

void CKXSlide::DeleteAllControls()
{
    // m_allControls repeats these pointers along with those of the children, so it is just
    // emptied; deleting through it as well would free the top-level objects twice.
    for (CKXControl* control : m_controls)
        delete control;
    m_controls.clear();
    m_allControls.clear();
}

CKXControl* CKXSlide::FindControl(int id) const
{
    // Searches children too, unlike the lookups by kind, which see top-level objects only.
    for (CKXControl* control : m_allControls)
        if (control->GetId() == id)
            return control;
    return nullptr;
}

CKXControl* CKXSlide::FindControlByKind(int kind) const
{
    for (CKXControl* control : m_controls)
        if (control->GetKind() == kind)
            return control;
    return nullptr;
}

KXControlList CKXSlide::GetControlsByKind(int kind) const
{
    KXControlList list;
    for (CKXControl* control : m_controls)
        if (control->GetKind() == kind)
            list.push_back(control);
    return list;
}

KXControlList CKXSlide::GetSelectedTopLevelControls() const
{
    KXControlList list;
    for (CKXControl* control : m_controls)
        if (control->IsSelected())
            list.push_back(control);
    return list;
}

int CKXSlide::CollectSelectedControls(KXControlList& list, int mode)
{
    // Appends to what the caller's list already holds, and the result adds up what the objects
    // report for this call.
    int count = 0;
    for (CKXControl* control : m_controls)
        count += control->CollectSelected(list, mode);
    return count;
}

void CKXSlide::DeselectAllControls()
{
    for (CKXControl* control : m_controls)
        control->SetSelected(false);
}

KXControlList CKXSlide::GetResourceControls() const
{
    KXControlList list;
    for (CKXControl* control : m_controls) {
        // Buttons are left out even when they have a resource. The cast below relies on the kind:
        // an object of kind kxCONTROL_INPUT must be a CKXInputCtrl.
        if (!control->GetResource() || control->GetKind() == kxCONTROL_BUTTON)
            continue;
        // A click area's sound answers the learner's click; nothing plays it on its own.
        if (control->GetKind() == kxCONTROL_INPUT &&
            static_cast<const CKXInputCtrl*>(control)->GetInputKind() == kxINPUT_MOUSE_CLICK)
            continue;
        list.push_back(control);
    }
    return list;
}

bool CKXSlide::UsesResource(const CKXResourceItemInfo* item) const
{
    // Without the null test, a null item would equal the missing background of a slide and be
    // reported as used.
    if (item && item == m_bgImage)
        return true;
    for (const CKXControl* control : m_controls)
        if (control->UsesResource(item, true))
            return true;
    return false;
}

bool CKXSlide::UsesBaseStyle(const CKXBaseStyle* style) const
{
    for (const CKXControl* control : m_controls)
        if (control->UsesBaseStyle(style, true))
            return true;
    return false;
}

bool CKXSlide::IsControlInTimeRange(const CKXControl* control)
{
    const int duration = GetDuration();
    const int start = control->GetStartTime();
    // Both ends are exclusive. For a slide from 2000 lasting 5000, an object starting at 7000 is
    // out, and so is one from 1000 lasting 1000, which ends just as the slide begins; lasting 1500
    // it is in. A negative length counts as reaching the end.
    if (start >= m_startTime + duration)
        return false;
    const int length = control->GetDuration(kxDURATION_RESOLVE_MEDIA | kxDURATION_LOOP_TO_END);
    if (length < 0)
        return true;
    return start + length > m_startTime;
}

wxString kxFormatSlideName(int index)
{
    // The index counts from 0 and the shown number from 1, so index 0 gives "Slide 1".
    return wxString::Format(_("Slide %d"), index + 1);
}
