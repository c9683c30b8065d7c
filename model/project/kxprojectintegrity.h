// The integrity check made after every open of a project file.
#pragma once

#include <wx/string.h>

class wxSQLiteDatabase;

// 0 when "PRAGMA integrity_check" reports the file sound. Otherwise the reason as a code:
// the library's result when the check itself cannot run (a file too damaged to read), or
// 11 (the library's code for a damaged file) when it reports a problem; problem then holds
// the check's first report or the library's message.
int kxCheckIntegrity(wxSQLiteDatabase* db, wxString* problem);
