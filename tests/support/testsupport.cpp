/*
 * Sets up surroundings for tests and undoes them: scratch folders, environment variables, a
 * locale, a read-only folder, a second user id and child programs. Most types change something in
 * the constructor or a switching call and put it back when they end, so overlapping ones must end
 * in reverse order. The environment and locale belong to the whole process, so other threads see
 * these changes too. External programs run through ChildProcess, whose Wait polls for the exit and
 * leaves a late child to the destructor.
 */
#include "tests/support/testsupport.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

extern char** environ;

namespace fs = std::filesystem;

namespace kxtest {

TempDir::TempDir()
{
    // mkdtemp overwrites the six X characters in place, so it needs a writable string that then
    // holds the real path.
    std::string templ = (fs::temp_directory_path() / "pellora-test-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        std::abort();
    m_path = templ;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

TempHome::TempHome()
{
    const std::pair<const char*, const char*> vars[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_STATE_HOME", ".local/state"},
    };
    for (const auto& [name, sub] : vars) {
        const char* old = std::getenv(name);
        // An unset variable is saved as nullopt, apart from an empty one, so that the destructor
        // unsets it again.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        const fs::path dir = m_dir.Path() / sub;
        fs::create_directories(dir);
        setenv(name, dir.c_str(), 1);
    }
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

fs::path ProgramDir()
{
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return fs::current_path();
    return fs::path(std::string(buf, static_cast<size_t>(n))).parent_path();
}

std::string ReadBytes(const fs::path& path)
{
    // A file that can't be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

DecimalCommaLocale::DecimalCommaLocale()
{
    // The slash in the output path makes localedef write into the scratch folder instead of the
    // system's locale archive.
    ChildProcess localedef(
        {"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", (m_dir / "de_DE.UTF-8").string()});
    m_built = localedef.Started() && localedef.Wait(std::chrono::seconds(60)) == 0;
}

bool DecimalCommaLocale::Switch()
{
    if (!m_built)
        return false;
    // Only the first Switch saves the locale; a second one would otherwise record de_DE as the one
    // to return to.
    if (!m_savedLocale)
        m_savedLocale = std::setlocale(LC_ALL, nullptr);
    // glibc searches LOCPATH when setlocale runs, so it must be set first.
    m_locpath.emplace("LOCPATH", m_dir.Path().string());
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

void DecimalCommaLocale::Restore()
{
    if (m_savedLocale) {
        std::setlocale(LC_ALL, m_savedLocale->c_str());
        m_savedLocale.reset();
    }
    m_locpath.reset();
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    std::vector<std::string> env_store;
    for (char** e = environ; *e; ++e)
        env_store.emplace_back(*e);
    env_store.insert(env_store.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> env;
    // Pointers are taken only once env_store is complete, because growing it would move the
    // strings.
    for (auto& e : env_store)
        env.push_back(e.data());
    env.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn doesn't search PATH, so the first argument must be the program's path.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) == 0)
        m_pid = pid;
}

ChildProcess::~ChildProcess()
{
    // Once the status is known the pid has been reaped and may belong to another process, so it
    // must not be killed. Otherwise waitpid follows the kill to leave no zombie.
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

// A timeout gives nullopt and leaves the child running, so Wait can be called again. A known
// status is answered from m_status, since a child can be reaped only once.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    if (m_status || m_pid <= 0)
        return m_status;
    const bool done = WaitUntil([this] {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r != m_pid)
            return false;
        // Exit code 3 gives 3, while death by SIGKILL (9) gives -1009, outside the 0 to 255 of
        // exit codes.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
        return true;
    }, timeout);
    return done ? m_status : std::nullopt;
}

// Finds the user or creates it, and leaves it in place for later runs. On failure the reason is
// written to why, which must not be null.
std::optional<OtherUser> GetOtherUser(std::string* why)
{
    static constexpr const char* kName = "pellora-other";
    if (::geteuid() != 0) {
        *why = "another user id needs root to make and to become; run the test as root";
        return std::nullopt;
    }
    const auto find = [] {
        const passwd* pw = ::getpwnam(kName);
        return pw ? std::optional<OtherUser>(OtherUser{pw->pw_uid, pw->pw_gid}) : std::nullopt;
    };
    // Test programs running side by side may all make it; useradd of one waits on another's lock.
    WaitUntil(
        [&] {
            // Looked up before and after useradd: losing the race to another program makes useradd
            // fail, yet the user is there.
            if (find())
                return true;
            ChildProcess add({"/usr/sbin/useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                              kName});
            add.Wait(std::chrono::seconds(30));
            return find().has_value();
        },
        std::chrono::seconds(60));
    std::optional<OtherUser> user = find();
    if (!user)
        *why = "useradd could not make the user " + std::string(kName);
    return user;
}

// Works in a forked child because giving up root can't be undone. What body changes in memory
// stays in the child; only its true or false comes back, as exit status 0 or 1. The child leaves
// by _exit, so the parent's exit handlers don't run twice.
bool RunAsUser(const OtherUser& user, const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Groups go first and the user id last: after setuid the process no longer has the right
        // to change its groups.
        const bool became = ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0
                            && ::geteuid() == user.uid;
        ::_exit(became && body() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ReadOnlyFolder::ReadOnlyFolder(fs::path folder) : m_folder(std::move(folder))
{
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (::geteuid() != 0)
        return;
    // Permission bits don't stop root, so the folder is bind-mounted onto itself. The first bind
    // ignores a read-only flag, hence the second call that remounts it.
    m_mounted = ::mount(m_folder.c_str(), m_folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (!m_mounted || ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        m_why = std::string("root writes into any folder, and a read-only mount failed: ") + std::strerror(errno);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The mount goes first, since permissions can't be changed through a read-only one. Detaching
    // works even while files in it are open.
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add, ec);
}

// False also when the tool didn't start or ran out of time, as nullopt never equals 0; a tool
// still running is killed on return.
bool RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds wait)
{
    ChildProcess tool(argv);
    return tool.Wait(wait) == 0;
}

bool RunXdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv);
}

// A missing file, table or row and a NULL value all give nullopt; an empty stored text gives an
// empty string.
std::optional<std::string> StoredSetting(const fs::path& file, const std::string& name)
{
    std::optional<std::string> value;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM configs WHERE name = ?", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(query, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        // SQLite's text pointer dies with the statement, so value took its copy before this.
        sqlite3_finalize(query);
    }
    // A failed open usually still yields a handle that has to be closed; closing null does
    // nothing.
    sqlite3_close(db);
    return value;
}

} // namespace kxtest
