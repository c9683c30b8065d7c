// Sums the audio of several tracks into the one stream a video export writes: every track is
// resampled to 16-bit output samples and added into a shared ring of 32-bit sums at its own
// write position; reading clips the sums and empties what was read.
#pragma once

#include <array>
#include <cstdint>

#include "media/kxavptr.h"

// One thread (the exporter's) uses it; not synchronised.
class KXAudioMixBuffer
{
public:
    static constexpr uint32_t kMaxTracks = 256;
    // Samples per channel of one conversion; the ring holds four of them.
    static constexpr int kFrameSamples = 96000;
    static constexpr int kRingSamples = 4 * kFrameSamples;

    KXAudioMixBuffer(uint32_t trackCount, uint64_t channelLayout, int sampleRate);
    ~KXAudioMixBuffer();
    KXAudioMixBuffer(const KXAudioMixBuffer&) = delete;
    KXAudioMixBuffer& operator=(const KXAudioMixBuffer&) = delete;

    // Every allocation of the constructor succeeded.
    bool IsReady() const { return m_ready; }
    uint32_t GetTrackCount() const { return m_trackCount; }
    void SetTrackCount(uint32_t count);
    // A track becoming active starts writing at the read position, aligned with now.
    void SetTrackActive(uint32_t track, bool active);
    bool IsTrackActive(uint32_t track) const;
    int CountActiveTracks() const;
    // Room for one whole conversion frame between the track's write and the read position.
    bool HasRoom(uint32_t track) const;
    // Resamples the frame and adds it at the track's position.
    bool AddTrackSamples(uint32_t track, const AVFrame* frame);
    // Skips samples per channel of the track (silence for it).
    void AdvanceTrack(uint32_t track, int samples);
    // Per channel: what every active track has written past the read position.
    int GetReadableSamples() const;
    // Per channel: what this track has written past the read position.
    int GetTrackSamples(uint32_t track) const;
    // Up to count samples per channel into frame's buffers (16-bit, 32-bit or float, packed
    // or planar); the caller sets nb_samples. Other formats leave frame and ring untouched.
    bool ReadMixed(AVFrame* frame, int count);

private:
    struct Track
    {
        kxav::SwrPtr resampler;
        AVChannelLayout layout{};
        int format = -1;
        int rate = 0;
        uint32_t position = 0;
        bool active = false;
    };
    void ClearTrack(Track& track);
    uint32_t RingLength() const { return static_cast<uint32_t>(kRingSamples) * m_channels; }
    uint32_t Distance(uint32_t from, uint32_t to) const { return to >= from ? to - from : RingLength() - from + to; }

    std::array<Track, kMaxTracks> m_tracks;
    uint32_t m_trackCount = 0;
    uint32_t m_readPosition = 0;
    kxav::FramePtr m_conversion; // 16-bit packed, output layout and rate
    kxav::FramePtr m_ring;       // 32-bit packed sums
    AVChannelLayout m_layout{};
    int m_rate = 0;
    uint32_t m_channels = 0;
    bool m_ready = false;
};
