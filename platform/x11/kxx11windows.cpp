#include "platform/x11/kxx11windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Take(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The 32-bit values of a property reply of that type; empty for any other.
std::vector<std::uint32_t> X11CardinalValues(const Reply<xcb_get_property_reply_t>& reply, std::uint32_t type)
{
    std::vector<std::uint32_t> values;
    if (!reply || reply->format != 32 || reply->type != type)
        return values;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    values.assign(data, data + std::max(n, 0));
    return values;
}

// A reply that may or may not be read: one never read is discarded, so that the connection
// does not keep it.
template <class Cookie, class T>
class PendingReply
{
public:
    using ReplyFn = T* (*)(xcb_connection_t*, Cookie, xcb_generic_error_t**);
    PendingReply(xcb_connection_t* conn, Cookie cookie, ReplyFn read) : m_conn(conn), m_cookie(cookie), m_read(read) {}
    ~PendingReply()
    {
        if (m_read)
            xcb_discard_reply(m_conn, m_cookie.sequence);
    }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    const Reply<T>& Get()
    {
        if (m_read) {
            m_reply.reset(m_read(m_conn, m_cookie, nullptr));
            m_read = nullptr;
        }
        return m_reply;
    }

private:
    xcb_connection_t* m_conn;
    Cookie m_cookie;
    ReplyFn m_read;
    Reply<T> m_reply{nullptr, &std::free};
};

using PendingProperty = PendingReply<xcb_get_property_cookie_t, xcb_get_property_reply_t>;

PendingProperty AskProperty(xcb_connection_t* conn, std::uint32_t window, std::uint32_t property, std::uint32_t type,
                            std::uint32_t maxLength)
{
    return {conn, xcb_get_property(conn, 0, window, property, type, 0, maxLength), &xcb_get_property_reply};
}

// A window's _NET_WM_PID asked now and read when needed; 0 when not asked (no atom) or not
// said.
class PendingProcessId
{
public:
    PendingProcessId(xcb_connection_t* conn, std::uint32_t window, std::uint32_t pidAtom)
    {
        if (pidAtom)
            m_reply.emplace(conn, xcb_get_property(conn, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                            &xcb_get_property_reply);
    }
    std::uint32_t Get()
    {
        if (!m_reply)
            return 0;
        const auto values = X11CardinalValues(m_reply->Get(), XCB_ATOM_CARDINAL);
        return values.empty() ? 0 : values[0];
    }

private:
    std::optional<PendingProperty> m_reply;
};

// The four questions of a window's visible rectangle, sent together: one wait for the server
// instead of four, which is what a capture pays for each window it describes.
struct RectQuestions
{
    PendingReply<xcb_get_geometry_cookie_t, xcb_get_geometry_reply_t> geometry;
    PendingReply<xcb_translate_coordinates_cookie_t, xcb_translate_coordinates_reply_t> origin;
    PendingProperty states;
    PendingProperty extents;

    RectQuestions(xcb_connection_t* conn, std::uint32_t root, std::uint32_t window, std::uint32_t stateAtom,
                  std::uint32_t extentsAtom)
        : geometry(conn, xcb_get_geometry(conn, window), &xcb_get_geometry_reply),
          origin(conn, xcb_translate_coordinates(conn, window, root, 0, 0), &xcb_translate_coordinates_reply),
          states(AskProperty(conn, window, stateAtom, XCB_ATOM_ATOM, 64)),
          extents(AskProperty(conn, window, extentsAtom, XCB_ATOM_CARDINAL, 4))
    {
    }
};

// _NET_WM_NAME and WM_NAME, both asked at once.
struct TitleQuestions
{
    PendingProperty netName;
    PendingProperty name;

    TitleQuestions(xcb_connection_t* conn, std::uint32_t window, std::uint32_t utf8, std::uint32_t netNameAtom)
        : netName(AskProperty(conn, window, netNameAtom, utf8, 1024)),
          name(AskProperty(conn, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 1024))
    {
    }
};

// The manager's active window and the input focus, asked at once.
struct FocusQuestions
{
    PendingProperty active;
    PendingReply<xcb_get_input_focus_cookie_t, xcb_get_input_focus_reply_t> focus;

