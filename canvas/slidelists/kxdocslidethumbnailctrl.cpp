/*
 * Feeds document changes into a slide grid and the grid's own selection back into the document.
 * OnDocumentUpdated sorts hints by code into two slide lists and two flags, and Process turns
 * those into thumbnail requests, repaints, a rebuild or a selection update when the command-done
 * hint arrives; slide insertions and removals change the grid at once instead. In the other
 * direction, DoSelection opens a pending command, the grid's selection events add actions to it,
 * and it then runs. The project's resource table is listened to from a refresh hint until a
 * closing hint, the library's for as long as the control lives.
 */
#include "canvas/slidelists/kxdocslidethumbnailctrl.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/menu.h>

#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"

namespace {

// The slide a hint parameter belongs to, whatever it holds.
CKXSlide* SlideOf(const KXCommandParam* param)
{
    if (!param)
        return nullptr;
    if (CKXSlide* slide = param->GetSlide())
        return slide;
    if (CKXControl* control = param->GetControl())
        return control->GetSlide();
    if (CKXCursorPath* path = param->GetCursorPath())
        return path->GetSlide();
    // A cursor may have no path, so the path is tested before its slide is asked for.
    if (CKXCursor* stop = param->GetCursor())
        return stop->GetPath() ? stop->GetPath()->GetSlide() : nullptr;
    if (CKXZoomArea* area = param->GetPlainRecord())
        return area->GetSlide();
    if (CKXClosedCaption* captions = param->GetClosedCaption())
        return captions->GetSlide();
    return nullptr;
}

// Both ends count: InRange(code, 2, 5) accepts 2, 3, 4 and 5.
bool InRange(int code, int low, int high)
{
    return code >= low && code <= high;
}

void RemoveAdjacentDuplicates(std::vector<CKXSlide*>& slides)
{
    // std::unique collapses neighbours only, so A, A, B, A becomes A, B, A. A repeat that survives
    // merely costs Process another pass over the same slide id.
    slides.erase(std::unique(slides.begin(), slides.end()), slides.end());
}

wxMenuItem* AppendCommand(wxMenu& menu, const KXSlideMenuHelper& helper, int id, const wxString& label,
                          bool withIcon)
{
    // The item is built by hand because wxWidgets wants the bitmap set before the item is
    // appended; menu.Append(id, label) would be too late for it.
    auto* item = new wxMenuItem(&menu, id, label);
    if (withIcon && helper.commandBitmap) {
        const wxBitmap bitmap = helper.commandBitmap(id, 1);
        if (bitmap.IsOk())
            item->SetBitmap(bitmap);
    }
    return menu.Append(item);
}

} // namespace

wxMenu* kxCreateSlideListMenu(const KXSlideMenuHelper& helper, const wxString& title, bool withDuration,
                              bool durationTicked)
{
    auto* menu = new wxMenu;
    AppendCommand(*menu, helper, 16053, _("New Blank Slide"), true);
    menu->AppendSeparator();
    AppendCommand(*menu, helper, 16009, _("Cut"), true);
    AppendCommand(*menu, helper, 16008, _("Copy"), true);
    AppendCommand(*menu, helper, 16010, _("Paste"), true);
    AppendCommand(*menu, helper, 16011, _("Delete"), true);
    menu->AppendSeparator();
    AppendCommand(*menu, helper, 16016, _("Select All"), false);
    if (withDuration) {
        menu->AppendSeparator();
        menu->AppendCheckItem(19676, _("Show Slide Duration"))->Check(durationTicked);
    }
    if (helper.applyShortcuts) {
        // The shortcut labels are written by walking a menu bar, so the menu visits one.
        wxMenuBar bar;
        bar.Append(menu, title);
        helper.applyShortcuts(bar);
        // A wxMenuBar deletes the menus it still holds. Taking the menu out before bar goes out of
        // scope keeps the returned pointer valid.
        bar.Remove(0);
    }
    return menu;
}

