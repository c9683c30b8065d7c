// The project view's insert commands on real project windows under Xvfb: where new objects
// land, the feedback messages of interactions, cursor paths, captions, zoom-n-pan timing,
// backgrounds, media made with ffmpeg with the waveform an inserted sound shows on the timeline,
// and the small cursor path and timeline commands.
#include <filesystem>
#include <fstream>

#include <wx/aui/auibar.h>
#include <wx/image.h>

#include "commands/kxcommand.h"
#include "canvas/editing/kxmediapanel.h"
#include "canvas/editing/kxpropertiesdialog.h"
#include "canvas/editing/kxstylepages.h"
#include "canvas/scene/kxslidecanvas.h"
#include "core/kxconfigstable.h"
#include "model/interactive/kxinputctrl.h"
#include "model/library/kxtemplatemanager.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxsaction.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/resources/kxwavecache.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "timeline/kxtimelinegraph.h"
#include "timeline/kxtimelineitem.h"
#include "timeline/kxtimelinewindow.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/wxguienv.h"
#include "widgets/kxshapepopupmenu.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/Xutil.h>

namespace {

// Opens one project of five slides, A to E, for each test, then inserts things by command id and
// checks the new objects, their places and times, and the history. File and background dialogs are
// replaced by chooser functions set on the view, so a test sets its answer before it sends the
// command. Objects that a test needs beforehand go straight into the model and leave the history
// alone. What the program logs is collected, and TearDown turns warnings and errors into test
// failures.
class ViewInsert : public kxtest::ProjectWindowTest
{
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        m_doc = Open(MakeProject("insert.lwproj", "ABCDE"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_doc
        // and m_project without checking them again.
        ASSERT_NE(m_doc, nullptr);
        m_project = m_doc->GetProject();
        Idle();
    }
    void TearDown() override
    {
        // In wxWidgets a lower log level is more severe, so a level above wxLOG_Warning means
        // plain messages or less. A logged warning or error fails the test even if its own checks
        // passed.
        for (const auto& [level, text] : m_log.lines)
            EXPECT_GT(level, wxLOG_Warning) << text;
        m_log.lines.clear();
        // The choosers are static and would outlive the test. One of them may hold references to a
        // test's local variables, so both are cleared before another test can open a dialog.
        CKestrixView::SetInsertFileChooser({});
        CKestrixView::SetBackgroundChooser({});
        ProjectWindowTest::TearDown();
    }

    CKXSlide* Current() const { return m_project->GetCurrentSlide(); }
    // Counts the whole command list, including commands that were undone and wait for Redo. An
    // Undo therefore does not lower the number, and tests compare it with a count taken shortly
    // before the command.
    size_t History() const { return m_doc->GetCommandProcessor()->GetCommands().GetCount(); }
    // Switches slides by command, with the index as its argument, and makes no history entry. A
    // failed assertion in here ends only this helper, not the test that called it.
    void MakeCurrent(int index)
    {
        Command(19358, index);
        ASSERT_EQ(m_project->GetCurrentSlideIndex(), index);
    }
    // The next file dialog answers path.
    static void Pick(const std::filesystem::path& path)
    {
        // The path is captured by value, so the chooser stays good after Pick has returned. It
        // answers the same path until the next Pick, and an empty path stands for Cancel.
        CKestrixView::SetInsertFileChooser(
            [path](wxWindow*, const wxString&, const wxString&) { return kxtest::P(path); });
    }
    // Writes a picture of one colour in exactly the given pixel size, because the tests derive the
    // expected object sizes from it.
    std::filesystem::path Png(const std::string& name, int width, int height) const
    {
        const std::filesystem::path path = m_dir / name;
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 30, 120, 200);
        EXPECT_TRUE(image.SaveFile(kxtest::P(path), wxBITMAP_TYPE_PNG));
        return path;
    }
    // Gives the slide a path directly, past the history, and replaces one it may already have. The
    // returned pointer is the slide's own and is valid until the path is replaced.
    static CKXCursorPath* PathWithStops(CKXSlide* slide, std::initializer_list<wxPoint> stops)
    {
        auto path = std::make_unique<CKXCursorPath>();
        for (const wxPoint& at : stops)
            path->InsertNewCursor(at, -1);
        slide->SetCursorPath(std::move(path));
        return slide->GetCursorPath();
    }
    // Appends an area in the model only, so the areas a case starts from do not count as commands.
    static void AddArea(CKXSlide* slide, int start, int duration)
    {
        auto area = std::make_unique<CKXZoomArea>();
        area->SetStartTime(start);
        area->SetDuration(duration);
        slide->AddZoomArea(std::move(area));
    }

