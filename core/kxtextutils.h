// Text and HTML utilities: escaping for SQL, HTML, script strings and attributes, plain text
// from rich text, page wrapping and the "HTML Format" clipboard block.
// Every function here is safe to call from any thread; none keeps state between calls.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

// Escaping modes of kxEscapeHTML.
enum
{
    kxESCAPE_SQL = 0,        // SQL string literal: apostrophes doubled
    kxESCAPE_HTML_TEXT = 1,  // HTML text: markup characters, runs of spaces and line feeds
    kxESCAPE_SCRIPT = 2,     // contents of a JavaScript string literal, either quote
    kxESCAPE_SCRIPT_ALT = 3, // same as kxESCAPE_SCRIPT
    kxESCAPE_ATTRIBUTE = 4,  // HTML or XML attribute value, either quote
};

// Any mode above 4 returns the text unchanged.
wxString kxEscapeHTML(const wxString& text, int mode);

wxString kxWrapHTMLPage(const wxString& body);

// A complete JavaScript string literal of the text, in double quotes (JSON escaping). "<" and
// the two line separators are escaped too, so the literal never closes a script element and
// stays one line.
wxString kxJsStringLiteral(const wxString& text);

// Tags vanish (block tags give no line break), entities are decoded, and each run of white
// space at the edge of a text piece becomes one space. The result may start with a space.
wxString kxHtmlToPlainText(const wxString& html);

// Replaces each occurrence of a variable name (the first of each pair, e.g. "{$name}") with its
// value in one left-to-right pass: a value is never scanned for variables again, so a value
// that itself contains "{$...}" stays as it is. Where names overlap, the earlier pair wins.
wxString kxReplaceTemplateVariables(const wxString& text,
                                    const std::vector<std::pair<wxString, wxString>>& variables);

// The bytes of the "HTML Format" clipboard block for an HTML fragment: the header with its four
// byte offsets, the UTF-8 fragment and the footer. The clipboard is handed size() + 1 bytes, the
// terminating zero of c_str() included; EndHTML equals size(). Empty for an empty fragment.
std::string kxMakeHtmlClipboardData(const wxString& html);

// A minimal HTML tokenizer: hands every run of text between markup to AddText with its
// character references decoded. Comments, declarations and processing instructions are
// skipped; the contents of script and style elements are not text and are skipped too.
// Tags have no handlers. One object per thread; objects share nothing.
class CKXHtmlParser
{
public:
    virtual ~CKXHtmlParser() = default;

    void Parse(const wxString& source);

protected:
    virtual void InitParser(const wxString& source) { m_source = source; }
    virtual void AddText(const wxString& text) = 0;

    wxString m_source;

private:
    void DoParsing();
};

// Collects the plain text of a document.
class CKXHTML2PlainTextParser : public CKXHtmlParser
{
public:
    const wxString& GetText() const { return m_text; }

protected:
    void InitParser(const wxString& source) override;
    void AddText(const wxString& text) override;

private:
    wxString m_text;
    bool m_pendingSpace = false;
};

// Whether the text holds a character outside 7-bit ASCII.
bool kxHasNonAscii(const wxString& text);

// Overwrites the characters of a secret before the text lets its buffer go, then empties it.
void kxWipeText(wxString& text);
