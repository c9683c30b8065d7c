/*
 * Exercises an encrypting SQLite VFS and its key functions from above, through SQL on real
 * connections, and from below, through the raw file methods, then compares the answers with the
 * bytes on disk. Db opens a connection by the VFS's name and sets the key before any statement
 * runs; Fill loads known rows and Summary condenses them into one string that can be compared
 * before and after an event. TempFile skips the SQL layer and calls the VFS's own open, read,
 * write and close. Tests that touch files work in a TempDir, and many close a Db by ending its
 * scope so that the stored file can be read or reopened in a settled state.
 */
#include "platform/sqlitecrypt/sqlitecrypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Owns one connection. A failure to open or to set the key does not throw but stays in OpenRc, so
// a test can assert on it.
class Db
{
public:
    explicit Db(const fs::path& path, const std::string& key = {})
    {
        // The VFS is not the default one, so it has to be named here; with a null name SQLite
        // would use the stock VFS.
        m_rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               kxcrypt::VfsName());
        // The length counts bytes, not characters: "pa'ss wörd" has 10 characters but 11 bytes in
        // UTF-8. The default empty key is passed with length 0 and stands for a file without a
        // password.
        if (m_rc == SQLITE_OK)
            m_rc = kxcrypt::SetKey(m_db, key.data(), int(key.size()));
    }
    // The v2 form accepts a null handle and one from a failed open, and puts off the real close
    // while statements are unfinalized, as when an assertion leaves a test early.
    ~Db() { sqlite3_close_v2(m_db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    int OpenRc() const { return m_rc; }
    sqlite3* Handle() const { return m_db; }
    int Exec(const std::string& sql) { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }
    // All values of column 0, joined by "|"; empty with rc set on failure.
    std::string Column(const std::string& sql, int* rcOut = nullptr)
    {
        sqlite3_stmt* st = nullptr;
        std::string out;
        // Only the first statement of sql is compiled; text after it is ignored. Use Exec for
        // several statements.
        int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
        // Setting rc back to SQLITE_OK after each row keeps the loop stepping; it ends with
        // SQLITE_DONE or with the error of the prepare or the step. Rows gathered before a failing
        // step stay in the result, so a caller that cares must look at rc.
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            // The separator depends on the text so far, not on a row count: 'a' then NULL gives
            // "a|", while an empty first value followed by 'a' gives just "a".
            if (!out.empty())
                out += '|';
            const auto* t = sqlite3_column_text(st, 0);
            out += t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare.
        sqlite3_finalize(st);
        if (rcOut)
            *rcOut = rc == SQLITE_DONE ? SQLITE_OK : rc;
        return out;
    }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Plain ASCII, which SQLite stores byte for byte in a UTF-8 database, so a simple search of the
// raw file finds it whenever the content is not encrypted.
const std::string kSecret = "confidential-marker-text";

// Rows whose text repeats kSecret, with enough of them to span many pages and a blob that
// crosses unit boundaries at odd offsets.
void Fill(Db& db, int rows = 300)
{
    // A failed ASSERT returns from Fill only; the calling test carries on.
    ASSERT_EQ(db.Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, txt TEXT, b BLOB);"), SQLITE_OK);
    // One transaction around the inserts means one commit and sync instead of one per row.
    ASSERT_EQ(db.Exec("BEGIN"), SQLITE_OK);
    for (int i = 0; i < rows; ++i) {
        // Blob sizes grow by 7 bytes: the first row has an empty blob and, with 300 rows, the last
        // has 299 * 7 = 2093 bytes. Ids start at 1, so the row with id 1 ends in "0".
        ASSERT_EQ(db.Exec("INSERT INTO t(txt, b) VALUES('" + kSecret + std::to_string(i) +
                          "', zeroblob(" + std::to_string(i * 7) + "));"),
                  SQLITE_OK);
    }
    ASSERT_EQ(db.Exec("COMMIT"), SQLITE_OK);
}

// A file of the kind SQLite keeps for sorting and statement journals, opened through the VFS at
// a path of the test's, so the test sees both sides.
class TempFile
{
public:
    explicit TempFile(const fs::path& path) : m_path(path)
    {
        sqlite3_vfs* vfs = sqlite3_vfs_find(kxcrypt::VfsName());
        // In SQLite's VFS interface the caller provides szOsFile bytes and xOpen builds its file
        // object inside them. The buffer must not be resized or moved while the file is open,
        // which is also why copying is deleted.
        m_mem.resize(size_t(vfs->szOsFile));
        int outFlags = 0;
        // SQLite's contract lets a VFS keep the name pointer until xClose, so the string comes
        // from the member m_path, which outlives the open file. The journal flag marks the file as
        // temporary; no key is given.
        m_rc = vfs->xOpen(vfs, m_path.c_str(), File(),
                          SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &outFlags);
    }
    ~TempFile()
    {
        // After a failed open pMethods may not be set, so only an opened file is closed.
        if (m_rc == SQLITE_OK)
            File()->pMethods->xClose(File());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int OpenRc() const { return m_rc; }
    sqlite3_file* File() { return reinterpret_cast<sqlite3_file*>(m_mem.data()); }
    int Write(const std::string& data, sqlite3_int64 off)
    {
        return File()->pMethods->xWrite(File(), data.data(), int(data.size()), off);
    }
    // Reads by path, past the VFS, and so returns the stored bytes rather than what xRead would
    // give.
    std::string OnDisk() const { return kxtest::ReadBytes(m_path); }

private:
    fs::path m_path;
    std::vector<char> m_mem;
    int m_rc = SQLITE_ERROR;
};

// For the default 300 rows this gives "300,7990,313950," and then the marker with 99, because max
// compares text and "99" sorts after "299". A failed query gives an empty string, hence the
// optional rc.
std::string Summary(Db& db, int* rc = nullptr)
{
    return db.Column("SELECT count(*) || ',' || sum(length(txt)) || ',' || sum(length(b)) || ',' || "
                     "max(txt) FROM t;",
                     rc);
}

TEST(SqliteCrypt, VfsRegistersOnceUnderItsName)
{
    const char* name = kxcrypt::VfsName();
    ASSERT_NE(name, nullptr);
    // Compares the pointers, not the text: repeated calls must return the same string object.
    EXPECT_EQ(name, kxcrypt::VfsName());
    EXPECT_NE(sqlite3_vfs_find(name), nullptr);
    // A null name asks SQLite for its default VFS.
    EXPECT_NE(sqlite3_vfs_find(nullptr), sqlite3_vfs_find(name)) << "must not become the default";
}

TEST(SqliteCrypt, PlainFileStaysAnOrdinarySqliteFile)
{
    kxtest::TempDir dir;
    const auto path = dir / "plain.db";
    std::string expected;
    {
        Db db(path);
        ASSERT_EQ(db.OpenRc(), SQLITE_OK);
        Fill(db);
        expected = Summary(db);
        EXPECT_FALSE(kxcrypt::IsEncrypted(db.Handle()));
    }
    // The explicit length keeps the closing NUL, which is the 16th byte of SQLite's file header.
    EXPECT_EQ(kxtest::ReadBytes(path).substr(0, 16), std::string("SQLite format 3\0", 16));
    // Readable by the stock VFS too.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM t", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 300);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST(SqliteCrypt, EncryptedFileRoundTripsAndHidesItsContents)
{
    kxtest::TempDir dir;
    const auto path = dir / "secret.db";
    std::string expected;
    {
        Db db(path, "pa'ss wörd");
        ASSERT_EQ(db.OpenRc(), SQLITE_OK);
        Fill(db);
        expected = Summary(db);
        EXPECT_TRUE(kxcrypt::IsEncrypted(db.Handle()));
    }
    const std::string bytes = kxtest::ReadBytes(path);
    EXPECT_EQ(bytes.find(kSecret), std::string::npos);
    EXPECT_EQ(bytes.find("CREATE TABLE"), std::string::npos);
    EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
    EXPECT_EQ(bytes.size() % 512, 0u);
    // Guards the searches above: an almost empty file would hide the marker without any
    // encryption.
    EXPECT_GT(bytes.size(), 4096u);
    // Puts together the little-endian 32-bit count at bytes 32 to 35, highest byte first. 600000
    // is 0x000927C0, stored as C0 27 09 00, and n grows through 0, 0x9, 0x927 to 0x927C0. The cast
    // to unsigned char stops a byte such as C0 from being sign-extended.
    const auto iterations = [&] {
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = n << 8 | static_cast<unsigned char>(bytes[size_t(32 + i)]);
        return n;
    };
    EXPECT_GE(iterations(), 600000u) << "PBKDF2 iterations asked of a new file";

    Db db(path, "pa'ss wörd");
    int rc = 0;
    EXPECT_EQ(Summary(db, &rc), expected);
    EXPECT_EQ(rc, SQLITE_OK);
    EXPECT_EQ(db.Column("PRAGMA integrity_check;"), "ok");
}

TEST(SqliteCrypt, WrongOrMissingKeyAnswersNotADatabase)
{
    kxtest::TempDir dir;
    const auto enc = dir / "enc.db";
    const auto plain = dir / "plain.db";
    {
        Db db(enc, "right");
        Fill(db, 10);
        Db p(plain);
        Fill(p, 10);
    }
    // Covers no key, a wrong key, a prefix of the right key, and a key given for a file that has
    // none.
    struct Case {
        fs::path path;
        std::string key;
    } cases[] = {{enc, ""}, {enc, "wrong"}, {enc, "righ"}, {plain, "any"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.filename().string() + " with key '" + c.key + "'");
        Db db(c.path, c.key);
        ASSERT_EQ(db.OpenRc(), SQLITE_OK) << "opening never reads the file";
        int rc = 0;
        db.Column("SELECT count(*) FROM t;", &rc);
        EXPECT_EQ(rc, SQLITE_NOTADB);
        // The write path has to refuse as well. sqlite3_exec stops at the first failing statement,
        // so no later one runs.
        EXPECT_EQ(db.Exec("BEGIN IMMEDIATE; CREATE TABLE x(a); COMMIT;"), SQLITE_NOTADB);
    }
    // Nothing was written by the failed attempts.
    Db db(enc, "right");
    EXPECT_EQ(db.Column("SELECT count(*) FROM t;"), "10");
}

TEST(SqliteCrypt, RollbackThroughEncryptedJournal)
{
    kxtest::TempDir dir;
    const auto path = dir / "j.db";
    Db db(path, "k");
    Fill(db, 50);
    const std::string before = Summary(db);
    // The transaction stays open on purpose: in the default journal mode the journal file exists
    // only until the commit or rollback.
    ASSERT_EQ(db.Exec("BEGIN; UPDATE t SET txt = txt || 'changed'; DELETE FROM t WHERE id % 3 = 0;"),
              SQLITE_OK);
    const std::string journal = kxtest::ReadBytes(path.string() + "-journal");
    // The journal keeps the former content of changed pages, marker included, so the search below
    // means something only if it holds data.
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.find(kSecret), std::string::npos);
    ASSERT_EQ(db.Exec("ROLLBACK;"), SQLITE_OK);
    EXPECT_EQ(Summary(db), before);
    EXPECT_EQ(db.Column("PRAGMA integrity_check;"), "ok");
}

// A crash in the middle of a transaction leaves a hot journal. Opening with the wrong key
// must keep it; the right key then rolls the file back.
TEST(SqliteCrypt, HotJournalSurvivesWrongKeyAndRollsBackWithRightOne)
{
    kxtest::TempDir dir;
    const auto path = dir / "hot.db";
    const auto crashed = dir / "crashed.db";
    std::string before;
    {
        Db db(path, "k");
        Fill(db, 200);
        before = Summary(db);
        // With room for about two pages, SQLite has to write changed pages to the database before
        // the commit, after saving the old ones in the journal.
        ASSERT_EQ(db.Exec("PRAGMA cache_size=2;"), SQLITE_OK); // spill into the file early
        ASSERT_EQ(db.Exec("BEGIN; UPDATE t SET txt = 'gone', b = zeroblob(3000);"), SQLITE_OK);
        // Both copies must be taken while the transaction is open: the ROLLBACK below restores the
        // original file and deletes its journal.
        fs::copy_file(path, crashed);
        fs::copy_file(path.string() + "-journal", crashed.string() + "-journal");
        ASSERT_EQ(db.Exec("ROLLBACK;"), SQLITE_OK);
    }
    // The original is rolled back by now, so equal bytes would mean that the copy has nothing to
    // recover and the rest of the test proves nothing.
    ASSERT_NE(kxtest::ReadBytes(crashed), kxtest::ReadBytes(path)) << "the copy must hold half-written pages";
    {
        Db db(crashed, "wrong");
        int rc = 0;
        db.Column("SELECT count(*) FROM t;", &rc);
        EXPECT_EQ(rc, SQLITE_NOTADB);
    }
    // Had the wrong key removed the journal, the half-written pages could no longer be undone.
    ASSERT_TRUE(fs::exists(crashed.string() + "-journal"));
    Db db(crashed, "k");
    // The first read finds the hot journal and rolls it back before the query sees any page.
    EXPECT_EQ(Summary(db), before);
    EXPECT_EQ(db.Column("PRAGMA integrity_check;"), "ok");
}

TEST(SqliteCrypt, ChangeKeySetsChangesAndRemovesThePassword)
{
    kxtest::TempDir dir;
    const auto path = dir / "rekey.db";
    Db db(path);
    Fill(db, 120);
    // Sets a known mode, whatever the umask, so that the loop can tell whether each key change
    // preserves it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    const std::string expected = Summary(db);
    // Prepared once, before the first key change, and stepped again after each one.
    sqlite3_stmt* kept = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), "SELECT count(*) FROM t", -1, &kept, nullptr),
              SQLITE_OK);

    // Goes from plain to protected, to another password, to plain, to plain again, and back to
    // protected. The repeated empty key covers removing a password that is not there.
    struct Step {
        std::string key;
        bool encrypted;
    } steps[] = {{"first", true}, {"second", true}, {"", false}, {"", false}, {"third", true}};
    std::string previous;
    for (const auto& s : steps) {
        SCOPED_TRACE("key '" + s.key + "'");
        ASSERT_EQ(kxcrypt::ChangeKey(db.Handle(), s.key.data(), int(s.key.size())), SQLITE_OK);
        EXPECT_EQ(kxcrypt::IsEncrypted(db.Handle()), s.encrypted);
        // The same connection and its prepared statement go on working.
        EXPECT_EQ(Summary(db), expected);
        ASSERT_EQ(sqlite3_step(kept), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(kept, 0), 120);
        // Until it is reset the statement keeps its read transaction, and with it a shared lock,
        // which would last into the write below and the next ChangeKey.
        sqlite3_reset(kept);
        ASSERT_EQ(db.Exec("INSERT INTO t(txt) VALUES('x'); DELETE FROM t WHERE txt = 'x';"), SQLITE_OK);

        const std::string bytes = kxtest::ReadBytes(path);
        // Checks both directions: the marker must be absent when protected and visible when not.
        EXPECT_EQ(bytes.find(kSecret) == std::string::npos, s.encrypted);
        EXPECT_FALSE(fs::exists(path.string() + "-rekey"));
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        Db other(path, s.key);
        EXPECT_EQ(Summary(other), expected);
        // Runs for "second" and for the first empty key, where "first" and "second" must no longer
        // open the file. After an empty key there is no old password to try.
        if (previous != s.key && !previous.empty()) {
            Db old(path, previous);
            int rc = 0;
            old.Column("SELECT 1 FROM t;", &rc);
            EXPECT_EQ(rc, SQLITE_NOTADB);
        }
        previous = s.key;
    }
    sqlite3_finalize(kept);
}

