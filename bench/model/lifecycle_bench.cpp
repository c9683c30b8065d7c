// Backup and integrity check of a 500 MB project (50 resources of 10 MB in blobs and a few
// slides), beside the sqlite3 program's ".backup" and "PRAGMA integrity_check" on the same
// file, in one run on one machine.
//   full backup:        CKXProject::Backup into the backup of the project as it was before
//                       its resources came (every row is written) / sqlite3 ".backup"
//   incremental backup: one changed slide and one new 10 MB resource after a full backup
//   integrity check:    CKXProject::CheckIntegrity / sqlite3 "PRAGMA integrity_check"
// Usage: bench_model_lifecycle [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <wx/init.h>

#include "bench/benchutil.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/project/kxslide.h"

namespace fs = std::filesystem;

namespace {

using kxbench::Run;
using kxbench::Seconds;
using kxbench::Median;

// WriteRandom fills this size with 8-byte words, 10,485,760 / 8 = 1,310,720 of them, so it has to
// stay a multiple of 8 or the write would read past the vector.
constexpr std::size_t kResourceSize = 10u * 1024 * 1024;
// Also sets the id limit by which the rounds tell these resources from the ones they add.
constexpr int kResources = 50;

// The bytes depend on the seed alone, so each run stores the same data, and different seeds keep
// the resources from being copies of one another.
void WriteRandom(const fs::path& path, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<std::uint64_t> words(kResourceSize / 8);
    for (auto& w : words)
        w = rng();
    // The stream is a temporary that closes at the end of this statement, so the data is flushed
    // before a caller imports the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(words.data()), kResourceSize);
}

// True only if the table took the item and the item names no file of its own, which is how the
// benchmark tells a blob from a linked file.
bool AddResource(CKXProject& project, const fs::path& source, int n)
{
    auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
    item->SetName("clip " + std::to_string(n));
    item->SetFormat("bin");
    return project.GetResourcesTable()->AddItem(item, source.string(), false) && item->GetFile().empty();
}

} // namespace

