// The main frame's new-project flow on a real frame, driven as a user drives it: shortcuts,
// menus and the welcome page through xdotool on the test's X server, with real project
// files. Dialogs are watched through a modal-dialog hook, which also answers message boxes.
#include <chrono>
#include <fstream>
#include <functional>

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/html/htmlwin.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "capture/kxcaptureprofiles.h"
#include "capture/profiles/kxcaptureprofileeditor.h"
#include "core/kxconfigstable.h"
#include "dialogs/kxnewprojectdlg.h"
#include "editors/library/kxinsertimagespanel.h"
#include "editors/library/kxlibraryhooks.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/wxtestenv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/kximagepreview.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each element of args reaches xdotool as one argument, so typed text and key names need no shell
// quoting. The result is returned and not checked here, so callers wrap the call in ASSERT_TRUE.
bool Xdotool(const std::vector<std::string>& args)
{
    return kxtest::RunXdotoolPumping(args);
}

// Each test puts a script into m_watch, then triggers the entry that opens the dialog. The script
// runs while the dialog is up and must close it, and the test checks documents, files and recorded
// titles afterwards. m_main, m_docs, m_ui and m_dir come from the base fixture.
class NewProjectFlow : public kxtest::ProjectWindowTest
{
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        // Opened in addition to the toolkit's own connection: window lookup by title, focusing and
        // screen pixel reads all go through this display.
        m_display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(m_display);
        // Keys and clicks go to real windows on the X server, so no test may begin before the
        // frame is on screen.
        ASSERT_TRUE(kxtest::PumpUntil([&] { return m_main->IsShownOnScreen(); }));
    }

    // New projects are unsaved: closing them asks to save, answered No.
    void TearDown() override
    {
        // One answer for each document still open, counted now because tests end with different
        // numbers: one open project gives {wxNO}, none gives an empty list. The assignment also
        // drops answers a test queued but did not use. It must come before the base TearDown.
        m_ui->answers.assign(m_docs->GetDocuments().GetCount(), wxNO);
        // The profiles live in a process-wide singleton. Without this, a profile edited in one
        // test, such as the one that turns on Auto Panning, would still be in memory for the next.
        KXSingleton<KXCaptureProfiles>::DestroyInstance();
        ProjectWindowTest::TearDown();
    }

    // Gives the keyboard to a window of ours, as a click on it would.
    void Focus(wxTopLevelWindow* window)
    {
        // The X window is found by its title, so the title must be known to the server and belong
        // to one window only. When this wait fails, the ASSERT leaves Focus alone; the calling
        // test carries on with the failure recorded.
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            return kxtest::FindWindowByTitle(m_display.get(), window->GetTitle().utf8_string()) != 0;
        }));
        kxtest::FocusWindow(m_display.get(),
                            kxtest::FindWindowByTitle(m_display.get(), window->GetTitle().utf8_string()));
        // Focus normally lands on a control inside the window, so the top-level parent of the
        // focused control is compared and not the control itself. The result is not checked: after
        // 5 seconds the caller goes on, and its own checks show whether the keys arrived.
        kxtest::PumpUntil([&] { return wxWindow::FindFocus() && wxGetTopLevelParent(wxWindow::FindFocus()) == window; },
                          5s);
    }

    // Presses keys in the main frame; the dialog they open runs script and must end.
    void PressInMainFrame(const std::string& keys, std::function<void(wxDialog*)> script)
    {
        // The script has to be in place before the key is sent, because the dialog can open, run
        // it and close while the key press is still being processed.
        m_watch.script = std::move(script);
        Focus(m_main);
        ASSERT_TRUE(Xdotool({"key", keys}));
        Idle();
    }

    // The search is by window name, not by label or title. Null means either that no such window
    // exists under the dialog or that it has another type, so a single null check covers both.
    template <class T>
    static T* Named(wxWindow* dialog, const char* name)
    {
        return dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog));
    }

    // Gives null for no document, for two or more, and for a document of another class. A test
    // that checks the result for null has therefore checked the count and the type too.
    CKestrixDoc* OnlyDocument() const
    {
        return m_docs->GetDocuments().GetCount() == 1
                   ? dynamic_cast<CKestrixDoc*>(m_docs->GetDocuments().GetFirst()->GetData())
                   : nullptr;
    }

    // A blank project of slides at path through Ctrl+K, the fields set directly.
    void NewBlankProject(const fs::path& path, int slides)
    {
        // Captured by value because the script is kept in m_watch, which outlives this call;
        // references to path and slides would dangle once the method returns. The OK event goes
        // through the dialog's own handlers, so its checks and messages run as they do for a
        // pressed button, which ending the dialog directly would skip.
        PressInMainFrame("ctrl+k", [=](wxDialog* dialog) {
            Named<wxTextCtrl>(dialog, "location")->SetValue(kxtest::P(path));
            Named<wxSpinCtrl>(dialog, "slidecount")->SetValue(slides);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog->ProcessWindowEvent(ok);
        });
    }

    // The fixture is built anew for each test, so the recorded titles and messages start empty and
    // a count of one means one in this test.
    kxtest::DialogWatch m_watch;
};

