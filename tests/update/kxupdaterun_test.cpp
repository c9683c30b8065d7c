// The updater: what it refuses to start on, how it waits for the program, what it makes of
// each command (no shell, failures named and passed over) and the restart of the program.
// A stand-in program plays the main program; its log records each start.
#include "update/kxupdaterun.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> Lines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Updater : public testing::Test
{
protected:
    void SetUp() override
    {
        // A copy, so that no other test's stand-in counts as the program.
        fs::copy_file(kxtest::ProgramDir() / "kxupdater_standin", m_program);
        std::ofstream(m_dir / "plain.txt") << "not a program\n";
        std::ofstream(m_dir / "x") << "keep\n";
    }

    std::string P(const std::string& name) const { return (m_dir / name).string(); }
    size_t Starts() const { return Lines(m_log).size(); }
    // The program as the user runs it, up for a minute.
    std::unique_ptr<kxtest::ChildProcess> StartProgram() const
    {
        auto child = std::make_unique<kxtest::ChildProcess>(std::vector<std::string>{m_program.string(), "60"});
        EXPECT_TRUE(child->Started());
        EXPECT_TRUE(kxtest::WaitUntil([&] { return Starts() == 1 && kxIsProcessRunning(m_program.string()); }, 30s));
        return child;
    }

    kxtest::TempDir m_dir;
    fs::path m_program = m_dir / "Pellora";
    fs::path m_log = m_dir / "starts.log";
    kxtest::ScopedEnv m_logEnv{"KXTEST_STANDIN_LOG", m_log.string()};
};

TEST_F(Updater, RefusesWithoutAProgramAndRunsNothing)
{
    const struct
    {
        std::vector<std::string> items;
        int code;
        const char* said;
    } cases[] = {
        {{}, KXUPDATER_USAGE, "usage"},
        {{"kxupdater"}, KXUPDATER_USAGE, "usage"},
        {{"kxupdater", P("missing"), "touch " + P("a")}, KXUPDATER_NO_PROGRAM, "missing"},
        {{"kxupdater", "", "touch " + P("a")}, KXUPDATER_NO_PROGRAM, "[]"},
        {{"kxupdater", P("plain.txt"), "touch " + P("a")}, KXUPDATER_NO_PROGRAM, "plain.txt"},
        {{"kxupdater", m_dir.Path().string(), "touch " + P("a")}, KXUPDATER_NO_PROGRAM, "nothing was run"},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(kxRunUpdater(c.items, err), c.code) << err.str();
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(m_dir / "a"));
    }
}

TEST_F(Updater, RunsEveryCommandWithoutAShellNamesEachFailureAndRestartsTheProgram)
{
    std::ostringstream err;
    // No time to wait at all: a program that is not running is not waited for.
    const KXUpdaterTiming noWait{.poll = 10min, .limit = 0ms};
    const std::vector<std::string> items = {
        "kxupdater",
        m_program.string(),
        "touch " + P("a"),
        P("no-such-program") + " --now",
        P("plain.txt"),
        "touch \"" + P("unclosed"),
        "touch " + P("c") + ";rm " + P("x"),
        "false",
        "touch '" + P("with space") + "'",
    };
    EXPECT_EQ(kxRunUpdater(items, err, noWait), KXUPDATER_COMMAND_FAILED);
    for (const char* made : {"a", "c;rm", "with space"})
        EXPECT_TRUE(fs::exists(m_dir / made)) << made;
    EXPECT_FALSE(fs::exists(m_dir / "unclosed"));
    EXPECT_EQ(kxtest::ReadBytes(m_dir / "x"), "keep\n") << "a shell ran the rm";
    for (const std::string& named : {items[3], items[4], items[5], items[7]})
        EXPECT_NE(err.str().find("[" + named + "]"), std::string::npos) << named << " in " << err.str();
    EXPECT_EQ(err.str().find("[" + items[2] + "]"), std::string::npos) << err.str();
    EXPECT_TRUE(kxtest::WaitUntil([&] { return Starts() == 1; }, 30s)) << "the program was not started again";
}

TEST_F(Updater, WaitsForTheExactProgramPathAndRunsNothingWhenTheWaitRunsOut)
{
    auto program = StartProgram();
    std::string upper = m_program.string();
    upper.back() = 'A';
    EXPECT_FALSE(kxIsProcessRunning(upper));
    EXPECT_FALSE(kxIsProcessRunning(m_dir.Path().string()));

    std::ostringstream err;
    EXPECT_EQ(kxRunUpdater({"kxupdater", m_program.string(), "touch " + P("a")}, err, {.poll = 10ms, .limit = 200ms}),
              KXUPDATER_TIMED_OUT);
    EXPECT_NE(err.str().find("still running"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(m_dir / "a"));
    EXPECT_EQ(Starts(), 1u) << "started again after a time-out";

    // Ended but not yet reaped: a zombie runs nothing.
    ::kill(program->Pid(), SIGTERM);
    EXPECT_TRUE(kxtest::WaitUntil([&] { return !kxIsProcessRunning(m_program.string()); }, 30s));
    program->Wait(30s);
}

// The program itself, with the command line the update checker gives it.
TEST_F(Updater, TheProgramWaitsForTheMainProgramRunsTheCommandsAndStartsItInASessionOfItsOwn)
{
    const std::string updater = (kxtest::ProgramDir() / "kxupdater").string();
    {
        kxtest::ChildProcess alone({updater});
        EXPECT_EQ(alone.Wait(30s), 255) << "exit code -1";
    }

    auto program = StartProgram();
    kxtest::ChildProcess run({updater, m_program.string(), "touch " + P("a"), "false", "touch " + P("b")});
    ASSERT_TRUE(run.Started());
    // Nothing runs while the program is up, however long that takes.
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(fs::exists(m_dir / "a"));
    EXPECT_FALSE(run.Wait(0ms).has_value()) << "the updater did not wait";

    ::kill(program->Pid(), SIGTERM);
    program->Wait(30s);
    EXPECT_EQ(run.Wait(60s), KXUPDATER_COMMAND_FAILED) << "false failed";
    EXPECT_TRUE(fs::exists(m_dir / "a"));
    EXPECT_TRUE(fs::exists(m_dir / "b"));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return Starts() == 2; }, 30s)) << "the program was not started again";
    // "started <pid> session <sid>": the restart leads a session of its own.
    std::istringstream restart(Lines(m_log)[1]);
    std::string word;
    long pid = 0;
    long session = 0;
    restart >> word >> pid >> word >> session;
    EXPECT_EQ(pid, session) << Lines(m_log)[1];
}

} // namespace
