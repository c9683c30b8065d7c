#include "graphics/image/kxbitmapops.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <cairo.h>
#include <zlib.h>

#include "graphics/context/graphicsdata_cairo.h"
#include "graphics/image/kxbands.h"

namespace {

// Below this many pixels a band, a thread costs more than it saves.
constexpr double kMinTurnPixelsPerBand = 256.0 * 1024;
// Deflating a band of less than this many bytes is not worth a thread.
constexpr double kMinDeflateBytesPerBand = 1024.0 * 1024;
// A quarter turn reads columns: in tiles of this side both sides stay in the cache.
constexpr int kTile = 64;

struct SurfacePixels
{
    unsigned char* data = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
};

// The bitmap's pixels, flushed for reading, or nothing. Taken once on the calling thread: the
// bands then touch memory only, never the surface.
SurfacePixels PixelsOf(const CKXGraphicsBitmap& bitmap)
{
    cairo_surface_t* surface = bitmap.IsNull() ? nullptr : bitmap.GetSurface();
    if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return {};
    SurfacePixels p{cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                    cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    return p.data && p.width > 0 && p.height > 0 ? p : SurfacePixels{};
}

// ---- PNG

struct Band
{
    std::unique_ptr<unsigned char[]> out;
    std::size_t capacity = 0;
    std::size_t size = 0;
    std::size_t in = 0; // uncompressed bytes: a filter byte and four bytes a pixel per row
    uLong adler = 1;
    bool ok = false;
    bool rounded = false; // a translucent pixel does not read back as it is
};

// Deflates rows [y0, y1) as raw deflate data that ends on a byte boundary: the bands' outputs
// laid end to end are one deflate stream, the last band's closing it. Each band starts with
// an empty window, which costs a few bytes at each seam and nothing else.
bool DeflateBand(const SurfacePixels& p, int y0, int y1, int level, bool last, Band& band)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const std::unique_ptr<z_stream, int (*)(z_streamp)> end(&z, deflateEnd);
    const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(p.width);
    band.in = rowBytes * static_cast<std::size_t>(y1 - y0);
    band.capacity = deflateBound(&z, static_cast<uLong>(band.in)) + 64;
    band.out.reset(new (std::nothrow) unsigned char[band.capacity]);
    if (!band.out)
        return false;
    const auto room = [&]() -> bool {
        if (band.size == band.capacity) {
            const std::size_t grown = band.capacity * 2;
            std::unique_ptr<unsigned char[]> bigger(new (std::nothrow) unsigned char[grown]);
            if (!bigger)
                return false;
            std::memcpy(bigger.get(), band.out.get(), band.size);
            band.out = std::move(bigger);
            band.capacity = grown;
        }
        z.next_out = band.out.get() + band.size;
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(band.capacity - band.size, UINT_MAX));
        return true;
    };
    const std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[rowBytes]);
    if (!row)
        return false;
    row[0] = 0; // filter None: the row as it is
    for (int y = y0; y < y1; ++y) {
        const unsigned char* in = p.data + y * p.stride;
        unsigned char* out = row.get() + 1;
        for (int x = 0; x < p.width; ++x, in += 4, out += 4) {
            const unsigned a = in[3];
            if (a == 255) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            } else if (a == 0) {
                out[0] = out[1] = out[2] = 0;
                band.rounded = band.rounded || in[0] || in[1] || in[2];
            } else {
                for (int c = 0; c < 3; ++c) {
                    out[c] = kxUnpremultiply(in[2 - c], a);
                    band.rounded = band.rounded || out[c] * a / 255 != in[2 - c];
                }
            }
            out[3] = static_cast<unsigned char>(a);
        }
        band.adler = adler32(band.adler, row.get(), static_cast<uInt>(rowBytes));
        z.next_in = row.get();
        z.avail_in = static_cast<uInt>(rowBytes);
        const int flush = y + 1 < y1 ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
        int rc = Z_OK;
        do {
            if (!room())
                return false;
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR)
                return false;
            band.size = static_cast<std::size_t>(z.next_out - band.out.get());
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        if (z.avail_in != 0)
            return false;
    }
    return true;
}

