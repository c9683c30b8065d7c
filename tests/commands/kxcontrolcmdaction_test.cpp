// Object actions: what the round trip does not show (instances kept, refusals, marking).
#include <gtest/gtest.h>

#include "commands/kxcontrolcmdaction.h"
#include "model/interactive/kxcontrolcomposite.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxnote.h"
#include "model/styles/kxfillstyle.h"
#include "tests/commands/commandtestutil.h"

using kxtest::CommandTest;

namespace {

// Puts the control in as parameter 0, borrowed, so the values a test adds start at index 1. Pass
// applied as true when the change was made before the action is submitted.
std::unique_ptr<KXCommandAction> On(CKXControl* control, int code, bool applied = false)
{
    auto action = std::make_unique<CKXControlCmdAction>(code, applied);
    action->AddControlParam(control, false);
    return action;
}

} // namespace

TEST_F(CommandTest, AStylePartSwapKeepsTheVeryInstancesOnBothSides)
{
    CKXControl* note = AddNote("A");
    note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xff000000));
    CKXFillStyle* original = note->GetStyle().GetOwn().GetFill();
    // The raw pointer is kept for comparing identity only. Ownership goes to the parameter, and
    // from there to the style when the action is done.
    auto* replacement = new CKXFillSolidStyle(0xffffffff);
    auto action = On(note, kxCTRL_CMD_FILL);
    action->AddParam().InitFill(replacement, true);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    // After a do, the parameter holds what the style held before, and after an undo the two trade
    // places again. Each fill therefore has one owner at a time, and the parameter must report
    // that it owns whichever fill is outside the style.
    const KXCommandParam& part = *command->GetActions().front()->GetParam(1);
    EXPECT_EQ(note->GetStyle().GetOwn().GetFill(), replacement);
    EXPECT_EQ(part.GetFill(), original);
    EXPECT_TRUE(part.Owns());

    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(note->GetStyle().GetOwn().GetFill(), original);
    EXPECT_EQ(part.GetFill(), replacement);
    EXPECT_TRUE(part.Owns());
}

TEST_F(CommandTest, APasswordOnAMultiLineTextBoxIsRefusedAndChangesNothing)
{
    std::unique_ptr<CKXControl> box = KXControlFactory::Get()->CreateControl(kxCONTROL_TEXTINPUT);
    CKXControl* raw = box.get();
    ASSERT_GE(m_slide->AddTopLevelControl(box.release(), -1), 0);
    auto multi = On(raw, kxCTRL_CMD_MULTILINE);
    multi->AddBoolParam(true);
    ASSERT_TRUE(Submit(std::move(multi)));
    // Taken after the multi-line change, so the comparison below shows that the refused password
    // leaves every flag bit as it was.
    const std::uint32_t flags = raw->GetFlags();
    EXPECT_TRUE(flags & kxCTRL_TEXT_MULTILINE);

    auto password = On(raw, kxCTRL_CMD_PASSWORD);
    password->AddBoolParam(true);
    KXCommand* command = nullptr;
    // The command is handed back even though the submission fails. Its parameter went in as true
    // and reads false afterwards, so the exchange with the previous state shows in a refused
    // action too.
    EXPECT_FALSE(Submit(std::move(password), &command));
    EXPECT_EQ(raw->GetFlags(), flags);
    EXPECT_FALSE(command->GetActions().front()->GetParam(1)->GetBool()) << "the previous state";

    // A box made multi-line over a password shows its text: the previous state recorded is
    // what it shows, and taking the password away can be undone.
    auto* single = new CKXTextInput(false);
    ASSERT_GE(m_slide->AddTopLevelControl(single, -1), 0);
    // The password goes on while the box is still single-line, since the block above shows the two
    // being refused in the other order.
    ASSERT_TRUE(single->SetPassword(true));
    single->SetMultiLine(true);
    auto clear = On(single, kxCTRL_CMD_PASSWORD);
    clear->AddBoolParam(false);
    ASSERT_TRUE(Submit(std::move(clear), &command));
    EXPECT_FALSE(command->GetActions().front()->GetParam(1)->GetBool());
    EXPECT_FALSE(single->GetFlags() & kxCTRL_TEXT_PASSWORD);
    // Undo applies the recorded false. A recorded true would ask for a password on a multi-line
    // box, which is the change refused above.
    EXPECT_TRUE(command->Undo());
    EXPECT_TRUE(command->Do());

    // The text box codes belong to text boxes only.
    auto onNote = On(AddNote("N"), kxCTRL_CMD_CASE_SENSITIVE);
    onNote->AddBoolParam(true);
    EXPECT_FALSE(Submit(std::move(onNote)));
}

