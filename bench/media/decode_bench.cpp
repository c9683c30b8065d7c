// Decodes a 1080p, 60 s H.264 file to BGRA pictures through the media reader and compares
// the time with the ffmpeg program doing the same (-pix_fmt bgra -f rawvideo) in one run.
// Usage: bench_media_decode [file.mp4]   (without a file one is made in the temp folder)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "media/kxavptr.h"
#include "media/kxmediareader.h"

extern "C" {
#include <libswscale/swscale.h>
}

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    fs::path input = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pellora_bench_1080p60s.mp4";
    if (!fs::exists(input)) {
        std::printf("making %s ...\n", input.c_str());
        if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc2=size=1920x1080:rate=30:duration=60", "-c:v", "libx264", "-preset", "veryfast",
                           "-pix_fmt", "yuv420p", input.string()})) {
            std::fprintf(stderr, "could not make the input\n");
            return 1;
        }
    }

    auto t0 = std::chrono::steady_clock::now();
    if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-i", input.string(),
                       "-pix_fmt", "bgra", "-f", "rawvideo", "-y", "/dev/null"})) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    const double cli = kxbench::Seconds(t0);

    t0 = std::chrono::steady_clock::now();
    CKXMediaReader reader;
    if (!reader.Open(input.string())) {
        std::fprintf(stderr, "open failed: %s\n", static_cast<const char*>(reader.GetLastError().utf8_str()));
        return 1;
    }
    // One scaler for the whole file, as ffmpeg keeps one.
    kxav::SwsPtr scaler;
    std::vector<uint8_t> pixels;
    long frames = 0;
    for (int r; (r = reader.ReadVideoData()) >= 0;) {
        if (r == 0)
            continue;
        const AVFrame* f = reader.GetVideoFrame();
        if (!scaler)
            scaler.reset(sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                        f->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
        pixels.resize(static_cast<size_t>(f->width) * f->height * 4);
        uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
        int strides[4] = {f->width * 4, 0, 0, 0};
        if (!scaler || sws_scale(scaler.get(), f->data, f->linesize, 0, f->height, planes, strides) != f->height)
            return 1;
        ++frames;
    }
    const double ours = kxbench::Seconds(t0);

    std::printf("frames: %ld\nffmpeg program: %.3f s\nmedia reader:   %.3f s\nratio:          %.2fx\n", frames, cli,
                ours, ours / cli);
    return 0;
}
