/*
 * Puts one stop of a slide's mouse path on the canvas, with the curve that leads from it to the
 * next stop. Position, angle and radius live in the stop, while a renderer keeps what is derived
 * from them, so an edit changes the stop first and then drops the matching derived parts. Items
 * are linked to their neighbours because a moved stop also affects the curve before it and the
 * timing after it. A drag runs through BeginDrag, DragBy and EndDrag, which queues the finished
 * change; inserting a stop or changing its picture submits a command. Recording states drive a
 * player that sounds the stop's click in step with playback.
 */
#include "canvas/tracks/kxcursorpathsceneitem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/intl.h>
#include <wx/menu.h>

#include "commands/kxcursorcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "core/kxgeometry.h"
#include "graphics/context/contextbase.h"
#include "media/kxmediaplayer.h"
#include "media/kxmediautils.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourceitem.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorrenderer.h"

namespace {

enum : int
{
    kCursorCmdChangeCursor = 16015,
    kCursorCmdSnapToPrevious = 18217,
    kCursorCmdSnapToNext = 18218,
    kCursorCmdStraightPath = 19359,
    kCursorCmdCurvedPath = 19360,
};

// A new position affects the control point, the timing and the path; a new bend leaves the timing
// alone, so the second set omits it.
constexpr int kCursorMovedBits = kxCURSOR_DROP_CONTROL | kxCURSOR_DROP_TIMING | kxCURSOR_DROP_PATH;
constexpr int kCursorCurveBits = kxCURSOR_DROP_CONTROL | kxCURSOR_DROP_PATH;

// The extra 1 makes the far edge inclusive: x values 10, 30 and 20 give left 10 and width 21.
// Three equal points still give a 1 by 1 rectangle rather than an empty one, so Contains and
// Intersects keep working.
wxRect CursorSpanRect(const wxPoint& a, const wxPoint& b, const wxPoint& c)
{
    const int left = std::min({a.x, b.x, c.x});
    const int top = std::min({a.y, b.y, c.y});
    const int right = std::max({a.x, b.x, c.x});
    const int bottom = std::max({a.y, b.y, c.y});
    return wxRect(left, top, right - left + 1, bottom - top + 1);
}

double CursorDistance(const wxPoint2DDouble& a, const wxPoint2DDouble& b)
{
    return std::hypot(a.m_x - b.m_x, a.m_y - b.m_y);
}

void AppendCursorMenuItem(wxMenu* menu, int id, const wxString& label, const wxString& icon)
{
    // The menu owns the item once it is appended. The bitmap is set before that, because wxGTK
    // uses it while adding the entry.
    auto* item = new wxMenuItem(menu, id, label);
    if (CKXSlideSceneGraph::GetItemHooks().menuIcon) {
        // GTK greys a disabled entry's picture itself: the normal form serves both.
        const wxBitmap normal = CKXSlideSceneGraph::GetItemHooks().menuIcon(icon);
        if (normal.IsOk())
            item->SetBitmap(normal);
    }
    menu->Append(item);
}

} // namespace

// The renderer is given the next stop once, here, whereas GetNextStop asks the path each time. A
// change to the order of the stops therefore needs new items.
CKXCursorSceneItem::CKXCursorSceneItem(CKXCursor* stop, CKXCursor* next, CKXProject* project)
    : m_stop(stop), m_project(project), m_renderer(std::make_unique<CKXCursorRenderer>(stop, next, project))
{
}

CKXCursorSceneItem::~CKXCursorSceneItem()
{
    CloseClickPlayer();
}

CKXSlideSceneGraph* CKXCursorSceneItem::GetSlideGraph() const
{
    return dynamic_cast<CKXSlideSceneGraph*>(GetGraph());
}

CKXCursorPath* CKXCursorSceneItem::GetPath() const
{
    return m_stop ? m_stop->GetPath() : nullptr;
}

CKXSlide* CKXCursorSceneItem::GetSlide() const
{
    const CKXCursorPath* path = GetPath();
    return path ? path->GetSlide() : nullptr;
}

// Null means that no curve starts at this stop; drawing, hit testing, dragging and inserting all
// test for it.
CKXCursor* CKXCursorSceneItem::GetNextStop() const
{
    const CKXCursorPath* path = GetPath();
    return path ? path->GetNextCursor(m_stop) : nullptr;
}

bool CKXCursorSceneItem::IsLocked() const
{
    const CKXCursorPath* path = GetPath();
    return path && path->IsLocked();
}

