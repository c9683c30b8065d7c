// The feedback object's size rule and its form as a note of kind 12.
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolfeedback.h"
#include "platform/json/jsonreader.h"

#include <gtest/gtest.h>

// The two functions are checked as inverses: one gives the width a key height needs, the other the
// largest height that fits a width. Width 254 gives 36, while 253 is one short and drops to 35.
TEST(ControlFeedback, TheStripWidthFollowsTheKeyHeightAndBack)
{
    const struct
    {
        int height, width;
    } strips[] = {{36, 254}, {10, 67}, {1, 4}, {42, 297}, {0, 0}};
    for (const auto& s : strips)
        EXPECT_EQ(kxFeedbackStripWidth(s.height), s.width) << s.height;

    const struct
    {
        // The result has a floor of 1, so widths 3, 0 and -20 still give height 1, although a
        // strip of that height needs 4.
        int width, height;
    } fits[] = {{254, 36}, {255, 36}, {253, 35}, {100, 14}, {300, 42}, {67, 10},
                {7, 1},    {3, 1},    {0, 1},    {-20, 1}};
    for (const auto& f : fits)
        EXPECT_EQ(kxFitCountForSize(f.width), f.height) << f.width;
    // The largest fitting height, for every width.
    for (int width = 4; width < 2000; ++width) {
        const int h = kxFitCountForSize(width);
        ASSERT_LE(kxFeedbackStripWidth(h), width) << width;
        ASSERT_GT(kxFeedbackStripWidth(h + 1), width) << width;
    }
}

TEST(ControlFeedback, IsANoteOfKind12)
{
    const CKXControlFeedback fresh;
    EXPECT_EQ(fresh.GetKind(), kxCONTROL_FEEDBACK);
    EXPECT_EQ(fresh.GetKindName(), "Feedback");
    EXPECT_EQ(fresh.GetRect().GetSize(), wxSize(254, 36));
    EXPECT_EQ(kxFeedbackStripWidth(fresh.GetRect().height), fresh.GetRect().width);
    EXPECT_EQ(fresh.GetShapeType(), kxSHAPE_RECTANGLE);

    wxJSONValue json(wxJSONTYPE_OBJECT);
    CKXControlFeedback saved;
    // This size also keeps the strip rule, height 10 to width 67, and differs from the default 254
    // by 36, so a reader that dropped the rectangle would be noticed.
    saved.SetRect(wxRect(5, 6, 67, 10));
    saved.Save(json);
    EXPECT_EQ(json.ItemAt("kind").AsInt(), kxCONTROL_FEEDBACK);
    EXPECT_EQ(json.ItemAt("shapetype").AsInt(), kxSHAPE_RECTANGLE);
    std::unique_ptr<CKXControl> out;
    ASSERT_EQ(KXSingleton<KXControlFactory>::Get()->CreateControlFromJSON(out, json, nullptr, -1,
                                                                         -1, -1),
              0);
    // The cast proves that the stored kind made the factory build this class and not a plain note.
    // It borrows from out, which stays the owner.
    auto* back = dynamic_cast<CKXControlFeedback*>(out.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRect(), wxRect(5, 6, 67, 10));
    const std::unique_ptr<CKXControl> copy = back->Clone();
    EXPECT_EQ(copy->GetKind(), kxCONTROL_FEEDBACK);
    EXPECT_EQ(copy->GetRect(), back->GetRect());
}
