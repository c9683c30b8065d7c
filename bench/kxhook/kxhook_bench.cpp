// Press-to-record latency of the hook library beside one raw shared-memory grab of the same
// area: 100 button presses and 100 key presses sent through XTest to an 800 x 600 window of
// another process, each timed from the moment the press left for the server (and from the
// moment the server handed it to a recording client of this process, as it hands it to the
// hook's) until its record (with its screenshot) is taken off the list, which is polled
// meanwhile; then 100 grabs of 800 x 600 one after another, and 100
// more 60 ms apart as the presses are. Prints p50 and p95 of each and the ratios to the grab
// (and, to show what the pause alone costs, to the grab after a pause). Needs an X display
// (Xvfb will do):
//   tests/support/with-xvfb.sh build/bin/bench_kxhook
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "bench/benchutil.h"
#include "common/kxhookprotocol.h"
#include "platform/x11/kxx11windows.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The captured application: a plain window that says whose it is, in a child process.
[[noreturn]] void RunTargetWindow()
{
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const xcb_window_t window = xcb_generate_id(conn);
    // Keys and releases selected too, as every application a user clicks and types into does:
    // the server hands what it records on to the hook when it sends output to some client,
    // and an event no client takes would wait in its buffer for the next one (a release would
    // come to the hook with the next press and be handled before it).
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                                             | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE
                                                             | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char* name = "_NET_WM_PID";
    auto* atom = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, 11, name), nullptr);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    std::free(atom);
    xcb_map_window(conn, window);
    xcb_flush(conn);
    while (xcb_generic_event_t* event = xcb_wait_for_event(conn))
        std::free(event);
    _exit(0);
}

// Stamps each key and button press as the server's recording brings it to this process: the
// moment the hook, recording the same way, can see it too.
class PressWatcher
{
public:
    PressWatcher()
    {
        m_ctrl = xcb_connect(nullptr, nullptr);
        m_data = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_ctrl) || xcb_connection_has_error(m_data))
            return;
        m_context = xcb_generate_id(m_ctrl);
        xcb_record_range_t range{};
        range.device_events.first = XCB_KEY_PRESS;
        range.device_events.last = XCB_BUTTON_PRESS;
        const xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
        if (xcb_generic_error_t* error = xcb_request_check(
                m_ctrl, xcb_record_create_context_checked(m_ctrl, m_context, 0, 1, 1, &clients, &range))) {
            std::free(error);
            m_context = 0;
            return;
        }
        const unsigned sequence = xcb_record_enable_context(m_data, m_context).sequence;
        xcb_flush(m_data);
        m_thread = std::thread([this, sequence] { Run(sequence); });
    }
    ~PressWatcher()
    {
        if (m_thread.joinable()) {
            xcb_record_disable_context(m_ctrl, m_context);
            xcb_flush(m_ctrl);
            m_thread.join();
        }
        if (m_context)
            xcb_record_free_context(m_ctrl, m_context);
        xcb_disconnect(m_data);
        xcb_disconnect(m_ctrl);
    }
    bool IsOk() const { return m_thread.joinable(); }
    void Forget() { m_seen.store(Clock::time_point()); }
    Clock::time_point Seen() const { return m_seen.load(); }

private:
    void Run(unsigned sequence)
    {
        for (;;) {
            xcb_generic_error_t* error = nullptr;
            auto* reply =
                static_cast<xcb_record_enable_context_reply_t*>(xcb_wait_for_reply(m_data, sequence, &error));
            const auto now = Clock::now();
            std::free(error);
            // 5: the end of the data, after the context was disabled.
            if (!reply || reply->category == 5) {
                std::free(reply);
                return;
            }
            const std::uint8_t* bytes = xcb_record_enable_context_data(reply);
            const int length = xcb_record_enable_context_data_length(reply);
            for (int at = 0; reply->category == 0 && at + 32 <= length; at += 32) {
                const std::uint8_t type = bytes[at] & 0x7f;
                if ((type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS) && m_seen.load() == Clock::time_point())
                    m_seen.store(now);
            }
            std::free(reply);
        }
    }

    xcb_connection_t* m_ctrl = nullptr;
    xcb_connection_t* m_data = nullptr;
    std::uint32_t m_context = 0;
    std::atomic<Clock::time_point> m_seen{};
    std::thread m_thread;
};

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

} // namespace

