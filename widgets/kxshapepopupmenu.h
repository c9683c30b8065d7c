// The popup from which the author picks a note's shape: the twelve note shapes, four to a
// row, each drawn as a note on a slide would be, in the library's shape style. Reports the
// chosen shape type (or -1) with the choice event of the drop-down panels.
#pragma once

#include "widgets/kxdropdownpanels.h"
#include "graphics/context/contextbase.h"

#include <memory>
#include <vector>

class CKXNote;

class CKXShapePopupMenu : public CKXPopupTransientWindow
{
public:
    explicit CKXShapePopupMenu(wxWindow* parent);
    ~CKXShapePopupMenu() override;

    // Renders the notes once; asking again for the same size does nothing.
    void RenderShapes(int width, int height);
    // Cell index under a client point, -1 in the margin or past the last shape.
    int HitTest(int x, int y) const;

    int GetHover() const { return hover; }
    const CKXGraphicsBitmap& GetShapeBitmap() const { return shapeBitmap; }
    const CKXNote* GetShape(int index) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    int hover = -1;
    CKXGraphicsBitmap shapeBitmap;
    std::vector<std::unique_ptr<CKXNote>> shapes;
};
