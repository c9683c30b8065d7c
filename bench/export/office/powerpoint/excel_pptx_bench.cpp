// The Excel export of a project of screenshot slides beside the PowerPoint export of the same
// project: time, bytes written and peak resident size of each, each run in a child of its own.
// Every slide holds a callout drawn as a picture in the workbook, the same on every slide, and
// the backgrounds repeat every ten slides, so what the workbook stores once shows in its size.
// Usage: xvfb-run bench_export_excel_pptx [slides]   (default 100, from a Release build)
//        bench_export_excel_pptx --export excel|pptx <folder> <slides>   (one export)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchutil.h"
#include "bench/export/office/officebenchproject.h"
#include "bench/guibenchutil.h"
#include "export/office/kxexcelgenerator.h"
#include "export/office/powerpoint/kxpptgenerator.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/styles/kxstyle.h"

namespace fs = std::filesystem;

namespace {

int Export(const std::string& kind, const fs::path& dir, int slides)
{
    CKXProject project;
    if (!kxbench::MakeOfficeProject(project, dir / "project", slides,
                                    kxbench::MakeTestFrames(dir / "frames", kxbench::Width, kxbench::Height,
                                                            kxbench::Backgrounds)))
        return 1;
    for (CKXSlide* slide : project.GetSlideList()) {
        auto* note = new CKXNote;
        note->SetShapeType(kxSHAPE_RECTANGLE_CALLOUT);
        note->SetNoteType(kxNOTE_SHAPE);
        note->SetRect(wxRect(200, 150, 480, 160));
        note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFFFFF2A8u));
        note->SetHtmlText("<p>Click <b>Save</b> to keep your work.</p>");
        slide->AddTopLevelControl(note, -1);
    }
    wxJSONValue options;
    int rc = 0;
    const auto t0 = std::chrono::steady_clock::now();
    if (kind == "excel") {
        options["output_file"] = kxbench::Wx(dir / "Course.xlsx");
        options["desc_pos"] = 2;
        options["use_native_object"] = false;
        CKXExcelWrapper generator(&project);
        generator.SetOptions(options);
        rc = generator.Generate();
    } else {
        options["output_file"] = kxbench::Wx(dir / "Course.pptx");
        CKXPptGenerator generator(&project);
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
    kxbench::GuiBenchSession session(argc, argv, "excel_pptx");
    if (!session.Started())
        return 2;
    if (argc == 5 && std::string(argv[1]) == "--export")
        return Export(argv[2], argv[3], std::atoi(argv[4]));

    const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const fs::path dir = session.GetWorkDir() / "work";
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    std::printf("%d screenshot slides of %dx%d with a callout each (whole child, project made inside):\n", slides,
                kxbench::Width, kxbench::Height);
    const kxbench::ExportFigures excel = kxbench::MeasureExportChild(argv[0], "excel", dir / "excel", slides, "Course.xlsx");
    const kxbench::ExportFigures pptx = kxbench::MeasureExportChild(argv[0], "pptx", dir / "pptx", slides, "Course.pptx");
    std::printf("Excel      %.2f s %10ju B %5ld MB\nPowerPoint %.2f s %10ju B %5ld MB\n", excel.seconds, excel.bytes,
                excel.rssMB, pptx.seconds, pptx.bytes, pptx.rssMB);
    std::printf("ratios Excel/PowerPoint: time %.2fx  bytes %.2fx  peak resident size %.2fx\n",
                excel.seconds / pptx.seconds, double(excel.bytes) / double(pptx.bytes),
                double(excel.rssMB) / double(pptx.rssMB));
    return excel.bytes && pptx.bytes ? 0 : 1;
}
