/*
 * Splits the dialog in two: the UI base lays out the controls and binds the events, and the
 * derived class supplies the document and the behaviour through the overridden handlers. The
 * select-all handlers just pass their group to the shared check-box helper. OnOK reads the checked
 * kinds, stores them, asks the slide chooser for the slides and submits the resulting command.
 */
#include "dialogs/batch/kxdeletemultipleobjectsdlg.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "dialogs/batch/kxmultipleobjectslidepanel.h"
#include "document/kestrixdoc.h"

namespace {

constexpr const char kDeleteKindsKey[] = "ui.delete_multiple_objects";

} // namespace

CKXDeleteMultipleObjectsDlgUI::CKXDeleteMultipleObjectsDlgUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_kinds.Build(this, _("Delete Objects"), kxDeleteBatchKinds(), 2), 0, wxEXPAND | wxALL, 5);
    m_slides = new CKXMultipleObjectSlidePanel(this);
    top->Add(m_slides, 0, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);
    Centre(wxBOTH);

    // The handlers are pure virtual in this class. Binding them here works because the member
    // pointer is resolved when an event arrives, by which time the derived object is complete.
    Bind(wxEVT_INIT_DIALOG, &CKXDeleteMultipleObjectsDlgUI::OnInitDialog, this);
    m_kinds.BindSelectAll(this, true);
    Bind(wxEVT_BUTTON, &CKXDeleteMultipleObjectsDlgUI::OnOK, this, wxID_OK);
}

CKXDeleteMultipleObjectsDlgUI::~CKXDeleteMultipleObjectsDlgUI()
{
    Unbind(wxEVT_INIT_DIALOG, &CKXDeleteMultipleObjectsDlgUI::OnInitDialog, this);
    m_kinds.BindSelectAll(this, false);
    Unbind(wxEVT_BUTTON, &CKXDeleteMultipleObjectsDlgUI::OnOK, this, wxID_OK);
}

CKXDeleteMultipleObjectsDlg::CKXDeleteMultipleObjectsDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id,
                                                         const wxString& title, const wxPoint& pos,
                                                         const wxSize& size, long style)
    : CKXDeleteMultipleObjectsDlgUI(parent, id, title, pos, size, style), m_document(document)
{
    // The base constructor has already fitted the dialog around a chooser without a project, so
    // the size is worked out again once the project is set.
    m_slides->SetProject(document ? document->GetProject() : nullptr, _("In Slides"));
    Fit();
}

// Groups not flagged keep their checks: (true, false, true, false) clears Annotations and Messages
// and leaves Interactions alone.
void CKXDeleteMultipleObjectsDlg::SetGroupChecks(bool annotations, bool interactions, bool messages, bool value)
{
    if (annotations)
        m_kinds.SetGroupChecks(KXBatchKindGroup::Annotations, value);
    if (interactions)
        m_kinds.SetGroupChecks(KXBatchKindGroup::Interactions, value);
    if (messages)
        m_kinds.SetGroupChecks(KXBatchKindGroup::Messages, value);
}

void CKXDeleteMultipleObjectsDlg::OnInitDialog(wxInitDialogEvent& event)
{
    // Reading and OnOK's writing use the same kind list, so each kind offered here is restored
    // under the member it was stored in.
    m_kinds.SetChecked(KXBatchKindSet::FromJSON(KXConfig::Get()->GetJSONValue(kDeleteKindsKey), kxDeleteBatchKinds()));
    event.Skip();
}

void CKXDeleteMultipleObjectsDlg::OnSelectAllAnnotations(wxCommandEvent&)
{
    m_kinds.SelectAllClicked(KXBatchKindGroup::Annotations);
}

// Runs on wxWidgets' recurring update events, not just after a click, so it must stay cheap.
void CKXDeleteMultipleObjectsDlg::OnUpdateSelectAllAnnotations(wxUpdateUIEvent&)
{
    m_kinds.UpdateSelectAll(KXBatchKindGroup::Annotations);
}

void CKXDeleteMultipleObjectsDlg::OnSelectAllInteractions(wxCommandEvent&)
{
    m_kinds.SelectAllClicked(KXBatchKindGroup::Interactions);
}

void CKXDeleteMultipleObjectsDlg::OnUpdateSelectAllInteractions(wxUpdateUIEvent&)
{
    m_kinds.UpdateSelectAll(KXBatchKindGroup::Interactions);
}

void CKXDeleteMultipleObjectsDlg::OnSelectAllMessages(wxCommandEvent&)
{
    m_kinds.SelectAllClicked(KXBatchKindGroup::Messages);
}

void CKXDeleteMultipleObjectsDlg::OnUpdateSelectAllMessages(wxUpdateUIEvent&)
{
    m_kinds.UpdateSelectAll(KXBatchKindGroup::Messages);
}

void CKXDeleteMultipleObjectsDlg::OnOK(wxCommandEvent&)
{
    const KXBatchKindSet kinds = m_kinds.GetChecked();
    // Stored before the checks below, so the choice is kept even when there is no project or no
    // slide to work on.
    KXConfig::Get()->GetConfigTable()->SetJSON(kDeleteKindsKey, kinds.ToJSON(kxDeleteBatchKinds()));
    if (!m_document || !m_document->GetProject()) {
        EndModal(wxID_OK);
        return;
    }
    // An empty answer leaves the dialog open, so the range or the kinds can be corrected.
    const std::vector<CKXSlide*> slides = m_slides->TakeBatchSlides(this, kinds.Any());
    if (slides.empty())
        return;
    std::unique_ptr<KXCommand> command = kxBuildBatchDeleteCommand(m_document, slides, kinds);
    // Slides holding none of the checked kinds give a command without actions, which is dropped
    // rather than submitted.
    if (!command->GetActions().empty())
        m_document->SubmitCommand(std::move(command));
    EndModal(wxID_OK);
}
