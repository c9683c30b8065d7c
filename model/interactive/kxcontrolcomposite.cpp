/*
 * Keeps a list of owned child objects in step with each child's parent link and with the slide's
 * register, and passes much of an object's other work down to that list. The copy constructor and
 * Load build their trees through AddChildControl, holding each new child in a unique_ptr until it
 * is accepted. Geometry is worked out from the children on request, not stored. The id, resource
 * and style passes treat the composite's own part first, then the children in list order.
 */
#include "model/interactive/kxcontrolcomposite.h"

#include <algorithm>

#include <wx/log.h>

#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonvalue.h"

CKXCompositeControl::CKXCompositeControl(const CKXCompositeControl& other) : CKXControl(other)
{
    // Each clone is appended, so the order stays that of the other. The call happens during
    // construction, so it reaches this class's AddChildControl and not an override in a derived
    // class.
    for (const CKXControl* child : other.m_children) {
        std::unique_ptr<CKXControl> copy = child->Clone();
        if (copy && AddChildControl(copy.get(), -1) >= 0)
            copy.release();
    }
}

CKXCompositeControl::~CKXCompositeControl()
{
    for (CKXControl* child : m_children)
        delete child;
}

void CKXCompositeControl::DeleteChildren()
{
    // A child deleted while still registered would leave the slide a dangling entry.
    CKXSlide* slide = GetSlide();
    // The list keeps pointers to deleted children until the clear below, so nothing in this loop
    // may walk it.
    for (CKXControl* child : m_children) {
        if (slide && child->GetSlide() == slide)
            slide->DoDetachControl(child);
        delete child;
    }
    m_children.clear();
}

// ---- tree

int CKXCompositeControl::AddChildControl(CKXControl* control, int index)
{
    if (!control) {
        wxLogError("CKXCompositeControl::AddChildControl: Add Null Control!");
        return -1;
    }
    if (control == this) {
        wxLogError("CKXCompositeControl::AddChildControl: Add Control to itself!");
        return -1;
    }
    if (control->GetParent()) {
        wxLogError("CKXCompositeControl::AddChildControl: Control already has parent!");
        return -1;
    }
    const int count = static_cast<int>(m_children.size());
    // With three children, index 1 inserts at 1, while -1, 3 and 7 all give 3, the end.
    const int at = index < 0 || index >= count ? count : index;
    // List and parent link are set before the slide is asked, so a refusal has to undo both, and
    // the caller then still owns the control.
    m_children.insert(m_children.begin() + at, control);
    control->SetParent(this);
    CKXSlide* slide = GetSlide();
    if (slide && !slide->DoAddControl(control)) {
        // A tree refused part-way leaves nothing of it registered.
        if (control->GetSlide() == slide)
            slide->DoDetachControl(control);
        m_children.erase(m_children.begin() + at);
        control->SetParent(nullptr);
        return -1;
    }
    return at;
}

int CKXCompositeControl::DetachChildControl(CKXControl* control)
{
    if (!control) {
        wxLogError("CKXCompositeControl::DetachChildControl: Detach Null Control!");
        return -1;
    }
    if (control->GetParent() != this) {
        wxLogError("CKXCompositeControl::DetachChildControl: Detach control from the one other "
                   "than its parent!");
        return -1;
    }
    const auto it = std::find(m_children.begin(), m_children.end(), control);
    if (it == m_children.end())
        return -1;
    const int position = static_cast<int>(it - m_children.begin());
    m_children.erase(it);
    control->SetParent(nullptr);
    CKXSlide* slide = GetSlide();
    if (slide && !slide->DoDetachControl(control))
        return -1;
    return position;
}

bool CKXCompositeControl::MoveChild(int from, int to)
{
    const int count = static_cast<int>(m_children.size());
    if (from < 0 || from >= count || to < 0 || to > count)
        return false;
    if (from == to)
        return true;
    // The target counts positions before the move, and taking the child out shifts the later ones
    // down by one. With A B C D, moving 0 to 2 inserts at 1 and gives B A C D; moving 1 to 4
    // inserts at 3, the last place.
    if (from < to)
        --to;
    CKXControl* child = m_children[static_cast<std::size_t>(from)];
    m_children.erase(m_children.begin() + from);
    m_children.insert(m_children.begin() + to, child);
    return true;
}

// ---- selection and geometry

void CKXCompositeControl::SetSelected(bool selected)
{
    // Deselecting clears the children too, but selecting leaves them as they are. A call that
    // changes nothing returns here without touching the children.
    if (IsSelected() == selected)
        return;
    CKXControl::SetSelected(selected);
    if (!selected)
        for (CKXControl* child : m_children)
            child->SetSelected(false);
}

