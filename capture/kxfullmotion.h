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
#include "graphics/context/contextbase.h"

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
private:
    // The highlight centred on (x, y) of the frame, then the shape with its hot spot there.
    void PaintCursor(const KXCursorShape& cursor, int x, int y);

    std::unique_ptr<KXX11Desktop> m_desktop;
    int m_captureMethod = 0;
    KXScreenBitmap m_frame;
    // A square; null without a highlight.
    CKXGraphicsBitmap m_highlight;
};