TEST(SqliteCrypt, ChangeKeyRefusesWhileATransactionIsOpen)
{
    kxtest::TempDir dir;
    Db db(dir / "busy.db", "k");
    Fill(db, 5);
    ASSERT_EQ(db.Exec("BEGIN IMMEDIATE;"), SQLITE_OK);
    EXPECT_EQ(kxcrypt::ChangeKey(db.Handle(), "n", 1), SQLITE_BUSY);
    ASSERT_EQ(db.Exec("COMMIT;"), SQLITE_OK);
    // The same call now succeeds, which shows that the open transaction alone caused the refusal.
    EXPECT_EQ(kxcrypt::ChangeKey(db.Handle(), "n", 1), SQLITE_OK);
}

TEST(SqliteCrypt, NewEmptyEncryptedDatabaseGetsItsHeaderWithTheFirstPage)
{
    kxtest::TempDir dir;
    const auto path = dir / "new.db";
    {
        Db db(path, "k");
        EXPECT_EQ(db.Column("SELECT count(*) FROM sqlite_master;"), "0");
    }
    // Reading a new database writes nothing, not even the header, although a key was set.
    EXPECT_EQ(fs::file_size(path), 0u);
    {
        Db db(path, "k");
        ASSERT_EQ(db.Exec("CREATE TABLE a(x);"), SQLITE_OK);
    }
    EXPECT_EQ(kxtest::ReadBytes(path).substr(0, 7), "KXCRYPT");
    Db db(path, "k");
    EXPECT_EQ(db.Column("SELECT name FROM sqlite_master;"), "a");
}

