#include "core/kxtextutils.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace {

struct KXEntity
{
    std::string_view name;
    char32_t code;
};

// The HTML 4 character entities and XML's "apos", sorted by name for binary search.
constexpr KXEntity kEntities[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391},
    {"Aring", 0xC5}, {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392}, {"Ccedil", 0xC7},
    {"Chi", 0x3A7}, {"Dagger", 0x2021}, {"Delta", 0x394}, {"ETH", 0xD0}, {"Eacute", 0xC9},
    {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Epsilon", 0x395}, {"Eta", 0x397}, {"Euml", 0xCB},
    {"Gamma", 0x393}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Igrave", 0xCC}, {"Iota", 0x399},
    {"Iuml", 0xCF}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Ntilde", 0xD1},
    {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2},
    {"Omega", 0x3A9}, {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6},
    {"Phi", 0x3A6}, {"Pi", 0x3A0}, {"Prime", 0x2033}, {"Psi", 0x3A8}, {"Rho", 0x3A1},
    {"Scaron", 0x160}, {"Sigma", 0x3A3}, {"THORN", 0xDE}, {"Tau", 0x3A4}, {"Theta", 0x398},
    {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E}, {"Yacute", 0xDD}, {"Yuml", 0x178}, {"Zeta", 0x396}, {"aacute", 0xE1},
    {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", 0x2135},
    {"alpha", 0x3B1}, {"amp", 0x26}, {"and", 0x2227}, {"ang", 0x2220}, {"apos", 0x27},
    {"aring", 0xE5}, {"asymp", 0x2248}, {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E},
    {"beta", 0x3B2}, {"brvbar", 0xA6}, {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0xE7},
    {"cedil", 0xB8}, {"cent", 0xA2}, {"chi", 0x3C7}, {"circ", 0x2C6}, {"clubs", 0x2663},
    {"cong", 0x2245}, {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0xA4},
    {"dArr", 0x21D3}, {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0xB0}, {"delta", 0x3B4},
    {"diams", 0x2666}, {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8},
    {"empty", 0x2205}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"epsilon", 0x3B5},
    {"equiv", 0x2261}, {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC},
    {"exist", 0x2203}, {"fnof", 0x192}, {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC},
    {"frac34", 0xBE}, {"frasl", 0x2044}, {"gamma", 0x3B3}, {"ge", 0x2265}, {"gt", 0x3E},
    {"hArr", 0x21D4}, {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026},
    {"iacute", 0xED}, {"icirc", 0xEE}, {"iexcl", 0xA1}, {"igrave", 0xEC}, {"image", 0x2111},
    {"infin", 0x221E}, {"int", 0x222B}, {"iota", 0x3B9}, {"iquest", 0xBF}, {"isin", 0x2208},
    {"iuml", 0xEF}, {"kappa", 0x3BA}, {"lArr", 0x21D0}, {"lambda", 0x3BB}, {"lang", 0x2329},
    {"laquo", 0xAB}, {"larr", 0x2190}, {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264},
    {"lfloor", 0x230A}, {"lowast", 0x2217}, {"loz", 0x25CA}, {"lrm", 0x200E},
    {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"lt", 0x3C}, {"macr", 0xAF}, {"mdash", 0x2014},
    {"micro", 0xB5}, {"middot", 0xB7}, {"minus", 0x2212}, {"mu", 0x3BC}, {"nabla", 0x2207},
    {"nbsp", 0xA0}, {"ndash", 0x2013}, {"ne", 0x2260}, {"ni", 0x220B}, {"not", 0xAC},
    {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0xF1}, {"nu", 0x3BD}, {"oacute", 0xF3},
    {"ocirc", 0xF4}, {"oelig", 0x153}, {"ograve", 0xF2}, {"oline", 0x203E}, {"omega", 0x3C9},
    {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228}, {"ordf", 0xAA}, {"ordm", 0xBA},
    {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297}, {"ouml", 0xF6}, {"para", 0xB6},
    {"part", 0x2202}, {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x3C6}, {"pi", 0x3C0},
    {"piv", 0x3D6}, {"plusmn", 0xB1}, {"pound", 0xA3}, {"prime", 0x2032}, {"prod", 0x220F},
    {"prop", 0x221D}, {"psi", 0x3C8}, {"quot", 0x22}, {"rArr", 0x21D2}, {"radic", 0x221A},
    {"rang", 0x232A}, {"raquo", 0xBB}, {"rarr", 0x2192}, {"rceil", 0x2309}, {"rdquo", 0x201D},
    {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B}, {"rho", 0x3C1}, {"rlm", 0x200F},
    {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x161},
    {"sdot", 0x22C5}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3}, {"sigmaf", 0x3C2},
    {"sim", 0x223C}, {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211},
    {"sup", 0x2283}, {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3}, {"supe", 0x2287},
    {"szlig", 0xDF}, {"tau", 0x3C4}, {"there4", 0x2234}, {"theta", 0x3B8}, {"thetasym", 0x3D1},
    {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7}, {"trade", 0x2122},
    {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB}, {"ugrave", 0xF9},
    {"uml", 0xA8}, {"upsih", 0x3D2}, {"upsilon", 0x3C5}, {"uuml", 0xFC}, {"weierp", 0x2118},
    {"xi", 0x3BE}, {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zeta", 0x3B6},
    {"zwj", 0x200D}, {"zwnj", 0x200C},
};

