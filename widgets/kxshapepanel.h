// The drop-down of the Drawing toolbar's Auto Shape tool: a column of the 25 auto shapes, each
// outlined beside its name. Reports the chosen shape index in the integer of the drop-down
// panels' choice event; a release over no row reports the unchanged selection.
#pragma once

#include "graphics/context/contextbase.h"
#include "widgets/kxdropdownpanels.h"

class CKXShapePanel : public CKXRowPanel
{
public:
    explicit CKXShapePanel(wxWindow* parent);
    ~CKXShapePanel() override;

    // The shape index of the row under a client point, -1 over no row.
    int HitTest(int x, int y) const override;
    // The row of a shape index, empty for none.
    wxRect GetRowRect(int index) const;
    int GetHover() const { return hover; }
    // What the last paint put on the window.
    const CKXGraphicsBitmap& GetPicture() const { return picture; }

    static constexpr int kRowHeight = 20;
    static constexpr int kMargin = 6;

private:
    void OnPaint(wxPaintEvent& event);

    CKXGraphicsBitmap picture;

    wxDECLARE_EVENT_TABLE();
};
