// Documents written through the Word wrappers into the in-process word processor, checked in
// the saved package and by an outside reader of the format.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/log.h>

#include "export/office/automation/kxword.h"
#include "platform/office/kxopcpackage.h"
#include "tests/export/office/wordfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace {

// Gives an empty string both when the package cannot be opened and when it has no such part, so a
// check that a part is absent proves something only beside one showing that the package opened.
// The text is returned as a copy because the reader ends with the call.
std::string Part(const std::filesystem::path& package, const wxString& name)
{
    kxopc::Reader reader;
    wxString error;
    if (!reader.Open(package.string(), error))
        return std::string();
    const std::string* part = reader.Part(name);
    return part ? *part : std::string();
}

// The search resumes one character after the start of each match, not after its end, so
// overlapping matches count too: "aa" is found twice in "aaa". For the tags counted here that
// makes no difference.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(WordDocument, TheSavedPackageHoldsWhatTheWrappersBuilt)
{
    kxtest::TempDir dir;
    const auto docx = dir / "lesson.docx";
    ASSERT_TRUE(kxtest::WriteSampleDocument(docx, dir / "slide.png"));
    const std::string xml = Part(docx, "word/document.xml");
    // Stops the test here, since with an empty text each search below would fail and hide the one
    // real cause, a package or main part that could not be read.
    ASSERT_FALSE(xml.empty());

    EXPECT_NE(xml.find("<w:pStyle w:val=\"Heading1\"/>"), std::string::npos);
    // The run's properties and its text have to be neighbours, and the text has to be exactly
    // "Name1". Were the bold to reach over more of "$SlideName1", or over less, the run would be
    // cut elsewhere and this string would not occur.
    EXPECT_NE(xml.find("<w:rPr><w:b w:val=\"1\"/></w:rPr><w:t xml:space=\"preserve\">Name1</w:t>"), std::string::npos)
        << "a font change covers exactly its range";
    // With the line rule "auto" the value counts 240ths of a line, so 240 is single spacing; the
    // two zeros take away the space around the paragraph.
    EXPECT_NE(xml.find("<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<w:br/>"), std::string::npos) << "break 6 is a line break";
    EXPECT_TRUE(std::regex_search(xml, std::regex("<w:pPr>(<[^>]*>)*<w:sectPr>"))) << "break 2 ends a section in a paragraph";
    EXPECT_NE(xml.find("<w:gridSpan w:val=\"2\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<w:trHeight w:val=\"1000\" w:hRule=\"exact\"/>"), std::string::npos);
    EXPECT_NE(xml.find("TOC \\o \"1-9\" \\h"), std::string::npos);
    EXPECT_NE(xml.find("w:dirty=\"true\""), std::string::npos) << "the table of contents is marked for update";
    EXPECT_NE(Part(docx, "word/settings.xml").find("updateFields"), std::string::npos);
    EXPECT_NE(Part(docx, "word/footer1.xml").find(" PAGE "), std::string::npos);
    EXPECT_EQ(Count(xml, "<w:hyperlink "), 4u) << "a link over two runs is two hyperlinks, in the text box and its fallback";
    EXPECT_NE(Part(docx, "word/_rels/document.xml.rels").find("TargetMode=\"External\""), std::string::npos);
    // The dot of this regex does not match a line break, so the pattern also relies on the markup
    // from the choice to its fallback being written on one line.
    EXPECT_TRUE(std::regex_search(xml, std::regex("<mc:Choice Requires=\"wpc\">.*<wpc:wpc>.*</mc:Choice><mc:Fallback>")))
        << "a drawing canvas";
    {
        // For readers without canvases the same shapes, each placed on its own where the canvas
        // puts it (at 20, 200): the picture at 10, 10 in it, the label at 120, 10.
        const size_t from = xml.find("<mc:Fallback>", xml.find("<wpc:wpc>"));
        // Cut to the first fallback that follows the canvas, so that the counts below leave out
        // the canvas itself and the fallback of the text box elsewhere in the document.
        const std::string fallback = xml.substr(from, xml.find("</mc:Fallback>", from) - from);
        EXPECT_EQ(Count(fallback, "<wpg:"), 0u) << fallback;
        EXPECT_EQ(Count(fallback, "<wp:anchor "), 2u) << fallback;
        // Offsets are in EMU, 12700 to a point. The canvas at 20, 200 and the picture at 10, 10 in
        // it add up to 30, 210: 30 * 12700 = 381000 across and 210 * 12700 = 2667000 down.
        EXPECT_TRUE(std::regex_search(fallback, std::regex("<wp:posOffset>381000</wp:posOffset>.*"
                                                           "<wp:posOffset>2667000</wp:posOffset>.*<pic:pic")))
            << fallback;
        // The label is at 20 + 120 = 140 points across, 140 * 12700 = 1778000, and as far down as
        // the picture.
        EXPECT_TRUE(std::regex_search(fallback, std::regex("<wp:posOffset>1778000</wp:posOffset>.*"
                                                           "<wp:posOffset>2667000</wp:posOffset>.*Canvas label")))
            << fallback;
    }
    EXPECT_NE(xml.find("mc:AlternateContent"), std::string::npos);
    EXPECT_FALSE(Part(docx, "word/media/image1.png").empty());
    // Means something only together with the line before it: the first picture was read from the
    // same package, so the empty result here is a missing part and not an unreadable file.
    EXPECT_TRUE(Part(docx, "word/media/image2.png").empty()) << "one picture file is stored once";
    // In points, at 12700 EMU each, the picture is 48 wide and 24 high.
    EXPECT_NE(xml.find("<wp:inline><wp:extent cx=\"609600\" cy=\"304800\"/>"), std::string::npos);

    const std::string numbering = Part(docx, "word/numbering.xml");
    EXPECT_NE(numbering.find("<w:lvlText w:val=\"%1.\"/>"), std::string::npos);
    // The three items of the numbered list are one list, counted from 1 as the reader counts.
    std::vector<std::string> ids;
    // The lookahead forbids passing the end of a paragraph, so a list number is paired with the
    // text of its own paragraph and not with an item further down. The first group captures the
    // number's id.
    const std::regex numbered("<w:numId w:val=\"([0-9]+)\"/>(?:(?!</w:p>).)*>(one|two|three)</w:t>");
    const size_t box = xml.find("Box ");
    // Reading begins at the first "Box " and ends after three matches, so any later copy of the
    // same items is not counted.
    for (std::sregex_iterator it(xml.begin() + std::ptrdiff_t(box), xml.end(), numbered), end; it != end && ids.size() < 3; ++it)
        ids.push_back((*it)[1]);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);
    // Relies on the writer numbering its abstract lists from 0 and the lists that use them from 1
    // in the same order: an item with numId 2 is looked up under abstractNumId 1.
    EXPECT_TRUE(std::regex_search(numbering, std::regex("<w:abstractNum w:abstractNumId=\"" + std::to_string(std::stoi(ids[0]) - 1) +
                                                        "\"><w:multiLevelType w:val=\"hybridMultilevel\"/><w:lvl w:ilvl=\"0\">"
                                                        "<w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>")))
        << numbering;
    EXPECT_NE(numbering.find("w:ascii=\"Courier New\""), std::string::npos) << "the nested bullet's font";

    // Everything above looks for the strings the writer is expected to produce; this asks a
    // separate implementation whether the file opens and reads as text.
    const std::string read = kxtest::DocxParagraphs(docx);
    ASSERT_FALSE(read.empty()) << "python3-docx could not open the document";
    EXPECT_NE(read.find("Lesson"), std::string::npos);
    EXPECT_NE(read.find("Name: $SlideName1 here"), std::string::npos) << read;
    EXPECT_NE(read.find("left"), std::string::npos);
}

