// The main text laid out on the document's pages the way the saved package describes it:
// paragraphs broken into lines by Pango with their fonts and indents, table rows as high as
// their tallest cell, inline pictures as boxes of their size, page and section breaks.
#include "platform/office/kxworddata.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <pango/pangocairo.h>

#include "platform/office/kxopcxml.h"

namespace kxword {

namespace {
// Its own namespace: the sources of the folder are compiled together.
namespace textlayout {

// Cells keep this much room on their left and right, as they report it.
constexpr double CellPadding = 5.4;
// Tables in cells nest no deeper than the reader lets them; bounded here all the same.
constexpr int MaxDepth = 16;
// The default tab stops of the package.
constexpr double TabStop = 36.0;
// Rounding of measures, so that a line that exactly fills a page stays on it.
constexpr double Slack = 0.01;

// Pango at 72 dots per inch measures in points; unhinted, so that widths add up as the
// outline fonts give them at any size.
class Measurer
{
public:
    Measurer()
    {
        m_map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m_map), 72.0);
        m_context = pango_font_map_create_context(m_map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(m_context, FALSE);
    }
    ~Measurer()
    {
        g_object_unref(m_context);
        g_object_unref(m_map);
    }
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;

    PangoContext* Context() const { return m_context; }

private:
    PangoFontMap* m_map;
    PangoContext* m_context;
};

// A document belongs to one thread; each thread that lays one out has its own fonts.
Measurer& ThreadMeasurer()
{
    thread_local Measurer measurer;
    return measurer;
}

// The lines of paragraphs laid out before, by everything that decides them; a document laid
// out again after a change measures only the paragraphs that changed.
using LineCache = std::unordered_map<std::string, std::vector<std::pair<int, double>>>;
constexpr size_t MaxCachedParagraphs = 20000;

LineCache& ThreadLineCache()
{
    thread_local LineCache cache;
    return cache;
}

struct Resolved
{
    CharFormat font;
    double before = 0, after = 0;
};

CharFormat Under(CharFormat over, const CharFormat& under)
{
    if (over.name.empty())
        over.name = under.name;
    if (over.size <= 0)
        over.size = under.size;
    if (over.bold < 0)
        over.bold = under.bold;
    if (over.italic < 0)
        over.italic = under.italic;
    return over;
}

// A paragraph style's font and spacing through its bases, as the package's styles give them.
Resolved StyleOf(const Document& doc, long style, int depth = 0)
{
    const auto builtin = [&doc](long n) {
        const auto it = doc.builtinStyleFonts.find(int(n));
        return it == doc.builtinStyleFonts.end() ? CharFormat() : it->second;
    };
    Resolved r;
    if (style <= -2 && style >= -10) {
        static const double sizes[] = {16, 14, 13, 12, 11, 11, 11, 11, 11};
        CharFormat f = builtin(style);
        if (f.size <= 0)
            f.size = sizes[-style - 2];
        if (f.bold < 0)
            f.bold = 1;
        r.font = Under(f, StyleOf(doc, -1, depth + 1).font);
        r.before = 12;
        r.after = 3;
        return r;
    }
    if (style >= 1 && size_t(style) <= doc.styles.size() && depth < MaxDepth) {
        const Style& own = doc.styles[size_t(style - 1)];
        r = StyleOf(doc, own.baseStyle == style ? -1 : own.baseStyle, depth + 1);
        r.font = Under(own.font, r.font);
        return r;
    }
    CharFormat plain;
    plain.name = "Times New Roman";
    plain.size = 12;
    plain.bold = 0;
    plain.italic = 0;
    r.font = Under(builtin(-1), plain);
    return r;
}

class Layouter
{
public:
    explicit Layouter(const Document& doc)
        : m_doc(doc), m_textWidth(std::max(1.0, doc.page.width - doc.page.left - doc.page.right)),
          m_textHeight(std::max(1.0, doc.page.height - doc.page.top - doc.page.bottom))
    {
    }

