// Turns 200 captured clicks on a 1920 x 1080 screen into slides of a project (background
// PNG, timing, names, click area, caption and message notes), then times the PNG encoding
// of one such screen beside ImageMagick's convert at the same zlib level, in one run on one
// machine.
// Usage: bench_capture_slides [clicks] [encode rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include "bench/benchutil.h"
#include "capture/kxcapturedslidedata.h"
#include "capture/kxcapturesettings.h"
#include "capture/kxdataprocessor.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourcestable.h"

namespace fs = std::filesystem;

namespace {

using kxbench::CpuSeconds;
using kxbench::Median;
using kxbench::Run;
using kxbench::Seconds;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPngLevel = 3;
// The ImageMagick build the figures compare with, called by its full path.
const char* const kConvert = "/usr/bin/convert-im6.q16";

// Captions are measured by the HTML renderer program, which this benchmark leaves out: every
// text measures 160 x 40.
class FixedMeasure : public KXHTMLRenderClient
{
public:
    CKXGraphicsBitmap Render(const wxString&, int&, int&, double, bool, int, bool) override
    {
        return CKXGraphicsBitmap();
    }
    bool Measure(const wxString&, int& width, int& height, int, bool) override
    {
        width = 160;
        height = 40;
        return true;
    }
};

// A screen as a capture sees one: a desktop gradient, windows with title bars, flat panels,
// rows of small glyph-like marks and a photo-like noisy area; variant moves the windows.
wxImage MakeScreen(int variant)
{
    wxImage image(kWidth, kHeight);
    unsigned char* p = image.GetData();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x, p += 3) {
            p[0] = static_cast<unsigned char>(30 + y * 60 / kHeight);
            p[1] = static_cast<unsigned char>(60 + x * 50 / kWidth);
            p[2] = static_cast<unsigned char>(120 + y * 80 / kHeight);
        }
    std::mt19937 rng(static_cast<unsigned>(variant) * 7919u + 1u);
    for (int w = 0; w < 4; ++w) {
        const int x0 = 60 + w * 420 + variant % 40;
        const int y0 = 50 + w * 180 + variant % 30;
        const wxRect frame(x0, y0, 760, 520);
        image.SetRGB(frame.Intersect(wxRect(0, 0, kWidth, kHeight)), 236, 236, 236);
        image.SetRGB(wxRect(x0, y0, 760, 30).Intersect(wxRect(0, 0, kWidth, kHeight)), 50, 90, 160);
        // Text: short dark strokes in lines.
        for (int line = 0; line < 20; ++line) {
            const int ty = y0 + 50 + line * 22;
            for (int tx = x0 + 20; tx < x0 + 700 && tx < kWidth - 8; tx += 7) {
                if (rng() % 5 == 0)
                    continue;
                const int h = 6 + static_cast<int>(rng() % 8);
                if (ty + h < kHeight)
                    image.SetRGB(wxRect(tx, ty, 1 + static_cast<int>(rng() % 4), h), 20, 20, 30);
            }
        }
    }
    // A picture on the desktop: noise that compresses poorly.
    for (int y = 800; y < 1040; ++y)
        for (int x = 1500; x < 1880; ++x) {
            const unsigned v = rng();
            image.SetRGB(x, y, static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                         static_cast<unsigned char>(v >> 16));
        }
    return image;
}

std::size_t EncodeOurs(const wxImage& image)
{
    wxImage copy = image;
    copy.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, kPngLevel);
    wxMemoryOutputStream out;
    copy.SaveFile(out, wxBITMAP_TYPE_PNG);
    return out.GetLength();
}

void WritePpm(const wxImage& image, const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.GetWidth() << ' ' << image.GetHeight() << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.GetData()), std::streamsize(3) * image.GetWidth() * image.GetHeight());
}

} // namespace