CKXDocSlideThumbnailCtrl::CKXDocSlideThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                   const wxSize& size, long style)
    : CKXSlideThumbnailCtrl(parent, id, pos, size, style)
{
    Bind(kxEVT_THUMBNAIL_SELECTED, &CKXDocSlideThumbnailCtrl::OnItemSelected, this);
    Bind(kxEVT_THUMBNAIL_DESELECTED, &CKXDocSlideThumbnailCtrl::OnItemDeselected, this);
    Bind(kxEVT_THUMBNAIL_MOVED, &CKXDocSlideThumbnailCtrl::OnItemMoved, this);
    // The menu handler sends the grid's own right-up notification first.
    [[maybe_unused]] const bool replaced =
        Unbind(wxEVT_RIGHT_UP, &CKXDocSlideThumbnailCtrl::OnRightUp, static_cast<CKXSlideThumbnailCtrl*>(this));
    // Unbind returns false unless the event, method and object all match an existing binding, so
    // this checks that the base class really bound OnRightUp on itself. The result is unused where
    // asserts are compiled out.
    wxASSERT(replaced);
    Bind(wxEVT_RIGHT_UP, &CKXDocSlideThumbnailCtrl::OnContextMenu, this);
    // Without a library or its table m_libraryTable stays null, and resource ids in the library
    // range then find no item.
    if (KXTemplateManager* library = KXTemplateManager::Get(); library && library->GetResourcesTable()) {
        m_libraryTable = library->GetResourcesTable();
        m_libraryTable->AddThumbnailListener(this);
        m_libraryTable->AddPreviewListener(this);
    }
}

CKXDocSlideThumbnailCtrl::~CKXDocSlideThumbnailCtrl()
{
    if (m_document) {
        // Does nothing when a closing hint has already let go of the project's table.
        StopListening();
        m_document->RemoveObserver(this);
    }
    // Uses the pointer kept by the constructor, so the listeners come off the same table they were
    // added to.
    if (m_libraryTable) {
        m_libraryTable->RemoveThumbnailListener(this);
        m_libraryTable->RemovePreviewListener(this);
    }
    Unbind(kxEVT_THUMBNAIL_SELECTED, &CKXDocSlideThumbnailCtrl::OnItemSelected, this);
    Unbind(kxEVT_THUMBNAIL_DESELECTED, &CKXDocSlideThumbnailCtrl::OnItemDeselected, this);
    Unbind(kxEVT_THUMBNAIL_MOVED, &CKXDocSlideThumbnailCtrl::OnItemMoved, this);
    Unbind(wxEVT_RIGHT_UP, &CKXDocSlideThumbnailCtrl::OnContextMenu, this);
    m_pendingSelection.reset();
}

// Null when no document is set. The rebuild in Process passes that null straight on to SetProject.
CKXProject* CKXDocSlideThumbnailCtrl::Project() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

// ---- selection and moves

void CKXDocSlideThumbnailCtrl::DoSelection(int n, int flags)
{
    // With no document there is nothing to record, so only the grid's own selection changes.
    if (!m_document) {
        CKXSlideThumbnailCtrl::DoSelection(n, flags);
        return;
    }
    // Must exist before the base call, because the selected and deselected events handled during
    // that call add their actions to it.
    m_pendingSelection = std::make_unique<KXCommand>(m_document, false, wxString(), this);
    CKXSlideThumbnailCtrl::DoSelection(n, flags);
    // The command leaves the member before it runs. Its hints can make Process call Select on the
    // grid, and any event from that finds no pending command and so cannot add to the one being
    // executed.
    std::unique_ptr<KXCommand> command = std::move(m_pendingSelection);
    if (command)
        command->Do();
}

void CKXDocSlideThumbnailCtrl::AddSelectionAction(int index, bool selected)
{
    CKXSlide* slide = GetSlideAt(index);
    // Outside DoSelection there is no pending command, so selection changes made by code, such as
    // those in Process and InsertItem, are not written back to the document.
    if (!slide || !m_pendingSelection)
        return;
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
    action->AddSlideParam(slide, false);
    action->AddBoolParam(selected);
    m_pendingSelection->AddAction(std::move(action));
}

void CKXDocSlideThumbnailCtrl::OnItemSelected(wxThumbnailEvent& event)
{
    AddSelectionAction(event.GetIndex(), true);
}

void CKXDocSlideThumbnailCtrl::OnItemDeselected(wxThumbnailEvent& event)
{
    AddSelectionAction(event.GetIndex(), false);
}

