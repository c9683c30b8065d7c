// The multi-column list of the event editor's pages. Its body is a tree: the main list holds
// rows, a row holds one cell per column, and a cell may itself be a list with a selection of
// its own (the actions of one answer inside one cell of its row). Rows differ in height;
// cells show plain text, rich text or HTML, are edited in place by a control their data
// makes, and check or radio cells toggle on click. Everything but the native header buttons
// is drawn through the graphics layer into one back buffer.
//
// Ownership: the content panel owns the main list, a list its children, a row its cells, a
// cell its data. A cell edit owns its editor control until it finishes; then both go on the
// toolkit's pending-delete list, since an edit often finishes inside its control's events.
// Threads: GUI thread only; lists, rows and cells without an owner panel (selection, moves,
// sizes' fallbacks) need no display.
#pragma once

#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/panel.h>
#include <wx/pen.h>
#include <wx/weakref.h>

#include "graphics/context/contextbase.h"
#include "graphics/scene/scrolledwindowex.h"

class CKXListControl;
class CKXListContentPanel;
class CKXListData;
class CKXListCell;

// Flags of columns and cells.
enum
{
    kxLIST_ALIGN_LEFT = 0x1,
    kxLIST_ALIGN_RIGHT = 0x2,
    kxLIST_ALIGN_CENTRE = 0x4,
    kxLIST_ALIGN_MASK = 0x7,
    kxLIST_CELL_SELECTED = 0x40,
    kxLIST_COL_RESIZABLE = 0x80,
    kxLIST_COL_SHOWN = 0x100,
};

// Window style of CKXListControl: no header strip.
inline constexpr long kxLIST_NO_HEADER = 0x800;

// The check-cell icons by code.
enum
{
    kxLIST_ICON_CHECKED_BOX = -5,
    kxLIST_ICON_UNCHECKED_BOX = -4,
    kxLIST_ICON_CHECKED_RADIO = -3,
    kxLIST_ICON_UNCHECKED_RADIO = -2,
};

struct KXListColumnInfo
{
    int width = -1;
    int flags = kxLIST_ALIGN_LEFT | kxLIST_COL_SHOWN;
    int minWidth = 20;
    wxString title;
};

// The one alignment bit that counts: left, then centre, then right; none means left.
int kxListAlignment(int flags);
// The text as a cell of that width shows it: every line break a space, and text too wide cut
// at its end and closed with "...", ".." or "." (whatever fits after the first character).
wxString kxListFitText(const CKXGraphicsContext& context, const wxString& text, double width);

class CKXListEvent : public wxNotifyEvent
{
public:
    explicit CKXListEvent(wxEventType type = wxEVT_NULL, int id = 0, CKXListCell* cell = nullptr)
        : wxNotifyEvent(type, id), m_cell(cell)
    {
    }
    CKXListCell* GetCell() const { return m_cell; }
    wxEvent* Clone() const override { return new CKXListEvent(*this); }

private:
    CKXListCell* m_cell;
    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(CKXListEvent);
};

wxDECLARE_EVENT(kxEVT_LIST_BEGIN_EDIT, CKXListEvent);
wxDECLARE_EVENT(kxEVT_LIST_ACTIVATE, CKXListEvent);
wxDECLARE_EVENT(kxEVT_LIST_CHECK_TOGGLED, CKXListEvent);

// What a single cell shows and how it is edited in place.
class CKXListCellData
{
public:
    enum { kPlain = 0, kRich = 1, kHtml = 2 };

    virtual ~CKXListCellData() = default;
    virtual int GetType() const = 0;
    virtual int GetContentKind() const = 0;
    virtual wxString GetText() const = 0;
    // Makes the editor hidden on the cell's owner panel, places, shows and wraps it in a
    // CKXListCellEdit; nothing when the data has no editor.
    virtual void CreateEditor(CKXListCell* cell, const wxRect& rect) = 0;
    // Writes the editor's value back; false when nothing changed (a value that does not
    // parse, a control of another class).
    virtual bool ApplyEdit(wxWindow* editor) = 0;
    // The parent's font, the full width, centred vertically at its best height.
    virtual void PlaceEditor(wxWindow* editor, wxWindow* parent, const wxRect& rect);
};

class CKXListCell
{
public:
    CKXListCell() = default;
    CKXListCell(const CKXListCell&) = delete;
    CKXListCell& operator=(const CKXListCell&) = delete;
    virtual ~CKXListCell() = default;

