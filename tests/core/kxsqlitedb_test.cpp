#include "core/kxsqlitedb.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

wxString Path(const fs::path& p) { return wxString::FromUTF8(p.string()); }

class SqliteDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(db.Open(Path(dir / "test.db"), wxString()), 0);
        ASSERT_EQ(db.Execute("CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT UNIQUE, n INT,"
                             " data BLOB);"
                             "INSERT INTO items(name, n) VALUES('a', 1), ('b', 2), ('c', NULL);"),
                  3);
    }

    kxtest::TempDir dir;
    wxSQLiteDatabase db;
};

TEST_F(SqliteDb, QueryVisitsEveryRowAndAnEmptyQueryNone)
{
    wxSQLiteResultSet none = db.Query("SELECT name FROM items WHERE id > 100");
    EXPECT_TRUE(none.IsEof());
    EXPECT_FALSE(none.Next());

    wxSQLiteResultSet one = db.Query(wxS("SELECT name FROM items WHERE name = 'b'"));
    ASSERT_TRUE(one.Next());
    EXPECT_EQ(one.GetString(0), "b");
    EXPECT_FALSE(one.Next());
    EXPECT_TRUE(one.IsEof());

    wxString names;
    wxSQLiteResultSet all = db.Query("SELECT name FROM items ORDER BY id");
    while (all.Next())
        names += all.GetString(0);
    EXPECT_EQ(names, "abc");
    EXPECT_TRUE(all.Finalize());

    wxSQLiteResultSet bad = db.Query("SELECT nosuchcolumn FROM items");
    EXPECT_FALSE(bad.Next());
    EXPECT_EQ(db.GetErrorCode(), SQLITE_ERROR);
    EXPECT_TRUE(db.GetErrorMessage().Contains("nosuchcolumn"));
}

TEST_F(SqliteDb, QueryIntReadsAWholeNumberOrFails)
{
    ASSERT_EQ(db.Execute("CREATE TABLE empty(x); CREATE TABLE v(t);"
                         "INSERT INTO v VALUES('12abc'), ('-5'), ('2.5'), (''), (NULL), (' 7'),"
                         " ('99999999999');"),
              7);
    struct {
        const char* sql;
        int expected;
    } cases[] = {
        {"SELECT count(*) FROM empty", 0},
        {"SELECT count(*) FROM items", 3},
        {"SELECT x FROM empty", -1000},
        {"SELECT t FROM v WHERE rowid = 1", 0},
        {"SELECT t FROM v WHERE rowid = 2", -5},
        {"SELECT t FROM v WHERE rowid = 3", 0},
        {"SELECT t FROM v WHERE rowid = 4", 0},
        {"SELECT t FROM v WHERE rowid = 5", 0},
        {"SELECT t FROM v WHERE rowid = 6", 0},
        {"SELECT t FROM v WHERE rowid = 7", 0}, // beyond 32 bits
        {"not sql at all", -1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.QueryInt(c.sql), c.expected) << c.sql;
}

TEST_F(SqliteDb, ExecuteReturnsTheLastChangeCount)
{
    EXPECT_EQ(db.Execute("UPDATE items SET n = 5"), 3);
    EXPECT_EQ(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), 3);
    EXPECT_FALSE(db.IsAutoCommit());
    EXPECT_EQ(db.Execute("DELETE FROM items WHERE name = 'a'"), 1);
    EXPECT_EQ(db.RollbackTransaction(), 1);
    EXPECT_TRUE(db.IsAutoCommit());
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM items"), 3);
    EXPECT_EQ(db.Execute("INSERT INTO nosuch VALUES(1)"), -1000);
    EXPECT_EQ(db.GetErrorCode(), SQLITE_ERROR);
    EXPECT_EQ(db.CommitTransaction(), -1000) << "no transaction is open";
}

