/*
 * Puts the capture area on the screen and lets the user drag it, in one of two forms: a single
 * window with frame, handles, crosshair and banner, or four edge strips around a centre pane. Both
 * build on a layered window that takes a picture together with an input shape cut from its
 * non-transparent pixels, so that clicks in the hollow middle reach what lies below. A drag turns
 * pointer positions into a new rectangle, clamps it to the virtual screen, places the windows and
 * then reports the change, with one more event when the drag ends. Rectangles set by the program
 * are clamped and placed the same way but send no event.
 */
#include "capture/kxcaptureareawnd.h"

#include <algorithm>
#include <memory>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include "capture/kxwindowstacking.h"

wxDEFINE_EVENT(kxEVT_AREA_MOVE, KXCaptureAreaEvent);
wxDEFINE_EVENT(kxEVT_AREA_CHANGING, KXCaptureAreaEvent);
wxDEFINE_EVENT(kxEVT_AREA_CHANGED, KXCaptureAreaEvent);
wxDEFINE_EVENT(kxEVT_AREA_DRAG_END, KXCaptureAreaEvent);

namespace {

const wxColour kAreaGreen(0, 164, 0, 255);
const wxColour kAreaGrey(128, 128, 128, 255);

// The non-transparent pixels of the top-left width x height of picture, as a region.
cairo_region_t* AreaOpaqueRegion(const CKXGraphicsBitmap& picture, int width, int height)
{
    // The caller owns the region and destroys it. Without a surface it stays empty, and a window
    // given an empty input shape takes no clicks.
    cairo_region_t* region = cairo_region_create();
    cairo_surface_t* surface = picture.GetSurface();
    if (!surface)
        return region;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The picture may be larger or smaller than the window, since back bitmaps are reused, so the
    // scan stops at whichever ends first.
    width = std::min(width, cairo_image_surface_get_width(surface));
    height = std::min(height, cairo_image_surface_get_height(surface));
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by the stride, which may exceed width * 4. The top byte of each pixel
        // is its alpha.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        int x = 0;
        // Each run of non-zero alpha becomes one rectangle of height 1: alphas 0, 0, 255, 255, 0
        // give x 2, width 2. Faint pixels count as much as solid ones.
        while (x < width) {
            while (x < width && (row[x] >> 24) == 0)
                ++x;
            const int start = x;
            while (x < width && (row[x] >> 24) != 0)
                ++x;
            if (x > start) {
                const cairo_rectangle_int_t run{start, y, x - start, 1};
                cairo_region_union_rectangle(region, &run);
            }
        }
    }
    return region;
}

wxPen AreaGreyPen()
{
    wxPen pen(kAreaGrey, 1, wxPENSTYLE_SOLID);
    pen.SetCap(wxCAP_ROUND);
    pen.SetJoin(wxJOIN_ROUND);
    return pen;
}

void DrawAreaCrosshair(CKXGraphicsContext& gc, double cx, double cy)
{
    gc.SetBrush(gc.CreateBrush(wxBrush(wxColour(240, 240, 240, 192))));
    gc.SetPen(gc.CreatePen(AreaGreyPen()));
    // The half-transparent disc has non-zero alpha, so it joins the input shape and gives the user
    // a solid spot to grab in the hollow middle.
    gc.DrawEllipse(cx - 15, cy - 15, 30, 30);
    gc.StrokeLine(cx - 20, cy, cx + 20, cy);
    gc.StrokeLine(cx, cy - 20, cx, cy + 20);
}

void DrawAreaBusyBanner(CKXGraphicsContext& gc, int width, int height)
{
    gc.SetPen(CKXGraphicsPen());
    gc.SetBrush(gc.CreateBrush(wxBrush(wxColour(56, 99, 145, 238))));
    // In 800 x 600 the banner starts at (250, 240). In an area narrower than 300 the start is
    // negative and both sides are cut off equally.
    gc.DrawRectangle((width - 300) / 2, (height - 120) / 2, 300, 120);
    const wxFont font(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    gc.SetFont(gc.CreateFont(font, *wxWHITE));
    const wxString text = _("Preparing... Please wait.");
    double tw = 0;
    double th = 0;
    gc.GetTextExtent(text, &tw, &th, nullptr, nullptr);
    gc.DrawText(text, (width - tw) * 0.5, (height - th) * 0.5);
}

} // namespace

