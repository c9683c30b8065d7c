// The project window: the child frame of the main window in which one project is edited. It
// lays out five panes (canvas in the centre, slide list and properties on the right, timeline
// at the bottom, resource library on the left), carries the project menu bar, keeps the pane
// layout from one run to the next ("ui.perspective.childframe.v3_7") and backs its project up
// on the first idle event after "general.autosaveminutes" have passed. Made by the project
// view, which it gives the canvas and whose command table it binds while it lives.
// GUI thread only.
#pragma once

#include <functional>
#include <future>
#include <memory>

#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include "widgets/kxauimanager.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "widgets/kxdefaultattributes.h"

class CKestrixDoc;
class CKXMainFrame;
class CKXSlideCanvas;
class CKXWaveCacheEvent;
class wxAuiManagerEvent;
class wxMenu;

using CKXChildFrameBase = wxDocChildFrameAny<wxAuiMDIChildFrame, wxAuiMDIParentFrame>;

// Gives the library panels the program's icons; the main frame installs it for the panels
// its own dialogs show before any project window exists.
void kxInstallLibraryIcons();

class CKXChildFrame : public CKXChildFrameBase, public KXPropGridHost
{
public:
    // Milliseconds of a steady clock; the autosave interval is measured with it.
    using Clock = std::function<long long()>;

    CKXChildFrame();
    CKXChildFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxASCII_STR(wxFrameNameStr));
    ~CKXChildFrame() override;

    wxVisualAttributes GetDefaultAttributes() const override
    {
        return m_defaultAttributes.Get([this] { return CKXChildFrameBase::GetDefaultAttributes(); });
    }

#ifdef __WXGTK__
    // A project window is a tab, not a GTK window: the top-level handling of a realized
    // widget (decorations, resize grip) would take it for one and fail its assertions.
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
#endif

    // Frames made afterwards measure the autosave interval with clock; an empty one puts
    // the steady clock back. For tests.
    static void SetClock(Clock clock);

    // Null when the document is of another class.
    CKestrixDoc* GetProjectDocument() const;
    CKXSlideCanvas* GetSlideCanvas() const { return m_canvas; }
    wxWindow* GetSlideWindow() const { return m_slideWindow; }
    wxWindow* GetTimeLineWindow() const { return m_timeline; }
    wxWindow* GetPropGridPanel() const { return m_propGrid; }
    wxWindow* GetLibraryPanel() const { return m_library; }
    CKXAuiManager& GetAuiManager() { return m_manager; }

    // KXPropGridHost
    KXCommandDocument* GetPropGridDocument() const override;
    void SetPropGridCaption(const wxString& caption) override;

    void ShowLibraryPanel() { ShowPane("librarypanel", true); }
    void HideLibraryPanel() { ShowPane("librarypanel", false); }
    bool IsLibraryPanelShown() { return IsPaneShown("librarypanel"); }
    void ShowPropGridPanel() { ShowPane("propgridpanel", true); }
    void HidePropGridPanel() { ShowPane("propgridpanel", false); }
    bool IsPropGridPanelShown() { return IsPaneShown("propgridpanel"); }
    void ShowSlideWindow() { ShowPane("slidewindow", true); }
    void HideSlideWindow() { ShowPane("slidewindow", false); }
    bool IsSlideWindowShown() { return IsPaneShown("slidewindow"); }
    void ShowTimeLineWindow() { ShowPane("timelinewindow", true); }
    void HideTimeLineWindow() { ShowPane("timelinewindow", false); }
    bool IsTimeLineWindowShown() { return IsPaneShown("timelinewindow"); }
    // By pane name; the layout pass follows.
    void ShowPane(const wxString& name, bool show);
    bool IsPaneShown(const wxString& name);

    bool IsBackupDue() const { return m_backupDue; }

    void OnAutosaveTimer(wxTimerEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnShortcutsChanged(wxCommandEvent& event);
    void OnAuiRender(wxAuiManagerEvent& event);
    // Written a moment after the layout last changed, so that a run ended by a signal keeps it.
    void SaveLayout();
    void OnWaveCacheEvent(CKXWaveCacheEvent& event);

protected:
    // Commands go to this window's own view first.
    bool TryBefore(wxEvent& event) override;

private:
    void CreateMenuBar();
    void CreatePanes();
    // The format dialogs and the choosers their pages open.
    static void InstallFormatDialogs();
    void ApplyShortcuts();
    CKXMainFrame* MainFrame() const;

    // The shape menu's and the properties' pictures, drawn while the rest of the window is made.
    std::future<void> m_shapeIconsAhead;
    CKXAuiManager m_manager;
    KXDefaultAttributesCache m_defaultAttributes{this};
    std::unique_ptr<wxEvtHandler> m_renderHook;
    CKXSlideCanvas* m_canvas = nullptr;
    wxWindow* m_slideWindow = nullptr;
    wxWindow* m_propGrid = nullptr;
    wxWindow* m_library = nullptr;
    wxWindow* m_timeline = nullptr;
    wxTimer m_autosaveTimer;
    wxTimer m_layoutTimer;
    wxString m_savedLayout;
    Clock m_clock;
    long long m_autosaveStart = 0;
    bool m_backupDue = false;
    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_recentMenu = nullptr;
    wxMenu* m_languageMenu = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CKXChildFrame);
};
