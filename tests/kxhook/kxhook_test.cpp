// The hook library against a real X server: a GTK program is the captured application,
// xdotool plays the user, and this test plays the capture engine that reads the segment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "common/kxhookprotocol.h"
#include "platform/x11/kxx11input.h"
#include "platform/x11/kxx11windows.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;
using ExecFunc = int (*)(const char*, bool);

struct Record
{
    std::uint32_t message = 0;
    std::int32_t kind = 0;
    std::uint32_t processId = 0;
    std::int32_t time = 0;
    std::uint32_t virtualKey = 0;
    std::uint32_t char1 = 0;
    std::int32_t captureRect[4] = {};
    std::u16string mainTitle;
    std::vector<std::uint8_t> bmp;
};

using kxtest::RunTool;

// Blue, green, red of the BMP pixel (x, y), y counted from the top.
std::uint32_t BmpPixel(const std::vector<std::uint8_t>& bmp, int x, int y)
{
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    const std::size_t row = (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    const std::uint8_t* p = bmp.data() + 54 + row * static_cast<std::size_t>(height - 1 - y) + 3 * static_cast<std::size_t>(x);
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

class KXHookCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop.IsOk());
        m_app.emplace(std::vector<std::string>{KXTEST_WINDOW_PATH}, std::vector<std::string>{"GTK_A11Y=none"});
        ASSERT_TRUE(m_app->Started());
        ASSERT_TRUE(kxtest::WaitUntil([&] { return ScreenColour(250, 200) == kRed; }, 30s));
        KXHookSettings initial;
        initial.startTime = kxHookClockMs();
        initial.captureX = 100;
        initial.captureY = 100;
        initial.captureWidth = 300;
        initial.captureHeight = 200;
        m_shared = KXHookShared::Create(kxHookSegmentSize(300, 200), initial);
        ASSERT_TRUE(m_shared);
        m_lib = dlopen(KXHOOK_PATH, RTLD_NOW);
        ASSERT_NE(m_lib, nullptr) << dlerror();
        m_exec = reinterpret_cast<ExecFunc>(dlsym(m_lib, "Exec"));
        ASSERT_NE(m_exec, nullptr);
    }

    void TearDown() override
    {
        if (m_exec) {
            EXPECT_EQ(m_exec("HOOK", false), 0);
        }
        if (m_lib)
            dlclose(m_lib);
    }

    std::uint32_t ScreenColour(int x, int y)
    {
        std::vector<std::uint32_t> pixels;
        return m_desktop.Grab(x, y, 1, 1, pixels) ? pixels[0] & 0xFFFFFF : 0;
    }

    // Takes every record that arrives within the time given, as the listener would.
    std::vector<Record> Collect(std::chrono::milliseconds wait) { return CollectUntil(0, 0, wait); }

    // Records until `count` of `message` have come (a loaded machine may take seconds), then
    // whatever follows within a short settle time, so extra records still show.
    std::vector<Record> CollectUntil(std::uint32_t message, std::size_t count,
                                     std::chrono::milliseconds wait = std::chrono::seconds(10))
    {
        std::vector<Record> records;
        std::size_t seen = 0;
        auto end = std::chrono::steady_clock::now() + wait;
        bool settling = count == 0;
        while (std::chrono::steady_clock::now() < end) {
            if (!settling && seen >= count) {
                settling = true;
                end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            }
            KXMessageData* msg = m_shared->PopFront();
            if (!msg) {
                std::this_thread::sleep_for(5ms);
                continue;
            }
            Record r;
            r.message = msg->message;
            r.kind = msg->kind;
            r.processId = msg->processId;
            r.time = msg->time;
            r.virtualKey = msg->virtualKey;
            r.char1 = msg->char1;
            std::memcpy(r.captureRect, msg->captureRect, sizeof r.captureRect);
            r.mainTitle = m_shared->TextOf(msg->mainWindow.title).value_or(u"?");
            if (auto shot = m_shared->ScreenshotOf(*msg); shot && shot->first)
                r.bmp.assign(shot->first, shot->first + shot->second);
            m_shared->DestroyMessage(msg);
            if (r.message == message)
                ++seen;
            records.push_back(std::move(r));
        }
        return records;
    }

    static std::vector<Record> Only(const std::vector<Record>& records, std::uint32_t message)
    {
        std::vector<Record> out;
        for (const Record& r : records)
            if (r.message == message)
                out.push_back(r);
        return out;
    }

    KXX11Desktop m_desktop;
    std::optional<kxtest::ChildProcess> m_app;
    std::unique_ptr<KXHookShared> m_shared;
    void* m_lib = nullptr;
    ExecFunc m_exec = nullptr;
};

