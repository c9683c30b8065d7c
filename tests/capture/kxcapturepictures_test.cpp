// Each slide shows the screen the user acted on, in programs nobody here wrote: an item picked
// from a menu right after it opened, at once as a user does, shows the menu open; typing into a
// field shows the field before the first key. Each captured through Project > New Capture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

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

// The showcase of GTK 4's own controls: tabs that all go by one name, a stack switcher whose
// pages' names keep the underscore of their keys, a menu button named after its type, a
// drop-down whose cells go by no name, and the header bar's main menu.
class CaptureGtk4WidgetFactory : public Gtk4Capture
{
protected:
    void SetUp() override
    {
        // Drawn by the toolkit's own software renderer: its showcase redraws without end, and
        // each frame through GL emulated on the processor (the test's server has no graphics
        // card) took more than four cores. On a loaded machine no frame then came in time, the
        // program never went idle, and it never joined the accessibility bus, which it does
        // from an idle callback: its window showed, its objects did not, however long one
        // waited.
        Start({"/bin/sh", "-c", "GSK_RENDERER=cairo exec /usr/bin/gtk4-widget-factory 2>/dev/null"},
              "GTK Widget Factory", ATSPI_STATE_VISIBLE);
    }
    // An object of the header bar: the window's last child, which the toolkit lists after its
    // content. Asked there alone, as the program answers each question slowly while its
    // showcase's spinners turn.
    bool FindInHeaderBar(const std::string& role, const std::string& name, Found& found)
    {
        Found frame;
        if (!Find(m_frameRole, m_title, 0, frame))
            return false;
        const int n = ChildCount(frame.object.get());
        const Object bar = n > 0 ? ChildAt(frame.object.get(), n - 1) : nullptr;
        int nth = 0;
        return bar && FindShowing(bar.get(), role, name, nth, found, m_shows);
    }
    std::optional<wxRect> HeaderBarBounds(const std::string& role, const std::string& name)
    {
        Found found;
        if (!FindInHeaderBar(role, name, found))
            return std::nullopt;
        auto r = BoundsOf(found.object.get(), ATSPI_COORD_TYPE_WINDOW);
        if (r)
            r->Offset(Origin());
        return r;
    }
    // An item of the main menu's popover, on the screen.
    std::optional<wxRect> MainMenuItem(const std::string& role, const std::string& name)
    {
        Found popover;
        return FindInHeaderBar("menu", "GtkPopoverMenu", popover) ? PopupChildBounds(popover.object.get(), role, name)
                                                                    : std::nullopt;
    }
    std::optional<wxRect> MainMenu()
    {
        Found popover;
        return FindInHeaderBar("menu", "GtkPopoverMenu", popover) ? PopoverWindow(popover.object.get()) : std::nullopt;
    }
    // The toggle button a menu button is drawn with, which is what a click lands on.
    std::optional<wxRect> HeaderBarInnerMenuButton()
    {
        Found outer;
        if (!FindInHeaderBar("push button", "GtkMenuButton", outer))
            return std::nullopt;
        Found inner;
        int nth = 0;
        if (!FindShowing(outer.object.get(), "push button", "GtkMenuButton", nth, inner, m_shows))
            return std::nullopt;
        auto r = BoundsOf(inner.object.get(), ATSPI_COORD_TYPE_WINDOW);
        if (r)
            r->Offset(Origin());
        return r;
    }
    // Whether a notebook's tab, found by the label it holds, is the one chosen.
    bool Chosen(const std::string& label)
    {
        Found found;
        if (!Find("label", label, 0, found))
            return false;
        const Object tab(atspi_accessible_get_parent(found.object.get(), nullptr));
        return tab && HasState(tab.get(), ATSPI_STATE_SELECTED);
    }
    // The drop-down's open list, a popover below the combo box, and its nth row.
    bool FindList(Found& list)
    {
        Found combo;
        int nth = 0;
        return Find("combo box", "GtkComboBox", 0, combo)
               && FindShowing(combo.object.get(), "filler", "GtkTreePopover", nth, list, m_shows);
    }
    std::optional<wxRect> ListRow(int nth)
    {
        Found list;
        return FindList(list) ? PopupChildBounds(list.object.get(), "filler", "GtkGizmo", nth) : std::nullopt;
    }
    std::optional<wxRect> ListWindow()
    {
        Found list;
        return FindList(list) ? PopoverWindow(list.object.get()) : std::nullopt;
    }
    // The menu windows that showed before the drop-down's list opened.
    std::size_t m_popups = 0;
    // Clicks at once, as a user who knows where the control is does, and waits for `done`.
    std::function<bool()> ClicksAtOnce(std::function<std::optional<wxRect>()> where, std::function<bool()> done)
    {
        return [=, this] {
            const auto r = where();
            return r
                   && Xdotool({"mousemove", std::to_string(Centre(*r).x), std::to_string(Centre(*r).y), "click", "1"})
                   && WaitFor(done);
        };
    }
};

