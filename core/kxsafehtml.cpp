/*
 * Turns rich text into markup fit for the in-place editor and judges the addresses and font names
 * that go into it. kxSanitizeEditorHtml walks the text once: plain characters are copied, and each
 * tag is parsed into an EdhTag, checked against the name lists and written out again from its
 * parsed parts, never copied as source. kxMakeEditorDocument wraps that result in a page, and
 * kxMakeLinkHtml builds an anchor after the address check. kxPlainTypedSpaces is a separate pass
 * that splits the text into tokens and copies it with some no-break spaces replaced. Nothing is
 * shared between calls.
 */
#include "core/kxsafehtml.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <vector>

namespace {

// The length first: every tag and attribute is held against these lists, and most names
// differ from most entries in length, which the string's own comparison measures every time.
bool EdhIs(const wxString& name, std::wstring_view literal)
{
    // The equal lengths also keep wmemcmp inside both buffers. The match is exact, so names must
    // already be in lower case, as EdhReadTag leaves them.
    return name.length() == literal.size() && std::wmemcmp(name.wx_str(), literal.data(), literal.size()) == 0;
}

bool EdhIsNameChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}

bool EdhIsSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Elements dropped with everything inside them.
bool EdhDropsContent(const wxString& name)
{
    static constexpr std::array<std::wstring_view, 10> kNames = {
        L"script", L"iframe", L"frame", L"frameset", L"object", L"embed", L"applet", L"noembed", L"noframes", L"style"};
    // Names are compared whole, so "frames" does not match "frame".
    return std::any_of(kNames.begin(), kNames.end(), [&](std::wstring_view n) { return EdhIs(name, n); });
}

// Elements dropped on their own (no content).
bool EdhDropsTag(const wxString& name)
{
    static constexpr std::array<std::wstring_view, 8> kNames = {L"link", L"meta", L"base", L"param",
                                                                L"html", L"head", L"body", L"title"};
    return std::any_of(kNames.begin(), kNames.end(), [&](std::wstring_view n) { return EdhIs(name, n); });
}

// A script address, also when spelled with blanks or control characters inside the scheme.
bool EdhIsScriptUrl(const wxString& value)
{
    wxString scheme;
    // Only the part before the first ":" is collected. Blanks and control characters are left out
    // because browsers ignore tabs and line breaks there: "Java\tScript:x" gives "javascript".
    for (wxUniChar c : value) {
        if (c == ':')
            break;
        if (c <= ' ')
            continue;
        scheme += wxString(c).Lower();
    }
    // A data address is refused only when "text/html" occurs somewhere in the value, so embedded
    // images ("data:image/png;...") pass.
    return scheme == wxS("javascript") || scheme == wxS("vbscript") || scheme == wxS("livescript") ||
           (scheme == wxS("data") && value.Lower().Find(wxS("text/html")) != wxNOT_FOUND);
}

