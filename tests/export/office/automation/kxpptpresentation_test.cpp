// Presentations written through the wrappers into the presentation model, their package
// markup, and the same packages opened again.
#include <gtest/gtest.h>

#include <fstream>

#include <wx/ffile.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "export/office/automation/kxppt.h"
#include "tests/export/office/automation/excelfixture.h"
#include "tests/export/office/automation/pptfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace {

bool Has(const std::string& text, const std::string& needle)
{
    return text.find(needle) != std::string::npos;
}

// An application for the length of one test. Wrappers declared after it in a test are destroyed
// before it, so they are gone when Quit runs.
struct Program
{
    Program() { app.CreateInstance(); }
    ~Program() { app.Quit(); }
    KXPptPresentations List() const { return app.GetPresentations(); }
    KXPptApplication app;
};

// The sample presentation of pptfixture.h, saved in a folder of its own.
class PptSample : public ::testing::Test
{
protected:
    // The picture must be there before the sample that places it. A failed assertion in SetUp
    // keeps the test body from running, so the tests can take the package as present.
    void SetUp() override
    {
        kxtest::WritePng(dir / "p.png", 64, 32);
        ASSERT_TRUE(kxtest::WriteSamplePresentation(pptx, dir / "p.png"));
    }
    kxtest::TempDir dir;
    // Initialised from dir, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    const std::filesystem::path pptx = dir / "lesson.pptx";
};

TEST_F(PptSample, SavedPackageCarriesSizesColoursTimingAndTransitions)
{

    // Package lengths are in EMU, 12700 to a point: 9144000 is 720 points and 6858000 is 540.
    EXPECT_TRUE(Has(kxtest::PackagePart(pptx, "ppt/presentation.xml"), "<p:sldSz cx=\"9144000\" cy=\"6858000\"/>"));
    const std::string first = kxtest::PackagePart(pptx, "ppt/slides/slide1.xml");
    // Units change on the way into the markup. Half transparency becomes an alpha of 50000, a 2
    // point line a width of 25400, 25 points of blur 317500, and times become milliseconds. Levels
    // count from 0 here, so lvl="1" is the second level.
    for (const char* needle : {"<a:srgbClr val=\"FF0000\"><a:alpha val=\"50000\"/></a:srgbClr>",
                               // a blur of 40 went as 25 points
                               "blurRad=\"317500\"", "<a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"808080\"/></a:solidFill><a:prstDash val=\"dash\"/>", "<p:ph type=\"title\"/>", "Lesson One",
                               "presetID=\"10\" presetClass=\"entr\"", "<p:cond delay=\"2000\"/>",
                               "filter=\"fade\"><p:cBhvr><p:cTn id=\"7\" dur=\"500\"", "<p:wipe dir=\"d\"/>",
                               "p14:dur=\"1500\"", "spd=\"med\"", "<a:buChar char=\"\xE2\x80\xA2\"/>", "lvl=\"1\"",
                               "<a:hlinkClick r:id=", "<p:pic>", "<a:ext cx=\"609600\" cy=\"304800\"/>"})
        EXPECT_TRUE(Has(first, needle)) << needle << "\n" << first;
    EXPECT_TRUE(Has(kxtest::PackagePart(pptx, "ppt/slides/_rels/slide1.xml.rels"), "TargetMode=\"External\""));
    // The picture goes into the package byte for byte and is not encoded again.
    EXPECT_EQ(kxtest::PackagePart(pptx, "ppt/media/image1.png"), kxtest::ReadBytes(dir / "p.png"));
    const std::string second = kxtest::PackagePart(pptx, "ppt/slides/slide2.xml");
    for (const char* needle : {"advTm=\"5000\"", "<p:grpSp>", "<a:tbl>", "Cell text", "prst=\"ellipse\"", "prst=\"diamond\"",
                               "<a:audioFile r:link=", "<p14:media", "presetClass=\"mediacall\"", "cmd=\"playFrom(0.0)\"",
                               "cmd=\"stop\"", "<p:bg><p:bgPr><a:blipFill"})
        EXPECT_TRUE(Has(second, needle)) << needle << "\n" << second;
    EXPECT_TRUE(Has(kxtest::PackagePart(pptx, "ppt/slides/_rels/slide2.xml.rels"), "slideLayout2.xml"));
}

