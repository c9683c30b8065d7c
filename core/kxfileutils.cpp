#include "core/kxfileutils.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/cmdline.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "common/kxbomfile.h"
#include "common/kxproduct.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::atomic<KXFileChangeHook> g_fileChangeHook{nullptr};

fs::path ToPath(const wxString& path)
{
    return fs::path(std::string(path.fn_str()));
}

bool LExists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Starts argv[0] (looked up in PATH when it has no slash) and reaps it when it ends, so
// no zombie is left behind; the caller does not wait.
// The child's id, or -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return -1;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    return pid;
}

void ReapLater(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
    }).detach();
}

bool SpawnDetached(const std::vector<std::string>& argv)
{
    const pid_t pid = Spawn(argv);
    if (pid < 0)
        return false;
    ReapLater(pid);
    return true;
}

bool OpenWithDesktop(const wxString& target)
{
    wxString searchPath;
    wxString xdgOpen;
    if (!wxGetEnv("PATH", &searchPath) || !wxFindFileInPath(&xdgOpen, searchPath, "xdg-open"))
        return false;
    const pid_t pid = Spawn({std::string(xdgOpen.fn_str()), std::string(target.utf8_str())});
    if (pid < 0)
        return false;
    // The opener ends at once when no program takes the target; one still running after a
    // moment has handed it over (or waits on the program it started).
    for (int i = 0; i < 75; ++i) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ReapLater(pid);
    return true;
}

bool LooksLikeAddress(const wxString& text)
{
    return text.Contains("://") || text.StartsWith("mailto:");
}

bool RemoveEmptyTree(const fs::path& dir)
{
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec)
        return false;
    for (const fs::directory_entry& entry : it) {
        std::error_code sec;
        if (entry.is_directory(sec) && !entry.is_symlink(sec))
            RemoveEmptyTree(entry.path());
    }
    return rmdir(dir.c_str()) == 0;
}

} // namespace

std::filesystem::path kxToFsPath(const wxString& path)
{
    return std::filesystem::path(path.utf8_string());
}

wxString kxGetFileExt(const wxString& path)
{
    if (path.empty())
        return wxString();
    return wxFileName(path).GetExt().Lower();
}

wxString kxGetFileBaseName(const wxString& path)
{
    return wxFileName(path).GetName();
}

wxString kxCreateTempFileName(const wxString& ext)
{
    // Made under its final name in one step, mode 0600: no moment in which another process
    // could take the name with the extension.
    const wxString suffix = ext.empty() ? wxString() : "." + ext;
    std::string pattern((wxFileName::GetTempDir() + wxFILE_SEP_PATH + "kx_XXXXXX" + suffix).fn_str());
    const int fd = mkostemps(pattern.data(), int(std::string(suffix.fn_str()).size()), O_CLOEXEC);
    if (fd < 0)
        return wxString();
    close(fd);
    return wxString(pattern.c_str(), *wxConvFileName);
}

wxString kxGetPrivateTempDir()
{
    // Made once: mkdtemp gives a fresh name and mode 0700, so no other user can list, swap
    // or pre-create the files in it.
    static const wxString dir = [] {
        wxString pattern = wxFileName::GetTempDir() + wxFILE_SEP_PATH + kxPRODUCT_NAME + "-XXXXXX";
        std::string bytes(pattern.fn_str());
        if (!mkdtemp(bytes.data()))
            return wxString();
        // Whatever is still in it at exit (extracts whose handles outlive the caches) goes
        // too: the folder is this process's alone.
        static std::string removeAtExit;
        removeAtExit = bytes;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(removeAtExit, ignored);
        });
        return wxString(bytes.c_str(), wxConvFile);
    }();
    return dir;
}

wxString kxCreatePrivateTempFileName(const wxString& ext)
{
    const wxString dir = kxGetPrivateTempDir();
    if (dir.empty() || ext.Contains(wxFILE_SEP_PATH))
        return wxString();
    const wxString suffix = ext.empty() ? wxString() : "." + ext;
    std::string pattern(wxString(dir + wxFILE_SEP_PATH + "kx_XXXXXX" + suffix).fn_str());
    const int fd = mkostemps(pattern.data(), static_cast<int>(std::string(suffix.fn_str()).size()), O_CLOEXEC);
    if (fd < 0)
        return wxString();
    close(fd);
    return wxString(pattern.c_str(), wxConvFile);
}

wxString kxMakeDatedFileName(const wxString& folder, const wxString& prefix, const wxString& ext)
{
    return kxMakeDatedFileName(folder, prefix, ext, wxDateTime::Now());
}

