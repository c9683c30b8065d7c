/*
 * Routes mouse and key events to a pair made on demand for the current tool: an action that will
 * become part of the picture and a manipulator that edits it. When the manipulator reports that it
 * is done, the action moves into a command submitted to the document's command processor; when it
 * reports cancellation, both are dropped. Painting goes through a back buffer that takes the
 * frame, checkerboard, composed picture and tool overlay before being copied to the window. Mouse
 * handling, painting and invalidation share one zoom and one centring offset, so the conversions
 * between window and image must stay in step with OnDraw. A colour picking mode other than 0 keeps
 * mouse and key input away from the tool.
 */
#include "imageeditor/kxdrawingcanvas.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/statusbr.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "graphics/image/kximageheader.h"
#include "imageeditor/kxdrawcommand.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawinghooks.h"
#include "imageeditor/kxdrawtools.h"
#include "platform/keybinder/keybinder.h"
#include "widgets/kxsystemclipboard.h"

namespace {

constexpr const char kParamsKey[] = "imageeditor.params";
// The lower limit must stay above zero because m_zoom is a divisor in CanvasToImage and SetZoom.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 4.0;

// Ids of the context menu rows. Each is also the key under which the hooks look up the row's
// picture, so a changed id affects both the command sent and the icon.
enum : int
{
    kCopyId = 16008,
    kCutId = 16009,
    kPasteId = 16010,
    kDeleteId = 16011,
};

// Returns the fallback for a missing value, a value that is not a string, or text that wxColour
// cannot parse, so damaged settings still give a usable colour.
wxColour ParseColour(const wxJSONValue& value, const wxColour& fallback)
{
    if (!value.IsString())
        return fallback;
    wxColour colour;
    return colour.Set(value.AsString()) ? colour : fallback;
}

// Packs a colour as 0xRRGGBB and drops its alpha: (255, 255, 0) becomes 0xFFFF00, which is
// 16776960.
int ColourValue(const wxColour& colour)
{
    return (colour.Red() << 16) | (colour.Green() << 8) | colour.Blue();
}

// Reverses ColourValue. The packed number has no room for alpha, so the caller supplies it.
wxColour ValueColour(int value, unsigned char alpha)
{
    return wxColour((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, alpha);
}

} // namespace

// Settings are loaded first, then m_frame is set, because GetDrawingDoc needs it to find the image
// size. A parent that is not a CKXDrawingFrame leaves m_frame null, and the canvas then behaves as
// if it had no document.
CKXDrawingCanvas::CKXDrawingCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style, const wxString& name)
    : wxScrolledWindowEx(parent, id, pos, size, style, name)
{
    LoadSettings();
    m_frame = wxDynamicCast(parent, CKXDrawingFrame);
    // OnDraw covers the whole window itself, so the system must not clear the background first;
    // that would flicker. The empty erase handler below serves the same end.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxSize display = wxGetDisplaySize();
    // The buffer starts at display size so that OnDraw seldom has to enlarge it. The lower bound
    // of 1 avoids a bitmap without pixels.
    m_backBuffer = CKXGraphicsBitmap(std::max(1, display.x), std::max(1, display.y));
    const wxSize image = GetDrawingDoc() ? GetDrawingDoc()->GetImageSize() : wxSize(0, 0);
    SetVirtualSize(image.x + 30, image.y + 30);
    SetScrollRate(10, 10);

    Bind(wxEVT_SIZE, &CKXDrawingCanvas::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    for (const auto& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
          wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN, wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK,
          wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW,
          wxEVT_MOUSEWHEEL})
        Bind(type, &CKXDrawingCanvas::OnMouseEvent, this);
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CKXDrawingCanvas::OnScrollWin, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CKXDrawingCanvas::OnCaptureLost, this);
    for (const auto& type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
        Bind(type, &CKXDrawingCanvas::OnKeyEvent, this);
    Bind(wxEVT_KILL_FOCUS, [](wxFocusEvent&) {});
}

// An edit still in progress is discarded here, not committed. The view's OnClose calls FinishTool
// earlier, while the document can still take the command.
CKXDrawingCanvas::~CKXDrawingCanvas()
{
    // wxWidgets requires a window to give up the mouse capture before it is destroyed.
    if (HasCapture())
        ReleaseMouse();
    DropTool();
    SaveSettings();
}

// Null when the parent is not a drawing frame or the frame's document has been cleared, as happens
// while the view closes. Callers must check the result each time and not keep it.
CKXDrawingDoc* CKXDrawingCanvas::GetDrawingDoc() const
{
    return m_frame ? m_frame->GetDrawingDoc() : nullptr;
}

// ---- settings

