/*
 * Implements a scrolling grid of thumbnails that owns its items and keeps selection, tags, anchor
 * and focus as item indexes. Inserting and deleting therefore have to adjust those indexes. Mouse
 * and key handlers turn input into an index, pass it to the selection code and then send events to
 * the owner. Painting goes through an off-screen bitmap: the background first, then the items
 * touching the update region, then one copy to the window. Geometry is computed from the item
 * size, the spacing and the client width at each call, so a change of these needs new scroll bars
 * and a repaint; while the control is frozen both wait for the last thaw.
 */
#include "widgets/thumbnailctrl.h"

#include <algorithm>
#include <memory>

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/settings.h>

wxIMPLEMENT_CLASS(wxThumbnailItem, wxObject);
wxIMPLEMENT_CLASS(wxThumbnailEvent, wxNotifyEvent);
wxIMPLEMENT_CLASS(wxThumbnailCtrl, wxScrolledWindow);

wxDEFINE_EVENT(kxEVT_THUMBNAIL_SELECTED, wxThumbnailEvent);
wxDEFINE_EVENT(kxEVT_THUMBNAIL_DESELECTED, wxThumbnailEvent);
wxDEFINE_EVENT(kxEVT_THUMBNAIL_LEFT_CLICK, wxThumbnailEvent);
wxDEFINE_EVENT(kxEVT_THUMBNAIL_MIDDLE_CLICK, wxThumbnailEvent);
wxDEFINE_EVENT(kxEVT_THUMBNAIL_RIGHT_CLICK, wxThumbnailEvent);
wxDEFINE_EVENT(kxEVT_THUMBNAIL_LEFT_DCLICK, wxThumbnailEvent);
wxDEFINE_EVENT(kxEVT_THUMBNAIL_RETURN, wxThumbnailEvent);
wxDEFINE_EVENT(kxEVT_THUMBNAIL_NAVIGATE, wxThumbnailEvent);
wxDEFINE_EVENT(kxEVT_THUMBNAIL_RIGHT_UP, wxThumbnailEvent);

