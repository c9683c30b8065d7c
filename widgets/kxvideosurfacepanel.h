// The video surface window: a panel that paints the player's current picture scaled to
// itself, with a context menu for the aspect ratio and the scaling quality. A click pauses
// or resumes the panel's own player.
#pragma once

#include <wx/panel.h>

#include "media/kxvideosurface.h"

// Posted by SwapBuffers to the panel itself (id 0): a new picture is current.
wxDECLARE_EVENT(kxEVT_VIDEO_FRAME_READY, wxCommandEvent);

class CKXGraphicsContextVideoSurface : public wxPanel, public CKXDoubleBufferVideoSurface
{
public:
    enum
    {
        ID_LOCK_ASPECT_RATIO = 20000,
        ID_QUALITY_HIGH = 20001,
        ID_QUALITY_MEDIUM = 20002,
        ID_QUALITY_LOW = 20003,
    };

    CKXGraphicsContextVideoSurface(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                                   const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                                   const wxString& name = wxPanelNameStr);
    ~CKXGraphicsContextVideoSurface() override;

    // Player's video play thread: swaps, then asks the GUI thread to repaint.
    void SwapBuffers() override;

    // -1: nothing to show (the panel paints its background until the next picture).
    void SetDisplayState(int index) { SetFrontIndex(index); }
    void SetOption(bool lockAspectRatio) { m_lockAspectRatio = lockAspectRatio; }
    bool GetLockAspectRatio() const { return m_lockAspectRatio; }
    int GetQuality() const { return m_quality; }

    // Where a picture of the given size is drawn in a client area: centred, and with the
    // aspect ratio locked, as large as fits.
    static wxRect PictureRect(const wxSize& picture, const wxSize& client, bool lockAspectRatio);

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnPictureReady(wxCommandEvent& event);
    void OnLockAspectRatio(wxCommandEvent& event);
    void OnUpdateLockAspectRatio(wxUpdateUIEvent& event);
    void OnQuality(wxCommandEvent& event);
    void OnUpdateQuality(wxUpdateUIEvent& event);

    bool m_lockAspectRatio = true;
    int m_quality = ID_QUALITY_MEDIUM;
    bool m_clickGuard = false;
};
