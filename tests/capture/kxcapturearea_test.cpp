// The capture area's marking windows on a private X server, over a window of another
// process, driven by xdotool.
#include <gtest/gtest.h>

#include <memory>

#include <glib.h>
#include <wx/app.h>
#include <wx/init.h>

#include "capture/kxcapture.h"
#include "capture/kxcaptureareawnd.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;

class AreaToolkitEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_capture_area";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxTheApp->SetAppName("Pellora");
        m_started = true;
    }
    void TearDown() override
    {
        if (m_started)
            wxEntryCleanup();
    }

private:
    bool m_started = false;
};

[[maybe_unused]] ::testing::Environment* const g_areaToolkit =
    ::testing::AddGlobalTestEnvironment(new AreaToolkitEnvironment);

void PumpAreaEvents()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    wxTheApp->ProcessPendingEvents();
}

template <class Pred>
bool PumpUntil(Pred pred, std::chrono::milliseconds timeout = 30s)
{
    return kxtest::WaitUntil([&] {
        PumpAreaEvents();
        return pred();
    }, timeout);
}

// Runs xdotool while the toolkit keeps answering the server.
bool AreaXdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    kxtest::ChildProcess tool(argv);
    std::optional<int> status;
    PumpUntil([&] { return (status = tool.Wait(0ms)).has_value(); });
    return status == 0;
}

std::uint32_t AreaPixel(int x, int y)
{
    return kxGrabScreenRect(x, y, 1, 1).pixels.at(0) & 0xFFFFFF;
}

constexpr std::uint32_t kFrameGreen = 0x00A400;

struct Destroyer
{
    void operator()(wxWindow* w) const { w->Destroy(); }
};

TEST(KXCaptureArea, FrameLiesOutsideTheRectangleAndLetsClicksThrough)
{
    kxtest::ChildProcess target({KXTEST_WINDOW_PATH, "Under the area", "100", "100", "400", "300"},
                                {"GTK_A11Y=none"});
    ASSERT_TRUE(kxtest::WaitUntil([] { return AreaPixel(300, 250) == 0xFF0000; }, 30s));

    KXCaptureAreaNormal area(nullptr, wxRect(100, 100, 400, 300), 0x2C);
    EXPECT_EQ(area.GetWindow()->GetScreenRect(), wxRect(96, 96, 408, 308));
    area.Show(true);
    // The busy banner covers the centre and takes the mouse there.
    const bool shown = PumpUntil([] { return AreaPixel(200, 96) == kFrameGreen && AreaPixel(300, 250) != 0xFF0000; });
    ASSERT_TRUE(shown) << std::hex << AreaPixel(200, 96) << " " << AreaPixel(300, 250) << " " << AreaPixel(96, 96);
    EXPECT_EQ(AreaPixel(96, 96), kFrameGreen);
    EXPECT_EQ(AreaPixel(503, 403), kFrameGreen);
    EXPECT_EQ(AreaPixel(99, 200), kFrameGreen);
    EXPECT_NE(AreaPixel(95, 200), kFrameGreen);
    EXPECT_EQ(AreaPixel(100, 200), 0xFF0000u);

    area.ShowBusy(false);
    ASSERT_TRUE(PumpUntil([] { return AreaPixel(300, 250) == 0xFF0000; }));
    ASSERT_TRUE(AreaXdotool({"mousemove", "300", "250", "click", "1"}));
    ASSERT_TRUE(PumpUntil([] { return AreaPixel(300, 250) == 0x0000FF; }));

    // A screenshot of the capture rectangle holds the application only.
    const KXScreenBitmap shot = kxGrabScreenRect(100, 100, 400, 300);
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
    for (const auto& o : outers) {
        KXCaptureAreaNormal area(nullptr, wxRect(100, 100, 50, 40), o.style);
        EXPECT_EQ(area.GetWindow()->GetOuterRect(), wxRect(100 - o.margin, 100 - o.margin, 50 + 2 * o.margin,
                                                           40 + 2 * o.margin));
    }
}

