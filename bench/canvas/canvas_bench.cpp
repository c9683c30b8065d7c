// Dragging one object on a slide of 100 objects over a 1920×1080 background picture: the
// work of one drag step (the item moves, the live notice runs, the dirty area is painted as
// the canvas paints it) against a full repaint of the whole slide. Run from a Release build.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "commands/kxcommand.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "core/kxconfig.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

namespace {

namespace fs = std::filesystem;

class BenchDocument : public KXCommandDocument
{
public:
    CKXProject* GetProject() const override { return project; }
    void UpdateViews(const CKXUpdateViewInfo& hint) override { DeliverHint(hint); }
    void StopNarrationRecording() override {}
    void CheckRecordingMarks() override {}
    void SetTimelinePosition(wxInt64, int) override {}
    void SetTimelineRange(wxInt64, wxInt64) override {}
    CKXProject* project = nullptr;
};

// The project file, slide and scene; the dragged object is the 50th.
struct Slide
{
    Slide()
    {
        folder = fs::temp_directory_path() / ("pellora_canvas_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        project.Create(wxString::FromUTF8((folder / "bench.lwproj").string()), true, "Bench", wxString());
        project.SetSize(1920, 1080);
        slide = new CKXSlide();
        project.AddSlide(slide);
        // A screenshot-like background: bands of colour with detail in them.
        wxImage image(1920, 1080);
        unsigned char* rgb = image.GetData();
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x) {
                unsigned char* p = rgb + 3 * (y * 1920 + x);
                p[0] = static_cast<unsigned char>(x * 7 + y);
                p[1] = static_cast<unsigned char>(y * 3);
                p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
            }
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 1);
        slide->SetBgImageAndRect(item, wxRect(0, 0, 1920, 1080));
        // 10 × 10 shapes spread over the slide.
        for (int i = 0; i < 100; ++i) {
            std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
            note->SetRect(wxRect(40 + (i % 10) * 185, 30 + (i / 10) * 104, 150, 80));
            note->SetHtmlText(wxString());
            CKXControl* raw = note.get();
            slide->AddTopLevelControl(note.release(), -1);
            if (i == 55)
                dragged = raw;
        }
        doc.project = &project;
        graph = std::make_unique<CKXSlideSceneGraph>(nullptr, nullptr);
        doc.AddObserver(graph.get());
        graph->SetSlide(slide);
        graph->SetSnapEnabled(false);
        graph->CommitPendingActions();
    }
    ~Slide()
    {
        doc.RemoveObserver(graph.get());
        graph.reset();
        project.Close(false);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    CKXProject project;
    CKXSlide* slide = nullptr;
    CKXControl* dragged = nullptr;
    BenchDocument doc;
    std::unique_ptr<CKXSlideSceneGraph> graph;
};

wxMouseEvent Mouse(wxEventType type, const wxPoint& p, bool left)
{
    wxMouseEvent event(type);
    event.m_x = p.x;
    event.m_y = p.y;
    event.m_leftDown = left;
    // As the view hands it over: unhandled until an item takes it.
    event.Skip();
    return event;
}

// One paint of the window area as the canvas paints it: canvas colour, then the slide
// background, the items and the frames, clipped to the area.
void Paint(CKXGraphicsContext* gc, CKXSlideSceneGraph& graph, const wxRect& area)
{
    gc->PushState();
    gc->Clip(area.x, area.y, area.width, area.height);
    gc->SetPen(KXNullGraphicsPen);
    gc->SetBrush(CKXGraphicsBrush(0xFFF0F0F0u));
    gc->DrawRectangle(0, 0, 1980, 1140);
    gc->Translate(30, 30);
    const wxRect clip = wxRect(area.x - 30, area.y - 30, area.width, area.height).Inflate(6);
    graph.DrawBackground(gc);
    graph.Draw(gc, clip);
    gc->PopState();
}

Slide* g_slide = nullptr;

void FullRepaint(benchmark::State& state)
{
    Slide& s = *g_slide;
    CKXGraphicsBitmap buffer(1980, 1140);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(buffer));
    Paint(gc.get(), *s.graph, wxRect(0, 0, 1980, 1140));
    for (auto _ : state) {
        Paint(gc.get(), *s.graph, wxRect(0, 0, 1980, 1140));
        benchmark::DoNotOptimize(buffer.GetSurface());
    }
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

// Each iteration is one mouse move of a drag: the graph moves the object, commits the live
// notice, and the area it leaves dirty (grown by 10 as the view does) is painted.
void DragStepRepaint(benchmark::State& state)
{
    Slide& s = *g_slide;
    CKXGraphicsBitmap buffer(1980, 1140);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(buffer));
    Paint(gc.get(), *s.graph, wxRect(0, 0, 1980, 1140));
    const wxRect start = s.dragged->GetRect();
    const wxPoint grip(start.x + 75, start.y + 40);
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, grip, true);
    s.graph->OnLeftDown(down);
    s.graph->ResetDirtyRect();
    double area = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Back and forth over 60 pixels, so the object stays among its neighbours.
        const int offset = 3 * (step % 40 < 20 ? step % 20 : 20 - step % 20);
        wxMouseEvent move = Mouse(wxEVT_MOTION, grip + wxPoint(offset + 10, offset / 2 + 10), true);
        s.graph->OnMouseMove(move);
        wxRect dirty = s.graph->GetDirtyRect().Inflate(10);
        dirty.Offset(30, 30);
        s.graph->ResetDirtyRect();
        area += double(dirty.width) * dirty.height;
        Paint(gc.get(), *s.graph, dirty);
        benchmark::DoNotOptimize(buffer.GetSurface());
    }
    wxMouseEvent up = Mouse(wxEVT_LEFT_UP, grip, false);
    s.graph->OnLeftUp(up);
    state.counters["dirty_px"] = area / std::max(1, step);
}
BENCHMARK(DragStepRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // A private home keeps the settings store of the run away from the user's.
    const fs::path home = fs::temp_directory_path() / ("pellora_canvas_bench_home_" + std::to_string(::getpid()));
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char name[] = "bench_canvas";
    char* wxArgv[] = {name, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv))
        return 1;
    wxTheApp->SetAppName("Pellora");
    CKXGraphicsContext::StartupKXGraphics();
    KXSingleton<KXConfig>::Get()->InitConfigurations();
    {
        Slide slide;
        g_slide = &slide;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_slide = nullptr;
    }
    KXSingleton<KXConfig>::DestroyInstance();
    CKXGraphicsContext::ShutdownKXGraphics();
    wxEntryCleanup();
    std::error_code ec;
    fs::remove_all(home, ec);
    return 0;
}