TEST_F(SqliteDb, HasTableMatchesLikeLikeDoes)
{
    ASSERT_GE(db.Execute("CREATE TABLE Slides(x)"), 0);
    EXPECT_TRUE(db.HasTable("slides"));
    EXPECT_TRUE(db.HasTable("SLIDES"));
    EXPECT_TRUE(db.HasTable("%"));
    EXPECT_TRUE(db.HasTable("it_ms"));
    EXPECT_FALSE(db.HasTable("configs"));
    EXPECT_TRUE(db.HasTable("items", "main"));
    EXPECT_FALSE(db.HasTable("items", "nosuchdb"));
    // The database name only ever names a database.
    EXPECT_FALSE(db.HasTable("items", "main.sqlite_master; DROP TABLE items; --"));
    EXPECT_FALSE(db.HasTable("items", "x\" , \"main"));
    EXPECT_TRUE(db.HasTable("items"));
}

TEST_F(SqliteDb, StatementBindsExecutesAndReportsConstraintCodes)
{
    wxSQLiteStatement insert = db.Prepare("INSERT INTO items(name, n, data) VALUES(?, ?, ?)");
    ASSERT_TRUE(insert.IsOk());
    const unsigned char bytes[] = {0, 1, 2, 0, 255};
    EXPECT_EQ(insert.Bind(1, wxString::FromUTF8("it's \xc3\xa9")), 0);
    EXPECT_EQ(insert.Bind(2, 42), 0);
    EXPECT_EQ(insert.Bind(3, bytes, 5), 0);
    EXPECT_EQ(insert.Execute(), 1);

    // Left reset: bound again and executed again; a duplicate gives the library's code.
    EXPECT_EQ(insert.Bind(1, wxString("d")), 0);
    EXPECT_EQ(insert.Execute(), 1);
    const int rc = insert.Execute();
    EXPECT_EQ(rc & 0xff, SQLITE_CONSTRAINT);
    EXPECT_EQ(db.GetErrorCode() & 0xff, SQLITE_CONSTRAINT);
    EXPECT_EQ(insert.Bind(9, 1), -1000) << "no such parameter";
    EXPECT_EQ(insert.Finalize(), 0);
    EXPECT_FALSE(insert.IsOk());

    wxSQLiteStatement broken = db.Prepare("INSERT INTO nosuch VALUES(?)");
    EXPECT_FALSE(broken.IsOk());
    EXPECT_EQ(broken.Bind(1, 1), -1000);

    wxSQLiteStatement select = db.Prepare("SELECT n, data FROM items WHERE name = ?");
    ASSERT_EQ(select.Bind(1, wxString::FromUTF8("it's \xc3\xa9")), 0);
    {
        wxSQLiteResultSet set = select.Query();
        ASSERT_TRUE(set.Next());
        EXPECT_EQ(set.GetInt("n", -1), 42);
        int len = 0;
        const unsigned char* got = set.GetBlob("data", len);
        ASSERT_EQ(len, 5);
        EXPECT_EQ(std::vector<unsigned char>(got, got + len), std::vector<unsigned char>(bytes, bytes + 5));
        wxMemoryBuffer buf;
        buf.AppendByte('x');
        set.GetBlob("data", buf);
        EXPECT_EQ(buf.GetDataLen(), 6u);
    }
    // The set did not own the statement: it still runs.
    EXPECT_EQ(select.Reset(), 0);
    EXPECT_TRUE(select.Query().Next());

    // Text bound byte for byte, zeros included, reads back the same and stays text.
    const char text[] = {'a', 0, 'b', 0};
    wxSQLiteStatement exact = db.Prepare("INSERT INTO items(name) VALUES(?)");
    ASSERT_EQ(exact.BindText(1, text, 4), 0);
    EXPECT_EQ(exact.Execute(), 1);
    ASSERT_EQ(exact.BindText(1, nullptr, 0), 0);
    EXPECT_EQ(exact.Execute(), 1);
    EXPECT_EQ(exact.BindText(1, nullptr, 3), -1000);
    wxSQLiteResultSet kept = db.Query("SELECT name, typeof(name) AS kind FROM items WHERE id > 5 ORDER BY id");
    ASSERT_TRUE(kept.Next());
    int len = 0;
    const unsigned char* got = kept.GetBlob("name", len);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), std::size_t(len)), std::string(text, 4));
    EXPECT_EQ(kept.GetString("kind", ""), "text");
    ASSERT_TRUE(kept.Next());
    EXPECT_EQ(kept.GetString("kind", ""), "text") << "an empty text, not NULL";
}