wxRect kxClampAreaRect(wxRect r, const wxRect& bounds, int minSize)
{
    // The size is settled before the position because the far-edge tests depend on it. The inner
    // max keeps the upper limit from falling below minSize, which std::clamp does not allow.
    r.width = std::clamp(r.width, minSize, std::max(minSize, bounds.width));
    r.height = std::clamp(r.height, minSize, std::max(minSize, bounds.height));
    r.x = std::max(r.x, bounds.x);
    r.y = std::max(r.y, bounds.y);
    // Within (0, 0) 1920 x 1080, a rectangle at (1900, -10) of 100 x 50 ends at (1820, 0). The far
    // edge is corrected last, so it wins when minSize exceeds the bounds.
    if (r.x + r.width > bounds.x + bounds.width)
        r.x = bounds.x + bounds.width - r.width;
    if (r.y + r.height > bounds.y + bounds.height)
        r.y = bounds.y + bounds.height - r.height;
    return r;
}

// ---------------------------------------------------------------------------------------

KXLayeredFrame::KXLayeredFrame(wxWindow* parent, wxWindowID id, const wxRect& rect)
{
    m_composited = IsComposited();
    // The background must be chosen before the window exists: a transparent one gets the
    // visual with alpha.
    SetBackgroundStyle(m_composited ? wxBG_STYLE_TRANSPARENT : wxBG_STYLE_PAINT);
    Create(parent, id, wxString(), rect.GetPosition(), rect.GetSize(),
           wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR);
    GtkWidget* widget = GetHandle();
    gtk_window_set_accept_focus(GTK_WINDOW(widget), FALSE);
    // Realizing creates the GdkWindow now. Without it there would be nothing to set the flag on,
    // and the X server looks at override redirect only when the window is mapped.
    gtk_widget_realize(widget);
    // Placed and stacked by us alone: no window manager frames, moves or focuses it.
    gdk_window_set_override_redirect(gtk_widget_get_window(widget), TRUE);
    Bind(wxEVT_PAINT, &KXLayeredFrame::OnPaint, this);
    // Swallowing the erase event keeps the default background from being painted under the
    // picture.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_CLOSE_WINDOW, &KXLayeredFrame::OnClose, this);
}

bool KXLayeredFrame::IsComposited()
{
    GdkScreen* screen = gdk_screen_get_default();
    return screen && gdk_screen_is_composited(screen);
}

bool KXLayeredFrame::CanCreate()
{
    // The constructor goes straight to GTK, which needs both a GUI application and an open
    // display.
    return wxTheApp && wxTheApp->IsGUI() && gdk_display_get_default() != nullptr;
}

void KXLayeredFrame::UpdateLayered(const wxRect& rect, const CKXGraphicsBitmap& picture)
{
    // OnPaint draws from m_shown, so it has to be in place before the Refresh at the end.
    m_shown = picture;
    cairo_region_t* region = AreaOpaqueRegion(picture, rect.width, rect.height);
    GtkWidget* widget = GetHandle();
    // Without a compositor alpha does not show, so the window itself is cut to the drawn pixels.
    // With one, the alpha does that work and only the input is shaped.
    if (!m_composited)
        gtk_widget_shape_combine_region(widget, region);
    gtk_widget_input_shape_combine_region(widget, region);
    cairo_region_destroy(region);
    // The hook asks the server what lies under a press: a shape left in our output buffer
    // while this thread is busy would let the window take clicks it no longer covers.
    gdk_display_flush(gtk_widget_get_display(widget));
    SetSize(rect);
    Refresh(false);
}

void KXLayeredFrame::MoveLayered(const wxPoint& pos)
{
    // Picture and shapes are relative to the window and travel with it, so a pure move needs no
    // drawing.
    Move(pos);
}

void KXLayeredFrame::Raise()
{
    if (GdkWindow* window = gtk_widget_get_window(GetHandle()))
        gdk_window_raise(window);
}

void KXLayeredFrame::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromDC(dc));
    if (!gc || !gc->IsOk())
        return;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    cairo_save(cr);
    // SOURCE replaces the pixels, alpha included. The default operator would blend, and a
    // transparent part of the new picture would leave the old one visible.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (cairo_surface_t* surface = m_shown.GetSurface())
        cairo_set_source_surface(cr, surface, 0, 0);
    else
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void KXLayeredFrame::OnClose(wxCloseEvent& event)
{
    // A close request that can be refused is refused: the owner decides when the window goes, by
    // calling Destroy itself.
    if (event.CanVeto())
        event.Veto();
    else
        Destroy();
}

// ---------------------------------------------------------------------------------------

