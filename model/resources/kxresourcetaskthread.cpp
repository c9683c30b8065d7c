// The resource worker: a queue of thumbnail, preview-frame and decoding tasks by resource id.
#include "model/resources/kxresourcetaskthread.h"

#include <algorithm>

#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"

wxDEFINE_EVENT(kxEVT_RESOURCE_THUMBNAIL, wxCommandEvent);
wxDEFINE_EVENT(kxEVT_RESOURCE_PREVIEW_FRAME, wxCommandEvent);
wxDEFINE_EVENT(kxEVT_RESOURCE_IMAGE, wxCommandEvent);

CKXResourceTaskThread::CKXResourceTaskThread(CKXResourcesTableMan* owner) : m_owner(owner) {}

CKXResourceTaskThread::~CKXResourceTaskThread()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
        m_tasks.clear();
    }
    m_wakeUp.release();
    if (m_thread.joinable())
        m_thread.join();
}

void CKXResourceTaskThread::AddTask(const CKXResourceItemInfo* item, Kind kind)
{
    if (!item)
        return;
    {
        std::lock_guard lock(m_lock);
        const int id = item->GetId();
        // Requests repeat until the result is in; one task per resource is enough.
        if (m_stop || std::any_of(m_tasks.begin(), m_tasks.end(),
                                  [&](const Task& task) { return task.id == id && task.kind == kind; }))
            return;
        m_tasks.push_back(Task{id, kind});
        if (!m_thread.joinable())
            m_thread = std::thread(&CKXResourceTaskThread::Entry, this);
    }
    m_wakeUp.release();
}

void CKXResourceTaskThread::Cancel(const std::function<bool(int id)>& match)
{
    std::lock_guard lock(m_lock);
    std::erase_if(m_tasks, [&](const Task& task) { return match(task.id); });
    if (m_running && match(m_running->id))
        m_running->valid = false;
}

void CKXResourceTaskThread::SetPaused(bool paused)
{
    {
        std::lock_guard lock(m_lock);
        m_paused = paused;
    }
    // Tasks queued while paused are waiting for this.
    if (!paused)
        m_wakeUp.release();
}

void CKXResourceTaskThread::WaitForRunningTask(bool cancelledOnly)
{
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [&] { return !m_running || (cancelledOnly && m_running->valid); });
}

bool CKXResourceTaskThread::FinishOrDropTask(int id, Kind kind)
{
    const auto same = [&](const Task& task) { return task.id == id && task.kind == kind; };
    std::unique_lock lock(m_lock);
    if (std::erase_if(m_tasks, same) > 0)
        return false;
    if (!m_running || !same(*m_running))
        return false;
    m_idle.wait(lock, [&] { return !m_running || !same(*m_running); });
    return true;
}

void CKXResourceTaskThread::Retire(std::unique_ptr<CKXResourceItemInfo> item)
{
    std::lock_guard lock(m_lock);
    if (m_running)
        m_retired.push_back(std::move(item));
}

std::size_t CKXResourceTaskThread::GetQueuedCount() const
{
    std::lock_guard lock(m_lock);
    return m_tasks.size();
}

bool CKXResourceTaskThread::HasTask(int id, Kind kind) const
{
    const auto same = [&](const Task& task) { return task.id == id && task.kind == kind; };
    std::lock_guard lock(m_lock);
    return (m_running && same(*m_running)) || std::any_of(m_tasks.begin(), m_tasks.end(), same);
}

void CKXResourceTaskThread::Entry()
{
    for (;;) {
        m_wakeUp.acquire();
        // One wake-up may find several tasks: everything runnable is worked off now, so a
        // task never waits for a later request.
        for (;;) {
            Task task{};
            {
                std::lock_guard lock(m_lock);
                if (m_stop)
                    return;
                if (m_paused || m_tasks.empty())
                    break;
                task = m_tasks.front();
                m_tasks.pop_front();
                m_running = task;
            }
            RunTask(task);
            std::vector<std::unique_ptr<CKXResourceItemInfo>> retired;
            bool kept = true;
            {
                std::lock_guard lock(m_lock);
                kept = m_running->valid;
                m_running.reset();
                retired.swap(m_retired);
            }
            m_idle.notify_all();
            // A cancelled task's result may belong to an item that is gone or replaced.
            if (!kept)
                m_owner->DropTaskResult(task.id, task.kind);
        }
    }
}

void CKXResourceTaskThread::RunTask(const Task& task)
{
    // Items removed from now on are retired until this task ends, so the pointer stays good.
    CKXResourceItemInfo* item = m_owner->GetItemById(task.id);
    if (!item)
        return;
    if (task.kind == kThumbnail)
        m_owner->DoExtractThumbnail(item);
    else if (task.kind == kSurface)
        m_owner->DoMakeSurface(item);
    else
        m_owner->DoExtractMediaPreviewFrame(item);
    m_owner->NotifyListeners(task.kind, task.id);
}
