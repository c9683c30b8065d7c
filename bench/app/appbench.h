// What the program benchmarks share: a program started as a user starts it, watched from
// outside through the X server for its main window being mapped, its picture settling and
// its answer to a ping, with its CPU time and peak memory read from /proc.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "bench/benchutil.h"

namespace kxbench {

using Clock = std::chrono::steady_clock;

// User and system seconds a process has used so far; 0 when it is gone.
inline double ProcessCpu(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i)
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

// One start of a program. Times are seconds since the spawn.
class ProgramRun
{
public:
    ProgramRun(Display* display, std::vector<std::string> argv) : m_display(display)
    {
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, True);
        m_start = Clock::now();
        m_pid = Spawn(std::move(argv), {}, true);
    }
    ~ProgramRun() { Close(); }

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    double Now() const { return Seconds(m_start); }
    Window MainWindow() const { return m_window; }

    // Waits for the program's top-level window of that title to be mapped; its time, or -1.
    double WaitMapped(const std::string& title, double timeout = 120)
    {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        while (Started() && Now() < timeout) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != MapNotify || event.xmap.override_redirect ||
                    !OwnedByUs(event.xmap.window, pidAtom) || Title(event.xmap.window) != title)
                    continue;
                m_window = event.xmap.window;
                return Now();
            }
            if (Exited())
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    // Polls the window's picture until accept(image) holds; that poll's time, or -1.
    double WaitForPicture(const std::function<bool(XImage*)>& accept, double timeout = 120)
    {
        while (Now() < timeout && !Exited()) {
            const double at = Now();
            if (XImage* image = Grab()) {
                const bool ok = accept(image);
                XDestroyImage(image);
                if (ok)
                    return at;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    // Polls the middle of the window until it has not changed for `quiet` seconds; the time
    // of the first poll that showed that final picture, or -1. The CPU seconds the program
    // had used by then go to cpuAtThen.
    double WaitSettled(double quiet, double& cpuAtThen, double timeout = 120)
    {
        std::uint64_t last = 0;
        double since = -1;
        while (Now() < timeout && !Exited()) {
            const double at = Now();
            const double cpu = Cpu();
            std::uint64_t hash = 0;
            if (XImage* image = Grab()) {
                hash = MiddleHash(image);
                XDestroyImage(image);
            }
            if (hash == 0 || hash != last) {
                last = hash;
                since = at;
                cpuAtThen = cpu;
            } else if (at - since >= quiet) {
                return since;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    // Sends the window manager's ping and waits for the answer, which the program's event
    // loop gives only once it is free; the time of the answer, or -1.
    double WaitPingAnswered(double timeout = 120)
    {
        const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(m_display, "_NET_WM_PING", False);
        const long stamp = 4242;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(ping);
        event.xclient.data.l[1] = stamp;
        event.xclient.data.l[2] = long(m_window);
        XSendEvent(m_display, m_window, False, NoEventMask, &event);
        XFlush(m_display);
        while (Now() < timeout && !Exited()) {
            while (XPending(m_display)) {
                XNextEvent(m_display, &event);
                if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                    Atom(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == stamp)
                    return Now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    // Pings the window again and again for `seconds`, each as soon as the last is answered;
    // the longest any of them waited, or -1 when one went unanswered. One ping tells whether
    // the event loop was free at one moment, this whether it stays free.
    double LongestPingWait(double seconds)
    {
        const double end = Now() + seconds;
        double longest = 0;
        while (Now() < end) {
            const double sent = Now();
            const double answered = WaitPingAnswered(end + 30);
            if (answered < 0)
                return -1;
            longest = std::max(longest, answered - sent);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return longest;
    }

    // User and system seconds the program has used so far.
    double Cpu() const { return ProcessCpu(m_pid); }

    // The largest resident size the program has had so far, in MiB.
    double PeakMiB() const
    {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
        std::string key;
        while (in >> key) {
            if (key == "VmHWM:") {
                double kib = 0;
                in >> kib;
                return kib / 1024;
            }
            in.ignore(1 << 20, '\n');
        }
        return 0;
    }

    // Closes the window as a window manager would, and ends the program if it does not go.
    void Close()
    {
        if (m_pid <= 0)
            return;
        if (m_window && !Exited()) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = m_window;
            event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(m_display, m_window, False, NoEventMask, &event);
            XFlush(m_display);
        }
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!Exited() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Exited()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        XSelectInput(m_display, DefaultRootWindow(m_display), NoEventMask);
        XSync(m_display, True);
    }

private:
    bool Exited()
    {
        if (m_exited)
            return true;
        m_exited = m_pid <= 0 || waitpid(m_pid, nullptr, WNOHANG) == m_pid;
        return m_exited;
    }

    bool OwnedByUs(Window window, Atom pidAtom)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success && data) {
            ours = count == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == m_pid;
            XFree(data);
        }
        return ours;
    }

    std::string Title(Window window)
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(m_display, window, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }

    XImage* Grab()
    {
        XWindowAttributes attrs;
        if (!m_window || !XGetWindowAttributes(m_display, m_window, &attrs) || attrs.map_state != IsViewable)
            return nullptr;
        return XGetImage(m_display, m_window, 0, 0, unsigned(attrs.width), unsigned(attrs.height), AllPlanes,
                         ZPixmap);
    }

    // A hash of the middle 256 x 256 pixels and of the window's size (never 0).
    static std::uint64_t MiddleHash(XImage* image)
    {
        std::uint64_t h = 1469598103934665603ull ^ (std::uint64_t(image->width) << 32 | unsigned(image->height));
        const int x0 = std::max(0, image->width / 2 - 128), y0 = std::max(0, image->height / 2 - 128);
        for (int y = y0; y < std::min(image->height, y0 + 256); ++y)
            for (int x = x0; x < std::min(image->width, x0 + 256); ++x)
                h = (h ^ XGetPixel(image, x, y)) * 1099511628211ull;
        return h ? h : 1;
    }

    Display* m_display;
    pid_t m_pid = -1;
    bool m_exited = false;
    Window m_window = 0;
    Clock::time_point m_start;
};

// A private home with its own settings, so that every run of a program starts alike.
inline void UseHome(const std::filesystem::path& home)
{
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
}

// The display every program benchmark watches, and the two programs it starts from the
// program folder: ours and the bare frame beside it. No display: says so, display is null.
struct Programs
{
    Display* display = nullptr;
    std::string ours;
    std::string bare;
};

inline Programs FindPrograms()
{
    Programs found;
    found.display = XOpenDisplay(nullptr);
    if (!found.display) {
        std::fprintf(stderr, "needs a display: run it under tests/support/with-xvfb.sh\n");
        return found;
    }
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    found.ours = (bin / "Pellora").string();
    found.bare = (bin / "bench_app_bareframe").string();
    return found;
}

} // namespace kxbench
