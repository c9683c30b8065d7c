// The capture area's marking windows on a private X server, over a window of another
// process, driven by xdotool.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>

#include <glib.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "capture/kxcapture.h"
#include "capture/kxareamanager.h"
#include "capture/kxcaptureareawnd.h"
#include "capture/kxcapturecmdsframe.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcapturesettings.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace {

using namespace std::chrono_literals;

// Registering during static initialization puts the environment in place before RUN_ALL_TESTS
// starts. GoogleTest owns the object and deletes it, so the pointer exists only to give the call
// an initializer.
[[maybe_unused]] ::testing::Environment* const g_areaToolkit = ::testing::AddGlobalTestEnvironment(
    new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

// The mask drops the top byte, so callers compare plain 0xRRGGBB values. at(0) throws when the
// grab yields no pixels, which fails the test instead of reading past an empty buffer.
std::uint32_t AreaPixel(int x, int y)
{
    return kxGrabScreenRect(x, y, 1, 1).pixels.at(0) & 0xFFFFFF;
}

constexpr std::uint32_t kFrameGreen = 0x00A400;

// wxWidgets wants top-level windows ended through Destroy(), which may put the delete off until
// pending events are handled. A plain delete from unique_ptr would skip that.
struct Destroyer
{
    void operator()(wxWindow* w) const { w->Destroy(); }
};

TEST(KXCaptureArea, FrameLiesOutsideTheRectangleAndLetsClicksThrough)
{
    kxtest::ChildProcess target({KXTEST_WINDOW_PATH, "Under the area", "100", "100", "400", "300"},
                                {"GTK_A11Y=none"});
    // Waiting for red before the area exists proves that the other process has painted, so a later
    // change at this point comes from the area or from the click.
    ASSERT_TRUE(kxtest::WaitUntil([] { return AreaPixel(300, 250) == 0xFF0000; }, 30s));

    KXCaptureAreaNormal area(nullptr, wxRect(100, 100, 400, 300), 0x2C);
    // The frame adds 4 pixels on each side: 100 - 4 = 96, 400 + 8 = 408 and 300 + 8 = 308.
    EXPECT_EQ(area.GetWindow()->GetScreenRect(), wxRect(96, 96, 408, 308));
    area.Show(true);
    // The busy banner covers the centre and takes the mouse there.
    const bool shown = kxtest::PumpUntil([] { return AreaPixel(200, 96) == kFrameGreen && AreaPixel(300, 250) != 0xFF0000; });
    ASSERT_TRUE(shown) << std::hex << AreaPixel(200, 96) << " " << AreaPixel(300, 250) << " " << AreaPixel(96, 96);
    // The window spans x 96 to 503 and y 96 to 403, so these two probes are its extreme corners.
    // At y 200, x 99 is the last column of the left bar, 95 lies just outside it, and 100 is the
    // first captured column, still the target's red.
    EXPECT_EQ(AreaPixel(96, 96), kFrameGreen);
    EXPECT_EQ(AreaPixel(503, 403), kFrameGreen);
    EXPECT_EQ(AreaPixel(99, 200), kFrameGreen);
    EXPECT_NE(AreaPixel(95, 200), kFrameGreen);
    EXPECT_EQ(AreaPixel(100, 200), 0xFF0000u);

    // The banner has to go first, or it would take the click at the centre. The target turning
    // from red to blue then shows that the press passed through the area's window into the other
    // process.
    area.ShowBusy(false);
    ASSERT_TRUE(kxtest::PumpUntil([] { return AreaPixel(300, 250) == 0xFF0000; }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "300", "250", "click", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil([] { return AreaPixel(300, 250) == 0x0000FF; }));

    // A screenshot of the capture rectangle holds the application only.
    const KXScreenBitmap shot = kxGrabScreenRect(100, 100, 400, 300);
    // The count is checked first because an empty grab would let the loop below pass without
    // comparing anything.
    ASSERT_EQ(shot.pixels.size(), 400u * 300u);
    for (std::uint32_t p : shot.pixels)
        ASSERT_EQ(p & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(area.GetRect(), wxRect(100, 100, 400, 300));
}

TEST(KXCaptureArea, SetAreaRectClampsToTheDisplays)
{
    const wxRect bounds = kxGetVirtualScreenRect();
    ASSERT_FALSE(bounds.IsEmpty());
    struct Case
    {
        int style;
        wxRect request;
        wxRect expected;
    };
    // Requests below the minimum grow to 5x5 and oversized ones shrink to the screen. One that
    // hangs over an edge is pushed back with its size kept: x = width - 50 with a width of 100
    // ends 50 pixels too far, so it lands at width - 100.
    const Case cases[] = {
        {0x1F, {50, 60, 2, 2}, {50, 60, 5, 5}},
        {0x1F, {0, 0, bounds.width * 2, bounds.height + 10}, {0, 0, bounds.width, bounds.height}},
        {0x1F, {bounds.width - 50, bounds.height - 20, 100, 40},
         {bounds.width - 100, bounds.height - 40, 100, 40}},
        {0x1F, {-30, -30, 100, 100}, {0, 0, 100, 100}},
        // The capture kind moves the frame but keeps its size.
        {0x2C, {300, 310, 2, 2}, {300, 310, 200, 150}},
        // Nothing settable: the request is ignored.
        {0x40, {300, 310, 2, 2}, {10, 10, 200, 150}},
    };
    // Each case gets a fresh area, so no result depends on the case before, and an ignored request
    // leaves exactly the starting rectangle 10,10 200x150.
    for (const Case& c : cases) {
        KXCaptureAreaNormal area(nullptr, wxRect(10, 10, 200, 150), c.style);
        area.SetRect(c.request);
        EXPECT_EQ(area.GetRect(), c.expected) << "style " << c.style << " request " << c.request.x << ","
                                              << c.request.y << " " << c.request.width << "x"
                                              << c.request.height;
    }
    // Window sizes per line and handles.
    const struct
    {
        int style;
        int margin;
    } outers[] = {{0x0A, 7}, {0x08, 4}, {0x42, 6}, {0x40, 2}};
    // The margin counts on both sides: style 0x0A with margin 7 turns 100,100 50x40 into 93,93
    // 64x54.
    for (const auto& o : outers) {
        KXCaptureAreaNormal area(nullptr, wxRect(100, 100, 50, 40), o.style);
        EXPECT_EQ(area.GetWindow()->GetOuterRect(), wxRect(100 - o.margin, 100 - o.margin, 50 + 2 * o.margin,
                                                           40 + 2 * o.margin));
    }
}

TEST(KXCaptureArea, CrosshairAndBusyFollowTheStyle)
{
    // With only this style the area refuses the crosshair: the call returns, but the bit stays
    // clear.
    KXCaptureAreaNormal fixed(nullptr, wxRect(10, 10, 100, 100), kxAREA_POS_SETTABLE);
    fixed.ShowCrosshair(true);
    EXPECT_EQ(fixed.GetWindow()->GetAreaStyle() & kxAREA_CROSSHAIR, 0);
    KXCaptureAreaNormal movable(nullptr, wxRect(10, 10, 100, 100), 0x2C);
    movable.ShowCrosshair(true);
    EXPECT_NE(movable.GetWindow()->GetAreaStyle() & kxAREA_CROSSHAIR, 0);
    movable.ShowBusy(false);
    movable.ShowCrosshair(false);
    // The exact comparison shows that withdrawing the banner and the crosshair leaves the other
    // style bits alone: 0x2C ends as 0x0C.
    EXPECT_EQ(movable.GetWindow()->GetAreaStyle(), 0x0C);
}

TEST(KXCaptureArea, LeftHandleDragKeepsTheRightEdge)
{
    KXCaptureAreaNormal area(nullptr, wxRect(200, 200, 300, 200), 0x0F);
    int changed = 0;
    int ended = 0;
    // The area must already hold the new rectangle when the event goes out, so a handler may read
    // either one.
    area.Bind(kxEVT_AREA_CHANGED, [&](KXCaptureAreaEvent& e) {
        ++changed;
        EXPECT_EQ(e.GetRect(), area.GetRect());
    });
    area.Bind(kxEVT_AREA_DRAG_END, [&](KXCaptureAreaEvent&) { ++ended; });
    area.Show(true);
    KXCaptureAreaWnd* wnd = area.GetWindow();
    // The left-middle handle sits on the frame line's middle: (198, 300) on screen.
    ASSERT_TRUE(kxtest::PumpUntil([] { return AreaPixel(198, 300) == 0xFFFFFF; }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "198", "300", "mousedown", "1"}));
    // The press is handled asynchronously. Moving before the drag mode is set could let the motion
    // arrive as an ordinary hover and leave the rectangle unchanged.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return wnd->GetDragMode() == 2; }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "350", "300"}));
    // The grab point keeps its distance from the edge: pressed at 198 with the edge at 200, the
    // pointer at 350 puts the edge at 352. The right edge stays at 499, since only x and width
    // change.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return area.GetRect().x == 352; }));
    EXPECT_EQ(area.GetRect().GetRight(), 499);
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "700", "300"}));
    // Pulling past the right edge neither flips nor moves the rectangle. The width stops at 21, so
    // x = 499 - 21 + 1 = 479. This drag limit is larger than the 5 pixels that SetRect accepts
    // further down.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return area.GetRect().width == 21; }));
    EXPECT_EQ(area.GetRect(), wxRect(479, 200, 21, 200));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mouseup", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return wnd->GetDragMode() == 0; }));
    // The number of change events depends on how the motion is delivered, so only a lower bound
    // holds, while one drag must end exactly once.
    EXPECT_GE(changed, 2);
    EXPECT_EQ(ended, 1);
    // A request while no drag runs applies again.
    area.SetRect(wxRect(10, 10, 2, 2));
    EXPECT_EQ(area.GetRect(), wxRect(10, 10, 5, 5));
}

