/*
 * Runs the tray icon of a capture and the popup it opens, carrying a tool click through to the
 * main frame. Clicking the icon makes or reuses the popup; clicking a tool goes from the popup's
 * OnToolClicked to the icon's ExecuteCommand, which calls the main frame. The icon holds the popup
 * weakly, while the popup holds a plain pointer back that has to be cleared before the icon goes.
 * A command counter puts off the icon's destruction while a command is still running. Showing,
 * resizing and early moves of the popup lead to PlaceNearTray.
 */
#include "app/kxcapturepopup.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/icon.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "app/kxui.h"
#include "app/mainframe.h"
#include "capture/kxcapturemanager.h"
#include "common/kxproduct.h"
#include "platform/keybinder/keybinder.h"

namespace {

constexpr int kPopupContinueId = 17124;
constexpr int kPopupMargin = 2;

bool AskDiscardCapture(wxWindow* parent)
{
    wxMessageDialog question(parent, _("Are you sure you want to discard this capture?"), kxPRODUCT_NAME,
                             wxYES_NO | wxICON_QUESTION);
    return question.ShowModal() == wxID_YES;
}

// Called through a pointer so that SetDiscardQuestion can swap the modal question for another
// answer.
bool (*g_askDiscardCapture)(wxWindow*) = AskDiscardCapture;

wxBitmap PopupToolBitmap(int command)
{
    return KXUI::Get()->GetCommandBitmap(command, KXICON_NORMAL, KXICON_24);
}

} // namespace

// ---------------------------------------------------------------------------------------
// CTaskBarIcon

CTaskBarIcon::CTaskBarIcon(CKXMainFrame* mainFrame) : m_mainFrame(mainFrame)
{
    // Without a tray GTK would warn about an icon nobody can show.
    if (IsAvailable()) {
        wxIcon icon;
        icon.CopyFromBitmap(KXUI::Get()->GetBitmap("mwmain", KXICON_NORMAL, KXICON_24));
        SetIcon(icon, wxString(kxPRODUCT_NAME) + " - " + _("Click for options"));
    }
    Bind(wxEVT_TASKBAR_LEFT_DOWN, &CTaskBarIcon::OnClick, this);
    Bind(wxEVT_TASKBAR_RIGHT_DOWN, &CTaskBarIcon::OnClick, this);
}

CTaskBarIcon::~CTaskBarIcon()
{
    Unbind(wxEVT_TASKBAR_LEFT_DOWN, &CTaskBarIcon::OnClick, this);
    Unbind(wxEVT_TASKBAR_RIGHT_DOWN, &CTaskBarIcon::OnClick, this);
    // The popup may already be gone with the main frame. If not, its back pointer is cleared
    // first: Destroy is deferred, and a tool click before the deletion would otherwise reach a
    // dead icon.
    if (CKXCapturePopupFrame* popup = m_popup.get()) {
        popup->DetachTrayIcon();
        popup->Destroy();
    }
}

void CTaskBarIcon::SetDiscardQuestion(bool (*ask)(wxWindow*))
{
    // Null brings the built-in question back.
    g_askDiscardCapture = ask ? ask : AskDiscardCapture;
}

void CTaskBarIcon::OnClick(wxTaskBarIconEvent&)
{
    ShowPopup();
}

void CTaskBarIcon::ShowPopup()
{
    if (!m_mainFrame)
        return;
    // The weak reference is also null after a popup was destroyed, so a new one is then made.
    if (!m_popup) {
        m_popup = new CKXCapturePopupFrame(this, m_mainFrame, wxID_ANY,
                                           wxString(kxPRODUCT_NAME) + " - " + _("Capture"), wxDefaultPosition,
                                           wxDefaultSize,
                                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP |
                                               wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxTAB_TRAVERSAL);
    }
    m_popup->Show();
    m_popup->Raise();
    m_popup->SetFocus();
}

void CTaskBarIcon::HidePopup()
{
    if (m_popup)
        m_popup->Hide();
}

