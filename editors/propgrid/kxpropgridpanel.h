// The Properties panel of a project window: CKXPropGridPanel, the docked pane, and
// CKXPropGridManager inside it, which follows the project document, hands every hint to its
// six pages, shows the page with the single highest score, submits the commands that pages
// build while it commits an edit during a notification, and opens the library pickers that
// the library properties request. GUI thread only.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include <wx/panel.h>
#include <wx/propgrid/manager.h>

#include "commands/kxdocobserver.h"

class CKXPropertyGridPage;
class CKXPropGridResourceStyleEvent;
class KXCommand;

// What the panel needs of the project window that hosts it. The window that implements it is
// also the receiver of the document's queued commands.
class KXPropGridHost
{
public:
    virtual ~KXPropGridHost() = default;
    // Null when the window's document is not a project.
    virtual KXCommandDocument* GetPropGridDocument() const = 0;
    // Gives the pane "propgridpanel" this caption and lays the window out again.
    virtual void SetPropGridCaption(const wxString& caption) = 0;
};

// The host window around window (itself included), or null.
wxWindow* kxFindPropGridHostWindow(wxWindow* window);

// The page the panel builds for a page name; null for those still plain.
CKXPropertyGridPage* kxMakePropertyGridPage(const wxString& name);

class CKXPropGridManager : public wxPropertyGridManager, public KXDocObserver
{
public:
    // Names of the pages in the order they are added.
    static const char* const kPageNames[6];

    // Makes the page of a name; null: the plain page. For tests and for the pages built on
    // this one.
    using PageMaker = CKXPropertyGridPage* (*)(const wxString& name);
    static void SetPageMaker(PageMaker maker);

    CKXPropGridManager(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxPG_DESCRIPTION | wxTAB_TRAVERSAL,
                       const wxString& name = wxASCII_STR(wxPropertyGridManagerNameStr));
    ~CKXPropGridManager() override;

    // Leaves the current document, then follows the host's one; host may be null.
    void AttachToFrame(KXPropGridHost* host);
    KXPropGridHost* GetFrame() const { return m_frame; }
    KXCommandDocument* GetDocument() const { return m_document; }

    // KXDocObserver
    void SetDocument(KXCommandDocument* document) override;
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override { OnNotify(&hint); }
    // A null hint is ignored.
    void OnNotify(const CKXUpdateViewInfo* hint);

    // Pages ask the manager to choose the shown page once every page has seen the hint.
    void SetChoosePage() { m_choosePage = true; }
    bool IsCommitGuardSet() const { return m_commitGuard; }
    // Queues a command built while the commit guard is set; the queue runs in order on the
    // next idle event.
    void SetPendingCommand(std::unique_ptr<KXCommand> command);
    size_t GetPendingCommandCount() const { return m_pending.size(); }
    void SubmitPendingCommand(wxIdleEvent& event);
    // Runs what an idle event would.
    void ProcessIdle();

    void SetPaneCaption(const wxString& caption);
    // The width that shows every page's labels and the longest name any choice row offers
    // whole, with the drop-down button and a vertical scroll bar beside them.
    int GetFittingWidth() const;
    CKXPropertyGridPage* GetPropertyPage(const wxString& name) const;
    CKXPropertyGridPage* GetShownPage() const;

    void OnSelectResource(CKXPropGridResourceStyleEvent& event);

protected:
    // The grid, whose default font and colours every paint asks for, asks the theme once.
    wxPropertyGrid* CreatePropertyGrid() const override;

private:
    // Commands that could not be submitted: already-applied changes are taken back first.
    void DiscardPending();
    void ShowNonePage();
    void DropHiddenEditors();
    // Fits the shown page's label column to its labels when the page or the grid's width
    // changed since the last fit, unless the author has dragged that page's splitter.
    void KeepLabelColumnFitted();

    KXPropGridHost* m_frame = nullptr;
    KXCommandDocument* m_document = nullptr;
    bool m_choosePage = false;
    bool m_commitGuard = false;
    std::vector<std::unique_ptr<KXCommand>> m_pending;
    int m_fittedPage = wxNOT_FOUND;
    int m_fittedWidth = 0;
    std::set<int> m_draggedPages;
};

class CKXPropGridPanel : public wxPanel
{
public:
    CKXPropGridPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    CKXPropGridManager* GetManager() const { return m_manager; }

    // The settings key of the description box height.
    static constexpr const char* kDescBoxHeightKey = "propgrid.descbox.height";

private:
    CKXPropGridManager* m_manager = nullptr;
};
