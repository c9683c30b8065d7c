#include "app/mainframe.h"

#include <map>
#include <vector>

#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/kestrixapp.h"
#include "app/kxevents.h"
#include "app/kxfiledroptarget.h"
#include "app/kxui.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "platform/keybinder/keybinder.h"

namespace {

constexpr int kAuiFlags = wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_HINT_FADE |
                          wxAUI_MGR_NO_VENETIAN_BLINDS_FADE;
constexpr const char kPerspectiveKey[] = "ui.perspective.mainframe.v3_7";
constexpr const char kClientPane[] = "client";
constexpr int kExitId = 16005;

constexpr int kMessagePollMs = 1000;

CKXConfigsTableMan* Settings()
{
    return KXConfig::Get()->GetConfigTable();
}

} // namespace

wxDEFINE_EVENT(wxEVT_KX_COMMAND, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KX_HOTKEYS_CHANGED, wxCommandEvent);

// clang-format off
wxBEGIN_EVENT_TABLE(CKXMainFrame, CKXMainFrameBase)
    EVT_CLOSE(CKXMainFrame::OnClose)
    EVT_MENU(kExitId, CKXMainFrame::OnExit)
    EVT_COMMAND(wxID_ANY, wxEVT_KX_COMMAND, CKXMainFrame::OnIPCCommand)
    EVT_COMMAND(wxID_ANY, wxEVT_KX_HOTKEYS_CHANGED, CKXMainFrame::OnHotkeysChanged)
wxEND_EVENT_TABLE()
// clang-format on

CKXMainFrame::CKXMainFrame(wxDocManager* docManager, wxFrame* parent, wxWindowID id, const wxString& title,
                           const wxPoint& position, const wxSize& size, long style, const wxString& name)
    // The AUI MDI frame would add a "Window" menu of its own; the menus are ours.
    : CKXMainFrameBase(docManager, parent, id, title, position, size, style | wxFRAME_NO_WINDOW_MENU, name)
    , m_auiManager(nullptr, kAuiFlags)
{
    KXUI* ui = KXUI::Get();
    wxKeyProfile* keys = ui->GetKeyProfile();
    keys->AttachRecursively(this);
    m_auiManager.SetManagedWindow(this);

    wxIconBundle icons;
    for (const int size : {KXICON_16, KXICON_24, KXICON_32, KXICON_48}) {
        const wxBitmap bitmap = ui->GetBitmap("mwmain", KXICON_NORMAL, size);
        if (bitmap.IsOk()) {
            wxIcon icon;
            icon.CopyFromBitmap(bitmap);
            icons.AddIcon(icon);
        }
    }
    SetIcons(icons);
    // The empty client area is the frame's dark grey, not a blank white page: the tab
    // window's own layout manager paints it.
    SetBackgroundColour(wxColour("#666666"));
    GetClientWindow()->GetAuiManager().GetArtProvider()->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR,
                                                                   GetBackgroundColour());

    CreateMainMenuBar();
    keys->UpdateAllCmd(GetMenuBar());
    CreateMainStatusBar();

    // Project windows are the tabs of the client window, which fills what the panes leave.
    m_auiManager.AddPane(GetClientWindow(), wxAuiPaneInfo().Name(kClientPane).CenterPane().PaneBorder(false));
    LoadPerspective();

    wxAuiDockArt* art = m_auiManager.GetArtProvider();
    art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, wxColour(244, 247, 252));
    art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, wxColour(244, 247, 252));
    art->SetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE, 1);
    m_auiManager.Update();

    SetDropTarget(new KXFileDropTarget(this));

    Bind(wxEVT_TIMER, &CKXMainFrame::OnTimer, this);
    m_messageTimer.Start(kMessagePollMs);
}

CKXMainFrame::~CKXMainFrame()
{
    KXUI::Get()->GetKeyProfile()->DetachAll();
    Settings()->SetString(kPerspectiveKey, m_auiManager.SavePerspective());
    m_auiManager.UnInit();
}

