#include "canvas/tracks/kxzoomnpansceneitem.h"

#include <algorithm>
#include <cmath>

#include <wx/intl.h>

#include "commands/kxtrackcmdaction.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxgeometry.h"
#include "graphics/context/contextbase.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxzoomarea.h"

namespace {

enum class ZoomPinnedCorner
{
    None,
    TopLeft,
    BottomLeft,
    BottomRight,
    TopRight,
    Move,
};

void ZoomAreaSlideSize(const CKXZoomArea* area, int* w, int* h)
{
    const CKXSlide* slide = area ? area->GetSlide() : nullptr;
    const CKXProject* project = slide ? slide->GetProject() : nullptr;
    *w = project ? project->GetWidth() : 0;
    *h = project ? project->GetHeight() : 0;
}

std::unique_ptr<KXZoomAreaCmdAction> ZoomAreaAction(int code, CKXZoomArea* area, bool applied)
{
    auto action = std::make_unique<KXZoomAreaCmdAction>(code, applied);
    action->AddPlainRecordParam(area, false);
    return action;
}

} // namespace

CKXZoomAreaSceneItem::CKXZoomAreaSceneItem(CKXZoomArea* area)
    : m_area(area), m_renderer(std::make_unique<CKXZoomAreaRenderer>(area, nullptr, nullptr))
{
    m_renderer->SetFlags(0x7FFFFFFF);
}

CKXZoomAreaSceneItem::~CKXZoomAreaSceneItem() = default;

CKXSlideSceneGraph* CKXZoomAreaSceneItem::GetSlideGraph() const
{
    return dynamic_cast<CKXSlideSceneGraph*>(GetGraph());
}

void CKXZoomAreaSceneItem::SetNeighbours(const CKXZoomArea* previous, const CKXZoomArea* next)
{
    m_renderer->SetPrevious(previous);
    m_renderer->SetNext(next);
}

wxRect CKXZoomAreaSceneItem::GetDrawRect() const
{
    return m_area ? m_area->GetRect() : wxRect(0, 0, 0, 0);
}

wxRect CKXZoomAreaSceneItem::GetBox() const
{
    return GetDrawRect();
}

bool CKXZoomAreaSceneItem::IsWithinArmedTime() const
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return true;
    const wxInt64 t = graph->GetRecordingTime();
    if (t < m_area->GetStartTime())
        return false;
    const CKXZoomArea* next = m_renderer->GetNext();
    return !next || t < next->GetStartTime();
}

bool CKXZoomAreaSceneItem::IsShownNow() const
{
    if (IsSelected())
        return true;
    if (!m_area || !m_area->IsVisible())
        return false;
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    if (graph && graph->GetRecordingState() == 1)
        return IsWithinArmedTime();
    return true;
}

void CKXZoomAreaSceneItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    if (!gc || !m_area || !m_area->IsVisible() || !GetDrawRect().Intersects(clip))
        return;
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const int state = graph ? graph->GetRecordingState() : 0;
    if (state == 1 && !IsWithinArmedTime())
        return;
    if (state != 0 && state != 1)
        return;
    if (!(m_renderer->GetFlags() & CKXZoomAreaRenderer::kFlagZoom))
        return;
    gc->PushState();
    m_renderer->Draw(*gc);
    gc->PopState();
}

void CKXZoomAreaSceneItem::DrawAtTime(CKXGraphicsContext* gc, std::int64_t time)
{
    if (gc)
        m_renderer->ApplyTransform(*gc, time);
}

void CKXZoomAreaSceneItem::DrawHandles(CKXGraphicsContext* gc, const wxRect& /*clip*/)
{
    CKXSceneGraph* graph = GetGraph();
    if (!gc || !graph)
        return;
    const wxRect box = GetBox();
    const bool active = IsActive(false);
    gc->PushState();
    // Frame and grips keep their pixel size at every zoom of the canvas.
    const CKXGraphicsMatrix m = gc->GetTransform();
    double x = box.x, y = box.y, w = box.width, h = box.height;
    m.TransformPoint(&x, &y);
    m.TransformDistance(&w, &h);
    w -= 1;
    h -= 1;
    gc->SetTransform(gc->CreateMatrix());
    gc->SetPen(graph->GetPen(active ? 2 : 0));
    gc->SetBrush(KXNullGraphicsBrush);
    gc->DrawRectangle(x, y, w, h);
    gc->SetBrush(graph->GetBrush(active ? 6 : 4));
    for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{x, y + h}, std::pair{x + w, y}, std::pair{x + w, y + h}})
        gc->DrawEllipse(cx - 4, cy - 4, 8, 8);
    gc->PopState();
}

