// The cursor recorder on its own thread, fed samples as the hook listener feeds them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "capture/kxcursorrecorder.h"

namespace {

KXCursorImage RecorderTestImage(std::uint32_t colour)
{
    KXCursorImage image;
    image.width = 4;
    image.height = 4;
    image.hotX = 1;
    image.hotY = 2;
    image.pixels.assign(16, colour);
    return image;
}

// Waits for the recorder thread to take every sample by stopping it.
std::vector<KXCursorEvent> RecorderTestStop(KXCursorRecorder& recorder)
{
    EXPECT_TRUE(recorder.StopRecording());
    std::vector<KXCursorEvent> points;
    for (const auto& [time, event] : recorder.GetPointMap().GetEvents())
        points.push_back(*event);
    return points;
}

} // namespace

TEST(KXCursorRecorder, KeepsMovesOfMoreThanTenPixelsActionsAndVisibilityChanges)
{
    KXCursorRecorder recorder;
    recorder.SetShapeReader([](std::uint64_t, KXCursorImage&) { return false; });
    ASSERT_TRUE(recorder.StartRecording(2, nullptr, false));
    recorder.AddSample(0, 0, 100, 100, true, false, 0);   // first: 100 px from (0, 0)
    recorder.AddSample(10, 0, 106, 108, true, false, 0);  // exactly 10 px: dropped
    recorder.AddSample(20, 0, 108, 108, true, true, 1);   // a click: kept however close
    recorder.AddSample(30, 0, 108, 108, false, false, 0); // hidden: kept
    recorder.AddSample(40, 0, 120, 108, false, false, 0); // 12 px: kept
    recorder.AddSample(40, 0, 140, 108, false, false, 0); // same time: overwrites
    const auto points = RecorderTestStop(recorder);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].time, 0);
    EXPECT_EQ(points[1].time, 20);
    EXPECT_EQ(points[1].kind, 1);
    EXPECT_EQ(points[1].keep, 1);
    EXPECT_EQ(points[2].state, 0);
    EXPECT_EQ(points[3].x, 140);
}

TEST(KXCursorRecorder, SecondClickCloseByWithinDoubleClickTimeGivesOneDoubleClick)
{
    kxSetDoubleClickTime(400);
    KXCursorRecorder recorder;
    ASSERT_TRUE(recorder.StartRecording(2, nullptr, false));
    recorder.AddSample(100, 0, 50, 50, true, true, 1);
    recorder.AddSample(300, 0, 53, 50, true, true, 1); // 3 px, 200 ms later
    recorder.AddSample(2000, 0, 50, 50, true, true, 1); // too late: its own click
    const auto points = RecorderTestStop(recorder);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].time, 100);
    EXPECT_EQ(points[0].kind, 4);
    EXPECT_EQ(points[1].kind, 1);
}

TEST(KXCursorRecorder, FullMotionKeepsFirstAndLatestPoint)
{
    KXCursorRecorder recorder;
    ASSERT_TRUE(recorder.StartRecording(2, nullptr, true));
    for (int i = 0; i < 50; ++i)
        recorder.AddSample(i * 10, 0, 100 + i * 20, 5, true, false, 0);
    const auto points = RecorderTestStop(recorder);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].time, 0);
    EXPECT_EQ(points[1].time, 490);
    EXPECT_EQ(points[1].x, 1080);
}

TEST(KXCursorRecorder, ShapeChangesAreRecordedAndEqualPicturesShared)
{
    std::atomic<int> reads{0};
    KXCursorRecorder recorder;
    recorder.SetShapeReader([&reads](std::uint64_t handle, KXCursorImage& image) {
        ++reads;
        // Serials 1 and 3 show the same picture.
        image = RecorderTestImage(handle == 2 ? 0xff00ff00u : 0xffff0000u);
        return true;
    });
    ASSERT_TRUE(recorder.StartRecording(1, nullptr, false));
    recorder.AddSample(0, 1, 10, 10, true, false, 0);
    recorder.AddSample(10, 1, 12, 10, true, false, 0); // same shape, 2 px: dropped
    recorder.AddSample(20, 2, 12, 10, true, false, 0); // new shape: kept
    recorder.AddSample(30, 3, 12, 10, true, false, 0); // new serial, same picture as 1
    const auto points = RecorderTestStop(recorder);
    EXPECT_EQ(reads.load(), 3);
    ASSERT_EQ(points.size(), 3u);
    ASSERT_NE(points[0].shape, nullptr);
    EXPECT_NE(points[1].shape, points[0].shape);
    EXPECT_EQ(points[2].shape, points[0].shape);
    EXPECT_EQ(recorder.GetShapeList().GetShapes().size(), 2u);
    EXPECT_EQ(points[0].shape->GetHotspot(), wxPoint(1, 2));

    recorder.Release();
    EXPECT_EQ(recorder.GetPointMap().GetCount(), 0u);
    EXPECT_TRUE(recorder.GetShapeList().GetShapes().empty());
}

TEST(KXCursorRecorder, CaptureTypeNoneAndPausedRecordNothing)
{
    KXCursorRecorder none;
    ASSERT_TRUE(none.StartRecording(0, nullptr, false));
    none.AddSample(0, 0, 100, 100, true, true, 1);
    EXPECT_TRUE(RecorderTestStop(none).empty());

    KXCursorRecorder paused;
    ASSERT_TRUE(paused.StartRecording(2, nullptr, false));
    paused.AddSample(0, 0, 100, 100, true, true, 1);
    paused.Pause(true);
    paused.AddSample(10, 0, 300, 100, true, true, 1);
    paused.Pause(false);
    paused.AddSample(20, 0, 500, 100, true, true, 1);
    const auto points = RecorderTestStop(paused);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].time, 20);
}

TEST(KXCursorRecorder, StopRightAfterStartNeverBlocks)
{
    // Stopping before the thread has reached its loop, many times over: a stop lost on a
    // thread not yet running would hang here.
    for (int i = 0; i < 200; ++i) {
        KXCursorRecorder recorder;
        ASSERT_TRUE(recorder.StartRecording(2, nullptr, false));
        ASSERT_TRUE(recorder.StopRecording());
    }
    KXCursorRecorder never;
    EXPECT_TRUE(never.StopRecording()); // no thread at all
    KXCursorRecorder restarted;
    ASSERT_TRUE(restarted.StartRecording(2, nullptr, false));
    ASSERT_TRUE(restarted.StartRecording(2, nullptr, false)); // replaces the running one
    restarted.AddSample(0, 0, 100, 100, true, true, 1);
    EXPECT_EQ(RecorderTestStop(restarted).size(), 1u);
}
