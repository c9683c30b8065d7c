// How the timeline follows the document: most hints only note what must be recomputed; the
// notes are applied when the command that caused them ends (code 1).
#include "timeline/kxtimelinegraph.h"

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "commands/kxcursorcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxresourcecmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "timeline/kxcontrolitem.h"
#include "timeline/kxrowitems.h"
#include "timeline/kxslideitem.h"
#include "timeline/kxzoomareaitem.h"

namespace {

// Null stands for a missing parameter. The helpers below turn that into null, 0 or false, so the
// handlers test the value they read and not how many parameters a hint carries.
const KXCommandParam* Param(const CKXUpdateViewInfo& hint, size_t i)
{
    return hint.GetParam(i);
}

CKXControl* ControlAt(const CKXUpdateViewInfo& hint, size_t i)
{
    const KXCommandParam* p = Param(hint, i);
    return p ? p->GetControl() : nullptr;
}

CKXSlide* SlideAt(const CKXUpdateViewInfo& hint, size_t i)
{
    const KXCommandParam* p = Param(hint, i);
    return p ? p->GetSlide() : nullptr;
}

// A missing number reads as 0, so for an index it cannot be told from the first place.
long LongAt(const CKXUpdateViewInfo& hint, size_t i)
{
    const KXCommandParam* p = Param(hint, i);
    return p ? p->GetLong() : 0;
}

bool BoolAt(const CKXUpdateViewInfo& hint, size_t i)
{
    const KXCommandParam* p = Param(hint, i);
    return p && p->GetBool();
}

} // namespace

// Setting the same document again skips the cleanup but still has the host rebuild the graph. The
// cleanup runs while m_document still points to the old document: pending actions are dropped, not
// committed, since they were made for that document and must not end up in the new one.
void CKXTimeLineSceneGraph::SetDocument(KXCommandDocument* document)
{
    if (document != m_document) {
        HoldAutosave(false);
        ClearPendingActions();
        // The recorder must not feed a meter that goes with this timeline.
        if (m_document && m_narrationMeter)
            m_document->SetRecorderInputMeter(nullptr);
    }
    m_document = document;
    // Without a host there is nothing to show the slide in; the document is kept all the same.
    if (!m_host)
        return;
    CKXProject* project = GetProject();
    m_host->ShowSlide(project ? project->GetCurrentSlide() : nullptr);
}

// For changes on a slide other than the shown one. With a single slide on the axis they can be
// ignored; with all slides shown, a longer slide moves the start of those behind it, so the start
// times must be computed again.
void CKXTimeLineSceneGraph::AllSlidesFallback()
{
    if (!m_singleSlide)
        m_timingChanged = true;
}

// Keeps at most one item active and marks both the old and the new one for repainting.
// Deactivating an item that is not the active one does nothing, so the order of notices does not
// matter: if B is activated before A's deactivation arrives, the late notice finds B active and
// leaves it so.
void CKXTimeLineSceneGraph::Activate(CKXSceneTimeLineItem* item, bool active)
{
    if (!item)
        return;
    CKXSceneItem* current = GetActiveItem();
    if (active) {
        if (current == item)
            return;
        if (current)
            AddDirtyRect(current->GetDrawRect());
        AddDirtyRect(item->GetDrawRect());
        SetActiveItem(item);
    }
    else if (current == item) {
        AddDirtyRect(item->GetDrawRect());
        SetActiveItem(nullptr);
    }
}

// Brings the items into the order of the slide's object list. The scene holds the slide items
// first, then the project slide's objects, then those of the shown slide: with 1 slide item and 2
// project objects, the shown slide's objects start at index 3, those of the project slide at 1.
void CKXTimeLineSceneGraph::SyncObjectOrder(CKXSlide* slide)
{
    if (!slide)
        return;
    CKXProject* project = slide->GetProject();
    int at = int(GetSlideItemCount());
    if (IsCurrent(slide) && project && project->GetProjectSlide())
        at += int(project->GetProjectSlide()->GetControls().size());
    // Places before 'at' are final, so each item is only ever pulled forward. For the list A, B, C
    // and the scene order C, A, B from index 3: A moves from 4 to 3, B from 5 to 4, and C then
    // already stands at 5.
    for (CKXControl* control : slide->GetControls()) {
        CKXSceneTimeLineItem* item = FindControlItem(control);
        const int from = IndexOf(item);
        // An object without an item takes no place, so 'at' must not advance for it.
        if (from < 0)
            continue;
        if (from != at)
            MoveItem(from, at);
        ++at;
    }
}

