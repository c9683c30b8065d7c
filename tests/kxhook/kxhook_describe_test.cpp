// What the hook records about the element under a click or a key in another application, read
// over a private accessibility bus where the form window publishes its objects.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <thread>

#include <dlfcn.h>

#include "common/kxhookprotocol.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;
using ExecFunc = int (*)(const char*, bool);

constexpr int kWindowX = 100, kWindowY = 100;
constexpr int kEntryX = kWindowX + 110, kEntryY = kWindowY + 25;
constexpr int kSecretX = kWindowX + 110, kSecretY = kWindowY + 65;
constexpr int kOKX = kWindowX + 50, kOKY = kWindowY + 115;

using kxtest::RunTool;

struct Record
{
    std::uint32_t message = 0;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    std::uint32_t char1 = 0;
    std::int32_t caretRect[4] = {};
    std::int32_t accessibleRole = 0;
    std::uint32_t accessibleState = 0;
    std::int32_t accessibleRect[4] = {};
    std::int32_t controlType = 0;
    std::int32_t pathStatus = 0;
    std::vector<std::int32_t> path;
    std::u16string elementName;
    std::u16string topName;
    std::u16string module;
    std::uint64_t moduleBlock = 0;
    // Every text the record carries.
    std::vector<std::u16string> texts;
};

class KXHookDescribe : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
        s_bridge.emplace("NO_AT_BRIDGE", std::nullopt);
        s_a11y.emplace("GTK_A11Y", std::nullopt);
        s_app = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{
            KXTEST_WINDOW_PATH, "Form", std::to_string(kWindowX), std::to_string(kWindowY), "300", "150", "form"});
        ASSERT_TRUE(s_app->Started());
        // No window manager gives it the input focus, and without it the entry has no caret.
        // A window named but not yet shown refuses the focus: ask again until it takes it.
        ASSERT_TRUE(kxtest::WaitUntil(
            [] {
                return RunTool({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Form$",
                                "windowfocus", "--sync"},
                               20s);
            },
            60s));
        // Loaded once: the accessibility client it brings in stays for the process.
        s_lib = dlopen(KXHOOK_PATH, RTLD_NOW);
        ASSERT_NE(s_lib, nullptr) << dlerror();
        s_exec = reinterpret_cast<ExecFunc>(dlsym(s_lib, "Exec"));
        ASSERT_NE(s_exec, nullptr);
    }
    static void TearDownTestSuite()
    {
        if (s_lib)
            dlclose(s_lib);
        s_app.reset();
        s_a11y.reset();
        s_bridge.reset();
    }

    // A hook session of its own per test: its wrapper starts without a remembered window.
    void SetUp() override
    {
        KXHookSettings initial;
        initial.startTime = kxHookClockMs();
        initial.captureX = kWindowX;
        initial.captureY = kWindowY;
        initial.captureWidth = 50;
        initial.captureHeight = 50;
        initial.automationMode = 1;
        m_shared = KXHookShared::Create(kxHookSegmentSize(50, 50), initial);
        ASSERT_TRUE(m_shared);
        ASSERT_EQ(s_exec("HOOK", true), 0);
    }
    void TearDown() override { EXPECT_EQ(s_exec("HOOK", false), 0); }

    std::u16string Text(const KXShmPtr<char16_t>& field, Record& r)
    {
        std::u16string text(m_shared->TextOf(field).value_or(u""));
        r.texts.push_back(text);
        return text;
    }

    std::vector<Record> Take()
    {
        std::vector<Record> records;
        while (KXMessageData* msg = m_shared->PopFront()) {
            Record r;
            r.message = msg->message;
            r.cursorX = msg->cursorX;
            r.cursorY = msg->cursorY;
            r.char1 = msg->char1;
            std::memcpy(r.caretRect, msg->caretRect, sizeof r.caretRect);
            r.accessibleRole = msg->accessibleRole;
            r.accessibleState = msg->accessibleState;
            std::memcpy(r.accessibleRect, msg->accessibleRect, sizeof r.accessibleRect);
            r.controlType = msg->element.controlType;
            r.pathStatus = msg->pathStatus;
            for (const std::int32_t* p = msg->path.Get(); p && m_shared->Contains(p, sizeof *p) && *p; ++p)
                r.path.push_back(*p);
            r.elementName = Text(msg->element.name, r);
            r.topName = Text(msg->topLevelElement.name, r);
            r.module = Text(msg->moduleFileName, r);
            r.moduleBlock = m_shared->BlockSize(msg->moduleFileName.Get());
            for (const auto* field : {&msg->accessibleName, &msg->element.automationId, &msg->element.className,
                                      &msg->topLevelElement.automationId, &msg->topLevelElement.className,
                                      &msg->mainWindow.title, &msg->activeWindow.title})
                Text(*field, r);
            m_shared->DestroyMessage(msg);
            records.push_back(std::move(r));
        }
        return records;
    }

    // Clicks at (x, y), again while the press records at that point fail `accept` (the
    // bridge registers the window a moment after it shows), and returns the accepted one.
    template <class Accept>
    std::optional<Record> ClickUntil(int x, int y, Accept accept)
    {
        std::optional<Record> found;
        kxtest::WaitUntil(
            [&] {
                if (!RunTool({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}))
                    return false;
                kxtest::WaitUntil(
                    [&] {
                        for (Record& r : Take()) {
                            m_seen << r.message << "@" << r.cursorX << "," << r.cursorY << " role " << r.accessibleRole
                                   << "; ";
                            if (r.message != kKXMsgLButtonDown || r.cursorX != x || r.cursorY != y)
                                continue;
                            m_presses.push_back(r);
                            if (accept(r))
                                found = std::move(r);
                        }
                        return found.has_value();
                    },
                    3s);
                return found.has_value();
            },
            60s);
        return found;
    }

    static inline std::optional<kxtest::ScopedEnv> s_bridge;
    static inline std::optional<kxtest::ScopedEnv> s_a11y;
    static inline std::unique_ptr<kxtest::ChildProcess> s_app;
    static inline void* s_lib = nullptr;
    static inline ExecFunc s_exec = nullptr;
    std::unique_ptr<KXHookShared> m_shared;
    // The records ClickUntil passed over, for the failure message, and its presses.
    std::ostringstream m_seen;
    std::vector<Record> m_presses;
};