void CKXDocSlideThumbnailCtrl::OnItemMoved(wxThumbnailEvent& event)
{
    if (!m_document)
        return;
    // The document takes ownership of the command. This handler does not reorder the grid: the
    // move hint sets m_rebuild, and the list is rebuilt when the command is done.
    auto command = std::make_unique<KXCommand>(m_document, true, _("Move Slide"), nullptr);
    auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_MOVE_SLIDE, false);
    // The order of the two numbers matters: first the index of the moved item, then its target.
    action->AddLongParam(event.GetIndex());
    action->AddLongParam(event.GetInt());
    command->AddAction(std::move(action));
    m_document->SubmitCommand(std::move(command));
}

// ---- hints

void CKXDocSlideThumbnailCtrl::ReRender(CKXSlide* slide)
{
    // Null is accepted, so the hint branches can pass on whatever SlideOf found without testing
    // it.
    if (slide)
        m_reRender.push_back(slide);
}

// For changes that leave the picture itself valid: the cached thumbnail stays and just the item's
// area is drawn again.
void CKXDocSlideThumbnailCtrl::Repaint(CKXSlide* slide)
{
    if (slide)
        m_repaint.push_back(slide);
}

// The match runs when the hint arrives, so it sees the slides as they are at that moment and not
// at the end of the command.
template <class Match>
void CKXDocSlideThumbnailCtrl::ReRenderEvery(Match match)
{
    CKXProject* project = Project();
    if (!project)
        return;
    for (CKXSlide* slide : project->GetSlideList())
        if (slide && match(*slide))
            m_reRender.push_back(slide);
}

void CKXDocSlideThumbnailCtrl::OnDocumentUpdated(const CKXUpdateViewInfo& hint)
{
    const int code = hint.GetCode();
    const auto slideOf = [&hint](size_t index) { return SlideOf(hint.GetParam(index)); };
    const KXCommandParam* first = hint.GetParam(0);

    // The branches below mostly collect; this code is what sets the collected work going, once for
    // however many hints the command sent.
    if (code == kxHINT_COMMAND_DONE) {
        Process();
    } else if (InRange(code, 2, 5)) {
        // Where the slide sits depends on the code: parameter 2 here, 0 in the 2000, 3000 and 6000
        // groups, 1 in the 7000 group. Reading the wrong one gives another slide or null, and null
        // is silently ignored.
        ReRender(slideOf(2));
    } else if (code == kxCMD_SELECT_SLIDE || code == kxSLIDE_CMD_SELECT ||
               code == kxPROJECT_CMD_RESET_SLIDE_SELECTION) {
        m_selectionChanged = true;
    } else if (InRange(code, 2001, 2006) || code == 2009 || InRange(code, 2013, 2015) || InRange(code, 2018, 2021)) {
        ReRender(slideOf(0));
    } else if (code == 2010 || code == 2011 || code == 2023 || InRange(code, 2032, 2034)) {
        Repaint(slideOf(0));
    } else if (code == 3004 || code == 3005 || code == 3007 || InRange(code, 3009, 3011)) {
        ReRender(slideOf(0));
    } else if (code == 3008 || code == 3012 || code == 3013) {
        Repaint(slideOf(0));
    } else if (code == kxPROJECT_CMD_BG_COLOUR) {
        // A slide whose own colour is 0 or more is left alone when the project's colour changes.
        ReRenderEvery([](const CKXSlide& slide) { return slide.GetBgColor() < 0; });
    } else if (InRange(code, 4008, 4011)) {
        ReRenderEvery([](const CKXSlide& slide) { return slide.GetClosedCaption() != nullptr; });
    } else if (code == kxPROJECT_CMD_TRANSLATION) {
        ReRenderEvery([](const CKXSlide&) { return true; });
    } else if (code == kxPROJECT_CMD_INSERT_SLIDE || code == kxPROJECT_CMD_REMOVE_SLIDE) {
        if (!Project() || !first)
            return;
        // Undo reverses the meaning. An insert done gives true != false, so insert; an insert
        // undone gives true != true, so delete; a removal undone gives false != true, so insert.
        const bool insert = (code == kxPROJECT_CMD_INSERT_SLIDE) != hint.IsUndo();
        const int index = int(first->GetLong());
        // Applied at once and not at the end of the command, so that the index in a later insert
        // or remove hint meets a grid that already has this change.
        if (insert)
            InsertItem(index, slideOf(1));
        else
            Delete(index);
    } else if (code == kxPROJECT_CMD_MOVE_SLIDE) {
        m_rebuild = true;
    } else if (code == kxHINT_REFRESH) {
        // Comes before the rebuild, so the project's table is already the decode table when
        // SetProject runs.
        StartListening();
        // Process dereferences these slides to read their ids, so pointers collected before the
        // refresh must not reach it.
        m_reRender.clear();
        m_rebuild = true;
        Process();
    } else if (code == kxHINT_CLOSING) {
        StopListening();
        // No slide pointer may stay behind in either list once the document closes.
        m_reRender.clear();
        m_repaint.clear();
        // wxWidgets asserts when ReleaseMouse is called without the capture, hence the test; a
        // drag may still hold it at this point.
        if (HasCapture())
            ReleaseMouse();
        ClearTags();
        Clear();
        m_selectionChanged = m_rebuild = false;
        Process();
    } else if (code == 5002) {
        const CKXResourceItemInfo* item = first ? first->GetResourceItem() : nullptr;
        if (item)
            ReRenderEvery([item](const CKXSlide& slide) { return slide.UsesResource(item); });
    } else if (code == 5007) {
        // A control in parameter 3 means the slide's picture changed. Anything else only repaints
        // the slide it belongs to, and a missing parameter does nothing.
        const KXCommandParam* param = hint.GetParam(3);
        if (param && param->GetControl())
            ReRender(param->GetControl()->GetSlide());
        else
            Repaint(SlideOf(param));
    } else if (InRange(code, 6001, 6003) || code == 6007) {
        ReRender(slideOf(0));
    } else if (code == 6006) {
        Repaint(slideOf(0));
    } else if (InRange(code, 7001, 7004) || code == 7007) {
        ReRender(slideOf(1));
    } else if (code == 7005 || code == 7006 || InRange(code, 7008, 7010)) {
        Repaint(slideOf(1));
    } else if (InRange(code, 8001, 8004)) {
        const CKXBaseStyle* style = first ? first->GetBaseStyle() : nullptr;
        if (style)
            ReRenderEvery([style](const CKXSlide& slide) { return slide.UsesBaseStyle(style); });
    } else if (code == 10002 || code == 10003 || code == 11002 || code == 11003) {
        ReRender(slideOf(0));
    } else if (code == 10004 || code == 10005 || code == 11004 || code == 11005) {
        Repaint(slideOf(0));
    }
}

