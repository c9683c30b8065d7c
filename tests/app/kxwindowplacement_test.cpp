// Where the windows a user opens from a project window's menus come up under a window manager:
// each dialog and file chooser over the window that opened it (a chooser also bound to that
// window, so the manager keeps it on top of it) and wholly on the screen, every time it opens.
// Read from the frames the window manager drew, as a user sees them.
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filepicker.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include "app/kxdialogdocumentui.h"
#include "capture/kxcaptureprofiles.h"
#include "capture/kxcaptureprojectdlg.h"
#include "capture/kxscreenshot.h"
#include "capture/kxscreenshotdlg.h"
#include "platform/x11/kxx11grab.h"
#include "tests/app/managedframe.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/kxdialogfit.h"

#include <gtk/gtk.h>

namespace {

using kxtest::ManagedFrame;
using kxtest::WidgetOf;

std::string Describe(const wxRect& rect)
{
    std::ostringstream out;
    out << rect.x << ',' << rect.y << ' ' << rect.width << 'x' << rect.height;
    return out.str();
}

// The toolkit's file choosers are no top-level windows of the library's: they are seen as they
// run modally.
class RunningChoosers : public wxModalDialogHook
{
public:
    RunningChoosers() { Register(); }
    ~RunningChoosers() override { Unregister(); }
    RunningChoosers(const RunningChoosers&) = delete;
    RunningChoosers& operator=(const RunningChoosers&) = delete;

    wxDialog* Shown() const { return m_running.empty() ? nullptr : m_running.back(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<wxFileDialogBase*>(dialog))
            m_running.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { std::erase(m_running, dialog); }

private:
    std::vector<wxDialog*> m_running;
};

wxDialog* ShownDialog(const wxString& title)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window);
            dialog && dialog->IsModal() && dialog->GetTitle() == title && dialog->IsShownOnScreen())
            return dialog;
    return nullptr;
}

// The save picker of a dialog (an export's Output File row), whose Browse opens a chooser.
wxFilePickerCtrl* SavePicker(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* picker = dynamic_cast<wxFilePickerCtrl*>(child); picker && picker->HasFlag(wxFLP_SAVE))
            return picker;
        if (wxFilePickerCtrl* found = SavePicker(child))
            return found;
    }
    return nullptr;
}

// Everything wrong with where window sits: off the screen, not centred over owner (give or
// take a tenth of owner, as a page filled while showing may widen it a little), or, for a
// file chooser, not bound to owner's window.
// The owner's frame is given apart: a window hidden while its dialog shows is looked at where
// it was.
std::vector<std::string> PlacementFaults(const wxWindow* window, const wxWindow* owner, const wxRect& over,
                                         bool chooser)
{
    std::vector<std::string> faults;
    const wxRect placed = ManagedFrame(window);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    if (!screen.Contains(placed))
        faults.push_back("at " + Describe(placed) + " it leaves the screen " + Describe(screen));
    const wxPoint offset = (placed.GetPosition() + placed.GetSize() / 2) - (over.GetPosition() + over.GetSize() / 2);
    if (std::abs(offset.x) > over.width / 10 || std::abs(offset.y) > over.height / 10)
        faults.push_back("at " + Describe(placed) + " it is not centred over its window at " + Describe(over));
    if (chooser) {
        GtkWindow* bound = gtk_window_get_transient_for(GTK_WINDOW(WidgetOf(window)));
        if (bound != GTK_WINDOW(WidgetOf(owner)))
            faults.push_back(bound ? "it is bound to another window than the one that opened it"
                                   : "it is bound to no window");
    }
    return faults;
}

// Where the button of a toolkit dialog that gives response lies on the screen.
wxRect DialogButtonOnScreen(wxDialog* dialog, int response)
{
    GtkWidget* window = dialog ? WidgetOf(dialog) : nullptr;
    GtkWidget* button = window ? gtk_dialog_get_widget_for_response(GTK_DIALOG(window), response) : nullptr;
    if (!button || !gtk_widget_get_window(window))
        return {};
    int x = 0, y = 0, originX = 0, originY = 0;
    gtk_widget_translate_coordinates(button, window, 0, 0, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(window), &originX, &originY);
    GtkAllocation size{};
    gtk_widget_get_allocation(button, &size);
    return wxRect(originX + x, originY + y, size.width, size.height);
}

// The program's own answers to the document's questions, with a real chooser for Save As:
// the chooser's place is what is looked at.
class ChooserUI : public kxtest::ScriptedUI
{
public:
    wxString AskSaveAsPath(wxWindow* parent, const wxString& proposed) override
    {
        return KXDialogDocumentUI().AskSaveAsPath(parent, proposed);
    }
};

