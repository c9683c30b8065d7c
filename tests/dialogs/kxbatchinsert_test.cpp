// What one OK of the batch insertion and of the batch style change puts into a real project,
// without a display: placement, ids, timing and the replaced tracks, done and undone as one
// command.
#include "dialogs/batch/kxbatchinsert.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "commands/kxinsertplacement.h"
#include "dialogs/batch/kxbatchkinds.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/commands/commandtestutil.h"
#include "tests/support/wxtestenv.h"

namespace {

// The variable exists only so that the registration runs during static initialisation, ahead of
// the tests. GoogleTest owns the environment from then on and deletes it, so nothing here may.
[[maybe_unused]] const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

// The ids of the objects a listener shows (true) or hides (false), in its order.
std::vector<std::pair<int, bool>> Targets(const CKXEventListener* listener)
{
    // A null listener gives an empty list, so callers can pass the result of a failed search
    // directly. Actions of other types, or without integer data, are left out.
    std::vector<std::pair<int, bool>> targets;
    for (int i = 0; listener && i < listener->GetActionCount(); ++i) {
        const CKXSAction* action = listener->GetAction(i);
        const auto* data = dynamic_cast<const CKXSActionDataInt*>(action->GetData());
        if (data && (action->GetType() == kxSACTION_SHOW || action->GetType() == kxSACTION_HIDE))
            targets.emplace_back(data->GetValue(), action->GetType() == kxSACTION_SHOW);
    }
    return targets;
}

// Adds three named slides to the one the base fixture provides, so tests can use indices 0 to 3.
// The tests build a command, run it with Do and often take it back with Undo, looking at the
// slides in between. Indices count from 0, while the comments and messages in the tests count
// slides from 1.
class BatchInsert : public kxtest::CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        for (const char* name : {"Second", "Third", "Fourth"}) {
            auto* slide = new CKXSlide();
            slide->SetName(name);
            ASSERT_GE(m_project.AddSlide(slide), 0);
        }
    }
    CKXSlide* Slide(int index) { return m_project.GetSlide(index); }
    // Gives the object its rectangle, then hands ownership to the slide. The returned pointer is
    // only for looking at the object and must not be deleted; it is good for as long as the slide
    // keeps the object.
    template <class T>
    T* Put(int slide, std::unique_ptr<T> object, const wxRect& rect)
    {
        object->SetRect(rect);
        T* raw = object.get();
        EXPECT_GE(Slide(slide)->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    // Makes a path with one cursor per point, in the order given, since -1 appends. The path
    // belongs to no slide until the caller hands it over.
    static std::unique_ptr<CKXCursorPath> PathOf(std::vector<wxPoint> stops)
    {
        auto path = std::make_unique<CKXCursorPath>(nullptr);
        for (const wxPoint& at : stops)
            path->InsertNewCursor(at, -1);
        return path;
    }
    // Builds the entry's insertion into the slides at indices; the command is kept, not run.
    KXCommand& Build(KXInsertItem item, const std::vector<int>& indices, bool* goOn = nullptr,
                     const KXAskToGoOn& ask = {})
    {
        // The fixture keeps each command through a unique_ptr, so the reference returned below
        // stays valid when later calls make the vector grow.
        m_commands.push_back(std::make_unique<KXCommand>(&m_doc, true, "Insert", nullptr));
        const bool result = kxAddBatchInsertActions(*m_commands.back(), &m_project, indices, item, ask);
        if (goOn)
            *goOn = result;
        return *m_commands.back();
    }
};

// One click area brings two notes along. Their ids, places and show or hide actions have to fit
// together on each slide, and one Undo has to take away all three objects.
TEST_F(BatchInsert, MouseClickBringsItsCorrectAndHintNotesWithConsecutiveIds)
{
    // The insertion takes its options from the project's configuration, not from an argument, so
    // the test loads them, changes three switches and writes them back before building the
    // command.
    CKXInputOptions options(kxCONTROL_INPUT, kxINPUT_MOUSE_CLICK, false);
    kxLoadOptions(options, &m_project);
    options.SetHasCorrect(true);
    options.SetHasIncorrect(false);
    options.SetHasHint(true);
    options.WriteToConfig(m_project.GetConfigsTable());
    // Different counters show that ids come from each slide by itself: 40, 41, 42 on one and 7, 8,
    // 9 on the other.
    Slide(1)->SetNextControlId(40);
    Slide(3)->SetNextControlId(7);

    // Index 9 lies past the slides of the fixture; it is skipped and the others are still served.
    KXCommand& command = Build(KXInsertItem::MouseClick, {1, 3, 9});
    EXPECT_TRUE(Slide(1)->GetControls().empty()) << "nothing changes before the command runs";
    ASSERT_TRUE(command.Do());
    for (const auto& [index, first] : {std::pair{1, 40}, std::pair{3, 7}}) {
        const KXControlList& objects = Slide(index)->GetControls();
        ASSERT_EQ(objects.size(), 3u) << index;
        const auto* area = dynamic_cast<CKXInputCtrl*>(objects[0]);
        ASSERT_NE(area, nullptr);
        const auto* correct = dynamic_cast<CKXNote*>(objects[1]);
        const auto* hint = dynamic_cast<CKXNote*>(objects[2]);
        ASSERT_TRUE(correct && hint);
        EXPECT_EQ(correct->GetNoteType(), kxNOTE_CORRECT);
        EXPECT_EQ(hint->GetNoteType(), kxNOTE_HINT);
        EXPECT_EQ((std::vector<int>{area->GetId(), correct->GetId(), hint->GetId()}),
                  (std::vector<int>{first, first + 1, first + 2}));
        // The anchor is the area's top right corner, with x + width being one past the last pixel.
        // The first note sits 10 right and 10 down. The second goes below it: 10 above, the first
        // note's height and a gap of 10, hence height + 20.
        const wxRect rect = area->GetRect();
        const wxPoint anchor(rect.x + rect.width, rect.y);
        EXPECT_EQ(correct->GetRect().GetTopLeft(), anchor + wxPoint(10, 10));
        EXPECT_EQ(hint->GetRect().GetTopLeft(), anchor + wxPoint(10, correct->GetRect().height + 20));
        const CKXEventManager* events = area->GetEventManager();
        using Shown = std::vector<std::pair<int, bool>>;
        // The correct note is shown by its event, while the hint needs a pair: rolling over shows
        // it and rolling out hides the same id again.
        EXPECT_EQ(Targets(events->FindListenerByType(kxEVENT_CORRECT)), (Shown{{first + 1, true}}));
        EXPECT_EQ(Targets(events->FindListenerByType(kxEVENT_ROLLOVER)), (Shown{{first + 2, true}}));
        EXPECT_EQ(Targets(events->FindListenerByType(kxEVENT_ROLLOUT)), (Shown{{first + 2, false}}));
        EXPECT_TRUE(Targets(events->FindListenerByType(kxEVENT_INCORRECT)).empty()) << "incorrect is off";
    }
    EXPECT_TRUE(Slide(0)->GetControls().empty());
    ASSERT_TRUE(command.Undo());
    EXPECT_TRUE(Slide(1)->GetControls().empty());
    EXPECT_TRUE(Slide(3)->GetControls().empty());
}

TEST_F(BatchInsert, EveryObjectTakesANewIdFromItsSlide)
{
    // A slide counter behind the ids the slide already uses must not hand one out twice.
    for (const KXInsertItem item : {KXInsertItem::Feedback, KXInsertItem::Shape, KXInsertItem::TextCaption,
                                    KXInsertItem::Highlight, KXInsertItem::Spotlight, KXInsertItem::TextBox}) {
        // The commands are not undone, so the objects pile up on one slide and each insertion
        // meets the ids taken by those before it.
        KXCommand& command = Build(item, {0});
        ASSERT_TRUE(command.Do()) << kxInsertItemLabel(item);
    }
    std::vector<int> ids;
    for (const CKXControl* object : Slide(0)->GetControls())
        ids.push_back(object->GetId());
    // adjacent_find sees only neighbours, so the ids are sorted first to bring equal ones
    // together.
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "ids repeat";
    // At least six, not exactly six, because one entry may bring more than one object, as the
    // mouse click does with its notes.
    EXPECT_GE(ids.size(), 6u);
    EXPECT_GT(sorted.front(), 0);
}

TEST_F(BatchInsert, MessagesJoinTheFirstObjectThatEvaluatesForThem)
{
    // Slide 1: a button (completion) only; slide 2: a graded click area; slide 3: a question.
    Put(0, std::make_unique<CKXButton>(), wxRect(20, 20, 80, 30));
    // The raw pointers stay usable through Do and Undo below, since the commands change these
    // owners but do not replace them.
    auto* area = Put(1, std::make_unique<CKXInputCtrl>(kxINPUT_MOUSE_CLICK), wxRect(50, 60, 100, 40));
    auto* question = Put(2, std::make_unique<CKXQuestionControl>(), wxRect(30, 40, 300, 200));
    const size_t questionChildren = question->GetChildren()->size();
    const struct
    {
        KXInsertItem item;
        std::vector<bool> taken; // per slide 1 to 3
    } cases[] = {
        {KXInsertItem::Correct, {false, true, true}},
        {KXInsertItem::Complete, {true, false, false}},
        {KXInsertItem::Incomplete, {true, true, true}},
        {KXInsertItem::Timeout, {false, true, true}},
    };
    for (const auto& [item, taken] : cases) {
        std::vector<size_t> before;
        // GetAllControls also counts the children of a question, which matters because slide 3
        // receives its message inside the question and not at the top level.
        for (int i = 0; i < 3; ++i)
            before.push_back(Slide(i)->GetAllControls().size());
        KXCommand& command = Build(item, {0, 1, 2});
        ASSERT_TRUE(command.Do());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Slide(i)->GetAllControls().size(), before[size_t(i)] + (taken[size_t(i)] ? 1 : 0))
                << kxInsertItemLabel(item) << " slide " << i + 1;
        // Undoing in each round lets the next row start from the same objects and listeners.
        ASSERT_TRUE(command.Undo());
    }
    EXPECT_EQ(question->GetChildren()->size(), questionChildren);

    // "Incorrect": right of a plain owner, and among a question's children, left of its edge.
    const wxRect bounds = question->GetRect();
    KXCommand& command = Build(KXInsertItem::Incorrect, {1, 2});
    ASSERT_TRUE(command.Do());
    const auto* loose = dynamic_cast<CKXNote*>(Slide(1)->GetControls().back());
    ASSERT_NE(loose, nullptr);
    const wxSize size = loose->GetRect().GetSize();
    EXPECT_EQ(loose->GetNoteType(), kxNOTE_INCORRECT);
    // The area spans x 50 to 150 and starts at y 60. The note goes 10 past the right edge, at 160,
    // and leaves one slot of its own height plus 10 free above it: with a height of 40, y is 60 +
    // 50 + 10 = 120.
    EXPECT_EQ(loose->GetRect().GetTopLeft(), wxPoint(150 + 10, 60 + (size.y + 10) + 10));
    EXPECT_EQ(loose->GetStartTime(), -1) << "shown by the event";
    // FindOrAddListener makes a listener when there is none, so this lookup never depends on one
    // being there; the list of targets is what tells whether the action exists, here and after the
    // Undo below.
    EXPECT_EQ(Targets(area->GetEventManager()->FindOrAddListener(kxEVENT_INCORRECT, "-2")),
              (std::vector<std::pair<int, bool>>{{loose->GetId(), true}}));
    ASSERT_EQ(question->GetChildren()->size(), questionChildren + 1);
    const CKXControl* inside = question->GetChildren()->back();
    // GetRight() is the last pixel inside, so adding 1 gives the edge itself and the note ends
    // flush with it: for a right pixel of 329 and a width of 100, x is 230 and the note's last
    // pixel is 329.
    EXPECT_EQ(inside->GetRect().GetTopLeft(),
              wxPoint(bounds.GetRight() + 1 - size.x, bounds.y + size.y + 10 + 50));
    EXPECT_EQ(Slide(2)->GetControls().size(), 1u) << "not at the top level";
    ASSERT_TRUE(command.Undo());
    EXPECT_TRUE(Targets(area->GetEventManager()->FindOrAddListener(kxEVENT_INCORRECT, "-2")).empty());
    EXPECT_EQ(question->GetChildren()->size(), questionChildren);
}

