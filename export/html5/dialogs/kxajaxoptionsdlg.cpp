/*
 * Edits the Test mode time limit and four SCORM texts on a private copy of an options record. The
 * constructor copies the record and builds the controls, the init event fills them from the copy,
 * and OK writes them back to it. The caller then pulls the five values out of the copy. Cancel
 * leaves the copy as it was, so the caller's record changes only through that last call.
 */
#include "export/html5/dialogs/kxajaxoptionsdlg.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CKXAjaxOptionsDlg::CKXAjaxOptionsDlg(const KXAjaxOptions& options, wxWindow* parent, wxWindowID id,
                                     const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title.empty() ? _("AJAX Options") : title, pos, size, style)
{
    m_options = options;
    SetMinSize(wxSize(460, -1));

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* testBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Test Mode Options")), wxHORIZONTAL);
    testBox->Add(new wxStaticText(testBox->GetStaticBox(), wxID_ANY, _("Total Max Time (minutes)")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The unit is minutes, so the upper bound of 3600 is 60 hours. The lower bound has to stay 0
    // because that value turns the limit off.
    m_testTime = new wxSpinCtrl(testBox->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 0, 3600, 0);
    m_testTime->SetToolTip(
        _("Maximum time allowed in minutes for Test mode. Set this value to 0 (zero) to disable"));
    testBox->Add(m_testTime, 0, wxALL, 5);
    mainSizer->Add(testBox, 0, wxEXPAND | wxALL, 5);

    auto* scormBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("SCORM Options")), wxVERTICAL);
    wxWindow* box = scormBox->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    // Only the field column grows, so extra width goes to the text fields and the labels keep
    // theirs.
    grid->AddGrowableCol(1);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    grid->Add(new wxStaticText(box, wxID_ANY, _("Package Version")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    // This text and the identifier's are only starting contents; OnInitDialog replaces both with
    // the record's values when the dialog is shown.
    m_packageVersion = new wxTextCtrl(box, wxID_ANY, _("1.0"), wxDefaultPosition, wxSize(80, -1));
    versionRow->Add(m_packageVersion, 0, wxALIGN_CENTER_VERTICAL);
    versionRow->AddSpacer(5);
    versionRow->Add(new wxStaticText(box, wxID_ANY, _("Identifier"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT),
                    1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_identifier = new wxTextCtrl(box, wxID_ANY, _("SCORM_PACKAGE"), wxDefaultPosition, wxSize(180, -1));
    // Equal minimum and maximum widths pin the field at 180 pixels, while the label before it,
    // with proportion 1, takes up the slack in the row.
    m_identifier->SetMinSize(wxSize(180, -1));
    m_identifier->SetMaxSize(wxSize(180, -1));
    versionRow->Add(m_identifier, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(versionRow, 1, wxEXPAND);

    grid->Add(new wxStaticText(box, wxID_ANY, _("Organization Title")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    m_organization = new wxTextCtrl(box, wxID_ANY, wxString());
    grid->Add(m_organization, 1, wxEXPAND);

    grid->Add(new wxStaticText(box, wxID_ANY, _("Item Title")), 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    m_itemTitle = new wxTextCtrl(box, wxID_ANY, wxString());
    grid->Add(m_itemTitle, 1, wxEXPAND);

    scormBox->Add(grid, 1, wxEXPAND | wxALL, 5);
    mainSizer->Add(scormBox, 0, wxEXPAND | wxALL, 5);

    m_buttons = new wxStdDialogButtonSizer();
    m_buttons->AddButton(new wxButton(this, wxID_OK));
    m_buttons->AddButton(new wxButton(this, wxID_CANCEL));
    // Realize puts the buttons into the platform's usual order, so it must come after both
    // AddButton calls.
    m_buttons->Realize();
    mainSizer->Add(m_buttons, 0, wxEXPAND | wxALL, 5);

    SetSizer(mainSizer);
    Layout();
    // Fit sizes the window to its contents, so it overrides the size passed in. Centring comes
    // last because it depends on the final size.
    mainSizer->Fit(this);
    Centre(wxBOTH);

    Bind(wxEVT_INIT_DIALOG, &CKXAjaxOptionsDlg::OnInitDialog, this);
    // Bound on the button itself, so OnOK sees the click before the dialog's standard OK handling.
    // As OnOK does not skip the event, that handling never runs and OnOK must close the dialog
    // itself.
    FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, &CKXAjaxOptionsDlg::OnOK, this);
}

void CKXAjaxOptionsDlg::OnInitDialog(wxInitDialogEvent& event)
{
    m_testTime->SetValue(m_options.test_max_time);
    // ChangeValue sets the text without sending a text event, unlike SetValue, so filling the
    // fields does not look like typing.
    m_packageVersion->ChangeValue(m_options.scorm_package_ver);
    m_identifier->ChangeValue(m_options.scorm_package_id);
    m_organization->ChangeValue(m_options.scorm_org);
    m_itemTitle->ChangeValue(m_options.scorm_item);
    // Skipping lets the standard init handling of wxDialog run as well.
    event.Skip();
}

void CKXAjaxOptionsDlg::OnOK(wxCommandEvent&)
{
    m_options.test_max_time = m_testTime->GetValue();
    m_options.scorm_package_ver = m_packageVersion->GetValue();
    m_options.scorm_package_id = m_identifier->GetValue();
    m_options.scorm_org = m_organization->GetValue();
    m_options.scorm_item = m_itemTitle->GetValue();
    EndDialog(wxID_OK);
}

// Reads the stored copy and not the controls. Before OK, or after Cancel, it therefore yields the
// values given to the constructor, not what was typed.
void CKXAjaxOptionsDlg::GetPrivateOptions(KXAjaxOptions& options) const
{
    options.test_max_time = m_options.test_max_time;
    options.scorm_package_ver = m_options.scorm_package_ver;
    options.scorm_package_id = m_options.scorm_package_id;
    options.scorm_org = m_options.scorm_org;
    options.scorm_item = m_options.scorm_item;
}
