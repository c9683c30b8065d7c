// The capture utilities on a private X server with windows of other processes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#include <xcb/xcb.h>

#include "capture/kxcapture.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;

// Runs the window in a child process, so it carries a process id other than the test's; its size
// is fixed at 300x200. The process is killed or kept with the returned object, so callers hold it
// in a local for as long as they need the window.
kxtest::ChildProcess StartWindow(const std::string& title, int x, int y)
{
    return kxtest::ChildProcess({KXTEST_WINDOW_PATH, title, std::to_string(x), std::to_string(y), "300", "200"},
                                {"GTK_A11Y=none"});
}

// Reads one pixel back through the grab under test. The mask drops the top byte, so comparisons
// see only the 24 colour bits; at(0) throws if the grab returns no pixels.
std::uint32_t Colour(int x, int y)
{
    return kxGrabScreenRect(x, y, 1, 1).pixels.at(0) & 0xFFFFFF;
}

TEST(KXCapture, ListsOtherApplicationsTitledWindowsOnly)
{
    // The two trailing spaces are deliberate input: the entry is expected below as "Listed",
    // without them.
    auto titled = StartWindow("Listed  ", 100, 100);
    auto untitled = StartWindow("", 500, 100);
    // A titled window of our own process, with our process id on it.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                            &xcb_disconnect);
    xcb_connection_t* conn = connection.get();
    // xcb_connect returns a connection object even when it fails, so the error has to be asked
    // for; a null check would tell nothing.
    ASSERT_FALSE(xcb_connection_has_error(conn));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const xcb_window_t own = xcb_generate_id(conn);
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, own, screen->root, 900, 100, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // 11 is the length of "_NET_WM_PID", as the protocol sends names without a terminator. The
    // reply is allocated by the library and freed by the caller.
    auto* pidAtom = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, 11, "_NET_WM_PID"), nullptr);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, own, pidAtom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    std::free(pidAtom);
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 3, "Own");
    xcb_map_window(conn, own);
    // Requests wait in the client's buffer until it is flushed.
    xcb_flush(conn);
    // Both points lie inside the children: x 250 is within 100 to 400 and x 650 within 500 to 800.
    // Waiting until both are painted means the untitled window is on screen when the list is
    // taken, so its absence is down to its title.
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

// Windows made here but marked as another process's, with the properties a window manager
// and an application would set.
class ForeignWindows
{
public:
    ForeignWindows() : m_conn(xcb_connect(nullptr, nullptr), &xcb_disconnect) {}
    bool IsOk() const { return !xcb_connection_has_error(m_conn.get()); }

    // Only creates the window and sets its properties; it stays unmapped until Map, so callers can
    // add further properties first.
    xcb_window_t Make(const char* title, int x, int y, int w, int h)
    {
        xcb_connection_t* conn = m_conn.get();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        const xcb_window_t window = xcb_generate_id(conn);
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // The parent's process id is a real one that differs from ours, so the listing doesn't
        // take the window for our own.
        const std::uint32_t pid = static_cast<std::uint32_t>(::getppid());
        Set(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, {pid});
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(std::strlen(title)), title);
        return window;
    }
    // Replaces the whole property. The format is 32 bits, so the length passed is the number of
    // values, not of bytes.
    void Set(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::vector<std::uint32_t>& values)
    {
        xcb_change_property(m_conn.get(), XCB_PROP_MODE_REPLACE, window, property, type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }
    // The 0 asks the server to create the atom if it doesn't exist yet. Each call is a round trip;
    // without a reply the result is XCB_ATOM_NONE.
    xcb_atom_t Atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_conn.get(), xcb_intern_atom(m_conn.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }
    // Maps the windows and waits until the server has done it.
    void Map(std::initializer_list<xcb_window_t> windows)
    {
        for (xcb_window_t window : windows)
            xcb_map_window(m_conn.get(), window);
        // The server handles a connection's requests in order, so a reply to this query means the
        // map requests before it are done. The focus itself is of no interest.
        std::free(xcb_get_input_focus_reply(m_conn.get(), xcb_get_input_focus(m_conn.get()), nullptr));
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_conn;
};

// The pointer refers into the list and holds only while the vector is unchanged; null means no
// entry has exactly this title.
const KXAppWindowEntry* Listed(const std::vector<KXAppWindowEntry>& list, const wxString& title)
{
    for (const KXAppWindowEntry& entry : list)
        if (entry.title == title)
            return &entry;
    return nullptr;
}

TEST(KXCapture, ADialogIsNoApplicationAndAMaximisedWindowKeepsItsFrameUnlessAdjusted)
{
    ForeignWindows windows;
    ASSERT_TRUE(windows.IsOk());
    const xcb_window_t main = windows.Make("Main", 50, 60, 400, 300);
    const xcb_window_t dialog = windows.Make("Dialog", 100, 100, 200, 100);
    // Being transient for another window is what sets the dialog apart from Main; both are titled
    // and mapped.
    windows.Set(dialog, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, {main});
    const xcb_window_t maximised = windows.Make("Maximised", 0, 24, 640, 456);
    windows.Set(maximised, windows.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM,
                {windows.Atom("_NET_WM_STATE_MAXIMIZED_VERT"), windows.Atom("_NET_WM_STATE_MAXIMIZED_HORZ")});
    // The order is left, right, top, bottom.
    windows.Set(maximised, windows.Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, {2, 3, 24, 4});
    windows.Map({main, dialog, maximised});

    std::vector<KXAppWindowEntry> list;
    kxEnumAppWindows(list);
    EXPECT_TRUE(Listed(list, "Main"));
    EXPECT_FALSE(Listed(list, "Dialog"));
    const KXAppWindowEntry* entry = Listed(list, "Maximised");
    ASSERT_TRUE(entry);

    // Unadjusted, the frame is added around the 640x456 window at 0,24: x 0 - 2 = -2, y 24 - 24 =
    // 0, width 640 + 2 + 3 = 645, height 456 + 24 + 4 = 484.
    const KXX11Rect whole = kxGetWindowRect(entry->window, false);
    EXPECT_EQ(whole.x, -2);
    EXPECT_EQ(whole.y, 0);
    EXPECT_EQ(whole.width, 645);
    EXPECT_EQ(whole.height, 484);
    // Adjusted, the maximised window's frame is left out, which gives back the rectangle it was
    // made with.
    const KXX11Rect adjusted = kxGetWindowRect(entry->window, true);
    EXPECT_EQ(adjusted.x, 0);
    EXPECT_EQ(adjusted.y, 24);
    EXPECT_EQ(adjusted.width, 640);
    EXPECT_EQ(adjusted.height, 456);
}

TEST(KXCapture, GrabsTheScreenAndLeavesItAloneForOtherMethods)
{
    auto window = StartWindow("Grabbed", 0, 0);
    ASSERT_TRUE(kxtest::WaitUntil([] { return Colour(150, 100) == 0xFF0000; }, 30s));
    // Half off the screen's left edge: the outside part is black.
    const KXScreenBitmap shot = kxGrabScreenRect(-10, 0, 20, 10);
    ASSERT_EQ(shot.pixels.size(), 200u);
    // Pixels run row by row, 20 to a row. Row 5, column 2 is screen x -10 + 2 = -8, off the
    // screen; column 15 in the next check is x 5, inside the red window.
    EXPECT_EQ(shot.pixels[5 * 20 + 2] & 0xFFFFFF, 0u);
    EXPECT_EQ(shot.pixels[5 * 20 + 15] & 0xFFFFFF, 0xFF0000u);
    // The last argument picks the capture method: 1 yields no frame here, 0 yields the screen's
    // pixels.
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
