/*
 * Draws a colour button and its palette popup, and carries the chosen colour between them. A click
 * hands the button's colour to the panel, places the panel and opens it with the button as owner;
 * a mouse release closes the panel, settles the colour from a cell or the colour dialog, and
 * returns it through SetColour, which sends the event. The pressed look follows the panel's open
 * state, set on the click and taken back in Dismiss. Painting and hit testing both rely on
 * 22-pixel cells starting at 3, with the swatch picture at 6, so these numbers must change
 * together.
 */
#include "widgets/kxcolourpicker.h"

#include <wx/clrpicker.h>
#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <climits>

namespace {

KXNamedColour kxcpNamed(unsigned char r, unsigned char g, unsigned char b, const char* name)
{
    return {wxColour(r, g, b), wxGetTranslation(name)};
}

// Swatches are 16 wide in steps of 22, and the last one needs no gap after it: 7 * 22 + 16 = 170
// and 4 * 22 + 16 = 104.
constexpr int kxcpPaletteWidth = 170;
constexpr int kxcpPaletteHeight = 104;
constexpr int kxcpCell = 22;

// The toolkit's button works out its pressed look from the pointer again at every crossing
// and grab change, and the open palette's grab is one: the look is put back whenever the
// button drops it while it is to show pressed.
void kxcpKeepPressed(GtkWidget* widget, GtkStateFlags, gpointer data)
{
    const auto* picker = static_cast<const wxColourPicker*>(data);
    // Setting the flag emits this same signal again; the test for ACTIVE ends that nested call.
    if (picker->IsShownPressed() && !(gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_ACTIVE))
        gtk_widget_set_state_flags(widget, GTK_STATE_FLAG_ACTIVE, FALSE);
}

std::array<wxColour, 16>& kxcpCustomColours()
{
    static std::array<wxColour, 16> colours;
    return colours;
}

} // namespace

// The order is the layout, row by row: index = column + 8 * row, so Aqua at 20 sits in column 4 of
// row 2. Colours must stay distinct, because OnPaint finds the current and hovered cells by colour
// and would mark both of two equal ones.
const std::array<KXNamedColour, kxNamedColourCount> kxNamedColours = {
    kxcpNamed(0, 0, 0, "Black"),           kxcpNamed(153, 51, 0, "Brown"),
    kxcpNamed(51, 51, 0, "Olive drab"),    kxcpNamed(0, 51, 0, "Dark green"),
    kxcpNamed(0, 51, 102, "Dark teal"),    kxcpNamed(0, 0, 128, "Dark blue"),
    kxcpNamed(51, 51, 153, "Indigo"),      kxcpNamed(51, 51, 51, "Grey 80%"),
    kxcpNamed(128, 0, 0, "Dark red"),      kxcpNamed(255, 102, 0, "Orange"),
    kxcpNamed(128, 128, 0, "Dark yellow"), kxcpNamed(0, 128, 0, "Green"),
    kxcpNamed(0, 128, 128, "Teal"),        kxcpNamed(0, 0, 255, "Blue"),
    kxcpNamed(102, 102, 153, "Blue-gray"), kxcpNamed(128, 128, 128, "Grey 50%"),
    kxcpNamed(255, 0, 0, "Red"),           kxcpNamed(255, 153, 0, "Light orange"),
    kxcpNamed(153, 204, 0, "Lime green"),  kxcpNamed(51, 153, 102, "Sea green"),
    kxcpNamed(51, 204, 204, "Aqua"),       kxcpNamed(51, 102, 255, "Light blue"),
    kxcpNamed(128, 0, 128, "Violet"),      kxcpNamed(152, 153, 153, "Grey 40%"),
    kxcpNamed(255, 0, 255, "Magenta"),     kxcpNamed(255, 204, 0, "Gold"),
    kxcpNamed(255, 255, 0, "Yellow"),      kxcpNamed(0, 255, 0, "Bright green"),
    kxcpNamed(0, 255, 255, "Turquoise"),   kxcpNamed(0, 204, 255, "Sky blue"),
    kxcpNamed(153, 51, 102, "Plum"),       kxcpNamed(192, 192, 192, "Grey 25%"),
    kxcpNamed(255, 153, 204, "Light pink"), kxcpNamed(255, 205, 153, "Sand"),
    kxcpNamed(255, 255, 153, "Light yellow"), kxcpNamed(204, 255, 204, "Light green"),
    kxcpNamed(204, 255, 255, "Light turquoise"), kxcpNamed(153, 204, 255, "Powder blue"),
    kxcpNamed(204, 153, 255, "Lavender"),  kxcpNamed(255, 255, 255, "White"),
};

