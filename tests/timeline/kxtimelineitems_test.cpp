// Timeline items driven through the graph's mouse handling: one undo step per gesture, the
// dead zone, the slide's effect handle pulled off its row, zoom areas against their
// neighbours, autosave held during a drag, and drawing on an image surface.
#include "timeline/kxtimelineitem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "commands/kxtrackcmdaction.h"
#include "graphics/context/contextbase.h"
#include "model/styles/kxeffect.h"
#include "tests/timeline/timelinetestutil.h"
#include "timeline/kxslideitem.h"
#include "timeline/kxzoomareaitem.h"

using namespace kxtest;

namespace {

// The middle of a zoom area's bar at 50 pps.
wxPoint BodyOf(CKXSceneTimeLineItem* item)
{
    // Half the width keeps the press away from both ends of the bar, where a hit means the start
    // or end edge and a drag would resize instead of move.
    const wxRect box = item->GetBox();
    return wxPoint(box.x + box.width / 2, box.y + 10);
}

} // namespace

// The middle bar is dragged and the other two follow because they are selected. Covers the move,
// its single undo step, redo, and a drag that ends where it began.
TEST_F(TimelineTest, DraggingThreeSelectedBarsIsOneUndoStep)
{
    CKXZoomArea* areas[] = {AddZoom(m_slides[0], 0, 1000), AddZoom(m_slides[0], 3000, 1000),
                            AddZoom(m_slides[0], 6000, 1000)};
    Attach();
    for (CKXZoomArea* area : areas)
        m_graph->FindZoomAreaItem(area)->SetSelected(true);
    // Settles what the selection left pending, so the pending and undo counts read below belong to
    // the drag alone.
    m_graph->CommitPendingActions();
    for (CKXZoomArea* area : areas)
        EXPECT_TRUE(area->IsSelected()) << "the model's flag follows the bar";

    const wxPoint from = BodyOf(m_graph->FindZoomAreaItem(areas[1]));
    // 25 px at 50 pps are 500 ms, added to each start.
    Drag(from, from + wxPoint(25, 0));
    EXPECT_EQ(areas[0]->GetStartTime(), 500);
    EXPECT_EQ(areas[1]->GetStartTime(), 3500);
    EXPECT_EQ(areas[2]->GetStartTime(), 6500);
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    // After the release nothing may stay queued, and the hold on autosave must be lifted, or the
    // document would go on unsaved after the gesture.
    EXPECT_EQ(m_graph->GetPendingCount(), 0u);
    EXPECT_FALSE(m_doc.IsAutosaveHeld());

    m_doc.history.Undo();
    EXPECT_EQ(areas[0]->GetStartTime(), 0);
    EXPECT_EQ(areas[1]->GetStartTime(), 3000);
    EXPECT_EQ(areas[2]->GetStartTime(), 6000);
    m_doc.history.Redo();
    EXPECT_EQ(areas[2]->GetStartTime(), 6500);

    // A drag that comes back to where it began records nothing.
    const wxPoint again = BodyOf(m_graph->FindZoomAreaItem(areas[1]));
    Mouse(wxEVT_LEFT_DOWN, again.x, again.y, true);
    Mouse(wxEVT_MOTION, again.x + 30, again.y, true);
    // The pointer passes through 30 px, well out of the dead zone, before it returns. The bar did
    // move in between, yet only the place at the release decides whether a step is recorded.
    Mouse(wxEVT_MOTION, again.x, again.y, true);
    Mouse(wxEVT_LEFT_UP, again.x, again.y, false);
    EXPECT_EQ(areas[1]->GetStartTime(), 3500);
    EXPECT_EQ(m_doc.UndoCount(), 1u);
}

// The dead zone compares squared distances: 4² + 3² = 25 stays within 32, 6² = 36 does not.
TEST_F(TimelineTest, APressInsideTheDeadZoneSelectsWithoutMoving)
{
    CKXZoomArea* area = AddZoom(m_slides[0], 1000, 2000);
    Attach();
    const wxPoint p = BodyOf(m_graph->FindZoomAreaItem(area));
    // 5 px is 25 px², inside the 32 px² dead zone.
    Drag(p, p + wxPoint(4, 3));
    EXPECT_EQ(area->GetStartTime(), 1000);
    EXPECT_TRUE(area->IsSelected());
    // Selecting a bar is not an undo step.
    EXPECT_EQ(m_doc.UndoCount(), 0u);
    // 6 px moves: 120 ms at 50 pps.
    Drag(p, p + wxPoint(6, 0));
    // Once the drag is out of the dead zone, the full 6 px count; the zone is not subtracted from
    // the distance.
    EXPECT_EQ(area->GetStartTime(), 1120);
    EXPECT_EQ(m_doc.UndoCount(), 1u);
}