// The picture as decoding its PNG gives it: each translucent colour unpremultiplied and
// premultiplied again, with the truncations CKXGraphicsBitmap's conversions make.
CKXGraphicsBitmap RoundTripped(const SurfacePixels& p)
{
    CKXGraphicsBitmap copy(p.width, p.height);
    const SurfacePixels q = PixelsOf(copy);
    if (!q.data)
        return {};
    const unsigned bands = kxbands::Count(double(p.width) * p.height, p.height, kMinTurnPixelsPerBand);
    kxbands::ForEachBand(p.height, bands, [&](int y0, int y1, unsigned) {
        for (int y = y0; y < y1; ++y) {
            const unsigned char* in = p.data + y * p.stride;
            unsigned char* out = q.data + y * q.stride;
            for (int x = 0; x < p.width; ++x, in += 4, out += 4) {
                const unsigned a = in[3];
                for (int c = 0; c < 3; ++c) {
                    const unsigned back = a == 0 ? 0 : kxUnpremultiply(in[c], a) * a / 255;
                    out[c] = a == 255 ? in[c] : static_cast<unsigned char>(back);
                }
                out[3] = static_cast<unsigned char>(a);
            }
        }
    });
    cairo_surface_mark_dirty(copy.GetSurface());
    return copy;
}

void PutBigEndian(unsigned char* to, std::uint32_t value)
{
    to[0] = static_cast<unsigned char>(value >> 24);
    to[1] = static_cast<unsigned char>(value >> 16);
    to[2] = static_cast<unsigned char>(value >> 8);
    to[3] = static_cast<unsigned char>(value);
}

// Writes one chunk; data longer than a chunk may hold goes into several of the type.
bool WriteChunk(std::FILE* file, const char* type, const unsigned char* data, std::size_t size)
{
    constexpr std::size_t kMaxChunk = std::size_t(1) << 30;
    do {
        const std::size_t part = std::min(size, kMaxChunk);
        unsigned char head[8];
        PutBigEndian(head, static_cast<std::uint32_t>(part));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        if (part) // crc32 of no buffer is its start value, not the sum so far
            crc = crc32(crc, data, static_cast<uInt>(part));
        unsigned char tail[4];
        PutBigEndian(tail, static_cast<std::uint32_t>(crc));
        if (std::fwrite(head, 1, 8, file) != 8 || (part && std::fwrite(data, 1, part, file) != part) ||
            std::fwrite(tail, 1, 4, file) != 4)
            return false;
        data += part;
        size -= part;
    } while (size > 0);
    return true;
}

} // namespace

