/*
 * Edits a project's slides directly, without commands or undo. Menu items and accelerators send
 * the same command ids to the handlers bound in the constructor, while update-UI handlers decide
 * which are enabled. Each edit changes the project first and the grid second, either by inserting
 * single items or by a full rebuild through SetProject. Slides detached from the project are
 * deleted here, so the rebuild has to follow before the grid touches its items again.
 */
#include "canvas/slidelists/kxeditableslidethumbnailctrl.h"

#include <algorithm>
#include <memory>

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "clipboard/kxclipboard.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

namespace {

// The commands that get the user's shortcuts, in the order of the accelerator table.
constexpr int kEditableListShortcutIds[] = {kxID_NEW_BLANK_SLIDE, kxID_SLIDE_CUT,    kxID_SLIDE_COPY,
                                            kxID_SLIDE_PASTE,     kxID_SLIDE_DELETE, kxID_SLIDE_SELECT_ALL};

// The icon is set before the append, as wxWidgets requires; an invalid bitmap leaves a text-only
// item.
wxMenuItem* AppendEditableListItem(wxMenu& menu, int id, const wxString& label, const wxBitmap& icon)
{
    auto* item = new wxMenuItem(&menu, id, label);
    if (icon.IsOk())
        item->SetBitmap(icon);
    return menu.Append(item);
}

} // namespace

CKXEditableSlideThumbnailCtrl::CKXEditableSlideThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                             const wxSize& size, long style,
                                                             const KXEditableSlideListHelper& helper)
    : CKXSlideThumbnailCtrl(parent, id, pos, size, style)
    , m_helper(helper)
{
    if (m_helper.firstShortcut) {
        // An accelerator raises the same wxEVT_MENU as the menu item, so no separate key handling
        // is needed.
        std::vector<wxAcceleratorEntry> entries;
        for (const int command : kEditableListShortcutIds) {
            // Reset for every command, so a key left from the previous one cannot be taken for
            // this one's. A key code of 0 counts as no shortcut.
            int flags = 0;
            int keyCode = 0;
            if (m_helper.firstShortcut(command, flags, keyCode) && keyCode != 0)
                entries.emplace_back(flags, keyCode, command);
        }
        // With no shortcut at all, the window's accelerator table is left as it is.
        if (!entries.empty())
            SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
    }

    Bind(wxEVT_MENU, &CKXEditableSlideThumbnailCtrl::OnNewBlankSlide, this, kxID_NEW_BLANK_SLIDE);
    Bind(wxEVT_UPDATE_UI, &CKXEditableSlideThumbnailCtrl::OnUpdateEnabled, this, kxID_NEW_BLANK_SLIDE);
    Bind(wxEVT_MENU, &CKXEditableSlideThumbnailCtrl::OnCut, this, kxID_SLIDE_CUT);
    Bind(wxEVT_UPDATE_UI, &CKXEditableSlideThumbnailCtrl::OnUpdateNeedsSelection, this, kxID_SLIDE_CUT);
    Bind(wxEVT_MENU, &CKXEditableSlideThumbnailCtrl::OnCopy, this, kxID_SLIDE_COPY);
    Bind(wxEVT_UPDATE_UI, &CKXEditableSlideThumbnailCtrl::OnUpdateNeedsSelection, this, kxID_SLIDE_COPY);
    Bind(wxEVT_MENU, &CKXEditableSlideThumbnailCtrl::OnPaste, this, kxID_SLIDE_PASTE);
    Bind(wxEVT_UPDATE_UI, &CKXEditableSlideThumbnailCtrl::OnUpdatePaste, this, kxID_SLIDE_PASTE);
    Bind(wxEVT_MENU, &CKXEditableSlideThumbnailCtrl::OnDelete, this, kxID_SLIDE_DELETE);
    Bind(wxEVT_UPDATE_UI, &CKXEditableSlideThumbnailCtrl::OnUpdateNeedsSelection, this, kxID_SLIDE_DELETE);
    Bind(wxEVT_MENU, &CKXEditableSlideThumbnailCtrl::OnSelectAll, this, kxID_SLIDE_SELECT_ALL);
    Bind(wxEVT_UPDATE_UI, &CKXEditableSlideThumbnailCtrl::OnUpdateEnabled, this, kxID_SLIDE_SELECT_ALL);
    // This command is missing from the shortcut ids above, so it gets no accelerator here.
    Bind(wxEVT_MENU, &CKXEditableSlideThumbnailCtrl::MoveToBottom, this, kxID_SLIDE_MOVE_TO_BOTTOM);
    Bind(wxEVT_UPDATE_UI, &CKXEditableSlideThumbnailCtrl::OnUpdateNeedsSelection, this, kxID_SLIDE_MOVE_TO_BOTTOM);
    Bind(kxEVT_THUMBNAIL_MOVED, &CKXEditableSlideThumbnailCtrl::OnItemMoved, this);
    // The menu handler sends the grid's own right-up notification first.
    [[maybe_unused]] const bool replaced =
        Unbind(wxEVT_RIGHT_UP, &CKXEditableSlideThumbnailCtrl::OnRightUp, static_cast<CKXSlideThumbnailCtrl*>(this));
    // Had the base binding stayed, two right-up handlers would be attached to this window.
    wxASSERT(replaced);
    Bind(wxEVT_RIGHT_UP, &CKXEditableSlideThumbnailCtrl::OnContextMenu, this);
}