// Each case overshoots by far, so the result shows the limit and not the distance dragged. A move
// keeps the duration, while an edge drag keeps the opposite edge in place.
TEST_F(TimelineTest, ZoomAreasStopAtTheirNeighbours)
{
    struct Case
    {
        const char* what;
        int area;     // 0 or 1
        int hit;      // where the press lands
        int dx;       // pixels
        // Expected start and duration of the dragged area after the release, both in ms.
        int start;
        int duration;
    };
    // Area 0 over 1000-2000 ms, area 1 over 4000-5000 ms; 50 pps.
    const Case cases[] = {
        {"moved right against the next one", 0, kxTLHIT_BODY, 500, 3000, 1000},
        {"moved left against the previous one", 1, kxTLHIT_BODY, -500, 2000, 1000},
        {"moved left against the slide's start", 0, kxTLHIT_BODY, -500, 0, 1000},
        {"start edge past the end", 0, kxTLHIT_START, 200, 2000, 0},
        {"start edge before the previous one", 1, kxTLHIT_START, -500, 2000, 3000},
        {"end beyond the next one's start", 0, kxTLHIT_END, 500, 1000, 3000},
    };
    Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The graph lets go of the slide before its areas are deleted, so that no bar is left
        // pointing to a deleted area.
        m_graph->SetSlide(nullptr);
        m_slides[0]->DeleteAllZoomAreas();
        CKXZoomArea* areas[] = {AddZoom(m_slides[0], 1000, 1000), AddZoom(m_slides[0], 4000, 1000)};
        m_graph->SetSlide(m_slides[0]);
        CKXSceneTimeLineItem* item = m_graph->FindZoomAreaItem(areas[c.area]);
        const wxRect box = item->GetBox();
        wxPoint from(box.x + box.width / 2, box.y + 10);
        if (c.hit == kxTLHIT_START)
            from.x = box.x;
        else if (c.hit == kxTLHIT_END)
            from.x = box.x + box.width;
        // Makes sure the press lands on the part the case is about; with a wrong hit the numbers
        // below would say nothing.
        ASSERT_EQ(item->HitTest(from, KXSCENE_PASS_BODY), c.hit);
        Drag(from, from + wxPoint(c.dx, 0));
        EXPECT_EQ(areas[c.area]->GetStartTime(), c.start);
        EXPECT_EQ(areas[c.area]->GetDuration(), c.duration);
        const CKXZoomArea* other = areas[1 - c.area];
        // Touching is allowed, hence <= and not <.
        EXPECT_TRUE(c.area == 0 ? areas[0]->GetStartTime() + areas[0]->GetDuration() <= other->GetStartTime()
                                : other->GetStartTime() + other->GetDuration() <= areas[1]->GetStartTime())
            << "never over the neighbour";
    }
}

