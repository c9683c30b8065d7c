/*
 * Grabs keys and mouse buttons on the root window so that their events reach this connection
 * whichever window has the focus. The constructor connects and reads the keymap, which translates
 * keysyms to keycodes for grabbing and back again for reporting. Grab first probes for a foreign
 * active grab, then sends all its requests and checks them, recording each one granted; a refusal
 * of a required one undoes them all. Poll turns waiting events into plain records, and Ungrab
 * releases what was recorded. Without a connection the object stays inert.
 */
#include "platform/x11/kxx11grab.h"

#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

namespace {

// Replies of xcb are allocated with malloc and belong to the caller, hence free as the deleter; a
// null reply is held without calling it.
template <class T>
using GrabReply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
GrabReply<T> TakeGrabReply(T* reply)
{
    return GrabReply<T>(reply, &std::free);
}

// Caps Lock is the Lock mask; Num Lock is Mod2 on every keymap toolkits ship.
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                           XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

} // namespace

void KXX11InputGrab::Closer::operator()(xcb_connection_t* conn) const
{
    xcb_disconnect(conn);
}

KXX11InputGrab::KXX11InputGrab(const char* displayName)
{
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(displayName, &screenNumber);
    // xcb_connect reports failure through the connection's error state, not a null pointer, and
    // even a failed connection has to be disconnected.
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    // Steps to the screen named in the display string: ":0.1" gives number 1, so one step. Running
    // out of screens leaves the object without a connection.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(conn);
        return;
    }
    m_conn.reset(conn);
    m_root = it.data->root;
    // Comes after the reset because it talks through m_conn.
    LoadKeymap();
}

KXX11InputGrab::~KXX11InputGrab()
{
    // The body runs before the members are destroyed, so the connection is still open for the
    // releases.
    Ungrab();
}

// Events that xcb read while waiting for a reply are queued in memory and do not make the
// descriptor readable, so empty the queue with Poll before waiting on it.
int KXX11InputGrab::Fd() const
{
    return m_conn ? xcb_get_file_descriptor(m_conn.get()) : -1;
}

