#include "capture/kxvideorecorder.h"

#include <cstring>

#include <wx/log.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

KXVideoRecorder::KXVideoRecorder() = default;

KXVideoRecorder::~KXVideoRecorder()
{
    FreeFrames();
}

void KXVideoRecorder::FreeFrames()
{
    m_sourceFrame.reset();
    m_outputFrame.reset();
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

    const auto allocate = [](kxav::FramePtr& frame, int width, int height, int format) {
        frame = kxav::MakeFrame();
        if (!frame) {
            wxLogMessage("VideoRecorder: Cannot allocate memory for video frame");
            return false;
        }
        frame->width = width;
        frame->height = height;
        frame->format = format;
        if (av_frame_get_buffer(frame.get(), 0) < 0) {
            wxLogMessage("VideoRecorder: Cannot create video buffer: Requested size: %d bytes",
                         av_image_get_buffer_size(static_cast<AVPixelFormat>(format), width, height, 1));
            frame.reset();
            return false;
        }
        return true;
    };
    if (!allocate(m_sourceFrame, info.width, info.height, AV_PIX_FMT_BGR24)) {
        Close();
        return false;
    }
    if (info.pixelFormat == AV_PIX_FMT_BGR24)
        return true;
    if (!allocate(m_outputFrame, info.width, info.height, info.pixelFormat)) {
        Close();
        return false;
    }
    m_converter.reset(sws_getContext(info.width, info.height, AV_PIX_FMT_BGR24, info.width, info.height,
                                     static_cast<AVPixelFormat>(info.pixelFormat), SWS_BICUBIC, nullptr, nullptr,
                                     nullptr));
    if (!m_converter) {
        wxLogMessage("VideoRecorder: Could not create video frame converter.");
        Close();
        return false;
    }
    return true;
}

bool KXVideoRecorder::AddFrame(const std::uint8_t* pixels, int width, int height, int stride, int time)
{
    std::lock_guard lock(m_recordLock);
    if (!m_sourceFrame || !IsOpen())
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
    AVFrame* source = m_sourceFrame.get();
    // A picture of another size would not fit the frame.
    if (!pixels || width != source->width || height != source->height || stride < width * 4)
        return false;
    if (av_frame_make_writable(source) < 0)
        return false;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* out = source->data[0] + static_cast<std::ptrdiff_t>(y) * source->linesize[0];
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    m_previousTime = duration;
    AVFrame* frame = source;
    if (m_converter) {
        if (av_frame_make_writable(m_outputFrame.get()) < 0)
            return false;
        sws_scale(m_converter.get(), source->data, source->linesize, 0, height, m_outputFrame->data,
                  m_outputFrame->linesize);
        frame = m_outputFrame.get();
    }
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
