// An accessibility client as a screen reader is one: it listens to the events of every
// program on the bus and asks each event's object, and the child it names, for its name and
// states while the event is delivered. Creates the file named by its argument once it listens;
// runs until killed.
#include <atspi/atspi.h>

#include <cstdio>
#include <initializer_list>

namespace {

void Ask(AtspiAccessible* object)
{
    if (!object || !ATSPI_IS_ACCESSIBLE(object))
        return;
    GError* error = nullptr;
    g_free(atspi_accessible_get_name(object, &error));
    g_clear_error(&error);
    if (AtspiStateSet* states = atspi_accessible_get_state_set(object))
        g_object_unref(states);
}

void OnEvent(AtspiEvent* event, void*)
{
    Ask(event->source);
    if (G_VALUE_HOLDS_OBJECT(&event->any_data))
        Ask(static_cast<AtspiAccessible*>(g_value_get_object(&event->any_data)));
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || atspi_init() < 0)
        return 2;
    AtspiEventListener* listener = atspi_event_listener_new(OnEvent, nullptr, nullptr);
    for (const char* kind : {"object:children-changed", "object:property-change", "object:state-changed", "window:",
                             "focus:"})
        if (!atspi_event_listener_register(listener, kind, nullptr))
            return 3;
    if (FILE* ready = std::fopen(argv[1], "w"))
        std::fclose(ready);
    else
        return 4;
    atspi_event_main();
    return 0;
}
