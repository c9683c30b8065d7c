// Pixels in and out of graphics bitmaps: wxImage, FreeImagePlus, and packed DIBs / BMP files.
#include "graphics/context/contextbase.h"
#include "graphics/context/graphicsdata_cairo.h"
#include "graphics/context/kxdib.h"
#include "graphics/context/kxfreeimage.h"

#include "tests/graphics/context/bitmappixels.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <wx/image.h>
#include <wx/mstream.h>

namespace {

// A bitmap whose every pixel differs: B = x·7, G = y·11, R = x + y, opaque.
CKXGraphicsBitmap Gradient(int w, int h)
{
    // Bytes go in as blue, green, red, alpha. The casts wrap large products: at x = 37 blue is
    // 259, stored as 3, so tests that compare with the formula mask it with 0xFF.
    std::vector<unsigned char> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(), {static_cast<unsigned char>(x * 7), static_cast<unsigned char>(y * 11),
                                 static_cast<unsigned char>(x + y), 255});
    return CKXGraphicsBitmap(px.data(), w, h);
}

} // namespace

TEST(ImageConversion, AlphaIsPremultipliedAndDividedBack)
{
    // SetAlpha without arguments only adds the channel, so both pixels get their alpha explicitly.
    // The first pixel is half transparent, the second has a colour but alpha 0.
    wxImage image(2, 1);
    image.SetAlpha();
    image.SetRGB(0, 0, 200, 100, 50);
    image.SetAlpha(0, 0, 128);
    image.SetRGB(1, 0, 90, 80, 70);
    image.SetAlpha(1, 0, 0);

    CKXGraphicsBitmap bitmap(image);
    const std::vector<unsigned char> px = Pixels(bitmap);
    // Each channel is scaled by alpha / 255 and stored blue first: 50 · 128 / 255 gives 25, 100
    // gives 50 and 200 gives 100.
    EXPECT_EQ(std::vector<unsigned char>(px.begin(), px.begin() + 4),
              (std::vector<unsigned char>{25, 50, 100, 128}));
    // With alpha 0 every channel is scaled to 0, so the colour 90, 80, 70 is lost for good.
    EXPECT_EQ(std::vector<unsigned char>(px.begin() + 4, px.end()),
              (std::vector<unsigned char>{0, 0, 0, 0}));

    // The way back divides and cuts off the fraction: 100 · 255 / 128 is 199.2, hence 199 and not
    // the 200 that went in. The same loss turns 100 into 99 and 50 into 49.
    const wxImage back = bitmap.ConvertToImage(false);
    ASSERT_TRUE(back.HasAlpha());
    EXPECT_EQ(back.GetRed(0, 0), 199);
    EXPECT_EQ(back.GetGreen(0, 0), 99);
    EXPECT_EQ(back.GetBlue(0, 0), 49);
    EXPECT_EQ(back.GetAlpha(0, 0), 128);
    EXPECT_EQ(back.GetRed(1, 0), 0); // fully transparent comes back black
    EXPECT_EQ(back.GetAlpha(1, 0), 0);

    // Passing true drops the alpha channel but still divides the colours back. Nothing is blended
    // with a background, so the half transparent pixel keeps its full red of 199.
    const wxImage flat = bitmap.ConvertToImage(true);
    EXPECT_FALSE(flat.HasAlpha());
    EXPECT_EQ(flat.GetRed(0, 0), 199);
    EXPECT_EQ(flat.GetRed(1, 0), 0);
}