// On a loaded machine a description may run out of time part way; the checks below take
// complete ones, and the first press that got as far as a path for the window block.
bool Complete(const Record& r)
{
    return r.accessibleRole != 0 && r.pathStatus != -5;
}

const Record* FirstWithPath(const std::vector<Record>& presses)
{
    for (const Record& r : presses)
        if (r.pathStatus != -5)
            return &r;
    return nullptr;
}

TEST_F(KXHookDescribe, ClicksNameTheElementItsWindowOnceAndItsPath)
{
    const auto entry =
        ClickUntil(kEntryX, kEntryY, [](const Record& r) { return Complete(r) && r.caretRect[3] > 0; });
    ASSERT_TRUE(entry) << m_seen.str();
    EXPECT_EQ(entry->accessibleRole, 42);
    EXPECT_GT(entry->caretRect[2], 0);
    EXPECT_GT(entry->accessibleRect[2], 0);
    EXPECT_EQ(entry->controlType, 50004);
    EXPECT_EQ(entry->path, (std::vector<std::int32_t>{1, 1}));
    const Record* first = FirstWithPath(m_presses);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pathStatus, -4);
    EXPECT_EQ(first->topName, u"Form");
    EXPECT_TRUE(first->module.ends_with(u"/kxtest_window")) << std::string(first->module.begin(), first->module.end());
    // Its block has the fixed size the listener's side expects, whatever the path's length.
    EXPECT_GE(first->moduleBlock, 200u);

    const auto ok = ClickUntil(kOKX, kOKY, Complete);
    ASSERT_TRUE(ok) << m_seen.str();
    EXPECT_EQ(ok->accessibleRole, 43);
    EXPECT_EQ(ok->elementName, u"OK");
    EXPECT_EQ(ok->pathStatus, -3);
    EXPECT_EQ(ok->path, (std::vector<std::int32_t>{1, 3}));
    EXPECT_TRUE(ok->topName.empty());
    EXPECT_TRUE(ok->module.empty());
}

