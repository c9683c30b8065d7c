// The layout of the Word export dialog: the pages General and Advanced above OK and Cancel,
// every control with its label, items and tooltip, and its events bound to virtual handlers
// that let the event pass on. CKXExportWordDialog fills the lists left empty here and gives
// the handlers their work.
#pragma once

#include <array>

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

class CKXExportWordDialogUI : public wxDialog
{
public:
    CKXExportWordDialogUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                          const wxSize& size, long style);
    ~CKXExportWordDialogUI() override;

protected:
    virtual void OnUpdateLayoutOptions(wxUpdateUIEvent& event);
    virtual void OnDescriptionChoice(wxCommandEvent& event);
    virtual void OnImageFormatChoice(wxCommandEvent& event);
    virtual void OnUpdateQualityLabel(wxUpdateUIEvent& event);
    virtual void OnUpdateScormOptions(wxUpdateUIEvent& event);
    virtual void OnOK(wxCommandEvent& event);

    wxAuiNotebook* m_notebook;
    wxPanel* m_generalPanel;
    wxCheckBox* m_eventObjectsCheck;
    wxCheckBox* m_tableOfContentsCheck;
    wxCheckBox* m_activeAreaCheck;
    wxStaticText* m_slidesPerPageLabel;
    wxChoice* m_slidesPerPageChoice;
    wxStaticText* m_orientationLabel;
    wxChoice* m_orientationChoice;
    wxCheckBox* m_nativeObjectsCheck;
    wxStaticText* m_descPosLabel;
    wxChoice* m_descPosChoice;
    wxStaticText* m_descWidthLabel;
    wxChoice* m_descWidthChoice;
    wxCheckBox* m_templateLayoutCheck;
    wxStaticBoxSizer* m_imageSizer;
    wxFlexGridSizer* m_imageGrid;
    wxStaticText* m_sizeLabel;
    wxChoice* m_sizeChoice;
    wxStaticText* m_colorDepthLabel;
    wxChoice* m_colorDepthChoice;
    wxStaticText* m_formatLabel;
    wxChoice* m_formatChoice;
    wxStaticText* m_qualityLabel;
    wxSlider* m_qualitySlider;
    wxStaticText* m_qualityValueLabel;
    wxStaticText* m_optLevelLabel;
    wxChoice* m_optLevelChoice;
    wxFilePickerCtrl* m_templatePicker;
    wxFilePickerCtrl* m_outputFilePicker;
    wxPanel* m_advancedPanel;
    wxChoice* m_scormChoice;
    wxTextCtrl* m_scormVersionText;
    wxTextCtrl* m_scormIdentifierText;
    wxTextCtrl* m_scormOrganizationText;
    wxTextCtrl* m_scormItemText;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton* m_okButton;
    wxButton* m_cancelButton;

private:
    // The labels and choices whose state follows "Use Template Layout".
    std::array<wxWindow*, 8> LayoutWindows() const;
};
