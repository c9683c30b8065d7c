// A program for the capture tests whose buttons sit flush against its window's edges: one in
// each corner and one in the middle of each side, each 110 x 30, named after its place.
// Arguments: title, x, y, width, height, log file. It logs "at <name> x y w h" with the screen
// bounds of every button once the window maps, and "button <name>" when one is clicked.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

namespace {

constexpr int kButtonWidth = 110, kButtonHeight = 30;

FILE* g_logFile = nullptr;
std::vector<std::pair<GtkWidget*, const char*>> g_buttons;

void LogBounds(GtkWidget* widget, const char* name)
{
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0, originX = 0, originY = 0;
    if (!gtk_widget_get_window(widget) || !gtk_widget_translate_coordinates(widget, toplevel, 0, 0, &x, &y))
        return;
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &originX, &originY);
    std::fprintf(g_logFile, "at %s %d %d %d %d\n", name, originX + x, originY + y, gtk_widget_get_allocated_width(widget),
                 gtk_widget_get_allocated_height(widget));
    std::fflush(g_logFile);
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc < 7)
        return 2;
    const int width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    g_logFile = std::fopen(argv[6], "w");
    if (!g_logFile)
        return 1;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), argv[1]);
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, width, height);
    const int right = width - kButtonWidth, bottom = height - kButtonHeight;
    const int midX = right / 2, midY = bottom / 2;
    const struct
    {
        const char* name;
        int x, y;
    } places[] = {
        {"Top left", 0, 0},         {"Top", midX, 0},       {"Top right", right, 0},
        {"Left", 0, midY},          {"Right", right, midY}, {"Bottom left", 0, bottom},
        {"Bottom", midX, bottom},   {"Bottom right", right, bottom},
    };
    for (const auto& p : places) {
        GtkWidget* button = gtk_button_new_with_label(p.name);
        gtk_widget_set_size_request(button, kButtonWidth, kButtonHeight);
        gtk_fixed_put(GTK_FIXED(fixed), button, p.x, p.y);
        g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer) {
                             std::fprintf(g_logFile, "button %s\n", gtk_button_get_label(b));
                             std::fflush(g_logFile);
                         }),
                         nullptr);
        g_buttons.emplace_back(button, p.name);
    }
    gtk_container_add(GTK_CONTAINER(window), fixed);
    gtk_widget_add_events(window, GDK_STRUCTURE_MASK);
    g_signal_connect_after(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) {
                               for (const auto& [button, name] : g_buttons)
                                   LogBounds(button, name);
                               return FALSE;
                           }),
                           nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    std::fclose(g_logFile);
    return 0;
}
