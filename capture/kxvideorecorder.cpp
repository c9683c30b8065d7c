#include "capture/kxvideorecorder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <wx/log.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace {

// Two frames: one the encoder may still hold, one to fill.
constexpr int kVideoRecorderPoolFrames = 2;

kxav::FramePtr VideoRecorderMakeFrame(int width, int height, int format)
{
    kxav::FramePtr frame = kxav::MakeFrame();
    if (!frame) {
        wxLogMessage("VideoRecorder: Cannot allocate memory for video frame");
        return nullptr;
    }
    frame->width = width;
    frame->height = height;
    frame->format = format;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        wxLogMessage("VideoRecorder: Cannot create video buffer: Requested size: %d bytes",
                     av_image_get_buffer_size(static_cast<AVPixelFormat>(format), width, height, 1));
        return nullptr;
    }
    return frame;
}

// The screen video encoder compresses each changed block of a frame with a compressor state of
// its own, a few hundred kilobytes made and freed hundreds of times a frame. glibc maps a block
// above its mmap threshold (128 KiB at first) and unmaps it when freed, and raises that
// threshold, with the heap's trim threshold at twice it, only once such a mapped block is freed
// (mallopt(3)). Until then each state is mapped and unmapped, or the heap grows and shrinks
// around it, and the first recording in a process lost most of its frames to the page faults
// and clearing. Freeing one mapped block of a frame's size at the start raises both thresholds
// as a finished recording did for the recordings after it.
void VideoRecorderRaiseHeapThresholds(std::size_t frameBytes)
{
#ifdef __GLIBC__
    // glibc raises the threshold for a freed block of at most 32 MiB.
    const std::size_t size = std::clamp<std::size_t>(frameBytes, 4u << 20, 16u << 20);
    if (void* block = std::malloc(size)) {
        // Written through, so that the allocation is not optimised away with its free.
        static_cast<volatile char*>(block)[0] = 0;
        std::free(block);
    }
#else
    static_cast<void>(frameBytes);
#endif
}

} // namespace

KXVideoRecorder::KXVideoRecorder() = default;

KXVideoRecorder::~KXVideoRecorder()
{
    FreeFrames();
}

void KXVideoRecorder::FreeFrames()
{
    m_sourceFrame.reset();
    m_framePool.clear();
    m_converter.reset();
}

