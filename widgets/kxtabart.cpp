/*
 * Answers tab size requests from a map and falls back to the generic art's measuring on a miss.
 * The fonts are not part of the key, so each font setter has to empty the map after passing the
 * font on. A clone starts with a copy of the fonts and the sizes measured with them.
 */
#include "widgets/kxtabart.h"

#include <wx/aui/framemanager.h>
#include <wx/dc.h>
#include <wx/window.h>

namespace {

// Past this many, the sizes are measured afresh: captions come and go with the pages.
constexpr size_t kMaxMeasured = 256;

} // namespace

wxAuiTabArt* CKXTabArt::Clone()
{
    return new CKXTabArt(*this);
}

void CKXTabArt::SetNormalFont(const wxFont& font)
{
    wxAuiGenericTabArt::SetNormalFont(font);
    m_measured.clear();
}

void CKXTabArt::SetSelectedFont(const wxFont& font)
{
    wxAuiGenericTabArt::SetSelectedFont(font);
    m_measured.clear();
}

void CKXTabArt::SetMeasuringFont(const wxFont& font)
{
    wxAuiGenericTabArt::SetMeasuringFont(font);
    m_measured.clear();
}

wxSize CKXTabArt::GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap,
                             bool active, int closeButtonState, int* xExtent)
{
    const wxSize bitmapSize = bitmap.IsOk() ? bitmap.GetPreferredLogicalSizeFor(wnd) : wxSize(-1, -1);
    // Everything that changes the size must be in the key; a scale taking FromDIP(16) from 16 to
    // 32 then misses the old entries.
    const Key key(caption, bitmapSize.x, bitmapSize.y, active, closeButtonState != wxAUI_BUTTON_STATE_HIDDEN,
                  wnd->FromDIP(16), m_flags, m_fixedTabWidth);
    if (const auto found = m_measured.find(key); found != m_measured.end()) {
        // Measuring leaves the measuring font on the device context; drawing may rely on it.
        dc.SetFont(m_measuringFont);
        *xExtent = found->second.xExtent;
        return found->second.size;
    }
    Measured measured;
    measured.size =
        wxAuiGenericTabArt::GetTabSize(dc, wnd, caption, bitmap, active, closeButtonState, &measured.xExtent);
    // With 256 entries held, the next miss empties the map first, so it never grows past 256.
    if (m_measured.size() >= kMaxMeasured)
        m_measured.clear();
    m_measured.emplace(key, measured);
    *xExtent = measured.xExtent;
    return measured.size;
}
