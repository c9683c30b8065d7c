// Encodes and writes the export's images on worker threads while the generator thread draws
// the next ones. Each job's outcome comes back in the order the jobs went in, so the files
// are registered (Handbook, SCORM package) exactly as a single-threaded export registers them.
//
// Threads. One owner thread (the generator's) constructs, pushes, flushes and destroys; each
// job runs on a worker (or inside Push when there are none) and must own what it reads: the
// owner goes on changing its bitmaps meanwhile. Every done callback runs on the owner thread.
// m_mutex guards the jobs list and m_stopping.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class KXAjaxImageQueue
{
public:
    // Encodes and writes; its result goes to the job's done callback.
    using Job = std::function<int()>;
    // Registers or reports one job's result; false stops the export.
    using Done = std::function<bool(int result)>;

    // workers at least 1. Push waits while the jobs held (waiting, running or not yet handed
    // to their done callback) would weigh more than budgetBytes.
    KXAjaxImageQueue(unsigned workers, std::size_t budgetBytes);
    // Drops the jobs not started and waits for the running ones; no done callback runs.
    ~KXAjaxImageQueue();
    KXAjaxImageQueue(const KXAjaxImageQueue&) = delete;
    KXAjaxImageQueue& operator=(const KXAjaxImageQueue&) = delete;

    // The worker count for an export: one per core.
    static unsigned DefaultWorkers();

    // Hands the finished jobs at the head to their done callbacks, then queues this one
    // (bytes: what it holds, e.g. its pixels). False once a done callback said stop.
    bool Push(Job job, Done done, std::size_t bytes);
    // Waits for every job and hands each to its done callback in order; false when one said stop.
    bool Flush();
    // True once a done callback said stop.
    bool Failed() const { return m_failed; }

private:
    struct Entry
    {
        Job job;
        Done done;
        std::size_t bytes = 0;
        bool started = false;
        bool finished = false;
        int result = 0;
    };
    void Work();
    // Pops and hands on the head entries; with wait, until none is left.
    bool Retire(bool wait, std::size_t budget);

    const std::size_t m_budget;
    bool m_failed = false; // owner thread only
    std::mutex m_mutex;
    std::condition_variable m_wakeWorkers;
    std::condition_variable m_wakeOwner;
    std::deque<std::shared_ptr<Entry>> m_entries;
    std::size_t m_bytes = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};
