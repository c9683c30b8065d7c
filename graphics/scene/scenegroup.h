// A box item that is also an item container: it takes its box from its children and passes
// events, drawing, selection and drags on to them. A click on an unselected group selects the
// group; a click on a selected group reaches the child under the mouse.
// Threads: GUI thread only.
#pragma once

#include "graphics/scene/sceneitem.h"

class CKXSceneGroupItem : public CKXSceneBoxItem, public CKXSceneItemContainer
{
public:
    explicit CKXSceneGroupItem(CKXSceneGraph* graph = nullptr);
    ~CKXSceneGroupItem() override;

    wxRect GetDrawRect() const override;
    wxRect GetBox() const override;
    wxRect GetUpdateRect() const override;
    bool Intersects(const wxRect& rect) const override;
    void Refresh() override;
    void DrawHandles(CKXGraphicsContext* gc, const wxRect& clip) override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneBoxItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys,
                              bool skipSelected) override;
    void OnMouseMove(wxMouseEvent& event, int mode) override;
    void OnLeftDown(wxMouseEvent& event, int mode) override;
    void OnLeftUp(wxMouseEvent& event, int mode) override;
    void OnRightDown(wxMouseEvent& event, int mode) override;
    void OnRightUp(wxMouseEvent& event, int mode) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void OnCommand(wxCommandEvent& event) override;
    void OnUpdateUI(wxUpdateUIEvent& event) override;
    void SetSelected(bool selected) override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void ApplyTransform(const CKXGraphicsMatrix& matrix) override;
    void EndDrag() override;
    bool ClearChangedFlag() override;
    CKXSceneItem* GetActiveChild() override;
    bool IsActive(bool deep) const override;
    void CollectSelected(std::vector<CKXSceneItem*>& list) override;
    bool Query(int what) const override;
    bool Broadcast(int what, void* data) override;
    void SetBox(const wxRect& rect) override;
    using CKXSceneBoxItem::SelectInRect;

    void OnItemSelected(CKXSceneItem* item) override;
    void OnItemDeselected(CKXSceneItem* item) override;
    void OnItemAdded(CKXSceneItem* item) override;
    void OnItemRemoved(CKXSceneItem* item) override;

private:
    wxRect ChildrenBox() const;
    // The first selected child's active child, or that child.
    CKXSceneItem* FirstSelectedActive() const;
    void ActivateOthers(CKXSceneItem* except);

    mutable wxRect m_bounds;
};
