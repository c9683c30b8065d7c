/*
 * Adds one object of a chosen kind to a range of slides as a single command. The choice control's
 * rows are mapped back to KXInsertItem values through m_rows, and OnInsert uses that value to pick
 * the function that fills the command. Cursor paths and closed captions may put a question to the
 * user through AskToGoOn, and a false result from the filling function keeps the command from
 * being submitted. The chosen row is remembered between runs, and the Settings button opens the
 * project settings at the kind shown.
 */
#include "dialogs/batch/kxinsertmultipleobjectsdlg.h"

#include <memory>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "commands/kxcommand.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "dialogs/batch/kxmultipleobjectslidepanel.h"
#include "dialogs/project/kxprojectconfigdlg.h"
#include "document/kestrixdoc.h"
#include "widgets/kxdialogfit.h"

namespace {

// Holds a row number, not a KXInsertItem value or a name, so reordering the rows makes an old
// setting select another kind.
constexpr const char kSelectedIndexKey[] = "ui.insert_multiple_objects.selected_index";

} // namespace

CKXInsertMultipleObjectsDlg::CKXInsertMultipleObjectsDlg(CKestrixDoc* document, wxWindow* parent, wxWindowID id,
                                                         const wxString& title, const wxPoint& pos,
                                                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style), m_document(document)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, _("Insert Object"));
    wxWindow* box = group->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, wxID_ANY, _("Object Type")), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(20, 20);
    m_type = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                          "objecttype");
    // m_rows records where each item landed in the control; SelectedItem searches it the other way
    // round. The labels are translated as they are added, so the control's text is in the user's
    // language.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i] = m_type->Append(wxGetTranslation(kxInsertItemLabel(KXInsertItem(i))));
    m_type->SetSelection(0);
    row->Add(m_type, 1, wxALIGN_CENTER_VERTICAL);
    // The settings are those of the kind chosen beside it: the button ends the kind's row, the
    // stretching choice keeping it at the right.
    m_settings = new wxButton(box, wxID_ANY, _("Settings..."), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "objectsettings");
    row->Add(m_settings, 0, wxALL, 5);
    group->Add(row, 0, wxEXPAND);
    top->Add(group, 0, wxEXPAND | wxALL, 5);

    m_slides = new CKXMultipleObjectSlidePanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                               wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
    m_slides->SetProject(document ? document->GetProject() : nullptr, _("To Slides"));
    m_slides->ShowMultiSlideChoice(false);
    // After the choice is hidden: hiding it sizes the panel to its own contents again.
    m_slides->SetMinSize(wxSize(400, -1));
    top->Add(m_slides, 0, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    kxFitDialog(this);

    // OnInsert takes the OK button without calling Skip, so the dialog stays open unless OnInsert
    // itself calls EndModal.
    Bind(wxEVT_BUTTON, &CKXInsertMultipleObjectsDlg::OnInsert, this, wxID_OK);
    Bind(wxEVT_INIT_DIALOG, &CKXInsertMultipleObjectsDlg::OnInitDialog, this);
    m_settings->Bind(wxEVT_BUTTON, &CKXInsertMultipleObjectsDlg::OnSettings, this);
    m_type->Bind(wxEVT_CHOICE, &CKXInsertMultipleObjectsDlg::OnObjectTypeChanged, this);
}

CKXInsertMultipleObjectsDlg::~CKXInsertMultipleObjectsDlg()
{
    Unbind(wxEVT_BUTTON, &CKXInsertMultipleObjectsDlg::OnInsert, this, wxID_OK);
    Unbind(wxEVT_INIT_DIALOG, &CKXInsertMultipleObjectsDlg::OnInitDialog, this);
    m_settings->Unbind(wxEVT_BUTTON, &CKXInsertMultipleObjectsDlg::OnSettings, this);
    m_type->Unbind(wxEVT_CHOICE, &CKXInsertMultipleObjectsDlg::OnObjectTypeChanged, this);
}

// Count means no match, as when nothing is selected and GetSelection gives -1, a value no appended
// row has.
KXInsertItem CKXInsertMultipleObjectsDlg::SelectedItem() const
{
    const int selection = m_type->GetSelection();
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] == selection)
            return KXInsertItem(i);
    return KXInsertItem::Count;
}

void CKXInsertMultipleObjectsDlg::OnInitDialog(wxInitDialogEvent& event)
{
    const int stored = KXConfig::Get()->GetConfigTable()->GetLong(kSelectedIndexKey, 0);
    // A stored row the choice no longer has keeps the first.
    if (stored >= 0 && stored < int(m_type->GetCount()))
        m_type->SetSelection(stored);
    // SetSelection sends no wxEVT_CHOICE, so the handler is called by hand to bring the Settings
    // button in line with the restored row.
    wxCommandEvent none;
    OnObjectTypeChanged(none);
    event.Skip();
}

