/*
 * Holds the stops of a cursor path with their clicks, counts references on the images, sounds and
 * visuals they show, and stores it all as JSON. Liveness is worked out on demand along the chain
 * click, stop, path, slide, project, and the setters for resources and owners consult it to take
 * or drop counts. Destructors drop none, so a live path has to release its references before its
 * stops are deleted. Loading empties the path first, reads each stop and its click while they are
 * still unattached, and lets the insertion take the references if the path is live. Timing and
 * curve of a move are derived from a stop and its successor, so most calculations need the next
 * stop passed in.
 */
#include "model/tracks/kxcursorpath.h"

#include <algorithm>
#include <cmath>

#include <wx/intl.h>

#include "core/kxgeometry.h"
#include "core/kxvaluetext.h"
#include "model/base/kxjsonfields.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

// The stored colour texts are CSS; older or hand-made texts may use "#RRGGBB" or a name.
void ReadColour(const wxJSONValue& json, const char* key, wxColour& colour)
{
    // A member that is absent or not a string leaves the caller's colour as it was.
    const wxJSONValue& value = json.ItemAt(key);
    if (!value.IsString())
        return;
    if (!kxParseCssColour(value.AsString(), colour))
        colour = kxJsonGetColour(json, key, colour);
}

CKXResourceItemInfo* LookUp(int id, CKXProject* project, bool legacyFile)
{
    return legacyFile ? kxGetLegacyResourceItem(id, project) : kxGetResourceItem(id, project);
}

void Take(CKXResourceItemInfo* item)
{
    if (item)
        item->AddRef();
}

void Drop(CKXResourceItemInfo* item)
{
    if (item)
        item->Release();
}

// Maps the item to itself, which Remapped reads as "not replaced"; whoever prepares a remap
// overwrites the value with the replacement. The item then adds the resources it uses itself.
void Enter(KXResStyleMap& map, CKXResourceItemInfo* item)
{
    if (!item)
        return;
    map[item] = item;
    item->GetUsedResources(map);
}

// Sets a holder's owner and moves its references when that makes it live or no longer live.
template <class Holder, class Owner>
void ChangeOwner(Holder& holder, Owner*& field, Owner* owner)
{
    // Liveness has to be sampled on both sides of the assignment, because IsLive follows the very
    // field that changes. Moving between two live owners, or two that are not live, leaves the
    // counts alone. By the time references are released the holder is already detached, which
    // works because ReleaseResourceRefs does not test liveness itself.
    const bool wasLive = holder.IsLive();
    field = owner;
    const bool live = holder.IsLive();
    if (live && !wasLive)
        holder.AddResourceRefs();
    else if (wasLive && !live)
        holder.ReleaseResourceRefs();
}

// The mapped item when the map replaces this one, else null.
CKXResourceItemInfo* Remapped(const KXResStyleMap& map, CKXResourceItemInfo* item)
{
    if (!item)
        return nullptr;
    // An item missing from the map and one mapped to itself both count as unchanged, so callers
    // neither swap nor descend into it.
    const auto it = map.find(item);
    if (it == map.end() || it->second == item)
        return nullptr;
    return static_cast<CKXResourceItemInfo*>(it->second);
}

} // namespace

wxPoint2DDouble kxCursorCurvePoint(const wxPoint& p0, const wxPoint& c, const wxPoint& p2, double u)
{
    // The three weights add up to 1 for any u. With x values 0, 50 and 100 and u = 0.5 they are
    // 0.25, 0.5 and 0.25, giving 0 + 25 + 25 = 50.
    const double a = (1 - u) * (1 - u);
    const double b = 2 * (1 - u) * u;
    const double d = u * u;
    return wxPoint2DDouble(a * p0.x + b * c.x + d * p2.x, a * p0.y + b * c.y + d * p2.y);
}

// ---- highlight

wxString CKXCursorHighlight::ToString() const
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    json["type"] = type;
    json["size"] = size;
    json["colour"] = kxFormatCssColour(colour);
    wxString text;
    wxJSONWriter(wxJSONWRITER_NONE, 0, 3).Write(json, text);
    return text;
}

