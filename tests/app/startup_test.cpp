// Pellora started and closed as a user would, on a private X server: its main window, its
// log, its settings store, a stored shortcut profile, broken settings and library files,
// and a second start while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>
#include <algorithm>
#include <optional>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <wx/aui/framemanager.h>

#include <boost/interprocess/errors.hpp>

#include "common/kxipcchannel.h"
#include "core/kxconfig.h"
#include "core/kxuserpaths.h"
#include "core/kxconfigstable.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/xtesthelpers.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

constexpr char kStarted[] = "Pellora 4.1.0 (Release Build: 2014.05.12) started";
constexpr char kShutDown[] = "Pellora 4.1.0 (Release Build: 2014.05.12) shutted down";

// Whether the main window's stored layout shows the pane; empty while the settings file holds
// no layout or is busy. Read as another program reads it, beside the running one.
std::optional<bool> StoredPaneShown(const fs::path& settings, const std::string& pane)
{
    const auto layout = kxtest::StoredSetting(settings, "ui.perspective.mainframe.v3_7");
    std::smatch state;
    if (!layout || !std::regex_search(*layout, state, std::regex("name=" + pane + ";[^|]*state=([0-9]+)")))
        return std::nullopt;
    return (std::stoul(state[1]) & wxAuiPaneInfo::optionHidden) == 0;
}

class Startup : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_display) << "no X display"; }

    fs::path DataDir() const { return m_home.Path() / ".local" / "share" / "Pellora"; }
    fs::path LogFile() const { return DataDir() / "Pellora.log"; }

    static std::vector<std::string> PelloraCommand() { return {(kxtest::ProgramDir() / "Pellora").string()}; }

    // The top-level window of that title, or 0 when the program ended or time ran out.
    Window WaitForWindow(kxtest::ChildProcess& program, const std::string& title)
    {
        Window window = 0;
        kxtest::WaitUntil([&] {
            window = kxtest::FindWindowByTitle(m_display.get(), title);
            return window != 0 || program.Wait(0ms).has_value();
        }, 90s);
        return window;
    }

    // Closes the window as a window manager would and waits for the program to end.
    std::optional<int> CloseAndWait(kxtest::ChildProcess& program, Window window)
    {
        kxtest::SendDeleteWindow(m_display.get(), window);
        return program.Wait(30s);
    }

    // The window painted, so that the stored shortcuts are in force, and holding the keyboard:
    // a focus asked for while the toolkit still maps the window is lost, so it is asked again.
    // The shortcuts are put in force together with the toolbars no mode shows at the start,
    // which the layout the program then writes holds.
    void ReadyForKeys(kxtest::ChildProcess& program, Window window)
    {
        ASSERT_TRUE(kxtest::WaitUntil([&] {
            return StoredPaneShown(DataDir() / "Pellora.lwconfig", "Drawing Toolbar").has_value() ||
                   program.Wait(0ms).has_value();
        }, 90s)) << "the first layout was never written";
        ASSERT_TRUE(kxtest::WaitUntil([&] {
            if (!HoldsFocus(window))
                kxtest::FocusWindow(m_display.get(), window);
            return HoldsFocus(window);
        }, 30s)) << "the window never got the keyboard";
    }
    bool HoldsFocus(Window window) const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display.get(), &focus, &revert);
        for (; focus > PointerRoot; ) {
            if (focus == window)
                return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display.get(), focus, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            focus = parent == root ? 0 : parent;
        }
        return false;
    }

    // Runs the settings store in this process, as the program finds it at its next start.
    template <class F>
    void WithSettings(F change)
    {
        KXConfig* config = KXSingleton<KXConfig>::Get();
        ASSERT_TRUE(config->InitConfigurations());
        change(config);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    kxtest::TempHome m_home;
    kxtest::XDisplayPtr m_display = kxtest::OpenTestDisplay();
};

