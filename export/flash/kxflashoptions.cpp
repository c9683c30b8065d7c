/*
 * Converts the export options to and from JSON through key tables, each row pairing a JSON key
 * with the member it fills. FromJSON and ToJSON walk the same tables, so a new option of a listed
 * kind needs one row to be both stored and read back. ToJSON also builds the template form, which
 * leaves out some rows and adds one derived key.
 */
#include "export/flash/kxflashoptions.h"

#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

struct IntKey
{
    const char* key;
    int KXFlashOptions::*field;
};

struct TextKey
{
    const char* key;
    wxString KXFlashOptions::*field;
};

struct BoolKey
{
    const char* key;
    bool KXFlashOptions::*field;
};

// scorm_ver is last: the template form writes the others and replaces it.
constexpr IntKey kIntKeys[] = {
    {"FrameRate", &KXFlashOptions::FrameRate},
    {"ZoomRatio", &KXFlashOptions::ZoomRatio},
    {"CompressionLevel", &KXFlashOptions::CompressionLevel},
    {"ColorDepth", &KXFlashOptions::ColorDepth},
    {"OperationModes", &KXFlashOptions::OperationModes},
    {"MaxTestDuration", &KXFlashOptions::MaxTestDuration},
    {"LanguageID", &KXFlashOptions::LanguageID},
    {"ReportMethod", &KXFlashOptions::ReportMethod},
    {"ReportFormat", &KXFlashOptions::ReportFormat},
    {"PassCondition", &KXFlashOptions::PassCondition},
    {"ConditionValue", &KXFlashOptions::ConditionValue},
    {"FlashABSpeed", &KXFlashOptions::FlashABSpeed},
    {"scorm_ver", &KXFlashOptions::scorm_ver},
};

// ReportAddress is first: the template form keeps only it.
constexpr TextKey kTextKeys[] = {
    {"ReportAddress", &KXFlashOptions::ReportAddress},
    {"scorm_package_ver", &KXFlashOptions::scorm_package_ver},
    {"scorm_package_id", &KXFlashOptions::scorm_package_id},
    {"scorm_org", &KXFlashOptions::scorm_org},
    {"scorm_item", &KXFlashOptions::scorm_item},
};

constexpr BoolKey kBoolKeys[] = {
    {"ConfirmRestart", &KXFlashOptions::ConfirmRestart},
    {"ShowReport", &KXFlashOptions::ShowReport},
};

} // namespace

// Overlays the text on the current values: a number or text key that is absent or of another type
// leaves its member as it was. With {"FrameRate": "30"} the quoted value is no int, so a default
// object keeps 25. The two switches differ, as a missing one is set to true even if the member was
// false.
bool KXFlashOptions::FromJSON(const wxString& text)
{
    wxJSONValue json;
    if (wxJSONReader(wxJSONREADER_TOLERANT, 30).Parse(text, &json) != 0)
        return false;
    for (const IntKey& k : kIntKeys)
        if (json.ItemAt(k.key).IsInt())
            this->*k.field = json.ItemAt(k.key).AsInt();
    for (const TextKey& k : kTextKeys)
        if (json.ItemAt(k.key).IsString())
            this->*k.field = json.ItemAt(k.key).AsString();
    // Older texts without these meant "on".
    for (const BoolKey& k : kBoolKeys)
        this->*k.field = json.ItemAt(k.key).IsBool() ? json.ItemAt(k.key).AsBool() : true;
    return true;
}

wxString KXFlashOptions::ToJSON(int style, bool forTemplate) const
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    for (const IntKey& k : kIntKeys)
        if (!forTemplate || k.field != &KXFlashOptions::scorm_ver)
            json[k.key] = this->*k.field;
    for (const TextKey& k : kTextKeys)
        if (!forTemplate || k.field == &KXFlashOptions::ReportAddress)
            json[k.key] = this->*k.field;
    for (const BoolKey& k : kBoolKeys)
        json[k.key] = this->*k.field;
    // Versions 1 and 2 both become true here; which SCORM script goes into the movie is decided in
    // CSWFGenerator::AddPlayerScripts.
    if (forTemplate)
        json["GenerateScorm"] = scorm_ver != 0;
    wxString text;
    wxJSONWriter(style, 0, 3).Write(json, text);
    return text;
}
