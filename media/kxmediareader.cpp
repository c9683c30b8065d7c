/*
 * Opens a media file through FFmpeg and hands out decoded audio and video frames one at a time,
 * with their positions in milliseconds. DoOpen sets up the demuxer, picks at most one stream of
 * each kind and gives each its decoder. After that Decode does all the reading: it pulls packets
 * from the one shared demuxer into a queue per stream, feeds that stream's decoder and stamps the
 * frame it gets. Both streams advance the same file position, so reads, seeks, opening and closing
 * run under m_lock. The first part adapts a custom byte source to the callbacks FFmpeg reads
 * through.
 */
#include "media/kxmediareader.h"

#include <cmath>

#include <wx/intl.h>
#include <wx/log.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

// --- custom input ---------------------------------------------------------------------

bool CKXStreamIOContext::Open()
{
    m_avio.reset();
    // A second Open on the same object starts from the first byte again, with a fresh context
    // whose buffer holds nothing from before.
    if (!Rewind())
        return false;
    constexpr int kBufferSize = 64 * 1024;
    // The buffer must come from av_malloc, because FFmpeg may free it and put another in its
    // place.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer)
        return false;
    // The object passes itself as the opaque pointer, so it must stay at this address while the
    // context lives. The 0 and the null write callback make the context read-only.
    AVIOContext* avio = avio_alloc_context(buffer, kBufferSize, 0, this, &ReadPacket, nullptr, &SeekPacket);
    if (!avio) {
        // The context takes over the buffer only when it is created; until then it has to be freed
        // here.
        av_free(buffer);
        return false;
    }
    m_avio.reset(avio);
    return true;
}

int CKXStreamIOContext::ReadPacket(void* opaque, uint8_t* buf, int size)
{
    const int n = static_cast<CKXStreamIOContext*>(opaque)->Read(buf, size);
    if (n < 0)
        return AVERROR(EIO);
    // Read reports the end as 0, but FFmpeg wants AVERROR_EOF for that and does not take a 0 as
    // the end.
    return n == 0 ? AVERROR_EOF : n;
}

int64_t CKXStreamIOContext::SeekPacket(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<CKXStreamIOContext*>(opaque);
    // AVSEEK_FORCE is only a hint that may be added to whence; left in, it would make the
    // comparisons below fail.
    whence &= ~AVSEEK_FORCE;
    // AVSEEK_SIZE asks for the total size and must not move the read position.
    if (whence == AVSEEK_SIZE)
        return self->Size();
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return AVERROR(EINVAL);
    const int64_t pos = self->Seek(offset, whence);
    return pos < 0 ? AVERROR(EIO) : pos;
}

// --- reader ---------------------------------------------------------------------------

namespace {

// A plain path is opened through the file protocol only, so a name such as
// "concat:..." or "http://..." cannot turn the open into something else.
kxav::Dictionary FileOnlyOptions()
{
    kxav::Dictionary options;
    options.Set("protocol_whitelist", "file");
    return options;
}

// pts x 1000 first: exact for the usual time bases, where num/den x pts x 1000 would make
// 5520 ms out of 5.52 s a hair above 5520 and miss a frame in exact seeks.
double TicksToMs(int64_t ticks, AVRational tb)
{
    return static_cast<double>(ticks) * 1000.0 * tb.num / tb.den;
}

int64_t MsToAVTime(double ms)
{
    // For ms of 0 or more, the 0.5 makes the cast round to the nearest microsecond instead of
    // cutting off: 5520 ms gives 5520000.
    return static_cast<int64_t>(ms / 1000.0 * AV_TIME_BASE + 0.5);
}

} // namespace

CKXMediaReader::CKXMediaReader() = default;

CKXMediaReader::~CKXMediaReader()
{
    CloseInput();
}

bool CKXMediaReader::Fail(const wxString& text)
{
    m_lastError = text;
    return false;
}

// Also run at the start of each open, so it must cope with a reader that is empty or only half
// opened. It leaves m_path alone.
void CKXMediaReader::CloseInput()
{
    for (Stream* s : {&m_audio, &m_video}) {
        s->packets.clear();
        s->codec.reset();
        s->stream = nullptr;
        s->draining = false;
    }
    // The demuxer goes before m_io, since its pb may point to the context m_io owns.
    m_format.reset();
    m_lastError.clear();
    m_io.reset();
    m_audio.frame.reset();
    m_video.frame.reset();
}