TEST_F(SqliteDb, ResultSetGettersFallBackToDefaults)
{
    wxSQLiteResultSet set = db.Query("SELECT name, n, data FROM items WHERE name = 'c'");
    ASSERT_TRUE(set.Next());
    EXPECT_EQ(set.FindColumn("name"), 0);
    EXPECT_EQ(set.FindColumn("Name"), -1000);
    EXPECT_EQ(set.FindColumn(""), -1000);
    EXPECT_EQ(set.FindColumn("nam"), -1000);
    EXPECT_EQ(set.FindColumn("names"), -1000);
    EXPECT_EQ(set.FindColumn("data"), 2);
    EXPECT_EQ(set.GetString("Name", "dflt"), "dflt");
    EXPECT_EQ(set.GetString("name", "dflt"), "c");
    EXPECT_EQ(set.GetString(1), "") << "NULL reads as empty";
    EXPECT_EQ(set.GetString(1, "dflt"), "dflt");
    EXPECT_EQ(set.GetString(7), "");
    EXPECT_EQ(set.GetString(-1, "dflt"), "dflt");
    EXPECT_EQ(set.GetInt("n", 17), 17);
    EXPECT_EQ(set.GetInt("nope", 18), 18);
    wxSQLiteResultSet named = db.Query(wxString::FromUTF8("SELECT name AS [gr\u00f6\u00dfe], n AS [n\u00e9] FROM items"));
    ASSERT_TRUE(named.Next());
    EXPECT_EQ(named.FindColumn(wxString::FromUTF8("gr\u00f6\u00dfe")), 0) << "a name beyond ASCII";
    EXPECT_EQ(named.FindColumn(wxString::FromUTF8("n\u00e9")), 1);
    EXPECT_EQ(named.FindColumn("n"), -1000);
    int len = 5;
    EXPECT_EQ(set.GetBlob("nope", len), nullptr);
    EXPECT_EQ(len, 0);
    wxMemoryBuffer buf;
    EXPECT_EQ(set.GetBlob("data", buf).GetDataLen(), 0u);

    wxSQLiteResultSet none;
    EXPECT_TRUE(none.IsEof());
    EXPECT_FALSE(none.Next());
    EXPECT_EQ(none.GetString(0, "d"), "d");
}

TEST_F(SqliteDb, BlobsBoundInPlaceGoInWholeAndEmptyStaysABlob)
{
    wxSQLiteStatement insert = db.Prepare("INSERT INTO items(name, data) VALUES(?, ?);");
    const std::string bytes(3000, '\x5A');
    ASSERT_EQ(insert.Bind(1, "whole"), 0);
    ASSERT_EQ(insert.BindBlobInPlace(2, bytes.data(), bytes.size()), 0);
    ASSERT_EQ(insert.Execute(), 1);
    ASSERT_EQ(insert.Bind(1, "empty"), 0);
    ASSERT_EQ(insert.BindBlobInPlace(2, nullptr, 0), 0);
    ASSERT_EQ(insert.Execute(), 1);

    wxSQLiteResultSet rows = db.Query("SELECT data, typeof(data) FROM items WHERE id > 3 ORDER BY id;");
    ASSERT_TRUE(rows.Next());
    int len = 0;
    const unsigned char* data = rows.GetBlob("data", len);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), std::size_t(len)), bytes);
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.GetString(1), "blob") << "the empty blob, not NULL";
}

TEST_F(SqliteDb, OwnershipMovesWithTheObject)
{
    wxSQLiteStatement a = db.Prepare("SELECT count(*) FROM items");
    wxSQLiteStatement b;
    b = std::move(a);
    EXPECT_TRUE(b.IsOk());
    EXPECT_EQ(a.Finalize(), 0) << "the source no longer owns the statement";
    EXPECT_TRUE(b.Query().Next());

    wxSQLiteResultSet s1 = db.Query("SELECT name FROM items ORDER BY id");
    wxSQLiteResultSet s2 = db.Query("SELECT 1");
    s2 = std::move(s1);
    ASSERT_TRUE(s2.Next());
    EXPECT_EQ(s2.GetString(0), "a");
    EXPECT_FALSE(s1.Next());
    // Under AddressSanitizer a double finalize would show here or at the end of the test.
}

