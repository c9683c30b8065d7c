// The screen keeper on a private Xvfb: a moment asked about long after, when the screen has been
// drawn on many times since, still finds the screen from before it, also when the screen never
// stands still.
#include <chrono>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/x11/kxx11screenkeeper.h"
#include "platform/x11/kxx11windows.h"
#include "tests/support/testsupport.h"

using namespace std::chrono_literals;

namespace {

std::uint32_t Now()
{
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

TEST(X11ScreenKeeper, AMomentAskedAboutLateStillFindsTheScreenFromBeforeIt)
{
    KXX11Desktop desktop;
    ASSERT_TRUE(desktop.IsOk());
    KXX11ScreenKeeper keeper(0, Now);
    ASSERT_TRUE(keeper.Start());
    const std::uint32_t backdrop = desktop.CreateBackdrop({100, 100, 40, 30}, 0x112233, 0);
    ASSERT_NE(backdrop, 0u);
    const auto colourAt = [](const KXX11ScreenKeeper::Picture& picture) {
        return picture.pixels[static_cast<std::size_t>(110 * picture.width + 110)] & 0xFFFFFF;
    };
    const auto shows = [&](std::uint32_t rgb) {
        return kxtest::WaitUntil(
            [&] {
                const auto picture = keeper.Before(Now());
                return picture && colourAt(*picture) == rgb;
            },
            10s);
    };
    ASSERT_TRUE(shows(0x112233));
    // The screen stands a while, as one a user looks at before acting does.
    const std::uint32_t shown = Now();
    ASSERT_TRUE(kxtest::WaitUntil([&] { return Now() - shown >= 300; }, 10s));
    const std::uint32_t moment = Now();
    // Drawn on after it far more often than the keeper keeps its newest pictures, as a program
    // does that reacts to an input before the input is asked about.
    for (std::uint32_t i = 1; i <= 40; ++i) {
        ASSERT_TRUE(desktop.PaintBackdrop(backdrop, 0x400000 + i));
        ASSERT_TRUE(shows(0x400000 + i)) << i;
    }
    const auto then = keeper.Before(moment);
    ASSERT_TRUE(then);
    EXPECT_LE(static_cast<std::int32_t>(then->done - moment), 0);
    EXPECT_EQ(colourAt(*then), 0x112233u) << std::hex << colourAt(*then);
    desktop.DestroyBackdrop(backdrop);
}

TEST(X11ScreenKeeper, KeepsUpWithDrawingThatGoesOnAndSeesWhereItStopped)
{
    KXX11Desktop desktop;
    ASSERT_TRUE(desktop.IsOk());
    KXX11ScreenKeeper keeper(0, Now);
    ASSERT_TRUE(keeper.Start());
    const std::uint32_t backdrop = desktop.CreateBackdrop({100, 100, 40, 30}, 0x112233, 0);
    ASSERT_NE(backdrop, 0u);
    const auto colourAt = [](const KXX11ScreenKeeper::Picture& picture) {
        return picture.pixels[static_cast<std::size_t>(110 * picture.width + 110)] & 0xFFFFFF;
    };
    const auto shows = [&](std::uint32_t rgb) {
        return kxtest::WaitUntil(
            [&] {
                const auto picture = keeper.Before(Now());
                return picture && colourAt(*picture) == rgb;
            },
            10s);
    };
    // Bursts of drawing as fast as the server takes it, each reported while the keeper is busy
    // grabbing the one before; the last colour of each burst is the screen that then stands.
    for (std::uint32_t burst = 1; burst <= 20; ++burst) {
        for (std::uint32_t i = 0; i < 50; ++i)
            ASSERT_TRUE(desktop.PaintBackdrop(backdrop, 0x400000 + burst * 0x100 + i));
        ASSERT_TRUE(shows(0x400000 + burst * 0x100 + 49)) << burst;
    }
    desktop.DestroyBackdrop(backdrop);
}

TEST(X11ScreenKeeper, AMomentOfAScreenThatNeverStandsIsFoundAfterManyGrabs)
{
    KXX11Desktop desktop;
    ASSERT_TRUE(desktop.IsOk());
    KXX11ScreenKeeper keeper(0, Now);
    ASSERT_TRUE(keeper.Start());
    const std::uint32_t backdrop = desktop.CreateBackdrop({100, 100, 40, 30}, 0x400000, 0);
    ASSERT_NE(backdrop, 0u);
    const auto colourAt = [](const KXX11ScreenKeeper::Picture& picture) {
        return picture.pixels[static_cast<std::size_t>(110 * picture.width + 110)] & 0xFFFFFF;
    };
    // An animation that draws every few milliseconds, as a program's spinner does; the moment
    // falls within it, once the keeper has seen it going.
    std::uint32_t colour = 0x400000;
    const auto draw = [&] {
        ASSERT_TRUE(desktop.PaintBackdrop(backdrop, ++colour));
        const std::uint32_t at = Now();
        kxtest::WaitUntil([&] { return Now() - at >= 4; }, 1s);
    };
    const auto drawFor = [&](std::uint32_t ms) {
        const std::uint32_t from = Now();
        while (Now() - from < ms && !testing::Test::HasFatalFailure())
            draw();
    };
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            draw();
            const auto picture = keeper.Before(Now());
            return picture && colourAt(*picture) > 0x400000;
        },
        10s));
    drawFor(100);
    const std::uint32_t moment = Now();
    const std::uint32_t drawnBefore = colour;
    // Long enough for many more grabs than the newest pictures kept, as under load the input
    // of that moment is met only after them.
    drawFor(150);
    const auto then = keeper.Before(moment);
    ASSERT_TRUE(then);
    EXPECT_LE(static_cast<std::int32_t>(then->done - moment), 0);
    EXPECT_GT(colourAt(*then), 0x400000u);
    EXPECT_LE(colourAt(*then), drawnBefore);
    desktop.DestroyBackdrop(backdrop);
}
