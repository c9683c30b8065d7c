#include "update/kxupdateinstall.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <unzip.h>

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "core/kxupdatemanifest.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path UpdNativePath(const wxString& text)
{
    return fs::path(std::string(text.utf8_str().data()));
}

wxString UpdText(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

struct UpdDigestCtxFree
{
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

struct UpdZipClose
{
    void operator()(void* z) const { unzClose(static_cast<unzFile>(z)); }
};

// Entry names use "/" (some writers use "\"): both separate, so neither can smuggle "..".
bool UpdEntryNameIsSafe(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() > 1 && name[1] == ':')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

bool UpdEntryIsSymlink(const unz_file_info64& info)
{
    constexpr unsigned kUnixHost = 3;
    if ((info.version >> 8) != kUnixHost)
        return false;
    const unsigned long mode = info.external_fa >> 16;
    return S_ISLNK(mode);
}

// Lexically inside root (both made absolute and normalised; symlinks in the existing part
// of the path are resolved).
bool UpdPathIsInside(const fs::path& path, const fs::path& root)
{
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path), ec);
    if (ec)
        return false;
    const fs::path r = fs::weakly_canonical(fs::absolute(root), ec);
    if (ec || r.empty())
        return false;
    auto rit = r.begin();
    auto pit = p.begin();
    for (; rit != r.end(); ++rit, ++pit) {
        if (rit->empty() && std::next(rit) == r.end())
            break; // trailing separator of the root
        if (pit == p.end() || *pit != *rit)
            return false;
    }
    return true;
}

bool UpdTargetAllowed(const wxString& target, const wxString& appDir, const wxString& tempDir)
{
    const fs::path path = UpdNativePath(target);
    return (!appDir.empty() && UpdPathIsInside(path, UpdNativePath(appDir)))
           || (!tempDir.empty() && UpdPathIsInside(path, UpdNativePath(tempDir)));
}

} // namespace

wxString kxFileDigest(const wxString& path, const char* algorithm)
{
    const EVP_MD* md = EVP_get_digestbyname(algorithm);
    std::ifstream in(UpdNativePath(path), std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, UpdDigestCtxFree> ctx(EVP_MD_CTX_new());
    if (!md || !in || !ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        return {};
    std::vector<char> buffer(64 * 1024);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0)
            EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount()));
    }
    if (in.bad())
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return {};
    wxString hex;
    for (unsigned int i = 0; i < length; ++i)
        hex += wxString::Format("%02x", digest[i]);
    return hex;
}

