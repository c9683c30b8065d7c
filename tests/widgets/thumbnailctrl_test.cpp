// The thumbnail grid on the private X server: cell geometry and scroll ranges, selection by
// mouse and keys with its notifications, and item bookkeeping.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <wx/frame.h>

#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"
#include "widgets/thumbnailctrl.h"

// After the toolkit's headers: Xlib's macros break them.
#include <X11/keysym.h>

namespace {

using Note = std::pair<char, int>; // 'S' selected or 'D' deselected, index

// The grid is a child of the frame, so destroying the frame in TearDown removes it too. Selection
// notifications collect in m_notes in the order they arrive, which lets tests compare order as
// well as content.
class ThumbnailGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(600, 400));
        m_frame->Show();
    }
    void TearDown() override { m_frame->Destroy(); }

    // A grid of count items whose client area holds exactly four columns.
    wxThumbnailCtrl* Make(int count, long style = kxTHUMB_MULTIPLE_SELECT | kxTHUMB_TEXT_LABEL)
    {
        m_grid = new wxThumbnailCtrl(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
        const wxSize cell = m_grid->GetItemSize();
        // Cells are 3 pixels apart, so the height covers two rows. Ten items take three rows and
        // therefore need scrolling, and a page in the key tests is two rows.
        m_grid->SetClientSize(wxSize(4 * (cell.x + 3) + 40, 2 * (cell.y + 3)));
        // The items are added while the grid is frozen, and the thaw comes before the return, so
        // tests measure a finished layout. The handlers are bound afterwards and record nothing
        // from the filling.
        m_grid->Freeze();
        for (int i = 0; i < count; ++i)
            m_grid->Append(new wxThumbnailItem(wxString::Format("shot%d.png", i)));
        m_grid->Thaw();
        m_grid->Bind(kxEVT_THUMBNAIL_SELECTED, [this](wxThumbnailEvent& e) { m_notes.emplace_back('S', e.GetIndex()); });
        m_grid->Bind(kxEVT_THUMBNAIL_DESELECTED, [this](wxThumbnailEvent& e) { m_notes.emplace_back('D', e.GetIndex()); });
        return m_grid;
    }

    // A press of the left button in the middle of an item, with modifiers, as the toolkit
    // delivers it.
    void Click(int index, bool shift = false, bool ctrl = false)
    {
        wxRect rect;
        // A failed ASSERT here leaves Click but not the calling test, which goes on without the
        // press. The rectangle is asked for with true because a mouse position counts from the
        // visible client area, not from the scrolled content.
        ASSERT_TRUE(m_grid->GetItemRect(index, rect, true));
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        press.SetShiftDown(shift);
        press.SetControlDown(ctrl);
        press.SetEventObject(m_grid);
        m_grid->ProcessWindowEvent(press);
    }

    // Empties the list while returning it, so a comparison sees just what arrived since the
    // previous call.
    std::vector<Note> TakeNotes() { return std::exchange(m_notes, {}); }

    wxFrame* m_frame = nullptr;
    wxThumbnailCtrl* m_grid = nullptr;
    std::vector<Note> m_notes;
};

TEST_F(ThumbnailGrid, ScrollRangesFollowTheRowsAndTheItemsPerRow)
{
    Make(10);
    ASSERT_EQ(m_grid->GetColumnCount(), 4);
    const wxSize cell = m_grid->GetItemSize();
    int ppuX = 0, ppuY = 0;
    m_grid->GetScrollPixelsPerUnit(&ppuX, &ppuY);
    EXPECT_EQ(ppuX, 10);
    EXPECT_EQ(ppuY, 10);
    // Three rows, in whole units of ten pixels.
    const int height = 3 + 3 * (cell.y + 3);
    // Rounds up to a multiple of ten: a height of 303 would become 310, while 300 would stay 300.
    EXPECT_EQ(m_grid->GetVirtualSize().y, (height + 9) / 10 * 10);

    wxRect rect;
    // With four columns item 9 stands in column 9 % 4 = 1 and row 9 / 4 = 2. Passing false gives
    // its place in the whole content, independent of scrolling.
    ASSERT_TRUE(m_grid->GetItemRect(9, rect, false));
    EXPECT_EQ(rect, wxRect(3 + 1 * (cell.x + 3), 3 + 2 * (cell.y + 3), cell.x, cell.y));

    m_grid->Clear();
    m_grid->GetScrollPixelsPerUnit(&ppuX, &ppuY);
    EXPECT_EQ(ppuY, 0) << "no items, no scroll bars";
    EXPECT_FALSE(m_grid->NavigateByKey(WXK_DOWN, 0));
}

