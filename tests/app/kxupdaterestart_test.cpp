// An update from start to end as the user meets it: Help > Check for Updates... picked with
// the keyboard finds a newer version on a manifest server on the loopback host, downloads and
// installs its package, and closes the main window to go on. The real updater program then
// waits for the running program (a stand-in named as the program to restart), runs the
// version's installer command and starts the program again.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include <wx/eventfilter.h>
#include <wx/stattext.h>

#include "app/kxupdatechecker.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/loopbackhttp.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "update/kxupdateinstall.h"
#include "update/kxupdaterun.h"
#include "widgets/kxbusyinfo.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

size_t LineCount(const fs::path& file)
{
    std::ifstream in(file);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

// Every text a busy notice showed, whatever event its window saw first.
class BusyTexts : public wxEventFilter
{
public:
    BusyTexts() { wxEvtHandler::AddFilter(this); }
    ~BusyTexts() override { wxEvtHandler::RemoveFilter(this); }
    BusyTexts(const BusyTexts&) = delete;
    BusyTexts& operator=(const BusyTexts&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (auto* frame = dynamic_cast<KXInfoFrame*>(event.GetEventObject()); frame && frame->GetText())
            texts.insert(frame->GetText()->GetLabel());
        return Event_Skip;
    }

    std::set<wxString> texts;
};

class UpdateRestart : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        if (m_mainGone)
            m_main = nullptr;
        kxtest::ShownProjectWindowTest::TearDown();
    }

    kxtest::LoopbackHttpServer m_server;
    bool m_mainGone = false;
};

TEST_F(UpdateRestart, ClosingAfterAnAcceptedUpdateRunsItsInstallerAndStartsTheProgramAgain)
{
    const fs::path app = m_dir / "app";
    const fs::path program = m_dir / "Pellora";
    const fs::path starts = m_dir / "starts.log";
    const fs::path marker = m_dir / "installed";
    fs::create_directories(app);
    fs::copy_file(kxtest::ProgramDir() / "kxupdater", app / "kxupdater");
    fs::copy_file(kxtest::ProgramDir() / "kxupdater_standin", program);
    kxtest::ScopedEnv startsEnv("KXTEST_STANDIN_LOG", starts.string());
    // The program as it runs while the user checks for updates.
    kxtest::ChildProcess running({program.string(), "600"});
    ASSERT_TRUE(kxtest::PumpUntil([&] { return LineCount(starts) == 1; }));

    const std::string package(5000, 'p');
    const fs::path digestInput = m_dir / "package";
    std::ofstream(digestInput, std::ios::binary) << package;
    const std::string sha = kxFileDigest(wxString::FromUTF8(digestInput.string()), "sha256").utf8_string();
    m_server.Set("/files/package.dat", package);
    m_server.Set("/Pellora/v4/notes.html", "<html><body>Better.</body></html>");
    m_server.Set("/Pellora/v4/update.manifest",
                 R"({"versions": [{"major": 4, "minor": 2, "build": 0, "releasenotes": "notes.html", )"
                 R"("installer": "\"touch )" + marker.string() + R"(\"", "packages": [{"name": "package", )"
                 R"("url": ")" + m_server.Base() + R"(/files/package.dat", "sha256": ")" + sha
                     + R"(", "actions": [{"type": "copy", "dest": "{app}/"}]}]}]})");

    KXUpdateChecker& checker = m_main->GetUpdateChecker();
    checker.SetServerAddress(wxString::FromUTF8(m_server.Base()));
    checker.SetAppDir(wxString::FromUTF8(app.string()));
    checker.SetProgramPath(wxString::FromUTF8(program.string()));
    // The user reads the notes and answers Yes to installing now and to restarting.
    checker.SetAnswers(true, true);
    // The timer ten seconds after the start marks a check due, the last one lying a week back
    // and more (never, here); the user's own check settles it.
    ASSERT_TRUE(kxtest::YieldUntil([this] { return m_main->IsUpdateCheckDue(); }, 60000));
    bool dueAtClose = true;
    m_main->Bind(wxEVT_DESTROY, [this, &dueAtClose](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == m_main) {
            m_mainGone = true;
            dueAtClose = m_main->IsUpdateCheckDue();
        }
        event.Skip();
    });

    BusyTexts busy;
    kxtest::UiScript script;
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("h", "Check for Updates...", script, [&] { return m_mainGone; }));
    EXPECT_TRUE(fs::exists(app / "package.dat")) << "the package was not installed";
    EXPECT_TRUE(busy.texts.contains("Executing kxupdater...")) << "the updater started unannounced";
    EXPECT_EQ(m_server.Hits("/Pellora/v4/notes.html"), 1);
    EXPECT_FALSE(dueAtClose) << "the check was still marked due after the user's own";

    // The updater waits as long as the program runs.
    kxtest::YieldFor(1500);
    EXPECT_FALSE(fs::exists(marker)) << "the installer ran while the program was running";
    EXPECT_EQ(LineCount(starts), 1u);

    ::kill(running.Pid(), SIGTERM);
    running.Wait(30s);
    EXPECT_TRUE(kxtest::PumpUntil([&] { return fs::exists(marker); }, 60s)) << "the installer did not run";
    EXPECT_TRUE(kxtest::PumpUntil([&] { return LineCount(starts) == 2; }, 60s)) << "the program was not started again";
}

} // namespace
