/*
 * Joins cuts from several media files into one continuous stream and hands out decoded frames
 * stamped on the joined timeline. Audio and video walk the same segment list independently, each
 * with its own Side (segment, base, offset, gap), and share one reader per segment while both need
 * it. Where a segment is frozen or lacks a stream, silence, a held picture or a black picture is
 * produced instead. Open must succeed first; then a positive result from ReadAudioData or
 * ReadVideoData means the matching Get...Frame call has a frame, 0 means call again, and a
 * negative value means the track is over or cannot go on. Public calls take m_lock, directly or
 * through another public call, while the private helpers expect it to be held already.
 */
#include "media/kxcomplexmediareader.h"

#include <cmath>

#include "media/kxmediautils.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/samplefmt.h>
}

namespace {

// Length of one generated silent frame. At 48000 Hz it covers 256 / 48000 s, about 5.33 ms, and
// the audio gap advances by that much per frame.
constexpr int kSilenceSamples = 256;
constexpr double kHeldPictureStep = 1000.0; // one held picture a second

// Length in milliseconds that a segment takes up on the joined timeline. Open rejects start > end,
// so this is never negative for an opened list, but it can be zero.
double Duration(const KXMediaInput& s)
{
    return s.end - s.start;
}

} // namespace

CKXComplexMediaReader::CKXComplexMediaReader() = default;

CKXComplexMediaReader::~CKXComplexMediaReader()
{
    Close();
}

// Returns false so that a caller can record the reason and leave in a single statement.
bool CKXComplexMediaReader::Fail(const wxString& text)
{
    m_lastError = text;
    return false;
}

// Does the work of Close without locking, because Open needs the same reset while it already holds
// m_lock.
void CKXComplexMediaReader::Release()
{
    m_hasAudio = m_hasVideo = m_isOpen = false;
    m_readers.clear(); // before the segments: readers hold clones, never the originals
    m_segments.clear();
    m_silence.reset();
    m_blank.reset();
}

void CKXComplexMediaReader::Close()
{
    std::lock_guard lock(m_lock);
    Release();
}

// Opens a reader for one segment and stores it in that segment's slot, replacing whatever was
// there. The returned pointer is borrowed and lasts until the slot is reset. The reader is not
// positioned yet: callers seek it themselves.
CKXMediaReader* CKXComplexMediaReader::MakeReader(size_t index)
{
    const KXMediaInput& seg = m_segments[index];
    auto reader = std::make_unique<CKXMediaReader>();
    if (!reader->Open(seg.path, seg.io ? seg.io->Clone() : nullptr)) {
        m_lastError = reader->GetLastError();
        return nullptr;
    }
    m_readers[index] = std::move(reader);
    return m_readers[index].get();
}

