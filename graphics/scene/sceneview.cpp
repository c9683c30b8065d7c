/*
 * Shows a scene graph in a scrolled window: it passes mouse, key and command events to the graph
 * and paints the result through a back buffer. Mouse positions are converted from client pixels to
 * scene units on the way in. What the graph marks as dirty is then converted back and invalidated
 * in the window. Event handling, invalidation and painting rest on one mapping, view = scene *
 * zoom + scene origin - scroll offset, so a change to it in one place must be made in the others.
 * The window owns the graph and can run without one, except in GetZoomedSize.
 */
#include "graphics/scene/sceneview.h"

#include <algorithm>

#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>

#include "core/kxgeometry.h"

namespace {

// ViewToScene divides by the zoom, so the lower limit must stay above zero. At 0.1 the scroll rate
// set in UpdateVirtualSize, zoom * 10 cut to an integer, is still 1.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 4.0;
constexpr double kZoomStep = 0.1;

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CKXSceneViewWindow, wxScrolledWindowEx)
    EVT_LEFT_DOWN(CKXSceneViewWindow::OnLeftDown)
    EVT_LEFT_UP(CKXSceneViewWindow::OnLeftUp)
    EVT_RIGHT_DOWN(CKXSceneViewWindow::OnRightDown)
    EVT_RIGHT_UP(CKXSceneViewWindow::OnRightUp)
    EVT_MIDDLE_DOWN(CKXSceneViewWindow::OnMiddleDown)
    EVT_MOTION(CKXSceneViewWindow::OnMotion)
    EVT_ENTER_WINDOW(CKXSceneViewWindow::OnEnterWindow)
    EVT_MOUSEWHEEL(CKXSceneViewWindow::OnMouseWheel)
    EVT_LEFT_DCLICK(CKXSceneViewWindow::OnLeftDClick)
    EVT_MOUSE_CAPTURE_LOST(CKXSceneViewWindow::OnMouseCaptureLost)
    EVT_KEY_DOWN(CKXSceneViewWindow::OnKeyDown)
    EVT_KEY_UP(CKXSceneViewWindow::OnKeyUp)
    EVT_CHAR(CKXSceneViewWindow::OnChar)
    EVT_KILL_FOCUS(CKXSceneViewWindow::OnKillFocus)
    EVT_SCROLLWIN(CKXSceneViewWindow::OnScrollWin)
    EVT_SIZE(CKXSceneViewWindow::OnSize)
    EVT_ERASE_BACKGROUND(CKXSceneViewWindow::OnEraseBackground)
wxEND_EVENT_TABLE()
// clang-format on

CKXSceneViewWindow::CKXSceneViewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size, long style, const wxString& name)
    : wxScrolledWindowEx(parent, id, pos, size, style, name)
{
    // With this style the system erases nothing before a paint, so OnDraw has to cover the whole
    // update region.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxSize display = wxGetDisplaySize();
    m_backBuffer = CKXGraphicsBitmap(std::max(display.x, 1), std::max(display.y, 1));
}

CKXSceneViewWindow::~CKXSceneViewWindow()
{
    // A window must not be destroyed while it holds the capture, as could happen when it closes
    // during a drag.
    if (HasCapture())
        ReleaseMouse();
    // The graph's items may still ask the view for its zoom while they are destroyed.
    m_graph.reset();
}

// Takes ownership and deletes the previous graph, so the argument must not be the graph already
// held. The scroll range is not recalculated here; that is left to UpdateVirtualSize.
void CKXSceneViewWindow::SetSceneGraph(CKXSceneGraph* graph)
{
    m_graph.reset(graph);
    Refresh(false);
}

void CKXSceneViewWindow::GetScale(double* x, double* y) const
{
    if (x)
        *x = m_zoomX;
    if (y)
        *y = m_zoomY;
}

