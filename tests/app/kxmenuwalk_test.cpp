// Every entry of the menu bars picked with the keys as a user picks it, on the main window
// without a project and on each menu of a project window with a small project, under a window
// manager on a small screen. Each window an entry opens must lie on the screen, show its controls
// whole and close with Escape; entries that only change the project just run. The entries are
// read from the menu bars themselves, so a new one is walked without a change here. The
// toolkit's complaints fail the test through the test runner; each entry and each window it
// opens are named on stderr so they can be traced to it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "capture/kxscreenshot.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/app/cutcontrols.h"
#include "tests/app/managedframe.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace {

using kxtest::ManagedFrame;
using kxtest::WidgetOf;

using kxtest::Describe;

// An entry by its place in the bar, not its labels: an entry before may have changed them (the
// zoom in "Zoom Slide (100 %)").
struct Entry
{
    std::string mnemonic;
    size_t menu;
    std::vector<size_t> positions;
    std::string path;
};

struct Reason
{
    const char* path;
    const char* why;
};

// Entries that cannot run inside a test; a path ending in " >" stands for its whole submenu.
const Reason kCannotRun[] = {
    {"Project > Exit", "ends the program the walk runs in"},
    {"View > Menu Bar", "hides the menu bar the walk goes through"},
    {"View > Language >", "relabels the menus the walk goes on through"},
    {"Help > Help Contents", "opens the guide in the desktop's viewer, a program that outlives the test"},
    {"Help > Product Homepage", "opens the browser on the network"},
    {"Help > Support Center", "opens the browser on the network"},
    {"Help > Check for Updates...", "reaches the update server on the network"},
};

const char* ReasonFor(const std::string& path, const auto& table)
{
    for (const Reason& reason : table) {
        const std::string prefix = reason.path;
        if (path == prefix || (prefix.ends_with(" >") && path.starts_with(prefix + ' ')))
            return reason.why;
    }
    return nullptr;
}

std::string Text(const wxString& text)
{
    return text.utf8_string();
}

void AddEntries(const wxMenu* menu, Entry at, std::vector<Entry>& entries)
{
    size_t position = 0;
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        Entry entry = at;
        entry.positions.push_back(position++);
        if (item->IsSeparator())
            continue;
        entry.path += " > " + Text(item->GetItemLabelText());
        if (const wxMenu* submenu = item->GetSubMenu())
            AddEntries(submenu, entry, entries);
        else
            entries.push_back(entry);
    }
}

// The entries of the bar's menus from first to last (not included), down every submenu.
std::vector<Entry> EntriesOf(wxMenuBar* bar, size_t first, size_t last)
{
    std::vector<Entry> entries;
    for (size_t i = first; i < std::min(last, bar->GetMenuCount()); ++i) {
        const wxString title = bar->GetMenuLabel(i);
        const size_t amp = title.find('&');
        if (amp == wxString::npos || amp + 1 >= title.size()) {
            ADD_FAILURE() << "the menu \"" << Text(title) << "\" has no key to open it";
            continue;
        }
        AddEntries(bar->GetMenu(i), {Text(wxString(title[amp + 1]).Lower()), i, {}, Text(bar->GetMenuLabelText(i))},
                   entries);
    }
    return entries;
}

// The items down to the entry in the bar as it is now: a project closed and opened again has
// a bar of its own.
std::vector<const wxMenuItem*> ItemsOf(wxMenuBar* bar, const Entry& entry)
{
    std::vector<const wxMenuItem*> items;
    const wxMenu* menu = entry.menu < bar->GetMenuCount() ? bar->GetMenu(entry.menu) : nullptr;
    for (size_t position : entry.positions) {
        if (!menu || position >= menu->GetMenuItemCount())
            return {};
        items.push_back(menu->FindItemByPosition(position));
        menu = items.back()->GetSubMenu();
    }
    return items;
}

