// The keyboard focus of another application, asked through the accessibility bus: where its
// caret is, and whether it is a password entry. Runs on the worker thread only.
#include "kxhook/kxhookinternal.h"

#include "kxuiawrapper/uiawrapper.h"

namespace {

// The focused object below app, asked of each of its windows in one call. `complete` says
// whether every window answered: a look cut short by an application that does not answer (or
// by the budget) has not shown that nothing has the focus. The windows are those `uia` places
// where they lie, for an application that reports positions within its windows.
KXAtspiNode FindFocusBelow(const KXAtspiNode& app, std::uint32_t pid, KXUIA* uia, bool& complete)
{
    complete = true;
    std::vector<KXAtspiNode> windows;
    if (uia) {
        windows = uia->PlacedWindowsOfProcess(pid);
        // An application that does not answer shows no windows: it has not said that nothing
        // has the focus.
        if (windows.empty()) {
            complete = false;
            return {};
        }
    } else {
        const std::optional<int> count = app.ChildCount();
        if (!count) {
            complete = false;
            return {};
        }
        for (int i = 0; i < *count; ++i)
            windows.push_back(app.ChildAt(i));
    }
    for (const KXAtspiNode& window : windows) {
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

// The field a focused object belongs to: a toolkit may give the focus both to a text field and
// to the part of it that scrolls, and find the part first; only the field has the caret and
// says that it takes typing.
KXAtspiNode FieldOf(KXAtspiNode focus)
{
    const auto has = [](const std::optional<std::uint64_t>& states, KXAtspiState state) {
        return states && ((*states >> static_cast<int>(state)) & 1u);
    };
    if (!focus || has(focus.States(), KXAtspiState::Editable))
        return focus;
    KXAtspiNode parent = focus.Parent();
    const std::optional<std::uint64_t> states = parent ? parent.States() : std::nullopt;
    return has(states, KXAtspiState::Editable) && has(states, KXAtspiState::Focused) ? parent : focus;
}

} // namespace

namespace {

KXAtspiNode g_pressed;
std::uint32_t g_pressedPid = 0;

} // namespace

void kxRememberPress(std::uint32_t pid, const KXAtspiNode& node)
{
    g_pressed = node;
    g_pressedPid = pid;
}

KXFocusAnswer kxLookUpFocus(std::uint32_t pid, KXAtspiNode& focus, KXUIA* uia)
{
    focus = {};
    if (!pid || !kxAtspiAvailable())
        return KXFocusAnswer::NotFound;
    // The last focus found is asked first: typing goes on in one entry most of the time. Then
    // the object the last press landed on, which mostly takes the focus: an application that
    // cannot be asked where its focus is in one call is otherwise walked.
    static KXAtspiNode lastFocus;
    static std::uint32_t lastPid = 0;
    for (const KXAtspiNode* candidate : {&lastFocus, &g_pressed}) {
        if (!*candidate || (candidate == &lastFocus ? lastPid : g_pressedPid) != pid)
            continue;
        const std::optional<std::uint64_t> states = candidate->States();
        if (states && ((*states >> static_cast<int>(KXAtspiState::Focused)) & 1u)) {
            lastFocus = FieldOf(*candidate);
            lastPid = pid;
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
        lastFocus = FieldOf(FindFocusBelow(app, pid, uia, complete));
        lastPid = pid;
        focus = lastFocus;
        if (focus)
            return KXFocusAnswer::Found;
        return complete ? KXFocusAnswer::NotFound : KXFocusAnswer::Unknown;
    }
    return listed ? KXFocusAnswer::NotFound : KXFocusAnswer::Unknown;
}

