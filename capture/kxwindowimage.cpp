/*
 * Works out the transparency of a window picture and reshapes it, on wxImage data alone.
 * kxAlphaFromBackdrops turns two grabs into one image with alpha; the other functions then change
 * that image in place: cutting the empty margin, clearing rounded corners or laying a rectangle
 * over a solid colour. Corner trimming and flattening share kxInCornerMask, so both agree on which
 * pixels belong to a corner.
 */
#include "capture/kxwindowimage.h"

#include <algorithm>
#include <array>

#include "common/kxsystem.h"

namespace {

// Pixels cleared at a rounded corner, by row counted from the edge.
constexpr std::array<int, 5> kCornerRowRun = {5, 3, 2, 1, 1};

// Pixels of its own before they change: a copy sharing them stays as it was.
void WindowImageEnsureAlpha(wxImage& image)
{
    image.UnShare();
    if (!image.HasAlpha()) {
        image.InitAlpha();
        // InitAlpha takes a mask colour as transparent; a grab has no mask.
        std::fill_n(image.GetAlpha(), std::size_t(image.GetWidth()) * std::size_t(image.GetHeight()),
                    static_cast<unsigned char>(255));
    }
}

} // namespace

KXCornerRounding kxSystemCornerRounding()
{
    const CKXSystem system;
    if (system.IsWindowsXP())
        return {true, false};
    if (system.IsWindowsVista() || system.IsWindows7())
        return {true, true};
    return {};
}

// For an area 100 wide at 0,0 with rounded top, row 0 matches x 0 to 4 and 95 to 99, and row 3
// matches x 0 and 99.
bool kxInCornerMask(const wxRect& area, int x, int y, KXCornerRounding rounding)
{
    // Inside the area the four distances below are never negative, which the table lookup by row
    // depends on.
    if (!area.Contains(x, y))
        return false;
    const int fromTop = y - area.y;
    const int fromBottom = area.GetBottom() - y;
    const int fromLeft = x - area.x;
    const int fromRight = area.GetRight() - x;
    const int rows = static_cast<int>(kCornerRowRun.size());
    const auto inRow = [&](int row) {
        const int run = kCornerRowRun[static_cast<std::size_t>(row)];
        return fromLeft < run || fromRight < run;
    };
    if (rounding.top && fromTop < rows && inRow(fromTop))
        return true;
    if (rounding.bottom && fromBottom < rows && inRow(fromBottom))
        return true;
    return false;
}

// With alpha a, a channel over white exceeds the one over black by 255 - a, so a = black - white +
// 255. Half-transparent red reads 128,0,0 over black and 255,127,127 over white: a is 128 in each
// channel, and the colour comes back as 255,0,0.
wxImage kxAlphaFromBackdrops(const wxImage& overBlack, const wxImage& overWhite)
{
    if (!overBlack.IsOk() || !overWhite.IsOk() || overBlack.GetSize() != overWhite.GetSize())
        return wxImage();
    const int width = overBlack.GetWidth();
    const int height = overBlack.GetHeight();
    wxImage result(width, height, false);
    result.InitAlpha();
    const unsigned char* b = overBlack.GetData();
    const unsigned char* h = overWhite.GetData();
    unsigned char* out = result.GetData();
    unsigned char* alpha = result.GetAlpha();
    const std::size_t count = std::size_t(width) * std::size_t(height);
    for (std::size_t i = 0; i < count; ++i, b += 3, h += 3, out += 3) {
        int a = 0;
        // Where the channels disagree, the most opaque one decides.
        for (int c = 0; c < 3; ++c)
            a = std::max(a, b[c] - h[c] + 255);
        // The backdrop shows through unchanged here, as with 0 over black and 255 over white;
        // leaving now also avoids dividing by zero.
        if (a <= 0) {
            out[0] = out[1] = out[2] = 0;
            alpha[i] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const int v = 255 + (h[c] - 255) * 255 / a;
            out[c] = static_cast<unsigned char>(std::clamp(v, 0, 255));
        }
        // A pixel brighter over black than over white, as when the window changed between the
        // grabs, gives more than 255.
        alpha[i] = static_cast<unsigned char>(std::min(a, 255));
    }
    return result;
}

// Margins of 10, 12, 8 and 9 pixels trim 8 from every side, so the window keeps its place relative
// to the centre.
int kxTrimShadowMargin(wxImage& image, wxRect& grab)
{
    if (!image.IsOk() || !image.HasAlpha())
        return 0;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const unsigned char* alpha = image.GetAlpha();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return 0;
    const int m = std::min({top, height - 1 - bottom, left, width - 1 - right});
    if (m <= 0 || 2 * m >= width || 2 * m >= height)
        return 0;
    // Image and grab shrink together: the caller goes on using grab as the desktop rectangle of
    // the image, for placing the body and for clipping.
    image = image.GetSubImage(wxRect(m, m, width - 2 * m, height - 2 * m));
    grab.Deflate(m);
    return m;
}

void kxTrimRoundedCorners(wxImage& image, KXCornerRounding rounding)
{
    if (!image.IsOk())
        return;
    WindowImageEnsureAlpha(image);
    const wxRect all(0, 0, image.GetWidth(), image.GetHeight());
    unsigned char* alpha = image.GetAlpha();
    const int rows = static_cast<int>(kCornerRowRun.size());
    for (int y = 0; y < all.height; ++y) {
        // Middle rows hold no corner pixels. In an image of ten rows or fewer no row is skipped.
        if (y >= rows && y < all.height - rows)
            continue;
        for (int x = 0; x < all.width; ++x)
            if (kxInCornerMask(all, x, y, rounding))
                alpha[std::size_t(y) * std::size_t(all.width) + std::size_t(x)] = 0;
    }
}

void kxFlattenOnColour(wxImage& image, const wxColour& background, const wxRect& area, bool trimCorners,
                       KXCornerRounding rounding)
{
    if (!image.IsOk())
        return;
    WindowImageEnsureAlpha(image);
    // Without trimming the rounding is empty, the mask matches nothing and every pixel gets
    // composed.
    const KXCornerRounding kept = trimCorners ? rounding : KXCornerRounding{};
    const wxRect inside = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    const int k[3] = {background.Red(), background.Green(), background.Blue()};
    unsigned char* data = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = inside.y; y < inside.GetBottom() + 1; ++y)
        for (int x = inside.x; x < inside.GetRight() + 1; ++x) {
            // The mask is measured on area, not on the clipped part, so an area reaching past the
            // image does not move its corners. Skipped pixels keep their colour and alpha.
            if (kxInCornerMask(area, x, y, kept))
                continue;
            const std::size_t i = std::size_t(y) * std::size_t(image.GetWidth()) + std::size_t(x);
            const int a = alpha[i];
            for (int c = 0; c < 3; ++c) {
                unsigned char& v = data[i * 3 + std::size_t(c)];
                // Black with alpha 51 over white gives (255 * 255 - 255 * 51) / 255 = 204.
                v = static_cast<unsigned char>((k[c] * 255 + (v - k[c]) * a) / 255);
            }
            alpha[i] = 255;
        }
}
