// The work of the updater program, which the update checker starts as the main program
// exits: wait until no process runs the main program, run each update command to its end,
// start the main program again. It reports nothing and its exit code says only whether it
// was given a program: nobody waits for it, the main program having ended. Commands are
// split into argument vectors and never reach a shell. Display-free.
//
// The updater's own process start lives in a namespace of its own: the install actions
// have a start of the same name with other arguments.
#pragma once

#include <string>
#include <vector>

namespace kxupdater {

// Waits without a time limit for the wait of kxStartProcess.
constexpr long kInfinite = -1;

// True when some process's executable (/proc/<pid>/exe, " (deleted)" dropped) is exactly
// path: letters are compared with their case, as the file system names them. Processes whose
// executable cannot be read (ended ones not yet reaped among them) are passed over.
bool kxIsProcessRunning(const std::string& path);

// A blank followed by text.
std::string kxPrependSpace(const std::string& text);

// Starts the command line command (then parameters, when not empty) split as a shell splits
// words, without running one; a program name without "/" is looked up on PATH. milliseconds
// kInfinite waits until the process ends; 0 returns once it runs, in a session of its own so
// that it outlives the updater. The result is the exit status when waited (0 when not), 128 +
// signal for one killed by a signal, or -errno when nothing could be started.
int kxStartProcess(const std::string& parameters, const std::string& command, long milliseconds);

// items as the updater's argv: [0] the updater, [1] the program to wait for and restart,
// [2...] one command line each, run in order whatever the others did. -1 with fewer than
// two items, else 0.
int kxRunUpdater(const std::vector<std::string>& items);

} // namespace kxupdater
