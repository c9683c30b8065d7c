/*
 * Carries one export's options between three forms: the record in memory, the JSON kept in a
 * project or the settings store, and the smaller JSON the player reads. Tables pair JSON keys with
 * member pointers, and storing, reading and player output walk those tables, so a key and its
 * limits stand in one place. Loading finds the stored JSON by the record's storage key and passes
 * it through FromJSON, which limits the numbers. Saving goes through ToJSON and touches the
 * project only when the JSON differs.
 */
#include "export/html5/kxajaxoptions.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include <wx/intl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonwriter.h"

namespace {

struct IntKey
{
    const char* key;
    int KXAjaxOptions::*field;
    int min;
    int max;
};

// The export dialog's ranges. A pass value counts points or answers up to 100000, and only a
// percentage stops at 100 (see FromJSON).
constexpr int kPercentPassLimit = 100;
// The rows spanning the whole int range are not limited by the clamp: FromJSON checks image_format
// against its two values afterwards, and language_id is taken as stored.
const IntKey kIntKeys[] = {
    {"opmodes", &KXAjaxOptions::opmodes, 0, 15},
    {"zoom_percent", &KXAjaxOptions::zoom_percent, 10, 150},
    {"report_method", &KXAjaxOptions::report_method, 0, 2},
    {"report_format", &KXAjaxOptions::report_format, 0, 3},
    {"pass_condition", &KXAjaxOptions::pass_condition, 0, 2},
    {"pass_value", &KXAjaxOptions::pass_value, 0, 100000},
    {"test_max_time", &KXAjaxOptions::test_max_time, 0, 3600},
    {"language_id", &KXAjaxOptions::language_id, INT_MIN, INT_MAX},
    {"FlashABSpeed", &KXAjaxOptions::FlashABSpeed, 0, 5000},
    {"image_format", &KXAjaxOptions::image_format, INT_MIN, INT_MAX},
    {"jpeg_quality", &KXAjaxOptions::jpeg_quality, 1, 100},
    {"png_level", &KXAjaxOptions::png_level, 0, 4},
    {"color_depth", &KXAjaxOptions::color_depth, 0, 2},
    {"scorm_ver", &KXAjaxOptions::scorm_ver, 0, 2},
};

// The keys the player reads.
const char* const kPlayerIntKeys[] = {"opmodes",    "zoom_percent", "report_method", "report_format", "pass_condition",
                                      "pass_value", "test_max_time", "language_id",  "FlashABSpeed"};

struct BoolKey
{
    const char* key;
    bool KXAjaxOptions::*field;
    bool missing; // what a missing or non-boolean member sets
};

// A missing number or text leaves its member as it was, but a missing flag is set from the third
// column.
const BoolKey kBoolKeys[] = {
    {"ConfirmRestart", &KXAjaxOptions::ConfirmRestart, true}, {"ShowReport", &KXAjaxOptions::ShowReport, true},
    {"ExportHTML5", &KXAjaxOptions::ExportHTML5, false},      {"UseFlashPlayer", &KXAjaxOptions::UseFlashPlayer, true},
    {"UseSilverlight", &KXAjaxOptions::UseSilverlight, false}, {"UseAccText", &KXAjaxOptions::UseAccText, false},
    {"AllowNavigate", &KXAjaxOptions::AllowNavigate, false},  {"HilightFocus", &KXAjaxOptions::HilightFocus, false},
};

struct TextKey
{
    const char* key;
    wxString KXAjaxOptions::*field;
};

const TextKey kTextKeys[] = {
    {"template", &KXAjaxOptions::template_path},         {"report_value", &KXAjaxOptions::report_value},
    {"scorm_package_ver", &KXAjaxOptions::scorm_package_ver}, {"scorm_package_id", &KXAjaxOptions::scorm_package_id},
    {"scorm_org", &KXAjaxOptions::scorm_org},            {"scorm_item", &KXAjaxOptions::scorm_item},
};

// Compares characters, not pointers, through string_view. A key without a row yields the first
// row, opmodes, so each name in kPlayerIntKeys must also stand in kIntKeys.
const IntKey& IntKeyOf(const char* key)
{
    for (const IntKey& k : kIntKeys)
        if (std::string_view(k.key) == key)
            return k;
    return kIntKeys[0];
}

} // namespace

void KXHandbookThumbnail::ToJSON(wxJSONValue& json) const
{
    json["thumb_type"] = thumb_type;
    json["thumb_slide_idx"] = thumb_slide_idx;
    json["thumb_file"] = thumb_file;
}

// An unknown type falls back to 0 and is not clamped, so a stored 3 means no thumbnail, not an
// image file. A slide index of -4 becomes 0. Absent or wrongly typed members are reset too, so
// nothing of an earlier thumbnail remains.
void KXHandbookThumbnail::FromJSON(const wxJSONValue& json)
{
    const wxJSONValue& type = json["thumb_type"];
    thumb_type = type.IsInt() && type.AsInt() >= 0 && type.AsInt() <= 2 ? type.AsInt() : 0;
    const wxJSONValue& slide = json["thumb_slide_idx"];
    thumb_slide_idx = slide.IsInt() ? std::max(slide.AsInt(), 0) : 0;
    const wxJSONValue& file = json["thumb_file"];
    thumb_file = file.IsString() ? file.AsString() : wxString();
}

const KXAjaxChoiceEntry* kxGetReportMethodTable()
{
    static const KXAjaxChoiceEntry table[] = {
        {0, "None", _("No Report")}, {1, "Email", _("Email")}, {2, "HTTP", _("HTTP")}, {1000, "", ""}};
    return table;
}