TEST(KXCaptureArea, ElementAreaBarsMoveTogether)
{
    // The constructor applies the same 5x5 minimum as SetRect does for the normal area.
    KXCaptureArea4UIA area(nullptr, wxRect(300, 200, 2, 2));
    EXPECT_EQ(area.GetRect(), wxRect(300, 200, 5, 5));
    area.SetRect(wxRect(300, 200, 200, 100));
    // The bars are 4 pixels thick and lie outside the rectangle: left at 300 - 4 = 296, right at
    // 300 + 200 = 500, top at 196, bottom at 200 + 100 = 300. Each runs 8 pixels longer than the
    // side it marks, so the corners are covered.
    EXPECT_EQ(area.GetPiece(1)->GetWindowRect(), wxRect(296, 196, 4, 108));
    EXPECT_EQ(area.GetPiece(2)->GetWindowRect(), wxRect(500, 196, 4, 108));
    EXPECT_EQ(area.GetPiece(3)->GetWindowRect(), wxRect(296, 196, 208, 4));
    EXPECT_EQ(area.GetPiece(4)->GetWindowRect(), wxRect(296, 300, 208, 4));
    std::vector<int> ids;
    int ended = 0;
    // Though a single bar is dragged, listeners must see one area: the id is -1 in every event,
    // not the number of the bar.
    area.Bind(kxEVT_AREA_CHANGED, [&](KXCaptureAreaEvent& e) { ids.push_back(e.GetId()); });
    area.Bind(kxEVT_AREA_DRAG_END, [&](KXCaptureAreaEvent& e) {
        EXPECT_EQ(e.GetId(), -1);
        ++ended;
    });
    area.ShowBusy(false);
    area.Show(true);
    // With neither banner nor crosshair to draw, the pane stays hidden even though the area is
    // shown.
    EXPECT_FALSE(area.GetPane()->IsShown());
    ASSERT_TRUE(kxtest::PumpUntil([] { return AreaPixel(501, 250) == kFrameGreen && AreaPixel(400, 250) != kFrameGreen; }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "501", "250", "mousedown", "1"}));
    // The right bar must hold the mouse before the pointer moves, because the 10 pixel move soon
    // takes it off the 4 pixel wide bar.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return wxWindow::GetCapture() == area.GetPiece(2); }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "511", "250", "mouseup", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return ended == 1; }));
    // Dragging a bar moves the whole area by the pointer's 10 pixels and does not resize it.
    EXPECT_EQ(area.GetRect(), wxRect(310, 200, 200, 100));
    // Without this check the loop would also pass if no change event had arrived.
    ASSERT_FALSE(ids.empty());
    for (int id : ids)
        EXPECT_EQ(id, -1);
    EXPECT_EQ(area.GetPiece(1)->GetWindowRect(), wxRect(306, 196, 4, 108));
    // The crosshair alone shows the pane, which hides again when it goes.
    area.ShowCrosshair(true);
    EXPECT_TRUE(area.GetPane()->IsShown());
    area.ShowCrosshair(false);
    EXPECT_FALSE(area.GetPane()->IsShown());
}

