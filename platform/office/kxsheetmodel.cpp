/*
 * Answers automation calls on an in-memory spreadsheet. The application object creates an App that
 * lists the open workbooks, and each step down the tree (workbooks, sheets, ranges, fonts) hands
 * the caller a small new view object. A view keeps shared pointers to the book and sheet it looks
 * at and, for a range, a rectangle; the data itself sits in Book and Sheet, so two views of one
 * place see each other's changes. Constructors register the members by name, and the handlers
 * check their arguments before they change the model. Files are written by Save, SaveAs and Close.
 */
#include "platform/office/kxsheetmodel.h"

#include <algorithm>
#include <cmath>

#include <wx/filename.h>

#include "platform/office/kxopcpackage.h"
#include "platform/office/kxsheetviews.h"

namespace kxsheet {

namespace {

// Cell operations walk every cell of a range; Excel's sheet is far larger than any export
// writes, so a range that large is refused instead of filled.
constexpr long long MaxCellsPerCall = 1000000;

// Turns an argument into the text a cell stores: true becomes TRUE, numbers become digits and a
// string is taken as it is. There is no return after the last line, so the function depends on
// kxDispatchFail not returning; the other checks in this file rely on that as well.
wxString ValueText(const wxVariant& v)
{
    const wxString type = v.GetType();
    if (type == "bool")
        return v.GetBool() ? "TRUE" : "FALSE";
    if (type == "double")
        return kxopc::Number(v.GetDouble());
    if (type == "long" || type == "longlong")
        return wxString::Format("%ld", v.GetLong());
    if (type == "string")
        return v.GetString();
    kxDispatchFail("Type mismatch.");
}

// A font object that knows nothing of where its font lives: m_read yields the font to answer a
// get, and m_write is handed a change to apply to the font or fonts behind it. Styles and shape
// texts supply their own pair of functions through NewFontView.
class FontView : public KXDispatchObject
{
public:
    FontView(FontReader read, FontWriter write) : m_read(std::move(read)), m_write(std::move(write))
    {
        OnGet("Name", [this](const KXDispatchArgs&) { return wxVariant(m_read().name); });
        OnGet("NameFarEast", [this](const KXDispatchArgs&) { return wxVariant(m_read().name); });
        OnGet("NameComplexScript", [this](const KXDispatchArgs&) { return wxVariant(m_read().name); });
        OnGet("Size", [this](const KXDispatchArgs&) { return wxVariant(m_read().size); });
        OnGet("Bold", [this](const KXDispatchArgs&) { return wxVariant(m_read().bold ? -1L : 0L); });
        OnGet("Italic", [this](const KXDispatchArgs&) { return wxVariant(m_read().italic ? -1L : 0L); });
        OnGet("Underline", [this](const KXDispatchArgs&) { return wxVariant(m_read().underline); });
        OnGet("Color", [this](const KXDispatchArgs&) { return wxVariant(m_read().color); });
        // In these setters the argument is converted before m_write is called, so a refused value
        // reaches no font, and a writer that covers many characters applies one ready value to
        // each.
        OnPut("Name", [this](const KXDispatchArgs& a) {
            const wxString name = a.String(0);
            if (name.empty() || name.length() > 31)
                kxDispatchFail("Unable to set the Name property of the Font class.");
            m_write([&](Font& f) { f.name = name; });
        });
        OnPut("Size", [this](const KXDispatchArgs& a) {
            const double size = a.Double(0, 1.0, 409.0);
            m_write([&](Font& f) { f.size = size; });
        });
        OnPut("Bold", [this](const KXDispatchArgs& a) {
            const bool on = a.Bool(0);
            m_write([&](Font& f) { f.bold = on; });
        });
        OnPut("Italic", [this](const KXDispatchArgs& a) {
            const bool on = a.Bool(0);
            m_write([&](Font& f) { f.italic = on; });
        });
        OnPut("Underline", [this](const KXDispatchArgs& a) {
            // -4142 and 0 are stored alike as 0, so a reader of f.underline has one code to test
            // for that case; other codes are kept as given.
            long u = a.Long(0);
            if (u == -4142 || u == 0)
                u = 0;
            m_write([&](Font& f) { f.underline = u; });
        });
        OnPut("Color", [this](const KXDispatchArgs& a) {
            const long c = a.Long(0, 0, 0xFFFFFF);
            // 0 is itself an accepted colour, so the number alone could not show that a colour was
            // chosen; hasColor records it.
            m_write([&](Font& f) { f.color = c; f.hasColor = true; });
        });
        OnPut("Superscript", [this](const KXDispatchArgs& a) {
            const bool on = a.Bool(0);
            // Superscript and subscript exclude each other: turning one on clears the other, while
            // turning one off leaves the other as it was.
            m_write([&](Font& f) { f.superscript = on; if (on) f.subscript = false; });
        });
        OnPut("Subscript", [this](const KXDispatchArgs& a) {
            const bool on = a.Bool(0);
            m_write([&](Font& f) { f.subscript = on; if (on) f.superscript = false; });
        });
    }

private:
    FontReader m_read;
    FontWriter m_write;
};

// A rectangle on one sheet, with 1-based rows and columns and both corners included. It does not
// change after construction: Item, Resize, Offset and the like return a new view through Sub.
// Setters cover the whole rectangle, while the Value and Style getters read just the top left
// cell.
class RangeView : public KXDispatchObject
{
public:
    RangeView(BookPtr book, SheetPtr sheet, const Rect& rect) : m_book(std::move(book)), m_sheet(std::move(sheet)), m_r(rect)
    {
        OnPut("Value", [this](const KXDispatchArgs& a) {
            const wxVariant& v = a.At(0);
            const bool clear = v.IsNull() || (v.GetType() == "string" && v.GetString().empty());
            // The text is made once, so the type and length checks run before the first cell is
            // touched. Null and the empty string both empty the cell but leave its formatting
            // alone.
            const wxString text = clear ? wxString() : ValueText(v);
            if (text.length() > 32767)
                kxDispatchFail(_("A cell holds at most 32767 characters."));
            ForEachCell([&](Cell& c) { c.value = text; c.hasValue = !clear; c.valueType.clear(); });
        });
        OnGet("Value", [this](const KXDispatchArgs&) {
            // Uses find because operator[] would add an empty cell on a mere read. The answer is
            // the stored text, so a value put as true reads back as the string TRUE.
            const auto it = m_sheet->cells.find({m_r.r1, m_r.c1});
            return it == m_sheet->cells.end() || !it->second.hasValue ? wxVariant() : wxVariant(it->second.value);
        });
        OnPut("Style", [this](const KXDispatchArgs& a) {
            const int style = m_book->FindStyle(a.String(0));
            if (style < 0)
                kxDispatchFail("Unable to set the Style property of the Range class.");
            // The formatting setters of this class (style, vertical alignment, wrap) each reset xf
            // to -1, whereas value writes leave it alone. A new setter for a format field has to
            // do likewise, or the cell keeps an xf from before the change.
            ForEachCell([&](Cell& c) { c.style = style; c.xf = -1; });
        });
        OnGet("Style", [this](const KXDispatchArgs&) {
            const auto it = m_sheet->cells.find({m_r.r1, m_r.c1});
            // A cell that is not stored counts as having style 0, so the book needs at least one
            // style.
            return wxVariant(m_book->styles[it == m_sheet->cells.end() ? 0 : it->second.style].name);
        });
        OnPut("VerticalAlignment", [this](const KXDispatchArgs& a) {
            const long v = a.Long(0);
            if (v != -4160 && v != -4108 && v != -4107 && v != -4130 && v != -4117)
                kxDispatchFail("Unable to set the VerticalAlignment property of the Range class.");
            ForEachCell([&](Cell& c) { c.valign = v; c.xf = -1; });
        });
        OnPut("WrapText", [this](const KXDispatchArgs& a) {
            const bool on = a.Bool(0);
            ForEachCell([&](Cell& c) { c.wrap = on; c.xf = -1; });
        });
        OnGet("ColumnWidth", [this](const KXDispatchArgs&) { return wxVariant(ColumnChars(m_r.c1)); });
        OnPut("ColumnWidth", [this](const KXDispatchArgs& a) {
            const double w = a.Double(0, 0.0, MaxColumnWidth);
            for (int c = m_r.c1; c <= m_r.c2; ++c)
                m_sheet->columnWidths[c] = w;
        });
        OnGet("RowHeight", [this](const KXDispatchArgs&) {
            // A range of rows of different heights has no single height.
            const double h = RowPoints(m_r.r1);
            // Rows are compared with the first one, and a difference answers null. The scan goes
            // at most 65536 rows past the first, which bounds the time spent on a range of entire
            // columns.
            for (int r = m_r.r1 + 1; r <= std::min(m_r.r2, m_r.r1 + 65536); ++r)
                if (RowPoints(r) != h)
                    return wxVariant();
            return wxVariant(h);
        });
        OnPut("RowHeight", [this](const KXDispatchArgs& a) {
            const double h = a.Double(0, 0.0, MaxRowHeight);
            // One map entry is written per row, so the count is limited: 65536 rows pass (a
            // difference of 65535), one more is refused.
            if (m_r.r2 - m_r.r1 >= 65536)
                kxDispatchFail("Unable to set the RowHeight property of the Range class.");
            for (int r = m_r.r1; r <= m_r.r2; ++r)
                m_sheet->rowHeights[r] = h;
        });
        OnGet("Width", [this](const KXDispatchArgs&) { return wxVariant(ColumnsPoints(m_r.c1, m_r.c2)); });
        // For column 1 this sums columns 1 to 0, an empty loop, so the left edge of the sheet is
        // 0. Top does the same with rows.
        OnGet("Left", [this](const KXDispatchArgs&) { return wxVariant(ColumnsPoints(1, m_r.c1 - 1)); });
        OnGet("Height", [this](const KXDispatchArgs&) { return wxVariant(RowsPoints(m_r.r1, m_r.r2)); });
        OnGet("Top", [this](const KXDispatchArgs&) { return wxVariant(RowsPoints(1, m_r.r1 - 1)); });
        OnGet("Item", [this](const KXDispatchArgs& a) {
            a.Expect(1, 2);
            // Indices are 1-based, count from the top left cell and may point outside the range.
            // On B2:D5, Item(2, 3) is row 2 + 2 - 1 = 3 and column 2 + 3 - 1 = 4, cell D3.
            const long row = a.Long(0);
            const long col = a.Has(1) ? a.Long(1) : 1;
            return Sub({int(m_r.r1 + row - 1), int(m_r.c1 + col - 1), int(m_r.r1 + row - 1), int(m_r.c1 + col - 1)});
        });
        OnGet("Resize", [this](const KXDispatchArgs& a) {
            // A size left out keeps the current one, and the top left corner stays. B2:D5 resized
            // to 1 row and 2 columns ends at row 2 + 1 - 1 = 2 and column 2 + 2 - 1 = 3, which is
            // B2:C2.
            const long rows = a.Has(0) ? a.Long(0) : m_r.r2 - m_r.r1 + 1;
            const long cols = a.Has(1) ? a.Long(1) : m_r.c2 - m_r.c1 + 1;
            if (rows < 1 || cols < 1)
                kxDispatchFail("Application-defined or object-defined error.");
            return Sub({m_r.r1, m_r.c1, int(m_r.r1 + rows - 1), int(m_r.c1 + cols - 1)});
        });
        OnGet("Offset", [this](const KXDispatchArgs& a) {
            const long dr = a.Has(0) ? a.Long(0) : 0;
            const long dc = a.Has(1) ? a.Long(1) : 0;
            return Sub({int(m_r.r1 + dr), int(m_r.c1 + dc), int(m_r.r2 + dr), int(m_r.c2 + dc)});
        });
        OnGet("Columns", [this](const KXDispatchArgs&) { return Sub(m_r); });
        OnGet("EntireColumn", [this](const KXDispatchArgs&) { return Sub({1, m_r.c1, MaxRows, m_r.c2}); });
        OnGet("EntireRow", [this](const KXDispatchArgs&) { return Sub({m_r.r1, 1, m_r.r2, MaxCols}); });
        OnCall("AutoFit", [this](const KXDispatchArgs&) { AutoFit(); return wxVariant(); });
        OnCall("Merge", [this](const KXDispatchArgs&) {
            auto& merges = m_sheet->merges;
            // Merged areas must not overlap, so those this range touches are dissolved first, even
            // if they are only partly inside. A single cell is not recorded as an area, which
            // makes Merge on one cell of a merged block just undo that block.
            merges.erase(std::remove_if(merges.begin(), merges.end(), [&](const Rect& m) { return m.Intersects(m_r); }),
                         merges.end());
            if (m_r.CellCount() > 1)
                merges.push_back(m_r);
            return wxVariant();
        });
        OnCall("Select", [this](const KXDispatchArgs&) { Activate(); return wxVariant(); });
        OnCall("Activate", [this](const KXDispatchArgs&) { Activate(); return wxVariant(); });
        OnCall("ClearContents", [this](const KXDispatchArgs&) {
            ForEachCell([](Cell& c) { c.value.clear(); c.hasValue = false; c.valueType.clear(); });
            return wxVariant();
        });
        OnCall("Clear", [this](const KXDispatchArgs&) {
            auto& cells = m_sheet->cells;
            // Walks the stored cells instead of the rectangle, so unlike ClearContents it has no
            // size limit and creates no cells. Erasing the entry removes value and formatting
            // together; merged areas and row heights stay.
            for (auto it = cells.begin(); it != cells.end();)
                it = m_r.Contains(it->first.first, it->first.second) ? cells.erase(it) : std::next(it);
            return wxVariant();
        });
        OnCall("Insert", [this](const KXDispatchArgs&) { Insert(); return wxVariant(); });
        OnCall("Copy", [this](const KXDispatchArgs& a) {
            auto* dest = dynamic_cast<RangeView*>(a.Object(0));
            if (!dest)
                kxDispatchFail("Copy method of Range class failed");
            // Cells are gathered first and written afterwards, because source and destination can
            // share one map and overlap; writing during the walk could copy a cell twice. Copying
            // from B2 to D5 sends C4 to row 4 - 2 + 5 = 7 and column 3 - 2 + 4 = 5, cell E7. Cells
            // that would land beyond the sheet are dropped.
            std::vector<std::pair<std::pair<int, int>, Cell>> copied;
            for (const auto& [pos, cell] : m_sheet->cells)
                if (m_r.Contains(pos.first, pos.second))
                    copied.push_back({{pos.first - m_r.r1 + dest->m_r.r1, pos.second - m_r.c1 + dest->m_r.c1}, cell});
            for (auto& [pos, cell] : copied)
                if (pos.first <= MaxRows && pos.second <= MaxCols)
                    dest->m_sheet->cells[pos] = cell;
            return wxVariant();
        });
    }

