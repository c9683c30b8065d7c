/*
 * Reads a template parameter from the JSON object that it is itself; the getters look their
 * members up anew at each call. The value getters try "value" first, then "defaultvalue", then a
 * fixed result such as 0, black or empty text. When there is a non-empty "valuelist", the int,
 * float and text getters take those two members as an index and fetch the chosen element through
 * ListElement, while GetIndexValue and GetValueJSON give the index itself. ToJSONText,
 * FromJSONText and CopyTo carry the whole object as JSON text.
 */
#include "export/html5/kxexporttemplateparam.h"

#include <charconv>

#include <wx/gdicmn.h>

#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

// "%d" and "%f" as the C locale writes them, whatever the process locale.
wxString FixedText(double value)
{
    // Large enough for any double: the greatest has 309 digits before the point, and sign, point
    // and six decimals bring it to 317 characters. 1.5 becomes "1.500000".
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? wxString(buf, r.ptr - buf) : wxString();
}

// Differs from AnyText in doubles, which get six decimals here, and in arrays, objects and null,
// which give empty text instead of JSON.
wxString ScalarText(const wxJSONValue& v)
{
    switch (v.GetType()) {
    case wxJSONTYPE_DOUBLE:
        return FixedText(v.AsDouble());
    case wxJSONTYPE_INT:
    case wxJSONTYPE_UINT:
    case wxJSONTYPE_BOOL:
    case wxJSONTYPE_STRING:
        return v.AsString();
    default:
        return wxString();
    }
}

bool IsScalar(const wxJSONValue& v)
{
    switch (v.GetType()) {
    case wxJSONTYPE_DOUBLE:
    case wxJSONTYPE_INT:
    case wxJSONTYPE_UINT:
    case wxJSONTYPE_BOOL:
    case wxJSONTYPE_STRING:
        return true;
    default:
        return false;
    }
}

// Any JSON value as the kit's text: scalars as their shortest text (strings unquoted), the
// rest as compact JSON.
wxString AnyText(const wxJSONValue& v)
{
    if (IsScalar(v))
        return v.AsString();
    wxString text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(v, text);
    return text;
}

wxColour ColourFromText(const wxString& text)
{
    wxColour colour;
    // Names need the colour database, which exists only with the GUI toolkit up.
    if (text.StartsWith("#") || text.StartsWith("rgb") || wxTheColourDatabase)
        colour.Set(text);
    return colour;
}

} // namespace

wxString KXExportTemplateParam::GetId() const
{
    const wxJSONValue& v = ItemAt("id");
    return v.IsValid() ? v.AsString() : wxString();
}

wxString KXExportTemplateParam::GetName() const
{
    const wxJSONValue& v = ItemAt("name");
    return v.IsValid() ? v.AsString() : wxString();
}

wxString KXExportTemplateParam::GetDescription() const
{
    const wxJSONValue& v = ItemAt("description");
    return v.IsValid() ? v.AsString() : wxString();
}

// Letter case is ignored, and a missing or unknown datatype counts as text.
int KXExportTemplateParam::GetDataType() const
{
    const wxString type = ItemAt("datatype").AsString().Lower();
    if (type == "bool")
        return kxTPL_BOOL;
    if (type == "integer")
        return kxTPL_INTEGER;
    if (type == "float")
        return kxTPL_FLOAT;
    if (type == "color")
        return kxTPL_COLOR;
    return kxTPL_TEXT;
}

bool KXExportTemplateParam::IsEditable() const
{
    const wxJSONValue& v = ItemAt("editable");
    // Only a JSON false locks the parameter; the string "false" or a number leaves it editable.
    return v.IsBool() ? v.AsBool() : true;
}

bool KXExportTemplateParam::HasValueList() const
{
    const wxJSONValue& list = ItemAt("valuelist");
    // An empty array does not count, so "value" is then read as the value itself and not as an
    // index.
    return list.IsArray() && list.Size() > 0;
}

void KXExportTemplateParam::GetValueListTexts(wxArrayString& texts) const
{
    if (HasValueList())
        for (const wxJSONValue& v : ItemAt("valuelist").AsArray())
            texts.Add(AnyText(v));
}

void KXExportTemplateParam::GetValueListInts(std::vector<int>& values) const
{
    if (HasValueList())
        for (const wxJSONValue& v : ItemAt("valuelist").AsArray())
            values.push_back(v.AsInt());
}

void KXExportTemplateParam::GetValueListFloats(std::vector<double>& values) const
{
    if (HasValueList())
        for (const wxJSONValue& v : ItemAt("valuelist").AsArray())
            values.push_back(v.AsDouble());
}

// Looks up the element whose index is stored in member: with "valuelist" ["low", "high"] and
// "value" 1 it finds "high". Null when there is no list, the index is no integer or the element is
// invalid or null, which the callers take as a reason to fall back. The pointer leads into this
// object, so it must not be kept across a change.
const wxJSONValue* KXExportTemplateParam::ListElement(const char* member) const
{
    const wxJSONValue& index = ItemAt(member);
    if (!HasValueList() || !index.IsInt())
        return nullptr;
    const wxJSONValue& element = ItemAt("valuelist").ItemAt(index.AsInt());
    return element.IsValid() && !element.IsNull() ? &element : nullptr;
}