    TextLayout Main()
    {
        m_result.pageStarts.push_back(0);
        const Story& s = *m_doc.stories[0];
        long start = 0;
        bool afterTable = false;
        for (size_t p = 0; p < s.paras.size(); ++p) {
            const long end = long(s.text.find('\r', size_t(start)));
            const ParaFormat& pf = s.paras[p];
            const bool closing = p + 1 == s.paras.size() && afterTable && end == start;
            const CharFormat& first = Fmt(s, start);
            const bool table = end - start == 1 && s.text[size_t(start)] == ObjectChar && first.object == ObjectKind::Table &&
                               size_t(first.objectIndex) < m_doc.tables.size();
            if (table) {
                PlaceTable(m_doc.tables[size_t(first.objectIndex)], start);
                // A table that ends a section is followed by the paragraph carrying the break.
                if (pf.sectionBreak)
                    PlaceLines({Line{start, Paragraph(s, pf, start, start, m_textWidth).front().height}}, 0, 0);
            } else if (closing) {
                // Written one point high, that the table before it fills its page alone.
                PlaceLines({Line{start, 1.0}}, 0, 0);
            } else if (const Toc* toc = ListedTocAt(m_doc, s, start, end)) {
                PlaceToc(*toc, start);
            } else {
                const Resolved style = StyleOf(m_doc, pf.style);
                const double before = pf.spaceBefore >= 0 ? pf.spaceBefore : style.before;
                const double after = pf.spaceAfter >= 0 ? pf.spaceAfter : style.after;
                long from = start;
                for (long i = start; i <= end; ++i) {
                    if (i < end && s.text[size_t(i)] != '\f')
                        continue;
                    // Text before a page break stays on its page; an empty part before one takes
                    // no line, the empty part after the last one does.
                    if (i > from || i == end)
                        PlaceLines(Paragraph(s, pf, from, i, m_textWidth - Indent(pf)), from == start ? before : 0,
                                   i == end ? after : 0);
                    if (i < end)
                        NewPage(i + 1);
                    from = i + 1;
                }
            }
            if (pf.sectionBreak && end + 1 < long(s.text.length()))
                NewPage(end + 1);
            afterTable = table;
            start = end + 1;
        }
        return std::move(m_result);
    }

private:
    // What is no character at all (a null, half of a surrogate pair, beyond Unicode) is
    // measured as a replacement character, so that Pango keeps the text byte for byte.
    static void AppendUtf8(std::string& out, wxUint32 c)
    {
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        kxopc::AppendUtf8(out, c);
    }

    struct Run
    {
        CharFormat font;
        int start = 0, end = 0;
        double boxWidth = -1, boxHeight = 0; // a picture's; no picture below 0
    };

    struct Line
    {
        long start; // in the main text
        double height;
    };

    const CharFormat& Fmt(const Story& s, long i) const
    {
        const size_t at = size_t(std::clamp(i, 0L, long(s.fmt.size()) - 1));
        return m_doc.formats[size_t(s.fmt[at])];
    }

    // One paragraph an entry, in the plain style's font, indented by its level as the
    // package's contents styles are.
    void PlaceToc(const Toc& toc, long at)
    {
        const CharFormat font = StyleOf(m_doc, -1).font;
        for (const TocEntry& entry : toc.entries) {
            const std::string utf8((entry.text + wxS('\t') + wxString::Format("%ld", entry.page)).utf8_str());
            const std::vector<Run> runs{{font, 0, int(utf8.size())}};
            std::vector<Line> lines;
            for (const auto& line : Measure(utf8, runs, font, m_textWidth - TocLevelIndent * double(entry.level - 1)))
                lines.push_back({at, line.second});
            PlaceLines(lines, 0, TocSpaceAfter);
        }
    }

    double Indent(const ParaFormat& pf) const
    {
        double left = std::max(0.0, pf.leftIndent);
        if (pf.leftIndent < 0 && pf.numId > 0 && size_t(pf.numId) <= m_doc.lists.size()) {
            const ListLevel& lv = m_doc.lists[size_t(pf.numId - 1)].levels[std::clamp(pf.level, 0, 8)];
            left = std::max(lv.textPosition, lv.numberPosition + 18.0);
        }
        return left + std::max(0.0, pf.rightIndent);
    }

