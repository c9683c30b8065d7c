// The list control: selection and moves of a list (no window needed), column widths, fitted
// text, and real clicks and keys through xdotool on check cells and in-place edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/kxlistctrl.h"

using namespace std::chrono_literals;

namespace {

// A text cell edited by a single-line text field; the text lives in the test.
class TextData : public CKXListCellData
{
public:
    // The string is borrowed, not copied: GetText reads it afresh and ApplyEdit writes into it. It
    // must outlive the cell, which is why the control tests keep their strings in the fixture.
    explicit TextData(wxString* value) : m_value(value) {}
    int GetType() const override { return 100; }
    int GetContentKind() const override { return kPlain; }
    wxString GetText() const override { return *m_value; }
    void CreateEditor(CKXListCell* cell, const wxRect& rect) override
    {
        // Creation in two steps lets Hide come before Create, so the field first appears once
        // PlaceEditor has put it in position. The edit object is not kept here; the tests reach it
        // through GetActiveEdit.
        auto* text = new wxTextCtrl;
        text->Hide();
        text->Create(cell->GetOwner(), wxID_ANY, *m_value);
        PlaceEditor(text, cell->GetOwner(), rect);
        text->Show();
        new CKXListCellEdit(text, cell, rect);
    }
    bool ApplyEdit(wxWindow* editor) override
    {
        // An editor of another class gives null here, and the string then stays as it was.
        auto* text = wxDynamicCast(editor, wxTextCtrl);
        if (!text)
            return false;
        *m_value = text->GetValue();
        return true;
    }

private:
    wxString* m_value;
};

// A list of n plain cells, each tagged by its original position in its flags' high bits.
std::unique_ptr<CKXListData> MakeList(int n)
{
    auto list = std::make_unique<CKXListData>();
    for (int i = 0; i < n; ++i) {
        auto* cell = new CKXListSingleCell;
        // Tag 2 is stored as 0x20000, and Order shifts it back down to 2, so flags in the low 16
        // bits do not disturb the tag.
        cell->SetFlags(i << 16);
        list->InsertChild(cell, -1);
    }
    return list;
}

std::vector<int> Order(const CKXListData& list)
{
    // Read the result by position: {0, 2, 1, 3} means that the cell which began at index 2 now
    // sits at index 1.
    std::vector<int> order;
    for (int i = 0; i < list.GetCount(); ++i)
        order.push_back(list.GetChild(i)->GetFlags() >> 16);
    return order;
}

std::vector<int> Selection(const CKXListData& list)
{
    std::vector<int> selection;
    list.GetSelection(selection);
    return selection;
}

// The clicks of a case run in order on a fresh list of four, and only the final state is compared.
// Plain and Ctrl clicks on a row move the anchor, while Shift keeps an existing one. In "ctrl
// toggles off" row 1 is selected, row 3 joins it and row 1 leaves again: the selection is {3}, yet
// the anchor is 1, the row clicked last.
TEST(ListData, ClicksSelectAsTheModifiersSay)
{
    struct Click
    {
        int index;
        int modifiers; // 4 Shift, 2 Ctrl
    };
    struct Case
    {
        const char* name;
        std::vector<Click> clicks;
        std::vector<int> selected;
        int anchor;
    };
    const Case cases[] = {
        {"plain click", {{2, 0}}, {2}, 2},
        {"shift extends from the anchor", {{1, 0}, {3, 4}}, {1, 2, 3}, 1},
        {"shift upwards", {{3, 0}, {0, 4}}, {0, 1, 2, 3}, 3},
        {"shift with no anchor selects only that row", {{2, 4}}, {2}, 2},
        {"ctrl toggles one", {{1, 0}, {3, 2}}, {1, 3}, 3},
        {"ctrl toggles off", {{1, 0}, {3, 2}, {1, 2}}, {3}, 1},
        {"a plain click on empty space clears", {{1, 0}, {2, 2}, {-1, 0}}, {}, -1},
        {"shift on empty space changes nothing", {{1, 0}, {-1, 4}}, {1}, 1},
    };
    for (const Case& c : cases) {
        auto list = MakeList(4);
        for (const Click& click : c.clicks)
            list->UpdateSelection(click.index, click.modifiers);
        EXPECT_EQ(Selection(*list), c.selected) << c.name;
        EXPECT_EQ(list->GetAnchor(), c.anchor) << c.name;
    }
}

// A selected block that touches the edge it moves towards stays put, while selected rows beyond a
// gap still move. Moving {0, 1, 3} up keeps 0 and 1 in place and swaps 3 with 2, giving {0, 1, 3,
// 2}. Indices outside the list, such as 7 and -1, are passed in to show that they move nothing.
TEST(ListData, MovesKeepBlocksAtTheEdgesAndCarryTheSelection)
{
    struct Case
    {
        bool up;
        std::vector<int> selection;
        std::vector<int> order;
    };
    const Case cases[] = {
        {true, {0, 2}, {0, 2, 1, 3}},
        {true, {0, 1}, {0, 1, 2, 3}},
        {true, {1, 3}, {1, 0, 3, 2}},
        {true, {0, 1, 3}, {0, 1, 3, 2}},
        {true, {7}, {0, 1, 2, 3}},
        {false, {1, 3}, {0, 2, 1, 3}},
        {false, {2, 3}, {0, 1, 2, 3}},
        {false, {0, 2, 3}, {1, 0, 2, 3}},
        {false, {-1, 0}, {1, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        auto list = MakeList(4);
        for (int index : c.selection)
            list->SetItemSelected(index, true);
        // Nothing has moved yet, so these indices equal the tags and can be compared with the tags
        // selected afterwards. Moving {1, 3} up gives the order {1, 0, 3, 2} with rows 0 and 2
        // selected, whose tags are again 1 and 3.
        const std::vector<int> before = Selection(*list);
        if (c.up)
            list->MoveSelectedUp(c.selection);
        else
            list->MoveSelectedDown(c.selection);
        const std::vector<int> order = Order(*list);
        EXPECT_EQ(order, c.order) << (c.up ? "up " : "down ") << testing::PrintToString(c.selection);
        // The flags travel with the children.
        std::vector<int> selectedTags;
        for (int index : Selection(*list))
            selectedTags.push_back(order[static_cast<size_t>(index)]);
        std::sort(selectedTags.begin(), selectedTags.end());
        EXPECT_EQ(selectedTags, before);
    }
    auto one = MakeList(1);
    one->SetItemSelected(0, true);
    one->MoveSelectedUp({0});
    EXPECT_EQ(one->GetAnchor(), 0) << "a list of one moves nothing and keeps its anchor";
}

TEST(ListData, InsertingAndDeletingKeepOrderAndSizes)
{
    // A null child is refused with -1, and an index past the end appends: after the insertion at 0
    // the list holds four cells, so asking for 99 gives 4.
    auto list = MakeList(3);
    EXPECT_EQ(list->InsertChild(nullptr, 0), -1);
    auto* first = new CKXListSingleCell;
    first->SetFlags(9 << 16);
    EXPECT_EQ(list->InsertChild(first, 0), 0);
    EXPECT_EQ(list->InsertChild(new CKXListSingleCell, 99), 4);
    // Asking for the height before the deletion matters: it gives the list a height of 105 to
    // remember, which must then fall to 63.
    EXPECT_EQ(list->GetHeight(100), 5 * 21) << "cells without an owner measure 21 high";
    // The tags are now 9, 0, 1, 2 and an untagged cell, so indices 1 and 4 pick tag 0 and the
    // untagged one, leaving 9, 1, 2.
    list->SetItemSelected(1, true);
    list->SetItemSelected(4, true);
    list->DeleteSelected();
    EXPECT_EQ(Order(*list), (std::vector<int>{9, 1, 2}));
    EXPECT_EQ(list->GetHeight(100), 3 * 21) << "a deletion drops the cached height";
    EXPECT_EQ(list->GetAnchor(), -1);
}

class ListControlTest : public ::testing::Test
{
protected:
    // The frame stays hidden here, so tests that only measure or draw need no focus. Those that
    // send clicks or keys add their columns first and then call ShowAndFocus.
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "list control test", wxPoint(30, 30), wxSize(420, 300));
        m_list = new CKXListControl(m_frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_list, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
    }
    void TearDown() override
    {
        // The rows go while the control is still whole, and the pump then carries out the frame's
        // deferred deletion before the fixture's strings are destroyed.
        m_list->ClearRows();
        m_frame->Destroy();
        kxtest::PumpToolkitEvents();
    }
    void ShowAndFocus()
    {
        m_frame->Show();
        m_frame->Layout();
        m_display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(m_display);
        Window window = 0;
        // The title alone is not enough: the content panel must be on screen too, because Click
        // turns its coordinates into screen positions.
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            window = kxtest::FindWindowByTitle(m_display.get(), "list control test");
            return window != 0 && m_list->GetContentPanel()->IsShownOnScreen();
        }, 60s));
        kxtest::FocusWindow(m_display.get(), window);
    }
    void Xdo(const std::vector<std::string>& args) { ASSERT_TRUE(kxtest::RunXdotoolPumping(args)); }
    // Clicks at a point of the content, in content coordinates.
    void Click(int x, int y, const char* modifier = nullptr)
    {
        const wxPoint at = m_list->GetContentPanel()->ClientToScreen(wxPoint(x, y));
        // Everything goes into one xdotool command, for example "mousemove x y keydown shift click
        // 1 keyup shift", so the modifier is down for the click and released right after it.
        std::vector<std::string> args{"mousemove", std::to_string(at.x), std::to_string(at.y)};
        if (modifier)
            args.insert(args.end(), {"keydown", modifier});
        args.insert(args.end(), {"click", "1"});
        if (modifier)
            args.insert(args.end(), {"keyup", modifier});
        Xdo(args);
    }
    int RowTop(int row)
    {
        // Rows may differ in height, so the heights of those above are added up at the list's
        // present total width. Row 0 gives 0; the row asked for must exist when RowMiddle adds
        // half its height.
        int top = 0;
        for (int i = 0; i < row; ++i)
            top += m_list->GetContentPanel()->GetMainList()->GetChild(i)->GetHeight(m_list->GetTotalWidth());
        return top;
    }
    int RowMiddle(int row)
    {
        return RowTop(row) +
               m_list->GetContentPanel()->GetMainList()->GetChild(row)->GetHeight(m_list->GetTotalWidth()) / 2;
    }

    // Cell texts outlive the test body: the frame goes only in TearDown.
    wxString m_texts[4];
    wxFrame* m_frame = nullptr;
    CKXListControl* m_list = nullptr;
    kxtest::XDisplayPtr m_display;
};

