// The seven export switches and their stored JSON text.
#include <gtest/gtest.h>

#include "export/xliff/kxxliffoptions.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

namespace {

// Writes the options to JSON text in its most compact form, so a test can compare the whole string
// at once. Read takes the opposite way, and the tests join the two into a round trip.
wxString Written(const KXExportXliffOptions& options)
{
    wxJSONValue json;
    options.ToJSON(json);
    wxString text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(json, text);
    return text;
}

// The result of Parse is not looked at, because damaged text is one of the tested inputs. Reset
// runs before FromJSON, so a field that the text does not set shows its default.
KXExportXliffOptions Read(const wxString& text)
{
    wxJSONValue json;
    wxJSONReader().Parse(text, &json);
    KXExportXliffOptions options;
    options.Reset();
    options.FromJSON(json);
    return options;
}

TEST(XliffOptions, WritesTheSevenKeysInTheirOrderAndReadsThemBack)
{
    // Three fields are turned away from their defaults, in both directions: two from true to
    // false, and tmx_1_4b_tags, the one that starts false, to true.
    KXExportXliffOptions options;
    options.slide_texts = false;
    options.evt_man = false;
    options.tmx_1_4b_tags = true;
    const wxString text = Written(options);
    // Comparing the full text pins the order of the keys and the absence of spaces as well as the
    // values.
    EXPECT_EQ(text, "{\"project_info\":true,\"slide_texts\":false,\"control\":true,\"accessibility\":true,"
                    "\"closed_caption\":true,\"evt_man\":false,\"tmx_1_4b_tags\":true}");
    EXPECT_EQ(Read(text), options);

    // Reset works on an already changed copy, which shows that it restores the fields and not
    // merely leaves a new object alone.
    KXExportXliffOptions reset = options;
    reset.Reset();
    EXPECT_EQ(reset, KXExportXliffOptions());
    EXPECT_EQ(Written(reset), "{\"project_info\":true,\"slide_texts\":true,\"control\":true,\"accessibility\":true,"
                              "\"closed_caption\":true,\"evt_man\":true,\"tmx_1_4b_tags\":false}");
}

// Only real booleans are taken; every other member, or a text that is no object, keeps the
// default of its field.
TEST(XliffOptions, OnlyBooleanMembersOfAnObjectChangeAField)
{
    KXExportXliffOptions defaults;
    KXExportXliffOptions controlOff;
    controlOff.control = false;
    KXExportXliffOptions mixed;
    mixed.project_info = false;
    mixed.tmx_1_4b_tags = true;
    const struct
    {
        const char* stored;
        KXExportXliffOptions expected;
    } cases[] = {
        {"", defaults},
        {"not json", defaults},
        {"[false, false]", defaults},
        {"false", defaults},
        {"{\"control\":\"false\"}", defaults},
        {"{\"control\":0}", defaults},
        {"{\"control\":null}", defaults},
        {"{\"control\":false}", controlOff},
        {"{\"project_info\":false,\"tmx_1_4b_tags\":true,\"evt_man\":\"no\",\"other\":false}", mixed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.stored), c.expected) << c.stored;
}

} // namespace