// Both connections met the file empty and each prepared a header with its own salt: the
// one that writes second must adopt the first one's header, not overwrite it.
TEST(SqliteCrypt, TwoConnectionsCreatingOneFileAgreeOnItsHeader)
{
    kxtest::TempDir dir;
    const auto path = dir / "shared.db";
    // All three connections are opened while the file is still empty, so none can take its header
    // from disk at that point.
    Db a(path, "k");
    Db b(path, "k");
    Db wrong(path, "other");
    ASSERT_EQ(a.Exec("CREATE TABLE t(x); INSERT INTO t VALUES('from a');"), SQLITE_OK);
    EXPECT_EQ(b.Column("SELECT x FROM t;"), "from a");
    ASSERT_EQ(b.Exec("INSERT INTO t VALUES('from b');"), SQLITE_OK);
    // Now a has to read a page written by b, so the agreement is tested in both directions.
    EXPECT_EQ(a.Column("SELECT x FROM t ORDER BY rowid;"), "from a|from b");
    int rc = 0;
    wrong.Column("SELECT x FROM t;", &rc);
    EXPECT_EQ(rc, SQLITE_NOTADB);
    EXPECT_EQ(wrong.Exec("CREATE TABLE u(y);"), SQLITE_NOTADB);
    EXPECT_EQ(Db(path, "k").Column("SELECT count(*) FROM t;"), "2");
}