TEST_F(Startup, StartsLogsUpgradesOlderSettingsAndShutsDownOnClose)
{
    // Settings of 3.5.2 with two capture profiles, which predate the movie profile.
    WithSettings([](KXConfig* config) {
        config->SetConfigVersion(KXVersion(3, 5, 2));
        config->GetConfigTable()->SetString("capture.profiles", R"([{"name":"A"},{"name":"B"}])");
    });

    kxtest::ChildProcess pellora(PelloraCommand());
    ASSERT_TRUE(pellora.Started());
    const Window main = WaitForWindow(pellora, "Pellora");
    ASSERT_NE(main, 0u) << "Pellora ended before showing its window";
    const auto code = CloseAndWait(pellora, main);
    ASSERT_TRUE(code.has_value()) << "Pellora did not end after its window was closed";
    EXPECT_EQ(*code, 0);

    const std::string log = kxtest::ReadBytes(LogFile());
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.substr(0, 3), "\xEF\xBB\xBF");
    const size_t separator = log.find("\n================================\n");
    const size_t started = log.find(kStarted);
    const size_t shutDown = log.find(kShutDown);
    ASSERT_NE(separator, std::string::npos) << log;
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(shutDown, std::string::npos) << log;
    EXPECT_LT(separator, started);
    EXPECT_LT(started, shutDown);
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}: Pellora 4\.1\.0)")));
    for (const char* part : {"\nOS: ", ". Version: ", "\nCPU Count: ", ". Memory: ", " MB. Available: ",
                             "Memory Load: ", "\nDisk Space: ", " MB (Free: "})
        EXPECT_NE(log.find(part), std::string::npos) << part;

    WithSettings([](KXConfig* config) {
        EXPECT_EQ(config->GetConfigVersion(), KXVersion(3, 9, 8));
        const wxJSONValue profiles = config->GetJSONValue("capture.profiles");
        ASSERT_EQ(profiles.Size(), 3);
        EXPECT_EQ(profiles.ItemAt(2).ItemAt("name").AsString(), "Record Movie/Streaming Video");
        EXPECT_FALSE(config->GetConfigTable()->GetString("ui.perspective.mainframe.v3_7", "").empty());
    });
}

TEST_F(Startup, AStoredShortcutProfileIsInForceAtTheNextStart)
{
    // Exit moves from Ctrl+Q to F12; Save All keeps no shortcut.
    WithSettings([](KXConfig* config) {
        config->GetConfigTable()->SetString(
            "ui.menu.hotkeys", R"([{"id":16005,"cmdtype":4660,"shortcuts":["F12"]},{"id":16000,"cmdtype":4660}])");
    });

    kxtest::ChildProcess pellora(PelloraCommand());
    const Window main = WaitForWindow(pellora, "Pellora");
    ASSERT_NE(main, 0u);
    ASSERT_NO_FATAL_FAILURE(ReadyForKeys(pellora, main));

    kxtest::PressKey(m_display.get(), XK_q, kxtest::kKeyCtrl);
    EXPECT_FALSE(pellora.Wait(2s).has_value()) << "Ctrl+Q still ends the program";
    kxtest::PressKey(m_display.get(), XK_F12);
    const auto code = pellora.Wait(30s);
    ASSERT_TRUE(code.has_value()) << "F12 did not end the program";
    EXPECT_EQ(*code, 0);
}

// A layout is written when it changes, not only at a clean exit: a run ended by SIGTERM keeps
// a toolbar hidden from the View menu, and the next run shows the window that way.
TEST_F(Startup, ALayoutChangeOutlivesASigterm)
{
    const fs::path settings = DataDir() / "Pellora.lwconfig";
    const auto mainToolbarShown = [&] { return StoredPaneShown(settings, "Main Toolbar"); };
    {
        kxtest::ChildProcess pellora(PelloraCommand());
        const Window main = WaitForWindow(pellora, "Pellora");
        ASSERT_NE(main, 0u);
        kxtest::FocusWindow(m_display.get(), main);
        ASSERT_TRUE(kxtest::WaitUntil([&] { return mainToolbarShown() == true; }, 60s))
            << "the first layout was never written";

        // View > Toolbars > Main, by keyboard.
        for (const unsigned long key : {XK_F10, XK_Right, XK_Right, XK_Down, XK_Right, XK_Return})
            kxtest::PressKey(m_display.get(), key);
        ASSERT_TRUE(kxtest::WaitUntil([&] { return mainToolbarShown() == false; }, 30s))
            << "hiding the toolbar was not written";
        ASSERT_EQ(kill(pellora.Pid(), SIGTERM), 0);
        ASSERT_TRUE(pellora.Wait(30s).has_value());
    }

    kxtest::ChildProcess again(PelloraCommand());
    const Window main = WaitForWindow(again, "Pellora");
    ASSERT_NE(main, 0u) << "no second run after the first was ended";
    const auto code = CloseAndWait(again, main);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    // A run that had shown the toolbar would have written that back.
    EXPECT_EQ(mainToolbarShown(), false);
}

