// The slide scene graph's items of the cursor path, the zoom-and-pan areas and the closed
// captions, and its reactions to the hints about them and about the slide's looks.
#include <algorithm>

#include <wx/event.h>

#include "commands/kxcursorcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/scene/kxslidebgactivewinsceneitem.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "canvas/tracks/kxcanvasitemhooks.h"
#include "canvas/tracks/kxclosedcaptionsceneitem.h"
#include "canvas/tracks/kxcursorpathsceneitem.h"
#include "canvas/tracks/kxzoomnpansceneitem.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxsliderenderer.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"


namespace {

// The base style codes form a closed range: OnTrackHint subtracts the first from the incoming code
// to index a table of four masks, so the two limits and that table must change together.
enum : int
{
    kTrackHintResourceChanged = 5002,
    kTrackHintResourceReplaced = 5007,
    kTrackHintBaseStyleFirst = 8001,
    kTrackHintBaseStyleLast = 8004,
};

const KXCommandParam* TrackHintParam(const CKXUpdateViewInfo& hint, size_t index)
{
    return hint.GetParam(index);
}

// The getter is passed as a member pointer, so one null test at the caller covers both a missing
// parameter and a getter that returned null.
template <class T, class Getter>
T* TrackHintPointer(const CKXUpdateViewInfo& hint, size_t index, Getter get)
{
    const KXCommandParam* p = TrackHintParam(hint, index);
    return p ? (p->*get)() : nullptr;
}

// A missing parameter reads as false, so an activation hint without its flag counts as a
// deactivation.
bool TrackHintBool(const CKXUpdateViewInfo& hint, size_t index)
{
    const KXCommandParam* p = TrackHintParam(hint, index);
    return p && p->GetBool();
}

} // namespace

// The function-local static is built on the first call and shared by all scene graphs; the
// reference is writable, so a hook set through one canvas applies to every other.
KXCanvasItemHooks& CKXSlideSceneGraph::GetItemHooks()
{
    static KXCanvasItemHooks hooks;
    return hooks;
}

// Counts the unbroken run of object items at the bottom of the scene. With 4 object items followed
// by cursor stops it returns 4; with nothing but object items it returns the item count. The
// result is only right while no other kind of item sits among the objects.
int CKXSlideSceneGraph::FirstTrackItemIndex() const
{
    int i = 0;
    while (i < GetItemCount() && dynamic_cast<CKXControlSceneItem*>(GetItem(i)))
        ++i;
    return i;
}

void CKXSlideSceneGraph::CreateTrackItems()
{
    if (!m_slide)
        return;
    CreateCursorItems(m_slide->GetCursorPath());
    for (const auto& area : m_slide->GetZoomAreas())
        if (CKXZoomAreaSceneItem* item = CreateZoomAreaItem(area.get())) {
            InsertItem(item);
            item->Refresh();
        }
    // Linking waits until every area has its item, because it looks the items up in m_zoomAreas.
    LinkZoomAreaItems();
    CreateClosedCaptionItem(m_slide->GetClosedCaption());
}

// Does not clear earlier items: a second call for the same path would overwrite the entries in
// m_cursors and leave the old items in the scene, so the hint handlers call DeleteCursorItems
// first.
void CKXSlideSceneGraph::CreateCursorItems(CKXCursorPath* path)
{
    if (!path || !m_slide)
        return;
    // Taken once, before the loop, so the stops form one run directly above the objects: with 4
    // object items, stops 0, 1 and 2 go to positions 4, 5 and 6.
    const int first = FirstTrackItemIndex();
    CKXProject* project = m_slide->GetProject();
    CKXCursorSceneItem* previous = nullptr;
    for (int i = 0; i < path->GetCount(); ++i) {
        CKXCursor* stop = path->GetCursor(i);
        auto* item = new CKXCursorSceneItem(stop, path->GetNextCursor(stop), project);
        item->SetSelected(stop->IsSelected());
        item->SetGraph(this);
        item->SetPrevious(previous);
        // The forward link can only be set once the following item exists, so each pass completes
        // the item before it. The first item gets a null previous and the last never gets a next.
        if (previous)
            previous->SetNext(item);
        InsertItem(item, first + i);
        item->Refresh();
        m_cursors[stop] = item;
        previous = item;
    }
}

