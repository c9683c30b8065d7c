// The layout of the Excel export dialog: the pages General and Advanced above OK and Cancel,
// every control with its label, items, initial value and tooltip, and its events bound to
// virtual handlers that let the event pass on. CKXExportExcelDialog fills the lists left
// empty here and gives the handlers their work. GUI thread.
#pragma once

#include <wx/dialog.h>

#include "export/documents/kxexportdialogparts.h"

class wxCheckBox;
class wxFilePickerCtrl;
class wxStaticText;
class wxUpdateUIEvent;

class CKXExportExcelDialogUI : public wxDialog, protected KXExportDocumentControls
{
public:
    CKXExportExcelDialogUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style);
    ~CKXExportExcelDialogUI() override;

protected:
    virtual void OnLayoutUpdateUI(wxUpdateUIEvent& event);
    virtual void OnDescriptionChoice(wxCommandEvent& event);
    virtual void OnImageFormatChoice(wxCommandEvent& event);
    virtual void OnQualityLabelUpdateUI(wxUpdateUIEvent& event);
    virtual void OnScormFieldUpdateUI(wxUpdateUIEvent& event);
    virtual void OnOK(wxCommandEvent& event);

    wxCheckBox* m_nativeObjectsCheck;
    wxStaticText* m_templateLabel;
    wxFilePickerCtrl* m_templatePicker;
    wxStaticText* m_outputFileLabel;
    wxStaticText* m_scormLabel;
};
