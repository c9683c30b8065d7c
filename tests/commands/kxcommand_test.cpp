// Commands over a real project: hints to observers, roll-back of a failed command, and the
// base actions (objects and zoom areas in and out, slide selection, listener actions).
#include <gtest/gtest.h>

#include "commands/kxslidecmdaction.h"
#include "model/objects/kxeventmanager.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/commands/commandtestutil.h"
#include "tests/support/wxtestenv.h"

using kxtest::CommandTest;
using kxtest::Hint;
using kxtest::HintRecorder;

namespace {

// Exercises whole commands and checks three things together: the state of the slide or listener,
// the hints observers receive, and who owns the objects in the parameters. Rename supplies a small
// action that succeeds, which the failure and originator tests combine into longer commands. The
// later tests build insert, remove, select and listener actions by hand, where the order of the
// parameters matters. Each runs do, and mostly undo and redo, against the fixture's project.
std::unique_ptr<KXCommandAction> Rename(CKXSlide* slide, const wxString& name)
{
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_NAME, false);
    action->AddSlideParam(slide, false);
    action->AddParam().InitString(name);
    return action;
}

// Keeps the order of the slide's control list, so a comparison checks positions as well as
// presence.
std::vector<wxString> Names(const CKXSlide& slide)
{
    std::vector<wxString> names;
    for (const CKXControl* control : slide.GetControls())
        names.push_back(control->GetName());
    return names;
}

} // namespace

// Hints name what they carry: the code and the first parameter's string.
class ParamRecorder : public kxtest::HintRecorder
{
public:
    void OnDocumentUpdated(const CKXUpdateViewInfo& hint) override
    {
        HintRecorder::OnDocumentUpdated(hint);
        // In the slide actions used here parameter 0 is the slide and parameter 1 the value. The
        // string is copied now, while the hint is being delivered.
        const KXCommandParam* value = hint.GetParam(1);
        names.push_back(value ? value->GetString() : wxString("-"));
    }
    std::vector<wxString> names;
};

TEST_F(CommandTest, AFailingActionRollsBackWhatRanAndTheCommandReportsFalse)
{
    ParamRecorder views;
    m_doc.AddObserver(&views);
    EXPECT_EQ(views.document, &m_doc);
    const wxString before = m_slide->ToJSONText();

    KXCommand command(&m_doc, true, "Three", nullptr);
    command.AddAction(Rename(m_slide, "Second"));
    auto broken = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_NAME, false);
    broken->AddSlideParam(m_slide, false); // two values: refused
    broken->AddParam().InitString("Broken");
    broken->AddParam().InitString("one too many");
    command.AddAction(std::move(broken));
    command.AddAction(Rename(m_slide, "Third"));

    EXPECT_FALSE(command.Do());
    EXPECT_EQ(m_slide->ToJSONText(), before) << "the first action is reverted, the third never ran";
    EXPECT_EQ(m_slide->GetName(), "First");
    // In order: Second is done, Broken is announced although it is then refused, Second is undone,
    // and the end hint with code 1 closes the run. Third leaves no trace.
    EXPECT_EQ(views.hints, (std::vector<Hint>{{3001, false}, {3001, false}, {3001, true}, {1, false}}));
    // The end hint carries the failing action's parameters.
    EXPECT_EQ(views.names.back(), "Broken");
    // One stop and one check for the whole command, not one per action, even though the run
    // failed.
    EXPECT_EQ(m_doc.stops, 1);
    EXPECT_EQ(m_doc.checks, 1);

    // A null action among those handed over ends the run the same way.
    KXCommand::ActionList actions;
    // The null entry produces no hint of its own: Fourth is done, then undone, and the end hint
    // follows. Fifth is not reached.
    actions.push_back(Rename(m_slide, "Fourth"));
    actions.push_back(nullptr);
    actions.push_back(Rename(m_slide, "Fifth"));
    KXCommand holed(&m_doc, true, "Holed", nullptr);
    holed.SetActions(std::move(actions));
    views.hints.clear();
    EXPECT_FALSE(holed.Do());
    EXPECT_EQ(m_slide->GetName(), "First");
    EXPECT_EQ(views.hints, (std::vector<Hint>{{3001, false}, {3001, true}, {1, false}}));
    // The recorder is a local while m_doc lives in the fixture, so it is taken off before it goes
    // out of scope. Removal also resets its document pointer.
    m_doc.RemoveObserver(&views);
    EXPECT_EQ(views.document, nullptr);
}

