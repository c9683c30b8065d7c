// The project view's edit commands: copy, cut, paste, delete and select all of slides or slide
// content, slide navigation, stacking order and text margins, object duration and the audio
// tool. Edits are one undoable command each; selection and navigation run as commands that
// every observer hears of but the undo history never keeps.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>

#include "clipboard/kxclipboard.h"
#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "document/kestrixdoc.h"
#include "document/kxdocumentui.h"
#include "app/kestrixview.h"
#include "canvas/editing/kxinlinehtmleditor.h"
#include "app/kxchildframe.h"
#include "dialogs/batch/kxbatchconvertcc2audiodlg.h"
#include "dialogs/batch/kxmultipleobjectsanimationdlg.h"
#include "app/kxslidewindow.h"
#include "canvas/scene/kxslidebgactivewinsceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "common/kxproduct.h"
#include "dialogs/kxgotoslidedlg.h"
#include "widgets/kxsystemclipboard.h"
#include "widgets/kxttssettingdialog.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"

namespace {

// One bit of a control's flags word. OnShowTextMargins sets or clears it and leaves the other bits
// as they were.
constexpr std::uint32_t kEditTextMarginsFlag = 0x40000000;
// These two ids label the entries of the audio tool's drop-down menu. A plain click on the tool
// sends the first one itself, so both routes end in the same handler.
constexpr int kEditAudioFromFileId = 19441;
constexpr int kEditAudioCreateNewId = 19442;

// The X11 name of the PNG clipboard format that other programs offer images in.
wxDataFormat EditPngFormat()
{
    return wxDataFormat("image/png");
}

// The kinds of paste, in the order they are tried.
enum class EditPasteKind
{
    // The answer when no kind fits; it is never tried itself.
    None,
    Objects,
    Png,
    Bitmap,
    Slides,
};

// Decides what a paste would insert now. Own objects come before foreign images and images before
// own slides, so with a slide as the newest item and a PNG on offer the result is Png. OnEditPaste
// and OnUpdateEditPaste both decide here, which keeps the menu state and the action in step.
EditPasteKind EditChoosePaste(bool fresh)
{
    // Only the newest entry of the program's own list is looked at, and it must be on the system
    // clipboard too; either test alone is not enough to choose it.
    KXClipBoard& board = *KXClipBoard::Get();
    const wxString newest = board.GetItemTypeName(0);
    if (newest == "KXObject" && board.IsOnSystemClipboard("KXObject"))
        return EditPasteKind::Objects;
    // A paste asks afresh; its update takes a recent answer.
    const std::chrono::milliseconds age = fresh ? std::chrono::milliseconds(0) : kxPASTE_UPDATE_ANSWER_AGE;
    // A program may offer the same picture in both formats; PNG then wins. The kind is handed on
    // to EditReadClipboardImage, which must ask for the very format found here.
    if (kxClipboardOffers({EditPngFormat()}, age))
        return EditPasteKind::Png;
    if (kxClipboardOffers({wxDataFormat(wxDF_BITMAP)}, age))
        return EditPasteKind::Bitmap;
    if (newest == "KXSlide" && board.IsOnSystemClipboard("KXSlide"))
        return EditPasteKind::Slides;
    return EditPasteKind::None;
}

// The image another program put on the system clipboard; invalid when there is none.
wxImage EditReadClipboardImage(EditPasteKind kind)
{
    // A default wxImage is invalid, and that is what goes back when the clipboard cannot be opened
    // or holds nothing usable.
    wxImage image;
    if (!wxTheClipboard->Open())
        return image;
    if (kind == EditPasteKind::Png) {
        wxCustomDataObject data(EditPngFormat());
        // An empty block counts as no image and never reaches the decoder.
        if (wxTheClipboard->GetData(data) && data.GetSize() > 0) {
            // The stream reads straight from the buffer of data without copying it, so data has to
            // outlive the stream.
            wxMemoryInputStream stream(data.GetData(), data.GetSize());
            wxLogNull quiet; // a broken image is ignored, not reported
            image.LoadFile(stream, wxBITMAP_TYPE_PNG);
        }
    } else {
        // Every kind but Png lands here; the caller passes only Png or Bitmap.
        wxBitmapDataObject data;
        if (wxTheClipboard->GetData(data) && data.GetBitmap().IsOk())
            image = data.GetBitmap().ConvertToImage();
    }
    // Both branches run on to this point, since an opened clipboard must be closed again before
    // others can use it. A new early return above would have to close it as well.
    wxTheClipboard->Close();
    return image;
}

// Selected controls of the project slide, then of slide.
KXControlList EditCollectSelected(CKXProject& project, CKXSlide& slide, int mode)
{
    // The mode goes unchanged to both slides: copying passes 3, the text margins command 1.
    // OnEditDelete gathers its objects by itself, with 2 and with the current slide first.
    KXControlList list;
    if (CKXSlide* shared = project.GetProjectSlide())
        shared->CollectSelectedControls(list, mode);
    slide.CollectSelectedControls(list, mode);
    return list;
}

// Appends the actions that make target the current slide with nothing selected on the
// former one.
void EditAddMakeCurrent(KXCommand& command, CKXProject& project, CKXSlide* target)
{
    // Clearing is appended before selecting, so it acts on the former slide before target takes
    // over. Without a current slide only the selecting action is added.
    if (CKXSlide* current = project.GetCurrentSlide()) {
        auto clear = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLEAR_SELECTION, false);
        clear->AddSlideParam(current, false);
        command.AddAction(std::move(clear));
    }
    command.AddSelectSlideAction(target);
}

