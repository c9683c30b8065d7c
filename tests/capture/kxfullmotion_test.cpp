// Full-motion frames grabbed from a private Xvfb through shared memory into a real file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "capture/kxcapturesettings.h"
#include "capture/kxfullmotion.h"
#include "capture/kxvideorecorder.h"
#include "media/kxmediareader.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorshape.h"
#include "../media/mediatestutil.h"
#include "tests/support/testsupport.h"

TEST(KXFullMotionFrames, PacesToTheFrameInterval)
{
    struct Case
    {
        double rate;
        int since;
        int delay;
    } cases[] = {{30, 0, 28}, {30, 20, 8}, {30, 23, 0}, {29.5, 0, 0}, {31, 40, 0}, {30, 33, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        EXPECT_EQ(KXFullMotionFrames::PaceDelay(c.rate, 30, 33, c.since), c.delay);
    }
}

namespace {

// 8 x 8, hot spot (3, 2): the left column opaque white, the rest red at half cover.
KXCursorShape HalfRedCursor()
{
    KXCursorImage image;
    image.width = image.height = 8;
    image.hotX = 3;
    image.hotY = 2;
    image.pixels.assign(64, 0x80800000u);
    for (int row = 0; row < 8; ++row)
        image.pixels[static_cast<size_t>(row) * 8] = 0xffffffffu;
    return KXCursorShape(image);
}

// Records frames of the area (100, 80, 200, 150) with the pointer at (150, 120) and hands the
// first decoded frame's pixels (B G R) to check.
void RecordFrames(KXFullMotionFrames& frames, const KXCursorShape& cursor, int count,
                  const std::function<void(const AVFrame&)>& check)
{
    ASSERT_TRUE(frames.IsOk());
    ASSERT_EQ(std::system("xdotool mousemove 150 120"), 0);
    kxtest::TempDir dir;
    const auto path = dir / "video_grab.mkv";
    KXCaptureSettings settings;
    KXMediaSettings video = settings.videoSettings;
    video.width = 200;
    video.height = 150;
    KXVideoRecorder recorder;
    recorder.SetSettings(video);
    ASSERT_TRUE(recorder.StartRecord(path.string()));
    const wxRect area(100, 80, 200, 150);
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(frames.AddFrame(recorder, area, &cursor, i * 34));
    EXPECT_EQ(recorder.GetFrameCount(), count);
    ASSERT_TRUE(recorder.CloseRecorder());

    const auto streams = mediatest::ProbeStreams(path);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "flashsv");
    EXPECT_EQ(streams[0].at("width"), "200");
    EXPECT_EQ(streams[0].at("height"), "150");

    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(path.string()));
    ASSERT_GT(mediatest::ReadVideoFrame(reader), 0);
    const AVFrame* frame = reader.GetVideoFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->format, AV_PIX_FMT_BGR24);
    check(*frame);
}

const std::uint8_t* Pixel(const AVFrame& frame, int x, int y)
{
    return frame.data[0] + y * frame.linesize[0] + x * 3;
}

} // namespace

TEST(KXFullMotionFrames, GrabsTheScreenAreaWithTheCursorOnItsHotSpot)
{
    KXFullMotionFrames frames;
    const KXCursorShape cursor = HalfRedCursor();
    // The pointer lies at (50, 40) of the area: the shape's top left at (47, 38), over the
    // black screen.
    RecordFrames(frames, cursor, 36, [](const AVFrame& frame) {
        EXPECT_EQ(Pixel(frame, 47, 38)[0], 255);
        EXPECT_EQ(Pixel(frame, 47, 38)[2], 255);
        EXPECT_EQ(Pixel(frame, 54, 45)[0], 0);
        EXPECT_EQ(Pixel(frame, 54, 45)[2], 128);
        EXPECT_EQ(Pixel(frame, 46, 38)[2], 0);
        EXPECT_EQ(Pixel(frame, 47, 37)[0], 0);
        EXPECT_EQ(Pixel(frame, 55, 40)[2], 0);
        EXPECT_EQ(Pixel(frame, 10, 10)[0], 0);
    });
}

TEST(KXFullMotionFrames, DrawsTheHighlightCentredUnderTheCursor)
{
    CKXCursorHighlight highlight; // a yellow circle of radius 16
    KXFullMotionFrames frames(0, &highlight);
    const KXCursorShape cursor = HalfRedCursor();
    RecordFrames(frames, cursor, 2, [](const AVFrame& frame) {
        // Inside the circle, beside the shape on either side: yellow over black.
        for (const wxPoint& p : {wxPoint(40, 40), wxPoint(60, 40), wxPoint(50, 52)}) {
            SCOPED_TRACE(p.x * 1000 + p.y);
            EXPECT_GT(Pixel(frame, p.x, p.y)[2], 0);
            EXPECT_GT(Pixel(frame, p.x, p.y)[1], 0);
            EXPECT_EQ(Pixel(frame, p.x, p.y)[0], 0);
        }
        // Outside it, and the shape itself on top.
        EXPECT_EQ(Pixel(frame, 70, 40)[2], 0);
        EXPECT_EQ(Pixel(frame, 50, 20)[1], 0);
        EXPECT_EQ(Pixel(frame, 47, 38)[0], 255);
    });
}
