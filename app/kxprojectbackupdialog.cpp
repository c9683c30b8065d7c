#include "app/kxprojectbackupdialog.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/kestrixdoc.h"
#include "app/mainframe.h"
#include "platform/json/jsonvalue.h"

CKXProjectBackupDialog::CKXProjectBackupDialog(CKXMainFrame* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style, "projectrecovery")
    , m_frame(parent)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                _("These projects were autosaved but not saved before the program ended.\n"
                                  "Open a project to recover it, then save it under a name of your choice.")),
               0, wxALL | wxEXPAND, 8);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn(_("Project"), wxLIST_FORMAT_LEFT, 160);
    m_list->AppendColumn(_("Autosaved"), wxLIST_FORMAT_LEFT, 150);
    m_list->AppendColumn(_("File"), wxLIST_FORMAT_LEFT, 300);
    sizer->Add(m_list, 1, wxLEFT | wxRIGHT | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* open = new wxButton(this, wxID_OPEN, _("Open"));
    buttons->Add(open, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CLOSE, _("Close")));
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 8);
    SetSizer(sizer);
    SetEscapeId(wxID_CLOSE);
    open->Bind(wxEVT_BUTTON, &CKXProjectBackupDialog::OnOpen, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_CLOSE);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CKXProjectBackupDialog::OnActivated, this);
}

bool CKXProjectBackupDialog::SetBackupList(const wxJSONValue& backups)
{
    m_list->DeleteAllItems();
    m_files.clear();
    for (int i = 0; i < backups.Size(); ++i) {
        const wxJSONValue& entry = backups[i];
        if (!entry.IsObject() || !entry["file"].IsString())
            continue;
        const wxString file = entry["file"].AsString();
        // A copy deleted since (a later normal close) has nothing left to recover.
        if (!wxFileName::FileExists(file))
            continue;
        const long row = m_list->InsertItem(m_list->GetItemCount(), entry["name"].AsString());
        m_list->SetItem(row, 1, entry["date"].AsString());
        m_list->SetItem(row, 2, file);
        m_files.push_back(file);
    }
    if (!m_files.empty())
        m_list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    return !m_files.empty();
}

wxString CKXProjectBackupDialog::GetItemFile(int index) const
{
    return index >= 0 && size_t(index) < m_files.size() ? m_files[size_t(index)] : wxString();
}

wxDocument* CKXProjectBackupDialog::OpenItem(int index)
{
    const wxString file = GetItemFile(index);
    if (file.empty())
        return nullptr;
    wxDocument* document = m_frame->OpenProjectFile(file);
    if (auto* project = wxDynamicCast(document, CKestrixDoc))
        project->SetBackupProject(true);
    if (document) {
        m_files.erase(m_files.begin() + index);
        m_list->DeleteItem(index);
    }
    return document;
}

void CKXProjectBackupDialog::OnOpen(wxCommandEvent&)
{
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected < 0)
        return;
    OpenItem(int(selected));
    if (m_files.empty())
        Destroy();
}

void CKXProjectBackupDialog::OnActivated(wxCommandEvent& event)
{
    OnOpen(event);
}
