/*
 * Saves and loads the export switches through one table that pairs each JSON key with its member,
 * so a switch left out of the table is neither written nor read.
 */
#include "export/xliff/kxxliffoptions.h"

#include <array>
#include <utility>

namespace {

// The members in the order they are written and read.
constexpr std::array<std::pair<const char*, bool KXExportXliffOptions::*>, 7> kFields = {{
    {"project_info", &KXExportXliffOptions::project_info},
    {"slide_texts", &KXExportXliffOptions::slide_texts},
    {"control", &KXExportXliffOptions::control},
    {"accessibility", &KXExportXliffOptions::accessibility},
    {"closed_caption", &KXExportXliffOptions::closed_caption},
    {"evt_man", &KXExportXliffOptions::evt_man},
    {"tmx_1_4b_tags", &KXExportXliffOptions::tmx_1_4b_tags},
}};

} // namespace

// The values come from the member initialisers in the struct: tmx_1_4b_tags becomes false, the
// others true.
void KXExportXliffOptions::Reset()
{
    *this = KXExportXliffOptions();
}

void KXExportXliffOptions::ToJSON(wxJSONValue& json) const
{
    for (const auto& [key, field] : kFields)
        json[key] = this->*field;
}

// Merges into the current values without a reset first: an object holding just "control": false
// changes that field and keeps the other six.
void KXExportXliffOptions::FromJSON(const wxJSONValue& json)
{
    if (!json.IsObject())
        return;
    for (const auto& [key, field] : kFields) {
        if (!json.HasMember(key))
            continue;
        const wxJSONValue& member = json[key];
        if (member.IsBool())
            this->*field = member.AsBool();
    }
}
