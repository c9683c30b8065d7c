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

// A package the model saved at `out` (by running `model`, three times) beside `zip -6 -r`
// packing the same tree, every part deflated as the package writer does (three times): median
// wall times (the model's whole child: its start, the model built and saved),
// peak sizes and the two files' sizes. False when the model's run failed.
struct ZipComparison
{
    double model = 0, zip = 0;
    long modelMB = 0, zipMB = 0;
    uintmax_t modelBytes = 0, zipBytes = 0;
};

inline bool CompareWithZip(const std::vector<std::string>& model, const std::filesystem::path& out,
                           const std::filesystem::path& work, ZipComparison& result)
{
    namespace fs = std::filesystem;
    const fs::path tree = work / (out.stem().string() + "-tree");
    const fs::path peer = work / (out.stem().string() + "-zip.zip");
    std::vector<double> ours, theirs;
    for (int rep = 0; rep < 3; ++rep) {
        const ChildRun r = MeasureChild(model);
        if (r.seconds < 0)
            return false;
        ours.push_back(r.seconds);
        result.modelMB = std::max(result.modelMB, r.rssMB);
        if (rep == 0) {
            fs::remove_all(tree);
            fs::create_directories(tree);
            Run({"/usr/bin/unzip", "-q", out.string(), "-d", tree.string()});
        }
        fs::remove(peer);
        const ChildRun z = MeasureChild({"/usr/bin/zip", "-q", "-6", "-r", peer.string(), "."}, tree);
        theirs.push_back(z.seconds);
        result.zipMB = std::max(result.zipMB, z.rssMB);
    }
    result.model = Median(ours);
    result.zip = Median(theirs);
    result.modelBytes = fs::file_size(out);
    result.zipBytes = fs::file_size(peer);
    return true;
}

// The machine's load, to print beside the figures: the first three fields of /proc/loadavg.
inline std::string LoadAverage()
{
    std::string a, b, c;
    std::ifstream("/proc/loadavg") >> a >> b >> c;
    return a + " " + b + " " + c;
}

} // namespace kxbench
