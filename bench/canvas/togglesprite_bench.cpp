// A 2 x 3 toggle sprite of six 512 x 512 PNG state pictures, composed and stored as PNG at
// compression level 5, beside the same job done by ImageMagick: `montage -tile 2x3 -geometry
// +0+0` then `convert -define png:compression-level=5`. Prints the median time and the bytes
// of each, and their ratio. Needs no display. Run from a Release build.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <cstdint>
#include <unistd.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include "bench/benchutil.h"
#include "canvas/editing/kxtogglestyledialog.h"

namespace fs = std::filesystem;

// Times five runs of the in-process job, then five of the ImageMagick job, both starting from the
// same PNG files on disk. The first decodes, surveys, composes and encodes into memory; the second
// starts two programs per run that hand over through an intermediate file, so its time also holds
// process starts and disk writes. The exit code is 2 when the toolkit does not start and 1 when an
// ImageMagick command fails.
int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk())
        return 2;
    // The handler must be registered before the first SaveFile, since wxImage can neither write
    // nor read PNG without it. wxImage owns the handler from here on.
    wxImage::AddHandler(new wxPNGHandler);
    const fs::path dir = fs::temp_directory_path() / ("togglesprite-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> states;
    for (int i = 0; i < 6; ++i) {
        wxImage image(512, 512);
        // The masks wrap each channel into 0 to 255, and i makes every state differ. For i = 1, x
        // = 200, y = 100: red 400 & 255 = 144, green 300 & 255 = 44, blue 172 + 40 = 212.
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                image.SetRGB(x, y, (x * (i + 1)) & 255, (y * 3) & 255, ((x ^ y) + 40 * i) & 255);
        const fs::path path = dir / ("state" + std::to_string(i) + ".png");
        image.SaveFile(path.string(), wxBITMAP_TYPE_PNG);
        states.push_back(path.string());
    }

    constexpr int kRuns = 5;
    std::vector<double> ours, theirs;
    size_t ourBytes = 0;
    for (int run = 0; run < kRuns; ++run) {
        // The clock starts before the files are decoded, because montage has to read them too.
        const auto start = std::chrono::steady_clock::now();
        std::vector<CKXGraphicsBitmap> bitmaps;
        for (const std::string& path : states)
            bitmaps.emplace_back(wxImage(path, wxBITMAP_TYPE_PNG));
        const KXToggleSpriteSurvey survey = kxSurveyToggleSprite(CKXGraphicsBitmap(), bitmaps);
        wxImage sprite = kxComposeToggleSprite(CKXGraphicsBitmap(), bitmaps, survey).ConvertToImage();
        // The PNG handler takes the level from the image's options, so it has to be set before
        // SaveFile.
        sprite.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 5);
        wxMemoryOutputStream out;
        sprite.SaveFile(out, wxBITMAP_TYPE_PNG);
        ours.push_back(kxbench::Seconds(start));
        ourBytes = out.GetSize();
    }
    const fs::path montaged = dir / "montage.png";
    const fs::path stored = dir / "stored.png";
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> montage{"/usr/bin/montage"};
        montage.insert(montage.end(), states.begin(), states.end());
        montage.insert(montage.end(), {"-tile", "2x3", "-geometry", "+0+0", "-background", "none", montaged.string()});
        if (!kxbench::Run(montage) ||
            !kxbench::Run({"/usr/bin/env", "convert", montaged.string(), "-define", "png:compression-level=5",
                           stored.string()})) {
            std::fprintf(stderr, "ImageMagick failed\n");
            return 1;
        }
        theirs.push_back(kxbench::Seconds(start));
    }
    const double a = kxbench::Median(ours), b = kxbench::Median(theirs);
    std::printf("toggle sprite 2x3 of 512x512, PNG level 5 (load %s)\n", kxbench::LoadAverage().c_str());
    std::printf("  Pellora      %8.1f ms  %9zu bytes\n", a * 1000, ourBytes);
    std::printf("  ImageMagick  %8.1f ms  %9ju bytes\n", b * 1000, uintmax_t(fs::file_size(stored)));
    std::printf("  time ratio (Pellora / ImageMagick) %.2f\n", b > 0 ? a / b : 0.0);
    fs::remove_all(dir);
    return 0;
}
