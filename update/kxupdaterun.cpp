#include "update/kxupdaterun.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include "update/kxupdateinstall.h"

namespace fs = std::filesystem;

namespace {

std::string UpdExecutableOf(const fs::path& process)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink((process / "exe").c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return {};
    target.resize(static_cast<size_t>(length));
    constexpr std::string_view deleted = " (deleted)";
    if (target.ends_with(deleted))
        target.resize(target.size() - deleted.size());
    return target;
}

bool UpdIsExecutableFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Splits one command line as a POSIX shell would split words, without running one.
bool UpdSplitCommand(const std::string& command, std::vector<std::string>& argv, std::string& why)
{
    gchar** items = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(command.c_str(), nullptr, &items, &error)) {
        why = error ? error->message : "cannot be split";
        if (error)
            g_error_free(error);
        return false;
    }
    for (gchar** item = items; *item; ++item)
        argv.emplace_back(*item);
    g_strfreev(items);
    return true;
}

std::string UpdStartError(int result)
{
    return result < 0 ? std::strerror(-result) : "ended with status " + std::to_string(result);
}

} // namespace

bool kxIsProcessRunning(const std::string& path)
{
    std::error_code error;
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (UpdExecutableOf(it->path()) == path)
            return true;
    }
    return false;
}

int kxRunUpdater(const std::vector<std::string>& items, std::ostream& err, const KXUpdaterTiming& timing)
{
    const char* self = items.empty() ? "kxupdater" : items[0].c_str();
    if (items.size() < 2) {
        err << "usage: " << self << " <program> [command...]\n";
        return KXUPDATER_USAGE;
    }
    const std::string program = items[1];
    if (!UpdIsExecutableFile(program)) {
        err << self << ": [" << program << "] is no executable program; nothing was run.\n";
        return KXUPDATER_NO_PROGRAM;
    }

    const auto deadline = std::chrono::steady_clock::now() + timing.limit;
    while (kxIsProcessRunning(program)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            err << self << ": [" << program << "] is still running; nothing was run.\n";
            return KXUPDATER_TIMED_OUT;
        }
        std::this_thread::sleep_for(timing.poll);
    }

    int exitCode = KXUPDATER_DONE;
    for (size_t i = 2; i < items.size(); ++i) {
        std::vector<std::string> argv;
        std::string why;
        if (!UpdSplitCommand(items[i], argv, why)) {
            err << self << ": command [" << items[i] << "] was not run: " << why << "\n";
            exitCode = KXUPDATER_COMMAND_FAILED;
            continue;
        }
        const int result = kxSpawnProcess(argv, -1, {.searchPath = true});
        if (result != 0) {
            err << self << ": command [" << items[i] << "] " << (result < 0 ? "could not be started: " : "")
                << UpdStartError(result) << "\n";
            exitCode = KXUPDATER_COMMAND_FAILED;
        }
    }

    if (const int result = kxSpawnProcess({program}, 0, {.detached = true}); result != 0) {
        err << self << ": [" << program << "] could not be started again: " << UpdStartError(result) << "\n";
        exitCode = KXUPDATER_COMMAND_FAILED;
    }
    return exitCode;
}
