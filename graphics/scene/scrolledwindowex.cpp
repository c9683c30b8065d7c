/*
 * Runs a scrolled window on pixel positions: bars, keys, wheel, child focus and painting share the
 * position, range and page fields inherited from the scroll helper. Keys and wheel become scroll
 * events that HandleOnScroll limits through CalcScrollInc and applies; DoScroll moves to a
 * position without such events, and AdjustScrollbars recomputes the fields when the size or the
 * rate changes. A new position is stored before the content is shifted, because the paint that
 * follows takes its origin from it. The bars and scroll events belong to m_win, the moving content
 * and children to m_targetWindow.
 */
#include "graphics/scene/scrolledwindowex.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/utils.h>

// clang-format off
wxBEGIN_EVENT_TABLE(wxScrolledWindowEx, wxScrolledWindow)
    EVT_SCROLLWIN(wxScrolledWindowEx::HandleOnScroll)
    EVT_CHAR(wxScrolledWindowEx::HandleOnChar)
    EVT_CHILD_FOCUS(wxScrolledWindowEx::HandleOnChildFocus)
    EVT_PAINT(wxScrolledWindowEx::OnPaint)
    EVT_SIZE(wxScrolledWindowEx::OnSizeAdjust)
    EVT_ENTER_WINDOW(wxScrolledWindowEx::OnMouseEnterWindow)
    EVT_LEAVE_WINDOW(wxScrolledWindowEx::OnMouseLeaveWindow)
    EVT_MOTION(wxScrolledWindowEx::OnMouseMotion)
    EVT_MOUSEWHEEL(wxScrolledWindowEx::HandleOnMouseWheel)
wxEND_EVENT_TABLE()
// clang-format on

wxScrolledWindowEx::wxScrolledWindowEx(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size, long style, const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style, name)
{
    // The helper's own event handler would scroll, page and paint in scroll units ahead of
    // this table; every event it took is handled here in pixels instead.
    DeleteEvtHandler();
}

wxScrolledWindowEx::~wxScrolledWindowEx() = default;

// Content coordinates to window coordinates. With the position at 120, content x 300 shows at
// window x 180, and DoCalcUnscrolledPosition turns 180 back into 300. Either output pointer may be
// null.
void wxScrolledWindowEx::DoCalcScrolledPosition(int x, int y, int* xx, int* yy) const
{
    if (xx)
        *xx = x - m_xScrollPosition;
    if (yy)
        *yy = y - m_yScrollPosition;
}

void wxScrolledWindowEx::DoCalcUnscrolledPosition(int x, int y, int* xx, int* yy) const
{
    if (xx)
        *xx = x + m_xScrollPosition;
    if (yy)
        *yy = y + m_yScrollPosition;
}

wxPoint wxScrolledWindowEx::CalcScrolledPosition(const wxPoint& p) const
{
    wxPoint r;
    DoCalcScrolledPosition(p.x, p.y, &r.x, &r.y);
    return r;
}

wxPoint wxScrolledWindowEx::CalcUnscrolledPosition(const wxPoint& p) const
{
    wxPoint r;
    DoCalcUnscrolledPosition(p.x, p.y, &r.x, &r.y);
    return r;
}

void wxScrolledWindowEx::DoGetViewStart(int* x, int* y) const
{
    if (x)
        *x = m_xScrollPosition;
    if (y)
        *y = m_yScrollPosition;
}

// Recomputes one direction. Client 300 and virtual 1000 give range 1000, page 300 and a position
// of at most 700; when the client grows to 400, a position of 700 is pulled back to 600. A zero
// step, or content that fits, sets all three to 0, which brings the view back to the origin.
void wxScrolledWindowEx::AdjustDirection(int orient, int clientSize, int virtualSize)
{
    const bool horz = orient == wxHORIZONTAL;
    int& pos = horz ? m_xScrollPosition : m_yScrollPosition;
    int& range = horz ? m_xScrollLines : m_yScrollLines;
    int& page = horz ? m_xScrollLinesPerPage : m_yScrollLinesPerPage;
    const int step = horz ? m_xScrollPixelsPerLine : m_yScrollPixelsPerLine;
    if (step != 0 && clientSize < virtualSize)
    {
        range = virtualSize;
        page = std::max(clientSize, 1);
        pos = std::clamp(pos, 0, range - page);
    }
    else
        range = pos = page = 0;
    m_win->SetScrollbar(orient, pos, page, range, true);
}

