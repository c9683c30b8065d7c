// The worker thread of the hook library: filters the queued events and turns each one that
// stays into a record in the shared segment, with its screenshot and the windows involved.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "common/kxhookprotocol.h"
#include "kxhook/kxhookinternal.h"
#include "kxuiawrapper/uiawrapper.h"
#include "platform/atspi/kxatspiroles.h"
#include "platform/x11/kxx11cursor.h"
#include "platform/x11/kxx11windows.h"

namespace {

constexpr std::size_t kTitleUnits = 99;
constexpr std::size_t kAccessibleNameUnits = 99;
// The module file name has a block of 200 bytes whatever its length; paths longer than this
// are not kept at all.
constexpr std::size_t kModuleNameUnits = 98;
constexpr std::size_t kModuleBlockBytes = 200;
// The longest an event may wait for the applications it describes: a class-1 event holds
// the user's input for this long at most.
constexpr auto kDescribeBudget = std::chrono::milliseconds(400);
// A press goes on to its window once it has been held that long, but the element it landed on
// names its slide: a program that answers late, as on a busy machine, is waited for longer.
// It has mostly not even taken the press by then. One that has, and does what the press asks
// (lays out the page a tab shows), answers nothing for two seconds and more under load.
constexpr auto kPressDescribeBudget = std::chrono::milliseconds(5000);
constexpr auto kPressCaretBudget = std::chrono::milliseconds(200);
// How often the items of open menus are read while no event comes, and how long the
// application may take to say: its first answer about an open menu is slow.
constexpr auto kMenuPoll = std::chrono::milliseconds(50);
constexpr auto kMenuPollBudget = std::chrono::milliseconds(250);
// The first look at a menu just opened is given as long as a press waits on its application:
// a look cut short is begun again from the top the next time, so that under load short looks
// never read the items at all, and the press on one was named by what lay under the menu the
// program had closed by then.
constexpr auto kMenuFirstPollBudget = std::chrono::milliseconds(2000);
// How long after a press a popup it opens is looked for.
constexpr auto kPopupWatch = std::chrono::milliseconds(3000);
// How long an item that has closed may still name a press that came before it closed.
constexpr std::uint32_t kClosedItemMs = 2000;
// Modifiers a typed character may carry (Shift), and the keys that correct typing.
constexpr std::uint32_t kTypingModifiers = 4;
constexpr std::uint32_t kVkBackspace = 8;
constexpr std::uint32_t kVkDelete = 46;
// What a key typed into a password entry is recorded as.
constexpr char16_t kSecretChar = u'*';
constexpr std::uint32_t kSecretVirtualKey = 106;

struct KeymapRef
{
    xkb_keymap* keymap = kxAcquireKeymap();
    ~KeymapRef()
    {
        if (keymap)
            xkb_keymap_unref(keymap);
    }
};

struct ComposeTableDeleter
{
    void operator()(xkb_compose_table* t) const { xkb_compose_table_unref(t); }
};
struct ComposeStateDeleter
{
    void operator()(xkb_compose_state* s) const { xkb_compose_state_unref(s); }
};
struct StateDeleter
{
    void operator()(xkb_state* s) const { xkb_state_unref(s); }
};
struct ContextDeleter
{
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};

// What the accessibility layer says of one object, read at one moment.
struct KXAccessibleView
{
    KXAtspiNode node;
    int role = -1;
    std::optional<std::uint64_t> states;
    std::optional<KXAtspiRect> rect;
    std::optional<std::string> name;

