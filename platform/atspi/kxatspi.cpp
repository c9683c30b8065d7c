#include "platform/atspi/kxatspi.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include <atspi/atspi.h>
#include <gio/gio.h>

// An object on the bus: the application's connection and the object's path.
struct KXAtspiRef
{
    std::string bus;
    std::string path;
    // Where the point the application reports as (0, 0) lies on the screen.
    int dx = 0;
    int dy = 0;
    // The role the object plays where the toolkit reports another for it (AT-SPI number); -1:
    // the reported one.
    int role = -1;

    static KXAtspiNode Node(std::string bus, std::string path, int dx = 0, int dy = 0, int role = -1)
    {
        return KXAtspiNode(
            std::make_shared<const KXAtspiRef>(KXAtspiRef{std::move(bus), std::move(path), dx, dy, role}));
    }
    static const KXAtspiRef* Of(const KXAtspiNode& node) { return node.m_node.get(); }
};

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

// Per call when no budget is in force.
constexpr int kDefaultCallMs = 800;

constexpr char kRegistry[] = "org.a11y.atspi.Registry";
constexpr char kRootPath[] = "/org/a11y/atspi/accessible/root";
constexpr char kNullPath[] = "/org/a11y/atspi/null";
constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
constexpr char kComponent[] = "org.a11y.atspi.Component";

thread_local std::optional<std::chrono::steady_clock::time_point> t_deadline;

struct VariantDeleter
{
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
using Variant = std::unique_ptr<GVariant, VariantDeleter>;

// Our own connection to the accessibility bus, made once. Null when there is no bus.
GDBusConnection* AtspiBus()
{
    static GDBusConnection* const bus = []() -> GDBusConnection* {
        if (!std::getenv("AT_SPI_BUS_ADDRESS") && !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            return nullptr;
        constexpr auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                                                 | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        std::string address;
        if (const char* set = std::getenv("AT_SPI_BUS_ADDRESS"))
            address = set;
        else {
            // The session bus starts the accessibility bus's launcher when it does not run.
            const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
            GDBusConnection* launcher = g_dbus_connection_new_for_address_sync(session, flags, nullptr, nullptr, nullptr);
            if (!launcher)
                return nullptr;
            GVariant* reply = g_dbus_connection_call_sync(launcher, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                          "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            if (reply) {
                const gchar* text = nullptr;
                g_variant_get(reply, "(&s)", &text);
                address = text;
                g_variant_unref(reply);
            }
            g_dbus_connection_close_sync(launcher, nullptr, nullptr);
            g_object_unref(launcher);
        }
        if (address.empty())
            return nullptr;
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
        if (connection)
            g_dbus_connection_set_exit_on_close(connection, FALSE);
        return connection;
    }();
    return bus;
}

// What is left of the calling thread's budget for the next call, in milliseconds; 0 when
// nothing is left. One call may wait for all of it: a program busy drawing on a loaded machine
// answers a single question a second or more late, and a call given up sooner left the walk
// down to the object under a press with one of the outer objects it had passed.
int CallTimeout()
{
    if (!t_deadline)
        return kDefaultCallMs;
    // Rounded up: a call that times out ends at the deadline, never just before it.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*t_deadline - std::chrono::steady_clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
}

// One call, within the budget; null when it is not made or fails. Takes the parameters'
// floating reference. `unsupported` tells whether the application answered that it has no
// such method or interface (or, as some toolkits say it, no such object).
Variant Call(const std::string& bus, const std::string& path, const char* iface, const char* method,
             GVariant* params, const char* replyType, bool* unsupported = nullptr)
{
    Variant owned(params ? g_variant_ref_sink(params) : nullptr);
    if (unsupported)
        *unsupported = false;
    GDBusConnection* connection = AtspiBus();
    const int timeout = CallTimeout();
    if (!connection || !timeout)
        return nullptr;
    GError* error = nullptr;
    Variant reply(g_dbus_connection_call_sync(connection, bus.c_str(), path.c_str(), iface, method, owned.get(),
                                              G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout,
                                              nullptr, &error));
    if (error) {
        if (unsupported)
            *unsupported = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)
                           || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE)
                           || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT);
        g_error_free(error);
    }
    return reply;
}

Variant Call(const KXAtspiRef* ref, const char* iface, const char* method, GVariant* params, const char* replyType,
             bool* unsupported = nullptr)
{
    if (!ref) {
        if (params)
            g_variant_unref(g_variant_ref_sink(params));
        if (unsupported)
            *unsupported = false;
        return nullptr;
    }
    return Call(ref->bus, ref->path, iface, method, params, replyType, unsupported);
}

// A property's value, unboxed.
Variant Property(const KXAtspiRef* ref, const char* iface, const char* name)
{
    const Variant reply =
        Call(ref, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", iface, name), "(v)");
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply.get(), "(v)", &value);
    return Variant(value);
}