// Building a cursor path insertion already puts the new path into the slide, unlike the object
// insertions, which wait for Do. Do must therefore not swap a second time, and Undo and a second
// Do have to switch between the same two path objects.
TEST_F(BatchInsert, NewCursorPathsRunFromTheSlideBeforeToTheSlidesAction)
{
    // Slide 1's path ends at (300, 200); slide 2 holds a button at (100, 100, 80, 30).
    Slide(0)->SetCursorPath(PathOf({{5, 5}, {300, 200}}));
    Put(1, std::make_unique<CKXButton>(), wxRect(100, 100, 80, 30));
    Slide(1)->SetCursorPath(PathOf({{1, 1}, {2, 2}}));
    CKXCursorPath* old = Slide(1)->GetCursorPath();
    // The slide already has a path, so the question comes up and has to be answered with yes for
    // anything to be built.
    KXCommand& command = Build(KXInsertItem::CursorPath, {1}, nullptr, [](const wxString&) { return true; });
    const CKXCursorPath* path = Slide(1)->GetCursorPath();
    ASSERT_NE(path, old) << "the slide takes its new path at once";
    ASSERT_TRUE(command.Do());
    EXPECT_EQ(Slide(1)->GetCursorPath(), path) << "running the command does not replace the path again";
    ASSERT_TRUE(path && path->GetCount() == 2);
    // The start is the last cursor of slide 1, not the first point of the path being replaced.
    EXPECT_EQ(path->GetFirstCursor()->GetPosition(), wxPoint(300, 200));
    // The end is the middle of the button: 100 + 80 / 2 = 140 and 100 + 30 / 2 = 115.
    EXPECT_EQ(path->GetLastCursor()->GetPosition(), wxPoint(140, 115));
    ASSERT_NE(path->GetLastCursor()->GetClickPoint(), nullptr);
    EXPECT_EQ(path->GetLastCursor()->GetClickPoint()->GetType(), 1);
    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(Slide(1)->GetCursorPath(), old);
    ASSERT_TRUE(command.Do());
    EXPECT_EQ(Slide(1)->GetCursorPath(), path);
}

