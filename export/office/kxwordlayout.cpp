// The contents of the Word document: the introduction, the table of contents, and the table
// and template layouts of the slides.
#include <algorithm>
#include <memory>

#include <wx/intl.h>

#include "document/kxdocumentui.h"
#include "export/office/kxwordgenerator.h"
#include "export/office/kxxhtml2word.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

namespace {

// Word's built-in styles the layout's own styles are based on.
constexpr long StyleNormal = -1;
constexpr long StyleHeading1 = -2;
constexpr long StyleHeading2 = -3;

} // namespace

bool CKXWordGenerator::WriteIntroduction()
{
    if (!SetSelectionFont(wxString(), 18, true, false) || !TypeText(m_project->GetName()) || !InsertBreak(6) ||
        !TypeParagraph() || !SetSelectionFont(wxString(), 12, false, false))
        return false;
    const std::pair<wxString, wxString> lines[] = {{_("Project Name: "), m_project->GetName()},
                                                   {_("Description: "), m_project->GetDescription()},
                                                   {_("Author: "), m_project->GetAuthor()},
                                                   {_("Copyright: "), m_project->GetCopyright()},
                                                   {_("Homepage: "), m_project->GetHomepage()}};
    // The first four lines end with break 6, the last with break 2, the one that also closes the
    // table of contents and separates copies of the template.
    for (size_t i = 0; i < std::size(lines); ++i)
        if (!TypeText(lines[i].first) || !TypeText(lines[i].second) || !InsertBreak(i + 1 < std::size(lines) ? 6 : 2))
            return false;
    return true;
}

bool CKXWordGenerator::WriteTableOfContents()
{
    // At this point there are no slides to list; Generate fills the table through
    // UpdateTablesOfContents when they are written.
    return SetSelectionFont(wxString(), 16, true, false) && TypeText(_("Table of Contents")) &&
           SetSelectionFont(wxString(), 12, false, false) && TypeParagraph() && AddTableOfContents() &&
           InsertBreak(2);
}

// Decides where picture and description sit within a block and adds the table with a single row;
// GoToCell adds the others as they are needed. Row 0 of a block is its title, so the row numbers
// set here are offsets from it, and a description row of 0 means there is none.
bool CKXWordGenerator::CreateSlideTable()
{
    long columns = 1;
    double firstColumn = 0;
    switch (m_descPos) {
    case DESC_NONE:
        m_imageColumn = 1, m_imageRow = 1, m_descColumn = 1, m_descRow = 0;
        break;
    case DESC_TOP:
        m_imageColumn = 1, m_imageRow = 2, m_descColumn = 1, m_descRow = 1;
        break;
    case DESC_LEFT:
        m_imageColumn = 2, m_imageRow = 1, m_descColumn = 1, m_descRow = 1;
        columns = 2, firstColumn = m_descColumnWidth;
        break;
    case DESC_RIGHT:
        m_imageColumn = 1, m_imageRow = 1, m_descColumn = 2, m_descRow = 1;
        // The first column holds the picture here, so it gets what the description leaves: with a
        // description width of 20 it is 80 percent, against 20 for DESC_LEFT.
        columns = 2, firstColumn = 100 - m_descColumnWidth;
        break;
    case DESC_BOTTOM:
        m_imageColumn = 1, m_imageRow = 1, m_descColumn = 1, m_descRow = 2;
        break;
    default:
        return true;
    }
    if (!AddTable(1, columns, false, true))
        return false;
    return columns == 1 || SetColumnPreferredWidth(1, 1, firstColumn, 2);
}