bool IsAsciiAlpha(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

wxUniChar AsciiLower(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') ? wxUniChar(c.GetValue() + ('a' - 'A')) : c;
}

bool IsValidCodePoint(unsigned long cp)
{
    return cp != 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// Decodes one reference starting at text[amp] ('&'). Returns the index after it, or amp when
// the text there is not a reference.
size_t DecodeEntityAt(const wxString& text, size_t amp, wxString& out)
{
    constexpr size_t kMaxEntityLen = 32;
    const size_t semi = text.find(';', amp + 1);
    if (semi == wxString::npos || semi == amp + 1 || semi - amp > kMaxEntityLen)
        return amp;
    const wxString body = text.substr(amp + 1, semi - amp - 1);

    if (body[0] == '#') {
        const bool hex = body.length() > 1 && (body[1] == 'x' || body[1] == 'X');
        const size_t first = hex ? 2 : 1;
        if (first >= body.length())
            return amp;
        unsigned long cp = 0;
        for (size_t k = first; k < body.length(); ++k) {
            const wxUniChar c = body[k];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c.GetValue() - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c.GetValue() - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c.GetValue() - 'A' + 10;
            else
                return amp;
            // Saturate: anything this large is no character anyway.
            if (cp <= 0x10FFFF)
                cp = cp * (hex ? 16 : 10) + digit;
        }
        out += IsValidCodePoint(cp) ? wxUniChar(static_cast<unsigned>(cp)) : wxUniChar(0xFFFD);
        return semi + 1;
    }

    const std::string name = body.ToStdString(wxConvUTF8);
    const auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
        [](const KXEntity& e, const std::string& n) { return e.name < n; });
    if (it == std::end(kEntities) || it->name != name)
        return amp;
    out += wxUniChar(static_cast<unsigned>(it->code));
    return semi + 1;
}

wxString DecodeHtmlEntities(const wxString& text)
{
    if (text.find('&') == wxString::npos)
        return text;
    wxString out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length();) {
        if (text[i] == '&') {
            const size_t next = DecodeEntityAt(text, i, out);
            if (next != i) {
                i = next;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Where "</name" (any letter case) starts at or after from; npos when nowhere.
size_t FindClosingTag(const wxString& s, size_t from, const wxString& name)
{
    const size_t n = s.length();
    for (size_t i = from; i + 1 + name.length() < n + 1; ++i) {
        if (s[i] != '<' || s[i + 1] != '/')
            continue;
        size_t k = 0;
        while (k < name.length() && i + 2 + k < n && AsciiLower(s[i + 2 + k]) == name[k])
            ++k;
        if (k == name.length())
            return i;
    }
    return wxString::npos;
}

// Index of the '>' that closes the tag opened at s[start], or npos. Quotes count only as
// attribute-value delimiters, so a stray apostrophe elsewhere does not swallow the document.
size_t FindTagEnd(const wxString& s, size_t start)
{
    wxUniChar quote = 0;
    bool afterEquals = false;
    for (size_t j = start + 1; j < s.length(); ++j) {
        const wxUniChar ch = s[j];
        if (quote != 0) {
            if (ch == quote)
                quote = 0;
        } else if (ch == '>') {
            return j;
        } else if (ch == '=') {
            afterEquals = true;
        } else if ((ch == '"' || ch == '\'') && afterEquals) {
            quote = ch;
            afterEquals = false;
        } else if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') {
            afterEquals = false;
        }
    }
    return wxString::npos;
}

} // namespace

wxString kxEscapeHTML(const wxString& text, int mode)
{
    if (mode < kxESCAPE_SQL || mode > kxESCAPE_ATTRIBUTE)
        return text;

    wxString out;
    out.reserve(text.length() + text.length() / 8);
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = text[i];
        switch (mode) {
        case kxESCAPE_SQL:
            if (c == '\'')
                out += "''";
            else
                out += c;
            break;

        case kxESCAPE_HTML_TEXT:
            if (c == ' ') {
                // Each pair of spaces becomes "&nbsp; "; an odd run ends in "&nbsp;&nbsp; ",
                // so a browser keeps every space.
                size_t run = 1;
                while (i + run < n && text[i + run] == ' ')
                    ++run;
                i += run - 1;
                if (run == 1) {
                    out += ' ';
                    break;
                }
                for (size_t p = 0; p < run / 2 - (run % 2); ++p)
                    out += "&nbsp; ";
                if (run % 2)
                    out += "&nbsp;&nbsp; ";
                break;
            }
            switch (c.GetValue()) {
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\n': out += "<br />"; break;
            default: out += c; break;
            }
            break;

        case kxESCAPE_SCRIPT:
        case kxESCAPE_SCRIPT_ALT:
            // The result sits between quotes inside a <script> element: besides the quotes,
            // every line terminator of the language must be escaped, and so must "</" and
            // "<!--", which would end or derail the element before the string ends.
            switch (c.GetValue()) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\'': out += "\\'"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case 0x2028: out += "\\u2028"; break;
            case 0x2029: out += "\\u2029"; break;
            case '<':
                if (i + 1 < n && text[i + 1] == '/')
                    out += "<\\";
                else if (text.compare(i, 4, "<!--") == 0)
                    out += "\\u003C";
                else
                    out += c;
                break;
            default: out += c; break;
            }
            break;

        case kxESCAPE_ATTRIBUTE:
            switch (c.GetValue()) {
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            // Not allowed raw in an XML attribute value.
            case '<': out += "&lt;"; break;
            // A raw line feed would be normalised to a space by an XML reader.
            case '\n': out += "&#10;"; break;
            default: out += c; break;
            }
            break;
        }
    }
    return out;
}

