// What the tests that walk the shipped program as a user share: its widgets found on the
// accessibility bus, as a screen reader finds them, and its project files read back as
// another program reads them.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <atspi/atspi.h>
#include <wx/gdicmn.h>
#include <wx/regex.h>

#include "model/interactive/kxtextinput.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "platform/atspi/kxatspi.h"
#include "tests/support/testsupport.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kxroad {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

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

// The showing objects of the applications of a process, in the order of their trees. Each
// window is asked once for its showing objects of the role, as a screen reader asks: an
// object at a time was tens of seconds for a file chooser on a busy machine.
class Accessibles
{
public:
    explicit Accessibles(int pid) : m_pid(static_cast<std::uint32_t>(pid)) {}

    KXAtspiNode Find(const Widget& widget) const
    {
        KXAtspiBudget budget(10s);
        for (const KXAtspiNode& window : kxAtspiWindowsOfProcess(KXAtspiNode::Desktop(), m_pid))
            if (KXAtspiNode found = Search(window, widget))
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

    // Waits until the widget shows inside the container; empty after the time-out.
    KXAtspiNode WaitIn(const Widget& container, const Widget& widget, std::chrono::milliseconds timeout = 30s) const
    {
        KXAtspiNode found;
        kxtest::WaitUntil(
            [&] {
                const KXAtspiNode inside = Find(container);
                KXAtspiBudget budget(10s);
                return static_cast<bool>(found = inside ? Search(inside, widget) : KXAtspiNode());
            },
            timeout);
        return found;
    }

private:
    static int RoleNumber(const std::string& name)
    {
        for (int role = 0; role < ATSPI_ROLE_LAST_DEFINED; ++role) {
            gchar* text = atspi_role_get_name(static_cast<AtspiRole>(role));
            const bool same = text && name == text;
            g_free(text);
            if (same)
                return role;
        }
        return -1;
    }

    static KXAtspiNode Search(const KXAtspiNode& top, const Widget& widget)
    {
        if (!top.HasState(KXAtspiState::Showing))
            return {};
        if (widget.Matches(top))
            return top;
        for (const KXAtspiNode& node : top.ShowingDescendants({RoleNumber(widget.role)}))
            if (widget.Matches(node))
                return node;
        return {};
    }

    std::uint32_t m_pid;
};

// What a project file holds of each slide, as another program reading it finds it.
struct Captured
{
    struct Control
    {
        int kind = 0;
        std::string text; // the text without its markup
        std::string answer;
        wxRect rect;
    };
    struct Slide
    {
        std::string name;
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

inline std::string PlainText(const wxString& html)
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
// The shipped library is opened as the program opens it, which also lets ids find the project's
// own pictures: objects name the library's styles, slides their pictures, and what names one
// not found is not read whole. Whatever was not read whole fails the test.
inline Captured ReadProject(const fs::path& saved)
{
    Captured read;
    kxtest::TempHome home;
    const fs::path file = home.Path() / saved.filename();
    fs::copy_file(saved, file);
    if (fs::path journal = saved.string() + "-journal"; fs::exists(journal))
        fs::copy_file(journal, file.string() + "-journal");
    const fs::path library = home.Path() / "library.lwlib";
    fs::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", library);
    EXPECT_TRUE(kxOpenResourceLibrary(wxString::FromUTF8(library.string()))) << library;
    CKXProject project;
    EXPECT_EQ(project.Open(wxString::FromUTF8(file.string()), wxString()), 0) << file;
    EXPECT_EQ(project.DescribeDamage().utf8_string(), "") << file;
    for (CKXSlide* slide : project.GetSlideList()) {
        Captured::Slide& out = read.slides.emplace_back();
        out.name = slide->GetName().utf8_string();
        for (CKXControl* c : slide->GetControls()) {
            Captured::Control& control = out.controls.emplace_back();
            control.kind = c->GetKind();
            control.text = PlainText(c->GetHtmlText());
            control.rect = c->GetRect();
            if (const auto* box = dynamic_cast<const CKXTextInput*>(c))
                control.answer = box->GetAnswer().utf8_string();
        }
    }
    project.Close(false);
    KXTemplateManager::Get()->Close();
    return read;
}

// A rectangle of the screen's pixels as 0xRRGGBB, rows first.
struct Shot
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    static Shot Take(Display* d, int x, int y, int w, int h)
    {
        Shot shot;
        XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                AllPlanes, ZPixmap);
        if (!img)
            return shot;
        shot.width = w;
        shot.height = h;
        shot.pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column)
                shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(img, column, row) & 0xFFFFFFu));
        XDestroyImage(img);
        return shot;
    }
    static Shot Screen(Display* d)
    {
        return Take(d, 0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
    }
    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    bool operator==(const Shot&) const = default;

    // Where the patch shows whole in this shot, pixel for pixel.
    std::optional<wxPoint> Find(const Shot& patch) const
    {
        if (patch.pixels.empty())
            return std::nullopt;
        for (int y = 0; y + patch.height <= height; ++y)
            for (int x = 0; x + patch.width <= width; ++x) {
                bool same = true;
                for (int py = 0; py < patch.height && same; ++py)
                    for (int px = 0; px < patch.width && same; ++px)
                        same = At(x + px, y + py) == patch.At(px, py);
                if (same)
                    return wxPoint(x, y);
            }
        return std::nullopt;
    }
    // How many pixels are within 24 of the colour in each channel.
    int CountNear(std::uint32_t colour) const
    {
        const auto near = [](std::uint32_t a, std::uint32_t b, int shift) {
            return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) <= 24;
        };
        int n = 0;
        for (const std::uint32_t p : pixels)
            n += near(p, colour, 16) && near(p, colour, 8) && near(p, colour, 0);
        return n;
    }
};

// Waits until the rectangle of the screen shows the same for two looks in a row, half a
// second apart, and differs from unlike when one is given; its last look.
inline Shot Settled(Display* display, const wxRect& r, const Shot* unlike = nullptr,
                    std::chrono::milliseconds timeout = 60s)
{
    Shot last;
    int still = 0;
    kxtest::WaitUntil(
        [&] {
            std::this_thread::sleep_for(500ms);
            Shot now = Shot::Take(display, r.x, r.y, r.width, r.height);
            still = now == last && !(unlike && now == *unlike) ? still + 1 : 0;
            last = std::move(now);
            return still >= 2;
        },
        timeout);
    return last;
}

} // namespace kxroad
