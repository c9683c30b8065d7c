// For tests whose programs publish their objects on a private accessibility bus.
#pragma once

#include <cstdint>

#include "platform/atspi/kxatspi.h"

namespace kxtest {

// Whether the process has registered its application on the bus.
inline bool PublishedOnAccessibilityBus(int pid)
{
    const KXAtspiNode desktop = KXAtspiNode::Desktop();
    const int apps = desktop.ChildCount().value_or(0);
    for (int i = 0; i < apps; ++i)
        if (const KXAtspiNode app = desktop.ChildAt(i); app && app.ProcessId() == static_cast<std::uint32_t>(pid))
            return true;
    return false;
}

} // namespace kxtest
