// The main road as a new user walks it, against the built program in a process of its own: a
// private X server with a window manager, a private accessibility bus and an empty HOME.
// Everything reaches Pellora as a user's keys and clicks; widgets are found on the
// accessibility bus, as a screen reader finds them; places on the slide canvas are found by
// what the screen shows. The test program is the GTK test window with its menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/objects/kxcontrolkinds.h"
#include "platform/atspi/kxatspi.h"
#include "tests/support/apptargetlog.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/xtesthelpers.h"
// Brings Xlib, after the toolkit's headers.
#include "tests/app/roadsupport.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using kxroad::Accessibles;
using kxroad::Captured;
using kxroad::ReadProject;
using kxroad::Shot;
using kxroad::Widget;

constexpr char kTyped[] = "hello road test";
constexpr char kTarget[] = "Road target";
constexpr char kEdited[] = "Press the seven";
// The name the capture dialog proposes for a new project.
constexpr char kProject[] = "Untitled";

bool Xdotool(const std::vector<std::string>& args)
{
    return kxtest::RunXdotool(args);
}

std::string ToString(int value)
{
    return std::to_string(value);
}

// The first widget that stands in the label's row, right of it, once it shows.
KXAtspiNode Beside(const Accessibles& app, const Widget& label, const Widget& widget)
{
    const KXAtspiNode text = app.WaitFor(label);
    const auto at = text ? text.Extents() : std::nullopt;
    if (!at)
        return {};
    const int row = at->y + at->height / 2;
    return app.WaitFor({widget.role, widget.name, widget.prefix, [&](const KXAtspiRect& r) {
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
bool Activate(const std::string& title, std::chrono::milliseconds timeout = 60s)
{
    return kxtest::WaitUntil(
        [&] {
            return Xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$", "windowactivate",
                            "--sync"});
        },
        timeout);
}

class Road : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        ASSERT_TRUE(m_display) << "no X display";
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        ASSERT_TRUE(kxAtspiAvailable());
        // A steady caret, so that the caption's editor stops changing once the typing is in.
        fs::create_directories(m_home.Path() / ".config/gtk-3.0");
        std::ofstream(m_home.Path() / ".config/gtk-3.0/settings.ini") << "[Settings]\ngtk-cursor-blink=false\n";
    }

    // The screen rectangle of the frame the window manager put around the window of that title.
    std::optional<wxRect> FrameOf(const std::string& title) const
    {
        Display* d = m_display.get();
        Window window = kxtest::FindWindowByTitle(d, title);
        // Up to the child of the root: the frame.
        for (;;) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!window || !XQueryTree(d, window, &root, &parent, &children, &count))
                return std::nullopt;
            if (children)
                XFree(children);
            if (parent == root)
                break;
            window = parent;
        }
        XWindowAttributes at{};
        if (!XGetWindowAttributes(d, window, &at))
            return std::nullopt;
        return wxRect(at.x, at.y, at.width + 2 * at.border_width, at.height + 2 * at.border_width);
    }

    std::string Log() const
    {
        return kxtest::ReadBytes(m_home.Path() / ".local/share/Pellora/Pellora.log");
    }

    // Points at the test program's element, after a person's pause clicks it, and waits for
    // the program's line telling that it took the action, when one is given. An item of an open menu is clicked
    // once it shows as pointed at.
    bool ClickInTarget(const std::string& name, const std::string& line, wxPoint at = wxPoint(-1, -1))
    {
        const auto r = m_target.Bounds(name);
        if (!r)
            return false;
        const wxPoint p = at.x >= 0 ? wxPoint(r->x + at.x, r->y + at.y) : wxPoint(r->x + r->width / 2, r->y + r->height / 2);
        const int before = m_target.Count(line);
        const int selected = m_target.Count("select " + name);
        if (!Xdotool({"mousemove", ToString(p.x), ToString(p.y)}))
            return false;
        if (name == "Select All" && !kxtest::WaitUntil([&] { return m_target.Count("select " + name) > selected; }, 20s))
            return false;
        std::this_thread::sleep_for(name == "Select All" ? 1000ms : 400ms);
        return Xdotool({"click", "1"}) &&
               (line.empty() || kxtest::WaitUntil([&] { return m_target.Count(line) > before; }, 20s));
    }

    Shot Settled(const wxRect& r) const { return kxroad::Settled(m_display.get(), r); }

    // A drag from one point to another in small steps, as a hand makes it.
    bool Drag(wxPoint from, wxPoint to)
    {
        if (!Xdotool({"mousemove", ToString(from.x), ToString(from.y), "mousedown", "1"}))
            return false;
        for (int step = 1; step <= 10; ++step)
            if (!Xdotool({"mousemove", ToString(from.x + (to.x - from.x) * step / 10),
                          ToString(from.y + (to.y - from.y) * step / 10)}))
                return false;
        return Xdotool({"mouseup", "1"});
    }

    // Project > Save As...: the program's own dialog, titled "Save as", takes the whole path
    // typed without its extension; the project lands in the file the extension completes and
    // the main window's title names the project and that file.
    void SaveAs(const Accessibles& app, const fs::path& file)
    {
        ASSERT_EQ(file.extension(), ".lwproj");
        ASSERT_TRUE(Xdotool({"key", "alt+p"}));
        ASSERT_TRUE(Click(app.WaitFor({"menu item", "Save As..."})));
        ASSERT_TRUE(Activate("Save as"));
        EXPECT_TRUE(kxtest::FindWindowByTitle(m_display.get(), "Save as")) << "not the program's own Save As dialog";
        const Widget chooser{"file chooser", "Save as"};
        ASSERT_TRUE(Click(app.WaitIn(chooser, {"text", ""})));
        ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "50", (file.parent_path() / file.stem()).string()}));
        // Return would go to the name's completion first, and a press elsewhere while its list
        // shows only closes the list: a press on the name itself closes it first.
        ASSERT_TRUE(Click(app.WaitIn(chooser, {"text", ""})));
        ASSERT_TRUE(Click(app.WaitIn(chooser, {"push button", "Save"})));
        ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(file) && !app.Find(chooser); }, 60s))
            << "nothing saved as " << file;
        const std::string title = std::string(kProject) + " - " + file.filename().string() + " - Pellora";
        EXPECT_TRUE(kxtest::WaitUntil([&] { return kxtest::FindWindowByTitle(m_display.get(), title) != 0; }, 30s))
            << "no window titled " << title;
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_work;
    kxtest::AppTargetLog m_target{m_work.Path() / "target.log"};
    // The programs publish their widgets on the accessibility bus.
    kxtest::ScopedEnv m_bridge{"NO_AT_BRIDGE", std::nullopt};
    kxtest::ScopedEnv m_a11y{"GTK_A11Y", std::nullopt};
    kxtest::XDisplayPtr m_display = kxtest::OpenTestDisplay();
    std::unique_ptr<kxtest::ChildProcess> m_wm;
};