// No folder of the user's own to share in: no runtime folder, the memory folder closed to
// writing (in a mount namespace of the test's own) and a file where the folder in the cache
// would go. The user is told, in words, what goes and what to do.
TEST_F(Startup, WithoutAFolderToShareInTheUserIsToldWhatToDo)
{
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no user namespace here to close the memory folder in";
    const kxtest::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const fs::path cache = cacheHome && cacheHome[0] == '/' ? fs::path(cacheHome) : m_home.Path() / ".cache";
    fs::create_directories(cache);
    std::ofstream(cache / "Pellora-segments") << "not a folder";
    kxtest::ChildProcess pellora(
        {"/bin/sh", "-c", "exec unshare -rm /bin/sh -c 'mount -t tmpfs -o ro none /dev/shm && exec \"$0\"' \"$0\"",
         PelloraCommand().front()});
    const Window warning = WaitForWindow(pellora, "Pellora Warning");
    ASSERT_NE(warning, 0u) << "nobody was told";
    kxtest::SendDeleteWindow(m_display.get(), warning);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::FindWindowByTitle(m_display.get(), "Pellora Warning") == 0; },
                                  30s));
    // Told while the start screen still stands, which bears the main window's title: ended as
    // the session's end ends it.
    ASSERT_EQ(kill(pellora.Pid(), SIGTERM), 0);
    ASSERT_TRUE(pellora.Wait(30s).has_value());
    const std::string log = kxtest::ReadBytes(LogFile());
    EXPECT_NE(log.find("Pellora found no folder of your own to share its work with the programs it starts, so the "
                       "texts of notes are not drawn.\nTo mend this, make sure that the folder "
                       ".cache/Pellora-segments in your home folder can be made, or is a folder of yours that only "
                       "you may open, or set XDG_RUNTIME_DIR to such a folder; then start Pellora again."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("segment folder"), std::string::npos) << log;
}

TEST_F(Startup, BrokenSettingsAndLibraryAreSetAsideReportedAndReplaced)
{
    fs::create_directories(DataDir());
    std::ofstream(DataDir() / "Pellora.lwconfig") << "settings someone broke";
    std::ofstream(DataDir() / "Pellora.lwlib") << "a library someone broke";

    kxtest::ChildProcess pellora(PelloraCommand());
    const Window report = WaitForWindow(pellora, "Pellora Error");
    ASSERT_NE(report, 0u) << "nobody was told";
    const Window main = kxtest::FindWindowByTitle(m_display.get(), "Pellora");
    ASSERT_NE(main, 0u);
    kxtest::SendDeleteWindow(m_display.get(), report);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::FindWindowByTitle(m_display.get(), "Pellora Error") == 0; },
                                  30s));
    const auto code = CloseAndWait(pellora, main);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);

    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(DataDir()))
        kept.push_back(kxtest::ReadBytes(entry.path()));
    EXPECT_NE(std::find(kept.begin(), kept.end(), "settings someone broke"), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), "a library someone broke"), kept.end());
    EXPECT_TRUE(fs::exists(DataDir() / "Pellora.lwconfig"));

    const std::string log = kxtest::ReadBytes(LogFile());
    EXPECT_NE(log.find("The settings file could not be read"), std::string::npos) << log;
    EXPECT_NE(log.find("Error loading resource library"), std::string::npos) << log;
}

