// Slide objects as native worksheet shapes, written by the generator into real workbooks and
// read back from their drawing part; the shape descriptions' geometry and clipping; the
// rich-text walker on the spreadsheet model's text frames; the Excel version probe.
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "export/office/kxexcelgenerator.h"
#include "export/office/kxofficeshapes.h"
#include "export/office/kxofficeversion.h"
#include "export/office/kxxhtml2excel.h"
#include "model/interactive/kxquestion.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxnote.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstyle.h"
#include "platform/office/kxdispatch.h"
#include "platform/office/kxprogidregistry.h"
#include "platform/office/kxsheetmodel.h"
#include "tests/export/documents/documenttestutil.h"
#include "tests/export/html5/zipentries.h"
#include "tests/support/wxtestenv.h"

namespace {

// Running AddGlobalTestEnvironment as an initialiser registers the environment before main starts.
// googletest takes ownership of the object, so the pointer is never deleted here.
const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

using namespace kxdoctest;

// The search resumes one character after each hit, so overlapping matches count too. The text to
// look for must not be empty: an empty one would match at every position. Matching is plain text,
// so a tag has to be given with the character that ends its name.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Returns the first drawing part found, or an empty string when the workbook has none. A count
// expected to be 0 also holds on an empty string, so a test needs at least one check that proves
// the drawing is there.
std::string Drawing(const fs::path& xlsx)
{
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(xlsx)))
        if (name.rfind("xl/drawings/drawing", 0) == 0 && name.find(".rels") == std::string::npos)
            return bytes;
    return std::string();
}

CKXNote* MakeNote(int shape, const wxRect& rect, int noteType = kxNOTE_SHAPE)
{
    return MakeFilledNote(shape, rect, noteType);
}

class ExcelShapes : public DocumentExportTest
{
protected:
    // Exports m_project as it stands, so the slides must be complete before the call. A failed
    // generation is recorded with EXPECT because googletest's ASSERT macros cannot be used in a
    // function that returns a value; the caller then still gets whatever drawing can be read. The
    // workbook stays in m_out under a fixed name, which lets a test open it again for its other
    // parts.
    std::string Export(bool native = true)
    {
        const fs::path xlsx = m_out / "Shapes.xlsx";
        wxJSONValue options;
        options["output_file"] = Wx(xlsx);
        options["desc_pos"] = 0;
        options["use_native_object"] = native;
        CKXExcelWrapper generator(&m_project);
        generator.SetOptions(options);
        EXPECT_EQ(generator.Generate(), 0) << generator.GetLastError();
        return Drawing(xlsx);
    }
};