void wxScrolledWindowEx::AdjustScrollbars()
{
    // A scroll bar appearing or disappearing resizes the window and calls back in here.
    static bool s_inside = false;
    if (s_inside || !m_targetWindow)
        return;
    s_inside = true;
    const int oldX = m_xScrollPosition, oldY = m_yScrollPosition;
    // Showing one bar shrinks the room for the other, so the sizes are settled by repetition. With
    // bars 20 thick, content of 600 x 395 in a 500 x 400 client needs the horizontal bar first;
    // the height falls to 380, the second pass adds the vertical bar, and the third finds the size
    // unchanged.
    for (int pass = 0; pass < 5; ++pass)
    {
        const wxSize target = GetTargetSize();
        const wxSize virt = m_win->GetVirtualSize();
        AdjustDirection(wxHORIZONTAL, target.x, virt.x);
        AdjustDirection(wxVERTICAL, target.y, virt.y);
        if (GetTargetSize() == target)
            break;
    }
    s_inside = false;
    const int dx = oldX - m_xScrollPosition, dy = oldY - m_yScrollPosition;
    if (dx != 0)
    {
        if (m_xScrollingEnabled)
            ScrollTarget(dx, 0);
        else
            m_targetWindow->Refresh(true, GetScrollRect());
    }
    if (dy != 0)
    {
        if (m_yScrollingEnabled)
            ScrollTarget(0, dy);
        else
            m_targetWindow->Refresh(true, GetScrollRect());
    }
}

// A rate of 0 turns that direction off, and AdjustScrollbars then puts its position back to 0.
void wxScrolledWindowEx::SetScrollRate(int xstep, int ystep)
{
    m_xScrollPixelsPerLine = xstep;
    m_yScrollPixelsPerLine = ystep;
    AdjustScrollbars();
}

void wxScrolledWindowEx::ScrollTarget(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    wxWindowList children;
    bool hidden = false;
    for (wxWindow* child : m_targetWindow->GetChildren())
    {
        if (child->IsTopLevel())
            continue;
        children.push_back(child);
        hidden = hidden || !child->IsShown();
    }
    if (!hidden)
    {
        m_targetWindow->ScrollWindow(dx, dy, GetScrollRect());
        return;
    }
    // The toolkit's scroll shifts the allocation of every child in place, which GTK refuses
    // for a hidden one (an editor kept hidden between edits): the children are moved as that
    // scroll would have moved them and the view is painted again instead.
    for (wxWindow* child : children)
    {
        const wxRect r = child->GetRect();
        // Without the flag, a child that lands on x or y -1 would be misplaced, because SetSize
        // takes -1 as a default coordinate.
        child->SetSize(r.x + dx, r.y + dy, r.width, r.height, wxSIZE_ALLOW_MINUS_ONE);
    }
    m_targetWindow->Refresh(true, GetScrollRect());
}

// Works out the increment without moving the view, so HandleOnScroll and
// ContinueDragWhileAutoScrolling get the same answer as long as the position has not changed. With
// range 1000, page 300 and position 650, a page down asks for 300 but gets 50, as 700 is the last
// position.
int wxScrolledWindowEx::CalcScrollInc(wxScrollWinEvent& event)
{
    const bool horz = event.GetOrientation() == wxHORIZONTAL;
    const int pos = horz ? m_xScrollPosition : m_yScrollPosition;
    const int range = horz ? m_xScrollLines : m_yScrollLines;
    const int page = horz ? m_xScrollLinesPerPage : m_yScrollLinesPerPage;
    const int step = horz ? m_xScrollPixelsPerLine : m_yScrollPixelsPerLine;
    const wxEventType type = event.GetEventType();
    int inc = 0;
    if (type == wxEVT_SCROLLWIN_TOP)
        inc = -pos;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        inc = range - pos;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        inc = -step;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        inc = step;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        inc = -page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        inc = page;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        inc = event.GetPosition() - pos;
    if (step <= 0)
    {
        // Scrolling is off in this direction: a position taken from an event (a key's
        // "End" arrives as -1 here) would shift the content off its origin.
        m_targetWindow->Refresh(true, GetScrollRect());
        return 0;
    }
    const int maxPos = std::max(range - page, 0);
    if (pos + inc < 0)
        inc = -pos;
    else if (pos + inc > maxPos)
        inc = maxPos - pos;
    return inc;
}

void wxScrolledWindowEx::HandleOnScroll(wxScrollWinEvent& event)
{
    const int inc = CalcScrollInc(event);
    if (inc == 0)
    {
        event.Skip();
        return;
    }
    const bool horz = event.GetOrientation() == wxHORIZONTAL;
    const bool enabled = horz ? m_xScrollingEnabled : m_yScrollingEnabled;
    // Pending repaints are painted at the old position first; the shift would otherwise carry
    // stale pixels along.
    if (enabled)
        m_targetWindow->Update();
    int& pos = horz ? m_xScrollPosition : m_yScrollPosition;
    pos += inc;
    m_win->SetScrollPos(horz ? wxHORIZONTAL : wxVERTICAL, pos, true);
    // The content moves against the position: 30 further down shifts the pixels by -30.
    if (enabled)
        ScrollTarget(horz ? -inc : 0, horz ? 0 : -inc);
    else
        m_targetWindow->Refresh(true, GetScrollRect());
}

