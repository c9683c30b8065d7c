// The main road as a new user walks it, against the built program in a process of its own: a
// private X server with a window manager, a private accessibility bus and an empty HOME.
// Everything reaches Pellora as a user's keys and clicks; widgets are found on the
// accessibility bus, as a screen reader finds them. The test program is the GTK test window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/regex.h>

#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/atspi/kxatspi.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/xtesthelpers.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr char kTyped[] = "hello road test";

bool Xdotool(const std::vector<std::string>& args)
{
    return kxtest::RunXdotool(args);
}

std::string ToString(int value)
{
    return std::to_string(value);
}

// A matcher of accessible objects by role name and name ("" matches any name).
struct Widget
{
    std::string role;
    std::string name;
    bool prefix = false;
    std::function<bool(const KXAtspiRect&)> where = nullptr;

    bool Matches(const KXAtspiNode& node) const
    {
        if (node.RoleName() != role)
            return false;
        if (where) {
            const auto rect = node.Extents();
            if (!rect || !where(*rect))
                return false;
        }
        if (name.empty())
            return true;
        const std::string text = node.Name().value_or("");
        return prefix ? text.rfind(name, 0) == 0 : text == name;
    }
};

// The showing objects of the applications of a process, searched depth first.
class Accessibles
{
public:
    explicit Accessibles(int pid) : m_pid(static_cast<std::uint32_t>(pid)) {}

    KXAtspiNode Find(const Widget& widget) const
    {
        KXAtspiBudget budget(10s);
        for (const KXAtspiNode& window : kxAtspiWindowsOfProcess(KXAtspiNode::Desktop(), m_pid))
            if (KXAtspiNode found = Search(window, widget, 0))
                return found;
        return {};
    }

    // Waits until the widget shows; empty after the time-out.
    KXAtspiNode WaitFor(const Widget& widget, std::chrono::milliseconds timeout = 30s) const
    {
        KXAtspiNode found;
        kxtest::WaitUntil([&] { return static_cast<bool>(found = Find(widget)); }, timeout);
        return found;
    }

    // The widget inside the showing container; empty when there is none.
    KXAtspiNode FindIn(const Widget& container, const Widget& widget) const
    {
        const KXAtspiNode inside = Find(container);
        KXAtspiBudget budget(10s);
        return inside ? Search(inside, widget, 0) : KXAtspiNode();
    }

private:
    static KXAtspiNode Search(const KXAtspiNode& node, const Widget& widget, int depth)
    {
        if (!node.HasState(KXAtspiState::Showing))
            return {};
        if (widget.Matches(node))
            return node;
        if (depth > 40)
            return {};
        const int count = node.ChildCount().value_or(0);
        for (int i = 0; i < count; ++i)
            if (KXAtspiNode found = Search(node.ChildAt(i), widget, depth + 1))
                return found;
        return {};
    }

    std::uint32_t m_pid;
};

// The first widget that stands in the label's row, right of it.
KXAtspiNode Beside(const Accessibles& app, const Widget& label, const Widget& widget)
{
    const KXAtspiNode text = app.WaitFor(label);
    const auto at = text ? text.Extents() : std::nullopt;
    if (!at)
        return {};
    const int row = at->y + at->height / 2;
    return app.Find({widget.role, widget.name, widget.prefix, [&](const KXAtspiRect& r) {
                         return r.x >= at->x + at->width && r.y <= row && row < r.y + r.height;
                     }});
}

// A click in the middle of the object, as a user's pointer makes it.
bool Click(const KXAtspiNode& node, int button = 1, int count = 1)
{
    const auto rect = node ? node.Extents() : std::nullopt;
    if (!rect || rect->width <= 0 || rect->height <= 0)
        return false;
    return Xdotool({"mousemove", ToString(rect->x + rect->width / 2), ToString(rect->y + rect->height / 2), "click",
                    "--repeat", ToString(count), "--delay", "80", ToString(button)});
}

// The window of that title, raised and focused by the window manager.
bool Activate(const std::string& title)
{
    return kxtest::WaitUntil(
        [&] {
            return Xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$", "windowactivate",
                            "--sync"});
        },
        60s);
}

// What a project file holds of each slide, as another program reading it finds it.
struct Captured
{
    struct Control
    {
        int kind = 0;
        std::string text; // the text without its markup
        std::string answer;
    };
    struct Slide
    {
        std::vector<Control> controls;
    };
    std::vector<Slide> slides;

    const Control* Find(std::size_t slide, int kind) const
    {
        if (slide >= slides.size())
            return nullptr;
        for (const Control& c : slides[slide].controls)
            if (c.kind == kind)
                return &c;
        return nullptr;
    }
};

