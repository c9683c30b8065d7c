// The keyboard focus of another application, asked through the accessibility bus: where its
// caret is, and whether it is a password entry. Runs on the worker thread only.
#include "kxhook/kxhookinternal.h"

namespace {

// The focused object below app, asked of each of its windows in one call. `complete` says
// whether every window answered: a look cut short by an application that does not answer (or
// by the budget) has not shown that nothing has the focus.
KXAtspiNode FindFocusBelow(const KXAtspiNode& app, bool& complete)
{
    complete = true;
    const std::optional<int> count = app.ChildCount();
    if (!count) {
        complete = false;
        return {};
    }
    for (int i = 0; i < *count; ++i) {
        const KXAtspiNode window = app.ChildAt(i);
        bool answered = false;
        if (KXAtspiNode focus = window ? window.FocusedDescendant(answered) : KXAtspiNode())
            return focus;
        if (!answered)
            complete = false;
    }
    // A call that timed out leaves the budget spent.
    if (KXAtspiBudget::Expired())
        complete = false;
    return {};
}

} // namespace

KXFocusAnswer kxLookUpFocus(std::uint32_t pid, KXAtspiNode& focus)
{
    focus = {};
    if (!pid || !kxAtspiAvailable())
        return KXFocusAnswer::NotFound;
    // The last focus found is asked first: typing goes on in one entry most of the time.
    static KXAtspiNode lastFocus;
    static std::uint32_t lastPid = 0;
    if (lastFocus && lastPid == pid) {
        const std::optional<std::uint64_t> states = lastFocus.States();
        if (states && ((*states >> static_cast<int>(KXAtspiState::Focused)) & 1u)) {
            focus = lastFocus;
            return KXFocusAnswer::Found;
        }
        // No answer in time; an object that is gone answers at once, and the search below
        // finds where the focus went.
        if (!states && KXAtspiBudget::Expired()) {
            lastFocus = {};
            return KXFocusAnswer::Unknown;
        }
    }
    lastFocus = {};
    const KXAtspiNode desktop = KXAtspiNode::Desktop();
    const std::optional<int> apps = desktop.ChildCount();
    if (!apps)
        return KXFocusAnswer::Unknown;
    bool listed = true;
    for (int i = 0; i < *apps; ++i) {
        const KXAtspiNode app = desktop.ChildAt(i);
        if (!app) {
            listed = false;
            continue;
        }
        const std::uint32_t appPid = app.ProcessId();
        if (appPid == 0)
            listed = false;
        if (appPid != pid)
            continue;
        bool complete = false;
        lastFocus = FindFocusBelow(app, complete);
        lastPid = pid;
        focus = lastFocus;
        if (focus)
            return KXFocusAnswer::Found;
        return complete ? KXFocusAnswer::NotFound : KXFocusAnswer::Unknown;
    }
    return listed ? KXFocusAnswer::NotFound : KXFocusAnswer::Unknown;
}

