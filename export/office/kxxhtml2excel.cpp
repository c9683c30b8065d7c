/*
 * Turns an XHTML fragment into formatted text in an Excel text frame while wxHtmlParser walks it.
 * The tag handlers write nothing to Excel: they change the walker's current format, script flags
 * or pending line break, have the content parsed, and put back what they changed for that content
 * only. AddText reads this shared state, appends the text and formats the new run from it in full.
 * After each write the frame's text ends in one extra space, which the next write replaces.
 */
#include "export/office/kxxhtml2excel.h"

#include <wx/html/htmltag.h>

#include "core/kxfontnames.h"
#include "core/kxsafehtml.h"

namespace {

// Excel's own codes, typed long so that WalkWith deduces one type from the format field and the
// value it sets.
constexpr long xlUnderlineStyleNone = -4142;
constexpr long xlUnderlineStyleSingle = 2;

// True only when something stands between the opening and the closing tag; an empty P has equal
// iterators and gives false. After a handler returns false, wxHtmlParser walks any content itself,
// with the state left as it is.
bool HasExcelContent(const wxHtmlTag& tag)
{
    return tag.HasEnding() && tag.GetBeginIter() != tag.GetEndIter1();
}

} // namespace

// The base of the walker's tag handlers: an element's STYLE holds for its content only.
class CKXXHTML2ExcelTagHandlerBase : public wxHtmlTagHandler
{
public:
    // The cast holds because these handlers are registered only by the
    // CKXXHTML2ExcelCharactersParser constructor.
    CKXXHTML2ExcelCharactersParser& Walker() const
    {
        return *static_cast<CKXXHTML2ExcelCharactersParser*>(GetParser());
    }
    // The callback goes through the virtual ApplyStyleProperty, so a derived handler can treat a
    // property in its own way.
    virtual void ApplyStyle(const wxString& style)
    {
        Walker().Style().ApplyStyle(style,
                                    [this](const wxString& n, const wxString& v) { return ApplyStyleProperty(n, v); });
    }
    virtual bool ApplyStyleProperty(const wxString& name, const wxString& value)
    {
        return Walker().Style().SetStyleProperty(name, value);
    }
    // Must be called once for each ApplyStyle, after the content; WalkStyled keeps the two paired.
    virtual void RestoreStyle() { Walker().Style().RestoreStyle(); }

protected:
    // Walks the content inside the element's STYLE; false (not handled) for an empty element.
    bool WalkStyled(const wxHtmlTag& tag, bool lineBreak = false)
    {
        if (!HasExcelContent(tag))
            return false;
        // This is a flag, not a count: the request after one paragraph and the one before the next
        // merge into a single break. Nothing is written until text follows, so a closing block
        // leaves no empty line at the end.
        if (lineBreak)
            Walker().lineBreakPending = true;
        const bool styled = tag.HasParam("STYLE");
        if (styled)
            ApplyStyle(tag.GetParam("STYLE"));
        ParseInner(tag);
        if (styled)
            RestoreStyle();
        // Text that follows the block directly, outside any other block, must start on a new line
        // too.
        if (lineBreak)
            Walker().lineBreakPending = true;
        return true;
    }
    // Walks the content with one field changed, then puts it back; STYLE is not read.
    template <class T> bool WalkWith(const wxHtmlTag& tag, T& field, T value)
    {
        if (!HasExcelContent(tag))
            return false;
        // The old value is kept rather than a default, so in a B inside a B the text after the
        // inner one is still bold.
        const T saved = field;
        field = value;
        ParseInner(tag);
        field = saved;
        return true;
    }
};

// The body is a macro argument: a comma outside parentheses would split it, since braces do not
// protect commas.
#define KX_EXCEL_HANDLER(cls, tags, body)                                                                               \
    class cls : public CKXXHTML2ExcelTagHandlerBase                                                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        wxString GetSupportedTags() override { return tags; }                                                          \
        bool HandleTag(const wxHtmlTag& tag) override body                                                             \
    };

