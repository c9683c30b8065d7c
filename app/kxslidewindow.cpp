/*
 * Keeps a text list of slides in step with a document in both directions, and hosts it beside the
 * thumbnails in a notebook. Document hints mostly set flags that are acted on when
 * kxHINT_COMMAND_DONE arrives, so a command with many changes updates the rows once. The other
 * way, row selection events gather in one pending command, which runs at idle time or just before
 * a context menu opens. m_synchronising keeps the two directions apart: it is set while code
 * changes the rows, so the events this sends do not become new commands. The notebook also clears
 * the current slide's object selection when focus arrives.
 */
#include "app/kxslidewindow.h"

#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "commands/kxcommand.h"
#include "commands/kxslidecmdaction.h"
#include "document/kestrixdoc.h"
#include "app/kxchildframe.h"
#include "app/kxui.h"
#include "canvas/slidelists/kxdocslidethumbnailctrl.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/keybinder/keybinder.h"
#include "widgets/kxtabart.h"

namespace {

// A slide: a light page with a blue title bar and two text lines; "#FFFFF1" is see-through.
const char* const kSlideXpm[] = {
    "16 16 6 1",
    ". c #FFFFF1",
    "a c #1F3F8F",
    "b c #FFFFFF",
    "c c #5A6E9E",
    "d c #9FB3DF",
    "e c #303030",
    "................",
    "................",
    ".aaaaaaaaaaaaaa.",
    ".addddddddddddae",
    ".aaaaaaaaaaaaaae",
    ".abbbbbbbbbbbbae",
    ".abccccccccbbbae",
    ".abbbbbbbbbbbbae",
    ".abccccccbbbbbae",
    ".abbbbbbbbbbbbae",
    ".abccccccccccbae",
    ".abbbbbbbbbbbbae",
    ".aaaaaaaaaaaaaae",
    "..eeeeeeeeeeeeee",
    "................",
    "................",
};

KXSlideMenuHelper MenuHelper()
{
    KXSlideMenuHelper helper;
    // Both callbacks look up KXUI when they are called and capture nothing, so the helper may
    // outlive the window that asked for it.
    helper.commandBitmap = [](int id, int state) { return KXUI::Get()->GetCommandBitmap(id, state, KXICON_16); };
    helper.applyShortcuts = [](wxMenuBar& bar) { KXUI::Get()->GetKeyProfile()->UpdateAllCmd(&bar); };
    return helper;
}

} // namespace

// ---- CKXSlideListView

CKXSlideListView::CKXSlideListView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : wxListView(parent, id, pos, size, style)
{
    auto* images = new wxImageList(16, 16, true);
    wxBitmap icon(kSlideXpm);
    // The XPM has no transparent entry, so the mask is cut from its background colour; the two
    // must stay equal or the icon gets a pale square.
    icon.SetMask(new wxMask(icon, wxColour(0xFF, 0xFF, 0xF1)));
    images->Add(icon);
    // AssignImageList hands the list over to the control, which deletes it; SetImageList would
    // leave that to this class.
    AssignImageList(images, wxIMAGE_LIST_SMALL);
    wxListItem column;
    column.SetText(wxString());
    column.SetAlign(wxLIST_FORMAT_LEFT);
    column.SetWidth(wxLIST_AUTOSIZE_USEHEADER);
    column.SetImage(0);
    InsertColumn(0, column);

    // Selecting and deselecting share one handler, which tells them apart by the event type.
    Bind(wxEVT_LIST_ITEM_SELECTED, &CKXSlideListView::OnItemSelectionChanged, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &CKXSlideListView::OnItemSelectionChanged, this);
    Bind(wxEVT_IDLE, &CKXSlideListView::OnIdle, this);
    Bind(wxEVT_SIZE, &CKXSlideListView::OnSize, this);
    // The rows are drawn and clicked in a child window of the list, which gets the mouse.
    for (wxWindow* child : GetChildren()) {
        child->Bind(wxEVT_LEFT_DOWN, &CKXSlideListView::OnMouseDown, this);
        child->Bind(wxEVT_RIGHT_DOWN, &CKXSlideListView::OnMouseDown, this);
        child->Bind(wxEVT_RIGHT_UP, &CKXSlideListView::OnRightUp, this);
    }
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CKXSlideListView::OnItemRightClick, this);
}

