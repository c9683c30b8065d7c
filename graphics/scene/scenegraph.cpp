/*
 * Turns mouse and key events into selecting and dragging scene items, and draws the items, their
 * handles, the selection band and the snap guides. A button press or a first arrow key opens a
 * gesture by recording a start and a current point; later events move only the current point. A
 * nonzero m_dragHitCode makes the gesture a drag of the selected items, zero makes a mouse gesture
 * a selection band. The release lets items finish first and then clears the gesture state. Areas
 * to repaint gather in one dirty rectangle, and the scene's extent is cached until it is marked
 * stale.
 */
#include "graphics/scene/scenegraph.h"

#include <cstdlib>

#include "core/kxgeometry.h"

// Marks m_start and m_current as unset. (0, 0) could not serve, because a keyboard drag starts
// there.
const wxPoint CKXSceneGraph::kNoPoint(-1000000, -1000000);

namespace {

// A drag below this squared distance (scene units) is still a click.
constexpr int kDragThresholdSquared = 32;

const signed char kDashes[] = {2, 2};

// Finds the snap position nearest to p; a tie goes to the lower one.
int NearestSnap(const KXSnapPositions& snaps, int p)
{
    // Needs at least one snap position, since std::prev of an empty set's end is undefined;
    // SnapDirection returns early for that case. With positions 10 and 20, p = 15 is 5 from both
    // and gives 10, while p = 16 gives 20.
    auto above = snaps.lower_bound(p);
    if (above == snaps.end())
        return *std::prev(above);
    if (above == snaps.begin())
        return *above;
    const int below = *std::prev(above);
    return *above - p < p - below ? *above : below;
}

// One direction of the snapping step. Every edge at the smallest distance adds its guide; the
// offset of the last of them (the largest proposed position) wins.
void SnapDirection(const KXSnapMap& map, const KXSnapPositions& snaps, std::vector<int>& guides,
                   int& snapped, int snapDistance)
{
    if (map.empty() || snaps.empty())
        return;
    // -1 means no distance yet, so the first edge is taken whatever its distance and its guide is
    // added without clearing; guides must therefore come in empty.
    int best = -1;
    int offset = 0;
    for (const auto& [proposed, origin] : map)
    {
        const int s = NearestSnap(snaps, proposed);
        const int d = std::abs(proposed - s);
        if (best >= 0 && d > best)
            continue;
        if (d < best)
            guides.clear();
        guides.push_back(s);
        best = d;
        // Measured from the origin, so it is the whole move and not a correction to the proposed
        // one. With snaps 100 and 204, edge 98 (origin 90) gives distance 2 and offset 10; edge
        // 205 (origin 200) is closer at 1, drops guide 100 and leaves guide 204 with offset 4.
        offset = s - origin;
    }
    // The distance must be strictly smaller than snapDistance. Otherwise snapped keeps the value
    // the caller gave it.
    if (best >= snapDistance)
        guides.clear();
    else
        snapped = offset;
}

} // namespace

CKXSceneGraph::CKXSceneGraph(CKXSceneView* view) : m_view(view)
{
    constexpr int kRound = KXPEN_SOLID | KXPEN_CAP_ROUND | KXPEN_JOIN_ROUND;
    m_pens[0] = CKXGraphicsPen(0xFF4D7399u, 1, kRound, 0, nullptr);
    m_pens[1] = CKXGraphicsPen(0x804D7399u, 1, KXPEN_USERDASH, 2, kDashes);
    m_pens[2] = CKXGraphicsPen(0xFF0080FFu, 1, kRound, 0, nullptr);
    m_pens[3] = CKXGraphicsPen(0x800080FFu, 1, KXPEN_USERDASH, 2, kDashes);
    m_brushes[0] = CKXGraphicsBrush(0xFFFFFFFFu);
    m_brushes[1] = CKXGraphicsBrush(0xFFFFF0B4u);
    m_brushes[2] = CKXGraphicsBrush(0xFF00FF00u);
    m_brushes[3] = CKXGraphicsBrush(0xFFFFF0B4u);
    ResetDragState();
}

