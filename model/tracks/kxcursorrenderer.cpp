#include "model/tracks/kxcursorrenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <wx/image.h>

#include "core/kxgeometry.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpath.h"

namespace {

constexpr std::uint32_t kTrailColour = 0xFF00FF00;

std::uint32_t ARGB(const wxColour& colour)
{
    return std::uint32_t(colour.Alpha()) << 24 | std::uint32_t(colour.Red()) << 16 |
           std::uint32_t(colour.Green()) << 8 | colour.Blue();
}

double Ease(double fraction)
{
    return kxEaseInOutQuad(fraction, 0, 1, 1);
}

double Distance(const wxPoint2DDouble& a, const wxPoint2DDouble& b)
{
    return std::hypot(a.m_x - b.m_x, a.m_y - b.m_y);
}

} // namespace

// ---- highlight and click effect

void CKXCursorHighlight::Draw(CKXGraphicsContext& gc, int x, int y) const
{
    if (type == -1 || colour.Alpha() == 0)
        return;
    CKXGraphicsPath path = gc.CreatePath();
    if (type == 0)
        path.AddCircle(x, y, size);
    else if (type == 1)
        path.AddRectangle(x - size, y - size, 2 * size, 2 * size);
    else
        return;
    gc.PushState();
    gc.SetBrush(CKXGraphicsBrush(ARGB(colour)));
    gc.FillPath(path, KXFillRule::Winding);
    gc.PopState();
}

CKXGraphicsBitmap CKXCursorHighlight::CreateBitmap() const
{
    if (type == -1 || colour.Alpha() == 0 || size <= 0)
        return CKXGraphicsBitmap();
    CKXGraphicsBitmap bitmap(2 * size, 2 * size);
    bitmap.Clear();
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    if (gc && gc->IsOk())
        Draw(*gc, size, size);
    return bitmap;
}

void CKXClickPoint::DrawEffect(CKXGraphicsContext& gc, std::int64_t elapsed, const wxPoint& point) const
{
    if (m_effectType == 0 || elapsed < 0 || elapsed > GetEffectDuration())
        return;
    // Grows from the click point to the full radius in one second.
    double r = double(std::int64_t(m_effectRadius) * elapsed / GetEffectDuration());
    gc.SetPen(CKXGraphicsPen(ARGB(m_effectColour), 2, KXPEN_SOLID | KXPEN_CAP_ROUND | KXPEN_JOIN_ROUND, 0, nullptr));
    gc.SetBrush(KXNullGraphicsBrush);
    switch (m_effectType) {
    case 1:
        gc.DrawEllipse(point.x - r, point.y - r, 2 * r, 2 * r);
        break;
    case 3:
        gc.DrawRectangle(point.x - r, point.y - r, 2 * r, 2 * r);
        break;
    case 2:
        do {
            gc.DrawEllipse(point.x - r, point.y - r, 2 * r, 2 * r);
            r -= 9;
        } while (r > 0);
        break;
    default:
        break;
    }
}

// ---- renderer

CKXCursorRenderer::CKXCursorRenderer(CKXCursor* stop, CKXCursor* next, CKXProject* project)
    : m_stop(stop), m_next(next), m_project(project)
{
}

void CKXCursorRenderer::Invalidate(std::uint32_t bits)
{
    if (bits & kDropBitmap) {
        m_bitmap = CKXGraphicsBitmap();
        m_bitmapTried = false;
        m_hotX = m_hotY = 0;
    }
    if (bits & kDropPath) {
        m_path = CKXGraphicsPath();
        m_pathBuilt = false;
    }
    if (bits & kDropTiming)
        m_timingKnown = false;
    if (bits & kDropControlPoint)
        m_hasControlPoint = false;
}

bool CKXCursorRenderer::IsShown() const
{
    if (!m_stop || !(m_flags & kFlagCursor))
        return false;
    const CKXCursorPath* path = m_stop->GetPath();
    return (m_flags & kFlagAllModes) || (path && path->IsShownIn(1));
}

wxPoint CKXCursorRenderer::GetControlPoint()
{
    if (!m_hasControlPoint) {
        m_controlPoint = m_stop->GetControlPoint(m_next);
        m_hasControlPoint = true;
    }
    return m_controlPoint;
}

