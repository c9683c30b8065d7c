// A lesson as an author makes it of a calculator: Project > New Capture... from the main frame's
// menu, clicks on buttons of another program whose last column stands against the capture
// area's right edge, the stop hot key; with the real hook library on a private X server and
// accessibility bus. The captured slides keep their failure message off the button to click,
// and the lesson exported with the default options plays in headless Chromium as a learner
// takes it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/docview.h>

#include "app/kestrixapp.h"
#include "app/kxui.h"
#include "app/mainframe.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcaptureprofiles.h"
#include "capture/kxdataprocessor.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "core/kxlanguage.h"
#include "document/kestrixdoc.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxexporttemplate.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/atspi/kxatspi.h"
#include "platform/json/jsonreader.h"
#include "tests/export/html5/exportwaiter.h"
#include "tests/support/apptargetlog.h"
#include "tests/support/atspitest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(
    new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true, .logToStderr = true}));

using kxtest::RunTool;

// The capture dialog's area: the profile's 800 x 600 at the screen's origin.
constexpr int kAreaWidth = 800, kAreaHeight = 600;
// The calculator's window: its grid's last column and its "=" button end near the area's right
// edge.
constexpr int kWindowX = 518, kWindowY = 120, kWindowWidth = 500, kWindowHeight = 260;

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s)
{
    return kxtest::WaitUntil(
        [&] {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            return done();
        },
        timeout);
}

bool Xdotool(const std::vector<std::string>& args)
{
    return kxtest::RunXdotoolPumping(args);
}

wxString P(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

std::string Describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

class CapturedLesson : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        m_bridge.emplace("NO_AT_BRIDGE", std::nullopt);
        m_a11y.emplace("GTK_A11Y", std::nullopt);
        m_app = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{
            KXTEST_WINDOW_PATH, "Calculator", std::to_string(kWindowX), std::to_string(kWindowY),
            std::to_string(kWindowWidth), std::to_string(kWindowHeight), "app", (m_home.Path() / "app.log").string()});
        ASSERT_TRUE(m_app->Started());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return m_log.Bounds("=").has_value(); }, 60s));
        ASSERT_TRUE(kxAtspiAvailable());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::PublishedOnAccessibilityBus(m_app->Pid()); }, 60s));

        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        KXLanguage::Get()->LoadLanguages(0);
        m_docs = std::make_unique<wxDocManager>();
        kxRegisterProjectTemplate(m_docs.get());
        m_frame = new CKXMainFrame(m_docs.get(), nullptr, wxID_ANY, "Pellora", wxPoint(100, 400), wxSize(1000, 650),
                                   wxDEFAULT_FRAME_STYLE, "mainframe");
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        KXCaptureManager::Get()->Stop(true);
        if (m_frame) {
            m_docs->CloseDocuments(true);
            wxTheApp->SetTopWindow(nullptr);
            m_frame->Destroy();
            PumpUntil([] { return false; }, 100ms);
        }
        m_app.reset();
        m_docs.reset();
        KXSingleton<KXUI>::DestroyInstance();
        KXSingleton<KXCaptureManager>::DestroyInstance();
        KXSingleton<KXCaptureProfiles>::DestroyInstance();
        KXSingleton<KXLanguage>::DestroyInstance();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Points at the button's centre, clicks, and waits for the program to take the click.
    bool Click(const std::string& name)
    {
        const auto r = m_log.Bounds(name);
        if (!r)
            return false;
        const int before = m_log.Count("button " + name);
        return RunTool({"/usr/bin/xdotool", "mousemove", std::to_string(r->x + r->width / 2),
                        std::to_string(r->y + r->height / 2), "click", "1"}) &&
               PumpUntil([&] { return m_log.Count("button " + name) > before; }, 20s);
    }

    kxtest::TempHome m_home;
    std::optional<kxtest::ScopedEnv> m_bridge, m_a11y;
    std::unique_ptr<kxtest::ChildProcess> m_app;
    kxtest::AppTargetLog m_log{m_home.Path() / "app.log"};
    std::unique_ptr<wxDocManager> m_docs;
    CKXMainFrame* m_frame = nullptr;
    kxtest::DialogWatch m_watch;
};

