// File names, temporary and dated files, removing files and folder trees, starting
// programs, documents and web pages. Results say whether it worked; nothing here logs
// except what the byte-order-mark file reports itself. Programs are started from
// argument vectors, never through a shell.
#pragma once

#include <filesystem>

#include <wx/datetime.h>
#include <wx/string.h>

// Browser codes of kxGetDefaultBrowser and kxLaunchBrowser.
enum KXBrowser
{
    kxBROWSER_NONE = 0,
    kxBROWSER_DEFAULT = 1,
    kxBROWSER_FIREFOX = 2,
    kxBROWSER_IE = 3,
    kxBROWSER_OPERA = 4,
    kxBROWSER_CHROME = 5,
    kxBROWSER_SAFARI = 6,
};

// kxRemoveDir flags. Neither: remove one empty folder.
enum
{
    kxRD_SUBDIRS = 1, // empty sub-folder trees one by one, then the folder itself
    kxRD_TREE = 2,    // the whole tree with everything in it
};

// The path for the standard library (file names are UTF-8 here).
std::filesystem::path kxToFsPath(const wxString& path);

// Lower case, without the dot; empty for an empty path or a name without one.
wxString kxGetFileExt(const wxString& path);
wxString kxGetFileBaseName(const wxString& path);

// A new empty file only its owner may read and write, "kx_" + unique part + "." + ext, in
// the system's temporary folder; empty when none could be made. The caller deletes it.
wxString kxCreateTempFileName(const wxString& ext);

// The same for files that hold data others must not see (resources extracted from a
// password-protected project): a new file "kx_" + unique part + "." + ext, mode 0600, in a
// folder of this process that only the user may enter (0700, made once under the system's
// temporary folder and removed with its content at exit). Empty when none could be made.
wxString kxCreatePrivateTempFileName(const wxString& ext);
// That folder, made on first use; empty when it cannot be made.
wxString kxGetPrivateTempDir();

// prefix + YYYYMMDD_HH-MM-SS + "." + ext in folder (created when missing), with "_1" to
// "_50" before the extension when the name is taken; empty when all are taken.
wxString kxMakeDatedFileName(const wxString& folder, const wxString& prefix, const wxString& ext);
wxString kxMakeDatedFileName(const wxString& folder, const wxString& prefix, const wxString& ext,
                             const wxDateTime& when);

// Symbolic links are removed, never followed. False for a missing folder.
bool kxRemoveDir(const wxString& path, int flags);
// True when no file remains at path.
bool kxForceRemoveFile(const wxString& path);

// Reads source as text (its mark decides the encoding) and writes it to target in the
// encoding of the byte-order-mark type, behind its mark.
bool kxCopyTextFile(const wxString& source, const wxString& target, int encoding);

// The whole file as text; false when it cannot be read or is not valid UTF-8.
bool kxReadUtf8File(const wxString& path, wxString& text);

// Writes text to a new file beside path and renames it over path, so a crash leaves the
// old file or the new one, never a part. bomType kxBOM_NONE writes plain UTF-8.
bool kxSaveTextFile(const wxString& path, const wxString& text, int bomType);

// ---- replacing files whole: a crash at any point leaves the old file or the new one

// Every change the functions below make on disk, and every commit of a project file, first
// passes kxFileChangePoint, where a crash test stops the process. Null (nothing) by default;
// set once, before the work it watches starts.
using KXFileChangeHook = void (*)();
void kxSetFileChangeHook(KXFileChangeHook hook);
void kxFileChangePoint();

// Gives a file the mode a newly created file of this process gets (0666 less the umask), as
// one written for others to read, such as an exported page, should have. False when the mode
// could not be changed.
bool kxSetCreatedFileMode(const wxString& path);

// A new empty file, mode 0600, in the folder of path under a hidden name made from path's
// (".name-XXXXXX"), so a rename within one file system can put it in place. Empty when none
// could be made.
wxString kxCreateTempFileBeside(const wxString& path);
// Whether a file can be written in folder: it exists and may be written in, or the nearest
// existing folder above it may (where the missing levels would be made). Nothing is made.
bool kxCanMakeFolder(const wxString& folder);
// Writes the file's bytes, or the folder's entries, to the disk.
bool kxSyncFile(const wxString& path);
bool kxSyncFolder(const wxString& folder);
// Renames a complete file within one file system and syncs the target's folder. With
// overwrite an existing target is replaced in one step (the new file keeps its own mode:
// owner-only for the temporary files above); without, the rename fails when to exists.
bool kxRenameFileAtomic(const wxString& from, const wxString& to, bool overwrite);
// Copies source (bytes and mode) to a temporary file beside target, syncs it and renames it
// into place: the old target stays whole until the copy is. Without overwrite an existing
// target is left alone and the copy fails.
bool kxCopyFileAtomic(const wxString& source, const wxString& target, bool overwrite);

// No system browser registry here: always kxBROWSER_NONE.
int kxGetDefaultBrowser();
// Opens url in the desktop's default browser (xdg-open). The Internet Explorer launcher
// does not exist here: code kxBROWSER_IE opens nothing and answers false.
bool kxLaunchBrowser(const wxString& appDir, const wxString& url, int browser);
// The desktop's default action: a program is started with params split into arguments
// as a command line is (quotes group, no shell); a document, folder or address opens in
// the application the desktop associates with it.
bool kxShellExecute(const wxString& file, const wxString& params);

wxString kxGetFlashTrustFolder();
// Lists folder in the product's trust files in the Flash Player's trust folder (created
// with the default location when missing), unless a listed location already holds it.
bool kxAddFlashTrustedLocation(const wxString& folder, const wxString& defaultLocation);

void kxNotImplemented(const wxString& feature);
