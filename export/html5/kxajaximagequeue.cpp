/*
 * Runs image jobs on worker threads and hands their results back on the owner's thread, in the
 * order the jobs were pushed. Push queues an entry, a worker runs its job with the mutex released,
 * and Retire calls done for the entry at the front once it is finished. The owner must call Flush
 * before destroying the queue if it needs all results, because the destructor drops jobs not yet
 * started and calls no done.
 */
#include "export/html5/kxajaximagequeue.h"

#include <algorithm>

KXAjaxImageQueue::KXAjaxImageQueue(unsigned workers, std::size_t budgetBytes) : m_budget(budgetBytes)
{
    m_workers.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { Work(); });
}

KXAjaxImageQueue::~KXAjaxImageQueue()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, or a worker about to wait could miss the wake-up.
        m_stopping = true;
    }
    m_wakeWorkers.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

unsigned KXAjaxImageQueue::DefaultWorkers()
{
    // hardware_concurrency may return 0 when the number is unknown, and without workers no job
    // would finish.
    return std::max(1u, std::thread::hardware_concurrency());
}

void KXAjaxImageQueue::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::shared_ptr<Entry> entry;
        m_wakeWorkers.wait(lock, [&] {
            if (m_stopping)
                return true;
            const auto next = std::find_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->started; });
            if (next != m_entries.end())
                entry = *next;
            return entry != nullptr;
        });
        if (m_stopping)
            return;
        entry->started = true;
        lock.unlock();
        const int result = entry->job();
        lock.lock();
        entry->result = result;
        entry->finished = true;
        m_wakeOwner.notify_one();
    }
}

// Calls done outside the lock, so workers keep going meanwhile. After one failure the entries are
// still taken off, but their done is skipped.
bool KXAjaxImageQueue::Retire(bool wait, std::size_t budget)
{
    for (;;) {
        std::shared_ptr<Entry> head;
        {
            std::unique_lock lock(m_mutex);
            if (m_entries.empty())
                return !m_failed;
            // Blocks only for the head: the jobs behind it may be done, but their turn comes after.
            if (wait || m_bytes > budget)
                m_wakeOwner.wait(lock, [&] { return m_entries.front()->finished; });
            else if (!m_entries.front()->finished)
                return !m_failed;
            head = std::move(m_entries.front());
            m_entries.pop_front();
            m_bytes -= head->bytes;
        }
        if (!m_failed && !head->done(head->result))
            m_failed = true;
    }
}

// With a 64 MiB budget and an 8 MiB job, the entries ahead must come down to 56 MiB. A job larger
// than the budget waits until the queue is empty.
bool KXAjaxImageQueue::Push(Job job, Done done, std::size_t bytes)
{
    // Small jobs count for more than their pixels, so that their number stays bounded too.
    bytes = std::max<std::size_t>(bytes, 64 * 1024);
    // Room for this job first: the oldest jobs are handed on until the rest fit the budget.
    if (!Retire(false, m_budget > bytes ? m_budget - bytes : 0) || m_failed)
        return false;
    {
        std::lock_guard lock(m_mutex);
        auto entry = std::make_shared<Entry>();
        entry->job = std::move(job);
        entry->done = std::move(done);
        entry->bytes = bytes;
        m_entries.push_back(std::move(entry));
        m_bytes += bytes;
    }
    m_wakeWorkers.notify_one();
    return true;
}

bool KXAjaxImageQueue::Flush()
{
    return Retire(true, 0);
}
