/*
 * Builds the timeline's items from a slide or a whole project, stacks them in rows and carries out
 * what the user's gestures change. The order of the item list matters: slide bars, controls,
 * cursor stops, zoom areas and then captions, because rows are assigned by counting back from its
 * end. While an event is handled, items only queue actions and set flags. The handlers then commit
 * the queue, recompute start times and extent where needed, and repaint. Autosave is held from the
 * start of a drag until its command has been committed.
 */
#include "timeline/kxtimelinegraph.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <wx/font.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxvaluetext.h"
#include "model/objects/kxcontrol.h"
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

const wxString kScaleKey = wxS("ui.timeline.pixelspersec");
constexpr double kDefaultScale = 50;
// The lower limit also keeps the scale above zero, which XToMs and GetSnapDistance divide by.
constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 1000;

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, so moves to the left and to the right round
// alike.
int RoundHalfAway(double v)
{
    return static_cast<int>(std::lround(v));
}

CKXConfigsTableMan* AppSettings()
{
    KXConfig* config = KXConfig::Get();
    return config ? config->GetConfigTable() : nullptr;
}

} // namespace

// The host stays null when the view does not implement that interface, so it has to be tested
// before use.
CKXTimeLineSceneGraph::CKXTimeLineSceneGraph(CKXSceneView* view)
    : CKXSceneGraph(view), m_host(dynamic_cast<KXTimeLineViewHost*>(view))
{
    CKXConfigsTableMan* settings = AppSettings();
    SetPixelsPerSecond(settings ? settings->GetDouble(kScaleKey, float(kDefaultScale))
                                : kDefaultScale);
}

CKXTimeLineSceneGraph::~CKXTimeLineSceneGraph()
{
    // Queued actions are dropped, not run. Autosave is released next, while the document can still
    // be reached; HoldAutosave does nothing without one.
    ClearPendingActions();
    HoldAutosave(false);
    // The view that hosts the graph is being destroyed: it is asked for nothing more.
    m_host = nullptr;
    if (m_document)
        m_document->RemoveObserver(this);
    // The last scale is kept in the application's settings, where the constructor of the next
    // graph reads it.
    if (CKXConfigsTableMan* settings = AppSettings())
        settings->SetDouble(kScaleKey, float(m_pixelsPerSecond));
    // Items die with the base; their notices must not reach a graph half destroyed.
    m_rebuilding = true;
    DeleteAllItems();
}

CKXProject* CKXTimeLineSceneGraph::GetProject() const
{
    return m_document ? m_document->GetProject() : nullptr;
}

// ---- time scale

int CKXTimeLineSceneGraph::MsToX(int ms) const
{
    // At 50 pixels per second, 1500 ms is x = 75. One pixel then covers 20 ms, so a time does not
    // always survive the way to pixels and back: 1505 ms also gives 75, which XToMs turns into
    // 1500.
    return RoundHalfAway(ms / 1000.0 * m_pixelsPerSecond);
}

int CKXTimeLineSceneGraph::XToMs(int x) const
{
    return RoundHalfAway(x / m_pixelsPerSecond * 1000.0);
}

// Eight pixels expressed in milliseconds, so snapping feels the same at any zoom: 160 ms at 50
// pixels per second, 8 ms at 1000.
int CKXTimeLineSceneGraph::GetSnapDistance() const
{
    return RoundHalfAway(8 / m_pixelsPerSecond * 1000.0);
}

// The two results have different units: x is converted to milliseconds while y stays in pixels.
// Either pointer may be null.
void CKXTimeLineSceneGraph::GetDragOffset(int* dx, int* dy) const
{
    int x = 0, y = 0;
    CKXSceneGraph::GetDragOffset(&x, &y);
    if (dx)
        *dx = XToMs(x);
    if (dy)
        *dy = y;
}

