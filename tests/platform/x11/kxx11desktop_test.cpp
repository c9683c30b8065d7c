// Window queries and screen grabs of the root window on a private Xvfb, whose root is black.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "platform/x11/kxx11windows.h"
#include "tests/support/testsupport.h"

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

namespace {

// Windows of this test's own, made over a connection of its own: what another application
// and a window manager would have put on the screen.
class TestWindows
{
public:
    TestWindows() : m_conn(xcb_connect(nullptr, nullptr))
    {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
    }
    ~TestWindows() { xcb_disconnect(m_conn); }
    TestWindows(const TestWindows&) = delete;
    TestWindows& operator=(const TestWindows&) = delete;

    // rgb: the background the server paints the window in (0xRRGGBB on a true-colour root).
    std::uint32_t Make(std::uint32_t parent, int x, int y, int width, int height, std::uint32_t rgb = 0)
    {
        const std::uint32_t window = xcb_generate_id(m_conn);
        const std::uint32_t values[] = {rgb ? rgb : m_screen->black_pixel, 1};
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, window, parent ? parent : m_screen->root,
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_conn, window);
        return window;
    }
    void SetCardinal(std::uint32_t window, const char* name, std::uint32_t value)
    {
        // WM_STATE is of its own type; the process id a cardinal.
        const std::uint32_t property = Atom(name);
        const std::uint32_t type =
            std::strcmp(name, "WM_STATE") == 0 ? property : static_cast<std::uint32_t>(XCB_ATOM_CARDINAL);
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, window, property, type, 32, 1, &value);
    }
    void SetTitle(std::uint32_t window, const std::string& title)
    {
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
    }
    void SetActive(std::uint32_t window)
    {
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_screen->root, Atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
    }
    void Warp(int x, int y)
    {
        xcb_warp_pointer(m_conn, XCB_NONE, m_screen->root, 0, 0, 0, 0, static_cast<std::int16_t>(x),
                         static_cast<std::int16_t>(y));
    }
    void Move(std::uint32_t window, int x, int y)
    {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        xcb_configure_window(m_conn, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    }
    // Until the server has done all of the above.
    void Sync() { std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); }

private:
    std::uint32_t Atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const std::uint32_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_conn;
    xcb_screen_t* m_screen = nullptr;
};

} // namespace

// The walks down to the client under a point and up from a window to its client read each
// window's process id on the way: the one they name must be that of the window they return,
// whichever level that is.
TEST(X11Desktop, TheClientOfAPointOrAWindowComesWithItsOwnProcess)
{
    KXX11Desktop desktop;
    ASSERT_TRUE(desktop.IsOk());
    TestWindows windows;
    // A plain top-level window that says whose it is, and a manager's frame (which says
    // nothing) holding a client.
    const std::uint32_t plain = windows.Make(0, 10, 10, 100, 100);
    windows.SetCardinal(plain, "_NET_WM_PID", 4242);
    const std::uint32_t frame = windows.Make(0, 200, 10, 100, 100);
    const std::uint32_t client = windows.Make(frame, 10, 20, 80, 70);
    windows.SetCardinal(client, "WM_STATE", 1);
    windows.SetCardinal(client, "_NET_WM_PID", 4343);
    const std::uint32_t inner = windows.Make(client, 5, 5, 20, 20);
    windows.SetCardinal(inner, "_NET_WM_PID", 4444);
    windows.Sync();
    const struct
    {
        int x, y;
        std::uint32_t window, pid;
        const char* what;
    } cases[] = {
        {50, 50, plain, 4242, "a top-level window without a manager"},
        {250, 60, client, 4343, "the client inside a frame"},
        {203, 12, frame, 0, "the frame's border"},
        {1000, 900, 0, 0, "the bare root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t pid = 99;
        EXPECT_EQ(desktop.WindowAt(c.x, c.y, &pid), c.window);
        EXPECT_EQ(pid, c.pid);
        EXPECT_EQ(desktop.ProcessId(desktop.WindowAt(c.x, c.y)), c.pid);
    }
    const struct
    {
        std::uint32_t window, client, pid;
        const char* what;
    } up[] = {
        {plain, plain, 4242, "a top-level window without a manager"},
        {inner, client, 4343, "a window inside a client"},
        {frame, frame, 0, "a frame"},
    };
    for (const auto& c : up) {
        SCOPED_TRACE(c.what);
        std::uint32_t pid = 99;
        EXPECT_EQ(desktop.ClientOf(c.window, &pid), c.client);
        EXPECT_EQ(pid, c.pid);
        EXPECT_EQ(desktop.ClientOf(c.window), c.client);
    }
}

// A grab that leaves out the windows of one process shows what lies under them: another
// program's window where one lies there, the bare root elsewhere; the other process's windows
// show as they are, and a desktop that leaves out nothing shows the windows left out.
TEST(X11Desktop, AGrabLeavesOutTheWindowsOfOneProcess)
{
    TestWindows windows;
    const std::uint32_t theirs = windows.Make(0, 100, 100, 200, 100, 0x336699);
    windows.SetCardinal(theirs, "_NET_WM_PID", 4242);
    // Half over their window, half over the bare root.
    const std::uint32_t ours = windows.Make(0, 260, 120, 80, 40, 0xCC2200);
    windows.SetCardinal(ours, "_NET_WM_PID", 5151);
    windows.Sync();
    KXX11Desktop plain;
    KXX11Desktop leaving;
    ASSERT_TRUE(leaving.LeaveOutWindowsOf(5151));
    const auto at = [](const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixels[std::size_t(y - 90) * 300 + std::size_t(x - 90)] & 0xFFFFFF;
    };
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] { return leaving.Grab(90, 90, 300, 120, pixels) && at(pixels, 280, 140) == 0x336699; },
        std::chrono::seconds(10)));
    EXPECT_EQ(at(pixels, 320, 140), 0u) << "the bare root under ours";
    EXPECT_EQ(at(pixels, 150, 150), 0x336699u) << "theirs where ours is not";
    const std::uint32_t* shared = leaving.GrabShared(90, 90, 300, 120);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared[50 * 300 + 190] & 0xFFFFFF, 0x336699u);
    ASSERT_TRUE(plain.Grab(90, 90, 300, 120, pixels));
    EXPECT_EQ(at(pixels, 280, 140), 0xCC2200u);
    EXPECT_EQ(at(pixels, 320, 140), 0xCC2200u);
    ASSERT_TRUE(leaving.LeaveOutWindowsOf(0));
    ASSERT_TRUE(leaving.Grab(90, 90, 300, 120, pixels));
    EXPECT_EQ(at(pixels, 280, 140), 0xCC2200u);
}

