/*
 * Fits, fades and flattens a wxImage in place. Fitting works out the target size in whole pixels
 * and leaves the resampling to kxResizeImage; the other two rewrite the pixel planes directly.
 * Those two first get an alpha plane that no other wxImage shares, since copies of a wxImage share
 * their pixels until one is separated.
 */
#include "graphics/image/kximagefuncs.h"

#include "graphics/image/kxresize.h"

#include <algorithm>

namespace {

// The image's own alpha plane, not shared with any copy; made from the mask or opaque if absent.
unsigned char* ExclusiveAlpha(wxImage& image)
{
    image.UnShare();
    if (!image.HasAlpha())
        image.InitAlpha();
    return image.GetAlpha();
}

} // namespace

double kxFitImageSize(wxImage& image, int maxWidth, int maxHeight, int filter)
{
    if (!image.IsOk() || maxWidth <= 0 || maxHeight <= 0)
        return -1.0;
    // kxResizeImage carries over an alpha plane but not a mask, so a mask is turned into alpha
    // first.
    if (!image.HasAlpha() && image.HasMask())
        image.InitAlpha();

    const long long w = image.GetWidth();
    const long long h = image.GetHeight();
    // Example: 400 x 300 into 100 x 100 gives 133 at full height, too wide, so the width becomes
    // 100 and the height 300 * 100 / 400 = 75.
    const long long widthAtFullHeight = w * maxHeight / h;
    const long long heightAtFullWidth = h * maxWidth / w;
    long long newWidth = widthAtFullHeight;
    long long newHeight = maxHeight;
    if (widthAtFullHeight > maxWidth) {
        newWidth = maxWidth;
        newHeight = std::min<long long>(heightAtFullWidth, maxHeight);
    }
    // A very thin image would round to no pixels at all and be lost: keep one row or column.
    newWidth = std::max(newWidth, 1LL);
    newHeight = std::max(newHeight, 1LL);

    wxImage resized = kxResizeImage(image, static_cast<int>(newWidth), static_cast<int>(newHeight), filter);
    if (!resized.IsOk())
        return -1.0;
    image = resized;
    return static_cast<double>(newWidth) / static_cast<double>(w);
}

void kxApplyImageOpacity(wxImage& image, int opacity)
{
    if (opacity > 254 || !image.IsOk())
        return;
    opacity = std::max(opacity, 0);
    unsigned char* alpha = ExclusiveAlpha(image);
    if (!alpha)
        return;
    const size_t n = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    // The division truncates: opacity 128 turns alpha 200 into 100.
    for (size_t i = 0; i < n; ++i)
        alpha[i] = static_cast<unsigned char>(opacity * alpha[i] / 255);
}

void kxBlendImageOnColour(wxImage& image, std::uint32_t colour)
{
    const int a = static_cast<int>(colour >> 24);
    if (a == 0 || !image.IsOk())
        return;
    unsigned char* alpha = ExclusiveAlpha(image);
    unsigned char* rgb = image.GetData();
    if (!alpha || !rgb)
        return;
    const int premultiplied[3] = {
        static_cast<int>((colour >> 16) & 0xFF) * a / 255,
        static_cast<int>((colour >> 8) & 0xFF) * a / 255,
        static_cast<int>(colour & 0xFF) * a / 255,
    };
    const size_t n = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    for (size_t i = 0; i < n; ++i) {
        const int e = alpha[i];
        // Never 0: a > 0 here, so a transparent pixel still gets the colour's coverage.
        const double x = e + (255.0 - e) * a / 255.0;
        // Colours are stored unpremultiplied, so the sum of both weighted shares is divided by the
        // combined coverage x. Over an opaque colour x is 255 whatever e is.
        unsigned char* p = rgb + 3 * i;
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>(((255 - e) * premultiplied[c] + p[c] * e) / x);
        alpha[i] = static_cast<unsigned char>(x);
    }
}
