// Where the backup copies of open projects live: the folder "backup" of the user's data
// folder, one copy per open project named by a fresh UUID.
#pragma once

#include <wx/string.h>

// The folder, ending in a path separator.
wxString kxGetBackupFolder();
// A fresh copy path; creates the folder (owner only) with any missing parents.
wxString kxMakeBackupFileName();
// Whether path lies in the backup folder or below it, letters compared as they are.
bool kxIsInBackupFolder(const wxString& path);

// Whether path names a backup copy this program may open or delete: a regular file, not a
// symbolic link, ending in ".lwproj", whose real path lies directly in the backup folder's
// real path. A backup log names its files in clear text, so an entry is trusted only so far.
bool kxIsBackupCopy(const wxString& path);
// Deletes a backup copy (kxIsBackupCopy) with its external-files folder beside it, links in
// it removed and never followed; anything else is left alone. Failures are ignored.
void kxDeleteBackupCopy(const wxString& path);

// The path a project is saved as: ".lwproj" appended unless the name ends in it in any
// letter case, which is then written in lower case.
wxString kxProjectSaveAsPath(const wxString& path);