int main(int, char** argv)
{
    const pid_t target = fork();
    if (target == 0)
        RunTargetWindow();
    KXX11Desktop desktop;
    if (!desktop.IsOk()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    while (!desktop.ProcessId(desktop.WindowAt(400, 300)))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    KXHookSettings settings;
    settings.startTime = kxHookClockMs();
    settings.captureWidth = kWidth;
    settings.captureHeight = kHeight;
    auto shared = KXHookShared::Create(kxHookSegmentSize(kWidth, kHeight), settings);
    const std::string libPath = std::string(argv[0]).substr(0, std::string(argv[0]).rfind('/') + 1) + "kxhook.so";
    void* lib = dlopen(libPath.c_str(), RTLD_NOW);
    auto exec = lib ? reinterpret_cast<int (*)(const char*, bool)>(dlsym(lib, "Exec")) : nullptr;
    if (!shared || !exec || exec("HOOK", true) != 0) {
        std::fprintf(stderr, "hook library not ready (%s)\n", lib ? "Exec failed" : dlerror());
        return 1;
    }
    std::vector<std::uint32_t> pixels;
    const char* move[] = {"/usr/bin/xdotool", "mousemove", "400", "300", nullptr};
    pid_t mover = 0;
    posix_spawn(&mover, move[0], nullptr, nullptr, const_cast<char**>(move), environ);
    waitpid(mover, nullptr, 0);

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    PressWatcher watcher;
    if (!watcher.IsOk()) {
        std::fprintf(stderr, "the server does not record\n");
        return 1;
    }
    const unsigned keycode = XKeysymToKeycode(display, XK_a);
    // Sends one press and waits for its record; the release goes after, so the record taken
    // is the press's own.
    const auto pressToRecord = [&](bool key) {
        while (KXMessageData* stale = shared->PopFront())
            shared->DestroyMessage(stale);
        watcher.Forget();
        if (key)
            XTestFakeKeyEvent(display, keycode, True, 0);
        else
            XTestFakeButtonEvent(display, 1, True, 0);
        XFlush(display);
        const auto start = Clock::now();
        double ms = -1, fromSeen = -1;
        while (ms < 0 && Clock::now() - start < std::chrono::seconds(3)) {
            KXMessageData* msg = shared->PopFront();
            // Polled without sleeping: a sleep of a few microseconds lasts the kernel's timer
            // slack (50 us) and more, which would be counted against the hook.
            if (!msg) {
                std::this_thread::yield();
                continue;
            }
            const bool press = msg->message == (key ? kKXMsgKeyDown : kKXMsgLButtonDown) && msg->screenshotLength > 0;
            shared->DestroyMessage(msg);
            if (press) {
                const auto taken = Clock::now();
                ms = std::chrono::duration<double, std::milli>(taken - start).count();
                if (const auto seen = watcher.Seen(); seen != Clock::time_point())
                    fromSeen = std::chrono::duration<double, std::milli>(taken - seen).count();
            }
        }
        if (key)
            XTestFakeKeyEvent(display, keycode, False, 0);
        else
            XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        return std::pair{ms, fromSeen};
    };
    std::vector<double> clicks, keys, clicksSeen, keysSeen;
    for (int i = 0; i < kRuns; ++i) {
        // Apart from the last press by more than the hook's repeat and double-click windows.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (const auto [ms, seen] = pressToRecord(false); ms >= 0 && seen >= 0) {
            clicks.push_back(ms);
            clicksSeen.push_back(seen);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (const auto [ms, seen] = pressToRecord(true); ms >= 0 && seen >= 0) {
            keys.push_back(ms);
            keysSeen.push_back(seen);
        }
    }
    if (clicks.size() < kRuns / 2 || keys.size() < kRuns / 2) {
        std::fprintf(stderr, "records missing: %zu of the presses, %zu of the keys\n", clicks.size(), keys.size());
        return 1;
    }
    XCloseDisplay(display);
    exec("HOOK", false);

    const auto timeGrabs = [&](std::chrono::milliseconds apart) {
        std::vector<double> times;
        for (int i = 0; i < kRuns; ++i) {
            std::this_thread::sleep_for(apart);
            const auto start = Clock::now();
            desktop.Grab(0, 0, kWidth, kHeight, pixels);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return times;
    };
    const std::vector<double> grabs = timeGrabs(std::chrono::milliseconds(0));
    // As far apart as the presses: the server and this process idle in between, as when the
    // hook grabs for a press.
    const std::vector<double> grabsApart = timeGrabs(std::chrono::milliseconds(60));
    kill(target, SIGTERM);
    waitpid(target, nullptr, 0);

    const auto row = [](const char* what, const std::vector<double>& v) {
        std::printf("%-38s %8.2f %8.2f\n", what, Percentile(v, 0.5), Percentile(v, 0.95));
    };
    const auto ratio = [&](const char* what, const std::vector<double>& v, const std::vector<double>& to) {
        std::printf("%-38s %8.2f %8.2f\n", what, Percentile(v, 0.5) / Percentile(to, 0.5),
                    Percentile(v, 0.95) / Percentile(to, 0.95));
    };
    std::printf("%-38s %8s %8s   (load %s)\n", "800x600, 100 runs each (ms)", "p50", "p95", kxbench::LoadAverage().c_str());
    row("button press sent to record taken", clicks);
    row("key press sent to record taken", keys);
    row("button press seen to record taken", clicksSeen);
    row("key press seen to record taken", keysSeen);
    row("raw shared-memory grab", grabs);
    row("raw shared-memory grab, 60 ms apart", grabsApart);
    ratio("ratio button press sent / grab", clicks, grabs);
    ratio("ratio key press sent / grab", keys, grabs);
    ratio("ratio button press seen / grab", clicksSeen, grabs);
    ratio("ratio key press seen / grab", keysSeen, grabs);
    // What the press costs beside a grab that also comes after a pause.
    ratio("ratio button press sent / grab apart", clicks, grabsApart);
    ratio("ratio key press sent / grab apart", keys, grabsApart);
    ratio("ratio button press seen / grab apart", clicksSeen, grabsApart);
    ratio("ratio key press seen / grab apart", keysSeen, grabsApart);
    dlclose(lib);
    return 0;
}
