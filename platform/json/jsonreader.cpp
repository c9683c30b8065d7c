#include "platform/json/jsonreader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/json/jsonstorage.h"
#include "platform/json/jsonutf8.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == '$';
}
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsCloserOrComma(char c) { return c == ',' || c == '}' || c == ']'; }

// How a character is shown in a message: printable ASCII as itself, anything else by number,
// so that a message never carries broken or invisible bytes.
wxString Describe(const char* p, const char* end)
{
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F)
        return wxString::Format("'%c'", c);
    char32_t cp;
    if (kxjson::DecodeUTF8(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end), cp))
        return wxString::Format("U+%04X", static_cast<unsigned>(cp));
    return wxString::Format("byte 0x%02X", static_cast<unsigned>(c));
}

// The first byte at or after p that ends a plain run inside a string: '"', '\\', a control
// character or a byte of a multi-byte sequence.
const char* ScanPlain(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed: bytes from 0x80 up count as negative, so one test finds them and the controls.
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                                         _mm_cmplt_epi8(x, space));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            break;
    }
    return p;
}

using kxjson::RawMember;
using kxjson::RawValue;
using kxjson::Storage;

// Elements and members waiting for their container to close, kept per thread so that their
// room is reused from parse to parse. Plain bytes: what they hold lies in the parse's arena.
struct Pending
{
    std::vector<RawValue> elements;
    std::vector<RawMember> members;
};
thread_local Pending t_pending;

} // namespace

// One parse: a recursive descent over UTF-8 bytes that records errors and warnings as it goes
// and recovers so that one fault does not hide the rest. Every step either consumes input
// or ends its loop, and nesting is bounded, so any input terminates without deep recursion.
//
// The tree is built in an arena that the root takes over at the end. Each container is
// allocated once, at its exact size, when it closes: until then its elements or members wait
// on the per-thread stacks above.
class wxJSONParser
{
public:
    wxJSONParser(std::string_view text, int flags, std::size_t maxErrors, wxArrayString& errors,
                 wxArrayString& warnings)
        : m_begin(text.data()), m_p(text.data()), m_end(text.data() + text.size()), m_flags(flags),
          m_maxErrors(maxErrors), m_errors(errors), m_warnings(warnings), m_elements(t_pending.elements),
          m_members(t_pending.members)
    {
    }

    void Run(wxJSONValue& root)
    {
        if (m_end - m_p >= 3 && std::string_view(m_p, 3) == "\xEF\xBB\xBF")
            m_p += 3;
        m_begin = m_p;
        if (!SkipSpace()) {
            if (!m_stop)
                Error(m_p, "the text holds no JSON value");
            return;
        }
        // A compact text needs about twice its size in nodes; later chunks grow as needed.
        auto arena = std::make_unique<kxjson::Arena>(static_cast<std::size_t>(m_end - m_p) * 2);
        m_arena = arena.get();
        {
            const PendingGuard guard;
            Storage::Assign(root, ParseValue());
        }
        Storage::AdoptArena(root, arena.release());
        if (!m_stop && SkipSpace())
            Error(m_p, wxString::Format("unexpected %s after the JSON value", Describe(m_p, m_end)));
    }

private:
    const char* m_begin;
    const char* m_p;
    const char* m_end;
    int m_flags;
    std::size_t m_maxErrors;
    wxArrayString& m_errors;
    wxArrayString& m_warnings;
    bool m_stop = false;
    int m_depth = 0;
    std::string m_closers; // the closing characters the open containers wait for, innermost last
    kxjson::Arena* m_arena = nullptr;
    std::string m_buffer; // a string that had to be rewritten (escapes, bad bytes, line breaks)
    std::vector<RawValue>& m_elements;
    std::vector<RawMember>& m_members;

    // Drops what a failed parse left waiting; it all lies in the arena.
    struct PendingGuard
    {
        std::size_t elements = t_pending.elements.size();
        std::size_t members = t_pending.members.size();
        ~PendingGuard()
        {
            t_pending.elements.resize(elements);
            t_pending.members.resize(members);
        }
    };

