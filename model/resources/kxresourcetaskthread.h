// The worker of one resources table: makes thumbnails and video preview frames, decodes
// image items and makes drawing surfaces of them in the background, one task at a time,
// oldest first, and tells the table's listeners when each is done.
//
// Tasks name their resource by id; the worker looks the id up under the table's section
// when the task's turn comes, so a task never outlives its item. While a task runs, items
// the table removes are handed to the worker (Retire) and freed when the task ends.
//
// Locks: the queue lock guards the queue, the paused flag and the retired items. The worker
// never holds the queue lock and the table's section at once; a caller may take the queue
// lock while it holds the section, never the other way round. Waiting for the running task
// (WaitForRunningTask) must happen without the section, since the task takes it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

#include <wx/event.h>

class CKXResourceItemInfo;
class CKXResourcesTableMan;

// Command events with id 0 whose integer is the resource id; sent also when nothing was made.
wxDECLARE_EVENT(kxEVT_RESOURCE_THUMBNAIL, wxCommandEvent);
wxDECLARE_EVENT(kxEVT_RESOURCE_PREVIEW_FRAME, wxCommandEvent);
wxDECLARE_EVENT(kxEVT_RESOURCE_IMAGE, wxCommandEvent);

class CKXResourceTaskThread
{
public:
    enum Kind : std::uint8_t
    {
        kPreviewFrame = 0,
        kThumbnail = 1,
        // Decoded and made a drawing surface (heard as kxEVT_RESOURCE_IMAGE).
        kSurface = 3,
    };

    explicit CKXResourceTaskThread(CKXResourcesTableMan* owner);
    // Stops the worker after the task it runs and drops the queue. The owner's section must
    // not be held by the caller.
    ~CKXResourceTaskThread();
    CKXResourceTaskThread(const CKXResourceTaskThread&) = delete;
    CKXResourceTaskThread& operator=(const CKXResourceTaskThread&) = delete;

    // A null item is ignored. The worker starts with the first task.
    void AddTask(const CKXResourceItemInfo* item, Kind kind);

    // Queued tasks that match are dropped when their turn comes; a running one finishes but
    // its result is not kept.
    void Cancel(const std::function<bool(int id)>& match);
    void SetPaused(bool paused);
    // Returns once no task runs, or with cancelledOnly once no cancelled task runs. Only while
    // paused does this mean that none will start.
    void WaitForRunningTask(bool cancelledOnly);
    // For a caller about to do a task's work itself: a queued one is dropped (false), a running
    // one waited for (true, its result in); false when there is none. Without the section.
    bool FinishOrDropTask(int id, Kind kind);
    // Frees the item now, or after the running task when one runs (it may use the item).
    void Retire(std::unique_ptr<CKXResourceItemInfo> item);

    std::size_t GetQueuedCount() const;
    // Queued or running.
    bool HasTask(int id, Kind kind) const;

private:
    struct Task
    {
        int id;
        Kind kind;
        bool valid = true;
    };

    void Entry();
    void RunTask(const Task& task);

    CKXResourcesTableMan* m_owner;
    mutable std::mutex m_lock;
    std::condition_variable m_idle;
    std::counting_semaphore<> m_wakeUp{0};
    std::deque<Task> m_tasks;
    // The task being worked on, off the queue.
    std::optional<Task> m_running;
    std::vector<std::unique_ptr<CKXResourceItemInfo>> m_retired;
    bool m_paused = false;
    bool m_stop = false;
    std::thread m_thread;
};