    FocusQuestions(xcb_connection_t* conn, std::uint32_t root, std::uint32_t activeAtom)
        : active(AskProperty(conn, root, activeAtom, XCB_ATOM_WINDOW, 1)),
          focus(conn, xcb_get_input_focus(conn), &xcb_get_input_focus_reply)
    {
    }
};

// Our own modifier meaning of the X masks: Mod1 is Alt and Mod4 Super on every keymap
// toolkits ship.
constexpr std::uint32_t kMaskShift = 1;
constexpr std::uint32_t kMaskControl = 4;
constexpr std::uint32_t kMaskMod1 = 8;
constexpr std::uint32_t kMaskMod4 = 64;

} // namespace

struct KXX11Desktop::ShmImage
{
    xcb_connection_t* conn = nullptr;
    std::uint32_t seg = 0;
    int shmid = -1;
    void* addr = nullptr;
    std::size_t size = 0;

    ~ShmImage()
    {
        if (seg)
            xcb_shm_detach(conn, seg);
        if (addr)
            shmdt(addr);
    }
};

struct KXX11Desktop::Asked
{
    std::optional<PendingReply<xcb_query_pointer_cookie_t, xcb_query_pointer_reply_t>> pointer;
    std::optional<FocusQuestions> focus;
    struct WindowQuestions
    {
        RectQuestions rect;
        TitleQuestions title;

        WindowQuestions(xcb_connection_t* conn, std::uint32_t root, std::uint32_t window, std::uint32_t stateAtom,
                        std::uint32_t extentsAtom, std::uint32_t utf8, std::uint32_t netName)
            : rect(conn, root, window, stateAtom, extentsAtom), title(conn, window, utf8, netName)
        {
        }
    };
    std::map<std::uint32_t, WindowQuestions> windows;

    WindowQuestions* Find(std::uint32_t window)
    {
        const auto found = windows.find(window);
        return found == windows.end() ? nullptr : &found->second;
    }

    std::optional<PendingReply<xcb_shm_get_image_cookie_t, xcb_shm_get_image_reply_t>> grab;
    KXX11Rect grabRect;
};

void KXX11Desktop::Closer::operator()(xcb_connection_t* conn) const
{
    xcb_disconnect(conn);
}

KXX11Desktop::KXX11Desktop(const char* displayName)
{
    if (displayName)
        m_displayName = displayName;
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return;
    }
    m_conn.reset(conn);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        m_conn.reset();
        return;
    }
    m_root = it.data->root;
    m_screenWidth = it.data->width_in_pixels;
    m_screenHeight = it.data->height_in_pixels;
    // Pixels are copied as 32-bit words: only the depth-24/32 layouts of 32 bits per pixel.
    bool words = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(xcb_get_setup(conn)); f.rem; xcb_format_next(&f))
        if (f.data->depth == it.data->root_depth && f.data->bits_per_pixel == 32)
            words = true;
    if (!words) {
        m_conn.reset();
        return;
    }
    auto shm = Take(xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr));
    m_shmAvailable = shm != nullptr;
}

KXX11Desktop::~KXX11Desktop()
{
    m_asked.reset();
    m_shm.reset();
}

void KXX11Desktop::AskPointer()
{
    if (!m_conn)
        return;
    if (!m_asked)
        m_asked = std::make_unique<Asked>();
    m_asked->pointer.emplace(m_conn.get(), xcb_query_pointer(m_conn.get(), m_root), &xcb_query_pointer_reply);
    xcb_flush(m_conn.get());
}

void KXX11Desktop::AskFocus()
{
    if (!m_conn)
        return;
    const std::uint32_t activeAtom = Atom("_NET_ACTIVE_WINDOW");
    if (!m_asked)
        m_asked = std::make_unique<Asked>();
    m_asked->focus.emplace(m_conn.get(), m_root, activeAtom);
    xcb_flush(m_conn.get());
}

void KXX11Desktop::AskWindow(Window window)
{
    if (!m_conn || !window)
        return;
    const std::uint32_t stateAtom = Atom("_NET_WM_STATE"), extentsAtom = Atom("_NET_FRAME_EXTENTS");
    const std::uint32_t utf8 = Atom("UTF8_STRING"), netName = Atom("_NET_WM_NAME");
    if (!m_asked)
        m_asked = std::make_unique<Asked>();
    m_asked->windows.erase(window);
    m_asked->windows.try_emplace(window, m_conn.get(), m_root, window, stateAtom, extentsAtom, utf8, netName);
    xcb_flush(m_conn.get());
}

