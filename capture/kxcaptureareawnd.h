// The on-screen marking of the capture rectangle: a frame line just outside it, optional
// resize handles, a crosshair and a busy banner. The marking windows sit above every other
// window without a window manager's say (override-redirect), never take the focus, and
// receive the mouse only where they draw: inside the rectangle the application under it
// stays visible and gets the clicks. With a compositor they are drawn with per-pixel alpha;
// without one their drawn pixels become the window's shape.
//
// GUI thread only.
#pragma once

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>

#include "graphics/context/contextbase.h"
#include "graphics/image/kxdisplay.h"

class KXCaptureAreaEvent : public wxNotifyEvent
{
public:
    KXCaptureAreaEvent(wxEventType type = wxEVT_NULL, int id = 0, const wxRect& rect = wxRect())
        : wxNotifyEvent(type, id), m_rect(rect)
    {
    }
    wxEvent* Clone() const override { return new KXCaptureAreaEvent(*this); }
    const wxRect& GetRect() const { return m_rect; }
    void SetRect(const wxRect& rect) { m_rect = rect; }

private:
    wxRect m_rect;
};

wxDECLARE_EVENT(kxEVT_AREA_MOVE, KXCaptureAreaEvent);
wxDECLARE_EVENT(kxEVT_AREA_CHANGING, KXCaptureAreaEvent);
wxDECLARE_EVENT(kxEVT_AREA_CHANGED, KXCaptureAreaEvent);
wxDECLARE_EVENT(kxEVT_AREA_DRAG_END, KXCaptureAreaEvent);

enum : int
{
    kxAREA_SIZE_SETTABLE = 0x01,
    kxAREA_USER_RESIZE = 0x02,
    kxAREA_POS_SETTABLE = 0x04,
    kxAREA_USER_MOVE = 0x08,
    kxAREA_CROSSHAIR = 0x10,
    kxAREA_BUSY = 0x20,
    kxAREA_THIN = 0x40,
};

// The union of every display.
inline wxRect kxGetVirtualScreenRect()
{
    return kxGetAllDisplaysRect();
}

// Clamps a requested capture rectangle: at least minSize and at most the bounds' size, then
// shifted (not shrunk) back inside the bounds.
wxRect kxClampAreaRect(wxRect rect, const wxRect& bounds, int minSize);

// A borderless, top-most, override-redirect frame that shows a 32-bit picture and takes the
// mouse only on the picture's non-transparent pixels.
class KXLayeredFrame : public wxFrame
{
public:
    KXLayeredFrame(wxWindow* parent, wxWindowID id, const wxRect& rect);
    // True when a compositor runs: the windows then carry alpha.
    static bool IsComposited();
    // True when the toolkit has a display to put windows on.
    static bool CanCreate();
    // To the top of the stack, without the focus.
    void Raise() override;

protected:
    // Places the window at rect and shows the top-left of picture in it; the window's shape
    // follows the picture's alpha.
    void UpdateLayered(const wxRect& rect, const CKXGraphicsBitmap& picture);
    // Moves without redrawing.
    void MoveLayered(const wxPoint& pos);

private:
    void OnPaint(wxPaintEvent& event);
    void OnClose(wxCloseEvent& event);

    CKXGraphicsBitmap m_shown;
    bool m_composited = false;
};

class KXCaptureArea : public wxEvtHandler
{
public:
    virtual void BringToTop() = 0;
    virtual void Show(bool show) = 0;
    virtual void SetRect(const wxRect& rect) = 0;
    virtual wxRect GetRect() = 0;
    virtual void ShowBusy(bool on) = 0;
    virtual void ShowCrosshair(bool on) = 0;
    virtual void CentrePointer() = 0;
};

class KXCaptureAreaWnd : public KXLayeredFrame
{
public:
    KXCaptureAreaWnd(wxWindow* parent, const wxRect& rect, int style);