// Opens every segment once, to prove that it can be opened and to collect the output format and
// total duration. m_isOpen is set only at the very end, so after a failure at any step the read
// calls answer -1.
bool CKXComplexMediaReader::Open(std::vector<KXMediaInput> segments)
{
    std::lock_guard lock(m_lock);
    Release();
    m_duration = 0.0;
    m_output.Init();
    m_segments = std::move(segments);
    m_audio = Side{};
    m_video = Side{};
    m_lastVideoTs = -1;
    m_readers.resize(m_segments.size());

    for (size_t i = 0; i < m_segments.size(); ++i) {
        const KXMediaInput& seg = m_segments[i];
        // start == end is accepted: such a segment adds no duration, and reading passes straight
        // over it.
        if (seg.start > seg.end || seg.start < 0)
            return Fail("Invalid segment description");
        CKXMediaReader* reader = MakeReader(i);
        if (!reader)
            return false;
        KXMediaSettings info;
        reader->GetStreamInfo(info, false);
        // The first segment with audio fixes the output audio format, and the first with video
        // fixes the picture format. These may be two different segments.
        if (!m_hasAudio && reader->HasAudio()) {
            m_hasAudio = true;
            m_output.sampleRate = info.sampleRate;
            m_output.channels = info.channels;
            m_output.channelLayout = info.channelLayout;
            m_output.sampleFormat = info.sampleFormat;
        }
        if (!m_hasVideo && reader->HasVideo()) {
            m_hasVideo = true;
            m_output.width = info.width;
            m_output.height = info.height;
            m_output.timeBaseNum = info.timeBaseNum;
            m_output.timeBaseDen = info.timeBaseDen;
            m_output.pixelFormat = info.pixelFormat;
        }
        m_duration += Duration(seg);
        // Only the first reader stays open, so a long list doesn't hold every file at once.
        // Prepare makes the others again when a side reaches them.
        if (i > 0)
            m_readers[i].reset();
    }
    // Also catches an empty list, which must not get as far as the access to element 0 below.
    if (!m_hasAudio && !m_hasVideo)
        return Fail("No media stream found!");
    // Both sides begin on this shared reader, and Prepare does not seek an existing reader when
    // the sides are level, so it has to be positioned here.
    if (!m_readers[0]->SeekExact(m_segments[0].start))
        return Fail("Could not seek to required timestamp");
    if (!PrepareAudio() || !PrepareVideo())
        return false;

    if (m_hasAudio) {
        m_silence = kxav::MakeFrame();
        if (!m_silence)
            return Fail("Could not alloc audio buffer");
        // Sample count, format and channel layout must be set before av_frame_get_buffer, which
        // sizes the buffer from them.
        m_silence->nb_samples = kSilenceSamples;
        m_silence->format = m_output.sampleFormat;
        m_silence->sample_rate = m_output.sampleRate;
        // A zero mask means that no explicit layout is known, so the default one for the channel
        // count is used.
        if (m_output.channelLayout)
            av_channel_layout_from_mask(&m_silence->ch_layout, m_output.channelLayout);
        else
            av_channel_layout_default(&m_silence->ch_layout, m_output.channels);
        if (av_frame_get_buffer(m_silence.get(), 0) < 0)
            return Fail("Could not alloc audio buffer");
        av_samples_set_silence(m_silence->extended_data, 0, kSilenceSamples, m_silence->ch_layout.nb_channels,
                               static_cast<AVSampleFormat>(m_output.sampleFormat));
    }
    if (m_hasVideo) {
        m_blank = kxav::MakeFrame();
        if (!m_blank)
            return Fail("Could not alloc video buffer");
        m_blank->format = m_output.pixelFormat;
        m_blank->width = m_output.width;
        m_blank->height = m_output.height;
        if (av_frame_get_buffer(m_blank.get(), 0) < 0)
            return Fail("Could not alloc video buffer");
        // Black, not zero bytes: zero chroma would be green in YUV formats.
        ptrdiff_t linesizes[4];
        for (int p = 0; p < 4; ++p)
            linesizes[p] = m_blank->linesize[p];
        av_image_fill_black(m_blank->data, linesizes, static_cast<AVPixelFormat>(m_output.pixelFormat),
                            AVCOL_RANGE_MPEG, m_output.width, m_output.height);
    }
    if (!m_hasAudio)
        m_output.audioCodec = 0;
    if (!m_hasVideo)
        m_output.videoCodec = 0;
    m_isOpen = true;
    return true;
}

bool CKXComplexMediaReader::PrepareAudio()
{
    return Prepare(true);
}

bool CKXComplexMediaReader::PrepareVideo()
{
    return Prepare(false);
}