TEST_F(ListControlTest, ColumnWidthsFollowTitlesAndMinimums)
{
    // The title is measured in the header's own font, since the expected widths depend on the
    // fonts of the machine.
    wxClientDC dc(m_list->GetHeaderPanel());
    dc.SetFont(m_list->GetHeaderPanel()->GetFont());
    const int titleWidth = dc.GetTextExtent("Points").GetWidth();

    struct Case
    {
        int width;
        int minWidth;
        int flags;
        int expected;
    };
    // Negative widths are measured from the title, with 18 pixels added. A width of 10 with a
    // minimum of 5 still rises to 20, and 50 rises to its own minimum of 60. The last column is
    // hidden: it keeps its 70 but does not count in the total.
    const Case cases[] = {
        {-1, 0, kxLIST_COL_SHOWN, titleWidth + 18},
        {-2, 0, kxLIST_COL_SHOWN, titleWidth + 18},
        {10, 5, kxLIST_COL_SHOWN, 20},
        {50, 60, kxLIST_COL_SHOWN | kxLIST_COL_RESIZABLE, 60},
        {70, 0, 0, 70},
    };
    int shownTotal = 0;
    for (const Case& c : cases) {
        const int index = m_list->AddColumn({c.width, c.flags, c.minWidth, "Points"});
        EXPECT_EQ(m_list->GetColumnWidth(index), c.expected) << c.width << "/" << c.minWidth;
        if (c.flags & kxLIST_COL_SHOWN)
            shownTotal += c.expected;
    }
    EXPECT_EQ(m_list->GetTotalWidth(), shownTotal);
    EXPECT_EQ(m_list->GetColumnWidth(9), 0);
    EXPECT_EQ(m_list->GetColumnOffset(3), 2 * (titleWidth + 18) + 20);

    EXPECT_FALSE(m_list->ResizeColumn(3, -30)) << "already at its minimum";
    // The column grows from 60 to 75; taking 40 away would leave 35, so it stops at 60. That call
    // still returns true because the width changed, and the total is back where it began.
    EXPECT_TRUE(m_list->ResizeColumn(3, 15));
    EXPECT_TRUE(m_list->ResizeColumn(3, -40));
    EXPECT_EQ(m_list->GetColumnWidth(3), 60);
    EXPECT_EQ(m_list->GetTotalWidth(), shownTotal);

    // Showing a column twice must add its 70 pixels once.
    m_list->ShowColumn(4, true);
    m_list->ShowColumn(4, true);
    m_list->ShowColumn(0, false);
    EXPECT_EQ(m_list->GetTotalWidth(), shownTotal + 70 - (titleWidth + 18));
    EXPECT_EQ(m_list->GetColumnOffset(2), titleWidth + 18) << "hidden columns take no room";

    auto* bare = new CKXListControl(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, kxLIST_NO_HEADER);
    EXPECT_EQ(bare->GetHeaderPanel(), nullptr);
    EXPECT_EQ(bare->GetColumnWidth(bare->AddColumn({-1, kxLIST_COL_SHOWN, 0, "A long column title"})), 20)
        << "without a header a measured width falls to the minimum";
}

