// Answer groups and their check boxes and radio buttons: layout, parts, selection, JSON and
// the toggle's size from its state image.
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxnote.h"
#include "model/resources/kxresourceitem.h"
#include "tests/model/objects/interactiontestutil.h"
#include "tests/model/render/fakehtmlclient.h"

#include <gtest/gtest.h>

namespace {

// A group of the type whose input sits at inputRect and whose label has the size.
CKXAnswerControl MakeGroup(int answerType, const wxRect& inputRect, const wxSize& labelSize)
{
    // The constructor has already made both parts. Only the label's size is set, so its position
    // means nothing until LayoutParts runs.
    CKXAnswerControl group(answerType, nullptr, wxString());
    group.GetInput()->SetRect(inputRect);
    group.GetLabel()->SetSize(labelSize);
    return group;
}

} // namespace

TEST(AnswerGroup, PlacesItsPartsSideBySide)
{
    // Declared first so that it outlives every control built below it.
    kxtest::FakeHTMLClient html;
    // The gap counts from the input's last pixel: 20 + 16 - 1 + 10 = 45. Vertically the label is
    // centred on the input: a height of 30 gives 100 + (16 - 30) / 2 = 93, and a height of 15
    // gives 100, as the half pixel is dropped.
    const struct
    {
        int type, spacing;
        wxRect input;
        wxSize label;
        wxPoint labelAt; // for types 1 and 2; else where the input goes
    } cases[] = {
        {kxANSWER_RADIO, 10, {20, 100, 16, 16}, {200, 30}, {45, 93}},
        {kxANSWER_CHECKBOX, 10, {20, 100, 16, 16}, {200, 15}, {45, 100}},
    };
    for (const auto& c : cases) {
        CKXAnswerControl group = MakeGroup(c.type, c.input, c.label);
        group.SetSpacing(c.spacing);
        group.LayoutParts();
        EXPECT_EQ(group.GetLabel()->GetRect(), wxRect(c.labelAt, c.label)) << c.type;
    }

    // A text box follows its label with a gap of 10, whatever the spacing.
    CKXAnswerControl text(kxANSWER_TEXT, nullptr, "Name");
    ASSERT_NE(text.GetInput(), nullptr);
    EXPECT_EQ(text.GetInput()->GetKind(), kxCONTROL_TEXTINPUT);
    EXPECT_EQ(text.GetInput()->GetEventManager()->GetMode(), kxEVALUATE_PART);
    EXPECT_EQ(text.GetLabel()->GetHtmlText(), "Name");
    text.GetLabel()->SetRect(wxRect(0, 0, 50, 20));
    text.SetSpacing(40);
    text.LayoutParts();
    // The label's last pixel is at 49, and 49 + 10 = 59. Had the spacing of 40 been used, this
    // would be 89.
    EXPECT_EQ(text.GetInput()->GetRect().x, 59);

    CKXAnswerControl dropDown(kxANSWER_DROPDOWN, nullptr, wxString());
    EXPECT_EQ(dropDown.GetInput()->GetKind(), kxCONTROL_COMBOBOX);
}

TEST(AnswerGroup, PartsStayAndAreCollectedFirst)
{
    kxtest::FakeHTMLClient html;
    CKXAnswerControl group(kxANSWER_RADIO, nullptr, wxString());
    // The group refuses to give up a part: the call returns -1 and both children remain.
    EXPECT_EQ(group.DetachChildControl(group.GetLabel()), -1);
    EXPECT_EQ(group.GetChildList().size(), 2u);

    KXControlList list;
    group.SetSelected(true);
    // With mode 1 the group is listed only while neither part is selected. Once both are, the same
    // mode gives just the parts, input before label, although the label is the first child.
    EXPECT_EQ(group.CollectSelected(list, 1), 1);
    EXPECT_EQ(list, KXControlList{&group});
    group.GetLabel()->SetSelected(true);
    group.GetInput()->SetSelected(true);
    list.clear();
    EXPECT_EQ(group.CollectSelected(list, 1), 2);
    EXPECT_EQ(list, (KXControlList{group.GetInput(), group.GetLabel()}));
    list.clear();
    // Mode 4 lists the parts and the group as well, with the group last; mode 2 below finds a
    // single control for the same selection.
    EXPECT_EQ(group.CollectSelected(list, 4), 3);
    EXPECT_EQ(list.back(), &group);
    list.clear();
    EXPECT_EQ(group.CollectSelected(list, 2), 1);

    // Marking the group as correct ticks the toggle inside it.
    group.SetCorrect(true);
    EXPECT_TRUE(static_cast<CKXToggleControl*>(group.GetInput())->IsChecked());
}

