#include "kxhook/kxhookinput.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
// The header names a member "explicit"; C++ needs it spelled otherwise.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "common/kxhookprotocol.h"
#include "kxhook/kxhookinternal.h"
#include "platform/x11/kxx11windows.h"

namespace {

// Categories of the RECORD replies.
enum : std::uint8_t { kRecordFromServer = 0, kRecordEndOfData = 5 };

constexpr auto kPressWait = std::chrono::milliseconds(400);
constexpr auto kLateWait = std::chrono::milliseconds(100);
// One wheel notch, in the high word of the mouse data.
constexpr std::uint32_t kWheelDelta = 120;

struct ConnCloser
{
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Conn = std::unique_ptr<xcb_connection_t, ConnCloser>;

struct KeymapDeleter
{
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct StateDeleter
{
    void operator()(xkb_state* s) const { xkb_state_unref(s); }
};
struct ContextDeleter
{
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};

class FileDescriptor
{
public:
    FileDescriptor() : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    void Signal() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(m_fd, &one, sizeof one);
    }
    void Clear() const
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(m_fd, &count, sizeof count);
    }

private:
    int m_fd;
};

Conn Connect()
{
    Conn conn(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(conn.get()))
        conn.reset();
    return conn;
}

} // namespace

struct KXHookInput::Impl
{
    std::function<bool()> workerAlive;
    Conn ctrl;
    Conn data;
    std::uint32_t root = 0;
    std::uint32_t context = 0;
    bool grabbing = false;

    std::unique_ptr<xkb_context, ContextDeleter> xkbContext;
    std::int32_t keyboardDevice = -1;
    std::uint8_t xkbEventBase = 0;
    std::unique_ptr<xkb_state, StateDeleter> keyState;

    // The recording's replies come on the data connection, read by the input thread itself:
    // a thread of their own would hand each one over, one more wake-up between a press and
    // its record.
    xcb_record_enable_context_cookie_t recording{};
    std::atomic<bool> recordingEnded{false};
    // Raw 32-byte device events read off the recording, and those of them taken into the
    // batch being handled. The worker reads the recording too (kxHookCatchUpRecording):
    // `recordMutex` guards the reading and `recorded`.
    std::mutex recordMutex;
    std::deque<std::array<std::uint8_t, 32>> recorded;
    std::deque<std::array<std::uint8_t, 32>> batch;
    FileDescriptor stopRequest;
    // Signalled when the worker has read the recording: what it read waits in `recorded`.
    FileDescriptor recordedByWorker;
    std::atomic<bool> stopping{false};
    std::thread input;

    // Only the input thread uses these.
    // A press reaches us twice: held by the grab on the control connection, and in its place
    // among the keys and moves on the recording. It is handled in its place, so that actions
    // keep their order, and let go once handled. Times of presses held and not yet met on the
    // recording, and of presses handled whose grab has not come (yet, or at all: a program
    // holding a grab of its own, as an open menu does, takes the press without ours).
    struct HeldPress
    {
        std::uint32_t time = 0;
        std::chrono::steady_clock::time_point since;
        std::array<std::uint8_t, 32> raw{};
    };
    std::deque<HeldPress> held;
    std::deque<std::uint32_t> handledPresses;
    // The smallest gap seen between the hook clock and the server's: that of an event handled
    // as it came.
    std::optional<std::int32_t> clockGap;
    std::unique_ptr<KXX11Desktop> desktop;
    std::uint32_t lastMoveTime = 0;
    std::uint32_t lastKey = 0;
    std::uint32_t lastKeyTime = 0;
    bool firstKey = true;
    bool firstMove = true;

