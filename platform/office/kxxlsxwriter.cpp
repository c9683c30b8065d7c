// Saving a workbook of the spreadsheet model as an .xlsx package: every cell a shared-string
// cell, named cell styles added to the styles part the workbook started from, shapes and
// pictures in one drawing part per worksheet, pictures stored uncompressed.
#include <cmath>
#include <map>

#include <wx/xml/xml.h>

#include "platform/office/kxopcpackage.h"
#include "platform/office/kxsheetdata.h"

namespace kxsheet {

namespace {

constexpr const char* NsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* NsDrawing = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr const char* NsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
// Prefix completed at each use with a relationship kind, such as "image", "drawing" or
// "worksheet", so the suffix strings at the call sites must match the standard names exactly.
constexpr const char* RelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Prefix for content types, completed the same way: "drawing+xml" or "spreadsheetml.styles+xml" is
// appended when a part is registered.
constexpr const char* TypeBase = "application/vnd.openxmlformats-officedocument.";

using kxopc::Element;
using kxopc::Number;
using kxopc::XmlDocument;
using kxopc::XmlNode;

// Office drawings measure in EMU, 12700 to a point, so 72 points (one inch) become 914400.
// Rounding to a whole number is needed because the format takes integers here.
wxString Emu(double points)
{
    return wxString::Format("%lld", (long long)std::llround(points * 12700.0));
}

wxString Int(long long v)
{
    return wxString::Format("%lld", v);
}

// Creates the root element and makes it the document's root. The list carries namespace
// declarations but takes ordinary attributes too, as the shared-strings table does with its
// counts.
XmlNode* Root(XmlDocument& doc, const char* name, std::initializer_list<std::pair<const char*, kxopc::XmlText>> ns)
{
    auto* root = doc.NewElement(name);
    for (const auto& [k, v] : ns)
        root->AddAttribute(k, v);
    doc.SetRoot(root);
    return root;
}

// Looks at direct children only and returns the first element of that name, or null when there is
// none.
XmlNode* Child(XmlNode* parent, std::string_view name)
{
    for (XmlNode* n = parent->GetChildren(); n; n = n->GetNext())
        if (n->IsElement() && n->GetName() == name)
            return n;
    return nullptr;
}

// Text and comment nodes are left out, so the position of an element in the result is the index by
// which other style entries refer to it. A null parent gives an empty list.
std::vector<XmlNode*> Elements(XmlNode* parent)
{
    std::vector<XmlNode*> out;
    for (XmlNode* n = parent ? parent->GetChildren() : nullptr; n; n = n->GetNext())
        if (n->IsElement())
            out.push_back(n);
    return out;
}

// Replaces a value that is already there, which matters for nodes copied from a template, since
// those arrive with their own attributes.
void SetAttr(XmlNode* n, const char* name, const wxString& value)
{
    if (n->HasAttribute(name))
        n->DeleteAttribute(name);
    n->AddAttribute(name, value);
}

// The styles part's collection of the given name, made in its place in the part's order when
// the part has none.
XmlNode* Collection(XmlNode* root, std::string_view name)
{
    if (XmlNode* n = Child(root, name))
        return n;
    // The children of a styleSheet element must come in this sequence, so a missing collection
    // can't simply be appended.
    static const char* const order[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
                                        "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};
    auto* node = root->GetDocument().NewElement(name);
    size_t rank = 0;
    while (rank < std::size(order) && name != order[rank])
        ++rank;
    // Inserts before the first element that ranks later. With "fonts" and "cellXfs" present, a new
    // "fills" (rank 2) goes before "cellXfs" (rank 5). An element the list doesn't know ranks past
    // the end, so the new node goes before it as well.
    for (XmlNode* n = root->GetChildren(); n; n = n->GetNext()) {
        size_t r = 0;
        while (r < std::size(order) && n->GetName() != order[r])
            ++r;
        if (n->IsElement() && r > rank) {
            root->InsertChild(node, n);
            return node;
        }
    }
    // Reached when nothing ranks later, including an empty root.
    root->AddChild(node);
    return node;
}

void FontElement(XmlNode* fonts, const Font& f)
{
    XmlNode* font = Element(fonts, "font");
    if (f.bold)
        Element(font, "b");
    if (f.italic)
        Element(font, "i");
    if (f.underline)
        Element(font, "u");
    // The format has one vertAlign value, so superscript wins when both flags are set.
    if (f.superscript || f.subscript)
        Element(font, "vertAlign", {{"val", f.superscript ? "superscript" : "subscript"}});
    Element(font, "sz", {{"val", Number(f.size)}});
    // The leading FF is the alpha byte of an ARGB value, meaning opaque. Without a colour of its
    // own the font gets no colour element.
    if (f.hasColor)
        Element(font, "color", {{"rgb", "FF" + HexColour(f.color)}});
    Element(font, "name", {{"val", f.name}});
}

// The key under which cells share one written format. A further cell property that affects the
// format must become a field here, or cells that differ in it would be given the same entry. The
// defaulted comparison lets it serve as a map key.
struct CellFormat
{
    int style;
    long valign;
    bool wrap;
    auto operator<=>(const CellFormat&) const = default;
};

// Builds the styles part in three stages: the constructor settles the named styles, Index adds
// cell formats on demand while the worksheets are written, and Xml finishes the part. Xml has to
// come last, because a format added after it would be missing from the output.
class StylesBuilder
{
public:
    explicit StylesBuilder(const Book& book) : m_book(book)
    {
        // Works on a copy, so saving leaves the book's own styles document as it was. The book
        // must have a styles document with a root.
        m_doc.SetRoot(m_doc.Copy(*book.stylesXml->GetRoot()));
        XmlNode* root = m_doc.GetRoot();
        m_fonts = Collection(root, "fonts");
        m_styleXfs = Collection(root, "cellStyleXfs");
        m_cellXfs = Collection(root, "cellXfs");
        m_cellStyles = Collection(root, "cellStyles");
        // Cells without an explicit format use entry 0 of cellXfs, so that entry has to exist even
        // when the starting part has none.
        if (Elements(m_cellXfs).empty())
            Element(m_cellXfs, "xf", {{"numFmtId", "0"}, {"fontId", "0"}, {"fillId", "0"}, {"borderId", "0"}, {"xfId", "0"}});
        for (const NamedStyle& style : book.styles) {
            int xf = style.xfId;
            // A negative xfId marks a style that the styles part doesn't have yet. A style that is
            // there with its font untouched needs no new entries.
            if (xf < 0 || style.fontChanged) {
                // A changed font is appended as a new entry instead of being edited in place,
                // because other formats may refer to the old one by its index. The new id is the
                // last position: with four fonts before, it is 4.
                FontElement(m_fonts, style.font);
                const wxString fontId = Int(long(Elements(m_fonts).size()) - 1);
                if (xf < 0) {
                    // Taken before the element is added, so the count is the index the new entry
                    // will get.
                    xf = int(Elements(m_styleXfs).size());
                    Element(m_styleXfs, "xf", {{"numFmtId", "0"}, {"fontId", fontId}, {"fillId", "0"}, {"borderId", "0"},
                                               {"applyFont", "1"}});
                    XmlNode* cs = Element(m_cellStyles, "cellStyle", {{"name", style.name}, {"xfId", Int(xf)}});
                    if (style.name == "Normal")
                        cs->AddAttribute("builtinId", "0");
                } else {
                    // The style keeps its entry and its other settings; only the font reference
                    // moves to the new font.
                    SetAttr(Elements(m_styleXfs)[size_t(xf)], "fontId", fontId);
                }
            }
            // Pushed once for each style in book order, so m_xfOf can be indexed by a cell's style
            // number.
            m_xfOf.push_back(xf);
        }
        // Seeds the map so that a cell with the first style, no vertical alignment and no wrapping
        // gets format 0. SheetXml relies on 0 meaning that nothing needs to be written for the
        // format.
        m_formats[{0, 0, false}] = 0;
    }

    // Returns the cellXfs index to write for a cell, adding an entry the first time a combination
    // of style, alignment and wrapping occurs. The cell's style must be a valid index into the
    // book's styles, as it is used unchecked.
    int Index(const Cell& cell)
    {
        // A template's cells keep the formats they came with: the template's formats lead
        // the written list unchanged.
        if (cell.xf >= 0 && cell.xf < m_book.templateFormats)
            return cell.xf;
        const CellFormat key{cell.style, cell.valign, cell.wrap};
        const auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it->second;
        const auto styleXfs = Elements(m_styleXfs);
        const XmlNode* base = styleXfs[size_t(m_xfOf[size_t(cell.style)])];
        XmlNode* xf = Element(m_cellXfs, "xf");
        // A cell format carries its own number format, font, fill and border ids, so they are
        // copied from the named style's entry, with "0" where that entry lacks one.
        for (const char* attr : {"numFmtId", "fontId", "fillId", "borderId"})
            xf->AddAttribute(attr, base->GetAttribute(attr, "0"));
        // Ties the cell format back to its named style in cellStyleXfs.
        xf->AddAttribute("xfId", Int(m_xfOf[size_t(cell.style)]));
        // A valign of 0 means none was set. The alignment element is written only when there is
        // something to put in it, and a nonzero value not matched below becomes "bottom".
        if (cell.valign || cell.wrap) {
            xf->AddAttribute("applyAlignment", "1");
            XmlNode* align = Element(xf, "alignment");
            if (cell.valign)
                align->AddAttribute("vertical", cell.valign == -4160   ? "top"
                                                : cell.valign == -4108 ? "center"
                                                : cell.valign == -4130 ? "justify"
                                                : cell.valign == -4117 ? "distributed"
                                                                       : "bottom");
            if (cell.wrap)
                align->AddAttribute("wrapText", "1");
        }
        // New entries go at the end, so existing indexes stay valid. If the list held five
        // formats, this one is 5.
        const int index = int(Elements(m_cellXfs).size()) - 1;
        m_formats[key] = index;
        return index;
    }

    std::string Xml()
    {
        // Counts are set at the very end because entries have been appended since the template's
        // counts were written, and a collection made here has had no count at all.
        for (XmlNode* n : {m_fonts, m_styleXfs, m_cellXfs, m_cellStyles})
            SetAttr(n, "count", Int(long(Elements(n).size())));
        return kxopc::Serialize(m_doc);
    }

private:
    // Held by reference, so the book must outlive the builder.
    const Book& m_book;
    XmlDocument m_doc;
    // These four point to nodes inside m_doc, so they are usable only once the constructor has set
    // the root and must not outlive the document.
    XmlNode* m_fonts;
    XmlNode* m_styleXfs;
    XmlNode* m_cellXfs;
    XmlNode* m_cellStyles;
    // For each named style, by its position in the book, its index in cellStyleXfs.
    std::vector<int> m_xfOf;
    std::map<CellFormat, int> m_formats;
};

// Collects the distinct cell texts of the whole workbook. One instance serves all the worksheets,
// and Xml must wait until the last of them is written, because cells hold indexes into this table.
class SharedStrings
{
public:
    size_t Index(const wxString& s)
    {
        // Counts uses, not distinct texts: adding "a", "b", "a" returns 0, 1, 0 and leaves a count
        // of 3 with two strings stored.
        ++m_count;
        // The current size is offered as the index; emplace ignores it when the text is already
        // known and returns the earlier entry.
        const auto [it, added] = m_index.emplace(s, m_strings.size());
        if (added)
            m_strings.push_back(s);
        return it->second;
    }
    std::string Xml() const
    {
        XmlDocument doc;
        XmlNode* root = Root(doc, "sst", {{"xmlns", NsMain}, {"count", Int(long(m_count))}, {"uniqueCount", Int(long(m_strings.size()))}});
        for (const wxString& s : m_strings) {
            XmlNode* t = kxopc::TextElement(Element(root, "si"), "t", s);
            // Without this attribute a reader may drop leading and trailing spaces of the text.
            t->AddAttribute("xml:space", "preserve");
        }
        return kxopc::Serialize(doc);
    }

private:
    std::map<wxString, size_t> m_index;
    std::vector<wxString> m_strings;
    size_t m_count = 0;
};

// --- drawings ----------------------------------------------------------------------------

XmlNode* Colour(XmlNode* parent, long rgb, double transparency)
{
    XmlNode* c = Element(parent, "a:srgbClr", {{"val", HexColour(rgb)}});
    // The format stores opacity in thousandths of a percent: a transparency of 0.25 is written as
    // 75000. An opaque colour needs no alpha element.
    if (transparency > 0)
        Element(c, "a:alpha", {{"val", Int(std::llround((1 - transparency) * 100000))}});
    return c;
}

// Writes the drawing part of one worksheet. Image relationships are gathered as a side effect of
// writing shapes, so Rels is complete only after Xml has run.
class DrawingBuilder
{
public:
    DrawingBuilder(const Book& book, const Sheet& sheet, std::map<int, wxString>& mediaNames)
        : m_book(book), m_sheet(sheet), m_mediaNames(mediaNames)
    {
    }

    std::string Xml()
    {
        XmlDocument doc;
        XmlNode* root = Root(doc, "xdr:wsDr", {{"xmlns:xdr", NsDrawing}, {"xmlns:a", NsA}, {"xmlns:r", kxopc::OfficeRelsNamespace}});
        for (const auto& shape : m_sheet.shapes) {
            // Says how the shape follows its cells: 1 moves and sizes with them, 3 stays fixed,
            // and other values move without sizing.
            const char* editAs = shape->placement == 1 ? "twoCell" : shape->placement == 3 ? "absolute" : "oneCell";
            // Inside an anchor the order is fixed: from, to, the object, then clientData. Only
            // top-level shapes get an anchor; children of a group are written within it by Write.
            XmlNode* anchor = Element(root, "xdr:twoCellAnchor", {{"editAs", editAs}});
            Marker(Element(anchor, "xdr:from"), shape->left, shape->top);
            Marker(Element(anchor, "xdr:to"), shape->left + shape->width, shape->top + shape->height);
            Write(anchor, *shape);
            XmlNode* data = Element(anchor, "xdr:clientData");
            // Shapes count as locked when the attribute is absent, so only the unlocked state is
            // written.
            if (!shape->locked)
                data->AddAttribute("fLocksWithSheet", "0");
        }
        return kxopc::Serialize(doc);
    }

    const kxopc::Relationships& Rels() const { return m_rels; }

private:
    // Turns a point position into a zero-based column and row plus the offset inside that cell. It
    // adds up sizes until the next column or row would pass the position. With columns 48 points
    // wide, x = 100 passes two (96) and gives column 2 with an offset of 4 points, or 50800 EMU.
    void Marker(XmlNode* m, double x, double y) const
    {
        int col = 1;
        double acc = 0;
        for (;; ++col) {
            const auto it = m_sheet.columnWidths.find(col);
            // Columns without a stored width count as 8.43 characters wide, converted to points by
            // the book's metrics.
            const double w = m_book.metrics->ColumnPoints(it == m_sheet.columnWidths.end() ? 8.43 : it->second);
            // The comparison is strict, so a position exactly on a border belongs to the next
            // column at offset 0. The limit ends the search at the last column, which then takes
            // the whole remainder as offset.
            if (acc + w > x || col == MaxCols)
                break;
            acc += w;
        }
        const double colOff = x - acc;
        int row = 1;
        acc = 0;
        for (;; ++row) {
            const auto it = m_sheet.rowHeights.find(row);
            const double h = it == m_sheet.rowHeights.end() ? m_book.metrics->DefaultRowHeight() : it->second;
            if (acc + h > y || row == MaxRows)
                break;
            acc += h;
        }
        kxopc::TextElement(m, "xdr:col", Int(col - 1));
        kxopc::TextElement(m, "xdr:colOff", Emu(colOff));
        kxopc::TextElement(m, "xdr:row", Int(row - 1));
        kxopc::TextElement(m, "xdr:rowOff", Emu(y - acc));
    }

    // Returns the relationship id for a picture, at two levels: the id is reused within this
    // drawing, while the file name is shared by the whole workbook. A picture used on two sheets
    // thus gets a relationship in each drawing but is stored once.
    wxString MediaRel(int media)
    {
        auto [it, added] = m_mediaRel.emplace(media, wxString());
        if (added) {
            auto [name, fresh] = m_mediaNames.emplace(media, wxString());
            // Names count from 1, so media 0 with extension "png" becomes "image1.png".
            if (fresh)
                name->second = wxString::Format("image%d.%s", media + 1, m_book.media[size_t(media)].extension);
            it->second = m_rels.Add(wxString(RelBase) + "image", "../media/" + name->second);
        }
        return it->second;
    }

    static void Xfrm(XmlNode* parent, const Shape& s, bool group)
    {
        XmlNode* x = Element(parent, "a:xfrm");
        if (s.flipH)
            x->AddAttribute("flipH", "1");
        if (s.flipV)
            x->AddAttribute("flipV", "1");
        Element(x, "a:off", {{"x", Emu(s.left)}, {"y", Emu(s.top)}});
        Element(x, "a:ext", {{"cx", Emu(s.width)}, {"cy", Emu(s.height)}});
        // The child coordinate space is set equal to the group's own box, so children are neither
        // shifted nor scaled and can be written with the same sheet coordinates as top-level
        // shapes.
        if (group) {
            Element(x, "a:chOff", {{"x", Emu(s.left)}, {"y", Emu(s.top)}});
            Element(x, "a:chExt", {{"cx", Emu(s.width)}, {"cy", Emu(s.height)}});
        }
    }

    static void Geometry(XmlNode* spPr, const wxString& preset, const std::map<long, double>& adjustments)
    {
        XmlNode* av = Element(Element(spPr, "a:prstGeom", {{"prst", preset}}), "a:avLst");
        // Presets with a single adjustment call it "adj", while the others number theirs from
        // "adj1". A wrong name would leave the adjustment without effect.
        static const wxString single[] = {"roundRect", "parallelogram", "trapezoid", "octagon", "triangle", "plus",
                                          "can", "cube", "bevel", "foldedCorner", "smileyFace", "donut", "noSmoking",
                                          "sun", "moon", "plaque", "bracketPair", "bracePair", "leftBracket",
                                          "rightBracket", "homePlate", "chevron", "star4", "star5", "star8", "star16",
                                          "star24", "star32", "hexagon"};
        const bool one = std::find(std::begin(single), std::end(single), preset) != std::end(single);
        for (const auto& [index, value] : adjustments) {
            const wxString name = one && index == 1 ? wxString("adj") : wxString::Format("adj%ld", index);
            // Adjustments are fractions in the model and 100000ths in the file: 0.25 is written as
            // "val 25000".
            Element(av, "a:gd", {{"name", name}, {"fmla", "val " + Int(std::llround(value * 100000))}});
        }
    }

    void FillXml(XmlNode* spPr, const Fill& f)
    {
        if (!f.visible) {
            Element(spPr, "a:noFill");
            return;
        }
        // A picture or texture fill without media falls through to the solid fill at the end, as
        // does a gradient with fewer than two stops.
        if ((f.type == 6 || f.type == 4) && f.media >= 0) {
            XmlNode* blip = Element(spPr, "a:blipFill", {{"dpi", "0"}, {"rotWithShape", "1"}});
            XmlNode* b = Element(blip, "a:blip", {{"r:embed", MediaRel(f.media)}});
            if (f.transparency > 0)
                Element(b, "a:alphaModFix", {{"amt", Int(std::llround((1 - f.transparency) * 100000))}});
            // Type 4 repeats the picture at its own size from the top left; type 6 stretches it
            // over the shape.
            if (f.type == 4)
                Element(blip, "a:tile", {{"tx", "0"}, {"ty", "0"}, {"sx", "100000"}, {"sy", "100000"}, {"flip", "none"}, {"algn", "tl"}});
            else
                Element(Element(blip, "a:stretch"), "a:fillRect");
            return;
        }
        if (f.type == 3 && f.stops.size() >= 2) {
            XmlNode* grad = Element(spPr, "a:gradFill", {{"rotWithShape", "1"}});
            XmlNode* list = Element(grad, "a:gsLst");
            // Each stop takes the higher of its own transparency and that of the whole fill, so
            // with 0.2 and 0.5 it is written with an opacity of 50000.
            for (const GradientStop& s : f.stops)
                Colour(Element(list, "a:gs", {{"pos", Int(std::llround(s.position * 100000))}}), s.rgb,
                       std::max(s.transparency, f.transparency));
            // Angles are in 60000ths of a degree: 90 becomes 5400000.
            Element(grad, "a:lin", {{"ang", Int(std::llround(f.angle * 60000))}, {"scaled", "1"}});
            return;
        }
        Colour(Element(spPr, "a:solidFill"), f.fore, f.transparency);
    }

    static void LineXml(XmlNode* spPr, const Line& l)
    {
        if (!l.visible) {
            Element(Element(spPr, "a:ln"), "a:noFill");
            return;
        }
        XmlNode* ln = Element(spPr, "a:ln", {{"w", Emu(l.weight)}});
        Colour(Element(ln, "a:solidFill"), l.fore, l.transparency);
        static const char* const dashes[] = {"solid", "sysDot", "sysDot", "dash", "dashDot", "lgDashDotDot",
                                             "lgDash", "lgDashDot", "lgDashDotDot", "sysDash", "sysDot", "sysDashDot"};
        // Dash styles count from 1, and clamping keeps the lookup inside the table: 4 gives
        // "dash", while 0 is treated as 1 and gives "solid".
        Element(ln, "a:prstDash", {{"val", dashes[std::clamp(l.dash, 1L, 12L) - 1]}});
        static const char* const heads[] = {"none", "triangle", "arrow", "stealth", "diamond", "oval"};
        static const char* const sizes[] = {"sm", "med", "lg"};
        auto end = [&](const char* name, long style, long width, long length) {
            // Style 1 is no arrowhead and writes nothing; "none" stays in the table so that style
            // n is found at n - 1. Width and length are clamped to 1 to 3 in the same way.
            if (style > 1)
                Element(ln, name, {{"type", heads[std::clamp(style, 1L, 6L) - 1]}, {"w", sizes[std::clamp(width, 1L, 3L) - 1]},
                                   {"len", sizes[std::clamp(length, 1L, 3L) - 1]}});
        };
        end("a:headEnd", l.beginStyle, l.beginWidth, l.beginLength);
        end("a:tailEnd", l.endStyle, l.endWidth, l.endLength);
    }

    static void ShadowXml(XmlNode* spPr, const Shadow& s)
    {
        if (!s.visible)
            return;
        // The model keeps a shadow as x and y offsets, the file as distance and direction. Offsets
        // of 0 and -2 give a distance of 2 and an angle of -90, which becomes 270 and is written
        // as 16200000.
        const double dist = std::hypot(s.offsetX, s.offsetY);
        double dir = std::atan2(s.offsetY, s.offsetX) * 180.0 / M_PI;
        if (dir < 0)
            dir += 360;
        XmlNode* shdw = Element(Element(spPr, "a:effectLst"), "a:outerShdw",
                                {{"blurRad", Emu(s.blur)}, {"dist", Emu(dist)}, {"dir", Int(std::llround(dir * 60000) % 21600000)},
                                 {"algn", "ctr"}, {"rotWithShape", "0"}});
        Colour(shdw, s.color, s.transparency);
    }

    // Splits the text at line breaks into paragraphs and each paragraph into runs of equal font.
    // The fonts list is indexed by character position and must have an entry for each character,
    // breaks included.
    static void TextXml(XmlNode* parent, const Shape& s)
    {
        const TextFrame& f = s.frame;
        XmlNode* body = Element(parent, "xdr:txBody");
        XmlNode* pr = Element(body, "a:bodyPr",
                              {{"vertOverflow", "clip"}, {"horzOverflow", "clip"}, {"wrap", f.wordWrap ? "square" : "none"},
                               {"lIns", Emu(f.margins[0])}, {"tIns", Emu(f.margins[1])}, {"rIns", Emu(f.margins[2])},
                               {"bIns", Emu(f.margins[3])}, {"rtlCol", "0"},
                               {"anchor", f.valign == -4108 ? "ctr" : f.valign == -4107 ? "b" : f.valign == -4130 ? "just" : "t"}});
        if (f.autoSize == 1)
            Element(pr, "a:spAutoFit");
        Element(body, "a:lstStyle");
        const wxString& chars = s.text.chars;
        size_t begin = 0;
        int para = 0;
        // Runs one step past the last character so that the final paragraph is closed too. Empty
        // text therefore still yields one paragraph, which a text body must have.
        for (size_t i = 0; i <= chars.length(); ++i) {
            if (i < chars.length() && chars[i] != '\n' && chars[i] != '\r')
                continue;
            XmlNode* p = Element(body, "a:p");
            long align = 0;
            // An alignment stored for this paragraph number takes precedence over that of the
            // frame, whose codes are mapped to the same 1-based numbering: -4108 becomes 2, "ctr".
            const auto pa = s.text.paragraphAlign.find(para);
            if (pa != s.text.paragraphAlign.end())
                align = pa->second;
            else
                align = f.halign == -4108 ? 2 : f.halign == -4152 ? 3 : f.halign == -4130 ? 4 : f.halign == -4117 ? 5 : 1;
            static const char* const aligns[] = {"l", "ctr", "r", "just", "dist", "thaiDist", "justLow"};
            Element(p, "a:pPr", {{"algn", aligns[std::clamp(align, 1L, 7L) - 1]}});
            // Extends each run while the font stays equal, so "abc" with only "c" bold gives the
            // runs "ab" and "c".
            for (size_t r = begin; r < i;) {
                size_t e = r + 1;
                while (e < i && s.text.fonts[e] == s.text.fonts[r])
                    ++e;
                RunXml(p, chars.Mid(r, e - r), s.text.fonts[r]);
                r = e;
            }
            const auto& fonts = s.text.fonts;
            // The end mark takes the size of the paragraph's last character. An empty paragraph
            // uses the font of its own line break, or the last font in the text, or a default font
            // when there is none.
            const Font last = i > begin ? fonts[i - 1] : begin < fonts.size() ? fonts[begin] : fonts.empty() ? Font() : fonts.back();
            Element(p, "a:endParaRPr", {{"lang", "en-US"}, {"sz", Int(std::llround(std::clamp(last.size, 1.0, 4000.0) * 100))}});
            begin = i + 1;
            ++para;
        }
    }

    static void RunXml(XmlNode* p, const wxString& text, const Font& f)
    {
        XmlNode* r = Element(p, "a:r");
        // Sizes are in hundredths of a point and are held to the range 1 to 4000 points, so 11 is
        // written as 1100.
        XmlNode* pr = Element(r, "a:rPr", {{"lang", "en-US"}, {"sz", Int(std::llround(std::clamp(f.size, 1.0, 4000.0) * 100))},
                                            {"b", f.bold ? "1" : "0"}, {"i", f.italic ? "1" : "0"}});
        if (f.underline)
            pr->AddAttribute("u", "sng");
        // Baseline shifts are in thousandths of a percent: 30 percent up, or 25 percent down.
        if (f.superscript)
            pr->AddAttribute("baseline", "30000");
        else if (f.subscript)
            pr->AddAttribute("baseline", "-25000");
        if (f.hasColor)
            Colour(Element(pr, "a:solidFill"), f.color, 0);
        Element(pr, "a:latin", {{"typeface", f.name}});
        Element(pr, "a:cs", {{"typeface", f.name}});
        kxopc::TextElement(r, "a:t", text);
    }

    void Write(XmlNode* parent, const Shape& s)
    {
        const wxString id = Int(s.id);
        switch (s.kind) {
        case ShapeKind::Group: {
            XmlNode* g = Element(parent, "xdr:grpSp");
            XmlNode* nv = Element(g, "xdr:nvGrpSpPr");
            Element(nv, "xdr:cNvPr", {{"id", id}, {"name", s.name}});
            Element(nv, "xdr:cNvGrpSpPr");
            Xfrm(Element(g, "xdr:grpSpPr"), s, true);
            // Recursion lets groups hold groups. Children go directly into the group element, with
            // no anchor of their own.
            for (const auto& child : s.children)
                Write(g, *child);
            break;
        }
        case ShapeKind::Picture: {
            XmlNode* pic = Element(parent, "xdr:pic");
            XmlNode* nv = Element(pic, "xdr:nvPicPr");
            Element(nv, "xdr:cNvPr", {{"id", id}, {"name", s.name}});
            XmlNode* locks = Element(Element(nv, "xdr:cNvPicPr"), "a:picLocks");
            if (s.lockAspect)
                locks->AddAttribute("noChangeAspect", "1");
            XmlNode* blip = Element(pic, "xdr:blipFill");
            Element(blip, "a:blip", {{"r:embed", MediaRel(s.media)}});
            Element(Element(blip, "a:stretch"), "a:fillRect");
            XmlNode* spPr = Element(pic, "xdr:spPr");
            Xfrm(spPr, s, false);
            Geometry(spPr, "rect", {});
            if (s.line.visible)
                LineXml(spPr, s.line);
            ShadowXml(spPr, s.shadow);
            break;
        }
        case ShapeKind::Line: {
            XmlNode* cxn = Element(parent, "xdr:cxnSp", {{"macro", ""}});
            XmlNode* nv = Element(cxn, "xdr:nvCxnSpPr");
            Element(nv, "xdr:cNvPr", {{"id", id}, {"name", s.name}});
            Element(nv, "xdr:cNvCxnSpPr");
            XmlNode* spPr = Element(cxn, "xdr:spPr");
            Xfrm(spPr, s, false);
            Geometry(spPr, "line", {});
            LineXml(spPr, s.line);
            ShadowXml(spPr, s.shadow);
            break;
        }
        default: {
            XmlNode* sp = Element(parent, "xdr:sp", {{"macro", ""}, {"textlink", ""}});
            XmlNode* nv = Element(sp, "xdr:nvSpPr");
            Element(nv, "xdr:cNvPr", {{"id", id}, {"name", s.name}});
            XmlNode* cnv = Element(nv, "xdr:cNvSpPr");
            if (s.kind == ShapeKind::TextBox)
                cnv->AddAttribute("txBox", "1");
            XmlNode* spPr = Element(sp, "xdr:spPr");
            // The calls follow the order the format requires inside the properties: position,
            // geometry, fill, line, effects. The same holds for the picture and line cases.
            Xfrm(spPr, s, false);
            Geometry(spPr, PresetGeometry(s.autoShapeType), s.adjustments);
            FillXml(spPr, s.fill);
            LineXml(spPr, s.line);
            ShadowXml(spPr, s.shadow);
            TextXml(sp, s);
            break;
        }
        }
    }

    const Book& m_book;
    const Sheet& m_sheet;
    std::map<int, wxString>& m_mediaNames;
    std::map<int, wxString> m_mediaRel;
    kxopc::Relationships m_rels;
};

// Writes one worksheet and, while doing so, registers its formats and texts with the shared
// builders. The child elements must appear in the order used here, from sheetViews through
// sheetData to drawing, because the format defines them as a sequence.
std::string SheetXml(const Book& book, const Sheet& sheet, bool active, StylesBuilder& styles, SharedStrings& strings,
                     const wxString& drawingRel)
{
    XmlDocument doc;
    XmlNode* root = Root(doc, "worksheet", {{"xmlns", NsMain}, {"xmlns:r", kxopc::OfficeRelsNamespace}});
    XmlNode* view = Element(Element(root, "sheetViews"), "sheetView", {{"workbookViewId", "0"}});
    if (active)
        view->AddAttribute("tabSelected", "1");
    Element(root, "sheetFormatPr", {{"defaultRowHeight", Number(book.metrics->DefaultRowHeight())}});
    if (!sheet.columnWidths.empty()) {
        XmlNode* cols = Element(root, "cols");
        // Each stored width becomes its own entry covering a single column, converted from the
        // model's unit to the file's.
        for (const auto& [c, w] : sheet.columnWidths)
            Element(cols, "col", {{"min", Int(c)}, {"max", Int(c)}, {"width", Number(book.metrics->FileWidth(w))},
                                  {"customWidth", "1"}});
    }
    XmlNode* data = Element(root, "sheetData");
    // Rows in order: those with cells and those with their own height.
    std::map<int, XmlNode*> rows;
    // Returns the element for a row, making it on first use with its own height if it has one. It
    // is not attached to the sheet yet, as rows may be asked for in a different order from the one
    // they are written in.
    auto row = [&](int r) {
        auto [it, added] = rows.emplace(r, nullptr);
        if (added) {
            it->second = doc.NewElement("row");
            it->second->AddAttribute("r", Int(r));
            const auto h = sheet.rowHeights.find(r);
            if (h != sheet.rowHeights.end()) {
                it->second->AddAttribute("ht", Number(h->second));
                it->second->AddAttribute("customHeight", "1");
            }
        }
        return it->second;
    };
    // True for a cell covered by a merge other than its top left one. With B2:C3 merged, B2 keeps
    // its value and C2 is written without one, though its format is kept.
    auto hidden = [&](int r, int c) {
        for (const Rect& m : sheet.merges)
            if (m.Contains(r, c) && !(m.r1 == r && m.c1 == c))
                return true;
        return false;
    };
    for (const auto& [pos, cell] : sheet.cells) {
        const bool value = cell.hasValue && !hidden(pos.first, pos.second);
        const int format = styles.Index(cell);
        // A cell with neither a value to show nor a format of its own is left out, and doesn't
        // cause a row to be written.
        if (!value && format == 0)
            continue;
        XmlNode* c = Element(row(pos.first), "c", {{"r", CellName(pos.first, pos.second)}});
        if (format)
            c->AddAttribute("s", Int(format));
        if (value && (cell.valueType == "n" || cell.valueType == "b")) {
            // A template's number or truth value, as the template had it.
            if (cell.valueType == "b")
                c->AddAttribute("t", "b");
            kxopc::TextElement(c, "v", cell.value);
        } else if (value) {
            // Otherwise a string: text that looks like a formula or a number stays the text it is.
            c->AddAttribute("t", "s");
            kxopc::TextElement(c, "v", Int(long(strings.Index(cell.value))));
        }
    }
    // Adds rows that have a height but no written cells; a row made above is found again and stays
    // as it is.
    for (const auto& [r, h] : sheet.rowHeights)
        row(r);
    // The map is sorted by row number, so cells in row 5 and a height on row 2 come out as row 2,
    // then row 5.
    for (auto& [r, node] : rows)
        data->AddChild(node);
    // Left out when there are no merges, as an empty mergeCells element isn't valid.
    if (!sheet.merges.empty()) {
        XmlNode* merges = Element(root, "mergeCells", {{"count", Int(long(sheet.merges.size()))}});
        for (const Rect& m : sheet.merges)
            Element(merges, "mergeCell", {{"ref", CellName(m.r1, m.c1) + ":" + CellName(m.r2, m.c2)}});
    }
    const PageSetup& p = sheet.page;
    // The model keeps margins in points and the file in inches: 54 becomes 0.75.
    Element(root, "pageMargins", {{"left", Number(p.left / 72)}, {"right", Number(p.right / 72)}, {"top", Number(p.top / 72)},
                                  {"bottom", Number(p.bottom / 72)}, {"header", Number(p.header / 72)},
                                  {"footer", Number(p.footer / 72)}});
    Element(root, "pageSetup", {{"paperSize", Int(p.paperSize)}, {"orientation", p.orientation == 2 ? "landscape" : "portrait"}});
    if (!drawingRel.empty())
        Element(root, "drawing", {{"r:id", drawingRel}});
    return kxopc::Serialize(doc);
}

} // namespace

// Writes the parts that collect from others last. The worksheet loop fills the style formats,
// shared texts, picture names and workbook relationships, so those are serialized after it, and
// the content types go to Commit once all parts are registered. Returns false with a message in
// error for a workbook without sheets; otherwise the result is that of Commit.
bool SaveXlsx(const Book& book, const wxString& path, wxString& error)
{
    if (book.sheets.empty()) {
        error = _("The workbook has no worksheet.");
        return false;
    }
    kxopc::Writer writer;
    kxopc::ContentTypes types;
    types.AddDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
    types.AddDefault("xml", "application/xml");
    StylesBuilder styles(book);
    SharedStrings strings;
    kxopc::Relationships workbookRels;
    std::map<int, wxString> mediaNames;

    XmlDocument workbook;
    XmlNode* wbRoot = Root(workbook, "workbook", {{"xmlns", NsMain}, {"xmlns:r", kxopc::OfficeRelsNamespace}});
    // Clamped so that the index names an existing sheet. The check for an empty workbook above
    // keeps the subtraction from wrapping.
    Element(Element(wbRoot, "bookViews"), "workbookView", {{"activeTab", Int(long(std::min(book.active, book.sheets.size() - 1)))}});
    XmlNode* sheets = Element(wbRoot, "sheets");
    int drawings = 0;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const Sheet& sheet = *book.sheets[i];
        const wxString part = wxString::Format("worksheets/sheet%zu.xml", i + 1);
        wxString drawingRel;
        if (!sheet.shapes.empty()) {
            DrawingBuilder drawing(book, sheet, mediaNames);
            // Drawings are numbered on their own, counting sheets that have shapes. If only sheets
            // 1 and 3 have some, sheet 3 refers to drawing2.xml.
            const wxString name = wxString::Format("xl/drawings/drawing%d.xml", ++drawings);
            writer.AddPart(name, drawing.Xml());
            // Must follow the Xml call above, which is what fills the drawing's relationships.
            writer.AddPart(kxopc::RelsPartName(name), drawing.Rels().Xml());
            types.AddOverride(name, wxString(TypeBase) + "drawing+xml");
            kxopc::Relationships sheetRels;
            // The target is relative to the worksheet's folder, hence the step up. The id it
            // returns is what SheetXml puts in the drawing element.
            drawingRel = sheetRels.Add(wxString(RelBase) + "drawing", wxString::Format("../drawings/drawing%d.xml", drawings));
            writer.AddPart(kxopc::RelsPartName("xl/" + part), sheetRels.Xml());
        }
        writer.AddPart("xl/" + part, SheetXml(book, sheet, i == book.active, styles, strings, drawingRel));
        types.AddOverride("xl/" + part, wxString(TypeBase) + "spreadsheetml.worksheet+xml");
        // Relative to the workbook part in "xl", so the path has no "xl/" prefix here, unlike the
        // part names.
        const wxString rel = workbookRels.Add(wxString(RelBase) + "worksheet", part);
        Element(sheets, "sheet", {{"name", sheet.name}, {"sheetId", Int(long(i + 1))}, {"r:id", rel}});
    }
    writer.AddPart("xl/workbook.xml", kxopc::Serialize(workbook));
    types.AddOverride("xl/workbook.xml", wxString(TypeBase) + "spreadsheetml.sheet.main+xml");