// A change of selection only: every observer hears of it, the undo history does not.
void EditMakeCurrent(CKestrixDoc* doc, CKXSlide* target)
{
    // Callers pass the results of GetProjectDocument and GetSlide unchecked; a null in either ends
    // here without effect.
    CKXProject* project = doc ? doc->GetProject() : nullptr;
    if (!project || !target)
        return;
    // The second argument false marks the command as not undoable. It lives on the stack and is
    // run directly with Do, whereas undoable commands are handed to the document through
    // SubmitCommand.
    KXCommand command(doc, false, wxString(), nullptr);
    EditAddMakeCurrent(command, *project, target);
    command.Do();
}

// Takes over the command and drops it when it holds no action, so that the undo history gets no
// step that does nothing. The command itself must not be null.
void EditSubmit(CKestrixDoc* doc, std::unique_ptr<KXCommand> command)
{
    if (!command->GetActions().empty())
        doc->SubmitCommand(std::move(command));
}

// The stacking moves of one list: each is (from, to) counted as the list stands after the
// moves before it.
enum class EditOrder
{
    ToFront,
    ToBack,
    Forward,
    Backward,
};

// Works out the moves without touching the list; the actions built from them must run in the same
// order. The end of the list is the front. A target position is counted with the object still in
// its place, so size means the end and i + 2 means one step on. With A and C selected in A B C D,
// ToFront gives (0, 4) and (1, 4): first B C D A, then B D A C.
std::vector<std::pair<int, int>> EditOrderMoves(const KXControlList& list, EditOrder order)
{
    std::vector<std::pair<int, int>> moves;
    const int size = int(list.size());
    bool unselectedMet = false;
    // The direction keeps the selected objects in their order among themselves. For Forward with A
    // and B selected in A B C the walk starts at the end: B goes by (1, 3), giving A C B, then A
    // by (0, 2), giving C A B. Starting with A would only swap it with B.
    const bool forwardWalk = order == EditOrder::ToFront || order == EditOrder::Backward;
    // The place where the object now looked at stands after the moves so far, which may differ
    // from its index in the unchanged list.
    int i = forwardWalk ? 0 : size - 1;
    for (int k = 0; k < size; ++k) {
        // The list is read in its original order throughout, and a null entry counts as
        // unselected.
        const CKXControl* control = list[size_t(forwardWalk ? k : size - 1 - k)];
        const bool selected = control && control->IsSelected();
        switch (order) {
        case EditOrder::ToFront:
            // A selected object leaves place i and the next one slides into it, so i advances only
            // past objects that stay.
            if (selected)
                moves.emplace_back(i, size);
            else
                ++i;
            break;
        case EditOrder::ToBack:
            // The mirror case: an object sent to place 0 pushes the ones before it up by one, so
            // the next to look at stands at i again. With A and C selected in A B C D the moves
            // are (2, 0) and (1, 0), giving A C B D.
            if (selected)
                moves.emplace_back(i, 0);
            else
                --i;
            break;
        case EditOrder::Forward:
            // Selected objects with nothing unselected in front of them stay where they are. With
            // C and D selected in A B C D nothing moves; with B and D selected only B does, by (1,
            // 3).
            if (selected && unselectedMet)
                moves.emplace_back(i, i + 2);
            unselectedMet = unselectedMet || !selected;
            // A single step trades places with a neighbour already visited, so the unvisited part
            // keeps its positions and i moves on every time.
            --i;
            break;
        case EditOrder::Backward:
            // For A and C selected in A B C D, A stays because no unselected object lies behind
            // it, and C moves by (2, 1), giving A C B D.
            if (selected && unselectedMet)
                moves.emplace_back(i, i - 1);
            unselectedMet = unselectedMet || !selected;
            ++i;
            break;
        }
    }
    return moves;
}

// Whether the order moves any object of list: one that is at the front already, or a selection
// with nothing of the list outside it, goes nowhere.
bool EditOrderChanges(const KXControlList& list, EditOrder order)
{
    // One scan serves both directions. Frontwards, passed means a selected object was met and an
    // unselected one after it proves a change; backwards the two roles swap. For A unselected and
    // B selected, frontwards finds nothing and backwards finds a change at B.
    const bool frontwards = order == EditOrder::ToFront || order == EditOrder::Forward;
    bool passed = false;
    for (const CKXControl* control : list) {
        const bool selected = control && control->IsSelected();
        // Frontwards, a selected object with an unselected one after it; backwards, the other way.
        if (passed && selected != frontwards)
            return true;
        passed = passed || selected == frontwards;
    }
    return false;
}