// Sets up one side for the segment it has just entered: finds or makes the reader, then works out
// the time base, the stamp offset and the gap. A side whose stream occurs in no segment has
// nothing to prepare and counts as success.
bool CKXComplexMediaReader::Prepare(bool audio)
{
    if (audio ? !m_hasAudio : !m_hasVideo)
        return true;
    Side& side = audio ? m_audio : m_video;
    const Side& other = audio ? m_video : m_audio;
    if (side.segment < 0 || static_cast<size_t>(side.segment) >= m_segments.size())
        return false;
    const KXMediaInput& seg = m_segments[side.segment];
    CKXMediaReader* reader = m_readers[side.segment].get();
    const bool existed = reader != nullptr;
    if (!reader) {
        reader = MakeReader(side.segment);
        if (!reader)
            return false;
        if (!reader->SeekExact(seg.start)) {
            m_lastError = reader->GetLastError();
            return false;
        }
    }

    KXMediaSettings info;
    reader->GetStreamInfo(info, false);
    if (audio) {
        // Audio stamps count samples, so the tick is 1/rate. Without audio in this segment the
        // output rate is used, and the fallback to 1 keeps the denominator from being zero.
        const int rate = reader->HasAudio() ? info.sampleRate : m_output.sampleRate;
        side.timeBase = AVRational{1, rate > 0 ? rate : 1};
    } else if (reader->HasVideo()) {
        side.timeBase = AVRational{info.timeBaseNum, info.timeBaseDen};
    } else {
        side.timeBase = AVRational{m_output.timeBaseNum, m_output.timeBaseDen};
    }
    // Rounded to the nearest tick: the difference is usually negative, where adding 0.5
    // and truncating would land one tick late.
    side.offset = std::llround((side.base - seg.start) / 1000.0 * side.timeBase.den / side.timeBase.num);
    // -1 marks that nothing has been generated in this segment yet, so that the first generated
    // frame falls at gap 0 rather than one step in.
    side.gap = -1.0;

    // A reader the other side made is positioned only when that side is still behind.
    if (existed && other.segment < side.segment && !reader->SeekExact(seg.start))
        return Fail("Error while seeking to new segment");

    if (!audio && seg.freeze && reader->HasVideo()) {
        // 0 only means no picture yet, so reading goes on until a picture arrives or the reader
        // reports a negative result.
        for (int r = 0; r == 0;)
            r = reader->ReadVideoData(); // the held picture
    }
    return true;
}

// Tells whether a side takes its frames from the reader or has them generated. Freezing affects
// both sides: the picture is held and the audio becomes silence. The side's segment index must be
// valid.
bool CKXComplexMediaReader::UsesReader(bool audio) const
{
    const Side& side = audio ? m_audio : m_video;
    const KXMediaInput& seg = m_segments[side.segment];
    CKXMediaReader* reader = m_readers[side.segment].get();
    return reader && !seg.freeze && (audio ? reader->HasAudio() : reader->HasVideo());
}

// The current segment of one side is over: on to the next one. False at the track's end.
bool CKXComplexMediaReader::Finish(bool audio)
{
    Side& side = audio ? m_audio : m_video;
    const Side& other = audio ? m_video : m_audio;
    // At the last segment nothing is changed, so its reader stays available for position and
    // format queries after the end.
    if (static_cast<size_t>(side.segment) + 1 >= m_segments.size())
        return false;
    // If the other side is still in this segment it needs the reader. If it has moved ahead it is
    // done with it, and if it is behind, Prepare will make a new one when it gets here.
    if (other.segment != side.segment)
        m_readers[side.segment].reset();
    // The base must grow by the length of the segment being left, so this comes before the index
    // moves on.
    side.base += Duration(m_segments[side.segment]);
    ++side.segment;
    return Prepare(audio);
}