void CKXDrawingCanvas::LoadSettings()
{
    m_action.reset();
    m_manipulator.reset();
    // A 16 x 16 tile with two grey 8 x 8 squares on one diagonal; repeated as a brush it gives the
    // checkerboard behind transparent pixels.
    wxImage checker(16, 16);
    checker.SetRGB(wxRect(0, 0, 16, 16), 255, 255, 255);
    checker.SetRGB(wxRect(8, 0, 8, 8), 0xC6, 0xC7, 0xC6);
    checker.SetRGB(wxRect(0, 8, 8, 8), 0xC6, 0xC7, 0xC6);
    m_checker = wxBitmap(checker);
    m_zoom = 1.0;

    // Without a configuration or table, params stays empty, HasMember answers false and each
    // setting below takes its default.
    wxJSONValue params;
    KXConfig* config = KXConfig::Get();
    if (CKXConfigsTableMan* table = config ? config->GetConfigTable() : nullptr)
        params = table->GetJSONValue(kParamsKey);
    // A member of the wrong JSON type counts as missing, so the typed read that follows is made
    // only on a matching value.
    const auto boolOf = [&params](const char* key, bool fallback) {
        return params.HasMember(key) && params[key].IsBool() ? params[key].AsBool() : fallback;
    };
    const auto intOf = [&params](const char* key, int fallback) {
        return params.HasMember(key) && params[key].IsInt() ? params[key].AsInt() : fallback;
    };
    m_settings.noBrush = boolOf("no_brush", true);
    m_settings.noPen = boolOf("no_pen", false);
    const wxColour brush =
        ParseColour(params.HasMember("brush_color") ? params["brush_color"] : wxJSONValue(), wxColour(255, 255, 0));
    const wxColour pen = ParseColour(params.HasMember("pen_color") ? params["pen_color"] : wxJSONValue(), *wxBLACK);
    m_settings.brush = wxBrush(brush);
    m_settings.pen = wxPen(pen, std::max(1, intOf("pen_width", 1)),
                           static_cast<wxPenStyle>(intOf("pen_style", wxPENSTYLE_SOLID)));
    m_settings.antialias = boolOf("antialias", true);
    m_pickMode = 0;
    m_tool = 0;
}

// Writes the same keys that LoadSettings reads; a key changed in one must be changed in the other.
// Without a configuration table nothing is stored.
void CKXDrawingCanvas::SaveSettings() const
{
    KXConfig* config = KXConfig::Get();
    CKXConfigsTableMan* table = config ? config->GetConfigTable() : nullptr;
    if (!table)
        return;
    wxJSONValue params(wxJSONTYPE_OBJECT);
    // The on/off flags are stored beside the colours, so a pen or brush that is switched off gets
    // its former colour back when it is switched on.
    params["no_brush"] = m_settings.noBrush;
    params["no_pen"] = m_settings.noPen;
    // CSS syntax is text that wxColour::Set can parse again in ParseColour.
    params["brush_color"] = m_settings.brush.GetColour().GetAsString(wxC2S_CSS_SYNTAX);
    params["pen_color"] = m_settings.pen.GetColour().GetAsString(wxC2S_CSS_SYNTAX);
    params["pen_width"] = m_settings.pen.GetWidth();
    params["pen_style"] = static_cast<int>(m_settings.pen.GetStyle());
    params["antialias"] = m_settings.antialias;
    table->SetJSON(kParamsKey, params);
}

// Answers -1 while the pen is off. SetPenColour treats a negative value as off, so the result can
// be handed back to it unchanged.
int CKXDrawingCanvas::GetPenColour() const
{
    return m_settings.noPen ? -1 : ColourValue(m_settings.pen.GetColour());
}

int CKXDrawingCanvas::GetBrushColour() const
{
    return m_settings.noBrush ? -1 : ColourValue(m_settings.brush.GetColour());
}

// A value outside 0 to 0xFFFFFF switches the pen off but leaves its colour in place. A valid value
// switches it on and keeps the alpha it had.
void CKXDrawingCanvas::SetPenColour(int value)
{
    if (value < 0 || value > 0xFFFFFF) {
        m_settings.noPen = true;
    } else {
        m_settings.pen.SetColour(ValueColour(value, m_settings.pen.GetColour().Alpha()));
        m_settings.noPen = false;
    }
    RefreshImage();
}

void CKXDrawingCanvas::SetBrushColour(int value)
{
    if (value < 0 || value > 0xFFFFFF) {
        m_settings.noBrush = true;
    } else {
        m_settings.brush.SetColour(ValueColour(value, m_settings.brush.GetColour().Alpha()));
        m_settings.noBrush = false;
    }
    RefreshImage();
}

// Widths below 1 are raised to 1; hiding the pen is the job of the noPen flag, not of a zero
// width.
void CKXDrawingCanvas::SetPenWidth(int width)
{
    m_settings.pen.SetWidth(std::max(1, width));
    RefreshImage();
}