// The comparison is between translated texts, so the literal must stay the same as the label
// kxInsertItemLabel gives for closed captions; otherwise the button would stay enabled for them.
void CKXInsertMultipleObjectsDlg::OnObjectTypeChanged(wxCommandEvent&)
{
    // The captions' defaults are no page of the project's settings.
    m_settings->Enable(m_type->GetStringSelection() != _("Closed Caption"));
    Layout();
    Fit();
}

// The settings dialog is made on the first click and reused after that. This dialog is its parent
// and destroys it along with its other children. The kind is selected again before each showing,
// since the choice may have changed in between; it is passed as the translated row text.
void CKXInsertMultipleObjectsDlg::OnSettings(wxCommandEvent&)
{
    if (!m_projectSettings)
        m_projectSettings = new CKXProjectConfigDialog(m_document, this, wxID_ANY, _("Project Settings"),
                                                       wxDefaultPosition, wxSize(600, 490),
                                                       wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    m_projectSettings->SelectObjectKind(m_type->GetStringSelection());
    m_projectSettings->ShowModal();
}

// Any answer other than Yes counts as a refusal.
bool CKXInsertMultipleObjectsDlg::AskToGoOn(const wxString& question)
{
    return wxMessageBox(question, "Pellora", wxYES_NO, this) == wxYES;
}

// Returns false when the insertion is not to go ahead, which makes OnInsert drop the command. The
// callback captures this dialog, so it must not be kept beyond the dialog's life.
bool CKXInsertMultipleObjectsDlg::InsertCursorPaths(KXCommand& command, const std::vector<int>& indices)
{
    return kxAddBatchCursorPaths(command, m_document ? m_document->GetProject() : nullptr, indices,
                                 [this](const wxString& question) { return AskToGoOn(question); });
}

// Zoom areas involve no question, so the result is fixed at true; it is there to give the three
// insert methods the same form for OnInsert's switch.
bool CKXInsertMultipleObjectsDlg::InsertZoomAreas(KXCommand& command, const std::vector<int>& indices)
{
    kxAddBatchZoomAreas(command, m_document ? m_document->GetProject() : nullptr, indices);
    return true;
}

bool CKXInsertMultipleObjectsDlg::InsertClosedCaptions(KXCommand& command, const std::vector<int>& indices)
{
    return kxAddBatchClosedCaptions(command, m_document ? m_document->GetProject() : nullptr, indices,
                                    [this](const wxString& question) { return AskToGoOn(question); });
}

void CKXInsertMultipleObjectsDlg::OnInsert(wxCommandEvent&)
{
    // The row is stored before anything is checked, so it is remembered even if the slide range
    // turns out to be invalid.
    KXConfig::Get()->GetConfigTable()->SetLong(kSelectedIndexKey, m_type->GetSelection());
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!project) {
        EndModal(wxID_OK);
        return;
    }
    // The chooser gives positions rather than slide objects here, and the filling functions take
    // them together with the project. With no positions the user is told and the dialog stays open
    // for another try.
    const std::vector<int> indices = m_slides->GetSlideIndices();
    if (indices.empty()) {
        wxMessageBox(_("Invalid slide indices"), "Pellora", wxOK | wxCENTRE);
        return;
    }
    auto command = std::make_unique<KXCommand>(m_document, true, _("Insert"), nullptr);
    bool goOn = true;
    // The three kinds with a case of their own go through the methods above; the remaining ones
    // share kxAddBatchInsertActions, which is told the item.
    switch (const KXInsertItem item = SelectedItem()) {
    case KXInsertItem::CursorPath:
        goOn = InsertCursorPaths(*command, indices);
        break;
    case KXInsertItem::ZoomNPan:
        goOn = InsertZoomAreas(*command, indices);
        break;
    case KXInsertItem::ClosedCaption:
        goOn = InsertClosedCaptions(*command, indices);
        break;
    default:
        goOn = kxAddBatchInsertActions(*command, project, indices, item, {});
        break;
    }
    // A refusal discards the command with whatever actions it already holds, so no partial
    // insertion reaches the document. An empty command is not submitted either. The dialog closes
    // in each of these cases.
    if (goOn && !command->GetActions().empty())
        m_document->SubmitCommand(std::move(command));
    EndModal(wxID_OK);
}
