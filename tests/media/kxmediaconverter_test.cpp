/*
 * Runs CKXMediaConverter on clips generated for each test and examines the written files with the
 * probe helpers. The last argument of ConvertFile and ConvertSource chooses between waiting for
 * the end and returning while the conversion runs; only the stop test uses the latter. Together
 * the tests cover progress events, resampling, scaling, joined segments, error texts, reuse after
 * a failure and stopping midway.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "media/kxmedia.h"
#include "media/kxmediaconverter.h"
#include "mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace fs = std::filesystem;

namespace {

// Target for the sound tests: 16-bit big-endian PCM, mono, 8000 Hz, no video. SetUnspecified has
// to come first, since it would otherwise wipe the values set below it.
KXMediaSettings WaveformSettings()
{
    KXMediaSettings s;
    s.SetUnspecified();
    s.audioCodec = AV_CODEC_ID_PCM_S16BE;
    s.videoCodec = 0;
    s.sampleRate = 8000;
    s.channels = 1;
    s.channelLayout = AV_CH_LAYOUT_MONO;
    s.sampleFormat = AV_SAMPLE_FMT_S16;
    return s;
}

// Keeps the percentages as they are queued (from the conversion thread).
class ProgressLog : public wxEvtHandler
{
public:
    // Overriding QueueEvent itself catches each percentage at the moment it is posted, so no event
    // loop has to run. The lock is needed because the caller is the conversion thread while the
    // test reads the vectors from its own.
    void QueueEvent(wxEvent* event) override
    {
        std::lock_guard lock(m_mutex);
        values.push_back(static_cast<CKXThreadEvent*>(event)->GetInt());
        ids.push_back(event->GetId());
        // wxEvtHandler::QueueEvent owns the event it is given, so an override that does not pass
        // it on must delete it.
        delete event;
    }
    std::mutex m_mutex;
    std::vector<int> values;
    std::vector<int> ids;
};

} // namespace

TEST(MediaConverter, SineToWaveformAuWithMonotoneProgress)
{
    kxtest::TempDir dir;
    const fs::path in = dir / "sine.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=10", "-ac",
                                      "2"},
                                     in));
    const fs::path out = dir / "sine.au";

    CKXMediaConverter converter;
    ProgressLog log;
    converter.SetEventHandler(&log, 7);
    converter.SetOutputSettings(WaveformSettings());
    ASSERT_TRUE(converter.ConvertFile(in.string(), out.string(), true)) << converter.GetLastError();
    EXPECT_EQ(converter.GetState(), CKXMediaConverter::kIdle);
    EXPECT_EQ(converter.GetProgress(), 100);
    std::lock_guard lock(log.m_mutex);
    // At least three values prove that progress was reported along the way and not just at the
    // end. The sort check allows repeated percentages but no step backwards.
    ASSERT_GE(log.values.size(), 3u);
    EXPECT_TRUE(std::is_sorted(log.values.begin(), log.values.end()));
    EXPECT_EQ(log.values.back(), 100);
    EXPECT_EQ(log.ids.back(), 7);

    const auto streams = mediatest::ProbeStreams(out);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "pcm_s16be");
    EXPECT_EQ(streams[0].at("sample_rate"), "8000");
    EXPECT_EQ(streams[0].at("channels"), "1");
    // 80000 samples at 8000 Hz make the 10 seconds; resampling from 44100 Hz may shift the end
    // slightly, hence the tolerance.
    EXPECT_NEAR(std::stod(mediatest::ProbeFormat(out).at("duration")), 10.0, 0.05);
    // 24-byte header and 2 bytes per sample.
    EXPECT_NEAR(static_cast<double>(fs::file_size(out)), 24 + 10 * 8000 * 2, 8000 * 2 * 0.02);
}

TEST(MediaConverter, VideoGetsScaledAndReformattedOrPassedThrough)
{
    kxtest::TempDir dir;
    const fs::path in = dir / "clip.mkv";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f", "lavfi",
                                      "-i", "sine=duration=2", "-pix_fmt", "yuv420p", "-c:v", "mpeg4", "-c:a",
                                      "pcm_s16le", "-shortest"},
                                     in));
    // A value of -1 leaves that property unspecified, so the output has to take it from the
    // source; size and pixFmt hold what the probe should then report.
    struct Case
    {
        int width, height, pixelFormat;
        std::string size, pixFmt;
    };
    const Case cases[] = {
        {-1, -1, -1, "320x240", "yuv420p"},                      // everything from the source
        {160, 120, -1, "160x120", "yuv420p"},                    // scaler only
        {-1, -1, AV_PIX_FMT_YUV444P, "320x240", "yuv444p"},      // pixel converter only
        {176, 144, AV_PIX_FMT_YUV444P, "176x144", "yuv444p"},    // both in one chain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size + " " + c.pixFmt);
        const fs::path out = dir / "out.mkv";
        KXMediaSettings s;
        s.SetUnspecified();
        s.videoCodec = AV_CODEC_ID_FFV1; // takes every pixel format used here
        s.width = c.width;
        s.height = c.height;
        s.pixelFormat = c.pixelFormat;
        // A fresh converter for each case, so no scaler or pixel converter from the case before
        // can influence the result.
        CKXMediaConverter converter;
        converter.SetOutputSettings(s);
        ASSERT_TRUE(converter.ConvertFile(in.string(), out.string(), true)) << converter.GetLastError();
        const auto streams = mediatest::ProbeStreams(out);
        ASSERT_EQ(streams.size(), 2u);
        // The order of the streams in the output is not part of the test, so video and audio are
        // told apart by codec_type.
        const auto& video = streams[0].at("codec_type") == "video" ? streams[0] : streams[1];
        const auto& audio = streams[0].at("codec_type") == "video" ? streams[1] : streams[0];
        EXPECT_EQ(video.at("width") + "x" + video.at("height"), c.size);
        EXPECT_EQ(video.at("pix_fmt"), c.pixFmt);
        // No audio property is set, and 44100 Hz is the default rate of FFmpeg's sine source, so
        // the rate must come through unchanged.
        EXPECT_EQ(audio.at("sample_rate"), "44100");
        EXPECT_NEAR(std::stod(mediatest::ProbeFormat(out).at("duration")), 2.0, 0.1);
    }
}

TEST(MediaConverter, SegmentsWithDifferentRatesRebuildTheAudioGraph)
{
    kxtest::TempDir dir;
    const fs::path a = dir / "a.wav";
    const fs::path b = dir / "b.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=sample_rate=22050:duration=2", "-ac", "1"}, a));
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=sample_rate=44100:duration=2", "-ac", "2"}, b));
    // Start and end are in milliseconds. The first segment plays 0 to 1500 of a mono file at 22050
    // Hz, the second 500 to 2000 of a stereo file at 44100 Hz. Each gives 1.5 s, so the joined
    // file must last 3 s, although the input format changes in the middle.
    std::vector<KXMediaInput> segments(2);
    segments[0].path = a.string();
    segments[0].end = 1500;
    segments[1].path = b.string();
    segments[1].start = 500;
    segments[1].end = 2000;

    const fs::path out = dir / "joined.au";
    CKXMediaConverter converter;
    converter.SetOutputSettings(WaveformSettings());
    ASSERT_TRUE(converter.ConvertSource(std::move(segments), out.string(), true)) << converter.GetLastError();
    EXPECT_NEAR(std::stod(mediatest::ProbeFormat(out).at("duration")), 3.0, 0.05);
}

TEST(MediaConverter, FailuresKeepTheirOwnText)
{
    kxtest::TempDir dir;
    CKXMediaConverter converter;
    EXPECT_FALSE(converter.ConvertFile((dir / "missing.wav").string(), (dir / "out.au").string(), true));
    EXPECT_FALSE(converter.GetLastError().empty());
    // A reader opened on the same missing path supplies the expected text, so the test does not
    // depend on its wording. It shows that the converter passes the reader's error on unchanged.
    CKXMediaReader reader;
    reader.Open((dir / "missing.wav").string());
    EXPECT_EQ(converter.GetLastError(), reader.GetLastError());
    EXPECT_EQ(converter.GetState(), CKXMediaConverter::kIdle);

    const fs::path in = dir / "tone.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=duration=1"}, in));
    // Here the input is good and the output folder does not exist, so the failure comes from the
    // writing side.
    EXPECT_FALSE(converter.ConvertFile(in.string(), (dir / "no-such-dir" / "out.au").string(), true));
    EXPECT_FALSE(converter.GetLastError().empty());

    // Reset clears the error; the converter is reusable.
    converter.Reset();
    EXPECT_TRUE(converter.GetLastError().empty());
    converter.SetOutputSettings(WaveformSettings());
    EXPECT_TRUE(converter.ConvertFile(in.string(), (dir / "out.au").string(), true)) << converter.GetLastError();
}

TEST(MediaConverter, StopEndsARunningConversionAtOnce)
{
    kxtest::TempDir dir;
    const fs::path in = dir / "long.flac";
    // Five minutes of sound, so that the conversion is still under way when the stop comes.
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=sample_rate=48000:duration=300", "-ac", "2"}, in));
    CKXMediaConverter converter;
    converter.SetOutputSettings(WaveformSettings());
    ASSERT_TRUE(converter.ConvertFile(in.string(), (dir / "out.au").string(), false));
    EXPECT_NE(converter.GetState(), CKXMediaConverter::kIdle);
    // Waiting for the first progress makes sure that StopThread interrupts real work and not a
    // thread that is still starting up.
    ASSERT_TRUE(kxtest::WaitUntil([&] { return converter.GetProgress() > 0; }, std::chrono::seconds(30)));
    const auto before = std::chrono::steady_clock::now();
    converter.StopThread();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
    EXPECT_EQ(converter.GetState(), CKXMediaConverter::kIdle);
}

// Runs during static initialization, before the tests start, as GoogleTest requires for
// environments. GoogleTest owns the object, so nothing here deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