KXCaptureAreaWnd::KXCaptureAreaWnd(wxWindow* parent, const wxRect& rect, int style)
    : KXLayeredFrame(parent, wxID_ANY, wxRect(rect.x - 4, rect.y - 4, rect.width + 8, rect.height + 8)),
      m_style(style), m_rect(rect), m_bounds(kxGetVirtualScreenRect())
{
    Bind(wxEVT_LEFT_DOWN, &KXCaptureAreaWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &KXCaptureAreaWnd::OnLeftUp, this);
    Bind(wxEVT_MOTION, &KXCaptureAreaWnd::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KXCaptureAreaWnd::OnCaptureLost, this);
    // The rectangle given to the base is provisional. Render works out the real one from the style
    // and draws the first picture before the window is shown.
    Render(false);
}

wxRect KXCaptureAreaWnd::GetOuterRect() const
{
    // b is the width of the frame line, which lies wholly outside the area so that it does not
    // cover the pixels being captured.
    const int b = (m_style & kxAREA_THIN) ? 2 : 4;
    wxRect outer = m_rect;
    outer.Inflate(b);
    // Handles are centred on the middle of the line, reach 4 pixels further and have an outline.
    // The margin becomes 7 for the thick line and 6 for the thin one: an area at (100, 100) of 200
    // x 150 gives (93, 93) of 214 x 164 with the thick.
    if (m_style & kxAREA_USER_RESIZE)
        outer.Inflate(4 - b / 2 + 1);
    return outer;
}

wxRect KXCaptureAreaWnd::FrameRect() const
{
    const int b = (m_style & kxAREA_THIN) ? 2 : 4;
    const wxRect outer = GetOuterRect();
    // In window coordinates, along the middle of the line. The area of 200 x 150 with margin 7
    // gives (5, 5) of 204 x 154, and a pen 4 wide then covers 3 to 7, ending where the area
    // begins. Render and HitTest both use it, so handles are hit where they are drawn.
    wxRect frame(m_rect.x - outer.x, m_rect.y - outer.y, m_rect.width, m_rect.height);
    frame.Inflate(b / 2);
    return frame;
}

void KXCaptureAreaWnd::ChangeStyle(int bits, bool on)
{
    const int style = on ? (m_style | bits) : (m_style & ~bits);
    if (style == m_style)
        return;
    // A style bit can change the margin as well as the picture, so a move alone would not do.
    m_style = style;
    Render(false);
}

void KXCaptureAreaWnd::KeepBelow(wxWindow* window)
{
    m_keepBelow = window;
    // A hidden window is not restacked here; Render and the show path raise it later. Null ends
    // the arrangement.
    if (IsShown())
        Raise();
}

void KXCaptureAreaWnd::Raise()
{
    // First to the top, then down to just under the kept window, so the area covers other windows
    // but not that one.
    KXLayeredFrame::Raise();
    if (!m_keepBelow || !m_keepBelow->IsShown())
        return;
    kxStackJustBelow(gtk_widget_get_window(GetHandle()), gtk_widget_get_window(m_keepBelow->GetHandle()));
}

void KXCaptureAreaWnd::Render(bool moveOnly)
{
    Raise();
    const wxRect outer = GetOuterRect();
    // Valid only while size and style are as last drawn, since the old picture is kept.
    if (moveOnly) {
        MoveLayered(outer.GetPosition());
        return;
    }
    const int b = (m_style & kxAREA_THIN) ? 2 : 4;
    // Twice the margin with handles, 14 for the thick line and 12 for the thin, so the bitmap is
    // large enough whether or not handles are shown.
    const int m = 8 + b + 2;
    const int needW = m_rect.width + m;
    const int needH = m_rect.height + m;
    // The bitmap grows but does not shrink, which spares an allocation at each step of a resize.
    // The surplus does no harm, as the shape and the window are limited to outer.
    if (m_back.IsNull() || m_back.GetWidth() < needW || m_back.GetHeight() < needH)
        m_back = CKXGraphicsBitmap(needW, needH);
    else
        m_back.Clear();
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(m_back));
    if (!gc || !gc->IsOk())
        return;
    const wxRect frame = FrameRect();
    gc->SetBrush(CKXGraphicsBrush());
    // Square corners: the line covers exactly the b pixels around the rectangle.
    wxPen line = (m_style & kxAREA_THIN) ? wxPen(*wxRED, 2, wxPENSTYLE_LONG_DASH)
                                         : wxPen(kAreaGreen, 4, wxPENSTYLE_SOLID);
    line.SetJoin(wxJOIN_MITER);
    line.SetCap(wxCAP_PROJECTING);
    gc->SetPen(gc->CreatePen(line));
    gc->DrawRectangle(frame.x, frame.y, frame.width, frame.height);
    // The crosshair is a grip for moving, so an area the user cannot move does not get one.
    if ((m_style & kxAREA_CROSSHAIR) && (m_style & kxAREA_USER_MOVE))
        DrawAreaCrosshair(*gc, outer.width / 2, outer.height / 2);
    if (m_style & kxAREA_USER_RESIZE) {
        gc->SetBrush(gc->CreateBrush(wxBrush(wxColour(255, 255, 255, 255))));
        gc->SetPen(gc->CreatePen(AreaGreyPen()));
        const int xs[] = {frame.x, frame.x + frame.width / 2, frame.x + frame.width};
        const int ys[] = {frame.y, frame.y + frame.height / 2, frame.y + frame.height};
        const int order[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
        for (const auto& h : order)
            gc->DrawRectangle(xs[h[0]] - 4, ys[h[1]] - 4, 8, 8);
    }
    if (m_style & kxAREA_BUSY)
        DrawAreaBusyBanner(*gc, outer.width, outer.height);
    // The context ends before UpdateLayered reads the bitmap's pixels, so no drawing is still open
    // on it.
    gc.reset();
    UpdateLayered(outer, m_back);
}

