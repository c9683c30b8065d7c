// Writes one full-motion stretch of a capture: every grabbed picture of the capture rectangle
// becomes a video frame stamped with its capture time, so a slow grab gives fewer frames,
// never a slower video. Only the processor thread calls it.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "media/kxavptr.h"
#include "media/kxmediawriter.h"


class KXVideoRecorder : public CKXMediaWriter
{
public:
    KXVideoRecorder();
    ~KXVideoRecorder() override;

    // Settings first (CKXMediaWriter::SetSettings): codec, the capture size, time base.
    bool StartRecord(const wxString& path);
    // A picture of 32-bit pixels (blue, green, red, unused), rows top first, stride in bytes,
    // at capture time ms. True also for a frame skipped because its time is not later than
    // the previous one's in the stream; false when it could not be made or written.
    bool AddFrame(const std::uint8_t* pixels, int width, int height, int stride, int time);
    bool CloseRecorder();

    double GetActualRate() const;
    int GetFrameCount() const;
    int GetDuration() const;

private:
    void FreeFrames();
    // AddFrame under the lock.
    bool WriteFrame(const std::uint8_t* pixels, int width, int height, int stride, int time);
    // A frame of the pool the encoder holds no reference to; the pool grows by one only when
    // the encoder holds every frame in it, so a recording allocates no frame once it runs.
    AVFrame* FreeFrame();

    mutable std::recursive_mutex m_recordLock;
    // The picture in 24-bit B G R when the encoder wants another format; never handed over.
    kxav::FramePtr m_sourceFrame;
    // Frames in the encoder's format, made at start: an encoder may keep a reference to the
    // frame it was given, and a fresh buffer of a large picture each frame costs more than
    // the encoding (the heap grows and shrinks around every one).
    std::vector<kxav::FramePtr> m_framePool;
    kxav::SwsPtr m_converter;
    int m_startTime = 0;
    int m_frameCount = 0;
    int m_duration = 0;
    int m_previousTime = 0;
    double m_actualRate = 0;
    std::int64_t m_lastStamp = 0;
    int m_timeBaseNum = 1;
    int m_timeBaseDen = 30;
};
