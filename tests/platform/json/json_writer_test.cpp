/*
 * Compares the text wxJSONWriter produces with literal expectations and checks that wxJSONReader
 * turns it back into the same values. Small trees cover layouts, keys, escapes and numbers one by
 * one, while a larger sample is written, read and written again under several styles. Unsigned
 * numbers need care throughout: only a style that marks them with a plus sign lets them read back
 * as unsigned.
 */
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Returns the UTF-8 form. The styled expectations below rely on the default step of three spaces
// per level.
std::string Write(const wxJSONValue& v, int style, int indent = 0, int step = 3)
{
    std::string out;
    wxJSONWriter(style, indent, step).Write(v, out);
    return out;
}

// A value with every kind the stored texts carry.
wxJSONValue Sample()
{
    wxJSONValue v;
    v["id"] = 12;
    v["argb"] = 0xFF336699u;
    v["big"] = -9000000000LL;
    v["ubig"] = 18446744073709551615ULL;
    v["ratio"] = 0.1;
    v["whole"] = 100.0;
    // Each of these suffers from careless formatting: 5e-324 is the smallest double above zero,
    // -0.0 differs from 0.0 just in its sign bit, and 0.1f widened to double is not 0.1.
    v["tiny"] = 5e-324;
    v["negzero"] = -0.0;
    v["float"] = static_cast<double>(0.1f);
    v["html"] = wxString(L"<p class=\"x\">caf\u00e9 \u4e2d \U0001F600\\ line\nnext\ttab\x01</p>");
    v["flag"] = true;
    v["none"] = nullptr;
    v["empty_list"] = wxJSONValue(wxJSONTYPE_ARRAY);
    v["empty_obj"] = wxJSONValue(wxJSONTYPE_OBJECT);
    v["rect"]["t"] = 1;
    v["rect"]["l"] = 2;
    // Appended without content; the access by name on the next line turns the element into an
    // object.
    v["stops"].Append(wxJSONValue());
    v["stops"][0]["pos"] = 0.5;
    v["stops"][0]["argb"] = 0x80000000u;
    v["stops"].Append("s");
    return v;
}

} // namespace

TEST(JsonWriter, CompactAndStyledLayouts)
{
    wxJSONValue v;
    v["a"] = 1;
    v["b"].Append(1u);
    v["b"].Append(wxJSONValue(wxJSONTYPE_OBJECT));
    v["b"].Append(wxJSONValue(wxJSONTYPE_ARRAY));
    v["c"]["d"] = "e";

    EXPECT_EQ(Write(v, wxJSONWRITER_NONE), R"({"a":1,"b":[1,{},[]],"c":{"d":"e"}})");
    EXPECT_EQ(Write(v, wxJSONWRITER_RECOGNIZE_UNSIGNED), R"({"a":1,"b":[+1,{},[]],"c":{"d":"e"}})");
    EXPECT_EQ(Write(v, wxJSONWRITER_STYLED | wxJSONWRITER_RECOGNIZE_UNSIGNED),
              "{\n"
              "   \"a\": 1,\n"
              "   \"b\": [\n"
              "      +1,\n"
              "      {},\n"
              "      []\n"
              "   ],\n"
              "   \"c\": {\n"
              "      \"d\": \"e\"\n"
              "   }\n"
              "}\n");
    // The indent of 2 shifts the whole text and each level adds the step of 4, so the member
    // stands at 2 + 4 = 6 spaces.
    EXPECT_EQ(Write(v["c"], wxJSONWRITER_STYLED, 2, 4), "  {\n      \"d\": \"e\"\n  }\n");
    EXPECT_EQ(Write(v["c"], wxJSONWRITER_STYLED | wxJSONWRITER_NO_INDENTATION), "{\n\"d\": \"e\"\n}\n");
    // Dropping the line feeds also drops the indentation and the space after the colon, which
    // leaves the compact form.
    EXPECT_EQ(Write(v["c"], wxJSONWRITER_STYLED | wxJSONWRITER_NO_LINEFEEDS), "{\"d\":\"e\"}");
    EXPECT_EQ(Write(wxJSONValue(7), wxJSONWRITER_STYLED), "7\n");

    // The writer replaces what the target held and does not append to it.
    wxString text = "old content";
    wxJSONWriter(wxJSONWRITER_NONE).Write(v["c"], text);
    EXPECT_EQ(text, "{\"d\":\"e\"}");
}

// A key loses its quotes when it has only letters, digits, underscores and dollar signs and does
// not start with a digit. A space, a dash, a leading digit or an empty name keeps them.
TEST(JsonWriter, UnquotedKeysOnlyWhereTheyAreIdentifiers)
{
    wxJSONValue v;
    v["plain"] = 1;
    v["_x$1"] = 2;
    v["has space"] = 3;
    v["9lives"] = 4;
    v["dash-ed"] = 5;
    v[""] = 6;
    v["inner"]["k"] = 0x10u;
    EXPECT_EQ(Write(v, wxJSONWRITER_UNQUOTED_KEYS),
              R"({plain:1,_x$1:2,"has space":3,"9lives":4,"dash-ed":5,"":6,inner:{k:16}})");
    EXPECT_EQ(Write(v["inner"], wxJSONWRITER_STYLED | wxJSONWRITER_UNQUOTED_KEYS), "{\n   k: 16\n}\n");
    // The bare number must select the same output as the two named styles together, so the flags
    // cannot be renumbered freely.
    EXPECT_EQ(Write(v["inner"], 0x2001), Write(v["inner"], wxJSONWRITER_STYLED | wxJSONWRITER_UNQUOTED_KEYS));
}

