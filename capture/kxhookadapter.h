// Connects a running capture to the hook library. The adapter loads the library from the
// program folder and sets its hooks; its listener thread creates the shared segment the
// library writes into, takes the library's records off it and runs ProcessMessage on each:
// key presses go to the capture manager's hot-key check, and every record that stands for a
// user action becomes a KXCapturedSlideData for the data processor.
//
// Threads: Start, Stop, SetPaused, SetCaptureRect and destruction on the GUI thread;
// SetCaptureMode on the data processor's thread; ProcessMessage on the listener thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <wx/dynlib.h>
#include <wx/gdicmn.h>

#include "common/kxhookprotocol.h"

class KXAreaManager;
class KXCaptureManager;
class KXCaptureSettings;
class KXDataProcessor;

class KXHookAdapter
{
public:
    using ExecFunc = int (*)(const char*, bool);

    // The listener thread and the segment it owns.
    class KXHookMsgListener
    {
    public:
        explicit KXHookMsgListener(KXHookAdapter* adapter) : m_adapter(adapter) {}
        // Stops the thread and releases the segment first.
        ~KXHookMsgListener();
        KXHookMsgListener(const KXHookMsgListener&) = delete;
        KXHookMsgListener& operator=(const KXHookMsgListener&) = delete;

        bool Start();
        // Returns once the thread has ended; always true.
        bool Stop();
        bool SetPaused(bool pause);
        // The segment while the listener holds it; null otherwise. GUI and processor threads.
        KXHookShared* GetShared() const { return m_shared.get(); }

    private:
        void Entry();

        std::atomic<bool> m_stop{false};
        KXHookAdapter* m_adapter;
        std::unique_ptr<KXHookShared> m_shared;
        std::thread m_thread;
    };

    KXHookAdapter();
    ~KXHookAdapter();
    KXHookAdapter(const KXHookAdapter&) = delete;
    KXHookAdapter& operator=(const KXHookAdapter&) = delete;

    // Takes the settings, start time and data processor of the capture manager's running
    // capture; true when the listener runs and the hooks are set.
    bool Start();
    bool AttachMessageListener();
    void DetachMessageListener();
    // False, with the listener left running, when the library could not remove its hooks.
    bool Stop();
    bool SetPaused(bool pause);
    void SetCaptureRect(const wxRect& rect);
    void SetCaptureMode(int mode);
    // Reads the record's blocks through shared, which holds them. False only when a record
    // cannot be allocated.
    bool ProcessMessage(const KXMessageData& message, const KXHookShared& shared);

    std::uint32_t GetStartTime() const { return m_startTime; }
    KXCaptureManager* GetCaptureManager() const { return m_captureManager; }

private:
    wxDynamicLibrary m_library;
    ExecFunc m_exec = nullptr;
    const KXCaptureSettings* m_settings = nullptr;
    KXCaptureManager* m_captureManager = nullptr;
    // Not owned: the capture manager deletes it after this adapter.
    KXAreaManager* m_areaManager = nullptr;
    KXDataProcessor* m_dataProcessor = nullptr;
    std::unique_ptr<KXHookMsgListener> m_listener;
    std::uint32_t m_startTime = 0;
    std::uint32_t m_processId = 0;
};
