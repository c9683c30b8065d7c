// The presets of a template parameter editor in its choice: the template's own presets,
// then the user's (stored in the settings under a key per template), then "Custom". It
// selects the preset that matches the editor's values, applies a chosen one to them, saves
// the values as a new user preset and deletes user presets. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "export/html5/kxexporttemplate.h"

class wxChoice;
class wxWindow;

class KXTemplatePresetChoice
{
public:
    // userPresetsKey names the settings key of a template's user presets by its uuid.
    KXTemplatePresetChoice(wxChoice* choice, std::function<wxString(const wxString& uuid)> userPresetsKey);
    ~KXTemplatePresetChoice();
    KXTemplatePresetChoice(const KXTemplatePresetChoice&) = delete;
    KXTemplatePresetChoice& operator=(const KXTemplatePresetChoice&) = delete;

    // Stores the user presets of the template bound before, then lists those of exportTemplate
    // (not owned; may be null or closed: nothing is listed then) against params.
    void Bind(KXExportTemplate* exportTemplate, KXTemplateParamList* params);
    // Writes the user presets to the settings and forgets them.
    void Store();
    void SelectMatching();
    // The preset of the selection applied to the values; false for "Custom" or none.
    bool ApplySelected();
    // Asks for a name ("Preset <n>" proposed) and inserts the values as a user preset before
    // "Custom".
    void SaveNew(wxWindow* parent);
    bool CanDeleteSelected() const;
    // Removes the selected user preset; the next entry is selected and applied. False when
    // nothing was deleted or nothing applied.
    bool DeleteSelected();

private:
    int TemplateCount() const;

    wxChoice* m_choice;
    std::function<wxString(const wxString&)> m_key;
    KXExportTemplate* m_template = nullptr;
    KXTemplateParamList* m_params = nullptr;
    std::vector<std::unique_ptr<KXTemplatePreset>> m_userPresets;
};