CKXSlideListView::~CKXSlideListView()
{
    // The document holds a plain pointer to this list, so it has to let go before the object
    // disappears.
    if (m_document)
        m_document->RemoveObserver(this);
    // A selection still waiting is dropped, not run: the document should not receive a command
    // from a list that is being destroyed.
    m_pendingSelection.reset();
    // The wxListView part is destroyed after this body and may still send events; unbinding keeps
    // them away from handlers whose members are gone.
    Unbind(wxEVT_LIST_ITEM_SELECTED, &CKXSlideListView::OnItemSelectionChanged, this);
    Unbind(wxEVT_LIST_ITEM_DESELECTED, &CKXSlideListView::OnItemSelectionChanged, this);
    Unbind(wxEVT_IDLE, &CKXSlideListView::OnIdle, this);
    Unbind(wxEVT_SIZE, &CKXSlideListView::OnSize, this);
    for (wxWindow* child : GetChildren()) {
        child->Unbind(wxEVT_LEFT_DOWN, &CKXSlideListView::OnMouseDown, this);
        child->Unbind(wxEVT_RIGHT_DOWN, &CKXSlideListView::OnMouseDown, this);
        child->Unbind(wxEVT_RIGHT_UP, &CKXSlideListView::OnRightUp, this);
    }
    Unbind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CKXSlideListView::OnItemRightClick, this);
}

CKXProject* CKXSlideListView::Project() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

wxString CKXSlideListView::RowText(int index, const CKXSlide* slide)
{
    // The shown number is one-based: index 0 with a slide named Intro gives "1.Intro". A null
    // slide still gets its number, followed by the translated "None".
    return wxString::Format("%d.", index + 1) + (slide ? slide->GetName() : wxString(_("None")));
}

void CKXSlideListView::Fill()
{
    Freeze();
    // Set before the first row goes, because deleting and selecting rows sends the same events as
    // a user's click, and those would be recorded as a selection command.
    m_synchronising = true;
    DeleteAllItems();
    if (CKXProject* project = Project()) {
        int index = 0;
        // A null slide gets a row as well, so a row's index stays equal to the slide's index in
        // the project; the selection code relies on that.
        for (CKXSlide* slide : project->GetSlideList()) {
            InsertItem(index, RowText(index, slide), 0);
            if (slide && slide->IsSelected())
                Select(index, true);
            ++index;
        }
    }
    m_synchronising = false;
    Thaw();
}

void CKXSlideListView::OnDocumentUpdated(const CKXUpdateViewInfo& hint)
{
    switch (hint.GetCode()) {
    // Closes a command: whatever the hints before it flagged is now applied in one go.
    case kxHINT_COMMAND_DONE:
        Process();
        break;
    case kxCMD_SELECT_SLIDE:
    case kxSLIDE_CMD_SELECT:
    case 4024:
        // Only noted here, since a command may change the selection of many slides before it is
        // done.
        m_selectionChanged = true;
        break;
    case kxSLIDE_CMD_NAME: {
        CKXProject* project = Project();
        const KXCommandParam* param = hint.GetParam(0);
        CKXSlide* slide = param ? param->GetSlide() : nullptr;
        // The index becomes -1 when the hint has no slide or there is no project. The check
        // against the row count covers rows that lag behind the project, for instance while a
        // rebuild is still flagged.
        const int index = project && slide ? project->GetSlideIndex(slide) : -1;
        if (index >= 0 && index < GetItemCount())
            SetItemText(index, RowText(index, slide));
        break;
    }
    case 4013:
    case 4015:
    case 4016:
    case 4017:
        // These codes make the rows be built anew at the next kxHINT_COMMAND_DONE, so several of
        // them in one command cost one rebuild.
        m_rebuild = true;
        break;
    case kxHINT_REFRESH:
        // A refresh does not wait for the end of a command; the rows are rebuilt before this call
        // returns.
        m_rebuild = true;
        Process();
        break;
    case kxHINT_CLOSING:
        // The rows are emptied under the flag so that their deselection is not recorded. Dropping
        // the pending command matters too: the next idle event would otherwise run it on a closing
        // document.
        m_synchronising = true;
        DeleteAllItems();
        m_synchronising = false;
        // Otherwise the next idle event would run the waiting command on a closing document.
        m_pendingSelection.reset();
        m_rebuild = m_selectionChanged = false;
        Process();
        break;
    default:
        break;
    }
}

