// The tree of the list control: cells, rows and lists, their sizes, drawing, mouse routing
// and selection.
#include <algorithm>

#include <wx/textctrl.h>

#include "core/kxtextutils.h"
#include "graphics/render/kxhtmlrenderer.h"
#include "model/objects/kxcontrol.h"
#include "widgets/kxlistctrl.h"

wxIMPLEMENT_DYNAMIC_CLASS(CKXListEvent, wxNotifyEvent);
wxDEFINE_EVENT(kxEVT_LIST_BEGIN_EDIT, CKXListEvent);
wxDEFINE_EVENT(kxEVT_LIST_ACTIVATE, CKXListEvent);
wxDEFINE_EVENT(kxEVT_LIST_CHECK_TOGGLED, CKXListEvent);

namespace {

constexpr int kFallbackHeight = 21;
constexpr int kFallbackWidth = 100;
// Gap to the left of the text. kTextSpare is the whole width kept from the text, this gap
// included, and matches the 16 + 1 that GetWidth adds.
constexpr int kTextInset = 8;
constexpr int kTextSpare = 17;

// Texts are measured off screen, on a context over a one-pixel bitmap.
struct ListMeasure
{
    explicit ListMeasure(const wxFont& font) : bitmap(1, 1), context(CKXGraphicsContext::CreateFromBitmap(bitmap))
    {
        if (context && context->IsOk())
            context->SetFontFromWx(font, *wxBLACK);
    }
    bool IsOk() const { return context && context->IsOk(); }
    // Must stay declared before context: members are initialised in this order and the context is
    // made from the bitmap.
    CKXGraphicsBitmap bitmap;
    std::unique_ptr<CKXGraphicsContext> context;
};

// Packs the keys into the bits UpdateSelection tests: 4 for Shift, 2 for Control, 6 for both.
int ListModifiers(const wxMouseEvent& event)
{
    return (event.ShiftDown() ? 4 : 0) | (event.ControlDown() ? 2 : 0);
}

} // namespace

// Reduces a flag set to one alignment. If several are set, left wins over centre and centre over
// right; none set means left.
int kxListAlignment(int flags)
{
    if (flags & kxLIST_ALIGN_LEFT)
        return kxLIST_ALIGN_LEFT;
    if (flags & kxLIST_ALIGN_CENTRE)
        return kxLIST_ALIGN_CENTRE;
    if (flags & kxLIST_ALIGN_RIGHT)
        return kxLIST_ALIGN_RIGHT;
    return kxLIST_ALIGN_LEFT;
}

// Returns the text on one line, shortened to the width. Characters are dropped from the end until
// the text plus three dots fits; if one character is still too wide with them, the dots are
// dropped one by one. That first character stays even when it alone is wider than the space.
wxString kxListFitText(const CKXGraphicsContext& context, const wxString& text, double width)
{
    wxString shown = text;
    shown.Replace("\n", " ");
    double w = 0, h = 0;
    context.GetTextExtent(shown, &w, &h);
    if (w <= width)
        return shown;
    wxString ellipsis = "...";
    const auto fits = [&](const wxString& candidate) {
        context.GetTextExtent(candidate, &w, &h);
        return w <= width;
    };
    while (shown.length() > 1 && !fits(shown + ellipsis))
        shown.RemoveLast();
    while (!ellipsis.empty() && !fits(shown + ellipsis))
        ellipsis.RemoveLast();
    return shown + ellipsis;
}

// ---- CKXListCellData

void CKXListCellData::PlaceEditor(wxWindow* editor, wxWindow* parent, const wxRect& rect)
{
    if (!editor)
        return;
    // The font goes first because the best height asked for next depends on it.
    if (parent)
        editor->SetFont(parent->GetFont());
    const int best = editor->GetBestSize().GetHeight();
    wxRect placed = rect;
    // A low editor is centred in the cell: best height 24 in a cell of 40 moves it down by 8. One
    // that wants more height is held to the cell's.
    if (best < rect.height) {
        placed.y = rect.y + (rect.height - best) / 2;
        placed.height = best;
    }
    editor->SetSize(placed.x, placed.y, placed.width, placed.height, wxSIZE_AUTO);
}

