// The work of the updater program, which the update checker starts as the main program
// exits: wait until no process runs the main program, run each update command to its end,
// start the main program again. Commands are split into argument vectors and never reach a
// shell. Display-free.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

// Exit codes of the updater program.
enum KXUpdaterExit : int
{
    KXUPDATER_DONE = 0,
    // A command could not be split, could not start or ended with a non-zero status, or the
    // program could not be started again; the other commands still ran.
    KXUPDATER_COMMAND_FAILED = 1,
    // The program was still running when the wait ran out: nothing was run.
    KXUPDATER_TIMED_OUT = 2,
    // Item 1 is no executable file: nothing was run.
    KXUPDATER_NO_PROGRAM = 3,
    // Fewer than two items.
    KXUPDATER_USAGE = -1,
};

struct KXUpdaterTiming
{
    std::chrono::milliseconds poll{1000};
    // Long enough for the main program to save and close its projects.
    std::chrono::milliseconds limit{std::chrono::minutes(5)};
};

// True when some process's executable (/proc/<pid>/exe, " (deleted)" dropped) is exactly path.
// Processes whose executable cannot be read are passed over.
bool kxIsProcessRunning(const std::string& path);

// items as the updater's argv: [0] the updater, [1] the program to wait for and restart,
// [2...] one command line each. Every failure is named on err. Returns a KXUpdaterExit.
int kxRunUpdater(const std::vector<std::string>& items, std::ostream& err, const KXUpdaterTiming& timing = {});