namespace {

// Size of one scroll step. The scroll bar calls take positions and lengths in these units, while
// the geometry here is in pixels.
constexpr int kPixelsPerUnit = 10;

// Packs the colour with alpha in the top byte: opaque red gives 0xFFFF0000.
std::uint32_t Argb(const wxColour& colour)
{
    return (std::uint32_t(colour.Alpha()) << 24) | (std::uint32_t(colour.Red()) << 16) |
           (std::uint32_t(colour.Green()) << 8) | std::uint32_t(colour.Blue());
}

CKXGraphicsPen SolidPen(const wxColour& colour, int width)
{
    return CKXGraphicsPen(Argb(colour), width, KXPEN_SOLID, 0, nullptr);
}

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void Erase(std::vector<int>& list, int value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Puts value in list once, or takes it out.
void ThumbnailListSet(std::vector<int>& list, int value, bool in)
{
    // New values go to the end, so the list keeps the order of selection and not of index;
    // GetSelection relies on that.
    if (!in)
        Erase(list, value);
    else if (!Contains(list, value))
        list.push_back(value);
}

// Rounds up so the last partial step can still be scrolled to: 90 pixels give 9 units, 95 give 10.
int Units(int total)
{
    return total / kPixelsPerUnit + (total % kPixelsPerUnit ? 1 : 0);
}

} // namespace

// ---- wxThumbnailItem

bool wxThumbnailItem::DrawImage(CKXGraphicsContext&, wxThumbnailCtrl*, const wxRect&, int, int)
{
    return false;
}

// The base item has nothing to load; Insert calls this for a new item and ignores the result.
bool wxThumbnailItem::Load(wxThumbnailCtrl*, bool)
{
    return false;
}

// Draws the frame and labels; the picture is painted afterwards by DrawImage. In bitmap mode the
// stretched background replaces fill, edges and focus rectangle, and the label is the item's
// number instead of its file name.
bool wxThumbnailItem::Draw(CKXGraphicsContext& context, wxThumbnailCtrl* ctrl, const wxRect& rect,
                           const wxRect& imageRect, int state, int index)
{
    const long style = ctrl->GetWindowStyleFlag();
    const int margin = ctrl->GetMargin();
    const bool selected = state & kxTHUMB_STATE_SELECTED;

    if (style & kxTHUMB_BITMAP_MODE) {
        const CKXGraphicsBitmap background =
            selected ? ctrl->GetSelectedBackground() : ctrl->GetUnselectedBackground();
        if (!background.IsNull())
            context.DrawBitmap(background, rect.x, rect.y, rect.width, rect.height);
        if (style & kxTHUMB_TEXT_LABEL) {
            // Indexes start at 0, the numbers shown at 1.
            const wxString text = wxString::Format("%d", index + 1);
            context.SetFont(context.CreateFont(ctrl->GetFont(), *wxBLACK));
            const wxRect strip(rect.x + margin, rect.GetBottom() - ctrl->GetTextHeight() - margin,
                               rect.width - 2 * margin, ctrl->GetTextHeight());
            double width = 0, height = 0;
            context.GetTextExtent(text, &width, &height);
            context.Clip(strip.x, strip.y, strip.width, strip.height);
            // Right-aligned, one pixel in from the strip's edge; the clip keeps a wide number
            // inside the item.
            context.DrawText(text, strip.x + strip.width - width - 1, strip.y);
            context.ResetClip();
        }
        return true;
    }

    const bool focussed = state & kxTHUMB_STATE_FOCUSSED;
    // Three fills: selected with keyboard focus, selected without it, and unselected.
    const wxColour& fill = selected ? (focussed ? ctrl->m_focussedSelectedColour : ctrl->m_selectedColour)
                                    : ctrl->m_unselectedColour;
    context.SetBrush(CKXGraphicsBrush(Argb(fill)));
    context.SetPen(SolidPen(fill, 1));
    context.DrawRectangle(rect.x, rect.y, rect.width, rect.height);

    // GetRight and GetBottom are the last pixels inside the rectangle: x 10 and width 86 give 95,
    // so the edges stay within the item.
    const double left = rect.x, top = rect.y, right = rect.GetRight(), bottom = rect.GetBottom();
    // The top and left lines are drawn last and so win at the corners they share with the other
    // two.
    const auto edges = [&](const wxColour& rightBottom, const wxColour& topLeft) {
        context.SetPen(SolidPen(rightBottom, 1));
        context.StrokeLine(right, top, right, bottom);
        context.StrokeLine(left, bottom, right + 1, bottom);
        context.SetPen(SolidPen(topLeft, 1));
        context.StrokeLine(left, top, right, top);
        context.StrokeLine(left, top, left, bottom);
    };
    // A tag outranks the selection and uses one colour all round. Otherwise light at the top left
    // makes an unselected item look raised, and the swapped colours make a selected one look
    // pressed in.
    if (state & kxTHUMB_STATE_TAGGED)
        edges(ctrl->m_tagColour, ctrl->m_tagColour);
    else if (selected)
        edges(*wxWHITE, *wxBLACK);
    else
        edges(*wxBLACK, *wxWHITE);

    const wxFileName file(GetFilename());
    const wxString name = file.GetFullName();
    if (!name.empty() && (style & kxTHUMB_TEXT_LABEL)) {
        context.SetFont(context.CreateFont(ctrl->GetFont(), selected ? *wxWHITE : *wxBLACK));
        // Half the height the picture leaves over. With the extension label on, picture height 60,
        // margin 3 and text height 14 the item is 100 high, so h is 20 and the strip is 20 - 6 =
        // 14, one line of text.
        const int h = (rect.height - imageRect.height) / 2;
        const wxRect strip(rect.x + margin, rect.y + rect.height - h + margin, rect.width - 2 * margin,
                           h - 2 * margin);
        double width = 0, height = 0;
        context.GetTextExtent(name, &width, &height);
        context.Clip(strip.x, strip.y, strip.width, strip.height);
        // Centres a short name. A name wider than the strip starts at its left edge, so the clip
        // cuts the end and not the beginning.
        context.DrawText(name, strip.x + int(std::max(0.0, (strip.width - width) * 0.5)), strip.y);
        context.ResetClip();
    }
    const wxString extension = file.GetExt().Upper();
    if (!extension.empty() && (style & kxTHUMB_EXTENSION_LABEL)) {
        context.SetFont(context.CreateFont(ctrl->GetFont(), selected ? *wxWHITE : ctrl->m_extensionColour));
        // Mirrors the name's strip at the top of the item, with the same half of the spare height.
        const wxRect strip(rect.x + margin, rect.y + margin, rect.width - 2 * margin,
                           (rect.height - imageRect.height) / 2 - 2 * margin);
        context.Clip(strip.x, strip.y, strip.width, strip.height);
        context.DrawText(extension, strip.x, strip.y);
        context.ResetClip();
    }
    if (state & kxTHUMB_STATE_FOCUS_ITEM) {
        // With no brush just the outline is drawn, which leaves the fill and labels under it
        // visible.
        context.SetBrush(KXNullGraphicsBrush);
        context.SetPen(SolidPen(ctrl->m_focusRectColour, 3));
        context.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
    }
    return true;
}

// ---- nine-slice stretching

CKXGraphicsBitmap kxStretchBitmapNineSlice(const CKXGraphicsBitmap& source, int l, int r, int t, int b, int w,
                                           int h)
{
    // Returns a null bitmap for an empty target. If the source is null or no context can be made,
    // the result has the asked size but nothing drawn on it.
    if (w < 1 || h < 1)
        return CKXGraphicsBitmap();
    CKXGraphicsBitmap result(w, h);
    if (source.IsNull())
        return result;
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(result));
    if (!context || !context->IsOk())
        return result;
    context->SetInterpolationQuality(2);
    const double sw = source.GetWidth(), sh = source.GetHeight();
    // Copies one part of the source, scaled to its target. Parts with no area are skipped, which
    // covers zero borders and targets narrower or lower than the borders together.
    const auto piece = [&](double sx, double sy, double swidth, double sheight, double dx, double dy, double dw,
                           double dh) {
        if (swidth <= 0 || sheight <= 0 || dw <= 0 || dh <= 0)
            return;
        context->DrawBitmap(source, wxRect2DDouble(sx, sy, swidth, sheight), wxRect2DDouble(dx, dy, dw, dh));
    };
    // The four corners keep their size, so they are not distorted.
    piece(0, 0, l, t, 0, 0, l, t);
    piece(sw - r, 0, r, t, w - r, 0, r, t);
    piece(0, sh - b, l, b, 0, h - b, l, b);
    piece(sw - r, sh - b, r, b, w - r, h - b, r, b);
    // Top and bottom edges stretch in width, left and right edges in height, and the centre in
    // both. With l = r = 6, a source 92 wide and w = 172, the middle 80 pixels are spread over
    // 160.
    piece(l, 0, sw - l - r, t, l, 0, w - l - r, t);
    piece(l, sh - b, sw - l - r, b, l, h - b, w - l - r, b);
    piece(0, t, l, sh - b - t, 0, t, l, h - b - t);
    piece(sw - r, t, r, sh - b - t, w - r, t, r, h - b - t);
    piece(l, t, sw - l - r, sh - b - t, l, t, w - l - r, h - b - t);
    return result;
}

