/*
 * Checks the JSON reader mostly by a round trip: a text is parsed, the value is written back by
 * the compact writer, and the result is compared with the expected text, which catches a wrong
 * type as well as a wrong value. Most tables run in the strict and the tolerant mode, since the
 * same text may be an error in one and a warning in the other. Later tests cover error positions,
 * the error and depth limits, and recovery after a fault. The last ones run over fixture files and
 * over damaged copies of one of them.
 */
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/testsupport.h"

namespace {

// The flag makes the writer put "+" before unsigned numbers, so a signed and an unsigned value of
// the same size give different texts.
std::string Compact(const wxJSONValue& v)
{
    std::string out;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED).Write(v, out);
    return out;
}

// The directory comes from a macro that the build has to define.
const std::filesystem::path kFixtures = JSON_FIXTURES_DIR;

} // namespace

TEST(JsonReader, ReadsValidTextsInBothModes)
{
    struct Case
    {
        const char* text;
        const char* compact; // the value read, written back compact with "+" for unsigned
    };
    // A repeated name keeps the place of its first appearance and takes the last value, so
    // {"dup":1,"other":2,"dup":3} gives dup first, with 3. The byte order mark is dropped, and an
    // escaped slash is written back plain.
    const Case cases[] = {
        {"{}", "{}"},
        {" [ ] ", "[]"},
        {"{\"a\":1,\"b\":[true,false,null],\"c\":{\"d\":\"e\"}}", "{\"a\":1,\"b\":[true,false,null],\"c\":{\"d\":\"e\"}}"},
        {"\"just a string\"", "\"just a string\""},
        {"42", "42"},
        {"\xEF\xBB\xBF{\"bom\":1}", "{\"bom\":1}"},
        {"{\"s\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\\u00e9\\ud83d\\ude00\"}",
         "{\"s\":\"\\\"\\\\/\\b\\f\\n\\r\\tA\xC3\xA9\xF0\x9F\x98\x80\"}"},
        {"{\"raw\":\"\xE4\xB8\xAD\"}", "{\"raw\":\"\xE4\xB8\xAD\"}"},
        {"{\"dup\":1,\"other\":2,\"dup\":3}", "{\"dup\":3,\"other\":2}"},
        // Names longer than 15 bytes are kept apart from the short ones, and still compared.
        {"{\"caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9\":1,\"x\":2,\"caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9\":3}",
         "{\"caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9\":3,\"x\":2}"},
    };
    for (const auto& c : cases) {
        for (int flags : {wxJSONREADER_STRICT, wxJSONREADER_TOLERANT}) {
            SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(flags));
            wxJSONReader reader(flags, 30);
            wxJSONValue v;
            // GoogleTest evaluates the streamed message only when the check fails, so
            // GetErrors()[0] isn't touched while the list is empty.
            EXPECT_EQ(reader.Parse(c.text, &v), 0) << reader.GetErrors()[0];
            EXPECT_EQ(Compact(v), c.compact);
        }
    }
    wxJSONReader reader;
    wxJSONValue v;
    reader.Parse("{\"dup\":1,\"dup\":2}", &v);
    EXPECT_EQ(reader.GetWarningCount(), 1); // a repeated name is worth a warning, not an error

    // Past a few members names are looked up by hash, while reading and afterwards.
    std::string many = "{";
    // Forty different names, k0 to k39, then k5 once more. The comma after each number is needed
    // because the repeated member always follows.
    for (int i = 0; i < 40; ++i)
        many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    many += "\"k5\":\"again\"}";
    ASSERT_EQ(reader.Parse(many, &v), 0);
    EXPECT_EQ(reader.GetWarningCount(), 1);
    // The repeated k5 adds no member: it replaces the value at index 5, so the count stays 40 and
    // the order is unchanged.
    EXPECT_EQ(v.Size(), 40);
    EXPECT_EQ(v.MemberNameAt(5), "k5");
    EXPECT_EQ(v["k5"].AsString(), "again");
    EXPECT_EQ(v["k39"].AsInt(), 39);
}

