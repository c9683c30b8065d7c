/*
 * Pairs an attempt number with an action that is edited inside the dialog. SetAction fills the
 * combo and hands the action to the panel, so it belongs before the dialog is shown. OK then
 * parses the attempt, stores it and has the panel save the action; the dialog closes with wxID_OK
 * only when both steps succeed.
 */
#include "editors/interaction/kxincorrectactiondlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "commands/kxdocobserver.h"
#include "editors/interaction/kxactioneditor.h"
#include "model/objects/kxeventmanager.h"

CKXIncorrectActionDlg::CKXIncorrectActionDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* root = new wxBoxSizer(wxVERTICAL);
    auto* attempt = new wxBoxSizer(wxHORIZONTAL);
    attempt->Add(new wxStaticText(this, wxID_ANY, _("Incorrect Attempts")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_attemptCombo = new wxComboBox(this, wxID_ANY);
    attempt->Add(m_attemptCombo, 1, wxALL, 5);
    root->Add(attempt, 0, wxEXPAND);
    m_panel = new CKXActionEditorPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxTAB_TRAVERSAL | wxBORDER_NONE | wxCLIP_CHILDREN);
    root->Add(m_panel, 1, wxEXPAND);
    root->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(root);
    Layout();
    Centre(wxBOTH);
    // The handler sits on the button itself and does not skip the event, so the default closing of
    // wxDialog never runs and OnOKButtonClicked alone decides.
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK)))
        ok->Bind(wxEVT_BUTTON, &CKXIncorrectActionDlg::OnOKButtonClicked, this);
}

CKXIncorrectActionDlg::~CKXIncorrectActionDlg()
{
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK)))
        ok->Unbind(wxEVT_BUTTON, &CKXIncorrectActionDlg::OnOKButtonClicked, this);
}

// A null document is passed on to the panel as a null project.
void CKXIncorrectActionDlg::SetAction(KXCommandDocument* document, CKXSAction* action)
{
    m_panel->SetAction(document ? document->GetProject() : nullptr, action, false);
    m_attemptCombo->Set(kxListAttemptLabels());
    if (!m_attemptCombo->IsListEmpty())
        m_attemptCombo->SetSelection(0);
}

void CKXIncorrectActionDlg::OnOKButtonClicked(wxCommandEvent&)
{
    int attempt = 0;
    // Unparsable text leaves m_attempt as it was and keeps the dialog open with the focus in the
    // combo.
    if (!kxParseAttempt(m_attemptCombo->GetValue(), attempt)) {
        kxShowEditorMessage(_("Invalid attempt"));
        m_attemptCombo->SetFocus();
        return;
    }
    m_attempt = attempt;
    if (m_panel->SaveAction())
        EndModal(wxID_OK);
}