int CKXComplexMediaReader::ReadAudioData()
{
    std::lock_guard lock(m_lock);
    if (!m_isOpen || !m_hasAudio)
        return -1;
    // Each pass either returns or moves on to the next segment, so one call can cross several
    // empty or exhausted segments.
    for (;;) {
        if (m_audio.segment < 0 || static_cast<size_t>(m_audio.segment) >= m_segments.size())
            return -1;
        const KXMediaInput& seg = m_segments[m_audio.segment];
        if (!UsesReader(true)) {
            // The gap is the time already covered in a segment without usable audio. At 48000 Hz
            // it runs 0, 5.33, 10.67 ms and so on until it reaches the segment's duration.
            m_audio.gap = m_audio.gap == -1.0 ? 0.0 : m_audio.gap + kSilenceSamples * 1000.0 / m_output.sampleRate;
            if (m_audio.gap < Duration(seg)) {
                m_silence->pts = static_cast<int64_t>((m_audio.base + m_audio.gap) / 1000.0 * m_audio.timeBase.den /
                                                      m_audio.timeBase.num);
                return 1;
            }
        } else {
            CKXMediaReader* reader = m_readers[m_audio.segment].get();
            const int r = reader->ReadAudioData();
            if (r == 0)
                return 0;
            // A frame that begins at or after the cut's end is dropped and the segment is
            // finished, just as when the reader has run out.
            if (r > 0 && reader->GetAudioPosition() < seg.end) {
                AVFrame* frame = reader->GetAudioFrame();
                const double pos = reader->GetAudioPosition();
                const int rate = frame->sample_rate > 0 ? frame->sample_rate : m_audio.timeBase.den;
                const double frameEnd = pos + frame->nb_samples * 1000.0 / rate;
                // The frame lies wholly before the cut, which can happen after a seek. 0 asks the
                // caller to read again.
                if (frameEnd <= seg.start)
                    return 0;
                // The frame is about to be altered, and its buffer may still be referenced
                // elsewhere, such as by the decoder.
                if (av_frame_make_writable(frame) < 0)
                    return 0;
                int first = 0;
                int last = frame->nb_samples;
                // Samples from first up to last are kept. For a 1024-sample frame at 990 ms and
                // 48000 Hz, with a cut from 1000 to 1005 ms, first is 480 and last is 720, leaving
                // 240 samples.
                if (pos < seg.start)
                    first = static_cast<int>((seg.start - pos) / 1000.0 * rate + 0.5);
                if (frameEnd > seg.end)
                    last = static_cast<int>((seg.end - pos) / 1000.0 * rate + 0.5);
                if (first > 0 || last < frame->nb_samples) {
                    if (kxTrimAudioFrame(frame, first, last) < 0 || frame->nb_samples <= 0)
                        return 0;
                    // With its head cut off, the frame now begins exactly at the segment start.
                    // Adding the offset below then puts it at the segment's base.
                    if (first > 0 && frame->pts != AV_NOPTS_VALUE)
                        frame->pts = static_cast<int64_t>(seg.start / 1000.0 * rate + 0.5);
                }
                // Moves the stamp from file time to joined time. With a base of 5000 ms and a
                // start of 8000 ms at 48000 Hz the offset is -144000 samples.
                if (frame->pts != AV_NOPTS_VALUE)
                    frame->pts += m_audio.offset;
                kxScaleAudioVolume(frame, seg.volume);
                return r;
            }
            if (r < 0)
                m_lastError = reader->GetLastError();
        }
        if (!Finish(true))
            return -1;
    }
}

int CKXComplexMediaReader::ReadVideoData()
{
    std::lock_guard lock(m_lock);
    if (!m_isOpen || !m_hasVideo)
        return -1;
    const AVRational outBase{m_output.timeBaseNum, m_output.timeBaseDen};
    for (;;) {
        if (m_video.segment < 0 || static_cast<size_t>(m_video.segment) >= m_segments.size())
            return -1;
        const KXMediaInput& seg = m_segments[m_video.segment];
        CKXMediaReader* reader = m_readers[m_video.segment].get();
        if (!UsesReader(false)) {
            // Held and black pictures come once per kHeldPictureStep: a 2500 ms segment gets them
            // at 0, 1000 and 2000 ms.
            m_video.gap = m_video.gap == -1.0 ? 0.0 : m_video.gap + kHeldPictureStep;
            if (m_video.gap < Duration(seg)) {
                AVFrame* frame = seg.freeze && reader && reader->HasVideo() ? reader->GetVideoFrame() : m_blank.get();
                const int64_t ts = kxMsToTimeBase(m_video.base + m_video.gap, outBase.num, outBase.den);
                // Stamps must strictly increase across segments, so a picture that would repeat or
                // precede the last one is skipped.
                if (ts <= m_lastVideoTs)
                    return 0;
                frame->pts = ts;
                frame->pict_type = AV_PICTURE_TYPE_I;
                m_lastVideoTs = ts;
                return 1;
            }
        } else {
            const int r = reader->ReadVideoData();
            if (r == 0)
                return 0;
            if (r > 0 && reader->GetVideoPosition() < seg.end) {
                AVFrame* frame = reader->GetVideoFrame();
                if (frame->pts != AV_NOPTS_VALUE) {
                    const AVRational segBase = m_video.timeBase;
                    // A picture from before the cut is moved to its start, so the segment doesn't
                    // open without one. If several are moved they share a stamp, and the check
                    // below drops all but the first.
                    if (reader->GetVideoPosition() < seg.start)
                        frame->pts = kxMsToTimeBase(seg.start, segBase.num, segBase.den);
                    // The offset is in the segment's ticks, so it is added before rescaling. With
                    // a 1/25 base, an offset of 75 and a stamp of 60, the sum 135 is 5400 ms, or
                    // 5400 in a 1/1000 output base.
                    frame->pts = av_rescale_q(frame->pts + m_video.offset, segBase, outBase);
                    if (frame->pts <= m_lastVideoTs)
                        return 0;
                    m_lastVideoTs = frame->pts;
                }
                return r;
            }
            if (r < 0)
                m_lastError = reader->GetLastError();
        }
        if (!Finish(false))
            return -1;
    }
}

