// The calls the Excel wrappers send and what they make of Excel's answers, against a
// recording dispatch.
#include <gtest/gtest.h>

#include "export/office/automation/kxexcel.h"
#include "tests/support/kxrecordingdispatch.h"
#include "tests/export/office/automation/recorded.h"

namespace {

// Checks how optional arguments are left out and in which variant type values travel. Each
// Recorded pairs a wrapper with a dispatch that notes its calls, and Last is the latest of them.
TEST(ExcelWrappers, OptionalTailsAndListsBecomeTheRightArguments)
{
    const struct
    {
        long start, length;
        // A start of -1 drops both arguments, even with a length of 7 given. A length of -1 drops
        // just itself, while 0 is a real length and is sent.
        std::vector<long> sent;
    } characters[] = {{-1, 7, {}}, {3, -1, {3}}, {3, 0, {3, 0}}};
    for (const auto& c : characters) {
        Recorded<KXExcelTextFrame> frame;
        frame.wrapper.Characters(c.start, c.length);
        const auto& call = frame.Last();
        EXPECT_EQ(call.member, "Characters");
        ASSERT_EQ(call.args.size(), c.sent.size()) << c.start << "," << c.length;
        for (size_t i = 0; i < c.sent.size(); ++i)
            EXPECT_EQ(call.args[i].GetLong(), c.sent[i]);
    }

    Recorded<KXExcelShapes> shapes;
    // Here -1 is a value and no sign of omission: all seven arguments must arrive, the last two
    // included.
    shapes.wrapper.AddPicture("pic.png", 0, -1, 0.1f, 20, -1, -1);
    ASSERT_EQ(shapes.Last().args.size(), 7u);
    EXPECT_EQ(shapes.Last().args[0].GetString(), "pic.png");
    EXPECT_EQ(shapes.Last().args[3].GetDouble(), double(0.1f)) << "single precision, widened";
    EXPECT_NE(shapes.Last().args[3].GetDouble(), 0.1);
    // Both indexes travel as one argument that holds a list, not as two arguments.
    shapes.wrapper.GetRange({2, 5});
    ASSERT_EQ(shapes.Last().args.size(), 1u);
    const wxVariant& list = shapes.Last().args[0];
    ASSERT_EQ(list.GetType(), "list");
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0].GetLong(), 2);
    EXPECT_EQ(list[1].GetLong(), 5);

    Recorded<KXExcelWorkbooks> books;
    // An empty template name means no argument at all, not an empty string.
    books.wrapper.Add("");
    EXPECT_TRUE(books.Last().args.empty());
    books.wrapper.Add("/t/base.xltx");
    ASSERT_EQ(books.Last().args.size(), 1u);
    EXPECT_EQ(books.Last().args[0].GetString(), "/t/base.xltx");

    Recorded<KXExcelWorkbook> book;
    // The argument is sent although the caller gives none. In Excel it says whether to save
    // changes, so false closes the workbook without saving or asking.
    book.wrapper.Close();
    ASSERT_EQ(book.Last().args.size(), 1u);
    EXPECT_EQ(book.Last().args[0].GetType(), "bool");
    EXPECT_FALSE(book.Last().args[0].GetBool());

    Recorded<KXExcelShape> shape;
    // The variant's type matters as well as its value: Locked goes out as a bool, but Visible as a
    // long, which keeps -1 as it is.
    shape.wrapper.SetLocked(true);
    EXPECT_EQ(shape.Last().args[0].GetType(), "bool");
    Recorded<KXExcelFillFormat> fill;
    fill.wrapper.SetVisible(-1);
    EXPECT_EQ(fill.Last().args[0].GetType(), "long");
    Recorded<KXExcelAdjustments> adjustments;
    adjustments.wrapper.SetItem(1, 0.25);
    ASSERT_EQ(adjustments.Last().args.size(), 2u);
    EXPECT_EQ(adjustments.Last().args[0].GetLong(), 1);
    EXPECT_DOUBLE_EQ(adjustments.Last().args[1].GetDouble(), 0.25);
}

