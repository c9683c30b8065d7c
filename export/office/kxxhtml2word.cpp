#include "export/office/kxxhtml2word.h"

#include <wx/colour.h>
#include <wx/html/htmltag.h>

#include "core/kxfontnames.h"
#include "core/kxsafehtml.h"

namespace {

// Word's values the walker writes.
constexpr long wdListNumberStyleBullet = 23;
constexpr long wdListNumberStyleArabic = 0;
constexpr long wdBulletGallery = 1;
constexpr long wdNumberGallery = 2;
constexpr long wdTrailingSpace = 1;
constexpr long wdListApplyToSelection = 2;
constexpr long wdWord9ListBehavior = 1;
constexpr long wdNumberParagraph = 1;
constexpr long wdLineSpaceSingle = 0;

bool HasContent(const wxHtmlTag& tag)
{
    return tag.HasEnding() && tag.GetBeginIter() != tag.GetEndIter1();
}

} // namespace

// The base of the walker's tag handlers: the STYLE attribute of an element holds for its
// content only.
class CKXXHTML2WordTagHandlerBase : public wxHtmlTagHandler
{
public:
    CKXXHTML2WordRangeParser& Walker() const { return *static_cast<CKXXHTML2WordRangeParser*>(GetParser()); }

    virtual void ApplyStyle(const wxString& style)
    {
        Walker().Style().ApplyStyle(style, [this](const wxString& n, const wxString& v) { return SetStyleProperty(n, v); });
    }
    virtual bool SetStyleProperty(const wxString& name, const wxString& value)
    {
        return Walker().Style().SetStyleProperty(name, value);
    }
    virtual void RestoreStyle() { Walker().Style().RestoreStyle(); }

protected:
    // Walks the content, inside the element's STYLE when it has one.
    void WalkStyled(const wxHtmlTag& tag)
    {
        const bool styled = tag.HasParam("STYLE");
        if (styled)
            ApplyStyle(tag.GetParam("STYLE"));
        ParseInner(tag);
        if (styled)
            RestoreStyle();
    }
    // An element that only scopes its STYLE; an empty one changes nothing.
    bool WalkContent(const wxHtmlTag& tag)
    {
        if (!HasContent(tag))
            return false;
        WalkStyled(tag);
        return true;
    }
};

#define KX_WORD_HANDLER(cls, tags)                                                                                      \
    class cls : public CKXXHTML2WordTagHandlerBase                                                                     \
    {                                                                                                                  \
    public:                                                                                                            \
        wxString GetSupportedTags() override { return tags; }                                                          \
        bool HandleTag(const wxHtmlTag& tag) override;                                                                 \
    };

KX_WORD_HANDLER(CKXXHTML2WordFontTagHandler, "FONT")
KX_WORD_HANDLER(CKXXHTML2WordParagraphTagHandler, "P")
KX_WORD_HANDLER(CKXXHTML2WordLineBreakTagHandler, "BR")
KX_WORD_HANDLER(CKXXHTML2WordBoldTagHandler, "B")
KX_WORD_HANDLER(CKXXHTML2WordItalicTagHandler, "I")
KX_WORD_HANDLER(CKXXHTML2WordUnderlineTagHandler, "U")
KX_WORD_HANDLER(CKXXHTML2WordHyperlinkTagHandler, "A")
KX_WORD_HANDLER(CKXXHTML2WordImageTagHandler, "IMG")
KX_WORD_HANDLER(CKXXHTML2WordHtmlTagHandler, "HTML")
KX_WORD_HANDLER(CKXXHTML2WordHeadTagHandler, "HEAD")
KX_WORD_HANDLER(CKXXHTML2WordBodyTagHandler, "BODY")
KX_WORD_HANDLER(CKXXHTML2WordDivTagHandler, "DIV")
KX_WORD_HANDLER(CKXXHTML2WordSpanTagHandler, "SPAN")
KX_WORD_HANDLER(CKXXHTML2WordLiTagHandler, "LI")
KX_WORD_HANDLER(CKXXHTML2WordSubscriptTagHandler, "SUB")
KX_WORD_HANDLER(CKXXHTML2WordSuperscriptTagHandler, "SUP")
#undef KX_WORD_HANDLER

// UL and OL: a list level of their own, with the list-style-type rules.
class CKXXHTML2WordListTagHandlerBase : public CKXXHTML2WordTagHandlerBase
{
public:
    explicit CKXXHTML2WordListTagHandlerBase(bool ordered) : m_ordered(ordered) {}
    wxString GetSupportedTags() override { return m_ordered ? "OL" : "UL"; }
    bool SetStyleProperty(const wxString& name, const wxString& value) override
    {
        if (CKXXHTML2WordTagHandlerBase::SetStyleProperty(name, value))
            return true;
        return Walker().Style().SetListStyleProperty(name, value, m_ordered);
    }
    bool HandleTag(const wxHtmlTag& tag) override;

private:
    bool m_ordered;
};

class CKXXHTML2WordUlTagHandler : public CKXXHTML2WordListTagHandlerBase
{
public:
    CKXXHTML2WordUlTagHandler() : CKXXHTML2WordListTagHandlerBase(false) {}
};

