// Whole-bitmap turns and the PNG writer, on pictures large enough to be split into bands.
#include "graphics/image/kxbitmapops.h"

#include "tests/graphics/context/bitmappixels.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/log.h>
#include <zlib.h>

namespace {

// Premultiplied pixels made by fn(x, y) as B, G, R, A.
CKXGraphicsBitmap Make(int w, int h, const std::function<std::array<unsigned char, 4>(int, int)>& fn)
{
    std::vector<unsigned char> px;
    px.reserve(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = fn(x, y);
            px.insert(px.end(), p.begin(), p.end());
        }
    return CKXGraphicsBitmap(px.data(), w, h);
}

std::uint32_t At(const std::vector<unsigned char>& px, int width, int x, int y)
{
    std::uint32_t v = 0;
    // Copying the four bytes avoids a misaligned read. The value depends on the machine's byte
    // order, which doesn't matter as results are only compared with each other.
    std::memcpy(&v, px.data() + (std::size_t(y) * width + x) * 4, 4);
    return v;
}

// Opaque, translucent and transparent pixels in bands of rows and columns, the colours busy
// enough for the deflater to find little to repeat.
CKXGraphicsBitmap Mixed(int w, int h)
{
    return Make(w, h, [](int x, int y) -> std::array<unsigned char, 4> {
        // Of every 97 rows the first 60 are opaque; in the others every fifth column is clear and
        // the rest take alphas from 1 to 254, for example 1 + (13 + 60) % 254 = 74 at (1, 60).
        const unsigned a = y % 97 < 60 ? 255 : (x % 5 == 0 ? 0 : static_cast<unsigned>(1 + (x * 13 + y) % 254));
        // Premultiplies, so a channel never exceeds its alpha: v = 300 with a = 128 gives 44 · 128
        // / 255 = 22.
        const auto c = [a](unsigned v) { return static_cast<unsigned char>(v % 256 * a / 255); };
        return {c(unsigned(x * 7 + y)), c(unsigned(x ^ y)), c(unsigned(x * y)), static_cast<unsigned char>(a)};
    });
}

std::uint32_t BigEndian(const std::string& s, std::size_t at)
{
    // Without the step through unsigned char, a byte above 127 would sign-extend where char is
    // signed and overwrite the higher bytes.
    const auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// What a strict reader finds wrong with the file, or nothing: every chunk's CRC, and the image
// data one zlib stream of a filter byte and four bytes a pixel per row whose check sum holds.
// The toolkit's reader stops once it has the rows and never checks the sum.
std::string StrictProblems(const wxString& path, int w, int h)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    std::string data;
    // The first 8 bytes are the PNG signature. A chunk takes 12 bytes besides its data: length,
    // type and CRC, 4 each.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t size = BigEndian(file, at);
        if (at + 12 + size > file.size())
            return "a chunk runs past the end";
        const std::string type = file.substr(at + 4, 4);
        const auto* bytes = reinterpret_cast<const Bytef*>(file.data() + at + 4);
        // The CRC covers the type and the data but not the length, hence 4 + size bytes from the
        // type on. The bounds check above has to come first.
        if (crc32(0, bytes, 4 + size) != BigEndian(file, at + 8 + size))
            return "bad CRC in " + type;
        // The stream may be split between chunks at any byte, so the pieces are joined before
        // inflating.
        if (type == "IDAT")
            data += file.substr(at + 8, size);
        at += 12 + size;
    }
    // One spare byte lets a stream that is one byte too long show up as a wrong length; for one
    // pixel the rows take 1 + 4 = 5 bytes and the buffer 6.
    std::vector<Bytef> rows(std::size_t(h) * (1 + 4 * std::size_t(w)) + 1);
    uLongf length = static_cast<uLongf>(rows.size());
    // Z_OK requires that the stream ends properly, fits the buffer and matches its Adler-32 sum.
    // length goes in as the capacity and comes back as the number of bytes written. An unreadable
    // file leaves data empty and fails here.
    const int rc = uncompress(rows.data(), &length, reinterpret_cast<const Bytef*>(data.data()),
                              static_cast<uLong>(data.size()));
    if (rc != Z_OK)
        return "the image data does not inflate: " + std::to_string(rc);
    return length + 1 == rows.size() ? std::string() : "inflated to " + std::to_string(length) + " bytes";
}

// Must live as long as PNG files are being loaded: the destructor removes all image handlers, also
// any registered before it.
struct PngHandler
{
    PngHandler()
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    ~PngHandler() { wxImage::CleanUpHandlers(); }
};

} // namespace

