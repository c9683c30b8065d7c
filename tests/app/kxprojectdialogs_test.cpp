// The dialogs that change a project as a whole, in a real project window on a real X server:
// Project Properties, Project Settings, Slides From Project and Shrink Project reached from the
// menus with the keyboard and driven with pointer and keys; and the recovery dialog a crashed
// run leaves.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/valtext.h>

#include "app/kxprojectbackupdialog.h"
#include "canvas/slidelists/kxslidethumbnailctrl.h"
#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxsqlitedb.h"
#include "canvas/editing/kxhtmleditor.h"
#include "canvas/editing/kxhtmleditorpanel.h"
#include "dialogs/options/kxcontroloptionpanel.h"
#include "dialogs/project/kxinsslidefromprojdlg.h"
#include "dialogs/project/kxprojectconfigdlg.h"
#include "dialogs/project/kxprojpropsdlg.h"
#include "dialogs/project/kxshrinkprojectdialog.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxprojectmanager.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "platform/json/jsonvalue.h"
#include "platform/json/jsonwriter.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/kxcolourpicker.h"
#include "widgets/toolbarex.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::Named;
using kxtest::P;

// Returns at most the asked number of bytes. The buffer is made full size and then cut to what was
// really read, so a 10-byte file asked for 32 gives 10 bytes, and a file that cannot be opened
// gives an empty string.
std::string FileHead(const fs::path& path, size_t bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), std::streamsize(bytes));
    head.resize(size_t(in.gcount()));
    return head;
}

// The database's size in pages as the file's header records it after a commit, which is
// what PRAGMA page_count reads.
unsigned PageCount(const fs::path& path)
{
    // 32 bytes just reach the end of the four-byte count at offsets 28 to 31. A shorter file has
    // no complete count and yields 0.
    const std::string head = FileHead(path, 32);
    if (head.size() < 32)
        return 0;
    unsigned count = 0;
    // The count is stored with its highest byte first: 00 00 01 02 becomes (1 << 8) | 2 = 258.
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and fill
    // the upper bits of the count.
    for (int i = 28; i < 32; ++i)
        count = (count << 8) | static_cast<unsigned char>(head[size_t(i)]);
    return count;
}

// A picture no codec can squeeze much, so dropping it shows in the file.
wxImage Noise(int size, unsigned seed)
{
    // A wxImage holds three bytes a pixel, so the loop below writes size * size * 3 of them:
    // 270000 for a size of 300, 4800 for 40.
    wxImage image(size, size);
    unsigned char* data = image.GetData();
    for (int i = 0; i < size * size * 3; ++i) {
        // Unsigned arithmetic wraps around by definition, so a given seed makes the same picture
        // in every run, and different seeds make different pictures.
        seed = seed * 1103515245u + 12345u;
        // The byte is taken from bits 16 to 23. The low bits of such a generator repeat after a
        // few steps, and a repeating pattern would compress well.
        data[i] = static_cast<unsigned char>(seed >> 16);
    }
    return image;
}

// Fixture for tests that either drive a dialog through a UiScript, opened from the menu, or build
// the dialog themselves and call its methods. The effect on the project is then read from the
// command history, the project's values and the file on disk.
class ProjectDialogs : public kxtest::ShownProjectWindowTest
{
protected:
    // The length of the undo history. wxCommandProcessor keeps an undone command in its list for
    // redo, so this number does not fall after Undo; compare it before undoing anything.
    size_t Steps(CKestrixDoc* doc) const { return doc->GetCommandProcessor()->GetCommands().GetCount(); }
    // The action codes inside the newest command, in the order they were added; empty when there
    // is no history. The cast is unchecked, so the last command submitted must be a KXCommand.
    static std::vector<int> LastCodes(CKestrixDoc* doc)
    {
        std::vector<int> codes;
        const wxList& list = doc->GetCommandProcessor()->GetCommands();
        if (!list.IsEmpty())
            for (const auto& action : static_cast<KXCommand*>(list.GetLast()->GetData())->GetActions())
                codes.push_back(action->GetCode());
        return codes;
    }
    // Clicks a text field and types text into it once it holds the keyboard.
    static void TypeInto(kxtest::UiScript& script, std::function<wxTextCtrl*()> field, const std::string& text)
    {
        // The field comes as a function, not a pointer, because the script is written before the
        // dialog exists. It is looked up again in each step.
        script.Then(kxtest::UiScript::Settled([=] { return field(); }),
                    [=](kxtest::UiScript& s) { s.Click(field()); });
        // Typed keys go to whichever window holds the keyboard, so typing has to wait until the
        // click has moved the focus to the field.
        script.Then([=] { return wxWindow::FindFocus() == field(); },
                    [=](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "60", text}); });
        // This step does nothing itself. It holds the script until the whole text has arrived, so
        // that a following step cannot click OK on half a password. The comparison is exact, so
        // the field has to be empty before the typing starts.
        script.Then([=] { return field()->GetValue() == wxString::FromUTF8(text); }, [](kxtest::UiScript&) {});
    }

    // Stands in for the user at message boxes and small prompts: tests read the texts from
    // messages, set the reply in messageAnswer, and can handle a dialog themselves through script.
    kxtest::DialogWatch m_watch;
};

// ---- Project Settings

