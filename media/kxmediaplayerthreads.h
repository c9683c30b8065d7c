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
    // queue is the one this thread fills (producer) or empties.
    CKXPlayerThread2(CKXMediaPlayer* player, CKXMediaPlayer::FrameQueue& queue, bool producer)
        : wxThread(wxTHREAD_DETACHED), m_player(player), m_queue(queue), m_producer(producer)
    {
    }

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

    // Producer: empties the queue, both sides present, before the threads run.
    void ResetQueue();
    // Producer: one read with the read lock held, noting the queue's generation before a
    // seek may change it. read is the video or audio read of source.
    int ReadNotingGeneration(CKXMediaSource* source, int (CKXMediaSource::*read)(), unsigned& generation);
    // Producer: counts the slot just written, unless a seek came meanwhile.
    void PublishSlot(unsigned generation);
    // Consumer: gives back the slot it held, unless a seek emptied the queue meanwhile.
    void ReleaseSlot(unsigned generation);
    // Marks this side of the queue gone, wakes the other, then tells the player.
    void Leave(bool endOfMedia);
    // Under the queue mutex, as the thread leaves.
    virtual void OnLeave() {}

    CKXMediaPlayer* m_player;
    CKXMediaPlayer::FrameQueue& m_queue;
    const bool m_producer;
};

class CKXVideoDecodeThread : public CKXPlayerThread2
{
public:
    explicit CKXVideoDecodeThread(CKXMediaPlayer* player);

protected:
    ExitCode Entry() override;

private:
    kxav::SwsPtr m_converter;
    // The last picture size, so a change is logged once and not once per slot.
    int m_width = 0;
    int m_height = 0;
};

// A consumer that keeps a clock, which stands still while paused.
class CKXPlayThread : public CKXPlayerThread2
{
public:
    CKXPlayThread(CKXMediaPlayer* player, CKXMediaPlayer::FrameQueue& queue)
        : CKXPlayerThread2(player, queue, false)
    {
    }

    wxThreadError Pause() override;
    wxThreadError Resume() override;

protected:
    // Under the queue mutex, on resuming after paused milliseconds.
    virtual void OnResume(double paused) = 0;

    // Guarded by the queue mutex, with the clock.
    bool m_paused = false;
    double m_pauseStart = 0.0;
};

class CKXVideoPlayThread : public CKXPlayThread
{
public:
    explicit CKXVideoPlayThread(CKXMediaPlayer* player) : CKXPlayThread(player, player->m_video) {}

    // Under the video queue mutex.
    double GetClock() const;
    // position null: the queue still holds pictures, so the clock base stays.
    void ResetClock(const double* position);

protected:
    ExitCode Entry() override;

private:
    void OnResume(double paused) override;

    double m_frameTimer = 0.0;
    // Guarded by the video queue mutex, with the clock.
    double m_lastDelay = 0.0;
    double m_lastPictureTime = DBL_MAX;
    double m_clockBase = 0.0;
    double m_clockBaseTime = -1.0;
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
    int m_outRate = 0;
    AVChannelLayout m_outLayout{};
    AVSampleFormat m_outFormat = AV_SAMPLE_FMT_NONE;
    kxav::SwrPtr m_resampler;
    AVChannelLayout m_inLayout{};
    int m_inRate = 0;
    int m_inFormat = -1;
};

class CKXAudioPlayThread : public CKXPlayThread
{
public:
    // Opens the output stream; the decode thread's output may change to what the device takes.
    CKXAudioPlayThread(CKXMediaPlayer* player, CKXAudioDecodeThread* decoder);
    ~CKXAudioPlayThread() override;

    // Under the audio queue mutex.
    double GetClock() const;
    void ResetClock(const double* position);

protected:
    ExitCode Entry() override;

private:
    void OnResume(double paused) override;
    void OnLeave() override;
    // The device is let go before the player may be closed and the library ended.
    void LeaveDevice(bool endOfMedia);
    void CloseStream();

    // Guarded by the audio queue mutex.
    double m_clockPosition = 0.0;
    double m_clockUpdateTime = -1.0;
    PaStream* m_stream = nullptr;
};
