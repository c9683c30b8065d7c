// Inside the hook library: the queued event, the worker queue and hand-over, and the state
// the input thread (which plays the hook procedures) and the worker share.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/atspi/kxatspi.h"
#include "platform/x11/kxx11screenkeeper.h"

struct xkb_keymap;

// One event or command for the worker. Shared by the waiting input thread and the worker;
// whichever finishes with it last frees it.
struct KXHookEvent
{
    std::int32_t source = 0; // 1 mouse, 2 keyboard, 0 a command
    std::uint32_t message = 0;
    std::uint32_t time = 0;
    std::uint32_t window = 0;
    // The window is its own client (the one ClientOf would name).
    bool windowIsClient = false;
    // The client window under a mouse event's point; 0 over the bare root.
    std::uint32_t under = 0;
    std::uint32_t parameter = 0;
    std::int32_t command = 0; // 0 an event to describe, 4 stop the worker
    bool taken = false;       // under the hand-over mutex
    std::uint32_t processId = 0;
    std::int32_t cls = 0;
    // virtual key, scan code, flags, time, extra information
    std::uint32_t keyboard[5] = {};
    // x, y, mouse data, flags, time, extra information
    std::uint32_t mouse[6] = {};
    // The X state mask (modifiers and buttons) just before the event: the worker comes to an
    // event after the input has gone on, so the state at the time is the event's own.
    std::uint32_t state = 0;
    // The key's X code and the keyboard's modifier state just before it went down.
    std::uint32_t keycode = 0;
    std::uint32_t modsDepressed = 0;
    std::uint32_t modsLatched = 0;
    std::uint32_t modsLocked = 0;
    std::uint32_t layout = 0;
    // The next key or press already on the recording behind this event (0 none, else its
    // source): the worker is behind the user.
    std::int32_t nextAction = 0;
    // A key: how many keys that type had come on the recording up to this one
    // (KXHookGlobals::typedKeys), so that the worker knows how many of them the application
    // has taken since.
    std::uint32_t typedKeys = 0;
    // A press or key: the screen as it stood when it happened, taken from the keeper as the
    // input thread meets it, before the keeper's later grabs push it out. Null without one.
    std::shared_ptr<const KXX11ScreenKeeper::Picture> picture;
};

class KXHookEventQueue
{
public:
    void Push(std::shared_ptr<KXHookEvent> event);
    std::shared_ptr<KXHookEvent> Pop();
    // Without waiting; null when empty.
    std::shared_ptr<KXHookEvent> TryPop();
    // Waits at most that long; null when nothing came.
    std::shared_ptr<KXHookEvent> PopFor(std::chrono::milliseconds wait);

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<std::shared_ptr<KXHookEvent>> m_events;
};

// The worker's state (the library's shared section on the system it was designed for).
struct KXWorkerState
{
    std::atomic<std::int32_t> busy{0};
    std::uint32_t lastMessage = 0;
    std::uint32_t lastTime = 0;
    std::uint32_t lastKey = 0;
    std::int32_t pressX = 0;
    std::int32_t pressY = 0;
    bool wheel = false;
    bool drag = false;
    std::uint32_t deadKeysym = 0;
    std::uint32_t deadKeycode = 0;
};

struct KXHookGlobals
{
    KXHookEventQueue queue;
    std::mutex handoffMutex;
    std::condition_variable handoffCond;
    KXWorkerState worker;
    std::uint32_t ownPid = 0;
    // Keys other than modifiers read off the recording so far: they have reached the
    // application by then.
    std::atomic<std::uint32_t> typedKeys{0};
    // Reads what the recording has brought so far, set while an input reads it.
    std::mutex recordingMutex;
    std::function<void()> readRecording;

    // The server's keyboard map, replaced by the input thread when the server changes it.
    std::mutex keymapMutex;
    xkb_keymap* keymap = nullptr;

    // The screen as it stood before each input, while the hooks are on.
    std::mutex keeperMutex;
    std::shared_ptr<KXX11ScreenKeeper> keeper;
};
KXHookGlobals& kxHookGlobals();
// Brings typedKeys up to every key the server has sent: an input thread that waits for the
// worker, or finds no time under load, counts them late, while the application has taken them.
void kxHookCatchUpRecording();

// The keyboard map in use, with a reference of its own for the caller; null without one.
xkb_keymap* kxAcquireKeymap();
void kxReplaceKeymap(xkb_keymap* keymap);

void kxHookWorkerThread();
int kxRemoveHooks(bool fromWorker);
int kxClassifyMessage(std::uint32_t message);
bool kxIsMouseMessage(std::uint32_t message);
bool kxIsModifierKey(std::uint32_t virtualKey);
// The system's virtual key of a key symbol (the unshifted symbol of a key); 0 when none.
std::uint32_t kxKeysymToVirtualKey(std::uint32_t keysym);
enum class KXFocusAnswer { Found, NotFound, Unknown };
// The keyboard focus of that process: found, shown not to exist (or the process is not on the
// bus, so nothing can be known), or unknown because the bus or the application did not answer.
// `uia` places the windows of an application that reports positions within its windows.
class KXUIA;
KXFocusAnswer kxLookUpFocus(std::uint32_t pid, KXAtspiNode& focus, KXUIA* uia);
// The object a press of that process landed on, which the focus mostly goes to.
void kxRememberPress(std::uint32_t pid, const KXAtspiNode& node);
