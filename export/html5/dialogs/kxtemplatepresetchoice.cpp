/*
 * Lists presets in a choice control and maps each position back to its source: template presets
 * come first, user presets follow, and the last entry stands for "Custom". Binding loads the user
 * presets from the settings, and they stay in memory until the next store writes them out. The
 * bound template and parameter list are borrowed and must stay alive until then. Saving and
 * deleting change the user list and the control together, because position is all that links them.
 */
#include "export/html5/dialogs/kxtemplatepresetchoice.h"

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/textdlg.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxuuid.h"

KXTemplatePresetChoice::KXTemplatePresetChoice(wxChoice* choice, std::function<wxString(const wxString&)> userPresetsKey)
    : m_choice(choice), m_key(std::move(userPresetsKey))
{
}

KXTemplatePresetChoice::~KXTemplatePresetChoice() = default;

int KXTemplatePresetChoice::TemplateCount() const
{
    return m_template ? int(m_template->GetPresets().size()) : 0;
}

void KXTemplatePresetChoice::Bind(KXExportTemplate* exportTemplate, KXTemplateParamList* params)
{
    // Has to run before the members change: it builds the settings key from the old template and
    // empties the user list that the loop below appends to.
    Store();
    m_template = exportTemplate;
    m_params = params;
    if (!m_template || !m_template->IsOpen() || !m_params)
        return;
    if (CKXConfigsTableMan* settings = KXConfig::Get()->GetConfigTable()) {
        const wxJSONValue stored = settings->GetJSONValue(m_key(m_template->GetUuid()));
        // A stored value that is not an array yields no user presets.
        for (int i = 0; stored.IsArray() && i < stored.Size(); ++i) {
            auto preset = std::make_unique<KXTemplatePreset>();
            preset->FromJSON(stored.ItemAt(i));
            m_userPresets.push_back(std::move(preset));
        }
    }
    m_choice->Clear();
    for (const KXTemplatePreset& preset : m_template->GetPresets())
        m_choice->Append(preset.GetName());
    for (const auto& preset : m_userPresets)
        m_choice->Append(preset->GetName());
    m_choice->Append(_("Custom"));
    SelectMatching();
}

void KXTemplatePresetChoice::Store()
{
    if (m_template && KXConfig::Get()->GetConfigTable()) {
        wxJSONValue list(wxJSONTYPE_ARRAY);
        for (const auto& preset : m_userPresets) {
            wxJSONValue value;
            preset->ToJSON(value);
            list.Append(value);
        }
        // An empty list is written too, so deleting the last user preset takes effect in the
        // settings.
        KXConfig::Get()->GetConfigTable()->SetJSON(m_key(m_template->GetUuid()), list);
    }
    m_userPresets.clear();
    // Stored and let go: a second store before the next bind would write the emptied list
    // over the presets just kept.
    m_template = nullptr;
    m_params = nullptr;
}

void KXTemplatePresetChoice::SelectMatching()
{
    if (!m_params)
        return;
    // The index runs on from the template presets into the user's, and the first match wins: if
    // both hold the same values, the template's entry is selected.
    int index = 0;
    if (m_template) {
        for (const KXTemplatePreset& preset : m_template->GetPresets()) {
            if (preset.Matches(*m_params)) {
                m_choice->SetSelection(index);
                return;
            }
            ++index;
        }
    }
    for (const auto& preset : m_userPresets) {
        if (preset->Matches(*m_params)) {
            m_choice->SetSelection(index);
            return;
        }
        ++index;
    }
    if (m_choice->GetCount() > 0)
        m_choice->SetSelection(int(m_choice->GetCount()) - 1);
}

bool KXTemplatePresetChoice::ApplySelected()
{
    const int selection = m_choice->GetSelection();
    // With two template presets and one user preset the entries are 0 to 3, and 3 is "Custom", so
    // 0 to 2 pass.
    if (!m_params || selection < 0 || selection >= int(m_choice->GetCount()) - 1)
        return false;
    const int first = TemplateCount();
    const KXTemplatePreset* preset = nullptr;
    if (selection < first)
        preset = &m_template->GetPresets()[size_t(selection)];
    else if (size_t(selection - first) < m_userPresets.size())
        preset = m_userPresets[size_t(selection - first)].get();
    if (!preset)
        return false;
    preset->ApplyTo(*m_params);
    return true;
}

void KXTemplatePresetChoice::SaveNew(wxWindow* parent)
{
    if (!m_params)
        return;
    const int count = int(m_choice->GetCount());
    wxTextEntryDialog box(parent, _("Enter preset name"), kxPRODUCT_NAME, wxString::Format(_("Preset %d"), count + 1),
                          wxTextEntryDialogStyle & ~wxCENTRE);
    box.CentreOnScreen();
    const wxString name = box.ShowModal() == wxID_OK ? box.GetValue() : wxString();
    if (name.empty())
        return;
    wxJSONValue record(wxJSONTYPE_OBJECT);
    record["id"] = kxUuidToString(kxNewUuid());
    record["name"] = name;
    auto preset = std::make_unique<KXTemplatePreset>();
    preset->FromJSON(record);
    preset->SetValuesFrom(*m_params);
    m_userPresets.push_back(std::move(preset));
    // Takes the place of "Custom", which moves down by one: with four entries the new one lands at
    // 3, matching its place at the end of the user list.
    const int index = count > 0 ? count - 1 : 0;
    m_choice->Insert(name, unsigned(index));
    m_choice->SetSelection(index);
}

bool KXTemplatePresetChoice::CanDeleteSelected() const
{
    const int selection = m_choice->GetSelection();
    return selection >= TemplateCount() && selection < int(m_choice->GetCount()) - 1;
}

bool KXTemplatePresetChoice::DeleteSelected()
{
    if (!CanDeleteSelected())
        return false;
    const int selection = m_choice->GetSelection();
    const size_t user = size_t(selection - TemplateCount());
    if (user < m_userPresets.size())
        m_userPresets.erase(m_userPresets.begin() + std::ptrdiff_t(user));
    m_choice->Delete(unsigned(selection));
    // The same position now names the entry that followed; there is one, since CanDeleteSelected
    // rejects the last. If it is "Custom", the result is false although the preset is gone.
    m_choice->SetSelection(selection);
    return ApplySelected();
}
