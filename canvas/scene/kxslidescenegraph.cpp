/*
 * Builds and keeps the scene of graphics items that stands for one slide, and turns input on those
 * items into document commands. SetSlide creates the items from the model and records object items
 * in m_objects, the lookup through which document hints later find what to change. Input goes to
 * the base graph first; actions gathered meanwhile through AddPendingAction are then run as a
 * command by CommitPendingActions. Changes from elsewhere, and undo and redo, come in through
 * OnDocumentUpdated, which updates items and gathers a dirty area that RefreshOrSwitch hands to
 * the canvas. Item order matters throughout: the project slide's objects lie lowest, then the
 * slide's own, then track items and the active-window area.
 */
#include "canvas/scene/kxslidescenegraph.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <wx/brush.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/image.h>
#include <wx/log.h>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "widgets/kxbusyinfo.h"
#include "canvas/objects/kxanswersceneitem.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/objects/kxformctrlsceneitem.h"
#include "canvas/objects/kxmediasceneitem.h"
#include "canvas/objects/kxquestionsceneitem.h"
#include "canvas/scene/kxpreviewplayback.h"
#include "canvas/scene/kxslidebgactivewinsceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "graphics/scene/scenegroup.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxsliderenderer.h"
#include "model/styles/kxeffect.h"

namespace {

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. A plain cast would cut
// both towards zero and shift the frame by a pixel.
int RoundHalfAway(double v)
{
    return static_cast<int>(std::lround(v));
}

// The order must match the enumeration below, since LoadFrameImages fills m_frame by position in
// this table and DrawBackground reads it by those names.
const char* const kFrameImages[8] = {
    "canvas_top_left.png", "canvas_top_right.png", "canvas_bottom_left.png", "canvas_bottom_right.png",
    "canvas_top.png",      "canvas_right.png",     "canvas_left.png",        "canvas_bottom.png",
};

enum : int
{
    kFrameTopLeft,
    kFrameTopRight,
    kFrameBottomLeft,
    kFrameBottomRight,
    kFrameTop,
    kFrameRight,
    kFrameLeft,
    kFrameBottom,
};

// Gives null both when the hint has no such parameter and when the parameter holds no control, so
// callers need a single test.
CKXControl* ParamControl(const CKXUpdateViewInfo& hint, size_t index)
{
    const KXCommandParam* p = hint.GetParam(index);
    return p ? p->GetControl() : nullptr;
}

CKXSlide* ParamSlide(const CKXUpdateViewInfo& hint, size_t index)
{
    const KXCommandParam* p = hint.GetParam(index);
    return p ? p->GetSlide() : nullptr;
}

// An order action leaves the inverse move in its positions 1 and 2; the item goes where the
// model's object went. Positions count the items before the move.
void MoveItemAsHinted(CKXSceneItemContainer& items, const CKXUpdateViewInfo& hint, int offset = 0)
{
    // With positions 3 and 1 the item now at 1 goes in before the one at 4 and ends at 3. With 1
    // and 4 it is the item at 3 that goes to 1. The offset shifts both positions past items that
    // the model's list does not count; equal positions move nothing.
    const KXCommandParam* first = hint.GetParam(1);
    const KXCommandParam* second = hint.GetParam(2);
    if (!first || !second)
        return;
    const int p1 = int(first->GetLong()) + offset;
    const int p2 = int(second->GetLong()) + offset;
    if (p2 < p1)
        items.MoveItem(p2, p1 + 1);
    else if (p2 > p1)
        items.MoveItem(p2 - 1, p1);
}

} // namespace

CKXSlideSceneGraph::CKXSlideSceneGraph(CKXSceneView* view, wxEvtHandler* window)
    : CKXSceneGraph(view), m_window(window)
{
    // The frame images do not depend on the slide, so they are loaded once here and stay through
    // every SetSlide.
    LoadFrameImages();
}

// Queued actions are dropped, not run. The graph leaves the document's observers before its items
// go, so no hint can reach a half-emptied scene, and the lookups are cleared ahead of the items
// they point to.
CKXSlideSceneGraph::~CKXSlideSceneGraph()
{
    m_renderer.reset();
    m_pending.clear();
    if (m_document)
        m_document->RemoveObserver(this);
    m_objects.clear();
    m_cursors.clear();
    m_zoomAreas.clear();
    m_captionItem = nullptr;
    m_activeWindowItem = nullptr;
    DeleteAllItems();
}

// Works without any of the images: one that is missing or fails to load leaves its bitmap null,
// and DrawBackground passes over null bitmaps.
void CKXSlideSceneGraph::LoadFrameImages()
{
    const KXConfig* config = KXConfig::Get();
    if (!config)
        return;
    wxFileName dir(config->GetAppDir(), wxString());
    dir.AppendDir("resources");
    dir.AppendDir("images");
    // Keeps the toolkit's image loading errors from being shown to the user until this method
    // returns.
    wxLogNull quiet;
    for (int i = 0; i < 8; ++i) {
        const wxString path = dir.GetPathWithSep() + kFrameImages[i];
        if (!wxFileName::FileExists(path))
            continue;
        wxImage image;
        if (image.LoadFile(path, wxBITMAP_TYPE_ANY) && image.IsOk())
            m_frame[i] = CKXGraphicsBitmap(image);
    }
}

// The callback is optional; with none set the request does nothing.
void CKXSlideSceneGraph::SetToolbarMode(int mode) const
{
    if (m_toolbarMode)
        m_toolbarMode(mode);
}

// This and the three getters below read the document's timeline marks at each call and keep no
// copy, so they follow the document at once. Without a document they give 0.
int CKXSlideSceneGraph::GetRecordingState() const
{
    return m_document ? m_document->GetTimelineMarks().state : 0;
}

wxInt64 CKXSlideSceneGraph::GetRecordingTime() const
{
    return m_document ? m_document->GetTimelineMarks().position : 0;
}

wxInt64 CKXSlideSceneGraph::GetRecordingClock() const
{
    return m_document ? m_document->GetTimelineMarks().playback : 0;
}

wxUint64 CKXSlideSceneGraph::GetPlaybackStartTick() const
{
    return m_document ? m_document->GetTimelineMarks().playbackStartTick : 0;
}

int CKXSlideSceneGraph::GetActiveWindowMode() const
{
    return m_document ? m_document->GetActiveWindowMode() : 0;
}

// Tells how many scene items at the bottom belong to the project slide, which is the offset
// between a position in the slide's own list and one in the scene. It is 0 when the project slide
// itself is shown, because its objects are then the slide's own. It holds only as long as SetSlide
// inserts the shared objects first.
int CKXSlideSceneGraph::ProjectSlideCount() const
{
    const CKXProject* project = m_slide ? m_slide->GetProject() : nullptr;
    const CKXSlide* shared = project ? project->GetProjectSlide() : nullptr;
    return shared && shared != m_slide ? static_cast<int>(shared->GetControls().size()) : 0;
}

