// Text frames as note rich text: the exact markup, units and scales, faces, lists and links,
// and text that must not break the markup.
#include <gtest/gtest.h>

#include <wx/xml/xml.h>
#include <wx/sstream.h>

#include "export/office/powerpoint/kxppttextxhtml.h"

namespace {

// The check of installed faces handed to every conversion here. Arial alone counts as installed,
// so the results do not depend on the fonts of the machine running the tests.
bool OnlyArial(const wxString& name)
{
    return name == "Arial";
}

// Sizes are in points: the default 18 comes out as 24px at scale 1, since 18 * 96 / 72 = 24.
// hasColor is set while rgb keeps its default, which the markup shows as #000000.
KXPptTextRunData MakeRun(const wxString& text, double size = 18)
{
    KXPptTextRunData run;
    run.text = text;
    run.size = size;
    run.name = "Arial";
    run.hasColor = true;
    return run;
}

// The paragraph's text and its runs are given separately and nothing here compares them, so a
// caller passes the same text in both. Level 1 stands for a left margin of 0px, and hasFormat lets
// the spacing and alignment into the style.
KXPptTextParagraphData MakeParagraph(const wxString& text, std::vector<KXPptTextRunData> runs)
{
    KXPptTextParagraphData paragraph;
    paragraph.text = text;
    paragraph.indentLevel = 1;
    paragraph.hasFormat = true;
    paragraph.runs = std::move(runs);
    return paragraph;
}

bool WellFormed(const wxString& xhtml)
{
    wxStringInputStream in(xhtml);
    wxXmlDocument document;
    // Keeps the parser's error messages out of the test log, so that malformed markup shows up as
    // a false result alone.
    wxLogNull quiet;
    return document.Load(in);
}

} // namespace

TEST(PptTextXhtml, OneBoldRunGivesTheExactMarkup)
{
    KXPptTextRunData hello = MakeRun("Hello");
    // Office's true is -1, not 1, and the frame data carries that value as it is.
    hello.bold = -1;
    const KXPptTextFrameData frame{"Hello", {MakeParagraph("Hello", {hello})}};
    EXPECT_EQ(kxTextFrameDataToXHTML(frame, 1.0, 1.0, OnlyArial),
              "<div><div style=\"margin-left:0px;margin-top:0px;margin-bottom:0px;text-align:left\"><span "
              "style=\"font-size:24px;font-family:'Arial';font-weight:bold;font-style:normal;text-decoration:none;"
              "color:#000000\">Hello</span></div></div>");
}

TEST(PptTextXhtml, EmptyTextGivesNoMarkupAndUnreadableParagraphsAnEmptyRoot)
{
    EXPECT_EQ(kxTextFrameDataToXHTML(KXPptTextFrameData{}, 1.0, 1.0, OnlyArial), "");
    // A frame that has text but no paragraphs still gives a root element, which tells it apart
    // from a frame without text, whose result is the empty string.
    EXPECT_EQ(kxTextFrameDataToXHTML(KXPptTextFrameData{"x", {}}, 1.0, 1.0, OnlyArial), "<div/>");
}