// The toolkit sizes a new window from the frame it heard of last, and openbox tells a frame of
// nothing (_NET_FRAME_EXTENTS 0, 0, 0, 0) on each window it lets go: whether the window an entry
// before closed was still alive to hear that is a matter of time, and a dialog fitted by its
// outer size lost the frame's height from its last row now and then. Each entry's windows start
// from that guess every time: a dialog is told so as openbox tells it.
void LeaveTheToolkitGuessingNoFrame(wxWindow* parent)
{
    wxDialog closed(parent, wxID_ANY, "Let go");
    GtkWidget* widget = WidgetOf(&closed);
    gtk_widget_realize(widget);
    const long nothing[4] = {0, 0, 0, 0};
    gdk_property_change(gtk_widget_get_window(widget), gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                        gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(nothing), 4);
    // The server's notice of the change is in the toolkit's queue after a round trip.
    gdk_display_sync(gdk_display_get_default());
    kxtest::PumpToolkitEvents();
}

// A menu (or the menu bar after a pick) still holds the keyboard: keys for the next menu
// would go to it, and the menu bar takes Alt with a mnemonic then to close rather than open.
bool KeyboardGrabbed()
{
    GdkDisplay* display = gdk_display_get_default();
    return gdk_display_device_is_grabbed(display, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
}

// Which of the program's windows holds the keyboard, and where in it, for a fault report.
std::string KeyboardHolder()
{
    std::string holder = "no window of the program holds the keyboard";
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next) {
        GtkWindow* window = GTK_WINDOW(at->data);
        if (!gtk_window_is_active(window))
            continue;
        const char* title = gtk_window_get_title(window);
        GtkWidget* focus = gtk_window_get_focus(window);
        holder = std::string("the keyboard is with ") + G_OBJECT_TYPE_NAME(window) + " \"" + (title ? title : "") +
                 "\", at " + (focus ? G_OBJECT_TYPE_NAME(focus) : "no widget");
    }
    g_list_free(windows);
    return holder;
}

// The toolkit's popup windows shown now (a completion list, a menu), which take keys without
// being the active window.
std::string PopupsShown()
{
    std::string shown;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next) {
        GtkWindow* window = GTK_WINDOW(at->data);
        if (gtk_window_get_window_type(window) != GTK_WINDOW_POPUP || !gtk_widget_get_mapped(GTK_WIDGET(window)))
            continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        shown += std::string(shown.empty() ? "" : ", ") + (child ? G_OBJECT_TYPE_NAME(child) : G_OBJECT_TYPE_NAME(window));
    }
    g_list_free(windows);
    return shown.empty() ? "no popup shown" : "popups shown: " + shown;
}

bool HoldsKeyboard(const wxWindow* window)
{
    GtkWidget* widget = WidgetOf(window);
    return widget && GTK_IS_WINDOW(widget) && gtk_window_is_active(GTK_WINDOW(widget));
}

// Sees the windows an entry opens, modal or not (the toolkit's own choosers and message boxes
// included, which are no top-level windows of the library's), and closes each as a user does
// once it stays put and holds the keyboard: Escape. What is wrong with one goes into faults; a
// window Escape leaves open is closed by force so that the walk goes on.
class WindowCloser : public wxTimer, public wxModalDialogHook, public wxEventFilter
{
public:
    explicit WindowCloser(std::vector<std::string>& faults) : m_faults(faults)
    {
        for (const wxWindow* window : wxTopLevelWindows)
            if (window->IsShown())
                m_before.insert(window);
        Register();
        wxEvtHandler::AddFilter(this);
        Start(50);
    }
    ~WindowCloser() override
    {
        Stop();
        wxEvtHandler::RemoveFilter(this);
        Unregister();
    }
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;

