/*
 * Builds the slide choice, the speech settings button and the caption-length check box, and reads
 * the choices back for the caller. The slide panel works in indices, which become slide pointers
 * only in GetSlides. OK ends the dialog when at least one slide is chosen or there is no project
 * to choose from; otherwise it shows a message and the dialog stays open.
 */
#include "dialogs/batch/kxbatchconvertcc2audiodlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "dialogs/batch/kxmultipleobjectslidepanel.h"
#include "document/kestrixdoc.h"
#include "model/project/kxproject.h"
#include "widgets/kxdialogfit.h"
#include "widgets/kxttssettingdialog.h"

namespace {

constexpr int kSettingsId = 1;

} // namespace

CKXBatchConvertCC2AudioDlg::CKXBatchConvertCC2AudioDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id,
                                                       const wxString& title, const wxPoint& pos, const wxSize& size,
                                                       long style)
    : wxDialog(parent, id, title, pos, size, style), m_document(document)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_slides = new CKXMultipleObjectSlidePanel(this);
    m_slides->ShowMultiSlideChoice(false);
    // After the choice is hidden: hiding it sizes the panel to its own contents again.
    m_slides->SetMinSize(wxSize(400, -1));
    top->Add(m_slides, 0, wxEXPAND | wxALL, 5);

    auto* speech = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Text To Speech"));
    // The static box is the button's parent, as wxWidgets advises for controls in a static box
    // sizer. The click still reaches the dialog, because command events travel up through the
    // parent windows.
    auto* settings = new wxButton(speech->GetStaticBox(), kSettingsId, _("Settings"));
    speech->Add(settings, 0, wxALL, 5);
    top->Add(speech, 0, wxEXPAND | wxALL, 5);

    m_extend = new wxCheckBox(this, wxID_ANY, _("Extend caption duration to match the duration of generated audio"),
                              wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "extendduration");
    m_extend->SetValue(true);
    top->Add(m_extend, 0, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    kxFitDialog(this);

    m_slides->SetProject(document ? document->GetProject() : nullptr, _("In Slides"));
    // A handler bound here runs before wxDialog's own handling of OK. OnOK does not skip the
    // event, so the dialog stays open when it refuses the choice.
    Bind(wxEVT_BUTTON, &CKXBatchConvertCC2AudioDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CKXBatchConvertCC2AudioDlg::OnSettings, this, kSettingsId);
}

CKXBatchConvertCC2AudioDlg::~CKXBatchConvertCC2AudioDlg()
{
    Unbind(wxEVT_BUTTON, &CKXBatchConvertCC2AudioDlg::OnOK, this, wxID_OK);
    Unbind(wxEVT_BUTTON, &CKXBatchConvertCC2AudioDlg::OnSettings, this, kSettingsId);
}

std::vector<CKXSlide*> CKXBatchConvertCC2AudioDlg::GetSlides() const
{
    std::vector<CKXSlide*> slides;
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!project)
        return slides;
    // An index without a slide is dropped, so the result holds no null pointers.
    for (const int index : m_slides->GetSlideIndices())
        if (CKXSlide* slide = project->GetSlide(index))
            slides.push_back(slide);
    return slides;
}

bool CKXBatchConvertCC2AudioDlg::IsExtendDuration() const
{
    return m_extend->GetValue();
}

void CKXBatchConvertCC2AudioDlg::OnOK(wxCommandEvent&)
{
    // Without a document or project OK still closes the dialog; GetSlides then returns an empty
    // list, which the caller has to expect.
    if (!m_document || !m_document->GetProject() || !m_slides->GetSlideIndices().empty()) {
        EndModal(wxID_OK);
        return;
    }
    wxMessageBox(_("Invalid slide indices"), "Pellora", wxOK | wxCENTRE);
}

void CKXBatchConvertCC2AudioDlg::OnSettings(wxCommandEvent&)
{
    CKXTTSSettingDialog dialog(this, wxID_ANY, _("Text To Speech"), wxDefaultPosition, wxSize(357, 176),
                               wxDEFAULT_DIALOG_STYLE);
    dialog.ShowDontShowAgain(false);
    dialog.ShowModal();
}
