#include "export/office/kxxhtml2ppt.h"

#include <functional>

#include <wx/colour.h>
#include <wx/html/htmltag.h>

#include "core/kxsafehtml.h"

namespace {

// PowerPoint's values the walker writes.
constexpr long msoTrue = -1;
constexpr long msoFalse = 0;
constexpr long ppAlignLeft = 1;
constexpr long ppBulletNone = 0;
constexpr long ppBulletUnnumbered = 1;
constexpr long ppBulletNumbered = 2;
constexpr long ppBulletArabicPeriod = 3;
constexpr int ppMouseClick = 1;

bool ElementHasContent(const wxHtmlTag& tag)
{
    return tag.HasEnding() && tag.GetBeginIter() != tag.GetEndIter1();
}

} // namespace

// The base of the walker's tag handlers: the STYLE attribute of an element holds for its
// content only.
class CKXXHTML2PptTagHandlerBase : public wxHtmlTagHandler
{
public:
    CKXXHTML2PptTextRangeParser& Walker() const { return *static_cast<CKXXHTML2PptTextRangeParser*>(GetParser()); }

    virtual bool SetStyleProperty(const wxString& name, const wxString& value)
    {
        return Walker().Style().SetStyleProperty(name, value);
    }

protected:
    void WalkStyled(const wxHtmlTag& tag)
    {
        const bool styled = tag.HasParam("STYLE");
        if (styled)
            Walker().Style().ApplyStyle(tag.GetParam("STYLE"),
                                        [this](const wxString& n, const wxString& v) { return SetStyleProperty(n, v); });
        ParseInner(tag);
        if (styled)
            Walker().Style().RestoreStyle();
    }
    // An element that only scopes its STYLE; an empty one changes nothing.
    bool WalkContent(const wxHtmlTag& tag)
    {
        if (!ElementHasContent(tag))
            return false;
        WalkStyled(tag);
        return true;
    }
    // The content walked with field set to value, the old value put back after.
    template <class Field, class Value> bool WalkWith(const wxHtmlTag& tag, Field& field, Value value, bool styled)
    {
        if (!ElementHasContent(tag))
            return false;
        const Field saved = field;
        field = value;
        if (styled)
            WalkStyled(tag);
        else
            ParseInner(tag);
        field = saved;
        return true;
    }
};

#define KX_PPT_HANDLER(cls, tags)                                                                                       \
    class cls : public CKXXHTML2PptTagHandlerBase                                                                      \
    {                                                                                                                  \
    public:                                                                                                            \
        wxString GetSupportedTags() override { return tags; }                                                          \
        bool HandleTag(const wxHtmlTag& tag) override;                                                                 \
    };

KX_PPT_HANDLER(CKXXHTML2PptFontTagHandler, "FONT")
KX_PPT_HANDLER(CKXXHTML2PptParagraphTagHandler, "P")
KX_PPT_HANDLER(CKXXHTML2PptLineBreakTagHandler, "BR")
KX_PPT_HANDLER(CKXXHTML2PptBoldTagHandler, "B")
KX_PPT_HANDLER(CKXXHTML2PptItalicTagHandler, "I")
KX_PPT_HANDLER(CKXXHTML2PptUnderlineTagHandler, "U")
KX_PPT_HANDLER(CKXXHTML2PptHyperlinkTagHandler, "A")
KX_PPT_HANDLER(CKXXHTML2PptImageTagHandler, "IMG")
KX_PPT_HANDLER(CKXXHTML2PptHtmlTagHandler, "HTML")
KX_PPT_HANDLER(CKXXHTML2PptHeadTagHandler, "HEAD")
KX_PPT_HANDLER(CKXXHTML2PptBodyTagHandler, "BODY")
KX_PPT_HANDLER(CKXXHTML2PptDivTagHandler, "DIV")
KX_PPT_HANDLER(CKXXHTML2PptSpanTagHandler, "SPAN")
KX_PPT_HANDLER(CKXXHTML2PptLiTagHandler, "LI")
KX_PPT_HANDLER(CKXXHTML2PptSubscriptTagHandler, "SUB")
KX_PPT_HANDLER(CKXXHTML2PptSuperscriptTagHandler, "SUP")
#undef KX_PPT_HANDLER

// UL and OL: one list level deeper, with the list-style-type rules.
class CKXXHTML2PptListTagHandlerBase : public CKXXHTML2PptTagHandlerBase
{
public:
    explicit CKXXHTML2PptListTagHandlerBase(bool ordered) : m_ordered(ordered) {}
    wxString GetSupportedTags() override { return m_ordered ? "OL" : "UL"; }
    bool SetStyleProperty(const wxString& name, const wxString& value) override
    {
        if (CKXXHTML2PptTagHandlerBase::SetStyleProperty(name, value))
            return true;
        return Walker().Style().SetListStyleProperty(name, value, m_ordered);
    }
    bool HandleTag(const wxHtmlTag& tag) override;

private:
    bool m_ordered;
};

