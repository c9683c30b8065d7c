/*
 * Appends an XHTML fragment to a PowerPoint text range, run by run, with character, paragraph,
 * bullet and link formatting. Most tags use the shared office handlers; lists and items have their
 * own here, which set the bullet fields, the list depth and the pending flags and then walk their
 * content. AddText turns those flags into paragraph breaks, inserts the text and passes the new
 * run to FormatRun. FormatRun uses up the item-start flag, so an item's bullet is set with its
 * first text.
 */
#include "export/office/kxxhtml2ppt.h"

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

// The handlers' base: the walker and its target range.
class CKXXHTML2PptTagHandlerBase : public CKXXHTMLOfficeTagHandler
{
public:
    // Valid only for handlers registered with a CKXXHTML2PptTextRangeParser, as its constructor
    // does.
    CKXXHTML2PptTextRangeParser& Parser() const { return *static_cast<CKXXHTML2PptTextRangeParser*>(GetParser()); }
    KXPptTextRange& Range() const { return Parser().GetTextRange(); }
};

// One shared implementation, chosen by the tag value and built on this file's base, so the
// handlers named below need no code of their own.
template <KXOfficeSharedTag Tag> using CKXXHTML2PptSharedTagHandler = CKXXHTMLOfficeSharedTagHandler<CKXXHTML2PptTagHandlerBase, Tag>;
using CKXXHTML2PptFontTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Font>;
using CKXXHTML2PptParagraphTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Paragraph>;
using CKXXHTML2PptLineBreakTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::LineBreak>;
using CKXXHTML2PptBoldTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Bold>;
using CKXXHTML2PptItalicTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Italic>;
using CKXXHTML2PptUnderlineTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Underline>;
using CKXXHTML2PptHyperlinkTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Hyperlink>;
using CKXXHTML2PptImageTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Image>;
using CKXXHTML2PptHtmlTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Html>;
using CKXXHTML2PptHeadTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Head>;
using CKXXHTML2PptBodyTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Body>;
using CKXXHTML2PptDivTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Div>;
using CKXXHTML2PptSpanTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Span>;
using CKXXHTML2PptSubscriptTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Subscript>;
using CKXXHTML2PptSuperscriptTagHandler = CKXXHTML2PptSharedTagHandler<KXOfficeSharedTag::Superscript>;

// Sets the bullet fields and depth for the items inside; the constructor's flag selects a numbered
// or a plain list.
class CKXXHTML2PptListTagHandler : public CKXXHTMLOfficeListTagHandler<CKXXHTML2PptTagHandlerBase>
{
public:
    using CKXXHTMLOfficeListTagHandler::CKXXHTMLOfficeListTagHandler;
    bool HandleTag(const wxHtmlTag& tag) override;
};

class CKXXHTML2PptUlTagHandler : public CKXXHTML2PptListTagHandler
{
public:
    CKXXHTML2PptUlTagHandler() : CKXXHTML2PptListTagHandler(false) {}
};

class CKXXHTML2PptOlTagHandler : public CKXXHTML2PptListTagHandler
{
public:
    CKXXHTML2PptOlTagHandler() : CKXXHTML2PptListTagHandler(true) {}
};

class CKXXHTML2PptLiTagHandler : public CKXXHTMLOfficeItemTagHandler<CKXXHTML2PptTagHandlerBase>
{
public:
    bool HandleTag(const wxHtmlTag& tag) override;
};

} // namespace

bool CKXXHTML2PptListTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    KXOfficeTextFormat& f = Walker().Format();
    // Depth counts UL and OL together, so a UL inside an OL is at level 2. Anything below 1 starts
    // again at 1.
    walk.listLevel = walk.listLevel < 1 ? 1 : walk.listLevel + 1;
    // Saved so that, after a nested list, the outer list's later items get their own bullet again.
    const long type = f.bulletType;
    const long character = f.bulletCharacter;
    const long style = f.bulletStyle;
    if (m_ordered) {
        f.bulletStyle = ppBulletArabicPeriod;
        f.bulletType = ppBulletNumbered;
    } else {
        // The character follows the depth just raised: 8226 at level 1, 9702 at level 2, 9642 from
        // level 3 down.
        f.bulletCharacter = walk.listLevel == 1 ? 8226 : walk.listLevel == 2 ? 9702 : 9642;
        f.bulletType = ppBulletUnnumbered;
    }
    WalkStyled(tag);
    f.bulletType = type;
    // Only the field this kind of list changed is put back, besides the type.
    if (m_ordered)
        f.bulletStyle = style;
    else
        f.bulletCharacter = character;
    // Undoes the step above and never goes below 0, the value that means outside any list.
    walk.listLevel = walk.listLevel < 1 ? 0 : walk.listLevel - 1;
    return true;
}

// Asks for a new paragraph with a bullet, but writes nothing itself. In an item with text "a", a
// nested item "b" and then text "c", "a" and "b" each use up the flag; "c" starts a paragraph
// without a bullet.
bool CKXXHTML2PptLiTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    bool& itemStart = Parser().itemStartPending;
    itemStart = true;
    walk.paragraphPending = true;
    WalkStyled(tag);
    // An item that produced no text must not hand its bullet to the next paragraph.
    itemStart = false;
    walk.paragraphPending = true;
    return true;
}

