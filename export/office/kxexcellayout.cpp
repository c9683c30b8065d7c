// How the workbook generator lays slides out on its worksheet: the printed page measured, the
// row heights and column widths that fit the chosen number of slides on a page, the named
// cell styles, and the rows of every slide block.
#include <algorithm>
#include <cmath>

#include <wx/intl.h>

#include "core/kxfontnames.h"
#include "export/office/kxexcelgenerator.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"

namespace {

// Excel's row height limit, in points.
constexpr double MaxRowHeight = 409;

// One paper format, found by the code that the page setup's PaperSize gives.
struct PaperSize
{
    long code;
    double width; // inches
    double height;
};

constexpr PaperSize PaperSizes[] = {
    {1, 8.5, 11},
    {2, 8.5, 11},
    {3, 11, 17},
    {4, 17, 11},
    {5, 8.5, 14},
    {6, 5.5, 8.5},
    {7, 7.5, 10.5},
    {8, 11.6929133739, 16.535433054},
    {11, 5.8267716476, 8.267716527},
    {12, 9.842519675, 13.9370078598},
    {13, 5.8267716476, 8.267716527},
    {14, 8.5, 13},
    {15, 8.4645669205, 10.8267716425},
    {16, 10, 14},
    {17, 11, 17},
    {18, 8.5, 11},
    {19, 3.875, 8.875},
    {20, 4.125, 9.5},
    {21, 4.5, 10.375},
    {22, 4.5, 11},
    {23, 5, 11.5},
    {27, 4.330708657, 8.661417314},
    {28, 6.3779527494, 9.0157480223},
    {29, 12.7559054988, 18.0314960446},
    {30, 9.0157480223, 12.7559054988},
    {31, 4.4881889718, 6.3779527494},
    {32, 4.4881889718, 9.0157480223},
    {33, 9.842519675, 13.8976377811},
    {34, 6.9291338512, 9.842519675},
    {35, 6.9291338512, 4.9212598375},
    {36, 4.330708657, 9.055118101},
    {37, 3.875, 7.5},
    {38, 3.625, 6.5},
    {39, 14.875, 11},
    {40, 8.5, 13},
    {41, 8.5, 13},
};

// A4, which also stands for every code the table does not hold.
void PaperInches(long code, double& width, double& height)
{
    width = 8.267716527;
    height = 11.6929133739;
    for (const PaperSize& paper : PaperSizes)
        if (paper.code == code) {
            width = paper.width;
            height = paper.height;
        }
}

// The page a length from the sheet's top falls on, counted from 1.
long PageOf(double top, double pageLength)
{
    // A length that falls exactly on a boundary belongs to the page after it: with 700-point
    // pages, 699 is on page 1 and 700 on page 2.
    return static_cast<long>(top / pageLength) + 1;
}

} // namespace

// Rows and columns count from 1. The range may come back empty, so callers test IsOk before they
// rely on it.
KXExcelRange CKXExcelWrapper::Cell(long row, long column) const
{
    return KXExcelRange(m_cells.GetItem(wxVariant(row), wxVariant(column)));
}

// Gives the paper less its margins, in points. It reads the orientation back from the sheet, so
// SetPageOrientation has to run first. A4 upright with margins of 0.75 inch at the sides and 1
// inch above and below gives 595.28 - 108 = 487.28 by 841.89 - 144 = 697.89.
void CKXExcelWrapper::GetPrintableArea(double& width, double& height, double& top, double& left, double& right,
                                       double& bottom)
{
    KXExcelPageSetup setup(m_sheet.GetPageSetup());
    double paperWidth = 8.27;
    double paperHeight = 11.69;
    if (setup.IsOk()) {
        PaperInches(setup.GetPaperSize(), paperWidth, paperHeight);
        top = setup.GetTopMargin();
        left = setup.GetLeftMargin();
        right = setup.GetRightMargin();
        bottom = setup.GetBottomMargin();
        // A margin of zero or less is replaced by a default, so the printable area is smaller than
        // the paper on all four sides.
        if (top <= 0)
            top = m_app.InchesToPoints(1);
        if (left <= 0)
            left = m_app.InchesToPoints(0.75);
        if (right <= 0)
            right = m_app.InchesToPoints(0.75);
        if (bottom <= 0)
            bottom = m_app.InchesToPoints(1);
        paperWidth = m_app.InchesToPoints(paperWidth);
        paperHeight = m_app.InchesToPoints(paperHeight);
        // 2 is landscape. The table's sizes do not follow the orientation, so the sides are
        // exchanged here.
        if (setup.GetOrientation() == 2)
            std::swap(paperWidth, paperHeight);
    } else {
        paperWidth = m_app.InchesToPoints(paperWidth);
        paperHeight = m_app.InchesToPoints(paperHeight);
        top = m_app.InchesToPoints(1);
        left = m_app.InchesToPoints(0.75);
        right = m_app.InchesToPoints(0.75);
        bottom = m_app.InchesToPoints(1);
    }
    width = paperWidth - left - right;
    height = paperHeight - top - bottom;
}