    enum { kSingle = 1, kRow = 2, kList = 3, kMainList = 4, kCheck = 6 };
    virtual int GetType() const = 0;
    virtual int GetWidth();
    virtual int GetHeight(int width);
    virtual bool IsList() const { return false; }
    virtual void InvalidateSize();
    virtual void SetOwner(CKXListContentPanel* owner) { m_owner = owner; }
    // Leaves the event skipped when the cell did not take it.
    virtual void OnMouse(wxMouseEvent& event, const wxRect& rect);
    // rect and clip in content coordinates.
    virtual void Draw(CKXGraphicsContext& context, const wxRect& rect, const wxRect& clip);
    virtual void BeginEdit(const wxRect& rect);
    virtual bool EndEdit(wxWindow* editor);

    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    bool IsSelected() const { return (m_flags & kxLIST_CELL_SELECTED) != 0; }
    void SetSelected(bool on) { m_flags = on ? m_flags | kxLIST_CELL_SELECTED : m_flags & ~kxLIST_CELL_SELECTED; }
    CKXListCellData* GetData() const { return m_data.get(); }
    void SetData(CKXListCellData* data);
    CKXListCell* GetParent() const { return m_parent; }
    void SetParent(CKXListCell* parent) { m_parent = parent; }
    CKXListContentPanel* GetOwner() const { return m_owner; }
    // The nearest list above, or null.
    CKXListData* GetParentList() const;
    // Drops the cached sizes of this cell and of every ancestor.
    void InvalidateUp();
    // Sends a list event about this cell to the list control; true unless vetoed (and true
    // without an owner).
    bool SendListEvent(wxEventType type);

protected:
    // The last HTML picture, kept while its html and width stay the same.
    struct HtmlPicture
    {
        wxString html;
        int width = -1;
        CKXGraphicsBitmap bitmap;
    };

    int m_flags = 0;
    HtmlPicture m_picture;
    int m_cachedHeight = -1;
    int m_heightWidth = -1;
    int m_cachedWidth = -1;
    std::unique_ptr<CKXListCellData> m_data;
    CKXListCell* m_parent = nullptr;
    CKXListContentPanel* m_owner = nullptr;
};

class CKXListSingleCell : public CKXListCell
{
public:
    explicit CKXListSingleCell(CKXListCellData* data = nullptr) { SetData(data); }
    int GetType() const override { return kSingle; }
};

class CKXListCheckCell : public CKXListCell
{
public:
    CKXListCheckCell(bool radio, bool checked) : m_checked(checked), m_radio(radio) {}
    int GetType() const override { return kCheck; }
    int GetWidth() override { return 32; }
    int GetHeight(int) override { return 24; }
    void OnMouse(wxMouseEvent& event, const wxRect& rect) override;
    void Draw(CKXGraphicsContext& context, const wxRect& rect, const wxRect& clip) override;
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    bool IsRadio() const { return m_radio; }
    // The square of the icon in a cell rectangle.
    static wxRect IconRect(const wxRect& cell);

private:
    bool m_checked;
    bool m_radio;
};

class CKXListMainRow : public CKXListCell
{
public:
    explicit CKXListMainRow(int reserve = 0) { m_cells.reserve(static_cast<size_t>(std::max(reserve, 0))); }
    int GetType() const override { return kRow; }
    int GetHeight(int width) override;
    void SetOwner(CKXListContentPanel* owner) override;
    void OnMouse(wxMouseEvent& event, const wxRect& rect) override;
    void Draw(CKXGraphicsContext& context, const wxRect& rect, const wxRect& clip) override;

    void AddCell(CKXListCell* cell);
    CKXListCell* GetCell(int column) const;
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }

private:
    std::vector<std::unique_ptr<CKXListCell>> m_cells;
};

class CKXListData : public CKXListCell
{
public:
    int GetType() const override { return kList; }
    int GetWidth() override;
    int GetHeight(int width) override;
    bool IsList() const override { return true; }
    void SetOwner(CKXListContentPanel* owner) override;
    void OnMouse(wxMouseEvent& event, const wxRect& rect) override;
    void Draw(CKXGraphicsContext& context, const wxRect& rect, const wxRect& clip) override;
    // Before the child at index, or at the end; the index used, -1 for null.
    virtual int InsertChild(CKXListCell* cell, int index);

    int GetCount() const { return static_cast<int>(m_children.size()); }
    CKXListCell* GetChild(int index) const;
    // Ascending; appended to the list. The count.
    int GetSelection(std::vector<int>& selection) const;
    void SetItemSelected(int index, bool on);
    void ClearSelection();
    void SelectRange(int from, int to);
    void ToggleItem(int index);
    void UpdateSelection(int index, int modifiers);
    // selection ascending, as GetSelection gives it.
    void MoveSelectedUp(const std::vector<int>& selection);
    void MoveSelectedDown(const std::vector<int>& selection);
    void DeleteSelected();
    void DeleteAll();
    int GetAnchor() const { return m_anchor; }
    int GetCurrent() const { return m_current; }
    // A click landed on an already selected child and exactly one child is selected: the
    // release edits the clicked cell.
    bool IsEditClickPending() const;

protected:
    // Whether the main list's grid lines span the clip (the main list) or the list only.
    virtual bool IsMainList() const { return false; }
    void Changed();

    std::vector<std::unique_ptr<CKXListCell>> m_children;
    int m_anchor = -1;
    int m_current = -1;
    bool m_pendingClick = false;
};

