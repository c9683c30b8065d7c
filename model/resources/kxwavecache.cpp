/*
 * Turns the audio of media items into peak summaries on one background thread and answers requests
 * for drawable wave columns from them. Request queues the ranges not yet covered; DecodeLoop takes
 * the front request, has Decode convert it through a temporary file, stores the summary and posts
 * an event. GetPeaks only reads stored summaries, so a caller that gets false asks again after the
 * event. One mutex guards queue, summaries and flags, and one condition variable carries every
 * wake-up, so each waiter tests its own condition. Cancelling marks requests inactive; the decode
 * thread removes them.
 */
#include "model/resources/kxwavecache.h"

#include <chrono>
#include <cmath>

#include <wx/filefn.h>
#include <wx/log.h>

#include "core/kxfileutils.h"
#include "core/kxsectionlock.h"
#include "media/kxmediaconverter.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcestable.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

using namespace std::chrono_literals;

wxDEFINE_EVENT(kxEVT_WAVE_CACHE, CKXWaveCacheEvent);
wxIMPLEMENT_DYNAMIC_CLASS(CKXWaveCacheEvent, wxCommandEvent);

// The dynamic class macro needs a default constructor.
CKXWaveCacheEvent::CKXWaveCacheEvent() : wxCommandEvent(kxEVT_WAVE_CACHE, 0) {}

CKXWaveCacheEvent::CKXWaveCacheEvent(const boost::uuids::uuid& resource, int64_t start, int64_t end)
    : wxCommandEvent(kxEVT_WAVE_CACHE, 0), m_resource(resource), m_start(start), m_end(end)
{
}

namespace {

// Multiplies before dividing to keep fractions of a second: 1500 ms gives one and a half times the
// rate, where dividing first would give it just once. What is left below one sample is cut off.
constexpr int64_t ToSamples(int64_t ms)
{
    return ms * KXWaveSummary::kSampleRate / 1000;
}

// Segments as the decoder sees them: frozen ones dropped, neighbours that continue one
// another in the same resource at the same volume joined into one range.
std::vector<KXMediaSegment> DecodingSegments(const KXMediaSegmentList& segments)
{
    std::vector<KXMediaSegment> result;
    for (const KXMediaSegment& s : segments) {
        if (s.freeze)
            continue;
        if (!result.empty()) {
            KXMediaSegment& last = result.back();
            // Ranges 0 to 1000 and 1000 to 1500 of one resource at one volume become a single 0 to
            // 1500. Since frozen segments never enter the result, the pieces on either side of one
            // can join too.
            if (last.resource == s.resource && last.start + last.duration == s.start && last.volume == s.volume) {
                last.duration += s.duration;
                continue;
            }
        }
        result.push_back(s);
    }
    return result;
}

// Keeps a resource's file on disk while it is converted. Handles count their copies without
// atomics, so ours is let go under the table's lock, as the table hands copies out.
struct HeldFile
{
    CKXResourcesTableMan* table;
    CKXResourceFile file;
    ~HeldFile()
    {
        // The destructor body runs before the members are destroyed, so the handle is already
        // empty when its own destructor runs outside the lock.
        CKXSectionLock lock(table ? table->GetSection() : nullptr);
        file = CKXResourceFile();
    }
};

// Volume is in 256ths, so 256 leaves the peak as it is. Adding 128 rounds to nearest: 1001 at
// volume 128 gives 128256 >> 8 = 501. Louder volumes are clamped, so 20000 at 512 gives 32767
// instead of wrapping to a negative value.
KXWavePeak Scaled(KXWavePeak p, int volume)
{
    if (volume == 256)
        return p;
    auto scale = [volume](int16_t v) {
        return static_cast<int16_t>(std::clamp((v * volume + 128) >> 8, -32768, 32767));
    };
    return {scale(p.rms), scale(p.min), scale(p.max)};
}

} // namespace

