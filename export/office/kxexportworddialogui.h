// The layout of the Word export dialog: the pages General and Advanced above OK and Cancel,
// every control with its label, items and tooltip, and its events bound to virtual handlers
// that let the event pass on. CKXExportWordDialog fills the lists left empty here and gives
// the handlers their work.
#pragma once

#include <array>

#include <wx/dialog.h>

#include "export/documents/kxexportdialogparts.h"

class wxCheckBox;
class wxFilePickerCtrl;
class wxUpdateUIEvent;

class CKXExportWordDialogUI : public wxDialog, protected KXExportDocumentControls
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

    wxCheckBox* m_tableOfContentsCheck;
    wxCheckBox* m_nativeObjectsCheck;
    wxCheckBox* m_templateLayoutCheck;
    wxFilePickerCtrl* m_templatePicker;

private:
    // The labels and choices whose state follows "Use Template Layout".
    std::array<wxWindow*, 8> LayoutWindows() const;
};
