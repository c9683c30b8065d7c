#include "media/kxaudiomixbuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "media/kxmediautils.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

KXAudioMixBuffer::KXAudioMixBuffer(uint32_t trackCount, uint64_t channelLayout, int sampleRate)
    : m_trackCount(std::min(trackCount, kMaxTracks)), m_rate(sampleRate)
{
    if (av_channel_layout_from_mask(&m_layout, channelLayout) < 0)
        av_channel_layout_default(&m_layout, 2);
    m_channels = static_cast<uint32_t>(m_layout.nb_channels);
    m_conversion = kxav::MakeFrame();
    m_ring = kxav::MakeFrame();
    if (!m_conversion || !m_ring || m_channels == 0)
        return;
    const int channels = static_cast<int>(m_channels);
    for (AVFrame* frame : {m_conversion.get(), m_ring.get()}) {
        av_channel_layout_copy(&frame->ch_layout, &m_layout);
        frame->sample_rate = sampleRate;
    }
    // Both buffers come zeroed, which is silence in either format.
    m_ready = kxAllocAudioFrameBuffer(m_conversion.get(), channels, kFrameSamples, AV_SAMPLE_FMT_S16) == 0 &&
              kxAllocAudioFrameBuffer(m_ring.get(), channels, kRingSamples, AV_SAMPLE_FMT_S32) == 0;
}

KXAudioMixBuffer::~KXAudioMixBuffer()
{
    for (Track& track : m_tracks)
        ClearTrack(track);
    kxFreeAudioFrameBuffer(m_conversion.get());
    kxFreeAudioFrameBuffer(m_ring.get());
    av_channel_layout_uninit(&m_layout);
}

void KXAudioMixBuffer::ClearTrack(Track& track)
{
    track.resampler.reset();
    av_channel_layout_uninit(&track.layout);
    track.format = -1;
    track.rate = 0;
    track.position = 0;
    track.active = false;
}

void KXAudioMixBuffer::SetTrackCount(uint32_t count)
{
    count = std::min(count, kMaxTracks);
    for (uint32_t i = count; i < m_trackCount; ++i)
        ClearTrack(m_tracks[i]);
    for (uint32_t i = m_trackCount; i < count; ++i)
        ClearTrack(m_tracks[i]);
    m_trackCount = count;
}

void KXAudioMixBuffer::SetTrackActive(uint32_t track, bool active)
{
    if (track >= m_trackCount)
        return;
    Track& t = m_tracks[track];
    if (active && !t.active)
        t.position = m_readPosition;
    t.active = active;
}

bool KXAudioMixBuffer::IsTrackActive(uint32_t track) const
{
    return track < m_trackCount && m_tracks[track].active;
}

int KXAudioMixBuffer::CountActiveTracks() const
{
    return static_cast<int>(std::count_if(m_tracks.begin(), m_tracks.begin() + m_trackCount,
                                          [](const Track& t) { return t.active; }));
}

bool KXAudioMixBuffer::HasRoom(uint32_t track) const
{
    if (track >= m_trackCount || !m_ready)
        return false;
    const uint32_t position = m_tracks[track].position;
    // Equal positions: nothing unread, the whole ring is free.
    const uint32_t free = position == m_readPosition ? RingLength() : Distance(position, m_readPosition);
    return free >= static_cast<uint32_t>(kFrameSamples) * m_channels;
}

