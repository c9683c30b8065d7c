/*
 * Checks that digits are grouped in threes from the right, for 64-bit integers and for digit
 * strings, with a leading sign left out of the count.
 */
#include "common/kxthousands.h"

#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(kxThousands, GroupsByThreeWithTheSignInFront)
{
    // INT64_MIN is included because its magnitude does not fit in int64_t, so formatting it by
    // plain negation would overflow.
    const std::pair<int64_t, const char*> cases[] = {
        {1234567, "1,234,567"}, {999, "999"}, {1000, "1,000"}, {0, "0"},
        {-123, "-123"}, {-1234, "-1,234"}, {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(kxFormatThousands(value), text) << value;
    EXPECT_EQ(kxGroupThousands("123456"), "123,456");
    EXPECT_EQ(kxGroupThousands("+1234"), "+1,234");
    EXPECT_EQ(kxGroupThousands(""), "");
}

} // namespace