// Must run before the scroll is applied, because the increment is counted from the position at
// that time. With the pointer at y 420 and a line step of 10 down, the drag handler sees y 430.
void wxScrolledWindowEx::ContinueDragWhileAutoScrolling(wxScrollWinEvent& event)
{
    if (!IsAutoScrolling())
        return;
    const int inc = CalcScrollInc(event);
    const wxMouseState state = wxGetMouseState();
    wxPoint p = ScreenToClient(state.GetPosition());
    if (event.GetOrientation() == wxHORIZONTAL)
        p.x += inc;
    else
        p.y += inc;
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(p);
    motion.m_controlDown = state.ControlDown();
    motion.m_leftDown = state.LeftIsDown();
    motion.m_rightDown = state.RightIsDown();
    motion.SetEventObject(this);
    GetEventHandler()->ProcessEvent(motion);
}

// Sets the position directly, without scroll events. Negative coordinates, -1 included, mean the
// start and not "unchanged", so a caller that moves one direction passes the current position for
// the other, as HandleOnChildFocus does. A direction with step 0 keeps its position.
void wxScrolledWindowEx::DoScroll(int x, int y)
{
    if (!m_targetWindow)
        return;
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x == m_xScrollPosition && y == m_yScrollPosition)
        return;
    int nx = m_xScrollPosition, ny = m_yScrollPosition;
    if (x != nx && m_xScrollPixelsPerLine != 0)
        nx = std::clamp(x, 0, std::max(m_xScrollLines - m_xScrollLinesPerPage, 0));
    if (y != ny && m_yScrollPixelsPerLine != 0)
        ny = std::clamp(y, 0, std::max(m_yScrollLines - m_yScrollLinesPerPage, 0));
    if (nx == m_xScrollPosition && ny == m_yScrollPosition)
        return;
    m_targetWindow->Update();
    if (nx != m_xScrollPosition)
    {
        const int old = m_xScrollPosition;
        m_xScrollPosition = nx;
        m_win->SetScrollPos(wxHORIZONTAL, nx, true);
        ScrollTarget(old - nx, 0);
    }
    if (ny != m_yScrollPosition)
    {
        const int old = m_yScrollPosition;
        m_yScrollPosition = ny;
        m_win->SetScrollPos(wxVERTICAL, ny, true);
        ScrollTarget(0, old - ny);
    }
}

void wxScrolledWindowEx::SendThumbTrack(int orient, int pos)
{
    wxScrollWinEvent ev(wxEVT_SCROLLWIN_THUMBTRACK, pos, orient);
    ev.SetEventObject(m_win);
    m_win->GetEventHandler()->ProcessEvent(ev);
}

// Turns the key into a target position and sends it as a thumb-track event, so keys pass through
// the same handlers and limits as dragging the bar. The target may be out of range here, such as
// -10 for the up key at the top: CalcScrollInc cuts it.
void wxScrolledWindowEx::HandleOnChar(wxKeyEvent& event)
{
    int vx = 0, vy = 0;
    DoGetViewStart(&vx, &vy);
    int cw = 0, ch = 0;
    GetTargetSize(&cw, &ch);
    int W = 0, H = 0;
    m_targetWindow->GetVirtualSize(&W, &H);
    if (m_xScrollPixelsPerLine == 0)
    {
        cw = 0;
        W = -1;
    }
    if (m_yScrollPixelsPerLine == 0)
    {
        ch = 0;
        H = -1;
    }
    int x = vx, y = vy;
    const bool ctrl = event.ControlDown();
    switch (event.GetKeyCode())
    {
    case WXK_END:
        x = W - cw;
        if (ctrl)
            y = H - ch;
        break;
    case WXK_HOME:
        x = 0;
        if (ctrl)
            y = 0;
        break;
    case WXK_LEFT: x = vx - m_xScrollPixelsPerLine; break;
    case WXK_RIGHT: x = vx + m_xScrollPixelsPerLine; break;
    case WXK_UP: y = vy - m_yScrollPixelsPerLine; break;
    case WXK_DOWN: y = vy + m_yScrollPixelsPerLine; break;
    case WXK_PAGEUP: y = vy - m_yScrollLinesPerPage; break;
    case WXK_PAGEDOWN: y = vy + m_yScrollLinesPerPage; break;
    default: event.Skip(); return;
    }
    if (x != vx)
        SendThumbTrack(wxHORIZONTAL, x);
    if (y != vy)
        SendThumbTrack(wxVERTICAL, y);
}

