/*
 * Packs a key stroke into one number that can be compared and stored.
 */
#include "model/objects/kxcontrolkinds.h"

std::uint32_t kxMakeKeyValue(int modifiers, int keyCode)
{
    int bit = 0;
    switch (keyCode) {
    case 306: // Shift
        bit = kxKEYMOD_SHIFT;
        break;
    case 307: // Alt
        bit = kxKEYMOD_ALT;
        break;
    case 308: // Control
        bit = kxKEYMOD_CTRL;
        break;
    case 393: // left and right Windows keys
    case 394:
        bit = kxKEYMOD_WIN;
        break;
    default:
        break;
    }
    // Ctrl (2) with code 65 gives 0x02000041. Shift alone gives 0x04000000, whether or not the
    // modifiers already hold its bit.
    const std::uint32_t top = static_cast<std::uint32_t>(modifiers | bit) << 24;
    if (bit)
        return top;
    return top | static_cast<std::uint32_t>(keyCode);
}