// Directory iteration has no defined order, so the names are sorted to make comparison with a
// literal list stable. Subfolders are listed by name but not entered, which lets a test catch any
// stray entry.
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(NewProjectFlow, CtrlKNameThreeSlidesAndEnterOpenABlankProject)
{
    // A failed ASSERT inside a script returns from the lambda only, not from the test. The failure
    // is still recorded, and the checks after the dialog run regardless.
    PressInMainFrame("ctrl+k", [&](wxDialog* dialog) {
        EXPECT_EQ(dialog->GetTitle(), "Create Blank Project");
        EXPECT_EQ(Named<wxToolBar>(dialog, "kinds"), nullptr) << "one kind: no chooser";
        Focus(static_cast<wxTopLevelWindow*>(dialog));
        // The name field has the focus with its text selected.
        ASSERT_TRUE(Xdotool({"type", "Demo"}));
        // The click lands 10 pixels from the left edge at half height, in the text and away from
        // the arrows. Three quick clicks select the whole number, so the typed 3 replaces it;
        // after a single click it would be inserted beside the old digits, turning 1 into 13 or
        // 31.
        const wxRect count = Named<wxSpinCtrl>(dialog, "slidecount")->GetScreenRect();
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(count.x + 10), std::to_string(count.y + count.height / 2),
                             "click", "--repeat", "3", "--delay", "80", "1"}));
        ASSERT_TRUE(Xdotool({"type", "3"}));
        ASSERT_TRUE(Xdotool({"key", "Return"}));
    });
    ASSERT_EQ(m_watch.titles.size(), 1u);
    CKestrixDoc* doc = OnlyDocument();
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);
    // Only the name was typed, so the location must have followed it. Just the ending is compared,
    // since the folder comes from the configuration.
    EXPECT_TRUE(project->GetFilePath().EndsWith("/Demo.lwproj")) << project->GetFilePath();
    EXPECT_EQ(project->GetName(), "Demo");
    ASSERT_EQ(project->GetSlideCount(), 3);
    for (CKXSlide* slide : project->GetSlideList())
        EXPECT_EQ(slide->GetStoredDuration(), 5000);
    EXPECT_TRUE(project->GetSlide(0)->IsSelected());
    EXPECT_FALSE(project->GetSlide(1)->IsSelected());
    ASSERT_NE(FrameOf(doc), nullptr);
    EXPECT_TRUE(FrameOf(doc)->IsShown());
    // Creating the three slides must not count as an edit: the command history is empty, and the
    // Undo command on screen has to agree with it.
    EXPECT_FALSE(doc->GetCommandProcessor()->CanUndo());
    EXPECT_EQ(Enabled(16006), 0) << "Undo disabled";
    EXPECT_EQ(m_main->GetToolbarMode(), 2);
}