// The command line's files open once the welcome page is up: the project window's document
// makes its backup copy in the data folder, and closing it puts it on the recent list.
TEST_F(Startup, AProjectOnTheCommandLineOpens)
{
    const fs::path project = m_home.Path() / "Demo.lwproj";
    WithSettings([&](KXConfig*) {
        CKXProject file;
        ASSERT_EQ(file.Create(wxString::FromUTF8(project.string()), true, "Demo", wxString()), 0);
        file.AddSlide(new CKXSlide());
        ASSERT_EQ(file.Save(), 0);
        file.Close(false);
    });
    ASSERT_TRUE(fs::exists(project));
    std::vector<std::string> command = PelloraCommand();
    command.push_back(project.string());
    kxtest::ChildProcess pellora(command);
    const Window main = WaitForWindow(pellora, "Pellora");
    ASSERT_NE(main, 0u);
    const auto backupMade = [&] {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(DataDir(), error); !error && it != fs::end(it);
             it.increment(error)) {
            if (it->path().extension() == ".lwproj")
                return true;
        }
        return false;
    };
    EXPECT_TRUE(kxtest::WaitUntil(backupMade, 60s)) << "the project was never opened";
    // Closing the project (Ctrl+W) puts it on the recent list, which reaches the file while
    // the program runs, so a SIGTERM afterwards keeps it.
    kxtest::FocusWindow(m_display.get(), main);
    kxtest::PressKey(m_display.get(), XK_w, kxtest::kKeyCtrl);
    const fs::path settings = DataDir() / "Pellora.lwconfig";
    EXPECT_TRUE(kxtest::WaitUntil(
        [&] {
            const auto stored = kxtest::StoredSetting(settings, "editor.recentprojects");
            return stored && stored->find(project.filename().string()) != std::string::npos;
        },
        60s))
        << "the recent list was not written while the program ran";
    ASSERT_EQ(kill(pellora.Pid(), SIGTERM), 0);
    ASSERT_TRUE(pellora.Wait(30s).has_value());
    WithSettings([&](KXConfig* config) {
        const wxJSONValue recent = config->GetJSONValue("editor.recentprojects");
        ASSERT_EQ(recent.Size(), 1) << config->GetConfigTable()->GetString("editor.recentprojects", "");
        EXPECT_EQ(recent.ItemAt(0).AsString(), wxString::FromUTF8(project.string()));
    });
}

// The renderer program starts beside the project named on the command line: a note the
// canvas drew before the renderer served shows its text once it does.
TEST_F(Startup, ANoteDrawnBeforeTheRendererServesShowsItsTextOnceItDoes)
{
    const fs::path project = m_home.Path() / "Note.lwproj";
    WithSettings([&](KXConfig*) {
        CKXProject file;
        ASSERT_EQ(file.Create(wxString::FromUTF8(project.string()), true, "Note", wxString()), 0);
        file.SetSize(640, 480);
        auto* slide = new CKXSlide();
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetRect(wxRect(40, 40, 560, 400));
        // Text on a box of pure green, which nothing else on screen is.
        note->SetHtmlText("<p><span style=\"font-size:72pt;background-color:#00ff00\">MMMM</span></p>");
        ASSERT_GE(slide->AddTopLevelControl(note.get(), -1), 0);
        note.release();
        file.AddSlide(slide);
        ASSERT_EQ(file.Save(), 0);
        file.Close(false);
        KXSingleton<KXControlFactory>::DestroyInstance();
    });
    std::vector<std::string> command = PelloraCommand();
    command.push_back(project.string());
    kxtest::ChildProcess pellora(command);
    const Window main = WaitForWindow(pellora, "Pellora");
    ASSERT_NE(main, 0u);
    Display* display = m_display.get();
    const auto textShown = [&] {
        const int width = DisplayWidth(display, DefaultScreen(display));
        const int height = DisplayHeight(display, DefaultScreen(display));
        XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height),
                                  AllPlanes, ZPixmap);
        if (!image)
            return false;
        int green = 0;
        for (int y = 0; y < height; y += 2)
            for (int x = 0; x < width; x += 2)
                green += (XGetPixel(image, x, y) & 0xFFFFFF) == 0x00FF00 ? 1 : 0;
        XDestroyImage(image);
        return green >= 500;
    };
    EXPECT_TRUE(kxtest::WaitUntil(textShown, 90s)) << "the note's text never showed";
    const auto code = CloseAndWait(pellora, main);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_F(Startup, AChannelTheSystemRefusesIsLoggedWithItsReason)
{
    // A folder where the channel's segment belongs, which the start can neither remove nor
    // replace.
    const fs::path segment = kxSharedSegmentPath(kxIPCChannelName("Pellora4.1.0", kxPrepareConfigDir().utf8_string()));
    ASSERT_FALSE(segment.empty());
    fs::create_directories(segment / "kept");
    kxtest::ChildProcess pellora(PelloraCommand());
    const std::string expected = "Interprocess exception (boost: "
                                 + std::to_string(static_cast<int>(boost::interprocess::already_exists_error))
                                 + ", native: " + std::to_string(EEXIST) + "): " + std::strerror(EEXIST);
    const bool logged = kxtest::WaitUntil([&] {
        return kxtest::ReadBytes(LogFile()).find(expected) != std::string::npos || pellora.Wait(0ms).has_value();
    }, 90s);
    kill(pellora.Pid(), SIGTERM);
    pellora.Wait(30s);
    fs::remove_all(segment);
    EXPECT_TRUE(logged && kxtest::ReadBytes(LogFile()).find(expected) != std::string::npos)
        << kxtest::ReadBytes(LogFile());
}

