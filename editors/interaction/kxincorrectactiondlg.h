// Adds one action for an incorrect attempt: the attempt (a named one such as "All" or
// "Second", or a number from 1 up) and the action, edited in the action editor panel. The
// dialog owns neither the action nor the document. GUI thread only.
#pragma once

#include <wx/dialog.h>

class CKXActionEditorPanel;
class CKXSAction;
class KXCommandDocument;
class wxComboBox;

class CKXIncorrectActionDlg : public wxDialog
{
public:
    CKXIncorrectActionDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 400),
                          long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXIncorrectActionDlg() override;

    // The panel offers every type but "Submit"; the attempt starts at "All".
    void SetAction(KXCommandDocument* document, CKXSAction* action);
    // Valid once the dialog ended with wxID_OK.
    int GetAttempt() const { return m_attempt; }
    wxComboBox* GetAttemptCombo() const { return m_attemptCombo; }
    CKXActionEditorPanel* GetPanel() const { return m_panel; }
    void OnOKButtonClicked(wxCommandEvent& event);

private:
    wxComboBox* m_attemptCombo;
    CKXActionEditorPanel* m_panel;
    int m_attempt = 0;
};
