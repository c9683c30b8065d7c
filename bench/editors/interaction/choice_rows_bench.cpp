// Painting the choice list of the event editor: 20 choice rows (HTML values) painted 100 times,
// cold (new cells every paint, so every value is rendered again) and with the cells' cached
// pictures, beside wkhtmltoimage rendering the same 20 fragments. Needs a display:
//   tests/support/with-xvfb.sh build/rel/bin/bench_interaction_choice_rows [paints] [peer runs]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include "bench/benchutil.h"
#include "core/kxtextutils.h"
#include "editors/interaction/kxlistevtrows.h"
#include "graphics/render/kxhtmlrenderer.h"
#include "model/objects/kxeventmanager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 20;

// Gives each row its own letter and number, so no two rows have the same text: row 0 is "A) Choice
// 1" and row 19 is "T) Choice 20". The letters start over after 26 rows. The peer renders the same
// fragments.
wxString ChoiceHtml(int i)
{
    return wxString::Format("<p style=\"font-family:Arial;font-size:13px\"><b>%c)</b> Choice %d: press "
                            "<i>Save</i> before you close the window</p>",
                            'A' + i % 26, i + 1);
}

// Replaces the rows with new ones for the same listeners. New cells carry no cached pictures,
// which is what makes the next paint a cold one. The cells keep plain pointers, so the listeners
// have to outlive the rows.
void FillRows(CKXListControl* list, std::vector<std::unique_ptr<CKXEventListener>>& listeners)
{
    list->ClearRows();
    for (auto& listener : listeners) {
        // Four cells, one for each column main adds to the list; the two have to stay in step.
        auto* row = new CKXListMainRow(4);
        row->AddCell(new CKXListCheckCell(false, false));
        row->AddCell(new CKXListSingleCell(new CKXListCellDataEvtValue(listener.get())));
        row->AddCell(new CKXListSingleCell(new CKXListCellDataEvtPoint(listener.get(), true)));
        row->AddCell(new CKXListEvtActionsCell(listener.get()));
        list->AddRow(row);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering lets each line appear at once even when the output goes to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int paints = argc > 1 ? std::atoi(argv[1]) : 100;
    const int peerRuns = argc > 2 ? std::atoi(argv[2]) : 5;
    // Checked before the toolkit starts, so a missing display gives a clear message and exit code
    // 2.
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs a display: run it under Xvfb\n");
        return 2;
    }
    // Shows the toolkit only the program name, so it does not try to read the bench's own
    // arguments.
    int wxArgc = 1;
    wxApp::SetInstance(new wxApp);
    // Graphics are started only if the toolkit came up, because of the short-circuit.
    if (!wxEntryStart(wxArgc, argv) || !CKXGraphicsContext::StartupKXGraphics()) {
        std::fprintf(stderr, "no toolkit or graphics\n");
        return 2;
    }
    {
        // Lives in an inner block so that the listeners are gone before graphics and toolkit shut
        // down below.
        std::vector<std::unique_ptr<CKXEventListener>> listeners;
        for (int i = 0; i < kRows; ++i)
            listeners.push_back(std::make_unique<CKXEventListener>(kxEVENT_CHOICE, ChoiceHtml(i), 1));

        auto* frame = new wxFrame(nullptr, wxID_ANY, "choice rows", wxPoint(0, 0), wxSize(760, 960));
        auto* list = new CKXListControl(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        list->AddColumn({40, kxLIST_COL_SHOWN, 0, ""});
        list->AddColumn({340, kxLIST_COL_SHOWN, 0, "Choice"});
        list->AddColumn({80, kxLIST_COL_SHOWN, 0, "Points"});
        list->AddColumn({280, kxLIST_COL_SHOWN, 0, "Actions"});
        frame->Show();
        // At least half a second of event handling, 100 turns with 5 ms of sleep, so the window is
        // shown and laid out before anything is timed.
        for (int i = 0; i < 100; ++i)
            wxTheApp->Yield(true), wxMilliSleep(5);

        CKXListContentPanel* content = list->GetContentPanel();
        int painted = 0;
        // Counts the paints that really happen. Without Skip the panel's own paint handler would
        // not run and the list would stay undrawn.
        content->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
            ++painted;
            e.Skip();
        });
        const auto paintOnce = [&] {
            // Refresh only marks the panel as dirty; Update paints it right away, so the work
            // falls inside the timed loop and repeated requests do not merge into one paint.
            content->Refresh();
            content->Update();
        };
        FillRows(list, listeners);
        paintOnce(); // starts the renderer program

        // Drops the warm-up paint from the count.
        painted = 0;
        auto start = Clock::now();
        // Covers this process alone. What a separate renderer program does shows in the wall time
        // but not in the CPU figure.
        double cpu = kxbench::CpuSeconds(RUSAGE_SELF);
        for (int i = 0; i < paints; ++i) {
            // Rebuilding the 20 rows is part of the cold time, beside the rendering.
            FillRows(list, listeners);
            paintOnce();
        }
        // Milliseconds for one paint of the whole list: 2 s over 100 paints is 20 ms.
        const double coldMs = 1000 * kxbench::Seconds(start) / paints;
        const double coldCpuMs = 1000 * (kxbench::CpuSeconds(RUSAGE_SELF) - cpu) / paints;
        const int coldPainted = painted;

        painted = 0;
        start = Clock::now();
        cpu = kxbench::CpuSeconds(RUSAGE_SELF);
        // No refill here: the rows left by the last cold paint already have their pictures.
        for (int i = 0; i < paints; ++i)
            paintOnce();
        const double cachedMs = 1000 * kxbench::Seconds(start) / paints;
        const double cachedCpuMs = 1000 * (kxbench::CpuSeconds(RUSAGE_SELF) - cpu) / paints;
        const int cachedPainted = painted;

        // The peer: one wkhtmltoimage run per fragment, as wide as the cell's text area.
        const fs::path work = fs::temp_directory_path() / ("pellora_choice_bench_" + std::to_string(::getpid()));
        fs::create_directories(work);
        // The pages are written before the clock starts, so the peer's time holds only its own
        // runs.
        for (int i = 0; i < kRows; ++i)
            std::ofstream(work / std::string("c").append(std::to_string(i)).append(".html")) << kxWrapHTMLPage(ChoiceHtml(i)).utf8_string();
        // Stays negative when the peer does not run, and the report then leaves out the ratios.
        double peerMs = -1;
        int peerFailed = 0;
        if (::access("/usr/bin/wkhtmltoimage", X_OK) == 0 && peerRuns > 0) {
            start = Clock::now();
            for (int run = 0; run < peerRuns; ++run)
                for (int i = 0; i < kRows; ++i) {
                    const std::string name = std::string("c").append(std::to_string(i));
                    // A failure is counted and printed with the result; the loop goes on, and the
                    // time of the failed call stays in the total.
                    if (!kxbench::Run({"/usr/bin/wkhtmltoimage", "--quiet", "--width", "323", "--format", "png",
                                       (work / (name + ".html")).string(), (work / (name + ".png")).string()}))
                        ++peerFailed;
                }
            // One peer run renders all 20 fragments, so it compares with one paint of the list.
            peerMs = 1000 * kxbench::Seconds(start) / peerRuns;
        }
        std::error_code ignored;
        // The error_code form does not throw, so a leftover file cannot stop the report.
        fs::remove_all(work, ignored);

        std::printf("load %s\n", kxbench::LoadAverage().c_str());
        std::printf("list, %d choice rows, %d paints: cold %.2f ms/paint (CPU %.2f ms, %d painted), "
                    "cached %.2f ms/paint (CPU %.2f ms, %d painted)\n",
                    kRows, paints, coldMs, coldCpuMs, coldPainted, cachedMs, cachedCpuMs, cachedPainted);
        if (peerMs < 0) {
            std::printf("wkhtmltoimage: not installed (Debian package wkhtmltopdf)\n");
        } else {
            std::printf("wkhtmltoimage, the same %d fragments, %d runs: %.1f ms per run (%d failed)\n", kRows,
                        peerRuns, peerMs, peerFailed);
            std::printf("ratio to wkhtmltoimage: cold %.3f, cached %.4f\n", coldMs / peerMs, cachedMs / peerMs);
        }
        // The rows go while the listeners they point to are still alive. Destroy only schedules
        // the frame for deletion, so the Yield after it lets that happen before the renderer is
        // taken down.
        list->ClearRows();
        frame->Destroy();
        wxTheApp->Yield(true);
        KXSingleton<KXHTMLRenderer>::DestroyInstance();
    }
    // The reverse of the start order: graphics first, then the toolkit.
    CKXGraphicsContext::ShutdownKXGraphics();
    wxEntryCleanup();
    return 0;
}
