// A stand-in for the PNG optimiser library: records each call (file name and level, one line
// each) in the file named by PELLORA_PNGOPT_LOG and leaves the picture as it is.
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) bool PNGOptimize(const char* path, int level)
{
    const char* log = std::getenv("PELLORA_PNGOPT_LOG");
    if (!log)
        return false;
    if (FILE* file = std::fopen(log, "a")) {
        const char* name = std::strrchr(path, '/');
        std::fprintf(file, "%s %d\n", name ? name + 1 : path, level);
        std::fclose(file);
    }
    return true;
}
