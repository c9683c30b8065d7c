/*
 * Wraps SQLite connections, statements, result rows and blob handles in movable objects that
 * release their handle when destroyed and report failure through return values. OpenWithKey opens
 * through the VFS named by kxcrypt and sets the key before any statement runs. Both Query paths
 * take the first step themselves, so a result set starts with its first row loaded and Next()
 * merely hands that one over before it steps again. A set made by the database owns its statement,
 * while one made by a prepared statement borrows it and must not be read after that statement is
 * finalized.
 */
#include "core/kxsqlitedb.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/sqlitecrypt/sqlitecrypt.h"

namespace {

// Negative, so it cannot be taken for a change count or a column index.
constexpr int kFailed = -1000;

wxString FromUtf8(const unsigned char* text)
{
    // SQLite returns a null pointer for a NULL column, which becomes an empty string.
    return text ? wxString::FromUTF8(reinterpret_cast<const char*>(text)) : wxString();
}

// Whole text as a 32-bit base-10 number (what a 32-bit long parse accepts), else 0.
int ParseWholeInt(const unsigned char* text)
{
    if (!text)
        return 0;
    const char* begin = reinterpret_cast<const char*>(text);
    const char* end = begin + std::strlen(begin);
    // from_chars accepts a leading "-" but not "+", so the plus is stepped over first.
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value, 10);
    // The whole text has to be used up: "12" gives 12, while "12abc", an empty text and
    // "2147483648", which is beyond int, give 0.
    return (ec == std::errc() && ptr == end && begin != end) ? value : 0;
}

// Names that cannot be bound are quoted as identifiers, so they can only ever name.
wxString QuoteIdentifier(const wxString& name)
{
    wxString quoted = name;
    // Doubling is SQL's escape for a quote inside a quoted identifier: a"b becomes "a""b".
    quoted.Replace(wxS("\""), wxS("\"\""));
    return wxS("\"") + quoted + wxS("\"");
}

} // namespace

// ---- wxSQLiteResultSet ----

wxSQLiteResultSet::wxSQLiteResultSet(sqlite3* db, sqlite3_stmt* stmt, bool eof, bool first,
                                     bool owner, int error)
    : m_db(db), m_stmt(stmt), m_eof(eof), m_first(first),
      m_cols(stmt ? sqlite3_column_count(stmt) : 0), m_owner(owner), m_error(error)
{
}

wxSQLiteResultSet::~wxSQLiteResultSet() { Release(); }

// The assignment calls Release() first, which reads m_stmt and m_owner, so this relies on the
// members having initial values.
wxSQLiteResultSet::wxSQLiteResultSet(wxSQLiteResultSet&& other) noexcept
{
    *this = std::move(other);
}

wxSQLiteResultSet& wxSQLiteResultSet::operator=(wxSQLiteResultSet&& other) noexcept
{
    if (this != &other) {
        Release();
        m_db = other.m_db;
        // The source is left as a finished set without a statement: its Next() returns false and
        // its destructor finalizes nothing.
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_eof = std::exchange(other.m_eof, true);
        m_first = std::exchange(other.m_first, true);
        m_cols = std::exchange(other.m_cols, 0);
        m_owner = std::exchange(other.m_owner, false);
        m_error = std::exchange(other.m_error, 0);
    }
    return *this;
}

void wxSQLiteResultSet::Release()
{
    // A borrowed statement is only forgotten, neither finalized nor reset; that remains with the
    // wxSQLiteStatement it came from.
    if (m_stmt && m_owner)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_owner = false;
}

bool wxSQLiteResultSet::Next()
{
    // Query() has already stepped to this row; stepping here would lose it.
    if (m_first) {
        m_first = false;
        return !m_eof;
    }
    // Stepping after SQLITE_DONE would start the statement afresh and deliver the rows again, so
    // the end is remembered.
    if (!m_stmt || m_eof)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE) {
        m_eof = true;
        return false;
    }
    if (rc == SQLITE_ROW)
        return true;
    // Not the end: the rows after this one could not be read.
    m_error = m_db ? sqlite3_extended_errcode(m_db) : rc;
    // A connection that recorded no error would make the failure look like success, so the step's
    // own code stands in. This is settled before Release(), as finalizing is a further call on the
    // connection.
    if (m_error == SQLITE_OK)
        m_error = rc;
    Release();
    return false;
}

