// The full-motion recorder writing real files, checked with ffprobe and read back.
#include <gtest/gtest.h>

#include <vector>

#include "capture/kxcapturesettings.h"
#include "capture/kxvideorecorder.h"
#include "media/kxmediareader.h"
#include "../media/mediatestutil.h"
#include "tests/support/testsupport.h"

namespace {

// Feeds generated pictures with made-up capture times to a recorder, then checks the frame count,
// the decoded pixels or the probed stream against what went in. Settings go in before StartRecord
// opens a file in a temporary folder, and the file has to be finished before it is probed or
// decoded. Times are plain millisecond numbers, so nothing waits on a clock. Blue tells one
// picture from the next, green tells the pixels within a picture apart.
struct VideoRecorderTestPicture
{
    int width;
    int height;
    std::vector<std::uint8_t> pixels;

    // Pixels are four bytes, blue, green, red and a fourth left at 0, with no padding between
    // rows.
    VideoRecorderTestPicture(int w, int h, std::uint8_t shade) : width(w), height(h), pixels(size_t(w) * h * 4)
    {
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = shade;
            // Green counts pixels and starts again after 250, so rows differ: at width 160, row 1
            // starts with 160 and row 2 with 320 - 251 = 69. A shifted row would not match.
            pixels[i + 1] = std::uint8_t(i / 4 % 251);
            pixels[i + 2] = 40;
        }
    }
    // The picture is often a temporary that dies with the calling statement, so the recorder must
    // be done with these pixels when AddFrame returns.
    bool AddTo(KXVideoRecorder& recorder, int time) const
    {
        return recorder.AddFrame(pixels.data(), width, height, width * 4, time);
    }
};

KXMediaSettings VideoRecorderTestSettings(int width, int height)
{
    KXCaptureSettings capture;
    KXMediaSettings settings = capture.videoSettings; // flashsv, 1/30
    settings.width = width;
    settings.height = height;
    return settings;
}

} // namespace

TEST(KXVideoRecorder, WritesFlashScreenVideoAtTheAreaSize)
{
    kxtest::TempDir dir;
    const auto path = dir / "video_1.mkv";
    KXVideoRecorder recorder;
    recorder.SetSettings(VideoRecorderTestSettings(322, 242));
    ASSERT_TRUE(recorder.StartRecord(path.string()));
    // Frame 2 comes 68 ms after the first, 2.04 ticks of 1/30 s, and frame 3 after 99 ms, 2.97
    // ticks. Getting all 45 frames needs stamps rounded to the nearest tick, since cutting off
    // would put both on stamp 2.
    for (int i = 0; i < 45; ++i)
        ASSERT_TRUE(VideoRecorderTestPicture(322, 242, std::uint8_t(i * 5)).AddTo(recorder, 5000 + i * 33 + i % 3));
    EXPECT_EQ(recorder.GetFrameCount(), 45);
    EXPECT_EQ(recorder.GetDuration(), 44 * 33 + 44 % 3);
    EXPECT_NEAR(recorder.GetActualRate(), 44 * 1000.0 / (44 * 33 + 2), 0.01);
    EXPECT_TRUE(recorder.CloseRecorder());
    EXPECT_FALSE(recorder.IsOpen());

    const auto streams = mediatest::ProbeStreams(path);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "flashsv");
    EXPECT_EQ(streams[0].at("width"), "322");
    EXPECT_EQ(streams[0].at("height"), "242");
    // The last frame has stamp 44 and lasts one tick itself, which gives 45 / 30 = 1.5 s.
    const double duration = std::stod(mediatest::ProbeFormat(path).at("duration"));
    EXPECT_NEAR(duration, 1.5, 0.1);
}

// Each frame is filled into a buffer the encoder no longer holds: a buffer shared with the
// frame before would show up as a picture repeated or mixed with the next one.
TEST(KXVideoRecorder, EveryFrameDecodesToItsOwnPicture)
{
    kxtest::TempDir dir;
    const auto path = dir / "video_frames.mkv";
    constexpr int kFrames = 40;
    KXVideoRecorder recorder;
    recorder.SetSettings(VideoRecorderTestSettings(160, 120));
    ASSERT_TRUE(recorder.StartRecord(path.string()));
    // 34 ms is longer than a tick of 33.3 ms, so no frame is skipped for repeating a stamp. The
    // shade ends at 39 * 6 = 234 and never wraps.
    for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(VideoRecorderTestPicture(160, 120, std::uint8_t(i * 6)).AddTo(recorder, i * 34));
    ASSERT_TRUE(recorder.CloseRecorder());

    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(path.string()));
    int decoded = 0;
    while (mediatest::ReadVideoFrame(reader) > 0) {
        const AVFrame* frame = reader.GetVideoFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->format, AV_PIX_FMT_BGR24);
        const VideoRecorderTestPicture expected(160, 120, std::uint8_t(decoded * 6));
        int wrong = 0;
        // The codec is lossless, so bytes must match exactly. Decoded rows are linesize bytes
        // apart and may be padded, while the source rows are not.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                const std::uint8_t* got = frame->data[0] + y * frame->linesize[0] + x * 3;
                const std::uint8_t* want = expected.pixels.data() + (y * 160 + x) * 4;
                wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
            }
        EXPECT_EQ(wrong, 0) << "frame " << decoded;
        ++decoded;
    }
    EXPECT_EQ(decoded, kFrames);
}

