#include <gtest/gtest.h>

#include <wx/string.h>

#include "core/kxlrucache.h"

TEST(LRUCache, MostRecentFirstAndEvictsTheOldest)
{
    CKXLRUCache<wxString> cache(3);
    cache.Put(1, "one");
    cache.Put(2, "two");
    cache.Put(3, "three");
    EXPECT_EQ(cache.Get(1, true), "one"); // 1 is now the most recent
    EXPECT_EQ(cache.Get(2, false), "two"); // 2 stays the oldest
    cache.Put(4, "four");
    EXPECT_EQ(cache.Get(2, false), "") << "the least recently used went";
    ASSERT_NE(cache.Peek(3), nullptr);  // touches 3
    cache.Put(5, "five");
    EXPECT_EQ(cache.Peek(1), nullptr);
    EXPECT_EQ(cache.GetCount(), 3u);

    cache.Put(3, "THREE");
    EXPECT_EQ(cache.GetCount(), 3u) << "a present key is replaced, not added";
    EXPECT_EQ(*cache.Peek(3), "THREE");
    cache.Remove(3);
    cache.Remove(77);
    EXPECT_EQ(cache.GetCount(), 2u);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST(LRUCache, LoweredCapacityShrinksOneEntryAtATime)
{
    CKXLRUCache<int> cache(10);
    for (int i = 0; i < 10; ++i)
        cache.Put(i, i * 10);
    cache.SetCapacity(7);
    EXPECT_EQ(cache.GetCount(), 9u);
    EXPECT_EQ(cache.Peek(0), nullptr);
    // Each later put drops the oldest entry, one at a time.
    for (int i = 10; i < 13; ++i) {
        cache.Put(i, i);
        EXPECT_EQ(cache.GetCount(), 9u) << i;
        EXPECT_EQ(cache.Peek(i - 9), nullptr) << i;
    }
    EXPECT_NE(cache.Peek(4), nullptr);
    EXPECT_EQ(cache.Get(42, true), 0) << "an empty value when absent";

    CKXLRUCache<int> unlimited;
    for (int i = 0; i < 100; ++i)
        unlimited.Put(i, i);
    EXPECT_EQ(unlimited.GetCount(), 100u);
}
