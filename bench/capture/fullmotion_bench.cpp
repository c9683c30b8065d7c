// Full-motion recording of a screen area for 10 s at 30 fps, beside ffmpeg's own X11 grabber
// with the same size, rate and codec: frames kept and processor time of each, the first
// recording in the process apart from the later ones (median). Needs an X server ($DISPLAY;
// tests/support/with-xvfb.sh gives a private one). Usage: bench_capture_fullmotion [rounds]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/benchutil.h"
#include "capture/kxcapturesettings.h"
#include "capture/kxfullmotion.h"
#include "capture/kxvideorecorder.h"

namespace fs = std::filesystem;

namespace {

// Records the top left area of the screen in this process, round after round, then once per area
// with an ffmpeg child process, and tabulates the two. Both recordings end up in files whose
// frames are counted by the same ffprobe call, so neither side's own bookkeeping is relied on.
// Processor time comes from differences of running totals: the process's own for our recorder,
// that of its children for ffmpeg. These two constants set the length and target rate for both
// sides.
constexpr int kFullMotionSeconds = 10;
constexpr int kFullMotionRate = 30;

// Returns the number of frames ffprobe decodes from the first video stream, or -1 when the pipe
// does not open or no number comes back.
int FullMotionBenchCountFrames(const fs::path& file)
{
    // With csv=p=0 the output is the bare number, without a section name before it, so one %d can
    // read it.
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=nb_read_frames -of csv=p=0 '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int frames = -1;
    if (std::fscanf(pipe, "%d", &frames) != 1)
        frames = -1;
    pclose(pipe);
    return frames;
}

// One recording's figures. cpu is in seconds; frames can be -1 after a failed count; actualRate
// stays 0 for ffmpeg, which reports none here.
struct FullMotionBenchResult
{
    int frames = 0;
    double cpu = 0;
    double actualRate = 0;
};

// Records by driving the frame loop itself on this thread. Returns false if the frame source is
// not ready or the recorder does not start, leaving result untouched.
bool FullMotionBenchOurs(int width, int height, const fs::path& out, FullMotionBenchResult& result)
{
    KXCaptureSettings settings;
    KXMediaSettings video = settings.videoSettings;
    video.width = width;
    video.height = height;
    KXVideoRecorder recorder;
    recorder.SetSettings(video);
    KXFullMotionFrames frames;
    if (!frames.IsOk() || !recorder.StartRecord(out.string()))
        return false;
    // Read after StartRecord, so opening the recorder is left out of the processor time.
    const double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    // Whole milliseconds: 1000 / 30 gives 33.
    const int interval = 1000 / kFullMotionRate;
    int last = 0;
    for (;;) {
        const int now = static_cast<int>(kxbench::Seconds(start) * 1000);
        if (now >= kFullMotionSeconds * 1000)
            break;
        // last was stamped just before the previous AddFrame, so now - last is roughly what that
        // frame cost. A frame stamped at 100 ms and finished at 112 ms passes 12.
        const int delay = KXFullMotionFrames::PaceDelay(recorder.GetActualRate(), kFullMotionRate, interval, now - last);
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // The clock is read again because the sleep may overrun; the frame carries the time it is
        // really taken.
        last = static_cast<int>(kxbench::Seconds(start) * 1000);
        frames.AddFrame(recorder, wxRect(0, 0, width, height), nullptr, last);
    }
    result.actualRate = recorder.GetActualRate();
    recorder.CloseRecorder();
    // Taken after CloseRecorder, so finishing the file counts, but before ffprobe runs.
    result.cpu = kxbench::CpuSeconds(RUSAGE_SELF) - cpu0;
    result.frames = FullMotionBenchCountFrames(out);
    return true;
}

bool FullMotionBenchPeer(int width, int height, const fs::path& out, FullMotionBenchResult& result)
{
    const char* display = std::getenv("DISPLAY");
    if (!display)
        return false;
    // RUSAGE_CHILDREN adds up children already waited for. Earlier ffprobe runs are in this
    // starting value and drop out of the difference.
    const double cpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
    // Options before -i describe the grab, those after it the output. The +0,0 offset selects the
    // same corner as our wxRect.
    const bool ran = kxbench::Run({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "x11grab",
                                   "-framerate", std::to_string(kFullMotionRate), "-video_size",
                                   std::to_string(width) + "x" + std::to_string(height), "-i",
                                   std::string(display) + "+0,0", "-t", std::to_string(kFullMotionSeconds), "-c:v",
                                   "flashsv", out.string()});
    result.cpu = kxbench::CpuSeconds(RUSAGE_CHILDREN) - cpu0;
    result.frames = FullMotionBenchCountFrames(out);
    return ran;
}

} // namespace