CKXEditableSlideThumbnailCtrl::~CKXEditableSlideThumbnailCtrl()
{
    // Slides copied from this list sit on the clipboard with a pointer to their project, which
    // OnPaste uses as the resource source. They are withdrawn before the list goes.
    if (CKXProject* project = GetProject())
        KXClipBoard::Get()->RemoveProjectItems(project);
    Unbind(kxEVT_THUMBNAIL_MOVED, &CKXEditableSlideThumbnailCtrl::OnItemMoved, this);
    Unbind(wxEVT_RIGHT_UP, &CKXEditableSlideThumbnailCtrl::OnContextMenu, this);
}

std::vector<CKXSlide*> CKXEditableSlideThumbnailCtrl::GetSelectedSlides() const
{
    std::vector<int> selection = GetSelections();
    // Sorting gives list order whatever order the grid reports: 4, 1, 2 becomes 1, 2, 4. Copying
    // and moving rely on it to keep the slides in sequence.
    std::sort(selection.begin(), selection.end());
    std::vector<CKXSlide*> slides;
    // Items without a slide are skipped, so the result can be shorter than the selection, or empty
    // although something is selected.
    for (const int index : selection)
        if (CKXSlide* slide = GetSlideAt(index))
            slides.push_back(slide);
    return slides;
}

bool CKXEditableSlideThumbnailCtrl::CanPaste()
{
    KXClipBoard* clipboard = KXClipBoard::Get();
    // Both must name a slide: the system clipboard and entry 0 of the program's own clipboard,
    // from which OnPaste takes the data.
    return clipboard->IsOnSystemClipboard("KXSlide") && clipboard->GetItemTypeName(0) == "KXSlide";
}

// ---- update-UI

void CKXEditableSlideThumbnailCtrl::OnUpdateNeedsSelection(wxUpdateUIEvent& event)
{
    event.Enable(!GetSelections().empty());
}

void CKXEditableSlideThumbnailCtrl::OnUpdatePaste(wxUpdateUIEvent& event)
{
    event.Enable(CanPaste());
}

void CKXEditableSlideThumbnailCtrl::OnUpdateEnabled(wxUpdateUIEvent& event)
{
    // Handling the event here without Skip also stops it from reaching a parent window, whose
    // handler could disable the command.
    event.Enable(true);
}

// ---- editing

