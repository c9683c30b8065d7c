/*
 * The tests drive KXAudioMixBuffer through its public calls: tracks are switched on, constant or
 * ramp frames are added to them, and the sum is read into an output frame whose values are
 * compared with numbers worked out by hand. What can be read is bounded by the active track that
 * has written least, so the order of activating, adding, advancing and reading decides each
 * expected count. A read moves one position shared by the tracks and leaves zeros behind it. Each
 * test builds its own mixer, so no position carries over from one test to another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "media/kxaudiomixbuffer.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

constexpr int kRate = 44100;

// A packed 16-bit frame holding one constant value in every channel.
kxav::FramePtr Constant(int16_t value, int samples, uint64_t layout = AV_CH_LAYOUT_STEREO, int rate = kRate)
{
    kxav::FramePtr f = kxav::MakeFrame();
    f->format = AV_SAMPLE_FMT_S16;
    f->sample_rate = rate;
    f->nb_samples = samples;
    av_channel_layout_from_mask(&f->ch_layout, layout);
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    auto* p = reinterpret_cast<int16_t*>(f->data[0]);
    // The fill counts values, not bytes: packed stereo keeps both channels in data[0], so 1024
    // samples take 2048 values.
    std::fill(p, p + samples * f->ch_layout.nb_channels, value);
    return f;
}

// The buffer's contents are not set here, so a test that expects silence must not take a zero in a
// new frame as proof that the mixer wrote it.
kxav::FramePtr Output(AVSampleFormat format, int samples)
{
    kxav::FramePtr f = kxav::MakeFrame();
    f->format = format;
    f->sample_rate = kRate;
    f->nb_samples = samples;
    av_channel_layout_from_mask(&f->ch_layout, AV_CH_LAYOUT_STEREO);
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    return f;
}

// One output value as a number, whatever the frame's format.
double Value(const AVFrame* frame, int sample, int channel)
{
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    // The factor 2 ties this to stereo frames, which is what Output makes. Sample 3 of channel 1
    // is value 7 of the one packed plane, or value 3 of plane 1 in a planar frame.
    const size_t i = planar ? size_t(sample) : size_t(sample) * 2 + size_t(channel);
    const uint8_t* plane = frame->extended_data[planar ? channel : 0];
    // Folding planar formats into their packed twins lets three branches serve both kinds.
    // Whatever is neither S16 nor S32 is read as float, so a new format needs its own branch.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(plane)[i];
    case AV_SAMPLE_FMT_S32: return reinterpret_cast<const int32_t*>(plane)[i];
    default: return reinterpret_cast<const float*>(plane)[i];
    }
}

} // namespace

TEST(AudioMixBuffer, SumsClipOnReadInEveryFormat)
{
    struct Case
    {
        int16_t a, b;
        AVSampleFormat format;
        double expected;
    };
    // 30000 + 10000 is 40000, which clips to 32767, or 1.0 as float. For S32 the scale is
    // 2147483647 / 32767, about 65538, so a sum clipped to -32768 would give about -2147549185,
    // below INT32_MIN, and has to be held there. The last case stays in range and must come
    // through unchanged.
    const Case cases[] = {
        {30000, 10000, AV_SAMPLE_FMT_S16, 32767},
        {30000, 10000, AV_SAMPLE_FMT_FLT, 1.0},
        {30000, 10000, AV_SAMPLE_FMT_FLTP, 1.0},
        {30000, 10000, AV_SAMPLE_FMT_S32, 2147483647},
        {-30000, -10000, AV_SAMPLE_FMT_S16P, -32768},
        {-30000, -10000, AV_SAMPLE_FMT_S32P, INT32_MIN}, // scaled -32768 would not fit
        {1000, -250, AV_SAMPLE_FMT_S16, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(av_get_sample_fmt_name(c.format) + std::string(" ") + std::to_string(c.a));
        KXAudioMixBuffer mix(2, AV_CH_LAYOUT_STEREO, kRate);
        ASSERT_TRUE(mix.IsReady());
        mix.SetTrackActive(0, true);
        mix.SetTrackActive(1, true);
        // The unequal lengths are deliberate input: track 0 is 1024 samples ahead, yet only the
        // 1024 that both tracks have may be read, and afterwards nothing is readable although
        // track 0 still has sound waiting.
        ASSERT_TRUE(mix.AddTrackSamples(0, Constant(c.a, 2048).get()));
        ASSERT_TRUE(mix.AddTrackSamples(1, Constant(c.b, 1024).get()));
        EXPECT_EQ(mix.GetReadableSamples(), 1024);

        auto out = Output(c.format, 1024);
        ASSERT_TRUE(mix.ReadMixed(out.get(), 4096)); // limited to what both tracks wrote
        const bool planar = av_sample_fmt_is_planar(c.format);
        for (int ch = 0; ch < 2; ++ch) {
            // Checks the last sample, so a conversion that stops early is noticed: values 2046 and
            // 2047 when packed, value 1023 of each plane when planar.
            const size_t i = planar ? 1023 : 1023 * 2 + ch;
            const uint8_t* plane = out->extended_data[planar ? ch : 0];
            double v = 0;
            switch (av_get_packed_sample_fmt(c.format)) {
            case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(plane)[i]; break;
            case AV_SAMPLE_FMT_S32: v = reinterpret_cast<const int32_t*>(plane)[i]; break;
            default: v = reinterpret_cast<const float*>(plane)[i]; break;
            }
            EXPECT_DOUBLE_EQ(v, c.expected);
        }
        EXPECT_EQ(mix.GetReadableSamples(), 0);
    }
}

TEST(AudioMixBuffer, ReadValuesAreEmptiedAndLaterTracksAlignToNow)
{
    KXAudioMixBuffer mix(3, AV_CH_LAYOUT_STEREO, kRate);
    // Nothing active: the whole ring reads, as silence.
    EXPECT_EQ(mix.GetReadableSamples(), KXAudioMixBuffer::kRingSamples);
    auto silence = Output(AV_SAMPLE_FMT_S16, 1024);
    // Prefilled with 99 so that the zero found in the last value must have been written by the
    // read.
    std::fill_n(reinterpret_cast<int16_t*>(silence->data[0]), 2048, int16_t{99});
    ASSERT_TRUE(mix.ReadMixed(silence.get(), 1024));
    EXPECT_EQ(reinterpret_cast<int16_t*>(silence->data[0])[2047], 0);

    mix.SetTrackActive(0, true);
    EXPECT_TRUE(mix.HasRoom(0));
    ASSERT_TRUE(mix.AddTrackSamples(0, Constant(100, 1000).get()));
    auto out = Output(AV_SAMPLE_FMT_S16, 500);
    ASSERT_TRUE(mix.ReadMixed(out.get(), 500));

    // Activated now: its first sample lands at the read position, 500 in.
    mix.SetTrackActive(1, true);
    // Track 0 still has 500 samples waiting, but the newly active track has written none, and the
    // smaller lead counts.
    EXPECT_EQ(mix.GetReadableSamples(), 0);
    ASSERT_TRUE(mix.AddTrackSamples(1, Constant(7, 500).get()));
    EXPECT_EQ(mix.GetReadableSamples(), 500);
    ASSERT_TRUE(mix.ReadMixed(out.get(), 500));
    // 100 from track 0 plus 7 from track 1: both sounds meet at the same position.
    EXPECT_EQ(reinterpret_cast<int16_t*>(out->data[0])[0], 107);

    // Advancing keeps a finished track in step; deactivating it leaves the others readable.
    mix.AdvanceTrack(1, 200);
    EXPECT_EQ(mix.GetReadableSamples(), 0); // track 0 wrote nothing past here
    mix.SetTrackActive(0, false);
    EXPECT_EQ(mix.GetReadableSamples(), 200);
    EXPECT_EQ(mix.CountActiveTracks(), 1);
}

TEST(AudioMixBuffer, TrackCountAndRoomLimits)
{
    KXAudioMixBuffer mix(300, AV_CH_LAYOUT_STEREO, kRate);
    EXPECT_EQ(mix.GetTrackCount(), 256u);
    mix.SetTrackCount(300);
    EXPECT_EQ(mix.GetTrackCount(), 256u);
    mix.SetTrackActive(255, true);
    EXPECT_TRUE(mix.IsTrackActive(255));
    mix.SetTrackActive(256, true);
    EXPECT_FALSE(mix.IsTrackActive(256));
    EXPECT_FALSE(mix.HasRoom(256));
    EXPECT_TRUE(mix.AddTrackSamples(400, Constant(1, 10).get())); // ignored, not an error

    // Dropped tracks lose their state; tracks coming back start empty.
    mix.SetTrackCount(10);
    EXPECT_EQ(mix.CountActiveTracks(), 0);
    mix.SetTrackCount(256);
    EXPECT_FALSE(mix.IsTrackActive(255));

    // A track that ran three conversion frames ahead has room for no fourth.
    mix.SetTrackActive(0, true);
    // HasRoom asks for the space of a whole conversion frame. A lead of three frames still passes;
    // the single sample added by AdvanceTrack makes it fail, so advancing uses up room just as
    // written sound does.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(mix.HasRoom(0));
        ASSERT_TRUE(mix.AddTrackSamples(0, Constant(1, KXAudioMixBuffer::kFrameSamples).get()));
    }
    EXPECT_TRUE(mix.HasRoom(0)); // exactly one frame's space is left
    mix.AdvanceTrack(0, 1);
    EXPECT_FALSE(mix.HasRoom(0));
}

TEST(AudioMixBuffer, FormatChangeMakesANewResamplerAndKeepsThePosition)
{
    KXAudioMixBuffer mix(1, AV_CH_LAYOUT_STEREO, kRate);
    mix.SetTrackActive(0, true);
    // 2205 samples at 22050 Hz last 100 ms, which is 4410 samples at the mixer's 44100 Hz.
    ASSERT_TRUE(mix.AddTrackSamples(0, Constant(1000, 2205, AV_CH_LAYOUT_MONO, 22050).get()));
    const int first = mix.GetReadableSamples();
    EXPECT_NEAR(first, 4410, 64); // the resampler may hold back a few samples
    ASSERT_TRUE(mix.AddTrackSamples(0, Constant(2000, 4410).get()));
    EXPECT_NEAR(mix.GetReadableSamples(), first + 4410, 64);

    auto out = Output(AV_SAMPLE_FMT_S16, 8820);
    ASSERT_TRUE(mix.ReadMixed(out.get(), 8820));
    const auto* p = reinterpret_cast<const int16_t*>(out->data[0]);
    // Sample 2000 lies inside the mono part. The loose bound leaves the gain of the mono spread
    // open; the next check requires equal sides.
    EXPECT_GT(p[2000 * 2], 500); // mono spread to both channels
    EXPECT_EQ(p[2000 * 2], p[2000 * 2 + 1]);
    EXPECT_EQ(p[(first + 1000) * 2], 2000); // the stereo part follows on
}

TEST(AudioMixBuffer, SumsAddedAndReadAcrossTheRingsEndKeepTheirOrderAndLeaveSilence)
{
    constexpr int kSkip = KXAudioMixBuffer::kRingSamples - 1000;
    constexpr int kCount = 3000; // 1000 before the ring's end, 2000 after
    for (const AVSampleFormat format : {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_S32})
    {
        SCOPED_TRACE(av_get_sample_fmt_name(format));
        KXAudioMixBuffer mix(2, AV_CH_LAYOUT_STEREO, kRate);
        ASSERT_TRUE(mix.IsReady());
        // Nothing active: reading silence moves the read position near the end.
        ASSERT_TRUE(mix.ReadMixed(Output(AV_SAMPLE_FMT_S16, kSkip).get(), kSkip));
        mix.SetTrackActive(0, true);
        mix.SetTrackActive(1, true);
        kxav::FramePtr ramp = Constant(0, kCount);
        auto* p = reinterpret_cast<int16_t*>(ramp->data[0]);
        for (int i = 0; i < kCount; ++i) {
            // The left side runs from -1500 to 1499 and the right from -15000 to 14990, so adding
            // 7 never clips. The different slopes expose swapped channels as well as misplaced
            // samples.
            p[2 * i] = static_cast<int16_t>(i - 1500);
            p[2 * i + 1] = static_cast<int16_t>(10 * i - 15000);
        }
        ASSERT_TRUE(mix.AddTrackSamples(0, ramp.get()));
        ASSERT_TRUE(mix.AddTrackSamples(1, Constant(7, kCount).get()));
        ASSERT_EQ(mix.GetReadableSamples(), kCount);

        auto out = Output(format, kCount);
        ASSERT_TRUE(mix.ReadMixed(out.get(), kCount));
        // One 16-bit step in the output format. A tolerance of half a step allows for rounding,
        // while a shift by one sample would be off by a full step on the left and ten on the
        // right.
        const double unit = av_get_packed_sample_fmt(format) == AV_SAMPLE_FMT_FLT ? 1 / 32767.0
                            : av_get_packed_sample_fmt(format) == AV_SAMPLE_FMT_S32 ? 2147483647 / 32767.0
                                                                                     : 1.0;
        for (int i = 0; i < kCount; ++i) {
            ASSERT_NEAR(Value(out.get(), i, 0), (i - 1500 + 7) * unit, unit / 2) << i;
            ASSERT_NEAR(Value(out.get(), i, 1), (10 * i - 15000 + 7) * unit, unit / 2) << i;
        }

        // One lap later the same places read as silence: what was read was emptied.
        mix.SetTrackActive(0, false);
        mix.SetTrackActive(1, false);
        // The first pass ended 2000 samples into the ring, so reading kRingSamples - 3000 more
        // returns to kSkip. The tracks must be inactive by then: having written nothing further,
        // they would hold the readable count at 0.
        constexpr int kLap = KXAudioMixBuffer::kRingSamples - kCount;
        ASSERT_TRUE(mix.ReadMixed(Output(AV_SAMPLE_FMT_S16, kLap).get(), kLap));
        auto again = Output(format, kCount);
        ASSERT_TRUE(mix.ReadMixed(again.get(), kCount));
        for (int i = 0; i < kCount; ++i) {
            ASSERT_EQ(Value(again.get(), i, 0), 0.0) << i;
            ASSERT_EQ(Value(again.get(), i, 1), 0.0) << i;
        }
    }
}
