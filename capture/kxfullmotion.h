// The frames of a full-motion stretch: the capture rectangle copied from the screen through
// shared memory, the cursor painted in, handed to the video recorder with its capture time.
// Used by one thread, the processor's (or a benchmark's), with a server connection of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>

class KXCursorShape;
class KXVideoRecorder;
class KXX11Desktop;

class KXFullMotionFrames
{
public:
    KXFullMotionFrames();
    ~KXFullMotionFrames();
    KXFullMotionFrames(const KXFullMotionFrames&) = delete;
    KXFullMotionFrames& operator=(const KXFullMotionFrames&) = delete;

    bool IsOk() const;
    // One frame of rect at capture time ms. With a shape, the cursor is painted where the
    // pointer is (hot spot on the pointer) when it lies in the rectangle. False when the
    // screen could not be read or the recorder refused the frame.
    bool AddFrame(KXVideoRecorder& recorder, const wxRect& rect, const KXCursorShape* cursor, int time);

    // How long to sleep before the next frame: while the recorder keeps the target rate, the
    // rest of the frame interval less 5 ms when more than 10 ms remain; otherwise 0.
    static int PaceDelay(double actualRate, double targetRate, int interval, int sinceLastFrame);
    // Paints premultiplied ARGB pixels over 32-bit B G R x pixels, clipped to the picture.
    static void PaintCursor(std::uint32_t* pixels, int width, int height, const std::vector<std::uint32_t>& cursor,
                            int cursorWidth, int cursorHeight, int x, int y);

private:
    std::unique_ptr<KXX11Desktop> m_desktop;
    std::vector<std::uint32_t> m_pixels;
};