// ---- CKXListCell

void CKXListCell::SetData(CKXListCellData* data)
{
    // Setting the data already held must do nothing: reset would free it and keep the dead
    // pointer. Otherwise the cell takes ownership and the old data is freed.
    if (data == m_data.get())
        return;
    m_data.reset(data);
    InvalidateUp();
}

// -1 marks a size as unknown. The height is remembered together with the width it was worked out
// for.
void CKXListCell::InvalidateSize()
{
    m_cachedHeight = -1;
    m_heightWidth = -1;
    m_cachedWidth = -1;
}

// Rows and lists build their sizes from their children, so a change in one cell makes the cached
// sizes of all its ancestors stale.
void CKXListCell::InvalidateUp()
{
    for (CKXListCell* cell = this; cell; cell = cell->m_parent)
        cell->InvalidateSize();
}

// The search starts at the parent, so a nested list gets the list around it and not itself.
CKXListData* CKXListCell::GetParentList() const
{
    for (CKXListCell* cell = m_parent; cell; cell = cell->m_parent)
        if (cell->IsList())
            return static_cast<CKXListData*>(cell);
    return nullptr;
}

// Runs the handlers before returning and tells whether they allowed the action. A cell without an
// owner has nobody to ask, so the answer is yes.
bool CKXListCell::SendListEvent(wxEventType type)
{
    if (!m_owner)
        return true;
    CKXListControl* list = m_owner->GetListControl();
    CKXListEvent event(type, list->GetId(), this);
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
    return event.IsAllowed();
}

// Natural width, cached until invalidated: 100 without an owner or data, 200 for rich and HTML
// content, and the measured text plus 17 for plain text, so a text of 60 pixels asks for 77.
int CKXListCell::GetWidth()
{
    if (m_cachedWidth >= 0)
        return m_cachedWidth;
    int width = kFallbackWidth;
    if (m_owner && m_data) {
        width = 200;
        if (m_data->GetContentKind() == CKXListCellData::kPlain) {
            ListMeasure measure(m_owner->GetFont());
            if (measure.IsOk()) {
                double w = 0, h = 0;
                measure.context->GetTextExtent(m_data->GetText(), &w, &h);
                width = static_cast<int>(w + 0.5 + 16 + 1);
            }
        }
        if (width <= 0)
            width = 200;
    }
    m_cachedWidth = width;
    return width;
}

// The cached height counts only for the same width. Rich and HTML cells have fixed heights.
int CKXListCell::GetHeight(int width)
{
    if (m_cachedHeight >= 0 && m_heightWidth == width)
        return m_cachedHeight;
    int height = kFallbackHeight;
    if (m_owner && m_data) {
        switch (m_data->GetContentKind()) {
        case CKXListCellData::kRich:
            height = 105;
            break;
        case CKXListCellData::kHtml:
            height = 42;
            break;
        default: {
            ListMeasure measure(m_owner->GetFont());
            if (measure.IsOk()) {
                double w = 0, h = 0;
                // Plain cells are one line high whatever their text, since Draw turns line breaks
                // into spaces. A line of 15 pixels gives 24.
                measure.context->GetTextExtent("H", &w, &h);
                height = static_cast<int>(h + 8 + 1);
            }
            break;
        }
        }
        if (height <= 0)
            height = kFallbackHeight;
    }
    m_cachedHeight = height;
    m_heightWidth = width;
    return height;
}