// Same method as SyncObjectOrder, but slide items stand at the very front of the scene, so a
// slide's place in the project is also its scene index. In single-slide mode there is no order to
// follow.
void CKXTimeLineSceneGraph::SyncSlideOrder()
{
    CKXProject* project = GetProject();
    if (m_singleSlide || !project)
        return;
    int at = 0;
    for (CKXSlide* slide : project->GetSlideList()) {
        const int from = IndexOf(FindSlideItem(slide));
        if (from < 0)
            continue;
        if (from != at)
            MoveItem(from, at);
        ++at;
    }
}

// Sorts hints by code range: 2-5 objects and zoom areas put in or taken out, 2000-2999 objects,
// 3000-4999 slides and the slide list, 6000-7999 the cursor, 10000-11999 captions and zoom areas.
// Other codes are ignored. The handlers mostly set flags, so a command that sends many hints costs
// one recomputation at its end.
void CKXTimeLineSceneGraph::OnDocumentUpdated(const CKXUpdateViewInfo& hint)
{
    const int code = hint.GetCode();
    switch (code) {
    case kxHINT_COMMAND_DONE:
        ApplyDeferredUpdates();
        return;
    case kxHINT_NARRATION: {
        // The play head or range moved: repaint the marks.
        wxCommandEvent notice(wxEVT_MENU, kxHINT_NARRATION);
        // The number of the play-state notice travels as the event's integer; a hint without one
        // counts as notice 0.
        notice.SetInt(int(LongAt(hint, 0)));
        OnCommand(notice);
        int w = 0, h = 0;
        GetSceneSize(&w, &h);
        // Takes in the whole scene and 10 pixels around it, for marks that reach over its edge: a
        // scene of 800 x 100 gives a rectangle of 820 x 120 starting at -10, -10.
        AddDirtyRect(wxRect(-10, -10, w + 20, h + 20));
        return;
    }
    case kxHINT_REFRESH:
        // The stored scale is set before the deferred updates run, so that the layout they do
        // already uses it. Without a stored value it is 50 pixels per second.
        if (CKXProject* project = GetProject(); project && project->GetConfigsTable())
            SetPixelsPerSecond(project->GetConfigsTable()->GetDouble(wxS("ui.timeline.pixelspersec"), 50));
        if (m_document)
            m_document->SetRecorderInputMeter(m_narrationMeter);
        ApplyDeferredUpdates();
        return;
    case kxHINT_CLOSING:
        ApplyDeferredUpdates(true);
        return;
    default:
        break;
    }
    if (code >= 2 && code <= 5)
        OnProjectHint(code, hint);
    else if (code >= 2000 && code < 3000)
        OnControlHint(code, hint);
    else if (code >= 3000 && code < 5000)
        OnSlideHint(code, hint);
    else if (code == kxRESOURCE_CMD_LOGICAL_MEDIA) {
        // Parameter 3 names the user of the media, either an object or a cursor stop.
        const KXCommandParam* p = Param(hint, 3);
        if (p && p->GetControl()) {
            CKXControl* control = p->GetControl();
            if (CKXSceneTimeLineItem* item = FindControlItem(control)) {
                item->Invalidate(0x80);
                AddDirtyRect(item->GetDrawRect());
            }
            // Only an object that lasts as long as its media can change its length with new media;
            // one with a duration of its own needs just the repaint above.
            if (control->GetDuration(kxDURATION_STORED) == kxDURATION_MEDIA) {
                if (IsCurrent(control->GetSlide()))
                    m_timingChanged = true;
                else if (control->GetSlide() && control->GetSlide()->IsProjectSlide())
                    m_extentChanged = true;
                else
                    AllSlidesFallback();
            }
        }
        else if (p && p->GetCursor()) {
            CKXCursorPath* path = p->GetCursor()->GetPath();
            if (path && IsCurrent(path->GetSlide()))
                m_timingChanged = true;
            else
                AllSlidesFallback();
        }
    }
    else if (code >= 6000 && code < 8000)
        OnCursorHint(code, hint);
    else if (code >= 10000 && code < 12000)
        OnTrackHint(code, hint);
}