wxString kxJsStringLiteral(const wxString& text)
{
    wxString out = "\"";
    for (wxUniChar c : text) {
        const unsigned v = c.GetValue();
        switch (v) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (v < 0x20 || v == 0x2028 || v == 0x2029 || v == '<')
                out += wxString::Format("\\u%04x", v);
            else
                out += c;
        }
    }
    return out + "\"";
}

wxString kxWrapHTMLPage(const wxString& body)
{
    return "<!DOCTYPE html><html><head><title></title></head><body>" + body + "</body></html>";
}

wxString kxHtmlToPlainText(const wxString& html)
{
    // A parser per call: callers on different threads share nothing.
    CKXHTML2PlainTextParser parser;
    parser.Parse(html);
    return parser.GetText();
}

wxString kxReplaceTemplateVariables(const wxString& text,
                                    const std::vector<std::pair<wxString, wxString>>& variables)
{
    wxString out;
    out.reserve(text.length());
    const size_t n = text.length();
    for (size_t i = 0; i < n;) {
        const auto match = std::find_if(variables.begin(), variables.end(), [&](const auto& v) {
            return !v.first.empty() && text.compare(i, v.first.length(), v.first) == 0;
        });
        if (match != variables.end()) {
            out += match->second;
            i += match->first.length();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string kxMakeHtmlClipboardData(const wxString& html)
{
    if (html.empty())
        return {};

    static constexpr std::string_view kHeader =
        "Version:0.9\r\n"
        "StartHTML:00000000\r\n"
        "EndHTML:00000000\r\n"
        "StartFragment:00000000\r\n"
        "EndFragment:00000000\r\n"
        "<html><body>\r\n"
        "<!--StartFragment -->\r\n";
    static constexpr std::string_view kFooter = "\r\n<!--EndFragment-->\r\n</body>\r\n</html>";

    const wxScopedCharBuffer utf8 = html.utf8_str();
    std::string data;
    data.reserve(kHeader.size() + utf8.length() + kFooter.size());
    data.append(kHeader);
    data.append(utf8.data(), utf8.length());
    data.append(kFooter);

    auto patch = [&data](std::string_view label, size_t value) {
        const size_t at = data.find(label) + label.size();
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08zu", value);
        data.replace(at, 8, digits, 8);
    };
    // Offsets are found in the header and footer, never in the fragment, which may contain
    // the same comments.
    const size_t startHtml = kHeader.find("<html>");
    const size_t startFragment = kHeader.find("<!--StartFragment -->");
    const size_t endFragment = kHeader.size() + utf8.length() + kFooter.find("<!--EndFragment-->");
    patch("StartHTML:", startHtml);
    patch("EndHTML:", data.size());
    patch("StartFragment:", startFragment);
    patch("EndFragment:", endFragment);
    return data;
}

void CKXHtmlParser::Parse(const wxString& source)
{
    InitParser(source);
    DoParsing();
}

void CKXHtmlParser::DoParsing()
{
    const wxString& s = m_source;
    const size_t n = s.length();
    wxString text;
    auto flush = [&] {
        if (!text.empty()) {
            AddText(DecodeHtmlEntities(text));
            text.clear();
        }
    };

    for (size_t i = 0; i < n;) {
        if (s[i] != '<' || i + 1 >= n) {
            text += s[i++];
            continue;
        }
        const wxUniChar next = s[i + 1];
        if (next == '!' || next == '?') {
            flush();
            size_t end;
            if (s.compare(i, 4, "<!--") == 0) {
                end = s.find("-->", i + 4);
                i = end == wxString::npos ? n : end + 3;
            } else {
                end = s.find('>', i + 2);
                i = end == wxString::npos ? n : end + 1;
            }
            continue;
        }
        const bool closing = next == '/';
        const size_t nameStart = closing ? i + 2 : i + 1;
        if (nameStart >= n || !IsAsciiAlpha(s[nameStart])) {
            // Not markup: a lone "<" is text.
            text += s[i++];
            continue;
        }

        flush();
        const size_t end = FindTagEnd(s, i);
        if (end == wxString::npos)
            break; // an unterminated tag at the end is dropped
        wxString name;
        for (size_t k = nameStart; k < end && (IsAsciiAlpha(s[k]) || wxIsdigit(s[k])); ++k)
            name += AsciiLower(s[k]);
        const bool selfClosing = s[end - 1] == '/';
        i = end + 1;
        if (!closing && !selfClosing && (name == "script" || name == "style")) {
            const size_t close = FindClosingTag(s, i, name);
            i = close == wxString::npos ? n : close;
        }
    }
    flush();
}

void CKXHTML2PlainTextParser::InitParser(const wxString& source)
{
    m_pendingSpace = false;
    m_text.clear();
    wxString cleaned;
    cleaned.reserve(source.length());
    for (const wxUniChar c : source) {
        if (c != '\n' && c != '\r')
            cleaned += c;
    }
    CKXHtmlParser::InitParser(cleaned);
}

void CKXHTML2PlainTextParser::AddText(const wxString& text)
{
    if (text.empty())
        return;
    wxString piece = text;
    if (piece[0] == ' ') {
        piece.Trim(false);
        m_pendingSpace = true;
    }
    if (m_pendingSpace && !piece.empty()) {
        piece.Prepend(' ');
        m_pendingSpace = false;
    }
    if (!piece.empty() && piece.Last() == ' ') {
        piece.Trim(true);
        m_pendingSpace = true;
    }
    if (!piece.empty())
        m_text += piece;
}

bool kxHasNonAscii(const wxString& text)
{
    return std::any_of(text.begin(), text.end(), [](wxUniChar c) { return c.GetValue() > 127; });
}

void kxWipeText(wxString& text)
{
    for (wxString::iterator it = text.begin(); it != text.end(); ++it)
        *it = wxUniChar(0);
    text.clear();
}