// Margins are view pixels: they are added after scaling, so they stay the same at each zoom.
void CKXSceneViewWindow::SetMargins(double left, double top, double right, double bottom)
{
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

// Needs a graph and two non-null pointers. The scaled extent is cut to whole pixels before the
// margins are added: width 101 at zoom 0.5 gives 50, and margins of 10 on both sides make it 70.
void CKXSceneViewWindow::GetZoomedSize(int* w, int* h) const
{
    const wxRect e = m_graph->GetExtent();
    *w = static_cast<int>(static_cast<int>(e.width * m_zoomX) + m_marginLeft + m_marginRight);
    *h = static_cast<int>(static_cast<int>(e.height * m_zoomY) + m_marginTop + m_marginBottom);
}

// Gives the place of scene point (0, 0) in the unscrolled view. Without a graph the outputs are
// left untouched, so callers set them to 0 first.
void CKXSceneViewWindow::GetSceneOrigin(int* x, int* y) const
{
    if (!m_graph)
        return;
    const wxSize virt = GetVirtualSize();
    const wxRect e = m_graph->GetExtent();
    int W = 0, H = 0;
    GetZoomedSize(&W, &H);
    // The free space goes to the side opposite the alignment, or is split when centred: a virtual
    // width of 800 and a zoomed width of 400 leave 200 on the left.
    int ox = m_hAlign == kAlignRight ? virt.x - W : m_hAlign == kAlignLeft ? 0 : (virt.x - W) / 2;
    int oy = m_vAlign == kAlignBottom ? virt.y - H : m_vAlign == kAlignTop ? 0 : (virt.y - H) / 2;
    ox = static_cast<int>(ox + m_marginLeft);
    oy = static_cast<int>(oy + m_marginTop);
    // Shifts the origin so that the extent's own corner, not scene 0, lands at the aligned place.
    // With e.x = -50 at zoom 2 the origin moves right by 100. The results below are kept from
    // going negative.
    ox = static_cast<int>(-e.x * m_zoomX + ox);
    oy = static_cast<int>(-e.y * m_zoomY + oy);
    if (x)
        *x = std::max(ox, 0);
    if (y)
        *y = std::max(oy, 0);
}

void CKXSceneViewWindow::UpdateVirtualSize()
{
    if (!m_graph)
    {
        SetVirtualSize(-1, -1);
        return;
    }
    int W = 0, H = 0;
    GetZoomedSize(&W, &H);
    if (m_virtualSize == wxSize(W, H))
        return;
    SetVirtualSize(W, H);
    // One scroll step is about 10 scene units at any zoom, for example 15 pixels at zoom 1.5.
    SetScrollRate(static_cast<int>(m_zoomX * 10), static_cast<int>(m_zoomY * 10));
}

// Undoes the scrolling, then the origin, then the zoom. Client x 110 with a scroll offset of 30,
// an origin of 20 and zoom 2 gives (110 + 30 - 20) / 2 = 60.
wxPoint CKXSceneViewWindow::ViewToScene(const wxPoint& p) const
{
    wxPoint u = CalcUnscrolledPosition(p);
    if (m_graph)
    {
        int ox = 0, oy = 0;
        GetSceneOrigin(&ox, &oy);
        u -= wxPoint(ox, oy);
    }
    return wxPoint(kxRoundHalfAway(u.x / m_zoomX), kxRoundHalfAway(u.y / m_zoomY));
}

wxRect CKXSceneViewWindow::ViewToSceneRect(const wxRect& r) const
{
    return wxRect(ViewToScene(r.GetPosition()),
                  wxSize(kxRoundHalfAway(r.width / m_zoomX), kxRoundHalfAway(r.height / m_zoomY)));
}

// The same steps as ViewToScene in reverse order. Rounding makes the round trip inexact below zoom
// 1: at 0.5, scene 3 falls on pixel 1 or 2, which leads back to 2 or 4.
wxPoint CKXSceneViewWindow::SceneToView(const wxPoint& s) const
{
    wxPoint v(kxRoundHalfAway(s.x * m_zoomX), kxRoundHalfAway(s.y * m_zoomY));
    if (m_graph)
    {
        int ox = 0, oy = 0;
        GetSceneOrigin(&ox, &oy);
        v += wxPoint(ox, oy);
    }
    return CalcScrolledPosition(v);
}

wxRect CKXSceneViewWindow::SceneToViewRect(const wxRect& r) const
{
    return wxRect(SceneToView(r.GetPosition()),
                  wxSize(kxRoundHalfAway(r.width * m_zoomX), kxRoundHalfAway(r.height * m_zoomY)));
}

void CKXSceneViewWindow::RefreshSceneRect(const wxRect& rect, bool erase)
{
    // The inflation is in scene units and so grows with the zoom: 10 pixels at zoom 1, 40 at zoom
    // 4. Inflate changes its object, hence the copy.
    RefreshRect(SceneToViewRect(wxRect(rect).Inflate(10)), erase);
}

void CKXSceneViewWindow::RefreshDirtyArea()
{
    if (!m_graph)
        return;
    const wxRect dirty = m_graph->GetDirtyRect();
    if (dirty.IsEmpty())
        return;
    RefreshRect(SceneToViewRect(wxRect(dirty).Inflate(10)), false);
    // Cleared once the area is invalidated, so the next event repaints only what has changed
    // since.
    m_graph->ResetDirtyRect();
}

void CKXSceneViewWindow::RefreshView()
{
    Refresh(false);
}

void CKXSceneViewWindow::SetViewCursor(wxStockCursor cursor)
{
    SetCursor(wxCursor(cursor));
}

void CKXSceneViewWindow::SetViewToolTip(const wxString& text)
{
    if (text.empty())
        UnsetToolTip();
    else
        SetToolTip(text);
}

void CKXSceneViewWindow::ScrollToScenePoint(const wxPoint& point, bool horizontal, bool vertical)
{
    const wxPoint p = SceneToView(point);
    int sx = 0, sy = 0;
    GetViewStart(&sx, &sy);
    const wxSize client = GetClientSize();
    // Just enough: a point beyond an edge comes to rest on the last pixel inside it.
    const auto bringIn = [](int coordinate, int clientSize, int& start) {
        // With a client width of 400, a point at 420 adds 21 to the start and ends up at 399; a
        // point at -15 takes 15 off. A point already inside changes nothing.
        if (coordinate < 0)
            start += coordinate;
        else if (coordinate >= clientSize)
            start += coordinate - clientSize + 1;
    };
    if (horizontal)
        bringIn(p.x, client.x, sx);
    if (vertical)
        bringIn(p.y, client.y, sy);
    Scroll(sx, sy);
}

// Zooms both axes alike. A negative anchor.x means no anchor, and the start of (-1, -1) then
// leaves the scroll position as it is.
void CKXSceneViewWindow::SetZoom(double zoom, const wxPoint& anchor)
{
    if (!m_graph)
        return;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    wxPoint start(-1, -1);
    if (anchor.x >= 0)
    {
        int vx = 0, vy = 0;
        GetViewStart(&vx, &vy);
        // Keeps the content under the anchor in place, so it must run while the old zoom is still
        // stored. Anchor 100 with start 50, going from zoom 1 to 2, gives 150 * 2 - 100 = 200.
        start.x = static_cast<int>((anchor.x + vx) * zoom / m_zoomX - anchor.x);
        start.y = static_cast<int>((anchor.y + vy) * zoom / m_zoomY - anchor.y);
    }
    m_zoomX = m_zoomY = zoom;
    Freeze();
    // The new virtual size must be set before Scroll, which is limited to the current scroll
    // range.
    UpdateVirtualSize();
    Scroll(start.x, start.y);
    Refresh(false);
    Thaw();
}

// A positive capture takes the mouse, a negative one releases it, and 0 leaves it alone. The event
// enters the graph marked as skipped, so that an item can claim it by un-skipping it.
void CKXSceneViewWindow::ForwardMouse(wxMouseEvent& event,
                                      void (CKXSceneGraph::*handler)(wxMouseEvent&), int capture)
{
    const bool wasSkipped = event.GetSkipped();
    event.Skip();
    const wxPoint p = event.GetPosition();
    const wxPoint s = ViewToScene(p);
    if (capture > 0)
    {
        SetFocus();
        // A second button pressed during a drag finds the capture already held and must not take
        // it twice.
        if (!HasCapture())
            CaptureMouse();
    }
    else if (capture < 0 && HasCapture())
        ReleaseMouse();
    if (m_graph)
    {
        event.SetPosition(s);
        (m_graph.get()->*handler)(event);
        RefreshDirtyArea();
    }
    // The caller gets its own event back, in client pixels and with its former skip state,
    // whatever the graph did with it.
    event.SetPosition(p);
    event.Skip(wasSkipped);
}

void CKXSceneViewWindow::OnLeftDown(wxMouseEvent& event)
{
    ForwardMouse(event, &CKXSceneGraph::OnLeftDown, 1);
}

void CKXSceneViewWindow::OnLeftUp(wxMouseEvent& event)
{
    ForwardMouse(event, &CKXSceneGraph::OnLeftUp, -1);
}

void CKXSceneViewWindow::OnRightDown(wxMouseEvent& event)
{
    ForwardMouse(event, &CKXSceneGraph::OnRightDown, 1);
}

void CKXSceneViewWindow::OnRightUp(wxMouseEvent& event)
{
    ForwardMouse(event, &CKXSceneGraph::OnRightUp, -1);
}

void CKXSceneViewWindow::OnMotion(wxMouseEvent& event)
{
    ForwardMouse(event, &CKXSceneGraph::OnMouseMove, 0);
}

// The pointer can come back without moving, when a window that covered the view closes: the
// graph would keep the tooltip and cursor of the item it last saw, and the toolkit shows that
// stale tooltip. A drag holding the capture has its own motion events and is left alone.
void CKXSceneViewWindow::OnEnterWindow(wxMouseEvent& event)
{
    if (!HasCapture())
    {
        // Works on a copy, so the original enter event keeps its type when it is passed on.
        wxMouseEvent move(event);
        move.SetEventType(wxEVT_MOTION);
        ForwardMouse(move, &CKXSceneGraph::OnMouseMove, 0);
    }
    event.Skip();
}

void CKXSceneViewWindow::OnLeftDClick(wxMouseEvent& event)
{
    ForwardMouse(event, &CKXSceneGraph::OnLeftDClick, 0);
}

void CKXSceneViewWindow::OnMiddleDown(wxMouseEvent& event)
{
    event.Skip();
}

void CKXSceneViewWindow::OnMouseWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta();
    if (event.ControlDown() && delta != 0)
    {
        // Fine wheels send parts of a notch, which are summed until a whole one is reached. With a
        // delta of 120, turns of 50, 50 and 50 give one notch at the third and leave 30.
        m_zoomWheel += event.GetWheelRotation();
        const int notches = m_zoomWheel / delta;
        m_zoomWheel -= notches * delta;
        if (notches != 0)
            SetZoom(m_zoomX + notches * kZoomStep, event.GetPosition());
        return;
    }
    if (event.ShiftDown() && delta != 0)
    {
        m_shiftWheel += event.GetWheelRotation();
        const int notches = m_shiftWheel / delta;
        m_shiftWheel -= notches * delta;
        if (notches != 0)
        {
            int vx = 0, vy = 0;
            GetViewStart(&vx, &vy);
            int sx = 0, sy = 0;
            GetScrollPixelsPerUnit(&sx, &sy);
            Scroll(vx + notches * sx, vy);
        }
        return;
    }
    event.Skip();
}