// ---- wxThumbnailCtrl: construction and sizes

wxThumbnailCtrl::wxThumbnailCtrl()
{
    Init();
}

wxThumbnailCtrl::wxThumbnailCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style)
{
    Init();
    Create(parent, id, pos, size, style);
}

wxThumbnailCtrl::~wxThumbnailCtrl()
{
    // The control owns its items from Insert on, so callers must not delete them.
    for (wxThumbnailItem* item : m_items)
        delete item;
}

void wxThumbnailCtrl::Init()
{
    m_items.clear();
    m_selections.clear();
    m_tags.clear();
}

// On failure returns before any handler is bound. The order matters: the font must be set before
// UpdateItemSize measures text with it.
bool wxThumbnailCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    // The background is painted with the items, so it must not be erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The toolkit here only scrolls windows made with scroll bars, and the grid always scrolls.
    if (!wxScrolledWindow::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE | wxHSCROLL | wxVSCROLL))
        return false;
    if (!GetFont().IsOk())
        SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    UpdateItemSize();
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetInitialSize(size);
    // May do nothing for a partly default size such as 200 by -1; painting asks for the buffer
    // again.
    EnsureBuffer(size);

    Bind(wxEVT_ERASE_BACKGROUND, &wxThumbnailCtrl::OnEraseBackground, this);
    Bind(wxEVT_LEFT_DOWN, &wxThumbnailCtrl::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &wxThumbnailCtrl::OnRightDown, this);
    Bind(wxEVT_MIDDLE_DOWN, &wxThumbnailCtrl::OnMiddleDown, this);
    Bind(wxEVT_LEFT_DCLICK, &wxThumbnailCtrl::OnLeftDClick, this);
    Bind(wxEVT_CHAR, &wxThumbnailCtrl::OnChar, this);
    Bind(wxEVT_SIZE, &wxThumbnailCtrl::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &wxThumbnailCtrl::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &wxThumbnailCtrl::OnFocusChange, this);
    Bind(wxEVT_MENU, &wxThumbnailCtrl::OnSelectAll, this, wxID_SELECTALL);
    Bind(wxEVT_UPDATE_UI, &wxThumbnailCtrl::OnUpdateSelectAll, this, wxID_SELECTALL);
    return true;
}

// Must run again when image size, margin, font or the extension style changes. For an 80x60 image,
// margin 3 and text height 14 the item is 86 wide and 60 + 9 + 14 = 83 high; with the extension
// label it is 60 + 12 + 28 = 100 high, for a text line above and one below.
void wxThumbnailCtrl::UpdateItemSize()
{
    int width = 0, height = 0;
    GetTextExtent("0123456789", &width, &height);
    m_textHeight = height;
    m_itemSize.x = m_imageSize.x + 2 * m_margin;
    if (GetWindowStyleFlag() & kxTHUMB_EXTENSION_LABEL)
        m_itemSize.y = m_imageSize.y + 4 * m_margin + 2 * m_textHeight;
    else
        m_itemSize.y = m_imageSize.y + 3 * m_margin + m_textHeight;
}

void wxThumbnailCtrl::RecomputeStretchedBackgrounds()
{
    // A null bitmap still gives a bitmap of the fitted size, left empty.
    const auto stretch = [this](const CKXGraphicsBitmap& bitmap) {
        // The bitmap grows by as much as the image size exceeds 80x60. A 92x87 source with 160x120
        // images becomes 172x147, and its centre inside the fixed borders goes from 80x60 to
        // 160x120.
        return kxStretchBitmapNineSlice(bitmap, 6, 6, 7, 20, bitmap.GetWidth() + m_imageSize.x - 80,
                                        bitmap.GetHeight() + m_imageSize.y - 60);
    };
    m_stretchedUnselected = stretch(m_unselectedBackground);
    m_stretchedSelected = stretch(m_selectedBackground);
}

void wxThumbnailCtrl::SetUnselectedBackground(const CKXGraphicsBitmap& bitmap)
{
    // Without a background there is nothing to draw in bitmap mode, so the control falls back to
    // coloured frames. Setting a bitmap later doesn't turn the mode on again.
    if (bitmap.IsNull())
        SetWindowStyleFlag(GetWindowStyleFlag() & ~long(kxTHUMB_BITMAP_MODE));
    m_unselectedBackground = bitmap;
    RecomputeStretchedBackgrounds();
}

void wxThumbnailCtrl::SetSelectedBackground(const CKXGraphicsBitmap& bitmap)
{
    if (bitmap.IsNull())
        SetWindowStyleFlag(GetWindowStyleFlag() & ~long(kxTHUMB_BITMAP_MODE));
    m_selectedBackground = bitmap;
    RecomputeStretchedBackgrounds();
}

void wxThumbnailCtrl::SetThumbnailImageSize(const wxSize& size)
{
    m_imageSize = size;
    // Item size first: the scroll bars below are computed from it.
    UpdateItemSize();
    RecomputeStretchedBackgrounds();
    // When frozen, the last Thaw does this work.
    if (GetCount() > 0 && !IsFrozen()) {
        LayoutScrollbars();
        Refresh(false);
    }
}