TEST_F(ListControlTest, HeaderBordersResizeWithinOnePixelAndStopAtTheMinimum)
{
    // The first border lies at x 100 and is hit from 99 to 101. The second column ends at 180, so
    // 181 is beyond the last column.
    m_list->AddColumn({100, kxLIST_COL_SHOWN | kxLIST_COL_RESIZABLE, 60, "A"});
    m_list->AddColumn({80, kxLIST_COL_SHOWN, 0, "B"});
    CKXListHeaderPanel* header = m_list->GetHeaderPanel();
    EXPECT_EQ(header->HitTestBorder(99), 0);
    EXPECT_EQ(header->HitTestBorder(101), 0);
    EXPECT_EQ(header->HitTestBorder(102), -1);
    EXPECT_EQ(header->HitTestBorder(180), -1) << "a fixed column's border never resizes";
    EXPECT_EQ(header->HitTestColumn(150), 1);
    EXPECT_EQ(header->HitTestColumn(181), -1);

    // A drag past the minimum stops there; coming back widens the column only once the
    // pointer is back at the border.
    ShowAndFocus();
    const int y = header->GetClientSize().y / 2;
    const auto moveTo = [&](int x) {
        const wxPoint at = header->ClientToScreen(wxPoint(x, y));
        Xdo({"mousemove", std::to_string(at.x), std::to_string(at.y)});
    };
    moveTo(100);
    Xdo({"mousedown", "1"});
    ASSERT_TRUE(kxtest::PumpUntil([&] { return header->IsResizing(); }));
    moveTo(80);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_list->GetColumnWidth(0) == 80; }));
    moveTo(60);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_list->GetColumnWidth(0) == 60; }));
    // At 40 and 50 the pointer is still left of the minimum, so the width must stay 60. Were each
    // step added to the clamped width, 50 would already give 70 and the move to 70 would give 90.
    // Following the pointer gives 70.
    moveTo(40);
    moveTo(50);
    moveTo(70);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_list->GetColumnWidth(0) != 60; }));
    EXPECT_EQ(m_list->GetColumnWidth(0), 70);
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(kxtest::PumpUntil([&] { return !header->IsResizing(); }));
    EXPECT_EQ(m_list->GetTotalWidth(), 150);
}