void CKXMainFrame::CreateMainMenuBar()
{
    auto* project = new wxMenu;
    project->Append(kExitId, _("E&xit\tCtrl+Q"), _("Exit Application"));
    auto* bar = new wxMenuBar;
    bar->Append(project, _("&Project"));
    SetMenuBar(bar);
}

void CKXMainFrame::CreateMainStatusBar()
{
    m_statusBar = new wxStatusBar(this, wxID_ANY, wxSTB_SIZEGRIP | wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END);
    SetStatusBar(m_statusBar);
    SetStatusText(_("Ready"), 0);
}

void CKXMainFrame::LoadPerspective()
{
    const wxString perspective = Settings()->GetString(kPerspectiveKey, wxString());
    if (perspective.empty())
        return;
    // A stored layout keeps its panes' places, never their captions: those are translated
    // in the language of this run.
    std::map<wxString, wxString> captions;
    wxAuiPaneInfoArray& panes = m_auiManager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        captions[panes[i].name] = panes[i].caption;
    m_auiManager.LoadPerspective(perspective, false);
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        const auto it = captions.find(panes[i].name);
        if (it != captions.end())
            panes[i].Caption(it->second);
    }
}

void CKXMainFrame::BringToFront()
{
    Show(true);
    Raise();
    SetFocus();
}

wxDocument* CKXMainFrame::OpenProjectFile(const wxString& path)
{
    if (!wxFileName::FileExists(path) || !m_docManager)
        return nullptr;
    return m_docManager->CreateDocument(path, wxDOC_SILENT);
}

// This status bar has no gauge: the text alone tells of the progress.
void CKXMainFrame::UpdateProgress(int, const wxString& text)
{
    if (m_statusBar && !text.empty())
        m_statusBar->SetStatusText(text, 0);
}

void CKXMainFrame::ShowProgress(bool show, const wxString& text)
{
    if (m_statusBar && show)
        m_statusBar->SetStatusText(text, 0);
}

void CKXMainFrame::OnClose(wxCloseEvent& event)
{
    // Project windows are the client window's pages. One whose save question was
    // cancelled keeps the program running.
    std::vector<wxWindow*> projectWindows;
    if (wxAuiMDIClientWindow* client = GetClientWindow()) {
        for (size_t i = 0; i < client->GetPageCount(); ++i)
            projectWindows.push_back(client->GetPage(i));
    }
    for (wxWindow* window : projectWindows) {
        if (wxDynamicCast(window, wxAuiMDIChildFrame) && !window->Close(false)) {
            event.Veto();
            return;
        }
    }
    event.Skip();
}

void CKXMainFrame::OnExit(wxCommandEvent&)
{
    Close(false);
}

void CKXMainFrame::OnIPCCommand(wxCommandEvent& event)
{
    switch (event.GetInt()) {
    case KXCMD_OPEN_FILE: {
        const wxString path = event.GetString();
        if (path.empty() || !wxFileName::FileExists(path) || wxFileName(path).GetExt().IsSameAs("png", false) ||
            !m_docManager)
            return;
        BringToFront();
        if (IsIconized())
            Iconize(false);
        Update();
        OpenProjectFile(path);
        break;
    }
    case KXCMD_CLOSE_MAIN_FRAME:
        Close(false);
        break;
    default:
        break;
    }
}

void CKXMainFrame::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() != m_messageTimer.GetId())
        return;
    // Stopped while dispatching, so a slow handler never sees the ticks pile up.
    m_messageTimer.Stop();
    // Test programs run the frame under an application of their own.
    if (auto* app = dynamic_cast<CKestrixApp*>(wxTheApp))
        app->DispatchIPCMessage();
    m_messageTimer.Start(kMessagePollMs);
}

void CKXMainFrame::OnHotkeysChanged(wxCommandEvent&)
{
    KXUI::Get()->GetKeyProfile()->UpdateAllCmd(GetMenuBar());
}
