// The system's only way to SQLite: a connection, prepared statements, result sets and blobs.
// Nothing here throws or logs. Failures come back as -1000 (or an empty set, false, a
// default); the caller then reads the connection's GetErrorCode and GetErrorMessage.
//
// Statements, result sets and blobs keep a plain pointer to the connection of the
// wxSQLiteDatabase that made them: destroy them before that database closes. None of the
// classes locks; callers serialise use of one connection under their own critical section.
#pragma once

#include <cstddef>

#include <wx/buffer.h>
#include <wx/string.h>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_blob;

// Kinds for wxSQLiteDatabase::BeginTransaction.
enum
{
    kxSQLITE_TRANSACTION_DEFAULT = 0,
    kxSQLITE_TRANSACTION_DEFERRED = 1,
    kxSQLITE_TRANSACTION_IMMEDIATE = 2,
    kxSQLITE_TRANSACTION_EXCLUSIVE = 3,
};

// Open flags every caller passes: read and write, create when missing.
constexpr int kxSQLITE_OPEN_DEFAULT = 6;
// Read only: no journal is ever made beside the file.
constexpr int kxSQLITE_OPEN_READONLY = 1;

// The rows of a query. Move-only; a set that owns its statement finalizes it.
class wxSQLiteResultSet
{
public:
    wxSQLiteResultSet() = default;
    wxSQLiteResultSet(sqlite3* db, sqlite3_stmt* stmt, bool eof, bool first, bool owner,
                      int error = 0);
    virtual ~wxSQLiteResultSet();
    wxSQLiteResultSet(wxSQLiteResultSet&& other) noexcept;
    wxSQLiteResultSet& operator=(wxSQLiteResultSet&& other) noexcept;
    wxSQLiteResultSet(const wxSQLiteResultSet&) = delete;
    wxSQLiteResultSet& operator=(const wxSQLiteResultSet&) = delete;

    // Makes the next row current; the first call hands out the row fetched by the query.
    // False at the end of the rows and on a read error: GetErrorCode tells them apart.
    bool Next();
    bool IsEof() const { return m_eof; }
    // 0, or the library's result code of the step that failed (the query's first step
    // included): a damaged file must not read as a short one.
    int GetErrorCode() const { return m_error; }
    // False only when the library fails to finalize a statement this set owns.
    bool Finalize();

    // Case-sensitive; -1000 for an empty name or no such column.
    int FindColumn(const wxString& name) const;
    wxString GetString(int column) const;
    wxString GetString(int column, const wxString& defaultValue) const;
    wxString GetString(const wxString& column, const wxString& defaultValue) const;
    int GetInt(const wxString& column, int defaultValue) const;
    // Bytes valid until the row changes; nullptr and len 0 for an unknown column.
    const unsigned char* GetBlob(const wxString& column, int& len) const;
    // Appends the value's bytes to buffer and returns it.
    wxMemoryBuffer& GetBlob(const wxString& column, wxMemoryBuffer& buffer) const;

private:
    void Release();
    bool HasRow() const { return m_stmt && !m_eof; }
    bool IsNull(int column) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_eof = true;
    bool m_first = true;
    int m_cols = 0;
    bool m_owner = false;
    int m_error = 0;
};

// A prepared statement with bound parameters. Move-only; only the owner finalizes.
class wxSQLiteStatement
{
public:
    wxSQLiteStatement() = default;
    wxSQLiteStatement(sqlite3* db, sqlite3_stmt* stmt, bool owner);
    virtual ~wxSQLiteStatement();
    // The source gives up ownership and keeps a non-owning reference.
    wxSQLiteStatement(wxSQLiteStatement&& other) noexcept;
    wxSQLiteStatement& operator=(wxSQLiteStatement&& other) noexcept;
    wxSQLiteStatement(const wxSQLiteStatement&) = delete;
    wxSQLiteStatement& operator=(const wxSQLiteStatement&) = delete;

    // Parameter indexes are 1-based. The library copies texts and bytes at once.
    int Bind(int index, int value);
    int Bind(int index, const wxString& value);
    int Bind(int index, const unsigned char* data, int len);
    int Bind(int index, const wxMemoryBuffer& data);
    // UTF-8 bytes bound as text exactly as given (zero bytes included), so a stored text
    // read with GetBlob goes back unchanged.
    int BindText(int index, const char* utf8, int len);
    // Bytes the library reads where they lie, without a copy: they must stay unchanged until
    // the statement has been executed or reset. For blobs too large to copy lightly.
    int BindBlobInPlace(int index, const void* data, std::size_t len);