    bool Setup();
    void LoadKeymap();
    // Takes what the recording has brought so far, without waiting.
    void ReadRecorded();
    void Run();
    void HandleControlEvent(const xcb_generic_event_t* event);
    void HandleRecorded(const std::uint8_t* raw);
    void PressHook(const xcb_button_press_event_t* press);
    void Replay(std::uint32_t time);
    // Lets go of presses held too long; those whose place on the recording has not come are
    // handled first.
    int ReleaseOverdue();
    // Whether the recording holds that press, not yet handled.
    bool PressRecorded(std::uint32_t time);
    // The source of the next key or press on the recording not yet handled; 0 none.
    std::int32_t NextAction();
    // The hook clock when an event of that server time happened: events reach this thread
    // late when a press before them waited, and the time between two keys is theirs.
    std::uint32_t EventTime(std::uint32_t serverTime);
    // The same for the screen's pictures, which the keeper stamps with the hook clock: a server
    // on this machine stamps its events with that very clock, and the least gap seen is only
    // how late events came here, tens of milliseconds under load, in which a program redraws.
    std::uint32_t ScreenTime(std::uint32_t serverTime) const;
    // The server time of the event being posted.
    std::uint32_t postedServerTime = 0;
    void KeyboardHook(std::uint32_t keycode, bool down, std::uint32_t state, std::uint32_t serverTime);
    // A key that is no modifier: one that may type into the application.
    bool TypesKey(std::uint32_t keycode) const;
    // Such keys met so far in the order they are handled.
    std::uint32_t handledTypedKeys = 0;
    void MouseHook(std::uint32_t message, int x, int y, std::uint32_t mouseData, std::uint32_t state,
                   std::uint32_t serverTime);
    void PostHookEvent(std::shared_ptr<KXHookEvent> event);
};

KXHookInput::KXHookInput(std::function<bool()> workerAlive) : m_impl(std::make_unique<Impl>())
{
    m_impl->workerAlive = std::move(workerAlive);
}

KXHookInput::~KXHookInput()
{
    Impl& d = *m_impl;
    {
        KXHookGlobals& g = kxHookGlobals();
        std::lock_guard lock(g.recordingMutex);
        g.readRecording = nullptr;
    }
    d.stopping = true;
    d.stopRequest.Signal();
    if (d.context && d.ctrl) {
        // Ends the recording's stream: the server answers with the end of the data.
        xcb_record_disable_context(d.ctrl.get(), d.context);
        xcb_flush(d.ctrl.get());
    }
    if (d.input.joinable())
        d.input.join();
    if (d.context && d.ctrl) {
        xcb_record_free_context(d.ctrl.get(), d.context);
        xcb_flush(d.ctrl.get());
    }
    // The shared keymap holds the keyboard context: both go with the input that read them
    // (a worker still running keeps a reference of its own).
    kxReplaceKeymap(nullptr);
}

bool KXHookInput::Start()
{
    if (!m_impl->Setup())
        return false;
    Impl& d = *m_impl;
    d.recording = xcb_record_enable_context(d.data.get(), d.context);
    xcb_flush(d.data.get());
    // The count read off the recording goes on from the hook's earlier sessions in this
    // process: the keys handled are counted from where it stands.
    d.handledTypedKeys = kxHookGlobals().typedKeys.load();
    d.input = std::thread([&d] { d.Run(); });
    KXHookGlobals& g = kxHookGlobals();
    std::lock_guard lock(g.recordingMutex);
    g.readRecording = [&d] {
        d.ReadRecorded();
        d.recordedByWorker.Signal();
    };
    return true;
}

bool KXHookInput::Impl::Setup()
{
    ctrl = Connect();
    data = Connect();
    desktop = std::make_unique<KXX11Desktop>();
    if (!ctrl || !data || !desktop->IsOk())
        return false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(ctrl.get(), &xcb_record_id);
    if (!ext || !ext->present)
        return false;
    std::free(xcb_record_query_version_reply(ctrl.get(), xcb_record_query_version(ctrl.get(), 1, 13), nullptr));
    root = desktop->Root();

    context = xcb_generate_id(ctrl.get());
    xcb_record_range_t range{};
    range.device_events.first = XCB_KEY_PRESS;
    range.device_events.last = XCB_MOTION_NOTIFY;
    const xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
    if (xcb_generic_error_t* error = xcb_request_check(
            ctrl.get(), xcb_record_create_context_checked(ctrl.get(), context, 0, 1, 1, &clients, &range))) {
        std::free(error);
        context = 0;
        return false;
    }

    // Presses wait here until the worker lets them go. The keyboard waits with them: keys
    // typed right after a click must reach the window the click gives the focus to, after
    // it. Another client holding such a grab on the root leaves presses unheld but still
    // recorded.
    const auto grab = xcb_grab_button_checked(ctrl.get(), 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC,
                                              XCB_GRAB_MODE_SYNC, XCB_NONE, XCB_NONE, XCB_BUTTON_INDEX_ANY,
                                              XCB_MOD_MASK_ANY);
    if (xcb_generic_error_t* error = xcb_request_check(ctrl.get(), grab))
        std::free(error);
    else
        grabbing = true;

    xkbContext.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (xkbContext
        && xkb_x11_setup_xkb_extension(ctrl.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                       XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase, nullptr)) {
        keyboardDevice = xkb_x11_get_core_keyboard_device_id(ctrl.get());
        const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        const xcb_xkb_select_events_details_t details{};
        xcb_xkb_select_events_aux(ctrl.get(), XCB_XKB_ID_USE_CORE_KBD, events, 0, events, 0xff, 0xff, &details);
        LoadKeymap();
    }
    xcb_flush(ctrl.get());
    return true;
}

