#include "kxuiawrapper/uiawrapper.h"

#include <algorithm>

#include "platform/atspi/kxatspiroles.h"

#ifdef KXUIA_PLAYBACK
#include <wx/log.h>
#define KXUIA_LOG(...) wxLogMessage(__VA_ARGS__)
#else
#define KXUIA_LOG(...) ((void)0)
#endif

#ifdef KXUIA_RECORDING
#include "platform/x11/kxx11windows.h"
#endif

namespace {

// Deeper than any real window; bounds a walk through a tree that changes under it.
constexpr int kMaxDepth = 256;

} // namespace

bool KXUIAElement::Done(bool ok)
{
    m_result = ok ? kKXUIA_OK : KXAtspiBudget::Expired() ? kKXUIA_TIMEOUT : kKXUIA_FAIL;
    return ok;
}

bool KXUIAElement::GetAutomationId(std::string& id)
{
    id = m_node.AccessibleId();
    return Done(static_cast<bool>(m_node));
}

bool KXUIAElement::GetName(std::string& name)
{
    auto value = m_node.Name();
    name = value.value_or(std::string());
    return Done(value.has_value());
}

bool KXUIAElement::GetClassName(std::string& className)
{
    className = m_node.RoleName();
    return Done(!className.empty());
}

bool KXUIAElement::GetControlType(int& type)
{
    const int role = m_node.Role();
    type = role < 0 ? 0 : kxAtspiControlType(role);
    return Done(role >= 0);
}

bool KXUIAElement::GetBoundingRect(int& x, int& y, int& width, int& height)
{
    const auto rect = m_node.Extents();
    if (rect) {
        x = rect->x;
        y = rect->y;
        width = rect->width;
        height = rect->height;
    }
    return Done(rect.has_value());
}

KXUIA::KXUIA() : m_client(KXAtspiNode::Desktop())
{
    if (!m_client) {
        m_result = kKXUIA_FAIL;
        KXUIA_LOG("UIA CreateInstance FAILED: 0x%X", static_cast<unsigned>(m_result));
    }
#ifdef KXUIA_RECORDING
    m_desktop = std::make_unique<KXX11Desktop>();
#endif
}

KXUIA::~KXUIA() = default;

std::int32_t KXUIA::Failure() const
{
    return KXAtspiBudget::Expired() ? kKXUIA_TIMEOUT : kKXUIA_FAIL;
}

bool KXUIA::IsRoot(const KXAtspiNode& node) const
{
    return node.SameAs(m_client);
}

bool KXUIA::IsCustomOrToolWindow(const KXAtspiNode& node)
{
    KXUIAElement element(node);
    return IsCustomOrToolWindow(element);
}

bool KXUIA::IsCustomOrToolWindow(KXUIAElement& element)
{
    int type = 0;
    if (!element.GetControlType(type) || type == kKXControlTypeCustom)
        return true;
    std::string className;
    if (!element.GetClassName(className))
        return false;
    return className == "Net UI Tool Window";
}

bool KXUIA::GetBoundingRect(KXUIAElement& element, int& x, int& y, int& width, int& height)
{
    const bool ok = element.GetBoundingRect(x, y, width, height);
    m_result = element.GetLastResult();
    return ok;
}

KXAtspiNode KXUIA::ParentOf(const KXAtspiNode& node)
{
    KXAtspiNode parent = node.Parent();
    if (parent && !IsRoot(parent) && kxAtspiIsApplication(parent.Role()))
        return m_client;
    return parent;
}

std::vector<KXAtspiNode> KXUIA::ChildrenOf(const KXAtspiNode& node)
{
    if (IsRoot(node))
        return WindowsOfProcess(0);
    std::vector<KXAtspiNode> children;
    const int count = node.ChildCount().value_or(0);
    for (int i = 0; i < count; ++i)
        if (KXAtspiNode child = node.ChildAt(i))
            children.push_back(std::move(child));
    return children;
}

std::vector<KXAtspiNode> KXUIA::WindowsOfProcess(std::uint32_t pid)
{
    return kxAtspiWindowsOfProcess(m_client, pid);
}

#ifdef KXUIA_PLAYBACK

std::unique_ptr<KXUIAElement> KXUIA::GetRootElement()
{
    if (!m_client)
        return nullptr;
    return std::make_unique<KXUIAElement>(m_client);
}

