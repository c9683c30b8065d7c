// Start-up of Pellora beside a bare toolkit frame (bench_app_bareframe), run in turn on the
// same display, each with a home of its own that one uncounted start has filled first:
//   mapped   the main window mapped, from the spawn
//   painted  the middle of the window showing what it shows once settled (for Pellora the
//            welcome page), and the CPU seconds used by then
//   peak     the largest resident size, read once the picture has been still for a while
// Medians, and the median of the pair-by-pair ratios ours / bare frame, with the load average.
// Usage: tests/support/with-xvfb.sh build/rel/bin/bench_app_startup [runs]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/app/appbench.h"

namespace fs = std::filesystem;

namespace {

struct Figures
{
    double mapped = -1, painted = -1, cpu = -1, peak = -1;
};

Figures StartOnce(Display* display, const std::string& program, const std::string& title, const fs::path& home)
{
    kxbench::UseHome(home);
    kxbench::ProgramRun run(display, {program});
    Figures f;
    if (!run.Started() || (f.mapped = run.WaitMapped(title)) < 0)
        return f;
    f.painted = run.WaitSettled(1.5, f.cpu);
    f.peak = run.PeakMiB();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const kxbench::Programs programs = kxbench::FindPrograms();
    if (!programs.display)
        return 2;
    Display* const display = programs.display;
    const std::string& ours = programs.ours;
    const std::string& bare = programs.bare;
    const fs::path work = fs::temp_directory_path() / ("pellora_startup_bench_" + std::to_string(getpid()));
    const fs::path ourHome = work / "pellora", bareHome = work / "bare";
    const std::string load = kxbench::LoadAverage();

    StartOnce(display, ours, "Pellora", ourHome);
    StartOnce(display, bare, "Bare Frame", bareHome);
    std::vector<double> m[2], p[2], c[2], k[2], rm, rp, rc, rk;
    for (int i = 0; i < runs; ++i) {
        const Figures a = StartOnce(display, ours, "Pellora", ourHome);
        const Figures b = StartOnce(display, bare, "Bare Frame", bareHome);
        if (a.painted < 0 || b.painted < 0) {
            std::fprintf(stderr, "run %d: a window never settled (Pellora %.2f s, bare %.2f s)\n", i, a.painted,
                         b.painted);
            continue;
        }
        const Figures* f[2] = {&a, &b};
        for (int j = 0; j < 2; ++j) {
            m[j].push_back(f[j]->mapped);
            p[j].push_back(f[j]->painted);
            c[j].push_back(f[j]->cpu);
            k[j].push_back(f[j]->peak);
        }
        rm.push_back(a.mapped / b.mapped);
        rp.push_back(a.painted / b.painted);
        rc.push_back(a.cpu / std::max(b.cpu, 0.001));
        rk.push_back(a.peak / b.peak);
    }
    fs::remove_all(work);
    XCloseDisplay(display);
    if (rm.empty())
        return 1;
    using kxbench::Median;
    std::printf("start-up, %zu runs each, load average %s (before) %s (after)\n", rm.size(), load.c_str(),
                kxbench::LoadAverage().c_str());
    std::printf("%-22s %10s %10s %8s\n", "", "Pellora", "bare frame", "ratio");
    std::printf("%-22s %9.3fs %9.3fs %7.2fx\n", "window mapped", Median(m[0]), Median(m[1]), Median(rm));
    std::printf("%-22s %9.3fs %9.3fs %7.2fx\n", "page painted", Median(p[0]), Median(p[1]), Median(rp));
    std::printf("%-22s %9.3fs %9.3fs %7.2fx\n", "CPU by the paint", Median(c[0]), Median(c[1]), Median(rc));
    std::printf("%-22s %8.1fMiB %8.1fMiB %7.2fx\n", "peak memory", Median(k[0]), Median(k[1]), Median(rk));
    return 0;
}