// Handles inserting and removing both objects and zoom areas; the parameters are the record, its
// index and the slide.
void CKXTimeLineSceneGraph::OnProjectHint(int code, const CKXUpdateViewInfo& hint)
{
    if (code == kxCMD_INSERT_CONTROL || code == kxCMD_REMOVE_CONTROL) {
        if (!hint.GetParams() || hint.GetParams()->size() != 3)
            return;
        CKXControl* control = ControlAt(hint, 0);
        CKXSlide* slide = SlideAt(hint, 2);
        if (!control || !slide)
            return;
        // Undo turns the command round: the hint of a removal with IsUndo set gives false != true,
        // so the object is put in again.
        const bool insert = (code == kxCMD_INSERT_CONTROL) != hint.IsUndo();
        const bool current = IsCurrent(slide);
        // The project slide's objects are listed along with whichever slide is shown, so they
        // matter as long as there is one.
        const bool projectSlide = slide->IsProjectSlide() && m_slide;
        if (!current && !projectSlide) {
            AllSlidesFallback();
            return;
        }
        if (insert) {
            // Objects inside a parent get no item of their own, and a repeated hint must not make
            // a second item for the same object.
            if (FindControlItem(control) || control->GetParent())
                return;
            int index = int(LongAt(hint, 1));
            // An index outside the list counts as the last place: with 5 objects, both -1 and 9
            // become 4.
            if (index < 0 || index > int(slide->GetControls().size()))
                index = int(slide->GetControls().size()) - 1;
            // Turns the list index into a scene index by skipping the items in front. With 1 slide
            // item and 2 objects on the project slide, index 3 of the shown slide becomes 3 + 1 +
            // 2 = 6.
            int at = index + int(GetSlideItemCount());
            if (current && slide->GetProject() && slide->GetProject()->GetProjectSlide())
                at += int(slide->GetProject()->GetProjectSlide()->GetControls().size());
            InsertItem(CreateControlItem(control), at);
        }
        else if (CKXSceneTimeLineItem* item = FindControlItem(control)) {
            // The rectangle is noted while the item still exists. The map holds plain pointers, so
            // its entry has to go together with the item, or FindControlItem would return a
            // removed one.
            AddDirtyRect(item->GetDrawRect());
            m_controlItems.erase(control);
            RemoveItem(item);
        }
        if (current)
            m_timingChanged = true;
        m_rowsChanged = true;
        return;
    }
    // Zoom areas in or out.
    const KXCommandParam* p = Param(hint, 0);
    CKXZoomArea* area = p ? p->GetPlainRecord() : nullptr;
    CKXSlide* slide = SlideAt(hint, 2);
    if (!area)
        return;
    // Zoom areas have items for the shown slide only; on another slide they can matter just
    // through the timing.
    if (!IsCurrent(slide)) {
        AllSlidesFallback();
        return;
    }
    const bool insert = (code == kxCMD_INSERT_ZOOMAREA) != hint.IsUndo();
    if (insert) {
        if (FindZoomAreaItem(area))
            return;
        // Zoom areas follow the slide items, all object items and the cursor segments. With 1, 4
        // and 3 of those, the area with index 1 goes to 1 + 4 + 3 + 1 = 9. The maps must therefore
        // match the items in the scene.
        const int at = int(LongAt(hint, 1)) + int(GetSlideItemCount() + m_controlItems.size() +
                                                  m_cursorItems.size());
        InsertItem(CreateZoomAreaItem(area), at);
    }
    else if (CKXSceneTimeLineItem* item = FindZoomAreaItem(area)) {
        AddDirtyRect(item->GetDrawRect());
        m_zoomItems.erase(area);
        RemoveItem(item);
    }
    m_timingChanged = true;
    m_rowsChanged = true;
}