void KXHookInput::Impl::LoadKeymap()
{
    if (keyboardDevice < 0)
        return;
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(xkbContext.get(), ctrl.get(), keyboardDevice, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return;
    keyState.reset(xkb_x11_state_new_from_device(keymap, ctrl.get(), keyboardDevice));
    kxReplaceKeymap(keymap);
}

void KXHookInput::Impl::ReadRecorded()
{
    std::lock_guard lock(recordMutex);
    while (!recordingEnded) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(data.get(), recording.sequence, &reply, &error))
            return;
        std::free(error);
        // No reply with an answer: an error, a broken connection, or the stream ended.
        const auto* r = static_cast<const xcb_record_enable_context_reply_t*>(reply);
        if (!r || r->category == kRecordEndOfData)
            recordingEnded = true;
        if (r && r->category == kRecordFromServer) {
            const std::uint8_t* bytes = xcb_record_enable_context_data(r);
            const int length = xcb_record_enable_context_data_length(r);
            for (int at = 0; at + 32 <= length; at += 32) {
                std::array<std::uint8_t, 32> raw;
                std::memcpy(raw.data(), bytes + at, 32);
                if ((raw[0] & 0x7f) == XCB_KEY_PRESS && TypesKey(raw[1]))
                    kxHookGlobals().typedKeys.fetch_add(1);
                recorded.push_back(raw);
            }
        }
        std::free(reply);
    }
}

void KXHookInput::Impl::Run()
{
    pollfd fds[4] = {{xcb_get_file_descriptor(ctrl.get()), POLLIN, 0},
                     {xcb_get_file_descriptor(data.get()), POLLIN, 0},
                     {stopRequest.Get(), POLLIN, 0},
                     {recordedByWorker.Get(), POLLIN, 0}};
    while (!stopping) {
        recordedByWorker.Clear();
        // Control events first: a keyboard map change must be in place before the keys
        // typed with it are looked at.
        while (xcb_generic_event_t* event = xcb_poll_for_event(ctrl.get())) {
            HandleControlEvent(event);
            std::free(event);
        }
        if (xcb_connection_has_error(ctrl.get()))
            return;
        ReadRecorded();
        {
            std::lock_guard lock(recordMutex);
            batch.insert(batch.end(), recorded.begin(), recorded.end());
            recorded.clear();
        }
        const bool handled = !batch.empty();
        while (!batch.empty() && !stopping) {
            const std::array<std::uint8_t, 32> raw = batch.front();
            batch.pop_front();
            HandleRecorded(raw.data());
            while (xcb_generic_event_t* event = xcb_poll_for_event(ctrl.get())) {
                HandleControlEvent(event);
                std::free(event);
            }
            // Each event may wait for the worker: a press held meanwhile is not held longer
            // than it may be.
            ReleaseOverdue();
        }
        const int wait = ReleaseOverdue();
        if (handled)
            continue;
        // An ended recording leaves its connection readable for good: no longer watched.
        if (recordingEnded)
            fds[1].fd = -1;
        ::poll(fds, 4, wait);
    }
    // A press still held goes on to its window.
    while (!held.empty()) {
        Replay(held.front().time);
        held.pop_front();
    }
}

