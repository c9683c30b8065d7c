// The rich-text walker into PowerPoint: against a fake text range that notes, run by run,
// every value the walker sets, and against the presentation model itself.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <vector>

#include "export/office/kxxhtml2ppt.h"
#include "platform/office/kxdispatch.h"
#include "tests/support/testsupport.h"

namespace {

// Feeds small HTML fragments to the walker and checks what reaches PowerPoint. Most tests go
// through WalkPpt, which hands the walker a fake range; each InsertAfter on it logs the text and
// returns a node for that run, and later property writes land in the run's map, where RunValue
// reads them as strings. The last two tests run the walker on a real presentation object instead,
// one reading the model back and one reading the saved file. Expected numbers are therefore
// PowerPoint's own constants, with -1 for true and 0 for false.
struct PptRun
{
    wxString text;
    std::map<wxString, wxString> set; // "Font.Bold" -> "-1"
};

// text is the concatenation of inserts; runs leaves out the paragraph breaks, so an index in runs
// is not an index in inserts.
struct PptLog
{
    wxString text;
    std::vector<wxString> inserts; // every InsertAfter, breaks included
    std::vector<PptRun> runs;
};

// The range (empty prefix), a run ("Run" with its index) or an object reached from a run,
// whose writes land in that run under its prefix.
class FakePptNode : public KXDispatch
{
public:
    FakePptNode(PptLog& log, const wxString& prefix, int run) : m_log(log), m_prefix(prefix), m_run(run) {}

