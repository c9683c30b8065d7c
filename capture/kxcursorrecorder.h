// Records the mouse cursor during a capture: its position, whether it shows, its picture and
// the clicks, as the points and shapes a cursor path is later built from. The hook listener
// hands in every mouse and key sample; the recorder's own thread thins them out (moves of 10
// pixels or less with nothing else new are dropped) so the listener never waits.
//
// Threads: AddSample on the hook listener thread; StartRecording, StopRecording and Release
// on the processor thread; the points and shapes are read by the processor once stopped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "model/tracks/kxcursorevents.h"
#include "model/tracks/kxcursorshape.h"
#include "platform/x11/kxcursorimage.h"

struct KXCursorSample
{
    int time = 0;
    std::uint64_t cursorHandle = 0; // the server's cursor serial; 0 none
    int x = 0;
    int y = 0;
    std::uint8_t visible = 1;
    std::uint8_t action = 0;
    int actionClass = 0; // 0 none, 1 click, 3 right click, 4 double click, 7 wheel
    int command = 0;     // 0 sample, 2 pause, 3 resume, 4 stop
};

// Reads the picture of the cursor with the given serial; runs on the recorder thread.
using KXCursorShapeReader = std::function<bool(std::uint64_t handle, KXCursorImage& image)>;

class KXCursorRecorder;

class KXCursorRecorderThread
{
public:
    KXCursorRecorderThread(KXCursorRecorder* owner, int captureType, const KXCursorShape* shape, bool fullMotion,
                           KXCursorShapeReader reader);
    // Frees every sample still queued; joins the thread.
    ~KXCursorRecorderThread();
    KXCursorRecorderThread(const KXCursorRecorderThread&) = delete;
    KXCursorRecorderThread& operator=(const KXCursorRecorderThread&) = delete;

    bool Start();
    void Post(std::unique_ptr<KXCursorSample> sample);
    // Queues the stop and waits for the thread.
    bool PostStop();
    int GetState() const;

private:
    void Entry();
    std::unique_ptr<KXCursorSample> WaitNext();
    void Record(const KXCursorSample& sample);

    mutable std::mutex m_lock;
    int m_state = 1; // 1 idle, 2 running, 3 paused
    KXCursorRecorder* m_owner;
    int m_captureType;
    bool m_fullMotion;
    KXCursorShapeReader m_reader;
    const KXCursorShape* m_shape;
    const KXCursorShape* m_previousShape = nullptr;
    std::uint64_t m_lastHandle = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    std::uint8_t m_lastVisible = 1;

    std::mutex m_queueLock;
    std::condition_variable m_queueSignal;
    std::deque<std::unique_ptr<KXCursorSample>> m_queue;
    std::thread m_thread;
};

class KXCursorRecorder
{
public:
    KXCursorRecorder();
    ~KXCursorRecorder();
    KXCursorRecorder(const KXCursorRecorder&) = delete;
    KXCursorRecorder& operator=(const KXCursorRecorder&) = delete;

    // Capture type 0 none, 1 positions and shapes, 2 positions only. In full motion the map
    // keeps only the first point and the latest one.
    bool StartRecording(int captureType, const KXCursorShape* initialShape, bool fullMotion);
    bool AddSample(int time, std::uint64_t cursorHandle, int x, int y, bool visible, bool action, int actionClass);
    // Pause and resume of the capture: samples posted while paused are dropped.
    void Pause(bool pause);
    bool StopRecording();
    void Release();

    // Replaces the reader of cursor pictures (tests); by default the X server's cursor is read.
    void SetShapeReader(KXCursorShapeReader reader);

    KXCursorEventList& GetPointMap() { return m_points; }
    KXCursorShapeList& GetShapeList() { return m_shapes; }

private:
    friend class KXCursorRecorderThread;
    // On the recorder thread: the listed shape of that cursor, or null.
    const KXCursorShape* MakeShape(const KXCursorShapeReader& reader, std::uint64_t handle);

    std::mutex m_lock;
    int m_captureType = 1; // 0 none, 1 actual cursor, 2 custom cursor
    const KXCursorShape* m_initialShape = nullptr;
    bool m_fullMotion = false;
    std::unique_ptr<KXCursorRecorderThread> m_thread;
    KXCursorShapeReader m_reader;
    KXCursorEventList m_points;
    KXCursorShapeList m_shapes;
};
