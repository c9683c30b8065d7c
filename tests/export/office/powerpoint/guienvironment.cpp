// The GUI toolkit and the graphics layer started once, on the private X server; log messages
// go to the error output, where a failing test shows them.
#include "tests/support/wxguienv.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.graphics = true, .logToStderr = true}));

} // namespace
