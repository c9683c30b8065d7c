/*
 * Repaints a connected area of one exact pixel value by whole horizontal runs, working directly on
 * the cairo image memory. A stack holds one start point for each matching run found above or below
 * a painted one. kxFloodFill gives the handle its own data and then hands over to
 * kxFloodFillBitmap.
 */
#include "graphics/context/kxfloodfill.h"

#include "graphics/context/graphicsdata_cairo.h"

#include <new>
#include <vector>

bool kxFloodFillBitmap(CKXGraphicsBitmap& bitmap, const wxPoint& start, const wxColour& fill)
{
    cairo_surface_t* surface = bitmap.GetSurface();
    if (!surface)
        return false;
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    if (start.x < 0 || start.y < 0 || start.x >= w || start.y >= h)
        return false;
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* base = cairo_image_surface_get_data(surface);
    auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(base + std::ptrdiff_t(y) * stride); };

    if (!fill.IsOk())
        return false;
    // Scales the colour by alpha, rounding down: red 200 at alpha 128 is stored as 100.
    const unsigned a = fill.Alpha();
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(fill.Blue() * a / 255),
        static_cast<unsigned char>(fill.Green() * a / 255),
        static_cast<unsigned char>(fill.Red() * a / 255), static_cast<unsigned char>(a)};
    std::uint32_t colour;
    std::memcpy(&colour, bytes, 4);
    const std::uint32_t seed = row(start.y)[start.x];
    // Painting the seed colour changes nothing, and would match its own paint forever.
    if (seed == colour)
        return true;

    // Scan-line fill with a growable stack of run seeds: it always completes, however
    // large or ragged the area.
    bool complete = true;
    try {
        std::vector<wxPoint> pending;
        pending.push_back(start);
        while (!pending.empty()) {
            const wxPoint p = pending.back();
            pending.pop_back();
            std::uint32_t* line = row(p.y);
            // A run can be pushed from several neighbours; by the time a later copy is popped it
            // may already be painted.
            if (line[p.x] != seed)
                continue;
            int left = p.x, right = p.x;
            while (left > 0 && line[left - 1] == seed)
                --left;
            while (right < w - 1 && line[right + 1] == seed)
                ++right;
            for (int x = left; x <= right; ++x)
                line[x] = colour;
            // Looking no further than left to right keeps diagonal neighbours out.
            for (int ny : {p.y - 1, p.y + 1}) {
                if (ny < 0 || ny >= h)
                    continue;
                const std::uint32_t* next = row(ny);
                bool inRun = false;
                for (int x = left; x <= right; ++x) {
                    const bool match = next[x] == seed;
                    // One point per run is enough, since popping it widens the run both ways, even
                    // beyond this span.
                    if (match && !inRun)
                        pending.emplace_back(x, ny);
                    inRun = match;
                }
            }
        }
    }
    catch (const std::bad_alloc&) {
        complete = false;
    }
    // Reached after running out of memory as well, because the pixels painted until then have
    // changed.
    cairo_surface_mark_dirty(surface);
    return complete;
}

bool kxFloodFill(CKXGraphicsBitmap& bitmap, const wxPoint& start, const wxColour& fill)
{
    if (bitmap.IsNull())
        return false;
    // Must precede the call below, which fetches the surface pointer it paints through.
    bitmap.AllocExclusive();
    return kxFloodFillBitmap(bitmap, start, fill);
}