    // Errors would otherwise end in a message box at the next idle time.
    mediatest::LogCapture m_log;
    CKestrixDoc* m_doc = nullptr;
    CKXProject* m_project = nullptr;
};

TEST_F(ViewInsert, NewObjectsCascadeFromTheVisibleCornerAndStayInsideTheSlide)
{
    CKXSlide* slide = Current();
    const size_t before = History();
    for (int i = 0; i < 3; ++i)
        Command(17066);
    ASSERT_EQ(slide->GetControls().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const CKXControl* caption = slide->GetControls()[size_t(i)];
        // Each caption takes the next free step along the cascade from the corner: (10, 10), (20,
        // 20), (30, 30).
        EXPECT_EQ(caption->GetRect().GetTopLeft(), wxPoint(10 + 10 * i, 10 + 10 * i)) << i;
        EXPECT_EQ(static_cast<const CKXNote*>(caption)->GetNoteType(), kxNOTE_TEXT_CAPTION);
    }
    EXPECT_EQ(History(), before + 3) << "one undo entry each";
    Command(16006);
    EXPECT_EQ(slide->GetControls().size(), 2u);

    // Scrolled to the far corner at 400 %: the caption starts from the visible corner and is
    // pulled back inside the slide.
    CKXSlideCanvas* canvas = FrameOf(m_doc)->GetSlideCanvas();
    canvas->SetZoom(4.0);
    int unitsX = 0, unitsY = 0;
    canvas->GetVirtualSize(&unitsX, &unitsY);
    // The full virtual size is more than can be scrolled, so the view stops at its far end,
    // whatever that is for the current window size.
    canvas->Scroll(unitsX, unitsY);
    Idle();
    // The slide position that shows 10 pixels inside the view's corner is where a new object wants
    // to start. The two assertions after it make sure the scrolling really moved that place away
    // from (10, 10).
    const wxPoint corner = canvas->ViewToScene(wxPoint(10, 10));
    ASSERT_GT(corner.x, 10);
    ASSERT_GT(corner.y, 10);
    Command(17067);
    const wxRect highlight = slide->GetControls().back()->GetRect();
    // The object starts at the visible corner unless it would stick out. With a slide 800 wide, an
    // object 200 wide and a corner at 750, for instance, x becomes 800 - 200 = 600.
    EXPECT_EQ(highlight.x, std::min(corner.x, m_project->GetWidth() - highlight.width));
    EXPECT_EQ(highlight.y, std::min(corner.y, m_project->GetHeight() - highlight.height));
    EXPECT_LE(highlight.GetRight(), m_project->GetWidth());
    EXPECT_LE(highlight.GetBottom(), m_project->GetHeight());
    canvas->SetZoom(1.0);

    // Armed at 3500 ms, a new object starts there.
    m_doc->SetTimelinePosition(3500, 0);
    Command(19366);
    EXPECT_EQ(slide->GetControls().back()->GetStartTime(), 3500);
    // Position -1 takes the start time back, so it does not carry over to the next insert.
    m_doc->SetTimelinePosition(-1, 0);
    Command(19369);
    EXPECT_EQ(slide->GetControls().back()->GetKind(), kxCONTROL_FEEDBACK);
}

TEST_F(ViewInsert, AnObjectWiderThanTheSlideEndsAtItsRightEdgeAndIsSavedSo)
{
    // The author's text caption defaults are wider than the slide.
    const int width = m_project->GetWidth();
    wxJSONValue defaults;
    defaults["width"] = width + 200;
    defaults["height"] = 40;
    ASSERT_TRUE(m_project->GetConfigsTable()->SetJSON("core.note.hilight.defaults", defaults));
    Command(17066);
    ASSERT_EQ(Current()->GetControls().size(), 1u);
    // The right edge is held at the slide's edge and the left one gives way: on a slide 800 wide
    // the object is 1000 wide, so x is 800 - 1000 = -200. The height fits, so y keeps its 10.
    EXPECT_EQ(Current()->GetControls()[0]->GetRect(), wxRect(-200, 10, width + 200, 40));

    const std::filesystem::path path = m_dir / "insert.lwproj";
    Command(5003);
    // Makes sure the save took place, so that closing has nothing to ask and the file holds the
    // object.
    ASSERT_FALSE(m_doc->IsModified());
    CloseWindow(m_doc);
    m_doc = Open(path);
    ASSERT_NE(m_doc, nullptr);
    // The old document is gone together with its slides, so the project pointer is set anew and
    // the slide is fetched again. The negative x must have come through the file unchanged.
    m_project = m_doc->GetProject();
    const CKXSlide* slide = m_project->GetSlide(0);
    ASSERT_EQ(slide->GetControls().size(), 1u);
    EXPECT_EQ(slide->GetControls()[0]->GetRect(), wxRect(-200, 10, width + 200, 40));
}

TEST_F(ViewInsert, MouseClickBringsItsMessagesShownByTheAnswerEvents)
{
    CKXSlide* slide = Current();
    m_project->GetConfigsTable()->SetBool("core.input.mouse.has.correct", true);
    m_project->GetConfigsTable()->SetBool("core.input.mouse.has.incorrect", true);
    m_project->GetConfigsTable()->SetBool("core.input.mouse.has.hint", false);
    // A caption first, so the slide's ids are no longer those the messages are made with.
    Command(17066);
    const size_t before = History();
    Command(16058);
    // The click area and its two messages arrive as one command, which is why a single Undo can
    // remove all three later on.
    ASSERT_EQ(History(), before + 1);
    ASSERT_EQ(slide->GetControls().size(), 4u);
    CKXControl* click = slide->GetControls()[1];
    auto* correct = static_cast<CKXNote*>(slide->GetControls()[2]);
    auto* incorrect = static_cast<CKXNote*>(slide->GetControls()[3]);
    ASSERT_EQ(click->GetKind(), kxCONTROL_INPUT);
    EXPECT_EQ(correct->GetNoteType(), kxNOTE_CORRECT);
    EXPECT_EQ(incorrect->GetNoteType(), kxNOTE_INCORRECT);
    const wxRect area = click->GetRect();
    // The first message stands 10 to the right of the area and 10 below its top. The second has
    // the same x and follows 10 below the first.
    EXPECT_EQ(correct->GetRect().GetTopLeft(), wxPoint(area.x + area.width + 10, area.y + 10));
    EXPECT_EQ(incorrect->GetRect().x, correct->GetRect().x);
    EXPECT_EQ(incorrect->GetRect().y, correct->GetRect().y + correct->GetRect().height + 10);
    EXPECT_EQ(correct->GetStartTime(), -1) << "hidden until shown";
    EXPECT_EQ(incorrect->GetStartTime(), -1);

    // The show actions name the messages by the ids the slide gave them.
    CKXEventManager* events = click->GetEventManager();
    ASSERT_NE(events, nullptr);
    EXPECT_NE(correct->GetId(), 1);
    EXPECT_NE(incorrect->GetId(), 2);
    const struct
    {
        int type;
        const char* value;
        CKXNote* note;
    } shows[] = {{kxEVENT_CORRECT, "", correct}, {kxEVENT_INCORRECT, "-2", incorrect}};
    for (const auto& show : shows) {
        // FindOrAddListener can hand back a listener it has just added, so the listener alone
        // proves nothing. The action count is what shows that the insert set one up.
        CKXEventListener* listener = events->FindOrAddListener(show.type, show.value);
        ASSERT_GE(listener->GetActionCount(), 1) << show.type;
        CKXSAction* action = listener->GetAction(0);
        EXPECT_EQ(action->GetType(), kxSACTION_SHOW) << show.type;
        const auto* data = dynamic_cast<const CKXSActionDataInt*>(action->GetData());
        ASSERT_NE(data, nullptr);
        // The show action refers to its message by object id. An id from before the message joined
        // the slide would show another object or none.
        EXPECT_EQ(data->GetValue(), show.note->GetId()) << show.type;
    }

    // Undo takes the three away together.
    Command(16006);
    // Only the caption inserted at the start is left.
    EXPECT_EQ(slide->GetControls().size(), 1u);

    // Without any message key on: the area alone.
    m_project->GetConfigsTable()->SetBool("core.input.mouse.has.correct", false);
    m_project->GetConfigsTable()->SetBool("core.input.mouse.has.incorrect", false);
    Command(16058);
    // The caption and the bare area, with no message beside them.
    EXPECT_EQ(slide->GetControls().size(), 2u);

    // A hover area's hint shows while the pointer is over it and hides when it leaves.
    m_project->GetConfigsTable()->SetBool("core.input.hover.has.correct", false);
    m_project->GetConfigsTable()->SetBool("core.input.hover.has.incorrect", false);
    m_project->GetConfigsTable()->SetBool("core.input.hover.has.hint", true);
    Command(16061);
    ASSERT_EQ(slide->GetControls().size(), 4u);
    CKXControl* hover = slide->GetControls()[2];
    auto* hint = static_cast<CKXNote*>(slide->GetControls()[3]);
    EXPECT_EQ(hint->GetNoteType(), kxNOTE_HINT);
    // GetTopRight gives the last pixel inside the area, x + width - 1, so adding 11 lands at x +
    // width + 10, the same distance that the click area's messages keep.
    EXPECT_EQ(hint->GetRect().GetTopLeft(), hover->GetRect().GetTopRight() + wxPoint(11, 10));
    const struct
    {
        int type;
        int action;
    } hintEvents[] = {{kxEVENT_ROLLOVER, kxSACTION_SHOW}, {kxEVENT_ROLLOUT, kxSACTION_HIDE}};
    for (const auto& expected : hintEvents) {
        // The pair belongs together: a hint with only the rollover action would stay on the slide
        // once the pointer had passed over it.
        CKXEventListener* listener = hover->GetEventManager()->FindOrAddListener(expected.type, wxString());
        ASSERT_GE(listener->GetActionCount(), 1) << expected.type;
        EXPECT_EQ(listener->GetAction(0)->GetType(), expected.action);
    }

    // A text box with its defaults' messages, and a key stroke without any.
    m_project->GetConfigsTable()->SetBool("core.input.text.has.correct", true);
    m_project->GetConfigsTable()->SetBool("core.input.text.has.incorrect", false);
    m_project->GetConfigsTable()->SetBool("core.input.key.has.correct", false);
    m_project->GetConfigsTable()->SetBool("core.input.key.has.incorrect", false);
    Command(16059);
    Command(16060);
    // Three more than before: the text box, its one message and the key stroke area without any.
    ASSERT_EQ(slide->GetControls().size(), 7u);
    EXPECT_EQ(slide->GetControls()[4]->GetKind(), kxCONTROL_TEXTINPUT);
    EXPECT_EQ(static_cast<CKXNote*>(slide->GetControls()[5])->GetNoteType(), kxNOTE_CORRECT);
    EXPECT_EQ(static_cast<CKXInputCtrl*>(slide->GetControls()[6])->GetInputKind(), kxINPUT_KEY_STROKE);
    EXPECT_TRUE(m_ui->messages.empty());
}

TEST_F(ViewInsert, ShapesTieOnlyTheFirstToTheSlidesActionAndNegativeIndexInsertsNothing)
{
    CKXSlide* slide = Current();
    m_project->GetConfigsTable()->SetBool("core.note.shape.snap_to_action", true);
    m_project->GetConfigsTable()->SetBool("core.input.mouse.has.correct", false);
    m_project->GetConfigsTable()->SetBool("core.input.mouse.has.incorrect", false);
    Command(16058);
    ASSERT_EQ(slide->GetControls().size(), 1u);
    const size_t before = History();
    // The handler is called directly with a choice of -1, which a list sends when nothing is
    // picked. It must return without making a command.
    wxCommandEvent none(wxEVT_CHOICE, 16065);
    none.SetInt(-1);
    ViewOf(m_doc)->OnInsertShape(none);
    EXPECT_EQ(History(), before);

    // The first shape points at the click area's centre; the second is placed by default.
    Command(16066 + kxSHAPE_ROUNDED_CALLOUT);
    Command(16066 + kxSHAPE_ROUNDED_CALLOUT);
    ASSERT_EQ(slide->GetControls().size(), 3u);
    const wxRect area = slide->GetControls()[0]->GetRect();
    const auto* first = static_cast<const CKXNote*>(slide->GetControls()[1]);
    const auto* second = static_cast<const CKXNote*>(slide->GetControls()[2]);
    // Handle point 0 is the tip of the callout. It goes to the middle of the click area, with
    // halves rounded down as integer division does.
    EXPECT_EQ(first->GetHandlePoint(0), area.GetTopLeft() + wxPoint(area.width / 2, area.height / 2));
    EXPECT_EQ(second->GetNoteType(), kxNOTE_SHAPE);
    EXPECT_EQ(second->GetRect().GetTopLeft(), wxPoint(20, 20)) << "the click area holds (10, 10)";
    EXPECT_EQ(History(), before + 2);
}

TEST_F(ViewInsert, CursorPathLeadsFromThePreviousSlideToTheClickAreaAndEndsBeforeTheSlide)
{
    MakeCurrent(1);
    CKXSlide* slide = Current();
    // The slide before has a path that ends at (120, 80), and the new path is expected to start
    // there, so that the cursor does not jump between slides.
    PathWithStops(m_project->GetSlide(0), {wxPoint(30, 30), wxPoint(120, 80)});
    auto click = std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK, m_project);
    click->SetRect(wxRect(300, 200, 40, 20));
    slide->AddTopLevelControl(click.release());
    slide->SetStoredDuration(8000);
    // Measured before the path exists, so the expected value cannot be influenced by the path it
    // is compared with.
    const int slideLength = slide->ComputeDuration();

