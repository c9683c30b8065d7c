// Pasting onto a filling slide, as a user does it with the keys: Pellora started with a blank
// project, a text caption inserted (Annotation > Text Caption) and copied, then pasted 300
// times (Ctrl+V), each paste waited for (the window answers two pings in a row, so its event
// loop has handled the key). Every 20 pastes: the wall time from the first key until the
// program and its HTML renderer have used no CPU for 0.3 s (so the thumbnail and idle work the
// pastes leave behind is counted), and the CPU seconds both used. Then 20 undo and redo pairs
// (Ctrl+Z, Ctrl+Y), each waited for alike, with 3 objects on the slide and again with 303.
// The paste a slide of 300 objects takes should cost what one on a slide of 3 takes: the
// ratios last 20 / first 20 and undo/redo at 303 / at 3 say how far it is from that.
// Usage: tests/support/with-xvfb.sh build/release/bin/bench_app_paste [runs]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <wx/init.h>

#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
// After the model's headers: Xlib's macros break them.
#include "bench/app/appbench.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using kxbench::Clock;

namespace {

constexpr int kBatch = 20;
constexpr int kPastes = 300;
constexpr int kUndoPairs = 20;

bool MakeProject(const fs::path& file)
{
    CKXProject project;
    if (project.Create(wxString::FromUTF8(file.string()), true, "Bench", wxString()) != 0)
        return false;
    project.SetSize(640, 480);
    auto* slide = new CKXSlide();
    slide->SetChanged();
    project.AddSlide(slide);
    const bool saved = project.Save() == 0;
    project.Close(false);
    return saved;
}

// CPU seconds of the process and of its children (the HTML renderer it started).
double TreeCpu(pid_t pid)
{
    double total = kxbench::ProcessCpu(pid);
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        pid_t child = 0;
        while (children >> child)
            total += kxbench::ProcessCpu(child);
    }
    return total;
}

class Keys
{
public:
    Keys(Display* display, kxbench::ProgramRun& run) : m_display(display), m_run(run) {}