// The object a reference names; an application answering for itself may leave its name out.
// An object of the same application reports its positions as the one it was reached from.
KXAtspiNode Reference(const KXAtspiRef* from, GVariant* so)
{
    const gchar* bus = nullptr;
    const gchar* path = nullptr;
    g_variant_get(so, "(&s&o)", &bus, &path);
    if (std::string_view(path) == kNullPath)
        return {};
    if (!*bus || from->bus == bus)
        return KXAtspiRef::Node(from->bus, path, from->dx, from->dy);
    return KXAtspiRef::Node(bus, path);
}

bool LacksCollection(const std::string& bus, std::optional<bool> learnt = std::nullopt);

// What an application's toolkit says of itself, asked once per application.
struct ToolkitTraits
{
    // Positions come relative to the window an object lies in, whatever was asked for.
    bool windowCoordinates = false;
};

const ToolkitTraits& TraitsOf(const std::string& bus)
{
    static std::mutex mutex;
    static std::map<std::string, ToolkitTraits> known;
    {
        std::lock_guard lock(mutex);
        if (const auto it = known.find(bus); it != known.end())
            return it->second;
    }
    // Empty when the application does not say; nullopt when it did not answer in time.
    const auto text = [&](const char* name) -> std::optional<std::string> {
        bool unsupported = false;
        const Variant reply = Call(bus, kRootPath, "org.freedesktop.DBus.Properties", "Get",
                                   g_variant_new("(ss)", "org.a11y.atspi.Application", name), "(v)", &unsupported);
        if (!reply)
            return unsupported ? std::optional<std::string>(std::string()) : std::nullopt;
        GVariant* value = nullptr;
        g_variant_get(reply.get(), "(v)", &value);
        const Variant owned(value);
        if (!g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
            return std::string();
        return std::string(g_variant_get_string(value, nullptr));
    };
    const std::optional<std::string> toolkit = text("ToolkitName");
    const std::optional<std::string> version = toolkit ? text("Version") : std::nullopt;
    if (!toolkit || !version) {
        // Not answered in time: asked again next time.
        static const ToolkitTraits unknown;
        return unknown;
    }
    ToolkitTraits traits;
    // GTK from its fourth version on has no idea where its windows are on the screen.
    const bool gtk = g_ascii_strcasecmp(toolkit->c_str(), "gtk") == 0;
    traits.windowCoordinates = gtk && std::atoi(version->c_str()) >= 4;
    std::lock_guard lock(mutex);
    return known.emplace(bus, traits).first->second;
}

// The coordinate type to ask an application in: one that reports window coordinates whatever
// is asked warns on every question for screen coordinates.
guint32 CoordType(const KXAtspiRef* ref)
{
    return ref && TraitsOf(ref->bus).windowCoordinates ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN;
}

// A reply of one reference, `((so))`.
KXAtspiNode ReferenceReply(const KXAtspiRef* from, const Variant& reply)
{
    if (!reply)
        return {};
    Variant so(g_variant_get_child_value(reply.get(), 0));
    return Reference(from, so.get());
}

// The objects of a reply of references, `(a(so))`; empty for no reply.
std::vector<KXAtspiNode> ReferencesReply(const KXAtspiRef* from, const Variant& reply)
{
    std::vector<KXAtspiNode> nodes;
    if (!reply)
        return nodes;
    Variant list(g_variant_get_child_value(reply.get(), 0));
    const gsize n = g_variant_n_children(list.get());
    for (gsize i = 0; i < n; ++i) {
        Variant so(g_variant_get_child_value(list.get(), i));
        if (KXAtspiNode node = Reference(from, so.get()))
            nodes.push_back(std::move(node));
    }
    return nodes;
}

} // namespace

bool kxAtspiAvailable()
{
    return AtspiBus() != nullptr;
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

KXAtspiNode KXAtspiNode::Desktop()
{
    if (!kxAtspiAvailable())
        return {};
    return KXAtspiRef::Node(kRegistry, kRootPath);
}

bool KXAtspiNode::SameAs(const KXAtspiNode& other) const
{
    if (!m_node || !other.m_node)
        return false;
    return m_node == other.m_node || (m_node->bus == other.m_node->bus && m_node->path == other.m_node->path);
}

int KXAtspiNode::Role() const
{
    if (m_node && m_node->role >= 0)
        return m_node->role;
    const Variant reply = Call(m_node.get(), kAccessible, "GetRole", nullptr, "(u)");
    if (!reply)
        return -1;
    guint32 role = 0;
    g_variant_get(reply.get(), "(u)", &role);
    return static_cast<int>(role);
}

std::optional<std::string> KXAtspiNode::Name() const
{
    const Variant value = Property(m_node.get(), kAccessible, "Name");
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING))
        return std::nullopt;
    return std::string(g_variant_get_string(value.get(), nullptr));
}

std::string KXAtspiNode::RoleName() const
{
    const int role = Role();
    if (role < 0)
        return {};
    gchar* name = atspi_role_get_name(static_cast<AtspiRole>(role));
    std::string out = name ? name : "";
    g_free(name);
    return out;
}

