// The screenshot tool on a private X server: picking a window of another process with the
// pointer, then Print, Escape or Ctrl + left click from xdotool, a grab that another program
// holds, and the capture preset menu its region dialog pops up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glib.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/region.h>
#include <xcb/xcb.h>

#include "capture/kxcapture.h"
#include "capture/kxcaptureareawnd.h"
#include "capture/kxcapturepresetsizes.h"
#include "capture/kxscreenshot.h"
#include "capture/kxscreenshotdlg.h"
#include "capture/kxwindowimage.h"
#include "core/kxconfig.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

// From GDK's X11 backend, declared here to keep the Xlib macros out of this file.
extern "C" unsigned long gdk_x11_window_get_xid(GdkWindow* window);

namespace {

using namespace std::chrono_literals;

// The tool is a singleton that owns windows: it goes before the toolkit does.
class ShotToolkitEnvironment : public kxtest::WxGuiEnvironment
{
public:
    // Sends log messages to stderr, so they appear in the test output.
    ShotToolkitEnvironment() : kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}) {}

protected:
    void BeforeCleanup() override
    {
        KXSingleton<KXScreenShot>::DestroyInstance();
        KXCapturePresetSizes::DestroyInstance();
        KXConfig::DestroyInstance();
    }
};

// The pointer is kept only so that its initializer runs before main and registers the environment.
// GoogleTest takes ownership and deletes it, so nothing here may free it.
[[maybe_unused]] ::testing::Environment* const g_shotToolkit =
    ::testing::AddGlobalTestEnvironment(new ShotToolkitEnvironment);

// Reads one screen pixel as 0xRRGGBB. The mask drops the top byte, so results compare directly
// with the colour constants below, and at(0) throws if the grab gave no pixels.
std::uint32_t ShotPixel(int x, int y)
{
    return kxGrabScreenRect(x, y, 1, 1).pixels.at(0) & 0xFFFFFF;
}

// The helper window is red until it is clicked and blue afterwards, so its colour tells whether a
// click got through to it.
constexpr std::uint32_t kShotRed = 0xFF0000;
constexpr std::uint32_t kShotBlue = 0x0000FF;

// The main frame stands in for the program's: it receives the finish event and is hidden
// while the tool works.
class ScreenShotTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Placed clear of the target, which covers x 100 to 499 and y 100 to 399, so neither
        // window hides the other from screen grabs.
        m_frame = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(1500, 800), wxSize(200, 100));
        wxTheApp->SetTopWindow(m_frame);
        // Counts finish events instead of setting a flag, so a second, unwanted event makes the
        // exact comparisons in the tests fail.
        m_frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++m_finished; }, kxID_SNAPSHOT_FINISHED);
        m_frame->Show();
        m_target = std::make_unique<kxtest::ChildProcess>(
            std::vector<std::string>{KXTEST_WINDOW_PATH, "Picked window", "100", "100", "400", "300"},
            std::vector<std::string>{"GTK_A11Y=none"});
        // The probe is the centre of the target: 100 + 400 / 2 and 100 + 300 / 2. Red there means
        // the other process has mapped and painted its window, which must happen before any test
        // picks it.
        ASSERT_TRUE(kxtest::WaitUntil([] { return ShotPixel(300, 250) == kShotRed; }, 30s));
        // The pointer starts away from the target.
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "1000", "700"}));
    }
    void TearDown() override
    {
        // The tool outlives each test because it is a singleton, so it is reset first, while the
        // frame that receives its events still exists. The frame's Destroy defers deletion to idle
        // time, hence the pumping at the end.
        KXScreenShot::Get()->Reset(true);
        m_target.reset();
        m_frame->Destroy();
        kxtest::PumpToolkitEvents();
    }

    // Picks the target window and waits until the marker lies on it.
    void PickTarget()
    {
        // Starts picking, moves the pointer to the target's centre and pumps events until the
        // marker has followed. The tests send their key or click only after this, when the tool
        // has settled on the window.
        KXScreenShot* tool = KXScreenShot::Get();
        ASSERT_TRUE(tool->StartPicking(false)) << tool->GetLastError();
        EXPECT_FALSE(m_frame->IsShown());
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "300", "250"}));
        // The marker is fetched anew on each pass and checked for null first, since it may not
        // exist yet. Being shown is not enough: its area must equal the target's bounds exactly.
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            return tool->GetMarker() && tool->GetMarker()->IsShown()
                   && tool->GetMarker()->GetAreaRect() == wxRect(100, 100, 400, 300);
        })) << (tool->GetMarker() ? tool->GetMarker()->GetAreaRect().width : -1);
    }

    // A raw pointer because wxWidgets top-level windows delete themselves. TearDown calls Destroy
    // on it and never delete.
    wxFrame* m_frame = nullptr;
    std::unique_ptr<kxtest::ChildProcess> m_target;
    // Finish events received since SetUp. Tests that run several rounds either expect a growing
    // total or set it back to 0 themselves.
    int m_finished = 0;
};