bool KXVideoRecorder::StartRecord(const wxString& path)
{
    std::lock_guard lock(m_recordLock);
    Close();
    FreeFrames();
    m_startTime = 0;
    m_frameCount = 0;
    m_duration = 0;
    m_previousTime = 0;
    m_actualRate = 0;
    m_lastStamp = 0;

    wxLogMessage("Video will be recorded to: %s", path);
    if (!Open(path)) {
        wxLogMessage("VideoRecorder: Could not open output file with specified format.");
        return false;
    }
    if (!HasVideo()) {
        wxLogMessage("VideoRecorder: Could not create video stream.");
        Close();
        return false;
    }
    const KXMediaSettings info = GetStreamInfo();
    m_timeBaseNum = info.timeBaseNum > 0 ? info.timeBaseNum : 1;
    m_timeBaseDen = info.timeBaseDen > 0 ? info.timeBaseDen : 30;

    VideoRecorderRaiseHeapThresholds(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 4);
    const int format = info.pixelFormat;
    for (int i = 0; i < kVideoRecorderPoolFrames; ++i) {
        m_framePool.push_back(VideoRecorderMakeFrame(info.width, info.height, format));
        if (!m_framePool.back()) {
            Close();
            return false;
        }
    }
    if (format == AV_PIX_FMT_BGR24)
        return true;
    m_sourceFrame = VideoRecorderMakeFrame(info.width, info.height, AV_PIX_FMT_BGR24);
    if (!m_sourceFrame) {
        Close();
        return false;
    }
    m_converter.reset(sws_getContext(info.width, info.height, AV_PIX_FMT_BGR24, info.width, info.height,
                                     static_cast<AVPixelFormat>(format), SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!m_converter) {
        wxLogMessage("VideoRecorder: Could not create video frame converter.");
        Close();
        return false;
    }
    return true;
}

AVFrame* KXVideoRecorder::FreeFrame()
{
    for (const kxav::FramePtr& frame : m_framePool)
        if (av_frame_is_writable(frame.get()))
            return frame.get();
    const AVFrame* first = m_framePool.front().get();
    kxav::FramePtr frame = VideoRecorderMakeFrame(first->width, first->height, first->format);
    if (!frame)
        return nullptr;
    m_framePool.push_back(std::move(frame));
    return m_framePool.back().get();
}

bool KXVideoRecorder::AddFrame(const std::uint8_t* pixels, int width, int height, int stride, int time)
{
    std::lock_guard lock(m_recordLock);
    // A frame that could not be made (a pool frame that could not be grown) is a lost frame;
    // thrown on, it would end the program from the processor's thread.
    try {
        return WriteFrame(pixels, width, height, stride, time);
    } catch (...) {
        return false;
    }
}

bool KXVideoRecorder::WriteFrame(const std::uint8_t* pixels, int width, int height, int stride, int time)
{
    if (m_framePool.empty() || !IsOpen())
        return false;
    if (m_frameCount == 0)
        m_startTime = time;
    if (time < m_startTime)
        return true;
    const int duration = time - m_startTime;
    m_duration = duration;
    if (time != m_startTime) {
        if (m_previousTime >= duration)
            return true;
        m_actualRate = m_frameCount * 1000.0 / duration;
    }
    const std::int64_t stamp = av_rescale_q(duration, AVRational{1, 1000}, AVRational{m_timeBaseNum, m_timeBaseDen});
    // Once a frame is written its stamp may not come again: two frames with one stamp would
    // make the encoder fail, not merely drop the second.
    if (m_frameCount > 0 && stamp <= m_lastStamp)
        return true;
    // The writer makes an odd width or height even: such a picture fills the frame but for
    // its last column or row, which repeats the picture's edge. A picture of another size
    // would not fit the frame.
    const AVFrame* shape = m_framePool.front().get();
    const int padWidth = shape->width - width;
    const int padHeight = shape->height - height;
    if (!pixels || width <= 0 || height <= 0 || padWidth < 0 || padWidth > 1 || padHeight < 0 || padHeight > 1
        || stride < width * 4)
        return false;
    AVFrame* frame = FreeFrame();
    if (!frame)
        return false;
    AVFrame* bgr = m_converter ? m_sourceFrame.get() : frame;
    for (int y = 0; y < shape->height; ++y) {
        const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(std::min(y, height - 1)) * stride;
        std::uint8_t* out = bgr->data[0] + static_cast<std::ptrdiff_t>(y) * bgr->linesize[0];
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
        if (padWidth)
            std::memcpy(out, out - 3, 3);
    }
    m_previousTime = duration;
    if (m_converter)
        sws_scale(m_converter.get(), bgr->data, bgr->linesize, 0, shape->height, frame->data, frame->linesize);
    frame->pts = stamp;
    if (!WriteVideoData(frame))
        return false;
    ++m_frameCount;
    m_lastStamp = stamp;
    return true;
}

bool KXVideoRecorder::CloseRecorder()
{
    std::lock_guard lock(m_recordLock);
    wxLogMessage("Stop video recording. Frames recorded: %d. Duration: %d. Actual FPS: %0.2f", m_frameCount,
                 m_duration, m_actualRate);
    FreeFrames();
    return Close();
}

double KXVideoRecorder::GetActualRate() const
{
    std::lock_guard lock(m_recordLock);
    return m_actualRate;
}

int KXVideoRecorder::GetFrameCount() const
{
    std::lock_guard lock(m_recordLock);
    return m_frameCount;
}

int KXVideoRecorder::GetDuration() const
{
    std::lock_guard lock(m_recordLock);
    return m_duration;
}
