/*
 * Starts, pauses and stops a capture and decides what each hot key does. Start clamps the area,
 * builds the parts, starts them and only then sets the capturing state; a failure while building
 * or starting them goes through StopSequence, the same teardown that Stop and the destructor use.
 * Hot keys arrive on the listener's thread, and those for pause, stop and cancel are queued to the
 * GUI thread. Calls that use a part hold m_lock, so StopSequence can't take that part away halfway
 * through.
 */
#include "capture/kxcapturemanager.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "capture/kxareamanager.h"
#include "capture/kxcaptureplayback.h"
#include "capture/kxdataprocessor.h"
#include "capture/kxhookadapter.h"
#include "common/kxhookprotocol.h"
#include "media/kxmedia.h"
#include "media/kxmediautils.h"
#include "model/project/kxproject.h"
#include "model/tracks/kxcursorevents.h"
#include "platform/x11/kxx11display.h"
#include "platform/x11/kxx11windows.h"

namespace {

using namespace std::chrono_literals;

std::mutex g_messageLock;
std::function<void(const wxString&)> g_messageHandler;

void ShowMessage(const wxString& text)
{
    // The handler is copied under the lock and called after its release, so a handler that itself
    // calls SetMessageHandler does not block on g_messageLock.
    std::function<void(const wxString&)> handler;
    {
        std::lock_guard lock(g_messageLock);
        handler = g_messageHandler;
    }
    if (handler)
        handler(text);
    else
        wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxCENTRE);
}

// The values are matched by position, so their order here must follow that of KXX11DisplayMode.
KXX11DisplayMode ToX11(const KXDisplayMode& mode)
{
    return {mode.width, mode.height, mode.bitsPerPixel, mode.refreshRate};
}

} // namespace

KXCaptureManager::KXCaptureManager() = default;

// Whatever is still running is ended and its result discarded. With no parts left, StopSequence
// finds only null pointers and sets the idle state.
KXCaptureManager::~KXCaptureManager()
{
    StopSequence(true);
}

// An empty function brings the message box back, because ShowMessage tests the handler before
// calling it.
void KXCaptureManager::SetMessageHandler(std::function<void(const wxString&)> handler)
{
    std::lock_guard lock(g_messageLock);
    g_messageHandler = std::move(handler);
}

// The value can be out of date as soon as it is returned. Code that must test and change the state
// in one step, such as Stop and TogglePause, holds m_critsect itself and uses m_state directly.
int KXCaptureManager::GetState() const
{
    wxCriticalSectionLocker lock(m_critsect);
    return m_state;
}

void KXCaptureManager::SetState(int state)
{
    wxCriticalSectionLocker lock(m_critsect);
    m_state = state;
}

void KXCaptureManager::SetElapsed(int ms)
{
    wxCriticalSectionLocker lock(m_critsect);
    m_elapsed = ms;
}

int KXCaptureManager::GetElapsed() const
{
    wxCriticalSectionLocker lock(m_critsect);
    return m_elapsed;
}

void KXCaptureManager::SetFrameRate(double rate)
{
    wxCriticalSectionLocker lock(m_critsect);
    m_frameRate = rate;
}

double KXCaptureManager::GetFrameRate() const
{
    wxCriticalSectionLocker lock(m_critsect);
    return m_frameRate;
}