void wxScrolledWindowEx::HandleOnChildFocus(wxChildFocusEvent& event)
{
    // Nested scrolled windows see the event too.
    event.Skip();
    wxWindow* win = event.GetWindow();
    if (!win || win == this)
        return;
    // Climbs to the direct child that holds the focused window, since its rectangle is in this
    // window's coordinates; a deeper one would be relative to its own parent.
    while (win && win->GetParent() != this)
        win = win->GetParent();
    if (!win)
        return;
    const wxRect r = win->GetRect();
    int cw = 0, ch = 0;
    GetClientSize(&cw, &ch);
    int vx = 0, vy = 0;
    DoGetViewStart(&vx, &vy);
    // Child rectangles already include the scroll, so a negative y is the amount hidden above.
    // Below the edge one step is added: with height 200, bottom 249 and step 10 the view goes down
    // 59, leaving the child's last row at 190.
    if (m_yScrollPixelsPerLine > 0)
    {
        if (r.y < 0)
            vy += r.y;
        else if (r.GetBottom() > ch)
            vy += r.GetBottom() + m_yScrollPixelsPerLine - ch;
    }
    if (m_xScrollPixelsPerLine > 0)
    {
        if (r.x < 0)
            vx += r.x;
        else if (r.GetRight() > cw)
            vx += r.GetRight() + m_xScrollPixelsPerLine - cw;
    }
    DoScroll(vx, vy);
}

void wxScrolledWindowEx::DoPrepareDC(wxDC& dc)
{
    dc.SetDeviceOrigin(-m_xScrollPosition, -m_yScrollPosition);
    dc.SetUserScale(m_scaleX, m_scaleY);
}

// A paint handler has to create the paint DC even when nothing is drawn, or on Windows the area
// stays invalid and paint events keep coming.
void wxScrolledWindowEx::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DoPrepareDC(dc);
    OnDraw(dc);
}

void wxScrolledWindowEx::OnSizeAdjust(wxSizeEvent& event)
{
    event.Skip();
    AdjustScrollbars();
}

// Entering ends an auto-scroll. This forward and the one for leaving are needed because the
// helper's own event handler is deleted in the constructor.
void wxScrolledWindowEx::OnMouseEnterWindow(wxMouseEvent& event)
{
    HandleOnMouseEnter(event);
}

void wxScrolledWindowEx::OnMouseLeaveWindow(wxMouseEvent& event)
{
    HandleOnMouseLeave(event);
}

// The leave event alone does not start the auto-scroll: right after a press the window can get
// its leave while the pointer is still inside (seen on a busy machine), and no other comes when
// the pointer then goes out. A captured move outside the window starts it as well.
void wxScrolledWindowEx::OnMouseMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!HasCapture() || IsAutoScrolling() || wxRect(GetClientSize()).Contains(event.GetPosition()))
        return;
    wxMouseEvent leave(event);
    leave.SetEventType(wxEVT_LEAVE_WINDOW);
    HandleOnMouseLeave(leave);
}

void wxScrolledWindowEx::HandleOnMouseWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta();
    if (delta <= 0)
    {
        event.Skip();
        return;
    }
    const bool horz = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
    int& accum = horz ? m_wheelRotationX : m_wheelRotation;
    accum += event.GetWheelRotation();
    const int notches = accum / delta;
    // The remainder keeps its sign for the next event. With delta 120, three turns of 40 make one
    // notch; a turn of -150 gives one notch back and leaves -30.
    accum -= notches * delta;
    const int lines = notches * std::max(event.GetLinesPerAction(), 1);
    // Up the wheel is up the page; right on a horizontal wheel is right.
    wxEventType type;
    if (horz)
        type = lines > 0 ? wxEVT_SCROLLWIN_LINEDOWN : wxEVT_SCROLLWIN_LINEUP;
    else
        type = lines > 0 ? wxEVT_SCROLLWIN_LINEUP : wxEVT_SCROLLWIN_LINEDOWN;
    for (int i = 0; i < std::abs(lines); ++i)
    {
        // Separate line events let a handler see and limit each step; the position 0 is unused, as
        // CalcScrollInc reads it only for thumb events.
        wxScrollWinEvent ev(type, 0, horz ? wxHORIZONTAL : wxVERTICAL);
        ev.SetEventObject(m_win);
        m_win->GetEventHandler()->ProcessEvent(ev);
    }
}