    // The lines of [from, to) of a paragraph of s in width points, each with its start in s.
    std::vector<Line> Paragraph(const Story& s, const ParaFormat& pf, long from, long to, double width)
    {
        const Resolved style = StyleOf(m_doc, pf.style);
        // The text as Pango takes it, the position in s of each character, and runs of one
        // font or one picture. Their description is the key of the paragraph's lines.
        std::string utf8;
        std::vector<long> positions;
        std::vector<int> offsets;
        std::vector<Run> runs;
        int runFormat = -1;
        for (long i = from; i < to; ++i) {
            wxUniChar ch = s.text[size_t(i)];
            const int format = s.fmt[size_t(i)];
            const CharFormat& f = m_doc.formats[size_t(format)];
            double boxWidth = -1, boxHeight = 0;
            if (ch == '\v') {
                ch = wxUniChar(0x2028);
            } else if (f.object == ObjectKind::Shape) {
                const Shape* sh = size_t(f.objectIndex) < m_doc.shapes.size() ? &m_doc.shapes[size_t(f.objectIndex)] : nullptr;
                // Floating shapes take no room in the text.
                if (!sh || sh->type < 0 || !sh->inlineShape)
                    continue;
                boxWidth = sh->width;
                boxHeight = sh->height;
                if ((boxWidth <= 0 || boxHeight <= 0) && !sh->picture.empty()) {
                    wxString ext, error;
                    m_doc.pictures->Decode(sh->picture, boxWidth, boxHeight, ext, error);
                }
                boxWidth = std::max(0.0, boxWidth);
                boxHeight = std::max(0.0, boxHeight);
            } else if (f.object == ObjectKind::Table) {
                continue;
            }
            if (format != runFormat || boxWidth >= 0 || runs.back().boxWidth >= 0) {
                runs.push_back({Under(f, style.font), int(utf8.size()), int(utf8.size()), boxWidth, boxHeight});
                runFormat = format;
            }
            positions.push_back(i);
            offsets.push_back(int(utf8.size()));
            AppendUtf8(utf8, ch.GetValue());
            runs.back().end = int(utf8.size());
        }
        const CharFormat mark = Under(Fmt(s, to), style.font);
        wxString described = wxString::Format("%.3f|%s|", width, Describe(mark));
        for (const Run& run : runs)
            described += wxString::Format("%d-%d|%s|%.3f|%.3f|", run.start, run.end, Describe(run.font), run.boxWidth, run.boxHeight);
        std::string key(described.utf8_str());
        key += utf8;

        LineCache& cache = ThreadLineCache();
        auto cached = cache.find(key);
        if (cached == cache.end()) {
            if (cache.size() >= MaxCachedParagraphs)
                cache.clear();
            cached = cache.emplace(std::move(key), Measure(utf8, runs, mark, width)).first;
        }
        std::vector<Line> lines;
        for (const auto& [offset, height] : cached->second) {
            const auto at = std::lower_bound(offsets.begin(), offsets.end(), offset);
            lines.push_back({at == offsets.end() ? to : positions[size_t(at - offsets.begin())], height});
        }
        lines.front().start = from;
        return lines;
    }

    static wxString Describe(const CharFormat& c)
    {
        return wxString::Format("%s %g %d %d %d", c.name, c.size, c.bold > 0, c.italic > 0, c.superscript || c.subscript);
    }

    static PangoFontDescription* FontOf(const CharFormat& c)
    {
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, c.name.utf8_str());
        const double size = c.size * (c.superscript || c.subscript ? 0.58 : 1.0);
        pango_font_description_set_size(desc, std::max(1, int(std::lround(size * PANGO_SCALE))));
        pango_font_description_set_weight(desc, c.bold > 0 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc, c.italic > 0 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        return desc;
    }