void KXHookInput::Impl::HandleControlEvent(const xcb_generic_event_t* event)
{
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_BUTTON_PRESS) {
        const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
        const auto handled = std::find(handledPresses.begin(), handledPresses.end(), press->time);
        if (handled != handledPresses.end()) {
            handledPresses.erase(handledPresses.begin(), handled + 1);
            Replay(press->time);
            return;
        }
        HeldPress h{press->time, std::chrono::steady_clock::now(), {}};
        std::memcpy(h.raw.data(), event, h.raw.size());
        held.push_back(h);
    } else if (type == XCB_MAPPING_NOTIFY || (xkbEventBase && type == xkbEventBase)) {
        LoadKeymap();
    }
}

void KXHookInput::Impl::Replay(std::uint32_t time)
{
    // The press goes on to the window under the pointer as if it had never been held.
    xcb_allow_events(ctrl.get(), XCB_ALLOW_REPLAY_POINTER, time);
    xcb_flush(ctrl.get());
}

int KXHookInput::Impl::ReleaseOverdue()
{
    if (held.empty())
        return -1;
    const auto now = std::chrono::steady_clock::now();
    while (!held.empty() && now - held.front().since >= kPressWait) {
        const HeldPress h = held.front();
        held.pop_front();
        // A press whose place has come waits behind the keys and moves before it, so that
        // the actions keep their order: it is only let go here, and handled in its place.
        if (!PressRecorded(h.time)) {
            PressHook(reinterpret_cast<const xcb_button_press_event_t*>(h.raw.data()));
            // Met later on the recording, it is not handled twice.
            handledPresses.push_back(h.time);
        }
        Replay(h.time);
    }
    if (held.empty())
        return -1;
    const auto left = kPressWait - (now - held.front().since);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
}

bool KXHookInput::Impl::PressRecorded(std::uint32_t time)
{
    const auto isPress = [time](const std::array<std::uint8_t, 32>& raw) {
        return (raw[0] & 0x7f) == XCB_BUTTON_PRESS
               && reinterpret_cast<const xcb_button_press_event_t*>(raw.data())->time == time;
    };
    if (std::any_of(batch.begin(), batch.end(), isPress))
        return true;
    ReadRecorded();
    std::lock_guard lock(recordMutex);
    return std::any_of(recorded.begin(), recorded.end(), isPress);
}

std::int32_t KXHookInput::Impl::NextAction()
{
    const auto source = [](const std::array<std::uint8_t, 32>& raw) {
        const std::uint8_t type = raw[0] & 0x7f;
        return type == XCB_KEY_PRESS ? 2 : type == XCB_BUTTON_PRESS ? 1 : 0;
    };
    for (const auto& raw : batch)
        if (const std::int32_t s = source(raw))
            return s;
    ReadRecorded();
    std::lock_guard lock(recordMutex);
    for (const auto& raw : recorded)
        if (const std::int32_t s = source(raw))
            return s;
    return 0;
}

void KXHookInput::Impl::PressHook(const xcb_button_press_event_t* press)
{
    std::uint32_t message = 0, mouseData = 0;
    switch (press->detail) {
    case 1: message = kKXMsgLButtonDown; break;
    case 2: message = kKXMsgMButtonDown; break;
    case 3: message = kKXMsgRButtonDown; break;
    case 4: message = kKXMsgMouseWheel; mouseData = kWheelDelta << 16; break;
    case 5: message = kKXMsgMouseWheel; mouseData = static_cast<std::uint32_t>(-static_cast<std::int32_t>(kWheelDelta)) << 16; break;
    default: message = kKXMsgMouseHWheel; break;
    }
    MouseHook(message, press->root_x, press->root_y, mouseData, press->state, press->time);
}

