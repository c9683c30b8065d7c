// A 40-slide deck (a title box, a filled shape with text and an oval each) saved as .pptx, then
// every slide drawn to a 960 x 720 PNG through the model's slide export, beside
// `soffice --headless --convert-to pdf` plus `pdftoppm -r 96 -png` on the same file. Prints
// the wall times, the ratio, both sides' peak resident size (ours this process so far, the
// peers each their child's), each slide's mean time and that of the chooser's thumbnails (which
// its 100 ms tick bounds), and how far the two sets of pictures are apart.
// Usage: xvfb-run bench_export_office_powerpoint [slides]   (default 40)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

#include <wx/image.h>
#include <wx/log.h>

#include "bench/benchutil.h"
#include "bench/guibenchutil.h"
#include "export/office/automation/kxppt.h"
#include "export/office/powerpoint/kxpptslidepainter.h"

namespace fs = std::filesystem;

namespace {

bool WriteDeck(const fs::path& path, int count)
{
    KXPptApplication application;
    if (!application.CreateInstance())
        return false;
    KXPptPresentation deck = application.GetPresentations().Add(0);
    deck.GetPageSetup().SetSlideWidth(720);
    deck.GetPageSetup().SetSlideHeight(540);
    for (int i = 1; i <= count; ++i) {
        KXPptSlide slide = deck.GetSlides().Add(i, 12);
        KXPptShapes shapes = slide.GetShapes();
        shapes.AddTextbox(1, 36, 24, 648, 60).GetTextFrame().GetTextRange().SetText(wxString::Format("Slide %d", i));
        KXPptShape box = shapes.AddShape(1, 72, 120, 400, 200);
        box.GetTextFrame().GetTextRange().SetText("A rectangle with some text that wraps over a line or two.");
        box.GetFill().GetForeColor().SetRGB(0x3366CC);
        shapes.AddShape(9, 500, 300, 150, 150);
    }
    deck.SaveAs(wxString::FromUTF8(path.string()), 24);
    deck.Close();
    return fs::exists(path);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    kxbench::GuiBenchSession session(argc, argv, "pptrender");
    if (!session.Started())
        return 2;
    wxLog::EnableLogging(false);
    wxInitAllImageHandlers();
    kxInstallPresentationPainters();
    const fs::path dir = session.GetWorkDir();
    const fs::path deck = dir / "deck.pptx";
    if (!WriteDeck(deck, count)) {
        std::fprintf(stderr, "cannot write the deck\n");
        return 1;
    }
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());

    KXPptApplication application;
    application.CreateInstance();
    KXPptPresentation opened = application.GetPresentations().Open(wxString::FromUTF8(deck.string()), 0, 0, 0);
    KXPptSlides slides = opened.GetSlides();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= count; ++i)
        slides.Item(i).Export(wxString::FromUTF8((dir / ("ours" + std::to_string(i) + ".png")).string()), "png", 960, 720);
    const double ours = kxbench::Seconds(start);
    const long oursMB = kxbench::SelfPeakMB();
    // What one tick of the slide chooser costs: a 720 x 540 BMP of the slide.
    const auto tick = std::chrono::steady_clock::now();
    for (int i = 1; i <= count; ++i)
        slides.Item(i).Export(wxString::FromUTF8((dir / "thumbnail.png").string()), "bmp", 720, 540);
    const double thumbnails = kxbench::Seconds(tick);
    opened.Close();
    if (!fs::exists(dir / ("ours" + std::to_string(count) + ".png"))) {
        std::fprintf(stderr, "the model drew no pictures\n");
        return 1;
    }

    const fs::path profile = dir / "lo-profile";
    const kxbench::ChildRun convert = kxbench::MeasureChild(
        {"/usr/bin/soffice", "-env:UserInstallation=file://" + profile.string(), "--headless", "--convert-to", "pdf",
         "--outdir", dir.string(), deck.string()});
    const kxbench::ChildRun raster = kxbench::MeasureChild(
        {"/usr/bin/pdftoppm", "-r", "96", "-png", (dir / "deck.pdf").string(), (dir / "peer").string()});
    if (convert.seconds < 0 || raster.seconds < 0) {
        std::fprintf(stderr, "the peer failed\n");
        return 1;
    }
    const double peer = convert.seconds + raster.seconds;
    // How far our pictures are from the peer's: the mean difference of a colour channel (0 to
    // 255) over every pixel of every slide, and the share of pixels off by more than 64.
    double sum = 0, far = 0, pixels = 0;
    const int digits = int(std::to_string(count).size());
    for (int i = 1; i <= count; ++i) {
        std::string number = std::to_string(i);
        number.insert(0, size_t(std::max(0, digits - int(number.size()))), '0');
        wxImage ours(wxString::FromUTF8((dir / ("ours" + std::to_string(i) + ".png")).string()), wxBITMAP_TYPE_PNG);
        wxImage theirs(wxString::FromUTF8((dir / ("peer-" + number + ".png")).string()), wxBITMAP_TYPE_PNG);
        if (!ours.IsOk() || !theirs.IsOk() || ours.GetSize() != theirs.GetSize()) {
            std::fprintf(stderr, "slide %d: no picture of the same size from the peer (%d, %d)\n", i, ours.IsOk() ? ours.GetWidth() : -1,
                         theirs.IsOk() ? theirs.GetWidth() : -1);
            return 1;
        }
        const unsigned char* a = ours.GetData();
        const unsigned char* b = theirs.GetData();
        const long n = long(ours.GetWidth()) * ours.GetHeight();
        for (long p = 0; p < n; ++p) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(a[3 * p + c]) - int(b[3 * p + c]));
                sum += d;
                worst = std::max(worst, d);
            }
            far += worst > 64;
        }
        pixels += double(n);
    }
    std::printf("%d slides at 960x720: ours %.3f s (%.1f ms a slide, peak %ld MB this process)   soffice %.3f s "
                "(peak %ld MB) + pdftoppm %.3f s (peak %ld MB) = %.3f s   ratio %.3fx\n",
                count, ours, ours * 1000 / count, oursMB, convert.seconds, convert.rssMB, raster.seconds, raster.rssMB,
                peer, ours / peer);
    std::printf("chooser thumbnails (720x540 BMP): %.1f ms a slide\n", thumbnails * 1000 / count);
    std::printf("difference from the peer's pictures: mean %.2f of 255 a channel, %.2f%% of pixels off by more than 64\n",
                sum / (pixels * 3), 100 * far / pixels);
    return 0;
}
