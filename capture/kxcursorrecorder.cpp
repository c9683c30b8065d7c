/*
 * Thins a stream of cursor samples into recorded cursor events on a worker thread. AddSample,
 * Pause and StopRecording queue entries whose command is 0 for a sample, 2 for pause, 3 for resume
 * and 4 for stop; the worker takes them in order, so a pause or stop acts after the samples ahead
 * of it. The thread state is 1 when idle, 2 when recording and 3 when paused. Locks are taken in
 * the order recorder, thread state, queue. The worker must not take the recorder's lock, because
 * StopRecording holds it while joining.
 */
#include "capture/kxcursorrecorder.h"

#include <mutex>
#include <new>

#include <wx/log.h>

#include "platform/x11/kxx11cursor.h"

namespace {

// The standard shapes are the desktop's own cursors, from its cursor theme: the model that
// keeps them cannot reach the display itself. Loaded once, before the first capture's first
// shape, so that a captured arrow or hand is shared as that standard cursor.
void LoadDesktopCursors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A source is opened for each shape asked for and closed again on return, so no display
        // connection stays behind. The loader has to be installed before Get below.
        kxSetStandardCursorLoader([](int kind, KXCursorImage& image) {
            KXX11CursorSource source;
            return source.IsOk() && source.LoadStandardCursor(kind, image);
        });
    });
    KXStandardCursors::Get();
}

} // namespace

KXCursorRecorderThread::KXCursorRecorderThread(KXCursorRecorder* owner, int captureType,
                                               const KXCursorShape* shape, bool fullMotion,
                                               KXCursorShapeReader reader)
    : m_owner(owner), m_captureType(captureType), m_fullMotion(fullMotion), m_reader(std::move(reader)),
      m_shape(shape)
{
}

// After PostStop the thread is no longer joinable and nothing is left to do. Otherwise entries
// queued before the stop are still worked off, so the owner must be intact until this returns.
KXCursorRecorderThread::~KXCursorRecorderThread()
{
    if (m_thread.joinable()) {
        // A thread still running would wait for ever on its queue.
        auto stop = std::make_unique<KXCursorSample>();
        stop->command = 4;
        {
            std::lock_guard queue(m_queueLock);
            m_queue.push_back(std::move(stop));
        }
        m_queueSignal.notify_one();
        m_thread.join();
    }
}

// The state lock is held until the state is 2, so Entry, which takes the same lock first, cannot
// overtake this method.
bool KXCursorRecorderThread::Start()
{
    std::lock_guard lock(m_lock);
    if (m_state == 2)
        return true;
    // A worker that has ended sets the state to 1 but stays joinable until joined; assigning a new
    // std::thread over it would terminate the program.
    if (m_state != 1 || m_thread.joinable())
        return false;
    try {
        m_thread = std::thread([this] { Entry(); });
    } catch (const std::exception&) {
        wxLogMessage("Could not start cursor recorder thread");
        return false;
    }
    // Running from here on: samples posted before the thread reaches its loop wait in the
    // queue instead of being lost.
    m_state = 2;
    return true;
}

int KXCursorRecorderThread::GetState() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

void KXCursorRecorderThread::Post(std::unique_ptr<KXCursorSample> sample)
{
    if (!sample)
        return;
    {
        // Held until the sample is queued, so the state cannot change between the check and the
        // push.
        std::lock_guard lock(m_lock);
        // Commands always reach the thread, also one that has not begun yet; plain samples
        // only while it records.
        if (m_state != 2 && sample->command == 0)
            return;
        std::lock_guard queue(m_queueLock);
        m_queue.push_back(std::move(sample));
    }
    m_queueSignal.notify_one();
}

