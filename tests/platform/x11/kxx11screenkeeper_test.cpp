// The screen keeper on a private Xvfb: an input or a moment asked about long after, when the
// screen has been drawn on many times since, still finds the screen from before it, also when
// the screen never stands still.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <thread>

#include <xcb/xcb.h>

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

// A window of the test's own under the pointer: a click on it tells when the server took it.
class PressTarget
{
public:
    PressTarget()
        : m_conn(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_conn))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        m_window = xcb_generate_id(m_conn);
        const std::uint32_t values[] = {screen->black_pixel, 1, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_window, screen->root, 300, 300, 20, 20, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_conn, m_window);
        std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    }
    ~PressTarget() { xcb_disconnect(m_conn); }
    PressTarget(const PressTarget&) = delete;
    PressTarget& operator=(const PressTarget&) = delete;

    // The server's time of the press; none when it did not come.
    std::optional<std::uint32_t> Click()
    {
        if (!kxtest::RunXdotool({"mousemove", "310", "310", "click", "1"}))
            return std::nullopt;
        std::optional<std::uint32_t> time;
        kxtest::WaitUntil(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
                    if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS)
                        time = reinterpret_cast<const xcb_button_press_event_t*>(event)->time;
                    std::free(event);
                }
                return time.has_value();
            },
            10s);
        return time;
    }

private:
    xcb_connection_t* m_conn;
    xcb_window_t m_window = 0;
};

// An input its program reacts to at once, drawing on the screen many times over, and that is
// asked about only a second later, as under load: the screen it came to is found, whether that
// screen had stood a while or never stands (a program's spinners turn while its menu is open).
TEST(X11ScreenKeeper, AnInputAskedAboutLateFindsTheScreenItCameTo)
{
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "a screen that never stands" : "a screen that stood");
        KXX11Desktop desktop;
        ASSERT_TRUE(desktop.IsOk());
        KXX11ScreenKeeper keeper(0, Now);
        ASSERT_TRUE(keeper.Start());
        PressTarget target;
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
        // The animation draws every few milliseconds on a connection of its own.
        std::atomic<std::uint32_t> painted{0x112233};
        std::atomic<bool> stop{false};
        std::thread painter;
        // The newest screen the keeper was seen to have before the press.
        std::uint32_t seen = 0x112233;
        if (animated) {
            painter = std::thread([&] {
                KXX11Desktop own;
                for (std::uint32_t colour = 0x400000; own.IsOk() && !stop; ++colour) {
                    own.PaintBackdrop(backdrop, colour);
                    painted = colour;
                    std::this_thread::sleep_for(4ms);
                }
            });
            ASSERT_TRUE(kxtest::WaitUntil(
                [&] {
                    const auto picture = keeper.Before(Now());
                    seen = picture ? colourAt(*picture) : 0;
                    return seen >= 0x400000;
                },
                10s));
        } else {
            const std::uint32_t shown = Now();
            ASSERT_TRUE(kxtest::WaitUntil([&] { return Now() - shown >= 300; }, 10s));
        }
        const std::optional<std::uint32_t> pressed = target.Click();
        const std::uint32_t paintedByPress = painted;
        const auto stopPainting = [&] {
            stop = true;
            if (painter.joinable())
                painter.join();
        };
        if (!pressed)
            stopPainting();
        ASSERT_TRUE(pressed);
        // A second of drawing, a screen that stood a while each time or one that goes on: far
        // more grabs than the keeper keeps, among them many that stood.
        const std::uint32_t from = Now();
        for (std::uint32_t i = 1; !animated && i <= 20; ++i) {
            ASSERT_TRUE(desktop.PaintBackdrop(backdrop, 0x400000 + i));
            ASSERT_TRUE(shows(0x400000 + i)) << i;
            const std::uint32_t at = Now();
            kxtest::WaitUntil([&] { return Now() - at >= 50; }, 1s);
        }
        kxtest::WaitUntil([&] { return Now() - from >= 1000; }, 10s);
        stopPainting();
        const auto then = keeper.TakeInput(*pressed);
        ASSERT_TRUE(then);
        if (animated) {
            EXPECT_GE(colourAt(*then), seen) << std::hex << colourAt(*then);
            EXPECT_LE(colourAt(*then), paintedByPress) << std::hex << colourAt(*then);
        } else {
            EXPECT_EQ(colourAt(*then), 0x112233u) << std::hex << colourAt(*then);
        }
        // Asked about once: its screen is let go.
        EXPECT_FALSE(keeper.TakeInput(*pressed));
        desktop.DestroyBackdrop(backdrop);
    }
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