    Rect Bounds() const { return m_r; }

private:
    // Makes a view of another rectangle on the same sheet. Callers compute the corners freely, and
    // this check refuses a result that leaves the sheet or has its corners reversed.
    wxVariant Sub(const Rect& r) const
    {
        if (r.r1 < 1 || r.c1 < 1 || r.r2 > MaxRows || r.c2 > MaxCols || r.r1 > r.r2 || r.c1 > r.c2)
            kxDispatchFail("Application-defined or object-defined error.");
        return Obj(new RangeView(m_book, m_sheet, r));
    }

    // Runs fn on the cells of the rectangle and creates those not yet stored, so even
    // ClearContents adds entries. The size check comes before the first call, so a refused
    // operation changes nothing. 1000 by 1000 cells still pass; one more row does not.
    void ForEachCell(const std::function<void(Cell&)>& fn)
    {
        if (m_r.CellCount() > MaxCellsPerCall)
            kxDispatchFail("The range is too large for this operation.");
        for (int r = m_r.r1; r <= m_r.r2; ++r)
            for (int c = m_r.c1; c <= m_r.c2; ++c)
                fn(m_sheet->cells[{r, c}]);
    }

    double ColumnChars(int c) const
    {
        const auto it = m_sheet->columnWidths.find(c);
        return it == m_sheet->columnWidths.end() ? m_book->metrics->DefaultColumnWidth() : it->second;
    }

