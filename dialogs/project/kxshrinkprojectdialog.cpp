/*
 * Lays out and runs a modal dialog that deletes a project's unused items and then compacts its
 * file. The UI base class builds the controls and binds their events to virtual handlers, which
 * the derived class implements. Opening the dialog fills the labels and stores the unused items in
 * m_unused, the same list that a later shrink deletes from. That list holds plain pointers into
 * the project, so it is rebuilt after each step here that may remove items. A shrink runs in a
 * fixed order: confirm, lock the controls, delete, drop outside uses of the items, compact, then
 * recount and unlock.
 */
#include "dialogs/project/kxshrinkprojectdialog.h"

#include <memory>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "clipboard/kxclipboard.h"
#include "commands/kxcommand.h"
#include "commands/kxprojectcmdaction.h"
#include "document/kestrixdoc.h"
#include "editors/library/kxlibrarypanel.h"
#include "model/project/kxproject.h"
#include "model/resources/kxwavecache.h"
#include "widgets/kxdialogfit.h"

namespace {

constexpr int kShrinkGap = 5;

} // namespace

// ---- CKXShrinkProjectDialogUI

CKXShrinkProjectDialogUI::CKXShrinkProjectDialogUI(wxWindow* parent, wxWindowID id, const wxString& title,
                                                   const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The -1 leaves the height to the content; only the width has a floor.
    top->SetMinSize(wxSize(480, -1));

    auto* info = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Information"));
    // Controls inside a static box sizer take the box itself as parent, not the dialog.
    wxWindow* infoBox = info->GetStaticBox();
    info->Add(new wxStaticBitmap(infoBox, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)),
              0, wxALL, kShrinkGap);
    // Two columns with 5 pixels between rows and 10 between columns; column 1, the values, takes
    // any extra width.
    auto* grid = new wxFlexGridSizer(2, kShrinkGap, 2 * kShrinkGap);
    grid->AddGrowableCol(1, 1);
    grid->Add(new wxStaticText(infoBox, wxID_ANY, _("Project File Size")));
    m_fileSize = new wxStaticText(infoBox, wxID_ANY, wxString());
    m_fileSize->SetName("filesize");
    grid->Add(m_fileSize, 1, wxEXPAND);
    grid->Add(new wxStaticText(infoBox, wxID_ANY, _("Number of Unused Resources")));
    m_unusedCount = new wxStaticText(infoBox, wxID_ANY, wxString());
    m_unusedCount->SetName("unusedcount");
    grid->Add(m_unusedCount, 1, wxEXPAND);
    info->Add(grid, 1, wxEXPAND | wxALL, kShrinkGap);
    top->Add(info, 0, wxEXPAND | wxALL, kShrinkGap);

    auto* remove = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Delete Resources"));
    m_deleteAll = new wxCheckBox(remove->GetStaticBox(), wxID_ANY, _("Delete All Unused Resources"));
    m_deleteAll->SetName("deleteall");
    remove->Add(m_deleteAll, 1, wxALIGN_CENTER_VERTICAL | wxALL, kShrinkGap);
    m_deleteManually = new wxButton(remove->GetStaticBox(), wxID_ANY, _("Delete Manually"));
    m_deleteManually->SetName("deletemanually");
    remove->Add(m_deleteManually, 0, wxALL, kShrinkGap);
    top->Add(remove, 0, wxEXPAND | wxALL, kShrinkGap);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_status = new wxStaticText(this, wxID_ANY, wxString());
    m_status->SetName("status");
    bottom->Add(m_status, 1, wxALIGN_CENTER_VERTICAL | wxALL, kShrinkGap);
    m_shrink = new wxButton(this, wxID_ANY, _("Shrink"));
    m_shrink->SetName("shrink");
    bottom->Add(m_shrink, 0, wxALL, kShrinkGap);
    // With the id wxID_CANCEL, wxDialog also sends Escape to this button.
    m_close = new wxButton(this, wxID_CANCEL, _("Close"));
    bottom->Add(m_close, 0, wxALL, kShrinkGap);
    top->Add(bottom, 0, wxEXPAND);
    SetSizer(top);
    Layout();

    // Binding the base's virtual methods still reaches the derived overrides. It is done in the
    // base constructor, but the events arrive only once the whole object exists.
    Bind(wxEVT_INIT_DIALOG, &CKXShrinkProjectDialogUI::OnInitDialog, this);
    m_deleteManually->Bind(wxEVT_BUTTON, &CKXShrinkProjectDialogUI::OnDeleteManually, this);
    m_deleteManually->Bind(wxEVT_UPDATE_UI, &CKXShrinkProjectDialogUI::OnUpdateDeleteManually, this);
    m_shrink->Bind(wxEVT_BUTTON, &CKXShrinkProjectDialogUI::OnShrink, this);
    m_close->Bind(wxEVT_BUTTON, &CKXShrinkProjectDialogUI::OnClose, this);
}

CKXShrinkProjectDialogUI::~CKXShrinkProjectDialogUI() = default;

// ---- CKXShrinkProjectDialog

