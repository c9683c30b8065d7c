// The cursor path row: one item per stop, chained in path order.
#include "timeline/kxrowitems.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <wx/intl.h>
#include <wx/menu.h>

#include "commands/kxcursorcmdaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxcursorpath.h"
#include "timeline/kxtimelinegraph.h"

namespace {

// A boundary answers within 3 px either side.
constexpr int kCursorEdgeTolerance = 4;
// A click marker pulled further down than this is taken off.
constexpr int kCursorRemoveClickDrop = 20;

bool CursorNear(int x, int edge)
{
    return std::abs(x - edge) < kCursorEdgeTolerance;
}

} // namespace

CKXCursorTimeLineItem::CKXCursorTimeLineItem(CKXTimeLineSceneGraph* graph, CKXCursor* stop)
    : CKXModelRowItem(graph, stop), m_stop(stop)
{
}

// A stop without a path counts as last too, so callers never look up a following stop for it.
bool CKXCursorTimeLineItem::IsLast() const
{
    CKXCursorPath* path = m_stop->GetPath();
    return !path || !path->GetNextCursor(m_stop);
}

// Finds where this stop's segment begins by adding up the segments before it. With a first stop of
// wait 1000, move 500 and stop time 200, the second segment starts at 1700. Both fields are zeroed
// first, so a stop without a path, or one the path does not list, ends with zeros. Zeros count as
// valid timing, and EnsureTiming does not walk the path again until Invalidate.
void CKXCursorTimeLineItem::ComputeTiming()
{
    CKXCursorPath* path = m_stop->GetPath();
    m_segmentStart = 0;
    m_moveDuration = 0;
    if (!path)
        return;
    // The same walk as the player's: the stops count from the slide's start.
    long long sum = 0;
    for (int i = 0; i < path->GetCount(); ++i) {
        CKXCursor* stop = path->GetCursor(i);
        CKXCursor* next = path->GetNextCursor(stop);
        // The last stop has nowhere to move to, so its move length is 0.
        const int move = next ? stop->GetMoveDuration(next) : 0;
        if (stop == m_stop) {
            // The sum is kept in 64 bits and capped here, so a very long path cannot wrap to a
            // negative start, which would read as stale timing.
            m_segmentStart = int(std::min<long long>(sum, INT32_MAX));
            m_moveDuration = move;
            return;
        }
        sum += (long long)stop->GetStartTime() + move + stop->GetStopTime();
    }
}

// A negative value in either field marks the timing as stale. The cast lets const readers such as
// GetBounds fill the cache on first use.
void CKXCursorTimeLineItem::EnsureTiming() const
{
    if (m_segmentStart < 0 || m_moveDuration < 0)
        const_cast<CKXCursorTimeLineItem*>(this)->ComputeTiming();
}

int CKXCursorTimeLineItem::GetSegmentStart()
{
    EnsureTiming();
    return m_segmentStart;
}

int CKXCursorTimeLineItem::GetSegmentMoveDuration()
{
    EnsureTiming();
    return m_moveDuration;
}

// Only marks the cache as stale; the path is walked again at the next read. The argument plays no
// part, as the two values are derived together.
void CKXCursorTimeLineItem::Invalidate(int)
{
    m_segmentStart = m_moveDuration = -1;
}

// Gives how long the last cursor stays in view when it is not shown to the slide's end: the
// longest of the wait, the end of the click's sound and the end of its visual effect. A wait of
// 500 with a click at 400 and a sound of 800 gives 1200.
int CKXCursorTimeLineItem::GetShownWait() const
{
    int longest = m_stop->GetStartTime();
    if (const CKXClickPoint* click = m_stop->GetClickPoint()) {
        if (CKXResourceItemInfo* sound = click->GetSound())
            longest = std::max(longest, click->GetTime() + int(sound->GetDuration()));
        if (click->GetVisual())
            longest = std::max(longest, click->GetTime() + CKXClickPoint::GetEffectDuration());
    }
    return longest;
}

