// A capture, with the real hook library on a private X server and accessibility bus, of a
// program whose buttons sit against its window's edges: every click is one slide, each
// caption lies whole on its slide, and stays whole in the exported lesson played in headless
// Chromium.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "capture/kxareamanager.h"
#include "capture/kxcaptureareawnd.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcaptureprofiles.h"
#include "capture/kxcapturesettings.h"
#include "capture/kxdataprocessor.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "export/html5/kxajaxgenerator.h"
#include "export/html5/kxexporttemplate.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "platform/atspi/kxatspi.h"
#include "platform/json/jsonreader.h"
#include "tests/export/html5/exportwaiter.h"
#include "tests/support/apptargetlog.h"
#include "tests/support/atspitest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Drives a separate program with real pointer clicks and follows them from the hook to slides,
// captions and the exported lesson. The program writes its buttons' bounds and presses to a log,
// which tells the test where to click and when a click has arrived. The capture's records pass
// through the data processor into the fixture's project, which is then exported and measured in a
// browser. Window, capture area and slide share one size, so captions can be compared with the
// slide pixel by pixel. Steps wait for a condition, because the program, the capture and the
// export run on their own time.
constexpr int kWindowX = 100, kWindowY = 100, kWindowWidth = 480, kWindowHeight = 300;

// The initializer registers the environment before main starts the tests. GoogleTest owns the
// object, so nothing here deletes it.
const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

using kxtest::RunTool;

std::string Describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

wxString P(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// The capture's own windows live on this thread: it keeps serving them while it waits.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    // Events are served before the condition is tested, so it sees their effects in the same
    // round. Passing true to Yield makes a nested call return quietly instead of raising an error.
    return kxtest::WaitUntil(
        [&] {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            return done();
        },
        timeout);
}

void Pump(std::chrono::milliseconds time)
{
    // The condition never holds, so this runs for the whole time, and the false result is
    // expected.
    PumpUntil([] { return false; }, time);
}

// The notes still belong to the slide, so the pointers are good only while the project is open.
std::vector<CKXNote*> Captions(CKXSlide* slide)
{
    std::vector<CKXNote*> found;
    for (CKXControl* c : slide->GetControls())
        if (auto* note = dynamic_cast<CKXNote*>(c); note && note->GetNoteType() == kxNOTE_SHAPE)
            found.push_back(note);
    return found;
}

