// One zoom-and-pan area on the slide's shared zoom row: a bar from its start over its zoom-in
// duration. The body moves the area, the start edge and the end handle change its start and
// duration; an area never runs into its neighbours on the slide.
#pragma once

#include "timeline/kxtimelineitem.h"

class CKXZoomArea;

class CKXZoomAreaTimeLineItem : public CKXSceneTimeLineItem
{
public:
    CKXZoomAreaTimeLineItem(CKXTimeLineSceneGraph* graph, CKXZoomArea* area);

    wxRect GetDrawRect() const override { return GetBox(); }
    wxRect GetBox() const override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneTimeLineItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys,
                              bool skipSelected) override;
    void SetSelected(bool selected) override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void EndDrag() override;
    void SyncSelection() override;
    wxString GetToolTip() const override;
    void SelectInRect(const wxRect& rect, bool deselectOutside) override;
    void OnActivated() override;
    void OnDeactivated() override;
    bool MovesWithArrowKeys() const override { return true; }

    CKXZoomArea* GetArea() const { return m_area; }

private:
    int X(int ms) const;
    // Writes start and duration into the area and sends the notices of what changed.
    void Apply(int start, int duration);
    void PushActivation(bool active);

    CKXZoomArea* m_area;
    int m_savedStart = 0;
    int m_savedDuration = 0;
    CKXZoomArea* m_previous = nullptr;
    CKXZoomArea* m_next = nullptr;
};
