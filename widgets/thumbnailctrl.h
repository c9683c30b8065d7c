// The thumbnail grid: a scrolled window that shows items as equal cells running left to right
// and wrapping at the window's width, with mouse and keyboard selection. Every thumbnail list
// of the program derives from it (slides, library images, media and styles, imported
// presentation slides) and brings its own item class.
//
// The control paints into an off-screen bitmap through the graphics layer and copies that to
// the window in one draw. Items draw in colour mode (bevelled cells with name and extension
// labels) or, with kxTHUMB_BITMAP_MODE, over one of two background bitmaps with a number.
//
// Notifications are wxThumbnailEvents sent synchronously through the control's own event
// handler; a handler may change the items or the selection while the sender still runs.
// Freeze and Thaw hold layout and painting back (not the events); callers keep them balanced.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/scrolwin.h>

#include "graphics/context/contextbase.h"

class wxThumbnailCtrl;

// Window style bits the grid reads.
enum : long
{
    kxTHUMB_MULTIPLE_SELECT = 0x10,
    kxTHUMB_TEXT_LABEL = 0x20,
    kxTHUMB_EXTENSION_LABEL = 0x80,
    kxTHUMB_BITMAP_MODE = 0x100,
};

// State bits given to the item drawing.
enum : int
{
    kxTHUMB_STATE_SELECTED = 0x1,
    kxTHUMB_STATE_TAGGED = 0x2,
    kxTHUMB_STATE_FOCUSSED = 0x4,
    kxTHUMB_STATE_FOCUS_ITEM = 0x8,
};

// Modifier flags of events and DoSelection.
enum : int
{
    kxTHUMB_SHIFT = 0x1,
    kxTHUMB_CTRL = 0x2,
    kxTHUMB_ALT = 0x4,
};

class wxThumbnailItem : public wxObject
{
public:
    explicit wxThumbnailItem(const wxString& filename = wxString()) : m_filename(filename) {}

    const wxString& GetFilename() const { return m_filename; }
    void SetFilename(const wxString& filename) { m_filename = filename; }

    // The picture inside its rectangle; the base draws nothing and returns false.
    virtual bool DrawImage(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& imageRect, int state,
                           int index);
    // The cell: background, frame, labels and focus mark.
    virtual bool Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect,
                      const wxRect& imageRect, int state, int index);
    // Called with force false when the item joins a control.
    virtual bool Load(wxThumbnailCtrl* ctrl, bool force);

private:
    wxString m_filename;

    wxDECLARE_CLASS(wxThumbnailItem);
};

class wxThumbnailEvent : public wxNotifyEvent
{
public:
    explicit wxThumbnailEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}

    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }

    wxEvent* Clone() const override { return new wxThumbnailEvent(*this); }

private:
    int m_index = -1;
    int m_flags = 0;

    wxDECLARE_CLASS(wxThumbnailEvent);
};

wxDECLARE_EVENT(kxEVT_THUMBNAIL_SELECTED, wxThumbnailEvent);
wxDECLARE_EVENT(kxEVT_THUMBNAIL_DESELECTED, wxThumbnailEvent);
wxDECLARE_EVENT(kxEVT_THUMBNAIL_LEFT_CLICK, wxThumbnailEvent);
wxDECLARE_EVENT(kxEVT_THUMBNAIL_MIDDLE_CLICK, wxThumbnailEvent);
wxDECLARE_EVENT(kxEVT_THUMBNAIL_RIGHT_CLICK, wxThumbnailEvent);
wxDECLARE_EVENT(kxEVT_THUMBNAIL_LEFT_DCLICK, wxThumbnailEvent);
wxDECLARE_EVENT(kxEVT_THUMBNAIL_RETURN, wxThumbnailEvent);
// Sent only by derived controls.
wxDECLARE_EVENT(kxEVT_THUMBNAIL_NAVIGATE, wxThumbnailEvent);
wxDECLARE_EVENT(kxEVT_THUMBNAIL_RIGHT_UP, wxThumbnailEvent);

// source drawn into a width x height bitmap: corners kept, edges and centre stretched.
CKXGraphicsBitmap kxStretchBitmapNineSlice(const CKXGraphicsBitmap& source, int left, int right, int top,
                                           int bottom, int width, int height);

