// The automation wrapper: finds user-interface elements of other applications and the
// sibling-index path that identifies them below their top-level window, over the
// accessibility bus. One source, two builds: the main program's (KXUIA_PLAYBACK: finds
// recorded elements again and logs every failure) and the hook library's (KXUIA_RECORDING:
// elements at a point and their paths, logging nothing).
//
// The element tree seen here is the desktop root with every application's windows as its
// children; the application objects of the bus in between are not part of it, so a window is
// a top-level element as it is on the desktop.
//
// A KXUIA is used by one thread at a time. The bus calls underneath are serialised process
// wide (platform/atspi), and a KXAtspiBudget on the calling thread bounds their waits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/atspi/kxatspi.h"

class KXX11Desktop;

// Result codes of the last call, in the system's numbering.
inline constexpr std::int32_t kKXUIA_OK = 0;
inline constexpr std::int32_t kKXUIA_FAIL = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kKXUIA_TIMEOUT = static_cast<std::int32_t>(0x800705B4u);

// Path status of a recorded element.
enum : std::int32_t {
    kKXPathDesktopRoot = -1,
    kKXPathTopLevel = -2,
    kKXPathSameTopLevel = -3,
    kKXPathNewTopLevel = -4,
    kKXPathFailed = -5,
};

class KXUIAElement
{
public:
    explicit KXUIAElement(KXAtspiNode node) : m_node(std::move(node)) {}

    const KXAtspiNode& Node() const { return m_node; }
    std::int32_t GetLastResult() const { return m_result; }

    // Each getter stores its call's result code and returns whether it succeeded.
    bool GetAutomationId(std::string& id);
    bool GetName(std::string& name);
    // The toolkit's role name: the bus has no class names.
    bool GetClassName(std::string& className);
    bool GetControlType(int& type);
    bool GetBoundingRect(int& x, int& y, int& width, int& height);

private:
    bool Done(bool ok);

    KXAtspiNode m_node;
    std::int32_t m_result = kKXUIA_OK;
};

#ifdef KXUIA_PLAYBACK
// An and-combination of property conditions; a condition without any property holds for
// every element.
struct KXUIACondition
{
    std::optional<std::string> automationId;
    std::optional<int> controlType;
    std::optional<std::string> className;
};
#endif

class KXUIA
{
public:
    KXUIA();
    ~KXUIA();
    KXUIA(const KXUIA&) = delete;
    KXUIA& operator=(const KXUIA&) = delete;

    // False when no accessibility bus could be reached.
    bool HasClient() const { return static_cast<bool>(m_client); }
    std::int32_t GetLastResult() const { return m_result; }

    bool IsCustomOrToolWindow(KXUIAElement& element);
    bool GetBoundingRect(KXUIAElement& element, int& x, int& y, int& width, int& height);

#ifdef KXUIA_PLAYBACK
    // Throughout, an empty text or a negative control type stands for a value not given.
    std::unique_ptr<KXUIAElement> GetRootElement();
    // Null when no value is given.
    std::unique_ptr<KXUIACondition> CreateAndCondition(const std::string& automationId, int controlType,
                                                       const std::string& className);
    bool MatchElement(KXUIAElement& element, const std::string& automationId, int controlType,
                      const std::string& className);
    std::unique_ptr<KXUIAElement> FindElement(KXUIAElement* start, const std::vector<int>& path, bool backward = false);
    std::unique_ptr<KXUIAElement> GetTopmostElement(const std::string& automationId, int controlType,
                                                    const std::string& className, const std::string& name);
    void CollectAtDepth(const KXAtspiNode& element, int depth, std::vector<KXAtspiNode>& list);
    // A child of one of the elements at depth - 1 below start that matches the values; null
    // when none does or several do alike.
    std::unique_ptr<KXUIAElement> FindElement(KXUIAElement* start, int depth, const std::string& automationId,
                                              int controlType, const std::string& className, const std::string& name);
#endif

#ifdef KXUIA_RECORDING
    // pid: the process the event went to, when known (0: the one whose window shows at the
    // point, which may be a window of our own lying over the place).
    std::unique_ptr<KXUIAElement> ElementFromPoint(int x, int y, std::uint32_t pid = 0);
    // The item of an open menu at the point; an empty holder when no menu shows there.
    std::unique_ptr<KXUIAElement> MenuItemFromPoint(int x, int y);
    // The process whose open menu (a combo box's list among them) shows at the point; 0 when
    // no menu shows there.
    std::uint32_t MenuOwnerAt(int x, int y);
    // The menu items that show in the windows of that process, menu bars' included, in the
    // order of the tree; for an application read popup by popup, the items of the lists it shows
    // in them (a combo box's) too.
    std::vector<KXAtspiNode> ShowingMenuItems(std::uint32_t pid);
    // The windows of that process, each where it lies on the screen.
    std::vector<KXAtspiNode> PlacedWindowsOfProcess(std::uint32_t pid);
    // The object a press landed on: a popup the press opens lies below it.
    void SetPressed(const KXAtspiNode& node) { m_pressed = node; }
    // rootOwner: the X window the event went to, 0 for none. topmost points at the cached
    // top-level element, owned by this wrapper and valid until the next BuildPath.
    bool BuildPath(KXUIAElement* element, std::uint32_t rootOwner, std::vector<int>& path,
                   const KXUIAElement*& topmost, std::int32_t& status, bool backward = false);
    bool DFSBuildPath(const KXAtspiNode& node, const KXAtspiNode& target, std::vector<int>& path, bool backward);
#endif

private:
    bool IsRoot(const KXAtspiNode& node) const;
    bool IsCustomOrToolWindow(const KXAtspiNode& node);
    // The tree of this wrapper: windows hang below the root, not below their applications.
    KXAtspiNode ParentOf(const KXAtspiNode& node);
    std::vector<KXAtspiNode> ChildrenOf(const KXAtspiNode& node);
    // The windows of the applications of that process; of every application for 0.
    std::vector<KXAtspiNode> WindowsOfProcess(std::uint32_t pid);
    std::int32_t Failure() const;
#ifdef KXUIA_PLAYBACK
    bool Meets(const KXAtspiNode& node, const KXUIACondition& condition);
    // The condition of GetTopmostElement and the depth search: the properties given, else
    // with a name alone every element; null when neither.
    std::unique_ptr<KXUIACondition> SearchCondition(const std::string& automationId, int controlType,
                                                    const std::string& className, const std::string& name);
#endif
#ifdef KXUIA_RECORDING
    KXAtspiNode WindowElement(std::uint32_t window);
    // For an application that reports positions relative to its windows: the window moved to
    // where its X window lies.
    KXAtspiNode PlaceWindow(const KXAtspiNode& window, std::uint32_t pid);
    // The object of a popup X window (a menu, a list) of such an application, moved to where the
    // popup lies; empty when none is found.
    KXAtspiNode PopupObject(std::uint32_t window, std::uint32_t pid, const std::vector<KXAtspiNode>& windows);
    // Drops what PopupObject found for that window, so that it is looked for again.
    void ForgetPopup(std::uint32_t window);
    std::unique_ptr<KXX11Desktop> m_desktop;
    KXAtspiNode m_pressed;
    // Popup X windows and their objects, as found last.
    std::vector<std::pair<std::uint32_t, KXAtspiNode>> m_popups;
#endif

    KXAtspiNode m_client; // the desktop root; empty without a bus
    std::unique_ptr<KXUIAElement> m_topmost;
    std::int32_t m_result = kKXUIA_OK;
    bool m_skip = true;
};
