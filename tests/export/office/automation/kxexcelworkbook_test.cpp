// Workbooks written through the wrappers into the spreadsheet model, read back by a reader
// of the format that is not ours.
#include <gtest/gtest.h>

#include "export/office/automation/kxexcel.h"
#include "tests/export/office/automation/excelfixture.h"
#include "tests/support/testsupport.h"

namespace {

// Runs a script with args as sys.argv[1] onwards; they are passed without a shell, so paths need
// no quoting. A failed assert ends Python with a non-zero status, which is how the scripts below
// report a mismatch. The run may take 60 seconds.
bool Python(const std::string& script, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/usr/bin/python3", "-c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    return kxtest::RunTool(argv, std::chrono::seconds(60));
}

// Looks at the sample workbook twice: in the raw XML, for shapes and exact attributes, and through
// openpyxl, for what another reader makes of cells and styles.
TEST(ExcelWorkbook, SavesStringCellsNamedStylesPicturesShapesAndGroups)
{
    kxtest::TempDir dir;
    kxtest::WritePng(dir / "slide.png", 64, 32);
    const auto xlsx = dir / "x.xlsx";
    ASSERT_TRUE(kxtest::WriteSampleWorkbook(xlsx, dir / "slide.png"));

    const std::string sheet = kxtest::PackagePart(xlsx, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("ht=\"50\" customHeight=\"1\""), std::string::npos) << sheet;
    // t="s" marks a cell whose value is a shared string. Together with the missing <f> below it
    // shows that "=1+1" was stored as text.
    EXPECT_NE(sheet.find("t=\"s\""), std::string::npos);
    EXPECT_EQ(sheet.find("<f>"), std::string::npos) << "no cell becomes a formula";
    EXPECT_NE(kxtest::PackagePart(xlsx, "xl/styles.xml").find("cellStyle name=\"Slide Title\""), std::string::npos);

    const std::string drawing = kxtest::PackagePart(xlsx, "xl/drawings/drawing1.xml");
    // The numbers follow from what the fixture set: the adjustment 0.3 becomes 30000 and
    // transparency 0.25 becomes an alpha of 75000, both in units of 1/100000; 18 points become sz
    // 1800, in hundredths; and the line drawn from x 300 to 200 gives flipH. Extents are in EMU,
    // 12700 to a point, so 48 points are 609600 and 24 are 304800.
    for (const char* needle : {"<xdr:pic>", "prst=\"roundRect\"", "<a:avLst><a:gd name=\"adj\" fmla=\"val 30000\"/>",
                               "<xdr:grpSp>", "<a:alpha val=\"75000\"/>", "<a:outerShdw", "tailEnd type=\"triangle\"",
                               "flipH=\"1\"", "Click here", "sz=\"1800\" b=\"1\"",
                               // 64 x 32 pixels at its natural size: 48 x 24 points.
                               "<a:ext cx=\"609600\" cy=\"304800\"/>"})
        EXPECT_NE(drawing.find(needle), std::string::npos) << needle << "\n" << drawing;
    // The picture has to go into the package byte for byte, not encoded anew.
    EXPECT_EQ(kxtest::PackagePart(xlsx, "xl/media/image1.png"), kxtest::ReadBytes(dir / "slide.png"));

    EXPECT_TRUE(Python(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Slides"]
a1, a2 = ws["A1"], ws["A2"]
assert a1.value == "Welcome" and a1.style == "Slide Title", (a1.value, a1.style)
assert a1.font.b and a1.font.sz == 14 and a1.font.name == "Arial", a1.font
assert a2.value == "=1+1" and a2.data_type == "s", (a2.value, a2.data_type)
assert ws.row_dimensions[1].height == 50
)",
                       {xlsx.string()}));
}