std::string KXAtspiNode::AccessibleId() const
{
    const Variant value = Property(m_node.get(), kAccessible, "AccessibleId");
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING))
        return {};
    return g_variant_get_string(value.get(), nullptr);
}

std::optional<std::uint64_t> KXAtspiNode::States() const
{
    const Variant reply = Call(m_node.get(), kAccessible, "GetState", nullptr, "(au)");
    if (!reply)
        return std::nullopt;
    Variant words(g_variant_get_child_value(reply.get(), 0));
    gsize count = 0;
    const auto* word = static_cast<const guint32*>(g_variant_get_fixed_array(words.get(), &count, sizeof(guint32)));
    std::uint64_t bits = 0;
    for (gsize i = 0; i < count && i < 2; ++i)
        bits |= std::uint64_t{word[i]} << (32 * i);
    // A readable object always holds some state.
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
    if (!m_node)
        return 0;
    // A connection's name is never given to another one while the bus runs.
    static std::mutex mutex;
    static std::map<std::string, std::uint32_t> known;
    {
        std::lock_guard lock(mutex);
        if (const auto it = known.find(m_node->bus); it != known.end())
            return it->second;
    }
    const Variant reply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "GetConnectionUnixProcessID", g_variant_new("(s)", m_node->bus.c_str()), "(u)");
    if (!reply)
        return 0;
    guint32 pid = 0;
    g_variant_get(reply.get(), "(u)", &pid);
    std::lock_guard lock(mutex);
    known[m_node->bus] = pid;
    return pid;
}

std::optional<KXAtspiRect> KXAtspiNode::Extents() const
{
    const Variant reply =
        Call(m_node.get(), kComponent, "GetExtents", g_variant_new("(u)", CoordType(m_node.get())), "((iiii))");
    if (!reply)
        return std::nullopt;
    KXAtspiRect r;
    g_variant_get(reply.get(), "((iiii))", &r.x, &r.y, &r.width, &r.height);
    // The least number stands for the place of an object not drawn, as the items of a menu
    // that has closed, or whose window is not mapped yet.
    constexpr int kNotDrawn = std::numeric_limits<gint32>::min();
    if (r.x == kNotDrawn || r.y == kNotDrawn)
        return std::nullopt;
    r.x += m_node->dx;
    r.y += m_node->dy;
    return r;
}

bool KXAtspiNode::ReportsWindowCoordinates() const
{
    return m_node && TraitsOf(m_node->bus).windowCoordinates;
}

KXAtspiNode KXAtspiNode::Shifted(int dx, int dy) const
{
    if (!m_node)
        return {};
    return KXAtspiRef::Node(m_node->bus, m_node->path, m_node->dx + dx, m_node->dy + dy, m_node->role);
}

KXAtspiNode KXAtspiNode::Playing(int role) const
{
    if (!m_node)
        return {};
    return KXAtspiRef::Node(m_node->bus, m_node->path, m_node->dx, m_node->dy, role);
}

bool KXAtspiNode::AnswersSearches() const
{
    return m_node && !LacksCollection(m_node->bus);
}

KXAtspiNode KXAtspiNode::Application() const
{
    if (!m_node)
        return {};
    return KXAtspiRef::Node(m_node->bus, kRootPath, m_node->dx, m_node->dy);
}

std::optional<int> KXAtspiNode::ChildCount() const
{
    const Variant value = Property(m_node.get(), kAccessible, "ChildCount");
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT32) || g_variant_get_int32(value.get()) < 0)
        return std::nullopt;
    return g_variant_get_int32(value.get());
}

KXAtspiNode KXAtspiNode::ChildAt(int index) const
{
    if (index < 0)
        return {};
    return ReferenceReply(m_node.get(), Call(m_node.get(), kAccessible, "GetChildAtIndex", g_variant_new("(i)", index), "((so))"));
}

KXAtspiNode KXAtspiNode::Parent() const
{
    const Variant value = Property(m_node.get(), kAccessible, "Parent");
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE("(so)")))
        return {};
    return Reference(m_node.get(), value.get());
}

int KXAtspiNode::IndexInParent() const
{
    const Variant reply = Call(m_node.get(), kAccessible, "GetIndexInParent", nullptr, "(i)");
    if (!reply)
        return -1;
    gint32 index = -1;
    g_variant_get(reply.get(), "(i)", &index);
    return index;
}

KXAtspiNode KXAtspiNode::ChildAtPoint(int x, int y) const
{
    if (!m_node)
        return {};
    return ReferenceReply(m_node.get(), Call(m_node.get(), kComponent, "GetAccessibleAtPoint",
                                             g_variant_new("(iiu)", x - m_node->dx, y - m_node->dy,
                                                           CoordType(m_node.get())),
                                             "((so))"));
}