TEST_F(CapturedLesson, ACapturedCalculatorLessonKeepsItsMessagesOffTheButtonsAndPlaysToItsEnd)
{
    const auto equals = m_log.Bounds("=");
    ASSERT_TRUE(equals);
    ASSERT_GT(equals->x + equals->width, kAreaWidth - 40) << "the last column stands against the area's edge";
    ASSERT_LE(equals->x + equals->width, kAreaWidth);

    // Project > New Capture...: "Normal Capture" is chosen, the capture dialog's OK starts it.
    m_watch.script = [](wxDialog*) { ASSERT_TRUE(Xdotool({"key", "Return"})); };
    ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Pellora$", "windowfocus", "--sync"}));
    ASSERT_TRUE(Xdotool({"key", "alt+p"}));
    ASSERT_TRUE(Xdotool({"key", "n"}));
    ASSERT_EQ(m_watch.titles, std::vector<wxString>{"Capture New Project"});
    ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Capture New Project$", "windowfocus",
                         "--sync"}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([] { return KXCaptureManager::Get()->GetState() == kxCAPSTATE_CAPTURING; }));
    const std::uint32_t start = KXCaptureManager::Get()->GetStartTime();
    ASSERT_TRUE(PumpUntil([&] { return static_cast<std::int32_t>(kxHookClockMs() - start) > 100; }, 5s));

    const std::vector<std::string> buttons = {"7", "+", "=", "C"};
    for (const std::string& name : buttons)
        ASSERT_TRUE(Click(name)) << name << "\n" << kxtest::ReadBytes(m_home.Path() / "app.log");
    KXDataProcessor* processor = KXCaptureManager::Get()->GetDataProcessor();
    ASSERT_NE(processor, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return processor->GetPendingInputCount() == 0; }));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "keydown", "ctrl", "sleep", "0.4", "key", "End", "sleep", "0.2",
                         "keyup", "ctrl"}));
    ASSERT_TRUE(PumpUntil([&] { return m_docs->GetDocuments().GetCount() == 1; }))
        << "capture state " << KXCaptureManager::Get()->GetState();
    auto* doc = dynamic_cast<CKestrixDoc*>(m_docs->GetDocuments().GetFirst()->GetData());
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->GetSlideCount(), static_cast<int>(buttons.size()));

    // In the editor: each slide is as long as its content runs, its click area waits at that end,
    // and no message lies over the button to click or over the instruction.
    std::map<int, int> lengths; // slide index -> its length in the editor
    int index = 0;
    for (CKXSlide* slide : project->GetSlideList()) {
        SCOPED_TRACE(slide->GetName().utf8_string());
        const CKXControl* area = slide->FindControlByKind(kxCONTROL_INPUT);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->GetPauseTime(), slide->GetDuration()) << "waits at the slide's end";
        lengths[index++] = slide->GetDuration();
        const CKXControl* caption = nullptr;
        for (CKXControl* c : slide->GetControls())
            if (auto* note = dynamic_cast<CKXNote*>(c); note && note->GetNoteType() == kxNOTE_SHAPE)
                caption = note;
        ASSERT_NE(caption, nullptr) << "the slide's instruction";
        for (CKXControl* c : slide->GetControls())
            if (auto* note = dynamic_cast<CKXNote*>(c); note && note->GetNoteType() == kxNOTE_INCORRECT) {
                EXPECT_FALSE(note->GetRect().Intersects(area->GetRect()))
                    << Describe(note->GetRect()) << " over " << Describe(area->GetRect());
                EXPECT_FALSE(note->GetRect().Intersects(caption->GetRect()))
                    << Describe(note->GetRect()) << " over the instruction " << Describe(caption->GetRect());
            }
    }

    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium") || !fs::exists("/usr/bin/node"))
        GTEST_SKIP() << "the lesson's check needs node, Chromium and `npm ci` in tests/templates/html5";
    // Exported as the export dialog leaves it: the default options, every mode.
    project->SetTimingDirty(true);
    project->UpdateSlideStartTimes();
    KXExportTemplate player;
    ASSERT_TRUE(player.Open(P(fs::path(PELLORA_TEMPLATES_DIR) / "html5/Standard.mwt"))) << player.GetLastError();
    const fs::path out = m_home.Path() / "lesson";
    kxtest::ExportWaiter waiter;
    CKXAjaxGenerator generator;
    generator.SetEventHandler(&waiter, 1, 2);
    generator.SetTemplate(&player);
    generator.SetOptions(KXAjaxOptions());
    ASSERT_TRUE(generator.Start(project, P(out)));
    ASSERT_TRUE(PumpUntil([&] { return waiter.done; }, 60s));
    ASSERT_EQ(waiter.failure, "");
    player.Close();

    const fs::path walked = m_home.Path() / "walked.json";
    kxtest::ChildProcess node({"/bin/sh", "-c", "exec /usr/bin/node \"$0\" \"$1\" > \"$2\" 2>&1",
                               (fs::path(PELLORA_SOURCE_DIR) / "tests/export/html5/lesson-walk.mjs").string(),
                               out.string(), walked.string()});
    const auto code = node.Wait(240s);
    ASSERT_TRUE(code && *code == 0) << kxtest::ReadBytes(walked);
    wxJSONValue result;
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(walked)), &result), 0)
        << kxtest::ReadBytes(walked);
    // Every mode took each step and reached its end; the tutorial waited where the editor
    // has the slide end.
    for (const char* mode : {"tutorial", "practice", "test"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(result[mode]["state"].AsString(), "ended");
        EXPECT_EQ(result[mode]["waits"].Size(), static_cast<int>(buttons.size())) << kxtest::ReadBytes(walked);
    }
    const wxJSONValue& waits = result["tutorial"]["waits"];
    for (int i = 0; i < waits.Size(); ++i)
        EXPECT_EQ(waits[i]["time"].AsInt(), lengths[waits[i]["slide"].AsInt()]) << "slide " << i;
}

} // namespace