void CKXDrawingCanvas::SetPenStyle(int style)
{
    m_settings.pen.SetStyle(static_cast<wxPenStyle>(style));
    RefreshImage();
}

// Mode 1 picks the pen colour and mode 2 the brush colour; other values show the plain arrow. Both
// cursors are made here once, so OnMotion only has to choose between them.
void CKXDrawingCanvas::SetPickMode(int mode)
{
    m_pickMode = mode;
    if (mode == 1 || mode == 2) {
        // The picker's tip, at the icon's bottom left, takes the colour.
        const char* icon = mode == 1 ? "color-picker" : "color-picker2";
        m_pickCursors[0] = kxToolCursor(icon, 1, 15, wxCURSOR_ARROW, 1);
        m_pickCursors[1] = kxToolCursor(icon, 1, 15, wxCURSOR_ARROW, 2);
        SetCursor(m_pickCursors[0]);
    } else {
        SetCursor(wxCursor(wxCURSOR_ARROW));
    }
}

// ---- geometry

wxPoint CKXDrawingCanvas::GetImageOffset(const wxSize& scaled) const
{
    const wxSize virtualSize = GetVirtualSize();
    return wxPoint(std::max(0, (virtualSize.x - scaled.x) / 2), std::max(0, (virtualSize.y - scaled.y) / 2));
}

// Undoes scrolling, then centring, then zoom. With zoom 2, a 100 x 100 image, a virtual size of
// 300 x 300 and no scrolling, the offset is (300 - 200) / 2 = 50, so window point (70, 90) becomes
// image pixel (10, 20). The result may lie outside the image; callers that read pixels must test
// it.
wxPoint CKXDrawingCanvas::CanvasToImage(const wxPoint& point) const
{
    wxPoint u = CalcUnscrolledPosition(point);
    if (CKXDrawingDoc* doc = GetDrawingDoc()) {
        const wxSize size = doc->GetImageSize();
        u -= GetImageOffset(wxSize(static_cast<int>(size.x * m_zoom), static_cast<int>(size.y * m_zoom)));
    }
    return wxPoint(static_cast<int>(u.x / m_zoom), static_cast<int>(u.y / m_zoom));
}

// Applies the steps of CanvasToImage in reverse order. In the same example, image rectangle (10,
// 20, 5, 5) becomes (70, 90, 10, 10) in the window.
wxRect CKXDrawingCanvas::ImageToCanvas(const wxRect& rect) const
{
    wxPoint p(static_cast<int>(rect.x * m_zoom), static_cast<int>(rect.y * m_zoom));
    if (CKXDrawingDoc* doc = GetDrawingDoc()) {
        const wxSize size = doc->GetImageSize();
        p += GetImageOffset(wxSize(static_cast<int>(size.x * m_zoom), static_cast<int>(size.y * m_zoom)));
    }
    return wxRect(CalcScrolledPosition(p),
                  wxSize(static_cast<int>(rect.width * m_zoom), static_cast<int>(rect.height * m_zoom)));
}

void CKXDrawingCanvas::RefreshImageRect(bool erase, const wxRect& rect)
{
    wxRect area = ImageToCanvas(rect);
    // Antialiased edges and zoomed pixels reach a little past the rectangle's truncated edges.
    area.Inflate(static_cast<int>(m_zoom) + 2);
    RefreshRect(area, erase);
}

// Must run after a change of zoom, image size or window size, since the centring offset is derived
// from the virtual size. A live manipulator is told afterwards, when the new geometry is in place.
void CKXDrawingCanvas::UpdateVirtualSize()
{
    CKXDrawingDoc* doc = GetDrawingDoc();
    if (!doc) {
        SetVirtualSize(-1, -1);
    } else {
        const wxSize size = doc->GetImageSize();
        m_settings.imageWidth = size.x;
        m_settings.imageHeight = size.y;
        // The margin of 50 is in image pixels and scales with the picture: a 100 x 100 image at
        // zoom 2 gets a virtual size of 300 x 300.
        const wxSize wanted(static_cast<int>((size.x + 50) * m_zoom), static_cast<int>((size.y + 50) * m_zoom));
        if (wanted != GetVirtualSize()) {
            SetVirtualSize(wanted);
            // Scroll steps follow the zoom, from 1 pixel at 0.1 to 40 at 4.0, so one step moves by
            // about the same part of the picture.
            const int rate = std::max(1, static_cast<int>(m_zoom * 10));
            SetScrollRate(rate, rate);
        }
    }
    if (m_manipulator)
        m_manipulator->OnCanvasResized();
}

