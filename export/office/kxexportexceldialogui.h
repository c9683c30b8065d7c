// The layout of the Excel export dialog: the pages General and Advanced above OK and Cancel,
// every control with its label, items, initial value and tooltip, and its events bound to
// virtual handlers that let the event pass on. CKXExportExcelDialog fills the lists left
// empty here and gives the handlers their work. GUI thread.
#pragma once

#include <wx/dialog.h>

class wxAuiNotebook;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxFilePickerCtrl;
class wxFlexGridSizer;
class wxPanel;
class wxSlider;
class wxStaticBoxSizer;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;
class wxUpdateUIEvent;

class CKXExportExcelDialogUI : public wxDialog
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

    wxAuiNotebook* m_notebook;
    wxPanel* m_generalPanel;
    wxCheckBox* m_eventObjectsCheck;
    wxCheckBox* m_activeAreaCheck;
    wxStaticText* m_slidesPerPageLabel;
    wxChoice* m_slidesPerPageChoice;
    wxStaticText* m_orientationLabel;
    wxChoice* m_orientationChoice;
    wxStaticText* m_descPosLabel;
    wxChoice* m_descPosChoice;
    wxStaticText* m_descWidthLabel;
    wxChoice* m_descWidthChoice;
    wxCheckBox* m_nativeObjectsCheck;
    wxStaticBoxSizer* m_imageSizer;
    wxFlexGridSizer* m_imageGrid;
    wxStaticText* m_sizeLabel;
    wxChoice* m_sizeChoice;
    wxStaticText* m_colorDepthLabel;
    wxChoice* m_colorDepthChoice;
    wxStaticText* m_formatLabel;
    wxChoice* m_formatChoice;
    wxStaticText* m_qualityLabel;
    wxStaticText* m_optLevelLabel;
    wxChoice* m_optLevelChoice;
    wxSlider* m_qualitySlider;
    wxStaticText* m_qualityValueLabel;
    wxStaticText* m_templateLabel;
    wxFilePickerCtrl* m_templatePicker;
    wxStaticText* m_outputFileLabel;
    wxFilePickerCtrl* m_outputFilePicker;
    wxPanel* m_advancedPanel;
    wxStaticText* m_scormLabel;
    wxChoice* m_scormChoice;
    wxTextCtrl* m_scormVersionText;
    wxTextCtrl* m_scormIdentifierText;
    wxTextCtrl* m_scormOrganizationText;
    wxTextCtrl* m_scormItemText;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton* m_okButton;
    wxButton* m_cancelButton;
};
