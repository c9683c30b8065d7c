// Message classes and the system's virtual keys of X key symbols.
#include <iterator>
#include <utility>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "kxhook/kxhookinternal.h"

int kxClassifyMessage(std::uint32_t message)
{
    switch (message) {
    case 161: case 163: case 164: case 166: case 167: case 169:
    case 256: case 260:
    case 513: case 515: case 516: case 518: case 519: case 521:
        return 1;
    case 160: case 162: case 165:
    case 512: case 514: case 517: case 522:
        return 2;
    default:
        return 0;
    }
}

bool kxIsMouseMessage(std::uint32_t message)
{
    return (message >= 512 && message <= 526) || (message >= 160 && message <= 173);
}

bool kxIsModifierKey(std::uint32_t virtualKey)
{
    return (virtualKey >= 16 && virtualKey <= 18) || (virtualKey >= 91 && virtualKey <= 93)
           || (virtualKey >= 160 && virtualKey <= 165);
}

std::uint32_t kxKeysymToVirtualKey(std::uint32_t keysym)
{
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z)
        return keysym - XKB_KEY_a + 'A';
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z)
        return keysym;
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9)
        return keysym;
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24)
        return keysym - XKB_KEY_F1 + 112;
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return keysym - XKB_KEY_KP_0 + 96;
    static constexpr std::pair<std::uint32_t, std::uint32_t> kTable[] = {
        {XKB_KEY_BackSpace, 8},     {XKB_KEY_Tab, 9},           {XKB_KEY_ISO_Left_Tab, 9},
        {XKB_KEY_Clear, 12},        {XKB_KEY_Return, 13},       {XKB_KEY_KP_Enter, 13},
        {XKB_KEY_Pause, 19},        {XKB_KEY_Break, 19},        {XKB_KEY_Caps_Lock, 20},
        {XKB_KEY_Escape, 27},       {XKB_KEY_space, 32},        {XKB_KEY_Prior, 33},
        {XKB_KEY_Next, 34},         {XKB_KEY_End, 35},          {XKB_KEY_Home, 36},
        {XKB_KEY_Left, 37},         {XKB_KEY_Up, 38},           {XKB_KEY_Right, 39},
        {XKB_KEY_Down, 40},         {XKB_KEY_Select, 41},       {XKB_KEY_Print, 44},
        {XKB_KEY_Execute, 43},      {XKB_KEY_Insert, 45},       {XKB_KEY_Delete, 46},
        {XKB_KEY_Help, 47},         {XKB_KEY_Super_L, 91},      {XKB_KEY_Super_R, 92},
        {XKB_KEY_Menu, 93},         {XKB_KEY_KP_Multiply, 106}, {XKB_KEY_KP_Add, 107},
        {XKB_KEY_KP_Separator, 108}, {XKB_KEY_KP_Subtract, 109}, {XKB_KEY_KP_Decimal, 110},
        {XKB_KEY_KP_Divide, 111},   {XKB_KEY_KP_Home, 36},      {XKB_KEY_KP_End, 35},
        {XKB_KEY_KP_Prior, 33},     {XKB_KEY_KP_Next, 34},      {XKB_KEY_KP_Left, 37},
        {XKB_KEY_KP_Up, 38},        {XKB_KEY_KP_Right, 39},     {XKB_KEY_KP_Down, 40},
        {XKB_KEY_KP_Insert, 45},    {XKB_KEY_KP_Delete, 46},    {XKB_KEY_Num_Lock, 144},
        {XKB_KEY_Scroll_Lock, 145}, {XKB_KEY_Shift_L, 160},     {XKB_KEY_Shift_R, 161},
        {XKB_KEY_Control_L, 162},   {XKB_KEY_Control_R, 163},   {XKB_KEY_Alt_L, 164},
        {XKB_KEY_Alt_R, 165},       {XKB_KEY_Meta_L, 164},      {XKB_KEY_Meta_R, 165},
        {XKB_KEY_ISO_Level3_Shift, 165},
        {XKB_KEY_semicolon, 186},   {XKB_KEY_equal, 187},       {XKB_KEY_comma, 188},
        {XKB_KEY_minus, 189},       {XKB_KEY_period, 190},      {XKB_KEY_slash, 191},
        {XKB_KEY_grave, 192},       {XKB_KEY_dead_grave, 192},  {XKB_KEY_bracketleft, 219},
        {XKB_KEY_backslash, 220},   {XKB_KEY_bracketright, 221}, {XKB_KEY_apostrophe, 222},
        {XKB_KEY_dead_acute, 222},  {XKB_KEY_less, 226},
    };
    for (const auto& [sym, vk] : kTable)
        if (sym == keysym)
            return vk;
    return 0;
}