// Reads through the wrappers many of the values that the markup test finds as text. Together the
// two show that reader and writer agree on units and order.
TEST_F(PptSample, OpenReadsBackWhatWasSaved)
{

    Program program;
    KXPptPresentation pres(program.List().Open(pptx.string(), 0, 0, 0));
    ASSERT_TRUE(pres.IsOk());
    EXPECT_DOUBLE_EQ(pres.GetPageSetup().GetSlideWidth(), 720.0);
    EXPECT_DOUBLE_EQ(pres.GetPageSetup().GetSlideHeight(), 540.0);
    KXPptSlides slides(pres.GetSlides());
    ASSERT_EQ(slides.GetCount(), 2);

    KXPptSlide first(slides.Item(1));
    KXPptShapes shapes(first.GetShapes());
    // The four are, in order, the title, the box, the text and the picture; the items below are
    // picked by these places.
    ASSERT_EQ(shapes.GetCount(), 4);
    EXPECT_EQ(shapes.GetHasTitle(), -1);
    EXPECT_EQ(KXPptShape(shapes.GetTitle()).GetTextFrame().GetTextRange().GetText(), "Lesson One");
    EXPECT_EQ(shapes.GetTitle().GetPlaceholderFormat().GetType(), 1);

    KXPptShape box(shapes.Item(2));
    EXPECT_EQ(box.GetType(), 1);
    EXPECT_EQ(box.GetAutoShapeType(), 1);
    EXPECT_DOUBLE_EQ(box.GetLeft(), 40.0);
    EXPECT_DOUBLE_EQ(box.GetWidth(), 200.0);
    // Automation colours hold red in the lowest byte, so FF0000 in the markup reads as 255.
    EXPECT_EQ(box.GetFill().GetForeColor().GetRGB(), 255);
    EXPECT_DOUBLE_EQ(box.GetFill().GetTransparency(), 0.5);
    EXPECT_EQ(box.GetLine().GetDashStyle(), 4);
    EXPECT_DOUBLE_EQ(box.GetLine().GetWeight(), 2.0);

    KXPptTextRange text(KXPptShape(shapes.Item(3)).GetTextFrame().GetTextRange());
    EXPECT_EQ(text.GetText(), "First point\rSecond point\rVisit us");
    // A count of -1 gives the one paragraph asked for, not the rest of the text. A paragraph that
    // another follows keeps its closing \r in the text it returns.
    KXPptTextRange second(text.Paragraphs(2, -1));
    EXPECT_EQ(second.GetText(), "Second point\r");
    // The markup's lvl="1" comes back as 2, since automation counts levels from 1.
    EXPECT_EQ(second.GetIndentLevel(), 2);
    EXPECT_EQ(second.GetFont().GetBold(), -1);
    EXPECT_EQ(second.GetFont().GetColor().GetRGB(), 0x00FF00);

    KXPptShape picture(shapes.Item(4));
    EXPECT_EQ(picture.GetType(), 13);
    // The picture is 64 pixels wide, and 64 * 72 / 96 is 48 points.
    EXPECT_DOUBLE_EQ(picture.GetWidth(), 48.0);
    // Scaling changes the open presentation only; it is not saved in this test, so the file keeps
    // the 48 points.
    picture.ScaleWidth(2.0, 0, 0);
    EXPECT_DOUBLE_EQ(picture.GetWidth(), 96.0);

    KXPptSlideShowTransition transition(first.GetSlideShowTransition());
    EXPECT_EQ(transition.GetEntryEffect(), 2820);
    EXPECT_DOUBLE_EQ(transition.GetDuration(), 1.5);
    EXPECT_EQ(transition.GetAdvanceOnTime(), 0);

    KXPptSlide last(slides.Item(2));
    KXPptSlideShowTransition timed(last.GetSlideShowTransition());
    // The first slide gives 0 here and this one -1, which is Office's true. Its advTm="5000" comes
    // back as 5.0 seconds.
    EXPECT_EQ(timed.GetAdvanceOnTime(), -1);
    EXPECT_DOUBLE_EQ(timed.GetAdvanceTime(), 5.0);
    EXPECT_EQ(KXPptFillFormat(last.GetBackground().GetFill()).GetType(), 6) << "a picture background";
    KXPptShapes more(last.GetShapes());
    ASSERT_EQ(more.GetCount(), 3);
    EXPECT_EQ(KXPptShape(more.Item(1)).GetType(), 19);
    EXPECT_EQ(KXPptShape(more.Item(1)).GetTable().Cell(2, 1).GetShape().GetTextFrame().GetTextRange().GetText(), "Cell text");
    KXPptShape group(more.Item(2));
    EXPECT_EQ(group.GetType(), 6);
    KXPptGroupItems items(group.GetGroupItems());
    ASSERT_EQ(items.GetCount(), 2);
    EXPECT_EQ(KXPptShape(items.Item(2)).GetAutoShapeType(), 4);

    // A file opened read-only is saved only under another name.
    KXPptPresentation locked(program.List().Open(pptx.string(), -1, 0, 0));
    // The file's time shows whether Save wrote anything, so it is taken before the call.
    const auto before = std::filesystem::last_write_time(pptx);
    locked.Save();
    EXPECT_EQ(std::filesystem::last_write_time(pptx), before);
    locked.SaveAs((dir / "copy.pptx").string(), 24);
    EXPECT_TRUE(std::filesystem::exists(dir / "copy.pptx"));

    // The sound comes back as a media shape whose sound is the file that went in.
    KXPptShape sound(more.Item(3));
    EXPECT_EQ(sound.GetType(), 16);
    EXPECT_EQ(sound.GetMediaType(), 2);
    // Export gives 0 for failure, as it does on an empty wrapper, so another number means success.
    EXPECT_NE(sound.GetSoundFormat().Export((dir / "out.wav").string()), 0);
    // click.wav is put beside the presentation by the sample writer; SetUp itself makes only
    // p.png.
    EXPECT_EQ(kxtest::ReadBytes(dir / "out.wav"), kxtest::ReadBytes(dir / "click.wav"));
}