// Hands the current picture and settings to the tool. It repaints only if a manipulator exists and
// is idle or active, so a caller that needs a repaint in other cases must ask for it, as the
// view's OnUpdate does.
void CKXDrawingCanvas::RefreshImage()
{
    // Cleared first, so that a missing or unloaded document leaves a null picture and not the
    // previous one.
    m_settings.image = CKXGraphicsBitmap();
    CKXDrawingDoc* doc = GetDrawingDoc();
    if (doc && doc->IsLoaded())
        m_settings.image = doc->GetImage();
    if (m_manipulator && (m_manipulator->IsIdle() || m_manipulator->IsActive())) {
        m_manipulator->ApplySettings(m_settings);
        Refresh(false);
    }
}

// ---- zoom

double CKXDrawingCanvas::GetZoomForCommand(int id) const
{
    static const double factors[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0, 4.0, 1.0};
    if (id >= 16036 && id <= 16046)
        return factors[id - 16036];
    if (id == 16047)
        return m_zoom + 0.1;
    if (id == 16048)
        return m_zoom - 0.1;
    return -1;
}

void CKXDrawingCanvas::ZoomByCommand(int id)
{
    const double factor = GetZoomForCommand(id);
    // This drops ids that are no zoom command, and also a step down from 0.1, which yields 0.
    if (factor > 0)
        SetZoom(factor);
}

// Clamps the factor, so a step up from 4.0 asks for 4.1 and stays at 4.0.
void CKXDrawingCanvas::SetZoom(double factor, const wxPoint& point)
{
    factor = std::clamp(factor, kMinZoom, kMaxZoom);
    wxPoint start;
    const bool anchored = point.x >= 0;
    if (anchored) {
        // The start position needs both the old and the new zoom, so it is computed before m_zoom
        // is replaced.
        const wxPoint view = CalcUnscrolledPosition(wxPoint(0, 0));
        start = wxPoint(static_cast<int>((point.x + view.x) * factor / m_zoom - point.x),
                        static_cast<int>((point.y + view.y) * factor / m_zoom - point.y));
    }
    m_zoom = factor;
    // The virtual size has to be updated before scrolling, because the scroll range is bounded by
    // it.
    UpdateVirtualSize();
    if (anchored)
        Scroll(std::max(0, start.x), std::max(0, start.y));
    // The added 0.1 offsets floating point error before truncation: a product of 28.9999 is shown
    // as 29, not 28.
    SetStatus(wxString::Format(_("Zoom: %d%%"), static_cast<int>(m_zoom * 100 + 0.1)));
    Refresh(false);
}

void CKXDrawingCanvas::SetStatus(const wxString& text) const
{
    auto* main = wxTheApp ? wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame) : nullptr;
    // Field 1 is the second status field, so a status bar with a single field is left alone.
    if (main && main->GetStatusBar() && main->GetStatusBar()->GetFieldsCount() > 1)
        main->SetStatusText(text, 1);
}

wxString CKXDrawingCanvas::ZoomStatus() const
{
    CKXDrawingDoc* doc = GetDrawingDoc();
    const wxSize size = doc ? doc->GetImageSize() : wxSize();
    return wxString::Format("Zoom: %d%%\t [%d X %d]", static_cast<int>(m_zoom * 100 + 0.1), size.x, size.y);
}

// ---- painting