// ---- building the scene

void CKXSlideSceneGraph::SetSlide(CKXSlide* slide)
{
    // Queued actions are thrown away here, not committed; a caller that wants them kept has to
    // commit first. Every pointer to an item is dropped along with the items, so that hover,
    // active item and lookups do not outlive them.
    m_pending.clear();
    m_objects.clear();
    m_cursors.clear();
    m_zoomAreas.clear();
    m_captionItem = nullptr;
    m_activeWindowItem = nullptr;
    DeleteAllItems();
    m_hoverItem = nullptr;
    m_activeItem = nullptr;
    m_renderer.reset();
    m_slide = slide;
    if (slide) {
        m_renderer = std::make_unique<CKXSlideRenderer>(slide, false, kxSLIDE_ALL_FLAGS);
        CKXProject* project = slide->GetProject();
        // The test against the slide itself keeps the project slide's objects from being inserted
        // twice when that slide is the one being edited.
        if (CKXSlide* shared = project ? project->GetProjectSlide() : nullptr; shared && shared != slide) {
            for (CKXControl* object : shared->GetControls())
                if (CKXSceneItem* item = CreateObjectItem(object)) {
                    InsertItem(item);
                    item->Refresh();
                }
        }
        for (CKXControl* object : slide->GetControls())
            if (CKXSceneItem* item = CreateObjectItem(object)) {
                InsertItem(item);
                item->Refresh();
            }
        // Track items and the active-window area come after all objects, which puts them on top.
        // The insert case in OnDocumentUpdated keeps to this order through FirstTrackItemIndex.
        CreateTrackItems();
        CreateActiveWindowItem();
        if (project)
            SetSceneSize(project->GetWidth(), project->GetHeight());
    }
    m_extentStale = true;
}

// Makes the item for an object and, for questions and answers, the items of its children by
// calling itself. The result is registered in m_objects but not yet in the scene: the caller must
// insert it, or hand the object to RemoveObjectItem to be rid of it.
CKXSceneItem* CKXSlideSceneGraph::CreateObjectItem(CKXControl* object)
{
    if (!object)
        return nullptr;
    // The slide, and through it the project, is asked of the top-level object, so a child deep in
    // a question gets the same project as the question. An object that is on no slide gets a null
    // project.
    CKXControl* top = object->GetTopLevel();
    CKXProject* project = top && top->GetSlide() ? top->GetSlide()->GetProject() : nullptr;
    CKXSceneItem* item = nullptr;
    CKXCompositeSceneItem* group = nullptr;
    switch (object->GetKind()) {
    case kxCONTROL_QUESTION: item = group = new CKXQuestionSceneItem(object, project); break;
    case kxCONTROL_ANSWER: item = group = new CKXAnswerSceneItem(object, project); break;
    case kxCONTROL_IMAGE: item = new CKXImageSceneItem(object, project); break;
    case kxCONTROL_AUDIO: item = new CKXAudioSceneItem(object, project); break;
    case kxCONTROL_VIDEO: item = new CKXVideoSceneItem(object, project); break;
    default:
        // Kinds not named above are offered to the note factory first; when that returns null, the
        // general control item takes them.
        item = kxCreateNoteKindItem(object, project);
        if (!item)
            item = new CKXControlSceneItem(object, project);
        break;
    }
    item->SetGraph(this);
    // Children pass through here too, so m_objects is a flat map of the whole tree and hints find
    // a nested item without a walk.
    m_objects[object] = item;
    // The answers of a question show their letter or number before their text.
    if (const CKXQuestionControl* question = object->GetParent() ? kxFindParentQuestion(object->GetParent()) : nullptr)
        if (auto* control = dynamic_cast<CKXControlSceneItem*>(item); control && control->GetRenderer())
            control->GetRenderer()->SetNumberingSource(&question->GetAnswerList());
    if (group)
        if (KXControlList* children = object->GetChildren())
            for (CKXControl* child : *children)
                if (CKXSceneItem* childItem = CreateObjectItem(child))
                    group->InsertItem(childItem);
    // The selection belongs to the model, so an item made anew, after an undo for instance, starts
    // out as its object stands.
    item->SetSelected(object->IsSelected());
    return item;
}

// Sorts the question's answer list again after one of its answers has moved, and redraws every
// member, because a change of order can change any label and not just the moved one's. An object
// outside a question, or a list still in order, costs nothing more than the test.
void CKXSlideSceneGraph::KeepAnswersInOrder(const CKXControl* moved)
{
    CKXQuestionControl* question = moved->GetParent() ? kxFindParentQuestion(moved->GetParent()) : nullptr;
    if (!question || !question->GetAnswerList().IsOutOfOrder())
        return;
    question->GetAnswerList().Sort();
    // The labels are part of the text pictures.
    for (const CKXControl* member : question->GetAnswerList().GetMembers())
        if (CKXSceneItem* item = FindObjectItem(member)) {
            item->Invalidate(kxCHANGE_CONTENT);
            item->Refresh();
        }
}

// Adds the area on top of what the scene holds at this moment. It is not entered in m_objects, so
// it is reached through m_activeWindowItem alone.
void CKXSlideSceneGraph::CreateActiveWindowItem()
{
    if (!m_slide)
        return;
    auto* item = new CKXSlideBGActiveWinSceneItem(m_slide);
    item->SetGraph(this);
    InsertItem(item);
    m_activeWindowItem = item;
    item->Refresh();
}

void CKXSlideSceneGraph::DeleteActiveWindowItem()
{
    if (!m_activeWindowItem)
        return;
    // Asks for the redraw while the item still has its place in the scene; afterwards there would
    // be nothing to tell which area it covered.
    m_activeWindowItem->Refresh();
    CKXSceneItem* doomed = m_activeWindowItem;
    // The member is cleared before the item is removed, so nothing that runs during the removal
    // can reach the item through it.
    m_activeWindowItem = nullptr;
    RemoveItem(doomed);
}

// Undoes CreateObjectItem: the children go first, then the object's own entry and item. An object
// without an item is passed over, though its children are still looked at.
void CKXSlideSceneGraph::RemoveObjectItem(CKXControl* object)
{
    if (!object)
        return;
    if (KXControlList* children = object->GetChildren())
        for (CKXControl* child : *children)
            RemoveObjectItem(child);
    auto it = m_objects.find(object);
    if (it == m_objects.end())
        return;
    CKXSceneItem* item = it->second;
    m_objects.erase(it);
    item->Refresh();
    // An item in a container is taken out by that container. One that was created but not inserted
    // has no parent and is deleted here, which the insert case relies on when the parent has no
    // group item.
    if (CKXSceneItemContainer* parent = item->GetParent())
        parent->RemoveItem(item);
    else
        delete item;
}