TEST_F(Road, FromTheMenusThroughACaptureToAScormPackagePlayedUnderAnLMS)
{
    kxtest::ChildProcess target(
        {KXTEST_WINDOW_PATH, kTarget, "600", "300", "500", "260", "app", (m_work.Path() / "target.log").string()});
    ASSERT_TRUE(target.Started());
    ASSERT_TRUE(kxtest::WaitUntil([&] { return m_target.Bounds("Notes") && m_target.Bounds("File"); }, 60s));
    kxtest::ChildProcess pellora({(kxtest::ProgramDir() / "Pellora").string()});
    ASSERT_TRUE(pellora.Started());
    // A loaded machine takes the program's start, with its sanitizers, well past a minute.
    ASSERT_TRUE(Activate("Pellora", 240s));
    const Accessibles app(pellora.Pid());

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
    ASSERT_TRUE(app.WaitFor({"combo box", kTarget, true})) << "the test window is not the application chosen";
    ASSERT_TRUE(Click(app.WaitFor({"push button", "OK"})));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return Log().find("Start capturing.") != std::string::npos; }, 30s));
    // The capture area's banner takes the clicks until the recording starts: it shows over
    // the program's window, then goes.
    const auto window = m_target.Bounds("Notes");
    const auto menu = m_target.Bounds("File");
    const wxRect inside(menu->x, menu->y, window->x + window->width - menu->x, window->y + window->height - menu->y);
    constexpr std::uint32_t kBanner = 0x386391;
    const auto banner = [&] {
        return Shot::Take(m_display.get(), inside.x, inside.y, inside.width, inside.height).CountNear(kBanner) > 5000;
    };
    ASSERT_TRUE(kxtest::WaitUntil(banner, 30s)) << "the capture area never showed its banner";
    ASSERT_TRUE(kxtest::WaitUntil([&] { return !banner(); }, 30s)) << "the capture never started recording";

    // The application's window as the capture takes it, with the window manager's frame.
    const std::optional<wxRect> frame = FrameOf(kTarget);
    ASSERT_TRUE(frame);

    // What the slide canvas will show of the first action's slide where its caption does not
    // go: the menu bar and the frame's lower edge, with where each lies in the frame. The
    // slide's pointer, wherever the capture found it, covers one of them at most.
    const auto file = m_target.Bounds("File");
    const auto edit = m_target.Bounds("Edit");
    struct Patch
    {
        Shot shot;
        wxPoint inFrame;
    };
    const std::vector<Patch> patches = {
        {Shot::Take(m_display.get(), file->x, file->y, edit->x + edit->width - file->x, file->height),
         wxPoint(file->x, file->y) - frame->GetTopLeft()},
        {Shot::Take(m_display.get(), frame->x, frame->GetBottom() - 9, frame->width, 10), wxPoint(0, frame->height - 10)}};

    // In the program: a button, a line typed into the text box, a menu item chosen.
    ASSERT_TRUE(ClickInTarget("7", "button 7"));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(ClickInTarget("Notes", "focus Notes", wxPoint(20, 12)));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(Xdotool({"type", "--delay", "80", kTyped}));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return m_target.Text() == kTyped; }, 20s)) << m_target.Text();
    std::this_thread::sleep_for(600ms);
    const int menus = m_target.Shown("Select All");
    ASSERT_TRUE(ClickInTarget("Edit", ""));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return m_target.Shown("Select All") > menus; }, 20s));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(ClickInTarget("Select All", "menu Select All"));
    std::this_thread::sleep_for(1s);
    // The stop hot key, Ctrl held as a hand holds it; the project window brings its menus.
    ASSERT_TRUE(Xdotool({"keydown", "ctrl", "sleep", "0.4", "key", "End", "sleep", "0.2", "keyup", "ctrl"}));
    ASSERT_TRUE(app.WaitFor({"menu", "Export"}, 60s));

    // One slide per action, in their order, each with the object that asks the learner to
    // repeat it and a caption naming the element.
    const fs::path captured = m_work.Path() / "captured.lwproj";
    ASSERT_NO_FATAL_FAILURE(SaveAs(app, captured));
    const Captured first = ReadProject(captured);
    const std::vector<std::string> captions = {"Click on [7] button", "Click on [Notes] text box",
                                               std::string("Type [") + kTyped + "]", "Select [Edit] menu item",
                                               "Select [Select All] menu item"};
    std::string names;
    for (const Captured::Slide& slide : first.slides)
        names += slide.name + "; ";
    EXPECT_EQ(first.slides.size(), captions.size()) << names;
    for (std::size_t i = 0; i < std::min(captions.size(), first.slides.size()); ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(first.slides[i].name, captions[i]);
        const Captured::Control* caption = first.Find(i, kxCONTROL_NOTE);
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text, captions[i]);
        EXPECT_TRUE(first.Find(i, i == 2 ? kxCONTROL_TEXTINPUT : kxCONTROL_INPUT));
    }
    const Captured::Control* typed = first.Find(2, kxCONTROL_TEXTINPUT);
    ASSERT_TRUE(typed) << names;
    EXPECT_EQ(typed->answer, kTyped) << "the typed line is the answer, whole";

    // The first slide on the canvas, found by what it shows.
    std::optional<wxPoint> slideAt;
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            const Shot screen = Shot::Screen(m_display.get());
            for (const Patch& patch : patches)
                if (const auto found = screen.Find(patch.shot)) {
                    slideAt = *found - patch.inFrame;
                    return true;
                }
            return false;
        },
        60s))
        << "the canvas does not show the first slide";
    const wxPoint slide = *slideAt;
    const auto onScreen = [&](const wxRect& r) { return wxRect(r.GetTopLeft() + slide, r.GetSize()); };
    const wxRect canvas = onScreen(wxRect(wxPoint(0, 0), frame->GetSize()));
    const wxRect caption = onScreen(first.Find(0, kxCONTROL_NOTE)->rect);
    const wxRect clickArea = onScreen(first.Find(0, kxCONTROL_INPUT)->rect);

    // The caption edited in place: a double-click opens its text on the editor's white page,
    // the typing that follows replaces it, a click elsewhere on the slide ends the
    // edit, which marks the project changed in the title. The page covers the caption's text
    // box only, a part of the caption's shape.
    const auto editorShows = [&] {
        return Shot::Take(m_display.get(), caption.x, caption.y, caption.width, caption.height).CountNear(0xFFFFFF) >
               caption.width * caption.height / 10;
    };
    Settled(caption);
    ASSERT_FALSE(editorShows());
    ASSERT_TRUE(Xdotool({"mousemove", ToString(caption.x + caption.width / 2), ToString(caption.y + caption.height / 2),
                         "click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(kxtest::WaitUntil(editorShows, 60s)) << "the editor never opened";
    // Typed once the editor shows: these keys must reach its page.
    Settled(caption);
    ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "50", kEdited}));
    Settled(caption);
    const wxPoint away(canvas.GetRight() - 10, canvas.GetBottom() - 10);
    ASSERT_TRUE(Xdotool({"mousemove", ToString(away.x), ToString(away.y), "click", "1"}));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return !editorShows(); }, 30s)) << "the editor stayed open";
    const std::string changed = std::string("*") + kProject + " - " + captured.filename().string() + " - Pellora";
    EXPECT_TRUE(kxtest::WaitUntil([&] { return kxtest::FindWindowByTitle(m_display.get(), changed) != 0; }, 30s))
        << "the edit did not mark the project changed";
    Settled(canvas);

    // The click area dragged away, then Ctrl+Z; the file saved below holds it where it was.
    const wxRect watched = clickArea.Union(wxRect(clickArea.GetTopLeft() + wxPoint(60, 40), clickArea.GetSize()))
                               .Intersect(canvas);
    ASSERT_TRUE(Xdotool({"mousemove", ToString(clickArea.x + clickArea.width / 2),
                         ToString(clickArea.y + clickArea.height / 2), "click", "1"}));
    ASSERT_TRUE(Xdotool({"mousemove", ToString(away.x), ToString(away.y)}));
    const Shot selected = Settled(watched);
    const wxPoint grip(clickArea.x + clickArea.width / 2, clickArea.y + clickArea.height / 2);
    ASSERT_TRUE(Drag(grip, grip + wxPoint(60, 40)));
    ASSERT_TRUE(Xdotool({"mousemove", ToString(away.x), ToString(away.y)}));
    const Shot moved = Settled(watched);
    EXPECT_FALSE(moved == selected) << "the drag did not move the click area";
    EXPECT_TRUE(kxtest::WaitUntil([&] { return kxtest::FindWindowByTitle(m_display.get(), changed) != 0; }, 30s))
        << "the move did not mark the project changed";
    ASSERT_TRUE(Xdotool({"key", "ctrl+z"}));
    EXPECT_TRUE(kxtest::WaitUntil(
        [&] { return !(Shot::Take(m_display.get(), watched.x, watched.y, watched.width, watched.height) == moved); },
        30s))
        << "Ctrl+Z changed nothing";

    // Saved as another file, which opens again with the edit and without the move.
    const fs::path saved = m_work.Path() / "road.lwproj";
    ASSERT_NO_FATAL_FAILURE(SaveAs(app, saved));
    const Captured reopened = ReadProject(saved);
    ASSERT_EQ(reopened.slides.size(), first.slides.size());
    ASSERT_TRUE(reopened.Find(0, kxCONTROL_NOTE) && reopened.Find(0, kxCONTROL_INPUT));
    EXPECT_EQ(reopened.Find(0, kxCONTROL_NOTE)->text, kEdited);
    EXPECT_EQ(reopened.Find(0, kxCONTROL_INPUT)->rect, first.Find(0, kxCONTROL_INPUT)->rect) << "the move was not undone";
    EXPECT_EQ(reopened.Find(1, kxCONTROL_NOTE)->text, captions[1]) << "only the caption edited changed";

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
    const KXAtspiNode test = app.WaitFor({"check box", "Test"});
    ASSERT_TRUE(test);
    if (!test.HasState(KXAtspiState::Checked)) {
        ASSERT_TRUE(Click(test));
    }
    ASSERT_TRUE(Click(app.WaitFor({"page tab", "Advanced"})));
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
