// "Delete Multiple Slide Objects": removes from a range of slides every object of the checked
// kinds, and on request the slides' cursor paths, zoom-and-pan areas and closed captions, as
// one undoable "Delete". The choice of kinds is stored under "ui.delete_multiple_objects" on
// every OK. GUI thread only.
#pragma once

#include <wx/dialog.h>

#include "dialogs/batch/kxmultipleobjectspanel.h"

class CKestrixDoc;
class CKXMultipleObjectSlidePanel;
class wxInitDialogEvent;

class CKXDeleteMultipleObjectsDlgUI : public wxDialog
{
public:
    CKXDeleteMultipleObjectsDlgUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(390, 326),
                                  long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXDeleteMultipleObjectsDlgUI() override;

protected:
    friend class KXBatchKindBoxes;

    virtual void OnInitDialog(wxInitDialogEvent& event) = 0;
    virtual void OnSelectAllAnnotations(wxCommandEvent& event) = 0;
    virtual void OnUpdateSelectAllAnnotations(wxUpdateUIEvent& event) = 0;
    virtual void OnSelectAllInteractions(wxCommandEvent& event) = 0;
    virtual void OnUpdateSelectAllInteractions(wxUpdateUIEvent& event) = 0;
    virtual void OnSelectAllMessages(wxCommandEvent& event) = 0;
    virtual void OnUpdateSelectAllMessages(wxUpdateUIEvent& event) = 0;
    virtual void OnOK(wxCommandEvent& event) = 0;

    KXBatchKindBoxes m_kinds;
    CKXMultipleObjectSlidePanel* m_slides = nullptr;
};

class CKXDeleteMultipleObjectsDlg : public CKXDeleteMultipleObjectsDlgUI
{
public:
    CKXDeleteMultipleObjectsDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id, const wxString& title,
                                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(390, 326),
                                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // Every box of the flagged groups takes value.
    void SetGroupChecks(bool annotations, bool interactions, bool messages, bool value);

protected:
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnSelectAllAnnotations(wxCommandEvent& event) override;
    void OnUpdateSelectAllAnnotations(wxUpdateUIEvent& event) override;
    void OnSelectAllInteractions(wxCommandEvent& event) override;
    void OnUpdateSelectAllInteractions(wxUpdateUIEvent& event) override;
    void OnSelectAllMessages(wxCommandEvent& event) override;
    void OnUpdateSelectAllMessages(wxUpdateUIEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    CKestrixDoc* m_document;
};
