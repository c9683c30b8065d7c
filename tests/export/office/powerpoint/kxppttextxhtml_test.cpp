// Text frames as note rich text: the exact markup, units and scales, font fallbacks, and text
// that must not break the markup.
#include <gtest/gtest.h>

#include <wx/xml/xml.h>
#include <wx/sstream.h>

#include "export/office/powerpoint/kxppttextxhtml.h"

namespace {

bool OnlyArial(const wxString& name)
{
    return name == "Arial";
}

KXPptTextRunData MakeRun(const wxString& text, double size = 18)
{
    KXPptTextRunData run;
    run.text = text;
    run.size = size;
    run.name = "Arial";
    run.hasColor = true;
    return run;
}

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
    wxLogNull quiet;
    return document.Load(in);
}

} // namespace

TEST(PptTextXhtml, OneBoldRunGivesTheExactMarkup)
{
    KXPptTextRunData hello = MakeRun("Hello");
    hello.bold = -1;
    const KXPptTextFrameData frame{"Hello", {MakeParagraph("Hello", {hello})}};
    EXPECT_EQ(kxTextFrameDataToXHTML(frame, 1.0, 1.0, OnlyArial),
              "<div>  <div style=\"margin-left:0px;margin-top:0px;margin-bottom:0px;text-align:left\">    <span "
              "style=\"font-size:24px;font-family:'Arial';font-weight:bold;font-style:normal;text-decoration:none;"
              "color:#000000\">Hello</span>  </div></div>");
}

TEST(PptTextXhtml, EmptyTextGivesNoMarkupAndUnreadableParagraphsAnEmptyRoot)
{
    EXPECT_EQ(kxTextFrameDataToXHTML(KXPptTextFrameData{}, 1.0, 1.0, OnlyArial), "");
    EXPECT_EQ(kxTextFrameDataToXHTML(KXPptTextFrameData{"x", {}}, 1.0, 1.0, OnlyArial), "<div/>");
}

TEST(PptTextXhtml, LengthsFollowTheSmallerScaleAndAreCut)
{
    KXPptTextParagraphData paragraph = MakeParagraph("abc", {MakeRun("a", 18), MakeRun("b", 13), MakeRun("c", 14)});
    paragraph.indentLevel = 3;
    paragraph.spaceBefore = 6;
    paragraph.spaceAfter = 13;
    paragraph.alignment = 2;
    const wxString scaled = kxTextFrameDataToXHTML({"abc", {paragraph}}, 0.5, 0.8, OnlyArial);
    EXPECT_NE(scaled.Find("margin-left:40px;margin-top:4px;margin-bottom:8px;text-align:center"), wxNOT_FOUND)
        << scaled;
    EXPECT_NE(scaled.Find("font-size:12px"), wxNOT_FOUND) << scaled;
    const wxString full = kxTextFrameDataToXHTML({"abc", {paragraph}}, 1.0, 1.0, OnlyArial);
    EXPECT_NE(full.Find("margin-left:80px"), wxNOT_FOUND) << full;
    EXPECT_NE(full.Find("font-size:17px"), wxNOT_FOUND) << full;
    EXPECT_NE(full.Find("font-size:18px"), wxNOT_FOUND) << full;
}

TEST(PptTextXhtml, StyleParts)
{
    struct Case
    {
        const char* what;
        std::function<void(KXPptTextParagraphData&, KXPptTextRunData&)> change;
        const char* present;
        const char* absent;
    };
    const Case cases[] = {
        {"no paragraph format", [](auto& p, auto&) { p.hasFormat = false; }, "style=\"margin-left:0px\"", "margin-top"},
        {"distributed", [](auto& p, auto&) { p.alignment = 5; }, "margin-bottom:0px\"", "text-align"},
        {"mixed", [](auto& p, auto&) { p.alignment = -2; }, "margin-bottom:0px\"", "text-align"},
        {"justify", [](auto& p, auto&) { p.alignment = 4; }, "text-align:justify", nullptr},
        {"no colour", [](auto&, auto& r) { r.hasColor = false; }, "text-decoration:none\"", "color:"},
        {"colour", [](auto&, auto& r) { r.rgb = 0x3366FF; }, "color:#FF6633", nullptr},
        {"far-east face", [](auto&, auto& r) { r.name = "Nope"; r.nameFarEast = "Arial"; }, "font-family:'Arial'", nullptr},
        {"no installed face", [](auto&, auto& r) { r.name = "Nope"; }, "font-size:24px;font-weight", "font-family"},
        {"italic underline", [](auto&, auto& r) { r.italic = -1; r.underline = -1; },
         "font-weight:normal;font-style:italic;text-decoration:underline", nullptr},
    };
    for (const Case& c : cases) {
        KXPptTextRunData run = MakeRun("x");
        KXPptTextParagraphData paragraph = MakeParagraph("x", {});
        c.change(paragraph, run);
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
    const KXPptTextFrameData frame{
        "A\rB\vC<&>\x01\"\rZ",
        {MakeParagraph("A\r", {MakeRun("A\r")}), MakeParagraph("B\vC<&>\x01\"\r", {MakeRun("B\vC<&>\x01\"\r")}),
         MakeParagraph("Z", {MakeRun("Z")})}};
    const wxString xhtml = kxTextFrameDataToXHTML(frame, 1.0, 1.0, OnlyArial);
    EXPECT_NE(xhtml.Find(">A&#160;</span>"), wxNOT_FOUND) << xhtml;
    EXPECT_NE(xhtml.Find(">B<br/>C&lt;&amp;&gt;\"&#160;</span>"), wxNOT_FOUND) << xhtml;
    EXPECT_NE(xhtml.Find(">Z</span>"), wxNOT_FOUND) << xhtml;
    EXPECT_EQ(xhtml.Find("&nbsp"), wxNOT_FOUND);
    EXPECT_TRUE(WellFormed(xhtml)) << xhtml;
}

TEST(PptTextXhtml, ALineFeedParagraphHoldsSpacesAndARunlessOneIsEmpty)
{
    KXPptTextParagraphData empty = MakeParagraph("", {});
    const KXPptTextFrameData frame{"\n", {MakeParagraph("\n", {MakeRun("\n"), MakeRun("")}), empty}};
    const wxString xhtml = kxTextFrameDataToXHTML(frame, 1.0, 1.0, OnlyArial);
    EXPECT_NE(xhtml.Find("color:#000000\"> </span>    <span"), wxNOT_FOUND) << xhtml;
    EXPECT_NE(xhtml.Find("text-align:left\"/></div>"), wxNOT_FOUND) << xhtml;
    EXPECT_TRUE(WellFormed(xhtml)) << xhtml;
}
