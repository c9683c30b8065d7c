// Two pixel tools of the image editor on a 3840x2160 picture: Blur over the whole picture at
// radius 6 (the step committed and the picture composed with it) and Flood Fill of a picture
// of one colour (the fill and the picture kept for undo, as the tool commits it), beside
// ImageMagick's convert blurring (sigma 2, the tool's radius / 3) and flood-filling the same
// PNG into a PPM. Prints the medians of five runs and their ratios; convert's figures include
// decoding the PNG and writing the PPM.
//   build/rel/bin/bench_imageeditor_tools
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <wx/cmdproc.h>
#include <wx/image.h>
#include <wx/init.h>

#include "bench/benchutil.h"
#include "bench/imageeditor/picturebench.h"
#include "graphics/context/kxfloodfill.h"
#include "imageeditor/kxdrawcommand.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtools.h"

int main()
{
    wxInitializer initializer;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kx_tools_bench";
    std::string busy;
    if (!initializer.IsOk() || !kxbench::WriteBusyPicture(dir, &busy))
        return 1;
    const std::string plain = (dir / "plain.png").string();
    {
        wxImage white(3840, 2160);
        white.SetRGB(wxRect(0, 0, 3840, 2160), 255, 255, 255);
        if (!white.SaveFile(plain, wxBITMAP_TYPE_PNG))
            return 1;
    }
    const std::string out = (dir / "out.ppm").string();

    kxRegisterDrawCreators();
    std::vector<double> blur, fill, convertBlur, convertFill;
    for (int run = 0; run < 5; ++run) {
        {
            CKXDrawingDoc doc;
            doc.SetCommandProcessor(doc.OnCreateCommandProcessor());
            if (!doc.OnOpenDocument(busy) || doc.GetImage().IsNull())
                return 1;
            const auto start = std::chrono::steady_clock::now();
            auto* action = new CKXDrawBlur();
            action->radius = 6;
            action->region = wxRect(0, 0, 3840, 2160);
            auto* command = new CKXDrawCommand(&doc, true, "Blur");
            command->AddAction(action);
            doc.GetCommandProcessor()->Submit(command, true);
            if (doc.GetImage().IsNull())
                return 1;
            blur.push_back(kxbench::Seconds(start));
            doc.Modify(false);
        }
        {
            CKXDrawingDoc doc;
            doc.SetCommandProcessor(doc.OnCreateCommandProcessor());
            if (!doc.OnOpenDocument(plain) || doc.GetImage().IsNull())
                return 1;
            const auto start = std::chrono::steady_clock::now();
            CKXGraphicsBitmap picture = doc.GetImage();
            auto* action = new CKXDrawFloodFill();
            if (!kxFloodFill(picture, wxPoint(10, 10), *wxRED) || !action->SetPicture(picture))
                return 1;
            auto* command = new CKXDrawCommand(&doc, true, "Flood Fill");
            command->AddAction(action);
            doc.GetCommandProcessor()->Submit(command, true);
            if (doc.GetImage().GetPixel(3000, 2000) != *wxRED)
                return 1;
            fill.push_back(kxbench::Seconds(start));
            doc.Modify(false);
        }

        auto start = std::chrono::steady_clock::now();
        if (!kxbench::Convert({busy, "-gaussian-blur", "6x2", out}))
            return 1;
        convertBlur.push_back(kxbench::Seconds(start));
        start = std::chrono::steady_clock::now();
        if (!kxbench::Convert({plain, "-fill", "red", "-draw", "color 10,10 floodfill", out}))
            return 1;
        convertFill.push_back(kxbench::Seconds(start));
    }
    const double ourBlur = kxbench::Median(blur), theirBlur = kxbench::Median(convertBlur);
    const double ourFill = kxbench::Median(fill), theirFill = kxbench::Median(convertFill);
    std::printf("Blur radius 6 3840x2160: %.3f s; convert -gaussian-blur 6x2: %.3f s; ratio %.2f\n", ourBlur,
                theirBlur, ourBlur / theirBlur);
    std::printf("Flood Fill 3840x2160: %.3f s; convert -draw 'color 10,10 floodfill': %.3f s; ratio %.2f; load %s\n",
                ourFill, theirFill, ourFill / theirFill, kxbench::LoadAverage().c_str());
    kxClearDrawCreators();
    std::filesystem::remove_all(dir);
    CKXGraphicsContext::ShutdownKXGraphics();
    return 0;
}
