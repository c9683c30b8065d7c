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

} // namespace

template <> bool CKXXHTMLOfficeListTagHandlerOf<CKXXHTML2WordRangeParser>::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    auto& list = TargetWalker().List();
    KXOfficeTextFormat& f = Walker().Format();
    walk.listLevel = walk.listLevel < 1 ? 1 : walk.listLevel + 1;
    list.removeNumbers = true;
    const long counter = list.itemCounter;
    const wxString numberFormat = f.numberFormat;
    const wxString bulletFont = f.bulletFont;
    const long numberStyle = f.numberStyle;
    const long gallery = list.listGallery;
    list.itemCounter = 0;
    if (m_ordered) {
        list.listGallery = wdNumberGallery;
        f.numberStyle = wdListNumberStyleArabic;
        f.numberFormat = "%1.";
    } else {
        list.listGallery = wdBulletGallery;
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

template <> bool CKXXHTMLOfficeItemTagHandlerOf<CKXXHTML2WordRangeParser>::HandleTag(const wxHtmlTag& tag)
{
    if (!HasContent(tag))
        return false;
    auto& walk = Walker().Walk();
    auto& list = TargetWalker().List();
    const bool inItem = list.inListItem;
    ++list.itemCounter;
    list.inListItem = true;
    walk.paragraphPending = true;
    WalkStyled(tag);
    list.inListItem = inItem;
    walk.paragraphPending = true;
    return true;
}

CKXXHTML2WordRangeParser::CKXXHTML2WordRangeParser(const KXWordRange& range)
    : CKXXHTMLOfficeWalker(KXOfficeTextTarget::Word), m_range(range)
{
    AddTagHandler(new CKXXHTMLOfficeListTagHandlerOf<CKXXHTML2WordRangeParser>(false));
    AddTagHandler(new CKXXHTMLOfficeListTagHandlerOf<CKXXHTML2WordRangeParser>(true));
    AddTagHandler(new CKXXHTMLOfficeItemTagHandlerOf<CKXXHTML2WordRangeParser>);
}

long CKXXHTML2WordRangeParser::ParagraphAlignment(const wxHtmlTag& tag, long) const
{
    const wxString align = tag.GetParam("ALIGN").Upper();
    return align == "RIGHT" ? 2 : align == "CENTER" ? 1 : align == "JUSTIFY" ? 3 : 0;
}

void CKXXHTML2WordRangeParser::AddText(const wxString& input)
{
    const wxString text = FoldRun(input);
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
    m_list.removeNumbers = false;
}

void CKXXHTML2WordRangeParser::FormatRun()
{
    if (KXWordFont font = m_range.GetFont(); font.IsOk()) {
        font.SetName(m_format.fontFamily);
        font.SetNameFarEast(m_format.fontFamily);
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
    if (m_state.listLevel > 0 && m_list.inListItem) {
        KXWordListTemplate listTemplate =
            m_range.GetApplication().GetListGalleries().Item(m_list.listGallery).GetListTemplates().Item(1);
        if (!listTemplate.IsOk())
            return;
        // The item's own level of the template: a number's "%1" is the first level's counter,
        // so a nested list counts with its own ("%2"), not with the list it is in.
        KXWordListLevel level = listTemplate.GetListLevels().Item(std::clamp(m_state.listLevel, 1L, 9L));
        if (!level.IsOk())
            return;
        wxString numberFormat = m_format.numberFormat;
        numberFormat.Replace("%1", wxString::Format("%%%ld", std::clamp(m_state.listLevel, 1L, 9L)));
        level.SetNumberPosition(double(m_state.listLevel) * m_scale * 30.0);
        level.SetNumberStyle(m_format.numberStyle);
        level.SetNumberFormat(numberFormat);
        level.SetTrailingCharacter(wdTrailingSpace);
        level.SetTabPosition(0);
        level.SetStartAt(m_list.itemCounter);
        if (!m_format.bulletFont.empty()) {
            if (KXWordFont font = level.GetFont(); font.IsOk())
                font.SetName(m_format.bulletFont);
        }
        list.SetListLevelNumber(m_state.listLevel);
        list.ApplyListTemplate(listTemplate, false, wdListApplyToSelection, wdWord9ListBehavior);
    } else if (m_list.removeNumbers) {
        list.RemoveNumbers(wdNumberParagraph);
    }
}