// Adds an effect to a presentation opened from the file and saves it under another name. This
// checks both that the new effect is written and that the older one, known only from the markup
// read, is not lost.
TEST_F(PptSample, TimelineEffectsSurviveSaveAndOpen)
{
    Program program;
    KXPptPresentation pres(program.List().Open(pptx.string(), 0, 0, 0));
    KXPptSlide first(KXPptSlides(pres.GetSlides()).Item(1));
    // Each effect written is read back with its kind, target, delay and length.
    KXPptEffect effect(first.GetTimeLine().GetMainSequence().AddEffect(KXPptShape(), 1, 0, 2));
    // Unlike the recording dispatch, which simply receives the null object, the presentation model
    // turns it down with an empty effect.
    EXPECT_FALSE(effect.IsOk()) << "an effect needs a shape of the slide";
    KXPptShape box(KXPptShapes(first.GetShapes()).Item(2));
    KXPptEffect out(first.GetTimeLine().GetMainSequence().AddEffect(box, 22, 0, 2));
    ASSERT_TRUE(out.IsOk());
    // Seconds given here are milliseconds in the markup, so 4.5 becomes 4500 below. The chain
    // stops at the first setter that reports false.
    EXPECT_TRUE(out.SetExit(-1) && out.GetTiming().SetTriggerDelayTime(4.5) && out.GetTiming().SetDuration(0.25) &&
                out.GetEffectParameters().SetDirection(10));
    const auto again = dir / "again.pptx";
    pres.SaveAs(again.string(), 24);
    const std::string xml = kxtest::PackagePart(again, "ppt/slides/slide1.xml");
    EXPECT_TRUE(Has(xml, "presetID=\"22\" presetClass=\"exit\" presetSubtype=\"1\"")) << xml;
    EXPECT_TRUE(Has(xml, "filter=\"wipe(down)\"")) << xml;
    EXPECT_TRUE(Has(xml, "<p:cond delay=\"4500\"/>")) << xml;
    EXPECT_TRUE(Has(xml, "presetID=\"10\" presetClass=\"entr\"")) << "the effect read back is written again";
}

// Each effect gets a slide of its own, so that none can overwrite another and a mismatch names the
// effect that failed. The 27 values need 27 slides, which the count checks first.
TEST(PptPresentation, EntryEffectsComeBackAsTheyWent)
{
    // The effects the export writes and the import reads, and a few more.
    const long effects[] = {0, 257, 513, 769, 1281, 1282, 1283, 1284, 1285, 1286, 1287, 1288, 1537, 1793, 2565, 2566,
                            2567, 2568, 2817, 2818, 2819, 2820, 3585, 3588, 3849, 3852, 3855};
    kxtest::TempDir dir;
    Program program;
    KXPptPresentation pres(program.List().Add(0));
    KXPptSlides slides(pres.GetSlides());
    for (size_t i = 0; i < std::size(effects); ++i)
        ASSERT_TRUE(KXPptSlide(slides.Add(long(i) + 1, 12)).GetSlideShowTransition().SetEntryEffect(effects[i]));
    pres.SaveAs((dir / "fx.pptx").string(), 24);
    // The presentation wrapper is a temporary here and gone after this line; the slides must stay
    // usable without it.
    KXPptSlides back(KXPptPresentation(program.List().Open((dir / "fx.pptx").string(), 0, 0, 0)).GetSlides());
    ASSERT_EQ(back.GetCount(), long(std::size(effects)));
    for (size_t i = 0; i < std::size(effects); ++i)
        EXPECT_EQ(KXPptSlide(back.Item(long(i) + 1)).GetSlideShowTransition().GetEntryEffect(), effects[i]) << effects[i];
}

