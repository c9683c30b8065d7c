// Click-to-record latency of the hook library beside one raw shared-memory grab of the same
// area: 100 xdotool clicks on an 800 x 600 window of another process, each timed from the
// start of the click until its record is taken off the list (and, within that, from the
// moment the input thread saw the press), then 100 grabs of 800 x 600. Prints p50 and p95
// of each and the ratio of the hook's part to the grab. Needs an X display (Xvfb will do):
//   tests/support/with-xvfb.sh build/bin/bench_kxhook
#include <algorithm>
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

#include <xcb/xcb.h>

#include "common/kxhookprotocol.h"
#include "platform/x11/kxx11windows.h"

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
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_EXPOSURE};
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

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

bool Click()
{
    const char* argv[] = {"/usr/bin/xdotool", "click", "1", nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

    std::vector<double> endToEnd, fromHook;
    for (int i = 0; i < kRuns; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        while (KXMessageData* stale = shared->PopFront())
            shared->DestroyMessage(stale);
        const auto start = Clock::now();
        if (!Click())
            return 1;
        for (;;) {
            KXMessageData* msg = shared->PopFront();
            if (!msg) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            const bool press = msg->message == kKXMsgLButtonDown;
            const std::uint32_t seen = settings.startTime + static_cast<std::uint32_t>(msg->time);
            shared->DestroyMessage(msg);
            if (!press)
                continue;
            const std::uint32_t now = kxHookClockMs();
            endToEnd.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            fromHook.push_back(static_cast<double>(now - seen));
            break;
        }
    }
    exec("HOOK", false);

    std::vector<double> grabs;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        desktop.Grab(0, 0, kWidth, kHeight, pixels);
        grabs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    kill(target, SIGTERM);
    waitpid(target, nullptr, 0);

    std::printf("%-42s %8s %8s\n", "800x600, 100 runs (ms)", "p50", "p95");
    std::printf("%-42s %8.2f %8.2f\n", "click to record taken (incl. xdotool)", Percentile(endToEnd, 0.5),
                Percentile(endToEnd, 0.95));
    std::printf("%-42s %8.2f %8.2f\n", "press seen to record taken", Percentile(fromHook, 0.5),
                Percentile(fromHook, 0.95));
    std::printf("%-42s %8.2f %8.2f\n", "raw shared-memory grab", Percentile(grabs, 0.5), Percentile(grabs, 0.95));
    std::printf("%-42s %8.2f %8.2f\n", "ratio press-to-record / grab", Percentile(fromHook, 0.5) / Percentile(grabs, 0.5),
                Percentile(fromHook, 0.95) / Percentile(grabs, 0.95));
    dlclose(lib);
    return 0;
}
