// N slides, each its own picture filling the slide, a title and a text box, built through
// automation calls to the presentation model and saved as .pptx, beside zip packing the same
// parts (kxbench::CompareWithZip), for N = 50 and 500: the save's wall and CPU time, the whole
// child's and both sides' peak resident size; then the saved file opened again in a child (its
// whole run and peak; the peer has nothing to open).
// Usage: bench_platform_office_presentation [work folder]
//        bench_platform_office_presentation --save <slides> <folder> | --open <file>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "bench/benchutil.h"
#include "platform/office/kxautomationobject.h"
#include "platform/office/kxdispatch.h"
#include "platform/office/presentation/kxpresentationmodel.h"

namespace fs = std::filesystem;

namespace {

// The parent writes the pictures and the save child reads them by this one rule, so both sides
// must keep the same numbers: n = 7 gives p7.png, with no leading zeros.
fs::path PictureOf(const fs::path& dir, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "p%d.png", n);
    return dir / name;
}

// The object a member gives, as a new automation object.
std::unique_ptr<KXAutomationObject> Object(KXAutomationObject& from, const wxString& member,
                                           std::vector<wxVariant> args = {}, bool call = false)
{
    wxVariant r;
    // The call flag picks between a method call and a property read: "Add" and "AddPicture" go out
    // as methods, "Slides" and "Shapes" as property reads.
    from.Invoke(member, call ? KX_DISPATCH_METHOD : KX_DISPATCH_PROPERTYGET, r, int(args.size()), args.data());
    return std::make_unique<KXAutomationObject>(kxVariantDispatch(r));
}

// Runs in a child process and needs p1.png up to p<slides>.png already in dir. The parent learns
// the outcome from the exit code: 0 only when the saved file exists.
int Save(int slides, const fs::path& dir)
{
    wxInitializer init;
    wxLog::EnableLogging(false);
    KXAutomationObject app(kxCreatePresentationApplication());
    // The temporary "Presentations" object lives until the end of the full statement, so it is
    // still there while Add runs and is gone afterwards; only the new presentation is kept.
    auto pres = Object(*Object(app, "Presentations"), "Add", {wxVariant(0L)}, true);
    auto setup = Object(*pres, "PageSetup");
    // 720 x 540 has the 4:3 shape of the 320 x 240 pictures, so a picture stretched over the whole
    // slide keeps its proportions.
    setup->PutProperty("SlideWidth", wxVariant(720.0));
    setup->PutProperty("SlideHeight", wxVariant(540.0));
    auto list = Object(*pres, "Slides");
    for (int i = 1; i <= slides; ++i) {
        // Slide indexes start at 1, and i is always one past the slides added so far, so each
        // slide goes to the end. The cast to long is needed because wxVariant has no constructor
        // for int.
        auto slide = Object(*list, "Add", {wxVariant(long(i)), wxVariant(11L)}, true);
        auto shapes = Object(*slide, "Shapes");
        const std::string picture = PictureOf(dir, i).string();
        // The last four arguments are left, top, width and height; they must follow the page size
        // set above for the picture to fill the slide.
        auto pic = Object(*shapes, "AddPicture",
                          {wxVariant(wxString(picture)), wxVariant(0L), wxVariant(-1L), wxVariant(0.0), wxVariant(0.0),
                           wxVariant(720.0), wxVariant(540.0)},
                          true);
        auto title = Object(*Object(*Object(*shapes, "Title"), "TextFrame"), "TextRange");
        title->PutProperty("Text", wxVariant(wxString::Format("Slide %d", i)));
        // The box spans 40 to 640 across and 400 to 480 down, inside the 720 x 540 page.
        auto box = Object(*shapes, "AddTextbox",
                          {wxVariant(1L), wxVariant(40.0), wxVariant(400.0), wxVariant(600.0), wxVariant(80.0)}, true);
        Object(*Object(*box, "TextFrame"), "TextRange")
            ->PutProperty("Text", wxVariant(wxString("The description of the slide, long enough to wrap.")));
        // Stopping here keeps a presentation that lacks a picture or a text box from being timed
        // as if it were complete.
        if (!pic->IsOk() || !box->IsOk())
            return 1;
    }
    const fs::path out = dir / ("model" + std::to_string(slides) + ".pptx");
    // Started only after all slides are built, so the recorded figures cover SaveAs alone, while
    // the parent measures the whole child.
    const kxbench::SaveTimer timer;
    pres->CallMethod("SaveAs", wxVariant(wxString(out.string())), wxVariant(24L));
    timer.Record(out);
    return fs::exists(out) ? 0 : 1;
}

