// The workbook's own data: its private picture folder, named styles, the blank workbook and
// templates, cell references and the measures of its default font.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <pango/pangocairo.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "platform/office/kxofficepicture.h"
#include "platform/office/kxopcpackage.h"
#include "platform/office/kxsheetdata.h"

namespace kxsheet {

namespace {

// Relationship types are told apart by comparing these strings whole.
constexpr const char* RelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* RelTheme = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
constexpr const char* RelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// Used for a new workbook and for a template without a styles part. The formats refer to fonts,
// fills and borders by position, so an entry added in the middle of a list shifts the ids after
// it. The Calibri 11 font here becomes the base of the workbook's measures.
constexpr const char* BlankStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/>"
    "<scheme val=\"minor\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\"/>"
    "</styleSheet>";

// Compares the name as written in the file, prefix included, and looks at direct children only. A
// null parent gives null, so that lookups can be nested without a check at each level.
wxXmlNode* Child(const wxXmlNode* parent, const wxString& name)
{
    for (wxXmlNode* n = parent ? parent->GetChildren() : nullptr; n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == name)
            return n;
    return nullptr;
}

// Keeps document order, which callers depend on: a fontId or xfId in the styles part is a position
// in the vector returned here.
std::vector<wxXmlNode*> Children(const wxXmlNode* parent, const wxString& name)
{
    std::vector<wxXmlNode*> out;
    for (wxXmlNode* n = parent ? parent->GetChildren() : nullptr; n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == name)
            out.push_back(n);
    return out;
}

// Reads with from_chars, so the decimal point is a dot whatever the locale. A missing node or
// attribute, text that does not start with a number, and infinite or overflowing values give the
// fallback; text after the number is ignored, so "12pt" reads as 12.
double AttrDouble(const wxXmlNode* n, const wxString& name, double fallback)
{
    if (!n || !n->HasAttribute(name))
        return fallback;
    const std::string text = n->GetAttribute(name).utf8_string();
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end != text.data() && std::isfinite(v) ? v : fallback;
}

// The element's presence alone means true, as in <b/>; only a val of "0" or "false" turns it off,
// and a missing element is false.
bool AttrFlag(const wxXmlNode* n)
{
    if (!n)
        return false;
    const wxString v = n->GetAttribute("val", "1");
    return v != "0" && v != "false";
}

// What the element does not state keeps the default of Font, and a null element gives the default
// font whole.
Font ParseFont(const wxXmlNode* f)
{
    Font font;
    if (!f)
        return font;
    if (const wxXmlNode* name = Child(f, "name"))
        font.name = name->GetAttribute("val", font.name);
    font.size = AttrDouble(Child(f, "sz"), "val", font.size);
    font.bold = Child(f, "b") && AttrFlag(Child(f, "b"));
    font.italic = Child(f, "i") && AttrFlag(Child(f, "i"));
    // <u/> without a val is a single underline. Every style but "none" is stored as 2, so double
    // and accounting underlines are not kept apart.
    if (const wxXmlNode* u = Child(f, "u"))
        font.underline = u->GetAttribute("val", "single") == "none" ? 0 : 2;
    // Only colours given as rgb are taken; a theme or indexed colour leaves the font without a
    // colour of its own.
    if (const wxXmlNode* c = Child(f, "color"); c && c->HasAttribute("rgb")) {
        unsigned long argb = 0;
        if (c->GetAttribute("rgb").ToULong(&argb, 16)) {
            font.hasColor = true;
            // The file has alpha, red, green, blue from the high byte down; the model has red in
            // the low byte and no alpha. "FF336699" becomes 0x996633.
            font.color = long(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
        }
    }
    if (const wxXmlNode* v = Child(f, "vertAlign")) {
        font.superscript = v->GetAttribute("val") == "superscript";
        font.subscript = v->GetAttribute("val") == "subscript";
    }
    return font;
}

// Named styles from the styles part; "Normal" first, whatever the part's order.
void ParseStyles(Book& book)
{
    // The styles document must be loaded before this is called. Missing lists come back empty from
    // Children, and the fallback further down then supplies a Normal style.
    const wxXmlNode* root = book.stylesXml->GetRoot();
    const auto fonts = Children(Child(root, "fonts"), "font");
    const auto xfs = Children(Child(root, "cellStyleXfs"), "xf");
    // Emptied before the loop because FindStyle searches this same list to detect names already
    // taken.
    book.styles.clear();
    for (const wxXmlNode* cs : Children(Child(root, "cellStyles"), "cellStyle")) {
        NamedStyle style;
        style.name = cs->GetAttribute("name");
        long xf = 0;
        // Leaves out a style without a name, one whose format is not among the style formats, and
        // one whose name is already there in any case of letters: the first of two such styles
        // wins.
        if (style.name.empty() || !cs->GetAttribute("xfId", "0").ToLong(&xf) || xf < 0 || size_t(xf) >= xfs.size() ||
            book.FindStyle(style.name) >= 0)
            continue;
        style.xfId = int(xf);
        long font = 0;
        // A font index outside the list is not an error; the style then keeps the default font.
        if (xfs[size_t(xf)]->GetAttribute("fontId", "0").ToLong(&font) && font >= 0 && size_t(font) < fonts.size())
            style.font = ParseFont(fonts[size_t(font)]);
        // Built-in style 0 goes to the front, as index 0 is what cells without a known style fall
        // back to and what the default font is taken from.
        if (cs->GetAttribute("builtinId") == "0")
            book.styles.insert(book.styles.begin(), style);
        else
            book.styles.push_back(style);
    }
    // Reached when the part has no usable styles, or when the first one bears another name, such
    // as a translated one. That style stays in the list, behind the Normal made here.
    if (book.styles.empty() || book.styles.front().name != "Normal") {
        NamedStyle normal;
        normal.name = "Normal";
        normal.font = fonts.empty() ? Font() : ParseFont(fonts.front());
        // Without any style format there is nothing to point to, so the id is -1, which ReadCells
        // skips when it maps formats to styles, and the font is marked as changed.
        normal.xfId = xfs.empty() ? -1 : 0;
        if (normal.xfId < 0)
            normal.fontChanged = true;
        // A Normal further back is taken out so that the name occurs once. This comes before the
        // insertion, which would move the position just found.
        const int existing = book.FindStyle("Normal");
        if (existing > 0)
            book.styles.erase(book.styles.begin() + existing);
        book.styles.insert(book.styles.begin(), normal);
    }
    // Done last, when the front style is settled: column widths, row heights and drawing positions
    // are all reckoned from its font.
    const Font base = book.styles.front().font;
    book.metrics = std::make_unique<Metrics>(base.name, base.size);
}

std::unique_ptr<wxXmlDocument> ParseText(const char* text)
{
    // The stream reads the caller's text in place, so the text has to last until Load returns.
    wxMemoryInputStream in(text, strlen(text));
    auto doc = std::make_unique<wxXmlDocument>();
    doc->Load(in);
    return doc;
}

// Pango measures at the screen resolution the sizes of a workbook are reckoned in.
struct FontMeasurer
{
    FontMeasurer()
    {
        // At 96 dots per inch a pixel is 0.75 point, the factor the Metrics methods use. The
        // resolution is set on the map before the context and layout that measure with it are
        // made.
        map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 96.0);
        context = pango_font_map_create_context(map);
        layout = pango_layout_new(context);
    }
    ~FontMeasurer()
    {
        // Released in the reverse order of creation, each object being built on the one released
        // after it.
        g_object_unref(layout);
        g_object_unref(context);
        g_object_unref(map);
    }
    // A copy would release the same three objects a second time.
    FontMeasurer(const FontMeasurer&) = delete;
    FontMeasurer& operator=(const FontMeasurer&) = delete;

    // Logical extents in pixels.
    PangoRectangle Measure(const wxString& text, const Font& font)
    {
        // Family, size, weight and slant are set anew on each call, since the layout keeps what
        // the last call gave it. Underline, colour and raised or lowered text do not enter into
        // the measure.
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, font.name.utf8_str());
        // Pango counts sizes in units of 1/1024 point, so 11 points are passed as 11264.
        pango_font_description_set_size(desc, int(font.size * PANGO_SCALE));
        pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(layout, desc);
        // The layout has taken its own copy, so the description can go at once.
        pango_font_description_free(desc);
        // Held in a variable so that pointer and length come from one conversion. The length is in
        // bytes, not characters: "é" counts as two.
        const wxScopedCharBuffer utf8 = text.utf8_str();
        pango_layout_set_text(layout, utf8.data(), int(utf8.length()));
        PangoRectangle logical{};
        // Only the logical box is asked for. Its height follows the font rather than the ink of
        // the glyphs, which is what lets a single "0" stand for a line.
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        return logical;
    }