namespace {

// Applications known to lack the collection interface, whose objects are then walked.
bool LacksCollection(const std::string& bus, std::optional<bool> learnt)
{
    static std::mutex mutex;
    static std::map<std::string, bool> known;
    std::lock_guard lock(mutex);
    if (learnt)
        known[bus] = *learnt;
    const auto it = known.find(bus);
    return it != known.end() && it->second;
}

std::vector<KXAtspiNode> ChildrenOf(const KXAtspiRef* of);

// The walk in place of the collection interface: the same objects in the order of the tree,
// from the children of `from` down. An object that does not show (a toolkit that never says
// an object shows is taken at its word that it is visible) is not looked into, as nothing below
// it shows either, nor holds the focus. `answered` turns false when a question went unanswered.
void WalkDescendants(const KXAtspiNode& from, std::uint64_t states, const std::vector<int>& roles,
                     const std::vector<int>& focusableRoles, int count, bool windowCoordinates, int depth,
                     std::vector<KXAtspiNode>& found, bool& answered)
{
    constexpr int kMaxWalkDepth = 64;
    if (depth > kMaxWalkDepth)
        return;
    const KXAtspiRef* ref = KXAtspiRef::Of(from);
    for (KXAtspiNode& child : ChildrenOf(ref)) {
        if (count > 0 && static_cast<int>(found.size()) >= count)
            return;
        const std::optional<std::uint64_t> has = child.States();
        if (!has) {
            answered = answered && !KXAtspiBudget::Expired();
            continue;
        }
        const auto bit = [&](KXAtspiState s) { return ((*has >> static_cast<int>(s)) & 1u) != 0; };
        if (!bit(KXAtspiState::Showing) && !(windowCoordinates && bit(KXAtspiState::Visible)))
            continue;
        std::uint64_t held = *has;
        if (windowCoordinates && bit(KXAtspiState::Visible))
            held |= std::uint64_t{1} << static_cast<int>(KXAtspiState::Showing);
        if ((held & states) == states) {
            const auto in = [role = roles.empty() ? -1 : child.Role()](const std::vector<int>& of) {
                return std::find(of.begin(), of.end(), role) != of.end();
            };
            if (roles.empty() || in(roles) || (bit(KXAtspiState::Focusable) && in(focusableRoles)))
                found.push_back(child);
        }
        WalkDescendants(child, states, roles, focusableRoles, count, windowCoordinates, depth + 1, found, answered);
    }
}

// The objects below `from` that hold every state of `states` (AT-SPI numbers) and one of the
// roles (any role when there are none), in the order of the tree, at most `count` (0: all), in
// one call where the application has the collection interface. `answered` tells whether the
// application said.
std::vector<KXAtspiNode> MatchingDescendants(const KXAtspiRef* from, const std::vector<int>& states,
                                             const std::vector<int>& roles, int count, bool& answered,
                                             const std::vector<int>& focusableRoles = {})
{
    answered = false;
    if (!from)
        return {};
    if (!LacksCollection(from->bus)) {
        // The rule as the collection interface takes it: state and role sets as bit arrays.
        const auto bits = [](const std::vector<int>& numbers, gint32* words, int size) {
            for (const int n : numbers)
                if (n >= 0 && n < 32 * size)
                    words[n / 32] = static_cast<gint32>(static_cast<guint32>(words[n / 32]) | (1u << (n % 32)));
        };
        gint32 stateBits[2] = {};
        bits(states, stateBits, 2);
        gint32 roleBits[4] = {};
        bits(roles, roleBits, 4);
        GVariantBuilder attributes;
        g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
        GVariantBuilder interfaces;
        g_variant_builder_init(&interfaces, G_VARIANT_TYPE("as"));
        GVariant* rule = g_variant_new(
            "(@aiia{ss}i@aiiasib)", g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, stateBits, 2, sizeof(gint32)),
            gint32{ATSPI_Collection_MATCH_ALL}, &attributes, gint32{ATSPI_Collection_MATCH_NONE},
            g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, roleBits, 4, sizeof(gint32)),
            gint32{roles.empty() ? ATSPI_Collection_MATCH_ALL : ATSPI_Collection_MATCH_ANY}, &interfaces,
            gint32{ATSPI_Collection_MATCH_NONE}, FALSE);
        bool unsupported = false;
        const Variant reply = Call(from, "org.a11y.atspi.Collection", "GetMatches",
                                   g_variant_new("(@(aiia{ss}iaiiasib)uib)", rule,
                                                 guint32{ATSPI_Collection_SORT_ORDER_CANONICAL}, gint32{count}, TRUE),
                                   "(a(so))", &unsupported);
        // An object that is gone is no object of an application without the interface.
        if (unsupported && !Call(from, kAccessible, "GetRole", nullptr, "(u)"))
            unsupported = false;
        if (!unsupported) {
            answered = static_cast<bool>(reply);
            std::vector<KXAtspiNode> found = ReferencesReply(from, reply);
            if (!focusableRoles.empty()) {
                std::vector<int> focusable = states;
                focusable.push_back(ATSPI_STATE_FOCUSABLE);
                bool more = false;
                for (KXAtspiNode& node : MatchingDescendants(from, focusable, focusableRoles, count, more))
                    found.push_back(std::move(node));
                answered = answered && more;
            }
            return found;
        }
        LacksCollection(from->bus, true);
    }
    std::uint64_t wanted = 0;
    for (const int n : states)
        if (n >= 0 && n < 64)
            wanted |= std::uint64_t{1} << n;
    std::vector<KXAtspiNode> found;
    answered = true;
    WalkDescendants(KXAtspiRef::Node(from->bus, from->path, from->dx, from->dy), wanted, roles, focusableRoles, count,
                    TraitsOf(from->bus).windowCoordinates, 0, found, answered);
    if (count > 0 && static_cast<int>(found.size()) > count)
        found.resize(static_cast<std::size_t>(count));
    return found;
}

} // namespace