// A cell claims an event by clearing its skipped flag, and the list's OnMouse then leaves it
// alone. Clicks with Shift or Control are passed over here, so they reach the list as selection
// changes.
void CKXListCell::OnMouse(wxMouseEvent& event, const wxRect& rect)
{
    if (!m_owner || event.ShiftDown() || event.ControlDown())
        return;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DCLICK) {
        // A veto claims the double click; otherwise the list goes on to handle it.
        if (!SendListEvent(kxEVT_LIST_ACTIVATE))
            event.Skip(false);
        return;
    }
    if (type != wxEVT_LEFT_UP)
        return;
    CKXListData* list = GetParentList();
    // True when the press landed on a row that was already selected and is the only one. Claiming
    // the release below keeps the list from updating its selection as well.
    if (list && list->IsEditClickPending()) {
        if (SendListEvent(kxEVT_LIST_BEGIN_EDIT))
            BeginEdit(rect);
        event.Skip(false);
    }
}

// A veto, missing data or a missing owner means no editor is made.
void CKXListCell::BeginEdit(const wxRect& rect)
{
    if (!SendListEvent(kxEVT_LIST_BEGIN_EDIT) || !m_data || !m_owner)
        return;
    // Cells are laid out in content coordinates, while the editor is placed in the window, so the
    // rectangle is converted first.
    wxRect r = m_owner->ContentToWindow(rect);
    r.y += 1;
    r.width -= 1;
    r.height -= 1;
    m_data->CreateEditor(this, r);
}

// False when there is no data or the data does not accept the edit. Sizes are dropped only after
// success, as the new text may need another width.
bool CKXListCell::EndEdit(wxWindow* editor)
{
    if (!m_data || !m_data->ApplyEdit(editor))
        return false;
    InvalidateUp();
    return true;
}

// Rich text is turned into HTML, HTML is drawn from a cached picture, and both fall back to the
// plain text path at the end if no picture can be made.
void CKXListCell::Draw(CKXGraphicsContext& context, const wxRect& rect, const wxRect&)
{
    if (!m_data || !m_owner)
        return;
    wxString text = m_data->GetText();
    if (text.empty())
        return;
    int kind = m_data->GetContentKind();
    if (kind == CKXListCellData::kRich) {
        wxTextAttr attr;
        attr.SetFont(m_owner->GetFont());
        attr.SetTextColour(m_owner->GetForegroundColour());
        text = CKXControl::HtmlFromRichTextAttr(text, attr);
        kind = CKXListCellData::kHtml;
    }
    if (kind == CKXListCellData::kHtml) {
        // Too little room for a picture draws nothing and leaves the cache alone.
        const int availW = rect.width - kTextSpare, availH = rect.height - 1;
        if (availW <= 10 || availH <= 10)
            return;
        HtmlPicture& cache = m_picture;
        // The picture is reused while the markup and the width are unchanged, so scrolling does
        // not render it again.
        if (cache.html != text || cache.width != availW || cache.bitmap.IsNull()) {
            cache.bitmap = CKXGraphicsBitmap();
            KXHTMLRenderer* renderer = KXHTMLRenderer::Get();
            int w = availW, h = availH;
            const std::uint8_t* pixels = renderer->RenderHTML(text, &w, &h, 1.0f);
            {
                // Copied at once: the renderer stays locked only while its buffer is read.
                KXHTMLRenderLock lock(renderer);
                if (pixels && w > 0 && h > 0)
                    cache.bitmap = CKXGraphicsBitmap(pixels, w, h);
            }
            if (cache.bitmap.IsNull()) {
                // Nothing came back (markup refused, no renderer): the text plain, and the
                // next paint asks again.
                cache.html.clear();
                text = kxHtmlToPlainText(text).Trim(false);
                kind = CKXListCellData::kPlain;
            } else {
                cache.html = text;
                cache.width = availW;
            }
        }
        if (kind == CKXListCellData::kHtml) {
            const int bh = cache.bitmap.GetHeight();
            // A low picture is centred and a tall one starts at the top, where the clip cuts it
            // off. With 41 pixels of room, a picture of 21 moves down by 10.
            const int y = bh < availH ? rect.y + (availH - bh) / 2 : rect.y;
            context.PushState();
            context.Clip(rect.x + kTextInset, rect.y, availW, availH);
            context.DrawBitmap(cache.bitmap, rect.x + kTextInset, y);
            context.PopState();
            return;
        }
    }
    text.Replace("\n", " ");
    double w = 0, h = 0;
    context.GetTextExtent(text, &w, &h);
    // A row too low for a full line shows no text rather than a cut one.
    if (h >= rect.height - 1)
        return;
    const double y = rect.y + (rect.height - 1 - h) / 2;
    const double avail = rect.width - kTextSpare;
    double x = rect.x + kTextInset;
    // Alignment matters only when there is room to spare. In a cell 117 wide, 100 is left; a text
    // of 40 moves right by 30 when centred and by 60 when right-aligned. Longer text starts at the
    // left and is shortened.
    if (w <= avail) {
        const int align = kxListAlignment(m_flags);
        if (align == kxLIST_ALIGN_CENTRE)
            x += (avail - w) / 2;
        else if (align == kxLIST_ALIGN_RIGHT)
            x += avail - w;
    } else {
        text = kxListFitText(context, text, avail);
    }
    context.DrawText(text, x, y);
}