bool CKXCursorHighlight::FromString(const wxString& text)
{
    wxJSONValue json;
    wxJSONReader reader(wxJSONREADER_TOLERANT, 30);
    if (reader.Parse(text, &json) > 0 || !json.IsObject())
        return false;
    kxReadJSONInt(json, "type", type);
    kxReadJSONInt(json, "size", size);
    ReadColour(json, "colour", colour);
    return true;
}

// ---- click point

CKXClickPoint::CKXClickPoint(int type) : m_type(type) {}

// The copy shares the resource pointers but has no owner, so it is not live and holds no counts
// yet; SetOwner takes them once the new owner is live.
CKXClickPoint::CKXClickPoint(const CKXClickPoint& other)
    : CKXResourceStyleClient(other),
      m_type(other.m_type),
      m_time(other.m_time),
      m_sound(other.m_sound),
      m_visual(other.m_visual),
      m_effectType(other.m_effectType),
      m_effectRadius(other.m_effectRadius),
      m_effectColour(other.m_effectColour)
{
}

CKXClickPoint::~CKXClickPoint() = default;

std::unique_ptr<CKXClickPoint> CKXClickPoint::Clone() const
{
    return std::make_unique<CKXClickPoint>(*this);
}

bool CKXClickPoint::IsLive() const
{
    return m_owner && m_owner->IsLive();
}

// Equal pointers must return early: dropping first could give up the last reference on the item
// that is about to be taken again. A click that is not live only stores the pointer, and its count
// is taken when it becomes live.
void CKXClickPoint::Replace(CKXResourceItemInfo*& field, CKXResourceItemInfo* resource)
{
    if (resource == field)
        return;
    if (IsLive()) {
        Drop(field);
        Take(resource);
    }
    field = resource;
}

void CKXClickPoint::SetSound(CKXResourceItemInfo* sound)
{
    Replace(m_sound, sound);
}

void CKXClickPoint::SetVisual(CKXResourceItemInfo* visual)
{
    Replace(m_visual, visual);
}

void CKXClickPoint::SetOwner(CKXCursor* owner)
{
    ChangeOwner(*this, m_owner, owner);
}

// Takes counts without asking whether the click is live, so each call must be paired with one
// ReleaseResourceRefs. An item used as both sound and visual is counted twice here and dropped
// twice there.
void CKXClickPoint::AddResourceRefs()
{
    Take(m_sound);
    Take(m_visual);
}

void CKXClickPoint::ReleaseResourceRefs()
{
    Drop(m_sound);
    Drop(m_visual);
}

wxString CKXClickPoint::GetEffectName(int type)
{
    switch (type) {
    case 1:
        return _("Circle");
    case 2:
        return _("Concentric Circles");
    case 3:
        return _("Rectangle");
    default:
        return _("None");
    }
}

// An absent sound or visual is written by leaving its id out, which Load turns back into null.
int CKXClickPoint::Save(wxJSONValue& json) const
{
    json["type"] = m_type;
    json["time"] = m_time;
    if (m_sound)
        json["soundid"] = m_sound->GetId();
    if (m_visual)
        json["visualid"] = m_visual->GetId();
    json["eff_type"] = m_effectType;
    json["eff_radius"] = m_effectRadius;
    json["eff_color"] = kxFormatCssColour(m_effectColour);
    return 0;
}

// Type, time, sound and visual are reset when their members are missing, whereas the effect's
// type, radius and colour keep the values they had.
int CKXClickPoint::Load(const wxJSONValue& json, CKXProject* project, bool legacyFile)
{
    m_type = 1;
    kxReadJSONInt(json, "type", m_type);
    m_time = 0;
    kxReadJSONInt(json, "time", m_time);
    int id = 0;
    SetSound(kxReadJSONInt(json, "soundid", id) ? LookUp(id, project, legacyFile) : nullptr);
    SetVisual(kxReadJSONInt(json, "visualid", id) ? LookUp(id, project, legacyFile) : nullptr);
    kxReadJSONInt(json, "eff_type", m_effectType);
    kxReadJSONInt(json, "eff_radius", m_effectRadius);
    ReadColour(json, "eff_color", m_effectColour);
    return 0;
}