void CKXTimeLineSceneGraph::SetPixelsPerSecond(double pps)
{
    // The new scale applies to the view even when there is no open project to store it in.
    m_pixelsPerSecond = std::clamp(pps, kMinScale, kMaxScale);
    CKXProject* project = GetProject();
    if (!project || !project->IsStorageOpen() || !project->GetConfigsTable())
        return;
    CKXConfigsTableMan* table = project->GetConfigsTable();
    // A project with no stored scale reads as the default, so setting 50 there writes nothing and
    // does not mark the project as modified.
    const double stored = table->GetDouble(kScaleKey, float(kDefaultScale));
    if (std::fabs(stored - m_pixelsPerSecond) <= 1e-5)
        return;
    table->SetDouble(kScaleKey, float(m_pixelsPerSecond));
    project->SetModified(true);
}

// ---- content

int CKXTimeLineSceneGraph::GetSlideOffset() const
{
    return m_singleSlide || !m_slide ? 0 : m_slide->GetStartTime();
}

size_t CKXTimeLineSceneGraph::GetSlideItemCount() const
{
    // The map of slide items is filled only when all slides are shown, so a single slide has to be
    // counted separately.
    if (m_singleSlide)
        return m_slideItem ? 1 : 0;
    return m_slideItems.size();
}

void CKXTimeLineSceneGraph::SetSlide(CKXSlide* slide)
{
    // Set for the whole rebuild, while items are deleted and the lists below do not match the
    // scene.
    m_rebuilding = true;
    DeleteAllItems();
    SetHoverItem(nullptr);
    SetActiveItem(nullptr);
    // These members hold plain pointers to the items just deleted, so they are emptied before
    // anything can look an item up.
    m_captionItem = nullptr;
    m_controlItems.clear();
    m_cursorItems.clear();
    m_zoomItems.clear();
    m_slideItems.clear();
    m_slideItem = nullptr;
    m_slide = slide;
    CKXProject* project = slide ? slide->GetProject() : nullptr;
    if (slide) {
        // Bars take their position from the start times, so these are brought up to date before
        // items are made.
        if (project)
            project->UpdateSlideStartTimes();
        if (m_singleSlide || !project) {
            m_slideItem = new CKXSlideTimeLineItem(this, slide);
            InsertItem(m_slideItem);
        }
        else {
            for (CKXSlide* each : project->GetSlideList()) {
                auto* item = new CKXSlideTimeLineItem(this, each);
                item->SetSelected(each->IsSelected());
                m_slideItems[each] = item;
                InsertItem(item);
                if (each == slide)
                    m_slideItem = item;
            }
        }
        // The project slide's controls go in before the slide's own. AssignRows joins the two
        // lists in the same order to pair controls with items.
        if (project && project->GetProjectSlide())
            for (CKXControl* control : project->GetProjectSlide()->GetControls())
                InsertItem(CreateControlItem(control));
        for (CKXControl* control : slide->GetControls())
            InsertItem(CreateControlItem(control));
        CreateCursorItems(slide->GetCursorPath(), false);
        for (const auto& area : slide->GetZoomAreas())
            InsertItem(CreateZoomAreaItem(area.get()));
        CreateClosedCaptionItem(slide->GetClosedCaption());
        // Rows depend on how many items of each kind there are, so this waits until all are
        // inserted. The extent is measured after it because an item's rectangle depends on its
        // row.
        AssignRows();
    }
    const wxRect extent = GetExtent();
    SetSceneSize(extent.width, extent.height);
    m_rebuilding = false;
}

// The item is entered in the lookup map but not in the scene; the caller inserts it. A null
// control gives a null item.
CKXSceneTimeLineItem* CKXTimeLineSceneGraph::CreateControlItem(CKXControl* control)
{
    if (!control)
        return nullptr;
    auto* item = new CKXControlTimeLineItem(this, control);
    item->SetSelected(control->IsSelected());
    m_controlItems[control] = item;
    return item;
}

CKXSceneTimeLineItem* CKXTimeLineSceneGraph::CreateZoomAreaItem(CKXZoomArea* area)
{
    if (!area)
        return nullptr;
    auto* item = new CKXZoomAreaTimeLineItem(this, area);
    item->SetSelected(area->IsSelected());
    m_zoomItems[area] = item;
    return item;
}

