#include "update/kxupdaterun.h"

#include <cerrno>
#include <climits>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include <unistd.h>

#include <glib.h>

#include "update/kxupdateinstall.h"

namespace fs = std::filesystem;

namespace kxupdater {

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

bool UpdSplitCommand(const std::string& command, std::vector<std::string>& argv)
{
    gchar** items = nullptr;
    if (!g_shell_parse_argv(command.c_str(), nullptr, &items, nullptr))
        return false;
    for (gchar** item = items; *item; ++item)
        argv.emplace_back(*item);
    g_strfreev(items);
    return true;
}

// Item 1 is a path, blanks and quotes included, never a command line to split.
std::string UpdQuotedPath(const std::string& path)
{
    gchar* quoted = g_shell_quote(path.c_str());
    std::string result(quoted);
    g_free(quoted);
    return result;
}

} // namespace

bool kxIsProcessRunning(const std::string& path)
{
    std::error_code error;
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // An unreadable executable reads as empty, which no path given may match: an empty
        // item 1 would otherwise be waited for as long as any such process lives.
        const std::string executable = UpdExecutableOf(it->path());
        if (!executable.empty() && executable == path)
            return true;
    }
    return false;
}

std::string kxPrependSpace(const std::string& text)
{
    return " " + text;
}

int kxStartProcess(const std::string& parameters, const std::string& command, long milliseconds)
{
    const std::string commandLine = parameters.empty() ? command : command + kxPrependSpace(parameters);
    std::vector<std::string> argv;
    if (!UpdSplitCommand(commandLine, argv))
        return -EINVAL;
    return kxSpawnProcess(argv, milliseconds, {.searchPath = true, .detached = milliseconds == 0});
}

int kxRunUpdater(const std::vector<std::string>& items)
{
    if (items.size() < 2)
        return -1;
    const std::string program = items[1];
    while (kxIsProcessRunning(program))
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // A command that fails or cannot start does not keep the next ones from their turn.
    for (size_t i = 2; i < items.size(); ++i)
        kxStartProcess({}, items[i], kInfinite);
    kxStartProcess({}, UpdQuotedPath(program), 0);
    return 0;
}

} // namespace kxupdater