    double RowPoints(int r) const
    {
        const auto it = m_sheet->rowHeights.find(r);
        return it == m_sheet->rowHeights.end() ? m_book->metrics->DefaultRowHeight() : it->second;
    }

    double ColumnsPoints(int c1, int c2) const
    {
        double sum = 0;
        for (int c = c1; c <= c2; ++c)
            sum += m_book->metrics->ColumnPoints(ColumnChars(c));
        return sum;
    }

    // Starts from the default height for the whole stretch and corrects it for rows with a height
    // of their own, so the cost depends on the stored heights and not on the number of rows. With
    // a default of 15 and row 3 set to 30, rows 1 to 10 give 150 + (30 - 15) = 165.
    double RowsPoints(int r1, int r2) const
    {
        if (r2 < r1)
            return 0;
        double sum = (r2 - r1 + 1) * m_book->metrics->DefaultRowHeight();
        for (auto it = m_sheet->rowHeights.lower_bound(r1); it != m_sheet->rowHeights.end() && it->first <= r2; ++it)
            sum += it->second - m_book->metrics->DefaultRowHeight();
        return sum;
    }

    void Activate()
    {
        for (size_t i = 0; i < m_book->sheets.size(); ++i)
            if (m_book->sheets[i] == m_sheet)
                m_book->active = i;
    }

