/*
 * Checks how an answer list labels, orders and removes the controls put into it. The controls come
 * from the factory at chosen corners and stay owned by the test, while the list is handed raw
 * pointers to them. Labels follow an entry's place in the list and sorting follows the controls'
 * positions, so the first test varies the index and the other two vary the coordinates.
 */
#include "model/objects/kxanswerlist.h"
#include "model/objects/kxcontrolfactory.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CKXControl> At(int x, int y)
{
    auto control = KXSingleton<KXControlFactory>::Get()->CreateControl(kxCONTROL_NOTE);
    control->SetRect(wxRect(x, y, 50, 20));
    return control;
}

} // namespace

TEST(AnswerList, LabelsByNumberingStyle)
{
    std::vector<std::unique_ptr<CKXControl>> answers;
    CKXAnswerList list;
    // With 27 entries one index lies past the last letter: 25 gives Z, 26 gives an empty label in
    // both letter styles, while numbers go on to 27.
    for (int i = 0; i < 27; ++i) {
        answers.push_back(At(0, i * 30));
        list.Add(answers.back().get());
    }
    const auto outsider = At(0, 0);
    const struct
    {
        int style;
        int index;
        const char* label;
    } cases[] = {
        {1, 0, "A) "},  {1, 25, "Z) "}, {1, 26, ""},   {2, 1, "b) "},
        {2, 26, ""},    {3, 0, "1) "},  {3, 26, "27) "}, {0, 9, "10) "},
    };
    for (const auto& c : cases) {
        list.SetNumberingStyle(c.style);
        EXPECT_EQ(list.GetLabel(answers[c.index].get()), c.label) << c.style << " " << c.index;
    }
    EXPECT_EQ(list.GetLabel(outsider.get()), "");
    // Style 0 from the last row is still set, so index 1 reads as 2 with the new separator.
    list.SetSeparator(".");
    EXPECT_EQ(list.GetLabel(answers[1].get()), "2. ");

    // Added twice, the control fills two of 28 entries; removing it leaves 26 and moves answers[2]
    // to index 1.
    list.Add(answers[1].get());
    list.Remove(answers[1].get());
    EXPECT_EQ(list.GetMembers().size(), 26u) << "every entry goes";
    EXPECT_EQ(list.GetLabel(answers[2].get()), "2. ");
}

TEST(AnswerList, SortOrdersCompareTopLeftCorners)
{
    // a at the top left, b top right, c bottom left, d bottom right.
    const auto a = At(0, 0), b = At(100, 0), c = At(0, 100), d = At(100, 100);
    // Even orders run row by row, odd ones column by column; 99 behaves as 0.
    const struct
    {
        int order;
        std::vector<CKXControl*> expected;
    } cases[] = {
        {0, {a.get(), b.get(), c.get(), d.get()}}, {1, {a.get(), c.get(), b.get(), d.get()}},
        {2, {b.get(), a.get(), d.get(), c.get()}}, {3, {b.get(), d.get(), a.get(), c.get()}},
        {4, {c.get(), d.get(), a.get(), b.get()}}, {5, {c.get(), a.get(), d.get(), b.get()}},
        {6, {d.get(), c.get(), b.get(), a.get()}}, {7, {d.get(), b.get(), c.get(), a.get()}},
        {99, {a.get(), b.get(), c.get(), d.get()}},
    };
    for (const auto& t : cases) {
        CKXAnswerList list;
        list.SetSortOrder(t.order);
        const std::vector<CKXControl*> input = {b.get(), d.get(), c.get(), a.get()};
        for (CKXControl* control : input)
            list.Add(control);
        // The input b, d, c, a matches none of the expected lists, so each order starts as
        // unsorted.
        EXPECT_EQ(list.IsOutOfOrder(), input != t.expected) << t.order;
        list.Sort();
        EXPECT_EQ(list.GetMembers(), t.expected) << t.order;
        EXPECT_FALSE(list.IsOutOfOrder()) << t.order;
    }
}

TEST(AnswerList, SameHeightNeighboursAndStability)
{
    const auto first = At(200, 50), second = At(10, 50);
    CKXAnswerList list;
    list.Add(first.get());
    list.Add(second.get());
    EXPECT_TRUE(list.IsOutOfOrder());
    list.SetSortOrder(2);
    EXPECT_FALSE(list.IsOutOfOrder()) << "right to left keeps them";
    list.SetSortOrder(0);
    list.Sort();
    EXPECT_EQ(list.GetMembers().front(), second.get());

    // Equal corners keep their relative order.
    const auto x = At(5, 5), y = At(5, 5), z = At(0, 0);
    CKXAnswerList same;
    same.Add(x.get());
    same.Add(y.get());
    same.Add(z.get());
    same.Sort();
    EXPECT_EQ(same.GetMembers(), (std::vector<CKXControl*>{z.get(), x.get(), y.get()}));

    CKXAnswerList one;
    one.Add(x.get());
    EXPECT_FALSE(one.IsOutOfOrder());
    EXPECT_FALSE(CKXAnswerList().IsOutOfOrder());
}
