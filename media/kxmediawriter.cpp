/*
 * Encodes raw audio and video frames and muxes them into one file through FFmpeg. Open builds the
 * encoders from the settings stored beforehand and writes the header; frames then pass through
 * Encode, which hands finished packets to WritePacket. Close adds any trailing silence, drains the
 * encoders and writes the trailer. Public methods take m_lock, while DoOpen, DoClose and the
 * helpers expect it to be held already. DoClose calls GetAudioFrameSize, which locks again, so the
 * lock must be recursive.
 */
#include "media/kxmediawriter.h"

#include <cmath>
#include <cstring>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>

#include "media/kxmediaformat.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

namespace {

// Bit rates libvorbis accepts in managed mode for (channels, rate); others fail to open.
bool VorbisBitRateAccepted(int channels, int rate, int64_t bitRate)
{
    auto any = [bitRate](std::initializer_list<int64_t> list) {
        return std::find(list.begin(), list.end(), bitRate) != list.end();
    };
    if (channels == 1 && rate == 22050)
        return bitRate == 64000;
    if (channels == 1 && rate == 44100)
        return any({64000, 96000, 128000});
    if (channels == 2 && rate == 11025)
        return any({64000, 96000});
    if (channels == 2 && (rate == 22050 || rate == 44100))
        return any({64000, 96000, 128000});
    return false;
}

uint64_t LayoutMask(const AVChannelLayout& layout)
{
    // Layouts that are not in native order have no plain mask and give 0, the value SetupAudio
    // reads as "go by the channel count".
    return layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
}

} // namespace

CKXMediaWriter::CKXMediaWriter() = default;

CKXMediaWriter::~CKXMediaWriter()
{
    // The result is lost here, so a caller that needs to know whether the file was completed has
    // to call Close itself.
    Close();
}

void CKXMediaWriter::SetSettings(const KXMediaSettings& settings)
{
    std::lock_guard lock(m_lock);
    // Read when a file is opened; an encoder that is already running keeps its parameters.
    m_settings.Assign(settings);
}

void CKXMediaWriter::SetTrailingSilence(int ms)
{
    std::lock_guard lock(m_lock);
    // Read at closing time, so it can still change while the file is open.
    m_trailingSilence = ms;
}

// Returns false so that a caller can record the text and leave in one statement.
bool CKXMediaWriter::Fail(const wxString& text)
{
    m_lastError = text;
    return false;
}

bool CKXMediaWriter::Open(const wxString& path)
{
    std::lock_guard lock(m_lock);
    return DoOpen(path);
}

