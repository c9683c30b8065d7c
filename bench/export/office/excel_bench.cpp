// The Excel export's slide pictures beside the usual programs on the same backgrounds (time,
// bytes and peak resident size: ours this process so far, the peers their largest child), and a
// 100-slide workbook end to end (time and peak resident size):
// - slides of 1920x1080 rendered, finished and saved as PNG at the strongest compression,
//   beside `convert -define png:compression-level=9` on the background pictures;
// - the same as JPEG quality 80, 4:2:0, beside `cjpeg -quality 80 -sample 2x2` (from PPM);
// - the whole workbook generator on the project, in a child of its own for the peak size;
// - a project with 20 objects on each slide exported with native shapes, beside the same
//   project exported with every object as a picture (time, bytes, peak resident size).
// Our side renders each slide, in a child that made the project; the peers only re-encode the
// picture it shows.
// Usage: xvfb-run bench_export_excel [slides]   (default 100)
//        bench_export_excel --pictures <folder> <slides> <png|jpeg>   (the picture step alone)
//        bench_export_excel --workbook <folder> <slides>   (one export, for the peak size)
//        bench_export_excel --objects <folder> <slides> <native 0|1>   (one export with objects)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/image.h>

#include "bench/benchutil.h"
#include "bench/export/office/officebenchproject.h"
#include "bench/guibenchutil.h"
#include "export/documents/kxdocumentexport.h"
#include "export/office/kxexcelgenerator.h"
#include "graphics/context/kxfreeimage.h"
#include "model/styles/kxstyle.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/render/kxsliderenderer.h"

namespace fs = std::filesystem;

namespace {

using kxbench::Backgrounds;
using kxbench::Height;
using kxbench::MakeOfficeProject;
using kxbench::Width;
using kxbench::Wx;

struct Figures
{
    double seconds = 0;
    std::uintmax_t bytes = 0;
    long peakMB = -1;
    long startMB = -1; // resident when the step began, where that is known
};

void Report(const char* what, const char* peer, const Figures& ours, const Figures& theirs)
{
    if (ours.startMB >= 0)
        std::printf("%-5s ours: %ld MB resident when the step began (the session and the project), %ld MB at the "
                    "step's peak\n",
                    what, ours.startMB, ours.peakMB);
    std::printf("%-5s ours %.3f s %10ju B %5ld MB   %-44s %.3f s %10ju B %5ld MB   time ratio %.2fx  size ratio "
                "%.2fx\n",
                what, ours.seconds, ours.bytes, ours.peakMB, peer, theirs.seconds, theirs.bytes, theirs.peakMB,
                ours.seconds / theirs.seconds, double(ours.bytes) / double(theirs.bytes));
}

// A size of the process's own in MB: "VmHWM:" its high-water mark since it started or was last
// reset, "VmRSS:" its resident size now.
long StatusMB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field)) / 1024;
    return -1;
}

// The generator's picture step on every slide, as the export takes it: the background alone,
// drawn without keeping pictures in the project's caches, finished and saved. Run in a child
// of its own (PicturesChild) so that its peak is its own.
int PicturesChild(const fs::path& dir, int slides, bool jpeg)
{
    CKXProject project;
    if (!MakeOfficeProject(project, dir / "project", slides,
                           kxbench::MakeTestFrames(dir / "frames", Width, Height, Backgrounds)))
        return 1;
    KXDocumentImageOptions options;
    if (jpeg) {
        options.format = kxDOC_FORMAT_JPEG;
        options.jpegQuality = 80;
    }
    const fs::path out = dir / "pictures";
    fs::create_directories(out);
    // The peak from here on: the project's making (its pictures decoded, encoded and stored)
    // is the benchmark's, not the step's.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long startMB = StatusMB("VmRSS:");
    const auto t0 = std::chrono::steady_clock::now();
    int n = 0;
    for (CKXSlide* slide : project.GetSlideList()) {
        const fs::path file = out / wxString::Format("s%03d.%s", ++n, jpeg ? "jpg" : "png").utf8_string();
        CKXSlideRenderer renderer(slide, false, kxOFFICE_SLIDE_FLAGS);
        renderer.SetCachesBackground(false);
        std::shared_ptr<fipImage> image = renderer.RenderToFipImage(options.Scale(), options.DrawsWithoutAlpha());
        wxString error;
        if (!image || !kxFinishDocumentSlide(*image, nullptr, options, wxString(), error) ||
            !kxSaveDocumentImage(*image, Wx(file), options))
            std::fprintf(stderr, "failed: %s\n", file.c_str());
    }
    const double seconds = kxbench::Seconds(t0);
    std::ofstream(dir / "figures.txt") << seconds << ' ' << StatusMB("VmHWM:") << ' ' << startMB << '\n';
    project.Close(false);
    return 0;
}