// Calls nest, so a method that freezes for its own loop can be used by a caller that has already
// frozen the control.
void wxThumbnailCtrl::Freeze()
{
    ++m_freezeCount;
}

void wxThumbnailCtrl::Thaw()
{
    // Layout and repaint happen just when the count reaches zero, so each Freeze needs exactly one
    // Thaw.
    if (--m_freezeCount == 0) {
        LayoutScrollbars();
        Refresh(false);
    }
}

// ---- items

int wxThumbnailCtrl::Append(wxThumbnailItem* item)
{
    return Insert(item, GetCount());
}

int wxThumbnailCtrl::Insert(wxThumbnailItem* item, int pos)
{
    // Null is refused with -1; other positions are clamped, so a large one appends and a negative
    // one inserts at the front.
    if (!item)
        return -1;
    pos = std::clamp(pos, 0, GetCount());
    // Indexes at or after the new place move up with their items: with 1 and 3 selected, an insert
    // at 2 leaves 1 and 4.
    for (int& index : m_selections)
        if (index >= pos)
            ++index;
    for (int& index : m_tags)
        if (index >= pos)
            ++index;
    m_items.insert(m_items.begin() + pos, item);
    // Anchor, last selection and focus are dropped rather than shifted, so the next key press
    // starts again at item 0.
    m_anchor = m_lastSelection = m_focusItem = -1;
    // Called once the item is in the list, so Load can already find it through the control.
    item->Load(this, false);
    if (!IsFrozen()) {
        LayoutScrollbars();
        Refresh(false);
    }
    return pos;
}

void wxThumbnailCtrl::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // These must not go on naming the item that is about to be deleted.
    for (int* field : {&m_anchor, &m_lastSelection, &m_focusItem})
        if (*field == index)
            *field = -1;
    // The index itself has to leave both lists before the shift below, or it would then stand for
    // the next item. Deleting 2 from a selection of 1, 2 and 4 leaves 1 and 3.
    Erase(m_selections, index);
    Erase(m_tags, index);
    delete m_items[index];
    m_items.erase(m_items.begin() + index);
    for (int& i : m_selections)
        if (i > index)
            --i;
    for (int& i : m_tags)
        if (i > index)
            --i;
    if (m_focusItem > index)
        --m_focusItem;
    if (!IsFrozen()) {
        LayoutScrollbars();
        Refresh(false);
    }
}

void wxThumbnailCtrl::Clear()
{
    // Index state and items go together, since no index is valid in an empty grid. No deselection
    // events are sent.
    m_anchor = m_lastSelection = m_focusItem = -1;
    for (wxThumbnailItem* item : m_items)
        delete item;
    m_items.clear();
    m_selections.clear();
    m_tags.clear();
    if (!IsFrozen()) {
        LayoutScrollbars();
        Refresh(false);
    }
}

wxThumbnailItem* wxThumbnailCtrl::GetItem(int index) const
{
    // The pointer stays owned by the control and ends with Delete or Clear; a bad index gives
    // null.
    return index >= 0 && index < GetCount() ? m_items[index] : nullptr;
}

// ---- selection

void wxThumbnailCtrl::Select(int index, bool select)
{
    // Changes state without sending events; DoSelection is the one that reports changes to the
    // owner.
    if (index < 0 || index >= GetCount())
        return;
    ThumbnailListSet(m_selections, index, select);
    const int oldFocus = m_focusItem;
    // These move to the item even when it is being deselected, so keyboard movement goes on from
    // there.
    m_anchor = m_lastSelection = m_focusItem = index;
    if (!IsFrozen()) {
        RefreshItem(index);
        // An old focus of -1 is harmless: RefreshItem finds no rectangle for it and returns.
        if (oldFocus != index)
            RefreshItem(oldFocus);
    }
}

void wxThumbnailCtrl::SelectAll()
{
    // Frozen so that the loop causes one layout and repaint at the end instead of a refresh per
    // item.
    Freeze();
    for (int i = 0; i < GetCount(); ++i)
        Select(i, true);
    // Gives -1, no focus, for an empty grid.
    m_focusItem = GetCount() - 1;
    Thaw();
}

void wxThumbnailCtrl::DeselectAll()
{
    Freeze();
    // Select also moves anchor and focus, so they end on the last item although nothing is
    // selected.
    for (int i = 0; i < GetCount(); ++i)
        Select(i, false);
    Thaw();
}

int wxThumbnailCtrl::GetSelection() const
{
    // The entry that has been in the list longest, which need not be the lowest index; -1 when
    // nothing is selected.
    return m_selections.empty() ? -1 : m_selections.front();
}

bool wxThumbnailCtrl::IsSelected(int index) const
{
    return Contains(m_selections, index);
}

void wxThumbnailCtrl::SetTagged(int index, bool tag)
{
    if (index < 0 || index >= GetCount())
        return;
    ThumbnailListSet(m_tags, index, tag);
    if (!IsFrozen())
        RefreshItem(index);
}

bool wxThumbnailCtrl::IsTagged(int index) const
{
    return Contains(m_tags, index);
}

void wxThumbnailCtrl::SetFocusItem(int index)
{
    // -1 is allowed and removes the focus. Selection and anchor stay as they are.
    if (index >= GetCount() || index < -1)
        return;
    const int old = m_focusItem;
    m_focusItem = index;
    if (!IsFrozen()) {
        RefreshItem(old);
        RefreshItem(index);
    }
}

