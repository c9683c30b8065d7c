// A small panel that shows a picture scaled down to fit (never enlarged), centred on a
// checkerboard. GUI thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/panel.h>

// The checkerboard behind previews: 16 x 16 of 8 x 8 squares, white and #C6C7C6.
wxBitmap kxPreviewCheckerboard();

class CKXImagePreview : public wxPanel
{
public:
    CKXImagePreview(const wxImage& image, wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxTAB_TRAVERSAL, bool keepAlpha = false);

    void SetImage(const wxImage& image, bool keepAlpha = false);
    void SetBitmap(const wxBitmap& bitmap);

    // The drawn copy and where it goes in the client area.
    const wxImage& GetScaledImage() const { return m_scaled; }
    wxPoint GetImageOffset() const;

private:
    void Rescale(int width, int height);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    wxImage m_source;
    wxImage m_scaled;
    wxBitmap m_buffer;
    wxBitmap m_checkerboard;
};
