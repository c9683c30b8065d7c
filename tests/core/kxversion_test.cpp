/*
 * Checks version numbers as three integers: reading from text, writing back, and ordering. Reading
 * starts from an existing value, so the table gives each row a starting version; the ordering
 * pairs go through both operator< and IsNewerThan, which have to agree.
 */
#include "core/kxversion.h"

#include <gtest/gtest.h>

namespace {

TEST(KXVersion, FromStringTable)
{
    struct Case
    {
        const char* text;
        KXVersion start;
        bool ok;
        KXVersion expected;
    };
    // The first component decides: if it cannot be read, the call fails and the version stays as
    // it was. A later component that is empty or not a number keeps its starting value, so "3..5"
    // read into 1.7.1 gives 3.7.5. A fourth component is ignored.
    const Case cases[] = {
        {"3.9.8", {}, true, {3, 9, 8}},
        {"4", {}, true, {4, 0, 0}},
        {"3..5", {1, 7, 1}, true, {3, 7, 5}},
        {"3.x.5", {1, 7, 1}, true, {3, 7, 5}},
        {"4.1.0.99", {}, true, {4, 1, 0}},
        {"10.300.70000", {}, true, {10, 300, 70000}},
        {"-1.-1.-1", {}, true, {-1, -1, -1}},
        {"", {2, 2, 2}, false, {2, 2, 2}},
        {"rc1", {2, 2, 2}, false, {2, 2, 2}},
        {" 4.1.0", {2, 2, 2}, false, {2, 2, 2}},
        {"4a.1.0", {2, 2, 2}, false, {2, 2, 2}},
        {"99999999999.1", {2, 2, 2}, false, {2, 2, 2}},
        {".5", {2, 2, 2}, false, {2, 2, 2}},
    };
    for (const auto& c : cases) {
        KXVersion v = c.start;
        EXPECT_EQ(v.FromString(c.text), c.ok) << c.text;
        EXPECT_EQ(v, c.expected) << c.text << " gave " << v.ToString();
    }
}

TEST(KXVersion, ToString)
{
    EXPECT_EQ(KXVersion(3, 9, 8).ToString(), "3.9.8");
    EXPECT_EQ(KXVersion(-1, 0, 300).ToString(), "-1.0.300");
}

TEST(KXVersion, OrdersComponentByComponent)
{
    // Packing each component into one byte would make 1.0.256 equal to 1.1.0.
    const std::pair<KXVersion, KXVersion> smallerFirst[] = {
        {{3, 9, 8}, {4, 1, 0}},
        {{4, 0, 10}, {4, 1, 0}},
        {{4, 1, 0}, {4, 1, 1}},
        // Components of 256 and more must not spill into the next one.
        {{1, 0, 256}, {1, 1, 0}},
        {{1, 255, 0}, {1, 256, 0}},
        {{1, 300, 0}, {2, 0, 0}},
        {{0, 0, 70000}, {0, 1, 0}},
        {{127, 0, 0}, {128, 0, 0}},
        {{-1, -1, -1}, {0, 0, 0}},
    };
    for (const auto& [a, b] : smallerFirst) {
        EXPECT_LT(a, b) << a.ToString() << " < " << b.ToString();
        EXPECT_TRUE(b.IsNewerThan(a)) << b.ToString();
        EXPECT_FALSE(a.IsNewerThan(b)) << a.ToString();
    }
    EXPECT_EQ(KXVersion(4, 1, 0), KXVersion(4, 1, 0));
    EXPECT_FALSE(KXVersion(4, 1, 0).IsNewerThan(KXVersion(4, 1, 0)));
}

} // namespace