    // The entry's command reached the program.
    bool Dispatched() const { return m_dispatched; }
    // The menu closed: the toolkit runs an entry's command as it closes the menu, or never.
    bool MenuClosed() const { return m_menuClosed; }
    // A window the entry opened is still shown.
    bool Busy() const { return m_target || !m_modal.empty() || NewWindow(); }
    int Windows() const { return m_windows; }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU)
            m_dispatched = true;
        else if (event.GetEventType() == wxEVT_MENU_CLOSE)
            m_menuClosed = true;
        else if (event.GetEventType() == wxEVT_DESTROY && event.GetEventObject() == m_target)
            m_target = nullptr;
        return Event_Skip;
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_modal.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        std::erase(m_modal, dialog);
        if (dialog == m_target)
            m_target = nullptr;
    }

    void Notify() override
    {
        const auto now = std::chrono::steady_clock::now();
        if (!m_target) {
            m_target = !m_modal.empty() ? m_modal.back() : NewWindow();
            if (!m_target)
                return;
            ++m_windows;
            m_since = now;
            m_last = wxRect();
            m_still = 0;
            m_escaped = false;
        }
        if (m_escaped) {
            if (!m_target->IsShown() || ManagedFrame(m_target).IsEmpty()) {
                m_target = nullptr;
            } else if (IsChooser(m_target) && m_escapes < 3 && now - m_escapedAt > std::chrono::seconds(5 * m_escapes) &&
                       m_typist->Wait(std::chrono::milliseconds(0)) && HoldsKeyboard(m_target)) {
                // The toolkit's chooser spends an Escape on closing its name completion's popup,
                // which may come up late on a busy machine; a user presses it again.
                std::fprintf(stderr, "menu walk:   Escape again, %s\n", PopupsShown().c_str());
                m_typist = std::make_unique<kxtest::InputTool>(std::vector<std::string>{"/usr/bin/xdotool", "key", "Escape"});
                ++m_escapes;
            } else if (now - m_escapedAt > std::chrono::seconds(30)) {
                m_faults.push_back(Name(m_target) + ": Escape does not close it; " + KeyboardHolder() + "; " + PopupsShown());
                ForceClose();
            }
            return;
        }
        const wxRect frame = ManagedFrame(m_target);
        m_still = (!frame.IsEmpty() && frame == m_last) ? m_still + 1 : 0;
        m_last = frame;
        if (m_still >= 5 && HoldsKeyboard(m_target)) {
            const auto* box = dynamic_cast<const wxMessageDialogBase*>(m_target);
            std::fprintf(stderr, "menu walk:   %s%s%s\n", Name(m_target).c_str(), box ? ": " : "",
                         box ? Text(box->GetMessage()).c_str() : "");
            Check(frame);
            m_typist = std::make_unique<kxtest::InputTool>(std::vector<std::string>{"/usr/bin/xdotool", "key", "Escape"});
            m_escaped = true;
            m_escapes = 1;
            m_escapedAt = now;
        } else if (now - m_since > std::chrono::seconds(90)) {
            m_faults.push_back(Name(m_target) + (frame.IsEmpty() ? ": never showed" : ": never held still with the keyboard, at " + Describe(frame)));
            ForceClose();
        }
    }

private:
    static std::string Name(const wxWindow* window)
    {
        const wxString title = window->GetLabel();
        return std::string("the window \"") + Text(title) + "\" (" +
               Text(wxString(window->GetClassInfo()->GetClassName())) + ")";
    }

    wxWindow* NewWindow() const
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && !m_before.contains(window) && !window->IsBeingDeleted())
                return window;
        return nullptr;
    }

    void Check(const wxRect& frame)
    {
        const wxRect screen = wxDisplay(0u).GetClientArea();
        if (!screen.Contains(frame))
            m_faults.push_back(Name(m_target) + " at " + Describe(frame) + " leaves the screen " + Describe(screen));
        std::vector<std::string> cut;
        kxtest::CollectCutControls(m_target, cut);
        for (const std::string& fault : cut)
            m_faults.push_back(Name(m_target) + ": " + fault);
    }

    static bool IsChooser(const wxWindow* window)
    {
        return dynamic_cast<const wxFileDialogBase*>(window) || dynamic_cast<const wxDirDialogBase*>(window);
    }

    void ForceClose()
    {
        wxWindow* target = m_target;
        m_target = nullptr;
        auto* dialog = dynamic_cast<wxDialog*>(target);
        GtkWidget* widget = WidgetOf(target);
        const bool native = dynamic_cast<wxMessageDialogBase*>(target) || dynamic_cast<wxFileDialogBase*>(target) ||
                            dynamic_cast<wxDirDialogBase*>(target);
        if (native && widget && GTK_IS_DIALOG(widget))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
        else if (dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
        else
            target->Destroy();
        // Not looked at again: one left shown would be taken for a new window for ever.
        m_before.insert(target);
    }

    std::vector<std::string>& m_faults;
    std::set<const wxWindow*> m_before;
    std::vector<wxDialog*> m_modal;
    wxWindow* m_target = nullptr;
    std::chrono::steady_clock::time_point m_since, m_escapedAt;
    wxRect m_last;
    int m_still = 0;
    int m_escapes = 0;
    bool m_escaped = false;
    bool m_dispatched = false;
    bool m_menuClosed = false;
    int m_windows = 0;
    std::unique_ptr<kxtest::InputTool> m_typist;
};