void CKXDrawingCanvas::OnDraw(wxDC& dc)
{
    CKXDrawingDoc* doc = GetDrawingDoc();
    if (!doc || !doc->IsLoaded()) {
        // The device origin carries the scroll position, so it is set aside for the clear and then
        // restored for the caller.
        const wxPoint origin = dc.GetDeviceOrigin();
        dc.SetDeviceOrigin(0, 0);
        dc.SetBackground(wxBrush(m_background));
        dc.Clear();
        dc.SetDeviceOrigin(origin.x, origin.y);
        return;
    }
    const wxPoint view = CalcUnscrolledPosition(wxPoint(0, 0));
    const wxSize client = GetClientSize();
    // The buffer only grows, and each dimension keeps its larger value, so shrinking and enlarging
    // the window does not allocate again.
    if (m_backBuffer.GetWidth() < client.x || m_backBuffer.GetHeight() < client.y)
        m_backBuffer = CKXGraphicsBitmap(std::max(client.x, m_backBuffer.GetWidth()),
                                         std::max(client.y, m_backBuffer.GetHeight()));
    {
        // The enclosing block ends this context before the buffer is copied to the window, so that
        // all drawing has reached the bitmap by then.
        std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(m_backBuffer));
        if (!gc || !gc->IsOk())
            return;
        // The update region is in window coordinates, so it must be set before the translation and
        // scaling below.
        gc->Clip(GetUpdateRegion());
        gc->SetPenFromWx(*wxTRANSPARENT_PEN);
        gc->SetBrushFromWx(wxBrush(m_background));
        gc->DrawRectangle(-1, -1, m_backBuffer.GetWidth() + 1, m_backBuffer.GetHeight() + 1);

        const wxSize size = doc->GetImageSize();
        const int w = static_cast<int>(size.x * m_zoom);
        const int h = static_cast<int>(size.y * m_zoom);
        const wxPoint offset = GetImageOffset(wxSize(w, h));
        // From here on the origin is the picture's top left corner: an offset of 50 in a view
        // scrolled by 20 puts it at window position 30.
        gc->Translate(offset.x - view.x, offset.y - view.y);
        gc->SetBrushFromWx(*wxTRANSPARENT_BRUSH);
        const struct
        {
            int inset;
            wxColour colour;
        } frames[] = {{5, wxColour(112, 112, 112)}, {4, wxColour(208, 208, 208)}, {3, wxColour(230, 230, 230)}};
        // Three outlines one pixel wide, drawn from the outermost and darkest inwards, give the
        // picture a soft border. Each lies outside the picture, which later covers only 0 to w and
        // 0 to h.
        for (const auto& frame : frames) {
            gc->SetPenFromWx(wxPen(frame.colour, 1));
            gc->DrawRoundedRectangle(-frame.inset, -frame.inset, w + 2 * frame.inset, h + 2 * frame.inset,
                                     frame.inset);
        }
        gc->SetPenFromWx(*wxTRANSPARENT_PEN);
        // The checkerboard is filled before the scaling, so its squares stay 8 window pixels wide
        // at any zoom.
        gc->SetBrush(CKXGraphicsBrush(CKXGraphicsBitmap(m_checker.ConvertToImage())));
        gc->DrawRectangle(0, 0, w, h);

        gc->Scale(m_zoom, m_zoom);
        gc->SetInterpolationQuality(2);
        CKXGraphicsBitmap image = doc->GetImage();
        if (m_manipulator && !image.IsNull()) {
            // A context unshares its bitmap, so the unfinished edit is drawn into a copy that
            // lives for this paint only. The document's cached picture stays as it was until the
            // action is committed.
            std::unique_ptr<CKXGraphicsContext> pending(CKXGraphicsContext::CreateFromBitmap(image));
            if (pending && pending->IsOk()) {
                pending->SetInterpolationQuality(2);
                m_manipulator->DrawPending(pending.get());
            }
        }
        if (!image.IsNull())
            gc->DrawBitmap(image, 0, 0, image.GetWidth(), image.GetHeight(), 255);
        if (m_manipulator)
            m_manipulator->DrawOverlay(gc.get());
    }
    std::unique_ptr<CKXGraphicsContext> window(CKXGraphicsContext::CreateFromDC(dc));
    if (!window || !window->IsOk())
        return;
    window->SetInterpolationQuality(2);
    // The DC is shifted by the scroll position, so drawing at the view origin lands on the
    // window's top left corner.
    window->DrawBitmap(m_backBuffer, view.x, view.y, 255);
}

// ---- tools

void CKXDrawingCanvas::DropTool()
{
    m_manipulator.reset();
    m_action.reset();
}

// The tool sees the event first, in image pixels; the handlers below see the original, in window
// coordinates, unless the tool's OnMouse returned false.
void CKXDrawingCanvas::OnMouseEvent(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Tools such as the text take keys after a click.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN)
        SetFocus();
    if (m_pickMode == 0) {
        const wxPoint p = CanvasToImage(event.GetPosition());
        // A new pair is made on the first event after a commit, a cancellation or a tool change.
        // If only one half exists, it is dropped so that action and manipulator always come from
        // the same tool.
        if (!m_action || !m_manipulator) {
            DropTool();
            m_action.reset(kxCreateDrawAction(m_tool));
            m_manipulator.reset(kxCreateDrawManipulator(m_tool));
            if (m_manipulator) {
                m_manipulator->SetAction(m_action.get());
                m_manipulator->SetCanvas(this);
                m_manipulator->ApplySettings(m_settings);
            }
        }
        if (m_action && m_manipulator) {
            // The position is changed on a copy because the handlers below convert window
            // coordinates themselves; an already converted point would be converted twice.
            wxMouseEvent copy(event);
            copy.SetPosition(p);
            const bool goOn = m_manipulator->OnMouse(copy);
            if (m_manipulator->IsDone())
                CommitAction();
            else if (m_manipulator->IsCancelled())
                DropTool();
            if (!goOn)
                return;
        }
    }
    if (type == wxEVT_LEFT_DOWN)
        OnPickColour(event);
    else if (type == wxEVT_LEFT_UP)
        OnLeftUp(event);
    else if (type == wxEVT_RIGHT_UP)
        OnRightUp(event);
    else if (type == wxEVT_MOTION)
        OnMotion(event);
    else if (type == wxEVT_LEAVE_WINDOW)
        OnLeaveWindow(event);
    else if (type == wxEVT_MOUSEWHEEL)
        OnMouseWheel(event);
    else
        event.Skip();
}

