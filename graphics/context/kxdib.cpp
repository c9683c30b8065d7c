/*
 * Turns 32-bit pixel rows into one packed block of header, colour table and rows, and turns such a
 * block back into a bitmap, bare rows or a BMP file image. FromPixels builds the block and
 * FromHBitmap feeds it; the readers take width, height and depth from the header bytes. The header
 * size kept beside the buffer says where the rows begin, and with the image size where the block
 * ends. A failed conversion leaves the object empty.
 */
#include "graphics/context/kxdib.h"

#include "graphics/context/graphicsdata_cairo.h"

#include <cstdlib>
#include <cstring>

#include <wx/ffile.h>

namespace {

// Little-endian fields of the information header.
std::uint32_t Read32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Read16(const unsigned char* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

// Going byte by byte keeps the order fixed on any host and allows unaligned targets, such as the
// size at offset 2 of a BMP file.
void Write32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void Write16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

constexpr int kInfoHeader = 40;
constexpr int kCoreHeader = 12;
constexpr std::uint32_t kBitFields = 3;

// Bytes in a stored row, rounded up to a multiple of four: 5 pixels at 24 bits are 120 bits, (120
// + 31) / 32 = 4 words, so 16 bytes for 15 of pixels.
int Stride(int width, int bits)
{
    return int((std::int64_t(width) * bits + 31) / 32 * 4);
}

struct Rgb
{
    unsigned char r, g, b;
};

// Palettes for the indexed depths: black and white, the 16 standard colours, and a 6×6×6
// colour cube followed by a grey ramp.
std::vector<Rgb> Palette(int bits)
{
    std::vector<Rgb> p;
    if (bits == 1) {
        p = {{0, 0, 0}, {255, 255, 255}};
    }
    else if (bits == 4) {
        p = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
             {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
             {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
             {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    }
    else {
        // The cube entry for steps r, g, b lands at index 36r + 6g + b, so white is 215.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p.push_back({static_cast<unsigned char>(r * 51), static_cast<unsigned char>(g * 51),
                                 static_cast<unsigned char>(b * 51)});
        // Forty greys from 8 to 242 in steps of 6 bring the 216 cube colours to 256.
        for (int i = 0; i < 40; ++i) {
            const auto v = static_cast<unsigned char>(8 + i * 6);
            p.push_back({v, v, v});
        }
    }
    return p;
}

// Linear search by squared RGB distance; the strict comparison gives ties to the lowest index. At
// 8 bits a grey of 128 is met exactly by ramp entry 20, so the result is 216 + 20 = 236.
int Nearest(const std::vector<Rgb>& palette, unsigned char r, unsigned char g, unsigned char b)
{
    int best = 0, bestDist = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = int(i);
        }
    }
    return best;
}

} // namespace

KXDIB::KXDIB(KXDIB&& other) noexcept
    : m_headerSize(other.m_headerSize), m_imageSize(other.m_imageSize), m_buffer(other.m_buffer)
{
    // The source must let go of the block, or both destructors would free it.
    other.m_buffer = nullptr;
    other.m_headerSize = other.m_imageSize = 0;
}

KXDIB& KXDIB::operator=(KXDIB&& other) noexcept
{
    // Without this test a self-move would free the block and then adopt the dangling pointer.
    if (this != &other) {
        Clear();
        m_headerSize = other.m_headerSize;
        m_imageSize = other.m_imageSize;
        m_buffer = other.m_buffer;
        other.m_buffer = nullptr;
        other.m_headerSize = other.m_imageSize = 0;
    }
    return *this;
}

void KXDIB::Clear()
{
    // Pairs with the calloc in FromPixels; freeing null is harmless, so repeated calls are fine.
    std::free(m_buffer);
    m_buffer = nullptr;
    m_headerSize = m_imageSize = 0;
}

bool KXDIB::FromHBitmap(const CKXGraphicsBitmap& bitmap, int bits, bool bottomUp)
{
    Clear();
    cairo_surface_t* s = bitmap.GetSurface();
    if (!s)
        return false;
    return FromPixels(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                      cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s),
                      bits ? bits : 32, bottomUp);
}

