// A whole automatic capture of another program's form with the real hook library, on a
// private X server and accessibility bus where the form publishes its entries: typed text
// becomes a text box, the capture script lands in the project, and a password typed into the
// form is nowhere in the project file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "capture/kxcapture.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcapturesettings.h"
#include "capture/kxdataprocessor.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "core/kxsqlitedb.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxproject.h"
#include "platform/atspi/kxatspi.h"
#include "platform/json/jsonreader.h"
#include "tests/support/atspitest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kWindowX = 100, kWindowY = 100;
// Keys of the keyboard map as it is: xdotool remaps a spare key for the others, which a
// recorder may see late or not at all.
const std::string kSecret = "qz7wpv3k";

const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

wxString P(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

bool RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds wait = 10s)
{
    kxtest::ChildProcess child(argv);
    const auto code = child.Wait(wait);
    return code && *code == 0;
}

void PumpFor(std::chrono::milliseconds time)
{
    kxtest::WaitUntil(
        [] {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            return false;
        },
        time);
}

TEST(CaptureSecret, TypingIntoAFormMakesTextBoxesAScriptAndKeepsThePasswordOut)
{
    ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
    kxtest::ScopedEnv bridge("NO_AT_BRIDGE", std::nullopt);
    kxtest::ScopedEnv a11y("GTK_A11Y", std::nullopt);
    kxtest::TempHome home;
    kxtest::ChildProcess app({KXTEST_WINDOW_PATH, "Sign in", std::to_string(kWindowX), std::to_string(kWindowY),
                              "300", "200", "form"});
    ASSERT_TRUE(app.Started());
    // No window manager gives it the input focus: ask until the shown window takes it.
    ASSERT_TRUE(kxtest::WaitUntil(
        [] {
            return RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Sign in$",
                            "windowfocus", "--sync"},
                           20s);
        },
        60s));
    ASSERT_TRUE(kxAtspiAvailable());
    ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::PublishedOnAccessibilityBus(app.Pid()); }, 60s))
        << "the bridge registers the form";

    ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
    auto* sink = new wxFrame(nullptr, wxID_ANY, "sink");
    wxTheApp->SetTopWindow(sink);
    const fs::path file = home.Path() / "signin.lwproj";
    CKXProject project;
    ASSERT_EQ(project.Create(P(file), true, "Sign in", wxString()), 0);
    project.SetSize(300, 200);
    KXCaptureSettings settings;
    settings.project = &project;
    settings.rect = wxRect(kWindowX, kWindowY, 300, 200);
    settings.recordaudio = false;
    settings.autocap = 1;

    KXCaptureManager* manager = KXCaptureManager::Get();
    ASSERT_TRUE(manager->Start(settings));
    const std::uint32_t start = manager->GetStartTime();
    ASSERT_TRUE(kxtest::WaitUntil([&] { return static_cast<std::int32_t>(kxHookClockMs() - start) > 100; }, 5s));

    // The entry at (10, 10), the password entry at (10, 50), OK at (10, 100) in the window.
    const auto x = [](int dx) { return std::to_string(kWindowX + dx); };
    const auto y = [](int dy) { return std::to_string(kWindowY + dy); };
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", x(110), y(25), "click", "1"}));
    PumpFor(700ms);
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "type", "--delay", "80", "hello"}));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "Return"}));
    PumpFor(700ms);
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", x(110), y(65), "click", "1"}));
    PumpFor(700ms);
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "type", "--delay", "80", kSecret}));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "Tab"}));
    PumpFor(700ms);
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", x(50), y(115), "click", "1"}));
    PumpFor(700ms);
    KXDataProcessor* processor = manager->GetDataProcessor();
    ASSERT_NE(processor, nullptr);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return processor->GetPendingInputCount() == 0; }, 20s));
    PumpFor(300ms);
    ASSERT_TRUE(manager->Stop(false));

    const CKXTextInput* hello = nullptr;
    const CKXTextInput* password = nullptr;
    std::string names;
    for (CKXSlide* slide : project.GetSlideList()) {
        names += slide->GetName().utf8_string() + "; ";
        for (CKXControl* c : slide->GetControls()) {
            const auto* box = dynamic_cast<const CKXTextInput*>(c);
            if (!box)
                continue;
            if (box->IsPassword())
                password = box;
            else if (box->GetAnswer() == "hello")
                hello = box;
        }
    }
    ASSERT_NE(hello, nullptr) << names;
    EXPECT_EQ(hello->GetKind(), 8);
    EXPECT_EQ(hello->GetEventManager()->GetSubmit(), static_cast<int>(kxMakeKeyValue(0, 13)));
    EXPECT_GE(hello->GetRect().width, 50);
    ASSERT_NE(password, nullptr) << names;
    EXPECT_EQ(password->GetAnswer(), kxGetPasswordPlaceholder());

    ASSERT_EQ(project.Save(), 0);
    project.Close(false);
    KXSingleton<KXCaptureManager>::DestroyInstance();
    wxTheApp->SetTopWindow(nullptr);
    sink->Destroy();
    PumpFor(50ms);

    // The steps, as any program reading the file finds them.
    {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(P(file), wxString()), 0);
        wxSQLiteResultSet rows = db.Query("SELECT script FROM capturescripts;");
        ASSERT_TRUE(rows.Next());
        const wxString text = rows.GetString(wxS("script"), wxString());
        wxJSONValue script;
        ASSERT_EQ(wxJSONReader().Parse(text, &script), 0);
        ASSERT_GE(script["steps"].Size(), 4) << text;
        int texts = 0;
        for (int i = 0; i < script["steps"].Size(); ++i)
            if (script["steps"][i]["action"]["type"].AsString() == "text")
                ++texts;
        EXPECT_EQ(texts, 2) << text;
        EXPECT_NE(text.Find("\"hello\""), wxNOT_FOUND);
    }
    // Not a byte of the password anywhere the capture wrote.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(home.Path())) {
        if (e.is_regular_file()) {
            EXPECT_EQ(kxtest::ReadBytes(e.path()).find(kSecret), std::string::npos) << e.path();
        }
    }
    KXSingleton<KXConfig>::DestroyInstance();
}

} // namespace
