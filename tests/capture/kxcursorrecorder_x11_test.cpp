// The cursor recorder with the X server's own cursor on a private Xvfb: a captured cursor that
// the desktop's theme has as a standard cursor is recorded as that standard shape.
#include <gtest/gtest.h>

#include <chrono>

#include "capture/kxcursorrecorder.h"
#include "platform/x11/kxx11cursor.h"
#include "tests/support/testsupport.h"
#include "tests/support/xtesthelpers.h"

TEST(CursorRecorderOnX11, AThemeCursorCapturedIsItsStandardShape)
{
    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    kxtest::ShowCursorWindow(display.get(), "hand2");
    KXX11CursorSource server;
    ASSERT_TRUE(server.CanReadCursor());
    KXCursorImage shown;
    ASSERT_TRUE(kxtest::WaitUntil([&] { return server.GetCurrentCursor(shown) && shown.name == "hand2"; },
                                  std::chrono::seconds(5)));

    // As the hook listener hands the first mouse sample in, with the recorder's own reader.
    KXCursorRecorder recorder;
    ASSERT_TRUE(recorder.StartRecording(1, nullptr, false));
    recorder.AddSample(0, 1, 50, 50, true, false, 0);
    ASSERT_TRUE(recorder.StopRecording());

    const std::vector<KXCursorShape*> shapes = recorder.GetShapeList().GetShapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->GetKind(), 11) << "the hand";
    EXPECT_EQ(shapes[0], KXStandardCursors::Get()->GetShape(11)) << "shared, not stored again";
    EXPECT_EQ(KXStandardCursors::Get()->GetCount(), 14u);
    recorder.Release();
    KXStandardCursors::DestroyInstance();
}