CKXSceneGraph::~CKXSceneGraph()
{
    DeleteAllItems();
}

// Only compares the pointer and never calls the item or OnActiveItemChanged, unlike OnItemRemoved.
void CKXSceneGraph::ForgetItem(CKXSceneItem* item)
{
    if (m_hoverItem == item)
        m_hoverItem = nullptr;
    if (m_activeItem == item)
        m_activeItem = nullptr;
}

void CKXSceneGraph::SetSceneSize(int width, int height)
{
    m_sceneWidth = width;
    m_sceneHeight = height;
    // The view is not told here; the next UpdateExtent recomputes the extent and notifies it.
    m_extentStale = true;
}

void CKXSceneGraph::GetSceneSize(int* width, int* height) const
{
    if (width)
        *width = m_sceneWidth;
    if (height)
        *height = m_sceneHeight;
}

void CKXSceneGraph::GetViewScale(double* x, double* y) const
{
    double sx = 1, sy = 1;
    if (m_view)
        m_view->GetScale(&sx, &sy);
    if (x)
        *x = sx;
    if (y)
        *y = sy;
}

const CKXGraphicsPen& CKXSceneGraph::GetPen(int index) const
{
    if (index < 0 || index > 3)
        return KXNullGraphicsPen;
    return m_pens[index];
}

const CKXGraphicsBrush& CKXSceneGraph::GetBrush(int index) const
{
    // Pens and brushes share one index range: 0 to 3 are pens, 4 to 7 brushes, so index 5 is
    // m_brushes[1].
    if (index < 4 || index > 7)
        return KXNullGraphicsBrush;
    return m_brushes[index - 4];
}

void CKXSceneGraph::SetActiveItem(CKXSceneItem* item)
{
    CKXSceneItem* old = m_activeItem;
    // Set before the callbacks, so that one asking for the active item already sees the new one.
    // The old item is told first, then the graph, then the new item.
    m_activeItem = item;
    if (old)
        old->OnDeactivated();
    OnActiveItemChanged(old, item);
    if (item)
        item->OnActivated();
}

void CKXSceneGraph::OnActiveItemChanged(CKXSceneItem*, CKXSceneItem*) {}

wxRect CKXSceneGraph::GetGuideArea() const
{
    // The margin of 15 covers the guide lines, which DrawSnapGuides extends 10 beyond the scene. A
    // 100 x 50 scene gives (-15, -15, 130, 80).
    return wxRect(-15, -15, m_sceneWidth + 30, m_sceneHeight + 30);
}

void CKXSceneGraph::ClearGuides()
{
    if (m_guidesX.empty() && m_guidesY.empty())
        return;
    AddDirtyRect(GetGuideArea());
    m_guidesX.clear();
    m_guidesY.clear();
}

// Leaves m_keyboardDrag alone; the key handlers set and clear it themselves.
void CKXSceneGraph::ResetDragState()
{
    m_start = kNoPoint;
    m_current = kNoPoint;
    m_dragHitCode = 0;
    m_dragStarted = false;
    m_buttonPressed = false;
    m_snappedX = kNoOffset;
    m_snappedY = kNoOffset;
    ClearGuides();
}

wxRect CKXSceneGraph::RectFromPoints(const wxPoint& a, const wxPoint& b)
{
    return wxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x),
                  std::abs(a.y - b.y));
}

// The offset since the gesture began, not since the last event, and without any snapping. Outside
// a gesture both points are kNoPoint, which gives 0.
void CKXSceneGraph::GetDragOffset(int* dx, int* dy) const
{
    if (dx)
        *dx = m_current.x - m_start.x;
    if (dy)
        *dy = m_current.y - m_start.y;
}

void CKXSceneGraph::UpdateModifiers(const wxKeyboardState& state)
{
    m_modifiers.SetControlDown(state.ControlDown());
    m_modifiers.SetShiftDown(state.ShiftDown());
    m_modifiers.SetAltDown(state.AltDown());
    m_modifiers.SetMetaDown(state.MetaDown());
}

template <typename Call>
bool CKXSceneGraph::RouteEvent(wxEvent& event, Call call)
{
    // The selected items come first; the rest are asked only when none of those took the event.
    return OfferSelected(event, call) || OfferAll(event, call);
}

