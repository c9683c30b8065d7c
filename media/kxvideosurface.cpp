/*
 * Copies BGRA frames into whichever of two bitmaps is not in front, then flips the index so that
 * drawing picks up the new picture. OnVideoFrame must finish before the SwapBuffers that shows its
 * frame. The index and each bitmap have separate locks, so painting one bitmap does not hold up a
 * copy into the other.
 */
#include "media/kxvideosurface.h"

#include <cstring>
#include <vector>

#include <wx/brush.h>

CKXDoubleBufferVideoSurface::CKXDoubleBufferVideoSurface() : m_player(std::make_unique<CKXMediaPlayer>())
{
    m_player->SetVideoSurface(this);
}

// Members are destroyed in reverse order, the locks before m_player, so the player has to be
// closed and detached by then.
CKXDoubleBufferVideoSurface::~CKXDoubleBufferVideoSurface()
{
    ClosePlayer();
}

void CKXDoubleBufferVideoSurface::ClosePlayer()
{
    if (m_player) {
        m_player->Close();
        m_player->SetVideoSurface(nullptr);
    }
}

wxCriticalSection* CKXDoubleBufferVideoSurface::BufferLock(int which)
{
    return which == 1 ? &m_bufferALock : which == 2 ? &m_bufferBLock : nullptr;
}

const CKXGraphicsBitmap* CKXDoubleBufferVideoSurface::Buffer(int which) const
{
    return which == 1 ? &m_bufferA : which == 2 ? &m_bufferB : nullptr;
}

void CKXDoubleBufferVideoSurface::OnVideoFrame(AVFrame* frame)
{
    if (!frame || frame->format != AV_PIX_FMT_BGRA || frame->width <= 0 || frame->height <= 0 || !frame->data[0])
        return;
    // Index 0 or -1 picks buffer A, and SwapBuffers turns either into 1, so the first picture
    // written is the first shown.
    const int back = GetFrontIndex() == 1 ? 2 : 1;
    CKXGraphicsBitmap& buffer = back == 1 ? m_bufferA : m_bufferB;
    wxCriticalSectionLocker lock(*BufferLock(back));
    if (buffer.IsNull() || buffer.GetWidth() != frame->width || buffer.GetHeight() != frame->height)
        buffer = CKXGraphicsBitmap(frame->width, frame->height);
    if (buffer.IsNull())
        return;
    const int stride = frame->width * 4;
    if (frame->linesize[0] == stride) {
        buffer.SetPixels(frame->data[0]);
        return;
    }
    // Pictures from elsewhere may have padded rows; the bitmap's are packed.
    std::vector<uint8_t> packed(static_cast<size_t>(stride) * frame->height);
    // A picture 639 wide needs 2556 bytes a row; with a linesize of 2560 each copy leaves out the
    // 4 spare bytes.
    for (int y = 0; y < frame->height; ++y)
        std::memcpy(&packed[static_cast<size_t>(y) * stride], frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0],
                    static_cast<size_t>(stride));
    buffer.SetPixels(packed.data());
}

void CKXDoubleBufferVideoSurface::SwapBuffers()
{
    wxCriticalSectionLocker lock(m_indexLock);
    m_frontIndex = m_frontIndex == 1 ? 2 : 1;
}

int CKXDoubleBufferVideoSurface::GetFrontIndex() const
{
    wxCriticalSectionLocker lock(m_indexLock);
    return m_frontIndex;
}

void CKXDoubleBufferVideoSurface::SetFrontIndex(int index)
{
    wxCriticalSectionLocker lock(m_indexLock);
    m_frontIndex = index;
}

// Each Enter needs a Leave with the same which from the same thread; until then OnVideoFrame waits
// when it wants that buffer.
void CKXDoubleBufferVideoSurface::LockBuffer(int which, bool lock)
{
    if (wxCriticalSection* section = BufferLock(which)) {
        if (lock)
            section->Enter();
        else
            section->Leave();
    }
}

CKXGraphicsBitmap CKXDoubleBufferVideoSurface::GetBufferBitmap(int which)
{
    wxCriticalSection* section = BufferLock(which);
    if (!section)
        return KXNullGraphicsBitmap;
    wxCriticalSectionLocker lock(*section);
    return *Buffer(which);
}

CKXCanvasPreviewVideoSurface::~CKXCanvasPreviewVideoSurface()
{
    ClosePlayer();
}

void CKXCanvasPreviewVideoSurface::DrawFrame(CKXGraphicsContext* context, double x, double y, double w, double h)
{
    if (!context)
        return;
    // The index lock is released before the buffer's is taken, so a swap may fall between; the
    // buffer's lock still keeps a writer out during the drawing.
    const int front = GetFrontIndex();
    if (wxCriticalSection* section = BufferLock(front)) {
        wxCriticalSectionLocker lock(*section);
        if (const CKXGraphicsBitmap* buffer = Buffer(front); !buffer->IsNull()) {
            context->DrawBitmap(*buffer, x, y, w, h, 255);
            return;
        }
    }
    context->SetBrushFromWx(wxBrush(wxColour(0, 0, 0, 255)));
    context->SetPen(CKXGraphicsPen());
    context->DrawRectangle(x, y, w, h);
}
