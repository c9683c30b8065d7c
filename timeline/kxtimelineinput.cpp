// The timeline's keys (play head, range marks, item moves), the header rows and their
// clicks, and the play-state notices.
#include "timeline/kxtimelinegraph.h"

#include <algorithm>

#include "commands/kxcommand.h"
#include "model/objects/kxcontrol.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxzoomarea.h"
#include "timeline/kxtimelineitem.h"

// Lists the header rows from top to bottom. SelectRow uses the index of an entry here as the row
// number it compares with GetRow() of the items, so the order of the blocks must stay in step with
// the rows the items carry. Without a slide the list is empty.
std::vector<KXTimeLineRow> CKXTimeLineSceneGraph::GetHeaderRows() const
{
    std::vector<KXTimeLineRow> rows;
    if (!m_slide)
        return rows;
    rows.push_back({KXTimeLineRow::SLIDE});
    // The graph gives a row to what has items: a caption track with captions, a path with
    // stops. The headers follow the same rule so that a toggle hits the row it stands beside.
    if (m_captionItem)
        rows.push_back({KXTimeLineRow::CAPTION});
    if (!m_zoomItems.empty())
        rows.push_back({KXTimeLineRow::ZOOM});
    if (!m_cursorItems.empty())
        rows.push_back({KXTimeLineRow::CURSOR});
    const KXControlList& own = m_slide->GetControls();
    // Controls are walked from the back, so the last control in the list gets the topmost object
    // row. One with a negative start time gets no row.
    for (auto it = own.rbegin(); it != own.rend(); ++it)
        if ((*it)->GetStartTime() >= 0)
            rows.push_back({KXTimeLineRow::OBJECT, *it, false});
    CKXProject* project = m_slide->GetProject();
    // When the shown slide is the project slide itself, its controls are already listed above; the
    // test keeps them from appearing twice. The last field marks the rows that come from the
    // project slide.
    if (project && project->GetProjectSlide() && project->GetProjectSlide() != m_slide) {
        const KXControlList& shared = project->GetProjectSlide()->GetControls();
        for (auto it = shared.rbegin(); it != shared.rend(); ++it)
            if ((*it)->GetStartTime() >= 0)
                rows.push_back({KXTimeLineRow::OBJECT, *it, true});
    }
    return rows;
}

// Plays a press and a release on the item through the ordinary mouse handlers, so a header click
// selects just as a click on the bar does. The modifiers of the header event are carried over,
// which keeps Ctrl and Shift working. A null item is ignored.
void CKXTimeLineSceneGraph::ClickItem(CKXSceneItem* item, const wxMouseEvent& header)
{
    if (!item)
        return;
    const wxRect box = item->GetBox();
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetState(header);
    down.m_x = box.x;
    // 10 is half of kxTIMELINE_ROW_HEIGHT, which puts the point in the middle of the row, away
    // from its neighbours.
    down.m_y = box.y + 10;
    down.m_leftDown = true;
    down.Skip();
    OnLeftDown(down);
    // The release is a copy of the press, so position and modifiers match and the pair reads as a
    // click without a drag.
    wxMouseEvent up(down);
    up.SetEventType(wxEVT_LEFT_UP);
    up.m_leftDown = false;
    up.Skip();
    OnLeftUp(up);
}

// Turns a click on a header into a selection. Slide, caption and object rows hold one target,
// which gets a simulated click; zoom and cursor rows can hold many items and are selected as a
// whole. A row outside the list does nothing.
void CKXTimeLineSceneGraph::SelectRow(int row, const wxMouseEvent& event)
{
    if (!m_slide || row < 0)
        return;
    const std::vector<KXTimeLineRow> rows = GetHeaderRows();
    if (row >= int(rows.size()))
        return;
    const KXTimeLineRow& target = rows[size_t(row)];
    // The items of the row in item-list order.
    std::vector<CKXSceneTimeLineItem*> items;
    for (int i = 0; i < GetItemCount(); ++i) {
        auto* item = static_cast<CKXSceneTimeLineItem*>(GetItem(i));
        if (item->GetRow() == row)
            items.push_back(item);
    }
    switch (target.kind) {
    case KXTimeLineRow::SLIDE:
        ClickItem(m_slideItem, event);
        return;
    case KXTimeLineRow::CAPTION:
        ClickItem(m_captionItem, event);
        return;
    case KXTimeLineRow::OBJECT:
        if (!items.empty())
            ClickItem(items.back(), event);
        return;
    case KXTimeLineRow::ZOOM:
    case KXTimeLineRow::CURSOR:
        break;
    }
    if (items.empty())
        return;
    // Shift alone extends from the last selected item. In the same row the whole row is taken.
    // Otherwise the click goes to the end of this row that lies farther away: with the last
    // selection in row 1 and a click on row 3 that is items.back(), coming from below it is
    // items.front().
    if (event.ShiftDown() && !event.ControlDown()) {
        CKXSceneTimeLineItem* last = FindLastSelectedRowItem();
        if (!last)
            return;
        if (last->GetRow() == row) {
            for (CKXSceneTimeLineItem* item : items)
                item->SetSelected(true);
            CommitPendingActions();
        }
        else
            ClickItem(last->GetRow() < row ? items.back() : items.front(), event);
        return;
    }
    if (!event.ControlDown())
        DeselectAll();
    // Ctrl flips each item by itself, so a row with one of its two items selected ends up with the
    // other one selected. Without Ctrl the rest was cleared first and the whole row becomes
    // selected.
    for (CKXSceneTimeLineItem* item : items)
        item->SetSelected(event.ControlDown() ? !item->IsSelected() : true);
    CommitPendingActions();
}

