/*
 * Holds the zoom areas' defaults, their stored form and the view transform they give during
 * playback. Defaults come in layers: built-in values, then the settings store, then the project.
 * Scales reach an area through SetScale, which keeps them at 100 to 500, because GetRect and
 * ApplyTransform divide by them. In playback each renderer returns early unless its area is moving
 * or holding the view, which relies on areas sorted and shortened by kxSortZoomAreas.
 */
#include "model/tracks/kxzoomarea.h"

#include "common/kxsingleton.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxgeometry.h"
#include "graphics/context/contextbase.h"
#include "model/base/kxjsonfields.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

// ---- options

CKXZoomAreaOptions::CKXZoomAreaOptions()
{
    ResetToBuiltIn();
}

void CKXZoomAreaOptions::ResetToBuiltIn()
{
    m_showMode = 3;
    m_duration = 1000;
    m_scale = 200;
}

void CKXZoomAreaOptions::LoadDefaults()
{
    // Resetting first makes keys absent from the store fall back to the built-in values, not to
    // whatever the fields held before.
    ResetToBuiltIn();
    ReadFromConfig(KXSingleton<KXConfig>::Get()->GetConfigTable());
}

void CKXZoomAreaOptions::ReadFromConfig(CKXConfigsTableMan* table)
{
    if (!table)
        return;
    const wxString prefix = GetPrefix();
    // The current value is passed as the fallback, so a missing key leaves the earlier layer's
    // value in place.
    m_showMode = table->GetInt(prefix + "showmode", m_showMode);
    m_duration = table->GetInt(prefix + "duration", m_duration);
    m_scale = table->GetInt(prefix + "scale", m_scale);
}

void CKXZoomAreaOptions::WriteToConfig(CKXConfigsTableMan* table) const
{
    if (!table)
        return;
    const wxString prefix = GetPrefix();
    table->SetLong(prefix + "showmode", m_showMode);
    table->SetLong(prefix + "duration", m_duration);
    table->SetLong(prefix + "scale", m_scale);
}

// ---- area

CKXZoomArea::CKXZoomArea(CKXProject* project)
{
    CKXZoomAreaOptions options;
    options.LoadDefaults();
    if (project)
        options.ReadFromConfig(project->GetConfigsTable());
    // A stored scale outside the range would make the viewed rectangle divide by zero.
    SetScale(options.GetScale());
    m_showMode = options.GetShowMode();
    SetDuration(options.GetDuration());
}

// The copy belongs to no slide, so its GetRect is empty until SetSlide. Its show mode is the
// member default, not this area's.
std::unique_ptr<CKXZoomArea> CKXZoomArea::Clone() const
{
    auto copy = std::make_unique<CKXZoomArea>();
    copy->m_scale = m_scale;
    copy->m_x = m_x;
    copy->m_y = m_y;
    copy->m_startTime = m_startTime;
    copy->m_duration = m_duration;
    return copy;
}

void CKXZoomArea::GetPosition(int* x, int* y) const
{
    if (x)
        *x = m_x;
    if (y)
        *y = m_y;
}

void CKXZoomArea::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
}

wxRect CKXZoomArea::GetRect() const
{
    const CKXProject* project = m_slide ? m_slide->GetProject() : nullptr;
    if (!project)
        return wxRect(0, 0, 0, 0);
    // A 1920 x 1080 slide at scale 300 gives 640 x 360. Multiplying first keeps the precision; the
    // division drops fractions.
    return wxRect(m_x, m_y, project->GetWidth() * 100 / m_scale, project->GetHeight() * 100 / m_scale);
}

bool CKXZoomArea::IsActiveBetween(std::int64_t t0, std::int64_t t1) const
{
    if (t0 > t1)
        std::swap(t0, t1);
    // Both ends count: with start 2000 and duration 1000, [3000, 3500] overlaps and [3001, 3500]
    // does not. The sum is in 64 bits because start plus duration can exceed int.
    return m_startTime <= t1 && std::int64_t(m_startTime) + m_duration >= t0;
}

void CKXZoomArea::Save(wxJSONValue& json) const
{
    json["scale"] = m_scale;
    json["x"] = m_x;
    json["y"] = m_y;
    json["starttime"] = m_startTime;
    json["duration"] = m_duration;
    json["visible"] = m_visible;
    json["locked"] = m_locked;
    json["show_mode"] = m_showMode;
}

void CKXZoomArea::Load(const wxJSONValue& json)
{
    int value = 0;
    // Scale and times go through a temporary and their setters to be clamped, so a stored scale of
    // 0 becomes 100; any x and y are accepted.
    if (kxReadJSONInt(json, "scale", value))
        SetScale(value);
    kxReadJSONInt(json, "x", m_x);
    kxReadJSONInt(json, "y", m_y);
    if (kxReadJSONInt(json, "starttime", value))
        SetStartTime(value);
    if (kxReadJSONInt(json, "duration", value))
        SetDuration(value);
    kxReadJSONBool(json, "visible", m_visible);
    kxReadJSONBool(json, "locked", m_locked);
    // Bits of no playback mode leave the area's own default.
    if (int showMode = 0; kxReadJSONInt(json, "show_mode", showMode) && (showMode & ~kxSHOW_ALL) == 0)
        m_showMode = showMode;
}