TEST(KXScreenShotOptions, UnchosenShadowAndBackgroundFollowWhetherTheDesktopIsComposited)
{
    // A fresh tool reads the choices again; none has been stored here.
    KXSingleton<KXScreenShot>::DestroyInstance();
    // One reading feeds both expectations, so the test holds on either kind of desktop: with
    // compositing the shadow is on and the opaque background off, without it the other way round.
    const bool composited = KXLayeredFrame::IsComposited();
    KXScreenShot* tool = KXScreenShot::Get();
    EXPECT_EQ(tool->IsCaptureShadow(), composited);
    EXPECT_EQ(tool->IsOpaqueBackground(), !composited);
    EXPECT_TRUE(tool->IsTrimCorners());
    EXPECT_TRUE(tool->IsShowUsageGuide());
}

TEST_F(ScreenShotTool, PrintAfterPickingAWindowPostsAPictureOfItsBounds)
{
    PickTarget();
    KXScreenShot* tool = KXScreenShot::Get();
    // The usage tip sits 30 pixels inside the bottom-right corner, away from pointer and window.
    ASSERT_NE(tool->GetTip(), nullptr);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return tool->GetTip()->IsShown(); }));
    const wxRect tip = tool->GetTip()->GetRect();
    const wxRect work = wxDisplay(0u).GetClientArea();
    // wxRect's GetRight and GetBottom are inclusive, so 1 is added to get the edge itself. With a
    // work area 1920 wide starting at 0 and a tip 200 wide, x is 1919 + 1 - 200 - 30 = 1690.
    EXPECT_EQ(tip.GetTopLeft(), wxPoint(work.GetRight() + 1 - tip.width - 30, work.GetBottom() + 1 - tip.height - 30));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "Print"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_finished == 1; }));
    const wxImage picture = tool->GetImage();
    ASSERT_TRUE(picture.IsOk());
    // A wrong size is reported without ending the test, because the scan below takes its limits
    // from the picture. The scan itself stops at the first wrong pixel, which avoids up to 120000
    // messages.
    EXPECT_EQ(picture.GetSize(), wxSize(400, 300));
    EXPECT_EQ(tool->GetName(), "Picked window");
    // Only the window: the marker around it was off the screen before the grab.
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            ASSERT_EQ((picture.GetRed(x, y) << 16) | (picture.GetGreen(x, y) << 8) | picture.GetBlue(x, y), kShotRed)
                << x << "," << y;
    // A picked window is marked to go in as an image, not as a slide, the opposite of what the
    // region dialog test expects. The marker is gone by the time the finish event has arrived.
    EXPECT_TRUE(tool->IsInsertImage());
    EXPECT_FALSE(tool->IsInsertSlide());
    EXPECT_EQ(tool->GetMarker(), nullptr);

    // The keys are the desktop's again.
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "Print"}));
    // Pending events are handled before the count is checked, so that a finish event caused by the
    // second Print would be seen.
    kxtest::PumpToolkitEvents();
    EXPECT_EQ(m_finished, 1);
}

TEST_F(ScreenShotTool, EscapeGivesNoPictureAndAPlainClickReachesTheProgram)
{
    PickTarget();
    KXScreenShot* tool = KXScreenShot::Get();
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    // Waiting for blue proves the click was delivered. Only then does a count of 0 show that the
    // tool did not take the plain click as a request for a picture.
    ASSERT_TRUE(kxtest::PumpUntil([] { return ShotPixel(300, 250) == kShotBlue; }));
    EXPECT_EQ(m_finished, 0);
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "Escape"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_finished == 1; }));
    // Cancelling also posts the finish event, so a receiver has to check the image with IsOk
    // rather than take the event as success.
    EXPECT_FALSE(tool->GetImage().IsOk());
    EXPECT_EQ(tool->GetMarker(), nullptr);
}

