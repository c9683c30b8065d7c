#include "platform/json/jsonutf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

// The conversions walk wxString's wide buffer directly.
static_assert(wxUSE_UNICODE_WCHAR && sizeof(wchar_t) == 4, "wxString must hold UTF-32");

namespace kxjson {

std::size_t DecodeUTF8(const unsigned char* p, const unsigned char* end, char32_t& cp) noexcept
{
    const std::size_t avail = static_cast<std::size_t>(end - p);
    if (avail == 0)
        return 0;
    const unsigned char c = p[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t len;
    char32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (avail < len)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool IsValidUTF8(std::string_view bytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: texts are mostly ASCII.
        std::uint64_t word;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0)) {
            p += 8;
            continue;
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        const std::size_t len = DecodeUTF8(p, end, cp);
        if (len == 0)
            return false;
        p += len;
    }
    return true;
}

void AppendUTF8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        const char b[2] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 2);
    } else if (cp < 0x10000) {
        const char b[3] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 3);
    } else {
        const char b[4] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                           static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 4);
    }
}

void AppendUTF8(std::string& out, const wxString& text)
{
    const wchar_t* p = text.wx_str();
    const std::size_t n = text.length();
    out.reserve(out.size() + n);
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i;
        while (j < n && static_cast<char32_t>(p[j]) < 0x80)
            ++j;
        if (j > i) {
            const std::size_t at = out.size();
            out.resize(at + (j - i));
            char* d = out.data() + at;
            for (std::size_t k = i; k < j; ++k)
                *d++ = static_cast<char>(p[k]);
            i = j;
        }
        if (i < n)
            AppendUTF8(out, static_cast<char32_t>(p[i++]));
    }
}

std::string ToUTF8(const wxString& text)
{
    std::string out;
    AppendUTF8(out, text);
    return out;
}

void AppendRepairedUTF8(std::string& out, std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    out.reserve(out.size() + bytes.size());
    while (p < end) {
        const auto* run = p;
        while (p < end && *p < 0x80)
            ++p;
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end)
            break;
        char32_t cp;
        const std::size_t len = DecodeUTF8(p, end, cp);
        if (len == 0) {
            AppendUTF8(out, kReplacement);
            ++p;
        } else {
            out.append(reinterpret_cast<const char*>(p), len);
            p += len;
        }
    }
}

std::string RepairedUTF8(std::string_view bytes)
{
    std::string out;
    AppendRepairedUTF8(out, bytes);
    return out;
}

namespace {

// Decodes into wide, which has room for utf8.size() characters; the number written.
std::size_t DecodeValidUTF8(std::string_view utf8, wchar_t* wide)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    std::size_t n = 0;
    while (p < end) {
        if (*p < 0x80) {
            wide[n++] = static_cast<wchar_t>(*p++);
            continue;
        }
        char32_t cp;
        const std::size_t len = DecodeUTF8(p, end, cp);
        if (len == 0) {
            cp = kReplacement;
            ++p;
        } else {
            p += len;
        }
        wide[n++] = static_cast<wchar_t>(cp);
    }
    return n;
}

} // namespace

// Decoding goes through a buffer the thread keeps, kKeptChars at a time.
constexpr std::size_t kKeptChars = 16384;

wchar_t* KeptWideBuffer()
{
    thread_local std::unique_ptr<wchar_t[]> kept;
    if (!kept)
        kept.reset(new wchar_t[kKeptChars]);
    return kept.get();
}

wxString FromValidUTF8(std::string_view utf8)
{
    // Reading string after string costs one allocation each (the wxString's), not two. Not
    // through a std::wstring: its zero fill would cost as much as the decoding.
    if (utf8.size() > kKeptChars) {
        wxString text;
        AssignValidUTF8(utf8, text);
        return text;
    }
    wchar_t* wide = KeptWideBuffer();
    return wxString(wide, DecodeValidUTF8(utf8, wide));
}

void AssignValidUTF8(std::string_view utf8, wxString& text)
{
    // Appended piece by piece into the string, which keeps its room when the caller reuses
    // it: a long text needs no second buffer of its length, and where fresh memory is dear,
    // no fresh memory at all.
    text.clear();
    text.reserve(utf8.size());
    wchar_t* wide = KeptWideBuffer();
    while (!utf8.empty()) {
        std::size_t piece = std::min(utf8.size(), kKeptChars);
        // Never through a character: back to the first byte of the one the piece would cut.
        if (piece < utf8.size())
            while (piece > 1 && (static_cast<unsigned char>(utf8[piece]) & 0xC0) == 0x80)
                --piece;
        text.append(wide, DecodeValidUTF8(utf8.substr(0, piece), wide));
        utf8.remove_prefix(piece);
    }
}

} // namespace kxjson
