// The single owner of a running capture: its state, its own copy of the capture settings,
// the capture clock, the live capture rectangle and the parts that do the work (the hook
// adapter and the data processor). The main frame starts, pauses and stops it; hot keys
// found on the hook listener's thread reach the main frame as queued command events, so
// pause, stop and cancel always run on the GUI thread.
//
// Locks: the state, elapsed time and frame rate live under the singleton's critical section;
// the parts and the capture rectangle under the manager's own lock, taken first where both
// are held. A stop never waits for a part's thread while it holds either lock, and the
// hot-key check gives up on the manager's lock once a stop has begun.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "capture/kxcapturesettings.h"
#include "common/kxsingleton.h"

class KXAreaManager;
class KXCapturePlayback;
class KXDataProcessor;
class KXHookAdapter;

// Codes of the command events the capture sends to the main frame.
enum : int
{
    kxCAPCMD_PAUSE = 17125,
    kxCAPCMD_STOP = 17126,
    kxCAPCMD_CANCEL = 17127,
};

// Capture states.
enum : int
{
    kxCAPSTATE_IDLE = 1,
    kxCAPSTATE_CAPTURING = 2,
    kxCAPSTATE_PAUSED = 3,
    kxCAPSTATE_STOPPING = 4,
};

class KXCaptureManager : public KXSingleton<KXCaptureManager>
{
    friend class KXSingleton<KXCaptureManager>;

public:
    // GUI thread. True when the capture runs.
    bool Start(const KXCaptureSettings& settings);
    // GUI thread. False only when a stop is already under way.
    bool Stop(bool discard);
    bool TogglePause();
    // Hook listener thread: 0 not a hot key, 1 consumed, 2 the manual-capture key, 3 the
    // capture-in-advance key.
    int HandleHotKey(std::uint32_t keyValue);
    // Queues the code to the application's top window; any thread.
    bool PostCaptureCommand(int code);

    int GetState() const;
    void SetState(int state);
    // Empty while stopping.
    wxRect GetCaptureRect();
    void SetCaptureRect(const wxRect& rect);
    void SetHookCaptureMode(int mode);
    // -1 without a data processor.
    int GetProcessorMode();
    void SetElapsed(int ms);
    int GetElapsed() const;
    void SetFrameRate(double rate);
    double GetFrameRate() const;
    void SetSegmentSize(std::uint64_t size) { m_segmentSize = size; }
    std::uint64_t GetSegmentSize() const { return m_segmentSize; }
    std::uint32_t GetStartTime() const { return m_startTime; }

    // The copy made at Start; its parts read it during the capture, and the main frame takes
    // the capture project from it after the stop.
    const KXCaptureSettings& GetSettings() const { return m_settings; }
    // The parts, for the parts themselves while they start (the manager's lock is held then).
    KXDataProcessor* GetDataProcessor() const { return m_dataProcessor.get(); }
    KXHookAdapter* GetHookAdapter() const { return m_hookAdapter.get(); }
    KXAreaManager* GetAreaManager() const { return m_areaManager.get(); }
    // The replay of a scripted capture; null otherwise. Any thread: the copy keeps the
    // playback alive while the caller uses it.
    std::shared_ptr<KXCapturePlayback> GetCapturePlayback();

    // How a message for the user is shown (a message box unless replaced).
    static void SetMessageHandler(std::function<void(const wxString&)> handler);

private:
    KXCaptureManager();
    ~KXCaptureManager() override;

    // Ends and deletes the parts; never called with the manager's lock held.
    void StopSequence(bool discard);
    static wxRect ClampToScreen(const wxRect& rect);

    KXCaptureSettings m_settings;
    int m_state = kxCAPSTATE_IDLE;
    std::mutex m_lock;
    std::uint32_t m_startTime = 0;
    wxRect m_captureRect;
    std::uint64_t m_segmentSize = 0;
    int m_elapsed = 0;
    double m_frameRate = 0;
    std::unique_ptr<KXDataProcessor> m_dataProcessor;
    std::unique_ptr<KXHookAdapter> m_hookAdapter;
    std::shared_ptr<KXCapturePlayback> m_playback;
    // The capture area and command panel; GUI thread, deleted last.
    std::unique_ptr<KXAreaManager> m_areaManager;
    // The display whose mode was switched for this capture.
    bool m_displayChanged = false;
};