TEST_F(ExcelShapes, ObjectsBecomeShapesPicturesAndGroups)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF, "Objects");
    CKXNote* callout = MakeNote(kxSHAPE_RECTANGLE_CALLOUT, wxRect(10, 10, 120, 60));
    // Adjustments are in thousandths: 200 is 0.2. Halved it is 0.1, and the drawing part counts in
    // hundred-thousandths, hence "val 10000" below; -400 gives -20000 the same way.
    callout->SetAdjustValue(0, 200);
    callout->SetAdjustValue(1, -400);
    callout->SetHtmlText("<p>Click <b>here</b></p>");
    auto line = std::make_unique<CKXLineSolidStyle>();
    line->SetWidth(2);
    line->SetDashStyle(4);
    line->SetColour(0xFF00FF00u);
    callout->GetStyle().GetOwn().SetLine(std::move(line));
    auto shadow = std::make_unique<CKXDropShadow>();
    shadow->SetType(1);
    shadow->SetDistance(4);
    shadow->SetAngle(90);
    shadow->SetColour(0x80000000u);
    callout->GetStyle().GetOwn().SetShadow(std::move(shadow));
    ASSERT_GE(slide->AddTopLevelControl(callout), 0);
    // The spotlight is expected as a picture although native objects are on, so it adds to the pic
    // count and not to the sp count.
    ASSERT_GE(slide->AddTopLevelControl(MakeNote(kxSHAPE_OVAL, wxRect(150, 10, 50, 50), kxNOTE_SPOTLIGHT)), 0);
    CKXNote* byEvent = MakeNote(kxSHAPE_DIAMOND, wxRect(220, 10, 50, 50));
    byEvent->SetStartTime(-1);
    ASSERT_GE(slide->AddTopLevelControl(byEvent), 0);
    auto* audio = new CKXControlAudio;
    ASSERT_GE(slide->AddTopLevelControl(audio), 0);
    ASSERT_GE(slide->AddTopLevelControl(new CKXControlFeedback), 0);
    auto* question = new CKXQuestionControl;
    // The parts sit at y = 100, 140 and 180 and are 30 high, so they do not overlap. As children
    // of one question they must come out as one group.
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(question->AddChildControl(MakeNote(kxSHAPE_RECTANGLE, wxRect(10, 100 + 40 * i, 200, 30)), -1), 0);
    ASSERT_GE(slide->AddTopLevelControl(question), 0);

    const std::string drawing = Export();
    // Stops here on an empty drawing, where the check for zero diamonds would hold without meaning
    // anything.
    ASSERT_FALSE(drawing.empty());
    // The slide picture and the spotlight; the callout and the three parts are shapes, the
    // parts one group; the event-started note, the audio and the feedback are left out.
    EXPECT_EQ(Count(drawing, "<xdr:pic>"), 2) << drawing;
    // The shape tag may or may not carry attributes, so both endings are counted. Searching for
    // the bare beginning of the tag would also hit "<xdr:spPr>" and count shapes more than once.
    EXPECT_EQ(Count(drawing, "<xdr:sp>") + Count(drawing, "<xdr:sp "), 4) << drawing;
    EXPECT_EQ(Count(drawing, "<xdr:grpSp>"), 1) << drawing;
    // The closing quote is part of the pattern, and the callout's "wedgeRectCallout" does not
    // match it either. Pictures count because their outline is a preset rectangle as well.
    EXPECT_EQ(Count(drawing, "prst=\"rect\""), 5) << "three parts and two pictures";
    EXPECT_EQ(Count(drawing, "prst=\"diamond\""), 0);
    // Callout adjustments halved: 0.2 -> 0.1, -0.4 -> -0.2.
    EXPECT_NE(drawing.find("prst=\"wedgeRectCallout\""), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("name=\"adj1\" fmla=\"val 10000\""), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("name=\"adj2\" fmla=\"val -20000\""), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("prstDash val=\"dash\""), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("outerShdw"), std::string::npos) << drawing;
    // The pattern starts inside the run's properties and ends after its text, so it ties the font
    // to exactly this run. The paragraph names neither font nor colour, so Times New Roman and
    // black are what the walker falls back to here.
    EXPECT_NE(drawing.find("b=\"0\" i=\"0\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:latin "
                           "typeface=\"Times New Roman\"/><a:cs typeface=\"Times New Roman\"/></a:rPr><a:t>Click </a:t>"),
              std::string::npos);
    EXPECT_NE(drawing.find("b=\"1\" i=\"0\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:latin "
                           "typeface=\"Times New Roman\"/><a:cs typeface=\"Times New Roman\"/></a:rPr><a:t>here</a:t>"),
              std::string::npos)
        << "the bold run, the space before it kept in the plain one";
}

TEST_F(ExcelShapes, ASkippedPartLeavesOtherShapesOutOfTheGroup)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF);
    auto* question = new CKXQuestionControl;
    CKXNote* first = MakeNote(kxSHAPE_RECTANGLE, wxRect(10, 10, 100, 30));
    // A start time of -1 keeps this part out of the drawing, so the question has three children
    // but only two shapes. A group sized by the number of children would reach one shape too far
    // and take in the slide picture.
    first->SetStartTime(-1);
    ASSERT_GE(question->AddChildControl(first, -1), 0);
    ASSERT_GE(question->AddChildControl(MakeNote(kxSHAPE_OVAL, wxRect(10, 50, 100, 30)), -1), 0);
    ASSERT_GE(question->AddChildControl(MakeNote(kxSHAPE_DIAMOND, wxRect(10, 90, 100, 30)), -1), 0);
    ASSERT_GE(slide->AddTopLevelControl(question), 0);

    const std::string drawing = Export();
    const size_t group = drawing.find("<xdr:grpSp>");
    ASSERT_NE(group, std::string::npos) << drawing;
    // Cuts from the opening of the first group to the first closing tag, which is the whole group
    // as long as groups are not nested.
    const std::string inside = drawing.substr(group, drawing.find("</xdr:grpSp>") - group);
    EXPECT_EQ(Count(inside, "<xdr:pic>"), 0) << "the slide picture stays out of the group";
    EXPECT_EQ(Count(inside, "prst=\"ellipse\"") + Count(inside, "prst=\"diamond\""), 2) << inside;
}

