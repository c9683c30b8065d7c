// Capture playback on a private X server and accessibility bus, with the real hook library
// and a GTK program that logs every press, key and text change it receives: a replayed
// script re-shoots the slides it names, clicks where the step says, fails cleanly on a step
// it cannot replay, and gives way as soon as the user touches the mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "capture/kxcapturemanager.h"
#include "capture/kxcaptureplayback.h"
#include "capture/kxcapturesettings.h"
#include "common/kxhookprotocol.h"
#include "core/kxconfig.h"
#include "core/kxuuid.h"
#include "media/kxmedia.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "platform/atspi/kxatspi.h"
#include "platform/json/jsonreader.h"
#include "platform/x11/kxx11input.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kWinX = 100, kWinY = 100, kWinW = 300, kWinH = 200;
const char kTitle[] = "Replay target";
const wxColour kPlaceholder(255, 0, 255);

const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.logToStderr = true}));

using kxtest::RunTool;

// Keeps every message logged (the playback's come from its own thread, flushed here).
class PlaybackLogCollector : public wxLog
{
public:
    std::vector<std::string> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& text, const wxLogRecordInfo&) override
    {
        messages.push_back(text.utf8_string());
    }
};

// The target's log, line by line.
std::vector<std::string> ReadLog(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

class CapturePlayback : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        m_log = m_home.Path() / "target.log";
        m_app = std::make_unique<kxtest::ChildProcess>(
            std::vector<std::string>{KXTEST_WINDOW_PATH, kTitle, std::to_string(kWinX), std::to_string(kWinY),
                                     std::to_string(kWinW), std::to_string(kWinH), "replay", m_log.string()});
        ASSERT_TRUE(m_app->Started());
        ASSERT_TRUE(kxtest::WaitUntil(
            [] {
                return RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name",
                                     std::string("^") + kTitle + "$", "windowfocus", "--sync"},
                                    20s);
            },
            60s));
        ASSERT_TRUE(kxAtspiAvailable());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return Published(); }, 60s)) << "the bridge registers the target";
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());

        m_sink = new wxFrame(nullptr, wxID_ANY, "sink");
        m_sink->Bind(kxEVT_COMMAND_REQUEST, [this](wxCommandEvent& e) { m_commands.push_back(e.GetInt()); });
        wxTheApp->SetTopWindow(m_sink);
        m_previousLog = wxLog::SetActiveTarget(&m_collector);
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_home.Path() / "replay.lwproj").string()), true, "Replay",
                                   wxString()),
                  0);
        m_project.SetSize(kWinW, kWinH);
    }

    void TearDown() override
    {
        if (KXCaptureManager::Get()->GetState() != kxCAPSTATE_IDLE)
            KXCaptureManager::Get()->Stop(true);
        m_project.Close(false);
        KXSingleton<KXCaptureManager>::DestroyInstance();
        wxLog::SetActiveTarget(m_previousLog);
        wxTheApp->SetTopWindow(nullptr);
        if (m_sink)
            m_sink->Destroy();
        Pump();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    bool Published() const
    {
        const KXAtspiNode desktop = KXAtspiNode::Desktop();
        const int apps = desktop.ChildCount().value_or(0);
        for (int i = 0; i < apps; ++i)
            if (const KXAtspiNode app = desktop.ChildAt(i);
                app && app.ProcessId() == static_cast<std::uint32_t>(m_app->Pid()))
                return true;
        return false;
    }

    void Pump()
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxLog::FlushActive();
    }

    // A slide whose background is a placeholder picture, and that picture's uuid as script
    // text (a replaced picture gets a new one).
    struct Shot
    {
        CKXSlide* slide = nullptr;
        std::string uuid;
    };
    Shot AddSlide()
    {
        auto* slide = new CKXSlide(&m_project);
        EXPECT_EQ(m_project.AddSlide(slide), 0);
        wxImage image(kWinW, kWinH);
        image.SetRGB(wxRect(0, 0, kWinW, kWinH), kPlaceholder.Red(), kPlaceholder.Green(), kPlaceholder.Blue());
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 1);
        EXPECT_TRUE(m_project.GetResourcesTable()->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 3));
        slide->SetBgImageAndRect(item, wxRect(0, 0, kWinW, kWinH));
        return {slide, kxUuidToString(item->GetUuid()).utf8_string()};
    }

    // Whether the slide still shows the placeholder.
    bool IsPlaceholder(const Shot& shot)
    {
        CKXResourceItemInfo* item = shot.slide->GetBgImage();
        EXPECT_NE(item, nullptr);
        const wxImage image = item ? m_project.GetResourcesTable()->LoadItemImage(item) : wxImage();
        EXPECT_TRUE(image.IsOk());
        return image.IsOk() && image.GetRed(kWinW / 2, kWinH / 2) == kPlaceholder.Red()
               && image.GetGreen(kWinW / 2, kWinH / 2) == kPlaceholder.Green()
               && image.GetBlue(kWinW / 2, kWinH / 2) == kPlaceholder.Blue();
    }

    std::string Topmosts(const std::string& app) const
    {
        return R"("topmosts": [{"type": -1, "name": ")" + std::string(kTitle) + R"(", "app": ")" + app + R"("}])";
    }

    static std::string TargetApp() { return fs::canonical(KXTEST_WINDOW_PATH).string(); }

    // Starts the scripted capture and waits until the replay asks for the stop.
    void Replay(const std::string& script, const std::function<void()>& during = {})
    {
        ASSERT_TRUE(m_project.SetCaptureScript(wxString::FromUTF8(script)));
        KXCaptureSettings settings;
        settings.project = &m_project;
        settings.rect = wxRect(kWinX, kWinY, kWinW, kWinH);
        settings.recordaudio = false;
        settings.autocap = 2;
        KXCaptureManager* manager = KXCaptureManager::Get();
        ASSERT_TRUE(manager->Start(settings));
        const bool asked = kxtest::WaitUntil(
            [&] {
                Pump();
                if (during)
                    during();
                return !m_commands.empty();
            },
            60s);
        ASSERT_TRUE(asked) << "the replay ends its capture";
        EXPECT_EQ(m_commands, std::vector<int>{kxCAPCMD_STOP});
        ASSERT_TRUE(manager->Stop(false));
        Pump();
    }

    kxtest::ScopedEnv m_bridge{"NO_AT_BRIDGE", std::nullopt};
    kxtest::ScopedEnv m_a11y{"GTK_A11Y", std::nullopt};
    kxtest::TempHome m_home;
    fs::path m_log;
    std::unique_ptr<kxtest::ChildProcess> m_app;
    wxFrame* m_sink = nullptr;
    std::vector<int> m_commands;
    PlaybackLogCollector m_collector;
    wxLog* m_previousLog = nullptr;
    CKXProject m_project;
};