// Accepts null, so the result of a hint parameter can be passed in untested. Null also comes back
// for objects on slides that are not shown.
CKXSceneItem* CKXSlideSceneGraph::FindObjectItem(const CKXControl* object) const
{
    if (!object)
        return nullptr;
    auto it = m_objects.find(object);
    return it == m_objects.end() ? nullptr : it->second;
}

// The map is flat, so video items inside questions and answers hear of the frame as well as those
// directly in the scene.
void CKXSlideSceneGraph::OnPreviewFrameReady(int resourceId)
{
    for (const auto& [object, item] : m_objects)
        if (auto* video = dynamic_cast<CKXVideoSceneItem*>(item))
            video->OnPreviewFrameReady(resourceId);
}

// Searches the map backwards, from item to object. The result is null when nothing is active and
// also when the active item stands for no object, as with the active-window area.
CKXControl* CKXSlideSceneGraph::GetActiveObject() const
{
    for (const auto& [object, item] : m_objects)
        if (item == m_activeItem)
            return const_cast<CKXControl*>(object);
    return nullptr;
}

// ---- batching

void CKXSlideSceneGraph::AddPendingAction(std::unique_ptr<KXCommandAction> action, bool undoable)
{
    if (!action)
        return;
    // A batch holds actions of one sort only. If two undoable actions wait and one that is not
    // undoable arrives, the two are committed first and the new one starts the next batch.
    if (!m_pending.empty() && m_pendingUndoable != undoable)
        CommitPendingActions();
    m_pending.push_back(std::move(action));
    m_pendingUndoable = undoable;
}

// Runs all waiting actions as one command, so what one input event caused is undone in one step.
// Undoable batches go to the document, which takes over the command; the others are done at once
// and the command is dropped. Without a document the queue is emptied and nothing runs.
void CKXSlideSceneGraph::CommitPendingActions()
{
    if (!m_pending.empty() && m_document) {
        auto command = std::make_unique<KXCommand>(m_document, true, wxString(), this);
        KXCommand::ActionList actions;
        // The queue is emptied before the command runs, so a commit reached from inside it finds
        // nothing and cannot run the same actions twice.
        actions.swap(m_pending);
        // This graph hears of its own commands only once they are undone or redone.
        std::vector<const CKXControl*> moved;
        // The moved controls are noted now because SetActions takes the action list away. Their
        // answers must be sorted once the new rectangles are in the model, and that holds only
        // after the command has run.
        for (const auto& action : actions)
            if (action->GetCode() == kxCTRL_CMD_RECT && action->GetParamCount() > 0 && action->GetParam(0))
                moved.push_back(action->GetParam(0)->GetControl());
        command->SetActions(std::move(actions));
        if (m_pendingUndoable)
            m_document->SubmitCommand(std::move(command));
        else
            command->Do();
        for (const CKXControl* control : moved)
            if (control)
                KeepAnswersInOrder(control);
    }
    m_pending.clear();
    m_pendingUndoable = false;
}

// The shared last step of the input handlers. It has to come after the base class has handled the
// event, since that is when items queue their actions.
void CKXSlideSceneGraph::CommitAfter(wxEvent&)
{
    CommitPendingActions();
}

// ---- routed input

void CKXSlideSceneGraph::OnMouseMove(wxMouseEvent& event)
{
    CKXSceneGraph::OnMouseMove(event);
    CommitAfter(event);
}

void CKXSlideSceneGraph::OnLeftDown(wxMouseEvent& event)
{
    CKXSceneGraph::OnLeftDown(event);
    // No backup may catch a drag half done.
    if (m_document && GetDragHitCode() != 0 && !m_autosaveHeld) {
        // The flag pairs each hold with one release, so a second press during the same drag does
        // not hold again. OnLeftUp gives it back, or SetDocument if the document is exchanged
        // before the button comes up.
        m_autosaveHeld = true;
        m_document->HoldAutosave();
    }
    CommitAfter(event);
}

void CKXSlideSceneGraph::OnLeftUp(wxMouseEvent& event)
{
    // The toolkit may fold the last motion into the release: the release point ends the
    // drag, so the object lands where the button went up.
    if (GetDragHitCode() != 0 && IsButtonPressed() && IsSet(m_current) && event.GetPosition() != m_current) {
        // Replays the release as a motion with the left button marked as down, which a real
        // release no longer says. It is committed by itself before the release is handled, so the
        // drag ends on the state it led to. If the pointer has not moved since the last event,
        // this step is left out.
        wxMouseEvent last(event);
        last.SetEventType(wxEVT_MOTION);
        last.m_leftDown = true;
        last.Skip();
        CKXSceneGraph::OnMouseMove(last);
        CommitPendingActions();
    }
    CKXSceneGraph::OnLeftUp(event);
    CommitAfter(event);
    // Comes after the last commit, so the drag's outcome is in the document before autosave may
    // run again.
    if (m_document && m_autosaveHeld)
        m_document->ReleaseAutosave();
    m_autosaveHeld = false;
}

void CKXSlideSceneGraph::OnRightDown(wxMouseEvent& event)
{
    CKXSceneGraph::OnRightDown(event);
    CommitAfter(event);
}

void CKXSlideSceneGraph::OnRightUp(wxMouseEvent& event)
{
    CKXSceneGraph::OnRightUp(event);
    CommitAfter(event);
}

void CKXSlideSceneGraph::OnLeftDClick(wxMouseEvent& event)
{
    // Marks the event as unhandled before the items see it. If it is still skipped afterwards, no
    // item took the double click, and it is treated as one on the slide background.
    event.Skip(true);
    CKXSceneGraph::OnLeftDClick(event);
    CommitAfter(event);
    if (!event.GetSkipped() || !m_window)
        return;
    wxCommandEvent command(wxEVT_MENU, kxID_CHANGE_SLIDE_BACKGROUND);
    // Posted and not called directly, so the command is handled after this mouse event has been
    // finished.
    wxPostEvent(m_window, command);
}

void CKXSlideSceneGraph::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() && GetSelectedCount() == 1 &&
        !IsButtonPressed()) {
        // Return opens the selected object as a double click on its middle does: its text
        // to edit, or its properties.
        const wxRect box = GetSelectedItems().front()->GetBox();
        wxMouseEvent open(wxEVT_LEFT_DCLICK);
        open.SetPosition(wxPoint(box.x + box.width / 2, box.y + box.height / 2));
        open.Skip(true);
        CKXSceneGraph::OnLeftDClick(open);
        // Passes the outcome on to the key event: if no item took the double click, Return stays
        // unhandled as well and can go to the next handler.
        event.Skip(open.GetSkipped());
        CommitAfter(event);
        return;
    }
    CKXSceneGraph::OnKeyDown(event);
    CommitAfter(event);
}

void CKXSlideSceneGraph::OnKeyUp(wxKeyEvent& event)
{
    CKXSceneGraph::OnKeyUp(event);
    CommitAfter(event);
}

