// The GUI toolkit started once for the library tests, on the private X server. Log
// messages go to stderr: a note made without the HTML renderer beside the test program logs an
// error, and the toolkit's log box would wait at the next idle time for a click nobody makes.
#include "tests/support/wxguienv.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.graphics = false, .logToStderr = true}));

} // namespace
