// Keys and a mouse button taken for one program from the whole desktop: passive grabs on the
// root window, over an xcb connection of this object's own, so that the grabbed presses
// reach this program alone and never the application under the pointer. Each key and button
// is grabbed with every combination of the lock keys (Caps Lock, Num Lock), which would
// otherwise make the grab miss.
//
// One thread at a time; the owner watches Fd() and takes the events with Poll().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

struct KXX11GrabEvent
{
    enum Kind { KeyPress, KeyRelease, ButtonPress, ButtonRelease };
    Kind kind = KeyPress;
    // The key symbol of the grabbed key (its unshifted symbol), or the button number.
    std::uint32_t code = 0;
    int rootX = 0;
    int rootY = 0;
    // X modifier and button mask at the event.
    std::uint32_t state = 0;
};

// Why a grab could not be taken.
enum class KXX11GrabFailure { None, NoDisplay, KeyTaken, KeyboardHeld, PointerHeld };

// A key with a modifier set, or the button with one (keysym 0), that another program had
// grabbed already.
struct KXX11GrabTaken
{
    std::uint32_t keysym = 0;
    int button = 0;
    std::uint32_t modifiers = 0;
    bool operator==(const KXX11GrabTaken&) const = default;
};

class KXX11InputGrab
{
public:
    // Connects to displayName (null: $DISPLAY).
    explicit KXX11InputGrab(const char* displayName = nullptr);
    ~KXX11InputGrab();
    KXX11InputGrab(const KXX11InputGrab&) = delete;
    KXX11InputGrab& operator=(const KXX11InputGrab&) = delete;

    bool IsOk() const { return m_conn != nullptr; }
    // The connection's socket, for a main-loop watch; -1 without a connection.
    int Fd() const;

    // X modifier masks.
    static constexpr std::uint32_t kShift = 1;
    static constexpr std::uint32_t kControl = 4;
    static constexpr std::uint32_t kAlt = 8;

    // Grabs every key with each modifier set of keyModifiers, and the button with each set of
    // buttonModifiers (nothing with an empty list). All or nothing: when another program has
    // taken one of them, or holds the whole keyboard or pointer (an open menu, a modal grab),
    // nothing stays grabbed and the answer says why. Never waits for the other program.
    // The optional keys are grabbed with the same modifier sets wherever no other program has
    // them, and never make the grab fail.
    KXX11GrabFailure Grab(const std::vector<std::uint32_t>& keysyms, const std::vector<std::uint32_t>& keyModifiers,
                          int button, const std::vector<std::uint32_t>& buttonModifiers,
                          const std::vector<std::uint32_t>& optionalKeysyms = {});
    // What the last Grab found taken: after KeyTaken the first key or button it needed, after
    // a success the optional keys (with their modifier sets) it left to other programs.
    const std::vector<KXX11GrabTaken>& TakenElsewhere() const { return m_takenElsewhere; }
    // Releases the passive grabs; once it returns, another program can take them. A press
    // already under way keeps its active grab until its release, which still comes here rather
    // than to the application under the pointer.
    void Ungrab();
    bool IsGrabbed() const { return m_grabbed; }

    // The next event that has arrived, without waiting.
    std::optional<KXX11GrabEvent> Poll();

private:
    struct Closer
    {
        void operator()(xcb_connection_t* conn) const;
    };
    std::vector<std::uint8_t> KeycodesOf(std::uint32_t keysym);
    std::uint32_t KeysymOf(std::uint8_t keycode);
    void LoadKeymap();
    void ReleaseAll();

    std::unique_ptr<xcb_connection_t, Closer> m_conn;
    std::uint32_t m_root = 0;
    std::uint8_t m_minKeycode = 0;
    int m_keysymsPerCode = 0;
    std::vector<std::uint32_t> m_keymap;
    struct Taken
    {
        std::uint8_t keycode = 0; // 0: the button grab
        std::uint8_t button = 0;
        std::uint16_t modifiers = 0;
    };
    std::vector<Taken> m_taken;
    std::vector<KXX11GrabTaken> m_takenElsewhere;
    bool m_grabbed = false;
};
