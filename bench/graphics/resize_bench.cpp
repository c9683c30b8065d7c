// Times kxResizeImage on a 1920x1080 picture, shrinking to 80x60 and enlarging to 3840x2160
// with each filter, beside ImageMagick's convert with the matching filter on the same picture,
// and reports the time ratio and the PSNR between the two outputs.
//
// ImageMagick is run by its full path, never as whatever "convert" the PATH finds first (that may
// be GraphicsMagick, a wrapper or a stand-in); the program is asked for its version and used only
// when it says it is ImageMagick, and the report names the path and version.
//
// ImageMagick's time for the resize alone is its whole run minus a run that reads the same
// picture and writes one of the target size without resampling (-extent). Its pixel grid puts sample centres at half pixels while ours maps
// sample 0 onto sample 0, so the PSNR also measures that offset, not only filter differences;
// a second PSNR on a smooth picture, where the offset matters little, shows how well the
// filters themselves agree.
#include "graphics/image/kxresize.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct FilterInfo
{
    int index;
    const char* name;
    const char* magick;
};
const FilterInfo kFilters[] = {
    {0, "box", "Box"},         {1, "bicubic", "Mitchell"},   {2, "bilinear", "Triangle"},
    {3, "B-spline", "Spline"}, {4, "Catmull-Rom", "Catrom"}, {5, "Lanczos3", "Lanczos"},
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

bool WritePpm(const fs::path& path, const wxImage& image)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.GetWidth() << " " << image.GetHeight() << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.GetData()),
              static_cast<std::streamsize>(image.GetWidth()) * image.GetHeight() * 3);
    return static_cast<bool>(out);
}

std::vector<unsigned char> ReadPpm(const fs::path& path, int w, int h)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int iw = 0, ih = 0, maxval = 0;
    in >> magic >> iw >> ih >> maxval;
    in.get();
    if (magic != "P6" || iw != w || ih != h || maxval != 255)
        return {};
    std::vector<unsigned char> data(static_cast<size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return in ? data : std::vector<unsigned char>{};
}

// Runs the program at the full path args[0]; its wall time in ms, or -1 when it failed. Its
// standard output goes to outputFd when one is given, else to /dev/null.
double RunTimed(const std::vector<std::string>& args, int outputFd = -1)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Magick
{
    std::string path;    // empty when no ImageMagick was found
    std::string version; // the first line of its -version output
};

// The first of ImageMagick's programs (7's magick, then 6's convert under its Debian names) that
// answers -version as ImageMagick.
Magick FindImageMagick(const fs::path& scratch)
{
    for (const char* path : {"/usr/bin/magick", "/usr/local/bin/magick", "/usr/bin/convert-im6.q16",
                             "/usr/bin/convert-im6", "/usr/bin/convert"}) {
        if (access(path, X_OK) != 0)
            continue;
        const fs::path out = scratch / "magick-version.txt";
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            continue;
        const bool ran = RunTimed({path, "-version"}, fd) >= 0;
        close(fd);
        std::string line;
        std::getline(std::ifstream(out), line);
        if (ran && line.find("ImageMagick") != std::string::npos)
            return {path, line};
    }
    return {};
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
    const fs::path dir = fs::temp_directory_path() / ("pellora-resize-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path input = dir / "in.ppm";
    const fs::path smoothInput = dir / "smooth.ppm";
    const wxImage source = TestPicture(srcW, srcH);
    const wxImage smooth = SmoothPicture(srcW, srcH);
    if (!WritePpm(input, source) || !WritePpm(smoothInput, smooth)) {
        std::fprintf(stderr, "cannot write %s\n", input.c_str());
        return 1;
    }

    const Magick magickProgram = FindImageMagick(dir);
    const bool haveMagick = !magickProgram.path.empty();
    const std::string& convert = magickProgram.path;
    std::printf("source %dx%d, %u hardware threads\n", srcW, srcH, std::thread::hardware_concurrency());
    if (haveMagick)
        std::printf("peer: %s (%s)\n", convert.c_str(), magickProgram.version.c_str());
    else
        std::printf("peer: ImageMagick not found, only our times are shown\n");
    std::printf("%-10s %-12s %10s %12s %12s %9s %9s %12s\n", "target", "filter", "ours ms", "IM resize ms",
                "IM total ms", "IM/ours", "PSNR dB", "smooth PSNR");

    struct Target { int w, h, runs; };
    const Target targets[] = {{80, 60, 21}, {3840, 2160, 7}};
    for (const Target& t : targets) {
        const std::string size = std::to_string(t.w) + "x" + std::to_string(t.h);
        // Start-up, reading and writing an image of the target size, without resampling.
        const fs::path copyOut = dir / "extent.ppm";
        std::vector<double> baseline;
        for (int i = 0; haveMagick && i < 3; ++i)
            baseline.push_back(RunTimed({convert, input.string(), "-extent", size, "-depth", "8", copyOut.string()}));
        for (const FilterInfo& f : kFilters) {
            std::vector<double> ours;
            wxImage result;
            for (int i = 0; i < t.runs; ++i) {
                const auto start = Clock::now();
                result = kxResizeImage(source, t.w, t.h, f.index);
                ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            if (!result.IsOk()) {
                std::fprintf(stderr, "resize failed: %s %s\n", f.name, size.c_str());
                return 1;
            }
            const double oursMs = Median(ours);
            if (!haveMagick) {
                std::printf("%-10s %-12s %10.2f\n", size.c_str(), f.name, oursMs);
                continue;
            }
            const fs::path out = dir / "magick.ppm";
            std::vector<double> magick;
            for (int i = 0; i < 3; ++i)
                magick.push_back(RunTimed({convert, input.string(), "-filter", f.magick, "-resize", size + "!",
                                           "-depth", "8", out.string()}));
            const double totalMs = Median(magick);
            const double resizeMs = totalMs - Median(baseline);
            const std::vector<unsigned char> theirs = ReadPpm(out, t.w, t.h);
            const double psnr = theirs.empty() ? NAN
                                               : Psnr(result.GetData(), theirs.data(), theirs.size());
            double smoothPsnr = NAN;
            if (RunTimed({convert, smoothInput.string(), "-filter", f.magick, "-resize", size + "!", "-depth", "8",
                          out.string()}) >= 0) {
                const wxImage ownSmooth = kxResizeImage(smooth, t.w, t.h, f.index);
                const std::vector<unsigned char> theirSmooth = ReadPpm(out, t.w, t.h);
                if (ownSmooth.IsOk() && !theirSmooth.empty())
                    smoothPsnr = Psnr(ownSmooth.GetData(), theirSmooth.data(), theirSmooth.size());
            }
            std::printf("%-10s %-12s %10.2f %12.2f %12.2f %9.2f %9.2f %12.2f\n", size.c_str(), f.name, oursMs,
                        resizeMs, totalMs, resizeMs / oursMs, psnr, smoothPsnr);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
