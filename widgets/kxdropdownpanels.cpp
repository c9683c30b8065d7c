/*
 * Draws and runs popup panels that hang from a toolbar tool and report one choice. SetOwnerTool
 * ties a panel to its tool before Popup; a press sets pressed, and the release that follows closes
 * the panel, turns the point into a value through HitTest and reports it through SendChoice.
 * Motion and leave change the hovered value and ask for a repaint, and OnPaint draws from
 * selection and hover. Each HitTest repeats the pixel layout of its OnPaint, so the two must
 * change together.
 */
#include "widgets/kxdropdownpanels.h"

#include "widgets/kxcolourpicker.h"

#include <wx/aui/auibar.h>
#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

enum class KXDropBox
{
    Current,
    Hovered
};

// The outline is the highlight colour for both kinds and only the fill differs, so a Hovered box
// drawn over a Current one covers it wholly.
void kxddDrawBox(wxDC& dc, const wxRect& box, KXDropBox kind)
{
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    dc.SetPen(wxPen(light));
    dc.SetBrush(wxBrush(kind == KXDropBox::Current ? kxCurrentItemTint() : light));
    dc.DrawRectangle(box);
}

void kxddFillMenu(wxDC& dc, const wxSize& size)
{
    const wxColour menu = wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
    // The pen takes the menu colour too, as DrawRectangle outlines with it and would frame the
    // panel otherwise. A buffered DC starts with undefined pixels, so each OnPaint begins with
    // this fill.
    dc.SetPen(wxPen(menu));
    dc.SetBrush(wxBrush(menu));
    dc.DrawRectangle(0, 0, size.x, size.y);
}

// Both ends count as inside: at a width of 172, x from 6 to 166 passes.
bool kxddInsideMargin(const wxSize& size, int x, int y)
{
    return x >= 6 && x <= size.x - 6 && y >= 6 && y <= size.y - 6;
}

} // namespace

// ---------------------------------------------------------------------------------------------

CKXPopupTransientWindow::CKXPopupTransientWindow(wxWindow* parent, int style)
    : wxPopupTransientWindow(parent, style)
{
    // Flat menus and menu shadows are settings of another desktop; here both stay off.
    if (!flatMenus)
        SetWindowStyle(wxBORDER_THEME);
}

void CKXPopupTransientWindow::SetOwnerTool(int id, wxAuiToolBar* bar)
{
    // The id doubles as the id of the choice event. The bar is kept as a plain pointer that Popup
    // and Dismiss use, so it must outlive them; without a bar the sticky state is left alone.
    toolId = id;
    toolBar = bar;
}

void CKXPopupTransientWindow::Position(const wxPoint& origin, const wxSize& size)
{
    // Takes the place of the toolkit's own placement. GetSize is read here, so the panel needs its
    // final size before this runs; the panels set theirs in their constructors.
    Move(kxPlacePopup(wxRect(origin, size), GetSize()));
}

void CKXPopupTransientWindow::Popup(wxWindow* focus)
{
    if (toolBar)
        toolBar->SetToolSticky(toolId, true);
    wxPopupTransientWindow::Popup(focus);
}

void CKXPopupTransientWindow::Dismiss()
{
    // Undoes the sticky state from Popup. The toolkit also calls Dismiss when a click outside
    // closes the popup, so the tool is released on that path too.
    if (toolBar)
        toolBar->SetToolSticky(toolId, false);
    UnsetToolTip();
    wxPopupTransientWindow::Dismiss();
}

void CKXPopupTransientWindow::OnLeftDown(wxMouseEvent&)
{
    pressed = true;
}

void CKXPopupTransientWindow::SendChoice(long value, bool extraLong)
{
    // A handler must read the value the way it was stored: GetExtraLong for the colour panel,
    // GetInt for the row panels.
    wxCommandEvent event(wxEVT_CHOICE, toolId);
    if (extraLong)
        event.SetExtraLong(value);
    else
        event.SetInt(static_cast<int>(value));
    GetEventHandler()->ProcessEvent(event);
}

// ---------------------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CKXColourPanel, CKXPopupTransientWindow)
    EVT_PAINT(CKXColourPanel::OnPaint)
    EVT_MOTION(CKXColourPanel::OnMotion)
    EVT_LEAVE_WINDOW(CKXColourPanel::OnLeave)
    EVT_LEFT_DOWN(CKXColourPanel::OnLeftDown)
    EVT_LEFT_UP(CKXColourPanel::OnLeftUp)
wxEND_EVENT_TABLE()

