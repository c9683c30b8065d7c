/*
 * Makes a set of scene items act as one box. The box is measured from the children, cached, and
 * measured again when ClearChangedFlag finds a change flag set by an insertion, a removal or the
 * end of a drag. In the selection pass presses and releases go to the children first and fall back
 * to the group's own frame; in the body pass the group answers for itself. A drag moves the
 * selected children alone, or, when none is selected, reshapes the group and carries all children
 * along by a matrix.
 */
#include "graphics/scene/scenegroup.h"

#include <cmath>

#include <wx/pen.h>

#include "graphics/context/contextbase.h"
#include "graphics/scene/scenegraph.h"

namespace {

// A marker of its own is needed because the empty rectangle is a real result: it is the box of a
// group without children.
const wxRect kNotComputed(-1000000, -1000000, 0, 0);

} // namespace

CKXSceneGroupItem::CKXSceneGroupItem(CKXSceneGraph* graph)
    : CKXSceneBoxItem(graph), m_bounds(kNotComputed)
{
}

CKXSceneGroupItem::~CKXSceneGroupItem()
{
    // The container's destructor would empty the list too, but here the group is still a complete
    // object while its children die.
    DeleteAllItems();
}

// Children with an empty box are left out, so they cannot stretch the result towards their
// position. Boxes (0,0,10,10) and (20,5,10,10) give (0,0,30,15).
wxRect CKXSceneGroupItem::ChildrenBox() const
{
    wxRect box;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const wxRect r = GetItem(i)->GetBox();
        if (box.IsEmpty())
            box = r;
        else if (!r.IsEmpty())
            box.Union(r);
    }
    return box;
}

// Measures on first use only. A child that moves on its own does not change the cached box until
// ClearChangedFlag runs, so callers in between get the previous one.
wxRect CKXSceneGroupItem::GetBox() const
{
    if (m_bounds == kNotComputed)
        m_bounds = ChildrenBox();
    return m_bounds;
}

// Changes only the cached box and leaves the children where they are. During a drag the box item's
// DragBy calls this, and the group's DragBy then brings the children after it.
void CKXSceneGroupItem::SetBox(const wxRect& rect)
{
    m_bounds = rect;
}

wxRect CKXSceneGroupItem::GetDrawRect() const
{
    wxRect r;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (r.IsEmpty())
            r = GetItem(i)->GetDrawRect();
        else
            r.Union(GetItem(i)->GetDrawRect());
    }
    return r;
}

// An unselected group paints nothing beyond its children, which report their own areas, so it has
// nothing to add. A selected one needs room for its frame, which lies 5 units outside the box, and
// for grips reaching 4 screen pixels further. At zoom 0.5 those are 4 / 0.5 + 1 = 9 units, 14 in
// all on each side.
wxRect CKXSceneGroupItem::GetUpdateRect() const
{
    if (!IsSelected())
        return wxRect();
    double zx = 1, zy = 1;
    if (GetGraph())
        GetGraph()->GetViewScale(&zx, &zy);
    wxRect r = GetBox();
    r.Inflate(5);
    r.Inflate(static_cast<int>(4 / zx + 1), static_cast<int>(4 / zy + 1));
    return r;
}

void CKXSceneGroupItem::Refresh()
{
    CKXSceneItem::Refresh();
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->Refresh();
}

// Asks the children and not the box, so a rubber band that lies wholly in a gap between them does
// not select the group.
bool CKXSceneGroupItem::Intersects(const wxRect& rect) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItem(i)->Intersects(rect))
            return true;
    return false;
}

// Returns true only when the box really changed, so an enclosing group is not measured again for a
// change that stayed inside this one.
bool CKXSceneGroupItem::ClearChangedFlag()
{
    bool any = CKXSceneItem::ClearChangedFlag();
    // The child's call stands before "|| any" so that it runs for every child; the other way
    // round, the flags after the first hit would stay set.
    for (int i = 0; i < GetItemCount(); ++i)
        any = GetItem(i)->ClearChangedFlag() || any;
    if (!any)
        return false;
    const wxRect old = m_bounds;
    m_bounds = ChildrenBox();
    if (m_bounds == old)
        return false;
    Refresh();
    return true;
}

// The body pass goes from the last child to the first, the reverse of Draw, so the child painted
// on top is met first. Whatever part of a child is hit, the caller sees a body hit, and a gap
// between children is none. The selection pass tests the frame in the place where DrawHandles puts
// it, 5 units outside the box.
int CKXSceneGroupItem::HitTest(const wxPoint& point, int mode)
{
    if (mode & KXSCENE_PASS_BODY)
    {
        for (int i = GetItemCount() - 1; i >= 0; --i)
            if (GetItem(i)->HitTest(point, KXSCENE_PASS_BODY) != 0)
                return KXHIT_BODY;
    }
    if (mode & KXSCENE_PASS_SELECTION)
    {
        double zx = 1, zy = 1;
        if (GetGraph())
            GetGraph()->GetViewScale(&zx, &zy);
        return HitTestBox(wxRect(GetBox()).Inflate(5), point, KXSCENE_PASS_SELECTION,
                          GetEditFlags(), zx, zy);
    }
    return KXHIT_NONE;
}