bool KXAudioMixBuffer::AddTrackSamples(uint32_t track, const AVFrame* frame)
{
    if (track >= m_trackCount)
        return true;
    if (!m_ready || !frame)
        return false;
    Track& t = m_tracks[track];
    if (!t.resampler || av_channel_layout_compare(&t.layout, &frame->ch_layout) != 0 || t.format != frame->format ||
        t.rate != frame->sample_rate) {
        t.resampler.reset();
        SwrContext* swr = nullptr;
        if (swr_alloc_set_opts2(&swr, &m_layout, AV_SAMPLE_FMT_S16, m_rate, const_cast<AVChannelLayout*>(&frame->ch_layout),
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0)
            return false;
        t.resampler.reset(swr);
        if (swr_init(swr) < 0) {
            t.resampler.reset();
            return false;
        }
        av_channel_layout_uninit(&t.layout);
        av_channel_layout_copy(&t.layout, &frame->ch_layout);
        t.format = frame->format;
        t.rate = frame->sample_rate;
    }
    const int converted = swr_convert(t.resampler.get(), m_conversion->data, kFrameSamples,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0)
        return false;
    m_conversion->nb_samples = converted;

    const auto* in = reinterpret_cast<const int16_t*>(m_conversion->data[0]);
    auto* ring = reinterpret_cast<int32_t*>(m_ring->data[0]);
    const uint32_t length = RingLength();
    const uint32_t n = static_cast<uint32_t>(converted) * m_channels;
    uint32_t pos = t.position;
    // In runs that stop at the ring's end, so the additions need no test each and vectorise.
    for (uint32_t done = 0; done < n;) {
        const uint32_t run = std::min(n - done, length - pos);
        int32_t* to = ring + pos;
        const int16_t* from = in + done;
        for (uint32_t i = 0; i < run; ++i)
            to[i] += from[i];
        done += run;
        pos += run;
        if (pos == length)
            pos = 0;
    }
    t.position = pos;
    return true;
}

void KXAudioMixBuffer::AdvanceTrack(uint32_t track, int samples)
{
    if (track >= m_trackCount || samples <= 0)
        return;
    const uint64_t moved = static_cast<uint64_t>(samples) * m_channels;
    m_tracks[track].position = static_cast<uint32_t>((m_tracks[track].position + moved) % RingLength());
}

int KXAudioMixBuffer::GetReadableSamples() const
{
    uint32_t smallest = static_cast<uint32_t>(kRingSamples);
    for (uint32_t i = 0; i < m_trackCount; ++i)
        if (m_tracks[i].active)
            smallest = std::min(smallest, Distance(m_readPosition, m_tracks[i].position) / m_channels);
    return static_cast<int>(smallest);
}

int KXAudioMixBuffer::GetTrackSamples(uint32_t track) const
{
    if (track >= m_trackCount || m_channels == 0)
        return 0;
    return static_cast<int>(Distance(m_readPosition, m_tracks[track].position) / m_channels);
}

namespace {

int32_t Clip16(int32_t value)
{
    return std::clamp<int32_t>(value, -32768, 32767);
}

// Moves samples * channels interleaved sums from the ring at pos into the frame from sample
// `first` on, each clipped and converted, and empties them (the next lap starts silent). The
// values of one sample never straddle the ring's end: positions move by whole samples.
template <class T, class Convert>
void Drain(int32_t* ring, uint32_t pos, uint32_t length, uint32_t channels, int samples, bool planar,
           uint8_t* const* planes, const Convert& convert)
{
    for (uint32_t first = 0, left = static_cast<uint32_t>(samples); left > 0;) {
        const uint32_t run = std::min(left, (length - pos) / channels);
        int32_t* from = ring + pos;
        if (planar) {
            for (uint32_t c = 0; c < channels; ++c) {
                T* to = reinterpret_cast<T*>(planes[c]) + first;
                for (uint32_t s = 0; s < run; ++s)
                    to[s] = convert(Clip16(from[s * channels + c]));
            }
        } else {
            T* to = reinterpret_cast<T*>(planes[0]) + std::size_t(first) * channels;
            for (uint32_t i = 0; i < run * channels; ++i)
                to[i] = convert(Clip16(from[i]));
        }
        std::fill_n(from, std::size_t(run) * channels, 0);
        first += run;
        left -= run;
        pos += run * channels;
        if (pos == length)
            pos = 0;
    }
}

} // namespace

bool KXAudioMixBuffer::ReadMixed(AVFrame* frame, int count)
{
    if (!m_ready || !frame || count <= 0)
        return m_ready && frame;
    const int n = std::min(count, GetReadableSamples());
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    auto* ring = reinterpret_cast<int32_t*>(m_ring->data[0]);
    const uint32_t length = RingLength();
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16:
        Drain<int16_t>(ring, m_readPosition, length, m_channels, n, planar, frame->extended_data,
                       [](int32_t v) { return static_cast<int16_t>(v); });
        break;
    case AV_SAMPLE_FMT_S32:
        // -32768 scales past the 32-bit range; it becomes the lowest value, not a wrap.
        Drain<int32_t>(ring, m_readPosition, length, m_channels, n, planar, frame->extended_data, [](int32_t v) {
            return static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(v) * 2147483647 / 32767, INT32_MIN));
        });
        break;
    case AV_SAMPLE_FMT_FLT:
        Drain<float>(ring, m_readPosition, length, m_channels, n, planar, frame->extended_data,
                     [](int32_t v) { return static_cast<float>(v / 32767.0); });
        break;
    default:
        return true;
    }
    m_readPosition = static_cast<uint32_t>((m_readPosition + static_cast<uint64_t>(n) * m_channels) % length);
    return true;
}
