/*
 * Pins down how wxJSONValue classifies, converts, stores, copies and compares JSON data, and how
 * trees filled by wxJSONReader behave once nodes are taken out of them or changed. The tests build
 * values in code or parse them from text, change them through the operators and member calls, and
 * check the result by reading it back. Tables of cases drive the checks on integer kinds and on
 * shapes. No state is shared between tests, but within a test the order counts, since later checks
 * build on earlier changes.
 */
#include "platform/json/jsonvalue.h"

#include "platform/json/jsonreader.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// One value and the answers expected from the integer predicates. The table fills the flags by
// position, signed ones from narrow to wide and then unsigned ones, so a new order here would
// silently change the meaning of the rows.
struct KindCase
{
    const char* name;
    wxJSONValue value;
    bool isShort, isInt, isInt64, isUShort, isUInt, isUInt64;
};

} // namespace

// In each row the signed and the unsigned predicates exclude each other: 12 answers to the signed
// ones only, 12u to the unsigned ones only. Within one sign kind they nest, so 70000 fails just
// IsShort, while 5000000000 fails IsInt as well.
TEST(JsonValue, IntegerKindsAreRangeTestsOnTwoSignKinds)
{
    // Some rows sit on a limit: INT_MIN is the last value that still fits an int, and 0x100000000
    // is one more than a 32-bit unsigned can hold. Doubles and strings answer false throughout,
    // even when they hold a whole number like 1.0 or "12".
    const KindCase cases[] = {
        {"small signed", wxJSONValue(12), true, true, true, false, false, false},
        {"beyond short", wxJSONValue(70000), false, true, true, false, false, false},
        {"beyond int", wxJSONValue(5000000000LL), false, false, true, false, false, false},
        {"int min", wxJSONValue(INT_MIN), false, true, true, false, false, false},
        {"small unsigned", wxJSONValue(12u), false, false, false, true, true, true},
        {"colour", wxJSONValue(0xFF000000u), false, false, false, false, true, true},
        {"beyond uint", wxJSONValue(0x100000000ULL), false, false, false, false, false, true},
        {"double", wxJSONValue(1.0), false, false, false, false, false, false},
        {"bool", wxJSONValue(true), false, false, false, false, false, false},
        {"string", wxJSONValue("12"), false, false, false, false, false, false},
        {"null", wxJSONValue(nullptr), false, false, false, false, false, false},
        {"invalid", wxJSONValue(), false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, as the expectations below read the same for each
        // row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.IsShort(), c.isShort);
        EXPECT_EQ(c.value.IsInt(), c.isInt);
        EXPECT_EQ(c.value.IsLong(), c.isInt64); // long is 64-bit here
        EXPECT_EQ(c.value.IsInt64(), c.isInt64);
        EXPECT_EQ(c.value.IsUShort(), c.isUShort);
        EXPECT_EQ(c.value.IsUInt(), c.isUInt);
        EXPECT_EQ(c.value.IsUInt64(), c.isUInt64);
    }
    // Invalid and null are two states: a value made without an argument holds nothing, while one
    // made from nullptr holds a JSON null and counts as valid.
    EXPECT_FALSE(wxJSONValue().IsValid());
    EXPECT_TRUE(wxJSONValue(nullptr).IsValid());
    EXPECT_TRUE(wxJSONValue(wxJSONTYPE_NULL).IsNull());
    EXPECT_TRUE(wxJSONValue(wxJSONTYPE_OBJECT).IsObject());
    EXPECT_EQ(wxJSONValue(wxJSONTYPE_ARRAY).Size(), 0);
    wxJSONValue assigned;
    assigned = wxJSONTYPE_ARRAY; // the empty array, not the enumerator's number
    EXPECT_TRUE(assigned.IsArray());
}

// Two families of getters are covered. Those without an argument convert what they can and
// otherwise fall back to 0 or an empty string. Those that take a reference return false when the
// stored kind or range does not fit the target.
TEST(JsonValue, GettersConvertAndCheckedGettersRefuseOtherKinds)
{
    // Integers keep their bit pattern across sign kinds; doubles are truncated and clamped.
    EXPECT_EQ(wxJSONValue(0xFF000000u).AsInt(), static_cast<int>(0xFF000000u));
    // All 32 bits of -1 are set, which read as unsigned gives 4294967295.
    EXPECT_EQ(wxJSONValue(-1).AsUInt(), 0xFFFFFFFFu);
    // Truncation goes toward zero, so -2.9 gives -2 and not -3. Out of range, the nearest limit
    // comes back: 1e20 gives INT_MAX and -5.0 read as unsigned gives 0. Casting such doubles
    // directly is undefined in C++, so the range has to be tested before the cast.
    EXPECT_EQ(wxJSONValue(2.9).AsInt(), 2);
    EXPECT_EQ(wxJSONValue(-2.9).AsInt(), -2);
    EXPECT_EQ(wxJSONValue(1e20).AsInt(), INT_MAX);
    EXPECT_EQ(wxJSONValue(-1e20).AsInt64(), LLONG_MIN);
    EXPECT_EQ(wxJSONValue(-5.0).AsUInt(), 0u);
    EXPECT_EQ(wxJSONValue(7).AsDouble(), 7.0);
    // Text is not parsed as a number. The 0 is the same answer an invalid value gives, so a result
    // of 0 does not tell whether a number was there.
    EXPECT_EQ(wxJSONValue("12").AsInt(), 0);
    EXPECT_EQ(wxJSONValue().AsInt(), 0);

    EXPECT_EQ(wxJSONValue(-42).AsString(), "-42");
    EXPECT_EQ(wxJSONValue(42u).AsString(), "42");
    EXPECT_EQ(wxJSONValue(0.1).AsString(), "0.1");
    EXPECT_EQ(wxJSONValue(true).AsString(), "true");
    EXPECT_EQ(wxJSONValue(nullptr).AsString(), "null");
    // AsString is not a serializer: a container gives empty text, not "[]".
    EXPECT_EQ(wxJSONValue(wxJSONTYPE_ARRAY).AsString(), "");

    // Both targets start at 7, which none of the reads below could deliver, so the checks show
    // that a refused read leaves its target as it was.
    int i = 7;
    unsigned u = 7;
    EXPECT_FALSE(wxJSONValue(5u).AsInt(i)); // a "+5" is not taken where a signed int is read
    EXPECT_FALSE(wxJSONValue(5).AsUInt(u)); // and a plain 5 not where unsigned is read
    EXPECT_EQ(i, 7);
    EXPECT_EQ(u, 7u);
    EXPECT_FALSE(wxJSONValue(5000000000LL).AsInt(i));
    EXPECT_TRUE(wxJSONValue(-3).AsInt(i));
    EXPECT_EQ(i, -3);
    wxString s;
    // The checked form refuses the number 3, although the form without an argument would turn a
    // number into text.
    EXPECT_FALSE(wxJSONValue(3).AsString(s));
    EXPECT_TRUE(wxJSONValue(wxString(L"\u00e9t\u00e9")).AsString(s));
    EXPECT_EQ(s, wxString(L"\u00e9t\u00e9"));
}

// Text comes in as wxString, std::string, literal and string_view, and is compared both as
// characters and as UTF-8 bytes. Malformed input is not refused: the bad piece becomes U+FFFD, in
// UTF-8 the bytes EF BF BD, and the text around it stays.
TEST(JsonValue, StringsAreUtf8InsideAndRepairedWhenBroken)
{
    // Covers each encoded length: ASCII takes one byte, U+00E9 two (C3 A9), U+4E2D three (E4 B8
    // AD) and U+1F600 four (F0 9F 98 80).
    const wxString text(L"caf\u00e9 \u4e2d \U0001F600");
    wxJSONValue v(text);
    EXPECT_EQ(v.AsString(), text);
    EXPECT_EQ(v.AsUTF8(), "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80");

    // The literal is split because a hex escape takes in all hex digits that follow, and "b" is
    // one: "\xFFb" would be a single escape.
    EXPECT_EQ(wxJSONValue(std::string("a\xFF" "b")).AsString(), wxString(L"a\uFFFDb"));
    EXPECT_EQ(wxJSONValue("\xC3").AsUTF8(), "\xEF\xBF\xBD"); // cut sequence
    // These bytes would encode the surrogate U+D800, which UTF-8 does not allow. Each of the three
    // is replaced on its own, whereas the same surrogate as one wxString character, further down,
    // gives a single replacement.
    EXPECT_EQ(wxJSONValue(std::string_view("\xED\xA0\x80")).AsUTF8(), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // A wxString may hold a lone surrogate; it must not empty the whole text.
    wxString withSurrogate = "x";
    withSurrogate += wxUniChar(0xD800);
    withSurrogate += "y";
    EXPECT_EQ(wxJSONValue(withSurrogate).AsString(), wxString(L"x\uFFFDy"));
}

TEST(JsonValue, MembersKeepInsertionOrderAndPlace)
{
    wxJSONValue v;
    v["zeta"] = 1;
    v["alpha"] = 2;
    v[wxString("mid")] = 3;
    // Assigning to an existing name replaces the value, even by one of another type, but keeps its
    // place: alpha stays second.
    v["alpha"] = "replaced";
    const wxArrayString names = v.GetMemberNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "zeta");
    EXPECT_EQ(names[1], "alpha");
    EXPECT_EQ(names[2], "mid");
    EXPECT_EQ(v["alpha"].AsString(), "replaced");

    // The second call finds nothing and returns false. Members behind the removed one move up,
    // which takes alpha from place 1 to place 0.
    EXPECT_TRUE(v.Remove("zeta"));
    EXPECT_FALSE(v.Remove("zeta"));
    EXPECT_EQ(v.MemberNameAt(0), "alpha");
    EXPECT_EQ(v.Size(), 2);
}

// Two thousand members make the storage grow, and removing every third one changes the places of
// those that stay. Anything that records places for lookup has to follow, or a search would miss a
// member or return the wrong one. Comparing each value with its own number catches both.
TEST(JsonValue, LargeObjectsFindEveryMemberAfterGrowthAndRemoval)
{
    wxJSONValue v(wxJSONTYPE_OBJECT);
    for (int i = 0; i < 2000; ++i)
        v[std::string("k") + std::to_string(i)] = i;
    for (int i = 0; i < 2000; i += 3)
        ASSERT_TRUE(v.Remove(std::string("k") + std::to_string(i)));
    // The loop removes 0, 3, and so on up to 1998, which is 1998 / 3 + 1 = 667 members, and leaves
    // 1333.
    EXPECT_EQ(v.Size(), 2000 - 667);
    for (int i = 0; i < 2000; ++i) {
        const std::string key = "k" + std::to_string(i);
        // ASSERT ends the test at the first mismatch, so that a broken lookup does not report many
        // hundreds of failures.
        ASSERT_EQ(v.HasMember(key), i % 3 != 0) << key;
        if (i % 3) {
            ASSERT_EQ(v.ItemAt(key).AsInt(), i);
        }
    }
    EXPECT_EQ(v.MemberNameAt(0), "k1"); // order survives the removals
    EXPECT_EQ(v.MemberNameAt(1), "k2");
    EXPECT_EQ(v.MemberNameAt(2), "k4");
}

// Reading through a const reference gives an invalid value for what is missing and changes
// nothing. The non-const operator creates the member or element and turns the value into the
// container that the name or index calls for.
TEST(JsonValue, AccessCreatesOnlyThroughNonConstOperators)
{
    wxJSONValue v;
    // A reference to v and not a copy, so checking v after the reads shows whether they changed
    // it.
    const wxJSONValue& cv = v;
    EXPECT_FALSE(cv["missing"].IsValid());
    EXPECT_FALSE(cv[3].IsValid());
    EXPECT_FALSE(v.IsValid()); // const reads created nothing

    // One statement creates two levels: v becomes an object, "list" becomes an array, and writing
    // index 2 gives that array the size 3.
    v["list"][2] = 5;
    ASSERT_TRUE(v["list"].IsArray());
    EXPECT_EQ(v["list"].Size(), 3);
    EXPECT_TRUE(v["list"][0].IsNull()); // the gap is filled with nulls
    EXPECT_EQ(v["list"][2].AsInt(), 5);
    EXPECT_TRUE(v.HasMember("list"));
    EXPECT_TRUE(v["list"].HasMember(2));
    EXPECT_FALSE(v["list"].HasMember(3));
    EXPECT_FALSE(v["list"].HasMember(-1));

    v["new"]; // names a member: it exists, without content
    EXPECT_TRUE(v.HasMember("new"));
    EXPECT_FALSE(v["new"].IsValid());

    v["list"][-1] = 9; // a negative index goes nowhere
    EXPECT_EQ(v["list"].Size(), 3);
    EXPECT_FALSE(cv["list"][-1].IsValid());

    wxJSONValue scalar(4);
    scalar["key"] = true; // a scalar becomes an object when used as one
    EXPECT_TRUE(scalar.IsObject());
    // The change to an array drops the member "key" set before, hence the size of 1.
    scalar.Append(1); // and an array when appended to
    EXPECT_TRUE(scalar.IsArray());
    EXPECT_EQ(scalar.Size(), 1);

    // The fallback is used only when the name is absent; the list that exists wins over it. Find
    // reports absence with a null pointer, so its result needs a check before use.
    EXPECT_EQ(v.Get("absent", wxJSONValue(17)).AsInt(), 17);
    EXPECT_EQ(v.Get("list", wxJSONValue(17)).Size(), 3);
    EXPECT_EQ(v.Find("absent"), nullptr);
    EXPECT_TRUE(v["list"].Remove(0));
    EXPECT_EQ(v["list"].Size(), 2);
    EXPECT_FALSE(v["list"].Remove(5));
}

// Copies are deep, and a move leaves its source invalid. The delicate part is an argument that
// lives inside the value being changed: the target gives up or regrows its storage while the
// argument still refers into it, so the content has to be secured first.
TEST(JsonValue, CopiesShareNothingAndSelfReferencesAreSafe)
{
    wxJSONValue original;
    original["a"]["b"] = "deep";
    original["list"].Append(1);

    wxJSONValue copy = original;
    copy["a"]["b"] = "changed";
    copy["list"].Append(2);
    EXPECT_EQ(original["a"]["b"].AsString(), "deep");
    EXPECT_EQ(original["list"].Size(), 1);

    wxJSONValue moved = std::move(copy);
    EXPECT_FALSE(copy.IsValid()); // NOLINT(bugprone-use-after-move): moved-from is invalid by design
    EXPECT_EQ(moved["a"]["b"].AsString(), "changed");

    // Assigning a value its own child, and appending an array to itself.
    wxJSONValue tree = original;
    // The right side refers into tree itself. Freeing the old content before the child has been
    // taken over would read freed memory.
    tree = tree["a"];
    EXPECT_EQ(tree["b"].AsString(), "deep");
    // The same with a move, where the child is emptied instead of copied: tree goes from
    // {"b":"deep"} to the plain string.
    tree = std::move(tree["b"]);
    EXPECT_EQ(tree.AsString(), "deep");
    // The array grows from [1] to [1,[1]] and then to [1,[1],[1]]. The second step must take the
    // array as it was before the call, so the inner one has size 1. The third passes an element of
    // the very storage that may move while growing.
    wxJSONValue array;
    array.Append(1);
    array.Append(array);
    array.Append(array[1]);
    ASSERT_EQ(array.Size(), 3);
    EXPECT_EQ(array[1].Size(), 1);
    EXPECT_EQ(array[2][0].AsInt(), 1);
    wxJSONValue nested;
    nested["x"]["y"] = 1;
    nested.Append(nested["x"]); // turning into an array drops the object the argument lives in
    ASSERT_TRUE(nested.IsArray());
    EXPECT_EQ(nested[0]["y"].AsInt(), 1);
}

// Equality goes down the whole tree and needs equal kinds as well as equal numbers, so 1, 1u and
// 1.0 all differ. Objects are matched by name, arrays by position.
TEST(JsonValue, EqualityIsDeepTypeStrictAndIgnoresMemberOrder)
{
    wxJSONValue a, b;
    a["x"] = 1;
    a["y"].Append("s");
    b["y"].Append("s");
    b["x"] = 1;
    EXPECT_EQ(a, b);
    b["x"] = 1u;
    EXPECT_NE(a, b); // 1 and +1 read back differently, so they are not the same value
    b["x"] = 1.0;
    EXPECT_NE(a, b);
    b["x"] = 1;
    b["y"].Append("t");
    EXPECT_NE(a, b);
    // Both objects have two members, so a comparison of counts is not enough; "y" against "z"
    // makes the difference. Both directions are tried, as a walk over the names of one side could
    // miss what the other side has.
    wxJSONValue c;
    c["x"] = 1;
    c["z"].Append("s"); // as many members, one name not in a
    EXPECT_NE(a, c);
    EXPECT_NE(c, a);
    wxJSONValue longA, longB; // names kept outside the member, in other places
    longA["a member name past fifteen bytes"] = 1;
    longA["another name past fifteen bytes"] = 2;
    longB["another name past fifteen bytes"] = 2;
    longB["a member name past fifteen bytes"] = 1;
    EXPECT_EQ(longA, longB);
    longB["a member name past fifteen bytes"] = 3;
    EXPECT_NE(longA, longB);
    EXPECT_EQ(wxJSONValue(), wxJSONValue());
    EXPECT_NE(wxJSONValue(), wxJSONValue(nullptr));
    wxJSONValue l, r;
    l.Append(1);
    l.Append(2);
    r.Append(2);
    r.Append(1);
    EXPECT_NE(l, r); // arrays are ordered
}

// Names in objects, lengths of arrays and nesting decide; scalars all count as alike, so 1 matches
// "text" while [] does not match {}. The edited cases change one text in one spot, which leaves
// that spot as the only reason for a difference.
TEST(JsonValue, ShapeEqualityComparesNamesAndLengthsNotValues)
{
    // Twenty members make an object that keeps an index; one name is longer than fits a key.
    std::string wide = "{";
    for (int i = 0; i < 20; ++i)
        wide += "\"member" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    wide += "\"a name of more than fifteen bytes\":[1,{\"t\":2}]}";
    // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
    // returns one.
    auto read = [](const std::string& text) {
        wxJSONValue v;
        EXPECT_EQ(wxJSONReader().Parse(text, &v), 0) << text;
        return v;
    };
    // Works on a fresh copy of the text and replaces the first occurrence. The text searched for
    // must occur in it: find would otherwise give npos, and replace would throw std::out_of_range.
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string text = wide;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case
    {
        const char* what;
        std::string left, right;
        bool same;
    };
    const Case cases[] = {
        {"the same text", wide, wide, true},
        {"other values of other types", edit("\"member3\":3", "\"member3\":\"three\""), wide, true},
        {"members in another order", edit("\"member0\":0,\"member1\":1", "\"member1\":1,\"member0\":0"), wide, true},
        {"a member missing", edit("\"member7\":7,", ""), wide, false},
        {"a member renamed", edit("\"member7\"", "\"member7x\""), wide, false},
        {"a long name renamed", edit("fifteen bytes", "fifteen bytez"), wide, false},
        {"an array one longer", edit("[1,", "[1,1,"), wide, false},
        {"an object where a number is", edit("\"member9\":9", "\"member9\":{}"), wide, false},
        {"an array where an object is", edit("{\"t\":2}", "[2]"), wide, false},
        {"a key missing one level down", edit("{\"t\":2}", "{}"), wide, false},
        {"empty containers", "{\"a\":[],\"b\":{}}", "{\"b\":{},\"a\":[]}", true},
        {"an empty array and an empty object", "[]", "{}", false},
        {"scalars", "1", "\"text\"", true},
    };
    for (const Case& c : cases) {
        const wxJSONValue left = read(c.left), right = read(c.right);
        // Checked both ways, since a missing member puts the smaller object once on the left and
        // once on the right.
        EXPECT_EQ(left.IsSameShape(right), c.same) << c.what;
        EXPECT_EQ(right.IsSameShape(left), c.same) << c.what;
    }

    // Trees built in code and copies of read ones compare like read ones.
    wxJSONValue built(wxJSONTYPE_OBJECT);
    // Added from 19 down to 0 and with strings for numbers, so neither the order nor the values
    // agree with the read text.
    for (int i = 19; i >= 0; --i)
        built["member" + std::to_string(i)] = "x";
    built["a name of more than fifteen bytes"].Append(nullptr);
    built["a name of more than fifteen bytes"][1]["t"] = 0;
    const wxJSONValue readTree = read(wide);
    const wxJSONValue copy(readTree);
    EXPECT_TRUE(built.IsSameShape(readTree));
    EXPECT_TRUE(built.IsSameShape(copy));
    // The extra name makes 22 members against 21. Removing it must restore the match, so a removal
    // may leave nothing behind that the comparison counts.
    built["member20"] = 20;
    EXPECT_FALSE(built.IsSameShape(copy));
    EXPECT_TRUE(built.Remove("member20"));
    EXPECT_TRUE(built.IsSameShape(copy));
    EXPECT_FALSE(wxJSONValue(wxJSONTYPE_OBJECT).IsSameShape(wxJSONValue(1)));
    // Invalid and null have the same shape here, although operator== tells them apart.
    EXPECT_TRUE(wxJSONValue().IsSameShape(wxJSONValue(nullptr)));
}

// Nodes leave a parsed tree by move, copy and swap and must keep their content when the root is
// cleared. After that, nodes of a fresh tree are changed in place, and a parsed tree is compared
// with one built in code.
TEST(JsonValue, NodesOfAReadTreeOutliveItAndChangeLikeOthers)
{
    std::string text = "{\"list\":[1,\"two\",{\"three\":3}],\"name\":\"a name of more than fifteen bytes\",\"obj\":{";
    for (int i = 0; i < 20; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"v" + std::to_string(i) + "\"";
    text += "}}";
    wxJSONReader reader;
    auto read = [&] {
        wxJSONValue root;
        EXPECT_EQ(reader.Parse(text, &root), 0);
        return root; // the root hands its tree over
    };

    // Moved, copied and swapped out, then the tree goes.
    wxJSONValue root = read();
    wxJSONValue moved = std::move(root["list"]);
    EXPECT_FALSE(root["list"].IsValid()); // NOLINT(bugprone-use-after-move): moved-from is invalid
    const wxJSONValue copied = root["name"];
    wxJSONValue swapped("before");
    // Both sides change: the node inside the tree takes a string made in code, while the local
    // value takes the twenty members.
    swapped.Swap(root["obj"]);
    EXPECT_EQ(root["obj"].AsString(), "before");
    // This gives the checks below their point: content that a node merely borrowed from the tree
    // would be gone now.
    root.Clear();
    EXPECT_EQ(moved[2]["three"].AsInt(), 3);
    EXPECT_EQ(moved[1].AsString(), "two");
    EXPECT_EQ(copied.AsString(), "a name of more than fifteen bytes");
    ASSERT_EQ(swapped.Size(), 20);
    EXPECT_EQ(swapped["k17"].AsString(), "v17");

    // Nodes grow, shrink and take values of their own; the tree frees what they took.
    root = read();
    root["list"].Append(4);
    root["list"][1] = wxJSONValue("a string the tree did not read");
    root["added"]["deeper"] = 5;
    EXPECT_TRUE(root["obj"].Remove("k3"));
    root["obj"]["k20"] = 20;
    root["name"] = wxJSONValue(wxJSONTYPE_ARRAY);
    ASSERT_EQ(root["list"].Size(), 4);
    EXPECT_EQ(root["list"][1].AsString(), "a string the tree did not read");
    EXPECT_EQ(root["list"][2]["three"].AsInt(), 3);
    EXPECT_EQ(root["added"]["deeper"].AsInt(), 5);
    EXPECT_FALSE(root["obj"].HasMember("k3"));
    EXPECT_EQ(root["obj"]["k19"].AsString(), "v19");
    // Without k3, the members k0 to k19 fill places 0 to 18, so k20, added last, is at 19.
    EXPECT_EQ(root["obj"].MemberNameAt(19), "k20");
    EXPECT_TRUE(root["name"].IsArray());

    // A read tree equals the same tree built in code, and copies of it are independent.
    wxJSONValue fresh = read();
    wxJSONValue built;
    // Equality is strict about kinds, so the numbers are signed literals, as the reader makes
    // signed integers of a plain 1 or 3.
    built["list"].Append(1);
    built["list"].Append("two");
    built["list"][2]["three"] = 3;
    built["name"] = "a name of more than fifteen bytes";
    for (int i = 0; i < 20; ++i)
        built["obj"]["k" + std::to_string(i)] = "v" + std::to_string(i);
    EXPECT_EQ(fresh, built);
    wxJSONValue copy = fresh;
    fresh.Clear();
    EXPECT_EQ(copy, built);
}

// ClearKeepingRoom empties a container without changing its type. What is kept for reuse must not
// bring old members back, so "k3" is looked up after the clearing and again after a refill with
// other names.
TEST(JsonValue, ClearKeepingRoomEmptiesAndTheValueFillsAgain)
{
    // Past the size objects are indexed from, with names kept outside the member and nested
    // content, so that every part a refill might find stale is there.
    wxJSONValue value(wxJSONTYPE_OBJECT);
    // Adds count members and one more with a long name, so fill("m", 40) gives 41. The long-named
    // one stores count, which tells the refill (40) from the first fill (30).
    auto fill = [&](const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i)
            value[prefix + std::to_string(i)]["inner"] = prefix + " value " + std::to_string(i);
        value["a member name past fifteen bytes"] = count;
    };
    fill("k", 30);
    value.ClearKeepingRoom();
    EXPECT_TRUE(value.IsObject());
    EXPECT_EQ(value.Size(), 0);
    EXPECT_FALSE(value.HasMember("k3"));
    EXPECT_FALSE(value.HasMember("a member name past fifteen bytes"));
    // With 41 members against 31, the refill also grows past the earlier size.
    fill("m", 40);
    ASSERT_EQ(value.Size(), 41);
    EXPECT_FALSE(value.HasMember("k3"));
    EXPECT_EQ(value["m39"]["inner"].AsString(), "m value 39");
    EXPECT_EQ(value.MemberNameAt(0), "m0");
    EXPECT_EQ(value["a member name past fifteen bytes"].AsInt(), 40);

    wxJSONValue list(wxJSONTYPE_ARRAY);
    list.Append("one");
    list.ClearKeepingRoom();
    EXPECT_TRUE(list.IsArray());
    EXPECT_EQ(list.Size(), 0);
    list.Append(2);
    EXPECT_EQ(list[0].AsInt(), 2);

    // A read tree's root and node empty too, and the tree stays whole around the node.
    wxJSONValue root;
    ASSERT_EQ(wxJSONReader().Parse(std::string("{\"obj\":{\"a\":1},\"b\":[1,2]}"), &root), 0);
    root["obj"].ClearKeepingRoom();
    root["obj"]["c"] = 3;
    EXPECT_EQ(root["obj"].Size(), 1);
    EXPECT_EQ(root["b"][1].AsInt(), 2);
    root.ClearKeepingRoom();
    EXPECT_TRUE(root.IsObject());
    EXPECT_EQ(root.Size(), 0);
    root["d"] = 4;
    EXPECT_EQ(root["d"].AsInt(), 4);

    // In contrast to the containers above, a string does not keep its type: the value becomes
    // invalid, not an empty string.
    wxJSONValue text("text");
    text.ClearKeepingRoom();
    EXPECT_FALSE(text.IsValid());
}
