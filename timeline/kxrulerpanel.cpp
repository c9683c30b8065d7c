/*
 * Draws the timeline's ruler and lets the mouse move the play head and the two range marks. Press,
 * motion and release edit working marks in m_state and set its dirty flag; PushMarks then writes
 * them to the document, on release or at idle. Painting reads the document's marks, except during
 * a drag, when it shows the working ones. Marks are milliseconds from the slide's start with -1
 * for unset, so the slide offset is added before they are placed on the graph's axis and
 * subtracted when a pointer position is read.
 */
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "core/kxvaluetext.h"
#include "model/project/kxslide.h"
#include "timeline/kxtimelineitem.h"
#include "timeline/kxtimelinewindow.h"

namespace {

// Time 0 of the axis lies this many pixels in from the panel's left edge. Each conversion between
// time and panel x must add or subtract it, or drawing and hits drift apart.
constexpr int kRulerLeftMargin = 5;
constexpr int kRulerRemoveDepth = 52;

// Without a bitmap hook the result is an invalid bitmap, so Paint tests each image with IsOk
// before drawing it.
wxBitmap RulerIcon(const char* name, int state)
{
    const KXTimeLineHooks& hooks = kxGetTimeLineHooks();
    return hooks.bitmap ? hooks.bitmap(wxString::FromUTF8(name), state, 0) : wxBitmap();
}

} // namespace

// Walks the major intervals that touch the window and emits for each a major tick (kind 0), eight
// minor ones (kind 2) and a half tick (kind 1). All positions are panel x.
std::vector<KXRulerTick> kxRulerTicks(double pps, int scroll, int width)
{
    std::vector<KXRulerTick> ticks;
    if (pps <= 0)
        return ticks;
    // The seconds that 50 pixels cover. The step is the next power of ten from 0.1 to 1000 that is
    // not smaller, so majors stay at least 50 pixels apart while o is at most 1000. At 10 pixels
    // per second o is 5, t is 10 and a major is 100 pixels wide.
    const double o = 50 / pps;
    double t = 0.1;
    if (o > 100)
        t = 1000;
    else if (o > 10)
        t = 100;
    else if (o > 1)
        t = 10;
    else if (o > 0.1)
        t = 1;
    const double major = t * pps;
    const double half = major / 2;
    const double minor = major / 10;
    // Only the intervals that reach the window are walked.
    long k = std::max(0L, long(std::ceil((scroll - kRulerLeftMargin - major) / major)));
    // With scroll 1000 and a major of 50 the walk starts at k = 19, whose tick lies at -45 and
    // whose interval ends at 5. The lower bound of 0 keeps ticks before time zero out.
    for (;; ++k) {
        const double b = k * major - scroll + kRulerLeftMargin;
        if (b > width)
            break;
        if (b + major < 0)
            continue;
        // Each tick is rounded from the exact position, not added to the last rounded one, so
        // rounding errors do not pile up along the ruler.
        const int bx = int(std::lround(b));
        ticks.push_back({bx, 0, kxFormatTimeCode(int(std::lround(k * t * 1000)), false)});
        for (int i = 1; i < 10; ++i)
            if (i != 5)
                ticks.push_back({int(std::lround(b + i * minor)), 2, wxString()});
        // The half tick takes the place of the fifth minor one. It is labelled only when it is at
        // least 50 pixels from the major tick, which leaves room for both texts.
        ticks.push_back({int(std::lround(b + half)), 1,
                         half >= 50 ? kxFormatTimeCode(int(std::lround((k * t + t / 2) * 1000)), false)
                                    : wxString()});
    }
    return ticks;
}

