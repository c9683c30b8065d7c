// The drop-down of the Drawing toolbar's Auto Shape tool: the 25 auto shapes, five to a row,
// each previewed in its cell and named in its tooltip. Reports the chosen shape index (or -1
// beside the cells) in the integer of the drop-down panels' choice event.
#pragma once

#include "graphics/context/contextbase.h"
#include "widgets/kxdropdownpanels.h"

class CKXShapePanel : public CKXPopupTransientWindow
{
public:
    explicit CKXShapePanel(wxWindow* parent);
    ~CKXShapePanel() override;

    void SetSelection(int index) { selection = index; }
    int GetSelection() const { return selection; }
    // The shape index under a client point, -1 beside the cells.
    int HitTest(int x, int y) const;
    wxRect GetCellRect(int index) const;
    int GetHover() const { return hover; }
    const CKXGraphicsBitmap& GetPreviews() const { return previews; }

    static constexpr int kColumns = 5;
    static constexpr int kCell = 30;
    static constexpr int kMargin = 4;

private:
    void RenderPreviews();
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    int selection = -1;
    int hover = -1;
    CKXGraphicsBitmap previews;
};
