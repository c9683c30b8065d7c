// The GUI toolkit and the graphics layer started once for the interaction editors' tests, on
// the private X server. Log messages go to stderr: a note drawn without the HTML renderer
// beside the test program logs an error, and the toolkit's log box would wait for a click.
#include "tests/support/wxguienv.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.graphics = true, .logToStderr = true}));

} // namespace