class MenuWalk : public kxtest::ManagedProjectWindowTest
{
protected:
    // A few slides, with notes, a picture and a closed caption: enough for the entries that
    // act on the selection, the slides or the narration to find something.
    std::filesystem::path MakeSmallProject()
    {
        const std::filesystem::path path = m_dir / "walk.lwproj";
        CKXProject project;
        EXPECT_EQ(project.Create(kxtest::P(path), true, "Walk", wxString()), 0);
        for (int i = 0; i < 3; ++i) {
            auto* slide = new CKXSlide();
            slide->SetName(wxString::Format("Slide %d", i + 1));
            EXPECT_EQ(project.AddSlide(slide), 0);
            std::unique_ptr<CKXControl> note = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
            note->SetRect(wxRect(40, 40, 200, 80));
            note->SetHtmlText("<p>Click here</p>");
            EXPECT_GE(slide->AddTopLevelControl(note.release(), -1), 0);
            std::unique_ptr<CKXControl> picture = KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE);
            picture->SetRect(wxRect(300, 200, 120, 90));
            EXPECT_GE(slide->AddTopLevelControl(picture.release(), -1), 0);
            if (i == 0) {
                auto captions = std::make_unique<CKXClosedCaption>(&project);
                captions->AddNode("Spoken words", 0, 2000, -1);
                slide->SetClosedCaption(std::move(captions));
            }
        }
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    // Picks each entry of the menus first to last with the keys and closes what it opens;
    // fails once with every entry that went wrong.
    void Walk(size_t first, size_t last, const std::filesystem::path& project = {})
    {
        std::vector<std::string> report;
        const std::vector<Entry> entries = EntriesOf(m_main->GetMenuBar(), first, last);
        ASSERT_FALSE(entries.empty());
        int walked = 0, disabled = 0, windows = 0;
        for (const Entry& entry : entries) {
            if (const char* why = ReasonFor(entry.path, kCannotRun)) {
                std::fprintf(stderr, "menu walk: skipped %s (%s)\n", entry.path.c_str(), why);
                continue;
            }
            // An entry before may have closed the project the rest act on.
            if (!project.empty() && m_docs->GetDocuments().empty()) {
                CKestrixDoc* doc = Open(project);
                ASSERT_NE(doc, nullptr) << "the project did not open again after " << entry.path;
                ASSERT_NE(ShowCanvas(doc), nullptr);
            }
            LeaveTheToolkitGuessingNoFrame(m_main);
            std::fprintf(stderr, "menu walk: %s\n", entry.path.c_str());
            std::vector<std::string> faults;
            const wxSize screen = wxGetDisplaySize();
            ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(screen.x - 1), std::to_string(screen.y - 1)}));
            if (!kxtest::YieldUntil([] { return !KeyboardGrabbed(); }, 30000))
                report.push_back(entry.path + ": a grab of the keyboard was never let go before it");
            if (!TakeKeyboard()) {
                report.push_back(entry.path + ": the main window never got the keyboard back");
                continue;
            }
            const std::vector<const wxMenuItem*> items = ItemsOf(m_main->GetMenuBar(), entry);
            if (items.empty()) {
                report.push_back(entry.path + ": the menu bar no longer holds it");
                continue;
            }
            {
                WindowCloser closer(faults);
                kxtest::MenuEntryPicker picker(items);
                ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", "alt+" + entry.mnemonic}));
                // Done once the command returned and nothing it opened is left, for a few
                // turns of the loop running: a window may follow through the event queue.
                int quiet = 0, silent = 0;
                // Picking a window or object for a screenshot waits for the user's choice: Escape
                // ends it, as its tip says.
                std::unique_ptr<kxtest::ChildProcess> cancelPick;
                const auto start = std::chrono::steady_clock::now();
                const auto since = [&start] { return std::chrono::steady_clock::now() - start; };
                const bool ended = kxtest::YieldUntil(
                    [&] {
                        // The toolkit's yield holds back the log, which the main loop shows as soon as
                        // a command returns: a message the entry logged is its window.
                        wxLog::FlushActive();
                        if (picker.Escaped() && !closer.Busy())
                            return true;
                        if (!picker.Opened() && since() > std::chrono::seconds(20))
                            return true;
                        if (!cancelPick && !m_main->IsShown() && KXScreenShot::Get()->GetMarker())
                            cancelPick = std::make_unique<kxtest::ChildProcess>(
                                std::vector<std::string>{"/usr/bin/xdotool", "key", "Escape"});
                        // A screenshot of the whole screen hides the main window a while.
                        quiet = closer.Dispatched() && !closer.Busy() && !KeyboardGrabbed() && m_main->IsShown()
                                    ? quiet + 1
                                    : 0;
                        // A submenu left with Escape closes while the picker still leaves the menu
                        // round it.
                        silent = closer.MenuClosed() && !closer.Dispatched() && !closer.Busy() && !picker.Missed()
                                     ? silent + 1
                                     : 0;
                        return quiet >= 10 || silent >= 100;
                    },
                    240000);
                if (!picker.Opened()) {
                    faults.push_back("the toolkit told of no menu opening for its keys");
                    kxtest::RunXdotoolPumping({"key", "Escape", "Escape"});
                } else if (!ended) {
                    faults.push_back(!closer.Dispatched() ? "the menu never closed"
                                     : !m_main->IsShown() ? "the main window never came back"
                                                          : "a window it opened was still shown after four minutes");
                } else if (silent >= 100) {
                    faults.push_back("the menu closed without running it");
                }
                if (picker.Missed() && !closer.Dispatched()) {
                    std::fprintf(stderr, "menu walk: %s is not enabled\n", entry.path.c_str());
                    ++disabled;
                } else {
                    ++walked;
                }
                windows += closer.Windows();
            }
            for (const std::string& fault : faults) {
                std::fprintf(stderr, "menu walk: %s: %s\n", entry.path.c_str(), fault.c_str());
                report.push_back(entry.path + ": " + fault);
            }
        }
        std::fprintf(stderr, "menu walk: %d entries run, %d disabled, %d windows opened\n", walked, disabled, windows);
        std::string all;
        for (const std::string& line : report)
            all += "\n  " + line;
        EXPECT_TRUE(report.empty()) << all;
    }
};