// Selection is checked first, so a selected stop counts as shown even when its path is invisible
// or the recording state is neither 0 nor 1. Hit testing, snapping and selection by rectangle all
// rely on this answer.
bool CKXCursorSceneItem::IsHidden() const
{
    if (IsSelected())
        return false;
    const CKXCursorPath* path = GetPath();
    if (path && !path->IsVisible())
        return true;
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const int state = graph ? graph->GetRecordingState() : 0;
    return state != 0 && state != 1;
}

wxRect CKXCursorSceneItem::GetDrawRect() const
{
    return m_renderer->GetBounds();
}

wxRect CKXCursorSceneItem::GetBox() const
{
    const wxPoint p = m_stop->GetPosition();
    // A 20 by 20 box centred on the stop: a stop at (100, 50) gives the box (90, 40, 20, 20), from
    // which SetBox gets (100, 50) back.
    return wxRect(p.x - 10, p.y - 10, 20, 20);
}

void CKXCursorSceneItem::SetBox(const wxRect& rect)
{
    // The rectangle's centre alone counts, so a changed size has no effect of its own.
    m_stop->SetPosition(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
}

bool CKXCursorSceneItem::Intersects(const wxRect& rect) const
{
    // Tests the small box and not the drawing bounds, so a rectangle that touches just the curve
    // does not count.
    return GetBox().Intersects(rect);
}

void CKXCursorSceneItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    if (!gc)
        return;
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    const int state = graph ? graph->GetRecordingState() : 0;
    const CKXCursorPath* path = GetPath();
    gc->PushState();
    // In states 0 and 1 the stop and its path are drawn if the path is visible and touches the
    // clip, and state 1 adds the cursor at the recording time on top. Any other state draws the
    // cursor at that time alone.
    if (state == 0 || state == 1) {
        if (path && path->IsVisible() && GetDrawRect().Intersects(clip)) {
            m_renderer->Draw(*gc);
            if (state == 1)
                m_renderer->DrawAt(*gc, graph->GetRecordingTime());
        }
    } else if (graph) {
        m_renderer->DrawAt(*gc, graph->GetRecordingTime());
    }
    gc->PopState();
}

void CKXCursorSceneItem::DrawHandles(CKXGraphicsContext* gc, const wxRect& clip)
{
    CKXSceneGraph* graph = GetGraph();
    if (!gc || !graph)
        return;
    const CKXCursor* next = GetNextStop();
    const wxPoint p = m_stop->GetPosition();
    // Without a next stop the control point collapses onto the stop, and what remains to draw is
    // the square.
    const wxPoint c = next ? m_renderer->GetControlPoint() : p;
    wxRect interest = next ? CursorSpanRect(p, c, next->GetPosition()) : wxRect(p.x, p.y, 1, 1);
    if (!interest.Inflate(10).Intersects(clip))
        return;
    const bool active = IsActive(false);
    gc->PushState();
    // The transform is reset to the identity and points are converted by hand, so the diamond and
    // the pens keep their pixel size at any zoom. At zoom 2 the diamond is still 10 pixels across,
    // while the square, whose corners are converted, grows from 22 to 44. PopState brings the old
    // transform back.
    const CKXGraphicsMatrix m = gc->GetTransform();
    gc->SetTransform(gc->CreateMatrix());
    auto device = [&m](const wxPoint& q) {
        double x = q.x, y = q.y;
        m.TransformPoint(&x, &y);
        return wxPoint2DDouble(x, y);
    };
    if (next) {
        // The guide line runs from the control point to the next stop because the curve's angle
        // and radius are measured around that stop, see DragBy.
        const wxPoint2DDouble dc = device(c);
        const wxPoint2DDouble dn = device(next->GetPosition());
        gc->SetPen(graph->GetPen(active ? 3 : 1));
        gc->StrokeLine(dc.m_x, dc.m_y, dn.m_x, dn.m_y);
        CKXGraphicsPath diamond = gc->CreatePath();
        diamond.MoveToPoint(dc.m_x - 5, dc.m_y);
        diamond.AddLineToPoint(dc.m_x, dc.m_y - 5);
        diamond.AddLineToPoint(dc.m_x + 5, dc.m_y);
        diamond.AddLineToPoint(dc.m_x, dc.m_y + 5);
        diamond.CloseSubpath();
        gc->SetPen(graph->GetPen(active ? 2 : 0));
        gc->SetBrush(graph->GetBrush(active ? 7 : 5));
        gc->DrawPath(diamond, KXFillRule::Alternate);
    }
    // The stop's square: 11 scene units each way, so it grows with the zoom.
    const wxPoint2DDouble a = device(wxPoint(p.x - 11, p.y - 11));
    const wxPoint2DDouble b = device(wxPoint(p.x + 11, p.y + 11));
    gc->SetPen(graph->GetPen(active ? 2 : 0));
    gc->SetBrush(KXNullGraphicsBrush);
    gc->DrawRectangle(a.m_x, a.m_y, b.m_x - a.m_x, b.m_y - a.m_y);
    gc->PopState();
}