void CKXSceneGraph::OnMouseMove(wxMouseEvent& event)
{
    UpdateModifiers(event);
    if (event.Dragging() && event.LeftIsDown())
    {
        SetToolTip(wxString());
        const wxPoint previous = m_current;
        m_current = event.GetPosition();
        // Guides belong to one mouse position. DragItems finds them again, and SnapDirection
        // relies on the lists being empty.
        ClearGuides();
        if (m_dragHitCode != 0)
        {
            DragItems();
            return;
        }
        m_dragStarted = true;
        if (IsSet(m_start) && IsSet(m_current))
        {
            const wxRect band = RectFromPoints(m_start, m_current);
            wxRect old = IsSet(previous) ? RectFromPoints(m_start, previous) : band;
            SelectInRect(band, true);
            // The previous band is included so that a shrinking one is erased: going from 100 x 80
            // to 60 x 50 must still repaint the larger area. The inflation leaves room for the
            // outline.
            AddDirtyRect(old.Union(band).Inflate(2));
        }
        return;
    }
    // When no item takes the move, the tooltip and cursor left by an earlier item are reset.
    if (!RouteEvent(event, [&](CKXSceneItem* item, int mode) { item->OnMouseMove(event, mode); }))
    {
        SetToolTip(wxString());
        SetCursor(wxCURSOR_ARROW);
    }
}

void CKXSceneGraph::DragItems()
{
    // A move of (4, 4) has squared distance 32 and is still a click; (6, 0) has 36 and starts the
    // drag. Hit codes from KXHIT_USER up start at once. After the start the distance no longer
    // matters, so items can be dragged back to where they were.
    if (m_dragHitCode < KXHIT_USER && !m_dragStarted &&
        kxDistanceSquared(m_start, m_current) <= kDragThresholdSquared)
        return;
    m_dragStarted = true;
    KXSnapMap xs, ys;
    const bool snap = m_snapEnabled && !m_modifiers.ControlDown();
    // A copy, so that a callback that changes the selection cannot invalidate the loops below.
    const std::vector<CKXSceneItem*> selected = GetSelectedItems();
    // With snapping on, this pass fills the maps that SnapDirection searches. Holding Control
    // turns snapping off for the moment, and the null maps then make this the only pass.
    for (CKXSceneItem* item : selected)
        item->DragBy(snap ? &xs : nullptr, snap ? &ys : nullptr);
    if (!snap)
        return;
    SnapDirection(xs, m_snapX, m_guidesX, m_snappedX, GetSnapDistance());
    SnapDirection(ys, m_snapY, m_guidesY, m_snappedY, GetSnapDistance());
    if (m_guidesX.empty() && m_guidesY.empty())
    {
        m_snappedX = m_snappedY = kNoOffset;
        return;
    }
    // The second pass runs while m_snappedX and m_snappedY hold the offsets found. One of them may
    // still be kNoOffset when only the other direction snapped.
    for (CKXSceneItem* item : selected)
        item->DragBy(nullptr, nullptr);
    AddDirtyRect(GetGuideArea());
    // The offsets apply to this one pass; the next mouse move must start from the unsnapped
    // position again.
    m_snappedX = m_snappedY = kNoOffset;
}

void CKXSceneGraph::ButtonDown(wxMouseEvent& event, bool left)
{
    // A keyboard drag still open is finished first, through a made-up key release, so its items
    // get EndDrag before ResetDragState wipes the state. Any arrow key code would do. The made-up
    // event carries no modifiers, which is why UpdateModifiers for the real event must follow.
    if (m_keyboardDrag)
    {
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = WXK_LEFT;
        OnKeyUp(up);
    }
    UpdateModifiers(event);
    ResetDragState();
    m_buttonPressed = true;
    m_start = m_current = event.GetPosition();
    const bool handled = RouteEvent(event, [&](CKXSceneItem* item, int mode) {
        if (left)
            item->OnLeftDown(event, mode);
        else
            item->OnRightDown(event, mode);
    });
    if (!handled)
        DeselectAll();
    // ResetDragState zeroed the code, so a nonzero value was set while the press was routed. With
    // zero, later moves draw a selection band.
    if (m_dragHitCode == 0)
        return;
    if (left)
    {
        // Snap positions are gathered once per left press, before BeginDrag, so they describe the
        // items where they stood and do not follow them during the drag.
        m_snapX.clear();
        m_snapY.clear();
        for (int i = 0; i < GetItemCount(); ++i)
            GetItem(i)->CollectSnapPositions(&m_snapX, &m_snapY, true);
        CollectFixedSnapGuides();
    }
    const std::vector<CKXSceneItem*> selected = GetSelectedItems();
    for (CKXSceneItem* item : selected)
        item->BeginDrag();
}

