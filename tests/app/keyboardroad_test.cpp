// The main road walked with the keyboard alone, against the built program in a process of its
// own on a private X server under openbox with its stock settings, a private accessibility bus
// and an empty HOME. Every input is a key typed with xdotool: menus are opened with Alt and
// their entries picked by the letters they underline, dialogs are answered with Return and
// Escape. The accessibility bus only tells the test when a menu or window is there to type
// into; what the program did is read from the file it saved and from its exports.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/objects/kxcontrolkinds.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"
#include "tests/support/xtesthelpers.h"
// Brings Xlib, after the toolkit's headers.
#include "tests/app/roadsupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kxroad::Accessibles;
using kxroad::Shot;
using kxroad::Widget;

namespace {

constexpr char kText[] = "Typed with keys";

bool Keys(const std::vector<std::string>& keys)
{
    std::vector<std::string> args = {"key", "--delay", "60"};
    args.insert(args.end(), keys.begin(), keys.end());
    return kxtest::RunXdotool(args);
}

bool Type(const std::string& text)
{
    return kxtest::RunXdotool({"type", "--delay", "50", text});
}


// The first file of that name under the folder, if any.
std::optional<fs::path> FindFile(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->path().filename() == name)
            return it->path();
    }
    return std::nullopt;
}

class KeyboardRoad : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        ASSERT_TRUE(m_display) << "no X display";
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        ASSERT_TRUE(kxAtspiAvailable());
    }

    // Waits until the window manager has given the keyboard to the window of that title.
    bool WaitActive(const std::string& title, std::chrono::milliseconds timeout = 60s) const
    {
        return kxtest::WaitUntil([&] { return kxtest::ActiveWindowTitle(m_display.get()) == title; }, timeout);
    }

    // Where the focused object of the process's windows is on screen, once one has the focus.
    std::optional<wxRect> FocusedRect(int pid) const
    {
        std::optional<wxRect> found;
        kxtest::WaitUntil(
            [&] {
                KXAtspiBudget budget(10s);
                for (const KXAtspiNode& window :
                     kxAtspiWindowsOfProcess(KXAtspiNode::Desktop(), static_cast<std::uint32_t>(pid))) {
                    bool answered = false;
                    const KXAtspiNode focused = window.FocusedDescendant(answered);
                    if (const auto at = focused ? focused.Extents() : std::nullopt) {
                        found = wxRect(at->x, at->y, at->width, at->height);
                        return true;
                    }
                }
                return false;
            },
            60s);
        return found;
    }

    Shot Settled(const wxRect& r, const Shot* unlike = nullptr) const
    {
        return kxroad::Settled(m_display.get(), r, unlike);
    }

    // Opens a menu of the bar with Alt and its letter, and once the entry shows, enabled,
    // types the letter the entry underlines.
    void PickFromMenu(const Accessibles& app, const std::string& menuKey, const std::string& entry,
                      const std::string& letter) const
    {
        ASSERT_TRUE(Keys({"alt+" + menuKey}));
        ASSERT_TRUE(kxtest::WaitUntil(
            [&] {
                const KXAtspiNode item = app.Find({"menu item", entry});
                return item && item.HasState(KXAtspiState::Enabled);
            },
            60s))
            << "no " << entry << " to pick in the menu of Alt+" << menuKey;
        ASSERT_TRUE(Keys({letter})) << entry;
    }

    // Return on an export dialog as it opens, then Escape on the question that ends the
    // export (whether to view the output): back in the project window.
    void ExportWithReturn(const Accessibles& app, const std::string& title) const
    {
        ASSERT_TRUE(WaitActive(title)) << "the keyboard is not with " << title << " but with "
                                       << kxtest::ActiveWindowTitle(m_display.get());
        ASSERT_TRUE(Keys({"Return"}));
        ASSERT_TRUE(app.WaitFor({"label", "Exported successfully", true}, 180s))
            << "no word of the end of the export from " << title;
        ASSERT_TRUE(Keys({"Escape"}));
        ASSERT_TRUE(kxtest::WaitUntil(
            [&] {
                const std::string active = kxtest::ActiveWindowTitle(m_display.get());
                return active.size() > 10 && active.substr(active.size() - 10) == " - Pellora";
            },
            60s))
            << "not back in the project window: " << kxtest::ActiveWindowTitle(m_display.get());
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_work;
    // The program publishes its widgets on the accessibility bus.
    kxtest::ScopedEnv m_bridge{"NO_AT_BRIDGE", std::nullopt};
    kxtest::ScopedEnv m_a11y{"GTK_A11Y", std::nullopt};
    kxtest::XDisplayPtr m_display = kxtest::OpenTestDisplay();
    std::unique_ptr<kxtest::ChildProcess> m_wm;
};

