#include "capture/kxfullmotion.h"

#include <unistd.h>

#include "capture/kxvideorecorder.h"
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
    const CKXGraphicsBitmap bitmap = highlight->CreateBitmap();
    if (bitmap.IsNull() || bitmap.GetWidth() != bitmap.GetHeight())
        return;
    m_highlightSide = bitmap.GetWidth();
    m_highlight.resize(static_cast<size_t>(m_highlightSide) * static_cast<size_t>(m_highlightSide));
    bitmap.GetPixels(m_highlight.data());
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
        if (m_desktop->QueryPointer(pointer) && rect.Contains(pointer.x, pointer.y)) {
            const int x = pointer.x - rect.x;
            const int y = pointer.y - rect.y;
            if (m_highlightSide > 0)
                PaintCursor(pixels, rect.width, rect.height, m_highlight, m_highlightSide, m_highlightSide,
                            x - m_highlightSide / 2, y - m_highlightSide / 2);
            const wxPoint hot = cursor->GetHotspot();
            PaintCursor(pixels, rect.width, rect.height, cursor->GetPixels(), cursor->GetWidth(), cursor->GetHeight(),
                        x - hot.x, y - hot.y);
        }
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

void KXFullMotionFrames::PaintCursor(std::uint32_t* pixels, int width, int height,
                                     const std::vector<std::uint32_t>& cursor, int cursorWidth, int cursorHeight,
                                     int x, int y)
{
    if (!pixels || cursorWidth <= 0 || cursorHeight <= 0 ||
        cursor.size() < static_cast<size_t>(cursorWidth) * static_cast<size_t>(cursorHeight))
        return;
    for (int row = 0; row < cursorHeight; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= height)
            continue;
        for (int col = 0; col < cursorWidth; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= width)
                continue;
            const std::uint32_t src = cursor[static_cast<size_t>(row) * cursorWidth + col];
            const std::uint32_t alpha = src >> 24;
            if (alpha == 0)
                continue;
            std::uint32_t& dst = pixels[static_cast<size_t>(ty) * width + tx];
            const std::uint32_t keep = 255 - alpha;
            std::uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t s = (src >> shift) & 0xff;
                const std::uint32_t d = (dst >> shift) & 0xff;
                out |= std::min<std::uint32_t>(255, s + (d * keep + 127) / 255) << shift;
            }
            dst = out;
        }
    }
}
