// Run from a Release build: bench_platform_swf [slides]
//
// 1. Saving a 20-slide movie as CWS (zlib level 9) beside `gzip -9` of its FWS body: the
//    same compressor family on the same bytes, so the ratio shows the writer's overhead.
// 2. Writing movies of 20 and of 200 slides in a child process each: wall time and peak RSS.
//    The tags go to a temporary file as they are added, so the peak should stay flat while
//    the file grows tenfold.
#include "bench/benchutil.h"
#include "platform/swf/kxswfbits.h"
#include "platform/swf/kxswfwriter.h"

#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A screenshot-like 640 x 480 ARGB slide: flat areas, a few bands, some text-like noise.
std::vector<std::uint8_t> SlidePixels(int slide)
{
    const int width = 640, height = 480;
    std::vector<std::uint8_t> argb(std::size_t(width) * height * 4);
    std::uint32_t seed = 2166136261u ^ std::uint32_t(slide);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &argb[(std::size_t(y) * width + x) * 4];
            const bool band = (y / 40 + slide) % 5 == 0;
            const bool text = y % 20 < 12 && x % 9 < 6 && ((seed = seed * 1664525u + 1013904223u) >> 29) == 0;
            p[0] = 255;
            p[1] = text ? 0 : band ? 0x30 : 0xF0;
            p[2] = text ? 0 : band ? 0x60 : 0xF0;
            p[3] = text ? 0 : band ? std::uint8_t(0x90 + slide % 64) : 0xF0;
        }
    }
    return argb;
}

void AddSlide(KXSWFMovie& movie, int slide)
{
    const std::vector<std::uint8_t> pixels = SlidePixels(slide);
    std::vector<std::uint8_t> packed(compressBound(uLong(pixels.size())));
    uLongf size = uLongf(packed.size());
    compress2(packed.data(), &size, pixels.data(), uLong(pixels.size()), 6);
    const std::uint16_t bitmap = movie.NewCharacterId(), shape = movie.NewCharacterId();
    KXSWFBuffer b;
    b.U16(bitmap);
    b.U8(5);
    b.U16(640);
    b.U16(480);
    b.Bytes(std::span(packed).first(size));
    movie.AddTag(kxSWFTagDefineBitsLossless2, b.Take());

    b.U16(shape);
    b.Rect(0, 12800, 0, 9600);
    b.U8(1);
    b.U8(0x41);
    b.U16(bitmap);
    b.Bits(1, 1), b.Bits(22, 5), b.SBits(20 << 16, 22), b.SBits(20 << 16, 22), b.Bits(0, 1), b.Bits(0, 5);
    b.U8(0);
    b.Bits(1, 4), b.Bits(0, 4);
    b.Bits(0, 1), b.Bits(0x03, 5), b.Bits(1, 5), b.SBits(0, 1), b.SBits(0, 1), b.Bits(1, 1);
    b.Bits(1, 1), b.Bits(1, 1), b.Bits(13, 4), b.Bits(1, 1), b.SBits(12800, 15), b.SBits(9600, 15);
    b.Bits(0, 6);
    movie.AddTag(kxSWFTagDefineShape3, b.Take());
    movie.PlaceCharacter(shape, std::uint16_t(1 + slide));
    const std::string data = "slide" + std::to_string(slide);
    b.U8(0x96); // Push data, Pop
    b.U16(std::uint16_t(data.size() + 2));
    b.U8(0);
    b.String(data);
    b.U8(0x17);
    b.U8(0);
    const std::vector<std::uint8_t> push = b.Take();
    movie.AddAction(push);
    movie.NextFrame();
}

int WriteMovie(int slides, const std::string& path, int level)
{
    KXSWFMovie movie;
    movie.SetDimension(640, 480);
    movie.SetRate(25);
    for (int i = 0; i < slides; ++i)
        AddSlide(movie, i);
    std::string error;
    if (!movie.Save(path, level, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--write")
        return WriteMovie(std::atoi(argv[2]), argv[3], std::atoi(argv[4]));

    const fs::path dir = fs::temp_directory_path() / ("kxswf-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());

    // 1. CWS beside gzip -9 of the FWS body.
    {
        KXSWFMovie movie;
        movie.SetDimension(640, 480);
        for (int i = 0; i < 20; ++i)
            AddSlide(movie, i);
        std::string error;
        const fs::path fws = dir / "m_fws.swf", cws = dir / "m_cws.swf", body = dir / "body.bin";
        movie.Save(fws.string(), 0, error);
        std::vector<double> ours, gzip;
        for (int run = 0; run < 5; ++run) {
            auto start = std::chrono::steady_clock::now();
            movie.Save(cws.string(), 9, error);
            ours.push_back(kxbench::Seconds(start));
            {
                std::ifstream in(fws, std::ios::binary);
                in.seekg(8);
                std::ofstream(body, std::ios::binary) << in.rdbuf();
            }
            start = std::chrono::steady_clock::now();
            kxbench::Run({"/bin/sh", "-c", "gzip -9 -c '" + body.string() + "' > '" + body.string() + ".gz'"});
            gzip.push_back(kxbench::Seconds(start));
        }
        std::printf("CWS save (level 9), 20 slides, FWS %ju bytes: %.3f s, %ju bytes\n",
                    std::uintmax_t(fs::file_size(fws)), kxbench::Median(ours), std::uintmax_t(fs::file_size(cws)));
        std::printf("gzip -9 of the FWS body:                       %.3f s, %ju bytes; ratio ours/gzip %.2f\n",
                    kxbench::Median(gzip), std::uintmax_t(fs::file_size(body.string() + ".gz")),
                    kxbench::Median(ours) / kxbench::Median(gzip));
    }

    // 2. 20 and 200 slides, each in a child of its own.
    for (const int slides : {20, 200}) {
        const fs::path out = dir / ("m" + std::to_string(slides) + ".swf");
        const auto start = std::chrono::steady_clock::now();
        const long rss = kxbench::PeakRssOfChildMB({self, "--write", std::to_string(slides), out.string(), "9"});
        std::printf("%3d slides: %.2f s, peak RSS %ld MB, file %ju bytes\n", slides, kxbench::Seconds(start), rss,
                    std::uintmax_t(fs::exists(out) ? fs::file_size(out) : 0));
    }
    fs::remove_all(dir);
    return 0;
}