// Checks text built up run by run, first through both text frame wrappers and then in the saved
// drawing.
TEST(ExcelWorkbook, RunsAppendedThroughCharactersKeepTheirOwnFonts)
{
    // The way rich text is written into a shape: each run replaces the placeholder space at
    // the end of the text, and a paragraph break is put in place of it first.
    kxtest::TempDir dir;
    const auto xlsx = dir / "runs.xlsx";
    {
        KXExcelApplication app(nullptr);
        ASSERT_TRUE(app.CreateInstance());
        KXExcelWorkbook book(KXExcelWorkbooks(app.GetWorkbooks()).Add());
        KXExcelWorksheet sheet(KXExcelWorksheets(book.GetWorksheets()).GetItem(1));
        KXExcelShape box(KXExcelShapes(sheet.GetShapes()).AddTextbox(1, 10, 10, 200, 80));
        KXExcelTextFrame frame(box.GetTextFrame());
        ASSERT_TRUE(frame.IsOk());
        const struct
        {
            const char* text;
            long bold, italic;
        } runs[] = {{"Bold part", -1, 0}, {"then italic", 0, -1}};
        for (const auto& run : runs) {
            // Positions count from 1, so the length is also the position of the last character. On
            // the first turn the text is empty and n is 0. On the second it is "Bold part ", so n
            // is 10, the trailing space.
            long n = long(KXExcelCharacters(frame.Characters()).GetText().length());
            if (n > 0) {
                KXExcelCharacters(frame.Characters(n)).Insert("\n ");
                // One character was replaced by two, so the length has to be read again: "Bold
                // part", the break and a space make 11. The old n would now point at the break,
                // and the next Insert would overwrite it.
                n = long(KXExcelCharacters(frame.Characters()).GetText().length());
            }
            // The space added here is the placeholder that the next run replaces; the last run
            // keeps its own.
            KXExcelCharacters(frame.Characters(n)).Insert(wxString(run.text) + " ");
            // Taken from n to the end, so the font reaches the new run alone and leaves the
            // earlier ones as they were.
            KXExcelFont font(KXExcelCharacters(frame.Characters(n)).GetFont());
            ASSERT_TRUE(font.SetBold(run.bold) && font.SetItalic(run.italic));
        }
        EXPECT_EQ(KXExcelCharacters(frame.Characters()).GetText(), "Bold part\nthen italic ");
        // The newer text frame sees the same text, a paragraph at a time.
        KXExcelTextFrame2 frame2(box.GetTextFrame2());
        EXPECT_TRUE(frame2.GetHasText());
        // Asks for one paragraph starting at the second; the line break written above is what
        // separates the two.
        KXExcelTextRange2 second(KXExcelTextRange2(frame2.GetTextRange()).GetParagraphs(2, 1));
        EXPECT_EQ(second.GetText(), "then italic ");
        KXOfficeObject paragraph(second.GetParagraphFormat());
        // The alignment is set through the general property call, and the saved drawing must show
        // it as algn="ctr" on the second paragraph alone.
        EXPECT_TRUE(paragraph.PutProperty("Alignment", wxVariant(2L)));
        book.SaveAs(xlsx.string(), 51);
    }
    const std::string drawing = kxtest::PackagePart(xlsx, "xl/drawings/drawing1.xml");
    // The break has become a paragraph boundary, and "Bold part" has lost its trailing space to
    // it. Each run carries its own b and i, while the typeface, which was not set, is Calibri in
    // both.
    for (const char* needle : {"txBox=\"1\"", "b=\"1\" i=\"0\"><a:latin typeface=\"Calibri\"/><a:cs typeface=\"Calibri\"/></a:rPr><a:t>Bold part</a:t>",
                               "</a:p><a:p><a:pPr algn=\"ctr\"/>", "b=\"0\" i=\"1\"><a:latin typeface=\"Calibri\"/><a:cs typeface=\"Calibri\"/></a:rPr><a:t>then italic </a:t>"})
        EXPECT_NE(drawing.find(needle), std::string::npos) << needle << "\n" << drawing;
}

