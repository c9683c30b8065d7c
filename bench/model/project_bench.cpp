// A project of 1,000 slides, each with 20 objects and its own 1920x1080 PNG background:
// create and fill, save, close, open again, save again (unchanged slides), close; the file
// size; and beside it the peers, in the same run:
//   create + save  / the sqlite3 program inserting the same rows (slide texts and background
//                    blobs, one transaction); rounds of the two alternate and the medians are
//                    compared
//   open           / selecting the rows an open reads (project, base styles, resources
//                    without their data, slides) and parsing every JSON text in them with
//                    RapidJSON (median of the rounds; it reads a copy without the "+" the project
//                    writes before unsigned numbers)
//   heap of an open / the bytes the RapidJSON trees of every slide text take, parsed and kept
// ratio = ours / peer, of wall-clock and of CPU time.
// Usage: bench_model_project [slides] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <rapidjson/document.h>
#include <sqlite3.h>

#include "bench/benchutil.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/project/kxslide.h"

namespace fs = std::filesystem;

namespace {

using kxbench::Run;
using kxbench::Seconds;

constexpr int kObjects = 20;

// Something like a screenshot: flat panels, a title bar, rows of "text" and a few noisy
// areas (icons, photos), different on every slide.
void WriteBackground(const fs::path& path, int seed)
{
    std::mt19937 rng{unsigned(seed)};
    wxImage image(1920, 1080);
    unsigned char* p = image.GetData();
    std::fill(p, p + 1920 * 1080 * 3, 236);
    auto fill = [&](int x0, int y0, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
        for (int y = std::max(0, y0); y < std::min(1080, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(1920, x0 + w); ++x) {
                unsigned char* px = p + (y * 1920 + x) * 3;
                px[0] = r;
                px[1] = g;
                px[2] = b;
            }
    };
    fill(0, 0, 1920, 40, 40, 60, 110);
    for (int i = 0; i < 12; ++i)
        fill(int(rng() % 1700), 60 + int(rng() % 900), 100 + int(rng() % 400), 40 + int(rng() % 200),
             (unsigned char)(rng() % 256), (unsigned char)(rng() % 256), (unsigned char)(rng() % 256));
    for (int line = 0; line < 60; ++line) {
        const int y = 80 + line * 16;
        int x = 40 + int(rng() % 60);
        while (x < 1200) {
            const int word = 10 + int(rng() % 60);
            fill(x, y, word, 8, 30, 30, 30);
            x += word + 8;
        }
    }
    for (int i = 0; i < 4; ++i) {
        const int x0 = 1300 + int(rng() % 500), y0 = 100 + int(rng() % 800);
        for (int y = y0; y < std::min(1080, y0 + 64); ++y)
            for (int x = x0; x < std::min(1920, x0 + 64); ++x) {
                unsigned char* px = p + (y * 1920 + x) * 3;
                px[0] = (unsigned char)(rng() % 256);
                px[1] = (unsigned char)(rng() % 256);
                px[2] = (unsigned char)(rng() % 256);
            }
    }
    image.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
}

void FillSlide(CKXSlide* slide, int index)
{
    static const int kinds[] = {kxCONTROL_NOTE, kxCONTROL_IMAGE, kxCONTROL_BUTTON, kxCONTROL_INPUT,
                                kxCONTROL_TEXTINPUT};
    slide->SetName(wxString::Format("Slide %d", index + 1));
    slide->SetDescription(wxString::Format("<p>Step %d: click the highlighted button.</p>", index + 1));
    for (int i = 0; i < kObjects; ++i) {
        std::unique_ptr<CKXControl> control = KXControlFactory::Get()->CreateControl(kinds[i % 5]);
        control->SetRect(wxRect(40 * i, 30 * i, 200 + i, 80 + i));
        control->SetHtmlText(wxString::Format("<p>Object <b>%d</b> of slide %d</p>", i, index));
        control->SetStartTime(250 * i);
        control->SetDuration(3000);
        if (slide->AddTopLevelControl(control.get(), -1) >= 0)
            control.release();
    }
}

// Reads every row of a query as an open reads it (each column as text) and parses the JSON
// text of one column into a RapidJSON tree. The number of rows, or -1 when a text does not parse.
int ReadRows(sqlite3* db, const char* sql, int jsonColumn)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    int rows = 0;
    bool ok = true;
    while (ok && sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sqlite3_column_text(stmt, c);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, jsonColumn));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, jsonColumn));
        if (size > 0) {
            rapidjson::Document doc;
            doc.Parse(text, size);
            ok = !doc.HasParseError();
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return ok ? rows : -1;
}