void CKXSlideListView::Process()
{
    if (m_rebuild) {
        // Fill selects the rows itself, so a rebuild also settles a flagged selection change, and
        // the test below then returns.
        m_rebuild = m_selectionChanged = false;
        Fill();
    }
    if (!m_selectionChanged)
        return;
    m_selectionChanged = false;
    CKXProject* project = Project();
    if (!project)
        return;
    // The usual case after a click: one row is selected, one slide is selected, and that row is
    // the current slide. Returning here spares the loop and leaves the scroll position alone.
    if (GetSelectedItemCount() == 1 && project->GetSelectedSlideCount() == 1 &&
        GetFirstSelected() == project->GetCurrentSlideIndex())
        return;
    Freeze();
    // With differing counts a row number no longer names the same slide, so the rows are left
    // untouched.
    if (GetItemCount() == project->GetSlideCount()) {
        m_synchronising = true;
        for (int i = 0; i < GetItemCount(); ++i) {
            const CKXSlide* slide = project->GetSlide(i);
            Select(i, slide && slide->IsSelected());
        }
        // Done after the loop, so that the current slide ends up in view whichever rows were
        // selected before it.
        if (const int current = project->GetCurrentSlideIndex(); current >= 0 && current < GetItemCount())
            EnsureVisible(current);
        m_synchronising = false;
    }
    Thaw();
}

void CKXSlideListView::OnItemSelectionChanged(wxListEvent& event)
{
    CKXProject* project = Project();
    CKXSlide* slide = project ? project->GetSlide(int(event.GetIndex())) : nullptr;
    // Leaves out changes made by Fill and Process, and rows whose slide is null or missing.
    if (m_synchronising || !slide)
        return;
    // The first event creates the command and later ones add to it. Clicking row 5 while row 2 is
    // selected sends a deselection and a selection; both end up in one command as two actions.
    if (!m_pendingSelection)
        m_pendingSelection = std::make_unique<KXCommand>(m_document, false, wxString(), this);
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
    action->AddSlideParam(slide, false);
    // True selects the slide and false deselects it.
    action->AddBoolParam(event.GetEventType() == wxEVT_LIST_ITEM_SELECTED);
    m_pendingSelection->AddAction(std::move(action));
}

void CKXSlideListView::RunPendingSelection()
{
    // The member is emptied before Do runs, so a selection event arriving meanwhile starts a fresh
    // command and does not add to the one being executed.
    std::unique_ptr<KXCommand> command = std::move(m_pendingSelection);
    if (command)
        command->Do();
}

void CKXSlideListView::OnIdle(wxIdleEvent& event)
{
    RunPendingSelection();
    event.Skip();
}

void CKXSlideListView::OnSize(wxSizeEvent& event)
{
    // The single column follows the client width, so it fills the list without a horizontal scroll
    // bar.
    SetColumnWidth(0, GetClientSize().x);
    event.Skip();
}

void CKXSlideListView::OnMouseDown(wxMouseEvent& event)
{
    // A press on empty space would clear the selection.
    int flags = 0;
    // Without Skip the press goes no further and the selection stays as it is; a press on a row
    // takes the list's normal course.
    if (HitTest(event.GetPosition(), flags) != wxNOT_FOUND)
        event.Skip();
}

void CKXSlideListView::OnRightUp(wxMouseEvent& event)
{
    event.Skip();
    // A row's own right click has shown the menu already (the list reports it on the press).
    int flags = 0;
    if (HitTest(event.GetPosition(), flags) != wxNOT_FOUND)
        return;
    // The menu opens before the next idle event, so the waiting selection must reach the document
    // first.
    RunPendingSelection();
    ShowContextMenu();
}

void CKXSlideListView::OnItemRightClick(wxListEvent& event)
{
    // The press that raised this event may just have changed the selection, so it is applied
    // before the menu opens.
    RunPendingSelection();
    ShowContextMenu();
    event.Veto();
}

void CKXSlideListView::ShowContextMenu()
{
    // PopupMenu returns when the menu has closed and does not take it over, so the unique_ptr
    // frees it here.
    std::unique_ptr<wxMenu> menu(kxCreateSlideListMenu(MenuHelper(), "SlideList", false, false));
    PopupMenu(menu.get());
}

// ---- CSlideWindow

