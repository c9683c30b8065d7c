// "Change Transition Effects for Multiple Objects": the entrance and exit effects of every
// object on a range of slides, set in one undoable command when the user presses OK. Either
// effect can be left as each object has it. GUI thread only.
//
// The controls carry names ("fromslide", "toslide", "entrancetype", "entranceduration",
// "entrancedirection", and the same with "exit") so that tests and accessibility tools can
// find them.
#pragma once

#include <wx/dialog.h>

class CKestrixDoc;
class wxChoice;
class wxSpinCtrl;

class CKXMultipleObjectsAnimationDlg : public wxDialog
{
public:
    CKXMultipleObjectsAnimationDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                   long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // What OK does: the chosen effects on the objects of the chosen slides, one command; false
    // when nothing changed.
    bool ApplyEffects();

private:
    struct EffectControls
    {
        wxChoice* type = nullptr;
        wxSpinCtrl* duration = nullptr;
        wxChoice* direction = nullptr;
    };
    void AddEffectRow(wxSizer* sizer, const wxString& label, const wxString& name, EffectControls& row);
    void OnOK(wxCommandEvent& event);

    CKestrixDoc* m_document;
    wxSpinCtrl* m_from = nullptr;
    wxSpinCtrl* m_to = nullptr;
    EffectControls m_entrance;
    EffectControls m_exit;
};
