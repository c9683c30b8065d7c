/*
 * Writes a Document as a .docx package: WriteDocx builds the small parts (styles, numbering,
 * footer, settings) as XML trees and has Writer stream the body. Story walks the paragraphs of one
 * text and hands them on as runs, tables, contents lists or shapes, and table cells and text boxes
 * lead back into Story. On the way the Writer collects relationships, picture files, image
 * extensions and errors, so the body has to be written before the content types, settings and
 * relationships that depend on it. The package is committed only if no picture failed to decode.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <wx/filename.h>
#include <wx/intl.h>

#include "platform/office/kxopcpackage.h"
#include "platform/office/kxsheetdata.h"
#include "platform/office/kxworddata.h"

namespace kxword {

namespace {

using kxopc::Element;
using kxopc::Number;
using kxopc::XmlDocument;
using kxopc::XmlNode;

const char* const MainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const DocType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
// Ends in a slash because the kind of relationship, such as "styles" or "image", is appended to
// it.
const char* const RelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The numbers every paragraph, run and shape carries are formatted as the UTF-8 written:
// through wxString::Format they took a fifth of a long document's save, and as the toolkit's
// strings each was one more allocation and conversion.
std::string Int(long long v)
{
    return std::to_string(v);
}

// Twentieths of a point, rounded to the nearest: 72 points give 1440 and 12.34 give 247. Negative
// lengths stay negative.
std::string Twips(double points)
{
    return Int(std::lround(points * 20.0));
}

// There are 12700 of these units in a point, so 72 points give 914400. Negative values become 0,
// since this is used for sizes and distances, which the format does not allow below zero;
// positions that may be negative use Offset.
std::string Emu(double points)
{
    return Int(std::llround(std::max(0.0, points) * 12700.0));
}

// A shape's offset from where it is placed: left of or above it too, where sizes are not.
std::string Offset(double points)
{
    return Int(std::llround(points * 12700.0));
}

// A length as kxopc::Number writes it: the shortest text that reads back the same.
std::string Points(double v)
{
    // The shortest text of a double takes at most 24 characters, so the buffer cannot run out and
    // the error code needs no check. The decimal point is a dot in any locale, as the style text
    // of a fallback box needs.
    char text[32];
    return std::string(text, size_t(std::to_chars(text, text + sizeof text, v).ptr - text));
}

// Red sits in the lowest byte of colour, while the file wants it first, so the bytes are taken
// from the low end: 0xFF8000 becomes "0080FF". Negative values mean no colour and are filtered out
// by callers where a colour is optional.
std::string Hex(long colour)
{
    static const char digits[] = "0123456789ABCDEF";
    char text[6];
    for (int i = 0; i < 3; ++i) {
        const int byte = int((colour >> (8 * i)) & 0xFF);
        text[2 * i] = digits[byte >> 4];
        text[2 * i + 1] = digits[byte & 0xF];
    }
    return std::string(text, sizeof text);
}

// This form serves the parts built as trees; the overload below does the same on the stream of the
// body.
void Attr(XmlNode* parent, const char* name, const char* attr, kxopc::XmlText value)
{
    Element(parent, name, {{attr, value}});
}

// The document's body is written as it is made: as a tree first, it took more than the
// deflating of the part, a third of that in first touches of the memory the tree took.
using Node = kxopc::XmlStream::Node;

void Attr(Node parent, const char* name, const char* attr, kxopc::XmlText value)
{
    Element(parent, name, {{attr, value}});
}

// Text kept as it is, spaces at either end too.
Node PreservedText(Node parent, const char* name, kxopc::XmlText text)
{
    const Node node = Element(parent, name, {{"xml:space", "preserve"}});
    node.Stream().Text(node, text);
    return node;
}

// Holds what must stay unique or shared over one whole body: drawing ids, stored pictures, the
// section count. Use one object per document; the document, package and relationships passed in
// must outlive it, as it keeps references.
class Writer
{
public:
    Writer(const Document& doc, kxopc::Writer& package, kxopc::Relationships& rels)
        : m_doc(doc), m_package(package), m_rels(rels)
    {
    }

    // Walks text and paragraph formats in step: paragraph p ends at the p-th '\r', so each entry
    // of paras needs its own mark in the text. For "ab\rc\r" the ranges are [0, 2) and [3, 4), the
    // marks left out. Cells and text boxes call this again with their own story number; 0 is the
    // main text.
    void Story(Node parent, int story)
    {
        const kxword::Story& s = *m_doc.stories[size_t(story)];
        long start = 0;
        bool afterTable = false;
        for (size_t p = 0; p < s.paras.size(); ++p) {
            const long end = long(s.text.find('\r', size_t(start)));
            // The empty paragraph a document must end with after a table takes no room: where
            // the table fills its last page, it would start a blank one of its own.
            const bool closing = story == 0 && p + 1 == s.paras.size() && afterTable && end == start;
            Paragraph(parent, s, start, end, s.paras[p], closing);
            // A table is a paragraph holding exactly one object character whose format names a
            // table, the same test Paragraph makes.
            afterTable = end - start == 1 && s.text[size_t(start)] == ObjectChar && Fmt(s, start).object == ObjectKind::Table;
            start = end + 1;
        }
    }

    // Failures are gathered while the body goes on; WriteDocx then reports the first and gives up
    // the file.
    std::vector<wxString> Errors;
    bool anyToc = false; // a table of contents never updated, for the reader to fill
    // File extensions of the pictures stored so far, from which WriteDocx declares the image
    // content types.
    std::set<wxString> m_extensions;

private:
    // fmt holds one format index per character, not per run, so any position can be looked up
    // directly.
    const CharFormat& Fmt(const kxword::Story& s, long i) const { return m_doc.formats[size_t(s.fmt[size_t(i)])]; }

    // Writes the characters [start, end) in one of three ways: as a table, as the paragraphs of an
    // updated table of contents, or as one ordinary paragraph split into runs.
    void Paragraph(Node parent, const kxword::Story& s, long start, long end, const ParaFormat& pf, bool closing = false)
    {
        if (end - start == 1 && s.text[size_t(start)] == ObjectChar && Fmt(s, start).object == ObjectKind::Table) {
            Table(parent, m_doc.tables[size_t(Fmt(s, start).objectIndex)]);
            // The table stands in place of its paragraph. A section break, however, needs
            // paragraph properties to sit in, so an otherwise empty paragraph follows the table;
            // its object character reaches Object, which writes nothing for a table.
            if (!pf.sectionBreak)
                return;
        }
        if (const Toc* toc = ListedTocAt(m_doc, s, start, end)) {
            TocParagraphs(parent, *toc, pf);
            return;
        }
        Node p = Element(parent, "w:p");
        ParagraphProps(p, pf, closing);
        Node container = p;
        int link = -1;
        long i = start;
        while (i < end) {
            const int fmtIndex = s.fmt[size_t(i)];
            const CharFormat& f = m_doc.formats[size_t(fmtIndex)];
            // The hyperlink element stays open while the link index is the same, so one link over
            // differently formatted runs is one element. Back at -1, runs go directly into the
            // paragraph again.
            if (f.link != link) {
                link = f.link;
                container = p;
                if (link >= 0) {
                    container = Element(p, "w:hyperlink");
                    const wxString& target = m_doc.links[size_t(link)];
                    // "#intro" points into the document and becomes the anchor "intro"; any other
                    // target is stored as an external relationship and named by its id.
                    if (target.StartsWith("#"))
                        container.AddAttribute("w:anchor", target.Mid(1));
                    else
                        container.AddAttribute("r:id", m_rels.AddExternal(wxString(RelBase) + "hyperlink", target));
                }
            }
            if (f.object != ObjectKind::None) {
                Object(container, f);
                // An object stands for exactly one character, so neighbours that share a format
                // are still written one by one.
                ++i;
                continue;
            }
            // Takes the longest stretch with the same format index. The character at i always
            // belongs to it, so j ends beyond i and the loop moves on.
            long j = i;
            while (j < end && s.fmt[size_t(j)] == fmtIndex)
                ++j;
            Run(container, f, s.text, size_t(i), size_t(j));
            i = j;
        }
    }

    // Writes a field's opening, its instruction and the separator; the caller must add the shown
    // result and the end mark, or the field stays open. Levels 1 to 3 give the instruction TOC \o
    // "1-3".
    void TocFieldStart(Node parent, const Toc& toc, bool dirty)
    {
        Node r = Element(parent, "w:r");
        Node begin = Element(r, "w:fldChar", {{"w:fldCharType", "begin"}});
        // Asks the reader to work the field out again on opening; used when there are no entries
        // to show.
        if (dirty)
            begin.AddAttribute("w:dirty", "true");
        wxString instr = wxString::Format(" TOC \\o \"%ld-%ld\" ", toc.upper, toc.lower);
        if (toc.hyperlinks)
            instr += "\\h ";
        PreservedText(Element(parent, "w:r"), "w:instrText", instr);
        Attr(Element(parent, "w:r"), "w:fldChar", "w:fldCharType", "separate");
    }

    // An updated table of contents: its field runs from the first entry's paragraph to the
    // last's, one paragraph an entry in the contents style of its level.
    void TocParagraphs(Node parent, const Toc& toc, const ParaFormat& pf)
    {
        for (size_t k = 0; k < toc.entries.size(); ++k) {
            const TocEntry& entry = toc.entries[k];
            const bool last = k + 1 == toc.entries.size();
            Node p = Element(parent, "w:p");
            Node pPr = Element(p, "w:pPr");
            // StylesXml defines the contents styles TOC1 to TOC9 only, so a level of 12 uses TOC9.
            Attr(pPr, "w:pStyle", "w:val", wxString::Format("TOC%ld", std::clamp(entry.level, 1L, 9L)));
            // A section ends with the paragraph that carries its properties, so the break has to
            // wait for the last entry.
            if (last && pf.sectionBreak)
                Section(pPr);
            // With a single entry the field opens and closes in the same paragraph.
            if (k == 0)
                TocFieldStart(p, toc, false);
            // Run turns the tab into a tab element, and the right-aligned tab stop of the contents
            // style then moves the page number to the margin.
            Run(p, CharFormat(), entry.text + wxS('\t') + wxString::Format("%ld", entry.page));
            if (last)
                Attr(Element(p, "w:r"), "w:fldChar", "w:fldCharType", "end");
        }
    }

    // closing: the paragraph takes no room, its mark hidden and a line of a point.
    void ParagraphProps(Node p, const ParaFormat& pf, bool closing = false)
    {
        // Built-in headings are negative: -2 gives Heading1 and -10 gives Heading9. A positive
        // number n names the style "Own" plus n, which StylesXml writes for entry n - 1 of the
        // styles. With 0 or -1 no style is named and the default, Normal, applies.
        Node pPr = Element(p, "w:pPr");
        if (pf.style <= -2 && pf.style >= -10)
            Attr(pPr, "w:pStyle", "w:val", "Heading" + Int(-pf.style - 1));
        else if (pf.style > 0)
            Attr(pPr, "w:pStyle", "w:val", "Own" + Int(pf.style));
        if (pf.keepWithNext == 1)
            Element(pPr, "w:keepNext");
        if (pf.keepTogether == 1)
            Element(pPr, "w:keepLines");
        // List numbers count from 1, matching the w:num entries of NumberingXml; 0 means no list.
        if (pf.numId > 0) {
            Node num = Element(pPr, "w:numPr");
            Attr(num, "w:ilvl", "w:val", Int(pf.level));
            Attr(num, "w:numId", "w:val", Int(pf.numId));
        }
        // In the order the schema gives: spacing before the indents, the mark's properties
        // before a section's.
        if (closing) {
            Element(pPr, "w:spacing", {{"w:before", "0"}, {"w:after", "0"}, {"w:line", "20"}, {"w:lineRule", "exact"}});
        } else if (pf.spaceBefore >= 0 || pf.spaceAfter >= 0 || pf.lineRule == 0) {
            // Negative spacing means not set and leaves the value to the style, while 0 is written
            // and overrides it. The same holds for the indents below.
            Node spacing = Element(pPr, "w:spacing");
            if (pf.spaceBefore >= 0)
                spacing.AddAttribute("w:before", Twips(pf.spaceBefore));
            if (pf.spaceAfter >= 0)
                spacing.AddAttribute("w:after", Twips(pf.spaceAfter));
            if (pf.lineRule == 0) {
                // With the "auto" rule 240 stands for one line, so this is single spacing. Other
                // line rules write nothing here.
                spacing.AddAttribute("w:line", "240");
                spacing.AddAttribute("w:lineRule", "auto");
            }
        }
        if (pf.leftIndent >= 0 || pf.rightIndent >= 0) {
            Node ind = Element(pPr, "w:ind");
            if (pf.leftIndent >= 0)
                ind.AddAttribute("w:left", Twips(pf.leftIndent));
            if (pf.rightIndent >= 0)
                ind.AddAttribute("w:right", Twips(pf.rightIndent));
        }
        static const char* const jc[] = {"left", "center", "right", "both"};
        // The bounds keep an unset alignment from indexing outside jc; the style then decides.
        if (pf.align >= 0 && pf.align <= 3)
            Attr(pPr, "w:jc", "w:val", jc[pf.align]);
        if (closing) {
            const Node mark = Element(pPr, "w:rPr");
            Element(mark, "w:vanish");
            Attr(mark, "w:sz", "w:val", "2");
        }
        if (pf.sectionBreak)
            Section(pPr);
    }

public:
    // Called for each section break from within paragraph properties, and once more by WriteDocx
    // for the section that ends the document. The calls come in document order, which is how the
    // first section is recognised. The sections share one page setup.
    void Section(Node parent)
    {
        const bool first = m_sections++ == 0;
        Node sect = Element(parent, "w:sectPr");
        // The page numbers run through every section; without them on the first page, only
        // the document's first page goes without, as the word processor does for the section
        // it adds them to.
        if (m_footer.size())
            Element(sect, "w:footerReference", {{"w:type", "default"}, {"r:id", m_footer}});
        const PageSetup& pg = m_doc.page;
        // Width and height go out as they are and are not swapped for landscape; orientation adds
        // only the mark.
        Node size = Element(sect, "w:pgSz", {{"w:w", Twips(pg.width)}, {"w:h", Twips(pg.height)}});
        if (pg.orientation == 1)
            size.AddAttribute("w:orient", "landscape");
        Element(sect, "w:pgMar", {{"w:top", Twips(pg.top)}, {"w:right", Twips(pg.right)}, {"w:bottom", Twips(pg.bottom)},
                                  {"w:left", Twips(pg.left)}, {"w:header", Twips(pg.header)},
                                  {"w:footer", Twips(pg.footer)}, {"w:gutter", "0"}});
        // Asks for a first page of its own kind. As no footer of that kind is referenced, the page
        // shows none.
        if (first && m_doc.pageNumberAlign >= 0 && !m_doc.pageNumberFirst)
            Element(sect, "w:titlePg");
    }
    // Relationship id of the footer, empty when there are no page numbers. It must be set before
    // Story runs, because section breaks inside the text read it.
    wxString m_footer;

private:
    int m_sections = 0;

    void Run(Node parent, const CharFormat& f, const wxString& text) { Run(parent, f, text, 0, text.length()); }

    // The characters [from, to) of text: tabs and breaks as elements of their own.
    void Run(Node parent, const CharFormat& f, const wxString& text, size_t from, size_t to)
    {
        const Node r = Element(parent, "w:r");
        RunProps(r, f);
        // Start of the plain text not yet written; flush writes from here up to a given position
        // and skips empty stretches. For "a\tb" it writes "a", then the tab element, moves plain
        // to 2, and the last flush writes "b".
        size_t plain = from;
        const auto flush = [&](size_t end) {
            if (end > plain) {
                const Node t = Element(r, "w:t", {{"xml:space", "preserve"}});
                t.Stream().Text(t, text, plain, end);
            }
        };
        for (size_t i = from; i < to; ++i) {
            const wxUniChar ch = text[i];
            // These characters would not act as breaks inside a text element: a vertical tab
            // stands for a line break, a form feed for a page break.
            if (ch == '\v' || ch == '\f' || ch == '\t') {
                flush(i);
                plain = i + 1;
                if (ch == '\t')
                    Element(r, "w:tab");
                else if (ch == '\f')
                    Attr(r, "w:br", "w:type", "page");
                else
                    Element(r, "w:br");
            }
        }
        flush(to);
    }

    // Negative switches and colours mean not set and are left to the style, while 0 is written as
    // off, so a run can be light inside a bold heading. Sizes become whole half points: 10.7
    // points give 21, and the 1e-6 keeps a value like 10.4999999 from falling from 21 to 20.
    static void RunProps(Node r, const CharFormat& f)
    {
        Node rPr = Element(r, "w:rPr");
        if (!f.name.empty())
            Element(rPr, "w:rFonts", {{"w:ascii", f.name}, {"w:hAnsi", f.name}, {"w:eastAsia", f.name}, {"w:cs", f.name}});
        if (f.bold >= 0)
            Attr(rPr, "w:b", "w:val", f.bold ? "1" : "0");
        if (f.italic >= 0)
            Attr(rPr, "w:i", "w:val", f.italic ? "1" : "0");
        if (f.strike >= 0)
            Attr(rPr, "w:strike", "w:val", f.strike ? "1" : "0");
        if (f.color >= 0)
            Attr(rPr, "w:color", "w:val", Hex(f.color));
        // Sizes are written in half points, never rounded up: an export scales a slide's text
        // to a size between them, in a box fitted to the text at that size, where text a little
        // larger wraps once more and its last line is lost below the box.
        if (f.size > 0)
            Attr(rPr, "w:sz", "w:val", Int(static_cast<long long>(std::max(1.0, std::floor(f.size * 2 + 1e-6)))));
        if (f.underline >= 0)
            Attr(rPr, "w:u", "w:val", f.underline ? "single" : "none");
        // Superscript wins if both are set, as one run can hold just one vertical alignment.
        if (f.superscript || f.subscript)
            Attr(rPr, "w:vertAlign", "w:val", f.superscript ? "superscript" : "subscript");
        // A link without a colour of its own gets the usual blue. An underline choice of the run
        // is respected, off included; the tests for negative values also keep either element from
        // being written twice.
        if (f.link >= 0 && f.color < 0) {
            Attr(rPr, "w:color", "w:val", "0563C1");
            if (f.underline < 0)
                Attr(rPr, "w:u", "w:val", "single");
        }
    }

    // Writes the table's properties, then its column grid, then the rows. Each cell's content
    // comes from Story, so cells can hold whatever the main text can, further tables included.
    void Table(Node parent, const kxword::Table& t)
    {
        Node tbl = Element(parent, "w:tbl");
        Node pr = Element(tbl, "w:tblPr");
        // Type 2 is a percentage, written in fiftieths of a percent, so 50 becomes 2500; type 3 is
        // a length in points. Anything else leaves the width to the reader.
        if (t.preferredWidthType == 2)
            Element(pr, "w:tblW", {{"w:w", wxString::Format("%ld", std::lround(t.preferredWidth * 50))}, {"w:type", "pct"}});
        else if (t.preferredWidthType == 3)
            Element(pr, "w:tblW", {{"w:w", Twips(t.preferredWidth)}, {"w:type", "dxa"}});
        else
            Element(pr, "w:tblW", {{"w:w", "0"}, {"w:type", "auto"}});
        if (t.borders) {
            Node b = Element(pr, "w:tblBorders");
            for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
                Element(b, side, {{"w:val", "single"}, {"w:sz", "4"}, {"w:space", "0"}, {"w:color", "auto"}});
        }
        Node grid = Element(tbl, "w:tblGrid");
        // The widths are worked out against the space between the page margins: a page 612 points
        // wide with margins of 72 leaves 468.
        for (double w : ColumnWidths(t, m_doc.page.width - m_doc.page.left - m_doc.page.right))
            Attr(grid, "w:gridCol", "w:w", Twips(w));
        for (const Row& row : t.rows) {
            Node tr = Element(tbl, "w:tr");
            Node trPr = Element(tr, "w:trPr");
            if (!t.allowPageBreaks)
                Element(trPr, "w:cantSplit");
            double height = row.height;
            long rule = row.heightRule;
            // The row's own height wins. Without one, the first cell that has a height lends it to
            // the row together with its rule; later cells are passed over because height is then
            // positive.
            for (const Cell& c : row.cells)
                if (c.height > 0 && height <= 0) {
                    height = c.height;
                    rule = c.heightRule;
                }
            // Rule 0 lets the row fit its content, so no height is written; 2 fixes the height and
            // other rules make it a minimum.
            if (height > 0 && rule != 0)
                Element(trPr, "w:trHeight", {{"w:val", Twips(height)}, {"w:hRule", rule == 2 ? "exact" : "atLeast"}});
            for (const Cell& c : row.cells) {
                Node tc = Element(tr, "w:tc");
                Node tcPr = Element(tc, "w:tcPr");
                Element(tcPr, "w:tcW", {{"w:w", "0"}, {"w:type", "auto"}});
                if (c.span > 1)
                    Attr(tcPr, "w:gridSpan", "w:val", wxString::Format("%d", c.span));
                // Object reads this depth to place canvas shapes differently inside cells. It is a
                // counter rather than a flag so that leaving a nested table does not end the outer
                // cell.
                ++m_cellDepth;
                Story(tc, c.story);
                --m_cellDepth;
            }
        }
    }

    // Writes what one object character stands for: a table of contents without entries, or a
    // shape, picture or canvas. Other kinds write nothing, which Paragraph relies on for a table
    // with a section break.
    void Object(Node parent, const CharFormat& f)
    {
        if (f.object == ObjectKind::Toc) {
            const Toc& toc = m_doc.tocs[size_t(f.objectIndex)];
            // Tells WriteDocx to have the settings ask for an update of fields.
            anyToc = true;
            TocFieldStart(parent, toc, true);
            // A result to replace: some readers drop a table of contents whose field shows
            // nothing, and then have none to update.
            kxopc::TextElement(Element(parent, "w:r"), "w:t", _("Update this table of contents to list its entries."));
            Attr(Element(parent, "w:r"), "w:fldChar", "w:fldCharType", "end");
            return;
        }
        if (f.object != ObjectKind::Shape)
            return;
        const Shape& sh = m_doc.shapes[size_t(f.objectIndex)];
        // A shape with a negative type leaves no trace, not even an empty run, since this test
        // comes before the run is opened.
        if (sh.type < 0)
            return;
        Node r = Element(parent, "w:r");
        if (sh.inlineShape) {
            Node inl = Element(Element(r, "w:drawing"), "wp:inline");
            // Local copies, because Picture may fill in the size. That has to happen before the
            // extent is written: the stream runs forward, and the extent comes ahead of the
            // picture.
            double w = sh.width, h = sh.height;
            Picture(Node(), sh, w, h); // the size only
            Element(inl, "wp:extent", {{"cx", Emu(w)}, {"cy", Emu(h)}});
            Element(inl, "wp:docPr", {{"id", NextId()}, {"name", "Picture"}, {"descr", sh.alternativeText}});
            Node data = GraphicData(inl, "http://schemas.openxmlformats.org/drawingml/2006/picture");
            // The picture is already stored by now, so this call only writes the reference to it.
            Picture(data, sh, w, h);
            return;
        }
        const bool group = sh.type == 20;
        double w = sh.width, h = sh.height;
        if (sh.type == 13)
            Picture(Node(), sh, w, h);
        Node alt = Element(r, "mc:AlternateContent");
        // Requires names a namespace prefix: a reader that knows it takes this branch, others take
        // the fallback. WriteDocx declares these prefixes on the root element.
        Node choice = Element(alt, "mc:Choice", {{"Requires", group ? "wpc" : "wps"}});
        Node anchor = Anchor(choice, sh, f.objectIndex, w, h);
        if (group) {
            // A drawing canvas for the readers that know one; for the others, each of its
            // shapes placed on its own where the canvas puts it, in the canvas's order. Not as
            // a group: a reader that draws groups may still draw the text of a grouped text box
            // in a table cell without its list numbers, and a slide's canvas sits in a cell.
            Node wpc = Element(GraphicData(anchor, "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"), "wpc:wpc");
            Element(wpc, "wpc:bg");
            Element(wpc, "wpc:whole");
            CanvasItems(wpc, sh);
            // In a table cell the word processor takes the margins a shape is placed from for
            // the cell's, and so does such a reader for the shape, but not always for the text
            // it draws in it: placed from the cell's column and from the paragraph, at the
            // cell's top as the canvas is, the two stay together.
            const bool cell = m_cellDepth > 0;
            // Inside a cell, position base 0 ("margin") is swapped for 2, which is "column" across
            // and "paragraph" down. Other bases pass through as they are.
            PlacedCanvasItems(Element(alt, "mc:Fallback"), sh, sh, f.objectIndex, cell && sh.relativeH == 0 ? 2 : sh.relativeH,
                              cell && sh.relativeV == 0 ? 2 : sh.relativeV);
            return;
        }
        if (sh.type == 13) {
            Node data = GraphicData(anchor, "http://schemas.openxmlformats.org/drawingml/2006/picture");
            Picture(data, sh, w, h);
        } else {
            Node data = GraphicData(anchor, "http://schemas.microsoft.com/office/word/2010/wordprocessingShape");
            ShapeBody(data, sh, w, h, false);
        }
        // Readers without drawing shapes keep the text of a text box.
        Node fallback = Element(alt, "mc:Fallback");
        // A text box has its story written a second time here. Shapes inside it get fresh ids on
        // this pass, while their pictures reuse the stored files.
        if (sh.story >= 0) {
            Node pict = Element(fallback, "w:pict");
            Node rect = Element(pict, "v:rect", {{"style", "position:absolute;margin-left:" + Points(sh.left) + "pt;margin-top:" + Points(sh.top) +
                                                                   "pt;width:" + Points(w) + "pt;height:" + Points(h) + "pt"}});
            Story(Element(Element(rect, "v:textbox"), "w:txbxContent"), sh.story);
        }
    }

    Node Anchor(Node parent, const Shape& sh, int index, double w, double h)
    {
        return Anchor(parent, sh, index, sh.left, sh.top, w, h, sh.relativeH, sh.relativeV);
    }

    // Wrapped as sh is, at (left, top) from relativeH and relativeV.
    Node Anchor(Node parent, const Shape& sh, int index, double left, double top, double w, double h, long relativeH,
                long relativeV)
    {
        // wrapDistance is ordered left, top, right, bottom, but the attributes run top, bottom,
        // left, right, hence the indexes 1, 3, 0, 2. relativeHeight sets the stacking order; taken
        // from the rising id counter, it puts later shapes above earlier ones.
        Node anchor = Element(Element(parent, "w:drawing"), "wp:anchor",
                                  {{"distT", Emu(sh.wrapDistance[1])}, {"distB", Emu(sh.wrapDistance[3])},
                                   {"distL", Emu(sh.wrapDistance[0])}, {"distR", Emu(sh.wrapDistance[2])},
                                   {"simplePos", "0"}, {"relativeHeight", NextId()},
                                   {"behindDoc", sh.wrapType == 5 ? "1" : "0"}, {"locked", "0"},
                                   {"layoutInCell", "1"}, {"allowOverlap", "1"}});
        Element(anchor, "wp:simplePos", {{"x", "0"}, {"y", "0"}});
        // Indexed by the document's position bases. The clamps below keep unknown values inside
        // the tables: 9 is treated as 7 and -1 as 0.
        static const char* const hRel[] = {"margin", "page", "column", "character", "leftMargin", "rightMargin", "insideMargin", "outsideMargin"};
        static const char* const vRel[] = {"margin", "page", "paragraph", "line", "topMargin", "bottomMargin", "insideMargin", "outsideMargin"};
        kxopc::TextElement(Element(anchor, "wp:positionH", {{"relativeFrom", hRel[std::clamp(relativeH, 0L, 7L)]}}),
                           "wp:posOffset", Offset(left));
        kxopc::TextElement(Element(anchor, "wp:positionV", {{"relativeFrom", vRel[std::clamp(relativeV, 0L, 7L)]}}),
                           "wp:posOffset", Offset(top));
        Element(anchor, "wp:extent", {{"cx", Emu(w)}, {"cy", Emu(h)}});
        Element(anchor, "wp:effectExtent", {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
        // Types 0 to 2 are all written as square wrapping with text on both sides. Types 3 and 5
        // both end in no wrapping; what sets 5 apart is the behindDoc attribute above.
        switch (sh.wrapType) {
        case 0: case 1: case 2: Attr(anchor, "wp:wrapSquare", "wrapText", "bothSides"); break;
        case 4: Element(anchor, "wp:wrapTopAndBottom"); break;
        default: Element(anchor, "wp:wrapNone"); break;
        }
        Element(anchor, "wp:docPr", {{"id", NextId()}, {"name", "Shape " + Int(index + 1)},
                                     {"descr", sh.alternativeText}});
        return anchor;
    }

    // Writes the items of a canvas, or of a group inside one, in their stored order, calling
    // itself for nested groups. Items of negative type are left out.
    void CanvasItems(Node parent, const Shape& canvas)
    {
        for (int item : canvas.items) {
            const Shape& child = m_doc.shapes[size_t(item)];
            if (child.type < 0)
                continue;
            if (child.type == 13) {
                double cw = child.width, ch = child.height;
                // Fills in a missing size first; the next call then writes the picture, with an
                // offset if the child has a parent.
                Picture(Node(), child, cw, ch);
                Picture(parent, child, cw, ch);
            } else if (child.type == 6) {
                // A group keeps its members' canvas positions: its child space is its own box.
                Node grp = Element(parent, "wpg:grpSp");
                Element(grp, "wpg:cNvGrpSpPr");
                Node xfrm = Element(Element(grp, "wpg:grpSpPr"), "a:xfrm");
                Element(xfrm, "a:off", {{"x", Emu(child.left)}, {"y", Emu(child.top)}});
                Element(xfrm, "a:ext", {{"cx", Emu(child.width)}, {"cy", Emu(child.height)}});
                Element(xfrm, "a:chOff", {{"x", Emu(child.left)}, {"y", Emu(child.top)}});
                Element(xfrm, "a:chExt", {{"cx", Emu(child.width)}, {"cy", Emu(child.height)}});
                CanvasItems(grp, child);
            } else {
                // The final true makes the shape write its own position, since an item has no
                // anchor to carry it.
                ShapeBody(parent, child, child.width, child.height, true);
            }
        }
    }

    // The shapes of a canvas (and of its groups) each on an anchor of its own, placed and
    // wrapped as the canvas is; the items' positions are the canvas's own.
    void PlacedCanvasItems(Node parent, const Shape& canvas, const Shape& items, int index, long relativeH, long relativeV)
    {
        // Groups are flattened: the recursion changes items but keeps canvas, so position and
        // wrapping still come from the outer canvas.
        for (int item : items.items) {
            const Shape& child = m_doc.shapes[size_t(item)];
            if (child.type < 0)
                continue;
            if (child.type == 6) {
                PlacedCanvasItems(parent, canvas, child, index, relativeH, relativeV);
                continue;
            }
            double cw = child.width, ch = child.height;
            if (child.type == 13)
                Picture(Node(), child, cw, ch);
            // Item positions count from the canvas's corner, so they are added to the canvas's
            // own: a canvas at 36 points and a child at 10 put the anchor at 46.
            Node anchor = Anchor(parent, canvas, index, canvas.left + child.left, canvas.top + child.top, cw, ch, relativeH, relativeV);
            // The last argument is false because the anchor already holds the position; an offset
            // inside the picture or shape would count it twice.
            if (child.type == 13)
                Picture(GraphicData(anchor, "http://schemas.openxmlformats.org/drawingml/2006/picture"), child, cw, ch, false);
            else
                ShapeBody(GraphicData(anchor, "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"), child, cw, ch, false);
        }
    }

    // Returns the element the drawing itself goes into; uri tells the reader which kind of content
    // to expect there. The caller must have written the extent and the docPr element before, as
    // these come first in the drawing.
    Node GraphicData(Node parent, const char* uri)
    {
        Element(parent, "wp:cNvGraphicFramePr");
        Node graphic = Element(parent, "a:graphic");
        graphic.AddAttribute("xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main");
        return Element(graphic, "a:graphicData", {{"uri", uri}});
    }

    // Writes one drawing shape in fixed order: geometry, fill, outline, text, text box settings.
    // With inGroup it carries its own id and offset; otherwise the surrounding anchor has both and
    // the offset stays 0.
    void ShapeBody(Node parent, const Shape& sh, double w, double h, bool inGroup)
    {
        Node wsp = Element(parent, "wps:wsp");
        if (inGroup)
            Element(wsp, "wps:cNvPr", {{"id", NextId()}, {"name", "Shape"}, {"descr", sh.alternativeText}});
        if (sh.story >= 0)
            Element(wsp, "wps:cNvSpPr", {{"txBox", "1"}});
        else
            Element(wsp, "wps:cNvSpPr");
        Node spPr = Element(wsp, "wps:spPr");
        Node xfrm = Element(spPr, "a:xfrm");
        Element(xfrm, "a:off", {{"x", inGroup ? Emu(sh.left) : std::string("0")}, {"y", inGroup ? Emu(sh.top) : std::string("0")}});
        Element(xfrm, "a:ext", {{"cx", Emu(w)}, {"cy", Emu(h)}});
        const wxString preset = kxsheet::PresetGeometry(sh.autoShapeType);
        // Type 9 is always drawn as a line. A shape type without a known geometry becomes a
        // rectangle.
        Node av = Element(Element(spPr, "a:prstGeom", {{"prst", sh.type == 9 ? wxString("line") : preset.empty() ? wxString("rect") : preset}}), "a:avLst");
        if (sh.type != 9 && !preset.empty()) {
            // Shapes with one adjustment name it without a number.
            static const wxString single[] = {"roundRect", "parallelogram", "trapezoid", "octagon", "triangle", "plus",
                                              "can", "cube", "bevel", "foldedCorner", "smileyFace", "donut", "noSmoking",
                                              "sun", "moon", "plaque", "bracketPair", "bracePair", "leftBracket",
                                              "rightBracket", "homePlate", "chevron", "star4", "star5", "star8", "star16",
                                              "star24", "star32", "hexagon"};
            const bool one = std::find(std::begin(single), std::end(single), preset) != std::end(single);
            // Adjustments are fractions written in hundred-thousandths, so 0.25 becomes 25000.
            // Adjustment 1 is called "adj" for the shapes listed above and "adj1" for the others.
            // A shape that fell back to a rectangle does not get here, as its values belong to
            // another geometry.
            for (const auto& [index, value] : sh.adjustments)
                Element(av, "a:gd", {{"name", one && index == 1 ? wxString("adj") : wxString::Format("adj%ld", index)},
                                     {"fmla", wxString::Format("val %lld", std::llround(value * 100000))}});
        }
        if (sh.fillVisible && sh.type != 9 && !sh.fillPicture.empty()) {
            Shape source;
            source.picture = sh.fillPicture;
            double pw = 1, ph = 1;
            Picture(Node(), source, pw, ph);
            // No entry means the decoding failed; Picture has already recorded the error, and the
            // shape gets no fill.
            if (const auto m = m_media.find(sh.fillPicture); m != m_media.end()) {
                Node fill = Element(spPr, "a:blipFill", {{"dpi", "0"}, {"rotWithShape", "1"}});
                Node blip = Element(fill, "a:blip", {{"r:embed", m->second.rel}});
                // The file stores opacity, not transparency: 0.25 transparent becomes 75000 of
                // 100000.
                if (sh.fillTransparency > 0)
                    Element(blip, "a:alphaModFix", {{"amt", wxString::Format("%ld", std::lround((1 - sh.fillTransparency) * 100000))}});
                if (sh.fillTiled)
                    Element(fill, "a:tile", {{"tx", "0"}, {"ty", "0"}, {"sx", "100000"}, {"sy", "100000"}, {"flip", "none"}, {"algn", "tl"}});
                else
                    Element(Element(fill, "a:stretch"), "a:fillRect");
            } else {
                Element(spPr, "a:noFill");
            }
        } else if (sh.fillVisible && sh.type != 9) {
            Node colour = Attr2(Element(spPr, "a:solidFill"), "a:srgbClr", Hex(sh.fillColor));
            if (sh.fillTransparency > 0)
                Attr(colour, "a:alpha", "val", wxString::Format("%ld", std::lround((1 - sh.fillTransparency) * 100000)));
        } else {
            Element(spPr, "a:noFill");
        }
        // The weight is written even for an invisible outline, which is then switched off by its
        // empty fill.
        Node ln = Element(spPr, "a:ln", {{"w", Emu(sh.lineWeight)}});
        if (sh.lineVisible)
            Attr2(Element(ln, "a:solidFill"), "a:srgbClr", Hex(sh.lineColor));
        else
            Element(ln, "a:noFill");
        if (sh.story >= 0)
            Story(Element(Element(wsp, "wps:txbx"), "w:txbxContent"), sh.story);
        // Word's anchors from 1: top, top baseline, middle, bottom, bottom baseline.
        static const char* const anchors[] = {"t", "t", "t", "ctr", "b", "b"};
        // margins is ordered left, top, right, bottom. The anchor value is clamped to the table,
        // so 0 or less means top and more than 5 means bottom.
        Element(wsp, "wps:bodyPr", {{"lIns", Emu(sh.margins[0])}, {"tIns", Emu(sh.margins[1])}, {"rIns", Emu(sh.margins[2])},
                                    {"bIns", Emu(sh.margins[3])}, {"anchor", anchors[std::clamp(sh.verticalAnchor, 0L, 5L)]}});
    }

    // Like Attr, but hands back the element so that a transparency can be put inside the colour,
    // and uses the unprefixed "val" of drawing elements.
    static Node Attr2(Node parent, const char* name, kxopc::XmlText val)
    {
        return Element(parent, name, {{"val", val}});
    }

    void Picture(Node parent, const Shape& sh, double& w, double& h) { Picture(parent, sh, w, h, sh.parent >= 0); }

    // With a null parent, only fills in the size of a picture that was given none. A picture
    // in a group or canvas is placed by its offset there.
    void Picture(Node parent, const Shape& sh, double& w, double& h, bool inGroup)
    {
        // Pictures are known by path, so one used ten times is decoded and stored once.
        const auto known = m_media.find(sh.picture);
        if (known == m_media.end()) {
            double pw = 0, ph = 0;
            wxString ext, error;
            if (!m_doc.pictures->Decode(sh.picture, pw, ph, ext, error)) {
                // On failure w and h stay as they were and nothing is written. No entry is made
                // either, so a later use of the same path tries again.
                Errors.push_back(error);
                return;
            }
            // Numbered by how many pictures are stored already, so the first is image1.
            // Relationship targets are relative to the word folder, which is why Mid(5) cuts
            // "word/" and leaves "media/image1.png".
            const wxString part = wxString::Format("word/media/image%zu.%s", m_media.size() + 1, ext);
            m_package.AddFile(part, sh.picture);
            m_media[sh.picture] = {m_rels.Add(wxString(RelBase) + "image", part.Mid(5)), pw, ph};
            m_extensions.insert(ext);
        }
        const MediaRef& m = m_media[sh.picture];
        // If either measure is missing, both are replaced by the picture's own: 100 by 0 does not
        // keep the 100.
        if (w <= 0 || h <= 0) {
            w = m.width;
            h = m.height;
        }
        if (!parent)
            return;
        Node pic = Element(parent, "pic:pic");
        pic.AddAttribute("xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture");
        Node nv = Element(pic, "pic:nvPicPr");
        Element(nv, "pic:cNvPr", {{"id", NextId()}, {"name", "Picture"}, {"descr", sh.alternativeText}});
        Element(nv, "pic:cNvPicPr");
        Node fill = Element(pic, "pic:blipFill");
        Element(fill, "a:blip", {{"r:embed", m.rel}});
        Element(Element(fill, "a:stretch"), "a:fillRect");
        Node spPr = Element(pic, "pic:spPr");
        Node xfrm = Element(spPr, "a:xfrm");
        Element(xfrm, "a:off", {{"x", inGroup ? Emu(sh.left) : std::string("0")}, {"y", inGroup ? Emu(sh.top) : std::string("0")}});
        Element(xfrm, "a:ext", {{"cx", Emu(w)}, {"cy", Emu(h)}});
        Element(Element(spPr, "a:prstGeom", {{"prst", "rect"}}), "a:avLst");
    }

    // One counter feeds drawing ids and stacking heights alike. The ids therefore have gaps, but
    // none repeats within the body.
    std::string NextId() { return Int(++m_ids); }

    // The relationship id a stored picture is referenced by, and the size that Decode reported for
    // it.
    struct MediaRef
    {
        wxString rel;
        double width = 0, height = 0;
    };

    const Document& m_doc;
    kxopc::Writer& m_package;
    kxopc::Relationships& m_rels;
    std::map<wxString, MediaRef> m_media;
    int m_ids = 0;
    int m_cellDepth = 0; // the stories of table cells being written
};

// Defines the default font, Normal, nine headings, the document's own styles and, where needed,
// the contents styles. The ids must match those ParagraphProps and TocParagraphs write, or
// paragraphs lose their formatting.
std::string StylesXml(const Document& doc)
{
    XmlDocument x;
    auto* root = x.NewElement("w:styles");
    root->AddAttribute("xmlns:w", MainNs);
    x.SetRoot(root);
    XmlNode* defaults = Element(Element(Element(root, "w:docDefaults"), "w:rPrDefault"), "w:rPr");
    Element(defaults, "w:rFonts", {{"w:ascii", "Times New Roman"}, {"w:hAnsi", "Times New Roman"}, {"w:eastAsia", "Times New Roman"}, {"w:cs", "Times New Roman"}});
    // Half points again: 24 is 12 points.
    Attr(defaults, "w:sz", "w:val", "24");
    // Adds one paragraph style. size and bold apply only where font leaves them unset; outline is
    // for own styles derived from a heading, as the headings work out theirs from the id.
    auto style = [&](const wxString& id, const wxString& name, const wxString& base, const CharFormat* font, double size, bool bold,
                     long outline = -1) {
        XmlNode* s = Element(root, "w:style", {{"w:type", "paragraph"}, {"w:styleId", id}});
        if (id == "Normal")
            s->AddAttribute("w:default", "1");
        Attr(s, "w:name", "w:val", name);
        if (!base.empty())
            Attr(s, "w:basedOn", "w:val", base);
        if (id.StartsWith("Heading")) {
            Attr(s, "w:next", "w:val", "Normal");
            XmlNode* pPr = Element(s, "w:pPr");
            Element(pPr, "w:keepNext");
            Element(pPr, "w:spacing", {{"w:before", "240"}, {"w:after", "60"}});
            // Outline levels count from 0, so Heading3 gets level 2.
            Attr(pPr, "w:outlineLvl", "w:val", id.Mid(7).Trim() == "" ? "0" : wxString::Format("%ld", wxAtol(id.Mid(7)) - 1));
        } else if (outline >= 0) {
            // A style made from a heading is a heading of that level itself: not every reader
            // takes the level from the style it is based on, and tables of contents list by it.
            XmlNode* pPr = Element(s, "w:pPr");
            Element(pPr, "w:keepNext");
            Attr(pPr, "w:outlineLvl", "w:val", wxString::Format("%ld", outline));
        }
        XmlNode* rPr = Element(s, "w:rPr");
        CharFormat f = font ? *font : CharFormat();
        if (!f.name.empty())
            Element(rPr, "w:rFonts", {{"w:ascii", f.name}, {"w:hAnsi", f.name}, {"w:eastAsia", f.name}, {"w:cs", f.name}});
        // A font with bold set to 0 beats the default, so a heading can be made light.
        if (f.bold > 0 || (f.bold < 0 && bold))
            Element(rPr, "w:b");
        if (f.italic > 0)
            Element(rPr, "w:i");
        if (f.color >= 0)
            Attr(rPr, "w:color", "w:val", Hex(f.color));
        // A size of 0 from both sources writes nothing and leaves the size to the base style or
        // the document default.
        const double sz = f.size > 0 ? f.size : size;
        if (sz > 0)
            Attr(rPr, "w:sz", "w:val", wxString::Format("%ld", std::lround(sz * 2)));
    };
    // Built-in styles are keyed by negative number, -1 for Normal and -2 to -10 for the headings.
    // Null means the document holds no font for that style.
    auto fontOf = [&doc](int n) -> const CharFormat* {
        const auto it = doc.builtinStyleFonts.find(n);
        return it == doc.builtinStyleFonts.end() ? nullptr : &it->second;
    };
    style("Normal", "Normal", "", fontOf(-1), 0, false);
    static const double sizes[] = {16, 14, 13, 12, 11, 11, 11, 11, 11};
    for (int n = 1; n <= 9; ++n)
        style(wxString::Format("Heading%d", n), wxString::Format("heading %d", n), "Normal", fontOf(-1 - n), sizes[n - 1], true);
    // The outline level a style's chain of bases reaches, -1 for none; own styles are based on
    // earlier ones only, but the walk is bounded all the same.
    auto outlineOf = [&doc](long b) {
        // If Own2 is based on Own1 and Own1 on -3 (Heading2), the walk goes from 1 to -3 and
        // returns 1, the level Heading2 has. Reaching Normal (0 or -1) or a number beyond the list
        // gives -1.
        for (size_t steps = 0; steps <= doc.styles.size(); ++steps) {
            if (b < -1)
                return std::min(-b - 2, 8L);
            if (b < 1 || size_t(b) > doc.styles.size())
                return -1L;
            b = doc.styles[size_t(b - 1)].baseStyle;
        }
        return -1L;
    };
    for (size_t i = 0; i < doc.styles.size(); ++i) {
        const Style& s = doc.styles[i];
        const long b = s.baseStyle;
        // Translates the base number to a style id: 0 and -1 give Normal, -3 gives Heading2, 2
        // gives Own2.
        const wxString base = b == 0 || b == -1 ? "Normal" : b < -1 ? wxString::Format("Heading%ld", -b - 1) : wxString::Format("Own%ld", b);
        style(wxString::Format("Own%zu", i + 1), s.name, base, &s.font, 0, false, outlineOf(b));
    }
    // The contents styles of updated tables of contents: indented by level, the page number
    // at the right margin after a dotted leader.
    if (std::any_of(doc.tocs.begin(), doc.tocs.end(), [](const Toc& t) { return t.Listed(); }))
        for (int n = 1; n <= 9; ++n) {
            XmlNode* s = Element(root, "w:style", {{"w:type", "paragraph"}, {"w:styleId", wxString::Format("TOC%d", n)}});
            Attr(s, "w:name", "w:val", wxString::Format("toc %d", n));
            Attr(s, "w:basedOn", "w:val", "Normal");
            Attr(s, "w:next", "w:val", "Normal");
            XmlNode* pPr = Element(s, "w:pPr");
            // The tab stop lies at the width of the text area: 612 points less two margins of 72
            // is 468, or 9360 twentieths. Margins wider than the page give 0 rather than a
            // negative position.
            Element(Element(pPr, "w:tabs"), "w:tab",
                    {{"w:val", "right"}, {"w:leader", "dot"},
                     {"w:pos", Twips(std::max(0.0, doc.page.width - doc.page.left - doc.page.right))}});
            Element(pPr, "w:spacing", {{"w:after", Twips(TocSpaceAfter)}});
            // Level 1 starts at the margin and each further level is one TocLevelIndent deeper.
            Attr(pPr, "w:ind", "w:left", Twips(TocLevelIndent * (n - 1)));
        }
    return kxopc::Serialize(x);
}

// Writes each list as a definition with nine levels and a numbered instance that refers to it.
// Definitions count from 0 and instances from 1, so that a paragraph's numId of 0 can mean no
// list.
std::string NumberingXml(const Document& doc)
{
    XmlDocument x;
    auto* root = x.NewElement("w:numbering");
    root->AddAttribute("xmlns:w", MainNs);
    x.SetRoot(root);
    static const std::map<long, const char*> formats = {{0, "decimal"}, {1, "upperRoman"}, {2, "lowerRoman"}, {3, "upperLetter"}, {4, "lowerLetter"}, {23, "bullet"}, {-1, "none"}, {255, "none"}};
    for (size_t i = 0; i < doc.lists.size(); ++i) {
        XmlNode* abs = Element(root, "w:abstractNum", {{"w:abstractNumId", wxString::Format("%zu", i)}});
        Attr(abs, "w:multiLevelType", "w:val", "hybridMultilevel");
        for (int l = 0; l < 9; ++l) {
            const ListLevel& lv = doc.lists[i].levels[l];
            XmlNode* lvl = Element(abs, "w:lvl", {{"w:ilvl", wxString::Format("%d", l)}});
            Attr(lvl, "w:start", "w:val", wxString::Format("%ld", lv.startAt));
            const auto f = formats.find(lv.numberStyle);
            // A number style that is not in the table is written as decimal.
            Attr(lvl, "w:numFmt", "w:val", f != formats.end() ? f->second : "decimal");
            Attr(lvl, "w:suff", "w:val", lv.trailing == 1 ? "space" : lv.trailing == 2 ? "nothing" : "tab");
            wxString text = lv.numberFormat;
            // Word's list levels number with "%1"; the file's level text counts from 1 too.
            Attr(lvl, "w:lvlText", "w:val", kxopc::XmlSafeText(text));
            Attr(lvl, "w:lvlJc", "w:val", "left");
            // The text starts at least 18 points to the right of the number. With the number at 18
            // and the text at 20, the text moves to 36, giving a left indent of 720 and a hanging
            // indent of 360.
            const double text0 = std::max(lv.textPosition, lv.numberPosition + 18.0);
            Element(Element(lvl, "w:pPr"), "w:ind", {{"w:left", Twips(text0)}, {"w:hanging", Twips(text0 - lv.numberPosition)}});
            if (!lv.font.empty())
                Element(Element(lvl, "w:rPr"), "w:rFonts", {{"w:ascii", lv.font}, {"w:hAnsi", lv.font}, {"w:hint", "default"}});
        }
    }
    // A second loop, since the schema wants the definitions together ahead of the first instance.
    for (size_t i = 0; i < doc.lists.size(); ++i)
        Attr(Element(root, "w:num", {{"w:numId", wxString::Format("%zu", i + 1)}}), "w:abstractNumId", "w:val",
             wxString::Format("%zu", i));
    return kxopc::Serialize(x);
}

} // namespace

// Returns false with a reason in error for a wrong extension, for the first picture that failed,
// or when the commit fails. The checks before the commit return without calling it.
bool WriteDocx(const Document& doc, const wxString& path, wxString& error)
{
    if (!path.Lower().EndsWith(".docx")) {
        error = wxString::Format("\"%s\" does not end with .docx.", path);
        return false;
    }
    kxopc::Writer package;
    kxopc::Relationships rels;
    kxopc::ContentTypes types;
    types.AddDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
    types.AddDefault("xml", "application/xml");
    types.AddOverride("word/document.xml", DocType);
    types.AddOverride("word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
    types.AddOverride("word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
    rels.Add(wxString(RelBase) + "styles", "styles.xml");
    rels.Add(wxString(RelBase) + "settings", "settings.xml");
    // The numbering part, its relationship and its content type are added together or not at all;
    // paragraphs refer to its lists by number.
    if (!doc.lists.empty()) {
        rels.Add(wxString(RelBase) + "numbering", "numbering.xml");
        types.AddOverride("word/numbering.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
        package.AddPart("word/numbering.xml", NumberingXml(doc));
    }
    Writer w(doc, package, rels);
    if (doc.pageNumberAlign >= 0) {
        // Done before the body is written, because each section refers to the footer by this id.
        w.m_footer = rels.Add(wxString(RelBase) + "footer", "footer1.xml");
        types.AddOverride("word/footer1.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml");
        XmlDocument fx;
        auto* ftr = fx.NewElement("w:ftr");
        ftr->AddAttribute("xmlns:w", MainNs);
        fx.SetRoot(ftr);
        XmlNode* p = Element(ftr, "w:p");
        static const char* const jc[] = {"left", "center", "right", "inside", "outside"};
        // Five alignments here against four for paragraphs: "inside" and "outside" depend on the
        // side of the sheet. Values out of range are clamped to the nearest end.
        Attr(Element(p, "w:pPr"), "w:jc", "w:val", jc[std::clamp(doc.pageNumberAlign, 0L, 4L)]);
        Attr(Element(p, "w:r"), "w:fldChar", "w:fldCharType", "begin");
        kxopc::TextElement(Element(p, "w:r"), "w:instrText", " PAGE ")->AddAttribute("xml:space", "preserve");
        Attr(Element(p, "w:r"), "w:fldChar", "w:fldCharType", "separate");
        // A result to show until the reader works out the real page number.
        kxopc::TextElement(Element(p, "w:r"), "w:t", "1");
        Attr(Element(p, "w:r"), "w:fldChar", "w:fldCharType", "end");
        package.AddPart("word/footer1.xml", kxopc::Serialize(fx));
    }

    kxopc::XmlStream x;
    // On the large side of what the body takes: a paragraph's properties and run, a shape's
    // anchor and fallback, its text apart.
    size_t expected = 64u << 10;
    for (const auto& story : doc.stories)
        expected += 2 * story->text.length() + 512 * story->paras.size();
    // Only an estimate of the final size: a story of 1000 characters in 10 paragraphs adds 2000 +
    // 5120 to the starting 64 KB, and each shape another 4096.
    x.Reserve(expected + 4096 * doc.shapes.size());
    const Node root = x.Root("w:document");
    // The body's elements use these prefixes without declaring them, apart from a and pic, which
    // the drawings declare again. They are added before the body element, while the root can still
    // take attributes.
    const std::pair<const char*, const char*> ns[] = {
        {"xmlns:w", MainNs},
        {"xmlns:r", kxopc::OfficeRelsNamespace},
        {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
        {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
        {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
        {"xmlns:wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
        {"xmlns:wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"},
        {"xmlns:wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"},
        {"xmlns:mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
        {"xmlns:v", "urn:schemas-microsoft-com:vml"},
        {"mc:Ignorable", ""}};
    for (const auto& [k, v] : ns)
        if (*v)
            root.AddAttribute(k, v);
    const Node body = Element(root, "w:body");
    // This one call writes the whole text, reaching cells and text boxes from within it.
    // Afterwards the relationships, extensions and anyToc are complete and may be used.
    w.Story(body, 0);
    // The last section's properties belong directly in the body, after its last paragraph.
    w.Section(body);
    if (!w.Errors.empty()) {
        error = w.Errors.front();
        return false;
    }
    // The extension also serves as the image subtype, so png gives image/png. The set names each
    // extension once, however many pictures share it.
    for (const wxString& ext : w.m_extensions)
        types.AddDefault(ext, "image/" + ext);
    package.AddPart("word/document.xml", x.Finish());
    package.AddPart("word/styles.xml", StylesXml(doc));
    {
        XmlDocument sx;
        auto* settings = sx.NewElement("w:settings");
        settings->AddAttribute("xmlns:w", MainNs);
        sx.SetRoot(settings);
        // Fields written here carry no result yet; the reader updates them on opening.
        if (w.anyToc)
            Attr(settings, "w:updateFields", "w:val", "true");
        // 720 twentieths are 36 points, half an inch between default tab stops.
        Attr(settings, "w:defaultTabStop", "w:val", "720");
        // Without this setting the word processor opens the file in a compatibility mode with
        // older layout rules.
        Element(Element(settings, "w:compat"), "w:compatSetting",
                {{"w:name", "compatibilityMode"}, {"w:uri", "http://schemas.microsoft.com/office/word"}, {"w:val", "15"}});
        package.AddPart("word/settings.xml", kxopc::Serialize(sx));
    }
    package.AddPart("word/_rels/document.xml.rels", rels.Xml());
    // The package has its own relationships, separate from those of the document part: their
    // targets start at the package root, hence the full "word/document.xml".
    kxopc::Relationships top;
    top.Add(kxopc::RelOfficeDocument, "word/document.xml");
    package.AddPart("_rels/.rels", top.Xml());
    return package.Commit(path, types, error);
}

} // namespace kxword
