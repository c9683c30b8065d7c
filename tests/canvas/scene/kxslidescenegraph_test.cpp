// The slide scene graph over a real project: one command per gesture, the arrange and align
// operations, the active-window area item, and the scene following undo and redo.
#include <gtest/gtest.h>

#include <vector>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "canvas/objects/kxcontrolsceneitem.h"
#include "canvas/scene/kxslidebgactivewinsceneitem.h"
#include "canvas/scene/kxslidescenegraph.h"
#include "tests/canvas/canvastestutil.h"

namespace {

// This initializer runs during static initialization, because gtest must know its environments
// before RUN_ALL_TESTS starts. gtest takes ownership of the pointer and deletes it, so nothing
// here may.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new canvastest::GuiEnvironment);

using SlideGraph = canvastest::SceneGraphFixture;

TEST_F(SlideGraph, DraggingThreeSelectedObjectsIsOneUndoStepOfThreeRectangleActions)
{
    CKXControl* a = AddShape(wxRect(100, 100, 80, 60));
    CKXControl* b = AddShape(wxRect(250, 120, 50, 50));
    CKXControl* c = AddShape(wxRect(120, 300, 90, 40));
    Show();
    // Without snapping a box moves by exactly the mouse distance, which the expected rectangles
    // below rely on.
    m_graph->SetSnapEnabled(false);
    Select({a, b, c});
    ASSERT_EQ(m_graph->GetSelectedItemCount(), 3);

    // The press lies inside a alone, yet the distance (+37, +23) applies to the whole selection: b
    // goes from (250, 120) to (287, 143).
    Drag(wxPoint(140, 130), wxPoint(177, 153));

    EXPECT_EQ(a->GetRect(), wxRect(137, 123, 80, 60));
    EXPECT_EQ(b->GetRect(), wxRect(287, 143, 50, 50));
    EXPECT_EQ(c->GetRect(), wxRect(157, 323, 90, 40));
    EXPECT_EQ(m_doc.submitted, 1) << "only the release enters the history";
    // There is one action per moved object, all in one command, which is why a single Undo brings
    // all three back.
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCTRL_CMD_RECT, kxCTRL_CMD_RECT, kxCTRL_CMD_RECT}));

    ASSERT_TRUE(m_doc.history.Undo());
    EXPECT_EQ(a->GetRect(), wxRect(100, 100, 80, 60));
    EXPECT_EQ(b->GetRect(), wxRect(250, 120, 50, 50));
    EXPECT_EQ(c->GetRect(), wxRect(120, 300, 90, 40));
    // The scene follows the undo: the items' boxes are the objects' again.
    EXPECT_EQ(m_graph->FindObjectItem(a)->GetBox(), a->GetRect());

    ASSERT_TRUE(m_doc.history.Redo());
    EXPECT_EQ(b->GetRect(), wxRect(287, 143, 50, 50));

    // A release away from the last motion ends the drag where the button went up.
    Select({b});
    wxMouseEvent down = canvastest::SceneMouse(wxEVT_LEFT_DOWN, wxPoint(300, 160), true);
    m_graph->OnLeftDown(down);
    wxMouseEvent move = canvastest::SceneMouse(wxEVT_MOTION, wxPoint(310, 170), true);
    m_graph->OnMouseMove(move);
    wxMouseEvent up = canvastest::SceneMouse(wxEVT_LEFT_UP, wxPoint(330, 180), false);
    m_graph->OnLeftUp(up);
    // The distance counts from the press at (300, 160) to the release at (330, 180): 287 + 30 =
    // 317 and 143 + 20 = 163. The last motion alone would have given (297, 153).
    EXPECT_EQ(b->GetRect(), wxRect(317, 163, 50, 50));
    // This puts b back at x = 287. Left at 317, it would be missed by the press at x = 300 below.
    m_doc.history.Undo();

    // A press and release in place records nothing.
    const int before = m_doc.submitted;
    Drag(wxPoint(300, 160), wxPoint(300, 160));
    EXPECT_EQ(m_doc.submitted, before);
}

TEST_F(SlideGraph, ResizingByAHandleRecordsTheRectangleBefore)
{
    CKXControl* a = AddShape(wxRect(100, 100, 80, 60));
    Show();
    m_graph->SetSnapEnabled(false);
    Select({a});
    // The bottom-right handle of a selected object.
    Drag(wxPoint(179, 159), wxPoint(219, 179));
    // The press is on the last pixel of the box, 100 + 80 - 1 = 179. Dragging by (+40, +20) gives
    // 80 + 40 = 120 by 60 + 20 = 80, and the top-left corner stays.
    EXPECT_EQ(a->GetRect(), wxRect(100, 100, 120, 80));
    ASSERT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_RECT});
    m_doc.history.Undo();
    EXPECT_EQ(a->GetRect(), wxRect(100, 100, 80, 60));
}

