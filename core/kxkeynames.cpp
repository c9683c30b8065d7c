/*
 * Names keys, mouse actions and roles, and converts key codes between three numberings, by
 * scanning constant tables. The two format functions split a packed value into modifiers (top
 * byte) and a code (low 24 bits), then join the names with the caller's separator. Where several
 * rows of a table match, the first one wins, so row order matters. The code conversions return a
 * code they do not list unchanged.
 */
#include "core/kxkeynames.h"

#include <wx/intl.h>

#include <array>
#include <map>
#include <mutex>

namespace {

struct NamePair
{
    int code;
    const char* name;
    // True for names marked with wxTRANSLATE, which NameOf looks up on each call; the others are
    // returned as written.
    bool translated;
};

// Key codes of the toolkit's numbering that the tables refer to by name.
constexpr int KEY_SHIFT = 306;
constexpr int KEY_ALT = 307;
constexpr int KEY_CONTROL = 308;

// The modifier keys are missing here because kxGetKeyName names them before it scans this table.
// Code 0 gives "None" only when asked for directly: kxFormatKeyStroke leaves out a zero key.
constexpr NamePair kSpecialKeys[] = {
    {0, wxTRANSLATE("None"), true},
    {9, "Tab", false}, {13, "Enter", false}, {27, "Esc", false}, {32, "Space", false}, {8, "Backspace", false},
    {310, "Pause", false}, {311, "Caps Lock", false}, {364, "Num Lock", false}, {365, "Scroll Lock", false},
    {321, "Print Screen", false},
    {314, "Left Arrow", false}, {315, "Up Arrow", false}, {316, "Right Arrow", false}, {317, "Down Arrow", false},
    {366, "Page Up", false}, {367, "Page Down", false}, {312, "End", false}, {313, "Home", false},
    {322, "Insert", false}, {127, "Delete", false},
    {324, "Numpad 0", false}, {325, "Numpad 1", false}, {326, "Numpad 2", false}, {327, "Numpad 3", false},
    {328, "Numpad 4", false}, {329, "Numpad 5", false}, {330, "Numpad 6", false}, {331, "Numpad 7", false},
    {332, "Numpad 8", false}, {333, "Numpad 9", false},
    {388, "Numpad +", false}, {390, "Numpad -", false}, {387, "Numpad *", false}, {392, "Numpad /", false},
    {391, "Numpad .", false},
    {340, "F1", false}, {341, "F2", false}, {342, "F3", false}, {343, "F4", false}, {344, "F5", false},
    {345, "F6", false}, {346, "F7", false}, {347, "F8", false}, {348, "F9", false}, {349, "F10", false},
    {350, "F11", false}, {351, "F12", false},
};

// The first row is the answer for an unknown action, so it must stay first: kxGetMouseActionName
// starts its search at the second row and falls back to this one. The other rows may stand in any
// order, since each carries its code.
constexpr NamePair kMouseActions[] = {
    {0, wxTRANSLATE("Error!"), true},
    {1, wxTRANSLATE("Left click"), true},
    {3, wxTRANSLATE("Right click"), true},
    {4, wxTRANSLATE("Left double-click"), true},
    {2, wxTRANSLATE("Middle click"), true},
    {5, wxTRANSLATE("Scroll up"), true},
    {6, wxTRANSLATE("Scroll down"), true},
    {7, wxTRANSLATE("Mouse wheel"), true},
};

// Index = role number; empty entries have no name.
constexpr std::array<const char*, 65> kRoleNames = [] {
    // Value-initialised, so numbers without an assignment, such as 0 and 5 to 10, stay null.
    // wxTRANSLATE only marks the text for extraction; the translation happens in
    // kxGetAccessibleRoleName.
    std::array<const char*, 65> t{};
    t[1] = wxTRANSLATE("title bar"); t[2] = wxTRANSLATE("menu bar"); t[3] = wxTRANSLATE("scroll bar");
    t[4] = wxTRANSLATE("grid"); t[11] = wxTRANSLATE("popup menu"); t[12] = wxTRANSLATE("menu item");
    t[13] = wxTRANSLATE("tooltip"); t[22] = wxTRANSLATE("toolbar"); t[23] = wxTRANSLATE("status bar");
    t[24] = wxTRANSLATE("table"); t[25] = wxTRANSLATE("column header"); t[26] = wxTRANSLATE("row header");
    t[27] = wxTRANSLATE("column"); t[28] = wxTRANSLATE("row"); t[29] = wxTRANSLATE("cell");
    t[30] = wxTRANSLATE("link"); t[31] = wxTRANSLATE("balloon"); t[32] = wxTRANSLATE("character");
    t[33] = wxTRANSLATE("list box"); t[34] = wxTRANSLATE("item"); t[35] = wxTRANSLATE("outline");
    t[36] = wxTRANSLATE("outline item"); t[37] = wxTRANSLATE("page tab"); t[38] = wxTRANSLATE("property page");
    t[39] = wxTRANSLATE("indicator"); t[40] = wxTRANSLATE("graphic"); t[41] = wxTRANSLATE("text item");
    t[42] = wxTRANSLATE("text box"); t[43] = wxTRANSLATE("button"); t[44] = wxTRANSLATE("checkbox button");
    t[45] = wxTRANSLATE("radio button"); t[46] = wxTRANSLATE("combo box"); t[47] = wxTRANSLATE("calendar");
    t[48] = wxTRANSLATE("progress bar"); t[49] = wxTRANSLATE("dial"); t[50] = wxTRANSLATE("hotkey field");
    t[51] = wxTRANSLATE("slider"); t[52] = wxTRANSLATE("spin button"); t[53] = wxTRANSLATE("diagram");
    t[54] = wxTRANSLATE("animation"); t[55] = wxTRANSLATE("equation"); t[56] = wxTRANSLATE("drop down button");
    t[57] = wxTRANSLATE("menu button"); t[58] = wxTRANSLATE("drop down grid button");
    t[59] = wxTRANSLATE("white space"); t[60] = wxTRANSLATE("page tab list"); t[61] = wxTRANSLATE("clock");
    t[62] = wxTRANSLATE("split button"); t[63] = wxTRANSLATE("IP address box");
    t[64] = wxTRANSLATE("outline button");
    return t;
}();

// Keypad keys named like their ordinary twins, with the twin's code.
struct Alias
{
    int code;
    const char* name;
    // Handed to the caller through out_key_code: code 370 is named "Enter" and reports 13.
    int twin;
};
constexpr Alias kKeypadAliases[] = {
    {368, "Space", 32}, {369, "Tab", 9}, {370, "Enter", 13}, {371, "F1", 340}, {372, "F2", 341},
    {373, "F3", 342}, {374, "F4", 343}, {375, "Home", 313}, {376, "Left", 314}, {377, "Up", 315},
    {378, "Right", 316}, {379, "Down", 317}, {380, "Page Up", 366}, {381, "Page Down", 367},
    {382, "End", 312}, {384, "Insert", 322}, {385, "Delete", 127},
};

// Read in both directions. Virtual keys 16, 160 and 161 all lead to 306, and the way back from 306
// finds 16 because that row comes first; keep the general modifier rows before the left and right
// ones.
constexpr KXVirtualKeyPair kVirtualKeys[] = {
    {8, 8}, {42, 319}, {9, 9}, {12, 305}, {13, 13}, {16, 306}, {17, 308}, {18, 307}, {19, 310}, {20, 311},
    {27, 27}, {32, 32},
    {33, 366}, {34, 367}, {35, 312}, {36, 313}, {37, 314}, {38, 315}, {39, 316}, {40, 317}, {41, 318},
    {43, 320}, {44, 321}, {45, 322}, {46, 127}, {47, 323},
    {91, 393}, {92, 394}, {93, 395},
    {96, 324}, {97, 325}, {98, 326}, {99, 327}, {100, 328}, {101, 329}, {102, 330}, {103, 331}, {104, 332},
    {105, 333}, {106, 387}, {107, 388}, {108, 389}, {109, 390}, {110, 391}, {111, 392},
    {112, 340}, {113, 341}, {114, 342}, {115, 343}, {116, 344}, {117, 345}, {118, 346}, {119, 347},
    {120, 348}, {121, 349}, {122, 350}, {123, 351}, {124, 352}, {125, 353}, {126, 354}, {127, 355},
    {128, 356}, {129, 357}, {130, 358}, {131, 359}, {132, 360}, {133, 361}, {134, 362}, {135, 363},
    {144, 364}, {145, 365}, {160, 306}, {161, 306}, {162, 308}, {163, 308}, {164, 307}, {165, 307},
    {187, 61}, {189, 45}, {188, 44}, {190, 46}, {186, 59}, {191, 47}, {192, 96}, {219, 91}, {220, 92},
    {221, 93}, {222, 39},
};
// A row added or removed must be matched here, which catches accidental edits of the table.
static_assert(std::size(kVirtualKeys) == 88);

struct PlayerPair
{
    int key_code;
    int player_code;
};
// Read in one direction only, so several keys may share a player code: 127 and 385 both give 46.
// It is no copy of the virtual-key table: 45 gives 109 here, the same as key 390, but 189 there.
constexpr PlayerPair kPlayerKeys[] = {
    {127, 46}, {385, 46}, {305, 12}, {306, 16}, {307, 18}, {308, 17}, {309, 18}, {310, 19}, {311, 20},
    {366, 33}, {380, 33}, {367, 34}, {381, 34}, {312, 35}, {382, 35}, {313, 36}, {375, 36}, {314, 37},
    {376, 37}, {315, 38}, {377, 38}, {316, 39}, {378, 39}, {317, 40}, {379, 40},
    {318, 41}, {320, 43}, {321, 44}, {322, 45}, {384, 45},
    {334, 106}, {336, 108}, {338, 110}, {339, 111}, {335, 107}, {337, 109},
    {324, 96}, {325, 97}, {326, 98}, {327, 99}, {328, 100}, {329, 101}, {330, 102}, {331, 103}, {332, 104},
    {333, 105},
    {388, 107}, {390, 109}, {387, 106}, {389, 108}, {392, 111}, {391, 110},
    {340, 112}, {341, 113}, {342, 114}, {343, 115}, {344, 116}, {345, 117}, {346, 118}, {347, 119},
    {348, 120}, {349, 121}, {350, 122}, {351, 123}, {364, 144}, {365, 145}, {395, 93},
    {44, 188}, {46, 190}, {45, 109}, {61, 107}, {59, 59}, {47, 191}, {96, 192}, {126, 192}, {91, 219},
    {92, 220}, {93, 221}, {39, 222},
};
static_assert(std::size(kPlayerKeys) == 79);

// Character keys named by their own character; their names are translated.
bool IsCharacterKey(int code)
{
    // Only capital letters count as letter keys; a lower-case code falls through to the last line
    // of kxGetKeyName, which returns the character untranslated.
    static constexpr int punctuation[] = {96, 45, 61, 91, 93, 92, 59, 39, 44, 46, 47};
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return true;
    return std::find(std::begin(punctuation), std::end(punctuation), code) != std::end(punctuation);
}

wxString NameOf(const NamePair& pair)
{
    return pair.translated ? wxGetTranslation(pair.name) : wxString(pair.name);
}

wxString AppendModifiers(uint32_t value, const wxString& separator)
{
    // Each name is followed by the separator, so that a key name can be appended directly. With
    // "+" as separator, 0x06000041 has the top byte 6 = 2 + 4, which gives "Ctrl+Shift+"; the low
    // part 0x41 then adds "A". The order Ctrl, Shift, Alt is fixed and does not follow the bit
    // values.
    const uint32_t modifiers = value >> 24;
    wxString text;
    if (modifiers & KX_MOD_CTRL)
        text << kxGetKeyName(KEY_CONTROL) << separator;
    if (modifiers & KX_MOD_SHIFT)
        text << kxGetKeyName(KEY_SHIFT) << separator;
    if (modifiers & KX_MOD_ALT)
        text << kxGetKeyName(KEY_ALT) << separator;
    return text;
}

// For a value with modifiers but no key: takes off the last separator AppendModifiers left, so
// "Ctrl+" becomes "Ctrl". Without modifiers the text is empty and stays so.
wxString FinishStroke(wxString text, const wxString& separator)
{
    if (!text.empty() && text.EndsWith(separator))
        text.RemoveLast(separator.length());
    return text;
}

} // namespace

