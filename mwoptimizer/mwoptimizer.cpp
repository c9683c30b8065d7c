// PNGOptimize: rewrites a PNG file in place, losslessly, in the smallest form it finds. The
// pixels are held in the leanest colour type and bit depth that keeps each one exact (grey,
// no alpha, a palette), then written with the filter and zlib settings the level tries:
// 1 one guess, 2 four trials, 3 twelve, 4 forty-eight. 16-bit pictures are only recompressed.
// Of the ancillary chunks only sRGB and gAMA, which change how the pixels look, are kept.
//
// libpng reports errors by longjmp: the functions that set the jump point hold no object with
// a destructor of their own, so that a jump back to it skips none.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::uint64_t kMaxPixels = 1u << 28;

struct Picture
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    // 16 bits per sample: the rows as read, in the file's colour type.
    bool deep = false;
    int deepColorType = 0;
    bool deepTrns = false;
    png_color_16 trnsColor{};
    // Otherwise 8-bit RGBA.
    std::vector<png_byte> data;
    size_t rowBytes = 0;
    bool srgb = false;
    int srgbIntent = 0;
    bool gamma = false;
    png_fixed_point gammaValue = 0;
};

// A form to write a picture in.
struct Layout
{
    int colorType = 0;
    int bitDepth = 8;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha; // tRNS of the palette, without its opaque tail
    std::vector<png_byte> rows;
    size_t rowBytes = 0;
};

struct Trial
{
    int filters;
    int strategy;
    int memLevel;
};

struct ReadState
{
    const std::vector<png_byte>* file = nullptr;
    size_t at = 0;
    std::vector<png_bytep> rows;
};

struct WriteState
{
    std::vector<png_byte> out;
    std::vector<png_bytep> rows;
};

[[noreturn]] void Fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Quiet(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep out, size_t n)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (n > state->file->size() - state->at)
        png_error(png, "truncated");
    std::memcpy(out, state->file->data() + state->at, n);
    state->at += n;
}

void WriteData(png_structp png, png_bytep data, size_t n)
{
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->out.insert(state->out.end(), data, data + n);
}

void FlushData(png_structp) {}

bool Decode(png_structp png, png_infop info, ReadState& state, Picture& pic)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &state, ReadData);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0 || std::uint64_t(width) * height > kMaxPixels)
        return false;
    pic.width = width;
    pic.height = height;
    if (png_get_valid(png, info, PNG_INFO_sRGB))
        pic.srgb = png_get_sRGB(png, info, &pic.srgbIntent) != 0;
    if (png_get_valid(png, info, PNG_INFO_gAMA))
        pic.gamma = png_get_gAMA_fixed(png, info, &pic.gammaValue) != 0;
    pic.deep = depth == 16;
    if (pic.deep) {
        pic.deepColorType = colorType;
        png_color_16p trns = nullptr;
        if (png_get_valid(png, info, PNG_INFO_tRNS) && png_get_tRNS(png, info, nullptr, nullptr, &trns) && trns) {
            pic.deepTrns = true;
            pic.trnsColor = *trns;
        }
    } else {
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    pic.rowBytes = png_get_rowbytes(png, info);
    if (!pic.deep && pic.rowBytes != size_t(width) * 4)
        return false;
    pic.data.resize(pic.rowBytes * height);
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = pic.data.data() + size_t(y) * pic.rowBytes;
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool ReadPicture(const std::vector<png_byte>& file, Picture& pic)
{
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    ReadState state;
    state.file = &file;
    const bool ok = info && Decode(png, info, state, pic);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

bool EncodeWith(png_structp png, png_infop info, const Picture& pic, const Layout& layout, const Trial& trial,
                WriteState& state)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &state, WriteData, FlushData);
    png_set_IHDR(png, info, pic.width, pic.height, layout.bitDepth, layout.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
        if (!layout.paletteAlpha.empty())
            png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
    }
    if (pic.deep && pic.deepTrns)
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16p>(&pic.trnsColor));
    if (pic.srgb)
        png_set_sRGB(png, info, pic.srgbIntent);
    else if (pic.gamma)
        png_set_gAMA_fixed(png, info, pic.gammaValue);
    png_set_compression_level(png, 9);
    png_set_compression_strategy(png, trial.strategy);
    png_set_compression_mem_level(png, trial.memLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, trial.filters);
    png_write_info(png, info);
    png_write_image(png, state.rows.data());
    png_write_end(png, nullptr);
    return true;
}

