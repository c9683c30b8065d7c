// One drag step of a selected bar on a timeline of 200 rows, painted the way the pane paints
// it (the canvas, then the ruler and the row headers from their own paint handlers), beside a
// bare Cairo fill of the same 200 bars into a surface of the canvas' size: the drawing floor.
// Goal: a step under 16 ms.
// Usage: xvfb-run -s "-screen 0 1920x1080x24" bench_timeline_drag_step   (needs a display)
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <cairo.h>

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "commands/kxcommand.h"
#include "bench/benchutil.h"
#include "bench/guibenchutil.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "timeline/kxtimelineitem.h"
#include "timeline/kxtimelinewindow.h"

namespace {

constexpr int kRows = 200;
constexpr int kSteps = 60;

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "dragstep");
    if (!session.Started())
        return 2;
    double stepMs = 0, floorMs = 0;
    wxSize canvasSize;
    {
        CKXProject project;
        if (!session.CreateProject(project))
            return 2;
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
        kxbench::GuiBenchDocument doc;
        doc.project = &project;

        auto* frame = new wxFrame(nullptr, wxID_ANY, "drag step", wxPoint(0, 0), wxSize(1600, 1000));
        wxAuiManager manager(frame);
        auto* window = new CKXTimeLineWindow(frame);
        manager.AddPane(window, wxAuiPaneInfo().Name("timelinewindow").CenterPane());
        manager.Update();
        frame->Show();
        window->SetDocument(&doc);
        CKXTimeLineView* view = window->GetView();
        kxbench::GuiBenchSession::Settle();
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
            steps.push_back(kxbench::Seconds(start));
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
            fills.push_back(kxbench::Seconds(start));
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
    return 0;
}
