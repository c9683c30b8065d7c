/*
 * Checks downloaded update packages against their SHA-256 digests and carries out their actions:
 * copying files, unpacking zip archives and running programs. kxInstallUpdateVersion verifies the
 * ready packages before the first action, then works in order and stops at the first failure;
 * actions already finished are not undone. An extraction has three stages: all entry names are
 * checked, the entries are unpacked into a staging folder inside the destination, and the files
 * are renamed into place, with a rollback if a rename fails. Below the destination, folders are
 * walked by descriptor, so a symbolic link on the way is refused.
 */
#include "update/kxupdateinstall.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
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

#include "common/kxuniquefd.h"
#include "core/kxarchivelimit.h"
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
    // Absolute names are refused, as is a drive prefix such as "C:" just below.
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() > 1 && name[1] == ':')
        return false;
    // Walks the components between separators. In "docs\..\x" the second one runs from 5 to 7 and
    // equals "..", so the name is refused, while "a..b" is a single component and passes.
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
    // The high byte of the version tells which system wrote the entry. Only for Unix do the upper
    // 16 bits of the attributes hold a file mode: 0xA1FF0000 gives 0120777, a symbolic link.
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
    // Compared component by component, since a plain prefix test would take "/opt/app2" to be
    // inside "/opt/app". The root itself counts as inside.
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

// On this platform fs::path splits at "/" alone, so without this "a\b" would be one component.
std::string UpdSlashes(std::string name)
{
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    return name;
}

