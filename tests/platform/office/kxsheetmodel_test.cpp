/*
 * Drives the spreadsheet model from outside, by member names and variant arguments, and checks
 * measurements and refusals. Get and Call wrap the objects that members return, and Workbook uses
 * them to go from the application down to the cells of a new book's first sheet. A refused call
 * throws nothing: it shows as false, a null variant or an object that is not ok, with the reason
 * in the log. Tests that read the log therefore start their capture before they make the calls.
 */
#include <fstream>

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "platform/office/kxautomationobject.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace {

using Auto = std::unique_ptr<KXAutomationObject>;

// The object an object-valued member gives, or an empty object.
Auto Get(const KXAutomationObject& from, const wxString& member, std::vector<wxVariant> args = {})
{
    // The result of GetObject is not looked at: when the call fails the object stays empty, and
    // the caller sees that through IsOk.
    auto obj = std::make_unique<KXAutomationObject>();
    from.GetObject(*obj, member, int(args.size()), args.data());
    return obj;
}

Auto Call(KXAutomationObject& on, const wxString& member, std::vector<wxVariant> args = {})
{
    // A method that returns an object gives it as a "void*" variant holding a KXDispatch pointer.
    // A null or any other type becomes an object around nullptr, so a refused call can be tested
    // with IsOk instead of crashing in the cast.
    const wxVariant r = on.CallMethod(member, int(args.size()), args.data());
    return std::make_unique<KXAutomationObject>(r.IsNull() || r.GetType() != "void*" ? nullptr
                                                                                     : static_cast<KXDispatch*>(r.GetVoidPtr()));
}

// A running application with one new workbook. Members are destroyed in reverse order, so cells,
// sheet, book and books go before the application they came from; app has to stay declared first.
struct Workbook
{
    Workbook()
    {
        // ASSERT_TRUE cannot be used in a constructor, so a failure here is recorded but does not
        // stop the test.
        EXPECT_TRUE(app.CreateInstance("Excel.Application"));
        books = Get(app, "Workbooks");
        book = Call(*books, "Add");
        // Items count from 1. The temporary Worksheets object lives until the end of the
        // statement, long enough for Item to be called on it.
        sheet = Get(*Get(*book, "Worksheets"), "Item", {wxVariant(1L)});
        cells = Get(*sheet, "Cells");
    }
    Auto Cell(long row, long col) { return Get(*cells, "Item", {wxVariant(row), wxVariant(col)}); }

    KXAutomationObject app;
    Auto books, book, sheet, cells;
};

TEST(SheetModel, RefusesSheetNamesTheFormatForbids)
{
    kxtest::ScopedCapture capture;
    Workbook wb;
    ASSERT_TRUE(wb.sheet->IsOk());
    ASSERT_TRUE(wb.sheet->PutProperty("Name", wxVariant("Slides of 2026")));
    Auto second = Call(*Get(*wb.book, "Worksheets"), "Add");
    ASSERT_TRUE(second->IsOk());

    // The first name is one character over the limit of 31, and the last differs only in case from
    // the name the first sheet already has, so names are compared without regard to case. The
    // others hold a forbidden character, start with an apostrophe or are empty.
    const wxString refused[] = {wxString(32, 'n'), "a[b", "a]b", "a:b", "a*b", "a?b", "a/b", "a\\b", "'quoted", "",
                                "SLIDES OF 2026"};
    for (const wxString& name : refused) {
        EXPECT_FALSE(second->PutProperty("Name", wxVariant(name))) << name;
    }
    EXPECT_TRUE(second->PutProperty("Name", wxVariant(wxString(31, 'n'))));
    EXPECT_EQ(second->GetProperty("Name").GetString(), wxString(31, 'n'));
    EXPECT_TRUE(capture.log.Contains("cannot name a worksheet"));
}

TEST(SheetModel, RowsAndColumnsMeasureInPoints)
{
    Workbook wb;
    Auto a1 = wb.Cell(1, 1);
    Auto a2 = wb.Cell(2, 1);
    // Row 2 is never given a height, so it supplies the default that the block's height is checked
    // against later.
    const double defaultHeight = a2->GetProperty("Height").GetDouble();
    EXPECT_GT(defaultHeight, 10.0);
    ASSERT_TRUE(a1->PutProperty("RowHeight", wxVariant(50.0)));
    EXPECT_DOUBLE_EQ(a1->GetProperty("RowHeight").GetDouble(), 50.0);
    // The top of row 2 is the sum of the heights above it, here row 1 alone.
    EXPECT_DOUBLE_EQ(a2->GetProperty("Top").GetDouble(), 50.0);
    EXPECT_FALSE(a1->PutProperty("RowHeight", wxVariant(409.5))) << "rows are at most 409 points";

    // Wider in characters is wider in points, and the width of a two-row block is one column's.
    double last = 0;
    // The widths rise, so each must measure more points than the one before; starting from 0 also
    // makes the narrowest positive. 255 is still accepted, 255.5 no longer.
    for (double chars : {1.0, 8.43, 20.0, 255.0}) {
        ASSERT_TRUE(a1->PutProperty("ColumnWidth", wxVariant(chars)));
        const double points = a1->GetProperty("Width").GetDouble();
        EXPECT_GT(points, last) << chars;
        last = points;
    }
    EXPECT_FALSE(a1->PutProperty("ColumnWidth", wxVariant(255.5)));
    // Two rows by one column starting at A1: the height is 50 plus the default height of row 2,
    // while the width stays that of the one column.
    Auto block = Get(*a1, "Resize", {wxVariant(2L), wxVariant(1L)});
    EXPECT_DOUBLE_EQ(block->GetProperty("Width").GetDouble(), last);
    EXPECT_DOUBLE_EQ(block->GetProperty("Height").GetDouble(), 50.0 + defaultHeight);
    EXPECT_TRUE(block->GetProperty("RowHeight").IsNull()) << "rows of different heights have no single height";
}

