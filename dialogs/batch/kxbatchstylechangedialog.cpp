/*
 * Drives one modal exchange around two borrowed style pointers, the style to look for and the
 * style to give, where null means None. OnInitDialog fills both from the settings, the Select
 * buttons replace them through PickStyle, and OnOK turns them and the slide chooser's answer into
 * one command for the document. Pointer and read-only text box change together, so the box shows
 * what OnOK will use. The settings are written only at the end of an OK that got past the imports,
 * so a cancelled or refused run leaves the stored pair as it was.
 */
#include "dialogs/batch/kxbatchstylechangedialog.h"

#include <memory>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "canvas/editing/kxpropertiesdialog.h"
#include "commands/kxcommand.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxuuid.h"
#include "dialogs/batch/kxbatchkinds.h"
#include "dialogs/batch/kxmultipleobjectslidepanel.h"
#include "document/kestrixdoc.h"
#include "editors/propgrid/kxpropgridentries.h"
#include "model/library/kxtemplatemanager.h"
#include "model/project/kxproject.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "widgets/kxdialogfit.h"

namespace {

constexpr const char kCurrentStyleKey[] = "ui.batchstylechange.style1uuid";
constexpr const char kNewStyleKey[] = "ui.batchstylechange.style2uuid";

// A null style is a real choice, not an error, so it needs a name in the box like the others.
wxString StyleName(const CKXBaseStyle* style)
{
    return style ? style->GetName() : _("None");
}

// The library's style of the stored uuid, else the project's; null for none, a text that is
// no uuid, or a style neither holds.
CKXBaseStyle* StoredStyle(const char* key, CKXProject* project)
{
    boost::uuids::uuid uuid;
    // The uuid is read only once the conversion has reported success.
    if (!kxStringToUuid(KXConfig::Get()->GetConfigTable()->GetString(key, wxString()), uuid))
        return nullptr;
    if (CKXStylesTableMan* library = KXTemplateManager::Get()->GetStylesTable())
        if (CKXBaseStyle* style = library->GetBaseStyleByUuid(uuid))
            return style;
    // The project is asked second, so a uuid held by both resolves to the library's object; OnOK
    // imports the style before it is applied.
    CKXStylesTableMan* own = project ? project->GetStylesTable() : nullptr;
    return own ? own->GetBaseStyleByUuid(uuid) : nullptr;
}

} // namespace

CKXBatchStyleChangeDialog::CKXBatchStyleChangeDialog(CKestrixDoc* document, wxWindow* parent, wxWindowID id,
                                                     const wxString& title, const wxPoint& pos, const wxSize& size,
                                                     long style)
    : wxDialog(parent, id, title, pos, size, style), m_document(document)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, _("With all objects"));
    wxWindow* box = group->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 5, 5);
    grid->AddGrowableCol(1);
    // Each call fills one row of the three-column grid, so the Add calls must stay in the order
    // label, box, button: column 1, the box, is the one that grows. text and select refer to
    // members, which the Bind calls further down need set.
    const auto row = [&](const wxString& label, const char* boxName, const char* buttonName, wxTextCtrl*& text,
                         wxButton*& select) {
        grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        text = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                              wxDefaultValidator, boxName);
        grid->Add(text, 1, wxEXPAND);
        select = new wxButton(box, wxID_ANY, _("Select"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              buttonName);
        grid->Add(select, 0, wxALIGN_CENTER_VERTICAL);
    };
    row(_("Having current style"), "currentstyle", "selectcurrentstyle", m_currentBox, m_selectCurrent);
    row(_("Change to style"), "newstyle", "selectnewstyle", m_newBox, m_selectNew);
    group->Add(grid, 1, wxEXPAND | wxALL, 5);
    top->Add(group, 1, wxEXPAND | wxALL, 5);

    m_slides = new CKXMultipleObjectSlidePanel(this);
    m_slides->SetProject(document ? document->GetProject() : nullptr, _("In Slides"));
    m_slides->SetMinSize(wxSize(400, -1));
    top->Add(m_slides, 0, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    SetMinSize(wxSize(400, 200));
    kxFitDialog(this);

    Bind(wxEVT_INIT_DIALOG, &CKXBatchStyleChangeDialog::OnInitDialog, this);
    m_selectCurrent->Bind(wxEVT_BUTTON, &CKXBatchStyleChangeDialog::OnSelectCurrentStyle, this);
    m_selectNew->Bind(wxEVT_BUTTON, &CKXBatchStyleChangeDialog::OnSelectNewStyle, this);
    // Handling wxID_OK without Skip keeps wxDialog's own OK handling from closing the dialog, so
    // OnOK must call EndModal on each path that should close it.
    Bind(wxEVT_BUTTON, &CKXBatchStyleChangeDialog::OnOK, this, wxID_OK);
}

