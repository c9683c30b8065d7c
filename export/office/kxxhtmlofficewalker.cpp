/*
 * Walks the elements that the Word and PowerPoint writers treat alike and keeps the current format
 * in step with them. InitParser cleans the source, the toolkit then calls a handler for each known
 * tag, and the handler saves a value, changes it, walks the content and puts the value back. Text
 * met in between reaches the writer's AddText, which reads the format as it stands at that moment.
 * Paragraph breaks are not written here but flagged in paragraphPending for the next run.
 */
#include "export/office/kxxhtmlofficewalker.h"

#include <wx/colour.h>

#include "core/kxsafehtml.h"

// Each property goes through the handler's virtual SetStyleProperty, so list and item handlers can
// take the ones the base refuses. ApplyStyle and RestoreStyle have to stay paired, or the style
// would leak into the text that follows.
void CKXXHTMLOfficeTagHandler::WalkStyled(const wxHtmlTag& tag)
{
    const bool styled = tag.HasParam("STYLE");
    if (styled)
        Walker().Style().ApplyStyle(tag.GetParam("STYLE"),
                                    [this](const wxString& n, const wxString& v) { return SetStyleProperty(n, v); });
    ParseInner(tag);
    if (styled)
        Walker().Style().RestoreStyle();
}

// The names are in capitals because the toolkit looks handlers up by the upper-case tag name.
wxString CKXXHTMLOfficeTagHandler::SharedTagName(KXOfficeSharedTag tag)
{
    switch (tag) {
    case KXOfficeSharedTag::Font:
        return "FONT";
    case KXOfficeSharedTag::Paragraph:
        return "P";
    case KXOfficeSharedTag::LineBreak:
        return "BR";
    case KXOfficeSharedTag::Bold:
        return "B";
    case KXOfficeSharedTag::Italic:
        return "I";
    case KXOfficeSharedTag::Underline:
        return "U";
    case KXOfficeSharedTag::Hyperlink:
        return "A";
    case KXOfficeSharedTag::Image:
        return "IMG";
    case KXOfficeSharedTag::Html:
        return "HTML";
    case KXOfficeSharedTag::Head:
        return "HEAD";
    case KXOfficeSharedTag::Body:
        return "BODY";
    case KXOfficeSharedTag::Div:
        return "DIV";
    case KXOfficeSharedTag::Span:
        return "SPAN";
    case KXOfficeSharedTag::Subscript:
        return "SUB";
    case KXOfficeSharedTag::Superscript:
        return "SUP";
    }
    return {};
}

// True means the content has been walked here. False leaves it to the toolkit, which then walks
// whatever the element holds.
bool CKXXHTMLOfficeTagHandler::HandleSharedTag(KXOfficeSharedTag tag, const wxHtmlTag& element)
{
    switch (tag) {
    case KXOfficeSharedTag::Font:
        return WalkFont(element);
    case KXOfficeSharedTag::Paragraph:
        return WalkParagraph(element);
    // Only a flag is set, so several BR in a row still give one break before the next text.
    case KXOfficeSharedTag::LineBreak:
        // A line break becomes a paragraph break.
        Walker().Walk().paragraphPending = true;
        return false;
    case KXOfficeSharedTag::Bold:
        return WalkWith(element, Walker().Format().bold, Walker().Style().On(), false);
    case KXOfficeSharedTag::Italic:
        return WalkWith(element, Walker().Format().italic, Walker().Style().On(), false);
    case KXOfficeSharedTag::Underline:
        return WalkWith(element, Walker().Format().underline, Walker().Style().On(), false);
    case KXOfficeSharedTag::Hyperlink:
        return WalkHyperlink(element);
    // Images are not exported; a HEAD's content is walked by the toolkit like any other.
    case KXOfficeSharedTag::Image:
    case KXOfficeSharedTag::Head:
        return false;
    case KXOfficeSharedTag::Html:
    case KXOfficeSharedTag::Body:
    case KXOfficeSharedTag::Span:
        return WalkContent(element);
    case KXOfficeSharedTag::Div:
        return WalkDiv(element);
    case KXOfficeSharedTag::Subscript:
        return WalkWith(element, Walker().Walk().subscript, true, true);
    case KXOfficeSharedTag::Superscript:
        return WalkWith(element, Walker().Walk().superscript, true, true);
    }
    return false;
}

