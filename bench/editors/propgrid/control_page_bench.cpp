// One edit of the object page with 500 objects selected: the "Start Time" row is committed
// through the grid, the page builds one command of 500 actions, the document runs it, and the
// page refreshes once (at the command's end, inside one Freeze/Thaw of the panel) and the
// grid paints. Beside it: the page's refresh alone, and a bare wxPropertyGrid with the same
// visible rows given the same values inside one Freeze/Thaw and painted: the toolkit floor.
// Goal: the edit under 50 ms.
// Usage: xvfb-run -s "-screen 0 1920x1080x24" bench_propgrid_control_page   (needs a display)
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>

#include "commands/kxcommand.h"
#include "commands/kxcontrolcmdaction.h"
#include "bench/benchutil.h"
#include "bench/guibenchutil.h"
#include "editors/propgrid/kxcontrolpage.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "graphics/context/contextbase.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

namespace {

// The number of notes made. The page must report a selection of exactly this size before anything
// is timed.
constexpr int kObjects = 500;
// Keep this even. The start time alternates between 100 and 200, so the last run, i = 29, leaves
// 200, which the check of the shown values after the edits expects.
constexpr int kRuns = 30;

// The window around the panel and the panel's host in one object. It only borrows the document,
// which must outlive it; main therefore destroys the frame inside the block where the document
// lives.
class PageBenchFrame : public wxFrame, public KXPropGridHost
{
public:
    explicit PageBenchFrame(KXCommandDocument* document)
        : wxFrame(nullptr, wxID_ANY, "object page", wxPoint(0, 0), wxSize(420, 900)), m_document(document)
    {
    }
    KXCommandDocument* GetPropGridDocument() const override { return m_document; }
    void SetPropGridCaption(const wxString& text) override { caption = text; }

    wxString caption;

private:
    KXCommandDocument* m_document;
};

// Values count up from 0 in the order of the labels, so "None" is 0 and "Fade" is 1. The 0 that
// PageBenchFloorValues writes picks the first label of each list.
wxPGChoices PageBenchChoices(std::initializer_list<const char*> labels)
{
    wxPGChoices choices;
    long value = 0;
    for (const char* label : labels)
        choices.Add(label, value++);
    return choices;
}

// The rows the page shows for several notes, in a plain grid, folded as the page folds them.
void PageBenchFloorRows(wxPropertyGrid& grid)
{
    wxPGChoices shapes = PageBenchChoices({"Rectangle", "Rounded Rectangle"});
    wxPGChoices effects = PageBenchChoices({"None", "Fade", "Fly", "Peek", "Wipe"});
    wxPGChoices directions = PageBenchChoices({"Left", "Top"});
    grid.Append(new wxEnumProperty("Shape", "shape", shapes));
    wxPGProperty* boundary = grid.Append(new wxStringProperty("Boundary", "boundary", "<composed>"));
    // A child's full name starts with its parent's, as in "boundary.left". This lets boundary and
    // margin both have a "left" and a "top" without a clash.
    for (const char* side : {"left", "top", "width", "height"})
        grid.AppendIn(boundary, new wxIntProperty(side, side, 0));
    wxPGProperty* margin = grid.Append(new wxStringProperty("Text Margin", "margin", "<composed>"));
    for (const char* side : {"left", "top", "right", "bottom"})
        grid.AppendIn(margin, new wxIntProperty(side, side, 0));
    grid.Append(new wxIntProperty("Start Time", "starttime", 0));
    grid.Append(new wxIntProperty("Duration", "duration", -1));
    wxPGProperty* showmode = grid.Append(new wxStringProperty("Show Mode", "showmode", ""));
    for (const char* mode : {"demo", "tuto", "prac", "test"})
        grid.AppendIn(showmode, new wxBoolProperty(mode, mode, true));
    // Rows appended after a category belong to it, so the two effect rows have to come after this
    // line and the general rows before it.
    grid.Append(new wxPropertyCategory("Transition Effects", "cat_animation"));
    // Each effect has its own "duration" child, reached as "effect_entrance.duration" and distinct
    // from the plain "duration" row above.
    for (const char* role : {"effect_entrance", "effect_exit"}) {
        wxPGProperty* effect =
            grid.Append(new wxEnumProperty(role, role, effects));
        grid.AppendIn(effect, new wxIntProperty("Duration", "duration", 2000));
        grid.AppendIn(effect, new wxEnumProperty("Direction", "direction", directions));
        // No effect: the page hides both children.
        grid.HideProperty(wxString(role) + ".duration");
        grid.HideProperty(wxString(role) + ".direction");
    }
    // Collapsed as on the page.
    for (const char* parent : {"boundary", "margin", "showmode"})
        grid.Collapse(parent);
}

// The values the page gives those rows after the edit: left edges differ, the rest is shared.
void PageBenchFloorValues(wxPropertyGrid& grid, long start)
{
    // Between Freeze and Thaw the grid doesn't repaint for each value, so the cost is that of one
    // paint, as on the page.
    grid.Freeze();
    grid.SetPropertyValue("shape", 0L);
    // The parent's text goes in before its children, so the values set on the children afterwards
    // are the ones that stand.
    grid.SetPropertyValue("boundary", ";;;;");
    // The left edges of the notes run from 0 to 499, so there is no common value to show and the
    // row is left unspecified.
    grid.SetPropertyValueUnspecified("boundary.left");
    grid.SetPropertyValue("boundary.top", 20L);
    grid.SetPropertyValue("boundary.width", 100L);
    grid.SetPropertyValue("boundary.height", 50L);
    grid.SetPropertyValue("margin", ";;;;");
    for (const char* side : {"margin.left", "margin.top", "margin.right", "margin.bottom"})
        grid.SetPropertyValue(side, 4L);
    grid.SetPropertyValue("starttime", start);
    grid.SetPropertyValue("duration", 3000L);
    grid.SetPropertyValue("showmode", "Demo, Tutorial, Practice, Test");
    for (const char* mode : {"showmode.demo", "showmode.tuto", "showmode.prac", "showmode.test"})
        grid.SetPropertyValue(mode, true);
    for (const char* role : {"effect_entrance", "effect_exit"})
        grid.SetPropertyValue(role, 0L);
    grid.Thaw();
}

} // namespace