// The curve handle is tried first, then the stop's box, then the curve, so the smaller targets win
// where they overlap the curve.
int CKXCursorSceneItem::HitTest(const wxPoint& point, int mode)
{
    if (IsHidden() || IsLocked())
        return KXHIT_NONE;
    const CKXCursor* next = GetNextStop();
    double zx = 1, zy = 1;
    if (GetGraph())
        GetGraph()->GetViewScale(&zx, &zy);
    if ((mode & KXSCENE_PASS_SELECTION) && next) {
        const wxPoint c = m_renderer->GetControlPoint();
        // Compared in screen pixels so the handle is equally easy to grab at any zoom: at zoom 2 a
        // point 2 units away is 4 pixels off and hits, one 3 units away is 6 pixels off and
        // misses.
        const double px = point.x * zx, py = point.y * zy;
        const double cx = c.x * zx, cy = c.y * zy;
        if (std::abs(px - cx) <= 4 && std::abs(py - cy) <= 4)
            return kxHIT_CURSOR_CURVE_HANDLE;
    }
    const int hit = HitTestBox(GetBox(), point, mode, GetEditFlags(), zx, zy);
    if (hit != KXHIT_NONE)
        return hit;
    // The cheap rectangle test comes first and spares most points the renderer's test against the
    // curve.
    if ((mode & KXSCENE_PASS_BODY) && next &&
        CursorSpanRect(m_stop->GetPosition(), m_renderer->GetControlPoint(), next->GetPosition()).Contains(point) &&
        m_renderer->HitTest(point, 5))
        return kxHIT_CURSOR_CURVE;
    return KXHIT_NONE;
}

wxStockCursor CKXCursorSceneItem::GetCursor(int hit) const
{
    if (hit == kxHIT_CURSOR_CURVE_HANDLE)
        return wxCURSOR_HAND;
    // The pencil announces that a click here adds a stop, see OnLeftDown.
    if (hit == kxHIT_CURSOR_CURVE)
        return wxCURSOR_PENCIL;
    return CKXSceneBoxItem::GetCursor(hit);
}

void CKXCursorSceneItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected)
{
    // Skipping selected stops keeps a dragged stop from snapping to itself.
    if ((skipSelected && IsSelected()) || IsHidden())
        return;
    // The stop offers its own point, not the edges of its box.
    const wxPoint p = m_stop->GetPosition();
    if (xs)
        xs->insert(p.x);
    if (ys)
        ys->insert(p.y);
}

void CKXCursorSceneItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    if (IsHidden() || IsLocked())
        return;
    CKXSceneBoxItem::SelectInRect(rect, deselectOutside);
}

// The action refers to the stop and the slide without owning them. Notices and live steps are
// queued with false, finished edits in EndDrag with true.
void CKXCursorSceneItem::AddStopNotice(int code)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    // Live moves report what the drag already did; selection notices run their Do.
    const bool applied = code == kxCURSOR_CMD_LIVE_MOVE || code == kxCURSOR_CMD_LIVE_CURVE;
    auto action = std::make_unique<CKXCursorCmdAction>(code, applied);
    action->AddCursorParam(m_stop, false);
    action->AddSlideParam(GetSlide(), false);
    graph->AddPendingAction(std::move(action), false);
}

void CKXCursorSceneItem::SetSelected(bool selected)
{
    if (selected == IsSelected() || IsLocked())
        return;
    // If the stop already has the wanted state, just the item follows and no notice is queued.
    // OnStopChanged depends on this, as it calls here with the stop's own state and would
    // otherwise answer one notice with another.
    if (m_stop->IsSelected() != selected) {
        m_stop->SetSelected(selected);
        if (selected) {
            AddStopNotice(kxCURSOR_CMD_SELECTION_CHANGED);
        } else {
            // Deselecting updates the item before the notice, while selecting queues the notice
            // first and updates the item at the end.
            CKXSceneBoxItem::SetSelected(false);
            AddStopNotice(kxCURSOR_CMD_SELECTION_CHANGED);
            return;
        }
    }
    CKXSceneBoxItem::SetSelected(selected);
}