void KXHookInput::Impl::HandleRecorded(const std::uint8_t* raw)
{
    const std::uint8_t type = raw[0] & 0x7f;
    const auto* e = reinterpret_cast<const xcb_key_press_event_t*>(raw);
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        KeyboardHook(e->detail, type == XCB_KEY_PRESS, e->state, e->time);
        break;
    case XCB_BUTTON_PRESS: {
        // Handled already when its grab waited too long for it.
        if (const auto early = std::find(handledPresses.begin(), handledPresses.end(), e->time);
            early != handledPresses.end()) {
            handledPresses.erase(early);
            break;
        }
        PressHook(reinterpret_cast<const xcb_button_press_event_t*>(raw));
        if (!grabbing)
            break;
        const auto waiting =
            std::find_if(held.begin(), held.end(), [&](const HeldPress& h) { return h.time == e->time; });
        if (waiting != held.end()) {
            held.erase(waiting);
            Replay(e->time);
        } else {
            // Its grab comes later, or never: forget presses that waited for one too long.
            while (!handledPresses.empty() && e->time - handledPresses.front() > 5000)
                handledPresses.pop_front();
            handledPresses.push_back(e->time);
        }
        break;
    }
    case XCB_BUTTON_RELEASE:
        if (e->detail == 1)
            MouseHook(kKXMsgLButtonUp, e->root_x, e->root_y, 0, e->state, e->time);
        else if (e->detail == 3)
            MouseHook(kKXMsgRButtonUp, e->root_x, e->root_y, 0, e->state, e->time);
        else if (e->detail == 2)
            MouseHook(kKXMsgMButtonUp, e->root_x, e->root_y, 0, e->state, e->time);
        break;
    case XCB_MOTION_NOTIFY:
        MouseHook(kKXMsgMouseMove, e->root_x, e->root_y, 0, e->state, e->time);
        break;
    default:
        break;
    }
}

std::uint32_t KXHookInput::Impl::EventTime(std::uint32_t serverTime)
{
    const auto gap = static_cast<std::int32_t>(kxHookClockMs() - serverTime);
    if (!clockGap || gap < *clockGap)
        clockGap = gap;
    return serverTime + static_cast<std::uint32_t>(*clockGap);
}

std::uint32_t KXHookInput::Impl::ScreenTime(std::uint32_t serverTime) const
{
    // A gap this small, and never negative, is that of one clock: another one differs by far more.
    constexpr std::int32_t kSameClock = 1000;
    if (!clockGap || (*clockGap >= 0 && *clockGap < kSameClock))
        return serverTime;
    return serverTime + static_cast<std::uint32_t>(*clockGap);
}

bool KXHookInput::Impl::TypesKey(std::uint32_t keycode) const
{
    if (!keyState)
        return true;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(keyState.get(), keycode);
    return !(sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) && sym != XKB_KEY_ISO_Level3_Shift
           && sym != XKB_KEY_Mode_switch;
}