void CKXDocSlideThumbnailCtrl::InsertItem(int index, CKXSlide* slide)
{
    if (!slide)
        return;
    // The index is clamped to the grid: with 5 items, 9 appends at 5 and -1 inserts at 0. The
    // returned position is the one to select.
    const int at = Insert(new CKXSlideThumbnailItem(slide), std::clamp(index, 0, GetCount()));
    if (slide->IsSelected())
        Select(at, true);
}

// The order is fixed: drop stale thumbnails, repaint, rebuild, then selection. A rebuild also
// settles the selection, so it clears that flag too.
void CKXDocSlideThumbnailCtrl::Process()
{
    RemoveAdjacentDuplicates(m_reRender);
    if (!m_reRender.empty()) {
        // All stale thumbnails are forgotten before the single request, so one request covers
        // every changed slide.
        for (CKXSlide* slide : m_reRender)
            ForgetThumbnail(slide->GetId());
        m_reRender.clear();
        RequestThumbnails();
    }

    RemoveAdjacentDuplicates(m_repaint);
    if (!m_repaint.empty()) {
        wxRect area;
        bool any = false;
        // Collects one rectangle around all listed items, including whatever lies between them.
        // The pointers in m_repaint are compared here, not dereferenced.
        for (int i = 0; i < GetCount(); ++i) {
            CKXSlide* slide = GetSlideAt(i);
            wxRect rect;
            if (!slide || std::find(m_repaint.begin(), m_repaint.end(), slide) == m_repaint.end() ||
                !GetItemRect(i, rect, false))
                continue;
            area = any ? area.Union(rect) : rect;
            any = true;
        }
        m_repaint.clear();
        if (any) {
            // The item rectangles ignore scrolling. An area from y 400 to 1000 in a list scrolled
            // down by 300 becomes 100 to 700 in the window; one that misses the window needs no
            // refresh.
            area.Offset(-GetScrollOffsetPixels());
            if (area.Intersects(wxRect(GetClientSize())))
                RefreshRect(area, false);
        }
    }

    if (m_rebuild) {
        // Cleared before the call, so a Process reached from within SetProject would not rebuild
        // again.
        m_rebuild = m_selectionChanged = false;
        SetProject(Project());
    }

    if (m_selectionChanged) {
        m_selectionChanged = false;
        CKXProject* project = Project();
        if (!project)
            return;
        CKXSlide* current = project->GetCurrentSlide();
        // The usual state after a plain click: grid and project each have one slide selected and
        // the grid's is the current one. Going through every item would change nothing.
        if (GetSelections().size() == 1 && project->GetSelectedSlideCount() == 1 &&
            GetSlideAt(GetSelections().front()) == current)
            return;
        Freeze();
        // Sets every item on or off from its slide's own flag, so stale selections go as well as
        // missing ones appear. Freeze needs its Thaw, so no return may be added in between.
        for (int i = 0; i < GetCount(); ++i) {
            CKXSlide* slide = GetSlideAt(i);
            Select(i, slide && slide->IsSelected());
            if (slide && slide == current)
                EnsureVisible(i);
        }
        SetFocusItem(project->GetCurrentSlideIndex());
        Thaw();
    }
}