class wxThumbnailCtrl : public wxScrolledWindow
{
public:
    wxThumbnailCtrl();
    wxThumbnailCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = kxTHUMB_TEXT_LABEL);
    ~wxThumbnailCtrl() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // ---- sizes and look
    void SetThumbnailImageSize(const wxSize& size);
    const wxSize& GetThumbnailImageSize() const { return m_imageSize; }
    const wxSize& GetItemSize() const { return m_itemSize; }
    int GetSpacing() const { return m_spacing; }
    void SetSpacing(int spacing) { m_spacing = spacing; }
    int GetMargin() const { return m_margin; }
    void SetMargin(int margin) { m_margin = margin; }
    int GetTextHeight() const { return m_textHeight; }
    void SetImageOffset(const wxPoint& offset) { m_imageOffset = offset; }
    const wxPoint& GetImageOffset() const { return m_imageOffset; }
    void SetUnselectedBackground(const CKXGraphicsBitmap& bitmap);
    void SetSelectedBackground(const CKXGraphicsBitmap& bitmap);
    CKXGraphicsBitmap GetUnselectedBackground() const { return m_unselectedBackground; }
    CKXGraphicsBitmap GetSelectedBackground() const { return m_selectedBackground; }
    CKXGraphicsBitmap GetStretchedUnselectedBackground() const { return m_stretchedUnselected; }
    CKXGraphicsBitmap GetStretchedSelectedBackground() const { return m_stretchedSelected; }
    // Recomputes the cell size from the image size, margin and the window's font.
    void UpdateItemSize();

    void Freeze();
    void Thaw();
    bool IsFrozen() const { return m_freezeCount != 0; }

    // ---- items (owned)
    virtual int Append(wxThumbnailItem* item);
    virtual int Insert(wxThumbnailItem* item, int pos);
    virtual void Clear();
    virtual void Delete(int index);
    virtual int GetCount() const { return int(m_items.size()); }
    // Null for an index outside 0 .. count - 1.
    wxThumbnailItem* GetItem(int index) const;

    // ---- selection
    void Select(int index, bool select = true);
    void SelectAll();
    void DeselectAll();
    // The first selected index, -1 when none.
    int GetSelection() const;
    // In the order the indices were selected.
    const std::vector<int>& GetSelections() const { return m_selections; }
    bool IsSelected(int index) const;
    void SetTagged(int index, bool tag = true);
    bool IsTagged(int index) const;
    const std::vector<int>& GetTags() const { return m_tags; }
    void ClearTags() { m_tags.clear(); }
    void SetFocusItem(int index);
    int GetFocusItem() const { return m_focusItem; }
    int GetAnchor() const { return m_anchor; }
    // A user's selection of index n with the modifier flags; sends the selected and
    // deselected notifications.
    virtual void DoSelection(int n, int flags);
    virtual bool NavigateByKey(int keyCode, int flags);

    // ---- geometry (client coordinates with transform, else the unscrolled area)
    int GetColumnCount() const;
    bool GetItemRowCol(int index, const wxSize& clientSize, int& row, int& col) const;
    bool GetItemRect(int index, wxRect& rect, bool transform = true) const;
    bool GetItemImageRect(int index, wxRect& rect, bool transform = true) const;
    using wxScrolledWindow::HitTest;
    bool HitTest(const wxPoint& pt, int& index) const;
    void EnsureVisible(int index);
    void ScrollToItem(int index, int keyCode);
    void LayoutScrollbars();
    // Repaints the item's window rectangle, unless frozen.
    void RefreshItem(int index);

    // ---- drawing
    bool EnsureBuffer(const wxSize& size = wxDefaultSize);
    virtual void PaintItems(wxDC& dc);
    virtual void PaintBackground(CKXGraphicsContext& context);
    virtual bool DrawItem(int index, CKXGraphicsContext& context, const wxRect& rect, const wxRect& imageRect,
                          int state);
    virtual bool DrawItemImage(int index, CKXGraphicsContext& context, const wxRect& imageRect, int state);

    // The unscrolled position of the view's top-left corner, in pixels.
    wxPoint GetScrollOffsetPixels() const;

protected:
    void OnDraw(wxDC& dc) override { PaintItems(dc); }
    // Sends a notification through the control's own handler; false when it was vetoed.
    bool SendEvent(wxEventType type, int index, int flags);
    static int ModifierFlags(const wxKeyboardState& state);
    // The drawing state of an item, as painting computes it.
    int ItemState(int index, bool focussed) const;
    CKXGraphicsBitmap& GetBuffer() { return m_buffer; }
    // Opens a paint of the back buffer: clipped to the update region, scrolled, background
    // drawn; window gets the window's context. Null when nothing is to be painted (frozen,
    // no context or buffer). The buffer's context must end before the buffer is shown.
    std::unique_ptr<CKXGraphicsContext> BeginBufferPaint(wxDC& dc, std::unique_ptr<CKXGraphicsContext>& window);
    void RecomputeStretchedBackgrounds();

    void OnEraseBackground(wxEraseEvent& event);
    // Derived grids replace these; the bindings dispatch to the override.
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnRightDown(wxMouseEvent& event);
    virtual void OnMiddleDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    virtual void OnChar(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnUpdateSelectAll(wxUpdateUIEvent& event);

private:
    void Init();

    std::vector<wxThumbnailItem*> m_items;
    std::vector<int> m_selections;
    std::vector<int> m_tags;
    wxSize m_itemSize{-1, -1};
    wxSize m_imageSize{80, 60};
    int m_spacing = 3;
    int m_margin = 3;
    int m_textHeight = 0;
    int m_freezeCount = 0;
    int m_anchor = -1;
    int m_lastSelection = -1;
    int m_focusItem = -1;
    wxColour m_focussedSelectedColour{100, 255, 150};
    wxColour m_selectedColour{120, 255, 170};
    wxColour m_unselectedColour{224, 224, 224};
    wxColour m_focusRectColour{0, 0, 224};
    wxColour m_extensionColour{0, 0, 200};
    wxColour m_tagColour{0, 0, 255};
    CKXGraphicsBitmap m_buffer;
    CKXGraphicsBitmap m_unselectedBackground;
    CKXGraphicsBitmap m_selectedBackground;
    wxPoint m_imageOffset{0, 0};
    CKXGraphicsBitmap m_stretchedUnselected;
    CKXGraphicsBitmap m_stretchedSelected;

    friend class wxThumbnailItem;

    wxDECLARE_CLASS(wxThumbnailCtrl);
};
