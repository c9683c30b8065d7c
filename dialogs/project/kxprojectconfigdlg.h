// "Project Settings": the Interaction and Annotation option pages bound to one project, so
// that they read the project's own defaults of new objects over the application's and write
// them into the project's settings table. Not a command: nothing enters the undo history; a
// project whose defaults were written is marked modified. A write the project's file refuses
// is reported, and the dialog stays open with the edits. GUI thread only.
#pragma once

#include <vector>

#include <wx/dialog.h>

class CKXControlOptionPanel;
class CKXInputOptionPanel;
class CKXOptionPage;
class KXCommandDocument;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxButton;

class CKXProjectConfigDialog : public wxDialog
{
public:
    CKXProjectConfigDialog(KXCommandDocument* document, wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 490),
                           long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXProjectConfigDialog() override;

    // Shows the page that lists the kind (Interaction first) with the kind selected; a kind
    // neither lists leaves the Annotation page shown as it was.
    void SelectObjectKind(const wxString& label);

    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    CKXInputOptionPanel* GetInteractionPage() const { return m_interaction; }
    CKXControlOptionPanel* GetAnnotationPage() const { return m_annotation; }

private:
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnUpdateApply(wxUpdateUIEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void LoadSelectedPage();
    // Every page saves; false, with the message shown, when the project refused a write.
    bool SavePages();

    wxAuiNotebook* m_notebook = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_apply = nullptr;
    wxButton* m_cancel = nullptr;
    CKXInputOptionPanel* m_interaction = nullptr;
    CKXControlOptionPanel* m_annotation = nullptr;
    // Interaction, then Annotation; the notebook owns the pages.
    std::vector<CKXOptionPage*> m_pages;
};