// ---- CKXListCheckCell

wxRect CKXListCheckCell::IconRect(const wxRect& cell)
{
    // Used for both drawing and hit testing, so the clickable area is exactly the icon. In a cell
    // of 40 x 24 it starts at (12, 4).
    return wxRect(cell.x + (cell.width - 16) / 2, cell.y + (cell.height - 16) / 2, 16, 16);
}

void CKXListCheckCell::OnMouse(wxMouseEvent& event, const wxRect& rect)
{
    if (!m_owner || event.ShiftDown() || event.ControlDown())
        return;
    if (!IconRect(rect).Contains(event.GetPosition()))
        return;
    // The icon takes every click, so toggling never changes the row selection.
    event.Skip(false);
    // The event goes out before the flip, so a handler still sees the old state, and a veto keeps
    // it.
    if (event.GetEventType() == wxEVT_LEFT_UP && SendListEvent(kxEVT_LIST_CHECK_TOGGLED))
        m_checked = !m_checked;
}

void CKXListCheckCell::Draw(CKXGraphicsContext& context, const wxRect& rect, const wxRect&)
{
    if (!m_owner)
        return;
    const int code = m_radio ? (m_checked ? kxLIST_ICON_CHECKED_RADIO : kxLIST_ICON_UNCHECKED_RADIO)
                             : (m_checked ? kxLIST_ICON_CHECKED_BOX : kxLIST_ICON_UNCHECKED_BOX);
    const CKXGraphicsBitmap& icon = m_owner->GetCheckBitmap(code);
    if (icon.IsNull())
        return;
    const wxRect r = IconRect(rect);
    context.DrawBitmap(icon, r.x, r.y, r.width, r.height);
}

// ---- CKXListMainRow

void CKXListMainRow::AddCell(CKXListCell* cell)
{
    if (!cell)
        return;
    InvalidateUp();
    cell->SetParent(this);
    if (m_owner) {
        cell->SetOwner(m_owner);
        const auto& columns = m_owner->GetListControl()->GetColumns();
        // The count before adding is the column the new cell will stand in. A cell with no
        // alignment of its own takes that column's, but only if the row already has an owner to
        // ask.
        const size_t at = m_cells.size();
        if (!(cell->GetFlags() & kxLIST_ALIGN_MASK) && at < columns.size())
            cell->SetFlags(cell->GetFlags() | (columns[at].flags & kxLIST_ALIGN_MASK));
    }
    m_cells.emplace_back(cell);
}

CKXListCell* CKXListMainRow::GetCell(int column) const
{
    return column >= 0 && column < GetCellCount() ? m_cells[static_cast<size_t>(column)].get() : nullptr;
}

