// The window that shows one scene graph: places the scene in its scrolled area with a zoom,
// margins and an alignment, turns window mouse and key events into scene events for the graph,
// and paints double-buffered through the graphics context, only in paint events: the graph's
// dirty scene area becomes a window area to repaint after each event.
// Threads: GUI thread only.
#pragma once

#include <memory>

#include "graphics/context/contextbase.h"
#include "graphics/scene/scenegraph.h"
#include "graphics/scene/scrolledwindowex.h"

class CKXSceneViewWindow : public wxScrolledWindowEx, public CKXSceneView
{
public:
    CKXSceneViewWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxScrolledWindowStyle | wxWANTS_CHARS,
                       const wxString& name = wxASCII_STR(wxPanelNameStr));
    ~CKXSceneViewWindow() override;

    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnRightDown(wxMouseEvent& event);
    virtual void OnRightUp(wxMouseEvent& event);
    virtual void OnMiddleDown(wxMouseEvent& event);
    virtual void OnMotion(wxMouseEvent& event);
    virtual void OnEnterWindow(wxMouseEvent& event);
    virtual void OnMouseWheel(wxMouseEvent& event);
    virtual void OnLeftDClick(wxMouseEvent& event);
    virtual void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    virtual void OnChar(wxKeyEvent& event);
    virtual void OnKillFocus(wxFocusEvent& event);
    virtual void OnScrollWin(wxScrollWinEvent& event);
    // Not in the event table: the window embedding the view connects them for its commands.
    virtual void OnCommand(wxCommandEvent& event);
    virtual void OnUpdateUI(wxUpdateUIEvent& event);
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnEraseBackground(wxEraseEvent& event);
    virtual void DrawBackground(CKXGraphicsContext* gc);
    virtual void DrawOverlay(CKXGraphicsContext* gc);

    void OnDraw(wxDC& dc) override;

    // Takes ownership; the graph should be made with this view.
    void SetSceneGraph(CKXSceneGraph* graph);
    CKXSceneGraph* GetSceneGraph() const { return m_graph.get(); }

    // CKXSceneView
    void GetScale(double* x, double* y) const override;
    void UpdateVirtualSize() override;
    void RefreshView() override;
    void SetViewCursor(wxStockCursor cursor) override;
    void SetViewToolTip(const wxString& text) override;

    // Limited to 0.1 .. 4.0. The content under anchor (a window point) stays in place; an
    // anchor with a negative x scrolls to the start.
    void SetZoom(double zoom, const wxPoint& anchor = wxPoint(-1, -1));
    void SetMargins(double left, double top, double right, double bottom);
    // Where a scene smaller than the window lies in it.
    enum
    {
        kAlignLeft = 1,
        kAlignCentre = 2,
        kAlignRight = 3,
        kAlignTop = 4,
        kAlignMiddle = 5,
        kAlignBottom = 6,
    };
    // kAlignTop, kAlignMiddle or kAlignBottom.
    void SetVerticalAlignment(int alignment) { m_vAlign = alignment; }
    // kAlignLeft, kAlignCentre or kAlignRight.
    void SetHorizontalAlignment(int alignment) { m_hAlign = alignment; }
    // Where scene point (0, 0) lies in the unscrolled area, in window pixels.
    void GetSceneOrigin(int* x, int* y) const;
    wxPoint ViewToScene(const wxPoint& p) const;
    wxRect ViewToSceneRect(const wxRect& r) const;
    wxPoint SceneToView(const wxPoint& p) const;
    wxRect SceneToViewRect(const wxRect& r) const;
    void RefreshSceneRect(const wxRect& rect, bool erase = false);
    void ScrollToScenePoint(const wxPoint& point, bool horizontal, bool vertical);

protected:
    // Repaints the graph's dirty area (after every forwarded event) and empties it.
    void RefreshDirtyArea();

private:
    void ForwardMouse(wxMouseEvent& event, void (CKXSceneGraph::*handler)(wxMouseEvent&),
                      int capture);
    void ForwardKey(wxKeyEvent& event, void (CKXSceneGraph::*handler)(wxKeyEvent&));
    void GetZoomedSize(int* w, int* h) const;

    std::unique_ptr<CKXSceneGraph> m_graph;
    double m_zoomX = 1.0;
    double m_zoomY = 1.0;
    double m_marginLeft = 30.0;
    double m_marginTop = 30.0;
    double m_marginRight = 30.0;
    double m_marginBottom = 30.0;
    int m_vAlign = kAlignMiddle;
    int m_hAlign = kAlignCentre;
    CKXGraphicsBitmap m_backBuffer;
    // Wheel rotation not yet worth a notch (smooth scrolling sends small deltas).
    int m_zoomWheel = 0;
    int m_shiftWheel = 0;

    wxDECLARE_EVENT_TABLE();
};
