// Small helpers of the renderer tests: drawing into a fresh bitmap and reading its pixels.
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "graphics/context/contextbase.h"

namespace kxtest {

// A transparent width x height bitmap after draw ran on a context over it.
inline CKXGraphicsBitmap DrawInto(int width, int height,
                                  const std::function<void(CKXGraphicsContext&)>& draw)
{
    CKXGraphicsBitmap bitmap(width, height);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
    EXPECT_TRUE(context && context->IsOk());
    if (context && context->IsOk())
        draw(*context);
    return bitmap;
}

inline int AlphaAt(const CKXGraphicsBitmap& bitmap, int x, int y)
{
    return bitmap.GetPixel(x, y).Alpha();
}

// Opaque enough and close to the colour (unpremultiplied), within a tolerance per channel.
inline bool IsColour(const CKXGraphicsBitmap& bitmap, int x, int y, const wxColour& colour,
                     int tolerance = 8)
{
    const wxColour c = bitmap.GetPixel(x, y);
    const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return c.IsOk() && near(c.Red(), colour.Red()) && near(c.Green(), colour.Green()) &&
           near(c.Blue(), colour.Blue()) && near(c.Alpha(), colour.Alpha());
}

} // namespace kxtest
