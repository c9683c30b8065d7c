#include "document/kxbackupfolder.h"

#include <wx/filename.h>

#include "core/kxconfig.h"
#include "core/kxuuid.h"

wxString kxGetBackupFolder()
{
    wxFileName folder = wxFileName::DirName(KXConfig::Get()->GetUserDataDir());
    folder.AppendDir("backup");
    return folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

wxString kxMakeBackupFileName()
{
    wxFileName name(kxGetBackupFolder(), kxUuidToString(kxNewUuid()), "lwproj");
    name.Mkdir(0700, wxPATH_MKDIR_FULL);
    return name.GetFullPath();
}

bool kxIsInBackupFolder(const wxString& path)
{
    return wxFileName(path).GetFullPath().StartsWith(kxGetBackupFolder());
}

wxString kxProjectSaveAsPath(const wxString& path)
{
    wxFileName name(path);
    if (!name.GetExt().IsSameAs("lwproj", false))
        return path + ".lwproj";
    name.SetExt("lwproj");
    return name.GetFullPath();
}