    Command(16062);
    CKXCursorPath* path = slide->GetCursorPath();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetCount(), 2);
    EXPECT_EQ(path->GetFirstCursor()->GetPosition(), wxPoint(120, 80));
    // The last stop goes to the middle of the click area: 300 + 40 / 2 = 320 and 200 + 20 / 2 =
    // 210.
    EXPECT_EQ(path->GetLastCursor()->GetPosition(), wxPoint(320, 210));
    ASSERT_NE(path->GetLastCursor()->GetClickPoint(), nullptr);
    EXPECT_EQ(path->GetLastCursor()->GetClickPoint()->GetType(), 1);
    EXPECT_GT(path->GetFirstCursor()->GetStartTime(), 0);
    EXPECT_EQ(path->GetDuration(), slideLength - 1000) << "moves and clicks end a second before the slide";

    // Answering No to the replace question changes nothing.
    const size_t before = History();
    m_ui->answers.push_back(wxNO);
    Command(16062);
    EXPECT_EQ(History(), before);
    // The pointer is compared, not just the stops: the very same path object must still be there.
    EXPECT_EQ(slide->GetCursorPath(), path);
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().caption, "Pellora");

    // A first slide with nothing around it: (10, 10) to (400, 400).
    MakeCurrent(3);
    // Slide D has no click area, and slide C before it has no path, so both ends of the new path
    // fall back to fixed places.
    Command(16062);
    ASSERT_NE(Current()->GetCursorPath(), nullptr);
    EXPECT_EQ(Current()->GetCursorPath()->GetFirstCursor()->GetPosition(), wxPoint(10, 10));
    EXPECT_EQ(Current()->GetCursorPath()->GetLastCursor()->GetPosition(), wxPoint(400, 400));
}

TEST_F(ViewInsert, ClosedCaptionTakesTheSlidesTextAndUndoesInOneStep)
{
    CKXSlide* slide = Current();
    slide->SetStoredDuration(5000);
    Command(16064);
    ASSERT_EQ(slide->GetClosedCaption()->GetNodes().size(), 1u);
    const CKXCaptionNode& node = *slide->GetClosedCaption()->GetNodes().front();
    EXPECT_EQ(node.text, "A") << "the name, the description being empty";
    // The caption lasts as long as the slide's stored duration set above.
    EXPECT_EQ(node.duration, 5000);
    EXPECT_EQ(node.volume, 90);
    EXPECT_EQ(node.speed, 45);

    // The slide has a caption by now, so the second insert asks first. Yes replaces the old node,
    // which is why the count stays at one.
    m_ui->answers.push_back(wxYES);
    slide->SetName("");
    Command(16064);
    ASSERT_EQ(slide->GetClosedCaption()->GetNodes().size(), 1u);
    EXPECT_EQ(slide->GetClosedCaption()->GetNodes().front()->text, "Type your closed caption here");
    // The Undo covers the caption only. The name was changed directly in the model and is not part
    // of the command, yet the old text returns because the old node does.
    Command(16006);
    EXPECT_EQ(slide->GetClosedCaption()->GetNodes().front()->text, "A");
}