// The lists whose order the view's stacking commands change: the children of the composite
// whose part is active, else the current slide's and the project slide's objects.
std::vector<const KXControlList*> EditOrderLists(const CKestrixView& view, CKXProject& project, CKXSlide& slide)
{
    // The canvas, the active object and its parent may each be missing; each case falls back to
    // the slides' lists.
    const CKXSlideCanvas* canvas = view.GetCanvas();
    CKXControl* active = canvas ? canvas->GetActiveObject() : nullptr;
    CKXControl* composite = active ? active->GetParent() : nullptr;
    // The returned pointers refer to the live lists, so they are good only until the project
    // changes.
    if (composite && composite->GetChildren())
        return {composite->GetChildren()};
    std::vector<const KXControlList*> lists{&slide.GetControls()};
    if (const CKXSlide* shared = project.GetProjectSlide())
        lists.push_back(&shared->GetControls());
    return lists;
}

// Maps a menu command to its order for OnUpdateArrangeOrder. Any id not listed reads as Forward,
// so a further command sent to that handler needs a case of its own.
EditOrder EditOrderOf(int id)
{
    switch (id) {
    case 17095:
        return EditOrder::ToFront;
    case 17096:
        return EditOrder::ToBack;
    case 17097:
        return EditOrder::Backward;
    default:
        return EditOrder::Forward;
    }
}

// Shared body of the four stacking commands. It checks for a change first, then gathers all moves
// into one undoable command.
void EditArrange(CKestrixView& view, EditOrder order, const wxString& label)
{
    CKestrixDoc* doc = view.GetProjectDocument();
    CKXProject* project = view.GetProject();
    CKXSlide* slide = view.GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    // A shortcut reaches here with nothing to move as well: no empty step is recorded.
    const std::vector<const KXControlList*> lists = EditOrderLists(view, *project, *slide);
    // This test is needed besides the one for an empty command: for an object already at the end,
    // EditOrderMoves still yields a move for ToFront, such as (2, 3) in a list of three.
    if (std::none_of(lists.begin(), lists.end(), [order](const KXControlList* list) {
            return EditOrderChanges(*list, order);
        }))
        return;
    auto command = std::make_unique<KXCommand>(doc, true, label, nullptr);
    const CKXSlideCanvas* canvas = view.GetCanvas();
    CKXControl* active = canvas ? canvas->GetActiveObject() : nullptr;
    CKXControl* composite = active ? active->GetParent() : nullptr;
    // The same choice as in EditOrderLists. The two must stay alike, or the check above would look
    // at other lists than the moves change.
    if (composite && composite->GetChildren()) {
        for (const auto& [from, to] : EditOrderMoves(*composite->GetChildren(), order)) {
            auto move = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_CHILD_ORDER, false);
            move->AddControlParam(composite, false);
            move->AddLongParam(from);
            move->AddLongParam(to);
            command->AddAction(std::move(move));
        }
    } else {
        // Both slides go into the one command, so a single undo takes back the moves on both.
        // Positions are counted for each list separately.
        for (CKXSlide* owner : {slide, project->GetProjectSlide()}) {
            if (!owner)
                continue;
            for (const auto& [from, to] : EditOrderMoves(owner->GetControls(), order)) {
                auto move = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CONTROL_ORDER, false);
                move->AddSlideParam(owner, false);
                move->AddLongParam(from);
                move->AddLongParam(to);
                command->AddAction(std::move(move));
            }
        }
    }
    EditSubmit(doc, std::move(command));
}

// The copied stops of a path of which neither end is selected: a path of its own with the
// same settings when at least two are, else null.
std::unique_ptr<CKXCursorPath> EditCopySelectedStops(const CKXCursorPath& path)
{
    // The caller comes here only when neither end stop is selected; with an end selected it copies
    // the whole path. Settings come from the path, the stops are clones, and the source path stays
    // unchanged.
    auto copy = std::make_unique<CKXCursorPath>();
    copy->SetStartTime(path.GetStartTime());
    copy->SetShowToEnd(path.GetShowToEnd());
    copy->SetShowMode(path.GetShowMode());
    copy->SetHighlight(path.GetHighlight());
    for (int i = 0; i < path.GetCount(); ++i)
        if (const CKXCursor* stop = path.GetCursor(i); stop->IsSelected())
            copy->InsertCursor(stop->Clone(), -1);
    // A single stop makes no path, so one selected stop in the middle copies nothing of the path.
    if (copy->GetCount() < 2)
        return nullptr;
    return copy;
}

// Any answer other than Yes counts as No, so closing the question keeps what the slide has.
bool EditAsk(CKestrixView& view, const wxString& question)
{
    return kxGetDocumentUI().Message(question, kxPRODUCT_NAME, wxYES_NO, view.GetFrame()) == wxYES;
}