void CTaskBarIcon::ExecuteCommand(int id)
{
    // Held in a local because Release clears m_mainFrame, which can happen while the discard
    // question is open.
    CKXMainFrame* frame = m_mainFrame;
    if (!frame)
        return;
    ++m_commandDepth;
    switch (id) {
    case kxCAPCMD_PAUSE:
        frame->TogglePauseCapture();
        break;
    case kxCAPCMD_STOP:
        frame->StopCapture(false);
        break;
    case kxCAPCMD_CANCEL:
        // A hot key may stop the capture while the question is open; the stop then finds
        // nothing left to do.
        if (g_askDiscardCapture(frame))
            frame->StopCapture(true);
        break;
    default:
        break;
    }
    // When StopCapture leads to Release, the depth is still 1, so Release only sets the flag; the
    // count drops to 0 here and the destruction is scheduled now.
    if (--m_commandDepth == 0 && m_releasePending)
        Destroy();
}

void CTaskBarIcon::Release()
{
    if (m_releasePending)
        return;
    m_releasePending = true;
    m_mainFrame = nullptr;
    HidePopup();
    if (IsIconInstalled())
        RemoveIcon();
    // Deleted by the application on an idle turn after the handler that got here has
    // returned; the destructor then destroys the popup the same deferred way.
    if (m_commandDepth == 0)
        Destroy();
}

// ---------------------------------------------------------------------------------------
// CKXCapturePopupFrame

// clang-format off
wxBEGIN_EVENT_TABLE(CKXCapturePopupFrame, wxFrame)
    EVT_CLOSE(CKXCapturePopupFrame::OnClose)
    EVT_KILL_FOCUS(CKXCapturePopupFrame::OnKillFocus)
    EVT_SHOW(CKXCapturePopupFrame::OnShow)
    EVT_SIZE(CKXCapturePopupFrame::OnSize)
    EVT_MOVE(CKXCapturePopupFrame::OnMove)
wxEND_EVENT_TABLE()
// clang-format on

CKXCapturePopupFrame::CKXCapturePopupFrame(CTaskBarIcon* trayIcon, wxWindow* parent, wxWindowID id,
                                           const wxString& title, const wxPoint& position, const wxSize& size,
                                           long style)
    : wxFrame(parent, id, title, position, size, style), m_trayIcon(trayIcon)
{
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    // A child of the panel, laid out by its sizer, so the frame's size follows the toolbar's.
    m_toolbar = new wxToolBar(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_TEXT | wxTB_NODIVIDER);
    m_toolbar->SetToolBitmapSize(wxSize(24, 24));
    m_toolbar->AddTool(kxCAPCMD_PAUSE, _("Pause"), PopupToolBitmap(kxCAPCMD_PAUSE), _("Pause recording"));
    m_toolbar->AddTool(kxCAPCMD_STOP, _("Stop"), PopupToolBitmap(kxCAPCMD_STOP), _("Stop recording and save result"));
    m_toolbar->AddTool(kxCAPCMD_CANCEL, _("Discard"), PopupToolBitmap(kxCAPCMD_CANCEL),
                       _("Stop recording and discard result"));
    m_toolbar->Realize();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_toolbar, 0, wxEXPAND);
    panel->SetSizer(sizer);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizer(frameSizer);
    frameSizer->Fit(this);

    Bind(wxEVT_UPDATE_UI, &CKXCapturePopupFrame::OnUpdateUI, this);
    // The range 17124 to 17127 covers the three tools. The pause tool keeps its id when it reads
    // "Resume"; 17124 only selects the picture.
    Bind(wxEVT_MENU, &CKXCapturePopupFrame::OnToolClicked, this, kPopupContinueId, kxCAPCMD_CANCEL);
}