std::vector<KXAtspiNode> KXAtspiNode::ShowingDescendants(const std::vector<int>& roles) const
{
    bool answered = false;
    return MatchingDescendants(m_node.get(), {ATSPI_STATE_SHOWING}, roles, 0, answered);
}

std::vector<KXAtspiNode> KXAtspiNode::ShowingDescendants(const std::vector<int>& roles,
                                                         const std::vector<int>& focusableRoles) const
{
    bool answered = false;
    return MatchingDescendants(m_node.get(), {ATSPI_STATE_SHOWING}, roles, 0, answered, focusableRoles);
}

KXAtspiNode KXAtspiNode::FocusedDescendant(bool& answered) const
{
    std::vector<KXAtspiNode> found = MatchingDescendants(m_node.get(), {ATSPI_STATE_FOCUSED}, {}, 1, answered);
    return found.empty() ? KXAtspiNode() : std::move(found.front());
}

std::optional<KXAtspiRect> KXAtspiNode::Caret(const std::function<int()>& back) const
{
    constexpr char kText[] = "org.a11y.atspi.Text";
    const Variant offsetValue = Property(m_node.get(), kText, "CaretOffset");
    if (!offsetValue || !g_variant_is_of_type(offsetValue.get(), G_VARIANT_TYPE_INT32))
        return std::nullopt;
    const gint32 offset = std::max(0, g_variant_get_int32(offsetValue.get()) - (back ? std::max(back(), 0) : 0));
    const auto extents = [&](gint32 at) -> std::optional<KXAtspiRect> {
        if (at < 0)
            return std::nullopt;
        const Variant reply = Call(m_node.get(), kText, "GetCharacterExtents",
                                   g_variant_new("(iu)", at, CoordType(m_node.get())), "(iiii)");
        if (!reply)
            return std::nullopt;
        KXAtspiRect r;
        g_variant_get(reply.get(), "(iiii)", &r.x, &r.y, &r.width, &r.height);
        if (r.height <= 0)
            return std::nullopt;
        r.x += m_node->dx;
        r.y += m_node->dy;
        return r;
    };
    // At the end of the text there is no character to measure: the caret then stands at the
    // right edge of the one before it.
    if (auto at = extents(offset))
        return KXAtspiRect{at->x, at->y, 1, at->height};
    if (auto before = extents(offset - 1))
        return KXAtspiRect{before->x + before->width, before->y, 1, before->height};
    return std::nullopt;
}

std::vector<KXAtspiNode> KXAtspiNode::LabelledBy() const
{
    std::vector<KXAtspiNode> labels;
    const Variant reply = Call(m_node.get(), kAccessible, "GetRelationSet", nullptr, "(a(ua(so)))");
    if (!reply)
        return labels;
    Variant relations(g_variant_get_child_value(reply.get(), 0));
    const gsize n = g_variant_n_children(relations.get());
    for (gsize i = 0; i < n; ++i) {
        Variant relation(g_variant_get_child_value(relations.get(), i));
        guint32 type = 0;
        g_variant_get_child(relation.get(), 0, "u", &type);
        if (type != ATSPI_RELATION_LABELLED_BY)
            continue;
        Variant targets(g_variant_get_child_value(relation.get(), 1));
        const gsize count = g_variant_n_children(targets.get());
        for (gsize t = 0; t < count; ++t) {
            Variant so(g_variant_get_child_value(targets.get(), t));
            if (KXAtspiNode label = Reference(m_node.get(), so.get()))
                labels.push_back(std::move(label));
        }
    }
    return labels;
}

KXAtspiNode KXAtspiNode::SelectedChild() const
{
    return ReferenceReply(m_node.get(), Call(m_node.get(), "org.a11y.atspi.Selection", "GetSelectedChild",
                                             g_variant_new("(i)", 0), "((so))"));
}

namespace {

// The children of `of`, asked in one call.
std::vector<KXAtspiNode> ChildrenOf(const KXAtspiRef* of)
{
    return ReferencesReply(of, Call(of, kAccessible, "GetChildren", nullptr, "(a(so))"));
}

} // namespace

std::vector<KXAtspiNode> kxAtspiWindowsOfProcess(const KXAtspiNode& desktop, std::uint32_t pid)
{
    // Two questions and one per application not yet known: an event's budget is short.
    std::vector<KXAtspiNode> windows;
    for (const KXAtspiNode& app : ChildrenOf(KXAtspiRef::Of(desktop))) {
        if (pid && app.ProcessId() != pid)
            continue;
        for (KXAtspiNode& window : ChildrenOf(KXAtspiRef::Of(app)))
            windows.push_back(std::move(window));
    }
    return windows;
}