TEST_F(Startup, ASecondStartEndsAtOnceWithoutWindowOrLog)
{
    kxtest::ChildProcess first(PelloraCommand());
    const Window main = WaitForWindow(first, "Pellora");
    ASSERT_NE(main, 0u);

    kxtest::ChildProcess second(PelloraCommand());
    ASSERT_TRUE(second.Wait(60s).has_value()) << "the second start kept running";
    const auto code = CloseAndWait(first, main);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);

    // One start and one shut-down in the log: the second start wrote nothing.
    const std::string log = kxtest::ReadBytes(LogFile());
    const auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t pos = log.find(text); pos != std::string::npos; pos = log.find(text, pos + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(kStarted), 1u) << log;
    EXPECT_EQ(count(kShutDown), 1u) << log;
}

TEST_F(Startup, ASecondStartHandsItsFilesOverAsAbsolutePathsInOrder)
{
    WithSettings([](KXConfig* config) {
        config->GetConfigTable()->SetBool("log.verbose", true);
        config->GetConfigTable()->SetLong("log.level", 5);
    });
    kxtest::ChildProcess first(PelloraCommand());
    const Window main = WaitForWindow(first, "Pellora");
    ASSERT_NE(main, 0u);

    // Codes no later start writes, from a peer of the same user: handed over before the files,
    // and dropped. 16005 would end the program.
    {
        const auto channel =
            KXIPCChannel::Open(kxIPCChannelName("Pellora4.1.0", kxPrepareConfigDir().utf8_string()));
        ASSERT_TRUE(channel);
        for (const std::int32_t code : {0, -1, 19476, 16005})
            ASSERT_TRUE(channel->Send(code, u"/dropped"));
    }

    // Relative paths, typed in another folder than the first instance's.
    kxtest::TempDir folder;
    const fs::path here = fs::current_path();
    fs::current_path(folder.Path());
    std::vector<std::string> command = PelloraCommand();
    command.insert(command.end(), {"a", "b", "c"});
    kxtest::ChildProcess second(command);
    fs::current_path(here);
    ASSERT_TRUE(second.Wait(60s).has_value()) << "the second start kept running";

    const auto line = [&](const char* name) {
        return "Message 16004 from another instance: " + (folder.Path() / name).string() + "\n";
    };
    EXPECT_TRUE(kxtest::WaitUntil(
        [&] { return kxtest::ReadBytes(LogFile()).find(line("c")) != std::string::npos; }, 30s));
    const auto code = CloseAndWait(first, main);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);

    const std::string log = kxtest::ReadBytes(LogFile());
    const size_t a = log.find(line("a"));
    const size_t b = log.find(line("b"));
    const size_t c = log.find(line("c"));
    ASSERT_NE(a, std::string::npos) << log;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(log.find(line("a"), a + 1), std::string::npos) << "delivered twice";
    EXPECT_EQ(log.find("/dropped"), std::string::npos) << log;
}

} // namespace
