// The project view's edit commands on real project files in a real project window: copying
// and pasting slide content and slides (also images another X client offers), deleting,
// navigating, stacking order (also inside a question), text margins and durations, each as the
// undo history sees it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include "clipboard/kxclipboard.h"
#include "commands/kxcommand.h"
#include "app/kxslidewindow.h"
#include "canvas/slidelists/kxdocslidethumbnailctrl.h"
#include "dialogs/kxgotoslidedlg.h"
#include "canvas/scene/kxslidebgactivewinsceneitem.h"
#include "canvas/scene/kxslidecanvas.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/interactive/kxquestion.h"
#include "model/styles/kxeffect.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxzoomarea.h"
#include "editors/propgrid/kxpropgridpanel.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "tests/support/xtesthelpers.h"

// Runs the edit commands either by numeric id, as the menus send them, or by calling a view
// handler directly, and then reads the result from the model, the clipboard and the command
// processor. The fixture keeps the document, view and project of the last opened project, and its
// helpers use those pointers, so OpenProject comes first in a test. FocusPane then decides whether
// a command acts on slides or on slide content. Selection is set straight on the model and leaves
// no history entry, so the history counts show only what the commands did.
extern char** environ;

namespace {

// The flag bit that OnShowTextMargins sets and clears. The flags test combines it with other bits
// to show that those survive: 0x5 becomes 0x40000005 with margins on and 0x5 again with margins
// off.
constexpr std::uint32_t kMargins = 0x40000000;

// A program serving the X clipboard until the test ends it.
class ClipboardOwner
{
public:
    // Starts xclip so that it offers the bytes of the file under the given target type. The -quiet
    // option keeps xclip in the foreground, so m_pid is the process that really serves the
    // clipboard and not a parent that has already forked and gone.
    ClipboardOwner(const std::string& type, const std::string& file)
    {
        std::vector<std::string> args = {"xclip", "-quiet", "-selection", "clipboard", "-t", type, "-i", file};
        // The pointers refer to the strings in args, so args must stay alive and unchanged until
        // the spawn call has returned.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // The spawn call finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        // After a failed spawn the pid has no defined value, so it is set back to -1, which
        // Started and the destructor both read as no process.
        if (posix_spawnp(&m_pid, "xclip", nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
    }
    ~ClipboardOwner()
    {
        // The guard matters beyond tidiness: kill with a pid of -1 would signal each process the
        // user may signal, the test run included.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            // Waiting reaps the child and makes sure it is gone when the destructor returns, so a
            // second owner can follow in the same test without the first one still serving.
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Tells only that a process was created. It may not own the clipboard yet, so callers go on to
    // poll the state of the Paste command with PumpUntil.
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// Fixture whose tests open their own projects, since each needs other slide names. The three
// pointers at the end are not owned: they go stale when the document's window closes and are good
// again after the next OpenProject.
class EditCommands : public kxtest::ProjectWindowTest
{
protected:
    void TearDown() override
    {
        // The clipboard is one shared object that outlives the test's windows, so what this test
        // copied would otherwise still be there for the next one.
        KXClipBoard::Get()->DeleteAll();
        // Closing asks about the changes: they are dropped.
        for (int i = 0; i < 4; ++i)
            m_ui->answers.push_back(wxNO);
        ProjectWindowTest::TearDown();
    }

    // Makes one slide per letter, named by that letter: "ABC" gives slides A, B and C. The counter
    // gives each project its own file name, so a second one opened in the same test does not write
    // over the first. On failure it returns null and leaves m_view and m_project as they were.
    CKestrixDoc* OpenProject(const std::string& slides)
    {
        m_doc = Open(MakeProject("edit" + std::to_string(++m_files) + ".lwproj", slides));
        if (!m_doc)
            return nullptr;
        m_view = ViewOf(m_doc);
        m_project = m_doc->GetProject();
        return m_doc;
    }

    // Runs the event loop until the condition holds or 20 seconds have passed. The condition is
    // tested before the clock, so one that is already true returns at once, and one that came true
    // in the last round still counts. It only reports false on a timeout; the caller has to assert
    // on it.
    template <class Condition>
    bool PumpUntil(Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Focus and clipboard changes arrive as events, so the condition could not change
            // without this. The argument true makes a nested call return quietly where a yield is
            // already running.
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Keys then act on slides (pane) or on the current slide's content (canvas).
    void FocusPane(bool pane)
    {
        CKXChildFrame* frame = FrameOf(m_doc);
        auto* slides = dynamic_cast<CSlideWindow*>(frame->GetSlideWindow());
        ASSERT_NE(slides, nullptr);
        if (pane)
            slides->GetThumbnailList()->SetFocus();
        else
            frame->GetSlideCanvas()->SetFocus();
        // The wait is on the view's own notion of focus, not on the window's, since a focus
        // request takes effect only once its events are handled. A command sent earlier could
        // still act on the other side.
        ASSERT_TRUE(PumpUntil([&] { return m_view->IsSlidePaneFocused() == pane; }));
        Idle();
    }

    // Leaves the slide as the only selected one, which makes it current. The change goes to the
    // model directly, so a test can switch slides between commands without disturbing its history
    // counts.
    void MakeCurrent(int index)
    {
        for (CKXSlide* slide : m_project->GetSlideList())
            slide->SetSelected(false);
        m_project->GetSlide(index)->SetSelected(true);
    }

    // Puts an object on the slide without a command, so it does not count in History. The slide
    // takes ownership through release, and the raw pointer taken beforehand is what the test
    // keeps. Index -1 puts the object last, so adding A and then B gives the order AB. Despite the
    // method's name, kind can ask for another object, such as audio.
    CKXControl* AddNote(CKXSlide* slide, const wxString& name, const wxRect& rect = wxRect(100, 100, 50, 30),
                        int start = 0, int kind = kxCONTROL_NOTE)
    {
        std::unique_ptr<CKXControl> control = KXControlFactory::Get()->CreateControl(kind);
        control->SetName(name);
        control->SetRect(rect);
        control->SetStartTime(start);
        CKXControl* added = control.get();
        EXPECT_GE(slide->AddTopLevelControl(control.release(), -1), 0);
        return added;
    }

    // Joins the names in list order, so with one-letter names a whole stacking order can be
    // compared as one string such as "ACBD".
    static std::string Names(const KXControlList& controls)
    {
        std::string names;
        for (const CKXControl* control : controls)
            names += control->GetName().utf8_string();
        return names;
    }

    // Commands that Undo can reach.
    size_t History() const
    {
        // Counts from the oldest command up to and including the current one. After three commands
        // and one Undo the list still holds three for Redo, but the current command is the second,
        // so the result is 2. With everything undone there is no current command, no node matches,
        // and the result is 0.
        const wxCommandProcessor* history = m_doc->GetCommandProcessor();
        size_t count = 0;
        for (wxList::compatibility_iterator node = history->GetCommands().GetFirst(); node; node = node->GetNext()) {
            ++count;
            if (node->GetData() == history->GetCurrentCommand())
                return count;
        }
        return 0;
    }

    // Calls the handler itself, past the menu and its enabled state. The checked argument travels
    // as the event's integer, which is where IsChecked looks for it.
    void Run(void (CKestrixView::*handler)(wxCommandEvent&), bool checked = false)
    {
        wxCommandEvent event(wxEVT_MENU);
        event.SetInt(checked ? 1 : 0);
        (m_view->*handler)(event);
    }

    int m_files = 0;
    CKestrixDoc* m_doc = nullptr;
    CKestrixView* m_view = nullptr;
    CKXProject* m_project = nullptr;
};

TEST_F(EditCommands, CopyingCursorStopsTakesTheWholePathOrOnlyARunOfTwoOrMore)
{
    ASSERT_NE(OpenProject("A"), nullptr);
    FocusPane(false);
    CKXSlide* slide = m_project->GetSlide(0);
    auto path = std::make_unique<CKXCursorPath>();
    for (int i = 0; i < 4; ++i)
        path->InsertNewCursor(wxPoint(10 * i, 10 * i), -1);
    slide->SetCursorPath(std::move(path));
    CKXCursorPath* stops = slide->GetCursorPath();

    struct Case
    {
        std::vector<int> selected;
        int copied; // stops of the copied path; -1 nothing pushed
    };
    // Stops 1 and 2 are neighbours, so just those two are copied. Stops 0 and 2 have a gap between
    // them, which yields the whole path of 4, and so does the last stop alone. A single inner
    // stop, or none, copies nothing.
    const Case cases[] = {{{1, 2}, 2}, {{0, 2}, 4}, {{3}, 4}, {{1}, -1}, {{}, -1}};
    for (const Case& c : cases) {
        // A slide copy goes in first so that a copy which does nothing can be told apart: the
        // slide item is then still on top, and the object item left by the preceding case is out
        // of the way.
        KXClipBoard::Get()->Push(std::make_unique<CKXSlideClipBoardItem>(std::vector<CKXSlide*>{slide}, m_project));
        for (int i = 0; i < 4; ++i)
            stops->GetCursor(i)->SetSelected(std::count(c.selected.begin(), c.selected.end(), i) > 0);
        Run(&CKestrixView::OnEditCopy);
        auto* item = dynamic_cast<CKXSlideObjectClipBoardItem*>(KXClipBoard::Get()->FindItem("KXObject"));
        if (c.copied < 0) {
            EXPECT_EQ(item, nullptr) << c.selected.size();
            EXPECT_EQ(KXClipBoard::Get()->GetItemTypeName(0), "KXSlide") << "the earlier copy stays";
            continue;
        }
        ASSERT_NE(item, nullptr) << c.copied;
        std::unique_ptr<CKXCursorPath> copied = item->CloneCursorPath();
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->GetCount(), c.copied);
        // Only stops are selected, so the item must carry the path and no objects.
        std::vector<CKXControl*> objects;
        EXPECT_EQ(item->GetObjectsCopy(objects), 0u);
    }

    // A selected caption alone makes an item of just the caption.
    for (int i = 0; i < 4; ++i)
        stops->GetCursor(i)->SetSelected(false);
    slide->GetClosedCaption()->AddNode("Hello", 0, 1000, -1);
    slide->GetClosedCaption()->SetSelected(true);
    Run(&CKestrixView::OnEditCopy);
    auto* item = dynamic_cast<CKXSlideObjectClipBoardItem*>(KXClipBoard::Get()->FindItem("KXObject"));
    ASSERT_NE(item, nullptr);
    // The slide still has its four stops, but none is selected any more, so the path stays out of
    // the item.
    EXPECT_FALSE(item->HasCursorPath());
    ASSERT_NE(item->CloneClosedCaption(), nullptr);
    EXPECT_EQ(item->CloneClosedCaption()->GetNodes().size(), 1u);
}

TEST_F(EditCommands, PastesCascadePerSlideAndEachIsOneUndo)
{
    ASSERT_NE(OpenProject("AB"), nullptr);
    FocusPane(false);
    MakeCurrent(0);
    CKXSlide* source = m_project->GetSlide(0);
    CKXControl* note = AddNote(source, "N", wxRect(100, 100, 50, 30));
    note->SetSelected(true);
    Run(&CKestrixView::OnEditCopy);
    ASSERT_EQ(Enabled(16010), 1);

    for (int i = 0; i < 3; ++i)
        Command(16010);
    ASSERT_EQ(source->GetControls().size(), 4u);
    // On the slide that was copied from, the first paste is already one step on, so it does not
    // cover the original: the three land at (110, 110), (120, 120) and (130, 130).
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(source->GetControls()[size_t(i)]->GetRect().GetTopLeft(), wxPoint(100 + 10 * i, 100 + 10 * i)) << i;
    EXPECT_EQ(History(), 3u);
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Paste");

    // Another slide has its own sequence, starting on the copied place.
    MakeCurrent(1);
    CKXSlide* other = m_project->GetSlide(1);
    Command(16010);
    Command(16010);
    ASSERT_EQ(other->GetControls().size(), 2u);
    EXPECT_EQ(other->GetControls()[0]->GetRect().GetTopLeft(), wxPoint(100, 100));
    EXPECT_EQ(other->GetControls()[1]->GetRect().GetTopLeft(), wxPoint(110, 110));

    // Takes back only the second paste on this slide; the first one stays.
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(other->GetControls().size(), 1u);
}

TEST_F(EditCommands, ThreeHundredPastesLandOnTheCanvasAndUndoAndRedoWhole)
{
    ASSERT_NE(OpenProject("A"), nullptr);
    FocusPane(false);
    MakeCurrent(0);
    CKXSlide* slide = m_project->GetSlide(0);
    CKXControl* note = AddNote(slide, "N", wxRect(20, 20, 250, 100));
    note->SetSelected(true);
    CKXSlideCanvas* canvas = FrameOf(m_doc)->GetSlideCanvas();
    canvas->SetSlide(slide, wxPoint(-1, -1));
    Run(&CKestrixView::OnEditCopy);
    CKXSlideSceneGraph* graph = canvas->GetSlideGraph();
    ASSERT_NE(graph, nullptr);
    constexpr int kPastes = 300;
    for (int i = 1; i <= kPastes; ++i) {
        Command(16010);
        // Idle time during the run lets the canvas take in the new objects in portions, and not
        // only once at the end.
        if (i % 50 == 0)
            Idle();
    }
    Idle();
    // A reference to the slide's live list, so the same name shows the state after the pastes,
    // after the undos and after the redos.
    const KXControlList& controls = slide->GetControls();
    ASSERT_EQ(controls.size(), size_t(kPastes + 1));
    EXPECT_EQ(History(), size_t(kPastes));
    // Each paste lands 10 further along the cascade, which starts again past 500; the last
    // one pasted is the one selected; every object has its item on the canvas.
    std::vector<wxRect> rects;
    for (int i = 0; i <= kPastes; ++i) {
        // The cascade has 51 places, with offsets 0 to 500. Paste 50 lands at offset 500, paste 51
        // wraps to 0 and lies exactly on the original, and paste 300 lands at 3000 % 510 = 450.
        const int offset = (10 * i) % 510;
        EXPECT_EQ(controls[size_t(i)]->GetRect(), wxRect(20 + offset, 20 + offset, 250, 100)) << i;
        EXPECT_EQ(controls[size_t(i)]->IsSelected(), i == kPastes) << i;
        EXPECT_NE(graph->FindObjectItem(controls[size_t(i)]), nullptr) << i;
        rects.push_back(controls[size_t(i)]->GetRect());
    }
    // Remembers the objects by address. Undone pastes must keep their objects alive, because Redo
    // is expected to bring back these very objects and not new copies.
    const std::vector<CKXControl*> pasted(controls.begin() + 1, controls.end());

    for (int i = 0; i < kPastes; ++i)
        ASSERT_TRUE(m_doc->GetCommandProcessor()->Undo()) << i;
    Idle();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0], note);
    EXPECT_NE(graph->FindObjectItem(note), nullptr);
    // The objects have left the slide by now, so the pointers serve only as keys to show that the
    // scene graph has dropped their items too.
    for (const CKXControl* gone : pasted)
        EXPECT_EQ(graph->FindObjectItem(gone), nullptr);

    for (int i = 0; i < kPastes; ++i)
        ASSERT_TRUE(m_doc->GetCommandProcessor()->Redo()) << i;
    Idle();
    ASSERT_EQ(controls.size(), size_t(kPastes + 1));
    for (int i = 0; i <= kPastes; ++i) {
        EXPECT_EQ(controls[size_t(i)]->GetRect(), rects[size_t(i)]) << i;
        EXPECT_NE(graph->FindObjectItem(controls[size_t(i)]), nullptr) << i;
    }
    EXPECT_EQ(std::vector<CKXControl*>(controls.begin() + 1, controls.end()), pasted) << "the same objects, in order";
}

TEST_F(EditCommands, PastedTimingFollowsThePlayHeadAndTheSlidesLastZoomArea)
{
    ASSERT_NE(OpenProject("AB"), nullptr);
    FocusPane(false);
    MakeCurrent(0);
    CKXSlide* source = m_project->GetSlide(0);
    // A braced list is evaluated from left to right, so the objects go onto the slide in the order
    // a, b, c, and the indexes used after the paste rely on that.
    for (CKXControl* control : {AddNote(source, "a", wxRect(10, 10, 20, 20), 1200),
                                AddNote(source, "b", wxRect(10, 10, 20, 20), 2500),
                                AddNote(source, "c", wxRect(10, 10, 20, 20), -1)})
        control->SetSelected(true);
    Run(&CKestrixView::OnEditCopy);

    // With the play head at 3000 ms the earliest copied start lands there.
    MakeCurrent(1);
    CKXSlide* target = m_project->GetSlide(1);
    m_doc->SetTimelinePosition(3000, 0);
    Command(16010);
    ASSERT_EQ(target->GetControls().size(), 3u);
    // The shift is taken from the earliest start that is placed in time: 3000 - 1200 = 1800. So a
    // lands at 3000 and b at 2500 + 1800 = 4300, which keeps the 1300 ms between them.
    EXPECT_EQ(target->GetControls()[0]->GetStartTime(), 3000);
    EXPECT_EQ(target->GetControls()[1]->GetStartTime(), 4300);
    EXPECT_EQ(target->GetControls()[2]->GetStartTime(), -1) << "not placed in time, not moved";

    // Without a play head, pasted areas never start before the slide's last area ends: the
    // whole paste moves later by the same amount.
    m_doc->SetTimelinePosition(-1, -1);
    auto existing = std::make_unique<CKXZoomArea>();
    existing->SetStartTime(4000);
    existing->SetDuration(1000);
    target->AddZoomArea(std::move(existing));
    MakeCurrent(0);
    // The first copy left a, b and c selected, so the selection is narrowed to b before the area
    // is added and copied with it.
    for (CKXControl* control : source->GetControls())
        control->SetSelected(control->GetName() == "b");
    auto area = std::make_unique<CKXZoomArea>();
    area->SetStartTime(4500);
    area->SetDuration(500);
    area->SetSelected(true);
    source->AddZoomArea(std::move(area));
    Run(&CKestrixView::OnEditCopy);
    MakeCurrent(1);
    Command(16010);
    ASSERT_EQ(target->GetZoomAreas().size(), 2u);
    // The slide's own area ends at 4000 + 1000 = 5000 and the copied one starts at 4500, so the
    // paste has to move by 500.
    EXPECT_EQ(target->GetZoomAreas()[1]->GetStartTime(), 5000);
    ASSERT_EQ(target->GetControls().size(), 4u);
    EXPECT_EQ(target->GetControls()[3]->GetStartTime(), 3000) << "2500 moved by the same 500 ms";
}

TEST_F(EditCommands, DeletingSlidesSelectsTheNextUnselectedOrTheOneBefore)
{
    struct Case
    {
        std::vector<int> selected;
        std::vector<std::string> left;
        std::string current; // empty: none
    };
    // Deleting B and C makes D current, the next slide that stays. With D and E gone nothing
    // follows, so the choice falls back to C. With all five selected no slide is left to be
    // current.
    const Case cases[] = {
        {{1, 2}, {"A", "D", "E"}, "D"},
        {{3, 4}, {"A", "B", "C"}, "C"},
        {{0, 1, 2, 3, 4}, {}, ""},
    };
    ASSERT_NE(OpenProject("ABCDE"), nullptr);
    FocusPane(true);
    for (const Case& c : cases) {
        for (CKXSlide* slide : m_project->GetSlideList())
            slide->SetSelected(false);
        for (int index : c.selected)
            m_project->GetSlide(index)->SetSelected(true);
        EXPECT_EQ(Enabled(16011), 1);
        Command(16011);
        EXPECT_EQ(SlideNames(*m_project), c.left) << c.current;
        CKXSlide* current = m_project->GetCurrentSlide();
        EXPECT_EQ(current ? current->GetName().utf8_string() : std::string(), c.current);
        EXPECT_EQ(m_doc->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Delete Slide");
        // The status bar counts what is left, not what was selected before.
        EXPECT_EQ(StatusText(0), c.left.empty() ? wxString("Ready")
                                                : wxString::Format("Slide: %d of %zu", m_project->GetCurrentSlideIndex() + 1,
                                                                   c.left.size()));
        // Brings back the five slides, which also gives the next case the same starting point.
        m_doc->GetCommandProcessor()->Undo();
        EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    }
}

TEST_F(EditCommands, DeletingOnTheCanvasTakesOnlyWhatIsSelected)
{
    ASSERT_NE(OpenProject("A"), nullptr);
    FocusPane(false);
    CKXSlide* slide = m_project->GetSlide(0);
    AddNote(slide, "n");
    slide->GetClosedCaption()->AddNode("Hello", 0, 1000, -1);

    Command(16011);
    EXPECT_EQ(History(), 0u) << "nothing selected, nothing deleted";

    Command(16009);
    EXPECT_EQ(History(), 0u) << "nothing to cut";
    EXPECT_EQ(KXClipBoard::Get()->GetItemTypeName(0), "");

    slide->GetClosedCaption()->SetSelected(true);
    // Deleting the caption empties its nodes, while the caption object itself stays on the slide
    // and can still be asked for them.
    Command(16011);
    EXPECT_TRUE(slide->GetClosedCaption()->GetNodes().empty());
    EXPECT_EQ(slide->GetControls().size(), 1u);
    EXPECT_EQ(History(), 1u);

    // Cut is a copy and an undoable delete.
    slide->GetControls().front()->SetSelected(true);
    Command(16009);
    EXPECT_TRUE(slide->GetControls().empty());
    EXPECT_EQ(History(), 2u);
    // The note has left the slide, so the paste shows that the clipboard item holds what it needs
    // without it.
    Command(16010);
    EXPECT_EQ(Names(slide->GetControls()), "n");
}

TEST_F(EditCommands, StackingOrderMovesOnlyPastUnselectedNeighbours)
{
    struct Case
    {
        int id;
        std::string selected;
        std::string order; // same as before: no command
    };
    // Selected objects keep their order among themselves. 17096 puts B and D ahead of A and C,
    // giving BDAC, and 17098 takes B and C past D, giving ADBC. In the last four cases the
    // selected objects have no unselected neighbour left in that direction, so nothing may move
    // and no command may appear.
    const Case cases[] = {
        {17095, "BD", "ACBD"}, {17096, "BD", "BDAC"}, {17098, "BC", "ADBC"},
        {17097, "BC", "BCAD"}, {17098, "D", "ABCD"},  {17097, "A", "ABCD"}, {17095, "CD", "ABCD"},
        {17096, "ABCD", "ABCD"},
    };
    ASSERT_NE(OpenProject("S"), nullptr);
    FocusPane(false);
    CKXSlide* slide = m_project->GetSlide(0);
    for (const char* name : {"A", "B", "C", "D"})
        AddNote(slide, name);
    for (const Case& c : cases) {
        for (CKXControl* control : slide->GetControls())
            control->SetSelected(c.selected.find(control->GetName().utf8_string()) != std::string::npos);
        const size_t history = History();
        const bool moved = c.order != "ABCD";
        // Offered only where it moves something.
        EXPECT_EQ(Enabled(c.id), moved ? 1 : 0) << c.id << " " << c.selected;
        // Sent also where the command is not offered: it must then leave both the order and the
        // history alone.
        Command(c.id);
        EXPECT_EQ(Names(slide->GetControls()), c.order) << c.id << " " << c.selected;
        EXPECT_EQ(History(), history + (moved ? 1 : 0));
        if (moved) {
            m_doc->GetCommandProcessor()->Undo();
            EXPECT_EQ(Names(slide->GetControls()), "ABCD");
        }
    }
}

TEST_F(EditCommands, OrderMarginsAndDurationWorkOnBothSlidesInOneCommand)
{
    ASSERT_NE(OpenProject("S"), nullptr);
    FocusPane(false);
    CKXSlide* slide = m_project->GetSlide(0);
    CKXSlide* shared = m_project->GetProjectSlide();
    ASSERT_NE(shared, nullptr);
    CKXControl* a = AddNote(slide, "A");
    AddNote(slide, "B");
    CKXControl* p = AddNote(shared, "P");
    AddNote(shared, "Q");
    CKXControl* audio = AddNote(slide, "S", wxRect(0, 0, 48, 48), 0, kxCONTROL_AUDIO);
    for (CKXControl* control : {a, p, audio})
        control->SetSelected(true);

    Command(17095);
    // S is selected as well but already last, so A can pass only B. On the project slide P passes
    // Q, and both changes belong to the one command counted here.
    EXPECT_EQ(Names(slide->GetControls()), "BAS");
    EXPECT_EQ(Names(shared->GetControls()), "QP");
    EXPECT_EQ(History(), 1u);

    audio->SetSelected(false);
    // The two notes start out different: one without the margin bit and one with it. Turning
    // margins on must change the first and leave the second as it is.
    a->SetFlags(0x5);
    p->SetFlags(kMargins | 0x2);
    Run(&CKestrixView::OnShowTextMargins, true);
    EXPECT_EQ(a->GetFlags(), kMargins | 0x5);
    EXPECT_EQ(p->GetFlags(), kMargins | 0x2);
    Run(&CKestrixView::OnShowTextMargins, false);
    EXPECT_EQ(a->GetFlags(), 0x5u);
    EXPECT_EQ(p->GetFlags(), 0x2u);
    // Each of the two runs was a command of its own, so one Undo takes back only the switching
    // off.
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(a->GetFlags(), kMargins | 0x5);

    // Audio and video keep their own length.
    audio->SetSelected(true);
    const int before = audio->GetDuration(kxDURATION_STORED);
    const size_t history = History();
    Command(16022);
    EXPECT_EQ(a->GetDuration(kxDURATION_STORED), -1);
    EXPECT_EQ(p->GetDuration(kxDURATION_STORED), -1);
    EXPECT_EQ(audio->GetDuration(kxDURATION_STORED), before);
    EXPECT_EQ(History(), history + 1);
    for (CKXControl* control : {a, p})
        control->SetSelected(false);
    Command(16022);
    EXPECT_EQ(History(), history + 1) << "only audio selected: no command";
}

TEST_F(EditCommands, OrderInsideAQuestionMovesOnlyItsPartsWhileOneIsActive)
{
    ASSERT_NE(OpenProject("S"), nullptr);
    FocusPane(false);
    CKXSlide* slide = m_project->GetSlide(0);
    CKXControl* a = AddNote(slide, "A");
    auto owned = std::make_unique<CKXQuestionControl>(kxQUESTION_MULTIPLE_CHOICE, false, m_project);
    owned->SetName("Q");
    owned->SetRect(wxRect(300, 40, 300, 200));
    CKXQuestionControl* question = owned.get();
    // The question goes in through a command, which takes ownership of it. This adds a history
    // entry, so the test later compares against a count taken just before the order command.
    auto insert = std::make_unique<KXCommand>(m_doc, true, "Insert", nullptr);
    insert->AddInsertControlAction(owned.release(), slide, nullptr);
    ASSERT_TRUE(m_doc->SubmitCommand(std::move(insert)));
    AddNote(slide, "B");
    Idle();
    ASSERT_NE(question->GetChildren(), nullptr);
    // A copy of the list, not a reference, so the old order is still there to compare with after
    // the command and after the Undo.
    const KXControlList parts = *question->GetChildren();
    ASSERT_GE(parts.size(), 2u);

    CKXSlideSceneGraph* graph = m_view->GetCanvas()->GetSlideGraph();
    // With a part of the question active, the order commands work on the question's parts and not
    // on the slide's own objects.
    graph->SetActiveItem(graph->FindObjectItem(parts.front()));
    ASSERT_EQ(m_view->GetCanvas()->GetActiveObject(), parts.front());
    // A selected object of the slide itself must stay where it is.
    a->SetSelected(true);
    parts.front()->SetSelected(true);
    const size_t history = History();
    Command(17095);

    // The first part goes behind the others: parts 1, 2, 3 become 2, 3, 1.
    KXControlList expected(parts.begin() + 1, parts.end());
    expected.push_back(parts.front());
    EXPECT_EQ(*question->GetChildren(), expected);
    EXPECT_EQ(Names(slide->GetControls()), "AQB");
    EXPECT_EQ(History(), history + 1);
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(*question->GetChildren(), parts);
}

TEST_F(EditCommands, NavigationAndSelectAllStayOutOfTheUndoHistory)
{
    ASSERT_NE(OpenProject("ABC"), nullptr);
    FocusPane(false);
    MakeCurrent(0);
    // One real command is made first, so that the history has a count and a name which the
    // navigation below must leave unchanged.
    AddNote(m_project->GetSlide(0), "n")->SetSelected(true);
    Command(16011);
    ASSERT_EQ(History(), 1u);

    struct Step
    {
        int id;
        int current;
    };
    // The moves stop at the ends and do not wrap: 16031 on the first slide stays at index 0, and
    // the second 16032 on the last slide stays at 2.
    for (const Step& step : {Step{16031, 0}, Step{16032, 1}, Step{16033, 2}, Step{16032, 2}, Step{16030, 0}})
    {
        Command(step.id);
        EXPECT_EQ(m_project->GetCurrentSlideIndex(), step.current) << step.id;
    }
    // Slide numbers count from 1, so 3 is index 2. Number 4 is past the end: it brings up the
    // message and leaves the current slide alone.
    m_view->GoToSlideNumber(3);
    EXPECT_EQ(m_project->GetCurrentSlideIndex(), 2);
    m_ui->messages.clear();
    m_view->GoToSlideNumber(4);
    EXPECT_EQ(m_ui->Texts(), (std::vector<wxString>{"Invalid slide index"}));
    EXPECT_EQ(m_project->GetCurrentSlideIndex(), 2);

    FocusPane(true);
    Command(16016);
    EXPECT_EQ(m_project->GetSelectedSlideCount(), 3);
    EXPECT_EQ(History(), 1u);
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Delete");
}

TEST_F(EditCommands, TheActiveWindowAreaAloneIsNothingToCopyCutOrDelete)
{
    ASSERT_NE(OpenProject("A"), nullptr);
    FocusPane(false);
    CKXSlideSceneGraph* graph = FrameOf(m_doc)->GetSlideCanvas()->GetSlideGraph();
    ASSERT_NE(graph, nullptr);
    graph->CreateActiveWindowItem();
    ASSERT_NE(graph->GetActiveWindowItem(), nullptr);
    // The item is selected on the canvas, yet that selection must not switch on Copy, Cut or
    // Delete.
    graph->GetActiveWindowItem()->SetSelected(true);
    for (int id : {16008, 16009, 16011})
        EXPECT_EQ(Enabled(id), 0) << id;
    graph->GetActiveWindowItem()->SetSelected(false);
    EXPECT_EQ(Enabled(16008), 0) << "nothing selected";
}

TEST_F(EditCommands, CopiedSlidesPasteAfterTheCurrentSlideAndAClosedSourceLeavesNothing)
{
    ASSERT_NE(OpenProject("ABC"), nullptr);
    FocusPane(true);
    for (CKXSlide* slide : m_project->GetSlideList())
        slide->SetSelected(false);
    AddNote(m_project->GetSlide(0), "n")->SetSelected(true);
    EXPECT_EQ(Enabled(16008), 0) << "no slide selected";
    Command(16008);
    EXPECT_EQ(KXClipBoard::Get()->GetItemTypeName(0), "") << "the pane copies slides, never objects";
    m_project->GetSlide(1)->SetSelected(true);
    m_project->GetSlide(2)->SetSelected(true);
    EXPECT_EQ(Enabled(16008), 1);
    Command(16008);
    ASSERT_EQ(KXClipBoard::Get()->GetItemTypeName(0), "KXSlide");
    EXPECT_EQ(Enabled(16010), 1);
    Command(16010);
    // The copies of B and C go in together right after B, the current slide, so the list reads B,
    // then the two copies, then the old C.
    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "B", "B", "C", "C"}));
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(SlideNames(*m_project), (std::vector<std::string>{"A", "B", "C"}));

