#include "platform/x11/kxx11input.h"

#include <algorithm>
#include <set>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr char kInputMarkAtom[] = "_KX_INPUT_EXTRA";

struct X11InputDisplayCloser
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};

} // namespace

std::uint32_t kxX11KeysymOfChar(char32_t c)
{
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF))
        return static_cast<std::uint32_t>(c);
    switch (c) {
    case U'\b': return XK_BackSpace;
    case U'\t': return XK_Tab;
    case U'\r':
    case U'\n': return XK_Return;
    case 0x1B: return XK_Escape;
    case 0x7F: return XK_Delete;
    default: break;
    }
    return 0x01000000u | static_cast<std::uint32_t>(c);
}

struct KXX11Input::Impl
{
    std::unique_ptr<Display, X11InputDisplayCloser> display;
    Window root = 0;
    Atom markAtom = 0;
    int xiOpcode = -1;
    // The pointer where this object last saw or put it.
    int pointerX = 0;
    int pointerY = 0;
    // Presses sent here whose raw events have not been read yet.
    long ownPresses = 0;
    bool userInput = false;
    std::set<unsigned> keysDown;
    std::set<int> buttonsDown;
    // A key code that had no symbols, lent to symbols the map lacks; restored at the end.
    KeyCode spare = 0;

    Display* D() const { return display.get(); }
    bool Flush();
    void ReadEvents();
    bool QueryPointer(int& x, int& y);
    KeyCode SpareKeyCode();
    KeyCode KeyCodeFor(KeySym sym, bool& shift);
};

bool KXX11Input::Impl::Flush()
{
    // Our own raw events are in the queue once the server has answered.
    XSync(D(), False);
    ReadEvents();
    return true;
}

void KXX11Input::Impl::ReadEvents()
{
    long presses = 0;
    while (XPending(D()) > 0) {
        XEvent event;
        XNextEvent(D(), &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != xiOpcode)
            continue;
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawButtonPress)
            ++presses;
    }
    presses -= ownPresses;
    ownPresses = 0;
    if (presses > 0)
        userInput = true;
}

bool KXX11Input::Impl::QueryPointer(int& x, int& y)
{
    Window rootReturn = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    return XQueryPointer(D(), root, &rootReturn, &child, &x, &y, &wx, &wy, &mask) == True;
}

KeyCode KXX11Input::Impl::SpareKeyCode()
{
    if (spare)
        return spare;
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(D(), &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(D(), static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    if (!map)
        return 0;
    for (int code = maxCode; code >= minCode && !spare; --code) {
        const KeySym* syms = map + static_cast<std::ptrdiff_t>(code - minCode) * perCode;
        if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; }))
            spare = static_cast<KeyCode>(code);
    }
    XFree(map);
    return spare;
}

KeyCode KXX11Input::Impl::KeyCodeFor(KeySym sym, bool& shift)
{
    shift = false;
    if (const KeyCode code = XKeysymToKeycode(D(), sym); code != 0) {
        if (XkbKeycodeToKeysym(D(), code, 0, 0) == sym)
            return code;
        if (XkbKeycodeToKeysym(D(), code, 0, 1) == sym) {
            shift = true;
            return code;
        }
    }
    const KeyCode code = SpareKeyCode();
    if (!code)
        return 0;
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(D(), code, 2, both, 1);
    XSync(D(), False);
    return code;
}

KXX11Input::KXX11Input(const char* displayName) : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.display.reset(XOpenDisplay(displayName));
    if (!d.D())
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d.D(), &event, &error, &major, &minor)) {
        d.display.reset();
        return;
    }
    d.root = DefaultRootWindow(d.D());
    d.markAtom = XInternAtom(d.D(), kInputMarkAtom, False);
    // Raw events reach a root listener whoever grabs the devices: presses of the user show
    // up here even while an application holds a grab.
    int opcode = 0;
    if (XQueryExtension(d.D(), "XInputExtension", &opcode, &event, &error)) {
        int xiMajor = 2, xiMinor = 2;
        if (XIQueryVersion(d.D(), &xiMajor, &xiMinor) == Success) {
            unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(bits, XI_RawKeyPress);
            XISetMask(bits, XI_RawButtonPress);
            XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
            XISelectEvents(d.D(), d.root, &mask, 1);
            d.xiOpcode = opcode;
        }
    }
    d.QueryPointer(d.pointerX, d.pointerY);
    d.Flush();
    d.userInput = false;
}

