// The resource library's heavy paths beside the tools that do the same work:
//   drop    50 PNGs (1920 x 1080) dropped on the canvas until all are objects, beside identify
//           reading their headers plus sqlite3 readfile() inserts of the same files;
//   thumbs  200 PNGs on the image page until the visible thumbnails show, beside
//           convert -thumbnail 80x60 of the 200 files;
//   slides  100 1080p JPEGs inserted as slides, beside convert to PNG at compression level 5
//           plus sqlite3 readfile() inserts of the results;
//   probe   20 clips read as the media import reads them, beside ffprobe -show_entries
//           format=duration on each;
//   convert a 1-minute 640 x 360 clip exported to AVI (polled every 200 ms), beside ffmpeg with
//           the same codecs;
//   stale   the media list's out-of-date check over 10,000 project resources (goal: 5 ms).
// One scenario a run, so each peak RSS is its own.
// Usage: bench_editors_library drop|thumbs|slides|probe|convert|stale
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include "bench/benchutil.h"
#include "bench/guibenchutil.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidecanvasdroptarget.h"
#include "editors/library/kximagethumbnailctrl.h"
#include "editors/library/kxinsertimagespanel.h"
#include "editors/library/kxlibimagepanel.h"
#include "editors/library/kxlibmediapanel.h"
#include "editors/library/kxmediathumbnailctrl.h"
#include "media/kxmediaformat.h"
#include "media/kxmediareader.h"
#include "media/kxmediasettings.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace fs = std::filesystem;
using kxbench::Run;
using kxbench::Seconds;