TEST_F(CommandTest, AShapeChangeWithFewerValuesSetsThoseGivenAndUndoRestoresAll)
{
    auto* note = static_cast<CKXNote*>(AddNote("A"));
    note->SetShapeType(kxSHAPE_ROUNDED_CALLOUT);
    ASSERT_GE(note->GetAdjustCount(), 2);
    note->SetAdjust(0, 0.125);
    note->SetAdjust(1, 0.375);
    const std::vector<int> oldValues = note->GetAdjustValues();

    auto action = On(note, kxCTRL_CMD_SHAPE);
    action->AddLongParam(kxSHAPE_RECTANGLE_CALLOUT);
    // One adjust value is given although the shape holds at least two. The value at index 0
    // becomes 0.5, and the action has to save the rest itself for undo.
    action->AddParam().InitDouble(0.5);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    EXPECT_EQ(note->GetShapeType(), kxSHAPE_RECTANGLE_CALLOUT);
    EXPECT_DOUBLE_EQ(note->GetAdjust(0), 0.5);
    // After the do the parameters are the control, the old shape type and every old adjust value.
    // With two old values, the action goes in with three parameters and comes out with four.
    EXPECT_EQ(command->GetActions().front()->GetParamCount(), oldValues.size() + 2);

    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(note->GetShapeType(), kxSHAPE_ROUNDED_CALLOUT);
    EXPECT_EQ(note->GetAdjustValues(), oldValues);
}

TEST_F(CommandTest, AnAlreadyAppliedMoveMarksFirstAndUndoesToTheRectangleItHolds)
{
    CKXControl* note = AddNote("A");
    note->SetRect(wxRect(50, 60, 70, 80)); // moved live by the canvas from 1, 2, 3, 4
    // The four longs are the rectangle from before the move. Because the action is already
    // applied, the first do must leave the object at 50, 60, 70, 80 and only mark the slide; undo
    // then moves it back to 1, 2, 3, 4.
    auto action = On(note, kxCTRL_CMD_RECT, true);
    for (long v : {1, 2, 3, 4})
        action->AddLongParam(v);
    // Cleared just before submitting, so the mark checked below can only come from the action and
    // not from the setup.
    m_slide->SetChangedSinceSave(false);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    EXPECT_EQ(note->GetRect(), wxRect(50, 60, 70, 80));
    EXPECT_TRUE(m_slide->IsChangedSinceSave());
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(note->GetRect(), wxRect(1, 2, 3, 4));
}

TEST_F(CommandTest, ChangingTheMediaOfAMediaLengthObjectMarksTheTiming)
{
    // Both rounds submit the same null resource item, so the duration is the only difference. An
    // object that lasts as long as its media marks the timing, while one with a fixed 3000 does
    // not.
    for (const int duration : {int(kxDURATION_MEDIA), 3000}) {
        CKXControl* note = AddNote("A");
        note->SetDuration(duration);
        // The project is shared by both rounds, so the flag is cleared after the setup of each
        // one. Otherwise the first round's mark would still be there in the second.
        m_project.SetTimingDirty(false);
        auto action = On(note, kxCTRL_CMD_RESOURCE);
        action->AddResourceItemParam(nullptr, false);
        ASSERT_TRUE(Submit(std::move(action)));
        EXPECT_EQ(m_project.IsTimingDirty(), duration == kxDURATION_MEDIA) << duration;
    }
}

TEST_F(CommandTest, GivingAnObjectItsFirstEventManagerCanBeUndone)
{
    CKXControl* note = AddNote("A");
    ASSERT_EQ(note->GetEventManager(), nullptr);
    auto* manager = new CKXEventManager(kxEVALUATE_GRADED, kxSUBMIT_AUTO);
    auto action = On(note, kxCTRL_CMD_EVENT_MANAGER);
    action->AddParam().InitEventManager(manager, true);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    EXPECT_EQ(note->GetEventManager(), manager);
    // Undo has to put back a null manager and still keep the new one alive, because the redo below
    // must install the very same instance.
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(note->GetEventManager(), nullptr);
    ASSERT_TRUE(command->Do());
    EXPECT_EQ(note->GetEventManager(), manager);
}

