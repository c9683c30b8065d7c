// The hook library's handler of failed boost assertions, linked here with the library's own
// objects: after a failed check the hooks are off (the pointer's moves no longer reach the
// segment) and the code after the check runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <boost/assert.hpp>

#include "common/kxhookprotocol.h"
#include "tests/support/testsupport.h"

extern "C" int Exec(const char* command, bool install);

namespace {

using namespace std::chrono_literals;

// Moves the pointer across the capture rectangle and counts the move records that come in
// meanwhile and shortly after.
std::size_t MovesRecorded(KXHookShared& shared)
{
    std::size_t moves = 0;
    auto take = [&] {
        while (KXMessageData* msg = shared.PopFront()) {
            moves += msg->message == kKXMsgMouseMove;
            shared.DestroyMessage(msg);
        }
    };
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(kxtest::RunTool({"/usr/bin/xdotool", "mousemove", std::to_string(120 + 8 * i), "150"}));
        std::this_thread::sleep_for(20ms);
        take();
    }
    for (const auto end = std::chrono::steady_clock::now() + 500ms; std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(5ms);
        take();
    }
    return moves;
}

TEST(HookBoostAssert, AFailedCheckTakesTheHooksOffAndTheCodeGoesOn)
{
    KXHookSettings initial;
    initial.startTime = kxHookClockMs();
    initial.captureX = 100;
    initial.captureY = 100;
    initial.captureWidth = 300;
    initial.captureHeight = 200;
    const auto shared = KXHookShared::Create(kxHookSegmentSize(300, 200), initial);
    ASSERT_TRUE(shared);
    ASSERT_EQ(Exec("HOOK", true), 0);
    ASSERT_GT(MovesRecorded(*shared), 0u);

    BOOST_ASSERT(shared->Name().empty());

    EXPECT_EQ(MovesRecorded(*shared), 0u);
    EXPECT_EQ(Exec("HOOK", false), 0);
}

} // namespace