TEST_F(ExcelShapes, WithoutNativeObjectsEveryObjectIsAPicture)
{
    m_project.SetSize(400, 300);
    CKXSlide* slide = AddSlide(0xFFFFFF);
    ASSERT_GE(slide->AddTopLevelControl(MakeNote(kxSHAPE_RECTANGLE_CALLOUT, wxRect(10, 10, 120, 60))), 0);
    auto* question = new CKXQuestionControl;
    for (int i = 0; i < 2; ++i)
        ASSERT_GE(question->AddChildControl(MakeNote(kxSHAPE_RECTANGLE, wxRect(10, 100 + 40 * i, 200, 30)), -1), 0);
    ASSERT_GE(slide->AddTopLevelControl(question), 0);

    const std::string drawing = Export(false);
    // The slide picture, the callout and the two question parts make four. The parts are still
    // grouped, since grouping does not depend on the objects being native.
    EXPECT_EQ(Count(drawing, "<xdr:pic>"), 4) << drawing;
    EXPECT_EQ(Count(drawing, "<xdr:sp>") + Count(drawing, "<xdr:sp "), 0);
    EXPECT_EQ(Count(drawing, "<xdr:grpSp>"), 1);
}

TEST_F(ExcelShapes, ImagesAndSkinsBecomePicturesWithTheirText)
{
    m_project.SetSize(400, 300);
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    wxImage picture(40, 40);
    picture.SetRGB(wxRect(0, 0, 40, 40), 200, 30, 30);
    ASSERT_TRUE(m_project.GetResourcesTable()->AddImageItem(item, picture, wxBITMAP_TYPE_PNG, 1));
    // The same item serves as the image control's picture and as the note's fill below, so these
    // margins belong to both uses.
    item->SetMargin(5, 5, 5, 5);
    CKXSlide* slide = AddSlide(0xFFFFFF);
    auto* image = new CKXControlImage;
    image->SetImage(item);
    image->SetRect(wxRect(10, 10, 80, 80));
    ASSERT_GE(slide->AddTopLevelControl(image), 0);
    CKXNote* skinned = MakeNote(kxSHAPE_RECTANGLE, wxRect(120, 10, 200, 100));
    auto fill = std::make_unique<CKXFillImageStyle>();
    fill->SetImage(item);
    fill->SetMode(1);
    skinned->GetStyle().GetOwn().SetFill(std::move(fill));
    skinned->SetHtmlText("<p>Skinned</p>");
    ASSERT_GE(slide->AddTopLevelControl(skinned), 0);

    const std::string drawing = Export();
    // The slide picture, the image, and the skin's picture grouped with its text box.
    EXPECT_EQ(Count(drawing, "<xdr:pic>"), 3) << drawing;
    const size_t group = drawing.find("<xdr:grpSp>");
    ASSERT_NE(group, std::string::npos) << drawing;
    const std::string inside = drawing.substr(group, drawing.find("</xdr:grpSp>") - group);
    // Only the skin's picture may be in the group. The image control has no text to go with it and
    // stays a picture on its own.
    EXPECT_EQ(Count(inside, "<xdr:pic>"), 1) << inside;
    EXPECT_NE(inside.find("txBox=\"1\""), std::string::npos) << inside;
    EXPECT_NE(inside.find("<a:t>Skinned</a:t>"), std::string::npos) << inside;
}