std::vector<KXAtspiNode> KXAtspiNode::Children() const
{
    return ChildrenOf(m_node.get());
}

std::vector<KXAtspiNode> kxAtspiShowingMenuItems(const std::vector<KXAtspiNode>& windows, bool listItems)
{
    std::vector<int> roles = {ATSPI_ROLE_MENU, ATSPI_ROLE_MENU_ITEM, ATSPI_ROLE_CHECK_MENU_ITEM,
                              ATSPI_ROLE_RADIO_MENU_ITEM, ATSPI_ROLE_TEAROFF_MENU_ITEM};
    std::vector<int> focusableRoles;
    if (listItems) {
        roles.push_back(ATSPI_ROLE_LIST_ITEM);
        // A toolkit's combo box may draw its open list's rows as bare fillers; the fillers it
        // draws a row's cells with, or a popup's frame with, take no focus.
        focusableRoles.push_back(ATSPI_ROLE_FILLER);
    }
    std::vector<KXAtspiNode> items;
    for (const KXAtspiNode& window : windows)
        for (KXAtspiNode& item : window.ShowingDescendants(roles, focusableRoles))
            items.push_back(std::move(item));
    return items;
}

namespace {

bool IsControlRole(int role)
{
    switch (role) {
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_CHECK_BOX:
    case ATSPI_ROLE_RADIO_BUTTON:
    case ATSPI_ROLE_COMBO_BOX:
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_TREE_ITEM:
    case ATSPI_ROLE_PAGE_TAB:
    case ATSPI_ROLE_LINK:
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
        return true;
    default:
        return false;
    }
}

// What a toolkit may list inside a control for the parts it draws it with.
bool IsPartRole(int role)
{
    switch (role) {
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_ICON:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_PANEL:
        return true;
    default:
        return false;
    }
}

// What a toolkit that reports positions within its windows draws in a popup window of its own.
bool IsPopupRole(int role)
{
    switch (role) {
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_POPUP_MENU:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_TOOL_TIP:
        return true;
    default:
        return false;
    }
}

// A drop-down a toolkit draws of its own parts: a box holding the entry and the button that
// open its list, beside the combo box that keeps the list, which it hides. The box, playing
// the combo box, stands for a press on either part. Empty when `part` is no such part: a box
// without that hidden combo box, or holding anything else that shows, is none.
KXAtspiNode DrawnDropDown(const KXAtspiNode& part, int role)
{
    if (role != ATSPI_ROLE_TEXT && role != ATSPI_ROLE_ENTRY && role != ATSPI_ROLE_TOGGLE_BUTTON)
        return {};
    KXAtspiNode box = part.Parent();
    const int boxRole = box ? box.Role() : -1;
    if (boxRole != ATSPI_ROLE_FILLER && boxRole != ATSPI_ROLE_PANEL)
        return {};
    bool hiddenList = false;
    int entries = 0, buttons = 0;
    for (const KXAtspiNode& child : box.Children()) {
        const int childRole = child.Role();
        const bool shows = child.HasState(KXAtspiState::Showing);
        if (childRole == ATSPI_ROLE_COMBO_BOX && !shows && !hiddenList)
            hiddenList = true;
        else if (childRole == ATSPI_ROLE_TEXT || childRole == ATSPI_ROLE_ENTRY)
            ++entries;
        else if (childRole == ATSPI_ROLE_TOGGLE_BUTTON)
            ++buttons;
        else if (shows || childRole < 0)
            return {};
    }
    if (!hiddenList || entries > 1 || buttons != 1)
        return {};
    return box.Playing(ATSPI_ROLE_COMBO_BOX);
}

} // namespace

