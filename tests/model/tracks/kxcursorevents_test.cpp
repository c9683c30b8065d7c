// Recorded cursor events: one event per moment, double clicks, and thinning a recording out.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "model/tracks/kxcursorevents.h"

namespace {

// The keep flag is stored as a number, so the bool is turned into 1 or 0.
std::unique_ptr<KXCursorEvent> Event(int time, int x, int y, int kind = 0, bool keep = false)
{
    auto event = std::make_unique<KXCursorEvent>();
    event->time = time;
    event->x = x;
    event->y = y;
    event->kind = kind;
    event->keep = keep ? 1 : 0;
    return event;
}

// Reads the keys of the list, not the time inside each event. The two can differ after
// ReplaceLast, which keeps the key and swaps the event.
std::vector<int> Times(const KXCursorEventList& list)
{
    std::vector<int> times;
    for (const auto& [time, event] : list.GetEvents())
        times.push_back(time);
    return times;
}

// Restores the double-click time the tests change.
class CursorEvents : public ::testing::Test
{
protected:
    // The time is set through a free function and outlives the fixture, so without this a test
    // would pass its setting on to the next one.
    void TearDown() override { kxSetDoubleClickTime(0); }
};

} // namespace

// The clicks are 200 ms and at most 2 pixels apart, so the second is folded into the first: its
// kind goes from 1 to 4 and the entry stays at 1000. Both limits are then broken one at a time,
// the distance with 6 pixels and the time with 501 ms against 500.
TEST_F(CursorEvents, TwoClicksWithinTheDoubleClickTimeMergeIntoOne)
{
    kxSetDoubleClickTime(500);
    KXCursorEventList list;
    KXCursorEvent* first = list.Add(Event(1000, 50, 50, 1));
    KXCursorEvent* second = list.Add(Event(1200, 52, 51, 1));
    EXPECT_EQ(second, first) << "the second click is the first, now a double click";
    EXPECT_EQ(first->kind, 4);
    EXPECT_EQ(Times(list), std::vector<int>{1000});

    KXCursorEventList apart;
    apart.Add(Event(1000, 50, 50, 1));
    apart.Add(Event(1200, 56, 50, 1));
    EXPECT_EQ(apart.GetCount(), 2u) << "6 pixels apart";

    KXCursorEventList late;
    late.Add(Event(1000, 50, 50, 1));
    late.Add(Event(1501, 50, 50, 1));
    EXPECT_EQ(late.GetCount(), 2u);
}

// With 400 in force the click at 390 merges into the one at 0, while 1410 comes 410 after 1000 and
// stays an event of its own.
TEST_F(CursorEvents, ADoubleClickTimeBelow50CountsAs400)
{
    kxSetDoubleClickTime(10);
    EXPECT_EQ(kxGetDoubleClickTime(), 400);
    KXCursorEventList list;
    list.Add(Event(0, 5, 5, 1));
    list.Add(Event(390, 5, 5, 1));
    list.Add(Event(1000, 5, 5, 1));
    list.Add(Event(1410, 5, 5, 1));
    EXPECT_EQ(Times(list), (std::vector<int>{0, 1000, 1410}));
}

TEST_F(CursorEvents, OneEventPerMomentAndReplacingTheLast)
{
    KXCursorEventList list;
    KXCursorEvent* stored = list.Add(Event(100, 1, 1));
    // The stored object is overwritten in place, so pointers handed out by an earlier Add stay
    // usable.
    EXPECT_EQ(list.Add(Event(100, 7, 8)), stored) << "a second event at the same time overwrites";
    EXPECT_EQ(stored->x, 7);
    list.Add(Event(200, 2, 2));
    KXCursorEvent* last = list.ReplaceLast(Event(250, 9, 9));
    EXPECT_EQ(Times(list), (std::vector<int>{100, 200})) << "the entry keeps its time";
    EXPECT_EQ(last->x, 9);
    // The event carries its own time 250 while its entry is still filed under 200.
    EXPECT_EQ(last->time, 250);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    list.ReplaceLast(Event(5, 0, 0));
    EXPECT_EQ(Times(list), std::vector<int>{5}) << "an empty list adds";
}

TEST_F(CursorEvents, SimplifyDropsWhatLiesOnTheLine)
{
    struct Case
    {
        const char* what;
        // A function instead of a ready list, because events held by unique_ptr cannot be copied
        // out of an initializer list. Lambdas without captures convert to this pointer type.
        std::vector<std::unique_ptr<KXCursorEvent>> (*events)();
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"a point on a straight line goes",
         [] {
             std::vector<std::unique_ptr<KXCursorEvent>> v;
             v.push_back(Event(0, 0, 0));
             v.push_back(Event(10, 50, 2));
             v.push_back(Event(20, 100, 0));
             return v;
         },
         {0, 20}},
        {"unless it must stay",
         [] {
             std::vector<std::unique_ptr<KXCursorEvent>> v;
             v.push_back(Event(0, 0, 0));
             v.push_back(Event(10, 50, 0, 0, true));
             v.push_back(Event(20, 100, 0));
             return v;
         },
         {0, 10, 20}},
        {"standing still collapses",
         [] {
             std::vector<std::unique_ptr<KXCursorEvent>> v;
             for (int t : {0, 10, 20, 30})
                 v.push_back(Event(t, 4, 4));
             return v;
         },
         {0, 30}},
        {"a move away and back keeps the turn",
         [] {
             std::vector<std::unique_ptr<KXCursorEvent>> v;
             v.push_back(Event(0, 4, 4));
             v.push_back(Event(10, 4, 4));
             // The event at 10 lies on the line too, but it marks where the standing still ends.
             // Without it the move would seem to start at 0.
             v.push_back(Event(20, 90, 4));
             return v;
         },
         {0, 10, 20}},
        {"a corner stays",
         [] {
             std::vector<std::unique_ptr<KXCursorEvent>> v;
             v.push_back(Event(0, 0, 0));
             v.push_back(Event(10, 100, 0));
             v.push_back(Event(20, 100, 100));
             return v;
         },
         {0, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KXCursorEventList list;
        for (auto& event : c.events())
            list.Add(std::move(event));
        // With 5 as the tolerance, the point (50, 2) is 2 pixels off the line and goes, while the
        // corner (100, 0) is about 71 pixels from the diagonal and stays.
        list.Simplify(5);
        EXPECT_EQ(Times(list), c.kept);
    }

    KXCursorEventList states;
    states.Add(Event(0, 0, 0));
    // The point lies exactly on the line, so only its different state can keep it.
    auto middle = Event(10, 50, 0);
    middle->state = 1;
    states.Add(std::move(middle));
    states.Add(Event(20, 100, 0));
    states.Simplify(5);
    EXPECT_EQ(states.GetCount(), 3u) << "events of different states are never merged";
}