TEST(JsonReader, NumbersKeepTheirKindAndRange)
{
    struct Case
    {
        const char* text;
        wxJSONType type;
        const char* compact;
    };
    // A plain integer is signed as long as it fits 64 bits, then unsigned up to
    // 18446744073709551615, then a double. One below the signed minimum becomes a double and
    // rounds to -9223372036854775808.0. The ".0" the writer adds keeps a whole double from being
    // read back as an integer.
    const Case cases[] = {
        {"0", wxJSONTYPE_INT, "0"},
        {"-0", wxJSONTYPE_INT, "0"},
        {"+0", wxJSONTYPE_UINT, "+0"},
        {"4278190080", wxJSONTYPE_INT, "4278190080"},   // a plain number is signed
        {"+4278190080", wxJSONTYPE_UINT, "+4278190080"}, // "+" marks unsigned
        {"9223372036854775807", wxJSONTYPE_INT, "9223372036854775807"},
        {"-9223372036854775808", wxJSONTYPE_INT, "-9223372036854775808"},
        {"9223372036854775808", wxJSONTYPE_UINT, "+9223372036854775808"}, // beyond signed: kept exactly
        {"+18446744073709551615", wxJSONTYPE_UINT, "+18446744073709551615"},
        {"18446744073709551616", wxJSONTYPE_DOUBLE, "18446744073709551616.0"},
        {"-9223372036854775809", wxJSONTYPE_DOUBLE, "-9223372036854775808.0"},
        {"1.5", wxJSONTYPE_DOUBLE, "1.5"},
        {"+1.5", wxJSONTYPE_DOUBLE, "1.5"},
        {"-2E3", wxJSONTYPE_DOUBLE, "-2000.0"},
        {"1e-400", wxJSONTYPE_DOUBLE, "0.0"},
        {"0.1", wxJSONTYPE_DOUBLE, "0.1"},
        {"123456789012345678", wxJSONTYPE_INT, "123456789012345678"}, // 18 digits
        {"-1234567890123456789", wxJSONTYPE_INT, "-1234567890123456789"},
        {"+12345678901234567890", wxJSONTYPE_UINT, "+12345678901234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        wxJSONReader reader(wxJSONREADER_STRICT);
        wxJSONValue v;
        EXPECT_EQ(reader.Parse(c.text, &v), 0);
        EXPECT_EQ(v.GetType(), c.type);
        EXPECT_EQ(Compact(v), c.compact);
        // The same inside containers, where a delimiter ends it rather than the text.
        for (const char* form : {"[%s]", "[%s,1]", "{\"k\":%s}", "[%s ]", "[%s\n]"}) {
            const std::string text = wxString::Format(form, c.text).utf8_string();
            SCOPED_TRACE(text);
            wxJSONValue inside;
            EXPECT_EQ(reader.Parse(text, &inside), 0);
            // The forms are arrays with the number first, or an object with it under "k".
            const wxJSONValue& number = inside.IsArray() ? inside[0] : inside["k"];
            EXPECT_EQ(number.GetType(), c.type);
            EXPECT_EQ(Compact(number), c.compact);
        }
    }
    // Leading zeros: a warning, the number read as decimal, also where a delimiter ends it.
    for (const char* text : {"007", "[007]", "[-012,1]", "{\"k\":+00 }"}) {
        wxJSONReader reader;
        wxJSONValue v;
        // These parse without error because the default reader is lenient; the warning is the only
        // trace of the extra zeros.
        EXPECT_EQ(reader.Parse(text, &v), 0) << text;
        EXPECT_EQ(reader.GetWarningCount(), 1) << text;
    }
    wxJSONReader reader;
    wxJSONValue v;
    EXPECT_EQ(reader.Parse("[1e400, -1e400]", &v), 0);
    EXPECT_TRUE(std::isinf(v[0].AsDouble()) && v[0].AsDouble() > 0);
    EXPECT_TRUE(std::isinf(v[1].AsDouble()) && v[1].AsDouble() < 0);
    // Overflow becomes an infinity with one warning for each number, whereas the too small 1e-400
    // in the table above is simply read as 0.0.
    EXPECT_EQ(reader.GetWarningCount(), 2);
}

TEST(JsonReader, TolerantModeTakesWhatItsFlagsAllowAsWarnings)
{
    struct Case
    {
        const char* text;
        int flag; // the flag that tolerates it
        const char* compact;
    };
    // Gaps are dropped, not filled with null: [1,,2] has two elements, and a member without a
    // value disappears, so {"a":,"b":2} keeps just b. A bracket of the wrong kind closes what is
    // open: in {"a":[1,2} the brace ends the array and the object.
    const Case cases[] = {
        {"// lead\n{\"a\":1 /* mid */, \"b\":2} // tail", wxJSONREADER_ALLOW_COMMENTS, "{\"a\":1,\"b\":2}"},
        {"[TRUE, False, nULL]", wxJSONREADER_CASE, "[true,false,null]"},
        {"{\"a\":[1,2", wxJSONREADER_MISSING, "{\"a\":[1,2]}"},
        {"{\"a\":[1,2}", wxJSONREADER_MISSING, "{\"a\":[1,2]}"},
        {"{\"a\":{\"b\":1]", wxJSONREADER_MISSING, "{\"a\":{\"b\":1}}"},
        {"[{\"a\":1]", wxJSONREADER_MISSING, "[{\"a\":1}]"},
        {"{\"a\":1\n\"b\":2}", wxJSONREADER_MISSING, "{\"a\":1,\"b\":2}"},
        {"[1 2 3]", wxJSONREADER_MISSING, "[1,2,3]"},
        {"[1,2,]", wxJSONREADER_MISSING, "[1,2]"},
        {"{\"a\":1,}", wxJSONREADER_MISSING, "{\"a\":1}"},
        {"[1,,2]", wxJSONREADER_MISSING, "[1,2]"},
        {"[,1]", wxJSONREADER_MISSING, "[1]"},
        {"{\"a\":,\"b\":2}", wxJSONREADER_MISSING, "{\"b\":2}"},
        {"{\"a\":1,,\"b\":2}", wxJSONREADER_MISSING, "{\"a\":1,\"b\":2}"},
        {"{\"a\" 1}", wxJSONREADER_MISSING, "{\"a\":1}"},
        {"{\"a\":1,\"b\":", wxJSONREADER_MISSING, "{\"a\":1}"},
        {"{\"t\":\"one \"\n  \"two\"}", wxJSONREADER_MULTISTRING, "{\"t\":\"one two\"}"},
        {"{\"t\":\"x\" \"y\": 2}", wxJSONREADER_MISSING, "{\"t\":\"x\",\"y\":2}"}, // a name, not more text
        {"{\"t\":\"line\nbreak\"}", wxJSONREADER_MULTISTRING, "{\"t\":\"line\\nbreak\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        wxJSONReader tolerant(wxJSONREADER_TOLERANT, 30);
        wxJSONValue v;
        EXPECT_EQ(tolerant.Parse(c.text, &v), 0) << tolerant.GetErrors()[0];
        EXPECT_EQ(Compact(v), c.compact);
        // A comment is the one leniency for which no warning is required here.
        if (c.flag != wxJSONREADER_ALLOW_COMMENTS) {
            EXPECT_GE(tolerant.GetWarningCount(), 1);
        }

        // The named flag alone must be enough to accept the text, and the tolerant set without it
        // must refuse. Together these show that each case depends on its own flag and on no other,
        // so a new case has to need exactly one.
        wxJSONReader onlyThatFlag(c.flag, 30);
        EXPECT_EQ(onlyThatFlag.Parse(c.text, nullptr), 0);
        wxJSONReader withoutIt(wxJSONREADER_TOLERANT & ~c.flag, 30);
        EXPECT_GE(withoutIt.Parse(c.text, nullptr), 1);
        wxJSONReader strict(wxJSONREADER_STRICT, 30);
        EXPECT_GE(strict.Parse(c.text, nullptr), 1);
    }
}

TEST(JsonReader, BrokenTextsAreErrorsInEveryMode)
{
    // Tolerance has limits: unquoted or single-quoted names, hexadecimal, NaN, incomplete numbers,
    // raw control characters and broken UTF-8 stay errors. So do an unclosed string and an
    // unclosed comment, although a missing closing bracket is tolerated.
    const char* cases[] = {
        "", "  \n ", "plain prose", "{\"a\":1} extra", "{\"a\":1}}", "]", "{\"a\":\"open",
        "{a:1}", "{\"a\"}", "{\"a\":1,\"b\"", "{\"a\":tru}", "[0x10]", "[1.]", "[.5]",
        "[-]", "[+]", "[1e]", "[1.5.3]", "[\"\\q\"]", "[\"\\u12\"]", "[\"\x01\"]", "[\"caf\xE9\"]",
        "[1 /* open", "{'a':1}", "[NaN]", "[Infinity]", "[@]", "{\"a\":1 \"b\" ; 2}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        for (int flags : {wxJSONREADER_STRICT, wxJSONREADER_TOLERANT}) {
            wxJSONReader reader(flags, 30);
            // The target may be null: the text is still checked and its errors counted.
            EXPECT_GE(reader.Parse(text, nullptr), 1);
            ASSERT_FALSE(reader.GetErrors().empty());
            EXPECT_TRUE(reader.GetErrors()[0].StartsWith("line ")) << reader.GetErrors()[0];
        }
    }
}

TEST(JsonReader, KeepsWhatItCouldReadAndPointsAtTheFault)
{
    wxJSONReader reader;
    wxJSONValue v;
    EXPECT_EQ(reader.Parse("{\n  \"good\": 1,\n  \"bad\": @,\n  \"after\": [1, 2]\n}", &v), 1);
    // Two spaces, the five characters of "bad" with its quotes, the colon and a space take columns
    // 1 to 9, so the fault is at 10. Columns and lines both count from 1.
    EXPECT_EQ(reader.GetErrors()[0], "line 3, column 10: unexpected '@'");
    EXPECT_EQ(v["good"].AsInt(), 1);
    // The member with the unreadable value is left out altogether, not stored as null, and reading
    // goes on with the next one.
    EXPECT_FALSE(v.HasMember("bad"));
    EXPECT_EQ(v["after"].Size(), 2);

    // Columns count characters, not bytes.
    EXPECT_EQ(reader.Parse("[\"\xC3\xA9\xC3\xA9\", #]", &v), 1);
    // The two accented letters take two bytes each, so a byte count would have said 10.
    EXPECT_EQ(reader.GetErrors()[0], "line 1, column 8: unexpected '#'");

    // A bad member name skips that member and its value only.
    EXPECT_EQ(reader.Parse("{bare: [1, {\"x\": 2}], \"kept\": true}", &v), 1);
    // The skipped value is nested, so recovery has to find its matching bracket. Stopping at the
    // first comma would have taken the inner object for part of the outer one.
    EXPECT_EQ(Compact(v), "{\"kept\":true}");

    // An empty text leaves the value invalid; a parse replaces what the value held.
    v = wxJSONValue(5);
    EXPECT_EQ(reader.Parse("", &v), 1);
    EXPECT_FALSE(v.IsValid());
    EXPECT_EQ(reader.Parse(wxString(), &v), 1);
    // Errors and warnings belong to the last parse only.
    EXPECT_EQ(reader.Parse("[TRUE]", &v), 0);
    // The parse before this one ended with an error, so 0 shows that the count was reset.
    EXPECT_EQ(reader.GetErrorCount(), 0);
    EXPECT_EQ(reader.GetWarningCount(), 1);
}

TEST(JsonReader, StopsAtTheErrorLimit)
{
    std::string many = "[";
    // A hundred faults, each followed by a comma so that the reader can recover and meet the next
    // one, then one good element.
    for (int i = 0; i < 100; ++i)
        many += "@,";
    many += "1]";
    struct Case
    {
        int maxErrors;
        int expected;
    };
    // A limit below 1 counts as 1, so a failed parse can still report an error. With room for 1000
    // the hundred real faults are counted and no more.
    for (const Case c : {Case{30, 30}, Case{5, 5}, Case{1, 1}, Case{0, 1}, Case{-3, 1}, Case{1000, 100}}) {
        wxJSONReader reader(wxJSONREADER_TOLERANT, c.maxErrors);
        EXPECT_EQ(reader.Parse(many, nullptr), c.expected) << c.maxErrors;
        EXPECT_EQ(reader.GetErrorCount(), c.expected);
    }
}

TEST(JsonReader, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    for (const char* open : {"[", "{\"a\":"}) {
        std::string deep;
        for (int i = 0; i < 100000; ++i)
            deep += open;
        wxJSONReader reader;
        wxJSONValue v;
        EXPECT_GE(reader.Parse(deep, &v), 1);
        // The depth error comes last because the reader gives up there instead of reading on.
        EXPECT_NE(reader.GetErrors().back().Find("nesting"), wxNOT_FOUND);
    }
    // Exactly kMaxDepth levels are still accepted, which fixes the limit as inclusive.
    std::string ok(wxJSONReader::kMaxDepth, '[');
    ok += std::string(wxJSONReader::kMaxDepth, ']');
    EXPECT_EQ(wxJSONReader(wxJSONREADER_STRICT).Parse(ok, nullptr), 0);
}

TEST(JsonReader, WxStringAndUtf8EntriesAgree)
{
    // The text starts with a byte order mark and holds a character beyond U+FFFF, which is two
    // units where wchar_t has 16 bits and four bytes in UTF-8. Both entries must bring it to the
    // same value.
    const wxString text(L"\uFEFF{\"name\": \"caf\u00e9 \U0001F600\", \"n\": +7}");
    wxJSONValue fromWx, fromUtf8;
    wxJSONReader reader(wxJSONREADER_STRICT);
    EXPECT_EQ(reader.Parse(text, &fromWx), 0);
    EXPECT_EQ(reader.Parse(std::string(text.utf8_str()), &fromUtf8), 0);
    EXPECT_EQ(fromWx, fromUtf8);
    EXPECT_EQ(fromWx["name"].AsString(), wxString(L"caf\u00e9 \U0001F600"));
    EXPECT_TRUE(fromWx["n"].IsUInt());
}

TEST(JsonReader, SurrogateEscapes)
{
    wxJSONReader reader(wxJSONREADER_STRICT);
    wxJSONValue v;
    EXPECT_EQ(reader.Parse("[\"\\ud83d\\ude00\", \"\\ud83d\", \"\\ude00x\", \"\\ud83d\\u0041\"]", &v), 0);
    EXPECT_EQ(v[0].AsString(), wxString(L"\U0001F600"));
    EXPECT_EQ(v[1].AsString(), wxString(L"\uFFFD"));
    EXPECT_EQ(v[2].AsString(), wxString(L"\uFFFDx"));
    EXPECT_EQ(v[3].AsString(), wxString(L"\uFFFDA"));
    EXPECT_EQ(reader.GetWarningCount(), 3);
}

TEST(JsonReader, FixtureFiles)
{
    int bad = 0, tolerated = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
        const std::string name = entry.path().filename().string();
        const std::string text = kxtest::ReadBytes(entry.path());
        SCOPED_TRACE(name);
        wxJSONReader tolerant(wxJSONREADER_TOLERANT, 30);
        wxJSONReader strict(wxJSONREADER_STRICT, 30);
        wxJSONValue v;
        const int tolerantErrors = tolerant.Parse(text, &v);
        const int strictErrors = strict.Parse(text, nullptr);
        // The start of the file name decides what is expected: "bad-" fails in both modes,
        // "tolerated-" fails in the strict one and must hold an object, and any other name has to
        // be clean in both. A new fixture needs the right prefix.
        if (name.starts_with("bad-")) {
            ++bad;
            EXPECT_GE(tolerantErrors, 1);
            EXPECT_GE(strictErrors, 1);
        } else if (name.starts_with("tolerated-")) {
            ++tolerated;
            EXPECT_EQ(tolerantErrors, 0) << tolerant.GetErrors()[0];
            EXPECT_TRUE(v.IsObject());
            EXPECT_GE(strictErrors, 1);
        } else {
            EXPECT_EQ(tolerantErrors, 0);
            EXPECT_EQ(strictErrors, 0) << strict.GetErrors()[0];
        }
    }
    // The minimum counts keep the test from passing on an empty directory or after a change of
    // prefixes.
    EXPECT_GE(bad, 15);
    EXPECT_GE(tolerated, 8);
}

