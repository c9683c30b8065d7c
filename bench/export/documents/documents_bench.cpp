// The document exports' picture writing beside the usual programs on the same bitmaps (time
// and bytes), and a 100-slide HTML slide show end to end (time and peak resident size):
// - PNG at the strongest compression beside `convert -define png:compression-level=9`;
// - 256 colours (Wu quantiser, PNG) beside `pngquant --speed 1`;
// - JPEG quality 80, 4:2:0, beside `cjpeg -quality 80 -sample 2x2` (from PPM);
// - 100 slides at 1280x720 through the bare generator and through Export > HTML SlideShow's
//   entry (its dialog accepted at once), each in a child of its own for the peak size.
// The peers read their input files inside their time; ours start from decoded bitmaps.
// Usage: xvfb-run bench_export_documents [frames]   (default 20 bitmaps)
//        bench_export_documents --show <bare|entry> <folder>   (one export, for the peak size)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/image.h>

#include "bench/benchutil.h"
#include "bench/guibenchutil.h"
#include "export/documents/kxdocumentexport.h"
#include "export/documents/kxdocumentexportentry.h"
#include "export/documents/kxexportdocumentdlgs.h"
#include "export/documents/kxhtmlgenerator.h"
#include "graphics/context/kxfreeimage.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace fs = std::filesystem;

namespace {

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

std::uintmax_t Bytes(const std::vector<fs::path>& files)
{
    std::uintmax_t total = 0;
    for (const fs::path& file : files)
        total += fs::file_size(file);
    return total;
}

struct Figures
{
    double seconds = 0;
    std::uintmax_t bytes = 0;
    long peakMB = -1;
};

void Report(const char* what, const char* peer, const Figures& ours, const Figures& theirs)
{
    std::printf("%-10s ours %.3f s %9ju B %4ld MB   %-44s %.3f s %9ju B %4ld MB   time ratio %.2fx  size ratio "
                "%.2fx\n",
                what, ours.seconds, ours.bytes, ours.peakMB, peer, theirs.seconds, theirs.bytes, theirs.peakMB,
                ours.seconds / theirs.seconds, double(ours.bytes) / double(theirs.bytes));
}

// The frames of a moving test picture, as PNG (and PPM for the JPEG peer).
std::vector<fs::path> MakeFrames(const fs::path& dir, int count)
{
    return kxbench::MakeTestFrames(dir, 1280, 720, count);
}

// Ours run in this process, whose peak so far is theirs (the bitmaps of every row held): the
// peers, one child a file, give the largest peak of their children through peerPeakMB.
template <class Each>
Figures Time(const std::vector<fs::path>& inputs, const fs::path& outDir, const char* ext, Each each,
             const long* peerPeakMB = nullptr)
{
    fs::create_directories(outDir);
    std::vector<fs::path> outputs;
    const auto t0 = std::chrono::steady_clock::now();
    for (const fs::path& in : inputs) {
        outputs.push_back(outDir / (in.stem().string() + ext));
        if (!each(in, outputs.back()))
            std::fprintf(stderr, "failed: %s\n", outputs.back().c_str());
    }
    const double seconds = kxbench::Seconds(t0);
    return {seconds, Bytes(outputs), peerPeakMB ? *peerPeakMB : kxbench::SelfPeakMB()};
}

void Codecs(const fs::path& dir, int count)
{
    const std::vector<fs::path> frames = MakeFrames(dir / "frames", count);
    if (frames.empty())
        return;
    std::vector<std::unique_ptr<fipImage>> bitmaps;
    for (const fs::path& frame : frames) {
        bitmaps.push_back(std::make_unique<fipImage>());
        bitmaps.back()->load(frame.c_str());
    }
    size_t at = 0;
    const auto ours = [&](KXDocumentImageOptions options, bool quantize) {
        at = 0;
        return [&, options, quantize](const fs::path&, const fs::path& out) {
            fipImage picture(*bitmaps[at++]);
            if (quantize && !picture.colorQuantize(FIQ_WUQUANT))
                return false;
            return kxSaveDocumentImage(picture, Wx(out), options);
        };
    };
    KXDocumentImageOptions png;
    KXDocumentImageOptions jpeg;
    jpeg.format = kxDOC_FORMAT_JPEG;
    jpeg.jpegQuality = 80;
    std::printf("%d bitmaps of 1280x720 (peak: ours this process so far, peers their largest child):\n", count);
    long peak = -1;
    Report("PNG", "convert -define png:compression-level=9", Time(frames, dir / "ours_png", ".png", ours(png, false)),
           Time(
               frames, dir / "convert", ".png",
               [&peak](const fs::path& in, const fs::path& out) {
                   return kxbench::RunKeepingPeak(
                       {"/usr/bin/convert", in.string(), "-define", "png:compression-level=9", out.string()}, peak);
               },
               &peak));
    peak = -1;
    Report("256", "pngquant --speed 1", Time(frames, dir / "ours_256", ".png", ours(png, true)),
           Time(
               frames, dir / "pngquant", ".png",
               [&peak](const fs::path& in, const fs::path& out) {
                   return kxbench::RunKeepingPeak({"/usr/bin/pngquant", "--speed", "1", "--force", "--output",
                                                   out.string(), "256", in.string()},
                                                  peak);
               },
               &peak));
    peak = -1;
    Report("JPEG", "cjpeg -quality 80 -sample 2x2", Time(frames, dir / "ours_jpg", ".jpg", ours(jpeg, false)),
           Time(
               frames, dir / "cjpeg", ".jpg",
               [&peak](const fs::path& in, const fs::path& out) {
                   fs::path ppm = in;
                   ppm.replace_extension(".ppm");
                   return kxbench::RunKeepingPeak({"/usr/bin/cjpeg", "-quality", "80", "-sample", "2x2", "-outfile",
                                                   out.string(), ppm.string()},
                                                  peak);
               },
               &peak));
}

// A project of 100 slides at 1280x720 whose backgrounds are ten test pictures.
bool MakeShowProject(CKXProject& project, const fs::path& dir)
{
    if (project.Create(Wx(dir / "show.lwproj"), true, "Show", wxString()) != 0)
        return false;
    project.SetSize(1280, 720);
    const std::vector<fs::path> frames = MakeFrames(dir / "backgrounds", 10);
    std::vector<CKXResourceItemInfo*> pictures;
    for (const fs::path& frame : frames) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        const wxImage image(Wx(frame), wxBITMAP_TYPE_PNG);
        if (!project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1))
            return false;
        pictures.push_back(item);
    }
    for (int i = 0; i < 100; ++i) {
        auto* slide = new CKXSlide(&project);
        slide->SetStoredDuration(3000);
        slide->SetName(wxString::Format("Step %d", i + 1));
        if (!pictures.empty())
            slide->SetBgImageAndRect(pictures[i % pictures.size()], wxRect(0, 0, 1280, 720));
        project.AddSlide(slide);
    }
    return project.Save() == 0;
}