wxString kxMakeDatedFileName(const wxString& folder, const wxString& prefix, const wxString& ext,
                             const wxDateTime& when)
{
    {
        wxLogNull quiet;
        if (!wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
            return wxString();
    }
    const wxDateTime::Tm tm = when.GetTm();
    const wxString base = wxString::Format("%s%02d%02d%02d_%02d-%02d-%02d", prefix, tm.year, tm.mon + 1, tm.mday,
                                           tm.hour, tm.min, tm.sec);
    const wxString dir = wxFileName::DirName(folder).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    wxString path = dir + base + "." + ext;
    for (int i = 1; LExists(ToPath(path)); ++i) {
        if (i > 50)
            return wxString();
        path = dir + wxString::Format("%s_%d", base, i) + "." + ext;
    }
    return path;
}

bool kxRemoveDir(const wxString& path, int flags)
{
    wxString dir = path;
    while (dir.length() > 1 && dir.EndsWith(wxFILE_SEP_PATH))
        dir.RemoveLast();
    if (dir.empty() || dir == wxFILE_SEP_PATH)
        return false; // never the whole file system
    const fs::path p = ToPath(dir);
    if (flags & kxRD_TREE) {
        if (!LExists(p))
            return false;
        std::error_code ec;
        fs::remove_all(p, ec); // removes links themselves, never what they point to
        return !ec;
    }
    if (flags & kxRD_SUBDIRS)
        return RemoveEmptyTree(p);
    return rmdir(p.c_str()) == 0;
}

bool kxForceRemoveFile(const wxString& path)
{
    const fs::path p = ToPath(path);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (!fs::exists(st))
        return true;
    if (fs::is_regular_file(st))
        chmod(p.c_str(), 0600);
    return unlink(p.c_str()) == 0;
}

bool kxCopyTextFile(const wxString& source, const wxString& target, int encoding)
{
    wxString text;
    CKXFFile in;
    if (!in.Open(source, "r") || !in.ReadAll(&text, true) || !in.Close())
        return false;
    CKXFFile out;
    if (!out.Open(target, "w"))
        return false;
    const bool written = out.Write(text, encoding);
    return out.Close() && written;
}

bool kxReadUtf8File(const wxString& path, wxString& text)
{
    wxFile file;
    {
        wxLogNull quiet;
        if (!file.Open(path))
            return false;
    }
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return false;
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    return !text.empty() || bytes.empty();
}

bool kxSaveTextFile(const wxString& path, const wxString& text, int bomType)
{
    const wxString temp = kxCreateTempFileBeside(path);
    if (temp.empty())
        return false;
    CKXFFile file;
    bool ok = file.Open(temp, "w");
    if (ok) {
        if (bomType == kxBOM_NONE)
            ok = file.Write(text, wxConvUTF8);
        else
            ok = file.Write(text, bomType);
        ok = file.Close() && ok;
    }
    // On disk before the rename makes it the only copy.
    if (ok && kxSyncFile(temp) && kxRenameFileAtomic(temp, path, true))
        return true;
    wxLogNull quiet;
    wxRemoveFile(temp);
    return false;
}

void kxSetFileChangeHook(KXFileChangeHook hook)
{
    g_fileChangeHook = hook;
}

void kxFileChangePoint()
{
    if (KXFileChangeHook hook = g_fileChangeHook)
        hook();
}

wxString kxCreateTempFileBeside(const wxString& path)
{
    const wxFileName target(path);
    const wxString dir = target.GetPath().empty() ? wxString(".") : target.GetPath();
    std::string pattern(wxString(dir + wxFILE_SEP_PATH + "." + target.GetFullName() + "-XXXXXX").fn_str());
    kxFileChangePoint();
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return wxString();
    close(fd);
    return wxString(pattern.c_str(), wxConvFile);
}

bool kxSetCreatedFileMode(const wxString& path)
{
    // The umask read without setting it, which another thread could see half done.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return chmod(path.fn_str(), 0666 & ~mask) == 0;
}

bool kxSyncFile(const wxString& path)
{
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool kxCanMakeFolder(const wxString& folder)
{
    if (wxFileName::DirExists(folder))
        return wxFileName::IsDirWritable(folder);
    wxFileName probe = wxFileName::DirName(folder);
    probe.MakeAbsolute();
    while (!wxFileName::DirExists(probe.GetPath())) {
        if (wxFileName::Exists(probe.GetPath()) || probe.GetDirCount() == 0)
            return false;
        probe.RemoveLastDir();
    }
    return wxFileName::IsDirWritable(probe.GetPath());
}

bool kxSyncFolder(const wxString& folder)
{
    const int fd = open(folder.empty() ? "." : static_cast<const char*>(folder.fn_str()),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool kxRenameFileAtomic(const wxString& from, const wxString& to, bool overwrite)
{
    const std::string source(from.fn_str());
    const std::string target(to.fn_str());
    kxFileChangePoint();
    if (overwrite) {
        if (rename(source.c_str(), target.c_str()) != 0)
            return false;
    } else if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        // File systems without the flag: a link never replaces either.
        if (errno != EINVAL || link(source.c_str(), target.c_str()) != 0)
            return false;
        unlink(source.c_str());
    }
    // The rename is done whatever the folder's sync answers; it only makes it last sooner.
    kxSyncFolder(wxFileName(to).GetPath());
    return true;
}

bool kxCopyFileAtomic(const wxString& source, const wxString& target, bool overwrite)
{
    std::error_code ec;
    if (!fs::is_regular_file(ToPath(source), ec) || (!overwrite && LExists(ToPath(target))))
        return false;
    const wxString temp = kxCreateTempFileBeside(target);
    if (temp.empty())
        return false;
    kxFileChangePoint();
    fs::copy_file(ToPath(source), ToPath(temp), fs::copy_options::overwrite_existing, ec);
    if (!ec && kxSyncFile(temp) && kxRenameFileAtomic(temp, target, overwrite))
        return true;
    unlink(temp.fn_str());
    return false;
}

namespace {

// The places the desktop keeps its default applications, most important first: the user's
// and the system's configuration, then the lists that packages install, each with its
// desktop's own list before the common one.
std::vector<fs::path> MimeAppsLists()
{
    const auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value ? std::string(value) : std::string();
    };
    const auto split = [](const std::string& text) {
        std::vector<fs::path> parts;
        for (size_t from = 0; from <= text.size();) {
            const size_t to = std::min(text.find(':', from), text.size());
            if (to > from)
                parts.emplace_back(text.substr(from, to - from));
            from = to + 1;
        }
        return parts;
    };
    const std::string home = env("HOME");
    std::vector<fs::path> folders;
    const std::string configHome = env("XDG_CONFIG_HOME");
    folders.push_back(!configHome.empty() ? fs::path(configHome) : fs::path(home) / ".config");
    const std::string configDirs = env("XDG_CONFIG_DIRS");
    for (const fs::path& dir : split(!configDirs.empty() ? configDirs : "/etc/xdg"))
        folders.push_back(dir);
    const std::string dataHome = env("XDG_DATA_HOME");
    folders.push_back((!dataHome.empty() ? fs::path(dataHome) : fs::path(home) / ".local/share") / "applications");
    const std::string dataDirs = env("XDG_DATA_DIRS");
    for (const fs::path& dir : split(!dataDirs.empty() ? dataDirs : "/usr/local/share:/usr/share"))
        folders.push_back(dir / "applications");

    std::vector<std::string> desktops;
    const std::string current = env("XDG_CURRENT_DESKTOP");
    for (const fs::path& name : split(current)) {
        std::string lower = name.string();
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        desktops.push_back(lower);
    }
    std::vector<fs::path> lists;
    for (const fs::path& folder : folders) {
        for (const std::string& desktop : desktops)
            lists.push_back(folder / (desktop + "-mimeapps.list"));
        lists.push_back(folder / "mimeapps.list");
    }
    return lists;
}

// The first application a list names as the default for web addresses; empty when it names
// none.
std::string DefaultWebHandlerIn(const fs::path& list)
{
    std::ifstream in(list);
    std::string line;
    bool defaults = false;
    const auto trim = [](std::string text) {
        const size_t first = text.find_first_not_of(" \t\r");
        const size_t last = text.find_last_not_of(" \t\r");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            defaults = line == "[Default Applications]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!defaults || equals == std::string::npos || trim(line.substr(0, equals)) != "x-scheme-handler/http")
            continue;
        const std::string value = trim(line.substr(equals + 1));
        return trim(value.substr(0, value.find(';')));
    }
    return std::string();
}

} // namespace

int kxGetDefaultBrowser()
{
    std::string handler;
    for (const fs::path& list : MimeAppsLists()) {
        handler = DefaultWebHandlerIn(list);
        if (!handler.empty())
            break;
    }
    std::transform(handler.begin(), handler.end(), handler.begin(), [](unsigned char c) { return std::tolower(c); });
    if (handler.empty())
        return kxBROWSER_NONE;
    static constexpr std::pair<const char*, int> kBrowsers[] = {
        {"firefox", kxBROWSER_FIREFOX}, {"iexplore", kxBROWSER_IE}, {"opera", kxBROWSER_OPERA},
        {"chrome", kxBROWSER_CHROME},   {"safari", kxBROWSER_SAFARI},
    };
    for (const auto& [name, code] : kBrowsers) {
        if (handler.find(name) != std::string::npos)
            return code;
    }
    return kxBROWSER_NONE;
}

bool kxLaunchBrowser(const wxString& appDir, const wxString& url, int browser)
{
    if (browser == kxBROWSER_NONE || browser == kxBROWSER_DEFAULT)
        browser = kxGetDefaultBrowser();
    if (browser == kxBROWSER_IE) {
        // That browser is reached through a launcher of its own in the program folder, which
        // takes the address as its one argument; without it nothing is opened.
        if (appDir.empty())
            return false;
        const fs::path launcher = ToPath(wxFileName(appDir, "IELaunch.exe").GetFullPath());
        std::error_code ec;
        if (!fs::is_regular_file(launcher, ec) || access(launcher.c_str(), X_OK) != 0)
            return false;
        return SpawnDetached({launcher.string(), std::string(url.utf8_str())});
    }
    return OpenWithDesktop(url);
}

bool kxShellExecute(const wxString& file, const wxString& params)
{
    const fs::path p = ToPath(file);
    std::error_code ec;
    if (fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0) {
        std::vector<std::string> argv{p.string()};
        for (const wxString& arg : wxCmdLineParser::ConvertStringToArgs(params, wxCMD_LINE_SPLIT_UNIX))
            argv.emplace_back(arg.utf8_str());
        // A bare name would be looked up in PATH: run exactly the file that was checked.
        if (argv[0].find('/') == std::string::npos)
            argv[0] = "./" + argv[0];
        return SpawnDetached(argv);
    }
    if (LExists(p) || LooksLikeAddress(file))
        return OpenWithDesktop(file);
    return false;
}

wxString kxGetFlashTrustFolder()
{
    wxFileName dir = wxFileName::DirName(wxStandardPaths::Get().GetUserConfigDir());
    for (const char* sub : {"Macromedia", "Flash Player", "#Security", "FlashPlayerTrust"})
        dir.AppendDir(sub);
    return dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

bool kxAddFlashTrustedLocation(const wxString& folder, const wxString& defaultLocation)
{
    wxLogNull quiet;
    const wxString trustFolder = kxGetFlashTrustFolder();
    if (!wxFileName::DirExists(trustFolder) && !wxFileName::Mkdir(trustFolder, 0777, wxPATH_MKDIR_FULL))
        return false;
    const wxString firefox = trustFolder + kxPRODUCT_NAME + "_TrustedLocations.Firefox.txt";
    const wxString lowerFolder = folder.Lower();
    const auto write = [&firefox](const wxString& text) {
        CKXFFile file;
        if (!file.Open(firefox, "w"))
            return false;
        const bool written = file.Write(text, wxConvUTF8);
        return file.Close() && written;
    };
    wxString text;
    if (wxFileName::FileExists(firefox) && kxReadUtf8File(firefox, text)) {
        bool trusted = false;
        for (wxString line : wxSplit(text, '\n', '\0')) {
            line.Trim(true).Trim(false);
            if (line.empty() || line.StartsWith("#"))
                continue;
            // The folder lies at or below a location already trusted.
            if (lowerFolder.Contains(line.Lower())) {
                trusted = true;
                break;
            }
        }
        if (!trusted) {
            if (!text.empty() && !text.EndsWith("\n"))
                text += "\n";
            if (!write(text + folder + "\n"))
                return false;
        }
    } else {
        text = wxString("# This file is automatically generated by ") + kxPRODUCT_NAME + "\n# Do not edit!\n\n" +
               defaultLocation + "\n";
        if (!lowerFolder.Contains(defaultLocation.Lower()))
            text += folder + "\n";
        if (!write(text))
            return false;
    }
    return kxCopyTextFile(firefox, trustFolder + kxPRODUCT_NAME + "_TrustedLocations.IE.txt", kxBOM_UTF8);
}

void kxNotImplemented(const wxString& feature)
{
    wxMessageOutputBest(wxMSGOUT_PREFER_MSGBOX).Printf(_("%s: NOT Implemented yet!"), feature);
}