TEST_F(ViewInsert, ZoomNPanAreasFitInTimeAmongTheSlidesAreas)
{
    struct Case
    {
        std::vector<std::pair<int, int>> areas;
        wxInt64 position;
        int start;
        int duration;
        int index;
    };
    // Without a play head, a slide with no areas gets 2000, and otherwise the start is 1000 after
    // the last end: 3000 + 3000 + 1000 = 7000. With the play head at 2500 the area starts there if
    // that time is free. If an area covers 2500, the new one starts where that area ends, at 3000
    // in both cases. The index is the area's place in order of time, not of insertion.
    const Case cases[] = {
        {{}, -1, 2000, 1000, 0},
        {{{3000, 3000}}, -1, 7000, 1000, 1},
        {{{1000, 1000}, {4000, 1000}}, 2500, 2500, 1000, 1},
        {{{1000, 2000}, {4000, 1000}}, 2500, 3000, 1000, 1},
        {{{1000, 1000}, {2000, 1000}}, 2500, 3000, 1000, 2},
    };
    int slideIndex = 0;
    for (const Case& c : cases) {
        // Each case uses up one slide, so there can be no more cases than the five slides of the
        // project.
        MakeCurrent(slideIndex++);
        CKXSlide* slide = Current();
        for (const auto& [start, duration] : c.areas)
            AddArea(slide, start, duration);
        m_doc->SetTimelinePosition(c.position, 0);
        const size_t before = History();
        Command(16063);
        EXPECT_EQ(History(), before + 1);
        ASSERT_EQ(slide->GetZoomAreas().size(), c.areas.size() + 1);
        const CKXZoomArea* added = slide->GetZoomAreas()[size_t(c.index)].get();
        EXPECT_EQ(added->GetStartTime(), c.start) << c.position;
        EXPECT_EQ(added->GetDuration(), c.duration) << c.position;
        EXPECT_TRUE(added->IsSelected());
        // Takes the play head away again, as the next case and the locked area below may count on
        // there being none.
        m_doc->SetTimelinePosition(-1, 0);
    }
    // A locked first area makes the new one locked and unselected.
    CKXSlide* slide = m_project->GetSlide(0);
    const_cast<CKXZoomArea*>(slide->GetZoomAreas().front().get())->SetLocked(true);
    MakeCurrent(0);
    Command(16063);
    const CKXZoomArea* last = slide->GetZoomAreas().back().get();
    EXPECT_TRUE(last->IsLocked());
    EXPECT_FALSE(last->IsSelected());
    // The first slide's area from the table runs from 2000 to 3000, so the new one follows 1000
    // later, at 4000.
    EXPECT_EQ(last->GetStartTime(), 4000);

    // Reset: only selected areas that are zoomed or moved give a command.
    MakeCurrent(1);
    CKXZoomArea* zoomed = Current()->GetZoomAreas().front().get();
    // The area inserted by the table's second case is still selected. It is deselected so that the
    // reset can act only on the one area chosen next.
    for (const auto& area : Current()->GetZoomAreas())
        area->SetSelected(false);
    zoomed->SetSelected(true);
    // Scale 100 at (0, 0) is the very state that the reset leads to, so there is nothing to change
    // and no command may appear.
    zoomed->SetScale(100);
    zoomed->SetPosition(0, 0);
    const size_t before = History();
    Command(19357);
    EXPECT_EQ(History(), before);
    zoomed->SetScale(250);
    zoomed->SetPosition(40, 30);
    Command(19357);
    EXPECT_EQ(History(), before + 1);
    int x = -1, y = -1;
    zoomed->GetPosition(&x, &y);
    EXPECT_EQ(zoomed->GetScale(), 100);
    EXPECT_EQ(wxPoint(x, y), wxPoint(0, 0));
}

TEST_F(ViewInsert, BackgroundImagesAreCentredAndUndoRestoresTheOldOne)
{
    CKXSlide* slide = Current();
    // Puts an image of the given size into the project's resources and returns its item, so that
    // the chooser can answer with it.
    auto store = [&](const std::string& name, int width, int height) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 16);
        item->SetName(name);
        item->SetSize(width, height);
        EXPECT_TRUE(m_project->GetResourcesTable()->AddItem(item, kxtest::P(Png(name + ".png", width, height)), false));
        return item;
    };
    CKXResourceItemInfo* small = store("small", 400, 300);
    CKXResourceItemInfo* large = store("large", 1000, 700);
    CKXResourceItemInfo* next = nullptr;
    bool answer = true;
    // The chosen image goes out through the reference, and the result says whether the dialog was
    // confirmed. Both variables are captured by reference, so the test changes the next answer
    // simply by assigning to them.
    CKestrixView::SetBackgroundChooser([&](wxWindow*, CKXProject*, CKXResourceItemInfo*, CKXResourceItemInfo*& chosen) {
        chosen = next;
        return answer;
    });
    next = small;
    Command(16017);
    EXPECT_EQ(slide->GetBgImage(), small);
    // The 400 x 300 image is centred on the 800 x 600 slide: (800 - 400) / 2 = 200 and (600 - 300)
    // / 2 = 150.
    EXPECT_EQ(slide->GetBgImageRect(), wxRect(200, 150, 400, 300));
    next = large;
    Command(16017);
    EXPECT_EQ(slide->GetBgImage(), large);
    // The larger image is not scaled down but hangs over evenly on both sides: (800 - 1000) / 2 =
    // -100 and (600 - 700) / 2 = -50.
    EXPECT_EQ(slide->GetBgImageRect(), wxRect(-100, -50, 1000, 700));
    Command(16006);
    EXPECT_EQ(slide->GetBgImage(), small);
    EXPECT_EQ(slide->GetBgImageRect(), wxRect(200, 150, 400, 300));

    // The same image again, or Cancel: nothing to undo.
    const size_t before = History();
    next = small;
    Command(16017);
    // Cancel comes with a null image on purpose. If only the image were looked at, this would
    // remove the background and add a command.
    answer = false;
    next = nullptr;
    Command(16017);
    EXPECT_EQ(History(), before);
    // None: no image, the whole slide.
    answer = true;
    Command(16017);
    // With a confirmed answer the same null means that the slide is to have no image.
    EXPECT_EQ(slide->GetBgImage(), nullptr);
    EXPECT_EQ(slide->GetStoredBgImageRect(), wxRect(0, 0, 800, 600));
}

TEST_F(ViewInsert, MediaFilesBecomeResourcesAndObjectsInOneUndoStep)
{
    CKXSlide* slide = Current();
    const std::filesystem::path wav = m_dir / "voice.wav";
    const std::filesystem::path clip = m_dir / "clip.mp4";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=1"}, wav));
    // The clip has a picture and a sound stream, so it can serve both the video insert and the
    // audio insert. With -shortest the file ends with the shorter of the two.
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f", "lavfi",
                                      "-i", "sine=frequency=300:duration=1", "-c:v", "mpeg4", "-c:a", "aac",
                                      "-shortest"},
                                     clip));

    // A 100 x 100 image keeps its size at the free place; a huge one is fitted to the slide.
    Pick(Png("small.png", 100, 100));
    Command(17068);
    ASSERT_EQ(slide->GetControls().size(), 1u);
    EXPECT_EQ(slide->GetControls()[0]->GetRect(), wxRect(10, 10, 100, 100));
    Pick(Png("huge.png", 3000, 2000));
    Command(17068);
    ASSERT_EQ(slide->GetControls().size(), 2u);
    // The width limits the scale: 800 / 3000 also applied to the height gives 2000 * 800 / 3000 =
    // 533, rounded down. The object starts at the slide's corner and not at the next free place.
    EXPECT_EQ(slide->GetControls()[1]->GetRect(), wxRect(0, 0, 800, 533));

    // Audio from a wave file; from a video file through "All Files" it is a video resource.
    m_doc->SetTimelinePosition(2500, 0);
    Pick(wav);
    Command(19441);
    ASSERT_EQ(slide->GetControls().size(), 3u);
    CKXControl* audio = slide->GetControls()[2];
    EXPECT_EQ(audio->GetKind(), kxCONTROL_AUDIO);
    EXPECT_EQ(audio->GetStartTime(), 2500);
    ASSERT_NE(audio->GetResource(), nullptr);
    EXPECT_EQ(audio->GetResource()->GetType(), kxRESOURCE_AUDIO);
    // The length comes from reading the real file and need not be exactly one second, so 100 ms
    // either way are allowed.
    EXPECT_NEAR(double(audio->GetResource()->GetDuration()), 1000.0, 100.0);
    m_doc->SetTimelinePosition(-1, 0);
    Pick(clip);
    Command(19441);
    ASSERT_EQ(slide->GetControls().size(), 4u);
    EXPECT_EQ(slide->GetControls()[3]->GetResource()->GetType(), kxRESOURCE_VIDEO);
    EXPECT_EQ(slide->GetControls()[3]->GetResource()->GetSize(), wxSize(160, 120));

    Pick(clip);
    const size_t before = History();
    Command(17070);
    ASSERT_EQ(History(), before + 1);
    CKXControl* video = slide->GetControls().back();
    CKXResourceItemInfo* resource = video->GetResource();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(video->GetKind(), kxCONTROL_VIDEO);
    EXPECT_EQ(video->GetRect().GetSize(), wxSize(160, 120));
    EXPECT_EQ(resource->GetFormat(), "mp4");
    EXPECT_EQ(resource->GetName(), "clip");
    Command(16006);
    EXPECT_EQ(slide->GetControls().size(), 4u);
    // Undo only marks the resource as deleted and does not destroy it, so the pointer can still be
    // used here and Redo can clear the mark.
    EXPECT_TRUE(resource->IsDeleted());
    Command(16007);
    EXPECT_EQ(slide->GetControls().size(), 5u);
    EXPECT_FALSE(resource->IsDeleted());

    // A picture is no audio; Cancel adds nothing.
    Pick(m_dir / "small.png");
    Command(19441);
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().text, "File does not contain audio data");
    // An empty path is what the chooser gives for Cancel. The count after it covers the refused
    // picture as well: neither has added a command.
    Pick(std::filesystem::path());
    Command(17070);
    EXPECT_EQ(History(), before + 1);

    // A picture that cannot be read inserts nothing and says why.
    const struct
    {
        const char* name;
        const char* bytes;
        const char* why;
    } unreadable[] = {{"empty.png", "", "The file is empty."},
                      {"notes.png", "plain words", "It is not a picture Pellora can read."}};
    for (const auto& file : unreadable) {
        const std::filesystem::path path = m_dir / file.name;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the insert reads it.
        std::ofstream(path, std::ios::binary) << file.bytes;
        Pick(path);
        const size_t shown = m_ui->messages.size();
        Command(17068);
        EXPECT_EQ(History(), before + 1) << file.name;
        ASSERT_EQ(m_ui->messages.size(), shown + 1) << file.name;
        EXPECT_EQ(m_ui->messages.back().text, "Could not insert the image " + kxtest::P(path) + ".\n" + file.why);
    }
}

