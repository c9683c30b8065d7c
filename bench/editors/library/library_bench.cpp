// The resource library's heavy paths beside the tools that do the same work:
//   drop    50 PNGs (1920 x 1080) dropped on the canvas until all are objects, beside identify
//           reading their headers plus sqlite3 readfile() inserts of the same files;
//   thumbs  200 PNGs on the image page until the visible thumbnails show, beside
//           convert -thumbnail 80x60 of the 200 files;
//   slides  100 1080p JPEGs inserted as slides, beside convert to PNG at compression level 5
//           plus sqlite3 readfile() inserts of the results.
// One scenario a run, so each peak RSS is its own. Usage: bench_editors_library drop|thumbs|slides
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>

#include "bench/benchutil.h"
#include "bench/guibenchutil.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidecanvasdroptarget.h"
#include "editors/library/kximagethumbnailctrl.h"
#include "editors/library/kxinsertimagespanel.h"
#include "editors/library/kxlibimagepanel.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace fs = std::filesystem;
using kxbench::Run;
using kxbench::Seconds;

namespace {

double PeakMiB(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

std::vector<fs::path> MakeImages(const fs::path& dir, int count, int width, int height, const char* ext,
                                 wxBitmapType type)
{
    fs::create_directories(dir);
    std::vector<fs::path> files;
    wxImage image(width, height);
    unsigned char* rgb = image.GetData();
    for (int i = 0; i < count; ++i) {
        // A gradient that changes per file, so nothing compresses to nothing.
        for (int p = 0; p < width * height; ++p) {
            rgb[3 * p] = static_cast<unsigned char>((p % width + i) & 0xFF);
            rgb[3 * p + 1] = static_cast<unsigned char>((p / width + 2 * i) & 0xFF);
            rgb[3 * p + 2] = static_cast<unsigned char>((p * 7 + i) & 0xFF);
        }
        files.push_back(dir / ("image" + std::to_string(i) + ext));
        image.SaveFile(wxString::FromUTF8(files.back().string()), type);
    }
    return files;
}

// sqlite3 inserting each file as a blob, as the resources table stores a resource.
double SqliteInserts(const fs::path& db, const std::vector<fs::path>& files)
{
    Run({"/usr/bin/sqlite3", db.string(), "CREATE TABLE r (id INTEGER PRIMARY KEY, data BLOB);"});
    std::string sql = "BEGIN;";
    for (const fs::path& file : files)
        sql += "INSERT INTO r (data) VALUES (readfile('" + file.string() + "'));";
    sql += "COMMIT;";
    const auto t0 = std::chrono::steady_clock::now();
    Run({"/usr/bin/sqlite3", db.string(), sql});
    return Seconds(t0);
}

void Report(const char* what, double ours, double peer, const char* peerName)
{
    std::printf("%s, load average %s\n", what, kxbench::LoadAverage().c_str());
    std::printf("  Pellora %.3f s, peak RSS %.0f MiB\n", ours, PeakMiB(RUSAGE_SELF));
    std::printf("  %s %.3f s, peak RSS %.0f MiB\n", peerName, peer, PeakMiB(RUSAGE_CHILDREN));
    std::printf("  ratio %.2f\n", ours / peer);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string scenario = argc > 1 ? argv[1] : "";
    if (scenario != "drop" && scenario != "thumbs" && scenario != "slides") {
        std::fprintf(stderr, "usage: %s drop|thumbs|slides\n", argv[0]);
        return 2;
    }
    kxbench::GuiBenchSession session(argc, argv, "library");
    if (!session.Started())
        return 2;
    wxInitAllImageHandlers();
    const fs::path work = session.GetWorkDir();
    CKXProject project;
    if (!session.CreateProject(project))
        return 1;
    project.SetSize(1920, 1080);
    kxbench::GuiBenchDocument document;
    document.project = &project;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700));
    frame->Show();

    if (scenario == "drop") {
        const std::vector<fs::path> files = MakeImages(work / "png", 50, 1920, 1080, ".png", wxBITMAP_TYPE_PNG);
        project.AddSlide(new CKXSlide());
        project.SelectSlide(0, true);
        auto* canvas = new CKXSlideCanvas(frame, &document);
        auto* target = dynamic_cast<CKXSlideCanvasDropTarget*>(canvas->GetDropTarget());
        wxArrayString paths;
        for (const fs::path& file : files)
            paths.push_back(wxString::FromUTF8(file.string()));
        const auto t0 = std::chrono::steady_clock::now();
        target->OnDropFiles(10, 10, paths);
        wxTheApp->ProcessPendingEvents();
        const double ours = Seconds(t0);
        if (project.GetSlide(0)->GetControls().size() != files.size()) {
            std::fprintf(stderr, "not every file became an object\n");
            return 1;
        }
        std::vector<std::string> identify{"/usr/bin/identify", "-ping"};
        for (const fs::path& file : files)
            identify.push_back(file.string());
        const auto t1 = std::chrono::steady_clock::now();
        Run(identify);
        const double peer = Seconds(t1) + SqliteInserts(work / "peer.db", files);
        Report("50 PNGs 1920x1080 dropped on the canvas", ours, peer, "identify + sqlite3 readfile()");
    } else if (scenario == "thumbs") {
        const std::vector<fs::path> files = MakeImages(work / "png", 200, 640, 480, ".png", wxBITMAP_TYPE_PNG);
        for (const fs::path& file : files) {
            auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
            item->SetSize(640, 480);
            project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(file.string()), false);
        }
        auto* page = new CKXLibImagePanel(frame);
        frame->Layout();
        const auto t0 = std::chrono::steady_clock::now();
        document.AddObserver(page);
        CKXImageThumbnailCtrl* images = page->GetImageThumbnails();
        while (!images->RequestVisiblePictures()) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
        const double ours = Seconds(t0);
        document.RemoveObserver(page);
        fs::create_directories(work / "thumbs");
        const auto t1 = std::chrono::steady_clock::now();
        for (const fs::path& file : files)
            Run({"/usr/bin/convert", file.string(), "-thumbnail", "80x60",
                 (work / "thumbs" / file.filename()).string()});
        const double peer = Seconds(t1);
        Report("200 PNGs until the visible thumbnails show", ours, peer, "convert -thumbnail 80x60 (all 200)");
    } else {
        const std::vector<fs::path> files = MakeImages(work / "jpg", 100, 1920, 1080, ".jpg", wxBITMAP_TYPE_JPEG);
        auto* panel = new CKXInsertImagesPanel(frame);
        wxArrayString paths;
        for (const fs::path& file : files)
            paths.push_back(wxString::FromUTF8(file.string()));
        const auto t0 = std::chrono::steady_clock::now();
        panel->AddFiles(paths);
        panel->InsertImages(&document);
        const double ours = Seconds(t0);
        if (project.GetSlideCount() != int(files.size())) {
            std::fprintf(stderr, "not every image became a slide\n");
            return 1;
        }
        fs::create_directories(work / "converted");
        std::vector<fs::path> converted;
        const auto t1 = std::chrono::steady_clock::now();
        for (const fs::path& file : files) {
            converted.push_back(work / "converted" / (file.stem().string() + ".png"));
            Run({"/usr/bin/convert", file.string(), "-define", "png:compression-level=5", converted.back().string()});
        }
        const double peer = Seconds(t1) + SqliteInserts(work / "peer.db", converted);
        Report("100 JPEGs 1920x1080 inserted as slides", ours, peer, "convert to PNG level 5 + sqlite3 readfile()");
    }
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    return 0;
}
