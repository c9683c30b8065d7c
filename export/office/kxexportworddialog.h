// The Word export dialog: fills the lists its layout leaves empty, restores the options used
// last for the project (else anywhere, else the defaults), proposes the output beside the
// project file, keeps the image format, the description place, the JPEG quality, the SCORM
// fields and the template layout's controls in step, checks the output and the template on OK
// and stores the options record in the settings and in the project. It exports nothing
// itself: the export command reads the record afterwards. GUI thread.
#pragma once

#include "export/office/kxexportworddialogui.h"
#include "platform/json/jsonvalue.h"

class CKXProject;

class CKXExportWordDialog : public CKXExportWordDialogUI
{
public:
    CKXExportWordDialog(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos, const wxSize& size, long style);

    // Every member of the record from the controls; no checks, no side effects.
    void GetParams(wxJSONValue& params) const;
    void SaveParams();
    void InitFromParams();

    int GetImageRatio() const;
    int GetDescColumnWidth() const;
    int GetColorOption() const;
    void ApplyImageFormat(bool png);

protected:
    void OnUpdateLayoutOptions(wxUpdateUIEvent& event) override;
    void OnDescriptionChoice(wxCommandEvent& event) override;
    void OnImageFormatChoice(wxCommandEvent& event) override;
    void OnUpdateQualityLabel(wxUpdateUIEvent& event) override;
    void OnUpdateScormOptions(wxUpdateUIEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    void ShowDescWidth(int descPos);
    int Ask(const wxString& text, long style) const;

    CKXProject* m_project;
};
