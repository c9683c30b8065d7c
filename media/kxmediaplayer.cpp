#include "media/kxmediaplayer.h"

#include <algorithm>
#include <cmath>

#include <wx/log.h>

#include "media/kxmediaplayerthreads.h"
#include "media/kxmediautils.h"

CKXMediaPlayer::CKXMediaPlayer() : m_surfaceLock(wxMUTEX_RECURSIVE)
{
    m_fallbackClock.Start(0);
}

CKXMediaPlayer::~CKXMediaPlayer()
{
    Close();
    FreeVideoSlots();
    FreeAudioSlots();
}

bool CKXMediaPlayer::OpenSource(std::unique_ptr<CKXMediaSource> source)
{
    wxCriticalSectionLocker lock(m_lock);
    m_source = std::move(source);
    m_state = kStopped;
    return true;
}

bool CKXMediaPlayer::Open(const wxString& path, std::unique_ptr<CKXMediaIOContext> io)
{
    Close();
    auto reader = std::make_unique<CKXMediaReader>();
    if (!reader->Open(path, std::move(io))) {
        // An argument, not the format: a path with '%' in it is logged as it is.
        wxLogMessage("%s", reader->GetLastError());
        return false;
    }
    return OpenSource(std::move(reader));
}

bool CKXMediaPlayer::Open(std::vector<KXMediaInput> segments)
{
    Close();
    auto reader = std::make_unique<CKXComplexMediaReader>();
    if (!reader->Open(std::move(segments))) {
        wxLogMessage("%s", reader->GetLastError());
        return false;
    }
    return OpenSource(std::move(reader));
}

bool CKXMediaPlayer::Reopen()
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_state == kClosed || !m_source)
        return false;
    return m_source->Reopen();
}

void CKXMediaPlayer::Flush(FrameQueue& queue)
{
    // Emptied where it stands: a producer filling the slot at the write index puts its next
    // picture there, and the consumer takes it from there.
    wxMutexLocker lock(queue.mutex);
    queue.readIndex = queue.writeIndex;
    queue.count = 0;
    ++queue.generation;
    queue.condition.Broadcast();
}

void CKXMediaPlayer::FreeVideoSlots()
{
    wxMutexLocker lock(m_video.mutex);
    for (AVFrame*& slot : m_video.slots)
        av_frame_free(&slot);
    m_video.readIndex = m_video.writeIndex = m_video.count = 0;
}

void CKXMediaPlayer::FreeAudioSlots()
{
    wxMutexLocker lock(m_audio.mutex);
    for (AVFrame*& slot : m_audio.slots) {
        kxFreeAudioFrameBuffer(slot);
        av_frame_free(&slot);
    }
    m_audio.readIndex = m_audio.writeIndex = m_audio.count = 0;
}

bool CKXMediaPlayer::Play()
{
    wxCriticalSectionLocker lock(m_lock);
    // A thread that is still on its way out (a stop asked from a surface call) keeps the
    // queues until it has gone.
    if (m_state != kStopped || !m_source || !AllThreadsGone())
        return false;
    const bool audio = m_source->HasAudio();
    const bool video = m_source->HasVideo();
    std::vector<CKXPlayerThread2*> notRun;

    if (video) {
        m_videoDecodeThread = new CKXVideoDecodeThread(this);
        m_videoPlayThread = new CKXVideoPlayThread(this);
        notRun = {m_videoDecodeThread, m_videoPlayThread};
        if (m_videoDecodeThread->Create() != wxTHREAD_NO_ERROR || m_videoPlayThread->Create() != wxTHREAD_NO_ERROR) {
            AbortStart(notRun);
            return false;
        }
    }
    if (audio) {
        // The play thread opens the device and may change what the decode thread makes.
        m_audioDecodeThread = new CKXAudioDecodeThread(this);
        m_audioPlayThread = new CKXAudioPlayThread(this, m_audioDecodeThread);
        notRun.push_back(m_audioDecodeThread);
        notRun.push_back(m_audioPlayThread);
        if (m_audioDecodeThread->Create() != wxTHREAD_NO_ERROR || m_audioPlayThread->Create() != wxTHREAD_NO_ERROR ||
            m_audioDecodeThread->Run() != wxTHREAD_NO_ERROR) {
            AbortStart(notRun);
            return false;
        }
        std::erase(notRun, m_audioDecodeThread);
    }
    if (video) {
        if (m_videoDecodeThread->Run() != wxTHREAD_NO_ERROR) {
            AbortStart(notRun);
            return false;
        }
        std::erase(notRun, m_videoDecodeThread);
    }
    m_fallbackClock.Start(0);
    if (audio) {
        if (m_audioPlayThread->Run() != wxTHREAD_NO_ERROR) {
            AbortStart(notRun);
            return false;
        }
        std::erase(notRun, m_audioPlayThread);
    }
    if (video) {
        if (m_videoPlayThread->Run() != wxTHREAD_NO_ERROR) {
            AbortStart(notRun);
            return false;
        }
    }
    m_state = kPlaying;
    return true;
}