TEST_F(KXHookCapture, ClickIsHeldUntilTheScreenIsGrabbed)
{
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "250", "200"}));
    EXPECT_EQ(m_exec("hook", true), 0); // the command is case-sensitive: nothing installed
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "click", "1"}));
    EXPECT_TRUE(Collect(300ms).empty());
    ASSERT_TRUE(kxtest::WaitUntil([&] { return ScreenColour(250, 200) == kBlue; }, 5s));

    // A fresh target, red again, with the hooks in.
    m_app.reset();
    m_app.emplace(std::vector<std::string>{KXTEST_WINDOW_PATH}, std::vector<std::string>{"GTK_A11Y=none"});
    ASSERT_TRUE(kxtest::WaitUntil([&] { return ScreenColour(250, 200) == kRed; }, 30s));
    ASSERT_EQ(m_exec("HOOK", true), 0);
    Collect(200ms);
    // Pressed and let go apart, as a hand clicks: a release that comes while the press is still
    // being described is dropped, and on a busy machine describing takes longer than the press
    // may be held, so a press and release sent together would lose the release.
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousedown", "1"}));
    auto records = CollectUntil(kKXMsgLButtonDown, 1);
    const auto presses = Only(records, kKXMsgLButtonDown);
    ASSERT_EQ(presses.size(), 1u);
    const Record& press = presses[0];
    EXPECT_EQ(press.kind, kKXKindPress);
    EXPECT_EQ(press.processId, static_cast<std::uint32_t>(m_app->Pid()));
    EXPECT_EQ(press.mainTitle, u"Hook target");
    EXPECT_EQ(press.captureRect[2], 300);
    ASSERT_GE(press.bmp.size(), 54u);
    EXPECT_EQ(press.bmp[0], 'B');
    EXPECT_EQ(press.bmp[1], 'M');
    std::uint32_t fileSize = 0;
    std::int32_t width = 0, height = 0;
    std::memcpy(&fileSize, press.bmp.data() + 2, 4);
    std::memcpy(&width, press.bmp.data() + 18, 4);
    std::memcpy(&height, press.bmp.data() + 22, 4);
    EXPECT_EQ(fileSize, press.bmp.size());
    ASSERT_EQ(width, 300);
    ASSERT_EQ(height, 200);
    EXPECT_EQ(fileSize, 54u + 900u * 200u);
    // The shot precedes the click's effect, and the held click still reached the window.
    EXPECT_EQ(BmpPixel(press.bmp, 150, 100), kRed);
    EXPECT_TRUE(kxtest::WaitUntil([&] { return ScreenColour(250, 200) == kBlue; }, 5s));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mouseup", "1"}));
    const auto more = CollectUntil(kKXMsgLButtonUp, 1);
    records.insert(records.end(), more.begin(), more.end());
    EXPECT_EQ(Only(records, kKXMsgLButtonDown).size(), 1u);
    EXPECT_EQ(Only(records, kKXMsgLButtonUp).size(), 1u);

    EXPECT_EQ(m_exec("HOOK", false), 0);
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "click", "1"}));
    EXPECT_TRUE(Collect(300ms).empty());
}

TEST_F(KXHookCapture, KeysCarryTheirVirtualKeyAndTypedCharacter)
{
    // A layout with dead keys, set before the hooks read the keyboard map.
    ASSERT_TRUE(RunTool({"/usr/bin/setxkbmap", "-layout", "us", "-variant", "intl"}));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "250", "200"}));
    ASSERT_EQ(m_exec("HOOK", true), 0);
    Collect(200ms);

    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "type", "a"}));
    auto keys = Only(CollectUntil(kKXMsgKeyDown, 1), kKXMsgKeyDown);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, kKXKindKey);
    EXPECT_EQ(keys[0].virtualKey, 65u);
    EXPECT_EQ(keys[0].char1, 0x61u);
    EXPECT_EQ(keys[0].processId, static_cast<std::uint32_t>(m_app->Pid()));
    EXPECT_FALSE(keys[0].bmp.empty());

    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "dead_acute"}));
    keys = Only(CollectUntil(kKXMsgKeyDown, 1), kKXMsgKeyDown);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, kKXKindOther); // the dead key alone types nothing
    EXPECT_EQ(keys[0].char1, 0u);
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "e"}));
    keys = Only(CollectUntil(kKXMsgKeyDown, 1), kKXMsgKeyDown);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, kKXKindKey);
    EXPECT_EQ(keys[0].virtualKey, 69u);
    EXPECT_EQ(keys[0].char1, 0xE9u);
}

TEST_F(KXHookCapture, TwoKeysPressedTogetherBothComeThrough)
{
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "250", "200"}));
    ASSERT_EQ(m_exec("HOOK", true), 0);
    Collect(200ms);
    // One request with no delay: the server sees both presses within a few milliseconds.
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "--delay", "0", "a", "b"}));
    const auto keys = Only(CollectUntil(kKXMsgKeyDown, 2), kKXMsgKeyDown);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].virtualKey, 65u);
    EXPECT_EQ(keys[1].virtualKey, 66u);
}