TEST(PptTextXhtml, LengthsFollowTheSmallerScaleAndAreCut)
{
    // 13 and 14 points are 17.33 and 18.67 pixels. The second shows the cut: rounding would give
    // 19px, while the test wants 18px.
    KXPptTextParagraphData paragraph = MakeParagraph("abc", {MakeRun("a", 18), MakeRun("b", 13), MakeRun("c", 14)});
    paragraph.indentLevel = 3;
    paragraph.spaceBefore = 6;
    paragraph.spaceAfter = 13;
    paragraph.alignment = 2;
    // Of 0.5 and 0.8 the smaller counts for every length, vertical ones included. Level 3 has a
    // margin of 80px at full size, so 40px here; 6 points are 8px, so 4px; 13 points are 17.33px,
    // halved to 8.67 and cut to 8px.
    const wxString scaled = kxTextFrameDataToXHTML({"abc", {paragraph}}, 0.5, 0.8, OnlyArial);
    EXPECT_NE(scaled.Find("margin-left:40px;margin-top:4px;margin-bottom:8px;text-align:center"), wxNOT_FOUND)
        << scaled;
    EXPECT_NE(scaled.Find("font-size:12px"), wxNOT_FOUND) << scaled;
    const wxString full = kxTextFrameDataToXHTML({"abc", {paragraph}}, 1.0, 1.0, OnlyArial);
    EXPECT_NE(full.Find("margin-left:80px"), wxNOT_FOUND) << full;
    EXPECT_NE(full.Find("font-size:17px"), wxNOT_FOUND) << full;
    EXPECT_NE(full.Find("font-size:18px"), wxNOT_FOUND) << full;
}

// Each case makes one change to a plain run and paragraph, then names a piece of style that must
// appear and, where it matters, one that must not. A piece that ends in a quote mark also shows
// that nothing follows it in the style.
TEST(PptTextXhtml, StyleParts)
{
    struct Case
    {
        const char* what;
        // Gets the paragraph and the run side by side, because the run is copied into the
        // paragraph only after the change.
        std::function<void(KXPptTextParagraphData&, KXPptTextRunData&)> change;
        const char* present;
        const char* absent;
    };
    // Colours hold red in the low byte: 0x3366FF is red FF, green 66 and blue 33, hence #FF6633.
    // Alignments 5 and -2 have no counterpart in the style and leave text-align out altogether.
    const Case cases[] = {
        {"no paragraph format", [](auto& p, auto&) { p.hasFormat = false; }, "style=\"margin-left:0px\"", "margin-top"},
        {"distributed", [](auto& p, auto&) { p.alignment = 5; }, "margin-bottom:0px\"", "text-align"},
        {"mixed", [](auto& p, auto&) { p.alignment = -2; }, "margin-bottom:0px\"", "text-align"},
        {"justify", [](auto& p, auto&) { p.alignment = 4; }, "text-align:justify", nullptr},
        {"no colour", [](auto&, auto& r) { r.hasColor = false; }, "text-decoration:none\"", "color:"},
        {"colour", [](auto&, auto& r) { r.rgb = 0x3366FF; }, "color:#FF6633", nullptr},
        {"far-east face", [](auto&, auto& r) { r.name = "Nope"; r.nameFarEast = "Arial"; }, "font-family:'Arial'", nullptr},
        // The deck's face stays the run's even where it is not installed: the system shows its
        // stand-in, and the project keeps what the author chose.
        {"face not installed", [](auto&, auto& r) { r.name = "Calibri"; }, "font-family:'Calibri'", nullptr},
        {"face that would end the style", [](auto&, auto& r) { r.name = "x';background:url(y)"; },
         "font-size:24px;font-weight", "font-family"},
        {"no face", [](auto&, auto& r) { r.name.clear(); }, "font-size:24px;font-weight", "font-family"},
        {"italic underline", [](auto&, auto& r) { r.italic = -1; r.underline = -1; },
         "font-weight:normal;font-style:italic;text-decoration:underline", nullptr},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one case's change cannot leak into the next.
        KXPptTextRunData run = MakeRun("x");
        KXPptTextParagraphData paragraph = MakeParagraph("x", {});
        c.change(paragraph, run);
        // Has to follow the change: the list holds a copy, and a later edit of run would not reach
        // the paragraph.
        paragraph.runs = {run};
        const wxString xhtml = kxTextFrameDataToXHTML({"x", {paragraph}}, 1.0, 1.0, OnlyArial);
        EXPECT_NE(xhtml.Find(c.present), wxNOT_FOUND) << c.what << ": " << xhtml;
        if (c.absent) {
            EXPECT_EQ(xhtml.Find(c.absent), wxNOT_FOUND) << c.what << ": " << xhtml;
        }
    }
}