TEST_F(ScreenShotTool, CtrlClickTakesThePictureAndNeverReachesTheProgram)
{
    PickTarget();
    KXScreenShot* tool = KXScreenShot::Get();
    // Ctrl is held across the click and released in the same command, so the modifier does not
    // stay pressed on the X server for the tests that follow.
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"keydown", "ctrl", "click", "1", "keyup", "ctrl"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_finished == 1; }));
    ASSERT_TRUE(tool->GetImage().IsOk());
    EXPECT_EQ(tool->GetImage().GetSize(), wxSize(400, 300));
    // The picture's point (200, 150) is screen point (300, 250), the target's centre. Red there
    // shows that the grab holds the window's content as it was before any click could recolour it.
    EXPECT_EQ(tool->GetImage().GetRed(200, 150), 255);
    // The program would have turned blue on the click.
    kxtest::PumpToolkitEvents();
    EXPECT_EQ(ShotPixel(300, 250), kShotRed);
}

TEST_F(ScreenShotTool, TheRegionDialogGivesAWindowPictureOnlyWhileTheBoundaryIsTheApplicationsBounds)
{
    KXScreenShot* tool = KXScreenShot::Get();
    // Round 0 leaves the boundary exactly on the application's window and round 1 shifts it one
    // pixel to the right. Both pictures are 400 x 300, so the name is what tells the two cases
    // apart.
    for (const int nudge : {0, 1}) {
        SCOPED_TRACE(nudge);
        ASSERT_TRUE(tool->StartRegion(wxSize(320, 240), false));
        CKXScreenShotDlg* dialog = tool->GetDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(m_frame->IsShown());
        const wxSize primary = wxDisplay(0u).GetGeometry().GetSize();
        // The boundary starts centred on the primary display. On a 1920 x 1080 screen that is x =
        // (1920 - 320) / 2 = 800 and y = (1080 - 240) / 2 = 420.
        EXPECT_EQ(dialog->GetBoundary()->GetAreaRect(),
                  wxRect((primary.x - 320) / 2, (primary.y - 240) / 2, 320, 240));
        const auto& entries = dialog->GetEntries();
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [](const KXAppWindowEntry& e) { return e.title == "Picked window"; });
        // Must hold before the index is computed, since end() would give a position past the last
        // entry.
        ASSERT_NE(found, entries.end());
        // The selection is numbered one higher than the position in the entries: entry 0 is
        // selected with 1.
        dialog->SelectApplication(static_cast<int>(found - entries.begin()) + 1);
        EXPECT_EQ(dialog->GetBoundary()->GetAreaRect(), wxRect(100, 100, 400, 300));
        if (nudge) {
            wxRect moved = dialog->GetBoundary()->GetAreaRect();
            moved.x += nudge;
            dialog->GetBoundary()->SetAreaRect(moved);
        }
        dialog->TakeScreenshot();
        // The counter is not cleared between rounds, so the total is 1 after the first picture and
        // 2 after the second.
        ASSERT_TRUE(kxtest::PumpUntil([&] { return m_finished == 1 + nudge; }));
        const wxImage picture = tool->GetImage();
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetSize(), wxSize(400, 300));
        EXPECT_EQ(tool->GetName(), nudge ? "Screenshot" : "Picked window");
        // Without a current slide the picture can only become a new slide.
        EXPECT_TRUE(tool->IsInsertSlide());
        EXPECT_FALSE(tool->IsInsertImage());
        EXPECT_EQ(tool->GetKind(), kxSNAPSHOT_REGION);
        tool->Reset(true);
        EXPECT_EQ(tool->GetDialog(), nullptr);
        // The frame is shown again by hand, otherwise the next round's check that StartRegion
        // hides it would pass without testing anything.
        m_frame->Show();
    }
}