// Splits the printed page into title, description and picture, and derives the picture row's
// height from what is left. GetImageScale, the column widths and the row heights in ExportSlides
// build on these fields, so this runs before them.
void CKXExcelWrapper::CalculateLayout()
{
    MeasureSlides();
    double printableWidth = 0, printableHeight = 0, top = 0, left = 0, right = 0, bottom = 0;
    GetPrintableArea(printableWidth, printableHeight, top, left, right, bottom);
    m_usableWidth = printableWidth - 40;
    m_usableHeight = printableHeight;
    // A pixel at 96 per inch is 0.75 point, and the ratio is a percentage: 960 pixels at 100
    // become 720 points.
    const double w = 0.75 * (m_maxWidth * m_options.ratio / 100);
    const double h = 0.75 * (m_maxHeight * m_options.ratio / 100);
    m_titleRowHeight = 50;
    const double v = m_usableHeight;
    double available = 0;
    // Beside the picture, the description costs width but no height. Above or below it, the two
    // share the full width and the description takes 50 points of height. With 697.89 usable
    // points, two slides a page and the description on top, the picture may take 348.94 - 50 - 50
    // - 10 = 238.94.
    if (m_descPos == DESC_LEFT || m_descPos == DESC_RIGHT) {
        m_descColumnWidth = m_usableWidth * m_descColumnPercent / 100;
        m_imageColumnWidth = m_usableWidth * (100 - m_descColumnPercent) / 100;
        available = m_slidePerPage == PAGE_ONE   ? v - 50
                    : m_slidePerPage == PAGE_TWO ? v * 0.5 - 50 - m_spacing
                                                 : v - 50 - m_spacing;
    } else {
        m_descRowHeight = m_descPos == DESC_NONE ? 0 : 50;
        m_descColumnWidth = m_usableWidth;
        m_imageColumnWidth = m_usableWidth;
        const double d = m_descRowHeight;
        available = m_slidePerPage == PAGE_ONE   ? v - 50 - d
                    : m_slidePerPage == PAGE_TWO ? v * 0.5 - 50 - d - m_spacing
                                                 : v - 50 - d - m_spacing;
    }
    const double c = m_imageColumnWidth - 2 * m_imageInset;
    const double a = available - 2 * m_imageInset;
    // A picture that fits keeps its natural height. Otherwise the tighter side decides: if the
    // picture is wider in proportion than its space, the width limits it. For 720 by 540 points in
    // a space of 447.28 by 597.89, 0.75 is below 1.33, so the row becomes 540 * 447.28 / 720 =
    // 335.46.
    if (w > c || h > a)
        m_imageRowHeight = c / a < w / h ? h * c / w + 2 * m_imageInset : available;
    else
        m_imageRowHeight = h + 2 * m_imageInset;
    // Side by side, the description shares the picture's row and so takes its height.
    if (m_descPos == DESC_LEFT || m_descPos == DESC_RIGHT)
        m_descRowHeight = m_imageRowHeight;
}

// Gives the points that one slide pixel takes on the sheet, using the same fit as CalculateLayout,
// which must have run. A largest slide of 960 by 720 pixels fitted into 447.28 by 335.46 points
// gives about 0.466 both ways. The scale comes from the largest slide and is shared by the whole
// run, so smaller slides keep their relative size.
void CKXExcelWrapper::GetImageScale(double& sx, double& sy) const
{
    const double w = 0.75 * (m_maxWidth * m_options.ratio / 100);
    const double h = 0.75 * (m_maxHeight * m_options.ratio / 100);
    const double c = m_imageColumnWidth;
    const double r = m_imageRowHeight;
    double fw = w;
    double fh = h;
    if (w > c || h > r) {
        if (c / r < w / h) {
            fw = c;
            fh = h * c / w;
        } else {
            fw = w * r / h;
            fh = r;
        }
    }
    sx = fw / m_maxWidth;
    sy = fh / m_maxHeight;
}

