// A document of N pages, each a heading, a paragraph, a 3 x 2 table and a drawing canvas
// with a picture and a text box, built through the Word wrappers and saved as .docx by the
// word-processor model, beside zip packing the same parts (kxbench::CompareWithZip), for N = 20
// and 200: the save's wall and CPU time, the whole child's and both sides' peak resident size.
// Usage: bench_export_office_automation [work folder]
//        bench_export_office_automation --child <pages> <folder>   (one measured build and save)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "bench/benchutil.h"
#include "export/office/automation/kxword.h"

namespace fs = std::filesystem;

namespace {

int BuildAndSave(int pages, const fs::path& dir)
{
    wxInitializer init;
    wxLog::EnableLogging(false);
    KXWordApplication app;
    if (!app.CreateInstance())
        return 1;
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    KXWordSelection sel = app.GetSelection();
    const std::string picture = (dir / "slide.png").string();
    for (int i = 0; i < pages; ++i) {
        sel.SetStyle(-2);
        sel.TypeText(wxString::Format("Slide %d", i + 1));
        sel.TypeParagraph();
        sel.SetStyle(-1);
        sel.TypeText("The description of the slide, long enough to wrap over a line or two of the page.");
        sel.TypeParagraph();
        KXWordTable table = doc.GetTables().Add(sel.GetRange(), 3, 2);
        for (long r = 1; r <= 3; ++r)
            for (long c = 1; c <= 2; ++c)
                table.Cell(r, c).GetRange().SetText(wxString::Format("cell %ld.%ld", r, c));
        KXWordShape canvas = doc.GetShapes().AddCanvas(0, 0, 400, 250, sel.GetRange());
        KXWordCanvasItems items = canvas.GetCanvasItems();
        items.AddPicture(picture, false, true, 0, 0, 320, 200);
        items.AddTextbox(1, 200, 150, 150, 40).GetTextFrame().GetTextRange().SetText("Click here");
        if (!table.IsOk() || !items.IsOk())
            return 1;
        sel.InsertBreak(7);
    }
    const fs::path out = dir / ("model" + std::to_string(pages) + ".docx");
    const kxbench::SaveTimer timer;
    doc.SaveAs(out.string(), 12);
    timer.Record(out);
    return fs::exists(out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child")
        return BuildAndSave(std::stoi(argv[2]), argv[3]);

    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pellora-bench-docx";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        wxInitializer init;
        wxImage::AddHandler(new wxPNGHandler);
        wxImage image(640, 400);
        unsigned char* data = image.GetData();
        for (int p = 0; p < 640 * 400 * 3; ++p)
            data[p] = (unsigned char)(p * 7 % 251);
        if (!image.SaveFile((dir / "slide.png").string(), wxBITMAP_TYPE_PNG)) {
            std::fprintf(stderr, "cannot write the picture\n");
            return 1;
        }
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    kxbench::PrintZipHeader("pages");
    std::printf("\n");
    for (int pages : {20, 200}) {
        kxbench::ZipComparison c;
        if (!kxbench::CompareWithZip({self, "--child", std::to_string(pages), dir.string()}, dir / ("model" + std::to_string(pages) + ".docx"), dir, c)) {
            std::fprintf(stderr, "the model's save failed\n");
            return 1;
        }
        kxbench::PrintZipRow(pages, c);
        std::printf("\n");
    }
    fs::remove_all(dir);
    return 0;
}