CKXWaveDecodeThread::CKXWaveDecodeThread(KXWaveCache* cache) : wxThread(wxTHREAD_JOINABLE), m_cache(cache) {}

wxThread::ExitCode CKXWaveDecodeThread::Entry()
{
    m_cache->DecodeLoop();
    return nullptr;
}

KXWaveCache::KXWaveCache()
{
    m_thread = std::make_unique<CKXWaveDecodeThread>(this);
    if (m_thread->Run() != wxTHREAD_NO_ERROR) {
        wxLogMessage("KXWaveCache: the decode thread could not start");
        // Without a thread, requests stay queued but none is ever marked as decoding, so
        // CancelRequests and PauseAndWait still return.
        m_thread.reset();
    }
}

KXWaveCache::~KXWaveCache()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread)
        m_thread->Wait(); // never under the cache lock: the thread takes it
    // The queue is cleared only after the join, because the decode thread works on a reference to
    // the front request.
    std::lock_guard lock(m_lock);
    m_requests.clear();
    m_summaries.clear();
}

void KXWaveCache::SetNotifyWindow(wxEvtHandler* window)
{
    // This lock is separate from the cache lock. The decode thread takes it while holding the
    // cache lock, so code holding this one must not go on to take the cache lock.
    std::lock_guard lock(s_notifyLock);
    s_notify = window;
}

void KXWaveCache::ForgetNotifyWindow(wxEvtHandler* window)
{
    std::lock_guard lock(s_notifyLock);
    // A window that has registered since then stays registered. Events are queued under the same
    // lock, so none is sent to the forgotten window after this returns.
    if (s_notify == window)
        s_notify = nullptr;
}

// The caller holds the cache lock. One request must cover the whole range: 0 to 5000 covers 1000
// to 2000, but not 4000 to 6000.
bool KXWaveCache::IsQueued(const boost::uuids::uuid& uuid, int64_t start, int64_t end) const
{
    // A cancelled request will be dropped, so it covers nothing.
    for (const auto& r : m_requests)
        if (r->active && r->uuid == uuid && r->start <= start && int64_t{r->start} + r->duration >= end)
            return true;
    return false;
}

// The caller holds the cache lock. Two adjoining summaries do not count as covering a range that
// spans both. The returned pointer shares ownership, so it may be used after the lock is released.
KXWaveCache::SummaryPtr KXWaveCache::FindSummary(const boost::uuids::uuid& uuid, int64_t start, int64_t end) const
{
    auto it = m_summaries.find(uuid);
    if (it == m_summaries.end())
        return nullptr;
    for (const SummaryPtr& s : it->second)
        if (s->GetStart() <= start && s->GetEnd() >= end)
            return s;
    return nullptr;
}

// The caller holds the cache lock and wakes the decode thread afterwards. Each request is its own
// heap object, so the reference the decode thread holds stays good while more are added.
void KXWaveCache::Enqueue(CKXResourcesTableMan* owner, CKXResourceItemInfo* resource, int start, int duration,
                          bool freeze, int volume)
{
    auto r = std::make_unique<WaveRequest>();
    r->owner = owner;
    r->resource = resource;
    r->uuid = resource->GetUuid();
    r->resourceDuration = resource->GetDuration();
    r->start = start;
    r->duration = duration;
    r->freeze = freeze;
    r->volume = volume;
    m_requests.push_back(std::move(r));
}

void KXWaveCache::Request(CKXResourceItemInfo* item, CKXResourcesTableMan* owner)
{
    if (!item)
        return;
    {
        std::lock_guard lock(m_lock);
        if (CKXLogicalMediaData* logical = item->GetLogicalMediaData()) {
            // Joined ranges mean fewer conversions, and GetPeaks still finds each single segment,
            // since a summary of the joined range covers it.
            for (const KXMediaSegment& s : DecodingSegments(logical->GetSegments())) {
                if (!s.resource)
                    continue;
                const int64_t end = int64_t{s.start} + s.duration;
                if (IsQueued(s.resource->GetUuid(), s.start, end) || FindSummary(s.resource->GetUuid(), s.start, end))
                    continue;
                Enqueue(owner, s.resource, s.start, s.duration, s.freeze, s.volume);
            }
        } else {
            const int64_t duration = item->GetDuration();
            if (IsQueued(item->GetUuid(), 0, duration) || FindSummary(item->GetUuid(), 0, duration))
                return;
            Enqueue(owner, item, 0, static_cast<int>(duration), false, 256);
        }
    }
    m_changed.notify_all();
}

