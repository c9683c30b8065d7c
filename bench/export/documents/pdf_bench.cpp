// The PDF handout beside the programs that do part of its work, on the same pictures:
// - 100 slides at 1024x768 rendered once to JPEG files; the PDF writer placing those files on
//   100 pages beside `img2pdf` on the same files (wall time, bytes, peak resident size, each
//   run in a child process), and each side's peak when it starts and does nothing. The writer
//   runs in bench_pdf_place, a program of its own beside this one that links only the writer,
//   as img2pdf is one; the same placing inside the export program is printed beside it, whose
//   peak is mostly the libraries that program maps;
// - the whole handout export of the same 100 slides (wall time, bytes, peak resident size);
// - protecting the 100-page document: the writer's save with a password beside its save
//   without one, and `qpdf --encrypt pw pw 256 --` on the unprotected file.
// Usage: bench_export_pdf [work folder]   (default: a folder in the temp folder)
//        bench_export_pdf --child <case> <folder>   (one measured run)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/init.h>

#include "bench/benchutil.h"
#include "core/kxconfig.h"
#include "graphics/context/kxfreeimage.h"
#include "export/documents/kxpdfgenerator.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/render/kxsliderenderer.h"
#include "platform/pdf/kxpdfdocument.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlides = 100;

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

fs::path Picture(const fs::path& dir, int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "s%03d.jpg", i);
    return dir / "pictures" / name;
}

bool MakeProject(CKXProject& project, const fs::path& dir)
{
    if (project.Create(Wx(dir / "bench.lwproj"), true, "Bench", wxString()) != 0)
        return false;
    project.SetSize(1024, 768);
    for (int i = 0; i < kSlides; ++i) {
        auto* slide = new CKXSlide(&project);
        slide->SetName(wxString::Format("Slide number %d", i + 1));
        slide->SetDescription("What this step of the lesson shows the learner.");
        slide->SetBgColor(((i * 40) & 0xFF) | (((i * 90) & 0xFF) << 8) | (((255 - i * 2) & 0xFF) << 16));
        project.AddSlide(slide);
    }
    return true;
}

// The same pictures for both sides: each slide once to a JPEG file.
bool RenderPictures(CKXProject& project, const fs::path& dir)
{
    fs::create_directories(dir / "pictures");
    int i = 0;
    for (CKXSlide* slide : project.GetSlideList()) {
        CKXSlideRenderer renderer(slide, true, kxSLIDE_ALL_FLAGS);
        const std::shared_ptr<fipImage> image = renderer.RenderToFipImage(1.0);
        if (!image || !image->convertTo24Bits() ||
            !image->save(FIF_JPEG, Picture(dir, i++).c_str(), 90 | JPEG_SUBSAMPLING_420))
            return false;
    }
    return true;
}

// The writer placing the pictures one per landscape page, fitted between the margins.
bool PlacePictures(const fs::path& dir, const fs::path& out)
{
    KXPdfDocument pdf(KXPdfDocument::kLandscape);
    for (int i = 0; i < kSlides; ++i) {
        pdf.AddPage(KXPdfDocument::kLandscape);
        if (!pdf.Image(Wx(Picture(dir, i)), 10, 10, 277, 277 * 768.0 / 1024))
            return false;
    }
    return pdf.SaveAsFile(Wx(out));
}

int Child(const std::string& what, const fs::path& dir)
{
    if (what == "place")
        return PlacePictures(dir, dir / "placed-export.pdf") ? 0 : 1;
    if (what == "start") // the program started and nothing done: its libraries and set-up
        return 0;
    CKXProject project;
    if (!MakeProject(project, dir))
        return 1;
    CKXPdfGenerator generator(&project);
    wxJSONValue options;
    options["output_file"] = Wx(dir / "handout.pdf");
    options["img_format"] = 17;
    options["img_jpeg_quality"] = 90;
    generator.SetOptions(options);
    const int result = generator.Generate();
    project.Close(false);
    return result;
}

struct Run
{
    double seconds = -1;
    long peakMb = -1;
};

// The peak size comes from GNU time: a child's own figure would include this process's,
// which it shares until the program is loaded.
Run Measure(std::vector<std::string> argv, const fs::path& dir)
{
    const fs::path peak = dir / "peak.txt";
    argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", peak.string()});
    const auto start = std::chrono::steady_clock::now();
    if (!kxbench::Run(argv))
        return {};
    Run run{kxbench::Seconds(start), -1};
    std::ifstream in(peak);
    long kb = -1;
    if (in >> kb)
        run.peakMb = kb / 1024;
    return run;
}

