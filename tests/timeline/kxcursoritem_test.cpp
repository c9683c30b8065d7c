// The cursor path row over a real project file, driven through the graph's mouse handling:
// hit codes where boundaries crowd, each drag clamped and recorded as one undo step that
// also moves the later segments back, the last stop's end and its show-to-the-end flag,
// removing a click by pulling its marker off the row, and the marks drawn on an image.
#include "timeline/kxrowitems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "commands/kxcursorcmdaction.h"
#include "core/kxuuid.h"
#include "graphics/context/contextbase.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpath.h"
#include "tests/timeline/timelinetestutil.h"

using namespace kxtest;

namespace {

struct StopSpec
{
    int x;        // position on the slide
    int start;    // wait
    int duration; // move; -1 from the speed
    int stop;     // rest after the move
    int click;    // click time; -1 none
};

class CursorRow : public TimelineTest
{
protected:
    // The path on the first slide, shown in the timeline; 50 pps.
    CKXCursorPath* MakePath(std::initializer_list<StopSpec> specs, bool showToEnd = false)
    {
        // The history may not outlive the stops it refers to.
        m_graph->SetSlide(nullptr);
        m_doc.history.ClearCommands();
        auto path = std::make_unique<CKXCursorPath>();
        for (const StopSpec& spec : specs) {
            CKXCursor* stop = path->InsertNewCursor(wxPoint(spec.x, 10), -1);
            stop->SetStartTime(spec.start);
            stop->SetDuration(spec.duration);
            stop->SetStopTime(spec.stop);
            if (spec.click >= 0) {
                auto click = std::make_unique<CKXClickPoint>(1);
                click->SetTime(spec.click);
                stop->SetClickPoint(std::move(click));
            }
        }
        path->SetShowToEnd(showToEnd);
        CKXCursorPath* raw = path.get();
        m_slides[0]->SetCursorPath(std::move(path));
        m_slides[0]->SetCachedDuration(-1);
        m_project.SetTimingDirty(true);
        if (!m_attached)
            Attach();
        m_attached = true;
        m_graph->SetSlide(m_slides[0]);
        return raw;
    }
    CKXCursorTimeLineItem* Item(CKXCursorPath* path, int i)
    {
        return static_cast<CKXCursorTimeLineItem*>(m_graph->FindCursorItem(path->GetCursor(i)));
    }
    int RowMiddle(CKXCursorPath* path) { return Item(path, 0)->GetBox().y + 10; }
    int CountCode(int code) const { return int(std::count(m_doc.codes.begin(), m_doc.codes.end(), code)); }

    bool m_attached = false;
};

} // namespace

TEST_F(CursorRow, DraggingAWaitEndShiftsEveryLaterSegmentAndUndoesInOneStep)
{
    // Segments: 0-1700 ms (wait to 1000, move to 1500, rest to 1700), 1700-2500, 2500-3100.
    CKXCursorPath* path = MakePath({{10, 1000, 500, 200, -1}, {60, 400, 300, 100, -1}, {110, 600, -1, 0, -1}});
    const int y = RowMiddle(path);
    ASSERT_EQ(Item(path, 1)->GetBox(), wxRect(85, y - 10, 40, 20));
    ASSERT_EQ(Item(path, 2)->GetBox(), wxRect(125, y - 10, 30, 20));

    // The end of the first wait (x 50) 10 px to the right: 200 ms.
    Mouse(wxEVT_LEFT_DOWN, 50, y, true);
    Mouse(wxEVT_MOTION, 60, y, true);
    EXPECT_EQ(Item(path, 2)->GetBox().x, 135) << "later segments follow while dragging";
    EXPECT_GT(CountCode(kxCURSOR_CMD_TIMELINE_NOTICE), 0) << "each step tells the views";
    EXPECT_EQ(m_doc.UndoCount(), 0u);
    Mouse(wxEVT_LEFT_UP, 60, y, false);

    EXPECT_EQ(path->GetCursor(0)->GetStartTime(), 1200);
    EXPECT_EQ(path->GetCursor(0)->GetDuration(), 500) << "only the wait changes";
    EXPECT_EQ(Item(path, 0)->GetBox(), wxRect(0, y - 10, 95, 20));
    EXPECT_EQ(Item(path, 1)->GetBox(), wxRect(95, y - 10, 40, 20));
    EXPECT_EQ(Item(path, 2)->GetBox(), wxRect(135, y - 10, 30, 20));
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(m_graph->GetPendingCount(), 0u);

    m_doc.history.Undo();
    EXPECT_EQ(path->GetCursor(0)->GetStartTime(), 1000);
    EXPECT_EQ(Item(path, 1)->GetBox().x, 85);
    EXPECT_EQ(Item(path, 2)->GetBox().x, 125);
    m_doc.history.Redo();
    EXPECT_EQ(path->GetCursor(0)->GetStartTime(), 1200);
    EXPECT_EQ(Item(path, 2)->GetBox().x, 135);
}

