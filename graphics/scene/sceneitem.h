// The bottom of the retained scene framework: the abstract scene item, the rectangular box
// item that nearly every concrete item derives from, and the ordered item container that the
// scene graph and group items are built on.
//
// Coordinates are scene units (integers). Items need no window: they draw through a
// CKXGraphicsContext and reach the view only through their graph.
// Threads: GUI thread only, like the graph that owns them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CKXGraphicsContext;
class CKXGraphicsMatrix;
class CKXSceneGraph;
class CKXSceneItem;
class wxMenu;

// Edge positions a drag may snap to, kept ordered for a nearest-position search.
using KXSnapPositions = std::set<int>;
// Proposed edge position -> that edge's position in the box saved when the drag began.
using KXSnapMap = std::map<int, int>;

// Hit codes of HitTest. 1-8 resize, 9, 10 and 14 move; 1000 and above belong to derived items
// and start their drag without a threshold.
enum : int
{
    KXHIT_NONE = 0,
    KXHIT_LEFT = 1,
    KXHIT_TOPLEFT = 2,
    KXHIT_BOTTOMLEFT = 3,
    KXHIT_RIGHT = 4,
    KXHIT_TOPRIGHT = 5,
    KXHIT_BOTTOMRIGHT = 6,
    KXHIT_TOP = 7,
    KXHIT_BOTTOM = 8,
    KXHIT_BORDER = 9,
    KXHIT_BODY = 10,
    KXHIT_MOVE = 14,
    KXHIT_USER = 1000,
};

// Mode of the mouse operations: bit 1 asks about handles and border (selected items first),
// bit 2 about the body (all items, topmost first).
enum : int
{
    KXSCENE_PASS_SELECTION = 1,
    KXSCENE_PASS_BODY = 2,
};

// Item flags. The other bits belong to derived classes.
enum : int
{
    KXSCENE_FLAG_CHANGED = 0x01,
    KXSCENE_FLAG_PENDING_TOGGLE = 0x02,
};

// Edit flags (GetEditFlags). 0x01, 0x04 and 0x08 belong to derived classes.
enum : int
{
    KXSCENE_EDIT_RESIZABLE = 0x02,
    KXSCENE_EDIT_KEEPASPECT = 0x20,
};

// An ordered list of owned items (drawing order: first at the bottom) and the list of the
// selected ones in selection order, the most recent last.
class CKXSceneItemContainer
{
public:
    CKXSceneItemContainer();
    virtual ~CKXSceneItemContainer();
    CKXSceneItemContainer(const CKXSceneItemContainer&) = delete;
    CKXSceneItemContainer& operator=(const CKXSceneItemContainer&) = delete;

    virtual void OnItemSelected(CKXSceneItem* item);
    virtual void OnItemDeselected(CKXSceneItem* item);
    virtual void OnItemAdded(CKXSceneItem* item);
    virtual void OnItemRemoved(CKXSceneItem* item);

    // Takes ownership. An index out of 0 .. count - 1 appends.
    bool InsertItem(CKXSceneItem* item, int index = -1);
    // Deletes the item.
    void RemoveItem(CKXSceneItem* item);
    void DeleteAllItems();
    // Puts the item at from before the item that was at to (at the end when to is the count).
    bool MoveItem(int from, int to);
    void SelectAll();
    void DeselectAll();
    void SelectInRect(const wxRect& rect, bool deselectOutside);
    int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CKXSceneItem* GetItem(int index) const;
    int IndexOf(const CKXSceneItem* item) const;
    const std::vector<CKXSceneItem*>& GetSelectedItems() const { return m_selected; }

protected:
    // Selected items in selection order (selection pass); true when one un-skipped the event.
    template <typename Call>
    bool OfferSelected(wxEvent& event, Call call)
    {
        // Items may change the selection while they handle the event: walk a copy.
        const std::vector<CKXSceneItem*> selected = GetSelectedItems();
        for (CKXSceneItem* item : selected)
        {
            call(item, KXSCENE_PASS_SELECTION);
            if (!event.GetSkipped())
                return true;
        }
        return false;
    }
    // All items from the top (body pass); the count is read again as handlers may remove items.
    template <typename Call>
    bool OfferAll(wxEvent& event, Call call)
    {
        for (int i = GetItemCount() - 1; i >= 0; --i)
        {
            if (i >= GetItemCount())
                continue;
            call(GetItem(i), KXSCENE_PASS_BODY);
            if (!event.GetSkipped())
                return true;
        }
        return false;
    }

private:
    friend class CKXSceneItem;

    std::vector<std::unique_ptr<CKXSceneItem>> m_items;
    std::vector<CKXSceneItem*> m_selected;
};

class CKXSceneItem
{
public:
    CKXSceneItem() = default;
    explicit CKXSceneItem(CKXSceneGraph* graph) : m_graph(graph) {}
    virtual ~CKXSceneItem();
    CKXSceneItem(const CKXSceneItem&) = delete;
    CKXSceneItem& operator=(const CKXSceneItem&) = delete;