bool KXUIA::MatchElement(KXUIAElement& element, const std::string& automationId, int controlType,
                         const std::string& className)
{
    if (controlType >= 0) {
        int type = 0;
        if (element.GetControlType(type) && type != controlType)
            return false;
    }
    if (!automationId.empty()) {
        std::string id;
        if (element.GetAutomationId(id) && !id.empty() && id != automationId)
            return false;
    }
    if (!className.empty()) {
        std::string name;
        return !element.GetClassName(name) || name.empty() || name == className;
    }
    return true;
}

std::unique_ptr<KXUIAElement> KXUIA::FindElement(KXUIAElement* start, const std::vector<int>& path, bool backward)
{
    if (!start || !start->Node() || path.empty())
        return nullptr;
    if (!m_client) {
        KXUIA_LOG("KXUIA::FindElement GetWalker FAILED: 0x%X", static_cast<unsigned>(kKXUIA_FAIL));
        return nullptr;
    }
    KXAtspiNode current = start->Node();
    for (const int n : path) {
        std::vector<KXAtspiNode> children = ChildrenOf(current);
        if (children.empty()) {
            m_result = Failure();
            KXUIA_LOG("KXUIA::FindElement FirstChild FAILED: 0x%X", static_cast<unsigned>(m_result));
            return nullptr;
        }
        const KXAtspiNode& first = backward ? children.back() : children.front();
        int steps = n - 1;
        if (!backward && m_skip && IsCustomOrToolWindow(first))
            ++steps;
        steps = std::max(steps, 0);
        if (static_cast<std::size_t>(steps) >= children.size()) {
            m_result = kKXUIA_FAIL;
            KXUIA_LOG("KXUIA::FindElement NextSibling FAILED: 0x%X", static_cast<unsigned>(m_result));
            return nullptr;
        }
        current = children[backward ? children.size() - 1 - static_cast<std::size_t>(steps)
                                    : static_cast<std::size_t>(steps)];
    }
    m_result = kKXUIA_OK;
    return std::make_unique<KXUIAElement>(std::move(current));
}

std::unique_ptr<KXUIACondition> KXUIA::CreateAndCondition(const std::string& automationId, int controlType,
                                                          const std::string& className)
{
    if (automationId.empty() && controlType < 0 && className.empty())
        return nullptr;
    auto condition = std::make_unique<KXUIACondition>();
    if (!automationId.empty())
        condition->automationId = automationId;
    if (controlType >= 0)
        condition->controlType = controlType;
    if (!className.empty())
        condition->className = className;
    return condition;
}

std::unique_ptr<KXUIACondition> KXUIA::SearchCondition(const std::string& automationId, int controlType,
                                                       const std::string& className, const std::string& name)
{
    auto condition = CreateAndCondition(automationId, controlType, className);
    if (!condition && !name.empty())
        condition = std::make_unique<KXUIACondition>();
    return condition;
}

bool KXUIA::Meets(const KXAtspiNode& node, const KXUIACondition& condition)
{
    KXUIAElement element(node);
    if (condition.controlType) {
        int type = 0;
        if (!element.GetControlType(type) || type != *condition.controlType)
            return false;
    }
    std::string text;
    if (condition.automationId && (!element.GetAutomationId(text) || text != *condition.automationId))
        return false;
    if (condition.className && (!element.GetClassName(text) || text != *condition.className))
        return false;
    return true;
}

std::unique_ptr<KXUIAElement> KXUIA::GetTopmostElement(const std::string& automationId, int controlType,
                                                       const std::string& className, const std::string& name)
{
    if (!m_client) {
        KXUIA_LOG("KXUIA::GetTopmostElement GetRootElement FAILED: 0x%X", static_cast<unsigned>(kKXUIA_FAIL));
        return nullptr;
    }
    const auto condition = SearchCondition(automationId, controlType, className, name);
    if (!condition)
        return nullptr;
    std::vector<KXAtspiNode> found;
    for (KXAtspiNode& window : ChildrenOf(m_client))
        if (Meets(window, *condition))
            found.push_back(std::move(window));
    if (found.empty()) {
        m_result = Failure();
        KXUIA_LOG("KXUIA::GetTopmostElement FindAll Count FAILED: 0x%X, %d", static_cast<unsigned>(m_result), 0);
        return nullptr;
    }
    m_result = kKXUIA_OK;
    if (found.size() == 1)
        return std::make_unique<KXUIAElement>(std::move(found.front()));
    KXUIA_LOG("KXUIA::GetTopmostElement FindAll Found %d elements. Must search by localized properties",
              static_cast<int>(found.size()));
    if (name.empty())
        return nullptr;
    KXAtspiNode match;
    for (KXAtspiNode& window : found) {
        const auto windowName = window.Name();
        if (!windowName) {
            KXUIA_LOG("KXUIA::GetTopmostElement FindAll GetElemName FAILED: 0x%X", static_cast<unsigned>(Failure()));
            continue;
        }
        if (*windowName != name)
            continue;
        if (match) {
            KXUIA_LOG("KXUIA::GetTopmostElement Found multiple elements");
            return nullptr;
        }
        match = std::move(window);
    }
    if (!match)
        return nullptr;
    return std::make_unique<KXUIAElement>(std::move(match));
}