TEST(WordDocument, FindReplacesAcrossRunsInTheBodyAndTextBoxes)
{
    kxtest::TempDir dir;
    const auto docx = dir / "lesson.docx";
    ASSERT_TRUE(kxtest::WriteSampleDocument(docx, dir / "slide.png"));
    KXWordApplication app;
    // The sample stays open in the running word processor; only the test's own instance.
    ASSERT_TRUE(app.CreateInstance());
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    KXWordSelection sel = app.GetSelection();
    sel.TypeText("Title $Slide");
    KXWordRange all = doc.GetContent();
    // The end of the content counts the closing paragraph mark, so one less is where typing goes
    // on. "Title $Slide" has 12 characters and the end is 13, which makes split 12.
    const long split = all.GetEnd() - 1;
    sel.TypeText("Name1!");
    KXWordRange second = doc.GetContent();
    // Covers 12 to 17, just "Name1". The italic set on it cuts the placeholder into two runs,
    // "$Slide" and "Name1", so the search has to match across the border between them.
    second.SetRange(split, split + 5);
    second.GetFont().SetItalic(1);
    KXWordShape box = doc.GetShapes().AddTextbox(1, 0, 0, 100, 50, doc.GetContent());
    box.GetTextFrame().GetTextRange().SetText("in box $SlideName1");
    KXWordShape other = doc.GetShapes().AddTextbox(1, 0, 60, 100, 50, doc.GetContent());
    other.GetTextFrame().GetTextRange().SetText("second box $SlideName1");

    // The export's search: every story, text frames through their chain.
    int replaced = 0;
    // Story 1 is the main text and 5 the text frames. They are separate stories, so a search of
    // the main text alone would not reach the boxes.
    for (long type : {1L, 5L}) {
        // Item gives the first story of a kind and each further text box hangs on the one before;
        // the loop ends when the next range is not valid.
        for (KXWordRange story = doc.GetStoryRanges().Item(type); story.IsOk(); story = story.GetNextStoryRange()) {
            KXWordFind find = story.GetFind();
            ASSERT_TRUE(find.IsOk());
            // The final 1 replaces a single match. That is enough because each story here holds
            // the placeholder once, so the count equals the stories changed: the main text and two
            // boxes, 3.
            if (find.Execute("$SlideName1", true, false, false, false, false, true, 0, false, "Intro", 1))
                ++replaced;
        }
    }
    EXPECT_EQ(replaced, 3);
    // A position of 0 means the text starts this way. The "!" typed right after the placeholder
    // shows that the replacement took neither more nor less than its characters.
    EXPECT_EQ(doc.GetContent().GetText().ToStdString().find("Title Intro!"), 0u);
    EXPECT_EQ(box.GetTextFrame().GetTextRange().GetText(), "in box Intro\r");

    // The selection's search wraps round and leaves the match selected.
    app.GetSelection().GetRange().Select();
    KXWordFind find = app.GetSelection().GetFind();
    // The final 0 asks for no replacement, so the word stays in the text and can be read back
    // through the selection on the next line.
    EXPECT_TRUE(find.Execute("Intro", true, false, false, false, false, true, 1, true, "", 0));
    EXPECT_EQ(app.GetSelection().GetRange().GetText(), "Intro");
    EXPECT_FALSE(find.Execute("absent", true, false, false, false, false, true, 1, true, "", 1));
    app.Quit(0);
}