TEST(OfficeShapeDescription, AdjustmentsFollowTheShapeAndTheVersion)
{
    const struct
    {
        int shape;
        long type;
        // Selects between the two numbering schemes for adjustments; the same note yields
        // different values under each.
        bool modern;
        // Pairs of a 1-based adjustment index and its value. An empty list means the shape must
        // report no adjustments at all.
        std::vector<std::pair<long, double>> items;
    } cases[] = {
        {kxSHAPE_ROUNDED_RECTANGLE, 5, true, {{1, 0.1}}},
        {kxSHAPE_RECTANGLE_CALLOUT, 105, true, {{1, 0.1}, {2, 0.2}}},
        {kxSHAPE_RECTANGLE_CALLOUT, 105, false, {{1, 0.6}, {2, 0.7}}},
        {kxSHAPE_OVAL_CALLOUT, 107, true, {{1, 0.1}, {2, 0.2}}},
        {kxSHAPE_RIGHT_ARROW, 33, true, {{1, 0.6}, {2, 1.6}}}, // the head is 80 of 100 px, the shorter side 50
        {kxSHAPE_RIGHT_ARROW, 33, false, {{1, 0.2}, {2, 0.2}}},
        {kxSHAPE_LEFT_ARROW, 34, false, {{1, 0.8}, {2, 0.2}}},
        {kxSHAPE_UP_ARROW, 35, true, {{1, 0.6}, {2, 0.8}}},
        {kxSHAPE_CROSS, 11, true, {{1, 0.1}}},
        {kxSHAPE_OVAL, 9, true, {}},
        {kxSHAPE_DIAMOND, 4, true, {}},
        {kxSHAPE_RECTANGLE, 1, true, {}},
    };
    CKXProject project;
    const CKXOfficeShapeBuilder builder(&project, {});
    for (const auto& c : cases) {
        // The note is never added to a slide, so the test owns and frees it. Its size of 100 by 50
        // matters for the arrows: a modern head length is relative to the shorter side. The right
        // arrow's head is 80 / 50 = 1.6, while the up arrow's is 40 / 50 = 0.8, because it runs
        // along the height.
        std::unique_ptr<CKXNote> note(MakeNote(c.shape, wxRect(10, 10, 100, 50)));
        // With 0.2 and 0.4 a modern callout gets the halves, 0.1 and 0.2. The other scheme adds
        // 0.5 to each, giving 0.6 and 0.7.
        note->SetAdjustValue(0, 200);
        note->SetAdjustValue(1, 400);
        KXOfficeShape shape;
        ASSERT_TRUE(builder.Describe(note.get(), wxRect(0, 0, 640, 480), 1.0, shape));
        EXPECT_EQ(shape.form, KXOfficeShapeForm::AutoShape);
        EXPECT_EQ(shape.autoShapeType, c.type) << c.shape;
        const auto items = shape.Adjustments(c.modern);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(items.size(), c.items.size()) << c.shape;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].first, c.items[i].first);
            EXPECT_NEAR(items[i].second, c.items[i].second, 1e-9) << c.shape << " " << c.modern << " item " << i;
        }
    }
}

TEST(OfficeShapeDescription, AClippedPictureKeepsOnlyItsPartInsideTheArea)
{
    CKXProject project;
    project.SetSize(200, 100);
    // With these two options off the note is described as a picture, where the default options of
    // the test above gave an AutoShape.
    const CKXOfficeShapeBuilder builder(&project, {false, false});
    std::unique_ptr<CKXNote> note(MakeNote(kxSHAPE_RECTANGLE, wxRect(150, 20, 100, 40)));
    note->GetStyle().GetOwn().SetLine(nullptr);
    KXOfficeShape whole, clipped;
    // The note spans x = 150 to 249. This area is 400 wide and holds all of it, which gives the
    // uncropped picture to compare with.
    ASSERT_TRUE(builder.Describe(note.get(), wxRect(0, 0, 400, 100), 2.0, whole));
    ASSERT_EQ(whole.form, KXOfficeShapeForm::Picture);
    EXPECT_TRUE(whole.fitsNaturalSize);
    ASSERT_TRUE(builder.Describe(note.get(), wxRect(0, 0, 200, 100), 2.0, clipped));
    EXPECT_FALSE(clipped.fitsNaturalSize);
    // wxRect's right edge is inclusive, so an area of width 200 ends at 199.
    EXPECT_EQ(clipped.rect.GetRight(), 199);
    EXPECT_EQ(clipped.rect.height, whole.rect.height);
    // Cropped, not squeezed: the same pixels per slide pixel as the whole picture.
    EXPECT_NEAR(clipped.picture.GetWidth(), clipped.rect.width * 2, 1);
    EXPECT_EQ(clipped.picture.GetHeight(), whole.picture.GetHeight());
    EXPECT_FALSE(builder.Describe(note.get(), wxRect(0, 0, 100, 100), 2.0, clipped)) << "wholly outside";
}

