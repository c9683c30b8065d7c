// Composing an edited 3840x2160 picture: the opened image and 25 free-hand strokes replayed
// from scratch (two checkpoints written on the way), beside ImageMagick's convert decoding the
// same PNG into a PPM. Prints the medians of five runs and their ratio.
//   build/rel/bin/bench_imageeditor_compose
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <wx/docview.h>
#include <wx/image.h>
#include <wx/init.h>

#include "bench/benchutil.h"
#include "bench/imageeditor/picturebench.h"
#include "imageeditor/kxdrawingdoc.h"
#include "imageeditor/kxdrawtools.h"

// Each of the five runs opens the generated picture in a new document, adds 25 random strokes,
// times GetImage, and then times convert on the same file. A failure at any of these steps ends
// the program with 1 and no report. The document and its image live inside the loop body, so they
// are gone before the graphics are shut down at the end.
int main()
{
    wxInitializer initializer;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kx_compose_bench";
    std::string in;
    if (!initializer.IsOk() || !kxbench::WriteBusyPicture(dir, &in))
        return 1;
    const std::string out = (dir / "out.ppm").string();

    std::vector<double> compose;
    std::vector<double> convert;
    for (int run = 0; run < 5; ++run) {
        CKXDrawingDoc doc;
        if (!doc.OnOpenDocument(in))
            return 1;
        // Seeded with the run number: the strokes differ between the five runs but repeat when the
        // program is started again.
        std::mt19937 rng(run);
        std::uniform_int_distribution<int> x(0, 3839), y(0, 2159);
        for (int i = 0; i < 25; ++i) {
            auto* stroke = new CKXDrawFreeHand();
            stroke->SetPen(wxPen(wxColour(200, 30, 30), 5), false, true);
            for (int p = 0; p < 40; ++p)
                stroke->Points().emplace_back(x(rng), y(rng));
            doc.AddAction(stroke);
        }
        // Opening the file and adding the strokes are already done, so only GetImage is timed
        // here. The convert time below, by contrast, includes starting the process and writing its
        // output.
        const auto start = std::chrono::steady_clock::now();
        const CKXGraphicsBitmap image = doc.GetImage();
        compose.push_back(kxbench::Seconds(start));
        if (image.IsNull())
            return 1;

        const auto peer = std::chrono::steady_clock::now();
        if (!kxbench::Run({"/usr/local/bin/convert", in, out}) && !kxbench::Run({"/usr/bin/convert", in, out}))
            return 1;
        convert.push_back(kxbench::Seconds(peer));
    }
    // A ratio below 1 means composing was faster than convert.
    const double ours = kxbench::Median(compose);
    const double theirs = kxbench::Median(convert);
    std::printf("compose 25 actions on 3840x2160: %.3f s; convert in.png out.ppm: %.3f s; ratio %.2f; load %s\n",
                ours, theirs, ours / theirs, kxbench::LoadAverage().c_str());
    std::filesystem::remove_all(dir);
    CKXGraphicsContext::ShutdownKXGraphics();
    return 0;
}
