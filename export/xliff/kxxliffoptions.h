// What an XLIFF export writes: seven switches, kept as one JSON object under
// "export.xliff.options" in the application settings. A plain value, copied by value.
#pragma once

#include "platform/json/jsonvalue.h"

inline constexpr const char* kxXliffOptionsKey = "export.xliff.options";

struct KXExportXliffOptions
{
    bool project_info = true;
    bool slide_texts = true;
    bool closed_caption = true;
    bool control = true;
    bool accessibility = true;
    bool evt_man = true;
    // Inline formatting as bpt/ept/ph instead of g/x.
    bool tmx_1_4b_tags = false;

    void Reset();
    // Sets the seven members as booleans, in the order the file has always had.
    void ToJSON(wxJSONValue& json) const;
    // Takes only members that are real booleans; anything else leaves the field as it was.
    void FromJSON(const wxJSONValue& json);

    bool operator==(const KXExportXliffOptions&) const = default;
};
