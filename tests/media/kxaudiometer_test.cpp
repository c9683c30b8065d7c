#include <gtest/gtest.h>

#include <cmath>
#include <memory>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include "media/kxaudiometer.h"
#include "media/kxavptr.h"

namespace {

// A frame of constant value on every channel: its rms is that value on the 16-bit scale.
kxav::FramePtr ConstantFrame(int channels, int rate, int samples, int16_t value)
{
    kxav::FramePtr frame = kxav::MakeFrame();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = rate;
    frame->nb_samples = samples;
    av_channel_layout_default(&frame->ch_layout, channels);
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    auto* v = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < samples * channels; ++i)
        v[i] = (i % 2) ? value : static_cast<int16_t>(-value);
    return frame;
}

} // namespace

TEST(AudioLevelAccumulator, PostsOncePerUpdateIntervalOfAudio)
{
    // 44100 Hz stereo at ten readings a second: 8820 samples; frames of 1024 per channel
    // reach it with the fifth frame, which then carries 10240.
    KXAudioLevelAccumulator meter(10);
    auto frame = ConstantFrame(2, 44100, 1024, 3277);
    int16_t rms = -1;
    double count = -1;
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(meter.Add(frame.get(), rms, count)) << i;
    ASSERT_TRUE(meter.Add(frame.get(), rms, count));
    EXPECT_EQ(rms, 3277);
    EXPECT_EQ(count, 10240.0);
    EXPECT_FALSE(meter.Add(frame.get(), rms, count)); // the sums started again

    // The calibration meter reads 25 times a second: 3528 samples, the second frame.
    KXAudioLevelAccumulator fast(25);
    EXPECT_FALSE(fast.Add(frame.get(), rms, count));
    EXPECT_TRUE(fast.Add(frame.get(), rms, count));
    EXPECT_EQ(count, 4096.0);
}

TEST(AudioLevelAccumulator, FramesWithoutChannelsPostAtOnce)
{
    KXAudioLevelAccumulator meter(10);
    kxav::FramePtr frame = kxav::MakeFrame();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 44100;
    int16_t rms = -1;
    double count = -1;
    EXPECT_TRUE(meter.Add(frame.get(), rms, count));
    EXPECT_EQ(rms, 0);
    EXPECT_EQ(count, 0.0);
}

TEST(AudioLevel, RmsIsTruncatedAndHeldToTheScale)
{
    EXPECT_EQ(kxRmsLevel(0.0, 0.0), 0);
    EXPECT_EQ(kxRmsLevel(100.0 * 100.0 * 4 + 3, 4.0), 100);
    // Float samples past full scale must not wrap into negative levels.
    EXPECT_EQ(kxRmsLevel(2.0 * 40000.0 * 40000.0, 2.0), 32767);
}

TEST(AudioEvents, ClonesCarryEveryValue)
{
    CKXAudioFrameAnalyzedEvent event(42, -32768, 32767, 1234, 8820.0);
    std::unique_ptr<wxEvent> copy(event.Clone());
    auto* analyzed = dynamic_cast<CKXAudioFrameAnalyzedEvent*>(copy.get());
    ASSERT_NE(analyzed, nullptr);
    EXPECT_EQ(analyzed->GetId(), 42);
    EXPECT_EQ(analyzed->GetEventType(), kxEVT_AUDIO_FRAME_ANALYZED);
    EXPECT_EQ(analyzed->GetScaleMin(), -32768);
    EXPECT_EQ(analyzed->GetScaleMax(), 32767);
    EXPECT_EQ(analyzed->GetRms(), 1234);
    EXPECT_EQ(analyzed->GetSampleCount(), 8820.0);

    CKXAudioVolumeChangedEvent volume(7, 350);
    std::unique_ptr<wxEvent> volumeCopy(volume.Clone());
    auto* changed = dynamic_cast<CKXAudioVolumeChangedEvent*>(volumeCopy.get());
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetEventType(), kxEVT_AUDIO_VOLUME_CHANGED);
    EXPECT_EQ(changed->GetVolume(), 350);
}