// Recording states are passed to the items here and end here; other commands go through the base
// class and are committed like mouse and key input.
void CKXSlideSceneGraph::OnCommand(wxCommandEvent& event)
{
    if (event.GetEventType() == kxEVT_RECORDING_STATE) {
        // Every item hears the state; nothing is recorded. Arming and preparing load media
        // on this thread: a notice tells the user why the window stalls.
        std::optional<KXBusyInfo> busy;
        if (event.GetInt() == 1)
            busy.emplace(_("Loading data..."), dynamic_cast<wxWindow*>(m_view));
        else if (event.GetInt() == 3)
            busy.emplace(_("Preparing preview..."), dynamic_cast<wxWindow*>(m_view));
        // Goes from the top item down and reads the count again in each round, so an item that
        // removes others while it handles the state does not leave the index out of range.
        for (int i = GetItemCount() - 1; i >= 0; --i) {
            if (i >= GetItemCount())
                continue;
            // Object items hear it whatever their command handling passes over (an item may
            // take commands only while selected).
            if (auto* object = dynamic_cast<CKXControlSceneItem*>(GetItem(i)))
                object->OnPreviewState(event.GetInt());
            else
                GetItem(i)->OnCommand(event);
        }
        // States 1 and 3 leave the picture alone. For the others the whole view is redrawn, which
        // covers whatever the items marked, so the dirty area can be emptied.
        if (event.GetInt() != 1 && event.GetInt() != 3 && m_view) {
            m_view->RefreshView();
            ResetDirtyRect();
        }
        return;
    }
    CKXSceneGraph::OnCommand(event);
    CommitPendingActions();
}

// Acts only when the active item goes away and none replaces it; the toolbar then returns to the
// object mode.
void CKXSlideSceneGraph::OnActiveItemChanged(CKXSceneItem*, CKXSceneItem* newItem)
{
    if (!newItem)
        SetToolbarMode(kxTOOLBAR_MODE_OBJECT);
}

// Adds the slide's four edges to the guides. A project of 640 by 480 gives 0 and 640 across, 0 and
// 480 down.
void CKXSlideSceneGraph::CollectFixedSnapGuides()
{
    const CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!project || !m_slide)
        return;
    m_snapX.insert(0);
    m_snapX.insert(project->GetWidth());
    m_snapY.insert(0);
    m_snapY.insert(project->GetHeight());
}

// ---- drawing

void CKXSlideSceneGraph::DrawBackground(CKXGraphicsContext* gc)
{
    if (!gc || !m_slide || m_sceneWidth <= 0 || m_sceneHeight <= 0)
        return;
    gc->PushState();
    // The frame keeps its pixel size at any zoom: it is drawn in device pixels.
    const CKXGraphicsMatrix m = gc->GetTransform();
    double dx = 0, dy = 0, dw = m_sceneWidth, dh = m_sceneHeight;
    m.TransformPoint(&dx, &dy);
    m.TransformDistance(&dw, &dh);
    const int x = RoundHalfAway(dx), y = RoundHalfAway(dy), w = RoundHalfAway(dw), h = RoundHalfAway(dh);
    gc->SetTransform(gc->CreateMatrix());
    auto corner = [&](int index, int cx, int cy) {
        const CKXGraphicsBitmap& image = m_frame[index];
        if (!image.IsNull())
            gc->DrawBitmap(image, cx, cy, 255);
    };
    corner(kFrameTopLeft, x - 13, y - 13);
    corner(kFrameTopRight, x + w - 17, y - 13);
    corner(kFrameBottomLeft, x - 13, y + h - 17);
    corner(kFrameBottomRight, x + w - 17, y + h - 17);
    // Fills an edge by painting a rectangle with the image as brush. The brush is moved to the
    // rectangle's own corner, so the pattern starts there and does not shift against the frame
    // when the canvas scrolls.
    auto edge = [&](int index, int ex, int ey, int ew, int eh) {
        const CKXGraphicsBitmap& image = m_frame[index];
        if (image.IsNull() || ew <= 0 || eh <= 0)
            return;
        CKXGraphicsBrush brush(image);
        CKXGraphicsMatrix origin = gc->CreateMatrix();
        origin.Translate(ex, ey);
        brush.SetTransform(origin);
        gc->SetPen(KXNullGraphicsPen);
        gc->SetBrush(brush);
        gc->DrawRectangle(ex, ey, ew, eh);
    };
    // The 30 is 13 at the start plus 17 at the end, so an edge stops where the next corner begins.
    // With w at 640 the top edge runs from x + 13 to x + 623, and the right corners are drawn at x
    // + 640 - 17. A slide smaller than 30 device pixels gets no edges, as the sizes are then not
    // positive.
    edge(kFrameTop, x + 13, y - 13, w - 30, 13);
    edge(kFrameLeft, x - 13, y + 13, 13, h - 30);
    edge(kFrameBottom, x + 13, y + h, w - 30, 17);
    edge(kFrameRight, x + w, y + 13, 17, h - 30);
    gc->PopState();
}

// The inner saved state encloses the slide and its items, so the clip, shift and scale of an
// entrance effect are gone before the upper preview tracks are drawn. In state 2 the entrance is
// tried first; if no effect applies at this time, the slide is drawn in the ordinary way.
void CKXSlideSceneGraph::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    if (!gc || !m_renderer)
        return;
    gc->PushState();
    gc->SetInterpolationQuality(0);
    gc->PushState();
    if (GetRecordingState() != 2 || !DrawEntrance(gc, clip))
        DrawSlideAndItems(gc, clip);
    gc->PopState();
    DrawPreviewTracks(gc, false);
    gc->PopState();
}

// Fixes the order from the bottom up: the lower preview tracks, the slide itself, then the items.
// DrawEntrance uses it for both of its paths, so a slide looks the same during an effect and after
// it.
void CKXSlideSceneGraph::DrawSlideAndItems(CKXGraphicsContext* gc, const wxRect& clip)
{
    DrawPreviewTracks(gc, true);
    m_renderer->Draw(*gc);
    CKXSceneGraph::Draw(gc, clip);
}