CKXRulerPanel::CKXRulerPanel(CKXTimeLineWindow* window, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name)
    : wxPanel(window, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name),
      m_state(std::make_unique<KXRulerState>()), m_window(window)
{
    // Paint covers the whole client area from a buffer, so background erasing is turned off to
    // avoid flicker. The full repaint on resize is needed because the scale depends on the panel's
    // size.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_HAND));
    m_state->rangeStartImage = RulerIcon("timeline_play_start", 1);
    m_state->rangeEndImage = RulerIcon("timeline_play_end", 1);
    m_state->playHeadImage = RulerIcon("timeline_play_head", 1);
    m_state->removingImage = RulerIcon("timeline_play_head", 2);
    Bind(wxEVT_PAINT, &CKXRulerPanel::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &CKXRulerPanel::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CKXRulerPanel::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CKXRulerPanel::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CKXRulerPanel::OnLeftDClick, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CKXRulerPanel::OnMouseCaptureLost, this);
    Bind(wxEVT_IDLE, &CKXRulerPanel::OnIdle, this);
}

CKXRulerPanel::~CKXRulerPanel()
{
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture, and the
    // panel can go away in the middle of a drag.
    if (HasCapture())
        ReleaseMouse();
    Unbind(wxEVT_PAINT, &CKXRulerPanel::OnPaint, this);
    Unbind(wxEVT_LEFT_DOWN, &CKXRulerPanel::OnLeftDown, this);
    Unbind(wxEVT_MOTION, &CKXRulerPanel::OnMotion, this);
    Unbind(wxEVT_LEFT_UP, &CKXRulerPanel::OnLeftUp, this);
    Unbind(wxEVT_LEFT_DCLICK, &CKXRulerPanel::OnLeftDClick, this);
    Unbind(wxEVT_MOUSE_CAPTURE_LOST, &CKXRulerPanel::OnMouseCaptureLost, this);
    Unbind(wxEVT_IDLE, &CKXRulerPanel::OnIdle, this);
}

int CKXRulerPanel::ScrollX() const
{
    return m_window && m_window->GetView() ? m_window->GetView()->GetScrollX() : 0;
}

// Takes a time on the graph's axis, not one from the slide's start: callers add the slide offset
// to a mark first. The result is 0 without a graph.
int CKXRulerPanel::RulerX(wxInt64 t) const
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    return graph ? graph->MsToX(int(t)) - ScrollX() + kRulerLeftMargin : 0;
}

void CKXRulerPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Paint(dc);
}