// The iteration count comes from the file: one past a sane maximum is refused before any key
// is derived, as a wrong key is.
TEST(SqliteCrypt, HeaderAskingForTooManyIterationsIsNotADatabase)
{
    kxtest::TempDir dir;
    const auto path = dir / "greedy.db";
    {
        Db db(path, "k");
        Fill(db, 5);
    }
    for (const uint32_t iterations : {10000001u, 0xffffffffu}) {
        SCOPED_TRACE(iterations);
        // Opening with both in and out keeps the existing content; out alone would truncate the
        // file.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(32);
        // Writes the count in the file's little-endian order: 10000001 is 0x00989681 and becomes
        // 81 96 98 00 at bytes 32 to 35. The rest of the header is left as it was.
        for (int i = 0; i < 4; ++i)
            file.put(static_cast<char>(iterations >> (8 * i)));
        // Flushes the change, so that the connection below reads the altered header.
        file.close();
        Db db(path, "k");
        int rc = 0;
        db.Column("SELECT count(*) FROM t;", &rc);
        EXPECT_EQ(rc, SQLITE_NOTADB);
    }
}

TEST(SqliteCrypt, DamagedHeaderIsNotADatabaseAndStaysUntouched)
{
    kxtest::TempDir dir;
    const auto path = dir / "damaged.db";
    {
        Db db(path, "k");
        Fill(db, 5);
    }
    // Leaves a file that is too short to be a database but not empty, so it must not pass for a
    // new one and be given a fresh header.
    fs::resize_file(path, 100);
    const std::string before = kxtest::ReadBytes(path);
    for (const std::string key : {"", "k"}) {
        Db db(path, key);
        int rc = 0;
        db.Column("SELECT count(*) FROM sqlite_master;", &rc);
        EXPECT_EQ(rc, SQLITE_NOTADB) << "key '" << key << "'";
        EXPECT_EQ(db.Exec("CREATE TABLE x(a);"), SQLITE_NOTADB);
    }
    EXPECT_EQ(kxtest::ReadBytes(path), before);
}