// The handle can be dragged along the row to change the duration, or away from it to drop the
// effect. Which of the two happens is decided at the release.
TEST_F(TimelineTest, PullingTheSlideEffectOffItsRowRemovesItInOneStep)
{
    m_slides[0]->SetEffect(std::make_unique<CKXEffect>(1, 1000, 0));
    Attach();
    auto* item = static_cast<CKXSlideTimeLineItem*>(m_graph->GetSlideItem());
    // The effect lasts 1000 ms, which puts its handle at x = 50; y = 10 is inside the slide's row.
    const wxPoint handle(50, 10);
    ASSERT_EQ(item->HitTest(handle, KXSCENE_PASS_BODY), kxTLHIT_ENTRANCE_EFFECT);

    Mouse(wxEVT_LEFT_DOWN, handle.x, handle.y, true);
    // One move does both: 10 px right is 200 ms more, and 30 px down is beyond the 20 px at which
    // the effect counts as pulled off.
    Mouse(wxEVT_MOTION, handle.x + 10, handle.y + 30, true);
    EXPECT_TRUE(item->IsEffectPulledOff());
    EXPECT_EQ(m_slides[0]->GetEffect()->GetDuration(), 1200) << "the handle still follows";
    Mouse(wxEVT_LEFT_UP, handle.x + 10, handle.y + 30, false);
    // The effect object is gone only after the release; during the drag it still existed with 1200
    // ms.
    EXPECT_EQ(m_slides[0]->GetEffect(), nullptr);
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    m_doc.history.Undo();
    ASSERT_NE(m_slides[0]->GetEffect(), nullptr);
    EXPECT_EQ(m_slides[0]->GetEffect()->GetDuration(), 1000) << "back as it was before the drag";

    // Back within 20 px before the release keeps the effect, with its new duration.
    Mouse(wxEVT_LEFT_DOWN, handle.x, handle.y, true);
    Mouse(wxEVT_MOTION, handle.x + 10, handle.y + 30, true);
    // 5 px below the start is within the limit again, so the pulled-off state is cleared during
    // the same drag.
    Mouse(wxEVT_MOTION, handle.x + 10, handle.y + 5, true);
    EXPECT_FALSE(item->IsEffectPulledOff());
    Mouse(wxEVT_LEFT_UP, handle.x + 10, handle.y + 5, false);
    ASSERT_NE(m_slides[0]->GetEffect(), nullptr);
    EXPECT_EQ(m_slides[0]->GetEffect()->GetDuration(), 1200);
    EXPECT_EQ(m_doc.UndoCount(), 1u) << "the redo entry was replaced by this drag";
    m_doc.history.Undo();
    EXPECT_EQ(m_slides[0]->GetEffect()->GetDuration(), 1000);
}

// Drags the mark at the slide's end, once by a single pixel and then far past the left border,
// within one press.
TEST_F(TimelineTest, TheSlideEndAndStoredDurationMarksStopAtZero)
{
    Attach();
    const wxPoint end(250, 10);
    ASSERT_EQ(m_graph->GetSlideItem()->HitTest(end, KXSCENE_PASS_BODY), kxTLHIT_SLIDE_STORED)
        << "stored duration and end coincide; the stored mark is tested first";
    // Codes of 1000 and above move at the first pixel.
    Mouse(wxEVT_LEFT_DOWN, end.x, end.y, true);
    // One px is 20 ms, so the stored 5000 becomes 5020 without any dead zone.
    Mouse(wxEVT_MOTION, end.x + 1, end.y, true);
    EXPECT_EQ(m_slides[0]->GetStoredDuration(), 5020);
    // 400 px left would be 5000 - 8000 = -3000 ms; the duration stops at 0.
    Mouse(wxEVT_MOTION, end.x - 400, end.y, true);
    EXPECT_EQ(m_slides[0]->GetStoredDuration(), 0);
    Mouse(wxEVT_LEFT_UP, end.x - 400, end.y, false);
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    m_doc.history.Undo();
    EXPECT_EQ(m_slides[0]->GetStoredDuration(), 5000);
    // The next slide starts where this one ends, so the undo must bring its start back too.
    EXPECT_EQ(m_slides[1]->GetStartTime(), 5000);
}

TEST_F(TimelineTest, DoubleClickPostsThePropertiesCommandOnce)
{
    CKXZoomArea* area = AddZoom(m_slides[0], 1000, 1000);
    Attach();
    const wxPoint p = BodyOf(m_graph->FindZoomAreaItem(area));
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.m_x = p.x;
    dclick.m_y = p.y;
    // Marks the event as skipped beforehand, so the last check proves that the handler cleared the
    // flag and claimed the double click.
    dclick.Skip();
    m_graph->OnLeftDClick(dclick);
    // The whole list is compared, so a second posting would fail as well as a wrong id.
    EXPECT_EQ(m_view.posted, (std::vector<std::pair<int, int>>{{kxID_TIMELINE_PROPERTIES, 0}}));
    EXPECT_FALSE(dclick.GetSkipped());
}