bool CKXMediaReader::Open(const wxString& path, std::unique_ptr<CKXMediaIOContext> io)
{
    std::lock_guard lock(m_lock);
    return DoOpen(path, std::move(io));
}

void CKXMediaReader::Close()
{
    std::lock_guard lock(m_lock);
    CloseInput();
}

bool CKXMediaReader::Reopen()
{
    std::lock_guard lock(m_lock);
    // The clone has to be made before CloseInput, which destroys m_io. Without a custom source the
    // path is simply opened again.
    std::unique_ptr<CKXMediaIOContext> io = m_io ? m_io->Clone() : nullptr;
    const wxString path = m_path;
    CloseInput();
    return DoOpen(path, std::move(io));
}

// Runs with m_lock held. The path and the source are stored before anything can fail, so Reopen
// can try again after a failed open.
bool CKXMediaReader::DoOpen(const wxString& path, std::unique_ptr<CKXMediaIOContext> io)
{
    CloseInput();
    m_path = path;
    // No position is known until the first frame is decoded; the getters report 0 until then.
    m_audio.position = m_video.position = kNoTime;
    m_audio.predicted = m_video.predicted = 0.0;
    m_duration = 0.0;
    m_io = std::move(io);

    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return Fail("Media Reader: Could not allocate format context");
    kxav::Dictionary options = FileOnlyOptions();
    std::string url;
    if (m_io) {
        if (!m_io->Open() || !m_io->GetIOContext()) {
            // m_format does not own the context yet, so this early exit frees it by hand.
            avformat_free_context(format);
            return Fail(wxString::Format(_("Could not open input file [%s]"), path));
        }
        format->pb = m_io->GetIOContext();
    } else {
        // With the prefix, all that follows is taken as a file name, even if it has a colon in it
        // that would otherwise look like a protocol.
        url = "file:" + std::string(path.utf8_str());
    }
    // On failure FFmpeg frees the context (never a custom pb) and nulls the pointer.
    if (avformat_open_input(&format, url.c_str(), nullptr, options.Address()) < 0)
        return Fail(wxString::Format(_("Could not open input file [%s]"), path));
    // Ownership passes to m_format only now, because a failed open has already freed the context.
    m_format.reset(format);

    // Reads ahead to fill in stream parameters that the header lacks. The result is not checked,
    // so opening goes on with whatever is known.
    avformat_find_stream_info(format, nullptr);
    if (format->iformat->flags & AVFMT_TS_DISCONT)
        wxLogVerbose("Input format allows timestamp discontunity");

    // The first stream of each kind wins. Packets of the others are dropped later in
    // ReadNextPacket.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* st = format->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !m_audio.stream)
            m_audio.stream = st;
        else if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !m_video.stream)
            m_video.stream = st;
    }
    // Audio files carry cover art as a one-picture video stream; they open as audio only.
    // The MP4 family shares one demuxer name, so there only a stream marked as an attached
    // picture is dropped.
    const wxString formatName = format->iformat->name;
    if (formatName == "mp3" || formatName == "m4a")
        m_video.stream = nullptr;
    else if (m_video.stream && (m_video.stream->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
             wxSplit(formatName, ',').Index("m4a") != wxNOT_FOUND)
        m_video.stream = nullptr;

    if (!m_audio.stream && !m_video.stream)
        return Fail(_("No stream found"));
    if (m_audio.stream && !OpenDecoder(m_audio, true))
        return false;
    if (m_video.stream && !OpenDecoder(m_video, false))
        return false;

    // The container's duration counts microseconds, so 5520000 becomes 5520 ms. An unknown
    // duration is negative and falls through to the estimates below.
    m_duration = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE * 1000.0 : 0.0;
    // For 16-bit PCM the length follows from the file size: 24 bytes are taken off, and the rest
    // is divided by the channels and by 2 bytes per sample. A stereo file of 176424 bytes at 44100
    // Hz has 176400 / 2 / 2 = 44100 samples, which is 1000 ms.
    if (m_duration <= 0.0 && formatName == "au" && m_audio.codec &&
        m_audio.codec->codec_id == AV_CODEC_ID_PCM_S16BE && m_audio.codec->sample_rate > 0 &&
        m_audio.codec->ch_layout.nb_channels > 0) {
        const int64_t size = format->pb ? avio_size(format->pb) : -1;
        if (size > 24) {
            const int64_t samples = (size - 24) / m_audio.codec->ch_layout.nb_channels / 2;
            m_duration = static_cast<double>(samples) / m_audio.codec->sample_rate * 1000.0;
        }
    }
    // IsValid asks for a duration above 0, so an input of unknown length gets 1 ms and still
    // counts as valid.
    if (m_duration <= 0.0)
        m_duration = 1.0;
    return true;
}

