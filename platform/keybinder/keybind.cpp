/*
 * Turns a shortcut's modifier flags and key code into text and back, and compares a shortcut with
 * a key event. Writing puts the modifiers first and then a name looked up by key code; reading
 * searches the whole text for modifier words and takes the key from what follows the last
 * separator. One name table serves both directions, while keypad names are only written.
 */
#include "platform/keybinder/keybind.h"

#include <wx/accel.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/intl.h>

namespace {

struct KeyName
{
    int code;
    const char* name;
};

// Keys named in both directions.
constexpr KeyName kNamedKeys[] = {
    {WXK_BACK, "Back"},         {WXK_TAB, "Tab"},           {WXK_RETURN, "Return"},
    {WXK_ESCAPE, "Escape"},     {WXK_SPACE, "Space"},       {WXK_DELETE, "Delete"},
    {WXK_END, "End"},           {WXK_HOME, "Home"},         {WXK_LEFT, "Left"},
    {WXK_UP, "Up"},             {WXK_RIGHT, "Right"},       {WXK_DOWN, "Down"},
    {WXK_SELECT, "Select"},     {WXK_PRINT, "Print"},       {WXK_EXECUTE, "Execute"},
    {WXK_INSERT, "Insert"},     {WXK_HELP, "Help"},         {WXK_MULTIPLY, "*"},
    {WXK_ADD, "+"},             {WXK_SEPARATOR, "Seperator"}, {WXK_SUBTRACT, "-"},
    {WXK_DECIMAL, "."},         {WXK_DIVIDE, "/"},          {WXK_PAGEUP, "PageUp"},
    {WXK_PAGEDOWN, "PageDown"},
};

// Keypad keys other than the digits and the keypad's function keys; written only.
constexpr KeyName kKeypadKeys[] = {
    {WXK_NUMPAD_SPACE, "Space"},     {WXK_NUMPAD_TAB, "Tab"},         {WXK_NUMPAD_ENTER, "Enter"},
    {WXK_NUMPAD_HOME, "Home"},       {WXK_NUMPAD_LEFT, "Left"},       {WXK_NUMPAD_UP, "Up"},
    {WXK_NUMPAD_RIGHT, "Right"},     {WXK_NUMPAD_DOWN, "Down"},       {WXK_NUMPAD_PAGEUP, "Page Up"},
    {WXK_NUMPAD_PAGEDOWN, "Page Down"}, {WXK_NUMPAD_END, "End"},      {WXK_NUMPAD_BEGIN, "Begin"},
    {WXK_NUMPAD_INSERT, "Insert"},   {WXK_NUMPAD_DELETE, "Delete"},   {WXK_NUMPAD_EQUAL, "="},
    {WXK_NUMPAD_MULTIPLY, "*"},      {WXK_NUMPAD_ADD, "+"},           {WXK_NUMPAD_SEPARATOR, "Seperator"},
    {WXK_NUMPAD_SUBTRACT, "-"},      {WXK_NUMPAD_DECIMAL, "."},       {WXK_NUMPAD_DIVIDE, "/"},
};

// Bits outside these three in a shortcut's flags play no part in Match.
constexpr int kModifierMask = wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT;

// Gives the name without the numpad suffix, which KeyCodeToString adds; an empty result means the
// code is no keypad key known here.
wxString KeypadName(int keyCode)
{
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
        return wxString::Format("%d", keyCode - WXK_NUMPAD0);
    // The keypad's function keys count from F0, unlike the main row's.
    if (keyCode >= WXK_NUMPAD_F1 && keyCode <= WXK_NUMPAD_F4)
        return wxString::Format("F%d", keyCode - WXK_NUMPAD_F1);
    for (const KeyName& key : kKeypadKeys) {
        if (key.code == keyCode)
            return key.name;
    }
    return wxString();
}

// The part of text after the last separator, where a separator that ends the text is the
// key itself ("Ctrl++" is Ctrl with the "+" key), so such shortcuts read back.
wxString AfterLast(const wxString& text, wxUniChar separator)
{
    // A lone character is the key itself, even when it is a separator, as in "+".
    if (text.length() < 2)
        return text;
    const size_t pos = text.Left(text.length() - 1).rfind(separator);
    return pos == wxString::npos ? text : text.Mid(pos + 1);
}

} // namespace

// Both separators are tried in turn: "Ctrl-S" has no '+' and passes the first cut whole, and the
// second leaves "S". For "Ctrl+-" the first cut leaves "-", which the second returns unchanged.
wxKeyBind::wxKeyBind(const wxString& text)
    : m_flags(StringToKeyModifier(text))
    , m_keyCode(StringToKeyCode(AfterLast(AfterLast(text, '+'), '-')))
{
}

wxString wxKeyBind::GetStr() const
{
    return KeyModifierToString(m_flags) + KeyCodeToString(m_keyCode);
}

bool wxKeyBind::Match(const wxKeyEvent& event) const
{
    int flags = 0;
    if (event.ControlDown())
        flags |= wxACCEL_CTRL;
    if (event.AltDown())
        flags |= wxACCEL_ALT;
    if (event.ShiftDown())
        flags |= wxACCEL_SHIFT;
    // The modifiers must be equal, not merely included: pressing Ctrl+Shift+S does not match a
    // shortcut of Ctrl+S.
    return flags == (m_flags & kModifierMask) && event.GetKeyCode() == m_keyCode;
}

wxString wxKeyBind::KeyModifierToString(int flags)
{
    wxString text;
    if (flags & wxACCEL_CTRL)
        text += "Ctrl+";
    if (flags & wxACCEL_ALT)
        text += "Alt+";
    if (flags & wxACCEL_SHIFT)
        text += "Shift+";
    return text;
}

// Case, order and separators do not matter, since each word is looked for anywhere in the text:
// "shift-ctrl-x" gives the Ctrl and Shift flags.
int wxKeyBind::StringToKeyModifier(const wxString& text)
{
    const wxString upper = text.Upper();
    int flags = 0;
    if (upper.Contains("ALT"))
        flags |= wxACCEL_ALT;
    if (upper.Contains("CTRL"))
        flags |= wxACCEL_CTRL;
    if (upper.Contains("SHIFT"))
        flags |= wxACCEL_SHIFT;
    return flags;
}

wxString wxKeyBind::KeyCodeToString(int keyCode)
{
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z') ||
        (keyCode >= 'a' && keyCode <= 'z') || keyCode == '[' || keyCode == ']')
        return wxString(wxUniChar(keyCode));
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24)
        return wxString::Format("F%d", keyCode - WXK_F1 + 1);
    for (const KeyName& key : kNamedKeys) {
        if (key.code == keyCode)
            return key.name;
    }
    const wxString keypad = KeypadName(keyCode);
    if (!keypad.empty())
        return keypad + _(" (numpad)");
    return wxString();
}

int wxKeyBind::StringToKeyCode(const wxString& keyName)
{
    // "F12" gives WXK_F1 + 11. A plain "F", or an F followed by anything but a number from 1 to
    // 24, goes on to the lookups below and ends as the letter F.
    if (keyName.length() > 1 && keyName[0] == 'F') {
        unsigned long number = 0;
        if (keyName.Mid(1).ToULong(&number) && number >= 1 && number <= 24)
            return WXK_F1 + static_cast<int>(number) - 1;
    }
    // Accepted when reading only; the key is written as "Return".
    if (keyName == "Enter")
        return WXK_RETURN;
    for (const KeyName& key : kNamedKeys) {
        if (keyName == key.name)
            return key.code;
    }
    return keyName.empty() ? 0 : static_cast<int>(keyName[0].GetValue());
}