// The screen rectangle of a row of a page's kind list, once it is shown.
wxRect KindRow(CKXControlOptionPanel* page, const wxString& label)
{
    // An empty rectangle means there is nothing to click yet. The script step that uses this asks
    // again until the row is there.
    if (!page || !page->IsLoaded() || !page->GetKindList()->IsShownOnScreen())
        return {};
    wxListBox* list = page->GetKindList();
    // For an unknown label n is -1, the loop below does not run, and the result is the empty
    // rectangle.
    const int n = list->FindString(label);
    const wxSize size = list->GetClientSize();
    int top = -1, bottom = -1;
    // The list box is not asked for a row's rectangle; the row is found by testing each pixel down
    // the middle of the list. If y from 40 to 59 hits row n, top is 40 and bottom 59, and the
    // first miss after that ends the search. A row scrolled out of view is never hit.
    for (int y = 0; n >= 0 && y < size.y; ++y) {
        if (list->HitTest(wxPoint(size.x / 2, y)) == n) {
            top = top < 0 ? y : top;
            bottom = y;
        } else if (top >= 0) {
            break;
        }
    }
    // Both ends belong to the row, hence the + 1: 40 to 59 is 20 pixels high.
    return top < 0 ? wxRect() : wxRect(list->ClientToScreen(wxPoint(0, top)), wxSize(size.x, bottom - top + 1));
}