// Changes only the attributes that are present and readable; a SIZE that is no number or an
// unknown COLOR keeps the inherited value.
bool CKXXHTMLOfficeTagHandler::WalkFont(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    KXOfficeTextFormat& f = Walker().Format();
    const wxString family = f.fontFamily;
    const double size = f.fontSize;
    const long colour = f.colour;
    if (tag.HasParam("FACE"))
        f.fontFamily = tag.GetParam("FACE");
    long n = 0;
    if (tag.HasParam("SIZE") && tag.GetParam("SIZE").ToLong(&n))
        f.fontSize = kxHtmlFontSizeToPoints(n);
    wxColour c;
    // Red sits in the lowest byte: #FF8000 gives 255 + 256 * 128 + 0 = 33023.
    if (tag.HasParam("COLOR") && c.Set(tag.GetParam("COLOR")) && c.IsOk())
        f.colour = long(c.Red()) + 256L * c.Green() + 65536L * c.Blue();
    ParseInner(tag);
    f.fontFamily = family;
    f.fontSize = size;
    f.colour = colour;
    return true;
}

// The alignment is set before WalkStyled, so the element's STYLE is applied after it. The flag is
// raised on both sides to part the paragraph from bare text before and after.
bool CKXXHTMLOfficeTagHandler::WalkParagraph(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    KXOfficeTextFormat& f = Walker().Format();
    Walker().Walk().paragraphPending = true;
    const long alignment = f.alignment;
    f.alignment = Walker().ParagraphAlignment(tag, alignment);
    WalkStyled(tag);
    Walker().Walk().paragraphPending = true;
    f.alignment = alignment;
    return true;
}

// Only marks the runs inside as linked; the writer creates a link for each run. Both values are
// saved, so an outer link resumes after a nested one.
bool CKXXHTMLOfficeTagHandler::WalkHyperlink(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    const bool inLink = walk.inHyperlink;
    const wxString address = walk.hyperlinkAddress;
    walk.inHyperlink = true;
    if (tag.HasParam("HREF"))
        walk.hyperlinkAddress = tag.GetParam("HREF");
    WalkStyled(tag);
    walk.inHyperlink = inLink;
    walk.hyperlinkAddress = address;
    return true;
}

// Breaks like a paragraph but leaves the alignment as it is.
bool CKXXHTMLOfficeTagHandler::WalkDiv(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    Walker().Walk().paragraphPending = true;
    WalkStyled(tag);
    Walker().Walk().paragraphPending = true;
    return true;
}

// m_style is handed two other members, so it has to stay declared after m_format and
// m_pixelFactorX in the class.
CKXXHTMLOfficeWalker::CKXXHTMLOfficeWalker(KXOfficeTextTarget target) : m_style(target, m_format, m_pixelFactorX)
{
}

CKXXHTMLOfficeWalker::~CKXXHTMLOfficeWalker()
{
    // Takes off styles still applied when a walk ended inside their elements, while m_format still
    // exists.
    while (m_style.Depth() > 0)
        m_style.RestoreStyle();
}

void CKXXHTMLOfficeWalker::InitParser(const wxString& source)
{
    // A typed space the editor kept as a no-break one is an ordinary space in the document.
    wxString text = kxPlainTypedSpaces(source);
    // Source line ends are removed before the toolkit gets the text, because it records tag
    // positions in the string it is given.
    text.Replace("\n", "");
    text.Replace("\r", "");
    wxHtmlParser::InitParser(text);
}

wxString CKXXHTMLOfficeWalker::FoldRun(const wxString& input)
{
    if (input.empty())
        return {};
    // A space that opens a paragraph is dropped; between runs it stays one space.
    return kxFoldRunSpaces(input, m_state.paragraphPending, m_state.pendingSpace);
}
