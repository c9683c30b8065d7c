// Each slide shows the screen the user acted on, in programs nobody here wrote: an item picked
// from a menu right after it opened, at once as a user does, shows the menu open; typing into a
// field shows the field before the first key. Each captured through Project > New Capture.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/capture/kxtoolkitcapture.h"

using namespace std::chrono_literals;
using namespace kxcapturetest;

namespace {

const auto* const kEnv = testing::AddGlobalTestEnvironment(
    new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true, .logToStderr = true}));


class CaptureMousepad : public ToolkitCapture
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
    // The toolkit pads an item's name where its shortcut would go.
    const std::string selectAll = "Select All      ";
    const std::vector<Step> steps = {
        {"document", [this] { return Click("text", ""); }, "Left click here", nullptr, ""},
        {"typing", Types("text", "", text), "Type [" + text + "]", bounds("text", ""), text, bounds("text", ""),
         nullptr, true, "text", ""},
        {"menu", Opens("menu", "Edit", "menu item", selectAll), "Select [Edit] menu item", bounds("menu", "Edit"), ""},
        {"menu item", PicksAtOnce(bounds("menu item", selectAll)), "Select [Select All] menu item",
         bounds("menu item", selectAll), "", MenuOf(bounds("menu item", selectAll)), bounds("menu item", selectAll)},
    };
    CaptureAndCheck(steps);
}

// A text editor of GTK 4 with its header bar's main menu, a popover.
class CaptureGnomeTextEditor : public Gtk4Capture
{
protected:
    void SetUp() override
    {
        // Its own complaints to the toolkit at start-up are no fault of the capture's.
        Start({"/bin/sh", "-c", "exec /usr/bin/gnome-text-editor 2>/dev/null"}, "New Document (Draft) - Text Editor",
              ATSPI_STATE_VISIBLE);
    }
    // The window the popover shows in.
    std::optional<wxRect> PopoverWindow(const std::string& role, const std::string& name)
    {
        Found popover;
        if (!Find(role, name, 0, popover))
            return std::nullopt;
        const auto outer = BoundsOf(popover.object.get(), ATSPI_COORD_TYPE_WINDOW);
        for (const ::Window popup : kxtest::ShownPopups(m_display.get())) {
            int x = 0, y = 0, w = 0, h = 0;
            if (outer && kxtest::WindowRect(m_display.get(), popup, x, y, w, h) && w == outer->width)
                return wxRect(x, y, w, h);
        }
        return std::nullopt;
    }
};

TEST_F(CaptureGnomeTextEditor, TypingShowsTheFieldBeforeItAndAPopoverItemPickedAtOnceShowsThePopover)
{
    const auto bounds = [this](const std::string& role, const std::string& name) {
        return [=, this] { return Bounds(role, name); };
    };
    const auto item = [this] { return PopupBounds("menu", "GtkPopoverMenu", "menu item", "New Window"); };
    const std::string text = "Welcome to the lesson";
    const std::vector<Step> steps = {
        {"document",
         [this] {
             const auto r = Bounds("text", "EditorSourceView");
             Found field;
             return r && ClickRested(Centre(*r)) && Find("text", "EditorSourceView", 0, field)
                    && WaitFor([&] { return HasState(field.object.get(), ATSPI_STATE_FOCUSED); });
         },
         "Left click here", nullptr, ""},
        {"typing", Types("text", "EditorSourceView", text), "Type [" + text + "]", bounds("text", "EditorSourceView"),
         text, bounds("text", "EditorSourceView"), nullptr, true, "text", "EditorSourceView"},
        {"main menu",
         [&] {
             const auto r = Bounds("push button", "Menu");
             return r && ClickRested(Centre(*r)) && WaitFor([&] { return item().has_value(); });
         },
         "Click on [Menu] button", nullptr, ""},
        {"its item",
         PicksAtOnce(item,
                     [this] {
                         Found shown;
                         return !Find("menu", "GtkPopoverMenu", 0, shown);
                     }),
         "Select [New Window] menu item", item, "", [this] { return PopoverWindow("menu", "GtkPopoverMenu"); }, item},
    };
    CaptureAndCheck(steps);
}

// A text editor of Qt 5: its document, and its search bar at the foot of the window.
class CaptureFeatherpad : public ToolkitCapture, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override { Start({"/usr/bin/featherpad"}, "Untitled", ATSPI_STATE_SHOWING); }
};