TEST_F(TimelineTest, ReleasingOnAnotherSlidesBarAsksToShowIt)
{
    Attach();
    // Bars of other slides are needed for this test, so the mode is switched before the slide is
    // set again.
    m_graph->SetSingleSlideMode(false);
    m_graph->SetSlide(m_slides[0]);
    const wxRect second = m_graph->FindSlideItem(m_slides[1])->GetBox();
    const wxPoint p(second.x + 60, 10);
    // Press and release at the same point: a click, with no movement that could count as a drag.
    Drag(p, p);
    // The second number is the index of the slide to show.
    EXPECT_EQ(m_view.posted, (std::vector<std::pair<int, int>>{{kxID_TIMELINE_GOTO_SLIDE, 1}}));
    m_view.posted.clear();
    Drag(wxPoint(60, 10), wxPoint(60, 10));
    EXPECT_TRUE(m_view.posted.empty()) << "the current slide's bar changes nothing";
}

// Draws in the middle of a drag, between press and release, and checks the ruler mark and the time
// label that belong to it.
TEST_F(TimelineTest, WithAllSlidesShownADraggedAreaMarksItsPlaceOnTheShownSlide)
{
    ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    CKXZoomArea* area = AddZoom(m_slides[1], 1000, 1000);
    // The second slide is made the selected one before Attach, to match the slide that is shown
    // later.
    m_slides[0]->SetSelected(false);
    m_slides[1]->SetSelected(true);
    Attach();
    m_graph->SetSingleSlideMode(false);
    m_graph->SetSlide(m_slides[1]);
    CKXSceneTimeLineItem* item = m_graph->FindZoomAreaItem(area);
    // Slide 2 starts at 5 s: the area's end lies at 7 s, x = 350.
    ASSERT_EQ(item->GetBox(), wxRect(300, 20, 50, 20));
    Mouse(wxEVT_LEFT_DOWN, 350, 30, true);
    Mouse(wxEVT_MOTION, 360, 30, true);
    EXPECT_EQ(area->GetDuration(), 1200);

    CKXGraphicsBitmap bitmap(800, 100);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    ASSERT_TRUE(gc && gc->IsOk());
    m_graph->Draw(gc.get(), wxRect(0, 0, 800, 100));
    // The mark is in ms of the whole timeline: slide start, area start and the new duration, 7200
    // in all. It lies on the second slide, not at 2200.
    EXPECT_EQ(m_graph->TakeRulerMarks(), (std::vector<long>{5000 + 1000 + 1200}));
    EXPECT_TRUE(m_graph->TakeRulerMarks().empty()) << "taken once";
    m_graph->DrawSnapGuides(gc.get());
    // The context is closed before pixels are read, so that its drawing has reached the bitmap.
    gc.reset();
    // The duration's label: a dark box right of the end (x + 10 onwards).
    const wxColour label = bitmap.GetPixel(360 + 11, 30);
    // The sum of the three channels stays below 384, an average under 128, which the light canvas
    // would not give.
    EXPECT_LT(label.Red() + label.Green() + label.Blue(), 3 * 128) << "time label drawn";
    Mouse(wxEVT_LEFT_UP, 360, 30, false);
    EXPECT_EQ(m_doc.UndoCount(), 1u);
}

// Reads single pixels at places computed from the scale: time in ms * 50 / 1000 gives x.
TEST_F(TimelineTest, DrawsRowsSlideEndAndPlayHeadOnAnImage)
{
    ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    AddZoom(m_slides[0], 1000, 1000);
    Attach();
    m_doc.marks.state = 1;
    m_doc.marks.position = 3000;
    CKXGraphicsBitmap bitmap(400, 100);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    ASSERT_TRUE(gc && gc->IsOk());
    gc->SetPen(KXNullGraphicsPen);
    // The bitmap is filled with white first, so an untouched pixel can be told from a drawn one.
    gc->SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
    gc->DrawRectangle(0, 0, 400, 100);
    // DrawBackground gets no rectangle, so the view is told that the whole bitmap is visible.
    m_view.visible = wxRect(0, 0, 400, 100);
    m_graph->DrawBackground(gc.get());
    m_graph->Draw(gc.get(), wxRect(0, 0, 400, 100));
    m_graph->DrawSnapGuides(gc.get());
    gc.reset();

    // Allows less than 40 per channel for blended lines. That is still tight enough to tell white
    // from the pink row line, whose green of 210 is 45 away from 255.
    auto near = [](const wxColour& c, int r, int g, int b) {
        return std::abs(c.Red() - r) < 40 && std::abs(c.Green() - g) < 40 && std::abs(c.Blue() - b) < 40;
    };
    // The row line at y = 40 lies below the zoom row (row 1) and is pink.
    EXPECT_TRUE(near(bitmap.GetPixel(350, 40), 255, 210, 210)) << "row line";
    // The end of the slide: 5 s at 50 pps, red, below the rows too.
    EXPECT_TRUE(near(bitmap.GetPixel(250, 80), 255, 0, 0)) << "end of slide";
    // The play head at 3 s, teal.
    EXPECT_TRUE(near(bitmap.GetPixel(150, 80), 0, 143, 158)) << "play head";
    // The zoom bar on row 1 from 50 to 100, its ramp rising to its end.
    EXPECT_FALSE(near(bitmap.GetPixel(95, 36), 255, 255, 255)) << "zoom ramp drawn";
    // x = 120 is 2400 ms, past the area's end at 2000.
    EXPECT_TRUE(near(bitmap.GetPixel(120, 36), 255, 255, 255)) << "nothing after it";
}

