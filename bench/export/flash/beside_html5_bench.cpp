// The Flash simulation export of a large project beside the HTML5 export of the same project:
// S slides at 800 x 600, each with a background colour, two filled objects and a click area
// with its correct and incorrect messages, exported with the Standard template of each, every
// export in a child process of its own; the wall time, the peak memory and the size of the
// output folder of each, and the ratios Flash / HTML5 (medians of three runs).
// Usage: bench_export_flash_beside_html5 [slides [work folder]]   (default 200)
//        bench_export_flash_beside_html5 --export flash|html5 <work folder> <slides>   (the child)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "bench/benchutil.h"
#include "core/kxconfig.h"
#include "export/flash/kxflashtemplate.h"
#include "export/flash/swfgenerator.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxajaxoptions.h"
#include "export/html5/kxexporttemplate.h"
#include "model/interactive/kxinputctrl.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxfillstyle.h"

namespace fs = std::filesystem;

namespace {

wxString P(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Sums the regular files at every depth; directories add nothing. The iterator throws when the
// folder does not exist, so main calls this after the child has reported a finished export.
long long FolderBytes(const fs::path& folder)
{
    long long total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            total += static_cast<long long>(entry.file_size());
    return total;
}

// Fills the project from the slide index alone, so both exporters get the same content in all
// runs. Ids 1 to 5 are unique within a slide and repeat on the next one.
void MakeProject(CKXProject& project, int slides)
{
    project.SetSize(800, 600);
    for (int i = 0; i < slides; ++i) {
        auto* slide = new CKXSlide();
        // Slide 0 gets 0x102030 and slide 1 0x112233. From slide 70 the low byte carries into the
        // next one (48 + 210 = 258), but the sum keeps growing, so neighbouring slides still
        // differ.
        slide->SetBgColor(0x102030 + i * 0x010203);
        slide->SetStoredDuration(3000);
        project.AddSlide(slide);
        for (int o = 0; o < 2; ++o) {
            auto image = std::make_unique<CKXControlImage>();
            // The index moves both objects right by 0 to 49 pixels, then starts again. The
            // furthest right edge is 340 + 49 + 240 = 629, inside the 800 pixel slide.
            image->SetRect(wxRect(40 + 300 * o + i % 50, 60 + 200 * o, 240, 160));
            image->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF000000u | unsigned(i * 7919)));
            image->SetId(o + 1);
            slide->AddTopLevelControl(image.release());
        }
        auto area = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, &project);
        area->SetRect(wxRect(500, 400, 80, 40));
        area->SetId(3);
        for (const int type : {kxNOTE_CORRECT, kxNOTE_INCORRECT}) {
            auto note = std::make_unique<CKXNote>(type, &project);
            note->SetId(type == kxNOTE_CORRECT ? 4 : 5);
            note->MoveTo(wxPoint(600, type == kxNOTE_CORRECT ? 400 : 460));
            // The action takes the bare pointer, so this must stay above note.release(), after
            // which note.get() returns null.
            area->GetEventManager()->AddShowHideAction(note.get(), type == kxNOTE_CORRECT ? kxEVENT_CORRECT : kxEVENT_INCORRECT,
                                                       type == kxNOTE_CORRECT ? wxString() : wxString("-2"), true);
            slide->AddTopLevelControl(note.release());
        }
        slide->AddTopLevelControl(area.release());
    }
}