// Most cases depend on where the object lives: on the shown slide the timing is computed again, on
// the project slide only the extent, and on another slide something happens only if all slides are
// shown.
void CKXTimeLineSceneGraph::OnControlHint(int code, const CKXUpdateViewInfo& hint)
{
    CKXControl* control = ControlAt(hint, 0);
    if (!control)
        return;
    CKXSlide* slide = control->GetSlide();
    const bool current = IsCurrent(slide);
    const bool projectSlide = slide && slide->IsProjectSlide();
    switch (code) {
    case kxCTRL_CMD_NAME:
    case kxCTRL_CMD_LOCKED:
    case kxCTRL_CMD_VISIBLE:
        // Name, lock and visibility are matters of the row headers; the bars stay as they are.
        if (m_slide && (current || projectSlide))
            m_headersChanged = true;
        return;
    case kxCTRL_CMD_RESOURCE:
        if (CKXSceneTimeLineItem* item = FindControlItem(control)) {
            item->Invalidate(0x80);
            AddDirtyRect(item->GetDrawRect());
        }
        // A new resource changes the timing only if the object's length is that of its media;
        // otherwise the repaint is enough and the fall-through is not reached.
        if (control->GetDuration(kxDURATION_STORED) != kxDURATION_MEDIA)
            return;
        [[fallthrough]];
    case kxCTRL_CMD_START_TIME:
    case kxCTRL_CMD_DURATION:
    case kxCTRL_CMD_FLAGS:
    case kxCTRL_CMD_ENTRANCE_EFFECT:
    case kxCTRL_CMD_EXIT_EFFECT:
    case kxCTRL_CMD_EFFECT_DURATION:
    case kxCTRL_CMD_BAR_DRAGGED:
    case kxCTRL_CMD_BAR_DRAGGING:
        if (current)
            m_timingChanged = true;
        else if (projectSlide)
            m_extentChanged = true;
        else
            AllSlidesFallback();
        return;
    // Unlike the timing cases above, this one also assigns the rows again and repaints the
    // headers.
    case kxCTRL_CMD_EVENT_MANAGER:
        if (current)
            m_timingChanged = m_rowsChanged = m_headersChanged = true;
        else if (projectSlide)
            m_extentChanged = m_rowsChanged = m_headersChanged = true;
        else if (!m_singleSlide)
            m_timingChanged = m_rowsChanged = m_headersChanged = true;
        return;
    case kxCTRL_CMD_SELECTION_CHANGED:
    case kxCTRL_CMD_SELECT:
    case kxCTRL_CMD_DESELECT:
        if (m_slide && (current || projectSlide)) {
            if (CKXSceneTimeLineItem* item = FindControlItem(control))
                item->SyncSelection();
            m_headersChanged = true;
        }
        return;
    case kxCTRL_CMD_ACTIVATED:
        // Only top-level objects have items, so activating an object inside a group marks the item
        // of the outermost one.
        Activate(FindControlItem(control->GetTopLevel()), BoolAt(hint, 1));
        return;
    default:
        return;
    }
}

