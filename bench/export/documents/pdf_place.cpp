// The PDF writer alone, as img2pdf is a program of its own: the pictures s000.jpg ... in a
// folder placed one per landscape A4 page, fitted between the margins, optionally protected
// with a password. It links the writer and its libraries only, so its peak resident size is
// the writer's; the export program around it maps some two hundred more libraries (the media
// engine's codecs, the toolkit), 70 MB resident before it does anything.
// Usage: bench_pdf_place <picture folder> <count> <width> <height> <output.pdf> [password]
//        (width and height: the pictures' size in pixels)
//        bench_pdf_place --start   (started, nothing done: the program's own peak)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pdf/kxpdfdocument.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--start")
        return 0;
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "usage: %s <picture folder> <count> <width> <height> <output.pdf> [password]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    if (count < 1 || width < 1 || height < 1)
        return 2;
    KXPdfDocument pdf(KXPdfDocument::kLandscape);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/s%03d.jpg", i);
        pdf.AddPage(KXPdfDocument::kLandscape);
        if (!pdf.Image(wxString::FromUTF8(folder + name), 10, 10, 277, 277.0 * height / width)) {
            std::fprintf(stderr, "cannot place %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    if (argc == 7)
        pdf.SetProtection(wxString::FromUTF8(argv[6]));
    if (!pdf.SaveAsFile(wxString::FromUTF8(argv[5]))) {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(pdf.GetError().utf8_str()));
        return 1;
    }
    return 0;
}