// An unset member vanishes along with its name, but an unset array element is written as null,
// because leaving it out would shift the elements behind it. NaN and infinity have no JSON form
// and become null too.
TEST(JsonWriter, WhatJsonCannotHold)
{
    EXPECT_EQ(Write(wxJSONValue(), wxJSONWRITER_STYLED), "");
    wxString text = "old";
    wxJSONWriter().Write(wxJSONValue(), text);
    EXPECT_TRUE(text.empty());

    wxJSONValue v;
    v["before"] = 1;
    v["unset"]; // created by access, never given content
    v["after"] = 2;
    v["list"].Append(1);
    v["list"].Append(wxJSONValue());
    v["list"].Append(3);
    v["nan"] = std::nan("");
    v["inf"] = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(Write(v, wxJSONWRITER_NONE), R"({"before":1,"after":2,"list":[1,null,3],"nan":null,"inf":null})");

    // The object has one member and is still written as empty, so its member count alone does not
    // decide the layout.
    wxJSONValue onlyUnset;
    onlyUnset["x"];
    EXPECT_EQ(Write(onlyUnset, wxJSONWRITER_STYLED), "{}\n");
}

// The slash, the byte 7F and the euro sign pass unchanged. U+2028 and U+2029 are escaped, though
// JSON allows them raw.
TEST(JsonWriter, StringEscapes)
{
    wxJSONValue v(std::string("q\" b\\ s/ \b\f\n\r\t \x01\x1F \x7F \xE2\x80\xA8\xE2\x80\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(Write(v, wxJSONWRITER_NONE),
              "\"q\\\" b\\\\ s/ \\b\\f\\n\\r\\t \\u0001\\u001f \x7F \\u2028\\u2029 \xE2\x82\xAC\"");
}

// The text has to be short, parse to the very same double and still look like one: 100.0 keeps its
// ".0", as a bare 100 would read back as an integer.
TEST(JsonWriter, DoublesAreShortestRoundTripAndStayDoubles)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {100.0, "100.0"},
        {-0.0, "-0.0"},
        {1e300, "1e+300"},
        {1e21, "1e+21"},
        {5e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {2.5, "2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Write(wxJSONValue(c.value), wxJSONWRITER_NONE), c.text);
        wxJSONValue back;
        ASSERT_EQ(wxJSONReader(wxJSONREADER_STRICT).Parse(c.text, &back), 0);
        ASSERT_TRUE(back.IsDouble());
        // In C++ -0.0 == 0.0 holds, so the comparison of values below would not notice a lost
        // sign.
        EXPECT_EQ(std::signbit(back.AsDouble()), std::signbit(c.value));
        EXPECT_EQ(back.AsDouble(), c.value);
    }
}

TEST(JsonWriter, WriteReadWriteIsByteForByte)
{
    const wxJSONValue sample = Sample();
    for (int style : {int(wxJSONWRITER_NONE), int(wxJSONWRITER_RECOGNIZE_UNSIGNED), int(wxJSONWRITER_STYLED),
                      wxJSONWRITER_STYLED | wxJSONWRITER_RECOGNIZE_UNSIGNED,
                      wxJSONWRITER_STYLED | wxJSONWRITER_NO_INDENTATION | wxJSONWRITER_RECOGNIZE_UNSIGNED}) {
        SCOPED_TRACE(style);
        wxString first;
        wxJSONWriter(style, 0, 3).Write(sample, first);
        wxJSONValue read;
        wxJSONReader reader(wxJSONREADER_STRICT);
        // The streamed message is evaluated only on failure, so a successful parse does not index
        // an empty error list.
        ASSERT_EQ(reader.Parse(first, &read), 0) << reader.GetErrors()[0];
        EXPECT_EQ(reader.GetWarningCount(), 0);
        wxString second;
        wxJSONWriter(style, 0, 3).Write(read, second);
        EXPECT_EQ(first, second);
        if (style & wxJSONWRITER_RECOGNIZE_UNSIGNED) {
            wxJSONValue expected = sample;
            expected.Remove("unset");
            EXPECT_EQ(read, expected); // kinds and values survive, unsigned included
        } else {
            EXPECT_TRUE(read["argb"].IsInt64()); // without the "+", unsigned reads back signed
        }
    }
}

TEST(JsonWriter, LongTextsIntoAWxStringMatchTheUtf8Form)
{
    // Characters of every UTF-8 length fall on each side of the 16384-byte pieces the wide
    // text is decoded in, and the target string held a longer text before.
    for (std::size_t pad = 0; pad < 4; ++pad) {
        SCOPED_TRACE(pad);
        wxJSONValue v;
        v["ascii"] = wxString(16384 + pad, 'a');
        wxString mixed;
        // The start i % 4 makes characters of two, three, four and one bytes take turns. An odd
        // pad takes two at a time, and at the last character Mid returns just the one that is
        // left.
        for (int i = 0; i < 9000; ++i)
            mixed += wxString(L"\u00e9\u4e2d\U0001F600x").Mid(std::size_t(i) % 4, 1 + pad % 2);
        v["mixed"] = mixed;
        std::string utf8;
        wxJSONWriter(wxJSONWRITER_NONE).Write(v, utf8);
        wxString wide(wxString(70000, 'z'));
        wxJSONWriter(wxJSONWRITER_NONE).Write(v, wide);
        EXPECT_EQ(wide, wxString::FromUTF8(utf8.data(), utf8.size()));
    }
}