// The toolkit requires a window that captures the mouse to handle this event. A made-up left
// release at the current pointer position ends the drag in the graph.
void CKXSceneViewWindow::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    if (IsAutoScrolling())
        StopAutoScrolling();
    const wxMouseState state = wxGetMouseState();
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(ScreenToClient(state.GetPosition()));
    up.m_controlDown = state.ControlDown();
    up.SetEventObject(this);
    // Through the window's own handler, so a view that handles releases itself sees this one.
    GetEventHandler()->ProcessEvent(up);
}

void CKXSceneViewWindow::ForwardKey(wxKeyEvent& event,
                                    void (CKXSceneGraph::*handler)(wxKeyEvent&))
{
    // Skipped first, so the key goes on to normal processing unless the graph un-skips it. Unlike
    // in ForwardMouse, the graph's decision stands.
    event.Skip();
    if (!m_graph)
        return;
    (m_graph.get()->*handler)(event);
    RefreshDirtyArea();
}

void CKXSceneViewWindow::OnKeyDown(wxKeyEvent& event)
{
    ForwardKey(event, &CKXSceneGraph::OnKeyDown);
}

void CKXSceneViewWindow::OnKeyUp(wxKeyEvent& event)
{
    ForwardKey(event, &CKXSceneGraph::OnKeyUp);
}