// Takes copies out of the clipboard item, moves them in place and then in time, and hands them to
// the document as one paste. The item keeps its content, so the same copy can be pasted again.
void EditPasteObjects(CKestrixView& view, CKestrixDoc& doc, CKXProject& project)
{
    CKXSlide* slide = project.GetCurrentSlide();
    if (!slide)
        return;
    // A dynamic_cast of null gives null, so a missing item and one of another type are both caught
    // by the check below.
    auto* item = dynamic_cast<CKXSlideObjectClipBoardItem*>(KXClipBoard::Get()->FindItem("KXObject"));
    if (!item || !item->HasContent() || !item->GetProject())
        return;

    // The plain lists are used for the work, while the unique_ptr vectors beside them own the
    // copies and free them if anything throws before the hand-over.
    KXControlPtrList controls;
    item->GetObjectsCopy(controls);
    std::vector<std::unique_ptr<CKXControl>> ownedControls(controls.begin(), controls.end());
    KXZoomAreaList areas;
    item->GetZoomAreasCopy(areas);
    std::vector<std::unique_ptr<CKXZoomArea>> ownedAreas(areas.begin(), areas.end());
    // Sorted because areas.front() is read below as the earliest one.
    if (!areas.empty())
        kxSortZoomAreas(areas);

    // Asking for the offset also moves it on, which OnEditCopy relies on when it asks once and
    // ignores the result. It must therefore be asked for just once per paste.
    const int offset = item->GetPasteOffset(&project, slide->GetId());
    if (offset > 0) {
        for (CKXControl* control : controls)
            control->MoveBy(offset, offset);
        for (CKXZoomArea* area : areas) {
            int x = 0;
            int y = 0;
            area->GetPosition(&x, &y);
            area->SetPosition(x + offset, y + offset);
        }
    }

    std::unique_ptr<CKXCursorPath> path;
    // The question is put only if the slide already has stops. A No leaves path null, and the rest
    // of the content is still pasted.
    if (item->HasCursorPath()) {
        const CKXCursorPath* existing = slide->GetCursorPath();
        if (!existing || existing->GetCount() == 0 ||
            EditAsk(view, _("This slide already contains a cursor path.\nDo you want to replace it?")))
            path = item->CloneCursorPath();
    }
    // Here the copy is made first and dropped on a No; captions without nodes are replaced without
    // asking.
    std::unique_ptr<CKXClosedCaption> captions = item->CloneClosedCaption();
    if (captions) {
        const CKXClosedCaption* existing = slide->GetClosedCaption();
        if (existing && !existing->GetNodes().empty() &&
            !EditAsk(view, _("This slide already contains a closed caption.\nDo you want to replace it?")))
            captions.reset();
    }

    doc.StopNarrationRecording();
    const KXTimelineMarks marks = doc.GetTimelineMarks();
    // One shift for all the content, so that the spacing in time between the pasted parts is kept.
    long shift = 0;
    // Only in this state is the content moved to the timeline mark; otherwise it keeps its copied
    // times unless the zoom areas below force a shift.
    if (marks.state == 1) {
        int earliest = INT_MAX;
        // A negative start time takes no part in the search, and such a control is not shifted
        // later either.
        for (const CKXControl* control : controls)
            if (control->GetStartTime() >= 0)
                earliest = std::min(earliest, control->GetStartTime());
        if (!areas.empty())
            earliest = std::min(earliest, areas.front()->GetStartTime());
        if (path && path->GetFirstCursor() && path->GetFirstCursor()->GetStartTime() >= 0)
            earliest = std::min(earliest, path->GetFirstCursor()->GetStartTime());
        // The gap of the first caption node is treated as the start time of the captions as a
        // whole.
        if (captions && !captions->GetNodes().empty() && captions->GetNodes().front()->gap >= 0)
            earliest = std::min(earliest, captions->GetNodes().front()->gap);
        // Nothing pasted has a start time, so the shift becomes the mark's position itself rather
        // than a huge negative number.
        if (earliest == INT_MAX)
            earliest = 0;
        // With the mark at 5000 and the earliest part at 2000 the shift is 3000, and a control at
        // 3500 lands at 6500. A mark before the earliest part gives a negative shift.
        shift = long(std::int32_t(marks.position)) - earliest;
    }
    const auto& slideAreas = slide->GetZoomAreas();
    if (!areas.empty() && !slideAreas.empty()) {
        // Pasted zoom areas must not begin before the slide's last one ends. If that one starts at
        // 4000 and lasts 2000, a pasted area at 1000 with a shift of 3000 would land at 4000; the
        // shift is raised to 5000 so that it starts at 6000. All other pasted content moves along
        // with it.
        const CKXZoomArea& last = *slideAreas.back();
        const long lastEnd = long(last.GetStartTime()) + last.GetDuration();
        if (areas.front()->GetStartTime() + shift < lastEnd)
            shift = lastEnd - areas.front()->GetStartTime();
    }
    if (shift != 0) {
        for (CKXControl* control : controls)
            if (control->GetStartTime() >= 0)
                control->SetStartTime(int(control->GetStartTime() + shift));
        for (CKXZoomArea* area : areas)
            area->SetStartTime(int(area->GetStartTime() + shift));
        // For the path only the first stop's start time is changed, just as only the first
        // caption's gap is.
        if (CKXCursor* first = path ? path->GetFirstCursor() : nullptr)
            first->SetStartTime(int(first->GetStartTime() + shift));
        if (captions && !captions->GetNodes().empty())
            captions->GetNodes().front()->gap = int(captions->GetNodes().front()->gap + shift);
    }

    // The command takes everything from here on.
    for (auto& owned : ownedControls)
        (void)owned.release();
    // From the release to the call below nothing owns the copies, so no step that can fail or
    // return belongs in between.
    for (auto& owned : ownedAreas)
        (void)owned.release();
    doc.PasteObjects(controls, areas, path.release(), captions.release(), slide, item->GetProject(),
                     _("Paste"));
}