TEST_F(CapturePlayback, ThreeStepsReshootTheirSlidesWithMarkedPrintScreenPresses)
{
    const Shot first = AddSlide(), second = AddSlide(), third = AddSlide();
    // A click 500 px right on a 200 px wide element lands on its last column; the text
    // and the Ctrl+A key go to the entry.
    const std::string script = R"({"steps": [
        {"image": ")" + first.uuid + R"(", "element": {"topmost": 0, "name": "Target", "path": "1, 1"},
         "action": {"type": "mouse", "value": 1, "point": {"l": 500, "t": 3}}},
        {"image": ")" + second.uuid + R"(", "element": {"topmost": -3, "name": "Answer", "path": "1, 2"},
         "action": {"type": "text", "value": "ab", "submit": 13}},
        {"image": ")" + third.uuid + R"(", "element": {"topmost": -3, "name": "Answer", "path": "1, 2"},
         "action": {"type": "key", "value": +33554497}}],
        )" + Topmosts(TargetApp()) + "}";
    Replay(script);

    const std::vector<std::string>& messages = m_collector.messages;
    std::vector<std::string> marks;
    for (const std::string& m : messages)
        for (const char* prefix : {"Send Mouse Click: ", "Send Text: ", "Send Key Press: "})
            if (m.rfind(prefix, 0) == 0)
                marks.push_back(m.substr(std::string(prefix).size(), 4));
    std::string everything;
    for (const std::string& m : messages)
        everything += m + "\n";
    EXPECT_EQ(marks, (std::vector<std::string>{"1234", "1235", "1236"})) << everything;
    EXPECT_FALSE(Contains(messages, "Failed at step"));
    for (const Shot& shot : {first, second, third})
        EXPECT_FALSE(IsPlaceholder(shot)) << "the screenshot replaced the picture of " << shot.uuid;
    // The new pictures have new uuids: the stored script names them, so it replays again.
    wxJSONValue stored;
    ASSERT_EQ(wxJSONReader().Parse(m_project.GetCaptureScript(), &stored), 0);
    ASSERT_EQ(stored["steps"].Size(), 3);
    const Shot shots[] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(stored["steps"][i]["image"].AsString(), wxString::FromUTF8(shots[i].uuid));
        EXPECT_EQ(stored["steps"][i]["image"].AsString(), kxUuidToString(shots[i].slide->GetBgImage()->GetUuid()));
    }
    EXPECT_EQ(stored["topmosts"][0]["name"].AsString(), kTitle);

    const std::vector<std::string> log = ReadLog(m_log);
    std::ostringstream all;
    for (const std::string& line : log)
        all << line << " | ";
    EXPECT_TRUE(Contains(log, "press 1 199 3")) << all.str();
    EXPECT_TRUE(Contains(log, "release 1")) << all.str();
    EXPECT_TRUE(Contains(log, "text ab")) << all.str();
    EXPECT_TRUE(Contains(log, "key Return")) << all.str();
    EXPECT_TRUE(Contains(log, "key Control_L")) << all.str();
    EXPECT_TRUE(Contains(log, "key a")) << all.str();
    // A release for every press: nothing is left held down.
    int downs = 0, ups = 0;
    for (const std::string& line : log) {
        downs += line.rfind("key ", 0) == 0;
        ups += line.rfind("keyup ", 0) == 0;
    }
    EXPECT_EQ(downs, ups) << all.str();
}