    // The copy goes with its project, so the next project has nothing to paste from it.
    m_ui->answers.push_back(wxNO);
    CloseWindow(m_doc);
    EXPECT_EQ(KXClipBoard::Get()->FindItem("KXSlide"), nullptr);
    ASSERT_NE(OpenProject("D"), nullptr);
    EXPECT_EQ(Enabled(16010), 0);
}

TEST_F(EditCommands, DecliningToReplaceTheCursorPathStillPastesTheRest)
{
    ASSERT_NE(OpenProject("AB"), nullptr);
    FocusPane(false);
    MakeCurrent(0);
    CKXSlide* source = m_project->GetSlide(0);
    auto path = std::make_unique<CKXCursorPath>();
    for (int i = 0; i < 3; ++i)
        path->InsertNewCursor(wxPoint(5, 5), -1)->SetSelected(true);
    source->SetCursorPath(std::move(path));
    AddNote(source, "n")->SetSelected(true);
    Run(&CKestrixView::OnEditCopy);

    CKXSlide* target = m_project->GetSlide(1);
    auto own = std::make_unique<CKXCursorPath>();
    own->InsertNewCursor(wxPoint(1, 1), -1);
    target->SetCursorPath(std::move(own));
    MakeCurrent(1);
    m_ui->messages.clear();
    // The answer has to be queued before the command, because the question is asked while the
    // command runs.
    m_ui->answers.push_back(wxNO);
    Command(16010);
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0].text, "This slide already contains a cursor path.\nDo you want to replace it?");
    EXPECT_EQ(m_ui->messages[0].caption, "Pellora");
    EXPECT_EQ(target->GetCursorPath()->GetCount(), 1) << "kept";
    EXPECT_EQ(Names(target->GetControls()), "n");

    m_ui->answers.push_back(wxYES);
    Command(16010);
    // The path is fetched again after each command, since replacing it and undoing that may put
    // another path object on the slide.
    EXPECT_EQ(target->GetCursorPath()->GetCount(), 3);
    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(target->GetCursorPath()->GetCount(), 1) << "undo puts the slide's own path back";
}