void KXHookInput::Impl::KeyboardHook(std::uint32_t keycode, bool down, std::uint32_t state,
                                     std::uint32_t serverTime)
{
    if (down && TypesKey(keycode))
        ++handledTypedKeys;
    std::uint32_t depressed = 0, latched = 0, locked = 0, layout = 0, keysym = 0;
    bool alt = false, ctrlDown = false;
    if (keyState) {
        depressed = xkb_state_serialize_mods(keyState.get(), XKB_STATE_MODS_DEPRESSED);
        latched = xkb_state_serialize_mods(keyState.get(), XKB_STATE_MODS_LATCHED);
        locked = xkb_state_serialize_mods(keyState.get(), XKB_STATE_MODS_LOCKED);
        layout = xkb_state_serialize_layout(keyState.get(), XKB_STATE_LAYOUT_EFFECTIVE);
        alt = xkb_state_mod_name_is_active(keyState.get(), XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
        ctrlDown = xkb_state_mod_name_is_active(keyState.get(), XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
        const xkb_keysym_t* syms = nullptr;
        xkb_keymap* keymap = xkb_state_get_keymap(keyState.get());
        if (xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 0, &syms) > 0)
            keysym = syms[0];
        xkb_state_update_key(keyState.get(), keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    }
    const std::uint32_t now = EventTime(serverTime);
    if (!down)
        return;
    const std::uint32_t vk = kxKeysymToVirtualKey(keysym);
    if (!firstKey && vk == lastKey && now - lastKeyTime < 20)
        return;
    firstKey = false;
    lastKey = vk;
    lastKeyTime = now;
    auto event = std::make_shared<KXHookEvent>();
    event->source = 2;
    // Alt without Ctrl makes a system key, as F10 alone does.
    event->message = ((alt && !ctrlDown) || vk == 121) ? kKXMsgSysKeyDown : kKXMsgKeyDown;
    event->time = now;
    event->keyboard[0] = vk;
    event->keyboard[1] = keycode >= 8 ? keycode - 8 : 0;
    event->keyboard[3] = now;
    // Only the marked Print Screen presses of a capture playback carry extra information.
    if (std::uint32_t extra = 0; vk == 44 && desktop && desktop->TakeInputMark(keycode, extra))
        event->keyboard[4] = extra;
    event->keycode = keycode;
    event->typedKeys = handledTypedKeys;
    event->state = state;
    event->modsDepressed = depressed;
    event->modsLatched = latched;
    event->modsLocked = locked;
    event->layout = layout;
    postedServerTime = serverTime;
    PostHookEvent(std::move(event));
}

void KXHookInput::Impl::MouseHook(std::uint32_t message, int x, int y, std::uint32_t mouseData,
                                   std::uint32_t state, std::uint32_t serverTime)
{
    // Presses are stamped when they happened, as keys are. Moves and releases go by the time
    // they are looked at: a release waits in the server while its press is held, and is not
    // stale for that.
    const std::uint32_t happened = EventTime(serverTime);
    const std::uint32_t now = kxClassifyMessage(message) == 1 ? happened : kxHookClockMs();
    if (message == kKXMsgMouseMove) {
        if (!firstMove && now - lastMoveTime < 50)
            return;
        firstMove = false;
        lastMoveTime = now;
    }
    auto event = std::make_shared<KXHookEvent>();
    event->source = 1;
    event->message = message;
    event->time = now;
    event->mouse[0] = static_cast<std::uint32_t>(x);
    event->mouse[1] = static_cast<std::uint32_t>(y);
    event->mouse[2] = mouseData;
    event->mouse[4] = now;
    event->state = state;
    postedServerTime = serverTime;
    PostHookEvent(std::move(event));
}

void KXHookInput::Impl::PostHookEvent(std::shared_ptr<KXHookEvent> event)
{
    KXHookGlobals& g = kxHookGlobals();
    if (!workerAlive())
        return;
    event->cls = kxClassifyMessage(event->message);
    if (event->cls == 0 || (g.worker.busy.load() > 0 && event->cls != 1))
        return;
    // The window's process comes with the walk to the window, down to the one under the pointer
    // or up from the focus; the focus and the manager's active window are asked together.
    std::optional<std::uint32_t> pid;
    const auto windowAt = [&](int x, int y) {
        std::uint32_t p = 0;
        const std::uint32_t window = desktop->WindowAt(x, y, &p);
        pid = p;
        event->windowIsClient = window != 0;
        return window;
    };
    if (event->source == 1) {
        event->under = windowAt(static_cast<int>(event->mouse[0]), static_cast<int>(event->mouse[1]));
        event->window = event->under;
        if (!event->window) {
            pid.reset();
            event->window = desktop->ForegroundWindow();
        }
    } else {
        desktop->AskFocus();
        // The server's focus says where the key went: a window manager names its active window
        // only after the focus has moved, so keys typed right after a click into another
        // program would be taken for the window active before.
        std::uint32_t p = 0;
        event->window = desktop->FocusWindow(&p);
        event->windowIsClient = event->window != 0;
        if (event->window)
            pid = p;
        else
            event->window = desktop->ForegroundWindow();
        KXX11Pointer pointer;
        // Without a focus the keys go where the pointer is.
        if (!event->window && desktop->QueryPointer(pointer))
            event->window = windowAt(pointer.x, pointer.y);
        desktop->ForgetAsked();
    }
    event->processId = pid ? *pid : desktop->ProcessId(event->window);
    if (event->source == 1 && event->processId == g.ownPid)
        return;
    event->parameter = event->message;
    if (event->cls == 1) {
        event->nextAction = NextAction();
        std::lock_guard keeping(g.keeperMutex);
        if (g.keeper) {
            // The screen the keeper saw the input come to; or, where it heard of none, the
            // one it kept from before the input's time.
            event->picture = g.keeper->TakeInput(postedServerTime);
            if (!event->picture)
                event->picture = g.keeper->Before(ScreenTime(postedServerTime));
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + (event->cls == 1 ? kPressWait : kLateWait);
    std::unique_lock lock(g.handoffMutex);
    g.queue.Push(event);
    g.handoffCond.wait_until(lock, deadline, [&event] { return event->taken; });
}