void CKXSceneGraph::OnLeftDown(wxMouseEvent& event)
{
    ButtonDown(event, true);
}

void CKXSceneGraph::OnRightDown(wxMouseEvent& event)
{
    ButtonDown(event, false);
}

void CKXSceneGraph::ButtonUp(wxMouseEvent& event, bool left)
{
    UpdateModifiers(event);
    // Ignores a release whose press did not arrive here. With both buttons down, the first release
    // ends the gesture and the second stops at this check.
    if (!m_buttonPressed)
        return;
    const wxPoint previous = m_current;
    m_current = event.GetPosition();
    // Erases the band, both as last drawn and as it reaches to the release point. This has to
    // happen before ResetDragState forgets the points.
    if (m_dragHitCode == 0 && m_dragStarted && IsSet(m_start) && IsSet(m_current))
    {
        wxRect band = RectFromPoints(m_start, m_current);
        if (IsSet(previous))
            band.Union(RectFromPoints(m_start, previous));
        AddDirtyRect(band.Inflate(2));
    }
    RouteEvent(event, [&](CKXSceneItem* item, int mode) {
        if (left)
            item->OnLeftUp(event, mode);
        else
            item->OnRightUp(event, mode);
    });
    if (m_dragHitCode != 0)
    {
        const std::vector<CKXSceneItem*> selected = GetSelectedItems();
        for (CKXSceneItem* item : selected)
            item->EndDrag();
    }
    // Comes after the release handlers and EndDrag, which can still read the drag offset and hit
    // code. The extent is updated last, from the items' final places.
    ResetDragState();
    ClearItemsChangedFlags();
    UpdateExtent();
}

void CKXSceneGraph::OnLeftUp(wxMouseEvent& event)
{
    ButtonUp(event, true);
}

void CKXSceneGraph::OnRightUp(wxMouseEvent& event)
{
    ButtonUp(event, false);
}

void CKXSceneGraph::OnLeftDClick(wxMouseEvent& event)
{
    UpdateModifiers(event);
    RouteEvent(event, [&](CKXSceneItem* item, int mode) { item->OnLeftDClick(event, mode); });
}

static bool IsArrowKey(int code)
{
    return code == WXK_LEFT || code == WXK_RIGHT || code == WXK_UP || code == WXK_DOWN;
}

void CKXSceneGraph::OnKeyDown(wxKeyEvent& event)
{
    UpdateModifiers(event);
    const int key = event.GetKeyCode();
    // Arrow keys do nothing here while a mouse button gesture is open or nothing is selected.
    if (m_buttonPressed || GetSelectedCount() == 0 || !IsArrowKey(key))
        return;
    const std::vector<CKXSceneItem*> selected = GetSelectedItems();
    // Only the first key press opens the drag; repeats and further arrow keys add to the same
    // offset. Three presses of Right with Control held give an offset of 30.
    if (!m_keyboardDrag)
    {
        ResetDragState();
        m_keyboardDrag = true;
        // Shift is looked at only when the drag opens, so pressing or releasing it later does not
        // change the hit code until the next drag.
        if (event.ShiftDown())
            m_dragHitCode = (key == WXK_LEFT || key == WXK_RIGHT) ? KXHIT_RIGHT : KXHIT_BOTTOM;
        else
            m_dragHitCode = KXHIT_BODY;
        // The origin is arbitrary, since only the difference between the two points counts.
        m_start = m_current = wxPoint(0, 0);
        for (CKXSceneItem* item : selected)
            item->BeginDrag();
    }
    const int step = event.ControlDown() ? 10 : 1;
    switch (key)
    {
    case WXK_LEFT: m_current.x -= step; break;
    case WXK_RIGHT: m_current.x += step; break;
    case WXK_UP: m_current.y -= step; break;
    case WXK_DOWN: m_current.y += step; break;
    }
    // Null maps: keyboard moves do not snap.
    for (CKXSceneItem* item : selected)
        item->DragBy(nullptr, nullptr);
    event.Skip(false);
}