bool CKXExcelWrapper::SetPageOrientation()
{
    KXExcelPageSetup setup(m_sheet.GetPageSetup());
    // 1 is portrait and 2 landscape.
    return setup.IsOk() && setup.SetOrientation(m_portrait ? 1 : 2);
}

// Makes a column as wide as asked, in points, without a fixed ratio of characters to points, which
// depends on the workbook's standard font.
bool CKXExcelWrapper::SetColumnWidth(long column, double width)
{
    // 255 characters is Excel's widest column. If even that is no wider than asked, the column
    // stays there and the call succeeds.
    KXExcelRange cell = Cell(1, column);
    if (!cell.IsOk() || !cell.SetColumnWidth(255))
        return false;
    double current = cell.GetWidth();
    if (current < 0)
        return false;
    if (current <= width)
        return true;
    // Widths are set in characters and read in points: bisect on the characters.
    double low = 0;
    double high = 255;
    // The first pass finds the column still at 255, too wide, and tries 127.5. The width is read
    // back each time because Excel rounds it to whole pixels. That rounding may keep the result
    // from ever coming within 0.1 point, so after 20 halvings the last width is accepted.
    for (int step = 0; step < 20; ++step) {
        current = cell.GetWidth();
        const double characters = cell.GetColumnWidth();
        if (current < 0 || characters < 0)
            return false;
        if (current <= width) {
            if (width - current < 0.1)
                return true;
            low = characters;
        } else {
            high = characters;
        }
        if (!cell.SetColumnWidth((low + high) / 2))
            return false;
    }
    return true;
}

double CKXExcelWrapper::GetColumnWidth(long column) const
{
    return Cell(1, column).GetWidth();
}

// Orientation comes first, then the measurements taken from it, then the columns. Progress is
// reported before each slow step, and a refusal there ends the run as stopped, not failed.
int CKXExcelWrapper::CreatePreliminaryLayout()
{
    const wxString text = _("Creating preliminary layout...");
    if (!Update(m_step++, text))
        return kxSTOPPED;
    if (!SetPageOrientation())
        return kxFAILED;
    CalculateLayout();
    // Large margins on small paper can leave next to nothing or a negative size. The title row
    // alone needs 50 points.
    if (m_usableWidth < 50 || m_usableHeight < 50)
        return kxFAILED;
    // With the description above, below or absent, everything stands in column 1. Only a
    // description at the left moves the picture to column 2.
    m_descColumn = m_descPos == DESC_RIGHT ? 2 : 1;
    m_imageColumn = m_descPos == DESC_LEFT ? 2 : 1;
    if (m_descPos == DESC_LEFT || m_descPos == DESC_RIGHT) {
        if (!Update(m_step++, text))
            return kxSTOPPED;
        if (!SetColumnWidth(m_descColumn, m_usableWidth * m_descColumnPercent / 100))
            return kxFAILED;
        if (!Update(m_step++, text))
            return kxSTOPPED;
        // The picture column gets what the description column really left, not its nominal share,
        // so rounding in the first does not add to the total width.
        const double descWidth = GetColumnWidth(m_descColumn);
        if (descWidth < 0 || !SetColumnWidth(m_imageColumn, m_usableWidth - descWidth))
            return kxFAILED;
    } else {
        if (!Update(m_step++, text))
            return kxSTOPPED;
        if (!SetColumnWidth(1, m_usableWidth))
            return kxFAILED;
    }
    return kxDONE;
}

bool CKXExcelWrapper::FindStyle(const wxString& name) const
{
    KXExcelStyles styles(m_workbook.GetStyles());
    const long count = styles.GetCount();
    for (long i = 1; i <= count; ++i)
        if (KXExcelStyle(styles.GetItem(i)).GetName() == name)
            return true;
    return false;
}

// Creates one of the named styles. The picture style needs no font, so it is done once added; the
// others get their font, size and weight here.
bool CKXExcelWrapper::AddStyle(const wxString& name)
{
    KXExcelStyle style(KXExcelStyles(m_workbook.GetStyles()).Add(name));
    if (!style.IsOk())
        return false;
    if (name == "Slide Image")
        return true;
    KXExcelFont font(style.GetFont());
    if (!font.IsOk())
        return false;
    const bool title = name == "Slide Title";
    bool ok = font.SetName(kxGetLocalFontFaceName("Arial")) && font.SetSize(title ? 14 : 12);
    // -1 is Office's value for true.
    if (name != "Slide Description")
        ok = ok && font.SetBold(-1);
    // Excel colours hold blue in the high byte, so this is blue, not red.
    if (title)
        ok = ok && font.SetColor(0xFF0000);
    return ok;
}