void KXUIA::CollectAtDepth(const KXAtspiNode& element, int depth, std::vector<KXAtspiNode>& list)
{
    if (depth == 0) {
        list.push_back(element);
        return;
    }
    for (const KXAtspiNode& child : ChildrenOf(element))
        CollectAtDepth(child, depth - 1, list);
}

std::unique_ptr<KXUIAElement> KXUIA::FindElement(KXUIAElement* start, int depth, const std::string& automationId,
                                                 int controlType, const std::string& className,
                                                 const std::string& name)
{
    if (!start || !start->Node() || depth <= 0)
        return nullptr;
    if (!m_client) {
        KXUIA_LOG("KXUIA::FindElement GetWalker FAILED: 0x%X", static_cast<unsigned>(kKXUIA_FAIL));
        return nullptr;
    }
    std::vector<KXAtspiNode> parents;
    CollectAtDepth(start->Node(), depth - 1, parents);
    if (parents.empty()) {
        m_result = Failure();
        KXUIA_LOG("KXUIA::FindElement ElemsAtDepth %d FAILED: 0x%X", depth - 1, static_cast<unsigned>(m_result));
        return nullptr;
    }
    const auto condition = SearchCondition(automationId, controlType, className, name);
    if (!condition)
        return nullptr;
    const auto named = [&](const KXAtspiNode& node) {
        const auto nodeName = node.Name();
        if (!nodeName)
            KXUIA_LOG("KXUIA::FindElement GetElemName FAILED: 0x%X", static_cast<unsigned>(Failure()));
        return nodeName && *nodeName == name;
    };
    std::vector<KXAtspiNode> candidates;
    KXAtspiNode match;
    bool ambiguous = false;
    bool several = false;
    for (std::size_t p = 0; p < parents.size() && !ambiguous; ++p) {
        std::vector<KXAtspiNode> children;
        for (KXAtspiNode& child : ChildrenOf(parents[p]))
            if (Meets(child, *condition))
                children.push_back(std::move(child));
        if (children.size() == 1) {
            candidates.push_back(std::move(children.front()));
            ambiguous = name.empty() && candidates.size() > 1;
        } else if (children.size() > 1) {
            several = true;
            ambiguous = name.empty();
            for (std::size_t c = 0; c < children.size() && !ambiguous; ++c) {
                if (!named(children[c]))
                    continue;
                if (match)
                    ambiguous = true;
                else
                    match = children[c];
            }
        }
    }
    if (!match && candidates.size() == 1 && !several) {
        match = candidates.front();
    } else {
        for (std::size_t c = 0; c < candidates.size() && !ambiguous; ++c) {
            if (!name.empty() && !named(candidates[c]))
                continue;
            if (match)
                ambiguous = true;
            else
                match = candidates[c];
        }
    }
    if (ambiguous)
        match = {};
    if (ambiguous || several)
        KXUIA_LOG("KXUIA::FindElement: Must search by localized properties");
    m_result = match ? kKXUIA_OK : Failure();
    if (!match)
        return nullptr;
    return std::make_unique<KXUIAElement>(std::move(match));
}

#endif // KXUIA_PLAYBACK

#ifdef KXUIA_RECORDING

