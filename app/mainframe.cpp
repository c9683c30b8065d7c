#include "app/mainframe.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/webview.h>

#include "app/kestrixapp.h"
#include "app/kxchildframe.h"
#include "app/kxevents.h"
#include "app/kxfiledroptarget.h"
#include "app/kxprojectbackupdialog.h"
#include "app/kxupdatechecker.h"
#include "app/kxui.h"
#include "widgets/kxmenumnemonics.h"
#include "widgets/kxstatusbar.h"
#include "widgets/toolbarex.h"
#include "widgets/kxwindowaccessibles.h"
#include "capture/kxcapturemanager.h"
#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxlanguage.h"
#include "document/kestrixdoc.h"
#include "document/kxexportoffer.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawinghooks.h"
#include "model/resources/kxwavecache.h"
#include "dialogs/kxaboutdialog.h"
#include "widgets/kxauimanager.h"
#include "dialogs/options/kxoptiondialog.h"
#include "canvas/editing/kxhtmleditorpanel.h"
#include "canvas/scene/kxslidecanvas.h"
#include "editors/library/kxselectlibimagedialog.h"
#include "editors/library/kxselectlibstyledialog.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "model/project/kxproject.h"
#include "model/resources/kxwavecache.h"
#include "media/kxmedia.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "platform/keybinder/keybinder.h"
#include "platform/lazyload/kxlazyload.h"
#include "platform/lazyload/kxwebviewdata.h"

namespace {

constexpr const char kMainPerspectiveKey[] = "ui.perspective.mainframe.v3_7";
constexpr const char kClientPane[] = "client";

// Commands of the main menu bar and those the frame answers for every window.
enum : int
{
    kSaveAllId = 16000,
    kCreateProjectId = 16001,
    kNewCaptureId = 16002,
    kBlankProjectId = 16003,
    kOpenProjectId = 16004,
    kExitId = 16005,
    kPreferencesId = 16018,
    kMenuBarId = 16024,
    kStatusBarId = 16025,
    kHelpContentsId = 17084,
    kProductHomepageId = 17086,
    kSupportCenterId = 17087,
    kCheckUpdatesId = 17088,
    kAboutId = 17090,
    kLanguageFirstId = 17128,
    kLanguageLastId = 17139,
    kToolbarToggleFirstId = 19254,
    kToolbarToggleLastId = 19354,
};

constexpr int kFrameIconSizes[] = {KXICON_16, KXICON_24, KXICON_32, KXICON_48};

constexpr int kMessagePollMs = 1000;
constexpr int kMainLayoutSaveDelayMs = 500;
constexpr int kUpdateDecisionMs = 10000;
constexpr int kUpdateIntervalDays = 7;

CKXConfigsTableMan* Settings()
{
    return KXConfig::Get()->GetConfigTable();
}

// What the option pages change in the running program, through this frame.
class CKXMainFrameOptionServices : public KXOptionServices
{
public:
    explicit CKXMainFrameOptionServices(CKXMainFrame* frame) : m_frame(frame) {}

    wxMenuBar* CreateCommandMenuBar() override { return KXUI::CreateHotkeyMenuBar(); }
    wxKeyProfile* GetKeyProfile() override { return KXUI::Get()->GetKeyProfile(); }
    wxEventType GetHotkeysChangedEventType() const override { return wxEVT_KX_HOTKEYS_CHANGED; }
    void TrimRecentFiles(int count) override { m_frame->TrimRecentFiles(count); }
    void SetCanvasColour(const wxColour& colour) override
    {
        for (wxWindow* child : m_frame->GetClientWindow()->GetChildren()) {
            auto* project = dynamic_cast<CKXChildFrame*>(child);
            if (CKXSlideCanvas* canvas = project ? project->GetSlideCanvas() : nullptr) {
                canvas->SetCanvasColour(colour);
                canvas->Refresh(true);
            }
        }
    }

private:
    CKXMainFrame* m_frame;
};

} // namespace

wxDEFINE_EVENT(wxEVT_KX_COMMAND, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KX_HOTKEYS_CHANGED, wxCommandEvent);