// The index of a WAL (-shm) is plain shared memory: protected files keep their rollback
// journal and say why.
TEST(SqliteCrypt, WalJournalModeIsRefusedForProtectedFiles)
{
    kxtest::TempDir dir;
    {
        Db db(dir / "plain.db");
        EXPECT_EQ(db.Column("PRAGMA journal_mode=WAL;"), "wal") << "plain files are left alone";
    }
    // Under exclusive locking SQLite can run a WAL without shared memory, which is a different
    // route to the same mode, so both have to be refused.
    for (const std::string locking : {"NORMAL", "EXCLUSIVE"}) {
        SCOPED_TRACE(locking);
        const auto path = dir / ("secret-" + locking + ".db");
        Db db(path, "k");
        Fill(db, 5);
        ASSERT_EQ(db.Exec("PRAGMA locking_mode=" + locking + ";"), SQLITE_OK);
        EXPECT_EQ(db.Exec("PRAGMA journal_mode=WAL;"), SQLITE_ERROR);
        EXPECT_STREQ(sqlite3_errmsg(db.Handle()),
                     "WAL journal mode is not available for password-protected files");
        // A refusal must leave the connection usable, still in the default mode and able to write.
        EXPECT_EQ(db.Column("PRAGMA main.journal_mode;"), "delete");
        EXPECT_EQ(db.Exec("INSERT INTO t(txt) VALUES('after');"), SQLITE_OK);
        EXPECT_FALSE(fs::exists(path.string() + "-wal"));
        EXPECT_FALSE(fs::exists(path.string() + "-shm"));
    }
}

