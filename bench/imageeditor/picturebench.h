// What the image editor's timing programs share: the graphics layer started, and a 3840x2160
// picture of busy pixels written as PNG into a folder of their own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>

#include "bench/benchutil.h"
#include "graphics/context/contextbase.h"

namespace kxbench {

// True once the picture is written to dir / "in.png" (dir made when missing).
inline bool WriteBusyPicture(const std::filesystem::path& dir, std::string* path)
{
    if (!CKXGraphicsContext::StartupKXGraphics())
        return false;
    wxInitAllImageHandlers();
    std::filesystem::create_directories(dir);
    *path = (dir / "in.png").string();
    wxImage picture(3840, 2160);
    unsigned char* data = picture.GetData();
    for (std::size_t i = 0; i < std::size_t(3840) * 2160 * 3; ++i)
        data[i] = static_cast<unsigned char>((i * 7) ^ (i >> 11));
    return picture.SaveFile(*path, wxBITMAP_TYPE_PNG);
}

// Runs ImageMagick's convert with args; false when it is missing or fails.
inline bool Convert(const std::vector<std::string>& args)
{
    for (const char* program : {"/usr/bin/convert", "/usr/local/bin/convert"}) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        if (Run(argv))
            return true;
    }
    return false;
}

} // namespace kxbench
