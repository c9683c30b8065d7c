// A capture of another program as a new user makes it, with the real hook library, on a
// private X server and accessibility bus, with and without a window manager, and of a program
// that answers late, as on a busy machine: clicks on a grid of small buttons and a tall one,
// typing into a multi-line text view, menus opened and chosen from, an accelerator. Every
// action is one slide, in order, named after the element under it and with its click area on
// the element's bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "capture/kxareamanager.h"
#include "capture/kxcaptureareawnd.h"
#include "capture/kxcapturemanager.h"
#include "capture/kxcapturesettings.h"
#include "capture/kxdataprocessor.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "media/kxmedia.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "platform/atspi/kxatspi.h"
#include "tests/support/apptargetlog.h"
#include "tests/support/atspitest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kWindowX = 100, kWindowY = 100, kWindowWidth = 500, kWindowHeight = 260;

const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

using kxtest::RunTool;

// The element's latest screen bounds from the test program's log.
std::optional<wxRect> BoundsOf(const kxtest::AppTargetLog& log, const std::string& name)
{
    const auto r = log.Bounds(name);
    return r ? std::optional<wxRect>(wxRect(r->x, r->y, r->width, r->height)) : std::nullopt;
}

std::string Describe(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

struct Setting
{
    bool windowManager = false;
    // The program answers this late, as on a busy machine: each question about its elements
    // waits up to that long, and a walk over them many times that.
    int lateMs = 0;
    const char* name = "";
};

class CaptureApps : public testing::TestWithParam<Setting>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        m_bridge.emplace("NO_AT_BRIDGE", std::nullopt);
        m_a11y.emplace("GTK_A11Y", std::nullopt);
        if (GetParam().windowManager) {
            m_manager = kxtest::StartWindowManager();
            ASSERT_TRUE(m_manager) << "openbox did not start";
        }
        m_app = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{
            KXTEST_WINDOW_PATH, "Walk", std::to_string(kWindowX), std::to_string(kWindowY),
            std::to_string(kWindowWidth), std::to_string(kWindowHeight), "app", (m_home.Path() / "app.log").string(),
            std::to_string(GetParam().lateMs)});
        ASSERT_TRUE(m_app->Started());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return BoundsOf(m_log, "Notes").has_value(); }, 60s));
        ASSERT_TRUE(kxtest::WaitUntil(
            [] {
                return RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Walk$",
                                "windowfocus", "--sync"},
                               20s);
            },
            60s));
        // The menu bar is the top-left corner of the window's inside, wherever the manager's
        // frame has put it.
        ASSERT_TRUE(kxtest::WaitUntil([&] { return BoundsOf(m_log, "File").has_value(); }, 20s));
        m_capture = wxRect(BoundsOf(m_log, "File")->GetTopLeft(), wxSize(kWindowWidth, kWindowHeight));
        ASSERT_TRUE(kxAtspiAvailable());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::PublishedOnAccessibilityBus(m_app->Pid()); }, 60s));

        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        m_sink = new wxFrame(nullptr, wxID_ANY, "sink", wxPoint(700, 500), wxSize(300, 200));
        wxTheApp->SetTopWindow(m_sink);
        m_sink->Bind(kxEVT_COMMAND_REQUEST, [this](wxCommandEvent& e) {
            m_commands.push_back(e.GetInt());
            if (e.GetInt() == kxCAPCMD_STOP)
                KXCaptureManager::Get()->Stop(false);
        });
        if (GetParam().windowManager) {
            // The author starts the capture from our own window, which is active: the first
            // click and the keys after it go to the other program all the same. The manager
            // places a new window as it likes: ours is moved off the program.
            m_sink->Show();
            ASSERT_TRUE(PumpUntil(
                [] {
                    return RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^sink$",
                                    "windowmove", "--sync", "700", "500"});
                },
                30s));
            ASSERT_TRUE(ActivateSink());
        }
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_home.Path() / "walk.lwproj").string()), true, "Walk",
                                   wxString()),
                  0);
        m_project.SetSize(kWindowWidth, kWindowHeight);
    }
    void TearDown() override
    {
        KXCaptureManager::Get()->Stop(true);
        m_project.Close(false);
        KXSingleton<KXCaptureManager>::DestroyInstance();
        wxTheApp->SetTopWindow(nullptr);
        m_sink->Destroy();
        Pump(50ms);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // The capture's own windows live on this thread: it keeps serving them while it waits.
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        return kxtest::WaitUntil(
            [&] {
                wxTheApp->ProcessPendingEvents();
                wxTheApp->Yield(true);
                return done();
            },
            timeout);
    }
    static void Pump(std::chrono::milliseconds time)
    {
        PumpUntil([] { return false; }, time);
    }

    // Default settings over the program's window.
    void StartCapture()
    {
        KXCaptureSettings settings;
        settings.project = &m_project;
        settings.rect = m_capture;
        settings.recordaudio = false;
        KXCaptureManager* manager = KXCaptureManager::Get();
        ASSERT_TRUE(manager->Start(settings));
        const std::uint32_t start = manager->GetStartTime();
        ASSERT_TRUE(PumpUntil([&] { return static_cast<std::int32_t>(kxHookClockMs() - start) > 100; }, 5s));
        // Until the capture area's busy banner has gone, it takes the clicks.
        const auto* area = dynamic_cast<KXCaptureAreaNormal*>(manager->GetAreaManager()->GetArea());
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return (area->GetWindow()->GetAreaStyle() & kxAREA_BUSY) == 0; }, 10s));
    }
    // The author stops with the stop key (Ctrl+End by default) pressed in the program. The
    // capture asks the top window to stop; the sink stops it as the main window does.
    void StopWithKey()
    {
        KXDataProcessor* processor = KXCaptureManager::Get()->GetDataProcessor();
        ASSERT_NE(processor, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return processor->GetPendingInputCount() == 0; }, 30s));
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "ctrl+End"}));
        ASSERT_TRUE(PumpUntil([] { return KXCaptureManager::Get()->GetState() == kxCAPSTATE_IDLE; }, 30s));
        EXPECT_EQ(m_commands, std::vector<int>{kxCAPCMD_STOP});
    }

    // Points at the element's centre, or the given point inside it, and clicks. An item of an
    // open menu is clicked as soon as it shows as pointed at.
    bool Click(const std::string& name, std::optional<wxPoint> at = std::nullopt)
    {
        const auto r = BoundsOf(m_log, name);
        if (!r)
            return false;
        const wxPoint p = at ? r->GetTopLeft() + *at : wxPoint(r->x + r->width / 2, r->y + r->height / 2);
        const int selected = m_log.Count("select " + name);
        if (!RunTool({"/usr/bin/xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y)}))
            return false;
        if (IsMenuItem(name) && !WaitFor([&] { return m_log.Count("select " + name) > selected; }))
            return false;
        if (!IsMenuItem(name))
            Pump(400ms);
        return RunTool({"/usr/bin/xdotool", "click", "1"});
    }
    // The items of the menus that open.
    static bool IsMenuItem(const std::string& name)
    {
        return name == "Select All" || name == "Insert" || name == "Date";
    }
    static bool WaitFor(const std::function<bool()>& done) { return PumpUntil(done, 20s); }
    static bool ActivateSink()
    {
        return PumpUntil(
            [] {
                return RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^sink$",
                                "windowactivate", "--sync"});
            },
            30s);
    }

    kxtest::TempHome m_home;
    std::optional<kxtest::ScopedEnv> m_bridge, m_a11y;
    std::unique_ptr<kxtest::ChildProcess> m_manager;
    std::unique_ptr<kxtest::ChildProcess> m_app;
    wxRect m_capture;
    kxtest::AppTargetLog m_log{m_home.Path() / "app.log"};
    wxFrame* m_sink = nullptr;
    std::vector<int> m_commands; // the capture's requests to the top window
    CKXProject m_project;
};