// Every colour byte under every alpha, channels told apart (B = c, G = 255 - c, R = c ^ 0x5A),
// bytes above their alpha included; then rows of every width up to 9 that are opaque but for
// their last pixel, and wholly opaque, so both the fast and the slow path and their tails meet.
TEST(ImageConversion, UnpremultiplyingMatchesTheDivisionForEveryPixel)
{
    // Row a holds alpha a and column c holds blue c, so a pixel's position alone tells what went
    // in. Many of these pixels could not come from premultiplying, for example blue 200 under
    // alpha 10.
    std::vector<unsigned char> px;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            px.insert(px.end(), {static_cast<unsigned char>(c), static_cast<unsigned char>(255 - c),
                                 static_cast<unsigned char>(c ^ 0x5A), static_cast<unsigned char>(a)});
    const CKXGraphicsBitmap all(px.data(), 256, 256);
    const wxImage image = all.ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    // Alpha 0 is answered here with black, so the expected value never asks for a division by
    // zero.
    const auto expect = [](unsigned c, unsigned a) { return a ? kxUnpremultiply(c, a) : 0; };
    // Mismatches are counted and checked once, which keeps a broken conversion from printing up to
    // 65,536 failures.
    int wrong = 0;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            // wxImage keeps three bytes a pixel, red first, and its alpha in a separate array.
            // That is why the channels are compared in the opposite order to the one they were
            // written in.
            const unsigned char* rgb = image.GetData() + 3 * (a * 256 + c);
            wrong += rgb[0] != expect(unsigned(c ^ 0x5A), unsigned(a)) ||
                     rgb[1] != expect(unsigned(255 - c), unsigned(a)) || rgb[2] != expect(unsigned(c), unsigned(a)) ||
                     image.GetAlpha()[a * 256 + c] != a;
        }
    EXPECT_EQ(wrong, 0);

    // Two rows from the middle, 200 and 201, must equal the same part of the full conversion.
    // Colour and alpha go to separate buffers, so the offsets are 200 · 256 · 3 and 200 · 256.
    std::vector<unsigned char> band(256 * 2 * 3), bandAlpha(256 * 2);
    all.GetStraightRows(200, 2, band.data(), bandAlpha.data());
    EXPECT_TRUE(std::equal(band.begin(), band.end(), image.GetData() + 200 * 256 * 3));
    EXPECT_TRUE(std::equal(bandAlpha.begin(), bandAlpha.end(), image.GetAlpha() + 200 * 256));

    // At width 1 the only pixel is also the last, so with alpha 128 that row has no opaque pixel
    // at all. With 255 as the last alpha the same loop covers the wholly opaque rows.
    for (int w = 1; w <= 9; ++w)
        for (const unsigned char last : {static_cast<unsigned char>(128), static_cast<unsigned char>(255)}) {
            std::vector<unsigned char> row;
            for (int x = 0; x < w; ++x)
                row.insert(row.end(), {static_cast<unsigned char>(x + 1), static_cast<unsigned char>(2 * x + 3),
                                       static_cast<unsigned char>(100 + x), x + 1 == w ? last : static_cast<unsigned char>(255)});
            const wxImage back = CKXGraphicsBitmap(row.data(), w, 1).ConvertToImage();
            for (int x = 0; x < w; ++x) {
                const unsigned a = x + 1 == w ? last : 255;
                SCOPED_TRACE(testing::Message() << "width " << w << " pixel " << x << " alpha " << a);
                EXPECT_EQ(back.GetRed(x, 0), kxUnpremultiply(100u + unsigned(x), a));
                EXPECT_EQ(back.GetGreen(x, 0), kxUnpremultiply(2u * unsigned(x) + 3, a));
                EXPECT_EQ(back.GetBlue(x, 0), kxUnpremultiply(unsigned(x) + 1, a));
                EXPECT_EQ(back.GetAlpha(x, 0), a);
            }
        }
}

TEST(ImageConversion, MaskColourBecomesTransparent)
{
    wxImage image(3, 1);
    image.SetRGB(0, 0, 255, 0, 255);
    image.SetRGB(1, 0, 10, 20, 30);
    image.SetRGB(2, 0, 255, 0, 254);
    image.SetMaskColour(255, 0, 255);
    const std::vector<unsigned char> px = Pixels(CKXGraphicsBitmap(image));
    // Only an exact match with the mask colour becomes transparent, and its colour is zeroed too.
    // The third pixel differs by one in blue, 254 against 255, and stays opaque.
    EXPECT_EQ(px, (std::vector<unsigned char>{0, 0, 0, 0, 30, 20, 10, 255, 254, 0, 255, 255}));

    // An image with neither mask nor alpha comes in fully opaque, with its bytes turned from
    // red-first to blue-first.
    wxImage plain(1, 1);
    plain.SetRGB(0, 0, 1, 2, 3);
    EXPECT_EQ(Pixels(CKXGraphicsBitmap(plain)), (std::vector<unsigned char>{3, 2, 1, 255}));
}

