// The Handbook's zip writer: files added one by one under their names in the archive.
//
// The archive is written to a hidden file beside its path and renamed into place only when
// Close succeeds, so a failed or cancelled export never leaves a half-made archive, and an
// earlier archive at the path stays until the new one is whole. One thread at a time.
#pragma once

#include <memory>

#include <wx/string.h>

class wxFileOutputStream;
class wxZipOutputStream;

class KXZipArchiver
{
public:
    KXZipArchiver();
    // Discards an archive that was not closed.
    virtual ~KXZipArchiver();
    KXZipArchiver(const KXZipArchiver&) = delete;
    KXZipArchiver& operator=(const KXZipArchiver&) = delete;

    // Discards an archive still open, then starts a new one for path (its folder is made
    // when missing); false for an empty path, a folder at path or a file that cannot be made.
    bool Open(const wxString& path);
    // Finishes the archive and renames it over path. Nothing open: true.
    bool Close();
    // The whole file as the entry entryName ("/" separates folders); false without an open
    // archive, for an empty name, a name that leaves the archive (absolute, or with a ".."
    // part) or a file that cannot be read.
    bool AddFile(const wxString& sourcePath, const wxString& entryName);
    bool IsOpen() const { return m_zip != nullptr; }

private:
    void Discard();

    std::unique_ptr<wxFileOutputStream> m_file;
    std::unique_ptr<wxZipOutputStream> m_zip;
    wxString m_path;
    wxString m_tempPath;
};

// True when name, taken as a "/"-separated relative path, stays below its root: not empty,
// not absolute, no "." or ".." part, no empty part.
bool kxIsContainedRelativePath(const wxString& name);