wxRect CKXZoomAreaSceneItem::GetUpdateRect() const
{
    // The two-pixel frame reaches one pixel outside the area.
    return CKXSceneBoxItem::GetUpdateRect().Inflate(2);
}

int CKXZoomAreaSceneItem::HitTest(const wxPoint& point, int mode)
{
    if (!m_area || m_area->IsLocked() || !IsShownNow())
        return KXHIT_NONE;
    double zx = 1, zy = 1;
    if (GetGraph())
        GetGraph()->GetViewScale(&zx, &zy);
    const int hit = HitTestBox(GetBox(), point, mode | KXSCENE_PASS_SELECTION, GetEditFlags(), zx, zy);
    switch (hit) {
    case KXHIT_TOPLEFT:
    case KXHIT_BOTTOMLEFT:
    case KXHIT_TOPRIGHT:
    case KXHIT_BOTTOMRIGHT:
    case KXHIT_BORDER:
        return (mode & KXSCENE_PASS_SELECTION) ? hit : KXHIT_BODY;
    default:
        // Inside the frame the objects below take the click.
        return KXHIT_NONE;
    }
}

void CKXZoomAreaSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    if (IsSelected() && HitTest(event.GetPosition(), mode) != KXHIT_NONE)
        event.Skip(false);
}

void CKXZoomAreaSceneItem::SetSelected(bool selected)
{
    if (!m_area || selected == IsSelected() || m_area->IsLocked())
        return;
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (m_area->IsSelected() == selected || !graph) {
        CKXSceneBoxItem::SetSelected(selected);
        return;
    }
    m_area->SetSelected(selected);
    if (selected) {
        graph->AddPendingAction(ZoomAreaAction(kxZOOM_CMD_SELECTION_CHANGED, m_area, false), false);
        CKXSceneBoxItem::SetSelected(true);
    } else {
        CKXSceneBoxItem::SetSelected(false);
        graph->AddPendingAction(ZoomAreaAction(kxZOOM_CMD_SELECTION_CHANGED, m_area, false), false);
    }
}

void CKXZoomAreaSceneItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    if (!m_area || m_area->IsLocked())
        return;
    if (IsShownNow())
        CKXSceneBoxItem::SelectInRect(rect, deselectOutside);
}

void CKXZoomAreaSceneItem::OnActivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    if (!graph->IsReactivating()) {
        auto action = ZoomAreaAction(kxZOOM_CMD_ACTIVATED, m_area, false);
        action->AddBoolParam(true);
        graph->AddPendingAction(std::move(action), false);
    }
    graph->SetToolbarMode(kxTOOLBAR_MODE_ZOOM_AREA);
}

void CKXZoomAreaSceneItem::OnDeactivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph || graph->IsReactivating())
        return;
    auto action = ZoomAreaAction(kxZOOM_CMD_ACTIVATED, m_area, false);
    action->AddBoolParam(false);
    graph->AddPendingAction(std::move(action), false);
}

wxString CKXZoomAreaSceneItem::GetToolTip() const
{
    return _("Zoom-n-Pan") + wxString::Format(": %d%%", m_area ? m_area->GetScale() : 100);
}

void CKXZoomAreaSceneItem::BeginDrag()
{
    CKXSceneBoxItem::BeginDrag();
    if (!m_area)
        return;
    m_area->GetPosition(&m_dragStartX, &m_dragStartY);
    m_dragStartScale = m_area->GetScale();
}