// The rich-text walker writing into a text box of the spreadsheet model.
class ExcelRichText : public ::testing::Test
{
protected:
    // Walks down from the application to the first sheet of a new workbook. Only the application
    // and the shapes collection are kept as members; the wrappers in between are needed just to
    // get there.
    void SetUp() override
    {
        ASSERT_TRUE(m_app.CreateInstance());
        KXExcelWorkbooks books(m_app.GetWorkbooks());
        KXExcelWorkbook book(books.Add(wxString()));
        KXExcelWorksheet sheet(KXExcelWorksheets(book.GetWorksheets()).GetItem(1));
        m_shapes = KXExcelShapes(sheet.GetShapes());
        NewBox();
    }
    // Replaces the current box, on which both Walk and FontAt work. A test that walks several
    // texts calls this before each one, so that no text or font of the previous case is left in
    // the frame.
    void NewBox()
    {
        m_shape = KXExcelShape(m_shapes.AddTextbox(1, 0, 0, 200, 100));
        ASSERT_TRUE(m_shape.IsOk());
    }
    // Parses into the current box and returns the box's whole text as the model holds it, not as
    // the parser saw it. The inner block ends the parser's life before the text is read. Scales
    // have to be set before Parse: 0.75 turns pixels into points, and fontScale multiplies the
    // result.
    wxString Walk(const wxString& xhtml, double fontScale = 1.0)
    {
        KXExcelTextFrame frame(m_shape.GetTextFrame());
        {
            CKXXHTML2ExcelCharactersParser parser(frame);
            parser.SetFontScale(fontScale);
            parser.SetPixelScale(0.75);
            parser.Parse(xhtml);
        }
        return KXExcelCharacters(frame.Characters()).GetText();
    }
    // Positions are 1-based, as in Excel's Characters, and a line break takes one position too.
    KXExcelFont FontAt(long position)
    {
        KXExcelTextFrame frame(m_shape.GetTextFrame());
        return KXExcelFont(KXExcelCharacters(frame.Characters(position, 1)).GetFont());
    }

    KXExcelApplication m_app;
    KXExcelShapes m_shapes;
    KXExcelShape m_shape;
};

TEST_F(ExcelRichText, BlocksBreakLinesAndSpacesJoinRuns)
{
    const struct
    {
        const char* xhtml;
        // What the cases fix: an empty paragraph or a second br adds no further line, spaces
        // meeting across two runs become one, and spaces opening a paragraph vanish while one
        // closing it stays. A newline in the source is dropped, not turned into a space. Text in
        // head is kept, and unclosed tags still give their text.
        const char* text;
    } cases[] = {
        {"<p>A</p><p>B</p>", "A\nB"},
        {"<p>A</p><p></p><p>B</p>", "A\nB"},
        {"A<br/><br/>B", "A\nB"},
        {"A <b>B</b>", "A B"},
        {"A<b>B</b>", "AB"},
        {"<p>A </p><p>B</p>", "A \nB"},
        {"A <b> B</b>", "A B"},
        {"<p>A</p><p>   B</p>", "A\nB"},
        {"one\ntwo", "onetwo"},
        {"<head>H</head><strong>S</strong><img src=\"x.png\"/>", "HS"},
        {"<p>A<b>B<i>C", "ABC"},
        {"", ""},
    };
    for (const auto& c : cases) {
        NewBox();
        EXPECT_EQ(Walk(c.xhtml), c.text) << c.xhtml;
    }
}