// Answers asked ahead stand for the calls of one event, and never after ForgetAsked (nor does
// any answer not asked ahead stand for a later call); an image asked ahead stands for its own
// rectangle only.
TEST(X11Desktop, AnswersAskedAheadStandUntilForgotten)
{
    KXX11Desktop desktop;
    ASSERT_TRUE(desktop.IsOk());
    TestWindows windows;
    const std::uint32_t window = windows.Make(0, 40, 50, 120, 90);
    const std::uint32_t other = windows.Make(0, 700, 50, 20, 20);
    windows.SetTitle(window, "Before");
    windows.SetActive(window);
    windows.Warp(11, 12);
    windows.Sync();
    KXX11Pointer pointer;

    // Not asked ahead, each call reads the server afresh.
    ASSERT_TRUE(desktop.QueryPointer(pointer));
    EXPECT_EQ(pointer.x, 11);
    EXPECT_EQ(desktop.ForegroundWindow(), window);
    windows.Warp(13, 14);
    windows.SetActive(other);
    windows.Sync();
    ASSERT_TRUE(desktop.QueryPointer(pointer));
    EXPECT_EQ(pointer.x, 13);
    EXPECT_EQ(desktop.ForegroundWindow(), other);

    desktop.AskWindow(window);
    desktop.AskPointer();
    desktop.AskFocus();
    // Once a question of the same connection sent after them is answered, the server has taken
    // the asks: the other connection's changes below could otherwise come before them.
    desktop.ProcessId(other);
    windows.SetTitle(window, "After");
    windows.Move(window, 300, 310);
    windows.Warp(15, 16);
    windows.SetActive(window);
    windows.Sync();
    KXX11Rect rect;
    ASSERT_TRUE(desktop.VisibleRect(window, rect));
    EXPECT_EQ(rect.x, 40);
    EXPECT_EQ(rect.y, 50);
    EXPECT_EQ(desktop.Title(window), "Before");
    // Read twice within the event: the same answer.
    EXPECT_EQ(desktop.Title(window), "Before");
    ASSERT_TRUE(desktop.QueryPointer(pointer));
    EXPECT_EQ(pointer.x, 13);
    EXPECT_EQ(desktop.ForegroundWindow(), other);

    desktop.ForgetAsked();
    ASSERT_TRUE(desktop.QueryPointer(pointer));
    EXPECT_EQ(pointer.x, 15);
    EXPECT_EQ(desktop.ForegroundWindow(), window);
    ASSERT_TRUE(desktop.VisibleRect(window, rect));
    EXPECT_EQ(rect.x, 300);
    EXPECT_EQ(rect.y, 310);
    EXPECT_EQ(desktop.Title(window), "After");

    // An image asked ahead holds the screen as it was when asked.
    const std::uint32_t backdrop = desktop.CreateBackdrop({500, 500, 40, 30}, 0x112233, 0);
    ASSERT_NE(backdrop, 0u);
    const auto askThenRepaint = [&] {
        ASSERT_TRUE(desktop.PaintBackdrop(backdrop, 0x112233));
        desktop.AskGrab(500, 500, 40, 30);
        ASSERT_TRUE(desktop.PaintBackdrop(backdrop, 0x445566));
    };
    const auto firstPixel = [](const std::uint32_t* pixels) { return pixels ? pixels[0] & 0xFFFFFF : 0xFFFFFFFFu; };
    askThenRepaint();
    EXPECT_EQ(firstPixel(desktop.GrabShared(500, 500, 40, 30)), 0x112233u);
    // Another rectangle is grabbed afresh, and that grab drops the one asked before it.
    askThenRepaint();
    EXPECT_EQ(firstPixel(desktop.GrabShared(501, 500, 39, 30)), 0x445566u);
    EXPECT_EQ(firstPixel(desktop.GrabShared(500, 500, 40, 30)), 0x445566u);
    // Not wholly on screen: the shared image is no answer, Grab is.
    EXPECT_EQ(desktop.GrabShared(-1, 500, 40, 30), nullptr);
    desktop.DestroyBackdrop(backdrop);
}