namespace {

// Linux gives ru_maxrss in KiB, so dividing by 1024 yields MiB: 204800 becomes 200. The figure is
// a high-water mark that never falls again, which is why one process can't measure two scenarios.
double PeakMiB(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Writes count files named image0, image1 and so on into dir and returns their paths in that
// order. The names are unique within a call, and the peers' output files reuse them.
std::vector<fs::path> MakeImages(const fs::path& dir, int count, int width, int height, const char* ext,
                                 wxBitmapType type)
{
    fs::create_directories(dir);
    std::vector<fs::path> files;
    // One image buffer serves all the files: each pass overwrites every pixel, so nothing carries
    // over from the file before.
    wxImage image(width, height);
    unsigned char* rgb = image.GetData();
    for (int i = 0; i < count; ++i) {
        // A gradient that changes per file, so nothing compresses to nothing.
        for (int p = 0; p < width * height; ++p) {
            // With width 1920 and i = 3, pixel p = 1921 is column 1 of row 1: red is 1 + 3 = 4,
            // green is 1 + 6 = 7, and blue is 13450 & 0xFF = 138.
            rgb[3 * p] = static_cast<unsigned char>((p % width + i) & 0xFF);
            rgb[3 * p + 1] = static_cast<unsigned char>((p / width + 2 * i) & 0xFF);
            rgb[3 * p + 2] = static_cast<unsigned char>((p * 7 + i) & 0xFF);
        }
        files.push_back(dir / ("image" + std::to_string(i) + ext));
        image.SaveFile(wxString::FromUTF8(files.back().string()), type);
    }
    return files;
}

// A peer run under time(1), which forks it from a small process, so the peer's peak RSS is its
// own and not this process's image at the fork; the largest so far is kept in kib.
void RunPeer(std::vector<std::string> argv, const fs::path& work, long& kib)
{
    // Every peer run writes to this same file, and time's -o replaces the old content, so the
    // value read below belongs to the run just finished.
    const fs::path out = work / "peer_rss.txt";
    // The prefix goes in front of the peer's own command line. %M makes time write the peak
    // resident size in KiB, and -o keeps that number apart from the peer's own output.
    argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", out.string()});
    Run(argv);
    FILE* file = std::fopen(out.c_str(), "r");
    long value = 0;
    // kib changes only when a number could be read and it is larger than the one held. A missing
    // file, or one that starts with text, leaves it as it was.
    if (file && std::fscanf(file, "%ld", &value) == 1)
        kib = std::max(kib, value);
    if (file)
        std::fclose(file);
}

// Shared by all the peers of a run and read by Report. Where a scenario uses two programs, such as
// identify and sqlite3, it ends as the larger of their peaks, not the sum.
long g_peerKiB = 0;

// sqlite3 inserting each file as a blob, as the resources table stores a resource.
double SqliteInserts(const fs::path& db, const std::vector<fs::path>& files)
{
    // The table is made before the clock starts, so only the inserts are timed. The statement has
    // no IF NOT EXISTS, so db must be a database without this table.
    RunPeer({"/usr/bin/sqlite3", db.string(), "CREATE TABLE r (id INTEGER PRIMARY KEY, data BLOB);"},
            db.parent_path(), g_peerKiB);
    // One transaction around all the inserts lets sqlite3 commit once. Without it each INSERT
    // would be a transaction of its own, and the time would be mostly commits.
    std::string sql = "BEGIN;";
    for (const fs::path& file : files)
        sql += "INSERT INTO r (data) VALUES (readfile('" + file.string() + "'));";
    sql += "COMMIT;";
    const auto t0 = std::chrono::steady_clock::now();
    RunPeer({"/usr/bin/sqlite3", db.string(), sql}, db.parent_path(), g_peerKiB);
    return Seconds(t0);
}

// Call it after the peers have run, because it reads g_peerKiB at that moment. Our own peak covers
// the whole life of the process, including any test pictures made in it, but not the peers, which
// are separate processes. A ratio below 1 means we were faster: 1.5 s against 3.0 s prints 0.50.
void Report(const char* what, double ours, double peer, const char* peerName)
{
    std::printf("%s, load average %s\n", what, kxbench::LoadAverage().c_str());
    std::printf("  Pellora %.3f s, peak RSS %.0f MiB\n", ours, PeakMiB(RUSAGE_SELF));
    std::printf("  %s %.3f s, peak RSS %.0f MiB\n", peerName, peer, g_peerKiB / 1024.0);
    std::printf("  ratio %.2f\n", ours / peer);
}

// An mpeg4 clip with an AAC tone, as a user's recording might be.
bool MakeClip(const fs::path& file, int seconds, const char* size)
{
    const std::string duration = std::to_string(seconds);
    return Run({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                std::string("testsrc=size=") + size + ":rate=25:duration=" + duration, "-f", "lavfi", "-i",
                "sine=frequency=440:duration=" + duration, "-shortest", "-c:v", "mpeg4", "-c:a", "aac",
                file.string()});
}

// Returns 0 when the figures were printed and 1 when a step failed; main deletes the frame in both
// cases. The last branch takes every name but the first two, so main has to filter the names
// first.
int RunMediaScenario(const std::string& scenario, const fs::path& work, CKXProject& project,
                     kxbench::GuiBenchDocument& document, wxFrame* frame)
{
    fs::create_directories(work / "media");
    if (scenario == "probe") {
        std::vector<fs::path> files;
        for (int i = 0; i < 20; ++i) {
            files.push_back(work / "media" / ("clip" + std::to_string(i) + ".mp4"));
            if (!MakeClip(files.back(), 2, "320x240"))
                return 1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        // Each clip gets a fresh reader, and opening, reading the streams, asking the duration and
        // closing all count, as ffprobe also starts anew for each file. A clip that can't be read
        // ends the scenario, so no time is reported for partial work.
        for (const fs::path& file : files) {
            CKXMediaReader reader;
            KXMediaSettings streams;
            if (!reader.Open(wxString::FromUTF8(file.string())) || !reader.HasVideo())
                return 1;
            reader.GetStreamInfo(streams, false);
            if (reader.GetDuration() <= 0)
                return 1;
            reader.Close();
        }
        const double ours = Seconds(t0);
        const auto t1 = std::chrono::steady_clock::now();
        for (const fs::path& file : files)
            RunPeer({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                     file.string()},
                    work, g_peerKiB);
        // Seconds(t1) is taken while the arguments are built, so Report's printing isn't in the
        // peer's time. The start of time(1) and ffprobe for each of the 20 clips is.
        Report("20 clips probed", ours, Seconds(t1), "ffprobe -show_entries format=duration");
    } else if (scenario == "convert") {
        const fs::path source = work / "media" / "minute.mp4";
        if (!MakeClip(source, 60, "640x360"))
            return 1;
        auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0x7fff);
        item->SetFormat("mp4");
        // Format and size are set by hand to match the clip made above.
        item->SetSize(640, 360);
        if (!project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(source.string()), false))
            return 1;
        const fs::path ours = work / "media" / "ours.avi";
        const fs::path theirs = work / "media" / "theirs.avi";
        wxString error;
        const auto t0 = std::chrono::steady_clock::now();
        // Success takes both a true result and an empty error text; either one alone ends the
        // scenario.
        if (!kxExportConvertMedia(item, project.GetResourcesTable(), wxString::FromUTF8(ours.string()), nullptr, 0,
                                  100, error) ||
            !error.empty()) {
            std::fprintf(stderr, "conversion failed: %s\n", static_cast<const char*>(error.utf8_str()));
            return 1;
        }
        // Taken before the codec lookups below, which are no part of the conversion.
        const double oursSeconds = Seconds(t0);
        // Only the extension of this made-up name matters; no such file exists. The codec numbers
        // kept for the format become names that ffmpeg's -c options accept, so the peer follows
        // along if the format's codecs change.
        const int format = kxGetMediaFormatKey("x.avi");
        const std::string video = avcodec_get_name(AVCodecID(kxGetMediaFormatVideoCodec(format)));
        const std::string audio = avcodec_get_name(AVCodecID(kxGetMediaFormatValue(format)));
        const auto t1 = std::chrono::steady_clock::now();
        RunPeer({"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", source.string(),
                 "-c:v", video, "-c:a", audio, theirs.string()},
                work, g_peerKiB);
        const std::string peer = "ffmpeg -c:v " + video + " -c:a " + audio;
        Report("a 1-minute 640x360 clip converted to AVI", oursSeconds, Seconds(t1), peer.c_str());
    } else {
        CKXResourcesTableMan* table = project.GetResourcesTable();
        // Even numbers become video and odd ones audio, 5,000 of each. They are added without a
        // file, since the check is timed on the table's entries and no clip is opened here.
        for (int i = 0; i < 10000; ++i) {
            auto* item = new CKXResourceItemInfo(i % 2 ? kxRESOURCE_AUDIO : kxRESOURCE_VIDEO, 0x7fff);
            // The pointer handed back by SetLogicalMediaData is deleted here; for a null pointer
            // delete does nothing.
            delete item->SetLogicalMediaData(new CKXLogicalMediaData(item->GetType()));
            if (!table->AddItem(item))
                return 1;
        }
        auto* page = new CKXLibMediaPanel(frame);
        // A frame without a sizer stretches its only child over the client area on Layout, so the
        // page has its real size before it is used.
        frame->Layout();
        document.AddObserver(page);
        CKXMediaThumbnailCtrl* list = page->GetMediaThumbnails();
        std::vector<double> runs;
        for (int i = 0; i < 20; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            // The list has to be up to date here: a true answer ends the scenario, so all 20 times
            // are for the case where nothing changed.
            if (list->IsOutOfDate())
                return 1;
            runs.push_back(Seconds(t0) * 1000);
        }
        // The page is a child of the frame, which main deletes while the document still exists, so
        // it stops observing first.
        document.RemoveObserver(page);
        std::printf("IsOutOfDate over 10,000 resources, load average %s\n", kxbench::LoadAverage().c_str());
        std::printf("  median %.3f ms, slowest %.3f ms of 20 runs; goal 5 ms\n", kxbench::Median(runs),
                    *std::max_element(runs.begin(), runs.end()));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Without an argument the name is empty, matches no scenario and leads to the usage text. The
    // exit code is 2 for wrong usage or a session that didn't start, and 1 for a step that failed.
    const std::string scenario = argc > 1 ? argv[1] : "";
    const bool media = scenario == "probe" || scenario == "convert" || scenario == "stale";
    if (scenario != "drop" && scenario != "thumbs" && scenario != "slides" && !media) {
        std::fprintf(stderr, "usage: %s drop|thumbs|slides|probe|convert|stale\n", argv[0]);
        return 2;
    }
    kxbench::GuiBenchSession session(argc, argv, "library");
    if (!session.Started())
        return 2;
    // The JPEG handler stands for the whole set: if it is registered already, the handlers are not
    // added a second time.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxInitAllImageHandlers();
    const fs::path work = session.GetWorkDir();
    CKXProject project;
    if (!session.CreateProject(project))
        return 1;
    project.SetSize(1920, 1080);
    // Holds a plain pointer to the project. It is declared after the project and so destroyed
    // before it.
    kxbench::GuiBenchDocument document;
    document.project = &project;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700));
    frame->Show();
    // The converter's notes go to the terminal, not to a message box that waits for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);

