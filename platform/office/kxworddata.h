// The document the word-processor model keeps in memory, and its writer. A story is flat
// text in which "\r" ends a paragraph (the last character always does), "\v" is a line break
// and "\f" a page break; every character has a format, and a character whose format names an
// object stands for a table, a shape or a field. Positions are character offsets in a story,
// as the automation ranges count them. One thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

namespace kxword {

inline constexpr wchar_t ObjectChar = 0xFFFC;

enum class ObjectKind
{
    None,
    Table,
    Shape,
    Toc,
};

struct CharFormat
{
    wxString name;      // empty: the style's
    double size = 0.0;  // 0: the style's
    int bold = -1;      // -1: the style's
    int italic = -1;
    long underline = -1;
    long color = -1;
    int subscript = 0;
    int superscript = 0;
    int strike = -1;
    int link = -1; // index of the hyperlink address
    ObjectKind object = ObjectKind::None;
    int objectIndex = -1;

    bool operator==(const CharFormat&) const = default;
};

struct ParaFormat
{
    long align = -1;
    double spaceBefore = -1.0;
    double spaceAfter = -1.0;
    double leftIndent = -1.0;
    double rightIndent = -1.0;
    long lineRule = -1;
    int keepWithNext = -1;
    int keepTogether = -1;
    long style = 0;  // 0 Normal, -2 .. -10 Heading 1 .. 9, n > 0 the document's n-th own style
    int numId = 0;   // 0: no list
    int level = 0;   // 0-based
    bool sectionBreak = false;
};

struct Story
{
    int type = 1; // 1 main text, 5 text frame, 9 footer
    wxString text = "\r";
    std::vector<int> fmt = {0};
    std::vector<ParaFormat> paras = {ParaFormat()};
};

struct Cell
{
    int story = -1;
    int span = 1;
    double height = 0.0;
    long heightRule = 0;
};

struct Row
{
    std::vector<Cell> cells;
    double height = 0.0;
    long heightRule = 0; // 0 auto, 1 at least, 2 exactly
};

struct Table
{
    std::vector<Row> rows;
    int columns = 0;
    std::vector<double> columnWidths; // points, 0 unset; percent of the text width for type 2
    std::vector<long> columnWidthTypes;
    long preferredWidthType = 0;
    double preferredWidth = 0.0;
    bool borders = false;
    bool allowPageBreaks = true;
};

struct Shape
{
    long type = 1; // 1 auto shape, 9 line, 13 picture, 17 text box, 20 canvas
    long autoShapeType = 1;
    double left = 0, top = 0, width = 0, height = 0;
    int story = -1; // a text box's
    wxString picture;
    std::vector<int> items; // a canvas's shapes
    int parent = -1;        // the canvas of a canvas item
    long wrapType = 3;
    long wrapSide = 0;
    double wrapDistance[4] = {0, 0, 0, 0};
    long fillColor = 0xFFFFFF;
    bool fillVisible = true;
    double fillTransparency = 0.0;
    wxString fillPicture; // kept copy of a picture or texture fill; empty for a colour
    bool fillTiled = false;
    std::map<long, double> adjustments; // by index from 1, as fractions of the shape's size
    long lineColor = 0;
    bool lineVisible = true;
    double lineWeight = 0.75;
    long relativeH = 0, relativeV = 0;
    wxString alternativeText;
    double margins[4] = {7.2, 3.6, 7.2, 3.6};
    long verticalAnchor = 1;
    bool inlineShape = false;
};

struct ListLevel
{
    wxString numberFormat = "%1.";
    long numberStyle = 0;
    long startAt = 1;
    double numberPosition = 0.0;
    double tabPosition = 0.0;
    double textPosition = 18.0;
    long trailing = 0;
    wxString font;
};

// Two levels that mark and place their items alike, whatever number each starts from.
bool SameMarks(const ListLevel& a, const ListLevel& b);

struct ListDef
{
    ListLevel levels[9];
    // The levels of a list being written that no paragraph numbers at yet: a paragraph that
    // goes on with the list may still give one its marks. Not compared.
    unsigned openLevels = 0;
    bool operator==(const ListDef& o) const;
};

// The contents styles an updated table of contents is written with: the indent of each level
// below the first, and the space after an entry, in points.
inline constexpr double TocLevelIndent = 11.0;
inline constexpr double TocSpaceAfter = 5.0;

struct TocEntry
{
    wxString text;
    long level = 1;
    long page = 1;

    bool operator==(const TocEntry&) const = default;
};

struct Toc
{
    long upper = 1;
    long lower = 9;
    bool hyperlinks = true;
    bool updated = false; // entries lists the headings; before, the field has no result yet
    std::vector<TocEntry> entries;