// Lets a caller learn the result of finalizing, which the destructor discards. When Next() has
// failed the statement is already released, so this returns true and the failure is found in
// m_error.
bool wxSQLiteResultSet::Finalize()
{
    if (!m_stmt || !m_owner)
        return true;
    const int rc = sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_owner = false;
    m_eof = true;
    return rc == SQLITE_OK;
}

// Matches the case exactly and returns the first of several equal names. Failure is negative, so
// the getters' index < 0 tests catch it.
int wxSQLiteResultSet::FindColumn(const wxString& name) const
{
    if (name.empty() || !m_stmt)
        return kFailed;
    // An ASCII name, as column names are, is compared as it is: no UTF-8 copy for each read.
    const wchar_t* wide = name.wc_str();
    const std::size_t length = name.length();
    // The cast makes a negative wchar_t, possible where that type is signed, a large number, so it
    // does not pass for ASCII.
    if (std::all_of(wide, wide + length, [](wchar_t c) { return static_cast<std::uint32_t>(c) < 0x80; })) {
        for (int i = 0; i < m_cols; ++i) {
            const char* col = sqlite3_column_name(m_stmt, i);
            // The form of std::equal with both ends also compares the lengths, so "id" does not
            // match "idx".
            if (col && std::equal(wide, wide + length, col, col + std::strlen(col),
                                  [](wchar_t w, char c) { return static_cast<std::uint32_t>(w) == static_cast<unsigned char>(c); }))
                return i;
        }
        return kFailed;
    }
    const wxScopedCharBuffer utf8 = name.utf8_str();
    for (int i = 0; i < m_cols; ++i) {
        const char* col = sqlite3_column_name(m_stmt, i);
        if (col && std::strcmp(col, utf8.data()) == 0)
            return i;
    }
    return kFailed;
}