// Works in two layers: the scale bitmap holds gradient, ticks and labels, and the buffer gets the
// scale plus the marks at each paint. A moving play head therefore does not redraw the ticks.
void CKXRulerPanel::Paint(wxDC& target)
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    KXRulerState& st = *m_state;
    if (!st.buffer.IsOk() || st.buffer.GetSize() != size)
        st.buffer = wxBitmap(size.x, size.y);
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    const double pps = graph ? graph->GetPixelsPerSecond() : 50;
    // The scale depends on size, zoom and scroll position, so a change in one of them redraws it.
    // Anything new that affects the ticks must be added to this test and stored with the other
    // keys.
    if (!st.scale.IsOk() || st.scale.GetSize() != size || st.scalePps != pps || st.scaleScroll != ScrollX()) {
        st.scale = wxBitmap(size.x, size.y);
        st.scalePps = pps;
        st.scaleScroll = ScrollX();
        wxMemoryDC dc(st.scale);
        if (dc.IsOk()) {
            const int w = size.x, h = size.y;
            dc.GradientFillLinear(wxRect(-1, 0, w + 2, h - 1), wxColour(252, 252, 252),
                                  wxColour(228, 228, 228), wxSOUTH);
            const wxPen dark(wxColour(80, 80, 80));
            const wxPen light(wxColour(160, 160, 160));
            dc.SetTextForeground(wxColour(50, 50, 50));
            dc.SetFont(wxFont(8, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
            for (const KXRulerTick& tick : kxRulerTicks(pps, st.scaleScroll, w)) {
                // The tops for kinds 0, 1 and 2 give major ticks the longest line: with a height
                // of 60 they start at 30, 40 and 50.
                const int top = tick.kind == 0 ? h * 3 / 6 : tick.kind == 1 ? h * 4 / 6 : h * 5 / 6;
                dc.SetPen(tick.kind == 2 ? light : dark);
                dc.DrawLine(tick.x, top, tick.x, h);
                if (!tick.label.empty()) {
                    const int tw = dc.GetTextExtent(tick.label).x;
                    // The first label starts at the origin, the others are centred.
                    const bool first = tick.kind == 0 && tick.label == kxFormatTimeCode(0, false);
                    dc.DrawText(tick.label, first ? tick.x : tick.x - tw / 2, 1);
                }
            }
            dc.SetPen(dark);
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(-1, 0, w + 2, h);
            // The bitmap has to be deselected before it is drawn into the buffer, since a bitmap
            // should not be in use by a memory DC while another DC draws it.
            dc.SelectObject(wxNullBitmap);
        }
    }
    {
        wxMemoryDC dc(st.buffer);
        if (dc.IsOk()) {
            const int w = size.x;
            dc.DrawBitmap(st.scale, 0, 0);
            dc.SetFont(wxFont(8, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));

            KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
            const KXTimelineMarks marks = document ? document->GetTimelineMarks() : KXTimelineMarks();
            if (document && (marks.state == 1 || marks.state == 2)) {
                const wxInt64 offset = graph->GetSlideOffset();
                const bool dragging = st.dragMode != 0;
                wxInt64 head = marks.state == 1 ? marks.position : marks.playback;
                // An unset range mark falls back to the play head, so both handles sit at the head
                // and can be grabbed there to open a range.
                wxInt64 start = marks.rangeStart >= 0 ? marks.rangeStart : head;
                wxInt64 end = marks.rangeEnd >= 0 ? marks.rangeEnd : head;
                if (dragging) {
                    // The ruler shows its working marks while a drag is under way.
                    head = st.position;
                    start = st.rangeStart >= 0 ? st.rangeStart : head;
                    end = st.rangeEnd >= 0 ? st.rangeEnd : head;
                }
                if (start >= 0 && end >= 0) {
                    // A handle can be dragged past the other one. The swap affects the drawing
                    // only; the working marks keep their order.
                    if (end < start)
                        std::swap(start, end);
                    const int xs = RulerX(start + offset);
                    const int xe = RulerX(end + offset);
                    // The start handle ends at its mark and the end handle begins at its own, so
                    // they do not cover each other when both marks are equal. HitTest shifts its
                    // zones by 8 pixels to match.
                    if (st.rangeStartImage.IsOk())
                        dc.DrawBitmap(st.rangeStartImage, xs - st.rangeStartImage.GetWidth() + 1,
                                      26 - st.rangeStartImage.GetHeight(), true);
                    if (st.rangeEndImage.IsOk())
                        dc.DrawBitmap(st.rangeEndImage, xe, 26 - st.rangeEndImage.GetHeight(), true);
                }
                if (head >= 0) {
                    const int x = RulerX(head + offset);
                    const wxBitmap& image = st.removing ? st.removingImage : st.playHeadImage;
                    if (image.IsOk())
                        dc.DrawBitmap(image, x - image.GetWidth() / 2 + 1, 26 - image.GetHeight(), true);
                    if (marks.state == 1 || marks.paused) {
                        const wxString text = kxFormatTimeCode(int(head), true);
                        const wxSize ts = dc.GetTextExtent(text);
                        dc.SetPen(wxPen(wxColour(16, 16, 16)));
                        dc.SetBrush(wxBrush(wxColour(64, 64, 64)));
                        dc.SetTextForeground(*wxWHITE);
                        // The time box goes to the right of the head unless it would leave the
                        // panel. With a width of 800 and a text of 60, a head at 720 gives 802, so
                        // the box is drawn on the left, from 638.
                        if (x + ts.x + 22 < w) {
                            dc.DrawRectangle(x + 18, 0, ts.x + 4, ts.y);
                            dc.DrawText(text, x + 20, 0);
                        }
                        else {
                            dc.DrawRectangle(x - ts.x - 22, 0, ts.x + 4, ts.y);
                            dc.DrawText(text, x - ts.x - 20, 0);
                        }
                    }
                }
            }
            if (graph && document) {
                dc.SetTextForeground(*wxWHITE);
                // Labels are cached with their measured size, which holds because the font is the
                // same at each paint. Emptying the cache above 4096 entries limits its memory.
                if (st.markLabels.size() > 4096)
                    st.markLabels.clear();
                for (const long t : graph->TakeRulerMarks()) {
                    auto label = st.markLabels.find(t);
                    if (label == st.markLabels.end()) {
                        wxString text = kxFormatTimeCode(int(t), true);
                        const wxSize extent = dc.GetTextExtent(text);
                        label = st.markLabels.emplace(t, std::make_pair(std::move(text), extent)).first;
                    }
                    const wxString& text = label->second.first;
                    const wxSize& ts = label->second.second;
                    // These times are already on the axis, so no slide offset is added. The left
                    // margin is missing here and comes in as the 5 pixels added at each drawing
                    // call.
                    const int x = int(std::lround(t / 1000.0 * pps)) - ScrollX();
                    dc.SetPen(wxPen(wxColour(16, 16, 16)));
                    dc.SetBrush(wxBrush(wxColour(64, 64, 64)));
                    dc.DrawRectangle(x + 5, 26 - ts.y, ts.x + 4, ts.y);
                    dc.SetPen(*wxRED_PEN);
                    dc.DrawLine(x + 5, 1, x + 5, 25);
                    dc.DrawText(text, x + 7, 26 - ts.y);
                }
            }
            dc.SelectObject(wxNullBitmap);
        }
    }
    if (st.buffer.IsOk())
        target.DrawBitmap(st.buffer, 0, 0);
}

// Reports what lies under the point: 3 the play head, 1 the start handle, 2 the end handle, 0 none
// of them. The time is the mark's own, or the pointer's when no mark is hit, and -1 without a
// document or slide item. The grab is the pointer's signed distance from the mark.
void CKXRulerPanel::HitTest(const wxPoint& point, int* mode, wxInt64* time, int* grab) const
{
    *mode = 0;
    *grab = 0;
    *time = -1;
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!graph || !graph->GetSlideItem() || !document)
        return;
    const int a = point.x + ScrollX() - kRulerLeftMargin;
    const wxInt64 c = graph->GetSlideOffset();
    *time = graph->XToMs(a) - c;
    const KXTimelineMarks marks = document->GetTimelineMarks();
    if (marks.state != 1 && marks.state != 2)
        return;
    const wxInt64 head = marks.state == 1 ? marks.position : marks.playback;
    const wxInt64 start = marks.rangeStart >= 0 ? marks.rangeStart : head;
    const wxInt64 end = marks.rangeEnd >= 0 ? marks.rangeEnd : head;
    const auto x = [&](wxInt64 t) { return graph->MsToX(int(c + t)); };
    // The head is tested first because it shares its place with unset range marks. With all three
    // at 100, the head takes 93 to 107, the start handle keeps 85 to 92 and the end handle 108 to
    // 115.
    if (head >= 0 && std::abs(x(head) - a) < 8) {
        *mode = 3;
        *time = head;
        *grab = a - x(head);
    }
    else if (start >= 0 && std::abs(x(start) - 8 - a) < 8) {
        *mode = 1;
        *time = start;
        *grab = a - x(start);
    }
    else if (end >= 0 && std::abs(x(end) + 8 - a) < 8) {
        *mode = 2;
        *time = end;
        *grab = a - x(end);
    }
}