const CKXGraphicsPath& CKXCursorRenderer::BuildPath()
{
    if (!m_pathBuilt && m_next) {
        const wxPoint p0 = m_stop->GetPosition();
        const wxPoint c = GetControlPoint();
        const wxPoint p2 = m_next->GetPosition();
        m_path = CKXGraphicsPath();
        m_path.MoveToPoint(p0.x, p0.y);
        m_path.AddQuadCurveToPoint(c.x, c.y, p2.x, p2.y);
        m_pathBuilt = true;
    }
    return m_path;
}

bool CKXCursorRenderer::HitTest(const wxPoint& point, int width)
{
    const CKXGraphicsPath& path = BuildPath();
    if (path.IsNull())
        return false;
    const CKXGraphicsPen pen(0xFF000000, width, KXPEN_SOLID | KXPEN_CAP_ROUND | KXPEN_JOIN_ROUND, 0, nullptr);
    return path.IsOutlineVisible(point.x, point.y, pen);
}

void CKXCursorRenderer::UpdateTiming()
{
    std::int64_t start = 0;
    if (const CKXCursorPath* path = m_stop->GetPath()) {
        for (int i = 0; i + 1 < path->GetCount(); ++i) {
            const CKXCursor* stop = path->GetCursor(i);
            if (stop == m_stop)
                break;
            start += std::int64_t(stop->GetStartTime()) + stop->GetMoveDuration(path->GetCursor(i + 1)) +
                     stop->GetStopTime();
        }
    }
    m_segmentStart = int(std::clamp<std::int64_t>(start, INT32_MIN, INT32_MAX));
    m_moveDuration = m_stop->GetMoveDuration(m_next);
    m_timingKnown = true;
}

int CKXCursorRenderer::GetSegmentStart()
{
    if (!m_timingKnown)
        UpdateTiming();
    return m_segmentStart;
}

int CKXCursorRenderer::GetMoveDuration()
{
    if (!m_timingKnown)
        UpdateTiming();
    return m_moveDuration;
}

int CKXCursorRenderer::GetClickTime()
{
    const CKXClickPoint* click = m_stop->GetClickPoint();
    return GetSegmentStart() + (click ? click->GetTime() : 0);
}

CKXResourceItemInfo* CKXCursorRenderer::GetClickSound() const
{
    const CKXClickPoint* click = m_stop->GetClickPoint();
    return click ? click->GetSound() : nullptr;
}

bool CKXCursorRenderer::LoadBitmap()
{
    if (m_bitmapTried)
        return !m_bitmap.IsNull();
    m_bitmapTried = true;
    CKXResourceItemInfo* item = m_stop->GetImage();
    if (const CKXCursorPath* path = m_stop->GetPath(); !item && path) {
        for (int i = path->IndexOf(m_stop) - 1; i >= 0 && !item; --i)
            item = path->GetCursor(i)->GetImage();
    }
    if (!item)
        return false;
    CKXResourcesTableMan* table = nullptr;
    if (item->IsTemplateResource())
        table = KXTemplateManager::Get()->GetResourcesTable();
    else if (m_project)
        table = m_project->GetResourcesTable();
    const wxImage image = table ? table->LoadItemImage(item) : wxImage();
    if (!image.IsOk())
        return false;
    item->GetHotspot(m_hotX, m_hotY);
    m_bitmap = CKXGraphicsBitmap(image);
    return !m_bitmap.IsNull();
}

wxPoint2DDouble CKXCursorRenderer::CurvePoint(double u)
{
    const wxPoint p0 = m_stop->GetPosition();
    return kxCursorCurvePoint(p0, GetControlPoint(), m_next ? m_next->GetPosition() : p0, u);
}

void CKXCursorRenderer::DrawCursorAt(CKXGraphicsContext& gc, int x, int y)
{
    if (!LoadBitmap())
        return;
    if (const CKXCursorPath* path = m_stop->GetPath())
        path->GetHighlight().Draw(gc, x, y);
    gc.DrawBitmap(m_bitmap, x - m_hotX, y - m_hotY, m_bitmap.GetWidth(), m_bitmap.GetHeight(), 255);
}

