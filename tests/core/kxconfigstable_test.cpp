/*
 * Checks the table of named text values that holds settings inside a SQLite file: its creation,
 * the text form of typed values, the fallback for text that does not convert, copying between
 * databases, and encrypted files. The fixture gives each of its tests a fresh file and two ways
 * in: the settings object under test, and direct SQL on the same connection, which shows or plants
 * rows as they are stored. Tests that need a closed, second or encrypted database set up their
 * own.
 */
#include "core/kxconfigstable.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/kxconfigwrites.h"
#include "core/kxsqlitedb.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

wxString TablePath(const fs::path& p) { return wxString::FromUTF8(p.string()); }

class ConfigsTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(db.Open(TablePath(dir / "settings.lwconfig"), wxString()), 0);
        ASSERT_TRUE(kxCreateConfigsTable(&db));
    }

    // Stores a raw text under key, bypassing the typed writers.
    void Raw(const wxString& key, const wxString& value) { ASSERT_TRUE(cfg.SetValue(key, value)); }
    // Binding the key lets names with quotes match literally. A query that yields no row gives -1,
    // which cannot be mistaken for a count of 0.
    int Rows(const wxString& key)
    {
        wxSQLiteStatement st = db.Prepare("SELECT count(*) FROM configs WHERE name = ?");
        st.Bind(1, key);
        wxSQLiteResultSet set = st.Query();
        return set.Next() ? wxAtoi(set.GetString(0)) : -1;
    }

    // Members are destroyed in reverse order, so the database closes before its folder is removed.
    kxtest::TempDir dir;
    wxSQLiteDatabase db;
    wxCriticalSection section;
    // Declared last because it is given the addresses of db and section. It is built before SetUp
    // opens the database, so constructing it must not need an open connection.
    CKXConfigsTableMan cfg{&db, &section};
};

TEST_F(ConfigsTable, IsCreatedWithTheExactStatementOnce)
{
    // SQLite keeps the text of a CREATE statement as it was written, so the comparison is exact
    // down to the double blanks.
    wxSQLiteResultSet set = db.Query("SELECT sql FROM sqlite_master WHERE name = 'configs'");
    ASSERT_TRUE(set.Next());
    std::string expected = kxConfigsTableCreateSQL;
    expected.pop_back(); // SQLite keeps the statement without its semicolon
    EXPECT_EQ(set.GetString(0).utf8_string(), expected);
    // Spelled out again so that a change to the shared constant is noticed too, not only a
    // difference between constant and file.
    EXPECT_EQ(expected,
              "CREATE TABLE [configs] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,"
              "[name] NVARCHAR(150)  NULL,[value] TEXT  NULL)");
    // Ends the open read before the table is written to again.
    ASSERT_TRUE(set.Finalize());

    cfg.SetString("a", "1");
    EXPECT_TRUE(kxCreateConfigsTable(&db));
    EXPECT_EQ(cfg.GetString("a", ""), "1") << "an existing table is left alone";
    // A null database is answered with false.
    EXPECT_FALSE(kxCreateConfigsTable(nullptr));
}

TEST_F(ConfigsTable, KeysAndValuesWithQuotesRoundTripAndStayOneRow)
{
    // Single and double quotes, a piece of SQL and a non-ASCII letter must all be stored as plain
    // data.
    const wxString keys[] = {"ui.recent'file", "project.\"name\"", "x'); DROP TABLE configs; --",
                             wxString::FromUTF8("caf\xc3\xa9.'n'")};
    for (const wxString& key : keys) {
        SCOPED_TRACE(key.utf8_string());
        const wxString value = key + wxS(" = it's \"quoted\"");
        EXPECT_TRUE(cfg.SetValue(key, value));
        EXPECT_EQ(cfg.GetValue(key), value);
        // The second write to a key has to replace the row. The schema does not make names unique,
        // so an insert would go unnoticed but for the row count.
        EXPECT_TRUE(cfg.SetValue(key, value + "2"));
        EXPECT_EQ(cfg.GetValue(key), value + "2");
        EXPECT_EQ(Rows(key), 1);
    }
    EXPECT_TRUE(db.HasTable("configs"));
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM configs"), 4);
    EXPECT_EQ(cfg.GetValue("missing"), "");
}