int CKXCompositeControl::CollectSelected(KXControlList& list, int mode)
{
    if (!IsSelected())
        return 0;
    if (mode == 0) {
        list.push_back(this);
        return 1;
    }
    // With two children that each list themselves, mode 1 gives those two and returns 2, while
    // mode 4 adds the composite after them and returns 3. With none selected the composite lists
    // itself and returns 1.
    int sum = 0;
    for (CKXControl* child : m_children)
        sum += child->CollectSelected(list, mode);
    // Selected children stand for the composite, except where it is wanted with them.
    if (mode != 4 && sum > 0)
        return sum;
    list.push_back(this);
    return sum + 1;
}

wxRect CKXCompositeControl::GetRect() const
{
    // The empty start is replaced by the first child's rectangle, so the origin does not stretch
    // the result. Children at (50,40) sized 100 by 20 and at (50,70) sized 60 by 20 give (50,40)
    // sized 100 by 50; no children give an empty rectangle.
    wxRect rect(0, 0, 0, 0);
    for (const CKXControl* child : m_children)
        rect = rect.IsEmpty() ? child->GetRect() : rect.Union(child->GetRect());
    return rect;
}

void CKXCompositeControl::MoveBy(int dx, int dy)
{
    for (CKXControl* child : m_children)
        child->MoveBy(dx, dy);
}

void CKXCompositeControl::MoveTo(const wxPoint& point)
{
    const wxRect rect = GetRect();
    MoveBy(point.x - rect.x, point.y - rect.y);
}

// ---- ids, resources and styles

void CKXCompositeControl::RegisterIds(KXIdMap& idMap)
{
    CKXControl::RegisterIds(idMap);
    for (CKXControl* child : m_children)
        child->RegisterIds(idMap);
}

void CKXCompositeControl::RemapIds(KXIdMap& idMap)
{
    CKXControl::RemapIds(idMap);
    for (CKXControl* child : m_children)
        child->RemapIds(idMap);
}

bool CKXCompositeControl::UsesBaseStyle(const CKXBaseStyle* baseStyle, bool withChildren) const
{
    if (CKXControl::UsesBaseStyle(baseStyle, false))
        return true;
    return withChildren &&
           std::any_of(m_children.begin(), m_children.end(), [baseStyle](const CKXControl* c) {
               return c->UsesBaseStyle(baseStyle, false);
           });
}

bool CKXCompositeControl::UsesResource(const CKXResourceItemInfo* resource,
                                       bool withChildren) const
{
    if (CKXControl::UsesResource(resource, false))
        return true;
    return withChildren &&
           std::any_of(m_children.begin(), m_children.end(), [resource](const CKXControl* c) {
               return c->UsesResource(resource, false);
           });
}

void CKXCompositeControl::GetUsedResources(KXResStyleMap& map)
{
    CKXControl::GetUsedResources(map);
    for (CKXControl* child : m_children)
        child->GetUsedResources(map);
}

void CKXCompositeControl::RemapResources(KXResStyleMap& map)
{
    CKXControl::RemapResources(map);
    for (CKXControl* child : m_children)
        child->RemapResources(map);
}

void CKXCompositeControl::GetUsedStyles(KXResStyleMap& map)
{
    CKXControl::GetUsedStyles(map);
    for (CKXControl* child : m_children)
        child->GetUsedStyles(map);
}

void CKXCompositeControl::RemapStyles(KXResStyleMap& map)
{
    CKXControl::RemapStyles(map);
    for (CKXControl* child : m_children)
        child->RemapStyles(map);
}

// ---- JSON

int CKXCompositeControl::Save(wxJSONValue& json) const
{
    CKXControl::Save(json);
    // The array comes into being with the first child that saves, so a childless composite adds no
    // such key here, and Load takes its absence as no children. A child whose Save fails is left
    // out.
    for (const CKXControl* child : m_children) {
        wxJSONValue item(wxJSONTYPE_OBJECT);
        if (child->Save(item) == 0)
            json["subcontrols"].Append(item);
    }
    return 0;
}

int CKXCompositeControl::Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
                              int build)
{
    const int result = CKXControl::Load(json, project, major, minor, build);
    if (result != 0)
        return result;
    // Reached once the common part has loaded, so a failure there keeps the old children. From
    // here on they are gone, even when the data has none.
    DeleteChildren();
    const wxJSONValue& children = json.ItemAt("subcontrols");
    if (!children.IsArray())
        return 0;
    for (int i = 0; i < children.Size(); ++i) {
        std::unique_ptr<CKXControl> child;
        const int code = KXControlFactory::Get()->CreateControlFromJSON(
            child, children.ItemAt(i), project, major, minor, build);
        // Loading stops at the first child that cannot be made or added; the children added before
        // it stay.
        if (!child)
            return code;
        if (AddChildControl(child.get(), -1) < 0)
            return kxERR_CHILD_NOT_ADDED;
        child.release();
    }
    return 0;
}
