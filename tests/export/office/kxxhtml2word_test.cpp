// The rich-text walker against a fake Word range that keeps its text and notes, run by run,
// every value the walker sets on the range's font, paragraph, list and hyperlinks.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "export/office/kxxhtml2word.h"
#include "export/office/automation/kxword.h"
#include "platform/office/kxdispatch.h"
#include "tests/support/testsupport.h"

namespace {

// A run is one InsertAfter of text other than a lone newline, together with what was written while
// it was the newest run. The map keeps only the last value of a key, so a test sees the final
// state of the run; a key that is absent means the walker never touched that member.
struct WordRun
{
    wxString text;
    std::map<wxString, wxString> set; // "Font.Bold" -> "1"
    // Kept as a list apart from set, because a map would hide a second hyperlink on the same run.
    std::vector<wxString> links;
};

// The text holds the paragraph breaks too, while runs leaves them out, so run indexes in the tests
// count pieces of text and not paragraphs.
struct Log
{
    wxString text;
    std::vector<WordRun> runs;
    long start = 0;
};

// One object of the fake model: the range itself (empty prefix) or an object reached from it,
// whose writes and calls land in the current run under its prefix.
class FakeNode : public KXDispatch
{
public:
    // The node keeps a reference, so the Log must outlive every node made from it; all nodes of
    // one walk share that Log.
    FakeNode(Log& log, const wxString& prefix) : m_log(log), m_prefix(prefix) {}

