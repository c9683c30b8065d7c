// The stroke tools (line, free hand, spline, polygon) and the eraser.
#include <algorithm>

#include <wx/intl.h>

#include "imageeditor/kxdrawingcanvas.h"
#include "imageeditor/kxdrawtools.h"

namespace {

// Grows area by r; a first rectangle (even one without size) starts it.
void Add(wxRect& area, bool& any, const wxRect& r)
{
    // The flag, not the size, tells whether area holds anything yet. wxRect::Union passes over a
    // rectangle without width or height and would lose a level line: (10,10) to (40,10) has the
    // bounds (10,10,30,0), which still count here.
    if (!any) {
        area = r;
        any = true;
        return;
    }
    const int left = std::min(area.x, r.x);
    const int top = std::min(area.y, r.y);
    const int right = std::max(area.x + area.width, r.x + r.width);
    const int bottom = std::max(area.y + area.height, r.y + r.height);
    area = wxRect(left, top, right - left, bottom - top);
}

// The bounds of the two points at the end, or the last three when there are more.
wxRect LastBounds(const std::vector<wxPoint>& p)
{
    // Three points rather than two, since a spline's bend near the second-to-last point depends on
    // where the last one lies. An empty list gives an empty rectangle, so callers need no size
    // check.
    const size_t n = p.size();
    if (n >= 3)
        return kxBoundingRect(p[n - 3], p[n - 2], p[n - 1]);
    if (n == 2)
        return kxBoundingRect(p[0], p[1]);
    return n == 1 ? wxRect(p[0], wxSize(0, 0)) : wxRect();
}

// The first, the last and the second-to-last corner: what closing the polygon touches.
wxRect ClosingBounds(const std::vector<wxPoint>& p)
{
    // Needs at least two points, or p[n - 2] would run off the front; the callers check the size
    // first. Moving the last corner shifts both the edge leading to it and the closing edge back
    // to the first corner, and these three corners span both.
    const size_t n = p.size();
    return kxBoundingRect(p.front(), p[n - 1], p[n - 2]);
}

} // namespace

// ---- actions

bool CKXDrawStroke::ApplyPen(CKXGraphicsContext* gc, bool withBrush) const
{
    gc->SetPenFromWx(m_noPen ? *wxTRANSPARENT_PEN : m_pen);
    if (withBrush)
        gc->SetBrushFromWx(m_noBrush ? *wxTRANSPARENT_BRUSH : m_brush);
    // The caller must hand this answer to RestoreAntialias once it has drawn. Pen and brush are
    // not put back, so whatever draws next on the context sets its own.
    const bool switched = gc->IsAntialiased() != m_antialias;
    if (switched)
        gc->SetAntialias(m_antialias);
    return switched;
}

// No old value is stored: a switch happened only if the context had the opposite setting, so
// negating ours gives it back. With m_antialias false on an antialiased context, ApplyPen turns it
// off and this turns it on again.
void CKXDrawStroke::RestoreAntialias(CKXGraphicsContext* gc, bool switched) const
{
    if (switched)
        gc->SetAntialias(!m_antialias);
}

std::vector<wxPoint2DDouble> CKXDrawStroke::Doubles() const
{
    std::vector<wxPoint2DDouble> points;
    points.reserve(m_points.size());
    for (const wxPoint& p : m_points)
        points.emplace_back(p.x, p.y);
    return points;
}

void CKXDrawLine::Draw(CKXGraphicsContext* gc)
{
    const bool switched = ApplyPen(gc, false);
    gc->StrokeLine(m_start.x, m_start.y, m_end.x, m_end.y);
    RestoreAntialias(gc, switched);
}

wxString CKXDrawLine::GetName() const
{
    return _("Add Line");
}

void CKXDrawFreeHand::Draw(CKXGraphicsContext* gc)
{
    if (m_points.empty())
        return;
    const bool switched = ApplyPen(gc, false);
    // One point makes no segment to stroke, so a click without a drag is drawn as a dot. DrawPoint
    // takes its pen as an argument, which is why the choice made in ApplyPen is repeated here.
    if (m_points.size() == 1) {
        gc->DrawPoint(m_points[0].x, m_points[0].y, m_noPen ? *wxTRANSPARENT_PEN : m_pen);
    } else {
        const std::vector<wxPoint2DDouble> points = Doubles();
        gc->StrokeLines(points.size(), points.data());
    }
    RestoreAntialias(gc, switched);
}

