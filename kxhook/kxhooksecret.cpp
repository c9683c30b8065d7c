// Whether the keyboard focus of an application is a password entry, asked through the
// accessibility bus. Runs on the worker thread only.
#include <cstdlib>
#include <deque>

#include <atspi/atspi.h>

#include "kxhook/kxhookinternal.h"

namespace {

// Bounds the walk through a large application: past it the focus counts as not found.
constexpr int kMaxVisited = 3000;

struct Unref
{
    void operator()(gpointer p) const { g_object_unref(p); }
};
using Accessible = std::unique_ptr<AtspiAccessible, Unref>;
using StateSet = std::unique_ptr<AtspiStateSet, Unref>;

bool BusReachable()
{
    // Without a session or accessibility bus address the library would try to start a bus
    // of its own; a recording tool must not spawn processes behind the user's back.
    static const bool reachable = [] {
        if (!std::getenv("AT_SPI_BUS_ADDRESS") && !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            return false;
        if (atspi_init() < 0)
            return false;
        // Milliseconds per call; a hung application must not hold the user's key long.
        atspi_set_timeout(150, 1000);
        return true;
    }();
    return reachable;
}

bool HasState(AtspiAccessible* node, AtspiStateType state)
{
    StateSet states(atspi_accessible_get_state_set(node));
    return states && atspi_state_set_contains(states.get(), state);
}

bool IsSecretFocus(AtspiAccessible* node)
{
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(node, &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    return role == ATSPI_ROLE_PASSWORD_TEXT;
}

// The focused object below app: breadth first through the showing objects only.
Accessible FindFocus(AtspiAccessible* app)
{
    std::deque<Accessible> pending;
    pending.emplace_back(static_cast<AtspiAccessible*>(g_object_ref(app)));
    for (int visited = 0; !pending.empty() && visited < kMaxVisited; ++visited) {
        Accessible node = std::move(pending.front());
        pending.pop_front();
        if (HasState(node.get(), ATSPI_STATE_FOCUSED))
            return node;
        GError* error = nullptr;
        const gint count = atspi_accessible_get_child_count(node.get(), &error);
        if (error) {
            g_error_free(error);
            continue;
        }
        for (gint i = 0; i < count && i < kMaxVisited; ++i) {
            Accessible child(atspi_accessible_get_child_at_index(node.get(), i, &error));
            if (error) {
                g_error_free(error);
                error = nullptr;
                continue;
            }
            if (child && HasState(child.get(), ATSPI_STATE_SHOWING))
                pending.push_back(std::move(child));
        }
    }
    return nullptr;
}

} // namespace

bool kxFocusIsSecret(std::uint32_t pid)
{
    if (!pid || !BusReachable())
        return false;
    // The last focus found is asked first: typing goes on in one entry most of the time.
    static Accessible lastFocus;
    static std::uint32_t lastPid = 0;
    if (lastFocus && lastPid == pid && HasState(lastFocus.get(), ATSPI_STATE_FOCUSED))
        return IsSecretFocus(lastFocus.get());
    lastFocus.reset();
    Accessible desktop(atspi_get_desktop(0));
    if (!desktop)
        return false;
    GError* error = nullptr;
    const gint apps = atspi_accessible_get_child_count(desktop.get(), &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    for (gint i = 0; i < apps; ++i) {
        Accessible app(atspi_accessible_get_child_at_index(desktop.get(), i, &error));
        if (error) {
            g_error_free(error);
            error = nullptr;
            continue;
        }
        if (!app || atspi_accessible_get_process_id(app.get(), &error) != pid) {
            if (error) {
                g_error_free(error);
                error = nullptr;
            }
            continue;
        }
        lastFocus = FindFocus(app.get());
        lastPid = pid;
        return lastFocus && IsSecretFocus(lastFocus.get());
    }
    return false;
}
