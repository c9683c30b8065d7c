// Each slide shows the screen the user acted on, in programs nobody here wrote: an item picked
// from a menu right after it opened, at once as a user does, shows the menu open; typing into a
// field shows the field before the first key. Each captured through Project > New Capture.
#include <gtest/gtest.h>

#include "tests/capture/kxtoolkitcapture.h"

using namespace std::chrono_literals;
using namespace kxcapturetest;

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(
    new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true, .logToStderr = true}));

class PictureCapture : public ToolkitCapture
{
protected:
    // The menu window shown over the program that holds that point: the least of those that
    // do, the capture area's marks lying around the whole window.
    std::optional<wxRect> PopupAt(const wxPoint& p)
    {
        std::optional<wxRect> least;
        for (const ::Window popup : kxtest::ShownPopups(m_display.get())) {
            int x = 0, y = 0, w = 0, h = 0;
            if (kxtest::WindowRect(m_display.get(), popup, x, y, w, h) && wxRect(x, y, w, h).Contains(p)
                && (!least || w * h < least->width * least->height))
                least = wxRect(x, y, w, h);
        }
        return least;
    }
    // The menu window an item lies on.
    std::function<std::optional<wxRect>()> MenuOf(const std::string& role, const std::string& item)
    {
        return [=, this]() -> std::optional<wxRect> {
            const auto r = Bounds(role, item);
            return r ? PopupAt(Centre(*r)) : std::nullopt;
        };
    }
    // Moves onto an item of an open menu and clicks it in one go, as a user who knows where it
    // is does; the menu closes, or `done` says the program took the choice.
    std::function<bool()> PicksAtOnce(const std::string& role, const std::string& item,
                                      std::function<bool()> done = nullptr)
    {
        return [=, this] {
            const auto r = Bounds(role, item);
            if (!r) {
                ADD_FAILURE() << item << " not found";
                return false;
            }
            const std::optional<wxRect> menu = PopupAt(Centre(*r));
            if (!Xdotool({"mousemove", std::to_string(Centre(*r).x), std::to_string(Centre(*r).y), "click", "1"}))
                return false;
            const bool taken = WaitFor(done ? done : [&] { return !menu || PopupAt(Centre(*r)) != menu; });
            if (!taken)
                ADD_FAILURE() << item << " at " << Describe(*r) << " in " << (menu ? Describe(*menu) : "no menu")
                              << " not taken; " << (PopupAt(Centre(*r)) ? Describe(*PopupAt(Centre(*r))) : "none")
                              << " shows there, the item " << (Bounds(role, item) ? Describe(*Bounds(role, item)) : "hidden");
            return taken;
        };
    }
    // Types into the field that has the focus, and waits until the field holds the text.
    std::function<bool()> TypesInto(const std::string& role, const std::string& name, const std::string& text)
    {
        return Types(role, name, text);
    }
};

class CaptureMousepad : public PictureCapture
{
protected:
    void SetUp() override
    {
        Start({"/usr/bin/mousepad", "--disable-server"}, "Untitled 1 - Mousepad", ATSPI_STATE_SHOWING);
    }
};

TEST_F(CaptureMousepad, TypingShowsTheFieldBeforeItAndAMenuItemPickedAtOnceShowsItsMenu)
{
    const auto bounds = [this](const std::string& role, const std::string& name) {
        return [=, this] { return Bounds(role, name); };
    };
    const std::string text = "Welcome to the lesson";
    const std::vector<Step> steps = {
        {"document", [this] { return Click("text", ""); }, "Left click here", nullptr, ""},
        {"typing", TypesInto("text", "", text), "Type [" + text + "]", bounds("text", ""), text, bounds("text", "")},
        {"menu", Opens("menu", "Edit", "menu item", "Select All      "), "Select [Edit] menu item", bounds("menu", "Edit"),
         ""},
        {"menu item", PicksAtOnce("menu item", "Select All      "), "Select [Select All] menu item",
         bounds("menu item", "Select All      "), "", MenuOf("menu item", "Select All      "), bounds("menu item", "Select All      ")},
    };
    CaptureAndCheck(steps);
}

} // namespace
