// Work on a picture split into bands of rows, one thread a band, for the picture loops of the
// graphics layer (resizing, turning, encoding). Any thread; fn must be safe to run on several
// threads at once for disjoint bands.
#pragma once

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

namespace kxbands {

constexpr unsigned kMaxThreads = 16;

// The cores this process may run on: a process pinned to a few cores gains nothing from more
// bands than that, each waiting for the last to be scheduled.
inline unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// How many bands `work` is worth, with at least minWorkPerThread of it in each (below that,
// starting a thread costs more than it saves) and no more bands than rows.
inline unsigned Count(double work, int rows, double minWorkPerThread)
{
    static const unsigned cores = UsableCores();
    const unsigned n = std::min({cores, kMaxThreads, static_cast<unsigned>(std::max(rows, 1))});
    const double useful = std::max(1.0, std::floor(work / minWorkPerThread));
    return useful < n ? static_cast<unsigned>(useful) : n;
}

// First row of band b of `bands` over [0, rows).
inline int Start(int rows, unsigned bands, unsigned b)
{
    return static_cast<int>(static_cast<long long>(rows) * b / bands);
}

// Runs fn(begin, end, band) over `bands` contiguous bands of [0, rows); band 0 on this thread.
// If a thread cannot be started its band runs here, so the work is always done.
template <class Fn>
void ForEachBand(int rows, unsigned bands, const Fn& fn)
{
    bands = std::max(1u, bands);
    std::vector<std::thread> pool;
    pool.reserve(bands);
    for (unsigned b = 1; b < bands; ++b) {
        const int begin = Start(rows, bands, b), end = Start(rows, bands, b + 1);
        try {
            pool.emplace_back([&fn, begin, end, b] { fn(begin, end, b); });
        } catch (const std::system_error&) {
            fn(begin, end, b);
        }
    }
    fn(0, Start(rows, bands, 1), 0);
    for (std::thread& t : pool)
        t.join();
}

} // namespace kxbands
