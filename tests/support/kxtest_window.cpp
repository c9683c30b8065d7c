// Another application for the capture tests: one window, red until it is clicked, blue after.
// Arguments: title, x, y, width, height (defaults "Hook target", 100, 100, 300, 200), and
// "password" for a window that holds a focused password entry instead, or "form" for one
// with a focused entry at (10, 10), a password entry at (10, 50) and an "OK" button at
// (10, 100) inside the window, each 200 x 30 (the button 80 x 30), after an info bar, a
// kind of element the automation tree counts as a custom control, at (250, 10), or
// "replay" <log file> for one with a 200 x 20 drawing area named "Target" at (20, 20) and an
// entry "Answer" at (20, 60), 200 x 30, that write every press, key and text change to the log.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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

FILE* g_log = nullptr;

void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(g_log, format, args);
    va_end(args);
    std::fputc('\n', g_log);
    std::fflush(g_log);
}

gboolean OnTargetPress(GtkWidget*, GdkEventButton* e, gpointer)
{
    if (e->type == GDK_BUTTON_PRESS)
        LogLine("press %u %d %d", e->button, static_cast<int>(e->x), static_cast<int>(e->y));
    else if (e->type == GDK_2BUTTON_PRESS)
        LogLine("double %u", e->button);
    return TRUE;
}

gboolean OnTargetRelease(GtkWidget*, GdkEventButton* e, gpointer)
{
    LogLine("release %u", e->button);
    return TRUE;
}

gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer)
{
    LogLine("%s %s", e->type == GDK_KEY_PRESS ? "key" : "keyup", gdk_keyval_name(e->keyval));
    return FALSE;
}

void OnChanged(GtkEditable* editable, gpointer)
{
    LogLine("text %s", gtk_entry_get_text(GTK_ENTRY(editable)));
}

int RunReplayTarget(GtkWidget* window, const char* logPath)
{
    g_log = std::fopen(logPath, "w");
    if (!g_log)
        return 1;
    GtkWidget* fixed = gtk_fixed_new();
    GtkWidget* target = gtk_drawing_area_new();
    gtk_widget_set_size_request(target, 200, 20);
    gtk_widget_add_events(target, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(target, "button-press-event", G_CALLBACK(OnTargetPress), nullptr);
    g_signal_connect(target, "button-release-event", G_CALLBACK(OnTargetRelease), nullptr);
    atk_object_set_name(gtk_widget_get_accessible(target), "Target");
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_set_size_request(entry, 200, 30);
    atk_object_set_name(gtk_widget_get_accessible(entry), "Answer");
    g_signal_connect(entry, "changed", G_CALLBACK(OnChanged), nullptr);
    gtk_fixed_put(GTK_FIXED(fixed), target, 20, 20);
    gtk_fixed_put(GTK_FIXED(fixed), entry, 20, 60);
    gtk_container_add(GTK_CONTAINER(window), fixed);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), nullptr);
    g_signal_connect(window, "key-release-event", G_CALLBACK(OnKey), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(entry);
    LogLine("ready");
    gtk_main();
    std::fclose(g_log);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    const auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), argc > 1 ? argv[1] : "Hook target");
    gtk_window_set_default_size(GTK_WINDOW(window), arg(4, 300), arg(5, 200));
    gtk_window_move(GTK_WINDOW(window), arg(2, 100), arg(3, 100));
    if (argc > 6 && std::string_view(argv[6]) == "password") {
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
        gtk_container_add(GTK_CONTAINER(window), entry);
        g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
        gtk_widget_show_all(window);
        gtk_widget_grab_focus(entry);
        gtk_main();
        return 0;
    }
    if (argc > 7 && std::string_view(argv[6]) == "replay")
        return RunReplayTarget(window, argv[7]);
    if (argc > 6 && std::string_view(argv[6]) == "form") {
        GtkWidget* fixed = gtk_fixed_new();
        GtkWidget* bar = gtk_info_bar_new();
        gtk_widget_set_size_request(bar, 40, 30);
        gtk_fixed_put(GTK_FIXED(fixed), bar, 250, 10);
        GtkWidget* entry = gtk_entry_new();
        GtkWidget* secret = gtk_entry_new();
        gtk_entry_set_visibility(GTK_ENTRY(secret), FALSE);
        GtkWidget* ok = gtk_button_new_with_label("OK");
        gtk_widget_set_size_request(entry, 200, 30);
        gtk_widget_set_size_request(secret, 200, 30);
        gtk_widget_set_size_request(ok, 80, 30);
        gtk_fixed_put(GTK_FIXED(fixed), entry, 10, 10);
        gtk_fixed_put(GTK_FIXED(fixed), secret, 10, 50);
        gtk_fixed_put(GTK_FIXED(fixed), ok, 10, 100);
        gtk_container_add(GTK_CONTAINER(window), fixed);
        g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
        gtk_widget_show_all(window);
        gtk_widget_grab_focus(entry);
        gtk_main();
        return 0;
    }
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);
    g_signal_connect(area, "button-press-event", G_CALLBACK(OnPress), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
