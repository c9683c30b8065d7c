/*
 * Hosts two option pages in a notebook and moves their data between the controls and one project.
 * A page is loaded when it becomes the selected one and saved with the other on OK or Apply. The
 * notebook's selection serves as an index into m_pages, so both must receive the pages in the same
 * order. The dialog keeps no settings itself: the pages report whether they were modified and
 * whether a write failed.
 */
#include "dialogs/project/kxprojectconfigdlg.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "dialogs/options/kxcontroloptionpanel.h"
#include "dialogs/options/kxoptiondialog.h"

CKXProjectConfigDialog::CKXProjectConfigDialog(KXCommandDocument* document, wxWindow* parent, wxWindowID id,
                                               const wxString& title, const wxPoint& pos, const wxSize& size,
                                               long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Escape acts as Cancel: nothing is saved.
    SetEscapeId(wxID_CANCEL);
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS);
    // The tab height is fixed, and the widths are measured with the bold font of the selected tab,
    // so that a label still fits when its tab is selected.
    m_notebook->SetTabCtrlHeight(32);
    m_notebook->SetNormalFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    const wxFont selected(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
    m_notebook->SetSelectedFont(selected);
    m_notebook->SetMeasuringFont(selected);

    m_interaction = new CKXInputOptionPanel(m_notebook, wxID_ANY);
    // The document is set before the first Load at the end of the constructor, so that this Load
    // already works on the project.
    m_interaction->SetDocument(document);
    // Index 0 here must be tab 0 of the notebook; LoadSelectedPage and SelectObjectKind rely on
    // it.
    m_pages.push_back(m_interaction);
    m_notebook->AddPage(m_interaction, _("Interaction"), false);
    m_annotation = new CKXControlOptionPanel(m_notebook, wxID_ANY);
    m_annotation->SetDocument(document);
    m_pages.push_back(m_annotation);
    m_notebook->AddPage(m_annotation, _("Annotation"), false);
    top->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK);
    m_apply = new wxButton(this, wxID_APPLY);
    m_cancel = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(m_ok);
    buttons->AddButton(m_apply);
    buttons->AddButton(m_cancel);
    buttons->Realize();
    m_ok->SetDefault();
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);

    kxFitOptionNotebook(this, m_notebook, {m_interaction, m_annotation});

    m_ok->Bind(wxEVT_BUTTON, &CKXProjectConfigDialog::OnOK, this);
    m_apply->Bind(wxEVT_BUTTON, &CKXProjectConfigDialog::OnApply, this);
    m_apply->Bind(wxEVT_UPDATE_UI, &CKXProjectConfigDialog::OnUpdateApply, this);
    m_cancel->Bind(wxEVT_BUTTON, &CKXProjectConfigDialog::OnCancel, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CKXProjectConfigDialog::OnPageChanged, this);
    // The page-change handler was bound after the pages were added, so the first page has to be
    // loaded explicitly.
    LoadSelectedPage();
}

// The notebook and buttons outlive this destructor body, as the base class destroys them later.
// Unbinding keeps an event sent during that time from reaching a dialog whose own part is already
// gone.
CKXProjectConfigDialog::~CKXProjectConfigDialog()
{
    m_ok->Unbind(wxEVT_BUTTON, &CKXProjectConfigDialog::OnOK, this);
    m_apply->Unbind(wxEVT_BUTTON, &CKXProjectConfigDialog::OnApply, this);
    m_apply->Unbind(wxEVT_UPDATE_UI, &CKXProjectConfigDialog::OnUpdateApply, this);
    m_cancel->Unbind(wxEVT_BUTTON, &CKXProjectConfigDialog::OnCancel, this);
    m_notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CKXProjectConfigDialog::OnPageChanged, this);
    m_pages.clear();
}

// Tries the tabs in turn and stops at the first page that accepts the label. A kind found only
// under Annotation therefore loads tab 0, fails there, then loads tab 1 and is selected.
void CKXProjectConfigDialog::SelectObjectKind(const wxString& label)
{
    const std::pair<CKXControlOptionPanel*, size_t> pages[] = {{m_interaction, 0}, {m_annotation, 1}};
    for (const auto& [page, tab] : pages) {
        m_notebook->SetSelection(tab);
        // The notebook does not report a selection made by the program on every toolkit.
        LoadSelectedPage();
        if (page->SelectObjectKind(label))
            return;
    }
}

void CKXProjectConfigDialog::LoadSelectedPage()
{
    const int n = m_notebook->GetSelection();
    // GetSelection gives -1 when no tab is selected; the range test covers that and an emptied
    // m_pages.
    if (n >= 0 && n < static_cast<int>(m_pages.size()))
        m_pages[static_cast<size_t>(n)]->Load();
}

void CKXProjectConfigDialog::OnPageChanged(wxAuiNotebookEvent& event)
{
    LoadSelectedPage();
    // Skipping lets the notebook's further handlers see the event too.
    event.Skip();
}

void CKXProjectConfigDialog::OnUpdateApply(wxUpdateUIEvent& event)
{
    // One modified page is enough to enable Apply.
    event.Enable(std::any_of(m_pages.begin(), m_pages.end(), [](const CKXOptionPage* page) {
        return page->IsModified();
    }));
}

bool CKXProjectConfigDialog::SavePages()
{
    // Both pages save before either result is looked at, so a refused write on the first does not
    // keep the second from being saved.
    for (CKXOptionPage* page : m_pages)
        page->Save();
    if (!m_interaction->HasWriteFailed() && !m_annotation->HasWriteFailed())
        return true;
    wxMessageBox(_("The project's settings could not be saved. Your changes are kept in this dialog."),
                 _("Project Settings"), wxOK | wxICON_ERROR, this);
    return false;
}

void CKXProjectConfigDialog::OnOK(wxCommandEvent&)
{
    // Saves whether or not a page is marked as modified, and closes only on success.
    if (SavePages())
        EndModal(wxID_OK);
}

void CKXProjectConfigDialog::OnApply(wxCommandEvent&)
{
    if (!SavePages())
        return;
    // The flags are cleared only after a full success; after a failed write Apply stays enabled
    // for another try.
    for (CKXOptionPage* page : m_pages)
        page->SetModified(false);
}

void CKXProjectConfigDialog::OnCancel(wxCommandEvent&)
{
    // Discards what the pages have not saved; settings already written by Apply remain.
    EndModal(wxID_CANCEL);
}