void CKXSlideSceneGraph::DeleteCursorItems()
{
    // Two passes, so that every item is refreshed while it and its linked neighbours are still in
    // the scene; after the second pass the stored pointers are no longer used and the map is
    // emptied.
    for (const auto& [stop, item] : m_cursors)
        item->Refresh();
    for (const auto& [stop, item] : m_cursors)
        RemoveItem(item);
    m_cursors.clear();
}

// The item is entered in m_zoomAreas at once, before the caller has put it in the scene. Anything
// computed from the size of that map must therefore be worked out before this call.
CKXZoomAreaSceneItem* CKXSlideSceneGraph::CreateZoomAreaItem(CKXZoomArea* area)
{
    if (!area)
        return nullptr;
    auto* item = new CKXZoomAreaSceneItem(area);
    item->SetGraph(this);
    m_zoomAreas[area] = item;
    item->SetSelected(area->IsSelected());
    return item;
}

// Neighbours are the areas themselves, not their items, and the ends get null: for A, B, C the
// pairs are (null, B), (A, C) and (B, null). One insertion or removal changes the pairs of the
// adjoining areas, so all are set again each time.
void CKXSlideSceneGraph::LinkZoomAreaItems()
{
    if (!m_slide)
        return;
    const auto& areas = m_slide->GetZoomAreas();
    for (size_t i = 0; i < areas.size(); ++i)
        if (CKXZoomAreaSceneItem* item = FindZoomAreaItem(areas[i].get()))
            item->SetNeighbours(i > 0 ? areas[i - 1].get() : nullptr,
                                i + 1 < areas.size() ? areas[i + 1].get() : nullptr);
}

// Keeps at most one caption item: while one exists the call does nothing, so new captions show
// only after DeleteClosedCaptionItem.
void CKXSlideSceneGraph::CreateClosedCaptionItem(CKXClosedCaption* captions)
{
    if (!captions || m_captionItem)
        return;
    CKXSlide* slide = captions->GetSlide();
    auto* item = new CKXClosedCaptionSceneItem(captions, slide ? slide->GetProject() : nullptr);
    item->SetGraph(this);
    item->SetSelected(captions->IsSelected());
    // Taking the index of the active-window item puts the captions directly below it.
    InsertItem(item, m_activeWindowItem ? IndexOf(m_activeWindowItem) : -1);
    m_captionItem = item;
    item->Refresh();
}

void CKXSlideSceneGraph::DeleteClosedCaptionItem()
{
    if (!m_captionItem)
        return;
    m_captionItem->Refresh();
    // The member is cleared before the removal, so code reached from RemoveItem that asks for the
    // caption item finds none instead of one on its way out.
    CKXSceneItem* doomed = m_captionItem;
    m_captionItem = nullptr;
    RemoveItem(doomed);
}

// Accepts null, which lets the hint handlers pass on a parameter that may be missing without
// testing it first.
CKXCursorSceneItem* CKXSlideSceneGraph::FindCursorItem(const CKXCursor* stop) const
{
    auto it = stop ? m_cursors.find(stop) : m_cursors.end();
    return it == m_cursors.end() ? nullptr : it->second;
}

CKXZoomAreaSceneItem* CKXSlideSceneGraph::FindZoomAreaItem(const CKXZoomArea* area) const
{
    auto it = area ? m_zoomAreas.find(area) : m_zoomAreas.end();
    return it == m_zoomAreas.end() ? nullptr : it->second;
}

