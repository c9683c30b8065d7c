#include "common/kxipcchannel.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <boost/interprocess/errors.hpp>
#include <gtest/gtest.h>

#include "common/kxproduct.h"
#include "tests/common/segmentpeer.h"
#include "tests/support/testsupport.h"

namespace {

class IPCChannel : public testing::Test
{
protected:
    const std::string m_name = kxIPCChannelName("PelloraChannelTest", kxNewRenderToken());
};

struct Taken
{
    std::int32_t code = 0;
    std::optional<std::u16string> text; // none: it lay outside the segment
};

// The front record as the program's reader takes it: popped, read, destroyed.
std::optional<Taken> Take(KXIPCChannel& channel)
{
    KXIPCMSGData* msg = channel.Pop();
    if (!msg)
        return std::nullopt;
    Taken taken{msg->code, std::nullopt};
    if (const std::optional<std::u16string_view> text = channel.TextOf(*msg))
        taken.text = std::u16string(*text);
    channel.DestroyMessage(msg);
    return taken;
}

} // namespace

TEST_F(IPCChannel, CarriesEveryRecordInOrderOnePerPop)
{
    auto first = KXIPCChannel::Create(m_name, kKXIPCChannelSize);
    ASSERT_TRUE(first);
    auto later = KXIPCChannel::Open(m_name);
    ASSERT_TRUE(later);

    const std::u16string wide = u"/t\u00e9st/\u6587\U0001F600.lwproj";
    struct Sent { std::int32_t code; std::u16string text; };
    // The reader decides which codes it acts on; the channel hands every one over.
    const std::vector<Sent> sent = {
        {kKXIPCOpenFile, u"/a"}, {0, u""}, {-1, u"x"}, {19476, u"x"}, {kKXIPCPauseCapture, u""}, {kKXIPCOpenFile, wide},
    };
    for (const Sent& s : sent)
        ASSERT_TRUE(later->Send(s.code, s.text));
    for (const Sent& s : sent) {
        const std::optional<Taken> got = Take(*first);
        ASSERT_TRUE(got) << s.code;
        EXPECT_EQ(got->code, s.code);
        EXPECT_TRUE(got->text == s.text) << s.code;
    }
    EXPECT_FALSE(first->Pop());
    first->DestroyMessage(nullptr);
}

TEST_F(IPCChannel, ARefusedSegmentSaysWhyInTheLibrarysTerms)
{
    // A folder where the segment's file belongs: neither removed nor replaced.
    const std::filesystem::path path = kxSharedSegmentPath(m_name);
    ASSERT_FALSE(path.empty());
    std::filesystem::create_directories(path / "kept");
    std::optional<KXSegmentError> failure;
    EXPECT_FALSE(KXIPCChannel::Create(m_name, kKXIPCChannelSize, &failure));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->nativeCode, EEXIST);
    EXPECT_EQ(failure->libraryCode, static_cast<int>(boost::interprocess::already_exists_error));
    EXPECT_EQ(failure->text, std::strerror(EEXIST));
    std::filesystem::remove_all(path);

    failure.reset();
    EXPECT_FALSE(KXIPCChannel::Open(m_name, &failure));
    ASSERT_TRUE(failure) << "no segment at all";
    EXPECT_EQ(failure->nativeCode, ENOENT);

    // Refusals of our own checks are no library failure: nothing to tell in its terms.
    auto first = KXIPCChannel::Create(m_name, kKXIPCChannelSize, &failure);
    ASSERT_TRUE(first);
    EXPECT_FALSE(failure);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_FALSE(KXIPCChannel::Open(m_name, &failure));
    EXPECT_FALSE(failure);
}

TEST_F(IPCChannel, OpensOnlyAFinishedSegmentOfItsOwnUser)
{
    const std::string path = kxSharedSegmentPath(m_name);
    ASSERT_FALSE(path.empty());
    const auto writeFile = [&](char fill, std::size_t size, mode_t mode) {
        ::unlink(path.c_str());
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fchmod(fd, mode), 0);
        const std::string bytes(size, fill);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    };
    // What a crashed creator or a scribbler leaves: none of it is a channel, and none of it
    // keeps the next start waiting.
    writeFile('\0', kKXSegmentHeaderSize + kKXIPCChannelSize, 0600);
    EXPECT_FALSE(KXIPCChannel::Open(m_name)) << "all zeros";
    writeFile('\xAB', kKXSegmentHeaderSize + kKXIPCChannelSize, 0600);
    EXPECT_FALSE(KXIPCChannel::Open(m_name)) << "garbage";

    // A finished segment, but open to others or not the user's own.
    auto first = KXIPCChannel::Create(m_name, kKXIPCChannelSize);
    ASSERT_TRUE(first);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    ASSERT_TRUE(KXIPCChannel::Open(m_name));
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    EXPECT_FALSE(KXIPCChannel::Open(m_name)) << "open to others";
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
        EXPECT_FALSE(KXIPCChannel::Open(m_name)) << "another user's";
        ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    }
    // A link in its place is not followed.
    const std::string moved = path + ".moved";
    ASSERT_EQ(::rename(path.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::symlink(moved.c_str(), path.c_str()), 0);
    EXPECT_FALSE(KXIPCChannel::Open(m_name)) << "a link";
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::rename(moved.c_str(), path.c_str()), 0);

    first.reset();
    EXPECT_FALSE(KXIPCChannel::Open(m_name)) << "the channel outlived its owner";
}