TEST_F(CursorRow, HitCodesFollowTheBoundariesAndTheLaterOneWinsWhereTheyCrowd)
{
    // Stop 0: a 0, click 400 (x 20), b 1000 (x 50), c 1500 (x 75), d 1700 (x 85).
    // Stop 1 crowds: b at x 85, c 1800 (x 90), d 1860 (x 93). Stop 2, the last: a x 93, e x 123.
    CKXCursorPath* path = MakePath({{10, 1000, 500, 200, 400}, {60, 0, 100, 60, -1}, {110, 600, -1, 0, -1}});
    const int y = RowMiddle(path);
    struct Case
    {
        int stop;
        int x;
        int dy;
        int hit;
        wxStockCursor cursor;
    };
    const Case cases[] = {
        {0, 50, 0, kxTLHIT_CURSOR_WAIT_END, wxCURSOR_SIZEWE},
        {0, 53, 0, kxTLHIT_CURSOR_WAIT_END, wxCURSOR_SIZEWE},
        {0, 54, 0, kxTLHIT_CURSOR_BODY, wxCURSOR_SIZING},
        {0, 75, 0, kxTLHIT_CURSOR_ARRIVAL, wxCURSOR_SIZEWE},
        {0, 85, 0, kxTLHIT_CURSOR_STOP_END, wxCURSOR_SIZEWE},
        {0, 21, 0, kxTLHIT_CURSOR_CLICK, wxCURSOR_HAND},
        {0, 0, 0, 0, wxCURSOR_ARROW},
        {0, 30, 10, kxTLHIT_CURSOR_BODY, wxCURSOR_SIZING},  // the row's lower edge counts
        {0, 30, 11, 0, wxCURSOR_ARROW},
        {0, 30, -11, 0, wxCURSOR_ARROW},
        {1, 91, 0, kxTLHIT_CURSOR_STOP_END, wxCURSOR_SIZEWE}, // d and c both near: d
        {1, 88, 0, kxTLHIT_CURSOR_ARRIVAL, wxCURSOR_SIZEWE},  // c and b both near: c
        {1, 86, 0, kxTLHIT_CURSOR_WAIT_END, wxCURSOR_SIZEWE},
        {2, 123, 0, kxTLHIT_CURSOR_WAIT_END, wxCURSOR_SIZEWE}, // the last stop's end
        {2, 110, 0, kxTLHIT_CURSOR_BODY, wxCURSOR_SIZING},
        {2, 127, 0, 0, wxCURSOR_ARROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stop << " at x " << c.x << ", dy " << c.dy);
        CKXCursorTimeLineItem* item = Item(path, c.stop);
        const int hit = item->HitTest(wxPoint(c.x, y + c.dy), KXSCENE_PASS_BODY);
        EXPECT_EQ(hit, c.hit);
        EXPECT_EQ(item->GetCursor(hit), c.cursor);
    }
    path->SetLocked(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Item(path, i)->HitTest(wxPoint(50, y), KXSCENE_PASS_BODY), 0) << "locked path";
    Item(path, 0)->SetSelected(true);
    EXPECT_FALSE(path->GetCursor(0)->IsSelected()) << "a locked path's stops stay unselected";
}