wxString CKXDrawFreeHand::GetName() const
{
    return _("Free Hand");
}

void CKXDrawSpline::Draw(CKXGraphicsContext* gc)
{
    if (m_points.size() < 2)
        return;
    const bool switched = ApplyPen(gc, false);
    const std::vector<wxPoint2DDouble> p = Doubles();
    // Two points leave nothing to bend, so they are joined by a straight line.
    if (p.size() == 2)
        gc->DrawLines(p.size(), p.data(), KXFillRule::Alternate);
    else
        gc->DrawSpline(p.size(), p.data());
    RestoreAntialias(gc, switched);
}

wxString CKXDrawSpline::GetName() const
{
    return _("Add Spline");
}

void CKXDrawPolygon::Draw(CKXGraphicsContext* gc)
{
    // Two corners are enough to show the polygon while it is being placed, although Finish asks
    // for three before it is kept.
    if (m_points.size() < 2)
        return;
    const bool switched = ApplyPen(gc, true);
    gc->DrawPolygon(m_points.size(), m_points.data(), 0, 0, KXFillRule::Alternate);
    RestoreAntialias(gc, switched);
}

wxString CKXDrawPolygon::GetName() const
{
    return _("Add Polygon");
}

void CKXDrawErase::Draw(CKXGraphicsContext* gc)
{
    if (m_points.empty())
        return;
    // Read before the state is pushed and set again after the pop, so the caller's setting comes
    // back whether or not PopState covers it.
    const bool antialiased = gc->IsAntialiased();
    gc->PushState();
    // Copied, not blended: the stroke's transparent black replaces whatever it covers.
    gc->SetCompositionMode(1);
    gc->SetAntialias(m_antialias);
    // A copy, so the stroke's own pen keeps its colour and style. Width and cap carry over; full
    // transparency together with the copying mode is what clears the pixels.
    wxPen pen(m_pen);
    pen.SetStyle(wxPENSTYLE_SOLID);
    pen.SetColour(wxColour(0, 0, 0, 0));
    if (m_points.size() == 1) {
        gc->DrawPoint(m_points[0].x, m_points[0].y, pen);
    } else {
        gc->SetPenFromWx(pen);
        gc->SetBrushFromWx(*wxTRANSPARENT_BRUSH);
        const std::vector<wxPoint2DDouble> points = Doubles();
        gc->StrokeLines(points.size(), points.data());
    }
    gc->PopState();
    gc->SetAntialias(antialiased);
}

wxString CKXDrawErase::GetName() const
{
    return _("Erase");
}

// ---- stroke manipulators

void CKXDrawStrokeManipulator::ApplySettings(const CKXDrawSettings& settings)
{
    if (!m_action)
        return;
    Stroke()->SetPen(settings.pen, settings.noPen, settings.antialias);
    if (m_withBrush)
        Stroke()->SetBrush(settings.brush, settings.noBrush);
}

// Decides between keeping and dropping the stroke by its number of points: free hand passes 1,
// spline 2, polygon 3. A polygon ended with two corners is therefore cancelled.
void CKXDrawStrokeManipulator::FinishWith(size_t minimum)
{
    if (m_action && IsActive() && Stroke()->Points().size() >= minimum)
        m_state = KXDRAW_DONE;
    else
        Cancel();
}

bool CKXDrawStrokeManipulator::MoveLastPoint(wxMouseEvent& event, wxRect& area,
                                             wxRect (*bounds)(const std::vector<wxPoint>&))
{
    // Shared by the spline and the polygon: dragging moves the newest point rather than adding
    // one. The bounds are taken before and after the move, so the repaint wipes the old outline as
    // well as showing the new one.
    std::vector<wxPoint>& points = Stroke()->Points();
    if (event.Dragging()) {
        if (!IsActive()) {
            m_state = KXDRAW_CANCELLED;
            return false;
        }
        // After the first press there is only the starting point, which stays fixed. Press at
        // (10,10) and drag: nothing moves. Press next at (50,10) and drag to (60,20): the second
        // point follows.
        if (points.size() < 2)
            return false;
        bool any = false;
        Add(area, any, bounds(points));
        points.back() = event.GetPosition();
        Add(area, any, bounds(points));
        return true;
    }
    // Letting go only frees the mouse. The stroke stays active and waits for the next press or a
    // double click.
    if (event.LeftUp())
        ReleaseMouse();
    return false;
}

