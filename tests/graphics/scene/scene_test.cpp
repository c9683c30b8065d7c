// Scene items, containers, the scene graph and group items, without a display.
#include <gtest/gtest.h>

#include "scenetest_support.h"

using namespace scenetest;

namespace {

// Records the container notifications in order.
class RecordingContainer : public CKXSceneItemContainer
{
public:
    // Each hook logs a plain word, so one vector comparison checks both which notifications came
    // and in what order.
    void OnItemSelected(CKXSceneItem*) override { log.push_back("selected"); }
    void OnItemDeselected(CKXSceneItem*) override { log.push_back("deselected"); }
    void OnItemAdded(CKXSceneItem*) override { log.push_back("added"); }
    void OnItemRemoved(CKXSceneItem*) override { log.push_back("removed"); }
    std::vector<std::string> log;
};

// Reads the container's order back as the x of each item's box. It tells items apart only because
// the tests give each item in a container its own x.
std::vector<int> Order(const CKXSceneItemContainer& c)
{
    std::vector<int> xs;
    for (int i = 0; i < c.GetItemCount(); ++i)
        xs.push_back(c.GetItem(i)->GetBox().x);
    return xs;
}

} // namespace

TEST(SceneContainer, MoveItemPutsTheItemBeforeTheFormerTarget)
{
    struct Case
    {
        // Both are indices before the move. With to = 3, item 0 lands before item 3, giving {1, 2,
        // 0, 3}. With to = 4, the item count, it goes to the end. An index of 5 or -1 is refused
        // and the order stays.
        int from, to;
        bool ok;
        std::vector<int> order;
    } cases[] = {
        {0, 3, true, {1, 2, 0, 3}},
        {0, 4, true, {1, 2, 3, 0}},
        {3, 0, true, {3, 0, 1, 2}},
        {2, 2, true, {0, 1, 2, 3}},
        {0, 5, false, {0, 1, 2, 3}},
        {-1, 0, false, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        CKXSceneItemContainer items;
        // The x equals the starting index, so the expected orders above read as lists of the
        // original positions.
        for (int i = 0; i < 4; ++i)
            items.InsertItem(new Box(nullptr, wxRect(i, 0, 1, 1)));
        EXPECT_EQ(items.MoveItem(c.from, c.to), c.ok) << c.from << "->" << c.to;
        EXPECT_EQ(Order(items), c.order) << c.from << "->" << c.to;
    }
}

TEST(SceneContainer, NotificationsAndOwnership)
{
    RecordingContainer c;
    // Box's destructor counts through a pointer to this variable. It is declared after c and dies
    // before it, so an item that points here has to be removed within the test body, as a is
    // below.
    int destroyed = 0;
    auto* a = new Box(nullptr, wxRect(0, 0, 5, 5));
    a->m_destroyed = &destroyed;
    // Selected before it has a parent, so the container learns of the selection only on insertion.
    // That is why the log below starts with "selected", ahead of "added".
    a->SetSelected(true);
    EXPECT_TRUE(c.InsertItem(a, 7)) << "an index beyond the end appends";
    // A null item is refused with false and leaves no entry in the log, as the next check shows.
    EXPECT_FALSE(c.InsertItem(nullptr));
    EXPECT_EQ(c.log, (std::vector<std::string>{"selected", "added"}));
    EXPECT_EQ(a->GetParent(), &c);
    EXPECT_EQ(c.GetSelectedCount(), 1);

    auto* b = new Box(nullptr, wxRect(1, 0, 5, 5));
    // Index 0 puts b in front of a, so the order by x becomes {1, 0}.
    c.InsertItem(b, 0);
    EXPECT_EQ(Order(c), (std::vector<int>{1, 0}));
    b->SetSelected(true);
    // The selected items come in the order of selection, not of position: a was selected first,
    // although b stands before it in the container.
    EXPECT_EQ(c.GetSelectedItems(), (std::vector<CKXSceneItem*>{a, b}));

    c.log.clear();
    // Removing a selected item first takes it out of the selection, then reports the removal. The
    // container owns its items, so this also destroys a, and the pointer must not be followed
    // afterwards.
    c.RemoveItem(a);
    EXPECT_EQ(c.log, (std::vector<std::string>{"deselected", "removed"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(c.GetSelectedItems(), (std::vector<CKXSceneItem*>{b}));

    // An item that belongs to another container is left alone, not freed twice.
    CKXSceneItemContainer other;
    auto* foreign = new Box(nullptr, wxRect(0, 0, 1, 1));
    other.InsertItem(foreign);
    c.RemoveItem(foreign);
    EXPECT_EQ(other.GetItemCount(), 1);
}

TEST(SceneBoxItem, HitTestInScreenPixels)
{
    // The graph keeps a pointer to this view, so the loop below can change the zoom between cases
    // without building a new scene. The view is declared first and so outlives the graph.
    FakeView view;
    CKXSceneGraph g(&view);
    auto* box = new Box(&g, wxRect(0, 0, 100, 50));
    g.InsertItem(box);
    // Edit flags 0 make this box not resizable, so no case expects a grip on it, only border or
    // body.
    auto* narrow = new Box(&g, wxRect(200, 0, 3, 40), 0);
    g.InsertItem(narrow);
    // A question's title one 16 px line high, at 75 % 12 screen pixels.
    auto* line = new Box(&g, wxRect(10, 10, 174, 16));
    // This box overlaps the first one, which does no harm: the cases call HitTest on the item
    // itself and not through the graph. Its height of 16 is 12 screen pixels at zoom 0.75, too
    // short for side grips, and 24 at zoom 1.5, enough for them.
    g.InsertItem(line);
    struct Case
    {
        double zoom;
        CKXSceneItem* item;
        // Given in scene units, while the grip sizes and the border band are in screen pixels. At
        // zoom 2 the point (98, 48) is screen (196, 96), inside the corner grip.
        wxPoint p;
        // The pass to test. Pass 1 answers with grips and border and never with the body in these
        // cases; passes 2 and 3 report the body.
        int mode;
        int hit;
    } cases[] = {
        // At zoom 2 the bottom-right handle spans screen (195, 95) .. (202, 102).
        {2, box, {98, 48}, 1, KXHIT_BOTTOMRIGHT},  // screen (196, 96)
        {2, box, {101, 51}, 1, KXHIT_BOTTOMRIGHT}, // screen (202, 102)
        {2, box, {102, 51}, 1, KXHIT_NONE},        // screen 204: beyond the band
        {2, box, {98, 10}, 1, KXHIT_BORDER},       // screen (196, 20)
        {2, box, {50, 0}, 1, KXHIT_TOP},
        {2, box, {0, 25}, 1, KXHIT_LEFT},
        {2, box, {50, 25}, 1, KXHIT_NONE},  // inside: not the selection pass
        {2, box, {50, 25}, 2, KXHIT_BODY},
        {2, box, {50, 25}, 3, KXHIT_BODY},
        {1, box, {-4, 20}, 1, KXHIT_BORDER},
        {1, box, {-5, 20}, 1, KXHIT_NONE},
        // No body zone in a box narrower than 8 pixels: everything near it is border.
        {1, narrow, {201, 20}, 1, KXHIT_BORDER},
        {1, narrow, {197, 20}, 1, KXHIT_BORDER},
        {1, narrow, {201, 20}, 2, KXHIT_BODY},
        // Its middle, where a click lands from the screen, is text, not the bottom grip drawn
        // from screen 15.5 to 21.5; the grip still takes a click on itself.
        {0.75, line, {97, 18}, 3, KXHIT_BODY},
        {0.75, line, {97, 19}, 3, KXHIT_BODY},
        {0.75, line, {97, 21}, 1, KXHIT_BOTTOM},
        {0.75, line, {97, 26}, 1, KXHIT_BOTTOM},
        // The left and right grips are drawn on sides longer than 20 pixels only.
        {0.75, line, {10, 18}, 1, KXHIT_BORDER},
        {1.5, line, {10, 18}, 1, KXHIT_LEFT},
    };
    for (const Case& c : cases)
    {
        view.zoom = c.zoom;
        EXPECT_EQ(c.item->HitTest(c.p, c.mode), c.hit)
            << "zoom " << c.zoom << " at " << c.p.x << "," << c.p.y << " mode " << c.mode;
    }
    EXPECT_EQ(box->GetCursor(KXHIT_TOPRIGHT), wxCURSOR_SIZENESW);
    EXPECT_EQ(box->GetCursor(KXHIT_BODY), wxCURSOR_SIZING);
    // A code that is no known hit falls back to the arrow.
    EXPECT_EQ(box->GetCursor(99), wxCURSOR_ARROW);
}

// ResizeBox is called without an item or a graph, so the whole rule can be checked as plain
// arithmetic on rectangles.
TEST(SceneBoxItem, ResizeRule)
{
    const int resizable = KXSCENE_EDIT_RESIZABLE;
    // With the aspect flag the larger relative change sets the scale for both sides. On a 100 x 50
    // box, dx 10 is 10% and dy 20 is 40%, so both grow by 40% to 140 x 70.
    const int aspect = KXSCENE_EDIT_RESIZABLE | KXSCENE_EDIT_KEEPASPECT;
    struct Case
    {
        const char* what;
        wxRect box;
        // The hit code picks the edges that follow the mouse, and the opposite ones stay put. In
        // the top-left case the corner (110, 60) is fixed, so growing to 120 x 60 moves the origin
        // to (-10, 0).
        int hit, dx, dy, flags;
        // A side that reaches its minimum stops there without pushing the box along. The left edge
        // of a 10 wide box dragged by 20 ends at x = 9 with width 1, so the right edge is still at
        // 10.
        wxSize min;
        wxRect expected;
    } cases[] = {
        {"aspect: the height's 40% wins", {0, 0, 100, 50}, 6, 10, 20, aspect, {1, 1},
         {0, 0, 140, 70}},
        {"aspect: the width's 30% wins", {0, 0, 100, 50}, 6, 30, 5, aspect, {1, 1},
         {0, 0, 130, 65}},
        {"aspect top-left", {10, 10, 100, 50}, 2, -20, 0, aspect, {1, 1}, {-10, 0, 120, 60}},
        {"no aspect without the flag", {0, 0, 100, 50}, 6, 10, 20, resizable, {1, 1},
         {0, 0, 110, 70}},
        {"left edge stops at the minimum width", {0, 0, 10, 10}, 1, 20, 0, resizable, {1, 1},
         {9, 0, 1, 10}},
        {"right edge stops at the minimum width", {0, 0, 10, 10}, 4, -20, 0, resizable, {3, 1},
         {0, 0, 3, 10}},
        {"top edge", {0, 0, 10, 10}, 7, 0, -5, resizable, {1, 1}, {0, -5, 10, 15}},
        {"body moves", {0, 0, 10, 10}, 10, 3, 4, resizable, {1, 1}, {3, 4, 10, 10}},
        {"not resizable: a handle does nothing", {0, 0, 10, 10}, 6, 3, 4, 0, {1, 1},
         {0, 0, 10, 10}},
        {"not resizable: the border moves", {0, 0, 10, 10}, 9, 3, 4, 0, {1, 1}, {3, 4, 10, 10}},
        {"unknown code", {0, 0, 10, 10}, 1001, 3, 4, resizable, {1, 1}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKXSceneBoxItem::ResizeBox(c.box, c.hit, c.dx, c.dy, c.flags, c.min),
                  c.expected)
            << c.what;
}

TEST(SceneGraph, DragStartsBeyondTheThreshold)
{
    struct Case
    {
        wxPoint to;
        // An offset of (5, 3) starts the drag and (4, 4) does not. Once started, the full offset
        // applies: the box ends at (5, 3), with no threshold taken off.
        bool moves;
    } cases[] = {{{15, 13}, true}, {{14, 14}, false}, {{10, 10}, false}};
    for (const Case& c : cases)
    {
        // A fresh graph for each case keeps selection and position from carrying over. The graph
        // also works without a view.
        CKXSceneGraph g(nullptr);
        auto* box = new Box(&g, wxRect(0, 0, 50, 50));
        g.InsertItem(box);
        Drag(g, {10, 10}, {c.to});
        EXPECT_EQ(box->m_box.GetPosition(), c.moves ? wxPoint(5, 3) : wxPoint(0, 0))
            << "to " << c.to.x << "," << c.to.y;
        // The press selects the box whether or not a drag follows.
        EXPECT_TRUE(box->IsSelected());
        EXPECT_EQ(box->endDrags, 1) << "every press with a hit ends its drag";
        // Zero means that no drag is running. A hit code left over here would outlive the release.
        EXPECT_EQ(g.GetDragHitCode(), 0);
    }
}

TEST(SceneGraph, SnapsWithinTheSnapDistanceOnly)
{
    struct Case
    {
        // The mouse goes from x = 10 to 10 + dx, so dx is also where the left edge would be
        // without snapping. The right edge is dx + 50.
        int dx;
        bool ctrl;
        int x;
        std::vector<int> guides;
    } cases[] = {
        {43, false, 50, {100}}, // right edge 93 is 7 from 100: snaps
        {42, false, 42, {}},    // 8 away: does not
        {43, true, 43, {}},     // Ctrl turns snapping off
    };
    for (const Case& c : cases)
    {
        CKXSceneGraph g(nullptr);
        g.SetSceneSize(400, 300);
        auto* a = new Box(&g, wxRect(0, 0, 50, 50));
        g.InsertItem(a);
        g.InsertItem(new Box(&g, wxRect(100, 0, 50, 50)));
        // The events are sent one by one here because the snap positions and guides have to be
        // read between press and release.
        wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, 10, 10, true, c.ctrl);
        g.OnLeftDown(down);
        // The positions are gathered at the press: 100 and 150 are the two vertical edges of the
        // other box. If the dragged box added its own edges, it could snap to where it started.
        EXPECT_EQ(g.GetSnapPositionsX(), (KXSnapPositions{100, 150})) << "the dragged item adds none";
        wxMouseEvent move = Mouse(wxEVT_MOTION, 10 + c.dx, 10, true, c.ctrl);
        g.OnMouseMove(move);
        EXPECT_EQ(a->m_box.x, c.x) << "dx " << c.dx;
        EXPECT_EQ(g.GetGuidesX(), c.guides) << "dx " << c.dx;
        // Both boxes have their top at 0 and their bottom at 50, yet a purely horizontal move
        // shows no guide for y.
        EXPECT_TRUE(g.GetGuidesY().empty());
        EXPECT_EQ(g.GetSnappedOffsetX(), CKXSceneGraph::kNoOffset);
        if (!c.guides.empty())
        {
            // Guides run across the whole scene, so the dirty area has to cover all of it with a
            // margin of 15 on each side: 400 + 30 by 300 + 30.
            EXPECT_TRUE(g.GetDirtyRect().Contains(wxRect(-15, -15, 430, 330)));
        }
        wxMouseEvent up = Mouse(wxEVT_LEFT_UP, 10 + c.dx, 10);
        g.OnLeftUp(up);
        // The release takes the guides away, since they belong to the running drag only.
        EXPECT_TRUE(g.GetGuidesX().empty());
    }
    {
        CKXSceneGraph g(nullptr);
        g.SetSnapEnabled(false);
        auto* a = new Box(&g, wxRect(0, 0, 50, 50));
        g.InsertItem(a);
        g.InsertItem(new Box(&g, wxRect(100, 0, 50, 50)));
        // The same move as the first case above, dx 43, which would snap to 50 if snapping were
        // on.
        Drag(g, {10, 10}, {{53, 10}});
        EXPECT_EQ(a->m_box.x, 43) << "snapping switched off";
    }
}

TEST(SceneGraph, TiedEdgesShowEveryGuideAndTheLargestEdgeSetsTheOffset)
{
    CKXSceneGraph g(nullptr);
    auto* a = new Box(&g, wxRect(0, 0, 50, 50));
    g.InsertItem(a);
    // At y = 200 these boxes are far from the dragged one, so only their x edges matter.
    g.InsertItem(new Box(&g, wxRect(100, 200, 10, 10))); // x 100, 110
    g.InsertItem(new Box(&g, wxRect(144, 200, 10, 10))); // x 144, 154
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, 10, 10, true);
    g.OnLeftDown(down);
    // Left edge 97 is 3 from 100, right edge 147 is 3 from 144.
    wxMouseEvent move = Mouse(wxEVT_MOTION, 107, 10, true);
    g.OnMouseMove(move);
    // Both edges are equally near to a line, so both lines are shown, even though the box can be
    // aligned to just one of them.
    EXPECT_EQ(g.GetGuidesX(), (std::vector<int>{100, 144}));
    // Following the left edge would give x = 100. The right edge gives 144 - 50 = 94.
    EXPECT_EQ(a->m_box.x, 94) << "the right edge's offset (144 - 50) wins";
}

TEST(SceneGraph, KeyboardNudgingAndResizing)
{
    CKXSceneGraph g(nullptr);
    auto* box = new Box(&g, wxRect(10, 10, 20, 20));
    g.InsertItem(box);

    // Key events are created already skipped, so a skipped event after the call means that the
    // graph did not handle it.
    wxKeyEvent idle = Key(wxEVT_KEY_DOWN, WXK_RIGHT);
    g.OnKeyDown(idle);
    EXPECT_TRUE(idle.GetSkipped()) << "nothing selected: the key goes on";

    box->SetSelected(true);
    // Checks on every press that the graph took the key, which it shows by clearing the skipped
    // state.
    auto press = [&](int code, bool shift, bool ctrl) {
        wxKeyEvent down = Key(wxEVT_KEY_DOWN, code, shift, ctrl);
        g.OnKeyDown(down);
        EXPECT_FALSE(down.GetSkipped());
    };
    auto release = [&](int code) {
        wxKeyEvent up = Key(wxEVT_KEY_UP, code);
        g.OnKeyUp(up);
        EXPECT_FALSE(up.GetSkipped());
    };
    press(WXK_RIGHT, true, false);
    EXPECT_EQ(box->m_box, wxRect(10, 10, 21, 20)) << "Shift+Right widens by 1";
    // Shift is up, but Right has not been released, so the drag begun as a resize of the right
    // edge goes on. That edge ignores vertical steps, and the box stays 21 wide and 20 high.
    press(WXK_DOWN, false, false);
    EXPECT_EQ(box->m_box, wxRect(10, 10, 21, 20)) << "the running drag resizes the right edge";
    // Letting go of the arrow key ends the drag. Without this the next press would continue the
    // old one.
    release(WXK_RIGHT);
    EXPECT_EQ(box->endDrags, 1);
    EXPECT_FALSE(g.IsKeyboardDrag());

    press(WXK_RIGHT, true, true);
    // The width goes from 21 to 31, a step of 10 with Ctrl instead of 1.
    release(WXK_RIGHT);
    EXPECT_EQ(box->m_box, wxRect(10, 10, 31, 20)) << "Ctrl+Shift+Right widens by 10";

    // Without Shift the arrows move the box. Left takes x from 10 to 9, then Ctrl+Up takes y from
    // 10 to 0 within the same drag.
    press(WXK_LEFT, false, false);
    press(WXK_UP, false, true);
    // Releasing Up alone ends the drag, although no release for Left was sent.
    release(WXK_UP);
    EXPECT_EQ(box->m_box, wxRect(9, 0, 31, 20));

    wxKeyEvent other = Key(wxEVT_KEY_DOWN, 'A');
    g.OnKeyDown(other);
    // A key that is not used for nudging stays skipped, even with an item selected.
    EXPECT_TRUE(other.GetSkipped());
}

TEST(SceneGraph, AMousePressEndsAKeyboardDrag)
{
    CKXSceneGraph g(nullptr);
    auto* box = new Box(&g, wxRect(10, 10, 20, 20));
    g.InsertItem(box);
    box->SetSelected(true);
    wxKeyEvent down = Key(wxEVT_KEY_DOWN, WXK_RIGHT);
    g.OnKeyDown(down);
    // The click lands outside the box, so the single EndDrag counted below comes from the keyboard
    // drag and not from a mouse drag of the box.
    Click(g, 200, 200);
    EXPECT_FALSE(g.IsKeyboardDrag());
    EXPECT_EQ(box->endDrags, 1);
    // The step of 1 already made by the key is kept; ending the drag does not undo it.
    EXPECT_EQ(box->m_box.x, 11);
}

TEST(SceneGraph, SelectionByClicksAndRubberBand)
{
    FakeView view;
    CKXSceneGraph g(&view);
    auto* a = new Box(&g, wxRect(0, 0, 20, 20));
    auto* b = new Box(&g, wxRect(50, 0, 20, 20));
    g.InsertItem(a);
    g.InsertItem(b);

    Click(g, 5, 5);
    EXPECT_EQ(g.GetSelectedItems(), (std::vector<CKXSceneItem*>{a}));
    EXPECT_EQ(g.GetActiveItem(), a);
    Click(g, 55, 5);
    EXPECT_EQ(g.GetSelectedItems(), (std::vector<CKXSceneItem*>{b})) << "a plain click replaces";

    Click(g, 5, 5, true);
    // The clicked item comes last because the list keeps the order of selection: b was already in
    // it.
    EXPECT_EQ(g.GetSelectedItems(), (std::vector<CKXSceneItem*>{b, a})) << "Ctrl adds at once";
    EXPECT_EQ(g.GetActiveItem(), a);
    // The removal has to wait for the release, because at the press it is not yet known whether a
    // drag of the selection will follow. The drag below relies on this.
    Click(g, 55, 5, true);
    EXPECT_EQ(g.GetSelectedItems(), (std::vector<CKXSceneItem*>{a}))
        << "Ctrl-click on a selected item removes it on release";
    EXPECT_EQ(g.GetActiveItem(), a);

    // A Ctrl-drag of a selected item keeps it selected.
    Drag(g, {5, 5}, {{15, 15}}, true);
    EXPECT_TRUE(a->IsSelected());

    Click(g, 200, 200);
    EXPECT_EQ(g.GetSelectedCount(), 0) << "a click into empty space deselects everything";
    EXPECT_EQ(g.GetActiveItem(), nullptr);

    // The band selects what it meets and lets go of what it no longer meets.
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, 100, 30, true);
    g.OnLeftDown(down);
    EXPECT_EQ(g.GetStartPoint(), wxPoint(100, 30));
    wxMouseEvent m1 = Mouse(wxEVT_MOTION, 60, 10, true);
    g.OnMouseMove(m1);
    // The band now covers x 60 to 100 and y 10 to 30. It meets b, which spans x 50 to 70, but not
    // a.
    EXPECT_EQ(g.GetSelectedItems(), (std::vector<CKXSceneItem*>{b}));
    wxMouseEvent m2 = Mouse(wxEVT_MOTION, 20, 10, true);
    g.OnMouseMove(m2);
    // With its edge at x = 20 the band just touches the right edge of a, and that is enough to
    // select it.
    EXPECT_EQ(g.GetSelectedCount(), 2);
    wxMouseEvent m3 = Mouse(wxEVT_MOTION, 65, 10, true);
    g.OnMouseMove(m3);
    // The selection is worked out again on each move, so shrinking the band to x = 65 drops a and
    // keeps b.
    EXPECT_EQ(g.GetSelectedItems(), (std::vector<CKXSceneItem*>{b}));
    // Cleared so that the check below sees only what the release adds, not the areas of the
    // earlier moves.
    g.ResetDirtyRect();
    wxMouseEvent up = Mouse(wxEVT_LEFT_UP, 65, 10);
    g.OnLeftUp(up);
    // The last band ran from (65, 10) to (100, 30), hence 35 x 20.
    EXPECT_TRUE(g.GetDirtyRect().Contains(wxRect(65, 10, 35, 20))) << "the band is wiped";
}

TEST(SceneGraph, HoverCursorTooltipAndDeletedItems)
{
    struct Tipped : Box
    {
        using Box::Box;
        wxString GetToolTip() const override { return "box"; }
    };
    FakeView view;
    CKXSceneGraph g(&view);
    auto* a = new Tipped(&g, wxRect(0, 0, 20, 20));
    g.InsertItem(a);
    // A motion without a button pressed is hovering: it sets the hover item, cursor and tooltip
    // and starts no drag.
    wxMouseEvent over = Mouse(wxEVT_MOTION, 5, 5);
    g.OnMouseMove(over);
    EXPECT_EQ(g.GetHoverItem(), a);
    EXPECT_EQ(view.cursor, wxCURSOR_SIZING);
    EXPECT_EQ(view.tooltip, "box");
    // The graph clears the skipped state of a move that it has used.
    EXPECT_FALSE(over.GetSkipped());
    wxMouseEvent away = Mouse(wxEVT_MOTION, 50, 50);
    g.OnMouseMove(away);
    EXPECT_EQ(g.GetHoverItem(), nullptr);
    EXPECT_EQ(view.cursor, wxCURSOR_ARROW);
    EXPECT_EQ(view.tooltip, "");

    // Deleting every item must not leave the graph pointing at a dead one.
    wxMouseEvent again = Mouse(wxEVT_MOTION, 5, 5);
    // Makes the item both hovered and, with the next line, active, so that the deletion has two
    // pointers to reset.
    g.OnMouseMove(again);
    a->SetSelected(true);
    ASSERT_EQ(g.GetActiveItem(), a);
    // Destroys a as well, so that pointer must not be followed from here on.
    g.DeleteAllItems();
    EXPECT_EQ(g.GetHoverItem(), nullptr);
    EXPECT_EQ(g.GetActiveItem(), nullptr);
    g.InsertItem(new Box(&g, wxRect(0, 0, 20, 20)));
    wxMouseEvent last = Mouse(wxEVT_MOTION, 5, 5);
    g.OnMouseMove(last);
    // The graph must still work after being emptied: a new item in the same place is found again.
    EXPECT_NE(g.GetHoverItem(), nullptr);
}

TEST(SceneGraph, DirtyAreaAndExtent)
{
    FakeView view;
    CKXSceneGraph g(&view);
    g.SetSceneSize(100, 100);
    auto* box = new Box(&g, wxRect(10, 10, 20, 20), 0);
    g.InsertItem(box);
    // The box lies inside the scene, so the extent is just the scene size.
    EXPECT_EQ(g.GetExtent(), wxRect(0, 0, 100, 100));

    box->SetSelected(true); // refreshes: box plus the frame band at zoom 1 (6 + 1)
    // The band of 7 on each side turns x = 10 into 3 and a width of 20 into 34.
    EXPECT_EQ(g.GetDirtyRect(), wxRect(3, 3, 34, 34));

    // A drag inside the scene: the old and new areas are dirty, nothing is repainted whole.
    Drag(g, {15, 15}, {{35, 15}});
    EXPECT_EQ(box->m_box, wxRect(30, 10, 20, 20));
    // The old area spans x 3 to 37 and the new one, 20 further right, x 23 to 57. Together they
    // are 54 wide.
    EXPECT_EQ(g.GetDirtyRect(), wxRect(3, 3, 54, 34));
    EXPECT_EQ(view.refreshes, 0);

    g.ResetDirtyRect();
    // Moves the box by 80 to x = 110, so its right edge at 130 goes past the scene width of 100.
    Drag(g, {35, 15}, {{115, 15}});
    EXPECT_EQ(box->m_box, wxRect(110, 10, 20, 20));
    EXPECT_EQ(g.GetExtent(), wxRect(0, 0, 130, 100)) << "the release updates the extent";
    // Still one after two drags: the first did not change the extent and so asked for no update.
    EXPECT_EQ(view.virtualSizeUpdates, 1);
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_TRUE(g.GetDirtyRect().IsEmpty()) << "a whole repaint replaces the dirty area";

    // At zoom 2 the frame band is 3 + 1 scene units.
    view.zoom = 2;
    box->Refresh();
    g.ResetDirtyRect();
    // Refreshed a second time after the reset, so the area checked comes from the box at rest at
    // the new zoom. A band of 4 gives 110 - 4 = 106 and 20 + 8 = 28.
    box->Refresh();
    EXPECT_EQ(g.GetDirtyRect(), wxRect(106, 6, 28, 28));
}

TEST(SceneGraph, DrawsOnlyWhatMeetsTheClipAndTheActiveFrame)
{
    CKXSceneGraph g(nullptr);
    auto* a = new Box(&g, wxRect(10, 10, 30, 30), KXSCENE_EDIT_RESIZABLE, 0xFFFF0000u);
    auto* b = new Box(&g, wxRect(100, 10, 30, 30), KXSCENE_EDIT_RESIZABLE, 0xFF0000FFu);
    g.InsertItem(a);
    g.InsertItem(b);
    a->SetSelected(true);
    // The bitmap is wide enough for both boxes, so b is left out because of the 60 x 60 clip and
    // not because it is off the bitmap.
    CKXGraphicsBitmap bmp(160, 60);
    std::unique_ptr<CKXGraphicsContext> gc(CKXGraphicsContext::CreateFromBitmap(bmp));
    ASSERT_TRUE(gc && gc->IsOk());
    // Without antialiasing the pixels have exact colours, which the comparisons below need.
    gc->SetAntialias(false);
    g.Draw(gc.get(), wxRect(0, 0, 60, 60));
    // The context is destroyed before the pixels are read, so that no drawing is still pending in
    // it.
    gc.reset();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 0);
    EXPECT_EQ(bmp.GetPixel(25, 25), wxColour(255, 0, 0));
    // The active frame: its edge handle is filled green, its outline blue.
    EXPECT_EQ(bmp.GetPixel(25, 10), wxColour(0, 255, 0));
    // x = 18 lies between the corner handle at 10 and the middle one at 25, so it shows the bare
    // outline. Either of two rows is accepted, as a line on the edge may fall on row 9 or 10.
    EXPECT_TRUE(bmp.GetPixel(18, 9) == wxColour(0, 128, 255) ||
                bmp.GetPixel(18, 10) == wxColour(0, 128, 255));
}

TEST(SceneGroup, BoxHitAndProportionalResize)
{
    CKXSceneGraph g(nullptr);
    auto* group = new Group(&g);
    auto* c1 = new Box(&g, wxRect(0, 0, 10, 10));
    auto* c2 = new Box(&g, wxRect(20, 20, 10, 10));
    auto* fixed = new Box(&g, wxRect(20, 0, 4, 4), 0);
    group->InsertItem(c1);
    group->InsertItem(c2);
    group->InsertItem(fixed);
    g.InsertItem(group);
    // The group has no rectangle of its own here: its box is the union of the children's boxes.
    EXPECT_EQ(group->GetBox(), wxRect(0, 0, 30, 30));
    EXPECT_EQ(group->HitTest(wxPoint(15, 15), KXSCENE_PASS_BODY), KXHIT_NONE)
        << "the space between children is not the group's body";
    EXPECT_EQ(group->HitTest(wxPoint(5, 5), KXSCENE_PASS_BODY), KXHIT_BODY);
    EXPECT_EQ(c1->GetTopLevelGroup(), group);
    // The group has no group above it and does not count as its own.
    EXPECT_EQ(group->GetTopLevelGroup(), nullptr);

    Click(g, 5, 5);
    ASSERT_TRUE(group->IsSelected());
    EXPECT_EQ(group->GetSelectedCount(), 0) << "the first click selects the group only";
    // The bottom-right handle of the group's frame (its box inflated by 5) is at (34, 34).
    Drag(g, {34, 34}, {{64, 64}});
    // The drag of 30 takes the box from 30 to 60, a scale of 2 on both axes.
    EXPECT_EQ(group->GetBox(), wxRect(0, 0, 60, 60));
    EXPECT_EQ(c1->m_box, wxRect(0, 0, 20, 20));
    EXPECT_EQ(c2->m_box, wxRect(40, 40, 20, 20));
    // Its mapped box is (40, 0, 8, 8). Keeping its own size of 4 x 4, it sits in the middle of
    // that, at 40 + 2 and 0 + 2.
    EXPECT_EQ(fixed->m_box, wxRect(42, 2, 4, 4)) << "not resizable: centred on its mapped box";

    // Dragging an unselected group moves every child with it.
    Click(g, 200, 200);
    Drag(g, {10, 10}, {{20, 15}});
    EXPECT_EQ(group->GetSelectedCount(), 0);
    EXPECT_EQ(c1->m_box, wxRect(10, 5, 20, 20));
    EXPECT_EQ(group->GetBox(), wxRect(10, 5, 60, 60));
}

TEST(SceneGroup, SelectionInsideTheGroup)
{
    FakeView view;
    CKXSceneGraph g(&view);
    auto* group = new Group(&g);
    auto* c1 = new Box(&g, wxRect(0, 0, 10, 10));
    auto* c2 = new Box(&g, wxRect(20, 20, 30, 30));
    group->InsertItem(c1);
    group->InsertItem(c2);
    g.InsertItem(group);

    Click(g, 5, 5);
    EXPECT_EQ(g.GetActiveItem(), group);
    // The group stays selected while the child becomes selected within it and takes over the
    // active state.
    Click(g, 35, 35);
    EXPECT_TRUE(group->IsSelected());
    EXPECT_EQ(group->GetSelectedItems(), (std::vector<CKXSceneItem*>{c2}))
        << "a click on a selected group selects the child under the mouse";
    EXPECT_EQ(g.GetActiveItem(), c2);
    EXPECT_TRUE(group->IsActive(true));
    // With true an active child counts as well; with false only the group itself does, and the
    // child is active here.
    EXPECT_FALSE(group->IsActive(false));
    std::vector<CKXSceneItem*> sel;
    group->CollectSelected(sel);
    // The group is selected too, but it gives only its selected child, so an action on the result
    // leaves the other children alone.
    EXPECT_EQ(sel, (std::vector<CKXSceneItem*>{c2}));

    // Dragging the selected child moves it alone.
    Drag(g, {35, 35}, {{45, 35}});
    EXPECT_EQ(c2->m_box, wxRect(30, 20, 30, 30));
    EXPECT_EQ(c1->m_box, wxRect(0, 0, 10, 10));
    // c2 now reaches x = 60 and y = 50, and c1 still holds the corner at the origin.
    EXPECT_EQ(group->GetBox(), wxRect(0, 0, 60, 50)) << "the release recomputes the group box";

    c2->SetSelected(false);
    EXPECT_EQ(g.GetActiveItem(), group) << "the active state returns to the group";

    // The group is still selected, so a single click is enough to select the child.
    Click(g, 5, 5);
    ASSERT_EQ(group->GetSelectedItems(), (std::vector<CKXSceneItem*>{c1}));
    group->SetSelected(false);
    EXPECT_EQ(group->GetSelectedCount(), 0) << "no child stays selected in an unselected group";
    EXPECT_FALSE(c1->IsSelected());

    // A double click reaches the children only.
    struct DClick : Box
    {
        using Box::Box;
        void OnLeftDClick(wxMouseEvent& e, int mode) override
        {
            ++clicks;
            // The base handler still runs, so the check of the skipped state below covers the
            // normal handling too.
            Box::OnLeftDClick(e, mode);
        }
        int clicks = 0;
    };
    auto* d = new DClick(&g, wxRect(0, 60, 10, 10));
    group->InsertItem(d);
    wxMouseEvent dc = Mouse(wxEVT_LEFT_DCLICK, 5, 65);
    g.OnLeftDClick(dc);
    // The group is not selected at this point, so a double click does not depend on the group
    // having been clicked first.
    EXPECT_EQ(d->clicks, 1);
    EXPECT_FALSE(dc.GetSkipped());
}