TEST_F(BatchInsert, ConsecutiveSlidesFollowTheNewPathBeforeThem)
{
    // Slides 2 to 4 have neither paths nor actions; slide 1 has neither.
    KXCommand& command = Build(KXInsertItem::CursorPath, {1, 2, 3});
    ASSERT_TRUE(command.Do());
    // With no path before it, slide 2 starts at the default (10, 10) and, having no action, ends
    // at (400, 400). Slides 3 and 4 each start where the new path before them ends, which works
    // because each path is in its slide as soon as it is built.
    const std::vector<std::pair<wxPoint, wxPoint>> expected = {
        {{10, 10}, {400, 400}}, {{400, 400}, {400, 400}}, {{400, 400}, {400, 400}}};
    for (int i = 1; i <= 3; ++i) {
        const CKXCursorPath* path = Slide(i)->GetCursorPath();
        ASSERT_NE(path, nullptr) << i;
        EXPECT_EQ(std::pair(path->GetFirstCursor()->GetPosition(), path->GetLastCursor()->GetPosition()),
                  expected[size_t(i - 1)])
            << "slide " << i + 1;
    }

    // Slides 3 and 4 again, now that slide 4 has a path from (400, 400): slide 3 ends where
    // slide 4's old path starts, and slide 4 starts where slide 3's new one ends.
    Slide(3)->SetCursorPath(PathOf({{250, 260}, {270, 280}}));
    int asked = 0;
    // The comma expression counts the question and then answers yes.
    KXCommand& again = Build(KXInsertItem::CursorPath, {2, 3}, nullptr, [&](const wxString&) { return ++asked, true; });
    ASSERT_TRUE(again.Do());
    // Both slides have a path to lose, yet one question covers the whole command.
    EXPECT_EQ(asked, 1);
    // The old start of slide 4 has to be read before that slide gets its own new path; afterwards
    // the point (250, 260) would be gone.
    EXPECT_EQ(Slide(2)->GetCursorPath()->GetLastCursor()->GetPosition(), wxPoint(250, 260));
    EXPECT_EQ(Slide(3)->GetCursorPath()->GetFirstCursor()->GetPosition(), wxPoint(250, 260));
}