// The names are looked up afresh each time instead of cached: the translation of the
// current interface language applies, and there is no shared state to guard.
wxString kxGetKeyName(int key_code, int* out_key_code)
{
    // These names are fixed and untranslated, and AppendModifiers takes its modifier names from
    // here.
    switch (key_code) {
    case KEY_SHIFT: return "Shift";
    case KEY_ALT: return "Alt";
    case KEY_CONTROL: return "Ctrl";
    case 309: return "Menu";
    case 395: return "Windows Menu";
    default: break;
    }
    for (const NamePair& pair : kSpecialKeys)
        if (pair.code == key_code)
            return NameOf(pair);
    // The character is its own message id, so a catalogue can rename it; without an entry it comes
    // back as it is.
    if (IsCharacterKey(key_code))
        return wxGetTranslation(wxString(wxUniChar(key_code)));
    for (const Alias& alias : kKeypadAliases)
        if (alias.code == key_code) {
            // Written only for a keypad key. For other codes the caller's variable keeps its
            // value, so set it to the code asked for before the call.
            if (out_key_code)
                *out_key_code = alias.twin;
            return alias.name;
        }
    // A code found in no table is taken as a Unicode character.
    return wxString(wxUniChar(static_cast<wxUint32>(key_code)));
}

wxString kxGetMouseActionName(int action)
{
    for (size_t i = 1; i < std::size(kMouseActions); ++i)
        if (kMouseActions[i].code == action)
            return NameOf(kMouseActions[i]);
    return NameOf(kMouseActions[0]);
}