// A space keeps the font of the run it was typed in: the one before the bold word is italic.
TEST_F(ExcelRichText, SpacesKeepTheFontOfTheirOwnRun)
{
    EXPECT_EQ(Walk("Open <i>the <b>Settings</b> window</i> first."), "Open the Settings window first.");
    const struct
    {
        // The positions are the space after "Open", the space before "Settings", its "S", and the
        // spaces after "Settings" and after "window". On means -1, the automation value for true.
        long at;
        long bold, italic;
    } cases[] = {{5, 0, 0}, {9, 0, -1}, {10, -1, -1}, {18, 0, -1}, {25, 0, 0}};
    for (const auto& c : cases) {
        KXExcelFont font = FontAt(c.at);
        ASSERT_TRUE(font.IsOk()) << c.at;
        EXPECT_EQ(font.GetBold(), c.bold) << c.at;
        EXPECT_EQ(font.GetItalic(), c.italic) << c.at;
    }
}

TEST_F(ExcelRichText, StylesSetTheRunsFont)
{
    // Each letter is one run, so a position in the result names the rule it tests. The tags u and
    // i win over styles that would cancel them, weight 600 is bold while 500 is not, and an em
    // size or an unknown colour name leaves the font as it was.
    EXPECT_EQ(Walk("<div style=\"font: 18px/1.18 'Times New Roman',serif; color:#000000\">T</div>"
                   "<font size=\"5\" face=\"NoSuchFace\" color=\"#ff0000\">F</font>"
                   "<span style=\"font-weight: 600\">W</span><span style=\"font-weight: 500\">N</span>"
                   "<span style=\"font: bold italic 12pt Arial\">S</span>"
                   "<u style=\"text-decoration: none\">U</u><i style=\"font-style: normal\">I</i>"
                   "<sup><sub>X</sub></sup><span style=\"font-size: 1.2em; color: nocolour\">E</span>",
                   2.0),
              "T\nFWNSUIXE");
    const struct
    {
        // Position 2 is the line break that the div puts after T, so F is at 3.
        long at;
        const char* name;
        // Sizes are in points after the font scale of 2: 18px is 18 * 0.75 * 2 = 27, font size 5
        // is 18pt and gives 36, and 12pt gives 24, the same as runs with no size of their own.
        double size;
        // Colours have red in the lowest byte, so #ff0000 reads back as 255. For underline, -4142
        // is Excel's "none" and 2 its single line.
        long bold, italic, underline, colour;
    } cases[] = {
        {1, "Times New Roman", 27.0, 0, 0, -4142, 0},
        {3, "NoSuchFace", 36.0, 0, 0, -4142, 255},
        {4, "Arial", 24.0, -1, 0, -4142, 0},
        {5, "Arial", 24.0, 0, 0, -4142, 0},
        {6, "Arial", 24.0, -1, -1, -4142, 0},
        {7, "Arial", 24.0, 0, 0, 2, 0},
        {8, "Arial", 24.0, 0, -1, -4142, 0},
        {10, "Arial", 24.0, 0, 0, -4142, 0},
    };
    for (const auto& c : cases) {
        KXExcelFont font = FontAt(c.at);
        ASSERT_TRUE(font.IsOk()) << c.at;
        EXPECT_EQ(font.GetName(), c.name) << c.at;
        EXPECT_DOUBLE_EQ(font.GetSize(), c.size) << c.at;
        EXPECT_EQ(font.GetBold(), c.bold) << c.at;
        EXPECT_EQ(font.GetItalic(), c.italic) << c.at;
        // A font whose underline reads as 0 is not underlined either, so 0 is treated as Excel's
        // "none".
        EXPECT_EQ(font.GetUnderline() == 0 ? -4142 : font.GetUnderline(), c.underline) << c.at;
    }
}

