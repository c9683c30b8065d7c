/*
 * Works out a picture's width and height from the first bytes of its file, so that the pixel limit
 * is checked before wxImage decodes anything. kxReadImageHeader reads up to 64 KiB and hands them
 * to HeaderSize, which recognises the format, mostly by signature, and picks the matching parser.
 * Only TIFF goes back to the open file, because its directory can lie past those bytes.
 * kxLoadCheckedImage decodes only what passed, so a format HeaderSize does not know is refused
 * even if wxImage has a decoder for it.
 */
#include "graphics/image/kximageheader.h"

#include <algorithm>
#include <array>
#include <vector>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

namespace {

std::uint32_t HeaderBE32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t HeaderBE16(const unsigned char* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
std::uint32_t HeaderLE16(const unsigned char* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
// Signed because BMP stores signed sizes; the TIFF reader casts the result back to unsigned.
std::int32_t HeaderLE32(const unsigned char* p)
{
    return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                        (std::uint32_t(p[3]) << 24));
}

// The size of the first frame header (SOF0..SOF15 but DHT, JPG, DAC) of a JPEG stream.
bool HeaderJpegSize(const std::vector<unsigned char>& b, wxSize& size)
{
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) {
            ++i;
            continue;
        }
        const unsigned marker = b[i + 1];
        if (marker == 0xFF) {
            // Extra 0xFF bytes may pad the space before a marker, so only one byte is passed and
            // the next is tried as the marker's start.
            ++i;
            continue;
        }
        // These markers stand alone with no length field; treating them as segments would take the
        // following bytes for a length and lose the way.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const size_t length = HeaderBE16(&b[i + 2]);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // After marker and length come one precision byte, then the height at 5 and the width
            // at 7, so nine bytes must be present.
            if (i + 9 > b.size())
                return false;
            size = wxSize(int(HeaderBE16(&b[i + 7])), int(HeaderBE16(&b[i + 5])));
            return true;
        }
        if (length < 2)
            return false;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20. Jumping over whole segments also keeps the frame header of an
        // embedded thumbnail from being taken for the picture's.
        i += 2 + length;
    }
    return false;
}

// TIFF: ImageWidth (256) and ImageLength (257) of the first directory, which writers often put
// after the pixel data, so it is read from the file at its offset.
bool HeaderTiffSize(wxFFile& file, const std::vector<unsigned char>& b, wxSize& size)
{
    const bool little = b[0] == 'I';
    const auto u16 = [little](const unsigned char* p) { return little ? HeaderLE16(p) : HeaderBE16(p); };
    const auto u32 = [little](const unsigned char* p) {
        return little ? std::uint32_t(HeaderLE32(p)) : HeaderBE32(p);
    };
    unsigned char countBytes[2];
    if (!file.Seek(wxFileOffset(u32(&b[4]))) || file.Read(countBytes, 2) != 2)
        return false;
    // The cap holds the buffer to 4096 * 12 = 49152 bytes whatever count the file states; entries
    // beyond it are not looked at.
    const size_t count = std::min<size_t>(u16(countBytes), 4096);
    std::vector<unsigned char> entries(count * 12);
    if (file.Read(entries.data(), entries.size()) != entries.size())
        return false;
    long width = -1, height = -1;
    for (size_t e = 0; e < count; ++e) {
        const unsigned char* entry = &entries[e * 12];
        const unsigned tag = u16(entry), type = u16(entry + 2);
        if ((tag != 256 && tag != 257) || (type != 3 && type != 4))
            continue;
        // A single value of type 3 (16 bits) or 4 (32 bits) lies in the entry itself, at its start
        // in either byte order, so a short is read from the first two bytes.
        const std::uint32_t value = type == 3 ? u16(entry + 8) : u32(entry + 8);
        if (value > 0x7FFFFFFF)
            return false;
        (tag == 256 ? width : height) = long(value);
    }
    if (width < 0 || height < 0)
        return false;
    size = wxSize(int(width), int(height));
    return true;
}

// The first two decimal numbers of a PNM header after its magic; '#' starts a comment that runs
// to the end of the line.
bool HeaderTextNumbers(const std::vector<unsigned char>& b, size_t from, wxSize& size)
{
    long values[2] = {0, 0};
    size_t i = from;
    for (long& value : values) {
        while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n' || b[i] == '#')) {
            if (b[i] == '#')
                while (i < b.size() && b[i] != '\n')
                    ++i;
            else
                ++i;
        }
        if (i >= b.size() || b[i] < '0' || b[i] > '9')
            return false;
        for (; i < b.size() && b[i] >= '0' && b[i] <= '9'; ++i) {
            value = value * 10 + (b[i] - '0');
            if (value > 0x7FFFFFFF)
                return false;
        }
    }
    size = wxSize(int(values[0]), int(values[1]));
    return true;
}