class CKXXHTML2PptUlTagHandler : public CKXXHTML2PptListTagHandlerBase
{
public:
    CKXXHTML2PptUlTagHandler() : CKXXHTML2PptListTagHandlerBase(false) {}
};

class CKXXHTML2PptOlTagHandler : public CKXXHTML2PptListTagHandlerBase
{
public:
    CKXXHTML2PptOlTagHandler() : CKXXHTML2PptListTagHandlerBase(true) {}
};

bool CKXXHTML2PptFontTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!ElementHasContent(tag))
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

bool CKXXHTML2PptParagraphTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!ElementHasContent(tag))
        return false;
    KXOfficeTextFormat& f = Walker().Format();
    Walker().Walk().paragraphPending = true;
    const long alignment = f.alignment;
    // Without ALIGN a paragraph keeps the alignment of what holds it. The toolkit also shows
    // a STYLE's text-align as ALIGN; that one is the style rules' to apply.
    const bool styled = tag.GetParam("STYLE").Lower().Contains("text-align");
    if (tag.HasParam("ALIGN") && !styled) {
        const wxString align = tag.GetParam("ALIGN").Upper();
        f.alignment = align == "RIGHT" ? 3 : align == "CENTER" ? 2 : align == "JUSTIFY" ? 4 : ppAlignLeft;
    }
    WalkStyled(tag);
    Walker().Walk().paragraphPending = true;
    f.alignment = alignment;
    return true;
}

bool CKXXHTML2PptLineBreakTagHandler::HandleTag(const wxHtmlTag&)
{
    // A line break becomes a paragraph break.
    Walker().Walk().paragraphPending = true;
    return false;
}

bool CKXXHTML2PptBoldTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Format().bold, msoTrue, false);
}

bool CKXXHTML2PptItalicTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Format().italic, msoTrue, false);
}

bool CKXXHTML2PptUnderlineTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Format().underline, msoTrue, false);
}

bool CKXXHTML2PptSubscriptTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Walk().subscript, true, true);
}

bool CKXXHTML2PptSuperscriptTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Walk().superscript, true, true);
}

bool CKXXHTML2PptHyperlinkTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!ElementHasContent(tag))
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
bool CKXXHTML2PptImageTagHandler::HandleTag(const wxHtmlTag&)
{
    return false;
}

bool CKXXHTML2PptHeadTagHandler::HandleTag(const wxHtmlTag&)
{
    return false;
}

bool CKXXHTML2PptHtmlTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkContent(tag);
}

bool CKXXHTML2PptBodyTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkContent(tag);
}

bool CKXXHTML2PptSpanTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkContent(tag);
}

bool CKXXHTML2PptDivTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!ElementHasContent(tag))
        return false;
    Walker().Walk().paragraphPending = true;
    WalkStyled(tag);
    Walker().Walk().paragraphPending = true;
    return true;
}

bool CKXXHTML2PptListTagHandlerBase::HandleTag(const wxHtmlTag& tag)
{
    if (!ElementHasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    KXOfficeTextFormat& f = Walker().Format();
    walk.listLevel = walk.listLevel < 1 ? 1 : walk.listLevel + 1;
    const long type = f.bulletType;
    const long character = f.bulletCharacter;
    const long style = f.bulletStyle;
    if (m_ordered) {
        f.bulletStyle = ppBulletArabicPeriod;
        f.bulletType = ppBulletNumbered;
    } else {
        f.bulletCharacter = walk.listLevel == 1 ? 8226 : walk.listLevel == 2 ? 9702 : 9642;
        f.bulletType = ppBulletUnnumbered;
    }
    WalkStyled(tag);
    f.bulletType = type;
    if (m_ordered)
        f.bulletStyle = style;
    else
        f.bulletCharacter = character;
    walk.listLevel = walk.listLevel < 1 ? 0 : walk.listLevel - 1;
    return true;
}

bool CKXXHTML2PptLiTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!ElementHasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    walk.itemStartPending = true;
    walk.paragraphPending = true;
    WalkStyled(tag);
    walk.itemStartPending = false;
    walk.paragraphPending = true;
    return true;
}

