/*
 * Puts one X11 window directly beneath another by climbing from the upper window to its outermost
 * ancestor below the root and restacking against that.
 */
#include "capture/kxwindowstacking.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

void kxStackJustBelow(GdkWindow* window, GdkWindow* over)
{
    if (!window || !over || !GDK_IS_X11_WINDOW(window) || !GDK_IS_X11_WINDOW(over))
        return;
    GdkDisplay* gdkDisplay = gdk_window_get_display(window);
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    // Only children of the root are stacked against each other: a framed window's is its frame.
    ::Window frame = GDK_WINDOW_XID(over);
    // Either window may vanish meanwhile; untrapped, the X error would end the program.
    gdk_x11_display_error_trap_push(gdkDisplay);
    // Stops at the child of the root, at a failed query, or after 64 levels.
    for (int depth = 0; depth < 64; ++depth) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, frame, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (!parent || parent == root)
            break;
        frame = parent;
    }
    XWindowChanges changes{};
    changes.sibling = frame;
    changes.stack_mode = Below;
    XConfigureWindow(display, GDK_WINDOW_XID(window), CWSibling | CWStackMode, &changes);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}