// Tests run in order and the first match decides: when its parser fails, no later format is tried.
// Each test checks n before it indexes b.
bool HeaderSize(wxFFile& file, const wxString& extension, const std::vector<unsigned char>& b, wxSize& size)
{
    const size_t n = b.size();
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 24 && std::equal(std::begin(kPng), std::end(kPng), b.begin()) && b[12] == 'I' && b[13] == 'H' &&
        b[14] == 'D' && b[15] == 'R') {
        const std::uint32_t w = HeaderBE32(&b[16]), h = HeaderBE32(&b[20]);
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF)
            return false;
        size = wxSize(int(w), int(h));
        return true;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8)
        return HeaderJpegSize(b, size);
    if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') {
        size = wxSize(int(HeaderLE16(&b[6])), int(HeaderLE16(&b[8])));
        return true;
    }
    if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
        // A header size of 12 marks the old BMP layout with 16-bit sizes. In the others a negative
        // height means rows stored top first, so -480 becomes 480; INT32_MIN has no positive
        // counterpart and is refused before the negation.
        const std::int32_t headerSize = HeaderLE32(&b[14]);
        if (headerSize == 12) {
            size = wxSize(int(HeaderLE16(&b[18])), int(HeaderLE16(&b[20])));
            return true;
        }
        const std::int32_t w = HeaderLE32(&b[18]), h = HeaderLE32(&b[22]);
        if (w < 0 || h == INT32_MIN)
            return false;
        size = wxSize(w, h < 0 ? -h : h);
        return true;
    }
    // TGA has no signature: its name and a header a TGA reader takes. Before
    // the icon test, which an uncompressed true-colour TGA header passes too.
    if (n >= 18 && extension.IsSameAs("tga", false) && b[1] <= 1 &&
        (b[2] == 1 || b[2] == 2 || b[2] == 3 || b[2] == 9 || b[2] == 10 || b[2] == 11)) {
        size = wxSize(int(HeaderLE16(&b[12])), int(HeaderLE16(&b[14])));
        return true;
    }
    // ICO (type 1) and CUR (type 2): the largest entry of the directory; 0 stands for 256.
    if (n >= 6 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || b[2] == 2) && b[3] == 0) {
        const size_t count = HeaderLE16(&b[4]);
        if (count == 0 || n < 6 + count * 16)
            return false;
        int w = 0, h = 0;
        for (size_t e = 0; e < count; ++e) {
            const unsigned char* entry = &b[6 + e * 16];
            const int ew = entry[0] ? entry[0] : 256, eh = entry[1] ? entry[1] : 256;
            if (std::int64_t(ew) * eh > std::int64_t(w) * h) {
                w = ew;
                h = eh;
            }
        }
        size = wxSize(w, h);
        return true;
    }
    if (n >= 8 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                   (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42)))
        return HeaderTiffSize(file, b, size);
    if (n >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && (b[2] == ' ' || b[2] == '\n' || b[2] == '\r' || b[2] == '\t'))
        return HeaderTextNumbers(b, 2, size);
    // PCX: the window's inclusive corners.
    if (n >= 128 && b[0] == 0x0A && b[1] <= 5 && b[1] != 1 && b[2] == 1) {
        // Corners 0 and 639 give 640. Reversed corners can give 0 or less, which kxReadImageHeader
        // reports as TooLarge.
        size = wxSize(int(HeaderLE16(&b[8])) - int(HeaderLE16(&b[4])) + 1,
                      int(HeaderLE16(&b[10])) - int(HeaderLE16(&b[6])) + 1);
        return true;
    }
    // IFF ILBM or PBM: the bitmap header chunk.
    if (n >= 12 && std::equal(b.begin(), b.begin() + 4, "FORM") &&
        (std::equal(b.begin() + 8, b.begin() + 12, "ILBM") || std::equal(b.begin() + 8, b.begin() + 12, "PBM "))) {
        for (size_t at = 12; at + 12 <= n;) {
            const std::uint32_t length = HeaderBE32(&b[at + 4]);
            if (std::equal(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at) + 4, "BMHD")) {
                size = wxSize(int(HeaderBE16(&b[at + 8])), int(HeaderBE16(&b[at + 10])));
                return true;
            }
            if (length > n)
                return false;
            // Chunk data is padded to an even length: a chunk of 21 bytes takes 8 + 21 + 1 = 30.
            // The bound on length above keeps this 32-bit sum from wrapping round to a short step.
            at += 8 + length + (length & 1);
        }
        return false;
    }
    return false;
}

} // namespace

KXImageHeaderResult kxReadImageHeader(const wxString& path, wxSize& size)
{
    wxLogNull quiet;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return KXImageHeaderResult::Unknown;
    std::vector<unsigned char> bytes(64 * 1024);
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    if (!HeaderSize(file, wxFileName(path).GetExt(), bytes, size))
        return KXImageHeaderResult::Unknown;
    // The product is taken in 64 bits. 8192 x 8192 is exactly the limit and passes; 8193 x 8192
    // does not. On TooLarge, size still holds what the header stated.
    if (size.x <= 0 || size.y <= 0 || std::int64_t(size.x) * size.y > kxMAX_IMAGE_PIXELS)
        return KXImageHeaderResult::TooLarge;
    return KXImageHeaderResult::Ok;
}

bool kxLoadCheckedImage(const wxString& path, wxImage& image)
{
    wxSize size;
    if (kxReadImageHeader(path, size) != KXImageHeaderResult::Ok)
        return false;
    wxLogNull quiet;
    // Decoding into a local image leaves the caller's alone when it fails.
    wxImage loaded;
    if (!loaded.LoadFile(path, wxBITMAP_TYPE_ANY) || !loaded.IsOk())
        return false;
    image = loaded;
    return true;
}