// Returns true when the key was used, even if nothing moved, and false when it is left to the
// caller. Keys are refused while a mouse button is down, in state 0, and in state 2 unless paused.
bool CKXTimeLineSceneGraph::MovePlayHeadByKey(wxKeyEvent& event)
{
    if (!m_document || !m_slide || IsButtonPressed())
        return false;
    const KXTimelineMarks marks = m_document->GetTimelineMarks();
    if (marks.state == 0 || (marks.state == 2 && !marks.paused))
        return false;
    const wxInt64 t = marks.state == 1 ? marks.position : marks.playback;
    // The step is the time that 1 pixel covers, or 10 pixels with Ctrl, so keys move finer the
    // further the view is zoomed in.
    const wxInt64 step = XToMs(event.ControlDown() ? 10 : 1);
    const wxInt64 d = m_slide->GetDuration();
    wxInt64 start = marks.rangeStart;
    wxInt64 end = marks.rangeEnd;
    wxInt64 target = -1;
    const int key = event.GetKeyCode();
    const int unicode = event.GetUnicodeKey();
    // Shift can turn a bracket into a brace, so the character is checked as well as the key code.
    const bool open = key == '[' || unicode == '[' || unicode == '{';
    const bool close = key == ']' || unicode == ']' || unicode == '}';
    if (open || close) {
        event.Skip(false);
        if (event.ShiftDown()) {
            const bool bothSet = start >= 0 && end >= 0;
            if (open) {
                // Shift+[ on the end of a complete range clears it. Otherwise the start moves to t
                // and the end is pushed along if needed: 1000 to 4000 with t = 5000 becomes 5000
                // to 5000.
                if (bothSet && end == t)
                    start = end = -1;
                else {
                    start = t;
                    end = std::max(end, t);
                }
            }
            else {
                // The mirror case: with 1000 to 4000, t = 1000 clears the range, t = 3000 gives
                // 1000 to 3000 and t = 500 gives 500 to 500.
                if (bothSet && start == t)
                    start = end = -1;
                else {
                    end = t;
                    if (start < 0 || start > t)
                        start = t;
                }
            }
            m_document->SetTimelineRange(start, end);
            if (GetView())
                GetView()->RefreshView();
            return true;
        }
        const wxInt64 mark = open ? start : end;
        if (mark < 0 || mark == t)
            return true;
        target = mark;
    }
    else if (key == WXK_END || key == WXK_NUMPAD_END)
        target = d;
    else if (key == WXK_HOME || key == WXK_NUMPAD_HOME)
        target = 0;
    else if (key == WXK_LEFT || key == WXK_NUMPAD_LEFT) {
        // With Shift the range start is what moves, not the play head, which then lands on it.
        // From t = 5000 with no range and a step of 10, the first press gives 4990 to 5000 and the
        // next 4980 to 5000.
        const wxInt64 from = event.ShiftDown() && start >= 0 ? start : t;
        target = std::max<wxInt64>(0, from - step);
        if (event.ShiftDown())
            m_document->SetTimelineRange(target, end >= 0 ? end : t);
    }
    else if (key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT) {
        const wxInt64 from = event.ShiftDown() && end >= 0 ? end : t;
        target = std::min(d, from + step);
        if (event.ShiftDown())
            m_document->SetTimelineRange(start >= 0 ? start : t, target);
    }
    else
        return false;
    event.Skip(false);
    m_document->SetTimelinePosition(target, -1);
    if (GetView())
        GetView()->RefreshView();
    return true;
}

void CKXTimeLineSceneGraph::OnCommand(wxCommandEvent& event)
{
    if (event.GetEventType() != wxEVT_MENU || event.GetId() != kxHINT_NARRATION) {
        CKXSceneGraph::OnCommand(event);
        return;
    }
    const int notice = event.GetInt();
    const KXTimelineMarks marks = m_document ? m_document->GetTimelineMarks() : KXTimelineMarks();
    if (notice == 2 || notice == 8) {
        // Notice 2 follows the set position and 8 the running playback. Both times are relative to
        // the slide, so the slide's offset is added before scrolling.
        const wxInt64 t = (notice == 2 ? marks.position : marks.playback) + GetSlideOffset();
        if (m_host && t >= 0)
            m_host->ScrollToTime(int(t), notice == 8);
    }
    if (notice == 0 || notice == 2 || (notice >= 4 && notice <= 8)) {
        if (GetView())
            GetView()->RefreshView();
        // Notice 8 redraws the view but is kept from the listener.
        if (notice != 8 && m_playStateListener)
            m_playStateListener(notice);
    }
}
