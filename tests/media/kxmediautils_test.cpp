/*
 * Checks the small audio, time, codec and settings helpers with values that can be worked out by
 * hand. The audio tests build a frame with MakeAudio, fill it with known samples, let a helper
 * change or measure it in place, and read the buffer again. The others compare lookups and
 * conversions with fixed numbers, some of which are stored outside the program and so must not
 * change. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "media/kxmediaformat.h"
#include "media/kxmediasettings.h"
#include "media/kxmediautils.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace {

// A frame with its own buffer; values[c][i] is channel c, sample i.
kxav::FramePtr MakeAudio(AVSampleFormat fmt, int channels, int samples)
{
    kxav::FramePtr f = kxav::MakeFrame();
    f->format = fmt;
    f->nb_samples = samples;
    f->sample_rate = 44100;
    // Format, sample count and channel layout must all be set before av_frame_get_buffer, which
    // works out the size and number of planes from them.
    av_channel_layout_default(&f->ch_layout, channels);
    // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns a frame.
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    return f;
}

} // namespace

// The range includes first and excludes last, and a last beyond the frame is cut to its length:
// 100 to 2000 of 1152 samples leaves 1052. Each sample holds channel * 10000 + index, so a wrong
// offset or a mixed-up plane shows in the value itself.
TEST(AudioFrameTrim, PlanarFloatKeepsRangeInEveryPlane)
{
    struct Case
    {
        int first, last, expected;
    } cases[] = {{100, 1000, 900}, {100, 2000, 1052}, {0, 500, 500}};
    for (const auto& c : cases) {
        auto f = MakeAudio(AV_SAMPLE_FMT_FLTP, 2, 1152);
        for (int ch = 0; ch < 2; ++ch) {
            auto* p = reinterpret_cast<float*>(f->extended_data[ch]);
            for (int i = 0; i < 1152; ++i)
                p[i] = static_cast<float>(ch * 10000 + i);
        }
        ASSERT_EQ(kxTrimAudioFrame(f.get(), c.first, c.last), 0);
        EXPECT_EQ(f->nb_samples, c.expected);
        for (int ch = 0; ch < 2; ++ch) {
            auto* p = reinterpret_cast<float*>(f->extended_data[ch]);
            EXPECT_EQ(p[0], ch * 10000 + c.first);
            EXPECT_EQ(p[c.expected - 1], ch * 10000 + c.first + c.expected - 1);
        }
    }
}

TEST(AudioFrameTrim, InterleavedAndBadRanges)
{
    auto f = MakeAudio(AV_SAMPLE_FMT_S16, 2, 10);
    auto* p = reinterpret_cast<int16_t*>(f->data[0]);
    std::iota(p, p + 20, 0);
    ASSERT_EQ(kxTrimAudioFrame(f.get(), 3, 8), 0);
    EXPECT_EQ(f->nb_samples, 5);
    // p still points to the old start of the buffer, so the kept samples have been moved to the
    // front. Samples 3 to 7 of two channels are the values 3 * 2 = 6 up to 7 * 2 + 1 = 15.
    EXPECT_EQ(p[0], 6);
    EXPECT_EQ(p[1], 7);
    EXPECT_EQ(p[9], 15);
    // The line size follows the new length: 5 samples * 2 channels * 2 bytes = 20.
    EXPECT_EQ(f->linesize[0], 5 * 2 * 2);

    // An end before the start, a negative start and a frame without samples each give -1, and the
    // frame keeps the length it had.
    EXPECT_EQ(kxTrimAudioFrame(f.get(), 5, 4), -1);
    EXPECT_EQ(kxTrimAudioFrame(f.get(), -1, 4), -1);
    EXPECT_EQ(f->nb_samples, 5);
    kxav::FramePtr empty = kxav::MakeFrame();
    EXPECT_EQ(kxTrimAudioFrame(empty.get(), 0, 4), -1);
}

// A gain of 256 leaves samples as they are. Results match (in * gain + 128) >> 8, so halves go up:
// -3 at 128 is -1.5 and becomes -1, while 3 becomes 2. 20000 at 512 would be 40000 and stops at
// 32767 instead of wrapping to a negative value. A negative gain mutes like 0 and does not invert
// the sound.
TEST(AudioVolume, SixteenBitRoundsAndClips)
{
    struct Case
    {
        int gain;
        int16_t in, out;
    } cases[] = {{128, -3, -1}, {128, 3, 2}, {128, 1000, 500}, {512, 20000, 32767},
                 {512, -20000, -32768}, {256, 1234, 1234}, {0, 1234, 0}, {-5, 1234, 0}};
    for (const auto& c : cases) {
        auto f = MakeAudio(AV_SAMPLE_FMT_S16, 1, 1);
        reinterpret_cast<int16_t*>(f->data[0])[0] = c.in;
        kxScaleAudioVolume(f.get(), c.gain);
        EXPECT_EQ(reinterpret_cast<int16_t*>(f->data[0])[0], c.out) << c.gain << " " << c.in;
    }
}

TEST(AudioVolume, OtherFormats)
{
    // Three planar channels, so that a helper which handles just the first plane or a stereo pair
    // fails.
    auto d = MakeAudio(AV_SAMPLE_FMT_DBLP, 3, 4);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 4; ++i)
            reinterpret_cast<double*>(d->extended_data[ch])[i] = 0.5;
    kxScaleAudioVolume(d.get(), 128);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(reinterpret_cast<double*>(d->extended_data[ch])[i], 0.25);

    auto s32 = MakeAudio(AV_SAMPLE_FMT_S32, 1, 2);
    reinterpret_cast<int32_t*>(s32->data[0])[0] = 2000000000;
    reinterpret_cast<int32_t*>(s32->data[0])[1] = -2000000000;
    // Doubling gives 4000000000, which does not fit in 32 bits, so the product must be formed in a
    // wider type before it is clipped.
    kxScaleAudioVolume(s32.get(), 512);
    EXPECT_EQ(reinterpret_cast<int32_t*>(s32->data[0])[0], INT32_MAX);
    EXPECT_EQ(reinterpret_cast<int32_t*>(s32->data[0])[1], INT32_MIN);

    auto u8 = MakeAudio(AV_SAMPLE_FMT_U8, 1, 3);
    // Unsigned 8-bit silence is 128, so the gain acts on the distance from 128: 228 is 100 above,
    // half is 50, giving 178; 0 is 128 below, giving 64. Scaling the raw byte would shift silence
    // itself.
    u8->data[0][0] = 228;
    u8->data[0][1] = 128;
    u8->data[0][2] = 0;
    kxScaleAudioVolume(u8.get(), 128);
    EXPECT_EQ(u8->data[0][0], 178);
    EXPECT_EQ(u8->data[0][1], 128);
    EXPECT_EQ(u8->data[0][2], 64);
}

TEST(AudioLevel, SumOfSquaresInSixteenBitRange)
{
    auto f = MakeAudio(AV_SAMPLE_FMT_S16, 2, 2);
    const int16_t values[] = {1000, -1000, 0, 0};
    std::memcpy(f->data[0], values, sizeof values);
    double sum = 0;
    int count = 0;
    kxAnalyzeAudioLevel(f.get(), sum, count);
    // 1000 squared twice. The count takes in each value of both channels, the zeros too: 2 samples
    // * 2 channels = 4.
    EXPECT_DOUBLE_EQ(sum, 2000000.0);
    EXPECT_EQ(count, 4);

    auto fl = MakeAudio(AV_SAMPLE_FMT_FLTP, 2, 1);
    reinterpret_cast<float*>(fl->extended_data[0])[0] = 1.0f;
    reinterpret_cast<float*>(fl->extended_data[1])[0] = -0.5f;
    kxAnalyzeAudioLevel(fl.get(), sum, count);
    // Floats are brought to the 16-bit range first and lose their fraction: -0.5 * 32767 =
    // -16383.5 counts as -16383. sum and count still hold the results of the first call here, so
    // the expected values also show that the function overwrites them and does not add to them.
    EXPECT_DOUBLE_EQ(sum, 32767.0 * 32767.0 + 16383.0 * 16383.0);
    EXPECT_EQ(count, 2);
}

TEST(AudioFrameBuffer, AllocAndFree)
{
    kxav::FramePtr f = kxav::MakeFrame();
    ASSERT_EQ(kxAllocAudioFrameBuffer(f.get(), 2, 256, AV_SAMPLE_FMT_FLTP), 0);
    EXPECT_EQ(f->nb_samples, 256);
    ASSERT_NE(f->extended_data[1], nullptr);
    // The last sample of the second plane is zero, so a new buffer is silent up to its end.
    EXPECT_EQ(reinterpret_cast<float*>(f->extended_data[1])[255], 0.0f);
    EXPECT_EQ(kxFreeAudioFrameBuffer(f.get()), 0);
    EXPECT_EQ(f->data[0], nullptr);
    EXPECT_EQ(kxFreeAudioFrameBuffer(f.get()), 0); // twice is harmless
}

TEST(MediaUtils, TimeBaseAndFormatsAndClock)
{
    // The arguments are milliseconds, then the time base as numerator and denominator: ms * den /
    // (1000 * num). For 33.3 ms at 1/90000 that is 2997 ticks.
    EXPECT_EQ(kxMsToTimeBase(1000, 1, 44100), 44100);
    EXPECT_EQ(kxMsToTimeBase(33.3, 1, 90000), 2997);
    EXPECT_EQ(kxMsToTimeBase(40, 1, 25), 1);

    // A planar format is the sample type plus the non-interleaved flag. PortAudio has no 64-bit
    // float type, so doubles give paCustomFormat, the same answer as for no format at all.
    EXPECT_EQ(kxGetPaSampleFormat(AV_SAMPLE_FMT_S16P), paInt16 | paNonInterleaved);
    EXPECT_EQ(kxGetPaSampleFormat(AV_SAMPLE_FMT_FLT), paFloat32);
    EXPECT_EQ(kxGetPaSampleFormat(AV_SAMPLE_FMT_U8), paUInt8);
    EXPECT_EQ(kxGetPaSampleFormat(AV_SAMPLE_FMT_DBL), paCustomFormat);
    EXPECT_EQ(kxGetPaSampleFormat(AV_SAMPLE_FMT_NONE), paCustomFormat);

    EXPECT_EQ(kxGetEncoderName(AV_CODEC_ID_PCM_S16BE), "pcm_s16be");
    EXPECT_TRUE(kxGetEncoderName(AV_CODEC_ID_NONE).empty());

    const uint64_t a = kxGetTimeMs();
    // The result is 64 bits wide, but its value is expected to fit in 32.
    EXPECT_LT(a, uint64_t(1) << 32);
    EXPECT_GT(kxGetAVTimeMs(), 1.0e12); // wall clock: after 2001
}

// Stored codec numbers are not the enum values of the FFmpeg in use: H.264 is stored as 28, while
// its enum value is 27. A stored number must go through these two functions and not through a
// cast, or files would come back with a neighbouring codec.
TEST(StoredNumbers, CodecIdsRoundTrip)
{
    EXPECT_EQ(kxCodecIdFromStored(88), AV_CODEC_ID_FLASHSV);
    EXPECT_EQ(kxCodecIdFromStored(1), AV_CODEC_ID_MPEG1VIDEO);
    EXPECT_EQ(kxCodecIdFromStored(2), AV_CODEC_ID_MPEG2VIDEO);
    EXPECT_EQ(kxCodecIdFromStored(86021), AV_CODEC_ID_VORBIS);
    EXPECT_EQ(kxCodecIdToStored(AV_CODEC_ID_FLASHSV), 88);
    EXPECT_EQ(kxCodecIdToStored(AV_CODEC_ID_H264), 28);
    for (int stored : {1, 2, 13, 16, 19, 22, 28, 31, 88, 86017, 86021})
        EXPECT_EQ(kxCodecIdToStored(kxCodecIdFromStored(stored)), stored);
}

TEST(MediaFormatTable, Lookups)
{
    // The extension alone decides, in upper or lower case. 0 means no match, and a dot in a folder
    // name does not start an extension.
    EXPECT_EQ(kxGetMediaFormatKey("/tmp/Song.OGG"), 13);
    EXPECT_EQ(kxGetMediaFormatKey("speech.wav"), 15);
    EXPECT_EQ(kxGetMediaFormatKey("clip.WEBM"), 6);
    EXPECT_EQ(kxGetMediaFormatKey("noextension"), 0);
    EXPECT_EQ(kxGetMediaFormatKey("movie.mov"), 0);
    EXPECT_EQ(kxGetMediaFormatKey("/some.dir/file"), 0);

    // H.264 encoding depends on how FFmpeg was built; without it the table gives MPEG-4 for this
    // key.
    const int h264 = avcodec_find_encoder(AV_CODEC_ID_H264) ? AV_CODEC_ID_H264 : AV_CODEC_ID_MPEG4;
    EXPECT_EQ(kxGetMediaFormatVideoCodec(4), h264);
    EXPECT_EQ(kxGetMediaFormatVideoCodec(8), AV_CODEC_ID_FLASHSV);
    // 0 covers two cases: a format with sound alone (11) and a key that has no entry (9).
    EXPECT_EQ(kxGetMediaFormatVideoCodec(11), 0);
    EXPECT_EQ(kxGetMediaFormatVideoCodec(9), 0);

    for (int key : {0, 9, 10, 99})
        EXPECT_TRUE(kxGetMediaFormatText(key).empty()) << key;
    EXPECT_EQ(kxGetMediaFormatText(7), "ogv");
    EXPECT_EQ(kxGetMediaFormatValue(16), AV_CODEC_ID_PCM_S16BE);
    EXPECT_EQ(kxGetMediaFormatValue(13), AV_CODEC_ID_VORBIS);
    EXPECT_EQ(kxGetMediaFormatValue(0), 0);

    int entries = 0;
    // An entry with key 0 ends the table, which is why 0 can stand for "not found" in the lookups
    // above. A new format must go before that entry and changes the count below.
    for (const KXMediaFormat* f = kxGetMediaFormatTable(); f->key != 0; ++f)
        ++entries;
    EXPECT_EQ(entries, 14);
    EXPECT_EQ(kxGetMediaFormatTable(), kxGetMediaFormatTable());
}

TEST(MediaSettings, DefaultsCopiesAndUnspecified)
{
    KXMediaSettings source;
    EXPECT_EQ(source.audioCodec, -1);
    EXPECT_EQ(source.timeBaseDen, 1000);
    EXPECT_EQ(source.sampleFormat, AV_SAMPLE_FMT_S16);
    long v = 0;
    ASSERT_TRUE(KXMediaSettings::GetParam(source.videoParams, "qmin", v));
    EXPECT_EQ(v, 5);

    source.videoCodecOptions.Set("preset", "fast");
    source.audioParams["bit_rate"] = 64000L;
    {
        KXMediaSettings copy;
        copy.Assign(source);
        // Assign must copy the options and parameters deeply. The copy is changed and then
        // destroyed, and the source is read again after the block to show that neither step
        // reached it.
        EXPECT_STREQ(copy.videoCodecOptions.Get("preset"), "fast");
        copy.audioParams["bit_rate"] = 1L;
        copy.Destroy();
    }
    EXPECT_STREQ(source.videoCodecOptions.Get("preset"), "fast");
    ASSERT_TRUE(KXMediaSettings::GetParam(source.audioParams, "bit_rate", v));
    EXPECT_EQ(v, 64000);

    KXMediaSettings copied(source);
    // Different pointers: each object has its own option dictionary, so destroying one leaves the
    // other's intact.
    EXPECT_NE(copied.videoCodecOptions.Get(), source.videoCodecOptions.Get());

    // Unspecified is a state of its own and not the defaults: the time base is 0/0 instead of
    // 1/1000, and sizes and rates are -1. qmax is still there with 5, while gop_size is missing,
    // so readers of the parameters must check what GetParam returns.
    source.SetUnspecified();
    EXPECT_EQ(source.timeBaseNum, 0);
    EXPECT_EQ(source.timeBaseDen, 0);
    EXPECT_EQ(source.width, -1);
    EXPECT_EQ(source.sampleRate, -1);
    ASSERT_TRUE(KXMediaSettings::GetParam(source.videoParams, "qmax", v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(KXMediaSettings::GetParam(source.videoParams, "gop_size", v));
}
