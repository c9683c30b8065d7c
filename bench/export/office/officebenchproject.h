// The project the Office export benchmarks share: slides of 1920x1080 whose backgrounds are
// test pictures in turn, named and described, saved in a folder of their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>

#include "bench/benchutil.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace kxbench {

// One export run in a child of the benchmark ("self --export kind dir slides"): its time, the
// size of the file it writes (out, in dir) and its peak memory.
struct ExportFigures
{
    double seconds = 0;
    std::uintmax_t bytes = 0;
    long rssMB = 0;
};

inline ExportFigures MeasureExportChild(const char* self, const std::string& kind, const std::filesystem::path& dir,
                                        int slides, const std::string& out)
{
    std::filesystem::create_directories(dir);
    ExportFigures f;
    const auto t0 = std::chrono::steady_clock::now();
    f.rssMB = PeakRssOfChildMB({self, "--export", kind, dir.string(), std::to_string(slides)});
    f.seconds = Seconds(t0);
    f.bytes = std::filesystem::exists(dir / out) ? std::filesystem::file_size(dir / out) : 0;
    return f;
}

inline constexpr int Width = 1920;
inline constexpr int Height = 1080;
inline constexpr int Backgrounds = 10;

inline wxString Wx(const std::filesystem::path& p)
{
    return wxString::FromUTF8(p.string());
}

// slides slides whose backgrounds are the frames in turn, described and named.
inline bool MakeOfficeProject(CKXProject& project, const std::filesystem::path& dir, int slides,
                              const std::vector<std::filesystem::path>& frames)
{
    std::filesystem::create_directories(dir);
    if (frames.empty()) {
        std::fprintf(stderr, "no background pictures (ffmpeg)\n");
        return false;
    }
    if (const int rc = project.Create(Wx(dir / "course.lwproj"), true, "Course", wxString()); rc != 0) {
        std::fprintf(stderr, "could not create the project file: %d\n", rc);
        return false;
    }
    project.SetSize(Width, Height);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::vector<CKXResourceItemInfo*> pictures;
    for (const std::filesystem::path& frame : frames) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        const wxImage image(Wx(frame), wxBITMAP_TYPE_PNG);
        if (!project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1)) {
            std::fprintf(stderr, "could not store %s\n", frame.c_str());
            return false;
        }
        pictures.push_back(item);
    }
    for (int i = 0; i < slides; ++i) {
        auto* slide = new CKXSlide(&project);
        slide->SetStoredDuration(3000);
        slide->SetName(wxString::Format("Step %d", i + 1));
        slide->SetDescription("Click the button to go on.");
        slide->SetBgImageAndRect(pictures[size_t(i) % pictures.size()], wxRect(0, 0, Width, Height));
        project.AddSlide(slide);
    }
    return project.Save() == 0;
}

} // namespace kxbench