// Stores the clipboard picture in the project's resources as PNG, then adds an image control for
// it to the current slide as one undoable command.
void EditPasteImage(CKestrixDoc& doc, CKXProject& project, EditPasteKind kind)
{
    CKXSlide* slide = project.GetCurrentSlide();
    CKXResourcesTableMan* table = project.GetResourcesTable();
    if (!slide || !table)
        return;
    const wxImage image = EditReadClipboardImage(kind);
    if (!image.IsOk())
        return;
    auto resource = std::make_unique<CKXResourceItemInfo>(4, 16);
    resource->SetFormat("png");
    resource->SetSize(image.GetWidth(), image.GetHeight());
    // On failure the unique_ptr still owns the resource and frees it on return, so release must
    // come only after the table has accepted it.
    if (!table->AddImageItem(resource.get(), image, wxBITMAP_TYPE_PNG, 5))
        return;
    CKXResourceItemInfo* stored = resource.release(); // the table's now

    auto control = std::make_unique<CKXControlImage>(&project);
    doc.StopNarrationRecording();
    // The image starts at the timeline mark in the state in which pasted objects do; otherwise the
    // control keeps the start time it was made with.
    if (const KXTimelineMarks marks = doc.GetTimelineMarks(); marks.state == 1)
        control->SetStartTime(int(std::int32_t(marks.position)));
    // At the slide's top-left corner, cut to the slide: neither scaled nor cascaded.
    const wxRect placed =
        wxRect(0, 0, image.GetWidth(), image.GetHeight()).Intersect(wxRect(0, 0, project.GetWidth(), project.GetHeight()));
    // Only the control's rectangle is cut; the stored image keeps its full size. An image of 3000
    // by 500 in a project of 1280 by 720 gets a rectangle of 1280 by 500.
    control->SetRect(placed);
    control->SetImage(stored);

    auto command = std::make_unique<KXCommand>(&doc, true, _("Paste Image"), nullptr);
    // The resource action is added before the insertion, because the inserted control refers to
    // that resource.
    auto added = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_ADD_RESOURCES, true);
    added->AddResourceItemParam(stored, false);
    command->AddAction(std::move(added));
    command->AddInsertControlAction(control.release(), slide, nullptr);
    doc.SubmitCommand(std::move(command));
}

// Needs no current slide, which is why OnUpdateEditPaste enables a paste of slides without asking
// for one.
void EditPasteSlides(CKestrixDoc& doc)
{
    auto* item = dynamic_cast<CKXSlideClipBoardItem*>(KXClipBoard::Get()->FindItem("KXSlide"));
    if (!item || !item->HasContent() || !item->GetProject())
        return;
    std::vector<CKXSlide*> slides;
    if (item->GetSlides(slides) > 0)
        doc.InsertSlides(slides, item->GetProject(), _("Paste"));
}

// The lock covers just the reading of the count; it is let go on return, so the number is a
// snapshot.
int EditSlideCount(CKXProject& project)
{
    wxCriticalSectionLocker lock(project.GetLock());
    return project.GetSlideCount();
}

} // namespace

// Tells whether the edit commands mean whole slides or the content of the current slide. Copy,
// delete and select all branch on it, and so do the updates for copy, cut and select all. Without
// a frame or a slide pane the answer is false.
bool CKestrixView::IsSlidePaneFocused() const
{
    const CKXChildFrame* frame = GetProjectFrame();
    const auto* pane = frame ? dynamic_cast<const CSlideWindow*>(frame->GetSlideWindow()) : nullptr;
    return pane && pane->IsFocusInside();
}

// ---- copy, cut and paste

void CKestrixView::OnEditCopy(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    if (!project)
        return;
    if (IsSlidePaneFocused()) {
        std::vector<CKXSlide*> slides;
        // Walking the project's list puts the slides on the clipboard in project order, whatever
        // the order they were selected in.
        for (CKXSlide* slide : project->GetSlideList())
            if (slide->IsSelected())
                slides.push_back(slide);
        if (!slides.empty())
            KXClipBoard::Get()->Push(std::make_unique<CKXSlideClipBoardItem>(slides, project));
        // With the pane focused and no slide selected nothing is copied; the command does not fall
        // through to the slide's content.
        return;
    }
    CKXSlide* slide = project->GetCurrentSlide();
    if (!slide)
        return;
    const KXControlList objects = EditCollectSelected(*project, *slide, 3);
    // The flag true goes with objects that still belong to the slide. It is false only for the
    // path of copied stops below, which is released to the item.
    auto item = std::make_unique<CKXSlideObjectClipBoardItem>(objects, project, true);
    std::vector<CKXZoomArea*> areas;
    slide->GetFlaggedZoomAreas(areas);
    item->SetZoomAreas(areas, true);
    if (CKXClosedCaption* captions = slide->GetClosedCaption(); captions && captions->IsSelected())
        item->SetClosedCaption(captions, true);
    if (CKXCursorPath* path = slide->GetCursorPath(); path && path->GetCount() > 0) {
        // One selected end takes the whole path along. Otherwise, with the second and fourth of
        // five stops selected, a new path of those two is copied. The ends can be read without a
        // check because the count is above zero.
        if (path->GetFirstCursor()->IsSelected() || path->GetLastCursor()->IsSelected())
            item->SetCursorPath(path, true);
        else if (std::unique_ptr<CKXCursorPath> stops = EditCopySelectedStops(*path))
            item->SetCursorPath(stops.release(), false);
    }
    // Pasting back onto the source slide then starts one step off the originals.
    item->GetPasteOffset(project, slide->GetId());
    // An empty item is dropped, so copying with nothing selected leaves the earlier clipboard
    // content in place.
    if (item->HasContent())
        KXClipBoard::Get()->Push(std::move(item));
}