int KXCaptureAreaWnd::HitTest(const wxPoint& p) const
{
    // Codes: 0 nothing, 1 move, 2 left, 3 right, 4 top, 5 bottom, 6 top left, 7 top right, 8
    // bottom left, 9 bottom right. DragTo and the cursor table in OnMotion depend on these
    // numbers.
    if (!(m_style & kxAREA_USER_RESIZE))
        return (m_style & kxAREA_USER_MOVE) ? 1 : 0;
    const wxRect frame = FrameRect();
    const int xs[] = {frame.x, frame.x + frame.width / 2, frame.x + frame.width};
    const int ys[] = {frame.y, frame.y + frame.height / 2, frame.y + frame.height};
    struct Handle
    {
        int xi, yi, code;
    };
    static const Handle handles[] = {{0, 0, 6}, {1, 0, 4}, {2, 0, 7}, {2, 1, 3},
                                     {2, 2, 9}, {1, 2, 5}, {0, 2, 8}, {0, 1, 2}};
    // On a very small area the handles overlap, and the first in the table wins.
    for (const Handle& h : handles)
        if (wxRect(xs[h.xi] - 4, ys[h.yi] - 4, 8, 8).Contains(p))
            return h.code;
    return 1;
}

void KXCaptureAreaWnd::SendAreaEvent(wxEventType type)
{
    KXCaptureAreaEvent event(type, GetId(), m_rect);
    event.SetEventObject(this);
    // Sent through the handler chain, so an object pushed onto this window sees the event first.
    // The listeners have run when this returns.
    GetEventHandler()->ProcessEvent(event);
}

void KXCaptureAreaWnd::OnLeftDown(wxMouseEvent& event)
{
    m_dragMode = HitTest(event.GetPosition());
    if (m_dragMode == 0)
        return;
    // Captures nest in wx: a second one would need a second ReleaseMouse.
    if (!HasCapture())
        CaptureMouse();
    // Screen coordinates, because the window moves under the pointer and positions relative to it
    // would shift with every step.
    m_dragStart = wxGetMousePosition();
    m_dragRect = m_rect;
}

void KXCaptureAreaWnd::OnMotion(wxMouseEvent& event)
{
    if (!event.Dragging()) {
        static const wxStockCursor cursors[] = {wxCURSOR_NONE,       wxCURSOR_SIZING,     wxCURSOR_SIZEWE,
                                                wxCURSOR_SIZEWE,     wxCURSOR_SIZENS,     wxCURSOR_SIZENS,
                                                wxCURSOR_SIZENWSE,   wxCURSOR_SIZENESW,   wxCURSOR_SIZENESW,
                                                wxCURSOR_SIZENWSE};
        // The hit code is the index into the table. Code 0 is handled apart and returns to the
        // default cursor.
        const int hit = HitTest(event.GetPosition());
        SetCursor(hit == 0 ? wxNullCursor : wxCursor(cursors[hit]));
        return;
    }
    if (m_dragMode != 0)
        DragTo(wxGetMousePosition());
}