// Callers of the void setters learn of a write the file refused from the count.
TEST_F(ConfigsTable, RefusedWritesAreCounted)
{
    cfg.SetString("a", "1");
    cfg.SetJSON(CKXConfigsTableMan::Locked, "b", wxJSONValue(2));
    EXPECT_EQ(kxGetFailedConfigWrites(&cfg), 0);
    // Without the table, writes fail while the connection stays open. One plain setter and one
    // Locked call then raise the count from 0 to 2.
    db.Execute("DROP TABLE configs");
    cfg.SetString("a", "3");
    cfg.SetJSON(CKXConfigsTableMan::Locked, "b", wxJSONValue(4));
    EXPECT_EQ(kxGetFailedConfigWrites(&cfg), 2);
}

TEST_F(ConfigsTable, DuplicateRowsOfOldFilesAreAllUpdated)
{
    // A read takes the first row, so a write has to change both; otherwise the outcome would
    // depend on which row is read.
    ASSERT_EQ(db.Execute("INSERT INTO configs(name, value) VALUES('dup', 'one'), ('dup', 'two')"), 2);
    EXPECT_EQ(cfg.GetValue("dup"), "one");
    EXPECT_TRUE(cfg.SetValue("dup", "both"));
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM configs WHERE name = 'dup' AND value = 'both'"), 2);
}

TEST_F(ConfigsTable, TypedValuesUseTheirStoredEncodings)
{
    cfg.SetBool("b.t", true);
    cfg.SetBool("b.f", false);
    cfg.SetLong("l", -5);
    cfg.SetDouble("d", 1.5f);
    cfg.SetColour("c", wxColour(10, 20, 30));
    cfg.SetRect("r", wxRect(5, 6, 70, 80));
    cfg.SetSize("s", wxSize(640, 480));
    // These texts are what the file holds, so they are compared literally, apart from the getters
    // that read them back further down.
    EXPECT_EQ(cfg.GetValue("b.t"), "true");
    EXPECT_EQ(cfg.GetValue("b.f"), "false");
    EXPECT_EQ(cfg.GetValue("l"), "-5");
    EXPECT_EQ(cfg.GetValue("d"), "1.500000");
    EXPECT_EQ(cfg.GetValue("c"), "rgb(10, 20, 30)");

    wxJSONValue rect;
    ASSERT_EQ(wxJSONReader().Parse(cfg.GetValue("r"), &rect), 0);
    // A rectangle is stored by edge names: x is "left" and y is "top".
    EXPECT_EQ(rect["top"].AsInt(), 6);
    EXPECT_EQ(rect["left"].AsInt(), 5);
    EXPECT_EQ(rect["width"].AsInt(), 70);
    EXPECT_EQ(rect["height"].AsInt(), 80);
    EXPECT_EQ(cfg.GetRect("r", wxRect()), wxRect(5, 6, 70, 80));
    EXPECT_EQ(cfg.GetSize("s", wxSize()), wxSize(640, 480));
    EXPECT_EQ(cfg.GetLong("l", 0), -5);
    EXPECT_EQ(cfg.GetInt("l", 0), -5);
    EXPECT_FLOAT_EQ(cfg.GetDouble("d", 0), 1.5f);
    EXPECT_EQ(cfg.GetColour("c", *wxBLACK), wxColour(10, 20, 30));
    cfg.SetColour("ca", wxColour(10, 20, 30, 128));
    // Alpha is stored as a fraction with three decimals: 128 / 255 is 0.50196, written as 0.502.
    // Reading back gives 0.502 * 255 = 128.01, which returns to 128.
    EXPECT_EQ(cfg.GetValue("ca"), "rgba(10, 20, 30, 0.502)");
    EXPECT_EQ(cfg.GetColour("ca", *wxBLACK), wxColour(10, 20, 30, 128));
}