std::unique_ptr<KXUIAElement> KXUIA::ElementFromPoint(int x, int y, std::uint32_t pid)
{
    if (!m_client)
        return std::make_unique<KXUIAElement>(KXAtspiNode());
    // An open menu lies over its application's window, outside the objects of that window.
    if (std::unique_ptr<KXUIAElement> item = MenuItemFromPoint(x, y); item->Node())
        return item;
    // Else the window the X server shows there says whose objects to ask, windows of other
    // applications may lie under it, and which of the application's windows lies on top.
    std::optional<KXAtspiRect> shown;
    KXX11Desktop::Window window = 0;
    if (m_desktop->IsOk()) {
        std::uint32_t shownPid = 0;
        window = m_desktop->WindowAt(x, y, &shownPid);
        if (!pid)
            pid = shownPid ? shownPid : m_desktop->ProcessId(window);
        if (KXX11Rect rect; window && (!shownPid || shownPid == pid) && m_desktop->WindowRect(window, rect))
            shown = KXAtspiRect{rect.x, rect.y, rect.width, rect.height};
        else
            window = 0;
    }
    const std::vector<KXAtspiNode> windows = PlacedWindowsOfProcess(pid);
    KXAtspiNode found;
    // A popup of an application that reports positions relative to its windows lies nowhere
    // its windows' objects say.
    if (window && !windows.empty() && windows.front().ReportsWindowCoordinates()) {
        const std::vector<KXX11Desktop::Window> clients = m_desktop->ClientWindows();
        if (std::find(clients.begin(), clients.end(), window) == clients.end())
            if (KXAtspiNode popup = PopupObject(window, pid, windows))
                found = kxAtspiDeepestBelow(std::move(popup), x, y);
    }
    if (!found)
        found = kxAtspiDeepestObjectAt(windows, x, y, shown);
    m_result = found ? kKXUIA_OK : Failure();
    return std::make_unique<KXUIAElement>(std::move(found));
}

std::unique_ptr<KXUIAElement> KXUIA::MenuItemFromPoint(int x, int y)
{
    KXAtspiNode found;
    if (const std::uint32_t pid = MenuOwnerAt(x, y))
        for (KXAtspiNode& item : ShowingMenuItems(pid))
            // The last one holding the point lies on top: a submenu's items follow the item
            // that opens it.
            if (const auto rect = item.Extents(); rect && rect->Contains(x, y))
                found = std::move(item);
    if (found)
        m_result = kKXUIA_OK;
    return std::make_unique<KXUIAElement>(std::move(found));
}