// Creates the tool pair just as OnMouseEvent does, so keys work before the first mouse event.
// Unless the tool's OnKey returned false, the key is passed on, which lets shortcuts and scrolling
// receive it.
void CKXDrawingCanvas::OnKeyEvent(wxKeyEvent& event)
{
    if (m_pickMode == 0) {
        if (!m_action || !m_manipulator) {
            DropTool();
            m_action.reset(kxCreateDrawAction(m_tool));
            m_manipulator.reset(kxCreateDrawManipulator(m_tool));
            if (m_manipulator) {
                m_manipulator->SetAction(m_action.get());
                m_manipulator->SetCanvas(this);
                m_manipulator->ApplySettings(m_settings);
            }
        }
        if (m_action && m_manipulator) {
            const bool goOn = m_manipulator->OnKey(event);
            if (m_manipulator->IsDone())
                CommitAction();
            else if (m_manipulator->IsCancelled())
                DropTool();
            if (!goOn)
                return;
        }
    }
    event.Skip();
}

// Moves the finished action into an undoable command and leaves no tool behind; the next event
// makes a new one from m_tool.
void CKXDrawingCanvas::CommitAction()
{
    CKXDrawingDoc* doc = GetDrawingDoc();
    if (doc && m_action) {
        if (!m_action->IsStored()) {
            // The tool is dropped before the message box, whose event loop can deliver paint
            // events that would otherwise still reach the finished manipulator.
            DropTool();
            Refresh(false);
            wxMessageBox(_("Could not keep this change for undo: the disk may be full."), "Pellora",
                         wxOK | wxCENTRE, this);
            return;
        }
        auto command = std::make_unique<CKXDrawCommand>(doc, true, m_action->GetName());
        command->AddAction(m_action.release());
        // After release() the command holds the action, so the manipulator must go before Submit,
        // which can draw or update views while the command runs.
        m_manipulator.reset();
        if (wxCommandProcessor* processor = doc->GetCommandProcessor())
            processor->Submit(command.release(), true);
    }
    // Also covers the case without a document, where the action is still owned here and is
    // deleted.
    DropTool();
}

// Ends the current edit: with discard it is thrown away, otherwise the manipulator may complete it
// and it is committed only if it reports done. Either way no tool pair remains.
void CKXDrawingCanvas::FinishTool(bool discard)
{
    if (discard) {
        DropTool();
        Refresh(false);
        return;
    }
    if (m_action && m_manipulator) {
        m_manipulator->Finish();
        if (m_manipulator->IsDone())
            CommitAction();
        else
            Refresh(false);
    }
    DropTool();
}

void CKXDrawingCanvas::SetTool(int tool)
{
    // The edit in progress belongs to the old tool and is settled before the number changes; the
    // new tool's pair is made on the next event.
    FinishTool(false);
    m_tool = tool;
}

// The manipulator decides the outcome: done commits the action, cancelled drops the tool, and any
// other state leaves the edit open. Delete follows the same pattern.
void CKXDrawingCanvas::Cut()
{
    if (!m_manipulator)
        return;
    m_manipulator->Cut();
    if (m_manipulator->IsDone()) {
        CommitAction();
    } else if (m_manipulator->IsCancelled()) {
        DropTool();
        Refresh(true);
    }
}

void CKXDrawingCanvas::Delete()
{
    if (!m_manipulator)
        return;
    m_manipulator->Delete();
    if (m_manipulator->IsDone()) {
        CommitAction();
    } else if (m_manipulator->IsCancelled()) {
        DropTool();
        Refresh(true);
    }
}

void CKXDrawingCanvas::CopySelection()
{
    if (m_manipulator)
        m_manipulator->Copy();
}

void CKXDrawingCanvas::FlipSelection(bool horizontal)
{
    if (!m_manipulator)
        return;
    m_manipulator->Flip(horizontal);
    Refresh(false);
}

void CKXDrawingCanvas::RotateSelection(double degrees)
{
    if (!m_manipulator)
        return;
    m_manipulator->Rotate(degrees);
    Refresh(false);
}

// The Can... queries answer false without a manipulator, which greys the matching entries in the
// context menu.
bool CKXDrawingCanvas::CanCut() const
{
    return m_manipulator && m_manipulator->CanCut();
}

bool CKXDrawingCanvas::CanCopy() const
{
    return m_manipulator && m_manipulator->CanCopy();
}

bool CKXDrawingCanvas::CanDelete() const
{
    return m_manipulator && m_manipulator->CanDelete();
}

bool CKXDrawingCanvas::CanFlipSelection() const
{
    return m_manipulator && m_manipulator->CanFlip();
}

bool CKXDrawingCanvas::CanRotateSelection() const
{
    return m_manipulator && m_manipulator->CanRotate();
}

bool CKXDrawingCanvas::CanPaste() const
{
    return kxClipboardOffers({wxDataFormat("PNG"), wxDataFormat("image/png"), wxDataFormat(wxDF_BITMAP)},
                             kxPASTE_UPDATE_ANSWER_AGE);
}