    PangoFontMap* map;
    PangoContext* context;
    PangoLayout* layout;
};

// Made at the first measurement and then shared by all workbooks. Each measurement changes the one
// layout, so two must not run at the same time.
FontMeasurer& Measurer()
{
    static FontMeasurer measurer;
    return measurer;
}

} // namespace

Metrics::Metrics(const wxString& face, double size)
{
    Font font;
    font.name = face;
    font.size = size;
    int widest = 0;
    // Digits can differ in width in a proportional font; the widest is the unit column widths are
    // counted in.
    for (char d = '0'; d <= '9'; ++d)
        widest = std::max(widest, Measurer().Measure(wxString(d), font).width);
    // At least 1, because the width methods divide by it.
    m_digit = std::max(1, widest);
    // The line height is taken to pixels, rounded up, given two pixels more and taken back to
    // points. A line of 13.5 points is 18 pixels, with the margin 20, which makes a row of 15
    // points.
    m_rowHeight = (std::ceil(LineHeight(font) * 96.0 / 72.0) + 2) * 0.75;
}

// Turns a width in characters into the one the file stores, with 5 pixels of padding and cut to
// 1/256 of a character. With a 7 pixel digit, 8.43 gives (59.01 + 5) / 7 = 9.144, cut to 9.140625.
// ReadCells goes the other way: 9.140625 - 5/7 rounds to 8.43.
double Metrics::FileWidth(double w) const
{
    if (w <= 0)
        return 0;
    return std::trunc((w * m_digit + 5) / m_digit * 256) / 256;
}

// Works from the file width, so a column measures the same before and after saving. With a 7 pixel
// digit, 8.43 is 9.140625 in the file; (2340 + 18) / 256 * 7 is 64.48, cut to 64 whole pixels, or
// 48 points.
double Metrics::ColumnPoints(double w) const
{
    if (w <= 0)
        return 0;
    const double px = std::trunc(((256 * FileWidth(w) + std::trunc(128.0 / m_digit)) / 256) * m_digit);
    return px * 0.75;
}

// Pango gives whole pixels, so the result moves in steps of 0.75 point: 10 pixels are 7.5 points.
double Metrics::TextWidth(const wxString& text, const Font& font) const
{
    return Measurer().Measure(text, font).width * 0.75;
}

double Metrics::LineHeight(const Font& font) const
{
    return Measurer().Measure("0", font).height * 0.75;
}