bool CKXDrawStrokeManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled())
        return true;
    wxRect area;
    // Chosen before Handle runs, so that Handle can still switch to the arrow when the stroke
    // ends.
    if (m_cursor != wxCURSOR_ARROW || IsIdle())
        m_cursor = wxCURSOR_CROSS;
    const bool repaint = Handle(event, area);
    // Must come after Handle: DoubleClickAdds, called from there, needs to know about the event
    // before this one.
    m_lastWasPress = event.LeftDown();
    if (m_canvas)
        m_canvas->SetCursor(Cursor());
    // The area bounds bare points, so it is widened to take in the pen's thickness: a pen 5 wide
    // adds 12 pixels on every side. A cancelled stroke is still repainted here, a finished one is
    // not.
    if (repaint && !IsDone())
        RefreshImageRect(kxInflateRect(area, 2 * Stroke()->GetPen().GetWidth() + 2));
    return true;
}

// Keeps a double click from adding a twin of the point its own press has just added. The point is
// held back only if the previous event was a press and the last point lies exactly at p; in other
// cases it is added.
bool CKXDrawStrokeManipulator::DoubleClickAdds(const wxPoint& p) const
{
    const std::vector<wxPoint>& points = Stroke()->Points();
    return !m_lastWasPress || points.empty() || points.back() != p;
}

// One press, drag and release make the whole line. Start and end both begin at the press, and only
// the end moves afterwards.
bool CKXDrawLineManipulator::Handle(wxMouseEvent& event, wxRect& area)
{
    bool any = false;
    CKXDrawLine* line = Line();
    if (event.LeftDown()) {
        if (IsIdle()) {
            line->Start() = line->End() = event.GetPosition();
            m_state = KXDRAW_ACTIVE;
            CaptureMouse();
        } else {
            // A second press while the line is still being dragged drops it.
            m_state = KXDRAW_CANCELLED;
        }
        return false;
    }
    if (event.Dragging()) {
        if (!IsActive()) {
            m_state = KXDRAW_CANCELLED;
            return false;
        }
        Add(area, any, kxBoundingRect(line->GetStart(), line->GetEnd()));
        line->End() = event.GetPosition();
        Add(area, any, kxBoundingRect(line->GetStart(), line->GetEnd()));
        return true;
    }
    if (event.LeftUp()) {
        // The release ends the drag where it is: the window system may have merged the last
        // moves into it.
        if (IsActive()) {
            Add(area, any, kxBoundingRect(line->GetStart(), line->GetEnd()));
            line->End() = event.GetPosition();
        }
        // The mouse is released here because Finish itself does not do it. The area returned
        // matters when Finish cancels, since OnMouse skips the repaint of a finished line.
        Finish();
        m_cursor = wxCURSOR_ARROW;
        Add(area, any, kxBoundingRect(line->GetStart(), line->GetEnd()));
        ReleaseMouse();
        return true;
    }
    return false;
}

// A click without movement leaves both ends equal and is cancelled, so no line without length is
// kept.
void CKXDrawLineManipulator::Finish()
{
    if (m_action && IsActive() && Line()->GetStart() != Line()->GetEnd())
        m_state = KXDRAW_DONE;
    else
        Cancel();
}

CKXDrawFreeHandManipulator::CKXDrawFreeHandManipulator() : m_pencil(kxToolCursor("pencil", 2, 15, wxCURSOR_PENCIL))
{
}