CKXColourPanel::CKXColourPanel(wxWindow* parent, const wxString& noneTitle)
    : CKXPopupTransientWindow(parent, wxBORDER_THEME), title(noneTitle)
{
    // wxAutoBufferedPaintDC requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetClientSize(182, 184);
    bitmap = kxCreatePaletteBitmap();
}

// A Hit left at its defaults means nothing was hit. The two wide rows are tried first, then the
// palette grid, whose boxes are 22 px wide and high and start at (3, 37), as in OnPaint.
CKXColourPanel::Hit CKXColourPanel::HitTest(int x, int y) const
{
    const wxSize size = GetClientSize();
    Hit hit;
    if (x >= 6 && x <= size.x - 6) {
        if (y >= 6 && y <= 34) {
            hit.value = -1;
            hit.text = title;
            return hit;
        }
        if (y > 150 && y < size.y - 6) {
            hit.more = true;
            hit.text = _("More Colors...");
            return hit;
        }
    }
    // Point (50, 60) gives column 47 / 22 = 2, shifted 26 and row 23 / 22 = 1, which is the box
    // drawn from (47, 59).
    const int column = (x - 3) / 22;
    const int shifted = y - 34;
    const int row = (shifted - 3) / 22;
    // Integer division rounds towards zero, so points just left of or above the grid would also
    // come out as column 0 or row 0: x = -10 gives -13 / 22 = 0. Testing x and shifted themselves
    // keeps them out.
    if (x >= 0 && column >= 0 && column < kxPaletteColumns && shifted >= 0 && row < kxPaletteRows) {
        const KXNamedColour& entry = kxNamedColours[static_cast<size_t>(column + kxPaletteColumns * row)];
        hit.value = (entry.colour.Red() << 16) | (entry.colour.Green() << 8) | entry.colour.Blue();
        hit.text = entry.name;
    }
    return hit;
}

void CKXColourPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    kxddFillMenu(dc, size);

    // Worked out anew in each paint, since the More Colors row below is marked as current only
    // when no palette box was.
    selectionInPalette = false;
    for (int c = 0; c < kxPaletteColumns; ++c)
        for (int r = 0; r < kxPaletteRows; ++r) {
            const wxColour& colour = kxNamedColours[static_cast<size_t>(c + kxPaletteColumns * r)].colour;
            const int value = (colour.Red() << 16) | (colour.Green() << 8) | colour.Blue();
            const wxRect box(3 + 22 * c, 37 + 22 * r, 22, 22);
            if (value == selection) {
                kxddDrawBox(dc, box, KXDropBox::Current);
                selectionInPalette = true;
            }
            // A packed colour is never negative, so -1 and -2 match no box. The hovered box comes
            // second and hides the current mark when both fall on one box.
            if (value == hover)
                kxddDrawBox(dc, box, KXDropBox::Hovered);
        }

    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxColour menuText = wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT);
    const wxColour lightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);

    const wxRect moreRow(6, 150, size.x - 12, 28);
    if (hoverMore) {
        kxddDrawBox(dc, moreRow, KXDropBox::Hovered);
        dc.SetTextForeground(lightText);
    }
    else {
        // With selection 0x123456 and no such box in the palette, this row carries the current
        // mark; -1 and -2 leave it plain.
        if (selection >= 0 && !selectionInPalette)
            kxddDrawBox(dc, moreRow, KXDropBox::Current);
        dc.SetTextForeground(menuText);
    }
    const wxString more = _("More Colors...");
    const wxSize moreExtent = dc.GetTextExtent(more);
    // Centres the text in its 28 px row: text 16 px high starts at 150 + 12 / 2 = 156.
    dc.DrawText(more, (size.x - moreExtent.x) / 2, 150 + (28 - moreExtent.y) / 2);

    const wxRect noneRow(6, 6, size.x - 12, 28);
    if (hover == -1) {
        kxddDrawBox(dc, noneRow, KXDropBox::Hovered);
        dc.SetTextForeground(lightText);
    }
    else {
        if (selection == -1)
            kxddDrawBox(dc, noneRow, KXDropBox::Current);
        dc.SetTextForeground(menuText);
    }
    const wxSize titleExtent = dc.GetTextExtent(title);
    dc.DrawText(title, (size.x - titleExtent.x) / 2, 6 + (28 - titleExtent.y) / 2);

    // Drawn after the boxes so that they do not paint over it. It starts 3 px right of and below
    // the corner of the first box.
    dc.DrawBitmap(bitmap, 6, 40, true);
}