bool wxSQLiteResultSet::IsNull(int column) const
{
    // Checks nothing itself: callers test for a row and a valid index first.
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

wxString wxSQLiteResultSet::GetString(int column) const
{
    // Here a NULL column reads as an empty string; the overload with a default returns the default
    // instead.
    if (!HasRow() || column < 0 || column >= m_cols)
        return wxString();
    return FromUtf8(sqlite3_column_text(m_stmt, column));
}

wxString wxSQLiteResultSet::GetString(int column, const wxString& defaultValue) const
{
    if (!HasRow() || column < 0 || column >= m_cols || IsNull(column))
        return defaultValue;
    return FromUtf8(sqlite3_column_text(m_stmt, column));
}

wxString wxSQLiteResultSet::GetString(const wxString& column, const wxString& defaultValue) const
{
    // An unknown name arrives as a negative index and so yields the default.
    return GetString(FindColumn(column), defaultValue);
}

int wxSQLiteResultSet::GetInt(const wxString& column, int defaultValue) const
{
    const int index = FindColumn(column);
    if (!HasRow() || index < 0 || IsNull(index))
        return defaultValue;
    // SQLite converts what is stored: text "12abc" reads as 12 here, whereas ParseWholeInt gives 0
    // for it.
    return sqlite3_column_int(m_stmt, index);
}

// The bytes belong to SQLite and last only until the statement is stepped, reset or finalized, so
// a caller that needs them longer must copy them. A missing row or column gives null with len 0.
const unsigned char* wxSQLiteResultSet::GetBlob(const wxString& column, int& len) const
{
    const int index = FindColumn(column);
    len = 0;
    if (!HasRow() || index < 0)
        return nullptr;
    len = sqlite3_column_bytes(m_stmt, index);
    return static_cast<const unsigned char*>(sqlite3_column_blob(m_stmt, index));
}

wxMemoryBuffer& wxSQLiteResultSet::GetBlob(const wxString& column, wxMemoryBuffer& buffer) const
{
    int len = 0;
    const unsigned char* data = GetBlob(column, len);
    // Appends to what the buffer already holds; with nothing to read it stays as it was.
    if (data && len > 0)
        buffer.AppendData(data, size_t(len));
    return buffer;
}

// ---- wxSQLiteStatement ----

wxSQLiteStatement::wxSQLiteStatement(sqlite3* db, sqlite3_stmt* stmt, bool owner)
    : m_db(db), m_stmt(stmt), m_owner(owner)
{
}

wxSQLiteStatement::~wxSQLiteStatement() { Finalize(); }

wxSQLiteStatement::wxSQLiteStatement(wxSQLiteStatement&& other) noexcept
{
    *this = std::move(other);
}

wxSQLiteStatement& wxSQLiteStatement::operator=(wxSQLiteStatement&& other) noexcept
{
    if (this != &other) {
        Finalize();
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        // The pointer is copied but the ownership is taken over, so only one of the two objects
        // finalizes the statement.
        m_owner = std::exchange(other.m_owner, false);
    }
    return *this;
}

// Parameters are numbered from 1, as in SQLite. This and the other overloads return 0 or kFailed.
int wxSQLiteStatement::Bind(int index, int value)
{
    if (!IsOk())
        return kFailed;
    return sqlite3_bind_int(m_stmt, index, value) == SQLITE_OK ? 0 : kFailed;
}

int wxSQLiteStatement::Bind(int index, const wxString& value)
{
    if (!IsOk())
        return kFailed;
    const wxScopedCharBuffer utf8 = value.utf8_str();
    // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is gone once this returns. The
    // length -1 means up to the first NUL character.
    return sqlite3_bind_text(m_stmt, index, utf8.data(), -1, SQLITE_TRANSIENT) == SQLITE_OK
               ? 0
               : kFailed;
}

int wxSQLiteStatement::Bind(int index, const unsigned char* data, int len)
{
    if (!IsOk() || len < 0)
        return kFailed;
    return sqlite3_bind_blob(m_stmt, index, data, len, SQLITE_TRANSIENT) == SQLITE_OK ? 0
                                                                                        : kFailed;
}

int wxSQLiteStatement::Bind(int index, const wxMemoryBuffer& data)
{
    return Bind(index, static_cast<const unsigned char*>(data.GetData()), int(data.GetDataLen()));
}

int wxSQLiteStatement::BindText(int index, const char* utf8, int len)
{
    if (!IsOk() || len < 0 || (len > 0 && !utf8))
        return kFailed;
    // A null pointer would bind NULL, not an empty text.
    return sqlite3_bind_text(m_stmt, index, len > 0 ? utf8 : "", len, SQLITE_TRANSIENT) == SQLITE_OK
               ? 0
               : kFailed;
}

// Nothing is copied: data must stay alive and unchanged until the parameter is bound anew or the
// statement is finalized.
int wxSQLiteStatement::BindBlobInPlace(int index, const void* data, std::size_t len)
{
    if (!IsOk())
        return kFailed;
    // It is static because SQLite keeps the address after this call.
    static const char kNone = 0; // a null pointer would bind NULL, not the empty blob
    return sqlite3_bind_blob64(m_stmt, index, data ? data : &kNone, len, SQLITE_STATIC) == SQLITE_OK ? 0 : kFailed;
}

int wxSQLiteStatement::Execute()
{
    if (!IsOk())
        return SQLITE_MISUSE;
    const int step = sqlite3_step(m_stmt);
    if (step == SQLITE_DONE) {
        // The count is read while this run is still the connection's latest, and the reset then
        // makes the statement ready to run again. The bindings stay.
        const int changes = sqlite3_changes(m_db);
        const int rc = sqlite3_reset(m_stmt);
        return rc != SQLITE_OK ? rc : changes;
    }
    // After a failed step, sqlite3_reset returns that step's error. If the statement produced a
    // row instead, the row is discarded and the result is 0.
    return sqlite3_reset(m_stmt);
}

// The set borrows m_stmt, so this object has to outlive it. The statement stays stepped
// afterwards, and SQLite refuses new bindings until Reset() is called.
wxSQLiteResultSet wxSQLiteStatement::Query()
{
    if (!IsOk())
        return wxSQLiteResultSet(m_db, nullptr, true, true, false);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE)
        return wxSQLiteResultSet(m_db, m_stmt, true, true, false);
    if (rc == SQLITE_ROW)
        return wxSQLiteResultSet(m_db, m_stmt, false, true, false);
    // Resetting keeps the step's error on the connection, where the extended code is read next.
    // The set is marked as ended, so Next() returns false.
    sqlite3_reset(m_stmt);
    return wxSQLiteResultSet(m_db, m_stmt, true, true, false, sqlite3_extended_errcode(m_db));
}

