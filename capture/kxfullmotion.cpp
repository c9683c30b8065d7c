#include "capture/kxfullmotion.h"

#include <unistd.h>

#include <cairo.h>

#include "capture/kxvideorecorder.h"
#include "graphics/context/graphicsdata_cairo.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorshape.h"
#include "platform/x11/kxx11windows.h"

KXFullMotionFrames::KXFullMotionFrames(int captureMethod, const CKXCursorHighlight* highlight)
    : m_desktop(std::make_unique<KXX11Desktop>()), m_captureMethod(captureMethod)
{
    // The program's own windows (the capture toolbar) never show in the video.
    m_desktop->LeaveOutWindowsOf(static_cast<std::uint32_t>(::getpid()));
    if (!highlight)
        return;
    // A copy of its own: bitmap handles count their users without a lock, and the frames are
    // taken on another thread than the one that made the highlight.
    const CKXGraphicsBitmap bitmap = highlight->CreateBitmap();
    if (bitmap.IsNull() || bitmap.GetWidth() != bitmap.GetHeight())
        return;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(bitmap.GetWidth()) * static_cast<size_t>(bitmap.GetHeight()));
    bitmap.GetPixels(pixels.data());
    m_highlight = CKXGraphicsBitmap(pixels.data(), bitmap.GetWidth(), bitmap.GetHeight());
}

KXFullMotionFrames::~KXFullMotionFrames() = default;

bool KXFullMotionFrames::IsOk() const
{
    return m_desktop && m_desktop->IsOk();
}

bool KXFullMotionFrames::AddFrame(KXVideoRecorder& recorder, const wxRect& rect, const KXCursorShape* cursor, int time)
{
    if (!IsOk() || rect.IsEmpty())
        return false;
    if (!kxGrabCaptureFrame(*m_desktop, rect.x, rect.y, rect.width, rect.height, m_captureMethod, m_frame))
        return false;
    std::uint32_t* pixels = m_frame.pixels.data();
    if (cursor && !cursor->IsEmpty()) {
        KXX11Pointer pointer;
        if (m_desktop->QueryPointer(pointer) && rect.Contains(pointer.x, pointer.y))
            PaintCursor(*cursor, pointer.x - rect.x, pointer.y - rect.y);
    }
    return recorder.AddFrame(reinterpret_cast<const std::uint8_t*>(pixels), rect.width, rect.height, rect.width * 4,
                             time);
}

int KXFullMotionFrames::PaceDelay(double actualRate, double targetRate, int interval, int sinceLastFrame)
{
    if (actualRate < targetRate || sinceLastFrame >= interval)
        return 0;
    const int remainder = interval - sinceLastFrame;
    return remainder > 10 ? remainder - 5 : 0;
}

void KXFullMotionFrames::PaintCursor(const KXCursorShape& cursor, int x, int y)
{
    // The grabbed pixels are drawn on in place (B G R x is the surface's RGB24): no copy of
    // the frame per frame.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(m_frame.pixels.data()), CAIRO_FORMAT_RGB24, m_frame.width, m_frame.height,
        m_frame.width * 4);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    CKXGraphicsBitmap frame(new CKXGraphicsBitmapData(surface));
    if (!m_highlight.IsNull()) {
        std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(frame));
        if (context && context->IsOk()) {
            const int side = m_highlight.GetWidth();
            context->DrawBitmap(m_highlight, x - side / 2, y - side / 2, side, side, 255);
        }
    }
    cursor.DrawOnBitmap(frame, x, y);
    cairo_surface_flush(surface);
}