// Files as the layer wrote them before data units were always stored whole (password
// "fixture pässwörd"; table t holds rows 1 to 100, each 'row <id> ' followed by 20 + 3 * id
// characters of "abab..."): the committed database, and two commits stopped after their pages
// reached the file, whose hot journals end 56 and 8 bytes into their last unit. A persistent
// journal goes on in the current layout after its rollback.
TEST(SqliteCrypt, FilesFromTheEarlierLayoutOpenAndRollBack)
{
    const fs::path fixtures = SQLITECRYPT_FIXTURES_DIR;
    // The escapes fix the UTF-8 bytes whatever the source encoding; the key is compared as bytes,
    // and the fixtures open with no others.
    const std::string key = "fixture p\xc3\xa4ssw\xc3\xb6rd";
    // Counts only rows whose text equals the rebuilt pattern, so a damaged row lowers the count.
    // For id 1 the tail has 23 characters. The replaced hex string is 240 characters long, so from
    // id 74 on substr returns all of it.
    const std::string rows = "SELECT count(*) || ',' || min(id) || ',' || max(id) FROM t WHERE txt = "
                             "'row ' || id || ' ' || substr(replace(hex(zeroblob(60)), '0', 'ab'), 1, "
                             "20 + 3 * id);";
    kxtest::TempDir dir;
    const struct {
        std::string name;
        std::string journalMode;
    } cases[] = {{"committed.db", "DELETE"},
                 {"hot-update.db", "DELETE"},
                 {"hot-create.db", "DELETE"},
                 {"hot-update.db", "PERSIST"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ", " + c.journalMode);
        // The mode is part of the name because hot-update.db is used twice in one directory, and
        // copy_file fails if the target exists.
        const auto path = dir / (c.journalMode + "-" + c.name);
        const auto journal = path.string() + "-journal";
        fs::copy_file(fixtures / c.name, path);
        // The journal has to lie beside the copy, under the name SQLite looks for, before the
        // first connection opens.
        if (fs::exists(fixtures / (c.name + "-journal")))
            fs::copy_file(fixtures / (c.name + "-journal"), journal);
        {
            Db db(path, key);
            ASSERT_EQ(db.Exec("PRAGMA journal_mode=" + c.journalMode + ";"), SQLITE_OK);
            EXPECT_EQ(db.Column(rows), "100,1,100");
            // The pattern query skips rows that do not match; the plain count shows that there are
            // no extra ones.
            EXPECT_EQ(db.Column("SELECT count(*) FROM t;"), "100");
            EXPECT_EQ(db.Column("SELECT group_concat(name) FROM sqlite_master;"), "t");
            EXPECT_EQ(db.Column("PRAGMA integrity_check;"), "ok");
            // Writes after the recovery; in PERSIST mode this uses the journal file left over from
            // the rollback.
            EXPECT_EQ(db.Exec("INSERT INTO t(txt) VALUES('new'); DELETE FROM t WHERE txt = 'new';"),
                      SQLITE_OK);
        }
        // DELETE removes the journal at the end of a transaction, while PERSIST keeps the file and
        // only invalidates its header.
        EXPECT_EQ(fs::exists(journal), c.journalMode == "PERSIST");
        Db db(path, key);
        EXPECT_EQ(db.Column(rows), "100,1,100");
        EXPECT_EQ(db.Column("PRAGMA integrity_check;"), "ok");
    }
    // A password longer than the hash's block is hashed before use.
    const auto path = dir / "long-password.db";
    fs::copy_file(fixtures / "long-password.db", path);
    std::string longKey;
    for (int i = 0; i < 100; ++i)
        longKey += char('a' + i % 26);
    EXPECT_EQ(Db(path, longKey).Column("SELECT txt FROM t;"), "long password");
}