// P, DIV and LI ask for a line break on both sides; A, HTML, BODY and SPAN apply their STYLE and
// stay in the line.
KX_EXCEL_HANDLER(CKXXHTML2ExcelParagraphTagHandler, "P", { return WalkStyled(tag, true); })
KX_EXCEL_HANDLER(CKXXHTML2ExcelDivTagHandler, "DIV", { return WalkStyled(tag, true); })
KX_EXCEL_HANDLER(CKXXHTML2ExcelLiTagHandler, "LI", { return WalkStyled(tag, true); })
KX_EXCEL_HANDLER(CKXXHTML2ExcelHyperlinkTagHandler, "A", { return WalkStyled(tag); })
KX_EXCEL_HANDLER(CKXXHTML2ExcelHtmlTagHandler, "HTML", { return WalkStyled(tag); })
KX_EXCEL_HANDLER(CKXXHTML2ExcelBodyTagHandler, "BODY", { return WalkStyled(tag); })
KX_EXCEL_HANDLER(CKXXHTML2ExcelSpanTagHandler, "SPAN", { return WalkStyled(tag); })
KX_EXCEL_HANDLER(CKXXHTML2ExcelHeadTagHandler, "HEAD", {
    (void)tag;
    return false;
})
KX_EXCEL_HANDLER(CKXXHTML2ExcelImageTagHandler, "IMG", {
    (void)tag;
    return false;
})
KX_EXCEL_HANDLER(CKXXHTML2ExcelLineBreakTagHandler, "BR", {
    (void)tag;
    Walker().lineBreakPending = true;
    return false;
})
KX_EXCEL_HANDLER(CKXXHTML2ExcelBoldTagHandler, "B", { return WalkWith(tag, Walker().Format().bold, -1L); })
KX_EXCEL_HANDLER(CKXXHTML2ExcelItalicTagHandler, "I", { return WalkWith(tag, Walker().Format().italic, -1L); })
KX_EXCEL_HANDLER(CKXXHTML2ExcelUnderlineTagHandler, "U",
                 { return WalkWith(tag, Walker().Format().underline, xlUnderlineStyleSingle); })
#undef KX_EXCEL_HANDLER

// SUB and SUP: their flag for the content, inside the element's STYLE.
class CKXXHTML2ExcelScriptTagHandlerBase : public CKXXHTML2ExcelTagHandlerBase
{
public:
    explicit CKXXHTML2ExcelScriptTagHandlerBase(bool sub) : m_sub(sub) {}
    wxString GetSupportedTags() override { return m_sub ? "SUB" : "SUP"; }
    bool HandleTag(const wxHtmlTag& tag) override
    {
        if (!HasExcelContent(tag))
            return false;
        // A reference to the walker's own flag, so AddText sees the change during the walk. SUB
        // and SUP touch only their own flag; with one inside the other both are on.
        bool& flag = m_sub ? Walker().subscript : Walker().superscript;
        const bool saved = flag;
        flag = true;
        WalkStyled(tag);
        flag = saved;
        return true;
    }

private:
    bool m_sub;
};

class CKXXHTML2ExcelSubscriptTagHandler : public CKXXHTML2ExcelScriptTagHandlerBase
{
public:
    CKXXHTML2ExcelSubscriptTagHandler() : CKXXHTML2ExcelScriptTagHandlerBase(true) {}
};

class CKXXHTML2ExcelSuperscriptTagHandler : public CKXXHTML2ExcelScriptTagHandlerBase
{
public:
    CKXXHTML2ExcelSuperscriptTagHandler() : CKXXHTML2ExcelScriptTagHandlerBase(false) {}
};

