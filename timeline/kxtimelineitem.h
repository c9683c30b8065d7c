// The base of every timeline row item: its row, the model element it shows, the shared hit
// codes and cursors, and the drag protocol. A drag saves the model's values in BeginDrag,
// writes saved value + offset straight into the model on every DragBy (sending notices
// that change nothing), and in EndDrag hands the graph one undo record per changed value,
// built already applied. The graph turns a gesture's records into one command.
// Threads: GUI thread only.
#pragma once

#include "graphics/context/contextbase.h"
#include "graphics/scene/sceneitem.h"

class CKXTimeLineSceneGraph;

// Hit codes shared by the rows; rows add their own.
enum : int
{
    kxTLHIT_START = 1,
    kxTLHIT_END = 4,
    kxTLHIT_BODY = 10,
    kxTLHIT_SLIDE_STORED = 1100,
    kxTLHIT_SLIDE_END = 1101,
    kxTLHIT_ENTRANCE_EFFECT = 30000,
    kxTLHIT_EXIT_EFFECT = 30001,
};

// Rows are this many scene pixels high.
constexpr int kxTIMELINE_ROW_HEIGHT = 20;

class CKXSceneTimeLineItem : public CKXSceneItem
{
public:
    CKXSceneTimeLineItem(CKXTimeLineSceneGraph* graph, void* model);

    wxRect GetUpdateRect() const override { return GetDrawRect(); }
    void DrawHandles(CKXGraphicsContext*, const wxRect&) override {}
    using CKXSceneItem::HitTest;
    // 4 on the 8 px band around the right edge, 1 on the left one, 10 inside the box.
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    // Posts the properties command and ends the double click here.
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    int GetEditFlags() const override { return 3; }

    // Whether the arrow keys move this item when it is selected.
    virtual bool MovesWithArrowKeys() const { return false; }
    // The scene selection follows the model's flag again, without sending anything.
    virtual void SyncSelection() {}

    // The graph puts the item that ends a run selection first, as a click would.
    using CKXSceneItem::MakePrimary;

    int GetRow() const { return m_row; }
    void SetRow(int row) { m_row = row; }
    CKXTimeLineSceneGraph* GetTimeLineGraph() const;

    // The diamond of effect handles: through (x, y - r), (x + r, y), (x, y + r), (x - r, y).
    static CKXGraphicsPath MakeDiamondPath(const CKXGraphicsContext& gc, double x, double y,
                                           double r);

protected:
    // The top and bottom colours of a bar's vertical gradient, selected and not.
    struct BarShades
    {
        wxColour selectedTop, selectedBottom, plainTop, plainBottom;
    };
    // Sets the row bars' outline pen and their gradient fill from top to bottom.
    static void SetBarPaint(CKXGraphicsContext& gc, bool selected, double top, double bottom,
                            const BarShades& shades);

    // The drag offset of the current step: x in ms (the snap correction when one is pending),
    // y in pixels.
    void GetDragDelta(int* dx, int* dy) const;
    // The graph's drag code, 0 when this item is not selected.
    int GetSelectedDragCode() const;
    // The scene item's own selection, without the model.
    void SetSceneSelected(bool selected) { CKXSceneItem::SetSelected(selected); }

private:
    int m_row = 0;
    void* m_model;
};
