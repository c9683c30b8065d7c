// The PNG optimiser the export loads (MWOptimizer, next to this program) beside the optipng
// program on the same pictures, level by level: levels 1 to 4 (Low, Normal, High, Ultra) are
// set beside optipng's -o1, -o2, -o5 and -o7. The pictures are slide-sized (1024 x 768) and
// written at zlib level 9, as the export writes its slide images: a drawn slide, test
// patterns and busy pictures. Printed per level: the bytes of all pictures after each, the
// wall-clock and CPU time per picture, and the ratios ours / optipng.
// Usage: bench_mwoptimizer [work folder]   (default: a folder in the temp folder)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

#include "bench/benchutil.h"

namespace fs = std::filesystem;

namespace {

using PNGOptimizeFunc = bool (*)(const char* path, int level);

const char* const kPictures[] = {
    // A slide: a light background, a window, a title bar, buttons and a text field.
    "color=c=0xf0f0f0:size=1024x768,drawbox=x=60:y=50:w=900:h=640:color=white:t=fill,"
    "drawbox=x=60:y=50:w=900:h=36:color=0x3465a4:t=fill,drawbox=x=120:y=160:w=360:h=30:color=0x888888:t=2,"
    "drawbox=x=740:y=620:w=90:h=32:color=0xdddddd:t=fill,drawbox=x=840:y=620:w=90:h=32:color=0xdddddd:t=fill",
    "smptehdbars=size=1024x768",
    "testsrc2=size=1024x768",
    "rgbtestsrc=size=1024x768",
    "mandelbrot=size=1024x768",
    "cellauto=size=1024x768:rule=110",
    "life=size=1024x768:mold=10:seed=7",
};

std::uintmax_t FolderBytes(const fs::path& folder)
{
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(folder))
        total += e.file_size();
    return total;
}

std::vector<fs::path> Copy(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::create_directories(to);
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(from)) {
        out.push_back(to / e.path().filename());
        fs::copy_file(e.path(), out.back());
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_mwoptimizer";
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const fs::path library = fs::path(std::string(self, n > 0 ? size_t(n) : 0)).parent_path() / "MWOptimizer.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW);
    auto optimize = handle ? reinterpret_cast<PNGOptimizeFunc>(dlsym(handle, "PNGOptimize")) : nullptr;
    if (!optimize) {
        std::fprintf(stderr, "cannot load %s\n", library.c_str());
        return 1;
    }
    if (!fs::exists("/usr/bin/optipng")) {
        std::fprintf(stderr, "needs /usr/bin/optipng\n");
        return 1;
    }
    const fs::path corpus = work / "corpus";
    fs::remove_all(corpus);
    fs::create_directories(corpus);
    int index = 0;
    for (const char* source : kPictures) {
        const fs::path png = corpus / ("slide_" + std::to_string(index++) + ".png");
        if (!kxbench::Run({"/usr/bin/ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi",
                           "-i", source, "-frames:v", "1", "-pix_fmt", "rgb24", "-compression_level", "9",
                           png.string()})) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", source);
            return 1;
        }
    }
    const double pictures = double(index);
    std::printf("%d pictures of 1024 x 768, %ju bytes as written\n", index, FolderBytes(corpus));
    std::printf("level  optipng  ours bytes  optipng bytes  size ratio  ours ms/pic  optipng ms/pic  "
                "time ratio  cpu ratio\n");
    const char* const kOptipng[] = {"", "-o1", "-o2", "-o5", "-o7"};
    for (int level = 1; level <= 4; ++level) {
        const auto ours = Copy(corpus, work / "ours");
        const double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
        const auto t0 = std::chrono::steady_clock::now();
        for (const fs::path& png : ours) {
            if (!optimize(png.c_str(), level)) {
                std::fprintf(stderr, "PNGOptimize failed on %s\n", png.c_str());
                return 1;
            }
        }
        const double ourSeconds = kxbench::Seconds(t0);
        const double ourCpu = kxbench::CpuSeconds(RUSAGE_SELF) - cpu0;
        const auto theirs = Copy(corpus, work / "optipng");
        const double cpu1 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
        const auto t1 = std::chrono::steady_clock::now();
        for (const fs::path& png : theirs) {
            if (!kxbench::Run({"/usr/bin/optipng", "-quiet", kOptipng[level], png.string()})) {
                std::fprintf(stderr, "optipng failed on %s\n", png.c_str());
                return 1;
            }
        }
        const double theirSeconds = kxbench::Seconds(t1);
        const double theirCpu = kxbench::CpuSeconds(RUSAGE_CHILDREN) - cpu1;
        const auto ourBytes = FolderBytes(work / "ours");
        const auto theirBytes = FolderBytes(work / "optipng");
        std::printf("%5d  %7s  %10ju  %13ju  %10.3f  %11.1f  %14.1f  %10.2f  %9.2f\n", level, kOptipng[level],
                    ourBytes, theirBytes, double(ourBytes) / double(theirBytes), ourSeconds * 1000 / pictures,
                    theirSeconds * 1000 / pictures, ourSeconds / theirSeconds, ourCpu / theirCpu);
    }
    fs::remove_all(work);
    dlclose(handle);
    return 0;
}
