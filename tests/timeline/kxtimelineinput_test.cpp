// The timeline's keys on the play head and the range, the rows the headers show, the
// toolbar's range-tool mask and the ruler's ticks, over a real project file.
#include <gtest/gtest.h>

#include "core/kxuuid.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/tracks/kxcursorpath.h"
#include "timeline/kxrangetools.h"
#include "timeline/kxtimelinewindow.h"
#include "tests/timeline/timelinetestutil.h"

using namespace kxtest;

namespace {

// The helpers write m_doc.marks and m_slides[0] directly and call the graph's key handlers
// themselves, with no event loop in between. A test sets the marks before a key and reads the
// result back from m_doc.marks after it.
class TimelineInput : public TimelineTest
{
protected:
    // A whole keystroke: the release is a copy of the press with its type changed, so both carry
    // the same code, character and modifiers.
    void Key(int code, int modifiers = wxMOD_NONE, int unicode = 0)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        // Codes below WXK_START stand for their own character, so '[' needs no third argument,
        // while the arrows, Home and End lie above it and get 0. A shifted bracket passes code '['
        // with character '{', because the two differ once Shift is down.
        event.m_uniChar = unicode ? unicode : (code < WXK_START ? code : 0);
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        event.Skip();
        m_graph->OnKeyDown(event);
        wxKeyEvent up(event);
        up.SetEventType(wxEVT_KEY_UP);
        m_graph->OnKeyUp(up);
    }
    // Puts the play head at t, with -1 meaning that a range mark is not set. The marks are
    // replaced as a whole, so playback and paused also fall back to their defaults and nothing
    // leaks from one case into the next.
    void Head(wxInt64 t, wxInt64 start = -1, wxInt64 end = -1)
    {
        m_doc.marks = KXTimelineMarks();
        m_doc.marks.state = 1;
        m_doc.marks.position = t;
        m_doc.marks.rangeStart = start;
        m_doc.marks.rangeEnd = end;
    }
    // Builds the resource first, files it in the project's table, then hangs an object on it at
    // the end of slide 0's list. The pointer handed back is for looking at the object only; the
    // test must not delete it.
    CKXControl* AddMedia(int kind, int start, int ms, bool selected)
    {
        auto* resource = new CKXResourceItemInfo(kind == kxCONTROL_AUDIO ? kxRESOURCE_AUDIO : kxRESOURCE_VIDEO, 0);
        resource->SetName(kind == kxCONTROL_AUDIO ? "sound" : "clip");
        resource->SetDuration(ms);
        resource->SetUuid(kxNewUuid());
        EXPECT_TRUE(m_project.GetResourcesTable()->AddItem(resource));
        std::unique_ptr<CKXControl> object = KXControlFactory::Get()->CreateControl(kind);
        object->SetStartTime(start);
        // The object gets the media marker instead of a length; the length in ms was given to the
        // resource above.
        object->SetDuration(kxDURATION_MEDIA);
        object->SetResource(resource);
        object->SetSelected(selected);
        CKXControl* raw = object.get();
        // release() gives up the local ownership here, which is why the raw pointer is taken
        // before this call. A negative index would mean the slide did not accept the object.
        EXPECT_GE(m_slides[0]->AddTopLevelControl(object.release(), -1), 0);
        return raw;
    }
    // The mask is computed anew on each call, so a change to the marks or the selection shows in
    // the next check without any refresh.
    bool Enabled(int id) { return kxIsRangeToolEnabled(kxComputeRangeToolMask(m_graph), id); }
};