// Builds the project once, then has every round measure full backup, incremental backup, sqlite3
// backup and the two checks in that order. A round must leave the project at its starting size for
// the next one to be comparable.
int main(int argc, char** argv)
{
    // Text that is not a number gives 0 from atoi and is raised to 1, so the medians have at least
    // one value.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    wxInitializer init;
    const fs::path dir = fs::temp_directory_path() / "pellora_bench_lifecycle";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path path = dir / "big.lwproj";
    const fs::path empty = dir / "empty.lwproj";
    const fs::path backup = dir / "big.bak.lwproj";
    const fs::path cliBackup = dir / "cli.bak.lwproj";

    CKXProject project;
    if (project.Create(path.string(), true, "Big", wxString()) != 0 || project.Save() != 0) {
        std::fprintf(stderr, "create failed\n");
        return 1;
    }
    // Has to come after the first save and before any slide or resource is added, as each full
    // backup starts from this copy.
    fs::copy_file(path, empty);
    for (int i = 0; i < 10; ++i) {
        auto* slide = new CKXSlide();
        slide->SetName("slide " + std::to_string(i));
        project.AddSlide(slide);
    }
    const fs::path source = dir / "source.bin";
    for (int i = 0; i < kResources; ++i) {
        WriteRandom(source, i);
        if (!AddResource(project, source, i)) {
            std::fprintf(stderr, "resource %d not added as a blob\n", i);
            return 1;
        }
    }
    // The sqlite3 program reads the file and not this process's memory, so the content must be on
    // disk before the rounds.
    if (project.Save() != 0) {
        std::fprintf(stderr, "save failed\n");
        return 1;
    }
    std::printf("project file: %.1f MB\n", double(fs::file_size(path)) / (1024 * 1024));
    std::fflush(stdout);

    std::vector<double> full, incremental, cliFull, check, cliCheck, fullCpu, cliFullCpu;
    for (int r = 0; r < rounds; ++r) {
        // The previous round left a filled backup here; without the overwrite the copy would
        // throw, and with the old content the backup would not start from the empty project.
        fs::copy_file(empty, backup, fs::copy_options::overwrite_existing);
        project.SetBackupPath(backup.string());
        // Marks every item and slide again, since the full backup must write them all in later
        // rounds too.
        for (const auto& [id, item] : project.GetResourcesTable()->GetItems())
            item->SetNeedsBackup(true);
        for (CKXSlide* slide : project.GetSlideList())
            slide->SetChangedSinceBackup(true);
        // The clock starts after the copying and marking, which are not part of a backup.
        auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
        if (project.Backup() != 0) {
            std::fprintf(stderr, "backup failed\n");
            return 1;
        }
        full.push_back(Seconds(t0));
        fullCpu.push_back(kxbench::CpuSeconds(RUSAGE_SELF) - cpu0);

        project.GetSlide(0)->SetName("changed " + std::to_string(r));
        project.GetSlide(0)->SetChanged();
        // Seeds from 1000 up don't meet the 0 to 49 used at the start, so the content is new.
        // Writing and importing it happens before the clock starts.
        WriteRandom(source, 1000 + r);
        AddResource(project, source, 1000 + r);
        t0 = std::chrono::steady_clock::now();
        if (project.Backup() != 0) {
            std::fprintf(stderr, "incremental backup failed\n");
            return 1;
        }
        incremental.push_back(Seconds(t0));
        // Back to 500 MB for the next round. Items purged in earlier rounds stay in memory
        // without a row: marking them again would make the save fail.
        if (project.Save() != 0) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        // With 50 initial resources the limit is 10050: lower ids stay, and unreferenced items
        // from there up are marked as deleted unless an earlier round did so.
        for (const auto& [id, item] : project.GetResourcesTable()->GetItems())
            if (id >= 10000 + kResources && item->GetRefCount() == 0 && !item->IsDeleted()) {
                item->SetDeleted(true);
                item->SetModified(true);
            }
        // Runs before the sqlite3 steps so that they work on the file without the round's extra 10
        // MB.
        if (project.Vacuum() != 0) {
            std::fprintf(stderr, "vacuum failed\n");
            return 1;
        }

        // Lets sqlite3 write a new file each time; in the first round there is none, which remove
        // accepts without an error.
        fs::remove(cliBackup);
        t0 = std::chrono::steady_clock::now();
        // The sqlite3 work is done in a child process, so its CPU time shows under
        // RUSAGE_CHILDREN, while the project's own backup is counted under RUSAGE_SELF. That total
        // covers all earlier children too, hence the difference.
        const double childCpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
        if (!Run({"/usr/bin/sqlite3", path.string(), ".backup '" + cliBackup.string() + "'"})) {
            std::fprintf(stderr, "sqlite3 .backup failed\n");
            return 1;
        }
        cliFull.push_back(Seconds(t0));
        cliFullCpu.push_back(kxbench::CpuSeconds(RUSAGE_CHILDREN) - childCpu0);

        t0 = std::chrono::steady_clock::now();
        if (!project.CheckIntegrity()) {
            std::fprintf(stderr, "integrity check failed\n");
            return 1;
        }
        check.push_back(Seconds(t0));
        // This time includes starting the sqlite3 process, which the project's own check doesn't
        // need.
        t0 = std::chrono::steady_clock::now();
        Run({"/usr/bin/sqlite3", path.string(), "PRAGMA integrity_check;"});
        cliCheck.push_back(Seconds(t0));
        std::printf("round %d: full %.3f  incremental %.3f  sqlite3 .backup %.3f  check %.3f  sqlite3 check %.3f\n",
                    r + 1, full.back(), incremental.back(), cliFull.back(), check.back(), cliCheck.back());
        std::fflush(stdout);
    }

    std::printf("500 MB project, median of %d rounds (seconds), load average %s\n", rounds,
                kxbench::LoadAverage().c_str());
    // The ratio divides the two medians and is not a median of per-round ratios: 0.60 s against
    // 0.50 s prints 1.20, just within the goal.
    std::printf("  full backup:        project %.3f   sqlite3 .backup %.3f   ratio %.2f  (goal <= 1.2)\n",
                Median(full), Median(cliFull), Median(full) / Median(cliFull));
    std::printf("  full backup, CPU:   project %.3f   sqlite3 .backup %.3f   ratio %.2f\n", Median(fullCpu),
                Median(cliFullCpu), Median(fullCpu) / Median(cliFullCpu));
    std::printf("  incremental backup: project %.3f   (one slide, one 10 MB resource)\n", Median(incremental));
    std::printf("  integrity check:    project %.3f   sqlite3 %.3f   ratio %.2f\n", Median(check),
                Median(cliCheck), Median(check) / Median(cliCheck));
    // The project is closed before the folder holding its file and backup is removed.
    project.Close(false);
    fs::remove_all(dir);
    return 0;
}
