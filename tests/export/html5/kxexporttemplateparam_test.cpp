/*
 * Parses small JSON texts into a template parameter and compares its typed getters with expected
 * results, mostly through tables of cases. The getters work from a current value, a default and an
 * optional list of choices. When the list has entries, value and default are positions in it;
 * otherwise they are the data themselves. Later tests write through the setters and read back.
 */
#include <gtest/gtest.h>

#include "export/html5/kxexporttemplateparam.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"

namespace {

KXExportTemplateParam Param(const char* text)
{
    KXExportTemplateParam p;
    EXPECT_TRUE(p.FromJSONText(text)) << text;
    return p;
}

// The type name is matched without regard to case, and an unknown one such as "colour" becomes
// text. A JSON false switches editing off, while the string "false" and the number 0 leave it on.
TEST(ExportTemplateParam, KindsAndEditability)
{
    const struct
    {
        const char* json;
        int kind;
        bool editable;
    } cases[] = {
        {R"({"datatype": "Integer"})", kxTPL_INTEGER, true},
        {R"({"datatype": "BOOL", "editable": false})", kxTPL_BOOL, false},
        {R"({"datatype": "float", "editable": "false"})", kxTPL_FLOAT, true},
        {R"({"datatype": "Color", "editable": 0})", kxTPL_COLOR, true},
        {R"({"datatype": "colour"})", kxTPL_TEXT, true},
        {R"({})", kxTPL_TEXT, true},
    };
    for (const auto& c : cases) {
        const KXExportTemplateParam p = Param(c.json);
        EXPECT_EQ(p.GetDataType(), c.kind) << c.json;
        EXPECT_EQ(p.IsEditable(), c.editable) << c.json;
    }
}

// With the list [10, 20, 30], value 1 picks 20. Value 5 lies outside, so default 2 supplies 30,
// although the index still reads 5. If default 9 is outside too, the results are 0 and an empty
// text. An explicit null blocks the default for the float but not for the text.
TEST(ExportTemplateParam, ValuesFallBackToTheDefaultAndTheList)
{
    const struct
    {
        const char* json;
        int intValue;
        double floatValue;
        int index;
        const char* text;
    } cases[] = {
        {R"({"valuelist": [10, 20, 30], "value": 1, "defaultvalue": 2})", 20, 20.0, 1, "20"},
        {R"({"valuelist": [10, 20, 30], "value": 5, "defaultvalue": 2})", 30, 30.0, 5, "30"},
        {R"({"valuelist": [10, 20, 30], "value": "x", "defaultvalue": 9})", 0, 0.0, 9, ""},
        {R"({"valuelist": ["a", "b"], "defaultvalue": 1})", 0, 0.0, 1, "b"},
        {R"({"valuelist": [], "value": 4, "defaultvalue": 1})", 4, 4.0, -1, "4"},
        {R"({"value": 2.5})", 2, 2.5, -1, "2.500000"},
        {R"({"value": 7, "defaultvalue": 3})", 7, 7.0, -1, "7"},
        {R"({"defaultvalue": 3})", 3, 3.0, -1, "3"},
        {R"({"value": null, "defaultvalue": 0.25})", 0, 0.0, -1, "0.25"},
        {R"({"value": "text"})", 0, 0.0, -1, "text"},
        {R"({})", 0, 0.0, -1, ""},
    };
    for (const auto& c : cases) {
        const KXExportTemplateParam p = Param(c.json);
        EXPECT_EQ(p.GetIntValue(), c.intValue) << c.json;
        EXPECT_DOUBLE_EQ(p.GetFloatValue(), c.floatValue) << c.json;
        EXPECT_EQ(p.GetIndexValue(), c.index) << c.json;
        EXPECT_EQ(p.GetValueAsText().utf8_string(), c.text) << c.json;
    }
    EXPECT_EQ(Param(R"({"defaultvalue": 3})").GetDefaultIndex(), -1);
}

TEST(ExportTemplateParam, NumberTextsIgnoreTheProcessLocale)
{
    // A decimal comma would turn the first text into 2,500000 if the number were formatted through
    // the process locale.
    kxtest::DecimalCommaLocale comma;
    if (!comma.Switch())
        GTEST_SKIP() << "no de_DE locale could be built";
    EXPECT_EQ(Param(R"({"value": 2.5})").GetValueAsText(), "2.500000");
    EXPECT_EQ(Param(R"({"value": -1234.5})").GetValueAsText(), "-1234.500000");
}

TEST(ExportTemplateParam, BoolsAndColours)
{
    EXPECT_TRUE(Param("{}").GetBoolValue());
    EXPECT_FALSE(Param(R"({"defaultvalue": false})").GetBoolValue());
    EXPECT_TRUE(Param(R"({"value": true, "defaultvalue": false})").GetBoolValue());
    EXPECT_EQ(Param(R"({"value": false, "defaultvalue": true})").GetValueAsText(), "false");

    KXExportTemplateParam p = Param(R"({"datatype": "color", "defaultvalue": "#102030"})");
    EXPECT_EQ(p.GetColourValue(), wxColour(0x10, 0x20, 0x30));
    p.SetColourValue(wxColour(200, 100, 50));
    EXPECT_EQ(p["value"].AsString(), "rgb(200, 100, 50)");
    EXPECT_EQ(p.GetColourValue(), wxColour(200, 100, 50));
    // An unreadable value gives an invalid colour and does not fall back to the default #102030;
    // black appears when both are absent.
    p.SetTextValue("#zzzzzz");
    EXPECT_FALSE(p.GetColourValue().IsOk());
    EXPECT_EQ(Param("{}").GetDefaultColour(), wxColour(0, 0, 0));
}

TEST(ExportTemplateParam, SettersAndCopies)
{
    KXExportTemplateParam p = Param(R"({"id": "x", "valuelist": [1.5, 2.5]})");
    p.SetFloatValue(0.1f);
    EXPECT_EQ(p["value"].AsDouble(), static_cast<double>(0.1f));
    // With a list present this stores a position: entry 1 is 2.5.
    p.SetIntValue(1);
    EXPECT_DOUBLE_EQ(p.GetFloatValue(), 2.5);

    wxJSONValue copy;
    p.CopyTo(copy);
    EXPECT_EQ(copy, p);
    // The copy is independent, so p keeps index 1.
    copy["value"] = 0;
    EXPECT_EQ(p.GetIndexValue(), 1);

    std::vector<double> floats;
    p.GetValueListFloats(floats);
    EXPECT_EQ(floats, (std::vector<double>{1.5, 2.5}));
    wxArrayString texts;
    p.GetValueListTexts(texts);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "1.5");
    EXPECT_EQ(texts[1], "2.5");

    EXPECT_EQ(KXExportTemplateParam().ToJSONText(), "");
}

} // namespace