TEST(WordDocument, AShapeLeftOfOrAboveWhereItIsPlacedKeepsItsOffset)
{
    kxtest::TempDir dir;
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    doc.GetShapes().AddTextbox(1, -36, -18, 100, 50, doc.GetContent());
    doc.SaveAs((dir / "offsets.docx").string(), 12);
    const std::string xml = Part(dir / "offsets.docx", "word/document.xml");
    // A negative offset has to keep its sign on the way to EMU: -36 * 12700 = -457200 across, and
    // -18 * 12700 = -228600 down.
    EXPECT_NE(xml.find("<wp:positionH relativeFrom=\"margin\"><wp:posOffset>-457200</wp:posOffset>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<wp:posOffset>-228600</wp:posOffset>"), std::string::npos);
    app.Quit(0);
}

// Pictures are read when they are added, on a worker, and the save takes what was read of each:
// its own size where none was given, and its failure where its bytes are no picture.
TEST(WordDocument, EachPictureIsSavedWithWhatItsOwnFileHolds)
{
    kxtest::TempDir dir;
    // The list of handlers is shared by the whole process, so the handler is added only if no
    // earlier test did so. wxImage takes ownership of it, which is why it is not deleted here.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());
    {
        KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
        KXWordSelection sel = app.GetSelection();
        // Pictures of sizes of their own, each written over the one before, as an export does.
        const auto png = dir / "slide.png";
        for (int i = 1; i <= 12; ++i) {
            wxImage image(8 * i, 4 * i);
            // The blue rises with the size, up to 240 for the twelfth picture, which still fits a
            // byte. No two files are alike, so none can be merged with another as the same
            // picture.
            image.SetRGB(wxRect(0, 0, 8 * i, 4 * i), 40, 90, 20 * i);
            ASSERT_TRUE(image.SaveFile(png.string(), wxBITMAP_TYPE_PNG));
            ASSERT_TRUE(sel.GetInlineShapes().AddPicture(png.string()).IsOk());
            sel.TypeParagraph();
        }
        const auto docx = dir / "sizes.docx";
        doc.SaveAs(docx.string(), 12);
        const std::string xml = Part(docx, "word/document.xml");
        size_t at = 0;
        for (int i = 1; i <= 12; ++i) {
            // 96 pixels an inch: 8 pixels are 6 points, 76200 EMU.
            const std::string extent = "<wp:extent cx=\"" + std::to_string(76200 * i) + "\" cy=\"" +
                                       std::to_string(38100 * i) + "\"/>";
            // Each search starts at the previous hit, so the sizes must appear in the order the
            // pictures were added. The closing quote in the pattern matters: without it the first
            // width, 76200, would also match the tenth, 762000.
            at = xml.find(extent, at);
            ASSERT_NE(at, std::string::npos) << "picture " << i << " in its place and its size";
        }
        // Twelve different pictures need twelve parts, although they all came from one path.
        EXPECT_FALSE(Part(docx, "word/media/image12.png").empty());
    }
    {
        KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
        const auto fake = dir / "fake.png";
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the file is added.
        std::ofstream(fake) << "not a picture";
        // Adding succeeds even for these bytes, because the reading happens on the worker. The
        // failure shows up only at the save, which has to log it and leave no file.
        ASSERT_TRUE(app.GetSelection().GetInlineShapes().AddPicture(fake.string()).IsOk());
        kxtest::ScopedCapture capture;
        doc.SaveAs((dir / "fake.docx").string(), 12);
        EXPECT_TRUE(capture.log.Contains("cannot be read"));
        EXPECT_FALSE(std::filesystem::exists(dir / "fake.docx"));
    }
    // A document closed while its pictures are still being read.
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    // Eight larger pictures with names of their own give the worker a queue that may well be
    // unfinished when the document closes.
    for (int i = 0; i < 8; ++i) {
        wxImage image(400 + i, 300);
        const auto png = dir / ("big" + std::to_string(i) + ".png");
        ASSERT_TRUE(image.SaveFile(png.string(), wxBITMAP_TYPE_PNG));
        ASSERT_TRUE(app.GetSelection().GetInlineShapes().AddPicture(png.string()).IsOk());
    }
    // No check follows. The test passes if closing and quitting return in an orderly way while
    // pictures may still be in work.
    doc.Close(0);
    app.Quit(0);
}