// Which kinds each entry offers, through the entry as the user reaches it; Escape cancels
// and leaves nothing behind.
TEST_F(NewProjectFlow, EachEntryOffersItsKindsAndCancelCreatesNothing)
{
    // What one entry offered: the dialog's title and the number of tools in its chooser, with 0
    // standing for a dialog that has no chooser.
    struct Offer
    {
        wxString title;
        int tools;
    };
    // Each dialog adds one record, so the size also tells that the next dialog has appeared, and
    // the index gives the order in which the entries were used.
    std::vector<Offer> seen;
    auto inspect = [&](wxDialog* dialog) {
        auto* chooser = Named<wxToolBar>(dialog, "kinds");
        seen.push_back({dialog->GetTitle(), chooser ? int(chooser->GetToolsCount()) : 0});
        Focus(static_cast<wxTopLevelWindow*>(dialog));
        ASSERT_TRUE(Xdotool({"key", "Escape"}));
    };
    PressInMainFrame("ctrl+k", inspect);
    PressInMainFrame("ctrl+n", inspect);
    // The welcome page's "New Project" entry, clicked.
    m_watch.script = inspect;
    // Taken by reference, because painting the welcome page fills in each item's size. The
    // iterator found here sees that size arrive; one into a copy would stay at zero and the wait
    // below would time out.
    const auto& items = *m_main->GetWelcomeItems();
    const auto entry = std::find_if(items.begin(), items.end(), [](const auto& item) { return item.id == 16001; });
    ASSERT_NE(entry, items.end());
    m_main->GetClientWindow()->Refresh(false);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return entry->size.x > 0; })) << "the welcome page painted";
    // Half the size is added to reach the middle of the entry, then the point is turned into the
    // screen coordinates xdotool needs. With an origin of (10, 10), a position of (20, 30) and a
    // size of (100, 40), the client point is (80, 60).
    const wxPoint at = m_main->GetClientWindow()->ClientToScreen(m_main->GetWelcomeOrigin() + entry->position +
                                                                   wxPoint(entry->size.x / 2, entry->size.y / 2));
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return seen.size() == 3; }));

    // A project window's Project menu reaches the same flow.
    CKestrixDoc* open = Open(MakeProject("open.lwproj", "A"));
    ASSERT_NE(open, nullptr);
    m_watch.script = inspect;
    Focus(m_main);
    ASSERT_TRUE(Xdotool({"key", "ctrl+k"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return seen.size() == 4; }));

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].title, "Create Blank Project");
    EXPECT_EQ(seen[0].tools, 0);
    EXPECT_EQ(seen[1].title, "Capture New Project");
    EXPECT_EQ(seen[1].tools, 0);
    EXPECT_EQ(seen[2].title, "New Project");
    EXPECT_EQ(seen[2].tools, 4);
    EXPECT_EQ(seen[3].title, "Create Blank Project");
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 1u) << "only the project opened before";
    // No script changed the location, so a file left by a cancelled dialog would be looked for in
    // the default folder and not in the test's own directory.
    const fs::path folder = KXConfig::Get()->GetDefaultProjectFolder().utf8_string();
    EXPECT_FALSE(fs::exists(folder / "Untitled.lwproj"));
    EXPECT_TRUE(m_main->IsShown());
}

TEST_F(NewProjectFlow, BlankProjectsTakeTheCountAndTheStoredSlideDefaults)
{
    // Zero is a valid count: it gives an open project without slides, not a refusal.
    NewBlankProject(m_dir.Path() / "empty.lwproj", 0);
    CKestrixDoc* doc = OnlyDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetProject()->GetSlideCount(), 0);
    // The unsaved project asks about saving when it closes, so the answer has to be queued first.
    // Closing it makes doc stale and brings the count back to zero, which OnlyDocument needs for
    // the second project.
    m_ui->answers = {wxNO};
    m_docs->CloseDocuments(true);
    Idle();

    // Stored after the frame was built and a first project was made, so the 7000 found below shows
    // that the defaults are read when a project is created and not once at startup.
    ASSERT_TRUE(KXConfig::Get()->GetConfigTable()->SetValue("core.slide.defaults", "{\"duration\":7000}"));
    NewBlankProject(m_dir.Path() / "long.lwproj", 2);
    doc = OnlyDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetProject()->GetSlideCount(), 2);
    for (CKXSlide* slide : doc->GetProject()->GetSlideList())
        EXPECT_EQ(slide->GetStoredDuration(), 7000);
}

// The first thing a user may do is make an image project: the program's icons are there for
// the image page's buttons before any project window has been open.
class NewProjectFlowFirstWindow : public NewProjectFlow
{
protected:
    void SetUp() override
    {
        // The hooks are shared by the whole process, and an earlier test may have left a bitmap
        // source there. It is cleared before the base SetUp, because clearing it afterwards would
        // also remove anything that starting the program installs.
        KXLibraryHooks::Get().bitmap = {};
        NewProjectFlow::SetUp();
    }
};

