// One drag step of a selected bar on a timeline of 200 rows, painted the way the pane paints
// it (the canvas, then the ruler and the row headers from their own paint handlers), beside a
// bare Cairo fill of the same 200 bars into a surface of the canvas' size: the drawing floor.
// Goal: a step under 16 ms.
// Usage: xvfb-run -s "-screen 0 1920x1080x24" bench_timeline_drag_step   (needs a display)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>

#include "app/commands/kxcommand.h"
#include "bench/benchutil.h"
#include "core/kxconfig.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "timeline/kxtimelineitem.h"
#include "timeline/kxtimelinewindow.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 200;
constexpr int kSteps = 60;

class DragBenchDocument : public KXCommandDocument
{
public:
    CKXProject* GetProject() const override { return project; }
    void UpdateViews(const CKXUpdateViewInfo& hint) override { DeliverHint(hint); }
    void StopNarrationRecording() override {}
    void CheckRecordingMarks() override { SetMarksNeedCheck(false); }
    void SetTimelinePosition(wxInt64, int) override {}
    void SetTimelineRange(wxInt64, wxInt64) override {}
    bool SubmitCommand(std::unique_ptr<KXCommand> command) override { return history.Submit(command.release(), true); }

    CKXProject* project = nullptr;
    wxCommandProcessor history{-1};
};

double DragBenchSeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class DragBenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs a display: run it under xvfb-run\n");
        return 2;
    }
    const fs::path work = fs::temp_directory_path() / ("pellora_dragstep_bench_" + std::to_string(::getpid()));
    fs::create_directories(work / "home");
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (work / "home" / ".local" / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "home" / ".config").c_str(), 1);
    wxApp::SetInstance(new DragBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no toolkit\n");
        return 2;
    }
    if (!CKXGraphicsContext::StartupKXGraphics() || !KXSingleton<KXConfig>::Get()->InitConfigurations()) {
        std::fprintf(stderr, "no graphics or settings\n");
        return 2;
    }
    double stepMs = 0, floorMs = 0;
    wxSize canvasSize;
    {
        CKXProject project;
        if (project.Create(wxString::FromUTF8((work / "bench.lwproj").string()), true, "Bench", wxString()) != 0) {
            std::fprintf(stderr, "no project\n");
            return 2;
        }
        auto* slide = new CKXSlide();
        slide->SetStoredDuration(60000);
        project.AddSlide(slide);
        slide->SetSelected(true);
        for (int i = 0; i < kRows; ++i) {
            std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
            note->SetStartTime((i * 250) % 40000);
            note->SetDuration(8000);
            slide->AddTopLevelControl(note.release(), -1);
        }
        project.SetTimingDirty(true);
        project.UpdateSlideStartTimes();
        DragBenchDocument doc;
        doc.project = &project;

        auto* frame = new wxFrame(nullptr, wxID_ANY, "drag step", wxPoint(0, 0), wxSize(1600, 1000));
        wxAuiManager manager(frame);
        auto* window = new CKXTimeLineWindow(frame);
        manager.AddPane(window, wxAuiPaneInfo().Name("timelinewindow").CenterPane());
        manager.Update();
        frame->Show();
        window->SetDocument(&doc);
        CKXTimeLineView* view = window->GetView();
        for (int i = 0; i < 50; ++i)
            wxTheApp->Yield(true), wxMilliSleep(5);
        canvasSize = view->GetClientSize();

        // Every bar selected: each step moves all of them, as a drag of a selection does.
        CKXTimeLineSceneGraph* graph = window->GetGraph();
        CKXControl* first = slide->GetControls().back();
        for (CKXControl* control : slide->GetControls())
            control->SetSelected(true);
        view->SetSlide(slide);
        const wxRect box = graph->FindControlItem(first)->GetBox();
        const wxPoint grab = view->SceneToView(wxPoint(box.x + box.width / 2, box.y + 10));
        const auto mouse = [view](wxEventType type, wxPoint at, bool down) {
            wxMouseEvent event(type);
            event.m_x = at.x;
            event.m_y = at.y;
            event.m_leftDown = down;
            event.SetEventObject(view);
            view->GetEventHandler()->ProcessEvent(event);
        };
        mouse(wxEVT_LEFT_DOWN, grab, true);
        std::vector<double> steps;
        for (int i = 1; i <= kSteps; ++i) {
            const auto start = std::chrono::steady_clock::now();
            mouse(wxEVT_MOTION, grab + wxPoint((i % 20) * 3, 0), true);
            // The step is done when the canvas, ruler and headers have painted it.
            view->Update();
            window->GetRuler()->Update();
            window->GetHeaders()->Update();
            wxTheApp->Yield(true);
            steps.push_back(DragBenchSeconds(start));
        }
        mouse(wxEVT_LEFT_UP, grab, false);
        stepMs = kxbench::Median(steps) * 1000;

        // The floor: 200 bars filled by Cairo into an image of the canvas' size.
        std::vector<double> fills;
        for (int i = 0; i < kSteps; ++i) {
            const auto start = std::chrono::steady_clock::now();
            cairo_surface_t* surface =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvasSize.x, canvasSize.y);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            for (int r = 0; r < kRows; ++r) {
                const CKXControl* control = slide->GetControls()[size_t(r)];
                cairo_rectangle(cr, graph->MsToX(control->GetStartTime()), (r + 1) * kxTIMELINE_ROW_HEIGHT + 2,
                                graph->MsToX(8000), kxTIMELINE_ROW_HEIGHT - 4);
                cairo_set_source_rgb(cr, 0.6, 0.7, 0.95);
                cairo_fill(cr);
            }
            cairo_surface_flush(surface);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
            fills.push_back(DragBenchSeconds(start));
        }
        floorMs = kxbench::Median(fills) * 1000;

        window->SetDocument(nullptr);
        manager.UnInit();
        delete frame;
        project.Close(false);
    }
    std::printf("drag step, %d rows, canvas %dx%d: %.2f ms (goal < 16 ms)\n", kRows, canvasSize.x, canvasSize.y,
                stepMs);
    std::printf("bare Cairo fill of the same %d bars:   %.2f ms\n", kRows, floorMs);
    std::printf("ratio step / floor: %.1f\n", floorMs > 0 ? stepMs / floorMs : 0.0);
    KXSingleton<KXConfig>::DestroyInstance();
    CKXGraphicsContext::ShutdownKXGraphics();
    wxEntryCleanup();
    fs::remove_all(work);
    return 0;
}
