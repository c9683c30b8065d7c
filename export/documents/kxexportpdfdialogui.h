// The layout of the PDF export dialog: the pages General, Advanced and Text Style above OK
// and Cancel, every control with its label, items, initial value and tooltip, and its events
// bound to virtual handlers that let the event pass on. CKXExportPdfDialog fills the lists
// left empty here and gives the handlers their work.
#pragma once

#include <wx/dialog.h>

#include "export/documents/kxexportdialogparts.h"

class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxComboBox;
class wxPanel;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

class CKXExportPDFDialogUI : public wxDialog, protected KXExportDocumentControls
{
public:
    CKXExportPDFDialogUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style);
    ~CKXExportPDFDialogUI() override;

protected:
    virtual void OnUpdateLayoutLabels(wxUpdateUIEvent& event);
    virtual void OnDescPosChanged(wxCommandEvent& event);
    virtual void OnFormatChanged(wxCommandEvent& event);
    virtual void OnUpdateQualityValue(wxUpdateUIEvent& event);
    virtual void OnUpdateScormFields(wxUpdateUIEvent& event);
    virtual void OnOK(wxCommandEvent& event);

    KXExportImageGroup m_image;
    wxCheckBox* m_bookmarksCheck;
    wxStaticText* m_outputFileLabel;
    wxTextCtrl* m_titleText;
    wxTextCtrl* m_subjectText;
    wxTextCtrl* m_keywordsText;
    wxTextCtrl* m_passwordText;
    wxTextCtrl* m_confirmPasswordText;
    wxPanel* m_textStylePanel;
    wxStaticText* m_groupTitleSizeLabel;
    wxComboBox* m_groupTitleSizeCombo;
    wxStaticText* m_groupTitleSpacingLabel;
    wxChoice* m_groupTitleSpacingChoice;
    wxStaticText* m_groupTitleColorLabel;
    wxColourPickerCtrl* m_groupTitleColorPicker;
    wxStaticText* m_slideNameSizeLabel;
    wxComboBox* m_slideNameSizeCombo;
    wxStaticText* m_slideNameSpacingLabel;
    wxChoice* m_slideNameSpacingChoice;
    wxStaticText* m_slideNameColorLabel;
    wxColourPickerCtrl* m_slideNameColorPicker;
    wxStaticText* m_slideDescSizeLabel;
    wxComboBox* m_slideDescSizeCombo;
    wxStaticText* m_slideDescSpacingLabel;
    wxChoice* m_slideDescSpacingChoice;
    wxStaticText* m_slideDescColorLabel;
    wxColourPickerCtrl* m_slideDescColorPicker;

private:
    // One of the three boxes of the Text Style page.
    wxStaticBoxSizer* AddTextStyleBox(const wxString& title, wxStaticText*& sizeLabel, wxComboBox*& size,
                                      wxStaticText*& spacingLabel, wxChoice*& spacing, wxStaticText*& colourLabel,
                                      wxColourPickerCtrl*& colour);
};