    workbookRels.Add(wxString(RelBase) + "styles", "styles.xml");
    writer.AddPart("xl/styles.xml", styles.Xml());
    types.AddOverride("xl/styles.xml", wxString(TypeBase) + "spreadsheetml.styles+xml");
    workbookRels.Add(wxString(RelBase) + "sharedStrings", "sharedStrings.xml");
    writer.AddPart("xl/sharedStrings.xml", strings.Xml());
    types.AddOverride("xl/sharedStrings.xml", wxString(TypeBase) + "spreadsheetml.sharedStrings+xml");
    // A workbook without a theme gets neither the part nor a relationship to it, which would
    // otherwise point to nothing.
    if (!book.themeXml.empty()) {
        workbookRels.Add(wxString(RelBase) + "theme", "theme/theme1.xml");
        writer.AddPart("xl/theme/theme1.xml", book.themeXml);
        types.AddOverride("xl/theme/theme1.xml", wxString(TypeBase) + "theme+xml");
    }
    // Written after the styles, strings and theme have been added to the list, or the workbook
    // wouldn't lead to them.
    writer.AddPart("xl/_rels/workbook.xml.rels", workbookRels.Xml());

    // Holds just the pictures that some drawing referred to, so media no written shape uses stays
    // out of the package.
    for (const auto& [media, name] : mediaNames) {
        const Media& m = book.media[size_t(media)];
        writer.AddFile("xl/media/" + name, m.path);
        types.AddDefault(m.extension, "image/" + m.extension);
    }
    kxopc::Relationships root;
    // The entry point of the package: readers start from this relationship to find the workbook.
    root.Add(kxopc::RelOfficeDocument, "xl/workbook.xml");
    writer.AddPart("_rels/.rels", root.Xml());
    return writer.Commit(path, types, error);
}

} // namespace kxsheet
