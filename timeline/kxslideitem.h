// The slide row: a bar over the slide's duration with three handles, the stored duration
// (1100), the end of the slide (1101) and the end of the entrance effect (30000). Dragging
// them sets the stored duration or the effect's duration; pulling the effect handle more
// than 20 px off the row removes the effect on release.
#pragma once

#include "timeline/kxtimelineitem.h"

class CKXSlide;

class CKXSlideTimeLineItem : public CKXSceneTimeLineItem
{
public:
    CKXSlideTimeLineItem(CKXTimeLineSceneGraph* graph, CKXSlide* slide);

    wxRect GetDrawRect() const override { return GetBox(); }
    wxRect GetBox() const override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneTimeLineItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys,
                              bool skipSelected) override;
    // A release on another slide's bar makes that slide the current one.
    void OnLeftUp(wxMouseEvent& event, int mode) override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void EndDrag() override;
    wxString GetToolTip() const override;

    CKXSlide* GetSlide() const { return m_slide; }
    bool IsEffectPulledOff() const { return m_pulledOff; }

private:
    // The slide's place on the axis: 0, or its start when all slides are shown.
    int GetOffset() const;
    int X(int ms) const;
    // The slide's duration is computed again and the graph recomputes the start times.
    void MarkTimingChanged();
    void PushNotice();

    CKXSlide* m_slide;
    int m_savedStored = 0;
    int m_savedComputed = 0;
    int m_savedEffect = 0;
    bool m_pulledOff = false;
};
