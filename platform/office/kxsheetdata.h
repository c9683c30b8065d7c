// The data of the spreadsheet model, shared by its dispatch objects, its package writer and
// its template reader. The dispatch objects are views that keep the data they show alive;
// the data never points back at them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

class wxXmlDocument;

namespace kxsheet {

inline constexpr int MaxRows = 1048576;
inline constexpr int MaxCols = 16384;
inline constexpr double MaxRowHeight = 409.0;
inline constexpr double MaxColumnWidth = 255.0;

// Office colour numbers: red + 256 x green + 65536 x blue.
inline wxString HexColour(long rgb)
{
    return wxString::Format("%02X%02X%02X", int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

struct Font
{
    wxString name = "Calibri";
    double size = 11.0;
    bool bold = false;
    bool italic = false;
    long underline = 0; // 0 none, 2 single, anything else single as well
    bool hasColor = false;
    long color = 0;
    bool superscript = false;
    bool subscript = false;
    bool operator==(const Font&) const = default;
};

struct NamedStyle
{
    wxString name;
    Font font;
    int xfId = -1;          // its entry in the styles part, -1 until written
    bool fontChanged = false;
};

struct Cell
{
    wxString value;
    bool hasValue = false;
    int style = 0;    // index of the named style
    long valign = 0;  // 0: the default (bottom)
    bool wrap = false;
    wxString valueType; // the file's type of a template's value: empty for text, "n" number, "b" boolean
    int xf = -1;        // a template cell's own format, kept until the cell is formatted here
};

struct Rect
{
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
    bool Contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    bool Intersects(const Rect& o) const { return r1 <= o.r2 && o.r1 <= r2 && c1 <= o.c2 && o.c1 <= c2; }
    long long CellCount() const { return (long long)(r2 - r1 + 1) * (c2 - c1 + 1); }
};

struct PageSetup
{
    long orientation = 1;
    long paperSize = 9;
    // Points.
    double top = 54, bottom = 54, left = 50.4, right = 50.4, header = 21.6, footer = 21.6;
};

struct GradientStop
{
    long rgb = 0;
    double position = 0;
    double transparency = 0;
};

struct Fill
{
    long visible = -1;
    long type = 1; // 1 solid, 3 gradient, 4 textured, 6 picture
    long fore = 0xFFFFFF;
    long back = 0xFFFFFF;
    double transparency = 0;
    std::vector<GradientStop> stops;
    double angle = 90; // degrees, of a gradient
    int media = -1;     // picture or texture
};

struct Line
{
    long visible = -1;
    long dash = 1;
    double weight = 0.75;
    double transparency = 0;
    long fore = 0;
    long back = 0xFFFFFF;
    long beginStyle = 1, beginLength = 2, beginWidth = 2;
    long endStyle = 1, endLength = 2, endWidth = 2;
};

struct Shadow
{
    long visible = 0;
    double blur = 0, offsetX = 0, offsetY = 0, transparency = 0;
    long color = 0;
};

struct TextFrame
{
    long halign = -4131;  // left
    long valign = -4160;  // top
    long autoSize = 0;
    bool wordWrap = true;
    double margins[4] = {7.2, 3.6, 7.2, 3.6}; // left, top, right, bottom, in points
};

// Text with one font per character and one alignment per paragraph.
struct Text
{
    wxString chars;
    std::vector<Font> fonts;
    std::map<int, long> paragraphAlign; // paragraph index (0-based) -> 1 left 2 centre 3 right 4 justify
    // Replaces len characters from start (0-based) with text in the font of the first
    // replaced character (or of the character before, or base).
    void Replace(size_t start, size_t len, const wxString& text, const Font& base);
};

enum class ShapeKind { AutoShape, Picture, TextBox, Line, Group };

struct Shape
{
    ShapeKind kind = ShapeKind::AutoShape;
    int id = 0;
    wxString name;
    double left = 0, top = 0, width = 0, height = 0; // points
    long autoShapeType = 1;
    std::map<long, double> adjustments;
    Fill fill;
    Line line;
    Shadow shadow;
    TextFrame frame;
    Text text;
    long lockAspect = 0;
    long placement = 2;
    bool locked = true;
    int media = -1;
    double naturalWidth = 0, naturalHeight = 0;
    bool flipH = false, flipV = false;
    std::vector<std::shared_ptr<Shape>> children;
};

struct Sheet
{
    wxString name;
    std::map<std::pair<int, int>, Cell> cells; // (row, column), 1-based
    std::map<int, double> rowHeights;        // points
    std::map<int, double> columnWidths;      // characters
    std::vector<Rect> merges;
    PageSetup page;
    std::vector<std::shared_ptr<Shape>> shapes;
};

struct Media
{
    wxString path; // the private copy the package is written from
    wxString extension;
};

class Metrics;

struct Book
{
    Book();
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    std::vector<std::shared_ptr<Sheet>> sheets;
    size_t active = 0;
    std::vector<NamedStyle> styles;
    std::unique_ptr<wxXmlDocument> stylesXml; // the styles part the workbook started from
    int templateFormats = 0;                  // the cell formats stylesXml came with
    std::string themeXml;
    wxString fullName;
    std::vector<Media> media;
    std::unordered_multimap<size_t, int> mediaByHash; // hash of a picture's bytes to its index
    wxString spoolDir;
    std::unique_ptr<Metrics> metrics;
    int nextShapeId = 2;
    int sheetCounter = 0;

    int FindStyle(const wxString& name) const; // -1 when missing (case-insensitive)
    // Copies a picture into the workbook's private folder; its index, or -1 with a reason. A
    // picture with the same bytes as one added before shares that one's index.
    int AddMedia(const wxString& sourcePath, const wxString& extension, wxString& error);
    wxString NewSheetName();
};

struct App
{
    std::vector<std::shared_ptr<Book>> books;
    bool visible = false;
    bool displayAlerts = true;
    size_t counter = 0; // of the workbooks made, for their first names
};

// Column widths and row heights from the workbook's default font, measured with Pango.
class Metrics
{
public:
    Metrics(const wxString& face, double size);
    // Width of a column of w characters, in points.
    double ColumnPoints(double w) const;
    // The width attribute the file stores for w characters.
    double FileWidth(double w) const;
    double DefaultColumnWidth() const { return 8.43; }
    double DefaultRowHeight() const { return m_rowHeight; }
    // Width of text in the font, in points.
    double TextWidth(const wxString& text, const Font& font) const;
    // Line height of the font, in points.
    double LineHeight(const Font& font) const;
    int MaxDigitWidth() const { return m_digit; }

private:
    int m_digit = 7;
    double m_rowHeight = 15;
};

// Reading a workbook template (.xltx or .xlsx) and the built-in blank workbook.
bool LoadTemplate(Book& book, const wxString& path, wxString& error);
void LoadBlank(Book& book);
// Writing the package; false with a reason, the file at path untouched.
bool SaveXlsx(const Book& book, const wxString& path, wxString& error);

// "A1" or "$A$1:B2" -> rectangle; false when it is no reference.
bool ParseReference(const wxString& ref, Rect& rect);
wxString CellName(int row, int col);
// The sheet-name rules of the format: 1 to 31 characters, none of []:*?/\ and no
// apostrophe at either end.
bool IsValidSheetName(const wxString& name);
// The preset geometry of an AutoShape type; empty for a type the model does not know.
wxString PresetGeometry(long autoShapeType);

} // namespace kxsheet
