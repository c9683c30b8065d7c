// The layout of the PowerPoint export dialog: the pages General (rendering options, slide
// layout, image settings, template and output file) and Advanced (the SCORM package) above
// OK and Cancel, every control with its label, items, first value and tool tip, and its events
// bound to virtual handlers that let the event pass on. CKXExportPptDialog fills the lists left
// empty here and gives the handlers their work. GUI thread only.
#pragma once

#include <wx/dialog.h>

#include "export/documents/kxexportdialogparts.h"

class wxAuiNotebook;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxFilePickerCtrl;
class wxPanel;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxUpdateUIEvent;

class CKXExportPptDialogUI : public wxDialog
{
public:
    CKXExportPptDialogUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style);
    ~CKXExportPptDialogUI() override;

protected:
    virtual void OnImageFormatChoice(wxCommandEvent& event);
    virtual void OnUpdateQualityLabel(wxUpdateUIEvent& event);
    virtual void OnUpdateScormOptions(wxUpdateUIEvent& event);
    virtual void OnOK(wxCommandEvent& event);

    wxAuiNotebook* m_notebook;
    wxPanel* m_generalPanel;
    wxCheckBox* m_eventObjectsCheck;
    wxCheckBox* m_activeAreaCheck;
    wxCheckBox* m_slideNameCheck;
    wxCheckBox* m_slideDescCheck;
    wxStaticText* m_advanceLabel;
    wxChoice* m_advanceChoice;
    wxCheckBox* m_fullScreenCheck;
    wxCheckBox* m_nativeObjectsCheck;
    KXExportImageGroup m_image;
    wxStaticText* m_templateLabel;
    wxFilePickerCtrl* m_templatePicker;
    wxStaticText* m_outputFileLabel;
    wxFilePickerCtrl* m_outputFilePicker;
    wxPanel* m_advancedPanel;
    KXExportScormGroup m_scorm;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton* m_okButton;
    wxButton* m_cancelButton;
};