wxPoint CKXCapturePopupFrame::PositionNearTray(const wxRect& workArea, const wxSize& size)
{
    const int x = workArea.x;
    const int y = workArea.y;
    const int w = workArea.width;
    const int h = workArea.height;
    // The first offset found decides, so the top wins over the left. With a popup of 200 by 80, a
    // work area at (0, 30) that is 1920 wide gives (1718, 32); one at (60, 0) that is 1080 high
    // gives (62, 998).
    if (y > 0) // taskbar at the top
        return {x + w - size.x - kPopupMargin, y + kPopupMargin};
    if (x > 0) // taskbar at the left
        return {x + kPopupMargin, y + h - size.y - kPopupMargin};
    // Neither offset is positive: a work area at (0, 0) of 1920 by 1040 puts the same popup at
    // (1718, 958), the bottom right corner.
    return {w - size.x - kPopupMargin, h - size.y - kPopupMargin};
}

void CKXCapturePopupFrame::PlaceNearTray()
{
    const int index = wxDisplay::GetFromWindow(this);
    const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    // By the frame the window manager drew around it where there is one: the size the toolkit
    // gives may leave out its title bar.
    wxSize size = GetSize();
    m_placedByFrame = false;
    if (GdkWindow* window = m_widget ? gtk_widget_get_window(m_widget) : nullptr) {
        GdkRectangle frame{};
        gdk_window_get_frame_extents(window, &frame);
        // A frame taller than the client area means the title bar is counted; OnMove then stops
        // placing the popup again.
        m_placedByFrame = frame.height > GetClientSize().y;
        // Takes the larger value per dimension: 300 by 80 against a frame of 302 by 110 gives 302
        // by 110.
        size.IncTo(wxSize(frame.width, frame.height));
    }
    Move(PositionNearTray(display.GetClientArea(), size));
}

void CKXCapturePopupFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    const int state = KXCaptureManager::Get()->GetState();
    // Update events come often, so the toolbar is rebuilt only when the state differs from the
    // last one seen.
    if (state == m_lastCaptureState)
        return;
    m_lastCaptureState = state;
    const bool paused = state == kxCAPSTATE_PAUSED;
    const wxString label = paused ? _("Resume") : _("Pause");
    const wxString help = paused ? _("Resume recording") : _("Pause recording");
    const wxBitmap bitmap = PopupToolBitmap(paused ? kPopupContinueId : kxCAPCMD_PAUSE);
    wxToolBarToolBase* tool = m_toolbar ? m_toolbar->FindById(kxCAPCMD_PAUSE) : nullptr;
    if (!tool)
        return;
    tool->SetLabel(label);
    m_toolbar->SetToolShortHelp(kxCAPCMD_PAUSE, help);
    m_toolbar->SetToolNormalBitmap(kxCAPCMD_PAUSE, bitmap);
    // The new label can change the tool's width: the toolbar is laid out again first, then Fit
    // resizes the frame around it, and that resize reaches OnSize.
    m_toolbar->Realize();
    Layout();
    Fit();
}

void CKXCapturePopupFrame::OnToolClicked(wxCommandEvent& event)
{
    if (m_trayIcon)
        m_trayIcon->ExecuteCommand(event.GetId());
}

void CKXCapturePopupFrame::OnClose(wxCloseEvent& event)
{
    // A close that can be vetoed, such as the user's, only hides the popup, so the next ShowPopup
    // reuses it. A forced close destroys it, and the icon's weak reference becomes null.
    if (event.CanVeto()) {
        Hide();
        event.Veto();
        return;
    }
    Destroy();
}

void CKXCapturePopupFrame::OnKillFocus(wxFocusEvent&)
{
}

void CKXCapturePopupFrame::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        PlaceNearTray();
}

void CKXCapturePopupFrame::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The pause tool's label changed its size: placed again, so that no part of it lies
    // beyond the edge of the work area.
    if (IsShown())
        PlaceNearTray();
}

void CKXCapturePopupFrame::OnMove(wxMoveEvent& event)
{
    event.Skip();
    // Shown before the window manager framed it: placed again once the frame is there. Moves
    // after that are the user's own.
    if (IsShown() && !m_placedByFrame)
        PlaceNearTray();
}
