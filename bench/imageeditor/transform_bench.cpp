// Whole-picture commands of the image editor on a 3840x2160 picture: Rotate Right (the view's
// command, one undo step, the rotated picture composed) and Scale to half with Lanczos3 (the
// resampling and the undo step the Scale Image command makes after its dialog), beside
// ImageMagick's convert rotating and resizing the same PNG into a PPM. Prints the medians of
// five runs and their ratios; convert's figures include decoding the PNG. The peak resident
// sizes of this process and of convert close the report.
//   build/rel/bin/bench_imageeditor_transform
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/cmdproc.h>
#include <wx/image.h>
#include <wx/init.h>

#include "bench/benchutil.h"
#include "bench/imageeditor/picturebench.h"
#include "graphics/image/kxresize.h"
#include "imageeditor/kxdrawcommand.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtools.h"

int main()
{
    wxInitializer initializer;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kx_transform_bench";
    std::string in;
    if (!initializer.IsOk() || !kxbench::WriteBusyPicture(dir, &in))
        return 1;
    const std::string out = (dir / "out.ppm").string();

    kxRegisterDrawCreators();
    std::vector<double> rotate, scale, convertRotate, convertScale;
    for (int run = 0; run < 5; ++run) {
        // The view owns the document's end: its leaving, the document's last view, deletes it.
        auto* document = new CKXDrawingDoc();
        auto view = std::make_unique<CKXDrawingView>();
        view->SetDocument(document);
        CKXDrawingDoc& doc = *document;
        // What the document template's creation would give it.
        doc.SetCommandProcessor(doc.OnCreateCommandProcessor());
        if (!doc.OnOpenDocument(in) || doc.GetImage().IsNull())
            return 1;
        // A view without a window, as in a program that only converts pictures; nothing binds
        // its commands then but this.
        view->ConnectCommands();

        auto start = std::chrono::steady_clock::now();
        wxCommandEvent rotateRight(wxEVT_MENU, 17199);
        view->ProcessEvent(rotateRight);
        const wxSize rotated = doc.GetImageSize();
        rotate.push_back(kxbench::Seconds(start));
        if (rotated != wxSize(2160, 3840))
            return 1;

        start = std::chrono::steady_clock::now();
        const wxImage source = doc.GetImage().ConvertToImage();
        const wxImage half = kxResizeImage(source, source.GetWidth() / 2, source.GetHeight() / 2, 5);
        auto* action = new CKXDrawImage();
        action->SetImage(CKXGraphicsBitmap(half));
        action->SetFullImage(true);
        auto* command = new CKXDrawCommand(&doc, true, "Scale");
        command->AddAction(action);
        doc.GetCommandProcessor()->Submit(command, true);
        const wxSize scaled = doc.GetImageSize();
        scale.push_back(kxbench::Seconds(start));
        if (scaled != wxSize(1080, 1920))
            return 1;
        view->DisconnectCommands();
        doc.Modify(false);
        view.reset();

        start = std::chrono::steady_clock::now();
        if (!kxbench::Convert({in, "-rotate", "90", out}))
            return 1;
        convertRotate.push_back(kxbench::Seconds(start));
        start = std::chrono::steady_clock::now();
        if (!kxbench::Convert({in, "-filter", "Lanczos", "-resize", "50%", out}))
            return 1;
        convertScale.push_back(kxbench::Seconds(start));
    }
    // convert's peaks apart from the timed runs: time(1) around it would count in its time.
    long convertPeakMB = -1;
    const std::vector<std::vector<std::string>> peers = {{in, "-rotate", "90", out},
                                                         {in, "-filter", "Lanczos", "-resize", "50%", out}};
    for (const std::vector<std::string>& args : peers)
        for (const char* program : {"/usr/bin/convert", "/usr/local/bin/convert"}) {
            std::vector<std::string> argv{program};
            argv.insert(argv.end(), args.begin(), args.end());
            if (const long peak = kxbench::MeasureChild(argv).rssMB; peak >= 0) {
                convertPeakMB = std::max(convertPeakMB, peak);
                break;
            }
        }
    const double ourRotate = kxbench::Median(rotate), theirRotate = kxbench::Median(convertRotate);
    const double ourScale = kxbench::Median(scale), theirScale = kxbench::Median(convertScale);
    std::printf("Rotate Right 3840x2160: %.3f s; convert -rotate 90: %.3f s; ratio %.2f\n", ourRotate, theirRotate,
                ourRotate / theirRotate);
    std::printf("Scale 50%% Lanczos3 3840x2160: %.3f s; convert -filter Lanczos -resize 50%%: %.3f s; ratio %.2f; "
                "load %s\n",
                ourScale, theirScale, ourScale / theirScale, kxbench::LoadAverage().c_str());
    std::printf("peak resident size: this process %ld MB, convert %ld MB\n", kxbench::SelfPeakMB(), convertPeakMB);
    kxClearDrawCreators();
    std::filesystem::remove_all(dir);
    CKXGraphicsContext::ShutdownKXGraphics();
    return 0;
}
