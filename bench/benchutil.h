// Timing helpers the benchmark programs share.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace kxbench {

// Starts argv[0] (a full path) in cwd (empty: this process's). Its standard output goes to
// /dev/null so that what the program prints (byte counts of writefile(), query results) stays
// off the report, and so does its error output when quiet. Its process id, or -1.
inline pid_t Spawn(std::vector<std::string> argv, const std::filesystem::path& cwd = {}, bool quiet = false)
{
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Runs argv[0] as Spawn starts it and waits; true when it ended with status 0.
inline bool Run(std::vector<std::string> argv, const std::filesystem::path& cwd = {})
{
    const pid_t pid = Spawn(std::move(argv), cwd);
    if (pid < 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// count frames of a moving test picture at width x height, f001.png ... in dir, each with a PPM
// beside it for encoders that read only that; the PNG paths, or empty when ffmpeg failed.
inline std::vector<std::filesystem::path> MakeTestFrames(const std::filesystem::path& dir, int width, int height,
                                                         int count)
{
    std::filesystem::create_directories(dir);
    const std::string source =
        "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=5";
    if (!Run({"/usr/bin/ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-frames:v",
              std::to_string(count), (dir / "f%03d.png").string()}) ||
        !Run({"/usr/bin/ffmpeg", "-loglevel", "error", "-y", "-i", (dir / "f%03d.png").string(),
              (dir / "f%03d.ppm").string()}))
        return {};
    std::vector<std::filesystem::path> frames;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.png", i);
        frames.push_back(dir / name);
    }
    return frames;
}

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One run of a child (started as Spawn starts it, in cwd): its wall time in seconds and its
// peak resident size in MB, both -1 when it could not run or failed.
struct ChildRun
{
    double seconds = -1;
    long rssMB = -1;
};

// The peak comes from time(1), which forks the child from a small process: a child spawned
// from here starts in this process's memory until its program is loaded, and the kernel counts
// that memory as the child's peak.
inline ChildRun MeasureChild(std::vector<std::string> argv, const std::filesystem::path& cwd = {})
{
    char peakFile[] = "/tmp/pellora_bench_peak_XXXXXX";
    const int fd = mkstemp(peakFile);
    if (fd < 0)
        return {};
    close(fd);
    argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", peakFile});
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(std::move(argv), cwd);
    int status = 0;
    const bool ran = pid >= 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const double seconds = Seconds(start);
    long kib = -1;
    std::ifstream(peakFile) >> kib;
    unlink(peakFile);
    if (!ran || kib < 0)
        return {};
    return {seconds, kib / 1024};
}

// Runs argv as Spawn starts it and waits; the child's peak resident size in MB, or -1 when it
// could not run or failed.
inline long PeakRssOfChildMB(std::vector<std::string> argv)
{
    return MeasureChild(std::move(argv)).rssMB;
}

// Runs argv as Run does, raising peakMB to the child's peak resident size; true when it ended
// with status 0. For peers run once per file, whose peak is the largest of their runs.
inline bool RunKeepingPeak(std::vector<std::string> argv, long& peakMB)
{
    const ChildRun run = MeasureChild(std::move(argv));
    peakMB = std::max(peakMB, run.rssMB);
    return run.seconds >= 0;
}

// This process's peak resident size so far in MB.
inline long SelfPeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// CPU seconds (user and system) used so far by this process (RUSAGE_SELF) or by the children
// it has waited for (RUSAGE_CHILDREN). On a busy, shared machine they move far less than the
// wall clock, so the benchmarks print their ratios beside the wall-clock ones.
inline double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The lowest and the highest of runs, "0.21-0.25", for the spread beside a median.
inline std::string Spread(const std::vector<double>& v, int decimals = 2)
{
    if (v.empty())
        return "-";
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.*f-%.*f", decimals, *low, decimals, *high);
    return text;
}

// The save alone, as the child that saves measures it (wall and CPU seconds of this process),
// left beside the file it wrote for the benchmark that started the child.
struct SaveTime
{
    double wall = -1, cpu = -1;
};

class SaveTimer
{
public:
    // Writes the time since construction to out + ".seconds".
    void Record(const std::filesystem::path& out) const
    {
        std::ofstream(out.string() + ".seconds") << Seconds(m_start) << ' ' << ProcessCpuSeconds() - m_cpu;
    }
    static SaveTime Read(const std::filesystem::path& out)
    {
        SaveTime t;
        std::ifstream(out.string() + ".seconds") >> t.wall >> t.cpu;
        return t;
    }

private:
    static double ProcessCpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    double m_cpu = ProcessCpuSeconds();
};

// zip at the package writer's level, packing the folder it runs in into archive as the package
// writer packs parts: every file deflated, no entries for folders, no extra fields.
inline std::vector<std::string> ZipCommand(const std::filesystem::path& archive)
{
    return {"/usr/bin/zip", "-q", "-6", "-r", "-D", "-X", archive.string(), "."};
}

// A package the model saved at `out` (by running `model`, whose child records its save with
// SaveTimer) beside `zip -6 -r -D -X` packing the same parts, unpacked from that package into a
// tree: the same entries and bytes, every part deflated as the package writer does, without
// zip's own directory entries and extra fields. Five runs each, interleaved: median wall and
// CPU seconds of the save inside the model's child (after the toolkit's start and the model
// built) and of zip's whole run, the model's whole child beside them, the larger peak resident
// size of each side and the two files' sizes. False when a run failed.
struct ZipComparison
{
    double save = 0, saveCpu = 0, child = 0, zip = 0, zipCpu = 0;
    long modelMB = 0, zipMB = 0;
    uintmax_t modelBytes = 0, zipBytes = 0;
};

inline bool CompareWithZip(const std::vector<std::string>& model, const std::filesystem::path& out,
                           const std::filesystem::path& work, ZipComparison& result)
{
    namespace fs = std::filesystem;
    const fs::path tree = work / (out.stem().string() + "-tree");
    const fs::path peer = work / (out.stem().string() + "-zip.zip");
    std::vector<double> save, saveCpu, child, zip, zipCpu;
    for (int rep = 0; rep < 5; ++rep) {
        const ChildRun r = MeasureChild(model);
        const SaveTime t = SaveTimer::Read(out);
        if (r.seconds < 0 || t.wall < 0)
            return false;
        save.push_back(t.wall);
        saveCpu.push_back(t.cpu);
        child.push_back(r.seconds);
        result.modelMB = std::max(result.modelMB, r.rssMB);
        if (rep == 0) {
            fs::remove_all(tree);
            fs::create_directories(tree);
            if (!Run({"/usr/bin/unzip", "-q", out.string(), "-d", tree.string()}))
                return false;
        }
        fs::remove(peer);
        const double cpu = CpuSeconds(RUSAGE_CHILDREN);
        const ChildRun z = MeasureChild(ZipCommand(peer), tree);
        if (z.seconds < 0)
            return false;
        zip.push_back(z.seconds);
        zipCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpu);
        result.zipMB = std::max(result.zipMB, z.rssMB);
    }
    result.save = Median(save);
    result.saveCpu = Median(saveCpu);
    result.child = Median(child);
    result.zip = Median(zip);
    result.zipCpu = Median(zipCpu);
    result.modelBytes = fs::file_size(out);
    result.zipBytes = fs::file_size(peer);
    return true;
}

// A ZipComparison as columns after a first one: the ratios are the save's over zip's.
inline void PrintZipHeader(const char* first)
{
    std::printf("%8s %8s %8s %8s %8s %8s %9s %8s %8s %8s %11s %11s", first, "save s", "zip s", "ratio", "save cpu",
                "zip cpu", "cpu ratio", "child s", "ours MB", "zip MB", "ours bytes", "zip bytes");
}

inline void PrintZipRow(long first, const ZipComparison& c)
{
    std::printf("%8ld %8.3f %8.3f %8.2f %8.3f %8.3f %9.2f %8.3f %8ld %8ld %11ju %11ju", first, c.save, c.zip,
                c.save / c.zip, c.saveCpu, c.zipCpu, c.saveCpu / c.zipCpu, c.child, c.modelMB, c.zipMB, c.modelBytes,
                c.zipBytes);
}

// The machine's load, to print beside the figures: the first three fields of /proc/loadavg.
inline std::string LoadAverage()
{
    std::string a, b, c;
    std::ifstream("/proc/loadavg") >> a >> b >> c;
    return a + " " + b + " " + c;
}

} // namespace kxbench
