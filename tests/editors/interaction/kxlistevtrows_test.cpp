// The event rows and cells in a real list control: what each value kind shows, which editor
// it opens with which value, and what applying the edit writes back into the listener.
#include <gtest/gtest.h>

#include <memory>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>

#include "editors/interaction/kxlistevtrows.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxsaction.h"
#include "tests/support/wxguienv.h"
#include "widgets/kxinputuictrl.h"

namespace {

// Each test builds listeners on its stack, adds rows that point to them, opens an in-place editor
// through Edit and ends it with Apply. The checks then read the listener, since the cells write
// straight into it.
class EventRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "event rows test", wxPoint(20, 20), wxSize(600, 300));
        // The frame owns the list, and the list owns the rows added to it, so the plain pointers
        // in this fixture are never deleted directly.
        m_list = new CKXListControl(m_frame, wxID_ANY, wxDefaultPosition, wxSize(600, 300));
        // One column for each of the four cells of an event row. The width of 120 comes back in
        // the height checks, where a whole row is 4 * 120 = 480 wide.
        for (const char* title : {"", "Value", "Points", "Actions"})
            m_list->AddColumn({120, kxLIST_COL_SHOWN, 0, title});
    }
    void TearDown() override
    {
        // The listeners were locals of the test body and are gone by now. Clearing the rows first
        // keeps the list from drawing or reading them while the frame closes.
        m_list->ClearRows();
        m_frame->Destroy();
        // Destroy only schedules the deletion of a top-level window. Handling the waiting events
        // lets it finish before the next test makes its own frame.
        kxtest::PumpToolkitEvents();
    }
    // A row for the listener; its value cell.
    CKXListCell* AddRow(CKXEventListener* listener)
    {
        // The row keeps the pointer to the listener, which must therefore outlive the row's use in
        // the test.
        auto* row = new CKXListEvtRow(listener, true, false);
        m_list->AddRow(row);
        return row->GetCell(1);
    }
    // Starts the in-place edit of the cell of column 1 or 2 of the last row; its editor.
    wxWindow* Edit(CKXListCell* cell, int column)
    {
        cell->BeginEdit(wxRect(m_list->GetColumnOffset(column), 0, 120, 24));
        // A cell that cannot be edited leaves no active edit, and the null returned then is what
        // the tests for read-only cells look for.
        CKXListCellEdit* edit = m_list->GetContentPanel()->GetActiveEdit();
        return edit ? edit->GetEditor() : nullptr;
    }
    // Needs an edit that was opened with Edit before; there is no null check. False as the
    // argument writes the value into the listener.
    void Apply() { m_list->GetContentPanel()->GetActiveEdit()->Finish(false); }

    wxFrame* m_frame = nullptr;
    CKXListControl* m_list = nullptr;
};

TEST_F(EventRowsTest, ValueCellsShowTheirKindOfValue)
{
    struct Case
    {
        int type;
        const char* value;
        int kind;
        const char* text;
    };
    // Key and click values are a modifier bit plus a code: 67108929 = 0x4000000 + 65 shows as
    // Shift+A, and 33554435 = 0x2000000 + 3 as Ctrl+Right click. Zero and text that is no number
    // show nothing. Attempt 2 has a name, while 7 has none and shows as the number.
    const Case cases[] = {
        {kxEVENT_KEY_STROKE, "67108929", CKXListCellData::kPlain, "Shift+A"},
        {kxEVENT_KEY_STROKE, "0", CKXListCellData::kPlain, ""},
        {kxEVENT_KEY_STROKE, "abc", CKXListCellData::kPlain, ""},
        {kxEVENT_MOUSE_CLICK, "33554435", CKXListCellData::kPlain, "Ctrl+Right click"},
        {kxEVENT_TEXT_SINGLELINE, "one\ntwo", CKXListCellData::kPlain, "one\ntwo"},
        {kxEVENT_TEXT_MULTILINE, "one\ntwo", CKXListCellData::kRich, "one\ntwo"},
        {kxEVENT_CHOICE, "<b>Yes</b>", CKXListCellData::kHtml, "<b>Yes</b>"},
        {kxEVENT_INCORRECT, "2", CKXListCellData::kPlain, "Second"},
        {kxEVENT_INCORRECT, "7", CKXListCellData::kPlain, "7"},
    };
    for (const Case& c : cases) {
        CKXEventListener listener(c.type, c.value, 1);
        CKXListCellDataEvtValue data(&listener);
        EXPECT_EQ(data.GetContentKind(), c.kind) << c.type << " " << c.value;
        EXPECT_EQ(data.GetText(), c.text) << c.type << " " << c.value;
    }
}