// Pins the value each getter falls back to when the answer is null. These differ between members,
// even for the same name: the count is -1 for worksheets but 0 for workbooks and styles. A loop
// from 1 to the count runs no turn in either case.
TEST(ExcelWrappers, FailedReadsGiveEachMembersOwnValue)
{
    // A recording dispatch answers null to everything, as a failed call does.
    Recorded<KXExcelPageSetup> page;
    Recorded<KXExcelWorksheets> sheets;
    Recorded<KXExcelWorkbooks> books;
    Recorded<KXExcelStyles> styles;
    Recorded<KXExcelFont> font;
    Recorded<KXExcelFillFormat> fill;
    Recorded<KXExcelShape> shape;
    Recorded<KXExcelLineFormat> line;
    Recorded<KXExcelApplication> app;
    EXPECT_EQ(page.wrapper.GetPaperSize(), 9);
    EXPECT_EQ(page.wrapper.GetOrientation(), 1);
    EXPECT_DOUBLE_EQ(page.wrapper.GetTopMargin(), -1.0);
    EXPECT_EQ(sheets.wrapper.GetCount(), -1);
    EXPECT_EQ(books.wrapper.GetCount(), 0);
    EXPECT_EQ(styles.wrapper.GetCount(), 0);
    EXPECT_DOUBLE_EQ(font.wrapper.GetSize(), 14.0);
    EXPECT_EQ(fill.wrapper.GetVisible(), -1);
    EXPECT_EQ(shape.wrapper.GetType(), 1);
    EXPECT_DOUBLE_EQ(shape.wrapper.GetWidth(), -1.0);
    EXPECT_EQ(line.wrapper.GetDashStyle(), 1);
    // Without an answer the conversion still gives true figures: 2.54 cm is one inch or 72 points,
    // and 0.75 inch is 0.75 * 72 = 54.
    EXPECT_DOUBLE_EQ(app.wrapper.CentimetersToPoints(2.54), 72.0);
    EXPECT_DOUBLE_EQ(app.wrapper.InchesToPoints(0.75), 54.0);
    EXPECT_EQ(books.wrapper.Add(), nullptr);

    // Quit without an answer keeps the application.
    EXPECT_FALSE(app.wrapper.Quit());
    EXPECT_TRUE(app.wrapper.IsOk());
    // Guards the index below, as size() - 2 would wrap around with fewer than two calls.
    ASSERT_GE(app.rec->Calls().size(), 2u);
    const auto& calls = app.rec->Calls();
    // DisplayAlerts has to come directly before Quit, since a change made after it would be too
    // late to affect quitting.
    EXPECT_EQ(calls[calls.size() - 2].member, "DisplayAlerts");
    EXPECT_EQ(calls.back().member, "Quit");
    // What counts is the answer's truth, not its type: true as a bool or as Office's -1
    // empties the wrapper; false, 0 or a text that is no truth keeps the application.
    const struct
    {
        wxVariant answer;
        bool quit;
    } answers[] = {{wxVariant(true), true}, {wxVariant(-1L), true}, {wxVariant(false), false}, {wxVariant(0L), false},
                   {wxVariant(wxString("done")), false}};
    for (const auto& c : answers) {
        Recorded<KXExcelApplication> quitting;
        // The answer has to be in place before Quit is called, as the wrapper decides from it at
        // once.
        quitting.rec->Answer("Quit", c.answer);
        EXPECT_EQ(quitting.wrapper.Quit(), c.quit) << c.answer.MakeString();
        EXPECT_EQ(quitting.wrapper.IsOk(), !c.quit) << c.answer.MakeString();
    }

    // An empty wrapper sends nothing at all.
    KXExcelFont empty(nullptr);
    EXPECT_FALSE(empty.IsOk());
    EXPECT_DOUBLE_EQ(empty.GetSize(), 14.0);
    EXPECT_FALSE(empty.SetSize(12));
    EXPECT_EQ(KXExcelStyle(nullptr).GetFont(), nullptr);
    EXPECT_EQ(KXExcelPageSetup(nullptr).GetPaperSize(), 9);
    EXPECT_EQ(KXExcelWorksheets(nullptr).GetCount(), -1);
}

// Follows the reference counts of two recorders through copying, assignment and destruction. A
// wrapper takes over the reference it is built with, while a copy adds one of its own.
TEST(ExcelWrappers, CopiesShareTheObjectAndEveryReferenceEndsOnce)
{
    KXRecordingDispatch* rec = KXRecordingDispatch::Create();
    KXRecordingDispatch* child = KXRecordingDispatch::Create();
    rec->Answer("Font", kxDispatchVariant(child));
    child->Release(); // the answer keeps it
    // This extra reference belongs to the test and keeps rec alive after the wrappers are gone, so
    // that its count can still be read.
    rec->AddRef();
    {
        KXExcelStyle style(rec);
        KXExcelStyle copy(style);
        // One from Create, which style took over, one from AddRef above, and one for copy.
        EXPECT_EQ(rec->RefCount(), 3u);
        // Assigning a wrapper to itself must not let go of the object before taking it again, or
        // copy would come out empty.
        copy = copy;
        EXPECT_TRUE(copy.IsOk());
        KXExcelStyle empty(nullptr);
        copy = empty;
        EXPECT_FALSE(copy.IsOk());
        // Assigning the empty wrapper gave up copy's reference, which leaves the test's and
        // style's.
        EXPECT_EQ(rec->RefCount(), 2u);
        {
            KXExcelFont font(style.GetFont());
            EXPECT_TRUE(font.IsOk());
            // One reference is held by the stored answer and one by font, which got its own from
            // GetFont.
            EXPECT_EQ(child->RefCount(), 2u);
        }
        EXPECT_EQ(child->RefCount(), 1u) << "the wrapper built from a member's pointer ends its reference";

        // Copy hands the destination with a reference of its own, which the call ends.
        KXExcelRange source(KXRecordingDispatch::Create());
        KXExcelRange dest(KXRecordingDispatch::Create());
        KXDispatch* destPtr = dest.GetDispatch();
        source.Copy(dest);
        // The one reference left is the one dest gives up at the end of the block. A higher count
        // would mean that the call kept one.
        EXPECT_EQ(destPtr->Release(), 1u);
    }
    // Zero here proves the balance: style ended its reference with the block, and the test's was
    // the last.
    EXPECT_EQ(rec->Release(), 0u);
}

} // namespace
