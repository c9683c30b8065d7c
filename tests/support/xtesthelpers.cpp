/*
 * Finds windows, reads pixels and sends input over a plain Xlib connection, so a test sees what
 * the X server holds, not what the toolkit believes. The functions work on the caller's Display
 * and keep no state of their own except the saved error handler. Those that ask about windows of
 * other programs sync, swap in a handler that lets BadWindow pass, query, sync again and put the
 * old handler back. As that one variable holds the old handler, these stretches must not nest or
 * run on two threads at once.
 */
#include "tests/support/xtesthelpers.h"
#include "tests/support/testsupport.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kxtest {

void XDisplayCloser::operator()(Display* d) const
{
    XCloseDisplay(d);
}

// The null name makes Xlib take the display from DISPLAY. The result is null when the connection
// fails, so callers test it before use.
XDisplayPtr OpenTestDisplay()
{
    return XDisplayPtr(XOpenDisplay(nullptr));
}

namespace {

// The handler that was in force before a swap. IgnoreGoneWindows hands it every error but
// BadWindow.
XErrorHandler g_previousHandler = nullptr;

// Prefers the UTF-8 title and falls back to WM_NAME; a window with neither gives an empty string.
std::string WindowTitle(Display* display, Window window)
{
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so at most 4096 bytes are read and a longer title is cut
    // there. A property that is set but empty still ends the search here, without a look at
    // WM_NAME.
    if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Depth first, each window before its children, so an outer window wins over an inner one of the
// same title. The title must match exactly and the window must be viewable. The result is 0 when
// nothing matches.
Window Search(Display* display, Window window, const std::string& title)
{
    XWindowAttributes attrs;
    if (XGetWindowAttributes(display, window, &attrs) && attrs.map_state == IsViewable &&
        WindowTitle(display, window) == title)
        return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // A window that closed meanwhile ends only its own branch; the caller's loop goes on with the
    // siblings.
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = Search(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

// Windows of other programs may close while we walk the tree; Xlib's default handler
// would end the test for the BadWindow that follows.
int IgnoreGoneWindows(Display* display, XErrorEvent* error)
{
    return error->error_code == BadWindow ? 0 : g_previousHandler(display, error);
}

} // namespace

Window FindWindowByTitle(Display* display, const std::string& title)
{
    // Errors of earlier requests are delivered first, so they reach the handler they were meant
    // for and are not swallowed by the tolerant one.
    XSync(display, False);
    g_previousHandler = XSetErrorHandler(IgnoreGoneWindows);
    const Window found = Search(display, DefaultRootWindow(display), title);
    // Brings in errors still on their way while the tolerant handler is in place; after the swap
    // back a late BadWindow could end the test.
    XSync(display, False);
    XSetErrorHandler(g_previousHandler);
    return found;
}

// Follows the property in which a window manager names the active window, and gives an empty
// string when it is missing, zero or names a closed window. Only WM_NAME is read here, while
// FindWindowByTitle prefers _NET_WM_NAME, so the two can differ for one window.
std::string ActiveWindowTitle(Display* display)
{
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window window = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success && data) {
        if (count == 1)
            window = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    if (!window)
        return {};
    // A dialog that has just closed may still be named active.
    XSync(display, False);
    g_previousHandler = XSetErrorHandler(IgnoreGoneWindows);
    std::string title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    XSync(display, False);
    XSetErrorHandler(g_previousHandler);
    return title;
}

bool WindowRect(Display* display, Window window, int& x, int& y, int& width, int& height)
{
    XSync(display, False);
    g_previousHandler = XSetErrorHandler(IgnoreGoneWindows);
    XWindowAttributes attrs;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame. Translating the window's own corner 0,0 to the root gives the place on the screen.
    const bool ok = XGetWindowAttributes(display, window, &attrs)
                    && XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    width = attrs.width;
    height = attrs.height;
    XSync(display, False);
    XSetErrorHandler(g_previousHandler);
    return ok;
}

// Looks at direct children of the root only: override-redirect windows are left alone by the
// window manager, so they are not put into a frame. Windows one pixel wide or high are passed
// over. The server lists children from bottom to top, so the last entry is the topmost.
std::vector<Window> ShownPopups(Display* display)
{
    std::vector<Window> popups;
    XSync(display, False);
    g_previousHandler = XSetErrorHandler(IgnoreGoneWindows);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attrs;
            if (XGetWindowAttributes(display, children[i], &attrs) && attrs.map_state == IsViewable
                && attrs.override_redirect && attrs.width > 1 && attrs.height > 1)
                popups.push_back(children[i]);
        }
        XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(g_previousHandler);
    return popups;
}

Window ShownTooltip(Display* display)
{
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    XSync(display, False);
    g_previousHandler = XSetErrorHandler(IgnoreGoneWindows);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attrs;
            if (!XGetWindowAttributes(display, children[i], &attrs) || attrs.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], typeAtom, 0, 16, False, XA_ATOM, &type, &format, &items,
                                   &after, &data) == Success && data) {
                // Xlib hands out 32-bit items as longs, even where a long has 64 bits, hence the
                // element type. A window may list several types, and one match among them is
                // enough.
                const auto* types = reinterpret_cast<const unsigned long*>(data);
                for (unsigned long t = 0; t < items; ++t)
                    if (types[t] == tooltip)
                        found = children[i];
                XFree(data);
            }
        }
        if (children)
            XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(g_previousHandler);
    return found;
}

