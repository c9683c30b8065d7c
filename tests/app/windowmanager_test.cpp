// Pellora in a process of its own under a window manager with the accessibility bus on, as a
// desktop runs it: the main window shows, a project opens, the export dialog opens and
// closes. The toolkit's complaints about our layouts come only in this setting; the fixture
// fails the test on any of them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/xtesthelpers.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

class UnderAWindowManager : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        ASSERT_TRUE(m_display) << "no X display";
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
    }

    Window WaitForWindow(kxtest::ChildProcess& program, const std::string& title, bool shown = true)
    {
        Window window = 0;
        kxtest::WaitUntil([&] {
            window = kxtest::FindWindowByTitle(m_display.get(), title);
            return (window != 0) == shown || program.Wait(0ms).has_value();
        }, 90s);
        return window;
    }

    kxtest::TempHome m_home;
    kxtest::ScopedEnv m_bridge{"NO_AT_BRIDGE", std::nullopt};
    kxtest::ScopedEnv m_a11y{"GTK_A11Y", std::nullopt};
    kxtest::XDisplayPtr m_display = kxtest::OpenTestDisplay();
    std::unique_ptr<kxtest::ChildProcess> m_wm;
};

TEST_F(UnderAWindowManager, TheMainWindowAndTheExportDialogLayOutCleanly)
{
    const fs::path project = m_home.Path() / "Demo.lwproj";
    {
        CKXProject file;
        ASSERT_EQ(file.Create(wxString::FromUTF8(project.string()), true, "Demo", wxString()), 0);
        // With a slide the window lays out its canvas, timeline and object toolbars too.
        file.AddSlide(new CKXSlide());
        ASSERT_EQ(file.Save(), 0);
        file.Close(false);
    }
    kxtest::ChildProcess pellora({(kxtest::ProgramDir() / "Pellora").string(), project.string()});
    ASSERT_TRUE(pellora.Started());
    // The project window's tab puts the project's name into the main window's title.
    const Window main = WaitForWindow(pellora, "Demo - Demo.lwproj - Pellora");
    ASSERT_NE(main, 0u) << "the project never opened";
    kxtest::FocusWindow(m_display.get(), main);

    // Export > HTML5 Simulation, by keyboard: the seventh menu, its tenth entry.
    std::vector<unsigned long> keys{XK_F10};
    keys.insert(keys.end(), 6, XK_Right);
    keys.insert(keys.end(), 10, XK_Down);
    keys.push_back(XK_Return);
    for (const unsigned long key : keys)
        kxtest::PressKey(m_display.get(), key);
    const Window dialog = WaitForWindow(pellora, "Export To HTML5 Simulation");
    ASSERT_NE(dialog, 0u) << "the export dialog did not open";
    kxtest::PressKey(m_display.get(), XK_Escape);
    EXPECT_EQ(WaitForWindow(pellora, "Export To HTML5 Simulation", false), 0u) << "Escape left the dialog open";
}

} // namespace
