// The shapes of audio resources for the timeline: a decode thread converts each requested
// range of a resource to an 8 kHz AU file and summarises it (KXWaveSummary); peaks of any
// span are answered from those summaries. Nothing decoded stays in memory.
#pragma once

#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/event.h>
#include <wx/thread.h>

#include "common/kxsingleton.h"
#include "media/kxwavesummary.h"

class CKXResourceItemInfo;
class CKXResourcesTableMan;
class KXWaveCache;

// Queued to the notify handler when a summary is stored; id 0.
class CKXWaveCacheEvent : public wxCommandEvent
{
public:
    CKXWaveCacheEvent();
    CKXWaveCacheEvent(const boost::uuids::uuid& resource, int64_t start, int64_t end);
    CKXWaveCacheEvent(const CKXWaveCacheEvent& other) = default;
    wxEvent* Clone() const override { return new CKXWaveCacheEvent(*this); }

    const boost::uuids::uuid& GetResource() const { return m_resource; }
    int64_t GetStart() const { return m_start; }
    int64_t GetEnd() const { return m_end; }

private:
    boost::uuids::uuid m_resource{};
    int64_t m_start = 0;
    int64_t m_end = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(CKXWaveCacheEvent);
};

wxDECLARE_EVENT(kxEVT_WAVE_CACHE, CKXWaveCacheEvent);

class CKXWaveDecodeThread : public wxThread
{
public:
    explicit CKXWaveDecodeThread(KXWaveCache* cache);

protected:
    ExitCode Entry() override;

private:
    KXWaveCache* m_cache;
};

// Every public call but the thread's own is made on the GUI thread (items and their
// composed tracks are read there). The cache lock guards summaries, queue and flags; it is
// never held while a file is converted or read, so a slow disk stalls no drawing.
class KXWaveCache : public KXSingleton<KXWaveCache>
{
    friend class KXSingleton<KXWaveCache>;
    friend class CKXWaveDecodeThread;

public:
    static int GetSampleRate() { return KXWaveSummary::kSampleRate; }

    // Receiver of CKXWaveCacheEvent (the main frame); not owned, may be null. Kept apart
    // from the cache, which starts its thread only once a waveform is asked for.
    static void SetNotifyWindow(wxEvtHandler* window);
    // A receiver on its way out: no longer notified.
    static void ForgetNotifyWindow(wxEvtHandler* window);
    // Queues what is missing of the resource (each segment's range for a composed track).
    void Request(CKXResourceItemInfo* item, CKXResourcesTableMan* owner);
    // One entry per column of samplesPerColumn samples from start ms; false when a needed
    // summary is missing (the caller requests it).
    bool GetPeaks(CKXResourceItemInfo* item, int64_t start, int columns, int16_t* rms, int16_t* min, int16_t* max,
                  double samplesPerColumn);
    // Cancels the queued requests of owner (byOwner) or of resources marked deleted, and
    // returns once the one being decoded, if cancelled, is gone with its temporary file.
    void CancelRequests(CKXResourcesTableMan* owner, bool byOwner);
    // The same for a table going away, if the cache runs at all (it is not started for it).
    static void CancelOwnerRequests(CKXResourcesTableMan* owner);
    // Holds the decode thread and waits until no request is being decoded.
    void PauseAndWait();
    void Resume();
    bool IsPaused();
    // The cache if it has been made; null otherwise (it is not started for a caller that
    // only wants to hold it).
    static KXWaveCache* GetIfRunning() { return m_pInstance.load(std::memory_order_acquire); }
    // Requests queued and not cancelled, the one being decoded included.
    int GetQueuedCount();

private:
    struct WaveRequest
    {
        CKXResourcesTableMan* owner = nullptr;
        CKXResourceItemInfo* resource = nullptr;
        boost::uuids::uuid uuid{};
        int64_t resourceDuration = 0;
        int start = 0;
        int duration = 0;
        bool freeze = false;
        int volume = 256;
        bool active = true;
        bool decoding = false;
    };
    using SummaryPtr = std::shared_ptr<KXWaveSummary>;

    KXWaveCache();
    ~KXWaveCache() override;

    void DecodeLoop();
    // Converts and summarises one request; null when stopped or cancelled meanwhile.
    SummaryPtr Decode(WaveRequest& request);
    // Under the lock.
    bool IsQueued(const boost::uuids::uuid& uuid, int64_t start, int64_t end) const;
    SummaryPtr FindSummary(const boost::uuids::uuid& uuid, int64_t start, int64_t end) const;
    void Enqueue(CKXResourcesTableMan* owner, CKXResourceItemInfo* resource, int start, int duration, bool freeze,
                 int volume);
    void RemoveFront();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<boost::uuids::uuid, std::vector<SummaryPtr>> m_summaries;
    std::list<std::unique_ptr<WaveRequest>> m_requests;
    std::unique_ptr<CKXWaveDecodeThread> m_thread;
    bool m_paused = false;
    bool m_stop = false;
    // Taken after m_lock by the thread, alone by the setters.
    static inline std::mutex s_notifyLock;
    static inline wxEvtHandler* s_notify = nullptr;
};

// Holds the decode thread for as long as it lives, so that nothing reads a resource's file
// while a project is written or exported; a null cache holds nothing.
class KXWaveDecodingHold
{
public:
    explicit KXWaveDecodingHold(KXWaveCache* cache) : m_cache(cache)
    {
        if (m_cache)
            m_cache->PauseAndWait();
    }
    ~KXWaveDecodingHold()
    {
        if (m_cache)
            m_cache->Resume();
    }
    KXWaveDecodingHold(const KXWaveDecodingHold&) = delete;
    KXWaveDecodingHold& operator=(const KXWaveDecodingHold&) = delete;

private:
    KXWaveCache* const m_cache;
};
