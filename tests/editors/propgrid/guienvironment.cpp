// The GUI toolkit started once for the Properties panel tests, on the private X server; log
// messages go to stderr, where a message box would wait for a click nobody makes.
#include "tests/support/wxguienv.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.graphics = false, .logToStderr = true}));

} // namespace