int main(int argc, char** argv)
{
    const int clicks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    wxInitializer init;
    FixedMeasure measure;
    kxSetHTMLRenderClient(&measure);
    const fs::path dir = fs::temp_directory_path() / "pellora_bench_capture";
    fs::remove_all(dir);
    fs::create_directories(dir);

    // Eight different screens, as the clicks land on a changing screen.
    std::vector<wxImage> screens;
    for (int i = 0; i < 8; ++i)
        screens.push_back(MakeScreen(i));

    // ---- 200 clicks into slides
    double wall = 0, cpu = 0, save = 0;
    std::size_t fileSize = 0;
    int slides = 0;
    {
        CKXProject project;
        const fs::path file = dir / "capture.lwproj";
        if (project.Create(wxString::FromUTF8(file.string()), true, "Bench", wxString()) != 0) {
            std::fprintf(stderr, "could not create the project\n");
            return 1;
        }
        project.SetSize(kWidth, kHeight);
        KXCaptureSettings settings;
        settings.project = &project;
        settings.rect = wxRect(0, 0, kWidth, kHeight);
        settings.recordaudio = false;
        auto processor = std::make_unique<KXDataProcessor>(settings, project, *project.GetResourcesTable());
        processor->CreateSlide(0);
        // The records as the listener hands them over, made before the clock starts.
        std::vector<std::unique_ptr<KXCapturedSlideData>> records;
        for (int i = 0; i < clicks; ++i) {
            auto r = std::make_unique<KXCapturedSlideData>();
            r->type = kxCAP_LBUTTONDOWN;
            r->kind = 1;
            r->actionClass = 1;
            // Far enough apart never to make double clicks.
            r->point = wxPoint(100 + (i * 37) % 1700, 80 + (i * 53) % 900);
            r->time = 1000 + i * 1500;
            r->accRole = 43;
            r->accName = wxString::Format("Button %d", i);
            r->accRect = wxRect(r->point.x - 30, r->point.y - 12, 80, 24);
            r->activeWindowRect = wxRect(60, 50, 760, 520);
            r->activeWindowTitle = "Target window";
            r->captureRect = settings.rect;
            r->screenshot = screens[static_cast<std::size_t>(i) % screens.size()].Copy();
            records.push_back(std::move(r));
        }
        const double cpu0 = CpuSeconds(RUSAGE_SELF);
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& r : records)
            processor->ProcessSlide(std::move(r));
        processor->FinishCapture(false);
        wall = Seconds(t0);
        cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
        const auto t1 = std::chrono::steady_clock::now();
        project.Save();
        save = Seconds(t1);
        slides = project.GetSlideCount();
        processor.reset();
        project.Close(false);
        fileSize = fs::file_size(file);
    }

    // ---- one screen's PNG: ours beside ImageMagick's at the same zlib level
    const wxImage& screen = screens[0];
    std::vector<double> ours, oursCpu;
    std::size_t ourBytes = 0;
    for (int r = 0; r < rounds; ++r) {
        const double c0 = CpuSeconds(RUSAGE_SELF);
        const auto t0 = std::chrono::steady_clock::now();
        ourBytes = EncodeOurs(screen);
        ours.push_back(Seconds(t0));
        oursCpu.push_back(CpuSeconds(RUSAGE_SELF) - c0);
    }
    const fs::path ppm = dir / "screen.ppm";
    WritePpm(screen, ppm);
    const fs::path magickOut = dir / "magick.png";
    // The tens digit of -quality is the zlib level, the ones digit 5 adaptive filtering, as
    // the PNG library chooses by default for true-colour rows. One process per image,
    // including its start and the reading of the raw screen.
    std::vector<double> magick, magickCpu;
    bool magickRan = true;
    for (int r = 0; r < rounds && magickRan; ++r) {
        const double c0 = CpuSeconds(RUSAGE_CHILDREN);
        const auto t0 = std::chrono::steady_clock::now();
        magickRan = Run({kConvert, ppm.string(), "-quality", std::to_string(kPngLevel * 10 + 5), magickOut.string()});
        magick.push_back(Seconds(t0));
        magickCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - c0);
    }
    // One process reading the screen five times and writing each as PNG, beside the same
    // reading into null:; the difference is its encoding and writing alone. Five screens
    // stay inside the memory its policy gives the pixel cache. Median of three.
    constexpr int kBatch = 5;
    std::vector<double> batchEncode, batchEncodeCpu;
    for (int r = 0; r < 3 && magickRan; ++r) {
        std::vector<std::string> png{kConvert}, null{kConvert};
        for (int i = 0; i < kBatch; ++i) {
            png.push_back(ppm.string());
            null.push_back(ppm.string());
        }
        png.insert(png.end(), {"-quality", std::to_string(kPngLevel * 10 + 5), "+adjoin", (dir / "batch-%d.png").string()});
        null.push_back("null:");
        double c0 = CpuSeconds(RUSAGE_CHILDREN);
        auto t0 = std::chrono::steady_clock::now();
        magickRan = Run(png);
        const double pngWall = Seconds(t0), pngCpu = CpuSeconds(RUSAGE_CHILDREN) - c0;
        c0 = CpuSeconds(RUSAGE_CHILDREN);
        t0 = std::chrono::steady_clock::now();
        magickRan = magickRan && Run(null);
        const double nullWall = Seconds(t0), nullCpu = CpuSeconds(RUSAGE_CHILDREN) - c0;
        batchEncode.push_back((pngWall - nullWall) / kBatch);
        batchEncodeCpu.push_back((pngCpu - nullCpu) / kBatch);
    }

    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    std::printf("%d clicks on %d x %d -> %d slides: %.3f s wall (%.1f ms per click), %.3f s CPU; save %.3f s; "
                "file %.1f MB\n",
                clicks, kWidth, kHeight, slides, wall, 1000.0 * wall / clicks, cpu, save, fileSize / 1048576.0);
    std::printf("PNG of one screen, zlib level %d, median of %d:\n", kPngLevel, rounds);
    std::printf("  ours (libpng through wxImage): %.1f ms wall, %.1f ms CPU, %zu bytes\n", 1000 * Median(ours),
                1000 * Median(oursCpu), ourBytes);
    if (magickRan && !magick.empty()) {
        const double m = Median(magick);
        const double encode = std::max(1e-9, Median(batchEncode));
        const double encodeCpu = std::max(1e-9, Median(batchEncodeCpu));
        std::printf("  %s -quality %d, one process per screen: %.1f ms wall, %.1f ms CPU, %ju bytes\n", kConvert,
                    kPngLevel * 10 + 5, 1000 * m, 1000 * Median(magickCpu),
                    static_cast<std::uintmax_t>(fs::file_size(magickOut)));
        std::printf("  %s, %d screens in one process, encoding and writing alone: %.1f ms wall, %.1f ms CPU per "
                    "screen\n",
                    kConvert, kBatch, 1000 * encode, 1000 * encodeCpu);
        std::printf("  ratio ours / ImageMagick: per process %.2f wall, %.2f CPU; encoding alone %.2f wall, %.2f CPU\n",
                    Median(ours) / m, Median(oursCpu) / Median(magickCpu), Median(ours) / encode,
                    Median(oursCpu) / encodeCpu);
    } else {
        std::printf("  %s did not run\n", kConvert);
    }
    kxSetHTMLRenderClient(nullptr);
    fs::remove_all(dir);
    return 0;
}
