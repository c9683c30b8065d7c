/*
 * Turns a value tree into JSON text in one recursive pass over a caller's string. Write empties
 * the string and lends it to a TextOut; WriteValue then picks the form for each type, and
 * WriteArray and WriteObject call back into it one level deeper. That level, with the flags the
 * constructor works out from the style, decides line breaks and indentation. The string has its
 * true length only after the TextOut is destroyed, so it must not be read before then.
 */
#include "platform/json/jsonwriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/json/jsonstorage.h"
#include "platform/json/jsonutf8.h"

namespace kxjson {

// Appends to a std::string through a pointer: the string is grown ahead in large steps and
// cut to what was written at the end, so that no small write checks and moves the string.
class TextOut
{
public:
    // Takes over the capacity the string already has, so a reused string may need no allocation.
    // Bytes from m_p on are filler until written.
    explicit TextOut(std::string& text) : m_text(text)
    {
        m_text.resize(std::max<std::size_t>(m_text.capacity(), 256));
        m_p = m_text.data();
        m_end = m_p + m_text.size();
    }
    ~TextOut() { m_text.resize(static_cast<std::size_t>(m_p - m_text.data())); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    // Room for n more bytes at the returned position; Advance says how many were written.
    char* Room(std::size_t n)
    {
        // Growing may move the buffer, so a pointer from an earlier Room call must not be used
        // after another Room or Put.
        if (static_cast<std::size_t>(m_end - m_p) < n)
            Grow(n);
        return m_p;
    }
    void Advance(char* to) noexcept { m_p = to; }
    // The comma sequences the two steps: Room may replace m_p, and only then is it moved on.
    void Put(char c) { *Room(1) = c, ++m_p; }
    void Put(std::string_view s)
    {
        if (s.empty())
            return; // its data may be null
        char* p = Room(s.size());
        std::memcpy(p, s.data(), s.size());
        m_p = p + s.size();
    }
    void PutRepeated(char c, std::size_t n)
    {
        char* p = Room(n);
        std::memset(p, c, n);
        m_p = p + n;
    }

private:
    void Grow(std::size_t n)
    {
        // The offset is taken before the resize, which may leave m_p dangling. With 256 bytes of
        // room and 250 used, asking for 10 more doubles to 512, while asking for 300 gives 550.
        const std::size_t used = static_cast<std::size_t>(m_p - m_text.data());
        m_text.resize(std::max(used + n, m_text.size() * 2));
        m_p = m_text.data() + used;
        m_end = m_text.data() + m_text.size();
    }

    std::string& m_text;
    char* m_p;
    char* m_end;
};

} // namespace kxjson

namespace {

using kxjson::Storage;
using kxjson::TextOut;

bool IsIdentifier(std::string_view name)
{
    if (name.empty())
        return false;
    const auto isStart = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; };
    return isStart(name[0]) && std::all_of(name.begin() + 1, name.end(), [&](char c) {
               return isStart(c) || (c >= '0' && c <= '9');
           });
}

// The first byte at or after p that may need escaping: '"', '\\', a control character, or a
// byte from 0x80 up (of which only the lead byte of U+2028 and U+2029, 0xE2, may).
const char* ScanVerbatim(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                                         _mm_cmplt_epi8(x, space)); // signed: also 0x80 and up
        const int mask = _mm_movemask_epi8(hit);
        // Bit i of the mask stands for byte i, so the lowest set bit is the first hit: mask 0x48
        // gives offset 3. The zero test must come first, as __builtin_ctz(0) is undefined.
        if (mask)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    // Handles the last 15 bytes or fewer, which a 16-byte load would overrun, or the whole text
    // without SSE2.
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
            break;
    }
    return p;
}