// Passes the owner down, so cells added before the row joined a list get theirs here.
void CKXListMainRow::SetOwner(CKXListContentPanel* owner)
{
    CKXListCell::SetOwner(owner);
    for (auto& cell : m_cells)
        cell->SetOwner(owner);
}

// As high as the tallest shown cell, each measured at its own column's width: cells of 24 and 42
// give 42. Cells without a column, and columns without a cell, do not count.
int CKXListMainRow::GetHeight(int width)
{
    if (m_cachedHeight >= 0 && m_heightWidth == width)
        return m_cachedHeight;
    int height = 0;
    if (m_owner) {
        const auto& columns = m_owner->GetListControl()->GetColumns();
        const size_t n = std::min(columns.size(), m_cells.size());
        for (size_t i = 0; i < n; ++i)
            if ((columns[i].flags & kxLIST_COL_SHOWN) && m_cells[i])
                height = std::max(height, m_cells[i]->GetHeight(columns[i].width));
    }
    if (height <= 0) {
        // The base method returns a cached height if it finds one, so it is cleared to have the
        // default worked out afresh.
        m_cachedHeight = -1;
        height = CKXListCell::GetHeight(width);
    }
    m_cachedHeight = height;
    m_heightWidth = width;
    return height;
}

namespace {

// Calls fn(column index, cell rectangle) for each shown column from the left, until it returns
// true.
template <class Fn>
void ForShownColumns(const std::vector<KXListColumnInfo>& columns, const wxRect& rect, Fn fn)
{
    int x = rect.x;
    for (size_t i = 0; i < columns.size(); ++i) {
        // A hidden column takes no room but keeps its index. With widths 50, 80 (hidden) and 60,
        // the callback gets index 0 at offset 0 and index 2 at offset 50.
        if (!(columns[i].flags & kxLIST_COL_SHOWN))
            continue;
        if (fn(static_cast<int>(i), wxRect(x, rect.y, columns[i].width, rect.height)))
            return;
        x += columns[i].width;
    }
}

} // namespace

void CKXListMainRow::OnMouse(wxMouseEvent& event, const wxRect& rect)
{
    if (!m_owner)
        return;
    ForShownColumns(m_owner->GetListControl()->GetColumns(), rect, [&](int column, const wxRect& cellRect) {
        // GetRight is the last pixel inside, so adding 1 gives the start of the next column and a
        // border pixel belongs to one cell only.
        if (event.GetX() < cellRect.x || event.GetX() >= cellRect.GetRight() + 1)
            return false;
        if (CKXListCell* cell = GetCell(column))
            cell->OnMouse(event, cellRect);
        return true;
    });
}

// Each cell is clipped to its column and the state is restored after it, so neither long content
// nor a changed pen or clip reaches the next cell. Returning false visits every shown column.
void CKXListMainRow::Draw(CKXGraphicsContext& context, const wxRect& rect, const wxRect& clip)
{
    if (!m_owner)
        return;
    ForShownColumns(m_owner->GetListControl()->GetColumns(), rect, [&](int column, const wxRect& cellRect) {
        if (CKXListCell* cell = GetCell(column)) {
            context.PushState();
            context.Clip(cellRect.x, cellRect.y, cellRect.width, cellRect.height);
            cell->Draw(context, cellRect, clip);
            context.PopState();
        }
        return false;
    });
}

// ---- CKXListData

