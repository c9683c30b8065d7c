// The calls the PowerPoint wrappers send and what they make of PowerPoint's answers, against
// a recording dispatch.
#include <gtest/gtest.h>

#include "export/office/automation/kxppt.h"
#include "tests/support/kxrecordingdispatch.h"
#include "tests/export/office/automation/recorded.h"

namespace {

// The type names tell a long from a double, which the value getters of wxVariant would hide by
// converting one into the other.
std::vector<wxString> KindsOf(const KXRecordedCall& call)
{
    std::vector<wxString> types;
    for (const wxVariant& v : call.args)
        types.push_back(v.GetType());
    return types;
}

// The wrappers here hold no dispatch, so nothing can answer and the getter's own fallback comes
// out. The fallbacks differ by member: visibility is -1 for a fill and a line but 0 for a shape,
// and transparency is 1.0 for a fill but 0.0 for a line. The setters report false.
TEST(PptWrappers, EmptyWrappersGiveEachMembersOwnFallback)
{
    EXPECT_DOUBLE_EQ(KXPptFont().GetSize(), 14.0);
    EXPECT_DOUBLE_EQ(KXPptPageSetup().GetSlideWidth(), -1.0);
    EXPECT_DOUBLE_EQ(KXPptPageSetup().GetSlideHeight(), -1.0);
    EXPECT_EQ(KXPptShape().GetAutoShapeType(), 137);
    EXPECT_EQ(KXPptFillFormat().GetVisible(), -1);
    EXPECT_EQ(KXPptLineFormat().GetVisible(), -1);
    EXPECT_EQ(KXPptShape().GetVisible(), 0);
    EXPECT_DOUBLE_EQ(KXPptFillFormat().GetTransparency(), 1.0);
    EXPECT_DOUBLE_EQ(KXPptLineFormat().GetTransparency(), 0.0);
    EXPECT_EQ(KXPptPlaceholderFormat().GetType(), 9);
    EXPECT_EQ(KXPptView().GetState(), 5);
    EXPECT_TRUE(KXPptShape().GetHasTextFrame());
    EXPECT_EQ(KXPptSlideShowTransition().GetSpeed(), 3);
    EXPECT_DOUBLE_EQ(KXPptSlideShowTransition().GetDuration(), 1.0);
    EXPECT_DOUBLE_EQ(KXPptSlideShowTransition().GetAdvanceTime(), 5.0);
    EXPECT_EQ(KXPptSoundFormat().Export("x.wav"), 0);
    EXPECT_EQ(KXPptShape().GetName(), "");
    EXPECT_FALSE(KXPptFont().SetSize(10));
    EXPECT_FALSE(KXPptShadowFormat().SetBlur(3));
    EXPECT_FALSE(KXPptEffect(KXPptMainSequence().AddEffect(KXPptShape(), 10, 0, 2)).IsOk());
    // A chain from an empty start stays empty to its end.
    EXPECT_FALSE(KXPptSlide().GetTimeLine().GetMainSequence().AddEffect(KXPptShape(), 1, 0, 2).GetTiming().IsOk());
}

TEST(PptWrappers, ValuesWithRulesOfTheirOwn)
{
    // Blur is capped at 25 points; anything else goes as it is.
    for (const auto& [given, sent] : std::vector<std::pair<double, double>>{{40.0, 25.0}, {25.0, 25.0}, {3.5, 3.5}}) {
        // A new recorder for each value, so that Last() can only be the call made in this round.
        Recorded<KXPptShadowFormat> shadow;
        shadow.wrapper.SetBlur(given);
        EXPECT_EQ(shadow.Last().member, "Blur");
        EXPECT_DOUBLE_EQ(shadow.Last().args.back().GetDouble(), sent) << given;
    }
    // Without a readable duration, the speed stands for one.
    for (const auto& [speed, seconds] : std::vector<std::pair<long, double>>{{1, 3.0}, {2, 2.0}, {3, 1.0}}) {
        Recorded<KXPptSlideShowTransition> t;
        // Both answers are set up before the getter runs: the refused Duration sends it on to
        // Speed, where 1 gives 3 seconds, 2 gives 2 and 3 gives 1. An empty wrapper's speed of 3
        // and duration of 1.0 agree with this.
        t.rec->Refuse("Duration");
        t.rec->Answer("Speed", wxVariant(speed));
        EXPECT_DOUBLE_EQ(t.wrapper.GetDuration(), seconds) << speed;
    }
    Recorded<KXPptSlideShowTransition> t;
    t.rec->Answer("Duration", wxVariant(0.75));
    EXPECT_DOUBLE_EQ(t.wrapper.GetDuration(), 0.75);

    Recorded<KXPptShape> shape;
    // A real answer of zero wins over the true that an empty shape gives.
    shape.rec->Answer("HasTextFrame", wxVariant(0L));
    EXPECT_FALSE(shape.wrapper.GetHasTextFrame());

    Recorded<KXPptAdjustments> adj;
    EXPECT_TRUE(adj.wrapper.SetItem(2, 0.5));
    // An indexed property takes its index first and the new value last.
    ASSERT_EQ(adj.Last().args.size(), 2u);
    EXPECT_EQ(adj.Last().args[0].GetLong(), 2);
    EXPECT_DOUBLE_EQ(adj.Last().args[1].GetDouble(), 0.5);
    adj.rec->Answer("Item", wxVariant(0.25));
    EXPECT_DOUBLE_EQ(adj.wrapper.GetItem(2), 0.25);
    EXPECT_EQ(adj.Last().args[0].GetLong(), 2);
}

TEST(PptWrappers, ArgumentsGoInTheirOrderKindAndForm)
{
    Recorded<KXPptShapes> shapes;
    shapes.wrapper.AddTextbox(1, 10, 20, 30, 40);
    EXPECT_EQ(shapes.Last().member, "AddTextbox");
    // The whole numbers passed in for the box must leave as doubles; only the orientation stays a
    // long.
    EXPECT_EQ(KindsOf(shapes.Last()), (std::vector<wxString>{"long", "double", "double", "double", "double"}));

    for (const bool media : {false, true}) {
        if (media)
            shapes.wrapper.AddMediaObject2("a.mp4", 0, -1, 1, 2, 3, 4);
        else
            shapes.wrapper.AddPicture("a.png", 0, -1, 1, 2, -1, -1);
        // Width and height go as doubles even when they are -1, so both calls share one pattern.
        EXPECT_EQ(KindsOf(shapes.Last()), (std::vector<wxString>{"string", "long", "long", "double", "double", "double", "double"}));
        EXPECT_EQ(shapes.Last().args[0].GetString(), media ? "a.mp4" : "a.png");
    }

    wxArrayInt picked;
    shapes.wrapper.Range(picked);
    ASSERT_EQ(shapes.Last().args.size(), 1u);
    // An empty pick still sends one argument, a list of no entries, rather than no argument.
    EXPECT_EQ(shapes.Last().args[0].GetCount(), 0u);
    picked.Add(3);
    picked.Add(5);
    shapes.wrapper.Range(picked);
    const wxVariant& list = shapes.Last().args[0];
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0].GetLong(), 3);
    EXPECT_EQ(list[1].GetLong(), 5);

    // An empty shape still reaches the sequence, as a null object.
    Recorded<KXPptMainSequence> sequence;
    sequence.wrapper.AddEffect(KXPptShape(), 10, 0, 2);
    EXPECT_EQ(sequence.Last().member, "AddEffect");
    ASSERT_EQ(sequence.Last().args.size(), 4u);
    // The null keeps its place as the first argument, so the effect number stays second.
    EXPECT_EQ(sequence.Last().args[0].GetType(), "void*");
    EXPECT_EQ(sequence.Last().args[0].GetVoidPtr(), nullptr);
    EXPECT_EQ(sequence.Last().args[1].GetLong(), 10);

    Recorded<KXPptShapeRange> range;
    // No answer was prepared, so the wrapper made from the result is empty, though the call itself
    // was recorded.
    EXPECT_FALSE(range.wrapper.GetSoundFormat().IsOk());
    EXPECT_EQ(range.Last().member, "SOundFormat");
}

} // namespace
