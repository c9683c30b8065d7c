// One keyboard shortcut (modifier flags and key code) and its text form, which is what
// stored key profiles hold: "Ctrl+Alt+Shift+" in that order, then the key's name
// ("S", "F2", "Delete", "PageUp", "[", ...). Any thread.
#pragma once

#include <wx/string.h>

class wxKeyEvent;

class wxKeyBind
{
public:
    wxKeyBind() = default;
    // flags: the accelerator table's wxACCEL_ALT, wxACCEL_CTRL and wxACCEL_SHIFT.
    wxKeyBind(int flags, int keyCode) : m_flags(flags), m_keyCode(keyCode) {}
    // Reads the text form; a key part that names no key is the key of its first character.
    explicit wxKeyBind(const wxString& text);

    int GetModifiers() const { return m_flags; }
    int GetKeyCode() const { return m_keyCode; }
    // The text form; empty when the key has no name.
    wxString GetStr() const;
    // The key event's own modifiers (Ctrl, Alt, Shift; others ignored) and key code.
    bool Match(const wxKeyEvent& event) const;

    static wxString KeyModifierToString(int flags);
    static int StringToKeyModifier(const wxString& text);
    // Keypad keys carry the translated " (numpad)" suffix; unnamed keys give "".
    static wxString KeyCodeToString(int keyCode);
    // The code of a key name as KeyCodeToString writes it (keypad names excepted).
    static int StringToKeyCode(const wxString& keyName);

    friend bool operator==(const wxKeyBind&, const wxKeyBind&) = default;

private:
    int m_flags = 0;
    int m_keyCode = 0;
};
