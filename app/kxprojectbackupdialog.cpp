#include "app/kxprojectbackupdialog.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/kxui.h"
#include "app/mainframe.h"
#include "common/kxproduct.h"
#include "document/kestrixdoc.h"
#include "document/kxbackupfolder.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectmanager.h"
#include "platform/json/jsonvalue.h"

namespace {

constexpr int kIdOpen = 17100;
constexpr int kIdSaveAs = 17101;

wxString EntryFile(const wxJSONValue& entry)
{
    return entry.IsObject() && entry["file"].IsString() ? entry["file"].AsString() : wxString();
}

wxString EntryText(const wxJSONValue& entry, const char* key)
{
    return entry.IsObject() && entry[key].IsString() ? entry[key].AsString() : wxString();
}

} // namespace

CKXProjectBackupDialog::CKXProjectBackupDialog(CKXMainFrame* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style, "projectrecovery")
    , m_frame(parent)
    , m_backups(std::make_unique<wxJSONValue>(wxJSONTYPE_ARRAY))
{
    SetMinSize(wxSize(480, 320));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(
        this, wxID_ANY,
        wxString::Format(_("%s has recovered the following files. Save the ones you wish to keep."), kxPRODUCT_NAME));
    text->SetMinSize(wxSize(-1, 40));
    sizer->Add(text, 0, wxALL | wxEXPAND, 8);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    m_list->SetName("backups");
    auto* images = new wxImageList(24, 24, true, 1);
    wxBitmap logo = KXUI::Get()->GetBitmap("app_logo", KXICON_NORMAL, KXICON_24);
    images->Add(logo.IsOk() ? logo : wxBitmap(24, 24));
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    sizer->Add(m_list, 1, wxLEFT | wxRIGHT | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdOpen, _("Open")), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CLOSE, _("Close")));
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 8);
    SetSizer(sizer);
    SetEscapeId(wxID_CLOSE);

    Bind(wxEVT_BUTTON, &CKXProjectBackupDialog::OnOpen, this, kIdOpen);
    Bind(wxEVT_MENU, &CKXProjectBackupDialog::OnOpen, this, kIdOpen);
    Bind(wxEVT_MENU, &CKXProjectBackupDialog::OnSaveAs, this, kIdSaveAs);
    Bind(wxEVT_UPDATE_UI, &CKXProjectBackupDialog::OnUpdateSelection, this, kIdOpen, kIdSaveAs);
    Bind(wxEVT_BUTTON, &CKXProjectBackupDialog::OnClose, this, wxID_CLOSE);
    Bind(wxEVT_CLOSE_WINDOW, &CKXProjectBackupDialog::OnCloseWindow, this);
    Bind(wxEVT_SIZE, &CKXProjectBackupDialog::OnSize, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CKXProjectBackupDialog::OnActivated, this);
    m_list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CKXProjectBackupDialog::OnItemRightClick, this);
}

CKXProjectBackupDialog::~CKXProjectBackupDialog()
{
    DeleteRemainingBackups();
}

bool CKXProjectBackupDialog::SetBackupList(const wxJSONValue& backups)
{
    *m_backups = backups;
    if (!m_backups->IsArray() || m_backups->Size() < 1)
        return false;
    m_list->ClearAll();
    m_list->AppendColumn(_("File"));
    m_list->AppendColumn(_("Autosaved at"));
    SizeColumns();
    // Rows go in at the top, last entry first, so they read in the log's order.
    for (int i = m_backups->Size() - 1; i >= 0; --i) {
        const wxJSONValue& entry = (*m_backups)[i];
        if (!wxFileName::FileExists(EntryFile(entry))) {
            m_backups->Remove(i);
            continue;
        }
        const long row = m_list->InsertItem(0, EntryText(entry, "name") + ".lwproj" + "_Autosaved", 0);
        m_list->SetItem(row, 1, EntryText(entry, "date"));
    }
    return m_list->GetItemCount() > 0;
}

int CKXProjectBackupDialog::GetItemCount() const
{
    return m_list->GetItemCount();
}