    void AutoFit()
    {
        const Metrics& m = *m_book->metrics;
        const bool rows = m_r.c1 == 1 && m_r.c2 == MaxCols;
        if (rows) {
            for (int r = m_r.r1; r <= std::min(m_r.r2, m_r.r1 + 65536); ++r) {
                double h = 0;
                // Cells are ordered by row and then column, so lower_bound finds the start of the
                // row and the loop ends where the next row begins.
                for (auto it = m_sheet->cells.lower_bound({r, 1}); it != m_sheet->cells.end() && it->first.first == r; ++it)
                    if (it->second.hasValue) {
                        // A value with two line breaks counts as three lines in the font of the
                        // cell's style. The tallest cell decides the row.
                        const int lines = 1 + int(std::count(it->second.value.begin(), it->second.value.end(), '\n'));
                        h = std::max(h, lines * m.LineHeight(m_book->styles[it->second.style].font));
                    }
                // The height is rounded up to a step of 0.75 points, one pixel at 96 per inch: 13
                // / 0.75 = 17.33 becomes 18, which is 13.5 points. A row without values loses its
                // own height and returns to the default.
                if (h > 0)
                    m_sheet->rowHeights[r] = std::min(MaxRowHeight, std::ceil(h / 0.75) * 0.75);
                else
                    m_sheet->rowHeights.erase(r);
            }
            return;
        }
        for (int c = m_r.c1; c <= m_r.c2; ++c) {
            double widest = 0;
            for (const auto& [pos, cell] : m_sheet->cells)
                if (pos.second == c && pos.first >= m_r.r1 && pos.first <= m_r.r2 && cell.hasValue)
                    for (const wxString& line : wxSplit(cell.value, '\n', 0))
                        widest = std::max(widest, m.TextWidth(line, m_book->styles[cell.style].font));
            // The width goes from points to pixels to a number of digits, rounded up to
            // hundredths. 72 points are 96 pixels; with digits 7 pixels wide that is 13.714,
            // stored as 13.72. A column without values keeps the width it has.
            if (widest > 0) {
                const double px = widest * 96.0 / 72.0 + 5;
                m_sheet->columnWidths[c] = std::min(MaxColumnWidth, std::ceil((px - 5) / m.MaxDigitWidth() * 100) / 100);
            }
        }
    }

