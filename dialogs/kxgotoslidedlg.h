// "Go To Slide": the user types a slide number or picks a slide from the list of the
// project's slides. The dialog only reads the project. GUI thread only.
//
// The controls carry names ("slidenumber", "slidelist") so that tests and accessibility
// tools can find them.
#pragma once

#include <wx/dialog.h>

class CKXProject;
class wxChoice;
class wxTextCtrl;

class KXGoToSlideDlg : public wxDialog
{
public:
    KXGoToSlideDlg(wxWindow* parent, CKXProject* project);

    // Counted from 1: the number typed when it reads as a decimal number above 0, else the
    // position of the slide picked in the list, else -1.
    int GetSlideNumber() const;

private:
    wxTextCtrl* m_number = nullptr;
    wxChoice* m_list = nullptr;
};