TEST(ImageConversion, FreeImageRoundTripTurnsRowsOver)
{
    // The translucent pixel and the empty one are both in the top row, the opaque ones in the
    // bottom row. A conversion that forgot to turn the rows over would therefore show at once.
    const unsigned char raw[] = {25, 50, 100, 128, 0, 0, 0, 0, // top row
                                 1, 2, 3, 255, 4, 5, 6, 255};
    CKXGraphicsBitmap bitmap(raw, 2, 2);

    std::shared_ptr<fipImage> with = bitmap.ConvertToFipImage(false);
    ASSERT_TRUE(with && with->isValid());
    EXPECT_EQ(with->getBitsPerPixel(), 32u);
    // FreeImage stores bottom-up: scan line 1 is the top row.
    const BYTE* top = with->getScanLine(1);
    EXPECT_EQ(top[FI_RGBA_RED], 199);
    EXPECT_EQ(top[FI_RGBA_ALPHA], 128);
    EXPECT_EQ(top[4 + FI_RGBA_ALPHA], 0);
    EXPECT_EQ(top[4 + FI_RGBA_RED], 0);
    EXPECT_EQ(with->getScanLine(0)[FI_RGBA_BLUE], 1);

    CKXGraphicsBitmap back(*with);
    ASSERT_EQ(back.GetWidth(), 2);
    const std::vector<unsigned char> px = Pixels(back);
    // The opaque row must return byte for byte. The translucent pixel is checked by its alpha
    // only, since its red came out as 199 and 199 · 128 / 255 is 99.9, which need not become 100
    // again.
    EXPECT_EQ(std::vector<unsigned char>(px.begin() + 8, px.end()),
              std::vector<unsigned char>(raw + 8, raw + 16));
    EXPECT_EQ(px[3], 128);

    std::shared_ptr<fipImage> without = bitmap.ConvertToFipImage(true);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->getBitsPerPixel(), 24u);
    EXPECT_EQ(without->getScanLine(1)[FI_RGBA_RED], 199);

    // A 24-bit image is converted to 32 bits and comes in opaque.
    CKXGraphicsBitmap from24(*without);
    // Pixel (1, 1) was stored as blue 4, green 5, red 6, and wxColour takes red first. An invalid
    // picture, tested next, gives a null bitmap.
    ASSERT_EQ(from24.GetHeight(), 2);
    EXPECT_EQ(from24.GetPixel(1, 1), wxColour(6, 5, 4, 255));
    EXPECT_TRUE(CKXGraphicsBitmap(fipImage()).IsNull());
}