void CKXCursorSceneItem::BeginDrag()
{
    CKXSceneBoxItem::BeginDrag();
    // Each step of a drag starts from these values, not from the last step, so offsets do not add
    // up; EndDrag uses them to detect a real change and to record the old state.
    m_savedPosition = m_stop->GetPosition();
    m_savedControl = m_renderer->GetControlPoint();
    m_savedAngle = m_stop->GetCurveAngle();
    m_savedRadius = m_stop->GetCurveRadius();
}

// The previous item's curve ends at this stop, so it loses as much derived data as this one. Later
// stops keep their shape and lose just their timing.
void CKXCursorSceneItem::AfterMove(bool repaintFollowing)
{
    Invalidate(kCursorMovedBits);
    Refresh();
    if (m_previousItem) {
        m_previousItem->Invalidate(kCursorMovedBits);
        m_previousItem->Refresh();
    }
    for (CKXCursorSceneItem* item = m_nextItem; item; item = item->m_nextItem) {
        item->Invalidate(kxCURSOR_DROP_TIMING);
        // Live drags pass false and so do not repaint the later stops at each mouse move;
        // OnStopChanged passes true.
        if (repaintFollowing)
            item->Refresh();
    }
}

void CKXCursorSceneItem::DragBy(KXSnapMap* xs, KXSnapMap* ys)
{
    CKXSceneGraph* graph = GetGraph();
    if (!graph || graph->GetDragHitCode() == 0)
        return;
    int dx = 0, dy = 0;
    graph->GetDragOffset(&dx, &dy);
    // Snapping is decided per axis: a snapped offset replaces the mouse's, and kNoOffset means
    // that the axis did not snap.
    if (graph->GetSnappedOffsetX() != CKXSceneGraph::kNoOffset)
        dx = graph->GetSnappedOffsetX();
    if (graph->GetSnappedOffsetY() != CKXSceneGraph::kNoOffset)
        dy = graph->GetSnappedOffsetY();
    const CKXCursor* next = GetNextStop();
    if (graph->GetDragHitCode() == kxHIT_CURSOR_CURVE_HANDLE && next) {
        const wxPoint2DDouble c(m_savedControl.x + dx, m_savedControl.y + dy);
        const wxPoint2DDouble n(next->GetPosition().x, next->GetPosition().y);
        const wxPoint2DDouble s(m_stop->GetPosition().x, m_stop->GetPosition().y);
        const double toControl = CursorDistance(c, n);
        const double toStop = CursorDistance(s, n);
        double radius = 0, angle = 0;
        // If either distance is almost zero, the division and the directions have no meaning, so
        // radius and angle both stay 0.
        if (toControl > 0.0001 && toStop > 0.0001) {
            // Radius is a share of the distance between the stops, and angle is the turn around
            // the next stop. With the next stop at (0, 0), this one at (100, 0) and the handle at
            // (50, 50), the radius is about 0.707 and the angle about 0.785. A handle at (50, 0)
            // gives 0.5 and 0, the straight path.
            radius = toControl / toStop;
            angle = std::atan2(c.m_y - n.m_y, c.m_x - n.m_x) - std::atan2(s.m_y - n.m_y, s.m_x - n.m_x);
        }
        m_stop->SetCurveAngle(angle);
        m_stop->SetCurveRadius(radius);
        Invalidate(kCursorCurveBits);
        Refresh();
        AddStopNotice(kxCURSOR_CMD_LIVE_CURVE);
        return;
    }
    const wxPoint target(m_savedPosition.x + dx, m_savedPosition.y + dy);
    const wxPoint current = m_stop->GetPosition();
    // Maps the new coordinate to the one at the start of the drag, and only for an axis that moves
    // in this step: a stop dragged from 100 to 120 enters 120 with the value 100.
    if (xs && target.x != current.x)
        (*xs)[target.x] = m_savedPosition.x;
    if (ys && target.y != current.y)
        (*ys)[target.y] = m_savedPosition.y;
    // The stop is written before AfterMove, so that derived data rebuilt afterwards sees the new
    // position.
    m_stop->SetPosition(target);
    AfterMove(false);
    AddStopNotice(kxCURSOR_CMD_LIVE_MOVE);
}

// Ends like DragBy, so the curves on both sides and the later timings are renewed whichever way
// the stop was moved.
void CKXCursorSceneItem::ApplyTransform(const CKXGraphicsMatrix& matrix)
{
    CKXSceneBoxItem::ApplyTransform(matrix);
    AfterMove(false);
    AddStopNotice(kxCURSOR_CMD_LIVE_MOVE);
}