TEST(KXAreaManager, PanningFollowsThePointer)
{
    struct Case
    {
        wxRect area;
        int px, py, speed;
        bool moves;
        wxPoint to;
    };
    // Panning starts when the pointer leaves the middle half. For x 500 and width 400 the left
    // quarter line is 600, so 599 pans by the speed to 470. Results are held on the 1920x1080
    // screen: 20 - 30 becomes 0, and 1000 + 1000 becomes 1920 - 800 = 1120.
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 5, 5, 30, false, {}},              // covers the screen
        {{500, 300, 400, 300}, 700, 450, 30, false, {}},        // middle half
        {{500, 300, 400, 300}, 599, 450, 30, true, {470, 300}}, // just left of the quarter line
        {{20, 300, 800, 300}, 5, 450, 30, true, {0, 300}},      // wanted x below 0
        {{1000, 300, 800, 300}, 1900, 450, 1000, true, {1120, 300}},
        {{500, 10, 400, 300}, 700, 300, 30, true, {500, 40}},
    };
    for (const Case& c : cases) {
        wxPoint to;
        EXPECT_EQ(KXAreaManager::ComputePan(c.area, c.px, c.py, c.speed, 1920, 1080, to), c.moves) << c.px;
        if (c.moves) {
            EXPECT_EQ(to, c.to) << c.px;
        }
    }

    // Through the manager: the move reaches the area, the panel and the capture manager.
    KXCaptureManager* manager = KXCaptureManager::Get();
    // The capture manager is shared, so it is given the same starting rectangle as the area. A
    // value left by another test cannot then stand in for the result of the pan.
    manager->SetCaptureRect(wxRect(20, 300, 800, 300));
    KXAreaManager areas(nullptr, wxRect(20, 300, 800, 300), false);
    areas.AutoPan(-40, 450, 30);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return areas.GetRect().x == 0; }));
    EXPECT_EQ(manager->GetCaptureRect(), wxRect(0, 300, 800, 300));
    // The panel normally starts 6 pixels left of the area, as 94 for 100 in the next test. Here
    // that would be -6, so x is held at 0.
    EXPECT_EQ(areas.GetPanel()->GetPosition(), wxPoint(0, 300 + 300 + 10 - 1 + 4));
}

