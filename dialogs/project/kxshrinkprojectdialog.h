// "Shrink Project": the project file's size and how many resources and base styles nothing
// uses; deletes them all on request (or lets the author pick in the project's resource
// list), then saves and compacts the file. Nothing done before a shrink can be undone after
// it. GUI thread only.
#pragma once

#include <wx/dialog.h>

#include "model/project/kxunuseditems.h"

class CKestrixDoc;
class CKXProject;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxUpdateUIEvent;

class CKXShrinkProjectDialogUI : public wxDialog
{
public:
    CKXShrinkProjectDialogUI(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(480, 272),
                             long style = wxCAPTION | wxRESIZE_BORDER);
    ~CKXShrinkProjectDialogUI() override;

protected:
    virtual void OnInitDialog(wxInitDialogEvent& event) = 0;
    virtual void OnDeleteManually(wxCommandEvent& event) = 0;
    virtual void OnUpdateDeleteManually(wxUpdateUIEvent& event) = 0;
    virtual void OnShrink(wxCommandEvent& event) = 0;
    virtual void OnClose(wxCommandEvent& event) = 0;

    wxStaticText* m_fileSize = nullptr;
    wxStaticText* m_unusedCount = nullptr;
    wxCheckBox* m_deleteAll = nullptr;
    wxButton* m_deleteManually = nullptr;
    wxStaticText* m_status = nullptr;
    wxButton* m_shrink = nullptr;
    wxButton* m_close = nullptr;
};

class CKXShrinkProjectDialog : public CKXShrinkProjectDialogUI
{
public:
    CKXShrinkProjectDialog(CKestrixDoc* document, wxWindow* parent);

    void CountUnusedResources(CKXProject* project);

protected:
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnDeleteManually(wxCommandEvent& event) override;
    void OnUpdateDeleteManually(wxUpdateUIEvent& event) override;
    void OnShrink(wxCommandEvent& event) override;
    void OnClose(wxCommandEvent& event) override;

private:
    void EnableControls(bool enable);

    CKestrixDoc* m_document;
    KXUnusedItems m_unused;
    bool m_shrinking = false;
};
