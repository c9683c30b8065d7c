// The canvas as a user meets it: Pellora opens a project file made here; the pointer drags
// an object, Ctrl+Z takes the move back, Ctrl+Y does it again; a double-click opens a note's
// text for typing; Ctrl+S saves, and the file read back holds what was done.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/kxconfig.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/xtesthelpers.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

constexpr unsigned long kSlideBlue = 0x0000FFu;

struct Screen
{
    Screen() : display(XOpenDisplay(nullptr)) {}
    ~Screen()
    {
        if (display)
            XCloseDisplay(display);
    }
    unsigned long Pixel(int x, int y) const
    {
        XImage* img = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = img ? XGetPixel(img, 0, 0) & 0xFFFFFFu : 0xDEADu;
        if (img)
            XDestroyImage(img);
        return pixel;
    }
    // The slide's top-left corner: the first row holding a run of slide colour at least 300
    // pixels long whose left end starts a column of it 150 pixels high (the test keeps the
    // slide's left 40 pixels clear). The slide's small copy in the Slides pane is narrower.
    std::optional<std::pair<int, int>> FindSlide() const
    {
        const int w = DisplayWidth(display, DefaultScreen(display));
        const int h = DisplayHeight(display, DefaultScreen(display));
        XImage* img = XGetImage(display, DefaultRootWindow(display), 0, 0, w, h, AllPlanes, ZPixmap);
        if (!img)
            return std::nullopt;
        const auto blue = [&](int x, int y) { return (XGetPixel(img, x, y) & 0xFFFFFFu) == kSlideBlue; };
        std::optional<std::pair<int, int>> found;
        for (int y = 1; y + 150 < h && !found; ++y)
            for (int x = 1, run = 0; x < w && !found; ++x) {
                run = blue(x, y) ? run + 1 : 0;
                const int left = x - run + 1;
                if (run >= 300 && !blue(left - 1, y) && !blue(left + 10, y - 1) && blue(left + 10, y + 149))
                    found = std::make_pair(left, y);
            }
        XDestroyImage(img);
        return found;
    }
    // The pixels of a rectangle of the screen, to tell when a part of it has stopped changing.
    std::vector<unsigned long> Pixels(int x, int y, int w, int h) const
    {
        std::vector<unsigned long> pixels;
        XImage* img = XGetImage(display, DefaultRootWindow(display), x, y, w, h, AllPlanes, ZPixmap);
        if (!img)
            return pixels;
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column)
                pixels.push_back(XGetPixel(img, column, row) & 0xFFFFFFu);
        XDestroyImage(img);
        return pixels;
    }
    // The top-left corner of the floating text toolbar: its frame's grey top edge, 270 pixels
    // long.
    std::optional<std::pair<int, int>> FindFloatingToolbar() const
    {
        constexpr unsigned long kFrameGrey = 0x868686u;
        const int w = DisplayWidth(display, DefaultScreen(display));
        const int h = DisplayHeight(display, DefaultScreen(display));
        XImage* img = XGetImage(display, DefaultRootWindow(display), 0, 0, w, h, AllPlanes, ZPixmap);
        if (!img)
            return std::nullopt;
        std::optional<std::pair<int, int>> found;
        for (int y = 0; y + 50 < h && !found; ++y)
            for (int x = 0, run = 0; x < w && !found; ++x) {
                run = (XGetPixel(img, x, y) & 0xFFFFFFu) == kFrameGrey ? run + 1 : 0;
                if (run >= 260)
                    found = std::make_pair(x - run, y);
            }
        XDestroyImage(img);
        return found;
    }
    Display* display;
};

// Makes a 480 x 270 project (all of it in view at the window's first size) with a blue slide holding notes at the given places and texts.
void MakeProject(const fs::path& file, const std::vector<std::pair<wxRect, wxString>>& notes)
{
    ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    CKXProject project;
    ASSERT_EQ(project.Create(wxString::FromUTF8(file.string()), false, "Canvas", wxString()), 0);
    project.SetSize(480, 270);
    project.SetBgColour(wxColour(0, 0, 255));
    auto* slide = new CKXSlide();
    ASSERT_EQ(project.AddSlide(slide), 0);
    for (const auto& [rect, text] : notes) {
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetRect(rect);
        note->SetHtmlText(text);
        ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
    }
    ASSERT_EQ(project.Save(), 0);
    project.Close(false);
    KXSingleton<KXConfig>::DestroyInstance();
}