// Each drag event adds a point, so the stroke follows the pointer as closely as the events arrive.
// One press and release make the whole stroke.
bool CKXDrawFreeHandManipulator::Handle(wxMouseEvent& event, wxRect& area)
{
    bool any = false;
    std::vector<wxPoint>& points = Stroke()->Points();
    if (event.LeftDown()) {
        if (!IsIdle()) {
            m_state = KXDRAW_CANCELLED;
            return false;
        }
        m_state = KXDRAW_ACTIVE;
        // Replaces whatever the list held, so the stroke starts with exactly this point.
        points.assign(1, event.GetPosition());
        Add(area, any, wxRect(event.GetPosition(), wxSize(1, 1)));
        CaptureMouse();
        return true;
    }
    if (event.Dragging()) {
        if (!IsActive()) {
            m_state = KXDRAW_CANCELLED;
            return false;
        }
        // Shift keeps the last segment straight: its end follows the pointer.
        if (event.ShiftDown() && points.size() >= 2)
            points.back() = event.GetPosition();
        else
            points.push_back(event.GetPosition());
        // Adding a point changes nothing but the newest segment, so its bounds are enough and a
        // long stroke is not repainted whole.
        if (points.size() >= 2)
            Add(area, any, kxBoundingRect(points[points.size() - 2], points.back()));
        return true;
    }
    if (event.LeftUp()) {
        // As for the line: the release's position ends the stroke.
        if (IsActive() && !points.empty() && points.back() != event.GetPosition()) {
            if (event.ShiftDown() && points.size() >= 2)
                points.back() = event.GetPosition();
            else
                points.push_back(event.GetPosition());
        }
        Finish();
        if (points.size() >= 2)
            Add(area, any, kxBoundingRect(points[points.size() - 2], points.back()));
        ReleaseMouse();
        return true;
    }
    return false;
}

void CKXDrawFreeHandManipulator::Finish()
{
    // One point will do: Draw shows it as a dot.
    FinishWith(1);
}

// Each press adds a point, dragging moves it, and a double click ends the curve. ButtonDClick
// without an argument answers to any button, not just the left one.
bool CKXDrawSplineManipulator::Handle(wxMouseEvent& event, wxRect& area)
{
    bool any = false;
    std::vector<wxPoint>& points = Stroke()->Points();
    if (event.ButtonDClick()) {
        if (IsActive() && DoubleClickAdds(event.GetPosition()))
            points.push_back(event.GetPosition());
        // Also reached by a double click before the first point. FinishWith then finds no active
        // stroke and cancels, and LastBounds copes with the empty list.
        Finish();
        m_cursor = wxCURSOR_ARROW;
        Add(area, any, LastBounds(points));
        return true;
    }
    if (event.LeftDown()) {
        if (IsActive()) {
            points.push_back(event.GetPosition());
            Add(area, any, LastBounds(points));
            CaptureMouse();
            return true;
        }
        points.assign(1, event.GetPosition());
        m_state = KXDRAW_ACTIVE;
        CaptureMouse();
        // One point draws nothing yet, so there is nothing to repaint.
        return false;
    }
    return MoveLastPoint(event, area, LastBounds);
}

void CKXDrawSplineManipulator::Finish()
{
    FinishWith(2);
}

// Works like the spline, with a second way to end: a press on the first corner. The bounds take in
// that corner because the closing edge moves with the last one.
bool CKXDrawPolygonManipulator::Handle(wxMouseEvent& event, wxRect& area)
{
    bool any = false;
    std::vector<wxPoint>& points = Stroke()->Points();
    if (event.ButtonDClick()) {
        if (!IsActive()) {
            m_state = KXDRAW_CANCELLED;
            return false;
        }
        if (DoubleClickAdds(event.GetPosition()))
            points.push_back(event.GetPosition());
        Finish();
        // ClosingBounds needs two points, and a double click can end a polygon that has one.
        if (points.size() > 1)
            Add(area, any, ClosingBounds(points));
        m_cursor = wxCURSOR_ARROW;
        return true;
    }
    if (event.LeftDown()) {
        if (!IsActive()) {
            points.assign(1, event.GetPosition());
            m_state = KXDRAW_ACTIVE;
            CaptureMouse();
            return false;
        }
        // With three corners or more, a click exactly on the first one closes the polygon.
        if (points.size() >= 3 && event.GetPosition() == points.front()) {
            Finish();
            m_cursor = wxCURSOR_ARROW;
        } else {
            points.push_back(event.GetPosition());
        }
        if (points.size() > 1)
            Add(area, any, ClosingBounds(points));
        // A polygon just closed must not capture the mouse: OnMouse turns away events once it is
        // done, so the release that would free it never reaches MoveLastPoint.
        if (IsActive())
            CaptureMouse();
        return true;
    }
    return MoveLastPoint(event, area, ClosingBounds);
}

void CKXDrawPolygonManipulator::Finish()
{
    FinishWith(3);
}

// ---- eraser

