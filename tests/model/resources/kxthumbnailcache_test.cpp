/*
 * Checks the order in which a bounded bitmap cache lets entries go: by storing, by looking up with
 * or without moving the entry to the front, and by lowering the maximum. Each bitmap is as wide as
 * its key, or has another width to mark a replacement, so a lookup shows which one was stored.
 */
#include <gtest/gtest.h>

#include "model/resources/kxthumbnailcache.h"

namespace {

CKXGraphicsBitmap Bitmap(int width)
{
    return CKXGraphicsBitmap(width, 1);
}

// Which of the keys 1..n are present, as a string of digits.
std::string Present(CKXThumbnailCache& cache, int n)
{
    // Looks up with false, so that the check itself does not change the order. One digit per key
    // limits n to 9.
    std::string keys;
    for (int key = 1; key <= n; ++key)
        if (!cache.Get(key, false).IsNull())
            keys += char('0' + key);
    return keys;
}

TEST(ThumbnailCache, EvictsTheLeastRecentlyUsedAsMovingAndNonMovingGetsLeaveIt)
{
    struct Case
    {
        bool moveOnGet;
        std::string kept;
    };
    // Put 1, put 2, get 1, put 3 with a maximum of 2.
    for (const Case& c : {Case{true, "13"}, Case{false, "23"}}) {
        // When getting 1 moves it to the front, 2 is the oldest and key 3 replaces it, leaving
        // "13". Otherwise 1 stays the oldest and "23" remains.
        CKXThumbnailCache cache(2);
        cache.Put(1, Bitmap(1));
        cache.Put(2, Bitmap(2));
        EXPECT_EQ(cache.Get(1, c.moveOnGet).GetWidth(), 1);
        cache.Put(3, Bitmap(3));
        EXPECT_EQ(Present(cache, 3), c.kept) << "move to front " << c.moveOnGet;
        EXPECT_EQ(cache.GetCount(), 2u);
    }
}

TEST(ThumbnailCache, StoringAKeyAgainReplacesItAndMakesItTheNewest)
{
    CKXThumbnailCache cache(2);
    cache.Put(1, Bitmap(1));
    cache.Put(2, Bitmap(2));
    cache.Put(1, Bitmap(7));
    EXPECT_EQ(cache.GetCount(), 2u);
    EXPECT_EQ(cache.Get(1, false).GetWidth(), 7);
    cache.Put(3, Bitmap(3));
    EXPECT_EQ(Present(cache, 3), "13");

    // An absent key: a null bitmap, and the order stays.
    EXPECT_TRUE(cache.Get(9, true).IsNull());
    cache.Remove(9);
    EXPECT_EQ(cache.GetCount(), 2u);
}

TEST(ThumbnailCache, ALoweredMaximumIsReachedAtOnceAndZeroKeepsNothing)
{
    CKXThumbnailCache cache(10);
    for (int key = 1; key <= 9; ++key)
        cache.Put(key, Bitmap(key));
    // From newest to oldest the keys are now 2, 9, 8, 7 and so on, so a maximum of 3 keeps 2, 8
    // and 9.
    cache.Get(2, true);
    cache.SetMaxCount(3);
    EXPECT_EQ(cache.GetCount(), 3u);
    EXPECT_EQ(Present(cache, 9), "289") << "the three most recently used";

    cache.SetMaxCount(0);
    EXPECT_EQ(cache.GetCount(), 0u);
    cache.Put(4, Bitmap(4));
    EXPECT_EQ(cache.GetCount(), 0u) << "evicted by the same put";
}

TEST(ThumbnailCache, GetHandsOutTheSharedPixelsNotACopy)
{
    CKXThumbnailCache cache(2);
    CKXGraphicsBitmap bitmap(4, 4);
    cache.Put(1, bitmap);
    const CKXGraphicsBitmap got = cache.Get(1, true);
    EXPECT_EQ(got.GetBitmapData(), bitmap.GetBitmapData());
}

} // namespace
