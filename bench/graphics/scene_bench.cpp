// Repainting a scene of 500 items the way the scene view paints into its back buffer (clip,
// background, zoom, items meeting the clip, selection frames): the dirty area left by a drag
// of one item against the whole 1920×1080 buffer. Run from a Release build.
#include "graphics/context/contextbase.h"
#include "graphics/scene/scenegraph.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A filled and outlined box, like the simplest slide object.
class BenchBox : public CKXSceneBoxItem
{
public:
    BenchBox(CKXSceneGraph* graph, const wxRect& box, std::uint32_t argb)
        : CKXSceneBoxItem(graph), m_box(box), m_brush(argb),
          m_pen(0xFF203040u, 1, KXPEN_SOLID, 0, nullptr)
    {
    }
    wxRect GetDrawRect() const override { return wxRect(m_box).Inflate(1); }
    wxRect GetBox() const override { return m_box; }
    void SetBox(const wxRect& r) override { m_box = r; }
    int GetEditFlags() const override { return KXSCENE_EDIT_RESIZABLE; }
    void Draw(CKXGraphicsContext* gc, const wxRect&) override
    {
        gc->SetPen(m_pen);
        gc->SetBrush(m_brush);
        gc->DrawRoundedRectangle(m_box.x, m_box.y, m_box.width, m_box.height, 4);
    }

private:
    wxRect m_box;
    CKXGraphicsBrush m_brush;
    CKXGraphicsPen m_pen;
};

struct Scene
{
    Scene() : graph(nullptr)
    {
        graph.SetSceneSize(1800, 1000);
        // 25 columns × 20 rows of 60×40 boxes.
        for (int i = 0; i < 500; ++i)
        {
            const wxRect r(10 + (i % 25) * 71, 10 + (i / 25) * 49, 60, 40);
            auto* item = new BenchBox(&graph, r, 0xFF000000u | (0x10203u * std::uint32_t(i)));
            graph.InsertItem(item);
            if (i % 50 == 0)
                item->SetSelected(true);
        }
        dragged = graph.GetItem(260);
        graph.ResetDirtyRect();
    }
    CKXSceneGraph graph;
    CKXSceneItem* dragged;
};

// One paint of the window area `area` (window pixels), as the view's paint does.
void Paint(CKXGraphicsContext* gc, CKXSceneGraph& graph, const wxRect& area)
{
    gc->PushState();
    gc->Clip(area.x, area.y, area.width, area.height);
    gc->SetPen(KXNullGraphicsPen);
    gc->SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
    gc->DrawRectangle(0, 0, 1920, 1080);
    gc->Translate(30, 30);
    const wxRect clip = wxRect(area.x - 30, area.y - 30, area.width, area.height).Inflate(6);
    graph.DrawBackground(gc);
    graph.Draw(gc, clip);
    graph.DrawSnapGuides(gc);
    gc->PopState();
}

void FullRepaint500Items(benchmark::State& state)
{
    Scene scene;
    CKXGraphicsBitmap buffer(1920, 1080);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(buffer));
    for (auto _ : state)
    {
        Paint(gc.get(), scene.graph, wxRect(0, 0, 1920, 1080));
        benchmark::DoNotOptimize(buffer.GetSurface());
    }
}
BENCHMARK(FullRepaint500Items)->Unit(benchmark::kMillisecond);

void DirtyRepaintAfterOneDragStep(benchmark::State& state)
{
    Scene scene;
    CKXGraphicsBitmap buffer(1920, 1080);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(buffer));
    // A drag step of 5 units: the item's old and new update areas, inflated by 10 as the
    // view does before it repaints them.
    scene.dragged->Refresh();
    auto* box = static_cast<CKXSceneBoxItem*>(scene.dragged);
    wxRect moved = box->GetBox();
    moved.Offset(5, 3);
    box->SetBox(moved);
    scene.dragged->Refresh();
    wxRect dirty = scene.graph.GetDirtyRect().Inflate(10);
    dirty.Offset(30, 30);
    state.counters["area_px"] = double(dirty.width) * dirty.height;
    for (auto _ : state)
    {
        Paint(gc.get(), scene.graph, dirty);
        benchmark::DoNotOptimize(buffer.GetSurface());
    }
}
BENCHMARK(DirtyRepaintAfterOneDragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    CKXGraphicsContext::StartupKXGraphics();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CKXGraphicsContext::ShutdownKXGraphics();
    return 0;
}
