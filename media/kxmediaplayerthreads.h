// The four worker threads of CKXMediaPlayer. Each is a detached wxThread made by Play; it
// ends by itself at the end of its input or on the player's stop request, clears its
// pointer in the player on the way out and then deletes itself. None of them ever holds a
// queue mutex while it takes the player lock.
#pragma once

#include <atomic>
#include <cfloat>

#include <portaudio.h>
#include <wx/thread.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include "media/kxmediaplayer.h"

class CKXPlayerThread2 : public wxThread
{
public:
    explicit CKXPlayerThread2(CKXMediaPlayer* player) : wxThread(wxTHREAD_DETACHED), m_player(player) {}

    // Lets a pending pause take effect, then answers the player's stop request.
    bool TestDestroy() override;
    // Called under the player lock.
    virtual wxThreadError Pause() { return wxThread::Pause(); }
    virtual wxThreadError Resume() { return wxThread::Resume(); }

protected:
    // Sleeps until the player's start tick; false when stopped meanwhile.
    bool WaitForStartTick();
    // Sleeps until the kxGetAVTimeMs time due, which moves by what shift gains over shifted
    // (time spent paused); false when stopped meanwhile.
    bool SleepUntil(double& due, const std::atomic<double>* shift, double* shifted);

    CKXMediaPlayer* m_player;
};

class CKXVideoDecodeThread : public CKXPlayerThread2
{
public:
    explicit CKXVideoDecodeThread(CKXMediaPlayer* player);

protected:
    ExitCode Entry() override;

private:
    void Leave(bool endOfMedia);

    kxav::SwsPtr m_converter;
    // The last picture size, so a change is logged once and not once per slot.
    int m_width = 0;
    int m_height = 0;
};

class CKXVideoPlayThread : public CKXPlayerThread2
{
public:
    explicit CKXVideoPlayThread(CKXMediaPlayer* player) : CKXPlayerThread2(player) {}

    wxThreadError Pause() override;
    wxThreadError Resume() override;
    // Under the video queue mutex.
    double GetClock() const;
    // position null: the queue still holds pictures, so the clock base stays.
    void ResetClock(const double* position);

protected:
    ExitCode Entry() override;

private:
    void Leave(bool endOfMedia);

    double m_frameTimer = 0.0;
    // Guarded by the video queue mutex, with the clock.
    double m_lastDelay = 0.0;
    double m_lastPictureTime = DBL_MAX;
    double m_clockBase = 0.0;
    double m_clockBaseTime = -1.0;
    bool m_paused = false;
    double m_pauseStart = 0.0;
    // Time spent paused, added to the schedule by the thread itself.
    std::atomic<double> m_pauseShift{0.0};
};

class CKXAudioDecodeThread : public CKXPlayerThread2
{
public:
    explicit CKXAudioDecodeThread(CKXMediaPlayer* player);
    ~CKXAudioDecodeThread() override;

    // The audio play thread's choice of device format, before this thread runs.
    void SetOutput(int sampleRate, int channels, AVSampleFormat format);
    void SetOutputChannels(int channels);

protected:
    ExitCode Entry() override;

private:
    void Leave(bool endOfMedia);

    int m_outRate = 0;
    AVChannelLayout m_outLayout{};
    AVSampleFormat m_outFormat = AV_SAMPLE_FMT_NONE;
    kxav::SwrPtr m_resampler;
    AVChannelLayout m_inLayout{};
    int m_inRate = 0;
    int m_inFormat = -1;
};

class CKXAudioPlayThread : public CKXPlayerThread2
{
public:
    // Opens the output stream; the decode thread's output may change to what the device takes.
    CKXAudioPlayThread(CKXMediaPlayer* player, CKXAudioDecodeThread* decoder);
    ~CKXAudioPlayThread() override;

    wxThreadError Pause() override;
    wxThreadError Resume() override;
    // Under the audio queue mutex.
    double GetClock() const;
    void ResetClock(const double* position);

protected:
    ExitCode Entry() override;

private:
    void Leave(bool endOfMedia);
    void CloseStream();

    // Guarded by the audio queue mutex.
    double m_clockPosition = 0.0;
    double m_clockUpdateTime = -1.0;
    bool m_paused = false;
    double m_pauseStart = 0.0;
    PaStream* m_stream = nullptr;
};