// Create New... with a sound picked from the resource library: the object plays a copy in the
// project's own resources, so the project keeps its sound once the library changes or goes;
// the copy and the object come and go together in one step.
TEST_F(ViewInsert, CreateNewAudioWithALibrarySoundInsertsTheProjectsOwnCopyInOneStep)
{
    KXTemplateManager* library = KXTemplateManager::Get();
    // The library is one shared object. It has to be closed at this point, since the test opens a
    // library of its own and closes it at the end.
    ASSERT_FALSE(library->IsOpen());
    const std::filesystem::path libraryPath = m_dir / "library.lwlib";
    // The test adds a sound to the library, so it works on a copy and leaves the program's own
    // library file as it was.
    std::filesystem::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", libraryPath);
    ASSERT_TRUE(library->Open(kxtest::P(libraryPath), wxString()));
    // A destructor does the closing, so the library is closed on each way out of the test, also
    // when an assertion returns early.
    struct Closer
    {
        ~Closer() { KXTemplateManager::Get()->Close(); }
    } closeLibrary;
    const std::filesystem::path wav = m_dir / "chime.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=660:duration=1"}, wav));
    auto* chime = new CKXResourceItemInfo(kxRESOURCE_AUDIO, kxRESOURCE_UNSET);
    chime->SetName("chime");
    chime->SetFormat("wav");
    chime->SetDuration(1000);
    ASSERT_TRUE(library->GetResourcesTable()->AddItem(chime, kxtest::P(wav), false));
    ASSERT_TRUE(chime->IsTemplateResource());

    // The library picker answers the chime, as the file dialogs answer their files here.
    KXStylePageHooks& hooks = kxGetStylePageHooks();
    // The hooks are shared by the whole program, so the old picker is kept and put back as soon as
    // the command has returned. No assertion between the two places can leave the test early.
    const auto picker = hooks.chooseMedia;
    hooks.chooseMedia = [chime](wxWindow*, KXCommandDocument*, const wxString&, CKXResourceItemInfo*, int,
                                CKXResourceItemInfo*& chosen) {
        chosen = chime;
        return true;
    };
    // Looks for the audio page of the modal properties dialog afresh on each call, because the
    // dialog exists only while the insert command runs. Without such a dialog the result is null,
    // which the script takes as not ready yet.
    const auto page = []() -> CKXMediaPanel* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CKXPropertiesDialog*>(window); dialog && dialog->IsModal())
                return dialog->GetAudioPanel();
        return nullptr;
    };
    // The insert command does not return until its dialog closes, so the steps are set up
    // beforehand and run inside the dialog's event loop. The first step presses the library
    // button; the second waits until the page has taken the picked item and then presses OK.
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return page() ? page()->m_library : nullptr; }),
                [=](kxtest::UiScript& s) { s.Click(page()->m_library); });
    script.Then([=] { return page()->GetSourceKind() == CKXMediaPanel::kSourceItem; },
                [=](kxtest::UiScript& s) { s.Click(wxGetTopLevelParent(page())->FindWindow(wxID_OK)); });
    CKXSlide* slide = Current();
    const size_t objects = slide->GetControls().size();
    const size_t before = History();
    Command(19442);
    hooks.chooseMedia = picker;
    // Shows that both steps were really carried out, and that the dialog did not close by some
    // other way.
    EXPECT_TRUE(script.Done());

    ASSERT_EQ(History(), before + 1);
    ASSERT_EQ(slide->GetControls().size(), objects + 1);
    CKXControl* audio = slide->GetControls().back();
    EXPECT_EQ(audio->GetKind(), kxCONTROL_AUDIO);
    CKXResourceItemInfo* own = audio->GetResource();
    ASSERT_NE(own, nullptr);
    // The object must use another resource item than the library's, with the same UUID. That
    // shared UUID is how the project finds its copy again.
    EXPECT_NE(own, chime);
    EXPECT_GE(own->GetId(), 10000);
    EXPECT_EQ(own->GetUuid(), chime->GetUuid());
    EXPECT_EQ(m_project->GetResourcesTable()->GetItemByUuid(chime->GetUuid()), own);
    // The library's item is not in use by the new object, so the library can be closed or changed
    // without touching the project.
    EXPECT_EQ(chime->GetRefCount(), 0);

    Command(16006);
    EXPECT_EQ(slide->GetControls().size(), objects);
    EXPECT_TRUE(own->IsDeleted());
    Command(16007);
    ASSERT_EQ(slide->GetControls().size(), objects + 1);
    // Redo brings back the same copy that Undo had marked as deleted, and does not make a second
    // one.
    EXPECT_EQ(slide->GetControls().back()->GetResource(), own);
    EXPECT_FALSE(own->IsDeleted());
}

TEST_F(ViewInsert, ASoundsWaveformReachesTheTimelineOnceDecoded)
{
    const std::filesystem::path wav = m_dir / "tone.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=2"}, wav));
    wxWindow* timeline = FrameOf(m_doc)->GetTimeLineWindow();
    ASSERT_NE(timeline, nullptr);
    Pick(wav);
    Command(19441);
    ASSERT_EQ(Current()->GetControls().size(), 1u);

    // The bar the timeline draws asks the cache for the sound's waveform; the cache's thread
    // announces it to the main window, which hands it to the project windows. Watched ahead of
    // the timeline's own handlers.
    wxEvtHandler watcher;
    int ready = 0;
    watcher.Bind(kxEVT_WAVE_CACHE, [&](CKXWaveCacheEvent& event) {
        ++ready;
        // Without Skip the event would end here, and the timeline behind this handler would not
        // get it.
        event.Skip();
    });
    timeline->PushEventHandler(&watcher);
    // An expectation and not an assertion, because the handler must be removed even if the wait
    // fails: the watcher lives on the stack and must not stay in the window's handler chain.
    EXPECT_TRUE(kxtest::PumpUntil([&] { return ready > 0; }, std::chrono::seconds(60)));
    timeline->RemoveEventHandler(&watcher);
}