TEST_F(EventRowsTest, AttemptEditStoresANumberOrKeepsTheOldValue)
{
    CKXEventListener listener(kxEVENT_INCORRECT, "1", 1);
    CKXListCell* cell = AddRow(&listener);
    struct Case
    {
        const char* typed;
        const char* stored;
    };
    // The cases share one listener and depend on their order: "7" is stored by the second, and "0"
    // and "abc" are refused, so both leave that 7 in place. "Last" is stored as -1.
    const Case cases[] = {{"Second", "2"}, {"7", "7"}, {"0", "7"}, {"abc", "7"}, {"Last", "-1"}};
    for (const Case& c : cases) {
        // Opened anew in each round, because Apply ends the edit and with it the editor.
        auto* combo = dynamic_cast<wxComboBox*>(Edit(cell, 1));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCount(), 7u);
        EXPECT_EQ(combo->GetToolTipText(), "Select one of predefined attempts or enter new one");
        combo->SetValue(c.typed);
        CKXListCellData* data = cell->GetData();
        // Has to be read before ApplyEdit, whose result tells whether the value changed: true for
        // "Second" (1 to 2), false for "0" (7 stays 7). The Apply that follows writes the same
        // value once more and must leave it as it is.
        const wxString before = listener.GetValue();
        EXPECT_EQ(data->ApplyEdit(combo), before != c.stored) << c.typed;
        Apply();
        EXPECT_EQ(listener.GetValue(), c.stored) << c.typed;
    }
    // A control of another class changes nothing.
    wxSpinCtrl other(m_frame, wxID_ANY);
    EXPECT_FALSE(cell->GetData()->ApplyEdit(&other));
    // A missing editor is treated like a wrong one: false, and the listener keeps its value.
    EXPECT_FALSE(cell->GetData()->ApplyEdit(nullptr));
}

TEST_F(EventRowsTest, KeyAndClickCellsEditThroughTheInputControl)
{
    // A stored "0" means that no key is set, so the editor opens empty instead of showing a key.
    CKXEventListener empty(kxEVENT_KEY_STROKE, "0", 1);
    auto* input = dynamic_cast<CKXInputUICtrl*>(Edit(AddRow(&empty), 1));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetMode(), kxINPUT_KEYSTROKE);
    EXPECT_TRUE(input->GetValue().empty());
    // 0x2000000 is 33554432 and WXK_END is 312, which gives the 33554744 expected in the listener
    // as decimal text.
    input->SetKeyValue(0x2000000u + WXK_END);
    Apply();
    EXPECT_EQ(empty.GetValue(), "33554744");

    CKXEventListener click(kxEVENT_MOUSE_CLICK, "33554435", 1);
    input = dynamic_cast<CKXInputUICtrl*>(Edit(AddRow(&click), 1));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetMode(), kxINPUT_MOUSECLICK);
    EXPECT_EQ(input->GetValue(), "Ctrl+Right click");
    // Dropped: the value stays.
    input->SetKeyValue(1);
    m_list->GetContentPanel()->GetActiveEdit()->Finish(true);
    EXPECT_EQ(click.GetValue(), "33554435");

    // The number is larger than 32 bits can hold (4294967295). It must not be cut down to some
    // other key that would then look valid.
    CKXEventListener broken(kxEVENT_KEY_STROKE, "99999999999", 1);
    input = dynamic_cast<CKXInputUICtrl*>(Edit(AddRow(&broken), 1));
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->GetValue().empty()) << "a value out of range opens an empty editor";
}

