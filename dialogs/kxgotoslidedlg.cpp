/*
 * Lets the user name a slide by number or by list entry and closes with wxID_OK only for a slide
 * that exists. The base class builds the controls and binds its virtual handlers; the derived
 * class fills the list when the dialog is initialised and checks the answer on OK. Callers read
 * the result with GetSlideNumber, which counts from 1.
 */
#include "dialogs/kxgotoslidedlg.h"

#include <climits>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

namespace {

// Takes the project's lock for the count alone and releases it on return. A null project counts as
// having no slides, so OnOK then refuses every number.
int GoToSlideCount(CKXProject* project)
{
    if (!project)
        return 0;
    wxCriticalSectionLocker lock(project->GetLock());
    return project->GetSlideCount();
}

} // namespace

KXGoToSlideDlg_UI::KXGoToSlideDlg_UI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_label = new wxStaticText(this, wxID_ANY, _("Select or type in slide index"));
    top->Add(m_label, 0, wxALL, 5);
    m_comboBox = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                wxDefaultValidator, "slideindex");
    top->Add(m_comboBox, 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The button does not carry wxID_OK, so wxDialog's own OK handling stays out of it and the
    // bound OnOK decides whether the dialog closes.
    m_okButton = new wxButton(this, wxID_ANY, _("OK"));
    m_okButton->SetDefault();
    m_cancelButton = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->Add(m_okButton, 0, wxALL, 5);
    buttons->Add(m_cancelButton, 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);

    Bind(wxEVT_INIT_DIALOG, &KXGoToSlideDlg_UI::OnInitDialog, this);
    // Binding the base methods is enough: they are virtual, so the call reaches the derived
    // class's overrides.
    m_okButton->Bind(wxEVT_BUTTON, &KXGoToSlideDlg_UI::OnOK, this);
}

KXGoToSlideDlg_UI::~KXGoToSlideDlg_UI()
{
    Unbind(wxEVT_INIT_DIALOG, &KXGoToSlideDlg_UI::OnInitDialog, this);
    m_okButton->Unbind(wxEVT_BUTTON, &KXGoToSlideDlg_UI::OnOK, this);
}

void KXGoToSlideDlg_UI::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
}

void KXGoToSlideDlg_UI::OnOK(wxCommandEvent& event)
{
    event.Skip();
}

KXGoToSlideDlg::KXGoToSlideDlg(wxWindow* parent, CKXProject* project)
    : KXGoToSlideDlg_UI(parent, wxID_ANY, _("Go To Slide"), wxDefaultPosition, wxSize(400, 150),
                        wxDEFAULT_DIALOG_STYLE),
      m_project(project)
{
}

void KXGoToSlideDlg::OnInitDialog(wxInitDialogEvent& event)
{
    // The base transfers the (absent) validators' data; the list is ours to fill.
    event.Skip();
    if (!m_project)
        return;
    const int count = GoToSlideCount(m_project);
    const int current = m_project->GetCurrentSlideIndex();
    for (int i = 0; i < count; ++i) {
        const CKXSlide* slide = m_project->GetSlide(i);
        // A null slide still gets an entry, which keeps list positions equal to slide indexes.
        m_comboBox->Append(wxString::Format("%d. %s", i + 1, slide ? slide->GetName() : wxString()));
    }
    if (current >= 0 && current < count)
        m_comboBox->SetSelection(current);
}

int KXGoToSlideDlg::GetSlideNumber() const
{
    long typed = -1;
    // A picked entry such as "3. Intro" is not a number as a whole, so it fails here and is
    // resolved by its list position below: position 2 gives 3.
    if (!m_comboBox->GetValue().ToLong(&typed, 10))
        typed = -1;
    if (typed > 0 && typed <= INT_MAX)
        return int(typed);
    const int picked = m_comboBox->GetSelection();
    return picked == wxNOT_FOUND ? -1 : picked + 1;
}

void KXGoToSlideDlg::OnOK(wxCommandEvent&)
{
    const int index = GetSlideNumber();
    // With 12 slides, 12 is accepted, while 13 and the -1 for "nothing usable" bring up the
    // message.
    if (index > 0 && index <= GoToSlideCount(m_project)) {
        EndModal(wxID_OK);
        return;
    }
    wxMessageBox(_("Invalid index"), wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
    m_comboBox->SetFocus();
}