class CKXMainListData : public CKXListData
{
public:
    int GetType() const override { return kMainList; }

protected:
    bool IsMainList() const override { return true; }
};

// Binds one in-place editor control to a cell. Enter (single-line editors) applies and
// Escape drops the edit; so do leaving the control and clicking the body (applies).
class CKXListCellEdit : public wxEvtHandler
{
public:
    CKXListCellEdit(wxWindow* editor, CKXListCell* cell, const wxRect& rect);
    ~CKXListCellEdit() override;
    // Once; cancel drops the value.
    void Finish(bool cancel);
    const wxRect& GetRect() const { return m_rect; }
    wxWindow* GetEditor() const { return m_editor.get(); }
    CKXListCell* GetCell() const { return m_cell; }

private:
    void OnKillFocus(wxFocusEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxRect m_rect;
    CKXListCell* m_cell;
    CKXListContentPanel* m_owner;
    bool m_finished = false;
    bool m_pushed = false;
    wxWeakRef<wxWindow> m_editor;
};

class CKXListHeaderPanel : public wxPanel
{
public:
    CKXListHeaderPanel(CKXListControl* list, wxWindowID id);
    int HitTestColumn(int x) const;
    int HitTestBorder(int x) const;
    bool IsResizing() const { return m_resizing; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

    CKXListControl* m_list;
    int m_hot = -1;
    int m_pressed = -1;
    int m_resizeColumn = -1;
    bool m_resizing = false;
    int m_lastX = 0;

    wxDECLARE_EVENT_TABLE();
};

class CKXListContentPanel : public wxPanel
{
public:
    CKXListContentPanel(CKXListControl* list, wxWindowID id);
    ~CKXListContentPanel() override;

    CKXListControl* GetListControl() const { return m_list; }
    CKXMainListData* GetMainList() const { return m_mainList.get(); }
    CKXListData* GetActiveList() const { return m_activeList; }
    void SetActiveList(CKXListData* list) { m_activeList = list; }
    int InsertRow(CKXListMainRow* row, int index);
    void UpdateVirtualSize();
    const CKXGraphicsBitmap& GetCheckBitmap(int code);
    const wxPen& GetGridPen() const { return m_gridPen; }
    const wxPen& GetFocusPen() const { return m_focusPen; }
    CKXListCellEdit* GetActiveEdit() const { return m_activeEdit; }
    // Called by the edit: registers it, or (null) clears it.
    void SetActiveEdit(CKXListCellEdit* edit) { m_activeEdit = edit; }
    // Before cells leave the tree: an edit of one of them is dropped, and a nested list
    // inside them stops being the active list.
    void ForgetCells(const std::vector<CKXListCell*>& removed);
    // Content coordinates to the panel's window coordinates.
    wxRect ContentToWindow(const wxRect& rect) const;
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

protected:
    wxSize DoGetBestSize() const override { return wxSize(-1, 100); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);

    CKXListControl* m_list;
    std::unique_ptr<CKXMainListData> m_mainList;
    CKXListData* m_activeList;
    CKXListCellEdit* m_activeEdit = nullptr;
    wxPoint m_downPoint{-1, -1};
    CKXGraphicsBitmap m_buffer;
    CKXGraphicsBitmap m_icons[4];
    wxPen m_gridPen;
    wxPen m_focusPen;

    wxDECLARE_EVENT_TABLE();
};

class CKXListControl : public wxScrolledWindowEx
{
public:
    CKXListControl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxString& name = wxS("CKXListControl"));

    int AddColumn(const KXListColumnInfo& info);
    void ShowColumn(int index, bool show);
    void SetColumnTitle(const wxString& title, int index);
    int GetColumnWidth(int index) const;
    int GetColumnOffset(int index) const;
    bool ResizeColumn(int index, int delta);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const std::vector<KXListColumnInfo>& GetColumns() const { return m_columns; }
    int GetTotalWidth() const { return m_totalWidth; }

    int AddRow(CKXListMainRow* row, int index = -1);
    void ClearRows();
    void GetColumnCells(int index, std::vector<CKXListCell*>& cells) const;
    CKXListData* GetActiveList() const;
    void ResetActiveList();

    CKXListHeaderPanel* GetHeaderPanel() const { return m_header; }
    CKXListContentPanel* GetContentPanel() const { return m_content; }
    // The content's size; the scroll bars compare it with the content panel alone.
    void SetContentSize(const wxSize& size) { m_contentSize = size; }
    // The panels fill the client area; the virtual size is the content's alone.
    bool Layout() override;

protected:
    wxSize DoGetVirtualSize() const override { return m_contentSize; }

private:
    void ColumnsChanged();

    CKXListHeaderPanel* m_header = nullptr;
    CKXListContentPanel* m_content = nullptr;
    std::vector<KXListColumnInfo> m_columns;
    int m_totalWidth = 0;
    wxSize m_contentSize;
};
