// The program's one top-level window: the multiple-document parent frame of the
// document/view framework. Project windows open as tabs of its client area (the toolkit's
// AUI MDI frames under the document/view templates); it carries the menu bar, the docking
// panes of its AUI manager and the status bar, accepts dropped files, and applies the
// shared shortcut profile to itself and its menus. GUI thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/aui/tabmdi.h>
#include <wx/bitmap.h>
#include <wx/datetime.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "widgets/kxauimanager.h"
#include "widgets/kxdefaultattributes.h"

class KXUpdateChecker;
class CKXStatusBar;
class CTaskBarIcon;
class CKXProject;
class KXCaptureSettings;
class CKestrixDoc;
class CKXWaveCacheEvent;
class wxEraseEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;
class wxDocument;
class wxMenu;
class wxToolBarEx;
class wxToolBarExInfo;
class wxToolBarExManager;

using CKXMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

class CKXMainFrame : public CKXMainFrameBase
{
public:
    CKXMainFrame(wxDocManager* docManager, wxFrame* parent, wxWindowID id, const wxString& title,
                 const wxPoint& position, const wxSize& size, long style, const wxString& name);
    ~CKXMainFrame() override;

    wxVisualAttributes GetDefaultAttributes() const override
    {
        return m_defaultAttributes.Get([this] { return CKXMainFrameBase::GetDefaultAttributes(); });
    }

    // Makes this window the receiver of the waveform cache's events (start-up). They go to
    // every project window, not to the active one alone as the tabbed frame hands out the
    // commands it gets.
    void ReceiveWaveforms();
    bool ProcessEvent(wxEvent& event) override;

    void BringToFront();
    // Runs task once, right after the welcome page's first paint, or kFirstPaintWaitMs after
    // this call should the page not be painted by then (a window too small to show it).
    void CallAfterFirstPaint(std::function<void()> task);
    static constexpr int kFirstPaintWaitMs = 3000;
    // The icon files the window shows first (its own icons, the menu's, the toolbars of no
    // mode with their default tools, the welcome page's), for KXUI::PrefetchBitmaps.
    static std::vector<wxString> StartupIconPaths();
    // Null when no file exists at path; otherwise what the document manager opens, silently.
    wxDocument* OpenProjectFile(const wxString& path);
    // Both do nothing without a status bar.
    void UpdateProgress(int value, const wxString& text);
    void ShowProgress(bool show, const wxString& text);

    void SetAutosaveAllowed(bool allowed) { m_autosaveAllowed = allowed; }
    bool IsAutosaveAllowed() const { return m_autosaveAllowed; }

    CKXAuiManager& GetAuiManager() { return m_auiManager; }
    // The checker "Check for Updates..." drives, made on first use; it lives as long as this
    // window, whose end starts an accepted update's install.
    KXUpdateChecker& GetUpdateChecker();
    wxToolBarExManager* GetToolbarManager() const { return m_toolbarManager.get(); }
    CKXStatusBar* GetMainStatusBar() const { return m_statusBar; }

    // Toolbar modes (KXTOOLBARMODE_*, or the bit of the selected object's kind): a request
    // takes effect on the next idle event, so requests in between collapse into the last.
    void SetToolbarMode(int mode) { m_requestedToolbarMode = mode; }
    int GetToolbarMode() const { return m_currentToolbarMode; }
    void UpdateToolbarsForMode();
    // All toolbars for an empty name, else the one named exactly so.
    void BuildToolbarPanes(const wxString& name, int mode);
    // The panes of the toolbars a mode shows (every toolbar for mode 0) that are not built
    // yet, hidden: a new window builds only what its first mode shows. Without the layout
    // pass, they wait for the next one.
    void BuildMissingToolbarPanes(int mode, bool layout = true);
    // Whether the toolbars no mode has asked for yet are still to be built at idle time.
    bool AreToolbarsLeftForIdle() const { return m_toolbarsLeftForIdle; }
    void ShowToolbar(int key, bool show, bool update);
    void CustomizeToolbars(const wxString& name, wxWindow* parent);

    // Recent projects, newest first: the "Recent Projects" submenu and the welcome page.
    void LoadRecentFiles();
    void SaveRecentFiles();
    void AddRecentFile(const wxString& path);
    void RemoveRecentFile(const wxString& path);
    // Drops the entries from index first on.
    void TrimRecentFiles(int first);
    const wxFileHistory& GetRecentFiles() const { return m_recentFiles; }
    // A project window's "Recent Projects" submenu follows the list while it is attached.
    void AttachRecentMenu(wxMenu* menu);
    void DetachRecentMenu(wxMenu* menu);

    // The welcome page drawn on the client window while no project window covers it.
    struct WelcomeItem
    {
        int id;
        wxPoint position;
        wxSize size;
        int icon;
        wxString label;
        wxString toolTip;
        bool visible;
    };
    void UpdateWelcomeRecentItems();
    wxPoint GetWelcomeOrigin() const;
    int HitTestWelcomeItem(const wxPoint& point) const;
    const std::vector<WelcomeItem>* GetWelcomeItems() const { return m_welcomeItems; }
    int GetHoveredWelcomeItem() const { return m_hoveredItem; }

