// Picking an accessible object of another program with the screenshot tool, on a private X
// server and a private accessibility bus.
#include <gtest/gtest.h>

#include <cstdlib>

#include <glib.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "capture/kxcaptureareawnd.h"
#include "capture/kxscreenshot.h"
#include "platform/atspi/kxatspi.h"
#include "tests/support/atspitest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

using namespace std::chrono_literals;

namespace {

const auto* const kShotObjectEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

TEST(KXScreenShotObject, PrintOverAnEntryGivesAPictureOfTheEntryNamedScreenshot)
{
    ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
    kxtest::ScopedEnv bridge("NO_AT_BRIDGE", std::nullopt);
    kxtest::ScopedEnv a11y("GTK_A11Y", std::nullopt);
    kxtest::ChildProcess app({KXTEST_WINDOW_PATH, "Form", "100", "100", "300", "200", "form"});
    ASSERT_TRUE(app.Started());
    ASSERT_TRUE(kxAtspiAvailable());
    ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::PublishedOnAccessibilityBus(app.Pid()); }, 60s));

    auto* main = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(1500, 800), wxSize(200, 100));
    wxTheApp->SetTopWindow(main);
    int finished = 0;
    main->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++finished; }, kxID_SNAPSHOT_FINISHED);
    main->Show();

    KXScreenShot* tool = KXScreenShot::Get();
    ASSERT_TRUE(tool->StartPicking(true)) << tool->GetLastError();
    EXPECT_EQ(tool->GetKind(), kxSNAPSHOT_OBJECT);
    // The first entry lies at (10, 10) in the window, 200 wide (GTK makes it at least as tall
    // as its theme asks).
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "210", "125"}));
    wxRect entry;
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        if (!tool->GetMarker() || !tool->GetMarker()->IsShown())
            return false;
        entry = tool->GetMarker()->GetAreaRect();
        return entry.GetTopLeft() == wxPoint(110, 110) && entry.width == 200 && entry.height >= 30;
    }, 60s)) << entry.x << "," << entry.y << "," << entry.width << "," << entry.height;
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "Print"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return finished == 1; }));
    ASSERT_TRUE(tool->GetImage().IsOk());
    EXPECT_EQ(tool->GetImage().GetSize(), entry.GetSize());
    // The entry does not fill its window: a plain rectangle picture.
    EXPECT_EQ(tool->GetName(), "Screenshot");

    tool->Reset(true);
    KXSingleton<KXScreenShot>::DestroyInstance();
    main->Destroy();
}

} // namespace
