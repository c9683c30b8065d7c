// Keys typed into a password entry never reach a record. Runs on its own session bus, where
// the entry's application publishes its accessible objects.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "common/kxhookprotocol.h"
#include "platform/x11/kxx11windows.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;

using kxtest::RunTool;

TEST(KXHookSecret, PasswordEntryKeysBecomeAPlaceholder)
{
    ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "runs under dbus-run-session";
    kxtest::ScopedEnv bridge("NO_AT_BRIDGE", std::nullopt);
    kxtest::ScopedEnv a11y("GTK_A11Y", std::nullopt);
    kxtest::ChildProcess app({KXTEST_WINDOW_PATH, "Secret", "100", "100", "300", "60", "password"});
    ASSERT_TRUE(app.Started());
    KXX11Desktop desktop;
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] { return desktop.ProcessId(desktop.WindowAt(250, 130)) == static_cast<std::uint32_t>(app.Pid()); }, 60s));
    ASSERT_TRUE(RunTool({"/usr/bin/xdotool", "mousemove", "250", "130"}));

    KXHookSettings initial;
    initial.startTime = kxHookClockMs();
    initial.captureWidth = 100;
    initial.captureHeight = 100;
    auto shared = KXHookShared::Create(kxHookSegmentSize(100, 100), initial);
    ASSERT_TRUE(shared);
    void* lib = dlopen(KXHOOK_PATH, RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto exec = reinterpret_cast<int (*)(const char*, bool)>(dlsym(lib, "Exec"));
    ASSERT_EQ(exec("HOOK", true), 0);

    // The bridge registers the application a moment after its window shows.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
    ASSERT_TRUE(kxtest::WaitUntil(
        [&] {
            keys.clear();
            if (!RunTool({"/usr/bin/xdotool", "type", "s"}))
                return false;
            std::this_thread::sleep_for(300ms);
            while (KXMessageData* msg = shared->PopFront()) {
                if (msg->message == kKXMsgKeyDown)
                    keys.emplace_back(msg->virtualKey, msg->char1);
                shared->DestroyMessage(msg);
            }
            return !keys.empty() && keys.back().second == u'*';
        },
        30s));
    for (const auto& [vk, c] : keys)
        EXPECT_NE(c, u's');
    EXPECT_EQ(keys.back().first, 106u);
    EXPECT_EQ(exec("HOOK", false), 0);
    dlclose(lib);
}

} // namespace