TEST_F(CommandTest, ClearingASelectionIsNotUndoneAndPropertiesOfOtherKindsAreRefused)
{
    CKXControl* note = AddNote("A");
    note->SetSelected(true);
    auto clear = On(note, kxCTRL_CMD_DESELECT);
    clear->AddBoolParam(true);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(clear), &command));
    EXPECT_FALSE(note->IsSelected());
    // Undo succeeds but does not select the note again. The note is then selected by hand so that
    // the redo has something to clear.
    ASSERT_TRUE(command->Undo());
    EXPECT_FALSE(note->IsSelected());
    note->SetSelected(true);
    ASSERT_TRUE(command->Do());
    EXPECT_FALSE(note->IsSelected());

    // The whole slide is compared as text at the end, so a refused action that had changed some
    // part of the note first would show up.
    const wxString before = m_slide->ToJSONText();
    for (int code : {kxCTRL_CMD_IMAGE, kxCTRL_CMD_IMAGE_OPACITY, kxCTRL_CMD_IMAGE_HUE,
                     kxCTRL_CMD_CHOICE, kxCTRL_CMD_LABEL_INDENT}) {
        auto action = On(note, code);
        action->AddLongParam(1);
        EXPECT_FALSE(Submit(std::move(action))) << code;
    }
    EXPECT_FALSE(Submit(On(note, kxCTRL_CMD_TOGGLE_CHECK)));
    EXPECT_EQ(m_slide->ToJSONText(), before);
}

TEST_F(CommandTest, MovingTheFirstChildOfACompositeBeforeTheFourthAndBack)
{
    auto group = KXControlFactory::Get()->CreateControl(kxCONTROL_ANSWER);
    auto* composite = dynamic_cast<CKXCompositeControl*>(group.get());
    ASSERT_NE(composite, nullptr);
    // Children that came with the created control are dropped, so that the order string holds just
    // the four names added below.
    composite->DeleteChildren();
    for (const char* name : {"A", "B", "C", "D"}) {
        std::unique_ptr<CKXControl> child = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        child->SetName(name);
        // The child is released only after the add has succeeded. A failed assertion returns from
        // the test here, and the unique_ptr still deletes the child.
        ASSERT_GE(composite->AddChildControl(child.get(), -1), 0);
        child.release();
    }
    ASSERT_GE(m_slide->AddTopLevelControl(group.release(), -1), 0);
    const auto order = [&] {
        wxString names;
        for (const CKXControl* child : composite->GetChildList())
            names += child->GetName();
        return names;
    };

    // The target index counts positions before the child is taken out. Moving 0 to 3 puts A in
    // front of D, so ABCD becomes BCAD and A ends up at index 2.
    auto move = On(composite, kxCTRL_CMD_CHILD_ORDER);
    move->AddLongParam(0);
    move->AddLongParam(3);
    KXCommandAction* raw = move.get();
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(move), &command));
    EXPECT_EQ(order(), "BCAD");
    // The parameters now describe the way back: take the child at 2 and put it before the one at
    // 0. Undo runs the same move with these values.
    EXPECT_EQ(raw->GetParam(1)->GetLong(), 2);
    EXPECT_EQ(raw->GetParam(2)->GetLong(), 0);
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(order(), "ABCD");

    // With four children, 4 is one past the last child that can be moved, 5 lies beyond the end as
    // a target and -1 names no child.
    for (auto [from, to] : {std::pair{4, 0}, std::pair{0, 5}, std::pair{-1, 0}}) {
        auto bad = On(composite, kxCTRL_CMD_CHILD_ORDER);
        bad->AddLongParam(from);
        bad->AddLongParam(to);
        EXPECT_FALSE(Submit(std::move(bad))) << from << " " << to;
    }
    auto onNote = On(AddNote("E"), kxCTRL_CMD_CHILD_ORDER);
    onNote->AddLongParam(0);
    onNote->AddLongParam(0);
    EXPECT_FALSE(Submit(std::move(onNote)));
    EXPECT_EQ(order(), "ABCD");
}
