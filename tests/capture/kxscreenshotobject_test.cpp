// Picking an accessible object of another program with the screenshot tool, on a private X
// server and a private accessibility bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <glib.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>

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

// Takes the message-level records while it lives: their texts and the methods they name.
class ObjectLogCatcher : public wxLog
{
public:
    ObjectLogCatcher() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ObjectLogCatcher() override { wxLog::SetActiveTarget(m_previous); }

    std::vector<std::pair<std::string, std::string>> messages; // text, method

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override
    {
        if (level == wxLOG_Message)
            messages.emplace_back(text.utf8_string(), info.func ? info.func : "");
    }

private:
    wxLog* m_previous;
};

// An object that fills its window gives a window picture named after the object under the
// pointer; a drawing area has no name, and that failure is recorded in the words log readers
// search for, under the tool's method.
TEST(KXScreenShotObject, PrintOverAnUnnamedObjectFillingItsWindowRecordsTheMissingName)
{
    ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
    kxtest::ScopedEnv bridge("NO_AT_BRIDGE", std::nullopt);
    kxtest::ScopedEnv a11y("GTK_A11Y", std::nullopt);
    kxtest::ChildProcess app({KXTEST_WINDOW_PATH, "Canvas", "100", "100", "300", "200"});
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
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", "250", "200"}));
    wxRect framed;
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        if (!tool->GetMarker() || !tool->GetMarker()->IsShown())
            return false;
        framed = tool->GetMarker()->GetAreaRect();
        return framed == wxRect(100, 100, 300, 200);
    }, 60s)) << framed.x << "," << framed.y << "," << framed.width << "," << framed.height;
    std::vector<std::pair<std::string, std::string>> messages;
    {
        ObjectLogCatcher catcher;
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "Print"}));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return finished == 1; }));
        messages = catcher.messages;
    }
    ASSERT_TRUE(tool->GetImage().IsOk());
    EXPECT_TRUE(tool->GetName().empty()) << tool->GetName();
    const std::pair<std::string, std::string> failure{"GetAccessibleName failed: HRESULT: 0x80004005. Text: ",
                                                      "KXScreenShot::GetAccessibleName"};
    EXPECT_NE(std::find(messages.begin(), messages.end(), failure), messages.end())
        << (messages.empty() ? std::string("no message") : messages.front().first + " from " + messages.front().second);

    tool->Reset(true);
    KXSingleton<KXScreenShot>::DestroyInstance();
    main->Destroy();
}

// The bounds "at <name> x y w h" that the target program logged for its control.
std::optional<wxRect> LoggedBounds(const std::filesystem::path& log, const std::string& name)
{
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string at, which;
        wxRect r;
        if (words >> at >> which >> r.x >> r.y >> r.width >> r.height && at == "at" && which == name)
            return r;
    }
    return std::nullopt;
}

// A busy program asking a question in a modal dialog over its window: the dialog's button, not
// the window behind, is framed and Ctrl + Left Click takes it, the click never reaching it.
TEST(KXScreenShotObject, CtrlClickOverAButtonOfABusyProgramsDialogTakesTheButton)
{
    ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
    kxtest::ScopedEnv bridge("NO_AT_BRIDGE", std::nullopt);
    kxtest::ScopedEnv a11y("GTK_A11Y", std::nullopt);
    const kxtest::TempDir dir;
    const std::filesystem::path log = dir.Path() / "dialog.log";
    // Answering late, as a program on a busy machine does: each question of the accessibility
    // bus waits up to 100 ms, so the object under the pointer takes more than one poll to find.
    kxtest::ChildProcess app({KXTEST_WINDOW_PATH, "Asker", "100", "100", "500", "400", "dialog", log.string(), "100"});
    ASSERT_TRUE(app.Started());
    ASSERT_TRUE(kxAtspiAvailable());
    std::optional<wxRect> ok;
    ASSERT_TRUE(kxtest::WaitUntil([&] { return (ok = LoggedBounds(log, "OK")).has_value(); }, 60s));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::PublishedOnAccessibilityBus(app.Pid()); }, 60s));

    auto* main = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(1500, 800), wxSize(200, 100));
    wxTheApp->SetTopWindow(main);
    int finished = 0;
    main->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++finished; }, kxID_SNAPSHOT_FINISHED);
    main->Show();

    KXScreenShot* tool = KXScreenShot::Get();
    ASSERT_TRUE(tool->StartPicking(true)) << tool->GetLastError();
    const wxPoint centre = ok->GetTopLeft() + ok->GetSize() / 2;
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(centre.x), std::to_string(centre.y)}));
    wxRect framed;
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        if (!tool->GetMarker() || !tool->GetMarker()->IsShown())
            return false;
        framed = tool->GetMarker()->GetAreaRect();
        return framed == *ok;
    }, 60s)) << "framed " << framed.x << "," << framed.y << "," << framed.width << "," << framed.height << " for "
             << ok->x << "," << ok->y << "," << ok->width << "," << ok->height;
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"keydown", "ctrl", "click", "1", "keyup", "ctrl"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return finished == 1; }));
    ASSERT_TRUE(tool->GetImage().IsOk());
    EXPECT_EQ(tool->GetImage().GetSize(), ok->GetSize());
    std::ifstream in(log);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said.find("button OK"), std::string::npos) << "the click reached the button";

    tool->Reset(true);
    KXSingleton<KXScreenShot>::DestroyInstance();
    main->Destroy();
}

} // namespace