wxString CKXProjectBackupDialog::GetItemText(int row, int column) const
{
    return row >= 0 && row < m_list->GetItemCount() ? m_list->GetItemText(row, column) : wxString();
}

wxString CKXProjectBackupDialog::GetItemFile(int row) const
{
    return row >= 0 && row < m_backups->Size() ? EntryFile((*m_backups)[row]) : wxString();
}

void CKXProjectBackupDialog::RemoveRow(int row)
{
    m_list->DeleteItem(row);
    m_backups->Remove(row);
}

wxDocument* CKXProjectBackupDialog::OpenItem(int row, bool saveAs)
{
    if (row < 0 || row >= m_list->GetItemCount() || row >= m_backups->Size())
        return nullptr;
    const wxJSONValue entry = (*m_backups)[row];
    const wxString file = EntryFile(entry);
    if (!wxFileName::FileExists(file)) {
        wxMessageBox(_("The backup file is no longer exits!"), kxPRODUCT_NAME, wxOK | wxCENTRE, nullptr);
        RemoveRow(row);
        return nullptr;
    }
    Iconize(true);
    wxDocument* document = m_frame->OpenProjectFile(file);
    auto* doc = wxDynamicCast(document, CKestrixDoc);
    if (!doc) {
        wxMessageBox(_("Could not open backup project."), kxPRODUCT_NAME, wxOK | wxCENTRE, nullptr);
        return nullptr;
    }
    CKXProject* project = doc->GetProject();
    if (project)
        doc->Modify(true);
    doc->SetBackupProject(true);
    doc->SetTitle((project ? project->GetName() : wxString()) + " - " + EntryText(entry, "name") + ".lwproj" +
                  _(" - Autosaved"));
    doc->SetFilename(doc->GetFilename(), true);
    if (saveAs)
        doc->SaveAs();
    return document;
}

void CKXProjectBackupDialog::OpenBackup(bool saveAs)
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0)
        OpenItem(int(row), saveAs);
}

void CKXProjectBackupDialog::DeleteRemainingBackups()
{
    for (int i = 0; i < m_backups->Size(); ++i) {
        const wxString file = EntryFile((*m_backups)[i]);
        // The log names its files in clear text: only a copy in the backup folder is ever
        // deleted, or left to go with its project; anything else it names is kept. Checked
        // here, as the folder may have changed since the list was read.
        if (!kxIsBackupCopy(file))
            continue;
        if (CKXProject* open = KXProjectManager::Get()->FindProject(file))
            open->SetPermanent(false);
        else
            kxDeleteBackupCopy(file);
    }
    m_backups->Clear();
}

void CKXProjectBackupDialog::OnOpen(wxCommandEvent&)
{
    OpenBackup(false);
}

void CKXProjectBackupDialog::OnSaveAs(wxCommandEvent&)
{
    OpenBackup(true);
}

void CKXProjectBackupDialog::OnActivated(wxListEvent&)
{
    OpenBackup(false);
}

void CKXProjectBackupDialog::OnUpdateSelection(wxUpdateUIEvent& event)
{
    event.Enable(m_list->GetSelectedItemCount() > 0);
}

void CKXProjectBackupDialog::OnItemRightClick(wxListEvent&)
{
    wxMenu menu;
    menu.Append(kIdOpen, _("Open"));
    menu.Append(kIdSaveAs, _("Save As..."));
    PopupMenu(&menu);
}

void CKXProjectBackupDialog::SizeColumns()
{
    if (m_list->GetColumnCount() < 2)
        return;
    const int width = m_list->GetClientSize().x;
    m_list->SetColumnWidth(0, width * 2 / 3);
    m_list->SetColumnWidth(1, width / 3);
}

void CKXProjectBackupDialog::OnSize(wxSizeEvent& event)
{
    event.Skip();
    CallAfter([this] { SizeColumns(); });
}

void CKXProjectBackupDialog::OnClose(wxCommandEvent&)
{
    Destroy();
}

void CKXProjectBackupDialog::OnCloseWindow(wxCloseEvent&)
{
    Destroy();
}