const KXAjaxChoiceEntry* kxGetEmailFormatTable()
{
    static const KXAjaxChoiceEntry table[] = {
        {0, "PlainText", _("Plain Text")}, {1, "CSV", _("CSV (Comma separated values)")}, {1000, "", ""}};
    return table;
}

// The values continue those of the e-mail table, so report_format alone tells the four formats
// apart: 0 and 1 belong to e-mail, 2 and 3 to HTTP.
const KXAjaxChoiceEntry* kxGetHttpFormatTable()
{
    static const KXAjaxChoiceEntry table[] = {
        {2, "XML", _("XML Document")}, {3, "JSON", _("JSON (Javascript Object Notation)")}, {1000, "", ""}};
    return table;
}

const KXAjaxChoiceEntry* kxGetPassConditionTable()
{
    static const KXAjaxChoiceEntry table[] = {{0, "Percents", _("Percents of correct answers")},
                                              {1, "Points", _("Points gained")},
                                              {2, "Answers", _("Number of correct answers")},
                                              {1000, "", ""}};
    return table;
}

bool KXAjaxOptions::ToJSON(wxJSONValue& json) const
{
    for (const IntKey& k : kIntKeys)
        json[k.key] = this->*k.field;
    for (const BoolKey& k : kBoolKeys)
        json[k.key] = this->*k.field;
    for (const TextKey& k : kTextKeys)
        json[k.key] = this->*k.field;
    // Kept apart from kBoolKeys: a row there would also send it to the player and reset it when
    // the key is absent.
    json["usehtml"] = usehtml;
    if (handbook)
        thumbnail.ToJSON(json["hcz"]);
    return true;
}

bool KXAjaxOptions::FromJSON(const wxJSONValue& json)
{
    if (!json.IsValid() || json.IsNull())
        return false;
    // Needed because the loop lets any integer into image_format. A stored 20 passes the clamp,
    // fails the test for 15 and 17, and gives way to this earlier value.
    const int imageFormat = image_format;
    for (const IntKey& k : kIntKeys) {
        const wxJSONValue& v = json[k.key];
        // Absent or non-integer members change nothing; a zoom_percent of 400 becomes 150.
        if (v.IsInt())
            this->*k.field = std::clamp(v.AsInt(), k.min, k.max);
    }
    // Only the two formats the dialog offers.
    if (image_format != 15 && image_format != 17)
        image_format = imageFormat;
    // Must follow the loop, as it needs both members in their final state. A stored pass_value of
    // 500 stays 500 for points but becomes 100 when pass_condition is 0.
    if (pass_condition == 0)
        pass_value = std::min(pass_value, kPercentPassLimit);
    for (const TextKey& k : kTextKeys)
        if (json[k.key].IsString())
            this->*k.field = json[k.key].AsString();
    if (json["usehtml"].IsBool())
        usehtml = json["usehtml"].AsBool();
    for (const BoolKey& k : kBoolKeys)
        this->*k.field = json[k.key].IsBool() ? json[k.key].AsBool() : k.missing;
    // Read whenever it is present, whatever the handbook member says; without it the current
    // thumbnail stays.
    if (json.HasMember("hcz"))
        thumbnail.FromJSON(json["hcz"]);
    return true;
}

bool KXAjaxOptions::WritePlayerKeys(wxJSONValue& json) const
{
    for (const char* key : kPlayerIntKeys)
        json[key] = this->*IntKeyOf(key).field;
    json["report_value"] = report_value;
    for (const BoolKey& k : kBoolKeys)
        json[k.key] = this->*k.field;
    return true;
}

bool KXAjaxOptions::ToPlayerJSON(wxJSONValue& json) const
{
    WritePlayerKeys(json);
    json["image_format"] = image_format == 15 ? "png" : "jpg";
    return true;
}

wxString KXAjaxOptions::GetPlayerOptionsText() const
{
    wxJSONValue json(wxJSONTYPE_OBJECT);
    ToPlayerJSON(json);
    wxString text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(json, text);
    return text;
}

void kxLoadAjaxOptions(KXAjaxOptions& options, CKXProject* project, bool fromSettingsStore)
{
    // FromJSON overwrites ExportHTML5, with false when the key is absent. GetStorageKey depends on
    // that member, so without restoring it a later save could go under the other key.
    const bool html5 = options.ExportHTML5;
    const wxString key = options.GetStorageKey();
    wxJSONValue stored(nullptr);
    if (project && project->GetConfigsTable())
        stored = project->GetConfigsTable()->GetJSONValue(key);
    // The two sources are never merged: the settings store counts only when the project gave no
    // record at all. If both give none, FromJSON returns false and the options keep their values.
    if (fromSettingsStore && (!stored.IsValid() || stored.IsNull()))
        if (CKXConfigsTableMan* settings = KXSingleton<KXConfig>::Get()->GetConfigTable())
            stored = settings->GetJSONValue(key);
    options.FromJSON(stored);
    options.ExportHTML5 = html5;
}

void kxSaveAjaxOptions(const KXAjaxOptions& options, CKXProject* project, bool toSettingsStore)
{
    const wxString key = options.GetStorageKey();
    wxJSONValue json(wxJSONTYPE_OBJECT);
    options.ToJSON(json);
    if (toSettingsStore)
        if (CKXConfigsTableMan* settings = KXSingleton<KXConfig>::Get()->GetConfigTable())
            settings->SetJSON(key, json);
    if (project && project->GetConfigsTable()) {
        CKXConfigsTableMan* table = project->GetConfigsTable();
        // The settings store above is written on every request, but here equal JSON skips both the
        // write and the modified mark, so confirming unchanged options leaves the project as it
        // was.
        if (table->GetJSONValue(key) != json) {
            table->SetJSON(key, json);
            project->SetModified(true);
        }
    }
}