void CKXClickPoint::GetUsedResources(KXResStyleMap& map)
{
    Enter(map, m_sound);
    Enter(map, m_visual);
}

void CKXClickPoint::RemapResources(KXResStyleMap& map)
{
    // Going through the setter moves the counts from the old item to the new one while live. The
    // replacement then remaps its own resources with the same map.
    if (CKXResourceItemInfo* sound = Remapped(map, m_sound)) {
        SetSound(sound);
        sound->RemapResources(map);
    }
    if (CKXResourceItemInfo* visual = Remapped(map, m_visual)) {
        SetVisual(visual);
        visual->RemapResources(map);
    }
}

// ---- stop

CKXCursor::CKXCursor(const wxPoint& position) : m_position(position) {}

// Selection and path are left at their defaults, so the copy is not live. Handing the cloned click
// to this stop therefore takes no references; they come with SetPath, for instance through
// InsertCursor.
CKXCursor::CKXCursor(const CKXCursor& other)
    : CKXResourceStyleClient(other),
      m_image(other.m_image),
      m_position(other.m_position),
      m_angle(other.m_angle),
      m_radius(other.m_radius),
      m_duration(other.m_duration),
      m_startDuration(other.m_startDuration),
      m_stopDuration(other.m_stopDuration),
      m_speed(other.m_speed)
{
    if (other.m_click) {
        m_click = other.m_click->Clone();
        m_click->SetOwner(this);
    }
}

CKXCursor::~CKXCursor() = default;

std::unique_ptr<CKXCursor> CKXCursor::Clone() const
{
    return std::make_unique<CKXCursor>(*this);
}

void CKXCursor::SetCurveAngle(double radians)
{
    // Kept in thousandths, so a quarter turn of 1.5708 is stored as 1571 and reads back as 1.571.
    m_angle = kxRoundHalfAway(radians * 1000.0);
}

void CKXCursor::SetCurveRadius(double factor)
{
    m_radius = kxRoundHalfAway(factor * 1000.0);
}

bool CKXCursor::IsLive() const
{
    return m_path && m_path->IsLive();
}

// Follows the same rule as the click's resources: counts move only while live, and setting the
// present image again changes nothing.
void CKXCursor::SetImage(CKXResourceItemInfo* image)
{
    if (image == m_image)
        return;
    if (IsLive()) {
        Drop(m_image);
        Take(image);
    }
    m_image = image;
}

void CKXCursor::SetImageById(int id, CKXProject* project, bool legacyFile)
{
    SetImage(LookUp(id, project, legacyFile));
}

std::unique_ptr<CKXClickPoint> CKXCursor::SetClickPoint(std::unique_ptr<CKXClickPoint> click)
{
    if (click && click.get() == m_click.get()) {
        // Handed back the click this stop holds: it stays, and there is nothing to return.
        (void)click.release();
        return nullptr;
    }
    // The former click is detached while its owner still leads to the path, so a live one drops
    // its references here and the caller can delete it without touching the counts. The new click
    // is attached last and takes its own.
    std::unique_ptr<CKXClickPoint> former = std::move(m_click);
    if (former)
        former->SetOwner(nullptr);
    m_click = std::move(click);
    if (m_click)
        m_click->SetOwner(this);
    return former;
}

// The click's liveness hangs on this stop's, so both change together; AddResourceRefs and
// ReleaseResourceRefs cover the click as well for that reason.
void CKXCursor::SetPath(CKXCursorPath* path)
{
    ChangeOwner(*this, m_path, path);
}

void CKXCursor::AddResourceRefs()
{
    Take(m_image);
    if (m_click)
        m_click->AddResourceRefs();
}

void CKXCursor::ReleaseResourceRefs()
{
    Drop(m_image);
    if (m_click)
        m_click->ReleaseResourceRefs();
}