// Moves both sides to one point on the joined timeline, given in milliseconds from 0 to the total
// duration. The small tolerance absorbs rounding in the summed durations.
bool CKXComplexMediaReader::Seek(double ms)
{
    std::lock_guard lock(m_lock);
    if (!m_isOpen || m_segments.empty())
        return false;
    constexpr double kEpsilon = 0.000001;
    if (ms < -kEpsilon || ms > m_duration + kEpsilon)
        return false;
    size_t target = m_segments.size();
    double logicalStart = 0.0;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const double d = Duration(m_segments[i]);
        // A boundary belongs to the later segment: with lengths of 3000 and 2000 ms, 3000 selects
        // the second one. The very end, 5000, matches neither and is given to the last segment
        // below.
        if (ms >= logicalStart - kEpsilon && ms < logicalStart + d) {
            target = i;
            break;
        }
        logicalStart += d;
    }
    if (target == m_segments.size()) {
        if (std::fabs(ms - m_duration) > kEpsilon)
            return false;
        target = m_segments.size() - 1;
        logicalStart = m_duration - Duration(m_segments[target]);
    }

    // Readers of the segments being left are released, but one already open for the target is kept
    // and only repositioned.
    for (int current : {m_audio.segment, m_video.segment})
        if (current >= 0 && static_cast<size_t>(current) != target && static_cast<size_t>(current) < m_readers.size())
            m_readers[current].reset();

    const KXMediaInput& seg = m_segments[target];
    CKXMediaReader* reader = m_readers[target].get();
    if (!reader)
        reader = MakeReader(target);
    // Converts joined time to file time: 500 ms into a segment cut from 8000 ms is 8500 ms. A
    // frozen segment goes to its start, where its held picture is.
    const double within = seg.freeze ? seg.start : seg.start + (ms - logicalStart);
    if (!reader || !reader->SeekExact(within))
        return Fail("Could not seek to required timestamp");

    // Both indices are set before either Prepare call. If one side still looked behind, Prepare
    // would seek the shared reader back to the segment's start and lose the position just reached.
    m_audio.segment = m_video.segment = static_cast<int>(target);
    m_audio.base = m_video.base = logicalStart;
    bool ok = PrepareAudio();
    ok = PrepareVideo() && ok;
    // Prepare has reset the gaps, so they are set after it. One step is taken off because the next
    // read adds it back: 2500 ms into a held segment stores 1500, and the next picture falls at
    // 2500.
    m_video.gap = ms - logicalStart - kHeldPictureStep;
    if (m_hasAudio)
        m_audio.gap = ms - logicalStart - kSilenceSamples * 1000.0 / m_output.sampleRate;
    // Forgets the last stamp, or every picture after a backward seek would be dropped as too old.
    m_lastVideoTs = -1;
    return ok;
}

bool CKXComplexMediaReader::SeekExact(double ms)
{
    return Seek(ms);
}

bool CKXComplexMediaReader::Reopen()
{
    return Seek(0);
}

bool CKXComplexMediaReader::IsValid()
{
    std::lock_guard lock(m_lock);
    return m_isOpen;
}

bool CKXComplexMediaReader::HasAudio()
{
    std::lock_guard lock(m_lock);
    return m_hasAudio;
}

bool CKXComplexMediaReader::HasVideo()
{
    std::lock_guard lock(m_lock);
    return m_hasVideo;
}

// Position on the joined timeline in milliseconds. The clamp to zero covers a reader standing
// slightly before the cut and a gap that is still negative before the first generated frame.
double CKXComplexMediaReader::GetAudioPosition()
{
    std::lock_guard lock(m_lock);
    if (m_audio.segment < 0 || static_cast<size_t>(m_audio.segment) >= m_segments.size())
        return 0.0;
    if (UsesReader(true)) {
        const double pos = m_readers[m_audio.segment]->GetAudioPosition();
        return m_audio.base + std::max(0.0, pos - m_segments[m_audio.segment].start);
    }
    return m_audio.base + std::max(0.0, m_audio.gap);
}