// Byte-level: random unaligned reads, writes, gaps and truncations of an encrypted file agree
// with a plain model, including tails shorter than one cipher block.
TEST(SqliteCrypt, UnalignedFileAccessMatchesAPlainModel)
{
    kxtest::TempDir dir;
    TempFile temp(dir / "temp.bin");
    ASSERT_EQ(temp.OpenRc(), SQLITE_OK);
    sqlite3_file* file = temp.File();
    // A fixed seed makes a failing step repeatable with the same standard library.
    std::mt19937 rng(7);
    std::vector<unsigned char> model;
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int step = 0; step < 3000; ++step) {
        // Half of the steps write, four in ten read and one in ten truncates.
        const int op = rand(0, 9);
        if (op < 5) {
            // May start up to 700 bytes past the end, which leaves a gap that must read as zeros.
            // With 100 bytes in the model, 50 bytes at offset 300 make it 350 long, with zeros
            // from 100 to 299.
            const int off = rand(0, int(model.size()) + 700);
            const int len = rand(1, 1500);
            std::vector<unsigned char> data(static_cast<size_t>(len));
            for (auto& b : data)
                b = static_cast<unsigned char>(rand(0, 255));
            ASSERT_EQ(file->pMethods->xWrite(file, data.data(), len, off), SQLITE_OK);
            if (model.size() < size_t(off + len))
                model.resize(size_t(off + len), 0);
            std::copy(data.begin(), data.end(), model.begin() + off);
        } else if (op < 9) {
            const int off = rand(0, int(model.size()) + 100);
            const int len = rand(1, 2000);
            // The 0xee filling exposes bytes that xRead fails to set.
            std::vector<unsigned char> got(size_t(len), 0xee);
            const int rc = file->pMethods->xRead(file, got.data(), len, off);
            std::vector<unsigned char> want(size_t(len), 0);
            for (int i = 0; i < len && size_t(off + i) < model.size(); ++i)
                want[size_t(i)] = model[size_t(off + i)];
            // SQLite requires a short read to report itself and to zero the rest of the buffer.
            // With 1000 bytes, reading 200 at offset 900 gives 100 real bytes, 100 zeros and
            // SQLITE_IOERR_SHORT_READ.
            ASSERT_EQ(rc, size_t(off + len) <= model.size() ? SQLITE_OK : SQLITE_IOERR_SHORT_READ)
                << "step " << step;
            ASSERT_EQ(got, want) << "step " << step << " off " << off << " len " << len;
        } else {
            // Never larger than the current size, so this only shrinks the file; 0 empties it.
            const int size = rand(0, int(model.size()));
            ASSERT_EQ(file->pMethods->xTruncate(file, size), SQLITE_OK);
            model.resize(size_t(size));
        }
        sqlite3_int64 size = -1;
        ASSERT_EQ(file->pMethods->xFileSize(file, &size), SQLITE_OK);
        // The reported size must be exact to the byte after each step, however much is stored on
        // disk.
        ASSERT_EQ(size, sqlite3_int64(model.size()));
    }
    // On disk it is not the model.
    const std::string disk = temp.OnDisk().substr(0, model.size());
    // The disk bytes were cut to the model's length, so that extra stored bytes alone cannot make
    // the two differ.
    EXPECT_NE(std::vector<unsigned char>(disk.begin(), disk.end()), model);
}