void CKXColourPanel::OnMotion(wxMouseEvent& event)
{
    const Hit hit = HitTest(event.GetX(), event.GetY());
    // The more row reports -2 as its value: the flag tells it from empty space.
    if (hit.value != hover || hit.more != hoverMore) {
        hover = hit.value;
        hoverMore = hit.more;
        SetToolTip(hit.text);
        // Repaints only when the hovered item changes, not on each mouse move. No erase is needed,
        // as OnPaint fills the whole client area.
        Refresh(false);
    }
}

void CKXColourPanel::OnLeave(wxMouseEvent&)
{
    // Nothing is -2 here and not -1, which would light the none row.
    hover = -2;
    hoverMore = false;
    Refresh(false);
}

void CKXColourPanel::OnLeftUp(wxMouseEvent& event)
{
    // The click that opened the panel may release its button over it; without a press inside, that
    // release must not choose anything.
    if (!pressed)
        return;
    pressed = false;
    wxWindow* parent = GetParent();
    const wxPoint screen = GetScreenPosition();
    // The panel closes first, so the modal dialog does not open while the popup is up and the
    // choice handler runs with it hidden. HitTest still works, since it needs only the client size
    // and the event's client coordinates.
    Dismiss();
    const Hit hit = HitTest(event.GetX(), event.GetY());
    bool send = false;
    if (hit.more) {
        wxColourData data;
        for (int i = 0; i < 16; ++i)
            if (kxGetCustomColour(i).IsOk())
                data.SetCustomColour(i, kxGetCustomColour(i));
        // Only a real colour can be the dialog's starting point: 0x336699 splits into 0x33, 0x66
        // and 0x99, while -1 and -2 fall back to black.
        const bool rgb = selection >= 0 && selection <= 0xFFFFFF;
        data.SetColour(rgb ? wxColour((selection >> 16) & 0xFF, (selection >> 8) & 0xFF, selection & 0xFF)
                           : *wxBLACK);
        data.SetChooseFull(true);
        wxColourDialog dialog(parent, &data);
        // Kept on the display that holds the panel, moved up and left as far as needed.
        const int index = wxDisplay::GetFromPoint(screen);
        const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0 : static_cast<unsigned>(index)).GetGeometry();
        const wxSize dialogSize = dialog.GetSize();
        wxPoint at = screen;
        // GetBottom is the last pixel row inside the display, hence the + 1. On a display covering
        // y = 0 to 1079, a dialog 400 px high at y = 800 would end at 1200 and moves up to 680.
        if (at.y + dialogSize.y > area.GetBottom() + 1)
            at.y = area.GetBottom() + 1 - dialogSize.y;
        if (at.x + dialogSize.x > area.GetRight() + 1)
            at.x = area.GetRight() + 1 - dialogSize.x;
        dialog.Move(at);
        if (dialog.ShowModal() == wxID_OK) {
            const wxColour chosen = dialog.GetColourData().GetColour();
            selection = (chosen.Red() << 16) | (chosen.Green() << 8) | chosen.Blue();
            send = true;
        }
        // Custom colours are stored even when the dialog is cancelled, although no choice is sent
        // then.
        for (int i = 0; i < 16; ++i)
            kxSetCustomColour(i, dialog.GetColourData().GetCustomColour(i));
    }
    else if (hit.value != -2) {
        // The none row passes here and is sent as -1; a release on empty space closes the panel
        // without an event.
        selection = hit.value;
        send = true;
    }
    if (send)
        SendChoice(selection, true);
}

// ---------------------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CKXRowPanel, CKXPopupTransientWindow)
    EVT_MOTION(CKXRowPanel::OnMotion)
    EVT_LEAVE_WINDOW(CKXRowPanel::OnLeave)
    EVT_LEFT_DOWN(CKXRowPanel::OnLeftDown)
    EVT_LEFT_UP(CKXRowPanel::OnLeftUp)
wxEND_EVENT_TABLE()

CKXRowPanel::CKXRowPanel(wxWindow* parent, int initialSelection)
    : CKXPopupTransientWindow(parent, wxBORDER_THEME), selection(initialSelection)
{
}

void CKXRowPanel::OnMotion(wxMouseEvent& event)
{
    // HitTest gives the value of a row, not its index, and the derived OnPaint methods compare
    // hover with the same values.
    const int hit = HitTest(event.GetX(), event.GetY());
    if (hit != hover) {
        hover = hit;
        Refresh(false);
    }
}

void CKXRowPanel::OnLeave(wxMouseEvent&)
{
    hover = -1;
    Refresh(false);
}

