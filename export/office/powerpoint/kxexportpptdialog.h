// The PowerPoint export dialog: fills the Size list, restores the options last confirmed for
// the project (else in any project, else the defaults), proposes the output file beside the
// project, keeps the image format and the SCORM fields in step, checks the output and the
// template on OK, and stores the options record in the settings (always) and in the project
// (only when it differs). It exports nothing itself: the export command reads the record
// afterwards. GUI thread; the project is the caller's and outlives the dialog.
#pragma once

#include "export/office/powerpoint/kxexportpptdialogui.h"

class CKXProject;
class wxJSONValue;

class CKXExportPptDialog : public CKXExportPptDialogUI
{
public:
    CKXExportPptDialog(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos, const wxSize& size, long style);

    // Every key of the options record, read from the controls; no checks, no side effects.
    void GetParams(wxJSONValue& params) const;
    void InitFromParams();
    void SaveParams();
    int GetImageRatio() const;
    int GetColorOption() const;
    void ApplyImageFormat(bool png);

protected:
    void OnImageFormatChoice(wxCommandEvent& event) override;
    void OnUpdateQualityLabel(wxUpdateUIEvent& event) override;
    void OnUpdateScormOptions(wxUpdateUIEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    int Ask(const wxString& text, const wxString& caption, long style, wxWindow* parent = nullptr) const;

    CKXProject* m_project;
};
