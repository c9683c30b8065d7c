// What a program under a capture shows, asked through the accessibility bus's own client, and
// the pointer and windows the capture tests drive it with.
#pragma once

#include <atspi/atspi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "tests/support/wxguienv.h"

namespace kxcapturetest {

// ---------------------------------------------------------------------------------------
// What the program under the capture shows, asked through the accessibility bus's own client.

struct ObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Object = std::unique_ptr<AtspiAccessible, ObjectUnref>;

inline std::string Text(gchar* text, GError* error)
{
    std::string out = text && !error ? text : "";
    g_free(text);
    g_clear_error(&error);
    return out;
}

inline std::string RoleOf(AtspiAccessible* a)
{
    GError* error = nullptr;
    return Text(atspi_accessible_get_role_name(a, &error), error);
}

inline std::string NameOf(AtspiAccessible* a)
{
    GError* error = nullptr;
    return Text(atspi_accessible_get_name(a, &error), error);
}

inline bool HasState(AtspiAccessible* a, AtspiStateType state)
{
    atspi_accessible_clear_cache(a);
    AtspiStateSet* states = atspi_accessible_get_state_set(a);
    const bool has = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return has;
}

// `coords`: a toolkit that reports positions within its windows whatever is asked warns on
// every question for screen positions.
inline std::optional<wxRect> BoundsOf(AtspiAccessible* a, AtspiCoordType coords = ATSPI_COORD_TYPE_SCREEN)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(a);
    if (!component)
        return std::nullopt;
    GError* error = nullptr;
    AtspiRect* r = atspi_component_get_extents(component, coords, &error);
    g_object_unref(component);
    std::optional<wxRect> out;
    if (r && !error)
        out = wxRect(r->x, r->y, r->width, r->height);
    g_free(r);
    g_clear_error(&error);
    return out;
}

inline Object ChildAt(AtspiAccessible* a, int index)
{
    GError* error = nullptr;
    AtspiAccessible* child = atspi_accessible_get_child_at_index(a, index, &error);
    g_clear_error(&error);
    return Object(child);
}

inline int ChildCount(AtspiAccessible* a)
{
    GError* error = nullptr;
    const int n = atspi_accessible_get_child_count(a, &error);
    g_clear_error(&error);
    return error ? 0 : n;
}

// The nth showing object of that role and name below `from`, in the order of the tree, with
// the object before it among its siblings.
struct Found
{
    Object object;
    Object before;
};

// `shows`: the state an object that shows holds; a toolkit that never says an object shows
// says it is visible.
inline bool FindShowing(AtspiAccessible* from, const std::string& role, const std::string& name, int& nth, Found& found,
                        AtspiStateType shows = ATSPI_STATE_SHOWING)
{
    const int n = ChildCount(from);
    Object previous;
    for (int i = 0; i < n; ++i) {
        Object child = ChildAt(from, i);
        if (!child)
            continue;
        if (HasState(child.get(), shows)) {
            if (RoleOf(child.get()) == role && NameOf(child.get()) == name && nth-- == 0) {
                found.object = std::move(child);
                found.before = std::move(previous);
                return true;
            }
            if (FindShowing(child.get(), role, name, nth, found, shows))
                return true;
        }
        previous = std::move(child);
    }
    return false;
}

// The application object of the process, below the bus's desktop.
inline Object ApplicationOf(int pid)
{
    Object desktop(atspi_get_desktop(0));
    const int n = ChildCount(desktop.get());
    for (int i = 0; i < n; ++i) {
        Object app = ChildAt(desktop.get(), i);
        GError* error = nullptr;
        if (app && static_cast<int>(atspi_accessible_get_process_id(app.get(), &error)) == pid && !error) {
            // Read afresh: the client keeps what it read up to date only while it listens to
            // the program's events.
            atspi_accessible_clear_cache(app.get());
            return app;
        }
        g_clear_error(&error);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------

inline bool Xdotool(const std::vector<std::string>& args)
{
    return kxtest::RunXdotoolPumping(args);
}

inline bool ClickAt(const wxPoint& p)
{
    return Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)}) && Xdotool({"click", "1"});
}

inline wxPoint Centre(const wxRect& r)
{
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// The centre of a window of our own, on screen.
inline wxPoint CentreOf(const wxWindow* window)
{
    return Centre(window->GetScreenRect());
}

template <class T>
T* FindChild(wxWindow* parent, const std::function<bool(T*)>& match)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child); typed && match(typed))
            return typed;
        if (T* deeper = FindChild<T>(child, match))
            return deeper;
    }
    return nullptr;
}

template <class T = wxDialog>
T* ShownDialog(const wxString& title)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsShown() && dialog->GetTitle() == title)
            return dialog;
    return nullptr;
}

inline std::string Describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}


} // namespace kxcapturetest