void CKXSceneViewWindow::OnChar(wxKeyEvent& event)
{
    ForwardKey(event, &CKXSceneGraph::OnChar);
}

void CKXSceneViewWindow::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
}

void CKXSceneViewWindow::OnScrollWin(wxScrollWinEvent& event)
{
    event.Skip();
    ContinueDragWhileAutoScrolling(event);
}

void CKXSceneViewWindow::OnCommand(wxCommandEvent& event)
{
    const bool wasSkipped = event.GetSkipped();
    event.Skip();
    if (m_graph)
    {
        m_graph->OnCommand(event);
        RefreshDirtyArea();
    }
    event.Skip(wasSkipped);
}

void CKXSceneViewWindow::OnUpdateUI(wxUpdateUIEvent& event)
{
    const bool wasSkipped = event.GetSkipped();
    event.Skip();
    if (m_graph)
        m_graph->OnUpdateUI(event);
    event.Skip(wasSkipped);
}

void CKXSceneViewWindow::OnSize(wxSizeEvent& event)
{
    // The view moves under a tooltip the toolkit placed for the old layout (toolbars that come
    // with a selection push it down): left up, it would sit over the object the user is about
    // to press and take that press.
    if (GetToolTip())
        UnsetToolTip();
    // Alignment can move the whole scene when the size changes, so repainting just the newly
    // exposed strip would not do.
    Refresh(false);
    event.Skip();
}