bool kxVerifyUpdatePackage(const KXUpdatePackage& package, wxString* why)
{
    auto refuse = [&](const wxString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const bool useSha = !package.sha256.Strip(wxString::both).empty();
    const wxString expected = (useSha ? package.sha256 : package.md5).Strip(wxString::both).Lower();
    if (expected.empty())
        return refuse(wxString::Format(_("Package [%s] has no checksum."), package.url));
    const wxString actual = kxFileDigest(package.localFile, useSha ? "sha256" : "md5");
    if (actual.empty())
        return refuse(wxString::Format(_("Could not read [%s]."), package.localFile));
    if (actual != expected)
        return refuse(wxString::Format(_("Package [%s] is damaged or altered: its checksum does not match."),
                                       package.url));
    return true;
}

bool kxExtractZipFile(const wxString& archive, const wxString& destination, const KXUpdateNotice& notice)
{
    wxString folder = destination;
    if (!folder.EndsWith(wxFILE_SEP_PATH))
        folder += wxFILE_SEP_PATH;
    wxLogMessage("Extracting [%s] to [%s]...", archive, folder);

    std::unique_ptr<void, UpdZipClose> zip(unzOpen64(archive.utf8_str().data()));
    if (!zip) {
        wxLogError(_("Could not read the archive [%s]."), archive);
        return false;
    }
    unzFile zf = static_cast<unzFile>(zip.get());

    // First pass: every name is checked before anything is written.
    std::vector<std::string> names;
    for (int rc = unzGoToFirstFile(zf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zf)) {
        if (rc != UNZ_OK) {
            wxLogError(_("Could not read the archive [%s]."), archive);
            return false;
        }
        unz_file_info64 info{};
        char name[4096];
        if (unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            wxLogError(_("Could not read the archive [%s]."), archive);
            return false;
        }
        const std::string entry(name);
        if (!UpdEntryNameIsSafe(entry) || UpdEntryIsSymlink(info)) {
            wxLogError(_("The archive [%s] holds an unsafe entry [%s]; nothing was extracted."), archive,
                       wxString::FromUTF8(entry));
            return false;
        }
        names.push_back(entry);
    }

    if (notice)
        notice(_("Extracting..."));
    const fs::path root = UpdNativePath(folder);
    size_t index = 0;
    std::vector<char> buffer(64 * 1024);
    for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK && index < names.size(); rc = unzGoToNextFile(zf), ++index) {
        std::string relative = names[index];
        for (char& c : relative) {
            if (c == '\\')
                c = '/';
        }
        const bool isFolder = relative.back() == '/';
        const fs::path target = root / fs::path(relative);
        std::error_code ec;
        fs::create_directories(isFolder ? target : target.parent_path(), ec);
        if (ec) {
            wxLogError(_("Could not create the folder for [%s]."), UpdText(target));
            return false;
        }
        if (isFolder)
            continue;
        if (notice)
            notice(wxString::Format(_("Extracting %s..."), wxString::FromUTF8(names[index])));
        if (unzOpenCurrentFile(zf) != UNZ_OK) {
            wxLogError(_("Could not read [%s] from the archive [%s]."), wxString::FromUTF8(names[index]), archive);
            return false;
        }
        // A link left at the target by an earlier run would redirect the write.
        if (fs::is_symlink(fs::symlink_status(target, ec)))
            fs::remove(target, ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) {
            unzCloseCurrentFile(zf);
            wxLogError(_("Could not write to file: %s"), UpdText(target));
            return false;
        }
        int got = 0;
        while ((got = unzReadCurrentFile(zf, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
            out.write(buffer.data(), got);
        out.close();
        const int closed = unzCloseCurrentFile(zf);
        if (got < 0 || closed != UNZ_OK || !out) {
            wxLogError(_("The archive [%s] is damaged at [%s]."), archive, wxString::FromUTF8(names[index]));
            return false;
        }
    }
    if (index != names.size()) {
        wxLogError(_("Could not read the archive [%s]."), archive);
        return false;
    }
    return true;
}

int kxStartProcess(const wxString& program, const wxString& parameters, long milliseconds)
{
    const wxArrayString args = wxCmdLineParser::ConvertStringToArgs(parameters, wxCMD_LINE_SPLIT_UNIX);
    std::vector<std::string> storage;
    storage.emplace_back(program.utf8_str().data());
    for (const wxString& arg : args)
        storage.emplace_back(arg.utf8_str().data());
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int err = posix_spawn(&pid, storage[0].c_str(), nullptr, nullptr, argv.data(), environ);
    if (err != 0)
        return -err;
    if (milliseconds == 0)
        return 0;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -errno;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

bool kxRunProcess(const wxString& program, const wxString& parameters, bool wait, const KXUpdateNotice& notice)
{
    wxLogMessage("Executing [%s %s]...", program, parameters);
    if (!wxFileName::FileExists(program)) {
        wxLogMessage(_("[%s] does not exist!"), program);
        return false;
    }
    if (notice)
        notice(wxString::Format(_("Executing %s..."), wxFileName(program).GetFullName()));
    const int result = kxStartProcess(program, parameters, wait ? -1 : 0);
    if (notice)
        notice(wxString());
    if (result < 0) {
        wxLogMessage(_("[%s] could not be started: %s"), program, wxSysErrorMsgStr(-result));
        return false;
    }
    if (result != 0) {
        wxLogMessage(_("[%s] ended with status %d."), program, result);
        return false;
    }
    return true;
}

void kxExpandUpdatePlaceholders(wxString& text, const wxString& appDir, const wxString& tempDir)
{
    if (text.empty())
        return;
    text.Replace("{app}", appDir);
    text.Replace("{temp}", tempDir);
}

bool kxInstallUpdateVersion(KXUpdateVersion& version, const wxString& appDir, const wxString& tempDir,
                            const KXUpdateNotice& notice)
{
    auto isReady = [](const KXUpdatePackage& package) {
        return package.downloaded && !package.localFile.empty() && wxFileName::FileExists(package.localFile);
    };
    for (const KXUpdatePackage& package : version.packages) {
        wxString why;
        if (isReady(package) && !kxVerifyUpdatePackage(package, &why)) {
            wxLogError("%s %s", why, _("No update was installed."));
            return false;
        }
    }

    for (KXUpdatePackage& package : version.packages) {
        if (!isReady(package))
            continue;
        for (KXUpdateAction& action : package.actions) {
            kxExpandUpdatePlaceholders(action.src, appDir, tempDir);
            kxExpandUpdatePlaceholders(action.dest, appDir, tempDir);
            kxExpandUpdatePlaceholders(action.params, appDir, tempDir);
            const wxString source = action.src.empty() ? package.localFile : action.src;
            switch (action.type) {
            case KXUpdateAction::TYPE_COPY: {
                const wxFileName sourceName(source);
                if (action.dest.empty() || sourceName.GetFullName().empty())
                    break;
                wxFileName target = action.dest.EndsWith(wxFILE_SEP_PATH)
                                        ? wxFileName(action.dest, sourceName.GetFullName())
                                        : wxFileName(action.dest);
                const wxString targetPath = target.GetFullPath();
                if (!UpdTargetAllowed(targetPath, appDir, tempDir)) {
                    wxLogError(_("Refused to write outside the program folder: %s"), targetPath);
                    return false;
                }
                std::error_code ec;
                fs::create_directories(UpdNativePath(target.GetPath()), ec);
                if (!wxCopyFile(source, targetPath, true)) {
                    wxLogError(_("Could not write to file: %s"), targetPath);
                    return false;
                }
                break;
            }
            case KXUpdateAction::TYPE_EXTRACT:
                if (action.dest.empty())
                    break;
                if (!UpdTargetAllowed(action.dest, appDir, tempDir)) {
                    wxLogError(_("Refused to write outside the program folder: %s"), action.dest);
                    return false;
                }
                if (!kxExtractZipFile(source, action.dest, notice)) {
                    wxLogError(_("Could not extract [%s] to [%s]"), source, action.dest);
                    return false;
                }
                break;
            case KXUpdateAction::TYPE_EXECUTE:
                // A checked package that is itself the installer arrives without the
                // execute bit.
                if (action.src.empty())
                    chmod(package.localFile.utf8_str().data(), 0700);
                if (!kxRunProcess(source, action.params, true, notice)) {
                    wxLogError(_("Could not run [%s]"), source);
                    return false;
                }
                break;
            default:
                break;
            }
        }
    }
    return true;
}
