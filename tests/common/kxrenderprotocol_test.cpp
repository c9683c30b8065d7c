#include "common/kxrenderprotocol.h"

#include <chrono>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/common/segmentpeer.h"

namespace {

using namespace std::chrono_literals;

std::string TestName(const char* suffix)
{
    return kxRenderSegmentName("PelloraProtocolTest", suffix, kxNewRenderToken());
}

template <class T>
std::vector<std::uint8_t> BytesAt(const T& value, std::size_t offset, std::size_t n)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value) + offset;
    return std::vector<std::uint8_t>(p, p + n);
}

} // namespace

TEST(KXRenderProtocol, NewRecordsHoldTheirDefaults)
{
    auto requests = KXRequestQueue::Create(TestName("_request"), kKXRequestSegmentSize);
    auto results = KXResultQueue::Create(TestName("_result"), 100000);
    ASSERT_TRUE(requests && results);
    KXRenderRequestMsg* req = requests->NewMessage();
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->kind, 0);
    EXPECT_EQ(req->scale, 1.0f);
    EXPECT_EQ(req->fit, 1);
    EXPECT_EQ(req->width | req->height | req->widthLimit, 0);
    // A null offset pointer is the distance 1.
    EXPECT_EQ(BytesAt(*req, offsetof(KXRenderRequestMsg, text), 8), (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    requests->DestroyMessage(req);

    KXRenderResultMsg* res = results->NewMessage();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(BytesAt(*res, 0, 24), std::vector<std::uint8_t>(24, 0));
    EXPECT_EQ(BytesAt(*res, offsetof(KXRenderResultMsg, pixels), 8), (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    results->DestroyMessage(res);
}

TEST(KXRenderProtocol, TextsAreCopiedWithTheirEndAndRefusedWhenTooLong)
{
    auto requests = KXRequestQueue::Create(TestName("_request"), kKXRequestSegmentSize);
    ASSERT_TRUE(requests);
    KXRenderRequestMsg* msg = requests->NewMessage();
    msg->text = requests->NewText(u"<b>\u00e9\U0001F600</b>");
    const std::optional<std::u16string_view> text = requests->TextOf(*msg);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, u"<b>\u00e9\U0001F600</b>");
    requests->DestroyMessage(msg);

    EXPECT_EQ(requests->NewText(std::u16string(300000, u'a')), nullptr);
    EXPECT_NE(requests->NewText(std::u16string(200000, u'a')), nullptr);
}

TEST(KXRenderProtocol, PointersOutsideTheSegmentAreRejected)
{
    auto requests = KXRequestQueue::Create(TestName("_request"), kKXRequestSegmentSize);
    auto results = KXResultQueue::Create(TestName("_result"), 100000);
    ASSERT_TRUE(requests && results);

    KXRenderRequestMsg* req = requests->NewMessage();
    char16_t outside[4] = {u'x', 0};
    req->text = outside;
    EXPECT_FALSE(requests->TextOf(*req));
    req->text = reinterpret_cast<char16_t*>(reinterpret_cast<char*>(requests->NewText(u"ab")) + 1);
    EXPECT_FALSE(requests->TextOf(*req)) << "misaligned";
    req->text = nullptr;
    EXPECT_EQ(requests->TextOf(*req), std::optional<std::u16string_view>(u""));
    requests->DestroyMessage(req);

    KXRenderResultMsg* res = results->NewMessage();
    res->status = kKXRenderStatusDone;
    res->width = 2;
    res->height = 2;
    res->byteCount = 16;
    res->pixels = static_cast<std::uint8_t*>(results->Allocate(16));
    EXPECT_NE(results->PixelsOf(*res).value_or(nullptr), nullptr);
    res->byteCount = 12; // does not match the size
    EXPECT_FALSE(results->PixelsOf(*res));
    res->width = res->height = 1000; // 4,000,000 bytes, past the segment's end
    res->byteCount = 4000000;
    EXPECT_FALSE(results->PixelsOf(*res));
    res->status = kKXRenderStatusFailed;
    EXPECT_EQ(results->PixelsOf(*res), std::optional<const std::uint8_t*>(nullptr));
    res->width = res->height = 2;
    res->byteCount = 16;
    results->DestroyMessage(res);

    // Blocks the allocator never handed out are leaked, not freed into its bookkeeping.
    KXRenderResultMsg* odd = results->NewMessage();
    odd->pixels = static_cast<std::uint8_t*>(results->Allocate(64)) + 8;
    results->DestroyMessage(odd);
    results->DestroyMessage(reinterpret_cast<KXRenderResultMsg*>(reinterpret_cast<char*>(results->NewMessage()) + 8));
    std::vector<void*> blocks;
    while (void* block = results->Allocate(1000))
        blocks.push_back(block);
    EXPECT_GT(blocks.size(), 90u);

    // A list element that points outside the segment is dropped, not followed.
    KXRenderResultMsg stray;
    ASSERT_TRUE(results->Push(&stray));
    KXRenderResultMsg* good = results->NewMessage();
    ASSERT_TRUE(results->Push(good));
    EXPECT_EQ(results->PopFront(), good);
    EXPECT_EQ(results->Empty(), std::optional<bool>(true));
    results->DestroyMessage(good);
}

TEST(KXRenderProtocol, ListLockHeldByALivePeerTimesOut)
{
    const std::string name = TestName("_result");
    auto results = KXResultQueue::Create(name, 100000);
    ASSERT_TRUE(results);
    // A second mapping, as the other program has it: its holder lives but never lets go.
    SegmentPeer peer(name);
    ASSERT_TRUE(peer);
    KXRendererInfo* info = peer.Segment().find<KXRendererInfo>(kKXRendererInfoName).first;
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->mutex.try_lock());

    KXRenderResultMsg* msg = results->NewMessage();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(results->Push(msg));
    EXPECT_EQ(results->PopFront(), nullptr);
    EXPECT_FALSE(results->Empty());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3 * kKXLockTimeout);
    EXPECT_THROW(info->mutex.lock(), boost::interprocess::lock_exception);

    info->mutex.unlock();
    EXPECT_TRUE(results->Push(msg));
    EXPECT_EQ(results->PopFront(), msg);
    results->DestroyMessage(msg);
}

