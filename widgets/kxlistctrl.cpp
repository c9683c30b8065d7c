// The list control's windows: the control with its column table, the header strip, the
// content panel that paints and routes the tree, and the in-place edit.
#include "widgets/kxlistctrl.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/sizer.h>

#include "widgets/kxinputuictrl.h"

namespace {

int kxMeasureColumnTitle(wxWindow* header, const wxString& title)
{
    wxClientDC dc(header);
    dc.SetFont(header->GetFont());
    return dc.GetTextExtent(title).GetWidth();
}

bool ListCellContains(const CKXListCell* inner, const CKXListCell* outer)
{
    for (; inner; inner = inner->GetParent())
        if (inner == outer)
            return true;
    return false;
}

} // namespace

// ---- CKXListControl

CKXListControl::CKXListControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxScrolledWindowEx(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL, name)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (!(style & kxLIST_NO_HEADER)) {
        m_header = new CKXListHeaderPanel(this, wxID_ANY);
        sizer->Add(m_header, 0, wxEXPAND);
    }
    m_content = new CKXListContentPanel(this, wxID_ANY);
    sizer->Add(m_content, 1, wxEXPAND);
    SetSizer(sizer);
    SetTargetWindow(m_content);
    SetScrollRate(10, 10);
}

bool CKXListControl::Layout()
{
    if (!GetSizer())
        return false;
    GetSizer()->SetDimension(wxPoint(0, 0), GetClientSize());
    return true;
}

void CKXListControl::ColumnsChanged()
{
    if (m_header)
        m_header->Refresh();
    m_content->UpdateVirtualSize();
}

int CKXListControl::AddColumn(const KXListColumnInfo& info)
{
    KXListColumnInfo column = info;
    if ((column.width == -1 || column.width == -2) && m_header)
        column.width = kxMeasureColumnTitle(m_header, column.title) + 18;
    if (column.minWidth <= 20)
        column.minWidth = 20;
    column.width = std::max(column.width, column.minWidth);
    m_columns.push_back(column);
    if (column.flags & kxLIST_COL_SHOWN) {
        m_totalWidth += column.width;
        ColumnsChanged();
    }
    return GetColumnCount() - 1;
}

void CKXListControl::ShowColumn(int index, bool show)
{
    if (index < 0 || index >= GetColumnCount())
        return;
    KXListColumnInfo& column = m_columns[static_cast<size_t>(index)];
    if (((column.flags & kxLIST_COL_SHOWN) != 0) == show)
        return;
    if (show) {
        column.flags |= kxLIST_COL_SHOWN;
        m_totalWidth += column.width;
    } else {
        column.flags &= ~kxLIST_COL_SHOWN;
        m_totalWidth -= column.width;
        ResetActiveList();
    }
    ColumnsChanged();
}

void CKXListControl::SetColumnTitle(const wxString& title, int index)
{
    if (index < 0 || index >= GetColumnCount())
        return;
    m_columns[static_cast<size_t>(index)].title = title;
    if (m_header)
        m_header->Refresh();
}

int CKXListControl::GetColumnWidth(int index) const
{
    return index >= 0 && index < GetColumnCount() ? m_columns[static_cast<size_t>(index)].width : 0;
}

int CKXListControl::GetColumnOffset(int index) const
{
    int offset = 0;
    for (int i = 0; i < std::min(index, GetColumnCount()); ++i)
        if (m_columns[static_cast<size_t>(i)].flags & kxLIST_COL_SHOWN)
            offset += m_columns[static_cast<size_t>(i)].width;
    return offset;
}

bool CKXListControl::ResizeColumn(int index, int delta)
{
    if (index < 0 || index >= GetColumnCount())
        return false;
    KXListColumnInfo& column = m_columns[static_cast<size_t>(index)];
    const int width = std::max(column.width + delta, column.minWidth);
    if (width == column.width)
        return false;
    if (column.flags & kxLIST_COL_SHOWN)
        m_totalWidth += width - column.width;
    column.width = width;
    // Every row's height may depend on its cells' widths.
    m_content->GetMainList()->InvalidateUp();
    ColumnsChanged();
    return true;
}