TEST_F(KXHookDescribe, PasswordEntryIsFlaggedAndItsTextNeverRecorded)
{
    const auto click = ClickUntil(kSecretX, kSecretY, [](const Record& r) { return r.accessibleState != 0; });
    ASSERT_TRUE(click) << m_seen.str();
    EXPECT_NE(click->accessibleState & 0x20000000u, 0u);

    std::vector<Record> records;
    std::size_t keys = 0;
    for (const char* letter : {"q", "z"}) {
        const std::size_t before = keys;
        ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "type", letter}));
        ASSERT_TRUE(kxtest::WaitUntil(
            [&] {
                for (Record& r : Take()) {
                    keys += r.message == kKXMsgKeyDown;
                    records.push_back(std::move(r));
                }
                return keys > before;
            },
            30s));
    }
    // Ask once more after the text is in: what the entry holds must not come back.
    const auto again = ClickUntil(kSecretX, kSecretY, [](const Record& r) { return r.accessibleRole == 42; });
    ASSERT_TRUE(again);
    records.push_back(*again);
    for (const Record& r : records) {
        if (r.message == kKXMsgKeyDown) {
            EXPECT_EQ(r.char1, u'*');
            if (r.accessibleState != 0) {
                EXPECT_NE(r.accessibleState & 0x20000000u, 0u);
            }
        }
        for (const std::u16string& text : r.texts) {
            EXPECT_EQ(text.find(u'q'), std::u16string::npos);
            EXPECT_EQ(text.find(u'z'), std::u16string::npos);
        }
    }
}

TEST_F(KXHookDescribe, TypingThatTabsIntoThePasswordEntryKeepsWhatFollowsOut)
{
    // The keys of one typing share the focus asked on its first; Tab ends the typing.
    ASSERT_TRUE(ClickUntil(kEntryX, kEntryY, [](const Record& r) { return r.accessibleRole == 42; }))
        << m_seen.str();
    std::vector<Record> keys;
    const auto typed = [&](std::size_t count) {
        return kxtest::WaitUntil(
            [&] {
                for (Record& r : Take())
                    if (r.message == kKXMsgKeyDown)
                        keys.push_back(std::move(r));
                return keys.size() >= count;
            },
            30s);
    };
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "type", "--delay", "60", "ab"}));
    ASSERT_TRUE(typed(2));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "Tab"}));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "type", "--delay", "60", "qz"}));
    ASSERT_TRUE(typed(5));
    std::u16string chars;
    for (const Record& r : keys) {
        chars += static_cast<char16_t>(r.char1 ? r.char1 : u'_');
        for (const std::u16string& text : r.texts) {
            EXPECT_EQ(text.find(u'q'), std::u16string::npos);
            EXPECT_EQ(text.find(u'z'), std::u16string::npos);
        }
    }
    EXPECT_EQ(chars, u"ab\t**");
}