TEST_F(CursorRow, EachPartOfASegmentDragsWithinItsLimits)
{
    struct Case
    {
        const char* what;
        int x;  // where the press lands
        int dx; // pixels, 20 ms each
        int start;
        int duration;
        int stop;
        int click;
    };
    // Stop 0: a 0, click 400 (x 20), wait to 1000 (x 50), a move of 200 ms from the speed
    // (x 60), rest to 1400 (x 70).
    const Case cases[] = {
        {"wait end", 50, 10, 1200, -1, 200, 400},
        {"wait end before the segment's start, taking the click along", 50, -60, 0, -1, 200, 0},
        {"body", 35, 10, 1200, -1, 200, 400},
        {"arrival of a move from the speed becomes explicit", 60, 5, 1000, 300, 200, 400},
        {"arrival before the wait's end", 60, -20, 1000, 0, 200, 400},
        {"end", 70, 10, 1000, -1, 400, 400},
        {"end before the arrival", 70, -20, 1000, -1, 0, 400},
        {"click before the segment's start", 20, -30, 1000, -1, 200, 0},
        {"click past the wait's end", 20, 40, 1000, -1, 200, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKXCursorPath* path = MakePath({{10, 1000, -1, 200, 400}, {60, 600, -1, 0, -1}});
        const int y = RowMiddle(path);
        CKXCursor* stop = path->GetCursor(0);
        const int nextAt = Item(path, 1)->GetBox().x;
        const size_t undoBefore = m_doc.UndoCount();
        Drag(wxPoint(c.x, y), wxPoint(c.x + c.dx, y));
        EXPECT_EQ(stop->GetStartTime(), c.start);
        EXPECT_EQ(stop->GetDuration(), c.duration);
        EXPECT_EQ(stop->GetStopTime(), c.stop);
        ASSERT_NE(stop->GetClickPoint(), nullptr);
        EXPECT_EQ(stop->GetClickPoint()->GetTime(), c.click);
        const int length = c.start + (c.duration < 0 ? 200 : c.duration) + c.stop;
        EXPECT_EQ(Item(path, 1)->GetBox().x, m_graph->MsToX(length)) << "the next segment follows";
        EXPECT_EQ(m_doc.UndoCount(), undoBefore + 1);

        m_doc.history.Undo();
        EXPECT_EQ(stop->GetStartTime(), 1000);
        EXPECT_EQ(stop->GetDuration(), -1);
        EXPECT_EQ(stop->GetStopTime(), 200);
        EXPECT_EQ(stop->GetClickPoint()->GetTime(), 400);
        EXPECT_EQ(Item(path, 1)->GetBox().x, nextAt);
    }
}

TEST_F(CursorRow, DraggingTheLastStopsEndStopsShowingItToTheSlidesEnd)
{
    // The last stop starts at 1000 ms and is shown to the end of the 5000 ms slide.
    CKXCursorPath* path = MakePath({{10, 500, 300, 200, -1}, {60, 100, -1, 0, -1}}, true);
    const int y = RowMiddle(path);
    CKXCursor* last = path->GetCursor(1);
    ASSERT_EQ(Item(path, 1)->GetBox(), wxRect(50, y - 10, 200, 20));

    // From the slide's end back by 50 px: a wait of 4000 - 1000 ms.
    Drag(wxPoint(250, y), wxPoint(200, y));
    EXPECT_FALSE(path->GetShowToEnd());
    EXPECT_EQ(last->GetStartTime(), 3000);
    EXPECT_EQ(Item(path, 1)->GetBox(), wxRect(50, y - 10, 150, 20));
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(CountCode(kxPATH_CMD_SHOW_TO_END), 1);

    m_doc.history.Undo();
    EXPECT_TRUE(path->GetShowToEnd());
    EXPECT_EQ(last->GetStartTime(), 100);
    EXPECT_EQ(Item(path, 1)->GetBox(), wxRect(50, y - 10, 200, 20));

    // Not shown to the end, the last segment lasts as long as its click's visual effect; an
    // effect type without a visual does not lengthen it.
    path->SetShowToEnd(false);
    auto* visual = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    visual->SetName("ripple");
    visual->SetUuid(kxNewUuid());
    ASSERT_TRUE(m_project.GetResourcesTable()->AddItem(visual));
    const struct
    {
        const char* what;
        int effectType;
        bool withVisual;
        int width;
    } cases[] = {
        {"no effect: the wait alone", 0, false, 5},
        {"an effect type without a visual", 1, false, 5},
        {"a visual: 100 + 1000 ms", 0, true, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto click = std::make_unique<CKXClickPoint>(1);
        click->SetTime(100);
        click->SetEffectType(c.effectType);
        CKXClickPoint* raw = click.get();
        last->SetClickPoint(std::move(click));
        if (c.withVisual)
            raw->SetVisual(visual);
        EXPECT_EQ(Item(path, 1)->GetBox(), wxRect(50, y - 10, c.width, 20));
        const int end = 50 + c.width;
        EXPECT_EQ(Item(path, 1)->HitTest(wxPoint(end, y), KXSCENE_PASS_BODY), kxTLHIT_CURSOR_WAIT_END)
            << "the end is taken where it shows";
        raw->SetVisual(nullptr);
    }
}

TEST_F(CursorRow, PullingTheClickMarkerOffTheRowRemovesTheClickInOneStep)
{
    CKXCursorPath* path = MakePath({{10, 1000, 500, 200, 400}, {60, 600, -1, 0, -1}});
    const int y = RowMiddle(path);
    CKXCursor* stop = path->GetCursor(0);
    CKXCursorTimeLineItem* item = Item(path, 0);

    // Down by 25 px and right: grey, but released back above the line it stays.
    Mouse(wxEVT_LEFT_DOWN, 20, y, true);
    Mouse(wxEVT_MOTION, 25, y + 25, true);
    EXPECT_TRUE(item->IsRemovingClick());
    Mouse(wxEVT_MOTION, 25, y + 15, true);
    EXPECT_FALSE(item->IsRemovingClick());
    Mouse(wxEVT_LEFT_UP, 25, y + 15, false);
    ASSERT_NE(stop->GetClickPoint(), nullptr);
    EXPECT_EQ(stop->GetClickPoint()->GetTime(), 500);
    EXPECT_EQ(m_doc.UndoCount(), 1u);

    // Released below the line: the click goes.
    Mouse(wxEVT_LEFT_DOWN, 25, y, true);
    Mouse(wxEVT_MOTION, 35, y + 25, true);
    Mouse(wxEVT_LEFT_UP, 35, y + 25, false);
    EXPECT_EQ(stop->GetClickPoint(), nullptr);
    EXPECT_FALSE(item->IsRemovingClick());
    EXPECT_EQ(m_doc.UndoCount(), 2u);

    m_doc.history.Undo();
    ASSERT_NE(stop->GetClickPoint(), nullptr) << "one undo brings it back";
    EXPECT_EQ(stop->GetClickPoint()->GetTime(), 500) << "at the time it had before the drag";
    m_doc.history.Undo();
    EXPECT_EQ(stop->GetClickPoint()->GetTime(), 400);
}

TEST_F(CursorRow, DrawsMoveMarksExplicitMovesAndAGreyMarkerBeingRemoved)
{
    ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    // Stop 0: explicit move; b at x 50, c at x 75, click at x 20. Stop 1: move from the speed;
    // b at x 105, c at x 115.
    CKXCursorPath* path = MakePath({{10, 1000, 500, 200, 400}, {60, 400, -1, 0, -1}, {110, 600, -1, 0, -1}});
    const int y = RowMiddle(path);
    Mouse(wxEVT_LEFT_DOWN, 20, y, true);
    Mouse(wxEVT_MOTION, 20, y + 25, true);

    CKXGraphicsBitmap bitmap(300, 100);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    ASSERT_TRUE(gc && gc->IsOk());
    m_graph->Draw(gc.get(), wxRect(0, 0, 300, 100));
    EXPECT_EQ(m_graph->TakeRulerMarks(), (std::vector<long>{400})) << "the dragged click's time";
    gc.reset();
    Mouse(wxEVT_LEFT_UP, 20, y, false);

    const auto near = [](const wxColour& c, int r, int g, int b) {
        return std::abs(c.Red() - r) < 30 && std::abs(c.Green() - g) < 30 && std::abs(c.Blue() - b) < 30;
    };
    const auto reddish = [](const wxColour& c) { return c.Red() > c.Green() + 60 && c.Red() > c.Blue() + 20; };
    const auto greenish = [](const wxColour& c) { return c.Green() > c.Red() + 40 && c.Green() > c.Blue() + 20; };
    EXPECT_TRUE(near(bitmap.GetPixel(20, y), 195, 195, 195)) << "marker being removed";
    EXPECT_TRUE(reddish(bitmap.GetPixel(50, y - 4)) || reddish(bitmap.GetPixel(49, y - 4))) << "end of wait";
    EXPECT_TRUE(reddish(bitmap.GetPixel(75, y - 4)) || reddish(bitmap.GetPixel(74, y - 4))) << "arrival";
    EXPECT_TRUE(greenish(bitmap.GetPixel(62, y)) || greenish(bitmap.GetPixel(62, y - 1))) << "explicit move";
    EXPECT_FALSE(greenish(bitmap.GetPixel(110, y)) || greenish(bitmap.GetPixel(110, y - 1)))
        << "a move from the speed has no line";
}

// The slide canvas sends and reads a stop's activation as (stop, flag); the row must speak
// the same form both ways, or a stop picked in one view is dropped by the other.
TEST_F(CursorRow, AStopPickedHereOrOnTheCanvasBecomesTheActiveItemOfTheOtherView)
{
    CKXCursorPath* path = MakePath({{10, 1000, 500, 200, -1}, {60, 400, 300, 100, -1}, {110, 600, -1, 0, -1}});
    const int y = RowMiddle(path);
    m_doc.stopActivations.clear();
    Mouse(wxEVT_LEFT_DOWN, 90, y, true);
    Mouse(wxEVT_LEFT_UP, 90, y, false);
    ASSERT_EQ(m_graph->GetActiveItem(), Item(path, 1));
    ASSERT_FALSE(m_doc.stopActivations.empty());
    EXPECT_TRUE(m_doc.stopActivations.back()) << "the flag of the stop's activation notice is its second parameter";

    // The canvas's notice for another stop, then its deactivation.
    const auto canvasNotice = [&](CKXCursor* stop, bool active) {
        CKXCursorCmdAction notice(kxCURSOR_CMD_ACTIVATED, false);
        notice.AddCursorParam(stop, false);
        notice.AddBoolParam(active);
        m_doc.DeliverHint(CKXUpdateViewInfo(kxCURSOR_CMD_ACTIVATED, &notice.GetParams(), nullptr, false));
    };
    canvasNotice(path->GetCursor(2), true);
    EXPECT_EQ(m_graph->GetActiveItem(), Item(path, 2));
    canvasNotice(path->GetCursor(2), false);
    EXPECT_EQ(m_graph->GetActiveItem(), nullptr);
}