TEST_F(NewProjectFlowFirstWindow, TheImagePagesButtonsShowTheProgramsIcons)
{
    int buttons = 0;
    std::vector<std::string> blank;
    m_watch.script = [&](wxDialog* dialog) {
        static_cast<CKXNewProjectDlg*>(dialog)->SelectKind(kxNEWPROJECT_IMAGES);
        for (wxWindow* page : dialog->GetChildren())
            for (wxWindow* child : page->GetChildren())
                if (auto* panel = dynamic_cast<CKXInsertImagesPanel*>(child))
                    for (wxWindow* control : panel->GetChildren())
                        if (auto* button = dynamic_cast<wxBitmapButton*>(control)) {
                            // Counted so that the test cannot pass by finding nothing: if the
                            // panel were missing or nested deeper than these loops look, blank
                            // would be empty as well.
                            ++buttons;
                            // The icons are drawn on transparent margins; the stand-in has none.
                            const wxImage picture = button->GetBitmap().ConvertToImage();
                            // One fully transparent pixel is enough to pass. A picture without an
                            // alpha channel never enters the loop, because HasAlpha is part of its
                            // condition and GetAlpha may not be called without one; its count
                            // stays 0 and the button is listed.
                            int transparent = 0;
                            for (int y = 0; picture.HasAlpha() && y < picture.GetHeight(); ++y)
                                for (int x = 0; x < picture.GetWidth(); ++x)
                                    transparent += picture.GetAlpha(x, y) == 0 ? 1 : 0;
                            // The tooltip is stored so that a failure names the buttons that lack
                            // their icon.
                            if (transparent == 0)
                                blank.push_back(button->GetToolTipText().utf8_string());
                        }
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dialog->ProcessWindowEvent(cancel);
    };
    // The welcome page's and the File menu's "New Project".
    wxCommandEvent create(wxEVT_MENU, 16001);
    m_main->ProcessWindowEvent(create);
    Idle();
    ASSERT_EQ(m_watch.titles, std::vector<wxString>{"New Project"});
    EXPECT_EQ(buttons, 8);
    EXPECT_EQ(blank, std::vector<std::string>{});
}

TEST_F(NewProjectFlow, AnImageProjectHasASlidePerImageAndNothingToUndo)
{
    std::vector<wxString> images;
    for (const char* name : {"one.png", "two.png"}) {
        wxImage image(64, 48);
        image.SetRGB(wxRect(0, 0, 64, 48), 200, 40, 40);
        images.push_back(kxtest::P(m_dir.Path() / name));
        ASSERT_TRUE(image.SaveFile(images.back(), wxBITMAP_TYPE_PNG));
    }
    m_watch.script = [&](wxDialog* dialog) {
        static_cast<CKXNewProjectDlg*>(dialog)->SelectKind(kxNEWPROJECT_IMAGES);
        CKXInsertImagesPanel* panel = nullptr;
        for (wxWindow* page : dialog->GetChildren())
            for (wxWindow* child : page->GetChildren())
                if (auto* found = dynamic_cast<CKXInsertImagesPanel*>(child))
                    panel = found;
        ASSERT_NE(panel, nullptr);
        // Handed straight to the panel, which avoids a file chooser. The two files give the two
        // slides expected below.
        panel->AddFiles(wxArrayString(images.size(), images.data()));
        Named<wxTextCtrl>(dialog, "location")->SetValue(kxtest::P(m_dir.Path() / "images.lwproj"));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    };
    // Called directly and not through a key, so the flow has finished when it returns and the
    // document can be checked without further waiting.
    m_main->DoNewProject(15);
    CKestrixDoc* doc = OnlyDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetProject()->GetSlideCount(), 2);
    EXPECT_FALSE(doc->GetCommandProcessor()->CanUndo());
}