// One step of the walk and the slide it must make.
struct Step
{
    std::string what;
    std::function<bool()> act; // true when the program has taken the action
    std::string caption;
    std::string element; // whose bounds the click area takes; empty: not checked
    std::string answer;  // a text box's expected text; empty: a click area
};

TEST_P(CaptureApps, EveryActionIsItsSlideInOrderNamedAfterItsElement)
{
    StartCapture();
    const std::string typed = "Hello from the walk test";
    // Clicks the element and waits for the program's line saying it took the click.
    const auto clicks = [&](const std::string& name, const std::string& line,
                            std::optional<wxPoint> at = std::nullopt) {
        return [this, name, line, at] {
            const int before = m_log.Count(line);
            return Click(name, at) && WaitFor([&] { return m_log.Count(line) > before; });
        };
    };
    // Clicks the item and waits until the menu it opens shows the other.
    const auto opens = [&](const std::string& item, const std::string& shown) {
        return [this, item, shown] {
            const int before = m_log.Shown(shown);
            return Click(item) && WaitFor([&] { return m_log.Shown(shown) > before; });
        };
    };
    const std::vector<Step> steps = {
        {"7", clicks("7", "button 7"), "Click on [7] button", "7", ""},
        {"+", clicks("+", "button +"), "Click on [+] button", "+", ""},
        {"8", clicks("8", "button 8"), "Click on [8] button", "8", ""},
        {"tall =", clicks("=", "button ="), "Click on [=] button", "=", ""},
        // Under a manager the author comes back from our window: the keys after the click go
        // to the program, though the manager names it active only after its focus moved.
        {"into the text",
         [&, click = clicks("Notes", "focus Notes", wxPoint(20, 12))] {
             return (!GetParam().windowManager || ActivateSink()) && click();
         },
         "Click on [Notes] text box", "", ""},
        {"typing",
         [&] {
             return RunTool({"/usr/bin/xdotool", "type", "--delay", "60", typed}) &&
                    WaitFor([&] { return m_log.Text() == typed; });
         },
         "Type [" + typed + "]", "", typed},
        {"Edit menu", opens("Edit", "Select All"), "Select [Edit] menu item", "Edit", ""},
        {"Select All", clicks("Select All", "menu Select All"), "Select [Select All] menu item", "Select All", ""},
        {"Edit menu again", opens("Edit", "Insert"), "Select [Edit] menu item", "Edit", ""},
        {"Insert submenu", opens("Insert", "Date"), "Select [Insert] menu item", "Insert", ""},
        {"Date", clicks("Date", "menu Date"), "Select [Date] menu item", "Date", ""},
        {"accelerator",
         [&] {
             const int before = m_log.Count("menu Select All");
             return RunTool({"/usr/bin/xdotool", "key", "ctrl+a"}) &&
                    WaitFor([&] { return m_log.Count("menu Select All") > before; });
         },
         "Press [Ctrl+A]", "", ""},
    };
    for (const Step& step : steps) {
        const bool ok = step.act();
        ASSERT_TRUE(ok) << step.what << "\n" << kxtest::ReadBytes(m_home.Path() / "app.log");
        // A person's pace between actions, so that no two clicks make a double click.
        Pump(600ms);
    }
    StopWithKey();

    std::vector<CKXSlide*> slides(m_project.GetSlideList().begin(), m_project.GetSlideList().end());
    std::string names;
    for (CKXSlide* slide : slides)
        names += slide->GetName().utf8_string() + "; ";
    ASSERT_EQ(slides.size(), steps.size()) << names;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.what);
        EXPECT_EQ(slides[i]->GetName().utf8_string(), step.caption);
        const CKXControl* object =
            slides[i]->FindControlByKind(step.answer.empty() ? kxCONTROL_INPUT : kxCONTROL_TEXTINPUT);
        ASSERT_NE(object, nullptr);
        if (!step.answer.empty()) {
            const auto* box = dynamic_cast<const CKXTextInput*>(object);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetAnswer().utf8_string(), step.answer);
        }
        if (!step.element.empty()) {
            // The area follows the pointer (panning): the element's bounds inside the area
            // the slide was captured from.
            const wxRect capture = slides[i]->GetCaptureRect();
            wxRect expected = BoundsOf(m_log, step.element)->Intersect(capture);
            expected.Offset(-capture.GetTopLeft());
            EXPECT_EQ(Describe(object->GetRect()), Describe(expected));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, CaptureApps,
                         testing::Values(Setting{false, 0, "WithoutAWindowManager"},
                                         Setting{true, 0, "UnderAWindowManager"},
                                         Setting{false, 60, "ProgramAnsweringLate"}),
                         [](const testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

} // namespace
