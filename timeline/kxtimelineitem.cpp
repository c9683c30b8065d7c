/*
 * Supplies what the timeline's row items share: hit testing of a bar's edges and body, the
 * matching cursors, the double click, the drag offset and the bar paint. Each item reaches its
 * graph through a cast of the scene item's graph and reads the view scale, the drag offset and the
 * drag code from there, so these helpers keep no drag state of their own. Without a graph they
 * fall back to a scale of 1, a zero offset and code 0.
 */
#include "timeline/kxtimelineitem.h"

#include <cmath>

#include "timeline/kxtimelinegraph.h"

CKXSceneTimeLineItem::CKXSceneTimeLineItem(CKXTimeLineSceneGraph* graph, void* model)
    : CKXSceneItem(graph), m_model(model)
{
}

CKXTimeLineSceneGraph* CKXSceneTimeLineItem::GetTimeLineGraph() const
{
    return static_cast<CKXTimeLineSceneGraph*>(GetGraph());
}

int CKXSceneTimeLineItem::HitTest(const wxPoint& point, int)
{
    const wxRect box = GetBox();
    if (box.IsEmpty())
        return 0;
    // Points arrive in scene units; the edge bands are 8 screen pixels wide.
    double zx = 1, zy = 1;
    if (GetGraph())
        GetGraph()->GetViewScale(&zx, &zy);
    // Half a band, converted to scene units: at a view scale of 2 it is 2 units, which is still 4
    // pixels on screen. Each band reaches this far outside the box too.
    const double half = 4 / zx;
    const double x = point.x;
    const double x0 = box.x;
    const double x1 = box.x + box.width;
    const bool inRow = point.y >= box.y && point.y < box.y + box.height;
    if (!inRow)
        return 0;
    // The end is tested before the start, so on a bar narrower than the bands, where they overlap,
    // the end edge wins and the bar can still be stretched.
    if (x >= x1 - half && x < x1 + half)
        return kxTLHIT_END;
    if (x >= x0 - half && x < x0 + half)
        return kxTLHIT_START;
    if (box.Contains(point))
        return kxTLHIT_BODY;
    return 0;
}

wxStockCursor CKXSceneTimeLineItem::GetCursor(int hit) const
{
    switch (hit) {
    case kxTLHIT_START:
    case kxTLHIT_END:
        return wxCURSOR_SIZEWE;
    case kxTLHIT_BODY:
        return wxCURSOR_SIZING;
    default:
        return wxCURSOR_ARROW;
    }
}

void CKXSceneTimeLineItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    // A miss returns before Skip(false), leaving the event as it came.
    if (HitTest(event.GetPosition(), mode) == 0)
        return;
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (graph && graph->GetHost())
        graph->GetHost()->PostCommand(kxID_TIMELINE_PROPERTIES, 0);
    event.Skip(false);
}

CKXGraphicsPath CKXSceneTimeLineItem::MakeDiamondPath(const CKXGraphicsContext& gc, double x,
                                                      double y, double r)
{
    CKXGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(x, y - r);
    path.AddLineToPoint(x + r, y);
    path.AddLineToPoint(x, y + r);
    path.AddLineToPoint(x - r, y);
    path.CloseSubpath();
    return path;
}

void CKXSceneTimeLineItem::GetDragDelta(int* dx, int* dy) const
{
    int x = 0, y = 0;
    if (const CKXTimeLineSceneGraph* graph = GetTimeLineGraph()) {
        graph->GetDragOffset(&x, &y);
        // A snapped offset replaces only x; y stays the plain drag offset. kNoOffset means that no
        // snap is pending, since 0 is a valid correction.
        if (graph->GetSnappedOffsetX() != CKXSceneGraph::kNoOffset)
            x = graph->GetSnappedOffsetX();
    }
    if (dx)
        *dx = x;
    if (dy)
        *dy = y;
}

int CKXSceneTimeLineItem::GetSelectedDragCode() const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    return graph && IsSelected() ? graph->GetDragHitCode() : 0;
}

void CKXSceneTimeLineItem::SetBarPaint(CKXGraphicsContext& gc, bool selected, double top, double bottom,
                                       const BarShades& shades)
{
    gc.SetPen(CKXGraphicsPen(selected ? 0xFF3C3CFFu : 0xFF6464FFu, 1, KXPEN_SOLID, 0, nullptr));
    gc.SetBrush(selected ? gc.CreateLinearGradientBrush(0, top, 0, bottom, shades.selectedTop, shades.selectedBottom)
                         : gc.CreateLinearGradientBrush(0, top, 0, bottom, shades.plainTop, shades.plainBottom));
}
