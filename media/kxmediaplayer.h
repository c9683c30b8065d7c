// The media player: one source played by four worker threads (video decode, video play,
// audio decode, audio play) joined by two bounded frame queues, with video paced on the
// audio output's clock, or on its own clock when there is no output device.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/stopwatch.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "media/kxavptr.h"
#include "media/kxcomplexmediareader.h"

// Receiver of a player's pictures. Both calls come from the player's video play thread:
// OnVideoFrame when a picture is nearly due (BGRA, rows packed; anything else is ignored),
// SwapBuffers when it is due. The frame stays the player's; its pts is the picture's time
// in ms.
class CKXVideoSurface
{
public:
    virtual ~CKXVideoSurface() = default;
    virtual void OnVideoFrame(AVFrame* frame) = 0;
    virtual void SwapBuffers() = 0;
};

class CKXPlayerThread2;
class CKXPlayThread;
class CKXVideoDecodeThread;
class CKXVideoPlayThread;
class CKXAudioDecodeThread;
class CKXAudioPlayThread;

// Calls come from one controlling thread (the GUI thread); GetState and GetPosition may be
// polled from any thread. The player posts no events: callers poll GetState to learn that
// playback has ended. Never destroy a player from inside one of its own surface calls.
class CKXMediaPlayer
{
public:
    enum State
    {
        kClosed = 0,
        kStopped = 1,
        kPlaying = 2,
        kPaused = 3,
    };
    static constexpr int kQueueSize = 5;

    CKXMediaPlayer();
    ~CKXMediaPlayer();
    CKXMediaPlayer(const CKXMediaPlayer&) = delete;
    CKXMediaPlayer& operator=(const CKXMediaPlayer&) = delete;

    // A file (path) or custom input (io, path empty); the reader owns io either way.
    bool Open(const wxString& path, std::unique_ptr<CKXMediaIOContext> io = nullptr);
    // A composed medium given as its segments, in order.
    bool Open(std::vector<KXMediaInput> segments);
    bool Reopen();
    bool Play();
    bool Pause();
    bool Resume();
    // Waits for the threads; called from one of the player's own threads (a surface call),
    // it waits for the others and the caller's thread ends on its return.
    bool Stop();
    void Close();
    // To the key frame at or before ms; true even when the source refused.
    bool Seek(double ms);

    double GetPosition();
    double GetDuration();
    int GetState();
    // Takes effect with the next picture; once it returns, the old surface gets no more calls.
    void SetVideoSurface(CKXVideoSurface* surface);
    // kxGetTimeMs tick before which nothing is shown or played; 0 starts at once.
    void SetStartTime(uint64_t tick);
    CKXMediaSource* GetSource();
    // Once the source stands somewhere else (Seek does it; a caller's SeekExact calls it):
    // the play threads take their clocks from where it now stands.
    void WakeThreads();
    // For the play threads: audio output's clock, else the video clock, else the fallback.
    double GetMasterClock();

private:
    friend class CKXPlayerThread2;
    friend class CKXPlayThread;
    friend class CKXVideoDecodeThread;
    friend class CKXVideoPlayThread;
    friend class CKXAudioDecodeThread;
    friend class CKXAudioPlayThread;

    struct FrameQueue
    {
        FrameQueue() : condition(mutex) {}
        std::array<AVFrame*, kQueueSize> slots{};
        std::array<double, kQueueSize> times{};
        int readIndex = 0;
        int writeIndex = 0;
        int count = 0;
        // The slot the consumer is showing or playing (-1 none). After a flush it is no
        // longer counted, and the producer must not write into it meanwhile.
        int held = -1;
        // Bumped by every flush: a slot filled before a seek is not counted after it.
        unsigned generation = 0;
        // The producer left (end of input or stop): a consumer on an empty queue ends too.
        bool producerEnded = false;
        // The consumer left: a producer on a full queue has no one to wait for.
        bool consumerEnded = false;
        wxMutex mutex;
        wxCondition condition;
    };

    bool OpenSource(std::unique_ptr<CKXMediaSource> source);
    static void Flush(FrameQueue& queue);
    void FreeVideoSlots();
    void FreeAudioSlots();
    bool StopRequested();
    // The two ways out of a thread; the thread's own pointer is cleared under the lock.
    void EndOfMedia(CKXPlayerThread2* thread);
    void ThreadStopped(CKXPlayerThread2* thread);
    void ClearThreadPointer(CKXPlayerThread2* thread);
    bool AllThreadsGone() const;
    // Under the lock; null where a thread is not there.
    std::array<CKXPlayerThread2*, 4> Threads() const;
    // Under the lock: audio output's clock, else the video clock; false when neither plays.
    bool PlayThreadClock(double& clock);
    // Under the lock: polls, with the lock released, until every thread but the caller's
    // has gone.
    void WaitForThreads();
    // Undoes a start that failed part way.
    void AbortStart(std::vector<CKXPlayerThread2*>& notRun);
    // For the video play thread: calls the surface under its own lock.
    void ShowPicture(AVFrame* frame);
    void SwapSurface();

    std::unique_ptr<CKXMediaSource> m_source;
    CKXVideoSurface* m_surface = nullptr;
    int m_state = kClosed;
    bool m_stopRequest = false;
    CKXVideoDecodeThread* m_videoDecodeThread = nullptr;
    CKXVideoPlayThread* m_videoPlayThread = nullptr;
    CKXAudioDecodeThread* m_audioDecodeThread = nullptr;
    CKXAudioPlayThread* m_audioPlayThread = nullptr;
    FrameQueue m_video;
    FrameQueue m_audio;
    wxStopWatch m_fallbackClock;
    wxCriticalSection m_lock;
    // Held by a decode thread from its read until it has noted the queue's generation, and
    // by Seek around the source's seek and the flush.
    wxMutex m_readLock;
    // Held across each surface call, so SetVideoSurface knows the old one is done with.
    wxMutex m_surfaceLock;
    uint64_t m_startTick = 0;
};
