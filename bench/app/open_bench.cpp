// Opening a project from the command line: Pellora started with a project of 100 slides
// (1920 x 1080 screenshot-like backgrounds, five objects each), beside a bare toolkit frame
// started alike, in turn, each with a home that one uncounted start has filled first:
//   mapped        the main window mapped, from the spawn
//   slide shown   the first slide's background on the canvas (its magenta box on screen)
//   interactive   the answer to a ping sent once the slide shows (the event loop is free),
//                 and the CPU seconds the program had used by then
//   longest wait  the longest answer of pings sent one after another for the next 3 s: the
//                 work left for later must not take the window away from the user either
//   peak          the largest resident size of the program's own process by then
// Bare frame: mapped, its ping answered and the same 3 s. Medians, and the median of the
// pair-by-pair ratios ours / bare frame, with the load average.
// Both run on a session bus, as on a desktop: the bench's own when its environment names none.
// Usage: tests/support/with-xvfb.sh build/rel/bin/bench_app_open [runs] [slides]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/image.h>
#include <wx/init.h>

#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
// After the model's headers: Xlib's macros break them.
#include "bench/app/appbench.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// Flat panels and rows of "text", different on every slide; the first slide has a magenta
// box near its top left corner (in view at any zoom), which nothing else on screen is.
void WriteBackground(const fs::path& path, int seed)
{
    std::mt19937 rng{unsigned(seed)};
    wxImage image(kWidth, kHeight);
    unsigned char* p = image.GetData();
    std::fill(p, p + kWidth * kHeight * 3, 236);
    auto fill = [&](int x0, int y0, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
        for (int y = std::max(0, y0); y < std::min(kHeight, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x0 + w); ++x) {
                unsigned char* px = p + (y * kWidth + x) * 3;
                px[0] = r;
                px[1] = g;
                px[2] = b;
            }
    };
    fill(0, 0, kWidth, 40, 40, 60, 110);
    for (int i = 0; i < 12; ++i)
        fill(int(rng() % 1700), 60 + int(rng() % 900), 100 + int(rng() % 400), 40 + int(rng() % 200),
             (unsigned char)(rng() % 200), (unsigned char)(rng() % 200), (unsigned char)(rng() % 200));
    for (int line = 0; line < 60; ++line) {
        int x = 40 + int(rng() % 60);
        while (x < 1200) {
            const int word = 10 + int(rng() % 60);
            fill(x, 80 + line * 16, word, 8, 30, 30, 30);
            x += word + 8;
        }
    }
    if (seed == 0)
        fill(60, 60, 600, 400, 255, 0, 255);
    image.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
}

bool MakeProject(const fs::path& file, const fs::path& dir, int slides)
{
    CKXProject project;
    if (project.Create(wxString::FromUTF8(file.string()), true, "Bench", wxString()) != 0)
        return false;
    project.SetSize(kWidth, kHeight);
    static const int kinds[] = {kxCONTROL_NOTE, kxCONTROL_BUTTON, kxCONTROL_NOTE, kxCONTROL_INPUT,
                                kxCONTROL_TEXTINPUT};
    for (int i = 0; i < slides; ++i) {
        const fs::path png = dir / ("bg" + std::to_string(i) + ".png");
        WriteBackground(png, i);
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        item->SetName(wxString::Format("Background %d", i + 1));
        item->SetFormat("png");
        item->SetSize(kWidth, kHeight);
        if (!project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(png.string()), false))
            return false;
        auto* slide = new CKXSlide();
        slide->SetName(wxString::Format("Slide %d", i + 1));
        for (int k = 0; k < 5; ++k) {
            std::unique_ptr<CKXControl> control = KXControlFactory::Get()->CreateControl(kinds[k]);
            control->SetRect(wxRect(100 + 300 * k, 700 + 40 * k, 260, 90));
            control->SetHtmlText(wxString::Format("<p>Step %d: object <b>%d</b></p>", i + 1, k + 1));
            control->SetStartTime(500 * k);
            control->SetDuration(3000);
            if (slide->AddTopLevelControl(control.get(), -1) >= 0)
                control.release();
        }
        slide->SetBgImageAndRect(item, wxRect(0, 0, kWidth, kHeight));
        slide->SetChanged();
        project.AddSlide(slide);
        fs::remove(png);
    }
    const bool saved = project.Save() == 0;
    project.Close(false);
    return saved;
}

// The first slide's box on the canvas: more pure magenta pixels than its thumbnail has.
bool SlideShown(XImage* image)
{
    int magenta = 0;
    for (int y = 0; y < image->height; y += 2)
        for (int x = 0; x < image->width; x += 2) {
            const unsigned long px = XGetPixel(image, x, y);
            if ((px & 0xFFFFFF) == 0xFF00FF && ++magenta >= 2000)
                return true;
        }
    return false;
}

constexpr double kAfterSeconds = 3;