CKXListCell* CKXListData::GetChild(int index) const
{
    return index >= 0 && index < GetCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

void CKXListData::SetOwner(CKXListContentPanel* owner)
{
    CKXListCell::SetOwner(owner);
    for (auto& child : m_children)
        child->SetOwner(owner);
}

// To be called after children are added or removed. The sizes are dropped first, so that any asked
// for during the owner's update are measured anew.
void CKXListData::Changed()
{
    InvalidateUp();
    if (m_owner)
        m_owner->UpdateVirtualSize();
}

// Takes ownership and returns the index actually used, or -1 for null. An index out of range
// appends.
int CKXListData::InsertChild(CKXListCell* cell, int index)
{
    if (!cell)
        return -1;
    if (index < 0 || index > GetCount())
        index = GetCount();
    m_children.emplace(m_children.begin() + index, cell);
    // Parent and owner are set before Changed, because measuring the child needs its owner's font.
    // The list's alignment is passed on to a child without one.
    cell->SetParent(this);
    cell->SetOwner(m_owner);
    if (!(cell->GetFlags() & kxLIST_ALIGN_MASK))
        cell->SetFlags(cell->GetFlags() | (m_flags & kxLIST_ALIGN_MASK));
    Changed();
    return index;
}

// The widest child decides; an empty list uses the default cell width.
int CKXListData::GetWidth()
{
    if (m_cachedWidth >= 0)
        return m_cachedWidth;
    int width = 0;
    for (auto& child : m_children)
        width = std::max(width, child->GetWidth());
    if (width <= 0)
        width = CKXListCell::GetWidth();
    m_cachedWidth = width;
    return width;
}

// Children are stacked, so their heights add up; an empty list is 0 high.
int CKXListData::GetHeight(int width)
{
    if (m_cachedHeight >= 0 && m_heightWidth == width)
        return m_cachedHeight;
    int height = 0;
    for (auto& child : m_children)
        height += child->GetHeight(width);
    m_cachedHeight = height;
    m_heightWidth = width;
    return height;
}

// Appends the indexes in ascending order without clearing the vector first, and returns how many
// it added.
int CKXListData::GetSelection(std::vector<int>& selection) const
{
    int count = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (m_children[static_cast<size_t>(i)]->IsSelected()) {
            selection.push_back(i);
            ++count;
        }
    return count;
}

// Leaves the other rows as they are. The row becomes the anchor for a later Shift click, also when
// it is being deselected.
void CKXListData::SetItemSelected(int index, bool on)
{
    if (CKXListCell* child = GetChild(index)) {
        child->SetSelected(on);
        m_anchor = m_current = index;
    }
}

// Forgets the anchor but not the current row; UpdateSelection resets that itself.
void CKXListData::ClearSelection()
{
    for (auto& child : m_children)
        child->SetSelected(false);
    m_anchor = -1;
}

// Selects exactly this range and deselects the rest. The ends may come in either order: from 5 to
// 2 selects rows 2 to 5 and keeps 5 as the anchor.
void CKXListData::SelectRange(int from, int to)
{
    m_anchor = from;
    m_current = to;
    const int lo = std::min(from, to), hi = std::max(from, to);
    for (int i = 0; i < GetCount(); ++i)
        m_children[static_cast<size_t>(i)]->SetSelected(i >= lo && i <= hi);
}

void CKXListData::ToggleItem(int index)
{
    if (CKXListCell* child = GetChild(index)) {
        child->SetSelected(!child->IsSelected());
        m_anchor = m_current = index;
    }
}

// Shift extends from the anchor and wins over Control, which toggles one row. After a click on 2,
// Shift-clicking 5 selects 2 to 5, and Shift-clicking 0 then selects 0 to 2, because the anchor
// stays at 2. An index of -1 means empty space: it clears the selection, but only without those
// keys.
void CKXListData::UpdateSelection(int index, int modifiers)
{
    if (modifiers & 4) {
        if (index >= 0) {
            if (m_anchor == -1)
                m_anchor = index;
            SelectRange(m_anchor, index);
        }
    } else if (modifiers & 2) {
        if (index >= 0)
            ToggleItem(index);
    } else if (index >= 0) {
        SelectRange(index, index);
    } else {
        m_current = -1;
        ClearSelection();
    }
}

// With several rows selected, the click is meant to narrow the selection, so it does not start an
// edit.
bool CKXListData::IsEditClickPending() const
{
    if (!m_pendingClick)
        return false;
    std::vector<int> selection;
    return GetSelection(selection) == 1;
}

// Expects ascending indexes, as GetSelection gives them. Selected rows already packed at the top
// stay put: with 5 rows and selection 0, 1, 3, the first two raise expected to 3 and row 3 swaps
// with row 2. The selected flag belongs to the row and moves with it.
void CKXListData::MoveSelectedUp(const std::vector<int>& selection)
{
    const int count = GetCount();
    if (count < 2 || selection.empty())
        return;
    bool moved = false;
    int expected = 1;
    for (const int index : selection) {
        if (index < 0 || index >= count)
            continue;
        if (index < expected) {
            // The packed rows now reach so far down that no later row could move.
            if (expected == count - 1)
                break;
            ++expected;
            continue;
        }
        std::swap(m_children[static_cast<size_t>(index)], m_children[static_cast<size_t>(index - 1)]);
        expected = index;
        moved = true;
    }
    if (moved) {
        // Both hold indexes, which may now point at other rows.
        m_anchor = m_current = -1;
        if (m_owner)
            m_owner->Refresh();
    }
}

// Mirrors MoveSelectedUp and walks the selection backwards, so a block moves as one. With 5 rows
// and selection 1, 3, 4, rows 4 and 3 stay at the bottom and row 1 swaps with row 2.
void CKXListData::MoveSelectedDown(const std::vector<int>& selection)
{
    const int count = GetCount();
    if (count < 2 || selection.empty())
        return;
    bool moved = false;
    int expected = count - 2;
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        const int index = *it;
        if (index < 0 || index >= count)
            continue;
        if (index > expected) {
            if (expected == 0)
                break;
            --expected;
            continue;
        }
        std::swap(m_children[static_cast<size_t>(index)], m_children[static_cast<size_t>(index + 1)]);
        expected = index;
        moved = true;
    }
    if (moved) {
        m_anchor = m_current = -1;
        if (m_owner)
            m_owner->Refresh();
    }
}