bool KXDIB::FromPixels(const void* pixels, int width, int height, int stride, int bits,
                       bool bottomUp)
{
    // The old block goes before the arguments are checked, so pixels must not point into this
    // object's own buffer.
    Clear();
    if (!pixels || width <= 0 || height == 0 || stride < width * 4)
        return false;
    // Rounds up to the next supported depth: 2 becomes 4 and 16 becomes 24. Zero would end up as
    // 1, which is why FromHBitmap replaces it with 32 first.
    bits = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : bits <= 24 ? 24 : 32;
    // A negative height counts as its absolute value; bottomUp alone decides the stored row order.
    const int rows = height < 0 ? -height : height;
    const int dibStride = Stride(width, bits);
    const std::int64_t image = std::int64_t(rows) * dibStride;
    const int colours = bits <= 8 ? 1 << bits : 0;
    const int headerSize = kInfoHeader + 4 * colours;
    // Keeps header, rows and the 14-byte file header together within an int, which the sum in
    // GetBMPFile relies on.
    if (image > 0x7FFFFFFF - headerSize - 14)
        return false;
    // Zeroed memory matters: the compression and colours-used fields are never written, indexed
    // pixels are ORed into their bytes, and row padding has to be the same for IsEqual.
    auto* buffer = static_cast<unsigned char*>(std::calloc(size_t(headerSize + image), 1));
    if (!buffer)
        return false;

    Write32(buffer, kInfoHeader);
    Write32(buffer + 4, std::uint32_t(width));
    // A negative height marks rows stored top to bottom; ToHBitmap reads the order back from this
    // sign.
    Write32(buffer + 8, std::uint32_t(bottomUp ? rows : -rows));
    Write16(buffer + 12, 1);
    Write16(buffer + 14, std::uint16_t(bits));
    Write32(buffer + 20, std::uint32_t(image));

    std::vector<Rgb> palette;
    if (colours) {
        palette = Palette(bits);
        palette.resize(size_t(colours), Rgb{0, 0, 0});
        for (int i = 0; i < colours; ++i) {
            unsigned char* e = buffer + kInfoHeader + 4 * i;
            e[0] = palette[size_t(i)].b;
            e[1] = palette[size_t(i)].g;
            e[2] = palette[size_t(i)].r;
        }
    }
    unsigned char* rowsStart = buffer + headerSize;
    for (int y = 0; y < rows; ++y) {
        const auto* in = static_cast<const unsigned char*>(pixels) + std::ptrdiff_t(y) * stride;
        // With three rows stored bottom-up, input row 0 goes to stored row 2.
        unsigned char* out = rowsStart + std::ptrdiff_t(bottomUp ? rows - 1 - y : y) * dibStride;
        for (int x = 0; x < width; ++x, in += 4) {
            switch (bits) {
            case 32: std::memcpy(out + x * 4, in, 4); break;
            case 24: std::memcpy(out + x * 3, in, 3); break;
            default: {
                const int index = Nearest(palette, in[2], in[1], in[0]);
                // Pixels fill a byte from its high bits down. At 4 bits, x = 3 gives bit 12 and
                // shift 0, the low half of byte 1; x = 2 gives shift 4, the high half.
                const int bit = x * bits;
                const int shift = 8 - bits - bit % 8;
                out[bit / 8] = static_cast<unsigned char>(out[bit / 8] | index << shift);
                break;
            }
            }
        }
    }
    m_buffer = buffer;
    m_headerSize = headerSize;
    m_imageSize = int(image);
    return true;
}