CKXShrinkProjectDialog::CKXShrinkProjectDialog(CKestrixDoc* document, wxWindow* parent)
    : CKXShrinkProjectDialogUI(parent, wxID_ANY, _("Shrink Project")), m_document(document)
{
}

// Without a project both labels stay blank and m_unused stays empty.
void CKXShrinkProjectDialog::OnInitDialog(wxInitDialogEvent& event)
{
    // Skipping lets wxWidgets' own dialog initialisation run as well.
    event.Skip();
    if (CKXProject* project = m_document ? m_document->GetProject() : nullptr) {
        m_fileSize->SetLabel(project->GetFileSizeText());
        CountUnusedResources(project);
    }
    m_deleteAll->SetValue(false);
    kxFitDialog(this);
}

void CKXShrinkProjectDialog::CountUnusedResources(CKXProject* project)
{
    // The result replaces the whole list, so no pointer from an earlier count remains; a null
    // project gives an empty one.
    m_unused = project ? kxFindUnusedItems(*project) : KXUnusedItems();
    m_unusedCount->SetLabel(wxString::Format("%d", int(m_unused.Count())));
}

void CKXShrinkProjectDialog::OnDeleteManually(wxCommandEvent&)
{
    {
        // The inner block destroys the resource dialog before the recount below, which keeps items
        // deleted there from staying in m_unused.
        CKXResourcesDialog resources(m_document, 2, this, wxID_ANY, _("Project Resources"), wxDefaultPosition,
                                     wxSize(500, 420), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        resources.ShowModal();
    }
    CountUnusedResources(m_document ? m_document->GetProject() : nullptr);
}

void CKXShrinkProjectDialog::OnUpdateDeleteManually(wxUpdateUIEvent& event)
{
    // Picking by hand makes no sense while everything is to be deleted. The m_shrinking test stops
    // an update event that arrives during a shrink from enabling the button again.
    event.Enable(!m_shrinking && !m_deleteAll->GetValue());
}

void CKXShrinkProjectDialog::EnableControls(bool enable)
{
    // Set before the loop, so the update handler already agrees with the new state. Unlocking
    // enables all four controls, but if "Delete All" is ticked the next update event disables the
    // manual button again.
    m_shrinking = !enable;
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_shrink, m_close, m_deleteAll, m_deleteManually})
        control->Enable(enable);
}

void CKXShrinkProjectDialog::OnShrink(wxCommandEvent&)
{
    CKXProject* project = m_document ? m_document->GetProject() : nullptr;
    if (!project)
        return;
    // No is the default button, and any answer other than Yes leaves the project untouched.
    if (wxMessageBox(_("Project will be saved and shrinked.\nThis action and all previous actions cannot be undone.\n"
                       "Do you want to proceed?"),
                     _("Shrink Project"), wxYES_NO | wxNO_DEFAULT, nullptr) != wxYES)
        return;
    EnableControls(false);
    m_status->SetLabel(_("Shrinking..."));
    // The work below blocks the event loop, so the status text is painted at once.
    Refresh();
    Update();
    int code;
    {
        wxBusyCursor busy;
        if (m_deleteAll->GetValue() && m_unused.Count() > 0) {
            // Both kinds of item go into one command, with an action only for a kind that has
            // items: three resources and no styles give a single action.
            auto command = std::make_unique<KXCommand>(m_document, true, _("Delete"), nullptr);
            if (!m_unused.resources.empty()) {
                auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_RESOURCES, false);
                for (CKXResourceItemInfo* item : m_unused.resources)
                    action->AddResourceItemParam(item, false);
                command->AddAction(std::move(action));
            }
            if (!m_unused.styles.empty()) {
                auto action = std::make_unique<CKXProjectCmdAction>(kxPROJECT_CMD_REMOVE_BASE_STYLES, false);
                for (CKXBaseStyle* style : m_unused.styles)
                    action->AddBaseStyleParam(style);
                command->AddAction(std::move(action));
            }
            // The deletion has to run before the shrink, which clears the command history and this
            // command with it.
            m_document->SubmitCommand(std::move(command));
        }
        // Nothing that still names a purged item may outlive the shrink: pastes, waveform
        // work and (in ShrinkProject) the undo history.
        KXClipBoard::Get()->RemoveProjectItems(project);
        KXWaveCache::CancelOwnerRequests(project->GetResourcesTable());
        // Zero means success and marks the document as saved; any other code leaves it marked as
        // modified.
        code = m_document->ShrinkProject();
    }
    m_status->SetLabel(code == 0 ? _("Shrinked Successfully") : _("Failed to Shrink"));
    m_fileSize->SetLabel(project->GetFileSizeText());
    // The old pointers may name items that are now gone, so the list is rebuilt before the Shrink
    // button works again.
    CountUnusedResources(project);
    EnableControls(true);
    Layout();
}

void CKXShrinkProjectDialog::OnClose(wxCommandEvent&)
{
    // The result is wxID_CANCEL even after a successful shrink, so a caller cannot tell from it
    // whether one took place.
    EndModal(wxID_CANCEL);
}
