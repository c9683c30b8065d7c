// Editing a cursor path by time: splitting one stop's segment, and taking a time range out
// of a path. Both keep the visible motion: a split stop lies on the curve at that moment and
// the two halves of a curve draw the same curve as the whole.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/kxgeometry.h"
#include "model/tracks/kxcursorpath.h"

namespace {

double Distance(const wxPoint& a, const wxPoint& b)
{
    return kxDistance(a.x, a.y, b.x, b.y);
}

double Direction(const wxPoint& from, const wxPoint& to)
{
    return std::atan2(double(to.y) - from.y, double(to.x) - from.x);
}

wxPoint Lerp(const wxPoint& a, const wxPoint& b, double u)
{
    return wxPoint(kxRoundHalfAway(a.x + u * (b.x - a.x)), kxRoundHalfAway(a.y + u * (b.y - a.y)));
}

// Times from files may be any int: sums are taken in 64 bits and stored back clamped.
int Clamped(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

std::unique_ptr<CKXCursor> CKXCursor::SplitAt(const CKXCursor* next, int t, int moveDuration)
{
    if (t < 0)
        return nullptr;
    const std::int64_t move = moveDuration < 0 ? GetMoveDuration(next) : moveDuration;
    const std::int64_t start = m_startDuration;
    std::unique_ptr<CKXCursor> split;
    if (t <= start) {
        // In the starting wait: this stop reaches the new one, at the same place, at once.
        split = Clone();
        split->m_startDuration = Clamped(start - t);
        if (!next) {
            split->m_stopDuration = 0;
            split->m_duration = -1;
        }
        m_startDuration = t;
        m_stopDuration = 0;
        m_duration = -1;
        if (m_click) {
            if (t < m_click->GetTime()) {
                split->m_click->SetTime(Clamped(std::int64_t(m_click->GetTime()) - t));
                SetClickPoint(nullptr);
            } else {
                split->SetClickPoint(nullptr);
            }
        }
    } else if (next && t - start < move) {
        const std::int64_t moved = t - start;
        const wxPoint p0 = m_position;
        const wxPoint p2 = next->m_position;
        const wxPoint c = GetControlPoint(next);
        split = Clone();
        split->m_startDuration = 0;
        m_stopDuration = 0;
        split->m_duration = Clamped(move - moved);
        m_duration = Clamped(moved);
        split->SetClickPoint(nullptr);

        const double u = kxEaseInOutQuad(double(moved) / double(move), 0, 1, 1);
        const wxPoint2DDouble on = kxCursorCurvePoint(p0, c, p2, u);
        const wxPoint n(kxRoundHalfAway(on.m_x), kxRoundHalfAway(on.m_y));
        split->m_position = n;
        // Each half is again a quadratic curve; its control point follows from splitting the
        // control polygon at u, and is stored as angle and radius against the half's end.
        const wxPoint c1 = Lerp(p0, c, u);
        if (Distance(c1, n) > 0.0001 && Distance(p0, n) > 0.0001) {
            SetCurveRadius(Distance(c1, n) / Distance(p0, n));
            SetCurveAngle(Direction(n, c1) - Direction(n, p0));
        } else {
            SetCurveRadius(0.5);
        }
        const wxPoint c2 = Lerp(c, p2, u);
        if (Distance(c2, p2) > 0.0001 && Distance(n, p2) > 0.0001) {
            split->SetCurveRadius(Distance(c2, p2) / Distance(n, p2));
            split->SetCurveAngle(Direction(p2, c2) - Direction(p2, n));
        } else {
            split->SetCurveRadius(0.5);
            split->m_angle = m_angle;
        }
    } else if (next) {
        // In the wait at the next stop's place.
        const std::int64_t waited = t - start - move;
        if (m_stopDuration < waited)
            return nullptr;
        split = Clone();
        split->m_position = next->m_position;
        split->m_startDuration = Clamped(m_stopDuration - waited);
        split->m_stopDuration = 0;
        split->m_duration = -1;
        split->SetCurveRadius(0.5);
        m_stopDuration = Clamped(waited);
        split->SetClickPoint(nullptr);
    } else {
        // Past the last stop's wait: only a path that shows it to the end still has it there.
        if (!m_path || !m_path->GetShowToEnd())
            return nullptr;
        split = Clone();
        split->m_startDuration = 0;
        split->m_stopDuration = 0;
        split->m_duration = -1;
        m_startDuration = t;
        m_stopDuration = 0;
        m_duration = -1;
        split->SetClickPoint(nullptr);
    }
    // It shows what it inherits from the earlier stops, which is this stop's image.
    split->SetImage(nullptr);
    return split;
}

std::unique_ptr<CKXCursorPath> CKXCursorPath::ExtractRange(int a, int b, int keepUntil, bool cut)
{
    a = std::max(a, 0);
    if (a >= b)
        return nullptr;
    auto range = std::make_unique<CKXCursorPath>();
    range->m_showMode = m_showMode;
    range->m_highlight = m_highlight;
    range->m_showToEnd = false;

    bool clearShowToEnd = false;
    bool foundFirst = false;
    CKXResourceItemInfo* lastImage = nullptr;
    CKXResourceItemInfo* startImage = nullptr;
    std::int64_t e = 0;
    size_t i = 0;
    while (i < m_stops.size()) {
        CKXCursor* x = m_stops[i].get();
        CKXCursor* y = i + 1 < m_stops.size() ? m_stops[i + 1].get() : nullptr;
        if (x->GetImage())
            lastImage = x->GetImage();
        int move = 0;
        std::int64_t f = 0;
        if (y) {
            move = x->GetMoveDuration(y);
            f = e + x->GetStartTime() + move + std::int64_t(x->GetStopTime());
        } else {
            f = e + x->GetStartTime();
            if (m_showToEnd && f < b)
                f = b;
            if (cut && m_showToEnd && a >= e) {
                x->SetStartTime(Clamped(keepUntil - e));
                clearShowToEnd = true;
            }
        }
        bool isFirst = false;
        if (!foundFirst) {
            if (f <= a) {
                e = f;
                ++i;
                continue;
            }
            foundFirst = isFirst = true;
            // The image in effect at the range start.
            startImage = lastImage;
        }
        const bool endsRange = !y || f >= b;

        CKXCursor* n = nullptr;
        bool xGone = false;   // x was deleted (cut of a stop with nothing left before a)
        bool skipNext = false; // a joining stop was put after x and stays in this path
        if (isFirst) {
            std::unique_ptr<CKXCursor> split;
            if (cut) {
                split = x->SplitAt(y, Clamped(a - e), move);
            } else {
                // A copy on this path, so the split sees the show-to-end flag, but not in it.
                std::unique_ptr<CKXCursor> copy = x->Clone();
                copy->SetPath(this);
                split = copy->SplitAt(y, Clamped(a - e), move);
                copy->SetPath(nullptr);
            }
            if (!split) {
                foundFirst = false;
                e = f;
                ++i;
                continue;
            }
            split->SetImage(startImage);
            n = range->InsertCursor(std::move(split), -1);
            if (cut) {
                const std::int64_t left = std::int64_t(x->GetMoveDuration(n)) + x->GetStopTime() +
                                          x->GetStartTime();
                if (left == 0) {
                    RemoveCursor(x);
                    xGone = true;
                } else if (y) {
                    if (x->GetPosition() == n->GetPosition() && n->GetPosition() == y->GetPosition()) {
                        x->SetDuration(0);
                    } else {
                        // Ends x's shortened move where the range began; from there the path
                        // jumps on to what follows the range.
                        std::unique_ptr<CKXCursor> join = n->Clone();
                        join->SetStartTime(0);
                        join->SetStopTime(0);
                        join->SetDuration(0);
                        join->SetImage(nullptr);
                        join->SetClickPoint(nullptr);
                        InsertCursor(std::move(join), int(i) + 1);
                        skipNext = true;
                    }
                } else {
                    x->SetDuration(0);
                }
            }
        }

        if (endsRange) {
            // g: what plays from the range's last segment start on; split at the range end.
            std::unique_ptr<CKXCursor> ownG;
            CKXCursor* g = n;
            if (!g) {
                ownG = x->Clone();
                g = ownG.get();
            }
            g->SetPath(this);
            std::unique_ptr<CKXCursor> tail = n ? g->SplitAt(y, Clamped(std::int64_t(b) - a), g->GetMoveDuration(y))
                                                : g->SplitAt(y, Clamped(b - e), move);
            g->SetPath(range.get());
            if (ownG)
                range->InsertCursor(std::move(ownG), -1);
            if (tail || range->GetCount() <= 1) {
                std::unique_ptr<CKXCursor> closing = (tail ? tail.get() : g)->Clone();
                closing->SetClickPoint(nullptr);
                closing->SetImage(nullptr);
                closing->SetStartTime(0);
                range->InsertCursor(std::move(closing), -1);
            }
            if (cut) {
                // What follows the range in this path. A joining stop stays in front of it, so
                // the cursor reaches the range start, jumps to the range end and goes on.
                const int nextIndex = xGone ? int(i) : int(i) + 1 + (skipNext ? 1 : 0);
                CKXCursor* after = GetCursor(nextIndex);
                if (tail) {
                    if (after && after->GetPosition() == tail->GetPosition()) {
                        after->SetStartTime(Clamped(std::int64_t(after->GetStartTime()) +
                                                        tail->GetStopTime() + tail->GetStartTime()));
                    } else if (n && n->GetPosition() == tail->GetPosition() && nextIndex > 0) {
                        CKXCursor* before = GetCursor(nextIndex - 1);
                        before->SetStartTime(Clamped(std::int64_t(before->GetStartTime()) +
                                                         tail->GetStopTime() + tail->GetStartTime()));
                        before->SetDuration(tail->GetDuration());
                    } else {
                        if (lastImage != startImage || nextIndex == 0)
                            tail->SetImage(lastImage);
                        InsertCursor(std::move(tail), nextIndex);
                    }
                }
                if (!n && !xGone)
                    RemoveCursor(x);
            }
            break;
        }

        if (!isFirst) {
            // Wholly inside the range.
            if (cut) {
                range->InsertCursor(RemoveCursor(x), -1);
                xGone = true;
            } else {
                range->InsertCursor(x->Clone(), -1);
            }
        }
        e = f;
        i += (xGone ? 0 : 1) + (skipNext ? 1 : 0);
    }

    if (clearShowToEnd)
        m_showToEnd = false;
    // A path never ends with a single stop.
    if (m_stops.size() == 1) {
        std::unique_ptr<CKXCursor> twin = m_stops.front()->Clone();
        twin->SetClickPoint(nullptr);
        twin->SetImage(nullptr);
        twin->SetStartTime(0);
        twin->SetStopTime(0);
        twin->SetDuration(-1);
        InsertCursor(std::move(twin), -1);
    }
    if (range->GetCount() <= 1)
        return nullptr;
    CKXCursor* first = range->GetFirstCursor();
    first->SetStartTime(Clamped(std::int64_t(first->GetStartTime()) + a));
    return range;
}