TEST(KXCaptureArea, CrosshairAndBusyFollowTheStyle)
{
    KXCaptureAreaNormal fixed(nullptr, wxRect(10, 10, 100, 100), kxAREA_POS_SETTABLE);
    fixed.ShowCrosshair(true);
    EXPECT_EQ(fixed.GetWindow()->GetAreaStyle() & kxAREA_CROSSHAIR, 0);
    KXCaptureAreaNormal movable(nullptr, wxRect(10, 10, 100, 100), 0x2C);
    movable.ShowCrosshair(true);
    EXPECT_NE(movable.GetWindow()->GetAreaStyle() & kxAREA_CROSSHAIR, 0);
    movable.ShowBusy(false);
    movable.ShowCrosshair(false);
    EXPECT_EQ(movable.GetWindow()->GetAreaStyle(), 0x0C);
}

TEST(KXCaptureArea, LeftHandleDragKeepsTheRightEdge)
{
    KXCaptureAreaNormal area(nullptr, wxRect(200, 200, 300, 200), 0x0F);
    int changed = 0;
    int ended = 0;
    area.Bind(kxEVT_AREA_CHANGED, [&](KXCaptureAreaEvent& e) {
        ++changed;
        EXPECT_EQ(e.GetRect(), area.GetRect());
    });
    area.Bind(kxEVT_AREA_DRAG_END, [&](KXCaptureAreaEvent&) { ++ended; });
    area.Show(true);
    KXCaptureAreaWnd* wnd = area.GetWindow();
    // The left-middle handle sits on the frame line's middle: (198, 300) on screen.
    ASSERT_TRUE(PumpUntil([] { return AreaPixel(198, 300) == 0xFFFFFF; }));
    ASSERT_TRUE(AreaXdotool({"mousemove", "198", "300", "mousedown", "1"}));
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetDragMode() == 2; }));
    ASSERT_TRUE(AreaXdotool({"mousemove", "350", "300"}));
    ASSERT_TRUE(PumpUntil([&] { return area.GetRect().x == 352; }));
    EXPECT_EQ(area.GetRect().GetRight(), 499);
    ASSERT_TRUE(AreaXdotool({"mousemove", "700", "300"}));
    ASSERT_TRUE(PumpUntil([&] { return area.GetRect().width == 21; }));
    EXPECT_EQ(area.GetRect(), wxRect(479, 200, 21, 200));
    ASSERT_TRUE(AreaXdotool({"mouseup", "1"}));
    ASSERT_TRUE(PumpUntil([&] { return wnd->GetDragMode() == 0; }));
    EXPECT_GE(changed, 2);
    EXPECT_EQ(ended, 1);
    // A request while no drag runs applies again.
    area.SetRect(wxRect(10, 10, 2, 2));
    EXPECT_EQ(area.GetRect(), wxRect(10, 10, 5, 5));
}

TEST(KXCaptureArea, ElementAreaBarsMoveTogether)
{
    KXCaptureArea4UIA area(nullptr, wxRect(300, 200, 2, 2));
    EXPECT_EQ(area.GetRect(), wxRect(300, 200, 5, 5));
    area.SetRect(wxRect(300, 200, 200, 100));
    EXPECT_EQ(area.GetPiece(1)->GetWindowRect(), wxRect(296, 196, 4, 108));
    EXPECT_EQ(area.GetPiece(2)->GetWindowRect(), wxRect(500, 196, 4, 108));
    EXPECT_EQ(area.GetPiece(3)->GetWindowRect(), wxRect(296, 196, 208, 4));
    EXPECT_EQ(area.GetPiece(4)->GetWindowRect(), wxRect(296, 300, 208, 4));
    std::vector<int> ids;
    int ended = 0;
    area.Bind(kxEVT_AREA_CHANGED, [&](KXCaptureAreaEvent& e) { ids.push_back(e.GetId()); });
    area.Bind(kxEVT_AREA_DRAG_END, [&](KXCaptureAreaEvent& e) {
        EXPECT_EQ(e.GetId(), -1);
        ++ended;
    });
    area.ShowBusy(false);
    area.Show(true);
    EXPECT_FALSE(area.GetPane()->IsShown());
    ASSERT_TRUE(PumpUntil([] { return AreaPixel(501, 250) == kFrameGreen && AreaPixel(400, 250) != kFrameGreen; }));
    ASSERT_TRUE(AreaXdotool({"mousemove", "501", "250", "mousedown", "1"}));
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::GetCapture() == area.GetPiece(2); }));
    ASSERT_TRUE(AreaXdotool({"mousemove", "511", "250", "mouseup", "1"}));
    ASSERT_TRUE(PumpUntil([&] { return ended == 1; }));
    EXPECT_EQ(area.GetRect(), wxRect(310, 200, 200, 100));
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

} // namespace
