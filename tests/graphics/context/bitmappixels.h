// A bitmap's pixels as bytes, four a pixel in the bitmap's own order.
#pragma once

#include <cstddef>
#include <vector>

#include "graphics/context/contextbase.h"

inline std::vector<unsigned char> Pixels(const CKXGraphicsBitmap& bitmap)
{
    std::vector<unsigned char> px(std::size_t(bitmap.GetWidth()) * bitmap.GetHeight() * 4);
    bitmap.GetPixels(px.data());
    return px;
}