    // The update check is due once the last one lies a week or more away (either way);
    // the clock is the system's unless a test puts in its own.
    void SetClock(std::function<wxDateTime()> clock) { m_clock = std::move(clock); }
    void DecideUpdateCheck();
    bool IsUpdateCheckDue() const { return m_updateCheckDue; }
    void ClearUpdateCheckDue() { m_updateCheckDue = false; }
    // Offers the autosaved projects a crashed run left behind, then forgets the list.
    void CheckProjectRecovery();

    // Fills a Language submenu; the main frame handles its items for every window.
    void BuildLanguageMenu(wxMenu* menu);

    // Captures (mainframecapture.cpp). Start makes the capture project file and starts the
    // capture manager with a copy of the settings; true when the capture runs. Stop ends it
    // and turns the capture project into a new, saved document, or throws it away; true when
    // there was nothing to stop or the stop completed.
    bool StartCapture(const KXCaptureSettings& settings);
    bool StopCapture(bool discard);
    void TogglePauseCapture();
    // Captures new slides into the document's project after its current slide.
    void CaptureIntoProject(CKestrixDoc* document);
    // 1 a new capture project, 2 a capture into an open project.
    int GetCaptureMode() const { return m_captureMode; }

    // The new-project dialog offering kinds (bit 1 capture, 2 presentation, 4 images,
    // 8 blank), then the project of the kind chosen.
    void DoNewProject(int kinds);
    // The tray icon of the running capture; null while none runs.
    CTaskBarIcon* GetTrayIcon() const { return m_trayIcon; }

private:
    void CreateMainMenuBar();
    // This window's own menu bar, whether shown or set aside for a project window's.
    wxMenuBar* OwnMenuBar() const;
    // What the image editor's windows take from the program: icons, shortcuts, recent projects.
    void InstallDrawingHooks();
    // The toolbar mode of an image editor follows the tab in front (idle time).
    void FollowActiveChild();
    void UpdateTitle();
    // Schedules the tray icon and its popup for destruction and forgets them.
    void ReleaseTrayIcon();
    void CreateMainStatusBar();
    bool CreateToolbarInfos();
    void LoadPerspective();
    void SaveToolbars();
    // The pane of a toolbar shows in mode when the user has it shown and its mask holds mode.
    static bool BelongsToMode(const wxToolBarExInfo& info, int mode);
    static void AddStartupToolbarIconPaths(std::vector<wxString>& paths);
    // The picture files of the shown tools of the toolbars not built yet: mode's, or every
    // one for mode 0.
    std::vector<wxString> UnbuiltToolbarIconPaths(int mode);