long Bytes(const fs::path& file)
{
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? -1 : static_cast<long>(size);
}

void Report(const char* what, const Run& run, const fs::path& file)
{
    std::printf("%-44s %8.3f s %10ld bytes %6ld MB peak\n", what, run.seconds, Bytes(file), run.peakMb);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!KXSingleton<KXConfig>::Get()->InitConfigurations())
        return 1;
    if (argc == 4 && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[3]);

    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "bench_export_pdf";
    fs::create_directories(dir);
    {
        CKXProject project;
        if (!MakeProject(project, dir) || !RenderPictures(project, dir)) {
            std::fprintf(stderr, "could not make the pictures\n");
            return 1;
        }
        project.Close(false);
    }
    std::printf("load average %s; %d slides at 1024x768, JPEG quality 90\n", kxbench::LoadAverage().c_str(), kSlides);

    const std::string self = argv[0];
    const std::string place = (fs::path(self).parent_path() / "bench_pdf_place").string();
    const auto placeArgs = [&](const fs::path& out) {
        return std::vector<std::string>{place, (dir / "pictures").string(), std::to_string(kSlides), "1024", "768",
                                        out.string()};
    };
    const Run placed = Measure(placeArgs(dir / "placed.pdf"), dir);
    std::vector<std::string> img2pdf = {"/usr/bin/img2pdf", "--pagesize", "A4^T", "-o", (dir / "img2pdf.pdf").string()};
    for (int i = 0; i < kSlides; ++i)
        img2pdf.push_back(Picture(dir, i).string());
    const Run peer = Measure(img2pdf, dir);
    Report("PDF writer, 100 JPEG pictures", placed, dir / "placed.pdf");
    Report("img2pdf, the same pictures", peer, dir / "img2pdf.pdf");
    if (peer.seconds > 0)
        std::printf("time ratio writer / img2pdf: %.2f\n", placed.seconds / peer.seconds);
    // Most of either peak is the program itself (the libraries it maps, the interpreter):
    // each side's start alone, and what placing the pictures adds to it.
    const Run start = Measure({place, "--start"}, dir);
    const Run peerStart = Measure({"/usr/bin/python3", "-c", "import img2pdf"}, dir);
    if (peer.peakMb > 0 && start.peakMb > 0 && peerStart.peakMb > 0)
        std::printf("peak ratio writer / img2pdf: %.2f; started alone: %ld MB / %ld MB; placing adds %ld MB / %ld MB\n",
                    double(placed.peakMb) / double(peer.peakMb), start.peakMb, peerStart.peakMb,
                    placed.peakMb - start.peakMb, peer.peakMb - peerStart.peakMb);
    const Run inExport = Measure({self, "--child", "place", dir.string()}, dir);
    const Run exportStart = Measure({self, "--child", "start", dir.string()}, dir);
    Report("the same placing inside the export program", inExport, dir / "placed-export.pdf");
    std::printf("the export program started alone: %ld MB; placing adds %ld MB\n", exportStart.peakMb,
                inExport.peakMb - exportStart.peakMb);

    const Run handout = Measure({self, "--child", "handout", dir.string()}, dir);
    Report("whole handout export, 100 slides", handout, dir / "handout.pdf");

    std::vector<std::string> protect = placeArgs(dir / "protected.pdf");
    protect.push_back("pw");
    const Run protectedRun = Measure(protect, dir);
    const Run qpdf = Measure({"/usr/bin/qpdf", "--encrypt", "pw", "pw", "256", "--", (dir / "placed.pdf").string(),
                              (dir / "qpdf.pdf").string()},
                           dir);
    Report("PDF writer, 100 pictures with AES-256", protectedRun, dir / "protected.pdf");
    Report("qpdf --encrypt pw pw 256 on the writer's file", qpdf, dir / "qpdf.pdf");
    if (placed.seconds > 0)
        std::printf("protection's cost in the writer: %.3f s; qpdf alone: %.3f s\n",
                    protectedRun.seconds - placed.seconds, qpdf.seconds);
    return 0;
}