void CKXEditableSlideThumbnailCtrl::InsertSelectedItem(CKXSlide* slide, int index)
{
    // The grid index is clamped to 0 up to the item count, and Insert returns the place actually
    // used.
    const int at = Insert(new CKXSlideThumbnailItem(slide), std::clamp(index, 0, GetCount()));
    Select(at, true);
}

void CKXEditableSlideThumbnailCtrl::OnNewBlankSlide(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    if (!project)
        return;
    const int first = GetSelection();
    // The new slide goes after the selected one: selection 2 gives position 3. Without a selection
    // it becomes the first slide.
    const int position = first >= 0 ? first + 1 : 0;
    auto slide = std::make_unique<CKXSlide>();
    KXSlideDefaults defaults;
    kxGetSlideDefaults(defaults);
    slide->ApplyDefaults(defaults);
    // A non-zero result means the project did not take the slide, and the unique_ptr then frees
    // it. Only after success is ownership released to the project.
    if (project->AddSlide(slide.get(), position) != 0)
        return;
    CKXSlide* added = slide.release();
    // Comes before the insertion, so the new slide ends up as the only one selected.
    DeselectAll();
    InsertSelectedItem(added, position);
}

void CKXEditableSlideThumbnailCtrl::OnCopy(wxCommandEvent&)
{
    const std::vector<CKXSlide*> slides = GetSelectedSlides();
    if (slides.empty())
        return;
    KXClipBoard::Get()->Push(std::make_unique<CKXSlideClipBoardItem>(slides, GetProject()));
}

void CKXEditableSlideThumbnailCtrl::DeleteSelectedSlides()
{
    CKXProject* project = GetProject();
    if (!project)
        return;
    // The list of slides is taken once, before the loop. Working by pointer and not by index, it
    // is unaffected as each removal shifts the rest.
    for (CKXSlide* slide : GetSelectedSlides()) {
        // Only a slide the project has really let go belongs to this function; with a negative
        // result it must not be deleted.
        if (project->DetachSlide(slide) >= 0)
            delete slide;
    }
    // Until this rebuild the grid's items still refer to the deleted slides.
    SetProject(project);
}

void CKXEditableSlideThumbnailCtrl::OnCut(wxCommandEvent& event)
{
    if (GetSelectedSlides().empty())
        return;
    // The slides are deleted straight after this, so the clipboard item must not depend on the
    // original pointers once it has been pushed.
    OnCopy(event);
    DeleteSelectedSlides();
}

void CKXEditableSlideThumbnailCtrl::OnDelete(wxCommandEvent&)
{
    if (GetSelectedSlides().empty())
        return;
    DeleteSelectedSlides();
}

void CKXEditableSlideThumbnailCtrl::OnPaste(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    if (!project || !CanPaste())
        return;
    const auto* item = dynamic_cast<const CKXSlideClipBoardItem*>(KXClipBoard::Get()->FindItem("KXSlide"));
    if (!item || !item->HasContent() || !item->GetProject())
        return;
    std::vector<CKXSlide*> copies;
    if (item->GetSlides(copies) == 0)
        return;
    CKXProject* source = item->GetProject();

    // Pasting goes in front of the selected slide, unlike a new blank slide, which goes after it.
    // Without a selection the copies are appended.
    int position = GetSelection();
    if (position < 0)
        position = GetCount();
    DeselectAll();
    int last = -1;
    for (CKXSlide* copy : copies) {
        // The copies belong to this function, so each is wrapped before anything else happens to
        // it; one that the project refuses is freed by the continue.
        std::unique_ptr<CKXSlide> owned(copy);
        project->ImportSlideResources(owned.get(), source, nullptr, nullptr);
        if (project->AddSlide(owned.get(), position) != 0)
            continue;
        InsertSelectedItem(owned.release(), position);
        // Advances only after success. Three copies pasted at 2, the second refused, land at 2 and
        // 3, and last ends as 3.
        last = position++;
    }
    if (last >= 0)
        EnsureVisible(last);
}