TEST(KXAreaManager, PanelSitsBesideTheArea)
{
    // The dialog's style with a settable size.
    KXAreaManager areas(nullptr, wxRect(100, 100, 400, 300), 0x65);
    KXCaptureCmdsFrame* panel = areas.GetPanel();
    const wxSize size = panel->GetSize();
    EXPECT_EQ(size, panel->GetLayout().size);
    EXPECT_EQ(panel->GetPosition(), wxPoint(94, 413));
    const wxRect screen = kxGetVirtualScreenRect();
    // No room is left below, so the panel goes above: the outline starts 10 pixels over the area,
    // at height - 180, and the panel ends 4 pixels above that.
    areas.MoveArea(wxRect(100, screen.height - 170, 400, 170));
    EXPECT_EQ(panel->GetPosition(), wxPoint(94, screen.height - 180 - size.y - 4));
    // An area of full height leaves room neither above nor below, so the panel sits inside its
    // lower right corner, 4 pixels in from the last column, 499, and from the last row.
    areas.MoveArea(wxRect(100, 0, 400, screen.height));
    EXPECT_EQ(panel->GetPosition(), wxPoint(499 - 4 - size.x, screen.height - 1 - 4 - size.y));

    // A panel the author put elsewhere stays there when the area moves...
    areas.MoveArea(wxRect(100, 100, 400, 300));
    panel->m_detached = true;
    panel->Move(1200, 900);
    areas.MoveArea(wxRect(150, 100, 400, 300));
    EXPECT_EQ(panel->GetPosition(), wxPoint(1200, 900));
    // ...and follows again only after a drag of the area brings its outline over the panel.
    KXCaptureAreaEvent dragged(kxEVT_AREA_CHANGED, -1, wxRect(700, 500, 500, 395));
    areas.GetArea()->ProcessEvent(dragged);
    EXPECT_FALSE(panel->m_detached);
    EXPECT_EQ(panel->GetPosition(), wxPoint(694, 500 + 395 + 10 - 1 + 4));
}