struct PlacementCase
{
    const char* what;
    // Opened from the menu of this mnemonic, or with these keys when the menu is empty.
    const char* menu;
    const char* entry;
    const char* sub;
    // The dialog's title; a file chooser when empty.
    const char* title;
    // Opened from this dialog's Browse, once the menu entry opened it.
    const char* browseFrom;
};

// The Audio dialog comes first: its first opening in a program was the one in the corner.
const PlacementCase kCases[] = {
    {"Annotation > Audio > Create New...", "a", "Audio", "Create New...", "Audio", nullptr},
    {"Project > Open Project...", "p", "Open Project...", "", "", nullptr},
    {"Ctrl+O", "", "ctrl+o", "", "", nullptr},
    {"Annotation > Image", "a", "Image", "", "", nullptr},
    {"Annotation > Audio > From File", "a", "Audio", "From File", "", nullptr},
    {"Project > Save As...", "p", "Save As...", "", "", nullptr},
    {"Export > Microsoft Excel, Browse", "x", "Microsoft Excel", "", "", "Export To Microsoft Excel"},
    // Five times, by the menu and by the keys: it came up in the corner in three of five.
    {"Project > New Capture...", "p", "New Capture...", "", "Capture New Project", nullptr},
    {"Ctrl+N", "", "ctrl+n", "", "Capture New Project", nullptr},
    {"Project > New Capture...", "p", "New Capture...", "", "Capture New Project", nullptr},
    {"Ctrl+N", "", "ctrl+n", "", "Capture New Project", nullptr},
    {"Ctrl+N", "", "ctrl+n", "", "Capture New Project", nullptr},
    // Twice each: the slide show's came up at the screen's corner, the other two at its top.
    {"Export > HTML SlideShow", "x", "HTML SlideShow", "", "Export To HTML SlideShow", nullptr},
    {"Export > HTML SlideShow", "x", "HTML SlideShow", "", "Export To HTML SlideShow", nullptr},
    {"Edit > Preferences...", "e", "Preferences...", "", "Preferences", nullptr},
    {"Edit > Preferences...", "e", "Preferences...", "", "Preferences", nullptr},
    {"Project > Project Settings...", "p", "Project Settings...", "", "Project Settings", nullptr},
    {"Project > Project Settings...", "p", "Project Settings...", "", "Project Settings", nullptr},
};

class WindowPlacement : public kxtest::ShownProjectWindowTest
{
protected:
    // The window manager first: it places the windows and hands them the keyboard.
    void SetUp() override
    {
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        ShownProjectWindowTest::SetUp();
        auto ui = std::make_unique<ChooserUI>();
        m_ui = ui.get();
        kxSetDocumentUI(std::move(ui));
        // As the program does at its start.
        kxSetUpFileChoosers();
    }
    void TearDown() override
    {
        // New Capture loaded the capture profiles; they are saved while the settings live.
        KXSingleton<KXCaptureProfiles>::DestroyInstance();
        ShownProjectWindowTest::TearDown();
        m_wm.reset();
    }

    // Opens the case's window with the keys, as PickFromMenu does from a menu.
    void OpenByKeys(const std::string& keys, kxtest::UiScript& script, const std::function<bool()>& done)
    {
        ASSERT_TRUE(TakeKeyboard()) << "the main window never got the keyboard";
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"key", keys}));
        // A step that failed already ended the windows it waited in.
        ASSERT_TRUE(kxtest::YieldUntil([&] { return (script.Done() && done()) || script.TimedOut(); }, 90000));
        ASSERT_FALSE(script.TimedOut());
    }

    std::unique_ptr<kxtest::ChildProcess> m_wm;
    RunningChoosers m_choosers;
};

