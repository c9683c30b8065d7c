// The closed caption row over a real project file, driven through the graph's mouse
// handling: which edge a press takes, each drag's limits recorded as one undo step, snapping
// to another row's edge, and the selection shared with the model and kept from a locked track.
#include "timeline/kxrowitems.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "commands/kxtrackcmdaction.h"
#include "graphics/context/contextbase.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/timeline/timelinetestutil.h"

using namespace kxtest;

namespace {

class CaptionRow : public TimelineTest
{
protected:
    // Three captions on the first slide: 500-1500 ms (x 25-75), 2000-3000 (x 100-150) and,
    // touching it, 3000-3500 (x 150-175); 50 pps, row 1.
    void SetUp() override
    {
        TimelineTest::SetUp();
        m_captions = m_slides[0]->GetClosedCaption();
        m_captions->AddNode("one", 500, 1000, -1);
        m_captions->AddNode("two", 500, 1000, -1);
        m_captions->AddNode("three", 0, 500, -1);
        Attach();
    }
    CKXClosedCaptionTimeLineItem* Item() const
    {
        return static_cast<CKXClosedCaptionTimeLineItem*>(m_graph->GetClosedCaptionItem());
    }
    // Each caption's start and end on the axis.
    std::vector<std::pair<int, int>> Spans() const
    {
        std::vector<std::pair<int, int>> spans;
        for (int i = 0; i < 3; ++i)
            spans.emplace_back(Item()->GetCaptionStart(i), Item()->GetCaptionEnd(i));
        return spans;
    }
    using Spans3 = std::vector<std::pair<int, int>>;

    CKXClosedCaption* m_captions = nullptr;
    const Spans3 m_initial{{500, 1500}, {2000, 3000}, {3000, 3500}};
};

constexpr int kCaptionRowY = 30;

} // namespace

TEST_F(CaptionRow, ARightEdgeStopsAtTheNextCaptionsStartAndUndoesInOneStep)
{
    ASSERT_NE(Item(), nullptr);
    ASSERT_EQ(Item()->GetBox(), wxRect(25, 20, 150, 20));
    // The first caption's end (x 75) dragged 50 px, well into the second caption.
    Drag(wxPoint(75, kCaptionRowY), wxPoint(125, kCaptionRowY));
    EXPECT_EQ(Spans(), (Spans3{{500, 2000}, {2000, 3000}, {3000, 3500}}));
    EXPECT_EQ(m_captions->GetNodeDuration(0), 1500);
    EXPECT_EQ(m_captions->GetNodeStartTime(1), 0) << "the next caption keeps its place";
    EXPECT_EQ(m_doc.UndoCount(), 1u);
    EXPECT_EQ(m_graph->GetPendingCount(), 0u);

    m_doc.history.Undo();
    EXPECT_EQ(Spans(), m_initial);
    EXPECT_EQ(m_captions->GetNodeStartTime(1), 500);
    m_doc.history.Redo();
    EXPECT_EQ(m_captions->GetNodeDuration(0), 1500);
}

TEST_F(CaptionRow, EdgesAndBodiesDragWithinTheirLimits)
{
    struct Case
    {
        const char* what;
        int x;  // where the press lands
        int dx; // pixels, 20 ms each
        Spans3 spans;
    };
    const Case cases[] = {
        {"left edge keeps the end", 25, 10, {{700, 1500}, {2000, 3000}, {3000, 3500}}},
        {"left edge stops at the slide's start", 25, -40, {{0, 1500}, {2000, 3000}, {3000, 3500}}},
        {"left edge stops at the caption's end", 25, 60, {{1500, 1500}, {2000, 3000}, {3000, 3500}}},
        {"body moves the later captions along", 125, 10, {{500, 1500}, {2200, 3200}, {3200, 3700}}},
        {"body stops at the previous caption's end", 125, -40, {{500, 1500}, {1500, 2500}, {2500, 3000}}},
        {"right edge shortens to nothing", 75, -60, {{500, 500}, {2000, 3000}, {3000, 3500}}},
        {"the last caption's right edge runs on", 175, 20, {{500, 1500}, {2000, 3000}, {3000, 3900}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t undoBefore = m_doc.UndoCount();
        Mouse(wxEVT_LEFT_DOWN, c.x, kCaptionRowY, true);
        Mouse(wxEVT_MOTION, c.x + c.dx, kCaptionRowY, true);
        Mouse(wxEVT_LEFT_UP, c.x + c.dx, kCaptionRowY, false);
        EXPECT_EQ(Spans(), c.spans);
        EXPECT_EQ(m_doc.UndoCount(), undoBefore + 1);
        m_doc.history.Undo();
        EXPECT_EQ(Spans(), m_initial);
    }
}

TEST_F(CaptionRow, APressTakesTheNearestEdgeAndTheEarlierCaptionsEndWhereTwoTouch)
{
    struct Case
    {
        int x;
        int dy;
        int hit;
        wxStockCursor cursor;
    };
    const Case cases[] = {
        {25, 0, kxTLHIT_CAPTION_LEFT + 0, wxCURSOR_SIZEWE},
        {50, 0, kxTLHIT_CAPTION_BODY + 0, wxCURSOR_SIZING},
        {73, 0, kxTLHIT_CAPTION_RIGHT + 0, wxCURSOR_SIZEWE},
        {90, 0, 0, wxCURSOR_ARROW}, // the gap
        {100, 0, kxTLHIT_CAPTION_LEFT + 1, wxCURSOR_SIZEWE},
        {150, 0, kxTLHIT_CAPTION_RIGHT + 1, wxCURSOR_SIZEWE}, // shared with caption 3's start
        {160, 0, kxTLHIT_CAPTION_BODY + 2, wxCURSOR_SIZING},
        {175, 0, kxTLHIT_CAPTION_RIGHT + 2, wxCURSOR_SIZEWE},
        {50, 11, 0, wxCURSOR_ARROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", dy " << c.dy);
        const int hit = Item()->HitTest(wxPoint(c.x, kCaptionRowY + c.dy), KXSCENE_PASS_BODY);
        EXPECT_EQ(hit, c.hit);
        EXPECT_EQ(Item()->GetCursor(hit), c.cursor);
    }
    // Pressing where two captions touch and dragging left shortens the first one only.
    Drag(wxPoint(150, kCaptionRowY), wxPoint(140, kCaptionRowY));
    EXPECT_EQ(Spans(), (Spans3{{500, 1500}, {2000, 2800}, {3000, 3500}}));

    // An empty track still has a box but nothing to hit.
    CKXClosedCaption empty;
    CKXClosedCaptionTimeLineItem lone(m_graph, &empty);
    EXPECT_EQ(lone.GetBox().width, 1);
    EXPECT_EQ(lone.HitTest(wxPoint(0, 10), KXSCENE_PASS_BODY), 0);
}

TEST_F(CaptionRow, AnEdgeSnapsToAnotherRowsEdgeUnlessCtrlIsHeld)
{
    // A zoom area starting at 1700 ms; the first caption's end dragged 7 px (140 ms) to
    // 1640 ms lies within the 8 px snap distance.
    AddZoom(m_slides[0], 1700, 500);
    m_graph->SetSlide(nullptr);
    m_graph->SetSlide(m_slides[0]);
    const int y = Item()->GetBox().y + 10;
    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "ctrl" : "no ctrl");
        Mouse(wxEVT_LEFT_DOWN, 75, y, true, ctrl);
        Mouse(wxEVT_MOTION, 82, y, true, ctrl);
        Mouse(wxEVT_LEFT_UP, 82, y, false, ctrl);
        EXPECT_EQ(m_captions->GetNodeDuration(0), ctrl ? 1140 : 1200);
        EXPECT_EQ(Item()->GetCaptionStart(1), 2000) << "the next caption stays";
        m_doc.history.Undo();
    }
}