// Rows of any width, opaque or with one translucent pixel, come out as pixel-by-pixel
// unpremultiplying gives them, with and without alpha; a plain picture comes in as its pixels.
TEST(ImageConversion, EveryRowWidthConvertsPixelForPixel)
{
    for (const int width : {1, 3, 4, 5, 8, 11}) {
        for (const bool translucent : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << (translucent ? " translucent" : " opaque"));
            std::vector<unsigned char> raw;
            for (int x = 0; x < width; ++x)
                raw.insert(raw.end(), {static_cast<unsigned char>(10 + x), static_cast<unsigned char>(100 + x),
                                       static_cast<unsigned char>(200 + x), 255});
            // The last pixel gets alpha 245 - width, from 244 at width 1 down to 234 at width 11.
            // The largest colour byte, 210, stays below that, so the pixels remain valid
            // premultiplied ones.
            if (translucent)
                raw[size_t(width - 1) * 4 + 3] = 255 - 10 - unsigned(width);
            const CKXGraphicsBitmap bitmap(raw.data(), width, 1);
            for (const bool withoutAlpha : {false, true}) {
                const std::shared_ptr<fipImage> image = bitmap.ConvertToFipImage(withoutAlpha);
                ASSERT_TRUE(image && image->isValid());
                const unsigned bytes = withoutAlpha ? 3 : 4;
                const BYTE* line = image->getScanLine(0);
                for (int x = 0; x < width; ++x) {
                    const unsigned char* in = &raw[size_t(x) * 4];
                    const unsigned a = in[3];
                    // The reference works on one channel at a time with integer division. At width
                    // 11 the last red is 210 · 255 / 234, which is 228.8 and becomes 228. Alpha is
                    // never 0 in these rows, so the division is defined.
                    const auto straight = [a](unsigned c) { return int(std::min(255u, c * 255 / a)); };
                    const BYTE* out = line + size_t(x) * bytes;
                    EXPECT_EQ(out[FI_RGBA_BLUE], straight(in[0])) << x;
                    EXPECT_EQ(out[FI_RGBA_GREEN], straight(in[1])) << x;
                    EXPECT_EQ(out[FI_RGBA_RED], straight(in[2])) << x;
                    if (!withoutAlpha) {
                        EXPECT_EQ(out[FI_RGBA_ALPHA], a) << x;
                    }
                }
            }
        }
        // The opposite direction, from a wxImage without alpha: each pixel is expected blue first,
        // with alpha 255 added.
        wxImage plain(width, 1);
        std::vector<unsigned char> expected;
        for (int x = 0; x < width; ++x) {
            plain.SetRGB(x, 0, 1 + x, 50 + x, 150 + x);
            expected.insert(expected.end(), {static_cast<unsigned char>(150 + x), static_cast<unsigned char>(50 + x),
                                             static_cast<unsigned char>(1 + x), 255});
        }
        EXPECT_EQ(Pixels(CKXGraphicsBitmap(plain)), expected) << width;
    }
}

namespace {

// Encodes the picture in memory and returns the bytes of the file, or an empty vector if saving
// fails. The pointer from acquire belongs to the memory object, so the bytes are copied out before
// that object goes away.
std::vector<unsigned char> Saved(fipImage& image, FREE_IMAGE_FORMAT format, int flags)
{
    fipMemoryIO memory;
    if (!image.saveToMemory(format, memory, flags))
        return {};
    BYTE* data = nullptr;
    DWORD size = 0;
    memory.acquire(&data, &size);
    return std::vector<unsigned char>(data, data + size);
}

// Every scan line to its full pitch, padding included: equal pictures must hash alike.
std::vector<unsigned char> Lines(fipImage& image)
{
    std::vector<unsigned char> bytes;
    for (unsigned y = 0; y < image.getHeight(); ++y)
        bytes.insert(bytes.end(), image.getScanLine(y), image.getScanLine(y) + image.getScanWidth());
    return bytes;
}

} // namespace

