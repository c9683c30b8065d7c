/*
 * Holds the scene's tree of items, their selection, their default mouse handling, and the box
 * items that can be framed, snapped and resized. A container owns its items and keeps a second,
 * non-owning list of the selected ones, which is updated before the container is notified. A press
 * stores its hit code in the graph, and every drag step reads that code back to work out a new box
 * from the one saved by BeginDrag. Mouse handlers report that they took an event by un-skipping
 * it, and Refresh passes repaint areas on to the graph.
 */
#include "graphics/scene/sceneitem.h"

#include <algorithm>
#include <cmath>

#include "core/kxgeometry.h"
#include "graphics/context/contextbase.h"
#include "graphics/scene/scenegraph.h"

// ---------------------------------------------------------------------------------------------
// CKXSceneItemContainer

CKXSceneItemContainer::CKXSceneItemContainer() = default;

CKXSceneItemContainer::~CKXSceneItemContainer()
{
    DeleteAllItems();
}

void CKXSceneItemContainer::OnItemSelected(CKXSceneItem*) {}
void CKXSceneItemContainer::OnItemDeselected(CKXSceneItem*) {}
void CKXSceneItemContainer::OnItemAdded(CKXSceneItem*) {}
void CKXSceneItemContainer::OnItemRemoved(CKXSceneItem*) {}

// Takes ownership, so the item must not belong to another container. Any index outside the list
// appends: with three items, -1, 3 and 7 all put the new one last. Null is refused.
bool CKXSceneItemContainer::InsertItem(CKXSceneItem* item, int index)
{
    if (!item)
        return false;
    item->m_parent = this;
    std::unique_ptr<CKXSceneItem> owned(item);
    if (index < 0 || index >= GetItemCount())
        m_items.push_back(std::move(owned));
    else
        m_items.insert(m_items.begin() + index, std::move(owned));
    // SetSelected on an item without a parent changes only its flag, so an item that arrives
    // selected is entered in the list here.
    if (item->IsSelected())
    {
        m_selected.push_back(item);
        OnItemSelected(item);
    }
    OnItemAdded(item);
    return true;
}

void CKXSceneItemContainer::RemoveItem(CKXSceneItem* item)
{
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [item](const auto& p) { return p.get() == item; });
    // Null, or owned elsewhere: deleting it here would free it twice.
    if (!item || it == m_items.end())
        return;
    // Taken out of the selection before the notification, so the handler counts only the items
    // that stay selected.
    auto sel = std::find(m_selected.begin(), m_selected.end(), item);
    if (sel != m_selected.end())
    {
        m_selected.erase(sel);
        OnItemDeselected(item);
    }
    OnItemRemoved(item);
    // The notifications may have reordered the list.
    it = std::find_if(m_items.begin(), m_items.end(),
                      [item](const auto& p) { return p.get() == item; });
    if (it == m_items.end())
        return;
    // Held in a local, the item dies at the end of the function, when the list no longer contains
    // it.
    std::unique_ptr<CKXSceneItem> doomed = std::move(*it);
    m_items.erase(it);
}

void CKXSceneItemContainer::DeleteAllItems()
{
    // Cleared before any item dies, so the selection never holds a pointer to a deleted one.
    m_selected.clear();
    // Items leave the list before they die, so a destructor that looks at the container
    // never meets a half-destroyed sibling.
    std::vector<std::unique_ptr<CKXSceneItem>> doomed;
    doomed.swap(m_items);
    for (auto& item : doomed)
        item.reset();
}

// The target may equal the count, which means the end. Moving A from 0 to 2 in A B C D leaves B C
// D, and A goes back in at 1: B A C D, just before C, which was at 2.
bool CKXSceneItemContainer::MoveItem(int from, int to)
{
    const int count = GetItemCount();
    if (from < 0 || from >= count || to < 0 || to > count)
        return false;
    if (from == to)
        return true;
    std::unique_ptr<CKXSceneItem> item = std::move(m_items[from]);
    m_items.erase(m_items.begin() + from);
    // The order in the list is the drawing order, so the item's area has to be repainted although
    // its box stays the same.
    item->Refresh();
    // "Before the item that was at to": removing an earlier item shifted it down by one.
    const int at = to > from ? to - 1 : to;
    m_items.insert(m_items.begin() + at, std::move(item));
    return true;
}