KXX11Input::~KXX11Input()
{
    if (!m_impl->display)
        return;
    ReleaseAll();
    Impl& d = *m_impl;
    if (d.spare) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(d.D(), d.spare, 2, none, 1);
    }
    XDeleteProperty(d.D(), d.root, d.markAtom);
    XSync(d.D(), False);
}

bool KXX11Input::IsOk() const
{
    return m_impl->display != nullptr;
}

bool KXX11Input::MoveTo(int x, int y)
{
    Impl& d = *m_impl;
    if (!d.D() || !XTestFakeMotionEvent(d.D(), DefaultScreen(d.D()), x, y, CurrentTime))
        return false;
    d.Flush();
    // Where the server put it: a point off the screen ends at its edge.
    if (!d.QueryPointer(d.pointerX, d.pointerY))
        return false;
    return true;
}

bool KXX11Input::Button(int button, bool down)
{
    Impl& d = *m_impl;
    if (!d.D() || button < 1 || button > 3)
        return false;
    if (!XTestFakeButtonEvent(d.D(), static_cast<unsigned>(button), down ? True : False, CurrentTime))
        return false;
    if (down) {
        ++d.ownPresses;
        d.buttonsDown.insert(button);
    } else {
        d.buttonsDown.erase(button);
    }
    return d.Flush();
}

bool KXX11Input::Key(std::uint32_t keysym, bool down, std::uint32_t extra)
{
    Impl& d = *m_impl;
    if (!d.D() || keysym == 0)
        return false;
    bool shift = false;
    const KeyCode code = d.KeyCodeFor(keysym, shift);
    if (!code)
        return false;
    if (down && extra != 0) {
        const long values[2] = {static_cast<long>(code), static_cast<long>(extra)};
        XChangeProperty(d.D(), d.root, d.markAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values), 2);
    }
    if (!XTestFakeKeyEvent(d.D(), code, down ? True : False, CurrentTime))
        return false;
    if (down) {
        ++d.ownPresses;
        d.keysDown.insert(code);
    } else {
        d.keysDown.erase(code);
    }
    return d.Flush();
}

bool KXX11Input::TypeCharacter(char32_t c)
{
    Impl& d = *m_impl;
    if (!d.D())
        return false;
    const KeySym sym = kxX11KeysymOfChar(c);
    bool shift = false;
    const KeyCode code = d.KeyCodeFor(sym, shift);
    if (!code)
        return false;
    const KeyCode shiftCode = shift ? XKeysymToKeycode(d.D(), XK_Shift_L) : 0;
    if (shift && !shiftCode)
        return false;
    bool ok = true;
    if (shiftCode) {
        ok = XTestFakeKeyEvent(d.D(), shiftCode, True, CurrentTime) && ok;
        ++d.ownPresses;
    }
    ok = XTestFakeKeyEvent(d.D(), code, True, CurrentTime) && ok;
    ++d.ownPresses;
    ok = XTestFakeKeyEvent(d.D(), code, False, CurrentTime) && ok;
    if (shiftCode)
        ok = XTestFakeKeyEvent(d.D(), shiftCode, False, CurrentTime) && ok;
    d.Flush();
    return ok;
}

void KXX11Input::ReleaseAll()
{
    Impl& d = *m_impl;
    if (!d.D())
        return;
    for (const unsigned code : d.keysDown)
        XTestFakeKeyEvent(d.D(), code, False, CurrentTime);
    for (const int button : d.buttonsDown)
        XTestFakeButtonEvent(d.D(), static_cast<unsigned>(button), False, CurrentTime);
    d.keysDown.clear();
    d.buttonsDown.clear();
    d.Flush();
}

bool KXX11Input::UserInputSeen()
{
    Impl& d = *m_impl;
    if (!d.D())
        return false;
    d.Flush();
    int x = 0, y = 0;
    if (d.QueryPointer(x, y) && (x != d.pointerX || y != d.pointerY)) {
        d.userInput = true;
        d.pointerX = x;
        d.pointerY = y;
    }
    const bool seen = d.userInput;
    d.userInput = false;
    return seen;
}
