// The timeline's scene graph over a real project file: the time scale and where it is kept,
// rows, one undo step per gesture, document hints, rebuilding, and the drag that loses the
// mouse.
#include "timeline/kxtimelinegraph.h"

#include <gtest/gtest.h>

#include "commands/kxcontrolcmdaction.h"
#include "commands/kxprojectcmdaction.h"
#include "commands/kxslidecmdaction.h"
#include "commands/kxtrackcmdaction.h"
#include "core/kxconfigstable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "tests/timeline/timelinetestutil.h"
#include "timeline/kxrowitems.h"
#include "timeline/kxzoomareaitem.h"

using namespace kxtest;

namespace {

// A missing item gives -1, so a failed lookup shows up as a wrong row and does not crash on a null
// pointer. Row 0 is no proof of a bar: an item without a row of its own also reports 0.
int RowOf(CKXSceneTimeLineItem* item)
{
    return item ? item->GetRow() : -1;
}

} // namespace

// Both directions round to the nearest integer, and halves go away from zero. At 3 pixels per
// second 500 ms is 1.5 px and becomes 2, while going back 2 px is 666.67 ms and becomes 667, so a
// round trip need not return the time it started with.
TEST_F(TimelineTest, ConvertsBetweenMillisecondsAndPixelsRoundingHalfAway)
{
    struct Case
    {
        double pps;
        int ms;
        int x;       // MsToX(ms)
        int fromX;   // the x fed to XToMs
        int xToMs;
    };
    const Case cases[] = {
        {50, 1000, 50, 50, 1000},
        {3, 1000, 3, 1, 333},
        {3, -1000, -3, -1, -333},
        {3, 500, 2, 2, 667},    // 1.5 px rounds away from zero
        {3, -500, -2, -2, -667},
        {1000, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        m_graph->SetPixelsPerSecond(c.pps);
        EXPECT_EQ(m_graph->MsToX(c.ms), c.x) << c.pps << " pps, " << c.ms << " ms";
        EXPECT_EQ(m_graph->XToMs(c.fromX), c.xToMs) << c.pps << " pps, x " << c.fromX;
    }
    // The loop leaves the scale at 1000, so it is set again before the snap distance is read. That
    // distance is a time that depends on the scale: 8 px * 1000 / 50 = 160 ms.
    m_graph->SetPixelsPerSecond(50);
    EXPECT_EQ(m_graph->GetSnapDistance(), 160) << "8 px at 50 pps";
}

// Out-of-range scales are clamped to 0.1 and 1000, not rejected, and the clamped value is what
// reaches the project's table.
TEST_F(TimelineTest, KeepsTheScaleInTheProjectWithinItsLimits)
{
    Attach();
    CKXConfigsTableMan* table = m_project.GetConfigsTable();
    const wxString key = "ui.timeline.pixelspersec";

    // Cleared first so that the modified flag checked below can only come from the scale change.
    m_project.SetModified(false);
    m_graph->SetPixelsPerSecond(0);
    EXPECT_DOUBLE_EQ(m_graph->GetPixelsPerSecond(), 0.1);
    // The fallback of 50 lies far from the expected value, so a key that was never written fails
    // here too.
    EXPECT_NEAR(table->GetDouble(key, 50), 0.1, 1e-6);
    EXPECT_TRUE(m_project.IsModified());

    m_graph->SetPixelsPerSecond(5000);
    EXPECT_DOUBLE_EQ(m_graph->GetPixelsPerSecond(), 1000);
    EXPECT_NEAR(table->GetDouble(key, 50), 1000, 1e-3);

    m_graph->SetPixelsPerSecond(60);
    m_project.SetModified(false);
    // The stored text is compared, because a numeric check with a tolerance could not tell a
    // skipped write from a rewrite of nearly the same number.
    const wxString stored = table->GetValue(key);
    m_graph->SetPixelsPerSecond(60.000001);
    EXPECT_EQ(table->GetValue(key), stored) << "a change of 1e-6 writes nothing";
    EXPECT_FALSE(m_project.IsModified());

    // The application setting only seeds a new graph and keeps the last value.
    m_doc.RemoveObserver(m_graph);
    // The graph is taken off the document's observers before it is destroyed, otherwise the
    // document would keep a pointer to a dead object.
    m_owned.reset();
    EXPECT_NEAR(KXConfig::Get()->GetConfigTable()->GetDouble(key, 0), 60.000001, 1e-4);
    m_owned = std::make_unique<CKXTimeLineSceneGraph>(&m_view);
    // Both raw pointers still refer to the destroyed graph and must be moved to the new one before
    // anything uses them.
    m_graph = m_owned.get();
    m_view.graph = m_graph;
    // Attach() is not called for the new graph, so its scale comes from the application setting
    // that the old one left behind.
    EXPECT_NEAR(m_graph->GetPixelsPerSecond(), 60, 1e-4);
}

// Rows run downwards from the slide's bar at 0: captions, zoom areas, cursor stops, the slide's
// objects, then those of the project slide. Areas share one row and so do stops, while each object
// with a start time gets its own.
TEST_F(TimelineTest, AssignsRowsFromCaptionsDownToTheProjectSlidesObjects)
{
    CKXSlide* slide = m_slides[0];
    slide->GetClosedCaption()->AddNode("Hello", 100, 900, -1);
    CKXZoomArea* zoom1 = AddZoom(slide, 0, 500);
    CKXZoomArea* zoom2 = AddZoom(slide, 2000, 500);
    auto path = std::make_unique<CKXCursorPath>();
    for (int i = 0; i < 3; ++i)
        path->InsertNewCursor(wxPoint(10 * i, 10), -1);
    slide->SetCursorPath(std::move(path));
    CKXControl* a = AddNote(slide, 0);
    // A start of -1 means the object has no time on the slide. It still gets an item, but takes no
    // row, so the rows of A and C stay adjacent.
    CKXControl* b = AddNote(slide, -1);
    CKXControl* c = AddNote(slide, 500);
    CKXControl* p = AddNote(m_project.GetProjectSlide(), 0);
    Attach();

    EXPECT_EQ(m_view.shows, 1);
    ASSERT_EQ(m_graph->GetCurrentSlide(), slide);
    // slide, P, A, B, C, three stops, two areas, captions
    EXPECT_EQ(m_graph->GetItemCount(), 11);
    EXPECT_EQ(RowOf(m_graph->GetSlideItem()), 0);
    EXPECT_EQ(RowOf(m_graph->GetClosedCaptionItem()), 1);
    EXPECT_EQ(RowOf(m_graph->FindZoomAreaItem(zoom1)), 2);
    EXPECT_EQ(RowOf(m_graph->FindZoomAreaItem(zoom2)), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowOf(m_graph->FindCursorItem(slide->GetCursorPath()->GetCursor(i))), 3);
    // Objects are stacked in reverse list order: C was added last and lies above A. P comes below
    // both because it belongs to the project slide.
    EXPECT_EQ(RowOf(m_graph->FindControlItem(c)), 4);
    EXPECT_EQ(RowOf(m_graph->FindControlItem(a)), 5);
    EXPECT_EQ(RowOf(m_graph->FindControlItem(p)), 6);
    ASSERT_NE(m_graph->FindControlItem(b), nullptr) << "B has an item";
    EXPECT_EQ(RowOf(m_graph->FindControlItem(b)), 0) << "but no row of its own";
    // The empty box is what tells B apart from the slide's bar, which also reports row 0.
    EXPECT_TRUE(m_graph->FindControlItem(b)->GetBox().IsEmpty());

    // Boxes at 50 pps: C from 500 ms for 1000 ms on row 4.
    EXPECT_EQ(m_graph->FindControlItem(c)->GetBox(), wxRect(25, 80, 50, 20));
    // The caption from 100 ms to 1000 ms: the box ends with it.
    EXPECT_EQ(m_graph->GetClosedCaptionItem()->GetBox(), wxRect(5, 20, 45, 20));
    EXPECT_EQ(m_graph->FindZoomAreaItem(zoom2)->GetBox(), wxRect(100, 40, 25, 20));
}

TEST_F(TimelineTest, AnEmptySlideHasOnlyItsOwnBarAndNoSlideEmptiesTheScene)
{
    Attach();
    ASSERT_EQ(m_graph->GetItemCount(), 1) << "an empty caption track has no row";
    EXPECT_EQ(m_graph->GetExtent(), m_graph->GetSlideItem()->GetDrawRect());
    // The slide lasts 5 s, which is 250 px at 50 pixels per second.
    EXPECT_EQ(m_graph->GetSlideItem()->GetBox(), wxRect(0, 0, 250, 20));

    m_graph->SetSlide(nullptr);
    EXPECT_EQ(m_graph->GetItemCount(), 0);
    // Starting from -1 proves that GetSceneSize writes both values even for an empty scene.
    int w = -1, h = -1;
    m_graph->GetSceneSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(TimelineTest, AllSlidesModeAfterDeletingSlidesShowsOneItemPerSlide)
{
    Attach();
    CKXSlide* doomed = m_slides[2];
    m_graph->SetSlide(m_slides[1]);
    // Detaching takes the slide out of the project but does not destroy it, so the caller deletes
    // it afterwards.
    ASSERT_EQ(m_project.DetachSlide(doomed), 2) << "its former index";
    delete doomed;
    // The slide list changed, so the start times are marked for recomputing before the scene is
    // built from them.
    m_project.SetTimingDirty(true);

    // The mode is set first and SetSlide follows, so that the scene is filled under the new mode.
    m_graph->SetSingleSlideMode(false);
    m_graph->SetSlide(m_slides[0]);
    EXPECT_EQ(m_graph->GetSlideItemCount(), 2u);
    EXPECT_EQ(m_graph->GetItemCount(), 2);
    EXPECT_EQ(m_graph->FindSlideItem(doomed), nullptr);
    ASSERT_NE(m_graph->FindSlideItem(m_slides[1]), nullptr);
    // Side by side on row 0: the second starts where the first ends.
    EXPECT_EQ(m_graph->FindSlideItem(m_slides[1])->GetBox(), wxRect(250, 0, 250, 20));
    EXPECT_EQ(m_graph->GetSlideItem(), m_graph->FindSlideItem(m_slides[0]));
}

// Actions that cannot be undone and actions that can must not share a command. Adding an undoable
// action while a notice is pending submits the notice first, so the later undo step holds only the
// real change.
TEST_F(TimelineTest, UndoableActionsAddedAfterNoticesAreTheirOwnCommand)
{
    Attach();
    CKXZoomArea* area = AddZoom(m_slides[0], 0, 1000);
    auto notice = std::make_unique<KXZoomAreaCmdAction>(kxZOOM_CMD_BAR_DRAGGING, &m_doc, 1, true);
    notice->AddPlainRecordParam(area, false);
    m_graph->AddPendingAction(std::move(notice), false);
    // The model is changed before the action is queued. The action therefore carries the old start
    // time, 0, as its value, and undo puts that back in place of 700.
    area->SetStartTime(700);
    auto undoable = std::make_unique<KXZoomAreaCmdAction>(kxZOOM_CMD_START_TIME, &m_doc, 2, true);
    undoable->AddPlainRecordParam(area, false);
    undoable->AddLongParam(0);
    // Cleared here so that the list shows only what the next call sends.
    m_doc.codes.clear();
    m_graph->AddPendingAction(std::move(undoable), true);
    EXPECT_EQ(m_doc.codes, (std::vector<int>{kxZOOM_CMD_BAR_DRAGGING, 1}))
        << "the notice ran at once";
    EXPECT_EQ(m_doc.UndoCount(), 0u);
    EXPECT_EQ(m_graph->GetPendingCount(), 1u);
    m_graph->CommitPendingActions();
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(m_graph->GetPendingCount(), 0u);
    m_doc.history.Undo();
    EXPECT_EQ(area->GetStartTime(), 0);
}

TEST_F(TimelineTest, ObjectHintsInsertAndRemoveBarsAndDeferRows)
{
    Attach();
    CKXControl* first = AddNote(m_slides[0], 0);
    // The note was added after Attach(), so the slide is set again to rebuild the scene with a bar
    // for it.
    m_graph->SetSlide(m_slides[0]);
    ASSERT_EQ(RowOf(m_graph->FindControlItem(first)), 1);

    std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
    // The plain pointer is kept for the lookups below, since release() empties the unique_ptr when
    // the note goes to the command.
    CKXControl* added = note.get();
    auto command = std::make_unique<KXCommand>(&m_doc, true, "Insert", nullptr);
    command->AddInsertControlAction(note.release(), m_slides[0], nullptr);
    ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    ASSERT_NE(m_graph->FindControlItem(added), nullptr) << "hint 2 inserts the bar";
    // The later object in the list takes the upper row once code 1 applied the rows.
    EXPECT_EQ(RowOf(m_graph->FindControlItem(added)), 1);
    EXPECT_EQ(RowOf(m_graph->FindControlItem(first)), 2);

    m_doc.history.Undo();
    EXPECT_EQ(m_graph->FindControlItem(added), nullptr) << "hint 2 with the undo flag removes it";
    EXPECT_EQ(RowOf(m_graph->FindControlItem(first)), 1);
    // What remains is the slide's bar and the first note.
    EXPECT_EQ(m_graph->GetItemCount(), 2);
}

TEST_F(TimelineTest, TimingHintsOfAnotherSlideOnlyMatterWithAllSlidesShown)
{
    CKXControl* other = AddNote(m_slides[1], 0);
    Attach();
    // Submits a start time change for the object on the second slide. The action is created with
    // false and carries the new value, so running the command makes the change.
    auto moveTo = [&](long start) {
        auto command = std::make_unique<KXCommand>(&m_doc, true, "Start", nullptr);
        auto action = std::make_unique<CKXControlCmdAction>(kxCTRL_CMD_START_TIME, &m_doc, 2, false);
        action->AddControlParam(other, false);
        action->AddLongParam(start);
        command->AddAction(std::move(action));
        ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    };
    moveTo(9000);
    // The object now ends at 10 s and stretches the second slide, yet the third still has its old
    // start. The timing stays dirty until something needs it.
    EXPECT_EQ(m_slides[2]->GetStartTime(), 10000) << "single-slide mode: nothing recomputed";
    EXPECT_TRUE(m_project.IsTimingDirty());

    m_graph->SetSingleSlideMode(false);
    m_graph->SetSlide(m_slides[0]);
    // The object already starts at 9000, so it is first moved back to 4000, where it ends at 5 s
    // and fits the slide. The second move then makes the slide grow again, and the result comes
    // from the hint, not from the rebuild in SetSlide.
    moveTo(4000);
    moveTo(9000);
    EXPECT_EQ(m_slides[2]->GetStartTime(), 5000 + 10000) << "the second slide grew to 10 s";
    EXPECT_FALSE(m_project.IsTimingDirty());
}

// Rows depend on the order of the object list, so a reorder has to reassign them. The list a, b, c
// becomes b, c, a, and read from its end that gives a, c, b from the top row down.
TEST_F(TimelineTest, ReorderedObjectsMoveTheirBarsOnceTheCommandEnds)
{
    CKXControl* a = AddNote(m_slides[0], 0);
    CKXControl* b = AddNote(m_slides[0], 0);
    CKXControl* c = AddNote(m_slides[0], 0);
    Attach();
    ASSERT_EQ(RowOf(m_graph->FindControlItem(c)), 1);
    ASSERT_EQ(RowOf(m_graph->FindControlItem(a)), 3);

    auto command = std::make_unique<KXCommand>(&m_doc, true, "Order", nullptr);
    auto move = std::make_unique<CKXSlideCmdAction>(kxSLIDE_CMD_CONTROL_ORDER, &m_doc, 3, false);
    move->AddSlideParam(m_slides[0], false);
    // The first number is the old index and the second the target. 3 is one past the last index of
    // three objects, which puts the object at the back.
    move->AddLongParam(0);
    move->AddLongParam(3);
    command->AddAction(std::move(move));
    ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    ASSERT_EQ(m_slides[0]->GetControls().back(), a);
    EXPECT_EQ(RowOf(m_graph->FindControlItem(a)), 1) << "last in the list, top row";
    EXPECT_EQ(RowOf(m_graph->FindControlItem(c)), 2);
    EXPECT_EQ(RowOf(m_graph->FindControlItem(b)), 3);
    m_doc.history.Undo();
    EXPECT_EQ(RowOf(m_graph->FindControlItem(a)), 3);
}

TEST_F(TimelineTest, ActivationAndSelectionHintsFollowTheModel)
{
    CKXZoomArea* area = AddZoom(m_slides[0], 0, 1000);
    Attach();
    CKXSceneTimeLineItem* item = m_graph->FindZoomAreaItem(area);

    // This action is never submitted. It only packs the parameters for a hint delivered by hand,
    // and it must outlive that call because the hint points into it.
    KXZoomAreaCmdAction active(kxZOOM_CMD_ACTIVATED, &m_doc, 2, true);
    active.AddPlainRecordParam(area, false);
    active.AddBoolParam(true);
    m_doc.DeliverHint(CKXUpdateViewInfo(kxZOOM_CMD_ACTIVATED, &active.GetParams(), nullptr, false));
    EXPECT_EQ(m_graph->GetActiveItem(), item);

    // The selection hint carries the area but no state, so the model has to be changed first for
    // the item to take the new state from it.
    area->SetSelected(true);
    KXZoomAreaCmdAction selected(kxZOOM_CMD_SELECTION_CHANGED, &m_doc, 1, true);
    selected.AddPlainRecordParam(area, false);
    m_doc.codes.clear();
    m_doc.DeliverHint(CKXUpdateViewInfo(kxZOOM_CMD_SELECTION_CHANGED, &selected.GetParams(), nullptr, false));
    EXPECT_TRUE(item->IsSelected());
    // If following the model queued a selection action, each hint would answer itself with
    // another.
    EXPECT_EQ(m_graph->GetPendingCount(), 0u) << "a followed selection sends nothing back";
    m_doc.DeliverHint(CKXUpdateViewInfo(kxHINT_COMMAND_DONE, nullptr, nullptr, false));
    // The count was not reset after Attach(), so it also shows that the header is refreshed once
    // at the end of the command and not for the hints before it.
    EXPECT_EQ(m_view.headerRefreshes, 1);
}

TEST_F(TimelineTest, ACommandsEndShowsTheNewCurrentSlideAndClosingEmptiesTheTimeline)
{
    Attach();
    ASSERT_EQ(m_graph->GetCurrentSlide(), m_slides[0]);
    // The selection is changed directly in the model, so the graph learns of it only when the end
    // of a command makes it look for the current slide.
    m_slides[0]->SetSelected(false);
    m_slides[1]->SetSelected(true);
    m_doc.DeliverHint(CKXUpdateViewInfo(kxHINT_COMMAND_DONE, nullptr, nullptr, false));
    EXPECT_EQ(m_graph->GetCurrentSlide(), m_slides[1]);
    EXPECT_EQ(m_view.shows, 2);

    m_doc.DeliverHint(CKXUpdateViewInfo(kxHINT_CLOSING, nullptr, nullptr, false));
    EXPECT_EQ(m_graph->GetCurrentSlide(), nullptr);
    EXPECT_EQ(m_graph->GetItemCount(), 0);
}

TEST_F(TimelineTest, ArrowKeysMoveASelectedAreaAsOneStepAndHoldAutosaveMeanwhile)
{
    CKXZoomArea* area = AddZoom(m_slides[0], 1000, 1000);
    Attach();
    m_graph->FindZoomAreaItem(area)->SetSelected(true);
    // Selecting the item may leave an action pending. It is sent now so that it does not mix with
    // the move below.
    m_graph->CommitPendingActions();
    auto key = [&](wxEventType type) {
        wxKeyEvent event(type);
        event.m_keyCode = WXK_RIGHT;
        event.m_controlDown = true;
        if (type == wxEVT_KEY_DOWN)
            m_graph->OnKeyDown(event);
        else
            m_graph->OnKeyUp(event);
    };
    key(wxEVT_KEY_DOWN);
    key(wxEVT_KEY_DOWN);
    EXPECT_TRUE(m_doc.IsAutosaveHeld());
    EXPECT_EQ(area->GetStartTime(), 1400) << "10 px a press with Ctrl, 20 ms each at 50 pps";
    // Releasing the key ends the gesture: both presses become one undo step, and autosave is let
    // go.
    key(wxEVT_KEY_UP);
    EXPECT_FALSE(m_doc.IsAutosaveHeld());
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    m_doc.history.Undo();
    EXPECT_EQ(area->GetStartTime(), 1000);
}

// With one slide shown, times count from that slide's start and bars are cut to its length. With
// all slides shown, the same objects are placed by project time and keep their full length.
TEST_F(TimelineTest, BarsOfObjectsOverAllSlidesAndCursorSegmentsLieOnTheShownSlide)
{
    // Over all slides from 4 s to 7 s; the second slide runs from 5 s to 10 s.
    CKXControl* over = AddNote(m_project.GetProjectSlide(), 4000, 3000);
    CKXControl* untilEnd = AddNote(m_project.GetProjectSlide(), 12000, -1);
    auto path = std::make_unique<CKXCursorPath>();
    for (int i = 0; i < 2; ++i) {
        CKXCursor* stop = path->InsertNewCursor(wxPoint(10 * i, 10), -1);
        stop->SetStartTime(500);
        stop->SetDuration(1000);
        stop->SetStopTime(250);
    }
    path->SetShowToEnd(true);
    m_slides[1]->SetCursorPath(std::move(path));
    // The selection is set before Attach(), which picks the slide to show from it.
    m_slides[0]->SetSelected(false);
    m_slides[1]->SetSelected(true);
    m_project.SetTimingDirty(true);
    Attach();
    ASSERT_EQ(m_graph->GetCurrentSlide(), m_slides[1]);
    const int overRow = RowOf(m_graph->FindControlItem(over));
    const int endRow = RowOf(m_graph->FindControlItem(untilEnd));
    CKXCursorPath* stops = m_slides[1]->GetCursorPath();
    CKXSceneTimeLineItem* first = m_graph->FindCursorItem(stops->GetCursor(0));
    CKXSceneTimeLineItem* last = m_graph->FindCursorItem(stops->GetCursor(1));

    // Clipped to the shown slide: from its start to 2 s into it.
    EXPECT_EQ(m_graph->FindControlItem(over)->GetBox(), wxRect(0, 20 * overRow, 100, 20));
    // Until the end of the last slide (15 s), clipped to this one's end.
    EXPECT_EQ(m_graph->FindControlItem(untilEnd)->GetBox().width, 1) << "starts after this slide";
    // Segment one: wait, move, stop = 1750 ms; the last runs to the slide's end.
    EXPECT_EQ(first->GetBox(), wxRect(0, 20, 88, 20));
    EXPECT_EQ(last->GetBox(), wxRect(88, 20, 162, 20));

    m_graph->SetSingleSlideMode(false);
    m_graph->SetSlide(m_slides[1]);
    // Now 4 s is x 200 and the full 3 s are 150 px wide. The cursor segments instead shift by
    // their slide's start, 5 s or 250 px.
    EXPECT_EQ(m_graph->FindControlItem(over)->GetBox(), wxRect(200, 20 * overRow, 150, 20));
    EXPECT_EQ(m_graph->FindControlItem(untilEnd)->GetBox(), wxRect(600, 20 * endRow, 150, 20));
    EXPECT_EQ(m_graph->FindCursorItem(stops->GetCursor(0))->GetBox(), wxRect(250, 20, 88, 20));
}

TEST_F(TimelineTest, SlidesInsertedAndRemovedFollowInAllSlidesModeOnly)
{
    Attach();
    m_graph->SetSingleSlideMode(false);
    m_graph->SetSlide(m_slides[0]);
    auto* added = new CKXSlide();
    added->SetStoredDuration(2000);
    auto command = std::make_unique<KXCommand>(&m_doc, true, "Insert slide", nullptr);
    auto insert = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_INSERT_SLIDE, &m_doc, 2, false);
    insert->AddLongParam(1);
    insert->AddSlideParam(added, true);
    command->AddAction(std::move(insert));
    ASSERT_TRUE(m_doc.SubmitCommand(std::move(command)));
    ASSERT_NE(m_graph->FindSlideItem(added), nullptr);
    // The new bar is also second in the item list, matching its index among the slides.
    EXPECT_EQ(m_graph->GetItem(1), m_graph->FindSlideItem(added));
    EXPECT_EQ(m_graph->FindSlideItem(added)->GetBox(), wxRect(250, 0, 100, 20));
    // m_slides keeps its own order, so index 1 is still the former second slide. It now starts
    // after 5 s + 2 s = 7 s, at 350 px.
    EXPECT_EQ(m_graph->FindSlideItem(m_slides[1])->GetBox().x, 350) << "the slides after it moved";

    m_doc.history.Undo();
    EXPECT_EQ(m_graph->FindSlideItem(added), nullptr);
    EXPECT_EQ(m_graph->GetSlideItemCount(), 3u);
    EXPECT_EQ(m_graph->FindSlideItem(m_slides[1])->GetBox().x, 250);

    // The redo runs with one slide shown, so the same insertion must leave the scene alone.
    m_graph->SetSingleSlideMode(true);
    m_graph->SetSlide(m_slides[0]);
    m_doc.history.Redo();
    EXPECT_EQ(m_graph->GetItemCount(), 1) << "one slide shown: nothing to add";
}

// The later slides' bars move with a slide that grows under the drag without marking
// themselves dirty, so the graph repaints the whole view whenever timing changed.
TEST_F(TimelineTest, ABarDraggedPastItsSlidesEndRepaintsTheWholeViewAsTheLaterSlidesMove)
{
    CKXControl* note = AddNote(m_slides[0], 0, 1000);
    Attach();
    m_graph->SetSingleSlideMode(false);
    m_graph->SetSlide(m_slides[0]);
    CKXSceneTimeLineItem* next = m_graph->FindSlideItem(m_slides[1]);
    ASSERT_EQ(next->GetBox().x, 250);
    const wxRect bar = m_graph->FindControlItem(note)->GetBox();
    ASSERT_EQ(bar, wxRect(0, bar.y, 50, 20));
    const int y = bar.y + 10;

    // Emptied so that the area checked after the press can only come from the press itself.
    m_graph->ResetDirtyRect();
    Mouse(wxEVT_LEFT_DOWN, 50, y, true);
    ASSERT_NE(m_graph->GetDragHitCode(), 0) << "the end edge";
    EXPECT_TRUE(m_graph->GetDirtyRect().Contains(m_view.visible)) << "a press marks all it shows";

    // Counted after the press, so that only the motion can raise it.
    int refreshes = m_view.viewRefreshes;
    // 350 px is 7000 ms. The note's end is dragged there from 1000 ms, its slide grows from 5 s to
    // 7 s, and the next slide's bar follows to 350.
    Mouse(wxEVT_MOTION, 350, y, true);
    ASSERT_EQ(note->GetDuration(kxDURATION_STORED), 7000);
    EXPECT_EQ(next->GetBox().x, 350) << "the second slide starts where the grown first one ends";
    EXPECT_GT(m_view.viewRefreshes, refreshes);
    // The full repaint covers everything marked so far, so no dirty area is left over for a
    // partial one.
    EXPECT_TRUE(m_graph->GetDirtyRect().IsEmpty());

    refreshes = m_view.viewRefreshes;
    const int sizes = m_view.virtualSizeUpdates;
    Mouse(wxEVT_LEFT_UP, 350, y, false);
    EXPECT_GT(m_view.viewRefreshes, refreshes) << "the release repaints all";
    EXPECT_GT(m_view.virtualSizeUpdates, sizes);
    EXPECT_TRUE(m_graph->GetDirtyRect().IsEmpty());
    // Press, motion and release together make one undo step.
    EXPECT_EQ(m_doc.UndoCount(), 1u);
}