TEST_F(ScreenShotTool, ThePresetSizesButtonOffersTheSharedPresetsAndOneSizesTheBoundary)
{
    KXScreenShot* tool = KXScreenShot::Get();
    // Starts at 320 x 240, a size different from the preset's 400 x 300, so the later size check
    // can pass only if the boundary really changed.
    ASSERT_TRUE(tool->StartRegion(wxSize(320, 240), false));
    CKXScreenShotDlg* dialog = tool->GetDialog();
    ASSERT_NE(dialog, nullptr);
    // Away from the boundary, which sits in the middle of the screen.
    dialog->Move(40, 40);
    auto* button = wxWindow::FindWindowByLabel(_("Preset Sizes"), dialog);
    ASSERT_NE(button, nullptr);
    // The X server and window manager carry out the move asynchronously. The button's screen
    // rectangle is read only once the dialog has arrived near the top, or the click would go to
    // the old place.
    ASSERT_TRUE(kxtest::PumpUntil([&] { return button->IsShownOnScreen() && dialog->GetScreenPosition().y < 100; }));
    const wxRect at = button->GetScreenRect();

    // The first item of the menu is the first preset, "400 x 300   Small".
    kxtest::PopupMenuTypist typist({"Down", "Return"});
    // The typist is created before this click because an open popup menu takes over event handling
    // until it closes. Down moves to the first item and Return chooses it.
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x + at.width / 2),
                                           std::to_string(at.y + at.height / 2), "click", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return dialog->GetBoundary()->GetAreaRect().GetSize() == wxSize(400, 300); }))
        << dialog->GetBoundary()->GetAreaRect().width << "x" << dialog->GetBoundary()->GetAreaRect().height;
    // The boundary may change before the typist reports that it is done, so this is waited for
    // separately before the dialog is reset.
    EXPECT_TRUE(kxtest::PumpUntil([&] { return typist.Typed(); }));
    tool->Reset(true);
}

// Item ids and labels of a menu, separators as "-".
std::vector<std::string> PresetMenuItems(const wxMenu& menu)
{
    // Each item becomes its id, a space and its label, such as "0 400 x 300   Small", so a single
    // string comparison checks id, text and order together.
    std::vector<std::string> items;
    for (const wxMenuItem* item : menu.GetMenuItems())
        items.push_back(item->IsSeparator() ? std::string("-")
                                            : std::to_string(item->GetId()) + " " + item->GetItemLabel().ToStdString());
    return items;
}

TEST(KXCapturePresetMenu, EachRequestGetsTheListAndTheItemsItAsksFor)
{
    KXCapturePresetSizes* presets = KXCapturePresetSizes::Get();
    // A preset's id is its position in the list. The closing "-" is the separator between the
    // presets and the fixed items, whose ids start at 101.
    const std::vector<std::string> sizes{"0 400 x 300   Small",      "1 640 x 480   Medium",
                                         "2 720 x 480   Medium Wide", "3 800 x 600   Large",
                                         "4 1024 x 768   Larger",     "5 1280 x 720   720p HD",
                                         "6 1920 x 1080   1080p Full HD", "-"};
    // The label carries the size of the screen, so this expectation needs a 1920 x 1080 test
    // display.
    const std::string fullScreen = "101 1920 x 1080   Full screen";
    const auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = sizes;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // The first argument decides whether "Customize..." is added, and the second is the project
    // size. That item is left out for 0 x 0 and for 320 x -1, and comes before "Full screen" when
    // both sides are positive.
    EXPECT_EQ(PresetMenuItems(*presets->GetMenu(true, wxSize(0, 0))), with({fullScreen, "103 Customize..."}));
    EXPECT_EQ(PresetMenuItems(*presets->GetMenu(false, wxSize(0, 0))), with({fullScreen}));
    EXPECT_EQ(PresetMenuItems(*presets->GetMenu(false, wxSize(320, -1))), with({fullScreen}));
    EXPECT_EQ(PresetMenuItems(*presets->GetMenu(false, wxSize(320, 240))),
              with({"102 320 x 240   Project size", fullScreen}));

    // An edit in place shows in the next menu, as does an added preset.
    ASSERT_TRUE(presets->SetAt(1, {"Wide", 800, 450}));
    presets->Add({"Odd", 333, 222});
    const std::vector<std::string> items = PresetMenuItems(*presets->GetMenu(false, wxSize(0, 0)));
    // Seven original presets, one added, the separator and "Full screen" make 10. The edited
    // preset keeps id 1 and the added one takes the next position, 7.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[1], "1 800 x 450   Wide");
    EXPECT_EQ(items[7], "7 333 x 222   Odd");

    // Only the first 101 presets get items: the next id belongs to "Full screen".
    while (presets->GetCount() < 103)
        presets->Add({"More", 10, 10});
    const std::vector<std::string> full = PresetMenuItems(*presets->GetMenu(false, wxSize(0, 0)));
    // Of the 103 presets, 101 get items with ids 0 to 100; the separator and "Full screen" bring
    // the total to 103. That it equals the number of presets is a coincidence.
    ASSERT_EQ(full.size(), 103u);
    EXPECT_EQ(full[100], "100 10 x 10   More");
    EXPECT_EQ(full[101], "-");
    EXPECT_EQ(full[102], fullScreen);
    // Drops the instance edited above, so that later users of the singleton do not get the changed
    // list.
    KXCapturePresetSizes::DestroyInstance();
}