TEST_F(IPCChannel, AnotherUserCanNeitherSquatNorReadIt)
{
    std::string why;
    const std::optional<kxtest::OtherUser> other = kxtest::GetOtherUser(&why);
    if (!other)
        GTEST_SKIP() << why;

    // The runtime folder is ours (0700); one that another user made is not taken for it.
    const kxtest::TempDir runtime;
    const kxtest::ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().string());
    EXPECT_EQ(kxSharedSegmentFolder(), runtime.Path().string());
    const std::string path = kxSharedSegmentPath(m_name);
    {
        const kxtest::TempDir foreign;
        ASSERT_EQ(::chown(foreign.Path().c_str(), other->uid, other->gid), 0);
        const kxtest::ScopedEnv theirs("XDG_RUNTIME_DIR", foreign.Path().string());
        EXPECT_NE(kxSharedSegmentFolder(), foreign.Path().string());
    }

    // The other user makes what the channel used to be, under its predictable name, open to
    // all and all zeros; and tries to put a file where the channel is now.
    const std::string legacy = "/dev/shm/" + m_name;
    ASSERT_TRUE(kxtest::RunAsUser(*other, [&] {
        const int fd = ::open(legacy.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        const bool made = fd >= 0 && ::fchmod(fd, 0666) == 0 && ::ftruncate(fd, kKXIPCChannelSize) == 0;
        if (fd >= 0)
            ::close(fd);
        const int planted = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        return made && planted < 0;
    }));

    // The user's program starts as usual, and a later start reaches it.
    auto first = KXIPCChannel::Create(m_name, kKXIPCChannelSize);
    ASSERT_TRUE(first);
    auto later = KXIPCChannel::Open(m_name);
    ASSERT_TRUE(later);
    ASSERT_TRUE(later->Send(kKXIPCOpenFile, u"/home/victim/secret.lwproj"));
    const std::optional<Taken> got = Take(*first);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->text == u"/home/victim/secret.lwproj");

    // The other user can neither open the channel nor finds anything in its own segment.
    EXPECT_TRUE(kxtest::RunAsUser(*other, [&] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::ifstream squat(legacy, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(squat), std::istreambuf_iterator<char>()};
        return fd < 0 && bytes == std::string(kKXIPCChannelSize, '\0');
    }));
    ::unlink(legacy.c_str());
}

TEST_F(IPCChannel, MalformedRecordsAreRefusedNotFollowed)
{
    auto first = KXIPCChannel::Create(m_name, kKXIPCChannelSize);
    ASSERT_TRUE(first);
    // A writer of the same user that gets the records wrong, through the raw queue.
    auto writer = KXRenderQueue<KXIPCMSGData>::Open(m_name);
    ASSERT_TRUE(writer);

    KXIPCMSGData* misaligned = writer->NewMessage();
    ASSERT_NE(misaligned, nullptr);
    misaligned->code = kKXIPCOpenFile;
    misaligned->text = reinterpret_cast<char16_t*>(reinterpret_cast<char*>(writer->NewText(u"/a/b")) + 1);
    ASSERT_TRUE(writer->Push(misaligned));
    const std::optional<Taken> misread = Take(*first);
    ASSERT_TRUE(misread);
    EXPECT_FALSE(misread->text) << "a misaligned text";
    // Freeing that text would have broken the allocator: the channel still works.
    ASSERT_TRUE(writer->Push(writer->NewMessage()));
    const std::optional<Taken> empty = Take(*first);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->text == u"") << "a record without text";

    SegmentPeer peer(m_name);
    ASSERT_TRUE(peer);
    auto* list = peer.Segment().find<KXRenderList<KXIPCMSGData>>(m_name.c_str()).first;
    ASSERT_NE(list, nullptr);
    const struct
    {
        const char* what;
        std::uint32_t head, count;
        std::uint8_t fill;
    } scribbles[] = {
        {"indexes past the ring", 0xDEADBEEF, 0x7FFFFFFF, 0},
        {"links into nowhere", 0, 5, 0x41},
        {"links one byte off", 3, 2, 0x01},
    };
    for (const auto& s : scribbles) {
        SCOPED_TRACE(s.what);
        list->head = s.head;
        list->count = s.count;
        std::memset(static_cast<void*>(list->slots), s.fill, sizeof list->slots);
        EXPECT_FALSE(first->Pop());
        ASSERT_TRUE(KXIPCChannel::Open(m_name)->Send(kKXIPCOpenFile, u"/after"));
        const std::optional<Taken> after = Take(*first);
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->text == u"/after");
    }
}