bool Encode(const Picture& pic, const Layout& layout, const Trial& trial, std::vector<png_byte>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    WriteState state;
    const std::vector<png_byte>& rows = pic.deep ? pic.data : layout.rows;
    const size_t rowBytes = pic.deep ? pic.rowBytes : layout.rowBytes;
    state.rows.resize(pic.height);
    for (png_uint_32 y = 0; y < pic.height; ++y)
        state.rows[y] = const_cast<png_bytep>(rows.data()) + size_t(y) * rowBytes;
    const bool ok = info && EncodeWith(png, info, pic, layout, trial, state);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (ok)
        out = std::move(state.out);
    return ok;
}

// Packs 8-bit samples of one value each (grey levels or palette indexes) into rows of the
// given bit depth, most significant bits first.
void Pack(const Picture& pic, const std::vector<png_byte>& samples, Layout& layout)
{
    const int depth = layout.bitDepth;
    layout.rowBytes = (size_t(pic.width) * depth + 7) / 8;
    layout.rows.assign(layout.rowBytes * pic.height, 0);
    for (png_uint_32 y = 0; y < pic.height; ++y) {
        png_bytep row = layout.rows.data() + size_t(y) * layout.rowBytes;
        const png_byte* in = samples.data() + size_t(y) * pic.width;
        for (png_uint_32 x = 0; x < pic.width; ++x) {
            const size_t bit = size_t(x) * depth;
            row[bit / 8] |= static_cast<png_byte>(in[x] << (8 - depth - bit % 8));
        }
    }
}

// The leanest direct form (grey or colour, with or without alpha) and, when the picture has
// at most 256 colours, a palette form.
std::vector<Layout> Layouts(const Picture& pic)
{
    std::vector<Layout> out;
    if (pic.deep) {
        Layout same;
        same.colorType = pic.deepColorType;
        same.bitDepth = 16;
        out.push_back(std::move(same));
        return out;
    }
    const size_t count = size_t(pic.width) * pic.height;
    const png_byte* p = pic.data.data();
    bool opaque = true, grey = true;
    std::unordered_map<std::uint32_t, int> colours;
    for (size_t i = 0; i < count; ++i, p += 4) {
        opaque = opaque && p[3] == 255;
        grey = grey && p[0] == p[1] && p[1] == p[2];
        if (colours.size() <= 256)
            colours.emplace(std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3], 0);
    }

    Layout direct;
    const int channels = (grey ? 1 : 3) + (opaque ? 0 : 1);
    direct.colorType = grey ? (opaque ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA)
                            : (opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA);
    if (grey && opaque) {
        // The fewest bits that hold every level exactly: 1, 2 and 4 bits scale by 255, 85, 17.
        std::vector<png_byte> levels(count);
        for (size_t i = 0; i < count; ++i)
            levels[i] = pic.data[i * 4];
        direct.bitDepth = 8;
        for (int depth : {1, 2, 4}) {
            const int step = 255 / ((1 << depth) - 1);
            if (std::all_of(levels.begin(), levels.end(), [&](png_byte v) { return v % step == 0; })) {
                direct.bitDepth = depth;
                for (auto& v : levels)
                    v = static_cast<png_byte>(v / step);
                break;
            }
        }
        Pack(pic, levels, direct);
    } else {
        // The RGBA samples each form keeps: grey with alpha, colour, colour with alpha.
        static const int kKeep[3][4] = {{0, 3, -1, -1}, {0, 1, 2, -1}, {0, 1, 2, 3}};
        const int* keep = grey ? kKeep[0] : (opaque ? kKeep[1] : kKeep[2]);
        direct.rowBytes = size_t(pic.width) * channels;
        direct.rows.resize(direct.rowBytes * pic.height);
        png_bytep o = direct.rows.data();
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                *o++ = pic.data[i * 4 + keep[c]];
    }
    out.push_back(std::move(direct));

    if (colours.size() <= 256) {
        Layout indexed;
        indexed.colorType = PNG_COLOR_TYPE_PALETTE;
        std::vector<std::uint32_t> entries;
        for (const auto& [rgba, index] : colours)
            entries.push_back(rgba);
        // Translucent entries first, so that tRNS stops at the last of them.
        std::sort(entries.begin(), entries.end(), [](std::uint32_t a, std::uint32_t b) {
            const bool ta = (a & 0xFF) != 0xFF, tb = (b & 0xFF) != 0xFF;
            return ta != tb ? ta : a < b;
        });
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::uint32_t c = entries[i];
            colours[c] = static_cast<int>(i);
            indexed.palette.push_back(png_color{png_byte(c >> 24), png_byte(c >> 16), png_byte(c >> 8)});
            if ((c & 0xFF) != 0xFF)
                indexed.paletteAlpha.push_back(png_byte(c & 0xFF));
        }
        const size_t n = entries.size();
        indexed.bitDepth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
        std::vector<png_byte> indexes(count);
        p = pic.data.data();
        for (size_t i = 0; i < count; ++i, p += 4)
            indexes[i] = static_cast<png_byte>(
                colours[std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]]);
        Pack(pic, indexes, indexed);
        out.push_back(std::move(indexed));
    }
    return out;
}