// The search bar's field typed into after a click on it, or at once after Ctrl+F, which gives
// it the focus.
TEST_P(CaptureFeatherpad, TypingShowsTheDocumentAndTheFindFieldBeforeIt)
{
    const bool clicked = GetParam();
    const auto bounds = [this](const std::string& role, const std::string& name, int nth) {
        return [=, this] { return Bounds(role, name, nth); };
    };
    const std::string text = "Welcome to the lesson";
    const std::string sought = "lesson plans";
    std::vector<Step> steps = {
        {"document", [this] { return Click("text", ""); }, "Left click here", nullptr, ""},
        {"typing", Types("text", "", text), "Type [" + text + "]", bounds("text", "", 0), text,
         bounds("text", "", 0), nullptr, true, "text", ""},
        {"search bar",
         [this] { return Xdotool({"key", "ctrl+f"}) && WaitFor([&] { return Bounds("text", "", 1).has_value(); }); },
         "Press [Ctrl+F]", nullptr, ""},
    };
    if (clicked)
        steps.push_back({"find field", [this] { return Click("text", "", 1); }, "Left click here", nullptr, ""});
    steps.push_back({"typing into it",
                     [this, sought] {
                         if (!Xdotool({"type", "--delay", "120", sought}))
                             return false;
                         return WaitFor([&] {
                             Found field;
                             int nth = 1;
                             Object app = ApplicationOf(m_app->Pid());
                             if (!app || !FindShowing(app.get(), "text", "", nth, field, m_shows))
                                 return false;
                             AtspiText* typed = atspi_accessible_get_text_iface(field.object.get());
                             gchar* all = typed ? atspi_text_get_text(typed, 0, -1, nullptr) : nullptr;
                             const bool has = all && std::string(all) == sought;
                             g_free(all);
                             if (typed)
                                 g_object_unref(typed);
                             return has;
                         });
                     },
                     "Type [" + sought + "]", bounds("text", "", 1), sought, bounds("text", "", 1), nullptr, true,
                     "text", "", 1});
    CaptureAndCheck(steps);
}

INSTANTIATE_TEST_SUITE_P(FindField, CaptureFeatherpad, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Clicked" : "TypedIntoAfterCtrlF";
                         });

// A word processor of its own toolkit drawn with GTK 3: an item of its menu bar's menus.
class CaptureWriter : public ToolkitCapture
{
protected:
    void SetUp() override
    {
        const std::filesystem::path profile =
            std::filesystem::temp_directory_path() / ("kxcapture-writer-" + std::to_string(::getpid()));
        m_profile = profile;
        // A new profile is made by a first start, which ends asking to be started again; the
        // script that starts the program does that in a process of its own, so the program is
        // started itself once the profile is made.
        kxtest::ChildProcess init({"/usr/bin/soffice", "-env:UserInstallation=file://" + profile.string(),
                                   "--headless", "--terminate_after_init"});
        ASSERT_TRUE(init.Started());
        ASSERT_EQ(init.Wait(std::chrono::seconds(180)).value_or(-1), 0);
        Start({"/usr/bin/env", "SAL_USE_VCLPLUGIN=gtk3", "/usr/lib/libreoffice/program/soffice.bin",
               "-env:UserInstallation=file://" + profile.string(), "--writer", "--norestore", "--nologo"},
              "Untitled 1 - LibreOffice Writer", ATSPI_STATE_SHOWING);
    }
    void TearDown() override
    {
        ToolkitCapture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_profile, ignored);
    }
    std::filesystem::path m_profile;
};

TEST_F(CaptureWriter, AMenuItemPickedAtOnceShowsItsMenu)
{
    const auto bounds = [this](const std::string& role, const std::string& name) {
        return [=, this] { return Bounds(role, name); };
    };
    const std::vector<Step> steps = {
        {"menu", Opens("menu", "Format", "menu item", "Character..."), "Select [Format] menu item",
         bounds("menu", "Format"), ""},
        {"menu item",
         PicksAtOnce(bounds("menu item", "Character..."),
                     [this] {
                         Found dialog;
                         return Find("dialog", "Character", 0, dialog);
                     }),
         "Select [Character...] menu item", bounds("menu item", "Character..."), "",
         MenuOf(bounds("menu item", "Character...")), bounds("menu item", "Character...")},
    };
    CaptureAndCheck(steps);
}

// A form of GTK 3 put up from a shell script.
class CaptureZenityForm : public ToolkitCapture
{
protected:
    void SetUp() override
    {
        m_frameRole = "dialog";
        Start({"/usr/bin/zenity", "--forms", "--title=Booking", "--text=Your stay", "--add-entry=Name",
               "--add-calendar=Arrival"},
              "Booking", ATSPI_STATE_SHOWING);
    }
};

TEST_F(CaptureZenityForm, TypingShowsTheFieldBeforeItAndTheCalendarGoesByItsLabel)
{
    const auto bounds = [this](const std::string& role, const std::string& name) {
        return [=, this] { return Bounds(role, name); };
    };
    const std::vector<Step> steps = {
        {"entry", [this] { return Click("text", ""); }, "Click on [Name] text box", bounds("text", ""), ""},
        {"typing", Types("text", "", "Wilhelmina Oakes"), "Type [Wilhelmina Oakes]", bounds("text", ""),
         "Wilhelmina Oakes", bounds("text", ""), nullptr, true, "text", ""},
        // Named by the label beside it, which is no relation of its. A control that large has
        // its click's area about the point.
        {"calendar", [this] { return Click("calendar", ""); }, "Click on [Arrival] calendar", nullptr, ""},
    };
    CaptureAndCheck(steps);
}

} // namespace