int CKXListControl::AddRow(CKXListMainRow* row, int index)
{
    return row ? m_content->InsertRow(row, index) : -1;
}

void CKXListControl::ClearRows()
{
    m_content->GetMainList()->DeleteAll();
}

void CKXListControl::GetColumnCells(int index, std::vector<CKXListCell*>& cells) const
{
    const CKXMainListData* main = m_content->GetMainList();
    for (int i = 0; i < main->GetCount(); ++i)
        if (auto* row = dynamic_cast<CKXListMainRow*>(main->GetChild(i)))
            if (CKXListCell* cell = row->GetCell(index))
                cells.push_back(cell);
}

CKXListData* CKXListControl::GetActiveList() const
{
    return m_content->GetActiveList();
}

void CKXListControl::ResetActiveList()
{
    CKXListData* active = m_content->GetActiveList();
    if (active && active != m_content->GetMainList())
        active->ClearSelection();
    m_content->SetActiveList(m_content->GetMainList());
    m_content->Refresh();
}

// ---- CKXListHeaderPanel

wxBEGIN_EVENT_TABLE(CKXListHeaderPanel, wxPanel)
    EVT_PAINT(CKXListHeaderPanel::OnPaint)
    EVT_LEFT_DOWN(CKXListHeaderPanel::OnLeftDown)
    EVT_LEFT_UP(CKXListHeaderPanel::OnLeftUp)
    EVT_MOTION(CKXListHeaderPanel::OnMotion)
    EVT_LEAVE_WINDOW(CKXListHeaderPanel::OnLeaveWindow)
    EVT_MOUSE_CAPTURE_LOST(CKXListHeaderPanel::OnMouseCaptureLost)
wxEND_EVENT_TABLE()

CKXListHeaderPanel::CKXListHeaderPanel(CKXListControl* list, wxWindowID id)
    : wxPanel(list, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxS("CKXListHeaderPanel")), m_list(list)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

wxSize CKXListHeaderPanel::DoGetBestSize() const
{
    return wxSize(-1, wxRendererNative::Get().GetHeaderButtonHeight(const_cast<CKXListHeaderPanel*>(this)));
}

int CKXListHeaderPanel::HitTestColumn(int x) const
{
    int vx = 0;
    m_list->GetViewStart(&vx, nullptr);
    x += vx;
    int left = 0;
    const auto& columns = m_list->GetColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!(columns[i].flags & kxLIST_COL_SHOWN))
            continue;
        const int right = left + columns[i].width;
        if (x >= left && x <= right)
            return static_cast<int>(i);
        left = right;
    }
    return -1;
}

int CKXListHeaderPanel::HitTestBorder(int x) const
{
    int vx = 0;
    m_list->GetViewStart(&vx, nullptr);
    x += vx;
    int right = 0;
    const auto& columns = m_list->GetColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!(columns[i].flags & kxLIST_COL_SHOWN))
            continue;
        right += columns[i].width;
        if (std::abs(right - x) < 2)
            return (columns[i].flags & kxLIST_COL_RESIZABLE) ? static_cast<int>(i) : -1;
    }
    return -1;
}

void CKXListHeaderPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    wxRendererNative& renderer = wxRendererNative::Get();
    renderer.DrawHeaderButton(this, dc, wxRect(0, 0, client.x + 100, client.y), 0);
    int x = 0;
    m_list->GetViewStart(&x, nullptr);
    x = -x;
    const auto& columns = m_list->GetColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const KXListColumnInfo& column = columns[i];
        if (!(column.flags & kxLIST_COL_SHOWN))
            continue;
        wxHeaderButtonParams params;
        params.m_labelText = column.title;
        params.m_labelFont = GetFont();
        params.m_labelAlignment = (column.flags & kxLIST_ALIGN_CENTRE) ? wxALIGN_CENTER
                                  : (column.flags & kxLIST_ALIGN_RIGHT) ? wxALIGN_RIGHT
                                                                        : wxALIGN_LEFT;
        const int index = static_cast<int>(i);
        const bool current = m_resizing ? index == m_resizeColumn : (index == m_pressed || index == m_hot);
        renderer.DrawHeaderButton(this, dc, wxRect(x, 0, column.width, client.y), current ? int(wxCONTROL_CURRENT) : 0,
                                  wxHDR_SORT_ICON_NONE, &params);
        x += column.width;
    }
}