int wxSQLiteStatement::Reset()
{
    if (!m_stmt)
        return 0;
    // Bound values survive a reset. SQLite repeats the error of a failed run here, so kFailed can
    // refer to that run although the statement has been reset.
    return sqlite3_reset(m_stmt) == SQLITE_OK ? 0 : kFailed;
}

// Calling it again, or on a borrowed statement, does nothing and returns 0.
int wxSQLiteStatement::Finalize()
{
    if (!m_stmt || !m_owner)
        return 0;
    const int rc = sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_owner = false;
    return rc == SQLITE_OK ? 0 : kFailed;
}

// ---- wxSQLiteBlob ----

wxSQLiteBlob::wxSQLiteBlob(sqlite3* db, sqlite3_blob* blob, bool writable)
    : m_db(db), m_blob(blob), m_open(blob != nullptr), m_writable(writable)
{
}

wxSQLiteBlob::~wxSQLiteBlob() { Close(); }

wxSQLiteBlob::wxSQLiteBlob(wxSQLiteBlob&& other) noexcept { *this = std::move(other); }

// The handle held so far is closed first. The source ends up closed, so its reads and writes are
// refused.
wxSQLiteBlob& wxSQLiteBlob::operator=(wxSQLiteBlob&& other) noexcept
{
    if (this != &other) {
        Close();
        m_db = other.m_db;
        m_blob = std::exchange(other.m_blob, nullptr);
        m_open = std::exchange(other.m_open, false);
        m_writable = other.m_writable;
    }
    return *this;
}

int wxSQLiteBlob::GetSize() const { return m_blob ? sqlite3_blob_bytes(m_blob) : 0; }

wxMemoryBuffer& wxSQLiteBlob::Read(wxMemoryBuffer& buffer, int len, int offset) const
{
    if (!m_open || len < 0)
        return buffer;
    // Space is reserved behind the existing bytes and then claimed in full or not at all, so a
    // failed read leaves the buffer's contents as they were. SQLite does not read partially: a
    // range past the blob's end fails.
    void* dest = buffer.GetAppendBuf(size_t(len));
    const bool ok = dest && sqlite3_blob_read(m_blob, dest, len, offset) == SQLITE_OK;
    buffer.UngetAppendBuf(ok ? size_t(len) : 0);
    return buffer;
}

bool wxSQLiteBlob::Read(void* dest, int len, int offset) const
{
    return m_open && sqlite3_blob_read(m_blob, dest, len, offset) == SQLITE_OK;
}

int wxSQLiteBlob::Write(const wxMemoryBuffer& buffer, int offset)
{
    // Success is 0; a refusal gives 1 and other failures SQLite's own code, not kFailed.
    if (!m_open || !m_writable)
        return 1;
    // Writing cannot enlarge a blob, so offset plus length has to fit within GetSize().
    return sqlite3_blob_write(m_blob, buffer.GetData(), int(buffer.GetDataLen()), offset);
}

