// The option dialogs of the HTML slide-show and images exports. Each restores its controls
// from the record stored under its key ("export.html", "export.images"), the project's copy
// before the settings store's, always proposes a folder beside the project file, checks the
// folder on OK and stores the record again: in the settings store every time, in the project
// only when it changed (then marking the project modified). GUI thread only.
#pragma once

#include "export/documents/kxdocumentexportdialogui.h"

class CKXProject;
class wxJSONValue;

class CKXExportHTMLDlg : public CKXExportHTMLDialogUI
{
public:
    CKXExportHTMLDlg(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE);

    void GetOptions(wxJSONValue& options) const;
    void SaveParams();
    void LoadParams();

protected:
    void OnFormatChanged(wxCommandEvent& event) override;
    void OnUpdateQualityValue(wxUpdateUIEvent& event) override;
    void OnUpdateScormFields(wxUpdateUIEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    CKXProject* m_project;
};

class CKXExportToImagesDlg : public CKXExportImageDialogUI
{
public:
    CKXExportToImagesDlg(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                         long style = wxDEFAULT_DIALOG_STYLE);

    bool GetOptions(wxJSONValue& options) const;
    void SaveOptions();
    void LoadOptions();

protected:
    void OnFormatChanged(wxCommandEvent& event) override;
    void OnUpdateQualityValue(wxUpdateUIEvent& event) override;
    void OnUpdateScormFields(wxUpdateUIEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    CKXProject* m_project;
};

// The record stored under key: the project's copy when it holds one that parses, else the
// settings store's; a null value when neither does.
wxJSONValue kxLoadExportRecord(CKXProject* project, const wxString& key);
// Stores the record in the settings store, and in the project when it differs from its copy.
void kxSaveExportRecord(CKXProject* project, const wxString& key, const wxJSONValue& record);
// The folder proposed for an export: <project folder>/<project file's base name>/<leaf>.
wxString kxDefaultExportFolder(CKXProject* project, const wxString& leaf);