// A bitmap handed over as a picture is rewritten where it lies; the picture must be the one a
// copy gives, to the padding and the bytes of a saved file, also once cropped, and a bitmap
// another handle still shows is copied, not spoiled.
TEST(ImageConversion, ABitmapReleasedAsAPictureIsTheCopysPicture)
{
    // The widths vary the padding of a 24-bit row, whose length is rounded up to four bytes: width
    // 5 needs 15 bytes and takes 16, width 11 needs 33 and takes 36, width 8 needs 24 and has
    // none.
    for (const int width : {1, 3, 5, 8, 11}) {
        for (const int height : {1, 2, 5}) {
            std::vector<unsigned char> raw;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Odd rows hold a translucent pixel, so both row kinds meet in one picture.
                    const unsigned char a = y % 2 == 1 && x == width / 2 ? 120 : 255;
                    // Scaling by a / 255 keeps each colour byte at or below its alpha, as
                    // premultiplied pixels require.
                    raw.insert(raw.end(), {static_cast<unsigned char>((x * 13 + y) * a / 255),
                                           static_cast<unsigned char>((y * 29 + x) * a / 255),
                                           static_cast<unsigned char>((x + y * 7) * a / 255), a});
                }
            for (const bool withoutAlpha : {false, true}) {
                SCOPED_TRACE(testing::Message() << width << "x" << height << (withoutAlpha ? " without" : " with")
                                                << " alpha");
                // The reference comes from a separate bitmap over the same bytes, so rewriting the
                // released one in place cannot change what it is compared with.
                const std::shared_ptr<fipImage> copy =
                    CKXGraphicsBitmap(raw.data(), width, height).ConvertToFipImage(withoutAlpha);
                CKXGraphicsBitmap bitmap(raw.data(), width, height);
                const std::shared_ptr<fipImage> picture = bitmap.ReleaseAsFipImage(withoutAlpha);
                // Releasing hands the pixels over, and the handle is null afterwards.
                EXPECT_TRUE(bitmap.IsNull());
                ASSERT_TRUE(copy && picture && picture->isValid());
                EXPECT_EQ(picture->getWidth(), copy->getWidth());
                EXPECT_EQ(picture->getHeight(), copy->getHeight());
                EXPECT_EQ(picture->getBitsPerPixel(), copy->getBitsPerPixel());
                EXPECT_EQ(picture->getScanWidth(), copy->getScanWidth());
                EXPECT_EQ(Lines(*picture), Lines(*copy));
                EXPECT_EQ(Saved(*picture, FIF_PNG, PNG_Z_BEST_COMPRESSION),
                          Saved(*copy, FIF_PNG, PNG_Z_BEST_COMPRESSION));
                // JPEG has no alpha channel, so this format is compared only for the pictures
                // without one.
                if (withoutAlpha) {
                    EXPECT_EQ(Saved(*picture, FIF_JPEG, 80 | JPEG_SUBSAMPLING_420),
                              Saved(*copy, FIF_JPEG, 80 | JPEG_SUBSAMPLING_420));
                }
                // One pixel is cut from each side, which needs more than two pixels both ways to
                // leave something. Cropping changes both pictures, so it comes after the
                // comparisons of the full size.
                if (width > 2 && height > 2) {
                    ASSERT_TRUE(picture->crop(1, 1, width - 1, height - 1) && copy->crop(1, 1, width - 1, height - 1));
                    EXPECT_EQ(Lines(*picture), Lines(*copy));
                }
            }
        }
    }

    // Two handles show the same bitmap and only one is released. Had the pixels been rewritten in
    // place, the last one, 5, 6, 7 under alpha 128, would now read 9, 11, 13 in the bitmap still
    // shown.
    const std::vector<unsigned char> raw = {10, 20, 30, 255, 40, 50, 60, 255, 5, 6, 7, 128};
    CKXGraphicsBitmap shown(raw.data(), 3, 1);
    CKXGraphicsBitmap handed = shown;
    const std::shared_ptr<fipImage> picture = handed.ReleaseAsFipImage(true);
    ASSERT_TRUE(picture && picture->isValid());
    EXPECT_EQ(Pixels(shown), raw);
    EXPECT_EQ(Lines(*picture), Lines(*shown.ConvertToFipImage(true)));
    EXPECT_EQ(CKXGraphicsBitmap().ReleaseAsFipImage(), nullptr);
}