// A template made by openpyxl brings a style named "Slide Title", the same name the fixture uses.
// The test first reads it through the wrappers, then lets the fixture write on top of the
// template.
TEST(ExcelWorkbook, TemplateKeepsItsStyles)
{
    kxtest::TempDir dir;
    const auto templ = dir / "base.xltx";
    ASSERT_TRUE(Python(R"(
import sys, openpyxl
from openpyxl.styles import NamedStyle, Font
wb = openpyxl.Workbook()
style = NamedStyle(name="Slide Title")
style.font = Font(name="Liberation Serif", sz=20, i=True)
wb.add_named_style(style)
wb.active.title = "Base"
wb.template = True
wb.save(sys.argv[1])
)",
                       {templ.string()}));
    kxtest::WritePng(dir / "slide.png", 8, 8);
    {
        KXExcelApplication app(nullptr);
        ASSERT_TRUE(app.CreateInstance());
        KXExcelWorkbook book(KXExcelWorkbooks(app.GetWorkbooks()).Add(templ.string()));
        ASSERT_TRUE(book.IsOk());
        KXExcelStyles styles(book.GetStyles());
        wxString names;
        double size = 0;
        // The collection counts from 1. The names are gathered so that the checks below can print
        // them, and size stays 0 if the style is never met.
        for (long i = 1; i <= styles.GetCount(); ++i) {
            KXExcelStyle style(styles.GetItem(i));
            names += style.GetName() + ";";
            if (style.GetName() == "Slide Title")
                size = KXExcelFont(style.GetFont()).GetSize();
        }
        EXPECT_TRUE(names.StartsWith("Normal;")) << names;
        EXPECT_DOUBLE_EQ(size, 20.0) << names;
        EXPECT_EQ(KXExcelWorksheets(book.GetWorksheets()).GetCount(), 1);
    }
    const auto xlsx = dir / "from-template.xlsx";
    // The fixture finds "Slide Title" in place and so skips its own Arial 14. The script therefore
    // expects the template's Liberation Serif 20 italic, and the name listed once rather than
    // twice.
    ASSERT_TRUE(kxtest::WriteSampleWorkbook(xlsx, dir / "slide.png", 51, templ.string()));
    EXPECT_TRUE(Python(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
a1 = wb["Slides"]["A1"]
assert a1.style == "Slide Title", a1.style
assert a1.font.sz == 20 and a1.font.i and a1.font.name == "Liberation Serif", a1.font
assert [s for s in wb.named_styles].count("Slide Title") == 1, wb.named_styles
)",
                       {xlsx.string()}));
}