// Starts a drag: takes the mouse, copies the document's range into the working marks, decides what
// is dragged and gathers the positions to snap to.
void CKXRulerPanel::OnLeftDown(wxMouseEvent& event)
{
    KXRulerState& st = *m_state;
    st.dragMode = 0;
    st.removing = false;
    st.dirty = false;
    if (m_window && m_window->GetView())
        m_window->GetView()->SetFocus();
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!graph || !graph->GetSlideItem() || !document || !graph->GetCurrentSlide())
        return;
    if (!HasCapture())
        CaptureMouse();
    // Saved before the press overwrites it, because a shift-click needs the earlier position as
    // its anchor.
    const wxInt64 old = st.position;
    int mode = 0;
    wxInt64 time = -1;
    HitTest(event.GetPosition(), &mode, &time, &st.grab);
    st.dragMode = mode;
    const KXTimelineMarks marks = document->GetTimelineMarks();
    st.rangeStart = marks.rangeStart;
    st.rangeEnd = marks.rangeEnd;
    // A press on the head alone changes nothing, so it is not marked for pushing. Elsewhere a time
    // outside the slide becomes -1, which unsets the play head.
    if (mode != 3) {
        st.dirty = true;
        if (time > graph->GetCurrentSlide()->GetDuration() || time < 0)
            time = -1;
    }
    // The press already puts the play head where it hit: on a grabbed mark, a handle's
    // mark, or the time clicked.
    st.position = time;
    // A click that hits no mark goes on as a drag of the play head, with a grab of 0.
    if (mode == 0) {
        st.dragMode = 3;
        if (event.ShiftDown() && old >= 0 && time >= 0) {
            if (st.rangeStart < 0)
                st.rangeStart = old;
            if (st.rangeEnd < 0)
                st.rangeEnd = old;
            // The shift-click moves one edge. With no range and an old position of 2000, clicking
            // 5000 gives 2000 to 5000. A later click at 3000 then moves the upper edge, but it
            // would move the lower one if the old position were 2000.
            wxInt64& lo = st.rangeStart <= st.rangeEnd ? st.rangeStart : st.rangeEnd;
            wxInt64& hi = st.rangeStart <= st.rangeEnd ? st.rangeEnd : st.rangeStart;
            if (time > hi || (time > lo && old != lo))
                hi = time;
            else
                lo = time;
        }
    }
    m_snaps.clear();
    KXSnapPositions xs;
    for (int i = 0; i < graph->GetItemCount(); ++i)
        graph->GetItem(i)->CollectSnapPositions(&xs, nullptr, 0);
    for (const int x : xs)
        m_snaps.insert(x);
    // A dragged handle can snap to the opposite mark, or to the head when that mark is unset. A
    // dragged head can snap to both marks, but only when both are set.
    const wxInt64 head = marks.state == 1 ? marks.position : marks.playback;
    if (st.dragMode == 1)
        m_snaps.insert(int(marks.rangeEnd >= 0 ? marks.rangeEnd : head));
    else if (st.dragMode == 2)
        m_snaps.insert(int(marks.rangeStart >= 0 ? marks.rangeStart : head));
    else if (marks.rangeStart >= 0 && marks.rangeEnd >= 0) {
        m_snaps.insert(int(marks.rangeStart));
        m_snaps.insert(int(marks.rangeEnd));
    }
    Refresh(false);
}