TEST_F(ConfigsTable, ReadsFallBackToTheDefaultWhenTheTextDoesNotConvert)
{
    // The word "false" in different cases and "0" read as false. Other non-empty text reads as
    // true, even "no" and "off".
    struct {
        const char* stored;
        bool expected;
    } bools[] = {{"false", false}, {"FALSE", false}, {"False", false}, {"0", false},
                 {"no", true},     {"off", true},    {"1", true},      {"true", true}};
    for (const auto& c : bools) {
        Raw("b", c.stored);
        // The default passed in is the opposite of the expected answer, so falling back to it
        // cannot pass for a correct read.
        EXPECT_EQ(cfg.GetBool("b", !c.expected), c.expected) << c.stored;
    }
    // Empty text is treated like a missing key, so the caller's default is returned.
    Raw("empty", "");
    EXPECT_TRUE(cfg.GetBool("empty", true));
    EXPECT_FALSE(cfg.GetBool("missing", false));
    EXPECT_EQ(cfg.GetString("empty", "dflt"), "dflt");

    // The whole text must be a whole number. 99999999999 would fit a 64-bit long but is still
    // refused, because it goes beyond 32 bits.
    for (const char* bad : {"12abc", "1.5", "", "99999999999", "abc"}) {
        Raw("l", bad);
        EXPECT_EQ(cfg.GetLong("l", 77), 77) << bad;
    }
    for (const char* bad : {"x1.5", "1.5x", "1,5"}) {
        Raw("d", bad);
        EXPECT_FLOAT_EQ(cfg.GetDouble("d", 2.5f), 2.5f) << bad;
    }
    const wxRect dflt(1, 2, 3, 4);
    // A rectangle of width 0 is refused although its JSON is well formed, and so are JSON values
    // that are not objects.
    for (const char* bad : {R"({"top":1,"left":2,"width":0,"height":9})", "not json", "null", "[1,2]"}) {
        Raw("r", bad);
        EXPECT_EQ(cfg.GetRect("r", dflt), dflt) << bad;
    }
    // One negative dimension is enough to refuse the whole size; the valid width of 5 is not kept.
    for (const char* bad : {R"({"width":5,"height":-1})", "{\"width\":5", "garbage"}) {
        Raw("s", bad);
        EXPECT_EQ(cfg.GetSize("s", wxSize(9, 9)), wxSize(9, 9)) << bad;
    }
    // Only position may be left out: top and left become 0, while width and height are present and
    // positive.
    Raw("r", R"({"width":10,"height":20})");
    EXPECT_EQ(cfg.GetRect("r", dflt), wxRect(0, 0, 10, 20)) << "missing members read as 0";
    // Refused are a missing component, a component above 255, an alpha above 1, a missing bracket,
    // and a decimal comma, which splits the alpha into two parts.
    for (const char* bad : {"not a colour(", "rgb(1, 2)", "rgb(300, 0, 0)", "rgba(1, 2, 3, 1.5)",
                            "rgb(1, 2, 3", "rgba(1, 2, 3, 0,5)"}) {
        Raw("c", bad);
        EXPECT_EQ(cfg.GetColour("c", *wxRED), *wxRED) << bad;
    }
    // Blanks around the numbers are tolerated, and the hexadecimal form is accepted as well.
    Raw("c", "rgb( 1 ,2,  3 )");
    EXPECT_EQ(cfg.GetColour("c", *wxRED), wxColour(1, 2, 3));
    Raw("c", "#102030");
    EXPECT_EQ(cfg.GetColour("c", *wxRED), wxColour(0x10, 0x20, 0x30));
    // There is no default to fall back on here, so text that does not parse gives an invalid
    // value.
    for (const char* bad : {"garbage", "{\"a\": @}"}) {
        Raw("j", bad);
        EXPECT_FALSE(cfg.GetJSONValue("j").IsValid()) << bad;
    }
}

TEST_F(ConfigsTable, DateTimesAreDosNumbersOrFreeText)
{
    const wxDateTime when(14, wxDateTime::Dec, 2026, 9, 30, 41);
    cfg.SetDateTime("t", when);
    // 2026-12-14 09:30:40 local as a DOS date-time.
    const unsigned dos = (2026u - 1980) << 25 | 12u << 21 | 14u << 16 | 9u << 11 | 30u << 5 | 20u;
    EXPECT_EQ(cfg.GetValue("t"), wxString::Format("%u", dos));
    EXPECT_EQ(cfg.GetDateTime("t", wxDateTime()), wxDateTime(14, wxDateTime::Dec, 2026, 9, 30, 40));

    // Text that is not a plain number is parsed as a written date, and seconds are then kept
    // exactly.
    Raw("t", "2021-03-04 05:06:07");
    EXPECT_EQ(cfg.GetDateTime("t", wxDateTime()), wxDateTime(4, wxDateTime::Mar, 2021, 5, 6, 7));
    const wxDateTime dflt(1, wxDateTime::Jan, 2000);
    // 4294967296 is one more than 32 bits can hold, so it is refused and not cut down to 0.
    for (const char* bad : {"5", "not a date", "4294967296"}) { // 5: day and month 0
        Raw("t", bad);
        EXPECT_EQ(cfg.GetDateTime("t", dflt), dflt) << bad;
    }
}

