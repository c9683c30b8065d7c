// Another application for the capture tests: one window, red until it is clicked, blue after.
// Arguments: title, x, y, width, height (defaults "Hook target", 100, 100, 300, 200), and
// "password" for a window that holds a focused password entry instead, or "form" for one
// with a focused entry at (10, 10), a password entry at (10, 50) and an "OK" button at
// (10, 100) inside the window, each 200 x 30 (the button 80 x 30), after an info bar, a
// kind of element the automation tree counts as a custom control, at (250, 10), or
// "replay" <log file> for one with a 200 x 20 drawing area named "Target" at (20, 20) and an
// entry "Answer" at (20, 60), 200 x 30, that write every press, key and text change to the log,
// or "app" <log file> for one with what real programs have: a menu bar (File > Quit; Edit >
// Select All, Edit > Insert > Date, with accelerators), then in a row at (10, 40) a 4 x 4 grid
// of buttons with one-character labels, an "=" button 150 high and a 180-wide multi-line text
// view named "Notes". It logs "at <name> x y w h" with the screen bounds of every button, menu
// and menu item when it shows, "select <name>" when the pointer comes onto a menu item, "menu
// <name>" when an item is chosen, "button <name>" when a button is clicked, "focus Notes" when
// the text view takes the focus and "text <text>" when the text changes. A number after the
// log file makes the program answer late, as on a busy machine: whenever it is idle its main
// loop sleeps that many milliseconds, so whatever comes in waits up to that long. Or "dialog"
// <log file> for the window with a modal dialog over it, as programs ask a question, whose
// "Cancel" and "OK" buttons are logged as "at <name> x y w h" once it shows; a number after
// the log file makes it answer late as above. Or "dropdowns" for two rows of an entry
// (180 x 34) and a button (36 x 34) in a box, each after a 60 x 34 label: at (10, 10) "Size:"
// before a box that also holds a hidden combo box, as a toolkit that draws its drop-downs of
// its own parts keeps the list in one, and at (10, 60) "Find:" before a box that holds the two
// alone.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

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

// The widget's bounds on the screen, once it is on it.
void LogBounds(GtkWidget* widget, gpointer name)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0, originX = 0, originY = 0;
    if (!window || !gtk_widget_translate_coordinates(widget, toplevel, 0, 0, &x, &y))
        return;
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &originX, &originY);
    LogLine("at %s %d %d %d %d", static_cast<const char*>(name), originX + x, originY + y,
            gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
}

std::vector<std::pair<GtkWidget*, const char*>> g_tracked;

// The window's widgets are placed by the time the window maps.
gboolean OnWindowMapped(GtkWidget*, GdkEvent*, gpointer)
{
    for (const auto& [widget, name] : g_tracked)
        LogBounds(widget, const_cast<char*>(name));
    return FALSE;
}

void Track(GtkWidget* widget, const char* name)
{
    g_tracked.emplace_back(widget, name);
    g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer) {
                         LogLine("button %s", gtk_button_get_label(b));
                     }),
                     nullptr);
}

GtkWidget* AddMenuItem(GtkWidget* menu, const char* label, GtkAccelGroup* accel, guint key, GdkModifierType mods)
{
    GtkWidget* item = gtk_menu_item_new_with_label(label);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    if (key)
        gtk_widget_add_accelerator(item, "activate", accel, key, mods, GTK_ACCEL_VISIBLE);
    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* i, gpointer) {
                         if (!gtk_menu_item_get_submenu(i))
                             LogLine("menu %s", gtk_menu_item_get_label(i));
                     }),
                     nullptr);
    g_signal_connect(item, "select", G_CALLBACK(+[](GtkMenuItem* i, gpointer) {
                         LogLine("select %s", gtk_menu_item_get_label(i));
                     }),
                     nullptr);
    // The item is placed by the time its menu maps.
    g_signal_connect(item, "map", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                         g_idle_add(+[](gpointer p) {
                                        auto* w = static_cast<GtkWidget*>(p);
                                        if (gtk_widget_get_mapped(w))
                                            LogBounds(w, const_cast<char*>(gtk_menu_item_get_label(GTK_MENU_ITEM(w))));
                                        g_object_unref(w);
                                        return G_SOURCE_REMOVE;
                                    },
                                    g_object_ref(w));
                     }),
                     nullptr);
    return item;
}

void OnTextChanged(GtkTextBuffer* buffer, gpointer)
{
    GtkTextIter begin, end;
    gtk_text_buffer_get_bounds(buffer, &begin, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &begin, &end, FALSE);
    LogLine("text %s", text);
    g_free(text);
}

// Whenever the main loop is idle it sleeps ms milliseconds: whatever comes in waits up to that.
void AnswerLate(int ms)
{
    if (ms <= 0)
        return;
    // Below every other source: what the program has to do still gets done, only late.
    g_timeout_add_full(
        G_PRIORITY_LOW, 1,
        +[](gpointer late) -> gboolean {
            g_usleep(static_cast<gulong>(GPOINTER_TO_INT(late)) * 1000);
            return G_SOURCE_CONTINUE;
        },
        GINT_TO_POINTER(ms), nullptr);
}

