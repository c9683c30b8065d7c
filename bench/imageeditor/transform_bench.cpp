// Whole-picture commands of the image editor on a 3840x2160 picture: Rotate Right (the view's
// command, one undo step, the rotated picture composed) and Scale to half with Lanczos3 (the
// resampling and the undo step the Scale Image command makes after its dialog), beside
// ImageMagick's convert rotating and resizing the same PNG into a PPM. Prints the medians of
// five runs with their spread and their ratios. convert's figures include decoding the PNG,
// which the editor did when it opened the picture; convert rotating the same picture read from
// an uncompressed PPM shows what that decoding costs it. The peak resident sizes of this
// process and of convert follow, and a check that the turned picture is the toolkit's turn.
//   build/bench/bin/bench_imageeditor_transform
#include <algorithm>
#include <cstdio>
#include <cstring>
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

namespace {

// An editor on the picture at path with its composed picture made, as the document template
// makes it, the view without a window; null when the picture does not open. The view owns the
// document's end: its leaving, the document's last view, deletes it.
std::unique_ptr<CKXDrawingView> OpenEditor(const std::string& path)
{
    auto* document = new CKXDrawingDoc();
    auto view = std::make_unique<CKXDrawingView>();
    view->SetDocument(document);
    document->SetCommandProcessor(document->OnCreateCommandProcessor());
    if (!document->OnOpenDocument(path) || document->GetImage().IsNull())
        return {};
    // As in a program that only converts pictures, nothing binds its commands but this.
    view->ConnectCommands();
    return view;
}

void RotateRight(CKXDrawingView& view)
{
    wxCommandEvent rotateRight(wxEVT_MENU, 17199);
    view.ProcessEvent(rotateRight);
}

void Close(std::unique_ptr<CKXDrawingView> view)
{
    view->DisconnectCommands();
    view->GetDrawingDoc()->Modify(false);
}

} // namespace

int main()
{
    wxInitializer initializer;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kx_transform_bench";
    std::string in;
    if (!initializer.IsOk() || !kxbench::WriteBusyPicture(dir, &in))
        return 1;
    const std::string out = (dir / "out.ppm").string();
    const std::string raw = (dir / "in.ppm").string();
    if (!kxbench::Convert({in, raw}))
        return 1;

    kxRegisterDrawCreators();
    std::vector<double> rotate, scale, convertRotate, convertRotateRaw, convertScale;
    for (int run = 0; run < 5; ++run) {
        std::unique_ptr<CKXDrawingView> view = OpenEditor(in);
        if (!view)
            return 1;
        CKXDrawingDoc& doc = *view->GetDrawingDoc();

        auto start = std::chrono::steady_clock::now();
        RotateRight(*view);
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
        Close(std::move(view));

        start = std::chrono::steady_clock::now();
        if (!kxbench::Convert({in, "-rotate", "90", out}))
            return 1;
        convertRotate.push_back(kxbench::Seconds(start));
        start = std::chrono::steady_clock::now();
        if (!kxbench::Convert({raw, "-rotate", "90", out}))
            return 1;
        convertRotateRaw.push_back(kxbench::Seconds(start));
        start = std::chrono::steady_clock::now();
        if (!kxbench::Convert({in, "-filter", "Lanczos", "-resize", "50%", out}))
            return 1;
        convertScale.push_back(kxbench::Seconds(start));
    }
    // convert's peaks apart from the timed runs: time(1) around it would count in its time.
    long convertPeakMB = -1;
    const std::vector<std::vector<std::string>> peers = {{in, "-rotate", "90", out}, {raw, "-rotate", "90", out},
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
    const double theirRotateRaw = kxbench::Median(convertRotateRaw);
    const double ourScale = kxbench::Median(scale), theirScale = kxbench::Median(convertScale);
    std::printf("Rotate Right 3840x2160: %.3f s (%s); convert -rotate 90: %.3f s (%s); ratio %.2f; "
                "convert from the PPM: %.3f s (%s), ratio %.2f\n",
                ourRotate, kxbench::Spread(rotate, 3).c_str(), theirRotate, kxbench::Spread(convertRotate, 3).c_str(),
                ourRotate / theirRotate, theirRotateRaw, kxbench::Spread(convertRotateRaw, 3).c_str(),
                ourRotate / theirRotateRaw);
    std::printf("Scale 50%% Lanczos3 3840x2160: %.3f s (%s); convert -filter Lanczos -resize 50%%: %.3f s (%s); "
                "ratio %.2f; load %s\n",
                ourScale, kxbench::Spread(scale, 3).c_str(), theirScale, kxbench::Spread(convertScale, 3).c_str(),
                ourScale / theirScale, kxbench::LoadAverage().c_str());
    std::printf("peak resident size: this process %ld MB, convert %ld MB\n", kxbench::SelfPeakMB(), convertPeakMB);
    // After the peak is taken: the picture is opaque, so the turn must be the toolkit's, every
    // pixel.
    std::unique_ptr<CKXDrawingView> view = OpenEditor(in);
    if (!view)
        return 1;
    RotateRight(*view);
    const wxImage turned = view->GetDrawingDoc()->GetImage().ConvertToImage();
    const wxImage expected = wxImage(in, wxBITMAP_TYPE_PNG).Rotate90(true);
    const bool same = turned.IsOk() && turned.GetSize() == expected.GetSize() &&
                      std::memcmp(turned.GetData(), expected.GetData(), std::size_t(2160) * 3840 * 3) == 0;
    std::printf("turned picture %s wxImage::Rotate90 of the opened one\n", same ? "equals" : "DIFFERS FROM");
    Close(std::move(view));
    if (!same)
        return 1;
    kxClearDrawCreators();
    std::filesystem::remove_all(dir);
    CKXGraphicsContext::ShutdownKXGraphics();
    return 0;
}