    // Makes room by moving cells down from the range's first row, by as many rows as the range
    // has. Columns outside the range stay put: inserting at A3:B4 moves A3 to A5 and leaves C3
    // alone. Row heights move only when entire rows are inserted, since a height belongs to the
    // full row.
    void Insert()
    {
        const int n = m_r.r2 - m_r.r1 + 1;
        const bool entire = m_r.c1 == 1 && m_r.c2 == MaxCols;
        // Moved cells wait in a second map. Put back during the walk, they would lie ahead of the
        // iterator and be moved again. Cells pushed past the last row are lost.
        std::map<std::pair<int, int>, Cell> moved;
        for (auto it = m_sheet->cells.begin(); it != m_sheet->cells.end();) {
            const auto [r, c] = it->first;
            if (r >= m_r.r1 && c >= m_r.c1 && c <= m_r.c2) {
                if (r + n <= MaxRows)
                    moved[{r + n, c}] = std::move(it->second);
                it = m_sheet->cells.erase(it);
            } else {
                ++it;
            }
        }
        // merge takes over only keys that are still free. The walk has emptied the shifted columns
        // from the first row down, so no moved cell is left behind.
        m_sheet->cells.merge(moved);
        if (entire) {
            std::map<int, double> heights;
            for (const auto& [r, h] : m_sheet->rowHeights)
                if (r < m_r.r1)
                    heights[r] = h;
                else if (r + n <= MaxRows)
                    heights[r + n] = h;
            m_sheet->rowHeights.swap(heights);
        }
        for (Rect& m : m_sheet->merges)
            if (m.r1 >= m_r.r1 && (entire || (m.c1 >= m_r.c1 && m.c2 <= m_r.c2))) {
                m.r1 += n;
                m.r2 += n;
            }
    }