TEST(KXDIB, BmpFileImageOfA24BitBitmap)
{
    // A row of 100 pixels takes 300 bytes, already a multiple of four, so 50 rows make 15000. The
    // file adds a 14-byte file header and the 40-byte information header, 15054 in all.
    KXDIB dib;
    ASSERT_TRUE(dib.FromHBitmap(Gradient(100, 50), 24, true));
    EXPECT_EQ(dib.GetHeaderSize(), 40);
    EXPECT_EQ(dib.GetImageSize(), 15000);
    // With a null pointer GetBMPFile only reports the size. The caller allocates that much and
    // calls again to have it filled.
    const int size = dib.GetBMPFile(nullptr);
    ASSERT_EQ(size, 15054);
    std::vector<unsigned char> file(static_cast<size_t>(size), 0);
    EXPECT_EQ(dib.GetBMPFile(file.data()), 15054);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // The file size is stored low byte first from offset 2, here 0xCE, 0x3A, 0, 0. Offset 10 tells
    // where the pixels start, directly after the two headers.
    EXPECT_EQ(file[2] | file[3] << 8 | file[4] << 16 | file[5] << 24, 15054);
    EXPECT_EQ(file[10] | file[11] << 8, 54);

    // The file image decodes to the same picture (bottom-up rows turned back).
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    // The BMP handler must be registered before decoding. CleanUpHandlers then removes the
    // registered handlers, so it may only run once the image has been read.
    wxMemoryInputStream in(file.data(), file.size());
    wxImage decoded(in, wxBITMAP_TYPE_BMP);
    wxImage::CleanUpHandlers();
    ASSERT_TRUE(decoded.IsOk());
    EXPECT_EQ(decoded.GetWidth(), 100);
    // Two corners of the top row and a pixel of the bottom row reveal swapped rows or columns. At
    // (37, 49) the wrapped values are blue 3, green 27 and red 86.
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {37, 49}}) {
        EXPECT_EQ(decoded.GetBlue(x, y), (x * 7) & 0xFF);
        EXPECT_EQ(decoded.GetGreen(x, y), (y * 11) & 0xFF);
        EXPECT_EQ(decoded.GetRed(x, y), (x + y) & 0xFF);
    }

    kxtest::TempDir dir;
    const auto path = dir / "shot.bmp";
    ASSERT_TRUE(dib.SaveToFile(wxString::FromUTF8(path.string())));
    std::ifstream saved(path, std::ios::binary);
    EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(saved), {}), file);
    // Saving reports failure for an empty DIB and for a path whose folder does not exist.
    EXPECT_FALSE(KXDIB().SaveToFile(wxString::FromUTF8((dir / "empty.bmp").string())));
    EXPECT_FALSE(dib.SaveToFile(wxString::FromUTF8((dir / "no" / "such.bmp").string())));
}