// An existing project the user agreed to replace stays whole until the new one is ready.
TEST_F(NewProjectFlow, AnOverwrittenProjectSurvivesAFailedNewProject)
{
    const fs::path old = MakeProject("old.lwproj", "AB");
    // The whole content is kept, because a file rewritten with an equal size or name would
    // otherwise look untouched.
    const std::string before = kxtest::ReadBytes(old);
    // Answers are used in order: Yes to the overwrite question, then OK to the failure message.
    // The recorded texts below are compared in the same order.
    m_ui->answers = {wxYES, wxOK};

    // A document manager that makes no document.
    wxDocTemplate* project = static_cast<wxDocTemplate*>(m_docs->GetTemplates().GetFirst()->GetData());
    // This only takes the template off the manager's list and does not delete it, so the pointer
    // stays valid and can be put back. It must be back before the last part of the test, which
    // needs a document to be created.
    m_docs->DisassociateTemplate(project);
    NewBlankProject(old, 3);
    m_docs->AssociateTemplate(project);
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 0u);
    EXPECT_EQ(m_ui->Texts(), (std::vector<wxString>{
                                 "The file with the same name is existing. Do you want to overwrite?",
                                 "Could not create new project!"}));
    EXPECT_EQ(kxtest::ReadBytes(old), before);
    // A temporary or backup file left next to the project would show up here.
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"old.lwproj"}) << "no file beside it";

    // A presentation the import refuses leaves it as well.
    m_ui->messages.clear();
    // Only the overwrite question is expected this time. The import's own message is recorded by
    // m_watch, which is why both lists are cleared before this step.
    m_ui->answers = {wxYES};
    m_watch.messages.clear();
    m_watch.script = [&](wxDialog* dialog) {
        Named<wxTextCtrl>(dialog, "location")->SetValue(kxtest::P(old));
        // ChangeValue sends no text event, unlike SetValue, so no handler reacts to the
        // presentation path and the location set just before stays as it is.
        Named<wxTextCtrl>(dialog, "presentation")->ChangeValue("/nowhere/slides.pptx");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    };
    m_main->DoNewProject(2);
    EXPECT_EQ(m_watch.messages.size(), 1u) << "the import says why";
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 0u);
    EXPECT_EQ(kxtest::ReadBytes(old), before);
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"old.lwproj"});

    // Once it can be made, the new project takes the file's place.
    m_ui->answers = {wxYES};
    // The same call that failed at the start now succeeds with the template back, so the earlier
    // failure came from the missing template and not from the path.
    NewBlankProject(old, 3);
    CKestrixDoc* doc = OnlyDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetProject()->GetFilePath(), kxtest::P(old));
    EXPECT_EQ(doc->GetProject()->GetSlideCount(), 3);
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"old.lwproj"});
}

TEST_F(NewProjectFlow, APathThatCannotBeWrittenLeavesNoDocumentAndNoFile)
{
    // A file stands where the project's folder would have to be.
    std::ofstream(m_dir.Path() / "blocker") << "x";
    // A regular file cannot have children, so creating this path fails for every user, including
    // one whom folder permissions would not stop.
    const fs::path path = m_dir.Path() / "blocker" / "p.lwproj";
    // Must be in scope before the project is requested, as the failure is looked for in the log
    // text it collects.
    kxtest::ScopedCapture capture;
    NewBlankProject(path, 1);
    EXPECT_TRUE(capture.log.Contains("Could not create project file with specified name: " + kxtest::P(path)));
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 0u);
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"blocker"});
}

// The capture kind hides the main frame behind the capture dialog; Cancel brings it back.
// The word of a summary link, searched through the page's cells.
const wxHtmlCell* LinkCell(const wxHtmlCell* cell, const wxString& target)
{
    // Siblings are walked in order and containers are searched before the next sibling, so the
    // first match is the first word on the page. A link of two words such as "Mouse Cursor" is
    // made of several cells with the same target, and the cell of "Mouse" is returned. Null means
    // that no cell carries the target.
    for (; cell; cell = cell->GetNext()) {
        if (const wxHtmlCell* child = cell->GetFirstChild()) {
            if (const wxHtmlCell* found = LinkCell(child, target))
                return found;
        } else if (const wxHtmlLinkInfo* link = cell->GetLink(); link && link->GetHref() == target) {
            return cell;
        }
    }
    return nullptr;
}

