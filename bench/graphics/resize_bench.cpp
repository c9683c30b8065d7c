// Times kxResizeImage on a 1920x1080 picture, shrinking to 80x60 and enlarging to 3840x2160
// with each filter, beside ImageMagick's resize with the matching filter on the same pixels,
// both in this process (ImageMagick through its MagickWand library, so neither side pays a
// process start or file input and output), and reports the time ratio and the PSNR between
// the two outputs.
//
// ImageMagick's pixel grid puts sample centres at half pixels while ours maps sample 0 onto
// sample 0, so the PSNR also measures that offset, not only filter differences; a second PSNR
// on a smooth picture, where the offset matters little, shows how well the filters themselves
// agree.
#include "graphics/image/kxresize.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <wand/MagickWand.h>

namespace {

using Clock = std::chrono::steady_clock;

struct FilterInfo
{
    int index;
    const char* name;
    FilterTypes magick;
};
const FilterInfo kFilters[] = {
    {0, "box", BoxFilter},         {1, "bicubic", MitchellFilter},   {2, "bilinear", TriangleFilter},
    {3, "B-spline", SplineFilter}, {4, "Catmull-Rom", CatromFilter}, {5, "Lanczos3", LanczosFilter},
};

// Gradients, hard edges, thin lines, a fine checkerboard and noise: the mix of a screen capture
// and a photo that thumbnails and exports see.
wxImage TestPicture(int w, int h)
{
    wxImage image(w, h, false);
    unsigned char* p = image.GetData();
    std::mt19937 random(1234);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3) {
            int r = x * 255 / w, g = y * 255 / h, b = (x + y) * 255 / (w + h);
            if ((x / 160 + y / 120) % 3 == 0) {
                r = 255 - r;
                b = 40;
            }
            if (x % 97 == 0 || y % 61 == 0)
                r = g = b = 0;
            if (x > w / 2 && x < w / 2 + 300 && y > h / 3 && y < h / 3 + 300)
                r = g = b = ((x ^ y) & 1) ? 255 : 0;
            if (x < 400 && y > h - 300) {
                const int n = static_cast<int>(random() % 256);
                r = g = b = n;
            }
            p[0] = static_cast<unsigned char>(r);
            p[1] = static_cast<unsigned char>(g);
            p[2] = static_cast<unsigned char>(b);
        }
    return image;
}

// Only gradients and slow waves: no detail for a sub-pixel offset to move.
wxImage SmoothPicture(int w, int h)
{
    wxImage image(w, h, false);
    unsigned char* p = image.GetData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = static_cast<unsigned char>(x * 255 / w);
            p[1] = static_cast<unsigned char>(y * 255 / h);
            p[2] = static_cast<unsigned char>(127 + 100 * std::sin(x / 50.0) * std::cos(y / 40.0));
        }
    return image;
}

// ImageMagick's resize of an RGB picture, in this process; its time in ms (the picture's
// import and export not counted) and its pixels.
std::vector<unsigned char> MagickResize(const wxImage& image, int w, int h, FilterTypes filter, double& ms)
{
    MagickWand* wand = NewMagickWand();
    std::vector<unsigned char> out;
    if (MagickConstituteImage(wand, image.GetWidth(), image.GetHeight(), "RGB", CharPixel, image.GetData())) {
        const auto start = Clock::now();
        const bool resized = MagickResizeImage(wand, w, h, filter, 1.0);
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        out.resize(static_cast<size_t>(w) * h * 3);
        if (!resized || !MagickExportImagePixels(wand, 0, 0, w, h, "RGB", CharPixel, out.data()))
            out.clear();
    }
    DestroyMagickWand(wand);
    return out;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Psnr(const unsigned char* a, const unsigned char* b, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    if (sum == 0)
        return INFINITY;
    return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(n)));
}

} // namespace

int main()
{
    const int srcW = 1920, srcH = 1080;
    const wxImage source = TestPicture(srcW, srcH);
    const wxImage smooth = SmoothPicture(srcW, srcH);
    MagickWandGenesis();
    size_t version = 0;
    std::printf("source %dx%d, %u hardware threads; peer: %s in this process\n", srcW, srcH,
                std::thread::hardware_concurrency(), GetMagickVersion(&version));
    std::printf("%-10s %-12s %10s %10s %9s %9s %12s\n", "target", "filter", "ours ms", "IM ms", "ours/IM", "PSNR dB",
                "smooth PSNR");

    struct Target { int w, h, runs; };
    const Target targets[] = {{80, 60, 21}, {3840, 2160, 7}};
    for (const Target& t : targets) {
        const std::string size = std::to_string(t.w) + "x" + std::to_string(t.h);
        for (const FilterInfo& f : kFilters) {
            // Taken in turn, so that a change in the machine's load falls on both sides.
            std::vector<double> ours, magick;
            wxImage result;
            std::vector<unsigned char> theirs;
            for (int i = 0; i < t.runs; ++i) {
                const auto start = Clock::now();
                result = kxResizeImage(source, t.w, t.h, f.index);
                ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                double ms = 0;
                theirs = MagickResize(source, t.w, t.h, f.magick, ms);
                magick.push_back(ms);
            }
            if (!result.IsOk() || theirs.empty()) {
                std::fprintf(stderr, "resize failed: %s %s\n", f.name, size.c_str());
                return 1;
            }
            const double psnr = Psnr(result.GetData(), theirs.data(), theirs.size());
            double ms = 0;
            const std::vector<unsigned char> theirSmooth = MagickResize(smooth, t.w, t.h, f.magick, ms);
            const wxImage ownSmooth = kxResizeImage(smooth, t.w, t.h, f.index);
            const double smoothPsnr = ownSmooth.IsOk() && !theirSmooth.empty()
                                          ? Psnr(ownSmooth.GetData(), theirSmooth.data(), theirSmooth.size())
                                          : NAN;
            std::printf("%-10s %-12s %10.2f %10.2f %9.2f %9.2f %12.2f\n", size.c_str(), f.name, Median(ours),
                        Median(magick), Median(ours) / Median(magick), psnr, smoothPsnr);
        }
    }
    MagickWandTerminus();
    return 0;
}
