// Simulated input through the XTest extension, in root coordinates, on an X connection of
// its own, and a watch on the input the user makes meanwhile.
//
// The "extra information" a simulated key-down may carry travels as a root-window property
// that the capture hook takes off when it sees that key go down (KXX11Desktop::TakeInputMark).
//
// A KXX11Input is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>

class KXX11Input
{
public:
    // Connects to displayName (null: $DISPLAY).
    explicit KXX11Input(const char* displayName = nullptr);
    // Lets go of every key and button still held down here.
    ~KXX11Input();
    KXX11Input(const KXX11Input&) = delete;
    KXX11Input& operator=(const KXX11Input&) = delete;

    // False without a display or without the XTest extension.
    bool IsOk() const;

    bool MoveTo(int x, int y);
    // 1 left, 2 middle, 3 right.
    bool Button(int button, bool down);
    // An X key symbol; a key the keyboard map lacks is put on a spare key code first. A
    // non-zero extra goes with a key-down.
    bool Key(std::uint32_t keysym, bool down, std::uint32_t extra = 0);
    // Presses and releases the key that types one character, with Shift when its level
    // needs it.
    bool TypeCharacter(char32_t c);
    // Lets go of every key and button held down here.
    void ReleaseAll();

    // True when the user has touched the mouse or keyboard since the last call (or since
    // construction): a key or button press this object did not send, or the pointer away
    // from where this object last put it.
    bool UserInputSeen();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The X key symbol of a character: Latin-1 directly, the rest in the Unicode range.
std::uint32_t kxX11KeysymOfChar(char32_t c);