void CKXSceneItemContainer::SelectAll()
{
    // SetSelected notifies the container in the middle of the loop. An index compared with the
    // current size copes with a list that changes meanwhile, where an iterator could become
    // invalid.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->IsSelected())
            m_items[i]->SetSelected(true);
}

void CKXSceneItemContainer::DeselectAll()
{
    // A copy, because SetSelected(false) erases the item from m_selected during the loop.
    const std::vector<CKXSceneItem*> selected = m_selected;
    for (CKXSceneItem* item : selected)
        item->SetSelected(false);
}

void CKXSceneItemContainer::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->SelectInRect(rect, deselectOutside);
}

CKXSceneItem* CKXSceneItemContainer::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_items[index].get();
}

int CKXSceneItemContainer::IndexOf(const CKXSceneItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// CKXSceneItem

CKXSceneItem::~CKXSceneItem()
{
    // DeleteAllItems removes items without notifications; the graph must not keep pointing
    // at them as its hover or active item.
    if (m_graph)
        m_graph->ForgetItem(this);
}

bool CKXSceneItem::Intersects(const wxRect& rect) const
{
    return GetBox().Intersects(rect);
}

// Marks the area last reported together with the present one, so the place an item has left is
// repainted too. A move from (0,0,10,10) to (30,0,10,10) marks (0,0,40,10). If the present area is
// empty, the old one is still marked.
void CKXSceneItem::Refresh()
{
    if (!m_graph)
        return;
    const wxRect now = GetUpdateRect();
    if (m_lastUpdateRect.IsEmpty())
        m_graph->AddDirtyRect(now);
    else
        m_graph->AddDirtyRect(wxRect(m_lastUpdateRect).Union(now));
    m_lastUpdateRect = now;
}

int CKXSceneItem::HitTest(int x, int y, int mode)
{
    return HitTest(wxPoint(x, y), mode);
}

wxStockCursor CKXSceneItem::GetCursor(int) const
{
    return wxCURSOR_CROSS;
}

void CKXSceneItem::OnMouseMove(wxMouseEvent& event, int mode)
{
    // Once the mouse moves, the Ctrl press is no longer a plain click and must not toggle the
    // selection on release.
    ClearFlags(KXSCENE_FLAG_PENDING_TOGGLE);
    if (event.Dragging())
        return;
    int hit = 0;
    if (mode == KXSCENE_PASS_SELECTION)
    {
        hit = HitTest(event.GetPosition(), KXSCENE_PASS_SELECTION);
        if (hit == 0)
            return;
    }
    else if (mode == KXSCENE_PASS_BODY)
    {
        hit = HitTest(event.GetPosition(), KXSCENE_PASS_BODY);
        if (hit == 0)
        {
            // Only a miss in the body pass ends the hover. After a miss in the selection pass the
            // item may still be hit in the body pass.
            if (m_graph && m_graph->GetHoverItem() == this)
            {
                m_graph->SetHoverItem(nullptr);
                OnMouseLeave(event, 0);
            }
            return;
        }
    }
    else
        return;
    if (!m_graph)
        return;
    // Enter and leave are sent only when the hovered item changes, the old item being told first.
    // The cursor below is set on every move, since the part under the mouse can change within one
    // item.
    if (m_graph->GetHoverItem() != this)
    {
        if (CKXSceneItem* old = m_graph->GetHoverItem())
            old->OnMouseLeave(event, 0);
        m_graph->SetHoverItem(this);
        OnMouseEnter(event, 0);
    }
    m_graph->SetCursor(GetCursor(hit));
    event.Skip(false);
}

// Moves the item to the end of the selection list without any selection notice, since it stays
// selected, and makes it the active item. An item that is not in the list is not added to it. The
// previously active item is refreshed as well, because its frame changes its look.
void CKXSceneItem::MakePrimary()
{
    if (m_parent)
    {
        auto& sel = m_parent->m_selected;
        auto it = std::find(sel.begin(), sel.end(), this);
        if (it != sel.end())
        {
            sel.erase(it);
            sel.push_back(this);
        }
    }
    if (m_graph)
    {
        if (CKXSceneItem* active = m_graph->GetActiveItem())
            active->Refresh();
        m_graph->SetActiveItem(this);
    }
    Refresh();
}

void CKXSceneItem::OnLeftDown(wxMouseEvent& event, int mode)
{
    ClearFlags(KXSCENE_FLAG_PENDING_TOGGLE);
    const bool ctrl = event.ControlDown();
    // A press on an item that is already selected leaves the others selected, so that they can be
    // dragged together. With Ctrl the toggle waits for the release, because the press may also
    // start a drag.
    if (mode == KXSCENE_PASS_SELECTION || (mode == KXSCENE_PASS_BODY && IsSelected()))
    {
        const int hit = HitTest(event.GetPosition(), mode);
        if (hit == 0)
            return;
        // DragBy reads this code later to know which edge or corner to pull, or that the whole box
        // moves.
        if (m_graph)
            m_graph->SetDragHitCode(hit);
        if (!ctrl)
            MakePrimary();
        if (ctrl)
            SetFlags(KXSCENE_FLAG_PENDING_TOGGLE);
        event.Skip(false);
        return;
    }
    if (mode != KXSCENE_PASS_BODY)
        return;
    const int hit = HitTest(event.GetPosition(), KXSCENE_PASS_BODY);
    if (hit == 0)
        return;
    // Without Ctrl the new item replaces the selection within its own container; with Ctrl it
    // joins it.
    if (!ctrl && m_parent)
        m_parent->DeselectAll();
    SetSelected(true);
    if (m_graph)
        m_graph->SetDragHitCode(hit);
    event.Skip(false);
}

// Carries out the toggle that a Ctrl press left pending, provided that no drag has started and the
// release still hits the item. A miss in the selection pass keeps the flag, so the body pass can
// still act on it.
void CKXSceneItem::OnLeftUp(wxMouseEvent& event, int mode)
{
    const bool pending = HasFlags(KXSCENE_FLAG_PENDING_TOGGLE);
    const bool noDrag = !m_graph || !m_graph->IsDragStarted();
    if (mode == KXSCENE_PASS_SELECTION)
    {
        if (HitTest(event.GetPosition(), KXSCENE_PASS_SELECTION) != 0)
        {
            event.Skip(false);
            if (pending && noDrag)
                SetSelected(!IsSelected());
            ClearFlags(KXSCENE_FLAG_PENDING_TOGGLE);
        }
        return;
    }
    if (mode != KXSCENE_PASS_BODY)
        return;
    ClearFlags(KXSCENE_FLAG_PENDING_TOGGLE);
    if (HitTest(event.GetPosition(), KXSCENE_PASS_BODY) == 0)
        return;
    // The parent of a top-level item is the graph itself, so any other parent means a group. An
    // unselected item may toggle on here only inside a group in which nothing is selected.
    const bool inGroup = m_parent && m_parent != static_cast<CKXSceneItemContainer*>(m_graph);
    if (pending && noDrag && (IsSelected() || (inGroup && m_parent->GetSelectedCount() == 0)))
        SetSelected(!IsSelected());
    event.Skip(false);
}

void CKXSceneItem::OnRightDown(wxMouseEvent& event, int mode)
{
    // The qualified call keeps to the base behaviour. A virtual call from here would enter an
    // override such as the group's OnLeftDown and offer the press to its children once more.
    CKXSceneItem::OnLeftDown(event, mode);
}

void CKXSceneItem::OnRightUp(wxMouseEvent& event, int mode)
{
    CKXSceneItem::OnLeftUp(event, mode);
}

void CKXSceneItem::OnLeftDClick(wxMouseEvent& event, int)
{
    event.Skip(false);
}

void CKXSceneItem::OnMouseEnter(wxMouseEvent&, int)
{
    if (m_graph)
        m_graph->SetToolTip(GetToolTip());
}

void CKXSceneItem::OnMouseLeave(wxMouseEvent&, int)
{
    if (m_graph)
        m_graph->SetToolTip(wxString());
}

void CKXSceneItem::OnCommand(wxCommandEvent&) {}
void CKXSceneItem::OnUpdateUI(wxUpdateUIEvent&) {}

void CKXSceneItem::SetSelected(bool selected)
{
    // Without this check a repeated call would enter the item twice in the parent's list and
    // notify it again.
    if (m_selected == selected)
        return;
    m_selected = selected;
    if (!m_parent)
        return;
    // The list changes before the notice in both directions. The group's handlers depend on it: a
    // count of 1 tells them of the first selected child, 0 that the last one has gone.
    auto& list = m_parent->m_selected;
    if (selected)
    {
        list.push_back(this);
        m_parent->OnItemSelected(this);
    }
    else
    {
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_parent->OnItemDeselected(this);
    }
}

void CKXSceneItem::DragBy(KXSnapMap*, KXSnapMap*) {}
void CKXSceneItem::ApplyTransform(const CKXGraphicsMatrix&) {}

bool CKXSceneItem::ClearChangedFlag()
{
    const bool was = HasFlags(KXSCENE_FLAG_CHANGED);
    ClearFlags(KXSCENE_FLAG_CHANGED);
    return was;
}

void CKXSceneItem::Invalidate(int) {}

bool CKXSceneItem::IsActive(bool) const
{
    return m_graph && m_graph->GetActiveItem() == this;
}

void CKXSceneItem::CollectSelected(std::vector<CKXSceneItem*>& list)
{
    if (IsSelected())
        list.push_back(this);
}

void CKXSceneItem::BuildContextMenu(wxMenu*) {}

// With deselectOutside false the selection can only grow. Intersects is virtual, so a group is
// judged by its children and not by its box.
void CKXSceneItem::SelectInRect(const wxRect& rect, bool deselectOutside)
{
    if (Intersects(rect))
    {
        if (!IsSelected())
            SetSelected(true);
    }
    else if (deselectOutside && IsSelected())
        SetSelected(false);
}

bool CKXSceneItem::Query(int) const
{
    return false;
}

bool CKXSceneItem::Broadcast(int, void*)
{
    return true;
}

// Climbs the parents and returns the outermost group below the graph: for a box in an inner group
// in an outer group, the outer one. The result is null for a top-level item, or when a container
// on the way is not itself an item.
CKXSceneItem* CKXSceneItem::GetTopLevelGroup() const
{
    CKXSceneItemContainer* graph = m_graph;
    CKXSceneItem* group = nullptr;
    for (CKXSceneItemContainer* parent = m_parent; parent && parent != graph;)
    {
        group = dynamic_cast<CKXSceneItem*>(parent);
        if (!group)
            return nullptr;
        parent = group->m_parent;
    }
    return group;
}

// ---------------------------------------------------------------------------------------------
// CKXSceneBoxItem

wxRect CKXSceneBoxItem::GetUpdateRect() const
{
    wxRect r = GetDrawRect();
    if (!IsSelected())
        return r;
    double zx = 1, zy = 1;
    if (GetGraph())
        GetGraph()->GetViewScale(&zx, &zy);
    wxRect frame = GetBox();
    // Frame and grips have a fixed size in pixels, so their margin in scene units grows as the
    // zoom shrinks: 6 / 0.5 + 1 = 13 units at zoom 0.5, but 6 / 2 + 1 = 4 at zoom 2.
    frame.Inflate(kxRoundHalfAway(6 / zx) + 1, kxRoundHalfAway(6 / zy) + 1);
    return r.Union(frame);
}

int CKXSceneBoxItem::HitTestBox(const wxRect& box, const wxPoint& point, int mode, int editFlags,
                                double zx, double zy)
{
    // In unrounded screen pixels, where DrawSelectionFrame puts the frame and its grips: at a
    // zoom such as 75 % a rounded box lay up to a pixel off its grips, so that the bottom grip
    // of a box one line of text high took a click at the middle of its text.
    const double px = point.x * zx, py = point.y * zy;
    const double bx = zx * box.x, by = zy * box.y, bw = zx * box.width, bh = zy * box.height;
    // A box that covers less than one whole pixel in either direction cannot be hit at all.
    if (static_cast<int>(bw) <= 0 || static_cast<int>(bh) <= 0)
        return KXHIT_NONE;
    // The near edges belong to the area and the far ones do not, so two boxes that touch never
    // both claim a point.
    const auto inside = [px, py](double x, double y, double w, double h) {
        return px >= x && px < x + w && py >= y && py < y + h;
    };
    if (mode & KXSCENE_PASS_SELECTION)
    {
        if (!inside(bx - 4, by - 4, bw + 8, bh + 8))
            return KXHIT_NONE;
        if (editFlags & KXSCENE_EDIT_RESIZABLE)
        {
            // The frame is drawn one pixel narrower and lower than the box, so the far grips are
            // centred on its last pixel.
            const double r = bx + bw - 1, btm = by + bh - 1;
            const double mx = bx + std::trunc(bw / 2), my = by + std::trunc(bh / 2);
            // Edge grips only where DrawResizeGrips draws them.
            const bool across = bw - 1 > 20, upright = bh - 1 > 20;
            // The first match wins, so corners come before edges where their areas overlap. For a
            // box of 100 by 15 pixels, 99 is over 20 and 14 is not: the top and bottom grips
            // answer, the left and right ones do not.
            const struct
            {
                double x, y;
                bool shown;
                int hit;
            } handles[] = {
                {r, btm, true, KXHIT_BOTTOMRIGHT}, {r, by, true, KXHIT_TOPRIGHT}, {bx, btm, true, KXHIT_BOTTOMLEFT},
                {bx, by, true, KXHIT_TOPLEFT},     {r, my, upright, KXHIT_RIGHT},  {mx, btm, across, KXHIT_BOTTOM},
                {mx, by, across, KXHIT_TOP},       {bx, my, upright, KXHIT_LEFT},
            };
            for (const auto& h : handles)
                if (h.shown && inside(h.x - 4, h.y - 4, 8, 8))
                    return h.hit;
        }
        // The border is a band from 4 pixels outside to 4 pixels inside the box. If a side is 8
        // pixels or less, nothing is left of the inside and the whole area counts as border. A
        // point further inside is no hit unless the body pass was asked for too.
        if (!inside(bx + 4, by + 4, bw - 8, bh - 8))
            return KXHIT_BORDER;
    }
    if ((mode & KXSCENE_PASS_BODY) && inside(bx, by, bw, bh))
        return KXHIT_BODY;
    return KXHIT_NONE;
}

int CKXSceneBoxItem::HitTest(const wxPoint& point, int mode)
{
    double zx = 1, zy = 1;
    if (GetGraph())
        GetGraph()->GetViewScale(&zx, &zy);
    return HitTestBox(GetBox(), point, mode, GetEditFlags(), zx, zy);
}

// Opposite sides and opposite corners share a cursor, because they are pulled along the same line.
wxStockCursor CKXSceneBoxItem::GetCursor(int hit) const
{
    switch (hit)
    {
    case KXHIT_LEFT:
    case KXHIT_RIGHT: return wxCURSOR_SIZEWE;
    case KXHIT_TOPLEFT:
    case KXHIT_BOTTOMRIGHT: return wxCURSOR_SIZENWSE;
    case KXHIT_BOTTOMLEFT:
    case KXHIT_TOPRIGHT: return wxCURSOR_SIZENESW;
    case KXHIT_TOP:
    case KXHIT_BOTTOM: return wxCURSOR_SIZENS;
    case KXHIT_BORDER:
    case KXHIT_BODY:
    case KXHIT_MOVE: return wxCURSOR_SIZING;
    default: return wxCURSOR_ARROW;
    }
}

// Expects screen pixels with the transform already reset, and draws with whatever pen and brush
// the caller has set. HitTestBox repeats the limit of 20 and the grip positions, so a change here
// has to be made there too.
void CKXSceneBoxItem::DrawResizeGrips(CKXGraphicsContext* gc, double x, double y, double w,
                                      double h)
{
    // Edge grips only where the side is long enough not to crowd the corners.
    if (w > 20)
    {
        gc->DrawRectangle(x + std::trunc(w / 2) - 3, y - 3, 6, 6);
        gc->DrawRectangle(x + std::trunc(w / 2) - 3, y + h - 3, 6, 6);
    }
    if (h > 20)
    {
        gc->DrawRectangle(x - 3, y + std::trunc(h / 2) - 3, 6, 6);
        gc->DrawRectangle(x + w - 3, y + std::trunc(h / 2) - 3, 6, 6);
    }
    // The corner circles come last and therefore cover an edge grip that reaches under them.
    gc->DrawEllipse(x - 4, y - 4, 8, 8);
    gc->DrawEllipse(x - 4, y + h - 4, 8, 8);
    gc->DrawEllipse(x + w - 4, y - 4, 8, 8);
    gc->DrawEllipse(x + w - 4, y + h - 4, 8, 8);
}

void CKXSceneBoxItem::DrawSelectionFrame(CKXGraphicsContext* gc, const wxRect& box,
                                         int editFlags, bool active) const
{
    // The pens and brushes belong to the graph, so an item without one draws no frame.
    CKXSceneGraph* graph = GetGraph();
    if (!gc || !graph)
        return;
    gc->PushState();
    // Handles keep their pixel size at any zoom: map the box to screen space and draw there.
    const CKXGraphicsMatrix m = gc->GetTransform();
    double x = box.x, y = box.y, w = box.width, h = box.height;
    m.TransformPoint(&x, &y);
    // Sizes go through TransformDistance, which leaves out the translation that a position needs.
    m.TransformDistance(&w, &h);
    w -= 1;
    h -= 1;
    gc->SetTransform(gc->CreateMatrix());
    gc->SetPen(graph->GetPen(active ? 2 : 0));
    gc->SetBrush(KXNullGraphicsBrush);
    gc->DrawRectangle(x, y, w, h);
    gc->SetBrush(graph->GetBrush(active ? 6 : 4));
    if (editFlags & KXSCENE_EDIT_RESIZABLE)
    {
        DrawResizeGrips(gc, x, y, w, h);
    }
    gc->PopState();
}

void CKXSceneBoxItem::DrawHandles(CKXGraphicsContext* gc, const wxRect& clip)
{
    const wxRect box = GetBox();
    if (clip.Intersects(box))
        DrawSelectionFrame(gc, box, GetEditFlags(), IsActive(false));
}

void CKXSceneBoxItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys,
                                           bool skipSelected)
{
    // During a drag the selected items move themselves, so their edges would only offer the
    // dragged box its own position.
    if (skipSelected && IsSelected())
        return;
    const wxRect box = GetBox();
    if (box.IsEmpty())
        return;
    if (xs)
    {
        xs->insert(box.x);
        xs->insert(box.x + box.width);
    }
    if (ys)
    {
        ys->insert(box.y);
        ys->insert(box.y + box.height);
    }
}

