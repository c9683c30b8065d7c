// The Word export of a 100-slide project in the table layout, every slide on a drawing canvas,
// beside the same project exported as a workbook by the Excel generator, which shares the
// slide-picture step and so is the floor: time, bytes written and peak resident size of each
// export, each run in a child of its own, and the peak of a one-slide export beside it: the
// peak must not grow with the slides.
// The projects are made and saved here first; each child opens its project file and exports
// it, as an author exports a saved course. A child that made the project itself would also
// hold the pictures the project keeps decoded after they are inserted (ten 1080p backgrounds,
// 62 MB), which is the editing session's, not the export's.
// Usage: xvfb-run bench_export_word [slides]   (default 100)
//        bench_export_word --export word|excel <project file> <out folder>   (one export)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/benchutil.h"
#include "bench/export/office/officebenchproject.h"
#include "bench/guibenchutil.h"
#include "export/office/kxexcelgenerator.h"
#include "export/office/kxwordgenerator.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace fs = std::filesystem;

namespace {

int Export(const std::string& kind, const fs::path& file, const fs::path& dir)
{
    // The program resolves a slide's pictures through the resource library; without one, the
    // project's own pictures are all there is.
    kxSetResourceItemLookup([](int id, CKXProject* owner) -> CKXResourceItemInfo* {
        CKXResourcesTableMan* table = owner ? owner->GetResourcesTable() : nullptr;
        return table ? table->GetItemById(id) : nullptr;
    });
    CKXProject project;
    if (const int rc = project.Open(kxbench::Wx(file), wxString()); rc != 0) {
        std::fprintf(stderr, "could not open %s: %d\n", file.c_str(), rc);
        return 1;
    }
    wxJSONValue options;
    options["desc_pos"] = 2;
    options["slide_per_page"] = 0;
    int rc = 0;
    const auto t0 = std::chrono::steady_clock::now();
    if (kind == "word") {
        options["output_file"] = kxbench::Wx(dir / "Course.docx");
        CKXWordGenerator generator(&project);
        generator.SetOptions(options);
        rc = generator.Generate();
    } else {
        options["output_file"] = kxbench::Wx(dir / "Course.xlsx");
        CKXExcelWrapper generator(&project);
        generator.SetOptions(options);
        rc = generator.Generate();
    }
    std::printf("  %-5s export alone: %.2f s, result %d\n", kind.c_str(), kxbench::Seconds(t0), rc);
    project.Close(false);
    return rc;
}

// A saved project of slides slides in dir; its file, or empty when it could not be made.
fs::path SaveProject(const fs::path& dir, int slides)
{
    CKXProject project;
    const bool made = kxbench::MakeOfficeProject(
        project, dir, slides, kxbench::MakeTestFrames(dir / "frames", kxbench::Width, kxbench::Height, kxbench::Backgrounds));
    project.Close(false);
    return made ? dir / "course.lwproj" : fs::path();
}

kxbench::ExportFigures MeasureExport(const char* self, const std::string& kind, const fs::path& project,
                                     const fs::path& dir, const std::string& out)
{
    fs::create_directories(dir);
    const kxbench::ChildRun run = kxbench::MeasureChild({self, "--export", kind, project.string(), dir.string()});
    kxbench::ExportFigures f;
    f.seconds = run.seconds;
    f.rssMB = run.rssMB;
    f.bytes = fs::exists(dir / out) ? fs::file_size(dir / out) : 0;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "word");
    if (!session.Started())
        return 2;
    if (argc == 5 && std::string(argv[1]) == "--export")
        return Export(argv[2], argv[3], argv[4]);

    const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const fs::path dir = session.GetWorkDir() / "work";
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    std::printf("%d slides of %dx%d, table layout, description on the left (whole child: the saved "
                "project opened and exported):\n",
                slides, kxbench::Width, kxbench::Height);
    const fs::path project = SaveProject(dir / "project", slides);
    const fs::path project1 = SaveProject(dir / "project1", 1);
    if (project.empty() || project1.empty())
        return 1;
    const kxbench::ExportFigures word = MeasureExport(argv[0], "word", project, dir / "word", "Course.docx");
    const kxbench::ExportFigures excel = MeasureExport(argv[0], "excel", project, dir / "excel", "Course.xlsx");
    std::printf("Word  %.2f s %10ju B %5ld MB\nExcel %.2f s %10ju B %5ld MB\n", word.seconds, word.bytes, word.rssMB,
                excel.seconds, excel.bytes, excel.rssMB);
    std::printf("ratios Word/Excel: time %.2fx  bytes %.2fx  peak resident size %.2fx\n", word.seconds / excel.seconds,
                double(word.bytes) / double(excel.bytes), double(word.rssMB) / double(excel.rssMB));
    // The same exports of one slide: what the process needs whatever the slides (libraries,
    // the project made inside); a peak that grows with the slides holds their pictures.
    const kxbench::ExportFigures word1 = MeasureExport(argv[0], "word", project1, dir / "word1", "Course.docx");
    const kxbench::ExportFigures excel1 = MeasureExport(argv[0], "excel", project1, dir / "excel1", "Course.xlsx");
    std::printf("peak resident size of 1 slide: Word %ld MB, Excel %ld MB; growth to %d slides: Word %+ld MB, "
                "Excel %+ld MB\n",
                word1.rssMB, excel1.rssMB, slides, word.rssMB - word1.rssMB, excel.rssMB - excel1.rssMB);
    return word.bytes && excel.bytes ? 0 : 1;
}
