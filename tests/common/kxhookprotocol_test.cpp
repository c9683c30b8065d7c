#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "common/kxhookprotocol.h"
#include "tests/support/testsupport.h"

namespace {

TEST(KXHookProtocol, SegmentIsOwnerOnlyAndReplacesLeftovers)
{
    EXPECT_EQ(kxHookSegmentSize(800, 600), 14403040u);
    EXPECT_EQ(kxHookSegmentSize(40000, 40000), 48000003040ull); // past 32 bits

    // A leftover of a process that is gone, and one of a live process (ours is the one
    // about to be made, so a child stands in for the live one).
    kxtest::ChildProcess live({"/bin/sleep", "30"});
    ASSERT_TRUE(live.Started());
    kxtest::ChildProcess gone({"/bin/true"});
    ASSERT_TRUE(gone.Wait(std::chrono::seconds(5)));
    const std::string goneName = kxHookSegmentName(static_cast<std::uint32_t>(gone.Pid()));
    const std::string liveName = kxHookSegmentName(static_cast<std::uint32_t>(live.Pid()));
    for (const std::string& name : {goneName, liveName, kxHookSegmentName(static_cast<std::uint32_t>(::getpid()))})
        KXHookSegment(boost::interprocess::create_only, name.c_str(), 4096);

    KXHookSettings initial;
    initial.startTime = 1234;
    initial.captureWidth = 800;
    auto shared = KXHookShared::Create(kxHookSegmentSize(80, 60), initial);
    ASSERT_TRUE(shared);
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/" + goneName));
    EXPECT_TRUE(std::filesystem::exists("/dev/shm/" + liveName));
    struct stat st{};
    ASSERT_EQ(::stat(("/dev/shm/" + shared->Name()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(shared->Settings());
    EXPECT_EQ(shared->Settings()->startTime, 1234u);
    EXPECT_EQ(shared->Settings()->captureWidth, 800);
    boost::interprocess::shared_memory_object::remove(liveName.c_str());

    // The library's side finds the same objects; without the settings it learns so.
    auto opened = KXHookShared::Open();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->Settings());
    opened.reset();
    shared.reset();
    EXPECT_FALSE(KXHookShared::Open());
}

// The library keeps its view between events: a view of a segment the engine has since
// replaced must say so, or records would go into a segment no one reads.
TEST(KXHookProtocol, AViewIsCurrentOnlyWhileItsSegmentIsTheOneNamed)
{
    auto first = KXHookShared::Create(kxHookSegmentSize(8, 6), KXHookSettings{});
    ASSERT_TRUE(first);
    auto view = KXHookShared::Open();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsCurrent());

    first.reset();
    EXPECT_FALSE(view->IsCurrent()) << "removed";
    auto second = KXHookShared::Create(kxHookSegmentSize(8, 6), KXHookSettings{});
    ASSERT_TRUE(second);
    EXPECT_FALSE(view->IsCurrent()) << "a new segment under the same name";
    auto again = KXHookShared::Open();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsCurrent());
    KXMessageData* msg = again->NewMessage();
    ASSERT_TRUE(msg);
    msg->message = kKXMsgKeyDown;
    ASSERT_TRUE(again->Push(msg));
    KXMessageData* taken = second->PopFront();
    ASSERT_TRUE(taken) << "the new view writes where the engine reads";
    EXPECT_EQ(taken->message, kKXMsgKeyDown);
    second->DestroyMessage(taken);
}

TEST(KXHookProtocol, RecordsTravelAndEveryPointerIsChecked)
{
    auto shared = KXHookShared::Create(kxHookSegmentSize(20, 20), KXHookSettings{});
    ASSERT_TRUE(shared);
    KXMessageData* msg = shared->NewMessage();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->pathStatus, -5);
    std::uint64_t raw = 0;
    std::memcpy(&raw, &msg->screenshot, 8);
    EXPECT_EQ(raw, 1u); // null
    msg->mainWindow.title.Set(shared->NewText(std::u16string(150, u'x'), 99));
    auto* shot = static_cast<std::uint8_t*>(shared->Allocate(64));
    msg->screenshot.Set(shot);
    msg->screenshotLength = 64;
    std::memcpy(&raw, &msg->screenshot, 8);
    EXPECT_EQ(raw >> 32, 0u);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(&msg->screenshot) + static_cast<std::int32_t>(raw),
              reinterpret_cast<std::intptr_t>(shot));
    ASSERT_TRUE(shared->Push(msg));

    KXMessageData* got = shared->PopFront();
    ASSERT_EQ(got, msg);
    EXPECT_EQ(shared->PopFront(), nullptr);
    EXPECT_EQ(shared->TextOf(got->mainWindow.title)->size(), 99u);
    EXPECT_EQ(shared->ScreenshotOf(*got)->second, 64u);

    // Lengths and offsets that leave the segment are refused, not followed.
    got->screenshotLength = 0xFFFFFFFFu;
    EXPECT_FALSE(shared->ScreenshotOf(*got));
    got->screenshotLength = 64;
    const std::uint32_t low = got->mainWindow.title.low;
    got->mainWindow.title.low = 0x7FFFFFF0u;
    EXPECT_FALSE(shared->TextOf(got->mainWindow.title));
    got->mainWindow.title.high = 1;
    EXPECT_FALSE(shared->TextOf(got->mainWindow.title));
    got->mainWindow.title.low = low;
    got->mainWindow.title.high = 0;
    const std::uint64_t before = shared->FreeMemory();
    shared->DestroyMessage(got);
    EXPECT_GT(shared->FreeMemory(), before);
}

} // namespace
