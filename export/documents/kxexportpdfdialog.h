// The PDF export dialog: fills the lists its layout leaves empty, restores the options used
// last for the project (else anywhere, else the defaults), keeps the image format, the
// description place, the JPEG quality and the SCORM fields in step, checks the output file
// and the password on OK and stores the options record without the password in the settings
// and the project. It exports nothing itself: the export command reads the record (password
// included) afterwards. GUI thread.
#pragma once

#include "export/documents/kxexportpdfdialogui.h"
#include "platform/json/jsonvalue.h"

class CKXProject;

class CKXExportPdfDialog : public CKXExportPDFDialogUI
{
public:
    CKXExportPdfDialog(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos, const wxSize& size, long style);

    // Every key of the record, the password included; no checks, no side effects.
    void GetOptions(wxJSONValue& options) const;
    void SaveParams();
    void LoadParams();

    int GetPageOrientation() const;
    int GetImageRatio() const;
    int GetDescColumnWidth() const;
    int GetColorOption() const;

protected:
    void OnDescPosChanged(wxCommandEvent& event) override;
    void OnFormatChanged(wxCommandEvent& event) override;
    void OnUpdateQualityValue(wxUpdateUIEvent& event) override;
    void OnUpdateScormFields(wxUpdateUIEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    // The colour list in its PNG or JPEG form, keeping the selected text where it can.
    void FillColorDepthChoice(bool png);
    void ShowDescWidth(int descPos);
    int Ask(const wxString& text, long style) const;

    CKXProject* m_project;
};