TEST_F(ViewInsert, QuestionsAndTheirMessageMenus)
{
    CKXSlide* slide = Current();
    Command(17144);
    ASSERT_EQ(slide->GetControls().size(), 1u);
    auto* question = dynamic_cast<CKXQuestionControl*>(slide->GetControls()[0]);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetQuestionType(), 3);
    // This id lies outside the question types, so the command must leave the slide as it is.
    Command(17148);
    EXPECT_EQ(slide->GetControls().size(), 1u) << "no question type";
    // Unlike the other inserts, a question keeps the corner its own layout gives it, whatever
    // lies there already; its parts stay inside it.
    for (const int id : {17142, 17145}) {
        Command(id);
        // The question from the start is still there, so the first round ends with two and the
        // second with three.
        ASSERT_EQ(slide->GetControls().size(), size_t(id == 17142 ? 2 : 3));
        auto* added = dynamic_cast<CKXQuestionControl*>(slide->GetControls().back());
        ASSERT_NE(added, nullptr);
        // A question of the same type that is not put on the slide. Its constructor lays it out,
        // which gives the rectangle to compare with.
        const CKXQuestionControl laidOut(added->GetQuestionType(), false, m_project);
        EXPECT_EQ(added->GetRect(), laidOut.GetRect()) << id;
        ASSERT_NE(added->GetChildren(), nullptr);
        for (const CKXControl* part : *added->GetChildren())
            EXPECT_TRUE(added->GetRect().Contains(part->GetRect())) << "a part lies outside";
    }
    // Two undos remove the two questions of the loop. The first question stays on the slide, so
    // the pointer to it is still good below.
    Command(16006);
    Command(16006);

    auto ids = [](const CKestrixView::KXMenuEntries& entries) {
        std::vector<int> out;
        for (const auto& entry : entries)
            out.push_back(entry.first);
        return out;
    };
    // The evaluation mode decides which messages the menu offers. With no evaluation a question
    // offers none, while its list of buttons is still there.
    question->GetEventManager()->SetMode(kxEVALUATE_COMPLETION);
    const std::vector<int> complete = ids(CKestrixView::FeedbackMessageEntries(question));
    ASSERT_GE(complete.size(), 2u);
    EXPECT_EQ(complete.front(), 17158);
    EXPECT_EQ(complete.back(), 17161);
    question->GetEventManager()->SetMode(kxEVALUATE_NONE);
    EXPECT_TRUE(CKestrixView::FeedbackMessageEntries(question).empty());
    // The ids are compared in menu order, which is not the numeric order.
    EXPECT_EQ(ids(CKestrixView::QuestionButtonEntries(question)), (std::vector<int>{17153, 17155, 17154, 17163}));

    CKXInputCtrl hover(kxINPUT_MOUSE_HOVER, m_project);
    hover.GetEventManager()->SetMode(kxEVALUATE_NONE);
    const CKestrixView::KXMenuEntries only = CKestrixView::FeedbackMessageEntries(&hover);
    // A hover area keeps this one entry even without evaluation, unlike the question above.
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0].second, "Hover Message");
    CKXInputCtrl click(kxINPUT_MOUSE_CLICK, m_project);
    click.GetEventManager()->SetMode(kxEVALUATE_COMPLETION);
    EXPECT_EQ(ids(CKestrixView::FeedbackMessageEntries(&click)), (std::vector<int>{17161, 17162}));
    // Something that is not a question has no buttons to offer, and a null control gives an empty
    // list.
    EXPECT_TRUE(CKestrixView::QuestionButtonEntries(&click).empty());
    EXPECT_TRUE(CKestrixView::FeedbackMessageEntries(nullptr).empty());
}

TEST_F(ViewInsert, CursorStopCommandsSnapAndShapeTheSelectedStops)
{
    // Slides 3 and 5 get a path and slide 4 between them has none, so snapping has to look further
    // back than the slide just before.
    PathWithStops(m_project->GetSlide(2), {wxPoint(5, 5), wxPoint(70, 90)});
    CKXCursorPath* path = PathWithStops(m_project->GetSlide(4), {wxPoint(300, 300), wxPoint(350, 320), wxPoint(400, 400)});
    MakeCurrent(4);
    EXPECT_EQ(Enabled(18217), 0);
    path->GetFirstCursor()->SetSelected(true);
    EXPECT_EQ(Enabled(18217), 1);
    EXPECT_EQ(Enabled(18218), 0);
    Command(18217);
    EXPECT_EQ(path->GetFirstCursor()->GetPosition(), wxPoint(70, 90)) << "slide 4 has no path: slide 3's end";
    // 18218 is disabled here and must add nothing. The single Undo after it proves that: it takes
    // back the snap itself and not an empty command.
    Command(18218);
    Command(16006);
    EXPECT_EQ(path->GetFirstCursor()->GetPosition(), wxPoint(300, 300));

    // Straight stops only: Curved is on, Straight off but still makes its (empty) command.
    path->GetCursor(1)->SetSelected(true);
    EXPECT_EQ(Enabled(19359), 0);
    EXPECT_EQ(Enabled(19360), 1);
    Command(19359);
    wxCommand* last = m_doc->GetCommandProcessor()->GetCurrentCommand();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetName(), "Straight Cursor Path");
    Command(19360);
    EXPECT_NEAR(path->GetFirstCursor()->GetCurveAngle(), 0.524, 0.001);
    EXPECT_NEAR(path->GetCursor(1)->GetCurveAngle(), 0.524, 0.001);
    // Only the first two stops are selected, so the last one keeps its angle of 0.
    EXPECT_EQ(path->GetLastCursor()->GetCurveAngle(), 0.0);
    EXPECT_EQ(Enabled(19359), 1);
    Command(16006);
    EXPECT_EQ(path->GetCursor(1)->GetCurveAngle(), 0.0);

    // Only the last stop selected enables neither.
    path->GetFirstCursor()->SetSelected(false);
    path->GetCursor(1)->SetSelected(false);
    path->GetLastCursor()->SetSelected(true);
    EXPECT_EQ(Enabled(19359), 0);
    EXPECT_EQ(Enabled(19360), 0);

    // The timeline's own slide does nothing; another becomes current outside the history.
    const size_t now = History();
    MakeCurrent(1);
    // The first call changes the slide and the second finds it current already. Neither may show
    // in the history.
    MakeCurrent(1);
    EXPECT_EQ(History(), now);
}

} // namespace

namespace {

// A project window on screen, for what its panes draw.
class ShownViewInsert : public kxtest::ShownProjectWindowTest
{
protected:
    // Keeps the same bargain as the other fixture: warnings and errors in the log fail the test,
    // and the static file chooser is cleared before another test can meet it.
    void TearDown() override
    {
        for (const auto& [level, text] : m_log.lines)
            EXPECT_GT(level, wxLOG_Warning) << text;
        m_log.lines.clear();
        CKestrixView::SetInsertFileChooser({});
        ShownProjectWindowTest::TearDown();
    }