void KXCaptureAreaWnd::DragTo(const wxPoint& p)
{
    const int dx = p.x - m_dragStart.x;
    const int dy = p.y - m_dragStart.y;
    // Each step starts from the rectangle at the press and the whole distance since then, so
    // rounding and clamping do not add up over a drag.
    wxRect r = m_dragRect;
    const auto left = [&] {
        // The opposite edge stays put. With x 100, width 50 and dx 40 the width stops at 21 and x
        // becomes 129, so the right edge remains at 150. x must be moved while r.width is still
        // the old one.
        const int w = std::max(r.width - dx, 21);
        r.x += r.width - w;
        r.width = w;
    };
    const auto right = [&] { r.width = std::max(r.width + dx, 21); };
    const auto top = [&] {
        const int h = std::max(r.height - dy, 21);
        r.y += r.height - h;
        r.height = h;
    };
    const auto bottom = [&] { r.height = std::max(r.height + dy, 21); };
    switch (m_dragMode) {
    case 1:
        r.Offset(dx, dy);
        break;
    case 2:
        left();
        break;
    case 3:
        right();
        break;
    case 4:
        top();
        break;
    case 5:
        bottom();
        break;
    case 6:
        top();
        left();
        break;
    case 7:
        top();
        right();
        break;
    case 8:
        bottom();
        left();
        break;
    case 9:
        bottom();
        right();
        break;
    default:
        return;
    }
    // The edge functions already hold resized sides at 21 or more. The minimum of 1 lets a smaller
    // area, set by the program, be moved without growing.
    r = kxClampAreaRect(r, m_bounds, 1);
    // Compared before m_rect is overwritten. Only an unchanged size allows the cheap move.
    const bool sameSize = r.GetSize() == m_rect.GetSize();
    m_rect = r;
    Render(sameSize);
    SendAreaEvent(kxEVT_AREA_CHANGED);
}

void KXCaptureAreaWnd::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    // The mode is cleared after the event, so SetAreaRect is still ignored while listeners handle
    // the end of the drag.
    if (m_dragMode != 0)
        SendAreaEvent(kxEVT_AREA_DRAG_END);
    m_dragMode = 0;
}

void KXCaptureAreaWnd::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so there is nothing to release, but listeners still get their
    // end event.
    if (m_dragMode != 0)
        SendAreaEvent(kxEVT_AREA_DRAG_END);
    m_dragMode = 0;
}

void KXCaptureAreaWnd::SetAreaRect(const wxRect& request)
{
    // While the user drags, the drag alone decides; a rectangle from elsewhere would be
    // overwritten at the next step and make the area jump.
    if (m_dragMode != 0)
        return;
    wxRect r = m_rect;
    // A settable size brings the position with it, while a settable position leaves the size
    // alone. With neither bit the request is ignored.
    if (m_style & (kxAREA_SIZE_SETTABLE | kxAREA_POS_SETTABLE))
        r.SetPosition(request.GetPosition());
    if (m_style & kxAREA_SIZE_SETTABLE)
        r.SetSize(request.GetSize());
    r = kxClampAreaRect(r, m_bounds, 5);
    const bool sameSize = r.GetSize() == m_rect.GetSize();
    m_rect = r;
    Render(sameSize);
}

// ---------------------------------------------------------------------------------------

KXCaptureAreaNormal::KXCaptureAreaNormal(wxWindow* parent, const wxRect& rect, int style)
    : m_wnd(new KXCaptureAreaWnd(parent, rect, style))
{
    // The window's events pass through this object first, so listeners can bind to it without
    // knowing the window.
    m_wnd->PushEventHandler(this);
}

KXCaptureAreaNormal::~KXCaptureAreaNormal()
{
    // A window must not be destroyed with a foreign handler still on its chain. Destroy deletes a
    // frame later, when this object no longer exists.
    m_wnd->RemoveEventHandler(this);
    m_wnd->Destroy();
}

void KXCaptureAreaNormal::BringToTop()
{
    m_wnd->Raise();
}

void KXCaptureAreaNormal::Show(bool show)
{
    m_wnd->Show(show);
    if (show)
        m_wnd->Raise();
}

void KXCaptureAreaNormal::SetRect(const wxRect& rect)
{
    m_wnd->SetAreaRect(rect);
}

wxRect KXCaptureAreaNormal::GetRect()
{
    return m_wnd->GetAreaRect();
}

void KXCaptureAreaNormal::ShowBusy(bool on)
{
    m_wnd->ChangeStyle(kxAREA_BUSY, on);
}