class CaptureEdges : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        // Both variables have to be gone before the program starts, since a child process takes
        // its environment at launch. The optionals let them be set here and last as long as the
        // fixture.
        m_bridge.emplace("NO_AT_BRIDGE", std::nullopt);
        m_a11y.emplace("GTK_A11Y", std::nullopt);
        m_app = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{
            KXEDGE_WINDOW_PATH, "Edges", std::to_string(kWindowX), std::to_string(kWindowY),
            std::to_string(kWindowWidth), std::to_string(kWindowHeight), (m_home.Path() / "app.log").string()});
        ASSERT_TRUE(m_app->Started());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return m_log.Bounds("Bottom right").has_value(); }, 60s));
        // The inner limit ends one attempt of xdotool, the outer one leaves time for others if the
        // window is not up yet.
        ASSERT_TRUE(kxtest::WaitUntil(
            [] {
                return RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Edges$",
                                "windowfocus", "--sync"},
                               20s);
            },
            60s));
        ASSERT_TRUE(kxAtspiAvailable());
        // Captions are made from the accessible names, so a click before the program has published
        // them could not be named after its button.
        ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::PublishedOnAccessibilityBus(m_app->Pid()); }, 60s));

        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        // The frame begins at (700, 500), while the program's window ends at (580, 400), so it
        // covers no button.
        m_sink = new wxFrame(nullptr, wxID_ANY, "sink", wxPoint(700, 500), wxSize(300, 200));
        wxTheApp->SetTopWindow(m_sink);
        // A stop asked for during the capture arrives as this event, and it is the handler that
        // really stops the manager.
        m_sink->Bind(kxEVT_COMMAND_REQUEST, [](wxCommandEvent& e) {
            if (e.GetInt() == kxCAPCMD_STOP)
                KXCaptureManager::Get()->Stop(false);
        });
        ASSERT_EQ(m_project.Create(P(m_home.Path() / "edges.lwproj"), true, "Edges", wxString()), 0);
        m_project.SetSize(kWindowWidth, kWindowHeight);
    }
    void TearDown() override
    {
        // The manager was given a pointer to m_project, so the capture must end before the project
        // closes.
        KXCaptureManager::Get()->Stop(true);
        m_project.Close(false);
        KXSingleton<KXCaptureManager>::DestroyInstance();
        wxTheApp->SetTopWindow(nullptr);
        // Destroy only schedules a top-level window for deletion; the pumping that follows gives
        // the event loop the chance to do it.
        m_sink->Destroy();
        Pump(50ms);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // The profile a capture started from the menus uses, over the program's window. Its area
    // stays put: an area that followed the pointer would leave the window as the pointer
    // nears its edges, and take its command panel over the buttons there.
    void StartCapture()
    {
        // The settings are a copy, so the changes below stay out of the profile itself.
        KXCaptureSettings settings = *kxMakeBuiltInProfile(kxPROFILE_NORMAL_CAPTURE);
        settings.project = &m_project;
        settings.rect = wxRect(kWindowX, kWindowY, kWindowWidth, kWindowHeight);
        settings.recordaudio = false;
        KXCaptureManager* manager = KXCaptureManager::Get();
        ASSERT_TRUE(manager->Start(settings));
        const std::uint32_t start = manager->GetStartTime();
        // The signed difference copes with a start time that lies ahead: 50 ms before it the
        // result is -50, where an unsigned one would be over four billion and end the wait at
        // once.
        ASSERT_TRUE(PumpUntil([&] { return static_cast<std::int32_t>(kxHookClockMs() - start) > 100; }, 5s));
        // Until the capture area's busy banner has gone, it takes the clicks.
        const auto* area = dynamic_cast<KXCaptureAreaNormal*>(manager->GetAreaManager()->GetArea());
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return (area->GetWindow()->GetAreaStyle() & kxAREA_BUSY) == 0; }, 10s));
    }

    // Points at the button's centre, clicks, and waits for the program to take the click.
    bool Click(const std::string& name)
    {
        const auto r = m_log.Bounds(name);
        if (!r)
            return false;
        // Counted before the click, so a press logged quickly is not missed and earlier presses of
        // the same button don't satisfy the wait.
        const int before = m_log.Count("button " + name);
        return RunTool({"/usr/bin/xdotool", "mousemove", std::to_string(r->x + r->width / 2),
                        std::to_string(r->y + r->height / 2), "click", "1"}) &&
               PumpUntil([&] { return m_log.Count("button " + name) > before; }, 20s);
    }

    // Members are destroyed in reverse order, so the home directory, declared first, outlives the
    // program and the log reader that use files in it.
    kxtest::TempHome m_home;
    std::optional<kxtest::ScopedEnv> m_bridge, m_a11y;
    std::unique_ptr<kxtest::ChildProcess> m_app;
    kxtest::AppTargetLog m_log{m_home.Path() / "app.log"};
    wxFrame* m_sink = nullptr;
    CKXProject m_project;
};