TEST_F(CaptureGtk4WidgetFactory, TabsAndButtonsGoByTheLabelsTheyShowAndAMenuItemPickedAtOnceShowsItsPopover)
{
    const auto bounds = [this](const std::string& role, const std::string& name) {
        return [=, this] { return Bounds(role, name); };
    };
    const auto headerBar = [this](const std::string& role, const std::string& name) {
        return [=, this] { return HeaderBarBounds(role, name); };
    };
    const std::string picked = "Transition Pages";
    const auto item = [=, this] { return MainMenuItem("check menu item", picked); };
    const std::vector<Step> steps = {
        {"notebook tab", ClicksAtOnce(bounds("label", "NYC"), [this] { return Chosen("NYC"); }),
         "Click on [NYC] page tab", bounds("label", "NYC"), ""},
        // Its cells say no text, so that it goes by none.
        {"drop-down",
         [this] {
             const auto r = Bounds("combo box", "GtkComboBox");
             m_popups = kxtest::ShownPopups(m_display.get()).size();
             return r
                    && Xdotool({"mousemove", std::to_string(Centre(*r).x), std::to_string(Centre(*r).y), "click", "1"})
                    && WaitFor([this] { return kxtest::ShownPopups(m_display.get()).size() > m_popups; });
         },
         "Left click here", bounds("combo box", "GtkComboBox"), ""},
        // Its list closed as a user does before the next control.
        {"list closed",
         [this] {
             return Xdotool({"key", "Escape"})
                    && WaitFor([this] { return kxtest::ShownPopups(m_display.get()).size() == m_popups; });
         },
         "Press [Esc]", nullptr, ""},
        // Its rows go by no name and show no text: the second one, picked at once as a user
        // who knows the list does.
        {"drop-down again",
         [this] {
             const auto r = Bounds("combo box", "GtkComboBox");
             return r && ClickRested(Centre(*r)) && WaitFor([this] { return ListRow(1).has_value(); });
         },
         "Left click here", bounds("combo box", "GtkComboBox"), ""},
        {"drop-down row",
         PicksAtOnce([this] { return ListRow(1); },
                     [this] { return kxtest::ShownPopups(m_display.get()).size() == m_popups; }),
         "Left click here", [this] { return ListRow(1); }, "", [this] { return ListWindow(); },
         [this] { return ListRow(1); }},
        {"stack switcher",
         ClicksAtOnce(headerBar("page tab", "Page _2"),
                      [this] {
                          Found tab;
                          return FindInHeaderBar("page tab", "Page _2", tab)
                                 && HasState(tab.object.get(), ATSPI_STATE_SELECTED);
                      }),
         "Click on [Page 2] page tab", headerBar("page tab", "Page _2"), ""},
        // A menu button goes by no name of its own, and the toolkit says it is labelled by
        // itself: the button inside the one that holds the menu.
        {"main menu", ClicksAtOnce(headerBar("push button", "GtkMenuButton"), [=] { return item().has_value(); }),
         "Left click here", [this] { return HeaderBarInnerMenuButton(); }, ""},
        {"its item", PicksAtOnce(item, [this] { return !MainMenu().has_value(); }),
         "Select [" + picked + "] menu item", item, "", [this] { return MainMenu(); }, item},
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

// A word processor of its own toolkit drawn with GTK 3: its menus, and a dialog whose font size
// drop-down it draws as an entry and a button in a box, beside the hidden combo box that keeps
// the list; the label before the box names it.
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
        // Carets that do not blink: a blink between two looks at the screen is a change no
        // step made.
        const std::filesystem::path config = profile / "config";
        std::filesystem::create_directories(config / "gtk-3.0");
        std::ofstream(config / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-cursor-blink=false\n";
        Start({"/usr/bin/env", "SAL_USE_VCLPLUGIN=gtk3", "XDG_CONFIG_HOME=" + config.string(),
               "/usr/lib/libreoffice/program/soffice.bin",
               "-env:UserInstallation=file://" + profile.string(), "--writer", "--norestore", "--nologo"},
              "Untitled 1 - LibreOffice Writer", ATSPI_STATE_SHOWING);
    }
    void TearDown() override
    {
        ToolkitCapture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_profile, ignored);
    }
    // The Character dialog's window (inside its frame), once the window manager has placed it
    // where the program has it and given it the keyboard: until then the program's objects lie
    // elsewhere.
    std::optional<wxRect> SettledDialog()
    {
        Found dialog;
        const ::Window window = kxtest::FindWindowByTitle(m_display.get(), "Character");
        int x = 0, y = 0, w = 0, h = 0;
        if (!window || !kxtest::WindowRect(m_display.get(), window, x, y, w, h)
            || kxtest::ActiveWindowTitle(m_display.get()) != "Character" || !Find("dialog", "Character", 0, dialog))
            return std::nullopt;
        // The program reports the window with the frame the manager draws around it.
        const wxRect client(x, y, w, h);
        const auto reported = BoundsOf(dialog.object.get());
        if (!reported || !reported->Contains(client) || reported->width > w + 20 || reported->height > h + 40)
            return std::nullopt;
        return client;
    }
    // What the label of that text says it labels: the box the drop-down is drawn in.
    Object Labelled(const std::string& label)
    {
        Found found;
        if (!Find("label", label, 0, found))
            return nullptr;
        Object target;
        GArray* relations = atspi_accessible_get_relation_set(found.object.get(), nullptr);
        for (guint i = 0; relations && i < relations->len; ++i) {
            AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
            if (!target && atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABEL_FOR
                && atspi_relation_get_n_targets(relation) > 0)
                target.reset(atspi_relation_get_target(relation, 0));
            g_object_unref(relation);
        }
        if (relations)
            g_array_free(relations, TRUE);
        return target;
    }
    // The box that label names, or the button in it that opens the list.
    std::optional<wxRect> DropDown(const std::string& label, bool button)
    {
        if (!SettledDialog())
            return std::nullopt;
        const Object box = Labelled(label);
        if (!box || !button)
            return box ? BoundsOf(box.get()) : std::nullopt;
        const int n = ChildCount(box.get());
        for (int i = 0; i < n; ++i)
            if (Object child = ChildAt(box.get(), i);
                child && RoleOf(child.get()) == "toggle button" && HasState(child.get(), m_shows))
                return BoundsOf(child.get());
        return std::nullopt;
    }
    // Whether a list opened over that part of the screen since it was `before`, and is drawn:
    // a menu window that was not up among `popups` shows, and what it covers of the part is no
    // longer as it was. A window the server has mapped is drawn a moment later.
    bool ListDrawn(const wxRect& part, const wxImage& before, const std::vector<::Window>& popups)
    {
        for (const ::Window popup : kxtest::ShownPopups(m_display.get())) {
            int x = 0, y = 0, w = 0, h = 0;
            if (std::find(popups.begin(), popups.end(), popup) != popups.end()
                || !kxtest::WindowRect(m_display.get(), popup, x, y, w, h))
                continue;
            const wxRect over = wxRect(x, y, w, h).Intersect(part);
            if (over.IsEmpty())
                continue;
            const wxImage now = ScreenPart(over);
            int changed = 0;
            for (int py = 0; py < over.height && now.IsOk(); ++py)
                for (int px = 0; px < over.width; ++px)
                    changed += !SamePixel(now, px, py, before, over.x - part.x + px, over.y - part.y + py);
            if (changed > 50)
                return true;
        }
        return false;
    }
    // The menu windows that showed before the drop-down's list opened.
    std::size_t m_popups = 0;
    std::filesystem::path m_profile;
};