// UL and OL: list properties are read and dropped, lists get no marks in a text frame.
class CKXXHTML2ExcelListTagHandlerBase : public CKXXHTML2ExcelTagHandlerBase
{
public:
    explicit CKXXHTML2ExcelListTagHandlerBase(const char* tag) : m_tag(tag) {}
    wxString GetSupportedTags() override { return m_tag; }
    bool HandleTag(const wxHtmlTag& tag) override { return WalkStyled(tag); }
    // Passes the property on unchanged, so UL and OL style their content just as SPAN does. They
    // ask for no line break themselves; their LI elements do.
    bool ApplyStyleProperty(const wxString& name, const wxString& value) override
    {
        return CKXXHTML2ExcelTagHandlerBase::ApplyStyleProperty(name, value);
    }
    void RestoreStyle() override { CKXXHTML2ExcelTagHandlerBase::RestoreStyle(); }

private:
    wxString m_tag;
};

class CKXXHTML2ExcelUlTagHandler : public CKXXHTML2ExcelListTagHandlerBase
{
public:
    CKXXHTML2ExcelUlTagHandler() : CKXXHTML2ExcelListTagHandlerBase("UL") {}
};

class CKXXHTML2ExcelOlTagHandler : public CKXXHTML2ExcelListTagHandlerBase
{
public:
    CKXXHTML2ExcelOlTagHandler() : CKXXHTML2ExcelListTagHandlerBase("OL") {}
};

// Reads the FACE, SIZE and COLOR attributes, not STYLE. An attribute that is absent leaves the
// surrounding value in force for the content.
class CKXXHTML2ExcelFontTagHandler : public CKXXHTML2ExcelTagHandlerBase
{
public:
    wxString GetSupportedTags() override { return "FONT"; }
    bool HandleTag(const wxHtmlTag& tag) override
    {
        if (!HasExcelContent(tag))
            return false;
        KXOfficeTextFormat& f = Walker().Format();
        const wxString name = f.fontFamily;
        const double size = f.fontSize;
        const long colour = f.colour;
        if (tag.HasParam("FACE"))
            f.fontFamily = tag.GetParam("FACE");
        // A SIZE that does not parse as a number leaves the size alone.
        if (int n = 0; tag.HasParam("SIZE") && tag.GetParamAsInt("SIZE", &n))
            f.fontSize = kxHtmlFontSizeToPoints(n);
        // Packs the colour with red in the lowest byte: red 255, green 128, blue 0 gives 255 + 256
        // * 128 = 33023.
        if (wxColour c; tag.HasParam("COLOR") && tag.GetParamAsColour("COLOR", &c))
            f.colour = long(c.Red()) + 256L * c.Green() + 65536L * c.Blue();
        ParseInner(tag);
        f.fontFamily = name;
        f.fontSize = size;
        f.colour = colour;
        return true;
    }
};

// m_style is built from m_format and m_pixelScale, so it has to stay declared after them in the
// class: members are initialised in order of declaration.
CKXXHTML2ExcelCharactersParser::CKXXHTML2ExcelCharactersParser(const KXExcelTextFrame& frame)
    : m_frame(frame), m_style(KXOfficeTextTarget::Excel, m_format, m_pixelScale)
{
    // AddText writes this field for every run, so it must hold Excel's code for no underline until
    // a U or a style changes it.
    m_format.underline = xlUnderlineStyleNone;
    // The parser owns the handlers and deletes them. Each tag name has one handler here, so the
    // order of these calls does not matter.
    AddTagHandler(new CKXXHTML2ExcelFontTagHandler);
    AddTagHandler(new CKXXHTML2ExcelParagraphTagHandler);
    AddTagHandler(new CKXXHTML2ExcelLineBreakTagHandler);
    AddTagHandler(new CKXXHTML2ExcelBoldTagHandler);
    AddTagHandler(new CKXXHTML2ExcelItalicTagHandler);
    AddTagHandler(new CKXXHTML2ExcelUnderlineTagHandler);
    AddTagHandler(new CKXXHTML2ExcelHyperlinkTagHandler);
    AddTagHandler(new CKXXHTML2ExcelImageTagHandler);
    AddTagHandler(new CKXXHTML2ExcelHtmlTagHandler);
    AddTagHandler(new CKXXHTML2ExcelHeadTagHandler);
    AddTagHandler(new CKXXHTML2ExcelBodyTagHandler);
    AddTagHandler(new CKXXHTML2ExcelDivTagHandler);
    AddTagHandler(new CKXXHTML2ExcelSpanTagHandler);
    AddTagHandler(new CKXXHTML2ExcelUlTagHandler);
    AddTagHandler(new CKXXHTML2ExcelOlTagHandler);
    AddTagHandler(new CKXXHTML2ExcelLiTagHandler);
    AddTagHandler(new CKXXHTML2ExcelSubscriptTagHandler);
    AddTagHandler(new CKXXHTML2ExcelSuperscriptTagHandler);
}