// False means the stop could not be allocated: the thread still runs and the call can be repeated.
// On true, all samples queued ahead of the stop have been handled.
bool KXCursorRecorderThread::PostStop()
{
    if (!m_thread.joinable())
        return true;
    auto stop = std::unique_ptr<KXCursorSample>(new (std::nothrow) KXCursorSample);
    if (!stop)
        return false;
    stop->command = 4;
    // Queued whatever the state: a thread that has not reached its loop yet finds the stop
    // there, so the join below cannot wait for ever.
    {
        std::lock_guard queue(m_queueLock);
        m_queue.push_back(std::move(stop));
    }
    m_queueSignal.notify_one();
    m_thread.join();
    return true;
}

std::unique_ptr<KXCursorSample> KXCursorRecorderThread::WaitNext()
{
    std::unique_lock queue(m_queueLock);
    // The predicate covers both a spurious wake-up and an entry queued before the wait began,
    // whose signal nobody heard.
    m_queueSignal.wait(queue, [this] { return !m_queue.empty(); });
    auto next = std::move(m_queue.front());
    m_queue.pop_front();
    return next;
}

void KXCursorRecorderThread::Entry()
{
    if (!m_owner)
        return;
    {
        std::lock_guard lock(m_lock);
        m_state = 2;
    }
    for (;;) {
        const std::unique_ptr<KXCursorSample> item = WaitNext();
        if (item->command == 4)
            break;
        // Pause moves the state to 3, resume back to 2. From then on Post itself turns plain
        // samples away or lets them in.
        if (item->command == 2 || item->command == 3) {
            std::lock_guard lock(m_lock);
            m_state = item->command == 2 ? 3 : 2;
            continue;
        }
        {
            // This scope must close before Record, which takes the same lock.
            std::lock_guard lock(m_lock);
            if (m_state != 2)
                continue; // posted before the pause was taken
        }
        Record(*item);
    }
    std::lock_guard lock(m_lock);
    m_state = 1;
}

// An event is kept for an action, a change of visibility, a new shape or a move of more than 10
// pixels; the rest is dropped.
void KXCursorRecorderThread::Record(const KXCursorSample& s)
{
    {
        std::lock_guard lock(m_lock);
        // Shapes are read only for capture type 1 and only when the handle changes. The handle is
        // noted before the read, so a failed read leaves a null shape until a different handle
        // arrives. The reader runs under the state lock and must not call back into this thread
        // object.
        if (m_captureType == 1 && s.cursorHandle != 0 && s.cursorHandle != m_lastHandle) {
            m_lastHandle = s.cursorHandle;
            m_previousShape = m_shape;
            m_shape = m_owner->MakeShape(m_reader, s.cursorHandle);
        } else {
            m_previousShape = m_shape;
        }
    }
    // Squared distance avoids a root: a move of (6, 8) gives 36 + 64 = 100 and is dropped, (7, 8)
    // gives 113 and is kept.
    const long long dx = s.x - m_lastX;
    const long long dy = s.y - m_lastY;
    const bool record =
        s.action || s.visible != m_lastVisible || m_previousShape != m_shape || dx * dx + dy * dy > 100;
    if (!record)
        return;
    auto point = std::unique_ptr<KXCursorEvent>(new (std::nothrow) KXCursorEvent);
    if (!point)
        return;
    point->shape = m_shape;
    point->x = s.x;
    point->y = s.y;
    point->time = s.time;
    point->state = s.visible;
    point->keep = s.action;
    point->kind = s.actionClass;
    if (m_fullMotion)
        m_owner->m_points.ReplaceLast(std::move(point));
    else
        m_owner->m_points.Add(std::move(point));
    // Updated only when an event was stored, so the distance counts from the last recorded point
    // and slow small moves add up until they pass the limit.
    m_lastX = s.x;
    m_lastY = s.y;
    m_lastVisible = s.visible;
}

KXCursorRecorder::KXCursorRecorder() = default;

KXCursorRecorder::~KXCursorRecorder()
{
    Release();
}

// Takes effect at the next StartRecording, since a running thread holds its own copy.
void KXCursorRecorder::SetShapeReader(KXCursorShapeReader reader)
{
    std::lock_guard lock(m_lock);
    m_reader = std::move(reader);
}

