// The text form of shortcuts, as stored key profiles hold it.
#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/defs.h>

#include "platform/keybinder/keybind.h"

namespace {

constexpr int kCtrl = wxACCEL_CTRL;
constexpr int kAlt = wxACCEL_ALT;
constexpr int kShift = wxACCEL_SHIFT;

struct TextCase
{
    int flags;
    int code;
    const char* text;
};

// Flags are bits and carry no order, so kShift | kAlt | kCtrl still gives Ctrl, then Alt, then
// Shift. A key without a name leaves its modifiers standing: Ctrl with Pause gives "Ctrl+" and
// nothing behind the plus.
TEST(KeyBindText, WritesModifiersInFixedOrderThenTheKeyName)
{
    const TextCase cases[] = {
        {kCtrl | kShift, 'S', "Ctrl+Shift+S"},
        {kShift | kAlt | kCtrl, WXK_F24, "Ctrl+Alt+Shift+F24"},
        {kAlt, WXK_F4, "Alt+F4"},
        {0, WXK_DELETE, "Delete"},
        {0, WXK_BACK, "Back"},
        {0, WXK_RETURN, "Return"},
        {0, WXK_ESCAPE, "Escape"},
        {0, WXK_SPACE, "Space"},
        {kCtrl, WXK_PAGEUP, "Ctrl+PageUp"},
        {kCtrl, WXK_PAGEDOWN, "Ctrl+PageDown"},
        {kCtrl, '[', "Ctrl+["},
        {kCtrl, ']', "Ctrl+]"},
        {kCtrl, '7', "Ctrl+7"},
        {0, WXK_SEPARATOR, "Seperator"},
        {kCtrl, WXK_ADD, "Ctrl++"},
        {kCtrl, WXK_SUBTRACT, "Ctrl+-"},
        {0, WXK_NUMPAD5, "5 (numpad)"},
        {0, WXK_NUMPAD_PAGEDOWN, "Page Down (numpad)"},
        {0, WXK_NUMPAD_F1, "F0 (numpad)"},
        {0, WXK_NUMPAD_F4, "F3 (numpad)"},
        // Keys without a name: the modifiers alone remain.
        {0, WXK_CAPITAL, ""},
        {kCtrl, WXK_PAUSE, "Ctrl+"},
        {0, ';', ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(wxKeyBind(c.flags, c.code).GetStr(), c.text) << c.text;
}

// Writes each key under four sets of modifiers and parses the text again. Keys written with the
// "(numpad)" suffix are not listed, as that text does not read back to them.
TEST(KeyBindText, EveryNamedKeyReadsBackToItself)
{
    // WXK_ADD and WXK_SUBTRACT are the hard ones, because their names are the characters that also
    // separate the parts.
    const int codes[] = {'A', 'Z', '0', '9', '[', ']', WXK_BACK, WXK_TAB, WXK_RETURN, WXK_ESCAPE, WXK_SPACE,
                         WXK_DELETE, WXK_END, WXK_HOME, WXK_LEFT, WXK_UP, WXK_RIGHT, WXK_DOWN, WXK_SELECT,
                         WXK_PRINT, WXK_EXECUTE, WXK_INSERT, WXK_HELP, WXK_MULTIPLY, WXK_ADD, WXK_SEPARATOR,
                         WXK_SUBTRACT, WXK_DECIMAL, WXK_DIVIDE, WXK_F1, WXK_F12, WXK_F24, WXK_PAGEUP,
                         WXK_PAGEDOWN};
    for (const int code : codes) {
        for (const int flags : {0, kCtrl, kCtrl | kShift, kCtrl | kAlt | kShift}) {
            const wxKeyBind key(flags, code);
            EXPECT_EQ(wxKeyBind(key.GetStr()), key) << key.GetStr();
        }
    }
}

struct ParseCase
{
    const char* text;
    int flags;
    int code;
};

// Modifiers match in any case, key names only as spelled. Text that matches no name falls back to
// its first character: "escape" gives 'e', "F25" gives 'F' and "Zebra" gives 'Z'. That character
// is not raised to upper case, so "s" and "S" are different keys.
TEST(KeyBindText, ReadsModifiersInAnyOrderAndCaseButTheKeyAsWritten)
{
    const ParseCase cases[] = {
        {"Shift+Ctrl+S", kCtrl | kShift, 'S'},
        {"shift+ctrl+s", kCtrl | kShift, 's'},
        {"ALT+F4", kAlt, WXK_F4},
        {"Ctrl+Enter", kCtrl, WXK_RETURN},
        {"Ctrl+F", kCtrl, 'F'},
        {"Ctrl+F25", kCtrl, 'F'},
        {"Ctrl-Q", kCtrl, 'Q'},
        {"Ctrl+Shift+Zebra", kCtrl | kShift, 'Z'},
        {"escape", 0, 'e'},
        // The keypad suffix matches no name: never a keypad key.
        {"5 (numpad)", 0, '5'},
        {"F1 (numpad)", 0, 'F'},
        {"Alt+Page Down (numpad)", kAlt, 'P'},
        {"", 0, 0},
    };
    for (const ParseCase& c : cases) {
        const wxKeyBind key{wxString(c.text)};
        EXPECT_EQ(key.GetModifiers(), c.flags) << c.text;
        EXPECT_EQ(key.GetKeyCode(), c.code) << c.text;
    }
}

// A plus or minus is a separator after a modifier but a key at the end: in "Ctrl++" the first plus
// closes the modifier and the second is the Add key.
TEST(KeyBindText, PlusAndMinusKeysReadBackAfterTheirModifiers)
{
    EXPECT_EQ(wxKeyBind(wxString("Ctrl++")), wxKeyBind(kCtrl, WXK_ADD));
    EXPECT_EQ(wxKeyBind(wxString("Ctrl+Shift+-")), wxKeyBind(kCtrl | kShift, WXK_SUBTRACT));
    EXPECT_EQ(wxKeyBind(wxString("+")), wxKeyBind(0, WXK_ADD));
}

} // namespace