    // Change count when done, else the library's result code; the statement is left reset.
    int Execute();
    // The set shares this statement, which must outlive it.
    wxSQLiteResultSet Query();
    int Reset();
    int Finalize();
    bool IsOk() const { return m_db && m_stmt; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_owner = false;
};

// Incremental reading and writing of one blob value, which keeps its size.
class wxSQLiteBlob
{
public:
    wxSQLiteBlob() = default;
    wxSQLiteBlob(sqlite3* db, sqlite3_blob* blob, bool writable);
    virtual ~wxSQLiteBlob();
    wxSQLiteBlob(wxSQLiteBlob&& other) noexcept;
    wxSQLiteBlob& operator=(wxSQLiteBlob&& other) noexcept;
    wxSQLiteBlob(const wxSQLiteBlob&) = delete;
    wxSQLiteBlob& operator=(const wxSQLiteBlob&) = delete;

    bool IsOk() const { return m_open; }
    int GetSize() const;
    // Appends len bytes read at offset; the buffer grows only when the read succeeds.
    wxMemoryBuffer& Read(wxMemoryBuffer& buffer, int len, int offset) const;
    bool Read(void* dest, int len, int offset) const;
    // 0 on success, 1 when not open or not writable, else the library's result code.
    int Write(const wxMemoryBuffer& buffer, int offset);
    int Close();

private:
    sqlite3* m_db = nullptr;
    sqlite3_blob* m_blob = nullptr;
    bool m_open = false;
    bool m_writable = false;
};

// One connection. Files are opened through the encrypting VFS, so a key protects a file.
class wxSQLiteDatabase
{
public:
    wxSQLiteDatabase() = default;
    virtual ~wxSQLiteDatabase();
    wxSQLiteDatabase(const wxSQLiteDatabase&) = delete;
    wxSQLiteDatabase& operator=(const wxSQLiteDatabase&) = delete;

    // An empty key opens (or creates) an unencrypted file. A wrong key does not fail here:
    // the first statement that reads fails with GetErrorCode() 26.
    int Open(const wxString& fileName, const wxString& key, int flags = kxSQLITE_OPEN_DEFAULT);
    int Open(const wxString& fileName, const wxMemoryBuffer& key,
             int flags = kxSQLITE_OPEN_DEFAULT);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // SQL as text, or as UTF-8 bytes.
    int Execute(const wxString& sql);
    int Execute(const char* sqlUtf8);
    wxSQLiteResultSet Query(const wxString& sql);
    wxSQLiteResultSet Query(const char* sqlUtf8);
    // Column 0 of the first row as a whole base-10 number (0 when it is not one);
    // -1000 when there is no row, which a stored -1000 cannot be told from.
    int QueryInt(const wxString& sql);
    int QueryInt(const char* sqlUtf8);
    wxSQLiteStatement Prepare(const wxString& sql);
    wxSQLiteStatement Prepare(const char* sqlUtf8);

    // Matched with LIKE: ASCII case is ignored and % and _ are wildcards.
    bool HasTable(const wxString& tableName, const wxString& databaseName = wxEmptyString);

    int BeginTransaction(int kind = kxSQLITE_TRANSACTION_DEFAULT);
    int CommitTransaction();
    int RollbackTransaction(const wxString& savepointName = wxEmptyString);
    // Applied only while open; the next Open applies the last value set while open.
    void SetBusyTimeout(int milliseconds);
    bool IsAutoCommit() const;

    // Re-encrypts the open file with a new key; an empty key removes the encryption. Fails
    // while a transaction is open: the file is rewritten from committed data, and committing
    // what a caller holds open is the caller's decision, never a side effect of a new key.
    int ChangeKey(const wxString& newKey);
    // Whether the open file is encrypted and the key given at open passed its key check.
    bool IsKeyAccepted() const;
    // Whether the open file starts with a header of the encryption that it cannot use (cut
    // short, or changed where every header is alike): damage, whatever the key.
    bool IsHeaderDamaged() const;
    // Whether it starts with a usable header of the encryption: a key it refuses is wrong, or
    // the header's salt or key-check value damaged, which cannot be told apart.
    bool HasProtectedHeader() const;

    // An empty database name searches every attached database.
    wxSQLiteBlob OpenBlob(wxLongLong_t rowId, const wxString& columnName,
                          const wxString& tableName, const wxString& databaseName = wxEmptyString,
                          bool writable = true);

    // The library's last extended result code and message of the connection; while closed,
    // those of the last failed Open.
    int GetErrorCode() const;
    wxString GetErrorMessage() const;

private:
    int OpenWithKey(const wxString& fileName, const void* key, int len, int flags);

    sqlite3* m_db = nullptr;
    int m_busyTimeout = 60000;
    int m_openErrorCode = 0;
    wxString m_openErrorMessage;
};

// Change count of a bound write, or -1 when the library reported an error: a statement's own
// result cannot tell one changed row from SQLITE_ERROR (both 1), so the connection's last
// code decides.
inline int kxExecuteWrite(wxSQLiteDatabase* db, wxSQLiteStatement& stmt)
{
    const int result = stmt.Execute();
    return db->GetErrorCode() == 0 ? result : -1;
}