Book::Book() = default;

Book::~Book()
{
    // The folder exists only once a picture has been added. Its files go with it, so the paths in
    // media are good only while the workbook lives. Errors are collected and dropped, as a
    // destructor has nobody to report them to.
    if (!spoolDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(spoolDir.utf8_string()), ec);
    }
}

// Ignores case, so "normal" finds "Normal". Gives the position of the first match, or -1.
int Book::FindStyle(const wxString& name) const
{
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i].name.IsSameAs(name, false))
            return int(i);
    return -1;
}

// Returns the picture's index in media, or -1 with error set. Adding the same picture again
// returns the index it already has.
int Book::AddMedia(const wxString& sourcePath, const wxString& extension, wxString& error)
{
    // The picture is copied at once, as the program it stands for embeds it when it is
    // added: the caller may delete its file before the workbook is saved, and the workbook
    // keeps no picture in memory.
    const auto readAll = [](const wxString& path, std::string& bytes) {
        const std::filesystem::path file(path.utf8_string());
        std::error_code error;
        // The size is asked for without exceptions; a missing file or a folder is caught by the
        // check below, together with a file that cannot be opened.
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        std::ifstream in(file, std::ios::binary);
        if (error || !in)
            return false;
        // Reads exactly the size found, so a file that shrinks in between counts as a failure. An
        // empty file succeeds with no bytes.
        bytes.assign(size_t(size), '\0');
        return bool(in.read(bytes.data(), std::streamsize(size)));
    };
    std::string bytes;
    if (!readAll(sourcePath, bytes)) {
        error = wxString::Format(_("Cannot copy the picture \"%s\"."), sourcePath);
        return -1;
    }
    // A workbook of slides repeats the same pictures (backgrounds, buttons) on many sheets:
    // each is stored once.
    const size_t hash = std::hash<std::string>{}(bytes);
    // An equal hash only makes a picture a candidate; the stored copy is read back and compared
    // byte for byte. The extension is compared first, which spares the reading, and the same bytes
    // under "jpg" and "jpeg" are kept as two files.
    for (auto [it, end] = mediaByHash.equal_range(hash); it != end; ++it) {
        const Media& known = media[size_t(it->second)];
        std::string stored;
        if (known.extension == extension && readAll(known.path, stored) && stored == bytes)
            return it->second;
    }
    if (spoolDir.empty()) {
        // mkdtemp replaces the X's in the buffer it is given, so it needs a writable string, which
        // afterwards holds the real name of the folder.
        std::string templ = (std::filesystem::temp_directory_path() / "kx_sheet_XXXXXX").string();
        if (!mkdtemp(templ.data())) {
            error = _("Cannot create a temporary folder for the workbook's pictures.");
            return -1;
        }
        // Set only once the folder has been made, because the destructor deletes whatever folder
        // is named here.
        spoolDir = wxString::FromUTF8(templ);
    }
    // Files are numbered from 1 by their place in media. A copy that fails is not recorded, so the
    // next picture takes the same number and truncates what was left.
    const wxString copy = wxFileName(spoolDir, wxString::Format("%zu.%s", media.size() + 1, extension)).GetFullPath();
    {
        // The inner block closes the file before it is recorded. The flush is checked as well,
        // since a full disk may show only when the buffered bytes go out.
        std::ofstream out(std::filesystem::path(copy.utf8_string()), std::ios::binary | std::ios::trunc);
        if (!out || !out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
            error = wxString::Format(_("Cannot copy the picture \"%s\"."), sourcePath);
            return -1;
        }
    }
    // Recorded after the write has succeeded, so each index handed out has a complete file behind
    // it. The hash table holds indexes rather than pointers, as the vector may move its elements
    // when it grows.
    media.push_back({copy, extension});
    const int index = int(media.size() - 1);
    mediaByHash.emplace(hash, index);
    return index;
}

// The counter only goes up, so the name of a deleted sheet is not handed out again. Names in use
// are compared without case: with "sheet1" present and the counter at 0, "Sheet1" is passed over
// and "Sheet2" returned.
wxString Book::NewSheetName()
{
    for (;;) {
        const wxString name = wxString::Format("Sheet%d", ++sheetCounter);
        bool taken = false;
        for (const auto& s : sheets)
            taken = taken || s->name.IsSameAs(name, false);
        if (!taken)
            return name;
    }
}

void LoadBlank(Book& book)
{
    // The order matters: ParseStyles reads the document stored here, and it also sets up the
    // measures that the rest of the workbook relies on.
    book.stylesXml = ParseText(BlankStyles);
    ParseStyles(book);
    auto sheet = std::make_shared<Sheet>();
    sheet->name = book.NewSheetName();
    book.sheets.push_back(sheet);
}