// A capture starts with its panel under the area, not at the screen's corner.
TEST(KXAreaManager, ACaptureStartsWithThePanelUnderTheArea)
{
    KXAreaManager areas(nullptr, wxRect(100, 100, 400, 300), false);
    EXPECT_EQ(areas.GetPanel()->GetPosition(), wxPoint(94, 413));
}

TEST(KXAreaManager, CrosshairWaitsAndAQuickResumeCancelsIt)
{
    KXAreaManager areas(nullptr, wxRect(100, 100, 400, 300), false);
    // The cast is unchecked. It relies on a manager built with these arguments holding a
    // KXCaptureAreaNormal.
    auto* area = static_cast<KXCaptureAreaNormal*>(areas.GetArea());
    areas.ShowCrosshair(true, 300);
    areas.ShowCrosshair(false, 0);
    // Watching for 800 ms outlasts the 300 ms delay, so a timer that was not cancelled would be
    // caught. Events are pumped in the loop because a pending timer could not fire otherwise.
    const auto until = std::chrono::steady_clock::now() + 800ms;
    while (std::chrono::steady_clock::now() < until) {
        kxtest::PumpToolkitEvents();
        ASSERT_EQ(area->GetWindow()->GetAreaStyle() & kxAREA_CROSSHAIR, 0);
        std::this_thread::sleep_for(20ms);
    }
    // This is the counter-check: the crosshair does appear after its delay, so the silence above
    // came from the cancel.
    areas.ShowCrosshair(true, 50);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return (area->GetWindow()->GetAreaStyle() & kxAREA_CROSSHAIR) != 0; }));
}