// Applies a click or key press to the selection, collecting the indexes whose state changed, and
// sends the events at the end. Ctrl toggles one item, Shift selects from the anchor to n, and
// anything else selects n alone; without the multiple-select style the modifiers have no effect
// here.
void wxThumbnailCtrl::DoSelection(int n, int flags)
{
    if (n < 0 || n >= GetCount())
        return;
    // Taken before any change, as the branches below clear the list and settleN needs the former
    // state.
    const bool wasSelected = IsSelected(n);
    const bool multiple = GetWindowStyleFlag() & kxTHUMB_MULTIPLE_SELECT;
    std::vector<int> changed;
    const auto markChanged = [&](int index) {
        changed.push_back(index);
        if (!IsFrozen())
            RefreshItem(index);
    };
    // Corrects the entry for n, which ends up selected: it changed only if it wasn't selected
    // before. A plain click on the single selected item thus sends no event.
    const auto settleN = [&]() {
        if (wasSelected)
            Erase(changed, n);
        else if (!Contains(changed, n))
            changed.push_back(n);
    };

    if (multiple && (flags & kxTHUMB_CTRL)) {
        Select(n, !wasSelected);
        changed.push_back(n);
    } else if (multiple && (flags & kxTHUMB_SHIFT)) {
        // Copy of the old selection; the walk crosses off what stays selected, and what remains
        // has been deselected.
        std::vector<int> old = m_selections;
        m_selections.clear();
        const int anchor = m_anchor;
        bool walked = false;
        if (anchor >= 0 && anchor < GetCount() && anchor != n) {
            const int step = n > anchor ? 1 : -1;
            // Runs from the anchor up to but not including n. With anchor 2, n 5 and items 2 and 7
            // selected, it adds 2, 3 and 4 and marks 3 and 4; then 7 is marked as dropped and 5 as
            // added, leaving 2 to 5 selected.
            for (int i = anchor; i != n; i += step) {
                m_selections.push_back(i);
                if (Contains(old, i))
                    Erase(old, i);
                else
                    markChanged(i);
            }
            walked = true;
        }
        for (int index : old)
            markChanged(index);
        Select(n, true);
        settleN();
        // Select moved the anchor to n. Putting it back lets the next Shift click or key extend
        // from the same start.
        if (walked)
            m_anchor = anchor;
    } else {
        for (int index : m_selections)
            markChanged(index);
        m_selections.clear();
        Select(n, true);
        settleN();
    }

    // Sent after the selection is final, so a handler sees the finished state. The list is local,
    // so a handler that selects something else doesn't disturb the loop.
    for (int index : changed)
        SendEvent(IsSelected(index) ? kxEVT_THUMBNAIL_SELECTED : kxEVT_THUMBNAIL_DESELECTED, index, 0);
}

// Returns false for an empty grid and true otherwise, even if the key leads nowhere. The flags go
// on to DoSelection, so Shift with an arrow extends the range: the focus moves while the anchor
// stays.
bool wxThumbnailCtrl::NavigateByKey(int keyCode, int flags)
{
    const int count = GetCount();
    if (count == 0)
        return false;
    const int columns = GetColumnCount();
    // At least one row, so paging still moves in a window lower than an item.
    const int visibleRows = std::max(1, GetClientSize().y / (m_itemSize.y + m_spacing));
    const int page = columns * visibleRows;
    const int current = m_focusItem != -1 ? m_focusItem : m_lastSelection;
    // With no current item, whichever key was pressed starts at the first one.
    if (current < 0 || current >= count) {
        m_lastSelection = 0;
        DoSelection(0, flags);
        ScrollToItem(0, keyCode);
        return true;
    }
    // Stays negative when there is no item in that direction. With 10 items in 4 columns, Down
    // from 5 gives 9, Down from 7 would give 11 and is refused, and Up from 2 gives -2, which the
    // test below rejects.
    int target = -1;
    switch (keyCode) {
    case WXK_HOME:
        target = 0;
        break;
    case WXK_END:
        target = count - 1;
        break;
    case WXK_LEFT:
        target = current - 1;
        break;
    case WXK_RIGHT:
        target = current + 1 < count ? current + 1 : -1;
        break;
    case WXK_UP:
        target = current - columns;
        break;
    case WXK_DOWN:
        target = current + columns < count ? current + columns : -1;
        break;
    case WXK_PAGEUP:
        // Paging stops at the first or last item instead of being refused like the arrows.
        target = std::max(current - page, 0);
        break;
    case WXK_PAGEDOWN:
        target = std::min(current + page, count - 1);
        break;
    default:
        break;
    }
    if (target >= 0) {
        DoSelection(target, flags);
        ScrollToItem(target, keyCode);
    }
    return true;
}

// ---- geometry

int wxThumbnailCtrl::GetColumnCount() const
{
    // Whole columns that fit: a 400 pixel client, items 86 wide and spacing 5 give 400 / 91 = 4.
    // The minimum of 1 keeps the divisions by this count valid in a narrow window.
    return std::max(1, GetClientSize().x / (m_itemSize.x + m_spacing));
}

bool wxThumbnailCtrl::GetItemRowCol(int index, const wxSize& clientSize, int& row, int& col) const
{
    if (index < 0 || index >= GetCount())
        return false;
    // Must stay the same formula as GetColumnCount, because HitTest turns a row and column back
    // into an index with that one.
    const int columns = std::max(1, clientSize.x / (m_itemSize.x + m_spacing));
    row = index / columns;
    col = index % columns;
    return true;
}