std::string PlainText(const wxString& html)
{
    wxString text = html;
    wxRegEx("<[^>]*>").ReplaceAll(&text, "");
    text.Replace("&nbsp;", " ");
    text.Replace("&amp;", "&");
    return text.Trim().Trim(false).utf8_string();
}

// Reads the project file in this process, with settings of its own so that the running
// program's stay untouched. The program keeps its project file locked while it is open: a
// copy is read, with its journal, which rolls back whatever the program has not committed.
Captured ReadProject(const fs::path& saved)
{
    Captured read;
    kxtest::TempHome home;
    const fs::path file = home.Path() / saved.filename();
    fs::copy_file(saved, file);
    if (fs::path journal = saved.string() + "-journal"; fs::exists(journal))
        fs::copy_file(journal, file.string() + "-journal");
    CKXProject project;
    EXPECT_EQ(project.Open(wxString::FromUTF8(file.string()), wxString()), 0) << file;
    for (CKXSlide* slide : project.GetSlideList()) {
        Captured::Slide& out = read.slides.emplace_back();
        for (CKXControl* c : slide->GetControls()) {
            Captured::Control& control = out.controls.emplace_back();
            control.kind = c->GetKind();
            control.text = PlainText(c->GetHtmlText());
            if (const auto* box = dynamic_cast<const CKXTextInput*>(c))
                control.answer = box->GetAnswer().utf8_string();
        }
    }
    project.Close(false);
    return read;
}

class Road : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        ASSERT_TRUE(m_display) << "no X display";
        m_wm = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"});
        ASSERT_TRUE(m_wm->Started());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::WindowManagerRuns(m_display.get()); }, 30s)) << "openbox did not start";
        ASSERT_TRUE(kxAtspiAvailable());
    }

    // Types text key by key, as a keyboard sends it, at a typist's pace; xdotool's typing
    // would remap spare keys on the way.
    void Type(const std::string& text)
    {
        for (const char c : text) {
            const std::string name = c == ' ' ? "space" : std::string(1, c);
            kxtest::PressKey(m_display.get(), XStringToKeysym(name.c_str()));
            std::this_thread::sleep_for(100ms);
        }
    }

    std::string Log() const
    {
        return kxtest::ReadBytes(m_home.Path() / ".local/share/Pellora/Pellora.log");
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_work;
    // The programs publish their widgets on the accessibility bus.
    kxtest::ScopedEnv m_bridge{"NO_AT_BRIDGE", std::nullopt};
    kxtest::ScopedEnv m_a11y{"GTK_A11Y", std::nullopt};
    kxtest::XDisplayPtr m_display = kxtest::OpenTestDisplay();
    std::unique_ptr<kxtest::ChildProcess> m_wm;
};

