// Carrying out a downloaded update: checking each package against the manifest's digest,
// unpacking zip archives, running programs, and the copy / extract / execute actions of a
// version. Display-free: a caller that shows a busy notice passes a notice callback.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

struct KXUpdatePackage;
struct KXUpdateVersion;

// Called with the text a busy notice should show now; may be empty (nothing shown).
using KXUpdateNotice = std::function<void(const wxString& text)>;

// Lowercase hex digest of a file (an algorithm name such as "sha256"); empty when the file cannot be read.
wxString kxFileDigest(const wxString& path, const char* algorithm);

// True when the package's downloaded file matches its sha256. A package without one is
// refused, whatever md5 it names: nothing downloaded runs unchecked.
// why receives the reason of a refusal.
bool kxVerifyUpdatePackage(const KXUpdatePackage& package, wxString* why = nullptr);

// Unpacks every entry of the archive below destination (created when missing). Refuses the
// whole archive, before writing anything, when an entry is absolute, climbs out with "..",
// is a symbolic link, has a name of PATH_MAX bytes or more, or says it holds more than
// kKXArchiveEntryLimit bytes; an entry that inflates past that limit all the same is
// refused when it gets there. No symbolic link below
// destination is followed: an entry whose way leads through one is refused. False also for
// a missing, unreadable or truncated archive, a CRC error or an output file that cannot be
// written. The entries are unpacked into a folder of its own inside destination and moved
// into place once all came out whole, so a failure leaves destination as it was: no entry
// written, every file one would replace unchanged (only folders on the way may remain).
bool kxExtractZipFile(const wxString& archive, const wxString& destination,
                      const KXUpdateNotice& notice = {});

// Starts program with the parameters split into an argument vector (blanks separate, quotes
// group; no shell). milliseconds 0 returns once the process runs; any other value waits for
// it to end. The result is the exit status when waited (0 when not waiting), 128+signal for
// a program killed by a signal, or -errno when the program could not be started.
int kxStartProcess(const wxString& program, const wxString& parameters, long milliseconds);

// How kxSpawnProcess starts a program.
struct KXSpawnOptions
{
    // Looks a program name without "/" up on PATH.
    bool searchPath = false;
    // In a session of its own, so that it outlives the caller's terminal and process group.
    bool detached = false;
};

// Starts argv[0] with the argument vector argv (no shell); milliseconds and the result as
// kxStartProcess. -EINVAL for an empty vector.
int kxSpawnProcess(const std::vector<std::string>& argv, long milliseconds, const KXSpawnOptions& options = {});

// False when the program does not exist, cannot be started, or (when waiting) ends with a
// non-zero status.
bool kxRunProcess(const wxString& program, const wxString& parameters, bool wait,
                  const KXUpdateNotice& notice = {});

// Replaces every "{app}" and "{temp}" in text.
void kxExpandUpdatePlaceholders(wxString& text, const wxString& appDir, const wxString& tempDir);

// Runs the actions of every downloaded package of version in order. Every package is
// checked before any action runs; a mismatch installs nothing. Copy and extract targets
// must lie inside appDir or tempDir. Logs the failure and returns false on the first error.
bool kxInstallUpdateVersion(KXUpdateVersion& version, const wxString& appDir,
                            const wxString& tempDir, const KXUpdateNotice& notice = {});
