// The object page's boundary, margin and lock rows on a real project: the rectangles change at
// once, one step undoes them, answers keep their toggle beside the label, feedback strips keep
// their proportions, and no rectangle is made from an empty extent nor left without one.
#include <cstdlib>
#include <iterator>
#include <vector>

#include "commands/kxcontrolcmdaction.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolkinds.h"
#include "tests/editors/propgrid/controlpagetestutil.h"

namespace {

// Drives the page's geometry rows on objects with known rectangles and checks both the result and
// the actions recorded for it. Rectangles already change while a command is built, whereas margins
// and flags wait until it is submitted, so several tests look at the object between those two
// steps. The helpers build answers of fixed size and read single actions out of a command.
// Automatic fitting must be switched off before a rectangle is set, or the text could decide the
// size instead of the test.
class ControlPageGeometryTest : public kxtest::ControlPageTest
{
protected:
    CKXAnswerControl* AddRadioAnswer(const wxRect& toggle, const wxRect& label)
    {
        auto owned = std::make_unique<CKXAnswerControl>(kxANSWER_RADIO, &m_project, wxString());
        // Keeps a plain pointer for the caller. Ownership goes to the slide at the end, so the
        // caller must not delete the answer.
        CKXAnswerControl* answer = owned.get();
        NoFit(answer->GetLabel());
        // The gap is counted from the toggle's last pixel: a toggle from 0 to 19 with spacing 10
        // puts the label at 29, which is why the cases use 29 and not 30.
        answer->SetSpacing(10);
        answer->GetInput()->SetRect(toggle);
        answer->GetLabel()->SetRect(label);
        answer->SetSelected(true);
        EXPECT_GE(m_slide->AddTopLevelControl(owned.release(), -1), 0);
        return answer;
    }
    // Labels fit their text by default; these keep the sizes the cases give them.
    static void NoFit(CKXControl* control) { control->SetFlags(control->GetFlags() & ~kxCTRL_AUTOFIT); }
    static const KXCommandAction& Action(const KXCommand& command, size_t index)
    {
        // The actions are walked from the beginning, and the index is not checked. A test has to
        // make sure of the number of actions first, as the checks on Codes do.
        return **std::next(command.GetActions().begin(), static_cast<long>(index));
    }
    static long Param(const KXCommand& command, size_t action, size_t param)
    {
        // Parameter 0 is the object the action changes, so the numeric values start at 1.
        return Action(command, action).GetParam(param)->GetLong();
    }
};

TEST_F(ControlPageGeometryTest, LeftMovesAtOnceAndOneUndoPutsItBack)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    NoFit(note);
    note->SetRect(wxRect(40, 30, 200, 50));
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // A new left edge moves the object and does not stretch it: x goes from 40 to 100 while the
    // width stays 200.
    const KXCommand* command = Edit(page, "boundary.left", 100L);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Boundary");
    EXPECT_EQ(Codes(*command), std::vector<int>{kxCTRL_CMD_RECT});
    EXPECT_EQ(note->GetRect(), wxRect(100, 30, 200, 50));
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(note->GetRect(), wxRect(40, 30, 200, 50));
    ASSERT_TRUE(m_history.history.Redo());
    EXPECT_EQ(note->GetRect(), wxRect(100, 30, 200, 50));
    // Setting the left it already has changes nothing and leaves no step.
    EXPECT_EQ(page->BuildCommand("boundary.left", 100L), nullptr);
}

