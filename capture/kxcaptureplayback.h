// Capture playback: replays a capture script recorded earlier against the live applications.
// For each step it finds the element again over the accessibility bus, presses Print Screen
// with a marker so that the hook library takes exactly one record (and its screenshot) for
// the step, then clicks, presses the key or types the text there through simulated input.
// The image id of the step being replayed tells the data processor which slide background
// the screenshot replaces.
//
// The replay gives way to the user: it stops when the mouse or keyboard is touched or when
// the focus moves from the replayed program to another one, and every ending asks the
// capture manager to stop the capture.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/thread.h>

#include "platform/json/jsonvalue.h"

class KXUIA;
class KXUIAElement;
class KXX11Desktop;
class KXX11Input;
class wxWindow;

class KXCapturePlayback : public wxThread
{
public:
    // The script's JSON text; what the tolerant reader cannot read is left out.
    explicit KXCapturePlayback(const wxString& script);
    ~KXCapturePlayback() override;

    // GUI thread: creates and runs the (joinable) thread; true when both succeed.
    bool Start();
    // Whether the thread runs or ran, and so must be waited for.
    bool WasStarted() const { return m_started; }
    // Any thread: the replay ends after its current pause and step.
    bool RequestStop();
    // Any thread: the "image" of the step being replayed; the nil uuid before the first.
    boost::uuids::uuid GetCurrentImageId();
    // GUI thread, after the capture resumes from a pause: input made during the pause does
    // not count as the user's interruption.
    void ForgetInput() { m_forgetInput = true; }
    // The wx key code (WXK_*, character codes for letters and digits) as an X key symbol; 0
    // when there is none.
    static std::uint32_t WxKeyToKeysym(int keyCode);

    // GUI thread, before a scripted capture starts: the user agrees to hand mouse and
    // keyboard over to the replay. A message box, which a modal dialog hook can answer.
    static bool ConfirmReplay(wxWindow* parent);

protected:
    ExitCode Entry() override;

private:
    bool ReplayStep(const wxJSONValue& step, int number, std::uint32_t& marker);
    std::unique_ptr<KXUIAElement> FindStepElement(const wxJSONValue& element, int number);
    std::unique_ptr<KXUIAElement> SearchNonTopmostElem(KXUIAElement& top, const wxJSONValue& element);
    void PublishImage(const boost::uuids::uuid& image);

    // Sleeps ms in short slices; false as soon as the replay must end: the thread is asked
    // to exit, the user took over, or (between steps) the stop flag is set.
    bool HoldFor(int ms, bool betweenSteps = false);
    // True, once logged, when the user touched mouse or keyboard or the focus left the
    // replayed program.
    bool Interrupted();

    // The input functions: true only when every event was sent.
    bool MoveMouseTo(int x, int y);
    bool SendKey(std::uint32_t keysym, bool down, std::uint32_t extra);
    bool SendModifiers(int bits, bool down, std::uint32_t extra);
    bool Click(std::int32_t code);
    bool KeyStroke(std::int32_t code, std::uint32_t extra);
    bool TypeText(const wxString& text, std::int32_t submit);

    wxCriticalSection m_lock;
    bool m_stop = false;                 // under m_lock
    boost::uuids::uuid m_imageId{};      // under m_lock
    wxJSONValue m_script;
    std::atomic<bool> m_forgetInput{false};
    bool m_started = false;

    // The playback thread's own.
    std::unique_ptr<KXUIA> m_uia;
    std::unique_ptr<KXUIAElement> m_topmost;
    int m_steps = 0;
    KXX11Input* m_input = nullptr;
    KXX11Desktop* m_desktop = nullptr;
    bool m_interrupted = false;
    // The process of the element acted on, and whether the focus has been there since.
    std::uint32_t m_targetPid = 0;
    bool m_focusOnTarget = false;
};
