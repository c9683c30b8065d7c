// The slides whose closed captions become narration, the speech settings and whether the
// captions take the lengths of their speech. The dialog changes nothing itself: the project
// view reads the slides and the flag after OK and converts. GUI thread only.
#pragma once

#include <vector>

#include <wx/dialog.h>

class CKestrixDoc;
class CKXMultipleObjectSlidePanel;
class CKXSlide;
class wxCheckBox;

class CKXBatchConvertCC2AudioDlg : public wxDialog
{
public:
    CKXBatchConvertCC2AudioDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(440, 360),
                               long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~CKXBatchConvertCC2AudioDlg() override;

    // The chosen slides of the project, in project order (not owned).
    std::vector<CKXSlide*> GetSlides() const;
    bool IsExtendDuration() const;

private:
    void OnOK(wxCommandEvent& event);
    void OnSettings(wxCommandEvent& event);

    CKestrixDoc* m_document;
    CKXMultipleObjectSlidePanel* m_slides = nullptr;
    wxCheckBox* m_extend = nullptr;
};
