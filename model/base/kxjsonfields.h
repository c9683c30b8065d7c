// Typed reads of JSON members for the model's readers: a member is taken only when it is
// present with the expected kind of value, otherwise the field keeps what it holds. Colours
// and flags are unsigned numbers ("+" in the stored text); a plain number is a signed one
// and is not taken for them.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "platform/json/jsonvalue.h"

inline bool kxReadJSONInt(const wxJSONValue& json, const char* key, int& field)
{
    const wxJSONValue& v = json.ItemAt(key);
    if (!v.IsInt())
        return false;
    field = v.AsInt();
    return true;
}

inline bool kxReadJSONUInt32(const wxJSONValue& json, const char* key, std::uint32_t& field)
{
    const wxJSONValue& v = json.ItemAt(key);
    if (!v.IsUInt())
        return false;
    field = v.AsUInt();
    return true;
}

inline bool kxReadJSONString(const wxJSONValue& json, const char* key, wxString& field)
{
    return json.ItemAt(key).AsString(field);
}

inline bool kxReadJSONBool(const wxJSONValue& json, const char* key, bool& field)
{
    const wxJSONValue& v = json.ItemAt(key);
    if (!v.IsBool())
        return false;
    field = v.AsBool();
    return true;
}