TEST(PptPresentation, TextRangesCountParagraphsBreaksAndUtf16Units)
{
    Program program;
    KXPptPresentation pres(program.List().Add(0));
    KXPptSlide slide(KXPptSlides(pres.GetSlides()).Add(1, 12));
    KXPptTextRange range(KXPptShapes(slide.GetShapes()).AddTextbox(1, 0, 0, 100, 100).GetTextFrame().GetTextRange());
    // \v is a line break inside a paragraph; it does not start a new one.
    range.InsertAfter("A\vb");
    // \r\n together make a single paragraph end, read back below as one \r.
    range.InsertAfter("\r\n");
    // InsertAfter returns a range over the new text alone, while range itself grows to take it in.
    KXPptTextRange smile(range.InsertAfter(wxString::FromUTF8("\xF0\x9F\x98\x80!")));
    EXPECT_EQ(range.GetText(), wxString::FromUTF8("A\vb\r\xF0\x9F\x98\x80!"));
    EXPECT_EQ(KXPptTextRange(range.Paragraphs(1, -1)).GetText(), "A\vb\r");
    // A paragraph past the end gives an empty wrapper, not the last paragraph.
    EXPECT_EQ(KXPptTextRange(range.Paragraphs(3, -1)).IsOk(), false);
    // A character outside the basic plane counts as two units, as automation counts it.
    KXPptTextRange last(range.Paragraphs(2, -1));
    EXPECT_EQ(last.GetText(), wxString::FromUTF8("\xF0\x9F\x98\x80!"));
    KXDispatch* p = last.GetDispatch();
    KXOfficeObject probe(p);
    // The character takes four bytes in UTF-8 and two units in UTF-16, so with the exclamation
    // mark the length is 3. Length is asked for by its name through the general object.
    EXPECT_EQ(probe.GetProperty("Length").GetLong(), 3);
    EXPECT_TRUE(smile.GetFont().SetItalic(-1));
    // The italic set through smile splits the text into two runs at the place where that insertion
    // began.
    EXPECT_EQ(KXPptTextRange(range.Runs(2, -1)).GetText(), wxString::FromUTF8("\xF0\x9F\x98\x80!"));

    // Levels deeper than the format keeps are held at its last.
    EXPECT_TRUE(last.SetIndentLevel(12));
    EXPECT_EQ(last.GetIndentLevel(), 9);
    kxtest::TempDir dir;
    pres.SaveAs((dir / "t.pptx").string(), 24);
    const std::string xml = kxtest::PackagePart(dir / "t.pptx", "ppt/slides/slide1.xml");
    // Levels count from 1 in automation and from 0 in the markup, so 9 is written as 8.
    EXPECT_TRUE(Has(xml, "lvl=\"8\"")) << xml;
    EXPECT_TRUE(Has(xml, "<a:t>A</a:t></a:r><a:br>")) << xml;
}

TEST(PptPresentation, SaveAsRefusesTheBinaryFormatAndWritesNothing)
{
    kxtest::ScopedCapture capture;
    Program program;
    KXPptPresentation pres(program.List().Add(0));
    KXPptSlides(pres.GetSlides()).Add(1, 12);
    kxtest::TempDir dir;
    pres.SaveAs((dir / "old.ppt").string(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "old.ppt"));
    EXPECT_TRUE(capture.log.Contains(".ppt) is not supported"));
    // The format number decides, not the file name: 32 is refused although the name ends in .pptx.
    // The tests that expect a file save with 24.
    pres.SaveAs((dir / "odd.pptx").string(), 32);
    EXPECT_FALSE(std::filesystem::exists(dir / "odd.pptx"));
}

// Writes the parts as zip entries in the order given. Nothing is checked or merged, so a test can
// build packages that the writer would not produce, and has to keep the names apart itself.
void WriteZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& parts)
{
    wxFFileOutputStream file(path.string());
    wxZipOutputStream zip(file);
    for (const auto& [name, bytes] : parts) {
        zip.PutNextEntry(name);
        zip.WriteAll(bytes.data(), bytes.size());
    }
    // Close writes the directory at the end of the archive, without which it does not open as a
    // zip. It must come while the file stream below it is still open.
    zip.Close();
}