    // Succeeds for every member and leaves the result null unless a branch fills it, so a call the
    // fake does not model passes unnoticed and shows up only as a key missing from the run.
    bool Invoke(const wxString& member, int flags, const std::vector<wxVariant>& args, wxVariant& result,
                wxString&) override
    {
        result.MakeNull();
        static const std::map<wxString, wxString> paths = {{"Font", "Font"},       {"Color", "Color"},
                                                           {"ParagraphFormat", "Para"}, {"Bullet", "Bullet"},
                                                           {"ActionSettings", "Actions"}, {"Hyperlink", "Link"}};
        if (m_prefix.empty() && member == "Text" && (flags & KX_DISPATCH_PROPERTYGET)) {
            result = wxVariant(m_log.text);
        } else if (m_prefix.empty() && member == "InsertAfter") {
            const wxString text = args.at(0).GetString();
            m_log.text += text;
            m_log.inserts.push_back(text);
            // A break adds no run. The node returned for it points at the run before it, or at -1
            // when nothing has been inserted yet, so formatting set on a break would land in the
            // preceding run.
            if (text != "\r\n")
                m_log.runs.push_back({text, {}});
            result = kxDispatchVariant(new FakePptNode(m_log, "Run", int(m_log.runs.size()) - 1));
        } else if (paths.count(member) && (flags & KX_DISPATCH_PROPERTYGET)) {
            // A bullet has its own Font. Under the plain "Font" prefix, its Name would overwrite
            // the text's Font.Name in the same run.
            const wxString sub = m_prefix == "Bullet" && member == "Font" ? "BulletFont" : paths.at(member);
            result = kxDispatchVariant(new FakePptNode(m_log, sub, m_run));
        } else if (member == "Item") {
            // The index passed to Item is ignored. A link address travels ActionSettings, Item,
            // Hyperlink, Address and is stored as "Link.Address".
            result = kxDispatchVariant(new FakePptNode(m_log, "Action", m_run));
        } else if ((flags & KX_DISPATCH_PROPERTYPUT) && m_run >= 0) {
            // Properties set directly on the run carry no prefix, as in "IndentLevel"; others do,
            // as in "Para.Alignment". A second write to the same key replaces the first, so tests
            // see the final value.
            const wxString key = m_prefix == "Run" ? member : m_prefix + "." + member;
            m_log.runs[size_t(m_run)].set[key] = args.back().MakeString();
        }
        return true;
    }

private:
    // A reference shared by all nodes of one walk, so the log has to outlive every one of them.
    PptLog& m_log;
    wxString m_prefix;
    // Index into the log's runs, -1 for the range itself, whose property writes are dropped. An
    // index stays valid when the vector grows; a pointer to the run would not.
    int m_run;
};

PptLog WalkPpt(const wxString& html, double scale = 1.0)
{
    PptLog log;
    {
        // The inner scope destroys the walker before the log is returned, while the log its nodes
        // refer to still exists.
        CKXXHTML2PptTextRangeParser walker{KXPptTextRange(new FakePptNode(log, "", -1))};
        walker.SetScale(scale);
        walker.SetPixelFactors(0.75, 0.75);
        walker.Parse(html);
    }
    return log;
}

// Gives "-" for a property that was never set, which keeps it apart from one set to an empty
// string. Returns a copy, so it can be used on a run of a temporary log.
wxString RunValue(const PptRun& run, const wxString& key)
{
    const auto it = run.set.find(key);
    return it == run.set.end() ? wxString("-") : it->second;
}

TEST(XhtmlToPpt, ParagraphBreaksGoBetweenRunsOnly)
{
    const PptLog two = WalkPpt("<P>One</P><P>Two</P>");
    EXPECT_EQ(two.inserts, (std::vector<wxString>{"One", "\r\n", "Two"}));
    // Consecutive paragraph starts give one break; source line breaks vanish.
    EXPECT_EQ(WalkPpt("<P>One</P><P></P><BR><DIV>Two</DIV>").text, "One\r\nTwo");
    // The line break is removed, not turned into a space, so the two words join.
    EXPECT_EQ(WalkPpt("one\ntwo").text, "onetwo");
    // A space stays in the run it was typed in, with that run's format.
    const PptLog spaced = WalkPpt("Open <I>the <B>Settings</B> window</I> first.");
    // Stops the test here if the count is off, since the loop below indexes five runs.
    ASSERT_EQ(spaced.runs.size(), 5u);
    const struct
    {
        const char* text;
        const char* bold;
        const char* italic;
    } runs[] = {{"Open ", "0", "0"}, {"the ", "0", "-1"}, {"Settings", "-1", "-1"}, {" window", "0", "-1"},
                {" first.", "0", "0"}};
    for (size_t i = 0; i < std::size(runs); ++i) {
        EXPECT_EQ(spaced.runs[i].text, runs[i].text) << i;
        EXPECT_EQ(RunValue(spaced.runs[i], "Font.Bold"), runs[i].bold) << i;
        EXPECT_EQ(RunValue(spaced.runs[i], "Font.Italic"), runs[i].italic) << i;
    }
    // The space before the closing tag survives in the first paragraph; only the break separates
    // it from the next.
    EXPECT_EQ(WalkPpt("<P>A </P><P>B</P>").inserts, (std::vector<wxString>{"A ", "\r\n", "B"}));
    EXPECT_EQ(WalkPpt("A <B> B</B>").text, "A B") << "spaces meeting at a seam stay one";
    EXPECT_EQ(WalkPpt("<P>   lead</P>").text, "lead");
    // Entities are decoded, and the no-break space is kept as U+00A0 even at the end of the text.
    EXPECT_EQ(WalkPpt("a&amp;b&nbsp;").text, wxString("a&b") + wxUniChar(0xA0));
    // Images insert nothing; tags without a handler keep their text in the current format.
    const PptLog img = WalkPpt("<IMG SRC=\"x.png\"><STRONG>x</STRONG>");
    ASSERT_EQ(img.runs.size(), 1u);
    EXPECT_EQ(img.runs[0].text, "x");
    EXPECT_EQ(RunValue(img.runs[0], "Font.Bold"), "0");
}

TEST(XhtmlToPpt, ListsGiveBulletsNumbersAndLevels)
{
    const PptLog ul = WalkPpt("<UL><LI>a</LI><LI>b<UL><LI>c<UL><LI>d</LI></UL></LI></UL></LI></UL><P>after</P>");
    ASSERT_EQ(ul.runs.size(), 5u);
    struct Want
    {
        const char* type;
        const char* character;
        const char* level;
    };
    // A list at the top is the first level; the third level's small square is Wingdings' own.
    const Want want[] = {{"1", "8226", "1"}, {"1", "8226", "1"}, {"1", "9702", "2"}, {"1", "167", "3"}, {"0", "-", "1"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(RunValue(ul.runs[i], "Bullet.Type"), want[i].type) << i;
        EXPECT_EQ(RunValue(ul.runs[i], "Bullet.Character"), want[i].character) << i;
        EXPECT_EQ(RunValue(ul.runs[i], "IndentLevel"), want[i].level) << i;
    }
    // An empty name is written here, not left out: a missing write would read "-".
    EXPECT_EQ(RunValue(ul.runs[0], "BulletFont.Name"), "");
    EXPECT_EQ(RunValue(ul.runs[3], "BulletFont.Name"), "Wingdings");
    // Markers given as strings, as an imported deck's lists have them: the marks around the
    // number, the bullet character and its font.
    const struct
    {
        const char* html;
        const char* key;
        // The list's type picks the numerals and the item's string picks the marks: lower-alpha
        // with 'a) ' gives 9, upper-roman with '(I) ' gives 14, and a bare '1 ' gives the plain
        // digits of 13. U+27A2 is mapped to character 216 of Wingdings, while U+2192 keeps its own
        // code, 8594, with no font name.
        const char* value;
    } markers[] = {
        {"<OL style=\"list-style-type:lower-alpha\"><LI style=\"list-style-type:'a) '\">x</LI></OL>", "Bullet.Style", "9"},
        {"<OL style=\"list-style-type:upper-roman\"><LI style=\"list-style-type:'(I) '\">x</LI></OL>", "Bullet.Style", "14"},
        {"<OL><LI style=\"list-style-type:'1 '\">x</LI></OL>", "Bullet.Style", "13"},
        {"<UL style=\"list-style-type:'\u27A2 '\"><LI>x</LI></UL>", "Bullet.Character", "216"},
        {"<UL style=\"list-style-type:'\u27A2 '\"><LI>x</LI></UL>", "BulletFont.Name", "Wingdings"},
        {"<UL style=\"list-style-type:'\u2192 '\"><LI>x</LI></UL>", "Bullet.Character", "8594"},
        {"<UL style=\"list-style-type:'\u2192 '\"><LI>x</LI></UL>", "BulletFont.Name", ""},
    };
    // The literals hold UTF-8, so they are converted explicitly; at(0) throws if the walk inserted
    // no run.
    for (const auto& m : markers)
        EXPECT_EQ(RunValue(WalkPpt(wxString::FromUTF8(m.html)).runs.at(0), m.key), m.value) << m.html;
    const PptLog ol = WalkPpt("<OL><LI>x</LI></OL><OL style=\"list-style-type: upper-roman\"><LI>y</LI></OL>");
    EXPECT_EQ(RunValue(ol.runs[0], "Bullet.Type"), "2");
    // Without a type the list counts 1. 2. 3., which is style 3; upper-roman with a period is
    // style 7.
    EXPECT_EQ(RunValue(ol.runs[0], "Bullet.Style"), "3");
    EXPECT_EQ(RunValue(ol.runs[1], "Bullet.Style"), "7");
    // A second paragraph of one item keeps the level without a bullet.
    const PptLog item = WalkPpt("<UL><LI><P>first</P><P>second</P></LI></UL>");
    ASSERT_EQ(item.runs.size(), 2u);
    EXPECT_EQ(RunValue(item.runs[0], "Bullet.Type"), "1");
    EXPECT_EQ(RunValue(item.runs[1], "Bullet.Type"), "0");
    EXPECT_EQ(RunValue(item.runs[1], "IndentLevel"), "1");
}

TEST(XhtmlToPpt, StylesAttributesAndLinksFormatTheRuns)
{
    const PptLog margins = WalkPpt("<DIV style=\"margin-left: 56pt\">deep</DIV><DIV style=\"margin-left: 27pt\">flat</DIV>");
    // 56pt gives level 3 and 27pt stays at level 1; the second value also shows that the first
    // DIV's margin ends with it.
    EXPECT_EQ(RunValue(margins.runs[0], "IndentLevel"), "3");
    EXPECT_EQ(RunValue(margins.runs[1], "IndentLevel"), "1");
    const PptLog align = WalkPpt("<P ALIGN=left>l</P><DIV style=\"text-align: center\"><P style=\"text-align: left\">c</P></DIV>");
    EXPECT_EQ(RunValue(align.runs[0], "Para.Alignment"), "1");
    // The centring of the outer DIV holds although the paragraph inside asks for left.
    EXPECT_EQ(RunValue(align.runs[1], "Para.Alignment"), "2");
    const PptLog sizes = WalkPpt("<FONT SIZE=7>big</FONT><FONT SIZE=3>mid</FONT><FONT SIZE=x>same</FONT>", 2.0);
    // Sizes are multiplied by the scale of 2.0: SIZE=7 is 36pt and gives 72, SIZE=3 is 12pt and
    // gives 24. A SIZE that is no number leaves the current size, here the default 12pt, also 24.
    EXPECT_EQ(RunValue(sizes.runs[0], "Font.Size"), "72");
    EXPECT_EQ(RunValue(sizes.runs[1], "Font.Size"), "24");
    EXPECT_EQ(RunValue(sizes.runs[2], "Font.Size"), "24");
    const PptLog colours = WalkPpt("<FONT COLOR=\"#0000FF\" FACE=\"Verdana\">blue</FONT><SUB>low</SUB>");
    // PowerPoint keeps blue in the high byte, so #0000FF becomes 0xFF0000, compared in decimal
    // because the fake stores strings.
    EXPECT_EQ(RunValue(colours.runs[0], "Color.RGB"), wxString::Format("%ld", 0xFF0000L));
    EXPECT_EQ(RunValue(colours.runs[0], "Font.Name"), "Verdana");
    EXPECT_EQ(RunValue(colours.runs[1], "Font.Subscript"), "-1");
    const PptLog quoted = WalkPpt("<SPAN style=\"font-family: &quot;Courier New&quot;, monospace\">q</SPAN>");
    EXPECT_EQ(RunValue(quoted.runs[0], "Font.Name"), "Courier New") << "the quotes belong to the CSS";
    const PptLog links = WalkPpt("<A HREF=\"x\">in<A>ner</A></A><A>top</A>");
    EXPECT_EQ(RunValue(links.runs[0], "Link.Address"), "x");
    // An inner A without HREF keeps the outer address. Once both are closed, an A without HREF
    // gets an empty address.
    EXPECT_EQ(RunValue(links.runs[1], "Link.Address"), "x");
    EXPECT_EQ(RunValue(links.runs[2], "Link.Address"), "");
}

TEST(XhtmlToPpt, WalksIntoThePresentationModel)
{
    KXPptApplication app;
    ASSERT_TRUE(app.CreateInstance());
    // Index 1 with layout 12, the blank one, so the text box is the only shape the test relies on.
    KXPptSlide slide(KXPptSlides(KXPptPresentation(app.GetPresentations().Add(0)).GetSlides()).Add(1, 12));
    KXPptTextRange range(KXPptShapes(slide.GetShapes()).AddTextbox(1, 0, 0, 300, 200).GetTextFrame().GetTextRange());
    {
        CKXXHTML2PptTextRangeParser walker(range);
        walker.Parse("<P>Intro <B>bold</B></P><UL><LI>one</LI><LI>two</LI></UL>");
    }
    // The model holds each paragraph break as a single \r, unlike the \r\n seen by the fake.
    EXPECT_EQ(range.GetText(), "Intro bold\rone\rtwo");
    // Paragraphs and Runs count from 1: paragraph 3 is "two" and run 2 is "bold".
    KXPptTextRange item(range.Paragraphs(3, -1));
    EXPECT_EQ(item.GetIndentLevel(), 1);
    EXPECT_EQ(KXPptTextRange(range.Runs(2, -1)).GetFont().GetBold(), -1);
    EXPECT_EQ(KXPptTextRange(range.Paragraphs(1, -1)).GetFont().GetSize(), 12.0);
}

// The saved deck read by a reader of the format that is not ours: each a:r of the paragraph
// with its text and its b and i attributes.
TEST(XhtmlToPpt, SavedRunsKeepTheirSpacesWhereTheyWereTyped)
{
    kxtest::TempDir dir;
    const auto pptx = dir / "spaces.pptx";
    {
        KXPptApplication app;
        ASSERT_TRUE(app.CreateInstance());
        KXPptPresentation pres(app.GetPresentations().Add(0));
        KXPptSlide slide(KXPptSlides(pres.GetSlides()).Add(1, 12));
        KXPptTextRange range(
            KXPptShapes(slide.GetShapes()).AddTextbox(1, 0, 0, 300, 200).GetTextFrame().GetTextRange());
        {
            CKXXHTML2PptTextRangeParser walker(range);
            walker.Parse("<P>Open <I>the <B>Settings</B> window</I> first.</P>");
        }
        // Format 24 is the Open XML presentation. The enclosing scope then releases the
        // presentation and application before the file is read.
        pres.SaveAs(pptx.string(), 24);
    }
    const auto out = dir / "runs.txt";
    // Needs python3 at this path. The script writes one text|b|i line per run, with 0 for an
    // absent attribute, and the assertion keeps the comparison below from reading output that was
    // never produced.
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/python3", "-c", R"(
import sys, zipfile, xml.etree.ElementTree as ET
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("ppt/slides/slide1.xml"))
lines = []
for r in root.iter(A + "r"):
    pr = r.find(A + "rPr")
    get = lambda k: (pr.get(k) if pr is not None else None) or "0"
    lines.append("%s|%s|%s" % (r.find(A + "t").text, get("b"), get("i")))
open(sys.argv[2], "w").write("\n".join(lines))
)", pptx.string(), out.string()}, std::chrono::seconds(60)));
    // Compared byte for byte, so a space moved to a neighbouring run fails even though the joined
    // text would be the same.
    EXPECT_EQ(kxtest::ReadBytes(out), "Open |0|0\nthe |0|1\nSettings|1|1\n window|0|1\n first.|0|0");
}

} // namespace