int main(int argc, char** argv)
{
    // The first recording in a process is told apart from later ones: it used to lose most of
    // its frames to the heap growing and shrinking around each frame.
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 3;
    const fs::path dir = fs::temp_directory_path() / ("pellora-fullmotion-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::pair<int, int> areas[] = {{800, 600}, {1920, 1080}};
    std::printf("full-motion recording, %d s at %d fps, flashsv, %d rounds (load %s)\n", kFullMotionSeconds,
                kFullMotionRate, rounds, kxbench::LoadAverage().c_str());
    std::printf("%-6s %-10s %12s %10s %10s\n", "round", "area", "ours frames", "ours cpu", "actual fps");
    int rc = 0;
    std::vector<std::vector<FullMotionBenchResult>> ours(std::size(areas));
    // Rounds are the outer loop, so both areas are tried once before either is repeated, and
    // ours[a] stays in round order.
    for (int round = 1; round <= rounds; ++round)
        for (std::size_t a = 0; a < std::size(areas); ++a) {
            const auto [w, h] = areas[a];
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            FullMotionBenchResult result;
            if (!FullMotionBenchOurs(w, h, dir / ("ours_" + size + ".mkv"), result)) {
                std::printf("%-6d %-10s failed\n", round, size.c_str());
                rc = 1;
                continue;
            }
            std::printf("%-6d %-10s %12d %9.2fs %10.2f\n", round, size.c_str(), result.frames, result.cpu,
                        result.actualRate);
            // Only successful recordings are stored, so ours[a] can hold fewer entries than there
            // were rounds.
            ours[a].push_back(result);
        }
    std::printf("\n%-10s %12s %12s %12s %10s %10s\n", "area", "first frames", "later frames", "ffmpeg frames",
                "first/later", "cpu ratio");
    for (std::size_t a = 0; a < std::size(areas); ++a) {
        const auto [w, h] = areas[a];
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        FullMotionBenchResult peer;
        // Two results are the least that give a first and a later one. A failed area sets the exit
        // code to 1, and the next area still runs.
        if (ours[a].size() < 2 || !FullMotionBenchPeer(w, h, dir / ("ffmpeg_" + size + ".mkv"), peer)) {
            std::printf("%-10s failed\n", size.c_str());
            rc = 1;
            continue;
        }
        std::vector<double> laterFrames, laterCpu;
        // Starts at 1 to keep the first recording out of both medians.
        for (std::size_t r = 1; r < ours[a].size(); ++r) {
            laterFrames.push_back(ours[a][r].frames);
            laterCpu.push_back(ours[a][r].cpu);
        }
        const double later = kxbench::Median(laterFrames);
        // If the first recording kept 150 frames and the later median is 300, first/later prints
        // 0.50. A cpu ratio above 1 means our later recordings used more processor time than
        // ffmpeg.
        std::printf("%-10s %12d %12.0f %12d %10.2f %10.2f\n", size.c_str(), ours[a][0].frames, later, peer.frames,
                    later > 0 ? ours[a][0].frames / later : 0.0,
                    peer.cpu > 0 ? kxbench::Median(laterCpu) / peer.cpu : 0.0);
    }
    std::printf("goal: first/later 1.00 (the first recording keeps as many frames as later ones)\n");
    fs::remove_all(dir);
    return rc;
}