void CKXDrawingCanvas::Paste()
{
    // Settles the edit in progress first, since PlacePicture drops whatever tool it finds.
    FinishTool(false);
    if (!wxTheClipboard->Open())
        return;
    wxImage picture;
    if (wxTheClipboard->IsSupported(wxDataFormat(wxDF_BITMAP))) {
        wxBitmapDataObject data;
        if (wxTheClipboard->GetData(data) && data.GetBitmap().IsOk())
            picture = data.GetBitmap().ConvertToImage();
    }
    // The PNG formats are tried only while no picture has been obtained; the first that decodes
    // ends the search.
    for (const char* format : {"PNG", "image/png"}) {
        if (picture.IsOk() || !wxTheClipboard->IsSupported(wxDataFormat(format)))
            continue;
        // The braces matter: with parentheses this line would declare a function instead of an
        // object.
        wxCustomDataObject data{wxDataFormat(format)};
        if (wxTheClipboard->GetData(data) && data.GetSize() > 0) {
            // The stream reads the data object's memory without copying it, so the data object
            // must outlive it.
            wxMemoryInputStream stream(data.GetData(), data.GetSize());
            // Keeps image errors from being reported to the user; picture.IsOk() below decides
            // instead.
            wxLogNull quiet;
            picture.LoadFile(stream, wxBITMAP_TYPE_PNG);
        }
    }
    wxTheClipboard->Close();
    if (!picture.IsOk())
        return;
    // Gives an opaque picture an alpha channel, so later drawing can rely on one being there.
    if (!picture.HasAlpha())
        picture.InitAlpha();
    PlacePicture(picture);
}