// Pellora running on a project file, its slide found on the screen and settled.
class RunningPellora
{
public:
    explicit RunningPellora(const fs::path& file)
        : m_pellora({(kxtest::ProgramDir() / "Pellora").string(), file.string()}),
          m_title("Canvas - " + file.filename().string() + " - Pellora")
    {
    }
    // Waits for the slide to show and stay put; the slide's top-left on the screen.
    void Start()
    {
        ASSERT_NE(screen.display, nullptr);
        ASSERT_TRUE(m_pellora.Started());
        // A machine without sound devices gets a report at start-up, which may cover the
        // slide: the user closes it.
        const auto closeReport = [&] {
            if (const Window report = kxtest::FindWindowByTitle(screen.display, "Pellora Error"))
                kxtest::SendDeleteWindow(screen.display, report);
        };
        std::optional<std::pair<int, int>> slide;
        ASSERT_TRUE(kxtest::WaitUntil([&] {
            closeReport();
            slide = screen.FindSlide();
            return slide.has_value() || m_pellora.Wait(0ms).has_value();
        }, 180s)) << "the slide never showed";
        ASSERT_TRUE(slide.has_value()) << "Pellora ended";
        if (kxtest::WaitUntil([&] { return kxtest::FindWindowByTitle(screen.display, "Pellora Error") != 0; }, 3s)) {
            closeReport();
            ASSERT_TRUE(kxtest::WaitUntil(
                [&] { return kxtest::FindWindowByTitle(screen.display, "Pellora Error") == 0; }, 10s));
        }
        // The main window's title names the project in front.
        ASSERT_TRUE(kxtest::WaitUntil([&] { return (main = kxtest::FindWindowByTitle(screen.display, m_title)) != 0; },
                                      60s));
        ASSERT_NE(main, 0u);
        ASSERT_NO_FATAL_FAILURE(Settle());
    }
    // Panes may still be laid out on a busy machine, and the toolbars change with the
    // selection (wrapping into another row in a narrow window moves the slide down): waits
    // until the slide stays put and takes its place again.
    void Settle()
    {
        std::optional<std::pair<int, int>> slide, before;
        int still = 0;
        ASSERT_TRUE(kxtest::WaitUntil([&] {
            before = slide;
            std::this_thread::sleep_for(500ms);
            slide = screen.FindSlide();
            still = (slide.has_value() && slide == before) ? still + 1 : 0;
            return still >= 3;
        }, 60s)) << "the slide kept moving";
        ox = slide->first;
        oy = slide->second;
    }
    // The colour at a point of the slide, wherever the slide is now.
    std::optional<unsigned long> At(int x, int y) const
    {
        const auto slide = screen.FindSlide();
        if (!slide)
            return std::nullopt;
        return screen.Pixel(slide->first + x, slide->second + y);
    }
    bool Shows(int x, int y, bool object) const
    {
        return kxtest::WaitUntil([&] {
            const auto pixel = At(x, y);
            return pixel && (*pixel != kSlideBlue) == object;
        }, 30s);
    }
    // Ctrl+S until the file changes.
    void Save(const fs::path& file)
    {
        const auto saved = fs::last_write_time(file);
        kxtest::FocusWindow(screen.display, main);
        ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+s"}));
        EXPECT_TRUE(kxtest::WaitUntil([&] { return fs::last_write_time(file) != saved; }, 30s)) << "nothing was saved";
        std::this_thread::sleep_for(2s);
    }
    // Ctrl+S until the file changes, then Ctrl+Q.
    void SaveAndQuit(const fs::path& file)
    {
        Save(file);
        ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+q"}));
        // Ending under the sanitizers on a busy machine takes a while.
        EXPECT_TRUE(m_pellora.Wait(120s).has_value())
            << "Ctrl+Q did not end Pellora"
            << (kxtest::FindWindowByTitle(screen.display, "Pellora") ? ": a question is open" : "");
    }

    Screen screen;
    Window main = 0;
    int ox = 0, oy = 0;

private:
    kxtest::ChildProcess m_pellora;
    std::string m_title;
};

// The file as it reads back: each slide object's rectangle and text, in order.
std::vector<std::pair<wxRect, wxString>> ReadBack(const fs::path& file)
{
    std::vector<std::pair<wxRect, wxString>> objects;
    EXPECT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    CKXProject reopened;
    EXPECT_EQ(reopened.Open(wxString::FromUTF8(file.string()), wxString()), 0);
    if (CKXSlide* slide = reopened.GetSlideCount() > 0 ? reopened.GetSlide(0) : nullptr)
        for (CKXControl* object : slide->GetControls())
            objects.emplace_back(object->GetRect(), object->GetHtmlText());
    reopened.Close(false);
    KXSingleton<KXConfig>::DestroyInstance();
    return objects;
}

