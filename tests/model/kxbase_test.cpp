/*
 * Checks that copying and assigning a derived object carry its value but not its modified flag: a
 * copy starts out unmodified, and the target of an assignment keeps the flag it had.
 */
#include <gtest/gtest.h>

#include "model/kxbase.h"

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
