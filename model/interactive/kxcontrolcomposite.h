// model/interactive: the interactive slide objects: composites (questions and their answer
// groups), check boxes and radio buttons, text boxes, buttons, click, hover and key-stroke
// areas, drop-down boxes, the defaults of new ones, and the conversion of the legacy
// interaction object.
//
// A slide object made of other slide objects. It owns its children in drawing order (the
// first is drawn first), takes its geometry from theirs, and passes moves, selection, ids,
// resource and base-style bookkeeping and JSON on to them. While it is on a slide, every
// child that joins or leaves is registered with or removed from that slide at once, so the
// slide always knows each object of the tree.
#pragma once

#include "model/objects/kxcontrol.h"

class CKXCompositeControl : public CKXControl
{
public:
    CKXCompositeControl() = default;
    // Deletes the children; whoever owned the composite took it off its slide before.
    ~CKXCompositeControl() override;

    wxRect GetRect() const override;
    void SetSelected(bool selected) override;
    int Load(const wxJSONValue& json, CKXProject* project, int major, int minor,
             int build) override;
    int Save(wxJSONValue& json) const override;
    void MoveBy(int dx, int dy) override;
    void MoveTo(const wxPoint& point) override;
    bool HasFillFormat() const override { return false; }
    bool HasLineFormat() const override { return false; }
    bool HasTextFormat() const override { return false; }
    // Inserts before the child at index, or appends for a negative or too large index. The
    // position taken, or -1 (logged) with nothing changed; owns the child on success.
    int AddChildControl(CKXControl* control, int index) override;
    // The position the child had, or -1; the caller owns the child afterwards.
    int DetachChildControl(CKXControl* control) override;
    KXControlList* GetChildren() override { return &m_children; }
    int CollectSelected(KXControlList& list, int mode) override;
    void RegisterIds(KXIdMap& idMap) override;
    void RemapIds(KXIdMap& idMap) override;
    // With children, the direct children are asked too (grandchildren are not).
    bool UsesBaseStyle(const CKXBaseStyle* baseStyle, bool withChildren) const override;
    bool UsesResource(const CKXResourceItemInfo* resource, bool withChildren) const override;

    void GetUsedResources(KXResStyleMap& map) override;
    void RemapResources(KXResStyleMap& map) override;
    void GetUsedStyles(KXResStyleMap& map) override;
    void RemapStyles(KXResStyleMap& map) override;

    // Moves the child at from in front of the child that is at to (last when to is the
    // count). False for a position out of range.
    virtual bool MoveChild(int from, int to);
    // Deletes every child, first to last; while on a slide, each leaves the slide first.
    void DeleteChildren();

    const KXControlList& GetChildList() const { return m_children; }

protected:
    // The common part, then a clone of each child of the other, in order.
    CKXCompositeControl(const CKXCompositeControl& other);

private:
    KXControlList m_children;
};