TEST(KXCaptureCmdsFrame, HintsFollowTheHotKeySettings)
{
    KXCaptureSettings settings;
    settings.hkusehotkey = false;
    const wxArrayString off = KXCaptureCmdsFrame::BuildHints(settings);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0], "Tip: Enable hotkeys for quick and easy control");

    settings.hkusehotkey = true;
    settings.capmode = 1;
    const wxArrayString motion = KXCaptureCmdsFrame::BuildHints(settings);
    ASSERT_EQ(motion.size(), 3u);
    EXPECT_TRUE(motion[0].StartsWith("Press ")) << motion[0];
    EXPECT_TRUE(motion[0].EndsWith(" to stop")) << motion[0];
    settings.capmode = 0;
    EXPECT_EQ(KXCaptureCmdsFrame::BuildHints(settings).size(), 6u);

    // The panel shows no hint before its timer, then each hint for three ticks.
    KXCaptureCmdsFrame* panel = new KXCaptureCmdsFrame(nullptr, wxPoint(10, 10));
    // The owner destroys the panel on every way out, including an early return from a failed
    // ASSERT. The hints reference below points into the panel and relies on that lifetime.
    std::unique_ptr<wxWindow, Destroyer> owner(panel);
    const wxArrayString& hints = panel->GetLayout().hints;
    ASSERT_FALSE(hints.empty());
    EXPECT_TRUE(panel->GetCurrentHint().empty());
    panel->StartTimer();
    EXPECT_TRUE(panel->IsTimerRunning());
    EXPECT_EQ(panel->GetCurrentHint(), hints[0]);
    for (int i = 0; i < 3; ++i)
        panel->Tick();
    // The modulo covers a list with a single hint, where the rotation comes back to the first.
    EXPECT_EQ(panel->GetCurrentHint(), hints[1 % hints.size()]);
    // While no full-motion recording runs, its stop hint never shows; its start hint does.
    std::set<wxString> shown;
    // At three ticks per hint, 3 * size steps cover a full round from any starting point. The set
    // drops the repeats, so its size counts the distinct hints shown.
    for (size_t i = 0; i < 3 * hints.size(); ++i, panel->Tick())
        shown.insert(panel->GetCurrentHint());
    EXPECT_EQ(shown.size(), hints.size() - 1);
    EXPECT_EQ(shown.count("Press F9 to start full motion recording"), 1u);
    EXPECT_EQ(shown.count("Press F10 to stop full motion recording"), 0u);
    // Buttons hit only on their icons.
    const wxRect& buttons = panel->GetLayout().buttonsRect;
    // The offsets fit icons 24 pixels wide placed 40 apart: 8 to 31, 48 to 71, and on from 88.
    // Offset 40 falls in the gap between the first two and gives 4, not a button number.
    EXPECT_EQ(panel->HitTest(wxPoint(buttons.x + 8, buttons.y + 8)), 1);
    EXPECT_EQ(panel->HitTest(wxPoint(buttons.x + 48 + 23, buttons.y + 31)), 2);
    EXPECT_EQ(panel->HitTest(wxPoint(buttons.x + 88, buttons.y + 20)), 3);
    EXPECT_EQ(panel->HitTest(wxPoint(buttons.x + 40, buttons.y + 20)), 4);
}

TEST(KXAreaManager, DraggingThePanelDetachesIt)
{
    KXAreaManager areas(nullptr, wxRect(100, 100, 400, 300), 0x64);
    areas.Show();
    KXCaptureCmdsFrame* panel = areas.GetPanel();
    ASSERT_TRUE(panel->IsShown());
    EXPECT_FALSE(panel->IsTimerRunning()) << "the dialog kind never starts the timer";
    const wxPoint start = panel->GetPosition();
    // The panel's grey frame, away from its buttons.
    const wxPoint grab = start + wxPoint(3, 3);
    // The grey pixel shows that the panel is mapped and painted, so the press lands on it and not
    // on whatever was there before.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return AreaPixel(grab.x, grab.y) == 0xD9D9D9; }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(grab.x), std::to_string(grab.y), "mousedown", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return wxWindow::GetCapture() == panel; }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(grab.x + 200), std::to_string(grab.y + 100)}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return panel->GetPosition() == start + wxPoint(200, 100); }));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mouseup", "1"}));
    // The area moves only after the release has been handled, so the final check tests the
    // detached flag and not a drag still under way.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return wxWindow::GetCapture() == nullptr; }));
    EXPECT_TRUE(panel->m_detached);
    areas.MoveArea(wxRect(150, 150, 400, 300));
    EXPECT_EQ(panel->GetPosition(), start + wxPoint(200, 100));
}

} // namespace
