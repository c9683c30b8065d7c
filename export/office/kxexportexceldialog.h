// The Excel export dialog: fills the lists its layout leaves empty, restores the options used
// last for the project (else anywhere, else the defaults), keeps the image format, the
// description place, the JPEG quality and the SCORM fields in step, checks the output file on
// OK (a binary ".xls" workbook is refused: only ".xlsx" is written) and stores the options
// record in the settings and, when it changed, in the project. It exports nothing itself: the
// entry reads the record afterwards. GUI thread.
#pragma once

#include "export/office/kxexportexceldialogui.h"
#include "platform/json/jsonvalue.h"

class CKXProject;

class CKXExportExcelDialog : public CKXExportExcelDialogUI
{
public:
    CKXExportExcelDialog(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos, const wxSize& size, long style);

    // Every key of the record; no checks, no side effects.
    void GetOptions(wxJSONValue& options) const;
    void SaveOptions();
    void LoadOptions();

    int GetImageRatio() const;
    int GetDescColumnWidth() const;
    int GetColorOption() const;
    // The colour list in its PNG or JPEG form, keeping the selected text where it can, and the
    // quality or the optimisation controls shown.
    void kxFillColorDepthChoice(bool png);

protected:
    void OnDescriptionChoice(wxCommandEvent& event) override;
    void OnImageFormatChoice(wxCommandEvent& event) override;
    void OnQualityLabelUpdateUI(wxUpdateUIEvent& event) override;
    void OnScormFieldUpdateUI(wxUpdateUIEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    void ShowDescWidth(int descPos);
    int Ask(const wxString& text, long style) const;

    CKXProject* m_project;
};