CKXZoomAreaSceneItem::Placement CKXZoomAreaSceneItem::PlaceDraggedRect(const wxRect& s, wxRect r, int W, int H)
{
    Placement out;
    int &x = r.x, &y = r.y, &w = r.width, &h = r.height;
    ZoomPinnedCorner pinned = ZoomPinnedCorner::None;
    if (x == s.x && y == s.y)
        pinned = ZoomPinnedCorner::TopLeft;
    else if (x == s.x && y + h == s.y + s.height)
        pinned = ZoomPinnedCorner::BottomLeft;
    else if (x + w == s.x + s.width && y + h == s.y + s.height)
        pinned = ZoomPinnedCorner::BottomRight;
    else if (x + w == s.x + s.width && y == s.y)
        pinned = ZoomPinnedCorner::TopRight;
    else if (w == s.width && h == s.height)
        pinned = ZoomPinnedCorner::Move;

    switch (pinned) {
    case ZoomPinnedCorner::TopLeft:
        x = std::max(x, 0);
        y = std::max(y, 0);
        if (x + w > W)
            w = W - x;
        if (y + h > H)
            h = H - y;
        break;
    case ZoomPinnedCorner::BottomLeft:
        x = std::max(x, 0);
        if (y + h > H)
            y = H - h;
        if (x + w > W)
            w = W - x;
        if (y < 0) {
            h += y;
            y = 0;
        }
        break;
    case ZoomPinnedCorner::BottomRight:
        if (x + w > W)
            x = W - w;
        if (y + h > H)
            y = H - h;
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (y < 0) {
            h += y;
            y = 0;
        }
        break;
    case ZoomPinnedCorner::TopRight:
        if (x + w > W)
            x = W - w;
        y = std::max(y, 0);
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (y + h > H)
            h = H - y;
        break;
    case ZoomPinnedCorner::Move:
        x = std::max(x, 0);
        y = std::max(y, 0);
        if (x + w > W)
            x = W - w;
        if (y + h > H)
            y = H - h;
        break;
    case ZoomPinnedCorner::None:
        break;
    }
    // A rectangle cut down to nothing counts as one pixel: the scale then simply reaches its
    // upper limit instead of dividing by zero.
    w = std::max(w, 1);
    h = std::max(h, 1);

    const int sh = kxRoundHalfAway(double(H) * 100.0 / h);
    const int sw = kxRoundHalfAway(double(W) * 100.0 / w);
    const int m = std::clamp(std::max(sh, sw), CKXZoomArea::kMinScale, CKXZoomArea::kMaxScale);
    const int aw = W * 100 / m;
    const int ah = H * 100 / m;
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    out.scale = m;
    switch (pinned) {
    case ZoomPinnedCorner::BottomLeft:
        out.x = x;
        out.y = bottom + 1 - ah;
        break;
    case ZoomPinnedCorner::BottomRight:
        out.x = right + 1 - aw;
        out.y = bottom + 1 - ah;
        break;
    case ZoomPinnedCorner::TopRight:
        out.x = right + 1 - aw;
        out.y = y;
        break;
    default:
        out.x = x;
        out.y = y;
        break;
    }
    return out;
}

void CKXZoomAreaSceneItem::SetBox(const wxRect& rect)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!m_area || !graph || graph->GetDragHitCode() == 0)
        return;
    int W = 0, H = 0;
    ZoomAreaSlideSize(m_area, &W, &H);
    if (W <= 0 || H <= 0)
        return;
    const Placement p = PlaceDraggedRect(GetSavedBox(), rect, W, H);
    m_area->SetPosition(p.x, p.y);
    m_area->SetScale(p.scale);
    graph->AddPendingAction(ZoomAreaAction(kxZOOM_CMD_LIVE_MOVE, m_area, true), false);
    graph->AddPendingAction(ZoomAreaAction(kxZOOM_CMD_LIVE_SCALE, m_area, true), false);
}

void CKXZoomAreaSceneItem::EndDrag()
{
    CKXSceneBoxItem::BeginDrag();
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!m_area || !graph)
        return;
    int x = 0, y = 0;
    m_area->GetPosition(&x, &y);
    if (x != m_dragStartX || y != m_dragStartY) {
        auto action = ZoomAreaAction(kxZOOM_CMD_POSITION, m_area, true);
        action->AddLongParam(m_dragStartX);
        action->AddLongParam(m_dragStartY);
        graph->AddPendingAction(std::move(action), true);
    }
    if (m_area->GetScale() != m_dragStartScale) {
        auto action = ZoomAreaAction(kxZOOM_CMD_SCALE, m_area, true);
        action->AddLongParam(m_dragStartScale);
        graph->AddPendingAction(std::move(action), true);
    }
}