// A summary row left empty because the selection differs under it must still pass a typed
// child value on: every object takes it in one step, and one undo puts each back.
TEST_F(ControlPageGeometryTest, ChildOfAnEmptyMixedSummaryEditsEveryObjectInOneStep)
{
    const struct
    {
        const char* row;
        long value;
        // Reads the edited value back from an object, so that one loop can serve a rectangle row
        // and a margin row.
        int (*read)(const CKXControl&);
    } cases[] = {
        {"boundary.left", 50, [](const CKXControl& c) { return c.GetRect().x; }},
        {"margin.top", 8, [](const CKXControl& c) { return c.GetMargins().top; }},
    };
    std::vector<CKXControl*> earlier;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Objects of the round before stay on the slide, so they are deselected; otherwise the
        // next edit would change them too.
        for (CKXControl* control : earlier)
            control->SetSelected(false);
        CKXControl* first = Add(kxCONTROL_NOTE);
        CKXControl* second = Add(kxCONTROL_NOTE);
        NoFit(first);
        NoFit(second);
        first->SetRect(wxRect(5, 20, 100, 50));
        second->SetRect(wxRect(70, 20, 100, 50));
        first->SetMargins(2, 4, 6, 3);
        // The arguments are top, left, right, bottom. The tops are both 2 and the lefts differ, 4
        // and 9, so the margin summary is empty although the edited child has a common value. In
        // the boundary case the edited child itself differs, 5 and 70.
        second->SetMargins(2, 9, 6, 3);
        earlier = {first, second};
        ASSERT_NE(ShowPage(), nullptr);
        const int before[] = {c.read(*first), c.read(*second)};
        const size_t steps = m_history.history.GetCommands().GetCount();
        // Goes through the grid and not through BuildCommand, because passing a child's value up
        // through its empty parent row is the grid's part of the work.
        ASSERT_TRUE(m_panel->GetManager()->GetGrid()->ChangePropertyValue(c.row, c.value));
        wxTheApp->ProcessPendingEvents();
        // Compared with the count before the edit, since the first round leaves its redone command
        // in the history.
        ASSERT_EQ(m_history.history.GetCommands().GetCount(), steps + 1);
        EXPECT_EQ(c.read(*first), c.value);
        EXPECT_EQ(c.read(*second), c.value);
        ASSERT_TRUE(m_history.history.Undo());
        EXPECT_EQ(c.read(*first), before[0]);
        EXPECT_EQ(c.read(*second), before[1]);
        ASSERT_TRUE(m_history.history.Redo());
        EXPECT_EQ(c.read(*second), c.value);
    }
}

TEST_F(ControlPageGeometryTest, SizeScalesAboutTheCornerAndTheLockKeepsTheAspect)
{
    // With the lock on, the other side follows in proportion: width 200 to 300 turns height 50
    // into 50 * 300 / 200 = 75, and height 50 to 25 turns width 200 into 100. A width of 0 is
    // refused and leaves the rectangle as it was.
    const struct
    {
        const char* row;
        long value;
        wxRect before;
        bool lock;
        wxRect after;
    } cases[] = {
        {"boundary.width", 300, {40, 30, 200, 50}, false, {40, 30, 300, 50}},
        {"boundary.width", 300, {40, 30, 200, 50}, true, {40, 30, 300, 75}},
        {"boundary.width", 301, {40, 30, 200, 51}, true, {40, 30, 301, 77}}, // 76.755 rounds up
        {"boundary.height", 25, {40, 30, 200, 50}, true, {40, 30, 100, 25}},
        {"boundary.height", 25, {40, 30, 200, 50}, false, {40, 30, 200, 25}},
        {"boundary.width", 0, {40, 30, 200, 50}, false, {40, 30, 200, 50}},
        // Past what a rectangle can hold: refused rather than wrapped around.
        {"boundary.left", 3000000000L, {40, 30, 200, 50}, false, {40, 30, 200, 50}},
        {"boundary.width", 2000000000L, {40, 30, 200, 50}, true, {40, 30, 200, 50}},
    };
    CKXControl* note = Add(kxCONTROL_NOTE);
    NoFit(note);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    for (const auto& c : cases) {
        // Building a command already changes the rectangle, so the shared note is put back to a
        // known rectangle and lock state before each case.
        note->SetRect(c.before);
        note->SetFlags(c.lock ? note->GetFlags() | kxCTRL_KEEP_ASPECT : note->GetFlags() & ~kxCTRL_KEEP_ASPECT);
        std::unique_ptr<KXCommand> command = page->BuildCommand(c.row, c.value);
        EXPECT_EQ(note->GetRect(), c.after) << c.row << " " << c.value << " lock " << c.lock;
        // A command exists exactly when the rectangle changed, so a refused or pointless edit
        // leaves nothing to undo.
        EXPECT_EQ(command != nullptr, c.after != c.before) << c.row << " " << c.value;
    }
}

