// The mouse events a capture keeps for the cursor path: moves of more than a few pixels,
// presses and shape changes, in time order. The recorder thread adds them while the capture
// runs; afterwards the data processor thins the list out and builds cursor paths from it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class KXCursorShape;

struct KXCursorEvent
{
    const KXCursorShape* shape = nullptr; // shared through KXCursorShapeList
    int x = 0;
    int y = 0;
    int time = 0;                // capture time, ms
    std::uint8_t state = 0;      // events of different states are never merged
    std::uint8_t keep = 0;       // must stay a stop
    int kind = 0;                // 0 move, 1 left click, 2 further click, 3 right click, 4 left double click
};

// The system's double-click time in ms. The GUI thread reads it from the toolkit (GTK's
// setting) and hands it in; any thread reads it. Until then, and for values below 50 ms, it
// is 400 ms.
void kxSetDoubleClickTime(int ms);
int kxGetDoubleClickTime();

class KXCursorEventList
{
public:
    KXCursorEventList() = default;
    KXCursorEventList(const KXCursorEventList&) = delete;
    KXCursorEventList& operator=(const KXCursorEventList&) = delete;

    // Takes the event and answers the one that holds it in the list: an event at a time
    // already listed overwrites that entry, and a left click close in time and place to an
    // earlier left click turns that one into a double click instead.
    KXCursorEvent* Add(std::unique_ptr<KXCursorEvent> event);
    // Overwrites the last event (while the capture is told to replace); Add while the list
    // holds at most one.
    KXCursorEvent* ReplaceLast(std::unique_ptr<KXCursorEvent> event);
    void Clear();
    // A copy of the latest event, taken under the lock while recording goes on.
    bool GetLast(KXCursorEvent& event);
    // Drops events lying within tolerance pixels of the line between their neighbours, and
    // events standing where both neighbours stand. Takes no lock: only once recording ended.
    void Simplify(double tolerance);

    // Unlocked views for after recording.
    const std::map<int, std::unique_ptr<KXCursorEvent>>& GetEvents() const { return m_events; }
    size_t GetCount() const { return m_events.size(); }

private:
    KXCursorEvent* AddLocked(std::unique_ptr<KXCursorEvent> event);

    std::mutex m_lock; // guards m_events while recording
    std::map<int, std::unique_ptr<KXCursorEvent>> m_events;
};
