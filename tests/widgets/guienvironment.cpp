// The GUI toolkit started once for the widget tests, on the private X server.
#include "tests/support/wxguienv.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment);

} // namespace