TEST(KXDIB, RowsDepthsAndComparison)
{
    const CKXGraphicsBitmap source = Gradient(33, 3);

    // Bottom-up and top-down store the same rows in opposite order; CopyBits drops padding.
    KXDIB up, down;
    ASSERT_TRUE(up.FromHBitmap(source, 24, true));
    ASSERT_TRUE(down.FromHBitmap(source, 24, false));
    // A row of 33 pixels is 99 bytes, stored as 100. The buffers hold 3 · 99 bytes because the
    // copied rows follow each other without that extra byte.
    std::vector<unsigned char> upRows(33 * 3 * 3), downRows(33 * 3 * 3);
    ASSERT_TRUE(up.CopyBits(upRows.data()));
    ASSERT_TRUE(down.CopyBits(downRows.data()));
    // The first row of the bottom-up copy is the picture's last, which the top-down copy holds
    // from byte 198 on.
    EXPECT_TRUE(std::equal(upRows.begin(), upRows.begin() + 99, downRows.begin() + 198));
    EXPECT_EQ(downRows[3 * 5], 35); // row 0, x 5: blue 5·7

    for (bool bottomUp : {true, false}) {
        KXDIB dib;
        ASSERT_TRUE(dib.FromHBitmap(source, 24, bottomUp));
        EXPECT_EQ(Pixels(dib.ToHBitmap()), Pixels(source)) << bottomUp;
    }

    // A width of 33 at 1 bit per pixel has rows of 8 bytes and a two-entry colour table.
    KXDIB mono;
    ASSERT_TRUE(mono.FromHBitmap(CKXGraphicsBitmap(wxColour(255, 255, 255), 33, 2), 1, true));
    // 33 bits round up to 64, so two rows take 16 bytes. The header size of 48 includes the colour
    // table: 40 bytes plus two entries of four.
    EXPECT_EQ(mono.GetImageSize(), 16);
    EXPECT_EQ(mono.GetHeaderSize(), 48);
    EXPECT_EQ(KXDIB::GetColourCount(mono.GetBuffer()), 2);
    EXPECT_EQ(KXDIB::GetColourTableSize(mono.GetBuffer()), 8);
    // Pixel 32 is the first one beyond the first four bytes of its row, so it is read correctly
    // only if the whole row length is used.
    EXPECT_EQ(mono.ToHBitmap().GetPixel(32, 1), wxColour(255, 255, 255, 255));

    // Depths are rounded up to the next one a DIB has.
    for (auto [asked, stored] : {std::pair{2, 4}, {5, 8}, {16, 24}, {0, 32}, {30, 32}}) {
        KXDIB d;
        ASSERT_TRUE(d.FromHBitmap(source, asked, true));
        // Byte 14 of the information header is the low byte of the bit count. Asking for 0 gives
        // 32, and 16 is not kept but stored as 24.
        EXPECT_EQ(d.GetBuffer()[14], stored) << asked;
    }
    KXDIB eight;
    ASSERT_TRUE(eight.FromHBitmap(CKXGraphicsBitmap(wxColour(255, 0, 0), 4, 4), 8, false));
    EXPECT_EQ(eight.ToHBitmap().GetPixel(3, 3), wxColour(255, 0, 0, 255));

    KXDIB empty, other;
    ASSERT_TRUE(other.FromHBitmap(Gradient(33, 3), 24, true));
    // An empty DIB compares equal to a filled one, from either side. Between two filled ones the
    // stored form counts: up and down show the same picture but differ in row order.
    EXPECT_TRUE(empty.IsEqual(up));
    EXPECT_TRUE(up.IsEqual(empty));
    EXPECT_TRUE(up.IsEqual(other));
    EXPECT_FALSE(up.IsEqual(down));
    EXPECT_FALSE(empty.CopyBits(upRows.data()));
    EXPECT_TRUE(empty.ToHBitmap().IsNull());
    EXPECT_FALSE(empty.FromHBitmap(CKXGraphicsBitmap(), 24, true));

    // Moving takes the contents along and leaves the source empty, so other may still be asked
    // about its state. After Clear both sizes are 0.
    KXDIB moved(std::move(other));
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_FALSE(moved.IsEmpty());
    moved.Clear();
    EXPECT_EQ(moved.GetHeaderSize() + moved.GetImageSize(), 0);
}

TEST(KXDIB, ColourTableSizesOfHeaders)
{
    // Information headers: used-colours field wins when set; bit fields add three masks.
    auto info = [](int bits, std::uint32_t used, std::uint32_t compression) {
        // Only the fields that matter are set: header size at 0, bit count at 14, compression at
        // 16 and used colours at 32. Each gets its low byte alone, which is enough for values
        // below 256.
        std::vector<unsigned char> h(40, 0);
        h[0] = 40;
        h[14] = static_cast<unsigned char>(bits);
        h[16] = static_cast<unsigned char>(compression);
        h[32] = static_cast<unsigned char>(used);
        return h;
    };
    // With no used-colours value, 8 bits give 2^8 = 256 entries and 24 bits give none. Entries are
    // four bytes each, so 17 colours take 68, and three masks of four bytes make 12.
    EXPECT_EQ(KXDIB::GetColourCount(info(8, 0, 0).data()), 256);
    EXPECT_EQ(KXDIB::GetColourCount(info(8, 17, 0).data()), 17);
    EXPECT_EQ(KXDIB::GetColourTableSize(info(8, 17, 0).data()), 68);
    EXPECT_EQ(KXDIB::GetColourCount(info(24, 0, 0).data()), 0);
    EXPECT_EQ(KXDIB::GetColourTableSize(info(32, 0, 3).data()), 12);
    // The older 12-byte header has its bit count at offset 10, and its table entries have three
    // bytes instead of four: 4 bits give 16 colours and 48 bytes.
    std::vector<unsigned char> core(12, 0);
    core[0] = 12;
    core[10] = 4;
    EXPECT_EQ(KXDIB::GetColourCount(core.data()), 16);
    EXPECT_EQ(KXDIB::GetColourTableSize(core.data()), 48);
    EXPECT_EQ(KXDIB::GetColourTableSize(nullptr), 0);
}
