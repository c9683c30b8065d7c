// The new project dialog and the preset-size editor on a real X server with a private
// settings store: what OK accepts and refuses, what it and Cancel store, the name field's
// filter, and the editor's buttons on the shared preset list.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "capture/kxcapturepresetsizes.h"
#include "capture/kxcaptureprofiles.h"
#include "core/kxconfigstable.h"
#include "dialogs/kxnewprojectdlg.h"
#include "dialogs/kxpresetsizedlg.h"
#include "tests/document/doctestutil.h"
#include "tests/support/wxguienv.h"

namespace {

// GoogleTest takes ownership of the environment, so nothing here deletes it. The constant exists
// for its initialiser, which registers the environment before the tests run.
const auto* const kEnv = testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment());

TEST(NewProjectPath, OkMendsTheLocationIntoAProjectFile)
{
    struct Case
    {
        const char* location;
        const char* expected;
    };
    // A bare name is put in the stored folder. The project extension is recognised whatever its
    // case and comes back in lower case, while a foreign one such as .txt counts as part of the
    // name. "/w/" names a folder and no file, and the empty result is how that is told.
    const Case cases[] = {
        {"Demo", "/stored/Demo.lwproj"},
        {"/w/Demo.LWPROJ", "/w/Demo.lwproj"},
        {"/w/Demo.txt", "/w/Demo.txt.lwproj"},
        {"/w/Demo", "/w/Demo.lwproj"},
        {"/w/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxMendProjectPath(c.location, "/stored/"), c.expected) << c.location;
}

class NewProjectDialog : public kxtest::DocumentTest
{
protected:
    void TearDown() override
    {
        // The profiles are a singleton and would outlive the test. Dropping them here makes the
        // next test load its own, and it happens while the base fixture is still set up.
        KXSingleton<KXCaptureProfiles>::DestroyInstance();
        DocumentTest::TearDown();
    }

    CKXConfigsTableMan* Settings() { return KXConfig::Get()->GetConfigTable(); }

    template <class T>
    static T* Named(wxWindow* dialog, const char* name)
    {
        // The result is null both when no window below the dialog has the name and when the one
        // found is of another type.
        return dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog));
    }

    static void Click(wxDialog& dialog, int id)
    {
        // The event goes to the dialog itself, so it is the dialog's own handlers that answer, and
        // they have finished when this returns. No event loop is needed, which lets tests click in
        // a dialog that was never shown.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(click);
    }

    // Runs the dialog's modal loop, doing script inside it; the dialog's end code.
    int RunModal(wxDialog& dialog, std::function<void(wxDialog*)> script)
    {
        // The script has to be in place before ShowModal, which blocks until the dialog is ended.
        // It must therefore end the dialog itself, usually with a click on OK or Cancel.
        m_watch.script = std::move(script);
        return dialog.ShowModal();
    }

    // The script is run for each dialog that comes up, nested ones included, and titles keeps
    // their captions in the order they appeared.
    kxtest::DialogWatch m_watch;
};