// A stored duration of 0 or more wins over the speed, so 0 is an instant jump. Otherwise the time
// is the straight distance, not the curve's length, over the speed: from (0,0) to (30,40) at 250
// pixels per second is 50 * 1000 / 250 = 200 ms. A speed of 0 or less gives 0, which also avoids
// the division.
int CKXCursor::GetMoveDuration(const CKXCursor* next) const
{
    if (!next)
        return 0;
    if (m_duration >= 0)
        return m_duration;
    if (m_speed <= 0)
        return 0;
    // Converted to double before subtracting, so far apart coordinates cannot overflow an int; the
    // result is capped at INT32_MAX for the same reason.
    const double dx = double(next->m_position.x) - m_position.x;
    const double dy = double(next->m_position.y) - m_position.y;
    return int(std::min(std::sqrt(dx * dx + dy * dy) * 1000.0 / m_speed, double(INT32_MAX)));
}

// With this stop at (0,0), the next at (100,0) and radius 0.5, angle 0 scales the vector (-100,0)
// to (-50,0) and yields (50,0), the midpoint and so a straight line. A quarter turn makes it
// (0,-50) and yields (100,-50), above the next stop on screen.
wxPoint CKXCursor::GetControlPoint(const CKXCursor* next) const
{
    if (!next)
        return m_position;
    // The next stop plus the vector to this one, turned by the angle (clockwise on screen)
    // and scaled by the radius.
    const double a = next->m_position.x;
    const double b = next->m_position.y;
    const double angle = GetCurveAngle();
    const double r = GetCurveRadius();
    const double dx = (m_position.x - a) * r;
    const double dy = (m_position.y - b) * r;
    const double x = a + dx * std::cos(angle) - dy * std::sin(angle);
    const double y = b + dx * std::sin(angle) + dy * std::cos(angle);
    // The clamp bounds the control point to 5000 pixels either side of the origin, which also
    // keeps the rounding within int range for extreme radii.
    return wxPoint(kxRoundHalfAway(std::clamp(x, -5000.0, 5000.0)),
                   kxRoundHalfAway(std::clamp(y, -5000.0, 5000.0)));
}

// A stop without an image still writes its id, as -1, unlike a click, which omits the ids it
// lacks.
int CKXCursor::Save(wxJSONValue& json) const
{
    json["cursorid"] = m_image ? m_image->GetId() : -1;
    json["position_x"] = m_position.x;
    json["position_y"] = m_position.y;
    json["c_angle"] = m_angle;
    json["c_radius"] = m_radius;
    json["duration"] = m_duration;
    json["starttime"] = m_startDuration;
    json["stoptime"] = m_stopDuration;
    json["speed"] = m_speed;
    if (m_click) {
        wxJSONValue click(wxJSONTYPE_OBJECT);
        m_click->Save(click);
        json["click"] = click;
    }
    return 0;
}

int CKXCursor::Load(const wxJSONValue& json, CKXProject* project, bool legacyFile)
{
    // A missing id reads as 0, which finds nothing: the stop shows an earlier stop's image.
    SetImageById(json.ItemAt("cursorid").AsInt(), project, legacyFile);
    // Members missing from the JSON keep the stop's present values, which for a new stop are the
    // defaults.
    kxReadJSONInt(json, "position_x", m_position.x);
    kxReadJSONInt(json, "position_y", m_position.y);
    kxReadJSONInt(json, "c_angle", m_angle);
    kxReadJSONInt(json, "c_radius", m_radius);
    kxReadJSONInt(json, "duration", m_duration);
    kxReadJSONInt(json, "starttime", m_startDuration);
    kxReadJSONInt(json, "stoptime", m_stopDuration);
    kxReadJSONInt(json, "speed", m_speed);
    // The click is read before it has an owner, so its setters take no counts; SetClickPoint takes
    // them all at once if this stop is live. Without a click member, a click already held stays.
    if (const wxJSONValue* object = json.Find("click")) {
        auto click = std::make_unique<CKXClickPoint>(1);
        click->Load(*object, project, legacyFile);
        SetClickPoint(std::move(click));
    }
    return 0;
}

void CKXCursor::GetUsedResources(KXResStyleMap& map)
{
    Enter(map, m_image);
    if (m_click)
        m_click->GetUsedResources(map);
}