TEST_F(ListControlTest, TextTooWideEndsInAnEllipsisEightPixelsIn)
{
    wxString& text = (m_texts[0] = "An answer text far too wide for its narrow column");
    m_list->AddColumn({120, kxLIST_COL_SHOWN, 0, "Text"});
    auto* row = new CKXListMainRow(1);
    auto* cell = new CKXListSingleCell(new TextData(&text));
    row->AddCell(cell);
    m_list->AddRow(row);

    CKXGraphicsBitmap bitmap(120, 30);
    std::unique_ptr<CKXGraphicsContext> context(CKXGraphicsContext::CreateFromBitmap(bitmap));
    ASSERT_TRUE(context && context->IsOk());
    // A white ground makes the text the only dark thing in the bitmap, so the pixel scan below
    // finds its extent.
    context->SetBrushFromWx(*wxWHITE_BRUSH);
    context->DrawRectangle(0, 0, 120, 30);
    context->SetFontFromWx(m_list->GetContentPanel()->GetFont(), *wxBLACK);
    // The cell leaves 8 pixels on the left and 9 on the right: 120 - 17 = 103 for the text, whose
    // ink may reach x 111 at most.
    const wxString fitted = kxListFitText(*context, text, 120 - 17);
    EXPECT_TRUE(fitted.EndsWith("...")) << fitted;
    double w = 0, h = 0;
    context->GetTextExtent(fitted, &w, &h);
    EXPECT_LE(w, 103);
    EXPECT_EQ(kxListFitText(*context, "one\ntwo", 500), "one two");

    cell->Draw(*context, wxRect(0, 0, 120, 30), wxRect(0, 0, 120, 30));
    // The context is released before the pixels are read, so that its drawing into the bitmap is
    // finished.
    context.reset();
    const wxImage image = bitmap.ConvertToImage(true);
    int left = -1, right = -1;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 30; ++y)
            if (image.GetRed(x, y) < 128) {
                // Columns are scanned from left to right, so the first dark pixel sets the left
                // edge and the last one found sets the right. If nothing was drawn, left stays -1
                // and the check against 8 fails.
                if (left < 0)
                    left = x;
                right = x;
            }
    EXPECT_GE(left, 8);
    EXPECT_LE(left, 10);
    EXPECT_LE(right, 120 - 9);

    // Narrow cells lose the dots one by one, down to the first character alone.
    CKXGraphicsBitmap one(1, 1);
    std::unique_ptr<CKXGraphicsContext> measure(CKXGraphicsContext::CreateFromBitmap(one));
    measure->SetFontFromWx(m_list->GetContentPanel()->GetFont(), *wxBLACK);
    double aw = 0, dotsW = 0;
    // The limits are the measured widths of the expected results themselves, so these cases also
    // show that a text exactly as wide as its room fits.
    measure->GetTextExtent("A", &aw, &h);
    measure->GetTextExtent("A..", &dotsW, &h);
    EXPECT_EQ(kxListFitText(*measure, "ABCDEFGH", dotsW), "A..");
    EXPECT_EQ(kxListFitText(*measure, "ABCDEFGH", aw), "A");
}

