/*
 * Runs SQLite's integrity check on an open database and reduces the answer to one code. The first
 * row other than "ok" ends the check; the query's own error is looked at once the rows run out,
 * since a failed query also yields no bad row.
 */
#include "model/project/kxprojectintegrity.h"

#include "core/kxsqlitedb.h"

namespace {
// These equal SQLite's SQLITE_CORRUPT and SQLITE_MISUSE, so they can share one return value with
// codes that come from the library.
constexpr int kCorrupt = 11;
constexpr int kMisuse = 21;
} // namespace

int kxCheckIntegrity(wxSQLiteDatabase* db, wxString* problem)
{
    if (!db || !db->IsOpen()) {
        if (problem)
            *problem = "database not open";
        return kMisuse;
    }
    wxSQLiteResultSet rows = db->Query("PRAGMA integrity_check;");
    while (rows.Next()) {
        const wxString report = rows.GetString(0);
        if (report.CmpNoCase("ok") != 0) {
            if (problem)
                *problem = report;
            return kCorrupt;
        }
    }
    // A check that could not run (or stopped) says nothing good about the file.
    const int code = rows.GetErrorCode();
    if (code != 0) {
        if (problem)
            *problem = db->GetErrorMessage();
        return code;
    }
    return 0;
}
