// The calls the Word wrappers send and what they make of Word's answers, against a
// recording dispatch.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "export/office/automation/kxword.h"
#include "tests/support/kxrecordingdispatch.h"
#include "tests/export/office/automation/recorded.h"
#include "tests/support/wxtestenv.h"

namespace {


// Names the variant type of every argument in the order sent, so that one comparison checks count,
// order and kind together. A call without arguments gives an empty list.
std::vector<wxString> Types(const KXRecordedCall& call)
{
    std::vector<wxString> types;
    for (const wxVariant& v : call.args)
        types.push_back(v.GetType());
    return types;
}

// A fallback belongs to its member, so there is no common empty value: the font size gives 12, the
// wrap type 3, EndKey -1 and ComputeStatistics 0. Changing one of them in a wrapper means changing
// it here.
TEST(WordWrappers, EmptyOrUnansweredMembersGiveTheirOwnValues)
{
    // A wrapper without an object and one whose object answers nothing read alike.
    Recorded<KXWordFont> font;
    Recorded<KXWordRange> range;
    Recorded<KXWordWrapFormat> wrap;
    Recorded<KXWordSelection> selection;
    Recorded<KXWordShape> shape;
    EXPECT_DOUBLE_EQ(font.wrapper.GetSize(), 12.0);
    EXPECT_EQ(range.wrapper.GetStoryType(), 1);
    EXPECT_EQ(wrap.wrapper.GetType(), 3);
    EXPECT_EQ(selection.wrapper.EndKey(5, 0), -1);
    EXPECT_EQ(selection.wrapper.Delete(1, 1), -1);
    EXPECT_EQ(shape.wrapper.GetType(), 1);
    EXPECT_FALSE(shape.wrapper.GetAnchor().IsOk());

    EXPECT_DOUBLE_EQ(KXWordFont(nullptr).GetSize(), 12.0);
    EXPECT_EQ(KXWordRange(nullptr).GetStoryType(), 1);
    EXPECT_EQ(KXWordWrapFormat(nullptr).GetType(), 3);
    EXPECT_EQ(KXWordSelection(nullptr).EndKey(5, 0), -1);
    EXPECT_EQ(KXWordStyle(nullptr).GetType(), 1);
    EXPECT_FALSE(KXWordFind(nullptr).Execute("x", true, false, false, false, false, true, 1, true, "", 1));
    EXPECT_EQ(KXWordDocument(nullptr).ComputeStatistics(2, false), 0);
    EXPECT_FALSE(KXWordFont(nullptr).SetSize(10));
    // A chain of an empty start stays empty to its end.
    EXPECT_FALSE(KXWordRange(nullptr).GetApplication().GetListGalleries().Item(1).GetListTemplates().Item(1).IsOk());

    // The ratios stand in for no answer and for an answer of 0 or less; the two are not
    // inverses (72.06 points make 96 pixels, 72 points a little less).
    const struct
    {
        // With nullopt no answer is set at all, while 0.0 is an answer that the wrapper turns
        // down; both have to end in the same fallback.
        std::optional<double> answer;
        // By the fallback, 96 pixels make 96 * 0.75 = 72 points, while 72 points make 72 * 96 /
        // 72.06, about 95.92 pixels, and 72.06 points make 96. A positive answer, 50 in the last
        // case, comes back unchanged whatever was asked.
        double pointsFor96, pixelsFor72, pixelsFor7206;
    } ratios[] = {{std::nullopt, 72.0, 72.0 * 96 / 72.06, 96.0}, {0.0, 72.0, 72.0 * 96 / 72.06, 96.0},
                  {-5.0, 72.0, 72.0 * 96 / 72.06, 96.0}, {50.0, 50.0, 50.0, 50.0}};
    for (const auto& c : ratios) {
        // A fresh recorder for each case keeps an answer set for one from reaching the next.
        Recorded<KXWordApplication> app;
        if (c.answer) {
            app.rec->Answer("PixelsToPoints", wxVariant(*c.answer));
            app.rec->Answer("PointsToPixels", wxVariant(*c.answer));
        }
        SCOPED_TRACE(c.answer ? std::to_string(*c.answer) : "no answer");
        EXPECT_DOUBLE_EQ(app.wrapper.PixelsToPoints(96, false), c.pointsFor96);
        // The call goes out with its typed arguments even when the fallback is what comes back. It
        // is checked here because Last() moves on with the next call.
        EXPECT_EQ(Types(app.Last()), (std::vector<wxString>{"double", "bool"}));
        EXPECT_DOUBLE_EQ(app.wrapper.PointsToPixels(72, true), c.pixelsFor72);
        EXPECT_EQ(Types(app.Last()), (std::vector<wxString>{"double", "bool"}));
        EXPECT_DOUBLE_EQ(app.wrapper.PointsToPixels(72.06, false), c.pixelsFor7206);
    }
    KXWordApplication app(nullptr);
    EXPECT_DOUBLE_EQ(app.PixelsToPoints(96, false), 72.0);
    EXPECT_NEAR(app.PointsToPixels(72, true), 95.92, 0.005);
    EXPECT_DOUBLE_EQ(app.PointsToPixels(72.06, true), 96.0);

    // Cell sizes arrive as whole points; shape sizes keep their fraction.
    Recorded<KXWordCell> cell;
    cell.rec->Answer("Width", wxVariant(100.5));
    shape.rec->Answer("Width", wxVariant(100.5));
    EXPECT_DOUBLE_EQ(cell.wrapper.GetWidth(), 100.0);
    EXPECT_DOUBLE_EQ(shape.wrapper.GetWidth(), 100.5);
}

TEST(WordWrappers, ArgumentsAreSentInTheirCountOrderAndKind)
{
    Recorded<KXWordFind> find;
    // With no answer set, Execute gives false, yet the call is still recorded and its arguments
    // can be checked.
    EXPECT_FALSE(find.wrapper.Execute("$SlideName1", true, false, false, false, false, true, 1, true, "", 1));
    EXPECT_EQ(find.Last().member, "Execute");
    EXPECT_EQ(Types(find.Last()), (std::vector<wxString>{"string", "bool", "bool", "bool", "bool", "bool", "bool", "long",
                                                        "bool", "string", "long"}));
    // The recorder lists arguments in the order of the wrapper's parameters, not in the reversed
    // order COM passes them in, so index 9 is the tenth.
    EXPECT_EQ(find.Last().args[9].GetString(), "");
    find.rec->Answer("Execute", wxVariant(true));
    EXPECT_TRUE(find.wrapper.Execute("a", true, false, false, false, false, true, 1, true, "", 1));

    Recorded<KXWordHyperlinks> links;
    Recorded<KXWordRange> anchor;
    // The short form sends just the two arguments it was given; the optional ones are left out,
    // not padded.
    links.wrapper.Add(anchor.wrapper, "http://a");
    ASSERT_EQ(links.Last().args.size(), 2u);
    // Comparing pointers shows that the anchor's own object travels, not merely some object of the
    // right kind.
    EXPECT_EQ(kxVariantDispatch(links.Last().args[0]), anchor.rec);
    links.wrapper.Add(anchor.wrapper, "http://a", "", "", "");
    EXPECT_EQ(Types(links.Last()), (std::vector<wxString>{"void*", "string", "string", "string", "string"}));
    links.wrapper.Add(KXWordRange(nullptr), "x");
    EXPECT_EQ(kxVariantDispatch(links.Last().args[0]), nullptr) << "an empty anchor goes as a null object";

    Recorded<KXWordTablesOfContents> tocs;
    tocs.wrapper.Add(anchor.wrapper, true, 1, 9, false, "", true, true, "", true);
    EXPECT_EQ(Types(tocs.Last()), (std::vector<wxString>{"void*", "bool", "long", "long", "bool", "string", "bool", "bool",
                                                         "string", "bool"}));
    Recorded<KXWordDocuments> docs;
    docs.wrapper.Add("", false, 0, false);
    EXPECT_EQ(Types(docs.Last()), (std::vector<wxString>{"string", "bool", "long", "bool"}));
    Recorded<KXWordTables> tables;
    tables.wrapper.Add(anchor.wrapper, 2, 3);
    EXPECT_EQ(tables.Last().args.size(), 3u);
    Recorded<KXWordShapes> shapes;
    shapes.wrapper.AddCanvas(1, 2, 3, 4, anchor.wrapper);
    EXPECT_EQ(shapes.Last().args.size(), 5u);
    // An empty list is still one argument, an array without elements, and not a call without
    // arguments.
    shapes.wrapper.Range({});
    ASSERT_EQ(shapes.Last().args.size(), 1u);
    EXPECT_EQ(shapes.Last().args[0].GetCount(), 0u);
    shapes.wrapper.Range({2, 3});
    // The indices 2 and 3 travel as one array in the order given. The count is asserted first
    // because element 0 is read next.
    ASSERT_EQ(shapes.Last().args[0].GetCount(), 2u);
    EXPECT_EQ(shapes.Last().args[0][0].GetLong(), 2);
    Recorded<KXWordCanvasItems> items;
    items.wrapper.AddShape(1, 0, 0, 10, 10);
    EXPECT_EQ(items.Last().args.size(), 5u) << "shapes on a canvas take no anchor";
    Recorded<KXWordRows> rows;
    rows.wrapper.Add();
    EXPECT_TRUE(rows.Last().args.empty());
    Recorded<KXWordStyles> styles;
    // Item takes a number or a name, and the kind sent has to follow the one used: 2 goes as a
    // long, a name as a string.
    styles.wrapper.Item(2);
    EXPECT_EQ(Types(styles.Last()), (std::vector<wxString>{"long"}));
    styles.wrapper.Item("Heading 1");
    EXPECT_EQ(Types(styles.Last()), (std::vector<wxString>{"string"}));
    Recorded<KXWordAdjustments> adjustments;
    adjustments.wrapper.SetItem(2, 0.25);
    // Writing an indexed property sends the index first and the new value last, with the put flag
    // and no other.
    EXPECT_EQ(adjustments.Last().flags, KX_DISPATCH_PROPERTYPUT);
    EXPECT_EQ(adjustments.Last().args[0].GetLong(), 2);
    EXPECT_DOUBLE_EQ(adjustments.Last().args[1].GetDouble(), 0.25);
}

TEST(WordWrappers, ObjectResultsAndArgumentsKeepTheirReferences)
{
    Recorded<KXWordRange> range;
    Recorded<KXWordStyle> style;
    // "Style" is read as a plain property and the object taken from its value.
    range.rec->Answer("Style", kxDispatchVariant((style.rec->AddRef(), style.rec)));
    // Pairs with the AddRef inside the statement above. The reference Recorded keeps for the test
    // is a separate one, ended by its destructor.
    style.rec->Release();
    {
        // The block ends got and its copy, and with them their references, before the count is
        // sampled below.
        KXWordStyle got = range.wrapper.GetStyle();
        ASSERT_TRUE(got.IsOk());
        // Only the get bit is asked for, so the call may carry further flags beside it.
        EXPECT_EQ(range.Last().flags & KX_DISPATCH_PROPERTYGET, KX_DISPATCH_PROPERTYGET);
        KXWordStyle copy(got);
        EXPECT_TRUE(copy.IsOk());
    }
    Recorded<KXWordRange> target;
    // Later counts are compared with this sample and not with a fixed number, so references held
    // elsewhere in the test do not matter.
    const unsigned long before = style.rec->RefCount();
    EXPECT_TRUE(target.wrapper.SetStyle(style.wrapper));
    EXPECT_EQ(kxVariantDispatch(target.Last().args[0]), style.rec);
    EXPECT_EQ(style.rec->RefCount(), before) << "the call's reference is ended with the call";
    // A write that has no object to go to must fail without keeping a reference on the style it
    // was handed.
    EXPECT_FALSE(KXWordRange(nullptr).SetStyle(style.wrapper));
    EXPECT_EQ(style.rec->RefCount(), before);
    // Unlike an empty target, an empty style is a valid argument: the call is made, with a null
    // object.
    EXPECT_TRUE(target.wrapper.SetStyle(KXWordStyle(nullptr)));
    EXPECT_EQ(kxVariantDispatch(target.Last().args[0]), nullptr);
}

TEST(WordWrappers, FarEastFontNameIsWrittenUnloggedAndLeavesLoggingAsItWas)
{
    kxtest::ScopedCapture capture;
    // The logging switch outlives the test, so its state is kept here and put back at the end.
    const bool before = wxLog::IsEnabled();
    // Both states are tried because a setter that simply switched logging on afterwards would pass
    // with true and fail with false.
    for (const bool loggingOn : {true, false}) {
        for (const bool refused : {true, false}) {
            SCOPED_TRACE(wxString::Format("logging %d, refused %d", loggingOn, refused).ToStdString());
            wxLog::EnableLogging(loggingOn);
            Recorded<KXWordFont> font;
            if (refused)
                font.rec->Refuse("NameFarEast");
            // Starts each pass with an empty capture, so that a record left by an earlier one is
            // not counted against it.
            capture.log.records.clear();
            // The refusal still shows in the return value; only the log stays silent.
            EXPECT_EQ(font.wrapper.SetNameFarEast("MS PGothic"), !refused);
            EXPECT_EQ(font.Last().member, "NameFarEast");
            EXPECT_EQ(font.Last().args[0].GetString(), "MS PGothic");
            EXPECT_TRUE(capture.log.records.empty()) << "Word's refusal reaches no log";
            EXPECT_EQ(wxLog::IsEnabled(), loggingOn);
        }
    }
    // Other members keep the automation layer's warning: the capture above was live.
    wxLog::EnableLogging(true);
    // The loops end with logging off, hence the switch above. A refused Name then has to be
    // captured, which shows that the empty captures before were not due to a deaf log.
    Recorded<KXWordFont> font;
    font.rec->Refuse("Name");
    EXPECT_FALSE(font.wrapper.SetName("Arial"));
    EXPECT_TRUE(capture.log.Contains("Name"));
    wxLog::EnableLogging(before);
}

} // namespace
