// Slide actions: object order, rectangles, selection and the document's timeline marks.
#include <gtest/gtest.h>

#include "commands/kxslidecmdaction.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "tests/commands/commandtestutil.h"

using kxtest::CommandTest;

namespace {

std::unique_ptr<KXCommandAction> On(CKXSlide* slide, int code, std::initializer_list<long> values)
{
    auto action = std::make_unique<CKXSlideCmdAction>(code, false);
    action->AddSlideParam(slide, false);
    for (long v : values)
        action->AddLongParam(v);
    return action;
}

std::vector<long> Longs(const KXCommandAction& action)
{
    std::vector<long> values;
    for (size_t i = 1; i < action.GetParamCount(); ++i)
        values.push_back(action.GetParam(i)->GetLong());
    return values;
}

wxString Order(const CKXSlide& slide)
{
    wxString names;
    for (const CKXControl* control : slide.GetControls())
        names += control->GetName();
    return names;
}

} // namespace

TEST_F(CommandTest, MovingTheFirstObjectBeforeTheFourthAndBack)
{
    for (const char* name : {"A", "B", "C", "D"})
        AddNote(name);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(On(m_slide, kxSLIDE_CMD_CONTROL_ORDER, {0, 3}), &command));
    const KXCommandAction& action = *command->GetActions().front();
    EXPECT_EQ(Order(*m_slide), "BCAD");
    EXPECT_EQ(Longs(action), (std::vector<long>{2, 0}));
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(Order(*m_slide), "ABCD");
    EXPECT_EQ(Longs(action), (std::vector<long>{0, 3}));

    ASSERT_TRUE(Submit(On(m_slide, kxSLIDE_CMD_CONTROL_ORDER, {1, 1}), &command));
    EXPECT_EQ(Order(*m_slide), "ABCD");
    EXPECT_EQ(Longs(*command->GetActions().front()), (std::vector<long>{1, 1}));
    EXPECT_FALSE(Submit(On(m_slide, kxSLIDE_CMD_CONTROL_ORDER, {4, 0})));
}

TEST_F(CommandTest, TheBackgroundAndActiveWindowRectanglesAreTheirOwnCodes)
{
    m_slide->SetBgImageRect(wxRect(0, 0, 800, 600));
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(On(m_slide, kxSLIDE_CMD_ACTIVE_WINDOW, {5, 6, 70, 80}), &command));
    EXPECT_EQ(m_slide->GetStoredActiveWindowRect(), wxRect(5, 6, 70, 80));
    EXPECT_EQ(m_slide->GetStoredBgImageRect(), wxRect(0, 0, 800, 600));
    EXPECT_EQ(Longs(*command->GetActions().front()), (std::vector<long>{0, 0, 0, 0}))
        << "no active window gives a zero rectangle";
    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(m_slide->GetStoredActiveWindowRect(), wxRect());

    ASSERT_TRUE(Submit(On(m_slide, kxSLIDE_CMD_BG_RECT, {-100, 50, 1000, 500}), &command));
    EXPECT_EQ(m_slide->GetStoredBgImageRect(), wxRect(-100, 50, 1000, 500));
    EXPECT_EQ(Longs(*command->GetActions().front()), (std::vector<long>{0, 0, 800, 600}));
}

TEST_F(CommandTest, OnlyTimingChangesMarkTheProjectTiming)
{
    m_project.SetTimingDirty(false);
    ASSERT_TRUE(Submit(On(m_slide, kxSLIDE_CMD_BG_COLOUR, {0x123456})));
    EXPECT_FALSE(m_project.IsTimingDirty());
    EXPECT_TRUE(m_slide->IsChangedSinceBackup());
    m_doc.SetMarksNeedCheck(false);
    ASSERT_TRUE(Submit(On(m_slide, kxSLIDE_CMD_DURATION, {9000})));
    EXPECT_TRUE(m_project.IsTimingDirty());
    EXPECT_EQ(m_slide->GetCachedDuration(), -1);
    EXPECT_EQ(m_doc.checks, 2);
}