KXAtspiNode kxAtspiDeepestBelow(KXAtspiNode from, int x, int y)
{
    // Bounds the walk should an application report an object as its own child's child.
    constexpr int kMaxObjectDepth = 256;
    // How far above a part its control may stand (a button, its boxes, the page of a stack
    // showing its label, the label).
    constexpr int kMaxPartDepth = 8;
    KXAtspiNode found = std::move(from);
    // A toolkit that reports positions within its windows may not yet name the object at a
    // point it has not been asked about: its children are then asked where they lie, the last
    // one holding the point lying on top.
    // A popup such a toolkit lists among the children of what opened it (a menu button's
    // popover) is drawn in a window of its own, and its extents say nothing of where it lies in
    // this one: a press that opened it before it was described was named after the popup.
    const bool byExtents = found && found.ReportsWindowCoordinates();
    const auto childByExtents = [&](const KXAtspiNode& of) {
        KXAtspiNode on;
        for (KXAtspiNode& child : of.Children())
            if (const auto r = child.Extents(); r && r->Contains(x, y) && child.HasState(KXAtspiState::Visible)
                                                && !IsPopupRole(child.Role()))
                on = std::move(child);
        return on;
    };
    // A notebook may name no child at a point on its page: its children are the tabs, each
    // holding its page, and a tab's place is that of its title only. The page that shows there
    // is the child.
    const auto pageAt = [&](const KXAtspiNode& notebook) {
        for (const KXAtspiNode& tab : notebook.Children())
            for (KXAtspiNode& page : tab.Children())
                if (const auto r = page.Extents();
                    r && r->width > 0 && r->Contains(x, y) && page.HasState(KXAtspiState::Showing))
                    return std::move(page);
        return KXAtspiNode();
    };
    for (int depth = 0; found && depth < kMaxObjectDepth; ++depth) {
        KXAtspiNode child = found.ChildAtPoint(x, y);
        if (!child && byExtents && !KXAtspiBudget::Expired())
            child = childByExtents(found);
        if (!child && !KXAtspiBudget::Expired() && found.Role() == ATSPI_ROLE_PAGE_TAB_LIST)
            child = pageAt(found);
        if (!child || child.SameAs(found))
            break;
        const auto rect = child.Extents();
        // A toolkit may report no place for a notebook's page itself (-1, -1, -1 x -1), only for
        // what it holds: the walk goes on through it, when what lies below it holds the point.
        if (rect && rect->width < 0 && rect->height < 0) {
            KXAtspiNode below = child.ChildAtPoint(x, y);
            const auto inside = below && !below.SameAs(child) ? below.Extents() : std::nullopt;
            if (!inside || !inside->Contains(x, y))
                break;
            found = std::move(below);
            continue;
        }
        if (!rect || !rect->Contains(x, y))
            break;
        found = std::move(child);
    }
    const int role = found ? found.Role() : -1;
    if (KXAtspiNode box = DrawnDropDown(found, role))
        return box;
    if (!found || !IsPartRole(role))
        return found;
    KXAtspiNode up = found;
    for (int depth = 0; depth < kMaxPartDepth; ++depth) {
        up = up.Parent();
        const int role = up ? up.Role() : -1;
        if (IsControlRole(role)) {
            // The button a combo box is drawn with is the combo box.
            if (role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_TOGGLE_BUTTON) {
                KXAtspiNode box = up.Parent();
                for (int i = 0; i < kMaxPartDepth && box && IsPartRole(box.Role()); ++i)
                    box = box.Parent();
                if (box && box.Role() == ATSPI_ROLE_COMBO_BOX)
                    return box;
            }
            return up;
        }
        if (!IsPartRole(role))
            break;
    }
    return found;
}