    // The rows of the rectangle on the screen that are blue (the waveform's 6060FF, alone or
    // over the bar) across half its width or more: the bar's faces are paler, and its outline
    // and middle line take a row or two at most.
    int WaveRows(const wxRect& rect) const
    {
        Display* display = m_display.get();
        // Reads the root window, so the result is what is really visible, including anything that
        // covers the bar. The rectangle has to lie on the screen, as X refuses one that sticks
        // out.
        XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, unsigned(rect.width),
                                  unsigned(rect.height), AllPlanes, ZPixmap);
        // Without an image the result is 0 rows, which a polling caller takes as not drawn yet.
        if (!image)
            return 0;
        int rows = 0;
        for (int y = 0; y < rect.height; ++y) {
            int blue = 0;
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // Takes the pixel as eight bits each of red, green and blue, with red highest,
                // which is the layout of a 24-bit screen.
                const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
                // Measures how far blue stands out from the stronger of the other two. For 6060FF
                // this is 255 - 96 = 159, which counts; for a pale C0C0FF it is 63, which does
                // not.
                blue += b - std::max(r, g) >= 100 ? 1 : 0;
            }
            // Doubling the count avoids rounding: at a width of 101 a row needs 51 blue pixels,
            // since 2 * 50 is still below 101.
            rows += 2 * blue >= rect.width ? 1 : 0;
        }
        XDestroyImage(image);
        return rows;
    }

    mediatest::LogCapture m_log;
};

} // namespace

// The decoder summarises a sound on its own thread; the main window hands its word to the
// project window, whose timeline then draws the bar again with the waveform in it. Held while
// the window settles (as a save holds it), the decoder speaks last: nothing else repaints the
// bar after it.
TEST_F(ShownViewInsert, AnInsertedSoundsWaveformShowsOnItsTimelineBarOnceDecoded)
{
    CKestrixDoc* doc = Open(MakeProject("wave.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    auto* timeline = dynamic_cast<CKXTimeLineWindow*>(FrameOf(doc)->GetTimeLineWindow());
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return timeline->GetView()->IsShownOnScreen(); }));

    // Full scale, so the waveform fills the bar's height.
    const std::filesystem::path wav = m_dir / "tone.wav";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "aevalsrc=exprs=sin(2*PI*440*t):s=44100:d=3", "-ac", "1", "-c:a", "pcm_s16le"}, wav));
    CKestrixView::SetInsertFileChooser(
        [wav](wxWindow*, const wxString&, const wxString&) { return kxtest::P(wav); });
    KXWaveCache* cache = KXWaveCache::Get();
    // Stopped before the insert, so the decoder cannot start on the sound until Resume is called.
    cache->PauseAndWait();
    Command(19441);
    CKXSlide* slide = doc->GetProject()->GetCurrentSlide();
    ASSERT_EQ(slide->GetControls().size(), 1u);
    CKXControl* sound = slide->GetControls()[0];

    // Follows the bar from scene to view coordinates, clips it to the visible part and moves it to
    // screen coordinates. It is worked out anew on each call, since layouts may move the bar. A
    // missing or hidden bar gives an empty rectangle.
    const auto barOnScreen = [&] {
        CKXSceneTimeLineItem* bar = timeline->GetGraph()->FindControlItem(sound);
        if (!bar)
            return wxRect();
        CKXTimeLineView* view = timeline->GetView();
        const wxRect rect = view->SceneToViewRect(bar->GetDrawRect()).Intersect(wxRect(view->GetClientSize()));
        return rect.IsEmpty() ? wxRect() : wxRect(view->ClientToScreen(rect.GetPosition()), rect.GetSize());
    };
    // The bar drawn and its waveform asked for; then a second for the layouts and repaints the
    // insertion sets off, which would otherwise draw the waveform by the way.
    const bool asked = kxtest::YieldUntil([&] { return !barOnScreen().IsEmpty() && cache->GetQueuedCount() > 0; },
                                          30000);
    // The condition is never true, so this simply handles events for one second.
    kxtest::YieldUntil([] { return false; }, 1000);
    const int before = asked ? WaveRows(barOnScreen()) : 0;
    // Resumed before the assertion, because a return at that point would leave the shared cache
    // stopped for the tests that follow.
    cache->Resume();
    ASSERT_TRUE(asked) << "the timeline never asked for the waveform";
    // Fewer than 8 rows leaves room for the outline and the middle line, which are blue too. The
    // same limit later decides that the waveform is there.
    EXPECT_LT(before, 8) << "the waveform showed before it was decoded";
    int rows = 0;
    EXPECT_TRUE(kxtest::YieldUntil(
        [&] {
            const wxRect bar = barOnScreen();
            rows = bar.IsEmpty() ? 0 : WaveRows(bar);
            return rows >= 8;
        },
        60000))
        << "rows of waveform on the bar: " << rows;
}

