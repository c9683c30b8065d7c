// Cursor path and stop actions: stop insertion, replacement, curves and clicks.
#include <gtest/gtest.h>

#include "commands/kxcursorcmdaction.h"
#include "model/tracks/kxcursorpath.h"
#include "tests/commands/commandtestutil.h"

namespace {

// Each test starts with a path of two stops, at (1, 1) and (2, 2), so index 2 is the end of the
// path.
class CursorActions : public kxtest::CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        m_slide->SetCursorPath(std::make_unique<CKXCursorPath>());
        // The slide owns the path once the unique_ptr is handed over, so the fixture keeps only a
        // borrowed pointer to it.
        path = m_slide->GetCursorPath();
        path->InsertNewCursor(wxPoint(1, 1), -1);
        path->InsertNewCursor(wxPoint(2, 2), -1);
    }

    // The path goes in as parameter 0, borrowed, so a stop added by a test is parameter 1 and its
    // index parameter 2.
    std::unique_ptr<KXCommandAction> OnPath(int code)
    {
        auto action = std::make_unique<CKXCursorPathCmdAction>(code, false);
        action->AddParam().InitCursorPath(path, false);
        return action;
    }

    CKXCursorPath* path = nullptr;
};

} // namespace

TEST_F(CursorActions, AStopInsertedAtMinusOneIsAppendedAndUndoTakesItFromThere)
{
    auto* stop = new CKXCursor(wxPoint(9, 9));
    auto action = OnPath(kxPATH_CMD_INSERT);
    action->AddCursorParam(stop, true);
    action->AddLongParam(-1);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    const KXCommandAction& done = *command->GetActions().front();
    EXPECT_EQ(path->IndexOf(stop), 2);
    // The -1 is replaced by the index the stop really got, which is 2 after the two existing
    // stops. Undo needs that position to find the stop again.
    EXPECT_EQ(done.GetParam(2)->GetLong(), 2);
    // The path owns the stop while the insert is done, and the action owns it again after undo. If
    // both claimed it at once it would be deleted twice; if neither did, it would leak.
    EXPECT_FALSE(done.GetParam(1)->Owns());
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(path->GetCount(), 2);
    EXPECT_TRUE(done.GetParam(1)->Owns());
}

TEST_F(CursorActions, UndoOfAnInsertLeavesAStopThatMovedOnThePath)
{
    auto* stop = new CKXCursor(wxPoint(9, 9));
    auto action = OnPath(kxPATH_CMD_INSERT);
    action->AddCursorParam(stop, true);
    action->AddLongParam(2);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    // Something outside the history moved it.
    path->InsertCursor(path->RemoveCursor(stop), 0);

    // The action recorded index 2, but the stop now sits at 0, so undo refuses. The parameter must
    // stay a non-owner then, as the path still holds the stop.
    EXPECT_FALSE(command->Undo());
    EXPECT_EQ(path->IndexOf(stop), 0) << "still owned by the path";
    EXPECT_FALSE(command->GetActions().front()->GetParam(1)->Owns());
}

TEST_F(CursorActions, ReplacingAStopKeepsTheOldOneForUndo)
{
    CKXCursor* old = path->GetCursor(1);
    auto* replacement = new CKXCursor(wxPoint(5, 5));
    auto action = OnPath(kxPATH_CMD_REPLACE);
    // The old stop goes in borrowed because the path owns it, and the replacement goes in owned.
    // The do reverses both: the action then keeps the old stop alive for undo, which must put that
    // very instance back.
    action->AddCursorParam(old, false);
    action->AddCursorParam(replacement, true);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    const KXCommandAction& done = *command->GetActions().front();
    EXPECT_EQ(path->GetCursor(1), replacement);
    EXPECT_TRUE(done.GetParam(1)->Owns());
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(path->GetCursor(1), old);
    EXPECT_FALSE(done.GetParam(1)->Owns());
    EXPECT_TRUE(done.GetParam(2)->Owns());
}

TEST_F(CursorActions, ACurveIsStoredInThousandthsAndUndoRestoresItExactly)
{
    CKXCursor* stop = path->GetCursor(0);
    // 0.3337 has no exact form in thousandths: it is rounded to 334 and reads back as 0.334, where
    // cutting it off would give 0.333. The radius 0.5 is exactly 500 and comes back unchanged.
    stop->SetCurveAngle(0.3337);
    stop->SetCurveRadius(0.5);
    auto action = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_CURVE, false);
    action->AddCursorParam(stop, false);
    action->AddSlideParam(m_slide, false);
    action->AddParam().InitDouble(1.25);
    action->AddParam().InitDouble(0.75);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    wxJSONValue json;
    stop->Save(json);
    EXPECT_EQ(json["c_angle"].AsInt(), 1250);
    EXPECT_EQ(json["c_radius"].AsInt(), 750);
    ASSERT_TRUE(command->Undo());
    EXPECT_DOUBLE_EQ(stop->GetCurveAngle(), 0.334);
    EXPECT_DOUBLE_EQ(stop->GetCurveRadius(), 0.5);
}

TEST_F(CursorActions, ClickCodesNeedAClickAndDeselectingIsNotUndone)
{
    CKXCursor* stop = path->GetCursor(0);
    ASSERT_EQ(stop->GetClickPoint(), nullptr);
    // The stop has no click point, so there is no time to set and the action is refused, although
    // its parameters are complete.
    auto time = std::make_unique<CKXCursorCmdAction>(kxCURSOR_CMD_CLICK_TIME, false);
    time->AddCursorParam(stop, false);
    time->AddSlideParam(m_slide, false);
    time->AddLongParam(100);
    EXPECT_FALSE(Submit(std::move(time)));

    stop->SetSelected(true);
    auto clear = OnPath(kxPATH_CMD_DESELECT_ALL);
    clear->AddBoolParam(true);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(clear), &command));
    // Undo reports success but leaves the stop unselected, as with the selection of objects.
    ASSERT_TRUE(command->Undo());
    EXPECT_FALSE(stop->IsSelected());
}
