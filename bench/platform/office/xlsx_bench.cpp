// A workbook of N pictures (one per row, with a title cell each) saved as .xlsx by the
// spreadsheet model, beside zip packing the same parts (kxbench::CompareWithZip), for N = 50
// and 500: the save's wall and CPU time, the whole child's and both sides' peak resident
// size. The model copies each picture into its private folder when it is added and streams it
// into the package, so its peak size should stay flat as N grows.
// Usage: bench_platform_office [work folder]   (default: a folder in the temp folder)
//        bench_platform_office --child <count> <folder>   (one measured save)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "bench/benchutil.h"
#include "platform/office/kxautomationobject.h"
#include "platform/office/kxdispatch.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 500;

fs::path Picture(const fs::path& dir, int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "p%03d.png", i);
    return dir / "pictures" / name;
}

bool MakePictures(const fs::path& dir)
{
    fs::create_directories(dir / "pictures");
    wxImage::AddHandler(new wxPNGHandler);
    std::mt19937 random(7);
    for (int i = 0; i < kPictures; ++i) {
        wxImage image(160, 120);
        unsigned char* data = image.GetData();
        for (int p = 0; p < 160 * 120 * 3; ++p)
            data[p] = (unsigned char)((p / 3 % 160) + (random() % 32));
        if (!image.SaveFile(Picture(dir, i).string(), wxBITMAP_TYPE_PNG))
            return false;
    }
    return true;
}

KXAutomationObject* Object(const KXAutomationObject& from, const wxString& member, std::vector<wxVariant> args = {})
{
    auto* obj = new KXAutomationObject();
    from.GetObject(*obj, member, int(args.size()), args.data());
    return obj;
}

int SaveWorkbook(int count, const fs::path& dir)
{
    wxInitializer init;
    wxLog::EnableLogging(false);
    KXAutomationObject app;
    if (!app.CreateInstance("Excel.Application"))
        return 1;
    std::unique_ptr<KXAutomationObject> books(Object(app, "Workbooks"));
    const wxVariant added = books->CallMethod("Add");
    KXAutomationObject book(static_cast<KXDispatch*>(added.GetVoidPtr()));
    std::unique_ptr<KXAutomationObject> sheet(Object(*std::unique_ptr<KXAutomationObject>(Object(book, "Worksheets")), "Item",
                                                     {wxVariant(1L)}));
    std::unique_ptr<KXAutomationObject> cells(Object(*sheet, "Cells"));
    std::unique_ptr<KXAutomationObject> shapes(Object(*sheet, "Shapes"));
    for (int i = 0; i < count; ++i) {
        const long row = 2 * i + 1;
        std::unique_ptr<KXAutomationObject> title(Object(*cells, "Item", {wxVariant(row), wxVariant(1L)}));
        title->PutProperty("Value", wxVariant(wxString::Format("Slide %d", i + 1)));
        std::unique_ptr<KXAutomationObject> picRow(Object(*cells, "Item", {wxVariant(row + 1), wxVariant(1L)}));
        picRow->PutProperty("RowHeight", wxVariant(95.0));
        const double top = picRow->GetProperty("Top").GetDouble();
        const wxVariant args[] = {wxVariant(wxString(Picture(dir, i).string())), wxVariant(0L), wxVariant(-1L), wxVariant(0.0),
                                  wxVariant(top), wxVariant(-1.0), wxVariant(-1.0)};
        const wxVariant pic = shapes->CallMethod("AddPicture", 7, args);
        if (pic.IsNull())
            return 1;
        static_cast<KXDispatch*>(pic.GetVoidPtr())->Release();
    }
    const fs::path out = dir / ("model" + std::to_string(count) + ".xlsx");
    const kxbench::SaveTimer timer;
    book.CallMethod("SaveAs", wxVariant(wxString(out.string())), wxVariant(51L));
    timer.Record(out);
    return fs::exists(out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child")
        return SaveWorkbook(std::stoi(argv[2]), argv[3]);

    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "pellora-bench-xlsx";
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        wxInitializer init;
        if (!MakePictures(dir)) {
            std::fprintf(stderr, "cannot write the pictures\n");
            return 1;
        }
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    kxbench::PrintZipHeader("pictures");
    std::printf("\n");
    for (int count : {50, kPictures}) {
        kxbench::ZipComparison c;
        if (!kxbench::CompareWithZip({self, "--child", std::to_string(count), dir.string()}, dir / ("model" + std::to_string(count) + ".xlsx"), dir, c)) {
            std::fprintf(stderr, "the model's save failed\n");
            return 1;
        }
        kxbench::PrintZipRow(count, c);
        std::printf("\n");
    }
    fs::remove_all(dir);
    return 0;
}