// Returns false, with nothing drawn, when the renderer has no effect for the current time, which
// leaves the drawing to Draw. Otherwise it draws the whole slide through the effect's frame and
// returns true.
bool CKXSlideSceneGraph::DrawEntrance(CKXGraphicsContext* gc, const wxRect& clip)
{
    const wxInt64 t = GetRecordingTime();
    const CKXEffectAnimation* effect = m_renderer->GetEffectAnimator(t);
    if (!effect)
        return false;
    const CKXProject* project = m_slide ? m_slide->GetProject() : nullptr;
    const int w = project ? project->GetWidth() : 640;
    const int h = project ? project->GetHeight() : 480;
    // Covers the slide area with the project's background colour, which shows wherever the
    // entering slide does not yet reach.
    if (project) {
        gc->Clip(0, 0, w, h);
        gc->SetPen(KXNullGraphicsPen);
        gc->SetBrush(CKXGraphicsBrush(wxBrush(project->GetBgColour())));
        gc->DrawRectangle(0, 0, w, h);
    }
    const KXEffectFrame frame = effect->Evaluate(double(t));
    // The clip is set before the shift and the scale, so its rectangle is read in slide
    // coordinates and does not travel with the moving picture.
    if (frame.clipped)
        gc->Clip(frame.clip.m_x, frame.clip.m_y, frame.clip.m_width, frame.clip.m_height);
    if (effect->GetFlags() & CKXEffectAnimation::MOVE)
        gc->Translate(frame.rect.m_x, frame.rect.m_y);
    if (project && (effect->GetFlags() & CKXEffectAnimation::RESIZE)) {
        // Comes after the shift, so the slide shrinks towards the corner of the effect's
        // rectangle. A rectangle 320 wide for a slide of 640 gives a factor of 0.5. The clip that
        // follows is in scaled units and keeps objects that stick out of the slide from showing
        // beyond that rectangle.
        gc->Scale(frame.rect.m_width / w, frame.rect.m_height / h);
        gc->Clip(0, 0, w, h);
    }
    if (frame.opacity >= 255) {
        DrawSlideAndItems(gc, clip);
        return true;
    }
    // A partly transparent frame is drawn opaque into a bitmap and then blended once. Giving each
    // object the opacity instead would let overlapping objects show through one another. The
    // bitmap is kept between frames and must be cleared when reused, or the previous frame would
    // show under this one.
    if (m_fade.IsNull() || m_fade.GetWidth() != w || m_fade.GetHeight() != h)
        m_fade = CKXGraphicsBitmap(w, h);
    else
        m_fade.Clear();
    // The context lives only for this statement, so it has finished with the bitmap before the
    // bitmap is drawn below.
    if (const std::unique_ptr<CKXGraphicsContext> fade(CKXGraphicsContext::CreateFromBitmap(m_fade));
        fade && fade->IsOk())
        DrawSlideAndItems(fade.get(), clip);
    gc->DrawBitmap(m_fade, 0, 0, frame.opacity);
    return true;
}

// ---- selection

void CKXSlideSceneGraph::CollectSelectedItems(std::vector<CKXSceneItem*>& list)
{
    list.clear();
    for (int i = 0; i < GetItemCount(); ++i)
        if (CKXSceneItem* item = GetItem(i); item->IsSelected())
            item->CollectSelected(list);
}

int CKXSlideSceneGraph::GetSelectedItemCount()
{
    std::vector<CKXSceneItem*> list;
    CollectSelectedItems(list);
    return static_cast<int>(list.size());
}

// Items already selected are left alone, so they cause no further actions. The commit comes before
// the repaint, and the dirty area is emptied last so it is not painted a second time.
void CKXSlideSceneGraph::SelectAll()
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (CKXSceneItem* item = GetItem(i); !item->IsSelected())
            item->SetSelected(true);
    CommitPendingActions();
    if (auto* view = dynamic_cast<CKXSlideCanvas*>(m_view))
        view->RefreshSceneRect(GetDirtyRect());
    ResetDirtyRect();
}

void CKXSlideSceneGraph::DeselectAllAndRefresh()
{
    DeselectAll();
    CommitPendingActions();
    if (auto* view = dynamic_cast<CKXSlideCanvas*>(m_view))
        view->RefreshSceneRect(GetDirtyRect());
    ResetDirtyRect();
}

// ---- arrange and align

void CKXSlideSceneGraph::TransformSelected(
    const std::function<bool(const wxRect& box, CKXGraphicsMatrix& m)>& target)
{
    std::vector<CKXSceneItem*> selected;
    CollectSelectedItems(selected);
    // Must be set before BeginDrag and stay until the last EndDrag, since it marks the drag as one
    // of the items' bodies. It goes back to 0 so that the next mouse event does not find a drag
    // under way.
    SetDragHitCode(KXHIT_BODY);
    for (CKXSceneItem* item : selected)
        item->BeginDrag();
    for (CKXSceneItem* item : selected) {
        CKXGraphicsMatrix m;
        m.Set();
        if (target(item->GetBox(), m))
            item->ApplyTransform(m);
    }
    for (CKXSceneItem* item : selected) {
        item->EndDrag();
        item->SetFlags(KXSCENE_FLAG_CHANGED);
    }
    SetDragHitCode(0);
    CommitPendingActions();
    ClearItemsChangedFlags();
    if (auto* view = dynamic_cast<CKXSlideCanvas*>(m_view))
        view->RefreshSceneRect(GetDirtyRect());
    ResetDirtyRect();
}

// The active item is the reference and needs at least one partner. Its own box gives a shift of 0,
// so it stays where it is. The numbers 0 to 5 are those passed by the six methods below; another
// number moves nothing.
void CKXSlideSceneGraph::Align(int which)
{
    std::vector<CKXSceneItem*> selected;
    CollectSelectedItems(selected);
    if (selected.size() < 2 || !m_activeItem)
        return;
    const wxRect r = m_activeItem->GetBox();
    TransformSelected([&](const wxRect& b, CKXGraphicsMatrix& m) {
        int dx = 0, dy = 0;
        switch (which) {
        case 0: dx = r.x - b.x; break;
        // Halves are cut to whole pixels one by one. For a reference at 100 with width 51 and a
        // box at 10 with width 20, the shift is 25 + 100 - 10 - 10 = 105.
        case 1: dx = r.width / 2 + r.x - b.width / 2 - b.x; break;
        case 2: dx = r.x + r.width - b.width - b.x; break;
        case 3: dy = r.y - b.y; break;
        case 4: dy = r.height / 2 + r.y - b.height / 2 - b.y; break;
        case 5: dy = r.y + r.height - b.height - b.y; break;
        default: break;
        }
        if (dx == 0 && dy == 0)
            return false;
        m.Translate(dx, dy);
        return true;
    });
}

void CKXSlideSceneGraph::AlignLeft() { Align(0); }
void CKXSlideSceneGraph::AlignCenter() { Align(1); }
void CKXSlideSceneGraph::AlignRight() { Align(2); }
void CKXSlideSceneGraph::AlignTop() { Align(3); }
void CKXSlideSceneGraph::AlignMiddle() { Align(4); }
void CKXSlideSceneGraph::AlignBottom() { Align(5); }

// Centres the selection as one block: every item gets the same shift, so the distances between
// them stay. Unlike Align, it works with one item and needs no active one.
void CKXSlideSceneGraph::Center(Axis axis)
{
    std::vector<CKXSceneItem*> selected;
    CollectSelectedItems(selected);
    const CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (selected.empty() || !project)
        return;
    wxRect u = selected.front()->GetBox();
    for (CKXSceneItem* item : selected)
        u.Union(item->GetBox());
    // For a project 640 wide and a block at 100 with width 200, the shift is 220 - 100 = 120. A
    // block wider than the project works too: at width 700 the first term is -30, so it sticks out
    // equally on both sides.
    const int shift = axis == Axis::X ? (project->GetWidth() - u.width) / 2 - u.x
                                      : (project->GetHeight() - u.height) / 2 - u.y;
    if (shift == 0)
        return;
    TransformSelected([&](const wxRect&, CKXGraphicsMatrix& m) {
        if (axis == Axis::X)
            m.Translate(shift, 0);
        else
            m.Translate(0, shift);
        return true;
    });
}

