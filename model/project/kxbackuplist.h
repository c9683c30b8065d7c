// The list of backup files of open projects, kept in a JSON file of the user's data folder
// so that a crashed session's backups can be offered for recovery. One JSON array of
// {"file", "date", "name"}, at most one element per backup file. Failures are silent: the
// list only helps recovery and must never stop a backup or a save.
#pragma once

#include <wx/string.h>

// Puts the backup file last in the list, replacing an older element of the same file.
// A list file that holds something other than an array is left alone.
void kxAddToBackupList(const wxString& listFile, const wxString& backupPath,
                       const wxString& projectName);
void kxRemoveFromBackupList(const wxString& listFile, const wxString& backupPath);