// Acts only in recording state 2. The call with beforeItems set clips to the project's size and
// applies the zoom areas; the other call draws the captions. The clip is not undone here, so it
// also holds for what the caller draws next on the same context.
void CKXSlideSceneGraph::DrawPreviewTracks(CKXGraphicsContext* gc, bool beforeItems)
{
    if (!gc || !m_slide || GetRecordingState() != 2)
        return;
    const wxInt64 t = GetRecordingTime();
    if (!beforeItems) {
        if (m_captionItem)
            m_captionItem->DrawAtTime(gc, t);
        return;
    }
    if (const CKXProject* project = m_slide->GetProject())
        gc->Clip(0, 0, project->GetWidth(), project->GetHeight());
    // Follows the slide's order of areas; m_zoomAreas is sorted by pointer and would give an
    // arbitrary one.
    for (const auto& area : m_slide->GetZoomAreas())
        if (CKXZoomAreaSceneItem* item = FindZoomAreaItem(area.get()))
            item->DrawAtTime(gc, t);
}

// Parameters are the area, its index and its slide, in that order. A hint for another slide is
// dropped.
void CKXSlideSceneGraph::OnZoomAreaHint(const CKXUpdateViewInfo& hint)
{
    CKXZoomArea* area = TrackHintPointer<CKXZoomArea>(hint, 0, &KXCommandParam::GetPlainRecord);
    const CKXSlide* slide = TrackHintPointer<CKXSlide>(hint, 2, &KXCommandParam::GetSlide);
    if (!area || !m_slide || slide != m_slide)
        return;
    // Undo turns the meaning round: a done insert and an undone remove both give true, an undone
    // insert and a done remove both give false.
    const bool insert = (hint.GetCode() == kxCMD_INSERT_ZOOMAREA) != hint.IsUndo();
    if (insert) {
        if (!FindZoomAreaItem(area)) {
            const KXCommandParam* indexParam = TrackHintParam(hint, 1);
            const int index = indexParam ? int(indexParam->GetLong()) : 0;
            // Within the areas' own stretch of the scene, below the captions.
            const int n = FirstTrackItemIndex() + int(m_cursors.size());
            // With 4 objects, 2 stops and 3 areas, index 1 gives 6 + 1 = 7, while index 10 is
            // clamped to 3 and gives 9, just above the last area. This has to precede
            // CreateZoomAreaItem, which enlarges m_zoomAreas and would raise the upper limit by
            // one.
            const int at = n + std::clamp(index, 0, int(m_zoomAreas.size()));
            CKXZoomAreaSceneItem* item = CreateZoomAreaItem(area);
            InsertItem(item, at);
            item->Refresh();
        }
    } else if (CKXZoomAreaSceneItem* item = FindZoomAreaItem(area)) {
        item->Refresh();
        m_zoomAreas.erase(area);
        RemoveItem(item);
    }
    LinkZoomAreaItems();
}

