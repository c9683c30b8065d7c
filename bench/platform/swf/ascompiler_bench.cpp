// The ActionScript compiler on the slide-data statement of a movie ("var g_arrSlides = [...];")
// of 0.5 and 2 MB, beside python3 -m json.tool reading the same literal. Each side runs as a
// child process, so both figures are whole runs: wall time (median of the runs) and peak
// resident size. ratio = ours / json.tool.
// Run from a Release build: build/bench/bin/bench_platform_swf
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "benchutil.h"
#include "platform/swf/kxascompiler.h"

namespace fs = std::filesystem;

namespace {

// Slides as the exporter writes them for the player: names, times, object lists with
// rectangles and texts, cursor stops.
std::string SlideData(std::size_t bytes)
{
    std::string out = "[";
    const auto add = [&out](const auto&... parts) { (out.append(parts), ...); };
    for (int slide = 0; out.size() < bytes; ++slide) {
        const std::string n = std::to_string(slide);
        add(slide ? "," : "", "{\"name\": \"Slide_", n, "\", \"duration\": ", std::to_string(4000 + slide),
            ", \"sound\": null, \"ctrls\": [");
        for (int i = 0; i < 12; ++i)
            add(i ? "," : "", "{\"id\": \"Ctrl_", n, "_", std::to_string(i), "\", \"type\": ", std::to_string(i % 6),
                ", \"x\": ", std::to_string(12 * i), ", \"y\": ", std::to_string(30 + i),
                ", \"w\": 320, \"h\": 48, \"start\": ", std::to_string(250 * i),
                ", \"visible\": true, \"alpha\": 0.85, \"text\": \"Click \\u201cSave\\u201d to keep the file (step ",
                std::to_string(i), ")\"}");
        add("], \"cursor\": [{\"x\": 100, \"y\": 200, \"t\": 0, \"click\": 1, \"click_eff\": \"eff_1\"}, "
            "{\"x\": 640, \"y\": 360, \"t\": 900, \"click\": 0}]}");
    }
    return out + "]";
}

struct Figures
{
    double seconds;
    long peakMB;
};

Figures Measure(const std::vector<std::string>& argv, int runs)
{
    std::vector<double> times;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        peak = std::max(peak, kxbench::PeakRssOfChildMB(argv));
        times.push_back(kxbench::Seconds(start));
        if (peak < 0)
            return {-1, -1};
    }
    return {kxbench::Median(times), peak};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--compile") {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        const auto code = kxCompileActionScript("var g_arrSlides = " + text.str() + ";", error);
        if (!code)
            std::fprintf(stderr, "%s\n", error.c_str());
        return code ? 0 : 1;
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const fs::path dir = fs::temp_directory_path() / ("bench_swf_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("load %s\n%-8s %12s %12s %8s %10s %10s\n", kxbench::LoadAverage().c_str(), "size", "compiler s",
                "json.tool s", "ratio", "ours MB", "python MB");
    for (const std::size_t size : {std::size_t(512) << 10, std::size_t(2) << 20}) {
        const fs::path file = dir / "slides.json";
        std::ofstream(file, std::ios::binary) << SlideData(size);
        const Figures ours = Measure({self, "--compile", file.string()}, 7);
        const Figures peer = Measure({"/usr/bin/python3", "-m", "json.tool", file.string()}, 7);
        std::printf("%-8s %12.3f %12.3f %8.2f %10ld %10ld\n", size < (1u << 20) ? "0.5 MB" : "2 MB", ours.seconds,
                    peer.seconds, ours.seconds / peer.seconds, ours.peakMB, peer.peakMB);
    }
    fs::remove_all(dir);
    return 0;
}