void KXCaptureAreaNormal::ShowCrosshair(bool on)
{
    // Only switching on is refused; switching off goes through even if the area has since become
    // fixed.
    if (on && !(m_wnd->GetAreaStyle() & kxAREA_USER_MOVE))
        return;
    m_wnd->ChangeStyle(kxAREA_CROSSHAIR, on);
}

void KXCaptureAreaNormal::CentrePointer()
{
    const wxRect outer = m_wnd->GetOuterRect();
    const wxRect& r = m_wnd->GetAreaRect();
    // WarpPointer counts from the window's corner, so the margin is added: 200 x 150 with margin 7
    // gives (107, 82).
    m_wnd->WarpPointer(r.x - outer.x + r.width / 2, r.y - outer.y + r.height / 2);
}

// ---------------------------------------------------------------------------------------

KXDraggableLayeredWnd::KXDraggableLayeredWnd(wxWindow* parent, wxWindowID id, const wxRect& rect)
    : KXLayeredFrame(parent, id, rect.IsEmpty() ? wxRect(rect.GetPosition(), wxSize(1, 1)) : rect),
      m_windowRect(rect)
{
    // An empty rectangle is stored as given while the real window gets 1 x 1, since a window
    // cannot have no size.
    SetCursor(wxCursor(wxCURSOR_SIZING));
    Bind(wxEVT_LEFT_DOWN, &KXDraggableLayeredWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &KXDraggableLayeredWnd::OnLeftUp, this);
    Bind(wxEVT_MOTION, &KXDraggableLayeredWnd::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KXDraggableLayeredWnd::OnCaptureLost, this);
}

CKXGraphicsBitmap& KXDraggableLayeredWnd::PrepareBack()
{
    // Reused while large enough, and cleared so that nothing of the last picture remains. The max
    // keeps an empty rectangle from asking for a bitmap without pixels.
    if (m_back.IsNull() || m_back.GetWidth() < m_windowRect.width || m_back.GetHeight() < m_windowRect.height)
        m_back = CKXGraphicsBitmap(std::max(1, m_windowRect.width), std::max(1, m_windowRect.height));
    else
        m_back.Clear();
    return m_back;
}

bool KXDraggableLayeredWnd::Show(bool show)
{
    // Drawing waits for the first show because the constructor cannot reach the Render of a
    // derived class. It comes before the window appears, so no blank one is seen.
    if (show && !m_rendered) {
        m_rendered = true;
        Render();
    }
    const bool changed = KXLayeredFrame::Show(show);
    if (show)
        Raise();
    return changed;
}

void KXDraggableLayeredWnd::SetWindowRect(const wxRect& r, bool notify)
{
    if (r == m_windowRect)
        return;
    // Listeners see the proposed rectangle while the old one still holds, and a veto leaves it so.
    if (notify) {
        KXCaptureAreaEvent event(kxEVT_AREA_CHANGING, GetId(), r);
        event.SetEventObject(this);
        GetEventHandler()->ProcessEvent(event);
        if (!event.IsAllowed())
            return;
    }
    const bool sizeChanged = r.GetSize() != m_windowRect.GetSize();
    // Set before Render, which takes its size from m_windowRect.
    m_windowRect = r;
    if (sizeChanged)
        Render();
    else
        MoveLayered(r.GetPosition());
}

void KXDraggableLayeredWnd::DragStep()
{
    // The grabbed point stays under the pointer: pressed at (105, 203) on a window at (100, 200)
    // the offset is (5, 3), and a pointer at (150, 250) puts it at (145, 247). The size is kept,
    // so a drag only moves.
    SetWindowRect(wxRect(wxGetMousePosition() - m_grabOffset, m_windowRect.GetSize()), true);
}

void KXDraggableLayeredWnd::SendDragEnd()
{
    KXCaptureAreaEvent event(kxEVT_AREA_DRAG_END, GetId(), m_windowRect);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void KXDraggableLayeredWnd::OnLeftDown(wxMouseEvent&)
{
    if (!m_draggable)
        return;
    if (!HasCapture())
        CaptureMouse();
    m_dragging = true;
    m_grabOffset = wxGetMousePosition() - m_windowRect.GetPosition();
}

void KXDraggableLayeredWnd::OnMotion(wxMouseEvent& event)
{
    // The button is tested too, so a release that went unnoticed does not leave the window
    // following the pointer.
    if (m_dragging && event.LeftIsDown())
        DragStep();
}

void KXDraggableLayeredWnd::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    if (m_dragging) {
        // Takes in movement since the last motion event, so the end event reports the final place.
        DragStep();
        SendDragEnd();
    }
    m_dragging = false;
}