void CKXTimeLineSceneGraph::CreateCursorItems(CKXCursorPath* path, bool refresh)
{
    if (!path)
        return;
    // Stops go right after the slide bars and controls, even if zoom areas and captions are
    // already in the list. With one slide bar and three controls the first stop gets index 4. The
    // controls must therefore be in their map by now.
    const int base = int(GetSlideItemCount() + m_controlItems.size());
    CKXCursorTimeLineItem* previous = nullptr;
    for (int i = 0; i < path->GetCount(); ++i) {
        CKXCursor* stop = path->GetCursor(i);
        auto* item = new CKXCursorTimeLineItem(this, stop);
        // Neighbouring stops are linked both ways; the first has no previous stop and the last no
        // next one.
        item->SetPrevious(previous);
        if (previous)
            previous->SetNext(item);
        item->SetSelected(stop->IsSelected());
        InsertItem(item, base + i);
        if (refresh)
            AddDirtyRect(item->GetDrawRect());
        m_cursorItems[stop] = item;
        previous = item;
    }
}

void CKXTimeLineSceneGraph::RemoveCursorItems()
{
    // The rectangles are collected for all stops before the first is removed, while the items
    // still exist and are linked.
    for (const auto& [stop, item] : m_cursorItems)
        AddDirtyRect(item->GetDrawRect());
    for (const auto& [stop, item] : m_cursorItems)
        RemoveItem(item);
    m_cursorItems.clear();
}

void CKXTimeLineSceneGraph::CreateClosedCaptionItem(CKXClosedCaption* captions)
{
    // Every slide has a track; an empty one has no row.
    if (!captions || captions->GetNodes().empty())
        return;
    auto* item = new CKXClosedCaptionTimeLineItem(this, captions);
    item->SetSelected(captions->IsSelected());
    InsertItem(item);
    // The captions must stay the last item in the list, since AssignRows skips exactly one item at
    // the end when this pointer is set.
    m_captionItem = item;
    AddDirtyRect(item->GetDrawRect());
}

void CKXTimeLineSceneGraph::RemoveClosedCaptionItem()
{
    if (!m_captionItem)
        return;
    AddDirtyRect(m_captionItem->GetDrawRect());
    CKXSceneTimeLineItem* item = m_captionItem;
    // Cleared before the removal, so the member does not point to an item that is going away.
    m_captionItem = nullptr;
    RemoveItem(item);
}

namespace {

template <class Map, class Key>
CKXSceneTimeLineItem* Lookup(const Map& map, const Key* key)
{
    if (!key)
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

} // namespace

CKXSceneTimeLineItem* CKXTimeLineSceneGraph::FindControlItem(const CKXControl* control) const
{
    return Lookup(m_controlItems, control);
}

CKXSceneTimeLineItem* CKXTimeLineSceneGraph::FindCursorItem(const CKXCursor* stop) const
{
    return Lookup(m_cursorItems, stop);
}

CKXSceneTimeLineItem* CKXTimeLineSceneGraph::FindSlideItem(const CKXSlide* slide) const
{
    // The map is empty in this mode, so the slide is compared with the current one instead.
    if (m_singleSlide)
        return slide && slide == m_slide ? m_slideItem : nullptr;
    return Lookup(m_slideItems, slide);
}

CKXSceneTimeLineItem* CKXTimeLineSceneGraph::FindZoomAreaItem(const CKXZoomArea* area) const
{
    return Lookup(m_zoomItems, area);
}

// Searches from the end of the selection list and passes over slide bars, which lie in row 0.
CKXSceneTimeLineItem* CKXTimeLineSceneGraph::FindLastSelectedRowItem() const
{
    const std::vector<CKXSceneItem*>& selected = GetSelectedItems();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        auto* item = static_cast<CKXSceneTimeLineItem*>(*it);
        if (item->GetRow() >= 1)
            return item;
    }
    return nullptr;
}