TEST_F(CommandTest, DeselectingTheCurrentSlideResetsTheTimelineAndUndoSelectsIt)
{
    m_slide->SetSelected(true);
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_SELECT, false);
    action->AddSlideParam(m_slide, false);
    action->AddBoolParam(false);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    EXPECT_FALSE(m_slide->IsSelected());
    EXPECT_EQ(m_doc.positions, (std::vector<std::pair<wxInt64, int>>{{-1, -1}}));
    ASSERT_TRUE(command->Undo());
    EXPECT_TRUE(m_slide->IsSelected());
    EXPECT_EQ(m_doc.positions.size(), 1u);
}

TEST_F(CommandTest, TheTimelineRangeAppliesTheNewValuesOnDoAndTheOldOnUndo)
{
    m_slide->SetSelected(true);
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(On(m_slide, kxSLIDE_CMD_TIMELINE_RANGE, {10, 20, 15, 100, 900, 300}), &command));
    ASSERT_TRUE(command->Undo());
    ASSERT_TRUE(command->Do());
    using Pairs = std::vector<std::pair<wxInt64, wxInt64>>;
    EXPECT_EQ(m_doc.ranges, (Pairs{{100, 900}, {10, 20}, {100, 900}}));
    EXPECT_EQ(m_doc.positions, (std::vector<std::pair<wxInt64, int>>{{300, 0}, {15, 0}, {300, 0}}));

    // On a slide that is not the current one only the triples trade places.
    auto* other = new CKXSlide();
    ASSERT_EQ(m_project.AddSlide(other), 0);
    ASSERT_TRUE(Submit(On(other, kxSLIDE_CMD_TIMELINE_RANGE, {1, 2, 3, 4, 5, 6}), &command));
    EXPECT_EQ(Longs(*command->GetActions().front()), (std::vector<long>{4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(m_doc.ranges.size(), 3u);
}

TEST_F(CommandTest, ClearingTheSlideSelectionReachesEveryTrackAndIsNotUndone)
{
    CKXControl* note = AddNote("A");
    note->SetSelected(true);
    auto project = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    CKXControl* shared = project.get();
    ASSERT_GE(m_project.GetProjectSlide()->AddTopLevelControl(project.release(), -1), 0);
    shared->SetSelected(true);
    m_slide->SetCursorPath(std::make_unique<CKXCursorPath>());
    m_slide->GetCursorPath()->InsertNewCursor(wxPoint(1, 1), -1)->SetSelected(true);
    m_slide->AddZoomArea(std::make_unique<CKXZoomArea>());
    m_slide->GetZoomAreas().front()->SetSelected(true);
    m_slide->GetClosedCaption()->SetSelected(true);

    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(On(m_slide, kxSLIDE_CMD_CLEAR_SELECTION, {}), &command));
    ASSERT_TRUE(command->Undo());
    EXPECT_FALSE(note->IsSelected());
    EXPECT_FALSE(shared->IsSelected());
    EXPECT_FALSE(m_slide->GetCursorPath()->GetCursor(0)->IsSelected());
    EXPECT_FALSE(m_slide->GetZoomAreas().front()->IsSelected());
    EXPECT_FALSE(m_slide->GetClosedCaption()->IsSelected());
}

TEST_F(CommandTest, ReplacedCaptionsKeepTheirInstanceAndKnowWhichSlideHoldsThem)
{
    CKXClosedCaption* original = m_slide->GetClosedCaption();
    auto* replacement = new CKXClosedCaption();
    replacement->AddNode("Hello", 0, 1000, -1);
    auto action = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CLOSED_CAPTION, false);
    action->AddSlideParam(m_slide, false);
    action->AddClosedCaptionParam(replacement, true);
    KXCommandAction* raw = action.get();
    KXCommand* command = nullptr;
    ASSERT_TRUE(Submit(std::move(action), &command));
    EXPECT_EQ(m_slide->GetClosedCaption(), replacement);
    EXPECT_EQ(replacement->GetSlide(), m_slide);
    EXPECT_EQ(raw->GetParam(1)->GetClosedCaption(), original);
    EXPECT_TRUE(raw->GetParam(1)->Owns());
    EXPECT_EQ(original->GetSlide(), nullptr);

    ASSERT_TRUE(command->Undo());
    EXPECT_EQ(m_slide->GetClosedCaption(), original);
    EXPECT_EQ(original->GetSlide(), m_slide);
    EXPECT_EQ(raw->GetParam(1)->GetClosedCaption(), replacement);
}
