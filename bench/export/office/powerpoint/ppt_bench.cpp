// The PowerPoint export's slide pictures beside ImageMagick on the same pixels, and the whole
// run for N slides (default 100) beside that conversion alone, which is the floor: every run
// must at least encode its pictures.
// - ours: the pictures the presentation carries (ppt/media), written with the default options;
// - theirs: `convert -strip -define png:compression-level=9` of each of those pictures.
// Usage: xvfb-run bench_export_powerpoint [slides]   (from a Release build)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "bench/benchutil.h"
#include "bench/export/office/officebenchproject.h"
#include "bench/guibenchutil.h"
#include "export/office/powerpoint/kxpptgenerator.h"

namespace fs = std::filesystem;

namespace {

using kxbench::Backgrounds;
using kxbench::Height;
using kxbench::Width;

// The presentation's pictures written out one file each; their paths.
std::vector<fs::path> ExtractPictures(const fs::path& pptx, const fs::path& dir)
{
    fs::create_directories(dir);
    std::vector<fs::path> pictures;
    wxFileInputStream file(wxString::FromUTF8(pptx.string()));
    wxZipInputStream zip(file);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        const std::string name = entry->GetName(wxPATH_UNIX).utf8_string();
        if (name.rfind("ppt/media/", 0) != 0 || name.substr(name.size() - 4) != ".png")
            continue;
        const fs::path out = dir / fs::path(name).filename();
        std::ofstream stream(out, std::ios::binary);
        char buf[65536];
        while (zip.Read(buf, sizeof buf).LastRead() > 0)
            stream.write(buf, std::streamsize(zip.LastRead()));
        pictures.push_back(out);
    }
    return pictures;
}

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "powerpoint");
    if (!session.Started())
        return 2;
    const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const fs::path dir = session.GetWorkDir() / "work";
    std::printf("load average: %s\n", kxbench::LoadAverage().c_str());
    CKXProject project;
    if (!kxbench::MakeOfficeProject(project, dir / "project", slides,
                                    kxbench::MakeTestFrames(dir / "frames", Width, Height, Backgrounds)))
        return 1;

    const fs::path pptx = dir / "Course.pptx";
    const auto t0 = std::chrono::steady_clock::now();
    {
        CKXPptGenerator generator(&project);
        wxJSONValue options;
        options["output_file"] = wxString::FromUTF8(pptx.string());
        options["img_png_opt_level"] = 0;
        generator.SetOptions(options);
        if (generator.Generate() != 0) {
            std::fprintf(stderr, "the export failed: %s\n", generator.GetLastError().utf8_string().c_str());
            return 1;
        }
    }
    const double run = kxbench::Seconds(t0);

    std::uintmax_t ours = 0;
    std::uintmax_t theirs = 0;
    const std::vector<fs::path> pictures = ExtractPictures(pptx, dir / "ours");
    fs::create_directories(dir / "theirs");
    const auto t1 = std::chrono::steady_clock::now();
    for (const fs::path& picture : pictures)
        if (!kxbench::Run({"/usr/bin/convert", picture.string(), "-strip", "-define", "png:compression-level=9",
                           (dir / "theirs" / picture.filename()).string()}))
            std::fprintf(stderr, "convert failed on %s\n", picture.c_str());
    const double floor = kxbench::Seconds(t1);
    for (const fs::path& picture : pictures) {
        ours += fs::file_size(picture);
        theirs += fs::file_size(dir / "theirs" / picture.filename());
    }
    std::printf("%d slides of %dx%d, %zu pictures\n", slides, Width, Height, pictures.size());
    std::printf("pictures: ours %ju B, convert -define png:compression-level=9 %ju B, size ratio %.3fx\n", ours,
                theirs, double(ours) / double(theirs));
    std::printf("whole export %.2f s, convert of the same pictures alone %.2f s, time ratio %.2fx\n", run, floor,
                run / floor);
    project.Close(false);
    return 0;
}
