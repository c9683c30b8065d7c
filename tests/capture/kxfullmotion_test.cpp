// Full-motion frames grabbed from a private Xvfb through shared memory into a real file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "capture/kxcapturesettings.h"
#include "capture/kxfullmotion.h"
#include "capture/kxvideorecorder.h"
#include "media/kxmediareader.h"
#include "model/tracks/kxcursorshape.h"
#include "../media/mediatestutil.h"
#include "tests/support/testsupport.h"

TEST(KXFullMotionFrames, PaintsTheCursorOverThePictureClippedAndBlended)
{
    std::vector<std::uint32_t> picture(4 * 3, 0xff000000u | 0x204060u);
    // 2 x 2 cursor: opaque white, transparent, half-covering red (premultiplied), opaque black.
    const std::vector<std::uint32_t> cursor{0xffffffffu, 0x00000000u, 0x80800000u, 0xff000000u};
    KXFullMotionFrames::PaintCursor(picture.data(), 4, 3, cursor, 2, 2, 3, 1); // half outside
    EXPECT_EQ(picture[1 * 4 + 3] & 0xffffffu, 0xffffffu);
    EXPECT_EQ(picture[2 * 4 + 3] & 0xffffffu, (0x80u + (0x20u * 127 + 127) / 255) << 16 |
                                                 ((0x40u * 127 + 127) / 255) << 8 | ((0x60u * 127 + 127) / 255));
    EXPECT_EQ(picture[0] & 0xffffffu, 0x204060u);
    KXFullMotionFrames::PaintCursor(picture.data(), 4, 3, cursor, 2, 2, -1, -1);
    EXPECT_EQ(picture[0] & 0xffffffu, 0u); // the cursor's black corner
    // A cursor whose pixels do not match its size paints nothing.
    KXFullMotionFrames::PaintCursor(picture.data(), 4, 3, cursor, 3, 3, 0, 0);
    EXPECT_EQ(picture[1] & 0xffffffu, 0x204060u);
}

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

TEST(KXFullMotionFrames, GrabsTheScreenAreaIntoFlashScreenVideo)
{
    KXFullMotionFrames frames;
    ASSERT_TRUE(frames.IsOk());
    // The pointer inside the area: the cursor lands in the frames.
    ASSERT_EQ(std::system("xdotool mousemove 150 120"), 0);
    KXCursorImage image;
    image.width = image.height = 8;
    image.pixels.assign(64, 0xffffffffu);
    const KXCursorShape cursor(image);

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
    for (int i = 0; i < 36; ++i)
        ASSERT_TRUE(frames.AddFrame(recorder, area, &cursor, i * 34));
    EXPECT_EQ(recorder.GetFrameCount(), 36);
    ASSERT_TRUE(recorder.CloseRecorder());

    const auto streams = mediatest::ProbeStreams(path);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "flashsv");
    EXPECT_EQ(streams[0].at("width"), "200");
    EXPECT_EQ(streams[0].at("height"), "150");

    // The first frame shows the white cursor at the pointer, the black screen elsewhere.
    CKXMediaReader reader;
    ASSERT_TRUE(reader.Open(path.string()));
    ASSERT_GT(mediatest::ReadVideoFrame(reader), 0);
    const AVFrame* frame = reader.GetVideoFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->format, AV_PIX_FMT_BGR24);
    const auto pixel = [frame](int x, int y) { return frame->data[0] + y * frame->linesize[0] + x * 3; };
    EXPECT_EQ(pixel(52, 42)[0], 255);
    EXPECT_EQ(pixel(52, 42)[2], 255);
    EXPECT_EQ(pixel(10, 10)[0], 0);
}
