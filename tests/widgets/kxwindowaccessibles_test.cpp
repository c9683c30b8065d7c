// The accessible of a destroyed window, still held as an accessibility client holds it while
// the window closes, asked what a screen reader asks. A toolkit fault said meanwhile fails the
// test through the test runner.
#include <gtest/gtest.h>

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include "widgets/kxwindowaccessibles.h"

namespace {

TEST(WindowAccessibles, AClosedWindowHasNoChildrenNorWindowAttributesToAskFor)
{
    kxGuardClosedWindowAccessibles();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window), gtk_button_new_with_label("OK"));
    auto* accessible = ATK_OBJECT(g_object_ref(gtk_widget_get_accessible(window)));
    ASSERT_TRUE(G_TYPE_CHECK_INSTANCE_TYPE(accessible, GTK_TYPE_WINDOW_ACCESSIBLE));
    EXPECT_EQ(atk_object_get_n_accessible_children(accessible), 1);
    AtkObject* button = atk_object_ref_accessible_child(accessible, 0);
    EXPECT_NE(button, nullptr);
    if (button)
        g_object_unref(button);

    gtk_widget_destroy(window);
    EXPECT_EQ(atk_object_get_n_accessible_children(accessible), 0);
    EXPECT_EQ(atk_object_ref_accessible_child(accessible, 0), nullptr);
    atk_attribute_set_free(atk_object_get_attributes(accessible));
    g_object_unref(accessible);
}

} // namespace
