/*
 * Holds the stateless arithmetic that audio and video code shares: clocks, sample buffers, gain,
 * level, time-base conversion and codec-number mapping. The audio functions work in place on the
 * caller's AVFrame and handle packed and planar layouts through one code path, with ForEachRun
 * hiding the difference from the gain and level loops. No state is kept between calls, so a frame
 * used by two threads needs its own protection.
 */
#include "media/kxmediautils.h"

#include <cmath>
#include <ctime>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
}

uint64_t kxGetTimeMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole seconds and the nanosecond rest are added in 64 bits before the cut below, so only the
    // final result wraps.
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

double kxGetAVTimeMs()
{
    return static_cast<double>(av_gettime()) / 1000.0;
}

wxString kxGetEncoderName(int codecId)
{
    const AVCodec* codec = avcodec_find_encoder(static_cast<AVCodecID>(codecId));
    return codec ? wxString::FromUTF8(codec->name) : wxString();
}

int kxAllocAudioFrameBuffer(AVFrame* frame, int channels, int samples, int sampleFormat)
{
    const auto fmt = static_cast<AVSampleFormat>(sampleFormat);
    // Align 0 asks for FFmpeg's default alignment, so size may exceed the plain sample bytes. The
    // fill call below must use the same value, or the plane offsets would not fit this size.
    const int size = av_samples_get_buffer_size(nullptr, channels, samples, fmt, 0);
    if (size < 0)
        return size;
    auto* buffer = static_cast<uint8_t*>(av_mallocz(size));
    if (!buffer)
        return AVERROR(ENOMEM);
    frame->nb_samples = samples;
    frame->format = sampleFormat;
    // A layout that already has the right channel count is kept, since it may name other speakers
    // than the default one.
    if (frame->ch_layout.nb_channels != channels) {
        av_channel_layout_uninit(&frame->ch_layout);
        av_channel_layout_default(&frame->ch_layout, channels);
    }
    // Points the planes into the one block, so data[0] is the address that must later be freed.
    // The frame owns no reference to the block, and unreferencing it does not release the memory.
    const int ret = avcodec_fill_audio_frame(frame, channels, fmt, buffer, size, 0);
    if (ret < 0)
        av_free(buffer);
    return ret < 0 ? ret : 0;
}

// Use it only on frames filled by kxAllocAudioFrameBuffer: data[0] must be the start of an
// av_malloc block, not memory held by a reference-counted buffer.
int kxFreeAudioFrameBuffer(AVFrame* frame)
{
    if (frame && frame->data[0]) {
        av_freep(&frame->data[0]);
        // With more channels than data has entries, FFmpeg allocates a separate pointer array,
        // which has to go as well. The samples themselves were one block and are already freed.
        if (frame->extended_data && frame->extended_data != frame->data)
            av_freep(&frame->extended_data);
        frame->extended_data = frame->data;
        for (auto& p : frame->data)
            p = nullptr;
        frame->linesize[0] = 0;
        frame->nb_samples = 0;
    }
    return 0;
}

// Cuts the tail by lowering the count, then moves the remaining samples to the front. With 1024
// samples, first 100 and last 600, the count drops to 600 and then 500 samples are moved. The
// plane pointers stay put so that the buffer can still be freed through them, and pts is not
// changed.
int kxTrimAudioFrame(AVFrame* frame, int first, int last)
{
    if (first < 0 || last < first || !frame || !frame->extended_data || !frame->extended_data[0])
        return -1;
    if (last < frame->nb_samples)
        frame->nb_samples = last;
    if (first > 0) {
        const auto fmt = static_cast<AVSampleFormat>(frame->format);
        const int bytes = av_get_bytes_per_sample(fmt);
        const int channels = frame->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(fmt);
        // A first at or past the end leaves an empty frame instead of a negative count.
        const int kept = std::max(0, frame->nb_samples - first);
        if (planar) {
            // Source and target overlap when less is removed than kept, hence memmove.
            for (int c = 0; c < channels; ++c)
                std::memmove(frame->extended_data[c], frame->extended_data[c] + static_cast<size_t>(first) * bytes,
                             static_cast<size_t>(kept) * bytes);
            frame->linesize[0] = kept * bytes;
        } else {
            // A packed step covers one sample of every channel: 4 bytes for 16-bit stereo.
            const size_t step = static_cast<size_t>(bytes) * channels;
            std::memmove(frame->extended_data[0], frame->extended_data[0] + first * step, kept * step);
            frame->linesize[0] = static_cast<int>(kept * step);
        }
        frame->nb_samples = kept;
    }
    return 0;
}

