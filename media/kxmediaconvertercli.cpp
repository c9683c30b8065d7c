#include "media/kxmediaconvertercli.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxconfig.h"
#include "core/kxuserpaths.h"

extern char** environ;

namespace {

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// The child's output after the last line end, kept so a line cut between two reads is seen whole.
std::string Tail(const std::string& text)
{
    const size_t end = text.find_last_of("\r\n");
    return end == std::string::npos ? text : text.substr(end + 1);
}

// The text between open and the next close after it, from pos; npos when absent.
size_t Between(const wxString& text, const wxString& open, const wxString& close, size_t pos, wxString& found)
{
    const size_t start = text.find(open, pos);
    if (start == wxString::npos)
        return wxString::npos;
    const size_t end = text.find(close, start + open.length());
    if (end == wxString::npos)
        return wxString::npos;
    found = text.substr(start + open.length(), end - start - open.length());
    return end + close.length();
}

} // namespace

KXMediaConverterCLI::KXMediaConverterCLI() = default;

KXMediaConverterCLI::~KXMediaConverterCLI()
{
    Stop();
    JoinWaiter();
    CloseHandles();
}

int KXMediaConverterCLI::GetState()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_state;
}

int KXMediaConverterCLI::GetProgress()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_progress;
}

wxString KXMediaConverterCLI::GetLastError()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_lastError;
}

int KXMediaConverterCLI::ParseTimeText(const wxString& text)
{
    const std::string s = text.ToStdString();
    long long seconds = 0;
    long long factor = 1;
    size_t end = s.size();
    for (;;) {
        const size_t colon = s.rfind(':', end == 0 ? std::string::npos : end - 1);
        const size_t begin = colon == std::string::npos || end == 0 ? 0 : colon + 1;
        long long value = 0;
        for (size_t i = begin; i < end && s[i] >= '0' && s[i] <= '9' && value < 1000000000; ++i)
            value = value * 10 + (s[i] - '0');
        seconds += factor * value;
        if (colon == std::string::npos || end == 0 || factor > 1000000)
            break;
        factor *= 60;
        end = colon;
    }
    return static_cast<int>(std::min<long long>(seconds, INT32_MAX));
}

int KXMediaConverterCLI::ParseDuration(const wxString& text)
{
    wxString found;
    return Between(text, "Duration: ", ", start:", 0, found) == wxString::npos ? 0 : ParseTimeText(found);
}

int KXMediaConverterCLI::ParseLastTime(const wxString& text)
{
    wxString last;
    bool any = false;
    wxString found;
    for (size_t pos = 0; (pos = Between(text, "time=", " bitrate", pos, found)) != wxString::npos;) {
        last = found;
        any = true;
    }
    return any ? ParseTimeText(last) : 0;
}

bool KXMediaConverterCLI::Convert(const wxString& source, const wxString& destination)
{
    {
        wxCriticalSectionLocker lock(m_lock);
        if (m_state != kIdle) {
            wxLogMessage("The media converter is still busy");
            return false;
        }
        m_state = kBusy;
    }
    if (!wxFileName::FileExists(source)) {
        wxLogMessage("Media Converter Error: Source file (%s) doesn't exist", source);
        wxCriticalSectionLocker lock(m_lock);
        m_state = kIdle;
        return false;
    }
    // Each path is one argument of its own: no quoting for a shell to undo, so no name can
    // become another argument.
    const std::vector<wxString> args = {wxFileName(source).GetAbsolutePath(),
                                        wxFileName(destination).GetAbsolutePath()};
    return StartProcess(m_program.empty() ? ScriptPath() : m_program, args, destination);
}

wxString KXMediaConverterCLI::ScriptPath()
{
    const KXConfig* config = KXConfig::Get();
    wxFileName script(config && !config->GetAppDir().empty() ? config->GetAppDir() : kxGetProgramDir(),
                      "converter.bat");
    script.AppendDir("ffmpeg");
    script.AppendDir("bin");
    return script.GetFullPath();
}