// Table of single keystrokes on a slide of 5000 ms: marks before, key, marks after. It covers the
// limits at both ends of the slide and the cases where a range collapses.
TEST_F(TimelineInput, ArrowsHomeEndAndBracketsMoveThePlayHead)
{
    m_graph->SetPixelsPerSecond(50);
    Attach();
    struct Case
    {
        const char* what;
        wxInt64 head, start, end;
        int key, modifiers, unicode;
        // All three marks are compared in each case, so a key that should move only the head also
        // proves that it left the range alone.
        wxInt64 wantHead, wantStart, wantEnd;
    };
    // Two rows are easy to misread. Shift+] at 500 with the range 1000-2000 would put the end
    // before the start, so the start is pulled to 500 as well. Shift+Right steps the range end,
    // 2000 to 2020, and the head jumps from 1000 to that new end instead of going to 1020.
    const Case cases[] = {
        {"Right steps one pixel: 20 ms at 50 px/s", 1000, -1, -1, WXK_RIGHT, 0, 0, 1020, -1, -1},
        {"Ctrl+Right steps ten pixels", 1000, -1, -1, WXK_RIGHT, wxMOD_CONTROL, 0, 1200, -1, -1},
        {"Ctrl+Left steps back", 1000, -1, -1, WXK_LEFT, wxMOD_CONTROL, 0, 800, -1, -1},
        {"Left at 0 stays at 0", 0, -1, -1, WXK_LEFT, 0, 0, 0, -1, -1},
        {"Right at the slide's end stays there", 5000, -1, -1, WXK_RIGHT, 0, 0, 5000, -1, -1},
        {"End goes to the slide's end", 1000, -1, -1, WXK_END, 0, 0, 5000, -1, -1},
        {"Home goes to 0", 1000, -1, -1, WXK_HOME, 0, 0, 0, -1, -1},
        {"[ goes to the range start", 3000, 1000, 2000, '[', 0, 0, 1000, 1000, 2000},
        {"] goes to the range end", 500, 1000, 2000, ']', 0, 0, 2000, 1000, 2000},
        {"[ without a range start does nothing", 3000, -1, -1, '[', 0, 0, 3000, -1, -1},
        {"Shift+[ sets the range start", 1500, -1, -1, '[', wxMOD_SHIFT, '{', 1500, 1500, 1500},
        {"Shift+[ at the range end removes the range", 2000, 1000, 2000, '[', wxMOD_SHIFT, '{', 2000, -1, -1},
        {"Shift+] at the range start removes the range", 1000, 1000, 2000, ']', wxMOD_SHIFT, '}', 1000, -1, -1},
        {"Shift+] before the start moves both marks", 500, 1000, 2000, ']', wxMOD_SHIFT, '}', 500, 500, 500},
        {"Shift+Right widens the range end", 1000, 1000, 2000, WXK_RIGHT, wxMOD_SHIFT, 0, 2020, 1000, 2020},
    };
    for (const Case& c : cases) {
        // Fresh marks for each row make the cases independent of their order.
        Head(c.head, c.start, c.end);
        Key(c.key, c.modifiers, c.unicode);
        EXPECT_EQ(m_doc.marks.position, c.wantHead) << c.what;
        EXPECT_EQ(m_doc.marks.rangeStart, c.wantStart) << c.what;
        EXPECT_EQ(m_doc.marks.rangeEnd, c.wantEnd) << c.what;
    }

    // At 3 px/s one pixel is 333 ms.
    m_graph->SetPixelsPerSecond(3);
    Head(1000);
    Key(WXK_RIGHT);
    // 1000 ms / 3 px is 333.3, and the step is a whole number of ms: 1000 + 333 = 1333.
    EXPECT_EQ(m_doc.marks.position, 1333);

    // Idle, or playing and not paused: the keys leave the marks alone.
    m_doc.marks = KXTimelineMarks();
    Key(WXK_RIGHT);
    // Default marks hold position -1, and the key must not turn that into a real position such as
    // 0 or 20.
    EXPECT_EQ(m_doc.marks.position, -1);
    m_doc.marks.state = 2;
    // A playback position of 700 is set to show that Home does not touch the head while playing,
    // even though a current time exists.
    m_doc.marks.playback = 700;
    Key(WXK_HOME);
    EXPECT_EQ(m_doc.marks.position, -1);
    // With the same state but paused, Home works again and gives the head a position although it
    // had none before.
    m_doc.marks.paused = true;
    Key(WXK_HOME);
    EXPECT_EQ(m_doc.marks.position, 0);
}