TEST(PptPresentation, OpenRefusesWhatIsNoPresentationNamingTheFile)
{
    kxtest::TempDir dir;
    const std::string types = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    const std::string rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"ppt/presentation.xml\"/></Relationships>";
    // This stream and the next are temporaries, closed at the end of their statements, so the
    // bytes are written out before Open reads them.
    std::ofstream(dir / "text.pptx") << "just some words";
    std::ofstream(dir / "old.ppt", std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
    // The relationships name ppt/presentation.xml, which this archive leaves out.
    WriteZip(dir / "empty.pptx", {{"[Content_Types].xml", types}, {"_rels/.rels", rels}});
    // 33u << 20 is 34603008 spaces. They pack into a small archive, so the part is large only once
    // it is unpacked.
    WriteZip(dir / "huge.pptx", {{"[Content_Types].xml", types}, {"_rels/.rels", rels},
                                 {"ppt/presentation.xml", std::string(33u << 20, ' ')}});
    struct Case
    {
        const char* file;
        const char* reason;
    };
    for (const Case& c : {Case{"text.pptx", ""}, Case{"old.ppt", "(.ppt)"}, Case{"empty.pptx", "no presentation part"},
                          Case{"huge.pptx", ""}, Case{"missing.pptx", "does not exist"}}) {
        // A new capture and a new application in each round: neither a message nor an open
        // presentation from an earlier file can count for this one.
        kxtest::ScopedCapture capture;
        Program program;
        const std::string path = (dir / c.file).string();
        EXPECT_FALSE(KXPptPresentation(program.List().Open(path, 0, 0, 0)).IsOk()) << c.file;
        EXPECT_EQ(program.List().GetCount(), 0) << c.file;
        EXPECT_TRUE(capture.log.Contains(path)) << c.file;
        EXPECT_TRUE(capture.log.Contains(c.reason)) << c.file;
    }
}

// Sizes out of range are held at the nearest bound instead of being refused, both when set and
// when read from a file. Here 5000 becomes 4032 points and 10 becomes 72.
TEST(PptPresentation, SlideSizesStayWithinTheFormatsBounds)
{
    kxtest::ScopedCapture capture;
    Program program;
    KXPptPresentation pres(program.List().Add(0));
    KXPptPageSetup page(pres.GetPageSetup());
    // The setter reports true although the width is held at the bound; only the log tells the
    // caller.
    EXPECT_TRUE(page.SetSlideWidth(5000));
    EXPECT_TRUE(page.SetSlideHeight(10));
    EXPECT_DOUBLE_EQ(page.GetSlideWidth(), 4032.0);
    EXPECT_DOUBLE_EQ(page.GetSlideHeight(), 72.0);
    EXPECT_TRUE(capture.log.Contains("5000"));

    // A package that claims more is clamped as it is read, with a note.
    kxtest::TempDir dir;
    KXPptSlides(pres.GetSlides()).Add(1, 12);
    pres.SaveAs((dir / "big.pptx").string(), 24);
    std::string xml = kxtest::PackagePart(dir / "big.pptx", "ppt/presentation.xml");
    const std::string from = "cx=\"51206400\"";
    ASSERT_TRUE(Has(xml, from)) << xml;
    xml.replace(xml.find(from), from.size(), "cx=\"99999999\"");
    std::vector<std::pair<std::string, std::string>> parts;
    // ppt/presentation.xml is left out of the copying, since the altered text is added below under
    // that name. Copying it too would put two entries of one name into the archive.
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "ppt/_rels/presentation.xml.rels", "ppt/slides/slide1.xml",
                             "ppt/slides/_rels/slide1.xml.rels"})
        parts.emplace_back(part, kxtest::PackagePart(dir / "big.pptx", part));
    parts.emplace_back("ppt/presentation.xml", xml);
    WriteZip(dir / "bigger.pptx", parts);
    // The messages from the setters are cleared, so that what is found afterwards comes from
    // opening the file.
    capture.log.records.clear();
    KXPptPresentation opened(program.List().Open((dir / "bigger.pptx").string(), 0, 0, 0));
    ASSERT_TRUE(opened.IsOk());
    EXPECT_DOUBLE_EQ(opened.GetPageSetup().GetSlideWidth(), 4032.0);
    // 99999999 / 12700 is about 7874 points, the width that the package claims.
    EXPECT_TRUE(capture.log.Contains("7874"));
}