TEST_F(NewProjectFlow, TheCaptureProfileIsReviewedAndEditedBeforeRecording)
{
    PressInMainFrame("ctrl+n", [&](wxDialog* dialog) {
        Named<wxTextCtrl>(dialog, "location")->SetValue(kxtest::P(m_dir.Path() / "capture.lwproj"));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    });
    wxDialog* capture = nullptr;
    // The capture dialog has the same title as the new-project dialog that Ctrl+N opens. The
    // search relies on that first dialog having been closed by its script, so that the one still
    // on screen is the capture dialog.
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShownOnScreen() && window->GetLabel() == "Capture New Project")
                capture = dynamic_cast<wxDialog*>(window);
        return capture != nullptr;
    }));
    auto* summary = Named<wxHtmlWindow>(capture, "profilesummary");
    auto* pencil = Named<wxBitmapButton>(capture, "editprofile");
    ASSERT_TRUE(summary && pencil);
    EXPECT_EQ(pencil->GetToolTipText(), "Edit capture profile");
    // The starting value matters: the later "Yes" proves something only because the profile begins
    // with "No".
    EXPECT_TRUE(summary->ToText().Contains("Auto Panning: No")) << summary->ToText();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return pencil->IsShownOnScreen() && summary->IsShownOnScreen(); }));

    // A real click on the widget's middle, or on a link's first word.
    const auto click = [](wxWindow* window, wxPoint at) {
        const wxPoint screen = window->ClientToScreen(at);
        return Xdotool({"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y), "click", "1"});
    };
    // Filled by the script and read by the test. closed is set last, so once it is true the page
    // number is valid; -1 means that no page was recorded.
    struct Seen
    {
        int page = -1;
        bool closed = false;
    } seen;
    // The pencil opens the first page; what is saved there shows in the summary at once.
    m_watch.script = [&](wxDialog* dialog) {
        auto* editor = dynamic_cast<KXCaptureProfileEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        seen.page = editor->m_notebook->GetSelection();
        editor->m_autopan->SetValue(true);
        // The event carries the save button's id and object, so the editor's handler sees what a
        // real press would give it.
        wxCommandEvent save(wxEVT_BUTTON, editor->m_save->GetId());
        save.SetEventObject(editor->m_save);
        editor->m_save->ProcessWindowEvent(save);
        seen.closed = true;
    };
    ASSERT_TRUE(click(pencil, wxPoint(pencil->GetClientSize().x / 2, pencil->GetClientSize().y / 2)));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return seen.closed; }));
    EXPECT_EQ(seen.page, 0);
    EXPECT_EQ(m_watch.titles.back(), "Capture Profile Editor");
    Idle();
    EXPECT_TRUE(summary->ToText().Contains("Auto Panning: Yes")) << summary->ToText();

    // Each link opens the page that holds its setting; Cancel leaves the summary as it was.
    for (const auto& [target, page] : std::vector<std::pair<wxString, int>>{{"hotkeys", 4}, {"recordaudio", 1}}) {
        // Looked up again for each link and only after the save, since a page that is set anew
        // gets new cells and pointers to the old ones would be invalid.
        const wxHtmlCell* word = LinkCell(summary->GetInternalRepresentation(), target);
        ASSERT_NE(word, nullptr) << target;
        // Cell positions count from the top of the page, so the scroll offset is taken off first.
        // A word at (40, 300) with height 16 in a page scrolled down by 100 is clicked at (42,
        // 208), just inside its left edge.
        const wxPoint at = summary->CalcScrolledPosition(word->GetAbsPos()) + wxPoint(2, word->GetHeight() / 2);
        // Without the reset, closed would still be true from the previous dialog and the wait
        // below would end before the new one opened.
        seen = Seen();
        m_watch.script = [&](wxDialog* dialog) {
            auto* editor = dynamic_cast<KXCaptureProfileEditor*>(dialog);
            ASSERT_NE(editor, nullptr);
            seen.page = editor->m_notebook->GetSelection();
            // Ends the editor without using its save button, so this visit stores nothing.
            editor->EndModal(16);
            seen.closed = true;
        };
        ASSERT_TRUE(click(summary, at));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return seen.closed; })) << target;
        EXPECT_EQ(seen.page, page) << target;
    }
    EXPECT_TRUE(summary->ToText().Contains("Auto Panning: Yes"));

    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    // The main frame is hidden while this dialog is open, so it has to be cancelled for the frame
    // to return before teardown.
    capture->ProcessWindowEvent(cancel);
    Idle();
    EXPECT_TRUE(m_main->IsShown());
}

