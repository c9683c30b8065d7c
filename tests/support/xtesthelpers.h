// X11 helpers for GUI tests: find top-level windows by title and close them politely, show a
// window with a themed cursor under the pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Xlib's headers define macros (None, Bool, Status) that break other headers: keep them out.
struct _XDisplay;
using Display = _XDisplay;
using Window = unsigned long;

namespace kxtest {

struct XDisplayCloser
{
    void operator()(Display* d) const;
};
using XDisplayPtr = std::unique_ptr<Display, XDisplayCloser>;

// Opens $DISPLAY; null when there is none.
XDisplayPtr OpenTestDisplay();

// The first mapped window (any depth) whose _NET_WM_NAME or WM_NAME equals title; 0 if none.
Window FindWindowByTitle(Display* display, const std::string& title);
// The title of the window the window manager gave the keyboard; empty while there is none or it
// has just closed.
std::string ActiveWindowTitle(Display* display);

// A window's rectangle in root coordinates; false when it is gone.
bool WindowRect(Display* display, Window window, int& x, int& y, int& width, int& height);

// The mapped override-redirect windows on the root (menus, lists, tooltips), bottom first.
std::vector<Window> ShownPopups(Display* display);

// A mapped top-level window that says it is a tooltip (_NET_WM_WINDOW_TYPE_TOOLTIP); 0 if none.
Window ShownTooltip(Display* display);

// Sends WM_PROTOCOLS/WM_DELETE_WINDOW, as a window manager does when the user closes a window.
void SendDeleteWindow(Display* display, Window window);

// Maps a 100 x 100 window at the top left whose cursor is the theme's cursorName and moves
// the pointer into it, so the server shows that cursor. The window lives as long as the
// connection.
Window ShowCursorWindow(Display* display, const char* cursorName);

// Raises window and gives it the keyboard focus, as a window manager would on a click.
void FocusWindow(Display* display, Window window);

// Whether a window manager runs: one announces itself on the root window.
bool WindowManagerRuns(Display* display);

class ChildProcess;
// Starts openbox on $DISPLAY and waits until it runs; null when it does not within 30 s.
std::unique_ptr<ChildProcess> StartWindowManager();

// The colour of the screen at (x, y) as 0xRRGGBB, read from the root window.
unsigned long ScreenPixel(Display* display, int x, int y);
// The colours of a rectangle of the screen as 0xRRGGBB, rows top first; empty when it cannot
// be read.
std::vector<unsigned long> ScreenPixels(Display* display, int x, int y, int width, int height);

enum KeyModifier : unsigned
{
    kKeyCtrl = 1,
    kKeyShift = 2,
    kKeyAlt = 4,
};
// Presses and releases the key of an X key symbol with the given modifiers held, through
// the XTest extension, as a keyboard would.
void PressKey(Display* display, unsigned long keysym, unsigned modifiers = 0);

} // namespace kxtest
