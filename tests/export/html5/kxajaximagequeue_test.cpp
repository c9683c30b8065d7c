// The export's image workers: outcomes come back in push order whatever order the jobs end
// in, a stop ends the handing-on, and the jobs held stay within the budget.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "export/html5/kxajaximagequeue.h"

namespace {

// Job k may end only once job k + 1 has: the last job pushed ends first.
class ReverseGate
{
public:
    // Jobs count from 0, so with a count of 4 job 3 passes first and job 0 last.
    explicit ReverseGate(int count) : m_next(count - 1) {}
    int Run(int k)
    {
        std::unique_lock lock(m_mutex);
        // Holds a worker until its turn comes. All the jobs must be running at once: if the one
        // whose turn it is has not started, the others wait for good.
        m_changed.wait(lock, [&] { return m_next == k; });
        m_ended.push_back(k);
        --m_next;
        m_changed.notify_all();
        return k * 10;
    }
    std::vector<int> Ended()
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_next;
    std::vector<int> m_ended;
};

} // namespace

TEST(AjaxImageQueue, OutcomesComeInPushOrderAndAStopEndsTheRest)
{
    for (const int stopAt : {-1, 1}) {
        SCOPED_TRACE(stopAt);
        ReverseGate gate(4);
        std::vector<int> handed;
        bool pushed = true;
        {
            // Four jobs of size 100 stay far below the budget of 1048576, so Push need not wait
            // for room. If it did, job 3 might never start and the gate would never open.
            KXAjaxImageQueue queue(4, 1 << 20);
            for (int k = 0; k < 4; ++k)
                pushed = queue.Push([&gate, k] { return gate.Run(k); },
                                    [&handed, k, stopAt](int result) {
                                        handed.push_back(result);
                                        // False is the stop: with stopAt 1 the results 0 and 10
                                        // are handed on, while 20 and 30 are dropped.
                                        return k != stopAt;
                                    },
                                    100) &&
                         pushed;
            EXPECT_EQ(queue.Flush(), stopAt < 0);
            EXPECT_EQ(queue.Failed(), stopAt < 0 ? false : true);
            EXPECT_EQ(queue.Push([] { return 0; }, [&](int) { handed.push_back(-1); return true; }, 0), stopAt < 0);
            queue.Flush();
        }
        EXPECT_TRUE(pushed) << "every job was pushed before the first one ended";
        // The stop cannot cut the jobs short here: the first outcome is that of job 0, which ends
        // last, so all four have run by then.
        EXPECT_EQ(gate.Ended(), (std::vector<int>{3, 2, 1, 0}));
        if (stopAt < 0)
            EXPECT_EQ(handed, (std::vector<int>{0, 10, 20, 30, -1}));
        else
            EXPECT_EQ(handed, (std::vector<int>{0, 10})) << "nothing is handed on after the stop";
    }
}

TEST(AjaxImageQueue, PushWaitsWhileTheHeldJobsFillTheBudget)
{
    constexpr std::size_t kJob = 1 << 20;
    KXAjaxImageQueue queue(8, 3 * kJob);
    std::atomic<int> running{0}, mostRunning{0};
    int pushed = 0, handed = 0, mostHeld = 0;
    for (int k = 0; k < 40; ++k) {
        ASSERT_TRUE(queue.Push(
            [&] {
                const int now = ++running;
                // A failed exchange reloads seen, so the loop ends once the stored peak is at
                // least now, whichever thread raised it.
                for (int seen = mostRunning; now > seen && !mostRunning.compare_exchange_weak(seen, now);)
                    ;
                --running;
                return 0;
            },
            [&](int) {
                ++handed;
                return true;
            },
            kJob));
        ++pushed;
        // handed is a plain int, so this count relies on outcomes being handed on in the pushing
        // thread.
        mostHeld = std::max(mostHeld, pushed - handed);
    }
    ASSERT_TRUE(queue.Flush());
    EXPECT_EQ(handed, 40);
    EXPECT_LE(mostHeld, 3);
    EXPECT_LE(mostRunning.load(), 3);
}