TEST(PptTextXhtml, ParagraphMarksBreaksAndControlsKeepTheMarkupWellFormed)
{
    // The text mixes the three kinds of special character: \r ends a paragraph, \v breaks a line
    // inside one and becomes <br/>, and \x01 is a control character that XML 1.0 does not allow,
    // so it has to vanish. The quote mark may stay as it is in element text.
    const KXPptTextFrameData frame{
        "A\rB\vC<&>\x01\"\rZ",
        {MakeParagraph("A\r", {MakeRun("A\r")}), MakeParagraph("B\vC<&>\x01\"\r", {MakeRun("B\vC<&>\x01\"\r")}),
         MakeParagraph("Z", {MakeRun("Z")})}};
    const wxString xhtml = kxTextFrameDataToXHTML(frame, 1.0, 1.0, OnlyArial);
    // A paragraph mark ends its paragraph's element and leaves nothing behind in the text.
    EXPECT_NE(xhtml.Find(">A</span>"), wxNOT_FOUND) << xhtml;
    EXPECT_NE(xhtml.Find(">B<br/>C&lt;&amp;&gt;\"</span>"), wxNOT_FOUND) << xhtml;
    EXPECT_NE(xhtml.Find(">Z</span>"), wxNOT_FOUND) << xhtml;
    // XML predefines no nbsp entity, so a named one would make the whole note unreadable to the
    // parser. The numeric form is ruled out as well, since no space was in the text.
    EXPECT_EQ(xhtml.Find("&nbsp"), wxNOT_FOUND);
    EXPECT_EQ(xhtml.Find("&#160;"), wxNOT_FOUND);
    EXPECT_TRUE(WellFormed(xhtml)) << xhtml;
}

TEST(PptTextXhtml, ALineFeedParagraphHoldsSpacesAndARunlessOneIsEmpty)
{
    KXPptTextParagraphData empty = MakeParagraph("", {});
    const KXPptTextFrameData frame{"\n", {MakeParagraph("\n", {MakeRun("\n"), MakeRun("")}), empty}};
    const wxString xhtml = kxTextFrameDataToXHTML(frame, 1.0, 1.0, OnlyArial);
    // The line feed turns into one space, and the empty run after it still gets a span of its own.
    EXPECT_NE(xhtml.Find("color:#000000\"> </span><span"), wxNOT_FOUND) << xhtml;
    // A paragraph without runs closes itself but keeps its block style.
    EXPECT_NE(xhtml.Find("text-align:left\"/></div>"), wxNOT_FOUND) << xhtml;
    EXPECT_TRUE(WellFormed(xhtml)) << xhtml;
}