// PortAudio marks planar data with a flag on the base type. Formats without an entry, such as
// double, give paCustomFormat.
PaSampleFormat kxGetPaSampleFormat(int sampleFormat)
{
    switch (sampleFormat) {
    case AV_SAMPLE_FMT_U8: return paUInt8;
    case AV_SAMPLE_FMT_S16: return paInt16;
    case AV_SAMPLE_FMT_S32: return paInt32;
    case AV_SAMPLE_FMT_FLT: return paFloat32;
    case AV_SAMPLE_FMT_U8P: return paUInt8 | paNonInterleaved;
    case AV_SAMPLE_FMT_S16P: return paInt16 | paNonInterleaved;
    case AV_SAMPLE_FMT_S32P: return paInt32 | paNonInterleaved;
    case AV_SAMPLE_FMT_FLTP: return paFloat32 | paNonInterleaved;
    default: return paCustomFormat;
    }
}

namespace {

// Calls fn(pointer to the first value, value count) once per plane (planar) or once.
template <class Fn>
void ForEachRun(const AVFrame* frame, Fn fn)
{
    const auto fmt = static_cast<AVSampleFormat>(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    if (!frame->extended_data || channels <= 0)
        return;
    // A planar run holds nb_samples values, the single packed run nb_samples times channels, so
    // both cover the same number of values.
    if (av_sample_fmt_is_planar(fmt)) {
        for (int c = 0; c < channels; ++c)
            if (frame->extended_data[c])
                fn(frame->extended_data[c], frame->nb_samples);
    } else if (frame->extended_data[0]) {
        fn(frame->extended_data[0], frame->nb_samples * channels);
    }
}

} // namespace

void kxScaleAudioVolume(AVFrame* frame, int gain)
{
    if (!frame)
        return;
    // The upper limit is 2^24, so a 32-bit sample times the gain stays below 2^56 and fits the
    // 64-bit product.
    gain = std::clamp(gain, 0, 16777216);
    if (gain == 256)
        return;
    const int64_t g = gain;
    // Folding planar formats onto their packed twin lets one case serve both.
    switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame->format))) {
    case AV_SAMPLE_FMT_S16:
        ForEachRun(frame, [g](uint8_t* p, int n) {
            auto* v = reinterpret_cast<int16_t*>(p);
            // Adding 128 before the shift rounds to the nearest value. At gain 512 a sample of
            // 20000 becomes 40000 and is clamped to 32767 instead of wrapping to a negative one.
            for (int i = 0; i < n; ++i)
                v[i] = static_cast<int16_t>(std::clamp<int64_t>((v[i] * g + 128) >> 8, -32768, 32767));
        });
        break;
    case AV_SAMPLE_FMT_S32:
        ForEachRun(frame, [g](uint8_t* p, int n) {
            auto* v = reinterpret_cast<int32_t*>(p);
            for (int i = 0; i < n; ++i)
                v[i] = static_cast<int32_t>(std::clamp<int64_t>((v[i] * g + 128) >> 8, INT32_MIN, INT32_MAX));
        });
        break;
    case AV_SAMPLE_FMT_FLT:
        ForEachRun(frame, [g](uint8_t* p, int n) {
            auto* v = reinterpret_cast<float*>(p);
            // Float and double samples are not clamped, so a gain above 256 can push them past
            // 1.0.
            for (int i = 0; i < n; ++i)
                v[i] = static_cast<float>(v[i] * static_cast<double>(g) / 256.0);
        });
        break;
    case AV_SAMPLE_FMT_DBL:
        ForEachRun(frame, [g](uint8_t* p, int n) {
            auto* v = reinterpret_cast<double*>(p);
            for (int i = 0; i < n; ++i)
                v[i] = v[i] * static_cast<double>(g) / 256.0;
        });
        break;
    case AV_SAMPLE_FMT_U8:
        ForEachRun(frame, [g](uint8_t* p, int n) {
            // Unsigned samples rest at 128, so the gain applies to the distance from it: 192 at
            // gain 512 gives 128 + 128 = 256, clamped to 255.
            for (int i = 0; i < n; ++i)
                p[i] = static_cast<uint8_t>(std::clamp<int64_t>(((g * (p[i] - 128) + 128) >> 8) + 128, 0, 255));
        });
        break;
    default:
        break;
    }
}