void CKXDrawingCanvas::ImportImage()
{
    FinishTool(false);
    const wxString path =
        wxFileSelector(_("Select image file to import"), wxString(), wxString(), wxString(),
                       _("Image Files (*.png;*.jpg;*.jpeg;*.bmp;*.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif|All Files (*.*)|*.*"),
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    wxSize size;
    // The header is checked before decoding, so an oversized file gets its own message without its
    // pixels being loaded. Other header results fall through to the full load, which reports
    // failure itself.
    if (kxReadImageHeader(path, size) == KXImageHeaderResult::TooLarge) {
        ShowTooLarge();
        return;
    }
    wxImage picture;
    if (!kxLoadCheckedImage(path, picture)) {
        wxMessageBox(_("Could not read this image file"), "Pellora", wxOK | wxCENTRE, this);
        return;
    }
    if (!picture.HasAlpha())
        picture.InitAlpha();
    PlacePicture(picture);
}

void CKXDrawingCanvas::ShowTooLarge()
{
    wxMessageBox(wxString::Format(_("The picture is larger than %d x %d pixels."), kxDRAWING_MAX_SIDE,
                                  kxDRAWING_MAX_SIDE),
                 "Pellora", wxOK | wxCENTRE, this);
}

bool CKXDrawingCanvas::PlacePicture(const wxImage& image)
{
    // The limit is tested on the decoded picture as well, because pasted pictures come here
    // without a header check.
    if (image.GetWidth() > kxDRAWING_MAX_SIDE || image.GetHeight() > kxDRAWING_MAX_SIDE) {
        ShowTooLarge();
        return false;
    }
    const CKXGraphicsBitmap picture(image);
    m_settings.image = picture;
    // With zoom 2, a centring offset of 50 and no scrolling, window point (10, 10) maps to (-20,
    // -20); the limits below move it to the image's corner.
    wxPoint at = CanvasToImage(wxPoint(10, 10));
    at.x = std::max(0, at.x);
    at.y = std::max(0, at.y);
    // The picture and its rectangle must be in the settings before ApplySettings passes them to
    // the new manipulator.
    m_settings.insertRect = wxRect(at, wxSize(picture.GetWidth(), picture.GetHeight()));
    DropTool();
    // m_tool is left unchanged, so once the picture is committed or dropped the next event returns
    // to the tool chosen before.
    m_action.reset(kxCreateDrawAction(KXDRAW_TOOL_IMAGE));
    m_manipulator.reset(kxCreateDrawManipulator(KXDRAW_TOOL_IMAGE));
    if (m_manipulator) {
        m_manipulator->SetAction(m_action.get());
        m_manipulator->SetCanvas(this);
        m_manipulator->ApplySettings(m_settings);
    }
    Refresh(false);
    return true;
}

// ---- other events

void CKXDrawingCanvas::OnPickColour(wxMouseEvent& event)
{
    CKXDrawingDoc* doc = GetDrawingDoc();
    if ((m_pickMode == 1 || m_pickMode == 2) && doc && doc->IsLoaded()) {
        const wxPoint p = CanvasToImage(event.GetPosition());
        const CKXGraphicsBitmap image = doc->GetImage();
        // The composed image is sampled, not the window, so zoom smoothing, checkerboard and
        // overlay do not affect the colour. A press beside the picture changes nothing.
        if (!image.IsNull() && wxRect(0, 0, image.GetWidth(), image.GetHeight()).Contains(p)) {
            const wxColour colour = image.GetPixel(p.x, p.y);
            if (m_pickMode == 1) {
                m_settings.pen.SetColour(colour);
                m_settings.noPen = false;
            } else {
                m_settings.brush.SetColour(colour);
                m_settings.noBrush = false;
            }
            RefreshImage();
        }
    }
    event.Skip();
}

// Picking ends on the release, not on the press: if the mode were already 0 by then, this release
// would be sent to the drawing tool.
void CKXDrawingCanvas::OnLeftUp(wxMouseEvent& event)
{
    if (m_pickMode == 1 || m_pickMode == 2)
        SetPickMode(0);
    event.Skip();
}

void CKXDrawingCanvas::OnRightUp(wxMouseEvent& event)
{
    const KXDrawingHooks& hooks = kxGetDrawingHooks();
    wxMenu menu;
    const std::pair<int, wxString> rows[] = {
        {kCutId, _("Cut")}, {kCopyId, _("Copy")}, {kPasteId, _("Paste")}, {kDeleteId, _("Delete")}};
    for (const auto& [id, label] : rows) {
        auto* item = new wxMenuItem(&menu, id, label);
        // GTK shows an entry's picture only when it has it as it is added.
        if (const wxBitmap icon = hooks.commandBitmap ? hooks.commandBitmap(id, 1, 2) : wxNullBitmap; icon.IsOk())
            item->SetBitmap(icon);
        menu.Append(item);
    }
    // The user's shortcuts go into the labels through a menu bar holding the menu.
    if (const wxKeyProfile* profile = hooks.keyProfile ? hooks.keyProfile() : nullptr) {
        auto bar = std::make_unique<wxMenuBar>();
        bar->Append(&menu, _("Canvas"));
        profile->UpdateAllCmd(bar.get());
        // The menu lives on the stack and a menu bar deletes the menus it holds, so it must be
        // taken out before the bar is destroyed.
        bar->Remove(0);
    }
    menu.Enable(kCutId, CanCut());
    menu.Enable(kCopyId, CanCopy());
    menu.Enable(kPasteId, CanPaste());
    menu.Enable(kDeleteId, CanDelete());
    PopupMenu(&menu, event.GetPosition());
}

void CKXDrawingCanvas::OnMotion(wxMouseEvent& event)
{
    if (CKXDrawingDoc* doc = GetDrawingDoc()) {
        const wxSize size = doc->GetImageSize();
        const wxPoint p = CanvasToImage(event.GetPosition());
        SetStatus(wxString::Format("Zoom: %d%%\t [%d X %d] [x: %d y: %d]", static_cast<int>(m_zoom * 100 + 0.1),
                                   size.x, size.y, p.x, p.y));
        // Beside the picture the picker shows greyed: a press there takes no colour.
        if (m_pickMode == 1 || m_pickMode == 2)
            SetCursor(m_pickCursors[wxRect(size).Contains(p) ? 0 : 1]);
    }
    event.Skip();
}

// A drag that left the window scrolls the view; the tool sees the drag go on by as much as the
// view moved, under the pointer that stands still outside.
void CKXDrawingCanvas::OnScrollWin(wxScrollWinEvent& event)
{
    // Skip lets the scrolled window carry out the scroll itself.
    event.Skip();
    ContinueDragWhileAutoScrolling(event);
}

void CKXDrawingCanvas::OnLeaveWindow(wxMouseEvent& event)
{
    if (GetDrawingDoc())
        SetStatus(ZoomStatus());
    event.Skip();
}

// Ctrl with the wheel zooms by 0.1 per notch: a rotation of 240 with a delta of 120 gives 2
// notches and adds 0.2. Without Ctrl the event is skipped and scrolls as usual. The test for a
// zero delta guards the division.
void CKXDrawingCanvas::OnMouseWheel(wxMouseEvent& event)
{
    if (GetDrawingDoc() && event.ControlDown() && event.GetWheelDelta() != 0) {
        const int notches = event.GetWheelRotation() / event.GetWheelDelta();
        SetZoom(m_zoom + notches * 0.1, event.GetPosition());
        return;
    }
    event.Skip();
}

// A new window size can shift the centred picture, so the whole window is repainted and not just
// the newly exposed strip.
void CKXDrawingCanvas::OnSize(wxSizeEvent& event)
{
    UpdateVirtualSize();
    Refresh(false);
    event.Skip();
}

// The release that would have ended the drag may never arrive, so the edit is settled now: kept if
// the manipulator can finish it, dropped otherwise.
void CKXDrawingCanvas::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    FinishTool(false);
}
