// The layout of the template parameter editor: presets (choice, Save, Delete) and the
// parameter grid on the left, the preview browser on the right, OK and Cancel below. The
// four button handlers only pass their events on; the editor dialog overrides them.
#pragma once

#include <wx/dialog.h>

class CKXAjaxParamGridManager;
class wxButton;
class wxChoice;
class wxPanel;
class wxSplitterWindow;
class wxStdDialogButtonSizer;
class wxWebView;

class CKXAjaxTemplateEditorDlgUI : public wxDialog
{
public:
    CKXAjaxTemplateEditorDlgUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(860, 560),
                               long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXAjaxTemplateEditorDlgUI() override;

protected:
    virtual void OnSaveClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveUpdateUI(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnDeleteClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDeleteUpdateUI(wxUpdateUIEvent& event) { event.Skip(); }
    // Sets the sash once the splitter has its size, then disconnects itself.
    void OnSplitterIdle(wxIdleEvent& event);

    wxSplitterWindow* m_splitter = nullptr;
    wxPanel* m_leftPanel = nullptr;
    wxChoice* m_presetChoice = nullptr;
    wxButton* m_saveButton = nullptr;
    wxButton* m_deleteButton = nullptr;
    CKXAjaxParamGridManager* m_paramGrid = nullptr;
    wxPanel* m_rightPanel = nullptr;
    wxWebView* m_webView = nullptr;
    wxStdDialogButtonSizer* m_buttons = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_cancelButton = nullptr;

private:
    void SaveClickThunk(wxCommandEvent& event) { OnSaveClick(event); }
    void SaveUpdateThunk(wxUpdateUIEvent& event) { OnSaveUpdateUI(event); }
    void DeleteClickThunk(wxCommandEvent& event) { OnDeleteClick(event); }
    void DeleteUpdateThunk(wxUpdateUIEvent& event) { OnDeleteUpdateUI(event); }
};