bool CKXMediaWriter::DoOpen(const wxString& path)
{
    // A file that is still open is finished properly first, trailer included.
    if (m_format && (m_audioCodec || m_videoCodec) && m_open)
        DoClose();
    Release(); // whatever a failed open left behind
    m_lastError.clear();
    // Stored after Release, which clears the path.
    m_path = path;

    m_format.reset(avformat_alloc_context());
    if (!m_format)
        return Fail("Video Writer: Could not allocate format context");
    const int key = kxGetMediaFormatKey(path);
    const wxScopedCharBuffer utf8 = path.utf8_str();
    // The file name alone decides the container; the settings have no say in it.
    const AVOutputFormat* oformat = av_guess_format(nullptr, utf8.data(), nullptr);
    if (!oformat)
        return Fail(_("Could not find suitable format"));
    m_format->oformat = oformat;
    // The format context frees its url with FFmpeg's allocator, so it needs a copy made by the
    // same one.
    m_format->url = av_strdup(utf8.data());

    // -1 takes the usual codec for this path, 0 leaves the stream out, and other values name the
    // codec. The audio codec below follows the same rule.
    const int videoCodec = m_settings.videoCodec == -1 ? kxGetMediaFormatVideoCodec(key) : m_settings.videoCodec;
    if (videoCodec != 0 && !SetupVideo(videoCodec))
        return false;
    const int audioCodec = m_settings.audioCodec == -1 ? kxGetMediaFormatValue(key) : m_settings.audioCodec;
    if (audioCodec != 0 && !SetupAudio(audioCodec))
        return false;

    if (!(oformat->flags & AVFMT_NOFILE)) {
        // Through the file protocol only: the path names a file, never another protocol.
        kxav::Dictionary options;
        options.Set("protocol_whitelist", "file");
        const std::string url = "file:" + std::string(utf8.data());
        if (avio_open2(&m_format->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, options.Address()) < 0)
            return Fail(_("Error while open output file"));
    }
    if (std::strcmp(oformat->name, "avi") == 0) {
        // AVI times a stream by counting its chunks: shifting every stream so that the audio
        // encoder's negative start becomes zero would make the muxer pad the video with empty
        // frames, and every picture would come that much late.
        m_format->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
    }
    // Both streams must exist with their codec parameters by now, since the header describes them.
    // The muxer may replace the stream time bases here, which is why WritePacket rescales every
    // packet.
    if (avformat_write_header(m_format.get(), nullptr) < 0)
        return Fail(_("Error while writing media header"));
    // Set only once a header exists, because frames and a trailer are valid only after one. After
    // an earlier failure the write methods refuse frames and DoClose merely releases.
    m_open = true;
    return true;
}