// Size is limited first, then position, so the whole rectangle ends up on the screen. On a 1920 x
// 1080 screen, a 400 x 2000 rectangle at (1800, -50) becomes 400 x 1080 at (1520, 0). Without a
// usable display the rectangle comes back unchanged.
wxRect KXCaptureManager::ClampToScreen(const wxRect& rect)
{
    KXX11Desktop desktop;
    if (!desktop.IsOk() || desktop.ScreenWidth() <= 0 || desktop.ScreenHeight() <= 0)
        return rect;
    // Stored settings may come from a larger desktop, or hold anything at all.
    const std::int64_t sw = desktop.ScreenWidth();
    const std::int64_t sh = desktop.ScreenHeight();
    const std::int64_t w = std::clamp<std::int64_t>(rect.width, 1, sw);
    const std::int64_t h = std::clamp<std::int64_t>(rect.height, 1, sh);
    // As w is at most sw, the upper bound sw - w is never negative; std::clamp needs its bounds in
    // order.
    const std::int64_t x = std::clamp<std::int64_t>(rect.x, 0, sw - w);
    const std::int64_t y = std::clamp<std::int64_t>(rect.y, 0, sh - h);
    return wxRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

// Anything but the idle state is refused, so a second start can't replace the parts of a running
// capture. m_lock is held from the settings copy to the capturing state.
bool KXCaptureManager::Start(const KXCaptureSettings& settings)
{
    if (GetState() != kxCAPSTATE_IDLE)
        return false;
    bool cleanUp = false;
    {
        std::lock_guard lock(m_lock);
        try {
            SetElapsed(0);
            SetFrameRate(0);
            m_settings = settings;
            // The clamp comes before the video size is taken, so the video's dimensions equal the
            // area really captured.
            m_settings.rect = ClampToScreen(m_settings.rect);
            m_settings.videoSettings.width = m_settings.rect.width;
            m_settings.videoSettings.height = m_settings.rect.height;
            m_captureRect = m_settings.rect;
            wxLogMessage("Start capturing. Mode: %s. Method: %d. Capture Size: (%d, %d)",
                         m_settings.capmode == 1 ? "Full motion" : "Smart Capture", m_settings.capmethod,
                         m_captureRect.width, m_captureRect.height);
            if (m_settings.capmode == 1) {
                const KXMediaSettings& video = m_settings.videoSettings;
                // Frames per second are the inverse of the time base: 1/25 gives 25.0. A zero
                // numerator gives 0.0 instead of a division by zero.
                const double fps =
                    video.timeBaseNum != 0 ? static_cast<double>(video.timeBaseDen) / video.timeBaseNum : 0.0;
                wxLogMessage("Video Codec: %s. Expecting FPS: %.02f", kxGetEncoderName(video.videoCodec), fps);
            }
            if (!m_settings.project)
                return false;
            const KXDisplayMode& mode = m_settings.displayMode;
            if (mode.width != 0 && mode.height != 0) {
                // The flag is set before the switch is tried, so StopSequence restores the default
                // mode even after a failed switch. Such a failure only shows a message, and the
                // capture goes on at the current resolution.
                m_displayChanged = true;
                auto display = KXX11DisplayModes::Open(m_settings.displayIndex);
                if (display && !display->SetMode(ToX11(mode)))
                    ShowMessage(_("Could not change screen resolution"));
            }
            if (!KXLayeredFrame::CanCreate()) {
                wxLogMessage("Can not create capture area manager");
                return false;
            }
            m_areaManager = std::make_unique<KXAreaManager>(nullptr, m_captureRect, m_settings.autocap != 0);
            m_areaManager->CentrePointer();
            // The recorder thread pairs presses into double clicks with the desktop's
            // double-click time; GTK's settings are for the GUI thread only, so it is read here.
            gint doubleClickTime = 0;
            // Without GTK settings the time stays 0, and that 0 is what is passed on.
            if (GtkSettings* desktopSettings = gtk_settings_get_default())
                g_object_get(desktopSettings, "gtk-double-click-time", &doubleClickTime, nullptr);
            kxSetDoubleClickTime(doubleClickTime);
            // A part that cannot be made is named in the log, the one trace of it.
            const auto make = [](const char* failure, auto create) {
                // The exception is logged and thrown again, so the outer catch still sets cleanUp
                // and the remaining parts are not made.
                try {
                    create();
                } catch (...) {
                    wxLogMessage("%s", failure);
                    throw;
                }
            };
            make("Could not create Hook Adapter", [this] { m_hookAdapter = std::make_unique<KXHookAdapter>(); });
            make("Could not create Data Processor", [this] {
                m_dataProcessor = std::make_unique<KXDataProcessor>(m_settings, *m_settings.project,
                                                                    *m_settings.project->GetResourcesTable());
            });
            if (m_settings.autocap == 2)
                make("Could not create Capture Playback", [this] {
                    m_playback = std::make_shared<KXCapturePlayback>(m_settings.project->GetCaptureScript());
                });
            // The start lies one second ahead of the hook clock: at a reading of 5000 it becomes
            // 6000. It is set before the parts start, so they can read it from their first moment.
            m_startTime = kxHookClockMs() + 1000;
            // If the hook does not start, the processor is not started either. StopSequence later
            // calls Stop on both regardless, so Stop has to cope with a part that never ran.
            cleanUp = !m_hookAdapter->Start() || !m_dataProcessor->Start();
            // The replay's thread is made as it starts: its failure is the one of its making.
            if (!cleanUp && m_playback && !m_playback->Start()) {
                wxLogMessage("Could not create Capture Playback");
                cleanUp = true;
            }
            if (!cleanUp) {
                m_areaManager->Show();
                // Still under the lock: a hot key waiting for it finds the capture running.
                SetState(kxCAPSTATE_CAPTURING);
            }
        } catch (...) {
            // No exception leaves this block; the caller sees only false, after the teardown.
            cleanUp = true;
        }
    }
    // This has to come after the block that holds m_lock: StopSequence locks the same mutex, which
    // is not recursive.
    if (cleanUp) {
        SetState(kxCAPSTATE_STOPPING);
        StopSequence(true);
        return false;
    }
    return true;
}

bool KXCaptureManager::Stop(bool discard)
{
    {
        wxCriticalSectionLocker lock(m_critsect);
        if (m_state == kxCAPSTATE_STOPPING)
            return false;
        // Test and change happen in one critical section, so of two simultaneous calls only one
        // runs StopSequence.
        m_state = kxCAPSTATE_STOPPING;
    }
    StopSequence(discard);
    return true;
}

void KXCaptureManager::StopSequence(bool discard)
{
    // The parts leave under the lock and are ended outside it: the listener's hot-key check
    // and the processor's calls take that lock, and joining them while holding it would wait
    // forever.
    std::unique_ptr<KXHookAdapter> adapter;
    std::unique_ptr<KXDataProcessor> processor;
    std::unique_ptr<KXAreaManager> areas;
    std::shared_ptr<KXCapturePlayback> playback;
    {
        std::lock_guard lock(m_lock);
        adapter = std::move(m_hookAdapter);
        processor = std::move(m_dataProcessor);
        areas = std::move(m_areaManager);
        playback = std::move(m_playback);
    }
    if (areas)
        areas->Hide();
    // The replay ends before the hook goes: no input of its own may reach the screen uncaptured.
    if (playback && playback->WasStarted()) {
        // The stop request precedes Resume, so a paused replay finds it already set when it
        // continues, and Wait is not left waiting on a paused replay.
        playback->RequestStop();
        if (playback->IsPaused())
            playback->Resume();
        playback->Wait();
    }
    // This drops only the manager's reference; a caller holding a copy from GetCapturePlayback
    // still keeps the object alive.
    playback.reset();
    if (adapter) {
        // The listener ends before the processor, so no new records are handed over while the
        // processor finishes.
        adapter->Stop();
        adapter.reset();
    }
    if (processor) {
        processor->Stop(discard);
        processor.reset();
    }
    areas.reset();
    m_segmentSize = 0;
    if (m_displayChanged) {
        m_displayChanged = false;
        if (auto display = KXX11DisplayModes::Open(m_settings.displayIndex))
            display->RestoreDefault();
    }
    // Idle comes last because Start accepts only that state: no new capture can begin while old
    // parts are still ending.
    SetState(kxCAPSTATE_IDLE);
}

// The result is true in every case, and in the idle state nothing changes. Both locks are held
// across the switch, m_lock first, so a stop can neither take the parts nor change the state in
// between.
bool KXCaptureManager::TogglePause()
{
    if (GetState() == kxCAPSTATE_STOPPING)
        return true;
    std::lock_guard lock(m_lock);
    wxCriticalSectionLocker state(m_critsect);
    if (m_state == kxCAPSTATE_PAUSED) {
        if (m_areaManager)
            m_areaManager->ShowCrosshair(false, 0);
        if (m_hookAdapter)
            m_hookAdapter->SetPaused(false);
        if (m_dataProcessor)
            m_dataProcessor->Resume();
        if (m_playback && m_playback->IsPaused()) {
            // The replay continues after the hook and the processor have resumed, the reverse of
            // pausing, so its next input is captured.
            m_playback->ForgetInput();
            m_playback->Resume();
        }
        m_state = kxCAPSTATE_CAPTURING;
    } else if (m_state == kxCAPSTATE_CAPTURING) {
        // The replay halts first: input it made after the hook paused would act uncaptured.
        if (m_playback && m_playback->IsRunning())
            m_playback->Pause();
        if (m_hookAdapter)
            m_hookAdapter->SetPaused(true);
        if (m_dataProcessor)
            m_dataProcessor->Pause();
        if (m_areaManager)
            m_areaManager->ShowCrosshair(true, 500);
        m_state = kxCAPSTATE_PAUSED;
    }
    return true;
}

// Pause, stop and cancel are tested before the capturing state, so they also work during a pause.
// Any other key then returns 1, whether it is a hot key or not.
int KXCaptureManager::HandleHotKey(std::uint32_t key)
{
    if (GetState() == kxCAPSTATE_STOPPING)
        return 0;
    // A stop that begins while this waits holds the lock until the listener has ended, and
    // this runs on that listener: give up instead of waiting.
    std::unique_lock lock(m_lock, std::try_to_lock);
    while (!lock.owns_lock()) {
        if (GetState() == kxCAPSTATE_STOPPING)
            return 0;
        std::this_thread::sleep_for(1ms);
        lock.try_lock();
    }
    if (!m_settings.hkusehotkey)
        return 0;
    if (key == m_settings.hkpause) {
        // The command is queued, not run here: a stop waits for the listener to end, and on the
        // listener's own thread it would wait for itself.
        PostCaptureCommand(kxCAPCMD_PAUSE);
        return 1;
    }
    if (key == m_settings.hkstop) {
        PostCaptureCommand(kxCAPCMD_STOP);
        return 1;
    }
    if (key == m_settings.hkcancel) {
        PostCaptureCommand(kxCAPCMD_CANCEL);
        return 1;
    }
    if (GetState() != kxCAPSTATE_CAPTURING)
        return 1;
    if (key == m_settings.hkfullmotionstart) {
        if (m_dataProcessor)
            m_dataProcessor->BeginFullMotion(false);
        return 1;
    }
    if (key == m_settings.hkfullmotionstop) {
        if (m_dataProcessor)
            m_dataProcessor->EndFullMotion(false);
        return 1;
    }
    if (key == m_settings.hkmanualcapture)
        return 2;
    if (key == m_settings.hkcap4nextstep)
        return 3;
    return 0;
}

// True does not mean delivered: without an application or a top window the command is dropped
// silently.
bool KXCaptureManager::PostCaptureCommand(int code)
{
    // The top window is looked up on the GUI thread, where the window list lives.
    if (wxTheApp)
        wxTheApp->CallAfter([code] {
            // The application is tested again because this runs later, when it may be gone.
            wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
            if (!top)
                return;
            auto* event = new wxCommandEvent(kxEVT_COMMAND_REQUEST, 0);
            event->SetInt(code);
            // wxQueueEvent takes ownership of the event, so it is not deleted here.
            wxQueueEvent(top->GetEventHandler(), event);
        });
    return true;
}

wxRect KXCaptureManager::GetCaptureRect()
{
    if (GetState() == kxCAPSTATE_STOPPING)
        return wxRect();
    std::lock_guard lock(m_lock);
    return m_captureRect;
}

void KXCaptureManager::SetCaptureRect(const wxRect& rect)
{
    if (GetState() == kxCAPSTATE_STOPPING)
        return;
    std::lock_guard lock(m_lock);
    // Only a move counts: a rectangle with the same top left corner but another size is ignored,
    // and the size set at Start stays.
    if (rect.GetTopLeft() == m_captureRect.GetTopLeft())
        return;
    m_captureRect = rect;
    if (m_hookAdapter)
        m_hookAdapter->SetCaptureRect(rect);
}

// Without a hook adapter the mode is dropped, not kept for a later capture.
void KXCaptureManager::SetHookCaptureMode(int mode)
{
    if (GetState() == kxCAPSTATE_STOPPING)
        return;
    std::lock_guard lock(m_lock);
    if (m_hookAdapter)
        m_hookAdapter->SetCaptureMode(mode);
}

// The pointer is copied under the lock, and is null once StopSequence has taken the playback.
std::shared_ptr<KXCapturePlayback> KXCaptureManager::GetCapturePlayback()
{
    std::lock_guard lock(m_lock);
    return m_playback;
}

int KXCaptureManager::GetProcessorMode()
{
    std::lock_guard lock(m_lock);
    // The call is made under the lock, so the processor can't be taken and deleted during it.
    return m_dataProcessor ? m_dataProcessor->GetCaptureMode() : -1;
}