// One export of the show, bare or through the entry with its dialog accepted at once.
int ExportShow(const std::string& how, const fs::path& dir)
{
    CKXProject project;
    if (!MakeShowProject(project, dir))
        return 1;
    const auto t0 = std::chrono::steady_clock::now();
    if (how == "bare") {
        CKXHTMLGenerator generator(&project);
        wxJSONValue options;
        options["output.location"] = Wx(dir / "show" / "HTML");
        options["template.location"] = KXConfig::Get()->GetAppDir() + "/templates/html/";
        generator.SetOptions(options);
        if (generator.Run() != 0)
            return 1;
    } else {
        // OK pressed as soon as the dialog shows: its own checks and storing, then the export.
        wxTheApp->CallAfter([] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CKXExportHTMLDlg*>(window)) {
                    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                    ok.SetEventObject(dialog->FindWindow(wxID_OK));
                    dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
                }
        });
        kxExportToHTMLSlideShow(nullptr, &project);
    }
    const double seconds = kxbench::Seconds(t0);
    const bool written = fs::exists(dir / "show" / "HTML" / "index.html") &&
                         fs::exists(dir / "show" / "HTML" / "images" / "slide_100.png");
    std::printf("100 slides, 1280x720, HTML slide show (%s): %.2f s%s\n", how.c_str(), seconds,
                written ? "" : "  (NOT WRITTEN)");
    project.Close(false);
    return written ? 0 : 1;
}

long PeakRssOfChild(const std::string& self, const std::string& how, const fs::path& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    return kxbench::PeakRssOfChildMB({self, "--show", how, dir.string()});
}

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "documents");
    if (!session.Started())
        return 2;
    if (argc == 4 && std::string(argv[1]) == "--show")
        return ExportShow(argv[2], argv[3]);

    const fs::path dir = session.GetWorkDir() / "work";
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    Codecs(dir, argc > 1 ? std::atoi(argv[1]) : 20);
    // The child's own figures go to its standard output, which Spawn drops: time again here.
    for (const char* how : {"bare", "entry"}) {
        const auto t0 = std::chrono::steady_clock::now();
        const long rss = PeakRssOfChild(argv[0], how, dir / how);
        std::printf("100 slides, 1280x720, HTML slide show (%s), whole child: %.2f s, peak resident size %ld MB\n",
                    how, kxbench::Seconds(t0), rss);
    }
    return 0;
}