void CKXSceneBoxItem::BeginDrag()
{
    m_savedBox = GetBox();
}

// The offsets count from the start of the drag, and r is the box saved then. The opposite edge
// stays in place, and the minimum size limits how far an edge can be pushed in. A box that is not
// resizable can only be moved; a grip code leaves it as it is.
wxRect CKXSceneBoxItem::ResizeBox(wxRect r, int hit, int dx, int dy, int editFlags,
                                  const wxSize& minSize)
{
    const bool moveCode = hit == KXHIT_BORDER || hit == KXHIT_BODY || hit == KXHIT_MOVE;
    if (!(editFlags & KXSCENE_EDIT_RESIZABLE))
    {
        if (moveCode)
            r.Offset(dx, dy);
        return r;
    }
    // Only the corner cases call this. The signs turn the offsets into growth, so that dragging
    // the top left corner up and to the left counts as positive. For a box of 200 by 100 pulled at
    // the bottom right by (50, 10), 0.25 beats 0.1, dy becomes 25 and the result is 250 by 125. A
    // side of 0 has no ratio and would divide by zero.
    auto aspect = [&](int sx, int sy) {
        if (!(editFlags & KXSCENE_EDIT_KEEPASPECT) || r.width == 0 || r.height == 0)
            return;
        const double gx = double(sx) * dx, gy = double(sy) * dy;
        // The greater relative change wins; the other follows the ratio.
        if (gy / r.height < gx / r.width)
            dy = sy * kxRoundHalfAway(gx * r.height / r.width);
        else
            dx = sx * kxRoundHalfAway(gy * r.width / r.height);
    };
    auto left = [&] {
        // The limit applies to the offset, because x and width must change by the same amount to
        // hold the right edge. With width 50, minimum 20 and dx 40, d is 30: x moves by 30 and the
        // width ends at 20.
        const int d = std::min(dx, r.width - minSize.x);
        r.x += d;
        r.width -= d;
    };
    auto right = [&] { r.width = std::max(r.width + dx, minSize.x); };
    auto top = [&] {
        const int d = std::min(dy, r.height - minSize.y);
        r.y += d;
        r.height -= d;
    };
    auto bottom = [&] { r.height = std::max(r.height + dy, minSize.y); };
    switch (hit)
    {
    case KXHIT_LEFT: left(); break;
    case KXHIT_TOPLEFT: aspect(-1, -1); left(); top(); break;
    case KXHIT_BOTTOMLEFT: aspect(-1, 1); left(); bottom(); break;
    case KXHIT_RIGHT: right(); break;
    case KXHIT_TOPRIGHT: aspect(1, -1); right(); top(); break;
    case KXHIT_BOTTOMRIGHT: aspect(1, 1); right(); bottom(); break;
    case KXHIT_TOP: top(); break;
    case KXHIT_BOTTOM: bottom(); break;
    default:
        if (moveCode)
            r.Offset(dx, dy);
        break;
    }
    return r;
}