// The peer of an open: the rows an open reads (the project, base styles, resources without
// their data, slides), selected the same way, and every JSON text in them parsed by
// RapidJSON. False when something does not read.
bool PeerOpen(const fs::path& file, int slides)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const bool ok =
        ReadRows(db, "SELECT * FROM [projects];", 13) == 1 &&
        ReadRows(db, "SELECT [id], [uuid], [name], [deleted], [type], [data] FROM [basestyles];", 5) >= 0 &&
        ReadRows(db, "SELECT [id], [name], [deleted], [type], [subtype], [groupid], [hint], [uuid] FROM [resources];",
                 6) == slides &&
        ReadRows(db, "SELECT * FROM [slides] WHERE [proj_id]=1 ORDER BY [index] ASC;", 4) == slides;
    sqlite3_close(db);
    return ok;
}

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The bytes the parsed RapidJSON trees of every slide text take, kept all at once as an open
// keeps its slides: what their allocators handed out, not the chunks they hold in reserve.
std::size_t PeerTreeBytes(const fs::path& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    std::size_t bytes = 0;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT [contents] FROM [slides] ORDER BY [index] ASC;", -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            rapidjson::Document doc;
            doc.Parse(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            bytes += sizeof(doc) + doc.GetAllocator().Size();
        }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return bytes;
}

