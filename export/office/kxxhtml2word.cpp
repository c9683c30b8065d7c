/*
 * Turns the walk of an XHTML fragment into calls on a Word range, one run of text at a time. The
 * tag handlers only change state: the walker's format and walk state, and the ListState kept here
 * for lists. Scoped values go back when their element ends. AddText reads that state, writes a due
 * paragraph break, appends the run and narrows the range to it; FormatRun and ApplyList then
 * format that range. A handler therefore has to set its values before it walks its content,
 * because text is formatted as soon as it is met.
 */
#include "export/office/kxxhtml2word.h"

#include <algorithm>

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

// The handlers' base: the walker and its target range.
class CKXXHTML2WordTagHandlerBase : public CKXXHTMLOfficeTagHandler
{
public:
    // The cast holds because these handlers are registered in CKXXHTML2WordRangeParser's
    // constructor and nowhere else.
    CKXXHTML2WordRangeParser& Parser() const { return *static_cast<CKXXHTML2WordRangeParser*>(GetParser()); }
    KXWordRange& Range() const { return Parser().GetRange(); }
};

// Puts a shared tag on the Word handler base. An alias has no effect until the walker's
// constructor adds a handler of that type.
template <KXOfficeSharedTag Tag> using CKXXHTML2WordSharedTagHandler = CKXXHTMLOfficeSharedTagHandler<CKXXHTML2WordTagHandlerBase, Tag>;
using CKXXHTML2WordFontTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Font>;
using CKXXHTML2WordParagraphTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Paragraph>;
using CKXXHTML2WordLineBreakTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::LineBreak>;
using CKXXHTML2WordBoldTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Bold>;
using CKXXHTML2WordItalicTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Italic>;
using CKXXHTML2WordUnderlineTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Underline>;
using CKXXHTML2WordHyperlinkTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Hyperlink>;
using CKXXHTML2WordImageTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Image>;
using CKXXHTML2WordHtmlTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Html>;
using CKXXHTML2WordHeadTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Head>;
using CKXXHTML2WordBodyTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Body>;
using CKXXHTML2WordDivTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Div>;
using CKXXHTML2WordSpanTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Span>;
using CKXXHTML2WordSubscriptTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Subscript>;
using CKXXHTML2WordSuperscriptTagHandler = CKXXHTML2WordSharedTagHandler<KXOfficeSharedTag::Superscript>;

class CKXXHTML2WordListTagHandler : public CKXXHTMLOfficeListTagHandler<CKXXHTML2WordTagHandlerBase>
{
public:
    using CKXXHTMLOfficeListTagHandler::CKXXHTMLOfficeListTagHandler;
    bool HandleTag(const wxHtmlTag& tag) override;
};

class CKXXHTML2WordUlTagHandler : public CKXXHTML2WordListTagHandler
{
public:
    CKXXHTML2WordUlTagHandler() : CKXXHTML2WordListTagHandler(false) {}
};

class CKXXHTML2WordOlTagHandler : public CKXXHTML2WordListTagHandler
{
public:
    CKXXHTML2WordOlTagHandler() : CKXXHTML2WordListTagHandler(true) {}
};

class CKXXHTML2WordLiTagHandler : public CKXXHTMLOfficeItemTagHandler<CKXXHTML2WordTagHandlerBase>
{
public:
    bool HandleTag(const wxHtmlTag& tag) override;
};

} // namespace

