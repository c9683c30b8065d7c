// Video surfaces that keep a player's pictures in two graphics bitmaps: the player writes
// the one that is not shown while the GUI draws the other. Each surface owns a player that
// plays into it; other players may be pointed at it too.
#pragma once

#include <memory>

#include <wx/thread.h>

#include "graphics/context/contextbase.h"
#include "media/kxmediaplayer.h"

// OnVideoFrame and SwapBuffers come from a player's video play thread; the rest from the
// GUI thread. The index lock and a buffer's lock are never held together.
class CKXDoubleBufferVideoSurface : public CKXVideoSurface
{
public:
    ~CKXDoubleBufferVideoSurface() override;

    // Only AV_PIX_FMT_BGRA pictures are taken; a null frame or any other format is ignored.
    void OnVideoFrame(AVFrame* frame) override;
    void SwapBuffers() override;

    // 0 nothing received yet, 1 buffer A shown, 2 buffer B shown, -1 nothing to show.
    int GetFrontIndex() const;
    void SetFrontIndex(int index);
    // which 1 is buffer A, 2 buffer B; anything else does nothing.
    void LockBuffer(int which, bool lock);
    // A copy sharing the buffer's pixels; the null bitmap for other values of which.
    CKXGraphicsBitmap GetBufferBitmap(int which);
    CKXMediaPlayer* GetPlayer() { return m_player.get(); }

protected:
    CKXDoubleBufferVideoSurface();
    // The most derived destructor calls it first, so no surface call meets a half-destroyed
    // object.
    void ClosePlayer();
    wxCriticalSection* BufferLock(int which);
    const CKXGraphicsBitmap* Buffer(int which) const;

private:
    CKXGraphicsBitmap m_bufferA;
    CKXGraphicsBitmap m_bufferB;
    int m_frontIndex = 0;
    std::unique_ptr<CKXMediaPlayer> m_player;
    mutable wxCriticalSection m_indexLock;
    wxCriticalSection m_bufferALock;
    wxCriticalSection m_bufferBLock;
};

// A picture store without a window: the slide canvas draws from it while previewing a video.
class CKXCanvasPreviewVideoSurface : public CKXDoubleBufferVideoSurface
{
public:
    CKXCanvasPreviewVideoSurface() = default;
    ~CKXCanvasPreviewVideoSurface() override;

    // The shown picture stretched into (x, y, w, h), or opaque black when there is none.
    void DrawFrame(CKXGraphicsContext* context, double x, double y, double w, double h);
};