CKXXHTML2PptTextRangeParser::CKXXHTML2PptTextRangeParser(const KXPptTextRange& range)
    : CKXXHTMLOfficeWalker(KXOfficeTextTarget::PowerPoint), m_range(range)
{
    // FormatRun writes the alignment for every run, so the field needs a valid PowerPoint value
    // from the start.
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

// Returns the alignment for a block: without a usable ALIGN the current one carries on, so an
// outer block's setting reaches inner ones. "center" in any case gives 2; a value not listed here
// gives left.
long CKXXHTML2PptTextRangeParser::ParagraphAlignment(const wxHtmlTag& tag, long current) const
{
    // The toolkit also shows a STYLE's text-align as ALIGN; that one is the style rules' to apply.
    const bool styled = tag.GetParam("STYLE").Lower().Contains("text-align");
    if (!tag.HasParam("ALIGN") || styled)
        return current;
    const wxString align = tag.GetParam("ALIGN").Upper();
    return align == "RIGHT" ? 3 : align == "CENTER" ? 2 : align == "JUSTIFY" ? 4 : ppAlignLeft;
}

void CKXXHTML2PptTextRangeParser::AddText(const wxString& input)
{
    const wxString text = FoldRun(input);
    if (text.empty())
        return;
    // Kept in a local because the flag is cleared before FormatRun needs to know. It is true for
    // the first text too, although no break is written there.
    const bool newParagraph = m_state.paragraphPending;
    if (newParagraph) {
        // No break goes before the first text of the range.
        if (!m_range.GetText().empty())
            m_range.InsertAfter("\r\n");
        m_state.paragraphPending = false;
    }
    // InsertAfter returns just the appended text, so the formatting below starts at this run and
    // not at the break before it.
    KXPptTextRange run = m_range.InsertAfter(text);
    FormatRun(run, newParagraph);
}

// Writes every setting anew, because appended text takes on the format of the text before it.
void CKXXHTML2PptTextRangeParser::FormatRun(KXPptTextRange& run, bool newParagraph)
{
    if (KXPptFont font = run.GetFont(); font.IsOk()) {
        font.SetName(m_format.fontFamily);
        // PowerPoint keeps a separate face for East Asian text; both get the same family.
        font.SetNameFarEast(m_format.fontFamily);
        // The scale applies to the font size and to the paragraph spacing below: at 0.5, 12 points
        // become 6 and a margin of 10 becomes 5.
        font.SetSize(m_scale * m_format.fontSize);
        font.SetBold(m_format.bold);
        font.SetItalic(m_format.italic);
        font.SetUnderline(m_format.underline);
        if (KXPptColorFormat colour = font.GetColor(); colour.IsOk())
            colour.SetRGB(m_format.colour);
        // Cleared first, so that a script setting taken over from the previous run does not stay
        // on.
        font.SetSubscript(msoFalse);
        font.SetSuperscript(msoFalse);
        if (m_state.subscript)
            font.SetSubscript(msoTrue);
        if (m_state.superscript)
            font.SetSuperscript(msoTrue);
    }
    // An item of a list at the top sits at the first level, as the deck it came from has it; a
    // nested list one level deeper for each list it is in.
    const long indent = long(m_format.marginLeft / 28.0 + 1.0);
    // The sum is cut to a whole number: a left margin of 0 gives level 1, 28 gives 2 and 40 still
    // gives 2. The list branches below write the level again with the depth added.
    run.SetIndentLevel(indent);
    if (KXPptParagraphFormat para = run.GetParagraphFormat(); para.IsOk()) {
        para.SetAlignment(m_format.alignment);
        para.SetSpaceAfter(m_format.marginBottom * m_scale);
        para.SetSpaceBefore(m_format.marginTop * m_scale);
        KXPptBulletFormat bullet = para.GetBullet();
        if (m_state.listLevel > 0) {
            if (itemStartPending) {
                bullet.SetType(m_format.bulletType);
                if (m_format.bulletType == ppBulletUnnumbered) {
                    // A symbol font's bullet in that font at its own code, every other in the
                    // default face: a paragraph starts with the format of the one before it.
                    const auto [face, glyph] = kxSymbolFontGlyph(m_format.bulletCharacter);
                    bullet.SetCharacter(glyph);
                    if (KXPptFont font = bullet.GetFont(); font.IsOk())
                        font.SetName(face);
                }
                else if (m_format.bulletType == ppBulletNumbered)
                    bullet.SetStyle(m_format.bulletStyle);
                // Depth 1 adds nothing: with no margin, an item at depth 1 stays at level 1 and
                // one at depth 2 goes to level 2.
                run.SetIndentLevel(indent + m_state.listLevel - 1);
                // Used up here, so later runs of the same item do not set the bullet again.
                itemStartPending = false;
            } else if (newParagraph) {
                // A further paragraph of the same item: no bullet, the item's level.
                bullet.SetType(ppBulletNone);
                run.SetIndentLevel(indent + m_state.listLevel - 1);
            }
        } else if (newParagraph) {
            // Without this, a paragraph after a list would go on with the list's bullet.
            bullet.SetType(ppBulletNone);
        }
    }
    // The link is set on each run, so a link whose text is split by a B becomes several runs with
    // the same address.
    if (m_state.inHyperlink)
        run.GetActionSettings().Item(ppMouseClick).GetHyperlink().SetAddress(m_state.hyperlinkAddress);
}
