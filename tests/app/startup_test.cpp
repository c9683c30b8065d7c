// Pellora starts, shows its main window and exits cleanly when the window is closed.
#include "tests/support/testsupport.h"
#include "tests/support/xtesthelpers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(AppStartup, OpensMainWindowAndExitsCleanlyOnClose)
{
    kxtest::TempHome home;
    auto display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display) << "no X display";

    kxtest::ChildProcess pellora({(kxtest::ProgramDir() / "Pellora").string()});
    ASSERT_TRUE(pellora.Started());

    Window main_window = 0;
    ASSERT_TRUE(kxtest::WaitUntil([&] {
        main_window = kxtest::FindWindowByTitle(display.get(), "Pellora");
        return main_window != 0 || pellora.Wait(0ms).has_value();
    }, 60s)) << "main window did not appear";
    ASSERT_NE(main_window, 0u) << "Pellora exited before showing its window";

    kxtest::SendDeleteWindow(display.get(), main_window);
    const auto code = pellora.Wait(20s);
    ASSERT_TRUE(code.has_value()) << "Pellora did not exit after its window was closed";
    EXPECT_EQ(*code, 0);
}