// Takes the start in milliseconds and the column width in samples. On false the arrays may already
// be partly filled, so their contents must not be used.
bool KXWaveCache::GetPeaks(CKXResourceItemInfo* item, int64_t start, int columns, int16_t* rms, int16_t* min,
                           int16_t* max, double samplesPerColumn)
{
    if (!item || columns < 0 || (columns > 0 && (!rms || !min || !max)))
        return false;
    const int64_t s0 = ToSamples(start);
    // Each edge is computed from the column's index, so rounding does not add up, and a column
    // ends exactly where the next begins. With a start of 0 and 2.5 samples per column the edges
    // are 0, 2, 5, 7.
    auto columnFrom = [&](int i) { return static_cast<int64_t>(static_cast<double>(s0) + i * samplesPerColumn); };

    // The summaries are picked under the lock and read without it: a summary stays alive
    // while a reader holds it, even when a newer one replaces it meanwhile.
    CKXLogicalMediaData* logical = item->GetLogicalMediaData();
    if (!logical) {
        SummaryPtr summary;
        {
            std::lock_guard lock(m_lock);
            summary = FindSummary(item->GetUuid(), 0, item->GetDuration());
        }
        if (!summary)
            return false;
        for (int i = 0; i < columns; ++i) {
            const KXWavePeak p = summary->GetRange(columnFrom(i), columnFrom(i + 1));
            rms[i] = p.rms;
            min[i] = p.min;
            max[i] = p.max;
        }
        return true;
    }

    struct Part
    {
        int64_t first = 0; // samples in the track's timeline
        int64_t end = 0;
        int64_t offset = 0; // samples from the summary's start to the segment's
        int volume = 256;
        SummaryPtr summary; // null: silence, unless missing
        bool missing = false; // not summarised yet: an answer that reaches it is missing
    };
    std::vector<Part> parts;
    {
        std::lock_guard lock(m_lock);
        int64_t first = 0;
        for (const KXMediaSegment& s : logical->GetSegments()) {
            Part part;
            part.first = first;
            part.end = first + ToSamples(s.duration);
            part.volume = s.volume;
            // Frozen segments and those without a resource keep their length in the timeline but
            // have no summary to look for.
            if (s.resource && !s.freeze) {
                part.summary = FindSummary(s.resource->GetUuid(), s.start, int64_t{s.start} + s.duration);
                part.missing = !part.summary;
                // The summary may begin before the segment: for a segment at 1000 ms in a summary
                // that starts at 0, the offset is one second of samples.
                if (part.summary)
                    part.offset = ToSamples(s.start - part.summary->GetStart());
            }
            first = part.end;
            parts.push_back(std::move(part));
        }
    }

    // Columns and parts both run forward in time, so the part index carries over from column to
    // column and the parts are walked only once.
    size_t k = 0;
    for (int i = 0; i < columns; ++i) {
        const int64_t from = columnFrom(i);
        const int64_t to = columnFrom(i + 1);
        int lo = 32767;
        int hi = -32768;
        double sum = 0;
        bool covered = false;
        while (k < parts.size()) {
            const Part& part = parts[k];
            if (part.end <= from) {
                ++k;
                continue;
            }
            if (part.missing)
                return false;
            // Converts the column's share to samples within the part. For a part from 1000 to 3000
            // and a column from 2900 to 3100 that is 1900 to 2000; the next part then supplies its
            // first 100.
            const int64_t localFrom = std::max<int64_t>(from - part.first, 0);
            const int64_t localTo = std::min(to, part.end) - part.first;
            KXWavePeak p;
            if (part.summary)
                p = Scaled(part.summary->GetRange(part.offset + localFrom, part.offset + localTo), part.volume);
            lo = std::min<int>(lo, p.min);
            hi = std::max<int>(hi, p.max);
            // RMS values combine as squares weighted by sample count. In a 200-sample column, 100
            // samples at 1000 and 100 at 0 give sqrt(100000000 / 200), about 707.
            sum += static_cast<double>(p.rms) * p.rms * static_cast<double>(std::max<int64_t>(localTo - localFrom, 0));
            covered = true;
            // The index stays on this part, as the next column may begin inside it.
            if (to <= part.end)
                break;
            ++k;
        }
        // A column past the track's end draws nothing rather than an inverted range.
        min[i] = covered ? static_cast<int16_t>(lo) : 0;
        max[i] = covered ? static_cast<int16_t>(hi) : 0;
        // Divides by the full column width, so any stretch past the track's end counts as silence.
        // A column narrower than one sample can have equal edges and gets 0.
        rms[i] = to > from ? static_cast<int16_t>(std::min(32767.0, std::sqrt(sum / static_cast<double>(to - from))))
                           : 0;
    }
    return true;
}

