// "Project Properties": the facts of the open project and its descriptive texts, background
// colour and password. One OK or Apply is one undoable "Change project properties" holding an
// action per changed value; nothing changed, nothing submitted. GUI thread only.
#pragma once

#include <wx/dialog.h>

class CKestrixDoc;
class wxButton;
class wxColourPicker;
class wxColourPickerEvent;
class wxNotebook;
class wxTextCtrl;

class CKXProjPropsDlg : public wxDialog
{
public:
    CKXProjPropsDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id, const wxString& title,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(360, 440),
                    long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // The password fields are emptied, so the typed text does not outlive the dialog in them.
    ~CKXProjPropsDlg() override;

    // True when the dialog's state was taken over (also when nothing had changed); false
    // without a project, on mismatched passwords (said in a message, nothing submitted) and
    // when the command failed to run (said too; the project is as before).
    bool ApplyChanges();

private:
    void CreateControls();
    wxWindow* CreateGeneralPage(wxWindow* parent);
    wxWindow* CreateAuthorPage(wxWindow* parent);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);
    void OnColourChanged(wxColourPickerEvent& event);

    CKestrixDoc* m_document;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxTextCtrl* m_size = nullptr;
    wxColourPicker* m_colour = nullptr;
    wxTextCtrl* m_slideCount = nullptr;
    wxTextCtrl* m_duration = nullptr;
    wxTextCtrl* m_location = nullptr;
    wxTextCtrl* m_fileSize = nullptr;
    wxTextCtrl* m_created = nullptr;
    wxTextCtrl* m_modified = nullptr;
    wxTextCtrl* m_author = nullptr;
    wxTextCtrl* m_copyright = nullptr;
    wxTextCtrl* m_homepage = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_confirm = nullptr;
    wxTextCtrl* m_version = nullptr;
    wxButton* m_apply = nullptr;
    wxNotebook* m_book = nullptr;

    wxDECLARE_EVENT_TABLE();
};