// Sets the gallery, counter and default mark for one list, walks it, then puts the outer list's
// values back. An empty list returns false and leaves all state as it was.
bool CKXXHTML2WordListTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    auto& list = Parser().List();
    KXOfficeTextFormat& f = Walker().Format();
    walk.listLevel = walk.listLevel < 1 ? 1 : walk.listLevel + 1;
    // Set on entry and again on exit, so the first run outside an item after either point sheds
    // the numbering its paragraph took over.
    list.removeNumbers = true;
    const long counter = list.itemCounter;
    const wxString numberFormat = f.numberFormat;
    const wxString bulletFont = f.bulletFont;
    const long numberStyle = f.numberStyle;
    const long gallery = list.listGallery;
    // Each list counts from zero and the outer count returns afterwards: after item 2 holds a
    // nested list of three, the next outer item is 3, not 4.
    list.itemCounter = 0;
    if (m_ordered) {
        list.listGallery = wdNumberGallery;
        f.numberStyle = wdListNumberStyleArabic;
        f.numberFormat = "%1.";
    } else {
        list.listGallery = wdBulletGallery;
        f.numberStyle = wdListNumberStyleBullet;
        // The default bullet depends on depth, counting UL and OL levels alike. The private-use
        // code points show the intended mark only in the font set beside them, so format and font
        // change together.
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
    // Comes after the defaults, so the list's own STYLE is applied on top of them.
    WalkStyled(tag);
    list.itemCounter = counter;
    f.numberFormat = numberFormat;
    f.numberStyle = numberStyle;
    list.listGallery = gallery;
    if (!m_ordered)
        f.bulletFont = bulletFont;
    walk.listLevel = walk.listLevel < 1 ? 0 : walk.listLevel - 1;
    list.removeNumbers = true;
    return true;
}

// Counts the item before its content is walked, so the first item's runs see 1. An empty item
// returns earlier and uses no number.
bool CKXXHTML2WordLiTagHandler::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    auto& list = Parser().List();
    const bool inItem = list.inListItem;
    ++list.itemCounter;
    list.inListItem = true;
    walk.paragraphPending = true;
    WalkStyled(tag);
    // The saved value goes back rather than false: text after a nested list still belongs to the
    // outer item.
    list.inListItem = inItem;
    // Whatever follows the item starts a new paragraph, even bare text without a tag of its own.
    walk.paragraphPending = true;
    return true;
}

// The parser owns the handlers once they are added and deletes them with itself.
CKXXHTML2WordRangeParser::CKXXHTML2WordRangeParser(const KXWordRange& range)
    : CKXXHTMLOfficeWalker(KXOfficeTextTarget::Word), m_range(range)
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

// Returns Word's alignment values: 0 left, 1 centred, 2 right, 3 justified. The comparison ignores
// case, and an unknown value counts as left. The holder's alignment is not used.
long CKXXHTML2WordRangeParser::ParagraphAlignment(const wxHtmlTag& tag, long) const
{
    const wxString align = tag.GetParam("ALIGN").Upper();
    return align == "RIGHT" ? 2 : align == "CENTER" ? 1 : align == "JUSTIFY" ? 3 : 0;
}

void CKXXHTML2WordRangeParser::AddText(const wxString& input)
{
    // Folding reads paragraphPending, so it has to run before the flag is cleared below. A run
    // folded to nothing returns with the flag still set, and the break waits for the next real
    // text.
    const wxString text = FoldRun(input);
    if (text.empty())
        return;
    // Breaks are flagged by the handlers and written here, so the end of one P and the start of
    // the next give a single break. An empty range ends at 1, its closing paragraph mark, and gets
    // no break before its first text.
    if (m_state.paragraphPending) {
        if (m_range.GetEnd() > 1)
            m_range.InsertAfter("\n");
        m_state.paragraphPending = false;
    }
    // Read after the break is inserted, so the break stays outside the run. The range ends behind
    // the closing paragraph mark, hence the minus one: with an end of 1 the first run starts at 0.
    const long end = m_range.GetEnd();
    m_range.InsertAfter(text);
    m_range.SetStart(end - 1);
    FormatRun();
    // Cleared only after FormatRun, since ApplyList reads it there.
    m_list.removeNumbers = false;
}

