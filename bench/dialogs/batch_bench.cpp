// The batch delete, effects, insertion (a click area with its messages into every slide) and
// style change over 1,000 slides of 50 objects (40 shapes, 10 buttons), each built and run as
// one command, beside the same edits as one command per object; then every command undone.
// Prints the times and the heap the undo history holds after the edits (glibc's count of
// allocated bytes), and the cost of a range text that names two billion slides on a project
// of 1,000.
// Usage: bench_dialogs_batch [slides] [objects per slide]
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <wx/init.h>

#include "bench/benchutil.h"
#include "commands/kxcontrolcmdaction.h"
#include "core/kxconfig.h"
#include "dialogs/batch/kxbatchinsert.h"
#include "dialogs/batch/kxbatchkinds.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxeffect.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"

namespace fs = std::filesystem;

namespace {

using kxbench::Seconds;
using Clock = std::chrono::steady_clock;

class BenchDocument : public KXCommandDocument
{
public:
    explicit BenchDocument(CKXProject* project) : m_project(project) {}
    CKXProject* GetProject() const override { return m_project; }
    void UpdateViews(const CKXUpdateViewInfo&) override {}
    void StopNarrationRecording() override {}
    // Clears the flag without checking anything, so the request does not stay pending after an
    // edit.
    void CheckRecordingMarks() override { SetMarksNeedCheck(false); }
    void SetTimelinePosition(wxInt64, int) override {}
    void SetTimelineRange(wxInt64, wxInt64) override {}

private:
    // Not owned; the project has to outlive the document.
    CKXProject* m_project;
};

size_t HeapInUse()
{
    // mallinfo2 reports in size_t, so the count does not wrap on a heap of several gigabytes as
    // the int fields of mallinfo would.
    return mallinfo2().uordblks;
}

// The result of one Measure call. Times are in seconds and held is in bytes.
struct Run
{
    double edit = 0;
    double undo = 0;
    // Net heap growth over the edits, taken before the undo. It counts whatever the edits left
    // allocated, in the history or in the project itself.
    size_t held = 0;
    size_t commands = 0;
};

// A fresh project each time, so both sides start from the same slides.
template <class Edit>
Run Measure(const fs::path& file, int slides, int objects, Edit edit)
{
    // Declaration order matters here: document and history come after the project, so they are
    // destroyed before it and no command outlives the objects it points to.
    CKXProject project;
    // Create returns 0 on success. Without a project there is nothing to measure, so the whole
    // bench stops.
    if (project.Create(wxString::FromUTF8(file.string()), true, "Bench", wxString()) != 0)
        std::exit(1);
    for (int s = 0; s < slides; ++s) {
        auto* slide = new CKXSlide(&project);
        project.AddSlide(slide);
        // Every fifth object is a button: with 50 objects, o = 4, 9, ... 49 gives 10 buttons and
        // 40 shapes. release() gives up the pointer because the slide takes the object over.
        for (int o = 0; o < objects; ++o)
            slide->AddTopLevelControl(
                KXControlFactory::Get()->CreateControl(o % 5 == 4 ? kxCONTROL_BUTTON : kxCONTROL_NOTE).release(), -1);
    }
    BenchDocument document(&project);
    std::vector<std::unique_ptr<KXCommand>> history;
    Run run;
    // Read after the slides are built, so the project's own memory stays out of the held figure.
    const size_t heapBefore = HeapInUse();
    const auto start = Clock::now();
    // The edit both builds and runs its commands, so the time spent collecting objects and
    // creating actions counts as well.
    edit(document, project, history);
    run.edit = Seconds(start);
    // Has to be read while the history is still full; the undo and the clear below change the
    // heap.
    run.held = HeapInUse() - heapBefore;
    run.commands = history.size();
    const auto undoStart = Clock::now();
    // Newest first: a command can be undone only from the state it left behind, and later commands
    // were built on that state.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        (*it)->Undo();
    run.undo = Seconds(undoStart);
    // The commands refer to slides and objects of the project, so they go before it is closed.
    history.clear();
    project.Close(false);
    // The next Measure call creates its project under the same path.
    fs::remove(file);
    return run;
}

// Prints the two sides of one edit on a line. The ratio divides the batch time by the per-object
// time, so 0.5 s against 2.0 s prints 0.25 and a value below 1 means the batch is faster.
// Megabytes are 1,000,000 bytes.
void Report(const char* what, const Run& one, const Run& each)
{
    std::printf("%s: one command %.3f s (undo %.3f s, %.1f MB held); one command per object %.3f s "
                "(undo %.3f s, %.1f MB held, %zu commands); ratio %.2f\n",
                what, one.edit, one.undo, double(one.held) / 1e6, each.edit, each.undo, double(each.held) / 1e6,
                each.commands, one.edit / each.edit);
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, and max turns that or a negative value into 1, so
    // the project has at least one slide.
    const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int objects = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    wxInitializer init;
    const fs::path dir = fs::temp_directory_path() / "pellora_bench_batch";
    // Clears what an interrupted earlier run may have left, since the directory name is fixed.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "p.lwproj";
    std::printf("load average %s\n", kxbench::LoadAverage().c_str());
    // Done before the first project is created; the matching DestroyInstance comes at the end,
    // after the last project is closed.
    KXSingleton<KXConfig>::Get()->InitConfigurations();

    // Holds each kind the batch delete offers. The effects runs below pick their objects with the
    // same set.
    KXBatchKindSet all;
    for (const KXBatchKind kind : kxDeleteBatchKinds())
        all.Set(kind, true);
    // The range text reaches far past the last slide and the slide count is passed along to bound
    // it, so one text serves whatever slide count was asked for. It is parsed inside the timed
    // edit on both sides.
    const auto allSlides = [](CKXProject& project) {
        return kxBatchSlides(&project, kxParseSlideRange("1-2000000000", project.GetSlideCount()), false);
    };

    const Run deleteOne = Measure(file, slides, objects, [&](BenchDocument& doc, CKXProject& project, auto& history) {
        history.push_back(kxBuildBatchDeleteCommand(&doc, allSlides(project), all));
        history.back()->Do();
    });
    const Run deleteEach = Measure(file, slides, objects, [&](BenchDocument& doc, CKXProject& project, auto& history) {
        for (CKXSlide* slide : allSlides(project)) {
            // The objects are gathered in a list of their own first, because each Do below takes
            // one out of the slide, and walking the slide's list while it shrinks would break the
            // loop.
            KXControlList taken;
            kxCollectDeleteObjects(all, slide->GetControls(), taken);
            for (CKXControl* object : taken) {
                auto command = std::make_unique<KXCommand>(&doc, true, "Delete", nullptr);
                auto remove = std::make_unique<KXCommandAction>(kxCMD_REMOVE_CONTROL, false);
                remove->AddControlParam(object, false);
                remove->AddLongParam(-1);
                remove->AddSlideParam(slide, false);
                command->AddAction(std::move(remove));
                // Run before the next command is built, so each command starts from the state the
                // previous one left, as separate user edits would.
                command->Do();
                history.push_back(std::move(command));
            }
        }
    });
    Report("batch delete", deleteOne, deleteEach);

    // Both effects live in main across the two runs, so the batch and the per-object side apply
    // the same values.
    const CKXEffect fade(kxEFFECT_FADE, 500, kxEFFECT_DIR_LEFT);
    const CKXEffect fly(kxEFFECT_FLY, 500, kxEFFECT_DIR_TOP);
    const Run effectsOne = Measure(file, slides, objects, [&](BenchDocument& doc, CKXProject& project, auto& history) {
        // Binds the kind set, so the builder gets a collector that needs only the source list and
        // the output list.
        const auto collect = [&all](const KXControlList& list, KXControlList& out) {
            kxCollectEffectObjects(all, list, out);
        };
        history.push_back(kxBuildBatchEffectsCommand(&doc, allSlides(project), collect, &fade, &fly));
        history.back()->Do();
    });
    const Run effectsEach = Measure(file, slides, objects, [&](BenchDocument& doc, CKXProject& project, auto& history) {
        for (CKXSlide* slide : allSlides(project)) {
            KXControlList taken;
            kxCollectEffectObjects(all, slide->GetControls(), taken);
            for (CKXControl* object : taken) {
                auto command = std::make_unique<KXCommand>(&doc, true, "Change Transition Effects", nullptr);
                // Entrance and exit changes go into one command, so one undo takes both back. With
                // the default sizes that is at most 50,000 commands holding two actions each.
                for (const auto& [code, effect] : {std::pair{int(kxCTRL_CMD_ENTRANCE_EFFECT), &fade},
                                                   std::pair{int(kxCTRL_CMD_EXIT_EFFECT), &fly}}) {
                    auto change = std::make_unique<CKXControlCmdAction>(code, false);
                    change->AddControlParam(object, false);
                    // Each action gets its own copy of the effect, released into the parameter;
                    // fade and fly stay with main and are reused for the next object.
                    change->AddParam().InitEffect(effect->Clone().release(), true);
                    command->AddAction(std::move(change));
                }
                command->Do();
                history.push_back(std::move(command));
            }
        }
    });
    Report("batch effects", effectsOne, effectsEach);

    // Insertion: a click area with its default messages into every slide, beside one command
    // per slide's new area.
    const auto insertInto = [](BenchDocument& doc, CKXProject& project, const std::vector<int>& indices,
                               std::vector<std::unique_ptr<KXCommand>>& history) {
        // Shared by both sides, which differ only in the index list they pass, so the ratio shows
        // the cost of splitting the work into commands.
        auto command = std::make_unique<KXCommand>(&doc, true, "Insert", nullptr);
        kxAddBatchInsertActions(*command, &project, indices, KXInsertItem::MouseClick, {});
        command->Do();
        history.push_back(std::move(command));
    };
    const Run insertOne = Measure(file, slides, objects, [&](BenchDocument& doc, CKXProject& project, auto& history) {
        insertInto(doc, project, kxParseSlideRange("1-2000000000", project.GetSlideCount()), history);
    });
    const Run insertEach = Measure(file, slides, objects, [&](BenchDocument& doc, CKXProject& project, auto& history) {
        // Indices count from 0 here, whereas the range text above counts slides from 1. Each call
        // gets a list of one index and so makes one command.
        for (int index = 0; index < project.GetSlideCount(); ++index)
            insertInto(doc, project, {index}, history);
    });
    Report("batch insertion", insertOne, insertEach);

    // Style change: every top-level object without a base style takes a project style.
    const auto addStyle = [](CKXProject& project) {
        // Made anew for each run because each run has its own project. The styles table takes the
        // pointer; if it refuses the style, the bench stops.
        auto* style = new CKXBaseStyle(0);
        style->SetName("Bench");
        if (!project.GetStylesTable()->AddBaseStyle(style))
            std::exit(1);
        return style;
    };
    const Run styleOne = Measure(file, slides, objects, [&](BenchDocument& doc, CKXProject& project, auto& history) {
        // Adding the style falls inside the timed edit on both sides, so it does not favour
        // either.
        CKXBaseStyle* style = addStyle(project);
        auto command = std::make_unique<KXCommand>(&doc, true, "Change Style", nullptr);
        // The null argument stands where a style to replace would go, and selects the objects that
        // have no base style.
        kxAddBatchStyleActions(*command, allSlides(project), nullptr, style);
        command->Do();
        history.push_back(std::move(command));
    });
    const Run styleEach = Measure(file, slides, objects, [&](BenchDocument& doc, CKXProject& project, auto& history) {
        CKXBaseStyle* style = addStyle(project);
        // The slide's list can be walked directly here, unlike in the delete run: a style change
        // neither adds nor removes objects.
        for (CKXSlide* slide : allSlides(project))
            for (CKXControl* object : slide->GetControls()) {
                // Leaves out objects with children and those that already have a base style, to
                // match what the batch command changes.
                if (object->GetChildren() || object->GetStyle().GetBaseStyle())
                    continue;
                auto command = std::make_unique<KXCommand>(&doc, true, "Change Style", nullptr);
                auto change = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_BASE_STYLE, false);
                change->AddControlParam(object, false);
                change->AddBaseStyleParam(style);
                command->AddAction(std::move(change));
                command->Do();
                history.push_back(std::move(command));
            }
    });
    Report("batch style change", styleOne, styleEach);

    const auto parseStart = Clock::now();
    // Summing the sizes makes use of each result, and dividing by the 1,000 rounds gives the
    // slides named by one parse.
    size_t named = 0;
    for (int i = 0; i < 1000; ++i)
        named += kxParseSlideRange("1-2000000000", slides).size();
    // Seconds times 1000 gives milliseconds, and the second 1000 is the number of rounds: 0.5 s in
    // total is 0.5 ms a parse.
    const double perParseMs = Seconds(parseStart) * 1000.0 / 1000;
    std::printf("range \"1-2000000000\" on %d slides: %.3f ms a parse (%zu slides named)\n", slides, perParseMs,
                named / 1000);

    KXSingleton<KXConfig>::DestroyInstance();
    fs::remove_all(dir);
    return 0;
}