    static KXAccessibleView Of(const KXAtspiNode& node)
    {
        KXAccessibleView view;
        view.node = node;
        view.role = node.Role();
        if (view.role >= 0) {
            view.states = node.States();
            view.rect = node.Extents();
            view.name = kxAtspiUserName(node, view.role, node.Name());
        }
        return view;
    }
};

// An item of an open menu and where it showed, and when a look found it gone. Only its bounds
// are read while it shows, one question each, so that the items of a program that answers
// late are known by the time the pointer reaches one; the rest is asked when a press lands on
// it, of the item that lives on after its menu has closed.
struct KXMenuItemView
{
    KXAtspiNode node;
    KXAtspiRect rect;
    std::optional<std::uint32_t> closedAt;
};

// The focus the keys of one typing go to, asked on its first key. A program that answers
// late would otherwise be asked again for every key, and the keys typed meanwhile would wait
// behind those questions, and the actions after them too.
struct KXKeyFocus
{
    // The next key of the same typing may take it as it is.
    bool lasts = false;
    std::uint32_t pid = 0;
    std::uint32_t window = 0;
    std::uint32_t time = 0;
    std::uint32_t event = 0; // the serial of the event that asked last
    int keys = 0;            // keys of the typing so far
    KXFocusAnswer answer = KXFocusAnswer::NotFound;
    KXAccessibleView view;
    bool editable = false;
};

struct KXWorker
{
    KXX11Desktop desktop;
    // The items of the open menus, read while they show. A program that holds a grab of its
    // own, as an open menu does, takes a press before it can be held and has mostly closed
    // the menu by the time the press is described, however soon after reaching the item it
    // came: the press is named after the item it lands on here.
    std::vector<KXMenuItemView> menuItems;
    // The process whose menu is open: while the worker waits for events it reads the items
    // of its menus, as moves that come while it is busy are dropped. 0 with no menu open.
    std::uint32_t menuOwner = 0;
    // The process pressed on last, for a while after the press: a press on a button that opens
    // a popover (a menu of its own window, not a menu object) is watched for the popup it
    // opens, so that its items are read before the pointer comes onto them.
    std::uint32_t popupWatch = 0;
    std::chrono::steady_clock::time_point popupWatchUntil;
    // The last process that answered for the element under a move.
    std::uint32_t programAsked = 0;
    // The cursor's serial goes with every record, so that the recorder sees the pointer's
    // picture change.
    KXX11CursorSource cursor;
    // Made on the first event to describe; null without an accessibility bus.
    std::unique_ptr<KXUIA> uia;
    bool uiaTried = false;
    std::unique_ptr<xkb_context, ContextDeleter> xkbContext{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
    std::unique_ptr<xkb_compose_table, ComposeTableDeleter> composeTable;
    std::unique_ptr<xkb_compose_state, ComposeStateDeleter> compose;
    // Kept from one event to the next while the engine's segment stays the same: a segment
    // mapped afresh for each event faulted in every page of its screenshot, ten times the grab.
    std::unique_ptr<KXHookShared> shared;
    std::vector<std::uint32_t> pixels;
    KXKeyFocus keyFocus;
    std::uint32_t eventSerial = 0;

    KXWorker()
    {
        if (!xkbContext)
            return;
        // Dead keys combine by the compose rules of the user's locale.
        const char* locale = std::getenv("LC_ALL");
        if (!locale || !*locale)
            locale = std::getenv("LC_CTYPE");
        if (!locale || !*locale)
            locale = std::getenv("LANG");
        for (const char* name : {locale, "en_US.UTF-8"}) {
            if (!name || !*name)
                continue;
            composeTable.reset(xkb_compose_table_new_from_locale(xkbContext.get(), name, XKB_COMPOSE_COMPILE_NO_FLAGS));
            if (composeTable)
                break;
        }
        if (composeTable)
            compose.reset(xkb_compose_state_new(composeTable.get(), XKB_COMPOSE_STATE_NO_FLAGS));
    }
};

// Clears the busy flag however the handling of an event ends.
struct BusyGuard
{
    KXWorkerState& state;
    ~BusyGuard() { state.busy.exchange(0); }
};

// Answers asked ahead for one event never stand for the next.
struct AskedGuard
{
    KXX11Desktop& desktop;
    ~AskedGuard() { desktop.ForgetAsked(); }
};

// Destroys a record that is not published.
struct RecordGuard
{
    KXHookShared& shared;
    KXMessageData* msg;
    ~RecordGuard()
    {
        if (msg)
            shared.DestroyMessage(msg);
    }
};

struct SettingsView
{
    std::uint32_t startTime = 0;
    std::int32_t pausedTotal = 0;
    std::int32_t publishMode = 0;
    std::int32_t captureMode = 0;
    std::int32_t automationMode = 0;
};

void AppendUTF16(std::u16string& out, std::uint32_t c)
{
    if (c >= 0x10000 && c <= 0x10FFFF) {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else if (c < 0xD800 || (c > 0xDFFF && c < 0x10000)) {
        out += static_cast<char16_t>(c);
    } else {
        out += u'\uFFFD';
    }
}

std::u16string UTF8ToUTF16(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        std::uint32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = ok && (cont & 0xC0) == 0x80;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!ok) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        AppendUTF16(out, c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void Release(KXHookEvent& event)
{
    KXHookGlobals& g = kxHookGlobals();
    std::lock_guard lock(g.handoffMutex);
    event.taken = true;
    g.handoffCond.notify_all();
}

bool IsTaken(KXHookEvent& event)
{
    std::lock_guard lock(kxHookGlobals().handoffMutex);
    return event.taken;
}

bool IsKeyEvent(std::uint32_t message)
{
    return message >= 256 && message <= 265;
}

bool IsDeadKeysym(xkb_keysym_t sym)
{
    return sym >= 0xfe50 && sym <= 0xfe93;
}

// buttonMask: the X state mask of the event.
int kxTrackMouseGesture(KXMessageData& msg, const KXHookEvent& e, std::uint32_t buttonMask)
{
    KXWorkerState& st = kxHookGlobals().worker;
    const std::uint32_t m = e.message;
    if (!kxIsMouseMessage(m))
        return 2;
    // A button held down: 1 left, 2 right.
    bool held = false;
    if (m == 512 || m == 160)
        held = (buttonMask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_3)) != 0;
    switch (m) {
    case 513: case 515: case 516: case 161: case 163: case 164:
        st.pressX = msg.cursorX;
        st.pressY = msg.cursorY;
        msg.kind = kKXKindPress;
        if (st.wheel) {
            st.wheel = false;
            msg.gestureMark = 3;
        }
        break;
    case 514: case 517: case 162: case 165:
        if (st.drag) {
            st.drag = false;
            msg.gestureMark = 3;
        }
        msg.kind = kKXKindOther;
        break;
    case 512: case 160: case 522:
        msg.kind = kKXKindOther;
        break;
    default:
        return m >= 512 && m <= 526 ? 2 : 1;
    }
    if ((m == 512 || m == 160) && held && !st.drag) {
        const std::int64_t dx = msg.cursorX - st.pressX, dy = msg.cursorY - st.pressY;
        if (dx * dx + dy * dy > 72) {
            st.drag = true;
            msg.gestureMark = 1;
        }
    }
    if (m == 522 && !st.wheel) {
        st.wheel = true;
        msg.gestureMark = 2;
    }
    return 0;
}

// Keys typed one after another within this long, with nothing else between them, are one
// typing.
constexpr std::uint32_t kTypingPauseMs = 3000;

KXUIA* Automation(KXWorker& w);

const KXKeyFocus& FocusOfKey(KXWorker& w, const KXHookEvent& e)
{
    KXKeyFocus& f = w.keyFocus;
    const bool same = f.pid == e.processId && f.window == e.window;
    if (same && f.event == w.eventSerial)
        return f;
    if (same && f.lasts && e.time - f.time < kTypingPauseMs) {
        f.time = e.time;
        f.event = w.eventSerial;
        ++f.keys;
        return f;
    }
    f = KXKeyFocus{};
    f.pid = e.processId;
    f.window = e.window;
    f.time = e.time;
    f.event = w.eventSerial;
    f.keys = 1;
    KXAtspiNode node;
    f.answer = kxLookUpFocus(e.processId, node, Automation(w));
    if (f.answer == KXFocusAnswer::Found) {
        f.view = KXAccessibleView::Of(node);
        f.editable = f.view.states && ((*f.view.states >> static_cast<int>(KXAtspiState::Editable)) & 1u);
    }
    // Only a whole answer stands for the keys after this one.
    f.lasts = f.answer == KXFocusAnswer::Found && f.view.role >= 0 && f.view.states && !KXAtspiBudget::Expired();
    return f;
}

// A focus whose role did not come back may be a password entry, and so may that of a process
// on the bus that did not answer: their keys are not recorded in the clear.
bool IsSecret(const KXKeyFocus& f)
{
    switch (f.answer) {
    case KXFocusAnswer::Found:
        return f.view.role < 0 || kxAtspiIsPassword(f.view.role);
    case KXFocusAnswer::Unknown:
        return true;
    case KXFocusAnswer::NotFound:
        break;
    }
    return false;
}

int kxTranslateKey(KXWorker& w, KXMessageData& msg, const KXHookEvent& e, bool& describe)
{
    KXWorkerState& st = kxHookGlobals().worker;
    if (!IsKeyEvent(e.message))
        return 2;
    std::uint32_t vk = e.keyboard[0];
    if (kxIsModifierKey(vk)) {
        describe = false;
        vk = 0;
    } else if (describe && vk != 44) {
        KeymapRef keymap;
        std::unique_ptr<xkb_state, StateDeleter> state(keymap.keymap ? xkb_state_new(keymap.keymap) : nullptr);
        if (state) {
            xkb_state_update_mask(state.get(), e.modsDepressed, e.modsLatched, e.modsLocked, 0, 0, e.layout);
            const xkb_keysym_t sym = xkb_state_key_get_one_sym(state.get(), e.keycode);
            if (IsDeadKeysym(sym)) {
                st.deadKeysym = sym;
                st.deadKeycode = e.keycode;
                return 2;
            }
            std::uint32_t c = 0;
            if (st.deadKeysym && w.compose) {
                xkb_compose_state_reset(w.compose.get());
                xkb_compose_state_feed(w.compose.get(), st.deadKeysym);
                xkb_compose_state_feed(w.compose.get(), sym);
                if (xkb_compose_state_get_status(w.compose.get()) == XKB_COMPOSE_COMPOSED)
                    c = xkb_keysym_to_utf32(xkb_compose_state_get_one_sym(w.compose.get()));
                if (!c) {
                    char utf8[16] = {};
                    xkb_compose_state_get_utf8(w.compose.get(), utf8, sizeof utf8);
                    const std::u16string composed = UTF8ToUTF16(utf8);
                    if (!composed.empty())
                        c = composed[0];
                }
                xkb_compose_state_reset(w.compose.get());
            }
            if (!c)
                c = xkb_state_key_get_utf32(state.get(), e.keycode);
            st.deadKeysym = 0;
            st.deadKeycode = 0;
            std::u16string units;
            if (c)
                AppendUTF16(units, c);
            if (!units.empty() && c >= 0x20 && c != 0x7F && IsSecret(FocusOfKey(w, e))) {
                units = std::u16string(1, kSecretChar);
                vk = kSecretVirtualKey;
            }
            if (!units.empty())
                msg.char1 = units[0];
            if (units.size() > 1)
                msg.char2 = units[1];
        }
    }
    if (st.wheel) {
        st.wheel = false;
        msg.gestureMark = 3;
    }
    if (st.drag) {
        st.drag = false;
        msg.gestureMark = 3;
    }
    msg.virtualKey = vk;
    msg.kind = kKXKindKey;
    return 0;
}

// The rectangles and titles of the windows one event names, each read from the server once:
// the main and the active window are mostly the same one, and every read waits for the server
// while the user's input is held.
class KXEventWindows
{
public:
    explicit KXEventWindows(KXX11Desktop& desktop) : m_desktop(desktop) {}

    bool VisibleRect(std::uint32_t window, KXX11Rect& rect)
    {
        auto found = m_rects.find(window);
        if (found == m_rects.end()) {
            std::optional<KXX11Rect> read(std::in_place);
            if (!m_desktop.VisibleRect(window, *read))
                read.reset();
            found = m_rects.emplace(window, read).first;
        }
        if (found->second)
            rect = *found->second;
        return found->second.has_value();
    }
    const std::u16string& Title(std::uint32_t window)
    {
        auto found = m_titles.find(window);
        if (found == m_titles.end())
            found = m_titles.emplace(window, UTF8ToUTF16(m_desktop.Title(window))).first;
        return found->second;
    }

private:
    KXX11Desktop& m_desktop;
    std::map<std::uint32_t, std::optional<KXX11Rect>> m_rects;
    std::map<std::uint32_t, std::u16string> m_titles;
};

void kxGetWindowBounds(KXEventWindows& windows, KXHookShared& shared, std::uint32_t window, KXWindowBlock& block)
{
    if (!window)
        return;
    KXX11Rect rect;
    if (windows.VisibleRect(window, rect)) {
        block.x = rect.x;
        block.y = rect.y;
        block.width = rect.width;
        block.height = rect.height;
    }
    block.title.Set(shared.NewText(windows.Title(window), kTitleUnits));
}

KXUIA* Automation(KXWorker& w)
{
    if (!w.uiaTried) {
        w.uiaTried = true;
        if (kxAtspiAvailable()) {
            w.uia = std::make_unique<KXUIA>();
            if (!w.uia->HasClient())
                w.uia.reset();
        }
    }
    return w.uia.get();
}

void SetRect(std::int32_t (&out)[4], const KXAtspiRect& r)
{
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.width;
    out[3] = r.height;
}

void FillElementBlock(KXHookShared& shared, KXUIAElement& element, KXElementBlock& block)
{
    std::string text;
    if (element.GetAutomationId(text))
        block.automationId.Set(shared.NewText(UTF8ToUTF16(text), text.size()));
    if (element.GetName(text))
        block.name.Set(shared.NewText(UTF8ToUTF16(text), text.size()));
    if (element.GetClassName(text))
        block.className.Set(shared.NewText(UTF8ToUTF16(text), text.size()));
    int type = 0;
    if (element.GetControlType(type))
        block.controlType = type;
    int x = 0, y = 0, width = 0, height = 0;
    if (element.GetBoundingRect(x, y, width, height)) {
        block.x = x;
        block.y = y;
        block.width = width;
        block.height = height;
    }
}

void DescribeAutomation(KXUIA& uia, KXHookShared& shared, KXMessageData& msg, KXUIAElement& element,
                        std::uint32_t rootOwner)
{
    FillElementBlock(shared, element, msg.element);
    std::vector<int> path;
    const KXUIAElement* topmost = nullptr;
    std::int32_t status = kKXPathFailed;
    if (!uia.BuildPath(&element, rootOwner, path, topmost, status)) {
        msg.pathStatus = kKXPathFailed;
        return;
    }
    if (!path.empty()) {
        auto* block = static_cast<std::int32_t*>(shared.Allocate((path.size() + 1) * sizeof(std::int32_t)));
        if (!block) {
            msg.pathStatus = kKXPathFailed;
            return;
        }
        // 0 ends the array, so a position 0 travels as -1.
        for (std::size_t i = 0; i < path.size(); ++i)
            block[i] = path[i] == 0 ? -1 : path[i];
        msg.path.Set(block);
    }
    msg.pathStatus = status;
    if (topmost && status == kKXPathNewTopLevel) {
        KXUIAElement top(topmost->Node());
        FillElementBlock(shared, top, msg.topLevelElement);
        const std::string exe = KXX11Desktop::ExecutablePath(msg.processId);
        const std::u16string module = UTF8ToUTF16(exe);
        if (!module.empty() && module.size() <= kModuleNameUnits)
            if (auto* block = static_cast<char16_t*>(shared.Allocate(kModuleBlockBytes))) {
                std::memcpy(block, module.data(), module.size() * sizeof(char16_t));
                msg.moduleFileName.Set(block);
            }
    }
}

void DescribeAccessible(KXHookShared& shared, KXMessageData& msg, const KXAccessibleView& view)
{
    if (view.role < 0)
        return;
    msg.accessibleRole = kxAtspiAccessibleRole(view.role);
    if (view.states)
        msg.accessibleState = kxAtspiAccessibleState(view.role, *view.states);
    if (view.rect)
        SetRect(msg.accessibleRect, *view.rect);
    if (view.name)
        msg.accessibleName.Set(shared.NewText(UTF8ToUTF16(*view.name), kAccessibleNameUnits));
}

// Reads the items of the open menus. Items read before are not asked again; an application
// that does not answer in time leaves the items it was not asked about as they were, and those
// it answered for are kept, so that a program that answers late is read over several looks.
// An item gone from the menus still names a press that came before the look found it gone:
// the press may have closed its menu and wait in the queue.
void RememberMenuItems(KXWorker& w)
{
    KXUIA* uia = Automation(w);
    if (!uia || !w.menuOwner)
        return;
    const std::vector<KXAtspiNode> showing = uia->ShowingMenuItems(w.menuOwner);
    if (KXAtspiBudget::Expired())
        return;
    const std::uint32_t seen = kxHookClockMs();
    const auto shows = [&](const KXAtspiNode& node) {
        return std::any_of(showing.begin(), showing.end(), [&](const KXAtspiNode& n) { return n.SameAs(node); });
    };
    // Closed items first: the showing ones after them lie on top.
    std::vector<KXMenuItemView> items;
    for (const KXMenuItemView& item : w.menuItems) {
        const std::uint32_t closedAt = item.closedAt.value_or(seen);
        if (!shows(item.node) && seen - closedAt < kClosedItemMs)
            items.push_back({item.node, item.rect, closedAt});
    }
    // Asked last first: the items of the menu opened last follow those it was opened from, and
    // are the ones a click is about to land on when the look runs out of time.
    std::vector<std::optional<KXMenuItemView>> read(showing.size());
    for (std::size_t i = showing.size(); i-- > 0;) {
        const KXAtspiNode& node = showing[i];
        const auto known = std::find_if(w.menuItems.begin(), w.menuItems.end(),
                                        [&](const KXMenuItemView& item) { return item.node.SameAs(node); });
        // An item shown again may show elsewhere: it is read afresh.
        if (known != w.menuItems.end() && !known->closedAt)
            read[i] = *known;
        else if (const auto rect = node.Extents())
            read[i] = KXMenuItemView{node, *rect, std::nullopt};
    }
    for (std::optional<KXMenuItemView>& item : read)
        if (item)
            items.push_back(std::move(*item));
    w.menuItems = std::move(items);
}

// The item of an open menu a press at that time landed on: the topmost that held the point
// and had not closed before.
const KXMenuItemView* MenuItemPressed(const KXWorker& w, int x, int y, std::uint32_t time)
{
    for (auto item = w.menuItems.rbegin(); item != w.menuItems.rend(); ++item)
        if (item->rect.Contains(x, y) && (!item->closedAt || static_cast<std::int32_t>(*item->closedAt - time) > 0))
            return &*item;
    return nullptr;
}

// The client window of the event's window.
std::uint32_t RootOwner(KXWorker& w, const KXHookEvent& e)
{
    if (!e.window)
        return 0;
    return e.windowIsClient ? e.window : w.desktop.ClientOf(e.window);
}

void kxDescribeUIElement(KXWorker& w, KXHookShared& shared, KXMessageData& msg, const KXHookEvent& e,
                         std::uint32_t rootOwner, std::int32_t automationMode)
{
    if (KXUIA* uia = Automation(w)) {
        // The focus of the event's application stands for its input thread: its caret, and
        // the object a key goes to.
        const auto readCaret = [&](const KXAtspiNode& focus, const std::function<int()>& back) {
            if (const auto caret = focus.Caret(back))
                SetRect(msg.caretRect, *caret);
        };
        std::unique_ptr<KXUIAElement> element;
        KXAccessibleView view;
        if (msg.kind == kKXKindKey) {
            const KXKeyFocus& focus = FocusOfKey(w, e);
            if (focus.answer == KXFocusAnswer::Found) {
                element = std::make_unique<KXUIAElement>(focus.view.node);
                view = focus.view;
                // The slide takes the caret of the first keys of a typing and of its last; a
                // key with another key waiting behind it is neither, and not asked.
                // Where the caret stood as this key went down, before it typed: the key itself
                // and the keys after it that the application had taken when it answered, all on
                // the recording by then, moved the caret on.
                if (focus.editable && (focus.keys <= 3 || e.nextAction != 2))
                    readCaret(focus.view.node, [&] {
                        kxHookCatchUpRecording();
                        return static_cast<int>(kxHookGlobals().typedKeys.load() - e.typedKeys) + 1;
                    });
            }
        } else if (const KXMenuItemView* item = MenuItemPressed(w, msg.cursorX, msg.cursorY, e.time)) {
            element = std::make_unique<KXUIAElement>(item->node);
            view = KXAccessibleView::Of(item->node);
            // Where it showed: a closed menu's item has no place on the screen.
            if (view.role >= 0)
                view.rect = item->rect;
        }
        if (!element) {
            element = uia->ElementFromPoint(msg.cursorX, msg.cursorY, e.processId);
            view = KXAccessibleView::Of(element->Node());
        }
        if (msg.kind == kKXKindPress) {
            uia->SetPressed(element->Node());
            kxRememberPress(e.processId, element->Node());
            // A press that opens a submenu leaves the menus it came from open: their items,
            // read already, still name the presses on them. A press on a combo box opens its
            // list, a menu whose items are read from then on.
            const bool menu = kxAtspiIsMenu(view.role);
            if (!menu || e.processId != w.menuOwner)
                w.menuItems.clear();
            w.menuOwner = menu ? e.processId : 0;
            w.popupWatch = menu ? 0 : e.processId;
            w.popupWatchUntil = std::chrono::steady_clock::now() + kPopupWatch;
        }
        if (element->Node()) {
            if (automationMode == 1)
                DescribeAutomation(*uia, shared, msg, *element, rootOwner);
            DescribeAccessible(shared, msg, view);
        }
        // The element under a press names the action: it is asked first, before the slower
        // search for the focus can spend the event's budget. The caret of a press is worth
        // only a short wait, only into text, and none while another action waits to be
        // described.
        const bool intoText =
            view.states && ((*view.states >> static_cast<int>(KXAtspiState::Editable)) & 1u) != 0;
        if (msg.kind != kKXKindKey && intoText && !e.nextAction) {
            KXAtspiBudget caretBudget(kPressCaretBudget);
            KXAtspiNode focus;
            if (kxLookUpFocus(e.processId, focus, uia) == KXFocusAnswer::Found && focus.HasState(KXAtspiState::Editable))
                readCaret(focus, {});
        }
    }
    KXEventWindows windows(w.desktop);
    // A key's window is the one its focus is in, which a manager names active only later.
    std::uint32_t active = msg.kind == kKXKindKey && rootOwner ? rootOwner : w.desktop.ForegroundWindow();
    if (msg.kind == kKXKindPress) {
        // The input thread found it at the press's own point, which is held meanwhile.
        const std::uint32_t under = e.source == 1 ? e.under : w.desktop.WindowAt(msg.cursorX, msg.cursorY);
        KXX11Rect rect;
        if (!active)
            active = under;
        else if (windows.VisibleRect(active, rect)
                 && !(msg.cursorX >= rect.x && msg.cursorX < rect.x + rect.width && msg.cursorY >= rect.y
                      && msg.cursorY < rect.y + rect.height))
            active = under;
    } else if (!active) {
        active = rootOwner;
    }
    kxGetWindowBounds(windows, shared, rootOwner ? rootOwner : e.window, msg.mainWindow);
    kxGetWindowBounds(windows, shared, active, msg.activeWindow);
}

// One row of 32-bit pixels (B G R x) as 24-bit B G R. Two pixels go out in one 8-byte store
// whose last two bytes the next store overwrites (none reaches past the row's last pixel): a
// byte at a time, the rows of a screenshot took longer than the grab itself.
void PackBgrRow(const std::uint32_t* in, std::uint8_t* out, int width)
{
    static_assert(std::endian::native == std::endian::little, "the pixels are stored in memory order");
    int col = 0;
    for (; col + 3 <= width; col += 2) {
        const std::uint64_t two = (in[col] & 0xFFFFFFu) | static_cast<std::uint64_t>(in[col + 1]) << 24;
        std::memcpy(out + 3 * col, &two, sizeof two);
    }
    for (; col < width; ++col) {
        out[3 * col] = static_cast<std::uint8_t>(in[col]);
        out[3 * col + 1] = static_cast<std::uint8_t>(in[col] >> 8);
        out[3 * col + 2] = static_cast<std::uint8_t>(in[col] >> 16);
    }
}

#if defined(__x86_64__)
// Sixteen pixels at a time, shuffled into 48 bytes and stored past the cache: another process
// reads the screenshot, and a store that bypasses the cache does not read each line before
// writing it. Rows the server has just copied, after the pause before a press, pack in half
// the time of the loop above. PackBgrRows fences the stores before the record is published.
[[gnu::target("ssse3")]] void PackBgrRowStreamed(const std::uint32_t* in, std::uint8_t* out, int width)
{
    // The first pixels one by one, until the output is on a 16-byte boundary: as 3 and 16 have
    // no common factor, fewer than 16 of them.
    int col = 0;
    while (col < width && (reinterpret_cast<std::uintptr_t>(out + 3 * col) & 15) != 0)
        ++col;
    PackBgrRow(in, out, col);
    const __m128i dropX = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    for (; col + 16 <= width; col += 16) {
        const auto* four = reinterpret_cast<const __m128i*>(in + col);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(four), dropX);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(four + 1), dropX);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(four + 2), dropX);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(four + 3), dropX);
        auto* o = reinterpret_cast<__m128i*>(out + 3 * col);
        _mm_stream_si128(o, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_stream_si128(o + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_stream_si128(o + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    PackBgrRow(in + col, out + 3 * col, width - col);
}
#endif

// The rows of an image as the file holds them: bottom-up, each padded with zeros to rowSize.
void PackBgrRows(const std::uint32_t* pixels, int width, int height, std::uint8_t* rows, std::uint64_t rowSize)
{
    auto pack = &PackBgrRow;
#if defined(__x86_64__)
    static const bool streamed = __builtin_cpu_supports("ssse3");
    if (streamed)
        pack = &PackBgrRowStreamed;
#endif
    const std::uint64_t padding = rowSize - 3 * static_cast<std::uint64_t>(width);
    for (int row = 0; row < height; ++row) {
        std::uint8_t* out = rows + rowSize * static_cast<std::uint64_t>(height - 1 - row);
        pack(pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width), out, width);
        std::memset(out + rowSize - padding, 0, static_cast<std::size_t>(padding));
    }
#if defined(__x86_64__)
    if (streamed)
        _mm_sfence();
#endif
}

// The rectangle out of a kept picture of the whole screen; null when it does not lie on it.
const std::uint32_t* CropKept(KXWorker& w, const KXX11ScreenKeeper::Picture& kept, int x, int y, int width, int height)
{
    if (x < 0 || y < 0 || x + width > kept.width || y + height > kept.height)
        return nullptr;
    w.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
        std::memcpy(w.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                    kept.pixels.data() + static_cast<std::size_t>(y + row) * static_cast<std::size_t>(kept.width) + x,
                    static_cast<std::size_t>(width) * 4);
    return w.pixels.data();
}

bool kxGrabScreenBmp(KXWorker& w, KXHookShared& shared, KXMessageData& msg, int x, int y, int width, int height,
                     const KXX11ScreenKeeper::Picture* kept)
{
    if (width <= 0 || height <= 0)
        return false;
    const std::uint64_t rowSize = (3 * static_cast<std::uint64_t>(width) + 3) & ~std::uint64_t{3};
    const std::uint64_t imageSize = rowSize * static_cast<std::uint64_t>(height);
    const std::uint64_t total = 54 + imageSize;
    if (total > 0xFFFFFFFFu || shared.FreeMemory() < total)
        return false;
    // Read where the server put them when it can, rather than copied out first.
    const std::uint32_t* pixels = kept ? CropKept(w, *kept, x, y, width, height) : nullptr;
    if (!pixels)
        pixels = w.desktop.GrabShared(x, y, width, height);
    if (!pixels) {
        if (!w.desktop.Grab(x, y, width, height, w.pixels))
            return false;
        pixels = w.pixels.data();
    }
    auto* block = static_cast<std::uint8_t*>(shared.AllocateUnfilled(total));
    if (!block)
        return false;
    // Every byte is written below but the header's unused fields and the rows' padding.
    std::memset(block, 0, 54);
    const auto put16 = [](std::uint8_t* p, std::uint32_t v) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    };
    const auto put32 = [&](std::uint8_t* p, std::uint32_t v) {
        put16(p, v & 0xFFFF);
        put16(p + 2, v >> 16);
    };
    block[0] = 'B';
    block[1] = 'M';
    put32(block + 2, static_cast<std::uint32_t>(total));
    put32(block + 10, 54);
    put32(block + 14, 40);
    put32(block + 18, static_cast<std::uint32_t>(width));
    put32(block + 22, static_cast<std::uint32_t>(height));
    put16(block + 26, 1);
    put16(block + 28, 24);
    put32(block + 34, static_cast<std::uint32_t>(imageSize));
    PackBgrRows(pixels, width, height, block + 54, rowSize);
    msg.screenshot.Set(block);
    msg.screenshotLength = static_cast<std::uint32_t>(total);
    return true;
}

void kxProcessHookEvent(KXWorker& w, const KXHookEvent& e)
{
    KXHookGlobals& g = kxHookGlobals();
    KXWorkerState& st = g.worker;
    const std::uint32_t t = e.time;
    const std::uint32_t m = e.message;
    const auto sinceLast = static_cast<std::int32_t>(t - st.lastTime);
    // A press may move the focus, whether it is described or not.
    if (e.cls == 1 && kxIsMouseMessage(m))
        w.keyFocus.lasts = false;
    if (e.cls == 2 && sinceLast < 5)
        return;
    if (kxHookClockMs() - t > 100 && (m == 512 || m == 160 || m == 514 || m == 517))
        return;
    // Two different keys within 20 ms are two keystrokes: only a repeat of one key is dropped.
    const std::uint32_t key = IsKeyEvent(m) ? e.keyboard[0] : 0;
    if (sinceLast < 20 && m == st.lastMessage && key == st.lastKey)
        return;
    if (st.busy.load() > 0)
        return;
    st.busy.exchange(1);
    BusyGuard busy{st};
    AskedGuard asked{w.desktop};
    ++w.eventSerial;
    st.lastMessage = m;
    st.lastTime = t;
    st.lastKey = key;
    // Applications that do not answer cost this event this long at most; its record still
    // goes out, without what they did not say.
    KXAtspiBudget budget(kxIsMouseMessage(m) && e.cls == 1 ? kPressDescribeBudget : kDescribeBudget);

    if (!w.shared || !w.shared->IsCurrent())
        w.shared = KXHookShared::Open();
    KXHookShared* const shared = w.shared.get();
    if (!shared)
        return;
    if (!shared->Settings()) {
        kxRemoveHooks(true);
        return;
    }
    SettingsView s;
    if (!shared->WithSettings([&](const KXHookSettings& o) {
            s = {o.startTime, o.pausedTotal, o.publishMode, o.captureMode, o.automationMode};
        }))
        return;
    const bool keyEvent = IsKeyEvent(m);
    const bool replayMark = keyEvent && e.keyboard[0] == 44 && e.keyboard[4] >= 1234;
    if (s.automationMode == 2 && !replayMark)
        return;
    if (t < s.startTime || (s.publishMode == 2 && !keyEvent) || s.publishMode == 3)
        return;
    if (shared->FreeMemory() <= sizeof(KXMessageData))
        return;
    RecordGuard record{*shared, shared->NewMessage()};
    if (!record.msg)
        return;
    KXMessageData& msg = *record.msg;
    msg.time = static_cast<std::int32_t>(t - s.startTime - static_cast<std::uint32_t>(s.pausedTotal));
    msg.message = m;
    msg.processId = e.processId;
    msg.modifiers = KXX11Desktop::ModifierFlags(e.state);
    bool describe = e.cls == 1 && s.captureMode == 0 && !replayMark && e.processId != g.ownPid;
    // The screenshot and what the description reads of the windows are asked with the pointer,
    // and all of it is answered while the cursor's serial is read over the other connection:
    // one wait for the server instead of one a question; a press is held meanwhile. Not what
    // comes after the applications are asked (the focus a key goes to, the element under a
    // press), which may take long: that is read as it is then.
    KXUIA* const uia = Automation(w);
    const bool grabs = replayMark || (keyEvent && e.processId == g.ownPid)
                       || (describe && !(keyEvent && kxIsModifierKey(e.keyboard[0])));
    // The screen as it stood when the input happened: a key, and a press a program's own grab
    // took first (an open menu's), have gone on to the program at once, and a program may even
    // close a popup for the grab that holds a press; by now it may have drawn what it does
    // about them (a menu it closed, the first letters).
    const KXX11ScreenKeeper::Picture* const kept = describe ? e.picture.get() : nullptr;
    if (grabs && !kept && !(keyEvent && uia))
        shared->WithSettings([&](const KXHookSettings& o) {
            w.desktop.AskGrab(o.captureX, o.captureY, o.captureWidth, o.captureHeight);
        });
    std::uint32_t rootOwner = 0;
    if (describe) {
        rootOwner = RootOwner(w, e);
        if (!uia) {
            w.desktop.AskFocus();
            w.desktop.AskWindow(rootOwner ? rootOwner : e.window);
        }
    }
    w.desktop.AskPointer();
    const std::uint32_t cursorSerial = w.cursor.GetCurrentCursorSerial();
    KXX11Pointer pointer{};
    if (w.desktop.QueryPointer(pointer)) {
        msg.cursorX = pointer.x;
        msg.cursorY = pointer.y;
        msg.cursorVisible = 1;
        msg.cursorHandle = cursorSerial;
    }
    // A mouse event happened where it says, wherever the pointer has gone since.
    if (kxIsMouseMessage(m)) {
        msg.cursorX = static_cast<std::int32_t>(e.mouse[0]);
        msg.cursorY = static_cast<std::int32_t>(e.mouse[1]);
    }

    if (replayMark) {
        msg.kind = kKXKindKey;
    } else if (kxIsMouseMessage(m)) {
        if (kxTrackMouseGesture(msg, e, e.state) != 0)
            return;
    } else if (keyEvent) {
        kxTranslateKey(w, msg, e, describe);
    } else {
        return;
    }

    if (keyEvent) {
        w.menuItems.clear();
        w.menuOwner = 0;
        w.popupWatch = 0;
    } else if (m == kKXMsgMouseMove && s.captureMode == 0 && s.automationMode != 2) {
        if (KXUIA* uia = Automation(w)) {
            // A program makes its objects when first asked for them, which under load takes
            // longer than a press may wait: asked on the moves over it until it has answered,
            // it has them ready for the first press there.
            if (e.processId && e.processId != w.programAsked
                && uia->ElementFromPoint(msg.cursorX, msg.cursorY, e.processId)->Node())
                w.programAsked = e.processId;
            // A menu opened from the keyboard is found when the pointer comes onto it.
            if (!w.menuOwner)
                w.menuOwner = uia->MenuOwnerAt(msg.cursorX, msg.cursorY);
        }
        RememberMenuItems(w);
    }

    if (describe || (keyEvent && e.processId == g.ownPid) || replayMark) {
        int rect[4] = {};
        shared->WithSettings([&](const KXHookSettings& o) {
            rect[0] = o.captureX;
            rect[1] = o.captureY;
            rect[2] = o.captureWidth;
            rect[3] = o.captureHeight;
        });
        if (kxGrabScreenBmp(w, *shared, msg, rect[0], rect[1], rect[2], rect[3], kept))
            std::memcpy(msg.captureRect, rect, sizeof rect);
        if (describe)
            kxDescribeUIElement(w, *shared, msg, e, rootOwner, s.automationMode);
    }

    // A typing goes on over characters, their corrections and the modifiers pressed for them
    // only: another key may move the focus.
    const bool typing = (msg.modifiers & ~kTypingModifiers) == 0
                        && ((msg.char1 >= 0x20 && msg.char1 != 0x7F) || msg.virtualKey == kVkBackspace
                            || msg.virtualKey == kVkDelete || msg.virtualKey == 0);
    if (keyEvent && (replayMark || !typing))
        w.keyFocus.lasts = false;

    std::int32_t publishMode = 3;
    shared->WithSettings([&](const KXHookSettings& o) { publishMode = o.publishMode; });
    if ((publishMode == 1 || (publishMode == 2 && keyEvent)) && shared->Push(record.msg))
        record.msg = nullptr;
}

} // namespace