void CKXSlideSceneGraph::CenterHorizontally() { Center(Axis::X); }
void CKXSlideSceneGraph::CenterVertically() { Center(Axis::Y); }

// Spreads three or more items so the gaps between neighbours are equal, while the outer limits of
// the selection stay. With two items there is just one gap and nothing to even out.
void CKXSlideSceneGraph::Distribute(Axis axis)
{
    std::vector<CKXSceneItem*> selected;
    CollectSelectedItems(selected);
    const size_t n = selected.size();
    if (n < 3)
        return;
    const bool x = axis == Axis::X;
    auto pos = [x](const wxRect& r) { return x ? r.x : r.y; };
    auto size = [x](const wxRect& r) { return x ? r.width : r.height; };
    int a = pos(selected.front()->GetBox());
    int b = a + size(selected.front()->GetBox());
    long s = 0;
    for (CKXSceneItem* item : selected) {
        const wxRect r = item->GetBox();
        a = std::min(a, pos(r));
        b = std::max(b, pos(r) + size(r));
        s += size(r);
    }
    // Gaps are counted between neighbours along the axis, so the selection order must give way to
    // the position. Items at the same position keep their order from the list.
    std::stable_sort(selected.begin(), selected.end(),
                     [&](CKXSceneItem* l, CKXSceneItem* r) { return pos(l->GetBox()) < pos(r->GetBox()); });
    // The free space shared among n - 1 gaps. Three boxes 20 wide at 0, 25 and 80 give (100 - 60 -
    // 0) / 2 = 20, so the targets are 0, 40 and 80 and only the middle box moves, by 15. When the
    // boxes take more room than there is, the gap is negative and they overlap evenly.
    const double gap = double(b - s - a) / double(n - 1);
    // The moves, worked out over the boxes as they are before any item moves.
    std::map<CKXSceneItem*, int> shifts;
    double p = a;
    for (CKXSceneItem* item : selected) {
        const wxRect r = item->GetBox();
        // Only the target is cut to a whole pixel; the running position keeps its fraction. With a
        // gap of 2.5 the error therefore stays below one pixel and does not add up from box to
        // box.
        const int target = static_cast<int>(std::trunc(p));
        if (target != pos(r))
            shifts[item] = target - pos(r);
        p += gap + size(r);
    }
    if (shifts.empty())
        return;
    SetDragHitCode(KXHIT_BODY);
    // The same steps as in TransformSelected, written out because each shift depends on the item
    // and not on its box alone. Every selected item begins and ends the drag, including those
    // without a shift.
    for (CKXSceneItem* item : selected)
        item->BeginDrag();
    for (const auto& [item, shift] : shifts) {
        CKXGraphicsMatrix m;
        m.Set();
        m.Translate(x ? shift : 0, x ? 0 : shift);
        item->ApplyTransform(m);
    }
    for (CKXSceneItem* item : selected) {
        item->EndDrag();
        item->SetFlags(KXSCENE_FLAG_CHANGED);
    }
    SetDragHitCode(0);
    CommitPendingActions();
    ClearItemsChangedFlags();
    if (auto* view = dynamic_cast<CKXSlideCanvas*>(m_view))
        view->RefreshSceneRect(GetDirtyRect());
    ResetDirtyRect();
}

void CKXSlideSceneGraph::DistributeHorizontally() { Distribute(Axis::X); }
void CKXSlideSceneGraph::DistributeVertically() { Distribute(Axis::Y); }

// Gives the selected items the width, the height or both of the active item, which itself stays
// unchanged as its size already matches.
void CKXSlideSceneGraph::MakeSame(bool width, bool height)
{
    std::vector<CKXSceneItem*> selected;
    CollectSelectedItems(selected);
    if (selected.size() < 2 || !m_activeItem)
        return;
    const wxRect r = m_activeItem->GetBox();
    TransformSelected([&](const wxRect& b, CKXGraphicsMatrix& m) {
        // An empty box on either side is passed over: an item of width 0 would otherwise cause a
        // division by zero, and an empty reference would shrink the others to nothing.
        if (r.IsEmpty() || b.IsEmpty())
            return false;
        const bool w = width && b.width != r.width;
        const bool h = height && b.height != r.height;
        if (!w && !h)
            return false;
        // Scales about the box's top left corner: the corner is brought to the origin, scaled
        // there and put back. To go from width 50 to 200 the factor is 4, and the position stays.
        // A side that is not asked for, or already fits, gets the factor 1.
        m.Translate(b.x, b.y);
        m.Scale(w ? double(r.width) / b.width : 1.0, h ? double(r.height) / b.height : 1.0);
        m.Translate(-b.x, -b.y);
        return true;
    });
}

void CKXSlideSceneGraph::MakeSameWidth() { MakeSame(true, false); }
void CKXSlideSceneGraph::MakeSameHeight() { MakeSame(false, true); }
void CKXSlideSceneGraph::MakeSameSize() { MakeSame(true, true); }

// ---- document hints

void CKXSlideSceneGraph::SetDocument(KXCommandDocument* document)
{
    if (m_document && m_autosaveHeld)
        m_document->ReleaseAutosave();
    m_autosaveHeld = false;
    m_document = document;
    if (!document)
        if (auto* canvas = dynamic_cast<CKXSlideCanvas*>(m_view)) {
            canvas->ListenForPreviews(nullptr);
            canvas->ListenForThumbnails(nullptr);
        }
}

// The project slide's objects show beneath whichever slide is open, so hints about them count even
// when another slide is current. With no slide on show nothing concerns the graph.
bool CKXSlideSceneGraph::Concerns(const CKXSlide* slide) const
{
    return slide && m_slide && (slide == m_slide || slide->IsProjectSlide());
}

// Both the old and the new active item are redrawn, since the marking leaves one and appears on
// the other. A hint that an item is no longer active counts only if it is still the active one, so
// one that comes after another item's activation does not clear the newer state.
void CKXSlideSceneGraph::SetActiveFromHint(CKXSceneItem* item, bool active)
{
    if (!item)
        return;
    if (active) {
        if (item == m_activeItem)
            return;
        if (m_activeItem)
            m_activeItem->Refresh();
        item->Refresh();
        SetActiveItem(item);
    } else if (item == m_activeItem) {
        item->Refresh();
        SetActiveItem(nullptr);
    }
}