// Also run again when the server announces a new mapping. If no reply comes, the keymap read
// before stays in use.
void KXX11InputGrab::LoadKeymap()
{
    const xcb_setup_t* setup = xcb_get_setup(m_conn.get());
    m_minKeycode = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto reply = TakeGrabReply(xcb_get_keyboard_mapping_reply(
        m_conn.get(), xcb_get_keyboard_mapping(m_conn.get(), setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!reply)
        return;
    m_keysymsPerCode = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    m_keymap.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
}

// Looks at the first, unshifted keysym of each keycode and returns every keycode that carries the
// wanted one. With 7 keysyms per code and a lowest code of 8, a match at index 210 is keycode 8 +
// 210 / 7 = 38.
std::vector<std::uint8_t> KXX11InputGrab::KeycodesOf(std::uint32_t keysym)
{
    std::vector<std::uint8_t> codes;
    if (m_keysymsPerCode <= 0)
        return codes;
    // The step equals the keysyms per code, so the check above for a count of 0 also keeps this
    // loop from running forever.
    for (std::size_t i = 0; i + 1 <= m_keymap.size(); i += std::size_t(m_keysymsPerCode))
        if (m_keymap[i] == keysym)
            codes.push_back(static_cast<std::uint8_t>(m_minKeycode + i / std::size_t(m_keysymsPerCode)));
    return codes;
}

// The reverse lookup: keycode 38 gives index (38 - 8) x 7 = 210 in the same layout. Codes outside
// the keymap give 0.
std::uint32_t KXX11InputGrab::KeysymOf(std::uint8_t keycode)
{
    if (m_keysymsPerCode <= 0 || keycode < m_minKeycode)
        return 0;
    const std::size_t i = std::size_t(keycode - m_minKeycode) * std::size_t(m_keysymsPerCode);
    return i < m_keymap.size() ? m_keymap[i] : 0;
}

// Grabs every keysym with every set in keyModifiers, and the button, if above 0, with every set in
// buttonModifiers. An optional key that is refused is merely listed in m_takenElsewhere; a refused
// required key or button fails the whole call.
KXX11GrabFailure KXX11InputGrab::Grab(const std::vector<std::uint32_t>& keysyms,
                                      const std::vector<std::uint32_t>& keyModifiers, int button,
                                      const std::vector<std::uint32_t>& buttonModifiers,
                                      const std::vector<std::uint32_t>& optionalKeysyms)
{
    // Releases the previous grab first, so after a failure nothing of it is left either.
    Ungrab();
    m_takenElsewhere.clear();
    if (!m_conn)
        return KXX11GrabFailure::NoDisplay;
    xcb_connection_t* c = m_conn.get();

    // Another program's active grab would swallow every press we wait for: ask for the
    // keyboard and the pointer once, and give them back at once.
    auto keyboard = TakeGrabReply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    // A reply with another status means somebody holds the keyboard; no reply at all means the
    // connection failed.
    if (!keyboard || keyboard->status != XCB_GRAB_STATUS_SUCCESS)
        return keyboard ? KXX11GrabFailure::KeyboardHeld : KXX11GrabFailure::NoDisplay;
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    if (button > 0) {
        auto pointer = TakeGrabReply(xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, m_root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                             XCB_CURRENT_TIME),
            nullptr));
        if (!pointer || pointer->status != XCB_GRAB_STATUS_SUCCESS)
            return pointer ? KXX11GrabFailure::PointerHeld : KXX11GrabFailure::NoDisplay;
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    }

    // One request per key (or button) and modifier set, sent with every lock variant.
    struct Request
    {
        KXX11GrabTaken what;
        bool optional = false;
        // The two lists run in parallel: cookies[i] answers for grabs[i].
        std::vector<xcb_void_cookie_t> cookies;
        std::vector<Taken> grabs;
    };
    std::vector<Request> requests;
    const auto addKeys = [&](const std::vector<std::uint32_t>& syms, bool optional) {
        for (const std::uint32_t keysym : syms)
            for (const std::uint32_t mods : keyModifiers) {
                Request request{{keysym, 0, mods}, optional, {}, {}};
                // One keysym can sit on several keycodes, and each gets all four lock variants:
                // two keycodes make eight grabs in a single request.
                for (const std::uint8_t keycode : KeycodesOf(keysym))
                    for (const std::uint16_t lock : kLockVariants) {
                        const auto modifiers = static_cast<std::uint16_t>(mods | lock);
                        request.cookies.push_back(xcb_grab_key_checked(c, 0, m_root, modifiers, keycode,
                                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                        request.grabs.push_back({keycode, 0, modifiers});
                    }
                requests.push_back(std::move(request));
            }
    };
    addKeys(keysyms, false);
    addKeys(optionalKeysyms, true);
    if (button > 0)
        for (const std::uint32_t mods : buttonModifiers) {
            Request request{{0, button, mods}, false, {}, {}};
            for (const std::uint16_t lock : kLockVariants) {
                const auto modifiers = static_cast<std::uint16_t>(mods | lock);
                request.cookies.push_back(xcb_grab_button_checked(
                    c, 0, m_root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_ASYNC,
                    XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, static_cast<std::uint8_t>(button), modifiers));
                // Keycode 0 marks a button entry; X keycodes start at 8, so the two kinds cannot
                // be confused.
                request.grabs.push_back({0, static_cast<std::uint8_t>(button), modifiers});
            }
            requests.push_back(std::move(request));
        }
    bool refused = false;
    // The checks start only after everything has been sent, so no grab waits for the answer to the
    // one before it.
    for (Request& request : requests) {
        bool taken = false;
        for (std::size_t i = 0; i < request.cookies.size(); ++i) {
            // Null means granted. Any error counts as taken, and the error is ours to free.
            if (xcb_generic_error_t* error = xcb_request_check(c, request.cookies[i])) {
                taken = true;
                std::free(error);
            } else {
                // Recording only granted grabs means that a later release names just what this
                // connection holds.
                m_taken.push_back(request.grabs[i]);
            }
        }
        if (!taken)
            continue;
        // Only the first key a failed grab needed is told.
        if (!request.optional && !refused)
            m_takenElsewhere = {request.what};
        else if (request.optional && !refused)
            m_takenElsewhere.push_back(request.what);
        // The assignment above replaces optional keys noted earlier: if one was refused and then
        // the button is too, only the button is told. Once this flag is set, neither branch adds
        // to the list.
        refused |= !request.optional;
        // A key half taken with some lock variants would work or not by the state of the
        // lock keys: it is left whole to the other program.
        if (request.optional)
            for (std::size_t i = 0; i < request.grabs.size(); ++i)
                std::erase_if(m_taken, [&](const Taken& held) {
                    if (held.keycode != request.grabs[i].keycode || held.modifiers != request.grabs[i].modifiers)
                        return false;
                    // The predicate releases the grab as the entry is dropped, so list and server
                    // stay in step. A key granted in three of four variants gives back those
                    // three.
                    xcb_ungrab_key(c, held.keycode, m_root, held.modifiers);
                    return true;
                });
    }
    if (refused) {
        // Optional keys that were granted go too, as the list holds both kinds.
        ReleaseAll();
        return KXX11GrabFailure::KeyTaken;
    }
    m_grabbed = true;
    return KXX11GrabFailure::None;
}

// Needs a connection; its callers check for one. It leaves m_grabbed to them.
void KXX11InputGrab::ReleaseAll()
{
    xcb_connection_t* c = m_conn.get();
    for (const Taken& taken : m_taken) {
        if (taken.keycode)
            xcb_ungrab_key(c, taken.keycode, m_root, taken.modifiers);
        else
            xcb_ungrab_button(c, taken.button, m_root, taken.modifiers);
    }
    m_taken.clear();
    // A flush only hands the releases to the socket, and the server may serve another client
    // first and refuse it a key given up here; a reply comes once they are all carried out.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// May be called without a grab, at the cost of one round trip. The list of keys taken elsewhere is
// left as it is, so it can still be read afterwards.
void KXX11InputGrab::Ungrab()
{
    if (!m_conn)
        return;
    ReleaseAll();
    m_grabbed = false;
}

// Returns the next key or button event without waiting, and nothing once the queue is empty. Call
// it until then to take in all that has arrived.
std::optional<KXX11GrabEvent> KXX11InputGrab::Poll()
{
    if (!m_conn)
        return std::nullopt;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(m_conn.get())) {
        // Owns the event on every path out of the loop body; the values returned are copies.
        GrabReply<xcb_generic_event_t> event(raw, &std::free);
        KXX11GrabEvent out;
        // The top bit marks events sent by another client: 0x82 is masked to 2, a key press.
        switch (raw->response_type & 0x7F) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            // Press and release share one layout in xcb, so this type serves both.
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(raw);
            out.kind = (raw->response_type & 0x7F) == XCB_KEY_PRESS ? KXX11GrabEvent::KeyPress
                                                                     : KXX11GrabEvent::KeyRelease;
            // Reports the unshifted keysym whatever modifiers are down, so it compares directly
            // with the keysyms given to Grab; the modifiers are in state.
            out.code = KeysymOf(key->detail);
            out.rootX = key->root_x;
            out.rootY = key->root_y;
            out.state = key->state;
            return out;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(raw);
            out.kind = (raw->response_type & 0x7F) == XCB_BUTTON_PRESS ? KXX11GrabEvent::ButtonPress
                                                                        : KXX11GrabEvent::ButtonRelease;
            out.code = press->detail;
            out.rootX = press->root_x;
            out.rootY = press->root_y;
            out.state = press->state;
            return out;
        }
        case XCB_MAPPING_NOTIFY:
            // X sends this notice to all clients unasked. Without the reload, later events would
            // be translated by the old layout.
            LoadKeymap();
            break;
        // Other events, and errors of unchecked requests, which xcb delivers here with type 0, are
        // freed and passed over.
        default:
            break;
        }
    }
    return std::nullopt;
}
