#include "dialogs/batch/kxmultipleobjectspanel.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"

namespace {

constexpr KXBatchKindGroup kBatchGroups[] = {KXBatchKindGroup::Annotations, KXBatchKindGroup::Interactions,
                                             KXBatchKindGroup::Messages};
constexpr const char* kBatchGroupLabels[] = {wxTRANSLATE("Annotations"), wxTRANSLATE("Interactions"),
                                             wxTRANSLATE("Messages")};
constexpr const char* kSelectAllNames[] = {"selectall_annotations", "selectall_interactions", "selectall_messages"};

} // namespace

wxStaticBoxSizer* KXBatchKindBoxes::Build(wxWindow* parent, const wxString& title,
                                          std::span<const KXBatchKind> kinds, int annotationColumns)
{
    auto* outer = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    wxWindow* outerBox = outer->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 3, 0, 0);
    for (int column = 0; column < 3; ++column)
        grid->AddGrowableCol(column, 1);

    std::array<wxStaticBoxSizer*, 3> groupSizers{};
    std::array<wxSizer*, 3> lists{};
    for (const KXBatchKindGroup group : kBatchGroups) {
        const size_t g = size_t(group);
        groupSizers[g] = new wxStaticBoxSizer(wxVERTICAL, outerBox, wxGetTranslation(kBatchGroupLabels[g]));
        const int columns = group == KXBatchKindGroup::Annotations ? std::max(annotationColumns, 1) : 1;
        lists[g] = columns > 1 ? static_cast<wxSizer*>(new wxGridSizer(columns, 0, 0)) : new wxBoxSizer(wxVERTICAL);
        groupSizers[g]->Add(lists[g], 1, wxEXPAND);
    }
    for (const KXBatchKind kind : kinds) {
        const size_t g = size_t(kxBatchKindGroup(kind));
        auto* box = new wxCheckBox(groupSizers[g]->GetStaticBox(), wxID_ANY, wxGetTranslation(kxBatchKindLabel(kind)),
                                   wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, kxBatchKindMember(kind));
        lists[g]->Add(box, 0, wxALL, 5);
        m_boxes[size_t(kind)] = box;
        m_groups[g].push_back(box);
    }
    for (const KXBatchKindGroup group : kBatchGroups)
        grid->Add(groupSizers[size_t(group)], 1, wxEXPAND | wxALL, 5);
    for (const KXBatchKindGroup group : kBatchGroups) {
        const size_t g = size_t(group);
        m_selectAll[g] = new wxCheckBox(outerBox, wxID_ANY, _("Select All"), wxDefaultPosition, wxDefaultSize,
                                        wxCHK_3STATE, wxDefaultValidator, kSelectAllNames[g]);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_selectAll[g], 0, wxALL, 5);
        grid->Add(row, 1, wxEXPAND);
    }
    outer->Add(grid, 1, wxEXPAND);
    return outer;
}

KXBatchKindSet KXBatchKindBoxes::GetChecked() const
{
    KXBatchKindSet kinds;
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i])
            kinds.Set(KXBatchKind(i), m_boxes[i]->GetValue());
    return kinds;
}

void KXBatchKindBoxes::SetChecked(const KXBatchKindSet& kinds)
{
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i])
            m_boxes[i]->SetValue(kinds.Has(KXBatchKind(i)));
}

void KXBatchKindBoxes::SetGroupChecks(KXBatchKindGroup group, bool value)
{
    for (wxCheckBox* box : m_groups[size_t(group)])
        box->SetValue(value);
}

void KXBatchKindBoxes::SelectAllClicked(KXBatchKindGroup group)
{
    const wxCheckBoxState state = m_selectAll[size_t(group)]->Get3StateValue();
    if (state != wxCHK_UNDETERMINED)
        SetGroupChecks(group, state == wxCHK_CHECKED);
}

void KXBatchKindBoxes::UpdateSelectAll(KXBatchKindGroup group)
{
    const std::vector<wxCheckBox*>& boxes = m_groups[size_t(group)];
    const auto checked = std::count_if(boxes.begin(), boxes.end(), [](const wxCheckBox* box) { return box->GetValue(); });
    wxCheckBoxState state = wxCHK_UNDETERMINED;
    if (checked == 0)
        state = wxCHK_UNCHECKED;
    else if (size_t(checked) == boxes.size())
        state = wxCHK_CHECKED;
    wxCheckBox* all = m_selectAll[size_t(group)];
    if (all->Get3StateValue() != state)
        all->Set3StateValue(state);
}

CKXMultipleObjectsPanelUI::CKXMultipleObjectsPanelUI(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                     const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    m_outer = m_kinds.Build(this, wxString(), kxEffectBatchKinds(), 1);
    SetSizerAndFit(m_outer);
    m_kinds.BindSelectAll(this, true);
}

CKXMultipleObjectsPanelUI::~CKXMultipleObjectsPanelUI()
{
    m_kinds.BindSelectAll(this, false);
}

void CKXMultipleObjectsPanel::SetTitleAndKey(const wxString& label, const wxString& key)
{
    m_outer->GetStaticBox()->SetLabel(label);
    m_key = key;
    m_kinds.SetChecked(KXBatchKindSet::FromJSON(KXConfig::Get()->GetJSONValue(key), kxEffectBatchKinds()));
}

void CKXMultipleObjectsPanel::SaveSettings()
{
    KXConfig::Get()->GetConfigTable()->SetJSON(m_key, m_kinds.GetChecked().ToJSON(kxEffectBatchKinds()));
}

bool CKXMultipleObjectsPanel::HasCheckedKind() const
{
    return m_kinds.GetChecked().Any();
}

void CKXMultipleObjectsPanel::CollectObjects(const KXControlList& list, KXControlList& out) const
{
    kxCollectEffectObjects(m_kinds.GetChecked(), list, out);
}

void CKXMultipleObjectsPanel::OnSelectAllAnnotations(wxCommandEvent&)
{
    m_kinds.SelectAllClicked(KXBatchKindGroup::Annotations);
}

void CKXMultipleObjectsPanel::OnUpdateSelectAllAnnotations(wxUpdateUIEvent&)
{
    m_kinds.UpdateSelectAll(KXBatchKindGroup::Annotations);
}

void CKXMultipleObjectsPanel::OnSelectAllInteractions(wxCommandEvent&)
{
    m_kinds.SelectAllClicked(KXBatchKindGroup::Interactions);
}

void CKXMultipleObjectsPanel::OnUpdateSelectAllInteractions(wxUpdateUIEvent&)
{
    m_kinds.UpdateSelectAll(KXBatchKindGroup::Interactions);
}

void CKXMultipleObjectsPanel::OnSelectAllMessages(wxCommandEvent&)
{
    m_kinds.SelectAllClicked(KXBatchKindGroup::Messages);
}

void CKXMultipleObjectsPanel::OnUpdateSelectAllMessages(wxUpdateUIEvent&)
{
    m_kinds.UpdateSelectAll(KXBatchKindGroup::Messages);
}
