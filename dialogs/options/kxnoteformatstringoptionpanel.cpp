#include "dialogs/options/kxnoteformatstringoptionpanel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "core/kxconfig.h"
#include "model/objects/kxformatstringman.h"

namespace {

constexpr int kNumberColumn = 0;
constexpr int kValueColumn = 2;

} // namespace

CKXNoteFormatStringOptionPanel::CKXNoteFormatStringOptionPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_list = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxDV_SINGLE | wxDV_HORIZ_RULES | wxDV_VERT_RULES | wxDV_VARIABLE_LINE_HEIGHT);
    m_list->SetIndent(0);
    m_list->SetName("formatstrings");
    m_list->AppendTextColumn(_("No."), wxDATAVIEW_CELL_INERT, 50);
    m_list->AppendTextColumn(_("Name"), wxDATAVIEW_CELL_INERT);
    m_list->AppendTextColumn(_("Value"), wxDATAVIEW_CELL_EDITABLE);
    top->Add(m_list, 1, wxEXPAND | wxALL, 5);
    m_prefixModifiers = new wxCheckBox(this, wxID_ANY, _("Prefix Modifiers"));
    m_prefixModifiers->SetToolTip(_("Prefix special keyboard modifiers to mouse clicks or key strokes"));
    top->Add(m_prefixModifiers, 0, wxALL, 5);
    m_restoreDefaults = new wxButton(this, wxID_ANY, _("Restore Defaults"));
    top->Add(m_restoreDefaults, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    Layout();

    m_list->Bind(wxEVT_SIZE, &CKXNoteFormatStringOptionPanel::OnListSize, this);
    m_list->Bind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, &CKXNoteFormatStringOptionPanel::OnValueChanged, this);
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CKXNoteFormatStringOptionPanel::OnItemActivated, this);
    m_prefixModifiers->Bind(wxEVT_CHECKBOX, &CKXNoteFormatStringOptionPanel::OnPrefixModifiers, this);
    m_restoreDefaults->Bind(wxEVT_BUTTON, &CKXNoteFormatStringOptionPanel::OnRestoreDefaults, this);
}

CKXNoteFormatStringOptionPanel::~CKXNoteFormatStringOptionPanel()
{
    m_list->Unbind(wxEVT_SIZE, &CKXNoteFormatStringOptionPanel::OnListSize, this);
    m_list->Unbind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, &CKXNoteFormatStringOptionPanel::OnValueChanged, this);
    m_list->Unbind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CKXNoteFormatStringOptionPanel::OnItemActivated, this);
    m_prefixModifiers->Unbind(wxEVT_CHECKBOX, &CKXNoteFormatStringOptionPanel::OnPrefixModifiers, this);
    m_restoreDefaults->Unbind(wxEVT_BUTTON, &CKXNoteFormatStringOptionPanel::OnRestoreDefaults, this);
}

void CKXNoteFormatStringOptionPanel::OnListSize(wxSizeEvent& event)
{
    const int width = m_list->GetClientSize().x;
    const int number = m_list->GetColumn(0)->GetWidth();
    const int half = (width - number) / 2;
    m_list->GetColumn(1)->SetWidth(half);
    m_list->GetColumn(kValueColumn)->SetWidth(half);
    event.Skip();
}

void CKXNoteFormatStringOptionPanel::OnItemActivated(wxDataViewEvent& event)
{
    if (!IsLoaded())
        return;
    const wxDataViewItem item = event.GetItem();
    if (item.IsOk() && event.GetColumn() == kValueColumn)
        m_list->EditItem(item, m_list->GetColumn(kValueColumn));
}

void CKXNoteFormatStringOptionPanel::OnValueChanged(wxDataViewEvent& event)
{
    OnEdited();
    event.Skip();
}

void CKXNoteFormatStringOptionPanel::OnPrefixModifiers(wxCommandEvent& event)
{
    OnEdited();
    event.Skip();
}

void CKXNoteFormatStringOptionPanel::AppendRow(int id, const wxString& name, const wxString& value)
{
    wxVector<wxVariant> row;
    row.push_back(wxVariant(wxString::Format("%d", id)));
    row.push_back(wxVariant(name));
    row.push_back(wxVariant(value));
    m_list->AppendItem(row);
}

void CKXNoteFormatStringOptionPanel::Load()
{
    if (IsLoaded())
        return;
    KXFormatStringMan* templates = KXSingleton<KXFormatStringMan>::Get();
    m_list->DeleteAllItems();
    for (const auto& [id, name] : templates->GetDefaultFormatStrings())
        AppendRow(id, name, templates->GetFormatString(id));
    m_prefixModifiers->SetValue(templates->GetPrefixModifiers());
    SetLoaded();
}

void CKXNoteFormatStringOptionPanel::Save()
{
    if (!IsModified())
        return;
    KXFormatStrings edited;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        long number = 0;
        if (m_list->GetTextValue(static_cast<unsigned>(row), kNumberColumn).ToLong(&number, 10))
            edited[row] = m_list->GetTextValue(static_cast<unsigned>(row), kValueColumn);
    }
    KXFormatStringMan* templates = KXSingleton<KXFormatStringMan>::Get();
    templates->SetFormatStrings(edited);
    templates->SetPrefixModifiers(m_prefixModifiers->GetValue());
    templates->SaveToConfig(KXSingleton<KXConfig>::Get()->GetConfigTable());
    SetModified(false);
}

void CKXNoteFormatStringOptionPanel::OnRestoreDefaults(wxCommandEvent&)
{
    m_list->DeleteAllItems();
    for (const auto& [id, text] : KXSingleton<KXFormatStringMan>::Get()->GetDefaultFormatStrings())
        AppendRow(id, text, text);
    m_prefixModifiers->SetValue(true);
    SetModified(true);
}