void CKestrixView::OnUpdateEditCopy(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    if (!project) {
        event.Enable(false);
        return;
    }
    if (IsSlidePaneFocused()) {
        event.Enable(project->GetSelectedSlideCount() >= 1);
        return;
    }
    CKXSlideSceneGraph* graph = m_canvas ? m_canvas->GetSlideGraph() : nullptr;
    // Without a scene graph the event is left as it came, neither enabled nor disabled.
    if (!graph)
        return;
    std::vector<CKXSceneItem*> selected;
    graph->CollectSelectedItems(selected);
    // The active window item alone does not count as something to copy; together with any other
    // item it does.
    event.Enable(selected.size() > 1 ||
                 (selected.size() == 1 && selected.front() != static_cast<CKXSceneItem*>(graph->GetActiveWindowItem())));
}

void CKestrixView::OnEditCut(wxCommandEvent& event)
{
    // Copying has to come first, while the selection is still there. Only the deletion is an
    // undoable step, so undoing a cut leaves the clipboard as it is.
    OnEditCopy(event);
    OnEditDelete(event);
}

void CKestrixView::OnUpdateEditCut(wxUpdateUIEvent& event)
{
    OnUpdateEditCopy(event);
}

void CKestrixView::OnEditPaste(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    if (!doc || !project)
        return;
    // The clipboard may have changed since the menu was last updated, so the kind is worked out
    // again here.
    switch (const EditPasteKind kind = EditChoosePaste(true)) {
    case EditPasteKind::Objects:
        EditPasteObjects(*this, *doc, *project);
        break;
    case EditPasteKind::Png:
    case EditPasteKind::Bitmap:
        EditPasteImage(*doc, *project, kind);
        break;
    case EditPasteKind::Slides:
        EditPasteSlides(*doc);
        break;
    case EditPasteKind::None:
        break;
    }
}

void CKestrixView::OnUpdateEditPaste(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    if (!project) {
        event.Enable(false);
        return;
    }
    // Update events come often, so an answer of limited age is accepted here instead of asking the
    // clipboard each time.
    switch (EditChoosePaste(false)) {
    case EditPasteKind::Objects:
    case EditPasteKind::Png:
    case EditPasteKind::Bitmap:
        // Objects and images are placed on the current slide, so they need one.
        event.Enable(project->GetCurrentSlide() != nullptr);
        break;
    case EditPasteKind::Slides:
        event.Enable(true);
        break;
    case EditPasteKind::None:
        event.Enable(false);
        break;
    }
}

// ---- delete and select all

void CKestrixView::OnEditDelete(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    if (!doc || !project)
        return;
    if (IsSlidePaneFocused()) {
        const CKXProject::SlideList selected = project->GetSelectedSlideList();
        if (selected.empty())
            return;
        auto command = std::make_unique<KXCommand>(doc, true, _("Delete Slide"), nullptr);
        // Slides go from last to first, so no removal shifts the index of one still to be removed:
        // with the second and fourth selected, the second keeps its place while the fourth goes.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
            auto remove = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_SLIDE, false);
            remove->AddLongParam(-1);
            remove->AddSlideParam(*it, false);
            command->AddAction(std::move(remove));
        }
        // The first unselected slide after a selected one, else the last unselected one
        // before the first selected one.
        CKXSlide* next = nullptr;
        CKXSlide* before = nullptr;
        bool selectedMet = false;
        // Of five slides, with 2 and 3 selected the target is 4; with 2 and 4 selected it is 3;
        // with 4 and 5 selected it is 3 as well.
        for (CKXSlide* slide : project->GetSlideList()) {
            if (slide->IsSelected()) {
                selectedMet = true;
            } else if (selectedMet) {
                next = slide;
                break;
            } else {
                before = slide;
            }
        }
        // With every slide selected there is no target, and the command only removes.
        if (CKXSlide* target = next ? next : before) {
            auto select = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
            select->AddSlideParam(target, false);
            select->AddBoolParam(true);
            command->AddAction(std::move(select));
        }
        doc->SubmitCommand(std::move(command));
        return;
    }
    CKXSlide* slide = project->GetCurrentSlide();
    if (!slide)
        return;
    KXControlList objects;
    slide->CollectSelectedControls(objects, 2);
    if (CKXSlide* shared = project->GetProjectSlide())
        shared->CollectSelectedControls(objects, 2);
    CKXClosedCaption* captions = slide->GetClosedCaption();
    // From here on null means that the captions are left alone; path is treated the same way
    // below.
    if (captions && !captions->IsSelected())
        captions = nullptr;
    std::vector<CKXZoomArea*> areas;
    slide->GetFlaggedZoomAreas(areas);
    CKXCursorPath* path = slide->GetCursorPath();
    // One selected stop is enough for the path to be passed on.
    if (path && path->CountSelected() < 1)
        path = nullptr;
    // Nothing selected means no command, so the undo history gets no empty step.
    if (objects.empty() && !captions && areas.empty() && !path)
        return;
    auto command = std::make_unique<KXCommand>(doc, true, _("Delete"), nullptr);
    command->AddDeleteSlideContentActions(objects, areas, path, captions, slide, true);
    doc->SubmitCommand(std::move(command));
}

