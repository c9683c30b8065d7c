// A logical media track (segments of other media) read as one source: frames cut to each
// segment's range, stamped onto one continuous timeline, with the segment's volume, and
// silence or a held picture where a segment is frozen or lacks a stream.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "media/kxmediareader.h"

// One segment of the track, in timeline order; start and end are ms inside its media.
struct KXMediaInput
{
    wxString path;                           // empty when read through io
    double start = 0.0;
    double end = 0.0;
    bool freeze = false;                     // first picture at start held, silence
    int volume = 256;                        // 1/256 steps
    std::unique_ptr<CKXMediaIOContext> io;   // each segment reader gets its own clone
};

// At most two segment readers are open at once (one per stream side). Every operation is
// serialised by one recursive lock, so the audio and video decode threads may read the two
// streams of one reader at the same time. Reads only on an open reader.
class CKXComplexMediaReader : public CKXMediaSource
{
public:
    CKXComplexMediaReader();
    ~CKXComplexMediaReader() override;
    CKXComplexMediaReader(const CKXComplexMediaReader&) = delete;
    CKXComplexMediaReader& operator=(const CKXComplexMediaReader&) = delete;

    // The reader owns the segments' IO contexts from here on.
    bool Open(std::vector<KXMediaInput> segments);

    void Close() override;
    bool Seek(double ms) override;
    bool Reopen() override;
    bool IsValid() override;
    bool HasAudio() override;
    bool HasVideo() override;
    int ReadVideoData() override;
    int ReadAudioData() override;
    double GetAudioPosition() override;
    double GetVideoPosition() override;
    double GetDuration() override;
    int GetAudioPacketCount() override;
    int GetVideoPacketCount() override;
    bool SeekExact(double ms) override;
    wxString GetLastError() override;
    void GetStreamInfo(KXMediaSettings& settings, bool detailed) override;
    AVFrame* GetAudioFrame() override;
    AVFrame* GetVideoFrame() override;

private:
    struct Side
    {
        int segment = 0;
        double base = 0.0;       // logical time at which the current segment starts
        int64_t offset = 0;      // base - segment start, in the time base below
        AVRational timeBase{1, 1000};
        double gap = -1.0;       // ms inside the segment while read as silence / held picture
    };

    void Release();
    bool Fail(const wxString& text);
    CKXMediaReader* MakeReader(size_t index);
    bool PrepareAudio();
    bool PrepareVideo();
    bool Prepare(bool audio);
    bool Finish(bool audio);
    bool UsesReader(bool audio) const;

    std::recursive_mutex m_lock;
    std::vector<KXMediaInput> m_segments;
    std::vector<std::unique_ptr<CKXMediaReader>> m_readers;
    bool m_hasAudio = false;
    bool m_hasVideo = false;
    bool m_isOpen = false;
    double m_duration = 0.0;
    Side m_audio;
    Side m_video;
    int64_t m_lastVideoTs = -1;
    KXMediaSettings m_output;
    kxav::FramePtr m_silence;
    kxav::FramePtr m_blank;
    wxString m_lastError;
};