// An application whose "Version" answers what the test sets, counting its starts.
class FakeExcel : public KXDispatchObject
{
public:
    // The version is captured by value: each instance keeps the answer it was created with, even
    // if the test changes its own string later.
    explicit FakeExcel(wxString version)
    {
        OnGet("Version", [version](const KXDispatchArgs&) { return wxVariant(version); });
        OnPut("DisplayAlerts", [](const KXDispatchArgs&) {});
        OnCall("Quit", [](const KXDispatchArgs&) { return wxVariant(true); });
    }
};

TEST(ExcelVersion, ProbesUntilAVersionReads)
{
    int starts = 0;
    wxString answer;
    // The lambda refers to local variables, and the registry outlives this test. It must be
    // replaced before the test returns, which is why the checks in between are EXPECTs that do not
    // leave early.
    KXProgIdRegistry::Get().Register("Excel.Application", [&] {
        ++starts;
        return new FakeExcel(answer);
    });
    // Drops a version found earlier in the same process; otherwise the first probe might not start
    // the fake at all.
    kxResetExcelVersion();
    answer = "abc";
    EXPECT_EQ(kxDetectExcelVersion(nullptr), -1);
    answer = "14";
    EXPECT_EQ(kxDetectExcelVersion(nullptr), 14) << "a failed probe is repeated";
    answer = "12.0";
    EXPECT_EQ(kxDetectExcelVersion(nullptr), 14) << "a found version is kept";
    // Two starts for three calls: "abc" and "14" each took one, and the third call was answered
    // from the kept version.
    EXPECT_EQ(starts, 2);
    // Puts the spreadsheet model back for tests that run later, and the reset makes the next call
    // probe it instead of returning 14.
    KXProgIdRegistry::Get().Register("Excel.Application", [] { return kxCreateSheetApplication(); });
    kxResetExcelVersion();
    EXPECT_EQ(kxDetectExcelVersion(nullptr), 16);
}

} // namespace

// Slides that look alike (the same background, the same callout drawn as a picture) share
// their pictures in the package, and every picture is compressed: less than a byte a pixel.
TEST_F(ExcelShapes, RepeatedPicturesAreStoredOnceAndCompressed)
{
    m_project.SetSize(400, 300);
    for (int i = 0; i < 3; ++i) {
        CKXSlide* slide = AddSlide(0xFFFFFF, wxString::Format("Step %d", i + 1));
        ASSERT_GE(slide->AddTopLevelControl(MakeNote(kxSHAPE_RECTANGLE_CALLOUT, wxRect(10, 10, 120, 60))), 0);
    }
    // Native objects are off so that the callouts are pictures too: three slides with a background
    // and a callout each place six.
    const std::string drawing = Export(false);
    EXPECT_EQ(Count(drawing, "<xdr:pic>"), 6) << drawing;
    std::vector<std::string> media;
    for (const auto& [name, bytes] : kxtest::ZipEntries(Wx(m_out / "Shapes.xlsx"))) {
        if (name.rfind("xl/media/", 0) != 0)
            continue;
        media.push_back(name);
        // A PNG has its width at byte 16 and its height at byte 20, four bytes each, so the reads
        // below need at least 24 bytes.
        ASSERT_GT(bytes.size(), 24u);
        ASSERT_EQ(bytes.substr(1, 3), "PNG") << name;
        // Reads a big-endian 32-bit number. The cast to uint8_t comes first because char may be
        // signed, and a byte above 127 would otherwise widen to a huge value.
        const auto be32 = [&](size_t at) {
            return (size_t(uint8_t(bytes[at])) << 24) | (size_t(uint8_t(bytes[at + 1])) << 16) |
                   (size_t(uint8_t(bytes[at + 2])) << 8) | size_t(uint8_t(bytes[at + 3]));
        };
        // Width times height is the limit of one byte a pixel: a picture of 400 by 300 would have
        // to stay below 120000 bytes.
        EXPECT_LT(bytes.size(), be32(16) * be32(20)) << name << " holds its pixels uncompressed";
    }
    EXPECT_EQ(media.size(), 2u) << "one background and one callout for all three slides";
}