// The header rows are compared with the rows of the bars on the canvas: slide, zoom, cursor path
// if it has a stop, then the objects from the end of the slide's list.
TEST_F(TimelineInput, HeaderRowsFollowTheGraphsRows)
{
    // A path without stops gets no row on the canvas, so none in the headers either: the
    // object rows below must line up with their bars.
    m_slides[0]->SetCursorPath(std::make_unique<CKXCursorPath>());
    AddZoom(m_slides[0], 0, 1000);
    CKXControl* first = AddNote(m_slides[0], 0);
    // A start of -1 keeps this note off the timeline. It sits between the other two in the list,
    // so a row wrongly reserved for it would push the first note down by one.
    CKXControl* hidden = AddNote(m_slides[0], -1);
    CKXControl* last = AddNote(m_slides[0], 500);
    Attach();
    const std::vector<KXTimeLineRow> rows = m_graph->GetHeaderRows();
    // Slide, zoom and two notes make four; the empty path and the hidden note add nothing. The
    // check is fatal because the lines below index up to 3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].kind, KXTimeLineRow::SLIDE);
    EXPECT_EQ(rows[1].kind, KXTimeLineRow::ZOOM);
    EXPECT_EQ(rows[2].control, last) << "the slide's list from its end";
    EXPECT_EQ(rows[3].control, first);
    // Object rows begin at 2 here, and the index in the header list must equal the row stored in
    // the bar.
    for (int r = 2; r < 4; ++r)
        EXPECT_EQ(m_graph->FindControlItem(rows[size_t(r)].control)->GetRow(), r);
    for (const KXTimeLineRow& row : rows)
        EXPECT_NE(row.control, hidden) << "a negative start has no row";

    // With a stop the path has its row in both.
    m_slides[0]->GetCursorPath()->InsertNewCursor(wxPoint(10, 10), -1);
    // The stop went straight into the model, so the slide is set again before the rows are read,
    // to let the graph take it up.
    m_graph->SetSlide(m_slides[0]);
    const std::vector<KXTimeLineRow> more = m_graph->GetHeaderRows();
    ASSERT_EQ(more.size(), 5u);
    EXPECT_EQ(more[2].kind, KXTimeLineRow::CURSOR);
    // The path takes row 2, which moves the last note to 3 and the first from 3 to 4.
    EXPECT_EQ(m_graph->FindControlItem(first)->GetRow(), 4);
}

// Checks which tools are on for a given range, play head and content. The single note covers
// 0-1000 ms of a 5000 ms slide and is not selected.
TEST_F(TimelineInput, RangeToolsFollowMarksAndContent)
{
    AddNote(m_slides[0], 0, 1000);
    Attach();
    // Nothing selected, a range after every object: Delete and Crop, not Copy or Cut.
    Head(2000, 2000, 3000);
    EXPECT_TRUE(Enabled(19428));
    EXPECT_TRUE(Enabled(19429));
    EXPECT_FALSE(Enabled(19426));
    EXPECT_FALSE(Enabled(19427));
    // Over the object: Copy and Cut too.
    Head(500, 500, 3000);
    // The range 500-3000 shares 500 ms with the note at 0-1000, which is enough; the object need
    // not lie wholly inside the range.
    EXPECT_TRUE(Enabled(19426));
    EXPECT_TRUE(Enabled(19427));
    // Split Slide needs the play head strictly inside the slide.
    for (const auto& [head, on] : std::vector<std::pair<wxInt64, bool>>{{0, false}, {5000, false}, {2500, true}}) {
        // Called without a range, so the answer depends on the head alone. Both borders, 0 and
        // 5000, count as outside, since a cut there would leave one part empty.
        Head(head);
        EXPECT_EQ(Enabled(19431), on) << head;
    }
    // Without a document nothing is enabled.
    m_doc.RemoveObserver(m_graph);
    // The whole mask must be 0, although the head still stands at 2500 from the loop's last pass,
    // where one tool was enabled.
    EXPECT_EQ(kxComputeRangeToolMask(m_graph), 0);
}

// Joining looks at the kinds of the selected objects, splitting at where the head lies. Both are
// checked on one slide by changing selection and head in turn.
TEST_F(TimelineInput, JoinNeedsTwoSelectedMediaOfOneKindAndSplitNeedsTheHeadInside)
{
    CKXControl* audio = AddMedia(kxCONTROL_AUDIO, 0, 2000, true);
    CKXControl* video = AddMedia(kxCONTROL_VIDEO, 0, 2000, true);
    Attach();
    Head(1000);
    EXPECT_FALSE(Enabled(19432)) << "audio plus video";
    EXPECT_TRUE(Enabled(19430)) << "the play head inside a media bar";
    (void)audio;
    // With the video deselected, the audio added next makes exactly two selected objects of one
    // kind.
    video->SetSelected(false);
    // This sound covers 500-1500 ms and so overlaps the first one at 0-2000; joining is offered
    // all the same.
    AddMedia(kxCONTROL_AUDIO, 500, 1000, true);
    EXPECT_TRUE(Enabled(19432)) << "two audio objects";
    // The bars end at 2000 and 1500 ms, so 4000 lies past all of them.
    Head(4000);
    EXPECT_FALSE(Enabled(19430)) << "the play head past every media bar";
}