bool CKXWordGenerator::ComputeLayoutSizes()
{
    KXWordPageSetup page(m_doc.GetPageSetup());
    if (!page.IsOk())
        return false;
    const double cw = page.GetPageWidth() - page.GetLeftMargin() - page.GetRightMargin();
    const double ch = page.GetPageHeight() - page.GetTopMargin() - page.GetBottomMargin();
    // Both sides are converted with the vertical factor, which keeps the picture's proportions.
    const double wn = PixelsToPoints(m_maxWidth * m_options.ratio / 100, true);
    const double hn = PixelsToPoints(m_maxHeight * m_options.ratio / 100, true);
    m_titleRowHeight = 50;
    double d = 0;
    switch (m_descPos) {
    case DESC_LEFT:
    case DESC_RIGHT:
        m_boxWidth = cw * (100 - m_descColumnWidth) / 100;
        // Leaves room for the title row of 50 points and 2 points more.
        m_boxHeight = ch - 52;
        break;
    case DESC_NONE:
    case DESC_TOP:
    case DESC_BOTTOM:
        // A description above or below the picture takes a row of its own of 50 points; one beside
        // it takes no height.
        d = m_descPos == DESC_NONE ? 0 : 50;
        m_boxWidth = cw;
        m_boxHeight = ch - 52 - d;
        break;
    default:
        return true;
    }
    switch (m_slidePerPage) {
    case PAGE_ONE:
        m_imageRowHeight = m_boxHeight;
        break;
    case PAGE_TWO:
        // Each of two blocks gets half of the page. With 700 points of height and a description
        // below, the picture row is 350 - 52 - 50 = 248, and the block with its two other rows
        // 348.
        m_imageRowHeight = ch * 0.5 - 52 - d;
        break;
    default:
        // A picture that fits keeps its height; otherwise the tighter side sets it. In a box of
        // 400 by 500, a picture of 800 by 600 is limited by the width, as 0.8 is below 1.33, and
        // the row becomes 600 * 400 / 800 = 300.
        if (wn <= m_boxWidth && hn <= m_boxHeight)
            m_imageRowHeight = hn;
        else if (m_boxWidth / m_boxHeight < wn / hn)
            m_imageRowHeight = hn * m_boxWidth / wn;
        else
            m_imageRowHeight = m_boxHeight;
        break;
    }
    m_descRowHeight = m_descPos == DESC_LEFT || m_descPos == DESC_RIGHT ? m_imageRowHeight : d;
    return true;
}

// Writes one block of rows per slide, or per group in compact mode: a title row, then the picture
// and description rows at the offsets from CreateSlideTable.
int CKXWordGenerator::WriteTableLayout()
{
    if (!CreateSlideTable() || !ComputeLayoutSizes())
        return kxFAILED;
    const bool compact = m_slidePerPage == PAGE_COMPACT;
    const bool beside = m_descPos == DESC_LEFT || m_descPos == DESC_RIGHT;
    const bool fixed = m_slidePerPage == PAGE_ONE || m_slidePerPage == PAGE_TWO;

    // A style the template brings along is used as it is; one is made only when missing. In
    // compact mode group titles take the first heading level and slide names move down to the
    // second.
    KXWordStyle groupStyle = FindStyle("GroupTitle");
    if (!groupStyle.IsOk() && compact && !(groupStyle = AddStyle("GroupTitle", 1, StyleHeading1)).IsOk())
        return kxFAILED;
    KXWordStyle nameStyle = FindStyle("SlideName");
    if (!nameStyle.IsOk() && !(nameStyle = AddStyle("SlideName", 1, compact ? StyleHeading2 : StyleHeading1)).IsOk())
        return kxFAILED;
    KXWordStyle descStyle = FindStyle("SlideDescription");
    if (!descStyle.IsOk() && !(descStyle = AddStyle("SlideDescription", 1, StyleNormal)).IsOk())
        return kxFAILED;

    const int count = m_project->GetSlideCount();
    if (count == 0)
        return kxDONE;
    wxString group;
    long block = 0;
    const long blockRows = std::max(m_imageRow, m_descRow);
    for (int i = 0; i < count; ++i) {
        if (!UpdateProgress(100 * (i + 1) / count, wxString::Format(_("Exporting slide %d..."), i + 1)))
            return kxSTOPPED;
        CKXSlide* slide = m_project->GetSlide(i);
        const wxString name = SlideName(slide, i);
        const wxString title = slide->GetGroupTitle();
        // A slide without a group title forms a group of its own, headed by its name. Titles A, A,
        // none, A make three groups: the first two slides, the third, and the fourth.
        const bool newGroup = title.empty() || title != group;
        if (newGroup)
            group = title;
        if (group.empty())
            group = name;
        CKXSlide* next = i + 1 < count ? m_project->GetSlide(i + 1) : nullptr;
        const bool lastInGroup = !next || next->GetGroupTitle().empty() || next->GetGroupTitle() != title;
        // Moves past the title row and the rows below it. With the description above the picture
        // blockRows is 2, so blocks start at rows 1, 4 and 7.
        if (newGroup || !compact)
            block = block == 0 ? 1 : block + blockRows + 1;

        // In compact mode a group shares one picture, that of its last slide; the slides before it
        // add only text.
        if (!compact || lastInGroup) {
            const long row = block + m_imageRow;
            // The height is set before the slide is drawn, because WriteSlideInCell reads it from
            // the cell to find the room it has.
            if (!GoToCell(1, row, m_imageColumn) || !SetRowHeight(m_imageRowHeight, 2, 1, row) ||
                !SetSelectionStyle(StyleNormal))
                return kxFAILED;
            KXWordCell cell(GetCell(1, row, m_imageColumn));
            const int result = WriteSlideInCell(slide, cell);
            if (result != kxDONE)
                return result;
            // The picture row stays with the next row only when the description follows it. With
            // the description on top, that row is tied to the picture instead, and a title row is
            // tied to what follows in any case.
            if (!SetCellKeep(1, row, m_imageColumn, m_descPos == DESC_BOTTOM ? -1 : 0, -1))
                return kxFAILED;
        }
        if (m_descPos != DESC_NONE) {
            const long row = block + m_descRow;
            if (!GoToCell(1, row, m_descColumn))
                return kxFAILED;
            // A description beside the picture shares its row, whose height is set with the
            // picture. Otherwise the height is fixed for one or two slides per page, and 0 with
            // rule 1 lets the row grow with its text.
            if (!beside && !(fixed ? SetRowHeight(m_descRowHeight, 2, 1, row) : SetRowHeight(0, 1, 1, row)))
                return kxFAILED;
            const wxString description = slide->GetDescription();
            if (compact) {
                if (!TypeStyledText(name, nameStyle) ||
                    (!description.empty() && (!TypeParagraph() || !TypeStyledText(description, descStyle))))
                    return kxFAILED;
            } else if (!description.empty() && !TypeStyledText(description, descStyle)) {
                return kxFAILED;
            }
            if (lastInGroup || !compact) {
                if (!SetCellKeep(1, row, m_descColumn, m_descPos == DESC_TOP ? -1 : 0, -1))
                    return kxFAILED;
            } else if (!TypeParagraph()) {
                // More slides of the group will write into this cell, so a new paragraph is opened
                // for the next name.
                return kxFAILED;
            }
        }
        if (newGroup || !compact) {
            // The title comes after the other rows on purpose. Word gives an added row the cells
            // of the last row, so merging the title while it is the last row would leave the rows
            // below it with one cell instead of two.
            if (!GoToCell(1, block, 1) || !MergeRow(1, block) ||
                !(fixed ? SetRowHeight(50, 2, 1, block) : SetRowHeight(0, 1, 1, block)) ||
                !(compact ? TypeStyledText(group, groupStyle) : TypeStyledText(name, nameStyle)) ||
                !SetCellKeep(1, block, 1, -1, -1))
                return kxFAILED;
        }
    }
    return kxDONE;
}