TEST(KXRenderProtocol, OnlyPlainNamesAndTokensAreAccepted)
{
    const std::string token = kxNewRenderToken();
    EXPECT_TRUE(kxIsValidRenderToken(token));
    EXPECT_EQ(token.size(), 32u);
    EXPECT_NE(token, kxNewRenderToken());
    const struct
    {
        const char* text;
        bool appId, token;
    } cases[] = {
        {"Pellora4.1.0", true, false},
        {"0123456789abcdef", true, true},
        {"0123456789ABCDEF", true, false},
        {"", false, false},
        {"a/b", false, false},
        {"../x", false, false},
        {"Pellora 4.1.0", false, false},
        {"Pellora\n", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kxIsValidRenderAppId(c.text), c.appId) << c.text;
        EXPECT_EQ(kxIsValidRenderToken(c.text), c.token) << c.text;
    }
    EXPECT_EQ(kxRenderSegmentName("Pellora4.1.0", "_request", "ab"),
              "Pellora4.1.0_request_" + std::to_string(::getuid()) + "_ab");
}

TEST(KXRenderProtocol, TextConvertsThroughUTF16)
{
    EXPECT_EQ(kxToUTF16(L"a\u00e9\U0001F600"), u"a\u00e9\U0001F600");
    // Values UTF-16 cannot carry, and unpaired halves, become U+FFFD.
    EXPECT_EQ(kxToUTF16(std::wstring{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)}),
              u"a\uFFFD\uFFFD");
    EXPECT_EQ(kxUTF16ToUTF8(u"a\u00e9\U0001F600"), "a\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(kxUTF16ToUTF8(std::u16string{u'x', static_cast<char16_t>(0xDC00), static_cast<char16_t>(0xD800)}),
              "x\xef\xbf\xbd\xef\xbf\xbd");
}
