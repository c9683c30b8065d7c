// Drawing throughput of the graphics context on a 1920×1080 bitmap: filling and stroking
// 10,000 paths, and drawing 1,000 text runs. Run from a Release build.
#include "graphics/context/contextbase.h"

#include <benchmark/benchmark.h>

#include <random>

#include <wx/font.h>

namespace {

// Two Google Benchmark cases draw into a 1920×1080 bitmap through a context created from it. This
// function builds the shapes for the first, cycling through four kinds so that each makes up a
// quarter of the paths, with a fixed seed so that a rerun draws the same set. Setup stays ahead of
// each state loop, so only the drawing is timed, and the bitmap is not cleared between iterations.
std::vector<CKXGraphicsPath> MakePaths(int count)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, 1900), y(0, 1060), size(8, 160);
    std::vector<CKXGraphicsPath> paths;
    paths.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        CKXGraphicsPath p;
        // Sizes go up to 160, so a shape starting at x 1900 can reach 2060, past the right edge.
        const double px = x(rng), py = y(rng), w = size(rng), h = size(rng);
        switch (i % 4) {
        case 0: p.AddRectangle(px, py, w, h); break;
        case 1: p.AddRoundedRectangle(px, py, w, h, 6); break;
        case 2: p.AddEllipse(px, py, w, h); break;
        default:
            p.MoveToPoint(px, py);
            p.AddLineToPoint(px + w, py + h / 3);
            p.AddCurveToPoint(px + w, py + h, px, py + h, px + w / 2, py + h / 2);
            p.CloseSubpath();
            break;
        }
        paths.push_back(p);
    }
    return paths;
}

void FillAndStroke10000Paths(benchmark::State& state)
{
    const std::vector<CKXGraphicsPath> paths = MakePaths(10000);
    CKXGraphicsBitmap bitmap(1920, 1080);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    gc->SetPen(CKXGraphicsPen(0xFF203040u, 2, KXPEN_SOLID | KXPEN_CAP_ROUND | KXPEN_JOIN_ROUND, 0, nullptr));
    gc->SetBrush(CKXGraphicsBrush(0xC0E08020u));
    for (auto _ : state) {
        for (const CKXGraphicsPath& p : paths)
            gc->DrawPath(p, KXFillRule::Alternate);
        benchmark::DoNotOptimize(bitmap.GetSurface());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(paths.size()));
}
BENCHMARK(FillAndStroke10000Paths)->Unit(benchmark::kMillisecond);

void Draw1000TextRuns(benchmark::State& state)
{
    CKXGraphicsBitmap bitmap(1920, 1080);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    gc->SetFontFromWx(wxFont(wxFontInfo(12).FaceName("Arial")), wxColour(20, 20, 20));
    std::vector<wxString> runs;
    for (int i = 0; i < 1000; ++i)
        runs.push_back(wxString::Format("Click the Save button to store step %d", i));
    for (auto _ : state) {
        // The runs fill a grid of 8 columns, 240 pixels apart, and 54 rows, 20 apart. Run 431
        // lands at (1680, 1060); run 432 starts over at (0, 0), on top of run 0.
        for (int i = 0; i < 1000; ++i)
            gc->DrawText(runs[size_t(i)], (i % 8) * 240, (i / 8) % 54 * 20);
        benchmark::DoNotOptimize(bitmap.GetSurface());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(Draw1000TextRuns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