bool CKXMediaReader::OpenDecoder(Stream& s, bool audio)
{
    const AVCodec* decoder = avcodec_find_decoder(s.stream->codecpar->codec_id);
    if (!decoder)
        return Fail(audio ? _("Could not find audio decoder") : _("Could not find video decoder"));
    s.codec.reset(avcodec_alloc_context3(decoder));
    const wxString openFailed = audio ? _("Could not open audio decoder") : _("Could not open video decoder");
    if (!s.codec || avcodec_parameters_to_context(s.codec.get(), s.stream->codecpar) < 0)
        return Fail(openFailed);
    // Lets the decoder interpret packet timestamps, which count in the stream's time base.
    s.codec->pkt_timebase = s.stream->time_base;
    if (!audio) {
        // Decode pictures on every core; frames still come out one by one and in order.
        s.codec->thread_count = 0;
        // Frame threading delays output: the decoder takes several packets before its first frame,
        // and still holds frames when the input ends. Decode copes with both, by returning 0 and
        // by draining.
        s.codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
#if defined(AV_CODEC_CAP_TRUNCATED) && defined(AV_CODEC_FLAG_TRUNCATED)
    // A decoder that copes with input cut at any byte is told to expect it (the flag is
    // gone from later FFmpeg releases).
    if (audio && (decoder->capabilities & AV_CODEC_CAP_TRUNCATED))
        s.codec->flags |= AV_CODEC_FLAG_TRUNCATED;
#endif
    if (avcodec_open2(s.codec.get(), decoder, nullptr) < 0) {
        // HasAudio and HasVideo test this pointer, so a decoder that did not open must not stay
        // behind.
        s.codec.reset();
        return Fail(openFailed);
    }
    // Some inputs give only a channel count and no speaker order. The usual layout for that count
    // is put in, so 2 becomes stereo. The count is copied first because the uninit clears it.
    if (audio && s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = s.codec->ch_layout.nb_channels;
        av_channel_layout_uninit(&s.codec->ch_layout);
        av_channel_layout_default(&s.codec->ch_layout, channels);
    }
    // One frame per stream is used for every read, so its contents last only until the next decode
    // of that stream.
    s.frame = kxav::MakeFrame();
    if (!s.frame)
        return Fail(audio ? _("Could not create audio buffer for decoding")
                          : _("Could not create video buffer for decoding"));
    return true;
}

// Reads one packet and queues it for the stream it belongs to. True means only that the input goes
// on: the packet may have gone to the other stream or been dropped. False stands for the end of
// the input and for an error alike.
bool CKXMediaReader::ReadNextPacket()
{
    if (!m_format)
        return false;
    kxav::PacketPtr packet = kxav::MakePacket();
    if (!packet)
        return false;
    if (av_read_frame(m_format.get(), packet.get()) < 0)
        return false;
    Stream* target = nullptr;
    if (m_audio.stream && packet->stream_index == m_audio.stream->index)
        target = &m_audio;
    else if (m_video.stream && packet->stream_index == m_video.stream->index)
        target = &m_video;
    if (!target)
        return true;
    // Packets from av_read_frame may point into the demuxer's buffer; queued ones must not.
    if (av_packet_make_refcounted(packet.get()) < 0) {
        wxLogVerbose("CKXVideoReader::ReadNextPacket() : Duplicate media package error.");
        return false;
    }
    // Bounds the memory used when one stream is read and the other is not: the oldest packets go
    // first. After the push the queue holds at most kMaxQueuedPackets + 1.
    while (target->packets.size() > kMaxQueuedPackets)
        target->packets.pop_front();
    target->packets.push_back(std::move(packet));
    return true;
}

// Returns 1 with a new frame in s.frame, 0 when there is none yet and the caller should call
// again, and -1 at the end or without a decoder. A call takes at most one packet from the demuxer,
// so callers loop on 0. Needs m_lock held.
int CKXMediaReader::Decode(Stream& s, bool audio)
{
    if (!s.codec || !s.frame)
        return -1;
    auto got = [&]() {
        if (audio)
            OnAudioFrame();
        else
            OnVideoFrame();
        return 1;
    };
    const char* decodeError = audio ? "Error while decoding audio" : "Error while decoding video";

    // A packet may give several frames; hand those out before feeding the next one.
    int r = avcodec_receive_frame(s.codec.get(), s.frame.get());
    if (r >= 0)
        return got();
    // Once draining, the receive above hands out the remaining frames one per call; when it has no
    // more, the stream is finished until a seek.
    if (r == AVERROR_EOF || s.draining)
        return -1;

    if (s.packets.empty()) {
        if (!ReadNextPacket()) {
            // End of input: empty the decoder, so frames it still holds are not lost.
            s.draining = true;
            // A null packet tells the decoder that no more input follows, so it releases the
            // frames it was holding back.
            avcodec_send_packet(s.codec.get(), nullptr);
            r = avcodec_receive_frame(s.codec.get(), s.frame.get());
            return r >= 0 ? got() : -1;
        }
        // The packet just read belonged to another stream, so this one has nothing to decode in
        // this call.
        if (s.packets.empty())
            return 0;
    }
    kxav::PacketPtr packet = std::move(s.packets.front());
    s.packets.pop_front();
    r = avcodec_send_packet(s.codec.get(), packet.get());
    if (r == AVERROR(EAGAIN)) {
        // The decoder takes no input until more frames are fetched. The packet goes back to the
        // front, or it would be lost or decoded out of order.
        s.packets.push_front(std::move(packet));
    } else if (r < 0) {
        wxLogMessage("%s", decodeError);
        // A damaged packet is logged and skipped; returning 0 rather than -1 lets reading go on
        // with the next one.
        return 0;
    }
    r = avcodec_receive_frame(s.codec.get(), s.frame.get());
    if (r >= 0)
        return got();
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
        wxLogMessage("%s", decodeError);
    return 0;
}

// Sets the position of the new picture and predicts the next one, for pictures that carry no
// timestamp. At 25 frames per second a picture at 1000 ms predicts 1040, and a following one
// without a timestamp is placed there.
void CKXMediaReader::OnVideoFrame()
{
    AVFrame* frame = m_video.frame.get();
    frame->pts = frame->best_effort_timestamp;
    double position = kNoTime;
    if (frame->pts != AV_NOPTS_VALUE)
        position = TicksToMs(frame->pts, m_video.stream->time_base);
    if (position != kNoTime)
        m_video.predicted = position;
    else
        position = m_video.predicted;
    m_video.position = position;

    // The frame rate is taken from the decoder, then the stream's average, then its base rate,
    // whichever is valid first. With none valid the duration is 0 and the prediction stands still.
    AVRational rate = m_video.codec->framerate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = m_video.stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = m_video.stream->r_frame_rate;
    const double frameDuration = rate.num > 0 && rate.den > 0 ? 1000.0 / av_q2d(rate) : 0.0;
    // repeat_pict counts extra half frames: at 40 ms per picture, a value of 1 makes this one last
    // 60 ms.
    m_video.predicted += frameDuration + frame->repeat_pict * frameDuration * 0.5;
}

// Works like OnVideoFrame, but the prediction advances by the samples decoded: 1024 samples at
// 48000 Hz add about 21.33 ms. The timestamp is also converted to samples, so 90000 ticks of
// 1/90000 s become 48000; without a sample rate it stays in stream ticks.
void CKXMediaReader::OnAudioFrame()
{
    AVFrame* frame = m_audio.frame.get();
    const int64_t ts = frame->best_effort_timestamp;
    const int rate = m_audio.codec->sample_rate;
    double position = kNoTime;
    if (ts != AV_NOPTS_VALUE) {
        position = TicksToMs(ts, m_audio.stream->time_base);
        // Audio frames are stamped in samples, the unit writers and the composer count in.
        frame->pts = rate > 0 ? av_rescale_q(ts, m_audio.stream->time_base, AVRational{1, rate}) : ts;
    } else {
        frame->pts = AV_NOPTS_VALUE;
    }
    if (position != kNoTime)
        m_audio.predicted = position;
    else
        position = m_audio.predicted;
    m_audio.position = position;
    if (rate > 0)
        m_audio.predicted += static_cast<double>(frame->nb_samples) / rate * 1000.0;
}

int CKXMediaReader::ReadVideoData()
{
    // Audio and video reads share this lock because either may queue packets for the other stream.
    std::lock_guard lock(m_lock);
    return Decode(m_video, false);
}

int CKXMediaReader::ReadAudioData()
{
    std::lock_guard lock(m_lock);
    return Decode(m_audio, true);
}

// Moves the demuxer to target, in microseconds, and reports ms as the position of both streams
// until a frame is decoded. The two differ when SeekExact starts further back. The queues are
// emptied first, even if the seek then fails, as their packets belong to the old place.
bool CKXMediaReader::SeekInput(double ms, int64_t target)
{
    m_audio.packets.clear();
    m_video.packets.clear();
    // With stream -1 the target is in AV_TIME_BASE units, and the backward flag asks for a point
    // at or before it, so that decoding can start from a keyframe.
    if (!m_format || av_seek_frame(m_format.get(), -1, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    for (Stream* s : {&m_audio, &m_video}) {
        if (!s->codec)
            continue;
        // Without the flush, frames from before the seek would still come out. It also makes a
        // drained decoder take packets again, which is why draining is cleared with it.
        avcodec_flush_buffers(s->codec.get());
        s->draining = false;
        s->position = ms;
        s->predicted = ms;
    }
    return true;
}

// Fast seek: nothing is decoded here, so the next frame may start well before ms.
bool CKXMediaReader::Seek(double ms)
{
    std::lock_guard lock(m_lock);
    return SeekInput(ms, MsToAVTime(ms));
}

// Seeks so that the next read of each stream gives the frame showing at ms. Frame starts are known
// only after decoding, so it decodes twice. With pictures at 0, 40, 80 and 120 and ms at 100, the
// first pass finds latest 80 and previous 40; the second stops after 40, and the next read gives
// 80. The position getters then report 40 until that read.
bool CKXMediaReader::SeekExact(double ms)
{
    std::lock_guard lock(m_lock);
    if (!m_format)
        return false;
    ms = std::max(ms, 0.0);
    int64_t target = MsToAVTime(ms);
    // Within the last second of the input, the search starts a second earlier: for 9.5 s of 10 s,
    // target is 8.5 s. It never goes below 0.
    if (m_format->duration > 0 && target > m_format->duration - AV_TIME_BASE)
        target = std::max<int64_t>(0, target - AV_TIME_BASE);

    const bool hasAudio = m_audio.codec != nullptr;
    const bool hasVideo = m_video.codec != nullptr;
    if (!SeekInput(ms, target))
        return false;

    // First pass: find, per stream, the last frame that starts at or before ms (latest)
    // and the one before it (previous).
    double audioLatest = kNoTime, audioPrevious = kNoTime;
    double videoLatest = kNoTime, videoPrevious = kNoTime;
    bool audioActive = hasAudio, videoActive = hasVideo;
    auto step = [&](bool& active, double& latest, double& previous, bool audio) {
        const int r = audio ? Decode(m_audio, true) : Decode(m_video, false);
        if (r < 0) {
            active = false;
        } else if (r > 0) {
            const double pos = audio ? m_audio.position : m_video.position;
            // A frame starting exactly at ms still counts as latest; only a later one ends the
            // search for this stream.
            if (pos > ms) {
                active = false;
            } else {
                previous = latest;
                latest = pos;
            }
        }
    };
    // The streams take turns, so neither queue grows long while the other stream is searched and
    // loses packets to the limit in ReadNextPacket.
    while (audioActive || videoActive) {
        if (audioActive)
            step(audioActive, audioLatest, audioPrevious, true);
        if (videoActive)
            step(videoActive, videoLatest, videoPrevious, false);
    }

    // The first pass has read beyond the wanted frames. The same target is used again so that the
    // same frames come out.
    if (!SeekInput(ms, target))
        return false;

    // Second pass: decode up to and including the previous frame, so the next read gives
    // the latest one. A previous frame at 0 counts too, or a time between the first and
    // second frame would hand out the first.
    audioActive = hasAudio && audioPrevious != kNoTime;
    // Without a previous frame nothing is replayed: for ms at 20 in the example above only the
    // picture at 0 qualifies, and the next read gives it straight after the seek.
    videoActive = hasVideo && videoPrevious != kNoTime;
    // Testing for at or after previous, not for equality, ends the loop even if that exact
    // position does not come up again.
    auto replay = [&](bool& active, double previous, bool audio) {
        const int r = audio ? Decode(m_audio, true) : Decode(m_video, false);
        if (r < 0)
            active = false;
        else if (r > 0 && (audio ? m_audio.position : m_video.position) >= previous)
            active = false;
    };
    while (audioActive || videoActive) {
        if (audioActive)
            replay(audioActive, audioPrevious, true);
        if (videoActive)
            replay(videoActive, videoPrevious, false);
    }
    return true;
}

bool CKXMediaReader::IsValid()
{
    std::lock_guard lock(m_lock);
    // HasAudio and HasVideo take m_lock again on this thread, so it has to be a recursive mutex.
    return (HasAudio() || HasVideo()) && m_duration > 0.0;
}

bool CKXMediaReader::HasAudio()
{
    std::lock_guard lock(m_lock);
    return m_audio.stream && m_audio.codec;
}

bool CKXMediaReader::HasVideo()
{
    std::lock_guard lock(m_lock);
    return m_video.stream && m_video.codec;
}

// The start of the last decoded frame, or the requested time right after a seek.
double CKXMediaReader::GetAudioPosition()
{
    std::lock_guard lock(m_lock);
    return m_audio.position != kNoTime ? m_audio.position : 0.0;
}

double CKXMediaReader::GetVideoPosition()
{
    std::lock_guard lock(m_lock);
    return m_video.position != kNoTime ? m_video.position : 0.0;
}

double CKXMediaReader::GetDuration()
{
    std::lock_guard lock(m_lock);
    return m_duration;
}

int CKXMediaReader::GetAudioPacketCount()
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_audio.packets.size());
}

int CKXMediaReader::GetVideoPacketCount()
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_video.packets.size());
}

