// The Word export of a 100-slide project in the table layout, every slide on a drawing canvas,
// beside the same project exported as a workbook by the Excel generator, which shares the
// slide-picture step and so is the floor: time, bytes written and peak resident size of each
// export, each run in a child of its own, and the peak of a one-slide export beside it: the
// peak must not grow with the slides.
// Usage: xvfb-run bench_export_word [slides]   (default 100)
//        bench_export_word --export word|excel <folder> <slides>   (one export)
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

namespace fs = std::filesystem;

namespace {

int Export(const std::string& kind, const fs::path& dir, int slides)
{
    CKXProject project;
    if (!kxbench::MakeOfficeProject(project, dir / "project", slides,
                                    kxbench::MakeTestFrames(dir / "frames", kxbench::Width, kxbench::Height,
                                                            kxbench::Backgrounds)))
        return 1;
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

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "word");
    if (!session.Started())
        return 2;
    if (argc == 5 && std::string(argv[1]) == "--export")
        return Export(argv[2], argv[3], std::atoi(argv[4]));

    const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const fs::path dir = session.GetWorkDir() / "work";
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    std::printf("%d slides of %dx%d, table layout, description on the left (whole child, project made "
                "inside):\n",
                slides, kxbench::Width, kxbench::Height);
    const kxbench::ExportFigures word = kxbench::MeasureExportChild(argv[0], "word", dir / "word", slides, "Course.docx");
    const kxbench::ExportFigures excel = kxbench::MeasureExportChild(argv[0], "excel", dir / "excel", slides, "Course.xlsx");
    std::printf("Word  %.2f s %10ju B %5ld MB\nExcel %.2f s %10ju B %5ld MB\n", word.seconds, word.bytes, word.rssMB,
                excel.seconds, excel.bytes, excel.rssMB);
    std::printf("ratios Word/Excel: time %.2fx  bytes %.2fx  peak resident size %.2fx\n", word.seconds / excel.seconds,
                double(word.bytes) / double(excel.bytes), double(word.rssMB) / double(excel.rssMB));
    // The same exports of one slide: what the process needs whatever the slides (libraries,
    // the project made inside); a peak that grows with the slides holds their pictures.
    const kxbench::ExportFigures word1 = kxbench::MeasureExportChild(argv[0], "word", dir / "word1", 1, "Course.docx");
    const kxbench::ExportFigures excel1 = kxbench::MeasureExportChild(argv[0], "excel", dir / "excel1", 1, "Course.xlsx");
    std::printf("peak resident size of 1 slide: Word %ld MB, Excel %ld MB; growth to %d slides: Word %+ld MB, "
                "Excel %+ld MB\n",
                word1.rssMB, excel1.rssMB, slides, word.rssMB - word1.rssMB, excel.rssMB - excel1.rssMB);
    return word.bytes && excel.bytes ? 0 : 1;
}
