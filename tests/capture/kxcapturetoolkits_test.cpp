// Captures of programs of other toolkits than the program's own, made as a new user makes them
// under a window manager with an accessibility bus: Project > New Capture through the menus,
// the program's window chosen as the area, then a click on each kind of control, an item of a
// menu and of a list that open over the window, typing. A calculator of the next toolkit
// version (gnome-calculator), which reports its objects' positions within its windows and
// grows when switched to its advanced mode, and a form of another toolkit (the stylesheet
// example of Qt 5), whose menus and lists are windows of their own. Each action is its slide,
// named after its control in the words for that control's kind, its click area on the
// control's bounds, and typed text is kept whole.
#include <gtest/gtest.h>

#include "tests/capture/kxtoolkitcapture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace kxcapturetest;

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(
    new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true, .logToStderr = true}));

class CaptureQtForm : public ToolkitCapture
{
protected:
    void SetUp() override
    {
        Start({"/usr/lib/x86_64-linux-gnu/qt5/examples/widgets/widgets/stylesheet/stylesheet"}, "Style Sheet",
              ATSPI_STATE_SHOWING);
    }
};

TEST_F(CaptureQtForm, EveryControlIsItsSlideAndMenusAndListsOverTheWindowNameTheirItems)
{
    const auto bounds = [this](const std::string& role, const std::string& name) {
        return [=, this] { return Bounds(role, name); };
    };
    const std::vector<Step> steps = {
        // The toolkit answers for the combo box at a point on its field.
        {"editable combo box", [this] { return Click("combo box", "Name:"); }, "Click on [Name:] combo box",
         bounds("combo box", "Name:"), ""},
        {"typing", Types("text", "", "Alice"), "Type [Alice]", bounds("combo box", "Name:"), "Alice"},
        {"radio button", Toggles("radio button", "Female", ATSPI_STATE_CHECKED), "Click on [Female] radio button",
         bounds("radio button", "Female"), ""},
        {"spin box",
         [&] {
             const auto r = Bounds("spin button", "Age:");
             return r && ClickRested(wxPoint(r->GetRight() - 6, r->y + 6));
         },
         "Click on [Age:] spin button", bounds("spin button", "Age:"), ""},
        // Named by the label beside it, not by its current value.
        {"combo box", Opens("combo box", "Pakistan", "list item", "France"), "Click on [Country:] combo box",
         bounds("combo box", "Pakistan"), ""},
        {"its list's item", Picks("list item", "France", [this] { return Bounds("combo box", "France").has_value(); }),
         "Click on [France] item", bounds("list item", "France"), ""},
        {"check box", Toggles("check box", "I accept the terms and conditions", ATSPI_STATE_CHECKED),
         "Click on [I accept the terms and conditions] checkbox button",
         bounds("check box", "I accept the terms and conditions"), ""},
        {"menu", Opens("menu item", "Help", "menu item", "About Qt"), "Select [Help] menu item",
         bounds("menu item", "Help"), ""},
        {"menu item", Picks("menu item", "About", [this] { return kxtest::FindWindowByTitle(m_display.get(), "About Style sheet") != 0; }),
         "Select [About] menu item", bounds("menu item", "About"), ""},
    };
    CaptureAndCheck(steps);
}

// The calculator of GTK 4: it reports its objects' positions within its windows, a popover's
// within the window of the widget it opened from.
class CaptureGtk4Calculator : public Gtk4Capture
{
protected:
    void SetUp() override { Start({"/usr/bin/gnome-calculator"}, "Calculator", ATSPI_STATE_VISIBLE); }
};

TEST_F(CaptureGtk4Calculator, ClicksFindTheirControlsWhereTheWindowLiesAndItsPopoversNameTheirItems)
{
    const auto bounds = [this](const std::string& role, const std::string& name, int nth = 0) {
        return [=, this] { return Bounds(role, name, nth); };
    };
    const auto popup = [this](const std::string& popoverRole, const std::string& popoverName, const std::string& role,
                              const std::string& name) {
        return [=, this] { return PopupBounds(popoverRole, popoverName, role, name); };
    };
    const auto clicks = [this](const std::string& role, const std::string& name, int nth = 0) {
        return [=, this] {
            const auto r = Bounds(role, name, nth);
            return r && ClickRested(Centre(*r));
        };
    };
    const std::vector<Step> steps = {
        // Its name said twice over, as the toolkit says it.
        {"button", clicks("push button", "7 7"), "Click on [7] button", bounds("push button", "7 7"), ""},
        // Named after its type only.
        {"expression field",
         [&] {
             const auto r = Bounds("text", "GtkSourceView");
             Found field;
             return r && ClickRested(Centre(*r)) && Find("text", "GtkSourceView", 0, field)
                    && WaitFor([&] { return HasState(field.object.get(), ATSPI_STATE_FOCUSED); });
         },
         "Left click here", bounds("text", "GtkSourceView"), ""},
        {"typing",
         [this] {
             if (!Xdotool({"type", "--delay", "150", "12*3"}))
                 return false;
             // The calculator shows the sign it stands for.
             return WaitFor([&] {
                 Found field;
                 AtspiText* text = Find("text", "GtkSourceView", 0, field)
                                       ? atspi_accessible_get_text_iface(field.object.get())
                                       : nullptr;
                 const int n = text ? atspi_text_get_character_count(text, nullptr) : 0;
                 if (text)
                     g_object_unref(text);
                 return n >= 5;
             });
         },
         "Type [12*3]", bounds("text", "GtkSourceView"), "12*3"},
        {"menu button",
         [&] { return clicks("push button", "Basic")() && WaitFor([&] { return PopupBounds("menu", "GtkPopoverMenu", "radio menu item", "Advanced").has_value(); }); },
         "Click on [Basic] button", bounds("push button", "Basic"), ""},
        // The window grows.
        {"popover's item",
         [&] {
             return PicksFrom("menu", "GtkPopoverMenu", "radio menu item", "Advanced")()
                    && WaitFor([&] { return Window() && Window()->width > 500; });
         },
         "Select [Advanced] menu item", popup("menu", "GtkPopoverMenu", "radio menu item", "Advanced"), ""},
        {"drop-down",
         [&] {
             return WaitFor([&] { return Bounds("combo box", "GtkDropDown", 1).has_value(); })
                    && clicks("combo box", "GtkDropDown", 1)()
                    && WaitFor([&] { return PopupBounds("filler", "GtkPopover", "label", "Gradians").has_value(); });
         },
         "Click on [Degrees] combo box", bounds("combo box", "GtkDropDown", 1), ""},
        {"its list's item", PicksFrom("filler", "GtkPopover", "label", "Gradians"), "Click on [Gradians] item",
         popup("filler", "GtkPopover", "label", "Gradians"), ""},
    };
    CaptureAndCheck(steps);
}

} // namespace