TEST_F(CaptionRow, SelectionIsTheTracksFlagAndALockedTrackKeepsOutOfIt)
{
    CKXClosedCaptionTimeLineItem* item = Item();
    const size_t undoBefore = m_doc.UndoCount();
    Drag(wxPoint(50, kCaptionRowY), wxPoint(50, kCaptionRowY));
    EXPECT_TRUE(m_captions->IsSelected());
    EXPECT_TRUE(item->IsSelected());
    EXPECT_EQ(m_doc.UndoCount(), undoBefore) << "selecting is not an undo step";
    EXPECT_NE(std::find(m_doc.codes.begin(), m_doc.codes.end(), kxCAPTION_CMD_SELECTION_CHANGED),
              m_doc.codes.end());

    item->SetSelected(false);
    m_graph->CommitPendingActions();
    EXPECT_FALSE(m_captions->IsSelected());

    m_captions->SetLocked(true);
    item->SetSelected(true);
    EXPECT_FALSE(m_captions->IsSelected());
    item->SelectInRect(wxRect(0, 0, 400, 100), false);
    EXPECT_FALSE(item->IsSelected()) << "the rubber band passes a locked track by";
    EXPECT_EQ(item->HitTest(wxPoint(75, kCaptionRowY), KXSCENE_PASS_BODY), 0);
}

TEST_F(CaptionRow, DrawsABlockPerCaptionAndTheDraggedEdgesTime)
{
    ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
    // The second caption's end dragged 10 px left and held there.
    Mouse(wxEVT_LEFT_DOWN, 150, kCaptionRowY, true);
    Mouse(wxEVT_MOTION, 140, kCaptionRowY, true);

    CKXGraphicsBitmap bitmap(300, 60);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bitmap));
    ASSERT_TRUE(gc && gc->IsOk());
    gc->SetPen(KXNullGraphicsPen);
    gc->SetBrush(CKXGraphicsBrush(0xFFFFFFFFu));
    gc->DrawRectangle(0, 0, 300, 60);
    m_graph->Draw(gc.get(), wxRect(0, 0, 300, 60));
    EXPECT_EQ(m_graph->TakeRulerMarks(), (std::vector<long>{2800})) << "the dragged end";
    m_graph->DrawSnapGuides(gc.get());
    gc.reset();
    Mouse(wxEVT_LEFT_UP, 140, kCaptionRowY, false);

    // Lower in the row the selected gradient turns olive; the gap between captions stays empty.
    const auto olive = [](const wxColour& c) { return c.Blue() + 40 < c.Red() && c.Blue() + 40 < c.Green(); };
    const auto white = [](const wxColour& c) { return c.Red() > 245 && c.Green() > 245 && c.Blue() > 245; };
    EXPECT_TRUE(olive(bitmap.GetPixel(50, 36))) << "first caption";
    EXPECT_TRUE(olive(bitmap.GetPixel(120, 36))) << "second caption";
    EXPECT_TRUE(white(bitmap.GetPixel(90, 36))) << "the gap";
    EXPECT_TRUE(white(bitmap.GetPixel(145, 36))) << "between the shortened end and the next start";
    // The duration's label: a dark box right of the dragged end.
    const wxColour label = bitmap.GetPixel(140 + 11, 30);
    EXPECT_LT(label.Red() + label.Green() + label.Blue(), 3 * 128) << "time label drawn";
}