void KXX11Desktop::ForgetAsked()
{
    m_asked.reset();
}

std::uint32_t KXX11Desktop::Atom(const char* name)
{
    // Names never change their atom for the life of the server: one round trip each.
    if (const auto found = m_atoms.find(name); found != m_atoms.end())
        return found->second;
    auto reply = Take(xcb_intern_atom_reply(
        m_conn.get(), xcb_intern_atom(m_conn.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    if (!reply)
        return 0;
    m_atoms.emplace(name, reply->atom);
    return reply->atom;
}

std::vector<std::uint32_t> KXX11Desktop::CardinalProperty(Window window, std::uint32_t property, std::uint32_t type,
                                                          std::uint32_t maxLength)
{
    if (!m_conn || !window || !property)
        return {};
    return X11CardinalValues(Take(xcb_get_property_reply(
                                 m_conn.get(), xcb_get_property(m_conn.get(), 0, window, property, type, 0, maxLength),
                                 nullptr)),
                             type);
}

bool KXX11Desktop::QueryPointer(KXX11Pointer& pointer)
{
    if (!m_conn)
        return false;
    using PendingPointer = PendingReply<xcb_query_pointer_cookie_t, xcb_query_pointer_reply_t>;
    std::optional<PendingPointer> own;
    PendingPointer& asked = m_asked && m_asked->pointer
                                ? *m_asked->pointer
                                : own.emplace(m_conn.get(), xcb_query_pointer(m_conn.get(), m_root),
                                              &xcb_query_pointer_reply);
    const auto& reply = asked.Get();
    if (!reply)
        return false;
    pointer.x = reply->root_x;
    pointer.y = reply->root_y;
    pointer.mask = reply->mask;
    return true;
}

std::uint32_t KXX11Desktop::ModifierFlags(std::uint32_t mask)
{
    std::uint32_t flags = 0;
    if (mask & kMaskMod1)
        flags |= 1;
    if (mask & kMaskControl)
        flags |= 2;
    if (mask & kMaskShift)
        flags |= 4;
    if (mask & kMaskMod4)
        flags |= 8;
    return flags;
}

bool KXX11Desktop::TakeInputMark(std::uint32_t keycode, std::uint32_t& extra)
{
    if (!m_conn)
        return false;
    const std::uint32_t atom = Atom("_KX_INPUT_EXTRA");
    const auto mark = CardinalProperty(m_root, atom, XCB_ATOM_CARDINAL, 2);
    if (mark.size() != 2 || mark[0] != keycode)
        return false;
    xcb_delete_property(m_conn.get(), m_root, atom);
    xcb_flush(m_conn.get());
    extra = mark[1];
    return true;
}

KXX11Desktop::Window KXX11Desktop::ClientOf(Window window, std::uint32_t* processId)
{
    if (processId)
        *processId = 0;
    if (!m_conn || !window || window == m_root)
        return 0;
    xcb_connection_t* conn = m_conn.get();
    const std::uint32_t wmState = Atom("WM_STATE");
    const std::uint32_t pidAtom = processId ? Atom("_NET_WM_PID") : 0;
    using PendingTree = PendingReply<xcb_query_tree_cookie_t, xcb_query_tree_reply_t>;
    // Up to the root until a window with WM_STATE. Each window's parent (and process id) is
    // asked with its WM_STATE: one wait for the server a level.
    Window topLevel = window;
    std::uint32_t topLevelPid = 0;
    for (Window w = window; w && w != m_root;) {
        PendingProperty state = AskProperty(conn, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0);
        PendingProcessId pid(conn, w, pidAtom);
        PendingTree tree(conn, xcb_query_tree(conn, w), &xcb_query_tree_reply);
        const std::uint32_t wPid = pid.Get();
        if (state.Get() && state.Get()->type != XCB_NONE) {
            if (processId)
                *processId = wPid;
            return w;
        }
        if (!tree.Get())
            return 0;
        topLevel = w;
        topLevelPid = wPid;
        w = tree.Get()->parent;
    }
    if (processId)
        *processId = topLevelPid;
    return topLevel;
}

KXX11Desktop::Window KXX11Desktop::WindowAt(int x, int y, std::uint32_t* processId)
{
    if (processId)
        *processId = 0;
    if (!m_conn)
        return 0;
    xcb_connection_t* conn = m_conn.get();
    const std::uint32_t wmState = Atom("WM_STATE");
    const std::uint32_t pidAtom = processId ? Atom("_NET_WM_PID") : 0;
    using PendingChild = PendingReply<xcb_translate_coordinates_cookie_t, xcb_translate_coordinates_reply_t>;
    const auto childOf = [&](Window w) {
        const auto cookie =
            xcb_translate_coordinates(conn, m_root, w, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        return std::make_unique<PendingChild>(conn, cookie, &xcb_translate_coordinates_reply);
    };
    // Down from the root through the child under the point until a window with WM_STATE;
    // a frame of the manager holds its client somewhere below. The next step down (and the
    // process id) is asked with each window's WM_STATE: one wait for the server a level.
    std::unique_ptr<PendingChild> next = childOf(m_root);
    Window topLevel = 0;
    std::uint32_t topLevelPid = 0;
    for (int depth = 0; depth < 32; ++depth) {
        const auto& reply = next->Get();
        if (!reply || reply->child == XCB_NONE)
            break;
        const Window w = reply->child;
        PendingProperty state = AskProperty(conn, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0);
        PendingProcessId pid(conn, w, pidAtom);
        next = childOf(w);
        const std::uint32_t wPid = pid.Get();
        if (!topLevel) {
            topLevel = w;
            topLevelPid = wPid;
        }
        if (state.Get() && state.Get()->type != XCB_NONE) {
            if (processId)
                *processId = wPid;
            return w;
        }
    }
    if (processId)
        *processId = topLevelPid;
    return topLevel;
}

KXX11Desktop::Window KXX11Desktop::ForegroundWindow()
{
    if (!m_conn)
        return 0;
    std::optional<FocusQuestions> own;
    FocusQuestions& asked =
        m_asked && m_asked->focus ? *m_asked->focus : own.emplace(m_conn.get(), m_root, Atom("_NET_ACTIVE_WINDOW"));
    const auto active = X11CardinalValues(asked.active.Get(), XCB_ATOM_WINDOW);
    const auto& focus = asked.focus.Get();
    if (!active.empty() && active[0])
        return active[0];
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return 0;
    return ClientOf(focus->focus);
}

KXX11Desktop::Window KXX11Desktop::FocusWindow(std::uint32_t* processId)
{
    if (processId)
        *processId = 0;
    if (!m_conn)
        return 0;
    Reply<xcb_get_input_focus_reply_t> ownFocus(nullptr, &std::free);
    if (!m_asked || !m_asked->focus)
        ownFocus = Take(xcb_get_input_focus_reply(m_conn.get(), xcb_get_input_focus(m_conn.get()), nullptr));
    const auto& focus = ownFocus ? ownFocus : m_asked->focus->focus.Get();
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return 0;
    return ClientOf(focus->focus, processId);
}

std::uint32_t KXX11Desktop::ProcessId(Window window)
{
    const auto pid = CardinalProperty(window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    return pid.empty() ? 0 : pid[0];
}

std::string KXX11Desktop::ExecutablePath(std::uint32_t pid)
{
    if (!pid)
        return {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[4096];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
        return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string KXX11Desktop::Title(Window window)
{
    if (!m_conn || !window)
        return {};
    std::optional<TitleQuestions> own;
    Asked::WindowQuestions* known = m_asked ? m_asked->Find(window) : nullptr;
    TitleQuestions& asked =
        known ? known->title : own.emplace(m_conn.get(), window, Atom("UTF8_STRING"), Atom("_NET_WM_NAME"));
    std::string title;
    for (PendingProperty* question : {&asked.netName, &asked.name}) {
        const auto& reply = question->Get();
        if (title.empty() && reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0)
            title.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }
    return title;
}

bool KXX11Desktop::IsViewable(Window window)
{
    if (!m_conn || !window)
        return false;
    auto reply = Take(xcb_get_window_attributes_reply(m_conn.get(), xcb_get_window_attributes(m_conn.get(), window),
                                                      nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool KXX11Desktop::IsMaximised(Window window)
{
    const auto states = CardinalProperty(window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
    const std::uint32_t vert = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const std::uint32_t horz = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    return std::find(states.begin(), states.end(), vert) != states.end()
           && std::find(states.begin(), states.end(), horz) != states.end();
}

bool KXX11Desktop::IsDesktopOrDock(Window window)
{
    const auto types = CardinalProperty(window, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 16);
    const std::uint32_t desktop = Atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    const std::uint32_t dock = Atom("_NET_WM_WINDOW_TYPE_DOCK");
    return std::find_if(types.begin(), types.end(), [&](std::uint32_t t) { return t == desktop || t == dock; })
           != types.end();
}

std::vector<KXX11Desktop::Window> KXX11Desktop::ShownDocks()
{
    std::vector<Window> docks;
    for (const Window window : ClientWindows())
        if (HasWindowType(window, "_NET_WM_WINDOW_TYPE_DOCK") && IsViewable(window))
            docks.push_back(window);
    return docks;
}

void KXX11Desktop::Unmap(Window window)
{
    if (!m_conn || !window)
        return;
    xcb_unmap_window(m_conn.get(), window);
    xcb_flush(m_conn.get());
}

void KXX11Desktop::Map(Window window)
{
    if (!m_conn || !window)
        return;
    xcb_map_window(m_conn.get(), window);
    xcb_flush(m_conn.get());
}

bool KXX11Desktop::FrameExtents(Window window, KXX11FrameExtents& extents)
{
    const auto values = CardinalProperty(window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (values.size() != 4)
        return false;
    extents = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
               static_cast<int>(values[3])};
    return true;
}

bool KXX11Desktop::ShadowExtents(Window window, KXX11FrameExtents& extents)
{
    const auto values = CardinalProperty(window, Atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (values.size() != 4)
        return false;
    extents = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
               static_cast<int>(values[3])};
    return true;
}

KXX11Desktop::Window KXX11Desktop::TransientFor(Window window)
{
    const auto owner = CardinalProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
    return owner.empty() ? 0 : owner[0];
}

bool KXX11Desktop::HasWindowType(Window window, const char* typeName)
{
    const auto types = CardinalProperty(window, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 16);
    return std::find(types.begin(), types.end(), Atom(typeName)) != types.end();
}

bool KXX11Desktop::HasState(Window window, const char* stateName)
{
    const auto states = CardinalProperty(window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
    return std::find(states.begin(), states.end(), Atom(stateName)) != states.end();
}

KXX11Desktop::Window KXX11Desktop::TopLevelOf(Window window)
{
    if (!m_conn || !window || window == m_root)
        return 0;
    for (int depth = 0; depth < 64; ++depth) {
        auto tree = Take(xcb_query_tree_reply(m_conn.get(), xcb_query_tree(m_conn.get(), window), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == m_root)
            return window;
        window = tree->parent;
    }
    return 0;
}

bool KXX11Desktop::StackBelow(Window window, Window sibling)
{
    if (!m_conn || !window || !sibling)
        return false;
    const std::uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
    xcb_generic_error_t* error = xcb_request_check(
        m_conn.get(), xcb_configure_window_checked(m_conn.get(), window,
                                                   XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values));
    std::free(error);
    return error == nullptr;
}

void KXX11Desktop::Activate(Window window)
{
    if (!m_conn || !window)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager: the manager need not doubt it
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_conn.get(), 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    if (const Window top = TopLevelOf(window)) {
        const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(m_conn.get(), top, XCB_CONFIG_WINDOW_STACK_MODE, above);
    }
    xcb_flush(m_conn.get());
}

KXX11Desktop::Window KXX11Desktop::CreateBackdrop(const KXX11Rect& rect, std::uint32_t rgb, Window below)
{
    if (!m_conn || rect.width <= 0 || rect.height <= 0)
        return 0;
    xcb_connection_t* c = m_conn.get();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; it.rem && it.data->root != m_root; xcb_screen_next(&it)) {
    }
    if (!it.rem)
        return 0;
    const Window window = xcb_generate_id(c);
    const std::uint32_t values[] = {rgb, 1};
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, window, m_root, static_cast<std::int16_t>(rect.x),
                                     static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                                     static_cast<std::uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                     it.data->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values));
    if (error) {
        std::free(error);
        return 0;
    }
    // Stacked before it is mapped: a backdrop mapped over the window would leave the window
    // to redraw what it covered, and a busy window shows the backdrop instead.
    if (below && !StackBelow(window, below)) {
        xcb_destroy_window(c, window);
        xcb_flush(c);
        return 0;
    }
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

bool KXX11Desktop::PaintBackdrop(Window backdrop, std::uint32_t rgb)
{
    if (!m_conn || !backdrop)
        return false;
    xcb_change_window_attributes(m_conn.get(), backdrop, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(m_conn.get(), 0, backdrop, 0, 0, 0, 0);
    auto sync = Take(xcb_get_input_focus_reply(m_conn.get(), xcb_get_input_focus(m_conn.get()), nullptr));
    return sync != nullptr;
}

void KXX11Desktop::DestroyBackdrop(Window backdrop)
{
    if (!m_conn || !backdrop)
        return;
    xcb_destroy_window(m_conn.get(), backdrop);
    xcb_flush(m_conn.get());
}

bool KXX11Desktop::MoveResizeVisible(Window window, const KXX11Rect& outer)
{
    if (!m_conn || !window)
        return false;
    KXX11FrameExtents frame;
    if (IsMaximised(window) || !FrameExtents(window, frame))
        frame = {};
    const int width = outer.width - frame.left - frame.right;
    const int height = outer.height - frame.top - frame.bottom;
    if (width <= 0 || height <= 0)
        return false;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(outer.x + frame.left),
                                    static_cast<std::uint32_t>(outer.y + frame.top),
                                    static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(m_conn.get(), window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_map_window(m_conn.get(), window);
    auto sync = Take(xcb_get_input_focus_reply(m_conn.get(), xcb_get_input_focus(m_conn.get()), nullptr));
    return sync != nullptr;
}

bool KXX11Desktop::WindowRect(Window window, KXX11Rect& rect)
{
    if (!m_conn || !window)
        return false;
    auto geometry = Take(xcb_get_geometry_reply(m_conn.get(), xcb_get_geometry(m_conn.get(), window), nullptr));
    if (!geometry)
        return false;
    auto origin = Take(xcb_translate_coordinates_reply(
        m_conn.get(), xcb_translate_coordinates(m_conn.get(), window, m_root, 0, 0), nullptr));
    if (!origin)
        return false;
    rect = {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    return true;
}

bool KXX11Desktop::VisibleRect(Window window, KXX11Rect& rect)
{
    if (!m_conn || !window)
        return false;
    const std::uint32_t vert = Atom("_NET_WM_STATE_MAXIMIZED_VERT"), horz = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    std::optional<RectQuestions> own;
    Asked::WindowQuestions* known = m_asked ? m_asked->Find(window) : nullptr;
    RectQuestions& asked = known ? known->rect
                                 : own.emplace(m_conn.get(), m_root, window, Atom("_NET_WM_STATE"),
                                               Atom("_NET_FRAME_EXTENTS"));
    const auto& geometry = asked.geometry.Get();
    const auto& origin = asked.origin.Get();
    const std::vector<std::uint32_t> states = X11CardinalValues(asked.states.Get(), XCB_ATOM_ATOM);
    const std::vector<std::uint32_t> extents = X11CardinalValues(asked.extents.Get(), XCB_ATOM_CARDINAL);
    if (!geometry || !origin)
        return false;
    rect = {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    const bool maximised = std::find(states.begin(), states.end(), vert) != states.end()
                           && std::find(states.begin(), states.end(), horz) != states.end();
    if (!maximised && extents.size() == 4) {
        const int left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
        const int top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
        rect.x -= left;
        rect.y -= top;
        rect.width += left + right;
        rect.height += top + bottom;
    }
    return true;
}

std::vector<KXX11Desktop::Window> KXX11Desktop::ClientWindows()
{
    std::vector<Window> windows = CardinalProperty(m_root, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 4096);
    if (!windows.empty() || !m_conn)
        return windows;
    auto tree = Take(xcb_query_tree_reply(m_conn.get(), xcb_query_tree(m_conn.get(), m_root), nullptr));
    if (!tree)
        return windows;
    const std::uint32_t wmState = Atom("WM_STATE");
    const auto hasState = [&](Window w) {
        auto state = Take(xcb_get_property_reply(
            m_conn.get(), xcb_get_property(m_conn.get(), 0, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
        return state && state->type != XCB_NONE;
    };
    const Window* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // Without a manager the top-level windows are the clients; a manager that does not
        // list them holds each client, marked with WM_STATE, right below its frame.
        Window client = children[i];
        if (!hasState(client)) {
            auto sub = Take(xcb_query_tree_reply(m_conn.get(), xcb_query_tree(m_conn.get(), client), nullptr));
            const int n = sub ? xcb_query_tree_children_length(sub.get()) : 0;
            for (int k = 0; k < n; ++k)
                if (hasState(xcb_query_tree_children(sub.get())[k])) {
                    client = xcb_query_tree_children(sub.get())[k];
                    break;
                }
        }
        windows.push_back(client);
    }
    return windows;
}

std::vector<KXX11Desktop::Window> KXX11Desktop::PopupWindows(std::uint32_t pid)
{
    std::vector<Window> popups;
    if (!m_conn)
        return popups;
    auto tree = Take(xcb_query_tree_reply(m_conn.get(), xcb_query_tree(m_conn.get(), m_root), nullptr));
    if (!tree)
        return popups;
    const Window* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const Window w = children[i];
        auto attributes =
            Take(xcb_get_window_attributes_reply(m_conn.get(), xcb_get_window_attributes(m_conn.get(), w), nullptr));
        if (!attributes || !attributes->override_redirect || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (ProcessId(w) != pid)
            continue;
        for (const char* type : {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                 "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_COMBO"})
            if (HasWindowType(w, type)) {
                popups.push_back(w);
                break;
            }
    }
    return popups;
}

bool KXX11Desktop::Icon(Window window, int size, KXCursorImage& image)
{
    const auto data = CardinalProperty(window, Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 1u << 20);
    // Pictures follow one another as width, height, then width x height ARGB words.
    std::size_t best = 0;
    std::uint32_t bestWidth = 0, bestHeight = 0;
    for (std::size_t at = 0; at + 2 <= data.size();) {
        const std::uint32_t w = data[at], h = data[at + 1];
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || static_cast<std::uint64_t>(w) * h > data.size() - at - 2)
            break;
        const auto distance = [&](std::uint32_t width) {
            return width >= static_cast<std::uint32_t>(size) ? width - size : 100000 + (size - width);
        };
        if (!bestWidth || distance(w) < distance(bestWidth)) {
            best = at;
            bestWidth = w;
            bestHeight = h;
        }
        at += 2 + static_cast<std::size_t>(w) * h;
    }
    if (!bestWidth)
        return false;
    image = {};
    image.width = static_cast<int>(bestWidth);
    image.height = static_cast<int>(bestHeight);
    image.pixels.resize(static_cast<std::size_t>(bestWidth) * bestHeight);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t argb = data[best + 2 + i];
        const std::uint32_t a = argb >> 24;
        const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        image.pixels[i] = (a << 24) | (mul((argb >> 16) & 255) << 16) | (mul((argb >> 8) & 255) << 8) | mul(argb & 255);
    }
    return true;
}

bool KXX11Desktop::GrabShm(int x, int y, int width, int height, std::uint32_t* out, int stride)
{
    const auto* src = ShmGetImage(x, y, width, height);
    if (!src)
        return false;
    for (int row = 0; row < height; ++row)
        std::memcpy(out + static_cast<std::ptrdiff_t>(row) * stride, src + static_cast<std::ptrdiff_t>(row) * width,
                    static_cast<std::size_t>(width) * 4);
    return true;
}

const std::uint32_t* KXX11Desktop::ShmGetImage(int x, int y, int width, int height)
{
    // A grab asked ahead would land in the same image: this one is the image's now.
    if (m_asked)
        m_asked->grab.reset();
    unsigned int sequence = 0;
    if (!SendShmGetImage(x, y, width, height, sequence))
        return nullptr;
    PendingReply<xcb_shm_get_image_cookie_t, xcb_shm_get_image_reply_t> reply(m_conn.get(), {sequence},
                                                                              &xcb_shm_get_image_reply);
    if (!reply.Get())
        return nullptr;
    return static_cast<const std::uint32_t*>(m_shm->addr);
}

bool KXX11Desktop::SendShmGetImage(int x, int y, int width, int height, unsigned int& sequence)
{
    xcb_connection_t* conn = m_conn.get();
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (!m_shm || m_shm->size < size) {
        m_shm.reset();
        auto shm = std::make_unique<ShmImage>();
        shm->conn = conn;
        shm->shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shm->shmid < 0)
            return false;
        shm->addr = shmat(shm->shmid, nullptr, 0);
        if (shm->addr == reinterpret_cast<void*>(-1)) {
            shm->addr = nullptr;
            shmctl(shm->shmid, IPC_RMID, nullptr);
            return false;
        }
        shm->size = size;
        const std::uint32_t seg = xcb_generate_id(conn);
        xcb_generic_error_t* error = xcb_request_check(conn, xcb_shm_attach_checked(conn, seg, shm->shmid, 0));
        // Marked for removal at once: it goes away with the last detach, even after a crash.
        shmctl(shm->shmid, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            m_shmAvailable = false;
            return false;
        }
        shm->seg = seg;
        m_shm = std::move(shm);
    }
    sequence = xcb_shm_get_image(conn, m_root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                 static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u,
                                 XCB_IMAGE_FORMAT_Z_PIXMAP, m_shm->seg, 0)
                   .sequence;
    return true;
}

bool KXX11Desktop::GrabPlain(int x, int y, int width, int height, std::uint32_t* out, int stride)
{
    xcb_connection_t* conn = m_conn.get();
    // One request may carry at most the server's maximum request size: take bands of rows.
    const int bandRows = std::max(1, static_cast<int>((1u << 22) / (static_cast<unsigned>(width) * 4)));
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        auto reply = Take(xcb_get_image_reply(
            conn,
            xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y + top), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(rows), ~0u),
            nullptr));
        if (!reply || xcb_get_image_data_length(reply.get()) < width * rows * 4)
            return false;
        const auto* src = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get()));
        for (int row = 0; row < rows; ++row)
            std::memcpy(out + static_cast<std::ptrdiff_t>(top + row) * stride,
                        src + static_cast<std::ptrdiff_t>(row) * width, static_cast<std::size_t>(width) * 4);
    }
    return true;
}

bool KXX11Desktop::Grab(int x, int y, int width, int height, std::vector<std::uint32_t>& pixels)
{
    if (!m_conn || width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The server answers only for the part on screen.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, m_screenWidth), bottom = std::min(y + height, m_screenHeight);
    // Only a rectangle partly off the screen needs clearing: a grab of many frames a second
    // would otherwise write every pixel twice.
    if (WhollyOnScreen(x, y, width, height))
        pixels.resize(count);
    else
        pixels.assign(count, 0);
    if (right <= left || bottom <= top)
        return true;
    std::uint32_t* out = pixels.data() + static_cast<std::ptrdiff_t>(top - y) * width + (left - x);
    if (!(m_shmAvailable && GrabShm(left, top, right - left, bottom - top, out, width))
        && !GrabPlain(left, top, right - left, bottom - top, out, width))
        return false;
    UncoverLeftOut(left, top, right - left, bottom - top, out, width);
    return true;
}

bool KXX11Desktop::WhollyOnScreen(int x, int y, int width, int height) const
{
    return width > 0 && height > 0 && x >= 0 && y >= 0 && x + width <= m_screenWidth && y + height <= m_screenHeight;
}

void KXX11Desktop::AskGrab(int x, int y, int width, int height)
{
    if (!m_conn || !m_shmAvailable || !WhollyOnScreen(x, y, width, height))
        return;
    if (!m_asked)
        m_asked = std::make_unique<Asked>();
    m_asked->grab.reset();
    unsigned int sequence = 0;
    if (!SendShmGetImage(x, y, width, height, sequence))
        return;
    m_asked->grab.emplace(m_conn.get(), xcb_shm_get_image_cookie_t{sequence}, &xcb_shm_get_image_reply);
    m_asked->grabRect = {x, y, width, height};
    xcb_flush(m_conn.get());
}

const std::uint32_t* KXX11Desktop::GrabShared(int x, int y, int width, int height)
{
    if (!m_conn || !m_shmAvailable || !WhollyOnScreen(x, y, width, height))
        return nullptr;
    const std::uint32_t* pixels = nullptr;
    const KXX11Rect* asked = m_asked && m_asked->grab ? &m_asked->grabRect : nullptr;
    if (asked && asked->x == x && asked->y == y && asked->width == width && asked->height == height) {
        const bool answered = m_asked->grab->Get() != nullptr;
        m_asked->grab.reset();
        pixels = answered ? static_cast<const std::uint32_t*>(m_shm->addr) : nullptr;
    } else {
        pixels = ShmGetImage(x, y, width, height);
    }
    if (pixels)
        UncoverLeftOut(x, y, width, height, static_cast<std::uint32_t*>(m_shm->addr), width);
    return pixels;
}
