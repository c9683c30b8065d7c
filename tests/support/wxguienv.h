// The GUI toolkit started once per test program, on the test's own X server, as the program
// starts it: a wxApp named "Pellora" with every image handler; on request the graphics layer,
// and log messages on stderr (a message box would wait for a click nobody makes). Also the
// event pumping GUI tests share.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glib.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textdlg.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "graphics/context/contextbase.h"
#include "tests/support/testsupport.h"

namespace kxtest {

struct GuiOptions
{
    bool graphics = false;
    bool logToStderr = false;
};

// A toolkit assertion names no widget. Before it is printed, the windows shown, every spin
// control sized below its best size (with the windows it lies in) and the stack are printed, so
// a fault seen once under load can be traced. The message itself still goes out and fails the
// test.
inline void DescribeSqueezedWindows(const wxWindow* window)
{
    for (const wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        const bool spin = dynamic_cast<const wxSpinCtrl*>(child) || dynamic_cast<const wxSpinCtrlDouble*>(child);
        const wxSize size = child->GetSize(), best = child->GetBestSize();
        if (spin && child->IsShownOnScreen() && (size.x < best.x || size.y < best.y)) {
            std::fprintf(stderr, "  squeezed spin control: %dx%d, best %dx%d\n", size.x, size.y, best.x, best.y);
            for (const wxWindow* up = child; up; up = up->GetParent())
                std::fprintf(stderr, "    in %s \"%s\" \"%s\" %dx%d\n",
                             wxString(up->GetClassInfo()->GetClassName()).utf8_string().c_str(),
                             up->GetName().utf8_string().c_str(), up->GetLabel().utf8_string().c_str(),
                             up->GetSize().x, up->GetSize().y);
        }
        DescribeSqueezedWindows(child);
    }
}

inline void DescribeToolkitFault(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    // Once for each message: a fault the test runner lets pass may come often.
    static std::set<std::string> described;
    if (!described.insert(message ? message : "").second) {
        g_log_default_handler(domain, level, message, nullptr);
        return;
    }
    std::fprintf(stderr, "toolkit fault follows; top-level windows:\n");
    for (const wxWindow* top : wxTopLevelWindows) {
        const wxRect rect = top->GetScreenRect();
        std::fprintf(stderr, "  %s \"%s\"%s at %d,%d %dx%d\n",
                     wxString(top->GetClassInfo()->GetClassName()).utf8_string().c_str(),
                     top->GetLabel().utf8_string().c_str(), top->IsShown() ? " shown" : "", rect.x, rect.y,
                     rect.width, rect.height);
    }
    for (const wxWindow* top : wxTopLevelWindows)
        DescribeSqueezedWindows(top);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_print_stack_trace();
#endif
    g_log_default_handler(domain, level, message, nullptr);
}

class WxGuiEnvironment : public ::testing::Environment
{
public:
    explicit WxGuiEnvironment(GuiOptions options = {}) : m_options(options) {}

    void SetUp() override
    {
        static char name[] = "pellora-test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        m_started = true;
        wxTheApp->SetAppName("Pellora");
        wxInitAllImageHandlers();
        g_log_set_handler("Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                          DescribeToolkitFault, nullptr);
        if (m_options.logToStderr)
            delete wxLog::SetActiveTarget(new wxLogStderr);
        if (m_options.graphics) {
            ASSERT_TRUE(CKXGraphicsContext::StartupKXGraphics());
            m_graphics = true;
        }
    }
    void TearDown() override
    {
        if (m_graphics)
            CKXGraphicsContext::ShutdownKXGraphics();
        if (m_started) {
            BeforeCleanup();
            wxEntryCleanup();
        }
    }

protected:
    // Runs before the toolkit ends: singletons that hold windows or sources go here.
    virtual void BeforeCleanup() {}

private:
    GuiOptions m_options;
    bool m_started = false;
    bool m_graphics = false;
};

// Runs every pending main-loop source and queued event once, without waiting.
inline void PumpToolkitEvents()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    wxTheApp->ProcessPendingEvents();
}

// Keeps the toolkit answering until pred holds or the time is up; the machine may be slow.
template <class Pred>
bool PumpUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    return WaitUntil([&] {
        PumpToolkitEvents();
        return pred();
    }, timeout);
}