    // One key, with Ctrl or Alt held as a hand holds them, then waited for.
    bool Press(KeySym key, KeySym held = NoSymbol)
    {
        const KeyCode heldCode = held == NoSymbol ? 0 : XKeysymToKeycode(m_display, held);
        const KeyCode code = XKeysymToKeycode(m_display, key);
        if (heldCode)
            XTestFakeKeyEvent(m_display, heldCode, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (heldCode)
            XTestFakeKeyEvent(m_display, heldCode, False, CurrentTime);
        XFlush(m_display);
        // The first answer may come as the toolkit reads the key, before it handles it; the
        // second comes only once the loop is back for more.
        return m_run.WaitPingAnswered(m_run.Now() + 120) >= 0 && m_run.WaitPingAnswered(m_run.Now() + 120) >= 0;
    }

private:
    Display* m_display;
    kxbench::ProgramRun& m_run;
};

struct Cost
{
    double wall = 0;
    double cpu = 0;
};

// Runs work, then waits until the program's tree has used no CPU for 0.3 s; the time from the
// start to the last CPU it used, and the CPU used.
template <class Work>
Cost Measure(pid_t pid, Work&& work)
{
    const auto start = Clock::now();
    const double cpu0 = TreeCpu(pid);
    if (!work())
        return {-1, -1};
    double last = TreeCpu(pid);
    auto lastChange = Clock::now();
    while (Clock::now() - lastChange < std::chrono::milliseconds(300)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const double now = TreeCpu(pid);
        if (now != last) {
            last = now;
            lastChange = Clock::now();
        }
    }
    return {std::chrono::duration<double>(lastChange - start).count(), last - cpu0};
}

struct Run
{
    std::vector<Cost> batches;
    Cost undoFew, undoMany;
};

bool WaitTitle(Display* display, Window window, const std::string& title, double seconds)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            const bool same = title == name;
            XFree(name);
            if (same)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool RunOnce(Display* display, const std::string& program, const fs::path& project, const fs::path& home, Run& out)
{
    kxbench::UseHome(home);
    kxbench::ProgramRun run(display, {program, project.string()});
    if (!run.Started() || run.WaitMapped("Pellora") < 0 ||
        !WaitTitle(display, run.MainWindow(), "Bench - " + project.filename().string() + " - Pellora", 120) ||
        run.WaitPingAnswered() < 0) {
        std::fprintf(stderr, "the project window did not come\n");
        return false;
    }
    XRaiseWindow(display, run.MainWindow());
    XSetInputFocus(display, run.MainWindow(), RevertToParent, CurrentTime);
    XSync(display, False);
    Keys keys(display, run);
    // Annotation > Text Caption selects the new caption and gives the canvas the keys.
    if (!keys.Press(XK_a, XK_Alt_L) || !keys.Press(XK_t) || !keys.Press(XK_c, XK_Control_L) ||
        !keys.Press(XK_v, XK_Control_L) || !keys.Press(XK_v, XK_Control_L)) {
        std::fprintf(stderr, "the caption was not inserted and copied\n");
        return false;
    }
    const pid_t pid = run.Pid();
    const auto undoRedo = [&] {
        return Measure(pid, [&] {
            for (int i = 0; i < kUndoPairs; ++i)
                if (!keys.Press(XK_z, XK_Control_L) || !keys.Press(XK_y, XK_Control_L))
                    return false;
            return true;
        });
    };
    out.undoFew = undoRedo();
    for (int pasted = 0; pasted < kPastes; pasted += kBatch) {
        out.batches.push_back(Measure(pid, [&] {
            for (int i = 0; i < kBatch; ++i)
                if (!keys.Press(XK_v, XK_Control_L))
                    return false;
            return true;
        }));
        if (out.batches.back().wall < 0)
            return false;
    }
    out.undoMany = undoRedo();
    return out.undoFew.wall >= 0 && out.undoMany.wall >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const kxbench::Programs programs = kxbench::FindPrograms();
    if (!programs.display)
        return 2;
    const fs::path work = fs::temp_directory_path() / ("pellora_paste_bench_" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path project = work / "Bench.lwproj";
    std::vector<Run> results;
    const std::string load = kxbench::LoadAverage();
    for (int i = 0; i < runs; ++i) {
        {
            wxInitializer init;
            fs::remove(project);
            if (!MakeProject(project)) {
                std::fprintf(stderr, "the project could not be made\n");
                return 1;
            }
        }
        Run run;
        if (RunOnce(programs.display, programs.ours, project, work / ("home" + std::to_string(i)), run))
            results.push_back(run);
    }
    fs::remove_all(work);
    XCloseDisplay(programs.display);
    if (results.empty())
        return 1;
    using kxbench::Median;
    std::printf("%d pastes of a text caption onto one slide, %zu runs (medians), load average %s (before) %s "
                "(after)\n",
                kPastes, results.size(), load.c_str(), kxbench::LoadAverage().c_str());
    std::printf("%-10s %-10s %10s %10s\n", "pastes", "objects", "wall", "CPU");
    const size_t batches = results.front().batches.size();
    const auto median = [&](auto pick) {
        std::vector<double> values;
        for (const Run& run : results)
            values.push_back(pick(run));
        return Median(values);
    };
    for (size_t b = 0; b < batches; ++b) {
        const int first = int(b) * kBatch;
        std::printf("%4d-%-5d %4d-%-5d %9.3fs %9.3fs\n", first + 1, first + kBatch, first + 3, first + kBatch + 3,
                    median([&](const Run& r) { return r.batches[b].wall; }),
                    median([&](const Run& r) { return r.batches[b].cpu; }));
    }
    const auto ratio = [](double a, double b) { return a / std::max(b, 0.001); };
    std::printf("last %d / first %d pastes: wall %.2fx, CPU %.2fx\n", kBatch, kBatch,
                median([&](const Run& r) { return ratio(r.batches.back().wall, r.batches.front().wall); }),
                median([&](const Run& r) { return ratio(r.batches.back().cpu, r.batches.front().cpu); }));
    std::printf("%d undo and redo pairs: %d objects %.3fs wall %.3fs CPU, %d objects %.3fs wall %.3fs CPU\n",
                kUndoPairs, 3, median([](const Run& r) { return r.undoFew.wall; }),
                median([](const Run& r) { return r.undoFew.cpu; }), kPastes + 3,
                median([](const Run& r) { return r.undoMany.wall; }),
                median([](const Run& r) { return r.undoMany.cpu; }));
    std::printf("undo/redo at %d / at 3 objects: wall %.2fx, CPU %.2fx\n", kPastes + 3,
                median([&](const Run& r) { return ratio(r.undoMany.wall, r.undoFew.wall); }),
                median([&](const Run& r) { return ratio(r.undoMany.cpu, r.undoFew.cpu); }));
    return 0;
}