    BookPtr m_book;
    SheetPtr m_sheet;
    Rect m_r;
};

// Binds the members straight to fields of m_sheet->page. Those references stay valid because the
// view holds the sheet by shared pointer, so m_sheet must not be reassigned.
class PageSetupView : public KXDispatchObject
{
public:
    explicit PageSetupView(SheetPtr sheet) : m_sheet(std::move(sheet))
    {
        PageSetup& p = m_sheet->page;
        Bind("Orientation", p.orientation, 1, 2);
        Bind("PaperSize", p.paperSize, 1, 118);
        Bind("TopMargin", p.top, 0.0, 1000.0);
        Bind("BottomMargin", p.bottom, 0.0, 1000.0);
        Bind("LeftMargin", p.left, 0.0, 1000.0);
        Bind("RightMargin", p.right, 0.0, 1000.0);
        Bind("HeaderMargin", p.header, 0.0, 1000.0);
        Bind("FooterMargin", p.footer, 0.0, 1000.0);
    }

private:
    SheetPtr m_sheet;
};

class StyleView : public KXDispatchObject
{
public:
    StyleView(BookPtr book, size_t index) : m_book(std::move(book)), m_index(index)
    {
        OnGet("Name", [this](const KXDispatchArgs&) { return wxVariant(m_book->styles[m_index].name); });
        OnGet("Font", [this](const KXDispatchArgs&) {
            // The functions capture the book pointer and the index, not this, since the font
            // object can outlive the StyleView that made it. An index also stays right when Add
            // appends styles to the list. Writes set fontChanged along with the font.
            BookPtr book = m_book;
            const size_t i = m_index;
            return Obj(NewFontView([book, i] { return book->styles[i].font; },
                                   [book, i](const std::function<void(Font&)>& change) {
                                       change(book->styles[i].font);
                                       book->styles[i].fontChanged = true;
                                   }));
        });
    }

private:
    BookPtr m_book;
    size_t m_index;
};

class StylesView : public KXDispatchObject
{
public:
    explicit StylesView(BookPtr book) : m_book(std::move(book))
    {
        OnGet("Count", [this](const KXDispatchArgs&) { return wxVariant(long(m_book->styles.size())); });
        OnGet("Item", [this](const KXDispatchArgs& a) {
            a.Expect(1, 1);
            long i = 0;
            // FindStyle is negative for an unknown name. Adding 1 turns a hit into a 1-based
            // number and a miss into 0 or less, which the range check below refuses together with
            // bad numbers.
            if (a.At(0).GetType() == "string")
                i = m_book->FindStyle(a.String(0)) + 1;
            else
                i = a.Long(0);
            if (i < 1 || i > long(m_book->styles.size()))
                kxDispatchFail("Subscript out of range.");
            return Obj(new StyleView(m_book, size_t(i - 1)));
        });
        OnCall("Add", [this](const KXDispatchArgs& a) {
            a.Expect(1, 2);
            const wxString name = a.String(0);
            if (name.empty() || name.length() > 255 || m_book->FindStyle(name) >= 0)
                kxDispatchFail("Add method of Styles class failed");
            NamedStyle style;
            style.name = name;
            // A new style starts with a copy of the first style's font, so the list must not be
            // empty here.
            style.font = m_book->styles.front().font;
            style.fontChanged = true;
            m_book->styles.push_back(style);
            return Obj(new StyleView(m_book, m_book->styles.size() - 1));
        });
    }

private:
    BookPtr m_book;
};

class WorksheetView : public KXDispatchObject
{
public:
    WorksheetView(BookPtr book, SheetPtr sheet) : m_book(std::move(book)), m_sheet(std::move(sheet))
    {
        OnCall("Activate", [this](const KXDispatchArgs&) {
            for (size_t i = 0; i < m_book->sheets.size(); ++i)
                if (m_book->sheets[i] == m_sheet)
                    m_book->active = i;
            return wxVariant();
        });
        OnGet("Range", [this](const KXDispatchArgs& a) {
            a.Expect(1, 2);
            Rect r = Corner(a, 0);
            if (a.Has(1)) {
                const Rect s = Corner(a, 1);
                // The result is the box around both corners, so their order does not matter: C5
                // and A2 give rows 2 to 5 and columns 1 to 3, that is A2:C5.
                r = {std::min(r.r1, s.r1), std::min(r.c1, s.c1), std::max(r.r2, s.r2), std::max(r.c2, s.c2)};
            }
            return Obj(NewRangeView(m_book, m_sheet, r));
        });
        OnGet("Cells", [this](const KXDispatchArgs&) { return Obj(NewRangeView(m_book, m_sheet, {1, 1, MaxRows, MaxCols})); });
        OnGet("Columns", [this](const KXDispatchArgs&) { return Obj(NewRangeView(m_book, m_sheet, {1, 1, MaxRows, MaxCols})); });
        OnGet("Rows", [this](const KXDispatchArgs&) { return Obj(NewRangeView(m_book, m_sheet, {1, 1, MaxRows, MaxCols})); });
        OnGet("Shapes", [this](const KXDispatchArgs&) { return Obj(NewShapesView(m_book, m_sheet)); });
        OnGet("PageSetup", [this](const KXDispatchArgs&) { return Obj(new PageSetupView(m_sheet)); });
        OnGet("Name", [this](const KXDispatchArgs&) { return wxVariant(m_sheet->name); });
        OnPut("Name", [this](const KXDispatchArgs& a) {
            const wxString name = a.String(0);
            if (!IsValidSheetName(name))
                kxDispatchFail(wxString::Format(_("\"%s\" cannot name a worksheet: a name has 1 to 31 characters, none of "
                                                  "[ ] : * ? / \\, and does not start or end with an apostrophe."),
                                                name));
            // Names are compared without regard to case. The sheet itself is left out of the test,
            // so it can be renamed from data to Data.
            for (const SheetPtr& other : m_book->sheets)
                if (other != m_sheet && other->name.IsSameAs(name, false))
                    kxDispatchFail(wxString::Format(_("A worksheet named \"%s\" already exists."), name));
            m_sheet->name = name;
        });
    }

private:
    Rect Corner(const KXDispatchArgs& a, size_t i) const
    {
        const wxVariant& v = a.At(i);
        if (v.GetType() == "string") {
            Rect r;
            if (!ParseReference(v.GetString(), r))
                kxDispatchFail("Method 'Range' of object '_Worksheet' failed");
            return r;
        }
        auto* range = dynamic_cast<RangeView*>(a.Object(i));
        if (!range)
            kxDispatchFail("Type mismatch.");
        return range->Bounds();
    }

