// The dialogs that hold notebooks, reached from the menus of a project window while an
// accessibility client (a screen reader, say) listens on the session bus and asks every
// event's object for its name and states. Closing such a dialog removes its pages, and the
// toolkit's faults said meanwhile fail the test through the harness.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace {

namespace fs = std::filesystem;

// Started before the toolkit, so that the accessibility bridge knows the client's events from
// its start: the bridge is on here, as on a desktop.
struct ListeningClient
{
    ListeningClient()
    {
        unsetenv("NO_AT_BRIDGE");
        unsetenv("GTK_A11Y");
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            return;
        const fs::path ready = dir.Path() / "listening";
        process = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{KXATSPI_LISTENER_PATH, ready.string()});
        for (int i = 0; i < 600 && process->Started() && !fs::exists(ready); ++i) {
            if (process->Wait(std::chrono::milliseconds(0)).has_value())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        listening = fs::exists(ready);
    }
    kxtest::TempDir dir;
    std::unique_ptr<kxtest::ChildProcess> process;
    bool listening = false;
};

ListeningClient& Client()
{
    static ListeningClient client;
    return client;
}

[[maybe_unused]] const bool kClientFirst = (Client(), true);

class NotebookDialogs : public kxtest::ShownProjectWindowTest
{
};

struct DialogCase
{
    const char* menu;
    const char* entry;
};

TEST_F(NotebookDialogs, CloseCleanlyWhileAnAccessibilityClientListens)
{
    ASSERT_TRUE(Client().listening) << "runs under dbus-run-session, where the client must start";
    CKestrixDoc* doc = Open(MakeProject("tabs.lwproj", "A"));
    ASSERT_NE(doc, nullptr);
    Idle();
    const DialogCase cases[] = {
        {"p", "Project Properties"},
        {"x", "HTML5 Simulation"},
        {"x", "AJAX Simulation"},
        {"x", "Handbook"},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto dialog = [] { return kxtest::Modal<wxDialog>(); };
        kxtest::UiScript script;
        // Its second page shown too, so that its accessible exists as a reader's would.
        script.Then(kxtest::UiScript::Settled([=] { return dialog(); }), [=](kxtest::UiScript& s) {
            s.Xdotool({"key", "ctrl+Page_Down"});
        });
        script.Then(kxtest::UiScript::Settled([=] { return dialog(); }),
                    [=](kxtest::UiScript& s) { s.Xdotool({"key", "Escape"}); });
        ASSERT_NO_FATAL_FAILURE(PickFromMenu(c.menu, c.entry, script, [&] { return !dialog(); }));
    }
    CloseWindow(doc);
}

} // namespace