void CKXMediaPlayer::AbortStart(std::vector<CKXPlayerThread2*>& notRun)
{
    // Under the lock. Threads never run are deleted here; running ones are told to stop.
    for (CKXPlayerThread2* t : notRun) {
        ClearThreadPointer(t);
        delete t;
    }
    notRun.clear();
    m_stopRequest = true;
    // A producer whose consumer never started must not wait for it.
    for (FrameQueue* q : {&m_video, &m_audio}) {
        wxMutexLocker queueLock(q->mutex);
        q->consumerEnded = q->producerEnded = true;
        q->condition.Broadcast();
    }
    WaitForThreads();
    m_stopRequest = false;
    m_fallbackClock.Pause();
}

std::array<CKXPlayerThread2*, 4> CKXMediaPlayer::Threads() const
{
    return {m_videoDecodeThread, m_videoPlayThread, m_audioDecodeThread, m_audioPlayThread};
}

bool CKXMediaPlayer::Pause()
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_state != kPlaying)
        return true;
    bool ok = true;
    for (CKXPlayerThread2* t : Threads())
        if (t && t->IsRunning())
            ok = t->Pause() == wxTHREAD_NO_ERROR && ok;
    m_state = kPaused;
    m_fallbackClock.Pause();
    return ok;
}

bool CKXMediaPlayer::Resume()
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_state != kPaused)
        return true;
    bool ok = true;
    for (CKXPlayerThread2* t : Threads())
        if (t && t->IsPaused())
            ok = t->Resume() == wxTHREAD_NO_ERROR && ok;
    m_fallbackClock.Resume();
    m_state = kPlaying;
    return ok;
}

void CKXMediaPlayer::WaitForThreads()
{
    // Under the lock; released between the checks so that the threads can leave. The thread
    // that asks (a stop from a surface call) is not waited for: it leaves on its return.
    const wxThread* self = wxThread::This();
    auto running = [&](const CKXPlayerThread2* t) { return t && t != self; };
    for (;;) {
        const bool video = running(m_videoDecodeThread) || running(m_videoPlayThread);
        const bool audio = running(m_audioDecodeThread) || running(m_audioPlayThread);
        if (!video && !audio)
            return;
        m_lock.Leave();
        wxMilliSleep(50);
        m_lock.Enter();
    }
}

bool CKXMediaPlayer::Stop()
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_state == kClosed || m_state == kStopped)
        return true;
    m_stopRequest = true;
    if (m_state == kPaused) {
        // Resume takes the lock itself; the section is recursive.
        Resume();
    }
    m_state = kStopped;
    m_fallbackClock.Pause();
    WaitForThreads();
    // The asking thread clears the request itself when it has gone.
    if (AllThreadsGone())
        m_stopRequest = false;
    return true;
}

void CKXMediaPlayer::Close()
{
    {
        wxCriticalSectionLocker lock(m_lock);
        if (m_state == kClosed)
            return;
    }
    Stop();
    wxCriticalSectionLocker lock(m_lock);
    if (m_source)
        m_source->Close();
    m_source.reset();
    m_state = kClosed;
}

bool CKXMediaPlayer::Seek(double ms)
{
    {
        wxCriticalSectionLocker lock(m_lock);
        if (m_state == kClosed || !m_source)
            return false;
        // With the decode threads between reads, so every picture they count after this
        // was read after the seek.
        wxMutexLocker readLock(m_readLock);
        if (m_source->Seek(ms)) {
            m_fallbackClock.Start(static_cast<long>(std::max(ms, 0.0)));
            if (m_state != kPlaying)
                m_fallbackClock.Pause();
        }
        Flush(m_audio);
        Flush(m_video);
    }
    WakeThreads();
    return true;
}

