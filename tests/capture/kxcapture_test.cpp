// The capture utilities on a private X server with windows of other processes.
#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

#include <xcb/xcb.h>

#include "capture/kxcapture.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;

kxtest::ChildProcess StartWindow(const std::string& title, int x, int y)
{
    return kxtest::ChildProcess({KXTEST_WINDOW_PATH, title, std::to_string(x), std::to_string(y), "300", "200"},
                                {"GTK_A11Y=none"});
}

std::uint32_t Colour(int x, int y)
{
    return kxGrabScreenRect(x, y, 1, 1).pixels.at(0) & 0xFFFFFF;
}

TEST(KXCapture, ListsOtherApplicationsTitledWindowsOnly)
{
    auto titled = StartWindow("Listed  ", 100, 100);
    auto untitled = StartWindow("", 500, 100);
    // A titled window of our own process, with our process id on it.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                            &xcb_disconnect);
    xcb_connection_t* conn = connection.get();
    ASSERT_FALSE(xcb_connection_has_error(conn));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const xcb_window_t own = xcb_generate_id(conn);
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, own, screen->root, 900, 100, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    auto* pidAtom = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, 11, "_NET_WM_PID"), nullptr);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, own, pidAtom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    std::free(pidAtom);
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 3, "Own");
    xcb_map_window(conn, own);
    xcb_flush(conn);
    ASSERT_TRUE(kxtest::WaitUntil([] { return Colour(250, 200) == 0xFF0000 && Colour(650, 200) == 0xFF0000; }, 30s));

    std::vector<KXAppWindowEntry> list;
    kxEnumAppWindows(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "Listed");
    EXPECT_EQ(list[0].processId, static_cast<std::uint32_t>(titled.Pid()));
    EXPECT_FALSE(kxEnumAppWindowsProc(list[0].window, nullptr)); // no list: stop

    const KXX11Rect rect = kxGetWindowRect(list[0].window, true);
    EXPECT_EQ(rect.x, 100);
    EXPECT_EQ(rect.y, 100);
    EXPECT_EQ(rect.width, 300);
    EXPECT_EQ(rect.height, 200);
    EXPECT_EQ(kxGetWindowRect(0, false).width, 0);
}

TEST(KXCapture, GrabsTheScreenAndLeavesItAloneForOtherMethods)
{
    auto window = StartWindow("Grabbed", 0, 0);
    ASSERT_TRUE(kxtest::WaitUntil([] { return Colour(150, 100) == 0xFF0000; }, 30s));
    // Half off the screen's left edge: the outside part is black.
    const KXScreenBitmap shot = kxGrabScreenRect(-10, 0, 20, 10);
    ASSERT_EQ(shot.pixels.size(), 200u);
    EXPECT_EQ(shot.pixels[5 * 20 + 2] & 0xFFFFFF, 0u);
    EXPECT_EQ(shot.pixels[5 * 20 + 15] & 0xFFFFFF, 0xFF0000u);
    EXPECT_FALSE(kxGrabCaptureFrame(0, 0, 20, 10, 1));
    ASSERT_TRUE(kxGrabCaptureFrame(0, 0, 20, 10, 0));
    EXPECT_EQ(kxGrabCaptureFrame(0, 0, 20, 10, 0)->pixels.size(), 200u);
}

TEST(KXCapture, PrintableCharacters)
{
    EXPECT_TRUE(kxIsPrintableChar(u'a'));
    EXPECT_FALSE(kxIsPrintableChar(u'\a'));
    EXPECT_FALSE(kxIsPrintableChar(u'\n'));
}

} // namespace