// Codes from 4000 on concern the project's list of slides, the lower ones a single slide.
void CKXTimeLineSceneGraph::OnSlideHint(int code, const CKXUpdateViewInfo& hint)
{
    if (code >= 4000) {
        if (code == kxPROJECT_CMD_INSERT_SLIDE || code == kxPROJECT_CMD_REMOVE_SLIDE) {
            // With one slide on the axis the list does not matter; if the shown slide itself
            // changes, ApplyDeferredUpdates notices that.
            if (m_singleSlide)
                return;
            // In these hints the index comes first and the slide second.
            CKXSlide* slide = SlideAt(hint, 1);
            if (!slide)
                return;
            const bool insert = (code == kxPROJECT_CMD_INSERT_SLIDE) != hint.IsUndo();
            if (insert && !FindSlideItem(slide)) {
                auto* item = new CKXSlideTimeLineItem(this, slide);
                // A new item missed all earlier selection notices, so it takes the state from the
                // slide.
                item->SetSelected(slide->IsSelected());
                m_slideItems[slide] = item;
                InsertItem(item, int(LongAt(hint, 0)));
            }
            else if (!insert) {
                if (CKXSceneTimeLineItem* item = FindSlideItem(slide)) {
                    AddDirtyRect(item->GetDrawRect());
                    m_slideItems.erase(slide);
                    // m_slideItem is a second pointer to the same item and would dangle after
                    // RemoveItem.
                    if (item == m_slideItem)
                        m_slideItem = nullptr;
                    RemoveItem(item);
                }
            }
            m_timingChanged = true;
        }
        else if (code == kxPROJECT_CMD_MOVE_SLIDE) {
            // The new order is read from the project's list, so doing and undoing a move need no
            // distinction.
            SyncSlideOrder();
            m_timingChanged = true;
        }
        return;
    }
    CKXSlide* slide = SlideAt(hint, 0);
    if (!slide)
        return;
    const bool current = IsCurrent(slide);
    switch (code) {
    case kxSLIDE_CMD_DURATION:
    case kxSLIDE_CMD_EFFECT:
    case kxSLIDE_CMD_EFFECT_DURATION:
    case kxSLIDE_CMD_TIMELINE_NOTICE:
        if (current)
            m_timingChanged = true;
        else
            AllSlidesFallback();
        return;
    case kxSLIDE_CMD_CONTROL_ORDER:
        if (m_slide && (current || slide->IsProjectSlide())) {
            // The hint carries the move that undoes it: follow the list itself.
            SyncObjectOrder(slide);
            m_rowsChanged = true;
        }
        return;
    case kxSLIDE_CMD_CURSOR_PATH:
        if (!current) {
            AllSlidesFallback();
            return;
        }
        // The items belong to the stops of the old path, so they are all removed before those of
        // the new path are made.
        RemoveCursorItems();
        CreateCursorItems(slide->GetCursorPath(), true);
        m_timingChanged = m_rowsChanged = true;
        return;
    case kxSLIDE_CMD_CLOSED_CAPTION:
        if (!current) {
            AllSlidesFallback();
            return;
        }
        RemoveClosedCaptionItem();
        CreateClosedCaptionItem(slide->GetClosedCaption());
        m_timingChanged = m_rowsChanged = true;
        return;
    case kxSLIDE_CMD_CLEAR_SELECTION:
        if (!m_slide)
            return;
        // Clears only the project slide's items and leaves the selection on the shown slide alone.
        // Actions pending after that are committed here, as no gesture end follows to do it.
        if (slide->IsProjectSlide()) {
            for (CKXControl* control : slide->GetControls())
                if (CKXSceneTimeLineItem* item = FindControlItem(control); item && item->IsSelected())
                    item->SetSelected(false);
            CommitPendingActions();
        }
        else if (current)
            DeselectAll();
        m_headersChanged = true;
        return;
    default:
        return;
    }
}

