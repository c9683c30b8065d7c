// Plays a 60 s 1080p H.264 file into a video surface as fast as decoding allows and compares
// the time with the ffmpeg program decoding it to BGRA (-pix_fmt bgra -f null -).
// The player paces pictures on their time stamps and drops pictures 3 s behind schedule, so
// it plays a copy of the file (the same packets, remuxed) whose stamps are scaled to make
// the whole file last 90 % of the time the ffmpeg program took: the schedule holds the
// player back only if it is more than 10 % faster than ffmpeg, and a player more than about
// a third slower drops pictures, which the report shows. Every picture shown is decoded,
// converted, queued and copied into the surface's bitmap.
// Usage: bench_media_player [file.mp4 [share]]   (without a file one is made in the temp
// folder; share replaces the 0.9 above: lower shows more of a faster player's lead, at the
// risk of dropped pictures when it is not)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/utils.h>

#include "bench/benchutil.h"
#include "media/kxmediaplayer.h"
#include "media/kxvideosurface.h"

namespace {

class CountingSurface : public CKXCanvasPreviewVideoSurface
{
public:
    ~CountingSurface() override { ClosePlayer(); }
    void SwapBuffers() override
    {
        CKXCanvasPreviewVideoSurface::SwapBuffers();
        ++swaps;
    }
    std::atomic<long> swaps{0};
};

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    wxInitializer wx;
    const fs::path input = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pellora_bench_1080p60s.mp4";
    if (!fs::exists(input)) {
        std::printf("making %s ...\n", input.c_str());
        if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc2=size=1920x1080:rate=30:duration=60", "-c:v", "libx264", "-preset", "veryfast",
                           "-pix_fmt", "yuv420p", input.string()})) {
            std::fprintf(stderr, "could not make the input\n");
            return 1;
        }
    }
    const double cliCpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
    auto t0 = std::chrono::steady_clock::now();
    if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-i", input.string(),
                       "-pix_fmt", "bgra", "-f", "null", "-"})) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    const double cli = kxbench::Seconds(t0);
    const double cliCpu = kxbench::CpuSeconds(RUSAGE_CHILDREN) - cliCpu0;

    CKXMediaPlayer probe;
    if (!probe.Open(input.string())) {
        std::fprintf(stderr, "open failed\n");
        return 1;
    }
    const double duration = probe.GetDuration() / 1000.0;
    probe.Close();
    const double share = argc > 2 ? std::atof(argv[2]) : 0.9;
    const double scale = (share > 0.0 ? share : 0.9) * cli / duration;
    const fs::path fast = fs::temp_directory_path() / ("pellora_bench_player_" + input.stem().string() + ".mp4");
    if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-itsscale",
                       std::to_string(scale), "-i", input.string(), "-an", "-c", "copy", "-video_track_timescale",
                       "1000000", fast.string()})) {
        std::fprintf(stderr, "could not remux the input\n");
        return 1;
    }

    CountingSurface surface;
    CKXMediaPlayer* player = surface.GetPlayer();
    if (!player->Open(fast.string())) {
        std::fprintf(stderr, "open failed\n");
        return 1;
    }
    const double ownCpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
    t0 = std::chrono::steady_clock::now();
    if (!player->Play()) {
        std::fprintf(stderr, "play failed\n");
        return 1;
    }
    while (player->GetState() != CKXMediaPlayer::kStopped)
        wxMilliSleep(5);
    const double ours = kxbench::Seconds(t0);
    const double ownCpu = kxbench::CpuSeconds(RUSAGE_SELF) - ownCpu0;
    player->Close();
    fs::remove(fast);

    std::printf("load average:   %s\n", kxbench::LoadAverage().c_str());
    std::printf("pictures shown: %ld (time stamps x %.4f)\n", surface.swaps.load(), scale);
    std::printf("ffmpeg program: %.3f s, %.2f CPU s\n", cli, cliCpu);
    std::printf("media player:   %.3f s (%.1f fps), %.2f CPU s\n", ours, surface.swaps.load() / ours, ownCpu);
    std::printf("ratio:          %.2fx wall, %.2fx CPU\n", ours / cli, ownCpu / cliCpu);
    return 0;
}