TEST_F(Road, FromTheMenusThroughACaptureToAScormPackagePlayedUnderAnLMS)
{
    kxtest::ChildProcess form({KXTEST_WINDOW_PATH, "Form target", "600", "300", "300", "200", "form"});
    ASSERT_TRUE(form.Started());
    kxtest::ChildProcess pellora({(kxtest::ProgramDir() / "Pellora").string()});
    ASSERT_TRUE(pellora.Started());
    ASSERT_TRUE(Activate("Pellora"));
    const Accessibles app(pellora.Pid());
    const Accessibles target(form.Pid());
    ASSERT_TRUE(target.WaitFor({"push button", "OK"}));

    // Project > New Capture..., by keyboard; "Normal Capture" is chosen, OK.
    ASSERT_TRUE(Xdotool({"key", "alt+p"}));
    ASSERT_TRUE(Xdotool({"key", "n"}));
    ASSERT_TRUE(Activate("Capture New Project"));
    ASSERT_TRUE(app.WaitFor({"label", "Capture Profiles"}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));

    // The capture dialog: the application's window is the area.
    const KXAtspiNode area = app.WaitFor({"combo box", "Specific Area", true});
    ASSERT_TRUE(area);
    ASSERT_TRUE(Click(area));
    ASSERT_TRUE(Click(app.WaitFor({"menu item", "Application", true})));
    const KXAtspiNode chosen = app.WaitFor({"combo box", "Form target", true});
    ASSERT_TRUE(chosen) << "the test window is not the application chosen";
    const KXAtspiNode ok = target.Find({"push button", "OK"});
    const KXAtspiNode entry = target.Find({"text", ""});
    ASSERT_TRUE(ok && entry);
    ASSERT_TRUE(Click(app.Find({"push button", "OK"})));
    ASSERT_TRUE(app.WaitFor({"push button", "Stop"}));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return Log().find("Start capturing.") != std::string::npos; }, 30s));
    // The capture takes actions from a second after it starts.
    const auto started = std::chrono::steady_clock::now();
    kxtest::WaitUntil([&] { return std::chrono::steady_clock::now() - started > 1500ms; }, 2s);

    // In the program: a click on OK, a click into the entry and a line typed there; then the
    // capture window's Stop.
    ASSERT_TRUE(Click(ok));
    ASSERT_TRUE(Xdotool({"sleep", "0.7"}));
    ASSERT_TRUE(Click(entry));
    ASSERT_TRUE(Xdotool({"sleep", "0.7"}));
    Type(kTyped);
    kxtest::PressKey(m_display.get(), XK_Return);
    ASSERT_TRUE(Xdotool({"sleep", "2"}));
    ASSERT_TRUE(Click(app.Find({"push button", "Stop"})));
    // The project window brings its menus.
    ASSERT_TRUE(app.WaitFor({"menu", "Export"}, 60s));

    // Save As..., from the Project menu; the file chooser takes the whole path as the name.
    const fs::path saved = m_work.Path() / "road.lwproj";
    ASSERT_TRUE(Xdotool({"key", "alt+p"}));
    ASSERT_TRUE(Click(app.WaitFor({"menu item", "Save As..."})));
    ASSERT_TRUE(Activate("Save as"));
    ASSERT_TRUE(Click(app.FindIn({"file chooser", "Save as"}, {"text", ""})));
    ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "50", saved.string()}));
    // Return would go to the name's completion first.
    ASSERT_TRUE(Click(app.FindIn({"file chooser", "Save as"}, {"push button", "Save"})));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(saved) && !app.Find({"file chooser", "Save as"}); }, 30s));

    // One slide per action, in their order, each holding the object that asks the learner
    // to repeat it.
    const Captured first = ReadProject(saved);
    ASSERT_EQ(first.slides.size(), 3u);
    EXPECT_TRUE(first.Find(0, kxCONTROL_INPUT)) << "the click on OK";
    EXPECT_TRUE(first.Find(1, kxCONTROL_INPUT)) << "the click into the entry";
    const Captured::Control* typed = first.Find(2, kxCONTROL_TEXTINPUT);
    ASSERT_TRUE(typed) << "the line typed";

    // Export > HTML5 Simulation, as a SCORM 2004 package with the Test mode, into a folder of
    // the test's.
    const fs::path out = m_work.Path() / "export";
    ASSERT_TRUE(Click(app.WaitFor({"menu", "Export"})));
    ASSERT_TRUE(Click(app.WaitFor({"menu item", "HTML5 Simulation"})));
    const KXAtspiNode exportButton = app.WaitFor({"push button", "Export"});
    ASSERT_TRUE(exportButton);
    const KXAtspiNode location = Beside(app, {"label", "Location"}, {"text", ""});
    ASSERT_TRUE(Click(location, 1, 3));
    ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "30", out.string()}));
    const KXAtspiNode test = app.Find({"check box", "Test"});
    ASSERT_TRUE(test);
    if (!test.HasState(KXAtspiState::Checked)) {
        ASSERT_TRUE(Click(test));
    }
    ASSERT_TRUE(Click(app.Find({"page tab", "Advanced"})));
    const KXAtspiNode scorm = Beside(app, {"label", "Generate SCORM Package"}, {"combo box", ""});
    ASSERT_TRUE(Click(scorm));
    ASSERT_TRUE(Click(app.WaitFor({"menu item", "SCORM 2004"})));
    ASSERT_TRUE(Click(exportButton));
    ASSERT_TRUE(Click(app.WaitFor({"push button", "No"}, 120s))) << "no word of the export's end";
    fs::path zip;
    for (const auto& entry : fs::directory_iterator(out / "SCORM_PACKAGE"))
        if (entry.path().extension() == ".zip")
            zip = entry.path();
    ASSERT_FALSE(zip.empty()) << "no SCORM package";

    // The package under an LMS, answered as a learner would.
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    ASSERT_TRUE(fs::exists(modules / "playwright-core")) << "needs `npm ci` in tests/templates/html5";
    kxtest::ChildProcess player({"/usr/bin/node", (fs::path(PELLORA_SOURCE_DIR) / "tests/app/road-play.mjs").string()},
                                {"ROAD_ZIP=" + zip.string(), "ROAD_WORK=" + m_work.Path().string(),
                                 "ROAD_STEPS=" + std::to_string(first.slides.size()), "ROAD_ANSWER=" + typed->answer,
                                 "PELLORA_NODE_MODULES=" + modules.string()});
    EXPECT_EQ(player.Wait(180s), 0) << "the play of the package failed (its report is above)";
}

} // namespace