TEST(CanvasEndToEnd, DragUndoRedoSaveAndReopen)
{
    kxtest::TempHome home;
    kxtest::TempDir dir;
    const fs::path file = dir.Path() / "drag.lwproj";
    ASSERT_NO_FATAL_FAILURE(MakeProject(file, {{wxRect(40, 40, 120, 80), wxString()}}));
    RunningPellora app(file);
    ASSERT_NO_FATAL_FAILURE(app.Start());
    ASSERT_TRUE(app.Shows(60, 60, true)) << "the object is not where it was put";
    ASSERT_TRUE(app.Shows(300, 150, false));

    // Selecting the object shows the format toolbars, which may move the slide: the user
    // clicks it first and drags once the window has settled (the object's tooltip, shown for
    // the old place, must not be left over it to take the press).
    const auto unselected = app.screen.Pixels(app.ox + 30, app.oy + 30, 140, 100);
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(app.ox + 100), std::to_string(app.oy + 80), "click", "1"}));
    ASSERT_TRUE(kxtest::WaitUntil([&] {
        const auto slide = app.screen.FindSlide();
        return slide && app.screen.Pixels(slide->first + 30, slide->second + 30, 140, 100) != unselected;
    }, 30s)) << "the click did not select the object";
    ASSERT_NO_FATAL_FAILURE(app.Settle());

    // Press in the object and drag it by (200, 60) in small steps, as a hand would.
    const int sx = app.ox + 100, sy = app.oy + 80;
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(sx), std::to_string(sy), "mousedown", "1"}));
    for (int step = 1; step <= 10; ++step)
        ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(sx + 20 * step), std::to_string(sy + 6 * step)}));
    ASSERT_TRUE(kxtest::RunXdotool({"mouseup", "1"}));
    EXPECT_TRUE(app.Shows(60, 60, false)) << "the drag did not move the object";
    EXPECT_TRUE(app.Shows(300, 150, true));

    kxtest::FocusWindow(app.screen.display, app.main);
    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+z"}));
    EXPECT_TRUE(app.Shows(60, 60, true)) << "Ctrl+Z did not take the move back";
    EXPECT_TRUE(app.Shows(300, 150, false));
    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+y"}));
    EXPECT_TRUE(app.Shows(60, 60, false)) << "Ctrl+Y did not move it again";
    EXPECT_TRUE(app.Shows(300, 150, true));
    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+z"}));
    EXPECT_TRUE(app.Shows(60, 60, true));
    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+y"}));
    EXPECT_TRUE(app.Shows(300, 150, true));
    ASSERT_NO_FATAL_FAILURE(app.SaveAndQuit(file));

    const auto objects = ReadBack(file);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].first, wxRect(240, 100, 120, 80));
}

// The first edit starts a browser engine, which takes seconds: what the user types right
// after the double-click goes into the text, and Ctrl+A selects the text, not the objects.
TEST(CanvasEndToEnd, KeysTypedWhileTheEditorOpensReachTheText)
{
    kxtest::TempHome home;
    kxtest::TempDir dir;
    const fs::path file = dir.Path() / "type.lwproj";
    ASSERT_NO_FATAL_FAILURE(
        MakeProject(file, {{wxRect(40, 40, 200, 100), "<p>old</p>"}, {wxRect(300, 160, 120, 80), "<p>other</p>"}}));
    // A steady caret, so that the page stops changing once the typing is in.
    fs::create_directories(home.Path() / ".config" / "gtk-3.0");
    std::ofstream(home.Path() / ".config" / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-cursor-blink=false\n";
    RunningPellora app(file);
    ASSERT_NO_FATAL_FAILURE(app.Start());

    kxtest::FocusWindow(app.screen.display, app.main);
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(app.ox + 140), std::to_string(app.oy + 90), "click",
                         "--repeat", "2", "--delay", "80", "1", "key", "ctrl+a", "type", "new"}));
    // The floating toolbar beside the note tells that the editor is open.
    ASSERT_TRUE(kxtest::WaitUntil([&] { return app.screen.FindFloatingToolbar().has_value(); }, 120s))
        << "the editor never opened";
    // The held keys reach the page once it has the focus, which on a busy machine comes after
    // it shows: leave the editor only once its page has stopped changing.
    std::vector<unsigned long> page;
    int still = 0;
    // Selecting the note may have moved the slide (see the drag test): its place is taken
    // again at every look.
    ASSERT_TRUE(kxtest::WaitUntil([&] {
        std::this_thread::sleep_for(500ms);
        if (const auto slide = app.screen.FindSlide())
            std::tie(app.ox, app.oy) = *slide;
        const std::vector<unsigned long> now = app.screen.Pixels(app.ox + 40, app.oy + 40, 200, 100);
        still = (now == page) ? still + 1 : 0;
        page = now;
        return still >= 4;
    }, 60s)) << "the editor kept changing";
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(app.ox + 420), std::to_string(app.oy + 30), "click", "1"}));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return !app.screen.FindFloatingToolbar().has_value(); }, 30s))
        << "the editor stayed open";
    ASSERT_NO_FATAL_FAILURE(app.SaveAndQuit(file));

    const auto objects = ReadBack(file);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NE(objects[0].second.Find("new"), wxNOT_FOUND) << objects[0].second;
    EXPECT_EQ(objects[0].second.Find("old"), wxNOT_FOUND) << objects[0].second;
    EXPECT_EQ(objects[1].second, "<p>other</p>");
}

} // namespace