// The timeline's Join tool merges the two selected sounds into the earlier one, in one step
// that Undo takes back.
TEST_F(ShownViewInsert, TheTimelinesJoinToolMergesTheSelectedSoundsIntoTheEarliest)
{
    CKestrixDoc* doc = Open(MakeProject("join.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    const std::filesystem::path wav = m_dir / "beep.wav";
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=1"}, wav));
    CKestrixView::SetInsertFileChooser(
        [wav](wxWindow*, const wxString&, const wxString&) { return kxtest::P(wav); });
    CKXSlide* slide = doc->GetProject()->GetCurrentSlide();
    // The later sound goes in first, so the earliest one is second in the list. A join that simply
    // kept the first object would be found out.
    for (const wxInt64 start : {2000, 0}) {
        doc->SetTimelinePosition(start, 0);
        Command(19441);
    }
    doc->SetTimelinePosition(-1, 0);
    ASSERT_EQ(slide->GetControls().size(), 2u);
    CKXControl* earliest = slide->GetControls()[1];
    ASSERT_EQ(earliest->GetStartTime(), 0);
    Command(16016);
    wxCommandProcessor* history = doc->GetCommandProcessor();
    const size_t steps = history->GetCommands().GetCount();

    wxAuiToolBar* bar = nullptr;
    // Walks the timeline window's children with a stack until it meets the toolbar that holds the
    // Join tool, so the test does not depend on how the panes are nested.
    std::vector<wxWindow*> todo{FrameOf(doc)->GetTimeLineWindow()};
    while (!todo.empty() && !bar) {
        wxWindow* window = todo.back();
        todo.pop_back();
        if (auto* tools = dynamic_cast<wxAuiToolBar*>(window); tools && tools->FindTool(19432))
            bar = tools;
        for (wxWindow* child : window->GetChildren())
            todo.push_back(child);
    }
    ASSERT_NE(bar, nullptr);
    // The tool's state follows the selection only when the interface is updated, so the click has
    // to wait for it.
    ASSERT_TRUE(kxtest::YieldUntil([&] { return bar->GetToolEnabled(19432); }, 30000))
        << "Join stays disabled with both sounds selected";
    // The place is given as a function, so it can be worked out from the toolbar's position at the
    // time it is needed. It is the middle of the tool in screen coordinates.
    ASSERT_TRUE(kxtest::PointInto(bar, [bar] {
        const wxRect tool = bar->GetToolRect(19432);
        return bar->ClientToScreen(wxPoint(tool.x + tool.width / 2, tool.y + tool.height / 2));
    }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return slide->GetControls().size() == 1; }, 30000))
        << "the sounds were not joined";
    // The earliest object itself must remain, not a new one in its place.
    EXPECT_EQ(slide->GetControls()[0], earliest);
    // Two sounds of 1000 ms give 2000 ms. They lay at 0 and 2000, so the silent second between
    // them is not part of the result.
    EXPECT_NEAR(double(earliest->GetResource()->GetDuration()), 2000.0, 200.0);
    ASSERT_EQ(history->GetCommands().GetCount(), steps + 1);
    EXPECT_EQ(history->GetCurrentCommand()->GetName(), "Join Audio/Video Objects");
    Command(16006);
    EXPECT_EQ(slide->GetControls().size(), 2u);
}

// The arrow at the right end of the Shape tool opens the twelve shapes under it; a click on the
// second cell of the second row inserts a Left Arrow note on the slide, in one step.
TEST_F(ShownViewInsert, TheShapeToolsArrowOpensTheShapesAndACellInsertsItsShape)
{
    CKestrixDoc* doc = Open(MakeProject("shape.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    CKXSlide* slide = doc->GetProject()->GetCurrentSlide();
    ASSERT_TRUE(slide->GetControls().empty());
    const size_t steps = doc->GetCommandProcessor()->GetCommands().GetCount();
    wxAuiToolBar* bar = nullptr;
    const auto findBar = [&] {
        wxAuiPaneInfoArray& panes = m_main->GetAuiManager().GetAllPanes();
        // Looks only at panes that are shown, since a hidden toolbar may hold the same tool but
        // cannot be clicked. The loop ends with the first match, and the caller repeats it until
        // the toolbar is on screen.
        for (size_t i = 0; i < panes.GetCount() && !bar; ++i)
            if (auto* tools = dynamic_cast<wxAuiToolBar*>(panes.Item(i).window);
                tools && panes.Item(i).IsShown() && tools->IsShownOnScreen() && tools->FindTool(16065))
                bar = tools;
        return bar != nullptr;
    };
    ASSERT_TRUE(kxtest::YieldUntil(findBar, 30000));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return bar->GetToolEnabled(16065); }, 30000));
    // The menu is a child of the toolbar and comes and goes with each opening, so it is looked up
    // again on each call. Null means that no shapes are open.
    const auto shapes = [&]() -> CKXShapePopupMenu* {
        for (wxWindow* child : bar->GetChildren())
            if (auto* popup = dynamic_cast<CKXShapePopupMenu*>(child); popup && popup->IsShownOnScreen())
                return popup;
        return nullptr;
    };
    ASSERT_TRUE(kxtest::PointInto(bar, [bar] {
        const wxRect tool = bar->GetToolRect(16065);
        // Three pixels inside the right edge lies on the arrow and not on the tool's own button.
        return bar->ClientToScreen(wxPoint(tool.GetRight() - 3, tool.y + tool.height / 2));
    }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return shapes() != nullptr; }, 30000)) << "no shapes under the tool";
    // The cells are 48 pixels wide and high after a margin of 6. One cell on plus half a cell
    // gives 6 + 48 + 24 = 78 both ways, the middle of the second cell in the second row.
    ASSERT_TRUE(kxtest::PointInto(shapes(), [&] { return shapes()->ClientToScreen(wxPoint(6 + 48 + 24, 6 + 48 + 24)); }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return slide->GetControls().size() == 1; }, 30000)) << "nothing inserted";
    const auto* note = dynamic_cast<const CKXNote*>(slide->GetControls()[0]);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetShapeType(), kxSHAPE_LEFT_ARROW);
    EXPECT_EQ(shapes(), nullptr) << "the shapes stayed open";
    EXPECT_EQ(doc->GetCommandProcessor()->GetCommands().GetCount(), steps + 1);
}

// The shapes are drawn in the library's shape style as it is when the arrow opens them: after
// that style's fill changes, the next opening shows the new fill, not the one seen before.
TEST_F(ShownViewInsert, TheShapeToolsArrowDrawsTheShapesInTheLibraryStyleOfThatMoment)
{
    KXTemplateManager* library = KXTemplateManager::Get();
    // Set only if the test opens the library itself, so that one which was open before stays open
    // afterwards.
    bool closeLibrary = false;
    if (!library->IsOpen()) {
        const std::filesystem::path path = m_dir / "library.lwlib";
        std::filesystem::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", path);
        ASSERT_TRUE(library->Open(kxtest::P(path), wxString()));
        closeLibrary = true;
    }
    CKXBaseStyle* shapeStyle = library->GetStylesTable()->GetBaseStyleById(9);
    ASSERT_NE(shapeStyle, nullptr);
    CKXFillStyle* before = shapeStyle->GetData().GetFill();
    // A clone, because setting a new fill replaces the one the style holds now. It is null if the
    // style has no fill, and then nothing is put back at the end.
    std::unique_ptr<CKXFillStyle> kept = before ? before->Clone() : nullptr;

    CKestrixDoc* doc = Open(MakeProject("shapestyle.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    wxAuiToolBar* bar = nullptr;
    const auto findBar = [&] {
        wxAuiPaneInfoArray& panes = m_main->GetAuiManager().GetAllPanes();
        for (size_t i = 0; i < panes.GetCount() && !bar; ++i)
            if (auto* tools = dynamic_cast<wxAuiToolBar*>(panes.Item(i).window);
                tools && panes.Item(i).IsShown() && tools->IsShownOnScreen() && tools->FindTool(16065))
                bar = tools;
        return bar != nullptr;
    };
    ASSERT_TRUE(kxtest::YieldUntil(findBar, 30000));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return bar->GetToolEnabled(16065); }, 30000));
    const auto shapes = [&]() -> CKXShapePopupMenu* {
        for (wxWindow* child : bar->GetChildren())
            if (auto* popup = dynamic_cast<CKXShapePopupMenu*>(child); popup && popup->IsShownOnScreen())
                return popup;
        return nullptr;
    };
    // The middle of the first cell's rectangle note, as the arrow opens the shapes.
    const auto openAndSample = [&]() -> wxColour {
        EXPECT_TRUE(kxtest::PointInto(bar, [bar] {
            const wxRect tool = bar->GetToolRect(16065);
            return bar->ClientToScreen(wxPoint(tool.GetRight() - 3, tool.y + tool.height / 2));
        }));
        EXPECT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
        // The invalid colour carries the failure out of the lambda, where the caller's check on
        // IsOk can stop the test.
        if (!kxtest::YieldUntil([&] { return shapes() != nullptr; }, 30000))
            return wxNullColour;
        CKXShapePopupMenu* popup = shapes();
        // Pixel (30, 30) of the drawn sheet, which is the middle of the first cell: a margin of 6
        // and half of 48.
        const wxColour sample = popup->GetShapeBitmap().GetPixel(12 + 18, 12 + 18);
        // Closed after the sample, so that the next click on the arrow opens and draws the shapes
        // again.
        popup->Dismiss();
        return sample;
    };
    struct
    {
        // The colours have their opacity in the top byte: opaque red first, then opaque green. A
        // sheet kept from the first opening would still be red in the second round.
        std::uint32_t fill;
        bool red;
    } const fills[] = {{0xFFFF0000u, true}, {0xFF00FF00u, false}};
    for (const auto& fill : fills) {
        shapeStyle->SetFill(std::make_unique<CKXFillSolidStyle>(fill.fill));
        const wxColour seen = openAndSample();
        ASSERT_TRUE(seen.IsOk()) << "no shapes under the tool";
        // Only compares red with green and not the exact colour, so the way the fill is drawn may
        // shift the shade a little.
        EXPECT_EQ(seen.Red() > seen.Green(), fill.red)
            << std::hex << fill.fill << " drawn as " << seen.GetAsString(wxC2S_HTML_SYNTAX);
    }
    // The old fill is put back while the library is still open, since the style belongs to it.
    if (kept)
        shapeStyle->SetFill(std::move(kept));
    if (closeLibrary)
        library->Close();
}