CKXGraphicsBitmap KXDIB::ToHBitmap() const
{
    if (IsEmpty() || m_headerSize < kInfoHeader || Read32(m_buffer) < kInfoHeader)
        return CKXGraphicsBitmap();
    const int width = int(Read32(m_buffer + 4));
    const int height = int(Read32(m_buffer + 8));
    const int bits = Read16(m_buffer + 14);
    const int rows = height < 0 ? -height : height;
    const int stride = Stride(width, bits);
    // Compressed or bit-field data is refused, as is a header that claims more rows than the block
    // holds.
    if (width <= 0 || rows <= 0 || Read32(m_buffer + 16) != 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) ||
        std::int64_t(stride) * rows > m_imageSize)
        return CKXGraphicsBitmap();
    const int headerBytes = int(Read32(m_buffer));
    const int colours = GetColourCount(m_buffer);
    // The table starts after the header's own stated length and must end before the rows, or the
    // lookups below would read pixel data as colours.
    if (headerBytes + 4 * colours > m_headerSize)
        return CKXGraphicsBitmap();
    const unsigned char* table = m_buffer + headerBytes;

    CKXGraphicsBitmap bitmap(width, rows);
    CKXGraphicsBitmapData* data = bitmap.GetBitmapData();
    if (!data)
        return bitmap;
    const unsigned char* pixels = m_buffer + m_headerSize;
    for (int y = 0; y < rows; ++y) {
        // The bitmap runs top to bottom, so a positive height is read from the last stored row
        // upwards.
        const unsigned char* in = pixels + std::ptrdiff_t(height > 0 ? rows - 1 - y : y) * stride;
        unsigned char* out = data->Row(y);
        for (int x = 0; x < width; ++x, out += 4) {
            if (bits >= 24) {
                std::memcpy(out, in + x * (bits / 8), 3);
            }
            else {
                const int bit = x * bits;
                const int index = (in[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                // An index past the table leaves the pixel's colour bytes as the new bitmap had
                // them.
                if (index < colours)
                    std::memcpy(out, table + 4 * index, 3);
            }
            out[3] = 255;
        }
    }
    data->MarkDirty();
    return bitmap;
}

bool KXDIB::CopyBits(void* destination) const
{
    if (!m_buffer || !destination || m_headerSize < kInfoHeader)
        return false;
    const int width = int(Read32(m_buffer + 4));
    const int height = int(Read32(m_buffer + 8));
    const int bits = Read16(m_buffer + 14);
    const int rows = height < 0 ? -height : height;
    const int stride = Stride(width, bits);
    // Row length without the padding: 15 bytes for 5 pixels at 24 bits, against a stride of 16.
    // The destination needs rows times this many bytes.
    const int bytes = int((std::int64_t(width) * bits + 7) / 8);
    if (std::int64_t(stride) * rows > m_imageSize)
        return false;
    auto* out = static_cast<unsigned char*>(destination);
    for (int y = 0; y < rows; ++y)
        std::memcpy(out + std::ptrdiff_t(y) * bytes, m_buffer + m_headerSize + std::ptrdiff_t(y) * stride,
                    size_t(bytes));
    return true;
}

int KXDIB::GetBMPFile(void* destination) const
{
    // Callers ask for the size with null, allocate, then call again, as SaveToFile does. An empty
    // DIB still yields the 14-byte file header.
    const int size = 14 + m_headerSize + m_imageSize;
    if (destination) {
        auto* out = static_cast<unsigned char*>(destination);
        out[0] = 'B';
        out[1] = 'M';
        Write32(out + 2, std::uint32_t(size));
        Write32(out + 6, 0);
        // Offset of the pixel rows from the start of the file.
        Write32(out + 10, std::uint32_t(14 + m_headerSize));
        if (m_buffer)
            std::memcpy(out + 14, m_buffer, size_t(m_headerSize + m_imageSize));
    }
    return size;
}

bool KXDIB::SaveToFile(const wxString& path) const
{
    if (IsEmpty())
        return false;
    std::vector<unsigned char> bytes(size_t(GetBMPFile(nullptr)));
    GetBMPFile(bytes.data());
    wxFFile file;
    if (!file.Open(path, "wb"))
        return false;
    const bool ok = file.Write(bytes.data(), bytes.size()) == bytes.size();
    // Close comes first so that the file is closed after a short write too, and a failure to close
    // also counts.
    return file.Close() && ok;
}

// Compares the blocks byte by byte, header included, so the same picture stored top-down and
// bottom-up is unequal.
bool KXDIB::IsEqual(const KXDIB& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return true;
    if (m_headerSize != other.m_headerSize || m_imageSize != other.m_imageSize)
        return false;
    return std::memcmp(m_buffer, other.m_buffer, size_t(m_headerSize + m_imageSize)) == 0;
}

// The 12-byte header has its depth at offset 10 and no colours-used field. In the longer one a
// non-zero count at offset 32 wins at any depth; otherwise 8 bits gives 256 and 24 bits gives 0.
int KXDIB::GetColourCount(const void* header)
{
    if (!header)
        return 0;
    const auto* h = static_cast<const unsigned char*>(header);
    int bits;
    if (Read32(h) == kCoreHeader) {
        bits = Read16(h + 10);
    }
    else {
        const std::uint32_t used = Read32(h + 32);
        if (used)
            return int(used);
        bits = Read16(h + 14);
    }
    return bits <= 8 ? 1 << bits : 0;
}

// Entries take 3 bytes after the 12-byte header and 4 after the longer one, so 256 colours need
// 768 or 1024 bytes. Bit-field compression adds three 4-byte masks.
int KXDIB::GetColourTableSize(const void* header)
{
    if (!header)
        return 0;
    const auto* h = static_cast<const unsigned char*>(header);
    if (Read32(h) == kCoreHeader) {
        const int bits = Read16(h + 10);
        return bits <= 8 ? 3 * (1 << bits) : 0;
    }
    return 4 * GetColourCount(header) + (Read32(h + 16) == kBitFields ? 12 : 0);
}