    // Written as its entries; otherwise as a field the reader is to fill.
    bool Listed() const { return updated && !entries.empty(); }
};

struct Style
{
    wxString name;
    long type = 1;
    long baseStyle = 0;
    CharFormat font;
};

struct PageSetup
{
    double width = 595.3, height = 841.9;
    double top = 72, bottom = 72, left = 72, right = 72;
    double header = 35.4, footer = 35.4;
    long orientation = 0;
};

// The pictures a document holds: copies made when they were added (as Word embeds them), so
// the files they came from may be rewritten or deleted at once; removed with the document.
class KeptPictures
{
public:
    KeptPictures();
    KeptPictures(const KeptPictures&) = delete;
    KeptPictures& operator=(const KeptPictures&) = delete;
    ~KeptPictures();
    // The copy's path; empty when the file cannot be read or copied. A picture with the same
    // bytes as one kept before is kept once.
    wxString Keep(const wxString& path);
    // The same for a picture's bytes, such as a picture part of an inserted package.
    wxString KeepBytes(const std::string& bytes);
    // As kxDecodeOfficePicture. A copy never changes, so each is decoded once, on a worker of
    // its own as soon as it is kept, and this waits for that; other paths are decoded here.
    bool Decode(const wxString& path, double& widthPt, double& heightPt, wxString& extension, wxString& error) const;

private:
    struct Decoder;

    std::vector<wxString> m_paths;
    std::multimap<size_t, wxString> m_byHash;
    std::unique_ptr<Decoder> m_decoder; // made with the first copy
};

struct Document
{
    Document();

    std::vector<std::unique_ptr<Story>> stories; // 0 the main text
    std::vector<CharFormat> formats;             // 0 the plain format
    std::vector<Table> tables;
    std::vector<Shape> shapes;
    std::vector<ListDef> lists; // numbering id = index + 1
    std::vector<Toc> tocs;
    std::vector<wxString> links;
    std::vector<Style> styles;                       // the document's own styles
    std::map<int, CharFormat> builtinStyleFonts;     // by built-in style number
    // Templates of the list galleries, kept per document: [gallery - 1][template - 1].
    std::vector<std::vector<ListDef>> galleries;
    PageSetup page;
    long pageNumberAlign = -1; // -1: no page numbers
    bool pageNumberFirst = true;
    wxString fullName;
    bool saved = true;
    std::shared_ptr<KeptPictures> pictures = std::make_shared<KeptPictures>();

    int Intern(const CharFormat& f);
    int NewStory(int type);
    // The numbering of def, shared with a list of the same levels.
    int ListFor(const ListDef& def);
    // A numbering of its own that numbers at level alone so far; the other levels stay open.
    int NewList(const ListLevel& marks, int level);
};

// Story editing that keeps a story's formats and paragraphs in step with its text.
long ParagraphAt(const Story& s, long pos);
// Each column's width in points within the text width: the widths set (in points or percent),
// the rest shared by the columns without one.
std::vector<double> ColumnWidths(const Table& t, double textWidth);
long ParagraphStart(const Story& s, long paragraph);
// Inserts text at pos with format fmt; "\n" becomes a paragraph mark. New paragraphs take
// the format of the paragraph they split.
void Insert(Story& s, long pos, const wxString& text, int fmt);
// Deletes [start, end), never the story's final mark.
void Erase(Story& s, long start, long end);

// Inserts the main text of the .docx or .dotx package at path into a story at pos, which
// moves past it, with its tables, pictures, text boxes and lists. The package is read within
// the reader's limits and refused whole when it is no such package or refers to anything
// outside itself; false with a reason naming it. With page, the package's page size and
// margins are read into it too.
bool ImportPackage(Document& doc, int story, long& pos, const wxString& path, wxString& error, PageSetup* page = nullptr);

// Where the main text's lines and pages begin, laid out on the document's page as its package
// describes it. Lines inside a table begin, and pages that begin inside one start, at the
// table's character. At least one page; every page starts at or after the one before.
struct TextLayout
{
    std::vector<long> lineStarts;
    std::vector<long> pageStarts;
    std::map<int, int> cellPages; // a table cell's story: the page (from 0) its row begins on
};
TextLayout LayOut(const Document& doc);

// The table of contents the paragraph [start, end) of s holds alone, when it is listed; null
// otherwise.
const Toc* ListedTocAt(const Document& doc, const Story& s, long start, long end);
// Fills the table of contents at index with the headings of the main text and its tables in
// its levels, each with the number of the page the layout puts it on, as an update in the
// word processor does.
void UpdateToc(Document& doc, size_t index);

// Writes doc as a word-processing package at path; false with a reason.
bool WriteDocx(const Document& doc, const wxString& path, wxString& error);

} // namespace kxword