// ---- resource thumbnails

void CKXDocSlideThumbnailCtrl::StartListening()
{
    CKXProject* project = Project();
    CKXResourcesTableMan* table = project ? project->GetResourcesTable() : nullptr;
    // Repeated refresh hints for the same table stop here; otherwise the listeners and the two
    // handlers would be registered twice.
    if (table == m_listenedTable)
        return;
    StopListening();
    if (!table)
        return;
    table->AddThumbnailListener(this);
    // A video's poster is its preview frame, which the thumbnails ask for without waiting.
    table->AddPreviewListener(this);
    m_listenedTable = table;
    SetDecodeTable(table);
    Bind(kxEVT_RESOURCE_THUMBNAIL, &CKXDocSlideThumbnailCtrl::OnResourceThumbnailReady, this);
    Bind(kxEVT_RESOURCE_PREVIEW_FRAME, &CKXDocSlideThumbnailCtrl::OnResourceThumbnailReady, this);
}

void CKXDocSlideThumbnailCtrl::StopListening()
{
    // Keeps each Unbind paired with the Bind in StartListening, which happens only when a table is
    // set.
    if (!m_listenedTable)
        return;
    Unbind(kxEVT_RESOURCE_THUMBNAIL, &CKXDocSlideThumbnailCtrl::OnResourceThumbnailReady, this);
    Unbind(kxEVT_RESOURCE_PREVIEW_FRAME, &CKXDocSlideThumbnailCtrl::OnResourceThumbnailReady, this);
    m_listenedTable->RemoveThumbnailListener(this);
    m_listenedTable->RemovePreviewListener(this);
    m_listenedTable = nullptr;
    SetDecodeTable(nullptr);
}

void CKXDocSlideThumbnailCtrl::OnResourceThumbnailReady(wxCommandEvent& event)
{
    CKXProject* project = Project();
    if (!project)
        return;
    const int id = event.GetInt();
    CKXResourceItemInfo* item = nullptr;
    // Ids 1 to 9999 are looked up in the library's table and the rest in the project's: 42 goes to
    // the library, 10000 to the project.
    if (id >= 1 && id <= 9999)
        item = m_libraryTable ? m_libraryTable->GetItemById(id) : nullptr;
    else if (project->GetResourcesTable())
        item = project->GetResourcesTable()->GetItemById(id);
    if (!item)
        return;
    bool any = false;
    for (int i = 0; i < GetCount(); ++i) {
        CKXSlide* slide = GetSlideAt(i);
        if (slide && slide->UsesResource(item)) {
            ForgetThumbnail(slide->GetId());
            any = true;
        }
    }
    // Pictures still owed from before (a list not painted yet) are asked for as well.
    if (any || IsThumbnailsPending())
        RequestThumbnails();
}

// ---- context menu

void CKXDocSlideThumbnailCtrl::OnContextMenu(wxMouseEvent& event)
{
    CKXSlideThumbnailCtrl::OnRightUp(event);
    // PopupMenu returns only after the menu is dismissed, so the menu lives long enough. This
    // class handles none of its commands; they travel up to the parent windows.
    std::unique_ptr<wxMenu> menu(kxCreateSlideListMenu(m_menuHelper, "Thumbnail", true, IsShowSlideDuration()));
    PopupMenu(menu.get(), event.GetPosition());
}