KXAtspiNode kxAtspiDeepestObjectAt(std::vector<KXAtspiNode> windows, int x, int y,
                                   const std::optional<KXAtspiRect>& shown)
{
    const auto hasState = [](std::uint64_t states, KXAtspiState state) {
        return ((states >> static_cast<int>(state)) & 1) != 0;
    };
    const auto same = [](const KXAtspiRect& a, const KXAtspiRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    KXAtspiNode found;
    bool active = false;
    for (KXAtspiNode& window : windows) {
        const auto states = window.States();
        if (!states || !hasState(*states, KXAtspiState::Showing))
            continue;
        const auto rect = window.Extents();
        if (!rect || !rect->Contains(x, y))
            continue;
        // A popup of the application (a combo box's list) lies over its other windows, and is
        // seldom the active one.
        if (shown && same(*rect, *shown)) {
            found = std::move(window);
            break;
        }
        if (!found || (!active && hasState(*states, KXAtspiState::Active))) {
            active = hasState(*states, KXAtspiState::Active);
            found = std::move(window);
        }
    }
    return found ? kxAtspiDeepestBelow(std::move(found), x, y) : found;
}

namespace {

// A label's text as it shows: each underscore that marks the next letter as its key gone, a
// doubled one standing for itself.
std::string WithoutMnemonics(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// A toolkit that names an object without a name after its type ("GtkButton") and a button
// after its label twice over ("7 7"), the second time as it shows and the first with the
// underscore of its key ("_Act Act"): the name it would have said.
std::optional<std::string> OwnName(const KXAtspiNode& node, std::optional<std::string> name)
{
    if (!name || name->empty() || !node.ReportsWindowCoordinates())
        return name;
    const std::string& n = *name;
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    // An upper-case letter, lower-case ones, then another word: a type's name, never a label's.
    std::size_t i = 1;
    while (i < n.size() && lower(n[i]))
        ++i;
    const bool typeName = upper(n[0]) && i > 1 && i < n.size() && upper(n[i])
                          && std::all_of(n.begin(), n.end(), [&](char c) { return upper(c) || lower(c); });
    if (typeName)
        return std::string();
    const auto twice = [](const std::string& text) -> std::optional<std::string> {
        const std::size_t half = text.size() / 2;
        if (text.size() % 2 == 1 && text[half] == ' ' && text.compare(0, half, text, half + 1, half) == 0)
            return text.substr(0, half);
        return std::nullopt;
    };
    if (auto once = twice(n))
        return once;
    if (n.find('_') != std::string::npos)
        if (auto once = twice(WithoutMnemonics(n)))
            return once;
    return name;
}

// The text a control shows of its own: that of the first label inside it, the button a combo
// box is drawn with included.
std::optional<std::string> ShownText(const KXAtspiNode& node, int depth = 0)
{
    constexpr int kMaxTextDepth = 8;
    if (depth >= kMaxTextDepth)
        return std::nullopt;
    for (const KXAtspiNode& child : node.Children()) {
        const int role = child.Role();
        // A label of no size is one of a page the control does not show.
        if (role == ATSPI_ROLE_LABEL || role == ATSPI_ROLE_STATIC) {
            const auto rect = child.Extents();
            if (rect && rect->width > 0 && rect->height > 0)
                if (auto text = OwnName(child, child.Name()); text && !text->empty())
                    return text;
            continue;
        }
        if (IsPartRole(role) || role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_TOGGLE_BUTTON)
            if (auto text = ShownText(child, depth + 1))
                return text;
    }
    return std::nullopt;
}

// A label that stands before the control on the screen, on its left in its row or above it,
// among its siblings. A toolkit may list a container's children in another order than it lays
// them out (a grid lists them last first): the siblings on either side are asked first, then,
// where neither is such a label, the nearest one of the others.
std::optional<std::string> LabelBeside(const KXAtspiNode& node)
{
    const int index = node.IndexInParent();
    const auto rect = node.Extents();
    if (index < 0 || !rect)
        return std::nullopt;
    const KXAtspiNode parent = node.Parent();
    const auto before = [&](const KXAtspiRect& label, int& distance) {
        const bool left = label.x + label.width <= rect->x + 2 && label.y < rect->y + rect->height
                          && rect->y < label.y + label.height;
        const bool above = label.y + label.height <= rect->y + 2 && label.x < rect->x + rect->width
                           && rect->x < label.x + label.width;
        distance = left ? rect->x - (label.x + label.width) : rect->y - (label.y + label.height);
        return left || above;
    };
    for (const int at : {index - 1, index + 1}) {
        const KXAtspiNode beside = at >= 0 ? parent.ChildAt(at) : KXAtspiNode();
        if (!beside || beside.Role() != ATSPI_ROLE_LABEL)
            continue;
        int distance = 0;
        if (const auto label = beside.Extents(); label && before(*label, distance))
            if (auto text = beside.Name(); text && !text->empty())
                return text;
    }
    std::optional<std::string> nearest;
    int best = 0;
    for (const KXAtspiNode& sibling : parent.Children()) {
        if (sibling.SameAs(node) || sibling.Role() != ATSPI_ROLE_LABEL)
            continue;
        int distance = 0;
        const auto label = sibling.Extents();
        if (!label || !before(*label, distance) || (nearest && distance >= best))
            continue;
        if (auto text = sibling.Name(); text && !text->empty()) {
            nearest = std::move(text);
            best = distance;
        }
    }
    return nearest;
}

} // namespace

std::optional<std::string> kxAtspiUserName(const KXAtspiNode& node, int role, std::optional<std::string> name)
{
    name = OwnName(node, std::move(name));
    // A toolkit may say a control is labelled by itself, under its type's name.
    const auto labelledBy = [&]() -> std::optional<std::string> {
        for (const KXAtspiNode& label : node.LabelledBy())
            if (auto text = OwnName(label, label.Name()); text && !text->empty())
                return text;
        return std::nullopt;
    };
    if (role == ATSPI_ROLE_COMBO_BOX) {
        if (auto label = labelledBy())
            return label;
        if (auto label = LabelBeside(node))
            return label;
        if (const KXAtspiNode shown = node.SelectedChild())
            if (auto item = shown.Name(); item && !item->empty())
                return item;
    }
    // A tab of a toolkit that reports positions within its windows goes by the label it holds:
    // it may name every tab alike ("Tab"), or keep the underscore of its key in the name. (Other
    // toolkits list a tab's page below it, whose labels are no name of the tab's.)
    if (role == ATSPI_ROLE_PAGE_TAB && node.ReportsWindowCoordinates())
        if (auto text = ShownText(node))
            return text;
    if (name && !name->empty()) {
        // A control whose name still holds the underscore of its key shows its label without.
        if (name->find('_') != std::string::npos && node.ReportsWindowCoordinates())
            if (auto text = ShownText(node); text && *text == WithoutMnemonics(*name))
                return text;
        return name;
    }
    if (auto label = labelledBy())
        return label;
    switch (role) {
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_SPIN_BUTTON:
    case ATSPI_ROLE_SLIDER:
    case ATSPI_ROLE_DIAL:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
    case ATSPI_ROLE_TREE:
    case ATSPI_ROLE_TREE_TABLE:
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_CALENDAR:
        if (auto label = LabelBeside(node))
            return label;
        return name;
    default:
        break;
    }
    if (IsControlRole(role))
        if (auto text = ShownText(node))
            return text;
    return name;
}