void CKXListData::DeleteSelected()
{
    if (m_owner) {
        std::vector<CKXListCell*> removed;
        for (auto& child : m_children)
            if (child->IsSelected())
                removed.push_back(child.get());
        // The owner is told while the cells still exist; the erase below frees them, and a pointer
        // kept there would dangle.
        m_owner->ForgetCells(removed);
    }
    std::erase_if(m_children, [](const std::unique_ptr<CKXListCell>& child) { return child->IsSelected(); });
    m_anchor = m_current = -1;
    Changed();
}

void CKXListData::DeleteAll()
{
    if (m_owner) {
        std::vector<CKXListCell*> removed;
        for (auto& child : m_children)
            removed.push_back(child.get());
        // Must come before clear, which frees the cells.
        m_owner->ForgetCells(removed);
    }
    m_children.clear();
    m_anchor = m_current = -1;
    Changed();
}

// Offers the event to the child under the pointer first and handles the selection only if the
// child leaves it skipped. A nested list claims what it handles, so the outer list's selection
// does not change.
void CKXListData::OnMouse(wxMouseEvent& event, const wxRect& rect)
{
    int index = -1;
    if (rect.Contains(event.GetPosition())) {
        int top = rect.y;
        for (int i = 0; i < GetCount(); ++i) {
            const int h = m_children[static_cast<size_t>(i)]->GetHeight(rect.width);
            // The first child whose lower edge lies below the pointer is hit. With two rows of 24,
            // a pointer 30 below the top passes the first (24) and hits the second (48).
            if (top + h > event.GetY()) {
                index = i;
                m_children[static_cast<size_t>(i)]->OnMouse(event, wxRect(rect.x, top, rect.width, h));
                if (!event.GetSkipped())
                    return;
                break;
            }
            top += h;
        }
    }
    const int modifiers = ListModifiers(event);
    event.Skip(false);
    const wxEventType type = event.GetEventType();
    // A list without an owner counts as active, so the branch for an inactive list can use m_owner
    // without a test.
    const bool active = !m_owner || m_owner->GetActiveList() == this;
    if (type == wxEVT_LEFT_DOWN) {
        m_pendingClick = false;
        // Only one list holds a selection at a time, so the list that was active loses its own
        // before this one takes over.
        if (!active) {
            if (CKXListData* old = m_owner->GetActiveList())
                old->ClearSelection();
            m_owner->SetActiveList(this);
        } else if (index >= 0 && m_children[static_cast<size_t>(index)]->IsSelected() && !(modifiers & 4)) {
            // A press on a selected row changes nothing until the release. This keeps a multiple
            // selection during the press and lets the cell take the release as a click to edit.
            m_pendingClick = true;
        }
        if (!m_pendingClick)
            UpdateSelection(index, modifiers);
    } else if (type == wxEVT_LEFT_DCLICK) {
        if (index < 0)
            SendListEvent(kxEVT_LIST_ACTIVATE);
        else if (m_children[static_cast<size_t>(index)]->IsSelected() && !(modifiers & 4))
            m_pendingClick = true;
    } else if (type == wxEVT_LEFT_UP) {
        // Applies the delayed change: a plain click narrows the selection to this row, a Control
        // click deselects it.
        if (m_pendingClick && active)
            UpdateSelection(index, modifiers);
        m_pendingClick = false;
    }
}

