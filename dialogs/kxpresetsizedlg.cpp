#include "dialogs/kxpresetsizedlg.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "capture/kxcapturepresetsizes.h"

namespace {

constexpr int kPresetMax = 100;
constexpr int kPresetSizeMin = 50;
constexpr int kPresetSizeMax = 10000;

wxString PresetSizeText(int width, int height)
{
    return wxString::Format("%dx%d", width, height);
}

} // namespace

CKXPresetSizeDlg::CKXPresetSizeDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* editBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    wxWindow* box = editBox->GetStaticBox();
    auto* grid = new wxGridBagSizer(5, 5);
    grid->Add(new wxStaticText(box, wxID_ANY, _("Name")), wxGBPosition(0, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    m_name = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "name");
    grid->Add(m_name, wxGBPosition(0, 1), wxGBSpan(1, 3), wxEXPAND);
    grid->Add(new wxStaticText(box, wxID_ANY, _("Width")), wxGBPosition(1, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    m_width = new wxSpinCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                             kPresetSizeMin, kPresetSizeMax, 800, "width");
    grid->Add(m_width, wxGBPosition(1, 1), wxDefaultSpan, wxEXPAND);
    grid->Add(new wxStaticText(box, wxID_ANY, _("Height")), wxGBPosition(1, 2), wxDefaultSpan,
              wxALIGN_CENTER_VERTICAL);
    m_height = new wxSpinCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                              kPresetSizeMin, kPresetSizeMax, 600, "height");
    grid->Add(m_height, wxGBPosition(1, 3), wxDefaultSpan, wxEXPAND);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    editBox->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(editBox, 0, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_add = new wxButton(this, wxID_ANY, _("Add"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "add");
    m_update = new wxButton(this, wxID_ANY, _("Update"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "update");
    m_remove = new wxButton(this, wxID_ANY, _("Remove"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "remove");
    for (wxButton* button : {m_add, m_update, m_remove})
        buttons->Add(button, 1, wxRIGHT, 5);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* listBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Preset Sizes"));
    m_list = new wxListCtrl(listBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator, "presets");
    listBox->Add(m_list, 1, wxEXPAND | wxALL, 5);
    top->Add(listBox, 1, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    // At least what its rows need: squeezed below that, the spin buttons fall under the
    // toolkit's own minimum width.
    SetMinSize(GetBestSize());
    wxSize wanted = size;
    wanted.IncTo(GetMinSize());
    SetSize(wanted);
    Layout();
    CentreOnParent();
    FillList();

    Bind(wxEVT_BUTTON, &CKXPresetSizeDlg::OnOK, this, wxID_OK);
    m_add->Bind(wxEVT_BUTTON, &CKXPresetSizeDlg::OnAddPreset, this);
    m_add->Bind(wxEVT_UPDATE_UI, &CKXPresetSizeDlg::OnUpdateUIAddPreset, this);
    m_update->Bind(wxEVT_BUTTON, &CKXPresetSizeDlg::OnUpdatePreset, this);
    m_update->Bind(wxEVT_UPDATE_UI, &CKXPresetSizeDlg::OnUpdateUIUpdatePreset, this);
    m_remove->Bind(wxEVT_BUTTON, &CKXPresetSizeDlg::OnRemovePresets, this);
    m_remove->Bind(wxEVT_UPDATE_UI, &CKXPresetSizeDlg::OnUpdateUIRemovePresets, this);
    m_list->Bind(wxEVT_LIST_ITEM_FOCUSED, &CKXPresetSizeDlg::OnItemFocused, this);
}

CKXPresetSizeDlg::~CKXPresetSizeDlg()
{
    Unbind(wxEVT_BUTTON, &CKXPresetSizeDlg::OnOK, this, wxID_OK);
    m_add->Unbind(wxEVT_BUTTON, &CKXPresetSizeDlg::OnAddPreset, this);
    m_add->Unbind(wxEVT_UPDATE_UI, &CKXPresetSizeDlg::OnUpdateUIAddPreset, this);
    m_update->Unbind(wxEVT_BUTTON, &CKXPresetSizeDlg::OnUpdatePreset, this);
    m_update->Unbind(wxEVT_UPDATE_UI, &CKXPresetSizeDlg::OnUpdateUIUpdatePreset, this);
    m_remove->Unbind(wxEVT_BUTTON, &CKXPresetSizeDlg::OnRemovePresets, this);
    m_remove->Unbind(wxEVT_UPDATE_UI, &CKXPresetSizeDlg::OnUpdateUIRemovePresets, this);
    m_list->Unbind(wxEVT_LIST_ITEM_FOCUSED, &CKXPresetSizeDlg::OnItemFocused, this);
}

void CKXPresetSizeDlg::FillList()
{
    m_list->ClearAll();
    int width = m_list->GetClientSize().x;
    if (width > 20)
        width -= 20;
    m_list->InsertColumn(0, _("Size"), wxLIST_FORMAT_LEFT, width / 3);
    m_list->InsertColumn(1, _("Name"), wxLIST_FORMAT_LEFT, width * 2 / 3);
    const KXCapturePresetSizes* presets = KXCapturePresetSizes::Get();
    for (int i = 0; i < presets->GetCount(); ++i) {
        const KXCapturePresetSize* preset = presets->GetAt(i);
        if (!preset)
            continue;
        const long row = m_list->InsertItem(m_list->GetItemCount(), PresetSizeText(preset->width, preset->height));
        m_list->SetItem(row, 1, preset->name);
    }
}

void CKXPresetSizeDlg::OnOK(wxCommandEvent&)
{
    EndModal(wxID_OK);
}

void CKXPresetSizeDlg::OnAddPreset(wxCommandEvent&)
{
    // A click can come before the idle update disables the button; past the limit a preset's
    // menu id would be taken by a fixed entry.
    if (m_list->GetItemCount() >= kPresetMax)
        return;
    const int width = m_width->GetValue();
    const int height = m_height->GetValue();
    const long row = m_list->InsertItem(m_list->GetItemCount(), PresetSizeText(width, height));
    if (row < 0)
        return;
    m_list->SetItem(row, 1, m_name->GetValue());
    KXCapturePresetSizes::Get()->Add({m_name->GetValue(), width, height});
}

void CKXPresetSizeDlg::OnUpdateUIAddPreset(wxUpdateUIEvent& event)
{
    event.Enable(m_list->GetItemCount() < kPresetMax);
}

void CKXPresetSizeDlg::OnUpdatePreset(wxCommandEvent&)
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return;
    KXCapturePresetSizes::Get()->SetAt(int(row), {m_name->GetValue(), m_width->GetValue(), m_height->GetValue()});
    m_list->SetItem(row, 0, PresetSizeText(m_width->GetValue(), m_height->GetValue()));
    m_list->SetItem(row, 1, m_name->GetValue());
}

void CKXPresetSizeDlg::OnUpdateUIUpdatePreset(wxUpdateUIEvent& event)
{
    event.Enable(m_list->GetSelectedItemCount() == 1);
}

void CKXPresetSizeDlg::OnRemovePresets(wxCommandEvent&)
{
    // From the last row up, so the indices of the rows still to go stay right.
    for (long row = m_list->GetItemCount() - 1; row >= 0; --row) {
        if (m_list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) {
            m_list->DeleteItem(row);
            KXCapturePresetSizes::Get()->RemoveAt(int(row));
        }
    }
}

void CKXPresetSizeDlg::OnUpdateUIRemovePresets(wxUpdateUIEvent& event)
{
    event.Enable(m_list->GetSelectedItemCount() > 0);
}

void CKXPresetSizeDlg::OnItemFocused(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    if (const KXCapturePresetSize* preset = KXCapturePresetSizes::Get()->GetAt(int(row))) {
        m_name->SetValue(preset->name);
        m_width->SetValue(preset->width);
        m_height->SetValue(preset->height);
    }
}