void CKXDrawEraseManipulator::ApplySettings(const CKXDrawSettings& settings)
{
    if (!m_action)
        return;
    wxPen pen(settings.pen);
    // Projecting caps carry the stroke half a width past its ends, in keeping with the square
    // shown by the overlay.
    pen.SetCap(wxCAP_PROJECTING);
    // The "no pen" setting is passed as false whatever the settings say, since the eraser works
    // through its pen.
    Erase()->SetPen(pen, false, settings.antialias);
}

bool CKXDrawEraseManipulator::OnMouse(wxMouseEvent& event)
{
    if (!m_action || IsDone() || IsCancelled())
        return true;
    const int w = Erase()->GetPen().GetWidth();
    const wxPoint p = event.GetPosition();
    // DrawOverlay leaves the square out once the pointer has left the canvas.
    m_outside = event.Leaving();
    bool any = false;
    wxRect area;
    // The square at the previous position has to be repainted too, or it would stay on screen. It
    // is added before m_last is overwritten, and skipped while m_last holds this marker pair.
    if (m_last.x != -100000 || m_last.y != -100000)
        Add(area, any, kxHandleRect(m_last, w, w));
    m_last = p;
    Add(area, any, kxHandleRect(p, w, w));
    std::vector<wxPoint>& points = Erase()->Points();
    if (event.LeftDown()) {
        if (IsIdle()) {
            m_state = KXDRAW_ACTIVE;
            points.assign(1, p);
        } else {
            m_state = KXDRAW_CANCELLED;
        }
    } else if (event.Dragging()) {
        if (IsActive()) {
            if (event.ShiftDown() && points.size() > 1)
                points.back() = p;
            else
                points.push_back(p);
            if (points.size() >= 2)
                Add(area, any, kxBoundingRect(points[points.size() - 2], points.back()));
            // Called on every drag, but it takes the mouse only the first time; a press alone does
            // not capture.
            CaptureMouse();
        } else {
            m_state = KXDRAW_CANCELLED;
        }
    } else if (event.LeftUp()) {
        Finish();
        if (points.size() >= 2)
            Add(area, any, kxBoundingRect(points[points.size() - 2], points.back()));
        ReleaseMouse();
    }
    // The pointer hides; the overlay shows the eraser's square instead.
    if (m_canvas)
        m_canvas->SetCursor(wxCursor(wxCURSOR_BLANK));
    // Done even for plain moves, because the square follows the pointer with no button down. A pen
    // 10 wide widens the area by 22 pixels.
    if (!IsDone())
        RefreshImageRect(kxInflateRect(area, 2 * w + 2));
    return true;
}

void CKXDrawEraseManipulator::Finish()
{
    if (m_action && IsActive() && !Erase()->Points().empty())
        m_state = KXDRAW_DONE;
    else
        Cancel();
}

void CKXDrawEraseManipulator::DrawOverlay(CKXGraphicsContext* gc)
{
    if (m_outside || IsDone() || IsCancelled() || !m_action || !gc)
        return;
    const int w = Erase()->GetPen().GetWidth();
    const wxRect square = kxHandleRect(m_last, w, w);
    // The overlay's context maps image pixels to the window; the outline is drawn in window
    // pixels so it stays one pixel wide at every zoom.
    gc->PushState();
    // Read before the transform is reset below, since the square's corner and size are still in
    // image pixels.
    const CKXGraphicsMatrix transform = gc->GetTransform();
    double x = square.x;
    double y = square.y;
    double sw = square.width;
    double sh = square.height;
    // The corner needs scale and offset, the size only the scale, hence two different calls.
    transform.TransformPoint(&x, &y);
    transform.TransformDistance(&sw, &sh);
    gc->SetTransform(gc->CreateMatrix());
    gc->SetPenFromWx(*wxBLACK_PEN);
    gc->SetBrushFromWx(*wxTRANSPARENT_BRUSH);
    // Far zoomed out the square would vanish: 10 pixels at a zoom of 0.1 come to 1, so a 2 by 2
    // box around the point is drawn instead.
    if (static_cast<int>(sw) < 2)
        gc->DrawRectangle(static_cast<int>(x) - 1, static_cast<int>(y) - 1, 2, 2);
    else
        gc->DrawRectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(sw), static_cast<int>(sh));
    gc->PopState();
}