void kxAnalyzeAudioLevel(const AVFrame* frame, double& sumOfSquares, int& count)
{
    sumOfSquares = 0.0;
    count = 0;
    if (!frame)
        return;
    // Set before the format is examined, so a format without a case returns this count with a sum
    // of 0.
    count = frame->ch_layout.nb_channels * frame->nb_samples;
    double sum = 0.0;
    auto add = [&sum](int64_t v) { sum += static_cast<double>(v) * static_cast<double>(v); };
    switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame->format))) {
    case AV_SAMPLE_FMT_S16:
        ForEachRun(frame, [&](uint8_t* p, int n) {
            const auto* v = reinterpret_cast<const int16_t*>(p);
            for (int i = 0; i < n; ++i)
                add(v[i]);
        });
        break;
    case AV_SAMPLE_FMT_S32:
        ForEachRun(frame, [&](uint8_t* p, int n) {
            const auto* v = reinterpret_cast<const int32_t*>(p);
            // Widened first, because the product with 32767 would overflow 32 bits.
            for (int i = 0; i < n; ++i)
                add(static_cast<int64_t>(v[i]) * 32767 / 2147483647);
        });
        break;
    case AV_SAMPLE_FMT_FLT:
        ForEachRun(frame, [&](uint8_t* p, int n) {
            const auto* v = reinterpret_cast<const float*>(p);
            for (int i = 0; i < n; ++i)
                add(static_cast<int64_t>(v[i] * 32767.0));
        });
        break;
    case AV_SAMPLE_FMT_DBL:
        ForEachRun(frame, [&](uint8_t* p, int n) {
            const auto* v = reinterpret_cast<const double*>(p);
            for (int i = 0; i < n; ++i)
                add(static_cast<int64_t>(v[i] * 32767.0));
        });
        break;
    case AV_SAMPLE_FMT_U8:
        ForEachRun(frame, [&](uint8_t* p, int n) {
            for (int i = 0; i < n; ++i)
                add((static_cast<int64_t>(p[i]) - 128) * 32767 / 127);
        });
        break;
    default:
        break;
    }
    sumOfSquares = sum;
}

int64_t kxMsToTimeBase(double ms, int num, int den)
{
    if (num == 0)
        return 0;
    // For times from zero up, the added half rounds to the nearest tick: 50 ms at 1/25 is 1.25
    // ticks and gives 1, 70 ms is 1.75 and gives 2.
    const long double v = static_cast<long double>(ms) / 1000.0L * den / num + 0.5L;
    return static_cast<int64_t>(v);
}

namespace {

struct StoredPair
{
    int stored;
    int current;
};

// Video codec ids moved when two entries (MPEG-2 XvMC at 3 and Snow after QuickTime RLE)
// left the list; audio ids start at fixed bases and did not move.
constexpr StoredPair kCodecs[] = {
    {1, AV_CODEC_ID_MPEG1VIDEO},
    {2, AV_CODEC_ID_MPEG2VIDEO},
    {13, AV_CODEC_ID_MPEG4},
    {16, AV_CODEC_ID_MSMPEG4V2},
    {19, AV_CODEC_ID_WMV2},
    {22, AV_CODEC_ID_FLV1},
    {28, AV_CODEC_ID_H264},
    {31, AV_CODEC_ID_THEORA},
    {88, AV_CODEC_ID_FLASHSV},
};

template <size_t N>
int FromStored(const StoredPair (&table)[N], int stored)
{
    // The first match wins, so neither column may hold a number twice.
    for (const auto& p : table)
        if (p.stored == stored)
            return p.current;
    return stored;
}

template <size_t N>
int ToStored(const StoredPair (&table)[N], int current)
{
    for (const auto& p : table)
        if (p.current == current)
            return p.stored;
    return current;
}

} // namespace

// The settings markers -1 and 0 are not in the table and come through as they are.
int kxCodecIdFromStored(int stored) { return FromStored(kCodecs, stored); }
int kxCodecIdToStored(int codecId) { return ToStored(kCodecs, codecId); }