TEST_F(MenuWalk, MainWindowWithoutAProject)
{
    Walk(0, m_main->GetMenuBar()->GetMenuCount());
}

// A project window's menus on a project of its own, a few menus to a case so that the cases run
// side by side.
class ProjectMenuWalk : public MenuWalk
{
protected:
    // prepare runs on the canvas once the project window is up, before the first entry.
    void WalkProject(size_t first, size_t last, const std::function<void(CKXSlideCanvas*)>& prepare = {})
    {
        const std::filesystem::path path = MakeSmallProject();
        CKestrixDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        CKXSlideCanvas* canvas = ShowCanvas(doc);
        ASSERT_NE(canvas, nullptr);
        if (prepare) {
            ASSERT_NO_FATAL_FAILURE(prepare(canvas));
        }
        Walk(first, last, path);
    }
};

TEST_F(ProjectMenuWalk, Project)
{
    WalkProject(0, 1);
}

// With the note clicked, Cut, Copy and Delete have something to act on and Paste what Cut left,
// and the picture left on the slide is there for Select All and Display Order.
TEST_F(ProjectMenuWalk, Edit)
{
    WalkProject(1, 2, [](CKXSlideCanvas* canvas) {
        CKXControl* note = canvas->GetSlide()->FindControlByKind(kxCONTROL_NOTE);
        ASSERT_NE(note, nullptr);
        const wxRect view = canvas->SceneToViewRect(note->GetRect());
        const wxPoint at = canvas->ClientToScreen(view.GetPosition() + view.GetSize() / 2);
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
        ASSERT_TRUE(kxtest::YieldUntil([note] { return note->IsSelected(); }, 30000)) << "the click did not select the note";
    });
}

TEST_F(ProjectMenuWalk, View)
{
    WalkProject(2, 3);
}

TEST_F(ProjectMenuWalk, Slide)
{
    WalkProject(3, 4);
}

TEST_F(ProjectMenuWalk, Annotation)
{
    WalkProject(4, 5);
}

TEST_F(ProjectMenuWalk, Interaction)
{
    WalkProject(5, 6);
}

TEST_F(ProjectMenuWalk, ExportLocalizeAndHelp)
{
    WalkProject(6, 99);
}

} // namespace
