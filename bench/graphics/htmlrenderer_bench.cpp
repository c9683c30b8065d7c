// Latency of the HTML renderer client with the real renderer program: distinct note texts
// rendered after a warm-up, p50/p95 and throughput, beside headless Chromium screenshots of
// the same pages; then the idle processor time of both our processes, and what the 1 ms
// polling of an empty queue would cost in its place. Needs a display (Xvfb will do):
//   tests/support/with-xvfb.sh build/rel/bin/bench_htmlrenderer [notes] [chromium pages]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/kxtextutils.h"
#include "graphics/render/kxhtmlrenderer.h"

// Times single renders through the shared renderer client, then reads processor time from /proc
// and getrusage to see what waiting costs, and last runs one Chromium process per page for
// comparison. The stages in main run one after another, so that none adds load to another's
// figures. The renderer process is looked up only after the renders, by its name and its parent,
// and the idle measurement depends on that lookup.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The same i gives the same text, and the step number keeps the texts distinct. Length runs from 6
// to 30 words. The word index moves by 3 modulo 15, so one note uses five different words: note 0
// takes indices 0, 3, 6, 9, 12 and then 0 again.
wxString NoteText(int i)
{
    static const char* const kWords[] = {"Click", "the", "Save", "button", "to", "keep", "your", "changes",
                                         "before", "closing", "window", "select", "menu", "item", "open"};
    wxString text = wxString::Format("<p style=\"font-family:Arial;font-size:14px;color:#203040\"><b>Step %d.</b> ", i);
    const int words = 6 + i % 25;
    for (int w = 0; w < words; ++w)
        text += wxString(kWords[(i * 7 + w * 3) % 15]) + (w % 9 == 4 ? "</i> " : " ");
    return text + "</p>";
}

// Takes a copy, so the caller's samples keep their order. The index is rounded down, without
// interpolation: for 500 samples, p 0.95 gives 474.05 and so element 474 of the sorted values. v
// must hold at least one sample.
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * (v.size() - 1))];
}

// User and system time the process has used so far, in seconds; 0 when its stat file can't be
// read, which is also what a pid of -1 from RendererPid gives.
double CpuSeconds(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program name stands in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from the last closing one. The text after it starts with field 3, the state; 14
    // and 15 are the user and system clock ticks.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream in(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Accepts only a direct child of this process, so a renderer started by another program is not
// measured by mistake. Entries of /proc that are not processes have no comm file and drop out at
// the getline. Returns -1 when nothing matches.
int RendererPid()
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "kxhtmlrenderer") {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const auto close = line.rfind(')');
            int ppid = 0;
            char state = 0;
            if (close != std::string::npos && std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2
                && ppid == getpid())
                return std::stoi(entry.path().filename().string());
        }
    }
    return -1;
}