TEST_F(CommandTest, TheOriginatorMissesOnlyTheFirstDo)
{
    HintRecorder origin, other;
    m_doc.AddObserver(&origin);
    m_doc.AddObserver(&other);
    KXCommand command(&m_doc, true, wxString(), &origin);
    // An empty name is replaced by a single space.
    EXPECT_EQ(command.GetName(), " ");
    command.AddAction(Rename(m_slide, "Renamed"));

    ASSERT_TRUE(command.Do());
    ASSERT_TRUE(command.Undo());
    ASSERT_TRUE(command.Do());
    // Three runs send two hints each, the action's and the end hint. The originator lacks the pair
    // of the first do, which leaves four; the other observer gets all six.
    EXPECT_EQ(origin.hints, (std::vector<Hint>{{3001, true}, {1, true}, {3001, false}, {1, false}}));
    EXPECT_EQ(other.hints.size(), 6u);

    // A command recorded without a run: its originator misses the first undo only.
    origin.hints.clear();
    KXCommand stored(&m_doc, true, wxString(), &origin);
    stored.AddAction(Rename(m_slide, "Stored"));
    // Undo is the first run of this command, so here it is the undo whose two hints the originator
    // does not get; the following do reaches it.
    ASSERT_TRUE(stored.Undo());
    ASSERT_TRUE(stored.Do());
    EXPECT_EQ(origin.hints, (std::vector<Hint>{{3001, false}, {1, false}}));

    KXCommand empty(&m_doc, true, "Nothing", nullptr);
    EXPECT_TRUE(empty.Do());
    EXPECT_EQ(other.hints.back(), (Hint{1, false}));
}

TEST_F(CommandTest, InsertingAnObjectPastTheEndAppendsAndUndoRedoKeepThatIndex)
{
    AddNote("A");
    AddNote("B");
    std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    note->SetName("C");
    auto insert = std::make_unique<KXCommandAction>(kxCMD_INSERT_CONTROL, false);
    // This action expects its parameters as object, index, slide. The parameter owns the object
    // until the slide takes it.
    insert->AddControlParam(note.release(), true);
    insert->AddLongParam(99);
    insert->AddSlideParam(m_slide, false);
    KXCommand* command = nullptr;
    // Adding the notes may have set the flag; clearing it here ties the later check to the
    // command.
    m_slide->SetChangedSinceSave(false);
    ASSERT_TRUE(Submit(std::move(insert), &command));
    const KXCommandAction& action = *command->GetActions().front();
    EXPECT_EQ(Names(*m_slide), (std::vector<wxString>{"A", "B", "C"}));
    // The requested 99 is beyond the two notes, so the object lands at index 2, and the action
    // stores that index back in its parameter for undo and redo.
    EXPECT_EQ(action.GetParam(1)->GetLong(), 2);
    EXPECT_FALSE(action.GetParam(0)->Owns());
    EXPECT_TRUE(m_slide->IsChangedSinceSave());
    EXPECT_TRUE(m_project.IsTimingDirty());

    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(Names(*m_slide), (std::vector<wxString>{"A", "B"}));
    EXPECT_TRUE(action.GetParam(0)->Owns()) << "the removed object lives in the action";
    ASSERT_TRUE(command->Do());
    EXPECT_EQ(Names(*m_slide), (std::vector<wxString>{"A", "B", "C"}));
}

TEST_F(CommandTest, AnAlreadyAppliedRemovalOnlyMarksThenUndoPutsTheObjectBack)
{
    CKXControl* a = AddNote("A");
    AddNote("B");
    // The view took A out itself.
    ASSERT_EQ(m_slide->DetachTopLevelControl(a), 0);
    // The second argument says the change is already applied. Do must then leave B alone and just
    // mark the slide changed, while undo uses index 0 to put A back in front.
    auto remove = std::make_unique<KXCommandAction>(kxCMD_REMOVE_CONTROL, true);
    remove->AddControlParam(a, true);
    remove->AddLongParam(0);
    remove->AddSlideParam(m_slide, false);
    KXCommand* command = nullptr;
    m_slide->SetChangedSinceSave(false);
    ASSERT_TRUE(Submit(std::move(remove), &command));
    EXPECT_TRUE(m_slide->IsChangedSinceSave());
    EXPECT_EQ(Names(*m_slide), (std::vector<wxString>{"B"}));
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(Names(*m_slide), (std::vector<wxString>{"A", "B"}));
}

