/*
 * Keeps the full-size source image and derives from it a copy that fits the client area. Setting
 * an image or resizing the panel goes through Rescale, which always starts from the source, so
 * repeated resizing does not degrade the picture. Painting only draws the finished copy over the
 * tiled pattern.
 */
#include "widgets/kximagepreview.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "graphics/image/kxresize.h"

wxBitmap kxPreviewCheckerboard()
{
    wxImage image(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool white = ((x / 8) + (y / 8)) % 2 == 0;
            image.SetRGB(x, y, white ? 255 : 0xC6, white ? 255 : 0xC7, white ? 255 : 0xC6);
        }
    return wxBitmap(image);
}

CKXImagePreview::CKXImagePreview(const wxImage& image, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style, bool keepAlpha)
    : wxPanel(parent, id, pos, size, style), m_checkerboard(kxPreviewCheckerboard())
{
    const wxSize client = GetClientSize();
    // At least one pixel each way, as a bitmap cannot have a zero side.
    m_buffer = wxBitmap(std::max(client.x, 1), std::max(client.y, 1));
    SetImage(image, keepAlpha);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_PAINT, &CKXImagePreview::OnPaint, this);
    Bind(wxEVT_SIZE, &CKXImagePreview::OnSize, this);
}

void CKXImagePreview::SetImage(const wxImage& image, bool)
{
    // wxImage assignment shares pixel data, so Copy gives the panel its own. An invalid image
    // leaves the preview empty.
    m_source = image.IsOk() ? image.Copy() : wxImage();
    const wxSize client = GetClientSize();
    Rescale(client.x, client.y);
}

void CKXImagePreview::SetBitmap(const wxBitmap& bitmap)
{
    SetImage(bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage());
}

void CKXImagePreview::Rescale(int width, int height)
{
    m_scaled = wxImage();
    if (!m_source.IsOk()) {
        Refresh();
        return;
    }
    if (!m_source.HasAlpha())
        m_source.InitAlpha();
    width = std::max(width, 10);
    height = std::max(height, 10);
    const int sw = m_source.GetWidth(), sh = m_source.GetHeight();
    if (sw > width || sh > height) {
        // Tries the full height first, then the full width if that is too wide. In 200 x 100, a
        // 400 x 100 source gives w = 400, so it becomes 200 x 50. The 64-bit products keep large
        // sizes from overflowing.
        int w = int(std::int64_t(height) * sw / sh), h = height;
        if (w > width) {
            w = width;
            h = std::min(height, int(std::int64_t(width) * sh / sw));
        }
        // A very thin source can round to a zero side, which cannot be resized; it is then shown
        // at full size.
        m_scaled = (w < 1 || h < 1) ? m_source.Copy() : kxResizeImage(m_source, w, h, 1);
    } else {
        m_scaled = m_source.Copy();
    }
    if (!m_scaled.IsOk())
        m_scaled = m_source.Copy();
    Refresh();
}

wxPoint CKXImagePreview::GetImageOffset() const
{
    const wxSize client = GetClientSize();
    if (!m_scaled.IsOk())
        return wxPoint(0, 0);
    return wxPoint(std::max(0, (client.x - m_scaled.GetWidth()) / 2), std::max(0, (client.y - m_scaled.GetHeight()) / 2));
}

void CKXImagePreview::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    // The buffer only grows, so shrinking the panel allocates nothing.
    if (client.x > m_buffer.GetWidth() || client.y > m_buffer.GetHeight())
        m_buffer = wxBitmap(std::max(client.x, m_buffer.GetWidth()), std::max(client.y, m_buffer.GetHeight()));
    Rescale(client.x, client.y);
    event.Skip();
}

void CKXImagePreview::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this, m_buffer);
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_checkerboard));
    dc.DrawRectangle(0, 0, client.x, client.y);
    if (m_scaled.IsOk())
        dc.DrawBitmap(wxBitmap(m_scaled), GetImageOffset(), true);
}