TEST(BitmapTurns, EveryPixelMovesUnchangedToItsTurnedPlace)
{
    // Not a multiple of the tiles, and large enough for several bands.
    const int w = 1031, h = 707;
    // Two bytes per coordinate are needed as both sizes exceed 255: x = 1030 is stored as 6 and 4.
    // The bit 0x40 cannot hide any of y >> 8, which is at most 2.
    const CKXGraphicsBitmap picture = Make(w, h, [](int x, int y) -> std::array<unsigned char, 4> {
        // Each pixel names its place; a = 77 shows that nothing is unpremultiplied on the way.
        return {static_cast<unsigned char>(x), static_cast<unsigned char>(x >> 8), static_cast<unsigned char>(y),
                static_cast<unsigned char>(y >> 8 | 0x40)};
    });
    const std::vector<unsigned char> in = Pixels(picture);
    // Each rule maps back from output to input, so visiting every output pixel once covers the
    // whole result. A right turn takes output (h - 1, 0) from input (0, 0).
    const struct
    {
        KXBitmapTurn turn;
        int width, height;
        std::function<std::pair<int, int>(int, int)> from; // output place -> input place
    } table[] = {
        {KXTURN_RIGHT, h, w, [&](int x, int y) { return std::pair{y, h - 1 - x}; }},
        {KXTURN_LEFT, h, w, [&](int x, int y) { return std::pair{w - 1 - y, x}; }},
        {KXTURN_MIRROR_LEFT_RIGHT, w, h, [&](int x, int y) { return std::pair{w - 1 - x, y}; }},
        {KXTURN_MIRROR_TOP_BOTTOM, w, h, [&](int x, int y) { return std::pair{x, h - 1 - y}; }},
    };
    for (const auto& row : table) {
        const CKXGraphicsBitmap turned = kxTurnBitmap(picture, row.turn);
        ASSERT_EQ(turned.GetWidth(), row.width) << row.turn;
        ASSERT_EQ(turned.GetHeight(), row.height) << row.turn;
        const std::vector<unsigned char> out = Pixels(turned);
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x) {
                const auto [sx, sy] = row.from(x, y);
                ASSERT_EQ(At(out, row.width, x, y), At(in, w, sx, sy)) << row.turn << " at " << x << "," << y;
            }
    }
    EXPECT_TRUE(kxTurnBitmap(CKXGraphicsBitmap(), KXTURN_RIGHT).IsNull());
}

TEST(BitmapPng, TheFileDecodesToTheUnpremultipliedPictureAndReadBackIsWhatItDecodesTo)
{
    const PngHandler png;
    const kxtest::TempDir dir;
    const wxString path = wxString::FromUTF8((dir / "p.png").string());
    // Translucent colours can be rounded when they are unpremultiplied and premultiplied again in
    // eight bits, so that picture doesn't come back identical; alpha 0 and 255 lose nothing.
    const struct
    {
        const char* name;
        CKXGraphicsBitmap picture;
        bool same; // read back as it is
    } table[] = {
        {"translucent", Mixed(1100, 1000), false},
        // Only opaque and clear pixels: the toolkit reads these as a mask, not an alpha plane.
        {"opaque and clear", Make(900, 1200, [](int x, int y) -> std::array<unsigned char, 4> {
             return x % 3 ? std::array<unsigned char, 4>{static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                                         static_cast<unsigned char>(x + y), 255}
                          : std::array<unsigned char, 4>{0, 0, 0, 0};
         }), true},
        {"one pixel", Make(1, 1, [](int, int) { return std::array<unsigned char, 4>{1, 2, 3, 255}; }), true},
    };
    for (const int level : {1, 9})
        for (const auto& row : table) {
            const std::string what = std::string(row.name) + " at level " + std::to_string(level);
            CKXGraphicsBitmap readBack;
            ASSERT_TRUE(kxWriteBitmapPng(row.picture, path, level, &readBack)) << what;
            EXPECT_EQ(StrictProblems(path, row.picture.GetWidth(), row.picture.GetHeight()), "") << what;
            wxImage decoded;
            {
                wxLogNull quiet;
                ASSERT_TRUE(decoded.LoadFile(path, wxBITMAP_TYPE_PNG)) << what;
            }
            const wxImage expected = row.picture.ConvertToImage();
            ASSERT_EQ(decoded.GetSize(), expected.GetSize()) << what;
            // InitAlpha makes masked pixels transparent and the others opaque, so both ways of
            // decoding end up with an alpha plane to compare.
            if (!decoded.HasAlpha())
                decoded.InitAlpha();
            for (int y = 0; y < expected.GetHeight(); ++y)
                for (int x = 0; x < expected.GetWidth(); ++x) {
                    ASSERT_EQ(decoded.GetAlpha(x, y), expected.GetAlpha(x, y)) << what << " at " << x << "," << y;
                    // Under alpha 0 the premultiplied source no longer holds a colour, so there is
                    // nothing to compare.
                    if (expected.GetAlpha(x, y) == 0)
                        continue;
                    ASSERT_EQ(decoded.GetRed(x, y), expected.GetRed(x, y)) << what << " at " << x << "," << y;
                    ASSERT_EQ(decoded.GetGreen(x, y), expected.GetGreen(x, y)) << what << " at " << x << "," << y;
                    ASSERT_EQ(decoded.GetBlue(x, y), expected.GetBlue(x, y)) << what << " at " << x << "," << y;
                }
            ASSERT_FALSE(readBack.IsNull()) << what;
            EXPECT_EQ(Pixels(readBack), Pixels(CKXGraphicsBitmap(decoded))) << what;
            EXPECT_EQ(readBack.IsSameAs(row.picture), row.same) << what;
        }
}

TEST(BitmapPng, AFolderThatIsMissingOrADiskThatIsFullFailsTheWrite)
{
    const kxtest::TempDir dir;
    const CKXGraphicsBitmap picture = Mixed(600, 400);
    // The two paths fail at different points: the first when the file is created, the second on
    // Linux only when data is written, since /dev/full opens normally.
    for (const std::string& path : {(dir / "missing" / "p.png").string(), std::string("/dev/full")}) {
        // Starts out filled, so a null result proves that a failed write clears it.
        CKXGraphicsBitmap readBack(picture);
        EXPECT_FALSE(kxWriteBitmapPng(picture, wxString::FromUTF8(path), 1, &readBack)) << path;
        EXPECT_TRUE(readBack.IsNull()) << path;
    }
    EXPECT_FALSE(kxWriteBitmapPng(CKXGraphicsBitmap(), wxString::FromUTF8((dir / "n.png").string()), 1));
}