wxBitmap kxCreatePaletteBitmap()
{
    wxImage picture(kxcpPaletteWidth, kxcpPaletteHeight, true);
    wxImage mask(kxcpPaletteWidth, kxcpPaletteHeight, true);
    picture.SetRGB(wxRect(0, 0, kxcpPaletteWidth, kxcpPaletteHeight), 255, 255, 255);
    const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    for (int c = 0; c < kxPaletteColumns; ++c)
        for (int r = 0; r < kxPaletteRows; ++r) {
            const wxColour& fill = kxNamedColours[static_cast<size_t>(c + kxPaletteColumns * r)].colour;
            const int x0 = kxcpCell * c;
            const int y0 = kxcpCell * r;
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 16; ++j) {
                    // The outermost pixels form the frame, which leaves 14 by 14 pixels of fill.
                    const bool edge = i == 0 || j == 0 || i == 15 || j == 15;
                    const wxColour& pixel = edge ? frame : fill;
                    picture.SetRGB(x0 + i, y0 + j, pixel.Red(), pixel.Green(), pixel.Blue());
                    mask.SetRGB(x0 + i, y0 + j, 255, 255, 255);
                }
        }
    wxBitmap bitmap(picture);
    // The mask has to be a one-bit bitmap: white where a swatch was drawn, black and so
    // transparent in the gaps. The bitmap takes ownership of the wxMask.
    wxBitmap maskBitmap(mask, 1);
    bitmap.SetMask(new wxMask(maskBitmap));
    return bitmap;
}

wxColour kxGetCustomColour(int index)
{
    // An index out of range reads as an invalid colour, just like a slot not yet set, so callers
    // test the result with IsOk.
    return index >= 0 && index < 16 ? kxcpCustomColours()[static_cast<size_t>(index)] : wxColour();
}

void kxSetCustomColour(int index, const wxColour& colour)
{
    if (index >= 0 && index < 16)
        kxcpCustomColours()[static_cast<size_t>(index)] = colour;
}

wxPoint kxPlacePopup(const wxRect& anchor, const wxSize& popupSize, const std::vector<wxRect>& displays)
{
    // With no display known, the area is so large that a popup at ordinary coordinates is not
    // flipped.
    wxRect display(0, 0, INT_MAX / 2, INT_MAX / 2);
    if (!displays.empty()) {
        long long best = LLONG_MAX;
        for (const wxRect& candidate : displays) {
            if (candidate.Contains(anchor.GetTopLeft())) {
                display = candidate;
                break;
            }
            // Each distance is 0 while the corner lies within the display's span on that axis. For
            // a display covering x 0 to 1919, an anchor at 1930 gives 11 and one at -5 gives 5.
            // The squares are summed as long long, since they could overflow an int.
            const long long dx = std::max({0, candidate.x - anchor.x, anchor.x - candidate.GetRight()});
            const long long dy = std::max({0, candidate.y - anchor.y, anchor.y - candidate.GetBottom()});
            // The strict comparison keeps the earlier of two equally near displays.
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                display = candidate;
            }
        }
    }
    wxPoint at(anchor.x, anchor.y + anchor.height);
    // On a display 1080 high, an anchor at y 1050 and 24 high puts a popup of height 145 at 1074,
    // ending at 1219. It moves to 1074 - 145 - 24 = 905 and so ends at 1050, the anchor's top. A
    // popup that ends exactly on the display's edge stays below.
    if (display.y + display.height < at.y + popupSize.y)
        at.y = at.y - popupSize.y - anchor.height;
    // On a display 1920 wide, an anchor at x 1800 and 48 wide moves a popup 182 wide to 1666, so
    // that both end at 1848.
    if (display.x + display.width < at.x + popupSize.x)
        at.x = at.x + anchor.width - popupSize.x;
    return at;
}