    if (media) {
        // The status is kept so that the frame can be deleted before main returns and the document
        // on its stack goes.
        const int status = RunMediaScenario(scenario, work, project, document, frame);
        delete frame;
        return status;
    }
    if (scenario == "drop") {
        const std::vector<fs::path> files = MakeImages(work / "png", 50, 1920, 1080, ".png", wxBITMAP_TYPE_PNG);
        // The slide is added and selected before the canvas is made, and the objects are counted
        // on this same slide 0 after the drop.
        project.AddSlide(new CKXSlide());
        project.SelectSlide(0, true);
        auto* canvas = new CKXSlideCanvas(frame, &document);
        auto* target = dynamic_cast<CKXSlideCanvasDropTarget*>(canvas->GetDropTarget());
        wxArrayString paths;
        for (const fs::path& file : files)
            paths.push_back(wxString::FromUTF8(file.string()));
        const auto t0 = std::chrono::steady_clock::now();
        // The drop handler is called directly, with no real drag. Events it leaves queued are
        // handled by the next line, still inside the timed span.
        target->OnDropFiles(10, 10, paths);
        wxTheApp->ProcessPendingEvents();
        const double ours = Seconds(t0);
        // All 50 files must have become objects, or the time would be that of a smaller job.
        if (project.GetSlide(0)->GetControls().size() != files.size()) {
            std::fprintf(stderr, "not every file became an object\n");
            return 1;
        }
        // One identify process takes all 50 files, so its start-up counts once. -ping keeps it
        // from decoding the pixels.
        std::vector<std::string> identify{"/usr/bin/identify", "-ping"};
        for (const fs::path& file : files)
            identify.push_back(file.string());
        const auto t1 = std::chrono::steady_clock::now();
        RunPeer(identify, work, g_peerKiB);
        const double peer = Seconds(t1) + SqliteInserts(work / "peer.db", files);
        Report("50 PNGs 1920x1080 dropped on the canvas", ours, peer, "identify + sqlite3 readfile()");
    } else if (scenario == "thumbs") {
        const std::vector<fs::path> files = MakeImages(work / "png", 200, 640, 480, ".png", wxBITMAP_TYPE_PNG);
        // The table is filled before the page exists, so adding the resources stays out of the
        // time.
        for (const fs::path& file : files) {
            auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0x10);
            item->SetSize(640, 480);
            project.GetResourcesTable()->AddItem(item, wxString::FromUTF8(file.string()), false);
        }
        auto* page = new CKXLibImagePanel(frame);
        frame->Layout();
        const auto t0 = std::chrono::steady_clock::now();
        // The clock starts just before the page begins to observe the document, so whatever the
        // page does in answer to that is timed too.
        document.AddObserver(page);
        CKXImageThumbnailCtrl* images = page->GetImageThumbnails();
        // The loop ends only when RequestVisiblePictures returns true. Yield lets waiting events
        // run between the calls, and the 1 ms sleep keeps the loop from taking a whole core.
        while (!images->RequestVisiblePictures()) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
        const double ours = Seconds(t0);
        document.RemoveObserver(page);
        fs::create_directories(work / "thumbs");
        const auto t1 = std::chrono::steady_clock::now();
        // A convert process is started for each file, so 200 start-ups are part of the peer's
        // time.
        for (const fs::path& file : files)
            RunPeer({"/usr/bin/convert", file.string(), "-thumbnail", "80x60",
                     (work / "thumbs" / file.filename()).string()},
                    work, g_peerKiB);
        const double peer = Seconds(t1);
        Report("200 PNGs until the visible thumbnails show", ours, peer, "convert -thumbnail 80x60 (all 200)");
    } else {
        const std::vector<fs::path> files = MakeImages(work / "jpg", 100, 1920, 1080, ".jpg", wxBITMAP_TYPE_JPEG);
        auto* panel = new CKXInsertImagesPanel(frame);
        wxArrayString paths;
        for (const fs::path& file : files)
            paths.push_back(wxString::FromUTF8(file.string()));
        const auto t0 = std::chrono::steady_clock::now();
        // Taking the files into the panel and making the slides are timed as one step.
        panel->AddFiles(paths);
        panel->InsertImages(&document);
        const double ours = Seconds(t0);
        // This branch adds no slide of its own, so the count must equal the number of files, 100.
        if (project.GetSlideCount() != int(files.size())) {
            std::fprintf(stderr, "not every image became a slide\n");
            return 1;
        }
        fs::create_directories(work / "converted");
        std::vector<fs::path> converted;
        const auto t1 = std::chrono::steady_clock::now();
        // The PNGs keep the stem of their JPEG, image7.jpg giving image7.png, and their paths are
        // collected because sqlite3 stores the converted files, not the originals.
        for (const fs::path& file : files) {
            converted.push_back(work / "converted" / (file.stem().string() + ".png"));
            RunPeer({"/usr/bin/convert", file.string(), "-define", "png:compression-level=5",
                     converted.back().string()},
                    work, g_peerKiB);
        }
        const double peer = Seconds(t1) + SqliteInserts(work / "peer.db", converted);
        Report("100 JPEGs 1920x1080 inserted as slides", ours, peer, "convert to PNG level 5 + sqlite3 readfile()");
    }
    // At once: the canvas leaves the document, which lives on this stack, as it goes.
    delete frame;
    return 0;
}