void CKXListHeaderPanel::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    m_pressed = m_hot = HitTestColumn(event.GetX());
    Refresh();
    if (m_resizing)
        return;
    const int border = HitTestBorder(event.GetX());
    if (border >= 0) {
        if (!HasCapture())
            CaptureMouse();
        m_resizing = true;
        m_resizeColumn = border;
        m_lastX = event.GetX();
    }
}

void CKXListHeaderPanel::OnMotion(wxMouseEvent& event)
{
    const int hot = HitTestColumn(event.GetX());
    if (hot != m_hot) {
        m_hot = hot;
        Refresh();
    }
    if (m_resizing) {
        // The last x stays where a column at its minimum stopped, so it grows again only once
        // the pointer is back past that point.
        if (event.GetX() != m_lastX && m_list->ResizeColumn(m_resizeColumn, event.GetX() - m_lastX))
            m_lastX = event.GetX();
        return;
    }
    SetCursor(HitTestBorder(event.GetX()) >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
}

void CKXListHeaderPanel::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    m_pressed = m_hot = -1;
    Refresh();
    if (HasCapture())
        ReleaseMouse();
    if (m_resizing) {
        if (event.GetX() != m_lastX)
            m_list->ResizeColumn(m_resizeColumn, event.GetX() - m_lastX);
        m_resizing = false;
        m_resizeColumn = -1;
    }
}

void CKXListHeaderPanel::OnLeaveWindow(wxMouseEvent&)
{
    m_hot = m_pressed = -1;
    Refresh();
}

void CKXListHeaderPanel::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    SetCursor(wxNullCursor);
    m_resizing = false;
    m_resizeColumn = m_hot = m_pressed = -1;
    Refresh();
}

// ---- CKXListContentPanel

wxBEGIN_EVENT_TABLE(CKXListContentPanel, wxPanel)
    EVT_PAINT(CKXListContentPanel::OnPaint)
    EVT_MOUSE_EVENTS(CKXListContentPanel::OnMouse)
    EVT_CHAR(CKXListContentPanel::OnChar)
wxEND_EVENT_TABLE()

CKXListContentPanel::CKXListContentPanel(CKXListControl* list, wxWindowID id)
    // GTK would take arrows and Tab for focus moves before the panel saw them.
    : wxPanel(list, id, wxDefaultPosition, wxSize(500, 300), wxBORDER_NONE | wxWANTS_CHARS,
              wxS("CKXListContentPanel")),
      m_list(list),
      m_mainList(std::make_unique<CKXMainListData>()),
      m_gridPen(wxColour(227, 227, 227), 1),
      m_focusPen(wxColour(0, 90, 182), 1)
{
    m_mainList->SetOwner(this);
    m_activeList = m_mainList.get();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

CKXListContentPanel::~CKXListContentPanel()
{
    if (m_activeEdit)
        m_activeEdit->Finish(true);
    m_activeList = nullptr;
    m_mainList.reset();
}

int CKXListContentPanel::InsertRow(CKXListMainRow* row, int index)
{
    if (!row)
        return -1;
    const auto& columns = m_list->GetColumns();
    const int n = std::min(row->GetCellCount(), static_cast<int>(columns.size()));
    for (int i = 0; i < n; ++i) {
        CKXListCell* cell = row->GetCell(i);
        if (cell && !(cell->GetFlags() & kxLIST_ALIGN_MASK))
            cell->SetFlags(cell->GetFlags() | (columns[static_cast<size_t>(i)].flags & kxLIST_ALIGN_MASK));
    }
    return m_mainList->InsertChild(row, index);
}

void CKXListContentPanel::ForgetCells(const std::vector<CKXListCell*>& removed)
{
    for (const CKXListCell* cell : removed) {
        if (m_activeEdit && ListCellContains(m_activeEdit->GetCell(), cell))
            m_activeEdit->Finish(true);
        if (m_activeList != m_mainList.get() && ListCellContains(m_activeList, cell))
            m_activeList = m_mainList.get();
    }
}

void CKXListContentPanel::UpdateVirtualSize()
{
    if (!m_mainList)
        return;
    const int width = m_list->GetTotalWidth();
    m_list->SetContentSize(wxSize(width, m_mainList->GetHeight(width)));
    m_list->AdjustScrollbars();
    Refresh();
}

wxRect CKXListContentPanel::ContentToWindow(const wxRect& rect) const
{
    return wxRect(m_list->CalcScrolledPosition(rect.GetTopLeft()), rect.GetSize());
}

void CKXListContentPanel::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    wxPanel::ScrollWindow(dx, dy, rect);
    if (CKXListHeaderPanel* header = m_list->GetHeaderPanel()) {
        header->Refresh();
        header->Update();
    }
}