void CKestrixView::OnEditSelectAll(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    if (!doc || !project)
        return;
    if (IsSlidePaneFocused()) {
        // Selecting is not an edit: this command is run in place and not submitted, like the one
        // in EditMakeCurrent.
        KXCommand command(doc, false, wxString(), nullptr);
        for (CKXSlide* slide : project->GetSlideList()) {
            auto select = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
            select->AddSlideParam(slide, false);
            select->AddBoolParam(true);
            command.AddAction(std::move(select));
        }
        command.Do();
        return;
    }
    // With the focus elsewhere, the scene graph selects the content of the slide on the canvas.
    if (CKXSlideSceneGraph* graph = m_canvas ? m_canvas->GetSlideGraph() : nullptr)
        graph->SelectAll();
}

void CKestrixView::OnUpdateEditSelectAll(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    if (!project)
        event.Enable(false);
    else if (IsSlidePaneFocused())
        event.Enable(EditSlideCount(*project) >= 1);
    else
        event.Enable(project->GetCurrentSlide() != nullptr);
}

// ---- slide navigation

void CKestrixView::OnGoFirstSlide(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    if (!project || EditSlideCount(*project) < 1)
        return;
    CKXSlide* first = project->GetSlide(0);
    // If the first slide is already current nothing runs, so its selection is kept;
    // EditMakeCurrent would clear it.
    if (first && first != project->GetCurrentSlide())
        EditMakeCurrent(GetProjectDocument(), first);
}

void CKestrixView::OnGoPreviousSlide(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    if (!project || !project->GetCurrentSlide())
        return;
    const int index = project->GetCurrentSlideIndex();
    // Covers both the first slide and a negative index.
    if (index <= 0)
        return;
    EditMakeCurrent(GetProjectDocument(), project->GetSlide(index - 1));
}

void CKestrixView::OnGoNextSlide(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    if (!project || !project->GetCurrentSlide())
        return;
    const int index = project->GetCurrentSlideIndex();
    // With five slides, index 4 is the last and goes no further.
    if (index < 0 || index >= EditSlideCount(*project) - 1)
        return;
    EditMakeCurrent(GetProjectDocument(), project->GetSlide(index + 1));
}

void CKestrixView::OnGoLastSlide(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    if (!project || EditSlideCount(*project) < 1)
        return;
    CKXSlide* last = project->GetLastSlide();
    if (last && last != project->GetCurrentSlide())
        EditMakeCurrent(GetProjectDocument(), last);
}

void CKestrixView::OnGoToSlide(wxCommandEvent&)
{
    CKXProject* project = GetProject();
    if (!project || EditSlideCount(*project) < 1)
        return;
    KXGoToSlideDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, project);
    if (dialog.ShowModal() == wxID_OK)
        GoToSlideNumber(dialog.GetSlideNumber());
}

void CKestrixView::GoToSlideNumber(int number)
{
    CKXProject* project = GetProject();
    if (!project)
        return;
    // Slide numbers count from 1, indices from 0. With five slides, 5 becomes index 4 and is
    // accepted, while 0 and 6 become -1 and 5 and bring up the message.
    const int index = number - 1;
    if (index < 0 || index >= EditSlideCount(*project)) {
        kxGetDocumentUI().Message(_("Invalid slide index"), wxString(), wxOK | wxCENTRE, nullptr);
        return;
    }
    // Going to the slide that is already current does nothing and so keeps its selection.
    if (index != project->GetCurrentSlideIndex())
        EditMakeCurrent(GetProjectDocument(), project->GetSlide(index));
}

// ---- stacking order and text margins

// Enabled only where the order would change: one object alone on its slide, or one at the
// front already, has nowhere to go.
void CKestrixView::OnUpdateArrangeOrder(wxUpdateUIEvent& event)
{
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    bool changes = false;
    // The same lists and the same test as in EditArrange, so an enabled command really moves
    // something. One list that would change is enough.
    if (project && slide)
        for (const KXControlList* list : EditOrderLists(*this, *project, *slide))
            changes = changes || EditOrderChanges(*list, EditOrderOf(event.GetId()));
    event.Enable(changes);
}

void CKestrixView::OnBringToFront(wxCommandEvent&)
{
    EditArrange(*this, EditOrder::ToFront, _("Bring to Front"));
}

void CKestrixView::OnSendToBack(wxCommandEvent&)
{
    EditArrange(*this, EditOrder::ToBack, _("Send to Back"));
}

void CKestrixView::OnBringForward(wxCommandEvent&)
{
    EditArrange(*this, EditOrder::Forward, _("Bring Forward"));
}

void CKestrixView::OnSendBackward(wxCommandEvent&)
{
    EditArrange(*this, EditOrder::Backward, _("Send Backward"));
}