TEST_F(ConfigsTable, JsonValuesKeepUnsignedNumbers)
{
    wxJSONValue value(wxJSONTYPE_OBJECT);
    value["name"] = "it's";
    // An unsigned value is written with a plus sign, here +3, which lets the reader restore it as
    // unsigned.
    value["count"] = 3u;
    // Assigning to index 1 of an empty list also creates index 0, which is stored as null.
    value["list"][1] = -2;
    EXPECT_TRUE(cfg.SetJSON("j", value));
    EXPECT_EQ(cfg.GetValue("j"), R"({"name":"it's","count":+3,"list":[null,-2]})");
    const wxJSONValue back = cfg.GetJSON("j");
    EXPECT_TRUE(back["count"].IsUInt64());
    EXPECT_EQ(back["list"][1].AsInt(), -2);
    // Writing the parsed value again must give the same text, so repeated load and save cycles do
    // not alter it.
    cfg.SetJSON(CKXConfigsTableMan::Locked, "j2", back);
    EXPECT_EQ(cfg.GetValue("j2"), cfg.GetValue("j"));
    EXPECT_FALSE(cfg.GetJSON("missing").IsValid());
}

TEST_F(ConfigsTable, NumbersIgnoreTheLocale)
{
    // Under this locale the C library prints and reads a comma as the decimal separator, which
    // would break numbers in the file if the conversions followed it.
    kxtest::DecimalCommaLocale locale;
    if (!locale.Built())
        GTEST_SKIP() << "cannot build a de_DE locale";
    ASSERT_TRUE(locale.Switch());
    char probe[16];
    // Proves that the locale really took effect. Without this, the test could pass while still
    // running with a decimal point.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    cfg.SetDouble("d", 2.25f);
    const wxString stored = cfg.GetValue("d");
    const float back = cfg.GetDouble("d", 0);
    // 64 / 255 is 0.25098, stored as 0.251, and 0.251 * 255 = 64.005 leads back to 64.
    cfg.SetColour("c", wxColour(1, 2, 3, 64));
    const wxString colour = cfg.GetValue("c");
    const wxColour colourBack = cfg.GetColour("c", *wxBLACK);
    Raw("d2", "1,5");
    const float comma = cfg.GetDouble("d2", 9);
    // The results are gathered first and checked only after the old locale is back, so a failing
    // assertion cannot leave the function while the comma is in force.
    locale.Restore();
    ASSERT_STREQ(probe, "1,5");
    EXPECT_EQ(stored, "2.250000");
    EXPECT_FLOAT_EQ(back, 2.25f);
    EXPECT_EQ(colour, "rgba(1, 2, 3, 0.251)");
    EXPECT_EQ(colourBack, wxColour(1, 2, 3, 64));
    EXPECT_FLOAT_EQ(comma, 9) << "a decimal comma is not a number in the file";
}

TEST(ConfigsTableClosed, ClosedConnectionWritesNothingAndReadsDefaults)
{
    wxSQLiteDatabase db;
    wxCriticalSection section;
    // The database is never opened. Writes are refused and reads give the caller's default, or an
    // empty or invalid value where there is none.
    CKXConfigsTableMan cfg(&db, &section);
    EXPECT_FALSE(cfg.SetValue("k", "v"));
    cfg.SetLong("k", 5);
    EXPECT_EQ(cfg.GetLong("k", 9), 9);
    EXPECT_EQ(cfg.GetValue("k"), "");
    EXPECT_FALSE(cfg.GetJSON("k").IsValid());
    // The two are the SetValue call and the SetLong call; the failed reads do not count.
    EXPECT_EQ(kxGetFailedConfigWrites(&cfg), 2) << "each refused write is counted";
}

TEST(ConfigsTableCopy, CopiesEveryRowWithItsId)
{
    kxtest::TempDir dir;
    wxSQLiteDatabase src, dst;
    ASSERT_EQ(src.Open(TablePath(dir / "a.db"), wxString()), 0);
    ASSERT_EQ(dst.Open(TablePath(dir / "b.db"), wxString()), 0);
    ASSERT_TRUE(kxCreateConfigsTable(&src));
    ASSERT_TRUE(kxCreateConfigsTable(&dst));
    // A row that exists only in the target shows that copying replaces the content and does not
    // merge it.
    ASSERT_EQ(dst.Execute("INSERT INTO configs(name, value) VALUES('old', 'x')"), 1);

    EXPECT_TRUE(kxCopyConfigsTable(&dst, &src));
    EXPECT_EQ(dst.QueryInt("SELECT count(*) FROM configs"), 0) << "an empty source empties";

    // The ids 7 and 9 leave gaps, so rows renumbered on the way would be noticed. The doubled
    // quote is SQL for a single one inside the text.
    ASSERT_EQ(src.Execute("INSERT INTO configs(id, name, value) VALUES(7, 'a''b', 'v'),"
                          " (9, 'n', NULL)"),
              2);
    EXPECT_TRUE(kxCopyConfigsTable(&dst, &src));
    wxSQLiteResultSet rows = dst.Query("SELECT id, name, value FROM configs ORDER BY id");
    wxString seen;
    while (rows.Next())
        seen << rows.GetString(0) << ":" << rows.GetString(1) << "=" << rows.GetString(2, "NULL") << ";";
    // The query would show "NULL" for a null column. The blank after "n=" means that the source's
    // NULL arrives as empty text.
    EXPECT_EQ(seen, "7:a'b=v;9:n=;");

    // -1000 is the failure answer of these calls. Other results are accepted, because the number
    // returned for a DROP does not matter here.
    ASSERT_NE(dst.Execute("DROP TABLE configs"), -1000);
    EXPECT_FALSE(kxCopyConfigsTable(&dst, &src));
}

// A backup or save-as must not take a source it cannot read for an empty one.
TEST(ConfigsTableCopy, UnreadableSourceIsAFailure)
{
    kxtest::TempDir dir;
    wxSQLiteDatabase src, dst;
    ASSERT_EQ(src.Open(TablePath(dir / "a.db"), wxString()), 0);
    ASSERT_EQ(dst.Open(TablePath(dir / "b.db"), wxString()), 0);
    ASSERT_TRUE(kxCreateConfigsTable(&dst));
    EXPECT_FALSE(kxCopyConfigsTable(&dst, &src)) << "no configs table in the source";

    ASSERT_TRUE(kxCreateConfigsTable(&src));
    ASSERT_EQ(src.Execute("INSERT INTO configs(name, value) VALUES('k', 'v')"), 1);
    // Encrypts the existing file in place. Its connection is then closed, so the next one has to
    // get by with its own password.
    ASSERT_EQ(src.ChangeKey("pw"), 0);
    src.Close();
    wxSQLiteDatabase locked;
    // Opening succeeds even with the wrong password, since the key is not tested until the file is
    // read. The copy itself therefore has to notice the failure.
    ASSERT_EQ(locked.Open(TablePath(dir / "a.db"), "wrong"), 0);
    EXPECT_FALSE(kxCopyConfigsTable(&dst, &locked)) << "the wrong password";
}

// A password-protected project keeps its settings unreadable and gives them back with the key.
TEST(ConfigsTableEncrypted, SettingsOfAnEncryptedFileNeedTheKey)
{
    kxtest::TempDir dir;
    const fs::path file = dir / "project.lwproj";
    wxCriticalSection section;
    const wxString keys[] = {"timeline.scale", "project.title", "o'brien.note"};
    {
        // The inner scope closes the connection before the raw bytes of the file are read.
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(TablePath(file), "pw"), 0);
        // Creating the table and storing the three values happen in one transaction, so they reach
        // the file together at the commit.
        ASSERT_EQ(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), 0);
        ASSERT_TRUE(kxCreateConfigsTable(&db));
        CKXConfigsTableMan cfg(&db, &section);
        for (const wxString& key : keys)
            cfg.SetString(key, "plaintext-value-of-" + key);
        ASSERT_NE(db.CommitTransaction(), -1000);
    }
    const std::string bytes = kxtest::ReadBytes(file);
    // Neither names nor values may appear, so the table as a whole has to be encrypted and not
    // just its value column.
    for (const wxString& key : keys) {
        EXPECT_EQ(bytes.find(key.utf8_string()), std::string::npos);
        EXPECT_EQ(bytes.find("plaintext-value-of-"), std::string::npos);
    }
    // "PW" differs from the right password only in case, which must be enough to keep the file
    // closed.
    for (const wxString& wrong : {wxString(), wxString("PW")}) {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(TablePath(file), wrong), 0);
        EXPECT_EQ(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), -1000);
        // With a wrong key the file's start does not decode to a SQLite header, so SQLite reports
        // that it is not a database. The settings object does not pass this on to its reader, who
        // simply gets the default.
        EXPECT_EQ(db.GetErrorCode(), SQLITE_NOTADB);
        CKXConfigsTableMan cfg(&db, &section);
        EXPECT_EQ(cfg.GetString(keys[0], "dflt"), "dflt");
    }
    // A new connection with the right key shows that the earlier failed attempts did not damage
    // the file.
    wxSQLiteDatabase db;
    ASSERT_EQ(db.Open(TablePath(file), "pw"), 0);
    CKXConfigsTableMan cfg(&db, &section);
    for (const wxString& key : keys)
        EXPECT_EQ(cfg.GetString(key, ""), "plaintext-value-of-" + key);
}

} // namespace