// Bytes from run to p are waiting to be copied unchanged; they are flushed in one piece when an
// escape is due and once more at the end. For a"b the pieces are a, then \", then b.
void WriteString(TextOut& out, std::string_view s)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.Put('"');
    const char* p = s.data();
    const char* end = p + s.size();
    const char* run = p;
    while (p < end) {
        p = ScanVerbatim(p, end);
        if (p == end)
            break;
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            // U+2028 and U+2029 are E2 80 A8 and E2 80 A9; other bytes from 0x80 up stay.
            if (c == 0xE2 && end - p >= 3 && static_cast<unsigned char>(p[1]) == 0x80 &&
                (static_cast<unsigned char>(p[2]) == 0xA8 || static_cast<unsigned char>(p[2]) == 0xA9)) {
                out.Put(std::string_view(run, static_cast<std::size_t>(p - run)));
                out.Put(static_cast<unsigned char>(p[2]) == 0xA8 ? "\\u2028" : "\\u2029");
                p += 3;
                run = p;
            } else {
                // The byte stays in the pending run because run is not moved. The euro sign, E2 82
                // AC, passes here three times and is copied as it is.
                ++p;
            }
            continue;
        }
        out.Put(std::string_view(run, static_cast<std::size_t>(p - run)));
        ++p;
        run = p;
        switch (c) {
        case '"':
            out.Put("\\\"");
            break;
        case '\\':
            out.Put("\\\\");
            break;
        case '\b':
            out.Put("\\b");
            break;
        case '\f':
            out.Put("\\f");
            break;
        case '\n':
            out.Put("\\n");
            break;
        case '\r':
            out.Put("\\r");
            break;
        case '\t':
            out.Put("\\t");
            break;
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            out.Put(std::string_view(esc, 6));
            break;
        }
        }
    }
    out.Put(std::string_view(run, static_cast<std::size_t>(end - run)));
    out.Put('"');
}

void WriteDouble(TextOut& out, double d)
{
    // JSON has no notation for NaN or infinity, so such a double does not come back as a number.
    if (!std::isfinite(d)) {
        out.Put("null");
        return;
    }
    char* p = out.Room(32);
    // Gives the shortest text that reads back as the same double. The limit of 30 leaves two of
    // the 32 bytes for the ".0" below: 5.0 comes out as "5" and becomes "5.0", so that it is not
    // read as an integer.
    const auto r = std::to_chars(p, p + 30, d);
    const std::string_view text(p, static_cast<std::size_t>(r.ptr - p));
    char* q = r.ptr;
    if (text.find_first_of(".e") == std::string_view::npos) {
        *q++ = '.';
        *q++ = '0';
    }
    out.Advance(q);
}

template <class Integer>
void WriteInteger(TextOut& out, Integer i)
{
    // The longest 64-bit values take 20 characters, sign included, so the conversion cannot run
    // out of room.
    char* p = out.Room(24);
    out.Advance(std::to_chars(p, p + 24, i).ptr);
}

} // namespace

// Negative widths become 0, since a later cast to size_t would make them huge. m_spaces is
// computed from m_lines, so m_lines must be declared before it in the class.
wxJSONWriter::wxJSONWriter(int style, int indent, int step)
    : m_style(style), m_indent(std::max(indent, 0)), m_step(std::max(step, 0)),
      m_lines((style & wxJSONWRITER_STYLED) && !(style & wxJSONWRITER_NO_LINEFEEDS)),
      m_spaces(m_lines && !(style & wxJSONWRITER_NO_INDENTATION))
{
}

void wxJSONWriter::Write(const wxJSONValue& value, std::string& utf8) const
{
    utf8.clear();
    if (!value.IsValid())
        return;
    TextOut out(utf8);
    // NewLine indents every later line; the first has no line break before it and is indented
    // here.
    if (m_spaces)
        out.PutRepeated(' ', static_cast<std::size_t>(m_indent));
    WriteValue(out, value, 0);
    if (m_lines)
        out.Put('\n');
}