// Formats what m_range covers, which AddText has just narrowed to the new run. Objects that Word
// does not supply are skipped and the text stays.
void CKXXHTML2WordRangeParser::FormatRun()
{
    if (KXWordFont font = m_range.GetFont(); font.IsOk()) {
        font.SetName(m_format.fontFamily);
        // Word keeps a separate font name for East Asian characters; without this line they would
        // not follow the FACE.
        font.SetNameFarEast(m_format.fontFamily);
        font.SetSize(m_scale * m_format.fontSize);
        font.SetBold(m_format.bold);
        font.SetItalic(m_format.italic);
        font.SetColor(m_format.colour);
        font.SetUnderline(m_format.underline);
        font.SetSubscript(m_state.subscript ? 1 : 0);
        // Word clears one of the two when the other is turned on, so with SUB and SUP nested the
        // superscript, written last, wins.
        font.SetSuperscript(m_state.superscript ? 1 : 0);
    }
    if (m_state.inHyperlink) {
        if (KXWordHyperlinks links = m_range.GetHyperlinks(); links.IsOk())
            links.Add(m_range, m_state.hyperlinkAddress);
    }
    // Paragraph values are written with each run but hold for the whole paragraph, so its last run
    // decides them.
    if (KXWordParagraphFormat para = m_range.GetParagraphFormat(); para.IsOk()) {
        para.SetAlignment(m_format.alignment);
        para.SetLineSpacingRule(wdLineSpaceSingle);
        para.SetSpaceAfter(m_format.marginBottom * m_scale);
        para.SetSpaceBefore(m_format.marginTop * m_scale);
        para.SetLeftIndent(m_format.marginLeft * m_scale);
        para.SetRightIndent(m_format.marginRight * m_scale);
        // Word's True is -1. It keeps line spacing from snapping to a page's line grid.
        para.SetDisableLineHeightGrid(-1);
    }
    if (KXWordListFormat list = m_range.GetListFormat(); list.IsOk())
        ApplyList(list);
}

void CKXXHTML2WordRangeParser::ApplyList(KXWordListFormat& list)
{
    if (m_state.listLevel > 0 && m_list.inListItem) {
        KXWordListTemplate listTemplate =
            m_range.GetApplication().GetListGalleries().Item(m_list.listGallery).GetListTemplates().Item(1);
        // Without a template the run keeps its text and gets no mark.
        if (!listTemplate.IsOk())
            return;
        // The item's own level of the template: a number's "%1" is the first level's counter,
        // so a nested list counts with its own ("%2"), not with the list it is in.
        KXWordListLevel level = listTemplate.GetListLevels().Item(std::clamp(m_state.listLevel, 1L, 9L));
        if (!level.IsOk())
            return;
        // At level 2 "%1." becomes "%2.". A bullet holds no "%1" and passes unchanged.
        wxString numberFormat = m_format.numberFormat;
        numberFormat.Replace("%1", wxString::Format("%%%ld", std::clamp(m_state.listLevel, 1L, 9L)));
        // 30 points per level before scaling: level 2 at scale 0.5 gives 30.
        level.SetNumberPosition(double(m_state.listLevel) * m_scale * 30.0);
        level.SetNumberStyle(m_format.numberStyle);
        level.SetNumberFormat(numberFormat);
        level.SetTrailingCharacter(wdTrailingSpace);
        level.SetTabPosition(0);
        // The template is applied below without continuing the previous list, so the number comes
        // from here: the third item starts its list at 3.
        level.SetStartAt(m_list.itemCounter);
        if (!m_format.bulletFont.empty()) {
            if (KXWordFont font = level.GetFont(); font.IsOk())
                font.SetName(m_format.bulletFont);
        }
        list.SetListLevelNumber(m_state.listLevel);
        list.ApplyListTemplate(listTemplate, false, wdListApplyToSelection, wdWord9ListBehavior);
    } else if (m_list.removeNumbers) {
        // A paragraph inserted after a list item takes over its numbering, so the first run after
        // a list has to remove it.
        list.RemoveNumbers(wdNumberParagraph);
    }
}