TEST_F(SqliteDb, BlobsStreamInPiecesAndKeepTheirSize)
{
    ASSERT_EQ(db.Execute("UPDATE items SET data = zeroblob(10000) WHERE id = 1"), 1);
    {
        wxSQLiteBlob blob = db.OpenBlob(1, "data", "items");
        ASSERT_TRUE(blob.IsOk());
        EXPECT_EQ(blob.GetSize(), 10000);
        for (int off = 0; off < 10000; off += 3000) {
            wxMemoryBuffer piece;
            const int n = std::min(3000, 10000 - off);
            for (int i = 0; i < n; ++i)
                piece.AppendByte(char((off + i) % 251));
            EXPECT_EQ(blob.Write(piece, off), 0);
        }
        wxMemoryBuffer tooLong;
        tooLong.AppendData("xyz", 3);
        EXPECT_EQ(blob.Write(tooLong, 9999), SQLITE_ERROR) << "blobs never grow";
        EXPECT_EQ(blob.Close(), 0);
        EXPECT_FALSE(blob.IsOk());
        EXPECT_EQ(blob.Close(), 0);
    }
    wxSQLiteBlob reader = db.OpenBlob(1, "data", "items", "main", false);
    ASSERT_TRUE(reader.IsOk());
    wxMemoryBuffer all;
    for (int off = 0; off < 10000; off += 4096)
        reader.Read(all, std::min(4096, 10000 - off), off);
    ASSERT_EQ(all.GetDataLen(), 10000u);
    const auto* p = static_cast<const unsigned char*>(all.GetData());
    bool same = true;
    for (int i = 0; i < 10000; ++i)
        same = same && p[i] == (i % 251);
    EXPECT_TRUE(same);
    reader.Read(all, 10, 9995); // past the end: fails, the buffer does not grow
    EXPECT_EQ(all.GetDataLen(), 10000u);
    unsigned char two[2] = {};
    EXPECT_TRUE(reader.Read(two, 2, 251));
    EXPECT_EQ(two[0], 0);
    EXPECT_EQ(two[1], 1);

    wxMemoryBuffer change;
    change.AppendByte(7);
    EXPECT_EQ(reader.Write(change, 0), 1) << "read-only";
    EXPECT_EQ(db.QueryInt("SELECT hex(substr(data, 1, 1)) = '00' FROM items WHERE id = 1"), 1);

    wxSQLiteBlob missing = db.OpenBlob(99, "data", "items");
    EXPECT_FALSE(missing.IsOk());
    EXPECT_EQ(missing.GetSize(), 0);
    EXPECT_FALSE(missing.Read(two, 1, 0));
    EXPECT_EQ(missing.Write(change, 0), 1);
}

TEST(SqliteDatabase, ClosedDatabaseFailsHarmlessly)
{
    wxSQLiteDatabase db;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.Execute("SELECT 1"), -1000);
    EXPECT_EQ(db.QueryInt("SELECT 1"), -1000);
    EXPECT_FALSE(db.Query("SELECT 1").Next());
    EXPECT_FALSE(db.Prepare("SELECT 1").IsOk());
    EXPECT_FALSE(db.HasTable("%"));
    EXPECT_FALSE(db.OpenBlob(1, "a", "b").IsOk());
    EXPECT_EQ(db.BeginTransaction(), -1000);
    EXPECT_EQ(db.ChangeKey("x"), -1000);
    db.Close();
}

TEST(SqliteDatabase, OpenFailureKeepsTheLibrarysCode)
{
    kxtest::TempDir dir;
    wxSQLiteDatabase db;
    EXPECT_EQ(db.Open(Path(dir / "no" / "such" / "folder.db"), wxString()), -1000);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.GetErrorCode() & 0xff, SQLITE_CANTOPEN);
    EXPECT_FALSE(db.GetErrorMessage().empty());
}