TEST(WordDocument, SavingAsDocIsRefusedAndWritesNothing)
{
    kxtest::TempDir dir;
    const auto doc = dir / "old.doc";
    {
        wxLogNull quiet;
        // The result is not looked at, since this write is meant to be refused; what counts is
        // what it leaves in the folder. The refusal's log message is silenced for the block.
        kxtest::WriteSampleDocument(doc, dir / "slide.png", 0);
    }
    EXPECT_FALSE(std::filesystem::exists(doc));
    // Accepts a folder that is empty or has one entry, as the sample's picture may or may not be
    // there. The {} is a default directory iterator, which is the end of any listing.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()) ||
                std::distance(std::filesystem::directory_iterator(dir.Path()), {}) == 1)
        << "only the picture the sample made";

    // The refusal names the format; a failed save leaves no partial file either.
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXWordDocument d = app.GetDocuments().Add("", false, 0, false);
    kxtest::ScopedCapture capture;
    d.SaveAs((dir / "x.doc").string(), 0);
    EXPECT_TRUE(capture.log.Contains(".doc"));
    // The save must not create the folder it lacks. The target has the supported extension and
    // format here, so this is a failure of the path and not of the format.
    d.SaveAs((dir / "missing" / "x.docx").string(), 12);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    // The document gets its file name only from a save that succeeded, and neither of the two
    // above did.
    EXPECT_TRUE(d.GetFullName().empty());
}

} // namespace

namespace {

// A small document of the word processor's own: a heading and a line with a placeholder.
void WritePlain(const std::filesystem::path& path)
{
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    KXWordSelection sel = app.GetSelection();
    // Built-in styles are chosen by negative numbers: -3 reads back as "Heading 2" in the tests
    // below, and -1 returns to normal text for the placeholder line.
    sel.SetStyle(-3);
    sel.TypeText("Chapter");
    sel.TypeParagraph();
    sel.SetStyle(-1);
    sel.TypeText("Placeholder $SlideName1");
    KXWordShape box = doc.GetShapes().AddTextbox(1, 200, 30, 120, 40, doc.GetContent());
    box.GetTextFrame().GetTextRange().SetText("Note $SlideDescription1");
    doc.SaveAs(path.string(), 12);
    app.Quit(0);
}

TEST(WordDocument, TemplatesAndInsertedFilesAreReadFromSafePackagesOnly)
{
    kxtest::TempDir dir;
    WritePlain(dir / "plain.dotx.docx");
    // Only the name changes; the bytes are still those of the document saved above.
    std::filesystem::rename(dir / "plain.dotx.docx", dir / "plain.dotx");
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());