void CKXRowPanel::OnLeftUp(wxMouseEvent& event)
{
    if (!pressed)
        return;
    pressed = false;
    Dismiss();
    if (const int hit = HitTest(event.GetX(), event.GetY()); hit >= 0)
        selection = hit;
    SendChoice(selection, false);
}

// ---------------------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CKXLineWidthPanel, CKXRowPanel)
    EVT_PAINT(CKXLineWidthPanel::OnPaint)
wxEND_EVENT_TABLE()

CKXLineWidthPanel::CKXLineWidthPanel(wxWindow* parent) : CKXRowPanel(parent, 1)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The height is twelve rows of 18 px plus a margin of 6 px above and below.
    SetClientSize(172, 228);
}

int CKXLineWidthPanel::HitTest(int x, int y) const
{
    if (!kxddInsideMargin(GetClientSize(), x, y))
        return -1;
    // y = 60 gives 54 / 18 + 1 = 4, the row drawn from y = 60. The margin test still lets y = 222
    // through, which gives 13, so widths above 12 are turned into -1.
    const int width = (y - 6) / 18 + 1;
    return width <= 12 ? width : -1;
}

void CKXLineWidthPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    kxddFillMenu(dc, size);
    for (int i = 1; i <= 12; ++i) {
        const wxRect box(6, 6 + 18 * (i - 1), size.x - 12, 18);
        if (i == selection)
            kxddDrawBox(dc, box, KXDropBox::Current);
        if (i == hover)
            kxddDrawBox(dc, box, KXDropBox::Hovered);
    }
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
    // The lines of all rows start at one x, taken from the label for 10, which stands for the
    // two-digit labels.
    const int labelWidth = dc.GetTextExtent(wxString::Format(_("%d px"), 10)).x;
    for (int i = 1; i <= 12; ++i) {
        // The middle of the row: row 4 spans 60 to 77 and has its centre at 69. The thickest line,
        // 12 px, leaves 3 px free above and below.
        const int centre = 15 + 18 * (i - 1);
        const wxString label = wxString::Format(_("%d px"), i);
        const int textHeight = dc.GetTextExtent(label).y;
        dc.DrawText(label, 9, centre - 9 + (18 - textHeight) / 2);
        wxPen pen(*wxBLACK, i);
        // A butt cap stops the stroke at its end points; the default round cap would lengthen a
        // thick line by half its width at each end.
        pen.SetCap(wxCAP_BUTT);
        dc.SetPen(pen);
        dc.DrawLine(labelWidth + 12, centre, size.x - 9, centre);
    }
}

// ---------------------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CKXLineStylePanel, CKXRowPanel)
    EVT_PAINT(CKXLineStylePanel::OnPaint)
wxEND_EVENT_TABLE()

CKXLineStylePanel::CKXLineStylePanel(wxWindow* parent) : CKXRowPanel(parent, -1)
{
    // The order here is the order of the rows. OnPaint, HitTest and the height below all go by
    // this array, so a style added here gets its row without further changes.
    for (const int style : {wxPENSTYLE_SOLID, wxPENSTYLE_DOT, wxPENSTYLE_LONG_DASH, wxPENSTYLE_DOT_DASH})
        styles.Add(style);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetClientSize(172, 18 * static_cast<int>(styles.GetCount()) + 12);
}

int CKXLineStylePanel::HitTest(int x, int y) const
{
    if (!kxddInsideMargin(GetClientSize(), x, y))
        return -1;
    // With four styles the client height is 84, and y = 78 passes the margin test but gives row 4,
    // which has no style.
    const int row = (y - 6) / 18;
    return row < static_cast<int>(styles.GetCount()) ? styles[static_cast<size_t>(row)] : -1;
}

void CKXLineStylePanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    kxddFillMenu(dc, size);
    for (size_t k = 0; k < styles.GetCount(); ++k) {
        const wxRect box(6, 6 + 18 * static_cast<int>(k), size.x - 12, 18);
        // selection and hover hold pen styles, not row numbers; at -1 they match no row.
        if (styles[k] == selection)
            kxddDrawBox(dc, box, KXDropBox::Current);
        if (styles[k] == hover)
            kxddDrawBox(dc, box, KXDropBox::Hovered);
    }
    for (size_t k = 0; k < styles.GetCount(); ++k) {
        const int centre = 15 + 18 * static_cast<int>(k);
        wxPen pen(*wxBLACK, 6, static_cast<wxPenStyle>(styles[k]));
        pen.SetCap(wxCAP_BUTT);
        dc.SetPen(pen);
        dc.DrawLine(12, centre, size.x - 9, centre);
    }
}

