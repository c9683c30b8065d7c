#include "common/kxipcchannel.h"

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <gtest/gtest.h>

namespace bip = boost::interprocess;

namespace {

class IPCChannel : public testing::Test
{
protected:
    const std::string m_name = kxIPCChannelName("PelloraChannelTest", kxNewRenderToken());
};

} // namespace

TEST_F(IPCChannel, CarriesListedCodesInOrderAndDropsTheRest)
{
    auto first = KXIPCChannel::Create(m_name);
    ASSERT_TRUE(first);
    auto later = KXIPCChannel::Open(m_name);
    ASSERT_TRUE(later);

    const std::u16string wide = u"/t\u00e9st/\u6587\U0001F600.lwproj";
    struct Sent { std::int32_t code; std::u16string text; bool delivered; };
    const std::vector<Sent> sent = {
        {kKXIPCOpenFile, u"/a", true}, {0, u"", false},          {-1, u"x", false},
        {19476, u"x", false},          {16005, u"x", false},     {kKXIPCPauseCapture, u"", true},
        {kKXIPCOpenFile, wide, true},  {kKXIPCCloseMainFrame, u"", true},
    };
    for (const Sent& s : sent)
        ASSERT_TRUE(later->Send(s.code, s.text));

    // One message per call, the dropped ones included.
    for (const Sent& s : sent) {
        const std::optional<KXIPCMessage> got = first->Receive();
        ASSERT_EQ(got.has_value(), s.delivered) << s.code;
        if (got) {
            EXPECT_EQ(got->code, s.code);
            EXPECT_TRUE(got->text == s.text) << s.code;
        }
    }
    EXPECT_FALSE(first->Receive());
}

TEST_F(IPCChannel, IsTheUsersAloneAndReplacesAStaleSegment)
{
    {
        bip::permissions open;
        open.set_unrestricted();
        bip::shared_memory_object stale(bip::create_only, m_name.c_str(), bip::read_write, open);
        stale.truncate(4096);
        bip::mapped_region region(stale, bip::read_write);
        std::memset(region.get_address(), 0xAB, region.get_size());
    }
    EXPECT_FALSE(KXIPCChannel::Open(m_name)) << "a segment without a message list was taken for a channel";

    auto first = KXIPCChannel::Create(m_name);
    ASSERT_TRUE(first);
    struct stat info {};
    ASSERT_EQ(::stat(("/dev/shm/" + m_name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, ::getuid());

    first.reset();
    EXPECT_FALSE(KXIPCChannel::Open(m_name)) << "the channel outlived its owner";
}

TEST_F(IPCChannel, AFullSegmentRefusesAndKeepsWorking)
{
    auto first = KXIPCChannel::Create(m_name);
    auto later = KXIPCChannel::Open(m_name);
    ASSERT_TRUE(first && later);
    EXPECT_FALSE(later->Send(kKXIPCOpenFile, std::u16string(kKXIPCChannelSize, u'x')));
    int sent = 0;
    while (later->Send(kKXIPCOpenFile, u"/a/path/of/some/length.lwproj"))
        ++sent;
    EXPECT_GT(sent, 10);
    for (int i = 0; i < sent; ++i)
        ASSERT_TRUE(first->Receive()) << i;
    EXPECT_FALSE(first->Receive());
    EXPECT_TRUE(later->Send(kKXIPCOpenFile, u"/again"));
    EXPECT_TRUE(first->Receive());
}

TEST_F(IPCChannel, AReaderSurvivesAWriterKilledHoldingTheLock)
{
    auto first = KXIPCChannel::Create(m_name);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->Send(kKXIPCOpenFile, u"/before"));

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        KXRenderSegment segment(bip::open_only, m_name.c_str());
        segment.find<KXRendererInfo>(kKXRendererInfoName).first->mutex.lock();
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_FALSE(first->Receive());
    EXPECT_FALSE(KXIPCChannel::Open(m_name)->Send(kKXIPCOpenFile, u"/after"));
}