// A desktop session has a session bus, and the toolkit and the web engine ask for it while the
// text editor is made ahead. Without one, every such question forks the whole program to try
// starting a bus and waits for that to fail: 10-30 ms of each start that no user's session
// pays. One bus serves every run, started before any is timed, as a session's is.
class SessionBus
{
public:
    explicit SessionBus(const fs::path& dir)
    {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            return;
        const fs::path socket = dir / "session-bus";
        const std::string address = "unix:path=" + socket.string();
        m_pid = kxbench::Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address},
                               {}, true);
        for (int i = 0; m_pid > 0 && i < 1000 && !fs::exists(socket); ++i)
            usleep(10000);
        if (m_pid <= 0 || !fs::exists(socket)) {
            Stop();
            return;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        m_own = true;
    }
    ~SessionBus() { Stop(); }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const char* Describe() const
    {
        return m_own ? "the bench's own" : std::getenv("DBUS_SESSION_BUS_ADDRESS") ? "the session's" : "none";
    }

private:
    void Stop()
    {
        if (m_own)
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        m_own = false;
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    bool m_own = false;
};

struct Figures
{
    double mapped = -1, shown = -1, interactive = -1, cpu = -1, longest = -1, peak = -1;
};

Figures StartOnce(Display* display, std::vector<std::string> argv, const std::string& title, const fs::path& home,
                  bool withSlide)
{
    kxbench::UseHome(home);
    kxbench::ProgramRun run(display, std::move(argv));
    Figures f;
    if (!run.Started() || (f.mapped = run.WaitMapped(title)) < 0)
        return f;
    if (withSlide && (f.shown = run.WaitForPicture(SlideShown)) < 0)
        return f;
    if ((f.interactive = run.WaitPingAnswered()) < 0)
        return f;
    f.cpu = run.Cpu();
    f.longest = run.LongestPingWait(kAfterSeconds);
    f.peak = run.PeakMiB();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int slides = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const kxbench::Programs programs = kxbench::FindPrograms();
    if (!programs.display)
        return 2;
    Display* const display = programs.display;
    const std::string& ours = programs.ours;
    const std::string& bare = programs.bare;
    const fs::path work = fs::temp_directory_path() / ("pellora_open_bench_" + std::to_string(getpid()));
    const fs::path project = work / "Bench.lwproj";
    fs::create_directories(work);
    {
        wxInitializer init;
        wxImage::AddHandler(new wxPNGHandler);
        std::printf("making a project of %d slides...\n", slides);
        std::fflush(stdout);
        if (!MakeProject(project, work, slides)) {
            std::fprintf(stderr, "the project could not be made\n");
            return 1;
        }
        KXSingleton<KXControlFactory>::DestroyInstance();
    }
    const SessionBus bus(work);
    const std::string load = kxbench::LoadAverage();
    const std::vector<std::string> ourCommand = {ours, project.string()};
    StartOnce(display, ourCommand, "Pellora", work / "pellora", true);
    StartOnce(display, {bare}, "Bare Frame", work / "bare", false);
    // Pellora, the bare frame, and the ratios of each pair.
    std::vector<double> mapped[3], shown, interactive[3], cpu[3], longest[3], peak[3];
    const auto add = [](std::vector<double>* figure, double ours, double theirs) {
        figure[0].push_back(ours);
        figure[1].push_back(theirs);
        figure[2].push_back(ours / std::max(theirs, 0.001));
    };
    for (int i = 0; i < runs; ++i) {
        const Figures a = StartOnce(display, ourCommand, "Pellora", work / "pellora", true);
        const Figures b = StartOnce(display, {bare}, "Bare Frame", work / "bare", false);
        if (a.longest < 0 || b.longest < 0) {
            std::fprintf(stderr,
                         "run %d: not interactive (Pellora mapped %.2f s, slide %.2f s, answer %.2f s, longest wait "
                         "%.2f s; bare %.2f s)\n",
                         i, a.mapped, a.shown, a.interactive, a.longest, b.interactive);
            continue;
        }
        add(mapped, a.mapped, b.mapped);
        shown.push_back(a.shown);
        add(interactive, a.interactive, b.interactive);
        add(cpu, a.cpu, b.cpu);
        add(longest, a.longest, b.longest);
        add(peak, a.peak, b.peak);
    }
    // The bus's socket goes with the folder; the bus itself ends with main.
    fs::remove_all(work);
    XCloseDisplay(display);
    if (shown.empty())
        return 1;
    using kxbench::Median;
    std::printf("opening %d slides from the command line, %zu runs, session bus: %s, load average %s (before) %s "
                "(after)\n",
                slides, shown.size(), bus.Describe(), load.c_str(), kxbench::LoadAverage().c_str());
    std::printf("%-24s %10s %10s %8s   %-13s %s\n", "", "Pellora", "bare frame", "ratio", "Pellora runs",
                "ratio runs");
    using kxbench::Spread;
    const auto row = [](const char* name, const std::vector<double>* figure, const char* unit) {
        std::printf("%-24s %9.3f%s %9.3f%s %7.2fx   %-13s %s\n", name, Median(figure[0]), unit, Median(figure[1]),
                    unit, Median(figure[2]), Spread(figure[0], 3).c_str(), Spread(figure[2]).c_str());
    };
    row("window mapped", mapped, "s");
    std::printf("%-24s %9.3fs%23s%s\n", "first slide shown", Median(shown), "", Spread(shown, 3).c_str());
    row("interactive", interactive, "s");
    row("CPU by then", cpu, "s");
    row("longest wait in next 3 s", longest, "s");
    std::printf("%-24s %8.1fMiB %8.1fMiB %7.2fx\n", "peak memory", Median(peak[0]), Median(peak[1]),
                Median(peak[2]));
    return 0;
}
