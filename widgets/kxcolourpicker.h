// Choosing an opaque colour: the forty named colours laid out as an 8 by 5 palette, the
// colour button that shows the current colour, and the palette popup it opens. Also the
// sixteen custom colours every colour dialog of the program shares, and the placement of
// popups on the display that holds their anchor. GUI thread only.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/colour.h>
#include <wx/popupwin.h>

#include <array>
#include <vector>

struct KXNamedColour
{
    wxColour colour;
    wxString name;
};

inline constexpr int kxNamedColourCount = 40;
inline constexpr int kxPaletteColumns = 8;
inline constexpr int kxPaletteRows = 5;

// Built with the program's static data: names pass through the translation lookup then,
// before any interface language is loaded.
extern const std::array<KXNamedColour, kxNamedColourCount> kxNamedColours;

// The palette picture, 170 by 104, with a mask that leaves only the framed swatches opaque.
wxBitmap kxCreatePaletteBitmap();

// Slots 0 to 15; unset colours at first, kept for the run of the program only.
wxColour kxGetCustomColour(int index);
void kxSetCustomColour(int index, const wxColour& colour);

// Top-left corner for a popup of popupSize dropped from an anchor (a tool or button) whose
// screen rectangle is anchor: under it, above it when it would pass the bottom of the display
// holding the anchor, right-aligned with it when it would pass that display's right edge.
// displays are the screen rectangles of the displays; the one under the anchor's top-left
// corner is used, else the nearest one.
wxPoint kxPlacePopup(const wxRect& anchor, const wxSize& popupSize, const std::vector<wxRect>& displays);
// The same over the displays of the running X server.
wxPoint kxPlacePopup(const wxRect& anchor, const wxSize& popupSize);

class wxColourPanel;

class wxColourPicker : public wxBitmapButton
{
public:
    wxColourPicker(wxWindow* parent, int id);
    ~wxColourPicker() override;

    wxColour GetColour() const { return colour; }
    // Sends the change event whenever notify is true, also for an unchanged colour.
    void SetColour(const wxColour& value, bool notify);
    wxColourPanel* GetPopup() const { return popup; }
    // Shows the button pressed (or released) while its palette is open.
    void ShowPressed(bool on);
    bool IsShownPressed() const { return pressed; }

    static wxBitmap CreateButtonBitmap(const wxColour& value, int width, int height);

private:
    void OnClick(wxCommandEvent& event);

    wxColourPanel* popup = nullptr; // owned by the parent window
    wxColour colour = *wxBLACK;
    bool pressed = false;

    wxDECLARE_EVENT_TABLE();
};

class wxColourPanel : public wxPopupTransientWindow
{
public:
    explicit wxColourPanel(wxWindow* parent);

    // Does nothing while the popup is open.
    virtual void PopupFor(wxWindow* focus, wxColourPicker* owner);
    void Dismiss() override;

    struct Hit
    {
        wxColour colour; // null colour for no cell
        wxString name;
        bool more = false;
    };
    Hit HitTest(int x, int y) const;

    void SetCurrent(const wxColour& value) { current = value; }
    wxColour GetCurrent() const { return current; }
    wxColour GetHover() const { return hover; }
    bool IsHoverMore() const { return hoverMore; }
    bool IsOpen() const { return shown; }
    // What the last paint marked: true when the current colour was one of the palette's.
    bool WasCurrentInPalette() const { return currentInPalette; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxBitmap bitmap;
    wxColour current;
    wxColour hover;
    wxColourPicker* owner = nullptr;
    bool hoverMore = false;
    bool flatMenus = false;
    bool dropShadow = false;
    bool shown = false;
    bool currentInPalette = false;

    wxDECLARE_EVENT_TABLE();
};

// Per channel (menu × 207 + highlight × 48) >> 8: the fill of the current item.
wxColour kxCurrentItemTint();
