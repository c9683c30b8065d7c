// Bound writes of the model's tables.
#pragma once

#include "core/kxsqlitedb.h"

// Change count, or -1 when the library reported an error: a statement's own result cannot
// tell one changed row from SQLITE_ERROR (both 1), so the connection's last code decides.
inline int kxExecuteWrite(wxSQLiteDatabase* db, wxSQLiteStatement& stmt)
{
    const int result = stmt.Execute();
    return db->GetErrorCode() == 0 ? result : -1;
}