CKXXHTML2ExcelCharactersParser::~CKXXHTML2ExcelCharactersParser()
{
    KXExcelCharacters all(m_frame.Characters());
    if (all.IsOk()) {
        // Characters counts from one, so the text length is also the position of the last
        // character.
        const long n = static_cast<long>(all.GetText().length());
        KXExcelCharacters last(m_frame.Characters(n));
        if (last.IsOk())
            last.Delete();
    }
    // A finished walk has already undone its styles; this unwinds those that remain applied if a
    // walk was left early.
    while (m_style.Depth() > 0)
        m_style.RestoreStyle();
}

void CKXXHTML2ExcelCharactersParser::InitParser(const wxString& source)
{
    // A typed space the editor kept as a no-break one is an ordinary space in the document.
    wxString text = kxPlainTypedSpaces(source);
    // Line ends in the source are removed, not made into spaces, so breaks in the frame come from
    // tags. This must happen before the base class takes the text.
    text.Replace("\n", "");
    text.Replace("\r", "");
    wxHtmlParser::InitParser(text);
}

void CKXXHTML2ExcelCharactersParser::AddText(const wxString& input)
{
    if (input.empty())
        return;
    // Spaces that open a line are dropped; between runs they stay one space.
    const wxString text = kxFoldRunSpaces(input, lineBreakPending, spacePending);
    // Returning here keeps a pending break for the next run that has text.
    if (text.empty())
        return;
    // Every write goes to the placeholder space that ends the text; the length is Excel's.
    KXExcelCharacters all(m_frame.Characters());
    if (!all.IsOk())
        return;
    long n = static_cast<long>(all.GetText().length());
    KXExcelCharacters at(m_frame.Characters(n));
    if (!at.IsOk())
        return;
    // Example: two paragraphs "ab" and "cd" in an empty frame. For the first, n is 0, no break is
    // written, and the text becomes "ab" plus a space, length 3. For the second, the space at 3
    // becomes a line feed and a new space, n is read again as 4, and "cd" goes in there.
    if (lineBreakPending) {
        if (n > 0) {
            at.Insert("\n ");
            all = KXExcelCharacters(m_frame.Characters());
            n = static_cast<long>(all.GetText().length());
            at = KXExcelCharacters(m_frame.Characters(n));
        }
        // Cleared even when no break was written, or the second run of the first paragraph would
        // start a new line.
        lineBreakPending = false;
    }
    at.Insert(text + " ");
    // Runs from the first new character to the end, so the closing space is formatted as well.
    KXExcelCharacters run(m_frame.Characters(n));
    KXExcelFont font(run.GetFont());
    if (!font.IsOk())
        return;
    font.SetName(kxGetLocalFontFaceName(m_format.fontFamily));
    font.SetSize(m_fontScale * m_format.fontSize);
    font.SetBold(m_format.bold);
    font.SetItalic(m_format.italic);
    font.SetUnderline(m_format.underline);
    font.SetColor(m_format.colour);
    // The space just replaced carried the previous run's format, so both settings are cleared
    // before either is set.
    font.SetSubscript(0);
    font.SetSuperscript(0);
    if (subscript)
        font.SetSubscript(-1);
    if (superscript)
        font.SetSuperscript(-1);
}