const CKXGraphicsBitmap& CKXListContentPanel::GetCheckBitmap(int code)
{
    static const CKXGraphicsBitmap none;
    if (code < kxLIST_ICON_CHECKED_BOX || code > kxLIST_ICON_UNCHECKED_RADIO)
        return none;
    CKXGraphicsBitmap& icon = m_icons[code - kxLIST_ICON_CHECKED_BOX];
    if (icon.IsNull()) {
        // The platform's own check box and radio button, 16 pixels, drawn once.
        wxBitmap bitmap(16, 16, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            const bool checked = code == kxLIST_ICON_CHECKED_BOX || code == kxLIST_ICON_CHECKED_RADIO;
            const int flags = checked ? int(wxCONTROL_CHECKED) : 0;
            if (code == kxLIST_ICON_CHECKED_BOX || code == kxLIST_ICON_UNCHECKED_BOX)
                wxRendererNative::Get().DrawCheckBox(this, dc, wxRect(0, 0, 16, 16), flags);
            else
                wxRendererNative::Get().DrawRadioBitmap(this, dc, wxRect(0, 0, 16, 16), flags);
        }
        icon = CKXGraphicsBitmap(bitmap);
    }
    return icon;
}

void CKXListContentPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0)
        return;
    if (m_buffer.IsNull() || m_buffer.GetWidth() < client.x || m_buffer.GetHeight() < client.y)
        m_buffer = CKXGraphicsBitmap(client.x, client.y);
    {
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(m_buffer));
        if (!context || !context->IsOk())
            return;
        const wxRegion& update = GetUpdateRegion();
        context->Clip(update);
        context->SetPen(KXNullGraphicsPen);
        context->SetBrushFromWx(*wxWHITE_BRUSH);
        context->DrawRectangle(0, 0, client.x, client.y);
        int vx = 0, vy = 0;
        m_list->GetViewStart(&vx, &vy);
        context->Translate(-vx, -vy);
        wxRect clip = update.GetBox();
        clip.Offset(vx, vy);
        clip.Inflate(2);
        context->SetPenFromWx(m_gridPen);
        context->SetBrush(KXNullGraphicsBrush);
        context->SetFontFromWx(GetFont(), GetForegroundColour());
        const int width = m_list->GetTotalWidth();
        const int height = m_mainList->GetHeight(width);
        m_mainList->Draw(*context, wxRect(0, 0, width, height), clip);
        context->SetPenFromWx(m_gridPen);
        int x = 0;
        for (const KXListColumnInfo& column : m_list->GetColumns()) {
            if (!(column.flags & kxLIST_COL_SHOWN))
                continue;
            x += column.width;
            context->StrokeLine(x - 0.5, 0, x - 0.5, height);
        }
    }
    std::unique_ptr<CKXGraphicsContext> screen(CKXGraphicsContext::CreateFromDC(dc));
    if (screen && screen->IsOk())
        screen->DrawBitmap(m_buffer, 0, 0);
}