// Walks the item list backwards and numbers the rows from the top. Take one slide with two
// controls, three stops, two zoom areas and captions, indexes 0 to 8. Item 8, the captions, gets
// row 1, items 7 and 6 share row 2, items 5 to 3 share row 3, and the controls at 2 and 1 get rows
// 4 and 5. The slide stays in row 0.
void CKXTimeLineSceneGraph::AssignRows()
{
    if (!m_slide)
        return;
    int row = 0;
    int slideItems = 1;
    CKXProject* project = m_slide->GetProject();
    if (m_singleSlide || !project) {
        if (m_slideItem)
            m_slideItem->SetRow(0);
        row = 1;
    }
    else {
        int count = 0;
        {
            // The lock covers only the reading of the count; the loop below works with the copy.
            wxCriticalSectionLocker lock(project->GetLock());
            count = project->GetSlideCount();
        }
        slideItems = count;
        for (int i = 0; i < count && i < GetItemCount(); ++i)
            static_cast<CKXSceneTimeLineItem*>(GetItem(i))->SetRow(0);
        row = count >= 1 ? 1 : 0;
    }
    int index = GetItemCount() - 1;
    auto itemAt = [this](int i) {
        return i >= 0 ? static_cast<CKXSceneTimeLineItem*>(GetItem(i)) : nullptr;
    };
    if (m_captionItem) {
        m_captionItem->SetRow(row++);
        --index;
    }
    const size_t zooms = m_zoomItems.size();
    for (size_t i = 0; i < zooms; ++i, --index)
        if (CKXSceneTimeLineItem* item = itemAt(index))
            item->SetRow(row);
    // A kind with no items takes up no row, so those below it move up.
    if (zooms > 0)
        ++row;
    const size_t stops = m_cursorItems.size();
    for (size_t i = 0; i < stops; ++i, --index)
        if (CKXSceneTimeLineItem* item = itemAt(index))
            item->SetRow(row);
    if (stops > 0)
        ++row;
    // Must repeat the order in which SetSlide inserted the controls, because control and item are
    // matched by position alone.
    std::vector<CKXControl*> objects;
    if (project && project->GetProjectSlide())
        objects = project->GetProjectSlide()->GetControls();
    objects.insert(objects.end(), m_slide->GetControls().begin(), m_slide->GetControls().end());
    // The bound on the index keeps the walk from reaching the slide bars at the head of the list.
    for (auto it = objects.rbegin(); it != objects.rend() && index >= slideItems; ++it, --index) {
        // A control with a negative start time gets no new row, but the index still moves past its
        // item, which keeps the others paired correctly.
        if ((*it)->GetStartTime() >= 0)
            if (CKXSceneTimeLineItem* item = itemAt(index))
                item->SetRow(row++);
    }
}

// Empty rectangles are passed over, so an item that takes no space does not stretch the scene.
wxRect CKXTimeLineSceneGraph::GetExtent()
{
    wxRect extent;
    for (int i = 0; i < GetItemCount(); ++i) {
        const wxRect r = GetItem(i)->GetDrawRect();
        if (extent.IsEmpty())
            extent = r;
        else if (!r.IsEmpty())
            extent.Union(r);
    }
    return extent;
}

// ---- pending actions

void CKXTimeLineSceneGraph::AddPendingAction(std::unique_ptr<KXCommandAction> action,
                                             bool undoable)
{
    if (!action)
        return;
    // The queue holds actions of one kind at a time. When a drag's notices are waiting and EndDrag
    // adds an undoable action, the notices are run first, which also keeps the order of events.
    if (!m_pending.empty() && undoable != m_pendingUndoable)
        CommitPendingActions();
    m_pending.push_back(std::move(action));
    // Set after the commit above, which resets the flag.
    m_pendingUndoable = undoable;
}

void CKXTimeLineSceneGraph::CommitPendingActions()
{
    // Without a document the actions stay in the queue.
    if (m_pending.empty() || !m_document)
        return;
    auto command = std::make_unique<KXCommand>(m_document, true, wxString(), this);
    command->SetActions(std::move(m_pending));
    // A vector that has been moved from is in an unspecified state; clearing it makes it empty for
    // certain.
    m_pending.clear();
    // An undoable command is handed over to the document. Any other runs here and is destroyed
    // when the function returns.
    if (m_pendingUndoable)
        m_document->SubmitCommand(std::move(command));
    else
        command->Do();
    ClearPendingActions();
}

