#include "platform/json/jsonwriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/json/jsonutf8.h"

namespace {

bool IsIdentifier(std::string_view name)
{
    if (name.empty())
        return false;
    const auto isStart = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; };
    return isStart(name[0]) && std::all_of(name.begin() + 1, name.end(), [&](char c) {
               return isStart(c) || (c >= '0' && c <= '9');
           });
}

void WriteString(std::string& out, std::string_view s)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        const char* run = p;
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c == '"' || c == '\\' || c == 0xE2)
                break;
            ++p;
        }
        out.append(run, static_cast<std::size_t>(p - run));
        if (p == end)
            break;
        const auto c = static_cast<unsigned char>(*p);
        if (c == 0xE2) {
            // U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
            if (end - p >= 3 && static_cast<unsigned char>(p[1]) == 0x80 &&
                (static_cast<unsigned char>(p[2]) == 0xA8 || static_cast<unsigned char>(p[2]) == 0xA9)) {
                out.append(static_cast<unsigned char>(p[2]) == 0xA8 ? "\\u2028" : "\\u2029");
                p += 3;
            } else {
                out.push_back(*p++);
            }
            continue;
        }
        ++p;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            out.append(esc, 6);
            break;
        }
        }
    }
    out.push_back('"');
}

void WriteDouble(std::string& out, double d)
{
    if (!std::isfinite(d)) {
        out.append("null");
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    out.append(text);
    if (text.find_first_of(".e") == std::string_view::npos)
        out.append(".0");
}

} // namespace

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
    if (m_spaces)
        utf8.append(static_cast<std::size_t>(m_indent), ' ');
    WriteValue(utf8, value, 0);
    if (m_lines)
        utf8.push_back('\n');
}

void wxJSONWriter::Write(const wxJSONValue& value, wxString& text) const
{
    std::string utf8;
    Write(value, utf8);
    text = kxjson::FromValidUTF8(utf8);
}

void wxJSONWriter::NewLine(std::string& out, int level) const
{
    out.push_back('\n');
    if (m_spaces)
        out.append(static_cast<std::size_t>(m_indent + level * m_step), ' ');
}

void wxJSONWriter::WriteValue(std::string& out, const wxJSONValue& value, int level) const
{
    char buf[32];
    switch (value.GetType()) {
    case wxJSONTYPE_INVALID: // only inside arrays: the root writes nothing, objects skip it
    case wxJSONTYPE_NULL:
        out.append("null");
        break;
    case wxJSONTYPE_BOOL:
        out.append(value.m_bool ? "true" : "false");
        break;
    case wxJSONTYPE_INT: {
        const auto r = std::to_chars(buf, buf + sizeof buf, value.m_int);
        out.append(buf, static_cast<std::size_t>(r.ptr - buf));
        break;
    }
    case wxJSONTYPE_UINT: {
        if (m_style & wxJSONWRITER_RECOGNIZE_UNSIGNED)
            out.push_back('+');
        const auto r = std::to_chars(buf, buf + sizeof buf, value.m_uint);
        out.append(buf, static_cast<std::size_t>(r.ptr - buf));
        break;
    }
    case wxJSONTYPE_DOUBLE:
        WriteDouble(out, value.m_double);
        break;
    case wxJSONTYPE_STRING:
        WriteString(out, *value.m_string);
        break;
    case wxJSONTYPE_ARRAY:
        WriteArray(out, value, level);
        break;
    case wxJSONTYPE_OBJECT:
        WriteObject(out, value, level);
        break;
    }
}

void wxJSONWriter::WriteArray(std::string& out, const wxJSONValue& value, int level) const
{
    const wxJSONArray& elements = *value.m_array;
    out.push_back('[');
    if (elements.empty()) {
        out.push_back(']');
        return;
    }
    bool first = true;
    for (const wxJSONValue& element : elements) {
        if (!first)
            out.push_back(',');
        first = false;
        if (m_lines)
            NewLine(out, level + 1);
        WriteValue(out, element, level + 1);
    }
    if (m_lines)
        NewLine(out, level);
    out.push_back(']');
}

void wxJSONWriter::WriteObject(std::string& out, const wxJSONValue& value, int level) const
{
    const int count = value.Size();
    out.push_back('{');
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const wxJSONValue& member = value.MemberAt(static_cast<std::size_t>(i));
        if (!member.IsValid())
            continue;
        if (!first)
            out.push_back(',');
        first = false;
        if (m_lines)
            NewLine(out, level + 1);
        WriteKey(out, value.MemberNameAt(static_cast<std::size_t>(i)));
        out.push_back(':');
        if (m_lines)
            out.push_back(' ');
        WriteValue(out, member, level + 1);
    }
    if (m_lines && !first)
        NewLine(out, level);
    out.push_back('}');
}

void wxJSONWriter::WriteKey(std::string& out, std::string_view key) const
{
    if ((m_style & wxJSONWRITER_UNQUOTED_KEYS) && IsIdentifier(key))
        out.append(key);
    else
        WriteString(out, key);
}