// Temporary files share one process-wide key: random tweak bytes of each file's own keep equal
// contents at equal offsets apart. A tail shorter than a cipher block is encrypted with its
// whole unit: rewriting it must not show the XOR of old and new bytes, as a repeated
// keystream would.
TEST(SqliteCrypt, TemporaryFilesDifferAndShortTailsRepeatNoKeystream)
{
    kxtest::TempDir dir;
    TempFile a(dir / "a.tmp");
    TempFile b(dir / "b.tmp");
    ASSERT_EQ(a.OpenRc(), SQLITE_OK);
    ASSERT_EQ(b.OpenRc(), SQLITE_OK);
    const std::string page(1024, 'p');
    // Both files get the same bytes at the same offset, so only something particular to each file
    // can make their stored forms differ.
    ASSERT_EQ(a.Write(page, 512), SQLITE_OK);
    ASSERT_EQ(b.Write(page, 512), SQLITE_OK);
    EXPECT_NE(a.OnDisk().substr(512, page.size()), b.OnDisk().substr(512, page.size()));

    TempFile tail(dir / "tail.tmp");
    const std::string first = "AAAAA", second = "BBBBB";
    ASSERT_EQ(tail.Write(first, 0), SQLITE_OK);
    // Has to be read before the second write replaces these bytes.
    const std::string before = tail.OnDisk().substr(0, first.size());
    ASSERT_EQ(tail.Write(second, 0), SQLITE_OK);
    const std::string after = tail.OnDisk().substr(0, second.size());
    std::string cipherXor, plainXor;
    for (size_t i = 0; i < first.size(); ++i) {
        cipherXor += char(before[i] ^ after[i]);
        plainXor += char(first[i] ^ second[i]);
    }
    // With one keystream k used twice, (a ^ k) ^ (b ^ k) equals a ^ b, here five bytes of 0x41 ^
    // 0x42 = 0x03.
    EXPECT_NE(cipherXor, plainXor);
}

} // namespace