// A copy RapidJSON can read: unsigned numbers lose the "+" the project writes before them.
bool MakePeerCopy(const fs::path& file, const fs::path& copy)
{
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    for (const char* column : {"[slides].[contents]", "[resources].[hint]", "[basestyles].[data]", "[projects].[others]"}) {
        const std::string_view name(column);
        const std::string table(name.substr(0, name.find('.')));
        const std::string field(name.substr(name.find('.') + 1));
        const std::string sql = "UPDATE " + table + " SET " + field + " = replace(replace(replace(" + field +
                                ", ':+', ':'), ',+', ','), '[+', '[');";
        ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    wxInitializer init;
    // Project items resolve through the project's own table, as the application resolves them
    // once its library is open; without this every background would read as a missing one.
    kxSetResourceItemLookup([](int id, CKXProject* project) -> CKXResourceItemInfo* {
        CKXResourcesTableMan* table = project ? project->GetResourcesTable() : nullptr;
        return id >= kxFIRST_PROJECT_RESOURCE_ID && table ? table->GetItemById(id) : nullptr;
    });
    wxImage::AddHandler(new wxPNGHandler);
    const fs::path dir = fs::temp_directory_path() / "pellora_bench_project";
    fs::remove_all(dir);
    fs::create_directories(dir);

    std::printf("making %d backgrounds...\n", slides);
    std::fflush(stdout);
    std::uintmax_t pngBytes = 0;
    std::vector<fs::path> pngs;
    for (int i = 0; i < slides; ++i) {
        pngs.push_back(dir / ("bg" + std::to_string(i) + ".png"));
        WriteBackground(pngs.back(), i);
        pngBytes += fs::file_size(pngs.back());
    }

    const fs::path file = dir / "bench.lwproj";
    const fs::path cli = dir / "cli.db";
    const fs::path json = dir / "slide.json";
    // Also once with the page cache the original design gave a created project, which on
    // machines where fresh memory is dear (virtual machines) accounts for much of a create's time.
    const fs::path insertSql = dir / "insert.sql";
    const fs::path insertCachedSql = dir / "insert-cached.sql";
    std::string sampleJSON;
    auto writeInsertScripts = [&] {
        std::ofstream(json, std::ios::binary) << sampleJSON;
        for (const fs::path& script : {insertSql, insertCachedSql}) {
            std::ofstream sql(script);
            if (script == insertCachedSql)
                sql << "PRAGMA cache_size = 10000;\n";
            sql << kxSlidesTableCreateSQL << "\n" << kxResourcesTableCreateSQL << "\nBEGIN;\n";
            for (int i = 0; i < slides; ++i) {
                sql << "INSERT INTO [resources] ([id], [name], [type], [data]) VALUES (" << 10000 + i
                    << ", 'Background', 4, readfile('" << pngs[size_t(i)].string() << "'));\n";
                sql << "INSERT INTO [slides] ([id], [proj_id], [index], [name], [contents]) VALUES (" << i + 1
                    << ", 1, " << i << ", 'Slide', readfile('" << json.string() << "'));\n";
            }
            sql << "COMMIT;\n";
        }
    };
    // One sqlite3 run of a script into a new file: wall-clock and CPU seconds, or -1.
    auto runInserts = [&](const fs::path& script, const fs::path& db, double& cpu) {
        fs::remove(db);
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = kxbench::CpuSeconds(RUSAGE_CHILDREN);
        if (!Run({"/usr/bin/sqlite3", db.string(), ".read " + script.string()}))
            return -1.0;
        cpu = kxbench::CpuSeconds(RUSAGE_CHILDREN) - cpu0;
        return Seconds(t0);
    };

    // Creates alternate with the peer's inserts, so that a change of load hits both alike.
    std::vector<double> creates, saves, closes, createSaveCpus, cliInserts, cliInsertCpus;
    for (int r = 0; r < rounds; ++r) {
        CKXProject project;
        // The last round's file goes before the clock starts, as the peer's does: unlinking
        // 80 MB is the file system's work, not the create's.
        fs::remove(file);
        auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
        if (project.Create(wxString::FromUTF8(file.string()), true, "Bench", wxString()) != 0) {
            std::fprintf(stderr, "create failed\n");
            return 1;
        }
        project.SetSize(1920, 1080);
        for (int i = 0; i < slides; ++i) {
            auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
            item->SetName(wxString::Format("Background %d", i + 1));
            item->SetFormat("png");
            item->SetSize(1920, 1080);
            if (!project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(pngs[size_t(i)].string()), false)) {
                std::fprintf(stderr, "resource %d failed\n", i);
                return 1;
            }
            auto* slide = new CKXSlide();
            FillSlide(slide, i);
            slide->SetBgImageAndRect(item, wxRect(0, 0, 1920, 1080));
            slide->SetChanged();
            project.AddSlide(slide);
        }
        creates.push_back(Seconds(t0));
        const double cpuCreate = kxbench::CpuSeconds(RUSAGE_SELF);
        if (r == 0)
            sampleJSON = project.GetSlide(0)->ToJSONText().utf8_string();
        t0 = std::chrono::steady_clock::now();
        const double cpu1 = kxbench::CpuSeconds(RUSAGE_SELF);
        if (int rc = project.Save()) {
            std::fprintf(stderr, "save failed: %#x\n", rc);
            return 1;
        }
        saves.push_back(Seconds(t0));
        createSaveCpus.push_back(cpuCreate - cpu0 + kxbench::CpuSeconds(RUSAGE_SELF) - cpu1);
        t0 = std::chrono::steady_clock::now();
        project.Close(false);
        closes.push_back(Seconds(t0));

        if (r == 0)
            writeInsertScripts();
        double cpu = 0;
        const double wall = runInserts(insertSql, cli, cpu);
        if (wall < 0) {
            std::fprintf(stderr, "sqlite3 inserts failed\n");
            return 1;
        }
        cliInserts.push_back(wall);
        cliInsertCpus.push_back(cpu);
    }
    const double create = kxbench::Median(creates), save = kxbench::Median(saves), close = kxbench::Median(closes);
    std::vector<double> createSaves;
    for (std::size_t r = 0; r < creates.size(); ++r)
        createSaves.push_back(creates[r] + saves[r]);
    const double createSave = kxbench::Median(createSaves);
    const double createSaveCpu = kxbench::Median(createSaveCpus);
    const double cliInsert = kxbench::Median(cliInserts);
    const double cliInsertCpu = kxbench::Median(cliInsertCpus);
    double cliCachedInsertCpu = 0;
    const double cliCachedInsert = runInserts(insertCachedSql, dir / "cli-cached.db", cliCachedInsertCpu);
    if (cliCachedInsert < 0) {
        std::fprintf(stderr, "sqlite3 inserts failed\n");
        return 1;
    }

    double open = 0, peerOpen = 0, resave = 0, close2 = 0;
    std::size_t openHeap = 0, peerHeap = 0;
    double openCpu = 0, peerOpenCpu = 0; // CPU seconds
    {
        CKXProject project;
        const fs::path peerFile = dir / "peer.lwproj";
        if (!MakePeerCopy(file, peerFile)) {
            std::fprintf(stderr, "peer copy failed\n");
            return 1;
        }
        // Opens alternate with the peer's, so that a change of load hits both alike.
        std::vector<double> opens, peerOpens, openCpus, peerOpenCpus;
        for (int r = 0; r < rounds; ++r) {
            malloc_trim(0);
            const std::size_t heap0 = HeapInUse();
            auto t0 = std::chrono::steady_clock::now();
            double cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
            if (int rc = project.Open(wxString::FromUTF8(file.string()), wxString())) {
                std::fprintf(stderr, "open failed: %#x\n", rc);
                return 1;
            }
            opens.push_back(Seconds(t0));
            openCpus.push_back(kxbench::CpuSeconds(RUSAGE_SELF) - cpu0);
            malloc_trim(0);
            openHeap = std::max(openHeap, HeapInUse() - std::min(HeapInUse(), heap0));
            if (project.GetSlideCount() != slides ||
                project.GetLastSlide()->GetControls().size() != size_t(kObjects)) {
                std::fprintf(stderr, "reopened project differs\n");
                return 1;
            }
            if (r + 1 < rounds)
                project.Close(false);
            t0 = std::chrono::steady_clock::now();
            cpu0 = kxbench::CpuSeconds(RUSAGE_SELF);
            if (!PeerOpen(peerFile, slides)) {
                std::fprintf(stderr, "peer open failed\n");
                return 1;
            }
            peerOpens.push_back(Seconds(t0));
            peerOpenCpus.push_back(kxbench::CpuSeconds(RUSAGE_SELF) - cpu0);
        }
        peerHeap = PeerTreeBytes(peerFile);
        open = kxbench::Median(opens);
        peerOpen = kxbench::Median(peerOpens);
        openCpu = kxbench::Median(openCpus);
        peerOpenCpu = kxbench::Median(peerOpenCpus);
        project.GetSlide(0)->SetChanged();
        auto t0 = std::chrono::steady_clock::now();
        if (int rc = project.Save()) {
            std::fprintf(stderr, "second save failed: %#x\n", rc);
            return 1;
        }
        resave = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        project.Close(false);
        close2 = Seconds(t0);
    }
    const auto fileSize = fs::file_size(file);

    // The rows an open reads, through the sqlite3 program.
    const fs::path selectSql = dir / "select.sql";
    {
        std::ofstream sql(selectSql);
        sql << "SELECT [id], [name], [contents] FROM [slides] WHERE [proj_id]=1 ORDER BY [index] ASC;\n";
        sql << "SELECT [id], [name], [type], length([data]) FROM [resources];\n";
    }
    auto t0 = std::chrono::steady_clock::now();
    Run({"/usr/bin/sqlite3", cli.string(), ".read " + selectSql.string()});
    const double cliSelect = Seconds(t0);
    const auto cliSize = fs::file_size(cli);

    std::printf("%d slides x %d objects, PNG backgrounds %.1f MB in all (%.0f KB each), slide JSON %zu bytes\n",
                slides, kObjects, pngBytes / 1048576.0, pngBytes / 1024.0 / slides, sampleJSON.size());
    std::printf("load average %s\n", kxbench::LoadAverage().c_str());
    std::printf("  create and fill (resources imported) %7.3f s  (median of %d)\n", create, rounds);
    std::printf("  save (every slide serialised)        %7.3f s\n", save);
    std::printf("  close                                %7.3f s\n", close);
    std::printf("  open (all slides and objects read)   %7.3f s  (median of %d)\n", open, rounds);
    std::printf("  heap held by the open project          %7.1f KiB a slide (parsed RapidJSON trees %.1f KiB)\n",
                openHeap / 1024.0 / slides, peerHeap / 1024.0 / slides);
    std::printf("  save again (1 slide changed)         %7.3f s\n", resave);
    std::printf("  close                                %7.3f s\n", close2);
    std::printf("  project file                         %7.1f MB\n", fileSize / 1048576.0);
    std::printf("  sqlite3: %d + %d raw inserts %.3f s (median of %d), selects %.3f s, file %.1f MB\n", slides,
                slides, cliInsert, rounds, cliSelect, cliSize / 1048576.0);
    std::printf("  sqlite3 with a page cache of 10,000 pages: inserts %.3f s\n", cliCachedInsert);
    std::printf("ratios (ours / peer)\n");
    std::printf("  create + save / sqlite3 inserts              %5.2f  (goal <= 1.2)\n", createSave / cliInsert);
    std::printf("  create + save / the same, cache_size 10000   %5.2f\n", createSave / cliCachedInsert);
    std::printf("  open / select + RapidJSON parse of the rows  %5.2f  (goal <= 1.2; peer %.3f s)\n", open / peerOpen,
                peerOpen);
    std::printf("  heap of the open project / parsed trees      %5.2f  (goal <= 2)\n",
                peerHeap ? double(openHeap) / double(peerHeap) : 0.0);
    std::printf("ratios of CPU time (user + system)\n");
    std::printf("  create + save / sqlite3 inserts              %5.2f  (%.3f s / %.3f s)\n",
                createSaveCpu / cliInsertCpu, createSaveCpu, cliInsertCpu);
    std::printf("  create + save / the same, cache_size 10000   %5.2f  (%.3f s / %.3f s)\n",
                createSaveCpu / cliCachedInsertCpu, createSaveCpu, cliCachedInsertCpu);
    std::printf("  open / select + RapidJSON parse of the rows  %5.2f  (%.3f s / %.3f s)\n", openCpu / peerOpenCpu,
                openCpu, peerOpenCpu);
    fs::remove_all(dir);
    return 0;
}