// Opens the first count folders of parts below root one by one, making the missing ones,
// and never through a symbolic link: a link planted anywhere on the way is refused.
KXUniqueFd UpdOpenFolders(int root, const std::vector<std::string>& parts, size_t count)
{
    // A duplicate, so that closing the result leaves the caller's root open. With count 0 the
    // result is the root folder itself.
    KXUniqueFd dir(::dup(root));
    for (size_t i = 0; i < count && dir; ++i) {
        // EEXIST says only that something has the name; the openat below refuses it unless it is a
        // real folder.
        if (::mkdirat(dir.Get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST)
            return KXUniqueFd();
        // Each step starts from the folder just opened rather than from a path, so a folder
        // swapped for a link meanwhile cannot divert the walk. A failed open leaves dir empty,
        // which ends the loop and tells the caller.
        dir.Reset(::openat(dir.Get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return dir;
}

// write may take less than it was given: if it takes 4 of 10 bytes, the next round offers the
// other 6. A result of 0 counts as failure, since retrying it could loop for ever.
bool UpdWriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// An empty folder permits nothing, so with both empty each target is refused.
bool UpdTargetAllowed(const wxString& target, const wxString& appDir, const wxString& tempDir)
{
    const fs::path path = UpdNativePath(target);
    return (!appDir.empty() && UpdPathIsInside(path, UpdNativePath(appDir)))
           || (!tempDir.empty() && UpdPathIsInside(path, UpdNativePath(tempDir)));
}

// How much of an entry's name a message shows.
constexpr std::size_t kUpdShownName = 200;

// The cut flag is for a name the caller has already shortened: it is then exactly 200 bytes long,
// and its size alone would not show that something is missing.
wxString UpdShownName(const std::string& name, bool cut)
{
    wxString shown = wxString::FromUTF8(name.substr(0, kUpdShownName));
    if (cut || name.size() > kUpdShownName)
        shown += wxString::FromUTF8("\u2026");
    return shown;
}

// "./a//b/" gives "a" and "b", and "." gives an empty list. Since "a/b" and "a/b/" give the same
// parts, UpdIsFolder has to look at the name itself. ".." is kept, so names must have passed
// UpdEntryNameIsSafe first.
std::vector<std::string> UpdPartsOf(const std::string& name)
{
    std::vector<std::string> parts;
    for (const fs::path& part : fs::path(UpdSlashes(name)))
        if (!part.empty() && part != ".")
            parts.push_back(part.string());
    return parts;
}

// The name must not be empty; UpdEntryNameIsSafe has refused empty ones before this is called.
bool UpdIsFolder(const std::string& name)
{
    return name.back() == '/' || name.back() == '\\';
}

// A folder of our own inside the destination, owner-only, removed with what it holds.
class UpdStaging
{
public:
    // Sits inside the destination because a rename cannot cross file systems. A name already taken
    // makes mkdirat fail, and the next attempt number is tried, up to 100 times; if none works,
    // the object tests false.
    UpdStaging(const KXUniqueFd& root, const fs::path& rootPath)
    {
        for (int attempt = 0; root && attempt < 100 && !m_fd; ++attempt) {
            const std::string name = ".kxstage-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            if (::mkdirat(root.Get(), name.c_str(), 0700) != 0)
                continue;
            // Set only once the folder has been made here, so the destructor never removes one
            // that was there before.
            m_path = rootPath / name;
            m_fd.Reset(::openat(root.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
    }
    ~UpdStaging()
    {
        std::error_code ec;
        // This also deletes the replaced files that UpdMoveIntoPlace has parked here, so it must
        // not run before the moves are finished.
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    UpdStaging(const UpdStaging&) = delete;
    UpdStaging& operator=(const UpdStaging&) = delete;

    explicit operator bool() const { return bool(m_fd); }
    int Fd() const { return m_fd.Get(); }

private:
    KXUniqueFd m_fd;
    fs::path m_path;
};

// Moves the unpacked files from the staging folder into the destination, every folder on the
// way made first. A file a move would replace waits in the staging folder until every move is
// done: a move that fails puts back what the earlier ones replaced and takes away what they
// brought. Never through a symbolic link, and never over a folder.
bool UpdMoveIntoPlace(const std::vector<std::string>& names, int root, int staging)
{
    std::vector<std::vector<std::string>> files;
    std::set<std::vector<std::string>> seen;
    for (const std::string& name : names) {
        std::vector<std::string> parts = UpdPartsOf(name);
        if (parts.empty())
            continue;
        const bool isFolder = UpdIsFolder(name);
        // For "lib/a.so" only "lib" is opened, for "lib/" the whole name, so empty folders of the
        // archive are made too. All this comes before the first move: a folder that cannot be made
        // stops the work while the existing files are still untouched.
        if (!UpdOpenFolders(root, parts, isFolder ? parts.size() : parts.size() - 1)) {
            wxLogError(_("Could not create the folder for [%s]."), wxString::FromUTF8(name));
            return false;
        }
        // A file is listed once, because a second move would find its source gone.
        if (!isFolder && seen.insert(parts).second)
            files.push_back(std::move(parts));
    }
    struct Moved
    {
        // Index into files; it also names the parked original in the staging folder.
        std::size_t file;
        bool replaced;
    };
    std::vector<Moved> moved;
    // Numbered by index, so that "a/x" and "b/x" do not clash when both originals are parked side
    // by side.
    const auto old = [](std::size_t file) { return ".kxold-" + std::to_string(file); };
    const auto move = [&](std::size_t file) {
        const std::vector<std::string>& parts = files[file];
        const KXUniqueFd from = UpdOpenFolders(staging, parts, parts.size() - 1);
        const KXUniqueFd to = UpdOpenFolders(root, parts, parts.size() - 1);
        const char* name = parts.back().c_str();
        struct stat info {};
        // A folder must be caught here, for the rename below would move it aside with all it
        // holds. A link to a folder is not followed and counts as a link, which may be replaced.
        if (!from || !to || (::fstatat(to.Get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)))
            return false;
        const bool replaced = ::renameat(to.Get(), name, staging, old(file).c_str()) == 0;
        // ENOENT means that there was nothing to replace; with any other error the old file is
        // still in place, and the move is given up.
        if (!replaced && errno != ENOENT)
            return false;
        // If this second rename fails, the original has to go back right here: the file is not yet
        // in moved, so the rollback below would pass it by.
        if (::renameat(from.Get(), name, to.Get(), name) != 0) {
            if (replaced)
                ::renameat(staging, old(file).c_str(), to.Get(), name);
            return false;
        }
        moved.push_back({file, replaced});
        return true;
    };
    for (std::size_t file = 0; file < files.size(); ++file) {
        if (move(file))
            continue;
        wxLogError(_("Could not write to file: %s"), wxString::FromUTF8(files[file].back()));
        // Undone newest first: if file 2 fails, file 1 and then file 0 are put back. Renaming the
        // original over the new file replaces it in one step, and a file that had no predecessor
        // is deleted. A folder that cannot be opened is skipped so that the rest are still
        // restored; folders made on the way stay.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            const std::vector<std::string>& parts = files[it->file];
            const KXUniqueFd to = UpdOpenFolders(root, parts, parts.size() - 1);
            if (!to)
                continue;
            if (it->replaced)
                ::renameat(staging, old(it->file).c_str(), to.Get(), parts.back().c_str());
            else
                ::unlinkat(to.Get(), parts.back().c_str(), 0);
        }
        return false;
    }
    return true;
}

} // namespace

// Gives the digest as lower-case hex, 64 characters for "sha256". An empty result means failure,
// such as an unknown algorithm or an unreadable file; an empty file still has a digest of its own.
wxString kxFileDigest(const wxString& path, const char* algorithm)
{
    const EVP_MD* md = EVP_get_digestbyname(algorithm);
    std::ifstream in(UpdNativePath(path), std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, UpdDigestCtxFree> ctx(EVP_MD_CTX_new());
    if (!md || !in || !ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        return {};
    std::vector<char> buffer(64 * 1024);
    // The last, short read puts the stream into a failed state but still delivers bytes, so gcount
    // decides: 70000 bytes come as 65536 and then 4464.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0)
            EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount()));
    }
    // A read error ends the loop just as the end of the file does; without this test the digest of
    // a part would be returned.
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

// why may be null and is written only on refusal.
bool kxVerifyUpdatePackage(const KXUpdatePackage& package, wxString* why)
{
    auto refuse = [&](const wxString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // MD5 is broken for this purpose: anyone can make a second file with the same digest.
    const wxString expected = package.sha256.Strip(wxString::both).Lower();
    // A missing checksum is a refusal, not a pass. The expected text was trimmed and lowered
    // because kxFileDigest writes lower-case hex and the comparison below is exact.
    if (expected.empty())
        return refuse(wxString::Format(_("Package [%s] has no SHA-256 checksum."), package.url));
    const wxString actual = kxFileDigest(package.localFile, "sha256");
    if (actual.empty())
        return refuse(wxString::Format(_("Could not read [%s]."), package.localFile));
    if (actual != expected)
        return refuse(wxString::Format(_("Package [%s] is damaged or altered: its checksum does not match."),
                                       package.url));
    return true;
}

// Reads the archive twice, in the same entry order, so names[index] belongs to the entry at hand
// in the second pass. False means that the cause has been logged; notice may be empty.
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
    // Each place once, however its name is spelled: of two entries for one place, which one
    // ends up there would depend on their order in the archive alone.
    std::set<std::string> places;
    for (int rc = unzGoToFirstFile(zf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zf)) {
        if (rc != UNZ_OK) {
            wxLogError(_("Could not read the archive [%s]."), archive);
            return false;
        }
        unz_file_info64 info{};
        // Asked first without a buffer, just to learn how long the name is.
        if (unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            wxLogError(_("Could not read the archive [%s]."), archive);
            return false;
        }
        // No path on this system is as long as PATH_MAX; a name that long is still read as far
        // as the message shows it. The reader leaves a name that fills its buffer unterminated.
        const bool tooLong = info.size_filename >= PATH_MAX;
        std::vector<char> read(tooLong ? kUpdShownName : info.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo64(zf, &info, read.data(), static_cast<uLong>(read.size()), nullptr, 0, nullptr, 0)
            != UNZ_OK) {
            wxLogError(_("Could not read the archive [%s]."), archive);
            return false;
        }
        // Built from the stored length, not up to the first zero byte. A name with a zero inside
        // stays visible as such and is refused below; the system calls would otherwise see only
        // its front part.
        const std::string entry(read.data(), tooLong ? read.size() : info.size_filename);
        if (tooLong || entry.find('\0') != std::string::npos || !UpdEntryNameIsSafe(entry)
            || UpdEntryIsSymlink(info)) {
            wxLogError(_("The archive [%s] holds an unsafe entry [%s]; nothing was extracted."), archive,
                       UpdShownName(entry, tooLong));
            return false;
        }
        // Refuses early by the declared size; the second pass counts the real bytes. The shift by
        // 20 turns bytes into MB for the message, so 1 << 30 would show as 1024.
        if (info.uncompressed_size > kKXArchiveEntryLimit) {
            wxLogError(_("The archive [%s] holds an entry [%s] larger than %d MB; nothing was extracted."), archive,
                       UpdShownName(entry, false), static_cast<int>(kKXArchiveEntryLimit >> 20));
            return false;
        }
        // "a/b", "a\b", "./a/b" and "a/b/" all become "/a/b", so a file and a folder of the same
        // name clash as well.
        std::string place;
        for (const std::string& part : UpdPartsOf(entry))
            place += "/" + part;
        if (!places.insert(place).second) {
            wxLogError(_("The archive [%s] holds the entry [%s] more than once; nothing was extracted."), archive,
                       UpdShownName(entry, false));
            return false;
        }
        names.push_back(entry);
    }

    const fs::path root = UpdNativePath(folder);
    std::error_code ec;
    // The error is not looked at, because the open below fails if the folder is not there.
    fs::create_directories(root, ec);
    const KXUniqueFd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Unpacked first into a folder of our own inside the destination, and moved into place only
    // once every entry came out whole: an archive that fails part-way leaves the destination as
    // it was.
    const UpdStaging staging(rootFd, root);
    // From here on each return destroys staging, which removes whatever was unpacked so far.
    if (!rootFd || !staging) {
        wxLogError(_("Could not create the folder for [%s]."), UpdText(root));
        return false;
    }
    if (notice)
        notice(_("Extracting..."));
    size_t index = 0;
    std::vector<char> buffer(64 * 1024);
    // A continue still advances both the entry and index, which keeps the two passes in step.
    for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK && index < names.size(); rc = unzGoToNextFile(zf), ++index) {
        const wxString entryText = wxString::FromUTF8(names[index]);
        const std::vector<std::string> parts = UpdPartsOf(names[index]);
        const bool isFolder = UpdIsFolder(names[index]);
        if (parts.empty())
            continue;
        const KXUniqueFd dir = UpdOpenFolders(staging.Fd(), parts, isFolder ? parts.size() : parts.size() - 1);
        if (!dir) {
            wxLogError(_("Could not create the folder for [%s]."), entryText);
            return false;
        }
        // A folder has no data to unpack; UpdMoveIntoPlace makes it in the destination from its
        // name.
        if (isFolder)
            continue;
        if (notice)
            notice(wxString::Format(_("Extracting %s..."), entryText));
        if (unzOpenCurrentFile(zf) != UNZ_OK) {
            wxLogError(_("Could not read [%s] from the archive [%s]."), entryText, archive);
            return false;
        }
        // Written under a name of our own and renamed over the target only when whole: a
        // damaged entry leaves nothing, and a link at the target is replaced, never followed.
        const std::string part = ".kxpart-" + std::to_string(::getpid()) + "-" + std::to_string(index);
        ::unlinkat(dir.Get(), part.c_str(), 0);
        // O_EXCL insists on a new file. It gets mode 0644 less the umask; modes stored in the
        // archive are not applied.
        KXUniqueFd out(::openat(dir.Get(), part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!out) {
            unzCloseCurrentFile(zf);
            wxLogError(_("Could not write to file: %s"), entryText);
            return false;
        }
        // Positive is a number of bytes, 0 the end of the entry, negative a read or unpacking
        // error.
        int got = 0;
        bool written = true;
        // Bounded by what is read, not by the size the archive claims.
        std::size_t total = 0;
        bool tooLarge = false;
        while (written && (got = unzReadCurrentFile(zf, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
            total += static_cast<std::size_t>(got);
            // Tested before the write, so no more than the limit reaches the disk.
            if (total > kKXArchiveEntryLimit) {
                tooLarge = true;
                break;
            }
            written = UpdWriteAll(out.Get(), buffer.data(), static_cast<size_t>(got));
        }
        // The checksum of the entry is compared on closing, so a damaged entry may show up only
        // here.
        const int closed = unzCloseCurrentFile(zf);
        // Closed by hand because close can still report a write error that the writes did not.
        written = written && ::close(out.Release()) == 0;
        const std::string& name = parts.back();
        if (!written || tooLarge || got < 0 || closed != UNZ_OK
            || ::renameat(dir.Get(), part.c_str(), dir.Get(), name.c_str()) != 0) {
            ::unlinkat(dir.Get(), part.c_str(), 0);
            if (tooLarge)
                wxLogError(_("The archive [%s] holds an entry [%s] larger than %d MB."), archive, entryText,
                           static_cast<int>(kKXArchiveEntryLimit >> 20));
            else if (!written)
                wxLogError(_("Could not write to file: %s"), entryText);
            else
                wxLogError(_("The archive [%s] is damaged at [%s]."), archive, entryText);
            return false;
        }
    }
    // Catches a second pass that ended early: with 3 names and a failure after 2 entries, index is
    // 2, and nothing is moved.
    if (index != names.size()) {
        wxLogError(_("Could not read the archive [%s]."), archive);
        return false;
    }
    // The staging folder is destroyed after this call returns, and the originals it replaced go
    // with it.
    return UpdMoveIntoPlace(names, rootFd.Get(), staging.Fd());
}

// The parameters are split by Unix quoting rules, but no shell runs: -o "a b" becomes the two
// arguments -o and a b, and variables or wildcards stay as they are. The program is one argument
// even if its path has spaces.
int kxStartProcess(const wxString& program, const wxString& parameters, long milliseconds)
{
    std::vector<std::string> argv;
    argv.emplace_back(program.utf8_str().data());
    for (const wxString& arg : wxCmdLineParser::ConvertStringToArgs(parameters, wxCMD_LINE_SPLIT_UNIX))
        argv.emplace_back(arg.utf8_str().data());
    return kxSpawnProcess(argv, milliseconds);
}

// A negative result is a negated errno value. With milliseconds 0 it returns 0 as soon as the
// child is started; any other value waits until the child ends and gives its exit status.
int kxSpawnProcess(const std::vector<std::string>& argv, long milliseconds, const KXSpawnOptions& options)
{
    if (argv.empty())
        return -EINVAL;
    // The spawn call wants writable strings. The pointers lead into storage, which must not change
    // until the call is done.
    std::vector<std::string> storage = argv;
    std::vector<char*> pointers;
    for (std::string& s : storage)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own detaches the child from this program's terminal.
    if (options.detached)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // posix_spawnp looks a name without a slash up in PATH, while posix_spawn takes it as a path.
    // Both return the error number instead of setting errno.
    const int err = options.searchPath
                        ? posix_spawnp(&pid, pointers[0], nullptr, &attributes, pointers.data(), environ)
                        : posix_spawn(&pid, pointers[0], nullptr, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (err != 0)
        return -err;
    if (milliseconds == 0)
        return 0;
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so EINTR starts it again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -errno;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Follows the shell's custom: a child killed by signal 9 gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// With wait, true means that the program ended with status 0; without it, only that it was
// started. The program must be a path to an existing file, as PATH is not searched by the check
// below.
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
    // An empty text tells the listener that the step is over, whether it worked or not.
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

// Changes the text in place: with appDir "/opt/x", "{app}/lib/" becomes "/opt/x/lib/". {app} goes
// first, so a "{temp}" inside appDir would be expanded too.
void kxExpandUpdatePlaceholders(wxString& text, const wxString& appDir, const wxString& tempDir)
{
    if (text.empty())
        return;
    text.Replace("{app}", appDir);
    text.Replace("{temp}", tempDir);
}

// Packages that are not ready are passed over, so the result is true even if none was. The
// placeholders are expanded inside version itself, which therefore comes back changed.
bool kxInstallUpdateVersion(KXUpdateVersion& version, const wxString& appDir, const wxString& tempDir,
                            const KXUpdateNotice& notice)
{
    auto isReady = [](const KXUpdatePackage& package) {
        return package.downloaded && !package.localFile.empty() && wxFileName::FileExists(package.localFile);
    };
    // A loop of its own, so that a bad second package stops the install before the first one has
    // changed anything.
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
            // An action without a source works on the downloaded package itself.
            const wxString source = action.src.empty() ? package.localFile : action.src;
            switch (action.type) {
            case KXUpdateAction::TYPE_COPY: {
                const wxFileName sourceName(source);
                // An action without a usable source or destination name is skipped and does not
                // count as a failure.
                if (action.dest.empty() || sourceName.GetFullName().empty())
                    break;
                // A destination ending in a separator is a folder: "/opt/x/lib/" with source
                // "/tmp/a.so" gives "/opt/x/lib/a.so". Otherwise it names the target file itself.
                wxFileName target = action.dest.EndsWith(wxFILE_SEP_PATH)
                                        ? wxFileName(action.dest, sourceName.GetFullName())
                                        : wxFileName(action.dest);
                const wxString targetPath = target.GetFullPath();
                // Comes after the placeholders are expanded and before any folder is made, so a
                // refused target leaves nothing behind.
                if (!UpdTargetAllowed(targetPath, appDir, tempDir)) {
                    wxLogError(_("Refused to write outside the program folder: %s"), targetPath);
                    return false;
                }
                std::error_code ec;
                // The error is ignored, since the copy below fails if the folder is missing.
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
                // Checks the destination folder alone; kxExtractZipFile keeps the entries within
                // it.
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
                // Waits for the program, so the next action finds its work done; a non-zero status
                // ends the install.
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