void CKXCursorSceneItem::EndDrag()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    CKXSlide* slide = GetSlide();
    if (graph->GetDragHitCode() == kxHIT_CURSOR_CURVE_HANDLE && GetNextStop()) {
        // A handle that ends where it began queues nothing; the tolerance absorbs rounding from
        // the angle calculation.
        if (std::abs(m_stop->GetCurveAngle() - m_savedAngle) < 0.0001 &&
            std::abs(m_stop->GetCurveRadius() - m_savedRadius) < 0.0001)
            return;
        // The stop already holds the new curve, so the action is created as applied and carries
        // the old angle and radius. The position action below follows the same pattern with the
        // old coordinates.
        auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_CURVE, true);
        action->AddCursorParam(m_stop, false);
        action->AddSlideParam(slide, false);
        action->AddParam().InitDouble(m_savedAngle);
        action->AddParam().InitDouble(m_savedRadius);
        graph->AddPendingAction(std::move(action), true);
        return;
    }
    const wxPoint now = m_stop->GetPosition();
    if (now == m_savedPosition)
        return;
    auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_POSITION, true);
    action->AddCursorParam(m_stop, false);
    action->AddSlideParam(slide, false);
    action->AddLongParam(m_savedPosition.x);
    action->AddLongParam(m_savedPosition.y);
    graph->AddPendingAction(std::move(action), true);

    // The recorded mouse runs on across slides: the neighbouring slide's end of the path
    // follows the moved end.
    CKXCursorPath* path = GetPath();
    CKXProject* project = slide ? slide->GetProject() : nullptr;
    if (!path || !project)
        return;
    const int index = project->GetSlideIndex(slide);
    CKXSlide* other = nullptr;
    CKXCursor* linked = nullptr;
    // On the slide with index 3, moving the first stop takes along the last stop of slide 2, and
    // moving the last stop takes along the first stop of slide 4. Stops in between, the outer ends
    // of the project and neighbours without a path or stops leave linked null.
    if (m_stop == path->GetFirstCursor()) {
        other = index > 0 ? project->GetSlide(index - 1) : nullptr;
        CKXCursorPath* otherPath = other ? other->GetCursorPath() : nullptr;
        linked = otherPath ? otherPath->GetLastCursor() : nullptr;
    } else if (m_stop == path->GetLastCursor()) {
        other = index >= 0 && index + 1 < project->GetSlideCount() ? project->GetSlide(index + 1) : nullptr;
        CKXCursorPath* otherPath = other ? other->GetCursorPath() : nullptr;
        linked = otherPath ? otherPath->GetFirstCursor() : nullptr;
    }
    if (!linked)
        return;
    // This move has not happened yet, so the action is created as not applied and carries the
    // target position instead of the old one.
    auto link = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_POSITION, false);
    link->AddCursorParam(linked, false);
    link->AddSlideParam(other, false);
    link->AddLongParam(now.x);
    link->AddLongParam(now.y);
    graph->AddPendingAction(std::move(link), true);
}

void CKXCursorSceneItem::Invalidate(int what)
{
    m_renderer->Invalidate(std::uint32_t(what));
    // Files opened for the old sound are no longer of use, so the player is closed along with
    // them.
    if (what & kxCURSOR_DROP_SOUND)
        CloseClickPlayer();
}

// Gives the time step that yields about one sample for every 5 units between the stops: 1000 ms
// over 200 units makes 40 samples and a step of 25.
int CKXCursorSceneItem::CurveSampleStep(int duration, double distance)
{
    if (duration <= 0)
        return 1;
    const double samples = distance / 5.0;
    // Stops closer than a sample apart: the two ends are samples enough.
    if (!(samples >= 1.0))
        return duration;
    const double step = std::trunc(double(duration) / samples);
    // The result is at least 1, or the sampling loop in InsertStopAt would not advance: 100 ms
    // over 1000 units gives 0.5, cut to 0 and raised to 1.
    return int(std::clamp(step, 1.0, double(duration)));
}

