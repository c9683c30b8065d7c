// The layout pass of the program's frames beside the toolkit's own update, on two frames of
// the same 15 panes (a centre, 8 docked panes, 4 toolbars and 2 floating panes). Also counts
// how often the floating frames move while nothing about them changes: they should not.
// Goal: UpdateLayout under 5 ms.
// Usage: xvfb-run -s "-screen 0 1920x1080x24" bench_widgets_auilayout [rounds]   (needs a display)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include "bench/benchutil.h"
#include "widgets/kxauimanager.h"

namespace {

// Handles events by hand, as no main loop runs here: 50 yields with a 5 ms pause after each, so at
// least 250 ms for the window system to answer.
void Settle()
{
    for (int i = 0; i < 50; ++i)
        wxTheApp->Yield(true), wxMilliSleep(5);
}

// Gives either manager the same 15 panes, so the two timings compare like with like. Each panel
// starts as a child of the frame passed in, which must be the frame that manager manages.
void AddPanes(wxAuiManager& manager, wxFrame* frame)
{
    const auto pane = [frame] { return new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(160, 120)); };
    manager.AddPane(pane(), wxAuiPaneInfo().Name("centre").CenterPane());
    // The sides repeat every three entries, so i / 3 numbers the panes within their own side:
    // docked0, docked3 and docked6 go left at positions 0, 1 and 2.
    const int sides[] = {wxAUI_DOCK_LEFT, wxAUI_DOCK_RIGHT, wxAUI_DOCK_BOTTOM, wxAUI_DOCK_LEFT,
                         wxAUI_DOCK_RIGHT, wxAUI_DOCK_BOTTOM, wxAUI_DOCK_LEFT, wxAUI_DOCK_RIGHT};
    for (int i = 0; i < 8; ++i)
        manager.AddPane(pane(), wxAuiPaneInfo()
                                    .Name("docked" + std::to_string(i))
                                    .Caption("Docked " + std::to_string(i))
                                    .Direction(sides[i])
                                    .Position(i / 3)
                                    .CloseButton(true)
                                    .PinButton(true));
    // Two rows of two: toolbar2 gets row 1, position 0.
    for (int i = 0; i < 4; ++i)
        manager.AddPane(new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(240, 26)),
                        wxAuiPaneInfo().Name("toolbar" + std::to_string(i)).ToolbarPane().Top().Row(i / 2).Position(i % 2));
    for (int i = 0; i < 2; ++i)
        manager.AddPane(pane(), wxAuiPaneInfo()
                                    .Name("floating" + std::to_string(i))
                                    .Caption("Floating " + std::to_string(i))
                                    .Float()
                                    .FloatingPosition(300 + 250 * i, 300)
                                    .FloatingSize(220, 160));
}

// Times each call on its own and takes the median, so a single slow call hardly shifts the result.
// Events are not pumped between calls; that is left to Settle, outside the timed part.
double MedianMs(int rounds, const std::function<void()>& update)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        update();
        times.push_back(kxbench::Seconds(start) * 1000);
    }
    return kxbench::Median(times);
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs a display: run it under xvfb-run\n");
        return 2;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    // The application object must be set before wxEntryStart, which initialises the one it finds;
    // wxEntryCleanup deletes it at the end.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no toolkit\n");
        return 2;
    }
    double ours = 0, toolkit = 0;
    int moves = 0;
    {
        auto* ourFrame = new wxFrame(nullptr, wxID_ANY, "layout pass", wxPoint(0, 0), wxSize(1200, 900));
        auto* toolkitFrame = new wxFrame(nullptr, wxID_ANY, "toolkit update", wxPoint(0, 0), wxSize(1200, 900));
        CKXAuiManager ourManager(ourFrame, kxAUI_FRAME_FLAGS);
        wxAuiManager toolkitManager(toolkitFrame, kxAUI_FRAME_FLAGS);
        AddPanes(ourManager, ourFrame);
        AddPanes(toolkitManager, toolkitFrame);
        ourFrame->Show();
        toolkitFrame->Show();
        ourManager.UpdateLayout();
        toolkitManager.Update();
        Settle();

        // Bound after the first layout has settled, so the moves of the initial placement are not
        // counted. Docked panes have no frame of their own and are passed over. Skip lets the
        // floating frame's own move handling run as well.
        wxAuiPaneInfoArray& panes = ourManager.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i) {
            if (panes[i].frame)
                panes[i].frame->Bind(wxEVT_MOVE, [&moves](wxMoveEvent& event) {
                    ++moves;
                    event.Skip();
                });
        }
        // Alternated in blocks, so that a busy moment of the machine falls on both sides.
        for (int block = 0; block < 4; ++block) {
            // With the default 200 rounds each block times 50 updates a side. The Settle after
            // each block lets pending move events reach the counter.
            ours += MedianMs(rounds / 4, [&] { ourManager.UpdateLayout(); });
            toolkit += MedianMs(rounds / 4, [&] { toolkitManager.Update(); });
            Settle();
        }
        ours /= 4;
        toolkit /= 4;
        // Each manager lets go of its frame while that frame still exists. Destroy only queues a
        // top-level window for deletion, so the last Settle is what gets the frames deleted before
        // the toolkit shuts down.
        ourManager.UnInit();
        toolkitManager.UnInit();
        ourFrame->Destroy();
        toolkitFrame->Destroy();
        Settle();
    }
    wxEntryCleanup();
    std::printf("15 panes, %d updates a side (mean of four block medians):\n", rounds);
    std::printf("  CKXAuiManager::UpdateLayout  %.3f ms\n", ours);
    std::printf("  wxAuiManager::Update         %.3f ms\n", toolkit);
    std::printf("  ratio                        %.2fx (goal: UpdateLayout under 5 ms)\n", ours / toolkit);
    std::printf("  unchanged floating frames moved %d times\n", moves);
    return 0;
}