TEST_F(ListControlTest, ClickingTheCheckIconTogglesUnlessVetoed)
{
    wxString& a = (m_texts[0] = "first");
    wxString& b = (m_texts[1] = "second");
    m_list->AddColumn({40, kxLIST_COL_SHOWN, 0, ""});
    m_list->AddColumn({200, kxLIST_COL_SHOWN, 0, "Answer"});
    CKXListCheckCell* checks[2] = {};
    for (wxString* text : {&a, &b}) {
        auto* row = new CKXListMainRow(2);
        // The comparison serves as the index: false, 0, for the first row and true, 1, for the
        // second.
        checks[text == &b] = new CKXListCheckCell(false, false);
        row->AddCell(checks[text == &b]);
        row->AddCell(new CKXListSingleCell(new TextData(text)));
        m_list->AddRow(row);
    }
    int toggles = 0;
    bool veto = false;
    m_list->Bind(kxEVT_LIST_CHECK_TOGGLED, [&](CKXListEvent& e) {
        // Counting before the veto gives the test something to wait for, as a vetoed toggle
        // changes nothing in the cell.
        ++toggles;
        EXPECT_EQ(e.GetCell(), checks[0]);
        EXPECT_EQ(e.GetEventObject(), m_list);
        if (veto)
            e.Veto();
    });
    ShowAndFocus();
    CKXListData* main = m_list->GetContentPanel()->GetMainList();

    // The check column is 40 wide: x 20 lands on the icon, while x 35, used later, is in the same
    // cell but beside it.
    Click(20, RowMiddle(0));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return toggles == 1; }));
    EXPECT_TRUE(checks[0]->IsChecked());
    EXPECT_TRUE(Selection(*main).empty()) << "the icon takes the click from the row";

    veto = true;
    Click(20, RowMiddle(0));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return toggles == 2; }));
    EXPECT_TRUE(checks[0]->IsChecked()) << "a vetoed toggle leaves the cell";

    // Beside the icon the click selects the row; Shift with no anchor selects only that row.
    Click(35, RowMiddle(1), "shift");
    ASSERT_TRUE(kxtest::PumpUntil([&] { return Selection(*main) == std::vector<int>{1}; })) << testing::PrintToString(Selection(*main));
    EXPECT_FALSE(checks[1]->IsChecked());
    // The Shift click before left the anchor on row 1, so this one extends upwards from it and
    // selects both rows.
    Click(100, RowMiddle(0), "shift");
    ASSERT_TRUE(kxtest::PumpUntil([&] { return Selection(*main) == std::vector<int>{0, 1}; }));
    EXPECT_EQ(toggles, 2);
}