TEST(SqliteDatabase, BusyTimeoutAppliesOnlyWhileOpen)
{
    kxtest::TempDir dir;
    wxSQLiteDatabase db;
    db.SetBusyTimeout(500);
    ASSERT_EQ(db.Open(Path(dir / "b.db"), wxString()), 0);
    EXPECT_EQ(db.QueryInt("PRAGMA busy_timeout"), 60000);
    db.SetBusyTimeout(500);
    EXPECT_EQ(db.QueryInt("PRAGMA busy_timeout"), 500);
    db.Close();
    ASSERT_EQ(db.Open(Path(dir / "b.db"), wxString()), 0);
    EXPECT_EQ(db.QueryInt("PRAGMA busy_timeout"), 500);
}

TEST(SqliteDatabase, EncryptedFileNeedsItsKey)
{
    kxtest::TempDir dir;
    const fs::path file = dir / wxString::FromUTF8("geheim-\xc3\xa4.db").utf8_string();
    const wxString key = wxString::FromUTF8("p\xc3\xa4ss'w\"rd");
    {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(Path(file), key), 0);
        ASSERT_EQ(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), 0);
        ASSERT_EQ(db.Execute("CREATE TABLE t(x TEXT); INSERT INTO t VALUES('plain words here');"), 1);
        ASSERT_EQ(db.CommitTransaction(), 1);
    }
    EXPECT_EQ(kxtest::ReadBytes(file).find("plain words here"), std::string::npos);

    for (const wxString& wrong : {wxString(), wxString("wrong"), wxString::FromUTF8("p\xc3\xa4ss")}) {
        SCOPED_TRACE(wrong.utf8_string());
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(Path(file), wrong), 0);
        EXPECT_EQ(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), -1000);
        EXPECT_EQ(db.GetErrorCode(), SQLITE_NOTADB);
        EXPECT_EQ(db.QueryInt("SELECT count(*) FROM t"), -1000);
        EXPECT_EQ(db.GetErrorCode(), SQLITE_NOTADB);
    }
    wxSQLiteDatabase db;
    wxMemoryBuffer keyBytes;
    keyBytes.AppendData(key.utf8_str().data(), key.utf8_str().length());
    ASSERT_EQ(db.Open(Path(file), keyBytes), 0);
    wxSQLiteResultSet set = db.Query("SELECT x FROM t");
    ASSERT_TRUE(set.Next());
    EXPECT_EQ(set.GetString(0), "plain words here");
}

// Re-keying rewrites the file from committed data: with a transaction held it refuses, and
// what the transaction holds stays uncommitted for its owner to decide.
TEST(SqliteDatabase, ChangeKeyNeverCommitsAHeldTransaction)
{
    kxtest::TempDir dir;
    const fs::path file = dir / "p.db";
    wxSQLiteDatabase db;
    ASSERT_EQ(db.Open(Path(file), wxString()), 0);
    ASSERT_EQ(db.Execute("CREATE TABLE t(x TEXT)"), 0);
    ASSERT_EQ(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), 0);
    ASSERT_EQ(db.Execute("INSERT INTO t VALUES('held')"), 1);

    EXPECT_EQ(db.ChangeKey("secret"), -1000);
    EXPECT_FALSE(db.IsAutoCommit());
    {
        wxSQLiteDatabase other;
        ASSERT_EQ(other.Open(Path(file), wxString()), 0);
        EXPECT_EQ(other.QueryInt("SELECT count(*) FROM t"), 0) << "nothing was committed";
    }
    ASSERT_NE(db.RollbackTransaction(), -1000);
    ASSERT_EQ(db.Execute("INSERT INTO t VALUES('committed')"), 1);
    EXPECT_EQ(db.ChangeKey("secret"), 0);
    EXPECT_TRUE(db.IsAutoCommit());
    EXPECT_EQ(kxtest::ReadBytes(file).find("committed"), std::string::npos);
    {
        wxSQLiteDatabase other;
        ASSERT_EQ(other.Open(Path(file), "secret"), 0);
        EXPECT_EQ(other.QueryInt("SELECT count(*) FROM t"), 1);
    }
    EXPECT_EQ(db.ChangeKey(""), 0);
    EXPECT_NE(kxtest::ReadBytes(file).find("committed"), std::string::npos);
    EXPECT_EQ(db.ChangeKey(""), 0) << "nothing to remove";
}