TEST_F(ControlPageGeometryTest, AnswerWidthStretchesOnlyTheLabelArea)
{
    CKXAnswerControl* answer = AddRadioAnswer({0, 0, 20, 20}, {29, 0, 101, 20});
    // The answer's rectangle encloses its parts: the label starts at 29 and is 101 wide, giving
    // 130.
    ASSERT_EQ(answer->GetRect(), wxRect(0, 0, 130, 20));
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetSelection(), std::vector<CKXControl*>{answer});
    // The 100 added to the width of 130 all goes to the label, 101 to 201, while the toggle keeps
    // its place and its 20 pixels.
    const KXCommand* command = Edit(page, "boundary.width", 230L);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(answer->GetInput()->GetRect(), wxRect(0, 0, 20, 20));
    EXPECT_EQ(answer->GetLabel()->GetRect(), wxRect(29, 0, 201, 20));
    // Only the label changed; the answer itself never gets an action.
    ASSERT_EQ(Codes(*command), std::vector<int>{kxCTRL_CMD_RECT});
    EXPECT_EQ(Action(*command, 0).GetParam(0)->GetControl(), answer->GetLabel());

    // Moving the answer moves both parts alike, toggle first.
    const KXCommand* move = Edit(page, "boundary.top", 40L);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(Codes(*move), (std::vector<int>{kxCTRL_CMD_RECT, kxCTRL_CMD_RECT}));
    EXPECT_EQ(answer->GetInput()->GetRect(), wxRect(0, 40, 20, 20));
    EXPECT_EQ(answer->GetLabel()->GetRect(), wxRect(29, 40, 201, 20));
    // Two edits were made, so two steps are undone: first the move, then the widening.
    ASSERT_TRUE(m_history.history.Undo());
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(answer->GetLabel()->GetRect(), wxRect(29, 0, 101, 20));
    EXPECT_EQ(answer->GetInput()->GetRect(), wxRect(0, 0, 20, 20));
}

TEST_F(ControlPageGeometryTest, FeedbackStripKeepsItsProportions)
{
    CKXControl* feedback = Add(kxCONTROL_FEEDBACK);
    NoFit(feedback);
    feedback->SetRect(wxRect(10, 10, 254, 36));
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // No lock flag is set here, yet the width follows the height. The strip keeps its proportions
    // by its kind, not by a flag.
    ASSERT_NE(Edit(page, "boundary.height", 30L), nullptr);
    EXPECT_EQ(feedback->GetRect(), wxRect(10, 10, 213, 30));
    ASSERT_NE(Edit(page, "boundary.width", 400L), nullptr);
    // Starts from the strip as the height edit left it. The expected height is taken from
    // kxFitCountForSize, so the test follows that function's rounding.
    EXPECT_EQ(feedback->GetRect(), wxRect(10, 10, 400, kxFitCountForSize(400)));
}