// Returns four times in milliseconds on the graph's scale, slide offset included: a is the
// segment's start, b the end of the wait, c the arrival at the next stop, d the end of the stop
// time. Start 1700, wait 300, move 400 and stop time 100 give 1700, 2000, 2400 and 2500 at offset
// 0. For the last stop only d is replaced, so d need not follow b and c there.
CKXCursorTimeLineItem::Bounds CKXCursorTimeLineItem::GetBounds() const
{
    EnsureTiming();
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const int off = graph ? graph->GetSlideOffset() : 0;
    Bounds bounds;
    bounds.a = off + m_segmentStart;
    bounds.b = bounds.a + m_stop->GetStartTime();
    bounds.c = bounds.b + m_moveDuration;
    bounds.d = bounds.c + m_stop->GetStopTime();
    if (!IsLast())
        return bounds;
    // The last segment ends where its cursor stops being shown.
    CKXCursorPath* path = m_stop->GetPath();
    // Without a slide there is no end to reach, so the segment shrinks to nothing.
    if (!path || !path->GetSlide())
        bounds.d = bounds.a;
    else if (path->GetShowToEnd())
        bounds.d = off + int(path->GetSlide()->GetDuration());
    else
        bounds.d = bounds.a + GetShownWait();
    return bounds;
}

wxRect CKXCursorTimeLineItem::GetBox() const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    if (!graph)
        return wxRect();
    const Bounds bounds = GetBounds();
    const int x0 = graph->MsToX(bounds.a);
    const int x1 = graph->MsToX(bounds.d);
    // A segment of no length still gets one pixel, so it keeps a box that can be drawn.
    return wxRect(x0, kxTIMELINE_ROW_HEIGHT * GetRow(), std::max(1, x1 - x0), kxTIMELINE_ROW_HEIGHT);
}

int CKXCursorTimeLineItem::HitTest(const wxPoint& p, int)
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const int top = kxTIMELINE_ROW_HEIGHT * GetRow();
    if (!graph || IsModelLocked() || p.y < top || p.y > top + kxTIMELINE_ROW_HEIGHT)
        return 0;
    const Bounds bounds = GetBounds();
    const auto X = [&](int ms) { return graph->MsToX(ms); };
    const CKXClickPoint* click = m_stop->GetClickPoint();
    const bool onClick = click && CursorNear(p.x, X(bounds.a + click->GetTime()));
    // Where boundaries crowd together the later one in this order wins.
    if (!IsLast()) {
        // With no move and no stop time, b, c and d fall on the same pixel and the stop end
        // answers. Dragging it right opens a stop time and so separates it from the others, after
        // which they can be grabbed as well.
        if (CursorNear(p.x, X(bounds.d)))
            return kxTLHIT_CURSOR_STOP_END;
        if (CursorNear(p.x, X(bounds.c)))
            return kxTLHIT_CURSOR_ARRIVAL;
        if (CursorNear(p.x, X(bounds.b)))
            return kxTLHIT_CURSOR_WAIT_END;
    }
    else if (CursorNear(p.x, X(bounds.d)))
        return kxTLHIT_CURSOR_WAIT_END;
    // Tested after the boundaries, so a click set at the very end of the wait gives way to the
    // handle there.
    if (onClick)
        return kxTLHIT_CURSOR_CLICK;
    // The segment's own start is no handle: it follows from the stops before it and cannot be
    // dragged here.
    if (p.x <= X(bounds.a))
        return 0;
    return p.x < X(bounds.d) ? kxTLHIT_CURSOR_BODY : 0;
}

wxStockCursor CKXCursorTimeLineItem::GetCursor(int hit) const
{
    switch (hit) {
    case kxTLHIT_CURSOR_WAIT_END:
    case kxTLHIT_CURSOR_ARRIVAL:
    case kxTLHIT_CURSOR_STOP_END:
        return wxCURSOR_SIZEWE;
    case kxTLHIT_CURSOR_BODY:
        return wxCURSOR_SIZING;
    case kxTLHIT_CURSOR_CLICK:
        return wxCURSOR_HAND;
    default:
        return wxCURSOR_ARROW;
    }
}

void CKXCursorTimeLineItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions*,
                                                 bool skipSelected)
{
    // A selected item offers no positions when skipSelected is set, so a dragged item does not
    // snap to itself.
    if ((skipSelected && IsSelected()) || !xs || !GetTimeLineGraph())
        return;
    const Bounds bounds = GetBounds();
    xs->insert(bounds.a);
    if (const CKXClickPoint* click = m_stop->GetClickPoint())
        xs->insert(bounds.a + click->GetTime());
    xs->insert(bounds.b);
    // The last stop has no arrival or stop end, so its shown end is not offered as a snap
    // position.
    if (!IsLast()) {
        xs->insert(bounds.c);
        xs->insert(bounds.d);
    }
}

// Saves the values a drag starts from. DragBy adds the pointer's offset to these, not to the
// current values, so repeated moves do not add up, and EndDrag compares against them to see what
// to record.
void CKXCursorTimeLineItem::BeginDrag()
{
    CKXCursorPath* path = m_stop->GetPath();
    if (!path)
        return;
    m_removingClick = false;
    m_savedStart = m_stop->GetStartTime();
    m_savedDuration = m_stop->GetDuration();
    m_savedStop = m_stop->GetStopTime();
    const CKXClickPoint* click = m_stop->GetClickPoint();
    m_savedClick = click ? click->GetTime() : 0;
    m_savedMove = GetSegmentMoveDuration();
    m_savedWait = m_stop->GetStartTime();
    m_savedShowToEnd = path->GetShowToEnd();
    // m_savedWait may differ from m_savedStart from here on: the first is the base for dragging
    // the end handle, the second the true old value for undo.
    if (IsLast()) {
        // The end handle sits where the segment is seen to end, so the drag starts from there.
        m_savedWait = GetShownWait();
        // Both times count from the slide's start. A slide of 5000 with the segment at 3000 gives
        // 2000, so dragging the end left by 500 leaves a wait of 1500.
        if (path->GetShowToEnd() && path->GetSlide())
            m_savedWait = int(path->GetSlide()->GetDuration()) - GetSegmentStart();
    }
}

// The item must belong to a graph, since the document and the current slide come from it. The stop
// and the slide are the first two parameters; EndDrag adds the old value as the third.
std::unique_ptr<KXCommandAction> CKXCursorTimeLineItem::MakeStopAction(int code) const
{
    const CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    auto action = std::make_unique<CKXCursorCmdAction>(code, graph->GetDocument(), 3, true);
    action->AddCursorParam(m_stop, false);
    action->AddSlideParam(graph->GetCurrentSlide(), false);
    return action;
}

void CKXCursorTimeLineItem::TimingChanged()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    Refresh();
    Invalidate(0);
    Refresh();
    // The segments after this one start later or earlier by the same change, so their cached
    // timing is stale as well. Their first Refresh still works from the old position and the
    // second from the new one. Earlier stops are not affected, since a start depends only on what
    // precedes it.
    for (CKXCursorTimeLineItem* next = m_next; next; next = next->GetNext()) {
        next->Refresh();
        next->Invalidate(0);
        next->Refresh();
    }
    if (CKXCursorPath* path = m_stop->GetPath(); path && path->GetSlide()) {
        // The slide and the project keep timing of their own that the path takes part in, so it is
        // dropped together with the row's.
        path->GetSlide()->SetCachedDuration(-1);
        if (CKXProject* project = path->GetSlide()->GetProject())
            project->SetTimingDirty(true);
    }
    graph->SetTimingChanged();
    // This notice carries no old value. The actions that undo needs are added by EndDrag, once the
    // drag is over.
    graph->AddPendingAction(MakeStopAction(kxCURSOR_CMD_TIMELINE_NOTICE), false);
}