CKXBatchStyleChangeDialog::~CKXBatchStyleChangeDialog()
{
    // The child windows are destroyed by the base class after this body, so the button pointers
    // are still valid here.
    Unbind(wxEVT_INIT_DIALOG, &CKXBatchStyleChangeDialog::OnInitDialog, this);
    m_selectCurrent->Unbind(wxEVT_BUTTON, &CKXBatchStyleChangeDialog::OnSelectCurrentStyle, this);
    m_selectNew->Unbind(wxEVT_BUTTON, &CKXBatchStyleChangeDialog::OnSelectNewStyle, this);
    Unbind(wxEVT_BUTTON, &CKXBatchStyleChangeDialog::OnOK, this, wxID_OK);
}

void CKXBatchStyleChangeDialog::OnInitDialog(wxInitDialogEvent& event)
{
    // Skip lets wxDialog's default initialisation run too, even when there is no project.
    event.Skip();
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!project)
        return;
    m_currentStyle = StoredStyle(kCurrentStyleKey, project);
    m_newStyle = StoredStyle(kNewStyleKey, project);
    m_currentBox->ChangeValue(StyleName(m_currentStyle));
    m_newBox->ChangeValue(StyleName(m_newStyle));
}

// style and box change only after a confirmed answer; a cancelled picker, or none registered,
// leaves the earlier choice in place.
bool CKXBatchStyleChangeDialog::PickStyle(CKXBaseStyle*& style, wxTextCtrl* box)
{
    const auto& pick = KXPropGridEntries::Get().pickLibraryItem;
    if (!pick)
        return false;
    KXPickerRequest request;
    request.parent = this;
    request.document = m_document;
    request.valueType = "kx_vt_base_style";
    request.title = _("Select base style...");
    request.current = style;
    // A style of the library (or a built-in one) opens the library's list, anything else
    // the project's.
    request.sourceFilter = style && style->IsBuiltIn() ? 1 : 2;
    const KXPickerAnswer answer = pick(request);
    if (!answer.confirmed)
        return false;
    // The cast is unchecked: it relies on the picker answering this valueType with a CKXBaseStyle.
    // A confirmed null item is taken as None.
    style = static_cast<CKXBaseStyle*>(answer.item);
    box->ChangeValue(StyleName(style));
    return true;
}

void CKXBatchStyleChangeDialog::OnSelectCurrentStyle(wxCommandEvent&)
{
    PickStyle(m_currentStyle, m_currentBox);
}

void CKXBatchStyleChangeDialog::OnSelectNewStyle(wxCommandEvent&)
{
    PickStyle(m_newStyle, m_newBox);
}

void CKXBatchStyleChangeDialog::OnOK(wxCommandEvent&)
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!project) {
        EndModal(wxID_OK);
        return;
    }
    const std::vector<CKXSlide*> slides = m_slides->TakeBatchSlides(this, true);
    if (slides.empty())
        return;
    // The same style on both sides, two Nones included, would change nothing, so the dialog closes
    // without a command and without storing the pair.
    if (m_currentStyle == m_newStyle) {
        EndModal(wxID_OK);
        return;
    }
    auto command = std::make_unique<KXCommand>(m_document, true, _("Change Style"), nullptr);
    // Local copies go through the import, so the members keep the styles as picked, and it is
    // their uuids that are stored below.
    CKXBaseStyle* current = m_currentStyle;
    CKXBaseStyle* wanted = m_newStyle;
    // A style that cannot join the project changes nothing: the author is told and may
    // choose another.
    if (!kxImportChosenBaseStyle(*command, current, this) || !kxImportChosenBaseStyle(*command, wanted, this))
        return;
    // With current null and wanted a style X, the top-level objects without a base style get X;
    // with the two swapped, those that have X lose it.
    kxAddBatchStyleActions(*command, slides, current, wanted);
    if (!command->GetActions().empty())
        m_document->SubmitCommand(std::move(command));
    CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable();
    // None is written too, replacing the former uuid; otherwise the next opening would bring the
    // old style back.
    settings->SetString(kCurrentStyleKey, m_currentStyle ? kxUuidToString(m_currentStyle->GetUuid()) : wxString());
    settings->SetString(kNewStyleKey, m_newStyle ? kxUuidToString(m_newStyle->GetUuid()) : wxString());
    EndModal(wxID_OK);
}