void CKXSceneGroupItem::Draw(CKXGraphicsContext* gc, const wxRect& clip)
{
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->Draw(gc, clip);
}

// Without a selected child the group shows the normal selection frame. With one, it shows a dashed
// frame to mark that the selection is inside it, and the selected children draw their own handles
// as well.
void CKXSceneGroupItem::DrawHandles(CKXGraphicsContext* gc, const wxRect& clip)
{
    const wxRect b = wxRect(GetBox()).Inflate(5);
    if (GetSelectedCount() == 0)
    {
        if (clip.Intersects(b))
            DrawSelectionFrame(gc, b, GetEditFlags(), IsActive(false));
        return;
    }
    if (gc && clip.Intersects(b))
    {
        gc->PushState();
        // The corner and size are mapped to screen pixels before the transform is reset, so line
        // width, dashes and grips do not scale with the zoom.
        const CKXGraphicsMatrix m = gc->GetTransform();
        double x = b.x, y = b.y, w = b.width, h = b.height;
        m.TransformPoint(&x, &y);
        m.TransformDistance(&w, &h);
        w -= 1;
        h -= 1;
        gc->SetTransform(gc->CreateMatrix());
        gc->SetPenFromWx(wxPen(wxColour(166, 185, 204), 1, wxPENSTYLE_LONG_DASH));
        gc->SetBrush(KXNullGraphicsBrush);
        gc->DrawRectangle(x, y, w, h);
        if (GetEditFlags() & KXSCENE_EDIT_RESIZABLE)
        {
            gc->SetPen(CKXGraphicsPen(0xFFA6B9CCu, 1, KXPEN_SOLID, 0, nullptr));
            gc->SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
            DrawResizeGrips(gc, x, y, w, h);
        }
        gc->PopState();
    }
    const std::vector<CKXSceneItem*> selected = GetSelectedItems();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        (*it)->DrawHandles(gc, clip);
}

// While a button is held, only the selection pass does anything. With a child selected the event
// counts as handled even if that child ignores it; otherwise the base method just drops a pending
// Ctrl toggle.
void CKXSceneGroupItem::OnMouseMove(wxMouseEvent& event, int mode)
{
    auto move = [&](CKXSceneItem* child, int m) { child->OnMouseMove(event, m); };
    if (!event.Dragging())
    {
        bool handled = false;
        if (mode == KXSCENE_PASS_SELECTION)
            handled = OfferSelected(event, move);
        else if (mode == KXSCENE_PASS_BODY)
            handled = OfferAll(event, move);
        if (!handled)
            CKXSceneItem::OnMouseMove(event, mode);
        return;
    }
    if (mode != KXSCENE_PASS_SELECTION)
        return;
    if (GetSelectedCount() > 0)
    {
        OfferSelected(event, move);
        event.Skip(false);
    }
    else
        CKXSceneItem::OnMouseMove(event, KXSCENE_PASS_SELECTION);
}

// Children see a press only in the selection pass. In the body pass the base method handles it for
// the group as a whole.
void CKXSceneGroupItem::OnLeftDown(wxMouseEvent& event, int mode)
{
    if (mode == KXSCENE_PASS_SELECTION)
    {
        auto down = [&](CKXSceneItem* child, int m) { child->OnLeftDown(event, m); };
        // Selected children come first, so their grips win over a sibling that lies under the same
        // point.
        if (OfferSelected(event, down) || OfferAll(event, down))
            return;
        CKXSceneItem::OnLeftDown(event, KXSCENE_PASS_SELECTION);
    }
    else
        CKXSceneItem::OnLeftDown(event, mode);
    // A press on the group itself ends the selection inside it.
    if (!event.GetSkipped() && GetSelectedCount() > 0)
        DeselectAll();
}

void CKXSceneGroupItem::OnLeftUp(wxMouseEvent& event, int mode)
{
    if (mode == KXSCENE_PASS_SELECTION)
    {
        auto up = [&](CKXSceneItem* child, int m) { child->OnLeftUp(event, m); };
        if (OfferSelected(event, up) || OfferAll(event, up))
            return;
        CKXSceneItem::OnLeftUp(event, KXSCENE_PASS_SELECTION);
    }
    else
        CKXSceneItem::OnLeftUp(event, mode);
}