TEST_F(BatchInsert, NoToTheReplaceQuestionLeavesEveryPathAndCaption)
{
    Slide(2)->SetCursorPath(PathOf({{1, 2}, {3, 4}}));
    const CKXCursorPath* old = Slide(2)->GetCursorPath();
    CKXClosedCaption* captions = Slide(2)->GetClosedCaption();
    auto node = std::make_unique<CKXCaptionNode>();
    node->text = "Spoken";
    captions->InsertNode(std::move(node), -1);
    for (const KXInsertItem item : {KXInsertItem::CursorPath, KXInsertItem::ClosedCaption}) {
        std::vector<wxString> questions;
        // Starting from true proves that the false checked below comes from the call.
        bool goOn = true;
        KXCommand& command = Build(item, {1, 2, 3}, &goOn, [&](const wxString& question) {
            questions.push_back(question);
            return false;
        });
        EXPECT_FALSE(goOn);
        // A refusal has to leave the command empty, so that there is nothing to run or undo, even
        // for slides 2 and 4, which had nothing to lose.
        EXPECT_TRUE(command.GetActions().empty()) << kxInsertItemLabel(item);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_TRUE(questions[0].EndsWith("will be replaced.\nDo you want to continue?")) << questions[0];
    }
    // Since paths go in while the command is built, the question has to come before the first
    // slide is touched. The same pointer here and the null on slide 2 show that it does.
    EXPECT_EQ(Slide(2)->GetCursorPath(), old);
    EXPECT_EQ(Slide(1)->GetCursorPath(), nullptr);
    EXPECT_EQ(Slide(2)->GetClosedCaption()->GetNodes().front()->text, "Spoken");
}