TEST_F(CapturePlayback, AStepThatCannotBeReplayedStopsAtItsNumberWithoutInput)
{
    struct Case
    {
        const char* what;
        std::string element;
        std::string action;
        std::string app;
        const char* warning;
    };
    const std::string click = R"({"type": "mouse", "value": 1})";
    const std::string target = R"({"topmost": 0, "name": "Target", "path": "1, 1"})";
    const Case cases[] = {
        {"topmost -5", R"({"topmost": -5, "name": "Target"})", click, TargetApp(), nullptr},
        {"no topmost", R"({"name": "Target", "path": "1, 1"})", click, TargetApp(), nullptr},
        {"topmost past the list", R"({"topmost": 1, "name": "Target", "path": "1, 1"})", click, TargetApp(),
         nullptr},
        // A token that is no number abandons the path; the search by properties then has no
        // depth to look at.
        {"a broken path", R"({"topmost": 0, "name": "Target", "path": "1, x, 1"})", click, TargetApp(), nullptr},
        {"another action", target, R"({"type": "wheel", "value": 1})", TargetApp(), nullptr},
        {"another program", target, click, "/usr/bin/not-the-recorded-one", "not to the recorded program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_collector.messages.clear();
        m_commands.clear();
        const Shot shot = AddSlide();
        Replay(R"({"steps": [{"image": ")" + shot.uuid + R"(", "element": )" + c.element + R"(, "action": )" + c.action
               + "}], " + Topmosts(c.app) + "}");
        EXPECT_TRUE(Contains(m_collector.messages, "Failed at step 1.")) << c.what;
        if (c.warning) {
            EXPECT_TRUE(Contains(m_collector.messages, c.warning));
        }
        EXPECT_TRUE(IsPlaceholder(shot));
        EXPECT_EQ(ReadLog(m_log), std::vector<std::string>{"ready"}) << "no input reached the program";
    }
}

TEST_F(CapturePlayback, TheUsersMouseMoveStopsTheReplayWithNoFurtherInput)
{
    const Shot first = AddSlide(), second = AddSlide();
    const std::string script = R"({"steps": [
        {"image": ")" + first.uuid + R"(", "element": {"topmost": 0, "name": "Target", "path": "1, 1"},
         "action": {"type": "mouse", "value": 1}},
        {"image": ")" + second.uuid + R"(", "element": {"topmost": -3, "name": "Answer", "path": "1, 2"},
         "action": {"type": "text", "value": "typed", "submit": 0}}],
        )" + Topmosts(TargetApp()) + "}";
    // The user's mouse, on a connection of its own; at once, unlike a tool that starts first.
    KXX11Input user;
    ASSERT_TRUE(user.IsOk());
    bool moved = false;
    std::size_t linesAtMove = 0;
    Replay(script, [&] {
        if (moved || !Contains(ReadLog(m_log), "release 1"))
            return;
        linesAtMove = ReadLog(m_log).size();
        moved = user.MoveTo(5, 5);
    });
    ASSERT_TRUE(moved);
    EXPECT_TRUE(Contains(m_collector.messages, "the mouse or the keyboard was used"));
    EXPECT_FALSE(Contains(m_collector.messages, "Failed at step"));
    const std::vector<std::string> log = ReadLog(m_log);
    EXPECT_EQ(log.size(), linesAtMove) << "nothing reached the program after the move";
    EXPECT_FALSE(Contains(log, "text"));
    EXPECT_FALSE(IsPlaceholder(first));
    EXPECT_TRUE(IsPlaceholder(second));
}