bool KXMediaConverterCLI::StartProcess(const wxString& program, const std::vector<wxString>& args,
                                       const wxString& output)
{
    JoinWaiter(); // a waiter that ended on its own is still to be joined
    {
        wxCriticalSectionLocker lock(m_lock);
        m_progress = 0;
        m_lastError.clear();
    }
    m_output = output;

    int pipeFds[2] = {-1, -1};
    if (pipe2(pipeFds, O_CLOEXEC) != 0 || pipe2(m_stopFds, O_CLOEXEC) != 0) {
        CloseFd(pipeFds[0]);
        CloseFd(pipeFds[1]);
        wxLogMessage("Cannot create Stdout pipe");
        Stop();
        return false;
    }
    m_outputFd = pipeFds[0];
    fcntl(m_outputFd, F_SETFL, fcntl(m_outputFd, F_GETFL) | O_NONBLOCK);

    std::vector<std::string> storage;
    storage.push_back(program.ToStdString());
    for (const wxString& a : args)
        storage.push_back(std::string(a.utf8_str()));
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    // A group of its own, so Stop reaches whatever the program starts; signals as at exec.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    pid_t pid = 0;
    const int err = program.Contains("/") ? posix_spawn(&pid, storage[0].c_str(), &actions, &attr, argv.data(), environ)
                                          : posix_spawnp(&pid, storage[0].c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    CloseFd(pipeFds[1]); // the child holds its own copy

    if (err != 0) {
        const wxString text = wxString::Format(_("Cannot create process: %s.\nError: %d"), program, err);
        wxLogMessage("%s", text);
        {
            wxCriticalSectionLocker lock(m_lock);
            m_lastError = text;
        }
        Stop();
        return false;
    }
    m_pid = pid;
    try {
        m_waiter = std::thread([this] { WaitForProcess(); });
    } catch (const std::system_error&) {
        wxLogMessage("Cannot create waiter thread");
        Stop();
        return false;
    }
    return true;
}

void KXMediaConverterCLI::WaitForProcess()
{
    // The child is given a second before its output is looked at; a stop ends the wait.
    pollfd first = {m_stopFds[0], POLLIN, 0};
    while (poll(&first, 1, 1000) < 0 && errno == EINTR) {
    }
    {
        wxCriticalSectionLocker lock(m_lock);
        m_progress = 0;
    }
    int duration = -1;
    std::string carried;
    int status = 0;
    bool exited = false;
    bool outputOpen = true;
    char buffer[4096];
    while (!exited) {
        pollfd fds[2] = {{m_stopFds[0], POLLIN, 0}, {outputOpen ? m_outputFd : -1, POLLIN, 0}};
        // Once the output has closed only the exit is left to see; look often for it.
        const int timeout = outputOpen ? static_cast<int>(m_pollInterval) : 50;
        if (poll(fds, 2, timeout) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break; // stop asked
        if (outputOpen && fds[1].revents) {
            std::string text = carried;
            for (;;) {
                const ssize_t n = read(m_outputFd, buffer, sizeof buffer);
                if (n > 0) {
                    text.append(buffer, static_cast<size_t>(n));
                    continue;
                }
                if (n == 0)
                    outputOpen = false;
                break; // EAGAIN: all that is there was read
            }
            const wxString output = wxString::FromUTF8(text.data(), text.size());
            if (duration <= 0)
                duration = ParseDuration(output);
            const int time = ParseLastTime(output);
            if (duration > 0 && time > 0) {
                wxCriticalSectionLocker lock(m_lock);
                m_progress = std::min(static_cast<int>(static_cast<long long>(time) * 100 / duration), 100);
            }
            carried = Tail(text);
        }
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        exited = r == m_pid || (r < 0 && errno == ECHILD);
    }
    if (exited) {
        m_pid = 0;
        const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool wrote = wxFileName::FileExists(m_output) && wxFileName::GetSize(m_output) > 0;
        wxString error;
        if (!WIFEXITED(status))
            error = _("The media converter failed");
        else if (!exitedWell)
            error = wxString::Format(_("The media converter failed (exit code %d)"), WEXITSTATUS(status));
        else if (!wrote)
            error = _("The media converter wrote no output");
        if (!error.empty())
            wxLogMessage("%s", error);
        wxCriticalSectionLocker lock(m_lock);
        m_lastError = error;
        if (error.empty())
            m_progress = 100;
    }
    Stop(); // from the waiter itself: closes the handles, not itself
}

void KXMediaConverterCLI::Stop()
{
    {
        wxCriticalSectionLocker lock(m_lock);
        if (m_state != kBusy)
            return;
        m_state = kStopping;
    }
    const bool fromWaiter = m_waiter.joinable() && m_waiter.get_id() == std::this_thread::get_id();
    if (!fromWaiter) {
        if (m_waiter.joinable()) {
            if (m_stopFds[1] >= 0) {
                const char wake = 1;
                [[maybe_unused]] const ssize_t n = write(m_stopFds[1], &wake, 1);
            }
            m_waiter.join();
        }
        EndProcessGroup();
    }
    CloseHandles();
    wxCriticalSectionLocker lock(m_lock);
    m_state = kIdle;
}

void KXMediaConverterCLI::EndProcessGroup()
{
    if (m_pid <= 0)
        return;
    kill(-m_pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = 0;
}

void KXMediaConverterCLI::JoinWaiter()
{
    if (m_waiter.joinable() && m_waiter.get_id() != std::this_thread::get_id())
        m_waiter.join();
}

void KXMediaConverterCLI::CloseHandles()
{
    CloseFd(m_outputFd);
    CloseFd(m_stopFds[0]);
    CloseFd(m_stopFds[1]);
}