void wxJSONWriter::Write(const wxJSONValue& value, wxString& text) const
{
    // The UTF-8 form is kept by the thread, like the wide text by a caller that reuses it.
    thread_local std::string utf8;
    Write(value, utf8);
    kxjson::AssignValidUTF8(utf8, text);
    // Clearing would keep the capacity, so after a very large text the swap gives the memory back.
    if (utf8.capacity() > 8 * 1024 * 1024)
        std::string().swap(utf8);
}

void wxJSONWriter::NewLine(TextOut& out, int level) const
{
    out.Put('\n');
    // With indent 2 and step 3, level 2 starts after 8 spaces.
    if (m_spaces)
        out.PutRepeated(' ', static_cast<std::size_t>(m_indent + level * m_step));
}

void wxJSONWriter::WriteValue(TextOut& out, const wxJSONValue& value, int level) const
{
    switch (value.GetType()) {
    case wxJSONTYPE_INVALID: // only inside arrays: the root writes nothing, objects skip it
    case wxJSONTYPE_NULL:
        out.Put("null");
        break;
    case wxJSONTYPE_BOOL:
        out.Put(Storage::BoolOf(value) ? std::string_view("true") : std::string_view("false"));
        break;
    case wxJSONTYPE_INT:
        WriteInteger(out, Storage::IntOf(value));
        break;
    case wxJSONTYPE_UINT:
        // Without the sign, an unsigned 7 and a signed 7 give the same text, and the reader makes
        // both signed.
        if (m_style & wxJSONWRITER_RECOGNIZE_UNSIGNED)
            out.Put('+');
        WriteInteger(out, Storage::UIntOf(value));
        break;
    case wxJSONTYPE_DOUBLE:
        WriteDouble(out, Storage::DoubleOf(value));
        break;
    case wxJSONTYPE_STRING:
        WriteString(out, Storage::StringOf(value));
        break;
    case wxJSONTYPE_ARRAY:
        WriteArray(out, value, level);
        break;
    case wxJSONTYPE_OBJECT:
        WriteObject(out, value, level);
        break;
    }
}

void wxJSONWriter::WriteArray(TextOut& out, const wxJSONValue& value, int level) const
{
    const wxJSONArray elements = value.AsArray();
    out.Put('[');
    // Returns before any line break, so an empty array stays "[]" in styled output too.
    if (elements.empty()) {
        out.Put(']');
        return;
    }
    bool first = true;
    for (const wxJSONValue& element : elements) {
        if (!first)
            out.Put(',');
        first = false;
        if (m_lines)
            NewLine(out, level + 1);
        // An invalid element is written as null rather than skipped, so later elements keep their
        // index.
        WriteValue(out, element, level + 1);
    }
    if (m_lines)
        NewLine(out, level);
    out.Put(']');
}

void wxJSONWriter::WriteObject(TextOut& out, const wxJSONValue& value, int level) const
{
    out.Put('{');
    bool first = true;
    // The block is null while the object is empty, which leaves just "{}".
    if (const kxjson::Block* block = Storage::BlockOf(value)) {
        const kxjson::Member* members = block->Members();
        for (std::uint32_t i = 0; i < block->size; ++i) {
            const wxJSONValue& member = members[i].value;
            if (!member.IsValid())
                continue;
            // The comma depends on what was written, not on i: if member 0 is invalid and skipped,
            // member 1 must not start with one.
            if (!first)
                out.Put(',');
            first = false;
            if (m_lines)
                NewLine(out, level + 1);
            WriteKey(out, members[i].key.View());
            out.Put(':');
            if (m_lines)
                out.Put(' ');
            WriteValue(out, member, level + 1);
        }
    }
    // When every member was skipped, first is still true and the braces stay together.
    if (m_lines && !first)
        NewLine(out, level);
    out.Put('}');
}

void wxJSONWriter::WriteKey(TextOut& out, std::string_view key) const
{
    if ((m_style & wxJSONWRITER_UNQUOTED_KEYS) && IsIdentifier(key))
        out.Put(key);
    else
        WriteString(out, key);
}
