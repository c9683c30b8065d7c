#include "dialogs/kxgotoslidedlg.h"

#include <climits>

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

KXGoToSlideDlg::KXGoToSlideDlg(wxWindow* parent, CKXProject* project)
    : wxDialog(parent, wxID_ANY, _("Go To Slide"), wxDefaultPosition, wxSize(400, 150), wxDEFAULT_DIALOG_STYLE)
{
    auto* grid = new wxFlexGridSizer(2, 5, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Slide number:")), 0, wxALIGN_CENTER_VERTICAL);
    m_number = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "slidenumber");
    grid->Add(m_number, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Slide:")), 0, wxALIGN_CENTER_VERTICAL);
    m_list = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                          "slidelist");
    if (project) {
        int n = 0;
        for (const CKXSlide* slide : project->GetSlideList())
            m_list->Append(wxString::Format("%d. %s", ++n, slide->GetName()));
        if (const int current = project->GetCurrentSlideIndex(); current >= 0)
            m_list->SetSelection(current);
    }
    grid->Add(m_list, 1, wxEXPAND);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    Layout();
    m_number->SetFocus();
}

int KXGoToSlideDlg::GetSlideNumber() const
{
    long typed = 0;
    if (m_number->GetValue().Strip(wxString::both).ToCLong(&typed) && typed > 0 && typed <= INT_MAX)
        return int(typed);
    const int picked = m_list->GetSelection();
    return picked == wxNOT_FOUND ? -1 : picked + 1;
}
