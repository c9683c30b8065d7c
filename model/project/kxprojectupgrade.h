// Schema repair shared by the upgrade of an open older project and every backup.
#pragma once

class wxSQLiteDatabase;

// Adds what older project files lack: the projects "others" and resources "uuid" columns,
// the basestyles, configs and capturescripts tables. Changes nothing on a current file.
bool kxProjectAddMissingColumns(wxSQLiteDatabase* db);