int wxSQLiteBlob::Close()
{
    if (!m_open)
        return 0;
    // SQLite closes the handle even when it reports an error, so the pointer is dropped in both
    // cases.
    const int rc = sqlite3_blob_close(m_blob);
    m_blob = nullptr;
    m_open = false;
    return rc == SQLITE_OK ? 0 : kFailed;
}

// ---- wxSQLiteDatabase ----

wxSQLiteDatabase::~wxSQLiteDatabase() { Close(); }

int wxSQLiteDatabase::Open(const wxString& fileName, const wxString& key, int flags)
{
    // The key is the UTF-8 form of the text, without a terminator; its length counts bytes, not
    // characters.
    const wxScopedCharBuffer utf8 = key.utf8_str();
    return OpenWithKey(fileName, utf8.data(), int(utf8.length()), flags);
}

int wxSQLiteDatabase::Open(const wxString& fileName, const wxMemoryBuffer& key, int flags)
{
    return OpenWithKey(fileName, key.GetData(), int(key.GetDataLen()), flags);
}

int wxSQLiteDatabase::OpenWithKey(const wxString& fileName, const void* key, int len, int flags)
{
    // A second Open would otherwise lose the first connection.
    Close();
    const char* vfs = kxcrypt::VfsName();
    // There is no fallback to SQLite's default VFS: without this one nothing is opened.
    if (!vfs) {
        m_openErrorCode = SQLITE_ERROR;
        m_openErrorMessage = wxS("no encrypting VFS");
        return kFailed;
    }
    sqlite3* db = nullptr;
    // SQLite may hand back a connection even when opening fails, so db is needed below for the
    // error text and has to be closed.
    int rc = sqlite3_open_v2(fileName.utf8_str(), &db, flags, vfs);
    if (rc == SQLITE_OK)
        rc = sqlite3_extended_result_codes(db, 1);
    // The key has to be in place before the first statement reads the file. A length of 0 sets
    // none.
    if (rc == SQLITE_OK && len > 0)
        rc = kxcrypt::SetKey(db, key, len);
    if (rc != SQLITE_OK) {
        // SetKey can fail without leaving an error on the connection; rc then supplies the code.
        m_openErrorCode = db ? sqlite3_extended_errcode(db) : rc;
        if (m_openErrorCode == SQLITE_OK)
            m_openErrorCode = rc;
        // The message belongs to the connection, so it is copied before the close. Closing a null
        // connection does nothing.
        m_openErrorMessage = db ? wxString::FromUTF8(sqlite3_errmsg(db))
                                : wxString::FromUTF8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return kFailed;
    }
    // m_db is set only after every step has succeeded, so a non-null m_db means an open, keyed
    // connection.
    m_db = db;
    m_openErrorCode = 0;
    m_openErrorMessage.clear();
    // The timeout belongs to the connection, so the remembered value is applied again after each
    // opening.
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    return 0;
}

void wxSQLiteDatabase::Close()
{
    if (!m_db)
        return;
    // The _v2 form does not leave the connection open when a statement is still alive.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// The UTF-8 temporary lives until the end of the full expression, so the pointer is valid
// throughout the call.
int wxSQLiteDatabase::Execute(const wxString& sql) { return Execute(sql.utf8_str().data()); }

int wxSQLiteDatabase::Execute(const char* sqlUtf8)
{
    if (!m_db || !sqlUtf8)
        return kFailed;
    char* error = nullptr;
    // Runs every statement in the text and stops at the first error; those before it have already
    // taken effect.
    const int rc = sqlite3_exec(m_db, sqlUtf8, nullptr, nullptr, &error);
    // The separate copy of the message is not needed, as GetErrorMessage() reads it from the
    // connection.
    sqlite3_free(error);
    return rc == SQLITE_OK ? sqlite3_changes(m_db) : kFailed;
}

wxSQLiteResultSet wxSQLiteDatabase::Query(const wxString& sql) { return Query(sql.utf8_str().data()); }

wxSQLiteResultSet wxSQLiteDatabase::Query(const char* sqlUtf8)
{
    if (!m_db || !sqlUtf8)
        return wxSQLiteResultSet(nullptr, nullptr, true, true, true, SQLITE_MISUSE);
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in the text is compiled. If that fails stmt stays null and rc holds
    // the error.
    int rc = sqlite3_prepare_v2(m_db, sqlUtf8, -1, &stmt, nullptr);
    if (stmt) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return wxSQLiteResultSet(m_db, stmt, true, true, true);
        if (rc == SQLITE_ROW)
            return wxSQLiteResultSet(m_db, stmt, false, true, true);
        // The failed step's error stays on the connection after finalizing, so it can still be
        // read below.
        sqlite3_finalize(stmt);
    }
    // Text without a statement (only a comment) is no error, just no rows.
    const int error = rc == SQLITE_OK || rc == SQLITE_DONE ? 0 : sqlite3_extended_errcode(m_db);
    return wxSQLiteResultSet(m_db, nullptr, true, true, true, error);
}