// Swallows the erase request: OnDraw paints the background itself, and erasing first would
// flicker.
void CKXSceneViewWindow::OnEraseBackground(wxEraseEvent&) {}

void CKXSceneViewWindow::DrawBackground(CKXGraphicsContext* gc)
{
    const wxSize display = wxGetDisplaySize();
    gc->SetPen(KXNullGraphicsPen);
    gc->SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
    gc->DrawRectangle(0, 0, display.x, display.y);
}

// Empty by default. OnDraw calls it after the scene transform is popped, so it draws on top in
// client pixels.
void CKXSceneViewWindow::DrawOverlay(CKXGraphicsContext*) {}

void CKXSceneViewWindow::OnDraw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    // The buffer is made at least as large as the display, so ordinary resizing does not
    // reallocate it. It is replaced when the client area outgrows it, and the 1 rules out an empty
    // bitmap.
    if (m_backBuffer.IsNull() || m_backBuffer.GetWidth() < client.x ||
        m_backBuffer.GetHeight() < client.y)
    {
        const wxSize display = wxGetDisplaySize();
        m_backBuffer = CKXGraphicsBitmap(std::max({client.x, display.x, 1}),
                                         std::max({client.y, display.y, 1}));
    }
    int vx = 0, vy = 0;
    GetViewStart(&vx, &vy);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(m_backBuffer));
    if (!gc || !gc->IsOk())
    {
        dc.SetDeviceOrigin(0, 0);
        dc.Clear();
        return;
    }
    const wxRegion& update = GetUpdateRegion();
    // Set outside the push and pop pairs, so it limits background, scene and overlay alike.
    gc->Clip(update);
    gc->PushState();
    DrawBackground(gc.get());
    gc->PopState();
    int sw = 0, sh = 0;
    if (m_graph)
        m_graph->GetSceneSize(&sw, &sh);
    if (m_graph && sw > 0 && sh > 0)
    {
        gc->PushState();
        int ox = 0, oy = 0;
        GetSceneOrigin(&ox, &oy);
        // Translation comes before scaling because the offsets are already in pixels.
        gc->Translate(ox - vx, oy - vy);
        gc->Scale(m_zoomX, m_zoomY);
        // The extra 6 scene units keep items at the edge of the update area from being lost to
        // rounding.
        const wxRect clip = ViewToSceneRect(update.GetBox()).Inflate(6);
        m_graph->DrawBackground(gc.get());
        m_graph->Draw(gc.get(), clip);
        m_graph->DrawSnapGuides(gc.get());
        gc->PopState();
    }
    gc->PushState();
    DrawOverlay(gc.get());
    gc->PopState();
    // The context must be closed before the bitmap is read, so that all drawing has reached it.
    gc.reset();
    std::unique_ptr<CKXGraphicsContext> out(CKXGraphicsContext::CreateFromDC(dc));
    // The DC is already shifted by the scroll offset; drawing at the view start cancels that and
    // puts the buffer's corner at the client's corner.
    if (out && out->IsOk())
        out->DrawBitmap(m_backBuffer, vx, vy, 255);
}
