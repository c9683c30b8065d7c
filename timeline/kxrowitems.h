// The shared base of the model rows and the cursor-path and closed-caption rows: where each
// item lies on the axis and how its selection follows the model. Object bars build on the
// base in kxcontrolitem.h.
#pragma once

#include <memory>

#include "timeline/kxtimelineitem.h"

class CKXClosedCaption;
class KXCommandAction;
class CKXControl;
class CKXCursor;

// Shared by the three rows: the scene selection mirrors a selected flag of the model, and
// selection and activation are announced with not-undoable notices.
class CKXModelRowItem : public CKXSceneTimeLineItem
{
public:
    using CKXSceneTimeLineItem::CKXSceneTimeLineItem;

    wxRect GetDrawRect() const override { return GetBox(); }
    using CKXSceneTimeLineItem::HitTest;
    // A locked model cannot be hit.
    int HitTest(const wxPoint& point, int mode) override;
    void Draw(CKXGraphicsContext*, const wxRect&) override {}
    void CollectSnapPositions(KXSnapPositions*, KXSnapPositions*, bool) override {}
    void SetSelected(bool selected) override;
    void SyncSelection() override;
    void SelectInRect(const wxRect& rect, bool deselectOutside) override;
    void OnActivated() override;
    void OnDeactivated() override;

protected:
    virtual bool IsModelLocked() const = 0;
    virtual bool IsModelSelected() const = 0;
    virtual void SetModelSelected(bool selected) = 0;
    // Null when the row sends no such notice.
    virtual std::unique_ptr<KXCommandAction> MakeSelectionNotice() const = 0;
    virtual std::unique_ptr<KXCommandAction> MakeActivationNotice(bool active) const = 0;
};

class CKXCursorTimeLineItem : public CKXModelRowItem
{
public:
    CKXCursorTimeLineItem(CKXTimeLineSceneGraph* graph, CKXCursor* stop);

    wxRect GetBox() const override;
    wxString GetToolTip() const override;
    // 0: forget the cached timing.
    void Invalidate(int flags) override;

    void SetPrevious(CKXCursorTimeLineItem* item) { m_previous = item; }
    void SetNext(CKXCursorTimeLineItem* item) { m_next = item; }
    CKXCursorTimeLineItem* GetPrevious() const { return m_previous; }
    CKXCursorTimeLineItem* GetNext() const { return m_next; }
    CKXCursor* GetCursorStop() const { return m_stop; }

    // The segment's start from the slide's start, and the move to the next stop.
    void ComputeTiming();
    int GetSegmentStart();
    int GetSegmentMoveDuration();
    // a, d (or e for the last stop) on the axis.
    void GetSegmentBounds(int* begin, int* end) const;

protected:
    bool IsModelLocked() const override;
    bool IsModelSelected() const override;
    void SetModelSelected(bool selected) override;
    std::unique_ptr<KXCommandAction> MakeSelectionNotice() const override;
    std::unique_ptr<KXCommandAction> MakeActivationNotice(bool active) const override;

private:
    CKXCursor* m_stop;
    CKXCursorTimeLineItem* m_previous = nullptr;
    CKXCursorTimeLineItem* m_next = nullptr;
    mutable int m_segmentStart = -1;
    mutable int m_moveDuration = -1;
};

class CKXClosedCaptionTimeLineItem : public CKXModelRowItem
{
public:
    CKXClosedCaptionTimeLineItem(CKXTimeLineSceneGraph* graph, CKXClosedCaption* captions);

    wxRect GetBox() const override;
    wxString GetToolTip() const override;
    CKXClosedCaption* GetCaptions() const { return m_captions; }

protected:
    bool IsModelLocked() const override;
    bool IsModelSelected() const override;
    void SetModelSelected(bool selected) override;
    std::unique_ptr<KXCommandAction> MakeSelectionNotice() const override;
    std::unique_ptr<KXCommandAction> MakeActivationNotice(bool active) const override;

private:
    CKXClosedCaption* m_captions;
};
