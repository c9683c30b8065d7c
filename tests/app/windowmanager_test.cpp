// Pellora in a process of its own under a window manager with the accessibility bus on, as a
// desktop runs it: the main window shows, a project opens, the export dialog opens and
// closes. The toolkit's complaints about our layouts come only in this setting; the fixture
// fails the test on any of them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/xtesthelpers.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

    // A project of one slide, with which the window lays out its canvas, timeline and object
    // toolbars too.
    fs::path MakeProject()
    {
        const fs::path project = m_home.Path() / "Demo.lwproj";
        CKXProject file;
        EXPECT_EQ(file.Create(wxString::FromUTF8(project.string()), true, "Demo", wxString()), 0);
        file.AddSlide(new CKXSlide());
        EXPECT_EQ(file.Save(), 0);
        file.Close(false);
        return project;
    }

    kxtest::TempHome m_home;
    kxtest::ScopedEnv m_bridge{"NO_AT_BRIDGE", std::nullopt};
    kxtest::ScopedEnv m_a11y{"GTK_A11Y", std::nullopt};
    kxtest::XDisplayPtr m_display = kxtest::OpenTestDisplay();
    std::unique_ptr<kxtest::ChildProcess> m_wm;
};

TEST_F(UnderAWindowManager, TheMainWindowAndTheExportDialogLayOutCleanly)
{
    const fs::path project = MakeProject();
    ASSERT_TRUE(fs::exists(project));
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

// The place of each toolbar in the stored layout of the main window (dock, layer, row, position
// and whether it shows), by name; empty while the settings hold no layout or are busy.
std::map<std::string, std::string> StoredToolbars(const fs::path& settings)
{
    std::map<std::string, std::string> toolbars;
    const auto layout = kxtest::StoredSetting(settings, "ui.perspective.mainframe.v3_7");
    if (!layout)
        return toolbars;
    static const std::regex pane("name=([^;|]*Toolbar[^;|]*);[^|]*?state=([0-9]+);dir=([0-9]+);layer=([0-9]+);"
                                 "row=([0-9]+);pos=([0-9]+)");
    for (std::sregex_iterator it(layout->begin(), layout->end(), pane), end; it != end; ++it) {
        const bool hidden = (std::stoul((*it)[2]) & 2u) != 0;
        toolbars[(*it)[1]] = hidden ? "hidden" : "dock " + (*it)[3].str() + " layer " + (*it)[4].str() + " row " +
                                                      (*it)[5].str() + " at " + (*it)[6].str();
    }
    return toolbars;
}

std::string Describe(const std::map<std::string, std::string>& toolbars)
{
    std::string text;
    for (const auto& [name, place] : toolbars)
        text += "\n  " + name + ": " + place;
    return text;
}

// The pixels of the window's top band, where the menu bar and the docked toolbars sit, as the
// screen shows them, with the window's size; empty while it does not show. Read from the
// screen, which the window may leave in part.
struct Band
{
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const Band&) const = default;
};

Band TopBand(Display* display, Window window, int height)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    const Window root = DefaultRootWindow(display);
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        return {};
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + attributes.width, DisplayWidth(display, DefaultScreen(display)));
    const int bottom = std::min(y + std::min(height, attributes.height), DisplayHeight(display, DefaultScreen(display)));
    if (right <= left || bottom <= top)
        return {};
    XImage* image = XGetImage(display, root, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes,
                              ZPixmap);
    if (!image)
        return {};
    Band band{attributes.width, attributes.height, {}};
    for (int row = 0; row < image->height; ++row)
        for (int column = 0; column < image->width; ++column)
            band.pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
    return band;
}

// On the 1280x800 screen the toolbars fill more than one row. A user who starts the program,
// closes its window and starts it again finds them where they were: in the same rows and
// places on the screen, and stored so.
class OnASmallScreen : public UnderAWindowManager
{
protected:
    void StartCloseAndStartAgain(const std::vector<std::string>& files, const std::string& title)
    {
        std::vector<std::string> command{(kxtest::ProgramDir() / "Pellora").string()};
        command.insert(command.end(), files.begin(), files.end());
        const fs::path settings = m_home.Path() / ".local" / "share" / "Pellora" / "Pellora.lwconfig";
        Display* display = m_display.get();
        // The pointer off every toolbar, so no tool shows hovered.
        const auto pointerAway = [&] {
            XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, DisplayWidth(display, 0) - 1,
                         DisplayHeight(display, 0) - 1);
            XFlush(display);
        };
        // The menu bar, three rows of toolbars and a little more.
        constexpr int kBand = 120;

        // The first start lays the toolbars out afresh and stores that layout.
        Band first;
        std::map<std::string, std::string> stored;
        {
            kxtest::ChildProcess pellora(command);
            ASSERT_TRUE(pellora.Started());
            const Window main = WaitForWindow(pellora, title);
            ASSERT_NE(main, 0u) << "no window at the first start";
            pointerAway();
            // The toolbars no mode shows at the start are built once the window painted; the
            // layout is whole once they are stored.
            ASSERT_TRUE(kxtest::WaitUntil([&] { return StoredToolbars(settings).contains("Drawing Toolbar") ||
                                                       pellora.Wait(0ms).has_value(); }, 90s))
                << "the first layout was never written";
            // Painted once the band stays the same a while.
            auto since = std::chrono::steady_clock::now();
            ASSERT_TRUE(kxtest::WaitUntil([&] {
                Band now = TopBand(display, main, kBand);
                if (now.pixels.empty() || !(now == first))
                    since = std::chrono::steady_clock::now();
                first = std::move(now);
                return std::chrono::steady_clock::now() - since > 3s;
            }, 90s)) << "the toolbars never stopped changing";
            kxtest::SendDeleteWindow(display, main);
            const auto code = pellora.Wait(60s);
            ASSERT_TRUE(code.has_value()) << "the program did not end when its window was closed";
            EXPECT_EQ(*code, 0);
            stored = StoredToolbars(settings);
        }
        ASSERT_FALSE(stored.empty());

        kxtest::ChildProcess pellora(command);
        ASSERT_TRUE(pellora.Started());
        const Window main = WaitForWindow(pellora, title);
        ASSERT_NE(main, 0u) << "no window at the second start";
        pointerAway();
        Band again;
        EXPECT_TRUE(kxtest::WaitUntil([&] { return (again = TopBand(display, main, kBand)) == first; }, 90s))
            << "the toolbars show elsewhere after the restart; the window is " << again.width << 'x'
            << again.height << ", was " << first.width << 'x' << first.height;
        kxtest::SendDeleteWindow(display, main);
        const auto code = pellora.Wait(60s);
        ASSERT_TRUE(code.has_value()) << "the program did not end when its window was closed";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(StoredToolbars(settings), stored) << "stored at the first start:" << Describe(stored)
                                                    << "\nat the second:" << Describe(StoredToolbars(settings));
    }
};

TEST_F(OnASmallScreen, TheWelcomeWindowsToolbarsKeepTheirRowsAndPlacesAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartCloseAndStartAgain({}, "Pellora"));
}

TEST_F(OnASmallScreen, AProjectWindowsToolbarsKeepTheirRowsAndPlacesAcrossARestart)
{
    const fs::path project = MakeProject();
    ASSERT_TRUE(fs::exists(project));
    ASSERT_NO_FATAL_FAILURE(StartCloseAndStartAgain({project.string()}, "Demo - Demo.lwproj - Pellora"));
}

} // namespace