double CKXComplexMediaReader::GetVideoPosition()
{
    std::lock_guard lock(m_lock);
    if (m_video.segment < 0 || static_cast<size_t>(m_video.segment) >= m_segments.size())
        return 0.0;
    if (UsesReader(false)) {
        const double pos = m_readers[m_video.segment]->GetVideoPosition();
        return m_video.base + std::max(0.0, pos - m_segments[m_video.segment].start);
    }
    return m_video.base + std::max(0.0, m_video.gap);
}

double CKXComplexMediaReader::GetDuration()
{
    std::lock_guard lock(m_lock);
    return m_duration;
}

int CKXComplexMediaReader::GetAudioPacketCount()
{
    std::lock_guard lock(m_lock);
    if (m_audio.segment < 0 || static_cast<size_t>(m_audio.segment) >= m_segments.size())
        return 0;
    // Generated silence has no packets behind it, so a fixed 1 is answered. GetVideoPacketCount
    // does the same for held and black pictures.
    return UsesReader(true) ? m_readers[m_audio.segment]->GetAudioPacketCount() : 1;
}

int CKXComplexMediaReader::GetVideoPacketCount()
{
    std::lock_guard lock(m_lock);
    if (m_video.segment < 0 || static_cast<size_t>(m_video.segment) >= m_segments.size())
        return 0;
    return UsesReader(false) ? m_readers[m_video.segment]->GetVideoPacketCount() : 1;
}

wxString CKXComplexMediaReader::GetLastError()
{
    std::lock_guard lock(m_lock);
    return m_lastError;
}

// Starts from the common output format and overlays that of the segment each side is in, so the
// answer can change as reading moves on.
void CKXComplexMediaReader::GetStreamInfo(KXMediaSettings& settings, bool detailed)
{
    std::lock_guard lock(m_lock);
    settings.Assign(m_output);
    if (m_video.segment >= 0 && static_cast<size_t>(m_video.segment) < m_readers.size()) {
        CKXMediaReader* reader = m_readers[m_video.segment].get();
        // Asks HasVideo rather than UsesReader, because a frozen segment still shows a picture
        // from its reader.
        if (reader && reader->HasVideo()) {
            KXMediaSettings info;
            reader->GetStreamInfo(info, detailed);
            settings.videoCodec = info.videoCodec;
            settings.width = info.width;
            settings.height = info.height;
            settings.pixelFormat = info.pixelFormat;
            if (detailed)
                settings.videoParams = info.videoParams;
        }
    }
    if (m_audio.segment >= 0 && static_cast<size_t>(m_audio.segment) < m_readers.size() && UsesReader(true)) {
        KXMediaSettings info;
        m_readers[m_audio.segment]->GetStreamInfo(info, detailed);
        settings.audioCodec = info.audioCodec;
        settings.sampleRate = info.sampleRate;
        settings.channels = info.channels;
        settings.channelLayout = info.channelLayout;
        settings.sampleFormat = info.sampleFormat;
        if (detailed)
            settings.audioParams = info.audioParams;
    }
}

// The frame is borrowed: a later read may overwrite it, and Seek or Close may free it.
AVFrame* CKXComplexMediaReader::GetAudioFrame()
{
    std::lock_guard lock(m_lock);
    if (m_audio.segment >= 0 && static_cast<size_t>(m_audio.segment) < m_segments.size() && UsesReader(true))
        return m_readers[m_audio.segment]->GetAudioFrame();
    return m_silence.get();
}

AVFrame* CKXComplexMediaReader::GetVideoFrame()
{
    std::lock_guard lock(m_lock);
    // Has to pick the same frame that ReadVideoData stamped: the reader's for normal and frozen
    // segments with video, otherwise the black one.
    if (m_video.segment >= 0 && static_cast<size_t>(m_video.segment) < m_readers.size()) {
        CKXMediaReader* reader = m_readers[m_video.segment].get();
        if (reader && reader->HasVideo())
            return reader->GetVideoFrame();
    }
    return m_blank.get();
}