// Draws only the rows that meet the clip: those above it are measured and passed over, and the
// first one below it ends the loop.
void CKXListData::Draw(CKXGraphicsContext& context, const wxRect& rect, const wxRect& clip)
{
    if (!m_owner)
        return;
    const wxPen gridPen = m_owner->GetGridPen();
    int top = rect.y;
    for (auto& childPtr : m_children) {
        CKXListCell* child = childPtr.get();
        if (top > clip.GetBottom())
            break;
        const int h = child->GetHeight(rect.width);
        const int bottom = top + h;
        if (bottom < clip.y) {
            top = bottom;
            continue;
        }
        // Set again for each row, as drawing the previous child may have left another pen.
        context.SetPenFromWx(gridPen);
        if (IsMainList())
            context.StrokeLine(clip.x, bottom - 0.5, clip.GetRight() + 1, bottom - 0.5);
        else
            context.StrokeLine(rect.x, bottom - 0.5, rect.GetRight() + 1, bottom - 0.5);
        const wxRect childRect(rect.x, top, rect.width, h);
        if (child->IsSelected()) {
            const double positions[] = {0.0, 0.7, 1.0};
            const std::uint32_t colours[] = {0xFFEBF4FE, 0xFFBCDAFE, 0xFFCFE4FE};
            context.SetPen(KXNullGraphicsPen);
            // The order matters: the fill goes under the content and the outline over it.
            context.SetBrush(CKXGraphicsBrush(3, positions, colours, 0, top, 0, bottom));
            context.DrawRoundedRectangle(rect.x, top, rect.width - 2, h, 2.0);
            context.SetBrush(KXNullGraphicsBrush);
            child->Draw(context, childRect, clip);
            context.SetPenFromWx(wxPen(wxColour(120, 164, 218), 1));
            context.SetBrush(KXNullGraphicsBrush);
            context.DrawRoundedRectangle(rect.x, top, rect.width - 2, h, 2.0);
        } else {
            child->Draw(context, childRect, clip);
        }
        top = bottom;
    }
    // Marks which nested list is active; the main list gets no such frame.
    if (!IsMainList() && m_owner->GetActiveList() == this) {
        context.SetPenFromWx(m_owner->GetFocusPen());
        context.SetBrush(KXNullGraphicsBrush);
        context.DrawRoundedRectangle(rect.x, rect.y, rect.width - 2, rect.height, 2.0);
    }
    context.SetPenFromWx(gridPen);
}