// The summary's "Mouse Cursor" link opens the editor on its Cursor page, whose preview shows the
// half-opaque highlight over the checkerboard that lets its opacity be seen.
TEST_F(NewProjectFlow, TheCursorPagePreviewShowsTheHighlightOverACheckerboard)
{
    PressInMainFrame("ctrl+n", [&](wxDialog* dialog) {
        Named<wxTextCtrl>(dialog, "location")->SetValue(kxtest::P(m_dir.Path() / "capture.lwproj"));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    });
    wxDialog* capture = nullptr;
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShownOnScreen() && window->GetLabel() == "Capture New Project")
                capture = dynamic_cast<wxDialog*>(window);
        return capture != nullptr;
    }));
    auto* summary = Named<wxHtmlWindow>(capture, "profilesummary");
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return summary->IsShownOnScreen(); }));
    const wxHtmlCell* word = LinkCell(summary->GetInternalRepresentation(), "mousecursor");
    ASSERT_NE(word, nullptr);
    const wxPoint at =
        summary->ClientToScreen(summary->CalcScrolledPosition(word->GetAbsPos()) + wxPoint(2, word->GetHeight() / 2));

    struct Seen
    {
        int page = -1;
        unsigned long white = 0, grey = 0, centre = 0;
        bool closed = false;
    } seen;
    m_watch.script = [&](wxDialog* dialog) {
        auto* editor = dynamic_cast<KXCaptureProfileEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        seen.page = editor->m_notebook->GetSelection();
        wxWindow* preview = editor->m_preview;
        // Reads what the X server shows and not what the widget believes it drew. The mask keeps
        // the 24 colour bits, because the byte above them can differ between displays.
        const auto pixel = [&](int x, int y) {
            const wxPoint screen = preview->ClientToScreen(wxPoint(x, y));
            return kxtest::ScreenPixel(m_display.get(), screen.x, screen.y) & 0xFFFFFF;
        };
        // The top-left squares of the board: white, then #C6C7C6 beside it.
        kxtest::PumpUntil([&] { return preview->IsShownOnScreen() && pixel(12, 4) == 0xC6C7C6; }, 15s);
        seen.white = pixel(4, 4);
        seen.grey = pixel(12, 4);
        const wxSize client = preview->GetClientSize();
        // All pixels are read before EndModal, since the preview leaves the screen with the
        // dialog.
        seen.centre = pixel(client.x / 2, client.y / 2);
        editor->EndModal(16);
        seen.closed = true;
    };
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(at.x), std::to_string(at.y), "click", "1"}));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return seen.closed; }));
    EXPECT_EQ(seen.page, 2);
    EXPECT_EQ(seen.white, 0xFFFFFFu);
    EXPECT_EQ(seen.grey, 0xC6C7C6u);
    // The yellow highlight at its opacity of 100, over a white square: blue is what it dims.
    EXPECT_EQ(seen.centre & 0xFFFF00, 0xFFFF00u) << std::hex << seen.centre;
    // Without the highlight, blue would be FF on a white square or C6 on a grey one, and neither
    // is below C6. The check before it demands full red and green, which the bare grey square also
    // fails.
    EXPECT_LT(seen.centre & 0xFF, 0xC6u) << std::hex << seen.centre;

    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    capture->ProcessWindowEvent(cancel);
    Idle();
}

TEST_F(NewProjectFlow, TheCaptureDialogHidesTheFrameUntilCancelled)
{
    const fs::path path = m_dir.Path() / "capture.lwproj";
    PressInMainFrame("ctrl+n", [&](wxDialog* dialog) {
        Named<wxTextCtrl>(dialog, "location")->SetValue(kxtest::P(path));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    });
    wxDialog* capture = nullptr;
    ASSERT_TRUE(kxtest::PumpUntil([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && window->GetLabel() == "Capture New Project")
                capture = dynamic_cast<wxDialog*>(window);
        return capture != nullptr;
    }));
    // Accepting the first dialog is enough to hide the frame and switch the capture mode; nothing
    // has been recorded yet.
    EXPECT_FALSE(m_main->IsShown());
    EXPECT_EQ(m_main->GetCaptureMode(), 1);
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    capture->ProcessWindowEvent(cancel);
    Idle();
    EXPECT_TRUE(m_main->IsShown());
    // The chosen path was only remembered: cancelling before any recording leaves neither a file
    // nor a document.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(m_docs->GetDocuments().GetCount(), 0u);
}

} // namespace