TEST_F(CapturePlayback, AKeyOrAFocusChangeByTheUserStopsTheReplayToo)
{
    kxtest::ChildProcess other({KXTEST_WINDOW_PATH, "Other window", "600", "400", "100", "100"});
    ASSERT_TRUE(other.Started());
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Other window$"}, 30s));
    struct Case
    {
        const char* what;
        std::vector<std::string> takeOver; // empty: the user presses Shift
        const char* warning;
    };
    const Case cases[] = {
        {"a key", {}, "the mouse or the keyboard was used"},
        {"the focus", {"/usr/bin/xdotool", "search", "--name", "^Other window$", "windowfocus"},
         "another program took the focus"},
    };
    constexpr std::uint32_t kShiftKeysym = 0xFFE1;
    KXX11Input user;
    ASSERT_TRUE(user.IsOk());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_collector.messages.clear();
        m_commands.clear();
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "search", "--name", std::string("^") + kTitle + "$",
                                  "windowfocus", "--sync"}));
        const std::size_t before = ReadLog(m_log).size();
        const Shot first = AddSlide(), second = AddSlide();
        const std::string script = R"({"steps": [
            {"image": ")" + first.uuid + R"(", "element": {"topmost": 0, "name": "Target", "path": "1, 1"},
             "action": {"type": "mouse", "value": 1}},
            {"image": ")" + second.uuid + R"(", "element": {"topmost": -3, "name": "Answer", "path": "1, 2"},
             "action": {"type": "text", "value": "typed", "submit": 0}}],
            )" + Topmosts(TargetApp()) + "}";
        bool done = false;
        Replay(script, [&] {
            const std::vector<std::string> log = ReadLog(m_log);
            if (done || log.size() <= before || !Contains({log.begin() + before, log.end()}, "release 1"))
                return;
            if (c.takeOver.empty())
                done = user.Key(kShiftKeysym, true) && user.Key(kShiftKeysym, false);
            else
                done = RunTool(c.takeOver);
        });
        ASSERT_TRUE(done);
        EXPECT_TRUE(Contains(m_collector.messages, c.warning));
        EXPECT_FALSE(Contains(m_collector.messages, "Failed at step"));
        EXPECT_FALSE(Contains(ReadLog(m_log), "text")) << "the second step typed nothing";
        EXPECT_FALSE(IsPlaceholder(first));
        EXPECT_TRUE(IsPlaceholder(second));
    }
}

