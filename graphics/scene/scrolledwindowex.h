// A scrolled panel whose scroll positions, ranges and page sizes are all pixels. The scroll
// rate only sets how far one line step moves, so the view can stop at any pixel and changing
// the rate (as a zoomed view does) never moves it.
//
// The toolkit's scroll helper keeps its state; this class reads its fields as pixels and takes
// over every place that interprets them (scrolling, scroll bars, keys, painting, the wheel).
// Threads: GUI thread only.
#pragma once

#include <wx/scrolwin.h>

class wxScrolledWindowEx : public wxScrolledWindow
{
public:
    wxScrolledWindowEx(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxScrolledWindowStyle,
                       const wxString& name = wxASCII_STR(wxPanelNameStr));
    ~wxScrolledWindowEx() override;

    virtual void DoCalcScrolledPosition(int x, int y, int* xx, int* yy) const;
    virtual void DoCalcUnscrolledPosition(int x, int y, int* xx, int* yy) const;
    void DoGetViewStart(int* x, int* y) const override;
    virtual void HandleOnScroll(wxScrollWinEvent& event);
    virtual void HandleOnChar(wxKeyEvent& event);
    virtual void HandleOnChildFocus(wxChildFocusEvent& event);
    // The pixel increment of a scroll event, limited to the scroll range.
    virtual int CalcScrollInc(wxScrollWinEvent& event);

    // The toolkit's own scales the position by the change of rate and scrolls the window by
    // the difference, which would shift the children here, where positions are pixels.
    void SetScrollRate(int xstep, int ystep);

    void DoScroll(int x, int y) override;
    void AdjustScrollbars() override;
    void DoPrepareDC(wxDC& dc) override;

    // Pixel conversions (the toolkit's own ones count in scroll units).
    void CalcScrolledPosition(int x, int y, int* xx, int* yy) const
    {
        DoCalcScrolledPosition(x, y, xx, yy);
    }
    wxPoint CalcScrolledPosition(const wxPoint& p) const;
    void CalcUnscrolledPosition(int x, int y, int* xx, int* yy) const
    {
        DoCalcUnscrolledPosition(x, y, xx, yy);
    }
    wxPoint CalcUnscrolledPosition(const wxPoint& p) const;

    // GetScrollLines and GetScrollPageSize answer the range and page size in pixels, 0 while
    // that scroll bar is not needed.

protected:
    // The wheel turned into line-scroll events, lines-per-action per notch. Small smooth-scroll
    // deltas add up until they make a notch.
    virtual void HandleOnMouseWheel(wxMouseEvent& event);
    // While a drag that left the window scrolls it, the pointer stands still outside: the
    // window gets a pointer move by as much as the view is about to move, so the drag goes on.
    void ContinueDragWhileAutoScrolling(wxScrollWinEvent& event);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSizeAdjust(wxSizeEvent& event);
    void OnMouseEnterWindow(wxMouseEvent& event);
    void OnMouseLeaveWindow(wxMouseEvent& event);
    void OnMouseMotion(wxMouseEvent& event);
    void AdjustDirection(int orient, int clientSize, int virtualSize);
    void SendThumbTrack(int orient, int pos);
    // Moves the target's content and children by (dx, dy) pixels.
    void ScrollTarget(int dx, int dy);

    int m_wheelRotationX = 0;

    wxDECLARE_EVENT_TABLE();
};