void CKXTimeLineSceneGraph::ClearPendingActions()
{
    m_pending.clear();
    m_pendingUndoable = false;
}

// Clears the selection below the given control, at any depth, but leaves the control itself as it
// is. A notice is queued only for a child that was selected.
void CKXTimeLineSceneGraph::DeselectControlTree(CKXControl* control)
{
    KXControlList* children = control ? control->GetChildren() : nullptr;
    if (!children)
        return;
    for (CKXControl* child : *children) {
        DeselectControlTree(child);
        if (!child->IsSelected())
            continue;
        child->SetSelected(false);
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_SELECTION_CHANGED,
                                                            m_document, 1, true);
        action->AddControlParam(child, false);
        AddPendingAction(std::move(action), false);
    }
}

// Top-level controls keep their selection; only controls nested inside them lose it.
void CKXTimeLineSceneGraph::DeselectAllControls()
{
    if (!m_slide)
        return;
    if (CKXProject* project = m_slide->GetProject(); project && project->GetProjectSlide())
        for (CKXControl* control : project->GetProjectSlide()->GetControls())
            DeselectControlTree(control);
    for (CKXControl* control : m_slide->GetControls())
        DeselectControlTree(control);
}

std::vector<long> CKXTimeLineSceneGraph::TakeRulerMarks()
{
    std::vector<long> marks;
    // The swap empties the graph's list, so marks are handed out once and the next drawing starts
    // afresh.
    marks.swap(m_rulerMarks);
    return marks;
}

// ---- events

void CKXTimeLineSceneGraph::HoldAutosave(bool hold)
{
    // Repeated calls with the same value do nothing, so holds and releases stay paired on the
    // document. Key repeat during an arrow move asks for the hold again and again, yet one release
    // ends it.
    if (hold == m_autosaveHeld || !m_document)
        return;
    m_autosaveHeld = hold;
    if (hold)
        m_document->HoldAutosave();
    else
        m_document->ReleaseAutosave();
}

void CKXTimeLineSceneGraph::ApplyTiming()
{
    const bool timing = m_timingChanged;
    if (timing) {
        // Start times come before the extent, which is measured from bars placed by them. The flag
        // is cleared first, so a change reported during the update is kept for the next event.
        m_timingChanged = false;
        if (CKXProject* project = GetProject())
            project->UpdateSlideStartTimes();
        m_extentChanged = true;
    }
    if (m_extentChanged) {
        m_extentChanged = false;
        const wxRect extent = GetExtent();
        SetSceneSize(extent.width, extent.height);
        if (GetView())
            GetView()->UpdateVirtualSize();
    }
    // New start times move the bars of every later slide too, which never marked
    // themselves dirty.
    if (timing)
        RefreshWholeView();
}

void CKXTimeLineSceneGraph::RefreshWholeView()
{
    if (GetView())
        GetView()->RefreshView();
    // The whole view is repainted anyway, so the rectangles collected so far are no longer needed.
    ResetDirtyRect();
}

// Unlike ApplyTiming, this measures and repaints whether or not a flag is set.
void CKXTimeLineSceneGraph::ApplyExtentAndRefresh()
{
    m_extentChanged = false;
    const wxRect extent = GetExtent();
    SetSceneSize(extent.width, extent.height);
    if (GetView())
        GetView()->UpdateVirtualSize();
    RefreshWholeView();
}

void CKXTimeLineSceneGraph::FinishEvent()
{
    // Commands run first because they may change the timing themselves; ApplyTiming then handles
    // that within the same event.
    CommitPendingActions();
    ApplyTiming();
}

void CKXTimeLineSceneGraph::FinishPress()
{
    FinishEvent();
    // The press may have changed the selection and the active item anywhere in view.
    if (m_host)
        AddDirtyRect(m_host->GetVisibleSceneRect());
}