// The child's whole work, with the outcome as its exit status. Set-up and project building run in
// the same process as the export, so they count in the figures of both formats.
int RunExport(const std::string& kind, const fs::path& work, int slides)
{
    wxInitializer init;
    if (!init.IsOk() || !KXConfig::Get()->InitConfigurations())
        return 1;
    const fs::path folder = work / kind;
    // A rerun starts from an empty folder, so files of the run before cannot add to the size that
    // main reads.
    fs::remove_all(folder);
    fs::create_directories(folder);
    CKXProject project;
    if (project.Create(P(folder / "course.lwproj"), false, "Course", wxString()) != 0)
        return 1;
    MakeProject(project, slides);
    bool ok = false;
    if (kind == "flash") {
        KXFlashTemplate flashTemplate;
        if (!flashTemplate.Open(wxString(PELLORA_TEMPLATES_DIR) + "/flash/Standard.mftpl"))
            return 1;
        KXFlashOptions options;
        CSWFGenerator generator(9);
        generator.SetOptions(options);
        // The generator gets the template's address, so the template is declared before it and
        // closed only after ExportSWF has returned.
        generator.SetTemplate(&flashTemplate);
        generator.SetErrorMode(2);
        ok = generator.ExportSWF(&project, P(folder / "out"), "course.swf") == kxSWF_OK;
        flashTemplate.Close();
    } else {
        KXExportTemplate exportTemplate;
        if (!exportTemplate.Open(wxString(PELLORA_TEMPLATES_DIR) + "/html5/Standard.mwt"))
            return 1;
        KXAjaxOptions options;
        options.ExportHTML5 = true;
        CKXAjaxGenerator generator;
        generator.SetTemplate(&exportTemplate);
        generator.SetOptions(options);
        // Start leaves the export to a thread, so the loop waits until that thread is gone or no
        // longer alive; the project is closed after that. Polling can add about 20 ms to the
        // measured time.
        if (generator.Start(&project, P(folder / "out"))) {
            while (generator.GetThread() && generator.GetThread()->IsAlive())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ok = fs::exists(folder / "out");
        }
    }
    project.Close(false);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The child has to branch off here, before the work folder, even one named on the command
    // line, is emptied below.
    if (argc == 5 && std::string(argv[1]) == "--export")
        return RunExport(argv[2], argv[3], std::atoi(argv[4]));

    const int slides = argc > 1 ? std::atoi(argv[1]) : 200;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "pellora_flash_html5_bench";
    fs::remove_all(work);
    fs::create_directories(work / "home");
    // Set before the first child starts, so that the children inherit them and look for settings
    // under the empty home made above, not in the user's own.
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "home" / ".config").c_str(), 1);
    std::printf("load %s\n", kxbench::LoadAverage().c_str());
    const std::string self = fs::canonical("/proc/self/exe").string();
    // The figures of one format over the three runs: all times for the median, the highest peak,
    // and the output size of the last run.
    struct Figures
    {
        std::vector<double> seconds;
        long rss = 0;
        long long bytes = 0;
    } flash, html5;
    for (int run = 0; run < 3; ++run) {
        // Flash and HTML5 take turns within a round, so a change in the machine's load falls on
        // both rather than on one.
        for (const auto& [kind, figures] : std::vector<std::pair<const char*, Figures*>>{{"flash", &flash}, {"html5", &html5}}) {
            const kxbench::ChildRun r = kxbench::MeasureChild({self, "--export", kind, work.string(), std::to_string(slides)});
            if (r.seconds < 0) {
                std::fprintf(stderr, "the %s export failed\n", kind);
                return 1;
            }
            figures->seconds.push_back(r.seconds);
            figures->rss = std::max(figures->rss, r.rssMB);
            figures->bytes = FolderBytes(work / kind / "out");
        }
    }
    // With three runs the median is the middle one: 2.0, 2.1 and 5.0 s give 2.1, so one slow run
    // does not move the ratio.
    const double f = kxbench::Median(flash.seconds), h = kxbench::Median(html5.seconds);
    std::printf("%d slides at 800x600, 2 objects and a click area with 2 messages each\n", slides);
    // The SWF player the output carries is a fixed part of its size.
    std::printf("Flash: %.2f s, peak %ld MB, output %.1f MB (movie %.0f KB, player %.1f MB)\n", f, flash.rss,
                double(flash.bytes) / 1e6, double(fs::file_size(work / "flash" / "out" / "course.swf")) / 1e3,
                double(FolderBytes(work / "flash" / "out" / "player" / "swfplayer")) / 1e6);
    std::printf("HTML5: %.2f s, peak %ld MB, output %.1f MB\n", h, html5.rss, double(html5.bytes) / 1e6);
    std::printf("Flash / HTML5: time %.2f, memory %.2f, size %.2f\n", h > 0 ? f / h : 0.0,
                html5.rss > 0 ? double(flash.rss) / double(html5.rss) : 0.0,
                html5.bytes > 0 ? double(flash.bytes) / double(html5.bytes) : 0.0);
    return 0;
}
