// The canvas item of one zoom-and-pan area: a red frame around the part of the slide that
// fills the view while the area plays. Dragging the frame or a corner never stretches it out
// of the slide's shape: each proposed rectangle becomes a scale and a position that keep the
// slide's aspect ratio and stay on the slide, pinned at the corner opposite the dragged one.
// Clicks inside the frame reach the objects below. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/scene/sceneitem.h"

class CKXSlideSceneGraph;
class CKXZoomArea;
class CKXZoomAreaRenderer;

enum : int
{
    kxTOOLBAR_MODE_ZOOM_AREA = 4096,
};

class CKXZoomAreaSceneItem : public CKXSceneBoxItem
{
public:
    explicit CKXZoomAreaSceneItem(CKXZoomArea* area);
    ~CKXZoomAreaSceneItem() override;

    // Both the area rectangle.
    wxRect GetDrawRect() const override;
    wxRect GetBox() const override;
    wxRect GetUpdateRect() const override;
    void DrawHandles(CKXGraphicsContext* gc, const wxRect& clip) override;
    void Draw(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneBoxItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    void OnLeftDClick(wxMouseEvent& event, int mode) override;
    void SetSelected(bool selected) override;
    int GetEditFlags() const override { return 15; }
    void BeginDrag() override;
    void EndDrag() override;
    wxString GetToolTip() const override;
    void SelectInRect(const wxRect& rect, bool deselectOutside) override;
    void OnActivated() override;
    void OnDeactivated() override;
    // Turns the dragged rectangle into the area's scale and position.
    void SetBox(const wxRect& rect) override;

    // Applies the area's pan and zoom at a slide time (ms) to the context.
    virtual void DrawAtTime(CKXGraphicsContext* gc, std::int64_t time);
    virtual bool IsShownNow() const;

    CKXZoomArea* GetArea() const { return m_area; }
    CKXZoomAreaRenderer* GetRenderer() const { return m_renderer.get(); }
    // The slide's neighbouring areas, for the renderer's glide and the armed-time test.
    void SetNeighbours(const CKXZoomArea* previous, const CKXZoomArea* next);

    // The scale and position a drag from saved to proposed gives on a slide of
    // slideWidth x slideHeight (exposed for the tests of the arithmetic).
    struct Placement
    {
        int x = 0;
        int y = 0;
        int scale = 100;
    };
    static Placement PlaceDraggedRect(const wxRect& saved, wxRect proposed, int slideWidth, int slideHeight);

private:
    CKXSlideSceneGraph* GetSlideGraph() const;
    // Whether the armed time lies in the area's own stretch of the slide.
    bool IsWithinArmedTime() const;

    CKXZoomArea* m_area;
    std::unique_ptr<CKXZoomAreaRenderer> m_renderer;
    int m_dragStartX = 0;
    int m_dragStartY = 0;
    int m_dragStartScale = 100;
};