TEST_F(EditCommands, TheAudioToolItselfIsFromFile)
{
    ASSERT_NE(OpenProject("A"), nullptr);
    int fromFile = 0;
    auto probe = [&](wxCommandEvent&) { ++fromFile; };
    // A handler bound at run time is tried before the view's event table, and as it does not skip
    // the event, the real command behind 19441 does not run and no file dialog opens.
    m_view->Bind(wxEVT_MENU, probe, 19441);
    wxAuiToolBarEvent click(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, 17069);
    // Marks the click as one on the button itself and not on its arrow.
    click.SetDropDownClicked(false);
    m_view->ProcessEvent(click);
    EXPECT_EQ(fromFile, 1);
    // The probe refers to a local variable, so it must be unbound before the test returns.
    // wxWidgets matches functors by address, so the same probe object has to be passed.
    m_view->Unbind(wxEVT_MENU, probe, 19441);
}

TEST_F(EditCommands, GoToSlideTakesTheTypedNumberElseThePickedSlide)
{
    ASSERT_NE(OpenProject("ABCD"), nullptr);
    MakeCurrent(1);
    KXGoToSlideDlg dialog(m_main, m_project);
    auto* combo = wxDynamicCast(wxWindow::FindWindowByName("slideindex", &dialog), wxComboBox);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 0u) << "filled when the dialog starts";
    dialog.InitDialog();
    ASSERT_EQ(combo->GetCount(), 4u);
    EXPECT_EQ(combo->GetString(2), "3. C");
    EXPECT_EQ(dialog.GetSlideNumber(), 2) << "the current slide is picked at first";
    combo->SetSelection(3);
    EXPECT_EQ(combo->GetValue(), "4. D");
    EXPECT_EQ(dialog.GetSlideNumber(), 4) << "a picked entry counts by its place, not its text";
    // Typing over the entry lets go of it in the toolkit's combo box: only a number counts.
    const std::pair<const char*, int> typed[] = {{"4", 4}, {"9", 9}, {"0", -1}, {"x", -1}, {"-3", -1}, {"3x", -1}};
    for (const auto& [text, expected] : typed) {
        // Slide 2 is picked anew before each text. No case expects 2, so a pick that still counted
        // after typing would show at once.
        combo->SetSelection(1);
        combo->ChangeValue(text);
        EXPECT_EQ(dialog.GetSlideNumber(), expected) << text;
    }
}

