// Lines and pages of word-processor documents: where the text overflows a page, what pushes
// it on (breaks, rows, pictures), and what the automation members answer from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/office/kxautomationobject.h"
#include "platform/office/kxworddata.h"
#include "tests/platform/office/wordlayoutdocs.h"

namespace {

using kxtest::AddParagraph;

// n one-word paragraphs of the default font on an A4 page with 72-point margins: its text is
// 697.9 points high and a line of 12-point Times 13.8, so 50 lines fill a page.
kxword::Document Words(int n)
{
    // A new document already holds one empty paragraph, and it stays last. Words(49) therefore
    // lays out into 50 lines.
    kxword::Document doc;
    for (int i = 0; i < n; ++i)
        AddParagraph(doc, wxString::Format("w%d", i));
    return doc;
}

// A document whose main text is a two-column table followed by an empty paragraph. As the cases
// below use it, rule 2 keeps rows at exactly the given height and rule 1 takes it as a minimum.
kxword::Document WithTable(int rows, double height, long rule, bool allowBreaks, const wxString& cellText = wxString())
{
    kxword::Document doc;
    kxword::Table table;
    table.columns = 2;
    table.allowPageBreaks = allowBreaks;
    for (int r = 0; r < rows; ++r) {
        kxword::Row row;
        row.height = height;
        row.heightRule = rule;
        for (int c = 0; c < 2; ++c) {
            kxword::Cell cell;
            // Each cell has a story of its own, and the cell keeps its index in doc.stories. An
            // empty story still lays out into one line.
            cell.story = doc.NewStory(1);
            if (!cellText.empty())
                kxword::Insert(*doc.stories[size_t(cell.story)], 0, cellText, 0);
            row.cells.push_back(cell);
        }
        table.rows.push_back(row);
    }
    doc.tables.push_back(table);
    kxword::CharFormat object;
    object.object = kxword::ObjectKind::Table;
    object.objectIndex = 0;
    kxword::Story& s = *doc.stories[0];
    // The table stands in the text as one object character, whose format names the kind of object
    // and its index in doc.tables.
    kxword::Insert(s, 0, wxString(kxword::ObjectChar) + "\r", doc.Intern(object));
    // Insert gave both characters the table's format. The paragraph mark is set back to the
    // default format, so that only the object character refers to the table.
    s.fmt[1] = 0;
    return doc;
}

TEST(WordLayout, PagesBeginWhereTheContentOverflowsThePage)
{
    // Pictures are placed at the size they were given; the file is not read for it.
    const wxString png = "/nonexistent/picture.png";

    struct Case
    {
        const char* what;
        // A function and not a finished document, so each document is built when its case runs.
        std::function<kxword::Document()> make;
        size_t pages, lines;
    };
    // The expected numbers follow from the heights. Two rows of 500 points that must not break
    // need a page each, since 1000 exceeds 697.9; their four cells and the final paragraph make 5
    // lines. Three rows of at least 300 points put two on the first page and one on the second,
    // with 6 + 1 lines.
    const Case cases[] = {
        {"an empty document", [] { return kxword::Document(); }, 1, 1},
        // With the final empty paragraph: 50 lines fit, the 51st starts a page.
        {"a full page", [] { return Words(49); }, 1, 50},
        {"one line over", [] { return Words(50); }, 2, 51},
        {"a page and a half", [] { return Words(75); }, 2, 76},
        {"larger type", [] {
             kxword::Document doc;
             kxword::CharFormat big;
             // Twice the size gives lines of about 27.6 points, so 25 fit on a page and the 50
             // lines take two.
             big.size = 24;
             for (int i = 0; i < 49; ++i)
                 AddParagraph(doc, "w", big);
             return doc;
         }, 2, 50},
        {"a smaller page", [] {
             kxword::Document doc = Words(49);
             // Less the two margins, 356 points are left for text: 25 lines of 13.8, so 50 lines
             // fill exactly two pages.
             doc.page.height = 500;
             return doc;
         }, 2, 50},
        {"a page break and a section break", [] {
             kxword::Document doc;
             // The form feed splits this paragraph into two lines on two pages. The section break
             // then puts the final empty paragraph on a third, which gives the fourth line.
             AddParagraph(doc, "before\fafter");
             kxword::ParaFormat section;
             section.sectionBreak = true;
             AddParagraph(doc, "ends a section", {}, section);
             return doc;
         }, 3, 4},
        {"a section break that ends the text", [] {
             kxword::Document doc;
             kxword::ParaFormat section;
             section.sectionBreak = true;
             // Inserted straight into the document's only paragraph, so no empty one follows. The
             // break has nothing after it and must not open another page.
             kxword::Insert(*doc.stories[0], 0, "only", 0);
             doc.stories[0]->paras[0] = section;
             return doc;
         }, 1, 1},
        // Exact rows of 300 points: two fill a page, the third goes to the next. Every cell
        // has a line, empty or not.
        {"exact rows", [] { return WithTable(5, 300, 2, true); }, 3, 11},
        // 43 lines in each cell, 600 points of text, kept to rows of 200.
        {"exact rows of more text", [] {
             wxString text = "x";
             // The vertical tab breaks the line without ending the paragraph: one "x" and 42 more
             // give 43 lines. Text beyond an exact row's height takes no room, so three rows use
             // 600 points and leave space for the final line on the same page.
             for (int i = 0; i < 42; ++i)
                 text += "\vx";
             return WithTable(3, 200, 2, true, text);
         }, 1, 3 * 2 * 43 + 1},
        {"rows at least high", [] { return WithTable(3, 300, 1, true, "text"); }, 2, 7},
        {"rows that must not break", [] { return WithTable(2, 500, 2, false); }, 2, 5},
        {"pictures in the text", [png] {
             kxword::Document doc;
             for (int i = 0; i < 2; ++i) {
                 kxword::Shape picture;
                 picture.type = 13;
                 // An inline picture is as high as its line. Two of 400 points exceed the 697.9 of
                 // a page, so the second moves on; the final paragraph is the third line.
                 picture.inlineShape = true;
                 picture.picture = png;
                 picture.width = 400;
                 picture.height = 400;
                 doc.shapes.push_back(picture);
                 kxword::CharFormat anchor;
                 anchor.object = kxword::ObjectKind::Shape;
                 // The index has to match the order in which the shapes were pushed onto
                 // doc.shapes.
                 anchor.objectIndex = i;
                 AddParagraph(doc, wxString(kxword::ObjectChar), anchor);
             }
             return doc;
         }, 2, 3},
        {"a floating picture takes no room", [png] {
             kxword::Document doc = Words(49);
             kxword::Shape picture;
             picture.type = 13;
             picture.picture = png;
             picture.width = picture.height = 400;
             doc.shapes.push_back(picture);
             kxword::CharFormat anchor;
             anchor.object = kxword::ObjectKind::Shape;
             anchor.objectIndex = 0;
             // The anchor character goes in front of "w0" in a page that is already full. It adds
             // neither a line nor height, because inlineShape was not set, so one page remains.
             kxword::Insert(*doc.stories[0], 0, wxString(kxword::ObjectChar), doc.Intern(anchor));
             return doc;
         }, 1, 50},
    };
    for (const Case& c : cases) {
        const kxword::TextLayout layout = kxword::LayOut(c.make());
        // Both lists hold one start position per page or line, so their sizes are the counts.
        EXPECT_EQ(layout.pageStarts.size(), c.pages) << c.what;
        EXPECT_EQ(layout.lineStarts.size(), c.lines) << c.what;
        // Starts may be equal but must never go back.
        EXPECT_TRUE(std::is_sorted(layout.pageStarts.begin(), layout.pageStarts.end())) << c.what;
        EXPECT_TRUE(std::is_sorted(layout.lineStarts.begin(), layout.lineStarts.end())) << c.what;
    }
}

TEST(WordLayout, LinesWrapInTheWidthLeftByPageMarginsIndentsAndCells)
{
    const wxString text = kxtest::Prose(1, 60);
    // Lays out the same text after change has altered the page, paragraph or font, and returns its
    // line count. The 1 taken off is the empty final paragraph. The change has to run before
    // AddParagraph, which takes the formats.
    const auto lines = [&](const std::function<void(kxword::Document&, kxword::ParaFormat&, kxword::CharFormat&)>& change) {
        kxword::Document doc;
        kxword::ParaFormat para;
        kxword::CharFormat font;
        change(doc, para, font);
        AddParagraph(doc, text, font, para);
        return kxword::LayOut(doc).lineStarts.size() - 1;
    };
    const size_t plain = lines([](auto&, auto&, auto&) {});
    // Enough lines that the wider page and the smaller type below can come out with fewer.
    EXPECT_GE(plain, 3u);
    // An A4 page is about 595 points wide: margins of 180 leave some 235 for the text, where the
    // default 72 leave 451.
    EXPECT_GT(lines([](kxword::Document& d, auto&, auto&) { d.page.left = d.page.right = 180; }), plain);
    EXPECT_LT(lines([](kxword::Document& d, auto&, auto&) { d.page.width = 842; }), plain);
    EXPECT_GT(lines([](auto&, kxword::ParaFormat& p, auto&) { p.leftIndent = p.rightIndent = 108; }), plain);
    EXPECT_GT(lines([](auto&, auto&, kxword::CharFormat& f) { f.size = 20; }), plain);
    EXPECT_LT(lines([](auto&, auto&, kxword::CharFormat& f) { f.size = 8; }), plain);
    EXPECT_GT(lines([](auto&, kxword::ParaFormat& p, auto&) { p.style = -2; }), plain) << "headings are larger";

    // A cell is narrower than the page: its text takes more lines there.
    kxword::Document doc = WithTable(1, 0, 0, true, text);
    // Both cells hold the text, hence twice the plain count.
    EXPECT_GT(kxword::LayOut(doc).lineStarts.size(), 2 * plain);
}

TEST(WordLayout, StatisticsAndGoToAnswerFromTheLayout)
{
    KXAutomationObject word;
    ASSERT_TRUE(word.CreateInstance("Word.Application"));
    KXAutomationObject documents, doc, selection;
    ASSERT_TRUE(word.GetObject(documents, "Documents"));
    ASSERT_TRUE(documents.GetObject(doc, "Add"));
    ASSERT_TRUE(word.GetObject(selection, "Selection"));
    // The values that follow show that 2 asks for pages and 1 for lines. Asking before any typing
    // matters: the later calls must give new numbers, so a layout kept from this one cannot be
    // used after an edit.
    EXPECT_EQ(doc.CallMethod("ComputeStatistics", 2L, false).GetLong(), 1);
    // Sixty paragraphs "p0" .. "p59"; the 51st line, "p50", begins page two.
    for (int i = 0; i < 60; ++i) {
        selection.CallMethod("TypeText", wxString::Format("p%d", i));
        selection.CallMethod("TypeParagraph");
    }
    EXPECT_EQ(doc.CallMethod("ComputeStatistics", 2L, false).GetLong(), 2);
    // Sixty typed paragraphs and the empty one that the last TypeParagraph opened.
    EXPECT_EQ(doc.CallMethod("ComputeStatistics", 1L, false).GetLong(), 61);

    // Returns the text from where GoTo lands to the end of that paragraph. The range's Start is
    // used as an offset into the text of Content. A failed GoTo gives "(none)", so it cannot be
    // mistaken for an empty line.
    const auto textFrom = [&](long what, long which, long count) {
        KXAutomationObject range;
        const wxVariant args[] = {wxVariant(what), wxVariant(which), wxVariant(count)};
        if (!doc.GetObject(range, "GoTo", 3, args))
            return wxString("(none)");
        const long start = range.GetProperty("Start").GetLong();
        KXAutomationObject content;
        doc.GetObject(content, "Content");
        return content.GetProperty("Text").GetString().Mid(size_t(start)).BeforeFirst('\r');
    };
    // The first argument picks pages (1) or lines (3). With 1 as the second, the third is the
    // number counted from the start; with -1 it is the last one.
    EXPECT_EQ(textFrom(1, 1, 2), "p50");
    EXPECT_EQ(textFrom(1, 1, 1), "p0");
    EXPECT_EQ(textFrom(1, -1, 0), "p50") << "the last page";
    EXPECT_EQ(textFrom(3, 1, 3), "p2");
    EXPECT_EQ(textFrom(3, -1, 0), "") << "the last line is the empty final paragraph";
    word.CallMethod("Quit", 0L);
}

} // namespace