void CKXCursorRenderer::DrawAt(CKXGraphicsContext& gc, std::int64_t t)
{
    if (!IsShown())
        return;
    const std::int64_t segment = GetSegmentStart();
    const std::int64_t move = GetMoveDuration();
    if (t < segment)
        return;
    const wxPoint position = m_stop->GetPosition();
    const CKXClickPoint* click = m_stop->GetClickPoint();
    const std::int64_t startWait = m_stop->GetStartTime();
    std::int64_t end = segment + startWait;
    if (!m_next && click) {
        // The last stop stays while its click still sounds or shows.
        std::int64_t shown = startWait;
        if (CKXResourceItemInfo* sound = click->GetSound())
            shown = std::max<std::int64_t>(shown, click->GetTime() + sound->GetDuration());
        if (click->GetEffectType() != 0)
            shown = std::max<std::int64_t>(shown, click->GetTime() + CKXClickPoint::GetEffectDuration());
        end = segment + shown;
    }
    const CKXCursorPath* path = m_stop->GetPath();
    bool drawn = false;
    if (t <= end || (!m_next && path && path->GetShowToEnd())) {
        DrawCursorAt(gc, position.x, position.y);
        drawn = true;
    }
    if (click) {
        const std::int64_t at = segment + click->GetTime();
        if (at <= t && t <= at + CKXClickPoint::GetEffectDuration())
            click->DrawEffect(gc, t - at, position);
    }
    if (drawn || !m_next)
        return;
    const std::int64_t arrived = segment + startWait + move;
    if (t > arrived) {
        if (t <= arrived + m_stop->GetStopTime())
            DrawCursorAt(gc, m_next->GetPosition().x, m_next->GetPosition().y);
        return;
    }
    const wxPoint2DDouble p = CurvePoint(Ease(double(t - startWait - segment) / double(move)));
    DrawCursorAt(gc, kxRoundHalfAway(p.m_x), kxRoundHalfAway(p.m_y));
}

void CKXCursorRenderer::Draw(CKXGraphicsContext& gc)
{
    if (!m_stop || !(m_flags & kFlagCursor))
        return;
    const wxPoint p = m_stop->GetPosition();
    const CKXCursorPath* path = m_stop->GetPath();
    const bool last = !path || path->GetLastCursor() == m_stop;
    if (!m_stop->GetImage() && !last) {
        // A stop that only bends the path: a small dot instead of the cursor.
        gc.SetPen(KXNullGraphicsPen);
        gc.SetBrush(CKXGraphicsBrush(kTrailColour));
        gc.DrawEllipse(p.x - 3, p.y - 3, 6, 6);
    } else {
        if (m_flags & kFlagSelection) {
            gc.SetPen(CKXGraphicsPen(0xFF0080FF, 2, KXPEN_DOT | KXPEN_CAP_ROUND, 0, nullptr));
            gc.SetBrush(KXNullGraphicsBrush);
            gc.DrawEllipse(p.x - 10, p.y - 10, 20, 20);
        }
        DrawCursorAt(gc, p.x, p.y);
    }
    if ((m_flags & kFlagTrail) && m_next)
        DrawTrail(gc);
}