wxPoint kxPlacePopup(const wxRect& anchor, const wxSize& popupSize)
{
    std::vector<wxRect> displays;
    // The displays are read afresh for each call, so a changed monitor setup counts at the next
    // popup. GetGeometry gives the whole display, desktop panels included.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        displays.push_back(wxDisplay(i).GetGeometry());
    return kxPlacePopup(anchor, popupSize, displays);
}

wxColour kxCurrentItemTint()
{
    const wxColour menu = wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    auto mix = [](unsigned char m, unsigned char h) {
        // The weights add up to 255 while the shift divides by 256, so the sum cannot overflow a
        // byte and the result comes out slightly dark: 255 with 255 gives 254, 240 with 50 gives
        // 203.
        return static_cast<unsigned char>((m * 207 + h * 48) >> 8);
    };
    return wxColour(mix(menu.Red(), light.Red()), mix(menu.Green(), light.Green()),
                    mix(menu.Blue(), light.Blue()), 255);
}

// ---------------------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxColourPicker, wxBitmapButton)
    EVT_BUTTON(wxID_ANY, wxColourPicker::OnClick)
wxEND_EVENT_TABLE()

wxColourPicker::wxColourPicker(wxWindow* parent, int id)
    : wxBitmapButton(parent, id, CreateButtonBitmap(*wxBLACK, 48, 24), wxDefaultPosition,
                     wxDefaultSize, wxBU_AUTODRAW)
{
    popup = new wxColourPanel(parent);
    // The width is 8 cells of 22 plus 3 on either side. In height the cells end at 113, and the
    // field for more colours takes 116 to 138, with 6 left below it.
    popup->SetClientSize(182, 145);
    g_signal_connect(GetHandle(), "state-flags-changed", G_CALLBACK(kxcpKeepPressed), this);
}

wxColourPicker::~wxColourPicker()
{
    // The popup, a sibling, outlives the button; an open one must not release it later.
    if (popup && popup->IsOpen())
        popup->Dismiss();
    // The handler holds a bare pointer to this picker, so it has to go before the base destructor
    // takes the widget down.
    g_signal_handlers_disconnect_by_data(GetHandle(), this);
}

void wxColourPicker::ShowPressed(bool on)
{
    // Stored before the flags change, because kxcpKeepPressed runs during that change and reads
    // it: on release, a value still true would set the flag straight back.
    pressed = on;
    if (on)
        gtk_widget_set_state_flags(GetHandle(), GTK_STATE_FLAG_ACTIVE, FALSE);
    else
        gtk_widget_unset_state_flags(GetHandle(), GTK_STATE_FLAG_ACTIVE);
}

wxBitmap wxColourPicker::CreateButtonBitmap(const wxColour& value, int width, int height)
{
    // Room for at least the swatch, the separator and the arrow.
    width = std::max(width, 28);
    height = std::max(height, 16);
    // The bitmap is 10 smaller than the given size each way. At 48 by 24 it is 38 by 14: the
    // swatch takes columns 0 to 25, the separator 29 and 30, and the arrow 32 to 36.
    const int w = width - 10;
    const int h = height - 10;
    // Pixels of the key colour become transparent. Magenta is the usual key, but a magenta swatch
    // would vanish with it, so that one value uses grey instead.
    const bool magenta = value.Red() == 255 && value.Green() == 0 && value.Blue() == 255;
    const wxColour key = magenta ? wxColour(192, 192, 192) : wxColour(255, 0, 255);
    wxImage image(w, h, false);
    image.SetRGB(wxRect(0, 0, w, h), key.Red(), key.Green(), key.Blue());
    auto put = [&](int x, int y, const wxColour& c) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
    };
    for (int i = 0; i <= width - 23; ++i)
        for (int j = 0; j <= height - 11; ++j) {
            const bool edge = i == 0 || i == width - 23 || j == 0 || j == height - 11;
            put(i, j, edge ? *wxBLACK : value);
        }
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    for (int j = 0; j <= height - 11; ++j) {
        put(width - 18, j, light);
        put(width - 19, j, shadow);
    }
    const int arrowTop = (height - 14) / 2;
    // Three rows of 5, 3 and 1 pixels, each starting one further right, make an arrow pointing
    // down.
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 5 - 2 * row; ++k)
            put(width - 16 + row + k, arrowTop + row, *wxBLACK);
    wxBitmap bitmap(image);
    bitmap.SetMask(new wxMask(bitmap, key));
    return bitmap;
}

