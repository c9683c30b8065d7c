// The keyboard focus of another application, asked through the accessibility bus: where its
// caret is, and whether it is a password entry. Runs on the worker thread only.
#include <deque>

#include "kxhook/kxhookinternal.h"
#include "platform/atspi/kxatspiroles.h"

namespace {

// Bounds the walk through a large application: past it the focus counts as not found.
constexpr int kMaxVisited = 3000;

// The focused object below app: breadth first through the showing objects only.
KXAtspiNode FindFocus(const KXAtspiNode& app)
{
    std::deque<KXAtspiNode> pending{app};
    for (int visited = 0; !pending.empty() && visited < kMaxVisited && !KXAtspiBudget::Expired(); ++visited) {
        KXAtspiNode node = std::move(pending.front());
        pending.pop_front();
        if (node.HasState(KXAtspiState::Focused))
            return node;
        const int count = node.ChildCount().value_or(0);
        for (int i = 0; i < count && i < kMaxVisited; ++i) {
            KXAtspiNode child = node.ChildAt(i);
            if (child && child.HasState(KXAtspiState::Showing))
                pending.push_back(std::move(child));
        }
    }
    return {};
}

} // namespace

KXAtspiNode kxFindFocus(std::uint32_t pid)
{
    if (!pid || !kxAtspiAvailable())
        return {};
    // The last focus found is asked first: typing goes on in one entry most of the time.
    static KXAtspiNode lastFocus;
    static std::uint32_t lastPid = 0;
    if (lastFocus && lastPid == pid && lastFocus.HasState(KXAtspiState::Focused))
        return lastFocus;
    lastFocus = {};
    const KXAtspiNode desktop = KXAtspiNode::Desktop();
    const int apps = desktop.ChildCount().value_or(0);
    for (int i = 0; i < apps; ++i) {
        KXAtspiNode app = desktop.ChildAt(i);
        if (!app || app.ProcessId() != pid)
            continue;
        lastFocus = FindFocus(app);
        lastPid = pid;
        return lastFocus;
    }
    return {};
}

bool kxFocusIsSecret(std::uint32_t pid)
{
    if (const KXAtspiNode focus = kxFindFocus(pid)) {
        if (const int role = focus.Role(); role >= 0)
            return kxAtspiIsPassword(role);
    }
    // An application that did not answer in time may be holding a password entry: its keys
    // are not recorded in the clear.
    return KXAtspiBudget::Expired();
}