int wxSQLiteDatabase::QueryInt(const wxString& sql) { return QueryInt(sql.utf8_str().data()); }

int wxSQLiteDatabase::QueryInt(const char* sqlUtf8)
{
    if (!m_db || !sqlUtf8)
        return kFailed;
    sqlite3_stmt* stmt = nullptr;
    // The result code is not needed: failure leaves stmt null, which the test below and
    // sqlite3_finalize both accept.
    sqlite3_prepare_v2(m_db, sqlUtf8, -1, &stmt, nullptr);
    int result = kFailed;
    // No row gives kFailed, but a row whose first column is NULL or not a whole int gives 0.
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_count(stmt) >= 1)
        result = ParseWholeInt(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return result;
}

wxSQLiteStatement wxSQLiteDatabase::Prepare(const wxString& sql)
{
    return Prepare(sql.utf8_str().data());
}

wxSQLiteStatement wxSQLiteDatabase::Prepare(const char* sqlUtf8)
{
    sqlite3_stmt* stmt = nullptr;
    if (m_db && sqlUtf8 && sqlite3_prepare_v2(m_db, sqlUtf8, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    // A failed preparation is returned as an object without a statement; its Bind() calls then
    // return kFailed.
    return wxSQLiteStatement(m_db, stmt, true);
}

bool wxSQLiteDatabase::HasTable(const wxString& tableName, const wxString& databaseName)
{
    if (!m_db)
        return false;
    wxString sql = wxS("select count(*) from ");
    // A database name cannot be a bound parameter, so it is quoted into the text, while the table
    // name is bound.
    if (!databaseName.empty())
        sql << QuoteIdentifier(databaseName) << wxS(".");
    sql << wxS("sqlite_master where type='table' and name like ?");
    wxSQLiteStatement stmt = Prepare(sql);
    // This also catches a failed Prepare(), for instance when no database of that name is
    // attached.
    if (stmt.Bind(1, tableName) != 0)
        return false;
    // The set borrows stmt and is declared after it, so it is destroyed first.
    wxSQLiteResultSet set = stmt.Query();
    if (!set.Next())
        return false;
    const wxString count = set.GetString(0, wxString());
    return ParseWholeInt(reinterpret_cast<const unsigned char*>(count.utf8_str().data())) > 0;
}

int wxSQLiteDatabase::BeginTransaction(int kind)
{
    // Kept for an unknown kind; SQLite treats a plain begin as deferred.
    const char* sql = "begin transaction";
    switch (kind) {
    case kxSQLITE_TRANSACTION_DEFERRED:
        sql = "begin deferred transaction";
        break;
    case kxSQLITE_TRANSACTION_IMMEDIATE:
        sql = "begin immediate transaction";
        break;
    case kxSQLITE_TRANSACTION_EXCLUSIVE:
        sql = "begin exclusive transaction";
        break;
    default:
        break;
    }
    // Test for kFailed, not for 0: success returns the change count of the latest insert, update
    // or delete, which may be above 0. SQLite does not nest transactions, so a second begin fails.
    return Execute(sql);
}

int wxSQLiteDatabase::CommitTransaction() { return Execute("commit transaction"); }

int wxSQLiteDatabase::RollbackTransaction(const wxString& savepointName)
{
    if (savepointName.empty())
        return Execute("rollback transaction");
    // Undoes the work since the savepoint but leaves the transaction open, so a commit or full
    // rollback must still follow.
    return Execute(wxS("rollback transaction to savepoint ") + QuoteIdentifier(savepointName));
}

void wxSQLiteDatabase::SetBusyTimeout(int milliseconds)
{
    // Without a connection the value is not even remembered, so it has to be set after Open().
    if (!m_db)
        return;
    m_busyTimeout = milliseconds;
    sqlite3_busy_timeout(m_db, milliseconds);
}

bool wxSQLiteDatabase::IsAutoCommit() const { return m_db && sqlite3_get_autocommit(m_db) != 0; }

int wxSQLiteDatabase::ChangeKey(const wxString& newKey)
{
    if (!m_db)
        return kFailed;
    const wxScopedCharBuffer utf8 = newKey.utf8_str();
    // No key is wanted and none is in use, so there is nothing to do, even inside a transaction.
    if (utf8.length() == 0 && !kxcrypt::IsEncrypted(m_db))
        return 0;
    // Autocommit is off while a transaction is open, and the key is not changed in the middle of
    // one.
    if (!sqlite3_get_autocommit(m_db))
        return kFailed;
    return kxcrypt::ChangeKey(m_db, utf8.data(), int(utf8.length())) == SQLITE_OK ? 0 : kFailed;
}

bool wxSQLiteDatabase::IsKeyAccepted() const
{
    return m_db && kxcrypt::KeyAccepted(m_db);
}

bool wxSQLiteDatabase::IsHeaderDamaged() const
{
    // A closed database yields false here as in the neighbouring tests, so false alone does not
    // prove a sound header.
    return m_db && kxcrypt::HeaderOf(m_db) == kxcrypt::Header::Damaged;
}

bool wxSQLiteDatabase::HasProtectedHeader() const
{
    return m_db && kxcrypt::HeaderOf(m_db) == kxcrypt::Header::Protected;
}

wxSQLiteBlob wxSQLiteDatabase::OpenBlob(wxLongLong_t rowId, const wxString& columnName,
                                        const wxString& tableName, const wxString& databaseName,
                                        bool writable)
{
    if (!m_db)
        return wxSQLiteBlob(nullptr, nullptr, writable);
    // Held in a variable because only its pointer is passed on, and the buffer must live through
    // the call.
    const wxScopedCharBuffer db = databaseName.utf8_str();
    sqlite3_blob* blob = nullptr;
    const int rc = sqlite3_blob_open(m_db, databaseName.empty() ? nullptr : db.data(),
                                     tableName.utf8_str(), columnName.utf8_str(), rowId,
                                     writable ? 1 : 0, &blob);
    // The caller still gets an object, but a closed one: its size is 0 and reads fail. The reason
    // can be read from GetErrorCode().
    if (rc != SQLITE_OK) {
        sqlite3_blob_close(blob);
        blob = nullptr;
    }
    return wxSQLiteBlob(m_db, blob, writable);
}

int wxSQLiteDatabase::GetErrorCode() const
{
    // Without a connection this is the outcome of the last Open(), which a successful opening sets
    // to 0.
    return m_db ? sqlite3_extended_errcode(m_db) : m_openErrorCode;
}

wxString wxSQLiteDatabase::GetErrorMessage() const
{
    // A failed Open() leaves its message here, as the connection that held it is gone.
    if (!m_db)
        return m_openErrorMessage.empty() ? wxString::FromUTF8(sqlite3_errstr(m_openErrorCode))
                                          : m_openErrorMessage;
    return wxString::FromUTF8(sqlite3_errmsg(m_db));
}