// Finds the moment of the move at which the cursor is nearest to the clicked point and splits the
// move there. False means that nothing was submitted.
bool CKXCursorSceneItem::InsertStopAt(const wxPoint& point)
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    CKXCursorPath* path = GetPath();
    CKXCursor* next = GetNextStop();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!graph || !path || !next || !document)
        return false;
    const int duration = m_stop->GetMoveDuration(next);
    // A move without duration has no moment in between at which to split, and the loop below
    // divides by it.
    if (duration <= 0)
        return false;
    const wxPoint p0 = m_stop->GetPosition();
    const wxPoint p2 = next->GetPosition();
    const wxPoint c = m_renderer->GetControlPoint();
    const double distance = std::hypot(double(p2.x - p0.x), double(p2.y - p0.y));
    const int step = CurveSampleStep(duration, distance);
    const wxPoint2DDouble mouse(point.x, point.y);
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    // The counter is wider than int, so adding the step to a duration near the top of the int
    // range cannot overflow.
    for (long long m = 0; m <= duration; m += step) {
        // Equal steps in time become eased positions on the curve, so the samples lie closer
        // together near the two stops, where the motion is slow.
        const double f = kxEaseInOutQuad(double(m) / double(duration), 0, 1, 1);
        const double d = CursorDistance(kxCursorCurvePoint(p0, c, p2, f), mouse);
        // On a tie the later time wins.
        if (d <= bestDistance) {
            bestDistance = d;
            best = int(m);
        }
    }
    // The split works on a copy, so the stop in the path stays as it is until the command puts the
    // copy in its place.
    std::unique_ptr<CKXCursor> copy = m_stop->Clone();
    std::unique_ptr<CKXCursor> added = copy->SplitAt(next, m_stop->GetStartTime() + best, duration);
    if (!added)
        return false;
    CKXSlide* slide = GetSlide();
    // Looked up before the command runs, because the replacement takes m_stop out of the path.
    // Replacing does not shift positions, so the index still holds for the insertion.
    const int index = path->IndexOf(m_stop) + 1;
    // Changes queued earlier are committed first, so they do not end up behind this command.
    graph->CommitPendingActions();
    auto command = std::make_unique<KXCommand>(document, true, wxString(), nullptr);
    auto deselect = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION, false);
    deselect->AddSlideParam(slide, false);
    command->AddAction(std::move(deselect));
    auto replace = std::make_unique<CKXCursorPathCmdAction>(kxPATH_CMD_REPLACE, false);
    replace->AddParam().InitCursorPath(path, false);
    replace->AddCursorParam(m_stop, false);
    replace->AddCursorParam(copy.release(), true);
    command->AddAction(std::move(replace));
    // The insert action takes ownership below; this plain pointer lets the select action refer to
    // the same stop, which by then is in the path.
    CKXCursor* raw = added.get();
    auto insert = std::make_unique<CKXCursorPathCmdAction>(kxPATH_CMD_INSERT, false);
    insert->AddParam().InitCursorPath(path, false);
    insert->AddCursorParam(added.release(), true);
    insert->AddLongParam(index);
    command->AddAction(std::move(insert));
    auto select = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_SELECT, false);
    select->AddCursorParam(raw, false);
    select->AddSlideParam(slide, false);
    select->AddBoolParam(true);
    command->AddAction(std::move(select));
    // The hints rebuild the path's items, this one included: nothing may touch it after.
    document->SubmitCommand(std::move(command));
    return true;
}

void CKXCursorSceneItem::OnLeftDown(wxMouseEvent& event, int mode)
{
    if ((mode & KXSCENE_PASS_BODY) && GetNextStop() && HitTest(event.GetPosition(), mode) == kxHIT_CURSOR_CURVE) {
        event.Skip(false);
        // Nothing of this item is used after the call, since a successful insertion may already
        // have replaced it.
        InsertStopAt(event.GetPosition());
        return;
    }
    CKXSceneBoxItem::OnLeftDown(event, mode);
}

void CKXCursorSceneItem::OnLeftDClick(wxMouseEvent& event, int mode)
{
    // Only the stop's body opens the picker; a double-click on the curve or its handle is left
    // alone.
    if (HitTest(event.GetPosition(), mode) != KXHIT_BODY)
        return;
    event.Skip(false);
    ChooseCursorImage();
}

void CKXCursorSceneItem::OnCommand(wxCommandEvent& event)
{
    // Recording notices arrive as command events too and are handled first, whether or not the
    // stop is selected.
    if (event.GetEventType() == kxEVT_RECORDING_STATE) {
        OnRecordingState(event.GetInt());
        return;
    }
    // The caption item uses the same number for its edit command, so the id alone does not say
    // which item is meant; being selected and active settles it.
    if (event.GetId() == kCursorCmdChangeCursor && IsSelected() && IsActive(false)) {
        event.Skip(false);
        ChooseCursorImage();
    }
}