void CKXEditableSlideThumbnailCtrl::OnSelectAll(wxCommandEvent&)
{
    SelectAll();
}

void CKXEditableSlideThumbnailCtrl::MoveToBottom(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    const std::vector<CKXSlide*> slides = GetSelectedSlides();
    if (!project || slides.empty())
        return;
    // Read before any move, since it is the place the first selected slide is about to leave.
    const int remembered = project->GetSlideIndex(slides.front());
    for (CKXSlide* slide : slides) {
        // Looked up anew each time because earlier moves shift the others. With A B C D E and B, D
        // selected, B goes from 1 to the end, giving A C D E B; D is now at 2, and the result is A
        // C E B D, with the selected pair still in order. The remembered index 1 now holds C.
        const int from = project->GetSlideIndex(slide);
        int count = 0;
        {
            // The lock covers just the count and is released before MoveSlide is called.
            wxCriticalSectionLocker lock(project->GetLock());
            count = project->GetSlideCount();
        }
        if (from >= 0)
            project->MoveSlide(from, count);
    }
    // The rebuild selects what the slides' own flags say; the former place joins them.
    SetProject(project);
    Select(remembered, true);
}

void CKXEditableSlideThumbnailCtrl::OnItemMoved(wxThumbnailEvent& event)
{
    CKXProject* project = GetProject();
    if (!project)
        return;
    // A refused move is logged and the grid is not rebuilt.
    if (!project->MoveSlide(event.GetIndex(), event.GetInt())) {
        wxLogError(_("Could not move the slide"));
        return;
    }
    SetProject(project);
}

// ---- context menu

void CKXEditableSlideThumbnailCtrl::OnContextMenu(wxMouseEvent& event)
{
    CKXSlideThumbnailCtrl::OnRightUp(event);
    const KXSlideMenuHelper& menuHelper = m_helper.menu;
    // Without an icon source this yields an invalid bitmap, which AppendEditableListItem ignores.
    const auto icon = [&menuHelper](int id) {
        return menuHelper.commandBitmap ? menuHelper.commandBitmap(id, 1) : wxBitmap();
    };
    wxMenu menu;
    AppendEditableListItem(menu, kxID_NEW_BLANK_SLIDE, _("New Blank Slide"), icon(kxID_NEW_BLANK_SLIDE));
    menu.AppendSeparator();
    AppendEditableListItem(menu, kxID_SLIDE_CUT, _("Cut"), icon(kxID_SLIDE_CUT));
    AppendEditableListItem(menu, kxID_SLIDE_COPY, _("Copy"), icon(kxID_SLIDE_COPY));
    AppendEditableListItem(menu, kxID_SLIDE_PASTE, _("Paste"), icon(kxID_SLIDE_PASTE));
    AppendEditableListItem(menu, kxID_SLIDE_DELETE, _("Delete"), icon(kxID_SLIDE_DELETE));
    AppendEditableListItem(menu, kxID_SLIDE_MOVE_TO_BOTTOM, _("Move To Bottom"),
                           m_helper.bitmap ? m_helper.bitmap("down", 1) : wxBitmap());
    menu.AppendSeparator();
    AppendEditableListItem(menu, kxID_SLIDE_SELECT_ALL, _("Select All"), wxBitmap());
    if (menuHelper.applyShortcuts) {
        // The shortcut labels are written by walking a menu bar, so the menu visits one.
        wxMenuBar bar;
        bar.Append(&menu, "Thumbnail");
        menuHelper.applyShortcuts(bar);
        // This menu lives on the stack, and a wxMenuBar deletes the menus left in it, so it has to
        // be taken out before bar is destroyed.
        bar.Remove(0);
    }
    // Blocks until the menu is dismissed, so the local menu outlives its use.
    PopupMenu(&menu, event.GetPosition());
}