TEST_F(ControlPageGeometryTest, MarginEditKeepsTheOtherThreeAndAudioKeepsItsSize)
{
    CKXControl* note = Add(kxCONTROL_NOTE);
    note->SetMargins(2, 4, 6, 3); // top, left, right, bottom
    CKXControl* audio = Add(kxCONTROL_AUDIO);
    const wxRect audioRect = audio->GetRect();
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // The margin row is hidden for audio objects, but an edit sent to it by name still gives both
    // objects an action.
    std::unique_ptr<KXCommand> command = page->BuildCommand("margin.top", 8L);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Margin");
    ASSERT_EQ(Codes(*command), (std::vector<int>{kxCTRL_CMD_MARGINS, kxCTRL_CMD_MARGINS}));
    // Left, top, right, bottom.
    EXPECT_EQ((std::vector<long>{Param(*command, 0, 1), Param(*command, 0, 2), Param(*command, 0, 3),
                                 Param(*command, 0, 4)}),
              (std::vector<long>{4, 8, 6, 3}));
    EXPECT_EQ(note->GetMargins().top, 2) << "margins change only when the command runs";
    ASSERT_TRUE(m_history.SubmitCommand(std::move(command)));
    EXPECT_EQ(note->GetMargins().top, 8);
    EXPECT_EQ(note->GetMargins().left, 4);

    // An object that cannot change size neither grows nor moves under a size edit.
    note->SetSelected(false);
    ShowPage();
    // Audio is now the whole selection. Its height cannot change, so no command comes back and its
    // rectangle equals the one noted at the start.
    EXPECT_EQ(page->BuildCommand("boundary.height", 90L), nullptr);
    EXPECT_EQ(audio->GetRect(), audioRect);
}

TEST_F(ControlPageGeometryTest, EmptyExtentsNeverMakeInfiniteRectanglesAndComeOutAPixelWide)
{
    // Zero wide: a width edit has nothing to scale.
    CKXControl* line = Add(kxCONTROL_NOTE);
    NoFit(line);
    // Scaling to 300 would mean dividing by the old width of 0, so the width edit has to leave
    // this object alone.
    line->SetRect(wxRect(5, 5, 0, 40));
    // An answer exactly as wide as its toggle and gap: no room is left for the label's area.
    CKXAnswerControl* answer = AddRadioAnswer({0, 100, 20, 20}, {28, 100, 1, 20});
    // The label is at 28 and one pixel wide, so the answer is 29 wide. Toggle and gap take 19 + 10
    // = 29 of that, which leaves 0 to stretch.
    ASSERT_EQ(answer->GetRect().width, 29);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    // May be null or a command: both are accepted, as long as no rectangle and no recorded value
    // goes out of range.
    const KXCommand* command = Edit(page, "boundary.width", 300L);
    for (CKXControl* object : {line, answer->GetInput(), answer->GetLabel()}) {
        const wxRect r = object->GetRect();
        // Far above any sum these small rectangles can reach, yet low enough to catch an infinite
        // scale that was turned into an integer.
        EXPECT_LT(std::abs(r.x) + std::abs(r.y) + r.width + r.height, 1000) << "a rectangle went out of range";
    }
    EXPECT_EQ(line->GetRect(), wxRect(5, 5, 0, 40));
    EXPECT_EQ(answer->GetInput()->GetRect(), wxRect(0, 100, 20, 20));
    EXPECT_EQ(answer->GetLabel()->GetRect(), wxRect(28, 100, 1, 20)) << "the label area only moves (here by 0)";
    if (command) {
        // The recorded values are checked as well as the objects, since an undo or redo would
        // apply them later. Counting starts at 1 because parameter 0 is the object.
        for (const auto& action : command->GetActions())
            for (size_t i = 1; i < action->GetParamCount(); ++i)
                EXPECT_LT(std::abs(action->GetParam(i)->GetLong()), 1000);
    }
    ASSERT_NE(Edit(page, "boundary.left", 50L), nullptr);
    EXPECT_EQ(answer->GetInput()->GetRect().x, 50);
    // Moved from the grid as the author types it, alone: the zero-wide object comes out a pixel
    // wide, and one step puts it back as it was.
    answer->SetSelected(false);
    // The left edit above also reached this object, so it is made zero wide again before the edit
    // through the grid.
    line->SetRect(wxRect(5, 5, 0, 40));
    ASSERT_NE(ShowPage(), nullptr);
    const size_t steps = m_history.history.GetCommands().GetCount();
    ASSERT_TRUE(m_panel->GetManager()->GetGrid()->ChangePropertyValue("boundary.left", 60L));
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(m_history.history.GetCommands().GetCount(), steps + 1);
    EXPECT_EQ(line->GetRect(), wxRect(60, 5, 1, 40));
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(line->GetRect(), wxRect(5, 5, 0, 40));
}