    KXWordDocument fromTemplate = app.GetDocuments().Add((dir / "plain.dotx").string(), false, 0, false);
    ASSERT_TRUE(fromTemplate.IsOk());
    // The template's two paragraphs are followed by an empty one, hence the second "\r" at the
    // end.
    EXPECT_EQ(fromTemplate.GetContent().GetText(), "Chapter\rPlaceholder $SlideName1\r\r");
    KXWordShape box = fromTemplate.GetShapes().Item(1);
    EXPECT_DOUBLE_EQ(box.GetLeft(), 200.0);
    EXPECT_EQ(fromTemplate.GetStoryRanges().Item(5).GetText(), "Note $SlideDescription1\r")
        << "the template's text boxes are searched like its main text";
    KXWordRange first = fromTemplate.GetContent();
    // One character is enough to ask for the style of the paragraph it belongs to.
    first.SetRange(0, 1);
    EXPECT_EQ(first.GetStyle().GetNameLocal(), "Heading 2");

    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    KXWordSelection sel = app.GetSelection();
    sel.TypeText("before ");
    sel.InsertFile((dir / "plain.dotx").string());
    sel.TypeText("after");
    // The first inserted paragraph joins the one being typed, giving "before Chapter", while the
    // last keeps its own mark, so "after" starts on a new line.
    EXPECT_EQ(doc.GetContent().GetText(), "before Chapter\rPlaceholder $SlideName1\rafter\r");
    EXPECT_EQ(doc.GetShapes().GetCount(), 1);

    // Refused whole, with the file named: not a package, another kind of package, a package
    // that points outside itself.
    std::ofstream(dir / "notes.docx") << "just text";
    // The sample serves as the package that points outside itself: it holds a hyperlink, saved as
    // a relationship with an external target.
    kxtest::WriteSampleDocument(dir / "linked.docx", dir / "slide.png");
    // The last path is never written, so a file that does not exist is expected to be refused in
    // the same way as one with unusable contents.
    const std::filesystem::path refused[] = {dir / "notes.docx", dir / "linked.docx", dir / "missing.docx"};
    for (const auto& path : refused) {
        kxtest::ScopedCapture capture;
        // Taken anew for each file, so that the comparison after the insertion shows that not even
        // part of a refused file got in.
        const wxString before = doc.GetContent().GetText();
        app.GetSelection().InsertFile(path.string());
        EXPECT_EQ(doc.GetContent().GetText(), before) << path;
        EXPECT_TRUE(capture.log.Contains(path.filename().string())) << path;
        EXPECT_FALSE(app.GetDocuments().Add(path.string(), false, 0, false).IsOk()) << path;
    }
    app.Quit(0);
}

} // namespace

namespace {

TEST(WordDocument, StylesAndFontsCarryFromOneRangeToAnother)
{
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    KXWordSelection sel = app.GetSelection();
    sel.TypeText("source target");
    KXWordRange source = doc.GetContent();
    // In "source target" the characters 0 to 6 are the first word and 7 to 13 the second; the
    // space at 6 belongs to neither range.
    source.SetRange(0, 6);
    KXWordFont font = source.GetFont();
    font.SetName("Courier New");
    font.SetSize(20);
    KXWordRange target = doc.GetContent();
    target.SetRange(7, 13);
    EXPECT_TRUE(target.SetFont(source.GetFont()));
    EXPECT_EQ(target.GetFont().GetName(), "Courier New");
    EXPECT_DOUBLE_EQ(target.GetFont().GetSize(), 20.0);

    KXWordStyles styles = doc.GetStyles();
    KXWordStyle own = styles.Add("Slide Note", 1);
    ASSERT_TRUE(own.IsOk());
    {
        wxLogNull quiet;
        EXPECT_FALSE(styles.Add("Heading 1", 1).IsOk()) << "a built-in name is taken";
    }
    // The lookup ignores case, but the name that comes back is spelled as it was when the style
    // was added.
    EXPECT_EQ(styles.Item("slide note").GetNameLocal(), "Slide Note");
    EXPECT_EQ(styles.Item(-3).GetNameLocal(), "Heading 2");
    EXPECT_TRUE(target.SetStyle(own));
    EXPECT_EQ(target.GetStyle().GetNameLocal(), "Slide Note");
    app.Quit(0);
}

} // namespace

namespace {

// A document made by python3-docx the way an author's template is made: a table with a
// border style and a cell of two paragraphs, a picture in line, a bulleted and a numbered
// list numbered through their styles, and a page of its own size.
void WriteAuthoredDocument(const std::filesystem::path& docx, const std::filesystem::path& png)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(40, 20);
    image.SetRGB(wxRect(0, 0, 40, 20), 200, 30, 30);
    ASSERT_TRUE(image.SaveFile(png.string(), wxBITMAP_TYPE_PNG));
    // Under "-c" the arguments proper start at sys.argv[1], so the order in the call below decides
    // which path is the document to save and which the picture to read.
    const std::string script = "import docx,sys\n"
                               "from docx.shared import Pt\n"
                               "d=docx.Document()\n"
                               "s=d.sections[0]\n"
                               "s.page_width=Pt(612);s.page_height=Pt(792);s.left_margin=Pt(54);s.top_margin=Pt(36)\n"
                               "d.add_paragraph('Intro')\n"
                               "t=d.add_table(rows=2,cols=2)\n"
                               "t.style='Table Grid'\n"
                               "t.cell(0,0).text='A1';t.cell(0,1).text='B1';t.cell(1,1).text='B2'\n"
                               "c=t.cell(1,0);c.text='A2';c.add_paragraph('A2 more')\n"
                               "d.add_picture(sys.argv[2],width=Pt(60))\n"
                               "d.add_paragraph('point',style='List Bullet')\n"
                               "d.add_paragraph('step one',style='List Number')\n"
                               "d.add_paragraph('step two',style='List Number')\n"
                               "d.save(sys.argv[1])\n";
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/python3", "-c", script, docx.string(), png.string()}, std::chrono::seconds(60)));
}

