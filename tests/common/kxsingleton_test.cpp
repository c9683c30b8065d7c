/*
 * Checks that a KXSingleton gives concurrent first callers one shared object, and that the object
 * can be destroyed and made again. Counted bumps two global counters as it is built and destroyed,
 * and the single test reads them between its steps, so the expected numbers hold only in this
 * order.
 */
#include "common/kxsingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_constructed{0};
std::atomic<int> g_destroyed{0};

class Counted : public KXSingleton<Counted>
{
    friend class KXSingleton<Counted>;
    Counted()
    {
        ++g_constructed;
        std::this_thread::yield(); // widen the window in which a second creator could slip in
    }
    ~Counted() override { ++g_destroyed; }
};

} // namespace

TEST(KXSingleton, LifecycleAndConcurrentFirstGet)
{
    Counted::DestroyInstance(); // none yet: nothing happens
    EXPECT_EQ(g_destroyed, 0);

    std::vector<std::thread> threads;
    std::vector<Counted*> seen(16, nullptr);
    std::atomic<bool> go{false};
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Spins until all sixteen threads exist, so that their first Get calls overlap instead
            // of running one after another.
            while (!go) {
            }
            seen[i] = Counted::Get();
        });
    go = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(g_constructed, 1);
    for (Counted* p : seen)
        EXPECT_EQ(p, seen.front());

    Counted::DestroyInstance();
    Counted::DestroyInstance();
    EXPECT_EQ(g_destroyed, 1);

    Counted* fresh = Counted::Get();
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(g_constructed, 2);
    Counted::DestroyInstance();
}
