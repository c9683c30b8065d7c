// Drop-down panels of toolbar tools: a colour palette with a none row and "More Colors...",
// line widths 1 to 12, four line styles. Each reports the choice as a choice-selected command
// event whose id is the owning tool's id, then closes. The base ties a popup to its tool (kept
// pressed while open) and places it under the tool on the display that holds the tool.
#pragma once

#include <wx/dynarray.h>
#include <wx/popupwin.h>

class wxAuiToolBar;

class CKXPopupTransientWindow : public wxPopupTransientWindow
{
public:
    CKXPopupTransientWindow(wxWindow* parent, int style);

    // origin: screen position of the tool's top-left corner; size: the tool's size.
    void Position(const wxPoint& origin, const wxSize& size) override;
    void Popup(wxWindow* focus = nullptr) override;
    void Dismiss() override;
    virtual void SetOwnerTool(int id, wxAuiToolBar* bar);

protected:
    // Shared by every panel: a release only counts after a press inside the popup.
    void OnLeftDown(wxMouseEvent& event);
    // Processes the choice at once through the popup's handler, so it climbs the parents.
    void SendChoice(long value, bool extraLong);

    bool pressed = false;
    bool flatMenus = false;
    bool dropShadow = false;
    int toolId = -1;
    wxAuiToolBar* toolBar = nullptr;
};

// Values: 0xRRGGBB, -1 for the none row, -2 for nothing.
class CKXColourPanel : public CKXPopupTransientWindow
{
public:
    CKXColourPanel(wxWindow* parent, const wxString& title);

    void SetSelectedColour(int value) { selection = value; }
    int GetSelectedColour() const { return selection; }

    struct Hit
    {
        int value = -2;
        bool more = false;
        wxString text;
    };
    Hit HitTest(int x, int y) const;
    int GetHover() const { return hover; }
    bool IsHoverMore() const { return hoverMore; }
    // What the last paint marked: true when one palette box was the current colour.
    bool WasSelectionInPalette() const { return selectionInPalette; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxBitmap bitmap;
    int selection = -2;
    int hover = -2;
    bool hoverMore = false;
    wxString title;
    bool selectionInPalette = false;

    wxDECLARE_EVENT_TABLE();
};

// A column of rows: the hovered row follows the pointer, a release on a row chooses its
// value, and a release over no row reports the unchanged selection.
class CKXRowPanel : public CKXPopupTransientWindow
{
public:
    void SetSelection(int value) { selection = value; }
    int GetSelection() const { return selection; }
    // The value of the row at a point; -1 outside the rows.
    virtual int HitTest(int x, int y) const = 0;

protected:
    CKXRowPanel(wxWindow* parent, int initialSelection);

    int selection;
    int hover = -1;

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Values: 1 to 12 pixels; -1 for nothing.
class CKXLineWidthPanel : public CKXRowPanel
{
public:
    explicit CKXLineWidthPanel(wxWindow* parent);

    int HitTest(int x, int y) const override;

private:
    void OnPaint(wxPaintEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Values: pen styles solid, dot, long dash, dot-dash; -1 for nothing.
class CKXLineStylePanel : public CKXRowPanel
{
public:
    explicit CKXLineStylePanel(wxWindow* parent);

    int HitTest(int x, int y) const override;
    const wxArrayInt& GetStyles() const { return styles; }

private:
    void OnPaint(wxPaintEvent& event);

    wxArrayInt styles;

    wxDECLARE_EVENT_TABLE();
};