TEST(PptPresentation, OtherWritersMarkupTakesBoxesAndColoursFromLayoutsAndTheme)
{
    kxtest::TempDir dir;
    Program program;
    KXPptPresentation pres(program.List().Add(0));
    KXPptSlide made(KXPptSlides(pres.GetSlides()).Add(1, 11));
    KXPptShape(KXPptShapes(made.GetShapes()).AddShape(1, 10, 10, 50, 50)).GetFill().GetForeColor().SetRGB(255);
    KXPptShape(KXPptShapes(made.GetShapes()).GetTitle()).GetTextFrame().GetTextRange().SetText("Heading");
    pres.SaveAs((dir / "a.pptx").string(), 24);
    std::vector<std::pair<std::string, std::string>> parts;
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "ppt/presentation.xml", "ppt/_rels/presentation.xml.rels",
                             "ppt/slides/_rels/slide1.xml.rels", "ppt/slideLayouts/slideLayout1.xml",
                             "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "ppt/slideMasters/slideMaster1.xml",
                             "ppt/slideMasters/_rels/slideMaster1.xml.rels"})
        if (std::string(part) != "ppt/slideMasters/slideMaster1.xml")
            parts.emplace_back(part, kxtest::PackagePart(dir / "a.pptx", part));
    // The master's title style centres the title, whose paragraph names no alignment.
    std::string master = kxtest::PackagePart(dir / "a.pptx", "ppt/slideMasters/slideMaster1.xml");
    // The search for the alignment starts at the title style, so that an algn="l" earlier in the
    // master is not taken for it.
    const size_t titleStyle = master.find("<p:titleStyle><a:lvl1pPr");
    const size_t left = master.find("algn=\"l\"", titleStyle);
    ASSERT_TRUE(titleStyle != std::string::npos && left != std::string::npos) << master;
    master.replace(left, 8, "algn=\"ctr\"");
    parts.emplace_back("ppt/slideMasters/slideMaster1.xml", master);
    // A title placeholder without a box, a fill in a theme colour, a theme of other colours.
    std::string slide = kxtest::PackagePart(dir / "a.pptx", "ppt/slides/slide1.xml");
    const size_t title = slide.find("<p:ph type=\"title\"/>");
    // Both ends are looked for from the title on, so that the box of a shape before it is not the
    // one removed.
    const size_t from = slide.find("<a:xfrm>", title), to = slide.find("</a:xfrm>", title);
    ASSERT_TRUE(title != std::string::npos && from != std::string::npos && to != std::string::npos) << slide;
    // The position in to is the start of the closing tag, whose 9 characters go as well. After
    // this, from marks the place where the box was.
    slide.erase(from, to + 9 - from);
    const size_t heading = slide.find("<a:pPr algn=\"l\"", title);
    ASSERT_NE(heading, std::string::npos) << slide;
    // Leaves the 6 characters of <a:pPr and cuts the 9 of the attribute with its leading space.
    // The text comes after the box in the markup, so from still holds for the insertion that
    // follows.
    slide.erase(heading + 6, 9);
    // An empty line element, as other writers give a title: no outline.
    slide.insert(from, "<a:ln/>");
    const std::string red = "<a:srgbClr val=\"FF0000\"/>";
    ASSERT_NE(slide.find(red), std::string::npos) << slide;
    // The fill now names a theme colour, so its value can only come from the theme, which is
    // edited next.
    slide.replace(slide.find(red), red.size(), "<a:schemeClr val=\"accent2\"/>");
    parts.emplace_back("ppt/slides/slide1.xml", slide);
    std::string theme = kxtest::PackagePart(dir / "a.pptx", "ppt/theme/theme1.xml");
    ASSERT_NE(theme.find("ED7D31"), std::string::npos);
    // The theme's accent2 changes from ED7D31 to 123456, which the fill's colour must show at the
    // end.
    theme.replace(theme.find("ED7D31"), 6, "123456");
    parts.emplace_back("ppt/theme/theme1.xml", theme);
    WriteZip(dir / "bare.pptx", parts);

    KXPptPresentation opened(program.List().Open((dir / "bare.pptx").string(), 0, 0, 0));
    KXPptShapes shapes(KXPptSlide(KXPptSlides(opened.GetSlides()).Item(1)).GetShapes());
    KXPptShape shape(shapes.GetTitle());
    ASSERT_TRUE(shape.IsOk());
    // With its own box gone, the title takes the layout's, given as parts of the 960 x 540 slide:
    // 60 points from the left, 840 wide and 97.2 high.
    EXPECT_DOUBLE_EQ(shape.GetLeft(), 960 * 0.0625);
    EXPECT_DOUBLE_EQ(shape.GetWidth(), 960 * 0.875);
    EXPECT_DOUBLE_EQ(shape.GetHeight(), 540 * 0.18);
    EXPECT_EQ(shape.GetLine().GetVisible(), 0);
    EXPECT_EQ(KXPptTextRange(shape.GetTextFrame().GetTextRange()).GetParagraphFormat().GetAlignment(), 2);
    // 123456 has red 12, green 34 and blue 56; with red in the lowest byte that reads 0x563412.
    EXPECT_EQ(KXPptShape(shapes.Item(2)).GetFill().GetForeColor().GetRGB(), 0x563412);
}

TEST(PptPresentation, ExternalTargetsAreNeverFollowed)
{
    kxtest::TempDir dir;
    Program program;
    KXPptPresentation pres(program.List().Add(0));
    KXPptSlides(pres.GetSlides()).Add(1, 12);
    pres.SaveAs((dir / "a.pptx").string(), 24);
    std::vector<std::pair<std::string, std::string>> parts;
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "ppt/presentation.xml", "ppt/_rels/presentation.xml.rels"})
        if (std::string(part) != "ppt/slideMasters/slideMaster1.xml")
            parts.emplace_back(part, kxtest::PackagePart(dir / "a.pptx", part));
    // The master's title style centres the title, whose paragraph names no alignment.
    std::string master = kxtest::PackagePart(dir / "a.pptx", "ppt/slideMasters/slideMaster1.xml");
    const size_t titleStyle = master.find("<p:titleStyle><a:lvl1pPr");
    const size_t left = master.find("algn=\"l\"", titleStyle);
    ASSERT_TRUE(titleStyle != std::string::npos && left != std::string::npos) << master;
    master.replace(left, 8, "algn=\"ctr\"");
    parts.emplace_back("ppt/slideMasters/slideMaster1.xml", master);
    // A slide written by hand, with one picture whose rId9 is a relationship to a file outside the
    // package.
    parts.emplace_back("ppt/slides/slide1.xml",
                       "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
                       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><p:cSld><p:spTree>"
                       "<p:pic><p:nvPicPr><p:cNvPr id=\"2\" name=\"Outside\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>"
                       "<p:blipFill><a:blip r:embed=\"rId9\"/></p:blipFill><p:spPr/></p:pic></p:spTree></p:cSld></p:sld>");
    parts.emplace_back("ppt/slides/_rels/slide1.xml.rels",
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                       "Target=\"file:///etc/hostname\" TargetMode=\"External\"/></Relationships>");
    WriteZip(dir / "outside.pptx", parts);
    KXPptPresentation opened(program.List().Open((dir / "outside.pptx").string(), 0, 0, 0));
    ASSERT_TRUE(opened.IsOk());
    KXPptShape picture(KXPptSlide(KXPptSlides(opened.GetSlides()).Item(1)).GetShapes().Item(1));
    EXPECT_EQ(picture.GetName(), "Outside");
    // Saving again shows what was taken in. Had the target been read, its bytes could turn up as a
    // media part; its path must not be passed on as a relationship either.
    opened.SaveAs((dir / "b.pptx").string(), 24);
    EXPECT_TRUE(kxtest::PackagePart(dir / "b.pptx", "ppt/media/image1.hostname").empty());
    EXPECT_FALSE(Has(kxtest::PackagePart(dir / "b.pptx", "ppt/slides/_rels/slide1.xml.rels"), "hostname"));
}