TEST_F(SlideGraph, PendingActionsOfAnotherKindCommitTheListFirst)
{
    CKXControl* a = AddShape(wxRect(10, 10, 20, 20));
    Show();
    // Queues a rectangle action holding a's present box, so nothing moves and only the queueing is
    // tested. The action is moved into the graph, so each call has to build a new one.
    auto rect = [&](bool undoable) {
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_RECT, true);
        action->AddControlParam(a, false);
        for (long v : {10L, 10L, 20L, 20L})
            action->AddLongParam(v);
        m_graph->AddPendingAction(std::move(action), undoable);
    };
    rect(true);
    rect(true);
    // Actions of one kind only collect; nothing is submitted until a commit.
    EXPECT_EQ(m_doc.submitted, 0);
    auto notice = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_SELECTION_CHANGED, false);
    notice->AddControlParam(a, false);
    // The notice is not undoable and so cannot share a command with the two rectangles. They are
    // submitted together first, and the notice then waits alone in the list.
    m_graph->AddPendingAction(std::move(notice), false);
    EXPECT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(LastCommandCodes(), (std::vector<int>{kxCTRL_CMD_RECT, kxCTRL_CMD_RECT}));
    m_graph->CommitPendingActions();
    EXPECT_EQ(m_doc.submitted, 1) << "notices never enter the history";
    EXPECT_FALSE(m_graph->HasPendingActions());
}

TEST_F(SlideGraph, SelectingAnAlreadySelectedItemAddsNoNotice)
{
    CKXControl* a = AddShape(wxRect(10, 10, 20, 20));
    Show();
    Select({a});
    EXPECT_TRUE(a->IsSelected());
    m_graph->FindObjectItem(a)->SetSelected(true);
    EXPECT_FALSE(m_graph->HasPendingActions());
    // Locked objects cannot be selected on the canvas.
    CKXControl* locked = AddShape(wxRect(300, 300, 20, 20));
    locked->SetLocked(true);
    Show();
    m_graph->FindObjectItem(locked)->SetSelected(true);
    EXPECT_FALSE(locked->IsSelected());
}

// Three items for the arrange operations; the last one selected is the reference.
class Arrange : public SlideGraph
{
protected:
    // Requires m_objects to be empty, because reference is an index into it. The reference is
    // selected after the others, since the selection order decides which item the operations
    // measure against.
    void Make(const std::vector<wxRect>& rects, int reference)
    {
        for (const wxRect& r : rects)
            m_objects.push_back(AddShape(r));
        Show();
        for (size_t i = 0; i < m_objects.size(); ++i)
            if (int(i) != reference)
                m_graph->FindObjectItem(m_objects[i])->SetSelected(true);
        m_graph->FindObjectItem(m_objects[reference])->SetSelected(true);
        // Selecting leaves notices pending. They are flushed and the counter is zeroed, so that a
        // test counts only the commands of its own operation.
        m_graph->CommitPendingActions();
        m_doc.submitted = 0;
    }
    // The order is that of creation, not left to right, so each value can be matched to its object
    // after a move.
    std::vector<int> Xs() const
    {
        std::vector<int> xs;
        for (CKXControl* o : m_objects)
            xs.push_back(o->GetRect().x);
        return xs;
    }
    std::vector<CKXControl*> m_objects;
};

