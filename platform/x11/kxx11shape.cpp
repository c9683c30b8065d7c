// The shape query of KXX11Desktop: over Xlib, whose shape extension is packaged here.
#include "platform/x11/kxx11windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

bool KXX11Desktop::HasComplexShape(Window window)
{
    if (!m_conn || !window)
        return false;
    Display* display = XOpenDisplay(m_displayName.empty() ? nullptr : m_displayName.c_str());
    if (!display)
        return false;
    bool complex = false;
    int eventBase = 0;
    int errorBase = 0;
    if (XShapeQueryExtension(display, &eventBase, &errorBase)) {
        int count = 0;
        int ordering = 0;
        XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
        complex = count > 1;
        if (rects)
            XFree(rects);
    }
    XCloseDisplay(display);
    return complex;
}