wxPoint wxThumbnailCtrl::GetScrollOffsetPixels() const
{
    int x = 0, y = 0, ppuX = 0, ppuY = 0;
    GetViewStart(&x, &y);
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    // The view start is in scroll units, so a start of 3 at 10 pixels per unit is 30. Without
    // scroll bars the result is 0.
    return wxPoint(x * ppuX, y * ppuY);
}

// With transform the rectangle is in client coordinates, as mouse and update regions need; without
// it, in those of the whole scrolled grid. On a bad index rect is left untouched.
bool wxThumbnailCtrl::GetItemRect(int index, wxRect& rect, bool transform) const
{
    int row = 0, col = 0;
    if (!GetItemRowCol(index, GetClientSize(), row, col))
        return false;
    // The spacing also lies before the first row and column. With items of 86x83, spacing 5 and 4
    // columns, item 6 is in row 1, column 2, at x 5 + 2 * 91 = 187 and y 5 + 88 = 93; scrolled by
    // 30, its client y is 63.
    rect = wxRect(m_spacing + col * (m_itemSize.x + m_spacing), m_spacing + row * (m_itemSize.y + m_spacing),
                  m_itemSize.x, m_itemSize.y);
    if (transform)
        rect.Offset(-GetScrollOffsetPixels());
    return true;
}

bool wxThumbnailCtrl::GetItemImageRect(int index, wxRect& rect, bool transform) const
{
    wxRect item;
    if (!GetItemRect(index, item, transform))
        return false;
    rect.SetSize(m_imageSize);
    // Bitmap mode places the picture at a set offset in the background; otherwise it is centred
    // across the item and sits below the margin and, if shown, the extension line.
    if (GetWindowStyleFlag() & kxTHUMB_BITMAP_MODE) {
        rect.x = item.x + m_imageOffset.x;
        rect.y = item.y + m_imageOffset.y;
    } else {
        rect.x = item.x + (item.width - m_imageSize.x) / 2;
        rect.y = item.y + m_margin;
        if (GetWindowStyleFlag() & kxTHUMB_EXTENSION_LABEL)
            rect.y += m_textHeight + m_margin;
    }
    return true;
}

bool wxThumbnailCtrl::HitTest(const wxPoint& pt, int& index) const
{
    index = -1;
    if (pt.x < 0 || pt.y < 0)
        return false;
    const int row = (GetScrollOffsetPixels().y + pt.y) / (m_itemSize.y + m_spacing);
    const int col = pt.x / (m_itemSize.x + m_spacing);
    // The division gives a candidate cell and the rectangle test confirms it. That rejects the
    // gaps between items, and also points right of the last column, whose number would name an
    // item in the next row.
    const int hit = row * GetColumnCount() + col;
    wxRect rect;
    if (hit >= GetCount() || !GetItemRect(hit, rect, true) || !rect.Contains(pt))
        return false;
    index = hit;
    return true;
}

void wxThumbnailCtrl::LayoutScrollbars()
{
    if (IsFrozen())
        return;
    const int count = GetCount();
    if (count == 0) {
        // Removes the scroll bars, which also makes the pixels per unit 0; the scrolling methods
        // test for that before they divide.
        SetScrollbars(0, 0, 0, 0, 0, 0);
        return;
    }
    int row = 0, col = 0;
    // The last item's row gives the number of rows, including a partly filled one.
    GetItemRowCol(count - 1, GetClientSize(), row, col);
    const int rows = row + 1;
    const int totalHeight = m_spacing + rows * (m_itemSize.y + m_spacing);
    const int totalWidth = m_spacing + (count / rows) * (m_itemSize.x + m_spacing);
    int startX = 0, startY = 0;
    GetViewStart(&startX, &startY);
    const wxSize client = GetClientSize();
    // Keeps the present position unless the grid has become too short for it: a height of 445 in a
    // 300 pixel client allows a start of at most 145 / 10 = 14.
    startX = std::min(startX, std::max(totalWidth - client.x, 0) / kPixelsPerUnit);
    startY = std::min(startY, std::max(totalHeight - client.y, 0) / kPixelsPerUnit);
    SetScrollbars(kPixelsPerUnit, kPixelsPerUnit, Units(totalWidth), Units(totalHeight), startX, startY);
}

// Scrolls just when the item is partly or wholly outside the view. An item at y 445, 83 high with
// spacing 5, in a 300 pixel client gives (445 + 88 - 300) / 10 = 23 units, which brings it to the
// bottom edge.
void wxThumbnailCtrl::EnsureVisible(int index)
{
    wxRect rect;
    int ppuX = 0, ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    // Zero pixels per unit means no scroll bars, so there is nothing to scroll and the division
    // would fail.
    if (!GetItemRect(index, rect, false) || ppuY == 0)
        return;
    const int top = GetScrollOffsetPixels().y;
    const int clientHeight = GetClientSize().y;
    const int virtualHeight = GetVirtualSize().y;
    int position = -1;
    if (rect.y + rect.height > top + clientHeight)
        position = (rect.y + m_itemSize.y + m_spacing - clientHeight) / ppuY;
    else if (rect.y < top)
        position = rect.y / ppuY;
    if (position >= 0)
        SetScrollbars(ppuX, ppuY, 0, virtualHeight / ppuY, 0, position);
}