// The body as python3-docx reads it, one line per block: "P|text|list format" for a
// paragraph (the format of its list level, or empty), "T|cell|cell..." per table row (a
// cell's paragraphs joined by "/"), "B|1" when the table has borders, and "PIC|n|bytes" for
// the n-th picture in line.
std::string ReadBody(const std::filesystem::path& docx)
{
    kxtest::TempDir dir;
    const auto out = dir / "body.txt";
    // A list format is found by following ids: the paragraph's numId leads to its num, that to an
    // abstractNum, and its level to the format. The numbering is looked for on the paragraph
    // itself, so an item numbered only through its style reads as empty, and borders likewise
    // count only on the table itself. The last line is "PAGE|width|height|left|top" of the final
    // section, in points with the fraction dropped.
    const std::string script =
        "import docx,docx.table,docx.text.paragraph,sys\n"
        "from docx.oxml.ns import qn\n"
        "d=docx.Document(sys.argv[1])\n"
        "num=d.part.numbering_part.element if any(r.reltype.endswith('/numbering') for r in d.part.rels.values()) else None\n"
        "def fmt(p):\n"
        "  n=p._p.find('.//'+qn('w:numPr'))\n"
        "  if n is None or num is None: return ''\n"
        "  nid=n.find(qn('w:numId')).get(qn('w:val'));lv=n.find(qn('w:ilvl')).get(qn('w:val'))\n"
        "  a=[x for x in num.findall(qn('w:num')) if x.get(qn('w:numId'))==nid][0].find(qn('w:abstractNumId')).get(qn('w:val'))\n"
        "  ab=[x for x in num.findall(qn('w:abstractNum')) if x.get(qn('w:abstractNumId'))==a][0]\n"
        "  l=[x for x in ab.findall(qn('w:lvl')) if x.get(qn('w:ilvl'))==lv][0]\n"
        "  return l.find(qn('w:numFmt')).get(qn('w:val'))\n"
        "out=[]\n"
        "for ch in d.element.body.iterchildren():\n"
        "  if ch.tag==qn('w:p'):\n"
        "    p=docx.text.paragraph.Paragraph(ch,d)\n"
        "    out.append('P|%s|%s'%(p.text,fmt(p)))\n"
        "  elif ch.tag==qn('w:tbl'):\n"
        "    t=docx.table.Table(ch,d)\n"
        "    for r in t.rows: out.append('T|'+'|'.join('/'.join(p.text for p in c.paragraphs) for c in r.cells))\n"
        "    b=ch.find(qn('w:tblPr')+'/'+qn('w:tblBorders'))\n"
        "    out.append('B|%d'%(b is not None))\n"
        "for i,s in enumerate(d.inline_shapes):\n"
        "  rid=s._inline.graphic.graphicData.pic.blipFill.blip.embed\n"
        "  out.append('PIC|%d|%d'%(i+1,len(d.part.related_parts[rid].blob)))\n"
        "sec=d.sections[-1]\n"
        "out.append('PAGE|%d|%d|%d|%d'%(sec.page_width.pt,sec.page_height.pt,sec.left_margin.pt,sec.top_margin.pt))\n"
        "open(sys.argv[2],'w').write('\\n'.join(out)+'\\n')\n";
    // A script that fails gives an empty string, which cannot be mistaken for an empty document,
    // since a successful run writes at least the page line.
    if (!kxtest::RunTool({"/usr/bin/python3", "-c", script, docx.string(), out.string()}, std::chrono::seconds(60)))
        return std::string();
    return kxtest::ReadBytes(out);
}

