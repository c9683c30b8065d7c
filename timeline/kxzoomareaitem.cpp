/*
 * Shows one zoom area of a slide as a bar on its timeline row and lets the user select, move and
 * resize it. A drag runs BeginDrag, DragBy for the moves, then EndDrag: the first saves the times
 * and neighbours, the second works out new times from the saved ones and has Apply write them to
 * the model at once, and the last queues actions with the old values. Times are milliseconds from
 * the slide start; the graph's slide offset is added for drawing, ruler marks and snapping.
 * Selection lives in both the area and the scene, and SetSelected keeps them in step.
 */
#include "timeline/kxzoomareaitem.h"

#include <algorithm>
#include <cstdlib>

#include <wx/intl.h>

#include "commands/kxtrackcmdaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxzoomarea.h"
#include "timeline/kxtimelinegraph.h"

namespace {

// The edges answer within 3 px either side.
constexpr int kEdgeTolerance = 4;

std::unique_ptr<KXZoomAreaCmdAction> MakeAction(int code, CKXTimeLineSceneGraph* graph,
                                                CKXZoomArea* area)
{
    auto action = std::make_unique<KXZoomAreaCmdAction>(code, graph->GetDocument(), 2, true);
    action->AddPlainRecordParam(area, false);
    return action;
}

} // namespace

CKXZoomAreaTimeLineItem::CKXZoomAreaTimeLineItem(CKXTimeLineSceneGraph* graph, CKXZoomArea* area)
    : CKXSceneTimeLineItem(graph, area), m_area(area)
{
}

int CKXZoomAreaTimeLineItem::X(int ms) const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    return graph ? graph->MsToX(graph->GetSlideOffset() + ms) : 0;
}

wxRect CKXZoomAreaTimeLineItem::GetBox() const
{
    const int x0 = X(m_area->GetStartTime());
    const int x1 = X(m_area->GetStartTime() + m_area->GetDuration());
    // At least 1 px wide, since DragBy can shorten an area to 0 ms and an empty rectangle would
    // not pass the Intersects test in Draw.
    return wxRect(x0, kxTIMELINE_ROW_HEIGHT * GetRow(), std::max(1, x1 - x0),
                  kxTIMELINE_ROW_HEIGHT);
}

int CKXZoomAreaTimeLineItem::HitTest(const wxPoint& p, int)
{
    const int top = kxTIMELINE_ROW_HEIGHT * GetRow();
    if (m_area->IsLocked() || p.y < top || p.y > top + kxTIMELINE_ROW_HEIGHT)
        return 0;
    const int x0 = X(m_area->GetStartTime());
    const int x1 = X(m_area->GetStartTime() + m_area->GetDuration());
    // The start is tested first and wins where the edges lie close together. With edges at 100 and
    // 105, x 102 gives the start and 104 the end; with both edges at the same x the end can't be
    // reached.
    if (std::abs(p.x - x0) < kEdgeTolerance)
        return kxTLHIT_START;
    if (std::abs(p.x - x1) < kEdgeTolerance)
        return kxTLHIT_END;
    if (p.x > x0 && p.x < x1)
        return kxTLHIT_BODY;
    return 0;
}

wxStockCursor CKXZoomAreaTimeLineItem::GetCursor(int hit) const
{
    switch (hit) {
    case kxTLHIT_BODY:
        return wxCURSOR_SIZING;
    case kxTLHIT_END:
        return wxCURSOR_HAND;
    case 0:
        return wxCURSOR_ARROW;
    default:
        return wxCURSOR_SIZEWE;
    }
}

void CKXZoomAreaTimeLineItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions*,
                                                   bool skipSelected)
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    // Selected items are left out on request, so a selected bar being dragged can't snap to its
    // own edges.
    if ((skipSelected && IsSelected()) || !xs || !graph || !graph->GetCurrentSlide())
        return;
    const int c = graph->GetSlideOffset();
    xs->insert(c + m_area->GetStartTime());
    xs->insert(c + m_area->GetStartTime() + m_area->GetDuration());
}

