// "Go To Slide": the user types a slide number or picks a slide from the list of the
// project's slides; a number that names no slide is answered in the dialog, which stays open.
// The dialog only reads the project. GUI thread only.
//
// The combo box carries the name "slideindex" so that tests and accessibility tools can find
// it.
#pragma once

#include <wx/dialog.h>

class CKXProject;
class wxButton;
class wxComboBox;
class wxInitDialogEvent;
class wxStaticText;

// The layout: a label, the editable list of slides and the OK and Cancel buttons. Its
// handlers only let the events go on.
class KXGoToSlideDlg_UI : public wxDialog
{
public:
    KXGoToSlideDlg_UI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                      const wxSize& size, long style);
    ~KXGoToSlideDlg_UI() override;

protected:
    virtual void OnInitDialog(wxInitDialogEvent& event);
    virtual void OnOK(wxCommandEvent& event);

    wxStaticText* m_label = nullptr;
    wxComboBox* m_comboBox = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_cancelButton = nullptr;
};

class KXGoToSlideDlg : public KXGoToSlideDlg_UI
{
public:
    KXGoToSlideDlg(wxWindow* parent, CKXProject* project);

    // Counted from 1: the number typed when the whole text reads as a decimal number above 0,
    // else the position of the entry picked in the list, else -1.
    int GetSlideNumber() const;

protected:
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnOK(wxCommandEvent& event) override;

private:
    CKXProject* m_project;
};