int RunAppTarget(GtkWidget* window, const char* logPath, int lateMs)
{
    g_log = std::fopen(logPath, "w");
    if (!g_log)
        return 1;
    GtkAccelGroup* accel = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window), accel);
    GtkWidget* fixed = gtk_fixed_new();

    GtkWidget* bar = gtk_menu_bar_new();
    gtk_widget_set_size_request(bar, 400, -1);
    GtkWidget* file = AddMenuItem(bar, "File", accel, 0, GdkModifierType(0));
    GtkWidget* fileMenu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(file), fileMenu);
    AddMenuItem(fileMenu, "Quit", accel, GDK_KEY_q, GDK_CONTROL_MASK);
    GtkWidget* edit = AddMenuItem(bar, "Edit", accel, 0, GdkModifierType(0));
    GtkWidget* editMenu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(edit), editMenu);
    AddMenuItem(editMenu, "Select All", accel, GDK_KEY_a, GDK_CONTROL_MASK);
    GtkWidget* insert = AddMenuItem(editMenu, "Insert", accel, 0, GdkModifierType(0));
    GtkWidget* insertMenu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(insert), insertMenu);
    AddMenuItem(insertMenu, "Date", accel, GDK_KEY_d, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    gtk_fixed_put(GTK_FIXED(fixed), bar, 0, 0);
    // Logged again once the window is where a window manager put it.
    g_tracked.emplace_back(file, "File");
    g_tracked.emplace_back(edit, "Edit");

    // Side by side under the menu bar: the grid, the tall button, the text view.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 4);
    static const char* const kKeys[] = {"7", "8", "9", "+", "4", "5", "6", "-", "1", "2", "3", "*", "0", ".", "C", "/"};
    for (int i = 0; i < 16; ++i) {
        GtkWidget* button = gtk_button_new_with_label(kKeys[i]);
        gtk_grid_attach(GTK_GRID(grid), button, i % 4, i / 4, 1, 1);
        Track(button, kKeys[i]);
    }
    gtk_box_pack_start(GTK_BOX(row), grid, FALSE, FALSE, 0);
    GtkWidget* equals = gtk_button_new_with_label("=");
    gtk_widget_set_size_request(equals, -1, 150);
    gtk_widget_set_valign(equals, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), equals, FALSE, FALSE, 0);
    Track(equals, "=");

    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
    gtk_widget_set_size_request(view, 180, 132);
    atk_object_set_name(gtk_widget_get_accessible(view), "Notes");
    g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), "changed", G_CALLBACK(OnTextChanged), nullptr);
    gtk_box_pack_start(GTK_BOX(row), view, FALSE, FALSE, 0);
    gtk_fixed_put(GTK_FIXED(fixed), row, 10, 40);
    g_tracked.emplace_back(view, "Notes");
    g_signal_connect(view, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) {
                         LogLine("focus Notes");
                         return FALSE;
                     }),
                     nullptr);

    gtk_container_add(GTK_CONTAINER(window), fixed);
    gtk_widget_add_events(window, GDK_STRUCTURE_MASK);
    g_signal_connect_after(window, "map-event", G_CALLBACK(OnWindowMapped), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    AnswerLate(lateMs);
    LogLine("ready");
    gtk_main();
    std::fclose(g_log);
    return 0;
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

int RunDialogTarget(GtkWidget* window, const char* logPath, int lateMs)
{
    g_log = std::fopen(logPath, "w");
    if (!g_log)
        return 1;
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    GtkWidget* dialog = gtk_dialog_new_with_buttons("Question", GTK_WINDOW(window), GTK_DIALOG_MODAL, "Cancel",
                                                    GTK_RESPONSE_CANCEL, "OK", GTK_RESPONSE_OK, nullptr);
    GtkWidget* text = gtk_label_new("Go on?");
    gtk_widget_set_size_request(text, 240, 60);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), text);
    Track(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL), "Cancel");
    Track(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK), "OK");
    gtk_widget_add_events(dialog, GDK_STRUCTURE_MASK);
    g_signal_connect_after(dialog, "map-event", G_CALLBACK(OnWindowMapped), nullptr);
    gtk_widget_show_all(dialog);
    AnswerLate(lateMs);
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
    if (argc > 7 && std::string_view(argv[6]) == "app")
        return RunAppTarget(window, argv[7], arg(8, 0));
    if (argc > 7 && std::string_view(argv[6]) == "dialog")
        return RunDialogTarget(window, argv[7], arg(8, 0));
    if (argc > 6 && std::string_view(argv[6]) == "dropdowns") {
        GtkWidget* fixed = gtk_fixed_new();
        const auto row = [&](const char* text, int y, bool list) {
            GtkWidget* label = gtk_label_new(text);
            gtk_widget_set_size_request(label, 60, 34);
            gtk_fixed_put(GTK_FIXED(fixed), label, 10, y);
            GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
            GtkWidget* entry = gtk_entry_new();
            gtk_widget_set_size_request(entry, 180, 34);
            gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
            if (list) {
                GtkWidget* combo = gtk_combo_box_text_new();
                gtk_widget_set_no_show_all(combo, TRUE);
                gtk_box_pack_start(GTK_BOX(box), combo, FALSE, FALSE, 0);
            }
            GtkWidget* button = gtk_toggle_button_new();
            gtk_widget_set_size_request(button, 36, 34);
            gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
            gtk_fixed_put(GTK_FIXED(fixed), box, 70, y);
        };
        row("Size:", 10, true);
        row("Find:", 60, false);
        gtk_container_add(GTK_CONTAINER(window), fixed);
        g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
        gtk_widget_show_all(window);
        gtk_main();
        return 0;
    }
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