TEST_F(CaptureWriter, AMenuItemPickedAtOnceShowsItsMenuAndADrawnDropDownGoesByItsLabel)
{
    const auto bounds = [this](const std::string& role, const std::string& name) {
        return [=, this] { return Bounds(role, name); };
    };
    const auto size = [this] { return DropDown("Size:", false); };
    const std::vector<Step> steps = {
        {"menu", Opens("menu", "Format", "menu item", "Character..."), "Select [Format] menu item",
         bounds("menu", "Format"), ""},
        // Its dialog opens in the next slide's picture, placed and showing the drop-down.
        {"menu item", PicksAtOnce(bounds("menu item", "Character..."),
                                  [this] { return DropDown("Size:", true).has_value(); }),
         "Select [Character...] menu item", bounds("menu item", "Character..."), "",
         MenuOf(bounds("menu item", "Character...")), bounds("menu item", "Character...")},
        // The button that opens the list, clicked at once as a user who knows where it is does;
        // the picture shows the dialog before its list opened over it.
        {"size",
         [this] {
             const std::optional<wxRect> button = DropDown("Size:", true);
             if (!button)
                 return false;
             const std::optional<wxRect> dialog = SettledDialog();
             if (!dialog)
                 return false;
             const wxImage before = ScreenPart(*dialog);
             const std::vector<::Window> popups = kxtest::ShownPopups(m_display.get());
             m_popups = popups.size();
             const wxPoint at = Centre(*button);
             return Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"})
                    && WaitFor([&] { return ListDrawn(*dialog, before, popups); });
         },
         "Click on [Size:] combo box", size, "", [this] { return SettledDialog(); }, size},
        {"list closed",
         [this] {
             return Xdotool({"key", "Escape"})
                    && WaitFor([this] { return kxtest::ShownPopups(m_display.get()).size() == m_popups; });
         },
         "Press [Esc]", nullptr, ""},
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