// clang-format off
wxBEGIN_EVENT_TABLE(CKXMainFrame, CKXMainFrameBase)
    EVT_CLOSE(CKXMainFrame::OnClose)
    EVT_MENU(kExitId, CKXMainFrame::OnExit)
    EVT_MENU(kCheckUpdatesId, CKXMainFrame::OnCheckUpdates)
    EVT_IDLE(CKXMainFrame::OnIdle)
    EVT_MENU(kOpenProjectId, CKXMainFrame::OnOpenProject)
    EVT_MENU(kSaveAllId, CKXMainFrame::OnSaveAll)
    EVT_MENU(kCreateProjectId, CKXMainFrame::OnCreateProject)
    EVT_MENU(kBlankProjectId, CKXMainFrame::OnBlankProject)
    EVT_MENU(kNewCaptureId, CKXMainFrame::OnNewCapture)
    EVT_UPDATE_UI(kSaveAllId, CKXMainFrame::OnUpdateSaveAll)
    EVT_UPDATE_UI(16006, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(16007, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(16008, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(16009, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(16010, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(16011, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(16046, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(16047, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(16048, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(17207, CKXMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(kMenuBarId, CKXMainFrame::OnUpdateMenuBar)
    EVT_MENU(kStatusBarId, CKXMainFrame::OnToggleStatusBar)
    EVT_UPDATE_UI(kStatusBarId, CKXMainFrame::OnUpdateStatusBar)
    EVT_MENU_RANGE(kLanguageFirstId, kLanguageLastId, CKXMainFrame::OnLanguage)
    EVT_UPDATE_UI_RANGE(kLanguageFirstId, kLanguageLastId, CKXMainFrame::OnUpdateLanguage)
    EVT_MENU(kHelpContentsId, CKXMainFrame::OnHelpContents)
    EVT_MENU(kProductHomepageId, CKXMainFrame::OnProductHomepage)
    EVT_MENU(kSupportCenterId, CKXMainFrame::OnSupportCenter)
    EVT_MENU(kAboutId, CKXMainFrame::OnAbout)
    EVT_MENU_RANGE(kToolbarToggleFirstId, kToolbarToggleLastId, CKXMainFrame::OnToggleToolbar)
    EVT_UPDATE_UI_RANGE(kToolbarToggleFirstId, kToolbarToggleLastId, CKXMainFrame::OnUpdateToggleToolbar)
    EVT_CONTEXT_MENU(CKXMainFrame::OnContextMenu)
    EVT_AUI_PANE_CLOSE(CKXMainFrame::OnPaneClose)
    EVT_MENU(kxID_CUSTOMIZE_TOOLBAR, CKXMainFrame::OnCustomizeToolbar)
    EVT_COMMAND(wxID_ANY, wxEVT_KX_COMMAND, CKXMainFrame::OnIPCCommand)
    EVT_COMMAND(wxID_ANY, kxEVT_COMMAND_REQUEST, CKXMainFrame::OnIPCCommand)
    EVT_COMMAND(wxID_ANY, wxEVT_KX_HOTKEYS_CHANGED, CKXMainFrame::OnHotkeysChanged)
    EVT_MENU(kPreferencesId, CKXMainFrame::OnPreferences)
    EVT_MENU_RANGE(5051, 5059, CKXMainFrame::OnRecentFile)
    EVT_MENU(17103, CKXMainFrame::OnRemoveRecentFile)
    EVT_MENU(17104, CKXMainFrame::OnOpenRecentFolder)
wxEND_EVENT_TABLE()
// clang-format on

CKXMainFrame::CKXMainFrame(wxDocManager* docManager, wxFrame* parent, wxWindowID id, const wxString& title,
                           const wxPoint& position, const wxSize& size, long style, const wxString& name)
    // The AUI MDI frame would add a "Window" menu of its own; the menus are ours.
    : CKXMainFrameBase(docManager, parent, id, title, position, size, style | wxFRAME_NO_WINDOW_MENU, name)
    , m_auiManager(nullptr, kxAUI_FRAME_FLAGS)
    , m_toolbarManager(std::make_unique<wxToolBarExManager>())
    , m_recentFiles(9, 5051)
{
    // Shown at once rather than once the window manager reports its frame: the deferred first
    // show lays the window out at the toolkit's placeholder size of a pixel or two, narrower
    // than the menu bar, and the frame is maximized straight after anyway.
    m_deferShow = false;
    // Where the program did not start it already (a window made without the application's start).
    kxGuardClosedWindowAccessibles();
    KXUI* ui = KXUI::Get();
    ui->AttachKeyProfile(this);
    m_auiManager.SetManagedWindow(this);

    wxIconBundle icons;
    for (const int size : kFrameIconSizes) {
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
    m_recentFiles.UseMenu(m_recentMenu);
    BuildLanguageMenu(m_languageMenu);
    CreateMainStatusBar();

    CreateToolbarInfos();
    // The others come once the window shows, or when a mode asks for them first.
    BuildToolbarPanesWhere([](const wxToolBarExInfo& info) { return BelongsToMode(info, KXTOOLBARMODE_NONE); },
                           [](const wxToolBarExInfo&) { return true; });

    // Project windows are the tabs of the client window, which fills what the panes leave.
    m_auiManager.AddPane(GetClientWindow(), wxAuiPaneInfo().Name(kClientPane).CenterPane().PaneBorder(false));
    LoadPerspective();

    wxAuiDockArt* art = m_auiManager.GetArtProvider();
    art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, wxColour(244, 247, 252));
    art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, wxColour(244, 247, 252));
    art->SetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE, 1);
    m_auiManager.UpdateLayout();
    SetToolbarMode(KXTOOLBARMODE_NONE);
    UpdateToolbarsForMode();

    SetDropTarget(new KXFileDropTarget(this));

    InitWelcomePage();
    LoadRecentFiles();
    // The document manager sees menu commands before the frame, and its own history of the
    // documents it opened answers this range (its ids overlap ours) with the wrong project.
    if (docManager)
        docManager->Bind(wxEVT_MENU, &CKXMainFrame::OnRecentFile, this, 5051, 5059);

    kxSetOptionServices(std::make_unique<CKXMainFrameOptionServices>(this));
    // An active image editor shows the Drawing toolbar.
    kxSetDrawingToolbarModeHandler([this](int mode) { SetToolbarMode(mode); });
    InstallDrawingHooks();
    Bind(wxEVT_TIMER, &CKXMainFrame::OnTimer, this);
    Bind(kxEVT_WAVE_CACHE, &CKXMainFrame::OnWaveCacheEvent, this);
    // The layout manager is the frame's first event handler and answers its own render events.
    m_auiManager.Bind(wxEVT_AUI_RENDER, &CKXMainFrame::OnAuiRender, this);
    m_messageTimer.Start(kMessagePollMs);
    m_updateTimer.Start(kUpdateDecisionMs, wxTIMER_ONE_SHOT);
}

CKXMainFrame::~CKXMainFrame()
{
    // The decode thread queues to this window: it lets go before the window goes, not when the
    // program ends after it.
    KXWaveCache::ForgetNotifyWindow(this);
    Unbind(kxEVT_WAVE_CACHE, &CKXMainFrame::OnWaveCacheEvent, this);
    kxSetOptionServices(nullptr);
    kxSetDrawingToolbarModeHandler(nullptr);
    kxGetDrawingHooks() = KXDrawingHooks();
    // Installs downloaded updates the user put off and starts the updater.
    m_updateChecker.reset();
    ReleaseTrayIcon();
    // The capture's threads write into the capture project, which goes with the frame.
    if (m_captureProject)
        KXCaptureManager::Get()->Stop(true);
    KXUI::Get()->DetachKeyProfile();
    SaveRecentFiles();
    if (wxDocManager* docs = GetDocumentManager())
        docs->Unbind(wxEVT_MENU, &CKXMainFrame::OnRecentFile, this, 5051, 5059);
    m_recentFiles.RemoveMenu(m_recentMenu);
    if (m_welcomeHandler)
        GetClientWindow()->PopEventHandler(true);
    m_layoutTimer.Stop();
    m_auiManager.Unbind(wxEVT_AUI_RENDER, &CKXMainFrame::OnAuiRender, this);
    SaveLayout();
    m_toolbarManager->Clear();
    m_auiManager.UnInit();
}

std::vector<wxString> CKXMainFrame::StartupIconPaths()
{
    std::vector<wxString> paths;
    for (const int size : kFrameIconSizes)
        paths.push_back(KXUI::GetIconPath("mwmain", KXICON_NORMAL, size));
    paths.push_back(KXUI::GetCommandIconPath(kOpenProjectId, KXICON_NORMAL, KXICON_16));
    AddStartupToolbarIconPaths(paths);
    for (const char* name : WelcomeIconNames())
        paths.push_back(KXUI::GetIconPath(name, KXICON_NORMAL, 0));
    return paths;
}

void CKXMainFrame::InstallDrawingHooks()
{
    kxInstallLibraryIcons();
    KXDrawingHooks& hooks = kxGetDrawingHooks();
    hooks.bitmap = [](const wxString& name, int state, int size) { return KXUI::Get()->GetBitmap(name, state, size); };
    hooks.commandBitmap = [](int id, int state, int size) { return KXUI::Get()->GetCommandBitmap(id, state, size); };
    hooks.toolbarLabel = [](int n) { return KXUI::GetToolbarCaption(n); };
    hooks.keyProfile = [] { return KXUI::Get()->GetKeyProfile(); };
    hooks.attachRecentMenu = [this](wxMenu* menu) { AttachRecentMenu(menu); };
    hooks.detachRecentMenu = [this](wxMenu* menu) { DetachRecentMenu(menu); };
    hooks.fillLanguageMenu = [this](wxMenu* menu) { BuildLanguageMenu(menu); };
    hooks.editHTML = kxEditTextToolHTMLInDialog;
    hooks.shortcutsChanged = wxEVT_KX_HOTKEYS_CHANGED;
}

void CKXMainFrame::CreateMainMenuBar()
{
    KXUI* ui = KXUI::Get();
    auto* project = new wxMenu;
    project->Append(kCreateProjectId, _("Create Project..."));
    project->Append(kBlankProjectId, _("Blank Project...\tCtrl+K"));
    project->Append(kNewCaptureId, _("&New Capture...\tCtrl+N"));
    auto* open = new wxMenuItem(project, kOpenProjectId, _("&Open Project...\tCtrl+O"));
    open->SetBitmap(ui->GetCommandBitmap(kOpenProjectId, KXICON_NORMAL, KXICON_16));
    project->Append(open);
    project->AppendSeparator();
    m_recentMenu = new wxMenu;
    project->AppendSubMenu(m_recentMenu, _("Recent Projects"));
    project->AppendSeparator();
    project->Append(kExitId, _("E&xit\tCtrl+Q"), _("Exit Application"));

    auto* edit = new wxMenu;
    edit->Append(kPreferencesId, _("Preferences..."));

    auto* view = new wxMenu;
    view->AppendCheckItem(kMenuBarId, _("Menu Bar"));
    auto* toolbars = new wxMenu;
    toolbars->AppendCheckItem(kToolbarToggleFirstId, KXUI::GetToolbarCaption(0));
    view->AppendSubMenu(toolbars, _("Toolbars"));
    view->AppendCheckItem(kStatusBarId, _("Status Bar"));
    view->AppendSeparator();
    m_languageMenu = new wxMenu;
    view->AppendSubMenu(m_languageMenu, _("Language"));

    auto* help = new wxMenu;
    help->Append(kHelpContentsId, _("Help Contents\tF1"));
    help->AppendSeparator();
    help->Append(kProductHomepageId, _("Product Homepage"));
    help->Append(kSupportCenterId, _("Support Center"));
    help->AppendSeparator();
    help->Append(kCheckUpdatesId, _("Check for Updates..."));
    help->Append(kAboutId, wxString::Format(_("About %s"), kxPRODUCT_NAME));

    auto* bar = new wxMenuBar;
    bar->Append(project, _("&Project"));
    bar->Append(edit, _("&Edit"));
    bar->Append(view, _("&View"));
    bar->Append(help, _("&Help"));
    kxAssignMenuMnemonics(bar);
    SetMenuBar(bar);
}

void CKXMainFrame::BuildLanguageMenu(wxMenu* menu)
{
    if (!menu)
        return;
    while (menu->GetMenuItemCount() > 0)
        menu->Destroy(menu->FindItemByPosition(0));
    const KXLanguage* languages = KXLanguage::Get();
    const wxArrayString names = languages->GetLanguageNames();
    const wxArrayString canonical = languages->GetCanonicalNames();
    const size_t count = std::min({names.size(), canonical.size(),
                                   static_cast<size_t>(kLanguageLastId - kLanguageFirstId + 1)});
    for (size_t i = 0; i < count; ++i)
        menu->AppendCheckItem(kLanguageFirstId + static_cast<int>(i), names[i] + "\t(" + canonical[i] + ")");
    kxAssignMenuMnemonics(menu);
}

void CKXMainFrame::CreateMainStatusBar()
{
    // Three equal fields: the project view's texts go to the first two (slides, zoom), the
    // progress gauge over the third.
    m_statusBar = new CKXStatusBar(this, wxID_ANY, wxSTB_SIZEGRIP | wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END,
                                   wxStatusBarNameStr);
    SetStatusBar(m_statusBar);
    m_statusBar->ShowProgress(false, wxString());
    SetStatusText(_("Ready"), 0);
}

void CKXMainFrame::LoadPerspective()
{
    const wxString perspective = Settings()->GetString(kMainPerspectiveKey, wxString());
    if (!perspective.empty())
        m_auiManager.LoadPerspectiveKeepCaptions(perspective, false);
}

void CKXMainFrame::CallAfterFirstPaint(std::function<void()> task)
{
    m_afterFirstPaint = std::move(task);
    m_firstPaintTimer.Start(kFirstPaintWaitMs, wxTIMER_ONE_SHOT);
}

void CKXMainFrame::RunAfterFirstPaint()
{
    m_firstPaintTimer.Stop();
    // Two paints may have queued it before it ran.
    auto task = std::exchange(m_afterFirstPaint, nullptr);
    if (!task)
        return;
    task();
    KXUI::Get()->GetKeyProfile()->UpdateAllCmd(OwnMenuBar());
    // The toolbars no mode asked for come at idle time, after the first paint of the canvas
    // of a project window the task opened: its first slide waits for no toolbar it does not
    // show.
    auto* project = dynamic_cast<CKXChildFrame*>(GetActiveChild());
    if (wxWindow* canvas = project ? project->GetSlideCanvas() : nullptr)
        canvas->Bind(wxEVT_PAINT, &CKXMainFrame::OnProjectCanvasPainted, this);
    else
        m_toolbarsLeftForIdle = true;
}

void CKXMainFrame::OnProjectCanvasPainted(wxPaintEvent& event)
{
    event.Skip();
    if (auto* canvas = wxDynamicCast(event.GetEventObject(), wxWindow))
        canvas->Unbind(wxEVT_PAINT, &CKXMainFrame::OnProjectCanvasPainted, this);
    m_toolbarsLeftForIdle = true;
    wxWakeUpIdle();
}

void CKXMainFrame::BringToFront()
{
    Show(true);
    Raise();
    SetFocus();
}

wxDocument* CKXMainFrame::OpenProjectFile(const wxString& path)
{
    // Something at the path that is no project file (a folder) is refused by the document,
    // which says why.
    if (!wxFileName::Exists(path) || !m_docManager)
        return nullptr;
    // The toolbars of a project window's first mode are made before its first paint, the
    // others at idle time after it: their pictures are read while the window is made, those
    // of the first mode by a worker of their own, so as not to wait for the others'.
    KXUI::Get()->PrefetchBitmaps(UnbuiltToolbarIconPaths(KXTOOLBARMODE_SLIDE));
    KXUI::Get()->PrefetchBitmaps(UnbuiltToolbarIconPaths(0));
    return m_docManager->CreateDocument(path, wxDOC_SILENT);
}

void CKXMainFrame::UpdateProgress(int value, const wxString& text)
{
    if (m_statusBar)
        m_statusBar->UpdateProgress(value, text);
}

void CKXMainFrame::ShowProgress(bool show, const wxString& text)
{
    if (m_statusBar)
        m_statusBar->ShowProgress(show, text);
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
    // A window closed soon after its start still stores the places of every toolbar.
    BuildToolbarsLeftForIdle(std::chrono::steady_clock::time_point::max());
    event.Skip();
}

KXUpdateChecker& CKXMainFrame::GetUpdateChecker()
{
    if (!m_updateChecker)
        m_updateChecker = std::make_unique<KXUpdateChecker>(this);
    return *m_updateChecker;
}

void CKXMainFrame::OnCheckUpdates(wxCommandEvent&)
{
    GetUpdateChecker().CheckUpdates(false);
    m_updateCheckDue = false;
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
        if (path.empty() || !wxFileName::Exists(path) || wxFileName(path).GetExt().IsSameAs("png", false) ||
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
    case kxCAPCMD_PAUSE:
        TogglePauseCapture();
        break;
    case kxCAPCMD_STOP:
        StopCapture(false);
        break;
    case kxCAPCMD_CANCEL: {
        wxMessageDialog question(this, _("Are you sure you want to discard this capture?"), kxPRODUCT_NAME,
                                 wxYES_NO | wxICON_QUESTION);
        if (question.ShowModal() == wxID_YES)
            StopCapture(true);
        break;
    }
    default:
        break;
    }
}

void CKXMainFrame::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() == m_firstPaintTimer.GetId()) {
        RunAfterFirstPaint();
        return;
    }
    if (event.GetId() == m_layoutTimer.GetId()) {
        // The stored layout names every toolbar's pane: it waits for those still to come,
        // which start it again.
        if (!m_toolbarsLeftForIdle)
            SaveLayout();
        return;
    }
    if (event.GetId() == m_updateTimer.GetId()) {
        m_updateTimer.Stop();
        DecideUpdateCheck();
        return;
    }
    if (event.GetId() != m_messageTimer.GetId())
        return;
    // Stopped while dispatching, so a slow handler never sees the ticks pile up.
    m_messageTimer.Stop();
    // Test programs run the frame under an application of their own. A running capture
    // leaves the messages waiting.
    auto* app = dynamic_cast<CKestrixApp*>(wxTheApp);
    if (app && KXCaptureManager::Get()->GetState() == kxCAPSTATE_IDLE)
        app->DispatchIPCMessage();
    m_messageTimer.Start(kMessagePollMs);
}

void CKXMainFrame::OnAuiRender(wxAuiManagerEvent& event)
{
    // Every change of the layout repaints the frame; the write waits for a quiet moment.
    m_layoutTimer.StartOnce(kMainLayoutSaveDelayMs);
    event.Skip();
}

void CKXMainFrame::SaveLayout()
{
    const wxString perspective = m_auiManager.SavePerspective();
    const wxString toolbars = m_toolbarManager->SaveState();
    // Most repaints change nothing.
    if (perspective + '\n' + toolbars == m_savedLayout)
        return;
    m_savedLayout = perspective + '\n' + toolbars;
    Settings()->SetString(kMainPerspectiveKey, perspective);
    SaveToolbars();
}

void CKXMainFrame::ReceiveWaveforms()
{
    // The receiver is kept outside the cache, so the decode thread still starts with the first
    // waveform asked for.
    KXWaveCache::SetNotifyWindow(this);
}

bool CKXMainFrame::ProcessEvent(wxEvent& event)
{
    if (event.GetEventType() == kxEVT_WAVE_CACHE)
        return wxEvtHandler::ProcessEvent(event);
    return CKXMainFrameBase::ProcessEvent(event);
}

void CKXMainFrame::OnWaveCacheEvent(CKXWaveCacheEvent& event)
{
    event.StopPropagation();
    if (wxAuiMDIClientWindow* client = GetClientWindow()) {
        for (size_t i = 0; i < client->GetPageCount(); ++i)
            if (auto* project = dynamic_cast<CKXChildFrame*>(client->GetPage(i)))
                project->GetEventHandler()->QueueEvent(event.Clone());
    }
}

void CKXMainFrame::OnHotkeysChanged(wxCommandEvent&)
{
    KXUI::Get()->GetKeyProfile()->UpdateAllCmd(OwnMenuBar());
}

wxMenuBar* CKXMainFrame::OwnMenuBar() const
{
    // While a project window is in front the frame shows that window's menu bar, which the
    // project window labels itself, and keeps its own aside.
    return m_pMyMenuBar ? m_pMyMenuBar : GetMenuBar();
}

void CKXMainFrame::OnPreferences(wxCommandEvent&)
{
    // The default-options pages reach the pickers and the text editor through the Properties
    // panel's entries, which a project window installs; without one the pages need them too.
    KXPropGridEntries& entries = KXPropGridEntries::Get();
    if (!entries.pickLibraryItem) {
        kxInstallImagePickers();
        kxInstallStylePickers();
    }
    if (!entries.editHTML)
        entries.editHTML = kxEditHTMLInDialog;
    if (!entries.editDefaultText)
        entries.editDefaultText = kxEditDefaultTextInDialog;
    CKXOptionDialog dialog(this, wxID_ANY, _("Preferences"), wxDefaultPosition, wxSize(600, 490),
                           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}

void CKXMainFrame::DecideUpdateCheck()
{
    if (m_updateCheckDue || !Settings()->GetBool("updates.auto", true))
        return;
    const wxDateTime now = m_clock ? m_clock() : wxDateTime::Now();
    const wxDateTime yearAgo = wxDateTime(now).Subtract(wxDateSpan::Year());
    wxDateTime last = Settings()->GetDateTime("updates.lastcheck", yearAgo);
    if (!last.IsValid())
        last = yearAgo;
    if (std::abs((now - last).GetDays()) >= kUpdateIntervalDays)
        m_updateCheckDue = true;
}

void CKXMainFrame::OnIdle(wxIdleEvent& event)
{
    if (!m_firstIdleDone) {
        m_firstIdleDone = true;
        PushStatusText(_("Loading HTML Rendering Engine..."), 0);
        // The engine needs no start of its own here (its profile folder is made by the editor
        // that uses it); what can fail is its absence. Where it is bound on first use, its
        // libraries are looked for without loading them.
        if (!kxLazyLibrariesPresent("web") ||
            (!KXLazyGroup::Find("web") && !wxWebView::IsBackendAvailable(kxWebViewBackend())))
            wxLogError("Error initializing HTML Rendering Engine");
        CheckProjectRecovery();
        PopStatusText(0);
    }
    FollowActiveChild();
    UpdateToolbarsForMode();
    BuildToolbarsAtIdle(event);
    UpdateTitle();
    event.Skip();
}

void CKXMainFrame::BuildToolbarsAtIdle(wxIdleEvent& event)
{
    if (!m_toolbarsLeftForIdle)
        return;
    // Their combo boxes would wait for the web engine's libraries loading on a worker, which
    // wakes the idle loop when done.
    if (kxLazyLibrariesPreloading("web"))
        return;
    // A few at a time: all of them at once would keep a project opened at start-up from its
    // first paint, and the window from answering, for a tenth of a second and more.
    BuildToolbarsLeftForIdle(std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleToolbarMs));
    if (m_toolbarsLeftForIdle)
        event.RequestMore();
    else
        m_layoutTimer.StartOnce(kMainLayoutSaveDelayMs);
}

void CKXMainFrame::BuildToolbarsLeftForIdle(std::chrono::steady_clock::time_point until)
{
    // Hidden and without a layout pass, which would lay the project windows out again too; a
    // pane whose tools take longer than the time given is finished in the next step.
    for (;;) {
        if (!m_paneInProgress.info) {
            wxToolBarExInfo* next = nullptr;
            for (int i = 0; i < m_toolbarManager->GetCount() && !next; ++i)
                if (!m_auiManager.GetPane(m_toolbarManager->GetInfo(i)->GetName()).IsOk())
                    next = m_toolbarManager->GetInfo(i);
            if (!next || std::chrono::steady_clock::now() >= until) {
                m_toolbarsLeftForIdle = next != nullptr;
                return;
            }
            m_paneInProgress.info = next;
            m_paneInProgress.toolbar = BeginToolbarPane(*next, m_paneInProgress.pane, false, false);
        }
        if (!AddToolbarPaneTools(*m_paneInProgress.info, &until)) {
            m_toolbarsLeftForIdle = true;
            return;
        }
        FinishToolbarPaneInProgress();
    }
}

void CKXMainFrame::FollowActiveChild()
{
    // Tabs may report their activation before the tab they replace reports its deactivation,
    // so the toolbars of an image editor follow the tab in front, looked at once things settle.
    wxAuiMDIChildFrame* active = GetActiveChild();
    const bool editor = wxDynamicCast(active, CKXDrawingFrame) != nullptr;
    if (editor) {
        SetToolbarMode(KXTOOLBARMODE_IMAGE);
    } else if (m_editorWasActive) {
        // The project window in front asks for its own toolbars again, whatever the editor's
        // late deactivation asked for.
        auto* project = dynamic_cast<CKXChildFrame*>(active);
        wxView* view = project ? project->GetView() : nullptr;
        SetToolbarMode(KXTOOLBARMODE_NONE);
        if (view)
            view->Activate(true);
    }
    m_editorWasActive = editor;
}

void CKXMainFrame::UpdateTitle()
{
    // The active project's name and file, marked while it holds unsaved changes. Idle time
    // catches every way a project changes, is saved or another tab comes to the front.
    // An image editor's tab in front names its picture the same way.
    wxString title = m_productTitle;
    wxAuiMDIChildFrame* active = GetActiveChild();
    auto* child = dynamic_cast<CKXChildFrame*>(active);
    auto* editor = wxDynamicCast(active, CKXDrawingFrame);
    wxDocument* shown = child ? child->GetProjectDocument() : editor ? editor->GetDocument() : nullptr;
    if (shown)
        title = (shown->IsModified() ? "*" : "") + shown->GetTitle() + " - " + m_productTitle;
    if (GetTitle() != title)
        SetTitle(title);
    // Each project's tab is marked as the title is, the ones behind too.
    if (wxAuiMDIClientWindow* client = GetClientWindow())
        for (size_t i = 0; i < client->GetPageCount(); ++i) {
            auto* frame = dynamic_cast<CKXChildFrame*>(client->GetPage(i));
            CKestrixDoc* project = frame ? frame->GetProjectDocument() : nullptr;
            if (!project)
                continue;
            const wxString tab = (project->IsModified() ? "*" : "") + project->GetTitle();
            if (frame->GetTitle() != tab)
                frame->SetTitle(tab);
        }
}

void CKXMainFrame::CheckProjectRecovery()
{
    wxJSONValue backups;
    const wxString logPath = KXConfig::Get()->GetBackupLogFile();
    if (logPath.empty() || !wxFileName::FileExists(logPath))
        return;
    {
        wxFFile file(logPath, "rb");
        wxString text;
        if (file.IsOpened() && file.ReadAll(&text, wxConvAuto()))
            wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, &backups);
    }
    // Offered once: whatever the user does, the next start offers nothing again.
    wxRemoveFile(logPath);
    if (!backups.IsArray() || backups.Size() < 1)
        return;
    auto* dialog = new CKXProjectBackupDialog(this, wxID_ANY, _("Project Recovery"), wxDefaultPosition,
                                              wxSize(480, 320),
                                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX |
                                                  wxMINIMIZE_BOX);
    if (dialog->SetBackupList(backups))
        dialog->Show();
    else
        delete dialog;
}

void CKXMainFrame::OnOpenProject(wxCommandEvent&)
{
    CKXConfigsTableMan* settings = Settings();
    wxString folder = settings->GetString("project.location", KXConfig::Get()->GetDefaultProjectFolder());
    folder = settings->GetString("project.recentlocation", folder);
    const wxString filter = wxString::Format("%s (%s)|%s", _("Pellora Project"), "*.lwproj", "*.lwproj");
    wxFileDialog dialog(this, _("Select a project"), folder, wxString(), filter, wxFD_OPEN);
    dialog.Centre();
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxString path = dialog.GetPath();
    settings->SetString("project.recentlocation", wxFileName(path).GetPath(wxPATH_GET_VOLUME));
    OpenProjectFile(path);
}

void CKXMainFrame::OnSaveAll(wxCommandEvent&)
{
    if (!m_docManager)
        return;
    for (wxDocument* document : m_docManager->GetDocumentsVector())
        document->Save();
}

void CKXMainFrame::OnUpdateSaveAll(wxUpdateUIEvent& event)
{
    bool modified = false;
    if (m_docManager) {
        for (const wxDocument* document : m_docManager->GetDocumentsVector())
            modified = modified || document->IsModified();
    }
    event.Enable(modified);
}

// These reach the frame only when no project view handled them first.
void CKXMainFrame::OnUpdateDisabled(wxUpdateUIEvent& event)
{
    event.Enable(false);
}

void CKXMainFrame::OnUpdateMenuBar(wxUpdateUIEvent& event)
{
    event.Check(true);
    event.Enable(false);
}

void CKXMainFrame::OnToggleStatusBar(wxCommandEvent& event)
{
    if (!m_statusBar) {
        event.Skip();
        return;
    }
    m_statusBar->Show(!m_statusBar->IsShown());
    m_auiManager.UpdateLayout();
    SendSizeEvent();
    Refresh();
}

void CKXMainFrame::OnUpdateStatusBar(wxUpdateUIEvent& event)
{
    if (!m_statusBar) {
        event.Skip();
        return;
    }
    event.Check(m_statusBar->IsShown());
}

// The choice is stored for the next start; the running program keeps its language.
void CKXMainFrame::OnLanguage(wxCommandEvent& event)
{
    KXLanguage* languages = KXLanguage::Get();
    const int language = languages->GetLanguageId(event.GetId() - kLanguageFirstId);
    if (language == languages->GetLanguage())
        return;
    const wxString message = languages->SetLanguage(language)
                                 ? _("Language changed successfully.\nBut it will only take effect from next run.")
                                 : _("Selected language is not currently installed on this Operating System!");
    wxMessageBox(message, kxPRODUCT_NAME, wxOK | wxCENTRE, this);
}

void CKXMainFrame::OnUpdateLanguage(wxUpdateUIEvent& event)
{
    const KXLanguage* languages = KXLanguage::Get();
    event.Check(languages->GetLanguageId(event.GetId() - kLanguageFirstId) == languages->GetLanguage());
}

void CKXMainFrame::OnHelpContents(wxCommandEvent&)
{
    const wxString folder = KXConfig::Get()->GetAppDir();
    wxFileName help(folder, wxString::Format("Help_%s.pdf", KXLanguage::Get()->GetCurrentCanonicalName()));
    if (!help.FileExists())
        help = wxFileName(folder, "Help_ja.pdf");
    // The guide the build ships is English: an interface language without a guide of its own
    // opens that one rather than none.
    if (!help.FileExists())
        help = wxFileName(folder, "Help_en_US.pdf");
    wxString message;
    if (!help.FileExists())
        message = _("Help document is missing");
    else if (!kxShellExecute(help.GetFullPath(), wxString()))
        message = _("Could not open help file");
    if (!message.empty())
        wxMessageBox(message, kxPRODUCT_NAME, wxOK | wxCENTRE, this);
}

void CKXMainFrame::OnProductHomepage(wxCommandEvent&)
{
    ShowWebPage(kxPRODUCT_HOMEPAGE);
}

void CKXMainFrame::OnSupportCenter(wxCommandEvent&)
{
    ShowWebPage(kxPRODUCT_SUPPORT_PAGE);
}

void CKXMainFrame::ShowWebPage(const wxString& address)
{
    // A click that opens nothing would look ignored: the user learns where to go instead.
    kxShowOrSay(address, this);
}

void CKXMainFrame::OnAbout(wxCommandEvent&)
{
    CKXAboutDialog about(this, wxID_ANY, wxString::Format(_("About %s"), kxPRODUCT_NAME), wxDefaultPosition,
                         wxSize(520, 360), wxDEFAULT_DIALOG_STYLE,
                         wxString::Format("%s %s", kxPRODUCT_NAME, kxPRODUCT_VERSION));
    about.ShowModal();
}