class CKXXHTML2WordOlTagHandler : public CKXXHTML2WordListTagHandlerBase
{
public:
    CKXXHTML2WordOlTagHandler() : CKXXHTML2WordListTagHandlerBase(true) {}
};

bool CKXXHTML2WordFontTagHandler::HandleTag(const wxHtmlTag& tag)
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

bool CKXXHTML2WordParagraphTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    KXOfficeTextFormat& f = Walker().Format();
    Walker().Walk().paragraphPending = true;
    const long alignment = f.alignment;
    const wxString align = tag.GetParam("ALIGN").Upper();
    f.alignment = align == "RIGHT" ? 2 : align == "CENTER" ? 1 : align == "JUSTIFY" ? 3 : 0;
    WalkStyled(tag);
    Walker().Walk().paragraphPending = true;
    f.alignment = alignment;
    return true;
}

bool CKXXHTML2WordLineBreakTagHandler::HandleTag(const wxHtmlTag&)
{
    Walker().Walk().paragraphPending = true;
    return false;
}

namespace {

template <class Field, class Value> bool WalkWith(const wxHtmlTag& tag, Field& field, Value value, const std::function<void()>& walk)
{
    if (!HasContent(tag))
        return false;
    const Field saved = field;
    field = value;
    walk();
    field = saved;
    return true;
}

} // namespace

bool CKXXHTML2WordBoldTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Format().bold, 1L, [&] { ParseInner(tag); });
}

bool CKXXHTML2WordItalicTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Format().italic, 1L, [&] { ParseInner(tag); });
}

bool CKXXHTML2WordUnderlineTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Format().underline, 1L, [&] { ParseInner(tag); });
}

bool CKXXHTML2WordSubscriptTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Walk().subscript, true, [&] { WalkStyled(tag); });
}

bool CKXXHTML2WordSuperscriptTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkWith(tag, Walker().Walk().superscript, true, [&] { WalkStyled(tag); });
}

bool CKXXHTML2WordHyperlinkTagHandler::HandleTag(const wxHtmlTag& tag)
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
bool CKXXHTML2WordImageTagHandler::HandleTag(const wxHtmlTag&)
{
    return false;
}

bool CKXXHTML2WordHeadTagHandler::HandleTag(const wxHtmlTag&)
{
    return false;
}

bool CKXXHTML2WordHtmlTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkContent(tag);
}

bool CKXXHTML2WordBodyTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkContent(tag);
}

bool CKXXHTML2WordSpanTagHandler::HandleTag(const wxHtmlTag& tag)
{
    return WalkContent(tag);
}

bool CKXXHTML2WordDivTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    Walker().Walk().paragraphPending = true;
    WalkStyled(tag);
    Walker().Walk().paragraphPending = true;
    return true;
}

bool CKXXHTML2WordListTagHandlerBase::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    KXOfficeTextFormat& f = Walker().Format();
    walk.listLevel = walk.listLevel < 1 ? 1 : walk.listLevel + 1;
    walk.removeNumbers = true;
    const long counter = walk.itemCounter;
    const wxString numberFormat = f.numberFormat;
    const wxString bulletFont = f.bulletFont;
    const long numberStyle = f.numberStyle;
    const long gallery = walk.listGallery;
    walk.itemCounter = 0;
    if (m_ordered) {
        walk.listGallery = wdNumberGallery;
        f.numberStyle = wdListNumberStyleArabic;
        f.numberFormat = "%1.";
    } else {
        walk.listGallery = wdBulletGallery;
        f.numberStyle = wdListNumberStyleBullet;
        if (walk.listLevel == 1) {
            f.numberFormat = wxString(wxUniChar(0xF0B7));
            f.bulletFont = "Symbol";
        } else if (walk.listLevel == 2) {
            f.numberFormat = "o";
            f.bulletFont = "Courier New";
        } else {
            f.numberFormat = wxString(wxUniChar(0xF0A7));
            f.bulletFont = "Wingdings";
        }
    }
    WalkStyled(tag);
    walk.itemCounter = counter;
    f.numberFormat = numberFormat;
    f.numberStyle = numberStyle;
    walk.listGallery = gallery;
    if (!m_ordered)
        f.bulletFont = bulletFont;
    walk.listLevel = walk.listLevel < 1 ? 0 : walk.listLevel - 1;
    walk.removeNumbers = true;
    return true;
}

bool CKXXHTML2WordLiTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    const bool inItem = walk.inListItem;
    ++walk.itemCounter;
    walk.inListItem = true;
    walk.paragraphPending = true;
    WalkStyled(tag);
    walk.inListItem = inItem;
    walk.paragraphPending = true;
    return true;
}

