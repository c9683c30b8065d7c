// The docking-pane manager of the program's framed windows: the toolkit's manager with its own
// dock art, a layout pass that keeps panes inside the visible area, a perspective loader that
// leaves the panes' captions in the language of this run, and an active pane that follows the
// focus. GUI thread only.
#pragma once

// The toolkit's dock-art header needs the manager's types declared first.
#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/pen.h>

// The docking behaviour the program's framed windows share.
constexpr unsigned int kxAUI_FRAME_FLAGS = wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT |
                                           wxAUI_MGR_HINT_FADE | wxAUI_MGR_NO_VENETIAN_BLINDS_FADE;

// The program's pane look: light captions and 12 x 12 close and pin glyphs in the caption
// text colours. Windows that draw a caption of their own take its colours, pen and glyphs.
class CKXAuiDocArt : public wxAuiDefaultDockArt
{
public:
    CKXAuiDocArt();

    void DrawPaneButton(wxDC& dc, wxWindow* window, int button, int buttonState, const wxRect& rect,
                        wxAuiPaneInfo& pane) override;

    wxBitmap GetPinBitmap(bool active) const { return m_pin[active ? 1 : 0]; }
    wxBitmap GetCloseBitmap(bool active) const { return m_close[active ? 1 : 0]; }
    wxColour GetCaptionGradientColour(bool active) const
    {
        return active ? m_activeCaptionGradientColour : m_inactiveCaptionGradientColour;
    }
    wxColour GetCaptionColour(bool active) const
    {
        return active ? m_activeCaptionColour : m_inactiveCaptionColour;
    }
    wxPen GetBorderPen() const { return m_borderPen; }

    // A 12-row glyph from two bytes a row, least significant bit leftmost: a set bit is
    // transparent, a clear one drawn in colour.
    static wxBitmap MakeGlyph(const unsigned char (&rows)[24], const wxColour& colour);

private:
    wxBitmap m_close[2]; // inactive, active
    wxBitmap m_pin[2];
};

class CKXAuiManager : public wxAuiManager
{
public:
    explicit CKXAuiManager(wxWindow* managedWindow = nullptr, unsigned int flags = wxAUI_MGR_DEFAULT);
    ~CKXAuiManager() override;

    // Owners call this in place of Update after adding, showing, hiding or moving panes.
    void UpdateLayout();
    // A new caption text for the pane: only its caption bar is painted again when it shows one
    // in the frame, since laying the panes out again repaints every pane whole.
    void SetPaneCaption(wxAuiPaneInfo& pane, const wxString& caption);
    // A stored layout restores places, sizes and shown states, never the caption texts.
    // Text that is not a layout of these panes is left unloaded, so the current layout stays
    // and is what the owner stores next. Always true.
    bool LoadPerspectiveKeepCaptions(const wxString& perspective, bool update);

    wxBitmap GetPinBitmap(bool active);
    wxBitmap GetCloseBitmap(bool active);
    wxColour GetCaptionGradientColour(bool active);
    wxColour GetCaptionColour(bool active);
    wxPen GetBorderPen();

protected:
    void OnChildFocus(wxChildFocusEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnIdle(wxIdleEvent& event);

private:
    // Null only when an owner replaced the art provider.
    CKXAuiDocArt* Art();
    bool IsLoadablePerspective(const wxString& perspective);

    bool m_clicked = false;

    wxDECLARE_EVENT_TABLE();
};