// Stopping needs no project, so it works while a document closes; starting without a project does
// nothing.
void CKXSlideSceneGraph::FollowResourceTables(bool follow)
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    auto* canvas = dynamic_cast<CKXSlideCanvas*>(m_view);
    if (!canvas || (follow && !project))
        return;
    canvas->ListenForThumbnails(follow ? project->GetResourcesTable() : nullptr);
}

// The zoom is kept per project size, so a project of 640 by 480 uses the key
// ui.canvas.zoom.640x480.scale and shares it with others of that size. If nothing is stored, the
// zoom becomes 1.
void CKXSlideSceneGraph::StoreOrRestoreZoom(bool store)
{
    const CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    auto* view = dynamic_cast<CKXSlideCanvas*>(m_view);
    KXConfig* config = KXConfig::Get();
    if (!project || !view || !config || !config->GetConfigTable())
        return;
    const wxString key =
        wxString::Format("ui.canvas.zoom.%dx%d", project->GetWidth(), project->GetHeight()) + ".scale";
    if (store)
        config->GetConfigTable()->SetDouble(key, float(view->GetZoom()));
    else
        view->SetZoom(config->GetConfigTable()->GetDouble(key, 1.0f), wxPoint(-1, -1));
}

// Ends a round of changes. If the current slide is still the one shown, the gathered dirty area is
// repainted and emptied; otherwise the canvas is given the new slide, or none when closing or
// without a project.
void CKXSlideSceneGraph::RefreshOrSwitch(bool closing)
{
    auto* view = dynamic_cast<CKXSlideCanvas*>(m_view);
    if (!view)
        return;
    const CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    CKXSlide* target = closing || !project ? nullptr : project->GetCurrentSlide();
    if (target == m_slide) {
        ClearItemsChangedFlags();
        UpdateExtent();
        if (!GetDirtyRect().IsEmpty())
            view->RefreshSceneRect(GetDirtyRect());
        ResetDirtyRect();
        return;
    }
    view->SetSlide(target, wxPoint(-1, -1));
}

