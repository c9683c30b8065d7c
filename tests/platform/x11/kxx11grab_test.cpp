// Root-window grabs of keys and a button: all or nothing against another program's grabs, and
// a press with Caps Lock or Num Lock on still reaches the grabbing program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11/kxx11grab.h"
#include "tests/support/testsupport.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kGrabEscape = 0xFF1B;
constexpr std::uint32_t kGrabPrint = 0xFF61;

bool GrabTestXdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    kxtest::ChildProcess tool(argv);
    const auto status = tool.Wait(20s);
    return status && *status == 0;
}

bool GrabTestPressArrives(KXX11InputGrab& grab, std::uint32_t keysym, std::chrono::milliseconds wait = 10s)
{
    return kxtest::WaitUntil([&] {
        while (const auto event = grab.Poll())
            if (event->kind == KXX11GrabEvent::KeyPress && event->code == keysym)
                return true;
        return false;
    }, wait);
}

TEST(KXX11InputGrab, AKeyTakenByAnotherProgramLeavesNothingGrabbed)
{
    KXX11InputGrab other;
    KXX11InputGrab ours;
    KXX11InputGrab third;
    ASSERT_TRUE(other.IsOk());
    ASSERT_EQ(other.Grab({kGrabPrint}, {0}, 0, {}), KXX11GrabFailure::None);
    EXPECT_EQ(ours.Grab({kGrabEscape, kGrabPrint}, {0}, 1, {KXX11InputGrab::kControl}), KXX11GrabFailure::KeyTaken);
    EXPECT_FALSE(ours.IsGrabbed());
    EXPECT_EQ(ours.TakenElsewhere(), (std::vector<KXX11GrabTaken>{{kGrabPrint, 0, 0}})) << "the key is told";
    // Escape and the button were given back with the failure.
    EXPECT_EQ(third.Grab({kGrabEscape}, {0}, 1, {KXX11InputGrab::kControl}), KXX11GrabFailure::None);
    third.Ungrab();
    other.Ungrab();
    EXPECT_EQ(ours.Grab({kGrabEscape, kGrabPrint}, {0}, 1, {KXX11InputGrab::kControl}), KXX11GrabFailure::None);
}

// An optional key another program has is left to it, with that modifier set only: the rest
// is grabbed and its presses arrive.
TEST(KXX11InputGrab, AnOptionalKeyTakenElsewhereIsLeftOutAndTheRestHeld)
{
    KXX11InputGrab other;
    KXX11InputGrab ours;
    ASSERT_EQ(other.Grab({kGrabPrint}, {0}, 0, {}), KXX11GrabFailure::None);
    ASSERT_EQ(ours.Grab({kGrabEscape}, {0, KXX11InputGrab::kShift}, 0, {}, {kGrabPrint}), KXX11GrabFailure::None);
    EXPECT_TRUE(ours.IsGrabbed());
    EXPECT_EQ(ours.TakenElsewhere(), (std::vector<KXX11GrabTaken>{{kGrabPrint, 0, 0}}));
    ASSERT_TRUE(GrabTestXdotool({"key", "shift+Print"}));
    EXPECT_TRUE(GrabTestPressArrives(ours, kGrabPrint)) << "Shift+Print was free";
    ASSERT_TRUE(GrabTestXdotool({"key", "Print"}));
    EXPECT_TRUE(GrabTestPressArrives(other, kGrabPrint)) << "Print stays the other program's";
    EXPECT_FALSE(GrabTestPressArrives(ours, kGrabPrint, 500ms));
    ASSERT_TRUE(GrabTestXdotool({"key", "Escape"}));
    EXPECT_TRUE(GrabTestPressArrives(ours, kGrabEscape));
}

TEST(KXX11InputGrab, LockKeysDoNotMakeTheGrabMiss)
{
    KXX11InputGrab grab;
    ASSERT_EQ(grab.Grab({kGrabEscape}, {0}, 0, {}), KXX11GrabFailure::None);
    for (const char* lock : {"", "Caps_Lock", "Num_Lock"}) {
        SCOPED_TRACE(lock);
        if (*lock) {
            ASSERT_TRUE(GrabTestXdotool({"key", lock}));
        }
        ASSERT_TRUE(GrabTestXdotool({"key", "Escape"}));
        EXPECT_TRUE(GrabTestPressArrives(grab, kGrabEscape));
        if (*lock) {
            ASSERT_TRUE(GrabTestXdotool({"key", lock}));
        }
    }
    // Given up, the key is nobody's again.
    grab.Ungrab();
    ASSERT_TRUE(GrabTestXdotool({"key", "Escape"}));
    EXPECT_FALSE(GrabTestPressArrives(grab, kGrabEscape, 500ms));
}

} // namespace