// Writes straight into the model at every pointer move, so the row shows the result at once;
// nothing is recorded for undo here. The snap maps are not used.
void CKXCursorTimeLineItem::DragBy(KXSnapMap*, KXSnapMap*)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    CKXCursorPath* path = m_stop->GetPath();
    if (!graph || !path)
        return;
    int dx = 0, dy = 0;
    GetDragDelta(&dx, &dy);
    CKXClickPoint* click = m_stop->GetClickPoint();
    switch (graph->GetDragHitCode()) {
    case kxTLHIT_CURSOR_WAIT_END:
    // Dragging the body changes the wait just as the end handle does. The segment itself stays
    // where the earlier stops put it.
    case kxTLHIT_CURSOR_BODY: {
        const int start = std::max(0, m_savedWait + dx);
        m_stop->SetStartTime(start);
        // The click must stay within the wait. Since the saved time is used, a click saved at 800
        // goes to 500 when the wait shrinks to 500, and returns to 800 when the same drag widens
        // the wait again.
        if (click)
            click->SetTime(std::min(start, m_savedClick));
        // A dragged end is an end of the author's choosing, not the slide's.
        if (IsLast())
            path->SetShowToEnd(false);
        break;
    }
    case kxTLHIT_CURSOR_ARRIVAL:
        // Starts from the move's effective length, which may have been derived from the speed; the
        // drag turns it into a fixed one.
        m_stop->SetDuration(std::max(0, m_savedMove + dx));
        break;
    case kxTLHIT_CURSOR_STOP_END:
        m_stop->SetStopTime(std::max(0, m_savedStop + dx));
        break;
    case kxTLHIT_CURSOR_CLICK:
        if (!click)
            return;
        // Decided anew at every move, so pulling the marker back up before release keeps the
        // click.
        m_removingClick = dy > kCursorRemoveClickDrop;
        click->SetTime(std::clamp(m_savedClick + dx, 0, m_stop->GetStartTime()));
        break;
    default:
        return;
    }
    TimingChanged();
}

// Turns the finished drag into undoable actions. The model already holds the new values, so each
// action carries the old one, and a value that came back to where it began adds nothing.
void CKXCursorTimeLineItem::EndDrag()
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    CKXCursorPath* path = m_stop->GetPath();
    if (!graph || !path)
        return;
    const auto push = [&](int code, long old) {
        auto action = MakeStopAction(code);
        action->AddLongParam(old);
        graph->AddPendingAction(std::move(action), true);
    };
    if (m_stop->GetStartTime() != m_savedStart)
        push(kxCURSOR_CMD_START_TIME, m_savedStart);
    if (m_stop->GetDuration() != m_savedDuration)
        push(kxCURSOR_CMD_DURATION, m_savedDuration);
    if (m_stop->GetStopTime() != m_savedStop)
        push(kxCURSOR_CMD_STOP_TIME, m_savedStop);
    if (CKXClickPoint* click = m_stop->GetClickPoint()) {
        if (m_removingClick) {
            // The click leaves as it was, so that undo brings it back unchanged.
            click->SetTime(m_savedClick);
            // Built with false as its last argument, unlike the records above: those describe
            // changes already made, while this removal has yet to be carried out. The null click
            // point is the new value.
            auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_CLICK_POINT,
                                                               graph->GetDocument(), 3, false);
            action->AddCursorParam(m_stop, false);
            action->AddSlideParam(graph->GetCurrentSlide(), false);
            action->AddParam().InitClickPoint(nullptr, true);
            graph->AddPendingAction(std::move(action), true);
        }
        else if (click->GetTime() != m_savedClick)
            push(kxCURSOR_CMD_CLICK_TIME, m_savedClick);
    }
    if (IsLast() && path->GetShowToEnd() != m_savedShowToEnd) {
        auto action = std::make_unique<CKXCursorPathCmdAction>(kxPATH_CMD_SHOW_TO_END,
                                                               graph->GetDocument(), 2, true);
        action->AddParam().InitCursorPath(path, false);
        action->AddBoolParam(m_savedShowToEnd);
        graph->AddPendingAction(std::move(action), true);
    }
    // Draw reads this flag for the marker's fill, so it must not outlive the drag.
    m_removingClick = false;
}

void CKXCursorTimeLineItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    CKXTimeLineSceneGraph* graph = GetTimeLineGraph();
    const wxRect box = GetBox();
    if (!gc || !graph || !box.Intersects(clip))
        return;
    const bool selected = IsSelected();
    const double top = box.y + 1;
    const double height = box.height - 2;
    const double bottom = top + height;
    const int labelTop = int(top);
    const Bounds bounds = GetBounds();
    const auto X = [&](int ms) { return double(graph->MsToX(ms)); };
    gc->PushState();
    SetBarPaint(*gc, selected, top, bottom,
                {wxColour(192, 192, 252), wxColour(168, 168, 228), wxColour(252, 252, 252), wxColour(220, 220, 220)});
    gc->DrawRectangle(box.x, top, box.width, height);

    // The labels and ruler marks handed to the graph below show the value being dragged, such as
    // the length of the move, and stand at the boundary it controls.
    const int code = GetSelectedDragCode();
    if (code == kxTLHIT_CURSOR_BODY || code == kxTLHIT_CURSOR_WAIT_END)
        graph->AddTimeLabel(int(X(bounds.b)), labelTop, m_stop->GetStartTime());
    if (code == kxTLHIT_CURSOR_WAIT_END)
        graph->AddRulerMark(bounds.b);
    // The last stop has no move, so it gets neither inner boundaries nor their labels.
    if (!IsLast()) {
        if (code == kxTLHIT_CURSOR_ARRIVAL) {
            graph->AddTimeLabel(int(X(bounds.c)), labelTop, GetSegmentMoveDuration());
            graph->AddRulerMark(bounds.c);
        }
        else if (code == kxTLHIT_CURSOR_STOP_END) {
            graph->AddTimeLabel(int(X(bounds.d)), labelTop, m_stop->GetStopTime());
            graph->AddRulerMark(bounds.d);
        }
        gc->SetPen(CKXGraphicsPen(0xFFFF0000u, 1, KXPEN_SOLID, 0, nullptr));
        gc->StrokeLine(X(bounds.b), top + 3, X(bounds.b), top + height - 3);
        gc->StrokeLine(X(bounds.c), top + 3, X(bounds.c), top + height - 3);
        // A move of the author's own length, not one derived from the speed.
        if (m_stop->GetDuration() >= 0) {
            gc->SetPen(CKXGraphicsPen(0xFF008800u, 1, KXPEN_SOLID, 0, nullptr));
            gc->StrokeLine(X(bounds.b) + 1, top + height / 2, X(bounds.c) - 1, top + height / 2);
        }
    }
    if (const CKXClickPoint* click = m_stop->GetClickPoint()) {
        const int at = bounds.a + click->GetTime();
        if (code == kxTLHIT_CURSOR_CLICK) {
            graph->AddTimeLabel(int(X(at)), labelTop, click->GetTime());
            graph->AddRulerMark(at);
        }
        gc->SetPen(CKXGraphicsPen(0xFF6464FFu, 1, KXPEN_SOLID, 0, nullptr));
        // The fill changes while the marker is pulled far enough down, which shows before release
        // that the click will be removed.
        gc->SetBrush(CKXGraphicsBrush(m_removingClick ? 0xFFC3C3C3u : 0xFFFFF0B4u));
        gc->DrawPath(MakeDiamondPath(*gc, X(at), top + height / 2, height / 2 - 2),
                     KXFillRule::Winding);
    }
    gc->PopState();
}

void CKXCursorTimeLineItem::BuildContextMenu(wxMenu* menu)
{
    CKXCursorPath* path = m_stop->GetPath();
    if (!menu)
        return;
    menu->AppendSeparator();
    wxMenuItem* item = menu->AppendCheckItem(kxID_TIMELINE_CURSOR_SHOW_TO_END,
                                             _("Show to the end of slide"));
    item->Check(path && path->GetShowToEnd());
}

wxString CKXCursorTimeLineItem::GetToolTip() const
{
    return _("Cursor");
}

// A stop without a path counts as locked, so HitTest offers no handle on it and no drag can start
// there.
bool CKXCursorTimeLineItem::IsModelLocked() const
{
    return !m_stop->GetPath() || m_stop->GetPath()->IsLocked();
}

bool CKXCursorTimeLineItem::IsModelSelected() const
{
    return m_stop->IsSelected();
}

void CKXCursorTimeLineItem::SetModelSelected(bool selected)
{
    m_stop->SetSelected(selected);
}

std::unique_ptr<KXCommandAction> CKXCursorTimeLineItem::MakeSelectionNotice() const
{
    return MakeStopAction(kxCURSOR_CMD_SELECTION_CHANGED);
}

std::unique_ptr<KXCommandAction> CKXCursorTimeLineItem::MakeActivationNotice(bool active) const
{
    // The flag comes second, as every view reads it.
    auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_ACTIVATED, GetTimeLineGraph()->GetDocument(),
                                                       2, true);
    action->AddCursorParam(m_stop, false);
    action->AddBoolParam(active);
    return action;
}