void CKXZoomAreaTimeLineItem::SetSelected(bool selected)
{
    if (IsSelected() == selected || m_area->IsLocked())
        return;
    // If the model already holds the new state, the scene alone is updated and no action is
    // queued. None is queued while the graph is notifying either, which keeps one notification
    // from setting off another.
    const bool modelChanges = m_area->IsSelected() != selected;
    if (modelChanges)
        m_area->SetSelected(selected);
    if (!selected)
        SetSceneSelected(false);
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (modelChanges && graph && !graph->IsNotifying()) {
        auto action = std::make_unique<KXZoomAreaCmdAction>(kxZOOM_CMD_SELECTION_CHANGED,
                                                            graph->GetDocument(), 1, true);
        action->AddPlainRecordParam(m_area, false);
        graph->AddPendingAction(std::move(action), false);
    }
    if (selected)
        SetSceneSelected(true);
}

// Takes the model's state as it is, without the lock test of SetSelected and without queuing an
// action.
void CKXZoomAreaTimeLineItem::SyncSelection()
{
    SetSceneSelected(m_area->IsSelected());
}

void CKXZoomAreaTimeLineItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    if (!m_area->IsLocked())
        CKXSceneTimeLineItem::SelectInRect(rect, deselectOutside);
}

void CKXZoomAreaTimeLineItem::PushActivation(bool active)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph || graph->IsNotifying())
        return;
    auto action = std::make_unique<KXZoomAreaCmdAction>(kxZOOM_CMD_ACTIVATED, graph->GetDocument(),
                                                        2, true);
    action->AddPlainRecordParam(m_area, false);
    action->AddBoolParam(active);
    graph->AddPendingAction(std::move(action), false);
}

void CKXZoomAreaTimeLineItem::OnActivated()
{
    PushActivation(true);
}

void CKXZoomAreaTimeLineItem::OnDeactivated()
{
    PushActivation(false);
}

wxString CKXZoomAreaTimeLineItem::GetToolTip() const
{
    return _("Zoom-n-Pan");
}

void CKXZoomAreaTimeLineItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const wxRect box = GetBox();
    if (!gc || !graph || !box.Intersects(clip))
        return;
    const bool selected = IsSelected();
    const double top = box.y + 1;
    const double height = box.height - 2;
    const double bottom = top + height;
    const double middle = top + height / 2;
    const double right = box.x + box.width;
    gc->PushState();
    SetBarPaint(*gc, selected, top, bottom,
                {wxColour(192, 192, 252), wxColour(128, 172, 255), wxColour(252, 252, 252), wxColour(196, 244, 255)});
    gc->DrawRectangle(box.x, top, box.width, height);
    const int c = graph->GetSlideOffset();
    // Dragging an edge shows the duration beside it and marks that edge on the ruler. Moving the
    // whole bar marks just the start, since the duration stays the same.
    switch (GetSelectedDragCode()) {
    case kxTLHIT_START:
        graph->AddTimeLabel(box.x, box.y, m_area->GetDuration());
        graph->AddRulerMark(c + m_area->GetStartTime());
        break;
    case kxTLHIT_BODY:
        graph->AddRulerMark(c + m_area->GetStartTime());
        break;
    case kxTLHIT_END:
        graph->AddTimeLabel(box.x + box.width, box.y, m_area->GetDuration());
        graph->AddRulerMark(c + m_area->GetStartTime() + m_area->GetDuration());
        break;
    default:
        break;
    }
    CKXGraphicsPath ramp = gc->CreatePath();
    ramp.MoveToPoint(box.x, bottom - 1);
    ramp.AddLineToPoint(right, middle);
    ramp.AddLineToPoint(right, bottom - 1);
    ramp.CloseSubpath();
    gc->SetPen(KXNullGraphicsPen);
    gc->SetBrush(CKXGraphicsBrush(0x5000C0FFu));
    gc->FillPath(ramp, KXFillRule::Winding);
    SetBarPaint(*gc, selected, top, bottom,
                {wxColour(64, 255, 64), wxColour(0, 255, 0), wxColour(224, 255, 224), wxColour(96, 255, 96)});
    gc->DrawPath(MakeDiamondPath(*gc, right, middle, height / 2 - 2), KXFillRule::Winding);
    gc->PopState();
}

