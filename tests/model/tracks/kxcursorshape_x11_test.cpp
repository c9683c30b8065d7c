// Cursor shapes with the X server's cursors on a private Xvfb: a captured cursor that the
// desktop's theme also has is recognised as that standard cursor and shared.
#include <memory>

#include <gtest/gtest.h>

#include "model/tracks/kxcursorshape.h"
#include "platform/x11/kxx11cursor.h"
#include "tests/support/testsupport.h"
#include "tests/support/xtesthelpers.h"

TEST(CursorShapesOnX11, ACapturedThemeCursorIsItsStandardShape)
{
    auto source = std::make_shared<KXX11CursorSource>();
    ASSERT_TRUE(source->CanReadCursor());
    kxSetStandardCursorLoader(
        [source](int kind, KXCursorImage& image) { return source->LoadStandardCursor(kind, image); });
    ASSERT_EQ(KXStandardCursors::Get()->GetCount(), 14u);

    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    kxtest::ShowCursorWindow(display.get(), "hand2");
    KXCursorImage shown;
    ASSERT_TRUE(kxtest::WaitUntil([&] { return source->GetCurrentCursor(shown) && shown.name == "hand2"; },
                                  std::chrono::seconds(5)));

    KXCursorShapeList list;
    KXCursorShape* shape = list.Add(std::make_unique<KXCursorShape>(shown));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetKind(), 11) << "the hand";
    EXPECT_EQ(shape, KXStandardCursors::Get()->GetShape(11));

    KXStandardCursors::DestroyInstance();
    kxSetStandardCursorLoader(nullptr);
}