// Yields to the toolkit (idle handlers and pending deletions included) every 10 ms until pred
// holds, at most timeoutMs / 10 times.
template <class Pred>
bool YieldUntil(Pred pred, int timeoutMs = 5000)
{
    for (int i = 0; i < timeoutMs / 10 && !pred(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return pred();
}

// Lets the toolkit settle for a while: windows shown or destroyed, layouts done.
inline void YieldFor(int ms)
{
    YieldUntil([] { return false; }, ms);
}

// Runs xdotool with args while the toolkit keeps answering the X server (xdotool may wait
// for our windows); true when it exits with 0.
inline bool RunXdotoolPumping(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess tool(argv);
    std::optional<int> status;
    PumpUntil([&] { return (status = tool.Wait(std::chrono::milliseconds(0))).has_value(); });
    return status == 0;
}

// Sees every modal dialog while it lives: a message box is recorded and answered without
// showing (OK, or messageAnswer when set); any other dialog shows, and the script runs inside
// its modal loop.
class DialogWatch : public wxModalDialogHook
{
public:
    DialogWatch() { Register(); }
    ~DialogWatch() override { Unregister(); }

    std::function<void(wxDialog*)> script;
    std::vector<wxString> titles;
    std::vector<wxString> messages;
    std::vector<wxString> captions;
    int messageAnswer = wxID_OK;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            messages.push_back(box->GetMessage());
            captions.push_back(box->GetCaption());
            return messageAnswer;
        }
        titles.push_back(dialog->GetTitle());
        if (script) {
            auto run = script;
            dialog->CallAfter([run, dialog] { run(dialog); });
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// Types keys with xdotool the moment a popup menu opens, as a user picks from it; the popup
// holds the keyboard by then.
class PopupMenuTypist : public wxEventFilter
{
public:
    explicit PopupMenuTypist(std::vector<std::string> keys) : m_keys(std::move(keys)) { wxEvtHandler::AddFilter(this); }
    // Picks the entry of that label: the steps down to it are counted when the menu opens, as
    // the entries above it depend on the state (clipboard, selection).
    struct Entry
    {
        wxString label;
    };
    explicit PopupMenuTypist(Entry entry) : m_label(entry.label) { wxEvtHandler::AddFilter(this); }
    ~PopupMenuTypist() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU_OPEN && !m_typist) {
            // Without the entry the menu is closed, not left holding the test.
            if (!m_label.empty() && !CountStepsTo(static_cast<wxMenuEvent&>(event).GetMenu()))
                m_keys = {"Escape"};
            std::vector<std::string> argv{"/usr/bin/xdotool", "key"};
            argv.insert(argv.end(), m_keys.begin(), m_keys.end());
            m_typist = std::make_unique<InputTool>(argv);
        }
        return Event_Skip;
    }
    bool Typed() { return m_typist && m_typist->Wait(std::chrono::milliseconds(0)) == 0; }

private:
    // Keyboard steps pass over separators and disabled entries.
    bool CountStepsTo(const wxMenu* menu)
    {
        if (!menu)
            return false;
        std::vector<std::string> keys;
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator() || !item->IsEnabled())
                continue;
            keys.push_back("Down");
            if (item->GetItemLabelText() == m_label) {
                keys.push_back("Return");
                m_keys = std::move(keys);
                return true;
            }
        }
        return false;
    }

    wxString m_label;
    std::vector<std::string> m_keys;
    std::unique_ptr<InputTool> m_typist;
};

// Steps run from a timer, so they also run inside a modal loop: each waits for its condition,
// then acts, usually by running xdotool; the next step waits until xdotool is done. A step
// that does not become ready in time ends every modal dialog, so a missed click fails the
// test instead of leaving it waiting for a user.
class UiScript : public wxTimer
{
public:
    explicit UiScript(std::chrono::milliseconds stepTimeout = std::chrono::seconds(60))
        : m_stepTimeout(stepTimeout), m_stepStart(std::chrono::steady_clock::now())
    {
        Scripts().push_back(this);
        Start(50);
    }
    ~UiScript() override
    {
        Stop();
        std::erase(Scripts(), this);
    }