// Asks the window to close as a title bar's close button does. The program may refuse or prompt
// first, and nothing is awaited here, so the caller has to poll for the effect.
void SendDeleteWindow(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

Window ShowCursorWindow(Display* display, const char* cursorName)
{
    const Window root = DefaultRootWindow(display);
    const Window window = XCreateSimpleWindow(display, root, 0, 0, 100, 100, 0, 0, 0);
    XDefineCursor(display, window, XcursorLibraryLoadCursor(display, cursorName));
    XMapRaised(display, window);
    XSync(display, False);
    // The window spans 0 to 100 both ways, so 50,50 is its middle; the server shows a window's
    // cursor only while the pointer is inside it.
    XWarpPointer(display, None, root, 0, 0, 0, 0, 50, 50);
    XSync(display, False);
    return window;
}

unsigned long ScreenPixel(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    // Keeps the low 24 bits, so 0xFF336699 reads as 0x336699. A failed read gives 0, the same as a
    // black pixel.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// One request fetches the whole rectangle, stored row by row: with a width of 4, column 1 of row 2
// is at index 9. The rectangle must lie on the screen, or the server answers BadMatch.
std::vector<unsigned long> ScreenPixels(Display* display, int x, int y, int width, int height)
{
    std::vector<unsigned long> pixels;
    // Checked before the casts below, which would turn -1 into a huge unsigned size.
    if (width <= 0 || height <= 0)
        return pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

bool WindowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data)
        XFree(data);
    return found;
}

// Returns only once the manager has announced itself on the root window, so windows mapped
// afterwards are managed. On failure the null result also drops the child, whose destructor kills
// it; on success it runs as long as the caller keeps the pointer.
std::unique_ptr<ChildProcess> StartWindowManager()
{
    const XDisplayPtr display(XOpenDisplay(nullptr));
    auto manager = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"});
    if (!display || !manager->Started() ||
        !WaitUntil([&] { return WindowManagerRuns(display.get()); }, std::chrono::seconds(30)))
        return nullptr;
    return manager;
}

// The window must be viewable already, or the server answers the focus request with BadMatch.
void FocusWindow(Display* display, Window window)
{
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

// Ctrl+Shift+S goes out as Control down, Shift down, S down and up, Control up, Shift up. The
// events go to whichever window has the focus, so FocusWindow usually comes first.
void PressKey(Display* display, unsigned long keysym, unsigned modifiers)
{
    const std::pair<unsigned, KeySym> held[] = {
        {kKeyCtrl, XK_Control_L}, {kKeyShift, XK_Shift_L}, {kKeyAlt, XK_Alt_L}};
    for (const auto& [bit, sym] : held) {
        if (modifiers & bit)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), True, CurrentTime);
    }
    // A keycode names a key, not a character: XK_A and XK_a give the same one, so a capital needs
    // kKeyShift as well.
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    // The server keeps a faked key down until it is released, so a modifier left out here would
    // alter every later key press.
    for (const auto& [bit, sym] : held) {
        if (modifiers & bit)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), False, CurrentTime);
    }
    XSync(display, False);
}

} // namespace kxtest