TEST_F(Arrange, DistributeSpreadsTheGapsEquallyAndUndoesInOneStep)
{
    Make({wxRect(0, 0, 10, 10), wxRect(10, 40, 10, 10), wxRect(100, 80, 10, 10)}, 0);
    m_graph->DistributeHorizontally();
    // The items span 0 to 110 and are 30 wide in total, so each gap is (110 - 30) / 2 = 40 and the
    // middle one starts at 10 + 40 = 50.
    EXPECT_EQ(Xs(), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(m_doc.submitted, 1);
    EXPECT_EQ(LastCommandCodes(), std::vector<int>{kxCTRL_CMD_RECT}) << "only the middle item moved";
    m_doc.history.Undo();
    EXPECT_EQ(Xs(), (std::vector<int>{0, 10, 100}));
}

TEST_F(Arrange, DistributeVerticallyTruncatesTheFloatingPosition)
{
    // Heights 10, 20, 10 between 0 and 100: gap (100 - 40 - 0) / 2 = 30 -> 0, 40, 90.
    Make({wxRect(0, 0, 10, 10), wxRect(50, 5, 10, 20), wxRect(0, 90, 10, 10)}, 0);
    m_graph->DistributeVertically();
    EXPECT_EQ(m_objects[1]->GetRect().y, 40);
    EXPECT_EQ(m_objects[2]->GetRect().y, 90);
}

TEST_F(Arrange, CenteringKeepsTheArrangementAndTooFewItemsDoNothing)
{
    Make({wxRect(0, 0, 100, 10), wxRect(200, 50, 100, 10)}, 1);
    // Both boxes shift by the same amount, so 200 becomes 370 and the space of 100 between them is
    // kept.
    m_graph->CenterHorizontally();
    // The union is 300 wide: (640 - 300) / 2 = 170.
    EXPECT_EQ(Xs(), (std::vector<int>{170, 370}));
    m_graph->DistributeHorizontally();
    EXPECT_EQ(Xs(), (std::vector<int>{170, 370})) << "two items are not distributed";
    // The one command is the centering; the refused distribution submitted nothing.
    EXPECT_EQ(m_doc.submitted, 1);

    // A box of zero width is not resized.
    m_objects.clear();
    // m_objects was emptied first because its pointers do not outlive the controls, and because
    // Make appends to it.
    m_slide->DeleteAllControls();
    Make({wxRect(5, 5, 0, 10), wxRect(10, 0, 25, 10)}, 1);
    m_graph->MakeSameWidth();
    EXPECT_EQ(m_objects[0]->GetRect(), wxRect(5, 5, 0, 10));
}

TEST_F(SlideGraph, ActiveWindowAreaIsCutToTheSlideAndRecordedOnce)
{
    // Mode 2 lets the area be selected and dragged; mode 1, set at the end, only shows it.
    m_doc.activeWindowMode = 2;
    m_slide->SetActiveWindowRect(wxRect(100, 100, 200, 150));
    Show();
    CKXSlideBGActiveWinSceneItem* area = m_graph->GetActiveWindowItem();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(m_graph->IndexOf(area), m_graph->GetItemCount() - 1) << "on top of everything";
    m_graph->SetSnapEnabled(false);

    // A press inside the area is not the area's.
    EXPECT_EQ(area->HitTest(wxPoint(200, 170), KXSCENE_PASS_BODY), KXHIT_NONE);
    // A press on the frame of the area that is not selected moves it.
    Drag(wxPoint(99, 150), wxPoint(109, 160));
    // The frame lies one pixel outside the stored rectangle, hence the press at x = 99. The move
    // also selects the area, which the handle drag below depends on.
    EXPECT_EQ(m_slide->GetStoredActiveWindowRect(), wxRect(110, 110, 200, 150));
    ASSERT_TRUE(area->IsSelected());
    m_doc.history.Undo();
    // Selected, its left handle dragged 150 pixels left, past the slide's edge.
    Drag(wxPoint(99, 175), wxPoint(-51, 175));
    // The left edge would land at 100 - 150 = -50 and is cut to 0. The right edge stays at 300, so
    // the width is 300 and not 350.
    EXPECT_EQ(m_slide->GetStoredActiveWindowRect(), wxRect(0, 100, 300, 150));
    ASSERT_EQ(LastCommandCodes(), std::vector<int>{kxSLIDE_CMD_ACTIVE_WINDOW});
    m_doc.history.Undo();
    EXPECT_EQ(m_slide->GetStoredActiveWindowRect(), wxRect(100, 100, 200, 150));

    // Covering the whole slide stores the empty rectangle.
    area->BeginDrag();
    // The item's box is one pixel larger on each side than the area it stands for, so this box
    // means the whole 640 x 480 slide.
    area->SetBox(wxRect(-1, -1, 642, 482));
    EXPECT_TRUE(m_slide->GetStoredActiveWindowRect().IsEmpty());
    EXPECT_EQ(area->GetBox(), wxRect(-1, -1, 642, 482));

    // Shown but not edited: it cannot be selected.
    m_doc.activeWindowMode = 1;
    // Deselecting first makes the next call a real attempt to select, which the mode then refuses.
    area->SetSelected(false);
    area->SetSelected(true);
    EXPECT_FALSE(area->IsSelected());
    EXPECT_EQ(area->HitTest(wxPoint(0, 0), KXSCENE_PASS_SELECTION), KXHIT_NONE);
}

TEST_F(SlideGraph, UndoOfAnInsertionAndOfADeletionKeepsTheItemsInStep)
{
    CKXControl* a = AddShape(wxRect(10, 10, 20, 20));
    Show();
    // The count includes the active window item, so the last index is items - 1.
    const int items = m_graph->GetItemCount();
    auto command = std::make_unique<KXCommand>(&m_doc, true, "Delete", nullptr);
    command->AddDeleteControlsActions({a}, m_slide, false);
    ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    EXPECT_EQ(m_graph->FindObjectItem(a), nullptr);
    EXPECT_EQ(m_graph->GetItemCount(), items - 1);
    m_doc.history.Undo();
    // Undo brings back the same object, so the old pointer finds an item again.
    ASSERT_NE(m_graph->FindObjectItem(a), nullptr);
    // The restored item returns to its former place below the area item instead of being appended
    // on top.
    EXPECT_EQ(m_graph->IndexOf(m_graph->FindObjectItem(a)), 0);
    EXPECT_EQ(m_graph->IndexOf(m_graph->GetActiveWindowItem()), items - 1);
}

} // namespace
