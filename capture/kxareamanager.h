// Owns what a capture shows on screen: the capture area and the command panel. Keeps the
// panel next to the area, pans the area after the mouse pointer, passes every move of the
// area to the capture manager and remembers where the author put the panel.
//
// GUI thread, except AutoPan.
#pragma once

#include <memory>

#include <wx/timer.h>

#include "capture/kxcaptureareawnd.h"

class KXCaptureManager;
class KXCaptureCmdsFrame;

class KXAreaManager : public wxEvtHandler
{
public:
    // For a capture: the element area when automation is set, else the frame window.
    KXAreaManager(wxWindow* parent, const wxRect& rect, bool automation);
    // For the capture project dialog: no capture manager, the caller's area style.
    KXAreaManager(wxWindow* parent, const wxRect& rect, int style);
    ~KXAreaManager() override;

    void Destroy();
    void Show();
    void Hide();
    wxRect GetRect() const;
    void MoveArea(const wxRect& rect);
    void ShowBusy(bool on);
    void ShowCrosshair(bool on, int delayMs);
    void CentrePointer();
    // Any thread.
    void AutoPan(int px, int py, int speed);
    void SavePanelState();

    // Where panning would move capture rectangle c for a pointer at (px, py) on a screen of
    // screenW x screenH; false when it stays.
    static bool ComputePan(const wxRect& c, int px, int py, int speed, int screenW, int screenH, wxPoint& to);

    KXCaptureArea* GetArea() const { return m_area.get(); }
    KXCaptureCmdsFrame* GetPanel() const { return m_panel; }
    void PlacePanel(const wxRect& area, bool reattach);

private:
    void Init(wxWindow* parent, bool readSettings);
    void OnAreaChanged(KXCaptureAreaEvent& event);
    void OnAreaMove(KXCaptureAreaEvent& event);
    void OnCrosshairTimer(wxTimerEvent& event);

    KXCaptureManager* m_manager = nullptr;
    std::unique_ptr<KXCaptureArea> m_area;
    KXCaptureCmdsFrame* m_panel = nullptr;
    wxRect m_screenRect;
    wxTimer m_crosshairTimer;
    bool m_pendingCrosshair = false;
};