void CKXCursor::RemapResources(KXResStyleMap& map)
{
    if (CKXResourceItemInfo* image = Remapped(map, m_image)) {
        SetImage(image);
        image->RemapResources(map);
    }
    if (m_click)
        m_click->RemapResources(map);
}

// ---- path

CKXCursorPath::CKXCursorPath() = default;

// The built-in or user values are loaded first so that the project's settings can override them.
CKXCursorPath::CKXCursorPath(CKXProject* project)
{
    CKXCursorPathOptions options;
    options.LoadDefaults();
    if (project)
        options.ReadFromConfig(project->GetConfigsTable());
    m_showMode = options.GetShowMode();
    m_highlight.type = options.GetHighlightType();
    // The options hold opacity apart from the colour, so the two are joined here. Without the
    // clamp the cast would wrap: 300 would become 44 instead of full opacity.
    const wxColour& colour = options.GetHighlightColour();
    m_highlight.colour = wxColour(colour.Red(), colour.Green(), colour.Blue(),
                                  static_cast<unsigned char>(std::clamp(options.GetHighlightAlpha(), 0, 255)));
    m_highlight.size = options.GetHighlightSize();
}

CKXCursorPath::~CKXCursorPath()
{
    Clear();
}

// The copy is on no slide, so inserting the cloned stops takes no references. Whoever puts it on a
// slide of a project has to call AddResourceRefs.
std::unique_ptr<CKXCursorPath> CKXCursorPath::Clone() const
{
    auto copy = std::make_unique<CKXCursorPath>();
    copy->m_startTime = m_startTime;
    copy->m_showToEnd = m_showToEnd;
    copy->m_showMode = m_showMode;
    copy->m_highlight = m_highlight;
    for (const auto& stop : m_stops)
        copy->InsertCursor(stop->Clone(), -1);
    return copy;
}

// SetSlide does not move references, so the slide must call AddResourceRefs or ReleaseResourceRefs
// itself to keep the counts in step with this answer.
bool CKXCursorPath::IsLive() const
{
    return m_slide && m_slide->GetProject();
}

// Any index outside the list gives null, which GetNextCursor relies on for the last stop.
CKXCursor* CKXCursorPath::GetCursor(int index) const
{
    return index >= 0 && index < GetCount() ? m_stops[size_t(index)].get() : nullptr;
}

// A null stop is answered with -1, because neither insertion nor replacement lets a null into the
// list.
int CKXCursorPath::IndexOf(const CKXCursor* stop) const
{
    for (size_t i = 0; i < m_stops.size(); ++i)
        if (m_stops[i].get() == stop)
            return int(i);
    return -1;
}

CKXCursor* CKXCursorPath::GetNextCursor(const CKXCursor* stop) const
{
    const int index = IndexOf(stop);
    return index >= 0 ? GetCursor(index + 1) : nullptr;
}

CKXCursor* CKXCursorPath::InsertCursor(std::unique_ptr<CKXCursor> stop, int index)
{
    if (!stop)
        return nullptr;
    CKXCursor* raw = stop.get();
    // Attaching the stop takes its references when this path is live.
    raw->SetPath(this);
    // Compared unsigned: -1 and every index past the end append.
    const size_t at = std::min(static_cast<size_t>(static_cast<unsigned>(index)), m_stops.size());
    // The vector holds pointers, so the returned stop keeps its address when later insertions
    // shift or reallocate the list.
    m_stops.insert(m_stops.begin() + std::ptrdiff_t(at), std::move(stop));
    return raw;
}

CKXCursor* CKXCursorPath::InsertNewCursor(const wxPoint& position, int index)
{
    return InsertCursor(std::make_unique<CKXCursor>(position), index);
}

std::unique_ptr<CKXCursor> CKXCursorPath::RemoveCursor(CKXCursor* stop, int* index)
{
    const int at = IndexOf(stop);
    // Written before the early return, so the caller sees -1 for a stop that is not on this path.
    if (index)
        *index = at;
    if (at < 0)
        return nullptr;
    std::unique_ptr<CKXCursor> removed = std::move(m_stops[size_t(at)]);
    m_stops.erase(m_stops.begin() + at);
    // Until this call the stop still names this path, which lets SetPath see that it was live and
    // drop its references.
    removed->SetPath(nullptr);
    return removed;
}