CKXGraphicsBitmap kxTurnBitmap(const CKXGraphicsBitmap& picture, KXBitmapTurn turn)
{
    const SurfacePixels from = PixelsOf(picture);
    if (!from.data)
        return {};
    const bool quarter = turn == KXTURN_RIGHT || turn == KXTURN_LEFT;
    CKXGraphicsBitmap turned(quarter ? from.height : from.width, quarter ? from.width : from.height);
    const SurfacePixels to = PixelsOf(turned);
    if (!to.data)
        return {};
    // Along an output row the source pixel moves by one fixed step: a row up or down for the
    // quarter turns, a pixel left or right for the mirrors.
    std::ptrdiff_t step = 0;
    switch (turn) {
    case KXTURN_RIGHT: step = -from.stride; break;
    case KXTURN_LEFT: step = from.stride; break;
    case KXTURN_MIRROR_LEFT_RIGHT: step = -4; break;
    default: step = 4; break;
    }
    const auto source = [&](int ox, int oy) -> const unsigned char* {
        int x = ox, y = oy;
        switch (turn) {
        case KXTURN_RIGHT: x = oy, y = from.height - 1 - ox; break;
        case KXTURN_LEFT: x = from.width - 1 - oy, y = ox; break;
        case KXTURN_MIRROR_LEFT_RIGHT: x = from.width - 1 - ox; break;
        default: y = from.height - 1 - oy; break;
        }
        return from.data + y * from.stride + 4 * std::ptrdiff_t(x);
    };
    const int tileRows = (to.height + kTile - 1) / kTile;
    const unsigned bands = kxbands::Count(double(to.width) * to.height, tileRows, kMinTurnPixelsPerBand);
    kxbands::ForEachBand(tileRows, bands, [&](int t0, int t1, unsigned) {
        for (int y0 = t0 * kTile; y0 < std::min(to.height, t1 * kTile); y0 += kTile)
            for (int x0 = 0; x0 < to.width; x0 += kTile) {
                const int x1 = std::min(to.width, x0 + kTile);
                for (int y = y0; y < std::min(to.height, y0 + kTile); ++y) {
                    const unsigned char* in = source(x0, y);
                    unsigned char* out = to.data + y * to.stride + 4 * std::ptrdiff_t(x0);
                    for (int x = x0; x < x1; ++x, in += step, out += 4)
                        std::memcpy(out, in, 4);
                }
            }
    });
    cairo_surface_mark_dirty(turned.GetSurface());
    return turned;
}

bool kxWriteBitmapPng(const CKXGraphicsBitmap& picture, const wxString& path, int compression,
                      CKXGraphicsBitmap* readBack)
{
    if (readBack)
        *readBack = CKXGraphicsBitmap();
    const SurfacePixels p = PixelsOf(picture);
    if (!p.data)
        return false;
    const int level = std::clamp(compression, 0, 9);
    const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(p.width);
    const unsigned count = kxbands::Count(double(rowBytes) * p.height, p.height, kMinDeflateBytesPerBand);
    std::vector<Band> bands(count);
    kxbands::ForEachBand(p.height, count, [&](int y0, int y1, unsigned b) {
        bands[b].ok = DeflateBand(p, y0, y1, level, b + 1 == count, bands[b]);
    });
    uLong adler = 1;
    bool rounded = false;
    for (const Band& band : bands) {
        if (!band.ok)
            return false;
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.in));
        rounded = rounded || band.rounded;
    }

    std::FILE* file = std::fopen(path.utf8_str(), "wb");
    if (!file)
        return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[13] = {};
    PutBigEndian(header, static_cast<std::uint32_t>(p.width));
    PutBigEndian(header + 4, static_cast<std::uint32_t>(p.height));
    header[8] = 8; // bits a channel
    header[9] = 6; // red, green, blue and alpha
    // The zlib header: deflate with a 32 KB window, the level's class, and the check bits that
    // make the pair a multiple of 31.
    const unsigned levelClass = level < 2 ? 0 : (level < 6 ? 1 : (level == 6 ? 2 : 3));
    unsigned flags = levelClass << 6;
    flags += (31 - (0x78 * 256 + flags) % 31) % 31;
    const unsigned char zlibHeader[2] = {0x78, static_cast<unsigned char>(flags)};
    unsigned char trailer[4];
    PutBigEndian(trailer, static_cast<std::uint32_t>(adler));
    bool ok = std::fwrite(kSignature, 1, sizeof kSignature, file) == sizeof kSignature &&
              WriteChunk(file, "IHDR", header, sizeof header) && WriteChunk(file, "IDAT", zlibHeader, 2);
    for (const Band& band : bands)
        ok = ok && WriteChunk(file, "IDAT", band.out.get(), band.size);
    ok = ok && WriteChunk(file, "IDAT", trailer, 4) && WriteChunk(file, "IEND", nullptr, 0);
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok && readBack)
        *readBack = rounded ? RoundTripped(p) : picture;
    return ok;
}
