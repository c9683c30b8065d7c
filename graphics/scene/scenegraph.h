// graphics/scene: scrollable scene views with their items, graph and groups, the ground of
// the canvas and the timeline.
//
// The root of one scene: owns the top-level items, routes mouse, key, command and update-UI
// events to them, runs item drags (threshold, snapping, guide lines), the rubber band and
// keyboard nudging, and keeps the dirty scene rectangle that its view repaints.
//
// The graph never touches a window itself: it reaches its view through CKXSceneView, so its
// logic runs without a display. Event positions arrive in scene coordinates.
// Threads: GUI thread only.
#pragma once

#include <array>
#include <climits>
#include <vector>

#include <wx/mousestate.h>

#include "graphics/context/contextbase.h"
#include "graphics/scene/sceneitem.h"

// What a scene graph needs of the window that shows it.
class CKXSceneView
{
public:
    virtual ~CKXSceneView() = default;
    virtual void GetScale(double* x, double* y) const = 0;
    // The scene's extent changed: recompute the scrolled area.
    virtual void UpdateVirtualSize() = 0;
    // Repaint the whole view.
    virtual void RefreshView() = 0;
    virtual void SetViewCursor(wxStockCursor cursor) = 0;
    // An empty text removes the tooltip.
    virtual void SetViewToolTip(const wxString& text) = 0;
};

class CKXSceneGraph : public CKXSceneItemContainer
{
public:
    // The view is not owned and may be null.
    explicit CKXSceneGraph(CKXSceneView* view);
    ~CKXSceneGraph() override;

    void OnItemSelected(CKXSceneItem* item) override;
    void OnItemDeselected(CKXSceneItem* item) override;
    void OnItemAdded(CKXSceneItem* item) override;
    void OnItemRemoved(CKXSceneItem* item) override;
    virtual void OnMouseMove(wxMouseEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnRightDown(wxMouseEvent& event);
    virtual void OnRightUp(wxMouseEvent& event);
    virtual void OnLeftDClick(wxMouseEvent& event);
    virtual void UpdateModifiers(const wxKeyboardState& state);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    virtual void OnChar(wxKeyEvent& event);
    virtual void OnCommand(wxCommandEvent& event);
    virtual void OnUpdateUI(wxUpdateUIEvent& event);
    virtual void DrawBackground(CKXGraphicsContext* gc);
    virtual void DrawSnapGuides(CKXGraphicsContext* gc);
    // clip: the scene area to draw; items that do not meet it are left out.
    virtual void Draw(CKXGraphicsContext* gc, const wxRect& clip);
    virtual void AddDirtyRect(const wxRect& rect);
    virtual wxRect GetDirtyRect() const { return m_dirty; }
    virtual void ResetDirtyRect() { m_dirty = wxRect(0, 0, 0, 0); }
    virtual void SetCursor(wxStockCursor cursor);
    virtual void SetToolTip(const wxString& text);
    virtual wxRect GetExtent();
    virtual void ClearItemsChangedFlags();
    virtual void UpdateExtent();
    virtual bool AnyItemQuery(int what);
    virtual void BroadcastToItems(int what, void* data);
    virtual int GetSnapDistance() const { return 8; }
    virtual void OnActiveItemChanged(CKXSceneItem* oldItem, CKXSceneItem* newItem);
    virtual void GetDragOffset(int* dx, int* dy) const;
    virtual int LogicalToSceneX(int x) const { return x; }
    virtual int LogicalToSceneY(int y) const { return y; }
    virtual void CollectFixedSnapGuides() {}

    void SetSceneSize(int width, int height);
    void GetSceneSize(int* width, int* height) const;
    void SetSnapEnabled(bool enabled) { m_snapEnabled = enabled; }
    bool IsSnapEnabled() const { return m_snapEnabled; }
    void GetViewScale(double* x, double* y) const;
    // Pens 0-3 and brushes 4-7 of the selection frames; the null handle for other indices.
    const CKXGraphicsPen& GetPen(int index) const;
    const CKXGraphicsBrush& GetBrush(int index) const;
    // Notifies without refreshing.
    void SetActiveItem(CKXSceneItem* item);
    CKXSceneItem* GetActiveItem() const { return m_activeItem; }
    CKXSceneItem* GetHoverItem() const { return m_hoverItem; }
    void SetHoverItem(CKXSceneItem* item) { m_hoverItem = item; }
    void ResetDragState();

    CKXSceneView* GetView() const { return m_view; }
    int GetDragHitCode() const { return m_dragHitCode; }
    void SetDragHitCode(int hit) { m_dragHitCode = hit; }
    bool IsDragStarted() const { return m_dragStarted; }
    bool IsKeyboardDrag() const { return m_keyboardDrag; }
    bool IsButtonPressed() const { return m_buttonPressed; }
    const wxMouseState& GetModifiers() const { return m_modifiers; }
    // INT_MAX when the current drag step does not snap in that direction.
    int GetSnappedOffsetX() const { return m_snappedX; }
    int GetSnappedOffsetY() const { return m_snappedY; }
    const std::vector<int>& GetGuidesX() const { return m_guidesX; }
    const std::vector<int>& GetGuidesY() const { return m_guidesY; }
    const KXSnapPositions& GetSnapPositionsX() const { return m_snapX; }
    const wxPoint& GetStartPoint() const { return m_start; }
    const wxPoint& GetCurrentPoint() const { return m_current; }

    // An item being destroyed: the graph drops its pointers to it without notifications.
    void ForgetItem(CKXSceneItem* item);

    static constexpr int kNoOffset = INT_MAX;

protected:
    static bool IsSet(const wxPoint& p) { return p != kNoPoint; }
    static wxRect RectFromPoints(const wxPoint& a, const wxPoint& b);
    wxRect GetGuideArea() const;
    // Offers the event to the selected items (selection pass), then to all items from the top
    // (body pass); true when one of them un-skipped it.
    template <typename Call>
    bool RouteEvent(wxEvent& event, Call call);
    void ButtonDown(wxMouseEvent& event, bool left);
    void ButtonUp(wxMouseEvent& event, bool left);
    void DragItems();
    void ClearGuides();

    static const wxPoint kNoPoint;

    int m_sceneWidth = 0;
    int m_sceneHeight = 0;
    bool m_extentStale = true;
    wxRect m_extent;
    wxRect m_dirty;
    wxPoint m_start = kNoPoint;
    wxPoint m_current = kNoPoint;
    int m_dragHitCode = 0;
    bool m_dragStarted = false;
    bool m_keyboardDrag = false;
    bool m_buttonPressed = false;
    bool m_snapEnabled = true;
    KXSnapPositions m_snapX;
    KXSnapPositions m_snapY;
    std::vector<int> m_guidesX;
    std::vector<int> m_guidesY;
    int m_snappedX = kNoOffset;
    int m_snappedY = kNoOffset;
    CKXSceneItem* m_hoverItem = nullptr;
    CKXSceneItem* m_activeItem = nullptr;
    CKXSceneView* m_view = nullptr;
    std::array<CKXGraphicsPen, 4> m_pens;
    std::array<CKXGraphicsBrush, 4> m_brushes;
    wxMouseState m_modifiers;
};
