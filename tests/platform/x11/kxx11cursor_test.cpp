// The X server's cursor on a private Xvfb: the theme's standard cursors, and the cursor the
// server shows over a window, with its name.
#include <string>

#include <gtest/gtest.h>

#include "platform/x11/kxx11cursor.h"
#include "tests/support/testsupport.h"
#include "tests/support/xtesthelpers.h"

TEST(X11Cursor, TheThemeHasEveryStandardKind)
{
    KXX11CursorSource source;
    ASSERT_TRUE(source.IsOk());
    // Kinds 0 to 13 come from the theme; the checks after the loop try the values just outside
    // that range, 14 and -1.
    for (int kind = 0; kind < 14; ++kind) {
        SCOPED_TRACE(kind);
        KXCursorImage image;
        ASSERT_TRUE(source.LoadStandardCursor(kind, image));
        EXPECT_GT(image.width, 0);
        // One element per pixel, with no padding between rows.
        EXPECT_EQ(image.pixels.size(), size_t(image.width) * size_t(image.height));
        // A kind can have several names; the image carries the first of them.
        EXPECT_EQ(image.name, KXX11CursorSource::GetStandardCursorNames(kind)[0]);
        EXPECT_LT(image.hotX, image.width);
    }
    KXCursorImage none;
    EXPECT_FALSE(source.LoadStandardCursor(14, none)) << "14 is a captured shape, not a theme's";
    EXPECT_FALSE(source.LoadStandardCursor(-1, none));
    EXPECT_EQ(KXX11CursorSource::GetStandardCursorNames(14), nullptr);
}

TEST(X11Cursor, TheShownCursorIsReadWithItsName)
{
    KXX11CursorSource source;
    ASSERT_TRUE(source.CanReadCursor());
    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    kxtest::ShowCursorWindow(display.get(), "xterm");
    KXCursorImage shown;
    // The server's cursor may not have changed yet when the window is made, so it is read again
    // until the name matches. On a timeout, shown still holds the last one read for the message.
    ASSERT_TRUE(kxtest::WaitUntil([&] { return source.GetCurrentCursor(shown) && shown.name == "xterm"; },
                                  std::chrono::seconds(5)))
        << "last seen: " << shown.name;
    KXCursorImage themed;
    // Kind 1 is the I-beam, the same shape as "xterm", so both images must agree.
    ASSERT_TRUE(source.LoadStandardCursor(1, themed));
    EXPECT_EQ(shown.width, themed.width);
    EXPECT_EQ(shown.hotX, themed.hotX);
    EXPECT_EQ(shown.hotY, themed.hotY);
    EXPECT_TRUE(shown.pixels == themed.pixels) << "the server shows the theme's I-beam";

    // With no display to open, the object is still built, and its calls return false.
    KXX11CursorSource nowhere(":999");
    EXPECT_FALSE(nowhere.IsOk());
    EXPECT_FALSE(nowhere.GetCurrentCursor(shown));
    EXPECT_FALSE(nowhere.LoadStandardCursor(0, shown));
}