// Splits one zoom into two areas. With starttime 2000, in 500, full 3000 and out 400, this area
// moves from 2000 to 2500 and zoomOut from 5500 to 5900.
void CKXZoomArea::LoadAlt(const wxJSONValue& json, CKXZoomArea& zoomOut)
{
    // Unlike in Load, a missing key gives 0 here instead of keeping the area's value.
    const auto intOr0 = [&json](const char* key) {
        int value = 0;
        kxReadJSONInt(json, key, value);
        return value;
    };
    int scale = kMinScale;
    kxReadJSONInt(json, "scale", scale);
    SetScale(scale);
    zoomOut.SetScale(kMinScale);
    SetPosition(intOr0("x"), intOr0("y"));
    zoomOut.SetPosition(0, 0);
    const int start = intOr0("starttime");
    const int in = intOr0("in");
    SetStartTime(start);
    SetDuration(in);
    // In 64 bits: three stored times can add up past the int range.
    const std::int64_t outStart = std::int64_t(intOr0("full")) + in + start;
    zoomOut.SetStartTime(int(std::clamp<std::int64_t>(outStart, 0, INT32_MAX)));
    zoomOut.SetDuration(intOr0("out"));
    for (CKXZoomArea* area : {this, &zoomOut}) {
        kxReadJSONBool(json, "visible", area->m_visible);
        kxReadJSONBool(json, "locked", area->m_locked);
        kxReadJSONInt(json, "show_mode", area->m_showMode);
    }
}

// ---- renderer

bool CKXZoomAreaRenderer::IsShown() const
{
    // kFlagAllModes overrides the area's show mode but not kFlagZoom. The null test comes first,
    // so callers may use m_area once this returns true.
    return m_area && (m_flags & kFlagZoom) && ((m_flags & kFlagAllModes) || m_area->IsShownIn(1));
}

void CKXZoomAreaRenderer::Draw(CKXGraphicsContext& gc) const
{
    if (!IsShown())
        return;
    const wxRect rect = m_area->GetRect();
    if (rect.IsEmpty())
        return;
    gc.SetBrush(KXNullGraphicsBrush);
    gc.SetPen(CKXGraphicsPen(0xFFFF0000, 2, KXPEN_SOLID | KXPEN_CAP_ROUND | KXPEN_JOIN_ROUND, 0, nullptr));
    gc.DrawRectangle(rect);
}

// Maps a slide point p to s * (p - c), where c is the view's top left corner and s its scale.
void CKXZoomAreaRenderer::ApplyTransform(CKXGraphicsContext& gc, std::int64_t t) const
{
    if (!IsShown())
        return;
    const std::int64_t start = m_area->GetStartTime();
    const std::int64_t duration = m_area->GetDuration();
    // At the start time itself the previous area still holds the view. This also keeps a zero
    // duration away from the division below, since t is then past start + duration.
    if (t <= start)
        return;
    int x1 = 0, y1 = 0;
    m_area->GetPosition(&x1, &y1);
    const double s1 = m_area->GetScale() / 100.0;
    if (t <= start + duration) {
        // Without a previous area the move starts from the whole slide.
        double s0 = 1.0;
        int x0 = 0, y0 = 0;
        if (m_previous) {
            s0 = m_previous->GetScale() / 100.0;
            m_previous->GetPosition(&x0, &y0);
        }
        // Halfway (u = 0.5) from scale 1 to 2, s is 1 / 0.75, about 1.33, not 1.5: the viewed
        // width is then 0.75 of the slide, midway between 1 and 0.5.
        const double u = kxEaseInOutQuad(double(t - start) / double(duration), 0, 1, 1);
        // The viewed width (the reciprocal of the scale) changes linearly with u.
        const double s = s0 / (1.0 - u * (1.0 - s0 / s1));
        // The corner uses the same u as the width, so the view's edges move in step. At u = 1 this
        // gives s1 and (x1, y1), the held view, so there is no jump.
        const double cx = x0 + u * (x1 - x0);
        const double cy = y0 + u * (y1 - y0);
        gc.Translate(kxRoundHalfAway(-s * cx), kxRoundHalfAway(-s * cy));
        gc.Scale(s, s);
        return;
    }
    // Equality still holds the view here, matching the next area's own test, which starts only
    // after its start time.
    if (m_next && t > m_next->GetStartTime())
        return;
    gc.Translate(kxRoundHalfAway(s1 * -x1), kxRoundHalfAway(s1 * -y1));
    gc.Scale(s1, s1);
}

bool CKXZoomAreaRenderer::IsChangingBetween(std::int64_t t0, std::int64_t t1) const
{
    // Only the animation counts, as the held view stays the same.
    return IsShown() && m_area->IsActiveBetween(t0, t1);
}