// A template's master, with a picture background, its layouts and its theme come into the
// written package under names of their own; what it links outside the package, and parts no
// design needs, stay behind. A file that is no template leaves the presentation as it was.
TEST(PptPresentation, ApplyTemplateCarriesTheMasterLayoutsThemeAndPictures)
{
    kxtest::TempDir dir;
    Program program;
    // The template is made from a presentation of the writer's own, changed only in the parts that
    // the checks look at.
    KXPptPresentation plain(program.List().Add(0));
    KXPptSlides(plain.GetSlides()).Add(1, 12);
    plain.SaveAs((dir / "plain.pptx").string(), 24);
    kxtest::WritePng(dir / "logo.png", 8, 8);
    std::vector<std::pair<std::string, std::string>> parts;
    // The first three parts are used again by index for bare.pptx further down, so their order
    // matters.
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "ppt/_rels/presentation.xml.rels", "ppt/slides/slide1.xml",
                             "ppt/slides/_rels/slide1.xml.rels", "ppt/slideLayouts/slideLayout1.xml",
                             "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "ppt/slideLayouts/slideLayout2.xml",
                             "ppt/slideLayouts/_rels/slideLayout2.xml.rels"})
        parts.emplace_back(part, kxtest::PackagePart(dir / "plain.pptx", part));
    std::string presentation = kxtest::PackagePart(dir / "plain.pptx", "ppt/presentation.xml");
    const std::string size = "<p:sldSz cx=\"12192000\" cy=\"6858000\"/>";
    ASSERT_TRUE(Has(presentation, size)) << presentation;
    // 9144000 x 5143500 is 720 x 405 points, which sets the template apart from the 960 x 540 of a
    // new presentation.
    presentation.replace(presentation.find(size), size.size(), "<p:sldSz cx=\"9144000\" cy=\"5143500\"/>");
    parts.emplace_back("ppt/presentation.xml", presentation);
    std::string master = kxtest::PackagePart(dir / "plain.pptx", "ppt/slideMasters/slideMaster1.xml");
    const std::string bg = "<p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef>";
    ASSERT_TRUE(Has(master, bg)) << master;
    // The master's background now depends on rId9, so that relationship has to survive the
    // copying.
    master.replace(master.find(bg), bg.size(),
                   "<p:bgPr><a:blipFill><a:blip r:embed=\"rId9\"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>"
                   "<a:effectLst/></p:bgPr>");
    parts.emplace_back("ppt/slideMasters/slideMaster1.xml", master);
    std::string masterRels = kxtest::PackagePart(dir / "plain.pptx", "ppt/slideMasters/_rels/slideMaster1.xml.rels");
    const std::string end = "</Relationships>";
    ASSERT_TRUE(Has(masterRels, end));
    // Three relationships with different fates: the picture inside the package is carried over,
    // while the external target and the slide are dropped.
    masterRels.insert(masterRels.find(end),
                      "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                      "Target=\"../media/logo.png\"/>"
                      "<Relationship Id=\"rId10\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                      "Target=\"file:///etc/hostname\" TargetMode=\"External\"/>"
                      "<Relationship Id=\"rId11\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
                      "Target=\"../slides/slide1.xml\"/>");
    parts.emplace_back("ppt/slideMasters/_rels/slideMaster1.xml.rels", masterRels);
    std::string theme = kxtest::PackagePart(dir / "plain.pptx", "ppt/theme/theme1.xml");
    ASSERT_TRUE(Has(theme, "name=\"Office Theme\""));
    // 19 is the length of name="Office Theme" with its quotes.
    theme.replace(theme.find("name=\"Office Theme\""), 19, "name=\"Brand Theme\"");
    parts.emplace_back("ppt/theme/theme1.xml", theme);
    const std::string logo = kxtest::ReadBytes(dir / "logo.png");
    parts.emplace_back("ppt/media/logo.png", logo);
    WriteZip(dir / "brand.pptx", parts);

    KXPptPresentation pres(program.List().Add(0));
    pres.ApplyTemplate((dir / "brand.pptx").string());
    EXPECT_DOUBLE_EQ(pres.GetPageSetup().GetSlideWidth(), 720.0);
    EXPECT_DOUBLE_EQ(pres.GetPageSetup().GetSlideHeight(), 405.0);
    KXPptSlides slides(pres.GetSlides());
    KXPptSlide blank(slides.Add(1, 12));
    slides.Add(2, 11);
    EXPECT_EQ(blank.GetMaster().GetDesign().GetName(), "Brand Theme");
    const auto made = dir / "made.pptx";
    pres.SaveAs(made.string(), 24);

    EXPECT_EQ(kxtest::PackagePart(made, "ppt/media/design1.png"), logo);
    const std::string rels = kxtest::PackagePart(made, "ppt/slideMasters/_rels/slideMaster1.xml.rels");
    // The id stays the same, since the master's markup refers to it; only the target changes to
    // the picture's new name.
    EXPECT_TRUE(Has(rels, "Id=\"rId9\"") && Has(rels, "Target=\"../media/design1.png\"")) << rels;
    EXPECT_FALSE(Has(rels, "hostname")) << rels;
    EXPECT_FALSE(Has(rels, "slides/")) << rels;
    EXPECT_TRUE(Has(kxtest::PackagePart(made, "ppt/slideMasters/slideMaster1.xml"), "r:embed=\"rId9\""));
    EXPECT_TRUE(Has(kxtest::PackagePart(made, "ppt/theme/theme1.xml"), "Brand Theme"));
    EXPECT_TRUE(Has(kxtest::PackagePart(made, "[Content_Types].xml"), "/ppt/media/design1.png"));
    // The blank slide takes the template's blank layout, the title-only slide its title layout.
    EXPECT_TRUE(Has(kxtest::PackagePart(made, "ppt/slides/_rels/slide1.xml.rels"), "../slideLayouts/slideLayout2.xml"));
    EXPECT_TRUE(Has(kxtest::PackagePart(made, "ppt/slides/_rels/slide2.xml.rels"), "../slideLayouts/slideLayout1.xml"));
    KXPptPresentation back(program.List().Open(made.string(), -1, 0, 0));
    ASSERT_TRUE(back.IsOk());
    EXPECT_DOUBLE_EQ(back.GetPageSetup().GetSlideWidth(), 720.0);
    EXPECT_EQ(KXPptSlides(back.GetSlides()).GetCount(), 2);

    // What is no template changes nothing; the reason names the file.
    WriteZip(dir / "bare.pptx", {parts[0], parts[1], parts[2], {"ppt/presentation.xml", presentation}});
    // One file is not there, one is no package, and one is a package whose presentation has no
    // master, layout or theme parts beside it.
    for (const char* bad : {"missing.pptx", "logo.png", "bare.pptx"}) {
        kxtest::ScopedCapture capture;
        const std::string path = (dir / bad).string();
        pres.ApplyTemplate(path);
        // The 720 comes from the template applied before; the 960 of a new presentation would mean
        // that the failed attempt had reset it.
        EXPECT_DOUBLE_EQ(pres.GetPageSetup().GetSlideWidth(), 720.0) << bad;
        EXPECT_TRUE(capture.log.Contains(path)) << bad;
    }
}

// No slide show can be shown here: its settings keep what they are given, and Run reports the
// failure as an empty window instead of one that is not there.
TEST(PptPresentation, SlideShowSettingsKeepTheirValuesButNoShowRuns)
{
    kxtest::ScopedCapture capture;
    Program program;
    KXPptPresentation pres(program.List().Add(0));
    KXPptSlides(pres.GetSlides()).Add(1, 12);
    KXPptSlideShowSettings settings(pres.GetSlideShowSettings());
    ASSERT_TRUE(settings.IsOk());
    EXPECT_TRUE(settings.SetStartingSlide(1) && settings.SetEndingSlide(1) && settings.SetAdvanceMode(2));
    EXPECT_EQ(settings.GetAdvanceMode(), 2);
    EXPECT_EQ(settings.GetEndingSlide(), 1);
    KXPptSlideShowWindow window(settings.Run());
    EXPECT_FALSE(window.IsOk());
    // The empty window passes its emptiness on, so a caller that asks for the view need not look
    // at the window first.
    EXPECT_FALSE(window.GetView().IsOk());
    EXPECT_TRUE(capture.log.Contains("cannot be run"));
}

} // namespace