TEST_F(CommandTest, ZoomAreasGoInAndOutWithTheirIndex)
{
    auto insert = std::make_unique<KXCommandAction>(kxCMD_INSERT_ZOOMAREA, false);
    // The parameter owns the new zoom area, and index -1 asks for the end of the list.
    insert->AddPlainRecordParam(new CKXZoomArea(), true);
    insert->AddLongParam(-1);
    insert->AddSlideParam(m_slide, false);
    KXCommand* command = nullptr;
    const wxString before = m_slide->ToJSONText();
    ASSERT_TRUE(Submit(std::move(insert), &command));
    ASSERT_EQ(m_slide->GetZoomAreas().size(), 1u);
    const wxString after = m_slide->ToJSONText();
    ASSERT_TRUE(command->Undo());
    EXPECT_TRUE(m_slide->GetZoomAreas().empty());
    EXPECT_EQ(m_slide->ToJSONText(), before);
    ASSERT_TRUE(command->Do());
    EXPECT_EQ(m_slide->ToJSONText(), after);
}

TEST_F(CommandTest, SelectingASlideSavesTheSelectionAndUndoRestoresIt)
{
    auto* second = new CKXSlide();
    ASSERT_EQ(m_project.AddSlide(second), 0);
    m_slide->SetSelected(true);

    auto select = std::make_unique<KXCommandAction>(kxCMD_SELECT_SLIDE, false);
    select->AddSlideParam(second, false);
    // The list starts empty and belongs to the action. Undo has to select the first slide again
    // although no parameter names it.
    select->AddParam().InitObjectList(new KXObjectList, true);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(select), &command));
    EXPECT_FALSE(m_slide->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(m_doc.positions, (std::vector<std::pair<wxInt64, int>>{{-1, -1}}));

    ASSERT_TRUE(command->Undo());
    EXPECT_TRUE(m_slide->IsSelected());
    EXPECT_FALSE(second->IsSelected());

    // The project slide is never the current slide.
    auto onProject = std::make_unique<KXCommandAction>(kxCMD_SELECT_SLIDE, false);
    onProject->AddSlideParam(m_project.GetProjectSlide(), false);
    onProject->AddParam().InitObjectList(new KXObjectList, true);
    // The command reports success, yet the selection stays where it was.
    ASSERT_TRUE(Submit(std::move(onProject)));
    EXPECT_TRUE(m_slide->IsSelected());
}

TEST_F(CommandTest, AListenerActionComesBackToItsPlaceAfterUndoAndRedo)
{
    CKXEventListener listener;
    listener.AddAction(std::make_unique<CKXSAction>());
    listener.AddAction(std::make_unique<CKXSAction>());
    // The raw pointer is kept so the test can tell that redo brings back the same object and not a
    // copy.
    auto* added = new CKXSAction();
    auto add = std::make_unique<KXCommandAction>(kxCMD_ADD_LISTENER_ACTION, false);
    // The listener is a local of this test, so the parameter must not own it.
    add->AddParam().InitEventRecord(&listener, false);
    add->AddParam().InitAction(added, true);
    // Index 1 lies between the two existing actions, so a plain append would be noticed.
    add->AddLongParam(1);
    add->AddSlideParam(m_slide, false);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(add), &command));
    EXPECT_EQ(listener.GetAction(1), added);
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(listener.GetActionCount(), 2);
    ASSERT_TRUE(command->Do());
    EXPECT_EQ(listener.GetAction(1), added);

    auto points = std::make_unique<KXCommandAction>(kxCMD_LISTENER_POINTS, false);
    points->AddParam().InitEventRecord(&listener, false);
    points->AddLongParam(7);
    points->AddSlideParam(m_slide, false);
    ASSERT_TRUE(Submit(std::move(points), &command));
    EXPECT_EQ(listener.GetPoints(), 7);
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(listener.GetPoints(), 1);
}

// The initializer registers the environment before main runs the tests; the variable exists just
// to make that call at namespace scope. GoogleTest takes ownership and deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