TEST_F(ControlPageGeometryTest, LockAndFitRowsSetOrClearOnlyTheirFlag)
{
    CKXControl* image = Add(kxCONTROL_IMAGE);
    // Noted with the lock cleared, so the later comparisons of the whole flag value prove that no
    // other flag was touched.
    const std::uint32_t before = image->GetFlags() & ~kxCTRL_KEEP_ASPECT;
    image->SetFlags(before);
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    const KXCommand* command = Edit(page, "reserve_aspect", true);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), "Change Lock Aspect Ratio");
    EXPECT_EQ(image->GetFlags(), before | kxCTRL_KEEP_ASPECT);
    // Clearing a flag that is not set still gives a command. The flags stay the same, but the
    // history now holds two steps, hence the two undos below.
    ASSERT_NE(Edit(page, "autofit_text", false), nullptr);
    EXPECT_EQ(image->GetFlags(), before | kxCTRL_KEEP_ASPECT);
    ASSERT_TRUE(m_history.history.Undo());
    ASSERT_TRUE(m_history.history.Undo());
    EXPECT_EQ(image->GetFlags(), before);
}

TEST_F(ControlPageGeometryTest, QuestionMovesEveryPartAndNeverGetsAnActionItself)
{
    CKXControl* question = Add(kxCONTROL_QUESTION);
    auto note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    note->SetRect(wxRect(10, 20, 100, 50));
    NoFit(note.get());
    CKXControl* text = note.get();
    ASSERT_GE(question->AddChildControl(note.release(), -1), 0);
    auto owned = std::make_unique<CKXAnswerControl>(kxANSWER_RADIO, &m_project, wxString());
    CKXAnswerControl* answer = owned.get();
    NoFit(answer->GetLabel());
    answer->SetSpacing(10);
    answer->GetInput()->SetRect(wxRect(10, 80, 20, 20));
    answer->GetLabel()->SetRect(wxRect(39, 80, 101, 20));
    ASSERT_GE(question->AddChildControl(owned.release(), -1), 0);
    // The question's rectangle spans its parts: from x 10 to the label's end at 39 + 101 = 140,
    // and from y 20 to 100, which makes 130 by 80.
    ASSERT_EQ(question->GetRect(), wxRect(10, 20, 130, 80));
    CKXControlPropertyGridPage* page = ShowPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetSelection(), std::vector<CKXControl*>{question});

    // The question starts at 10, so a left of 0 shifts every part by -10: the toggle goes from 10
    // to 0 and the label from 39 to 29, keeping the gap between them.
    const KXCommand* command = Edit(page, "boundary.left", 0L);
    ASSERT_NE(command, nullptr);
    // Depth first in child order: the note, then the answer's toggle and label.
    ASSERT_EQ(Codes(*command), (std::vector<int>{kxCTRL_CMD_RECT, kxCTRL_CMD_RECT, kxCTRL_CMD_RECT}));
    EXPECT_EQ(Action(*command, 0).GetParam(0)->GetControl(), text);
    EXPECT_EQ(Action(*command, 1).GetParam(0)->GetControl(), answer->GetInput());
    EXPECT_EQ(Action(*command, 2).GetParam(0)->GetControl(), answer->GetLabel());
    EXPECT_EQ(text->GetRect(), wxRect(0, 20, 100, 50));
    EXPECT_EQ(answer->GetInput()->GetRect(), wxRect(0, 80, 20, 20));
    EXPECT_EQ(answer->GetLabel()->GetRect(), wxRect(29, 80, 101, 20));
    ASSERT_TRUE(m_history.history.Undo());
    // The question has no action of its own, so its rectangle comes back through its parts when
    // they are restored.
    EXPECT_EQ(question->GetRect(), wxRect(10, 20, 130, 80));
}

} // namespace
