#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/interprocess/managed_shared_memory.hpp>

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
    const std::string gonePath = kxHookSegmentPath(static_cast<std::uint32_t>(gone.Pid()));
    const std::string livePath = kxHookSegmentPath(static_cast<std::uint32_t>(live.Pid()));
    const std::string ownPath = kxHookSegmentPath(static_cast<std::uint32_t>(::getpid()));
    ASSERT_FALSE(ownPath.empty());
    EXPECT_EQ(std::filesystem::path(ownPath).parent_path().string(), kxSharedSegmentFolder());
    for (const std::string& path : {gonePath, livePath, ownPath})
        std::ofstream(path) << "leftover";

    KXHookSettings initial;
    initial.startTime = 1234;
    initial.captureWidth = 800;
    auto shared = KXHookShared::Create(kxHookSegmentSize(80, 60), initial);
    ASSERT_TRUE(shared);
    EXPECT_FALSE(std::filesystem::exists(gonePath));
    EXPECT_TRUE(std::filesystem::exists(livePath));
    struct stat st{};
    ASSERT_EQ(::lstat(ownPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(shared->Settings());
    EXPECT_EQ(shared->Settings()->startTime, 1234u);
    EXPECT_EQ(shared->Settings()->captureWidth, 800);
    std::filesystem::remove(livePath);

    // The library's side finds the same objects; without the segment it learns so.
    auto opened = KXHookShared::Open();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->Settings());
    opened.reset();
    shared.reset();
    EXPECT_FALSE(std::filesystem::exists(ownPath));
    EXPECT_FALSE(KXHookShared::Open());
}

// The layout the segment had as a named shared-memory object, for a segment another user
// makes where the program once looked.
using PlainSegment = boost::interprocess::basic_managed_shared_memory<
    char, boost::interprocess::rbtree_best_fit<KXSpinMutexFamily>, boost::interprocess::flat_map_index>;
using PlainList = boost::interprocess::list<
    KXShmPtr<KXMessageData>, boost::interprocess::allocator<KXShmPtr<KXMessageData>, PlainSegment::segment_manager>>;

// Keys, window titles and screenshots go into the segment: the library writes only into one
// its own user made and nobody else may open.
TEST(KXHookProtocol, TheLibraryOpensNoSegmentAnotherUserCouldReach)
{
    const std::string name = kxHookSegmentName(static_cast<std::uint32_t>(::getpid()));
    std::string why;
    const std::optional<kxtest::OtherUser> other = kxtest::GetOtherUser(&why);
    // Another user who knows the name makes a complete segment, open to all, first.
    if (other) {
        ASSERT_TRUE(kxtest::RunAsUser(*other, [&] {
            try {
                boost::interprocess::permissions all;
                all.set_permissions(0666);
                PlainSegment seg(boost::interprocess::create_only, name.c_str(), 65536, nullptr, all);
                seg.construct<PlainList>(kKXHookListName)(seg.get_segment_manager());
                seg.construct<KXHookSettings>(kKXHookSettingsName)();
                return true;
            } catch (const std::exception&) {
                return false;
            }
        }));
        EXPECT_FALSE(KXHookShared::Open()) << "a segment of another user";
    }

    auto shared = KXHookShared::Create(kxHookSegmentSize(8, 6), KXHookSettings{});
    ASSERT_TRUE(shared) << "another user's segment of the same name stops no capture";
    const std::string path = kxHookSegmentPath(static_cast<std::uint32_t>(::getpid()));
    ASSERT_TRUE(KXHookShared::Open());
    struct Case
    {
        const char* what;
        mode_t mode;
        bool otherOwner;
    };
    for (const Case& c : {Case{"readable by the group", 0640, false}, Case{"writable by all", 0606, false},
                          Case{"owned by another user", 0600, true}}) {
        if (c.otherOwner && !other)
            continue;
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(path.c_str(), c.otherOwner ? other->uid : ::geteuid(), static_cast<gid_t>(-1)), 0);
        EXPECT_FALSE(KXHookShared::Open()) << c.what;
        ASSERT_EQ(::chown(path.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    }
    // A link in the segment's place is not followed, even to a segment of our own.
    const std::string moved = path + ".moved";
    ASSERT_EQ(::rename(path.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::symlink(moved.c_str(), path.c_str()), 0);
    EXPECT_FALSE(KXHookShared::Open()) << "a link";
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::rename(moved.c_str(), path.c_str()), 0);
    EXPECT_TRUE(KXHookShared::Open());
    boost::interprocess::shared_memory_object::remove(name.c_str());
    if (!other)
        GTEST_SKIP() << why << " (the mode and link cases ran)";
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

// A segment the shared-memory library cannot lay out says why, so that the capture can tell
// the user, and leaves no file behind.
TEST(KXHookProtocol, ASegmentTooSmallToLayOutTellsTheLibrarysReason)
{
    const std::string ownPath = kxHookSegmentPath(static_cast<std::uint32_t>(::getpid()));
    std::optional<KXHookShared::SegmentError> failure;
    EXPECT_FALSE(KXHookShared::Create(16, KXHookSettings(), &failure));
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->text.empty());
    EXPECT_FALSE(std::filesystem::exists(ownPath));

    EXPECT_TRUE(KXHookShared::Create(kxHookSegmentSize(80, 60), KXHookSettings(), &failure));
    EXPECT_FALSE(failure.has_value()) << "a success clears an earlier reason";
}

} // namespace
