// "Change Style for Multiple Objects": every object of a range of slides that has one base
// style (or none) gets another (or none), as one undoable "Change Style"; a library style is
// brought into the project within the same command. The two styles are stored by uuid under
// "ui.batchstylechange.style1uuid" and "ui.batchstylechange.style2uuid" and found again, in
// the library first, when the dialog opens. GUI thread only.
//
// Controls carry names for tests and accessibility tools: "currentstyle", "selectcurrentstyle",
// "newstyle", "selectnewstyle".
#pragma once

#include <wx/dialog.h>

class CKestrixDoc;
class CKXBaseStyle;
class CKXMultipleObjectSlidePanel;
class wxButton;
class wxInitDialogEvent;
class wxTextCtrl;

class CKXBatchStyleChangeDialog : public wxDialog
{
public:
    CKXBatchStyleChangeDialog(CKestrixDoc* document, wxWindow* parent, wxWindowID id, const wxString& title,
                              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(366, 171),
                              long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXBatchStyleChangeDialog() override;

protected:
    virtual void OnInitDialog(wxInitDialogEvent& event);
    virtual void OnSelectCurrentStyle(wxCommandEvent& event);
    virtual void OnSelectNewStyle(wxCommandEvent& event);
    virtual void OnOK(wxCommandEvent& event);

private:
    // Through the library's base-style picker; false when it was cancelled.
    bool PickStyle(CKXBaseStyle*& style, wxTextCtrl* box);

    CKestrixDoc* m_document;
    CKXBaseStyle* m_currentStyle = nullptr;
    CKXBaseStyle* m_newStyle = nullptr;
    wxTextCtrl* m_currentBox = nullptr;
    wxTextCtrl* m_newBox = nullptr;
    wxButton* m_selectCurrent = nullptr;
    wxButton* m_selectNew = nullptr;
    CKXMultipleObjectSlidePanel* m_slides = nullptr;
};
