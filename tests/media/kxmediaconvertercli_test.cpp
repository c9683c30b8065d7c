/*
 * Tests KXMediaConverterCLI, which converts by running an external program and reads progress from
 * the text it prints. The static parsers are checked alone first; then real conversions run
 * through Convert, which starts the process and returns while the state is still busy. Small shell
 * scripts put in m_program stand for converters that fail, do nothing or hang. A run counts as
 * finished when the state is back at idle, and success is then judged by progress and error text.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "media/kxmediaconvertercli.h"
#include "mediatestutil.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool WaitIdle(KXMediaConverterCLI& cli)
{
    return kxtest::WaitUntil([&] { return cli.GetState() == KXMediaConverterCLI::kIdle; }, 60s);
}

// Alive and not a zombie.
bool Running(pid_t pid)
{
    // The line reads like "123 (sh) S 1 ...", and the name in parentheses may itself contain
    // spaces or a ')'. So the last ')' is searched for, and the state letter stands two characters
    // after it. For a process that is gone the file cannot be opened, the text stays empty and the
    // result is false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

} // namespace

TEST(MediaConverterCLI, ParsesFfmpegTimes)
{
    // Fractions are dropped, so 83.45 gives 83, and a field that is empty or no number counts as
    // 0: "1:x:3" is 3600 + 0 + 3 = 3603.
    const std::pair<const char*, int> times[] = {
        {"00:01:23.45", 83}, {"1:40", 100}, {"12.9", 12}, {"01:00:00.00", 3600},
        {"::5", 5},          {"1:x:3", 3603}, {"N/A", 0},  {"", 0},
    };
    for (const auto& [text, seconds] : times)
        EXPECT_EQ(KXMediaConverterCLI::ParseTimeText(text), seconds) << text;

    // ffmpeg rewrites its status line with '\r', so one chunk can hold several times. The last one
    // counts, 25 and not 10.
    const wxString output = "Input #0, wav, from 'a.wav':\n  Duration: 00:01:40.00, start: 0.000000, bitrate: 705 kb/s\n"
                            "size=   1kB time=00:00:10.00 bitrate= 1.0kbits/s speed=10x\r"
                            "size=   2kB time=00:00:25.50 bitrate= 1.0kbits/s speed=10x\r";
    EXPECT_EQ(KXMediaConverterCLI::ParseDuration(output), 100);
    EXPECT_EQ(KXMediaConverterCLI::ParseLastTime(output), 25);
    EXPECT_EQ(KXMediaConverterCLI::ParseDuration("  Duration: N/A, start: 0.0"), 0);
    EXPECT_EQ(KXMediaConverterCLI::ParseDuration("nothing here"), 0);
    // A time without a bitrate after it is not taken for a status line.
    EXPECT_EQ(KXMediaConverterCLI::ParseLastTime("time=00:00:03.00 (no rate)"), 0);
}

// The converter is the script beside the program, which finds its ffmpeg whatever the
// user's PATH holds.
TEST(MediaConverterCLI, ConvertsWithTheProgramFoldersScriptAndEndsAt100)
{
    kxtest::TempDir dir;
    fs::create_directories(dir / "with space");
    const fs::path in = dir / "with space" / "-tone 1.wav"; // a leading '-' is no option
    ASSERT_TRUE(mediatest::MakeMedia({"-f", "lavfi", "-i", "sine=duration=3"}, in));
    const fs::path out = dir / "with space" / "out put.mp4";

    KXMediaConverterCLI cli;
    cli.m_pollInterval = 100;
    {
        // Copied into a string because setenv may invalidate the pointer that getenv returned.
        const std::string path = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", dir.Path().c_str(), 1);
        const bool started = cli.Convert(in.string(), out.string());
        // Restored before the assertion, since a failing ASSERT_TRUE leaves the test at once and
        // later tests would inherit the changed PATH.
        setenv("PATH", path.c_str(), 1);
        ASSERT_TRUE(started) << cli.GetLastError();
    }
    ASSERT_TRUE(WaitIdle(cli));
    EXPECT_TRUE(cli.GetLastError().empty()) << cli.GetLastError();
    EXPECT_EQ(cli.GetProgress(), 100);
    EXPECT_NEAR(std::stod(mediatest::ProbeFormat(out).at("duration")), 3.0, 0.1);
}

TEST(MediaConverterCLI, FailuresAreReportedNotCompleted)
{
    kxtest::TempDir dir;
    mediatest::LogCapture log;
    KXMediaConverterCLI cli;
    cli.m_pollInterval = 100;

    // Not media: ffmpeg exits with an error and writes nothing.
    const fs::path text = dir / "notes.wav";
    std::ofstream(text) << "not a sound";
    // Starting succeeds because the source file exists; that it is no media shows only when the
    // process exits.
    ASSERT_TRUE(cli.Convert(text.string(), (dir / "out.mp4").string()));
    ASSERT_TRUE(WaitIdle(cli));
    EXPECT_NE(cli.GetProgress(), 100);
    EXPECT_TRUE(cli.GetLastError().Contains("exit code")) << cli.GetLastError();

    // Exit 0 without output is no success either.
    const fs::path quiet = dir / "quiet.sh";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it is made executable and run.
    std::ofstream(quiet) << "#!/bin/sh\nexit 0\n";
    fs::permissions(quiet, fs::perms::owner_all);
    cli.m_program = quiet.string();
    ASSERT_TRUE(cli.Convert(text.string(), (dir / "none.mp4").string()));
    ASSERT_TRUE(WaitIdle(cli));
    EXPECT_NE(cli.GetProgress(), 100);
    EXPECT_FALSE(cli.GetLastError().empty());

    cli.m_program = (dir / "no-such-program").string();
    // A program that cannot be started is reported by Convert itself, with no wait for idle.
    EXPECT_FALSE(cli.Convert(text.string(), (dir / "out.mp4").string()));
    EXPECT_TRUE(cli.GetLastError().StartsWith("Cannot create process: ")) << cli.GetLastError();
    EXPECT_EQ(cli.GetState(), KXMediaConverterCLI::kIdle);

    EXPECT_FALSE(cli.Convert((dir / "missing.wav").string(), (dir / "out.mp4").string()));
    EXPECT_EQ(cli.GetState(), KXMediaConverterCLI::kIdle);
    bool logged = false;
    for (const auto& [level, msg] : log.lines)
        logged = logged || msg.StartsWith("Media Converter Error: Source file (");
    EXPECT_TRUE(logged);
}

TEST(MediaConverterCLI, ProgressFromOutputAndStopEndsTheWholeGroup)
{
    kxtest::TempDir dir;
    const fs::path source = dir / "source.wav";
    // The content does not matter, as the script never reads it; the file only has to exist.
    std::ofstream(source) << "x";
    const fs::path pids = dir / "pids";
    // Reports a quarter done, then waits on a child of its own.
    const fs::path script = dir / "converter.sh";
    // The shell writes its own process id and that of its sleeping child before it prints any
    // progress. The duration goes to stderr and the times to stdout, so both streams must be read:
    // 25 of 100 seconds gives 25 percent. The final wait keeps the shell alive until it is
    // stopped.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "sleep 60 &\n"
                          << "echo $$ $! > '" << pids.string() << "'\n"
                          << "echo '  Duration: 00:01:40.00, start: 0.000000, bitrate: 1 kb/s' >&2\n"
                          << "printf 'time=00:00:10.00 bitrate=1k\\rtime=00:00:25.50 bitrate=1k\\r'\n"
                          << "wait\n";
    fs::permissions(script, fs::perms::owner_all);

    mediatest::LogCapture log;
    KXMediaConverterCLI cli;
    cli.m_pollInterval = 100;
    cli.m_program = script.string();
    ASSERT_TRUE(cli.Convert(source.string(), (dir / "out.mp4").string()));
    ASSERT_TRUE(kxtest::WaitUntil([&] { return cli.GetProgress() == 25; }, 10s)) << cli.GetProgress();

    // A second Convert is refused and leaves the running one alone.
    EXPECT_FALSE(cli.Convert(source.string(), (dir / "other.mp4").string()));
    EXPECT_EQ(cli.GetState(), KXMediaConverterCLI::kBusy);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().second, "The media converter is still busy");

    pid_t shell = 0;
    pid_t child = 0;
    // Both ids are in the file by now, because the script wrote them before the progress seen
    // above.
    std::ifstream(pids) >> shell >> child;
    ASSERT_GT(shell, 0);
    ASSERT_TRUE(Running(child));
    cli.Stop();
    EXPECT_EQ(cli.GetState(), KXMediaConverterCLI::kIdle);
    // The shell must be gone as soon as Stop returns. Its child is no child of this process, so
    // its end may take a moment to show and is waited for.
    EXPECT_FALSE(Running(shell));
    EXPECT_TRUE(kxtest::WaitUntil([&] { return !Running(child); }, 5s)); // reaped by init
}
