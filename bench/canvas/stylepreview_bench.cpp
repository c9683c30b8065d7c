// The format dialog's floating preview while a gradient stop is dragged, under a display
// (Xvfb will do): repaints per second in real time (the dialog's timer drives them), and the
// time of one repaint after a change beside the floor, the same note drawn by the note
// renderer alone into a bitmap of the same size. Run from a Release build.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <wx/app.h>

#include "bench/guibenchutil.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "canvas/editing/kxstylepreview.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxnote.h"
#include "model/render/kxcontrolrenderer.h"
#include "model/render/kxnoterenderer.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "widgets/kxgradientpanel.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// User and system time of this process so far.
double ProcessCpuSeconds()
{
    std::ifstream stat("/proc/self/stat");
    std::string field;
    // Fields 14 and 15 are utime and stime in clock ticks; the name (field 2) has no spaces here.
    unsigned long long utime = 0, stime = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "stylepreview");
    if (!session.Started())
        return 2;
    CKXProject project;
    if (!session.CreateProject(project))
        return 2;
    kxbench::GuiBenchDocument document;
    document.project = &project;
    KXConfig::Get()->GetConfigTable()->SetBool("ui.style.show_preview", true);

    auto* dialog = new CKXPropertiesDialog(nullptr, wxID_ANY, "Style");
    CKXFillPanel* fill = dialog->CreateFillPage();
    dialog->CreateLinePage();
    dialog->CreateTextPage();
    dialog->CreateShadowPage();
    dialog->Layout();
    dialog->Fit();
    dialog->Move(40, 40);
    dialog->Activate();
    dialog->SetTarget(&document);
    CKXFillGradientStyle gradient;
    const int positions[] = {0, 1000};
    const std::uint32_t colours[] = {0xFF000000u, 0xFFFFFFFFu};
    gradient.SetStops(positions, colours, 2);
    fill->SetFillStyle(&gradient);
    fill->m_stops->SelectStop(0);
    dialog->Show();
    CKXStylePreviewFrame* preview = dialog->GetPreviewFrame();
    const Clock::time_point shown = Clock::now();
    while (!preview->IsShownOnScreen() && Clock::now() - shown < std::chrono::seconds(10))
        kxbench::GuiBenchSession::Settle();
    kxbench::GuiBenchSession::Settle();

    // Five seconds open and untouched: what the timer and the toolkit cost (the process's own
    // CPU time from /proc, as pidstat reads it).
    const double cpuBefore = ProcessCpuSeconds();
    const Clock::time_point idle = Clock::now();
    while (Clock::now() - idle < std::chrono::seconds(5)) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    std::printf("idle with the dialog open: %.1f %% of one CPU; preview drawn anew %d times\n",
                100.0 * (ProcessCpuSeconds() - cpuBefore) / (Ms(Clock::now() - idle) / 1000.0),
                preview->GetRenders());

    // A drag of three seconds: the stop moves every 10 ms, as mouse motion moves it.
    const int rendersBefore = preview->GetRenders();
    const int paintsBefore = preview->GetPaints();
    const Clock::time_point start = Clock::now();
    int step = 0;
    while (Clock::now() - start < std::chrono::seconds(3)) {
        fill->m_stops->SetStopPosition(0, (step++ * 7) % 1000);
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    const double seconds = Ms(Clock::now() - start) / 1000.0;
    std::printf("drag: %d stop moves in %.1f s; preview drawn anew %.2f/s, painted %.2f/s\n", step, seconds,
                (preview->GetRenders() - rendersBefore) / seconds, (preview->GetPaints() - paintsBefore) / seconds);

    // One repaint after a change, as the timer's tick makes it.
    constexpr int kRounds = 200;
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        fill->m_stops->SetStopPosition(0, (i * 13) % 1000);
        dialog->RefreshPreview();
        preview->Update();
    }
    const double perRepaint = Ms(Clock::now() - t0) / kRounds;

    // The floor: the same note, the same change, drawn by the renderer alone.
    const wxSize size = preview->GetClientSize();
    KXStyleSample sample;
    sample.SetProject(&project);
    CKXGraphicsBitmap bitmap(size.x, size.y);
    CKXGraphicsBrush checker;
    t0 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        auto moved = std::make_unique<CKXFillGradientStyle>();
        const int positions[] = {(i * 13) % 1000, 1000};
        const std::uint32_t colours[] = {0xFF000000u, 0xFFFFFFFFu};
        moved->SetStops(positions, colours, 2);
        sample.GetNote().GetStyle().GetOwn().SetFill(std::move(moved));
        sample.Invalidate(kxCHANGE_FILL);
        sample.Draw(bitmap, checker);
    }
    const double floor = Ms(Clock::now() - t0) / kRounds;
    std::printf("one repaint after a change: %.3f ms; note renderer alone: %.3f ms; ratio %.2f\n", perRepaint, floor,
                floor > 0 ? perRepaint / floor : 0.0);
    dialog->Destroy();
    kxbench::GuiBenchSession::Settle();
    return 0;
}