// Unlike a left press, a right press enters the group only if a child is already selected.
// Otherwise it addresses the group as a whole.
void CKXSceneGroupItem::OnRightDown(wxMouseEvent& event, int mode)
{
    if (GetSelectedCount() == 0)
    {
        CKXSceneItem::OnRightDown(event, mode);
        return;
    }
    if (mode == KXSCENE_PASS_SELECTION)
    {
        auto down = [&](CKXSceneItem* child, int m) { child->OnRightDown(event, m); };
        if (OfferSelected(event, down) || OfferAll(event, down))
            return;
        CKXSceneItem::OnRightDown(event, KXSCENE_PASS_SELECTION);
    }
    else
        CKXSceneItem::OnRightDown(event, mode);
    if (!event.GetSkipped() && GetSelectedCount() > 0)
        DeselectAll();
}

void CKXSceneGroupItem::OnRightUp(wxMouseEvent& event, int mode)
{
    if (GetSelectedCount() == 0)
    {
        CKXSceneItem::OnRightUp(event, mode);
        return;
    }
    if (mode == KXSCENE_PASS_SELECTION)
    {
        auto up = [&](CKXSceneItem* child, int m) { child->OnRightUp(event, m); };
        if (OfferSelected(event, up) || OfferAll(event, up))
            return;
        CKXSceneItem::OnRightUp(event, KXSCENE_PASS_SELECTION);
    }
    else
        CKXSceneItem::OnRightUp(event, mode);
}

// There is no fallback to the base method, so a double click that no child takes stays skipped and
// can be offered elsewhere.
void CKXSceneGroupItem::OnLeftDClick(wxMouseEvent& event, int)
{
    auto dclick = [&](CKXSceneItem* child, int m) { child->OnLeftDClick(event, m); };
    if (!OfferSelected(event, dclick))
        OfferAll(event, dclick);
}

// The first child to un-skip the event ends the loop. The event must arrive skipped, or no child
// sees it.
void CKXSceneGroupItem::OnCommand(wxCommandEvent& event)
{
    for (int i = 0; i < GetItemCount() && event.GetSkipped(); ++i)
        GetItem(i)->OnCommand(event);
}

void CKXSceneGroupItem::OnUpdateUI(wxUpdateUIEvent& event)
{
    for (int i = 0; i < GetItemCount() && event.GetSkipped(); ++i)
        GetItem(i)->OnUpdateUI(event);
}

bool CKXSceneGroupItem::Query(int what) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItem(i)->Query(what))
            return true;
    return false;
}

// A child that returns false stops the broadcast for the remaining children and, through the
// return value, for the enclosing group.
bool CKXSceneGroupItem::Broadcast(int what, void* data)
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (!GetItem(i)->Broadcast(what, data))
            return false;
    return true;
}

// The children are deselected first, so an unselected group never keeps a selection inside it.
// CollectSelected relies on this when it stops at an unselected group.
void CKXSceneGroupItem::SetSelected(bool selected)
{
    if (!selected)
        DeselectAll();
    CKXSceneBoxItem::SetSelected(selected);
}

bool CKXSceneGroupItem::IsActive(bool deep) const
{
    if (CKXSceneItem::IsActive(false))
        return true;
    if (!deep)
        return false;
    for (CKXSceneItem* child : GetSelectedItems())
        if (child->IsActive(true))
            return true;
    return false;
}

// For nested groups GetActiveChild leads back here, so the search goes down to the innermost
// selected item. Null means that nothing in this group is selected.
CKXSceneItem* CKXSceneGroupItem::FirstSelectedActive() const
{
    if (GetSelectedCount() == 0)
        return nullptr;
    CKXSceneItem* first = GetSelectedItems().front();
    CKXSceneItem* active = first->GetActiveChild();
    return active ? active : first;
}

CKXSceneItem* CKXSceneGroupItem::GetActiveChild()
{
    return FirstSelectedActive();
}

// A group stands either for itself or for its selected children, never for both, so nothing is
// listed twice at two levels.
void CKXSceneGroupItem::CollectSelected(std::vector<CKXSceneItem*>& list)
{
    if (!IsSelected())
        return;
    if (GetSelectedCount() == 0)
    {
        list.push_back(this);
        return;
    }
    const std::vector<CKXSceneItem*> selected = GetSelectedItems();
    for (CKXSceneItem* child : selected)
        child->CollectSelected(list);
}

void CKXSceneGroupItem::OnItemSelected(CKXSceneItem* child)
{
    CKXSceneGraph* graph = GetGraph();
    if (!graph)
        return;
    if (CKXSceneItem* active = graph->GetActiveItem())
        active->Refresh();
    graph->SetActiveItem(child);
    // The child is already in the list, so a count of 1 means it is the first one. The group's own
    // frame then turns from solid to dashed and the whole group must be repainted.
    if (GetSelectedCount() == 1)
        Refresh();
    else
        child->Refresh();
}