    BookPtr m_book;
    SheetPtr m_sheet;

};

class WorksheetsView : public KXDispatchObject
{
public:
    explicit WorksheetsView(BookPtr book) : m_book(std::move(book))
    {
        OnGet("Count", [this](const KXDispatchArgs&) { return wxVariant(long(m_book->sheets.size())); });
        OnGet("Item", [this](const KXDispatchArgs& a) {
            a.Expect(1, 1);
            if (a.At(0).GetType() == "string") {
                for (const SheetPtr& s : m_book->sheets)
                    if (s->name.IsSameAs(a.String(0), false))
                        return Obj(new WorksheetView(m_book, s));
                kxDispatchFail("Subscript out of range.");
            }
            const long i = a.Long(0);
            if (i < 1 || i > long(m_book->sheets.size()))
                kxDispatchFail("Subscript out of range.");
            return Obj(new WorksheetView(m_book, m_book->sheets[size_t(i - 1)]));
        });
        OnCall("Add", [this](const KXDispatchArgs&) {
            auto sheet = std::make_shared<Sheet>();
            sheet->name = m_book->NewSheetName();
            // The new sheet goes in front of the active one and takes over its index. With sheets
            // A and B and active 1, the list becomes A, new, B, and 1 is now the new sheet. The
            // min keeps the position within the list.
            const size_t at = std::min(m_book->active, m_book->sheets.size());
            m_book->sheets.insert(m_book->sheets.begin() + long(at), sheet);
            m_book->active = at;
            return Obj(new WorksheetView(m_book, sheet));
        });
    }

private:
    BookPtr m_book;
};

class WorkbookView : public KXDispatchObject
{
public:
    WorkbookView(std::shared_ptr<App> app, BookPtr book) : m_app(std::move(app)), m_book(std::move(book))
    {
        OnGet("Worksheets", [this](const KXDispatchArgs&) { return Obj(new WorksheetsView(m_book)); });
        OnGet("ActiveSheet", [this](const KXDispatchArgs&) { return ActiveSheet(m_book); });
        OnGet("Styles", [this](const KXDispatchArgs&) { return Obj(new StylesView(m_book)); });
        OnGet("FullName", [this](const KXDispatchArgs&) { return wxVariant(m_book->fullName); });
        OnGet("Name", [this](const KXDispatchArgs&) { return wxVariant(wxFileName(m_book->fullName).GetFullName()); });
        OnCall("Save", [this](const KXDispatchArgs&) {
            // An unsaved book carries a name such as Book1, which is not an absolute path; that is
            // how it is told from a book that has a file.
            if (!wxFileName(m_book->fullName).IsAbsolute())
                kxDispatchFail(_("The workbook has not been saved to a file yet; use SaveAs."));
            Write(m_book->fullName);
            return wxVariant();
        });
        OnCall("SaveAs", [this](const KXDispatchArgs& a) {
            a.Expect(1, 12);
            const wxString name = a.String(0);
            const long format = a.Has(1) ? a.Long(1) : 51;
            if (format == -4143 || format == 56)
                kxDispatchFail(_("The Excel 97-2003 format (.xls) is not supported; save the workbook as .xlsx (format 51)."));
            if (format != 51)
                kxDispatchFail(wxString::Format(_("The file format %ld is not supported; save the workbook as .xlsx (format 51)."),
                                                format));
            wxFileName file(name);
            file.MakeAbsolute();
            // The file is written before fullName changes. A failed Write does not return, so the
            // book then keeps the name it had.
            Write(file.GetFullPath());
            m_book->fullName = file.GetFullPath();
            return wxVariant();
        });
        OnCall("Close", [this](const KXDispatchArgs& a) {
            // Only a true first argument saves; otherwise changes are dropped without a question.
            // A failed save leaves the book in the list, because removal comes last. Views that
            // still hold the book keep it in memory after it is closed.
            if (a.Has(0) && a.Bool(0)) {
                if (!wxFileName(m_book->fullName).IsAbsolute())
                    kxDispatchFail(_("The workbook has not been saved to a file yet; use SaveAs."));
                Write(m_book->fullName);
            }
            auto& books = m_app->books;
            books.erase(std::remove(books.begin(), books.end(), m_book), books.end());
            return wxVariant();
        });
    }