int Open(const fs::path& file)
{
    wxInitializer init;
    wxLog::EnableLogging(false);
    KXAutomationObject app(kxCreatePresentationApplication());
    auto pres = Object(*Object(app, "Presentations"), "Open",
                       {wxVariant(wxString(file.string())), wxVariant(-1L), wxVariant(0L), wxVariant(0L)}, true);
    // IsOk is tested first, so the slides are asked for only on a presentation that opened. An
    // empty presentation counts as a failure too.
    return pres->IsOk() && Object(*pres, "Slides")->GetProperty("Count").GetLong() > 0 ? 0 : 1;
}

} // namespace

// The child modes must be matched before the folder argument is read; otherwise "--save" would be
// taken as the name of a work folder.
int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--save")
        return Save(std::stoi(argv[2]), argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--open")
        return Open(argv[2]);

    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pellora-bench-pptx";
    // A work folder given by the user loses whatever it held, here and again at the end of the
    // run, so it should be one used for nothing else.
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The toolkit lives only in this block and is shut down before any child is measured.
        // SaveFile can write PNG only once the handler is registered.
        wxInitializer init;
        wxImage::AddHandler(new wxPNGHandler);
        for (int n = 1; n <= 500; ++n) {
            wxImage image(320, 240);
            unsigned char* data = image.GetData();
            // The remainder stays within 0 to 250, so it fits a byte, and n shifts the pattern:
            // picture 1 starts 13, 20, 27 and picture 2 starts 26, 33, 40.
            for (int p = 0; p < 320 * 240 * 3; ++p)
                data[p] = (unsigned char)((p * 7 + n * 13) % 251);
            if (!image.SaveFile(PictureOf(dir, n).string(), wxBITMAP_TYPE_PNG)) {
                std::fprintf(stderr, "cannot write the pictures\n");
                return 1;
            }
        }
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    kxbench::PrintZipHeader("slides");
    // The header, like each row below, is left without a line end, so the two columns for opening
    // can be added to it.
    std::printf(" %8s %8s\n", "open s", "open MB");
    for (int slides : {50, 500}) {
        const fs::path out = dir / ("model" + std::to_string(slides) + ".pptx");
        kxbench::ZipComparison c;
        // The child's arguments must match the --save form in main, and out must be the name Save
        // builds: 50 slides give model50.pptx in dir.
        if (!kxbench::CompareWithZip({self, "--save", std::to_string(slides), dir.string()}, out, dir, c)) {
            std::fprintf(stderr, "the model's save failed\n");
            return 1;
        }
        std::vector<double> opens;
        long openMB = 0;
        for (int rep = 0; rep < 3; ++rep) {
            const kxbench::ChildRun r = kxbench::MeasureChild({self, "--open", out.string()});
            if (r.seconds < 0) {
                std::fprintf(stderr, "opening the saved file failed\n");
                return 1;
            }
            opens.push_back(r.seconds);
            openMB = std::max(openMB, r.rssMB);
        }
        // Printed only after all three openings have succeeded, so a failure leaves no
        // half-finished row in the table.
        kxbench::PrintZipRow(slides, c);
        std::printf(" %8.3f %8ld\n", kxbench::Median(opens), openMB);
    }
    fs::remove_all(dir);
    return 0;
}