void CKXSceneGraph::OnKeyUp(wxKeyEvent& event)
{
    UpdateModifiers(event);
    // The release of any arrow key ends the drag, even when another one is still held; that key's
    // next repeat opens a new drag.
    if (!m_keyboardDrag || !IsArrowKey(event.GetKeyCode()))
        return;
    const std::vector<CKXSceneItem*> selected = GetSelectedItems();
    for (CKXSceneItem* item : selected)
        item->EndDrag();
    m_keyboardDrag = false;
    ResetDragState();
    ClearItemsChangedFlags();
    UpdateExtent();
    event.Skip(false);
}

void CKXSceneGraph::OnChar(wxKeyEvent&) {}

void CKXSceneGraph::OnCommand(wxCommandEvent& event)
{
    // Goes from the last item to the first, the reverse of the drawing order, so items drawn on
    // top are asked first.
    for (int i = GetItemCount() - 1; i >= 0; --i)
    {
        // A handler may have removed items, so the index is checked against the current count
        // again.
        if (i >= GetItemCount())
            continue;
        GetItem(i)->OnCommand(event);
        // An item passes the command on by leaving the event skipped; an unskipped event ends the
        // walk.
        if (!event.GetSkipped())
            return;
    }
}

void CKXSceneGraph::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (m_activeItem)
        m_activeItem->OnUpdateUI(event);
}

void CKXSceneGraph::OnItemSelected(CKXSceneItem* item)
{
    if (m_activeItem)
        m_activeItem->Refresh();
    item->Refresh();
    SetActiveItem(item);
}

void CKXSceneGraph::OnItemDeselected(CKXSceneItem* item)
{
    item->Refresh();
    if (m_activeItem != item)
        return;
    // Cleared before the callbacks, so they do not find the deselected item still active.
    m_activeItem = nullptr;
    item->OnDeactivated();
    OnActiveItemChanged(item, nullptr);
    if (GetSelectedCount() == 0)
        return;
    CKXSceneItem* first = GetSelectedItems().front();
    // The first item still selected takes over, or its active child when it has one.
    CKXSceneItem* next = first->GetActiveChild() ? first->GetActiveChild() : first;
    SetActiveItem(next);
    next->Refresh();
}

void CKXSceneGraph::OnItemAdded(CKXSceneItem*) {}

void CKXSceneGraph::OnItemRemoved(CKXSceneItem* item)
{
    if (m_hoverItem == item)
        m_hoverItem = nullptr;
    if (m_activeItem != item)
        return;
    m_activeItem = nullptr;
    item->OnDeactivated();
    OnActiveItemChanged(item, nullptr);
    const std::vector<CKXSceneItem*> selected = GetSelectedItems();
    for (CKXSceneItem* other : selected)
    {
        // The selection may still list the item being removed, which must not become active again.
        if (other == item)
            continue;
        CKXSceneItem* next = other->GetActiveChild() ? other->GetActiveChild() : other;
        SetActiveItem(next);
        next->Refresh();
    }
}

void CKXSceneGraph::DrawBackground(CKXGraphicsContext*) {}

void CKXSceneGraph::DrawSnapGuides(CKXGraphicsContext* gc)
{
    if (!gc || (m_guidesX.empty() && m_guidesY.empty()))
        return;
    gc->PushState();
    gc->SetPen(CKXGraphicsPen(0xFFFF8000u, 1, KXPEN_SOLID, 0, nullptr));
    for (int v : m_guidesX)
        gc->StrokeLine(LogicalToSceneX(v), -10, LogicalToSceneX(v), m_sceneHeight + 10);
    for (int v : m_guidesY)
        gc->StrokeLine(-10, LogicalToSceneY(v), m_sceneWidth + 10, LogicalToSceneY(v));
    gc->PopState();
}

