// The toolkit started once for the project window tests, as the program starts it.
#include "tests/support/wxguienv.h"

namespace {

const auto* const kEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

} // namespace