void CKXSceneBoxItem::DragBy(KXSnapMap* xs, KXSnapMap* ys)
{
    CKXSceneGraph* graph = GetGraph();
    if (!graph || graph->GetDragHitCode() == 0)
        return;
    int dx = 0, dy = 0;
    graph->GetDragOffset(&dx, &dy);
    // A snapped offset replaces the mouse offset for its own direction only, so a box can snap in
    // x while it follows the mouse freely in y.
    if (graph->GetSnappedOffsetX() != CKXSceneGraph::kNoOffset)
        dx = graph->GetSnappedOffsetX();
    if (graph->GetSnappedOffsetY() != CKXSceneGraph::kNoOffset)
        dy = graph->GetSnappedOffsetY();
    const wxRect r =
        ResizeBox(m_savedBox, graph->GetDragHitCode(), dx, dy, GetEditFlags(), GetMinSize());
    const wxRect cur = GetBox();
    const wxRect& s = m_savedBox;
    // Each edge that moves in this step is entered under its new position, with its position at
    // the start of the drag as the value. A box with x 10 and width 40 moved by 5 gives 15 -> 10
    // and 55 -> 50. Edges that stay put are left out.
    if (xs)
    {
        if (r.x != cur.x)
            (*xs)[r.x] = s.x;
        if (r.x + r.width != cur.x + cur.width)
            (*xs)[r.x + r.width] = s.x + s.width;
    }
    if (ys)
    {
        if (r.y != cur.y)
            (*ys)[r.y] = s.y;
        if (r.y + r.height != cur.y + cur.height)
            (*ys)[r.y + r.height] = s.y + s.height;
    }
    SetBox(r);
    Refresh();
}

void CKXSceneBoxItem::ApplyTransform(const CKXGraphicsMatrix& matrix)
{
    if (matrix.IsNull())
        return;
    // Starts from the box saved by BeginDrag, which must have run first, and not from the current
    // one. Repeated steps therefore replace each other instead of adding up.
    double x = m_savedBox.x, y = m_savedBox.y, w = m_savedBox.width, h = m_savedBox.height;
    matrix.TransformPoint(&x, &y);
    matrix.TransformDistance(&w, &h);
    wxRect r;
    if (GetEditFlags() & KXSCENE_EDIT_RESIZABLE)
        r = wxRect(kxRoundHalfAway(x), kxRoundHalfAway(y), kxRoundHalfAway(w), kxRoundHalfAway(h));
    else
        r = wxRect(kxRoundHalfAway(x + (w - m_savedBox.width) / 2),
                   kxRoundHalfAway(y + (h - m_savedBox.height) / 2), m_savedBox.width,
                   m_savedBox.height);
    SetBox(r);
    Refresh();
}