// Replaces what the encoder cannot take with something it can and logs the change. The caller must
// deliver frames in the size, pixel format and time base finally chosen, which GetStreamInfo
// reports.
bool CKXMediaWriter::SetupVideo(int codecId)
{
    const AVCodec* encoder = avcodec_find_encoder(static_cast<AVCodecID>(codecId));
    if (!encoder)
        return Fail(_("Could not find video encoder"));
    m_videoStream = avformat_new_stream(m_format.get(), nullptr);
    m_videoCodec.reset(avcodec_alloc_context3(encoder));
    if (!m_videoStream || !m_videoCodec)
        return Fail(_("Could not create video stream"));
    AVCodecContext* c = m_videoCodec.get();
    const int width = std::max(0, m_settings.width);
    const int height = std::max(0, m_settings.height);
    c->codec_id = encoder->id;
    c->codec_type = AVMEDIA_TYPE_VIDEO;
    // Odd sizes grow by one, 641 to 642, because formats with halved chroma such as YUV420P need
    // even sides. An unset -1 has become 0 above.
    c->width = width + (width & 1);
    c->height = height + (height & 1);
    c->pix_fmt = static_cast<AVPixelFormat>(m_settings.pixelFormat);
    c->time_base = AVRational{m_settings.timeBaseNum, m_settings.timeBaseDen};
    if (encoder->id == AV_CODEC_ID_VP8) {
        if (const int cpus = wxThread::GetCPUCount(); cpus > 0)
            c->thread_count = cpus;
    } else if (encoder->id == AV_CODEC_ID_H264) {
        // These have to be set before avcodec_open2, which reads them. Level 30 means H.264 level
        // 3.0.
        c->strict_std_compliance = FF_COMPLIANCE_STRICT;
        c->profile = FF_PROFILE_H264_BASELINE;
        c->level = 30;
    }

    // A null list means the encoder states no restriction, so the requested format stays.
    if (encoder->pix_fmts) {
        bool found = false;
        for (const AVPixelFormat* p = encoder->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
            found = found || *p == c->pix_fmt;
        if (!found) {
            const char* requested = av_get_pix_fmt_name(c->pix_fmt);
            wxLogMessage("%s pixel format is not supported, %s will be used", requested ? requested : "none",
                         av_get_pix_fmt_name(encoder->pix_fmts[0]));
            c->pix_fmt = encoder->pix_fmts[0];
        }
    }

    if (encoder->supported_framerates && c->time_base.num > 0 && c->time_base.den > 0) {
        // The frame rate is the time base turned over: 1/25 asks for 25/1. The chosen rate is
        // turned back below.
        const AVRational wanted{c->time_base.den, c->time_base.num};
        int idx = av_find_nearest_q_idx(wanted, encoder->supported_framerates);
        if (encoder->id == AV_CODEC_ID_MPEG1VIDEO && idx > 7 && c->strict_std_compliance >= 0) {
            // Rates past the eighth are MPEG-1 extensions that strict players refuse.
            AVRational standard[9];
            int n = 0;
            for (; n < 8 && encoder->supported_framerates[n].num; ++n)
                standard[n] = encoder->supported_framerates[n];
            // The search stops at a zero denominator, so the shortened list needs this end mark;
            // hence nine places for eight rates.
            standard[n] = AVRational{0, 0};
            idx = av_find_nearest_q_idx(wanted, standard);
        }
        const AVRational chosen = encoder->supported_framerates[idx];
        if (av_cmp_q(chosen, wanted) != 0) {
            wxLogMessage("%d/%d frame rate is not supported, %d/%d will be used", wanted.num, wanted.den, chosen.num,
                         chosen.den);
            c->time_base = AVRational{chosen.den, chosen.num};
        }
    }

    // A key that is absent or not numeric leaves the encoder's own default in place.
    long value = 0;
    if (KXMediaSettings::GetParam(m_settings.videoParams, "bit_rate", value))
        c->bit_rate = value;
    if (KXMediaSettings::GetParam(m_settings.videoParams, "gop_size", value))
        c->gop_size = static_cast<int>(value);
    if (KXMediaSettings::GetParam(m_settings.videoParams, "qmin", value))
        c->qmin = static_cast<int>(value);
    if (KXMediaSettings::GetParam(m_settings.videoParams, "qmax", value))
        c->qmax = static_cast<int>(value);
    if (KXMediaSettings::GetParam(m_settings.videoParams, "global_quality", value)) {
        // This flag makes the encoder work by quality. The number is passed on as given, in
        // FFmpeg's lambda units, whereas SetupAudio scales its value.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = static_cast<int>(value);
    }
    // Such containers keep the codec headers once in the file header instead of in the stream, and
    // the encoder must know this before it is opened.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    kxav::Dictionary options = m_settings.videoCodecOptions; // avcodec_open2 consumes it
    // A crf given by the caller is respected. With the default range of 5 to 5, the clamp turns 32
    // into 5.
    if (encoder->id == AV_CODEC_ID_VP8 && c->bit_rate <= 0 && !options.Get("crf") && c->qmin >= 0 &&
        c->qmax >= c->qmin) {
        // Without a bit rate libvpx picks constant quality 32 and refuses it when it lies
        // outside the quantiser range; ask for the nearest level inside the range instead.
        options.Set("crf", std::to_string(std::clamp(32, c->qmin, c->qmax)).c_str());
    }
    if (avcodec_open2(c, encoder, options.Address()) < 0) {
        // Dropped so that a non-null codec stands for an encoder that did open, which HasVideo and
        // DoFlush rely on.
        m_videoCodec.reset();
        return Fail(_("Could not open video encoder"));
    }
    if (encoder->id == AV_CODEC_ID_H264) {
        // Set only after the encoder took its settings: these are the rates the container
        // records for the stream.
        c->bit_rate = 768000;
        c->rc_max_rate = 100000;
        c->rc_min_rate = 50000;
    }
    if (avcodec_parameters_from_context(m_videoStream->codecpar, c) < 0) {
        m_videoCodec.reset();
        return Fail(_("Could not open video encoder"));
    }
    // Only a wish; writing the header may settle on another time base.
    m_videoStream->time_base = c->time_base;
    return true;
}

// Works like SetupVideo: unsupported formats, rates and layouts are replaced and logged, so the
// caller must resample to the values GetStreamInfo reports.
bool CKXMediaWriter::SetupAudio(int codecId)
{
    const AVCodec* encoder = avcodec_find_encoder(static_cast<AVCodecID>(codecId));
    if (!encoder)
        return Fail(_("Could not find audio encoder"));
    m_audioStream = avformat_new_stream(m_format.get(), nullptr);
    m_audioCodec.reset(avcodec_alloc_context3(encoder));
    if (!m_audioStream || !m_audioCodec)
        return Fail(_("Could not create audio stream"));
    AVCodecContext* c = m_audioCodec.get();
    c->codec_id = encoder->id;
    c->codec_type = AVMEDIA_TYPE_AUDIO;
    c->sample_fmt = static_cast<AVSampleFormat>(m_settings.sampleFormat);
    c->sample_rate = m_settings.sampleRate;
    av_channel_layout_uninit(&c->ch_layout);
    // An explicit mask wins over the channel count. 0 and all bits set both mean not given, and
    // then the default layout for the count is used, with at least one channel.
    if (m_settings.channelLayout != 0 && m_settings.channelLayout != static_cast<uint64_t>(-1))
        av_channel_layout_from_mask(&c->ch_layout, m_settings.channelLayout);
    else
        av_channel_layout_default(&c->ch_layout, std::max(1, m_settings.channels));

    if (encoder->sample_fmts) {
        bool found = false;
        for (const AVSampleFormat* p = encoder->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p)
            found = found || *p == c->sample_fmt;
        if (!found) {
            const char* requested = av_get_sample_fmt_name(c->sample_fmt);
            wxLogMessage("%s sample format is not supported, %s will be used", requested ? requested : "none",
                         av_get_sample_fmt_name(encoder->sample_fmts[0]));
            c->sample_fmt = encoder->sample_fmts[0];
        }
    }
    if (encoder->supported_samplerates) {
        // The nearest supported rate: an encoder that dropped a rate the system offers
        // should change the sound as little as possible.
        int best = encoder->supported_samplerates[0];
        bool found = false;
        for (const int* r = encoder->supported_samplerates; *r; ++r) {
            found = found || *r == c->sample_rate;
            // The strict comparison keeps the earlier entry on a tie. For 22050 with 24000 and
            // 16000 on offer, the distances are 1950 and 6050, so 24000 is taken.
            if (std::abs(*r - c->sample_rate) < std::abs(best - c->sample_rate))
                best = *r;
        }
        if (!found) {
            wxLogMessage("%d sample rate is not supported, %d will be used", c->sample_rate, best);
            c->sample_rate = best;
        }
    }
    if (encoder->ch_layouts) {
        bool found = false;
        // The list ends with an entry of zero channels.
        for (const AVChannelLayout* l = encoder->ch_layouts; l->nb_channels; ++l)
            found = found || av_channel_layout_compare(l, &c->ch_layout) == 0;
        if (!found) {
            wxLogMessage("%d channel layout is not supported, %d will be used",
                         static_cast<int>(LayoutMask(c->ch_layout)), static_cast<int>(LayoutMask(encoder->ch_layouts[0])));
            av_channel_layout_uninit(&c->ch_layout);
            av_channel_layout_copy(&c->ch_layout, &encoder->ch_layouts[0]);
        }
    }

    long value = 0;
    if (KXMediaSettings::GetParam(m_settings.audioParams, "bit_rate", value)) {
        c->bit_rate = value;
        // Checked after the rate and layout were settled, because the accepted bit rates depend on
        // both. Stereo at 44100 with 160000 is not listed and changes to quality mode.
        if (encoder->id == AV_CODEC_ID_VORBIS && value > 0 &&
            !VorbisBitRateAccepted(c->ch_layout.nb_channels, c->sample_rate, value)) {
            // Quality mode instead; 944 is quality 0.8 in FFmpeg's lambda units.
            c->bit_rate = 0;
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->global_quality = 944;
        }
    }
    // Comes after the bit rate, so an explicit quality replaces the Vorbis fallback. A value of 5
    // becomes 5 * 118 = 590.
    if (KXMediaSettings::GetParam(m_settings.audioParams, "global_quality", value)) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = static_cast<int>(value * FF_QP2LAMBDA);
    }
    c->thread_count = 1;
    // One tick is one sample, which lets WriteAudioData count timestamps in samples.
    c->time_base = AVRational{1, c->sample_rate};
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    kxav::Dictionary options = m_settings.audioCodecOptions;
    if (avcodec_open2(c, encoder, options.Address()) < 0 ||
        avcodec_parameters_from_context(m_audioStream->codecpar, c) < 0) {
        m_audioCodec.reset();
        return Fail(_("Could not open audio encoder"));
    }
    m_audioStream->time_base = c->time_base;
    return true;
}