TEST(WordDocument, AnInsertedFileKeepsItsTablesPicturesAndLists)
{
    kxtest::TempDir dir;
    const auto authored = dir / "authored.docx";
    const auto png = dir / "red.png";
    // A failed ASSERT inside the helper only returns from the helper. This wrapper ends the test
    // as well, so it does not go on without its input file.
    ASSERT_NO_FATAL_FAILURE(WriteAuthoredDocument(authored, png));
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    KXWordSelection sel = app.GetSelection();
    sel.TypeText("before ");
    sel.InsertFile(authored.string());
    sel.TypeText("after");
    EXPECT_EQ(doc.GetTables().GetCount(), 1);
    EXPECT_EQ(doc.GetInlineShapes().GetCount(), 1);
    // Placeholders in an inserted table are found like any text.
    KXWordFind find = doc.GetContent().GetFind();
    // The match lies in the second row's second cell, which is why "Done" stands there in the
    // expected body.
    EXPECT_TRUE(find.Execute("B2", true, false, false, false, false, true, 0, false, "Done", 1));
    const auto saved = dir / "saved.docx";
    doc.SaveAs(saved.string(), 12);
    app.Quit(0);

    const std::string body = ReadBody(saved);
    ASSERT_FALSE(body.empty()) << "python3-docx could not read the document";
    // The picture's line carries its length in bytes, so a picture that was encoded anew at
    // another size would show up as a difference.
    const std::string pngBytes = std::to_string(std::filesystem::file_size(png));
    // The authored lists were numbered through their styles, yet "bullet" and "decimal" are
    // expected on the paragraphs: the insertion has to carry the numbering over to them. The same
    // holds for the borders that came from the table's style.
    const std::string expected = "P|before Intro|\n"
                                 "T|A1|B1\n"
                                 "T|A2/A2 more|Done\n"
                                 "B|1\n"
                                 "P||\n" // the picture's paragraph
                                 "P|point|bullet\n"
                                 "P|step one|decimal\n"
                                 "P|step two|decimal\n"
                                 "P|after|\n"
                                 "PIC|1|" + pngBytes + "\n";
    // The page line is cut off here and checked by itself below, so a wrong page does not make the
    // comparison of the content fail.
    EXPECT_EQ(body.substr(0, body.rfind("PAGE|")), expected);
    // The new document's own page, 595.3 by 841.9 with margins of 72, appears with its fractions
    // dropped. Had the inserted file's page been taken over, this would read 612|792|54|36.
    EXPECT_NE(body.find("PAGE|595|841|72|72"), std::string::npos) << "inserting leaves the page as it was: " << body;
}

TEST(WordDocument, ADocumentFromATemplateTakesItsContentAndPage)
{
    kxtest::TempDir dir;
    const auto authored = dir / "authored.docx";
    ASSERT_NO_FATAL_FAILURE(WriteAuthoredDocument(authored, dir / "red.png"));
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());
    // The same file as in the test before, but used as a template: here its page size and margins
    // are expected to come along with the content.
    KXWordDocument doc = app.GetDocuments().Add(authored.string(), false, 0, false);
    ASSERT_TRUE(doc.IsOk());
    KXWordPageSetup page = doc.GetPageSetup();
    EXPECT_DOUBLE_EQ(page.GetPageWidth(), 612.0);
    EXPECT_DOUBLE_EQ(page.GetPageHeight(), 792.0);
    EXPECT_DOUBLE_EQ(page.GetLeftMargin(), 54.0);
    EXPECT_DOUBLE_EQ(page.GetTopMargin(), 36.0);
    const auto saved = dir / "saved.docx";
    doc.SaveAs(saved.string(), 12);
    app.Quit(0);
    const std::string body = ReadBody(saved);
    EXPECT_NE(body.find("T|A2/A2 more|B2\n"), std::string::npos) << body;
    EXPECT_NE(body.find("PAGE|612|792|54|36"), std::string::npos) << body;
}

} // namespace