int CKXWordGenerator::WriteSlideInCell(CKXSlide* slide, KXWordCell& cell)
{
    if (!slide || !cell.IsOk())
        return kxFAILED;
    // The canvas is anchored at the selection, so the cell has to be selected first.
    cell.Select();
    KXWordSelection selection(m_app.GetSelection());
    if (!selection.IsOk())
        return kxFAILED;
    const wxRect area = GetSlideArea(slide);
    double w = PixelsToPoints(m_maxWidth * m_options.ratio / 100.0, true);
    double h = PixelsToPoints(m_maxHeight * m_options.ratio / 100.0, true);
    const double gap = m_descPos == DESC_BOTTOM ? 10 : 0;
    const double roomWidth = cell.GetWidth() - cell.GetLeftPadding() - cell.GetRightPadding();
    const double roomHeight = cell.GetHeight() - cell.GetTopPadding() - cell.GetBottomPadding() - gap;
    // Only shrinks, never enlarges. For 800 by 600 in a room of 600 by 300 the height is the
    // limit, as 2 is above 1.33: the width becomes 300 * 800 / 600 = 400.
    if (w > roomWidth || h > roomHeight) {
        if (roomWidth / roomHeight < w / h) {
            h = roomWidth * h / w;
            w = roomWidth;
        } else {
            w = roomHeight * w / h;
            h = roomHeight;
        }
    }
    // Points per slide pixel, taken from the largest slide and not from this one. So slides share
    // one scale in equal cells, and a slide half as wide as the largest gets a canvas half as
    // wide.
    const double sx = w / m_maxWidth;
    const double sy = h / m_maxHeight;
    if (m_slidePerPage == PAGE_CONTIGUOUS || m_slidePerPage == PAGE_COMPACT) {
        // These modes let blocks follow one another closely, so a row higher than its picture is
        // cut down to the picture and the gap.
        const double picture = sy * area.height;
        if (roomHeight > picture && (!cell.SetHeightRule(1) || !cell.SetHeight(picture + gap)))
            return kxFAILED;
    }
    KXWordShapes shapes(m_doc.GetShapes());
    KXWordShape canvas(shapes.AddCanvas(0, 0, area.width * sx, area.height * sy, selection.GetRange()));
    if (!canvas.IsOk() || !canvas.SetRelativeHorizontalPosition(0) || !canvas.SetRelativeVerticalPosition(0) ||
        !canvas.SetLeft(0) || !canvas.SetTop(0))
        return kxFAILED;
    return ExportSlideToCanvas(slide, canvas, false);
}