void CKXCursorSceneItem::ChooseCursorImage()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    const KXCanvasItemHooks& hooks = CKXSlideSceneGraph::GetItemHooks();
    if (!document || !hooks.chooseCursorImage)
        return;
    CKXResourceItemInfo* chosen = hooks.chooseCursorImage(m_stop);
    if (!chosen)
        return;
    auto command = std::make_unique<KXCommand>(document, true, _("Change Cursor"), nullptr);
    // A library picture becomes the project's own first.
    CKXResourceItemInfo* resource = command->ImportResource(chosen, nullptr);
    // A failed import ends here, and the command is discarded without being submitted.
    if (!resource)
        return;
    auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_IMAGE, false);
    action->AddCursorParam(m_stop, false);
    action->AddSlideParam(GetSlide(), false);
    // The action gets the resource returned by the import, which need not be the object the picker
    // returned.
    action->AddResourceItemParam(resource, false);
    command->AddAction(std::move(action));
    document->SubmitCommand(std::move(command));
}

void CKXCursorSceneItem::BuildContextMenu(wxMenu* menu)
{
    if (!menu)
        return;
    menu->Insert(0, kCursorCmdChangeCursor, _("Change Cursor"));
    menu->InsertSeparator(1);
    const CKXCursorPath* path = GetPath();
    if (!path)
        return;
    // The last stop is tested before the first, so the single stop of a path gets the entry for
    // the next slide. The last stop has no curve after it and therefore no entry for the path's
    // shape.
    const bool last = m_stop == path->GetLastCursor();
    if (last) {
        menu->AppendSeparator();
        AppendCursorMenuItem(menu, kCursorCmdSnapToNext, _("Snap to Next"), "snap_to_next");
    } else if (m_stop == path->GetFirstCursor()) {
        menu->AppendSeparator();
        AppendCursorMenuItem(menu, kCursorCmdSnapToPrevious, _("Snap to Previous"), "snap_to_prev");
    }
    if (last)
        return;
    // Straight: angle 0 and radius 0.5, the control point halfway between the stops.
    const bool straight = std::lround(m_stop->GetCurveAngle() * 1000) == 0 && std::lround(m_stop->GetCurveRadius() * 1000) == 500;
    // The entry offers the form the path does not have now. Values are compared in thousandths, so
    // an angle of 0.0003 with a radius of 0.4996 still counts as straight.
    if (straight)
        AppendCursorMenuItem(menu, kCursorCmdCurvedPath, _("Curved Cursor Path"), "cursor_path_curve");
    else
        AppendCursorMenuItem(menu, kCursorCmdStraightPath, _("Straight Cursor Path"), "cursor_path_straight");
}

wxString CKXCursorSceneItem::GetToolTip() const
{
    return _("Cursor");
}

void CKXCursorSceneItem::OnActivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    // A reactivation is not reported again, but the toolbar mode is set either way.
    if (!graph->IsReactivating()) {
        auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_ACTIVATED, false);
        action->AddCursorParam(m_stop, false);
        action->AddBoolParam(true);
        graph->AddPendingAction(std::move(action), false);
    }
    graph->SetToolbarMode(kxTOOLBAR_MODE_CURSOR);
}

void CKXCursorSceneItem::OnDeactivated()
{
    CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph || graph->IsReactivating())
        return;
    auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_ACTIVATED, false);
    action->AddCursorParam(m_stop, false);
    action->AddBoolParam(false);
    graph->AddPendingAction(std::move(action), false);
}

void CKXCursorSceneItem::OnStopChanged(int code, const CKXUpdateViewInfo& /*hint*/)
{
    switch (code) {
    case kxCURSOR_CMD_IMAGE:
        Invalidate(kxCURSOR_DROP_IMAGE);
        Refresh();
        // Later stops without a picture of their own show this one.
        for (CKXCursorSceneItem* item = m_nextItem; item && !item->m_stop->GetImage(); item = item->m_nextItem) {
            // The loop ends at the first later stop with a picture of its own, as neither it nor
            // the stops after it depend on this one.
            item->Invalidate(kxCURSOR_DROP_IMAGE);
            item->Refresh();
        }
        return;
    case kxCURSOR_CMD_POSITION:
    case kxCURSOR_CMD_LIVE_MOVE:
        AfterMove(true);
        return;
    case kxCURSOR_CMD_CURVE:
    case kxCURSOR_CMD_LIVE_CURVE:
        Invalidate(kCursorCurveBits);
        Refresh();
        return;
    case kxCURSOR_CMD_DURATION:
    case kxCURSOR_CMD_START_TIME:
    case kxCURSOR_CMD_STOP_TIME:
    case kxCURSOR_CMD_SPEED:
        Invalidate(kxCURSOR_DROP_TIMING);
        Refresh();
        // Times of later stops follow from this one, so their derived timing is dropped as well.
        for (CKXCursorSceneItem* item = m_nextItem; item; item = item->m_nextItem)
            item->Invalidate(kxCURSOR_DROP_TIMING);
        return;
    case kxCURSOR_CMD_CLICK_POINT:
    case kxCURSOR_CMD_CLICK_SOUND:
    case 5007:
        Invalidate(kxCURSOR_DROP_SOUND);
        return;
    case kxCURSOR_CMD_SELECTION_CHANGED:
    case kxCURSOR_CMD_SELECT:
        // The stop already holds the new state, so this brings the item in line without queuing
        // another notice.
        SetSelected(m_stop->IsSelected());
        return;
    default:
        return;
    }
}