// Moves a packet from encoder to stream time and gives it to the muxer. The bookkeeping has to
// precede the write, which leaves the packet blank.
bool CKXMediaWriter::WritePacket(bool audio, AVPacket* packet)
{
    AVCodecContext* c = audio ? m_audioCodec.get() : m_videoCodec.get();
    AVStream* st = audio ? m_audioStream : m_videoStream;
    packet->stream_index = st->index;
    // If the muxer chose 1/12800 for a 1/25 video, timestamp 1 becomes 512.
    av_packet_rescale_ts(packet, c->time_base, st->time_base);
    if (audio) {
        packet->flags |= AV_PKT_FLAG_KEY;
        if (packet->dts != AV_NOPTS_VALUE && m_lastAudioDts != AV_NOPTS_VALUE && m_lastAudioDts != 0) {
            // Most muxers demand rising timestamps; those with the nonstrict flag also accept
            // equal ones. After 1000, a packet at 998 is moved to 1001, or to 1000 with the flag.
            const int64_t limit = m_lastAudioDts + ((m_format->oformat->flags & AVFMT_TS_NONSTRICT) ? 0 : 1);
            if (packet->dts < limit) {
                wxLogMessage("Audio timestamp %.0f < %.0f invalid, cliping", static_cast<double>(packet->dts),
                             static_cast<double>(limit));
                packet->pts = packet->dts = limit;
            }
        }
        // Holds the corrected value, so the next packet is compared with what was really written.
        if (packet->dts != AV_NOPTS_VALUE)
            m_lastAudioDts = packet->dts;
        // The maximum keeps the end from moving back when a packet finishes earlier than one
        // before it.
        if (packet->pts != AV_NOPTS_VALUE)
            m_audioMuxedEnd = std::max(m_audioMuxedEnd, packet->pts + std::max<int64_t>(0, packet->duration));
    }
    // The muxer takes the packet's reference and leaves it blank.
    if (av_interleaved_write_frame(m_format.get(), packet) < 0)
        return Fail(audio ? _("Error while writing encoded audio data") : _("Error while writing encoded video data"));
    return true;
}

