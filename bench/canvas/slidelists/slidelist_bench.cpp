// The slide list of a project of 1,000 slides (1920 x 1080, screenshot backgrounds): filling
// the list, repainting the visible page with and without thumbnails, scrolling through the
// whole list one page at a time, and the time one thumbnail render takes on the GUI thread
// (what one 100 ms timer tick costs). Needs an X display.
// Usage: bench_canvas_slidelist [slides]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include "bench/benchutil.h"
#include "canvas/slidelists/kxslidethumbnailctrl.h"
#include "core/kxconfig.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"

namespace fs = std::filesystem;
using kxbench::Median;
using kxbench::Seconds;

namespace {

wxImage MakeScreenshot(int seed)
{
    wxImage image(1920, 1080);
    unsigned char* data = image.GetData();
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            unsigned char* p = data + (static_cast<size_t>(y) * 1920 + x) * 3;
            p[0] = static_cast<unsigned char>((x / 64 * 40 + seed * 17) & 0xFF);
            p[1] = static_cast<unsigned char>((y / 36 * 25 + seed) & 0xFF);
            p[2] = static_cast<unsigned char>(((x / 240 + y / 135) * 30) & 0xFF);
        }
    return image;
}

void Pump()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
}

// Milliseconds of one full repaint of the list's window.
double Repaint(wxWindow* window)
{
    const auto t0 = std::chrono::steady_clock::now();
    window->Refresh(false);
    window->Update();
    return Seconds(t0) * 1000;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char name[] = "bench_canvas_slidelist";
    char* wxArgv[] = {name, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    wxInitAllImageHandlers();
    CKXGraphicsContext::StartupKXGraphics();
    std::printf("load average %s\n", kxbench::LoadAverage().c_str());
    const fs::path dir = fs::temp_directory_path() / "pellora_bench_slidelist";
    fs::remove_all(dir);
    fs::create_directories(dir);
    KXSingleton<KXConfig>::Get()->InitConfigurations();
    {
        CKXProject project;
        project.Create(wxString::FromUTF8((dir / "list.lwproj").string()), false, "Bench", wxString());
        project.SetSize(1920, 1080);
        std::vector<CKXResourceItemInfo*> pictures;
        for (int i = 0; i < 10; ++i) {
            auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
            if (project.GetResourcesTable()->AddImageItem(item, MakeScreenshot(i), wxBITMAP_TYPE_PNG, 1))
                pictures.push_back(item);
        }
        for (int i = 0; i < count; ++i) {
            auto* slide = new CKXSlide();
            slide->SetName(wxString::Format("Slide %d", i + 1));
            project.AddSlide(slide);
            if (!pictures.empty())
                slide->SetBgImageAndRect(pictures[i % pictures.size()], wxRect(0, 0, 1920, 1080));
        }

        auto* frame = new wxFrame(nullptr, wxID_ANY, "slides", wxDefaultPosition, wxSize(340, 900));
        auto* list = new CKXSlideThumbnailCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                               0x370 | wxHSCROLL | wxVSCROLL | wxBORDER_NONE);
        list->LoadImages();
        frame->Show();
        Pump();

        auto t0 = std::chrono::steady_clock::now();
        list->SetProject(&project);
        std::printf("%d slides: filling the list %.1f ms\n", count, Seconds(t0) * 1000);
        Pump();

        std::vector<double> cold;
        for (int i = 0; i < 20; ++i)
            cold.push_back(Repaint(list));
        std::printf("repaint of a page without thumbnails: median %.2f ms\n", Median(cold));

        // One timer tick's work: one slide rendered and scaled down on the GUI thread.
        std::vector<double> renders;
        for (int i = 0; i < std::min(20, count); ++i) {
            CKXSlide* slide = project.GetSlide(i);
            list->GetCache().Remove(slide->GetId());
            t0 = std::chrono::steady_clock::now();
            list->RenderThumbnail(slide);
            renders.push_back(Seconds(t0) * 1000);
        }
        std::printf("one thumbnail (one tick of GUI-thread work): median %.1f ms\n", Median(renders));

        // Filling the first page through the timer, as the user sees it.
        list->GetCache().Clear();
        list->RequestThumbnails();
        t0 = std::chrono::steady_clock::now();
        while (list->IsThumbnailsPending() && Seconds(t0) < 60) {
            Pump();
            wxMilliSleep(2);
        }
        std::printf("first page filled by the timer in %.0f ms\n", Seconds(t0) * 1000);

        std::vector<double> warm;
        for (int i = 0; i < 20; ++i)
            warm.push_back(Repaint(list));
        std::printf("repaint of a page with thumbnails: median %.2f ms\n", Median(warm));

        // Scroll through the whole list one page at a time; thumbnails of the new page are
        // missing at each step (blank items), so this is the cost the user feels scrolling.
        int ppuX = 0, ppuY = 0;
        list->GetScrollPixelsPerUnit(&ppuX, &ppuY);
        const int page = std::max(1, list->GetClientSize().y / std::max(1, ppuY));
        const int units = list->GetVirtualSize().y / std::max(1, ppuY);
        std::vector<double> steps;
        t0 = std::chrono::steady_clock::now();
        for (int y = 0; y <= units; y += page) {
            const auto s0 = std::chrono::steady_clock::now();
            list->Scroll(0, y);
            list->Update();
            steps.push_back(Seconds(s0) * 1000);
        }
        std::printf("scrolling through %zu pages: %.0f ms in all, median %.2f ms a page, worst %.2f ms\n",
                    steps.size(), Seconds(t0) * 1000, Median(steps), *std::max_element(steps.begin(), steps.end()));

        // The last page then fills in from the timer while the window stays responsive.
        list->RequestThumbnails();
        t0 = std::chrono::steady_clock::now();
        while (list->IsThumbnailsPending() && Seconds(t0) < 60) {
            Pump();
            wxMilliSleep(2);
        }
        std::printf("last page filled by the timer in %.0f ms\n", Seconds(t0) * 1000);
        frame->Destroy();
        Pump();
        project.Close(false);
    }
    KXSingleton<KXConfig>::DestroyInstance();
    CKXGraphicsContext::ShutdownKXGraphics();
    wxEntryCleanup();
    fs::remove_all(dir);
    return 0;
}