TEST_F(KeyboardRoad, ABlankProjectsCaptionTypedMovedSavedAndExportedWithTheKeysAlone)
{
    kxtest::ChildProcess pellora({(kxtest::ProgramDir() / "Pellora").string()});
    ASSERT_TRUE(pellora.Started());
    // A loaded machine takes the program's start, with its sanitizers, well past a minute.
    ASSERT_TRUE(WaitActive("Pellora", 240s)) << "the window manager did not give Pellora the keyboard";
    const Accessibles app(pellora.Pid());
    ASSERT_TRUE(app.WaitFor({"menu", "Project"}, 120s));

    // Project > Blank Project... by its letter: the name typed over the one proposed, then
    // the file's path over the folder proposed, Return for OK.
    ASSERT_NO_FATAL_FAILURE(PickFromMenu(app, "p", "Blank Project...", "b"));
    ASSERT_TRUE(WaitActive("Create Blank Project"));
    ASSERT_TRUE(app.WaitFor({"push button", "OK"}));
    const fs::path saved = m_work.Path() / "Keys.lwproj";
    ASSERT_TRUE(Keys({"ctrl+a"}) && Type("Keys") && Keys({"Tab", "ctrl+a"}) && Type(saved.string()));
    ASSERT_TRUE(Keys({"Return"}));
    const std::string window = "*Keys - Keys.lwproj - Pellora";
    ASSERT_TRUE(WaitActive(window)) << kxtest::ActiveWindowTitle(m_display.get());

    // Slide > Blank Slide, then Annotation > Text Caption, which leaves the keyboard with the
    // canvas and the caption selected there.
    ASSERT_NO_FATAL_FAILURE(PickFromMenu(app, "s", "Blank Slide", "b"));
    ASSERT_NO_FATAL_FAILURE(PickFromMenu(app, "a", "Text Caption", "t"));

    const std::optional<wxRect> canvas = FocusedRect(pellora.Pid());
    ASSERT_TRUE(canvas && canvas->width > 300 && canvas->height > 300) << "the keyboard is not with the canvas";

    // Its menu with Shift+F10, as with the Menu key: the caption's own entries, not the
    // window's toolbar list.
    ASSERT_TRUE(Keys({"shift+F10"}));
    ASSERT_TRUE(app.WaitFor({"menu item", "Edit Text"})) << "Shift+F10 did not open the caption's menu";
    EXPECT_FALSE(app.Find({"check menu item", "Main"})) << "the toolbar list opened";
    ASSERT_TRUE(Keys({"Escape"}));

    // F2 opens the text on the canvas; what is typed replaces it and Escape keeps it. The
    // next keys wait for the editor to go, as a user's wait for it.
    const Shot before = Settled(*canvas);
    ASSERT_TRUE(Keys({"F2"}));
    ASSERT_TRUE(Keys({"ctrl+a"}) && Type(kText));
    const Shot editing = Settled(*canvas, &before);
    ASSERT_FALSE(editing == before) << "the editor never showed";
    ASSERT_TRUE(Keys({"Escape"}));
    ASSERT_FALSE(Settled(*canvas, &editing) == editing) << "the editor stayed";

    // Tab leaves the canvas for the slide list and Shift+Tab comes back to it, where the
    // selection went with the focus: Ctrl+A takes the caption again. Ctrl+Right moves it 10 to
    // the right, Right twice 2 more, Ctrl+Down 10 down.
    ASSERT_TRUE(Keys({"Tab", "shift+Tab", "ctrl+a"}));
    ASSERT_TRUE(Keys({"ctrl+Right", "Right", "Right", "ctrl+Down"}));
    ASSERT_TRUE(Keys({"ctrl+s"}));
    const std::string clean = "Keys - Keys.lwproj - Pellora";
    ASSERT_TRUE(WaitActive(clean)) << "not saved: " << kxtest::ActiveWindowTitle(m_display.get());

    // The saved file holds the slide and the caption with its text, moved from where the
    // caption went in (10, 10).
    const kxroad::Captured project = kxroad::ReadProject(saved);
    ASSERT_EQ(project.slides.size(), 1u);
    const kxroad::Captured::Control* caption = project.Find(0, kxCONTROL_NOTE);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, kText);
    EXPECT_EQ(caption->rect, wxRect(22, 20, 250, 100));

    // Export > HTML5 Simulation and Export > HTML SlideShow, each started with Return.
    ASSERT_NO_FATAL_FAILURE(PickFromMenu(app, "x", "HTML5 Simulation", "s"));
    ASSERT_NO_FATAL_FAILURE(ExportWithReturn(app, "Export To HTML5 Simulation"));
    ASSERT_NO_FATAL_FAILURE(PickFromMenu(app, "x", "HTML SlideShow", "h"));
    ASSERT_NO_FATAL_FAILURE(ExportWithReturn(app, "Export To HTML SlideShow"));

    // The slide show's page and picture of the slide.
    const std::optional<fs::path> index = FindFile(m_work.Path(), "index.html");
    ASSERT_TRUE(index) << "no slide show under " << m_work.Path();
    EXPECT_TRUE(FindFile(index->parent_path(), "slide_1.png")) << "no picture of the slide beside " << *index;

    // The HTML5 package plays in Chromium with the caption, its picture loaded, where it was
    // moved to: its box holds the caption's rectangle (its shadow around it).
    const std::optional<fs::path> demo = FindFile(m_work.Path(), "demo.html");
    ASSERT_TRUE(demo) << "no HTML5 package under " << m_work.Path();
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    ASSERT_TRUE(fs::exists(modules / "playwright-core")) << "needs `npm ci` in tests/templates/html5";
    const fs::path result = m_work.Path() / "played.json";
    const std::string script = (fs::path(PELLORA_SOURCE_DIR) / "tests/export/html5/play-export.mjs").string();
    ASSERT_TRUE(kxtest::RunTool({"/bin/sh", "-c", "/usr/bin/node \"$1\" \"$2\" --object \"$3\" >\"$4\" 2>&1", "sh",
                                 script, demo->parent_path().string(), kText, result.string()},
                                180s))
        << "the page could not be played: " << kxtest::ReadBytes(result);
    const std::string played = kxtest::ReadBytes(result);
    wxJSONValue value;
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(played), &value), 0) << played;
    EXPECT_EQ(value["errors"].Size(), 0) << played;
    EXPECT_EQ(value["missing"].Size(), 0) << played;
    const wxJSONValue& shown = value["object"];
    ASSERT_TRUE(shown.IsObject()) << "the caption is not on the page: " << played;
    EXPECT_TRUE(shown["loaded"].AsBool()) << played;
    const wxRect box(shown["left"].AsInt(), shown["top"].AsInt(), shown["width"].AsInt(), shown["height"].AsInt());
    EXPECT_TRUE(box.Contains(caption->rect)) << played;
    EXPECT_LE(box.width, caption->rect.width + 24) << played;
    EXPECT_LE(box.height, caption->rect.height + 24) << played;
}

} // namespace
