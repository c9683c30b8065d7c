// Imports a 50 MB file into a resource blob and exports it again through the resources
// table, beside the sqlite3 program doing the same with readfile() and writefile() on a
// table of the same schema, in one run on one machine. Each side commits its import.
// Usage: bench_model_resources [rounds]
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
#include "core/kxsqlitedb.h"
#include "model/resources/kxresourcestable.h"

namespace fs = std::filesystem;

namespace {

using kxbench::Run;
using kxbench::Seconds;
using kxbench::Median;

// A multiple of 8, so the generator can fill it with whole 64-bit words: 52,428,800 bytes are
// 6,553,600 words.
constexpr std::size_t kSize = 50u * 1024 * 1024;

// Compares byte by byte. The form of std::equal that takes both ends also fails when one file is
// merely shorter, and a missing output reads as empty, so it can't match the 50 MB input.
bool SameFile(const fs::path& a, const fs::path& b)
{
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(fa), {}, std::istreambuf_iterator<char>(fb), {});
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that isn't a number, which max raises to 1, so the medians always have
    // at least one sample.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    wxInitializer init;
    const fs::path dir = fs::temp_directory_path() / "pellora_bench_resources";
    // Clears what an earlier run left behind, since the error returns below skip the removal at
    // the end.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path input = dir / "input.bin";
    {
        // The fixed seed makes the same input on every run, so runs can be compared with each
        // other.
        std::mt19937_64 rng(42);
        std::vector<std::uint64_t> bytes(kSize / 8);
        for (auto& b : bytes)
            b = rng();
        // The stream is a temporary, flushed and closed at the end of this statement, before
        // either side reads the file.
        std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), kSize);
    }

    std::vector<double> ourImport, ourExport, cliImport, cliExport, ourImportCpu, cliImportCpu;
    for (int r = 0; r < rounds; ++r) {
        // A new database each round, so every import starts from an empty table.
        const fs::path ours = dir / ("ours" + std::to_string(r) + ".db");
        const fs::path cli = dir / ("cli" + std::to_string(r) + ".db");
        const fs::path ourOut = dir / "ours.out";
        const fs::path cliOut = dir / "cli.out";

        {
            // Declared before the table, which holds pointers to it and to the critical section;
            // destruction runs in reverse, so both outlive the table.
            wxSQLiteDatabase db;
            db.Open(ours.string(), wxString());
            kxCreateResourcesTable(&db);
            wxCriticalSection section;
            CKXResourcesTableMan table(&db, &section, nullptr, 10000);
            table.SetDatabasePath(ours.string());
            auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
            item->SetFormat("bin");

            // Opening the database and creating the table stay outside the clock; the commit stays
            // inside it.
            auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
            db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE);
            const bool added = table.AddItem(item, input.string(), false);
            db.CommitTransaction();
            ourImport.push_back(Seconds(t0));
            ourImportCpu.push_back(kxbench::CpuSeconds(RUSAGE_SELF) - cpu0);
            // An item that names a file has its data outside the database, which would not be the
            // blob import that sqlite3 is timed on.
            if (!added || !item->GetFile().empty()) {
                std::fprintf(stderr, "import failed or went to an external file\n");
                return 1;
            }

            t0 = std::chrono::steady_clock::now();
            const bool extracted = table.ExtractItemToFile(item, ourOut.string());
            ourExport.push_back(Seconds(t0));
            // The clock has already been read, so the comparison of the files costs neither side
            // anything.
            if (!extracted || !SameFile(input, ourOut)) {
                std::fprintf(stderr, "export failed\n");
                return 1;
            }
            table.Clear();
        }

        if (!Run({"/usr/bin/sqlite3", cli.string(), kxResourcesTableCreateSQL})) {
            std::fprintf(stderr, "sqlite3 failed\n");
            return 1;
        }
        // This span also holds the start of the sqlite3 process and its opening of the database,
        // which our side did before its clock.
        auto t0 = std::chrono::steady_clock::now();
        // RUSAGE_CHILDREN is a running total over children already waited for, so the difference
        // isolates this one import.
        const double childCpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
        // Outside an explicit transaction SQLite commits a lone INSERT by itself, so the commit is
        // timed here too.
        Run({"/usr/bin/sqlite3", cli.string(),
             "INSERT INTO [resources] ([id], [name], [type], [data]) VALUES (10000, '', 16, readfile('" +
                 input.string() + "'));"});
        cliImport.push_back(Seconds(t0));
        cliImportCpu.push_back(kxbench::CpuSeconds(RUSAGE_CHILDREN) - childCpu0);
        t0 = std::chrono::steady_clock::now();
        Run({"/usr/bin/sqlite3", cli.string(),
             "SELECT writefile('" + cliOut.string() + "', [data]) FROM [resources] WHERE [id] = 10000;"});
        cliExport.push_back(Seconds(t0));
        if (!SameFile(input, cliOut)) {
            std::fprintf(stderr, "sqlite3 export differs\n");
            return 1;
        }
        // Without this, five rounds would leave some 500 MB of databases in the temp folder.
        fs::remove(ours);
        fs::remove(cli);
    }

    std::printf("50 MB resource, median of %d rounds (seconds), load average %s\n", rounds,
                kxbench::LoadAverage().c_str());
    // The ratio divides the two medians instead of taking the median of per-round ratios: 0.22 s
    // against 0.20 s gives 1.10 and just meets the goal.
    std::printf("  import: resources table %.3f   sqlite3 readfile()  %.3f   ratio %.2f  (goal <= 1.1)\n",
                Median(ourImport), Median(cliImport), Median(ourImport) / Median(cliImport));
    std::printf("  export: resources table %.3f   sqlite3 writefile() %.3f   ratio %.2f\n", Median(ourExport),
                Median(cliExport), Median(ourExport) / Median(cliExport));
    std::printf("  import, CPU time: resources table %.3f   sqlite3 readfile() %.3f   ratio %.2f\n",
                Median(ourImportCpu), Median(cliImportCpu), Median(ourImportCpu) / Median(cliImportCpu));
    fs::remove_all(dir);
    return 0;
}