    virtual wxRect GetDrawRect() const = 0;
    virtual wxRect GetBox() const = 0;
    virtual wxRect GetUpdateRect() const = 0;
    virtual bool Intersects(const wxRect& rect) const;
    // Adds the old and new update areas to the graph's dirty rectangle.
    virtual void Refresh();
    virtual void DrawHandles(CKXGraphicsContext* gc, const wxRect& clip) = 0;
    virtual void Draw(CKXGraphicsContext* gc, const wxRect& clip) = 0;
    virtual int HitTest(int x, int y, int mode);
    virtual int HitTest(const wxPoint& point, int mode) = 0;
    virtual wxStockCursor GetCursor(int hit) const;
    virtual void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys,
                                      bool skipSelected) = 0;
    virtual void OnMouseMove(wxMouseEvent& event, int mode);
    virtual void OnLeftDown(wxMouseEvent& event, int mode);
    virtual void OnLeftUp(wxMouseEvent& event, int mode);
    virtual void OnRightDown(wxMouseEvent& event, int mode);
    virtual void OnRightUp(wxMouseEvent& event, int mode);
    virtual void OnLeftDClick(wxMouseEvent& event, int mode);
    virtual void OnMouseEnter(wxMouseEvent& event, int unused);
    virtual void OnMouseLeave(wxMouseEvent& event, int unused);
    virtual void OnCommand(wxCommandEvent& event);
    virtual void OnUpdateUI(wxUpdateUIEvent& event);
    virtual bool IsSelected() const { return m_selected; }
    virtual void SetSelected(bool selected);
    virtual int GetEditFlags() const = 0;
    virtual void BeginDrag() {}
    virtual void DragBy(KXSnapMap* xs, KXSnapMap* ys);
    virtual void ApplyTransform(const CKXGraphicsMatrix& matrix);
    virtual void EndDrag() {}
    // Clears the changed flag and tells whether it was set.
    virtual bool ClearChangedFlag();
    virtual void Invalidate(int what);
    virtual CKXSceneItem* GetActiveChild() { return nullptr; }
    virtual bool IsActive(bool deep) const;
    virtual void CollectSelected(std::vector<CKXSceneItem*>& list);
    virtual void BuildContextMenu(wxMenu* menu);
    virtual wxString GetToolTip() const { return wxString(); }
    virtual void SelectInRect(const wxRect& rect, bool deselectOutside);
    virtual bool Query(int what) const;
    // True lets the caller go on with the next item.
    virtual bool Broadcast(int what, void* data);
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual wxSize GetMinSize() const { return wxSize(1, 1); }

    bool HasFlags(int mask) const { return (m_flags & mask) == mask; }
    void SetFlags(int mask) { m_flags |= mask; }
    void ClearFlags(int mask) { m_flags &= ~mask; }
    // The group at the top of the item's parents; null when the graph holds the item itself.
    CKXSceneItem* GetTopLevelGroup() const;

    CKXSceneItemContainer* GetParent() const { return m_parent; }
    CKXSceneGraph* GetGraph() const { return m_graph; }
    void SetGraph(CKXSceneGraph* graph) { m_graph = graph; }

protected:
    // The primary-item step of a press: last in the parent's selection and the active item.
    void MakePrimary();

private:
    friend class CKXSceneItemContainer;

    CKXSceneItemContainer* m_parent = nullptr;
    CKXSceneGraph* m_graph = nullptr;
    int m_flags = 0;
    wxRect m_lastUpdateRect;
    bool m_selected = false;
};

// A rectangular item: eight resize handles and a border band in screen pixels, moving and
// resizing from the box saved at the start of a drag.
class CKXSceneBoxItem : public CKXSceneItem
{
public:
    using CKXSceneItem::CKXSceneItem;

    wxRect GetUpdateRect() const override;
    void DrawHandles(CKXGraphicsContext* gc, const wxRect& clip) override;
    using CKXSceneItem::HitTest;
    int HitTest(const wxPoint& point, int mode) override;
    wxStockCursor GetCursor(int hit) const override;
    void CollectSnapPositions(KXSnapPositions* xs, KXSnapPositions* ys,
                              bool skipSelected) override;
    void BeginDrag() override;
    void DragBy(KXSnapMap* xs, KXSnapMap* ys) override;
    void ApplyTransform(const CKXGraphicsMatrix& matrix) override;
    virtual void SetBox(const wxRect& rect) = 0;

    const wxRect& GetSavedBox() const { return m_savedBox; }

    // The box changed by a drag of (dx, dy) on the part with the hit code.
    static wxRect ResizeBox(wxRect box, int hit, int dx, int dy, int editFlags,
                            const wxSize& minSize);

protected:
    // Handles and border band of box at zoom (zx, zy), all in screen pixels.
    static int HitTestBox(const wxRect& box, const wxPoint& point, int mode, int editFlags,
                          double zx, double zy);
    // The frame and handles of a selected box, drawn in screen pixels.
    void DrawSelectionFrame(CKXGraphicsContext* gc, const wxRect& box, int editFlags,
                            bool active) const;
    // The eight resize grips around the screen rectangle, in the context's pen and brush.
    static void DrawResizeGrips(CKXGraphicsContext* gc, double x, double y, double w, double h);

    wxRect m_savedBox;
};