void CKXCursorSceneItem::CloseClickPlayer()
{
    if (m_clickPlayer) {
        // The player is closed before the list of its files is cleared, so it has let go of them
        // by then.
        m_clickPlayer->Close();
        m_clickPlayer.reset();
    }
    m_soundFiles.clear();
    m_playing = false;
}

// State 3 opens the click sound and finds its place, 4 starts it, 5 pauses, 6 resumes and 7 stops
// it. Here t is the recording time and c the time of the click, both read anew at each notice, and
// m_playing tells the later states whether the sound was really started.
void CKXCursorSceneItem::OnRecordingState(int state)
{
    const CKXSlideSceneGraph* graph = GetSlideGraph();
    if (!graph)
        return;
    const wxInt64 t = graph->GetRecordingTime();
    const wxInt64 c = m_renderer->GetClickTime();
    switch (state) {
    case 3: {
        m_playing = false;
        const CKXClickPoint* click = m_stop->GetClickPoint();
        CKXResourceItemInfo* sound = click ? click->GetSound() : nullptr;
        if (!sound)
            return;
        CKXResourcesTableMan* table = nullptr;
        // Resource ids from 1 to 9999 are looked up in the library's table, all others in the
        // project's.
        if (sound->GetId() >= 1 && sound->GetId() <= 9999) {
            if (KXTemplateManager* library = KXTemplateManager::Get())
                table = library->GetResourcesTable();
        } else if (m_project) {
            table = m_project->GetResourcesTable();
        }
        if (m_clickPlayer)
            m_clickPlayer->Close();
        else
            m_clickPlayer = std::make_unique<CKXMediaPlayer>();
        m_soundFiles.clear();
        const bool opened = kxOpenResourceInPlayer(m_clickPlayer.get(), sound, table, m_soundFiles);
        // The click lies before the starting time, so its sound should be under way already. With
        // a click at 2000 and a start at 2300, a sound of 500 ms is moved to 300, while one of 200
        // ms is over and is closed again.
        if (opened && c < t) {
            if (m_clickPlayer->GetDuration() < double(t - c))
                m_clickPlayer->Close();
            else
                m_clickPlayer->Seek(double(t - c));
        }
        return;
    }
    case 4:
        if (m_clickPlayer && m_clickPlayer->GetState() == CKXMediaPlayer::kStopped) {
            // The recorded playback begins a while after this notice: the click keeps to it.
            const uint64_t begin = graph->GetPlaybackStartTick();
            // A click still to come is scheduled: at 5000 with a start at 3000 it begins 2000 ms
            // after the playback's start tick. Each branch subtracts the smaller time, so the
            // unsigned cast cannot wrap.
            if (c > t) {
                m_clickPlayer->SetStartTime(begin + uint64_t(c - t));
                m_playing = m_clickPlayer->Play();
            } else if (m_clickPlayer->GetDuration() >= double(t - c)) {
                // Reached when the click is due now or already sounding; state 3 has then moved
                // the player to the right place, so it starts together with the playback.
                m_clickPlayer->SetStartTime(begin);
                m_playing = m_clickPlayer->Play();
            }
        }
        return;
    case 5:
        // m_playing stays set during the pause, which is how state 6 knows that there is something
        // to resume.
        if (m_playing && m_clickPlayer)
            m_clickPlayer->Pause();
        return;
    case 6:
        if (m_playing && m_clickPlayer) {
            const uint64_t now = kxGetTimeMs();
            // After a pause the playback's start tick no longer fits, so the time is counted from
            // now: a click at 5000 with the recording at 4200 sounds 800 ms from here.
            m_clickPlayer->SetStartTime(c > t ? now + uint64_t(c - t) : now);
            m_clickPlayer->Resume();
        }
        return;
    case 7:
        if (m_playing && m_clickPlayer) {
            // Clearing the flag makes later pause, resume or stop notices do nothing until state 4
            // starts a sound again.
            m_playing = false;
            m_clickPlayer->Stop();
        }
        return;
    default:
        return;
    }
}