// The settings dialog opens a second modal dialog, the text editor, so the script goes down two
// levels and back. The new text must then be found in this project, and neither in the
// application's defaults nor in another project.
TEST_F(ProjectDialogs, ProjectSettingsFromTheMenuGiveThisProjectItsOwnButtonText)
{
    CKestrixDoc* doc = Open(MakeProject("own.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    Idle();
    // Checked beforehand so that the modified state seen after the dialog can only come from the
    // dialog.
    ASSERT_FALSE(doc->IsModified());
    const auto dialog = [] { return Modal<CKXProjectConfigDialog>(); };
    const auto page = [=]() -> CKXControlOptionPanel* { return dialog() ? dialog()->GetInteractionPage() : nullptr; };
    // Gives no window until "Button" is the selected kind. The script therefore cannot press
    // "Change Text" while another kind is selected.
    const auto changeText = [=]() -> wxWindow* {
        CKXControlOptionPanel* shown = page();
        return shown && shown->GetKindList()->GetStringSelection() == "Button"
                   ? wxWindow::FindWindowByLabel("Change Text", shown)
                   : nullptr;
    };
    const auto editor = [] { return Modal<CKXHTMLEditorDialog>(); };
    // Static, so the lambdas count in the one variable without capturing it; a local captured by
    // value would be a read-only copy. It keeps its value between runs in one process, hence the
    // reset.
    static int reached;
    reached = 0;

    kxtest::UiScript script;
    script.Then(kxtest::UiScript::SettledRect([=] { return KindRow(page(), "Button"); }, 3),
                [=](kxtest::UiScript& s) { ++reached; s.Click(KindRow(page(), "Button")); });
    script.Then(kxtest::UiScript::Settled(changeText, 2),
                [=](kxtest::UiScript& s) { ++reached; s.Click(changeText()); });
    script.Then(kxtest::UiScript::Settled([=]() -> wxWindow* { return editor(); }), [=](kxtest::UiScript&) {
        ++reached;
        // A small editor without toolbars, for a short text.
        EXPECT_EQ(editor()->GetTitle(), "Text Editor");
        EXPECT_FALSE(editor()->GetPanel()->GetEditToolBar()->IsShown());
        EXPECT_FALSE(editor()->GetPanel()->GetFormatToolBar()->IsShown());
        EXPECT_LT(editor()->GetSize().x, 460);
        wxHTMLEditor* html = editor()->GetPanel()->GetEditor();
        // Selecting everything first makes the insertion replace the old button text instead of
        // adding to it.
        html->EditSelectAll();
        html->EditInsertHTML("<b>Go on</b>");
    });
    script.Then([] { return true; }, [=](kxtest::UiScript& s) { ++reached; s.Click(editor()->FindWindow(wxID_OK)); });
    // While the editor is open it blocks the settings dialog behind it. The page counting as
    // modified shows that the new text has arrived there; OK pressed earlier could store the old
    // one.
    script.Then([=] { return !editor() && page() && page()->IsModified(); },
                [=](kxtest::UiScript& s) { ++reached; s.Click(dialog()->FindWindow(wxID_OK)); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("p", "Project Settings...", script, [&] { return !dialog(); }))
        << "reached step " << reached;

    EXPECT_TRUE(doc->IsModified());
    // A button newly made for this project takes its text from the project's own settings, so no
    // slide is needed to see the change.
    EXPECT_TRUE(CKXButton(doc->GetProject()).GetHtmlText().Contains("Go on"));
    // These options are loaded without naming a project, so they show the defaults that apply
    // outside it.
    CKXInputOptions application(kxCONTROL_BUTTON, 0, false);
    application.LoadDefaults();
    EXPECT_FALSE(application.GetText().Contains("Go on"));
    CKestrixDoc* other = Open(MakeProject("other.lwproj", "A"));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(CKXButton(other->GetProject()).GetHtmlText().Contains("Go on"));
}

// ---- Project Properties

TEST_F(ProjectDialogs, ProjectPropertiesSetsAPasswordTypedTwiceThatReopeningAsksFor)
{
    const fs::path path = MakeProject("locked.lwproj", "AB");
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    Idle();
    const auto dialog = [] { return Modal<CKXProjPropsDlg>(); };
    const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };
    // Turns a name into a lookup function, the form TypeInto needs. Only the pointer to the name
    // is copied, which is enough because the names are string literals and live as long as the
    // program.
    const auto field = [=](const char* name) { return [=] { return Named<wxTextCtrl>(dialog(), name); }; };

    kxtest::UiScript script;
    // Pages count from 0, so 1 is the second tab. The typing steps that follow wait until their
    // field has settled there.
    script.Then(kxtest::UiScript::Settled(ok), [=](kxtest::UiScript&) {
        // The password fields are on the second tab.
        Named<wxNotebook>(dialog(), "pages")->SetSelection(1);
    });
    TypeInto(script, field("newpassword"), "Open sesame");
    TypeInto(script, field("confirmpassword"), "Open sesame");
    script.Then(kxtest::UiScript::Settled(ok), [=](kxtest::UiScript& s) { s.Click(ok()); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("p", "Project Properties", script, [&] { return !dialog(); }));

    // One command with one action: confirming the password adds no second action, and the
    // untouched values add none.
    EXPECT_EQ(LastCodes(doc), std::vector<int>{kxPROJECT_CMD_PASSWORD});
    EXPECT_EQ(doc->GetProject()->GetPassword(), "Open sesame");
    Command(5003);
    // The file is looked at only when no change is left unsaved, since the next check is about
    // what is stored and not about what is in memory.
    ASSERT_FALSE(doc->IsModified());
    // A plain SQLite file starts with these 15 characters and a zero byte. Reading 15 leaves the
    // zero out; with it the string would differ from the literal even for a plain file.
    EXPECT_NE(FileHead(path, 15), "SQLite format 3") << "encrypted";
    CloseWindow(doc);
    // The project has to be really closed, so that the prompt counted below comes from opening the
    // file again.
    ASSERT_FALSE(KXProjectManager::Get()->IsProjectOpen(P(path)));

    m_ui->passwords = {"Open sesame"};
    doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_ui->prompts.size(), 1u);
    EXPECT_EQ(doc->GetProject()->GetPassword(), "Open sesame");
}

// The dialog is never shown here: its fields are set from code and ApplyChanges is called
// directly. The cases run on one document, so each starts from the values the one before it left.
TEST_F(ProjectDialogs, ProjectPropertiesMakesOneCommandOfTheChangedValuesInOrder)
{
    CKestrixDoc* doc = Open(MakeProject("props.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    struct Case
    {
        // One round of the loop: edits are set in the order given, a null colour leaves the picker
        // alone, and an empty messages list also means that ApplyChanges must succeed.
        const char* what;
        std::vector<std::pair<const char*, wxString>> edits;
        wxColour colour;
        std::vector<int> codes; // empty: nothing submitted
        std::vector<wxString> messages;
    };
    // The second case edits the home page before the name, yet expects the name's code first: the
    // order in the command is the dialog's, not the user's. Three of the five cases submit a
    // command, which is the number of undos after the loop.
    const Case cases[] = {
        {"nothing changed", {}, wxNullColour, {}, {}},
        {"home page and name",
         {{"homepage", "https://example.org/"}, {"projectname", "Tour"}},
         wxNullColour,
         {kxPROJECT_CMD_NAME, kxPROJECT_CMD_HOMEPAGE},
         {}},
        {"colour alone", {}, *wxRED, {kxPROJECT_CMD_BG_COLOUR}, {}},
        {"passwords differ",
         {{"projectname", "Other"}, {"newpassword", "abc"}, {"confirmpassword", "abC"}},
         wxNullColour,
         {},
         {"Confirm password does not match"}},
        {"description with a line break", {{"description", "One\nTwo"}}, wxNullColour, {kxPROJECT_CMD_DESCRIPTION}, {}},
    };
    for (const Case& c : cases) {
        const size_t before = Steps(doc);
        // Kept for the cases that submit nothing. With differing passwords the name typed next to
        // them, "Other", must not get through either, and the project is still called "Tour".
        const wxString name = project->GetName();
        m_watch.messages.clear();
        {
            CKXProjPropsDlg dialog(doc, nullptr, wxID_ANY, "Project Properties");
            // Fills the fields from the project. A dialog does this when it is shown; this one is
            // not, so it has to be called before the edits, which it would otherwise overwrite.
            dialog.InitDialog();
            for (const auto& [field, value] : c.edits)
                Named<wxTextCtrl>(&dialog, field)->SetValue(value);
            if (c.colour.IsOk())
                Named<wxColourPicker>(&dialog, "bgcolour")->SetColour(c.colour, true);
            // A refused entry gives a message and false. The case with no change gives true
            // although nothing is submitted.
            EXPECT_EQ(dialog.ApplyChanges(), c.messages.empty()) << c.what;
        }
        EXPECT_EQ(m_watch.messages, c.messages) << c.what;
        if (c.codes.empty()) {
            EXPECT_EQ(Steps(doc), before) << c.what;
            EXPECT_EQ(project->GetName(), name) << c.what;
            continue;
        }
        // However many values were changed, the history grows by one command.
        ASSERT_EQ(Steps(doc), before + 1) << c.what;
        EXPECT_EQ(LastCodes(doc), c.codes) << c.what;
    }
    EXPECT_EQ(project->GetName(), "Tour");
    EXPECT_EQ(project->GetHomepage(), "https://example.org/");
    EXPECT_EQ(project->GetDescription(), "One\nTwo");
    // The undos take back the description, then the colour, then name and home page together.
    doc->GetCommandProcessor()->Undo();
    doc->GetCommandProcessor()->Undo();
    doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(project->GetName(), "Demo") << "name and home page undone in one step";
    EXPECT_EQ(project->GetHomepage(), "");

    // A slash is refused as it is typed: the name becomes file names.
    CKXProjPropsDlg dialog(doc, nullptr, wxID_ANY, "Project Properties");
    auto* nameField = Named<wxTextCtrl>(&dialog, "projectname");
    auto* validator = dynamic_cast<wxTextValidator*>(nameField->GetValidator());
    ASSERT_NE(validator, nullptr);
    // IsValid returns the complaint about a text, so an empty result means the text is accepted.
    EXPECT_FALSE(validator->IsValid("a/b").empty());
    EXPECT_TRUE(validator->IsValid("Tour 2").empty());
}

TEST_F(ProjectDialogs, ClearingThePasswordLeavesAPlainFileAndUndoEncryptsItAgain)
{
    const fs::path path = MakeProject("secret.lwproj", "AB", "pw");
    m_ui->passwords = {"pw"};
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // The file must be encrypted to begin with, or finding it plain later would prove nothing.
    ASSERT_NE(FileHead(path, 15), "SQLite format 3");
    {
        CKXProjPropsDlg dialog(doc, nullptr, wxID_ANY, "Project Properties");
        dialog.InitDialog();
        // The dialog opens with the current password filled in. Both fields are emptied below
        // because the dialog refuses two entries that differ.
        EXPECT_EQ(Named<wxTextCtrl>(&dialog, "newpassword")->GetValue(), "pw");
        Named<wxTextCtrl>(&dialog, "newpassword")->SetValue("");
        Named<wxTextCtrl>(&dialog, "confirmpassword")->SetValue("");
        ASSERT_TRUE(dialog.ApplyChanges());
    }
    EXPECT_EQ(LastCodes(doc), std::vector<int>{kxPROJECT_CMD_PASSWORD});
    // Changing or undoing the password affects the project in memory; the file follows at the next
    // save. That is why there is a save after the dialog and another after the undo, each before
    // the file's head is read.
    ASSERT_EQ(doc->GetProject()->Save(), 0);
    EXPECT_EQ(FileHead(path, 15), "SQLite format 3");
    doc->GetCommandProcessor()->Undo();
    ASSERT_EQ(doc->GetProject()->Save(), 0);
    EXPECT_NE(FileHead(path, 15), "SQLite format 3");
    EXPECT_EQ(doc->GetProject()->GetPassword(), "pw");
}

// ---- Slides From Project

TEST_F(ProjectDialogs, SlidesFromProjectInsertsTheTickedSlidesAfterTheCurrentOneInOneUndoStep)
{
    const fs::path source = MakeProject("source.lwproj", "PQR");
    CKestrixDoc* doc = Open(MakeProject("target.lwproj", "ABC"));
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    Command(19358, 0);
    // The slides go in after the current one, so the expected order A, Q, R, B, C holds only if A
    // is current.
    ASSERT_EQ(project->GetCurrentSlideIndex(), 0);
    const size_t before = Steps(doc);
    // The file dialog stands alone: it has no parent window.
    std::vector<wxWindow*> askedOver;
    std::vector<wxString> asked;
    // The chooser is set for the class, not for one view, and it refers to two local lists. It has
    // to be taken out again before this function returns, which is done right after the menu pick.
    CKestrixView::SetInsertFileChooser(
        [source, &askedOver, &asked](wxWindow* parent, const wxString& message, const wxString& wildcard) {
            askedOver.push_back(parent);
            asked.push_back(message + "\n" + wildcard);
            return P(source);
        });

    const auto dialog = [] { return Modal<CKXInsSlideFromProjDlg>(); };
    const auto thumbs = [=] { return dialog() ? dialog()->GetThumbnails() : nullptr; };
    // The thumbnail's rectangle is relative to the thumbnail control; the pointer needs screen
    // coordinates.
    const auto item = [=](int index) {
        wxRect rect;
        thumbs()->GetItemImageRect(index, rect);
        return wxRect(thumbs()->ClientToScreen(rect.GetTopLeft()), rect.GetSize());
    };
    const auto ok = [=] { return dialog() ? dialog()->FindWindow(wxID_OK) : nullptr; };
    kxtest::UiScript script;
    const auto settled = kxtest::UiScript::Settled(thumbs);
    // Waits for the three thumbnails P, Q and R as well as for the window, since item(1) has no
    // place before they are there. Index 1 is Q.
    script.Then([=] { return settled() && thumbs()->GetCount() == 3; }, [=](kxtest::UiScript& s) { s.Click(item(1)); });
    script.Then([=] { return thumbs()->GetSelections() == std::vector<int>{1}; }, [=](kxtest::UiScript& s) {
        const wxRect third = item(2);
        // A plain click would drop the first selection, so Ctrl is held for this one. Pressing and
        // releasing the key in the same call keeps it from staying down for later steps. The
        // target is the middle of the thumbnail: x 200 and width 100 give 250.
        s.Xdotool({"mousemove", std::to_string(third.x + third.width / 2), std::to_string(third.y + third.height / 2),
                   "keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    });
    script.Then([=] { return thumbs()->GetSelections().size() == 2; }, [=](kxtest::UiScript& s) { s.Click(ok()); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("s", "Slides From Project", script, [&] { return !dialog(); }));
    CKestrixView::SetInsertFileChooser({});
    // The braces make a list with one null pointer in it: the chooser was asked exactly once, and
    // without a parent window.
    EXPECT_EQ(askedOver, std::vector<wxWindow*>{nullptr});
    EXPECT_EQ(asked, std::vector<wxString>{"Select project\nPellora Project (*.lwproj)|*.lwproj"});

    EXPECT_EQ(SlideNames(*project), (std::vector<std::string>{"A", "Q", "R", "B", "C"}));
    // Two slides came in, but as a single command, so the one undo below removes both.
    EXPECT_EQ(Steps(doc), before + 1);
    EXPECT_FALSE(KXProjectManager::Get()->IsProjectOpen(P(source))) << "the source went with the dialog";
    doc->GetCommandProcessor()->Undo();
    EXPECT_EQ(SlideNames(*project), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ProjectDialogs, SlidesFromProjectAsksForPasswordsRefusesBadSourcesAndKeepsTheSourceOrder)
{
    CKestrixDoc* doc = Open(MakeProject("target.lwproj", "AB"));
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    const fs::path locked = MakeProject("locked.lwproj", "PQRST", "pw");
    const fs::path notProject = m_dir / "notes.lwproj";
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the file is used as a source.
    std::ofstream(notProject) << "not a project at all";
    std::vector<wxString> answers;
    // Answers password prompts from the list, one answer a prompt, and cancels once the list is
    // empty. Other dialogs are left alone. It refers to the local list, so it is removed again
    // after the loop.
    m_watch.script = [&](wxDialog* asked) {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(asked);
        if (!entry)
            return;
        if (answers.empty()) {
            asked->EndModal(wxID_CANCEL);
            return;
        }
        entry->SetValue(answers.front());
        answers.erase(answers.begin());
        asked->EndModal(wxID_OK);
    };

    struct Case
    {
        // The source flag says whether the dialog should hold a project after OpenProject; only
        // then does the round go on to insert slides.
        const char* what;
        fs::path path;
        std::vector<wxString> answers;
        std::vector<wxString> messages;
        bool source;
    };
    // In the first case three answers lead to one message: the empty password just brings the
    // prompt back, "nope" is called incorrect, and "pw" opens the project. With no answers
    // prepared the prompt is cancelled, which gives neither message nor source.
    const Case cases[] = {
        {"empty then wrong then right password", locked, {"", "nope", "pw"}, {"Incorrect password"}, true},
        {"prompt cancelled", locked, {}, {}, false},
        {"not a project", notProject, {}, {"Error while opening specified project!"}, false},
    };
    for (const Case& c : cases) {
        // A new dialog in each round, so a source opened in one case is gone before the next case
        // starts.
        CKXInsSlideFromProjDlg dialog(doc, nullptr, wxID_ANY, "Insert Slides From Project");
        answers = c.answers;
        m_watch.messages.clear();
        dialog.OpenProject(P(c.path));
        EXPECT_EQ(m_watch.messages, c.messages) << c.what;
        EXPECT_EQ(dialog.GetSourceProject() != nullptr, c.source) << c.what;
        // No answer left over means the prompt came as often as the case expects.
        EXPECT_TRUE(answers.empty()) << c.what;
        if (!c.source)
            continue;
        // Clicked 5, 2, 3: inserted as 2, 3, 5.
        for (int index : {4, 1, 2})
            dialog.GetThumbnails()->Select(index, true);
        // Indexes 4, 1 and 2 are T, Q and R. They go in after slide A in the source's order,
        // giving A, Q, R, T, B.
        dialog.InsertSlides();
    }
    m_watch.script = nullptr;
    EXPECT_EQ(SlideNames(*project), (std::vector<std::string>{"A", "Q", "R", "T", "B"}));
    EXPECT_FALSE(KXProjectManager::Get()->IsProjectOpen(P(locked))) << "owned sources close with their dialog";

    // The open project itself is refused and the source kept; a project open in another
    // window is borrowed and stays open after the dialog.
    const fs::path other = MakeProject("other.lwproj", "XY");
    CKestrixDoc* otherDoc = Open(other);
    ASSERT_NE(otherDoc, nullptr);
    {
        CKXInsSlideFromProjDlg dialog(doc, nullptr, wxID_ANY, "Insert Slides From Project");
        // Loaded first so that there is a source to lose: refusing the working project next must
        // leave this one in place.
        dialog.OpenProject(P(other));
        EXPECT_EQ(dialog.GetSourceProject(), otherDoc->GetProject());
        m_watch.messages.clear();
        dialog.OpenProject(doc->GetProject()->GetFilePath());
        EXPECT_EQ(m_watch.messages, std::vector<wxString>{"Selected file is current working project."});
        EXPECT_EQ(dialog.GetSourceProject(), otherDoc->GetProject());
    }
    // Checked after the dialog is gone, since that is when a source the dialog had opened itself
    // would be closed.
    EXPECT_TRUE(otherDoc->GetProject()->IsStorageOpen());
    EXPECT_EQ(SlideNames(*otherDoc->GetProject()), (std::vector<std::string>{"X", "Y"}));
}

// ---- Shrink Project

TEST_F(ProjectDialogs, ShrinkProjectDeletesUnusedItemsCompactsTheFileAndKeepsWhatTheSettingsName)
{
    // Two pictures nothing uses, one of them named as the click sound of new buttons, and the
    // same file copied before the shrink.
    const fs::path path = MakeProject("big.lwproj", "AB");
    const fs::path copy = m_dir / "copy.lwproj";
    int keptId = 0;
    {
        // The file is prepared without a window and closed again, so that both the copy and the
        // document opened later start from the finished file.
        CKXProject project;
        ASSERT_EQ(project.Open(P(path), wxString()), 0);
        auto* dropped = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        ASSERT_TRUE(project.GetResourcesTable()->AddImageItem(dropped, Noise(300, 1), wxBITMAP_TYPE_PNG, 6));
        auto* kept = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        ASSERT_TRUE(project.GetResourcesTable()->AddImageItem(kept, Noise(40, 2), wxBITMAP_TYPE_PNG, 6));
        keptId = kept->GetId();
        // This number in the settings is the only thing that refers to the second picture; no
        // slide shows it.
        project.GetConfigsTable()->SetLong("core.input.button.clicksound", keptId);
        ASSERT_EQ(project.Save(), 0);
        ASSERT_EQ(project.Close(false), 0);
        fs::copy_file(path, copy);
    }
    CKestrixDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CKXProject* project = doc->GetProject();
    // Taken while both pictures are still in the file, for the comparison after the shrink.
    const unsigned pagesBefore = PageCount(path);

    // The shrink asks one question, which this answers with Yes. The reply is set back to OK once
    // the dialog has closed.
    m_watch.messageAnswer = wxID_YES;
    const auto dialog = [] { return Modal<CKXShrinkProjectDialog>(); };
    const auto control = [=](const char* name) { return [=] { return Named<wxWindow>(dialog(), name); }; };
    wxString unusedBefore;
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(control("deleteall")), [&](kxtest::UiScript& s) {
        // Read before the box is ticked. The lambda writes to a local variable, which is still
        // there because the script finishes inside PickFromMenu.
        unusedBefore = Named<wxStaticText>(dialog(), "unusedcount")->GetLabel();
        s.Click(control("deleteall")());
    });
    // Both signs are awaited: the box is ticked, and the manual choice it rules out has been
    // disabled.
    script.Then([=] { return Named<wxCheckBox>(dialog(), "deleteall")->GetValue() && !control("deletemanually")()->IsEnabled(); },
                [=](kxtest::UiScript& s) { s.Click(control("shrink")()); });
    // The status text alone is not enough; the button being enabled again shows that the work has
    // ended and the dialog can be closed.
    script.Then([=] { return Named<wxStaticText>(dialog(), "status")->GetLabel() == "Shrinked Successfully" &&
                             control("shrink")()->IsEnabled(); },
                [=](kxtest::UiScript& s) { s.Click(dialog()->FindWindow(wxID_CANCEL)); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("p", "Shrink Project", script, [&] { return !dialog(); }));
    m_watch.messageAnswer = wxID_OK;

    EXPECT_EQ(unusedBefore, "1") << "the picture the settings name counts as used";
    EXPECT_EQ(m_watch.messages.size(), 1u);
    EXPECT_EQ(Steps(doc), 0u) << "nothing before the shrink can be undone";
    EXPECT_LT(PageCount(path), pagesBefore);
    // A reference to the live table, not a copy: the same name shows one item here and two after
    // the slide is inserted.
    const auto& items = project->GetResourcesTable()->GetItems();
    ASSERT_EQ(items.size(), 1u) << "the purged picture left memory too";
    EXPECT_EQ(items.begin()->first, keptId);

    // The purged picture comes back on a slide of the copy: stored anew, saved without error.
    CKXProject other;
    // The copy must stay open until the insertion and the save are done, because the new slide
    // points to a picture that belongs to it.
    ASSERT_EQ(other.Open(P(copy), wxString()), 0);
    auto* slide = new CKXSlide();
    // The copy holds two pictures; the one whose id is not keptId is the one the shrink removed
    // from the project.
    for (const auto& [id, item] : other.GetResourcesTable()->GetItems())
        if (id != keptId)
            slide->SetBgImageAndRect(item.get(), wxRect(0, 0, 300, 300));
    ASSERT_NE(slide->GetBgImage(), nullptr);
    // The slide is handed over here and not deleted by the test. The project it comes from is
    // passed along, since the picture has to be brought over from there.
    doc->InsertSlides({slide}, &other, "Insert slide");
    ASSERT_EQ(project->GetSlideCount(), 3);
    CKXResourceItemInfo* back = nullptr;
    // Keeps the first background picture found and passes over slides without one.
    for (CKXSlide* slide : project->GetSlideList())
        back = back ? back : slide->GetBgImage();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->IsDeleted());
    // The picture kept by the shrink and the one stored anew.
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(project->Save(), 0);
    other.Close(false);
}

// ---- Damaged projects

// File > Open of a damaged project: an object whose stored key was renamed is named in the
// question that offers recovery, and a damaged header is told as damage, no password asked.
TEST_F(ProjectDialogs, OpeningADamagedProjectSaysWhatItCouldNotRead)
{
    const fs::path notes = m_dir / "notes.lwproj";
    MakeNotesProject(notes, {wxRect(10, 10, 100, 40)}, false);
    {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(P(notes), wxString()), 0);
        // Changing one letter of the key leaves the JSON well formed, so the slide can still be
        // parsed but the shape lacks a value it needs. The statement has no WHERE, so the result 1
        // also shows that there is just one slide.
        ASSERT_EQ(db.Execute("UPDATE [slides] SET [contents] = "
                             "replace([contents], '\"shapetype\":', '\"shapetypz\":');"),
                  1);
    }
    // Yes to loading on past the slide not read whole, No to the recovery.
    m_ui->answers = {wxYES, wxNO};
    CKestrixDoc* doc = Open(notes);
    ASSERT_NE(doc, nullptr) << "opened with what could be read";
    ASSERT_EQ(m_ui->Texts().size(), 2u);
    EXPECT_EQ(m_ui->Texts()[0], "Error loading slide [1].\nWould you like to continue loading?");
    EXPECT_TRUE(m_ui->Texts()[1].Contains("\nSlide 1: Shape \"Text\" (\"shapetypz\"")) << m_ui->Texts()[1];
    // The object is kept in spite of the value that could not be read.
    EXPECT_EQ(doc->GetProject()->GetFirstSlide()->GetControls().size(), 1u);
    CloseWindow(doc);

    const fs::path locked = MakeProject("locked.lwproj", "AB", "pw");
    std::string bytes = kxtest::ReadBytes(locked);
    // Exclusive-or with 0x10 flips one bit, so the byte is certain to change whatever it was.
    bytes[16] = char(bytes[16] ^ 0x10);
    std::ofstream(locked, std::ios::binary | std::ios::trunc) << bytes;
    // Drops the texts of the first half, so that the comparison below sees only what opening the
    // damaged file says.
    m_ui->messages.clear();
    EXPECT_EQ(Open(locked), nullptr);
    EXPECT_TRUE(m_ui->prompts.empty());
    EXPECT_EQ(m_ui->Texts(), std::vector<wxString>{"Could not open " + P(locked) + ".\nThe file is damaged."});
}

// ---- Project Recovery

TEST_F(ProjectDialogs, RecoveryListsTheLogsFilesAndDeletesOnlyCopiesInTheBackupFolder)
{
    // A copy in the backup folder with its files folder, one outside it, one that reaches
    // outside through "..", a link in the folder to a file outside, and one that is gone.
    const wxString tour = kxMakeBackupFileName();
    // The name alone makes no file; the copy does. The entry "Gone" further down gets a name and
    // no file, and so must not be listed.
    fs::copy_file(MakeProject("tour.lwproj", "AB"), tour.utf8_string());
    const fs::path tourFiles = kxGetExternalFilesDir(tour).utf8_string();
    fs::create_directories(tourFiles);
    std::ofstream(tourFiles / "clip.bin") << "x";
    const fs::path outside = MakeProject("outside.lwproj", "AB");
    const fs::path backups = kxGetBackupFolder().utf8_string();
    // For a folder path that ends in a slash, the first parent_path only drops the slash: /a/b/
    // gives /a/b, then /a. The file is then the same one that viaDots reaches through "..".
    const fs::path sneaky = backups.parent_path().parent_path() / "sneaky.lwproj";
    fs::copy_file(outside, sneaky);
    const fs::path viaDots = backups / ".." / "sneaky.lwproj";
    const fs::path link = backups / "link.lwproj";
    // The link lies in the backup folder but its target does not. Neither may disappear when the
    // dialog cleans up.
    fs::create_symlink(sneaky, link);
    const struct
    {
        wxString file;
        const char* name;
        bool listed;
    } entries[] = {
        {P(outside), "Outside", true},
        {tour, "Tour", true},
        {kxMakeBackupFileName(), "Gone", false},
        {P(viaDots), "Sneaky", true},
        {P(link), "Link", true},
    };
    wxJSONValue log(wxJSONTYPE_ARRAY);
    for (const auto& entry : entries) {
        wxJSONValue e(wxJSONTYPE_OBJECT);
        e["file"] = entry.file;
        // The size is read before the entry is appended, so the last digit of the time is the
        // entry's index: 0 for the first, 1 for the second.
        e["date"] = wxString("Wed Dec 16 10:00:0") << log.Size();
        e["name"] = entry.name;
        log.Append(e);
    }
    {
        // The block ends the dialog's life, and the copies are deleted with it; the checks on the
        // files therefore come after the block.
        CKXProjectBackupDialog dialog(m_main, wxID_ANY, "Project Recovery", wxDefaultPosition, wxSize(480, 320),
                                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        ASSERT_TRUE(dialog.SetBackupList(log));
        int row = 0;
        for (int i = 0; i < int(std::size(entries)); ++i) {
            if (!entries[i].listed)
                continue;
            EXPECT_EQ(dialog.GetItemText(row, 0), wxString(entries[i].name) + ".lwproj_Autosaved");
            // The date is compared with the entry's index and not with the row. The missing file
            // at index 2 takes no row, so row 2 shows the time ending in 03.
            EXPECT_EQ(dialog.GetItemText(row, 1), wxString::Format("Wed Dec 16 10:00:0%d", i));
            EXPECT_EQ(dialog.GetItemFile(row), entries[i].file);
            ++row;
        }
        EXPECT_EQ(dialog.GetItemCount(), row);
    }
    EXPECT_FALSE(fs::exists(tour.utf8_string()));
    EXPECT_FALSE(fs::exists(tourFiles));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(sneaky));
    // is_symlink looks at the link itself. exists would follow it and tell only about the target.
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(ProjectDialogs, AnOpenedBackupStaysListedAndGoesWhenItsProjectCloses)
{
    const wxString copy = kxMakeBackupFileName();
    fs::copy_file(MakeProject("tour.lwproj", "AB"), copy.utf8_string());
    wxJSONValue log(wxJSONTYPE_ARRAY);
    wxJSONValue e(wxJSONTYPE_OBJECT);
    e["file"] = copy;
    e["date"] = "now";
    e["name"] = "Tour";
    log.Append(e);
    // Made with new because it has to go in the middle of the test, while the project opened from
    // it is still open.
    auto* dialog = new CKXProjectBackupDialog(m_main, wxID_ANY, "Project Recovery", wxDefaultPosition,
                                              wxSize(480, 320), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ASSERT_TRUE(dialog->SetBackupList(log));
    auto* doc = wxDynamicCast(dialog->OpenItem(0), CKestrixDoc);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsBackupProject());
    // Counts as modified from the start, which is why closing its window brings a question
    // although nothing was edited.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "Demo - Tour.lwproj - Autosaved");
    EXPECT_EQ(dialog->GetItemCount(), 1);
    delete dialog;
    EXPECT_TRUE(fs::exists(copy.utf8_string())) << "kept while its project is open";
    // No to saving is what ends the copy's use: its window closes and the file goes too.
    m_ui->answers = {wxNO};
    CloseWindow(doc);
    EXPECT_EQ(m_ui->Texts(), std::vector<wxString>{"Save changes made to this backup project?"});
    EXPECT_FALSE(fs::exists(copy.utf8_string()));
}

// The middle of a row of the recovery list on the screen; the default point while the list is
// not shown.
wxPoint BackupRowOnScreen(CKXProjectBackupDialog* dialog, int row)
{
    wxRect rect;
    // The order matters: the list is touched only when there is a dialog, and asked for the row
    // only when it is on the screen. A row that does not exist also gives the default position.
    if (!dialog || !dialog->GetList()->IsShownOnScreen() || !dialog->GetList()->GetItemRect(row, rect))
        return wxDefaultPosition;
    // The point lies a third of the way across and half way down: a row at 0,40 that is 300 wide
    // and 20 high gives 100,50 in the list, which is then turned into screen coordinates.
    return dialog->GetList()->ClientToScreen(wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2));
}

// A crashed run's three autosaved projects, offered at the next start and opened as a user
// does: a click on a row and "Open", a double-click on a row, and "Save As..." from a row's
// right-click menu. Closing the dialog then deletes the copy no window holds, the open ones go
// with their projects, and the copy saved elsewhere survives.
TEST_F(ProjectDialogs, RecoveryOpensRowsWithOpenADoubleClickAndSaveAsFromTheRowMenu)
{
    // The projects get one, two and three slides ("A", "AB", "ABC"), so the slide count tells
    // later which copy was opened.
    const char* const names[] = {"Tour", "Guide", "Trip"};
    std::vector<wxString> copies;
    wxJSONValue log(wxJSONTYPE_ARRAY);
    for (int i = 0; i < 3; ++i) {
        copies.push_back(kxMakeBackupFileName());
        fs::copy_file(MakeProject(std::string(names[i]) + ".lwproj", std::string("ABC").substr(0, size_t(i) + 1)),
                      copies.back().utf8_string());
        wxJSONValue e(wxJSONTYPE_OBJECT);
        e["file"] = copies.back();
        e["date"] = wxString::Format("Thu Dec 17 09:0%d:00 2026", i);
        e["name"] = names[i];
        log.Append(e);
    }
    std::string text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(log, text);
    // The log has to be complete before the recovery check reads it; the temporary stream closes
    // at the end of this statement.
    std::ofstream(KXConfig::Get()->GetBackupLogFile().utf8_string()) << text;
    m_main->CheckProjectRecovery();
    auto* dialog = dynamic_cast<CKXProjectBackupDialog*>(wxWindow::FindWindowByName("projectrecovery"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetItemCount(), 3);
    wxListCtrl* list = dialog->GetList();
    // Finds an open document by its file. An opened backup is found under the copy's path, and
    // after "Save As..." under the new path.
    const auto docOf = [&](const wxString& file) -> CKestrixDoc* {
        for (wxDocument* doc : m_docs->GetDocumentsVector())
            if (doc->GetFilename() == file)
                return wxDynamicCast(doc, CKestrixDoc);
        return nullptr;
    };
    // Opening minimizes the dialog; the user brings it back before using it again.
    const auto bringBack = [&] {
        dialog->Iconize(false);
        dialog->Raise();
    };
    // The assertions leave only this lambda, so its callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well. The same holds for pressButton.
    const auto pointAtRow = [&](int row) {
        bringBack();
        ASSERT_TRUE(kxtest::YieldUntil([&] { return BackupRowOnScreen(dialog, row) != wxDefaultPosition; }, 20000));
        ASSERT_TRUE(kxtest::PointInto(list, [&] { return BackupRowOnScreen(dialog, row); }));
    };
    const auto pressButton = [&](wxWindow* button) {
        bringBack();
        ASSERT_TRUE(kxtest::YieldUntil([&] { return button->IsEnabled() && button->IsShownOnScreen(); }, 20000));
        // A button has no window of its own for the pointer to reach: its dialog's is asked.
        ASSERT_TRUE(kxtest::PointInto(dialog, [&] {
            return button->GetScreenRect().GetPosition() + button->GetSize() / 2;
        }));
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    };

    // A click on the first row, then "Open".
    ASSERT_NO_FATAL_FAILURE(pointAtRow(0));
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "1"}));
    // "Open" works on the selected row, so the selection has to be seen before the button is
    // pressed.
    ASSERT_TRUE(kxtest::YieldUntil(
        [&] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == 0; }, 20000));
    ASSERT_NO_FATAL_FAILURE(pressButton(dialog->FindWindow(17100)));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return docOf(copies[0]) != nullptr; }, 30000));
    CKestrixDoc* tour = docOf(copies[0]);
    EXPECT_EQ(tour->GetTitle(), "Demo - Tour.lwproj - Autosaved");
    EXPECT_TRUE(tour->IsBackupProject());
    EXPECT_EQ(tour->GetProject()->GetSlideCount(), 1);

    // A double-click on the second row.
    ASSERT_NO_FATAL_FAILURE(pointAtRow(1));
    // The two clicks come 80 ms apart, close enough to count as one double-click.
    ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(kxtest::YieldUntil([&] { return docOf(copies[1]) != nullptr; }, 30000));
    CKestrixDoc* guide = docOf(copies[1]);
    EXPECT_EQ(guide->GetTitle(), "Demo - Guide.lwproj - Autosaved");
    EXPECT_EQ(guide->GetProject()->GetSlideCount(), 2);

    // "Save As..." from the third row's menu opens it and saves it where the user says.
    const fs::path kept = m_dir / "kept.lwproj";
    m_ui->saveAsPaths = {P(kept)};
    ASSERT_NO_FATAL_FAILURE(pointAtRow(2));
    {
        // The picker must exist before the right click opens the menu, and it stays until the
        // saved document appears.
        kxtest::MenuEntryPicker picker("Save As...");
        ASSERT_TRUE(kxtest::RunXdotoolPumping({"click", "3"}));
        ASSERT_TRUE(kxtest::YieldUntil([&] { return docOf(P(kept)) != nullptr; }, 30000))
            << "entry found: " << picker.Found();
    }
    EXPECT_FALSE(docOf(P(kept))->IsBackupProject()) << "saved elsewhere, it is the user's project now";
    EXPECT_EQ(dialog->GetItemCount(), 3) << "rows stay after opening";

    // "Close": the copy saved elsewhere goes now, the two open ones when their windows close.
    ASSERT_NO_FATAL_FAILURE(pressButton(dialog->FindWindow(wxID_CLOSE)));
    // A closed window may be destroyed a little later, so its name is looked up until it is gone.
    // The dialog pointer must not be used after this.
    ASSERT_TRUE(kxtest::YieldUntil([] { return wxWindow::FindWindowByName("projectrecovery") == nullptr; }, 20000));
    // This copy was opened too, but its document now belongs to the file saved elsewhere, so no
    // window holds the copy any more.
    EXPECT_FALSE(fs::exists(copies[2].utf8_string()));
    EXPECT_TRUE(fs::exists(copies[0].utf8_string()));
    EXPECT_TRUE(fs::exists(copies[1].utf8_string()));
    // Two answers for the two backup projects. The project saved elsewhere has nothing unsaved and
    // needs none.
    m_ui->answers = {wxNO, wxNO};
    CloseWindow(tour);
    CloseWindow(guide);
    CloseWindow(docOf(P(kept)));
    EXPECT_FALSE(fs::exists(copies[0].utf8_string()));
    EXPECT_FALSE(fs::exists(copies[1].utf8_string()));
    CKXProject saved;
    ASSERT_EQ(saved.Open(P(kept), wxString()), 0);
    EXPECT_EQ(saved.GetSlideCount(), 3);
}

} // namespace