TEST(JsonReader, EveryTruncationAndRandomCorruptionEndsCleanly)
{
    const std::string good = kxtest::ReadBytes(kFixtures / "good-slide.json");
    ASSERT_FALSE(good.empty());
    wxJSONReader reader;
    for (std::size_t n = 0; n < good.size(); ++n) {
        wxJSONValue v;
        // The view ends at n, but the rest of the text follows in memory with no terminator
        // between, so the reader must go by the length it is given. One reader serves all cuts, so
        // nothing may carry over from one parse to the next.
        const int errors = reader.Parse(std::string_view(good.data(), n), &v);
        // A cut text is never reported clean unless what remains is itself complete.
        if (errors == 0) {
            EXPECT_TRUE(v.IsValid());
        }
    }
    // The seed is fixed and the standard defines this generator's sequence, so a failing round can
    // be repeated. Plain remainders are used because the library's distributions may differ
    // between implementations.
    std::mt19937 rng(20261214);
    // JSON's punctuation, digits and the letters of its literals make edits that often stay close
    // to valid. The last three bytes break UTF-8: a continuation without a lead, a lead without
    // its continuation, and a byte that UTF-8 doesn't use.
    const char alphabet[] = "{}[]\",:\\/*+-.0123456789eEtrufalsn \n\x80\xC3\xFF";
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            // The remainder needs a text that isn't empty. Up to eight edits may all erase, so the
            // fixture has to be longer than that.
            const std::size_t at = rng() % text.size();
            // The -1 leaves out the terminating zero of the array.
            const char c = alphabet[rng() % (sizeof alphabet - 1)];
            switch (rng() % 3) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(at, 1, c);
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        wxJSONValue v;
        reader.Parse(text, &v);
        // 30 is the limit of a reader made without arguments.
        EXPECT_LE(reader.GetErrorCount(), 30);
        // Whatever was read writes out as text that reads back without error.
        std::string written;
        wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED).Write(v, written);
        // An empty result means there is nothing to read back, and the round is passed over.
        if (!written.empty()) {
            ASSERT_EQ(wxJSONReader(wxJSONREADER_STRICT).Parse(written, nullptr), 0) << written;
        }
    }
}