// The same 95 px drag is made three times; only Ctrl and the snap setting differ.
TEST_F(TimelineTest, AnEdgeNearAnotherItemsEdgeSnapsUnlessCtrlIsHeld)
{
    CKXZoomArea* a = AddZoom(m_slides[0], 1000, 1000);
    AddZoom(m_slides[0], 4000, 1000);
    Attach();
    struct Case
    {
        bool ctrl;
        bool snapping;
        int start;
    };
    // 95 px is 1900 ms: the end would stop 100 ms (5 px) short of the next area's start.
    const Case cases[] = {{false, true, 3000}, {true, true, 2900}, {false, false, 2900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ctrl " << c.ctrl << ", snapping " << c.snapping);
        // The start is put back directly in the model, so the slide is set again to bring the bar
        // back to x = 50-100 before the press at 75.
        a->SetStartTime(1000);
        m_graph->SetSlide(m_slides[0]);
        m_graph->SetSnapEnabled(c.snapping);
        // Ctrl is pressed after the press, while dragging.
        Mouse(wxEVT_LEFT_DOWN, 75, 30, true);
        // Ctrl is given with the move and not with the press, because a Ctrl-press on a bar is a
        // selection toggle.
        Mouse(wxEVT_MOTION, 75 + 95, 30, true, c.ctrl);
        EXPECT_EQ(a->GetStartTime(), c.start);
        Mouse(wxEVT_LEFT_UP, 75 + 95, 30, false, c.ctrl);
    }
}

// The lock is set before Attach. The second half follows the free area through selection and
// deselection, and counts what the document is told.
TEST_F(TimelineTest, ALockedAreaCannotBeHitNorBandSelectedAndDeactivationIsAnnounced)
{
    CKXZoomArea* locked = AddZoom(m_slides[0], 1000, 1000);
    CKXZoomArea* free = AddZoom(m_slides[0], 3000, 1000);
    locked->SetLocked(true);
    Attach();
    CKXSceneTimeLineItem* lockedItem = m_graph->FindZoomAreaItem(locked);
    CKXSceneTimeLineItem* freeItem = m_graph->FindZoomAreaItem(free);
    // This is the middle of the locked bar, where an unlocked one would report its body.
    EXPECT_EQ(lockedItem->HitTest(wxPoint(75, 30), KXSCENE_PASS_BODY), 0);
    // The band covers the whole zoom row, y 20-40, and both bars at x 50-100 and 150-200, so only
    // the lock can keep the first one out.
    m_graph->SelectInRect(wxRect(0, 20, 400, 20), true);
    EXPECT_FALSE(lockedItem->IsSelected());
    EXPECT_FALSE(locked->IsSelected());
    EXPECT_TRUE(free->IsSelected());

    // The activation is expected in the document after the commit; the locked area adds no entry
    // of its own.
    m_graph->CommitPendingActions();
    EXPECT_EQ(m_doc.activations, (std::vector<bool>{true}));
    EXPECT_EQ(m_graph->GetActiveItem(), freeItem);
    freeItem->SetSelected(false);
    m_graph->CommitPendingActions();
    EXPECT_EQ(m_doc.activations, (std::vector<bool>{true, false}));
    EXPECT_FALSE(free->IsSelected());
}