TEST_F(EditCommands, AnotherProgramsTextDisablesPasteAndItsPngPastesCutToTheSlide)
{
    ASSERT_NE(OpenProject("A"), nullptr);
    FocusPane(false);
    CKXSlide* slide = m_project->GetSlide(0);
    AddNote(slide, "n")->SetSelected(true);
    Run(&CKestrixView::OnEditCopy);
    ASSERT_EQ(Enabled(16010), 1);

    const std::filesystem::path text = m_dir / "text.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // xclip reads it.
    std::ofstream(text) << "plain text";
    {
        ClipboardOwner owner("UTF8_STRING", text.string());
        ASSERT_TRUE(owner.Started());
        EXPECT_TRUE(PumpUntil([&] { return Enabled(16010) == 0; })) << "the marker went with the clipboard";
    }

    const int width = m_project->GetWidth() + 60;
    wxImage image(width, 40);
    image.SetRGB(wxRect(0, 0, width, 40), 10, 200, 30);
    const std::filesystem::path png = m_dir / "copied.png";
    ASSERT_TRUE(image.SaveFile(kxtest::P(png), wxBITMAP_TYPE_PNG));
    ClipboardOwner owner("image/png", png.string());
    ASSERT_TRUE(owner.Started());
    ASSERT_TRUE(PumpUntil([&] { return Enabled(16010) == 1; }));
    const size_t before = slide->GetControls().size();
    Command(16010);
    ASSERT_EQ(slide->GetControls().size(), before + 1);
    const CKXControl* pasted = slide->GetControls().back();
    EXPECT_EQ(pasted->GetKind(), kxCONTROL_IMAGE);
    // The image is 60 pixels wider than the slide and starts at its left edge, so the object is
    // cut to the slide's width while the height of 40 is kept.
    EXPECT_EQ(pasted->GetRect(), wxRect(0, 0, m_project->GetWidth(), 40));
    const auto* picture = dynamic_cast<const CKXControlImage*>(pasted);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetImage(), nullptr);
    EXPECT_EQ(picture->GetImage()->GetFormat(), "png");
    EXPECT_EQ(picture->GetImage()->GetType(), 4);
    EXPECT_EQ(m_project->GetResourcesTable()->LoadItemImage(picture->GetImage()).GetWidth(), width)
        << "stored whole; the object shows the part on the slide";
    EXPECT_EQ(m_doc->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Paste Image");

    m_doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(slide->GetControls().size(), before);
}

} // namespace