void CKXListContentPanel::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (event.Dragging())
        m_downPoint = wxPoint(-1, -1);
    if (type != wxEVT_LEFT_DOWN && type != wxEVT_LEFT_UP && type != wxEVT_LEFT_DCLICK) {
        event.Skip();
        return;
    }
    if (type == wxEVT_LEFT_DOWN) {
        bool inside = false;
        if (m_activeEdit) {
            inside = m_activeEdit->GetRect().Contains(event.GetPosition()) && !event.ShiftDown() &&
                     !event.ControlDown();
            m_activeEdit->Finish(false);
        }
        SetFocus();
        if (inside) {
            m_downPoint = wxPoint(-1, -1);
            return;
        }
    }
    wxMouseEvent routed(event);
    const wxPoint at = m_list->CalcUnscrolledPosition(event.GetPosition());
    routed.SetPosition(at);
    if (type == wxEVT_LEFT_DOWN)
        m_downPoint = at;
    else if (type == wxEVT_LEFT_UP && at != m_downPoint)
        return;
    const int width = m_list->GetTotalWidth();
    routed.Skip(true);
    m_mainList->OnMouse(routed, wxRect(0, 0, width, m_mainList->GetHeight(width)));
    Refresh();
}

void CKXListContentPanel::OnChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_HOME:
    case WXK_END:
    case WXK_LEFT:
    case WXK_UP:
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
        break;
    default:
        event.Skip();
        break;
    }
}

// ---- CKXListCellEdit

CKXListCellEdit::CKXListCellEdit(wxWindow* editor, CKXListCell* cell, const wxRect& rect)
    : m_rect(rect), m_cell(cell), m_owner(cell ? cell->GetOwner() : nullptr), m_editor(editor)
{
    if (!editor || !m_owner) {
        Finish(true);
        return;
    }
    if (CKXListCellEdit* old = m_owner->GetActiveEdit())
        old->Finish(true);
    m_owner->SetActiveEdit(this);
    Bind(wxEVT_KILL_FOCUS, &CKXListCellEdit::OnKillFocus, this);
    Bind(wxEVT_CHAR_HOOK, &CKXListCellEdit::OnCharHook, this);
    editor->PushEventHandler(this);
    m_pushed = true;
    editor->SetFocus();
}

CKXListCellEdit::~CKXListCellEdit() = default;

void CKXListCellEdit::Finish(bool cancel)
{
    if (m_finished)
        return;
    m_finished = true;
    wxWindow* editor = m_editor.get();
    if (!cancel && editor && m_cell)
        m_cell->EndEdit(editor);
    if (editor) {
        if (m_pushed)
            editor->PopEventHandler();
        editor->Hide();
        // The edit usually ends inside one of the control's own events.
        wxTheApp->ScheduleForDestruction(editor);
    }
    m_pushed = false;
    if (m_owner) {
        if (m_owner->GetActiveEdit() == this)
            m_owner->SetActiveEdit(nullptr);
        m_owner->Refresh();
    }
    if (wxTheApp && !wxTheApp->IsScheduledForDestruction(this))
        wxTheApp->ScheduleForDestruction(this);
}

void CKXListCellEdit::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    wxWindow* now = event.GetWindow();
    if (now && m_editor && (now == m_editor.get() || m_editor->IsDescendant(now)))
        return;
    Finish(false);
}

void CKXListCellEdit::OnCharHook(wxKeyEvent& event)
{
    const auto* input = dynamic_cast<const CKXInputUICtrl*>(m_editor.get());
    // A capture field takes Enter and Escape as the stroke it records.
    const bool captures = input && input->GetMode() <= kxINPUT_MOUSECLICK;
    const bool multiline = m_editor && m_editor->HasFlag(wxTE_MULTILINE);
    if (!captures && event.GetKeyCode() == WXK_ESCAPE) {
        Finish(true);
        return;
    }
    if (!captures && !multiline && (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)) {
        Finish(false);
        return;
    }
    event.Skip();
}
