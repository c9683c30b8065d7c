// The one muxer and encoder through which every media file is written.
#pragma once

#include <mutex>

#include <wx/string.h>

#include "media/kxavptr.h"
#include "media/kxmediasettings.h"

// Calling order: SetSettings, (trailing silence), Open, GetStreamInfo and
// GetAudioFrameSize to shape the frames, any interleaving of WriteVideoData and
// WriteAudioData, Close. The writer neither scales nor resamples: frames arrive in the
// encoder's format. Public calls take the writer's lock; the Do* calls are for owners that
// serialise every call themselves. Never throws.
class CKXMediaWriter
{
public:
    CKXMediaWriter();
    virtual ~CKXMediaWriter();
    CKXMediaWriter(const CKXMediaWriter&) = delete;
    CKXMediaWriter& operator=(const CKXMediaWriter&) = delete;

    // Takes effect at the next open.
    void SetSettings(const KXMediaSettings& settings);
    // Milliseconds of silence appended to an MP3 stream at close.
    void SetTrailingSilence(int ms);

    bool Open(const wxString& path);
    bool DoOpen(const wxString& path);
    // A picture in the encoder's format and size, pts in the video codec time base.
    bool WriteVideoData(AVFrame* frame);
    // Samples in the encoder's format, rate and layout, at most GetAudioFrameSize of them;
    // a frame without pts is stamped right after the previous one.
    bool WriteAudioData(AVFrame* frame);
    bool Close();
    bool DoClose();

    // What was really opened (adjusted formats and rates); maps and options are not filled.
    KXMediaSettings GetStreamInfo();
    // Milliseconds of audio muxed so far.
    double GetAudioTime();
    bool IsOpen();
    bool HasAudio();
    bool HasVideo();
    // 1 without audio; the encoder's frame size, or 256 when it takes any size.
    int GetAudioFrameSize();
    wxString GetPath();
    wxString GetLastError();

private:
    bool SetupVideo(int codecId);
    bool SetupAudio(int codecId);
    bool DoFlush();
    // Sends frame (null = drain) and muxes every packet that comes out.
    bool Encode(bool audio, AVFrame* frame);
    bool WritePacket(bool audio, AVPacket* packet);
    bool Fail(const wxString& text);
    void Release();

    std::recursive_mutex m_lock;
    kxav::OutputFormatPtr m_format;
    kxav::CodecContextPtr m_audioCodec;
    kxav::CodecContextPtr m_videoCodec;
    AVStream* m_audioStream = nullptr;
    AVStream* m_videoStream = nullptr;
    wxString m_path;
    bool m_open = false;
    wxString m_lastError;
    int m_trailingSilence = 0;
    int64_t m_nextAudioPts = 0;
    int64_t m_lastAudioDts = AV_NOPTS_VALUE; // stream time base
    int64_t m_audioMuxedEnd = 0;             // stream time base
    KXMediaSettings m_settings;
};
