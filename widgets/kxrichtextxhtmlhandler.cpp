/*
 * Turns a rich-text buffer into XHTML text with inline CSS, and rich-text XML into an XHTML
 * fragment by way of such a buffer. A save walks the paragraphs and their text runs, laying each
 * level's attributes over the one above: document, paragraph, run. Start and end tags are written
 * by separate steps that share member flags and the stack of open list indents, so each start must
 * be followed by its end before the next begins. The markup gathers in one UTF-8 string that goes
 * to the stream at the end.
 */
#include "widgets/kxrichtextxhtmlhandler.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextxml.h>
#include <wx/stream.h>

#include <charconv>
#include <cstdio>

wxIMPLEMENT_DYNAMIC_CLASS(KXRichTextXHTMLHandler, wxRichTextFileHandler);

namespace {

// Markup characters in text and attribute values become entities.
wxString Escape(const wxString& text)
{
    // Goes character by character, so the ampersand of an entity just written is not escaped
    // again, as it could be with successive replacements.
    wxString out;
    out.reserve(text.length());
    for (const wxUniChar c : text)
    {
        switch (c.GetValue())
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// A face name inside a single-quoted CSS string, then escaped for the attribute.
wxString CssFace(const wxString& face)
{
    wxString css;
    for (const wxUniChar c : face)
    {
        // The CSS backslash goes in before the entities because a browser decodes the attribute
        // first and parses the CSS after. O'Neil becomes O\'Neil here and O\&#39;Neil in the
        // markup.
        if (c == '\\' || c == '\'')
            css += '\\';
        css += c;
    }
    return Escape(css);
}

// "%.1f" in the C locale, whatever the process locale says.
std::string Millimetres(int tenths)
{
    char buf[32];
    // 25 tenths give "2.5". A decimal comma would make the CSS length invalid. to_chars adds no
    // terminating zero, so r.ptr marks the end of the text.
    const auto r = std::to_chars(buf, buf + sizeof buf, tenths / 10.0, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

wxString HtmlColour(const wxColour& c)
{
    // Room for the hash, six hex digits and the terminating zero.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.Red(), c.Green(), c.Blue());
    return buf;
}

// Links leave the document only towards web and mail targets, or stay relative; a script or
// file scheme would run or open something when the page is viewed.
bool IsSafeLink(const wxString& url)
{
    // One control character refuses the whole link, even a relative one without a scheme.
    for (const wxUniChar c : url)
        if (c.GetValue() < 0x20 || c.GetValue() == 0x7F)
            return false;
    wxString trimmed = url;
    // Leading blanks would otherwise count as part of the scheme, and " http" would not match.
    trimmed.Trim(false);
    const size_t colon = trimmed.find(':');
    if (colon == wxString::npos)
        return true;
    const wxString scheme = trimmed.substr(0, colon);
    // For "page?t=10:30" the part before the colon is "page?t=10"; its question mark shows that
    // this is no scheme.
    if (scheme.find_first_of("/?#") != wxString::npos)
        return true; // the colon is in the path or query of a relative link
    const wxString lower = scheme.Lower();
    // Only the listed schemes pass, so an unknown one is refused; "C:" of a drive path is read as
    // the scheme "c" and fails too.
    return lower == "http" || lower == "https" || lower == "mailto";
}

// These tests ask first whether the attribute is set at all, so an unset one counts as off.
// Weights above bold also count as bold.
bool IsBold(const wxRichTextAttr& a) { return a.HasFontWeight() && a.GetFontWeight() >= wxFONTWEIGHT_BOLD; }
bool IsItalic(const wxRichTextAttr& a) { return a.HasFontItalic() && a.GetFontStyle() == wxFONTSTYLE_ITALIC; }
bool IsUnderlined(const wxRichTextAttr& a) { return a.HasFontUnderlined() && a.GetFontUnderlined(); }
bool HasBullet(const wxRichTextAttr& a)
{
    return a.HasBulletStyle() && a.GetBulletStyle() != wxTEXT_ATTR_BULLET_STYLE_NONE;
}

} // namespace

KXRichTextXHTMLHandler::KXRichTextXHTMLHandler(const wxString& name, const wxString& ext, int type)
    : wxRichTextFileHandler(name, ext, type)
{
}

bool KXRichTextXHTMLHandler::CanHandle(const wxString& fileName) const
{
    const wxString ext = wxFileName(fileName).GetExt().Lower();
    return ext == "html" || ext == "htm";
}

bool KXRichTextXHTMLHandler::DoLoadFile(wxRichTextBuffer*, wxInputStream&)
{
    return false;
}

// Converts to UTF-8 whatever the process locale is; lengths in m_out are therefore bytes, not
// characters.
void KXRichTextXHTMLHandler::Write(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    m_out.append(utf8.data(), utf8.length());
}

bool KXRichTextXHTMLHandler::DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream)
{
    m_buffer = buffer;
    m_out.clear();
    wxRichTextDrawingContext context(buffer);
    // Joins neighbouring runs of equal attributes, so they share one set of tags. This alters the
    // caller's buffer, though not its look.
    buffer->Defragment(context);

    const wxRichTextAttr base = buffer->GetAttributes();
    const bool wrapper = (GetFlags() & wxRICHTEXT_HANDLER_NO_HEADER_FOOTER) == 0;
    if (wrapper)
        Write("<html><head></head><body style=\"margin:0px; padding:0px;\">\n");
    WriteFontSpan(base);
    // Repeats the condition under which WriteFontSpan opened a span, so that the closing tag at
    // the end has a partner. Change both together.
    const bool documentSpan = base.HasFont();

    // The handler can be used for several saves, so nothing may remain from the one before.
    m_runSpan = false;
    m_runLink = false;
    m_paragraphSpan = false;
    m_listIndents.clear();
    m_listKinds.clear();

    for (wxRichTextObjectList::compatibility_iterator node = buffer->GetChildren().GetFirst(); node;
         node = node->GetNext())
    {
        const auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!paragraph)
            continue;
        // Apply overwrites just the attributes the paragraph sets; the rest keep the document's
        // values. The run style below is built on this one in the same way.
        wxRichTextAttr paragraphStyle = base;
        paragraphStyle.Apply(paragraph->GetAttributes());
        WriteParagraphStart(paragraphStyle);

        for (wxRichTextObjectList::compatibility_iterator child = paragraph->GetChildren().GetFirst();
             child; child = child->GetNext())
        {
            wxRichTextObject* object = child->GetData();
            if (const auto* text = wxDynamicCast(object, wxRichTextPlainText))
            {
                if (text->IsEmpty())
                    continue;
                wxRichTextAttr runStyle = paragraphStyle;
                runStyle.Apply(text->GetAttributes());
                WriteRunStart(base, runStyle);
                wxString content = text->GetText();
                // The capitals effect is carried out on the letters themselves. This must precede
                // Escape, or "&amp;" would turn into "&AMP;".
                if (runStyle.HasTextEffects() &&
                    (runStyle.GetTextEffects() & wxTEXT_ATTR_EFFECT_CAPITALS) != 0)
                    content.MakeUpper();
                content = Escape(content);
                // Done after Escape, which would otherwise turn the tag's angle brackets into
                // entities.
                content.Replace(wxString(wxRichTextLineBreakChar), "<br/>");
                Write(content);
                WriteRunEnd(runStyle);
            }
            else if (auto* image = wxDynamicCast(object, wxRichTextImage))
            {
                if (!image->IsEmpty() || image->GetImageBlock().IsOk())
                    WriteImagePlaceholder(*image);
            }
        }

        if (m_paragraphSpan)
        {
            Write("</span>");
            m_paragraphSpan = false;
        }
        // A bullet paragraph without an indent opened no list, only a plain paragraph, and the
        // empty stack tells the two cases apart.
        if (HasBullet(paragraphStyle))
            Write(m_listIndents.empty() ? "</p>" : "</li>");
        else
            Write("</p>\n");
        Write("\n");
    }
    // Lists still open after the last paragraph lie inside the document span, so they are closed
    // before it.
    CloseListLevels(-1);
    if (documentSpan)
        Write("</span>");
    if (wrapper)
        Write("</body></html>");
    Write("\n");

    stream.Write(m_out.data(), m_out.size());
    m_out.clear();
    m_buffer = nullptr;
    return true;
}

// Opens a span that the caller must close, and writes nothing when the style has no font; callers
// test HasFont themselves to know which happened. Face and size come from their own attributes
// when set, else from the style's font.
void KXRichTextXHTMLHandler::WriteFontSpan(const wxRichTextAttr& style)
{
    if (!style.HasFont())
        return;
    const wxString face = style.HasFontFaceName() ? style.GetFontFaceName() : style.GetFont().GetFaceName();
    const int size = style.HasFontPointSize() ? style.GetFontSize() : style.GetFont().GetPointSize();
    Write("<span style=\"font-family:'" + CssFace(face) + "';font-size:" + std::to_string(size) + "pt;");
    if (style.HasTextColour())
        Write("color:" + HtmlColour(style.GetTextColour()) + ";");
    Write("\" >");
}

void KXRichTextXHTMLHandler::WriteParagraphStart(const wxRichTextAttr& style)
{
    // The break follows an empty div placed ahead of the paragraph, so the paragraph itself starts
    // the new page.
    if (style.HasPageBreak())
        Write("<div style=\"page-break-after:always\"></div>\n");
    const std::string before = Millimetres(style.GetParagraphSpacingBefore());
    const std::string after = Millimetres(style.GetParagraphSpacingAfter());
    if (style.HasLeftIndent() && style.GetLeftIndent() != 0)
    {
        const int indent = style.GetLeftIndent();
        if (HasBullet(style))
        {
            // With lists open at 100 and 200, a bullet at 100 closes the inner list and adds an
            // item to the outer one. A bullet at 150 also closes the 200 list, then opens its own
            // inside the one at 100.
            CloseListLevels(indent);
            if (m_listIndents.empty() || m_listIndents.back() < indent)
            {
                int kind = 1;
                const wxString tag = GetListStartTag(style, &kind);
                // Both stacks grow and shrink together: the indent decides when a level ends, the
                // kind which end tag it gets.
                m_listIndents.push_back(indent);
                m_listKinds.push_back(kind);
                Write("<p style=\"margin-top:" + before + "mm;margin-bottom:" + after + "mm;\">");
                Write(tag);
            }
            Write("<li> ");
            return;
        }
        // -1 lies below the positive indents on the stack, so a paragraph that is no list item
        // ends the open lists.
        CloseListLevels(-1);
        // Both indents add up to one margin for the whole paragraph: 100 and 50 tenths give
        // 15.0mm.
        Write("<p style=\"text-align:" + GetAlignmentName(style) + ";margin-left:" +
              Millimetres(style.GetLeftIndent() + style.GetLeftSubIndent()) + "mm;margin-top:" +
              before + "mm;margin-bottom:" + after + "mm;\">");
        WriteFontSpan(style);
        // Tells DoSaveFile to close the span after the paragraph's last run.
        m_paragraphSpan = style.HasFont();
        return;
    }
    CloseListLevels(-1);
    Write("<p style=\"text-align:" + GetAlignmentName(style) + ";margin-top:" + before +
          "mm;margin-bottom:" + after + "mm;\">");
}

wxString KXRichTextXHTMLHandler::GetListStartTag(const wxRichTextAttr& style, int* kind)
{
    *kind = 0;
    // The style is compared as a whole, not bit by bit; a combination not listed here gets a plain
    // bulleted list.
    switch (style.GetBulletStyle())
    {
    case wxTEXT_ATTR_BULLET_STYLE_ARABIC | wxTEXT_ATTR_BULLET_STYLE_PERIOD: return "<ol type=\"1\">";
    case wxTEXT_ATTR_BULLET_STYLE_LETTERS_UPPER: return "<ol type=\"A\">";
    case wxTEXT_ATTR_BULLET_STYLE_LETTERS_LOWER: return "<ol type=\"a\">";
    case wxTEXT_ATTR_BULLET_STYLE_ROMAN_UPPER: return "<ol type=\"I\">";
    case wxTEXT_ATTR_BULLET_STYLE_ROMAN_LOWER: return "<ol type=\"i\">";
    default: *kind = 1; return "<ul>";
    }
}

// Each open list also closes the paragraph written before its start tag.
void KXRichTextXHTMLHandler::CloseListLevels(int level)
{
    while (!m_listIndents.empty() && m_listIndents.back() > level)
    {
        Write(m_listKinds.back() == 1 ? "</ul></p>" : "</ol></p>");
        m_listIndents.pop_back();
        m_listKinds.pop_back();
    }
}

wxString KXRichTextXHTMLHandler::GetAlignmentName(const wxRichTextAttr& style)
{
    switch (style.GetAlignment())
    {
    case wxTEXT_ALIGNMENT_CENTRE: return "center";
    case wxTEXT_ALIGNMENT_RIGHT: return "right";
    case wxTEXT_ALIGNMENT_JUSTIFIED: return "justify";
    default: return "left";
    }
}

// Writes only what differs from the document's style, which the outer span already carries; a run
// with the same font and colour gets no span. WriteRunEnd must follow with the same attributes.
void KXRichTextXHTMLHandler::WriteRunStart(const wxRichTextAttr& base, const wxRichTextAttr& run)
{
    wxString css;
    if (run.HasFont())
    {
        const bool baseFont = base.HasFont();
        if (!baseFont || base.GetFontFaceName() != run.GetFontFaceName())
            css += "font-family:'" + CssFace(run.GetFontFaceName()) + "';";
        if (!baseFont || base.GetFontSize() != run.GetFontSize())
            css += "font-size:" + std::to_string(run.GetFontSize()) + "pt;";
    }
    if (run.GetTextColour().IsOk() &&
        !(base.GetTextColour().IsOk() && base.GetTextColour() == run.GetTextColour()))
        css += "color:" + HtmlColour(run.GetTextColour()) + ";";
    if (!css.empty())
    {
        Write("<span style=\"" + css + "\">");
        m_runSpan = true;
    }
    if (IsBold(run))
        Write("<b>");
    if (IsItalic(run))
        Write("<i>");
    if (IsUnderlined(run))
        Write("<u>");
    // The outcome is kept so that WriteRunEnd writes an end tag only for a link that was opened.
    // The text of a refused link is still written, without the anchor.
    m_runLink = run.HasURL() && IsSafeLink(run.GetURL());
    if (m_runLink)
        Write("<a href=\"" + Escape(run.GetURL()) + "\">");
}

void KXRichTextXHTMLHandler::WriteRunEnd(const wxRichTextAttr& run)
{
    // Closes in the reverse order of WriteRunStart, link first and span last, to keep the tags
    // properly nested.
    if (m_runLink)
        Write("</a>");
    m_runLink = false;
    if (IsUnderlined(run))
        Write("</u>");
    if (IsItalic(run))
        Write("</i>");
    if (IsBold(run))
        Write("</b>");
    if (m_runSpan)
    {
        m_runSpan = false;
        Write("</span>");
    }
}

void KXRichTextXHTMLHandler::WriteImagePlaceholder(const wxRichTextImage&)
{
    Write("<img src=\"\" />");
}

bool kxRichTextXmlToXhtml(const wxString& xml, wxString& xhtml)
{
    // Mutes the toolkit's log messages until the function returns, including those about XML that
    // does not parse.
    const wxLogNull quiet;
    // The input stream reads this memory without copying it, so the buffer must outlive the
    // stream.
    const wxScopedCharBuffer utf8 = xml.utf8_str();
    wxMemoryInputStream in(utf8.data(), utf8.length());
    wxRichTextBuffer buffer;
    wxRichTextXMLHandler reader;
    if (!reader.LoadFile(&buffer, in))
        return false;
    KXRichTextXHTMLHandler writer;
    // Leaves out the html and body tags, since the result is a fragment.
    writer.SetFlags(wxRICHTEXT_HANDLER_NO_HEADER_FOOTER);
    wxMemoryOutputStream out;
    if (!writer.SaveFile(&buffer, out))
        return false;
    // CopyTo fills existing memory, so the string gets its full size first. xhtml is assigned only
    // after both steps succeed and keeps its old value on failure.
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    xhtml = wxString::FromUTF8(bytes.data(), bytes.size());
    return true;
}