void CKXRulerPanel::OnMotion(wxMouseEvent& event)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    CKXSlide* slide = graph ? graph->GetCurrentSlide() : nullptr;
    if (!graph || !graph->GetSlideItem() || !document || !slide)
        return;
    KXRulerState& st = *m_state;
    const double pps = graph->GetPixelsPerSecond();
    // Subtracting the grab keeps the mark from jumping to the pointer. With scroll, grab and slide
    // offset at 0 and 50 pixels per second, x = 105 gives 2000 ms.
    wxInt64 t = std::lround((event.GetX() + ScrollX() - st.grab - kRulerLeftMargin) / pps * 1000.0) -
                graph->GetSlideOffset();
    t = std::clamp<wxInt64>(t, 0, slide->GetDuration());
    st.hover = t;
    if (st.dragMode == 0 || !event.LeftIsDown())
        return;
    m_snapped = false;
    if (graph->IsSnapEnabled() && !event.ControlDown() && !m_snaps.empty()) {
        // Compares the first snap position at or after t with the one before it; a tie goes to the
        // earlier. With 1000 and 2000 and t = 1400 the choice is 1000, taken only if 400 is below
        // the snap distance. Holding Ctrl turns snapping off.
        auto next = m_snaps.lower_bound(int(t));
        wxInt64 best = -1;
        if (next != m_snaps.end())
            best = *next;
        if (next != m_snaps.begin()) {
            const wxInt64 before = *std::prev(next);
            if (best < 0 || t - before <= best - t)
                best = before;
        }
        if (best >= 0 && std::abs(best - t) < graph->GetSnapDistance()) {
            t = best;
            m_snapped = true;
        }
    }
    st.dirty = true;
    const KXTimelineMarks marks = document->GetTimelineMarks();
    const wxInt64 head = marks.state == 1 ? marks.position : marks.playback;
    if (st.dragMode == 3) {
        st.position = t;
        // Removal is only a preview until the release: moving back up to the ruler clears it
        // again.
        const bool removing = event.GetY() > kRulerRemoveDepth;
        if (removing != st.removing) {
            st.removing = removing;
        }
    }
    else if (st.dragMode == 1) {
        // The opposite mark is fixed by the first move and then stays, while the head follows the
        // handle. With the head at 3000 and no range, dragging the start to 1000 gives the range
        // 1000 to 3000 and the head at 1000.
        if (st.rangeEnd < 0)
            st.rangeEnd = marks.rangeEnd >= 0 ? marks.rangeEnd : head;
        st.rangeStart = t;
        st.position = t;
    }
    else if (st.dragMode == 2) {
        if (st.rangeStart < 0)
            st.rangeStart = marks.rangeStart >= 0 ? marks.rangeStart : head;
        st.rangeEnd = t;
        st.position = t;
    }
    Refresh(false);
}