TEST_F(CaptureEdges, EveryClickAtAnEdgeIsASlideWhoseCaptionIsWholeOnTheSlideAndInTheExport)
{
    // The order counts: slide i is later compared with button i.
    const std::vector<std::string> buttons = {"Top left", "Top",         "Top right", "Right",
                                              "Bottom right", "Bottom", "Bottom left", "Left"};
    StartCapture();
    // Each click lands on another button, far from the last: none makes a double click.
    for (const std::string& name : buttons)
        ASSERT_TRUE(Click(name)) << name << "\n" << kxtest::ReadBytes(m_home.Path() / "app.log");
    KXDataProcessor* processor = KXCaptureManager::Get()->GetDataProcessor();
    ASSERT_NE(processor, nullptr);
    // Stopping waits until the queue is empty, so that the last clicks are already processed.
    ASSERT_TRUE(PumpUntil([&] { return processor->GetPendingInputCount() == 0; }, 30s));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "ctrl+End"}));
    // Stopping takes time, and the project's slides are read only once the manager is idle again.
    ASSERT_TRUE(PumpUntil([] { return KXCaptureManager::Get()->GetState() == kxCAPSTATE_IDLE; }, 30s));

    std::vector<CKXSlide*> slides(m_project.GetSlideList().begin(), m_project.GetSlideList().end());
    std::string names;
    for (CKXSlide* slide : slides)
        names += slide->GetName().utf8_string() + "; ";
    // This has to be an ASSERT, because the loop below indexes slides by button.
    ASSERT_EQ(slides.size(), buttons.size()) << names;
    const wxRect whole(0, 0, kWindowWidth, kWindowHeight);
    std::map<wxString, std::string> captionOf; // "<slide>.<object id>" in the export -> the button
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(buttons[i]);
        EXPECT_EQ(slides[i]->GetName().utf8_string(), "Click on [" + buttons[i] + "] button");
        const auto captions = Captions(slides[i]);
        ASSERT_EQ(captions.size(), 1u);
        EXPECT_TRUE(whole.Contains(captions[0]->GetRect())) << Describe(captions[0]->GetRect());
        // The slide number counts from 0, so the "Top left" caption gets a key starting with "0.".
        captionOf[wxString::Format("%zu.%d", i, captions[0]->GetId())] = buttons[i];
    }

    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    // The skip comes after the checks on the slides, so those still count on a machine without the
    // browser tools.
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium") || !fs::exists("/usr/bin/node"))
        GTEST_SKIP() << "the export's check needs node, Chromium and `npm ci` in tests/templates/html5";
    KXExportTemplate player;
    ASSERT_TRUE(player.Open(P(fs::path(PELLORA_TEMPLATES_DIR) / "html5/Standard.mwt"))) << player.GetLastError();
    KXAjaxOptions options;
    options.opmodes = 1;
    options.ExportHTML5 = true;
    const fs::path out = m_home.Path() / "lesson";
    kxtest::ExportWaiter waiter;
    CKXAjaxGenerator generator;
    generator.SetEventHandler(&waiter, 1, 2);
    generator.SetTemplate(&player);
    generator.SetOptions(options);
    ASSERT_TRUE(generator.Start(&m_project, P(out)));
    // The export goes on after Start returns, so events must be served until the waiter reports
    // the end.
    ASSERT_TRUE(PumpUntil([&] { return waiter.done; }, 60s));
    ASSERT_EQ(waiter.failure, "");

    const fs::path played = m_home.Path() / "boxes.json";
    // The paths are passed as $0, $1 and $2, so spaces in them need no escaping. With exec, node
    // replaces the shell and its exit code is the one waited for. Its error output goes to the
    // same file, which is why that file is printed on failure.
    kxtest::ChildProcess node({"/bin/sh", "-c", "exec /usr/bin/node \"$0\" \"$1\" > \"$2\" 2>&1",
                               (fs::path(PELLORA_SOURCE_DIR) / "tests/capture/caption-boxes.mjs").string(),
                               out.string(), played.string()});
    const auto code = node.Wait(300s);
    ASSERT_TRUE(code && *code == 0) << kxtest::ReadBytes(played);
    wxJSONValue result;
    // Parse returns the number of errors, so 0 means the whole output was valid JSON.
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(played)), &result), 0);
    EXPECT_EQ(result["errors"].Size(), 0) << kxtest::ReadBytes(played);
    // A stage of the slide's own size shows that the player did not scale it, which the pixel
    // limits below depend on.
    EXPECT_EQ(result["stage"]["w"].AsInt(), kWindowWidth);
    EXPECT_EQ(result["stage"]["h"].AsInt(), kWindowHeight);
    // Every caption showed, and wherever it showed it lay inside the slide's area.
    for (const auto& [id, button] : captionOf) {
        SCOPED_TRACE(button);
        const wxJSONValue& box = result["boxes"][id];
        ASSERT_TRUE(box.IsObject()) << "the caption never showed";
        const int l = box["l"].AsInt(), t = box["t"].AsInt(), r = box["r"].AsInt(), b = box["b"].AsInt();
        // Touching the border is allowed: a right edge of exactly 480 or a bottom edge of 300
        // still lies on the slide.
        EXPECT_TRUE(l >= 0 && t >= 0 && r <= kWindowWidth && b <= kWindowHeight)
            << l << "," << t << " to " << r << "," << b;
    }
    player.Close();
}

} // namespace
