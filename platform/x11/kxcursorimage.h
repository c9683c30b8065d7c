// The picture of one mouse cursor as the X server or the cursor theme gives it. A plain
// record without X11 types, so display-free code can hold cursors it is handed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KXCursorImage
{
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    // width x height premultiplied ARGB pixels, rows top first (the graphics layer's format).
    std::vector<std::uint32_t> pixels;
    // The name the cursor was made under ("left_ptr", "text"); empty when it has none.
    std::string name;
};
