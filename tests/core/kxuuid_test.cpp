/*
 * Checks the UUID helpers by their text and by their bytes: the nil value, fresh random values,
 * accepted and refused spellings, and uniqueness under concurrent use. IsCanonical judges printed
 * text on its own, so printing is not vouched for by the parser alone. The parser writes through
 * its second argument and reports success by its return value.
 */
#include "core/kxuuid.h"

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Accepts 36 characters in groups of 8, 4, 4, 4 and 12 with lower-case digits; upper case fails
// here although kxStringToUuid reads it.
bool IsCanonical(const wxString& s)
{
    if (s.length() != 36)
        return false;
    for (size_t i = 0; i < s.length(); ++i) {
        const wxUniChar c = s[i];
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

TEST(kxUuid, NilPrintsAsZeroGroups)
{
    EXPECT_TRUE(kxNilUuid().is_nil());
    EXPECT_EQ(kxUuidToString(kxNilUuid()), "00000000-0000-0000-0000-000000000000");
}

TEST(kxUuid, NewIsRandomVersion4AndCanonical)
{
    const boost::uuids::uuid id = kxNewUuid();
    EXPECT_FALSE(id.is_nil());
    EXPECT_EQ(id.version(), boost::uuids::uuid::version_random_number_based);
    EXPECT_TRUE(IsCanonical(kxUuidToString(id))) << kxUuidToString(id);
    EXPECT_NE(kxNewUuid(), id);
}

TEST(kxUuid, StringRoundTripAndAcceptedForms)
{
    boost::uuids::uuid id{};
    ASSERT_TRUE(kxStringToUuid("0123abcd-4567-89ef-0a1b-2c3d4e5f6789", id));
    // The bytes stand in the order of the text, whatever the machine's byte order: "0123" gives
    // 0x01, then 0x23.
    const uint8_t expected[16] = {0x01, 0x23, 0xab, 0xcd, 0x45, 0x67, 0x89, 0xef,
                                  0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f, 0x67, 0x89};
    EXPECT_TRUE(std::equal(id.begin(), id.end(), expected));
    EXPECT_EQ(kxUuidToString(id), "0123abcd-4567-89ef-0a1b-2c3d4e5f6789");

    for (const char* text : {"0123ABCD-4567-89EF-0A1B-2C3D4E5F6789", "0123abcd456789ef0a1b2c3d4e5f6789",
                             "{0123abcd-4567-89ef-0a1b-2c3d4e5f6789}", "{0123abcd456789ef0a1b2c3d4e5f6789}"}) {
        boost::uuids::uuid other{};
        EXPECT_TRUE(kxStringToUuid(text, other)) << text;
        EXPECT_EQ(other, id) << text;
    }
}

TEST(kxUuid, RejectedFormsLeaveIdUnchanged)
{
    // A non-nil start reveals both an id that was cleared and one left half written by a parse
    // that fails at the last character.
    const boost::uuids::uuid before = kxNewUuid();
    // Hyphens must be all in place or all absent, and braces must come as a pair; a mix of the two
    // forms fails even with all 32 digits there.
    for (const wxString& text : {wxString(""), wxString("0123abcd-4567-89ef-0a1b-2c3d4e5f678"),
                                 wxString("0123abcd4567-89ef-0a1b-2c3d4e5f6789"),
                                 wxString("0123abcd-456789ef-0a1b-2c3d4e5f6789"),
                                 wxString("0123abc-d4567-89ef-0a1b-2c3d4e5f6789"),
                                 wxString("{0123abcd-4567-89ef-0a1b-2c3d4e5f6789"),
                                 wxString("0123abcd-4567-89ef-0a1b-2c3d4e5f6789}"),
                                 wxString("0123abcd-4567-89ef-0a1b-2c3d4e5f67890"),
                                 wxString("0123abcg-4567-89ef-0a1b-2c3d4e5f6789"),
                                 wxString(L"0123abcd-4567-89ef-0a1b-2c3d4e5f678\u00E9")}) {
        boost::uuids::uuid id = before;
        EXPECT_FALSE(kxStringToUuid(text, id)) << text;
        EXPECT_EQ(id, before) << text;
    }
}

TEST(kxUuid, UniqueAcrossThreads)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 5000;
    // The outer vector has its full size before any thread starts and each thread appends only to
    // its own list, so no lock is needed.
    std::vector<std::vector<boost::uuids::uuid>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, t] {
            made[t].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i)
                made[t].push_back(kxNewUuid());
        });
    }
    for (auto& th : threads)
        th.join();

    // The set drops duplicates, so one repeated id would leave fewer than 8 * 5000 = 40000
    // entries.
    std::set<boost::uuids::uuid> all;
    for (const auto& list : made) {
        for (const auto& id : list) {
            EXPECT_EQ(id.version(), boost::uuids::uuid::version_random_number_based);
            all.insert(id);
        }
    }
    EXPECT_EQ(all.size(), size_t(kThreads) * kPerThread);
}

} // namespace