int CKXExcelWrapper::CreateStyles()
{
    // A style the workbook already has, for instance from its template, keeps its look; only
    // absent ones are added.
    for (const char* name : {"Slide Title", "Slide Name", "Slide Description", "Slide Image"})
        if (!FindStyle(name) && !AddStyle(name))
            return kxFAILED;
    return kxDONE;
}

// Writes one block per slide, or one per group in compact mode. r is the block's title row and m
// the number of slides gathered in it so far. Texts go in before the picture, because the
// picture's row height depends on the heights the text rows have taken.
int CKXExcelWrapper::ExportSlides()
{
    if (const int result = CreatePreliminaryLayout(); result != kxDONE)
        return result;
    if (const int result = CreateStyles(); result != kxDONE)
        return result;

    const bool compact = m_slidePerPage == PAGE_COMPACT;
    const bool paged = m_slidePerPage == PAGE_ONE || m_slidePerPage == PAGE_TWO;
    const bool sideBySide = m_descPos == DESC_LEFT || m_descPos == DESC_RIGHT;
    const std::vector<CKXSlide*> slides(m_project->GetSlideList().begin(), m_project->GetSlideList().end());
    const int count = static_cast<int>(slides.size());
    const int c0 = m_step;
    if (count == 0) {
        m_step = 99;
        return kxDONE;
    }
    double sx = 0;
    double sy = 0;
    GetImageScale(sx, sy);
    // Rounded down so that two halves never exceed a page: 697.89 gives 348.
    const double pageLength = m_slidePerPage == PAGE_ONE ? m_usableHeight : std::floor(m_usableHeight * 0.5);

    long r = 1;
    wxString group;
    long m = 0;
    bool groupOpen = false; // the previous slide's group goes on
    for (int i = 0; i < count; ++i) {
        // Spreads the slides over what remains up to 99. Starting from step 5 with ten slides, the
        // sixth reports 5 * 94 / 10 + 5 = 52.
        m_step = i * (99 - c0) / count + c0;
        if (!Update(m_step, wxString::Format(_("Exporting slide %d..."), i + 1)))
            return kxSTOPPED;
        CKXSlide* slide = slides[size_t(i)];
        wxString name = slide->GetName();
        if (name.empty())
            name = kxFormatSlideName(i);
        const wxString groupTitle = slide->GetGroupTitle();

        bool first = true;
        bool last = true;
        if (compact) {
            // Only neighbours with the same group title share a block. groupOpen is needed because
            // an ungrouped slide stores its own name in group, and a following group of that title
            // would otherwise join it.
            if (groupOpen && group == groupTitle) {
                first = false;
                ++m;
            } else {
                group = groupTitle.empty() ? name : groupTitle;
                m = 1;
            }
            const CKXSlide* next = i + 1 < count ? slides[size_t(i + 1)] : nullptr;
            // A slide without a group title closes its block at once. Otherwise the block ends
            // where the next slide's title differs or the list ends.
            last = !next || groupTitle.empty() || next->GetGroupTitle() != groupTitle;
            groupOpen = !last;
        } else {
            m = 1;
        }

        if (first) {
            KXExcelRange title = Cell(r, 1);
            if (sideBySide) {
                title = KXExcelRange(title.GetResize(wxVariant(1L), wxVariant(2L)));
                title.Merge();
            }
            if (!title.IsOk() || !title.SetValue(wxVariant(compact ? group : name)) || !title.SetStyle("Slide Title") ||
                !title.SetVerticalAlignment(-4108) || !title.SetRowHeight(m_titleRowHeight))
                return kxFAILED;
            if (!paged && !title.SetWrapText(true))
                return kxFAILED;
        }

        if (m_descPos != DESC_NONE) {
            auto write = [this](long row, const wxString& text, const char* style) {
                KXExcelRange cell = Cell(row, m_descColumn);
                return cell.IsOk() && cell.SetValue(wxVariant(text)) && cell.SetStyle(style) &&
                       cell.SetVerticalAlignment(-4160) && cell.SetWrapText(true);
            };
            if (compact) {
                // Each slide of a group takes two rows, name then description. For r = 1 and three
                // slides the names are in rows 2, 4 and 6 and the descriptions in 3, 5 and 7; with
                // the picture on top they all move down one row.
                const long row = r + 2 * m - 1 + (m_descPos == DESC_BOTTOM ? 1 : 0);
                if (!write(row, name, "Slide Name") || !write(row + 1, slide->GetDescription(), "Slide Description"))
                    return kxFAILED;
            } else {
                const long row = r + 1 + (m_descPos == DESC_BOTTOM ? 1 : 0);
                if (!write(row, slide->GetDescription(), "Slide Description"))
                    return kxFAILED;
                if (paged && !Cell(row, m_descColumn).SetRowHeight(std::min(m_descRowHeight, MaxRowHeight)))
                    return kxFAILED;
            }
        }

        // A group shows one picture, that of its last slide. It has to wait until then, since m
        // fixes both its row below the texts and the number of rows it spans beside them.
        if (!compact || last) {
            long row = r + 1;
            if (m_descPos == DESC_TOP)
                row = compact ? r + 2 * m + 1 : r + 2;
            KXExcelRange picture = Cell(row, m_imageColumn);
            long heightRow = row;
            if (compact && sideBySide) {
                picture = KXExcelRange(picture.GetResize(wxVariant(2 * m), wxVariant(1L)));
                if (!picture.IsOk() || !picture.SetWrapText(true))
                    return kxFAILED;
                picture.Merge();
                heightRow = r + 2 * m;
            }
            KXExcelRange lastRow = Cell(heightRow, m_imageColumn);
            if (!picture.IsOk() || !lastRow.IsOk())
                return kxFAILED;
            // In a merged picture cell the upper rows already give some height, so the last row
            // supplies only the rest. If 300 points are wanted and the rows above it take 60, it
            // is raised to 240. For a single row the offset is 0.
            const double offset = lastRow.GetTop() - picture.GetTop();
            double t = m_imageRowHeight - offset;
            if (!paged)
                t = std::min(t, GetSlideArea(slide).height * sy - offset);
            t = std::min(t, MaxRowHeight);
            // Rows are only raised, never lowered, so a description taller than the picture is not
            // cut.
            if (lastRow.GetHeight() < t && !lastRow.SetRowHeight(t))
                return kxFAILED;
            if (const int result = ExportSlide(slide, picture); result != kxDONE)
                return result;
        }

        if (paged) {
            // Pad so the next slide starts on the next page (or half page).
            long row = r + (m_descPos == DESC_TOP || m_descPos == DESC_BOTTOM ? 2 : 1) + 1;
            // Walks the empty rows below the block until one reaches the boundary, and shortens
            // that one to end on it. With a page length of 348, a row at 340 that is 15 high ends
            // at 355 and is cut to 8, so the next slide starts at 348. The guard bounds the walk.
            for (int guard = 0; guard < 100000; ++guard, ++row) {
                KXExcelRange cell = Cell(row, 1);
                const double top = cell.GetTop();
                const double height = cell.GetHeight();
                if (!cell.IsOk() || top < 0 || height < 0)
                    return kxFAILED;
                const long p = PageOf(top, pageLength);
                const long q = PageOf(top + height, pageLength);
                if (p != q) {
                    if (!cell.SetRowHeight(std::min(p * pageLength - top, MaxRowHeight)))
                        return kxFAILED;
                    break;
                }
                if (p * pageLength - (top + height) < 0.01)
                    break;
            }
            r = row + 1;
        } else if (!compact || last) {
            const long k = m_descPos == DESC_NONE ? 1 : sideBySide ? 2 * m : 2 * m + 1;
            // The first block has no row above it to stretch. For the others the blank row above
            // is made to reach the end of the page: with 700-point pages, a block from 615 to 900
            // below a row at 600 has that row set to 100 and starts at 700. This comes last
            // because the block's own heights must be final.
            if (r > 1) {
                // Keep the block on one page when the row above can push it onto the next.
                KXExcelRange first = Cell(r, 1);
                KXExcelRange end = Cell(r + k, 1);
                const long p1 = PageOf(first.GetTop(), m_usableHeight);
                const long p2 = PageOf(end.GetTop() + end.GetHeight() + 0.5, m_usableHeight);
                if (p1 < p2) {
                    KXExcelRange above = Cell(r - 1, 1);
                    const double aboveTop = above.GetTop();
                    if (PageOf(aboveTop, m_usableHeight) == p1 &&
                        !above.SetRowHeight(std::min(p1 * m_usableHeight - aboveTop, MaxRowHeight)))
                        return kxFAILED;
                }
            }
            // Leaves at least one blank row between blocks, which the next block may stretch. A
            // group of three with its description on top fills rows 1 to 8, k is 7, and the next
            // title goes to row 10.
            r += k + 2;
        }
    }
    return kxDONE;
}