    // The order of the branches matters: the members of the range itself come first, then the
    // steps to sub-objects, and what is left is recorded as a write to the current run. Every call
    // reports success, with a null result where nothing is answered, so the walker's handling of
    // failed calls is not exercised here.
    bool Invoke(const wxString& member, int flags, const std::vector<wxVariant>& args, wxVariant& result,
                wxString&) override
    {
        result.MakeNull();
        static const std::map<wxString, wxString> paths = {
            {"Font", "Font"},           {"ParagraphFormat", "Para"}, {"ListFormat", "List"},
            {"Hyperlinks", "Links"},    {"Application", "App"},      {"ListGalleries", "Galleries"},
            {"ListTemplates", "Templates"}, {"ListLevels", "Levels"}};
        if (m_prefix.empty() && member == "End") {
            // One more than the text, as in Word, where a document closes with a paragraph mark: 1
            // when empty, 7 after "Hello ".
            result = wxVariant(long(m_log.text.length() + 1));
        } else if (m_prefix.empty() && member == "InsertAfter") {
            m_log.text += args.at(0).GetString();
            // A lone newline opens no run, so values set right after a paragraph break still land
            // on the run before it.
            if (args[0].GetString() != "\n")
                m_log.runs.push_back({args[0].GetString(), {}, {}});
        } else if (m_prefix.empty() && member == "Start" && (flags & KX_DISPATCH_PROPERTYPUT)) {
            m_log.start = args.at(0).GetLong();
        } else if (paths.count(member) && (flags & KX_DISPATCH_PROPERTYGET)) {
            // The font of a list level gets a prefix of its own. Under plain "Font" the bullet's
            // face would overwrite Font.Name of the run's text.
            const wxString sub = m_prefix == "Level" && member == "Font" ? "LevelFont" : paths.at(member);
            result = kxDispatchVariant(new FakeNode(m_log, sub));
        } else if (member == "Item") {
            // The index is dropped, so a test cannot see here which template or level was asked
            // for. Application, ListGalleries, Item, ListTemplates, Item, ListLevels, Item passes
            // through App, Galleries, GalleriesItem, Templates, Template and Levels and ends at
            // the prefix Level.
            result = kxDispatchVariant(new FakeNode(m_log, m_prefix == "Templates" ? "Template"
                                                          : m_prefix == "Levels"  ? "Level"
                                                                                  : m_prefix + "Item"));
        } else if (m_prefix == "Links" && member == "Add") {
            // Hyperlinks.Add takes the anchor first and the address second; only the address is
            // kept.
            if (!m_log.runs.empty())
                m_log.runs.back().links.push_back(args.at(1).GetString());
        } else if (!m_log.runs.empty()) {
            wxString value;
            // Arguments are joined by commas and an object shows as the word object, so applying a
            // list template reads "object,0,2,1".
            for (const wxVariant& a : args)
                value += (value.empty() ? "" : ",") + (kxVariantDispatch(a) ? wxString("object") : a.MakeString());
            m_log.runs.back().set[m_prefix + "." + member] = value;
        }
        return true;
    }

private:
    Log& m_log;
    wxString m_prefix;
};

Log Walk(const wxString& xhtml, double scale = 1.0)
{
    Log log;
    {
        // The inner block ends the walker and the range before log is returned, so whatever they
        // still do on the way out is in the result.
        KXWordRange range(new FakeNode(log, ""));
        CKXXHTML2WordRangeParser walker(range);
        walker.SetScale(scale);
        // With 0.75 points to a pixel, a 12px margin is 9 points before the scale is applied.
        walker.SetPixelFactors(0.75, 0.75);
        walker.Parse(xhtml);
    }
    return log;
}

wxString Get(const WordRun& run, const char* key)
{
    // A dash stands for a member that was never set, which an empty value must not be confused
    // with.
    const auto it = run.set.find(key);
    return it == run.set.end() ? wxString("-") : it->second;
}

TEST(XhtmlToWord, ParagraphsAndSpacesMeetAtTheSeamsOfRuns)
{
    // The rows fix these rules: a break appears only between two texts and never doubles, a space
    // at the start of a paragraph is dropped while one at its end stays, line ends in the source
    // vanish, and spaces on both sides of a seam count once.
    const struct
    {
        const char* xhtml;
        const char* text;
    } cases[] = {
        {"<p>One</p><p>Two</p>", "One\nTwo"},
        {"<p>One</p><p></p><br/><div>Two</div>", "One\nTwo"},
        {"Hello <b>World</b>", "Hello World"},
        {"<p> lead</p>", "lead"},
        {"a\nb\r\nc", "abc"},
        {"<img src='x.png'/>", ""},
        {"<strong>x</strong> <h1>y</h1>", "x y"},
        {"<p>kept <b>bold <i>text</p> after", "kept bold text\nafter"},
        {"<p>A </p><p> B</p>", "A \nB"},
        {"A <b> B</b>", "A B"},
        // The space typed after a bold word, which the editor keeps as a no-break one, is an
        // ordinary space; one inside a run of text, and a doubled one, keep their meaning.
        {"Click <b>Save</b>&nbsp;now", "Click Save now"},
        {"Click <b>Save&nbsp;</b>now", "Click Save now"},
        {"100&nbsp;%", "100\u00A0%"},
        {"<b>A</b>&nbsp; B", "A\u00A0 B"},
    };
    // The expected text goes through FromUTF8 because the no-break space in the literals is more
    // than one byte.
    for (const auto& c : cases)
        EXPECT_EQ(Walk(c.xhtml).text, wxString::FromUTF8(c.text)) << c.xhtml;

    // The space before the bold word is typed outside it and stays there.
    const Log log = Walk("Hello <b>World</b><strong>x</strong>");
    ASSERT_EQ(log.runs.size(), 3u);
    EXPECT_EQ(log.runs[0].text, "Hello ");
    EXPECT_EQ(Get(log.runs[0], "Font.Bold"), "0");
    EXPECT_EQ(log.runs[1].text, "World");
    EXPECT_EQ(Get(log.runs[1], "Font.Bold"), "1");
    EXPECT_EQ(Get(log.runs[2], "Font.Bold"), "0") << "tags without a handler format nothing";
    // The last run begins at offset 11, counted from 0, right behind "Hello World".
    EXPECT_EQ(log.start, long(wxString("Hello World").length())) << "the range moves onto the new run";
}

TEST(XhtmlToWord, RunsCarryTheFontParagraphAndLinkOfTheirElements)
{
    // Lengths are doubled by the scale: 20pt gives 40, 6pt gives 12, and 12px gives 9 points and
    // then 18. Font size 6 counts as 24 points and becomes 48.
    const Log log = Walk("<div style='margin-left: 20pt; margin-top: 6pt; margin-bottom: 12px'>"
                         "<p align='center'><font size='6' color='#0000FF' face='Courier New'>big</font></p>"
                         "<p align='left'><sub>low</sub></p></div><a href='x'>plain <b>bold</b></a>",
                         2.0);
    ASSERT_EQ(log.runs.size(), 4u);
    const WordRun& big = log.runs[0];
    EXPECT_EQ(Get(big, "Font.Size"), "48");
    // Word keeps red in the lowest byte and blue in the third, so #0000FF is 255 * 65536 =
    // 16711680.
    EXPECT_EQ(Get(big, "Font.Color"), "16711680");
    EXPECT_EQ(Get(big, "Font.Name"), "Courier New");
    EXPECT_EQ(Get(big, "Para.Alignment"), "1");
    EXPECT_EQ(Get(big, "Para.LeftIndent"), "40");
    EXPECT_EQ(Get(big, "Para.SpaceBefore"), "12");
    EXPECT_EQ(Get(big, "Para.SpaceAfter"), "18");
    EXPECT_EQ(Get(big, "Para.LineSpacingRule"), "0");
    EXPECT_EQ(Get(big, "Para.DisableLineHeightGrid"), "-1");
    const WordRun& low = log.runs[1];
    EXPECT_EQ(Get(low, "Para.Alignment"), "0");
    EXPECT_EQ(Get(low, "Font.Subscript"), "1");
    // Outside the FONT element the size is back at the default of 12 points, doubled to 24, and
    // the face is back at Arial.
    EXPECT_EQ(Get(low, "Font.Size"), "24");
    EXPECT_EQ(Get(low, "Font.Name"), "Arial");
    EXPECT_EQ(Get(log.runs[2], "Para.LeftIndent"), "0") << "the DIV's margins end with it";
    EXPECT_EQ(log.runs[2].links, std::vector<wxString>{"x"});
    EXPECT_EQ(log.runs[3].links, std::vector<wxString>{"x"}) << "one hyperlink per run of the A";
    EXPECT_TRUE(log.runs[0].links.empty());
}

// The family of a run is the bare first name of the list, as the editor and the browser
// engine quote it; a name Word does not know would fall back to its default font.
TEST(XhtmlToWord, RunsTakeTheBareFirstNameOfAFontFamilyList)
{
    // An empty first name gives the default face and not the next name of the list: ", serif" ends
    // as Arial.
    const struct
    {
        const char* style;
        const char* name;
    } cases[] = {
        {"font-family: 'Times New Roman', serif", "Times New Roman"},
        {"font-family: &quot;Times New Roman&quot;, serif", "Times New Roman"},
        {"font-family: '&quot;Liberation Mono&quot;'", "Liberation Mono"},
        {"font-family: Verdana", "Verdana"},
        {"font-family: , serif", "Arial"},
        {"font-family: &quot;&quot;", "Arial"},
    };
    for (const auto& c : cases) {
        // The style sits inside a double-quoted attribute, which is why the rows write inner
        // double quotes as entities.
        const Log log = Walk(wxString::Format("<span style=\"%s\">x</span>", c.style));
        ASSERT_EQ(log.runs.size(), 1u) << c.style;
        EXPECT_EQ(Get(log.runs[0], "Font.Name"), c.name) << c.style;
        // Word takes the face of East Asian characters from NameFarEast, so setting Name alone
        // would leave those in another font.
        EXPECT_EQ(Get(log.runs[0], "Font.NameFarEast"), c.name) << c.style;
    }
}

TEST(XhtmlToWord, ListsNumberTheirItemsFromTheGalleriesTemplate)
{
    const Log ol = Walk("<ol><li>a</li><li>b</li><li>c</li></ol><p>after</p>");
    ASSERT_EQ(ol.runs.size(), 4u);
    // The template is applied to each item anew without continuing the previous list (the 0 after
    // the object), so the count has to come from StartAt: 1, 2, 3.
    for (int i = 0; i < 3; ++i) {
        const WordRun& r = ol.runs[i];
        EXPECT_EQ(Get(r, "Level.NumberFormat"), "%1.");
        EXPECT_EQ(Get(r, "Level.NumberStyle"), "0");
        EXPECT_EQ(Get(r, "Level.StartAt"), wxString::Format("%d", i + 1));
        EXPECT_EQ(Get(r, "Level.NumberPosition"), "30");
        EXPECT_EQ(Get(r, "List.ListLevelNumber"), "1");
        EXPECT_EQ(Get(r, "List.ApplyListTemplate"), "object,0,2,1");
        EXPECT_EQ(Get(r, "List.RemoveNumbers"), "-");
    }
    // The paragraph behind the list must shed its numbering explicitly, and the missing StartAt
    // shows that no template was prepared for it.
    EXPECT_EQ(Get(ol.runs[3], "List.RemoveNumbers"), "1");
    EXPECT_EQ(Get(ol.runs[3], "Level.StartAt"), "-");
    EXPECT_EQ(ol.text, "a\nb\nc\nafter");

    // The indent is 30 points a level times the scale, so at 0.5 the first level stands at 15 and
    // the second at 30.
    const Log ul = Walk("<ul>lead<li>x<ul><li>inner</li></ul></li><li>y<ol><li>n</li></ol></li></ul>", 0.5);
    ASSERT_EQ(ul.runs.size(), 5u);
    EXPECT_EQ(Get(ul.runs[0], "List.RemoveNumbers"), "1") << "text in a UL outside any item";
    // This code point is in the private use area and shows as a bullet through the Symbol font, so
    // character and font are checked together.
    EXPECT_EQ(Get(ul.runs[1], "Level.NumberFormat"), wxString(wxUniChar(0xF0B7)));
    EXPECT_EQ(Get(ul.runs[1], "LevelFont.Name"), "Symbol");
    EXPECT_EQ(Get(ul.runs[1], "Level.NumberStyle"), "23");
    EXPECT_EQ(Get(ul.runs[1], "Level.NumberPosition"), "15");
    EXPECT_EQ(Get(ul.runs[2], "Level.NumberFormat"), "o");
    EXPECT_EQ(Get(ul.runs[2], "LevelFont.Name"), "Courier New");
    EXPECT_EQ(Get(ul.runs[2], "Level.NumberPosition"), "30");
    EXPECT_EQ(Get(ul.runs[3], "Level.StartAt"), "2") << "the outer count goes on after the inner list";
    EXPECT_EQ(Get(ul.runs[4], "Level.NumberFormat"), "%2.") << "a nested list counts with its own level";
    EXPECT_EQ(Get(ul.runs[4], "LevelFont.Name"), "Symbol") << "an OL in a UL keeps the UL's bullet font";

    const Log roman = Walk("<ol style='list-style-type: lower-roman'><li>i</li></ol>");
    // No assertion on the size comes first here, so at() is used: it throws on an empty list where
    // an index would read past it.
    EXPECT_EQ(Get(roman.runs.at(0), "Level.NumberStyle"), "2");
}

// The saved document read with python-docx: each run of the paragraph with its text, bold and
// italic, and the link's text without the space before it or the full stop after it.
TEST(XhtmlToWord, SavedRunsKeepTheirSpacesWhereTheyWereTyped)
{
    kxtest::TempDir dir;
    const auto docx = dir / "spaces.docx";
    {
        KXWordApplication app;
        ASSERT_TRUE(app.CreateInstance());
        app.SetVisible(false);
        KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
        ASSERT_TRUE(doc.IsOk());
        KXWordRange range = doc.GetContent();
        {
            // The walker is gone before the document is saved, so its work on the range is
            // complete by then.
            CKXXHTML2WordRangeParser walker(range);
            walker.Parse("<p>Open <i>the <b>Settings</b> window</i> first.</p>"
                         "<p>Read the <a href='https://example.org/guide'>guide</a>.</p>");
        }
        doc.SaveAs(docx.string(), 12);
    }
    const auto out = dir / "runs.txt";
    // The script goes through the children of the paragraph because python-docx leaves runs inside
    // a hyperlink out of p.runs; this way the link also keeps its place among them. A bold or
    // italic that is merely inherited is None and prints as 0, and runs without text are skipped.
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/python3", "-c", R"(
import sys, docx, docx.text.run
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
lines = []
for p in d.paragraphs:
    for child in p._p.iterchildren():
        if child.tag == qn("w:r"):
            r = docx.text.run.Run(child, p)
            if r.text:
                lines.append("%s|%d|%d" % (r.text, bool(r.bold), bool(r.italic)))
        elif child.tag == qn("w:hyperlink"):
            lines.append("link:" + "".join(t.text or "" for t in child.iter(qn("w:t"))))
open(sys.argv[2], "w").write("\n".join(lines))
)", docx.string(), out.string()}, std::chrono::seconds(60)));
    // Paragraphs leave no mark in this output: the line after " first." already belongs to the
    // second one.
    EXPECT_EQ(kxtest::ReadBytes(out),
              "Open |0|0\nthe |0|1\nSettings|1|1\n window|0|1\n first.|0|0\nRead the |0|0\nlink:guide\n.|0|0");
}

} // namespace