void KXDraggableLayeredWnd::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_dragging)
        SendDragEnd();
    m_dragging = false;
}

void KXCaptureAreaEdge::Render()
{
    // The strips are created empty and get their size from SetRect; until then there is nothing to
    // draw.
    if (m_windowRect.IsEmpty())
        return;
    CKXGraphicsBitmap& back = PrepareBack();
    {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(back));
        if (!gc || !gc->IsOk())
            return;
        gc->SetPen(CKXGraphicsPen());
        gc->SetBrush(gc->CreateBrush(wxBrush(kAreaGreen)));
        gc->DrawRectangle(0, 0, m_windowRect.width, m_windowRect.height);
    }
    Present();
    m_rendered = true;
}

void KXCaptureAreaCenterPane::Render()
{
    if (m_windowRect.width < 1 || m_windowRect.height < 1)
        return;
    CKXGraphicsBitmap& back = PrepareBack();
    {
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(back));
        if (!gc || !gc->IsOk())
            return;
        // The flags are independent: with both set, the crosshair lies over the banner.
        if (m_busy)
            DrawAreaBusyBanner(*gc, m_windowRect.width, m_windowRect.height);
        if (m_crosshair)
            DrawAreaCrosshair(*gc, m_windowRect.width / 2, m_windowRect.height / 2);
    }
    Present();
    m_rendered = true;
}

// ---------------------------------------------------------------------------------------

KXCaptureArea4UIA::KXCaptureArea4UIA(wxWindow* parent, const wxRect& rect)
    : m_bounds(kxGetVirtualScreenRect()), m_top(new KXCaptureAreaEdge(parent, 3, wxRect())),
      m_right(new KXCaptureAreaEdge(parent, 2, wxRect())), m_bottom(new KXCaptureAreaEdge(parent, 4, wxRect())),
      m_left(new KXCaptureAreaEdge(parent, 1, wxRect())), m_pane(new KXCaptureAreaCenterPane(parent, 5, wxRect()))
{
    // The ids given above, 1 left, 2 right, 3 top, 4 bottom and 5 pane, are what GetPiece and
    // OnPieceChanging go by.
    for (KXDraggableLayeredWnd* piece : {static_cast<KXDraggableLayeredWnd*>(m_left), static_cast<KXDraggableLayeredWnd*>(m_right),
                                         static_cast<KXDraggableLayeredWnd*>(m_top),
                                         static_cast<KXDraggableLayeredWnd*>(m_bottom),
                                         static_cast<KXDraggableLayeredWnd*>(m_pane)}) {
        piece->Bind(kxEVT_AREA_CHANGING, &KXCaptureArea4UIA::OnPieceChanging, this);
        piece->Bind(kxEVT_AREA_DRAG_END, &KXCaptureArea4UIA::OnPieceDragEnd, this);
    }
    SetRect(rect);
}

KXCaptureArea4UIA::~KXCaptureArea4UIA()
{
    for (int id = 1; id <= 5; ++id) {
        KXDraggableLayeredWnd* piece = GetPiece(id);
        // Destroy may delete the piece only later, so its handlers are cut first and no late event
        // reaches this object.
        piece->Unbind(kxEVT_AREA_CHANGING, &KXCaptureArea4UIA::OnPieceChanging, this);
        piece->Unbind(kxEVT_AREA_DRAG_END, &KXCaptureArea4UIA::OnPieceDragEnd, this);
        piece->Destroy();
    }
}

KXDraggableLayeredWnd* KXCaptureArea4UIA::GetPiece(int id) const
{
    switch (id) {
    case 1:
        return m_left;
    case 2:
        return m_right;
    case 3:
        return m_top;
    case 4:
        return m_bottom;
    case 5:
        return m_pane;
    default:
        return nullptr;
    }
}

void KXCaptureArea4UIA::BringToTop()
{
    for (KXDraggableLayeredWnd* piece : {static_cast<KXDraggableLayeredWnd*>(m_left), static_cast<KXDraggableLayeredWnd*>(m_top),
                                         static_cast<KXDraggableLayeredWnd*>(m_right),
                                         static_cast<KXDraggableLayeredWnd*>(m_bottom)})
        piece->Raise();
    // Raised last, so banner and crosshair lie above the strips.
    if (m_pane->IsShown())
        m_pane->Raise();
}