TEST_F(ThumbnailGrid, ShiftClickSelectsFromTheAnchorAndKeepsTheAnchor)
{
    Make(8);
    // A plain click sets the anchor from which the later shift clicks measure their range.
    Click(2);
    EXPECT_EQ(TakeNotes(), (std::vector<Note>{{'S', 2}}));

    // Item 2 is already selected and stays so; only the three new items are announced.
    Click(5, true);
    EXPECT_EQ(m_grid->GetSelections(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(m_grid->GetAnchor(), 2);
    EXPECT_EQ(TakeNotes(), (std::vector<Note>{{'S', 3}, {'S', 4}, {'S', 5}}));

    // The range now runs from anchor 2 down to 0. Items 3 to 5 fall out of it, item 2 is not
    // announced again, and the clicked item is announced last. GetSelections lists from the anchor
    // outwards, hence 2, 1, 0.
    Click(0, true);
    EXPECT_EQ(m_grid->GetSelections(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(m_grid->GetAnchor(), 2);
    EXPECT_EQ(TakeNotes(), (std::vector<Note>{{'S', 1}, {'D', 3}, {'D', 4}, {'D', 5}, {'S', 0}}));

    // Control toggles one item and leaves the others: 1 was selected, so it goes.
    Click(1, false, true);
    EXPECT_EQ(m_grid->GetSelections(), (std::vector<int>{2, 0}));
    EXPECT_EQ(TakeNotes(), (std::vector<Note>{{'D', 1}}));
}

TEST_F(ThumbnailGrid, PlainClicksSendOnlyWhatChangedAndCtrlNeedsMultipleSelection)
{
    Make(6, kxTHUMB_TEXT_LABEL);
    Click(1);
    TakeNotes();
    Click(1);
    EXPECT_TRUE(TakeNotes().empty()) << "the only selected item again";
    // Without kxTHUMB_MULTIPLE_SELECT the control key does not add to the selection: 3 replaces 1,
    // and the loss is reported before the gain.
    Click(3, false, true);
    EXPECT_EQ(TakeNotes(), (std::vector<Note>{{'D', 1}, {'S', 3}}));
    EXPECT_EQ(m_grid->GetSelections(), std::vector<int>{3});

    // A click in the gap between two cells misses: nothing changes.
    wxRect rect;
    m_grid->GetItemRect(0, rect, true);
    int index = 0;
    // GetRight is the last column inside the cell, so two further on falls within the 3-pixel gap.
    // The index starts at 0 to show that a miss overwrites it with -1.
    EXPECT_FALSE(m_grid->HitTest(wxPoint(rect.GetRight() + 2, rect.y + 5), index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(m_grid->HitTest(wxPoint(-4, rect.y + 5), index));
}

TEST_F(ThumbnailGrid, KeysMoveTheSelectionWithinTheGrid)
{
    Make(10, kxTHUMB_TEXT_LABEL);
    struct Case
    {
        int from;
        int key;
        int to;
    };
    const int last = 9;
    // Ten items stand in rows 0-3, 4-7 and 8-9. Down from 8 would be 12, which does not exist, so
    // the selection stays. Page down from 7 would be 7 + 8 = 15 and stops at 9; page up from 9
    // gives 9 - 8 = 1. A key that moves nothing still counts as handled and returns true.
    for (const Case& c : {Case{0, WXK_UP, 0}, Case{0, WXK_LEFT, 0}, Case{1, WXK_DOWN, 5}, Case{8, WXK_DOWN, 8},
                          Case{5, WXK_RIGHT, 6}, Case{6, WXK_HOME, 0}, Case{2, WXK_END, last},
                          Case{7, WXK_PAGEDOWN, last}, Case{9, WXK_PAGEUP, 1}}) {
        m_grid->DoSelection(c.from, 0);
        EXPECT_TRUE(m_grid->NavigateByKey(c.key, 0));
        EXPECT_EQ(m_grid->GetSelection(), c.to) << "key " << c.key << " from " << c.from;
    }
}

TEST_F(ThumbnailGrid, DeletingShiftsSelectionTagsAndFocusAndBadIndexesDoNothing)
{
    Make(6);
    m_grid->Select(4, true);
    m_grid->SetTagged(5, true);
    m_grid->SetFocusItem(3);
    // Item 1 lies before the marked ones, so each index drops by one: selection 4 to 3, tag 5 to
    // 4, focus 3 to 2.
    m_grid->Delete(1);
    EXPECT_EQ(m_grid->GetCount(), 5);
    EXPECT_EQ(m_grid->GetSelections(), std::vector<int>{3});
    EXPECT_EQ(m_grid->GetTags(), std::vector<int>{4});
    EXPECT_EQ(m_grid->GetFocusItem(), 2);
    m_grid->Delete(2);
    EXPECT_EQ(m_grid->GetFocusItem(), -1) << "the focus item itself went";

    // Four items are left after two deletions, so 4 is the first index past the end. The second
    // deletion also moved the selection from 3 to 2.
    for (int bad : {-1, -7, 4, 100}) {
        EXPECT_EQ(m_grid->GetItem(bad), nullptr) << bad;
        wxRect rect;
        EXPECT_FALSE(m_grid->GetItemRect(bad, rect, true)) << bad;
        m_grid->Select(bad, true);
        m_grid->Delete(bad);
        m_grid->SetTagged(bad, true);
        m_grid->DoSelection(bad, kxTHUMB_SHIFT);
    }
    EXPECT_EQ(m_grid->GetCount(), 4);
    EXPECT_EQ(m_grid->GetSelections(), std::vector<int>{2});
    // This covers the whole test, so Select(4, true) sent no notification either: selecting from
    // code is silent.
    EXPECT_TRUE(TakeNotes().empty());
}

TEST_F(ThumbnailGrid, ANullBackgroundLeavesBitmapModeAndStretchedBackgroundsFollowTheImageSize)
{
    Make(2, kxTHUMB_TEXT_LABEL | kxTHUMB_BITMAP_MODE);
    CKXGraphicsBitmap frame(100, 90);
    m_grid->SetSelectedBackground(frame);
    m_grid->SetThumbnailImageSize(wxSize(120, 90));
    // The background grows by as much as the picture exceeds 80 x 60. 120 x 90 is 40 wider and 30
    // higher, so 100 x 90 becomes 140 x 120.
    EXPECT_EQ(m_grid->GetStretchedSelectedBackground().GetWidth(), 140);
    EXPECT_EQ(m_grid->GetStretchedSelectedBackground().GetHeight(), 120);
    EXPECT_TRUE(m_grid->GetWindowStyleFlag() & kxTHUMB_BITMAP_MODE);
    m_grid->SetUnselectedBackground(CKXGraphicsBitmap());
    EXPECT_FALSE(m_grid->GetWindowStyleFlag() & kxTHUMB_BITMAP_MODE);
    // Fitted from a null bitmap: the size difference to an 80 x 60 picture, nothing drawn.
    const CKXGraphicsBitmap emptyFit = m_grid->GetStretchedUnselectedBackground();
    ASSERT_FALSE(emptyFit.IsNull());
    EXPECT_EQ(wxSize(emptyFit.GetWidth(), emptyFit.GetHeight()), wxSize(40, 30));
    EXPECT_EQ(emptyFit.GetPixel(20, 15).Alpha(), 0);

    // A target width of 0 gives a null bitmap instead of a drawing.
    EXPECT_TRUE(kxStretchBitmapNineSlice(frame, 6, 6, 7, 20, 0, 10).IsNull());
    // Corners keep their pixels: a red top-left corner stays red, the stretched centre not.
    wxImage image(30, 30);
    image.SetRGB(wxRect(0, 0, 30, 30), 0, 0, 255);
    image.SetRGB(wxRect(0, 0, 6, 7), 255, 0, 0);
    const CKXGraphicsBitmap stretched = kxStretchBitmapNineSlice(CKXGraphicsBitmap(image), 6, 6, 7, 20, 90, 80);
    ASSERT_EQ(stretched.GetWidth(), 90);
    // (5, 6) is the last pixel inside the 6 x 7 corner, and (45, 30) lies well inside the
    // stretched middle.
    EXPECT_EQ(stretched.GetPixel(5, 6), wxColour(255, 0, 0));
    EXPECT_EQ(stretched.GetPixel(45, 30), wxColour(0, 0, 255));
}

// Keys pressed on the X server reach the focused grid: arrows move the selection by cells and
// rows, Return is announced with its modifiers, and other keys go on to the window around it.
TEST_F(ThumbnailGrid, KeyboardKeysMoveTheSelectionAndReturnIsAnnounced)
{
    Make(10);
    std::vector<int> returnFlags;
    m_grid->Bind(kxEVT_THUMBNAIL_RETURN, [&](wxThumbnailEvent& e) {
        EXPECT_EQ(e.GetIndex(), -1);
        returnFlags.push_back(e.GetFlags());
    });
    std::vector<int> passedOn;
    m_frame->Bind(wxEVT_CHAR, [&](wxKeyEvent& e) { passedOn.push_back(e.GetKeyCode()); });
    // Key events do not climb to parent windows by themselves, so propagation is switched on here.
    // Handlers bound later run first, and Skip then lets the grid's own handling see the key. A
    // key the grid consumes goes no further.
    m_grid->Bind(wxEVT_CHAR, [&](wxKeyEvent& e) {
        e.ResumePropagation(wxEVENT_PROPAGATE_MAX); // a key the grid passes on reaches the frame
        e.Skip();
    });

    const kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
    ASSERT_TRUE(display);
    Window window = 0;
    ASSERT_TRUE(kxtest::PumpUntil([&] { return (window = kxtest::FindWindowByTitle(display.get(), "grid")) != 0; }));
    // The frame needs the X server's focus to receive key presses at all; SetFocus then directs
    // them to the grid inside the toolkit.
    kxtest::FocusWindow(display.get(), window);
    m_grid->SetFocus();
    ASSERT_TRUE(kxtest::PumpUntil([&] { return wxWindow::FindFocus() == m_grid; })) << "the grid never got the focus";
    Click(1);
    TakeNotes();

    // Keys come back through the server with a delay, so the effect of one is awaited before the
    // next is pressed. Right goes from 1 to 2, and down adds a row of four to reach 6.
    kxtest::PressKey(display.get(), XK_Right);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_grid->GetSelection() == 2; })) << m_grid->GetSelection();
    kxtest::PressKey(display.get(), XK_Down);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return m_grid->GetSelection() == 6; })) << m_grid->GetSelection();
    EXPECT_EQ(TakeNotes(), (std::vector<Note>{{'D', 1}, {'S', 2}, {'D', 2}, {'S', 6}}));

    kxtest::PressKey(display.get(), XK_Return, kxtest::kKeyShift);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return !returnFlags.empty(); })) << "Return never arrived";
    EXPECT_EQ(returnFlags, std::vector<int>{kxTHUMB_SHIFT});

    kxtest::PressKey(display.get(), XK_x);
    ASSERT_TRUE(kxtest::PumpUntil([&] { return !passedOn.empty(); })) << "the letter was not passed on";
    // A single entry also shows that the arrows and Return before it were consumed by the grid and
    // did not reach the frame.
    EXPECT_EQ(passedOn, std::vector<int>{'x'});
    EXPECT_EQ(m_grid->GetSelections(), std::vector<int>{6});
}

} // namespace
