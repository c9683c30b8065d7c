/*
 * Reads the screen and the window list for the capture engine. The free functions share one
 * connection per thread, obtained through Desktop(), except the grab overload that works on the
 * caller's own connection. Grabs fill a pixel vector row by row, while window enumeration puts
 * each client window through a chain of filters and collects what passes.
 */
#include "capture/kxcapture.h"

#include <cwctype>
#include <memory>
#include <new>

#include <unistd.h>

namespace {

constexpr int kIconSize = 16;

KXX11Desktop& Desktop()
{
    thread_local std::unique_ptr<KXX11Desktop> desktop;
    // A connection that has failed is replaced here at the next call, so a reference taken earlier
    // on this thread must not be kept beyond that.
    if (!desktop || !desktop->IsOk())
        desktop = std::make_unique<KXX11Desktop>();
    return *desktop;
}

} // namespace

KXScreenBitmap kxGrabScreenRect(int x, int y, int width, int height)
{
    KXScreenBitmap bitmap;
    if (width <= 0 || height <= 0)
        return bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // A failed grab still gives width x height pixels, all zero: 2 x 3 gives 6 of them, so callers
    // can index the bitmap without checking.
    if (!Desktop().Grab(x, y, width, height, bitmap.pixels))
        bitmap.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return bitmap;
}

std::optional<KXScreenBitmap> kxGrabCaptureFrame(int x, int y, int width, int height, int captureMethod)
{
    if (captureMethod != 0)
        return std::nullopt;
    return kxGrabScreenRect(x, y, width, height);
}

bool kxGrabCaptureFrame(KXX11Desktop& desktop, int x, int y, int width, int height, int captureMethod,
                        KXScreenBitmap& into)
{
    // Tested before into is touched, so a refused call leaves the previous frame whole. A failing
    // Grab comes after the size has been set.
    if (captureMethod != 0 || width <= 0 || height <= 0)
        return false;
    into.width = width;
    into.height = height;
    return desktop.Grab(x, y, width, height, into.pixels);
}

KXX11Rect kxGetWindowRect(KXWindowHandle window, bool adjust)
{
    KXX11Desktop& desktop = Desktop();
    KXX11Rect rect;
    if (adjust && desktop.IsMaximised(window))
        return desktop.WindowRect(window, rect) ? rect : KXX11Rect{};
    // The whole window, the manager's frame included, maximised or not.
    if (!desktop.WindowRect(window, rect))
        return {};
    // A client area at (100, 100) of 800 x 600 with extents left 5, right 5, top 30, bottom 5
    // becomes (95, 70) of 810 x 635.
    if (KXX11FrameExtents frame; desktop.FrameExtents(window, frame)) {
        rect.x -= frame.left;
        rect.y -= frame.top;
        rect.width += frame.left + frame.right;
        rect.height += frame.top + frame.bottom;
    }
    return rect;
}

// True means go on, for skipped windows as well as for listed ones.
bool kxEnumAppWindowsProc(KXWindowHandle window, std::vector<KXAppWindowEntry>* list)
{
    KXX11Desktop& desktop = Desktop();
    if (!window || !desktop.IsViewable(window))
        return true;
    // A dialog or tool window belongs to the window it is transient for.
    if (desktop.TransientFor(window))
        return true;
    if (!list)
        return false;
    const std::uint32_t pid = desktop.ProcessId(window);
    if (!pid)
        return true;
    KXX11Rect rect;
    if (!desktop.WindowRect(window, rect) || (rect.width <= 0 && rect.height <= 0))
        return true;
    // The desktop and the panels are no applications.
    if (desktop.IsDesktopOrDock(window))
        return true;
    if (pid == static_cast<std::uint32_t>(::getpid()))
        return true;
    wxString title = wxString::FromUTF8(desktop.Title(window));
    title.Trim(true);
    // Only trailing blanks are trimmed, which is enough to make a title of nothing but blanks
    // count as untitled.
    if (title.empty())
        return true;
    try {
        KXAppWindowEntry entry;
        entry.title = title;
        entry.processId = pid;
        entry.window = window;
        KXCursorImage icon;
        if (desktop.Icon(window, kIconSize, icon))
            entry.icon = std::move(icon);
        list->push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void kxEnumAppWindows(std::vector<KXAppWindowEntry>& list)
{
    for (KXWindowHandle window : Desktop().ClientWindows())
        if (!kxEnumAppWindowsProc(window, &list))
            break;
}

// The answer depends on the C locale, and each half of a surrogate pair is tested by itself.
bool kxIsPrintableChar(char16_t c)
{
    return std::iswprint(static_cast<wint_t>(c)) != 0;
}
