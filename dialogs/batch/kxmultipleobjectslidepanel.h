// The slide-range chooser of every batch dialog: all slides, the current slide or the slides
// a range text names, and whether the objects shown over several slides are included. It
// only reads the project; the dialog does the work. GUI thread only.
//
// Controls carry names for tests and accessibility tools: "allslides", "currentslide",
// "specifiedslides", "slidesrange", "includemultislide".
#pragma once

#include <vector>

#include <wx/panel.h>

class CKXProject;
class CKXSlide;
class wxCheckBox;
class wxRadioButton;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class CKXMultipleObjectSlidePanel : public wxPanel
{
public:
    CKXMultipleObjectSlidePanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
    ~CKXMultipleObjectSlidePanel() override;

    // Once, right after construction. The project is borrowed while the dialog is open; null
    // leaves every choice empty.
    void SetProject(CKXProject* project, const wxString& label);
    // Sorted, distinct, 0-based; empty when nothing valid is chosen.
    std::vector<int> GetSlideIndices() const;
    bool IncludeMultiSlideObjects() const;
    // For dialogs that only work on the slides themselves.
    void ShowMultiSlideChoice(bool show);
    // What a batch dialog's OK works on: the chosen slides, then the project slide when the
    // objects shown over several slides are included. Empty after telling the user why
    // nothing can be done, with dialog as the message's parent: "Invalid slide indices" (the
    // chooser then takes the focus) or, when no kind is checked, "No object types selected".
    std::vector<CKXSlide*> TakeBatchSlides(wxWindow* dialog, bool anyKindChecked);

private:
    void OnSpecifiedSlides(wxCommandEvent& event);
    void OnAllOrCurrentSlides(wxCommandEvent& event);

    CKXProject* m_project = nullptr;
    wxStaticBoxSizer* m_box = nullptr;
    wxRadioButton* m_all = nullptr;
    wxStaticText* m_allLabel = nullptr;
    wxRadioButton* m_current = nullptr;
    wxStaticText* m_currentLabel = nullptr;
    wxRadioButton* m_specified = nullptr;
    wxTextCtrl* m_range = nullptr;
    wxCheckBox* m_includeMultiSlide = nullptr;
};
