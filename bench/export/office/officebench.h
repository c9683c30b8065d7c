// What the Office export benchmarks share: a saved project of full-HD slides whose
// backgrounds are the test frames in turn, each named and described.
#pragma once

#include <cstdio>
#include <filesystem>
#include <vector>

#include <wx/image.h>

#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace kxbench {

// Creates course.lwproj in dir, stores each frame once as an image resource, then adds slides that
// refer to those resources by pointer, so the number of stored pictures follows the frames, not
// the slides. An empty frame list, a failed creation or a frame that cannot be stored prints its
// cause and returns false. A failed save also returns false, but prints nothing here.
inline bool MakeSlideProject(CKXProject& project, const std::filesystem::path& dir, int slides, int width, int height,
                             const std::vector<std::filesystem::path>& frames)
{
    std::filesystem::create_directories(dir);
    // Without a picture, the remainder that picks each background below would divide by zero.
    if (frames.empty()) {
        std::fprintf(stderr, "no background pictures (ffmpeg)\n");
        return false;
    }
    if (const int rc = project.Create(wxString::FromUTF8((dir / "course.lwproj").string()), true, "Course", wxString());
        rc != 0) {
        std::fprintf(stderr, "could not create the project file: %d\n", rc);
        return false;
    }
    project.SetSize(width, height);
    // wxImage keeps its handlers in one process-wide list, so a repeated call must not add a
    // second; the frames below need it to load.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::vector<CKXResourceItemInfo*> pictures;
    for (const std::filesystem::path& frame : frames) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        const wxImage image(wxString::FromUTF8(frame.string()), wxBITMAP_TYPE_PNG);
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
        // With 10 frames, i = 12 (Step 13) takes picture 2, stretched over the whole slide area.
        slide->SetBgImageAndRect(pictures[size_t(i) % pictures.size()], wxRect(0, 0, width, height));
        project.AddSlide(slide);
    }
    return project.Save() == 0;
}

} // namespace kxbench