namespace {

// One number serves two fields: with bulletType 2 styleOrChar is the numbering style, with another
// type it is the bullet's character code. The field not chosen keeps its default.
KXPptTextParagraphData ListItem(const wxString& text, int level, int bulletType, long styleOrChar,
                                const wxString& font = wxString())
{
    KXPptTextParagraphData paragraph = MakeParagraph(text, {MakeRun(text)});
    paragraph.indentLevel = level;
    paragraph.bulletType = bulletType;
    if (bulletType == 2)
        paragraph.bulletStyle = styleOrChar;
    else
        paragraph.bulletChar = styleOrChar;
    paragraph.bulletFont = font;
    return paragraph;
}

// The list items of the markup in order, each as "marker-type|text", the marker type being the
// item's own or else its list's; and the depth each item's list is nested at.
struct Item
{
    std::string type;
    std::string text;
    int depth;
    bool operator==(const Item&) const = default;
};

// Markup that cannot be parsed gives an empty list, so a comparison with the expected items fails
// instead of crashing on a missing root.
std::vector<Item> Items(const wxString& xhtml)
{
    wxStringInputStream in(xhtml);
    wxXmlDocument document;
    wxLogNull quiet;
    std::vector<Item> items;
    if (!document.Load(in))
        return items;
    const auto typeOf = [](const wxXmlNode* n) {
        const wxString style = n->GetAttribute("style");
        const int at = style.Find("list-style-type:");
        // 16 is the length of "list-style-type:". BeforeFirst returns the whole rest when no
        // semicolon follows, so the property may also stand last in the style.
        return at == wxNOT_FOUND ? std::string() : style.Mid(size_t(at) + 16).BeforeFirst(';').utf8_string();
    };
    // Held in a std::function because the lambda calls itself. The depth grows at ol and ul alone,
    // so an item in a list inside an item has depth 2.
    std::function<void(const wxXmlNode*, int, std::string)> walk = [&](const wxXmlNode* n, int depth, std::string type) {
        for (const wxXmlNode* c = n->GetChildren(); c; c = c->GetNext()) {
            if (c->GetName() == "ol" || c->GetName() == "ul") {
                walk(c, depth + 1, typeOf(c));
            } else if (c->GetName() == "li") {
                const std::string own = typeOf(c);
                std::string text;
                // Takes the text of the item's direct spans only. The text of a nested list
                // belongs to its own items, which the walk below collects after this one, keeping
                // document order.
                for (const wxXmlNode* span = c->GetChildren(); span; span = span->GetNext())
                    if (span->GetName() == "span")
                        text += span->GetNodeContent().utf8_string();
                items.push_back({own.empty() ? type : own, text, depth});
                walk(c, depth, type);
            } else if (c->GetType() == wxXML_ELEMENT_NODE) {
                walk(c, depth, type);
            }
        }
    };
    walk(document.GetRoot(), 0, "");
    return items;
}

} // namespace

// Numbered and bulleted paragraphs become list items nested by level: a second level counts on
// its own in its own numerals, the first level goes on after it, and the number is no text.
TEST(PptTextXhtml, NumberedAndBulletedParagraphsBecomeNestedLists)
{
    constexpr long arabicPeriod = 3, alphaLcParenR = 9, romanUcPeriod = 7;
    // Two second-level items sit between "Open" and "Save", and a plain paragraph stands before
    // "Close". The bullets then try a plain dot, symbol-face codes that need translating, and a
    // star that is used as it is.
    const KXPptTextFrameData frame{"x",
                                   {ListItem("Open", 1, 2, arabicPeriod), ListItem("New", 2, 2, alphaLcParenR),
                                    ListItem("Template", 2, 2, alphaLcParenR), ListItem("Save", 1, 2, arabicPeriod),
                                    MakeParagraph("Then", {MakeRun("Then")}), ListItem("Close", 1, 2, romanUcPeriod),
                                    ListItem("Dot", 1, 1, 0x2022), ListItem("Symbol", 2, 1, 0xF0B7, "Symbol"),
                                    ListItem("Arrow", 1, 1, 0xF0D8, "Wingdings"), ListItem("Star", 1, 1, 0x2605)}};
    const wxString xhtml = kxTextFrameDataToXHTML(frame, 1.0, 1.0, OnlyArial);
    ASSERT_TRUE(WellFormed(xhtml)) << xhtml;
    // "Then" is missing here because Items collects li elements alone. A dot in either form
    // becomes the named type disc; other characters and the letters with a parenthesis are spelled
    // out as quoted markers with a space after them.
    const std::vector<Item> expected = {
        {"decimal", "Open", 1},         {"'a) '", "New", 2},         {"'b) '", "Template", 2},
        {"decimal", "Save", 1},         {"upper-roman", "Close", 1}, {"disc", "Dot", 1},
        {"disc", "Symbol", 2},          {"'\u27A2 '", "Arrow", 1},  {"'\u2605 '", "Star", 1}};
    EXPECT_EQ(Items(xhtml), expected) << xhtml;
    EXPECT_EQ(xhtml.Find("1. "), wxNOT_FOUND) << "no number is text: " << xhtml;
    EXPECT_NE(xhtml.Find(">Then</span></div>"), wxNOT_FOUND) << "a plain paragraph ends the list: " << xhtml;
}

