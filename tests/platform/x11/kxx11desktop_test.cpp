// Screen grabs of the root window on a private Xvfb, whose root is black.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/x11/kxx11windows.h"

// The vector is reused from grab to grab: what it held before must never show through.
TEST(X11Desktop, AGrabLeavesNothingOfTheLastPicture)
{
    KXX11Desktop desktop;
    ASSERT_TRUE(desktop.IsOk());
    const struct
    {
        int x, y;
        const char* what;
    } cases[] = {
        {100, 100, "wholly on the screen"},
        {1900, 1070, "partly off the right and bottom"},
        {-10, -5, "partly off the left and top"},
        {5000, 5000, "wholly off the screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> pixels(40 * 30, 0xFFFFFFFFu);
        ASSERT_TRUE(desktop.Grab(c.x, c.y, 40, 30, pixels));
        ASSERT_EQ(pixels.size(), 40u * 30u);
        int stale = 0;
        for (const std::uint32_t p : pixels)
            stale += (p & 0xFFFFFF) != 0;
        EXPECT_EQ(stale, 0);
    }
}