// True means the code belongs here, not that something changed: hints for another slide or with
// missing parameters also return true.
bool CKXSlideSceneGraph::OnTrackHint(const CKXUpdateViewInfo& hint)
{
    const int code = hint.GetCode();
    switch (code) {
    case kxCMD_INSERT_ZOOMAREA:
    case kxCMD_REMOVE_ZOOMAREA:
        OnZoomAreaHint(hint);
        return true;
    case kxSLIDE_CMD_CURSOR_PATH:
        if (m_slide && TrackHintPointer<CKXSlide>(hint, 0, &KXCommandParam::GetSlide) == m_slide) {
            // The stops are rebuilt as a whole, since each item was given its next stop and its
            // linked neighbours at creation.
            DeleteCursorItems();
            CreateCursorItems(m_slide->GetCursorPath());
        }
        return true;
    case kxSLIDE_CMD_CLOSED_CAPTION:
        if (m_slide && TrackHintPointer<CKXSlide>(hint, 0, &KXCommandParam::GetSlide) == m_slide) {
            DeleteClosedCaptionItem();
            CreateClosedCaptionItem(m_slide->GetClosedCaption());
        }
        return true;
    case kxSLIDE_CMD_EFFECT:
    case kxSLIDE_CMD_EFFECT_DURATION:
    case kxSLIDE_CMD_EFFECT_DIRECTION:
        if (m_renderer && m_slide && TrackHintPointer<CKXSlide>(hint, 0, &KXCommandParam::GetSlide) == m_slide)
            m_renderer->Invalidate(kxSLIDE_DROP_EFFECT);
        return true;
    case kxPROJECT_CMD_BG_COLOUR:
        AddDirtyRect(wxRect(0, 0, m_sceneWidth, m_sceneHeight));
        return true;
    case kxPROJECT_CMD_TRANSLATION:
        for (const auto& [object, item] : m_objects) {
            item->Invalidate(24);
            item->Refresh();
        }
        // The caption item has to be redrawn after a translation change too, so this case runs on
        // into the caption ones.
        [[fallthrough]];
    case kxPROJECT_CMD_CAPTION_LINE:
    case kxPROJECT_CMD_CAPTION_FILL:
    case kxPROJECT_CMD_CAPTION_TEXT:
    case kxPROJECT_CMD_CAPTION_BASE_STYLE:
        if (m_captionItem) {
            m_captionItem->Invalidate(0);
            m_captionItem->Refresh();
        }
        return true;
    case kTrackHintResourceChanged: {
        const CKXResourceItemInfo* resource =
            TrackHintPointer<CKXResourceItemInfo>(hint, 0, &KXCommandParam::GetResourceItem);
        if (!resource)
            return true;
        for (const auto& [object, item] : m_objects)
            if (object->UsesResource(resource, true)) {
                item->Invalidate(1);
                item->Refresh();
            }
        return true;
    }
    case kTrackHintResourceReplaced: {
        // Parameter 3 carries either an object or a cursor stop. The stop is tried only when no
        // object comes back; an object without an item in this scene is simply ignored.
        if (CKXControl* object = TrackHintPointer<CKXControl>(hint, 3, &KXCommandParam::GetControl)) {
            if (CKXSceneItem* item = FindObjectItem(object)) {
                item->Invalidate(128);
                item->Refresh();
            }
        } else if (CKXCursorSceneItem* item =
                       FindCursorItem(TrackHintPointer<CKXCursor>(hint, 3, &KXCommandParam::GetCursor))) {
            item->OnStopChanged(code, hint);
        }
        return true;
    }
    case kxPATH_CMD_INSERT:
    case kxPATH_CMD_REMOVE:
    case kxPATH_CMD_REPLACE:
    case kxPATH_CMD_VISIBLE:
    case kxPATH_CMD_LOCKED:
    case kxPATH_CMD_HIGHLIGHT:
    case kxPATH_CMD_SELECT_ALL:
    case kxPATH_CMD_DESELECT_ALL: {
        const CKXCursorPath* path = TrackHintPointer<CKXCursorPath>(hint, 0, &KXCommandParam::GetCursorPath);
        if (!path || !m_slide || path->GetSlide() != m_slide)
            return true;
        // Changes to the list of stops rebuild the items, select-all and deselect-all copy the
        // flag from each stop, and the remaining path codes only need a redraw because the stops
        // stay the same.
        if (code == kxPATH_CMD_INSERT || code == kxPATH_CMD_REMOVE || code == kxPATH_CMD_REPLACE) {
            DeleteCursorItems();
            CreateCursorItems(m_slide->GetCursorPath());
        } else if (code == kxPATH_CMD_SELECT_ALL || code == kxPATH_CMD_DESELECT_ALL) {
            for (const auto& [stop, item] : m_cursors)
                item->SetSelected(stop->IsSelected());
        } else {
            for (const auto& [stop, item] : m_cursors)
                item->Refresh();
        }
        return true;
    }
    // No slide test is made here; the lookup itself finds only stops that have an item in this
    // scene.
    case kxCURSOR_CMD_ACTIVATED:
        SetActiveFromHint(FindCursorItem(TrackHintPointer<CKXCursor>(hint, 0, &KXCommandParam::GetCursor)),
                          TrackHintBool(hint, 1));
        return true;
    case kxCAPTION_CMD_ACTIVATED: {
        const CKXClosedCaption* captions =
            TrackHintPointer<CKXClosedCaption>(hint, 0, &KXCommandParam::GetClosedCaption);
        if (m_captionItem && captions && m_captionItem->GetCaptions() == captions)
            SetActiveFromHint(m_captionItem, TrackHintBool(hint, 1));
        return true;
    }
    case kxZOOM_CMD_ACTIVATED:
        SetActiveFromHint(FindZoomAreaItem(TrackHintPointer<CKXZoomArea>(hint, 0, &KXCommandParam::GetPlainRecord)),
                          TrackHintBool(hint, 1));
        return true;
    default:
        break;
    }

    // The range test relies on the numeric order of the cursor codes, so a code added between
    // these two limits is handled here as well. The slide is parameter 1, unlike the path hints,
    // which lead to it through the path.
    if ((code >= kxCURSOR_CMD_IMAGE && code <= kxCURSOR_CMD_CLICK_SOUND) || code == kxCURSOR_CMD_LIVE_MOVE ||
        code == kxCURSOR_CMD_LIVE_CURVE || code == kxCURSOR_CMD_SELECTION_CHANGED || code == kxCURSOR_CMD_SELECT) {
        const CKXSlide* slide = TrackHintPointer<CKXSlide>(hint, 1, &KXCommandParam::GetSlide);
        if (!m_slide || slide != m_slide)
            return true;
        if (CKXCursorSceneItem* item = FindCursorItem(TrackHintPointer<CKXCursor>(hint, 0, &KXCommandParam::GetCursor)))
            item->OnStopChanged(code, hint);
        return true;
    }
    if (code >= kTrackHintBaseStyleFirst && code <= kTrackHintBaseStyleLast) {
        // One entry per base style code: 8001 gives 1, 8002 gives 2, 8003 gives 4 and 8004 gives
        // 1024. A wider range without more entries would read past the end.
        static const int masks[] = {1, 2, 4, 1024};
        const CKXBaseStyle* style = TrackHintPointer<CKXBaseStyle>(hint, 0, &KXCommandParam::GetBaseStyle);
        if (!style)
            return true;
        for (const auto& [object, item] : m_objects)
            if (object->UsesBaseStyle(style, true)) {
                item->Invalidate(masks[code - kTrackHintBaseStyleFirst]);
                item->Refresh();
            }
        return true;
    }
    if (code >= kxCAPTION_CMD_NODES && code <= kxCAPTION_CMD_DESELECT) {
        const CKXClosedCaption* captions =
            TrackHintPointer<CKXClosedCaption>(hint, 0, &KXCommandParam::GetClosedCaption);
        if (!captions || !m_slide || captions->GetSlide() != m_slide || !m_captionItem)
            return true;
        // Codes up to the locked one alter only how the captions look, so a redraw is enough; the
        // selection codes copy the flag from the model. Any other code in the range is consumed
        // without effect.
        if (code <= kxCAPTION_CMD_LOCKED)
            m_captionItem->Refresh();
        else if (code == kxCAPTION_CMD_SELECTION_CHANGED || code == kxCAPTION_CMD_SELECT ||
                 code == kxCAPTION_CMD_DESELECT)
            m_captionItem->SetSelected(captions->IsSelected());
        return true;
    }
    if (code >= kxZOOM_CMD_POSITION && code <= kxZOOM_CMD_DESELECT) {
        const CKXZoomArea* area = TrackHintPointer<CKXZoomArea>(hint, 0, &KXCommandParam::GetPlainRecord);
        // The lookup may run before the null test because it accepts null; the area itself is
        // dereferenced only after that test.
        CKXZoomAreaSceneItem* item = FindZoomAreaItem(area);
        if (!area || !m_slide || area->GetSlide() != m_slide || !item)
            return true;
        if (code <= kxZOOM_CMD_LOCKED)
            item->Refresh();
        else if (code == kxZOOM_CMD_SELECTION_CHANGED || code == kxZOOM_CMD_SELECT || code == kxZOOM_CMD_DESELECT)
            item->SetSelected(area->IsSelected());
        return true;
    }
    return false;
}
