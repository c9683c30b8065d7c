#include "platform/atspi/kxatspi.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <atspi/atspi.h>

namespace {

static_assert(static_cast<int>(KXAtspiState::Active) == ATSPI_STATE_ACTIVE
              && static_cast<int>(KXAtspiState::Checked) == ATSPI_STATE_CHECKED
              && static_cast<int>(KXAtspiState::Editable) == ATSPI_STATE_EDITABLE
              && static_cast<int>(KXAtspiState::Enabled) == ATSPI_STATE_ENABLED
              && static_cast<int>(KXAtspiState::Expandable) == ATSPI_STATE_EXPANDABLE
              && static_cast<int>(KXAtspiState::Expanded) == ATSPI_STATE_EXPANDED
              && static_cast<int>(KXAtspiState::Focusable) == ATSPI_STATE_FOCUSABLE
              && static_cast<int>(KXAtspiState::Focused) == ATSPI_STATE_FOCUSED
              && static_cast<int>(KXAtspiState::Showing) == ATSPI_STATE_SHOWING
              && static_cast<int>(KXAtspiState::Visible) == ATSPI_STATE_VISIBLE);
static_assert(ATSPI_STATE_LAST_DEFINED <= 64);

// Per call when no budget is in force: the client's own default.
constexpr int kDefaultCallMs = 800;

std::recursive_mutex& Lock()
{
    // Never destroyed: nodes held in statics are released at exit, after other statics.
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

thread_local std::optional<std::chrono::steady_clock::time_point> t_deadline;

// Sets the client's wait for the next call to what is left of the budget; false when
// nothing is left. Called with the lock held: the wait is process-wide state.
bool BeginCall()
{
    int ms = kDefaultCallMs;
    if (t_deadline) {
        // Rounded up: a call that times out ends at the deadline, never just before it.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*t_deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        ms = static_cast<int>(std::min<long long>(left, kDefaultCallMs));
    }
    atspi_set_timeout(ms, ms);
    return true;
}

// Clears an error and tells whether there was one.
bool Failed(GError*& error)
{
    if (!error)
        return false;
    g_error_free(error);
    error = nullptr;
    return true;
}

std::string TakeString(gchar* text)
{
    if (!text)
        return {};
    std::string out(text);
    g_free(text);
    return out;
}

void Discard(gchar* text)
{
    g_free(text);
}
void Discard(AtspiAccessible* node)
{
    if (node)
        g_object_unref(node);
}
void Discard(int) {}
void Discard(guint) {}

// One call to an application, under the lock and within the budget; nullopt when the call
// is not made or fails.
template <class F>
auto Ask(AtspiAccessible* node, F&& call) -> std::optional<decltype(call(static_cast<GError**>(nullptr)))>
{
    if (!node)
        return std::nullopt;
    std::lock_guard lock(Lock());
    if (!BeginCall())
        return std::nullopt;
    GError* error = nullptr;
    auto value = call(&error);
    if (Failed(error)) {
        Discard(value);
        return std::nullopt;
    }
    return value;
}

} // namespace

bool kxAtspiAvailable()
{
    static const bool available = [] {
        if (!std::getenv("AT_SPI_BUS_ADDRESS") && !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            return false;
        std::lock_guard lock(Lock());
        return atspi_init() >= 0;
    }();
    return available;
}

KXAtspiBudget::KXAtspiBudget(std::chrono::milliseconds budget) : m_previous(t_deadline)
{
    const auto deadline = std::chrono::steady_clock::now() + budget;
    if (!t_deadline || deadline < *t_deadline)
        t_deadline = deadline;
}

KXAtspiBudget::~KXAtspiBudget()
{
    t_deadline = m_previous;
}

bool KXAtspiBudget::Expired()
{
    return t_deadline && std::chrono::steady_clock::now() >= *t_deadline;
}

KXAtspiNode::KXAtspiNode(const KXAtspiNode& other)
{
    if (other.m_node) {
        std::lock_guard lock(Lock());
        m_node = static_cast<AtspiAccessible*>(g_object_ref(other.m_node));
    }
}

KXAtspiNode::KXAtspiNode(KXAtspiNode&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}

KXAtspiNode& KXAtspiNode::operator=(KXAtspiNode other) noexcept
{
    std::swap(m_node, other.m_node);
    return *this;
}

KXAtspiNode::~KXAtspiNode()
{
    Release();
}

void KXAtspiNode::Release()
{
    if (m_node) {
        std::lock_guard lock(Lock());
        g_object_unref(std::exchange(m_node, nullptr));
    }
}

KXAtspiNode KXAtspiNode::Desktop()
{
    if (!kxAtspiAvailable())
        return {};
    std::lock_guard lock(Lock());
    return KXAtspiNode(atspi_get_desktop(0));
}

bool KXAtspiNode::SameAs(const KXAtspiNode& other) const
{
    if (!m_node || !other.m_node)
        return false;
    if (m_node == other.m_node)
        return true;
    const AtspiObject& a = m_node->parent;
    const AtspiObject& b = other.m_node->parent;
    if (!a.app || !b.app || !a.app->bus_name || !b.app->bus_name || !a.path || !b.path)
        return false;
    return std::strcmp(a.app->bus_name, b.app->bus_name) == 0 && std::strcmp(a.path, b.path) == 0;
}

int KXAtspiNode::Role() const
{
    return Ask(m_node, [this](GError** e) { return static_cast<int>(atspi_accessible_get_role(m_node, e)); })
        .value_or(-1);
}

std::optional<std::string> KXAtspiNode::Name() const
{
    const auto name = Ask(m_node, [this](GError** e) { return atspi_accessible_get_name(m_node, e); });
    if (!name)
        return std::nullopt;
    return TakeString(*name);
}

std::string KXAtspiNode::RoleName() const
{
    const int role = Role();
    if (role < 0)
        return {};
    std::lock_guard lock(Lock());
    return TakeString(atspi_role_get_name(static_cast<AtspiRole>(role)));
}

std::string KXAtspiNode::AccessibleId() const
{
    return TakeString(Ask(m_node, [this](GError** e) { return atspi_accessible_get_accessible_id(m_node, e); })
                          .value_or(nullptr));
}

std::optional<std::uint64_t> KXAtspiNode::States() const
{
    if (!m_node)
        return std::nullopt;
    std::lock_guard lock(Lock());
    if (!BeginCall())
        return std::nullopt;
    AtspiStateSet* set = atspi_accessible_get_state_set(m_node);
    if (!set)
        return std::nullopt;
    GArray* states = atspi_state_set_get_states(set);
    std::uint64_t bits = 0;
    for (guint i = 0; states && i < states->len; ++i) {
        const int state = g_array_index(states, AtspiStateType, i);
        if (state >= 0 && state < 64)
            bits |= std::uint64_t{1} << state;
    }
    if (states)
        g_array_free(states, TRUE);
    g_object_unref(set);
    // A readable object always holds some state; an empty set is what a failed call gives.
    if (!bits)
        return std::nullopt;
    return bits;
}

bool KXAtspiNode::HasState(KXAtspiState state) const
{
    const auto bits = States();
    return bits && (*bits >> static_cast<int>(state)) & 1;
}

std::uint32_t KXAtspiNode::ProcessId() const
{
    return Ask(m_node, [this](GError** e) { return atspi_accessible_get_process_id(m_node, e); }).value_or(0);
}

std::optional<KXAtspiRect> KXAtspiNode::Extents() const
{
    if (!m_node)
        return std::nullopt;
    std::lock_guard lock(Lock());
    // Asking for an interface may itself be a call to the application.
    if (!BeginCall())
        return std::nullopt;
    AtspiComponent* component = atspi_accessible_get_component_iface(m_node);
    if (!component)
        return std::nullopt;
    std::optional<KXAtspiRect> out;
    if (BeginCall()) {
        GError* error = nullptr;
        AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
        if (!Failed(error) && rect)
            out = KXAtspiRect{rect->x, rect->y, rect->width, rect->height};
        g_free(rect);
    }
    g_object_unref(component);
    return out;
}

std::optional<int> KXAtspiNode::ChildCount() const
{
    const auto count =
        Ask(m_node, [this](GError** e) { return static_cast<int>(atspi_accessible_get_child_count(m_node, e)); });
    if (!count || *count < 0)
        return std::nullopt;
    return count;
}

KXAtspiNode KXAtspiNode::ChildAt(int index) const
{
    if (index < 0)
        return {};
    return KXAtspiNode(
        Ask(m_node, [&](GError** e) { return atspi_accessible_get_child_at_index(m_node, index, e); }).value_or(nullptr));
}

KXAtspiNode KXAtspiNode::Parent() const
{
    return KXAtspiNode(Ask(m_node, [this](GError** e) { return atspi_accessible_get_parent(m_node, e); }).value_or(nullptr));
}

int KXAtspiNode::IndexInParent() const
{
    return Ask(m_node, [this](GError** e) { return static_cast<int>(atspi_accessible_get_index_in_parent(m_node, e)); })
        .value_or(-1);
}

KXAtspiNode KXAtspiNode::ChildAtPoint(int x, int y) const
{
    if (!m_node)
        return {};
    std::lock_guard lock(Lock());
    if (!BeginCall())
        return {};
    AtspiComponent* component = atspi_accessible_get_component_iface(m_node);
    if (!component)
        return {};
    KXAtspiNode child;
    if (BeginCall()) {
        GError* error = nullptr;
        KXAtspiNode found(atspi_component_get_accessible_at_point(component, x, y, ATSPI_COORD_TYPE_SCREEN, &error));
        if (!Failed(error))
            child = std::move(found);
    }
    g_object_unref(component);
    return child;
}

std::vector<KXAtspiNode> KXAtspiNode::ShowingDescendants(const std::vector<int>& roles) const
{
    std::vector<KXAtspiNode> found;
    if (!m_node)
        return found;
    std::lock_guard lock(Lock());
    if (!BeginCall())
        return found;
    AtspiCollection* collection = atspi_accessible_get_collection_iface(m_node);
    if (!collection)
        return found;
    GArray* states = g_array_new(FALSE, FALSE, sizeof(AtspiStateType));
    const AtspiStateType showing = ATSPI_STATE_SHOWING;
    g_array_append_val(states, showing);
    AtspiStateSet* stateSet = atspi_state_set_new(states);
    GArray* roleArray = g_array_new(FALSE, FALSE, sizeof(AtspiRole));
    for (const int role : roles) {
        const auto r = static_cast<AtspiRole>(role);
        g_array_append_val(roleArray, r);
    }
    AtspiMatchRule* rule = atspi_match_rule_new(stateSet, ATSPI_Collection_MATCH_ALL, nullptr,
                                                ATSPI_Collection_MATCH_NONE, roleArray, ATSPI_Collection_MATCH_ANY,
                                                nullptr, ATSPI_Collection_MATCH_NONE, FALSE);
    if (BeginCall()) {
        GError* error = nullptr;
        GArray* matches =
            atspi_collection_get_matches(collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 0, TRUE, &error);
        if (!Failed(error) && matches) {
            for (guint i = 0; i < matches->len; ++i)
                found.push_back(KXAtspiNode(g_array_index(matches, AtspiAccessible*, i)));
        }
        if (matches)
            g_array_free(matches, TRUE);
    }
    g_object_unref(rule);
    g_object_unref(stateSet);
    g_array_free(roleArray, TRUE);
    g_array_free(states, TRUE);
    g_object_unref(collection);
    return found;
}

std::optional<KXAtspiRect> KXAtspiNode::Caret() const
{
    if (!m_node)
        return std::nullopt;
    std::lock_guard lock(Lock());
    if (!BeginCall())
        return std::nullopt;
    AtspiText* text = atspi_accessible_get_text_iface(m_node);
    if (!text)
        return std::nullopt;
    std::optional<KXAtspiRect> out;
    GError* error = nullptr;
    const auto extents = [&](gint offset) -> std::optional<KXAtspiRect> {
        if (offset < 0 || !BeginCall())
            return std::nullopt;
        AtspiRect* r = atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, &error);
        std::optional<KXAtspiRect> rect;
        if (!Failed(error) && r && r->height > 0)
            rect = KXAtspiRect{r->x, r->y, r->width, r->height};
        g_free(r);
        return rect;
    };
    if (BeginCall()) {
        const gint offset = atspi_text_get_caret_offset(text, &error);
        if (!Failed(error) && offset >= 0) {
            // At the end of the text there is no character to measure: the caret then
            // stands at the right edge of the one before it.
            if (auto at = extents(offset))
                out = KXAtspiRect{at->x, at->y, 1, at->height};
            else if (auto before = extents(offset - 1))
                out = KXAtspiRect{before->x + before->width, before->y, 1, before->height};
        }
    }
    g_object_unref(text);
    return out;
}

std::vector<KXAtspiNode> kxAtspiWindowsOfProcess(const KXAtspiNode& desktop, std::uint32_t pid)
{
    std::vector<KXAtspiNode> windows;
    const int apps = desktop.ChildCount().value_or(0);
    for (int i = 0; i < apps; ++i) {
        const KXAtspiNode app = desktop.ChildAt(i);
        if (!app || (pid && app.ProcessId() != pid))
            continue;
        const int count = app.ChildCount().value_or(0);
        for (int k = 0; k < count; ++k)
            if (KXAtspiNode window = app.ChildAt(k))
                windows.push_back(std::move(window));
    }
    return windows;
}

std::vector<KXAtspiNode> kxAtspiShowingMenuItems(const std::vector<KXAtspiNode>& windows)
{
    static const std::vector<int> kMenuRoles = {ATSPI_ROLE_MENU, ATSPI_ROLE_MENU_ITEM, ATSPI_ROLE_CHECK_MENU_ITEM,
                                                ATSPI_ROLE_RADIO_MENU_ITEM, ATSPI_ROLE_TEAROFF_MENU_ITEM};
    std::vector<KXAtspiNode> items;
    for (const KXAtspiNode& window : windows)
        for (KXAtspiNode& item : window.ShowingDescendants(kMenuRoles))
            items.push_back(std::move(item));
    return items;
}

KXAtspiNode kxAtspiMenuItemAt(const std::vector<KXAtspiNode>& windows, int x, int y)
{
    KXAtspiNode found;
    for (KXAtspiNode& item : kxAtspiShowingMenuItems(windows)) {
        // In the order of the tree a submenu's items follow the item that opens it, so the
        // last item holding the point is the one on top.
        if (const auto rect = item.Extents(); rect && rect->Contains(x, y))
            found = std::move(item);
    }
    return found;
}

KXAtspiNode kxAtspiDeepestObjectAt(std::vector<KXAtspiNode> windows, int x, int y)
{
    // Bounds the walk should an application report an object as its own child's child.
    constexpr int kMaxObjectDepth = 256;
    const auto hasState = [](std::uint64_t states, KXAtspiState state) {
        return ((states >> static_cast<int>(state)) & 1) != 0;
    };
    KXAtspiNode found;
    for (KXAtspiNode& window : windows) {
        const auto states = window.States();
        if (!states || !hasState(*states, KXAtspiState::Showing))
            continue;
        const auto rect = window.Extents();
        if (!rect || !rect->Contains(x, y))
            continue;
        const bool active = hasState(*states, KXAtspiState::Active);
        if (!found || active)
            found = std::move(window);
        if (active)
            break;
    }
    for (int depth = 0; found && depth < kMaxObjectDepth; ++depth) {
        KXAtspiNode child = found.ChildAtPoint(x, y);
        if (!child || child.SameAs(found))
            break;
        found = std::move(child);
    }
    return found;
}
