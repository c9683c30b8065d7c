// The GUI toolkit and the graphics layer started once, on the private X server.
#include "tests/support/wxguienv.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.graphics = true}));

} // namespace
