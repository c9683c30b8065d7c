// Test helpers: temporary folders, a private HOME/XDG tree, child processes.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kxtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Points HOME and the XDG folders at a temporary tree for the life of the object,
// so settings, library and log files of the code under test land there.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Sets an environment variable, or removes it with nullopt, for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// The folder of the running test program: the program folder, where the deliverables sit.
std::filesystem::path ProgramDir();

// The whole file as bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Builds a decimal-comma locale (de_DE) in a private LOCPATH: test machines carry no locale
// but C. Switch makes it the C library's locale until Restore or destruction.
class DecimalCommaLocale
{
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale() { Restore(); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // False when localedef could not build it; the caller skips.
    bool Built() const { return m_built; }
    bool Switch();
    void Restore();

private:
    TempDir m_dir;
    bool m_built = false;
    std::optional<std::string> m_savedLocale;
    std::optional<ScopedEnv> m_locpath;
};

// A child process started from an argument vector (never a shell).
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& extra_env = {});
    ~ChildProcess(); // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    int Pid() const { return m_pid; }
    // Exit code, or -1000 - signal when killed by a signal; nullopt on time-out.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

private:
    int m_pid = -1;
    std::optional<int> m_status;
};

// A program that sends input to the X server, as xdotool does: let finish when dropped, for one
// killed between a press and its release leaves that key or button down on the server, where
// the next press of it counts as held and never reaches a window. Killed only after a while.
class InputTool : public ChildProcess
{
public:
    using ChildProcess::ChildProcess;
    ~InputTool() { Wait(std::chrono::seconds(30)); }
    InputTool(const InputTool&) = delete;
    InputTool& operator=(const InputTool&) = delete;
};

// Runs a program and waits up to `wait` for it, without answering the X server meanwhile;
// true when it exits with 0.
bool RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds wait = std::chrono::seconds(10));

// Runs xdotool with args on the test's display, waiting up to ten seconds without answering
// the X server meanwhile; true when it exits with 0.
bool RunXdotool(const std::vector<std::string>& args);

// A second local user, for what another user of the machine can do. Made with useradd when
// the test runs as root (and kept for later runs); nullopt otherwise, with the reason in why
// for GTEST_SKIP.
struct OtherUser
{
    unsigned uid = 0;
    unsigned gid = 0;
};
std::optional<OtherUser> GetOtherUser(std::string* why);
// Runs body in a forked child that has become user (groups dropped); true when body
// returned true there. The child ends with _exit, so body reports through its result only.
bool RunAsUser(const OtherUser& user, const std::function<bool()>& body);

// A folder this process cannot write into, for as long as the object lives: its mode is 0555,
// and for root, whom modes do not stop, it is also mounted read-only onto itself. Ok() is false,
// with the reason in Why() for GTEST_SKIP, when root may not mount.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Ok() const { return m_why.empty(); }
    const std::string& Why() const { return m_why; }

private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
    std::string m_why;
};

// Polls pred every 20 ms until it holds or the time-out passes.
template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A setting of a settings or project file as another process reads it: only what its writer
// has committed. Empty when the key is missing or the file cannot be read.
std::optional<std::string> StoredSetting(const std::filesystem::path& file, const std::string& name);

} // namespace kxtest
