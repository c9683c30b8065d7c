/*
 * Writes a zip through a temporary file that takes its final name in Close. Open sets up the path,
 * file stream and zip stream, and AddFile appends one entry at a time. Discard is the common way
 * back to the empty state, used on failure, before a new Open, after Close and by the destructor.
 */
#include "export/html5/kxziparchiver.h"

#include <filesystem>
#include <system_error>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "core/kxfileutils.h"

namespace fs = std::filesystem;

bool kxIsContainedRelativePath(const wxString& name)
{
    if (name.empty() || name.StartsWith("/") || name.Contains("\\"))
        return false;
    wxStringTokenizer parts(name, "/", wxTOKEN_RET_EMPTY_ALL);
    // Empty tokens are kept so that "a//b" and "a/" are refused. "a/../b" is refused too, although
    // it would resolve inside the root, while "..a" passes as an ordinary name.
    while (parts.HasMoreTokens()) {
        const wxString part = parts.GetNextToken();
        if (part.empty() || part == "." || part == "..")
            return false;
    }
    return true;
}

KXZipArchiver::KXZipArchiver() = default;

KXZipArchiver::~KXZipArchiver()
{
    Discard();
}

void KXZipArchiver::Discard()
{
    if (m_zip) {
        m_zip->Close();
        m_zip.reset();
    }
    // The file stream is released before the removal, since some platforms refuse to delete an
    // open file.
    m_file.reset();
    if (!m_tempPath.empty()) {
        std::error_code ec;
        fs::remove(kxToFsPath(m_tempPath), ec);
    }
    m_tempPath.clear();
    m_path.clear();
}

bool KXZipArchiver::Open(const wxString& path)
{
    Discard();
    if (path.empty())
        return false;
    const fs::path target = kxToFsPath(path);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (fs::is_directory(status))
        return false;
    if (!fs::exists(status) && target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return false;
    }
    // Being in the target's own folder keeps the final rename within one file system.
    const wxString temp = kxCreateTempFileBeside(path);
    if (temp.empty())
        return false;
    // Stored before the streams are made, so Discard can delete the file if either fails.
    m_tempPath = temp;
    m_file = std::make_unique<wxFileOutputStream>(temp);
    if (!m_file->IsOk()) {
        Discard();
        return false;
    }
    m_zip = std::make_unique<wxZipOutputStream>(*m_file, -1, wxConvUTF8);
    if (!m_zip->IsOk()) {
        Discard();
        return false;
    }
    m_path = path;
    return true;
}

bool KXZipArchiver::AddFile(const wxString& sourcePath, const wxString& entryName)
{
    if (!m_zip || !kxIsContainedRelativePath(entryName))
        return false;
    wxFFileInputStream in(sourcePath, "rb");
    if (!in.IsOk())
        return false;
    // The stream writes names as UTF-8 and flags them so.
    if (!m_zip->PutNextEntry(entryName, wxDateTime::Now()))
        return false;
    // Copies until the input ends, which is why end of file counts as success below.
    m_zip->Write(in);
    return m_zip->IsOk() && (in.GetLastError() == wxSTREAM_NO_ERROR || in.GetLastError() == wxSTREAM_EOF);
}

bool KXZipArchiver::Close()
{
    if (!m_zip)
        return true;
    bool ok = m_zip->Close();
    m_zip.reset();
    ok = m_file->Close() && ok;
    m_file.reset();
    if (ok) {
        // The temporary file is owner-only; the archive is an ordinary output file.
        std::error_code ec;
        fs::permissions(kxToFsPath(m_tempPath),
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read,
                        ec);
        ok = kxRenameFileAtomic(m_tempPath, m_path, true);
    }
    // Once renamed, the temporary path is forgotten so that Discard has nothing to delete; after a
    // failure it is kept and Discard removes the file.
    if (ok)
        m_tempPath.clear();
    Discard();
    return ok;
}