    void OnClose(wxCloseEvent& event);
    void OnCheckUpdates(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);
    void BuildToolbarsAtIdle(wxIdleEvent& event);
    // Builds those left until the time given; the flag says whether some are left still.
    void BuildToolbarsLeftForIdle(std::chrono::steady_clock::time_point until);
    void OnProjectCanvasPainted(wxPaintEvent& event);
    // Checked after each tool: a step runs on by the longest tool (a few ms, the spin and font
    // boxes) and a pane's finishing.
    static constexpr int kIdleToolbarMs = 6;
    void OnOpenProject(wxCommandEvent& event);
    void OnSaveAll(wxCommandEvent& event);
    void OnUpdateSaveAll(wxUpdateUIEvent& event);
    void OnUpdateDisabled(wxUpdateUIEvent& event);
    void OnUpdateMenuBar(wxUpdateUIEvent& event);
    void OnToggleStatusBar(wxCommandEvent& event);
    void OnUpdateStatusBar(wxUpdateUIEvent& event);
    void OnLanguage(wxCommandEvent& event);
    void OnUpdateLanguage(wxUpdateUIEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnProductHomepage(wxCommandEvent& event);
    void OnSupportCenter(wxCommandEvent& event);
    // Opens the address in the user's browser, or says that none could be started.
    void ShowWebPage(const wxString& address);
    void OnAbout(wxCommandEvent& event);
    void OnToggleToolbar(wxCommandEvent& event);
    void OnUpdateToggleToolbar(wxUpdateUIEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnPaneClose(wxAuiManagerEvent& event);
    void OnCustomizeToolbar(wxCommandEvent& event);
    void OnCreateProject(wxCommandEvent& event);
    void OnBlankProject(wxCommandEvent& event);
    void OnNewCapture(wxCommandEvent& event);
    // Hides the frame and shows the capture dialog over settings, which outlive it.
    void ShowCaptureProjectDialog(KXCaptureSettings& settings, int mode);
    void OnIPCCommand(wxCommandEvent& event);
    // Takes one message of the single-instance channel a second.
    void OnTimer(wxTimerEvent& event);
    void OnHotkeysChanged(wxCommandEvent& event);
    // A waveform is decoded: queued again to every project window, whose timeline draws it.
    void OnWaveCacheEvent(CKXWaveCacheEvent& event);
    // Edit > Preferences..., from this window and from every project window.
    void OnPreferences(wxCommandEvent& event);
    // The layout is written a moment after it last changed, so that a run ended by a signal
    // keeps it too.
    void OnAuiRender(wxAuiManagerEvent& event);
    void SaveLayout();

    void InitWelcomePage();
    // In the order of the welcome items' icon numbers.
    static std::span<const char* const> WelcomeIconNames();
    void OnWelcomePaint(wxPaintEvent& event);
    void OnWelcomeMotion(wxMouseEvent& event);
    void OnWelcomeLeave(wxMouseEvent& event);
    void OnWelcomeLeftDown(wxMouseEvent& event);
    void OnWelcomeRightUp(wxMouseEvent& event);
    void OnWelcomeSize(wxSizeEvent& event);
    void OnWelcomeEraseBackground(wxEraseEvent& event);
    void RunAfterFirstPaint();
    // Without the layout pass, the new panes stay hidden until the next one. A pane the idle
    // time left half built is finished first.
    void BuildToolbarPanesWhere(const std::function<bool(const wxToolBarExInfo&)>& which,
                                const std::function<bool(const wxToolBarExInfo&)>& shown, bool layout = true);
    // One pane's build: its toolbar made (or emptied, when the pane is there) with the
    // description attached, its tools added (until the time given, when given: false while
    // some are left), and the pane handed to the manager.
    wxToolBarEx* BeginToolbarPane(wxToolBarExInfo& info, wxAuiPaneInfo& pane, bool shown, bool layout);
    static bool AddToolbarPaneTools(wxToolBarExInfo& info, const std::chrono::steady_clock::time_point* until);
    void FinishToolbarPane(wxToolBarExInfo& info, wxToolBarEx* toolbar, wxAuiPaneInfo pane, bool shown,
                           bool layout);
    void FinishToolbarPaneInProgress();
    wxRect WelcomeItemRect(int index) const;
    void OnRecentFile(wxCommandEvent& event);
    void OnRemoveRecentFile(wxCommandEvent& event);
    void OnOpenRecentFolder(wxCommandEvent& event);

    CKXAuiManager m_auiManager;
    KXDefaultAttributesCache m_defaultAttributes{this};
    std::unique_ptr<wxToolBarExManager> m_toolbarManager;
    int m_requestedToolbarMode = 1;
    int m_currentToolbarMode = 0;
    bool m_editorWasActive = false;
    CKXStatusBar* m_statusBar = nullptr;
    // Owned by the menu bar.
    wxMenu* m_recentMenu = nullptr;
    wxMenu* m_languageMenu = nullptr;
    bool m_autosaveAllowed = true;
    wxTimer m_messageTimer{this};
    wxTimer m_updateTimer{this};
    wxTimer m_firstPaintTimer{this};
    wxTimer m_layoutTimer{this};
    wxString m_savedLayout;
    std::function<void()> m_afterFirstPaint;
    bool m_updateCheckDue = false;
    bool m_firstIdleDone = false;
    // Set once the start-up's task has run and a project window it opened has painted: the
    // toolbars no mode asked for yet are then built at idle time, a few at a time.
    bool m_toolbarsLeftForIdle = false;
    // The pane idle time is building, its tools added a few at a time: hidden, and not yet
    // the manager's.
    struct ToolbarPaneInProgress
    {
        wxToolBarExInfo* info = nullptr;
        wxToolBarEx* toolbar = nullptr;
        wxAuiPaneInfo pane;
    };
    ToolbarPaneInProgress m_paneInProgress;
    // The title given at construction; a project window in front adds its project to it.
    const wxString m_productTitle = GetTitle();
    std::function<wxDateTime()> m_clock;

    wxFileHistory m_recentFiles;
    wxBitmap m_welcomeBitmap;
    std::vector<wxBitmap> m_welcomeIcons;
    std::vector<WelcomeItem>* m_welcomeItems = nullptr;
    int m_hoveredItem = -1;
    int m_chosenRecentId = -1;
    wxPoint m_lastPointer{-1, -1};
    // Pushed on the client window, above its own layout manager, so the page sees its
    // paint and pointer events first.
    wxEvtHandler* m_welcomeHandler = nullptr;
    // The project a running capture fills; owned here until a document takes it.
    std::unique_ptr<CKXProject> m_captureProject;
    // Lives from the start of a capture to its stop; destroyed deferred (Release), since its
    // own popup's handlers call the stop.
    CTaskBarIcon* m_trayIcon = nullptr;
    int m_captureMode = 1;
    // The document a capture of mode 2 fills; cleared when its window closes.
    wxWeakRef<wxDocument> m_captureTarget;
    // Made by the first "Check for Updates..."; deleting it at close finishes an install.
    std::unique_ptr<KXUpdateChecker> m_updateChecker;

    wxDECLARE_EVENT_TABLE();
};