TEST_F(WindowPlacement, EachDialogAndFileChooserOpensOverTheWindowThatOpenedItAndOnTheScreen)
{
    CKestrixDoc* doc = Open(MakeProject("placed.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    for (const PlacementCase& item : kCases) {
        SCOPED_TRACE(item.what);
        const bool chooser = !*item.title;
        const wxString title = wxString::FromUTF8(item.title);
        const wxString from = item.browseFrom ? wxString::FromUTF8(item.browseFrom) : wxString();
        const std::function<wxDialog*()> shown = [=, this] { return chooser ? m_choosers.Shown() : ShownDialog(title); };
        const std::function<wxDialog*()> opener = [=] { return from.empty() ? nullptr : ShownDialog(from); };
        std::vector<std::string> faults;
        bool seen = false;
        std::string waiting = "the window to show";
        kxtest::UiScript script;
        if (!from.empty())
            script.Then(kxtest::UiScript::Settled(opener, 5),
                        [&](kxtest::UiScript& s) {
                            wxFilePickerCtrl* picker = SavePicker(opener());
                            ASSERT_NE(picker, nullptr) << "no Browse in the dialog";
                            s.Click(picker->GetPickerCtrl());
                        });
        // Looked at once its frame stays put and it holds the keyboard, as a user would see it.
        script.Then(
            [settled = kxtest::UiScript::SettledRect([=] { return ManagedFrame(shown()); }, 5), shown, &waiting] {
                const bool still = settled();
                wxDialog* window = shown();
                if (window)
                    waiting = (still ? "the window to take the keyboard at " : "the window to stay put at ") +
                              Describe(ManagedFrame(window));
                return still && gtk_window_is_active(GTK_WINDOW(WidgetOf(window)));
            },
            [&](kxtest::UiScript& s) {
                seen = true;
                wxDialog* window = shown();
                const wxWindow* owner = from.empty() ? static_cast<wxWindow*>(m_main) : opener();
                faults = PlacementFaults(window, owner, ManagedFrame(owner), chooser);
                s.Xdotool({"key", "Escape"});
            });
        if (!from.empty())
            script.Then([&] { return !shown() && opener() && opener()->IsActive(); },
                        [](kxtest::UiScript& s) { s.Xdotool({"key", "Escape"}); });
        const auto done = [&] { return !shown() && !opener(); };
        if (*item.menu)
            ASSERT_NO_FATAL_FAILURE(PickFromMenu(item.menu, wxString::FromUTF8(item.entry), script, done,
                                                 wxString::FromUTF8(item.sub)))
                << "waiting for " << waiting;
        else
            ASSERT_NO_FATAL_FAILURE(OpenByKeys(item.entry, script, done)) << "waiting for " << waiting;
        EXPECT_TRUE(seen) << "the window never showed";
        std::string all;
        for (const std::string& fault : faults)
            all += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << all;
    }
}

// A chooser the program opens without a folder of its own (Annotation > Image) starts where the
// project lies, never in the program's working folder; once a picture is chosen from another
// folder, the next chooser starts there. It comes up within the screen at most of its size.
TEST_F(WindowPlacement, AChooserWithoutAFolderStartsBesideTheProjectAndThenWhereTheLastChoiceWas)
{
    const kxtest::TempDir elsewhere;
    wxImage picture(40, 30);
    ASSERT_TRUE(picture.SaveFile(kxtest::P(elsewhere / "picture.png"), wxBITMAP_TYPE_PNG));
    CKestrixDoc* doc = Open(MakeProject("besides.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    const auto folderShown = [this]() -> std::string {
        wxDialog* chooser = m_choosers.Shown();
        if (!chooser || !gtk_window_is_active(GTK_WINDOW(WidgetOf(chooser))))
            return {};
        gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(WidgetOf(chooser)));
        const std::string shown = folder ? folder : "";
        g_free(folder);
        return shown;
    };
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "after a choice" : "first");
        std::string folder;
        wxRect placed;
        kxtest::UiScript script;
        script.Then([&] { return !folderShown().empty(); },
                    [&](kxtest::UiScript& s) {
                        folder = folderShown();
                        placed = ManagedFrame(m_choosers.Shown());
                        if (chosen) {
                            s.Xdotool({"key", "Escape"});
                            return;
                        }
                        // Typed as a user does: the path into the chooser's location field.
                        s.Xdotool({"key", "ctrl+l", "type", "--delay", "20", kxtest::P(elsewhere / "picture.png").utf8_string()});
                    });
        // Then its Open button, which a Return could leave to the name completion, once the
        // chooser has taken every key typed and offers the file: xdotool ends when it has sent
        // them, and on a busy machine the toolkit may not have read the last ones yet.
        if (!chosen)
            script.Then(
                [this, typed = kxtest::P(elsewhere / "picture.png").utf8_string()] {
                    GtkWidget* chooser = m_choosers.Shown() ? WidgetOf(m_choosers.Shown()) : nullptr;
                    GtkWidget* open = chooser ? gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT)
                                              : nullptr;
                    if (!open || !gtk_widget_is_sensitive(open))
                        return false;
                    gchar* offered = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
                    const bool found = offered && typed == offered;
                    g_free(offered);
                    return found;
                },
                [this](kxtest::UiScript& s) { s.Click(DialogButtonOnScreen(m_choosers.Shown(), GTK_RESPONSE_ACCEPT)); });
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("a", "Image", script, [&] { return script.Done() && !m_choosers.Shown(); }));
        EXPECT_EQ(folder, (chosen ? elsewhere.Path() : m_dir.Path()).string());
        const wxRect screen = wxDisplay(0u).GetClientArea();
        EXPECT_TRUE(screen.Contains(placed)) << Describe(placed);
        EXPECT_LE(placed.height, screen.height * 9 / 10) << Describe(placed);
    }
}