TEST_F(IPCChannel, AFullSegmentRefusesAndKeepsWorking)
{
    auto first = KXIPCChannel::Create(m_name, kKXIPCChannelSize);
    auto later = KXIPCChannel::Open(m_name);
    ASSERT_TRUE(first && later);
    EXPECT_FALSE(later->Send(kKXIPCOpenFile, std::u16string(kKXIPCChannelSize, u'x')));
    int sent = 0;
    while (later->Send(kKXIPCOpenFile, u"/a/path/of/some/length.lwproj"))
        ++sent;
    EXPECT_GT(sent, 10);
    for (int i = 0; i < sent; ++i)
        ASSERT_TRUE(Take(*first)) << i;
    EXPECT_FALSE(first->Pop());
    EXPECT_TRUE(later->Send(kKXIPCOpenFile, u"/again"));
    EXPECT_TRUE(Take(*first));
}

TEST_F(IPCChannel, AWriterKilledHoldingTheLockCostsTheReaderNothing)
{
    auto first = KXIPCChannel::Create(m_name, kKXIPCChannelSize);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->Send(kKXIPCOpenFile, u"/before"));

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        SegmentPeer peer(m_name);
        peer.Segment().find<KXRendererInfo>(kKXRendererInfoName).first->mutex.lock();
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The dead holder's lock is taken over at once: the message is there, and so is room.
    const std::optional<Taken> got = Take(*first);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->text == u"/before");
    EXPECT_TRUE(KXIPCChannel::Open(m_name)->Send(kKXIPCOpenFile, u"/after"));
    EXPECT_TRUE(Take(*first));
}

// Without a private runtime folder the segments go below /dev/shm, where anybody may take the
// user's folder name first. The program then uses a private folder of its own instead of
// running without its channel.
TEST_F(IPCChannel, AFolderNameAnotherUserTookFirstLeavesTheChannelWorking)
{
    std::string why;
    const std::optional<kxtest::OtherUser> squatter = kxtest::GetOtherUser(&why);
    if (!squatter)
        GTEST_SKIP() << why;
    // The user is a throwaway id of its own, so the squatted name is no folder other tests use.
    const kxtest::OtherUser user{60000u + static_cast<unsigned>(::getpid() % 5000), 60000u};
    std::string squatted = "/dev/shm/";
    squatted += kxPRODUCT_NAME;
    squatted += '-';
    squatted += std::to_string(user.uid);
    const kxtest::TempDir home;
    ASSERT_EQ(::chown(home.Path().c_str(), user.uid, user.gid), 0);
    const kxtest::ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    const kxtest::ScopedEnv cache("XDG_CACHE_HOME", (home.Path() / "cache").string());

    struct Case
    {
        const char* what;
        std::function<bool()> squat;
    };
    const std::vector<Case> cases = {
        {"a folder open to all", [&] { return ::mkdir(squatted.c_str(), 0777) == 0 && ::chmod(squatted.c_str(), 0777) == 0; }},
        {"a link to the other user's folder",
         [&] {
             const std::string theirs = squatted + ".theirs";
             return ::mkdir(theirs.c_str(), 0700) == 0 && ::symlink(theirs.c_str(), squatted.c_str()) == 0;
         }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(squatted);
        std::filesystem::remove_all(squatted + ".theirs");
        ASSERT_TRUE(kxtest::RunAsUser(*squatter, c.squat)) << c.what;
        EXPECT_TRUE(kxtest::RunAsUser(user, [&] {
            const std::string folder = kxSharedSegmentFolder();
            struct stat st{};
            const bool privateFolder = !folder.empty() && folder.rfind(home.Path().string() + "/", 0) == 0
                                       && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                                       && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
            auto first = KXIPCChannel::Create(m_name, kKXIPCChannelSize);
            auto later = KXIPCChannel::Open(m_name);
            const bool sent = first && later && later->Send(kKXIPCOpenFile, u"/a.lwproj");
            const std::optional<Taken> got = first ? Take(*first) : std::nullopt;
            return privateFolder && sent && got && got->text == u"/a.lwproj";
        })) << c.what;
    }
    std::filesystem::remove_all(squatted);
    std::filesystem::remove_all(squatted + ".theirs");
}