void CKXZoomAreaTimeLineItem::BeginDrag()
{
    m_savedStart = m_area->GetStartTime();
    m_savedDuration = m_area->GetDuration();
    // Cleared before the early return, so neighbours of an earlier drag can't limit this one. They
    // are found by place in the slide's list, so the limits in DragBy count on that list being in
    // time order.
    m_previous = m_next = nullptr;
    CKXSlide* slide = m_area->GetSlide();
    if (!slide)
        return;
    const auto& areas = slide->GetZoomAreas();
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].get() != m_area)
            continue;
        m_previous = i > 0 ? areas[i - 1].get() : nullptr;
        m_next = i + 1 < areas.size() ? areas[i + 1].get() : nullptr;
        break;
    }
}

void CKXZoomAreaTimeLineItem::Apply(int start, int duration)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    // Called before and after the change so that both the old and the new place of the bar are
    // redrawn. The caller must have checked the graph, which is used unchecked below.
    Refresh();
    if (CKXSlide* slide = m_area->GetSlide()) {
        slide->SetCachedDuration(-1);
        if (CKXProject* project = slide->GetProject())
            project->SetTimingDirty(true);
    }
    graph->SetTimingChanged();
    if (start != m_area->GetStartTime()) {
        m_area->SetStartTime(start);
        graph->AddPendingAction(MakeAction(kxZOOM_CMD_BAR_DRAGGING, graph, m_area), false);
    }
    if (duration != m_area->GetDuration()) {
        m_area->SetDuration(duration);
        graph->AddPendingAction(MakeAction(kxZOOM_CMD_BAR_DRAGGED, graph, m_area), false);
    }
    Refresh();
}

void CKXZoomAreaTimeLineItem::DragBy(KXSnapMap* xs, KXSnapMap*)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return;
    int dx = 0;
    GetDragDelta(&dx, nullptr);
    // Each call starts from the saved times, so dx has to be the whole distance since the drag
    // began. The examples below use an area of 3000 ms at 2000, a previous one ending at 1500 and
    // a next one starting at 6000.
    const int s0 = m_savedStart;
    const int d0 = m_savedDuration;
    const int f = s0 + dx;
    const int lower = m_previous ? m_previous->GetStartTime() + m_previous->GetDuration() : 0;
    int start = s0;
    int duration = d0;
    switch (graph->GetDragHitCode()) {
    case kxTLHIT_BODY:
        // dx -1000 gives 1000, raised to 1500; dx 2000 gives 4000, whose end 7000 passes 6000, so
        // the start becomes 3000.
        start = std::max(f, lower);
        if (m_next && start + d0 > m_next->GetStartTime())
            start = m_next->GetStartTime() - d0;
        break;
    case kxTLHIT_START: {
        int offset = dx;
        // The end stays at 5000. dx -1000 stops at 1500 with offset -500 and length 3500; dx 4000
        // stops at 5000 with length 0.
        if (f < lower) {
            start = lower;
            offset = lower - s0;
        }
        else if (f > s0 + d0) {
            start = s0 + d0;
            offset = d0;
        }
        else
            start = f;
        duration = std::max(0, d0 - offset);
        break;
    }
    case kxTLHIT_END:
        // dx 2000 asks for 5000 ms, cut to 4000 by the next area; dx -4000 stops at 0.
        duration = std::max(0, d0 + dx);
        if (m_next && s0 + duration > m_next->GetStartTime())
            duration = m_next->GetStartTime() - s0;
        break;
    default:
        return;
    }
    // Maps the new position of each moved edge to its position before the drag. Dragging one edge
    // leaves the other out.
    if (xs) {
        const int c = graph->GetSlideOffset();
        if (start != s0)
            (*xs)[c + start] = c + s0;
        if (start + duration != s0 + d0)
            (*xs)[c + start + duration] = c + s0 + d0;
    }
    Apply(start, duration);
}

void CKXZoomAreaTimeLineItem::EndDrag()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return;
    // The model already holds the new times, so each action carries the old one. A drag that ends
    // where it began queues nothing here.
    if (m_area->GetStartTime() != m_savedStart) {
        auto action = MakeAction(kxZOOM_CMD_START_TIME, graph, m_area);
        action->AddLongParam(m_savedStart);
        graph->AddPendingAction(std::move(action), true);
    }
    if (m_area->GetDuration() != m_savedDuration) {
        auto action = MakeAction(kxZOOM_CMD_DURATION, graph, m_area);
        action->AddLongParam(m_savedDuration);
        graph->AddPendingAction(std::move(action), true);
    }
}
