// What stands for the program while a capture runs: a tray icon (CTaskBarIcon) and the small
// always-on-top window it opens (CKXCapturePopupFrame) with three tools: pause or resume,
// stop and keep, stop and discard. Where the desktop has no tray (GNOME without an
// extension, a bare X server) the main frame shows the popup when the capture starts.
//
// Stop and discard end in CKXMainFrame::StopCapture, which releases the tray icon while the
// popup's tool handler is still running: both objects are then only scheduled for
// destruction (CTaskBarIcon::Release), never deleted on that call stack. GUI thread only.
#pragma once

#include <wx/frame.h>
#include <wx/taskbar.h>
#include <wx/weakref.h>

class CKXMainFrame;
class CKXCapturePopupFrame;
class wxToolBar;

class CTaskBarIcon : public wxTaskBarIcon
{
public:
    explicit CTaskBarIcon(CKXMainFrame* mainFrame);
    ~CTaskBarIcon() override;

    // Makes the popup on first use, then shows, raises and focuses it.
    void ShowPopup();
    void HidePopup();
    // 17125 pause or resume, 17126 stop and keep, 17127 ask, then stop and discard; other
    // ids, and every id once released, do nothing.
    void ExecuteCommand(int id);

    // Detaches from the main frame, hides the popup, takes the icon off the tray and
    // schedules this object (and with it the popup) for destruction once no command of its
    // own is running. The caller forgets its pointer.
    void Release();

    CKXCapturePopupFrame* GetPopup() const { return m_popup.get(); }

    // The question before a discard; a test replaces it. Answers true for Yes.
    static void SetDiscardQuestion(bool (*ask)(wxWindow* parent));

private:
    void OnClick(wxTaskBarIconEvent& event);

    CKXMainFrame* m_mainFrame;
    // Commands running on the stack (a discard question runs a modal loop, whose idle turns
    // delete scheduled objects): a release during one waits for the outermost to end.
    int m_commandDepth = 0;
    bool m_releasePending = false;
    // A child of the main frame, so it may go before this object does.
    wxWeakRef<CKXCapturePopupFrame> m_popup;
};

class CKXCapturePopupFrame : public wxFrame
{
public:
    CKXCapturePopupFrame(CTaskBarIcon* trayIcon, wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& position, const wxSize& size, long style);

    void PlaceNearTray();
    // Where a popup of size sits in the work area (the desktop without the taskbar): in the
    // corner nearest the taskbar, 2 pixels from its edges.
    static wxPoint PositionNearTray(const wxRect& workArea, const wxSize& size);

    wxToolBar* GetToolBar() const override { return m_toolbar; }
    // The tray icon goes first when it is released.
    void DetachTrayIcon() { m_trayIcon = nullptr; }

private:
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnToolClicked(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnShow(wxShowEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);

    wxToolBar* m_toolbar = nullptr;
    CTaskBarIcon* m_trayIcon;
    // No capture state is 0: the first update always sets the pause tool.
    int m_lastCaptureState = 0;
    // Placed by the size of the window manager's frame around it, known only once it framed it.
    bool m_placedByFrame = false;

    wxDECLARE_EVENT_TABLE();
};
