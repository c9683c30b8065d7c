/*
 * Pins down how the Flash export options pass between three forms: the object in memory, the JSON
 * text that is stored, and the ActionScript literal that a template receives. Reading is checked
 * with damaged and mistyped texts, the stored form by writing and reading it back, and the literal
 * by handing it to the ActionScript compiler as a variable's value. The choice lists are walked to
 * their terminating row. No state is shared, since each test builds its own objects.
 */
#include <gtest/gtest.h>

#include "export/flash/kxflashoptions.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"
#include "platform/swf/kxascompiler.h"

TEST(FlashOptions, StoredTextsThatDoNotParseKeepTheDefaults)
{
    // The options hold 12 before the call, so this shows that a failed parse leaves the object as
    // it was instead of resetting it to 25. The last text goes wrong only at the value.
    for (const char* text : {"", "not json", "{\"FrameRate\": @}"}) {
        KXFlashOptions options;
        options.FrameRate = 12;
        EXPECT_FALSE(options.FromJSON(text)) << text;
        KXFlashOptions expected;
        expected.FrameRate = 12;
        EXPECT_EQ(options, expected) << text;
    }
}

TEST(FlashOptions, StoredMembersAreTakenOnlyWithTheirType)
{
    struct Case
    {
        const char* text;
        int frameRate;
        wxString address;
        bool confirmRestart;
        bool showReport;
    };
    const Case cases[] = {
        {R"({"ConfirmRestart": 0, "ShowReport": "false"})", 25, "", true, true},
        {R"({"ConfirmRestart": false})", 25, "", false, true},
        {R"({"FrameRate": "30", "ReportAddress": 7})", 25, "", true, true},
        {R"({"FrameRate": 30, "ReportAddress": "a@b.c", "ShowReport": false})", 30, "a@b.c", true, false},
    };
    for (const Case& c : cases) {
        KXFlashOptions options;
        // Both start as false, yet the first case expects true: a text that parses replaces the
        // old values, with the default for a member that is missing or of the wrong type. So 0 and
        // "false" are not read as false, and the text "30" leaves the frame rate at 25.
        options.ConfirmRestart = options.ShowReport = false;
        EXPECT_TRUE(options.FromJSON(c.text)) << c.text;
        EXPECT_EQ(options.FrameRate, c.frameRate) << c.text;
        EXPECT_EQ(options.ReportAddress, c.address) << c.text;
        EXPECT_EQ(options.ConfirmRestart, c.confirmRestart) << c.text;
        EXPECT_EQ(options.ShowReport, c.showReport) << c.text;
    }
}

TEST(FlashOptions, StoredFormReadsBack)
{
    KXFlashOptions options;
    options.ZoomRatio = 70;
    options.OperationModes = 5;
    options.ReportAddress = "r\xC3\xA9sultats@example.org";
    options.scorm_ver = 1;
    options.scorm_item = "Item \"one\"";
    options.ShowReport = false;
    const wxString text = options.ToJSON(wxJSONWRITER_NONE, false);
    EXPECT_EQ(text.Find('\n'), wxNOT_FOUND);
    KXFlashOptions read;
    ASSERT_TRUE(read.FromJSON(text)) << text;
    EXPECT_EQ(read, options);

    wxJSONValue json;
    ASSERT_EQ(wxJSONReader().Parse(text, &json), 0);
    EXPECT_EQ(json.GetMemberNames().size(), 20u);
    EXPECT_FALSE(json.HasMember("GenerateScorm"));
}

TEST(FlashOptions, TemplateFormIsAnActionScriptLiteralWithoutTheScormBlock)
{
    KXFlashOptions options;
    options.scorm_ver = 2;
    options.scorm_org = "Org";
    options.ReportAddress = "https://example.org/report?a=1";
    const wxString text = options.ToJSON(wxJSONWRITER_STYLED | wxJSONWRITER_UNQUOTED_KEYS, true);
    EXPECT_NE(text.Find("\n   FrameRate: 25"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("GenerateScorm: true"), wxNOT_FOUND) << text;
    for (const char* key : {"scorm_ver", "scorm_package_ver", "scorm_package_id", "scorm_org", "scorm_item"})
        EXPECT_EQ(text.Find(key), wxNOT_FOUND) << key;

    // The player receives it as the value of an assignment.
    std::string error;
    EXPECT_NE(kxCompileActionScript(("var options = " + text + ";").utf8_string(), error), std::nullopt) << error;

    // Zero turns the flag off; the 2 above turned it on.
    options.scorm_ver = 0;
    EXPECT_NE(options.ToJSON(wxJSONWRITER_STYLED | wxJSONWRITER_UNQUOTED_KEYS, true).Find("GenerateScorm: false"),
              wxNOT_FOUND);
}

TEST(FlashOptions, WriterKeysThatAreNotNamesStillCompile)
{
    // The player's texts and template values hold keys like these; bare, they broke the script.
    wxJSONValue json(wxJSONTYPE_OBJECT);
    // Apart from plain, no key here can stand bare: hyphen, space, leading digit, reserved word,
    // letters outside ASCII and the empty name each need quotes.
    for (const char* key : {"plain", "a-b", "with space", "1st", "if", "\xC3\xA9t\xC3\xA9", ""})
        json[wxString::FromUTF8(key)] = 1;
    json["nested"]["x.y"] = "v";
    wxString text;
    wxJSONWriter(wxJSONWRITER_STYLED | wxJSONWRITER_UNQUOTED_KEYS).Write(json, text);
    EXPECT_NE(text.Find("\"a-b\": 1"), wxNOT_FOUND) << text;
    std::string error;
    EXPECT_NE(kxCompileActionScript(("var v = " + text + ";").utf8_string(), error), std::nullopt) << error << "\n" << text;
}

TEST(FlashOptions, ChoiceListsEndWithTheTerminatingRow)
{
    const struct
    {
        const KXChoiceItem* items;
        std::vector<int> values;
    } lists[] = {
        {kxGetReportMethodItems(), {0, 1, 2}},
        {kxGetEmailReportFormatItems(), {0, 1}},
        {kxGetHttpReportFormatItems(), {2, 3}},
        {kxGetPassConditionItems(), {0, 1, 2}},
    };
    for (const auto& list : lists) {
        std::vector<int> values;
        const KXChoiceItem* row = list.items;
        // The terminating row is known by a value of 1000 or more, so a real choice must stay
        // below that or the walk ends early.
        for (; row->value < 1000; ++row) {
            EXPECT_FALSE(row->label.empty());
            values.push_back(row->value);
        }
        EXPECT_TRUE(row->label.empty());
        EXPECT_EQ(values, list.values);
    }
    EXPECT_EQ(kxGetHttpReportFormatItems()[1].label, "JSON (Javascript Object Notation)");
}
