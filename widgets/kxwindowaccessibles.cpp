/*
 * Replaces three entries in the vtable of GTK's window accessible class with wrappers that first
 * check whether the object still has its widget. With a widget they call the saved original;
 * without one they answer that there are no children, and take the attributes from the parent
 * class.
 */
#include "widgets/kxwindowaccessibles.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace {

using ChildCount = gint (*)(AtkObject*);
using ChildAt = AtkObject* (*)(AtkObject*, gint);
using Attributes = AtkAttributeSet* (*)(AtkObject*);

ChildCount g_childCount = nullptr;
ChildAt g_childAt = nullptr;
Attributes g_attributes = nullptr;
Attributes g_widgetAttributes = nullptr;

// GTK clears the accessible's widget pointer when the widget is destroyed, while clients may still
// hold references to the accessible.
bool Closed(AtkObject* object)
{
    return gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) == nullptr;
}

gint CountChildren(AtkObject* object)
{
    return Closed(object) ? 0 : g_childCount(object);
}

AtkObject* RefChild(AtkObject* object, gint index)
{
    return Closed(object) ? nullptr : g_childAt(object, index);
}

// The window's own attributes ask the window for its type hint.
AtkAttributeSet* GetAttributes(AtkObject* object)
{
    if (!Closed(object))
        return g_attributes(object);
    // The parent class's version doesn't need the window's type hint; null stands for an empty
    // attribute set.
    return g_widgetAttributes ? g_widgetAttributes(object) : nullptr;
}

} // namespace

void kxGuardClosedWindowAccessibles()
{
    // A saved pointer marks the wrappers as installed. Saving again would store the wrappers as
    // originals, and they would call themselves without end.
    if (g_childCount)
        return;
    // Kept for the program's life: the class must not go while its vtable is changed.
    auto* window = ATK_OBJECT_CLASS(g_type_class_ref(GTK_TYPE_WINDOW_ACCESSIBLE));
    auto* parent = ATK_OBJECT_CLASS(g_type_class_peek_parent(window));
    g_childCount = window->get_n_children;
    g_childAt = window->ref_child;
    g_attributes = window->get_attributes;
    g_widgetAttributes = parent ? parent->get_attributes : nullptr;
    if (!g_childCount || !g_childAt || !g_attributes) {
        // Clears the installed mark, as the vtable is still untouched here.
        g_childCount = nullptr;
        return;
    }
    window->get_n_children = CountChildren;
    window->ref_child = RefChild;
    window->get_attributes = GetAttributes;
}
