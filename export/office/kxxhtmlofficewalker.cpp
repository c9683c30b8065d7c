#include "export/office/kxxhtmlofficewalker.h"

#include <wx/colour.h>

#include "core/kxsafehtml.h"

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

namespace {

#define KX_OFFICE_HANDLER(cls, tags)                                                                                    \
    class cls : public CKXXHTMLOfficeTagHandler                                                                        \
    {                                                                                                                  \
    public:                                                                                                            \
        wxString GetSupportedTags() override { return tags; }                                                          \
        bool HandleTag(const wxHtmlTag& tag) override;                                                                 \
    };

KX_OFFICE_HANDLER(CKXXHTMLOfficeFontTagHandler, "FONT")
KX_OFFICE_HANDLER(CKXXHTMLOfficeParagraphTagHandler, "P")
KX_OFFICE_HANDLER(CKXXHTMLOfficeLineBreakTagHandler, "BR")
KX_OFFICE_HANDLER(CKXXHTMLOfficeBoldTagHandler, "B")
KX_OFFICE_HANDLER(CKXXHTMLOfficeItalicTagHandler, "I")
KX_OFFICE_HANDLER(CKXXHTMLOfficeUnderlineTagHandler, "U")
KX_OFFICE_HANDLER(CKXXHTMLOfficeHyperlinkTagHandler, "A")
KX_OFFICE_HANDLER(CKXXHTMLOfficeImageTagHandler, "IMG")
KX_OFFICE_HANDLER(CKXXHTMLOfficeHtmlTagHandler, "HTML")
KX_OFFICE_HANDLER(CKXXHTMLOfficeHeadTagHandler, "HEAD")
KX_OFFICE_HANDLER(CKXXHTMLOfficeBodyTagHandler, "BODY")
KX_OFFICE_HANDLER(CKXXHTMLOfficeDivTagHandler, "DIV")
KX_OFFICE_HANDLER(CKXXHTMLOfficeSpanTagHandler, "SPAN")
KX_OFFICE_HANDLER(CKXXHTMLOfficeSubscriptTagHandler, "SUB")
KX_OFFICE_HANDLER(CKXXHTMLOfficeSuperscriptTagHandler, "SUP")
#undef KX_OFFICE_HANDLER

bool CKXXHTMLOfficeFontTagHandler::HandleTag(const wxHtmlTag& tag)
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
    if (tag.HasParam("COLOR") && c.Set(tag.GetParam("COLOR")) && c.IsOk())
        f.colour = long(c.Red()) + 256L * c.Green() + 65536L * c.Blue();
    ParseInner(tag);
    f.fontFamily = family;
    f.fontSize = size;
    f.colour = colour;
    return true;
}

bool CKXXHTMLOfficeParagraphTagHandler::HandleTag(const wxHtmlTag& tag)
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

bool CKXXHTMLOfficeLineBreakTagHandler::HandleTag(const wxHtmlTag&)
{
    // A line break becomes a paragraph break.
    Walker().Walk().paragraphPending = true;
    return false;
}

bool CKXXHTMLOfficeBoldTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Format().bold, Walker().Style().On(), false);
}

bool CKXXHTMLOfficeItalicTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Format().italic, Walker().Style().On(), false);
}

bool CKXXHTMLOfficeUnderlineTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Format().underline, Walker().Style().On(), false);
}

bool CKXXHTMLOfficeSubscriptTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Walk().subscript, true, true);
}

bool CKXXHTMLOfficeSuperscriptTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Walk().superscript, true, true);
}

bool CKXXHTMLOfficeHyperlinkTagHandler::HandleTag(const wxHtmlTag& tag)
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

// Images are not exported; a HEAD's content is walked by the toolkit like any other.
bool CKXXHTMLOfficeImageTagHandler::HandleTag(const wxHtmlTag&)
{
    return false;
}

bool CKXXHTMLOfficeHeadTagHandler::HandleTag(const wxHtmlTag&)
{
    return false;
}

bool CKXXHTMLOfficeHtmlTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkContent(tag);
}

bool CKXXHTMLOfficeBodyTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkContent(tag);
}

bool CKXXHTMLOfficeSpanTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkContent(tag);
}

bool CKXXHTMLOfficeDivTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    Walker().Walk().paragraphPending = true;
    WalkStyled(tag);
    Walker().Walk().paragraphPending = true;
    return true;
}

} // namespace

CKXXHTMLOfficeWalker::CKXXHTMLOfficeWalker(KXOfficeTextTarget target) : m_style(target, m_format, m_pixelFactorX)
{
    AddTagHandler(new CKXXHTMLOfficeFontTagHandler);
    AddTagHandler(new CKXXHTMLOfficeParagraphTagHandler);
    AddTagHandler(new CKXXHTMLOfficeLineBreakTagHandler);
    AddTagHandler(new CKXXHTMLOfficeBoldTagHandler);
    AddTagHandler(new CKXXHTMLOfficeItalicTagHandler);
    AddTagHandler(new CKXXHTMLOfficeUnderlineTagHandler);
    AddTagHandler(new CKXXHTMLOfficeHyperlinkTagHandler);
    AddTagHandler(new CKXXHTMLOfficeImageTagHandler);
    AddTagHandler(new CKXXHTMLOfficeHtmlTagHandler);
    AddTagHandler(new CKXXHTMLOfficeHeadTagHandler);
    AddTagHandler(new CKXXHTMLOfficeBodyTagHandler);
    AddTagHandler(new CKXXHTMLOfficeDivTagHandler);
    AddTagHandler(new CKXXHTMLOfficeSpanTagHandler);
    AddTagHandler(new CKXXHTMLOfficeSubscriptTagHandler);
    AddTagHandler(new CKXXHTMLOfficeSuperscriptTagHandler);
}

CKXXHTMLOfficeWalker::~CKXXHTMLOfficeWalker()
{
    while (m_style.Depth() > 0)
        m_style.RestoreStyle();
}

void CKXXHTMLOfficeWalker::InitParser(const wxString& source)
{
    // A typed space the editor kept as a no-break one is an ordinary space in the document.
    wxString text = kxPlainTypedSpaces(source);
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