// Appends copies of the template until the slides are used up, filling the placeholders of each
// copy by number. Five slides in a template with two slots take three copies, with consumed at 0,
// 2 and 4; what is left over in the last copy gets a blank for its text.
int CKXWordGenerator::WriteTemplateLayout()
{
    const KXWordStyle nameStyle = FindStyle("SlideName");
    const KXWordStyle descStyle = FindStyle("SlideDescription");
    const int count = m_project->GetSlideCount();
    if (count == 0)
        return kxDONE;
    const auto toEnd = [this] { return GoTo(3, -1, m_doc.ComputeStatistics(1, false), true); };
    int consumed = 0;
    for (;;) {
        if (!toEnd())
            return kxFAILED;
        // The page on which this copy begins; the text searches start there and not at the
        // beginning of the document.
        const long firstPage = m_doc.ComputeStatistics(2, false);
        if (!InsertFile(m_template))
            return kxFAILED;
        int images = 0;
        int names = 0;
        int descriptions = 0;
        // Numbers must run from 1 without a gap: the first one with no picture, name or
        // description ends the scan, so "$SlideName3" is not reached when nothing is numbered 2.
        for (int n = 1; n <= 512; ++n) {
            const int index = consumed + n - 1;
            CKXSlide* slide = m_project->GetSlide(index);
            if (slide && !UpdateProgress(100 * index / count, wxString::Format(_("Exporting slide %d..."), index + 1)))
                return kxSTOPPED;
            bool found = false;
            KXWordShape canvas(FindCanvasByAltText(wxString::Format("$SlideImage%d", n)));
            if (canvas.IsOk()) {
                if (slide && ExportSlideToCanvas(slide, canvas, false) == kxFAILED)
                    return kxFAILED;
                ++images;
                found = true;
            }
            // FindText searches from the selection, which the previous steps have moved, so each
            // search first returns to the start of this copy.
            if (!GoTo(1, 1, firstPage, false))
                return kxFAILED;
            if (FindText(wxString::Format("$SlideName%d", n))) {
                ++names;
                found = true;
                if (!TypeStyledText(slide ? SlideName(slide, index) : wxString(" "), nameStyle))
                    return kxFAILED;
            }
            if (!GoTo(1, 1, firstPage, false))
                return kxFAILED;
            if (FindText(wxString::Format("$SlideDescription%d", n))) {
                ++descriptions;
                found = true;
                if (!TypeStyledText(slide ? slide->GetDescription() : wxString(" "), descStyle))
                    return kxFAILED;
            }
            if (!found)
                break;
        }
        // A copy uses as many slides as its most frequent kind of placeholder: two names and one
        // picture make two slots.
        const int slots = std::max({images, names, descriptions});
        if (slots == 0) {
            const int answer = kxGetDocumentUI().Message(
                _("The selected template does not contains layout information.\nDo you want to continue exporting "
                  "with table layout?"),
                "Pellora", wxYES_NO, nullptr);
            if (answer != wxYES)
                return kxSTOPPED;
            // Starts again from a new document; CreateDocument closes the one begun here without
            // saving.
            return CreateTableDocument();
        }
        consumed += slots;
        if (consumed >= count)
            return DeleteLastCharacter() ? kxDONE : kxFAILED;
        if (!toEnd() || !InsertBreak(2))
            return kxFAILED;
    }
}

bool CKXWordGenerator::WriteXHTMLToRange(const wxString& xhtml, KXWordRange& range, double scale)
{
    if (!range.IsOk())
        return true;
    // The old text goes first, so empty XHTML leaves an empty range. A missing range counts as
    // success, since there is nothing to write to.
    range.SetText(wxString());
    if (xhtml.empty())
        return true;
    auto parser = std::make_unique<CKXXHTML2WordRangeParser>(range);
    parser->SetScale(scale);
    // Hands the parser the points of one pixel in each direction, so that it can turn pixel sizes
    // into Word's points.
    parser->SetPixelFactors(PixelsToPoints(1, false), PixelsToPoints(1, true));
    parser->Parse(xhtml);
    return true;
}