// Sends one frame and writes every packet the encoder has ready. A null frame starts draining,
// after which the encoder accepts no more input.
bool CKXMediaWriter::Encode(bool audio, AVFrame* frame)
{
    AVCodecContext* c = audio ? m_audioCodec.get() : m_videoCodec.get();
    const wxString encodeError = audio ? _("Error while encoding audio") : _("Error while encoding video");
    int r = avcodec_send_frame(c, frame);
    // Draining an encoder that is already drained reports end of file, which is no error here.
    if (r < 0 && !(frame == nullptr && r == AVERROR_EOF))
        return Fail(encodeError);
    kxav::PacketPtr packet = kxav::MakePacket();
    if (!packet)
        return Fail(encodeError);
    for (;;) {
        r = avcodec_receive_packet(c, packet.get());
        // EAGAIN means the encoder wants another frame, EOF that it is empty. Stopping earlier
        // could leave output pending and make the next send fail with EAGAIN, which counts as an
        // error above.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return Fail(encodeError);
        if (!WritePacket(audio, packet.get()))
            return false;
        av_packet_unref(packet.get());
    }
}

bool CKXMediaWriter::WriteVideoData(AVFrame* frame)
{
    std::lock_guard lock(m_lock);
    // A refusal here sets no error text, so GetLastError still holds the earlier one.
    if (!m_videoStream || !m_videoCodec || !m_open || !frame)
        return false;
    // The frame's pts goes through unchanged, so the caller must count it in the encoder's time
    // base.
    return Encode(false, frame);
}