bool RunChromium(const fs::path& page, const fs::path& png, const fs::path& profile)
{
    std::vector<std::string> args = {"/usr/bin/chromium", "--headless", "--disable-gpu", "--no-sandbox",
                                     "--hide-scrollbars", "--user-data-dir=" + profile.string(),
                                     "--window-size=300,200", "--screenshot=" + png.string(),
                                     "file://" + page.string()};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn has
    // returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A clean exit alone is not enough: the picture must exist too. That test means something only
    // if the caller removes the previous one first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(png);
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering shows each result as soon as it is printed, even when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int notes = argc > 1 ? std::atoi(argv[1]) : 500;
    // Without a second argument Chromium gets as many pages as there are notes; 0 skips that part.
    const int chromiumPages = argc > 2 ? std::atoi(argv[2]) : notes;

    KXHTMLRenderer* renderer = KXHTMLRenderer::Get();
    auto renderOne = [&](const wxString& html) {
        int w = 0, h = 0;
        const std::uint8_t* px = renderer->RenderHTML(html, &w, &h, 1.0f, true, 300, false);
        KXHTMLRenderLock lock(renderer);
        return px != nullptr;
    };
    // The warm-up numbers start at 100000, so with fewer notes than that no timed text has been
    // rendered before.
    for (int i = 0; i < 20; ++i)
        renderOne(NoteText(100000 + i));

    std::vector<double> ms;
    int failures = 0;
    const auto start = Clock::now();
    for (int i = 0; i < notes; ++i) {
        const auto t0 = Clock::now();
        // A failed render is counted, but its time still goes into the percentiles.
        if (!renderOne(NoteText(i)))
            ++failures;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("kxhtmlrenderer: %d notes, %d failed, p50 %.1f ms, p95 %.1f ms, %.1f renders/s\n", notes, failures,
                Percentile(ms, 0.5), Percentile(ms, 0.95), notes / total);

    // Idle: nothing asked of either process for a while.
    const int pid = RendererPid();
    const double idleSeconds = 10;
    // Only differences between two readings are used, so the work done before the pause does not
    // count. With 100 ticks per second, one tick over 10 s is 0.1%, the smallest step these
    // figures can show.
    const double rendererBefore = CpuSeconds(pid), selfBefore = CpuSeconds(getpid());
    std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
    std::printf("idle %.0f s: renderer %.3f%% CPU, client %.3f%% CPU\n", idleSeconds,
                100 * (CpuSeconds(pid) - rendererBefore) / idleSeconds,
                100 * (CpuSeconds(getpid()) - selfBefore) / idleSeconds);

    // What polling an empty queue every 1 ms costs one thread.
    {
        const std::string name = kxRenderSegmentName("PelloraBench", "_request", kxNewRenderToken());
        auto queue = KXRequestQueue::Create(name, kKXRequestSegmentSize);
        rusage before{}, after{};
        // Counts the calling thread alone, so the work of other threads in this process stays out
        // of the polling figure.
        getrusage(RUSAGE_THREAD, &before);
        const auto end = Clock::now() + std::chrono::duration<double>(idleSeconds);
        while (Clock::now() < end) {
            if (queue->PopFront())
                break;
            std::this_thread::sleep_for(1ms);
        }
        getrusage(RUSAGE_THREAD, &after);
        const auto secs = [](const timeval& tv) { return tv.tv_sec + tv.tv_usec / 1e6; };
        const double cpu = secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) - secs(before.ru_stime);
        std::printf("1 ms polling of an empty queue: %.3f%% CPU\n", 100 * cpu / idleSeconds);
    }

    if (chromiumPages > 0 && fs::exists("/usr/bin/chromium")) {
        const fs::path dir = fs::temp_directory_path() / ("htmlbench-" + std::to_string(getpid()));
        fs::create_directories(dir / "profile");
        std::vector<double> cms;
        int cfail = 0;
        const auto cstart = Clock::now();
        for (int i = 0; i < chromiumPages; ++i) {
            const fs::path page = dir / ("note" + std::to_string(i) + ".html");
            // The temporary stream is closed at the end of this statement, so the page is complete
            // on disk before the clock starts and writing it is not timed.
            std::ofstream(page) << kxWrapHTMLPage(NoteText(i)).utf8_string();
            const auto t0 = Clock::now();
            if (!RunChromium(page, dir / "shot.png", dir / "profile"))
                ++cfail;
            cms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            fs::remove(dir / "shot.png");
        }
        // This total also covers writing the pages and removing the pictures, so pages/s comes out
        // a little below what the single times suggest.
        const double ctotal = std::chrono::duration<double>(Clock::now() - cstart).count();
        std::printf("chromium --headless --screenshot: %d pages, %d failed, p50 %.1f ms, p95 %.1f ms, %.2f pages/s\n",
                    chromiumPages, cfail, Percentile(cms, 0.5), Percentile(cms, 0.95), chromiumPages / ctotal);
        fs::remove_all(dir);
    }
    return 0;
}
