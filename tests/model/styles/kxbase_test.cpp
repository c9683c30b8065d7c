/*
 * Checks that copying or assigning an object carries its data but not its modified flag, which
 * belongs to the object itself, and that format versions compare by major, then minor, then build
 * number.
 */
#include <gtest/gtest.h>

#include "model/base/kxbase.h"

namespace {

class Thing : public CKXBase
{
public:
    int value = 0;
};

TEST(KXBase, NewAndCopiedThingsAreUnmodified)
{
    Thing a;
    EXPECT_FALSE(a.IsModified());
    a.value = 7;
    a.SetModified(true);

    Thing copy(a);
    EXPECT_EQ(copy.value, 7);
    EXPECT_FALSE(copy.IsModified());

    Thing assigned;
    assigned = a;
    EXPECT_EQ(assigned.value, 7);
    EXPECT_FALSE(assigned.IsModified());

    // Assigning onto a modified thing leaves its own flag alone.
    assigned.SetModified(true);
    assigned = Thing();
    EXPECT_TRUE(assigned.IsModified());
    EXPECT_TRUE(a.IsModified());
}

} // namespace

TEST(KXBase, FormatVersions)
{
    struct Case
    {
        int major, minor, build;
        KXVersion than;
        bool older;
    } cases[] = {
        {3, 8, 0, {3, 8, 1}, true},
        {3, 8, 0, {3, 7, 255}, false},
        {3, 8, 0, {3, 8, 0}, false},
        {2, 9, 9, {3, 0, 0}, true},
        {-1, -1, -1, {99, 0, 0}, false}, // the current format
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxIsFormatOlderThan(c.major, c.minor, c.build, c.than), c.older)
            << c.major << "." << c.minor << "." << c.build;
    // All three numbers must be -1 to mean the current format, which counts as older than nothing.
    EXPECT_TRUE(kxIsCurrentFormat(-1, -1, -1));
    EXPECT_FALSE(kxIsCurrentFormat(-1, -1, 0));
}