Figures OurPictures(const char* self, const fs::path& dir, int slides, bool jpeg)
{
    fs::create_directories(dir);
    Figures figures;
    kxbench::Run({self, "--pictures", dir.string(), std::to_string(slides), jpeg ? "jpeg" : "png"});
    std::ifstream(dir / "figures.txt") >> figures.seconds >> figures.peakMB >> figures.startMB;
    if (fs::exists(dir / "pictures"))
        for (const auto& entry : fs::directory_iterator(dir / "pictures"))
            figures.bytes += entry.file_size();
    return figures;
}

// The peers run once a slide, each in a child: the largest peak of their children.
template <class Each>
Figures PeerPictures(const std::vector<fs::path>& frames, int slides, const fs::path& dir, Each each)
{
    fs::create_directories(dir);
    long peak = -1;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < slides; ++i)
        if (!each(frames[size_t(i) % frames.size()], dir / wxString::Format("s%03d", i + 1).utf8_string(), peak))
            std::fprintf(stderr, "peer failed on slide %d\n", i + 1);
    Figures figures{kxbench::Seconds(t0), 0, peak};
    for (const auto& entry : fs::directory_iterator(dir))
        figures.bytes += entry.file_size();
    return figures;
}

int ExportWorkbook(const fs::path& dir, int slides)
{
    CKXProject project;
    if (!MakeOfficeProject(project, dir, slides, kxbench::MakeTestFrames(dir / "frames", Width, Height, Backgrounds)))
        return 1;
    const auto t0 = std::chrono::steady_clock::now();
    CKXExcelWrapper generator(&project);
    wxJSONValue options;
    options["output_file"] = Wx(dir / "Course.xlsx");
    generator.SetOptions(options);
    const int rc = generator.Generate();
    std::printf("%d slides, workbook: %.2f s, result %d\n", slides, kxbench::Seconds(t0), rc);
    project.Close(false);
    return rc;
}