    void Then(std::function<bool()> ready, std::function<void(UiScript&)> act)
    {
        m_steps.push_back({std::move(ready), std::move(act)});
    }
    void Xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "/usr/bin/xdotool");
        m_running = std::make_unique<ChildProcess>(args);
        m_runningArgs = std::move(args);
        m_runningSince = std::chrono::steady_clock::now();
    }
    void Click(const wxRect& screen, int count = 1)
    {
        std::vector<std::string> args{"mousemove", std::to_string(screen.x + screen.width / 2),
                                      std::to_string(screen.y + screen.height / 2), "click"};
        if (count > 1)
            args.insert(args.end(), {"--repeat", std::to_string(count), "--delay", "80"});
        args.push_back("1");
        Xdotool(std::move(args));
    }
    // The pointer goes there first, and the button goes down only once the toolkit has handed
    // the pointer to the window (or one inside it): on a loaded machine a press sent at once
    // to a dialog just shown was now and then taken by nothing, and the step waiting for its
    // effect ran out of time. A window that reports no pointer events is clicked after a
    // while all the same.
    void Click(wxWindow* window, int count = 1) { Click(window, window->GetScreenRect(), count); }
    // The same for a part of the window, given on the screen (a field's text left of its arrows).
    void Click(wxWindow* window, const wxRect& part, int count = 1)
    {
        const int x = part.x + part.width / 2, y = part.y + part.height / 2;
        auto arrival = std::make_shared<PointerArrival>(window);
        // Through a point beside it, so that the motion also comes when the pointer is there.
        Xdotool({"mousemove", std::to_string(x + 1), std::to_string(y), "mousemove", std::to_string(x),
                 std::to_string(y)});
        const auto moved = std::chrono::steady_clock::now();
        m_steps.push_front(
            {[arrival, moved] {
                 return arrival->Arrived() || std::chrono::steady_clock::now() - moved > std::chrono::seconds(3);
             },
             [count](UiScript& s) {
                 std::vector<std::string> args{"click"};
                 if (count > 1)
                     args.insert(args.end(), {"--repeat", std::to_string(count), "--delay", "80"});
                 args.push_back("1");
                 s.Xdotool(std::move(args));
             }});
    }
    // Every step ran; the last xdotool may still be exiting after the dialog it answered.
    bool Done()
    {
        if (m_running && m_running->Wait(std::chrono::seconds(10)) == 0)
            m_running.reset();
        return m_steps.empty() && !m_running && !m_timedOut;
    }
    bool TimedOut() const { return m_timedOut; }

    // A window's place is worth clicking once it is on screen and has stayed put for ticks
    // ticks: a dialog that has just been mapped may still be laid out and moved, and a page
    // made on its first showing may grow its dialog a while later.
    static std::function<bool()> Settled(std::function<wxWindow*()> find, int ticks = 1)
    {
        return SettledRect(
            [find = std::move(find)] {
                wxWindow* window = find();
                if (!window || !window->IsShownOnScreen() || window->GetSize().x <= 1)
                    return wxRect();
                return window->GetScreenRect();
            },
            ticks);
    }
    // The same for a place on the screen that where works out, empty while there is none.
    static std::function<bool()> SettledRect(std::function<wxRect()> where, int ticks = 1)
    {
        auto last = std::make_shared<wxRect>();
        auto still = std::make_shared<int>(0);
        return [where = std::move(where), ticks, last, still] {
            const wxRect now = where();
            *still = (!now.IsEmpty() && now == *last) ? *still + 1 : 0;
            *last = now;
            return *still >= ticks;
        };
    }

    void Notify() override
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_running) {
            if (!m_running->Wait(std::chrono::milliseconds(0))) {
                // A tool that never ends would keep the test in a modal loop until CTest
                // kills it, with nothing said; it is stopped, and the test fails with its name.
                if (now - m_runningSince > m_stepTimeout) {
                    std::string command;
                    for (const std::string& arg : m_runningArgs)
                        command += (command.empty() ? "" : " ") + arg;
                    m_running.reset();
                    m_timedOut = true;
                    ADD_FAILURE() << "\"" << command << "\" did not end in time";
                    EndModalDialogs();
                }
                return;
            }
            m_running.reset();
            m_stepStart = now;
        }
        if (m_timedOut) {
            // The test failed already: nothing is left open for a user to close.
            EndModalDialogs();
            return;
        }
        if (m_steps.empty()) {
            WatchLeftOpen(now);
            return;
        }
        if (!m_steps.front().ready()) {
            if (now - m_stepStart > m_stepTimeout) {
                m_timedOut = true;
                ADD_FAILURE() << "a UI step did not become ready in time";
                EndModalDialogs();
            }
            return;
        }
        auto act = std::move(m_steps.front().act);
        m_steps.pop_front();
        m_stepStart = now;
        act(*this);
    }