void KXCaptureArea4UIA::Show(bool show)
{
    m_shown = show;
    for (KXDraggableLayeredWnd* piece : {static_cast<KXDraggableLayeredWnd*>(m_left), static_cast<KXDraggableLayeredWnd*>(m_top),
                                         static_cast<KXDraggableLayeredWnd*>(m_right),
                                         static_cast<KXDraggableLayeredWnd*>(m_bottom)})
        piece->Show(show);
    // With neither flag set the pane has nothing to show and stays hidden.
    m_pane->Show(show && (m_pane->m_busy || m_pane->m_crosshair));
}

void KXCaptureArea4UIA::SetRect(const wxRect& request)
{
    const wxRect r = kxClampAreaRect(request, m_bounds, 5);
    m_rect = r;
    // Strips lie outside the area and share the corners. An area at (100, 100) of 200 x 150 gives
    // left (96, 96) 4 x 158, top (96, 96) 208 x 4, right (300, 96) 4 x 158 and bottom (96, 250)
    // 208 x 4. Passing false keeps these placements from coming back through OnPieceChanging.
    m_left->SetWindowRect(wxRect(r.x - 4, r.y - 4, 4, r.height + 8), false);
    m_top->SetWindowRect(wxRect(r.x - 4, r.y - 4, r.width + 8, 4), false);
    m_right->SetWindowRect(wxRect(r.x + r.width, r.y - 4, 4, r.height + 8), false);
    m_bottom->SetWindowRect(wxRect(r.x - 4, r.y + r.height, r.width + 8, 4), false);
    m_pane->SetWindowRect(r, false);
    BringToTop();
}

void KXCaptureArea4UIA::UpdatePaneVisibility(bool on)
{
    if (on) {
        if (!m_pane->IsShown())
            m_pane->Show(true);
    } else if (!m_pane->m_busy && !m_pane->m_crosshair) {
        m_pane->Show(false);
    }
}

void KXCaptureArea4UIA::ShowBusy(bool on)
{
    if (m_pane->m_busy != on) {
        // Render reads the flag, so it is set first, and the picture is ready before the pane is
        // shown.
        m_pane->m_busy = on;
        m_pane->Render();
    }
    UpdatePaneVisibility(on);
}

void KXCaptureArea4UIA::ShowCrosshair(bool on)
{
    if (m_pane->m_crosshair != on) {
        m_pane->m_crosshair = on;
        m_pane->Render();
    }
    UpdatePaneVisibility(on);
}

void KXCaptureArea4UIA::CentrePointer()
{
    // The pane covers exactly the area, so half its size is the centre without an offset.
    m_pane->WarpPointer(m_rect.width / 2, m_rect.height / 2);
}

void KXCaptureArea4UIA::OnPieceChanging(KXCaptureAreaEvent& event)
{
    const wxRect& e = event.GetRect();
    // Reverses the layout of SetRect. The left strip dragged from (96, 96) to (86, 106) with size
    // 4 x 158 gives an area at (90, 110), still 200 x 150.
    wxRect a = m_rect;
    switch (event.GetId()) {
    case 1:
        a.x = e.x + 4;
        a.y = e.y + 4;
        a.height = e.height - 8;
        break;
    case 2:
        // The right strip begins where the area ends, so the width is taken off: a strip at x 310
        // with width 200 puts the area at 110.
        a.x = e.x - a.width;
        a.y = e.y + 4;
        a.height = e.height - 8;
        break;
    case 3:
        a.x = e.x + 4;
        a.y = e.y + 4;
        a.width = e.width - 8;
        break;
    case 4:
        a.x = e.x + 4;
        a.y = e.y - a.height;
        a.width = e.width - 8;
        break;
    case 5:
        a = e;
        break;
    default:
        event.Skip();
        return;
    }
    // This places all five pieces, the dragged one included, from the clamped area. The veto then
    // stops that piece from applying its own unclamped proposal on top.
    SetRect(a);
    event.Veto();
    // Sent after the placement and with m_rect, so listeners get the clamped area and find the
    // strips already there.
    KXCaptureAreaEvent changed(kxEVT_AREA_CHANGED, -1, m_rect);
    changed.SetEventObject(this);
    ProcessEvent(changed);
}

void KXCaptureArea4UIA::OnPieceDragEnd(KXCaptureAreaEvent&)
{
    // The piece reports its own rectangle; listeners get the area's instead, under the id -1 that
    // stands for the whole.
    KXCaptureAreaEvent end(kxEVT_AREA_DRAG_END, -1, m_rect);
    end.SetEventObject(this);
    ProcessEvent(end);
}