// Codes below 7000 concern the path as a whole, the others a single stop, which is then the first
// parameter.
void CKXTimeLineSceneGraph::OnCursorHint(int code, const CKXUpdateViewInfo& hint)
{
    const KXCommandParam* first = Param(hint, 0);
    if (!first)
        return;
    if (code < 7000) {
        CKXCursorPath* path = first->GetCursorPath();
        if (!path)
            return;
        const bool current = IsCurrent(path->GetSlide());
        switch (code) {
        case kxPATH_CMD_INSERT:
        case kxPATH_CMD_REMOVE:
        case kxPATH_CMD_REPLACE:
            if (!current) {
                AllSlidesFallback();
                return;
            }
            // Segments are linked to their neighbours, so a change in the set of stops rebuilds
            // the whole row instead of patching single items.
            RemoveCursorItems();
            CreateCursorItems(path, true);
            m_timingChanged = m_rowsChanged = true;
            return;
        case kxPATH_CMD_VISIBLE:
        case kxPATH_CMD_LOCKED:
            if (current)
                m_headersChanged = true;
            return;
        case kxPATH_CMD_SHOW_TO_END:
            if (current)
                m_timingChanged = true;
            return;
        case kxPATH_CMD_SELECT_ALL:
        case kxPATH_CMD_DESELECT_ALL:
            if (current)
                for (const auto& [stop, item] : m_cursorItems)
                    item->SyncSelection();
            return;
        default:
            return;
        }
    }
    CKXCursor* stop = first->GetCursor();
    if (!stop)
        return;
    // The slide named by the hint goes first; the stop's path is asked only if there is none. If
    // both fail, the stop counts as not on the shown slide.
    CKXSlide* slide = SlideAt(hint, 1);
    if (!slide && stop->GetPath())
        slide = stop->GetPath()->GetSlide();
    const bool current = IsCurrent(slide);
    switch (code) {
    case kxCURSOR_CMD_POSITION:
    case kxCURSOR_CMD_DURATION:
    case kxCURSOR_CMD_START_TIME:
    case kxCURSOR_CMD_STOP_TIME:
    case kxCURSOR_CMD_SPEED:
        if (!current) {
            AllSlidesFallback();
            return;
        }
        // A stop's time or position also affects the segment before it and everything after it. If
        // the third of five stops changes, segments 2 to 5 are invalidated and 1 keeps its state.
        // The cast relies on the cursor map holding only cursor items.
        if (auto* item = static_cast<CKXCursorTimeLineItem*>(FindCursorItem(stop))) {
            item->Invalidate(0);
            if (CKXCursorTimeLineItem* previous = item->GetPrevious())
                previous->Invalidate(0);
            for (CKXCursorTimeLineItem* next = item->GetNext(); next; next = next->GetNext())
                next->Invalidate(0);
        }
        m_timingChanged = true;
        return;
    case kxCURSOR_CMD_CLICK_POINT:
    case kxCURSOR_CMD_CLICK_TIME:
    case kxCURSOR_CMD_CLICK_SOUND:
    case kxCURSOR_CMD_CLICK_EFFECT:
        // Click settings leave the neighbouring segments valid, so noting the timing is enough.
        if (current)
            m_timingChanged = true;
        else
            AllSlidesFallback();
        return;
    case kxCURSOR_CMD_SELECTION_CHANGED:
    case kxCURSOR_CMD_SELECT:
        if (current)
            if (CKXSceneTimeLineItem* item = FindCursorItem(stop))
                item->SyncSelection();
        return;
    case kxCURSOR_CMD_ACTIVATED:
        Activate(FindCursorItem(stop), BoolAt(hint, 1));
        return;
    default:
        return;
    }
}

