// "Insert Slides From Project": the slides of another project file as thumbnails; on OK copies
// of the chosen ones go in after the current slide as one undoable command, with the
// resources and base styles they use. The dialog holds the other project only while it lives:
// a file it opened itself is closed again unsaved, a project open in another window is only
// borrowed. GUI thread only.
#pragma once

#include <wx/dialog.h>

class CKestrixDoc;
class CKXProject;
class CKXSlideThumbnailCtrl;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

class CKXInsSlideFromProjDlg : public wxDialog
{
public:
    CKXInsSlideFromProjDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 400),
                           long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXInsSlideFromProjDlg() override;

    // Makes the project file at path the source, asking for its password as long as the
    // answer is wrong. The document's own project is refused with a message and the source
    // kept; any other failure leaves no source.
    void OpenProject(const wxString& path);
    void InsertSlides() { DoInsertSlides(); }
    void CloseProject();

    CKXProject* GetSourceProject() const { return m_source; }
    CKXSlideThumbnailCtrl* GetThumbnails() const { return m_thumbnails; }

private:
    void DoInsertSlides();
    // The password loop of a file no window holds; the project on success, else null.
    CKXProject* OpenOwnedProject(const wxString& path, wxWindow* messageParent);
    void OnBrowse(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnDeselectAll(wxCommandEvent& event);
    void OnUpdateSelectAll(wxUpdateUIEvent& event);
    void OnUpdateDeselectAll(wxUpdateUIEvent& event);
    void OnUpdateSelectedCount(wxUpdateUIEvent& event);
    void OnUpdateProjectSize(wxUpdateUIEvent& event);

    CKestrixDoc* m_document;
    CKXProject* m_source = nullptr;
    bool m_ownsSource = false;
    wxTextCtrl* m_path = nullptr;
    wxStaticText* m_size = nullptr;
    CKXSlideThumbnailCtrl* m_thumbnails = nullptr;
    wxStaticText* m_count = nullptr;
};