// Exit code 2 means the session, the project or the page could not be set up. A missed goal or a
// wrong shown value is only printed, and the code stays 0.
int main(int argc, char** argv)
{
    kxbench::GuiBenchSession session(argc, argv, "controlpage");
    if (!session.Started())
        return 2;
    // Declared outside the block below because they are printed after the project, the document
    // and the frame are gone.
    double editMs = 0, refreshMs = 0, floorMs = 0;
    int commands = 0, actions = 0;
    wxSize paintedSize;
    bool shared = false;
    {
        CKXProject project;
        if (!session.CreateProject(project))
            return 2;
        auto* slide = new CKXSlide();
        project.AddSlide(slide);
        project.SelectSlide(0, true);
        for (int i = 0; i < kObjects; ++i) {
            std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
            note->SetRect(wxRect(i % 700, 20, 100, 50));
            // With 500 notes i % 700 is just i, so no two left edges are equal, while top, width
            // and height are the same for all.
            note->SetMargins(4, 4, 4, 4);
            // Starting at 0, which is neither 100 nor 200, makes the first timed edit a real
            // change as well.
            note->SetStartTime(0);
            note->SetDuration(3000);
            note->SetSelected(true);
            // release() gives up the unique_ptr's hold as the note goes to the slide; keeping it
            // would delete the note at the end of this pass.
            slide->AddTopLevelControl(note.release(), -1);
        }
        kxbench::GuiBenchDocument doc;
        doc.project = &project;

        auto* frame = new PageBenchFrame(&doc);
        auto* panel = new CKXPropGridPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 880), wxTAB_TRAVERSAL);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        CKXPropGridManager* manager = panel->GetManager();
        // Both hints go out, in this order, before the shown page is asked for; the check that
        // follows confirms that the object page came up with the full selection.
        doc.DeliverHint(CKXUpdateViewInfo(kxCTRL_CMD_SELECT, nullptr, nullptr, false));
        doc.DeliverHint(CKXUpdateViewInfo(1, nullptr, nullptr, false));
        // The cast gives null if another kind of page is shown, and the size is tested only when
        // it is not null.
        auto* page = dynamic_cast<CKXControlPropertyGridPage*>(manager->GetShownPage());
        if (!page || page->GetSelection().size() != size_t(kObjects)) {
            std::fprintf(stderr, "the object page does not show the %d objects\n", kObjects);
            return 2;
        }
        wxPropertyGrid* grid = manager->GetGrid();
        kxbench::GuiBenchSession::Settle();

        // The edit as the author commits it: one command, one refresh, one paint.
        std::vector<double> edits;
        for (int i = 0; i < kRuns; ++i) {
            // Gives 100, 200, 100 and so on, so each commit differs from the value before it.
            const long start = 100 + 100 * (i % 2);
            const auto begin = std::chrono::steady_clock::now();
            grid->ChangePropertyValue("starttime", start);
            // Update paints the invalid area at once. Without it the paint would wait for the
            // event loop and fall outside the time.
            grid->Update();
            edits.push_back(kxbench::Seconds(begin));
        }
        editMs = kxbench::Median(edits) * 1000;
        commands = doc.commands;
        // Counts the actions of the last command only; the number stays 0 if the current command
        // is not a KXCommand.
        if (const auto* last = dynamic_cast<const KXCommand*>(doc.history.GetCurrentCommand()))
            actions = int(last->GetActions().size());
        // After the last edit the page must show 200 for the start time and no common left edge.
        // The row is looked up before it is asked, so a missing one gives false and not a null
        // access.
        shared = page->GetPropertyValue("starttime").GetLong() == 200 && page->GetPropertyByName("boundary.left") &&
                 page->GetPropertyByName("boundary.left")->IsValueUnspecified();

        // The page's refresh alone, over the same selection.
        std::vector<double> refreshes;
        for (int i = 0; i < kRuns; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            page->RefreshValues();
            grid->Update();
            refreshes.push_back(kxbench::Seconds(begin));
        }
        refreshMs = kxbench::Median(refreshes) * 1000;

        // The same painted area as the page's grid.
        const wxSize gridSize = grid->GetSize();
        panel->Hide();
        auto* bare = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, gridSize);
        // Proportion 0 and the fixed minimum size keep the bare grid at the size it was created
        // with, so both grids paint areas of the same size.
        sizer->Add(bare, 0, wxFIXED_MINSIZE);
        frame->Layout();
        PageBenchFloorRows(*bare);
        kxbench::GuiBenchSession::Settle();
        std::vector<double> fills;
        for (int i = 0; i < kRuns; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            // The start time alternates as in the edits, so this row changes on every run here
            // too.
            PageBenchFloorValues(*bare, 100 + 100 * (i % 2));
            bare->Update();
            fills.push_back(kxbench::Seconds(begin));
        }
        floorMs = kxbench::Median(fills) * 1000;
        paintedSize = bare->GetSize();

        // Destroy only schedules a top-level window for deletion, and idle processing carries it
        // out. Running that here removes the frame while the document and project it points to
        // still exist.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        // The history is emptied while the project is still open, so no command outlives the
        // objects it worked on.
        doc.history.ClearCommands();
        project.Close(false);
    }
    std::printf("object page, %d notes selected, grid %dx%d, load %s\n", kObjects, paintedSize.x, paintedSize.y,
                kxbench::LoadAverage().c_str());
    std::printf("edit of \"starttime\" (%d commands of %d actions, shown values %s): %.2f ms (goal < 50 ms)\n",
                commands, actions, shared ? "right" : "WRONG", editMs);
    std::printf("the page's refresh alone:                 %.2f ms\n", refreshMs);
    std::printf("bare wxPropertyGrid, same rows and values: %.2f ms\n", floorMs);
    // A floor of 0 would divide by zero, so the ratios print 0.0 then. The last figure is the
    // share of the goal used: an edit of 40 ms gives 0.80.
    std::printf("ratio edit / floor: %.1f   refresh / floor: %.1f   edit / goal: %.2f\n",
                floorMs > 0 ? editMs / floorMs : 0.0, floorMs > 0 ? refreshMs / floorMs : 0.0, editMs / 50.0);
    return 0;
}