private:
    // Sees the toolkit's pointer events (motion, entering) reach a window or one inside it.
    class PointerArrival : public wxEventFilter
    {
    public:
        explicit PointerArrival(wxWindow* window) : m_window(window) { wxEvtHandler::AddFilter(this); }
        ~PointerArrival() override { wxEvtHandler::RemoveFilter(this); }
        PointerArrival(const PointerArrival&) = delete;
        PointerArrival& operator=(const PointerArrival&) = delete;

        int FilterEvent(wxEvent& event) override
        {
            if (event.GetEventType() == wxEVT_MOTION || event.GetEventType() == wxEVT_ENTER_WINDOW)
                for (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()); w && !m_arrived; w = w->GetParent())
                    m_arrived = w == m_window;
            return Event_Skip;
        }
        bool Arrived() const { return m_arrived; }

    private:
        // Compared only, never used: the window may be gone.
        const wxWindow* m_window;
        bool m_arrived = false;
    };
    struct Step
    {
        std::function<bool()> ready;
        std::function<void(UiScript&)> act;
    };
    static std::vector<UiScript*>& Scripts()
    {
        static std::vector<UiScript*> scripts;
        return scripts;
    }
    // The toolkit's file choosers are no top-level windows of the library's, so a step that
    // failed inside one would leave the test in its modal loop: every modal dialog is also
    // seen as it runs. One another hook answered without showing is never exited, hence the
    // weak references.
    class RunningModals : public wxModalDialogHook
    {
    public:
        RunningModals() { Register(); }
        ~RunningModals() override { Unregister(); }
        RunningModals(const RunningModals&) = delete;
        RunningModals& operator=(const RunningModals&) = delete;

        std::vector<wxDialog*> Running()
        {
            std::vector<wxDialog*> running;
            for (const wxWeakRef<wxDialog>& dialog : m_running)
                if (dialog && dialog->IsModal())
                    running.push_back(dialog.get());
            return running;
        }

    protected:
        int Enter(wxDialog* dialog) override
        {
            m_running.emplace_back(dialog);
            return wxID_NONE;
        }
        void Exit(wxDialog* dialog) override
        {
            std::erase_if(m_running, [dialog](const wxWeakRef<wxDialog>& seen) { return !seen || seen == dialog; });
        }

    private:
        std::vector<wxWeakRef<wxDialog>> m_running;
    };
    // Outermost first: those running before any script saw them, then in the order they began.
    static std::vector<wxDialog*> ModalDialogs()
    {
        std::vector<wxDialog*> seen;
        for (UiScript* script : Scripts())
            for (wxDialog* dialog : script->m_modals.Running())
                if (std::ranges::find(seen, dialog) == seen.end())
                    seen.push_back(dialog);
        std::vector<wxDialog*> modal;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window);
                dialog && dialog->IsModal() && std::ranges::find(seen, dialog) == seen.end())
                modal.push_back(dialog);
        modal.insert(modal.end(), seen.begin(), seen.end());
        return modal;
    }
    static wxDialog* OpenModalDialog()
    {
        const std::vector<wxDialog*> modal = ModalDialogs();
        return modal.empty() ? nullptr : modal.back();
    }
    // The innermost only: the toolkit quits the innermost loop whichever dialog is ended, so the
    // ones round it are ended by the next ticks, each inside its own loop.
    static void EndModalDialogs()
    {
        if (wxDialog* dialog = OpenModalDialog())
            dialog->EndModal(wxID_CANCEL);
    }
    // A click the test meant for a dialog that went astray (two clicks of a double click that
    // fell apart) can leave a dialog open with no step left to close it, and the test would
    // wait inside its modal loop for ever.
    void WatchLeftOpen(std::chrono::steady_clock::time_point now)
    {
        const bool idle = std::ranges::all_of(Scripts(), [](const UiScript* script) {
            return script->m_steps.empty() || script->m_timedOut;
        });
        if (!idle || !OpenModalDialog()) {
            m_leftOpenSince.reset();
            return;
        }
        if (!m_leftOpenSince)
            m_leftOpenSince = now;
        else if (now - *m_leftOpenSince > m_stepTimeout) {
            m_leftOpenSince.reset();
            ADD_FAILURE() << "the dialog \"" << OpenModalDialog()->GetTitle() << "\" stayed open with no step left to close it";
            EndModalDialogs();
        }
    }

    RunningModals m_modals;
    std::deque<Step> m_steps;
    std::unique_ptr<ChildProcess> m_running;
    std::vector<std::string> m_runningArgs;
    std::chrono::steady_clock::time_point m_runningSince;
    std::chrono::milliseconds m_stepTimeout;
    std::chrono::steady_clock::time_point m_stepStart;
    bool m_timedOut = false;
    std::optional<std::chrono::steady_clock::time_point> m_leftOpenSince;
};

// Answers every text prompt with the text it proposes, and records the proposals.
class TextEntryAnswer : public wxModalDialogHook
{
public:
    TextEntryAnswer() { Register(); }
    ~TextEntryAnswer() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxTextEntryDialog*>(dialog)) {
            proposed.push_back(box->GetValue());
            placed.push_back(box->GetRect());
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<wxString> proposed;
    // Where each box stood when it was shown.
    std::vector<wxRect> placed;
};

} // namespace kxtest
