/*
 * Creates, recognises and deletes the backup copies of projects. Path checks of two kinds stand
 * side by side: kxIsInBackupFolder compares text alone, while kxIsBackupCopy asks the file system
 * and guards kxDeleteBackupCopy. Both start from the folder kxGetBackupFolder builds.
 */
#include "document/kxbackupfolder.h"

#include <filesystem>
#include <system_error>

#include <wx/filename.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "core/kxuuid.h"
#include "model/resources/kxresourcestable.h"

wxString kxGetBackupFolder()
{
    wxFileName folder = wxFileName::DirName(KXConfig::Get()->GetUserDataDir());
    folder.AppendDir("backup");
    // The closing separator lets kxIsInBackupFolder match by prefix: a neighbour named "backup2"
    // does not pass.
    return folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

wxString kxMakeBackupFileName()
{
    wxFileName name(kxGetBackupFolder(), kxUuidToString(kxNewUuid()), "lwproj");
    // Creates the folder part only; the copy itself is not written here.
    name.Mkdir(0700, wxPATH_MKDIR_FULL);
    return name.GetFullPath();
}

bool kxIsInBackupFolder(const wxString& path)
{
    return wxFileName(path).GetFullPath().StartsWith(kxGetBackupFolder());
}

bool kxIsBackupCopy(const wxString& path)
{
    namespace fs = std::filesystem;
    if (path.empty() || wxFileName(path).GetExt() != "lwproj")
        return false;
    std::error_code error;
    const fs::path file = kxToFsPath(path);
    if (!fs::is_regular_file(fs::symlink_status(file, error)))
        return false;
    const fs::path real = fs::canonical(file, error);
    if (error)
        return false;
    // Both sides are resolved, so a user data folder reached through a link still matches.
    const fs::path folder = fs::canonical(kxToFsPath(kxGetBackupFolder()), error);
    return !error && real.parent_path() == folder;
}

void kxDeleteBackupCopy(const wxString& path)
{
    namespace fs = std::filesystem;
    if (!kxIsBackupCopy(path))
        return;
    // The check needs the file in place, so the folder beside it must go in this same call.
    std::error_code error;
    fs::remove(kxToFsPath(path), error);
    wxString files = kxGetExternalFilesDir(path);
    // With a closing separator the status would describe a link's target instead of the link.
    if (files.EndsWith(wxFileName::GetPathSeparator()))
        files.RemoveLast();
    const fs::path dir = kxToFsPath(files);
    const fs::file_status status = fs::symlink_status(dir, error);
    if (fs::is_symlink(status))
        fs::remove(dir, error);
    else if (fs::is_directory(status))
        kxRemoveDir(files, kxRD_TREE);
}

wxString kxProjectSaveAsPath(const wxString& path)
{
    // "a.LWPROJ" becomes "a.lwproj", while "plan.v2" becomes "plan.v2.lwproj".
    wxFileName name(path);
    if (!name.GetExt().IsSameAs("lwproj", false))
        return path + ".lwproj";
    name.SetExt("lwproj");
    return name.GetFullPath();
}