void CKXTimeLineSceneGraph::FinishRelease()
{
    FinishEvent();
    // The gesture's command may have lengthened or shortened the slides.
    ApplyExtentAndRefresh();
}

void CKXTimeLineSceneGraph::OnMouseMove(wxMouseEvent& event)
{
    CKXSceneGraph::OnMouseMove(event);
    FinishEvent();
}

void CKXTimeLineSceneGraph::OnLeftDown(wxMouseEvent& event)
{
    if (IsKeyboardDrag()) {
        // A press ends a move made with the arrow keys first, as its key release would.
        wxKeyEvent release(wxEVT_KEY_UP);
        release.m_keyCode = WXK_LEFT;
        OnKeyUp(release);
    }
    // The anchor is read before the base class handles the press, which may change the selection.
    // The run is selected afterwards, when the clicked item is the active one.
    CKXSceneTimeLineItem* anchor = RunSelectionAnchor(event);
    CKXSceneGraph::OnLeftDown(event);
    SelectRun(anchor);
    if (GetDragHitCode() != 0)
        HoldAutosave(true);
    FinishPress();
}

CKXSceneTimeLineItem* CKXTimeLineSceneGraph::RunSelectionAnchor(const wxMouseEvent& event) const
{
    // Only Shift without Ctrl asks for a run.
    if (!event.ShiftDown() || event.ControlDown())
        return nullptr;
    const std::vector<CKXSceneItem*>& selected = GetSelectedItems();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (auto* item = static_cast<CKXSceneTimeLineItem*>(*it); item->GetRow() >= 1)
            return item;
    return nullptr;
}

void CKXTimeLineSceneGraph::SelectRun(CKXSceneTimeLineItem* anchor)
{
    auto* clicked = static_cast<CKXSceneTimeLineItem*>(GetActiveItem());
    if (!anchor || !clicked || !clicked->IsSelected() || clicked->GetRow() < 1)
        return;
    // The zoom areas share one row, and so do the cursor stops. When a run starts or ends on
    // such a row, its other items take the opposite of their place in the list: the run
    // takes them from the side it comes from.
    std::set<int> sharedRows;
    // All items of such a kind lie in the same row, so the first one's row is enough.
    const auto addShared = [&](const auto& items) {
        if (!items.empty())
            sharedRows.insert(items.begin()->second->GetRow());
    };
    addShared(m_zoomItems);
    addShared(m_cursorItems);
    const int anchorRow = anchor->GetRow();
    const int clickedRow = clicked->GetRow();
    // Copied before the anchor is selected again, so an anchor that the click deselected counts as
    // newly added below and joins the drag.
    const std::vector<CKXSceneItem*> before = GetSelectedItems();
    anchor->SetSelected(true);
    bool inside = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        auto* item = static_cast<CKXSceneTimeLineItem*>(GetItem(i));
        const int row = item->GetRow();
        if (row < 1)
            continue;
        if (item == anchor || item == clicked) {
            // The flag flips at each end of the run. When the anchor itself is clicked there is no
            // run, and the other items outside row 0 are deselected.
            if (anchor != clicked)
                inside = !inside;
            continue;
        }
        bool select = inside;
        // Take controls A and B followed by stops 1, 2 and 3, with A as anchor and stop 2 clicked.
        // B lies inside and is selected. Stop 1 is also inside but on the clicked row, so it is
        // left out, while stop 3 is taken. If both ends are on the same row nothing is reversed,
        // and the run is simply what lies between them.
        if (anchorRow != clickedRow && (row == anchorRow || row == clickedRow) &&
            sharedRows.count(row))
            select = !inside;
        item->SetSelected(select);
    }
    clicked->MakePrimary();
    // Items the run added join a drag the click started.
    if (GetDragHitCode() != 0)
        for (CKXSceneItem* item : std::vector<CKXSceneItem*>(GetSelectedItems()))
            if (std::find(before.begin(), before.end(), item) == before.end())
                item->BeginDrag();
}