TEST(AnswerGroup, JsonFindsThePartsAgain)
{
    kxtest::FakeHTMLClient html;
    CKXAnswerControl group = MakeGroup(kxANSWER_RADIO, wxRect(20, 100, 16, 16), wxSize(200, 30));
    wxJSONValue json;
    EXPECT_EQ(group.Save(json), 0);

    std::unique_ptr<CKXControl> read;
    ASSERT_EQ(KXControlFactory::Get()->CreateControlFromJSON(read, json, nullptr, -1, -1, -1), 0);
    // This refers to the object that read owns, so read has to stay alive while loaded is used.
    auto& loaded = static_cast<CKXAnswerControl&>(*read);
    ASSERT_NE(loaded.GetLabel(), nullptr);
    ASSERT_NE(loaded.GetInput(), nullptr);
    EXPECT_EQ(loaded.GetInput()->GetKind(), kxCONTROL_TOGGLE);
    EXPECT_EQ(loaded.GetSpacing(), 10);

    const std::unique_ptr<CKXControl> copy = loaded.Clone();
    const auto& copied = static_cast<CKXAnswerControl&>(*copy);
    // The copy's part pointers must lead to its own children, label first and input second, and
    // not to those of the group it was cloned from.
    EXPECT_EQ(copied.GetLabel(), copied.GetChildList()[0]);
    EXPECT_EQ(copied.GetInput(), copied.GetChildList()[1]);

    // Without "h_spacing" the stored positions stay as they are.
    json.Remove("h_spacing");
    // The label is moved to a place no layout would choose. With a spacing of 10 it would return
    // to 45; a spacing of -1 makes LayoutParts leave it at 300.
    json["subcontrols"][0]["rect"]["l"] = 300;
    CKXAnswerControl old;
    EXPECT_EQ(old.Load(json, nullptr, -1, -1, -1), 0);
    EXPECT_EQ(old.GetSpacing(), -1);
    old.LayoutParts();
    EXPECT_EQ(old.GetLabel()->GetRect().x, 300);

    // A spacing without any "subcontrols" is refused, as the group cannot find its parts.
    EXPECT_EQ(old.Load(kxtest::Parse(R"({"h_spacing":4})"), nullptr, -1, -1, -1), 0x4000022);
}

TEST(Toggle, NamesSizesAndJson)
{
    // Type 5 is neither a radio button nor a checkbox and shows the fallbacks: a general name, an
    // "unknown" prefix and style 8.
    const struct
    {
        int type;
        const char* name;
    } names[] = {{0, "Radio Button"}, {1, "Checkbox"}, {5, "Toggle Control"}};
    for (const auto& n : names) {
        CKXToggleControl toggle(n.type, nullptr);
        EXPECT_EQ(toggle.GetKindName(), n.name);
    }
    EXPECT_EQ(CKXToggleOptions(5).GetConfigPrefix(), "core.toggle.unknown.");
    EXPECT_EQ(CKXToggleOptions(0).GetStyle(), 2);
    EXPECT_EQ(CKXToggleOptions(1).GetStyle(), 1);
    EXPECT_EQ(CKXToggleOptions(5).GetStyle(), 8);

    CKXToggleControl plain(kxTOGGLE_CHECKBOX, nullptr);
    // Without a state image the toggle is 16 by 16.
    EXPECT_EQ(plain.GetRect(), wxRect(0, 0, 16, 16));
    EXPECT_EQ(plain.GetEventManager()->GetMode(), kxEVALUATE_CHOICE);
    EXPECT_FALSE(plain.IsResizable());

    // One cell of the sheet: two columns by three rows.
    CKXResourceItemInfo sheet(1, 0);
    // The cell is 40 / 2 = 20 wide and 60 / 3 = 20 high, which is the size expected below. The
    // sheet is declared before the toggle because the fill is given its address.
    sheet.SetSize(40, 60);
    CKXToggleControl imaged(kxTOGGLE_CHECKBOX, nullptr);
    auto fill = std::make_unique<CKXFillImageStyle>();
    fill->SetImage(&sheet);
    imaged.GetStyle().GetOwn().SetFill(std::move(fill));
    imaged.MoveTo(wxPoint(5, 6));
    EXPECT_EQ(imaged.GetRect(), wxRect(5, 6, 20, 20));

    imaged.SetChecked(true);
    wxJSONValue json;
    imaged.Save(json);
    CKXToggleControl read(kxTOGGLE_CHECKBOX, nullptr);
    // With "type" gone, loading still succeeds: the toggle remains a checkbox and the checked
    // state is read.
    json.Remove("type");
    EXPECT_EQ(read.Load(json, nullptr, -1, -1, -1), 0);
    EXPECT_TRUE(read.IsChecked());
    EXPECT_EQ(read.GetToggleType(), kxTOGGLE_CHECKBOX);
}