// Needs no graph or project: kxRulerTicks takes the scale in px/s, the scroll offset in px and the
// width in px. Of the tick kinds, 0 is a major and 1 a half.
TEST(RulerTicks, IntervalsAndLabelsFollowTheScale)
{
    // 50 px/s: majors every second, unlabelled halves, minors 5 px apart.
    const std::vector<KXRulerTick> at50 = kxRulerTicks(50, 0, 120);
    ASSERT_FALSE(at50.empty());
    EXPECT_EQ(at50[0].x, 5) << "the first label sits at the canvas margin";
    EXPECT_EQ(at50[0].label, "0:00");
    // A major of 50 px holds ten steps, so the second tick is 5 px after the first: 5 + 5 = 10.
    EXPECT_EQ(at50[1].x, 10);
    for (const KXRulerTick& tick : at50) {
        if (tick.kind == 1) {
            EXPECT_TRUE(tick.label.empty());
        }
    }

    // 100 px/s: the half ticks carry labels, the first for half a second.
    const std::vector<KXRulerTick> at100 = kxRulerTicks(100, 0, 200);
    const auto half = std::find_if(at100.begin(), at100.end(), [](const KXRulerTick& t) { return t.kind == 1; });
    ASSERT_NE(half, at100.end());
    // Half a second is 50 px at this scale, plus the 5 px margin.
    EXPECT_EQ(half->x, 55);
    EXPECT_EQ(half->label, "0:00.5");

    // 1000 px/s: majors every 0.1 s; 0.1 px/s: every 1000 s.
    EXPECT_EQ(kxRulerTicks(1000, 0, 300)[10].label, "0:00.1");
    const std::vector<KXRulerTick> slow = kxRulerTicks(0.1, 0, 300);
    // The search starts after the first tick, which is itself a major at the margin and would
    // otherwise be found again.
    const auto second = std::find_if(slow.begin() + 1, slow.end(), [](const KXRulerTick& t) { return t.kind == 0; });
    ASSERT_NE(second, slow.end());
    // 1000 s at 0.1 px/s are 100 px, plus the margin of 5.
    EXPECT_EQ(second->x, 105);

    // Scrolled far right, the walk starts at the first visible interval.
    const std::vector<KXRulerTick> far = kxRulerTicks(50, 500000, 200);
    ASSERT_FALSE(far.empty());
    // 200 px show 4 s, and one interval before the window makes five, of ten ticks each. A walk
    // from 0 would yield about 100000 ticks instead.
    EXPECT_LE(far.size(), 5u * 10u);
    // x is relative to the window: 9999 s lie at 499950 + 5 px, less the scroll of 500000 gives
    // -45.
    EXPECT_GE(far.front().x, -50);
    EXPECT_EQ(far.front().label, "2:46:39") << "9999 s, just left of the window";
}

} // namespace