// The base class ends the drag and items queue their actions, then these are committed, and only
// then may autosave run again.
void CKXTimeLineSceneGraph::OnLeftUp(wxMouseEvent& event)
{
    CKXSceneGraph::OnLeftUp(event);
    FinishRelease();
    HoldAutosave(false);
}

void CKXTimeLineSceneGraph::OnRightDown(wxMouseEvent& event)
{
    // Runs and drags work with the right button as they do with the left, in the same order of
    // steps.
    CKXSceneTimeLineItem* anchor = RunSelectionAnchor(event);
    CKXSceneGraph::OnRightDown(event);
    SelectRun(anchor);
    if (GetDragHitCode() != 0)
        HoldAutosave(true);
    FinishPress();
}

void CKXTimeLineSceneGraph::OnRightUp(wxMouseEvent& event)
{
    CKXSceneGraph::OnRightUp(event);
    FinishRelease();
    HoldAutosave(false);
}

void CKXTimeLineSceneGraph::OnKeyDown(wxKeyEvent& event)
{
    // Read before the base class handles the key, to tell the first key of a move from its
    // repeats.
    const bool wasMoving = IsKeyboardDrag();
    CKXSceneGraph::OnKeyDown(event);
    if (IsKeyboardDrag()) {
        if (!wasMoving) {
            // Decided once, when the move starts. One selected item that moves with the arrow keys
            // is enough for the keys to go to the items; otherwise they go on to the play head.
            m_arrowMove = false;
            for (CKXSceneItem* item : GetSelectedItems())
                if (static_cast<CKXSceneTimeLineItem*>(item)->MovesWithArrowKeys())
                    m_arrowMove = true;
        }
        if (m_arrowMove) {
            HoldAutosave(true);
            FinishEvent();
            return;
        }
    }
    FinishEvent();
    MovePlayHeadByKey(event);
}

void CKXTimeLineSceneGraph::OnKeyUp(wxKeyEvent& event)
{
    // Read before the base class handles the release, which may end the move.
    const bool itemsMoving = IsKeyboardDrag() && m_arrowMove;
    CKXSceneGraph::OnKeyUp(event);
    if (!IsKeyboardDrag())
        m_arrowMove = false;
    FinishEvent();
    if (itemsMoving)
        ApplyExtentAndRefresh();
    // While the keyboard move goes on, the release of some other key does not let autosave run.
    if (!IsKeyboardDrag())
        HoldAutosave(false);
}

// ---- drawing

void CKXTimeLineSceneGraph::DrawBackground(CKXGraphicsContext* gc)
{
    if (!gc)
        return;
    wxRect visible;
    if (m_host)
        visible = m_host->GetVisibleSceneRect();
    else {
        int w = 0, h = 0;
        GetSceneSize(&w, &h);
        visible = wxRect(0, 0, w, h);
    }
    gc->PushState();
    gc->SetPen(CKXGraphicsPen(0xFFFFD2D2u, 1, KXPEN_SOLID, 0, nullptr));
    // Starts at the row boundary at or just above the visible top, but never at y = 0: with two
    // and a half rows scrolled away the first line is that of row 2.
    const int first = std::max(1, visible.y / kxTIMELINE_ROW_HEIGHT);
    for (int y = first * kxTIMELINE_ROW_HEIGHT; y <= visible.GetBottom();
         y += kxTIMELINE_ROW_HEIGHT)
        gc->StrokeLine(visible.x, y, visible.GetRight(), y);
    if (m_slideItem) {
        const wxRect box = m_slideItem->GetBox();
        // A single slide gets a line at its end; among several, the current one is shaded over the
        // full visible height.
        if (m_singleSlide) {
            gc->SetPen(CKXGraphicsPen(0xFFFF0000u, 1, KXPEN_SOLID, 0, nullptr));
            gc->StrokeLine(box.x + box.width, -2, box.x + box.width, 10000);
        }
        else {
            gc->SetPen(KXNullGraphicsPen);
            gc->SetBrush(CKXGraphicsBrush(0x1C000000u));
            gc->DrawRectangle(box.x, visible.y, box.width + 1, visible.height);
        }
    }
    gc->PopState();
}