TEST(SheetModel, UnknownMembersAndBadArgumentsAnswerWithAnError)
{
    kxtest::ScopedCapture capture;
    Workbook wb;
    EXPECT_TRUE(wb.app.GetProperty("NoSuchMember").IsNull());
    EXPECT_TRUE(capture.log.Contains("Unknown name"));
    // Row 0 lies before the first row and "x" is no number; both give null rather than some other
    // cell.
    EXPECT_TRUE(wb.cells->GetProperty("Item", wxVariant(0L), wxVariant(1L)).IsNull());
    EXPECT_TRUE(wb.cells->GetProperty("Item", wxVariant("x"), wxVariant(1L)).IsNull());
    EXPECT_FALSE(wb.Cell(1, 1)->PutProperty("Style", wxVariant("No Such Style")));
    Auto shapes = Get(*wb.sheet, "Shapes");
    EXPECT_FALSE(Call(*shapes, "AddShape", {wxVariant(9999L), wxVariant(0.0), wxVariant(0.0), wxVariant(9.0), wxVariant(9.0)})->IsOk());
    // Only one of the coordinates is passed, so the call must fail on the missing arguments.
    EXPECT_FALSE(Call(*shapes, "AddLine", {wxVariant(0.0)})->IsOk());
}

TEST(SheetModel, RefusesPicturesItCannotDecodeWithTheirPath)
{
    kxtest::ScopedCapture capture;
    kxtest::TempDir dir;
    // The file has a picture's extension but not its contents, so the refusal has to come from
    // decoding it. The second path fails earlier, as there is no file.
    std::ofstream(dir / "not-a-picture.png") << "plain text pretending to be a picture";
    Workbook wb;
    Auto shapes = Get(*wb.sheet, "Shapes");
    for (const auto& path : {dir / "not-a-picture.png", dir / "missing.png"}) {
        Auto pic = Call(*shapes, "AddPicture",
                        {wxVariant(wxString(path.string())), wxVariant(0L), wxVariant(-1L), wxVariant(0.0), wxVariant(0.0),
                         wxVariant(-1.0), wxVariant(-1.0)});
        EXPECT_FALSE(pic->IsOk());
        EXPECT_TRUE(capture.log.Contains(path.string())) << path;
    }
    // A refused picture must not leave a half-made shape in the collection.
    EXPECT_EQ(shapes->GetProperty("Count").GetLong(), 0);
}

TEST(SheetModel, RefusesBrokenTemplatesAndTheOldBinaryFormatWithoutWritingAFile)
{
    kxtest::ScopedCapture capture;
    kxtest::TempDir dir;
    std::ofstream(dir / "text.xltx") << "no zip";
    {
        // Each stream pair has a block of its own, so the archive is finished and closed before
        // Add opens it.
        wxFFileOutputStream file((dir / "noworkbook.xltx").string());
        wxZipOutputStream zip(file);
        zip.PutNextEntry("docProps/app.xml");
        zip.Write("<a/>", 4);
    }
    {
        // A part past the size limit; zeros compress to next to nothing.
        wxFFileOutputStream file((dir / "huge.xltx").string());
        wxZipOutputStream zip(file, 9);
        zip.PutNextEntry("xl/workbook.xml");
        // One MiB of spaces, written 33 times, makes a workbook part of 33 MiB when unpacked.
        const std::string chunk(1 << 20, ' ');
        for (int i = 0; i < 33; ++i)
            zip.WriteAll(chunk.data(), chunk.size());
    }
    Workbook wb;
    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {{"text.xltx", "not an Office Open XML package"}, {"noworkbook.xltx", "no workbook part"},
                 {"huge.xltx", "larger than"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(Call(*wb.books, "Add", {wxVariant(wxString((dir / c.file).string()))})->IsOk()) << c.file;
        EXPECT_TRUE(capture.log.Contains(c.reason)) << c.file;
    }
    // Only the book that the Workbook constructor added is left; a template that fails to load
    // adds none.
    EXPECT_EQ(wb.books->GetProperty("Count").GetLong(), 1);

    const auto xls = dir / "old.xls";
    EXPECT_TRUE(wb.book->CallMethod("SaveAs", wxVariant(wxString(xls.string())), wxVariant(-4143L)).IsNull());
    EXPECT_TRUE(capture.log.Contains(".xls) is not supported"));
    // The refusal must come before the target is created, or an empty file would be left behind.
    EXPECT_FALSE(std::filesystem::exists(xls));
}

} // namespace