// Opens a filled template, adds one cell and saves, then checks that the rest came through: values
// and their types, fonts and fill, the merge, sizes, the logo and a text box.
TEST(ExcelWorkbook, TemplateKeepsItsCellsAndPictures)
{
    // A form an author made with openpyxl: a heading with its own bold font and fill, a
    // number, a merged title, a wide column, a tall row and a logo over D2.
    kxtest::TempDir dir;
    const auto templ = dir / "form.xltx";
    kxtest::WritePng(dir / "logo.png", 40, 20);
    // The script has two steps: openpyxl writes the form, then the package is copied entry by
    // entry to a new file, with the text box put in before the drawing's closing tag. If that tag
    // were not found, the copy would stay without the box, and the count of two shapes below would
    // fail.
    ASSERT_TRUE(Python(R"(
import sys, openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.drawing.image import Image
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Form"
ws["A1"] = "Course"
ws["A1"].font = Font(b=True, sz=16)
ws["A1"].fill = PatternFill("solid", fgColor="FFFF00")
ws["B2"] = 42
ws["A5"] = "Merged title"
ws.merge_cells("A5:C5")
ws.column_dimensions["B"].width = 20
ws.row_dimensions[2].height = 30
logo = Image(sys.argv[2])
logo.anchor = "D2"
ws.add_image(logo)
wb.template = True
wb.save(sys.argv[1])
# A text box beside it, as other writers put one, with the drawing's namespace unprefixed.
import shutil, zipfile
A = 'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
box = ('<twoCellAnchor><from><col>5</col><colOff>0</colOff><row>3</row><rowOff>0</rowOff></from>'
       '<to><col>7</col><colOff>0</colOff><row>6</row><rowOff>0</rowOff></to><sp><nvSpPr><cNvPr id="2" name="Note"/>'
       '<cNvSpPr txBox="1"/></nvSpPr><spPr><a:prstGeom %s prst="rect"/><a:solidFill %s><a:srgbClr val="00FF00"/>'
       '</a:solidFill></spPr><txBody><a:bodyPr %s/><a:p %s><a:r><a:t>Notes here</a:t></a:r></a:p></txBody></sp>'
       '<clientData/></twoCellAnchor></wsDr>') % (A, A, A, A)
with zipfile.ZipFile(sys.argv[1]) as zi, zipfile.ZipFile(sys.argv[1] + ".new", "w", zipfile.ZIP_DEFLATED) as zo:
    for item in zi.infolist():
        data = zi.read(item.filename)
        if item.filename == "xl/drawings/drawing1.xml":
            data = data.replace(b"</wsDr>", box.encode())
        zo.writestr(item, data)
shutil.move(sys.argv[1] + ".new", sys.argv[1])
)",
                       {templ.string(), (dir / "logo.png").string()}));
    const auto xlsx = dir / "filled.xlsx";
    {
        KXExcelApplication app(nullptr);
        ASSERT_TRUE(app.CreateInstance());
        KXExcelWorkbook book(KXExcelWorkbooks(app.GetWorkbooks()).Add(templ.string()));
        ASSERT_TRUE(book.IsOk());
        KXExcelWorksheet sheet(KXExcelWorksheets(book.GetWorksheets()).GetItem(1));
        KXExcelRange cells(sheet.GetCells());
        // The logo and the text box, so both were read from the template's drawing.
        EXPECT_EQ(KXExcelShapes(sheet.GetShapes()).GetCount(), 2);
        // The export writes beside what the template holds.
        EXPECT_TRUE(KXExcelRange(cells.GetItem(wxVariant(7L), wxVariant(1L))).SetValue(wxVariant("Step 1")));
        // Saving has to come before Close, which discards unsaved changes.
        book.SaveAs(xlsx.string(), 51);
        book.Close();
        app.Quit();
    }
    // The logo's anchor counts from 0, so D2 reads back as column 3, row 1. The column width is
    // compared with a tolerance of 0.1, and the picture by its length in bytes, passed in as the
    // second argument.
    EXPECT_TRUE(Python(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Form"]
a1 = ws["A1"]
assert a1.value == "Course" and a1.font.b and a1.font.sz == 16, (a1.value, a1.font)
assert a1.fill.fgColor.rgb.endswith("FFFF00"), a1.fill
assert ws["B2"].value == 42 and ws["B2"].data_type == "n", (ws["B2"].value, ws["B2"].data_type)
assert ws["A5"].value == "Merged title" and "A5:C5" in [str(r) for r in ws.merged_cells.ranges], ws.merged_cells
assert ws["A7"].value == "Step 1"
assert abs(ws.column_dimensions["B"].width - 20) < 0.1, ws.column_dimensions["B"].width
assert ws.row_dimensions[2].height == 30
assert len(ws._images) == 1, ws._images
frm = ws._images[0].anchor._from
assert (frm.col, frm.row) == (3, 1), (frm.col, frm.row)
assert len(ws._images[0]._data()) == int(sys.argv[2])
)",
                       {xlsx.string(), std::to_string(std::filesystem::file_size(dir / "logo.png"))}));
    // The text box is looked up in the XML itself, because the list of images checked above covers
    // pictures alone.
    const std::string drawing = kxtest::PackagePart(xlsx, "xl/drawings/drawing1.xml");
    for (const char* needle : {"txBox=\"1\"", "<a:srgbClr val=\"00FF00\"/>", "Notes here"})
        EXPECT_NE(drawing.find(needle), std::string::npos) << needle << "\n" << drawing;
}

} // namespace