void CKestrixView::OnShowTextMargins(wxCommandEvent& event)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    const KXControlList selected = EditCollectSelected(*project, *slide, 1);
    if (selected.empty())
        return;
    auto command = std::make_unique<KXCommand>(doc, true, _("Show text margins"), nullptr);
    for (CKXControl* control : selected) {
        // The bit follows the check mark instead of being flipped for each control, so a mixed
        // selection ends up alike.
        const std::uint32_t flags = event.IsChecked() ? control->GetFlags() | kEditTextMarginsFlag
                                                      : control->GetFlags() & ~kEditTextMarginsFlag;
        auto change = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_FLAGS, false);
        change->AddControlParam(control, false);
        // The action carries the whole new flags word, not just the one bit, so it is built from
        // the control's flags as they are now.
        change->AddLongParam(long(flags));
        command->AddAction(std::move(change));
    }
    EditSubmit(doc, std::move(command));
}

// ---- duration, audio tool

void CKestrixView::OnShowToEndOfSlide(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    CKXProject* project = GetProject();
    CKXSlide* slide = GetCurrentSlide();
    if (!doc || !project || !slide)
        return;
    auto command = std::make_unique<KXCommand>(doc, true, _("Change duration"), nullptr);
    // Selected controls of the project slide are changed together with those of the current slide,
    // in one undoable command; the project slide may be missing.
    for (const CKXSlide* owner : {static_cast<const CKXSlide*>(project->GetProjectSlide()),
                                  static_cast<const CKXSlide*>(slide)}) {
        if (!owner)
            continue;
        for (CKXControl* control : owner->GetControls()) {
            // Audio and video keep their duration. If nothing else is selected the command stays
            // empty and EditSubmit drops it.
            if (!control->IsSelected() || control->GetKind() == kxCONTROL_AUDIO ||
                control->GetKind() == kxCONTROL_VIDEO)
                continue;
            auto change = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_DURATION, false);
            change->AddControlParam(control, false);
            change->AddLongParam(-1);
            command->AddAction(std::move(change));
        }
    }
    EditSubmit(doc, std::move(command));
}

void CKestrixView::OnAudioTool(wxCommandEvent& event)
{
    auto* toolEvent = dynamic_cast<wxAuiToolBarEvent*>(&event);
    // An event that does not come from a toolbar fails the cast and is handled like a plain click
    // on the tool.
    if (!toolEvent || !toolEvent->IsDropDownClicked()) {
        // The tool itself: the same as "From File".
        wxCommandEvent fromFile(wxEVT_MENU, kEditAudioFromFileId);
        ProcessEvent(fromFile);
        return;
    }
    auto* toolbar = wxDynamicCast(toolEvent->GetEventObject(), wxAuiToolBar);
    wxWindow* frame = GetFrame();
    if (!toolbar || !frame)
        return;
    wxMenu menu;
    menu.Append(kEditAudioFromFileId, _("From File"));
    menu.Append(kEditAudioCreateNewId, _("Create New..."));
    // Keeps the tool drawn as pressed while the menu is open. PopupMenu returns only once the menu
    // is closed, and the state is then taken back below.
    toolbar->SetToolSticky(toolEvent->GetId(), true);
    const wxRect tool = toolEvent->GetItemRect();
    // The tool's rectangle is in toolbar coordinates and PopupMenu wants the frame's, so the point
    // goes by way of the screen. The extra pixel puts the menu just under the tool.
    const wxPoint corner = frame->ScreenToClient(toolbar->ClientToScreen(tool.GetBottomLeft() + wxPoint(0, 1)));
    frame->PopupMenu(&menu, corner);
    toolbar->SetToolSticky(toolEvent->GetId(), false);
}

void CKestrixView::OnBatchTransitionEffects(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !doc->GetProject())
        return;
    CKXMultipleObjectsAnimationDlg dialog(doc, GetProjectFrame(), wxID_ANY,
                                          _("Change Transition Effects for Multiple Objects"), wxDefaultPosition,
                                          wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}

void CKestrixView::OnEditBatchConvertCCToAudio(wxCommandEvent&)
{
    CKestrixDoc* doc = GetProjectDocument();
    if (!doc || !doc->GetProject())
        return;
    std::vector<CKXSlide*> slides;
    bool extend = true;
    {
        // The choices are copied out and the dialog is destroyed at the end of this block, before
        // the conversion starts.
        CKXBatchConvertCC2AudioDlg dialog(doc, GetFrame(), wxID_ANY, _("Convert Closed Captions To Audio"),
                                          wxDefaultPosition, wxSize(440, 360),
                                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        if (dialog.ShowModal() != wxID_OK)
            return;
        slides = dialog.GetSlides();
        extend = dialog.IsExtendDuration();
    }
    if (slides.empty())
        return;
    KXTTSSettings defaults;
    kxLoadTTSSettings(defaults);
    // Set after loading, so that the loaded settings cannot replace it.
    defaults.target = &KXTextToSpeech::Instance();
    doc->ConvertCaptionsToAudio(slides, extend, defaults);
}

// An empty handler still counts as handling: without a call to Skip the event is not passed on to
// further handlers.
void CKestrixView::OnIgnoredCommand(wxCommandEvent&) {}