void wxThumbnailCtrl::ScrollToItem(int index, int keyCode)
{
    wxRect rect;
    int ppuX = 0, ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    if (!GetItemRect(index, rect, false) || ppuY == 0)
        return;
    const int top = GetScrollOffsetPixels().y;
    const int clientHeight = GetClientSize().y;
    const int virtualHeight = GetVirtualSize().y;
    const bool below = rect.y + rect.height > top + clientHeight;
    const bool above = rect.y < top;
    const int toBottom = (rect.y + m_itemSize.y + m_spacing - clientHeight) / ppuY;
    const int toTop = rect.y / ppuY;
    int position = -1;
    // The direction of the key matters when the item sticks out at both ends, being taller than
    // the view: forward keys then align its bottom and backward keys its top. Other key codes
    // don't scroll.
    switch (keyCode) {
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_END:
    case WXK_PAGEDOWN:
        position = below ? toBottom : (above ? toTop : -1);
        break;
    case WXK_LEFT:
    case WXK_UP:
    case WXK_HOME:
    case WXK_PAGEUP:
        position = above ? toTop : (below ? toBottom : -1);
        break;
    default:
        break;
    }
    if (position >= 0)
        SetScrollbars(ppuX, ppuY, 0, virtualHeight / ppuY, 0, position);
}

void wxThumbnailCtrl::RefreshItem(int index)
{
    wxRect rect;
    // Accepts -1 and other bad indexes, so callers can pass an old focus without testing it.
    if (IsFrozen() || !GetItemRect(index, rect, true))
        return;
    RefreshRect(rect, false);
}

// ---- drawing

bool wxThumbnailCtrl::EnsureBuffer(const wxSize& size)
{
    // A default size means the current client area. A window without area gets no buffer, and the
    // false result makes the paint stop.
    const wxSize wanted = size == wxDefaultSize ? GetClientSize() : size;
    if (wanted.x < 1 || wanted.y < 1)
        return false;
    // Grows but doesn't shrink, so making the window smaller needs no new bitmap; it may therefore
    // be larger than the client area.
    if (m_buffer.IsNull() || m_buffer.GetWidth() < wanted.x || m_buffer.GetHeight() < wanted.y)
        m_buffer = CKXGraphicsBitmap(wanted.x, wanted.y);
    return !m_buffer.IsNull();
}

int wxThumbnailCtrl::ItemState(int index, bool focussed) const
{
    int state = 0;
    if (IsSelected(index))
        state |= kxTHUMB_STATE_SELECTED;
    if (IsTagged(index))
        state |= kxTHUMB_STATE_TAGGED;
    // The focus item is marked only while the control has the keyboard focus, so its rectangle
    // vanishes when the focus leaves.
    if (focussed) {
        state |= kxTHUMB_STATE_FOCUSSED;
        if (index == m_focusItem)
            state |= kxTHUMB_STATE_FOCUS_ITEM;
    }
    return state;
}

// Sets up both contexts and paints the background. Null means nothing should be painted now; on
// success window is filled as well and the caller needs it for the final copy.
std::unique_ptr<CKXGraphicsContext> wxThumbnailCtrl::BeginBufferPaint(wxDC& dc,
                                                                      std::unique_ptr<CKXGraphicsContext>& window)
{
    if (IsFrozen())
        return nullptr;
    window.reset(CKXGraphicsContext::CreateFromDC(dc));
    if (!window || !window->IsOk() || !EnsureBuffer(GetClientSize()))
        return nullptr;
    const wxPoint offset = GetScrollOffsetPixels();
    std::unique_ptr<CKXGraphicsContext> buffer(CKXGraphicsContext::CreateFromBitmap(m_buffer));
    if (!buffer || !buffer->IsOk())
        return nullptr;
    // The clip comes before the translation because the update region is in client coordinates.
    // After the translation drawing uses grid coordinates.
    buffer->Clip(GetUpdateRegion());
    buffer->Translate(-offset.x, -offset.y);
    PaintBackground(*buffer);
    return buffer;
}

void wxThumbnailCtrl::PaintItems(wxDC& dc)
{
    std::unique_ptr<CKXGraphicsContext> window;
    const wxPoint offset = GetScrollOffsetPixels();
    {
        // The inner block ends the buffer's context before the bitmap is copied to the window, so
        // the drawing is complete by then.
        std::unique_ptr<CKXGraphicsContext> buffer = BeginBufferPaint(dc, window);
        if (!buffer)
            return;
        const wxRegion& update = GetUpdateRegion();
        if (GetCount() > 0) {
            const bool focussed = FindFocus() == this;
            for (int i = 0; i < GetCount(); ++i) {
                wxRect rect, imageRect;
                // Client coordinates here, to compare with the update region; items outside it are
                // skipped.
                if (!GetItemRect(i, rect, true) || update.Contains(rect) == wxOutRegion)
                    continue;
                // Fetched again without the scroll offset, since the context is already translated
                // by it.
                GetItemRect(i, rect, false);
                GetItemImageRect(i, imageRect, false);
                const int state = ItemState(i, focussed);
                DrawItem(i, *buffer, rect, imageRect, state);
                DrawItemImage(i, *buffer, imageRect, state);
            }
        }
    }
    // For a DC shifted by the scroll position, this offset is the top left corner of the client
    // area.
    const wxPoint at = GetCount() > 0 ? offset : wxPoint(0, 0);
    window->DrawBitmap(m_buffer, at.x, at.y);
}