void CKXTimeLineSceneGraph::DrawSnapGuides(CKXGraphicsContext* gc)
{
    if (!gc)
        return;
    gc->PushState();
    const KXTimelineMarks marks = m_document ? m_document->GetTimelineMarks() : KXTimelineMarks();
    if (marks.state == 1 || marks.state == 2) {
        const wxInt64 offset = m_singleSlide || !m_slide ? 0 : m_slide->GetStartTime();
        // An end of the range that is not set falls back to the position. With a start of -1, an
        // end of 4000 and a position of 1000, the band covers 1000 to 4000.
        wxInt64 start = marks.rangeStart >= 0 ? marks.rangeStart : marks.position;
        wxInt64 end = marks.rangeEnd >= 0 ? marks.rangeEnd : marks.position;
        if (start >= 0 && end >= 0) {
            // The range may have been set backwards; swapping keeps the width from going negative.
            if (end < start)
                std::swap(start, end);
            const int x1 = MsToX(int(start + offset));
            const int x2 = MsToX(int(end + offset));
            gc->SetPen(CKXGraphicsPen(0xFF3399FFu, 1, KXPEN_SOLID, 0, nullptr));
            gc->SetBrush(CKXGraphicsBrush(0x320066CCu));
            gc->DrawRectangle(x1, -10, x2 - x1, 10000);
        }
        const wxInt64 t = (marks.state == 1 ? marks.position : marks.playback) + offset;
        const bool orange = m_playHeadSnapped && marks.state == 1;
        gc->SetPen(CKXGraphicsPen(orange ? 0xFFFF8000u : 0xFF008F9Eu, 1, KXPEN_SOLID, 0, nullptr));
        const double x = std::round(double(t) / 1000.0 * m_pixelsPerSecond);
        gc->StrokeLine(x, -2, x, 10000);
    }
    gc->PopState();
    // Items add these labels while they are drawn, so they must be drawn before this runs. The
    // list is emptied afterwards, or old labels would appear again at the next repaint.
    if (!m_timeLabels.empty()) {
        gc->PushState();
        gc->SetFontFromWx(wxFont(8, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL),
                          *wxWHITE);
        gc->SetPen(CKXGraphicsPen(0xFF101010u, 1, KXPEN_SOLID, 0, nullptr));
        gc->SetBrush(CKXGraphicsBrush(0xFF303030u));
        for (const auto& [x, y, ms] : m_timeLabels) {
            const wxString text = kxFormatTimeCode(ms, true);
            double w = 0, h = 0;
            gc->GetTextExtent(text, &w, &h);
            const double top = y + (kxTIMELINE_ROW_HEIGHT - h) / 2;
            // The box starts 10 pixels to the right of the marked point and leaves 2 pixels on
            // each side of the text.
            gc->DrawRectangle(x + 10, top, w + 4, std::round(h));
            gc->DrawText(text, x + 12, top);
        }
        gc->PopState();
        m_timeLabels.clear();
    }
    CKXSceneGraph::DrawSnapGuides(gc);
}

// Adds times on the axis that items can snap to. A position of 1200 in a slide that starts at 5000
// becomes 6200 when all slides are shown.
void CKXTimeLineSceneGraph::CollectFixedSnapGuides()
{
    if (!m_document)
        return;
    const KXTimelineMarks marks = m_document->GetTimelineMarks();
    const int offset = GetSlideOffset();
    if (marks.state == 1 && marks.position >= 0)
        m_snapX.insert(int(marks.position) + offset);
    else if (marks.state == 2 && marks.paused)
        m_snapX.insert(int(marks.playback) + offset);
    // Both ends must be set here; no end is replaced by the position, as is done for drawing.
    if (marks.rangeStart >= 0 && marks.rangeEnd >= 0) {
        m_snapX.insert(int(marks.rangeStart) + offset);
        m_snapX.insert(int(marks.rangeEnd) + offset);
    }
}