// Five equal notes fill rows one below the other. Selection is tested first in a table, then a
// drag that starts with the Shift-click itself.
TEST_F(TimelineInput, ShiftClickSelectsTheRunOfRowsBetweenTwoBars)
{
    std::vector<CKXControl*> notes;
    for (int i = 0; i < 5; ++i)
        notes.push_back(AddNote(m_slides[0], 0, 2000));
    Attach();
    m_graph->SetPixelsPerSecond(50);
    // Rows from the top: the slide's list from its end.
    std::vector<CKXControl*> byRow(notes.rbegin(), notes.rend());
    // Presses and releases in the middle of a bar, given by its row from the top. The box is
    // looked up at each click, so the lambda stays valid after the graph has rebuilt its bars.
    const auto click = [&](size_t row, bool shift, bool ctrl) {
        const wxRect box = m_graph->FindControlItem(byRow[row])->GetBox();
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.Skip();
            event.m_x = box.x + box.width / 2;
            event.m_y = box.y + box.height / 2;
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            event.m_shiftDown = shift;
            event.m_controlDown = ctrl;
            if (type == wxEVT_LEFT_DOWN)
                m_graph->OnLeftDown(event);
            else
                m_graph->OnLeftUp(event);
        }
    };
    struct Case
    {
        const char* what;
        int first;           // plain click first (-1: deselect all)
        size_t second;
        bool ctrl;
        const char* selected; // by row, top first
    };
    // In the first case a plain click on row 1 sets the anchor and Shift on row 4 selects 1 to 4:
    // "01111". With Ctrl added, row 3 is toggled alone and row 2 between them stays off: "01010".
    const Case cases[] = {
        {"downwards", 1, 4, false, "01111"},
        {"upwards", 3, 0, false, "11110"},
        {"on the anchor itself", 2, 2, false, "00100"},
        {"no anchor: a plain selection", -1, 3, false, "00010"},
        {"Ctrl+Shift toggles instead", 1, 3, true, "01010"},
    };
    for (const Case& c : cases) {
        // Whatever the last case left, such as 11110, a plain click reduces to row 0 alone, so
        // that one Ctrl-click can then clear it.
        click(0, false, false);
        click(0, false, true); // Ctrl toggles it off: nothing selected
        if (c.first >= 0)
            click(size_t(c.first), false, false);
        click(c.second, true, c.ctrl);
        // The flag of the bar and the flag of its object are collected apart, to catch a selection
        // that reaches only one of them.
        std::string bars, model;
        for (CKXControl* note : byRow) {
            bars += m_graph->FindControlItem(note)->IsSelected() ? '1' : '0';
            model += note->IsSelected() ? '1' : '0';
        }
        EXPECT_EQ(bars, c.selected) << c.what;
        EXPECT_EQ(model, c.selected) << c.what << ": the objects follow their bars";
        // The bar clicked last becomes the active one, whether it was selected by a run or by a
        // toggle.
        EXPECT_EQ(m_graph->GetActiveItem(), m_graph->FindControlItem(byRow[c.second])) << c.what;
    }

    // The run moves together when the Shift-click starts a drag of the clicked bar, and
    // one undo puts every bar of it back (fresh bars: nothing saved by earlier clicks).
    for (CKXControl* note : notes)
        note->SetStartTime(700);
    m_graph->SetSlide(m_slides[0]);
    // A plain click on row 0 sets the anchor, so the Shift-press on row 2 below selects rows 0 to
    // 2.
    click(0, false, false);
    const wxRect box = m_graph->FindControlItem(byRow[2])->GetBox();
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.Skip();
    down.m_x = box.x + box.width / 2;
    down.m_y = box.y + box.height / 2;
    down.m_leftDown = down.m_shiftDown = true;
    // Read after the preparing click, so the difference at the end counts the drag alone.
    const size_t steps = m_doc.UndoCount();
    m_graph->OnLeftDown(down);
    // Two moves, 25 and then 50 px from the press. The result is 700 + 1000 ms, not 700 + 500 +
    // 1000, so the distance must be measured from the press and not added up move by move.
    Mouse(wxEVT_MOTION, down.m_x + 25, down.m_y, true);
    Mouse(wxEVT_MOTION, down.m_x + 50, down.m_y, true);
    Mouse(wxEVT_LEFT_UP, down.m_x + 50, down.m_y, false);
    for (size_t row = 0; row < byRow.size(); ++row)
        EXPECT_EQ(byRow[row]->GetStartTime(), row <= 2 ? 1700 : 700) << "row " << row;
    EXPECT_EQ(m_doc.UndoCount(), steps + 1) << "one step for the whole run";
    m_doc.history.Undo();
    for (size_t row = 0; row < byRow.size(); ++row)
        EXPECT_EQ(byRow[row]->GetStartTime(), 700) << "undone, row " << row;
}

// Two areas share one row here, so a run of rows cannot be the same as a run of bars.
TEST_F(TimelineInput, RunIntoTheZoomRowTakesTheRowsOtherAreas)
{
    CKXControl* lower = AddNote(m_slides[0], 0, 2000);
    CKXControl* upper = AddNote(m_slides[0], 0, 2000);
    AddZoom(m_slides[0], 0, 1000);
    AddZoom(m_slides[0], 2000, 1000);
    Attach();
    m_graph->SetPixelsPerSecond(50);
    std::vector<CKXSceneTimeLineItem*> zooms;
    // Row 0 is the slide and row 1 the zoom row. The cast relies on the graph's items being
    // timeline items.
    for (int i = 0; i < m_graph->GetItemCount(); ++i)
        if (auto* item = static_cast<CKXSceneTimeLineItem*>(m_graph->GetItem(i)); item->GetRow() == 1)
            zooms.push_back(item);
    ASSERT_EQ(zooms.size(), 2u);
    // Takes the item and not a row, since a row number would not tell the two areas apart.
    const auto click = [&](CKXSceneTimeLineItem* item, bool shift) {
        const wxRect box = item->GetBox();
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.Skip();
            event.m_x = box.x + box.width / 2;
            event.m_y = box.y + box.height / 2;
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            event.m_shiftDown = shift;
            if (type == wxEVT_LEFT_DOWN)
                m_graph->OnLeftDown(event);
            else
                m_graph->OnLeftUp(event);
        }
    };
    // From the bottom object up to the first area: the rows between and the whole zoom row.
    click(m_graph->FindControlItem(lower), false);
    click(zooms[0], true);
    EXPECT_TRUE(lower->IsSelected());
    EXPECT_TRUE(upper->IsSelected());
    EXPECT_TRUE(zooms[0]->IsSelected());
    // This area at 2000-3000 ms was never clicked and is selected because it shares the row of the
    // clicked one.
    EXPECT_TRUE(zooms[1]->IsSelected()) << "the zoom row goes with the run";
}