// Brings the scene in line with a change in the document. Most cases just mark items as out of
// date and dirty; the repaint follows when a hint such as kxHINT_COMMAND_DONE leads to
// RefreshOrSwitch. Cases return early for objects on slides that are not shown.
void CKXSlideSceneGraph::OnDocumentUpdated(const CKXUpdateViewInfo& hint)
{
    const int code = hint.GetCode();
    switch (code) {
    case kxHINT_COMMAND_DONE:
        RefreshOrSwitch(false);
        return;
    case kxCMD_INSERT_CONTROL:
    case kxCMD_REMOVE_CONTROL: {
        CKXControl* object = ParamControl(hint, 0);
        CKXSlide* slide = ParamSlide(hint, 2);
        if (!object || !Concerns(slide))
            return;
        // Undo turns the meaning round: undoing a removal inserts, and undoing an insertion
        // removes.
        const bool insert = (code == kxCMD_INSERT_CONTROL) != hint.IsUndo();
        if (!insert) {
            RemoveObjectItem(object);
            return;
        }
        // An object that has an item already is left as it is; a second item would replace the
        // first in m_objects and leave it in the scene with no way to find it.
        if (FindObjectItem(object))
            return;
        const KXCommandParam* indexParam = hint.GetParam(1);
        int index = indexParam ? int(indexParam->GetLong()) : -1;
        CKXControl* parent = ParamControl(hint, 3);
        CKXSceneItem* item = CreateObjectItem(object);
        if (parent) {
            auto* group = dynamic_cast<CKXCompositeSceneItem*>(FindObjectItem(parent));
            if (!group) {
                RemoveObjectItem(object); // not inserted anywhere: this deletes it
                return;
            }
            // The place among the children is taken from the model's list, where the object
            // already stands, and not from the hint. If it is not found there, -1 is passed on.
            int at = -1;
            if (KXControlList* siblings = parent->GetChildren())
                if (auto it = std::find(siblings->begin(), siblings->end(), object); it != siblings->end())
                    at = int(it - siblings->begin());
            group->InsertItem(item, at);
            group->Invalidate(kxCHANGE_CONTENT);
            group->SetFlags(KXSCENE_FLAG_CHANGED);
            group->ClearChangedFlag();
            group->Refresh();
            return;
        }
        // The hint counts within the slide's own list. With 3 objects on the project slide,
        // position 2 becomes scene position 5. A negative position is left for the limit below,
        // which puts the object on top of the others.
        if (index >= 0 && !slide->IsProjectSlide())
            index += ProjectSlideCount();
        // Cursor stops, zoom areas, captions and the active-window area stay above objects.
        const int limit = FirstTrackItemIndex();
        if (index < 0 || index > limit)
            index = limit;
        InsertItem(item, index);
        item->Refresh();
        return;
    }
    case kxHINT_ACTIVE_WINDOW_MODE:
        if (m_activeWindowItem) {
            m_activeWindowItem->SetSelected(false);
            m_activeWindowItem->Refresh();
        }
        RefreshOrSwitch(false);
        return;
    case kxCTRL_CMD_FILL:
    case kxCTRL_CMD_LINE:
    case kxCTRL_CMD_TEXT_STYLE:
    case kxCTRL_CMD_SHADOW:
    case kxCTRL_CMD_BASE_STYLE: {
        // One mask per case label above, picked by the distance from kxCTRL_CMD_FILL, so the five
        // codes must keep consecutive values in this order. The last mask is the other four
        // together: 1 + 2 + 4 + 1024 = 1031, as a base style can change all of them.
        static const int masks[] = {1, 2, 4, 1024, 1031};
        CKXControl* object = ParamControl(hint, 0);
        CKXSceneItem* item = object && Concerns(object->GetTopLevel()->GetSlide()) ? FindObjectItem(object)
                                                                                   : nullptr;
        if (!item)
            return;
        item->Invalidate(masks[code - kxCTRL_CMD_FILL]);
        item->SetFlags(KXSCENE_FLAG_CHANGED);
        item->Refresh();
        return;
    }
    case kxCTRL_CMD_HTML_TEXT:
    case kxCTRL_CMD_MARGINS:
    case kxCTRL_CMD_FLAGS:
    case kxCTRL_CMD_LOCKED:
    case kxCTRL_CMD_VISIBLE:
    case kxCTRL_CMD_RECT:
    case kxCTRL_CMD_ADJUST_VALUES:
    case kxCTRL_CMD_SHAPE:
    case kxCTRL_CMD_LIVE_RECT:
    case kxCTRL_CMD_RESOURCE:
    case kxCTRL_CMD_IMAGE:
    case kxCTRL_CMD_IMAGE_OPACITY:
    case kxCTRL_CMD_IMAGE_HUE: {
        CKXControl* object = ParamControl(hint, 0);
        CKXSceneItem* item = object && Concerns(object->GetTopLevel()->GetSlide()) ? FindObjectItem(object)
                                                                                   : nullptr;
        if (!item)
            return;
        switch (code) {
        case kxCTRL_CMD_HTML_TEXT: item->Invalidate(16); break;
        case kxCTRL_CMD_MARGINS: item->Invalidate(32); break;
        // These three change nothing in the item's stored pictures, so the redraw below is enough.
        case kxCTRL_CMD_FLAGS:
        case kxCTRL_CMD_LOCKED:
        case kxCTRL_CMD_VISIBLE: break;
        case kxCTRL_CMD_RESOURCE:
        case kxCTRL_CMD_IMAGE:
        case kxCTRL_CMD_IMAGE_OPACITY:
        case kxCTRL_CMD_IMAGE_HUE: item->Invalidate(kxCHANGE_MEDIA); break;
        default:
            item->Invalidate(kxCHANGE_GEOMETRY);
            item->SetFlags(KXSCENE_FLAG_CHANGED);
            break;
        }
        item->Refresh();
        // The command of this graph's own drag does the same in CommitPendingActions; this call
        // serves moves by others and undo and redo. It must follow the model's change, which has
        // been made when the hint arrives.
        if (code == kxCTRL_CMD_RECT)
            KeepAnswersInOrder(object);
        return;
    }
    case kxCTRL_CMD_START_TIME:
    case kxCTRL_CMD_DURATION:
    case kxCTRL_CMD_EVENT_MANAGER: {
        // Timing decides which objects show; every item may come or go.
        CKXControl* object = ParamControl(hint, 0);
        if (!object || !Concerns(object->GetTopLevel()->GetSlide()))
            return;
        for (const auto& entry : m_objects)
            entry.second->Refresh();
        return;
    }
    case kxCTRL_CMD_TOGGLE_CHECK: {
        CKXControl* object = ParamControl(hint, 0);
        // Compares with the shown slide directly and not through Concerns, so an object of the
        // project slide is updated only while that slide itself is open.
        CKXSceneItem* item = object && m_slide && object->GetTopLevel()->GetSlide() == m_slide
                                 ? FindObjectItem(object)
                                 : nullptr;
        if (!item)
            return;
        item->Invalidate(kxCHANGE_IMAGE);
        item->Refresh();
        return;
    }
    case kxCTRL_CMD_ENTRANCE_EFFECT:
    case kxCTRL_CMD_EXIT_EFFECT:
    case kxCTRL_CMD_EFFECT_DURATION:
    case kxCTRL_CMD_EFFECT_DIRECTION: {
        CKXControl* object = ParamControl(hint, 0);
        if (CKXSceneItem* item = object && Concerns(object->GetTopLevel()->GetSlide()) ? FindObjectItem(object)
                                                                                       : nullptr)
            item->Invalidate(kxCHANGE_EFFECTS);
        return;
    }
    case kxCTRL_CMD_CHILD_ORDER: {
        CKXControl* composite = ParamControl(hint, 0);
        auto* group = composite && Concerns(composite->GetTopLevel()->GetSlide())
                          ? dynamic_cast<CKXSceneGroupItem*>(FindObjectItem(composite))
                          : nullptr;
        if (!group)
            return;
        // Positions within a group match the model's list of children one to one, so no offset is
        // needed.
        MoveItemAsHinted(*group, hint);
        group->Refresh();
        return;
    }
    case kxSLIDE_CMD_CONTROL_ORDER: {
        CKXSlide* slide = ParamSlide(hint, 0);
        if (Concerns(slide))
            MoveItemAsHinted(*this, hint, slide->IsProjectSlide() ? 0 : ProjectSlideCount());
        return;
    }
    case kxCTRL_CMD_SELECTION_CHANGED:
    case kxCTRL_CMD_SELECT:
    case kxCTRL_CMD_DESELECT: {
        CKXControl* object = ParamControl(hint, 0);
        // No test of the slide is needed: objects that are not shown have no item. A found item
        // also proves that the object is not null.
        if (CKXSceneItem* item = FindObjectItem(object))
            item->SetSelected(object->IsSelected());
        return;
    }
    case kxCTRL_CMD_ACTIVATED: {
        const KXCommandParam* active = hint.GetParam(1);
        SetActiveFromHint(FindObjectItem(ParamControl(hint, 0)), active && active->GetBool());
        return;
    }
    case kxSLIDE_CMD_BG_IMAGE:
    case kxSLIDE_CMD_BG_RECT:
    case kxSLIDE_CMD_BG_COLOUR:
        // The second test matters when the hint has no slide and none is shown: the two nulls
        // would compare equal and pass the first.
        if (ParamSlide(hint, 0) != m_slide || !m_slide)
            return;
        AddDirtyRect(wxRect(0, 0, m_sceneWidth, m_sceneHeight));
        if (m_renderer)
            m_renderer->Invalidate(kxSLIDE_DROP_BACKGROUND);
        if (code == kxSLIDE_CMD_BG_IMAGE) {
            // A new image gets a new active-window item, which goes back on top of the scene; a
            // change of the rectangle only redraws the existing one.
            DeleteActiveWindowItem();
            CreateActiveWindowItem();
        } else if (code == kxSLIDE_CMD_BG_RECT && m_activeWindowItem) {
            m_activeWindowItem->Refresh();
        }
        return;
    case kxSLIDE_CMD_ACTIVE_WINDOW:
        if (m_activeWindowItem)
            m_activeWindowItem->Refresh();
        return;
    case kxSLIDE_CMD_CLEAR_SELECTION: {
        CKXSlide* slide = ParamSlide(hint, 0);
        if (!m_slide || !slide)
            return;
        if (slide->IsProjectSlide()) {
            // Clears only the project slide's objects and leaves a selection on the shown slide
            // alone. For the shown slide itself the branch below clears everything.
            for (CKXControl* object : slide->GetControls())
                if (CKXSceneItem* item = FindObjectItem(object); item && item->IsSelected())
                    item->SetSelected(false);
            CommitPendingActions();
        } else if (slide == m_slide) {
            DeselectAllAndRefresh();
        }
        return;
    }
    case kxHINT_NARRATION: {
        const KXCommandParam* state = hint.GetParam(0);
        // Wraps the state in a command event so that it takes the same path as one from the
        // window, including the busy notice and the repaint. A hint without a state counts as 0.
        wxCommandEvent event(kxEVT_RECORDING_STATE);
        event.SetInt(state ? int(state->GetLong()) : 0);
        event.Skip(true);
        OnCommand(event);
        return;
    }
    case kxHINT_REFRESH:
        FollowResourceTables(true);
        StoreOrRestoreZoom(false);
        RefreshOrSwitch(false);
        return;
    case kxHINT_CLOSING:
        // The zoom is stored before the switch to no slide, while the view still has the zoom the
        // user left it at.
        FollowResourceTables(false);
        StoreOrRestoreZoom(true);
        RefreshOrSwitch(true);
        return;
    default:
        // Whatever is not about objects, the background or the document as a whole is offered to
        // the track items' handler.
        OnTrackHint(hint);
        return;
    }
}
