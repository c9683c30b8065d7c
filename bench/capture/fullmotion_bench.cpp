// Full-motion recording of a screen area for 10 s at 30 fps, beside ffmpeg's own X11 grabber
// with the same size, rate and codec: frames kept and processor time of each. Needs an X
// server ($DISPLAY; tests/support/with-xvfb.sh gives a private one).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/benchutil.h"
#include "capture/kxcapturesettings.h"
#include "capture/kxfullmotion.h"
#include "capture/kxvideorecorder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFullMotionSeconds = 10;
constexpr int kFullMotionRate = 30;

int FullMotionBenchCountFrames(const fs::path& file)
{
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

struct FullMotionBenchResult
{
    int frames = 0;
    double cpu = 0;
    double actualRate = 0;
};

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
    const double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    const int interval = 1000 / kFullMotionRate;
    int last = 0;
    for (;;) {
        const int now = static_cast<int>(kxbench::Seconds(start) * 1000);
        if (now >= kFullMotionSeconds * 1000)
            break;
        const int delay = KXFullMotionFrames::PaceDelay(recorder.GetActualRate(), kFullMotionRate, interval, now - last);
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        last = static_cast<int>(kxbench::Seconds(start) * 1000);
        frames.AddFrame(recorder, wxRect(0, 0, width, height), nullptr, last);
    }
    result.actualRate = recorder.GetActualRate();
    recorder.CloseRecorder();
    result.cpu = kxbench::CpuSeconds(RUSAGE_SELF) - cpu0;
    result.frames = FullMotionBenchCountFrames(out);
    return true;
}

bool FullMotionBenchPeer(int width, int height, const fs::path& out, FullMotionBenchResult& result)
{
    const char* display = std::getenv("DISPLAY");
    if (!display)
        return false;
    const double cpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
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

int main()
{
    const fs::path dir = fs::temp_directory_path() / ("pellora-fullmotion-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("full-motion recording, %d s at %d fps, flashsv\n", kFullMotionSeconds, kFullMotionRate);
    std::printf("%-10s %12s %10s %12s %10s %10s\n", "area", "ours frames", "ours cpu", "ffmpeg frames", "ffmpeg cpu",
                "cpu ratio");
    int rc = 0;
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1920, 1080}}) {
        FullMotionBenchResult ours, peer;
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        if (!FullMotionBenchOurs(w, h, dir / ("ours_" + size + ".mkv"), ours) ||
            !FullMotionBenchPeer(w, h, dir / ("ffmpeg_" + size + ".mkv"), peer)) {
            std::printf("%-10s failed\n", size.c_str());
            rc = 1;
            continue;
        }
        std::printf("%-10s %12d %9.2fs %12d %9.2fs %10.2f  (our actual rate %.2f fps)\n", size.c_str(), ours.frames,
                    ours.cpu, peer.frames, peer.cpu, peer.cpu > 0 ? ours.cpu / peer.cpu : 0.0, ours.actualRate);
    }
    fs::remove_all(dir);
    return rc;
}