// A refusal leaves both the path and the replacement untouched.
bool CKXCursorPath::ReplaceCursor(CKXCursor* old, std::unique_ptr<CKXCursor>& replacement)
{
    const int at = IndexOf(old);
    if (!old || !replacement || old == replacement.get() || at < 0)
        return false;
    // After the swap the names are crossed: replacement holds the old stop, which is detached, and
    // the list slot holds the new one, which is attached.
    std::swap(m_stops[size_t(at)], replacement);
    replacement->SetPath(nullptr);
    m_stops[size_t(at)]->SetPath(this);
    return true;
}

void CKXCursorPath::Clear()
{
    m_stops.clear();
}

void CKXCursorPath::ReleaseAndClear()
{
    // The release has to come before the deletion, since the stops' destructors drop nothing. A
    // path that is not live holds no counts, so releasing there would unbalance them.
    if (IsLive())
        ReleaseResourceRefs();
    Clear();
}

int CKXCursorPath::CountSelected() const
{
    return int(std::count_if(m_stops.begin(), m_stops.end(), [](const auto& s) { return s->IsSelected(); }));
}

void CKXCursorPath::GetSelectedCursors(KXCursorList& list) const
{
    list.clear();
    for (const auto& stop : m_stops)
        if (stop->IsSelected())
            list.push_back(stop.get());
}

// Two stops, the first with start 100, move 200 and stop 50, the second with start 300, give 350 +
// 300 = 650 ms. If the second has a click at time 0 with an effect, that runs to 350 + 1000 = 1350
// ms, and 1350 is returned.
int CKXCursorPath::GetDuration() const
{
    // Summed in 64 bits so that long durations cannot overflow before the final clamp.
    std::int64_t total = 0;
    std::int64_t latest = 0;
    for (size_t i = 0; i < m_stops.size(); ++i) {
        const CKXCursor* stop = m_stops[i].get();
        const CKXCursor* next = i + 1 < m_stops.size() ? m_stops[i + 1].get() : nullptr;
        // The last stop has nowhere to move, so its move and stop durations are left out.
        std::int64_t length = stop->GetStartTime();
        if (next)
            length += std::int64_t(stop->GetMoveDuration(next)) + stop->GetStopTime();
        if (const CKXClickPoint* click = stop->GetClickPoint()) {
            // Must be worked out before total advances, as a click's time counts from the start of
            // its own stop's segment.
            const std::int64_t at = total + click->GetTime();
            if (CKXResourceItemInfo* sound = click->GetSound())
                latest = std::max<std::int64_t>(latest, at + sound->GetDuration());
            if (click->GetEffectType() != 0)
                latest = std::max<std::int64_t>(latest, at + CKXClickPoint::GetEffectDuration());
        }
        total += length;
    }
    return int(std::clamp<std::int64_t>(std::max(total, latest), INT32_MIN, INT32_MAX));
}

// Does not check liveness; it is meant for the moment the path joins a project, and calling it
// twice without a release would count every resource twice.
void CKXCursorPath::AddResourceRefs()
{
    for (const auto& stop : m_stops)
        stop->AddResourceRefs();
}

void CKXCursorPath::ReleaseResourceRefs()
{
    for (const auto& stop : m_stops)
        stop->ReleaseResourceRefs();
}

int CKXCursorPath::Save(wxJSONValue& json) const
{
    json["starttime"] = m_startTime;
    json["visible"] = m_visible;
    json["locked"] = m_locked;
    json["show_to_end"] = m_showToEnd;
    json["show_mode"] = m_showMode;
    // Stored as a string that itself contains JSON, not as a nested object, so Load hands it to
    // FromString.
    json["high_light"] = m_highlight.ToString();
    // An empty path writes no array; Load reads that as no stops, having cleared the list
    // beforehand.
    if (m_stops.empty())
        return 0;
    wxJSONValue& stops = json["cursors"];
    stops = wxJSONValue(wxJSONTYPE_ARRAY);
    for (const auto& stop : m_stops) {
        wxJSONValue element(wxJSONTYPE_OBJECT);
        // A stop's error code ends the save at once, leaving the stops written so far in the JSON.
        if (const int rc = stop->Save(element); rc != 0)
            return rc;
        stops.Append(std::move(element));
    }
    return 0;
}