// Must be called without the table's section: the decode thread takes it to let go of its file,
// and this waits for that thread.
void KXWaveCache::CancelRequests(CKXResourcesTableMan* owner, bool byOwner)
{
    if (!owner)
        return;
    std::unique_lock lock(m_lock);
    for (auto& r : m_requests)
        // Inactive ones may name items of a project already closed.
        if (r->active && (byOwner ? r->owner == owner : r->resource->IsDeleted()))
            r->active = false;
    m_changed.notify_all(); // the decode thread notices at once, not at its next look
    // Only the front request can be decoding, so once it is not both cancelled and decoding, the
    // decode thread has finished with the cancelled items.
    m_changed.wait(lock, [this] {
        return m_requests.empty() || m_requests.front()->active || !m_requests.front()->decoding;
    });
}

void KXWaveCache::CancelOwnerRequests(CKXResourcesTableMan* owner)
{
    if (KXWaveCache* cache = GetIfRunning())
        cache->CancelRequests(owner, true);
}

// The flag is set before waiting so that no further request starts. The running one is not
// cancelled but finishes and is stored as usual, so this can last as long as its conversion. Here
// too the caller must not hold the table's section.
void KXWaveCache::PauseAndWait()
{
    std::unique_lock lock(m_lock);
    m_paused = true;
    m_changed.wait(lock, [this] { return m_requests.empty() || !m_requests.front()->decoding; });
}

void KXWaveCache::Resume()
{
    {
        std::lock_guard lock(m_lock);
        m_paused = false;
    }
    m_changed.notify_all();
}

bool KXWaveCache::IsPaused()
{
    std::lock_guard lock(m_lock);
    return m_paused;
}

int KXWaveCache::GetQueuedCount()
{
    std::lock_guard lock(m_lock);
    // Counts the request being decoded as well, but not cancelled ones still waiting to be
    // removed.
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(), [](const auto& r) { return r->active; }));
}

// The caller holds the cache lock. This destroys the request, so references to it end here, and
// wakes those waiting for it in CancelRequests or PauseAndWait.
void KXWaveCache::RemoveFront()
{
    m_requests.pop_front();
    m_changed.notify_all();
}

