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
class wxMenu;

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

// Hit codes of a cursor segment.
enum : int
{
    kxTLHIT_CURSOR_WAIT_END = 5000, // end of the wait; the segment's end for the last stop
    kxTLHIT_CURSOR_ARRIVAL = 5001,
    kxTLHIT_CURSOR_STOP_END = 5002,
    kxTLHIT_CURSOR_BODY = 5003,
    kxTLHIT_CURSOR_CLICK = 5004,
};

// Hit codes of the caption row: the base plus the caption's index.
enum : int
{
    kxTLHIT_CAPTION_LEFT = 10000,
    kxTLHIT_CAPTION_BODY = 15000,
    kxTLHIT_CAPTION_RIGHT = 20000,
    kxTLHIT_CAPTION_LAST = 24999,
};

// The check item of the cursor row's popup menu.
enum
{
    kxID_TIMELINE_CURSOR_SHOW_TO_END = 18219,
};

// One stop of the cursor path: its segment waits at the stop (a..b), moves to the next stop
// (b..c) and rests there (c..d). The last stop's segment runs to the end of what it shows
// (e). Dragging b, c, d or the body retimes the stop and shifts every later segment; the
// click marker moves within the wait, and pulled more than a row down it removes the click.
class CKXCursorTimeLineItem : public CKXModelRowItem
{
public:
    CKXCursorTimeLineItem(CKXTimeLineSceneGraph* graph, CKXCursor* stop);

    wxRect GetBox() const override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXModelRowItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected) override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void EndDrag() override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    // 0: forget the cached timing.
    void Invalidate(int flags) override;

    void SetPrevious(CKXCursorTimeLineItem* item) { m_previous = item; }
    void SetNext(CKXCursorTimeLineItem* item) { m_next = item; }
    CKXCursorTimeLineItem* GetPrevious() const { return m_previous; }
    CKXCursorTimeLineItem* GetNext() const { return m_next; }

    // The segment's start from the slide's start, and the move to the next stop.
    void ComputeTiming();
    int GetSegmentStart();
    int GetSegmentMoveDuration();
    // The segment's boundaries on the axis: a (start), b (end of the wait), c (arrival),
    // d (end of the segment; e for the last stop).
    struct Bounds
    {
        int a = 0, b = 0, c = 0, d = 0;
    };
    Bounds GetBounds() const;
    // While a dragged click marker is below the row: the release removes the click.
    bool IsRemovingClick() const { return m_removingClick; }

protected:
    bool IsModelLocked() const override;
    bool IsModelSelected() const override;
    void SetModelSelected(bool selected) override;
    std::unique_ptr<KXCommandAction> MakeSelectionNotice() const override;
    std::unique_ptr<KXCommandAction> MakeActivationNotice(bool active) const override;

private:
    bool IsLast() const;
    void EnsureTiming() const;
    // The last stop's wait as shown: the longest of its wait, its click sound and effect.
    int GetShownWait() const;
    // After a change of the stop's timing: this and every later segment move.
    void TimingChanged();
    std::unique_ptr<KXCommandAction> MakeStopAction(int code) const;

    CKXCursor* m_stop;
    CKXCursorTimeLineItem* m_previous = nullptr;
    CKXCursorTimeLineItem* m_next = nullptr;
    mutable int m_segmentStart = -1;
    mutable int m_moveDuration = -1;
    // Saved by BeginDrag.
    int m_savedStart = 0;
    int m_savedDuration = -1;
    int m_savedStop = 0;
    int m_savedClick = 0;
    int m_savedMove = 0;
    int m_savedWait = 0;
    bool m_savedShowToEnd = false;
    bool m_removingClick = false;
};

// The slide's closed captions in one row: a block per caption. A caption's left edge keeps
// its end, its right edge stops at the next caption's start, and its body moves it with
// every later caption.
class CKXClosedCaptionTimeLineItem : public CKXModelRowItem
{
public:
    CKXClosedCaptionTimeLineItem(CKXTimeLineSceneGraph* graph, CKXClosedCaption* captions);

    wxRect GetBox() const override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXModelRowItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys, bool skipSelected) override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void EndDrag() override;
    void BuildContextMenu(wxMenu* menu) override;
    wxString GetToolTip() const override;
    CKXClosedCaption* GetCaptions() const { return m_captions; }

    // Caption i's start and end on the axis.
    int GetCaptionStart(int i) const;
    int GetCaptionEnd(int i) const;

protected:
    bool IsModelLocked() const override;
    bool IsModelSelected() const override;
    void SetModelSelected(bool selected) override;
    std::unique_ptr<KXCommandAction> MakeSelectionNotice() const override;
    std::unique_ptr<KXCommandAction> MakeActivationNotice(bool active) const override;

private:
    // The caption the graph's drag code names; -1 when it names none of this track.
    int DraggedCaption() const;
    // Writes the caption's gap and duration and the next caption's gap, and tells the views.
    void Apply(int index, int gap, int duration, int nextGap);

    CKXClosedCaption* m_captions;
    int m_savedGap = 0;
    int m_savedDuration = 0;
    int m_savedNextGap = 0;
};