wxString CKXMediaReader::GetLastError()
{
    std::lock_guard lock(m_lock);
    return m_lastError;
}

int64_t CKXMediaReader::GetStreamSize()
{
    std::lock_guard lock(m_lock);
    if (!m_format || !m_format->pb)
        return 0;
    // avio_size returns a negative error code when the size is unknown; callers get 0 instead.
    return std::max<int64_t>(0, avio_size(m_format->pb));
}

// Fills in only what belongs to streams that are open. For a missing one the codec id is set to 0
// and the other fields keep what the caller had in them, so the codec id is the one to test.
void CKXMediaReader::GetStreamInfo(KXMediaSettings& settings, bool detailed)
{
    if (m_audio.stream && m_audio.codec) {
        const AVCodecContext* c = m_audio.codec.get();
        settings.audioCodec = c->codec_id;
        settings.sampleRate = c->sample_rate;
        settings.channels = c->ch_layout.nb_channels;
        // Only a native layout has a speaker mask. For the rest the mask of the default layout for
        // the channel count is used, or 0 if that has none.
        if (c->ch_layout.order == AV_CHANNEL_ORDER_NATIVE) {
            settings.channelLayout = c->ch_layout.u.mask;
        } else {
            AVChannelLayout def{};
            av_channel_layout_default(&def, c->ch_layout.nb_channels);
            settings.channelLayout = def.order == AV_CHANNEL_ORDER_NATIVE ? def.u.mask : 0;
            av_channel_layout_uninit(&def);
        }
        settings.sampleFormat = c->sample_fmt;
        if (detailed) {
            settings.audioParams["bit_rate"] = static_cast<long>(c->bit_rate);
            settings.audioParams["codec_name"] = wxString::FromUTF8(c->codec ? c->codec->name : "");
        }
    } else {
        settings.audioCodec = 0;
    }
    if (m_video.stream && m_video.codec) {
        const AVCodecContext* c = m_video.codec.get();
        settings.videoCodec = c->codec_id;
        settings.width = c->width;
        settings.height = c->height;
        settings.pixelFormat = c->pix_fmt;
        settings.timeBaseNum = m_video.stream->time_base.num;
        settings.timeBaseDen = m_video.stream->time_base.den;
        settings.videoParams["sample_aspect_ratio.num"] = static_cast<long>(c->sample_aspect_ratio.num);
        settings.videoParams["sample_aspect_ratio.den"] = static_cast<long>(c->sample_aspect_ratio.den);
        if (detailed) {
            const AVRational fr = m_video.stream->r_frame_rate;
            settings.videoParams["bit_rate"] = static_cast<long>(c->bit_rate);
            // A zero denominator means the rate is unknown and is reported as 0.0, which avoids
            // the division.
            settings.videoParams["frame_rate"] = fr.den ? static_cast<double>(fr.num) / fr.den : 0.0;
            settings.videoParams["codec_name"] = wxString::FromUTF8(c->codec ? c->codec->name : "");
        }
    } else {
        settings.videoCodec = 0;
    }
}