// The writer makes an odd size even (a window of 1366 x 741 is recorded at 1366 x 742): every
// picture of the area still becomes a frame, its last row and column repeated at the edge.
TEST(KXVideoRecorder, AnAreaOfOddSizeKeepsEveryFrame)
{
    kxtest::TempDir dir;
    const auto path = dir / "video_odd.mkv";
    KXVideoRecorder recorder;
    recorder.SetSettings(VideoRecorderTestSettings(161, 121));
    ASSERT_TRUE(recorder.StartRecord(path.string()));
    VideoRecorderTestPicture picture(161, 121, 0);
    // Row 120 is the last one captured and alone has blue 200, so a row 121 repeated from it can
    // be told from a black filler.
    for (int x = 0; x < 161; ++x)
        picture.pixels[(120 * 161 + x) * 4] = 200; // the last row's blue
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(picture.AddTo(recorder, i * 34));
    EXPECT_EQ(recorder.GetFrameCount(), 10);
    ASSERT_TRUE(recorder.CloseRecorder());

    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(path.string()));
    ASSERT_GT(mediatest::ReadVideoFrame(reader), 0);
    const AVFrame* frame = reader.GetVideoFrame();
    ASSERT_EQ(frame->width, 162);
    ASSERT_EQ(frame->height, 122);
    const auto blue = [&](int x, int y) { return frame->data[0][y * frame->linesize[0] + x * 3]; };
    EXPECT_EQ(blue(160, 121), 200);
    EXPECT_EQ(blue(161, 121), 200);
    EXPECT_EQ(blue(161, 10), blue(160, 10));
}

TEST(KXVideoRecorder, FramesAreStampedByCaptureTimeAndNeverRepeatAStamp)
{
    kxtest::TempDir dir;
    KXVideoRecorder recorder;
    recorder.SetSettings(VideoRecorderTestSettings(64, 48));
    ASSERT_TRUE(recorder.StartRecord((dir / "video_2.mkv").string()));
    const VideoRecorderTestPicture picture(64, 48, 9);
    // A stamp is the time since the first frame in ticks of 1/30 s: 1040 gives 40 * 30 / 1000 =
    // 1.2, so stamp 1. Going from 1 to 3 is allowed, going back or repeating is not. The rows
    // build on each other, so their order matters.
    struct Step
    {
        int time;
        int frames; // written after the step
    } steps[] = {
        {1000, 1}, // first: stamp 0
        {1010, 1}, // 10 ms at 30 fps: stamp 0 again, skipped
        {990, 1},  // before the start: skipped
        {1040, 2}, // stamp 1
        {1040, 2}, // not later than the previous frame
        {1045, 2}, // still stamp 1
        {1100, 3}, // stamp 3
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        // A skipped frame still counts as success; only the frame count shows the difference.
        EXPECT_TRUE(picture.AddTo(recorder, step.time));
        EXPECT_EQ(recorder.GetFrameCount(), step.frames);
    }
    // A picture of another size is refused, not copied.
    EXPECT_FALSE(VideoRecorderTestPicture(32, 48, 0).AddTo(recorder, 1200));
    EXPECT_EQ(recorder.GetFrameCount(), 3);
    EXPECT_TRUE(recorder.CloseRecorder());
}

TEST(KXVideoRecorder, ConvertsForEncodersOfOtherFormatsAndRestarts)
{
    kxtest::TempDir dir;
    KXVideoRecorder recorder;
    KXMediaSettings settings = VideoRecorderTestSettings(96, 64);
    settings.videoCodec = AV_CODEC_ID_MPEG4;
    settings.pixelFormat = AV_PIX_FMT_YUV420P;
    recorder.SetSettings(settings);
    const auto first = dir / "video_a.avi";
    ASSERT_TRUE(recorder.StartRecord(first.string()));
    ASSERT_TRUE(VideoRecorderTestPicture(96, 64, 200).AddTo(recorder, 0));
    // A new start closes the open file and counts again.
    const auto second = dir / "video_b.avi";
    ASSERT_TRUE(recorder.StartRecord(second.string()));
    EXPECT_EQ(recorder.GetFrameCount(), 0);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(VideoRecorderTestPicture(96, 64, 200).AddTo(recorder, 700 + i * 34));
    EXPECT_EQ(recorder.GetFrameCount(), 10);
    EXPECT_TRUE(recorder.CloseRecorder());
    // The first file was closed only by the second StartRecord, so probing it shows that a restart
    // leaves a complete file behind.
    for (const auto& path : {first, second}) {
        const auto streams = mediatest::ProbeStreams(path);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].at("codec_name"), "mpeg4");
        EXPECT_EQ(streams[0].at("pix_fmt"), "yuv420p");
    }

    mediatest::LogCapture log;
    EXPECT_FALSE(recorder.StartRecord((dir / "missing" / "video.avi").string()));
    bool logged = false;
    for (const auto& [level, text] : log.lines)
        logged = logged || text.Contains("Could not open output file");
    EXPECT_TRUE(logged);
}