namespace {

TEST(WordDocument, TablesTurnIntoTextAndLeaveTheTableList)
{
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    KXWordSelection sel = app.GetSelection();
    sel.TypeText("Head");
    sel.TypeParagraph();
    KXWordTable table = doc.GetTables().Add(sel.GetRange(), 2, 2);
    ASSERT_TRUE(table.IsOk());
    // Rows and columns count from 1. The letter comes from the column and the digit from the row,
    // so row 1, column 2 gets "B1".
    for (long r = 1; r <= 2; ++r)
        for (long c = 1; c <= 2; ++c)
            table.Cell(r, c).GetRange().SetText(wxString::Format("%c%ld", char('A' + c - 1), r));
    // The "\r" makes two paragraphs in one cell, to show what becomes of a mark inside a cell when
    // the table turns into text.
    table.Cell(2, 1).GetRange().SetText("A2\rmore");
    EXPECT_EQ(doc.GetTables().GetCount(), 1);
    table.ConvertToText();
    // Cells of a row are parted by tabs and each row ends in a paragraph mark. The mark inside the
    // "A2" cell stays, so that row spreads over two lines; the final "\r" is the empty paragraph
    // after the table.
    EXPECT_EQ(doc.GetContent().GetText(), "Head\rA1\tB1\rA2\rmore\tB2\r\r");
    EXPECT_EQ(doc.GetTables().GetCount(), 0);
    {
        kxtest::ScopedCapture capture;
        // The wrapper outlives the table it stood for, so a second call has to be noticed and
        // logged instead of changing the text again.
        table.ConvertToText();
        EXPECT_TRUE(capture.log.Contains("no longer")) << "a table already turned into text is refused";
    }
    app.Quit(0);
}

TEST(WordDocument, PaperSizesSetThePageInItsOrientation)
{
    // One page setup and its outcome: ok is the expected result of setting the paper, and width
    // and height are the page afterwards in points, which for a refused paper is the size it had
    // before.
    struct Case
    {
        long orientation;
        long paper;
        bool ok;
        double width, height;
    };
    const Case cases[] = {
        {0, 2, true, 612, 792},      // Letter
        {0, 9, true, 419.55, 595.3}, // A5
        {1, 7, true, 841.9, 595.3},  // A4, turned
        {0, 41, true, 595.3, 841.9}, // custom: the page keeps its size
        {0, 99, false, 595.3, 841.9},
    };
    kxtest::TempDir dir;
    for (const Case& c : cases) {
        // Each case gets an application and a document of its own, so the page starts from its
        // default size and not from the paper of the case before.
        KXWordApplication app;
        ASSERT_TRUE(app.CreateInstance());
        KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
        KXWordPageSetup page = doc.GetPageSetup();
        // The orientation is set first because the paper follows it: the A4 case ends as 841.9 by
        // 595.3, with the long side across.
        page.SetOrientation(c.orientation);
        {
            wxLogNull quiet;
            EXPECT_EQ(page.SetPaperSize(c.paper), c.ok) << c.paper;
        }
        EXPECT_DOUBLE_EQ(page.GetPageWidth(), c.width) << c.paper;
        EXPECT_DOUBLE_EQ(page.GetPageHeight(), c.height) << c.paper;
        const auto saved = dir / ("paper" + std::to_string(c.paper) + ".docx");
        doc.SaveAs(saved.string(), 12);
        app.Quit(0);
        const std::string body = ReadBody(saved);
        // The reading script drops the fraction, and int() does the same here: a width of 419.55
        // is looked for as 419.
        EXPECT_NE(body.find("PAGE|" + std::to_string(int(c.width)) + "|" + std::to_string(int(c.height)) + "|"), std::string::npos)
            << c.paper << ": " << body;
    }
}

} // namespace

namespace {

TEST(WordDocument, AFileOfTablesNestedWithoutEndIsInsertedWithoutExhaustingTheStack)
{
    kxtest::TempDir dir;
    const auto deep = dir / "deep.docx";
    // Writes a bare package by hand, with content types, one relationship and the main part. The
    // body opens 10000 tables, each in the only cell of the one around it, puts a single paragraph
    // in the innermost and closes them all, so code that called itself once per level would go
    // 10000 calls deep.
    const std::string script =
        "import sys,zipfile\n"
        "W='xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"'\n"
        "n=10000\n"
        "body='<w:tbl><w:tr><w:tc>'*n+'<w:p><w:r><w:t>deep</w:t></w:r></w:p>'+'</w:tc></w:tr></w:tbl>'*n\n"
        "z=zipfile.ZipFile(sys.argv[1],'w')\n"
        "z.writestr('[Content_Types].xml','<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>')\n"
        "z.writestr('_rels/.rels','<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>')\n"
        "z.writestr('word/document.xml','<w:document %s><w:body><w:p><w:r><w:t>top</w:t></w:r></w:p>%s</w:body></w:document>'%(W,body))\n"
        "z.close()\n";
    ASSERT_TRUE(kxtest::RunTool({"/usr/bin/python3", "-c", script, deep.string()}, std::chrono::seconds(60)));
    KXWordApplication app;
    ASSERT_TRUE(app.CreateInstance());
    KXWordDocument doc = app.GetDocuments().Add("", false, 0, false);
    app.GetSelection().InsertFile(deep.string());
    // Compares only the first paragraph, as what is kept of the nested text depends on where the
    // nesting is cut.
    EXPECT_EQ(doc.GetContent().GetText().BeforeFirst('\r'), "top");
    EXPECT_EQ(doc.GetTables().GetCount(), 1) << "the outer table, its nesting cut short";
    // Saving walks the inserted tables once more, so it has to cope with whatever depth was kept;
    // the check after it has the outside reader open the result.
    doc.SaveAs((dir / "saved.docx").string(), 12);
    EXPECT_FALSE(kxtest::DocxParagraphs(dir / "saved.docx").empty());
    app.Quit(0);
}

} // namespace