// Gives the stored JSON untouched, as presets need it to compare and restore. Presence decides: a
// "value" that is null is returned as null, not replaced by the default.
wxJSONValue KXExportTemplateParam::GetValueJSON() const
{
    if (HasMember("value"))
        return ItemAt("value");
    if (HasMember("defaultvalue"))
        return ItemAt("defaultvalue");
    return wxJSONValue(nullptr);
}

bool KXExportTemplateParam::GetBoolValue() const
{
    // A value list is not consulted here, unlike in the int and float getters.
    return HasMember("value") ? ItemAt("value").AsBool() : GetDefaultBool();
}

int KXExportTemplateParam::GetIntValue() const
{
    if (HasMember("value")) {
        if (!HasValueList())
            return ItemAt("value").AsInt();
        if (const wxJSONValue* element = ListElement("value"))
            return element->AsInt();
    }
    // Also reached when "value" is an index that finds no element, so a stale choice falls back to
    // the default.
    return GetDefaultInt();
}

double KXExportTemplateParam::GetFloatValue() const
{
    if (HasMember("value")) {
        if (!HasValueList())
            return ItemAt("value").AsDouble();
        if (const wxJSONValue* element = ListElement("value"))
            return element->AsDouble();
    }
    return GetDefaultFloat();
}

wxColour KXExportTemplateParam::GetColourValue() const
{
    // A "value" that cannot be parsed gives an invalid colour, not the default; HtmlColour in the
    // template code writes that as black.
    return HasMember("value") ? ColourFromText(ItemAt("value").AsString()) : GetDefaultColour();
}

int KXExportTemplateParam::GetIndexValue() const
{
    const wxJSONValue& v = ItemAt("value");
    // The index is not compared with the length of the list, so a caller must check it before
    // using it as a subscript.
    return HasValueList() && v.IsInt() ? v.AsInt() : GetDefaultIndex();
}

wxString KXExportTemplateParam::GetValueAsText() const
{
    if (HasMember("value")) {
        if (!HasValueList()) {
            // An array, object or null is no usable text and falls through to the default. A
            // double 0.5 reads "0.500000" here, but as a default, through AnyText, "0.5".
            if (IsScalar(ItemAt("value")))
                return ScalarText(ItemAt("value"));
        } else if (const wxJSONValue* element = ListElement("value")) {
            return AnyText(*element);
        }
    }
    return GetDefaultAsText();
}

bool KXExportTemplateParam::GetDefaultBool() const
{
    // True when no default is given, where the numbers start from 0.
    return HasMember("defaultvalue") ? ItemAt("defaultvalue").AsBool() : true;
}

int KXExportTemplateParam::GetDefaultInt() const
{
    if (HasValueList()) {
        const wxJSONValue* element = ListElement("defaultvalue");
        return element ? element->AsInt() : 0;
    }
    return ItemAt("defaultvalue").AsInt();
}

double KXExportTemplateParam::GetDefaultFloat() const
{
    if (!HasMember("defaultvalue"))
        return 0.0;
    if (HasValueList()) {
        const wxJSONValue* element = ListElement("defaultvalue");
        return element ? element->AsDouble() : 0.0;
    }
    return ItemAt("defaultvalue").AsDouble();
}

wxColour KXExportTemplateParam::GetDefaultColour() const
{
    // Black stays when the default is missing or cannot be parsed, so the result is always a valid
    // colour.
    wxColour colour(0, 0, 0, wxALPHA_OPAQUE);
    if (HasMember("defaultvalue")) {
        const wxColour parsed = ColourFromText(ItemAt("defaultvalue").AsString());
        if (parsed.IsOk())
            colour = parsed;
    }
    return colour;
}

int KXExportTemplateParam::GetDefaultIndex() const
{
    const wxJSONValue& v = ItemAt("defaultvalue");
    // -1 stands for no choice, as 0 is a valid index.
    return HasValueList() && v.IsInt() ? v.AsInt() : -1;
}

wxString KXExportTemplateParam::GetDefaultAsText() const
{
    if (!HasMember("defaultvalue"))
        return wxString();
    if (!HasValueList())
        return AnyText(ItemAt("defaultvalue"));
    const wxJSONValue* element = ListElement("defaultvalue");
    return element ? AnyText(*element) : wxString();
}

void KXExportTemplateParam::SetColourValue(const wxColour& colour)
{
    // The CSS form starts with "rgb", which ColourFromText can read back without the colour
    // database. An invalid colour is passed on as empty text.
    SetTextValue(colour.IsOk() ? colour.GetAsString(wxC2S_CSS_SYNTAX) : wxString());
}

wxString KXExportTemplateParam::ToJSONText() const
{
    wxString text;
    // An invalid or null parameter gives empty text, not the word "null".
    if (IsValid() && !IsNull())
        wxJSONWriter(wxJSONWRITER_STYLED, 0, 3).Write(*this, text);
    return text;
}

bool KXExportTemplateParam::FromJSONText(const wxString& text)
{
    return wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, this) == 0;
}

void KXExportTemplateParam::CopyTo(wxJSONValue& target) const
{
    // Going through text leaves the target with data of its own, so later changes to either do not
    // reach the other.
    wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(ToJSONText(), &target);
}
