/*
 * Reads a Word package into an existing document. ImportPackage opens and checks the package, and
 * only then lets an Importer write the body into a story at a moving position. The Importer first
 * loads relationships, lists and style numbering, then walks the XML: Blocks writes paragraphs and
 * tables, Runs writes text, and table cells and text boxes lead back into Blocks with a story of
 * their own. One depth counter bounds this recursion. Elements without a handler here are passed
 * over with their content.
 */
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "platform/office/kxopcpackage.h"
#include "platform/office/kxworddata.h"

namespace kxword {

namespace {

// The content types ImportPackage accepts for the main part. Macro-enabled documents declare other
// types and are therefore refused.
const char* const MainTypes[] = {"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
                                 "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"};

// Looks at direct children only. A null parent gives null, so lookups can be nested without a
// check at each step, as in Child(Child(l, "w:rPr"), "w:rFonts").
wxXmlNode* Child(const wxXmlNode* parent, const char* name)
{
    for (wxXmlNode* c = parent ? parent->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetName() == name)
            return c;
    return nullptr;
}

// An element that is present without w:val counts as on, as in a bare <w:b/>; "none" is there for
// underlines.
bool On(const wxXmlNode* prop)
{
    if (!prop)
        return false;
    const wxString v = prop->GetAttribute("w:val", "1");
    return v != "0" && v != "false" && v != "none";
}

// Reads only the formatting set on the run itself; a character style it names is not followed.
// Whatever the run does not state keeps the default of CharFormat, while a property switched off
// explicitly is stored as 0.
CharFormat RunFormat(const wxXmlNode* r)
{
    CharFormat f;
    const wxXmlNode* pr = Child(r, "w:rPr");
    if (!pr)
        return f;
    if (const wxXmlNode* fonts = Child(pr, "w:rFonts"))
        f.name = fonts->GetAttribute("w:ascii");
    if (const wxXmlNode* b = Child(pr, "w:b"))
        f.bold = On(b) ? 1 : 0;
    if (const wxXmlNode* i = Child(pr, "w:i"))
        f.italic = On(i) ? 1 : 0;
    if (const wxXmlNode* u = Child(pr, "w:u"))
        f.underline = On(u) ? 1 : 0;
    if (const wxXmlNode* sz = Child(pr, "w:sz")) {
        long halfPoints = 0;
        // Sizes come in half points: 24 gives 12 pt. The largest value accepted is 3276, or 1638
        // pt; a missing, malformed or larger one leaves the size unset.
        if (sz->GetAttribute("w:val").ToLong(&halfPoints) && halfPoints > 0 && halfPoints < 3277)
            f.size = halfPoints / 2.0;
    }
    if (const wxXmlNode* color = Child(pr, "w:color")) {
        unsigned long rgb = 0;
        // The file writes red first, the document keeps red in the lowest byte: "FF8000" becomes
        // 0x0080FF. The value "auto" does not parse as hexadecimal, so the default colour stays.
        if (color->GetAttribute("w:val").ToULong(&rgb, 16))
            f.color = long(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    return f;
}

// Nesting deeper than any document needs is not followed: a crafted file must not exhaust
// the stack.
constexpr int MaxDepth = 64;

// The first element named name at or below node, depth first.
const wxXmlNode* Find(const wxXmlNode* node, const char* name, int depth = 0)
{
    if (!node || node->GetName() == name)
        return node;
    if (depth >= MaxDepth)
        return nullptr;
    for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
        if (const wxXmlNode* found = Find(c, name, depth + 1))
            return found;
    return nullptr;
}

// A point is 12700 EMU, so 914400 gives 72. A missing node or a malformed number gives 0.
double Points(const wxXmlNode* node, const char* attribute)
{
    long long emu = 0;
    return node && node->GetAttribute(attribute).ToLongLong(&emu) ? double(emu) / 12700.0 : 0.0;
}

// A point is 20 twips, so 720 gives 36. Negative values and those above 31680 (1584 pt) are not
// clamped but replaced by the fallback, which is already in points.
double TwipsAttr(const wxXmlNode* node, const char* attribute, double fallback)
{
    long twips = 0;
    return node && node->GetAttribute(attribute).ToLong(&twips) && twips >= 0 && twips <= 31680 ? twips / 20.0 : fallback;
}

long LongAttr(const wxXmlNode* node, const char* attribute, long fallback)
{
    long v = 0;
    return node && node->GetAttribute(attribute).ToLong(&v) ? v : fallback;
}

const char* const RelNumbering = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
const char* const RelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* const RelImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// Reads one package's main text into a story, with what its text refers to: the package's
// pictures, its lists' definitions and the lists its paragraph styles number.
class Importer
{
public:
    // The lookup tables are complete before Blocks can run, since paragraphs, tables and pictures
    // consult them. The document and the reader are held by reference and must outlive the
    // importer.
    Importer(Document& doc, const kxopc::Reader& reader, const wxString& main) : m_doc(doc), m_reader(reader), m_main(main)
    {
        for (const kxopc::Relationship& r : reader.Relationships(main))
            m_rels[r.id] = r;
        ReadNumbering();
        ReadStyles();
    }

    // Writes the block content below parent at pos and leaves pos just after the last thing
    // written. The caller's story keeps its own final mark behind that place. The depth counter is
    // shared with Runs, so tables in cells and text boxes in paragraphs count towards the same
    // limit.
    void Blocks(Story& s, long& pos, const wxXmlNode* parent)
    {
        if (m_depth >= MaxDepth)
            return;
        const Nested nested(m_depth);
        for (const wxXmlNode* c = parent->GetChildren(); c; c = c->GetNext()) {
            // Content controls and custom XML are only wrappers: their content is read as if it
            // stood directly in the parent.
            if (c->GetName() == "w:sdt" || c->GetName() == "w:sdtContent" || c->GetName() == "w:customXml") {
                Blocks(s, pos, c);
                continue;
            }
            if (c->GetName() == "w:tbl") {
                TableBlock(s, pos, c);
                continue;
            }
            if (c->GetName() != "w:p")
                continue;
            Runs(s, pos, c);
            // The mark goes in after the runs and ends the paragraph they form. Insert gives it a
            // copy of the surrounding paragraph's format, which is why pf is reset before the
            // file's own settings are applied. Text already standing before pos in that paragraph
            // joins the first imported one.
            Insert(s, pos, "\r", 0);
            // A reference into s.paras: nothing may be inserted into s while pf is in use, or it
            // would dangle.
            ParaFormat& pf = s.paras[size_t(ParagraphAt(s, pos))];
            pf = ParaFormat();
            const wxXmlNode* pPr = Child(c, "w:pPr");
            wxString styleId;
            if (const wxXmlNode* style = Child(pPr, "w:pStyle")) {
                long level = 0;
                styleId = style->GetAttribute("w:val");
                // "Heading2" leaves "2" after its seven letters and gives style -3. An id with
                // another ending, or a level outside 1 to 9, leaves the default style.
                if (styleId.StartsWith("Heading") && styleId.Mid(7).ToLong(&level) && level >= 1 && level <= 9)
                    pf.style = -1 - level;
            }
            if (const wxXmlNode* jc = Child(pPr, "w:jc")) {
                const wxString v = jc->GetAttribute("w:val");
                pf.align = v == "center" ? 1 : v == "right" || v == "end" ? 2 : v == "both" ? 3 : 0;
            }
            // A list set on the paragraph itself, else the one its style numbers.
            Numbering numbering;
            if (const auto it = m_styleNumbering.find(styleId); it != m_styleNumbering.end())
                numbering = it->second;
            // Applied over the style's numbering, part by part: a paragraph that states only a
            // level keeps the style's list, and one that states numId 0 takes itself out of the
            // list.
            ReadNumPr(Child(pPr, "w:numPr"), numbering);
            if (numbering.numId > 0) {
                // A number the package never defined leaves the paragraph without a list.
                if (const auto list = m_lists.find(numbering.numId); list != m_lists.end()) {
                    pf.numId = list->second;
                    pf.level = int(std::clamp(numbering.level, 0L, 8L));
                }
            }
            ++pos;
        }
    }

private:
    // Counts a level of recursion for as long as it lives, so each way out of Blocks and Runs
    // gives the level back. A copy would give it back twice, hence the deleted copy operations.
    struct Nested
    {
        explicit Nested(int& depth) : m_depth(depth) { ++m_depth; }
        ~Nested() { --m_depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        int& m_depth;
    };

    struct Numbering
    {
        long numId = 0;
        long level = 0;
    };

    // Changes only the parts the element states, so calls can be stacked from the most general
    // setting to the most specific.
    static void ReadNumPr(const wxXmlNode* numPr, Numbering& n)
    {
        if (!numPr)
            return;
        if (const wxXmlNode* id = Child(numPr, "w:numId"))
            n.numId = LongAttr(id, "w:val", 0);
        if (const wxXmlNode* level = Child(numPr, "w:ilvl"))
            n.level = LongAttr(level, "w:val", 0);
    }

    // Gives null when the package has no such part. The callers then leave their tables empty, and
    // the import goes on without lists or style numbering.
    std::unique_ptr<wxXmlDocument> Related(const char* type) const
    {
        const wxString part = m_reader.Target(m_main, type);
        wxString ignored;
        return part.empty() || !m_reader.Has(part) ? nullptr : m_reader.Xml(part, ignored);
    }

    // Each list of the package becomes one of the document's own, an equal one shared.
    void ReadNumbering()
    {
        const auto xml = Related(RelNumbering);
        if (!xml || !xml->GetRoot())
            return;
        static const std::map<wxString, long> styles = {{"decimal", 0}, {"upperRoman", 1}, {"lowerRoman", 2}, {"upperLetter", 3},
                                                        {"lowerLetter", 4}, {"bullet", 23}, {"none", 255}};
        std::map<wxString, ListDef> abstracts;
        for (const wxXmlNode* a = xml->GetRoot()->GetChildren(); a; a = a->GetNext()) {
            if (a->GetName() != "w:abstractNum")
                continue;
            ListDef def;
            for (const wxXmlNode* l = a->GetChildren(); l; l = l->GetNext()) {
                const long i = LongAttr(l, "w:ilvl", -1);
                if (l->GetName() != "w:lvl" || i < 0 || i > 8)
                    continue;
                ListLevel& lv = def.levels[i];
                lv.startAt = std::clamp(LongAttr(Child(l, "w:start"), "w:val", 1), 0L, 32767L);
                if (const wxXmlNode* f = Child(l, "w:numFmt")) {
                    const auto it = styles.find(f->GetAttribute("w:val"));
                    // Number formats outside the table above are shown as decimal.
                    lv.numberStyle = it == styles.end() ? 0 : it->second;
                }
                if (const wxXmlNode* text = Child(l, "w:lvlText"))
                    lv.numberFormat = text->GetAttribute("w:val");
                if (const wxXmlNode* suffix = Child(l, "w:suff")) {
                    const wxString v = suffix->GetAttribute("w:val");
                    lv.trailing = v == "space" ? 1 : v == "nothing" ? 2 : 0;
                }
                if (const wxXmlNode* ind = Child(Child(l, "w:pPr"), "w:ind")) {
                    // With w:left 720 and w:hanging 360 the text stands at 36 pt and the number at
                    // 18 pt. Newer files may write w:start in place of w:left; with neither, the
                    // level's default stays. The number position never goes below 0.
                    lv.textPosition = TwipsAttr(ind, "w:left", TwipsAttr(ind, "w:start", lv.textPosition));
                    lv.numberPosition = std::max(0.0, lv.textPosition - TwipsAttr(ind, "w:hanging", 0.0));
                }
                if (const wxXmlNode* fonts = Child(Child(l, "w:rPr"), "w:rFonts"))
                    lv.font = fonts->GetAttribute("w:ascii");
            }
            abstracts[a->GetAttribute("w:abstractNumId")] = def;
        }
        // A second pass, because a w:num only points to an abstract definition and all of those
        // must be known first. Entries that point to equal definitions end up on the same list of
        // the document.
        for (const wxXmlNode* n = xml->GetRoot()->GetChildren(); n; n = n->GetNext()) {
            const long id = LongAttr(n, "w:numId", 0);
            const wxXmlNode* abstract = Child(n, "w:abstractNumId");
            if (n->GetName() != "w:num" || id <= 0 || !abstract)
                continue;
            const auto it = abstracts.find(abstract->GetAttribute("w:val"));
            if (it != abstracts.end())
                m_lists[id] = m_doc.ListFor(it->second);
        }
    }

    // The lists paragraph styles number, through the styles they are based on.
    void ReadStyles()
    {
        const auto xml = Related(RelStyles);
        if (!xml || !xml->GetRoot())
            return;
        // The node pointers belong to xml, which therefore has to live until the chains below have
        // been read.
        std::map<wxString, std::pair<wxString, const wxXmlNode*>> byId; // base, numPr
        for (const wxXmlNode* st = xml->GetRoot()->GetChildren(); st; st = st->GetNext()) {
            if (st->GetName() == "w:style" && st->GetAttribute("w:type") == "table" && Bordered(Child(st, "w:tblPr")))
                m_borderedTableStyles.insert(st->GetAttribute("w:styleId"));
            if (st->GetName() != "w:style" || st->GetAttribute("w:type") != "paragraph")
                continue;
            const wxXmlNode* base = Child(st, "w:basedOn");
            byId[st->GetAttribute("w:styleId")] = {base ? base->GetAttribute("w:val") : wxString(), Child(Child(st, "w:pPr"), "w:numPr")};
        }
        for (const auto& [id, entry] : byId) {
            // The chain from the base down, bounded in case the file makes a loop.
            std::vector<const wxXmlNode*> chain;
            wxString at = id;
            // The count test also keeps byId[at] from adding an entry to the map while it is being
            // iterated.
            for (size_t steps = 0; steps <= byId.size() && byId.count(at); ++steps) {
                chain.push_back(byId[at].second);
                at = byId[at].first;
            }
            Numbering n;
            // The base is read first so that the derived style wins: a base with numId 3 and a
            // derived style stating only level 1 give list 3 at level 1.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                ReadNumPr(*it, n);
            if (n.numId > 0)
                m_styleNumbering[id] = n;
        }
    }

    // True when table properties draw any border.
    static bool Bordered(const wxXmlNode* tblPr)
    {
        const wxXmlNode* borders = Child(tblPr, "w:tblBorders");
        // Only elements are considered: a whitespace text node between them has no w:val and would
        // otherwise pass for a border.
        for (const wxXmlNode* b = borders ? borders->GetChildren() : nullptr; b; b = b->GetNext())
            if (b->GetType() == wxXML_ELEMENT_NODE && b->GetAttribute("w:val") != "nil" && b->GetAttribute("w:val") != "none")
                return true;
        return false;
    }

    void TableBlock(Story& s, long& pos, const wxXmlNode* tbl)
    {
        // Kept local until complete. A table nested in a cell is added to m_doc.tables while this
        // one is still being read, and that may move the vector's contents.
        Table t;
        const wxXmlNode* pr = Child(tbl, "w:tblPr");
        if (const wxXmlNode* w = Child(pr, "w:tblW")) {
            const wxString type = w->GetAttribute("w:type");
            if (type == "pct") {
                // Fiftieths of a percent, or a percentage written as one.
                wxString v = w->GetAttribute("w:w");
                const bool percent = v.EndsWith("%");
                double pct = 0;
                // Both "2500" and "50%" give 50 percent. ToCDouble expects a decimal point
                // whatever the user's locale.
                if ((percent ? v.RemoveLast() : v).ToCDouble(&pct)) {
                    t.preferredWidthType = 2;
                    t.preferredWidth = std::clamp(percent ? pct : pct / 50, 0.0, 100.0);
                }
            } else if (type == "dxa") {
                t.preferredWidthType = 3;
                t.preferredWidth = TwipsAttr(w, "w:w", 0.0);
            }
        }
        const wxXmlNode* style = Child(pr, "w:tblStyle");
        // Borders stated on the table decide alone, even when they say there are none; the table
        // style is asked only when the table states nothing.
        t.borders = Child(pr, "w:tblBorders") ? Bordered(pr) : style && m_borderedTableStyles.count(style->GetAttribute("w:val"));
        if (const wxXmlNode* grid = Child(tbl, "w:tblGrid")) {
            for (const wxXmlNode* g = grid->GetChildren(); g; g = g->GetNext()) {
                if (g->GetName() != "w:gridCol")
                    continue;
                const double w = TwipsAttr(g, "w:w", 0.0);
                t.columnWidths.push_back(w);
                // Type 0 marks a column without a usable width, which ColumnWidths later gives a
                // share of the space left over.
                t.columnWidthTypes.push_back(w > 0 ? 3 : 0);
            }
        }
        for (const wxXmlNode* tr = tbl->GetChildren(); tr; tr = tr->GetNext()) {
            if (tr->GetName() != "w:tr")
                continue;
            Row row;
            const wxXmlNode* trPr = Child(tr, "w:trPr");
            if (const wxXmlNode* h = Child(trPr, "w:trHeight")) {
                row.height = TwipsAttr(h, "w:val", 0.0);
                const wxString rule = h->GetAttribute("w:hRule", "atLeast");
                // A height without a rule means at least that height, stored as 1. A height of 0,
                // which is also what a malformed value gives, has no rule.
                row.heightRule = row.height <= 0 ? 0 : rule == "exact" ? 2 : rule == "auto" ? 0 : 1;
            }
            // The setting belongs to the whole table, so one row holding this element clears it
            // for all rows.
            if (Child(trPr, "w:cantSplit"))
                t.allowPageBreaks = false;
            int columns = 0;
            for (const wxXmlNode* tc = tr->GetChildren(); tc; tc = tc->GetNext()) {
                if (tc->GetName() != "w:tc")
                    continue;
                Cell cell;
                cell.span = int(std::clamp(LongAttr(Child(Child(tc, "w:tcPr"), "w:gridSpan"), "w:val", 1), 1L, 63L));
                cell.story = m_doc.NewStory(s.type);
                Story& text = *m_doc.stories[size_t(cell.story)];
                long at = 0;
                Blocks(text, at, tc);
                // The cell's own last mark ends its last paragraph, which keeps its format.
                if (at > 0) {
                    // A new story already has its final mark, so a cell with the one paragraph "A"
                    // now reads "A\r\r" with at = 2. Erasing the mark at 1 leaves "A\r", but with
                    // the format of the story's own mark; the imported format is therefore saved
                    // first and put back afterwards.
                    const ParaFormat last = text.paras[size_t(ParagraphAt(text, at - 1))];
                    Erase(text, at - 1, at);
                    text.paras.back() = last;
                }
                columns += cell.span;
                row.cells.push_back(cell);
            }
            if (row.cells.empty())
                continue;
            // The widest row sets the count, with each cell counted by its span, up to 63 columns.
            t.columns = std::min(63, std::max(t.columns, columns));
            t.rows.push_back(std::move(row));
        }
        if (t.rows.empty())
            return;
        // The grid may list fewer or more columns than the rows use; both vectors are brought to
        // t.columns, with added entries marked as having no width.
        t.columnWidths.resize(size_t(t.columns), 0.0);
        t.columnWidthTypes.resize(size_t(t.columns), 0);
        m_doc.tables.push_back(std::move(t));
        // A table is a paragraph of its own.
        if (pos != ParagraphStart(s, ParagraphAt(s, pos))) {
            Insert(s, pos, "\r", s.fmt[size_t(pos > 0 ? pos - 1 : 0)]);
            ++pos;
        }
        CharFormat f;
        f.object = ObjectKind::Table;
        f.objectIndex = int(m_doc.tables.size() - 1);
        Insert(s, pos, wxString(ObjectChar) + "\r", m_doc.Intern(f));
        // Insert gave the object's format to the mark as well. It goes back to the default, so
        // that the table is attached to exactly one character.
        s.fmt[size_t(pos + 1)] = 0;
        s.paras[size_t(ParagraphAt(s, pos))] = ParaFormat();
        pos += 2;
    }

    // Reads the runs below parent, going through links, content controls and tracked insertions as
    // if they were plain text. Tracked deletions (w:del) are not among the elements entered, so
    // deleted text does not come in.
    void Runs(Story& s, long& pos, const wxXmlNode* parent)
    {
        if (m_depth >= MaxDepth)
            return;
        const Nested nested(m_depth);
        for (const wxXmlNode* c = parent->GetChildren(); c; c = c->GetNext()) {
            if (c->GetName() == "w:hyperlink" || c->GetName() == "w:smartTag" || c->GetName() == "w:ins" ||
                c->GetName() == "w:sdt" || c->GetName() == "w:sdtContent" || c->GetName() == "w:customXml") {
                Runs(s, pos, c);
                continue;
            }
            if (c->GetName() != "w:r")
                continue;
            const int fmt = m_doc.Intern(RunFormat(c));
            for (const wxXmlNode* t = c->GetChildren(); t; t = t->GetNext()) {
                wxString text;
                if (t->GetName() == "w:t")
                    text = t->GetNodeContent();
                else if (t->GetName() == "w:tab")
                    text = "\t";
                else if (t->GetName() == "w:br")
                    text = t->GetAttribute("w:type") == "page" ? "\f" : "\v";
                else if (t->GetName() == "w:drawing" || t->GetName() == "mc:AlternateContent")
                    Drawing(s, pos, t);
                // After a drawing the text is empty and this does nothing; Drawing has then moved
                // pos itself.
                Insert(s, pos, text, fmt);
                pos += long(text.length());
            }
        }
    }

    // Puts one object character at pos and ties it to the shape through the format's objectIndex.
    // Intern never shares the format of an object, so each shape has its own.
    void AddObject(Story& s, long& pos, Shape shape)
    {
        m_doc.shapes.push_back(std::move(shape));
        CharFormat f;
        f.object = ObjectKind::Shape;
        f.objectIndex = int(m_doc.shapes.size() - 1);
        Insert(s, pos, wxString(ObjectChar), m_doc.Intern(f));
        ++pos;
    }

    // A text box comes in as a text box of its own, anchored where it stood, so that the
    // placeholders in it are found like those of the main text. A drawing canvas comes in
    // empty, with its size, place and alternative text: a place for drawing on. A picture
    // comes in with a copy of its bytes, in line or anchored as it stood.
    void Drawing(Story& s, long& pos, const wxXmlNode* drawing)
    {
        // A floating frame is looked for before an inline one. The search is depth first, so of
        // the alternatives in mc:AlternateContent the first that holds a frame is used.
        const wxXmlNode* anchor = Find(drawing, "wp:anchor");
        const wxXmlNode* frame = anchor ? anchor : Find(drawing, "wp:inline");
        if (!frame)
            return;
        // The canvas is tested first because it can itself contain text boxes and pictures, which
        // would otherwise be taken for the whole drawing.
        const bool canvas = Find(frame, "wpc:wpc") != nullptr;
        const wxXmlNode* content = canvas ? nullptr : Find(frame, "w:txbxContent");
        const wxXmlNode* picture = canvas || content ? nullptr : Find(frame, "pic:pic");
        if (!content && !canvas && !picture)
            return;
        // Only a picture may stand in line; a text box or canvas without an anchor is left out.
        if ((content || canvas) && !anchor)
            return;
        Shape box;
        box.type = canvas ? 20 : content ? 17 : 13;
        if (const wxXmlNode* properties = Find(frame, "wp:docPr"))
            box.alternativeText = properties->GetAttribute("descr");
        const wxXmlNode* extent = Find(frame, "wp:extent");
        box.width = Points(extent, "cx");
        box.height = Points(extent, "cy");
        if (anchor) {
            long long offset = 0;
            // The index in these arrays is the value stored in the shape ("column" gives 2), so
            // their order must not change. An unknown name leaves the shape's default.
            static const char* const hRel[] = {"margin", "page", "column", "character", "leftMargin", "rightMargin", "insideMargin", "outsideMargin"};
            static const char* const vRel[] = {"margin", "page", "paragraph", "line", "topMargin", "bottomMargin", "insideMargin", "outsideMargin"};
            if (const wxXmlNode* h = Find(anchor, "wp:positionH")) {
                for (long i = 0; i < 8; ++i)
                    if (h->GetAttribute("relativeFrom") == hRel[i])
                        box.relativeH = i;
                if (const wxXmlNode* o = Find(h, "wp:posOffset"); o && o->GetNodeContent().ToLongLong(&offset))
                    box.left = double(offset) / 12700.0;
            }
            if (const wxXmlNode* v = Find(anchor, "wp:positionV")) {
                for (long i = 0; i < 8; ++i)
                    if (v->GetAttribute("relativeFrom") == vRel[i])
                        box.relativeV = i;
                if (const wxXmlNode* o = Find(v, "wp:posOffset"); o && o->GetNodeContent().ToLongLong(&offset))
                    box.top = double(offset) / 12700.0;
            }
            // Being behind the text overrides whatever wrapping element the anchor holds. An
            // anchor with none of those tested here ends as 3.
            box.wrapType = anchor->GetAttribute("behindDoc") == "1" ? 5
                           : Child(anchor, "wp:wrapSquare") || Child(anchor, "wp:wrapTight") || Child(anchor, "wp:wrapThrough") ? 0
                           : Child(anchor, "wp:wrapTopAndBottom") ? 4
                                                                  : 3;
        }
        if (picture) {
            box.inlineShape = !anchor;
            box.picture = KeepPicture(picture);
            // Returns before anything is added, so a picture that cannot be used leaves neither a
            // shape nor an object character.
            if (box.picture.empty())
                return;
        }
        if (content) {
            box.story = m_doc.NewStory(5);
            Story& text = *m_doc.stories[size_t(box.story)];
            long at = 0;
            Blocks(text, at, content);
            // The box's own last mark ends its last paragraph.
            if (at > 0)
                Erase(text, at - 1, at);
        }
        AddObject(s, pos, std::move(box));
    }

    // A copy of the picture part a picture shows; empty, with a warning, when it is none the
    // documents here can carry (it would make the document impossible to save).
    wxString KeepPicture(const wxXmlNode* picture)
    {
        const wxXmlNode* blip = Find(picture, "a:blip");
        const auto rel = blip ? m_rels.find(blip->GetAttribute("r:embed")) : m_rels.end();
        // Three things have to hold: the id is known, its relationship is of the image type, and
        // the package has the part. Otherwise bytes is null and the warning below is given.
        const std::string* bytes = rel != m_rels.end() && rel->second.type == RelImage ? m_reader.Part(rel->second.target) : nullptr;
        const wxString kept = bytes ? m_doc.pictures->KeepBytes(*bytes) : wxString();
        double w = 0, h = 0;
        wxString extension, error;
        // Decode waits for the worker to finish this picture. Only the success counts here; the
        // size in the document comes from the drawing's own extent.
        if (kept.empty() || !m_doc.pictures->Decode(kept, w, h, extension, error)) {
            wxLogWarning("A picture of the inserted document (%s) cannot be read and is left out.",
                         rel != m_rels.end() ? rel->second.target : wxString("no picture part"));
            return wxString();
        }
        return kept;
    }

    Document& m_doc;
    const kxopc::Reader& m_reader;
    wxString m_main;
    std::map<wxString, kxopc::Relationship> m_rels;
    std::map<long, int> m_lists; // the package's numbering id -> the document's
    std::map<wxString, Numbering> m_styleNumbering;
    std::set<wxString> m_borderedTableStyles;
    int m_depth = 0;
};

// The page of the document's last section: its size and margins, each kept as it was where
// the file gives none or one out of range.
void ReadPageSetup(const wxXmlNode* sectPr, PageSetup& page)
{
    if (const wxXmlNode* size = Child(sectPr, "w:pgSz")) {
        // Letter width 12240 gives 612 pt. A page side never becomes smaller than 7.2 pt, even if
        // the file asks for less.
        page.width = std::max(7.2, TwipsAttr(size, "w:w", page.width));
        page.height = std::max(7.2, TwipsAttr(size, "w:h", page.height));
        page.orientation = size->GetAttribute("w:orient") == "landscape" ? 1 : 0;
    }
    if (const wxXmlNode* margins = Child(sectPr, "w:pgMar")) {
        // Negative top and bottom margins let text run under a header; kept as their size.
        auto margin = [margins](const char* name, double fallback) {
            long twips = 0;
            // Unlike TwipsAttr this caps a large value instead of dropping it: -1440 gives 72 pt
            // and 40000 gives 1584 pt. Only a missing or malformed number keeps the old margin.
            return margins->GetAttribute(name).ToLong(&twips) ? std::min(std::abs(twips), 31680L) / 20.0 : fallback;
        };
        page.top = margin("w:top", page.top);
        page.bottom = margin("w:bottom", page.bottom);
        page.left = margin("w:left", page.left);
        page.right = margin("w:right", page.right);
        page.header = margin("w:header", page.header);
        page.footer = margin("w:footer", page.footer);
    }
}

} // namespace

// Inserts the package's body into the given story at pos and moves pos past it. All checks come
// before the first change, so on false the document and page are untouched and error says why. The
// story index must exist; page may be null when the page setup is not wanted.
bool ImportPackage(Document& doc, int story, long& pos, const wxString& path, wxString& error, PageSetup* page)
{
    kxopc::Reader reader;
    if (!reader.Open(path, error))
        return false;
    const wxString main = reader.Target("", kxopc::RelOfficeDocument);
    bool isWord = false;
    if (!main.empty()) {
        wxString ignored;
        if (auto types = reader.Xml("[Content_Types].xml", ignored)) {
            for (const wxXmlNode* o = types->GetRoot()->GetChildren(); o; o = o->GetNext())
                if (o->GetName() == "Override" && o->GetAttribute("PartName") == "/" + main)
                    for (const char* t : MainTypes)
                        isWord = isWord || o->GetAttribute("ContentType") == t;
        }
    }
    if (!isWord) {
        error = wxString::Format("\"%s\" is not a Word document or template (.docx, .dotx).", path);
        return false;
    }
    // Nothing outside the package is ever fetched; a file that points outside is refused
    // whole rather than inserted with holes.
    for (const wxString& part : {wxString("_rels/.rels"), kxopc::RelsPartName(main)}) {
        wxString ignored;
        auto rels = reader.Has(part) ? reader.Xml(part, ignored) : nullptr;
        for (const wxXmlNode* r = rels ? rels->GetRoot()->GetChildren() : nullptr; r; r = r->GetNext()) {
            // The mode is compared without regard to case. A web link in the text is normally
            // stored as an external relationship too, so a document containing one is refused as
            // well.
            if (r->GetAttribute("TargetMode").IsSameAs("External", false)) {
                error = wxString::Format("\"%s\" refers to \"%s\" outside the file; it is not used.", path,
                                         r->GetAttribute("Target"));
                return false;
            }
        }
    }
    auto xml = reader.Xml(main, error);
    if (!xml) {
        error = wxString::Format("\"%s\" cannot be read: %s", path, error);
        return false;
    }
    const wxXmlNode* body = Child(xml->GetRoot(), "w:body");
    if (!body) {
        error = wxString::Format("\"%s\" holds no document body.", path);
        return false;
    }
    Story& s = *doc.stories[size_t(story)];
    Importer(doc, reader, main).Blocks(s, pos, body);
    // A w:sectPr directly under the body describes the last section; those of earlier sections sit
    // inside paragraphs and are not read.
    if (page)
        ReadPageSetup(Child(body, "w:sectPr"), *page);
    doc.saved = false;
    return true;
}

} // namespace kxword