// A page of the table spoilt behind the library's back: the rows before it are read, and the
// set says that it stopped at an error, not at the end.
TEST(SqliteDatabase, ReadErrorsAreNotTheEndOfTheRows)
{
    kxtest::TempDir dir;
    const fs::path file = dir / "d.db";
    {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(Path(file), wxString()), 0);
        ASSERT_NE(db.Execute("CREATE TABLE t(x TEXT);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                             "INSERT INTO t SELECT printf('%0500d', i) FROM n;"),
                  -1000);
    }
    std::string bytes = kxtest::ReadBytes(file);
    const std::size_t page = 4096;
    ASSERT_EQ(bytes.size() % page, 0u);
    ASSERT_GT(bytes.size(), 20 * page);
    // The last page is the table's last leaf: its page type becomes one no page has.
    bytes[bytes.size() - page] = '\x7f';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    wxSQLiteDatabase db;
    ASSERT_EQ(db.Open(Path(file), wxString()), 0);
    wxSQLiteResultSet rows = db.Query("SELECT x FROM t");
    int read = 0;
    while (rows.Next())
        ++read;
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 300);
    EXPECT_EQ(rows.GetErrorCode() & 0xff, SQLITE_CORRUPT);
    EXPECT_FALSE(rows.IsEof());
    EXPECT_FALSE(rows.Next()) << "and it stays stopped";

    wxSQLiteResultSet sorted = db.Query("SELECT x FROM t ORDER BY x DESC");
    EXPECT_FALSE(sorted.Next()) << "the first step reads every row";
    EXPECT_EQ(sorted.GetErrorCode() & 0xff, SQLITE_CORRUPT);
    wxSQLiteStatement stmt = db.Prepare("SELECT count(*) FROM t WHERE x > ?");
    ASSERT_EQ(stmt.Bind(1, wxString("0")), 0);
    EXPECT_EQ(stmt.Query().GetErrorCode() & 0xff, SQLITE_CORRUPT);

    wxSQLiteResultSet sound = db.Query("SELECT name FROM sqlite_master");
    while (sound.Next()) {
    }
    EXPECT_EQ(sound.GetErrorCode(), 0);
    EXPECT_TRUE(sound.IsEof());
    EXPECT_EQ(db.Query("SELECT nosuchcolumn FROM t").GetErrorCode(), SQLITE_ERROR);
    EXPECT_EQ(db.Query("-- nothing to run").GetErrorCode(), 0);
    db.Close();
    EXPECT_EQ(db.Query("SELECT 1").GetErrorCode(), SQLITE_MISUSE);
}

TEST(SqliteDatabase, FailedChangeKeyStillHoldsTheTransaction)
{
    kxtest::TempDir dir;
    const fs::path file = dir / "f.db";
    wxSQLiteDatabase db;
    ASSERT_EQ(db.Open(Path(file), wxString()), 0);
    ASSERT_EQ(db.Execute("CREATE TABLE t(x); INSERT INTO t VALUES(1), (2);"), 2);
    ASSERT_EQ(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), 2);
    {
        wxSQLiteResultSet reading = db.Query("SELECT x FROM t"); // a statement still running
        ASSERT_TRUE(reading.Next());
        EXPECT_EQ(db.ChangeKey("pw"), -1000);
    }
    EXPECT_FALSE(db.IsAutoCommit());
    EXPECT_EQ(db.Execute("INSERT INTO t VALUES(3)"), 1);
    EXPECT_NE(db.CommitTransaction(), -1000);
    wxSQLiteDatabase plain;
    ASSERT_EQ(plain.Open(Path(file), wxString()), 0);
    EXPECT_EQ(plain.QueryInt("SELECT count(*) FROM t"), 3) << "still unencrypted, nothing lost";
}

} // namespace
