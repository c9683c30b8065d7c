// The canvas as a user meets it: Pellora opens a project file made here, the pointer drags
// an object on the canvas, Ctrl+Z takes the move back, Ctrl+Y does it again, Ctrl+S saves,
// and the file read back holds the object where it was left.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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
    // The top-left corner of the first 20 x 20 block of slide colour, scanning rows.
    std::optional<std::pair<int, int>> FindSlide() const
    {
        const int w = DisplayWidth(display, DefaultScreen(display));
        const int h = DisplayHeight(display, DefaultScreen(display));
        XImage* img = XGetImage(display, DefaultRootWindow(display), 0, 0, w, h, AllPlanes, ZPixmap);
        if (!img)
            return std::nullopt;
        std::optional<std::pair<int, int>> found;
        // At least as large as the part of the slide the test works in, so the slide's small
        // copy in the Slides pane, which may paint before or after the canvas, is never taken.
        for (int y = 0; y + 150 < h && !found; ++y)
            for (int x = 0; x + 300 < w && !found; ++x)
                if ((XGetPixel(img, x, y) & 0xFFFFFFu) == kSlideBlue &&
                    (XGetPixel(img, x + 299, y + 149) & 0xFFFFFFu) == kSlideBlue &&
                    (XGetPixel(img, x + 299, y) & 0xFFFFFFu) == kSlideBlue &&
                    (XGetPixel(img, x - 1 < 0 ? 0 : x - 1, y) & 0xFFFFFFu) != kSlideBlue)
                    found = std::make_pair(x, y);
        XDestroyImage(img);
        return found;
    }
    Display* display;
};

CKXControl* FirstObject(CKXProject& project)
{
    CKXSlide* slide = project.GetSlideCount() > 0 ? project.GetSlide(0) : nullptr;
    return slide && !slide->GetControls().empty() ? slide->GetControls().front() : nullptr;
}

TEST(CanvasEndToEnd, DragUndoRedoSaveAndReopen)
{
    kxtest::TempHome home;
    kxtest::TempDir dir;
    const fs::path file = dir.Path() / "drag.lwproj";
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        CKXProject project;
        ASSERT_EQ(project.Create(wxString::FromUTF8(file.string()), false, "Drag", wxString()), 0);
        project.SetSize(640, 480);
        project.SetBgColour(wxColour(0, 0, 255));
        auto* slide = new CKXSlide();
        ASSERT_EQ(project.AddSlide(slide), 0);
        std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        note->SetRect(wxRect(40, 40, 120, 80));
        note->SetHtmlText(wxString());
        ASSERT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
        ASSERT_EQ(project.Save(), 0);
        project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }
    const auto saved = fs::last_write_time(file);

    Screen screen;
    ASSERT_NE(screen.display, nullptr);
    kxtest::ChildProcess pellora({(kxtest::ProgramDir() / "Pellora").string(), file.string()});
    ASSERT_TRUE(pellora.Started());
    std::optional<std::pair<int, int>> slide;
    ASSERT_TRUE(kxtest::WaitUntil([&] {
        slide = screen.FindSlide();
        return slide.has_value() || pellora.Wait(0ms).has_value();
    }, 90s)) << "the slide never showed";
    ASSERT_TRUE(slide.has_value()) << "Pellora ended";
    // A machine without sound devices gets a report at start-up: the user closes it.
    if (kxtest::WaitUntil([&] { return kxtest::FindWindowByTitle(screen.display, "Pellora Error") != 0; }, 3s)) {
        kxtest::SendDeleteWindow(screen.display, kxtest::FindWindowByTitle(screen.display, "Pellora Error"));
        ASSERT_TRUE(kxtest::WaitUntil(
            [&] { return kxtest::FindWindowByTitle(screen.display, "Pellora Error") == 0; }, 10s));
    }
    const Window main = kxtest::FindWindowByTitle(screen.display, "Pellora");
    ASSERT_NE(main, 0u);
    // Panes may still be laid out on a busy machine: drag only once the slide stays put.
    std::optional<std::pair<int, int>> before;
    ASSERT_TRUE(kxtest::WaitUntil([&] {
        before = slide;
        std::this_thread::sleep_for(1s);
        slide = screen.FindSlide();
        return slide.has_value() && slide == before;
    }, 60s)) << "the slide kept moving";
    const int ox = slide->first, oy = slide->second;
    auto at = [&](int x, int y) { return screen.Pixel(ox + x, oy + y); };
    auto shows = [&](int x, int y, bool object) {
        return kxtest::WaitUntil([&] { return (at(x, y) != kSlideBlue) == object; }, 30s);
    };
    ASSERT_TRUE(shows(60, 60, true)) << "the object is not where it was put";
    ASSERT_TRUE(shows(300, 150, false));

    // Press in the object and drag it by (200, 60) in small steps, as a hand would.
    const int sx = ox + 100, sy = oy + 80;
    ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(sx), std::to_string(sy), "mousedown", "1"}));
    for (int step = 1; step <= 10; ++step)
        ASSERT_TRUE(kxtest::RunXdotool({"mousemove", std::to_string(sx + 20 * step), std::to_string(sy + 6 * step)}));
    ASSERT_TRUE(kxtest::RunXdotool({"mouseup", "1"}));
    EXPECT_TRUE(shows(60, 60, false)) << "the drag did not move the object";
    EXPECT_TRUE(shows(300, 150, true));

    kxtest::FocusWindow(screen.display, main);
    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+z"}));
    EXPECT_TRUE(shows(60, 60, true)) << "Ctrl+Z did not take the move back";
    EXPECT_TRUE(shows(300, 150, false));
    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+y"}));
    EXPECT_TRUE(shows(60, 60, false)) << "Ctrl+Y did not move it again";
    EXPECT_TRUE(shows(300, 150, true));
    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+z"}));
    EXPECT_TRUE(shows(60, 60, true));
    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+y"}));
    EXPECT_TRUE(shows(300, 150, true));

    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+s"}));
    EXPECT_TRUE(kxtest::WaitUntil([&] { return fs::last_write_time(file) != saved; }, 30s)) << "nothing was saved";
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(kxtest::RunXdotool({"key", "ctrl+q"}));
    EXPECT_TRUE(pellora.Wait(30s).has_value()) << "Ctrl+Q did not end Pellora";

    ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
    CKXProject reopened;
    ASSERT_EQ(reopened.Open(wxString::FromUTF8(file.string()), wxString()), 0);
    CKXControl* object = FirstObject(reopened);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRect(), wxRect(240, 100, 120, 80));
    reopened.Close(false);
    KXSingleton<KXConfig>::DestroyInstance();
}

} // namespace