TEST_F(NewProjectDialog, AFolderIsRefusedAndCancelStoresNothing)
{
    // These are settings that an accepted dialog writes. None is stored beforehand, so an empty
    // value at the end means that neither the refused OK nor Cancel wrote it.
    const std::vector<wxString> keys = {"project.location", "capture.profile", "project.size", "blankpj.slidecount"};
    CKXNewProjectDlg dialog(nullptr, 15, wxID_ANY, "New Project");
    const int result = RunModal(dialog, [&](wxDialog* shown) {
        Named<wxTextCtrl>(shown, "location")->SetValue("/w/");
        Click(dialog, wxID_OK);
        EXPECT_TRUE(shown->IsModal()) << "stays open";
        // The slide count is changed on the blank page so that Cancel has a real edit to throw
        // away.
        dialog.SelectKind(kxNEWPROJECT_BLANK);
        Named<wxSpinCtrl>(shown, "slidecount")->SetValue(4);
        Click(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // The complete list is compared, so the refusal must appear once and Cancel must not add a
    // message of its own.
    EXPECT_EQ(m_ui->Texts(), std::vector<wxString>{"Please specify project filename."});
    for (const wxString& key : keys)
        EXPECT_TRUE(Settings()->GetValue(key).empty()) << key;
}

TEST_F(NewProjectDialog, EveryKindShowsItsOwnPicture)
{
    CKXNewProjectDlg dialog(nullptr, 15, wxID_ANY, "New Project");
    auto* kinds = Named<wxToolBar>(&dialog, "kinds");
    ASSERT_NE(kinds, nullptr);
    for (int kind = 1; kind <= 4; ++kind) {
        const wxToolBarToolBase* tool = kinds->FindById(kind);
        ASSERT_NE(tool, nullptr) << kind;
        // The shipped pictures are drawn with transparent margins; a missing one left an opaque
        // black square in its place.
        const wxImage picture = tool->GetNormalBitmap().ConvertToImage();
        ASSERT_TRUE(picture.IsOk()) << kind;
        EXPECT_EQ(picture.GetSize(), wxSize(48, 48)) << kind;
        int transparent = 0;
        // HasAlpha stands in the loop condition because GetAlpha may not be asked of an image
        // without an alpha channel. Such an image leaves the count at 0 and fails below, as does
        // one whose 48 x 48 pixels all have some opacity.
        for (int y = 0; picture.HasAlpha() && y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                transparent += picture.GetAlpha(x, y) == 0 ? 1 : 0;
        EXPECT_GT(transparent, 0) << "kind " << kind << " shows no picture of its own";
    }
}

TEST_F(NewProjectDialog, OkStoresTheChoicesOfTheBlankKind)
{
    CKXNewProjectDlg dialog(nullptr, 8, wxID_ANY, "New Project");
    EXPECT_EQ(dialog.GetTitle(), "Create Blank Project");
    const wxString path = kxtest::P(m_dir.Path() / "Demo.lwproj");
    const int result = RunModal(dialog, [&](wxDialog* shown) {
        Named<wxTextCtrl>(shown, "location")->SetValue(kxtest::P(m_dir.Path() / "Demo"));
        // The height is left alone, so the 480 expected below is the value the page starts with,
        // and a change of width must not disturb it.
        Named<wxSpinCtrl>(shown, "width")->SetValue(800);
        Named<wxSpinCtrl>(shown, "slidecount")->SetValue(3);
        Click(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    // "Demo" was typed without an extension, and the dialog reports the completed path.
    EXPECT_EQ(dialog.GetProjectPath(), path);
    EXPECT_EQ(dialog.GetProjectSize(), wxSize(800, 480));
    EXPECT_EQ(dialog.GetBlankSlideCount(), 3);
    // What is remembered is the folder, not the project file, and it keeps its closing slash so
    // that a bare name can be appended to it next time.
    EXPECT_EQ(Settings()->GetString("project.location", ""), kxtest::P(m_dir.Path()) + "/");
    EXPECT_EQ(Settings()->GetSize("project.size", wxSize()), wxSize(800, 480));
    // The fallback of -1 cannot be mistaken for the expected 3, so a key that was never written
    // fails here too.
    EXPECT_EQ(Settings()->GetInt("blankpj.slidecount", -1), 3);
    EXPECT_EQ(dialog.GetCaptureProfile(), nullptr);
}

TEST_F(NewProjectDialog, AProjectOpenInAWindowCannotBeReplaced)
{
    const std::filesystem::path path = MakeProject("open.lwproj", "A");
    CKXProject open;
    // The project stays open through the click, because the refusal depends on a live project
    // holding that file.
    ASSERT_EQ(open.Open(kxtest::P(path), wxString()), 0);
    CKXNewProjectDlg dialog(nullptr, 8, wxID_ANY, "New Project");
    // Another spelling of the same file.
    Named<wxTextCtrl>(&dialog, "location")->SetValue(kxtest::P(m_dir.Path() / "." / "open.lwproj"));
    // The typed path has an extra "/./" in it, so comparing the two strings would find no match;
    // the dialog has to recognise the file behind them. The refusal arrives as a recorded text,
    // with no box to answer.
    Click(dialog, wxID_OK);
    ASSERT_EQ(m_ui->Texts().size(), 1u);
    EXPECT_EQ(m_ui->Texts()[0], "The project is open in a window. Please choose another file name.");
    open.Close(false);
}

TEST_F(NewProjectDialog, TheNameCannotCarryASeparatorIntoTheLocation)
{
    CKXNewProjectDlg dialog(nullptr, 8, wxID_ANY, "New Project");
    auto* name = Named<wxTextCtrl>(&dialog, "name");
    auto* location = Named<wxTextCtrl>(&dialog, "location");
    // ChangeValue sends no text event, so the dialog does not take this for an edit by the author,
    // and the location goes on following the name. SetValue would cut that link.
    location->ChangeValue("/w/Untitled.lwproj");
    // As a paste arrives: one change with all of it.
    name->SetValue("../a/b:c");
    // Both slashes and the colon are dropped from "../a/b:c" and the dots stay, which leaves
    // "..abc". With the separators gone, the name can no longer lead out of the /w/ folder.
    EXPECT_EQ(name->GetValue(), "..abc");
    EXPECT_EQ(location->GetValue(), "/w/..abc.lwproj");
    // Once the author edits the location, the name leaves it alone.
    location->SetValue("/x/Mine.lwproj");
    // The SetValue above did send a text event, and that is what marked the location as the
    // author's own.
    name->SetValue("Other");
    EXPECT_EQ(location->GetValue(), "/x/Mine.lwproj");
}

TEST_F(NewProjectDialog, TheCaptureKindHandsOverTheSelectedProfileWithTheProject)
{
    CKXNewProjectDlg dialog(nullptr, 1, wxID_ANY, "New Project");
    EXPECT_EQ(dialog.GetTitle(), "Capture New Project");
    const int result = RunModal(dialog, [&](wxDialog* shown) {
        Named<wxTextCtrl>(shown, "name")->SetValue("Tour");
        Named<wxTextCtrl>(shown, "location")->SetValue(kxtest::P(m_dir.Path() / "Tour.lwproj"));
        Click(dialog, wxID_OK);
    });
    ASSERT_EQ(result, wxID_OK);
    // The chosen profile carries the project with it: OK has written the name and the path into
    // the profile that the dialog hands out.
    KXCaptureSettings* profile = dialog.GetCaptureProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->projectName, "Tour");
    EXPECT_EQ(profile->projectPath, kxtest::P(m_dir.Path() / "Tour.lwproj"));
    // Nothing in the script picks a profile, so the first one, index 0, is selected and stored.
    EXPECT_EQ(Settings()->GetInt("capture.profile", -1), 0);
}

TEST_F(NewProjectDialog, TheCapturePagesQuestionAndEditorBelongToTheDialog)
{
    CKXNewProjectDlg dialog(nullptr, 1, wxID_ANY, "New Project");
    const int before = KXCaptureProfiles::Get()->GetCount();
    std::vector<wxWindow*> parents;
    // The dialog shown, "Create new capture profile" clicked; the question and then the
    // editor are cancelled as they come.
    const int result = RunModal(dialog, [&](wxDialog* shown) {
        // The script is entered again for each nested dialog while its first call is still waiting
        // in the click on "add". Telling the dialogs apart by address keeps the nested ones from
        // clicking "add" again.
        if (shown != &dialog) {
            parents.push_back(shown->GetParent());
            shown->EndModal(wxID_CANCEL);
            return;
        }
        if (auto* add = Named<wxWindow>(shown, "add")) {
            wxCommandEvent click(wxEVT_BUTTON, add->GetId());
            click.SetEventObject(add);
            // This returns after the question and the editor have both been ended, so the Cancel
            // that follows reaches the outer dialog with nothing left open above it.
            add->ProcessWindowEvent(click);
        }
        Click(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(m_watch.titles, (std::vector<wxString>{"Capture New Project", "Create New Capture Profile",
                                                     "Capture Profile Editor"}));
    // The question and the editor must both have the dialog as parent, not the page inside it and
    // not null.
    EXPECT_EQ(parents, (std::vector<wxWindow*>{&dialog, &dialog}));
    EXPECT_EQ(KXCaptureProfiles::Get()->GetCount(), before) << "a cancelled editor adds nothing";
}

TEST_F(NewProjectDialog, PresetMenuEntriesSizeTheBlankPageOrOpenTheEditor)
{
    CKXNewProjectDlg dialog(nullptr, 8, wxID_ANY, "New Project");
    const KXCapturePresetSize* first = KXCapturePresetSizes::Get()->GetAt(0);
    ASSERT_NE(first, nullptr);
    // The menu id of a preset entry is its index in the shared list, so sending the id is enough
    // and no menu has to be opened.
    auto choose = [&](int id) {
        wxCommandEvent entry(wxEVT_MENU, id);
        dialog.ProcessWindowEvent(entry);
    };
    choose(0);
    EXPECT_EQ(Named<wxSpinCtrl>(&dialog, "width")->GetValue(), first->width);
    EXPECT_EQ(Named<wxSpinCtrl>(&dialog, "height")->GetValue(), first->height);
    // Indexes start at 0, so the count itself is the first id with no preset behind it. The width
    // must stay as the previous choice left it.
    choose(KXCapturePresetSizes::Get()->GetCount());
    EXPECT_EQ(Named<wxSpinCtrl>(&dialog, "width")->GetValue(), first->width) << "past the list: nothing";

    m_watch.script = [](wxDialog* editor) {
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        editor->ProcessWindowEvent(cancel);
    };
    choose(kxPRESET_CUSTOMIZE);
    EXPECT_EQ(m_watch.titles, std::vector<wxString>{"Edit Preset Sizes"});
    EXPECT_EQ(Named<wxSpinCtrl>(&dialog, "width")->GetValue(), first->width);
    // The list is dropped last because first points into it and is read until the line above.
    KXSingleton<KXCapturePresetSizes>::DestroyInstance();
}

// The editor as the new project dialog's "Customize..." opens it: the name box runs the width
// of both spin rows, adding keeps the other rows as they are, selection included, and the
// list reaches the settings store when it is shut down, not when the editor closes.
TEST_F(NewProjectDialog, CustomizeEditsTheSharedListAndLeavesStoringToShutDown)
{
    CKXNewProjectDlg dialog(nullptr, 8, wxID_ANY, "New Project");
    // The list is emptied first, so the new row is sure to land at index 2 whatever presets were
    // loaded.
    KXCapturePresetSizes::Get()->Clear();
    KXCapturePresetSizes::Get()->Add({"a", 100, 100});
    KXCapturePresetSizes::Get()->Add({"b", 200, 200});
    // Read after the two rows were added in memory, this is what the store must still hold once
    // the editor has closed.
    const wxString stored = Settings()->GetValue("capture.presets");

    m_watch.script = [](wxDialog* editor) {
        auto* name = Named<wxTextCtrl>(editor, "name");
        auto* width = Named<wxSpinCtrl>(editor, "width");
        auto* height = Named<wxSpinCtrl>(editor, "height");
        auto* list = Named<wxListCtrl>(editor, "presets");
        auto* add = Named<wxButton>(editor, "add");
        ASSERT_TRUE(name && width && height && list && add);
        EXPECT_EQ(name->GetRect().GetLeft(), width->GetRect().GetLeft());
        EXPECT_EQ(name->GetRect().GetRight(), height->GetRect().GetRight());

        // A row is selected before the add, because refilling the list from scratch would lose the
        // selection without changing any text.
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        name->ChangeValue("c");
        wxCommandEvent click(wxEVT_BUTTON, add->GetId());
        click.SetEventObject(add);
        add->ProcessWindowEvent(click);
        ASSERT_EQ(list->GetItemCount(), 3);
        // Column 0 shows the size and column 1 the name. The spin controls were not touched, so
        // 800x600 is the size the editor starts with.
        EXPECT_EQ(list->GetItemText(2, 0), "800x600");
        EXPECT_EQ(list->GetItemText(2, 1), "c");
        EXPECT_EQ(list->GetItemText(0, 1), "a");
        EXPECT_EQ(list->GetSelectedItemCount(), 1);
        EXPECT_TRUE(list->GetItemState(0, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED);

        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        editor->ProcessWindowEvent(cancel);
    };
    wxCommandEvent customize(wxEVT_MENU, kxPRESET_CUSTOMIZE);
    dialog.ProcessWindowEvent(customize);
    ASSERT_EQ(m_watch.titles, std::vector<wxString>{"Edit Preset Sizes"});
    ASSERT_EQ(KXCapturePresetSizes::Get()->GetCount(), 3) << "Cancel keeps what was added";
    EXPECT_EQ(Settings()->GetValue("capture.presets"), stored);

    // Destroying the list writes it out, and the next Get builds a new one from the store. The row
    // read below has therefore made the round trip and is not left over from memory.
    KXSingleton<KXCapturePresetSizes>::DestroyInstance();
    const KXCapturePresetSize* added = KXCapturePresetSizes::Get()->GetAt(2);
    ASSERT_NE(added, nullptr) << "reloaded from the store";
    EXPECT_EQ(added->name, "c");
    EXPECT_EQ(added->width, 800);
    EXPECT_EQ(added->height, 600);
    KXSingleton<KXCapturePresetSizes>::DestroyInstance();
}

class PresetSizeEditor : public kxtest::DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        KXCapturePresetSizes::Get()->Clear();
    }
    void TearDown() override
    {
        // The list is written to the settings when it is destroyed, so this must come before the
        // base class takes the store down.
        KXSingleton<KXCapturePresetSizes>::DestroyInstance();
        DocumentTest::TearDown();
    }
    static bool Enabled(wxWindow* button)
    {
        // The button's state is asked for directly through an update event, without waiting for
        // idle time. If no handler sets a state, the button counts as enabled.
        wxUpdateUIEvent update(button->GetId());
        update.SetEventObject(button);
        button->ProcessWindowEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    }
    static void Press(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
};

TEST_F(PresetSizeEditor, AddStopsAtAHundredAndRemoveTakesTheSelectedRows)
{
    // The list starts one short of the limit, so a single press of Add reaches 100 and must switch
    // the button off.
    for (int i = 0; i < 99; ++i)
        KXCapturePresetSizes::Get()->Add({wxString::Format("p%d", i), 100 + i, 100});
    CKXPresetSizeDlg dialog(nullptr, wxID_ANY, "Edit Preset Sizes", wxDefaultPosition, wxSize(370, 344),
                            wxDEFAULT_DIALOG_STYLE);
    auto* add = dialog.FindWindowByName("add", &dialog);
    auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindowByName("presets", &dialog));
    ASSERT_TRUE(add && list);
    EXPECT_TRUE(Enabled(add));
    Press(add);
    EXPECT_EQ(KXCapturePresetSizes::Get()->GetCount(), 100);
    EXPECT_EQ(list->GetItemText(99, 0), "800x600");
    EXPECT_FALSE(Enabled(add));

    auto* update = dialog.FindWindowByName("update", &dialog);
    auto* remove = dialog.FindWindowByName("remove", &dialog);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Update works on one row, so it is off while two are selected; Remove accepts several.
    EXPECT_FALSE(Enabled(update));
    EXPECT_TRUE(Enabled(remove));
    Press(remove);
    EXPECT_EQ(KXCapturePresetSizes::Get()->GetCount(), 98);
    // Rows 1 and 3 go, so p0, p1, p2, p3, p4 becomes p0, p2, p4. Removing by rising index without
    // allowing for the shift would take p4 in place of p3 and leave p3 at index 2.
    EXPECT_EQ(KXCapturePresetSizes::Get()->GetAt(1)->name, "p2");
    EXPECT_EQ(KXCapturePresetSizes::Get()->GetAt(2)->name, "p4");
    EXPECT_EQ(list->GetItemCount(), 98);
    EXPECT_TRUE(Enabled(add));
}

} // namespace