// Makes each other selected child active in turn, so the last one stays active. The graph must not
// be null; OnItemRemoved checks it before the call.
void CKXSceneGroupItem::ActivateOthers(CKXSceneItem* except)
{
    CKXSceneGraph* graph = GetGraph();
    const std::vector<CKXSceneItem*> selected = GetSelectedItems();
    for (CKXSceneItem* other : selected)
    {
        if (other == except)
            continue;
        CKXSceneItem* next = other->GetActiveChild() ? other->GetActiveChild() : other;
        graph->SetActiveItem(next);
        next->Refresh();
    }
}

// The child has already left the selection list. If it was active, the group takes over, and then
// the first child still selected, if there is one.
void CKXSceneGroupItem::OnItemDeselected(CKXSceneItem* child)
{
    CKXSceneGraph* graph = GetGraph();
    if (!graph)
        return;
    const bool wasActive = graph->GetActiveItem() == child;
    if (wasActive)
        graph->SetActiveItem(this);
    if (GetSelectedCount() == 0)
    {
        Refresh();
        return;
    }
    if (wasActive)
    {
        CKXSceneItem* next = FirstSelectedActive();
        graph->SetActiveItem(next);
        next->Refresh();
    }
    child->Refresh();
}

void CKXSceneGroupItem::OnItemAdded(CKXSceneItem*)
{
    SetFlags(KXSCENE_FLAG_CHANGED);
}

// Runs while the child still exists, so its area can be marked for repainting and the graph's
// pointers to it replaced before it is deleted.
void CKXSceneGroupItem::OnItemRemoved(CKXSceneItem* child)
{
    SetFlags(KXSCENE_FLAG_CHANGED);
    CKXSceneGraph* graph = GetGraph();
    if (!graph)
        return;
    if (graph->GetHoverItem() == child)
        graph->SetHoverItem(nullptr);
    if (graph->GetActiveItem() == child)
    {
        graph->SetActiveItem(this);
        ActivateOthers(child);
    }
    child->Refresh();
}

void CKXSceneGroupItem::CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys,
                                             bool skipSelected)
{
    // When the whole group is being dragged, its children move with it and must not serve as snap
    // targets. With only some children selected, their siblings still do.
    if (skipSelected && IsSelected() && GetSelectedCount() == 0)
        return;
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->CollectSnapPositions(xs, ys, skipSelected);
}

// The children save their boxes as well, because ApplyTransform computes from the saved box.
// DragBy and EndDrag choose between selected and all children in the same way.
void CKXSceneGroupItem::BeginDrag()
{
    m_savedBox = GetBox();
    if (GetSelectedCount() > 0)
    {
        for (CKXSceneItem* child : GetSelectedItems())
            child->BeginDrag();
        return;
    }
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->BeginDrag();
}

void CKXSceneGroupItem::DragBy(KXSnapMap* xs, KXSnapMap* ys)
{
    if (GetSelectedCount() > 0)
    {
        const std::vector<CKXSceneItem*> selected = GetSelectedItems();
        for (CKXSceneItem* child : selected)
            child->DragBy(xs, ys);
        return;
    }
    const wxRect old = m_savedBox;
    CKXSceneBoxItem::DragBy(xs, ys);
    const wxRect now = GetBox();
    if (now == old)
        return;
    // A side of length 0 cannot be scaled: keep the children's size along it.
    const double sx = old.width != 0 ? double(now.width) / old.width : 1.0;
    const double sy = old.height != 0 ? double(now.height) / old.height : 1.0;
    // The matrix maps the box saved at the start of the drag onto the new one, and the children
    // apply it to their saved boxes, so rounding does not add up over the steps. If the width goes
    // from 100 to 150, sx is 1.5 and a resizable child 40 wide becomes 60.
    CKXGraphicsMatrix m;
    m.Translate(now.x, now.y);
    m.Scale(sx, sy);
    m.Translate(-old.x, -old.y);
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->ApplyTransform(m);
    Refresh();
}

// Reached when this group lies inside one being dragged. The cached box is not touched here; the
// flags set by EndDrag have it measured again.
void CKXSceneGroupItem::ApplyTransform(const CKXGraphicsMatrix& matrix)
{
    for (int i = 0; i < GetItemCount(); ++i)
        GetItem(i)->ApplyTransform(matrix);
}

void CKXSceneGroupItem::EndDrag()
{
    auto end = [](CKXSceneItem* child) {
        child->EndDrag();
        child->SetFlags(KXSCENE_FLAG_CHANGED);
    };
    if (GetSelectedCount() > 0)
    {
        const std::vector<CKXSceneItem*> selected = GetSelectedItems();
        for (CKXSceneItem* child : selected)
            end(child);
        return;
    }
    for (int i = 0; i < GetItemCount(); ++i)
        end(GetItem(i));
}