TEST_F(ScreenShotTool, EscapeAndTheCloseBoxCancelTheRegionDialog)
{
    KXScreenShot* tool = KXScreenShot::Get();
    kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    // Two ways to cancel, each given the dialog's X window. The key needs the focus set first, as
    // X delivers it to the focused window, while the close request is addressed to the window
    // itself. A failed ASSERT inside a lambda leaves only that lambda; the wait for the finish
    // event then reports the failure.
    const std::vector<std::function<void(Window)>> ways = {
        [&](Window dialog) {
            kxtest::FocusWindow(display.get(), dialog);
            ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "Escape"}));
        },
        [&](Window dialog) { kxtest::SendDeleteWindow(display.get(), dialog); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(tool->StartRegion(wxSize(320, 240), true));
        CKXScreenShotDlg* dialog = tool->GetDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(m_frame->IsShown());
        Window window = 0;
        // Waits for both views of the dialog: the X server must list a window with this title,
        // because its id is needed below, and the toolkit must consider it shown.
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            window = kxtest::FindWindowByTitle(display.get(), "Take ScreenShot");
            return window != 0 && dialog->IsShownOnScreen();
        }));
        ways[i](window);
        // The main frame hears that the tool is done (and shows itself again); no picture.
        EXPECT_TRUE(kxtest::PumpUntil([&] { return m_finished == static_cast<int>(i) + 1; }));
        // The tool is asked again instead of using the local pointer, which must not be used once
        // the dialog has been cancelled.
        EXPECT_EQ(tool->GetDialog(), nullptr);
        EXPECT_FALSE(tool->GetImage().IsOk());
        m_frame->Show();
    }
}

// Another program's connection: an active keyboard grab (an open menu), or Print taken as
// its own shortcut.
class OtherGrabber
{
public:
    // X assigns grabs to client connections, so a second connection in this same process conflicts
    // with the tool just as a separate program would.
    OtherGrabber() : m_conn(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
    }
    // Disconnecting makes the X server release every grab this client holds, so no explicit ungrab
    // is needed.
    ~OtherGrabber() { xcb_disconnect(m_conn); }
    bool GrabKeyboard()
    {
        // Waiting for the reply means the grab is settled before the caller goes on. A refusal
        // comes back as a status, not as an error, so both a missing reply and a status other than
        // success count as failure.
        auto* reply = xcb_grab_keyboard_reply(
            m_conn, xcb_grab_keyboard(m_conn, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        return ok;
    }
    bool GrabEveryKeyOnce()
    {
        // Any key with no modifier: the tool's Escape and Print among them.
        xcb_generic_error_t* error = xcb_request_check(
            m_conn, xcb_grab_key_checked(m_conn, 0, m_root, 0, XCB_GRAB_ANY, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* m_conn;
    xcb_window_t m_root = 0;
};

TEST_F(ScreenShotTool, AGrabHeldByAnotherProgramMakesPickingFailAtOnceWithAMessage)
{
    KXScreenShot* tool = KXScreenShot::Get();
    for (const bool wholeKeyboard : {true, false}) {
        SCOPED_TRACE(wholeKeyboard ? "keyboard grab" : "key grab");
        {
            // The inner scope limits how long the grab lasts: the destructor disconnects at the
            // closing brace. The server handles that in its own time, which is why picking is
            // retried afterwards for up to 10 seconds.
            OtherGrabber other;
            ASSERT_TRUE(wholeKeyboard ? other.GrabKeyboard() : other.GrabEveryKeyOnce());
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(tool->StartPicking(false));
            // A generous bound that still tells an immediate refusal from a tool that keeps
            // waiting for the other program to let go.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
            EXPECT_FALSE(tool->GetLastError().empty());
            EXPECT_TRUE(m_frame->IsShown()) << "the main window stays";
            EXPECT_EQ(tool->GetMarker(), nullptr);
        }
        // Once the other program lets go, picking works, and nothing of the failed try is held.
        ASSERT_TRUE(kxtest::PumpUntil([&] { return tool->StartPicking(false); }, 10s));
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "Escape"}));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return m_finished == 1; }));
        m_frame->Show();
        // Cleared so that the second kind of grab also ends with a count of exactly 1.
        m_finished = 0;
    }
}