// Slide > Slides From PowerPoint offers the presentations it reads, .pptx, and not the binary
// .ppt it would refuse once chosen.
TEST_F(WindowPlacement, TheSlidesFromPowerPointChooserOffersPptxOnly)
{
    CKestrixDoc* doc = Open(MakeProject("deck.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    wxString wildcard;
    kxtest::UiScript script;
    script.Then([this] { return m_choosers.Shown() && m_choosers.Shown()->IsShownOnScreen(); },
                [&](kxtest::UiScript& s) {
                    wildcard = dynamic_cast<wxFileDialogBase*>(m_choosers.Shown())->GetWildcard();
                    s.Xdotool({"key", "Escape"});
                });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("s", "Slides From PowerPoint", script,
                                         [&] { return script.Done() && !m_choosers.Shown(); }));
    EXPECT_EQ(wildcard, "PowerPoint Presentation (*.pptx)|*.pptx");
}

// The warnings an entry logs, kept instead of shown.
class KeptWarnings : public wxLog
{
public:
    KeptWarnings() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~KeptWarnings() override { wxLog::SetActiveTarget(m_previous); }
    KeptWarnings(const KeptWarnings&) = delete;
    KeptWarnings& operator=(const KeptWarnings&) = delete;
    std::string text;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override
    {
        if (level <= wxLOG_Warning)
            text += message.utf8_string() + "\n";
    }

private:
    wxLog* m_previous;
};

// The stock window manager binds Print Screen: Annotation > Screenshot > Window goes on all the
// same, its tip offering Ctrl + Left Click and saying why, and Escape ends it. Where another
// program has Escape, Screenshot > Object is refused with a message naming that key.
TEST_F(WindowPlacement, PickingAScreenshotGoesOnWithoutPrintScreenAndARefusalNamesTheKeyTaken)
{
    CKestrixDoc* doc = Open(MakeProject("shots.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    KXScreenShot* tool = KXScreenShot::Get();
    std::string tip;
    bool printTaken = false;
    kxtest::UiScript script;
    script.Then([&] { return !m_main->IsShown() && tool->GetTip(); },
                [&](kxtest::UiScript& s) {
                    tip = tool->GetTip()->GetHtmlView()->ToText().utf8_string();
                    printTaken = tool->IsPrintScreenTaken();
                    s.Xdotool({"key", "Escape"});
                });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("a", "Screenshot", script,
                                         [&] { return script.Done() && m_main->IsShown() && !tool->GetMarker(); },
                                         "Window"));
    EXPECT_TRUE(printTaken) << "openbox binds Print";
    EXPECT_NE(tip.find("Press Ctrl + Left Click to take screenshot (another program uses Print Screen)"),
              std::string::npos)
        << tip;

    KXX11InputGrab other;
    ASSERT_EQ(other.Grab({0xFF1B}, {0}, 0, {}), KXX11GrabFailure::None);
    KeptWarnings warnings;
    kxtest::UiScript none;
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("a", "Screenshot", none, [&] { return !warnings.text.empty(); }, "Object"));
    EXPECT_NE(warnings.text.find("uses Escape as its own shortcut"), std::string::npos) << warnings.text;
    EXPECT_TRUE(m_main->IsShown());
    KXSingleton<KXScreenShot>::DestroyInstance();
}

// OK in Capture New Project hides the main window and shows the capture's own dialog beside
// the capture area: that dialog comes up where the main window was, not in a corner, and
// Cancel brings the main window back.
TEST_F(WindowPlacement, TheCaptureDialogOpensWhereTheMainWindowItHidesWas)
{
    CKestrixDoc* doc = Open(MakeProject("open.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(ShowCanvas(doc), nullptr);
    const wxRect main = ManagedFrame(m_main);
    const auto chooser = [] { return ShownDialog("Capture New Project"); };
    const auto capture = [] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<KXCaptureProjectDlg*>(window); dialog && dialog->IsShownOnScreen())
                return dialog;
        return static_cast<KXCaptureProjectDlg*>(nullptr);
    };
    std::vector<std::string> faults;
    bool seen = false;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(chooser, 5), [&](kxtest::UiScript& s) {
        kxtest::Named<wxTextCtrl>(chooser(), "location")->SetValue(kxtest::P(m_dir / "captured.lwproj"));
        s.Xdotool({"key", "Return"});
    });
    script.Then(
        [settled = kxtest::UiScript::SettledRect([=] { return ManagedFrame(capture()); }, 5), capture] {
            return settled() && gtk_window_is_active(GTK_WINDOW(WidgetOf(capture())));
        },
        [&](kxtest::UiScript& s) {
            seen = true;
            faults = PlacementFaults(capture(), m_main, main, false);
            s.Xdotool({"key", "Escape"});
        });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("p", "New Capture...", script, [&] { return !capture() && m_main->IsShown(); }));
    EXPECT_TRUE(seen) << "the capture dialog never showed";
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << all;
}

} // namespace
