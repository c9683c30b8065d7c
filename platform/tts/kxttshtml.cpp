/*
 * Turns HTML into spoken lines in two passes and writes them out twice, as plain text and as SSML.
 * The first pass scans the markup once into a flat string in which a newline marks a block
 * boundary; the second splits that string at the newlines and tidies the blanks in each piece.
 * Both outputs are then built from the same list of lines, with escaping applied to the SSML
 * alone. The string function at the end runs the same conversion over memory streams and keeps the
 * plain half.
 */
#include "platform/tts/kxttshtml.h"

#include <array>
#include <utility>

#include <wx/arrstr.h>
#include <wx/convauto.h>
#include <wx/sstream.h>
#include <wx/tokenzr.h>

namespace {

// Elements that start a new line of speech.
bool TtsHtmlIsBlock(const wxString& tag)
{
    static const std::array<const char*, 17> blocks = {"p",  "div", "br", "li", "h1", "h2", "h3",    "h4",      "h5",
                                                       "h6", "tr",  "ul", "ol", "table", "blockquote", "pre", "hr"};
    for (const char* block : blocks) {
        if (tag == block)
            return true;
    }
    return false;
}

// The character of an entity name or number (without & and ;); 0 when unknown.
wxUniChar TtsHtmlEntity(const wxString& name)
{
    if (name.StartsWith("#")) {
        // ToULong fails unless the whole rest is a number, so "#" alone or "#12z" counts as
        // unknown. "#x41" is read as 41 in base 16 and "#65" as 65 in base 10; both give 'A'.
        unsigned long code = 0;
        const bool hex = name.length() > 1 && (name[1] == 'x' || name[1] == 'X');
        if (!(hex ? name.Mid(2).ToULong(&code, 16) : name.Mid(1).ToULong(&code, 10)))
            return wxUniChar(0u);
        // Not a character: surrogates, beyond Unicode, or the control code 0.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return wxUniChar(0u);
        return wxUniChar(static_cast<unsigned>(code));
    }
    // Names match by exact case. The no-break space becomes an ordinary blank here, so that it
    // collapses with its neighbours later on.
    static const std::array<std::pair<const char*, unsigned>, 14> named = {{
        {"amp", '&'},
        {"lt", '<'},
        {"gt", '>'},
        {"quot", '"'},
        {"apos", '\''},
        {"nbsp", ' '},
        {"ndash", 0x2013},
        {"mdash", 0x2014},
        {"hellip", 0x2026},
        {"copy", 0xA9},
        {"reg", 0xAE},
        {"trade", 0x2122},
        {"lsquo", 0x2018},
        {"rsquo", 0x2019},
    }};
    for (const auto& [entity, code] : named) {
        if (name == entity)
            return wxUniChar(code);
    }
    return wxUniChar(0u);
}

// Lines of speech text, blanks collapsed and each line trimmed.
wxArrayString TtsHtmlLines(const wxString& html)
{
    // Newlines added for block tags are what the second pass splits on.
    wxString flat;
    wxString skipUntil; // closing tag of a script or style element being skipped
    const size_t length = html.length();
    for (size_t i = 0; i < length;) {
        const wxUniChar c = html[i];
        if (c == '<') {
            const size_t end = html.find('>', i + 1);
            if (end == wxString::npos)
                break; // an unfinished tag says nothing
            wxString tag = html.SubString(i + 1, end - 1).Strip(wxString::both);
            i = end + 1;
            if (tag.StartsWith("!") || tag.StartsWith("?"))
                continue;
            const bool closing = tag.StartsWith("/");
            if (closing)
                tag.Remove(0, 1);
            // Cuts attributes and a closing slash off the name: "BR/" gives "br" and "P class=x"
            // gives "p".
            tag = tag.BeforeFirst(' ').BeforeFirst('\t').BeforeFirst('\n').BeforeFirst('/').Lower();
            // Inside a skipped element nothing but its own closing tag counts; other tags add no
            // line break.
            if (!skipUntil.empty()) {
                if (closing && tag == skipUntil)
                    skipUntil.clear();
                continue;
            }
            // Opening and closing block tags both break the line. "<p>a</p><p>b</p>" flattens to
            // newline, a, two newlines, b, newline, which ends up as the lines "a", "" and "b"
            // once the outer empty ones are trimmed.
            if (!closing && (tag == "script" || tag == "style"))
                skipUntil = tag;
            else if (TtsHtmlIsBlock(tag))
                flat += '\n';
            continue;
        }
        if (!skipUntil.empty()) {
            ++i;
            continue;
        }
        if (c == '&') {
            const size_t end = html.find(';', i + 1);
            // At most nine characters may stand between & and ;, enough for "#x10FFFF". With no
            // near semicolon, or with an unknown name, the & is kept as text and the scan goes on
            // at the next character.
            if (end != wxString::npos && end - i <= 10) {
                const wxUniChar decoded = TtsHtmlEntity(html.SubString(i + 1, end - 1));
                if (decoded != 0) {
                    flat += decoded;
                    i = end + 1;
                    continue;
                }
            }
        }
        // Line breaks in the source are mere blanks in HTML; left as they are, they would split a
        // line in the second pass.
        flat += (c == '\r' || c == '\n' || c == '\t') ? wxUniChar(' ') : c;
        ++i;
    }

    wxArrayString lines;
    wxStringTokenizer tokens(flat, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (tokens.HasMoreTokens()) {
        wxString line;
        // A blank is held back until a further character follows it, so " a  b " becomes "a b":
        // the leading one is dropped because the line is still empty, the trailing one is never
        // written.
        bool blank = false;
        for (const wxUniChar ch : tokens.GetNextToken()) {
            if (ch == ' ') {
                blank = !line.empty();
                continue;
            }
            if (blank)
                line += ' ';
            blank = false;
            line += ch;
        }
        lines.push_back(line);
    }
    // Trailing empty lines say nothing.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    while (!lines.empty() && lines.front().empty())
        lines.erase(lines.begin());
    return lines;
}

// Quotes stay as they are because the result is placed between tags, not in an attribute value.
// Working by character keeps the & of an added "&lt;" from being escaped again.
wxString TtsHtmlEscape(const wxString& text)
{
    wxString escaped;
    for (const wxUniChar c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

bool wxTTSTransformer::ConvertHTMLToText(const wxString& html, wxOutputStream& ssml, wxTextOutputStream& text,
                                         int, bool simplify)
{
    wxArrayString lines = TtsHtmlLines(html);
    if (simplify) {
        wxArrayString kept;
        for (const wxString& line : lines) {
            if (!line.empty())
                kept.push_back(line);
        }
        lines = kept;
    }
    wxString document = "<speak>";
    for (size_t i = 0; i < lines.size(); ++i) {
        // The newline goes between lines, so the text does not end in one.
        if (i > 0)
            text << '\n';
        text << lines[i];
        document += "<p>" + TtsHtmlEscape(lines[i]) + "</p>";
    }
    document += "</speak>";
    // The SSML goes out as UTF-8 in a single write, whatever encoding the text stream uses.
    const wxScopedCharBuffer utf8 = document.utf8_str();
    ssml.Write(utf8.data(), utf8.length());
    // Flushed before the check below, so that a write failing late still shows in the result.
    text.Flush();
    return ssml.IsOk() && text.GetOutputStream().IsOk();
}

// The newline written between lines comes out as the platform's line end through wxEOL_NATIVE. The
// SSML is built as well and dropped.
wxString kxHTMLToSpeechText(const wxString& html)
{
    wxStringOutputStream discarded;
    wxStringOutputStream plain;
    wxTextOutputStream text(plain, wxEOL_NATIVE, wxConvAuto());
    wxTTSTransformer::ConvertHTMLToText(html, discarded, text, 0, true);
    return plain.GetString();
}
