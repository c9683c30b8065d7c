// The updater: what it makes of its command line, how it waits for the program, what it
// makes of each command (no shell, in order, failures passed over), the restart of the
// program and its silence. A stand-in program plays the main program; its log records each
// start.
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
using kxupdater::kxIsProcessRunning;
using kxupdater::kxRunUpdater;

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
    // A command that appends word to the file "order".
    std::string Note(const std::string& word) const { return "sh -c 'echo " + word + " >> \"$0\"' " + P("order"); }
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

TEST_F(Updater, WithoutAProgramToWaitForItRunsNothing)
{
    for (const std::vector<std::string>& items : {std::vector<std::string>{}, std::vector<std::string>{"kxupdater"}})
        EXPECT_EQ(kxRunUpdater(items), -1) << items.size();
}

// Whatever item 1 names, the commands run: only the restart of a non-program fails, silently.
TEST_F(Updater, RunsEveryCommandInOrderWithoutAShellWhateverItsProgramIs)
{
    const std::vector<std::string> commands = {
        Note("one"),
        P("no-such-program") + " --now",
        P("plain.txt"),
        "touch \"" + P("unclosed"),
        "touch " + P("c") + ";rm " + P("x"),
        "false",
        "touch '" + P("with space") + "'",
        Note("two"),
    };
    for (const std::string& program : {m_program.string(), P("missing"), std::string(), P("plain.txt"), m_dir.Path().string()}) {
        SCOPED_TRACE("program [" + program + "]");
        fs::remove(m_dir / "order");
        std::vector<std::string> items = {"kxupdater", program};
        items.insert(items.end(), commands.begin(), commands.end());
        EXPECT_EQ(kxRunUpdater(items), 0);
        EXPECT_EQ(Lines(m_dir / "order"), (std::vector<std::string>{"one", "two"}));
        for (const char* made : {"c;rm", "with space"})
            EXPECT_TRUE(fs::exists(m_dir / made)) << made;
        EXPECT_FALSE(fs::exists(m_dir / "unclosed"));
        EXPECT_EQ(kxtest::ReadBytes(m_dir / "x"), "keep\n") << "a shell ran the rm";
    }
    EXPECT_TRUE(kxtest::WaitUntil([&] { return Starts() == 1; }, 30s)) << "the program was not started again";
    EXPECT_EQ(Starts(), 1u) << "a non-program counted as the program";
}

TEST_F(Updater, CountsOnlyAProcessOfTheExactProgramPathAsRunning)
{
    auto program = StartProgram();
    std::string upper = m_program.string();
    upper.back() = 'A';
    EXPECT_FALSE(kxIsProcessRunning(upper));
    EXPECT_FALSE(kxIsProcessRunning(m_dir.Path().string()));

    // Ended but not yet reaped: a zombie, whose executable cannot be read, runs nothing, and
    // an empty path matches no such process.
    ::kill(program->Pid(), SIGTERM);
    EXPECT_TRUE(kxtest::WaitUntil([&] { return !kxIsProcessRunning(m_program.string()); }, 30s));
    EXPECT_FALSE(kxIsProcessRunning(""));
    program->Wait(30s);
}

// The program itself, with the command line the update checker gives it.
TEST_F(Updater, TheProgramWaitsForTheMainProgramRunsTheCommandsAndStartsItSilentlyInASessionOfItsOwn)
{
    const std::string updater = (kxtest::ProgramDir() / "kxupdater").string();
    // Its output, to see that it has none.
    const auto quiet = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" >>\"" + P("said") + "\" 2>&1", updater});
        return std::make_unique<kxtest::ChildProcess>(args);
    };
    EXPECT_EQ(quiet({})->Wait(30s), 255) << "exit code -1";

    auto program = StartProgram();
    auto run = quiet({m_program.string(), "touch " + P("a"), "false", P("no-such-program"), "touch " + P("b")});
    ASSERT_TRUE(run->Started());
    // Nothing runs while the program is up, however long that takes.
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(fs::exists(m_dir / "a"));
    EXPECT_FALSE(run->Wait(0ms).has_value()) << "the updater did not wait";

    ::kill(program->Pid(), SIGTERM);
    program->Wait(30s);
    EXPECT_EQ(run->Wait(60s), 0) << "failed commands changed the exit code";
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
    EXPECT_EQ(kxtest::ReadBytes(m_dir / "said"), "") << "the updater reported something";
}

} // namespace