std::vector<Trial> Trials(int level, const Layout& layout)
{
    constexpr int kAll = PNG_ALL_FILTERS;
    if (level <= 1) {
        // The usual advice: no filter for palettes and sub-byte samples, adaptive otherwise.
        const bool plain = layout.colorType == PNG_COLOR_TYPE_PALETTE || layout.bitDepth < 8;
        return {{plain ? PNG_FILTER_NONE : kAll, Z_DEFAULT_STRATEGY, 8}};
    }
    std::vector<int> filters = {PNG_FILTER_NONE, kAll};
    if (level >= 3)
        filters = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, kAll};
    std::vector<int> strategies = {Z_DEFAULT_STRATEGY, Z_FILTERED};
    if (level >= 4)
        strategies = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE};
    std::vector<int> memLevels = {9};
    if (level >= 4)
        memLevels = {8, 9};
    std::vector<Trial> out;
    for (int f : filters)
        for (int s : strategies)
            for (int m : memLevels)
                out.push_back({f, s, m});
    return out;
}

bool ReadFile(const std::filesystem::path& path, std::vector<png_byte>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Next to the file and renamed over it, so that a reader never sees half a picture.
bool ReplaceFile(const std::filesystem::path& path, const std::vector<png_byte>& bytes)
{
    std::filesystem::path temp = path;
    temp += ".mwopt";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error)
        std::filesystem::remove(temp, error);
    return !error;
}

} // namespace

// True when the file now holds the smallest form found (it may already have); false when it
// is no PNG this reads or cannot be rewritten, in which case it is left as it was.
extern "C" __attribute__((visibility("default"))) bool PNGOptimize(const char* path, int level)
{
    if (!path || !*path || level < 1)
        return false;
    try {
        const std::filesystem::path file = std::filesystem::u8path(path);
        std::vector<png_byte> original;
        Picture pic;
        if (!ReadFile(file, original) || !ReadPicture(original, pic))
            return false;
        std::vector<png_byte> best;
        std::vector<png_byte> candidate;
        for (const Layout& layout : Layouts(pic)) {
            for (const Trial& trial : Trials(std::min(level, 4), layout)) {
                if (Encode(pic, layout, trial, candidate) && (best.empty() || candidate.size() < best.size()))
                    best.swap(candidate);
            }
        }
        if (best.empty() || best.size() >= original.size())
            return !best.empty();
        return ReplaceFile(file, best);
    } catch (...) {
        return false;
    }
}