void KXHookEventQueue::Push(std::shared_ptr<KXHookEvent> event)
{
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    m_cond.notify_one();
}

std::shared_ptr<KXHookEvent> KXHookEventQueue::Pop()
{
    std::unique_lock lock(m_mutex);
    m_cond.wait(lock, [this] { return !m_events.empty(); });
    auto event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

std::shared_ptr<KXHookEvent> KXHookEventQueue::PopFor(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    if (!m_cond.wait_for(lock, wait, [this] { return !m_events.empty(); }))
        return nullptr;
    auto event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

std::shared_ptr<KXHookEvent> KXHookEventQueue::TryPop()
{
    std::lock_guard lock(m_mutex);
    if (m_events.empty())
        return nullptr;
    auto event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

xkb_keymap* kxAcquireKeymap()
{
    KXHookGlobals& g = kxHookGlobals();
    std::lock_guard lock(g.keymapMutex);
    return g.keymap ? xkb_keymap_ref(g.keymap) : nullptr;
}

void kxReplaceKeymap(xkb_keymap* keymap)
{
    KXHookGlobals& g = kxHookGlobals();
    std::lock_guard lock(g.keymapMutex);
    if (g.keymap)
        xkb_keymap_unref(g.keymap);
    g.keymap = keymap;
}

void kxHookWorkerThread()
{
    KXHookGlobals& g = kxHookGlobals();
    KXWorker worker;
    // The program's own windows (its capture toolbar over the window it records) never show
    // in a screenshot. Asked long before the first event, so that the other windows have
    // painted their pictures apart by then.
    worker.desktop.LeaveOutWindowsOf(g.ownPid);
    // Connecting to the accessibility bus takes long the first time: done before the first
    // press waits on it.
    Automation(worker);
    for (;;) {
        if (worker.popupWatch && std::chrono::steady_clock::now() >= worker.popupWatchUntil)
            worker.popupWatch = 0;
        std::shared_ptr<KXHookEvent> event =
            worker.menuOwner || worker.popupWatch ? g.queue.PopFor(kMenuPoll) : g.queue.Pop();
        if (!event) {
            if (!worker.menuOwner && worker.popupWatch && !worker.desktop.PopupWindows(worker.popupWatch).empty()) {
                worker.menuOwner = worker.popupWatch;
                worker.popupWatch = 0;
            }
            KXAtspiBudget budget(worker.menuItems.empty() ? kMenuFirstPollBudget : kMenuPollBudget);
            RememberMenuItems(worker);
            continue;
        }
        if (event->command == 4) {
            while (g.queue.TryPop())
                ;
            return;
        }
        if (event->command != 0 || event->source == 0)
            continue;
        if (event->cls == 2)
            Release(*event);
        if (worker.desktop.IsOk()) {
            try {
                kxProcessHookEvent(worker, *event);
            } catch (...) {
                // One event's failure drops that event only.
            }
        }
        if (!IsTaken(*event))
            Release(*event);
    }
}