void wxColourPicker::SetColour(const wxColour& value, bool notify)
{
    // The constructor's bitmap is black like the field's initial value, so setting black first
    // needs no new bitmap. A real change draws one for the button's size at that moment.
    if (value != colour) {
        colour = value;
        const wxSize size = GetSize();
        SetBitmapLabel(CreateButtonBitmap(colour, size.x, size.y));
    }
    if (notify) {
        wxColourPickerEvent event(this, GetId(), colour);
        // Handlers run inside this call, after the colour and bitmap are already up to date.
        GetEventHandler()->ProcessEvent(event);
    }
}

void wxColourPicker::OnClick(wxCommandEvent&)
{
    ShowPressed(true);
    const wxPoint at = ClientToScreen(wxPoint(0, GetSize().y));
    // The colour is set before the popup opens, so that its first paint marks the right cell.
    popup->SetCurrent(colour);
    // The converted point is the button's bottom-left corner; taking the height off again gives
    // the top-left corner that kxPlacePopup expects.
    popup->Move(kxPlacePopup(wxRect(at - wxPoint(0, GetSize().y), GetSize()), popup->GetSize()));
    popup->PopupFor(wxGetTopLevelParent(this), this);
}

// ---------------------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxColourPanel, wxPopupTransientWindow)
    EVT_PAINT(wxColourPanel::OnPaint)
    EVT_MOTION(wxColourPanel::OnMotion)
    EVT_LEAVE_WINDOW(wxColourPanel::OnLeave)
    EVT_LEFT_UP(wxColourPanel::OnLeftUp)
wxEND_EVENT_TABLE()

wxColourPanel::wxColourPanel(wxWindow* parent)
    : wxPopupTransientWindow(parent, wxBORDER_NONE)
{
    // wxAutoBufferedPaintDC requires this style. The toolkit then leaves the background alone, and
    // OnPaint has to fill the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    bitmap = kxCreatePaletteBitmap();
    // Flat menus and menu shadows are settings of another desktop; here both stay off.
    if (!flatMenus)
        SetWindowStyle(wxBORDER_THEME);
}

void wxColourPanel::PopupFor(wxWindow* focus, wxColourPicker* pickerOwner)
{
    if (shown)
        return;
    shown = true;
    owner = pickerOwner;
    Popup(focus);
}

void wxColourPanel::Dismiss()
{
    // Remembered so that a second Dismiss does not release the button again. The toolkit's own
    // dismissal, on a click outside, comes through here too. The owner stays set, because OnLeftUp
    // still uses it after dismissing.
    const bool wasOpen = shown;
    shown = false;
    UnsetToolTip();
    wxPopupTransientWindow::Dismiss();
    if (wasOpen && owner)
        owner->ShowPressed(false);
}

wxColourPanel::Hit wxColourPanel::HitTest(int x, int y) const
{
    const wxSize size = GetClientSize();
    Hit hit;
    // The point (50, 30) gives column 47 / 22 = 2 and row 27 / 22 = 1, so entry 10, Dark yellow.
    // The tests on x and y themselves are needed because truncation also turns small negative
    // positions into column or row 0.
    const int column = (x - 3) / kxcpCell;
    const int row = (y - 3) / kxcpCell;
    // Truncation toward zero gives the 3-pixel strip left of the first column to column 0.
    if (column >= 0 && column < kxPaletteColumns && y >= 0 && row < kxPaletteRows && x >= 0) {
        const KXNamedColour& entry = kxNamedColours[static_cast<size_t>(column + kxPaletteColumns * row)];
        hit.colour = entry.colour;
        hit.name = entry.name;
    }
    else if (x > 5 && x < size.x - 6 && y > 115 && y < size.y - 6) {
        // With the client size of 182 by 145 this covers x 6 to 175 and y 116 to 138, exactly the
        // rectangle OnPaint draws for it.
        hit.more = true;
        hit.name = _("More Colors...");
    }
    return hit;
}

void wxColourPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour menu = wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour tint = kxCurrentItemTint();
    dc.SetPen(wxPen(flatMenus ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW) : menu));
    dc.SetBrush(wxBrush(menu));
    dc.SetBackground(wxBrush(menu));
    dc.Clear();
    dc.DrawRectangle(0, 0, size.x, size.y);

    // Worked out anew by each paint; the field below the cells reads it after the loop, so the
    // cells have to be drawn first.
    currentInPalette = false;
    for (int c = 0; c < kxPaletteColumns; ++c)
        for (int r = 0; r < kxPaletteRows; ++r) {
            const wxColour& cell = kxNamedColours[static_cast<size_t>(c + kxPaletteColumns * r)].colour;
            const wxRect box(3 + kxcpCell * c, 3 + kxcpCell * r, kxcpCell, kxcpCell);
            if (current.IsOk() && cell == current) {
                dc.SetBrush(wxBrush(tint));
                dc.SetPen(wxPen(light));
                dc.DrawRectangle(box);
                currentInPalette = true;
            }
            // Drawn after the current colour's box, so the highlight wins when the pointer is on
            // the current cell.
            if (hover.IsOk() && hover == cell) {
                dc.SetBrush(wxBrush(light));
                dc.SetPen(wxPen(light));
                dc.DrawRectangle(box);
            }
        }

    const wxRect more(6, 116, size.x - 12, size.y - 122);
    dc.SetPen(wxPen(light));
    if (hoverMore) {
        dc.SetBrush(wxBrush(light));
        dc.DrawRectangle(more);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    }
    else {
        // A current colour that no cell shows is marked here instead, unless the pointer is on the
        // field.
        if (!currentInPalette) {
            dc.SetBrush(wxBrush(tint));
            dc.DrawRectangle(more);
        }
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
    }
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxString text = _("More Colors...");
    const wxSize extent = dc.GetTextExtent(text);
    // Centres the text in the field, which is 122 less high than the window: at 145, a text 17
    // high starts at (145 - 17 - 122) / 2 + 116 = 119.
    dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y - 122) / 2 + 116);
    // The swatches go on last, over the boxes. Each lies 3 pixels inside its cell and the mask
    // keeps the gaps clear, so a marked cell shows as a 3-pixel border.
    dc.DrawBitmap(bitmap, 6, 6, true);
}

void wxColourPanel::OnMotion(wxMouseEvent& event)
{
    const Hit hit = HitTest(event.GetX(), event.GetY());
    // Two null colours compare equal, so moving about within one cell or across empty space
    // repaints nothing.
    if (hit.colour != hover || hit.more != hoverMore) {
        hover = hit.colour;
        hoverMore = hit.more;
        SetToolTip(hit.name);
        // No erase is needed, since OnPaint fills the whole area.
        Refresh(false);
    }
}

void wxColourPanel::OnLeave(wxMouseEvent&)
{
    hoverMore = false;
    hover = wxNullColour;
    Refresh(false);
}

void wxColourPanel::OnLeftUp(wxMouseEvent& event)
{
    const Hit hit = HitTest(event.GetX(), event.GetY());
    // Closed before a dialog opens, so that the palette's grab does not hold the input the dialog
    // needs. The hit was taken first, while the popup was still up.
    Dismiss();
    if (hit.more) {
        wxColourData data;
        // Slots never set are left out, so the dialog keeps its own defaults there.
        for (int i = 0; i < 16; ++i)
            if (kxGetCustomColour(i).IsOk())
                data.SetCustomColour(i, kxGetCustomColour(i));
        data.SetColour(current);
        data.SetChooseFull(true);
        wxColourDialog dialog(owner ? wxGetTopLevelParent(owner) : nullptr, &data);
        if (dialog.ShowModal() == wxID_OK)
            current = dialog.GetColourData().GetColour();
        // The custom colours are stored whether or not the dialog was confirmed; the current
        // colour changes only on OK.
        for (int i = 0; i < 16; ++i)
            kxSetCustomColour(i, dialog.GetColourData().GetCustomColour(i));
    }
    else if (hit.colour.IsOk())
        current = hit.colour;
    // A cancelled dialog or a release on no cell arrives here too, with the current colour
    // unchanged, and the event is still sent.
    if (owner)
        owner->SetColour(current, true);
}
