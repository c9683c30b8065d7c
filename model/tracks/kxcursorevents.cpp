/*
 * Collects cursor samples in a map ordered by time, with one event per moment, and thins them out
 * afterwards. Add and ReplaceLast take the lock and share AddLocked, which also folds two close
 * presses into one event. Simplify then removes samples that the path between their neighbours
 * already describes.
 */
#include "model/tracks/kxcursorevents.h"

#include <atomic>
#include <iterator>

#include "core/kxgeometry.h"

namespace {

// A lone number that guards no other data, so relaxed access is enough.
std::atomic<int> g_doubleClickTime{400};

} // namespace

void kxSetDoubleClickTime(int ms)
{
    g_doubleClickTime.store(ms, std::memory_order_relaxed);
}

int kxGetDoubleClickTime()
{
    const int ms = g_doubleClickTime.load(std::memory_order_relaxed);
    // Values below 50 count as unusable: 49 gives 400, 50 stays 50.
    return ms < 50 ? 400 : ms;
}

KXCursorEvent* KXCursorEventList::Add(std::unique_ptr<KXCursorEvent> event)
{
    std::lock_guard lock(m_lock);
    return AddLocked(std::move(event));
}

// The caller must hold m_lock. The returned event can be an earlier one than was passed in, when
// the two were merged.
KXCursorEvent* KXCursorEventList::AddLocked(std::unique_ptr<KXCursorEvent> event)
{
    if (!event)
        return nullptr;
    auto [it, added] = m_events.try_emplace(event->time);
    if (!added && it->second)
        *it->second = *event; // one event per moment: the later sample wins
    else
        it->second = std::move(event);
    KXCursorEvent* current = it->second.get();
    // The earlier event must be of kind 1, so a third press after a merge stays separate. Offsets
    // of 3 and 3 give 18 and merge; 3 and 4 give 25 and do not.
    if ((current->kind == 1 || current->kind == 4) && it != m_events.begin()) {
        KXCursorEvent* earlier = std::prev(it)->second.get();
        if (earlier && earlier->kind == 1 &&
            kxDistanceSquared(wxPoint(earlier->x, earlier->y), wxPoint(current->x, current->y)) < 25 &&
            std::int64_t(current->time) - earlier->time <= kxGetDoubleClickTime()) {
            earlier->kind = 4;
            m_events.erase(it);
            return earlier;
        }
    }
    return current;
}

KXCursorEvent* KXCursorEventList::ReplaceLast(std::unique_ptr<KXCursorEvent> event)
{
    std::lock_guard lock(m_lock);
    if (!event)
        return nullptr;
    // With at most one event there is no later sample to overwrite, so the new one is added.
    // AddLocked is used as the lock is already held.
    if (m_events.size() <= 1)
        return AddLocked(std::move(event));
    auto& last = std::prev(m_events.end())->second;
    if (!last) {
        last = std::move(event);
        return last.get();
    }
    *last = *event;
    return last.get();
}

void KXCursorEventList::Clear()
{
    std::lock_guard lock(m_lock);
    m_events.clear();
}

bool KXCursorEventList::GetLast(KXCursorEvent& event)
{
    std::lock_guard lock(m_lock);
    if (m_events.empty() || !std::prev(m_events.end())->second)
        return false;
    // Copied out under the lock, so the caller holds no pointer into the list.
    event = *std::prev(m_events.end())->second;
    return true;
}

void KXCursorEventList::Simplify(double tolerance)
{
    if (m_events.size() < 3)
        return;
    auto a = m_events.begin();
    auto b = std::next(a);
    auto c = std::next(b);
    while (c != m_events.end()) {
        const KXCursorEvent* ea = a->second.get();
        const KXCursorEvent* eb = b->second.get();
        const KXCursorEvent* ec = c->second.get();
        bool drop = false;
        if (ea && eb && ec && !eb->keep && ea->state == eb->state && eb->state == ec->state) {
            const bool movedFromA = eb->x != ea->x || eb->y != ea->y;
            // A sample at a's place is dropped only if c is there too. If c has moved, b marks
            // when the movement began, and without it the pause would turn into a slow drift.
            const bool standsStill = !movedFromA && eb->x == ec->x && eb->y == ec->y;
            drop = standsStill ||
                   (movedFromA && kxDistanceToSegment(eb->x, eb->y, ea->x, ea->y, ec->x, ec->y) <= tolerance);
        }
        if (drop) {
            // Erasing from a map leaves the other iterators valid. The anchor a stays, so the next
            // sample is measured from the last one kept.
            m_events.erase(b);
            b = c;
            ++c;
        } else {
            a = b;
            b = c;
            ++c;
        }
    }
}