// The workbook of a project whose slides hold 20 notes each (shapes, fills, lines, shadows,
// rich text), with native shapes or with pictures only.
int ExportObjects(const fs::path& dir, int slides, bool native)
{
    CKXProject project;
    if (!MakeOfficeProject(project, dir, slides, kxbench::MakeTestFrames(dir / "frames", Width, Height, Backgrounds)))
        return 1;
    for (CKXSlide* slide : project.GetSlideList()) {
        for (int i = 0; i < 20; ++i) {
            auto* note = new CKXNote;
            note->SetShapeType(i % kxSHAPE_COUNT);
            note->SetRect(wxRect(40 + (i % 5) * 370, 60 + (i / 5) * 250, 320, 180));
            note->SetHtmlText(wxString::Format("<p>Step <b>%d</b></p><p>Click <i>Next</i> to go on.</p>", i + 1));
            note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFFFFF2CCu));
            auto line = std::make_unique<CKXLineSolidStyle>();
            line->SetWidth(2);
            line->SetColour(0xFF806020u);
            note->GetStyle().GetOwn().SetLine(std::move(line));
            if (i % 2 == 0) {
                auto shadow = std::make_unique<CKXDropShadow>();
                shadow->SetType(1);
                shadow->SetDistance(5);
                shadow->SetAngle(45);
                shadow->SetRadius(4);
                shadow->SetColour(0x80000000u);
                note->GetStyle().GetOwn().SetShadow(std::move(shadow));
            }
            slide->AddTopLevelControl(note);
        }
    }
    const auto t0 = std::chrono::steady_clock::now();
    CKXExcelWrapper generator(&project);
    wxJSONValue options;
    options["output_file"] = Wx(dir / "Course.xlsx");
    options["use_native_object"] = native;
    generator.SetOptions(options);
    const int rc = generator.Generate();
    std::printf("%d slides with objects, %s: %.2f s, result %d\n", slides, native ? "native" : "pictures",
                kxbench::Seconds(t0), rc);
    project.Close(false);
    // The process's own high-water mark: a spawned child's rusage starts from its parent's.
    std::ofstream(dir / "peak.txt") << StatusMB("VmHWM:");
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "excel");
    if (!session.Started())
        return 2;
    if (argc == 4 && std::string(argv[1]) == "--workbook")
        return ExportWorkbook(argv[2], std::atoi(argv[3]));
    if (argc == 5 && std::string(argv[1]) == "--pictures")
        return PicturesChild(argv[2], std::atoi(argv[3]), std::string(argv[4]) == "jpeg");
    if (argc == 5 && std::string(argv[1]) == "--objects")
        return ExportObjects(argv[2], std::atoi(argv[3]), std::atoi(argv[4]) != 0);

    const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const fs::path dir = session.GetWorkDir() / "work";
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    const std::vector<fs::path> frames = kxbench::MakeTestFrames(dir / "frames", Width, Height, Backgrounds);
    if (frames.empty())
        return 1;
    std::printf("%d slides of %dx%d (ours: the picture step alone in a child of its own):\n",
                slides, Width, Height);
    Report("PNG", "convert -define png:compression-level=9", OurPictures(argv[0], dir / "ours_png", slides, false),
           PeerPictures(frames, slides, dir / "convert", [](const fs::path& in, const fs::path& out, long& peak) {
               return kxbench::RunKeepingPeak({"/usr/bin/convert", in.string(), "-define", "png:compression-level=9",
                                               out.string() + ".png"},
                                              peak);
           }));
    Report("JPEG", "cjpeg -quality 80 -sample 2x2", OurPictures(argv[0], dir / "ours_jpg", slides, true),
           PeerPictures(frames, slides, dir / "cjpeg", [](const fs::path& in, const fs::path& out, long& peak) {
               fs::path ppm = in;
               ppm.replace_extension(".ppm");
               return kxbench::RunKeepingPeak({"/usr/bin/cjpeg", "-quality", "80", "-sample", "2x2", "-outfile",
                                               out.string() + ".jpg", ppm.string()},
                                              peak);
           }));

    const fs::path child = dir / "workbook";
    fs::create_directories(child);
    const auto t0 = std::chrono::steady_clock::now();
    const long rss = kxbench::PeakRssOfChildMB({argv[0], "--workbook", child.string(), std::to_string(slides)});
    std::printf("%d slides, workbook end to end, whole child: %.2f s, peak resident size %ld MB%s\n", slides,
                kxbench::Seconds(t0), rss, fs::exists(child / "Course.xlsx") ? "" : "  (NOT WRITTEN)");

    // Native shapes beside pictures only, each export in a child of its own.
    Figures figures[2];
    long peaks[2] = {0, 0};
    for (int native = 1; native >= 0; --native) {
        const fs::path out = dir / (native ? "native" : "pictures");
        fs::create_directories(out);
        const auto start = std::chrono::steady_clock::now();
        kxbench::Run({argv[0], "--objects", out.string(), std::to_string(slides), std::to_string(native)});
        figures[native].seconds = kxbench::Seconds(start);
        std::ifstream(out / "peak.txt") >> peaks[native];
        figures[native].bytes = fs::exists(out / "Course.xlsx") ? fs::file_size(out / "Course.xlsx") : 0;
    }
    figures[1].peakMB = peaks[1];
    figures[0].peakMB = peaks[0];
    Report("OBJ", "pictures only (same project)", figures[1], figures[0]);
    return 0;
}