CSlideWindow::CSlideWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : KXThemeCachedWindow(parent, id, pos, size,
                    wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON |
                        wxBORDER_NONE)
{
    // The notebook owns the art provider and deletes it.
    SetArtProvider(new CKXTabArt);
    KXUI* ui = KXUI::Get();
    m_thumbnails = new CKXDocSlideThumbnailCtrl(this, kThumbnailListId, wxDefaultPosition, wxDefaultSize,
                                                0x370 | wxHSCROLL | wxVSCROLL | wxBORDER_NONE);
    m_thumbnails->LoadImages();
    m_thumbnails->SetMenuHelper(MenuHelper());
    AddPage(m_thumbnails, _("Thumbnails"), true, ui->GetBitmap("thumbnail", KXICON_NORMAL, KXICON_16));

    // The title list sits in a panel for its 5 pixel margin, so its parent is the panel and not
    // the notebook.
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_titles = new CKXSlideListView(panel, kTitleListId);
    m_titles->SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    m_titles->SetTextColour(wxColour(0, 0, 128));
    sizer->Add(m_titles, 1, wxEXPAND | wxALL, 5);
    panel->SetSizer(sizer);
    AddPage(panel, _("Titles"), false, ui->GetBitmap("title", KXICON_NORMAL, KXICON_16));

    Layout();
    // The page events this notebook sends are its own: passed up they reach the project-window
    // notebook, which reads their page numbers as its own pages. Its tab row's events go on
    // to the notebook's own handling.
    for (const auto& type : {wxEVT_AUINOTEBOOK_PAGE_CHANGING, wxEVT_AUINOTEBOOK_PAGE_CHANGED,
                              wxEVT_AUINOTEBOOK_PAGE_CLOSE, wxEVT_AUINOTEBOOK_PAGE_CLOSED})
        Bind(type, [this](wxAuiNotebookEvent& event) { event.Skip(event.GetEventObject() != this); });
    // A focus event stays with the window that got it, while a child focus event travels up from
    // the lists. Both are needed to notice focus arriving anywhere in the pane.
    Bind(wxEVT_SET_FOCUS, &CSlideWindow::OnPaneFocus, this);
    Bind(wxEVT_CHILD_FOCUS, &CSlideWindow::OnPaneFocus, this);

    wxKeyProfile* keys = ui->GetKeyProfile();
    keys->Attach(this);
    keys->Attach(m_thumbnails);
    keys->Attach(m_titles);

    // Null under any other kind of parent; the pane then shows no document.
    m_projectWindow = wxDynamicCast(parent, CKXChildFrame);
    if (CKestrixDoc* doc = m_projectWindow ? m_projectWindow->GetProjectDocument() : nullptr) {
        doc->AddObserver(m_thumbnails);
        doc->AddObserver(m_titles);
        // A project loaded before the pane came gets its rows now.
        if (doc->GetProject()) {
            // kxHINT_REFRESH is used because it fills the rows at once, with no command end to
            // wait for.
            const CKXUpdateViewInfo refresh(kxHINT_REFRESH, nullptr, nullptr, false);
            m_thumbnails->OnDocumentUpdated(refresh);
            m_titles->OnDocumentUpdated(refresh);
        }
    }
}

CSlideWindow::~CSlideWindow()
{
    // Comes first, since focus may move while the child windows are destroyed, and that would look
    // for a selection through lists that are going away.
    Unbind(wxEVT_SET_FOCUS, &CSlideWindow::OnPaneFocus, this);
    Unbind(wxEVT_CHILD_FOCUS, &CSlideWindow::OnPaneFocus, this);
    if (KXUI* ui = KXUI::Get()) {
        wxKeyProfile* keys = ui->GetKeyProfile();
        // The lists are destroyed with the base window, after this body, so their pointers can
        // still be handed to the profile.
        keys->Detach(this);
        keys->Detach(m_thumbnails);
        keys->Detach(m_titles);
    }
}

bool CSlideWindow::IsFocusInside() const
{
    const wxWindow* focus = FindFocus();
    return focus && (focus == m_thumbnails || focus == m_titles);
}

void CSlideWindow::ClearSlideSelection()
{
    // The document is reached through the thumbnail list, so without one there is nothing to
    // clear.
    KXCommandDocument* doc = m_thumbnails ? m_thumbnails->GetDocument() : nullptr;
    CKXProject* project = doc ? doc->GetProject() : nullptr;
    CKXSlide* slide = project ? project->GetCurrentSlide() : nullptr;
    if (!slide)
        return;
    // The checks run one after another and stop at the first hit. They exist so that a focus
    // change with nothing selected issues no command.
    bool selected = !slide->GetSelectedTopLevelControls().empty();
    if (!selected && slide->GetCursorPath())
        selected = slide->GetCursorPath()->CountSelected() >= 1;
    if (!selected) {
        std::vector<CKXZoomArea*> areas;
        slide->GetFlaggedZoomAreas(areas);
        selected = !areas.empty();
    }
    if (!selected && slide->GetClosedCaption())
        selected = slide->GetClosedCaption()->IsSelected();
    // A selection on the project slide alone is enough to issue the command, which still names the
    // current slide.
    if (!selected && project->GetProjectSlide())
        selected = !project->GetProjectSlide()->GetSelectedTopLevelControls().empty();
    if (!selected)
        return;
    // Runs at once from the stack, unlike the title list's selection, which waits for idle time.
    KXCommand command(doc, true, wxString(), nullptr);
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION, false);
    action->AddSlideParam(slide, false);
    command.AddAction(std::move(action));
    command.Do();
}

void CSlideWindow::OnPaneFocus(wxEvent& event)
{
    ClearSlideSelection();
    // Skip lets the notebook do its own focus handling.
    event.Skip();
}