// Points of an earlier recording are kept; only Release clears them. The initial shape is not
// owned and must outlive the events that point to it.
bool KXCursorRecorder::StartRecording(int captureType, const KXCursorShape* initialShape, bool fullMotion)
{
    std::lock_guard lock(m_lock);
    m_captureType = captureType;
    m_initialShape = initialShape;
    m_fullMotion = fullMotion;
    // Joins a worker still running from an earlier recording, so two never write to m_points at
    // once.
    m_thread.reset();
    LoadDesktopCursors();
    if (!m_reader) {
        // The server connection lives on the recorder thread, its only user.
        auto source = std::make_shared<std::unique_ptr<KXX11CursorSource>>();
        // The source is opened at the first call, on the worker. std::function needs a copyable
        // callable, hence the shared holder, through which all copies use one connection. The
        // handle is ignored: the cursor current at the time of the read is what is returned.
        m_reader = [source](std::uint64_t, KXCursorImage& image) {
            if (!*source)
                *source = std::make_unique<KXX11CursorSource>();
            return (*source)->IsOk() && (*source)->CanReadCursor() && (*source)->GetCurrentCursor(image);
        };
    }
    try {
        m_thread = std::make_unique<KXCursorRecorderThread>(this, captureType, initialShape, fullMotion, m_reader);
    } catch (const std::exception&) {
        wxLogMessage("Could not create cursor recorder thread");
        return false;
    }
    if (!m_thread->Start()) {
        m_thread.reset();
        return false;
    }
    return true;
}

// False only when memory runs out. With capture type 0, no thread or a paused one the sample is
// dropped and the result is still true.
bool KXCursorRecorder::AddSample(int time, std::uint64_t cursorHandle, int x, int y, bool visible, bool action,
                                 int actionClass)
{
    {
        std::lock_guard lock(m_lock);
        if (m_captureType == 0 || !m_thread)
            return true;
    }
    auto sample = std::unique_ptr<KXCursorSample>(new (std::nothrow) KXCursorSample);
    if (!sample)
        return false;
    sample->time = time;
    sample->cursorHandle = cursorHandle;
    sample->x = x;
    sample->y = y;
    sample->visible = visible ? 1 : 0;
    sample->action = action ? 1 : 0;
    sample->actionClass = actionClass;
    // The lock was released during the allocation, so the thread may have been stopped meanwhile
    // and is checked again.
    std::lock_guard lock(m_lock);
    if (m_thread)
        m_thread->Post(std::move(sample));
    return true;
}

void KXCursorRecorder::Pause(bool pause)
{
    auto command = std::unique_ptr<KXCursorSample>(new (std::nothrow) KXCursorSample);
    if (!command)
        return;
    command->command = pause ? 2 : 3;
    std::lock_guard lock(m_lock);
    if (m_thread)
        m_thread->Post(std::move(command));
}

bool KXCursorRecorder::StopRecording()
{
    std::lock_guard lock(m_lock);
    if (!m_thread)
        return true;
    // On failure m_thread is kept, so the recording goes on and can be stopped later.
    if (!m_thread->PostStop())
        return false;
    m_thread.reset();
    return true;
}

// The worker writes to both stores, so it is joined before they are cleared. Events hold plain
// pointers to shapes, so the points go first; shape pointers taken from here are invalid
// afterwards.
void KXCursorRecorder::Release()
{
    {
        std::lock_guard lock(m_lock);
        m_thread.reset();
    }
    m_points.Clear();
    m_shapes.Clear();
}

// Called on the worker. The pointer returned belongs to m_shapes; null means the image could not
// be read or used, and the event is then recorded without a shape.
const KXCursorShape* KXCursorRecorder::MakeShape(const KXCursorShapeReader& reader, std::uint64_t handle)
{
    KXCursorImage image;
    if (!reader || !reader(handle, image))
        return nullptr;
    auto shape = std::make_unique<KXCursorShape>();
    if (!shape->SetImage(image))
        return nullptr;
    return m_shapes.Add(std::move(shape));
}
