// Where the window manager put a top-level window of the library's.
#pragma once

#include <gtk/gtk.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace kxtest {

inline GtkWidget* WidgetOf(const wxWindow* window)
{
    return window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
}

// The frame the window manager drew round a top-level window, title bar and borders included;
// empty while the window is not on the screen.
inline wxRect ManagedFrame(const wxWindow* window)
{
    GtkWidget* widget = WidgetOf(window);
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdk || !gdk_window_is_viewable(gdk))
        return {};
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    return wxRect(frame.x, frame.y, frame.width, frame.height);
}

} // namespace kxtest