TEST(PptTextXhtml, ANumberedRunStartsWhereTheDeckSaysAndALevelBelowRestarts)
{
    KXPptTextParagraphData third = ListItem("c", 1, 2, 3);
    // Set on the first item alone; "d" and "e" keep the default start and go on in the same list.
    third.bulletStart = 3;
    const KXPptTextFrameData frame{"x", {third, ListItem("d", 1, 2, 3), ListItem("i", 2, 2, 9), ListItem("e", 1, 2, 3),
                                         ListItem("ii", 2, 2, 9)}};
    const wxString xhtml = kxTextFrameDataToXHTML(frame, 1.0, 1.0, OnlyArial);
    EXPECT_NE(xhtml.Find("<ol start=\"3\""), wxNOT_FOUND) << xhtml;
    // Each run of second-level items under a new first-level item counts from a again.
    EXPECT_EQ(xhtml.Find("'b) '"), wxNOT_FOUND) << xhtml;
    EXPECT_EQ(Items(xhtml).size(), 5u) << xhtml;
}

TEST(PptTextXhtml, WebAndMailLinksWrapTheirRunsAndOthersStayText)
{
    // The first address has an ampersand that must be escaped in the markup, and the second a
    // quote mark that could close the attribute, so it is refused although it begins with https.
    const std::pair<const char*, bool> cases[] = {{"https://example.com/a?b=1&c=2", true},
                                                  {"https://example.com/\"onclick=\"x", false},
                                                  {"mailto:help@example.com", true},
                                                  {"javascript:alert(1)", false},
                                                  {"file:///etc/passwd", false},
                                                  {"ppt/slides/slide2.xml", false}};
    for (const auto& [address, linked] : cases) {
        KXPptTextRunData run = MakeRun("guide");
        run.link = address;
        const wxString xhtml = kxTextFrameDataToXHTML({"guide", {MakeParagraph("guide", {run})}}, 1.0, 1.0, OnlyArial);
        // Must hold before the document is loaded again, because the lines below use its root
        // without a check.
        ASSERT_TRUE(WellFormed(xhtml)) << xhtml;
        wxStringInputStream in(xhtml);
        wxXmlDocument document(in);
        const wxXmlNode* paragraph = document.GetRoot()->GetChildren();
        const wxXmlNode* first = paragraph ? paragraph->GetChildren() : nullptr;
        ASSERT_NE(first, nullptr) << xhtml;
        // A linked run has the a element around its span; otherwise the span itself is the
        // paragraph's first child.
        EXPECT_EQ(first->GetName() == "a", linked) << address << ": " << xhtml;
        if (linked) {
            // The parser has undone the escaping, so the address compares equal with its plain
            // ampersand.
            EXPECT_EQ(first->GetAttribute("href"), address);
        }
        EXPECT_NE(xhtml.Find(">guide</span>"), wxNOT_FOUND) << xhtml;
    }
}

// Symbol faces keep their glyphs at private codes from 0xF000 up, which mean nothing in another
// face. Each is translated by face and code, while a code under an ordinary face such as Arial
// comes back unchanged.
TEST(PptTextXhtml, SymbolFaceBulletsStandForTheirCharacters)
{
    EXPECT_EQ(kxPptBulletCharacter(0xF0B7, "Symbol"), 0x2022);
    EXPECT_EQ(kxPptBulletCharacter(0xF0A7, "Wingdings"), 0x25AA);
    EXPECT_EQ(kxPptBulletCharacter(0xF0FC, "Wingdings"), 0x2713);
    EXPECT_EQ(kxPptBulletCharacter(0x2013, "Arial"), 0x2013);
}