std::uint32_t KXUIA::MenuOwnerAt(int x, int y)
{
    if (!m_client || !m_desktop->IsOk())
        return 0;
    const KXX11Desktop::Window window = m_desktop->WindowAt(x, y);
    if (window
        && (m_desktop->HasWindowType(window, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU")
            || m_desktop->HasWindowType(window, "_NET_WM_WINDOW_TYPE_POPUP_MENU")
            || m_desktop->HasWindowType(window, "_NET_WM_WINDOW_TYPE_MENU")
            || m_desktop->HasWindowType(window, "_NET_WM_WINDOW_TYPE_COMBO")))
        return m_desktop->ProcessId(window);
    return 0;
}

std::vector<KXAtspiNode> KXUIA::ShowingMenuItems(std::uint32_t pid)
{
    if (!m_client || !pid)
        return {};
    const std::vector<KXAtspiNode> windows = PlacedWindowsOfProcess(pid);
    if (windows.empty())
        return {};
    // An application whose objects cannot be searched in one call, or that reports positions
    // relative to its windows, is asked about each popup apart: the object that lies where
    // the popup's X window does, found below the object a press opened it from, and the items
    // below that. Walking all its windows would take longer than a menu stays open.
    if (!windows.front().ReportsWindowCoordinates() && windows.front().AnswersSearches())
        return kxAtspiShowingMenuItems(windows);
    std::vector<KXAtspiNode> items;
    if (m_desktop->IsOk())
        for (const KXX11Desktop::Window popup : m_desktop->PopupWindows(pid)) {
            const KXAtspiNode object = PopupObject(popup, pid, windows);
            if (!object)
                continue;
            const std::size_t before = items.size();
            for (KXAtspiNode& item : kxAtspiShowingMenuItems({object}, true))
                items.push_back(std::move(item));
            // Looked for while its popup opened or closed, when the popup's own object is
            // drawn at no size yet or any more, the object found is another one of about the
            // popup's size, and a toolkit that shows the list in the same window again would
            // have it found there each time: one that shows no items is looked for afresh.
            if (items.size() == before)
                ForgetPopup(popup);
        }
    return items;
}

std::vector<KXAtspiNode> KXUIA::PlacedWindowsOfProcess(std::uint32_t pid)
{
    std::vector<KXAtspiNode> windows = WindowsOfProcess(pid);
    if (!windows.empty() && windows.front().ReportsWindowCoordinates())
        for (KXAtspiNode& window : windows)
            window = PlaceWindow(window, pid ? pid : window.ProcessId());
    return windows;
}

namespace {

// Where the object of a toolkit's window starts in the X window drawn for it: the toolkit
// draws a shadow of the same width on every side, and over the arrow of a popup that points
// up at what it opened from.
KXAtspiRect Inset(KXX11Desktop& desktop, std::uint32_t window, int dw, int dh)
{
    KXX11FrameExtents shadow;
    if (desktop.ShadowExtents(window, shadow))
        return {shadow.left, shadow.top, 0, 0};
    return {dw / 2, std::max(0, dh - dw / 2), 0, 0};
}

// How far an object can lie inside the X window drawn for it.
constexpr int kMaxShadow = 96;

} // namespace

KXAtspiNode KXUIA::PlaceWindow(const KXAtspiNode& window, std::uint32_t pid)
{
    const auto reported = window.Extents();
    if (!reported || !m_desktop->IsOk())
        return window;
    const std::string title = window.Name().value_or(std::string());
    KXX11Rect best;
    std::uint32_t bestWindow = 0;
    int bestScore = 0;
    for (const KXX11Desktop::Window client : m_desktop->ClientWindows()) {
        KXX11Rect r;
        if (m_desktop->ProcessId(client) != pid || !m_desktop->IsViewable(client) || !m_desktop->WindowRect(client, r))
            continue;
        const int dw = r.width - reported->width, dh = r.height - reported->height;
        if (dw < 0 || dh < 0 || dw > kMaxShadow || dh > kMaxShadow)
            continue;
        // A window of its title first, then the closest in size.
        const int score = (m_desktop->Title(client) == title ? 0 : 4 * kMaxShadow) + dw + dh;
        if (!bestWindow || score < bestScore) {
            best = r;
            bestWindow = client;
            bestScore = score;
        }
    }
    if (!bestWindow)
        return window;
    const KXAtspiRect inset = Inset(*m_desktop, bestWindow, best.width - reported->width, best.height - reported->height);
    return window.Shifted(best.x + inset.x - reported->x, best.y + inset.y - reported->y);
}

void KXUIA::ForgetPopup(std::uint32_t window)
{
    m_popups.erase(std::remove_if(m_popups.begin(), m_popups.end(), [&](const auto& p) { return p.first == window; }),
                   m_popups.end());
}

KXAtspiNode KXUIA::PopupObject(std::uint32_t window, std::uint32_t pid, const std::vector<KXAtspiNode>& windows)
{
    KXX11Rect popup;
    if (!m_desktop->WindowRect(window, popup))
        return {};
    // The object of the popup is as large as the X window, less the shadow and the arrow.
    const auto fits = [&](const KXAtspiRect& r) {
        const int dw = popup.width - r.width, dh = popup.height - r.height;
        return dw >= 0 && dh >= 0 && dw <= kMaxShadow && dh <= kMaxShadow ? dw + dh : -1;
    };
    const auto place = [&](const KXAtspiNode& object, const KXAtspiRect& r) {
        const KXAtspiRect inset = Inset(*m_desktop, window, popup.width - r.width, popup.height - r.height);
        return object.Shifted(popup.x + inset.x - r.x, popup.y + inset.y - r.y);
    };
    for (const auto& [known, object] : m_popups)
        if (known == window)
            if (const auto r = object.Extents(); r && fits(*r) >= 0 && object.HasState(KXAtspiState::Visible))
                return place(object, *r);
    // Looked for below the object a press opened it from first, then in every window, in
    // the order of the tree, closest in size first; windows themselves are not popups.
    constexpr int kMaxAncestors = 3;
    std::vector<KXAtspiNode> roots;
    if (m_pressed && m_pressed.ProcessId() == pid) {
        KXAtspiNode up = m_pressed;
        for (int i = 0; i < kMaxAncestors && up; ++i, up = up.Parent())
            roots.push_back(up);
    }
    for (const KXAtspiNode& w : windows)
        roots.push_back(w);
    for (const KXAtspiNode& root : roots) {
        KXAtspiNode best;
        KXAtspiRect bestRect;
        int bestFit = -1;
        std::vector<KXAtspiNode> pending = root.Children();
        while (!pending.empty() && !KXAtspiBudget::Expired()) {
            KXAtspiNode node = std::move(pending.back());
            pending.pop_back();
            if (!node.HasState(KXAtspiState::Visible))
                continue;
            if (const auto r = node.Extents()) {
                const int fit = fits(*r);
                if (fit >= 0 && (bestFit < 0 || fit < bestFit)) {
                    best = node;
                    bestRect = *r;
                    bestFit = fit;
                }
            }
            std::vector<KXAtspiNode> children = node.Children();
            pending.insert(pending.end(), std::make_move_iterator(children.rbegin()),
                           std::make_move_iterator(children.rend()));
        }
        if (best) {
            ForgetPopup(window);
            m_popups.emplace_back(window, best);
            return place(best, bestRect);
        }
    }
    return {};
}

KXAtspiNode KXUIA::WindowElement(std::uint32_t window)
{
    if (!m_desktop->IsOk())
        return {};
    const std::uint32_t pid = m_desktop->ProcessId(window);
    KXX11Rect rect;
    if (!pid || !m_desktop->WindowRect(window, rect))
        return {};
    const std::string title = m_desktop->Title(window);
    KXAtspiNode byTitle;
    for (KXAtspiNode& candidate : PlacedWindowsOfProcess(pid)) {
        const auto extents = candidate.Extents();
        if (extents && extents->x == rect.x && extents->y == rect.y && extents->width == rect.width
            && extents->height == rect.height)
            return candidate;
        if (!byTitle && !title.empty() && candidate.Name() == title)
            byTitle = std::move(candidate);
    }
    return byTitle;
}

bool KXUIA::DFSBuildPath(const KXAtspiNode& node, const KXAtspiNode& target, std::vector<int>& path, bool backward)
{
    if (node.SameAs(target) && node.Name() == target.Name())
        return true;
    if (KXAtspiBudget::Expired())
        return false;
    std::vector<KXAtspiNode> children = ChildrenOf(node);
    if (children.empty())
        return false;
    if (backward)
        std::reverse(children.begin(), children.end());
    int index = 0;
    if (!backward && m_skip && IsCustomOrToolWindow(children.front()))
        index = -1;
    for (const KXAtspiNode& child : children) {
        ++index;
        if (DFSBuildPath(child, target, path, false)) {
            path.insert(path.begin(), index);
            return true;
        }
    }
    return false;
}

bool KXUIA::BuildPath(KXUIAElement* element, std::uint32_t rootOwner, std::vector<int>& path,
                      const KXUIAElement*& topmost, std::int32_t& status, bool backward)
{
    topmost = nullptr;
    path.clear();
    status = kKXPathFailed;
    m_result = kKXUIA_OK;
    if (!element || !element->Node() || !m_client) {
        m_result = kKXUIA_FAIL;
        return false;
    }
    const KXAtspiNode& normalised = element->Node();
    KXAtspiNode current = normalised;
    if (rootOwner) {
        if (KXAtspiNode window = WindowElement(rootOwner)) {
            if (DFSBuildPath(window, normalised, path, backward))
                current = std::move(window);
            else
                path.clear();
        }
    }
    if (IsRoot(current)) {
        status = path.empty() ? kKXPathDesktopRoot : kKXPathTopLevel;
        return true;
    }
    KXAtspiNode parent = ParentOf(current);
    for (int depth = 0; !IsRoot(parent); ++depth) {
        if (!parent || depth >= kMaxDepth) {
            path.clear();
            m_result = Failure();
            return false;
        }
        int position = 0;
        if (backward) {
            const auto count = parent.ChildCount();
            const int index = current.IndexInParent();
            if (!count || index < 0) {
                path.clear();
                m_result = Failure();
                return false;
            }
            position = *count - index;
        } else {
            const int index = current.IndexInParent();
            if (index < 0) {
                path.clear();
                m_result = Failure();
                return false;
            }
            position = index + 1;
            if (m_skip && IsCustomOrToolWindow(index == 0 ? current : parent.ChildAt(0)))
                --position;
        }
        path.insert(path.begin(), position);
        current = std::move(parent);
        parent = ParentOf(current);
    }
    if (current.SameAs(normalised)) {
        status = kKXPathTopLevel;
        return true;
    }
    status = m_topmost && m_topmost->Node().SameAs(current) ? kKXPathSameTopLevel : kKXPathNewTopLevel;
    m_topmost = std::make_unique<KXUIAElement>(std::move(current));
    topmost = m_topmost.get();
    return true;
}

#endif // KXUIA_RECORDING