// A window whose shape is not a rectangle needs the two backdrops: what it cuts out comes
// back transparent, its body opaque in its own colour.
TEST(KXWindowPicture, AShapedWindowIsGrabbedOverTwoBackdropsAndItsCutOutIsTransparent)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Shaped", wxPoint(600, 200), wxSize(200, 150),
                              wxBORDER_NONE | wxFRAME_SHAPED);
    frame->SetBackgroundColour(*wxRED);
    frame->Show();
    // The shape is an L: the full width for the top 75 rows and only the left 100 columns below.
    // The cut-out is x 100 to 199, y 75 to 149.
    wxRegion shape(0, 0, 200, 75);
    shape.Union(0, 75, 100, 75);
    ASSERT_TRUE(frame->SetShape(shape));
    // Screen point (650, 250) is (50, 50) in the frame, inside the body, and (750, 320) is (150,
    // 120), in the cut-out. Checking both makes sure the window is painted and its shape applied
    // before the grab.
    ASSERT_TRUE(kxtest::PumpUntil([] { return ShotPixel(650, 250) == kShotRed && ShotPixel(750, 320) != kShotRed; }));
    const KXWindowHandle window = static_cast<KXWindowHandle>(
        gdk_x11_window_get_xid(gtk_widget_get_window(frame->GetHandle())));
    // The bounds are the full enclosing rectangle; the shape does not shrink them.
    ASSERT_EQ(KXScreenShot::GetWindowBounds(window), wxRect(600, 200, 200, 150));

    const wxImage picture = kxCaptureWindowImage(window, true, false, true);
    ASSERT_TRUE(picture.IsOk());
    ASSERT_TRUE(picture.HasAlpha());
    EXPECT_EQ(picture.GetSize(), wxSize(200, 150));
    struct Probe
    {
        int x, y, alpha;
    };
    // The probes cover both arms of the L and the cut-out, including (100, 75), its first pixel,
    // to catch a shape that is off by one. Colour is compared only where the picture is opaque.
    for (const Probe& p : {Probe{0, 0, 255}, Probe{199, 0, 255}, Probe{50, 140, 255}, Probe{150, 120, 0},
                           Probe{199, 149, 0}, Probe{100, 75, 0}}) {
        EXPECT_EQ(picture.GetAlpha(p.x, p.y), p.alpha) << p.x << "," << p.y;
        if (p.alpha == 255) {
            EXPECT_EQ(std::make_tuple(int(picture.GetRed(p.x, p.y)), int(picture.GetGreen(p.x, p.y)),
                                      int(picture.GetBlue(p.x, p.y))),
                      std::make_tuple(255, 0, 0));
        }
    }
    frame->Destroy();
    kxtest::PumpToolkitEvents();
}

TEST(KXWindowPicture, APictureStopsAtTheEdgeOfTheDesktop)
{
    const wxRect desktop = kxGetVirtualScreenRect();
    // Leaves exactly 120 columns of the 400 wide window on the desktop. With a right edge of 1919,
    // left is 1919 + 1 - 120 = 1800, and the probe at left + 60 falls in the middle of the visible
    // strip.
    const int left = desktop.GetRight() + 1 - 120;
    kxtest::ChildProcess target({KXTEST_WINDOW_PATH, "Edge", std::to_string(left), "100", "400", "300"},
                                {"GTK_A11Y=none"});
    ASSERT_TRUE(kxtest::PumpUntil([&] { return ShotPixel(left + 60, 250) == kShotRed; }));
    KXX11Desktop x11;
    const KXWindowHandle window = x11.WindowAt(left + 60, 250);
    // The bounds still give the full width of 400, so the narrower picture below comes from
    // clipping during capture and not from a window that was moved or resized.
    ASSERT_EQ(KXScreenShot::GetWindowBounds(window), wxRect(left, 100, 400, 300));
    const wxImage picture = kxCaptureWindowImage(window, true, true, true);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), wxSize(120, 300));
    // The last pixel of the clipped picture, red when the window's content reaches right up to the
    // desktop's edge.
    EXPECT_EQ(picture.GetRed(119, 299), 255);
}

} // namespace
