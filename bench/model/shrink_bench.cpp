// Shrinking a project of resources in blobs, half of them unused, beside the sqlite3 program
// deleting the same rows and running VACUUM on a copy of the same file, in one run on one
// machine. Both end with the same rows; the figures are the wall and CPU seconds of each.
// Usage: bench_model_shrink [megabytes, default 1024] [rounds, default 1]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <wx/init.h>

#include "bench/benchutil.h"
#include "model/project/kxproject.h"
#include "model/project/kxunuseditems.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace fs = std::filesystem;

namespace {

using kxbench::Median;
using kxbench::Run;
using kxbench::Seconds;

// main() turns megabytes into a number of resources by dividing by 10, so the two must change
// together.
constexpr std::size_t kResourceSize = 10u * 1024 * 1024;

// Replaces the file at path with kResourceSize bytes that depend on the seed alone, so the same
// seed gives the same file on every run.
void WriteRandom(const fs::path& path, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<std::uint64_t> words(kResourceSize / 8);
    for (auto& w : words)
        w = rng();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(words.data()), kResourceSize);
}

// A project of count blob resources, every second one marked deleted and saved so; the file
// at path, a copy of it at copy.
bool MakeProject(const fs::path& path, const fs::path& copy, int count)
{
    CKXProject project;
    // Create, Save, Close, Open and Vacuum are all tested for 0 as success, unlike AddItem, which
    // returns a bool.
    if (project.Create(path.string(), true, "Big", wxString()) != 0)
        return false;
    const fs::path source = path.parent_path() / "source.bin";
    for (int i = 0; i < count; ++i) {
        // One source file is rewritten for each resource; the index as seed gives every clip
        // different bytes.
        WriteRandom(source, std::uint64_t(i));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
        item->SetName("clip " + std::to_string(i));
        item->SetFormat("bin");
        if (!project.GetResourcesTable()->AddItem(item, source.string(), false))
            return false;
    }
    // No slide is added here, so nothing made in this function refers to the clips. With 102
    // entries in the list, the loop marks indices 0, 2, up to 100, which is 51 of them.
    const KXUnusedItems unused = kxFindUnusedItems(project);
    for (size_t i = 0; i < unused.resources.size(); i += 2) {
        // The mark has to reach the file, because the sqlite3 side picks its rows by the [deleted]
        // column.
        unused.resources[i]->SetDeleted(true);
        unused.resources[i]->SetModified(true);
    }
    if (project.Save() != 0 || project.Close(false) != 0)
        return false;
    // Copied only after the project is saved and closed, so both sides start from the same bytes.
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int megabytes = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1024;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    // Whole division: the default 1024 gives 102 resources, or 1020 MB of data. The minimum of 10
    // megabytes keeps the count at 1 or more.
    const int count = megabytes / 10;
    wxInitializer init;
    const fs::path dir = fs::temp_directory_path() / "pellora_bench_shrink";
    std::vector<double> wall, cpu, cliWall, cliCpu;
    double before = 0, after = 0, cliAfter = 0;
    for (int r = 0; r < rounds; ++r) {
        // Each round builds its project anew, since the one from the round before has already been
        // shrunk.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path path = dir / "big.lwproj";
        const fs::path copy = dir / "copy.lwproj";
        if (!MakeProject(path, copy, count)) {
            std::fprintf(stderr, "project not made\n");
            return 1;
        }
        before = double(fs::file_size(path)) / (1024 * 1024);

        // A second project object reads the file back, so the shrink works on what was stored and
        // not on the objects that MakeProject built.
        CKXProject project;
        if (project.Open(path.string(), wxString()) != 0) {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        // Only Vacuum() is timed; opening before it and closing after it are left out, while the
        // sqlite3 figure includes its process start and opening the file.
        auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
        if (project.Vacuum() != 0) {
            std::fprintf(stderr, "vacuum failed\n");
            return 1;
        }
        wall.push_back(Seconds(t0));
        cpu.push_back(kxbench::CpuSeconds(RUSAGE_SELF) - cpu0);
        project.Close(false);
        // Measured after the project is closed, so the size is that of the file as it is left on
        // disk.
        after = double(fs::file_size(path)) / (1024 * 1024);

        t0 = std::chrono::steady_clock::now();
        const double childCpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
        // DELETE alone only frees pages inside the file; VACUUM rebuilds it without them. Both go
        // to one process, so its start is counted once.
        if (!Run({"/usr/bin/sqlite3", copy.string(), "DELETE FROM [resources] WHERE [deleted] = 1; VACUUM;"})) {
            std::fprintf(stderr, "sqlite3 failed\n");
            return 1;
        }
        cliWall.push_back(Seconds(t0));
        cliCpu.push_back(kxbench::CpuSeconds(RUSAGE_CHILDREN) - childCpu0);
        cliAfter = double(fs::file_size(copy)) / (1024 * 1024);
        std::printf("round %d: shrink %.3f s (CPU %.3f)  sqlite3 %.3f s (CPU %.3f)\n", r + 1, wall.back(), cpu.back(),
                    cliWall.back(), cliCpu.back());
        // Shows each round as it ends even when the output goes to a pipe or a file, where stdout
        // is normally buffered in blocks.
        std::fflush(stdout);
    }
    // The sizes here and below are those of the last round, while the times are medians over all
    // rounds.
    std::printf("%.1f MB project, %d resources, every second one deleted; median of %d rounds, load average %s\n",
                before, count, rounds, kxbench::LoadAverage().c_str());
    std::printf("  wall: shrink %.3f   sqlite3 DELETE + VACUUM %.3f   ratio %.2f\n", Median(wall), Median(cliWall),
                Median(wall) / Median(cliWall));
    std::printf("  CPU:  shrink %.3f   sqlite3 DELETE + VACUUM %.3f   ratio %.2f\n", Median(cpu), Median(cliCpu),
                Median(cpu) / Median(cliCpu));
    std::printf("  file after: shrink %.1f MB   sqlite3 %.1f MB\n", after, cliAfter);
    // Reached only when every round succeeded; after an error the project and its copy stay in the
    // temp folder until the next run clears them.
    fs::remove_all(dir);
    return 0;
}
