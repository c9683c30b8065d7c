// The frames of a full-motion stretch: the capture rectangle copied from the screen by the
// capture method, the cursor painted in over its highlight, handed to the video recorder with
// its capture time. Used by one thread, the processor's (or a benchmark's), with server
// connections of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>

#include "capture/kxcapture.h"

class CKXCursorHighlight;
class KXCursorShape;
class KXVideoRecorder;
class KXX11Desktop;

class KXFullMotionFrames
{
public:
    // A capture method other than 0 takes no frame. With a highlight, it is drawn under the
    // cursor.
    explicit KXFullMotionFrames(int captureMethod = 0, const CKXCursorHighlight* highlight = nullptr);
    ~KXFullMotionFrames();
    KXFullMotionFrames(const KXFullMotionFrames&) = delete;
    KXFullMotionFrames& operator=(const KXFullMotionFrames&) = delete;

    bool IsOk() const;
    // One frame of rect at capture time ms. With a shape, the cursor is painted where the
    // pointer is (hot spot on the pointer), over the highlight centred there, when it lies in
    // the rectangle. False when no frame was taken or the recorder refused it.
    bool AddFrame(KXVideoRecorder& recorder, const wxRect& rect, const KXCursorShape* cursor, int time);

    // How long to sleep before the next frame: while the recorder keeps the target rate, the
    // rest of the frame interval less 5 ms when more than 10 ms remain; otherwise 0.
    static int PaceDelay(double actualRate, double targetRate, int interval, int sinceLastFrame);
    // Paints premultiplied ARGB pixels over 32-bit B G R x pixels, clipped to the picture.
    static void PaintCursor(std::uint32_t* pixels, int width, int height, const std::vector<std::uint32_t>& cursor,
                            int cursorWidth, int cursorHeight, int x, int y);

private:
    std::unique_ptr<KXX11Desktop> m_desktop;
    int m_captureMethod = 0;
    KXScreenBitmap m_frame;
    // Premultiplied ARGB, a square of m_highlightSide; empty without a highlight.
    std::vector<std::uint32_t> m_highlight;
    int m_highlightSide = 0;
};