    // Gives null for a book without sheets and otherwise limits the index, so an outdated active
    // cannot reach past the end of the list.
    static wxVariant ActiveSheet(const BookPtr& book)
    {
        if (book->sheets.empty())
            return wxVariant();
        return Obj(new WorksheetView(book, book->sheets[std::min(book->active, book->sheets.size() - 1)]));
    }

private:
    void Write(const wxString& path)
    {
        wxString error;
        if (!SaveXlsx(*m_book, path, error))
            kxDispatchFail(error);
    }

    std::shared_ptr<App> m_app;
    BookPtr m_book;
};

class WorkbooksView : public KXDispatchObject
{
public:
    explicit WorkbooksView(std::shared_ptr<App> app) : m_app(std::move(app))
    {
        OnGet("Count", [this](const KXDispatchArgs&) { return wxVariant(long(m_app->books.size())); });
        OnGet("Item", [this](const KXDispatchArgs& a) {
            a.Expect(1, 1);
            const long i = a.Long(0);
            if (i < 1 || i > long(m_app->books.size()))
                kxDispatchFail("Subscript out of range.");
            return Obj(new WorkbookView(m_app, m_app->books[size_t(i - 1)]));
        });
        OnCall("Add", [this](const KXDispatchArgs& a) {
            a.Expect(0, 1);
            auto book = std::make_shared<Book>();
            wxString error;
            if (a.Has(0) && a.At(0).GetType() == "string" && !a.String(0).empty()) {
                if (!LoadTemplate(*book, a.String(0), error))
                    kxDispatchFail(error);
            } else {
                LoadBlank(*book);
            }
            // The number is taken after loading, so a template that fails to load uses up no
            // number and adds no book.
            book->fullName = wxString::Format("Book%zu", ++m_app->counter);
            m_app->books.push_back(book);
            return Obj(new WorkbookView(m_app, book));
        });
    }

private:
    std::shared_ptr<App> m_app;
};

// Root of the object tree. Each instance makes its own App, so two applications share no
// workbooks. The last book in the list counts as the active one, which is the latest added among
// those still open.
class ApplicationView : public KXDispatchObject
{
public:
    ApplicationView() : m_app(std::make_shared<App>())
    {
        OnGet("Workbooks", [this](const KXDispatchArgs&) { return Obj(new WorkbooksView(m_app)); });
        OnGet("ActiveWorkbook", [this](const KXDispatchArgs&) {
            return m_app->books.empty() ? wxVariant() : Obj(new WorkbookView(m_app, m_app->books.back()));
        });
        OnGet("ActiveSheet", [this](const KXDispatchArgs&) {
            return m_app->books.empty() ? wxVariant() : WorkbookView::ActiveSheet(m_app->books.back());
        });
        OnGet("ActiveCell", [this](const KXDispatchArgs&) {
            if (m_app->books.empty() || m_app->books.back()->sheets.empty())
                return wxVariant();
            const BookPtr& book = m_app->books.back();
            return Obj(NewRangeView(book, book->sheets[std::min(book->active, book->sheets.size() - 1)], {}));
        });
        OnGet("Visible", [this](const KXDispatchArgs&) { return wxVariant(m_app->visible); });
        OnPut("Visible", [this](const KXDispatchArgs& a) { m_app->visible = a.Bool(0); });
        OnGet("DisplayAlerts", [this](const KXDispatchArgs&) { return wxVariant(m_app->displayAlerts); });
        OnPut("DisplayAlerts", [this](const KXDispatchArgs& a) { m_app->displayAlerts = a.Bool(0); });
        // An inch is 72 points and 2.54 centimetres, so 5.08 centimetres are 5.08 * 72 / 2.54 =
        // 144 points.
        OnCall("CentimetersToPoints", [](const KXDispatchArgs& a) { return wxVariant(a.Double(0) * 72.0 / 2.54); });
        OnCall("InchesToPoints", [](const KXDispatchArgs& a) { return wxVariant(a.Double(0) * 72.0); });
        OnGet("ActivePrinter", [](const KXDispatchArgs&) { return wxVariant(wxString()); });
        OnGet("Version", [](const KXDispatchArgs&) { return wxVariant(wxString("16.0")); });
        OnCall("Quit", [this](const KXDispatchArgs&) {
            m_app->books.clear();
            return wxVariant(true);
        });
    }

private:
    std::shared_ptr<App> m_app;
};

} // namespace

KXDispatch* NewFontView(FontReader read, FontWriter write)
{
    return new FontView(std::move(read), std::move(write));
}

KXDispatch* NewRangeView(const BookPtr& book, const SheetPtr& sheet, const Rect& rect)
{
    return new RangeView(book, sheet, rect);
}

} // namespace kxsheet

KXDispatch* kxCreateSheetApplication()
{
    return new kxsheet::ApplicationView();
}