void KXWaveCache::DecodeLoop()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        if (m_paused || m_requests.empty()) {
            m_changed.wait_for(lock, 500ms);
            continue;
        }
        WaveRequest& request = *m_requests.front();
        if (!request.active) {
            RemoveFront();
            continue;
        }
        request.decoding = true;
        // Decoding runs without the lock so that readers and new requests are not held up. The
        // request stays at the front meanwhile, since only this thread removes entries while it
        // runs.
        lock.unlock();
        SummaryPtr summary = Decode(request);
        lock.lock();
        // Read again under the lock, since the request may have been cancelled during the
        // decoding.
        const bool stored = summary && request.active;
        if (stored) {
            std::vector<SummaryPtr>& list = m_summaries[request.uuid];
            // Drops summaries that lie wholly within the new one: 0 to 5000 replaces 1000 to 2000.
            // Those that overlap only in part stay, as they still cover ranges the new one does
            // not.
            std::erase_if(list, [&](const SummaryPtr& s) {
                return s->GetStart() >= summary->GetStart() && s->GetEnd() <= summary->GetEnd();
            });
            list.push_back(summary);
            if (std::lock_guard notifying(s_notifyLock); s_notify)
                s_notify->QueueEvent(new CKXWaveCacheEvent(request.uuid, summary->GetStart(), summary->GetEnd()));
        }
        RemoveFront();
        summary.reset(); // an unstored one takes its file along
        if (stored)
            m_changed.wait_for(lock, 50ms, [this] { return m_stop; });
    }
}

// Null means cancelled or stopping. A failure returns a summary that was not built; the loop
// stores it too, so Request does not queue the same failing range over and over.
KXWaveCache::SummaryPtr KXWaveCache::Decode(WaveRequest& request)
{
    // The request's fields other than the flags are the decode thread's while it decodes.
    CKXResourcesTableMan* table = kxGetItemResourcesTable(request.resource, request.owner);
    HeldFile held{table, table ? table->GetResourceFile(request.resource) : CKXResourceFile()};
    const wxString source = held.file.GetFileName();
    {
        std::lock_guard lock(m_lock);
        if (m_stop || !request.active)
            return nullptr;
    }
    auto summary = std::make_shared<KXWaveSummary>(request.start, int64_t{request.start} + request.duration);
    if (source.empty())
        return summary;
    // Private: the audio of a protected project is not left readable by others.
    const wxString path = kxCreatePrivateTempFileName("au");
    if (path.empty())
        return summary;

    KXMediaSettings settings;
    settings.SetUnspecified();
    settings.audioCodec = AV_CODEC_ID_PCM_S16BE;
    settings.videoCodec = 0;
    settings.channels = 1;
    settings.channelLayout = AV_CH_LAYOUT_MONO;
    settings.sampleRate = KXWaveSummary::kSampleRate;
    settings.sampleFormat = AV_SAMPLE_FMT_S16;
    CKXMediaConverter converter;
    converter.SetOutputSettings(settings);
    converter.m_threadPriority = wxPRIORITY_MIN;
    bool started = false;
    // A request for the whole resource converts the file as it is; any other passes the start and
    // end of its range.
    if (request.start == 0 && request.duration == request.resourceDuration) {
        started = converter.ConvertFile(source, path, false);
    } else {
        std::vector<KXMediaInput> segment(1);
        segment[0].path = source;
        segment[0].start = request.start;
        segment[0].end = static_cast<double>(request.start) + request.duration;
        started = converter.ConvertSource(std::move(segment), path, false);
    }
    while (started && converter.GetState() != CKXMediaConverter::kIdle) {
        std::unique_lock lock(m_lock);
        // Cancelling and stopping both notify, so they are seen at once; the 50 ms limit is for
        // looking at the converter's state again.
        m_changed.wait_for(lock, 50ms, [&] { return m_stop || !request.active; });
        if (m_stop || !request.active) {
            lock.unlock();
            converter.Reset();
            wxLogNull quiet;
            wxRemoveFile(path);
            return nullptr;
        }
    }
    // The error is read before the converter is reset.
    const bool succeeded = started && converter.GetLastError().empty();
    converter.Reset();
    if (succeeded) {
        summary->Build(path); // takes the file over, also when it fails
    } else {
        wxLogNull quiet;
        wxRemoveFile(path);
    }
    return summary;
}