wxString kxFormatKeyStroke(uint32_t key_stroke, const wxString& separator)
{
    wxString text = AppendModifiers(key_stroke, separator);
    // Drops the modifier byte; zero means that only modifiers were pressed, or nothing at all.
    const int key = static_cast<int>(key_stroke & 0xFFFFFF);
    if (key != 0)
        return text + kxGetKeyName(key);
    return FinishStroke(text, separator);
}

wxString kxFormatMouseAction(uint32_t mouse_action, const wxString& separator)
{
    wxString text = AppendModifiers(mouse_action, separator);
    const int action = static_cast<int>(mouse_action & 0xFFFFFF);
    if (action != 0)
        return text + kxGetMouseActionName(action);
    return FinishStroke(text, separator);
}

wxString kxGetAccessibleRoleName(int role)
{
    // The range test has to come first, as the role indexes the array directly; a role in a gap
    // gives an empty string like one out of range.
    if (role < 0 || role >= static_cast<int>(kRoleNames.size()) || !kRoleNames[static_cast<size_t>(role)])
        return wxString();
    return wxGetTranslation(kRoleNames[static_cast<size_t>(role)]);
}

const KXVirtualKeyPair* kxGetVirtualKeyTable(int* count)
{
    // The count is optional, but the table has no end row, so a caller that walks it needs the
    // number. The returned pointer refers to static storage and must not be freed.
    if (count)
        *count = static_cast<int>(std::size(kVirtualKeys));
    return kVirtualKeys;
}

int kxVirtualKeyToKeyCode(int virtual_key)
{
    if (virtual_key == 0)
        return 0;
    for (const KXVirtualKeyPair& pair : kVirtualKeys)
        if (pair.nVirtualKey == virtual_key)
            return pair.nKeyCode;
    // Letters and digits are not listed because their codes agree in both numberings: 65 stays 65.
    return virtual_key;
}

int kxKeyCodeToVirtualKey(int key_code)
{
    if (key_code == 0)
        return 0;
    for (const KXVirtualKeyPair& pair : kVirtualKeys)
        if (pair.nKeyCode == key_code)
            return pair.nVirtualKey;
    // Keypad codes without a row pass through too: 370 stays 370, although its twin 13 has one.
    return key_code;
}

uint32_t kxConvertModifiers(uint32_t modifiers)
{
    // Keeps the four low bits and drops the rest: 0x4002 becomes 0x2, which is KX_MOD_CTRL.
    return modifiers & 0xF;
}

int kxKeyCodeToPlayerKeyCode(int key_code)
{
    for (const PlayerPair& pair : kPlayerKeys)
        if (pair.key_code == key_code)
            return pair.player_code;
    // Letters and digits arrive here and keep their codes.
    return key_code;
}