TEST_F(CapturePlayback, OnlySlideBackgroundsAreReplacedAndAnEarlyStopReplaysNothing)
{
    const Shot slide = AddSlide();
    // A picture of the project that no slide shows as its background.
    wxImage image(kWinW, kWinH);
    image.SetRGB(wxRect(0, 0, kWinW, kWinH), kPlaceholder.Red(), kPlaceholder.Green(), kPlaceholder.Blue());
    auto* loose = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddImageItem(loose, image, wxBITMAP_TYPE_PNG, 3));
    const wxString looseUuid = kxUuidToString(loose->GetUuid());
    const std::string script = R"({"steps": [{"image": ")" + looseUuid.utf8_string()
                               + R"(", "element": {"topmost": 0, "name": "Answer", "path": "1, 2"},
        "action": {"type": "key", "value": 27}}], )" + Topmosts(TargetApp()) + "}";
    Replay(script);
    EXPECT_TRUE(Contains(m_collector.messages, "Capture Playback: Update image " + looseUuid.utf8_string() + " FAILED"));
    const wxImage kept = m_project.GetResourcesTable()->LoadItemImage(loose);
    ASSERT_TRUE(kept.IsOk());
    EXPECT_EQ(kept.GetRed(5, 5), kPlaceholder.Red());
    EXPECT_EQ(kept.GetGreen(5, 5), kPlaceholder.Green());
    EXPECT_TRUE(IsPlaceholder(slide));
    EXPECT_TRUE(Contains(ReadLog(m_log), "key Escape")) << "the step itself was replayed";

    // A stop during the first pause: no step is replayed.
    const std::size_t before = ReadLog(m_log).size();
    ASSERT_TRUE(m_project.SetCaptureScript(wxString::FromUTF8(R"({"steps": [{"image": ")" + slide.uuid
        + R"(", "element": {"topmost": 0, "name": "Target", "path": "1, 1"}, "action": {"type": "mouse", "value": 1}}], )"
        + Topmosts(TargetApp()) + "}")));
    KXCaptureSettings settings;
    settings.project = &m_project;
    settings.rect = wxRect(kWinX, kWinY, kWinW, kWinH);
    settings.recordaudio = false;
    settings.autocap = 2;
    ASSERT_TRUE(KXCaptureManager::Get()->Start(settings));
    ASSERT_TRUE(KXCaptureManager::Get()->Stop(false));
    EXPECT_EQ(ReadLog(m_log).size(), before);
    EXPECT_TRUE(IsPlaceholder(slide));
}

// The question before a replay; a dialog hook answers it as the user would.
class PlaybackAnswer : public wxModalDialogHook
{
public:
    explicit PlaybackAnswer(int answer) : m_answer(answer) { Register(); }
    ~PlaybackAnswer() override { Unregister(); }
    wxString question;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            question = box->GetMessage();
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

TEST(CapturePlaybackQuestion, TheReplayStartsOnlyWhenTheUserAgrees)
{
    for (const auto& [answer, agreed] : {std::pair{wxID_YES, true}, std::pair{wxID_NO, false}}) {
        PlaybackAnswer hook(answer);
        EXPECT_EQ(KXCapturePlayback::ConfirmReplay(nullptr), agreed);
        EXPECT_NE(hook.question.Find("stops the replay"), wxNOT_FOUND) << hook.question;
    }
}

} // namespace