    void SetAreaRect(const wxRect& rect);
    const wxRect& GetAreaRect() const { return m_rect; }
    int GetAreaStyle() const { return m_style; }
    // The hit code that started the drag under way, 0 without one.
    int GetDragMode() const { return m_dragMode; }
    // Sets or clears style bits and draws again when they changed.
    void ChangeStyle(int bits, bool on);
    wxRect GetOuterRect() const;
    int HitTest(const wxPoint& windowPoint) const;
    using KXLayeredFrame::HitTest;
    // Keeps the area just under window however often it is raised (null: on top of all): the
    // window that sizes the area may sit over the middle of it.
    void KeepBelow(wxWindow* window);
    // To the top of the stack, or just under the window it keeps below.
    void Raise() override;

private:
    void Render(bool moveOnly);
    void DragTo(const wxPoint& mouse);
    void SendAreaEvent(wxEventType type);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    wxRect FrameRect() const;

    int m_style;
    wxRect m_rect;
    int m_dragMode = 0;
    wxPoint m_dragStart;
    wxRect m_dragRect;
    wxRect m_bounds;
    CKXGraphicsBitmap m_back;
    wxWindow* m_keepBelow = nullptr;
};

class KXCaptureAreaNormal : public KXCaptureArea
{
public:
    KXCaptureAreaNormal(wxWindow* parent, const wxRect& rect, int style);
    ~KXCaptureAreaNormal() override;

    void BringToTop() override;
    void Show(bool show) override;
    void SetRect(const wxRect& rect) override;
    wxRect GetRect() override;
    void ShowBusy(bool on) override;
    void ShowCrosshair(bool on) override;
    void CentrePointer() override;
    KXCaptureAreaWnd* GetWindow() const { return m_wnd; }

private:
    KXCaptureAreaWnd* m_wnd;
};

// A marking window the user drags with the left button; it asks (kxEVT_AREA_CHANGING)
// before every move.
class KXDraggableLayeredWnd : public KXLayeredFrame
{
public:
    KXDraggableLayeredWnd(wxWindow* parent, wxWindowID id, const wxRect& rect);

    void SetWindowRect(const wxRect& rect, bool notify);
    const wxRect& GetWindowRect() const { return m_windowRect; }
    bool Show(bool show = true) override;
    virtual void Render() { m_rendered = true; }

protected:
    // A back bitmap at least the window's size, cleared.
    CKXGraphicsBitmap& PrepareBack();
    void Present() { UpdateLayered(m_windowRect, m_back); }

    wxRect m_windowRect;
    bool m_rendered = false;

private:
    void DragStep();
    void SendDragEnd();
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    wxPoint m_grabOffset;
    CKXGraphicsBitmap m_back;
    bool m_draggable = true;
    bool m_dragging = false;
};

class KXCaptureAreaEdge : public KXDraggableLayeredWnd
{
public:
    using KXDraggableLayeredWnd::KXDraggableLayeredWnd;
    void Render() override;
};

class KXCaptureAreaCenterPane : public KXDraggableLayeredWnd
{
public:
    using KXDraggableLayeredWnd::KXDraggableLayeredWnd;
    void Render() override;

    bool m_busy = true;
    bool m_crosshair = false;
};

// Four bars just outside the rectangle and a centre pane shown only for the banner or the
// crosshair: nothing lies over the inside of the rectangle, so element look-ups there find
// the application.
class KXCaptureArea4UIA : public KXCaptureArea
{
public:
    KXCaptureArea4UIA(wxWindow* parent, const wxRect& rect);
    ~KXCaptureArea4UIA() override;

    void BringToTop() override;
    void Show(bool show) override;
    void SetRect(const wxRect& rect) override;
    wxRect GetRect() override { return m_rect; }
    void ShowBusy(bool on) override;
    void ShowCrosshair(bool on) override;
    void CentrePointer() override;

    KXDraggableLayeredWnd* GetPiece(int id) const;
    KXCaptureAreaCenterPane* GetPane() const { return m_pane; }

private:
    void OnPieceChanging(KXCaptureAreaEvent& event);
    void OnPieceDragEnd(KXCaptureAreaEvent& event);
    void UpdatePaneVisibility(bool on);

    wxRect m_bounds;
    wxRect m_rect;
    KXCaptureAreaEdge* m_top;
    KXCaptureAreaEdge* m_right;
    KXCaptureAreaEdge* m_bottom;
    KXCaptureAreaEdge* m_left;
    KXCaptureAreaCenterPane* m_pane;
    bool m_shown = false;
};
