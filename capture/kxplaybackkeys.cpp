// The X key symbols of the wx key codes a capture script stores.
#include <utility>

#include <wx/defs.h>

#include <X11/keysym.h>

#include "capture/kxcaptureplayback.h"

// Turns one wx key code into an X key symbol, trying contiguous ranges by offset first, then a
// table of the named keys, then plain ASCII, and ending with 0 when nothing matches. It keeps no
// state, so calls can come in any order and from any thread.
std::uint32_t KXCapturePlayback::WxKeyToKeysym(int keyCode)
{
    // wx codes a letter key by its capital, while X names the unshifted key by the small letter:
    // 'C' (67) is offset 2 and gives XK_c (0x63), not XK_C.
    if (keyCode >= 'A' && keyCode <= 'Z')
        return static_cast<std::uint32_t>(XK_a + (keyCode - 'A'));
    // Both libraries number F1 to F24 without gaps, so the offset carries over: WXK_F5 is offset 4
    // and gives XK_F5.
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24)
        return static_cast<std::uint32_t>(XK_F1 + (keyCode - WXK_F1));
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
        return static_cast<std::uint32_t>(XK_KP_0 + (keyCode - WXK_NUMPAD0));
    // Several wx codes may share one symbol, as WXK_PRINT and WXK_SNAPSHOT do, so the table can't
    // be read backwards. Shift, Alt and Control carry no side in wx and become the left-hand key.
    static constexpr std::pair<int, std::uint32_t> kKeys[] = {
        {WXK_BACK, XK_BackSpace},   {WXK_TAB, XK_Tab},           {WXK_RETURN, XK_Return},
        {WXK_ESCAPE, XK_Escape},    {WXK_SPACE, XK_space},       {WXK_DELETE, XK_Delete},
        {WXK_CANCEL, XK_Cancel},    {WXK_CLEAR, XK_Clear},       {WXK_SHIFT, XK_Shift_L},
        {WXK_ALT, XK_Alt_L},        {WXK_CONTROL, XK_Control_L}, {WXK_MENU, XK_Menu},
        {WXK_PAUSE, XK_Pause},      {WXK_CAPITAL, XK_Caps_Lock}, {WXK_END, XK_End},
        {WXK_HOME, XK_Home},        {WXK_LEFT, XK_Left},         {WXK_UP, XK_Up},
        {WXK_RIGHT, XK_Right},      {WXK_DOWN, XK_Down},         {WXK_SELECT, XK_Select},
        {WXK_PRINT, XK_Print},      {WXK_EXECUTE, XK_Execute},   {WXK_SNAPSHOT, XK_Print},
        {WXK_INSERT, XK_Insert},    {WXK_HELP, XK_Help},         {WXK_MULTIPLY, XK_KP_Multiply},
        {WXK_ADD, XK_KP_Add},       {WXK_SEPARATOR, XK_KP_Separator}, {WXK_SUBTRACT, XK_KP_Subtract},
        {WXK_DECIMAL, XK_KP_Decimal}, {WXK_DIVIDE, XK_KP_Divide}, {WXK_NUMLOCK, XK_Num_Lock},
        {WXK_SCROLL, XK_Scroll_Lock}, {WXK_PAGEUP, XK_Prior},    {WXK_PAGEDOWN, XK_Next},
        {WXK_NUMPAD_SPACE, XK_KP_Space}, {WXK_NUMPAD_TAB, XK_KP_Tab}, {WXK_NUMPAD_ENTER, XK_KP_Enter},
        {WXK_NUMPAD_HOME, XK_KP_Home}, {WXK_NUMPAD_LEFT, XK_KP_Left}, {WXK_NUMPAD_UP, XK_KP_Up},
        {WXK_NUMPAD_RIGHT, XK_KP_Right}, {WXK_NUMPAD_DOWN, XK_KP_Down}, {WXK_NUMPAD_PAGEUP, XK_KP_Prior},
        {WXK_NUMPAD_PAGEDOWN, XK_KP_Next}, {WXK_NUMPAD_END, XK_KP_End}, {WXK_NUMPAD_BEGIN, XK_KP_Begin},
        {WXK_NUMPAD_INSERT, XK_KP_Insert}, {WXK_NUMPAD_DELETE, XK_KP_Delete}, {WXK_NUMPAD_EQUAL, XK_KP_Equal},
        {WXK_NUMPAD_MULTIPLY, XK_KP_Multiply}, {WXK_NUMPAD_ADD, XK_KP_Add},
        {WXK_NUMPAD_SEPARATOR, XK_KP_Separator}, {WXK_NUMPAD_SUBTRACT, XK_KP_Subtract},
        {WXK_NUMPAD_DECIMAL, XK_KP_Decimal}, {WXK_NUMPAD_DIVIDE, XK_KP_Divide},
        {WXK_WINDOWS_LEFT, XK_Super_L}, {WXK_WINDOWS_RIGHT, XK_Super_R}, {WXK_WINDOWS_MENU, XK_Menu},
    };
    for (const auto& [wx, sym] : kKeys)
        if (wx == keyCode)
            return sym;
    // Other printable ASCII characters are their own key symbols.
    if (keyCode > 32 && keyCode < 127)
        return static_cast<std::uint32_t>(keyCode);
    // Zero is X's NoSymbol. Codes from 128 to 299 end here, as do special keys absent from the
    // table, so a caller must check for it.
    return 0;
}