    // Each line of the text as the byte offset where it begins and its height.
    std::vector<std::pair<int, double>> Measure(const std::string& utf8, const std::vector<Run>& runs, const CharFormat& markFont,
                                                double width)
    {
        PangoAttrList* attrs = pango_attr_list_new();
        for (const auto& run : runs) {
            PangoFontDescription* desc = FontOf(run.font);
            PangoAttribute* font = pango_attr_font_desc_new(desc);
            pango_font_description_free(desc);
            font->start_index = guint(run.start);
            font->end_index = guint(run.end);
            pango_attr_list_insert(attrs, font);
            if (run.boxWidth >= 0) {
                const int w = int(std::lround(run.boxWidth * PANGO_SCALE));
                const int h = int(std::lround(run.boxHeight * PANGO_SCALE));
                const PangoRectangle box{0, -h, w, h};
                PangoAttribute* shape = pango_attr_shape_new(&box, &box);
                shape->start_index = guint(run.start);
                shape->end_index = guint(run.end);
                pango_attr_list_insert(attrs, shape);
            }
        }
        PangoLayout* layout = pango_layout_new(ThreadMeasurer().Context());
        // The paragraph mark's font gives an empty line its height.
        PangoFontDescription* mark = FontOf(markFont);
        pango_layout_set_font_description(layout, mark);
        PangoFontMetrics* markMetrics = pango_context_get_metrics(ThreadMeasurer().Context(), mark, nullptr);
        const double markHeight = double(pango_font_metrics_get_height(markMetrics)) / PANGO_SCALE;
        pango_font_metrics_unref(markMetrics);
        pango_font_description_free(mark);
        pango_layout_set_width(layout, int(std::max(1.0, width) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        PangoTabArray* tabs = pango_tab_array_new(1, FALSE);
        pango_tab_array_set_tab(tabs, 0, PANGO_TAB_LEFT, int(TabStop * PANGO_SCALE));
        pango_layout_set_tabs(layout, tabs);
        pango_tab_array_free(tabs);
        pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);

        std::vector<std::pair<int, double>> lines;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical{};
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            // Single spacing: the fonts' own line height, with their line gap, or the height
            // of a picture the line holds.
            double height = double(logical.height) / PANGO_SCALE;
            bool anyFont = false;
            for (GSList* run = pango_layout_iter_get_line_readonly(it)->runs; run; run = run->next) {
                PangoFont* font = static_cast<PangoGlyphItem*>(run->data)->item->analysis.font;
                if (!font)
                    continue;
                PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
                height = std::max(height, double(pango_font_metrics_get_height(metrics)) / PANGO_SCALE);
                pango_font_metrics_unref(metrics);
                anyFont = true;
            }
            if (!anyFont)
                height = std::max(height, markHeight);
            lines.emplace_back(pango_layout_iter_get_index(it), height);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        g_object_unref(layout);
        return lines;
    }

    // The lines of a cell's story and its height, at a width; lines inside count as one each.
    double Cell(int story, double width, long& lineCount, std::vector<double>& heights, int depth)
    {
        if (story < 0 || size_t(story) >= m_doc.stories.size())
            return 0;
        const Story& s = *m_doc.stories[size_t(story)];
        double total = 0;
        long start = 0;
        for (size_t p = 0; p < s.paras.size(); ++p) {
            const long end = long(s.text.find('\r', size_t(start)));
            const ParaFormat& pf = s.paras[p];
            const CharFormat& first = Fmt(s, start);
            if (end - start == 1 && s.text[size_t(start)] == ObjectChar && first.object == ObjectKind::Table &&
                size_t(first.objectIndex) < m_doc.tables.size()) {
                if (depth < MaxDepth) {
                    const Table& inner = m_doc.tables[size_t(first.objectIndex)];
                    for (const Row& row : inner.rows) {
                        const double h = RowHeight(inner, row, width, lineCount, nullptr, depth + 1);
                        heights.push_back(h);
                        total += h;
                    }
                }
            } else {
                const Resolved style = StyleOf(m_doc, pf.style);
                const double before = pf.spaceBefore >= 0 ? pf.spaceBefore : style.before;
                const double after = pf.spaceAfter >= 0 ? pf.spaceAfter : style.after;
                std::vector<Line> lines = Paragraph(s, pf, start, end, width - Indent(pf));
                lines.front().height += before;
                lines.back().height += after;
                for (const Line& l : lines) {
                    heights.push_back(l.height);
                    total += l.height;
                }
                lineCount += long(lines.size());
            }
            start = end + 1;
        }
        return total;
    }

    // A row's height at a table width: its set height, or its tallest cell's. With cellLines,
    // the line heights of the tallest one, where the row may break between them; none for a
    // row of exact height.
    double RowHeight(const Table& t, const Row& row, double width, long& lineCount, std::vector<double>* cellLines, int depth)
    {
        const std::vector<double> columns = ColumnWidths(t, width);
        double height = row.height;
        long rule = row.heightRule;
        for (const kxword::Cell& c : row.cells)
            if (c.height > 0 && height <= 0) {
                height = c.height;
                rule = c.heightRule;
            }
        double content = 0;
        size_t column = 0;
        for (const kxword::Cell& c : row.cells) {
            double w = 0;
            for (int k = 0; k < std::max(1, c.span) && column < columns.size(); ++k)
                w += columns[column++];
            std::vector<double> heights;
            const double h = Cell(c.story, std::max(1.0, w - 2 * CellPadding), lineCount, heights, depth);
            if (h > content) {
                content = h;
                if (cellLines)
                    *cellLines = std::move(heights);
            }
        }
        if (height > 0 && rule == 2) {
            if (cellLines)
                cellLines->clear();
            return height;
        }
        if (height > 0 && rule == 1 && height > content) {
            if (cellLines)
                cellLines->assign(1, height);
            return height;
        }
        return content;
    }

    // The row's cells, and those of tables inside them, begin on page.
    void NoteCellPages(const Row& row, int page, int depth)
    {
        for (const kxword::Cell& c : row.cells) {
            if (c.story < 0 || size_t(c.story) >= m_doc.stories.size())
                continue;
            m_result.cellPages[c.story] = page;
            const Story& s = *m_doc.stories[size_t(c.story)];
            for (size_t i = 0; i < s.text.length() && depth < MaxDepth; ++i) {
                const CharFormat& f = Fmt(s, long(i));
                if (f.object == ObjectKind::Table && size_t(f.objectIndex) < m_doc.tables.size())
                    for (const Row& inner : m_doc.tables[size_t(f.objectIndex)].rows)
                        NoteCellPages(inner, page, depth + 1);
            }
        }
    }

    int CurrentPage() const { return int(m_result.pageStarts.size()) - 1; }

    void PlaceTable(const Table& t, long anchor)
    {
        for (const Row& row : t.rows) {
            std::vector<double> lines;
            long count = 0;
            const double h = RowHeight(t, row, m_textWidth, count, &lines, 1);
            for (long k = 0; k < count; ++k)
                m_result.lineStarts.push_back(anchor);
            if (lines.size() < 2 || !t.allowPageBreaks) {
                // A row that cannot break goes whole to the next page; taller than a page, it
                // runs over as many as it fills.
                if (m_y > 0 && m_y + h > m_textHeight + Slack)
                    NewPage(anchor);
                NoteCellPages(row, CurrentPage(), 1);
                m_y += h;
                while (m_y > m_textHeight + Slack) {
                    m_y -= m_textHeight;
                    m_result.pageStarts.push_back(anchor);
                }
                continue;
            }
            double used = 0;
            for (double line : lines) {
                if (m_y > 0 && m_y + line > m_textHeight + Slack)
                    NewPage(anchor);
                if (used == 0)
                    NoteCellPages(row, CurrentPage(), 1);
                m_y += line;
                used += line;
            }
            m_y += std::max(0.0, h - used);
        }
    }

    void PlaceLines(const std::vector<Line>& lines, double before, double after)
    {
        // Space before a paragraph is dropped at the top of a page it was pushed onto.
        if (m_y > 0 || m_result.pageStarts.size() == 1)
            m_y += before;
        for (const Line& line : lines) {
            if (m_y > 0 && m_y + line.height > m_textHeight + Slack)
                NewPage(line.start);
            m_result.lineStarts.push_back(line.start);
            m_y += line.height;
        }
        m_y += after;
    }

    void NewPage(long at)
    {
        m_result.pageStarts.push_back(at);
        m_y = 0;
    }

    const Document& m_doc;
    const double m_textWidth;
    const double m_textHeight;
    double m_y = 0;
    TextLayout m_result;
};

} // namespace textlayout
} // namespace

const Toc* ListedTocAt(const Document& doc, const Story& s, long start, long end)
{
    if (end - start != 1 || s.text[size_t(start)] != ObjectChar)
        return nullptr;
    const CharFormat& f = doc.formats[size_t(s.fmt[size_t(start)])];
    if (f.object != ObjectKind::Toc || size_t(f.objectIndex) >= doc.tocs.size())
        return nullptr;
    const Toc& toc = doc.tocs[size_t(f.objectIndex)];
    return toc.Listed() ? &toc : nullptr;
}

TextLayout LayOut(const Document& doc)
{
    return textlayout::Layouter(doc).Main();
}

namespace {

// The outline level (1 to 9) of a paragraph style through its bases; 0 for none.
long OutlineLevel(const Document& doc, long style)
{
    for (size_t steps = 0; steps <= doc.styles.size(); ++steps) {
        if (style <= -2 && style >= -10)
            return -style - 1;
        if (style < 1 || size_t(style) > doc.styles.size())
            return 0;
        style = doc.styles[size_t(style - 1)].baseStyle;
    }
    return 0;
}

// The headings of a story in reading order, into the tables its paragraphs hold.
void CollectHeadings(const Document& doc, int story, const Toc& toc, const TextLayout& layout,
                     std::vector<TocEntry>& out, int depth)
{
    const Story& s = *doc.stories[size_t(story)];
    const auto cell = layout.cellPages.find(story);
    long start = 0;
    for (const ParaFormat& pf : s.paras) {
        const long end = long(s.text.find('\r', size_t(start)));
        wxString text;
        for (long i = start; i < end; ++i) {
            const wxUniChar c = s.text[size_t(i)];
            const CharFormat& f = doc.formats[size_t(s.fmt[size_t(i)])];
            if (f.object == ObjectKind::Table && size_t(f.objectIndex) < doc.tables.size() &&
                depth < textlayout::MaxDepth) {
                for (const Row& row : doc.tables[size_t(f.objectIndex)].rows)
                    for (const Cell& inner : row.cells)
                        if (inner.story >= 0 && size_t(inner.story) < doc.stories.size())
                            CollectHeadings(doc, inner.story, toc, layout, out, depth + 1);
            } else if (f.object == ObjectKind::None) {
                text += c == '\v' || c == '\t' || c == '\f' ? wxUniChar(' ') : c;
            }
        }
        const long level = OutlineLevel(doc, pf.style);
        text.Trim(true).Trim(false);
        if (level >= toc.upper && level <= toc.lower && !text.empty()) {
            long page = 0;
            if (cell != layout.cellPages.end())
                page = cell->second;
            else if (story == 0)
                page = long(std::upper_bound(layout.pageStarts.begin(), layout.pageStarts.end(), start) -
                            layout.pageStarts.begin()) - 1;
            out.push_back({text, level, std::max(0L, page) + 1});
        }
        start = end + 1;
    }
}

} // namespace

void UpdateToc(Document& doc, size_t index)
{
    if (index >= doc.tocs.size())
        return;
    // The entries take room themselves and may move the pages after them: laid out again
    // until the numbers hold.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<TocEntry> entries;
        CollectHeadings(doc, 0, doc.tocs[index], LayOut(doc), entries, 0);
        Toc& toc = doc.tocs[index];
        const bool settled = toc.updated && entries == toc.entries;
        toc.entries = std::move(entries);
        toc.updated = true;
        if (settled)
            break;
    }
}

} // namespace kxword
