#include "dialogs/batch/kxmultipleobjectslidepanel.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/batch/kxbatchkinds.h"
#include "model/project/kxproject.h"

namespace {

constexpr const char kSlideRangeExample[] = "1,3-6,9";

int LockedSlideCount(CKXProject* project)
{
    if (!project)
        return 0;
    wxCriticalSectionLocker lock(project->GetLock());
    return project->GetSlideCount();
}

} // namespace

CKXMultipleObjectSlidePanel::CKXMultipleObjectSlidePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                         const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    m_box = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    wxWindow* box = m_box->GetStaticBox();
    const wxString tip = _("Enter slide indices, comma/dash separated for inconsecutive/consecutive slides. E.g: 1,3-6,9");

    m_all = new wxRadioButton(box, wxID_ANY, _("All Slides"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                              wxDefaultValidator, "allslides");
    m_allLabel = new wxStaticText(box, wxID_ANY, wxString());
    m_current = new wxRadioButton(box, wxID_ANY, _("Current Slide"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "currentslide");
    m_currentLabel = new wxStaticText(box, wxID_ANY, wxString());
    m_specified = new wxRadioButton(box, wxID_ANY, _("Specified Slides"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "specifiedslides");
    m_specified->SetToolTip(tip);
    m_range = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             "slidesrange");
    m_range->SetToolTip(tip);
    m_range->Disable();
    m_includeMultiSlide = new wxCheckBox(box, wxID_ANY, _("Include objects shown over multiple slides"),
                                         wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "includemultislide");
    m_all->SetValue(true);

    auto* grid = new wxFlexGridSizer(2, 0, 50);
    grid->AddGrowableCol(1);
    const int kFlags = wxALL | wxALIGN_CENTER_VERTICAL;
    grid->Add(m_all, 0, kFlags, 5);
    grid->Add(m_allLabel, 0, kFlags, 5);
    grid->Add(m_current, 0, kFlags, 5);
    grid->Add(m_currentLabel, 0, kFlags, 5);
    grid->Add(m_specified, 0, kFlags, 5);
    grid->Add(m_range, 1, wxALL | wxEXPAND, 5);
    m_box->Add(grid, 0, wxEXPAND | wxALL, 5);
    m_box->Add(m_includeMultiSlide, 0, wxALL, 5);
    SetSizerAndFit(m_box);

    m_specified->Bind(wxEVT_RADIOBUTTON, &CKXMultipleObjectSlidePanel::OnSpecifiedSlides, this);
    m_all->Bind(wxEVT_RADIOBUTTON, &CKXMultipleObjectSlidePanel::OnAllOrCurrentSlides, this);
    m_current->Bind(wxEVT_RADIOBUTTON, &CKXMultipleObjectSlidePanel::OnAllOrCurrentSlides, this);
}

CKXMultipleObjectSlidePanel::~CKXMultipleObjectSlidePanel()
{
    m_specified->Unbind(wxEVT_RADIOBUTTON, &CKXMultipleObjectSlidePanel::OnSpecifiedSlides, this);
    m_all->Unbind(wxEVT_RADIOBUTTON, &CKXMultipleObjectSlidePanel::OnAllOrCurrentSlides, this);
    m_current->Unbind(wxEVT_RADIOBUTTON, &CKXMultipleObjectSlidePanel::OnAllOrCurrentSlides, this);
}

void CKXMultipleObjectSlidePanel::SetProject(CKXProject* project, const wxString& label)
{
    m_box->GetStaticBox()->SetLabel(label);
    m_project = project;
    if (!project)
        return;
    const int count = LockedSlideCount(project);
    const int current = project->GetCurrentSlideIndex();
    if (count < 1)
        return;
    m_allLabel->SetLabel(wxString::Format("1 - %d", count));
    if (current < 0)
        m_current->Disable();
    else
        m_currentLabel->SetLabel(wxString::Format("%d", current + 1));
    // The example is real input: OK on "Specified Slides" without editing takes it.
    m_range->ChangeValue(kSlideRangeExample);

    wxArrayInt selected;
    project->GetSelectedSlideIndices(selected);
    if (selected.size() > 1) {
        const std::vector<int> positions(selected.begin(), selected.end());
        m_specified->SetValue(true);
        m_range->Enable();
        m_range->ChangeValue(kxMakeSlideRangeText(positions));
        m_range->SelectAll();
        m_range->SetFocus();
    }
    Layout();
}

std::vector<int> CKXMultipleObjectSlidePanel::GetSlideIndices() const
{
    const int count = LockedSlideCount(m_project);
    if (m_specified->GetValue())
        return kxParseSlideRange(m_range->GetValue(), count);
    if (m_current->GetValue()) {
        const int current = m_project ? m_project->GetCurrentSlideIndex() : -1;
        if (current >= 0 && current < count)
            return {current};
        return {};
    }
    std::vector<int> all(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        all[size_t(i)] = i;
    return all;
}

bool CKXMultipleObjectSlidePanel::IncludeMultiSlideObjects() const
{
    return m_includeMultiSlide->GetValue();
}

void CKXMultipleObjectSlidePanel::ShowMultiSlideChoice(bool show)
{
    if (!show)
        m_includeMultiSlide->SetValue(false);
    m_includeMultiSlide->Show(show);
    Layout();
    GetSizer()->SetSizeHints(this);
}

void CKXMultipleObjectSlidePanel::OnSpecifiedSlides(wxCommandEvent&)
{
    m_range->Enable();
    m_range->SelectAll();
    m_range->SetFocus();
}

void CKXMultipleObjectSlidePanel::OnAllOrCurrentSlides(wxCommandEvent&)
{
    m_range->Disable();
}

std::vector<CKXSlide*> CKXMultipleObjectSlidePanel::TakeBatchSlides(wxWindow* dialog, bool anyKindChecked)
{
    std::vector<CKXSlide*> slides = kxBatchSlides(m_project, GetSlideIndices(), IncludeMultiSlideObjects());
    if (slides.empty()) {
        wxMessageBox(_("Invalid slide indices"), "Pellora", wxOK | wxCENTRE, dialog);
        SetFocus();
    } else if (!anyKindChecked) {
        wxMessageBox(_("No object types selected"), "Pellora", wxOK | wxCENTRE, dialog);
        slides.clear();
    }
    return slides;
}