void CKXRulerPanel::OnLeftUp(wxMouseEvent&)
{
    KXRulerState& st = *m_state;
    if (st.dragMode == 3 && st.removing) {
        // Dragged off the ruler: the play head goes.
        st.position = -1;
        st.dirty = true;
    }
    st.dragMode = 0;
    st.removing = false;
    // The flag is cleared before the push, and dirty is set so that the graph hears of it. If a
    // snapped drag leaves all three marks at one time, the empty range is unset.
    if (m_snapped) {
        m_snapped = false;
        if (st.rangeStart == st.rangeEnd && st.rangeEnd == st.position)
            st.rangeStart = st.rangeEnd = -1;
        st.dirty = true;
    }
    if (HasCapture())
        ReleaseMouse();
    // Since dragMode is now 0, Paint reads the document again, so the final marks must reach it
    // before the repaint.
    PushMarks();
    Refresh(false);
}

// Puts the play head at the pointer and drops the range. Nothing is pushed here: the dirty flag
// leaves that to the next release or idle event.
void CKXRulerPanel::OnLeftDClick(wxMouseEvent& event)
{
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    if (!graph)
        return;
    KXRulerState& st = *m_state;
    st.dirty = true;
    st.position = std::lround((ScrollX() + event.GetX() - kRulerLeftMargin) / graph->GetPixelsPerSecond() * 1000);
    if (graph->GetSlideItem() && graph->GetCurrentSlide()) {
        st.position -= graph->GetSlideOffset();
        if (st.position > graph->GetCurrentSlide()->GetDuration() || st.position < 0)
            st.position = -1;
        st.rangeStart = st.rangeEnd = -1;
    }
    if (m_window && m_window->GetView())
        m_window->GetView()->SetFocus();
}

// wxWidgets requires this handler in a window that captures the mouse. The capture is already
// gone, so it is not released here, and the head is kept even if it was about to be removed.
void CKXRulerPanel::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    KXRulerState& st = *m_state;
    st.dragMode = 0;
    if (st.removing) {
        st.removing = false;
        Refresh(false);
    }
    if (m_snapped) {
        m_snapped = false;
        st.dirty = true;
    }
}

// Several moves between two idle events end in a single update of the document and the view.
void CKXRulerPanel::OnIdle(wxIdleEvent& event)
{
    PushMarks();
    event.Skip();
}

void CKXRulerPanel::PushMarks()
{
    KXRulerState& st = *m_state;
    if (!st.dirty)
        return;
    // Cleared before the setters run, so a nested call returns at once. Without a graph, slide
    // item or document the change is dropped, not kept for later.
    st.dirty = false;
    CKXTimeLineSceneGraph* graph = m_window ? m_window->GetGraph() : nullptr;
    KXCommandDocument* document = graph ? graph->GetDocument() : nullptr;
    if (!graph || !graph->GetSlideItem() || !document)
        return;
    graph->SetPlayHeadSnapped(m_snapped);
    document->SetTimelineRange(st.rangeStart, st.rangeEnd);
    document->SetTimelinePosition(st.position, -1);
    if (m_window->GetView())
        m_window->GetView()->Refresh(false);
}