void CKXMediaPlayer::WakeThreads()
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_videoPlayThread && m_source) {
        wxMutexLocker queueLock(m_video.mutex);
        double position = m_source->GetVideoPosition();
        m_videoPlayThread->ResetClock(m_video.count == 0 ? &position : nullptr);
    }
    if (m_audioPlayThread && m_source) {
        wxMutexLocker queueLock(m_audio.mutex);
        double position = m_source->GetAudioPosition();
        m_audioPlayThread->ResetClock(m_audio.count == 0 ? &position : nullptr);
    }
}

bool CKXMediaPlayer::PlayThreadClock(double& clock)
{
    if (m_audioPlayThread) {
        wxMutexLocker queueLock(m_audio.mutex);
        clock = m_audioPlayThread->GetClock();
        return true;
    }
    if (m_videoPlayThread) {
        wxMutexLocker queueLock(m_video.mutex);
        clock = m_videoPlayThread->GetClock();
        return true;
    }
    return false;
}

double CKXMediaPlayer::GetPosition()
{
    wxCriticalSectionLocker lock(m_lock);
    if (double clock = 0.0; PlayThreadClock(clock))
        return clock;
    if (m_state == kPlaying || m_state == kPaused)
        return static_cast<double>(m_fallbackClock.Time());
    return 0.0;
}

double CKXMediaPlayer::GetMasterClock()
{
    wxCriticalSectionLocker lock(m_lock);
    if (double clock = 0.0; PlayThreadClock(clock))
        return clock;
    return static_cast<double>(m_fallbackClock.Time());
}

double CKXMediaPlayer::GetDuration()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_source ? m_source->GetDuration() : 1.0;
}

int CKXMediaPlayer::GetState()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_state;
}

void CKXMediaPlayer::SetVideoSurface(CKXVideoSurface* surface)
{
    wxMutexLocker lock(m_surfaceLock);
    m_surface = surface;
}

void CKXMediaPlayer::SetStartTime(uint64_t tick)
{
    wxCriticalSectionLocker lock(m_lock);
    m_startTick = tick;
}

CKXMediaSource* CKXMediaPlayer::GetSource()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_source.get();
}

void CKXMediaPlayer::ShowPicture(AVFrame* frame)
{
    wxMutexLocker lock(m_surfaceLock);
    if (m_surface)
        m_surface->OnVideoFrame(frame);
}

void CKXMediaPlayer::SwapSurface()
{
    wxMutexLocker lock(m_surfaceLock);
    if (m_surface)
        m_surface->SwapBuffers();
}

bool CKXMediaPlayer::StopRequested()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_stopRequest;
}

bool CKXMediaPlayer::AllThreadsGone() const
{
    return !m_videoDecodeThread && !m_videoPlayThread && !m_audioDecodeThread && !m_audioPlayThread;
}

void CKXMediaPlayer::ClearThreadPointer(CKXPlayerThread2* thread)
{
    if (thread == m_videoDecodeThread)
        m_videoDecodeThread = nullptr;
    else if (thread == m_videoPlayThread)
        m_videoPlayThread = nullptr;
    else if (thread == m_audioDecodeThread)
        m_audioDecodeThread = nullptr;
    else if (thread == m_audioPlayThread)
        m_audioPlayThread = nullptr;
}

void CKXMediaPlayer::EndOfMedia(CKXPlayerThread2* thread)
{
    wxCriticalSectionLocker lock(m_lock);
    ClearThreadPointer(thread);
    if (!AllThreadsGone())
        return;
    if (m_state != kClosed)
        m_state = kStopped;
    m_fallbackClock.Pause();
    // A stop asked from a surface call left its request for the last thread to clear.
    m_stopRequest = false;
    FreeVideoSlots();
    FreeAudioSlots();
}

void CKXMediaPlayer::ThreadStopped(CKXPlayerThread2* thread)
{
    wxCriticalSectionLocker lock(m_lock);
    ClearThreadPointer(thread);
    // The last thread of a stop asked from a surface call clears the request; Stop
    // clears it itself otherwise.
    if (AllThreadsGone())
        m_stopRequest = false;
}