TEST_F(EditCommands, DeleteTypedIntoThePropertiesPanelStaysThere)
{
    ASSERT_NE(OpenProject("A"), nullptr);
    CKXSlide* slide = m_project->GetSlide(0);
    AddNote(slide, "n")->SetSelected(true);
    auto* panel = dynamic_cast<CKXPropGridPanel*>(FrameOf(m_doc)->GetPropGridPanel());
    ASSERT_NE(panel, nullptr);
    wxPropertyGrid* grid = panel->GetManager()->GetGrid();
    // A row of its own: the page shown is the opened slide's, which has a "name" already.
    wxPGProperty* row = panel->GetManager()->GetCurrentPage()->Append(new wxStringProperty("Typed", "typed", "abc"));
    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    // xdotool sends its key to the window that has the X focus, so the main window must have it
    // before the first key press.
    kxtest::FocusWindow(display.get(), kxtest::FindWindowByTitle(display.get(), m_main->GetTitle().utf8_string()));

    // Success means that xdotool ended normally within ten seconds. The key may still be on its
    // way to the program, so each use is followed by a wait or by idle time.
    auto pressDelete = [] {
        kxtest::ChildProcess key({"/usr/bin/xdotool", "key", "Delete"});
        const std::optional<int> rc = key.Wait(std::chrono::seconds(10));
        return rc && *rc == 0;
    };
    // In the cell's text box, and on the grid itself with a row selected.
    ASSERT_TRUE(grid->SelectProperty(row, true));
    auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    ASSERT_NE(editor, nullptr);
    editor->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == editor; }));
    ASSERT_TRUE(pressDelete());
    // GTK selects the whole text when the box gets the focus: all of it or its first letter goes.
    EXPECT_TRUE(PumpUntil([&] { return editor->GetValue() == "bc" || editor->GetValue().empty(); }));
    EXPECT_EQ(slide->GetControls().size(), 1u);

    grid->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == grid; }));
    ASSERT_TRUE(pressDelete());
    // Nothing is supposed to change here, so there is no condition to wait for. The idle rounds
    // give a key that went astray the time to do its damage before the count is read.
    Idle();
    Idle();
    EXPECT_EQ(slide->GetControls().size(), 1u) << "no object deleted";
    EXPECT_EQ(History(), 0u);

    // The same key on the canvas deletes the note.
    FocusPane(false);
    ASSERT_TRUE(pressDelete());
    // This also backs up the checks above: the key press does reach the program and does delete
    // when the canvas has the focus.
    EXPECT_TRUE(PumpUntil([&] { return slide->GetControls().empty(); }));
}