bool CKXMediaWriter::WriteAudioData(AVFrame* frame)
{
    std::lock_guard lock(m_lock);
    if (!m_audioStream || !m_audioCodec || !m_open || !frame)
        return false;
    // Frames without a timestamp follow the previous one: with 1152 samples each they get 0, 1152,
    // 2304. The value is written into the caller's frame.
    if (frame->pts == AV_NOPTS_VALUE)
        frame->pts = m_nextAudioPts;
    // A frame that brings its own timestamp restarts the count from there.
    m_nextAudioPts = frame->pts + frame->nb_samples;
    return Encode(true, frame);
}

// Encoders hold frames back for reordering or to fill a block; this writes them out, and it must
// happen before the trailer.
bool CKXMediaWriter::DoFlush()
{
    if (m_videoCodec && !Encode(false, nullptr))
        return false;
    if (m_audioCodec && !Encode(true, nullptr))
        return false;
    return true;
}

bool CKXMediaWriter::Close()
{
    std::lock_guard lock(m_lock);
    return DoClose();
}

// Returns true when nothing was open. After a failure it still goes on to the trailer and releases
// everything, so the object can be opened again in either case.
bool CKXMediaWriter::DoClose()
{
    bool result = true;
    if (m_open && m_format && m_format->oformat) {
        if (m_trailingSilence > 0 && m_audioCodec && m_audioCodec->codec_id == AV_CODEC_ID_MP3) {
            const AVCodecContext* c = m_audioCodec.get();
            const int frameSize = GetAudioFrameSize();
            // For 500 ms at 44100 Hz this is 22050 samples: with a frame size of 1152, 19 full
            // frames and a last one of 162.
            int64_t left = static_cast<int64_t>(c->sample_rate) * m_trailingSilence / 1000;
            while (left > 0 && result) {
                kxav::FramePtr silence = kxav::MakeFrame();
                // A short frame is allowed only as the last one, which holds here because the
                // encoder is flushed next.
                silence->nb_samples = static_cast<int>(std::min<int64_t>(frameSize, left));
                silence->format = c->sample_fmt;
                silence->sample_rate = c->sample_rate;
                av_channel_layout_copy(&silence->ch_layout, &c->ch_layout);
                if (av_frame_get_buffer(silence.get(), 0) < 0) {
                    result = false;
                    break;
                }
                // The new buffer has undefined content, so it must be filled before encoding.
                av_samples_set_silence(silence->extended_data, 0, silence->nb_samples, c->ch_layout.nb_channels,
                                       c->sample_fmt);
                // Continues the sample count of the audio written so far, so the silence joins on
                // without a gap.
                silence->pts = m_nextAudioPts;
                m_nextAudioPts += silence->nb_samples;
                left -= silence->nb_samples;
                result = Encode(true, silence.get());
            }
        }
        if (!DoFlush())
            result = false;
        // The text is recorded only while result is still true, so an earlier and more telling
        // error is not overwritten.
        if (av_write_trailer(m_format.get()) < 0)
            result = result && Fail(_("Error while writing media trailer"));
        // The last buffered bytes reach the file only here; a full disk shows now.
        if (!(m_format->oformat->flags & AVFMT_NOFILE) && avio_closep(&m_format->pb) < 0)
            result = result && Fail(_("Error while writing media trailer"));
    }
    // The caller reads why a close failed after it returned.
    const wxString error = result ? wxString() : m_lastError;
    // Clears the error text too, hence the copy above and the restoring below.
    Release();
    m_lastError = error;
    return result;
}