CKXXHTML2WordRangeParser::CKXXHTML2WordRangeParser(const KXWordRange& range)
    : m_range(range), m_style(KXOfficeTextTarget::Word, m_format, m_pixelFactorX)
{
    AddTagHandler(new CKXXHTML2WordFontTagHandler);
    AddTagHandler(new CKXXHTML2WordParagraphTagHandler);
    AddTagHandler(new CKXXHTML2WordLineBreakTagHandler);
    AddTagHandler(new CKXXHTML2WordBoldTagHandler);
    AddTagHandler(new CKXXHTML2WordItalicTagHandler);
    AddTagHandler(new CKXXHTML2WordUnderlineTagHandler);
    AddTagHandler(new CKXXHTML2WordHyperlinkTagHandler);
    AddTagHandler(new CKXXHTML2WordImageTagHandler);
    AddTagHandler(new CKXXHTML2WordHtmlTagHandler);
    AddTagHandler(new CKXXHTML2WordHeadTagHandler);
    AddTagHandler(new CKXXHTML2WordBodyTagHandler);
    AddTagHandler(new CKXXHTML2WordDivTagHandler);
    AddTagHandler(new CKXXHTML2WordSpanTagHandler);
    AddTagHandler(new CKXXHTML2WordUlTagHandler);
    AddTagHandler(new CKXXHTML2WordOlTagHandler);
    AddTagHandler(new CKXXHTML2WordLiTagHandler);
    AddTagHandler(new CKXXHTML2WordSubscriptTagHandler);
    AddTagHandler(new CKXXHTML2WordSuperscriptTagHandler);
}

CKXXHTML2WordRangeParser::~CKXXHTML2WordRangeParser()
{
    while (m_style.Depth() > 0)
        m_style.RestoreStyle();
}

void CKXXHTML2WordRangeParser::InitParser(const wxString& source)
{
    // A typed space the editor kept as a no-break one is an ordinary space in the document.
    wxString text = kxPlainTypedSpaces(source);
    text.Replace("\n", "");
    text.Replace("\r", "");
    wxHtmlParser::InitParser(text);
}

void CKXXHTML2WordRangeParser::AddText(const wxString& input)
{
    if (input.empty())
        return;
    // A space that opens a paragraph is dropped; between runs it stays one space.
    const wxString text = kxFoldRunSpaces(input, m_state.paragraphPending, m_state.pendingSpace);
    if (text.empty())
        return;
    if (m_state.paragraphPending) {
        if (m_range.GetEnd() > 1)
            m_range.InsertAfter("\n");
        m_state.paragraphPending = false;
    }
    const long end = m_range.GetEnd();
    m_range.InsertAfter(text);
    m_range.SetStart(end - 1);
    FormatRun();
    m_state.removeNumbers = false;
}

void CKXXHTML2WordRangeParser::FormatRun()
{
    if (KXWordFont font = m_range.GetFont(); font.IsOk()) {
        const wxString face = kxGetLocalFontFaceName(m_format.fontFamily);
        font.SetName(face);
        font.SetNameFarEast(face);
        font.SetSize(m_scale * m_format.fontSize);
        font.SetBold(m_format.bold);
        font.SetItalic(m_format.italic);
        font.SetColor(m_format.colour);
        font.SetUnderline(m_format.underline);
        font.SetSubscript(m_state.subscript ? 1 : 0);
        font.SetSuperscript(m_state.superscript ? 1 : 0);
    }
    if (m_state.inHyperlink) {
        if (KXWordHyperlinks links = m_range.GetHyperlinks(); links.IsOk())
            links.Add(m_range, m_state.hyperlinkAddress);
    }
    if (KXWordParagraphFormat para = m_range.GetParagraphFormat(); para.IsOk()) {
        para.SetAlignment(m_format.alignment);
        para.SetLineSpacingRule(wdLineSpaceSingle);
        para.SetSpaceAfter(m_format.marginBottom * m_scale);
        para.SetSpaceBefore(m_format.marginTop * m_scale);
        para.SetLeftIndent(m_format.marginLeft * m_scale);
        para.SetRightIndent(m_format.marginRight * m_scale);
        para.SetDisableLineHeightGrid(-1);
    }
    if (KXWordListFormat list = m_range.GetListFormat(); list.IsOk())
        ApplyList(list);
}

void CKXXHTML2WordRangeParser::ApplyList(KXWordListFormat& list)
{
    if (m_state.listLevel > 0 && m_state.inListItem) {
        KXWordListTemplate listTemplate =
            m_range.GetApplication().GetListGalleries().Item(m_state.listGallery).GetListTemplates().Item(1);
        if (!listTemplate.IsOk())
            return;
        KXWordListLevel level = listTemplate.GetListLevels().Item(1);
        if (!level.IsOk())
            return;
        level.SetNumberPosition(double(m_state.listLevel) * m_scale * 30.0);
        level.SetNumberStyle(m_format.numberStyle);
        level.SetNumberFormat(m_format.numberFormat);
        level.SetTrailingCharacter(wdTrailingSpace);
        level.SetTabPosition(0);
        level.SetStartAt(m_state.itemCounter);
        if (!m_format.bulletFont.empty()) {
            if (KXWordFont font = level.GetFont(); font.IsOk())
                font.SetName(m_format.bulletFont);
        }
        list.SetListLevelNumber(m_state.listLevel);
        list.ApplyListTemplate(listTemplate, false, wdListApplyToSelection, wdWord9ListBehavior);
    } else if (m_state.removeNumbers) {
        list.RemoveNumbers(wdNumberParagraph);
    }
}