void wxThumbnailCtrl::PaintBackground(CKXGraphicsContext& context)
{
    const wxPoint offset = GetScrollOffsetPixels();
    wxRect area(offset, GetClientSize());
    // Two pixels more on each side so that the border of the visible part is covered.
    area.Inflate(2);
    context.SetPen(KXNullGraphicsPen);
    if (GetWindowStyleFlag() & kxTHUMB_BITMAP_MODE) {
        context.SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
        context.DrawRectangle(area.x, area.y, area.width, area.height);
        context.SetPen(SolidPen(wxColour(240, 240, 234), 1));
        // One stroke for all the lines: a tall window has hundreds of them.
        std::vector<wxPoint2DDouble> begins, ends;
        // Starts at a multiple of 3 so the lines stay with the content while scrolling: an offset
        // of 30 makes area.y 28, and the first line is at 27.
        for (int y = area.y / 3 * 3; y < area.GetBottom(); y += 3) {
            begins.emplace_back(area.x, y);
            ends.emplace_back(area.GetRight(), y);
        }
        if (!begins.empty())
            context.StrokeLines(begins.size(), begins.data(), ends.data());
        return;
    }
    wxColour colour = GetBackgroundColour();
    if (!colour.IsOk())
        colour = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    context.SetBrush(CKXGraphicsBrush(Argb(colour)));
    context.DrawRectangle(area.x, area.y, area.width, area.height);
}

bool wxThumbnailCtrl::DrawItem(int index, CKXGraphicsContext& context, const wxRect& rect, const wxRect& imageRect,
                               int state)
{
    wxThumbnailItem* item = GetItem(index);
    return item && item->Draw(context, this, rect, imageRect, state, index);
}

bool wxThumbnailCtrl::DrawItemImage(int index, CKXGraphicsContext& context, const wxRect& imageRect, int state)
{
    wxThumbnailItem* item = GetItem(index);
    return item && item->DrawImage(context, this, imageRect, state, index);
}

// ---- events

bool wxThumbnailCtrl::SendEvent(wxEventType type, int index, int flags)
{
    // Handlers run before this returns. The result is false if one of them vetoed the event; the
    // callers here don't use it.
    wxThumbnailEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetIndex(index);
    event.SetFlags(flags);
    GetEventHandler()->ProcessEvent(event);
    return event.IsAllowed();
}

int wxThumbnailCtrl::ModifierFlags(const wxKeyboardState& state)
{
    int flags = 0;
    if (state.ShiftDown())
        flags |= kxTHUMB_SHIFT;
    if (state.ControlDown())
        flags |= kxTHUMB_CTRL;
    if (state.AltDown())
        flags |= kxTHUMB_ALT;
    return flags;
}

// Handled without Skip, so no default erasing takes place; the paint covers the background itself
// and erasing first would flicker.
void wxThumbnailCtrl::OnEraseBackground(wxEraseEvent&) {}

void wxThumbnailCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    int index = -1;
    if (!HitTest(event.GetPosition(), index))
        return;
    const int flags = ModifierFlags(event);
    // The hit test comes first, as scrolling moves the items under the pointer. The owner then
    // gets the selection events before the click event.
    EnsureVisible(index);
    DoSelection(index, flags);
    SendEvent(kxEVT_THUMBNAIL_LEFT_CLICK, index, flags);
}

void wxThumbnailCtrl::OnRightDown(wxMouseEvent& event)
{
    SetFocus();
    int index = -1;
    if (!HitTest(event.GetPosition(), index))
        return;
    // Moves the focus but leaves the selection alone, so a right click doesn't undo a multiple
    // selection.
    if (m_focusItem != index)
        SetFocusItem(index);
    SendEvent(kxEVT_THUMBNAIL_RIGHT_CLICK, index, ModifierFlags(event));
}

void wxThumbnailCtrl::OnMiddleDown(wxMouseEvent& event)
{
    // Changes neither focus nor selection; the owner is just told which item was hit.
    int index = -1;
    if (HitTest(event.GetPosition(), index))
        SendEvent(kxEVT_THUMBNAIL_MIDDLE_CLICK, index, ModifierFlags(event));
}

void wxThumbnailCtrl::OnLeftDClick(wxMouseEvent& event)
{
    int index = -1;
    if (HitTest(event.GetPosition(), index))
        SendEvent(kxEVT_THUMBNAIL_LEFT_DCLICK, index, ModifierFlags(event));
}

void wxThumbnailCtrl::OnChar(wxKeyEvent& event)
{
    const int flags = ModifierFlags(event);
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_HOME:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_END:
        // Not skipped, or the scrolled window would also scroll for the same key.
        NavigateByKey(event.GetKeyCode(), flags);
        break;
    case WXK_RETURN:
        // Carries index -1, so the handler has to ask the control for the selection.
        SendEvent(kxEVT_THUMBNAIL_RETURN, -1, flags);
        break;
    default:
        event.Skip();
    }
}

void wxThumbnailCtrl::OnSize(wxSizeEvent& event)
{
    // The width decides the number of columns, so rows and scroll range have to be worked out
    // again.
    LayoutScrollbars();
    EnsureBuffer(GetClientSize());
    event.Skip();
}

void wxThumbnailCtrl::OnFocusChange(wxFocusEvent& event)
{
    // Focus affects the fill of selected items and the focus rectangle, so the grid is repainted
    // whole.
    if (GetCount() > 0)
        Refresh(false);
    event.Skip();
}

void wxThumbnailCtrl::OnSelectAll(wxCommandEvent&)
{
    SelectAll();
}

void wxThumbnailCtrl::OnUpdateSelectAll(wxUpdateUIEvent& event)
{
    event.Enable(GetCount() > 0);
}