// Returns to the state before Open without writing anything; it also cleans up after a failed
// open. The settings and the trailing silence stay for the next file.
void CKXMediaWriter::Release()
{
    m_audioCodec.reset();
    m_videoCodec.reset();
    // The streams belong to the format context and go with it, so these pointers are just dropped.
    m_audioStream = nullptr;
    m_videoStream = nullptr;
    // Freeing the context does not close its output, so that comes first. After a normal close the
    // pointer is already null and this does nothing.
    if (m_format && m_format->oformat && !(m_format->oformat->flags & AVFMT_NOFILE))
        avio_closep(&m_format->pb);
    m_format.reset();
    m_path.clear();
    m_lastError.clear();
    m_open = false;
    m_nextAudioPts = 0;
    m_lastAudioDts = AV_NOPTS_VALUE;
    m_audioMuxedEnd = 0;
}

// Reports the values the encoders really use, after any replacement. Codec 0 means no such stream;
// its other fields then keep the defaults from Init.
KXMediaSettings CKXMediaWriter::GetStreamInfo()
{
    std::lock_guard lock(m_lock);
    KXMediaSettings info;
    info.audioCodec = 0;
    info.videoCodec = 0;
    if (m_audioCodec) {
        const AVCodecContext* c = m_audioCodec.get();
        info.audioCodec = c->codec_id;
        info.sampleRate = c->sample_rate;
        info.channels = c->ch_layout.nb_channels;
        info.channelLayout = LayoutMask(c->ch_layout);
        info.sampleFormat = c->sample_fmt;
    }
    if (m_videoCodec) {
        const AVCodecContext* c = m_videoCodec.get();
        info.videoCodec = c->codec_id;
        info.width = c->width;
        info.height = c->height;
        info.timeBaseNum = c->time_base.num;
        info.timeBaseDen = c->time_base.den;
        info.pixelFormat = c->pix_fmt;
    }
    return info;
}

double CKXMediaWriter::GetAudioTime()
{
    std::lock_guard lock(m_lock);
    if (!m_audioStream)
        return 0.0;
    // Covers packets given to the muxer, not samples still inside the encoder. An end of 44100 at
    // 1/44100 gives 1000 ms.
    return static_cast<double>(m_audioMuxedEnd) * av_q2d(m_audioStream->time_base) * 1000.0;
}

bool CKXMediaWriter::IsOpen()
{
    std::lock_guard lock(m_lock);
    return m_format && (m_audioCodec || m_videoCodec) && m_open;
}

bool CKXMediaWriter::HasAudio()
{
    std::lock_guard lock(m_lock);
    // Asks for an opened encoder and does not look at m_open, unlike IsOpen.
    return m_format && m_audioCodec;
}

bool CKXMediaWriter::HasVideo()
{
    std::lock_guard lock(m_lock);
    return m_format && m_videoCodec;
}

int CKXMediaWriter::GetAudioFrameSize()
{
    std::lock_guard lock(m_lock);
    if (!m_audioCodec)
        return 1;
    // Encoders without a fixed block size report 0, and 256 samples is then a workable portion.
    // Without audio the answer is 1, never 0.
    return m_audioCodec->frame_size > 1 ? m_audioCodec->frame_size : 256;
}

wxString CKXMediaWriter::GetPath()
{
    std::lock_guard lock(m_lock);
    // Empty again once the file is closed.
    return m_path;
}

wxString CKXMediaWriter::GetLastError()
{
    std::lock_guard lock(m_lock);
    // Outlives a failed Close, and the next Open clears it.
    return m_lastError;
}
