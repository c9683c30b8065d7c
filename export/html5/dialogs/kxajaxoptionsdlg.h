// The private options of one project in a collection export: the Test mode's time limit and
// the four texts that name the SCORM package. The dialog edits its own copy of the record;
// the caller takes the five values with GetPrivateOptions after wxID_OK.
#pragma once

#include <wx/dialog.h>

#include "export/html5/kxajaxoptions.h"

class wxSpinCtrl;
class wxStdDialogButtonSizer;
class wxTextCtrl;

class CKXAjaxOptionsDlg : public wxDialog
{
public:
    CKXAjaxOptionsDlg(const KXAjaxOptions& options, wxWindow* parent, wxWindowID id = wxID_ANY,
                      const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxSize(460, 246),
                      long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    // Copies the five private fields, and nothing else, into the record.
    void GetPrivateOptions(KXAjaxOptions& options) const;

    wxSpinCtrl* GetTestTimeSpin() const { return m_testTime; }
    wxTextCtrl* GetPackageVersionText() const { return m_packageVersion; }
    wxTextCtrl* GetIdentifierText() const { return m_identifier; }
    wxTextCtrl* GetOrganizationText() const { return m_organization; }
    wxTextCtrl* GetItemTitleText() const { return m_itemTitle; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);

    KXAjaxOptions m_options;
    wxSpinCtrl* m_testTime = nullptr;
    wxTextCtrl* m_packageVersion = nullptr;
    wxTextCtrl* m_identifier = nullptr;
    wxTextCtrl* m_organization = nullptr;
    wxTextCtrl* m_itemTitle = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
};