// value[pos] == '&' starts a character or entity reference ("&amp;", "&#39;", "&#x2F;").
bool EdhStartsReference(const wxString& value, size_t pos)
{
    size_t i = pos + 1;
    const size_t n = value.length();
    const auto isAlpha = [](wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isDigit = [](wxUniChar c) { return c >= '0' && c <= '9'; };
    const auto isHex = [&](wxUniChar c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    size_t start = i;
    if (i < n && value[i] == '#') {
        ++i;
        const bool hex = i < n && (value[i] == 'x' || value[i] == 'X');
        if (hex)
            ++i;
        // start moves past "#" or "#x", so the final i > start demands at least one digit. For
        // "&#x2F;" start is 3 and i stops at 5, on the ";", which makes it a reference; "&#;" is
        // not one.
        start = i;
        while (i < n && (hex ? isHex(value[i]) : isDigit(value[i])))
            ++i;
    } else {
        // A named reference must begin with a letter but is not looked up, so "&foo;" counts as
        // well.
        if (i >= n || !isAlpha(value[i]))
            return false;
        while (i < n && (isAlpha(value[i]) || isDigit(value[i])))
            ++i;
    }
    return i > start && i < n && value[i] == ';';
}

// keepReferences leaves references already in the value as they are: escaping their "&" again
// would turn "&amp;" in stored markup into "&amp;amp;" on every load and save.
wxString EdhEscapeAttribute(const wxString& value, bool keepReferences = false)
{
    wxString out;
    out.reserve(value.length());
    for (size_t i = 0; i < value.length(); ++i) {
        const wxUniChar c = value[i];
        switch (c.GetValue()) {
        // With keepReferences, "a&amp;b&c" becomes "a&amp;b&amp;c": the first "&" starts a
        // reference and stays, the second reaches the end of the text without a ";" and is
        // escaped.
        case '&': out += keepReferences && EdhStartsReference(value, i) ? wxS("&") : wxS("&amp;"); break;
        case '"': out += wxS("&quot;"); break;
        case '<': out += wxS("&lt;"); break;
        case '>': out += wxS("&gt;"); break;
        default: out += c; break;
        }
    }
    return out;
}

// One parsed tag. Names are in lower case, attributes keep their order and duplicates, and values
// are as written, with references still encoded and the quotes removed. An attribute without "="
// has an empty value.
struct EdhTag
{
    wxString name;
    bool closing = false;
    bool selfClosing = false;
    std::vector<std::pair<wxString, wxString>> attributes;
    bool hasValue = false;
};

// Reads the tag that starts at html[pos] == '<'; pos ends after its '>' (or at the end).
EdhTag EdhReadTag(const wxString& html, size_t& pos)
{
    EdhTag tag;
    const size_t n = html.length();
    size_t i = pos + 1;
    if (i < n && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // Folding the case here lets every later test compare against lower-case names only.
    while (i < n && EdhIsNameChar(html[i]))
        tag.name += wxChar(wxTolower(html[i++]));
    while (i < n) {
        while (i < n && (EdhIsSpace(html[i]) || html[i] == '/')) {
            if (html[i] == '/')
                tag.selfClosing = true;
            ++i;
        }
        if (i >= n || html[i] == '>')
            break;
        // A slash followed by another attribute did not end the tag, so only one just before ">"
        // leaves the flag set.
        tag.selfClosing = false;
        wxString name;
        while (i < n && !EdhIsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/')
            name += wxChar(wxTolower(html[i++]));
        while (i < n && EdhIsSpace(html[i]))
            ++i;
        wxString value;
        if (i < n && html[i] == '=') {
            ++i;
            while (i < n && EdhIsSpace(html[i]))
                ++i;
            if (i < n && (html[i] == '"' || html[i] == '\'')) {
                const wxUniChar quote = html[i++];
                // A ">" inside quotes belongs to the value and does not end the tag. A missing
                // closing quote takes everything up to the end of the text.
                while (i < n && html[i] != quote)
                    value += html[i++];
                if (i < n)
                    ++i;
            } else {
                // An unquoted value may hold slashes, so href=/a/b is read whole.
                while (i < n && !EdhIsSpace(html[i]) && html[i] != '>')
                    value += html[i++];
            }
        }
        // The name is empty only when the attribute starts with "="; its value is then discarded.
        if (!name.empty())
            tag.attributes.emplace_back(name, value);
        else if (i < n && html[i] != '>')
            ++i;
    }
    // pos always moves forward, at least past the "<", which is what lets the caller's loop end.
    pos = i < n ? i + 1 : n;
    return tag;
}

// Entities in attribute values are decoded by the browser: decode the few that can spell a
// scheme so the test above sees what the browser would.
wxString EdhDecodeForCheck(const wxString& value)
{
    wxString out;
    const size_t n = value.length();
    for (size_t i = 0; i < n; ++i) {
        if (value[i] != '&') {
            out += value[i];
            continue;
        }
        size_t j = i + 1;
        wxString entity;
        while (j < n && j - i < 12 && value[j] != ';')
            entity += value[j++];
        // -1 stands for "not decoded". Such a reference, "&amp;" for one, is copied as it is,
        // starting with its "&".
        long code = -1;
        if (entity.StartsWith(wxS("#x")) || entity.StartsWith(wxS("#X")))
            entity.Mid(2).ToLong(&code, 16);
        else if (entity.StartsWith(wxS("#")))
            entity.Mid(1).ToLong(&code, 10);
        else if (entity == wxS("colon"))
            code = ':';
        else if (entity == wxS("Tab"))
            code = '\t';
        else if (entity == wxS("NewLine"))
            code = '\n';
        // 0x10FFFF is the last Unicode code point. For "&#106;avascript" the code is 106, "j" is
        // appended, i is set on the ";" and the loop's own step passes it, giving "javascript".
        if (code >= 0 && code < 0x110000) {
            out += wxUniChar(static_cast<unsigned>(code));
            i = j < n ? j : n;
        } else {
            out += value[i];
        }
    }
    return out;
}

} // namespace

// Compares exactly, so an upper-case name such as "HREF" is not recognised.
bool kxIsUrlAttribute(const wxString& name)
{
    // Wide literals: a narrow one is converted through the locale on every comparison.
    static constexpr std::array<std::wstring_view, 15> kNames = {
        L"href",   L"src",    L"action", L"formaction", L"xlink:href", L"data",   L"background", L"poster",
        L"lowsrc", L"dynsrc", L"cite",   L"longdesc",   L"usemap",     L"codebase", L"ping"};
    return std::any_of(kNames.begin(), kNames.end(), [&](std::wstring_view n) { return EdhIs(name, n); });
}

wxString kxSanitizeEditorHtml(const wxString& html)
{
    wxString out;
    out.reserve(html.length());
    const size_t n = html.length();
    size_t pos = 0;
    while (pos < n) {
        const wxUniChar c = html[pos];
        if (c != '<') {
            out += c;
            ++pos;
            continue;
        }
        // A "<" at the very end gets a blank as its successor and so is escaped below like any
        // stray "<".
        const wxUniChar next = pos + 1 < n ? html[pos + 1] : wxUniChar(' ');
        if (next == '!' || next == '?') {
            // Comments, declarations, processing instructions, CDATA.
            const bool comment = html.compare(pos, 4, wxS("<!--")) == 0;
            const size_t end = comment ? html.find(wxS("-->"), pos + 4) : html.find('>', pos);
            // Steps over the terminator, three characters for a comment and one for the rest.
            // Without a terminator the remaining text is dropped.
            pos = end == wxString::npos ? n : end + (comment ? 3 : 1);
            continue;
        }
        // A "<" that cannot start a tag is text: "a < b" becomes "a &lt; b".
        if (!(next == '/' || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))) {
            out += wxS("&lt;");
            ++pos;
            continue;
        }
        EdhTag tag = EdhReadTag(html, pos);
        // A nameless end tag such as "</>" vanishes; EdhReadTag has already moved pos past it.
        if (tag.name.empty())
            continue;
        if (EdhDropsContent(tag.name)) {
            if (tag.closing || tag.selfClosing)
                continue;
            // Skip to the matching end tag; without one the rest of the text goes.
            const wxString lower = html.Lower();
            // tag.name is in lower case, hence the lowered copy. The index found there is used in
            // html itself, so both must have the same length.
            const size_t end = lower.find(wxS("</") + tag.name, pos);
            if (end == wxString::npos) {
                pos = n;
            } else {
                // Reading the end tag serves only to move pos past its ">"; the parsed tag is not
                // needed.
                pos = end;
                EdhReadTag(html, pos);
            }
            continue;
        }
        // Start and end tags go but what stands between them stays, so a whole page pasted in,
        // "<body><p>x</p></body>", becomes "<p>x</p>" and does not nest inside the page
        // kxMakeEditorDocument builds.
        if (EdhDropsTag(tag.name))
            continue;
        if (tag.closing) {
            out << wxS("</") << tag.name << wxS(">");
            continue;
        }
        out << wxS("<") << tag.name;
        for (const auto& [name, value] : tag.attributes) {
            // Event handlers are recognised by the "on" prefix rather than by a list, so any
            // attribute whose name begins that way goes. srcdoc would hold a whole document of its
            // own.
            if (name.StartsWith(wxS("on")) || EdhIs(name, L"srcdoc") || EdhIs(name, L"formaction"))
                continue;
            // The check runs on the decoded value, but the value written below is the original
            // one.
            if (kxIsUrlAttribute(name) && EdhIsScriptUrl(EdhDecodeForCheck(value)))
                continue;
            // Inline styling is kept unless its decoded, lower-cased text holds one of the two
            // script forms; then the whole attribute goes, not just the offending part.
            if (EdhIs(name, L"style")) {
                const wxString decoded = EdhDecodeForCheck(value).Lower();
                if (decoded.Find(wxS("expression(")) != wxNOT_FOUND || decoded.Find(wxS("javascript:")) != wxNOT_FOUND)
                    continue;
            }
            // Values always come out in double quotes whatever they were read from, so title='a"b'
            // becomes title="a&quot;b". Keeping references makes a second pass leave such a value
            // unchanged.
            out << wxS(" ") << name << wxS("=\"") << EdhEscapeAttribute(value, true) << wxS("\"");
        }
        out << (tag.selfClosing ? wxS(" />") : wxS(">"));
    }
    return out;
}

wxString kxMakeEditorDocument(const wxString& html, const wxString& bodyCss)
{
    // default-src 'none' covers scripts, frames and connections, as no later directive allows them
    // again. 'unsafe-inline' is needed for style-src, or the body's own style attribute and those
    // in the text would be ignored.
    wxString doc = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"pellora-editor\">"
                   "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                   "img-src data: file:; media-src data: file:; font-src data: file:; "
                   "style-src 'unsafe-inline'\"><title></title></head><body style=\"";
    // bodyCss is plain CSS, not markup, so each "&" in it is escaped; an unescaped quote would end
    // the style attribute early.
    doc << EdhEscapeAttribute(bodyCss) << "\">" << kxSanitizeEditorHtml(html) << "</body></html>";
    return doc;
}

bool kxIsSafeLinkAddress(const wxString& address)
{
    // Blanks around the address are ignored here, so a caller that stores or writes it must strip
    // it as kxMakeLinkHtml does.
    const wxString value = address.Strip(wxString::both);
    if (value.empty())
        return false;
    // Browsers drop tabs and line breaks inside an address and read a backslash as a slash, so an
    // address holding them could lead elsewhere than the tests below conclude.
    for (wxUniChar c : value)
        if (c < ' ' || c == 0x7f || c == '<' || c == '>' || c == '"' || c == '\\')
            return false;
    if (value.StartsWith("#"))
        return true;
    // A scheme is letters, digits, "+", "-" and "." before the first ":" that comes before any
    // "/", "?" or "#"; without one the address is relative.
    size_t colon = wxString::npos;
    for (size_t i = 0; i < value.length(); ++i) {
        const wxUniChar c = value[i];
        if (c == ':') {
            colon = i;
            break;
        }
        // In "page?t=1:2" the "?" comes first, so the colon belongs to the query and the address
        // is relative.
        if (c == '/' || c == '?' || c == '#')
            break;
    }
    // "//host/x" has no scheme but still names another host, so it does not count as relative.
    if (colon == wxString::npos)
        return !value.StartsWith("//");
    const wxString scheme = value.Left(colon).Lower();
    const wxString rest = value.Mid(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (!rest.StartsWith("//"))
            return false;
        // The host is what remains without path, query, anchor and user part: "//user@host:80/p"
        // gives "host:80". "//:80" has only a port and is refused below.
        const wxString host = rest.Mid(2).BeforeFirst('/').BeforeFirst('?').BeforeFirst('#').AfterLast('@');
        return !host.empty() && host != ":" && !host.StartsWith(":");
    }
    if (scheme == "mailto")
        return rest.Find('@') != wxNOT_FOUND && !rest.StartsWith("@");
    return false;
}

bool kxIsEditorLinkAddress(const wxString& address)
{
    return address.Strip(wxString::both) == "http://" || kxIsSafeLinkAddress(address);
}

bool kxIsSafeFontFace(const wxString& face)
{
    // Only this test trims. Blanks and commas inside the name pass, so "Arial, sans-serif" is
    // accepted.
    if (face.Strip(wxString::both).empty())
        return false;
    for (wxUniChar c : face)
        if (c < ' ' || c == 0x7f || c == ';' || c == '{' || c == '}' || c == '"' || c == '\'' || c == '\\' ||
            c == '<' || c == '>')
            return false;
    return true;
}

wxString kxMakeLinkHtml(const wxString& address, const wxString& text, const wxString& target)
{
    if (!kxIsEditorLinkAddress(address))
        return wxString();
    wxString html = "<a href=\"" + EdhEscapeAttribute(address.Strip(wxString::both)) + "\"";
    if (!target.empty())
        html << " target=\"" << EdhEscapeAttribute(target) << "\"";
    // The text is taken as plain text: "&amp;" in it is escaped again and shows literally. An
    // empty text shows the address instead.
    html << " rel=\"noopener noreferrer\">" << EdhEscapeAttribute(text.empty() ? address : text) << "</a>";
    return html;
}

namespace {

// A piece of the source text. Tokens follow each other without gaps, so start and length can be
// used to cut the original string.
struct TypedSpaceToken
{
    enum Kind { Char, Nbsp, InlineTag, OtherTag } kind;
    size_t start, length;
    wxUniChar c; // for Char
};

// Expects a lower-case name. Anything not listed, including the empty name of a comment, counts as
// a block's edge.
bool IsInlineTagName(const wxString& name)
{
    static const char* const kInline[] = {"a", "b", "big", "code", "em", "font", "i", "mark", "s", "small", "span",
                                          "strike", "strong", "sub", "sup", "u"};
    for (const char* tag : kInline)
        if (name == tag)
            return true;
    return false;
}

// The tokens of html: characters, no-break spaces (as a character or an entity) and tags,
// inline or not, each with where it stands in the text.
std::vector<TypedSpaceToken> TypedSpaceTokens(const wxString& html)
{
    std::vector<TypedSpaceToken> tokens;
    const size_t n = html.length();
    for (size_t pos = 0; pos < n;) {
        const wxUniChar c = html[pos];
        if (c == '<') {
            const size_t end = html.find('>', pos);
            // A "<" that is never closed makes one token of the rest of the text.
            const size_t stop = end == wxString::npos ? n : end + 1;
            size_t i = pos + 1;
            if (i < n && html[i] == '/')
                ++i;
            wxString name;
            while (i < stop && ((html[i] >= 'a' && html[i] <= 'z') || (html[i] >= 'A' && html[i] <= 'Z') ||
                                (html[i] >= '0' && html[i] <= '9')))
                name += html[i++];
            tokens.push_back({IsInlineTagName(name.Lower()) ? TypedSpaceToken::InlineTag : TypedSpaceToken::OtherTag,
                              pos, stop - pos, c});
            pos = stop;
            continue;
        }
        if (c == '&') {
            size_t matched = 0;
            for (const char* entity : {"&nbsp;", "&#160;", "&#xA0;", "&#xa0;"})
                if (const size_t length = std::strlen(entity); html.compare(pos, length, entity) == 0)
                    matched = length;
            if (matched > 0) {
                tokens.push_back({TypedSpaceToken::Nbsp, pos, matched, c});
                pos += matched;
                continue;
            }
        }
        // Other entities are split into single characters, so the ";" that ends "&amp;" counts as
        // text next to a no-break space.
        tokens.push_back({c.GetValue() == 0xA0 ? TypedSpaceToken::Nbsp : TypedSpaceToken::Char, pos, 1, c});
        ++pos;
    }
    return tokens;
}

} // namespace

wxString kxPlainTypedSpaces(const wxString& html)
{
    // Text without a no-break space is returned at once. "&#x" covers both hexadecimal spellings;
    // another hexadecimal reference merely costs the full pass.
    if (html.Find(wxS("&nbsp;")) == wxNOT_FOUND && html.Find(wxS("&#160;")) == wxNOT_FOUND &&
        html.Find(wxS("&#x")) == wxNOT_FOUND && html.Find(wxUniChar(0xA0)) == wxNOT_FOUND)
        return html;
    const std::vector<TypedSpaceToken> tokens = TypedSpaceTokens(html);
    // The character next to token i in a direction, across inline tags only; null at a block's
    // edge. Whether an inline tag was crossed on the way tells the typed space's signature.
    const auto neighbour = [&tokens](size_t i, int step, bool& crossedTag) -> const TypedSpaceToken* {
        // The signed index lets a backward walk from token 0 reach -1 and stop, where size_t would
        // wrap round.
        for (long j = long(i) + step; j >= 0 && size_t(j) < tokens.size(); j += step) {
            const TypedSpaceToken& t = tokens[size_t(j)];
            if (t.kind == TypedSpaceToken::InlineTag) {
                crossedTag = true;
                continue;
            }
            return t.kind == TypedSpaceToken::OtherTag ? nullptr : &t;
        }
        return nullptr;
    };
    // False for a missing neighbour, another no-break space and ordinary blanks, which is how
    // doubled spaces and block edges are left alone.
    const auto isText = [](const TypedSpaceToken* t) {
        return t && t->kind == TypedSpaceToken::Char && t->c != ' ' && t->c != '\t' && t->c != '\n' && t->c != '\r';
    };
    wxString out;
    out.reserve(html.length());
    size_t copied = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TypedSpaceToken& t = tokens[i];
        if (t.kind != TypedSpaceToken::Nbsp)
            continue;
        // Both walks share the flag, so a tag on either side is enough. "10&nbsp;kg" crosses none
        // and keeps its no-break space.
        bool crossed = false;
        const TypedSpaceToken* before = neighbour(i, -1, crossed);
        const TypedSpaceToken* after = neighbour(i, 1, crossed);
        if (!crossed || !isText(before) || !isText(after))
            continue;
        // copied is the end of the last replaced token. In "<b>Save</b>&nbsp;now" the token starts
        // at 11 with length 6, so the first 11 characters and a space are written, copied becomes
        // 17 and the tail "now" follows after the loop.
        out += html.Mid(copied, t.start - copied);
        out += ' ';
        copied = t.start + t.length;
    }
    out += html.Mid(copied);
    return out;
}