int CKXCursorPath::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                        [[maybe_unused]] int build)
{
    // Reading again must not add the stops a second time.
    ReleaseAndClear();
    kxReadJSONInt(json, "starttime", m_startTime);
    kxReadJSONBool(json, "visible", m_visible);
    kxReadJSONBool(json, "locked", m_locked);
    kxReadJSONBool(json, "show_to_end", m_showToEnd);
    // Bits of no playback mode leave the path's own default.
    if (int showMode = 0; kxReadJSONInt(json, "show_mode", showMode) && (showMode & ~kxSHOW_ALL) == 0)
        m_showMode = showMode;
    wxString highlight;
    if (kxReadJSONString(json, "high_light", highlight) && m_highlight.FromString(highlight) &&
        (m_highlight.type < -1 || m_highlight.type > 1))
        // A highlight of no known shape draws nothing, as one of none does.
        m_highlight.type = -1;

    // A missing or mistyped list is no error: the path simply ends up without stops.
    const wxJSONValue* stops = json.Find("cursors");
    if (!stops || !stops->IsArray())
        return 0;
    // A negative major stands for the current version, hence the lower bound. Data from 2.9 has
    // both legacy ids and control points, 3.1 only control points, 3.2 neither.
    const bool legacyFile = major >= 0 && major < 3;
    // Before 3.2 an element carried the control point of the curve that leads to it.
    const bool controlPoints = major >= 0 && (major < 3 || (major == 3 && minor < 2));
    CKXCursor* previous = nullptr;
    for (const wxJSONValue& element : stops->AsArray()) {
        auto stop = std::make_unique<CKXCursor>();
        if (const int rc = stop->Load(element, project, legacyFile); rc != 0)
            return rc;
        // Turns the absolute control point into the angle and radius of the previous stop, the
        // inverse of GetControlPoint. The first element has no curve leading to it, so its control
        // point is ignored.
        if (controlPoints && previous) {
            const wxPoint p = previous->GetPosition();
            const wxPoint q = stop->GetPosition();
            // Starting from the stop's own position, a missing control point gives b = 0 and takes
            // the branch with radius 0.
            wxPoint c = q;
            kxReadJSONInt(element, "control_x", c.x);
            kxReadJSONInt(element, "control_y", c.y);
            const double a = kxDistance(p.x, p.y, q.x, q.y);
            const double b = kxDistance(c.x, c.y, q.x, q.y);
            // Guards the division and the directions, which mean nothing for coinciding points.
            if (a > 0.0001 && b > 0.0001) {
                // For p (0,0), q (100,0) and c (100,-50), a is 100 and b is 50, so the radius is
                // 0.5. The angle is -pi/2 - pi = -4.712, the same direction as a clockwise quarter
                // turn; it needs no normalising because GetControlPoint only takes its sine and
                // cosine.
                previous->SetCurveRadius(b / a);
                previous->SetCurveAngle(std::atan2(double(c.y) - q.y, double(c.x) - q.x) -
                                   std::atan2(double(p.y) - q.y, double(p.x) - q.x));
            } else {
                // Radius 0 places the control point on the next stop itself.
                previous->SetCurveRadius(0);
                previous->SetCurveAngle(0);
            }
        }
        // The insertion empties the local pointer, so the next round works through the address it
        // returns.
        previous = InsertCursor(std::move(stop), -1);
    }
    return 0;
}

void CKXCursorPath::GetUsedResources(KXResStyleMap& map)
{
    for (const auto& stop : m_stops)
        stop->GetUsedResources(map);
}

// Each stop swaps its own image and its click's resources through the setters, so the counts stay
// right whether or not the path is live.
void CKXCursorPath::RemapResources(KXResStyleMap& map)
{
    for (const auto& stop : m_stops)
        stop->RemapResources(map);
}