TEST_F(KXHookDescribe, AFastTypingsKeysEachTakeTheCaretWhereItStoodAsTheyWentDown)
{
    // The entry emptied first, so that what is typed fits in it; the click after says where
    // its caret starts.
    ASSERT_TRUE(ClickUntil(kEntryX, kEntryY, [](const Record& r) { return r.accessibleRole == 42; }))
        << m_seen.str();
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "key", "ctrl+a", "BackSpace"}));
    const auto click =
        ClickUntil(kEntryX, kEntryY, [](const Record& r) { return r.accessibleRole == 42 && r.caretRect[3] > 0; });
    ASSERT_TRUE(click) << m_seen.str();
    // Typed faster than the keys are described: the application has taken those after a key
    // before its caret is asked about. Digits, which are all as wide, so each key moves the
    // caret by one width.
    const std::string typing = "1357924";
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "type", "--delay", "1", typing}));
    std::vector<Record> keys;
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            for (Record& r : Take())
                if (r.message == kKXMsgKeyDown)
                    keys.push_back(std::move(r));
            return keys.size() >= typing.size();
        },
        30s))
        << keys.size() << " keys";
    // The caret stands where it stood as the key went down, left of the key's letter: the last
    // key's says how wide they are.
    const int start = click->caretRect[0];
    ASSERT_GT(keys.back().caretRect[3], 0);
    const double width = double(keys.back().caretRect[0] - start) / double(typing.size() - 1);
    ASSERT_GT(width, 2.0);
    int withCaret = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keys[k].caretRect[3] <= 0)
            continue;
        ++withCaret;
        EXPECT_NEAR(keys[k].caretRect[0] - start, width * double(k), width / 2) << "key " << k + 1;
    }
    // The first keys of a typing and its last are asked about at least.
    EXPECT_GE(withCaret, 2);
}

TEST_F(KXHookDescribe, ATargetThatDoesNotAnswerStillGetsItsRecord)
{
    // The focus in the password entry, described once, so the bridge is known to answer
    // when the target runs.
    ASSERT_TRUE(ClickUntil(kSecretX, kSecretY, [](const Record& r) { return r.accessibleRole == 42; }));
    ASSERT_EQ(kill(s_app->Pid(), SIGSTOP), 0);
    // A stopped target takes no click: its focus stays in the password entry.
    const auto press = ClickUntil(kEntryX, kEntryY, [](const Record&) { return true; });
    std::vector<Record> keys;
    const auto takeKeys = [&] {
        for (Record& r : Take())
            if (r.message == kKXMsgKeyDown)
                keys.push_back(std::move(r));
        return !keys.empty();
    };
    const bool typed = RunTool({"/usr/bin/xdotool", "type", "s"}) && kxtest::WaitUntil(takeKeys, 30s);
    ASSERT_EQ(kill(s_app->Pid(), SIGCONT), 0);
    ASSERT_TRUE(typed);
    // Whether its focus is asked or not answered, the key is not kept in the clear.
    EXPECT_EQ(keys.front().char1, u'*');
    ASSERT_TRUE(press) << m_seen.str();
    EXPECT_EQ(press->accessibleRole, 0);
    EXPECT_EQ(press->controlType, 0);
    EXPECT_EQ(press->pathStatus, -5);
    EXPECT_TRUE(press->path.empty());
}

TEST_F(KXHookDescribe, ATargetThatAnswersLateStillNamesThePressedElement)
{
    // Described once, so the bridge is known to answer when the target runs.
    ASSERT_TRUE(ClickUntil(kOKX, kOKY, Complete)) << m_seen.str();
    Take();
    // Longer than one question was once given: a program busy drawing on a loaded machine
    // answers that late.
    ASSERT_EQ(kill(s_app->Pid(), SIGSTOP), 0);
    const bool clicked =
        RunTool({"/usr/bin/xdotool", "mousemove", std::to_string(kOKX), std::to_string(kOKY), "click", "1"});
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(kill(s_app->Pid(), SIGCONT), 0);
    ASSERT_TRUE(clicked);
    std::optional<Record> press;
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            for (Record& r : Take())
                if (r.message == kKXMsgLButtonDown)
                    press = std::move(r);
            return press.has_value();
        },
        30s));
    EXPECT_EQ(press->accessibleRole, 43);
    EXPECT_EQ(press->elementName, u"OK");
    EXPECT_EQ(press->path, (std::vector<std::int32_t>{1, 3}));
}

} // namespace
