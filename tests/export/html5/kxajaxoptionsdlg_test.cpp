// The private options of a project in a collection export, shown modally on a real X server
// and answered with its own buttons: what OK and Cancel leave in the project's stored options.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "export/html5/dialogs/kxajaxoptionsdlg.h"
#include "export/html5/kxajaxoptions.h"
#include "model/project/kxproject.h"
#include "tests/support/testsupport.h"

namespace {

// What the controls held when the dialog came up, before any edit. A testTime of -1 means that the
// values were never captured.
struct ShownOptions
{
    int testTime = -1;
    wxString version, identifier, organization, item;
};

class PrivateOptions : public testing::Test
{
protected:
    void SetUp() override
    {
        // SetActiveTarget hands back the old target, which the caller then owns. Logging to stderr
        // also keeps messages out of wxWidgets' own log window, which would wait for a user.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        const std::string path = (m_dir.Path() / "one.lwproj").string();
        ASSERT_EQ(m_project.Create(wxString::FromUTF8(path), false, "One", wxString()), 0);
        KXAjaxOptions stored;
        // Files the options under the HTML5 key; Stored() sets the same switch, or it would read
        // from the other key.
        stored.ExportHTML5 = true;
        stored.test_max_time = 25;
        stored.scorm_package_ver = "2.3";
        stored.scorm_package_id = "COURSE_7";
        stored.scorm_org = "Acme Training";
        stored.scorm_item = "Lesson \"one\"";
        stored.zoom_percent = 80;
        kxSaveAjaxOptions(stored, &m_project, false);
    }
    void TearDown() override
    {
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }
    KXAjaxOptions Stored()
    {
        KXAjaxOptions options;
        options.ExportHTML5 = true;
        // False leaves the settings store out, so the result can come only from the project or
        // from the defaults.
        kxLoadAjaxOptions(options, &m_project, false);
        return options;
    }
    // Runs the dialog modally on the record as the collection export does: edit() sees the
    // shown controls, then the button with the given id is clicked. Stores on wxID_OK.
    int Run(int button, const std::function<void(CKXAjaxOptionsDlg&)>& edit, ShownOptions& shown)
    {
        KXAjaxOptions record = Stored();
        const KXAjaxOptions before = record;
        CKXAjaxOptionsDlg dlg(record, nullptr);
        // Queued before ShowModal and run by its event loop, once the dialog is up. The captured
        // references stay valid because ShowModal blocks until the click has closed the dialog.
        dlg.CallAfter([&] {
            shown = {dlg.GetTestTimeSpin()->GetValue(), dlg.GetPackageVersionText()->GetValue(),
                     dlg.GetIdentifierText()->GetValue(), dlg.GetOrganizationText()->GetValue(),
                     dlg.GetItemTitleText()->GetValue()};
            edit(dlg);
            wxWindow* target = dlg.FindWindow(button);
            wxCommandEvent click(wxEVT_BUTTON, button);
            click.SetEventObject(target);
            // The event goes straight to the button's handler and, being a command event, travels
            // up to the dialog as a real click would.
            target->GetEventHandler()->ProcessEvent(click);
        });
        const int result = dlg.ShowModal();
        EXPECT_TRUE(record == before) << "the dialog works on its own copy";
        // GetPrivateOptions copies into the full record, so fields that the dialog does not show,
        // such as the zoom, are saved back unchanged.
        if (result == wxID_OK) {
            dlg.GetPrivateOptions(record);
            kxSaveAjaxOptions(record, &m_project, false);
        }
        return result;
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
};

} // namespace

TEST_F(PrivateOptions, OkStoresTheShownValuesOrTheEditsAndNothingElse)
{
    ShownOptions shown;
    ASSERT_EQ(Run(wxID_OK, [](CKXAjaxOptionsDlg&) {}, shown), wxID_OK);
    EXPECT_EQ(shown.testTime, 25);
    EXPECT_EQ(shown.version, "2.3") << "the record's text replaces the one given at creation";
    EXPECT_EQ(shown.identifier, "COURSE_7");
    EXPECT_EQ(shown.organization, "Acme Training");
    EXPECT_EQ(shown.item, "Lesson \"one\"");
    KXAjaxOptions after = Stored();
    EXPECT_EQ(after.test_max_time, 25);
    EXPECT_EQ(after.scorm_package_ver, "2.3");
    EXPECT_EQ(after.scorm_package_id, "COURSE_7");
    EXPECT_EQ(after.scorm_org, "Acme Training");
    EXPECT_EQ(after.scorm_item, "Lesson \"one\"");
    EXPECT_EQ(after.zoom_percent, 80);

    // Emptied texts are stored empty; the spin keeps the time within its range.
    ASSERT_EQ(Run(wxID_OK,
                  [](CKXAjaxOptionsDlg& dlg) {
                      // The value is beyond the spin's upper limit, so the control holds 3600 and
                      // that is what gets stored.
                      dlg.GetTestTimeSpin()->SetValue(5000);
                      for (wxTextCtrl* text : {dlg.GetPackageVersionText(), dlg.GetIdentifierText(),
                                               dlg.GetOrganizationText(), dlg.GetItemTitleText()})
                          text->ChangeValue(wxString());
                  },
                  shown),
              wxID_OK);
    after = Stored();
    EXPECT_EQ(after.test_max_time, 3600);
    EXPECT_EQ(after.scorm_package_ver, "");
    EXPECT_EQ(after.scorm_package_id, "");
    EXPECT_EQ(after.scorm_org, "");
    EXPECT_EQ(after.scorm_item, "");
    EXPECT_EQ(after.zoom_percent, 80) << "only the private fields are copied";
}

TEST_F(PrivateOptions, CancelAfterEditingLeavesTheProjectsOptions)
{
    const KXAjaxOptions before = Stored();
    // SetUp has already saved into the project, so the mark is cleared for the last check to mean
    // something.
    m_project.SetModified(false);
    ShownOptions shown;
    ASSERT_EQ(Run(wxID_CANCEL,
                  [](CKXAjaxOptionsDlg& dlg) {
                      dlg.GetTestTimeSpin()->SetValue(9);
                      dlg.GetIdentifierText()->ChangeValue("CHANGED");
                  },
                  shown),
              wxID_CANCEL);
    EXPECT_TRUE(Stored() == before);
    EXPECT_FALSE(m_project.IsModified());
}

TEST_F(PrivateOptions, AWiderDialogWidensTheTitlesButNotTheIdentifier)
{
    KXAjaxOptions record = Stored();
    auto* dlg = new CKXAjaxOptionsDlg(record, nullptr);
    dlg->Show();
    EXPECT_GE(dlg->GetSize().x, 460);
    const auto widths = [&] {
        // Lays the controls out at once; otherwise the widths could be read before the size event
        // for the new dialog width has been handled.
        dlg->Layout();
        return std::vector<int>{dlg->GetIdentifierText()->GetSize().x, dlg->GetOrganizationText()->GetSize().x,
                                dlg->GetItemTitleText()->GetSize().x};
    };
    const std::vector<int> narrow = widths();
    // The 200 extra pixels must go in full to the organization and the item title, while the
    // identifier keeps its fixed 180.
    dlg->SetSize(wxSize(dlg->GetSize().x + 200, dlg->GetSize().y));
    const std::vector<int> wide = widths();
    EXPECT_EQ(narrow[0], 180);
    EXPECT_EQ(wide[0], 180);
    EXPECT_EQ(wide[1], narrow[1] + 200);
    EXPECT_EQ(wide[2], narrow[2] + 200);
    // The dialog was shown without a modal loop and has no parent, so the test has to delete it.
    delete dlg;
}