CKXXHTML2PptTextRangeParser::CKXXHTML2PptTextRangeParser(const KXPptTextRange& range)
    : m_range(range), m_style(KXOfficeTextTarget::PowerPoint, m_format, m_pixelFactorX)
{
    m_format.alignment = ppAlignLeft;
    AddTagHandler(new CKXXHTML2PptFontTagHandler);
    AddTagHandler(new CKXXHTML2PptParagraphTagHandler);
    AddTagHandler(new CKXXHTML2PptLineBreakTagHandler);
    AddTagHandler(new CKXXHTML2PptBoldTagHandler);
    AddTagHandler(new CKXXHTML2PptItalicTagHandler);
    AddTagHandler(new CKXXHTML2PptUnderlineTagHandler);
    AddTagHandler(new CKXXHTML2PptHyperlinkTagHandler);
    AddTagHandler(new CKXXHTML2PptImageTagHandler);
    AddTagHandler(new CKXXHTML2PptHtmlTagHandler);
    AddTagHandler(new CKXXHTML2PptHeadTagHandler);
    AddTagHandler(new CKXXHTML2PptBodyTagHandler);
    AddTagHandler(new CKXXHTML2PptDivTagHandler);
    AddTagHandler(new CKXXHTML2PptSpanTagHandler);
    AddTagHandler(new CKXXHTML2PptUlTagHandler);
    AddTagHandler(new CKXXHTML2PptOlTagHandler);
    AddTagHandler(new CKXXHTML2PptLiTagHandler);
    AddTagHandler(new CKXXHTML2PptSubscriptTagHandler);
    AddTagHandler(new CKXXHTML2PptSuperscriptTagHandler);
}

CKXXHTML2PptTextRangeParser::~CKXXHTML2PptTextRangeParser()
{
    while (m_style.Depth() > 0)
        m_style.RestoreStyle();
}

void CKXXHTML2PptTextRangeParser::InitParser(const wxString& source)
{
    // A typed space the editor kept as a no-break one is an ordinary space in the document.
    wxString text = kxPlainTypedSpaces(source);
    text.Replace("\n", "");
    text.Replace("\r", "");
    wxHtmlParser::InitParser(text);
}

void CKXXHTML2PptTextRangeParser::AddText(const wxString& input)
{
    if (input.empty())
        return;
    wxString text = input;
    if (text.StartsWith(" ")) {
        text.Trim(false);
        // A space that opens a paragraph is dropped; between runs it stays one space.
        m_state.pendingSpace = !m_state.paragraphPending;
    }
    if (m_state.pendingSpace) {
        text = " " + text;
        m_state.pendingSpace = false;
    }
    if (text.EndsWith(" ")) {
        text.Trim(true);
        m_state.pendingSpace = true;
    }
    if (text.empty())
        return;
    const bool newParagraph = m_state.paragraphPending;
    if (newParagraph) {
        // No break goes before the first text of the range.
        if (!m_range.GetText().empty())
            m_range.InsertAfter("\r\n");
        m_state.paragraphPending = false;
    }
    KXPptTextRange run = m_range.InsertAfter(text);
    FormatRun(run, newParagraph);
}

void CKXXHTML2PptTextRangeParser::FormatRun(KXPptTextRange& run, bool newParagraph)
{
    if (KXPptFont font = run.GetFont(); font.IsOk()) {
        font.SetName(m_format.fontFamily);
        font.SetNameFarEast(m_format.fontFamily);
        font.SetSize(m_scale * m_format.fontSize);
        font.SetBold(m_format.bold);
        font.SetItalic(m_format.italic);
        font.SetUnderline(m_format.underline);
        if (KXPptColorFormat colour = font.GetColor(); colour.IsOk())
            colour.SetRGB(m_format.colour);
        font.SetSubscript(msoFalse);
        font.SetSuperscript(msoFalse);
        if (m_state.subscript)
            font.SetSubscript(msoTrue);
        if (m_state.superscript)
            font.SetSuperscript(msoTrue);
    }
    const long indent = long(m_format.marginLeft / 28.0 + 1.0);
    run.SetIndentLevel(indent);
    if (KXPptParagraphFormat para = run.GetParagraphFormat(); para.IsOk()) {
        para.SetAlignment(m_format.alignment);
        para.SetSpaceAfter(m_format.marginBottom * m_scale);
        para.SetSpaceBefore(m_format.marginTop * m_scale);
        KXPptBulletFormat bullet = para.GetBullet();
        if (m_state.listLevel > 0) {
            if (m_state.itemStartPending) {
                bullet.SetType(m_format.bulletType);
                if (m_format.bulletType == ppBulletUnnumbered)
                    bullet.SetCharacter(m_format.bulletCharacter);
                else if (m_format.bulletType == ppBulletNumbered)
                    bullet.SetStyle(m_format.bulletStyle);
                run.SetIndentLevel(indent + m_state.listLevel);
                m_state.itemStartPending = false;
            } else if (newParagraph) {
                // A further paragraph of the same item: no bullet, the item's level.
                bullet.SetType(ppBulletNone);
                run.SetIndentLevel(indent + m_state.listLevel);
            }
        } else if (newParagraph) {
            bullet.SetType(ppBulletNone);
        }
    }
    if (m_state.inHyperlink)
        run.GetActionSettings().Item(ppMouseClick).GetHyperlink().SetAddress(m_state.hyperlinkAddress);
}
