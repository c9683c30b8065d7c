// The application the hook tests capture: one window, red until it is clicked, blue after.
// Prints "ready" once the window is on screen.
#include <cstdio>

#include <gtk/gtk.h>

namespace {

bool g_clicked = false;

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer)
{
    if (g_clicked)
        cairo_set_source_rgb(cr, 0, 0, 1);
    else
        cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

gboolean OnPress(GtkWidget* widget, GdkEventButton*, gpointer)
{
    g_clicked = true;
    gtk_widget_queue_draw(widget);
    return TRUE;
}

gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer)
{
    std::printf("ready\n");
    std::fflush(stdout);
    return FALSE;
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Hook target");
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
    gtk_window_move(GTK_WINDOW(window), 100, 100);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);
    g_signal_connect(area, "button-press-event", G_CALLBACK(OnPress), nullptr);
    g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