TEST_F(BatchInsert, APathEndsASecondBeforeItsSlide)
{
    const struct
    {
        int slide;
        int path;
        int start;
    } cases[] = {{5000, 1500, 2500}, {5000, 4500, 0}, {5000, 4000, 0}, {5000, 3999, 1}};
    for (const auto& [slide, length, start] : cases) {
        std::unique_ptr<CKXCursorPath> path = PathOf({{0, 0}, {100, 0}});
        path->GetFirstCursor()->SetDuration(length);
        // Without a stop time the path lasts exactly as long as its first cursor, which the
        // assertion below confirms before the result relies on it.
        path->GetFirstCursor()->SetStopTime(0);
        ASSERT_EQ(path->GetDuration(), length);
        kxTimeNewCursorPath(*path, slide);
        EXPECT_EQ(path->GetFirstCursor()->GetStartTime(), start) << slide << " " << length;
    }

    // The slide's old path does not count: it is being replaced.
    Slide(1)->SetStoredDuration(5000);
    // This path starts at 20000, far beyond the stored 5000. If it counted towards the slide's
    // length, the new path would start much later.
    std::unique_ptr<CKXCursorPath> old = PathOf({{0, 0}, {10, 0}});
    old->GetFirstCursor()->SetStartTime(20000);
    Slide(1)->SetCursorPath(std::move(old));
    KXCommand& command = Build(KXInsertItem::CursorPath, {1}, nullptr, [](const wxString&) { return true; });
    ASSERT_TRUE(command.Do());
    const CKXCursorPath* made = Slide(1)->GetCursorPath();
    const int start = made->GetFirstCursor()->GetStartTime();
    // The start appears on both sides and cancels out, so this holds exactly when GetDuration() is
    // 4000, one second before the end of the 5000 ms slide.
    EXPECT_EQ(start, 5000 - (made->GetDuration() - start) - 1000);
}

TEST_F(BatchInsert, ZoomAreasFollowTheLastOneByASecond)
{
    auto first = std::make_unique<CKXZoomArea>();
    first->SetStartTime(1000);
    first->SetDuration(1000);
    auto last = std::make_unique<CKXZoomArea>();
    last->SetStartTime(4500);
    last->SetDuration(1500);
    Slide(0)->AddZoomArea(std::move(first));
    Slide(0)->AddZoomArea(std::move(last));
    KXCommand& command = Build(KXInsertItem::ZoomNPan, {0, 1});
    ASSERT_TRUE(command.Do());
    ASSERT_EQ(Slide(0)->GetZoomAreas().size(), 3u);
    // The last area ends at 4500 + 1500 = 6000, and one second later is 7000.
    EXPECT_EQ(Slide(0)->GetZoomAreas().back()->GetStartTime(), 7000);
    ASSERT_EQ(Slide(1)->GetZoomAreas().size(), 1u);
    // A slide without zoom areas has nothing to follow, so its first one starts at 2000.
    EXPECT_EQ(Slide(1)->GetZoomAreas().back()->GetStartTime(), 2000);
    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(Slide(0)->GetZoomAreas().size(), 2u);
    EXPECT_TRUE(Slide(1)->GetZoomAreas().empty());
}