TEST_F(ListControlTest, InPlaceEditAppliesOnEnterAndDropsOnEscape)
{
    wxString& a = (m_texts[0] = "first");
    wxString& b = (m_texts[1] = "second");
    m_list->AddColumn({200, kxLIST_COL_SHOWN, 0, "Answer"});
    for (wxString* text : {&a, &b}) {
        auto* row = new CKXListMainRow(1);
        row->AddCell(new CKXListSingleCell(new TextData(text)));
        m_list->AddRow(row);
    }
    int begins = 0;
    m_list->Bind(kxEVT_LIST_BEGIN_EDIT, [&](CKXListEvent& e) {
        ++begins;
        e.Skip();
    });
    ShowAndFocus();
    CKXListContentPanel* content = m_list->GetContentPanel();
    CKXListData* main = content->GetMainList();

    // A second click on the one selected row edits its cell; it lands away from the first so
    // the two make no double click.
    const auto startEdit = [&](int row) {
        Click(30, RowMiddle(row));
        ASSERT_TRUE(kxtest::PumpUntil([&] { return Selection(*main) == std::vector<int>{row}; }));
        Click(120, RowMiddle(row));
        // An open edit is not enough: its field must have the focus too, or the keys sent next
        // would go elsewhere.
        ASSERT_TRUE(kxtest::PumpUntil([&] {
            return content->GetActiveEdit() && wxWindow::FindFocus() == content->GetActiveEdit()->GetEditor();
        }));
    };
    startEdit(1);
    EXPECT_GE(begins, 1);
    Xdo({"key", "ctrl+a", "BackSpace"});
    Xdo({"type", "changed"});
    Xdo({"key", "Return"});
    ASSERT_TRUE(kxtest::PumpUntil([&] { return content->GetActiveEdit() == nullptr; }));
    EXPECT_EQ(b, "changed");
    EXPECT_TRUE(m_frame->IsShown());

    startEdit(0);
    // The letters reach the field alone. The string changes only through ApplyEdit, so after
    // Escape it still reads "first".
    Xdo({"type", "xyz"});
    Xdo({"key", "Escape"});
    ASSERT_TRUE(kxtest::PumpUntil([&] { return content->GetActiveEdit() == nullptr; }));
    EXPECT_EQ(a, "first");

    // Deleting the row under an edit drops the edit first.
    startEdit(0);
    // This is a direct call with no events pumped before the check, so the edit must be gone by
    // the time it returns.
    main->DeleteSelected();
    EXPECT_EQ(content->GetActiveEdit(), nullptr);
    EXPECT_EQ(main->GetCount(), 1);
    kxtest::PumpToolkitEvents();
}

TEST_F(ListControlTest, NestedListBecomesActiveAndHidingItsColumnReturnsToTheMainList)
{
    m_list->AddColumn({100, kxLIST_COL_SHOWN, 0, "Value"});
    m_list->AddColumn({200, kxLIST_COL_SHOWN, 0, "Actions"});
    wxString& value = (m_texts[0] = "v");
    wxString& one = (m_texts[1] = "one");
    wxString& two = (m_texts[2] = "two");
    auto* row = new CKXListMainRow(2);
    row->AddCell(new CKXListSingleCell(new TextData(&value)));
    auto* nested = new CKXListData;
    nested->InsertChild(new CKXListSingleCell(new TextData(&one)), -1);
    nested->InsertChild(new CKXListSingleCell(new TextData(&two)), -1);
    row->AddCell(nested);
    m_list->AddRow(row);
    ShowAndFocus();
    CKXListData* main = m_list->GetContentPanel()->GetMainList();

    // The row is selected first, so that the click into the nested list has a selection to clear.
    Click(50, RowMiddle(0));
    ASSERT_TRUE(kxtest::PumpUntil([&] { return Selection(*main) == std::vector<int>{0}; }));
    // The only row starts at y 0, so the height of the first action at its column's width of 200,
    // plus 3, lands just inside the second action. The column begins at x 100, which puts both 150
    // and 250 in it.
    const int secondAction = nested->GetChild(0)->GetHeight(200) + 3;
    Click(150, secondAction);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_list->GetActiveList() == nested; }));
    EXPECT_TRUE(Selection(*main).empty()) << "the rows' selection is cleared";
    EXPECT_EQ(Selection(*nested), std::vector<int>{1});

    m_list->ShowColumn(1, false);
    EXPECT_EQ(m_list->GetActiveList(), main);
    EXPECT_TRUE(Selection(*nested).empty());

    // Clearing the rows while a nested list is active leaves the main list active.
    m_list->ShowColumn(1, true);
    Click(250, secondAction); // away from the last click: no double click
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_list->GetActiveList() == nested; }));
    // The nested list belongs to the row being cleared, so from here on the test looks at the main
    // list alone.
    m_list->ClearRows();
    EXPECT_EQ(m_list->GetActiveList(), main);
    EXPECT_EQ(main->GetCount(), 0);
}

} // namespace
