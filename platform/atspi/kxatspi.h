// Accessible objects of other applications, read over the accessibility bus.
//
// The questions go over a connection of this layer's own, never over the one the toolkit's
// accessibility bridge of this process serves its widgets on: a call made there from another
// thread dispatched the bridge's queued requests and waited on the GUI thread's dispatching,
// which spent a recording's whole budget before the application was asked. Calls are
// thread-safe. An application that does not answer costs at most the calling thread's budget
// (KXAtspiBudget): once it has run out, every further call fails at once instead of waiting
// for the application again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct KXAtspiRef;

struct KXAtspiRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// States this layer reports (bit numbers of KXAtspiNode::States).
enum class KXAtspiState : int {
    Active = 1,
    Checked = 4,
    Editable = 7,
    Enabled = 8,
    Expandable = 9,
    Expanded = 10,
    Focusable = 11,
    Focused = 12,
    Showing = 25,
    Visible = 30,
};

// Whether a bus is reachable and the client is initialised. Without a session or
// accessibility bus address in the environment the answer is false: the client would start
// a bus of its own otherwise, and a recording tool must not spawn processes unasked.
bool kxAtspiAvailable();

// Limits the accessibility calls of the constructing thread to a total wait of `budget`
// while it lives. Budgets nest; the earlier deadline holds.
class KXAtspiBudget
{
public:
    explicit KXAtspiBudget(std::chrono::milliseconds budget);
    ~KXAtspiBudget();
    KXAtspiBudget(const KXAtspiBudget&) = delete;
    KXAtspiBudget& operator=(const KXAtspiBudget&) = delete;

    // True once the thread's current deadline has passed.
    static bool Expired();

private:
    std::optional<std::chrono::steady_clock::time_point> m_previous;
};

// One accessible object (an owned reference; copies share the object). Queries fail (false,
// empty or an empty node) when the application does not answer, the object is gone or the
// budget has run out.
class KXAtspiNode
{
public:
    KXAtspiNode() = default;

    // The desktop, whose children are the applications on the bus.
    static KXAtspiNode Desktop();

    explicit operator bool() const { return m_node != nullptr; }
    // Same object of the same application (two nodes may stand for one object).
    bool SameAs(const KXAtspiNode& other) const;

    // The AT-SPI role number; -1 when it cannot be read.
    int Role() const;
    std::optional<std::string> Name() const;
    // The toolkit's non-localised name of the role ("push button").
    std::string RoleName() const;
    std::string AccessibleId() const;
    // One bit per AT-SPI state (bit n for state n); nullopt when they cannot be read.
    std::optional<std::uint64_t> States() const;
    bool HasState(KXAtspiState state) const;
    std::uint32_t ProcessId() const;
    // Screen coordinates, as far as this node knows where its application's coordinates start
    // (Shifted).
    std::optional<KXAtspiRect> Extents() const;
    // Whether the application reports positions relative to the window an object lies in,
    // whatever is asked for: its positions are the screen's only once the node is Shifted by
    // where that window lies.
    bool ReportsWindowCoordinates() const;
    // The same object, its reported positions moved by (dx, dy) on the screen; every object
    // reached from it of the same application is moved alike.
    KXAtspiNode Shifted(int dx, int dy) const;
    // The same object, taken to play that role (AT-SPI number) whatever the toolkit reports.
    KXAtspiNode Playing(int role) const;
    // The application object this one belongs to.
    KXAtspiNode Application() const;
    // Whether the application answers a search of its objects in one call (the collection
    // interface), as far as is known: one that does not is walked instead, object by object.
    bool AnswersSearches() const;

    std::optional<int> ChildCount() const;
    KXAtspiNode ChildAt(int index) const;
    // The children, asked in one call.
    std::vector<KXAtspiNode> Children() const;
    KXAtspiNode Parent() const;
    // Position among the parent's children from 0; -1 when it cannot be read.
    int IndexInParent() const;
    // The child at a screen point, one level down; empty when none.
    KXAtspiNode ChildAtPoint(int x, int y) const;
    // The objects below this one that show and have one of the roles (AT-SPI numbers), in
    // the order of the tree, asked in one call; empty when the application cannot say.
    std::vector<KXAtspiNode> ShowingDescendants(const std::vector<int>& roles) const;
    // With those of `focusableRoles` that take the focus: a role that stands for a part of a
    // control as often as for a control (a filler) counts only where it can be chosen.
    std::vector<KXAtspiNode> ShowingDescendants(const std::vector<int>& roles,
                                                const std::vector<int>& focusableRoles) const;
    // The first object below this one that has the keyboard focus, asked in one call; empty
    // when none has it. `answered` tells whether the application said.
    KXAtspiNode FocusedDescendant(bool& answered) const;
    // The caret of an editable text object: a one-pixel-wide rectangle at the caret's
    // position, as tall as the line; `back` characters before it when the application has
    // taken that many keys since the moment asked about, which `back` tells once the
    // application has said where its caret is. Reads the caret's position only, never the
    // text.
    std::optional<KXAtspiRect> Caret(const std::function<int()>& back = {}) const;
    // The objects that label this one (the toolkit's labelled-by relation).
    std::vector<KXAtspiNode> LabelledBy() const;
    // The child shown as chosen, as a combo box shows its current item; empty when none.
    KXAtspiNode SelectedChild() const;

private:
    friend struct KXAtspiRef;
    explicit KXAtspiNode(std::shared_ptr<const KXAtspiRef> ref) : m_node(std::move(ref)) {}

    std::shared_ptr<const KXAtspiRef> m_node;
};

// The windows of the applications that process `pid` runs (of every application when pid is
// 0), children of the desktop node `desktop`.
std::vector<KXAtspiNode> kxAtspiWindowsOfProcess(const KXAtspiNode& desktop, std::uint32_t pid);

// The menu items that show below `windows`, those of menu bars with them, in the order of the
// tree, in one call for each window (where the application has no collection interface, in a
// walk of what shows); with `listItems`, the items of lists too, and the rows of an open list
// that a toolkit lists as fillers that take the focus, with no role or text of an item.
std::vector<KXAtspiNode> kxAtspiShowingMenuItems(const std::vector<KXAtspiNode>& windows, bool listItems = false);

// The deepest object at a screen point inside the showing windows of `windows`. The window
// whose extents are `shown` (the window the screen shows at the point) wins; else, when
// several hold the point, the active one, as it lies above the others of its application. A
// child that an object names at the point but whose extents lie elsewhere (a notebook's page
// for a point on its tab) is not taken.
KXAtspiNode kxAtspiDeepestObjectAt(std::vector<KXAtspiNode> windows, int x, int y,
                                   const std::optional<KXAtspiRect>& shown = std::nullopt);
// The deepest object at a screen point below `from` (from itself when none below holds it). A
// label, picture or pane the toolkit lists inside a control (a button's label) stands for the
// control, as that is what the user clicks.
KXAtspiNode kxAtspiDeepestBelow(KXAtspiNode from, int x, int y);

// The name a user knows an object of that role (AT-SPI number) by, its own name given: a combo
// box goes by its label, else by the item it shows (its own name may be that of the item's
// icon, or the item's text); an object without a name by the label it is labelled by, a control
// that shows no text of its own (an entry, a spin button, a slider, a list) by a label beside it
// that stands before it on the screen, a tab and a button or item without a name by the text
// it shows. A toolkit's stand-ins for names (the name of the object's type, a label's text
// said twice over, the underscore that marks a label's key) are no names.
std::optional<std::string> kxAtspiUserName(const KXAtspiNode& node, int role, std::optional<std::string> name);