void CKXSceneGraph::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    if (!gc)
        return;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CKXSceneItem* item = GetItem(i);
        if (item->GetDrawRect().Intersects(clip))
            item->Draw(gc, clip);
    }
    // Handles are drawn after all items so that no item covers them. Going backwards puts those of
    // the first selected item on top.
    const std::vector<CKXSceneItem*>& selected = GetSelectedItems();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        (*it)->DrawHandles(gc, clip);
    if (IsSet(m_start) && IsSet(m_current) && m_start != m_current && m_dragHitCode == 0)
    {
        gc->PushState();
        const wxRect band = RectFromPoints(m_start, m_current);
        const CKXGraphicsMatrix m = gc->GetTransform();
        double x = band.x, y = band.y, w = band.width, h = band.height;
        // The band is converted to the context's target coordinates and drawn under a fresh
        // matrix, so its outline does not grow with the zoom. At scale 2 without an offset, (10,
        // 10, 30, 20) is drawn as (20, 20, 60, 40) with a pen still 1 wide.
        m.TransformPoint(&x, &y);
        m.TransformDistance(&w, &h);
        gc->SetTransform(gc->CreateMatrix());
        gc->SetPen(CKXGraphicsPen(0xFF3399FFu, 1, KXPEN_SOLID, 0, nullptr));
        gc->SetBrush(CKXGraphicsBrush(0x460066CCu));
        gc->DrawRectangle(x, y, w, h);
        gc->PopState();
    }
}

void CKXSceneGraph::AddDirtyRect(const wxRect& rect)
{
    // Keeps a single bounding rectangle: (0, 0, 10, 10) and (90, 90, 10, 10) together become (0,
    // 0, 100, 100).
    if (m_dirty.IsEmpty())
        m_dirty = rect;
    else if (!rect.IsEmpty())
        m_dirty.Union(rect);
}

void CKXSceneGraph::SetCursor(wxStockCursor cursor)
{
    if (m_view)
        m_view->SetViewCursor(cursor);
}

void CKXSceneGraph::SetToolTip(const wxString& text)
{
    if (m_view)
        m_view->SetViewToolTip(text);
}

wxRect CKXSceneGraph::GetExtent()
{
    if (m_extentStale)
    {
        // Items outside the scene enlarge the extent: a 100 x 100 scene with an item at (120, 0,
        // 30, 30) is 150 wide. If the scene has no size, the first item's rectangle is the
        // starting point, so the origin is not forced in.
        wxRect e(0, 0, m_sceneWidth, m_sceneHeight);
        for (int i = 0; i < GetItemCount(); ++i)
        {
            const wxRect r = GetItem(i)->GetDrawRect();
            if (e.IsEmpty())
                e = r;
            else
                e.Union(r);
        }
        m_extent = e;
        m_extentStale = false;
    }
    return m_extent;
}

void CKXSceneGraph::ClearItemsChangedFlags()
{
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->ClearChangedFlag();
}

void CKXSceneGraph::UpdateExtent()
{
    // m_extent keeps its last computed value even while stale, which is what makes the comparison
    // below possible.
    const wxRect old = m_extent;
    m_extentStale = true;
    // GetExtent stands first in the condition so that the extent is recomputed even without a
    // view.
    if (GetExtent() == old || !m_view)
        return;
    m_view->UpdateVirtualSize();
    m_view->RefreshView();
    // RefreshView has just been called, so the collected rectangle is dropped. When the extent is
    // unchanged it stays for the next repaint.
    ResetDirtyRect();
}

// Stops at the first item that answers true; an empty scene gives false.
bool CKXSceneGraph::AnyItemQuery(int what)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItem(i)->Query(what))
            return true;
    return false;
}

void CKXSceneGraph::BroadcastToItems(int what, void* data)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (!GetItem(i)->Broadcast(what, data))
            return;
}