TEST_F(BatchInsert, CaptionsSayTheDescriptionOverTheStoredDuration)
{
    // The tags must not reach the caption: the text expected below has the words without the
    // markup. Slide 2 gets no description and so shows the placeholder text.
    Slide(0)->SetDescription("Open the <b>File</b> menu");
    Slide(0)->SetStoredDuration(4200);
    Slide(1)->SetStoredDuration(3000);
    int asked = 0;
    const auto ask = [&](const wxString&) { return ++asked, true; };
    KXCommand& command = Build(KXInsertItem::ClosedCaption, {0, 1}, nullptr, ask);
    EXPECT_EQ(asked, 0) << "nothing to replace yet";
    ASSERT_TRUE(command.Do());
    const struct
    {
        int slide;
        const char* text;
        int duration;
    } expected[] = {{0, "Open the File menu", 4200}, {1, "Type your closed caption here", 3000}};
    for (const auto& [slide, text, duration] : expected) {
        const auto& nodes = Slide(slide)->GetClosedCaption()->GetNodes();
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes.front()->text, text);
        EXPECT_EQ(nodes.front()->duration, duration);
    }
    // The first command left a caption on slide 2, so this time there is something to replace and
    // the question is asked.
    KXCommand& again = Build(KXInsertItem::ClosedCaption, {1}, nullptr, ask);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(again.Do());
    // The commands are undone in reverse order, as each one restores the state it found: first the
    // earlier caption comes back, then the empty track.
    ASSERT_TRUE(again.Undo());
    ASSERT_TRUE(command.Undo());
    EXPECT_TRUE(Slide(1)->GetClosedCaption()->GetNodes().empty());
}

// A null style means that an object has no base style, both as the style to look for and as the
// one to set. The question and its children have to keep their styles in each round.
TEST_F(BatchInsert, StyleChangeTakesTopLevelObjectsOfTheCurrentStyleOnly)
{
    auto* style = new CKXBaseStyle(0);
    style->SetName("S");
    ASSERT_TRUE(m_project.GetStylesTable()->AddBaseStyle(style));
    auto* other = new CKXBaseStyle(0);
    other->SetName("T");
    ASSERT_TRUE(m_project.GetStylesTable()->AddBaseStyle(other));
    CKXControl* plain = AddNote("plain");
    CKXControl* styled = AddNote("styled");
    styled->GetStyle().SetBaseStyle(other);
    auto* question = Put(0, std::make_unique<CKXQuestionControl>(), wxRect(30, 40, 300, 200));
    // The children's styles are noted before any change, in child order, so that they can be
    // compared by index after each Do.
    std::vector<CKXBaseStyle*> children;
    for (CKXControl* child : *question->GetChildren())
        children.push_back(child->GetStyle().GetBaseStyle());
    CKXBaseStyle* questionStyle = question->GetStyle().GetBaseStyle();

    const struct
    {
        CKXBaseStyle* from;
        CKXBaseStyle* to;
        CKXControl* changed;
    } cases[] = {{nullptr, style, plain}, {other, nullptr, styled}, {other, style, styled}};
    // Row one gives the unstyled note a style, row two takes the style from the other note, and
    // row three swaps one style for another.
    for (const auto& [from, to, changed] : cases) {
        CKXBaseStyle* before = changed->GetStyle().GetBaseStyle();
        m_commands.push_back(std::make_unique<KXCommand>(&m_doc, true, "Change Style", nullptr));
        KXCommand& command = *m_commands.back();
        kxAddBatchStyleActions(command, {m_slide}, from, to);
        // Exactly one action shows that the other objects on the slide were passed over, not
        // merely set to the style they already had.
        ASSERT_EQ(command.GetActions().size(), 1u);
        EXPECT_EQ(command.GetActions().front()->GetCode(), 2005);
        ASSERT_TRUE(command.Do());
        EXPECT_EQ(changed->GetStyle().GetBaseStyle(), to);
        EXPECT_EQ(question->GetStyle().GetBaseStyle(), questionStyle);
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ((*question->GetChildren())[i]->GetStyle().GetBaseStyle(), children[i]);
        // Undo has to bring the old style back for the next row as well: the third row looks for
        // the same style T that the second has just removed.
        ASSERT_TRUE(command.Undo());
        EXPECT_EQ(changed->GetStyle().GetBaseStyle(), before);
    }
}

} // namespace