TEST_F(KXHookCapture, DuringAReplayOnlyMarkedPrintScreenPressesBecomeRecords)
{
    constexpr std::uint32_t kPrint = 0xFF61;
    ASSERT_TRUE(m_shared->WithSettings([](KXHookSettings& s) { s.automationMode = 2; }));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "250", "200"}));
    ASSERT_EQ(m_exec("HOOK", true), 0);
    Collect(200ms);
    KXX11Input input;
    ASSERT_TRUE(input.IsOk());
    // The user's click and keys, Print Screen among them, and a press marked below the
    // first marker: nothing counts.
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "click", "1", "key", "a", "Print"}));
    ASSERT_TRUE(input.Key(kPrint, true, 1233));
    ASSERT_TRUE(input.Key(kPrint, false));
    EXPECT_TRUE(Collect(800ms).empty());
    // Each marked press: one record, with its screenshot and no key of its own.
    for (const std::uint32_t marker : {1234u, 1235u}) {
        ASSERT_TRUE(input.Key(kPrint, true, marker));
        ASSERT_TRUE(input.Key(kPrint, false));
        const auto records = CollectUntil(kKXMsgKeyDown, 1);
        ASSERT_EQ(records.size(), 1u) << marker;
        EXPECT_EQ(records[0].kind, kKXKindKey);
        EXPECT_EQ(records[0].virtualKey, 0u);
        EXPECT_FALSE(records[0].bmp.empty());
    }
    // The mark goes with one press only: the next unmarked one counts no more.
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "Print"}));
    EXPECT_TRUE(Collect(800ms).empty());
}

// The screenshot holds the capture rectangle pixel for pixel, bottom row first, each row
// padded with zeros to whole words: an odd width on screen, and one partly off it (black
// there).
TEST_F(KXHookCapture, TheScreenshotHoldsTheCaptureRectanglePixelForPixel)
{
    // Colours whose three bytes all differ, in strips at odd places, and a run of one-pixel
    // strips of as many colours as the pixels packed together.
    struct Strip
    {
        KXX11Rect rect;
        std::uint32_t rgb;
    };
    std::vector<Strip> strips = {{{0, 95, 7, 20}, 0x123456}, {{104, 101, 5, 60}, 0xABCDEF},
                                 {{131, 140, 33, 9}, 0x00FF7F}, {{397, 103, 4, 70}, 0xF0E1D2}};
    for (std::uint32_t i = 0; i < 17; ++i)
        strips.push_back({{200 + static_cast<int>(i), 120, 1, 10}, (0x10 + i) << 16 | (0x80 + i) << 8 | (0xF0 - i)});
    std::vector<std::uint32_t> backdrops;
    for (const auto& strip : strips) {
        backdrops.push_back(m_desktop.CreateBackdrop(strip.rect, strip.rgb, 0));
        ASSERT_NE(backdrops.back(), 0u);
        ASSERT_TRUE(m_desktop.PaintBackdrop(backdrops.back(), strip.rgb));
    }
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "250", "200"}));
    ASSERT_EQ(m_exec("HOOK", true), 0);
    Collect(200ms);
    const struct
    {
        KXX11Rect rect;
        const char* what;
    } cases[] = {{{101, 99, 301, 77}, "an odd width on screen"}, {{-3, 90, 50, 31}, "partly off the left"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_shared->WithSettings([&](KXHookSettings& s) {
            s.captureX = c.rect.x;
            s.captureY = c.rect.y;
            s.captureWidth = c.rect.width;
            s.captureHeight = c.rect.height;
        }));
        std::vector<std::uint32_t> screen;
        ASSERT_TRUE(m_desktop.Grab(c.rect.x, c.rect.y, c.rect.width, c.rect.height, screen));
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "a"}));
        const auto keys = Only(CollectUntil(kKXMsgKeyDown, 1), kKXMsgKeyDown);
        ASSERT_EQ(keys.size(), 1u);
        const std::vector<std::uint8_t>& bmp = keys[0].bmp;
        const std::size_t row = (3 * static_cast<std::size_t>(c.rect.width) + 3) & ~std::size_t{3};
        ASSERT_EQ(bmp.size(), 54 + row * static_cast<std::size_t>(c.rect.height));
        int wrong = 0, padding = 0;
        for (int y = 0; y < c.rect.height; ++y) {
            for (int x = 0; x < c.rect.width; ++x)
                wrong += BmpPixel(bmp, x, y) != (screen[static_cast<std::size_t>(y * c.rect.width + x)] & 0xFFFFFF);
            for (std::size_t at = 3 * static_cast<std::size_t>(c.rect.width); at < row; ++at)
                padding += bmp[54 + row * static_cast<std::size_t>(y) + at] != 0;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(padding, 0);
        // The strip off the left edge shows where the screen begins.
        EXPECT_EQ(BmpPixel(bmp, 3, 10), c.rect.x < 0 ? 0x123456u : BmpPixel(bmp, 3, 10));
    }
    for (const std::uint32_t backdrop : backdrops)
        m_desktop.DestroyBackdrop(backdrop);
}

TEST_F(KXHookCapture, MovesArriveAtMostEveryFiftyMilliseconds)
{
    ASSERT_EQ(m_exec("HOOK", true), 0);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", std::to_string(120 + 4 * i), "150"}));
        std::this_thread::sleep_for(10ms);
    }
    const auto moves = Only(Collect(500ms), kKXMsgMouseMove);
    ASSERT_GE(moves.size(), 3u);
    for (std::size_t i = 1; i < moves.size(); ++i)
        EXPECT_GE(moves[i].time - moves[i - 1].time, 50) << i;
}

} // namespace