namespace {

constexpr const char* RelSharedStrings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr const char* RelDrawing = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
constexpr const char* RelImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// The text of a string item: its own text or its runs'.
wxString ItemText(const wxXmlNode* si)
{
    // Two runs holding "ab" and "c" give "abc"; their formats are dropped. Other children, such as
    // phonetic hints, add nothing, and a null item gives empty text.
    wxString text;
    for (const wxXmlNode* n = si ? si->GetChildren() : nullptr; n; n = n->GetNext()) {
        if (n->GetName() == "t")
            text += n->GetNodeContent();
        else if (n->GetName() == "r")
            if (const wxXmlNode* t = Child(n, "t"))
                text += t->GetNodeContent();
    }
    return text;
}

// The whole text has to be a finite number in the file's notation: "1e5" passes, while "12 ",
// "1,5", "nan" and empty text do not.
bool IsNumber(const wxString& text)
{
    const std::string s = text.utf8_string();
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

// A template sheet's cells as they stand: values (a formula as its last value), their own
// formats and named styles, row heights, column widths and merged areas.
void ReadCells(Book& book, Sheet& sheet, const wxXmlNode* root, const std::vector<wxString>& strings)
{
    // emplace keeps the first entry, so when several named styles share a format the one nearest
    // the front of the list wins.
    std::map<int, int> styleOfXf; // the template's style format -> named style
    for (size_t i = 0; i < book.styles.size(); ++i)
        if (book.styles[i].xfId >= 0)
            styleOfXf.emplace(book.styles[i].xfId, int(i));
    const auto xfs = Children(Child(book.stylesXml->GetRoot(), "cellXfs"), "xf");
    for (const wxXmlNode* col : Children(Child(root, "cols"), "col")) {
        // Columns count from 1, so the default of 0 makes an entry without min or max fail the
        // check below.
        const long first = long(AttrDouble(col, "min", 0)), last = long(AttrDouble(col, "max", 0));
        const double width = AttrDouble(col, "width", -1);
        // A span reaching past the last column is dropped whole, not shortened. Widths not marked
        // as custom are left to the default.
        if (first < 1 || last < first || last > MaxCols || width < 0 || col->GetAttribute("customWidth") != "1")
            continue;
        // The file stores the width with the padding of its font's digit.
        const double chars = std::clamp(std::round((width - 5.0 / book.metrics->MaxDigitWidth()) * 100) / 100, 0.0, MaxColumnWidth);
        // Follows a span for at most 256 columns, so that one entry covering the whole sheet does
        // not fill the map with equal widths.
        for (long c = first; c <= last && c <= first + 255; ++c)
            sheet.columnWidths[int(c)] = chars;
    }
    for (const wxXmlNode* row : Children(Child(root, "sheetData"), "row")) {
        // A row without a number reads as 0 and is passed over with its cells; positions are not
        // inferred from the rows before it.
        const long r = long(AttrDouble(row, "r", 0));
        if (r < 1 || r > MaxRows)
            continue;
        // Heights are in points, in the file as in the model, so nothing is converted. Only
        // heights set by hand are kept.
        if (row->GetAttribute("customHeight") == "1" && row->HasAttribute("ht"))
            sheet.rowHeights[int(r)] = std::clamp(AttrDouble(row, "ht", 15), 0.0, MaxRowHeight);
        for (const wxXmlNode* c : Children(row, "c")) {
            Rect at;
            // The cell's reference must be readable and lie in the row that holds it, otherwise
            // the cell is left out.
            if (!ParseReference(c->GetAttribute("r"), at) || at.r1 != r)
                continue;
            Cell cell;
            // Format 0 is the default and is not recorded, so cell.xf keeps its initial value for
            // it and for an index out of range.
            const long xf = long(AttrDouble(c, "s", 0));
            if (xf > 0 && size_t(xf) < xfs.size()) {
                cell.xf = int(xf);
                // Two steps lead to the named style: s="3" picks the fourth cell format, whose
                // xfId, say 1, picks the style made from style format 1. When no named style has
                // that format, style 0, which is Normal, is used.
                const auto style = styleOfXf.find(int(AttrDouble(xfs[size_t(xf)], "xfId", 0)));
                cell.style = style == styleOfXf.end() ? 0 : style->second;
            }
            // A cell without a type holds a number, as the format lays down.
            const wxString type = c->GetAttribute("t", "n");
            const wxXmlNode* v = Child(c, "v");
            if (type == "s") {
                // The value of such a cell is a position in the shared strings. One that is
                // missing, unreadable or out of range leaves the cell empty.
                long i = -1;
                if (v && v->GetNodeContent().ToLong(&i) && i >= 0 && size_t(i) < strings.size())
                    cell.value = strings[size_t(i)];
            } else if (type == "inlineStr") {
                cell.value = ItemText(Child(c, "is"));
            } else if (v) {
                // For the remaining types the stored text is kept as it is. valueType is set only
                // when the text really is a number, or 0 or 1 for a boolean; error values and
                // formula strings keep the default.
                cell.value = v->GetNodeContent();
                if ((type == "n" && IsNumber(cell.value)) || (type == "b" && (cell.value == "0" || cell.value == "1")))
                    cell.valueType = type;
            }
            // Cut before the test for emptiness, so that hasValue describes the text actually
            // kept.
            cell.value.Truncate(32767);
            cell.hasValue = !cell.value.empty();
            // An empty cell with a format of its own is kept, as its fill or border still shows.
            // One with neither value nor format is not stored.
            if (cell.hasValue || cell.xf >= 0)
                sheet.cells[{at.r1, at.c1}] = cell;
        }
    }
    for (const wxXmlNode* m : Children(Child(root, "mergeCells"), "mergeCell")) {
        Rect area;
        bool overlaps = false;
        // A reference to a single cell merges nothing and is dropped along with unreadable ones.
        if (!ParseReference(m->GetAttribute("ref"), area) || area.CellCount() < 2)
            continue;
        // Keeps the areas taken from the file free of overlaps, with the earlier one winning:
        // after A1:B2, the area B2:C3 is dropped because both hold B2.
        for (const Rect& other : sheet.merges)
            overlaps = overlaps || other.Intersects(area);
        if (!overlaps)
            sheet.merges.push_back(area);
    }
}

// Drawings are read by local names: writers bind their namespaces to prefixes of their own
// choosing, or to none.
wxString LocalName(const wxXmlNode* n)
{
    // "xdr:pic" gives "pic"; a name without a colon comes back whole.
    return n->GetName().AfterLast(':');
}

// The counterpart of Child for drawings, likewise accepting a null parent.
wxXmlNode* LocalChild(const wxXmlNode* parent, const wxString& local)
{
    for (wxXmlNode* n = parent ? parent->GetChildren() : nullptr; n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE && LocalName(n) == local)
            return n;
    return nullptr;
}

std::vector<wxXmlNode*> LocalChildren(const wxXmlNode* parent, const wxString& local)
{
    std::vector<wxXmlNode*> out;
    for (wxXmlNode* n = parent ? parent->GetChildren() : nullptr; n; n = n->GetNext())
        if (n->GetType() == wxXML_ELEMENT_NODE && LocalName(n) == local)
            out.push_back(n);
    return out;
}

// The relationship a picture shows, whatever prefix its attribute has.
wxString EmbedOf(const wxXmlNode* blip)
{
    // Accepts "embed" and "r:embed" alike. The colon is part of the ending tested, so a longer
    // name that merely ends in those letters does not match.
    for (const wxXmlAttribute* a = blip->GetAttributes(); a; a = a->GetNext())
        if (a->GetName() == "embed" || a->GetName().EndsWith(":embed"))
            return a->GetValue();
    return wxString();
}

// A point on the sheet from a drawing's cell marker, with the sheet's own column widths
// and row heights.
void MarkerPoint(const Book& book, const Sheet& sheet, const wxXmlNode* marker, double& x, double& y)
{
    // A missing marker, a missing field and text that is no integer all count as 0.
    auto number = [marker](const char* name) {
        const wxXmlNode* n = LocalChild(marker, name);
        long long v = 0;
        return n && n->GetNodeContent().ToLongLong(&v) ? v : 0LL;
    };
    // The marker counts from 0, so its number is also how many columns lie before the point. The
    // clamp bounds the loop below whatever the file says.
    const long long col = std::clamp(number("col"), 0LL, (long long)MaxCols - 1);
    const long long row = std::clamp(number("row"), 0LL, (long long)MaxRows - 1);
    // Offsets are in English Metric Units, 12700 to the point. With a 7 pixel digit, column 2 and
    // an offset of 127000 give 10 points plus two default columns of 48, so x is 106.
    x = number("colOff") / 12700.0;
    for (int c = 1; c <= col; ++c) {
        const auto it = sheet.columnWidths.find(c);
        x += book.metrics->ColumnPoints(it == sheet.columnWidths.end() ? 8.43 : it->second);
    }
    y = number("rowOff") / 12700.0;
    // Rows without a height of their own are summed at once.
    long long custom = 0;
    // The heights are keyed from 1 while the marker's row counts from 0, so r <= row picks just
    // the rows above the point.
    for (const auto& [r, h] : sheet.rowHeights)
        if (r <= row) {
            y += h;
            ++custom;
        }
    // With row 10 and two rows of their own height above it, eight default heights are added. This
    // spares a walk over what may be a great many rows.
    y += double(row - custom) * book.metrics->DefaultRowHeight();
}

// Reads only colours given directly as red, green and blue; a theme colour, a missing fill or
// unreadable digits give the fallback. "FF8000" becomes 0x0080FF, with red in the low byte as in
// ParseFont.
long ColourOf(const wxXmlNode* fill, long fallback)
{
    const wxXmlNode* c = LocalChild(fill, "srgbClr");
    unsigned long rgb = 0;
    if (!c || !c->GetAttribute("val").ToULong(&rgb, 16))
        return fallback;
    return long(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// A template sheet's pictures and shapes, placed where they stood; the pictures are copied
// into the workbook. What the model cannot carry (groups, charts, connectors) is left out.
void ReadDrawing(Book& book, Sheet& sheet, const kxopc::Reader& reader, const wxString& part)
{
    // A drawing that cannot be read does not stop the template: the sheet just has no shapes.
    wxString ignored;
    const auto xml = reader.Xml(part, ignored);
    if (!xml)
        return;
    // Pictures name a relationship, not a part, so the ids are gathered first and looked up for
    // each picture.
    std::map<wxString, wxString> images;
    for (const kxopc::Relationship& rel : reader.Relationships(part))
        if (rel.type == RelImage)
            images[rel.id] = rel.target;
    for (const wxXmlNode* anchor = xml->GetRoot()->GetChildren(); anchor; anchor = anchor->GetNext()) {
        const wxString kind = LocalName(anchor);
        if (kind != "twoCellAnchor" && kind != "oneCellAnchor" && kind != "absoluteAnchor")
            continue;
        auto shape = std::make_shared<Shape>();
        double x = 0, y = 0;
        // Only an absolute anchor has a position of its own; the others start from a cell marker.
        if (const wxXmlNode* pos = LocalChild(anchor, "pos")) {
            x = AttrDouble(pos, "x", 0) / 12700;
            y = AttrDouble(pos, "y", 0) / 12700;
        } else {
            MarkerPoint(book, sheet, LocalChild(anchor, "from"), x, y);
        }
        shape->left = x;
        shape->top = y;
        if (const wxXmlNode* to = LocalChild(anchor, "to")) {
            // The size is the distance between two marker points, so it follows the widths and
            // heights already read for this sheet. An end before the start gives 0, not a negative
            // size.
            double x2 = 0, y2 = 0;
            MarkerPoint(book, sheet, to, x2, y2);
            shape->width = std::max(0.0, x2 - x);
            shape->height = std::max(0.0, y2 - y);
        } else if (const wxXmlNode* ext = LocalChild(anchor, "ext")) {
            // An anchor without an end marker states its size in the same units: 914400 is 72
            // points.
            shape->width = AttrDouble(ext, "cx", 0) / 12700;
            shape->height = AttrDouble(ext, "cy", 0) / 12700;
        }
        // When editAs is absent, an anchor tied to two cells counts as "twoCell" and the others as
        // "oneCell".
        const wxString editAs = anchor->GetAttribute("editAs", kind == "twoCellAnchor" ? "twoCell" : "oneCell");
        // 1 is for a shape that moves and sizes with its cells, 2 for one that only moves, 3 for
        // one that does neither. An absolute anchor is 3 whatever editAs says.
        shape->placement = kind == "absoluteAnchor" || editAs == "absolute" ? 3 : editAs == "twoCell" ? 1 : 2;
        // Set by each branch to the element that holds the shape's name, which sits in different
        // places for pictures and shapes.
        const wxXmlNode* body = nullptr;
        if (const wxXmlNode* pic = LocalChild(anchor, "pic")) {
            const wxXmlNode* blip = LocalChild(LocalChild(pic, "blipFill"), "blip");
            // A picture without a blip, with an unknown relationship or with a missing part is
            // skipped. The shape is not yet in the sheet at that point, so nothing has to be
            // undone.
            const auto image = blip ? images.find(EmbedOf(blip)) : images.end();
            const std::string* bytes = image == images.end() ? nullptr : reader.Part(image->second);
            if (!bytes)
                continue;
            // Through a file of its own, judged by what it holds like any picture added.
            const wxString temp = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/kx_template");
            wxString extension, error;
            double w = 0, h = 0;
            {
                // The block closes the file, and so writes out its buffer, before the decoder
                // opens it.
                std::ofstream out(temp.utf8_string(), std::ios::binary);
                out.write(bytes->data(), std::streamsize(bytes->size()));
            }
            const bool decoded = kxDecodeOfficePicture(temp, w, h, extension, error);
            // AddMedia takes a copy, so the temporary file can be removed straight after, whether
            // or not the picture was accepted.
            shape->media = decoded ? book.AddMedia(temp, extension, error) : -1;
            wxRemoveFile(temp);
            if (shape->media < 0) {
                // One bad picture costs a warning, not the template.
                wxLogWarning(_("A picture of the template (%s) cannot be read and is left out."), image->second);
                continue;
            }
            shape->kind = ShapeKind::Picture;
            shape->naturalWidth = w;
            shape->naturalHeight = h;
            shape->lockAspect = -1;
            shape->fill.visible = 0;
            shape->line.visible = 0;
            body = LocalChild(pic, "nvPicPr");
        } else if (const wxXmlNode* sp = LocalChild(anchor, "sp")) {
            const wxXmlNode* nv = LocalChild(sp, "nvSpPr");
            const wxXmlNode* spPr = LocalChild(sp, "spPr");
            // Text boxes and other shapes share one element; the txBox mark is what tells them
            // apart.
            const bool textBox = LocalChild(nv, "cNvSpPr") && LocalChild(nv, "cNvSpPr")->GetAttribute("txBox") == "1";
            shape->kind = textBox ? ShapeKind::TextBox : ShapeKind::AutoShape;
            const wxString preset = LocalChild(spPr, "prstGeom") ? LocalChild(spPr, "prstGeom")->GetAttribute("prst") : wxString("rect");
            // Finds the number whose geometry has this name, so "diamond" gives 4. PresetGeometry
            // returns empty text past its last entry, which ends the loop; an unknown name leaves
            // the shape's default type.
            for (long t = 1; !PresetGeometry(t).empty(); ++t)
                if (PresetGeometry(t) == preset) {
                    shape->autoShapeType = t;
                    break;
                }
            // A solid fill gives the colour. Without one, a text box is see-through, while another
            // shape keeps the model's default fill unless the file says it has none.
            if (const wxXmlNode* fill = LocalChild(spPr, "solidFill"))
                shape->fill.fore = ColourOf(fill, shape->fill.fore);
            else if (LocalChild(spPr, "noFill"))
                shape->fill.visible = 0;
            else if (textBox)
                shape->fill.visible = 0;
            if (const wxXmlNode* ln = LocalChild(spPr, "ln")) {
                if (LocalChild(ln, "noFill"))
                    shape->line.visible = 0;
                shape->line.fore = ColourOf(LocalChild(ln, "solidFill"), shape->line.fore);
                // The default weight is in points, so it is multiplied first to survive the
                // division when w is missing. A width of 9525 gives 0.75 point.
                shape->line.weight = AttrDouble(ln, "w", shape->line.weight * 12700) / 12700;
            } else if (textBox) {
                // A text box without an outline element has no line; other shapes keep the default
                // one.
                shape->line.visible = 0;
            }
            // The text, paragraph by paragraph, in the sheet's default font.
            const Font base = book.styles.front().font;
            for (const wxXmlNode* p : LocalChildren(LocalChild(sp, "txBody"), "p")) {
                // text.fonts holds one font for each character of text.chars, so the line break
                // between paragraphs needs a font as well. The two must grow together.
                if (!shape->text.chars.empty()) {
                    shape->text.chars += "\n";
                    shape->text.fonts.push_back(base);
                }
                for (const wxXmlNode* r : LocalChildren(p, "r"))
                    if (const wxXmlNode* t = LocalChild(r, "t")) {
                        const wxString text = t->GetNodeContent();
                        shape->text.chars += text;
                        // As many fonts as the run has characters, all the same; the run's own
                        // format is not read.
                        shape->text.fonts.insert(shape->text.fonts.end(), text.length(), base);
                    }
            }
            body = nv;
        } else {
            continue;
        }
        if (const wxXmlNode* c = LocalChild(body, "cNvPr"))
            shape->name = c->GetAttribute("name");
        // Taken only after the branches that skip an anchor, so what is left out uses up no
        // number. The id also serves in the name made up for a nameless shape, as in "Picture 3".
        shape->id = book.nextShapeId++;
        if (shape->name.empty())
            shape->name = wxString::Format("%s %d", shape->kind == ShapeKind::Picture ? "Picture" : "Shape", shape->id);
        sheet.shapes.push_back(shape);
    }
}

} // namespace

// Fails, with error set, when the package, the workbook part or the styles cannot be read. Trouble
// in shared strings, a sheet or a drawing is passed over and the rest is loaded. After a failure
// the book may be partly filled.
bool LoadTemplate(Book& book, const wxString& path, wxString& error)
{
    kxopc::Reader reader;
    if (!reader.Open(path, error))
        return false;
    // The empty source stands for the package itself, whose relationships say which part is the
    // workbook; no fixed path is assumed.
    const wxString main = reader.Target("", kxopc::RelOfficeDocument);
    if (main.empty() || !reader.Has(main)) {
        error = wxString::Format(_("\"%s\" is not a workbook: it has no workbook part."), path);
        return false;
    }
    const auto workbook = reader.Xml(main, error);
    if (!workbook)
        return false;
    const auto rels = reader.Relationships(main);
    for (const kxopc::Relationship& rel : rels) {
        // The first styles part counts; a second relationship of the type is ignored.
        if (rel.type == RelStyles && !book.stylesXml) {
            book.stylesXml = reader.Xml(rel.target, error);
            if (!book.stylesXml)
                return false;
        } else if (rel.type == RelTheme && book.themeXml.empty()) {
            book.themeXml = *reader.Part(rel.target);
        }
    }
    if (!book.stylesXml)
        book.stylesXml = ParseText(BlankStyles);
    // Has to come before the sheets: their cells look up named styles, and their widths and
    // drawings need the measures of the default font.
    ParseStyles(book);
    // The number of cell formats the template brought; ReadCells stores positions below this count
    // in its cells.
    book.templateFormats = int(Children(Child(book.stylesXml->GetRoot(), "cellXfs"), "xf").size());
    std::vector<wxString> strings;
    // The strings are complete before any sheet is read, as cells refer to them by position. Items
    // without text are added too, since leaving one out would shift all that follow.
    for (const kxopc::Relationship& rel : rels) {
        wxString ignored;
        const auto shared = rel.type == RelSharedStrings ? reader.Xml(rel.target, ignored) : nullptr;
        for (const wxXmlNode* si : Children(shared ? shared->GetRoot() : nullptr, "si"))
            strings.push_back(ItemText(si));
    }

    for (const wxXmlNode* s : Children(Child(workbook->GetRoot(), "sheets"), "sheet")) {
        auto sheet = std::make_shared<Sheet>();
        sheet->name = s->GetAttribute("name");
        // A sheet with a name the model does not accept is left out, as are sheets beyond the
        // first 255.
        if (!IsValidSheetName(sheet->name) || book.sheets.size() >= 255)
            continue;
        wxString id;
        // Matches the id under whatever prefix the file uses. The colon keeps the sheet's own
        // "sheetId" from being taken for it.
        for (const wxXmlAttribute* a = s->GetAttributes(); a; a = a->GetNext())
            if (a->GetName().EndsWith(":id"))
                id = a->GetValue();
        for (const kxopc::Relationship& rel : rels) {
            // Both must fit. A sheet of another type, such as a chart sheet, finds no match here
            // and stays in the workbook as an empty sheet under its name.
            if (rel.id != id || rel.type != RelWorksheet)
                continue;
            wxString ignored;
            const auto doc = reader.Xml(rel.target, ignored);
            const wxXmlNode* root = doc ? doc->GetRoot() : nullptr;
            if (const wxXmlNode* m = Child(root, "pageMargins")) {
                PageSetup& p = sheet->page;
                // The file gives margins in inches and the model keeps points: 0.7 becomes 50.4.
                // The default is divided by 72 first, so that a missing margin comes out
                // unchanged.
                p.left = AttrDouble(m, "left", p.left / 72) * 72;
                p.right = AttrDouble(m, "right", p.right / 72) * 72;
                p.top = AttrDouble(m, "top", p.top / 72) * 72;
                p.bottom = AttrDouble(m, "bottom", p.bottom / 72) * 72;
                p.header = AttrDouble(m, "header", p.header / 72) * 72;
                p.footer = AttrDouble(m, "footer", p.footer / 72) * 72;
            }
            if (const wxXmlNode* ps = Child(root, "pageSetup")) {
                sheet->page.paperSize = long(AttrDouble(ps, "paperSize", 9));
                sheet->page.orientation = ps->GetAttribute("orientation") == "landscape" ? 2 : 1;
            }
            if (root) {
                // Cells before drawings: ReadDrawing places shapes by the column widths and row
                // heights that ReadCells stores.
                ReadCells(book, *sheet, root, strings);
                for (const kxopc::Relationship& drawing : reader.Relationships(rel.target))
                    if (drawing.type == RelDrawing)
                        ReadDrawing(book, *sheet, reader, drawing.target);
            }
        }
        book.sheets.push_back(sheet);
    }
    // A workbook has at least one sheet, even when none of the template's was accepted. It gets
    // its name in the loop below.
    if (book.sheets.empty())
        book.sheets.push_back(std::make_shared<Sheet>());
    for (auto& sheet : book.sheets)
        if (sheet->name.empty())
            sheet->name = book.NewSheetName();
    return true;
}

wxString CellName(int row, int col)
{
    wxString letters;
    // The letters are digits from 1 to 26 with no zero, hence the c - 1. Column 28 gives B, then
    // (28 - 1) / 26 = 1 gives A, so row 3 is "AB3"; column 26 stops after "Z".
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.Prepend(wxUniChar('A' + (c - 1) % 26));
    return wxString::Format("%s%d", letters, row);
}

// Reads one cell or a range, with or without dollar signs and in either case of letters. On
// failure rect is left as it was.
bool ParseReference(const wxString& ref, Rect& rect)
{
    auto one = [](const wxString& text, int& row, int& col) {
        size_t i = 0;
        if (i < text.length() && text[i] == '$')
            ++i;
        col = 0;
        const size_t letters = i;
        // "AB" gives 1 and then 1 * 26 + 2 = 28. The loop stops once the column is past the limit,
        // so a long word cannot overflow the number.
        while (i < text.length() && wxIsalpha(text[i]) && col <= MaxCols)
            col = col * 26 + (wxToupper(text[i++]) - 'A' + 1);
        if (i == letters || i - letters > 3)
            return false;
        if (i < text.length() && text[i] == '$')
            ++i;
        long r = 0;
        // ToLong would take a sign or leading space, so the first character has to be a digit:
        // "A+5" is refused. Text after the digits fails the conversion.
        if (i == text.length() || !text.Mid(i).ToLong(&r) || !wxIsdigit(text[i]))
            return false;
        row = int(r);
        return row >= 1 && row <= MaxRows && col >= 1 && col <= MaxCols;
    };
    const wxString first = ref.BeforeFirst(':');
    // A single cell is a range whose two corners are the same.
    const wxString second = ref.Contains(":") ? ref.AfterFirst(':') : first;
    Rect r;
    if (!one(first, r.r1, r.c1) || !one(second, r.r2, r.c2))
        return false;
    // Corners may come in any order: "C5:A2" gives rows 2 to 5 and columns 1 to 3. Callers can
    // count on r1 <= r2 and c1 <= c2.
    rect = {std::min(r.r1, r.r2), std::min(r.c1, r.c2), std::max(r.r1, r.r2), std::max(r.c1, r.c2)};
    return true;
}

// Accepts 1 to 31 characters. An apostrophe is refused only at either end, so "Tom's" passes while
// "Q1/Q2" does not. Whether the name is already in use is left to the caller.
bool IsValidSheetName(const wxString& name)
{
    if (name.empty() || name.length() > 31 || name.StartsWith("'") || name.EndsWith("'"))
        return false;
    for (wxUniChar c : name)
        if (wxString("[]:*?/\\").Find(c) != wxNOT_FOUND || c < 0x20)
            return false;
    return true;
}

wxString PresetGeometry(long type)
{
    // A geometry's place in the list, counted from 1, is its shape type, so an entry inserted or
    // removed renumbers all that follow.
    static const char* const presets[] = {
        "rect", "parallelogram", "trapezoid", "diamond", "roundRect", "octagon", "triangle", "rtTriangle", "ellipse",
        "hexagon", "plus", "pentagon", "can", "cube", "bevel", "foldedCorner", "smileyFace", "donut", "noSmoking",
        "blockArc", "heart", "lightningBolt", "sun", "moon", "arc", "bracketPair", "bracePair", "plaque",
        "leftBracket", "rightBracket", "leftBrace", "rightBrace", "rightArrow", "leftArrow", "upArrow", "downArrow",
        "leftRightArrow", "upDownArrow", "quadArrow", "leftRightUpArrow", "bentArrow", "uturnArrow", "leftUpArrow",
        "bentUpArrow", "curvedRightArrow", "curvedLeftArrow", "curvedUpArrow", "curvedDownArrow", "stripedRightArrow",
        "notchedRightArrow", "homePlate", "chevron", "rightArrowCallout", "leftArrowCallout", "upArrowCallout",
        "downArrowCallout", "leftRightArrowCallout", "upDownArrowCallout", "quadArrowCallout", "wedgeRoundRectCallout",
        "flowChartProcess", "flowChartAlternateProcess", "flowChartDecision", "flowChartInputOutput",
        "flowChartPredefinedProcess", "flowChartInternalStorage", "flowChartDocument", "flowChartMultidocument",
        "flowChartTerminator", "flowChartPreparation", "flowChartManualInput", "flowChartManualOperation",
        "flowChartConnector", "flowChartOffpageConnector", "flowChartPunchedCard", "flowChartPunchedTape",
        "flowChartSummingJunction", "flowChartOr", "flowChartCollate", "flowChartSort", "flowChartExtract",
        "flowChartMerge", "flowChartOnlineStorage", "flowChartDelay", "flowChartMagneticTape",
        "flowChartMagneticDisk", "flowChartMagneticDrum", "flowChartDisplay", "irregularSeal1", "irregularSeal2",
        "star4", "star5", "star8", "star16", "star24", "star32", "ribbon2", "ribbon", "ellipseRibbon2",
        "ellipseRibbon", "verticalScroll", "horizontalScroll", "wave", "doubleWave", "wedgeRectCallout",
        "wedgeRoundRectCallout", "wedgeEllipseCallout", "cloudCallout"};
    // Empty text for a number outside the list is part of the contract: ReadDrawing's search ends
    // on it.
    if (type < 1 || type > long(std::size(presets)))
        return {};
    return wxString::FromAscii(presets[type - 1]);
}

} // namespace kxsheet
