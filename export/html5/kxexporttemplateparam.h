// One parameter of an export template ("params" entry of its manifest.json) with typed
// access. The parameter is the JSON object itself; the template package hands out deep
// copies, so a parameter never shares data with the manifest.
//
// Members: "id", "name", "description", "datatype" ("bool", "integer", "float", "text",
// "color", any letter case; anything else is text), "value", "defaultvalue", "valuelist"
// (when a non-empty array, "value" and "defaultvalue" are indexes into it), "min", "max",
// "editable". No operation fails: what is missing gives the documented default.
//
// Texts of numbers are locale-free: "%d" and "%f" as the C locale writes them.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/string.h>

#include "platform/json/jsonvalue.h"

enum KXTemplateDataType : int
{
    kxTPL_BOOL = 0,
    kxTPL_INTEGER = 1,
    kxTPL_FLOAT = 2,
    kxTPL_TEXT = 3,
    kxTPL_COLOR = 4,
};

class KXExportTemplateParam : public wxJSONValue
{
public:
    KXExportTemplateParam() : wxJSONValue(nullptr) {}
    explicit KXExportTemplateParam(const wxJSONValue& object) : wxJSONValue(object) {}

    wxString GetId() const;
    wxString GetName() const;
    wxString GetDescription() const;
    int GetDataType() const;
    bool IsEditable() const;
    bool HasMin() const { return HasMember("min"); }
    bool HasMax() const { return HasMember("max"); }
    int GetMinInt() const { return ItemAt("min").AsInt(); }
    int GetMaxInt() const { return ItemAt("max").AsInt(); }
    double GetMinFloat() const { return ItemAt("min").AsDouble(); }
    double GetMaxFloat() const { return ItemAt("max").AsDouble(); }

    bool HasValueList() const;
    wxJSONValue GetValueList() const { return ItemAt("valuelist"); }
    void GetValueListTexts(wxArrayString& texts) const;
    void GetValueListInts(std::vector<int>& values) const;
    void GetValueListFloats(std::vector<double>& values) const;

    // "value", else "defaultvalue", else null.
    wxJSONValue GetValueJSON() const;
    bool GetBoolValue() const;
    int GetIntValue() const;
    double GetFloatValue() const;
    wxColour GetColourValue() const;
    // The chosen index of a choice list, -1 without one.
    int GetIndexValue() const;
    wxString GetValueAsText() const;

    bool GetDefaultBool() const;
    int GetDefaultInt() const;
    double GetDefaultFloat() const;
    wxColour GetDefaultColour() const;
    int GetDefaultIndex() const;
    wxString GetDefaultAsText() const;

    void SetValue(const wxJSONValue& value) { (*this)["value"] = value; }
    void SetBoolValue(bool value) { SetValue(wxJSONValue(value)); }
    void SetIntValue(int value) { SetValue(wxJSONValue(value)); }
    // Stored as the double of the single-precision number.
    void SetFloatValue(float value) { SetValue(wxJSONValue(static_cast<double>(value))); }
    void SetTextValue(const wxString& value) { SetValue(wxJSONValue(value)); }
    // Stored in the CSS form "rgb(r, g, b)".
    void SetColourValue(const wxColour& colour);

    // Styled JSON text; empty for an invalid or null parameter.
    wxString ToJSONText() const;
    // Reads JSON text in tolerant mode; true when it read without error.
    bool FromJSONText(const wxString& text);
    // An independent copy through the JSON text.
    void CopyTo(wxJSONValue& target) const;

private:
    // The list element at the integer index held in `member`, or nothing when the index is
    // not usable.
    const wxJSONValue* ListElement(const char* member) const;
};

// The name the template package uses for it.
using KXTemplateParam = KXExportTemplateParam;