TEST_F(EventRowsTest, TextCellsEditOnOneLineOrMany)
{
    CKXEventListener single(kxEVENT_TEXT_SINGLELINE, "one\ntwo", 1);
    auto* text = dynamic_cast<wxTextCtrl*>(Edit(AddRow(&single), 1));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->IsMultiLine());
    // A one-line field cannot show the line break, so a space takes its place when the editor
    // opens. Applying it without typing anything still stores the joined text.
    EXPECT_EQ(text->GetValue(), "one two");
    Apply();
    EXPECT_EQ(single.GetValue(), "one two");

    CKXEventListener multi(kxEVENT_TEXT_MULTILINE, "one\ntwo", 1);
    text = dynamic_cast<wxTextCtrl*>(Edit(AddRow(&multi), 1));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsMultiLine());
    text->SetValue("three\nfour");
    Apply();
    EXPECT_EQ(multi.GetValue(), "three\nfour");

    CKXEventListener none(kxEVENT_CORRECT, wxString(), 1);
    // The edit before was finished by Apply, so no editor left over from it can be mistaken for
    // one of this cell.
    EXPECT_EQ(Edit(AddRow(&none), 1), nullptr) << "a value of no editable kind opens nothing";
}

TEST_F(EventRowsTest, PointsEditInASpinControlUnlessReadOnly)
{
    CKXEventListener listener(kxEVENT_KEY_STROKE, "13", 5);
    AddRow(&listener);
    // AddRow hands back only the value cell, so the row itself is fetched from the list to reach
    // its points cell.
    auto* row = static_cast<CKXListMainRow*>(m_list->GetContentPanel()->GetMainList()->GetChild(0));
    EXPECT_EQ(row->GetCell(2)->GetData()->GetText(), "5");
    auto* spin = dynamic_cast<wxSpinCtrl*>(Edit(row->GetCell(2), 2));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetValue(), 5);
    EXPECT_EQ(spin->GetMin(), -10000);
    EXPECT_EQ(spin->GetMax(), 10000);
    // Negative points are allowed within the range of the control, so a wrong answer can cost
    // points.
    spin->SetValue(-3);
    Apply();
    EXPECT_EQ(listener.GetPoints(), -3);

    // Built with false, the cell shows no text although the listener has -3 points by now, and
    // BeginEdit on it opens nothing.
    auto* readOnly = new CKXListSingleCell(new CKXListCellDataEvtPoint(&listener, false));
    row->AddCell(readOnly);
    EXPECT_TRUE(readOnly->GetData()->GetText().empty());
    readOnly->BeginEdit(wxRect(0, 0, 120, 24));
    EXPECT_EQ(m_list->GetContentPanel()->GetActiveEdit(), nullptr);
}

TEST_F(EventRowsTest, RowsAreAsHighAsTheirActions)
{
    CKXEventListener bare(kxEVENT_KEY_STROKE, "13", 1);
    CKXEventListener busy(kxEVENT_KEY_STROKE, "27", 1);
    for (int i = 0; i < 3; ++i)
        busy.AddAction(std::make_unique<CKXSAction>());
    AddRow(&bare);
    AddRow(&busy);
    CKXListData* main = m_list->GetContentPanel()->GetMainList();
    auto* bareRow = static_cast<CKXListMainRow*>(main->GetChild(0));
    auto* busyRow = static_cast<CKXListMainRow*>(main->GetChild(1));

    const int types[] = {6, 1, 1, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(busyRow->GetCell(i)->GetType(), types[i]) << i;
    auto* actions = static_cast<CKXListEvtActionsCell*>(busyRow->GetCell(3));
    ASSERT_TRUE(actions->IsList());
    ASSERT_EQ(actions->GetCount(), 3);
    // The expected text comes from a fresh action of the same kind, so the test does not depend on
    // the wording of the description.
    EXPECT_EQ(actions->GetChild(0)->GetData()->GetText(), CKXSAction().GetDescription(nullptr));

    // The height of a line depends on the font, so one action is measured and the expected row
    // height is worked out from it.
    const int line = actions->GetChild(0)->GetHeight(120);
    EXPECT_EQ(bareRow->GetCell(3)->GetHeight(120), 0);
    // With no actions the value cell decides, but a row is never lower than 24. With three actions
    // their lines decide: at 20 pixels a line the busy row would be 60 high.
    EXPECT_EQ(bareRow->GetHeight(480), std::max(bareRow->GetCell(1)->GetHeight(120), 24));
    EXPECT_EQ(busyRow->GetHeight(480), 3 * line);
}

} // namespace