    wxString Where(const char* at) const
    {
        int line = 1;
        const char* lineStart = m_begin;
        for (const char* p = m_begin; p < at; ++p) {
            if (*p == '\n') {
                ++line;
                lineStart = p + 1;
            }
        }
        int column = 1;
        for (const char* p = lineStart; p < at; ++p) {
            if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
                ++column;
        }
        return wxString::Format("line %d, column %d: ", line, column);
    }

    void Error(const char* at, const wxString& message)
    {
        if (m_errors.size() < m_maxErrors)
            m_errors.push_back(Where(at) + message);
        if (m_errors.size() >= m_maxErrors)
            m_stop = true;
    }

    void Warning(const char* at, const wxString& message)
    {
        if (m_warnings.size() < m_maxErrors)
            m_warnings.push_back(Where(at) + message);
    }

    // What a tolerant flag allows is a warning; without the flag the same thing is an error.
    void Tolerate(int flag, const char* at, const wxString& message)
    {
        if (m_flags & flag)
            Warning(at, message);
        else
            Error(at, message);
    }

    // Skips white space and comments. True when a character follows.
    bool SkipSpace()
    {
        if (m_p < m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c > ' ' && c != '/')
                return true;
        }
        return SkipSpaceSlow();
    }

    bool SkipSpaceSlow()
    {
        while (m_p < m_end) {
            const char c = *m_p;
            if (IsSpace(c)) {
                ++m_p;
                continue;
            }
            if (c != '/' || m_end - m_p < 2 || (m_p[1] != '/' && m_p[1] != '*'))
                return true;
            if (!(m_flags & wxJSONREADER_ALLOW_COMMENTS))
                Error(m_p, "comments are not allowed");
            const char* after = CommentEnd(m_p);
            if (!after) {
                Error(m_p, "comment not closed by \"*/\"");
                after = m_end;
            }
            m_p = after;
            if (m_stop)
                return false;
        }
        return false;
    }

    // p is at "//" or "/*"; the first character after the comment, or null for an open "/*".
    const char* CommentEnd(const char* p) const
    {
        if (p[1] == '/') {
            const char* nl = std::find(p + 2, m_end, '\n');
            return nl == m_end ? m_end : nl + 1;
        }
        const std::string_view rest(p + 2, static_cast<std::size_t>(m_end - p - 2));
        const std::size_t close = rest.find("*/");
        return close == std::string_view::npos ? nullptr : p + 2 + close + 2;
    }

    // Looks past white space and comments without reporting anything.
    const char* PeekPastSpace(const char* p) const
    {
        while (p < m_end) {
            if (IsSpace(*p)) {
                ++p;
            } else if (*p == '/' && m_end - p >= 2 && (p[1] == '/' || p[1] == '*')) {
                p = CommentEnd(p);
                if (!p)
                    return m_end;
            } else {
                break;
            }
        }
        return p;
    }

    // Steps over a token that cannot be read; always consumes at least one byte.
    void SkipJunk()
    {
        ++m_p;
        while (m_p < m_end && !IsSpace(*m_p) && !IsCloserOrComma(*m_p) && *m_p != ':' && *m_p != '"' &&
               *m_p != '{' && *m_p != '[')
            ++m_p;
    }

    // Never consumes ',', '}' or ']' (those belong to the container); consumes anything else.
    // An invalid value when nothing could be read.
    RawValue ParseValue()
    {
        const char c = *m_p;
        switch (c) {
        case '{':
            return ParseObject();
        case '[':
            return ParseArray();
        case '"':
            return ParseStringValue();
        case '-':
        case '+':
            return ParseNumber();
        default:
            break;
        }
        if (IsDigit(c))
            return ParseNumber();
        if (IsWordChar(c))
            return ParseWord();
        if (IsCloserOrComma(c)) {
            Error(m_p, "value expected");
        } else {
            Error(m_p, wxString::Format("unexpected %s", Describe(m_p, m_end)));
            SkipJunk();
        }
        return {};
    }

    bool EnterContainer(char closer)
    {
        if (m_depth >= wxJSONReader::kMaxDepth) {
            Error(m_p, wxString::Format("nesting deeper than %d levels", wxJSONReader::kMaxDepth));
            m_stop = true;
            return false;
        }
        ++m_p;
        ++m_depth;
        m_closers.push_back(closer);
        return true;
    }

    void LeaveContainer()
    {
        --m_depth;
        m_closers.pop_back();
    }

    // At a closing character that is not the one the innermost container waits for.
    void CloseMismatched(char expected)
    {
        const char found = *m_p;
        const auto outer = m_closers.end() - 1;
        if (std::find(m_closers.begin(), outer, found) != outer) {
            // An enclosing container waits for it: ours was just not closed.
            Tolerate(wxJSONREADER_MISSING, m_p, wxString::Format("missing '%c'", expected));
            return;
        }
        Tolerate(wxJSONREADER_MISSING, m_p, wxString::Format("'%c' where '%c' was expected", found, expected));
        ++m_p;
    }

    RawValue ParseArray()
    {
        if (!EnterContainer(']'))
            return {};
        const std::size_t base = m_elements.size();
        bool any = false;
        bool afterComma = false;
        while (!m_stop) {
            if (!SkipSpace()) {
                if (!m_stop)
                    Tolerate(wxJSONREADER_MISSING, m_p, "missing ']' at the end of the text");
                break;
            }
            const char c = *m_p;
            if (c == ']' || c == '}') {
                if (afterComma)
                    Tolerate(wxJSONREADER_MISSING, m_p, "',' before the end of an array");
                if (c == ']')
                    ++m_p;
                else
                    CloseMismatched(']');
                break;
            }
            if (c == ',') {
                if (!any || afterComma)
                    Tolerate(wxJSONREADER_MISSING, m_p, "value missing before ','");
                ++m_p;
                afterComma = true;
                continue;
            }
            if (any && !afterComma)
                Tolerate(wxJSONREADER_MISSING, m_p, "missing ',' between array elements");
            const RawValue element = ParseValue();
            if (element.IsValid())
                m_elements.push_back(element);
            any = true;
            afterComma = false;
        }
        LeaveContainer();
        const std::size_t count = m_elements.size() - base;
        kxjson::Block* block = nullptr;
        if (count) {
            block = Storage::NewBlock(count, false, m_arena);
            std::memcpy(static_cast<void*>(block->Elements()), &m_elements[base], count * sizeof(RawValue));
            block->size = static_cast<std::uint32_t>(count);
            m_elements.resize(base);
        }
        return Storage::Raw(wxJSONTYPE_ARRAY, reinterpret_cast<std::uintptr_t>(block));
    }

    // The members of one object waiting at members[base...], found by name. Past a few
    // members the names go into an index, so that many members do not make the search quadratic.
    struct PendingNames
    {
        std::vector<RawMember>& members;
        std::size_t base;
        std::uint64_t bits = 0;           // NameBit of every name so far
        std::vector<std::uint32_t> slots; // positions + 1 by name hash; empty while small

        RawMember& At(std::size_t i) const { return members[i]; }

        // The position of the member with this name (whose NameBit is bit), or -1.
        std::ptrdiff_t Find(const kxjson::Key& key, std::uint64_t bit) const
        {
            const std::size_t count = members.size() - base;
            if (slots.empty()) {
                if (!(bits & bit))
                    return -1;
                for (std::size_t i = 0; i < count; ++i) {
                    if (At(base + i).key.Same(key))
                        return static_cast<std::ptrdiff_t>(i);
                }
                return -1;
            }
            const std::size_t mask = slots.size() - 1;
            for (std::size_t s = kxjson::Storage::Hash(key) & mask; slots[s] != 0; s = (s + 1) & mask) {
                if (At(base + slots[s] - 1).key.Same(key))
                    return slots[s] - 1;
            }
            return -1;
        }

        // After a new member was pushed.
        void Added(std::uint64_t bit)
        {
            const std::size_t count = members.size() - base;
            bits |= bit;
            if (count <= kxjson::Block::kIndexFrom)
                return;
            if (count * 2 > slots.size()) {
                slots.assign(std::max<std::size_t>(64, slots.size() * 4), 0);
                for (std::size_t i = 0; i < count; ++i)
                    Insert(i);
            } else {
                Insert(count - 1);
            }
        }

        void Insert(std::size_t i)
        {
            const std::size_t mask = slots.size() - 1;
            std::size_t s = kxjson::Storage::Hash(At(base + i).key) & mask;
            while (slots[s] != 0)
                s = (s + 1) & mask;
            slots[s] = static_cast<std::uint32_t>(i + 1);
        }
    };

    RawValue ParseObject()
    {
        if (!EnterContainer('}'))
            return {};
        PendingNames pending{m_members, m_members.size(), 0, {}};
        bool any = false;
        bool afterComma = false;
        while (!m_stop) {
            if (!SkipSpace()) {
                if (!m_stop)
                    Tolerate(wxJSONREADER_MISSING, m_p, "missing '}' at the end of the text");
                break;
            }
            const char c = *m_p;
            if (c == '}' || c == ']') {
                if (afterComma)
                    Tolerate(wxJSONREADER_MISSING, m_p, "',' before the end of an object");
                if (c == '}')
                    ++m_p;
                else
                    CloseMismatched('}');
                break;
            }
            if (c == ',') {
                if (!any || afterComma)
                    Tolerate(wxJSONREADER_MISSING, m_p, "member missing before ','");
                ++m_p;
                afterComma = true;
                continue;
            }
            if (any && !afterComma)
                Tolerate(wxJSONREADER_MISSING, m_p, "missing ',' between object members");
            any = true;
            afterComma = false;
            if (c != '"') {
                Error(m_p, "member name expected (a string in double quotes)");
                SkipBadMember();
                continue;
            }
            const char* keyAt = m_p;
            std::string_view name;
            if (!ParseString(name))
                continue; // not closed: the text has ended
            const kxjson::Key key =
                name.size() <= kxjson::Key::kInside ? kxjson::Key::Inside(name) : Storage::MakeKey(name, m_arena);
            // A member without its ':' or without its value is tolerated; a lone name is not.
            const bool atEnd = !SkipSpace();
            if (m_stop)
                break;
            if (!atEnd && *m_p == ':') {
                ++m_p;
                if (!SkipSpace()) {
                    if (!m_stop)
                        Tolerate(wxJSONREADER_MISSING, m_p, "value missing after ':'");
                    continue;
                }
                if (IsCloserOrComma(*m_p)) {
                    Tolerate(wxJSONREADER_MISSING, m_p, "member without a value");
                    continue;
                }
            } else if (atEnd || IsCloserOrComma(*m_p)) {
                Error(m_p, "member name without ':' and value");
                continue;
            } else {
                Tolerate(wxJSONREADER_MISSING, m_p, "missing ':' after a member name");
            }
            const RawValue value = ParseValue();
            if (!value.IsValid())
                continue;
            const std::uint64_t bit = Storage::NameBit(key);
            const std::ptrdiff_t same = pending.Find(key, bit);
            if (same >= 0) {
                // The first place, the last value; the value it replaces lies in the arena.
                pending.At(pending.base + std::size_t(same)).value = value;
                Warning(keyAt, "member name given more than once; the last value is kept");
                continue;
            }
            m_members.push_back(RawMember{key, value});
            pending.Added(bit);
        }
        LeaveContainer();
        const std::size_t count = m_members.size() - pending.base;
        kxjson::Block* block = nullptr;
        if (count) {
            block = Storage::NewBlock(count, true, m_arena);
            std::memcpy(static_cast<void*>(block->Members()), &m_members[pending.base], count * sizeof(RawMember));
            block->size = static_cast<std::uint32_t>(count);
            block->names = pending.bits;
            m_members.resize(pending.base);
            Storage::NewIndex(*block, m_arena);
        }
        return Storage::Raw(wxJSONTYPE_OBJECT, reinterpret_cast<std::uintptr_t>(block));
    }

    // After a member name that is not a string: skip it and the value that may follow.
    void SkipBadMember()
    {
        SkipJunk();
        if (!SkipSpace() || *m_p != ':')
            return;
        ++m_p;
        if (SkipSpace() && !IsCloserOrComma(*m_p))
            ParseValue(); // dropped; what it made lies in the arena
    }

    RawValue ParseWord()
    {
        const char* start = m_p;
        while (m_p < m_end && IsWordChar(*m_p))
            ++m_p;
        const std::string_view word(start, static_cast<std::size_t>(m_p - start));
        static constexpr std::string_view kLiterals[] = {"null", "true", "false"};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string_view literal = kLiterals[i];
            if (word.size() != literal.size())
                continue;
            const bool sameIgnoringCase = std::equal(word.begin(), word.end(), literal.begin(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
            });
            if (!sameIgnoringCase)
                continue;
            if (word != literal)
                Tolerate(wxJSONREADER_CASE, start,
                         wxString::Format("literal '%s' written with capitals", wxString(word.data(), word.size())));
            return Storage::Raw(i == 0 ? wxJSONTYPE_NULL : wxJSONTYPE_BOOL, i == 1 ? 1 : 0);
        }
        const std::string_view shown = word.substr(0, 40);
        Error(start, wxString::Format("unknown literal '%s'", wxString(shown.data(), shown.size())));
        return {};
    }

    RawValue ParseNumber()
    {
        {
            // The usual number: an integer of up to 18 digits (no overflow), without leading
            // zeros, before a comma, a closer or a space. What the full way below gives it.
            const char* p = m_p;
            const bool plus = *p == '+';
            const bool minus = *p == '-';
            if (plus || minus)
                ++p;
            const char* digits = p;
            const char* limit = p + std::min<std::ptrdiff_t>(18, m_end - p);
            unsigned long long magnitude = 0;
            while (p < limit && IsDigit(*p))
                magnitude = magnitude * 10 + static_cast<unsigned>(*p++ - '0');
            const bool delimited = p < m_end && (IsCloserOrComma(*p) || IsSpace(*p));
            if (p > digits && delimited && (p - digits == 1 || *digits != '0')) {
                m_p = p;
                if (plus)
                    return Storage::Raw(wxJSONTYPE_UINT, magnitude);
                return Storage::Raw(wxJSONTYPE_INT, minus ? 0 - magnitude : magnitude);
            }
        }
        const char* start = m_p;
        const bool plus = *m_p == '+';
        const bool minus = *m_p == '-';
        if (plus || minus)
            ++m_p;
        const char* digits = m_p;
        // Up to 19 digits cannot overflow 64 bits; more are checked one by one.
        unsigned long long magnitude = 0;
        bool overflow = false;
        const char* quick = m_p + std::min<std::ptrdiff_t>(19, m_end - m_p);
        while (m_p < quick && IsDigit(*m_p))
            magnitude = magnitude * 10 + static_cast<unsigned>(*m_p++ - '0');
        while (m_p < m_end && IsDigit(*m_p)) {
            const unsigned digit = static_cast<unsigned>(*m_p++ - '0');
            if (!overflow && magnitude <= (std::numeric_limits<unsigned long long>::max() - digit) / 10)
                magnitude = magnitude * 10 + digit;
            else
                overflow = true;
        }
        const char* digitsEnd = m_p;
        bool integral = true;
        bool malformed = digits == digitsEnd;
        int fractionZeros = 0; // leading zeros of the fraction, for the range estimate below
        // All digits as one integer while they fit, for the exact quick way to a double below.
        unsigned long long mantissa = magnitude;
        bool mantissaExact = !overflow && digitsEnd - digits <= 19;
        std::ptrdiff_t mantissaDigits = digitsEnd - digits;
        int fractionDigits = 0;
        if (!malformed && m_p < m_end && *m_p == '.') {
            ++m_p;
            const char* fraction = m_p;
            while (m_p < m_end && IsDigit(*m_p)) {
                if (mantissaDigits < 19) {
                    mantissa = mantissa * 10 + static_cast<unsigned>(*m_p - '0');
                    ++mantissaDigits;
                    ++fractionDigits;
                } else {
                    mantissaExact = false;
                }
                ++m_p;
            }
            malformed = m_p == fraction;
            integral = false;
            for (const char* f = fraction; f < m_p && *f == '0'; ++f)
                ++fractionZeros;
        }
        long long exponent = 0;
        if (!malformed && m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            bool negativeExponent = false;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                negativeExponent = *m_p++ == '-';
            const char* exponentDigits = m_p;
            while (m_p < m_end && IsDigit(*m_p)) {
                exponent = std::min(exponent * 10 + (*m_p - '0'), 100000LL);
                ++m_p;
            }
            malformed = m_p == exponentDigits;
            integral = false;
            if (negativeExponent)
                exponent = -exponent;
        }
        if (malformed || (m_p < m_end && (IsWordChar(*m_p) || *m_p == '.'))) {
            Error(start, "malformed number");
            if (m_p == start)
                ++m_p;
            while (m_p < m_end && (IsWordChar(*m_p) || *m_p == '.' || *m_p == '+' || *m_p == '-'))
                ++m_p;
            return {};
        }
        if (digitsEnd - digits > 1 && *digits == '0')
            Warning(start, "number with leading zeros, read as decimal");

        if (integral && !overflow) {
            constexpr auto kMinMagnitude = static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1;
            if (plus)
                return Storage::Raw(wxJSONTYPE_UINT, magnitude);
            if (minus && magnitude <= kMinMagnitude)
                return Storage::Raw(wxJSONTYPE_INT, 0 - magnitude); // two's complement of the magnitude
            if (!minus)
                return Storage::Raw(magnitude < kMinMagnitude ? wxJSONTYPE_INT : wxJSONTYPE_UINT, magnitude);
        }

        // A mantissa of up to 53 bits times an exact power of ten up to 1e22 rounds once, so
        // it gives the same double as from_chars (which is correctly rounded too).
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const long long power = exponent - fractionDigits;
        if (mantissaExact && mantissa <= (1ull << 53) && power >= -22 && power <= 22) {
            double d = static_cast<double>(mantissa);
            d = power < 0 ? d / kPowers[-power] : d * kPowers[power];
            return DoubleValue(minus ? -d : d);
        }

        double d = 0.0;
        const auto result = std::from_chars(plus ? start + 1 : start, m_p, d);
        if (result.ec == std::errc::result_out_of_range) {
            // from_chars leaves d alone here; decide between overflow and underflow by the
            // decimal magnitude: significant integer digits, or the fraction's leading zeros.
            const char* firstSignificant = digits;
            while (firstSignificant < digitsEnd && *firstSignificant == '0')
                ++firstSignificant;
            const long long magnitude10 =
                (firstSignificant < digitsEnd ? digitsEnd - firstSignificant : -fractionZeros) + exponent;
            if (magnitude10 > 0) {
                d = std::numeric_limits<double>::infinity();
                Warning(start, "number too large for a double");
            } else {
                d = 0.0;
            }
            if (minus)
                d = -d;
        }
        return DoubleValue(d);
    }

    static RawValue DoubleValue(double d) noexcept { return Storage::Raw(wxJSONTYPE_DOUBLE, std::bit_cast<std::uint64_t>(d)); }

    RawValue ParseStringValue()
    {
        std::string_view text;
        bool closed = ParseString(text);
        std::string joined; // only for a string continued by adjacent ones
        bool joining = false;
        while (closed && (m_flags & wxJSONREADER_MULTISTRING)) {
            const char* next = PeekPastSpace(m_p);
            if (next >= m_end || *next != '"')
                break;
            // A string followed by ':' names the next member (a missing comma), it does not continue this one.
            const char* afterNext = RawStringEnd(next);
            if (!afterNext)
                break;
            const char* follower = PeekPastSpace(afterNext);
            if (follower < m_end && *follower == ':')
                break;
            SkipSpace();
            Warning(m_p, "string continued by an adjacent string");
            if (!joining)
                joined.assign(text);
            joining = true;
            std::string_view more;
            closed = ParseString(more);
            joined.append(more);
            text = joined;
        }
        return Storage::Raw(wxJSONTYPE_STRING, reinterpret_cast<std::uintptr_t>(Storage::NewString(text, m_arena)));
    }

    // The first character after the string that starts at p, or null when it is not closed.
    const char* RawStringEnd(const char* p) const
    {
        for (++p; p < m_end; ++p) {
            if (*p == '\\')
                ++p;
            else if (*p == '"')
                return p + 1;
        }
        return nullptr;
    }

    // At '"'. text is what the string holds: a view of the input when nothing had to be
    // rewritten, else of m_buffer (valid until the next string). False when the text ends
    // before the closing quote; text then holds what was read.
    bool ParseString(std::string_view& text)
    {
        const char* open = m_p++;
        const char* start = m_p;
        const char* p = ScanPlain(m_p, m_end);
        while (p < m_end && static_cast<unsigned char>(*p) >= 0x80) {
            char32_t cp;
            const std::size_t len = kxjson::DecodeUTF8(reinterpret_cast<const unsigned char*>(p),
                                                       reinterpret_cast<const unsigned char*>(m_end), cp);
            if (len == 0)
                break;
            p = ScanPlain(p + len, m_end);
        }
        if (p < m_end && *p == '"') {
            text = std::string_view(start, static_cast<std::size_t>(p - start));
            m_p = p + 1;
            return true;
        }
        m_buffer.assign(start, static_cast<std::size_t>(p - start));
        m_p = p;
        const bool closed = ParseStringRest(open, m_buffer);
        text = m_buffer;
        return closed;
    }

    // The rest of a string that needs rewriting, from m_p on, appended to out.
    bool ParseStringRest(const char* open, std::string& out)
    {
        for (;;) {
            const char* run = m_p;
            m_p = ScanPlain(m_p, m_end);
            out.append(run, static_cast<std::size_t>(m_p - run));
            if (m_p >= m_end) {
                Error(open, "string not closed by '\"'");
                return false;
            }
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c == '\\') {
                ParseEscape(out);
            } else if (c < 0x20) {
                if (c == '\n' || c == '\r' || c == '\t')
                    Tolerate(wxJSONREADER_MULTISTRING, m_p,
                             c == '\t' ? "tab inside a string" : "line break inside a string");
                else
                    Error(m_p, wxString::Format("control character %s inside a string", Describe(m_p, m_end)));
                out.push_back(static_cast<char>(c));
                ++m_p;
            } else {
                char32_t cp;
                const std::size_t len = kxjson::DecodeUTF8(reinterpret_cast<const unsigned char*>(m_p),
                                                           reinterpret_cast<const unsigned char*>(m_end), cp);
                if (len == 0) {
                    Error(m_p, wxString::Format("%s is not UTF-8", Describe(m_p, m_end)));
                    kxjson::AppendUTF8(out, kxjson::kReplacement);
                    ++m_p;
                } else {
                    out.append(m_p, len);
                    m_p += len;
                }
            }
            if (m_stop)
                return false;
        }
    }

    // Four hex digits at p, or -1.
    long Hex4(const char* p) const
    {
        if (m_end - p < 4)
            return -1;
        long v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = p[i];
            int d;
            if (IsDigit(c))
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return -1;
            v = v * 16 + d;
        }
        return v;
    }

    // At a backslash inside a string.
    void ParseEscape(std::string& out)
    {
        const char* at = m_p++;
        if (m_p >= m_end)
            return; // the caller reports the open string
        const char c = *m_p;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out.push_back(c);
            break;
        case 'b':
            out.push_back('\b');
            break;
        case 'f':
            out.push_back('\f');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'u': {
            long cp = Hex4(m_p + 1);
            if (cp < 0) {
                Error(at, "\\u not followed by four hex digits");
                ++m_p;
                return;
            }
            m_p += 5;
            if (cp >= 0xD800 && cp <= 0xDBFF && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                const long low = Hex4(m_p + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    kxjson::AppendUTF8(out, static_cast<char32_t>(0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00)));
                    m_p += 6;
                    return;
                }
            }
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                Warning(at, "unpaired surrogate escape, read as U+FFFD");
                cp = kxjson::kReplacement;
            }
            kxjson::AppendUTF8(out, static_cast<char32_t>(cp));
            return;
        }
        default:
            Error(at, wxString::Format("unknown escape \\%s", Describe(m_p, m_end)));
            if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
                return; // left for the string loop to read or report
            out.push_back(c);
            break;
        }
        ++m_p;
    }
};

wxJSONReader::wxJSONReader(int flags, int maxErrors) : m_flags(flags), m_maxErrors(std::max(maxErrors, 1)) {}

int wxJSONReader::Parse(std::string_view utf8, wxJSONValue* value)
{
    m_errors.clear();
    m_warnings.clear();
    wxJSONValue root;
    wxJSONParser parser(utf8, m_flags, static_cast<std::size_t>(m_maxErrors), m_errors, m_warnings);
    parser.Run(root);
    if (value)
        *value = std::move(root);
    return GetErrorCount();
}

int wxJSONReader::Parse(const wxString& text, wxJSONValue* value)
{
    return Parse(std::string_view(kxjson::ToUTF8(text)), value);
}