void CKXCursorRenderer::DrawTrail(CKXGraphicsContext& gc)
{
    const wxPoint2DDouble from(m_stop->GetPosition().x, m_stop->GetPosition().y);
    const wxPoint2DDouble to(m_next->GetPosition().x, m_next->GetPosition().y);
    gc.SetPen(KXNullGraphicsPen);
    gc.SetBrush(CKXGraphicsBrush(kTrailColour));
    if (Distance(from, to) < 6)
        return;
    // One dot per 20 ms of movement.
    const double move = GetMoveDuration();
    const double h = move < 0.00001 ? 1.0 : std::max(20.0 / move, 0.001);

    const CKXCursorPath* path = m_stop->GetPath();
    const bool nextIsLast = !path || path->GetLastCursor() == m_next;
    const bool arrowHead = m_next->GetImage() || nextIsLast;
    // Dots start clear of this stop's cursor image and end clear of the arrow head.
    double t0 = 0;
    if (m_stop->GetImage()) {
        for (double t = 0; t <= 1; t += h)
            if (Distance(CurvePoint(Ease(t)), from) > 10) {
                t0 = t;
                break;
            }
    }
    double t1 = 1;
    if (arrowHead) {
        for (double t = 1; t >= 0; t -= h)
            if (Distance(CurvePoint(Ease(t)), to) >= 18) {
                t1 = t;
                break;
            }
    }
    const double radius = m_stop->IsSelected() ? 2.0 : 1.0;
    wxPoint2DDouble lastDot;
    bool anyDot = false;
    for (double t = t0; t <= t1; t += h) {
        const double u = Ease(t);
        const std::uint32_t red = std::uint32_t(255 * u);
        const std::uint32_t green = std::uint32_t(255 * (1 - u));
        gc.SetBrush(CKXGraphicsBrush(0xFF000000 | red << 16 | green << 8));
        lastDot = CurvePoint(u);
        gc.DrawEllipse(lastDot.m_x - radius, lastDot.m_y - radius, 2 * radius, 2 * radius);
        anyDot = true;
    }
    if (!arrowHead)
        return;
    if (!anyDot) {
        const wxPoint c = GetControlPoint();
        lastDot = wxPoint2DDouble(c.x, c.y);
    }
    // The tip lies 10 pixels before the next stop, on the trail's side, pointing at it.
    CKXGraphicsPath head = gc.CreatePath();
    head.MoveToPoint(10, 0);
    head.AddLineToPoint(18, 5);
    head.AddLineToPoint(18, -5);
    head.CloseSubpath();
    CKXGraphicsMatrix matrix;
    matrix.Translate(to.m_x, to.m_y);
    matrix.Rotate(std::atan2(lastDot.m_y - to.m_y, lastDot.m_x - to.m_x) * 180.0 / std::numbers::pi);
    head.Transform(matrix);
    gc.FillPath(head, KXFillRule::Winding);
}

wxRect CKXCursorRenderer::GetBounds()
{
    const CKXCursorPath* path = m_stop->GetPath();
    const int margin = path ? std::max(path->GetHighlight().size, 10) : 10;
    const wxPoint p = m_stop->GetPosition();
    wxRect bounds(p.x - margin, p.y - margin, 2 * margin, 2 * margin);
    if (m_next && (m_flags & kFlagTrail)) {
        const wxPoint q = m_next->GetPosition();
        const wxPoint c = GetControlPoint();
        const int left = std::min({p.x, q.x, c.x});
        const int top = std::min({p.y, q.y, c.y});
        const int right = std::max({p.x, q.x, c.x});
        const int bottom = std::max({p.y, q.y, c.y});
        bounds = wxRect(left, top, right - left, bottom - top).Inflate(margin);
    }
    if (LoadBitmap())
        bounds.Union(wxRect(p.x - m_hotX, p.y - m_hotY, m_bitmap.GetWidth(), m_bitmap.GetHeight()));
    return bounds;
}

bool CKXCursorRenderer::IsChangingBetween(std::int64_t t0, std::int64_t t1)
{
    if (!IsShown())
        return false;
    if (t0 > t1)
        std::swap(t0, t1);
    const std::int64_t segment = GetSegmentStart();
    if (segment >= t0)
        return t1 > segment;
    if (const CKXClickPoint* click = m_stop->GetClickPoint(); click && click->GetEffectType() != 0) {
        const std::int64_t at = segment + click->GetTime();
        const std::int64_t end = at + CKXClickPoint::GetEffectDuration();
        if ((at <= t0 && t0 <= end) || (at <= t1 && t1 <= end))
            return true;
    }
    if (!m_next)
        return false;
    const std::int64_t move = GetMoveDuration();
    const std::int64_t moving = segment + m_stop->GetStartTime();
    if (moving < t0) {
        if (moving + move >= t0)
            return true;
        const std::int64_t gone = moving + move + m_stop->GetStopTime();
        if (gone < t0)
            return false;
        return t1 > gone;
    }
    return t1 > moving;
}
