#include "core/kxkeynames.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Mods(uint32_t bits) { return bits << 24; }

} // namespace

TEST(KeyNames, FormatsStrokesAndActions)
{
    struct Case
    {
        uint32_t value;
        bool mouse;
        const char* expected;
    };
    const Case cases[] = {
        {Mods(KX_MOD_CTRL | KX_MOD_SHIFT) | 83, false, "Ctrl+Shift+S"},
        {Mods(KX_MOD_ALT | KX_MOD_SHIFT | KX_MOD_CTRL) | 340, false, "Ctrl+Shift+Alt+F1"},
        {Mods(KX_MOD_ALT), false, "Alt"},
        {0, false, ""},
        {Mods(KX_MOD_SHIFT) | 4, true, "Shift+Left double-click"},
        {9, true, "Error!"},
        {Mods(KX_MOD_CTRL), true, "Ctrl"},
    };
    for (const Case& c : cases) {
        const wxString text = c.mouse ? kxFormatMouseAction(c.value, "+") : kxFormatKeyStroke(c.value, "+");
        EXPECT_EQ(text, c.expected) << std::hex << c.value;
    }
}

TEST(KeyNames, NamesKeysRolesAndAliases)
{
    EXPECT_EQ(kxGetKeyName(0), "None");
    EXPECT_EQ(kxGetKeyName(314), "Left Arrow");
    EXPECT_EQ(kxGetKeyName(92), "\\");
    EXPECT_EQ(kxGetKeyName(351), "F12");
    EXPECT_EQ(kxGetKeyName(395), "Windows Menu");
    EXPECT_EQ(kxGetKeyName(0x263A), wxString(wxUniChar(0x263A))); // any other code: its character

    int twin = 0;
    EXPECT_EQ(kxGetKeyName(376, &twin), "Left");
    EXPECT_EQ(twin, 314);

    EXPECT_EQ(kxGetAccessibleRoleName(9), "");
    EXPECT_EQ(kxGetAccessibleRoleName(64), "outline button");
    EXPECT_EQ(kxGetAccessibleRoleName(65), "");
    EXPECT_EQ(kxGetAccessibleRoleName(-1), "");
}

TEST(KeyNames, ConvertsCodes)
{
    struct Case
    {
        int (*convert)(int);
        int in;
        int out;
    };
    const Case cases[] = {
        {kxKeyCodeToVirtualKey, 306, 16}, {kxKeyCodeToVirtualKey, 308, 17}, {kxKeyCodeToVirtualKey, 0, 0},
        {kxKeyCodeToVirtualKey, 65, 65},  {kxVirtualKeyToKeyCode, 161, 306}, {kxVirtualKeyToKeyCode, 250, 250},
        {kxVirtualKeyToKeyCode, 135, 363}, {kxVirtualKeyToKeyCode, 222, 39}, {kxKeyCodeToPlayerKeyCode, 45, 109},
        {kxKeyCodeToPlayerKeyCode, 65, 65}, {kxKeyCodeToPlayerKeyCode, 126, 192},
        {kxKeyCodeToPlayerKeyCode, 329, 101},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(c.in), c.out) << c.in;

    int count = 0;
    const KXVirtualKeyPair* table = kxGetVirtualKeyTable(&count);
    ASSERT_EQ(count, 88);
    EXPECT_EQ(table[0].nVirtualKey, 8);
    EXPECT_EQ(table[count - 1].nVirtualKey, 222);
    EXPECT_EQ(kxConvertModifiers(0xFF), 0xFu);
}