// Codes below 11000 concern the closed captions, the others a zoom area.
void CKXTimeLineSceneGraph::OnTrackHint(int code, const CKXUpdateViewInfo& hint)
{
    const KXCommandParam* first = Param(hint, 0);
    if (!first)
        return;
    if (code < 11000) {
        CKXClosedCaption* captions = first->GetClosedCaption();
        if (!captions)
            return;
        const bool current = IsCurrent(captions->GetSlide());
        switch (code) {
        case kxCAPTION_CMD_NODES:
        case kxCAPTION_CMD_NODE_START:
        case kxCAPTION_CMD_NODE_DURATION:
        case kxCAPTION_CMD_TIMELINE_NOTICE:
        case 10010:
            if (!current) {
                AllSlidesFallback();
                return;
            }
            // The track always exists; its row comes and goes with its first caption.
            if ((m_captionItem != nullptr) == captions->GetNodes().empty()) {
                // Reached when row and captions disagree. An item without captions is removed, and
                // CreateClosedCaptionItem makes nothing for an empty track; captions without an
                // item get one. The same two calls thus serve both directions.
                RemoveClosedCaptionItem();
                CreateClosedCaptionItem(captions);
                m_rowsChanged = true;
            }
            // Set even when the row stays, since a caption's start or length may have changed
            // within it.
            m_timingChanged = true;
            return;
        case kxCAPTION_CMD_VISIBLE:
        case kxCAPTION_CMD_LOCKED:
            if (current)
                m_headersChanged = true;
            return;
        case kxCAPTION_CMD_SELECTION_CHANGED:
        case kxCAPTION_CMD_SELECT:
        case kxCAPTION_CMD_DESELECT:
            if (current) {
                if (m_captionItem)
                    m_captionItem->SyncSelection();
                m_headersChanged = true;
            }
            return;
        case kxCAPTION_CMD_ACTIVATED:
            Activate(m_captionItem, BoolAt(hint, 1));
            return;
        default:
            return;
        }
    }
    // The zoom area travels in the parameter's plain record, as in OnProjectHint.
    CKXZoomArea* area = first->GetPlainRecord();
    if (!area)
        return;
    const bool current = IsCurrent(area->GetSlide());
    switch (code) {
    case kxZOOM_CMD_START_TIME:
    case kxZOOM_CMD_DURATION:
    case kxZOOM_CMD_BAR_DRAGGING:
    case kxZOOM_CMD_BAR_DRAGGED:
    case 11014:
    case 11015:
        if (current)
            m_timingChanged = true;
        else
            AllSlidesFallback();
        return;
    case kxZOOM_CMD_VISIBLE:
    case kxZOOM_CMD_LOCKED:
        if (current)
            m_headersChanged = true;
        return;
    case kxZOOM_CMD_SELECTION_CHANGED:
    case kxZOOM_CMD_SELECT:
    case kxZOOM_CMD_DESELECT:
        if (current) {
            if (CKXSceneTimeLineItem* item = FindZoomAreaItem(area))
                item->SyncSelection();
            m_headersChanged = true;
        }
        return;
    case kxZOOM_CMD_ACTIVATED:
        Activate(FindZoomAreaItem(area), BoolAt(hint, 1));
        return;
    default:
        return;
    }
}

// Applies the notes in the order of their dependence: slide, timing, rows, extent, dirty
// rectangle, headers. Timing and rows both raise the extent flag, so they must come before it.
void CKXTimeLineSceneGraph::ApplyDeferredUpdates(bool closing)
{
    if (!m_host)
        return;
    CKXProject* project = GetProject();
    CKXSlide* target = closing || !project ? nullptr : project->GetCurrentSlide();
    // A change of slide, or closing with target null, has the host rebuild the whole graph, so the
    // finer updates below are skipped.
    if (target != m_slide) {
        m_host->ShowSlide(target);
        return;
    }
    if (m_timingChanged) {
        // Each flag is cleared before its work is done, so that a note made during the work is not
        // wiped out but kept for this or the next pass.
        m_timingChanged = false;
        if (project)
            project->UpdateSlideStartTimes();
        m_extentChanged = true;
    }
    if (m_rowsChanged) {
        m_rowsChanged = false;
        AssignRows();
        m_extentChanged = true;
    }
    if (m_extentChanged) {
        m_extentChanged = false;
        const wxRect extent = GetExtent();
        SetSceneSize(extent.width, extent.height);
        if (GetView()) {
            GetView()->UpdateVirtualSize();
            GetView()->RefreshView();
        }
        // The full refresh covers the dirty rectangle too; leaving it set would ask for a second
        // repaint below.
        ResetDirtyRect();
    }
    if (!GetDirtyRect().IsEmpty()) {
        // Clearing the mark first shows whether the view was painted during RefreshSceneRect
        // itself. If so, the headers count as done; if the paint is still to come, they are
        // refreshed separately below.
        m_host->SetPainted(false);
        m_host->RefreshSceneRect(GetDirtyRect());
        ResetDirtyRect();
        if (m_host->IsPainted())
            m_headersChanged = false;
    }
    if (m_headersChanged) {
        m_headersChanged = false;
        m_host->RefreshHeaders();
    }
}
