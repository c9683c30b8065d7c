// The notebooks' tab look: the toolkit's generic tab art, which measures every tab's caption
// again on each paint of its tab row (twice: once to lay the row out, once to draw the tab).
// The size of a tab is kept per caption and what else decides it, and forgotten when a font of
// the art changes. GUI thread only.
#pragma once

#include <map>
#include <tuple>

#include <wx/aui/tabart.h>

class CKXTabArt : public wxAuiGenericTabArt
{
public:
    wxAuiTabArt* Clone() override;
    void SetNormalFont(const wxFont& font) override;
    void SetSelectedFont(const wxFont& font) override;
    void SetMeasuringFont(const wxFont& font) override;

    wxSize GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap, bool active,
                      int closeButtonState, int* xExtent) override;

private:
    // Caption, the bitmap's size on the window (-1 without one), whether the tab is the active
    // one and shows a close button, the window's scale (its 16 device-independent pixels), the
    // art's flags and fixed width.
    using Key = std::tuple<wxString, int, int, bool, bool, int, unsigned, int>;
    struct Measured
    {
        wxSize size;
        int xExtent = 0;
    };
    std::map<Key, Measured> m_measured;
};
