// Backup, recovery, integrity check, vacuum, plain copy, upgrade of older files, template
// variables and slide import, on real project files.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxlanguage.h"
#include "core/kxsqlitedb.h"
#include "core/kxtextutils.h"
#include "core/kxuuid.h"
#include "model/objects/kxcontrol.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolimage.h"
#include "model/library/kxtemplatemanager.h"
#include "model/base/kxprogress.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectupgrade.h"
#include "model/resources/kxresourceitem.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxcursorpath.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstylestable.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// The path goes over as UTF-8 bytes, so names outside ASCII survive the step from std::filesystem
// to wxWidgets whatever the current locale is.
wxString LifecyclePath(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Binary mode keeps each byte as stored, which the whole-file comparisons below depend on. A file
// that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison with the expected bytes and not as an exception.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the bytes can be read back or imported at once. The folder must exist
// already.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns a bare pointer that the tests hand to AddSlide and never delete themselves.
CKXSlide* NewSlide(const wxString& name)
{
    auto* slide = new CKXSlide();
    slide->SetName(name);
    return slide;
}

// Reads a file behind its project's back: what has been committed.
struct Peek
{
    // Opens a second connection of its own, so it sees none of the changes the project still holds
    // in its open transaction. The result of the open is not checked here: with a wrong key it is
    // the query that fails, and Int then gives -1000.
    explicit Peek(const fs::path& path, const wxString& key = wxString()) { db.Open(LifecyclePath(path), key); }
    std::vector<std::string> Column(const char* sql)
    {
        // Takes the first column of each row in the order the query gives. SQL NULL comes back as
        // "<null>", so an expectation can tell it from an empty text.
        std::vector<std::string> values;
        wxSQLiteResultSet rows = db.Query(sql);
        while (rows.Next())
            values.push_back(rows.GetString(0, "<null>").utf8_string());
        return values;
    }
    // A count can never be -1000, so that value in an expectation means that the query itself
    // failed, for instance on a file opened without its password.
    int Int(const char* sql) { return db.QueryInt(sql); }
    wxSQLiteDatabase db;
};

// Lists the slides the project has in memory, in their order, saved or not; Peek is the
// counterpart for what is on disk.
std::vector<std::string> Names(CKXProject& project)
{
    std::vector<std::string> names;
    for (CKXSlide* slide : project.GetSlideList())
        names.push_back(slide->GetName().utf8_string());
    return names;
}

// Agrees to go on while the reported value is below 50 and asks to stop from 50 on, so the request
// comes in the middle of the work and not before it starts.
class Stop : public CKXProgressManager
{
public:
    bool UpdateProgress(int value, const wxString&) override { return value < 50; }
};

// Each test gets a fresh home and a fresh work folder. Both are members, so they exist before
// SetUp reads the settings and are removed after TearDown has destroyed the settings singleton,
// which therefore never outlives the folder it was set up in.
class Lifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        // Anything above 4 KB is kept beside the file, so both kinds of data are covered.
        KXSingleton<KXConfig>::Get()->GetConfigTable()->SetLong("preferences.max_file_size", 4096);
    }
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    // Makes a source file of size bytes, all the first letter of the name, and imports it. With
    // the limit of 4096 set above, ("big", 9000) becomes 9000 times 'b' kept beside the project,
    // while ("r0", 4000) stays inside the database. The check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    CKXResourceItemInfo* AddResource(CKXProject& project, const std::string& name, std::size_t size)
    {
        const fs::path source = m_dir / (name + ".bin");
        WriteFile(source, std::string(size, name[0]));
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        item->SetName(name);
        item->SetFormat("bin");
        EXPECT_TRUE(project.GetResourcesTable()->AddItem(item, LifecyclePath(source), false));
        return item;
    }
    // The style gets its uuid before it is added; the tests for recovery and import compare that
    // uuid to tell that a style in another project is the same one.
    CKXBaseStyle* AddStyle(CKXProject& project, const wxString& name)
    {
        auto* style = new CKXBaseStyle(kxBASESTYLE_GENERAL);
        style->SetName(name);
        style->SetUuid(kxNewUuid());
        EXPECT_TRUE(project.GetStylesTable()->AddBaseStyle(style));
        return style;
    }
    // What the document does at open: a copy of the file as the backup.
    void StartBackup(CKXProject& project, const fs::path& backup)
    {
        // This copies the file on disk, so it must follow a Save: slides added since then would be
        // missing from the copy until the next Backup. The path is set last, once there is a file
        // for it to name.
        fs::copy_file(project.GetFilePath().utf8_string(), backup, fs::copy_options::overwrite_existing);
        project.SetBackupPath(LifecyclePath(backup));
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
};

} // namespace

// Walks one project through the whole life of a backup: save, back up changes, change the
// password, recover, refuse bad targets, fail half-way, and finally delete the backup. The steps
// build on each other, so the expected slide names and file counts depend on this order.
TEST_F(Lifecycle, BackupFollowsTheProjectAndRecoversIntoAFileThatOpens)
{
    const fs::path path = m_dir / "demo.lwproj";
    const fs::path backup = m_dir / "demo.bak.lwproj";
    CKXProject project;
    ASSERT_EQ(project.Create(LifecyclePath(path), false, "Demo", wxString()), 0);
    EXPECT_EQ(project.Backup(), 0) << "no backup path yet: nothing to do";
    project.AddSlide(NewSlide("A"));
    project.AddSlide(NewSlide("B"));
    AddResource(project, "small", 1000);
    ASSERT_EQ(project.Save(), 0);
    StartBackup(project, backup);

    // Changes after the save reach the backup and not the project file.
    project.GetSlide(0)->SetName("A2");
    project.GetSlide(0)->SetChanged();
    project.AddSlide(NewSlide("C"));
    // 9000 bytes is over the limit of 4096, so this one gets a file name of its own; "small" with
    // 1000 bytes stays in the database. Backup and recovery have to carry both.
    CKXResourceItemInfo* big = AddResource(project, "big", 9000);
    ASSERT_FALSE(big->GetFile().empty()) << "kept beside the file";
    CKXBaseStyle* style = AddStyle(project, "callout");
    ASSERT_EQ(project.Backup(), 0);
    EXPECT_FALSE(style->NeedsBackup());
    {
        // Both connections close at the end of this block, before the next Backup has to write to
        // the same file.
        Peek peek(backup);
        EXPECT_EQ(peek.Column("SELECT name FROM slides ORDER BY [index];"),
                  (std::vector<std::string>{"A2", "B", "C"}));
        EXPECT_EQ(peek.Int("SELECT COUNT(*) FROM resources;"), 2);
        EXPECT_EQ(peek.Int("SELECT COUNT(*) FROM basestyles;"), 1);
        EXPECT_EQ(peek.Column("SELECT kxversion FROM projects;"), std::vector<std::string>{"4.1.0"});
        // The project file still has the two slides of the last save: Backup commits to the backup
        // alone and does not save the project on the way.
        Peek own(path);
        EXPECT_EQ(own.Column("SELECT name FROM slides ORDER BY [index];"),
                  (std::vector<std::string>{"A", "B"}));
    }
    // The folder for external files is the file name without its extension plus "_files", so
    // demo.bak.lwproj has demo.bak_files, apart from the demo_files folder of the project itself.
    EXPECT_EQ(ReadFile(m_dir / "demo.bak_files" / big->GetFile().utf8_string()), std::string(9000, 'b'));
    EXPECT_FALSE(project.GetSlide(1)->IsChangedSinceBackup());

    // A new password reaches the backup with the next backup.
    ASSERT_EQ(project.SetPassword("secret"), 0);
    ASSERT_EQ(project.Backup(), 0);
    EXPECT_EQ(Peek(backup, "secret").Int("SELECT COUNT(*) FROM slides;"), 3);
    // The same query without the password fails, which shows that the backup was really encrypted
    // anew and does not merely accept the new key.
    EXPECT_EQ(Peek(backup).Int("SELECT COUNT(*) FROM slides;"), -1000);

    // Nothing here creates "out", so Recover has to make the missing folder itself.
    const fs::path recovered = m_dir / "out" / "recovered.lwproj";
    ASSERT_EQ(project.Recover(LifecyclePath(recovered)), 0);
    EXPECT_EQ(project.GetFilePath(), LifecyclePath(path)) << "still bound to its own file";
    CKXProject reopened;
    ASSERT_EQ(reopened.Open(LifecyclePath(recovered), "secret"), 0);
    EXPECT_TRUE(reopened.CheckIntegrity());
    EXPECT_EQ(Names(reopened), (std::vector<std::string>{"A2", "B", "C"}));
    ASSERT_EQ(reopened.GetResourcesTable()->GetItems().size(), 2u);
    // The lookup uses the id from the original project: recovery keeps ids as well as uuids,
    // because slides refer to resources by id.
    CKXResourceItemInfo* copy = reopened.GetResourcesTable()->GetItemById(big->GetId());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetUuid(), big->GetUuid());
    EXPECT_EQ(ReadFile(m_dir / "out" / "recovered_files" / copy->GetFile().utf8_string()),
              std::string(9000, 'b'));
    ASSERT_NE(reopened.GetStylesTable()->GetBaseStyleById(style->GetId()), nullptr);
    EXPECT_EQ(reopened.GetStylesTable()->GetBaseStyleById(style->GetId())->GetUuid(), style->GetUuid());

    // Neither an open project's file nor this project's own is ever replaced.
    const std::string before = ReadFile(recovered);
    // Here reopened still has the recovered file open, and the next call names the project's own
    // file. Both give the same code, and the byte comparison shows that the refusal came before
    // anything was written.
    EXPECT_EQ(project.Recover(LifecyclePath(recovered)), kxERR_ACCESS_DENIED);
    EXPECT_EQ(project.Recover(LifecyclePath(path)), kxERR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(recovered), before);
    // Until this close the target counts as open and would be refused for that reason, so the
    // failure tested next could not be told from the one above.
    reopened.Close(false);

    // A recovery that fails part-way (an external file gone after the slides are written)
    // leaves the target as it was and no temporary file.
    project.AddSlide(NewSlide("D"));
    const fs::path external = m_dir / "demo_files" / big->GetFile().utf8_string();
    const fs::path aside = m_dir / "aside";
    // Moving the file away makes the copy of the external data fail although the database part is
    // intact. It is moved back right after, since the later recovery needs it.
    fs::rename(external, aside);
    EXPECT_EQ(project.Recover(LifecyclePath(recovered)), kxERR_ACCESS_DENIED);
    fs::rename(aside, external);
    EXPECT_EQ(ReadFile(recovered), before);
    // Directories are not counted, so recovered_files does not matter and the one file left must
    // be recovered.lwproj. A temporary file left over would make it 2.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(m_dir / "out"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);

    // Recovery only reports its progress: an answer to stop is not taken, the file is written.
    Stop stop;
    project.SetProgressManager(&stop);
    EXPECT_EQ(project.Recover(LifecyclePath(recovered)), 0);
    // The project was declared before stop and is destroyed after it, so it must let go of the
    // pointer here.
    project.SetProgressManager(nullptr);
    {
        CKXProject again;
        ASSERT_EQ(again.Open(LifecyclePath(recovered), "secret"), 0);
        EXPECT_EQ(Names(again), (std::vector<std::string>{"A2", "B", "C", "D"}));
    }

    // Adding twice must leave one entry, which the size check below confirms. Its name is "demo",
    // as in the file name, while the project itself was created as "Demo".
    project.AddToBackupList();
    project.AddToBackupList();
    wxJSONValue list;
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(ReadFile(KXSingleton<KXConfig>::Get()
                                                                   ->GetBackupLogFile()
                                                                   .utf8_string())),
                                   &list),
              0);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list[0]["name"].AsString(), "demo");
    project.RemoveFromBackupList();
    // Removes the backup together with its folder of external files; the two checks that follow
    // cover one each.
    project.DeleteBackupFile();
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_FALSE(fs::exists(m_dir / "demo.bak_files"));
}

// A backup can fail after slides and resources have been handled. The changed marks may then be
// cleared only once everything is committed, or the next backup would skip these changes and the
// backup file would stay behind for good.
TEST_F(Lifecycle, AFailedBackupKeepsItsChangesForTheNextOne)
{
    const fs::path path = m_dir / "flags.lwproj";
    const fs::path backup = m_dir / "flags.bak.lwproj";
    CKXProject project;
    ASSERT_EQ(project.Create(LifecyclePath(path), false, "Flags", wxString()), 0);
    project.AddSlide(NewSlide("A"));
    ASSERT_EQ(project.Save(), 0);
    StartBackup(project, backup);
    // Puts a row into the project's own table so that Backup has a capture script to copy; without
    // one the trigger below would never fire.
    ASSERT_NE(project.GetDatabase()->Execute(
                  "INSERT INTO [capturescripts] ([script]) VALUES ('{}');"),
              -1000);
    {
        Peek peek(backup);
        // The trigger lives in the backup file and aborts each insert into this one table, so the
        // backup fails at a known step while the project itself works normally.
        ASSERT_NE(peek.db.Execute("CREATE TRIGGER [refuse] BEFORE INSERT ON [capturescripts] "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
                  -1000);
    }
    project.GetSlide(0)->SetName("A2");
    project.GetSlide(0)->SetChanged();
    CKXResourceItemInfo* item = AddResource(project, "pic", 100);

    EXPECT_EQ(project.Backup(), kxERR_COPY_CAPTURESCRIPTS);
    EXPECT_TRUE(project.GetSlide(0)->IsChangedSinceBackup());
    EXPECT_TRUE(item->NeedsBackup());
    // The slide still has its old name in the backup: what was written before the failing step has
    // been rolled back with it.
    EXPECT_EQ(Peek(backup).Column("SELECT name FROM slides;"), std::vector<std::string>{"A"});

    // The temporary Peek closes its connection at the end of the statement, so the backup file is
    // free again for the next call.
    ASSERT_NE(Peek(backup).db.Execute("DROP TRIGGER [refuse];"), -1000);
    // Nothing is marked as changed again before this call. That "A2" and the resource arrive now
    // shows that the marks of the failed attempt were kept.
    ASSERT_EQ(project.Backup(), 0);
    EXPECT_EQ(Peek(backup).Column("SELECT name FROM slides;"), std::vector<std::string>{"A2"});
    EXPECT_EQ(Peek(backup).Int("SELECT COUNT(*) FROM resources;"), 1);
    EXPECT_FALSE(item->NeedsBackup());
}

// Damages pages that opening does not touch, so the project loads normally and the damage comes to
// light in CheckIntegrity. From then on the project must refuse to write its file, while Recover
// can still bring the slides into a new one.
TEST_F(Lifecycle, AFileFoundDamagedIsReportedWithItsCodeAndNeverSavedOver)
{
    const fs::path path = m_dir / "damaged.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(LifecyclePath(path), false, "Damaged", wxString()), 0);
        project.AddSlide(NewSlide("A"));
        ASSERT_EQ(project.Save(), 0);
        // Pages of a large table behind the ones the open reads.
        wxSQLiteDatabase* db = project.GetDatabase();
        ASSERT_NE(db->Execute("CREATE TABLE [filler] ([a] TEXT); CREATE INDEX [fa] ON [filler] ([a]);"), -1000);
        // 4000 rows plus an index over them fill enough pages for the damage to land in this table
        // and away from the project's own data. The statements run in the transaction the project
        // holds, so the next Save commits them.
        ASSERT_NE(db->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 4000) INSERT INTO filler SELECT printf('row %08d', i) FROM n;"),
                  -1000);
        ASSERT_EQ(project.Save(), 0);
        EXPECT_TRUE(project.CheckIntegrity());
        project.Close(false);
    }
    std::string bytes = ReadFile(path);
    const std::size_t page = 4096;
    // Guards the loop below: the damage ends at page 32, so with more than 40 pages both pages lie
    // well inside the file and its length does not change.
    ASSERT_GT(bytes.size(), 40 * page);
    // Overwrites two whole pages, bytes 122880 up to 131071, with a running pattern that fits no
    // valid page structure.
    for (std::size_t i = 30 * page; i < 32 * page; ++i)
        bytes[i] = static_cast<char>(i * 13);
    WriteFile(path, bytes);

    CKXProject project;
    ASSERT_EQ(project.Open(LifecyclePath(path), wxString()), 0);
    kxtest::ScopedCapture capture;
    int code = 0;
    EXPECT_FALSE(project.CheckIntegrity(&code));
    // SQLite keeps the primary result code in the low eight bits and adds details above them. 11
    // is SQLITE_CORRUPT, so the mask accepts its extended codes too.
    EXPECT_EQ(code & 0xff, 11);
    EXPECT_TRUE(capture.log.Contains("CKXProject::CheckIntegrity: (11)"));

    // The file read whole, yet a save would free the damaged pages and lose what they hold.
    project.AddSlide(NewSlide("B"));
    EXPECT_EQ(project.Save(), kxERR_DAMAGED_FILE);
    EXPECT_EQ(project.Vacuum(), kxERR_DAMAGED_FILE);
    // The refusal covers a copy to a new path as well, not just writing over the damaged file.
    // Recover is the one way out that stays open.
    EXPECT_EQ(project.CopyTo(LifecyclePath(m_dir / "elsewhere.lwproj")), kxERR_DAMAGED_FILE);
    const fs::path recovered = m_dir / "recovered.lwproj";
    ASSERT_EQ(project.Recover(LifecyclePath(recovered)), 0);
    // Closing with a save fails with the same code, so a caller has to close without one, as the
    // next line does, to let go of the file.
    EXPECT_EQ(project.Close(true), kxERR_DAMAGED_FILE);
    project.Close(false);
    EXPECT_EQ(ReadFile(path), bytes) << "not a byte written";

    CKXProject copy;
    ASSERT_EQ(copy.Open(LifecyclePath(recovered), wxString()), 0);
    EXPECT_TRUE(copy.CheckIntegrity());
    // "B" was added after the damage was found and was never saved, so the recovered file has the
    // slides as they were in memory.
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"A", "B"}));
}

// First makes the save inside Vacuum fail and checks that nothing reaches the disk, then removes
// the obstacle and checks that deleted resources really give their space back.
TEST_F(Lifecycle, VacuumStopsAtAFailedSaveAndShrinksOtherwise)
{
    const fs::path path = m_dir / "shrink.lwproj";
    CKXProject project;
    ASSERT_EQ(project.Create(LifecyclePath(path), false, "Shrink", wxString()), 0);
    project.AddSlide(NewSlide("A"));
    // This is the one resource that survives. The forty others of 4000 bytes stay under the limit
    // and so sit in the database, about 160000 bytes that the vacuum can free.
    CKXResourceItemInfo* item = AddResource(project, "blob", 3000);
    for (int i = 0; i < 40; ++i)
        AddResource(project, "r" + std::to_string(i), 4000);
    ASSERT_EQ(project.Save(), 0);

    wxSQLiteDatabase* db = project.GetDatabase();
    // Set on the project's own connection, the trigger aborts the update of the project row, so
    // the save fails although the slide could be written.
    ASSERT_NE(db->Execute("CREATE TRIGGER [refuse] BEFORE UPDATE ON [projects] "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
              -1000);
    project.GetSlide(0)->SetName("A2");
    project.GetSlide(0)->SetChanged();
    EXPECT_EQ(project.Vacuum(), kxERR_UPDATE_PROJECT_ROW);
    EXPECT_EQ(Peek(path).Column("SELECT name FROM slides;"), std::vector<std::string>{"A"})
        << "nothing committed after the failed save";
    // The trigger itself is not in the file either: the transaction it was created in is still
    // uncommitted after the failure.
    EXPECT_EQ(Peek(path).Int("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger';"), 0);
    // Dropping a trigger that does not exist is an error in SQLite, so success here also shows
    // that the failed save did not roll back what the connection had done before it.
    ASSERT_NE(db->Execute("DROP TRIGGER [refuse];"), -1000);

    for (const auto& [id, each] : project.GetResourcesTable()->GetItems()) {
        if (each.get() != item) {
            each->SetDeleted(true);
            each->SetModified(true);
        }
    }
    const auto sizeBefore = fs::file_size(path);
    ASSERT_EQ(project.Vacuum(), 0);
    // Deleting rows only leaves free pages inside a SQLite file; a size below half shows that the
    // file was rebuilt without them.
    EXPECT_LT(fs::file_size(path), sizeBefore / 2);
    EXPECT_FALSE(project.IsSavedSinceOpen());
    EXPECT_EQ(Peek(path).Column("SELECT name FROM slides;"), std::vector<std::string>{"A2"});
    EXPECT_EQ(Peek(path).Int("SELECT COUNT(*) FROM resources;"), 1);
    EXPECT_FALSE(db->IsAutoCommit()) << "a new transaction is held";
    // A second run with nothing to save or to free must succeed as well.
    EXPECT_EQ(project.Vacuum(), 0);
}

// CopyFileTo copies the saved file and not the project in memory, and the project must be usable
// afterwards as if nothing had happened: storage open, transaction held, unsaved slide still there
// to be saved.
TEST_F(Lifecycle, CopyFileToTakesTheCommittedStateAndSparesOpenFiles)
{
    const fs::path path = m_dir / "template.lwproj";
    const fs::path other = m_dir / "other.lwproj";
    CKXProject project;
    ASSERT_EQ(project.Create(LifecyclePath(path), false, "Template", wxString()), 0);
    project.AddSlide(NewSlide("A"));
    CKXResourceItemInfo* big = AddResource(project, "big", 9000);
    ASSERT_EQ(project.Save(), 0);
    project.AddSlide(NewSlide("unsaved"));

    bool ok = false;
    const fs::path copy = m_dir / "copy.lwproj";
    ASSERT_EQ(project.CopyFileTo(LifecyclePath(copy), ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Peek(copy).Column("SELECT name FROM slides;"), std::vector<std::string>{"A"});
    EXPECT_EQ(ReadFile(m_dir / "copy_files" / big->GetFile().utf8_string()), std::string(9000, 'b'));
    EXPECT_TRUE(project.IsStorageOpen());
    // Autocommit off means that a transaction is open again, which the project needs to hold back
    // its changes until the next Save.
    EXPECT_FALSE(project.GetDatabase()->IsAutoCommit());
    ASSERT_EQ(project.Save(), 0);

    CKXProject open;
    ASSERT_EQ(open.Create(LifecyclePath(other), false, "Other", wxString()), 0);
    ASSERT_EQ(open.Save(), 0);
    const std::string before = ReadFile(other);
    // The result has two parts: a target that is open in some project, or is the project's own
    // file, gives the return code 0 with ok set to false. A caller that looks at the code alone
    // would take the skipped copy for a done one.
    ASSERT_EQ(project.CopyFileTo(LifecyclePath(other), ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFile(other), before);
    EXPECT_EQ(project.CopyFileTo(LifecyclePath(path), ok), 0);
    EXPECT_FALSE(ok);

    EXPECT_FALSE(project.GetFileSizeText().empty());
}

namespace {

// The tables of project files as older versions wrote them: no "others" column, resources
// without uuids, and (for 2.x) no base styles, settings or capture scripts.
void MakeOldFile(const fs::path& path, const char* storedVersion, bool withUuids, bool withStyles)
{
    wxSQLiteDatabase db;
    ASSERT_EQ(db.Open(LifecyclePath(path), wxString()), 0);
    // Its cursor shows the user's library picture the file keeps (id 2000).
    const wxString slide = [] {
        // The slide text has to be made inside the lambda, while the picture the cursor points to
        // still exists. The text refers to the picture by its id alone, so the picture needs no
        // data here.
        CKXSlide s;
        CKXResourceItemInfo picture(kxRESOURCE_IMAGE, 0);
        picture.SetId(2000);
        auto path = std::make_unique<CKXCursorPath>();
        path->InsertNewCursor(wxPoint(1, 1), -1)->SetImage(&picture);
        s.SetCursorPath(std::move(path));
        return s.ToJSONText();
    }();
    // The first %s adds the uuid column or nothing, the second is the stored version. Neither
    // resource is given a uuid even when the column exists, so the upgrade has to fill them in
    // both cases. The 5 and 2 bytes of data make the two rows easy to tell apart later.
    const wxString sql = wxString::Format(
        "CREATE TABLE [projects] ([id] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,[name] NVARCHAR(255),"
        "[description] TEXT,[author] NVARCHAR(255),[copyright] NVARCHAR(255),[homepage] NVARCHAR(1023),"
        "[created] TIMESTAMP,[modified] TIMESTAMP,[lastsavedby] NVARCHAR(255),[kxversion] NVARCHAR(30),"
        "[width] INTEGER,[height] INTEGER,[bgcolor] NCHAR(7));"
        "CREATE TABLE [slides] ([id] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,[proj_id] INTEGER NULL,"
        "[index] INTEGER NULL,[name] NVARCHAR(255) NULL,[contents] TEXT NULL,[thumbnail] BLOB NULL);"
        "CREATE TABLE [resources] ([id] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,[name] NVARCHAR(255) NULL,"
        "[deleted] BOOLEAN DEFAULT 0 NULL,[type] INTEGER NULL,[subtype] INTEGER NULL,[groupid] INTEGER NULL,"
        "[hint] TEXT NULL,[data] BLOB NULL%s);"
        "INSERT INTO [projects] ([name], [kxversion], [width], [height], [bgcolor]) "
        "VALUES ('Old', '%s', 640, 480, '#102030');"
        "INSERT INTO [resources] ([id], [name], [type], [subtype], [hint], [data]) VALUES "
        "(2000, 'template pic', 4, 0, '{\"format\":\"png\"}', x'0102030405'),"
        "(10000, 'own pic', 4, 0, '{\"format\":\"png\"}', x'0607');",
        withUuids ? ",[uuid] NVARCHAR(128) NULL" : "", storedVersion);
    ASSERT_NE(db.Execute(sql), -1000) << db.GetErrorMessage();
    // The slide text is bound as a parameter and not put into the statement, so quotes in the JSON
    // cannot break the SQL.
    wxSQLiteStatement insert =
        db.Prepare("INSERT INTO [slides] ([id], [proj_id], [index], [name], [contents]) VALUES (1, 1, 0, 'S', ?);");
    insert.Bind(1, slide);
    ASSERT_EQ(insert.Execute(), 1);
    insert.Finalize();
    if (withStyles) {
        ASSERT_TRUE(kxCreateBaseStylesTable(&db));
    }
}

} // namespace

// Opens files of several ages and compares the upgrade step by step. In the table of cases the
// 2.5.0 file alone is converted: its resource from the library range moves to a new id and it
// receives a full set of default settings. The newer ones get missing tables, columns and uuids
// and keep their ids.
TEST_F(Lifecycle, OlderFilesOpenUpgraded)
{
    wxJSONValue noteDefaults(wxJSONTYPE_OBJECT);
    noteDefaults["duration"] = 4000;
    // Stored in the user's settings before any file is opened, because the conversion reads its
    // defaults from there.
    KXSingleton<KXConfig>::Get()->GetConfigTable()->SetJSON("core.note.shape.defaults", noteDefaults);

    struct Case
    {
        const char* stored;
        bool uuids;
        bool styles;
        bool converted;
    } cases[] = {{"2.5.0", false, false, true},
                 {"3.1.0", true, true, false},
                 {"3.6.0", true, true, false},
                 {"3.6.0", true, false, false}};
    for (const Case& c : cases) {
        // Two cases share the version 3.6.0; the suffix gives them different files, "old-3.6.0"
        // and "old-3.6.0-without-styles".
        const std::string name = std::string("old-") + c.stored + (c.styles ? "" : "-without-styles");
        SCOPED_TRACE(name);
        const fs::path path = m_dir / (name + ".lwproj");
        MakeOldFile(path, c.stored, c.uuids, c.styles);
        {
            CKXProject project;
            ASSERT_EQ(project.Open(LifecyclePath(path), wxString()), 0);
            ASSERT_TRUE(project.UpdateToCurrentVersion());
            CKXResourcesTableMan* table = project.GetResourcesTable();
            CKXResourceItemInfo* old = table->GetItemById(2000);
            ASSERT_NE(old, nullptr);
            EXPECT_EQ(old->IsDeleted(), c.converted);
            // After a conversion the table has 2000 (marked deleted), 10000 and the copy 10001,
            // the next id after the highest one in use. Without a conversion the two original rows
            // remain.
            EXPECT_EQ(table->GetItems().size(), c.converted ? 3u : 2u);
            if (c.converted) {
                CKXResourceItemInfo* copy = table->GetItemById(10001);
                ASSERT_NE(copy, nullptr);
                EXPECT_EQ(copy->GetName(), "template pic");
                const CKXCursorPath* cursorPath = project.GetSlideList().front()->GetCursorPath();
                ASSERT_NE(cursorPath, nullptr);
                EXPECT_EQ(cursorPath->GetFirstCursor()->GetImage(), copy) << "the cursor moves to the copy";
                // One reference means that the cursor's use was counted for the copy when it was
                // moved there.
                EXPECT_EQ(copy->GetRefCount(), 1);
            }
            EXPECT_EQ(project.GetConfigsTable()->GetJSON("core.note.shape.defaults").IsObject(), c.converted);
            EXPECT_EQ(project.GetConfigsTable()->GetJSON("core.image.defaults").IsObject(), c.converted);
            EXPECT_EQ(project.GetConfigsTable()->GetValue("core.cursorpath.cursorid"), c.converted ? "113" : "")
                << "the tracks' defaults are one setting per field";
            EXPECT_EQ(project.GetConfigsTable()->GetValue("core.zoomarea.scale"), c.converted ? "200" : "");
            EXPECT_EQ(project.GetConfigsTable()->GetJSON("core.note.spotlight.defaults").IsObject(), c.converted)
                << "every record, also those the settings store does not hold";
            EXPECT_EQ(project.GetConfigsTable()->GetValue("core.closedcaption.style"), c.converted ? "21" : "");
            ASSERT_EQ(project.Save(), 0);
            EXPECT_TRUE(kxProjectAddMissingColumns(project.GetDatabase())) << "a second repair changes nothing";
            ASSERT_EQ(project.Close(false), 0);
        }
        Peek peek(path);
        EXPECT_EQ(peek.Column("SELECT kxversion FROM projects;"), std::vector<std::string>{"4.1.0"});
        EXPECT_EQ(peek.Int("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                           "('basestyles', 'configs', 'capturescripts');"),
                  3);
        // Covers both ways a uuid can be missing: a column that had to be added, and an existing
        // column whose rows were never given one.
        EXPECT_EQ(peek.Int("SELECT COUNT(*) FROM resources WHERE uuid IS NULL OR uuid = '';"), 0);
        EXPECT_EQ(peek.Column("SELECT id FROM resources ORDER BY id;"),
                  c.converted ? (std::vector<std::string>{"10000", "10001"})
                              : (std::vector<std::string>{"2000", "10000"}))
            << "the converted row is purged when the saved project closes";
        if (c.converted) {
            // Five bytes is the data of the old row 2000, so the copy took over the content and
            // not just the name.
            EXPECT_EQ(peek.Int("SELECT length(data) FROM resources WHERE id = 10001;"), 5);
        }
        CKXProject reopened;
        EXPECT_EQ(reopened.Open(LifecyclePath(path), wxString()), 0);
        EXPECT_EQ(Names(reopened), std::vector<std::string>{"S"});
    }
}

// An old file kept the user's library pictures among its own resources, so an id from 2000 up
// that the file does not hold names nothing: the library item that has the id today is
// another user's picture, not the one the file meant.
TEST_F(Lifecycle, AnOldFilesUserLibraryIdsAreItsOwnResourcesOnly)
{
    const fs::path library = m_dir / "library.lwlib";
    // Works on a copy because the next step adds a row, which must not end up in the library
    // beside the program.
    fs::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", library);
    {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(LifecyclePath(library), wxString()), 0);
        ASSERT_NE(db.Execute("INSERT INTO [resources] ([id], [name], [deleted], [type], [subtype], [groupid], "
                             "[hint], [data], [uuid]) VALUES (2001, 'someone else''s pic', 0, 4, 0, 0, "
                             "'{\"format\":\"png\"}', x'0102', '" +
                             kxUuidToString(kxNewUuid()) + "');"),
                  -1000)
            << db.GetErrorMessage();
    }
    // The library and its lookup go with the test, also when it stops early.
    struct LibraryOpen
    {
        ~LibraryOpen()
        {
            KXTemplateManager::Get()->Close();
            kxSetResourceItemLookup(nullptr);
        }
    } opened;
    ASSERT_TRUE(kxOpenResourceLibrary(LifecyclePath(library)));
    // Without this the test would prove nothing: the null pictures expected below count only if a
    // lookup in the library would have found 2001.
    ASSERT_NE(kxGetResourceItem(2001, nullptr), nullptr) << "the library holds the id";

    const fs::path path = m_dir / "old-ids.lwproj";
    MakeOldFile(path, "2.5.0", false, false);
    {
        // Notes take the picture as their fill; image objects as their picture.
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(LifecyclePath(path), wxString()), 0);
        // Replaces the whole slide text, cursor included. Each kind of object appears twice, once
        // with id 2000, which the file holds, and once with 2001, which only the library holds.
        ASSERT_NE(db.Execute("UPDATE [slides] SET [contents] = '{\"controls\": ["
                             "{\"kind\": 0, \"id\": 1, \"resourceid\": 2000},"
                             "{\"kind\": 0, \"id\": 2, \"resourceid\": 2001},"
                             "{\"kind\": 2, \"id\": 3, \"resourceid\": 2000},"
                             "{\"kind\": 2, \"id\": 4, \"resourceid\": 2001}]}';"),
                  -1000)
            << db.GetErrorMessage();
    }
    {
        CKXProject project;
        // UpdateToCurrentVersion is not called here: the ids are already resolved while the file
        // is being opened.
        ASSERT_EQ(project.Open(LifecyclePath(path), wxString()), 0);
        CKXResourceItemInfo* own = project.GetResourcesTable()->GetItemById(2000);
        ASSERT_NE(own, nullptr);
        const std::vector<CKXControl*>& objects = project.GetSlide(0)->GetControls();
        ASSERT_EQ(objects.size(), 4u);
        using Expected = std::pair<const CKXControl*, const CKXResourceItemInfo*>;
        for (const auto& [note, picture] : {Expected{objects[0], own}, Expected{objects[1], nullptr}}) {
            SCOPED_TRACE(note->GetId());
            const CKXFillStyle* fill = note->GetStyle().GetOwn().GetFill();
            ASSERT_NE(fill, nullptr);
            ASSERT_EQ(fill->GetType(), kxFILL_IMAGE) << "an image fill, with its picture or without";
            // A missing picture leaves an image fill that has no image; the fill is not dropped or
            // turned into another kind.
            EXPECT_EQ(static_cast<const CKXFillImageStyle*>(fill)->GetImage(), picture);
        }
        EXPECT_EQ(static_cast<const CKXControlImage*>(objects[2])->GetImage(), own);
        EXPECT_EQ(static_cast<const CKXControlImage*>(objects[3])->GetImage(), nullptr);
        ASSERT_EQ(project.Close(false), 0);
    }
}

TEST_F(Lifecycle, TemplateVariablesOfABoundProject)
{
    CKXProject project;
    wxString text = "{$name}";
    // Before Create the project has nothing to take values from, so the call reports false and the
    // text must come back untouched.
    EXPECT_FALSE(project.ReplaceTemplateVariables(text, kxESCAPE_SQL));
    EXPECT_EQ(text, "{$name}");
    ASSERT_EQ(project.Create(LifecyclePath(m_dir / "vars.lwproj"), false, "It's", wxString()), 0);
    project.AddSlide(NewSlide("A"));
    project.SetSize(320, 200);
    project.GetExtendedInfo().SetCaptionShowModes(6);
    // The quotes around {$name} belong to the text. The SQL escape only doubles the quote inside
    // the value, so It's becomes 'It''s' and stays one valid literal.
    text = "'{$name}' {$slide_count} {$width}x{$height} {$cc_modes}";
    ASSERT_TRUE(project.ReplaceTemplateVariables(text, kxESCAPE_SQL));
    EXPECT_EQ(text, "'It''s' 1 320x200 6");
}

TEST_F(Lifecycle, ObjectsFindTheirBaseStylesAgainWhenTheFileOpens)
{
    const fs::path path = m_dir / "styled.lwproj";
    // Only the id is kept, because the style object belongs to the first project and is gone when
    // the block ends.
    int styleId = 0;
    {
        CKXProject project;
        ASSERT_EQ(project.Create(LifecyclePath(path), false, "Styled", wxString()), 0);
        CKXBaseStyle* style = AddStyle(project, "callout");
        styleId = style->GetId();
        CKXSlide* slide = NewSlide("A");
        ASSERT_EQ(project.AddSlide(slide), 0);
        // The control is released from its unique_ptr into the slide, which owns it from then on;
        // the call answers with an index, or a negative number when it fails.
        std::unique_ptr<CKXControl> image = KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE);
        image->GetStyle().SetBaseStyle(style);
        ASSERT_GE(slide->AddTopLevelControl(image.release()), 0);
        ASSERT_EQ(project.Save(), 0);
    }
    CKXProject project;
    ASSERT_EQ(project.Open(LifecyclePath(path), wxString()), 0);
    ASSERT_EQ(project.GetSlideCount(), 1);
    ASSERT_EQ(project.GetSlide(0)->GetControls().size(), 1u);
    CKXBaseStyle* style = project.GetStylesTable()->GetBaseStyleById(styleId);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(project.GetSlide(0)->GetControls()[0]->GetStyle().GetBaseStyle(), style);
    // The count is not carried over but built up again as the objects are loaded: one object uses
    // the style, so it is 1.
    EXPECT_EQ(style->GetUseCount(), 1);
    // Without a project there is no table to search, and -1 names no style; both must give null
    // and not some default style.
    EXPECT_EQ(kxLookUpBaseStyle(styleId, nullptr), nullptr);
    EXPECT_EQ(kxLookUpBaseStyle(-1, &project), nullptr);
}

TEST_F(Lifecycle, CaptureScriptIsOneRowWrittenInPlace)
{
    CKXProject project;
    // A project that is not bound to a file has no table to write to, and says so with false.
    EXPECT_FALSE(project.SetCaptureScript("{}"));
    const fs::path path = m_dir / "script.lwproj";
    ASSERT_EQ(project.Create(LifecyclePath(path), false, "Script", wxString()), 0);
    EXPECT_EQ(project.GetCaptureScript(), "");
    ASSERT_TRUE(project.SetCaptureScript("{\"steps\": 1}"));
    ASSERT_TRUE(project.SetCaptureScript("{\"steps\": 2}"));
    // The second call overwrote the first row. Had it inserted another, the count would be 2 and
    // which script is read back would depend on row order.
    EXPECT_EQ(project.GetCaptureScriptCount(), 1);
    EXPECT_EQ(project.GetCaptureScript(), "{\"steps\": 2}");
    ASSERT_EQ(project.Save(), 0);
    EXPECT_EQ(Peek(path).Column("SELECT script FROM capturescripts;"), std::vector<std::string>{"{\"steps\": 2}"});
}

// Pastes the same slide twice into another project. Its background picture, its object's picture
// and its base style must each be copied once, get ids of the target project, and be shared by
// both pasted slides.
TEST_F(Lifecycle, ImportedSlidesBringTheirResourcesOnceWithNewIds)
{
    CKXProject source;
    ASSERT_EQ(source.Create(LifecyclePath(m_dir / "source.lwproj"), false, "Source", wxString()), 0);
    // Takes the first resource id in the source, so "picture" has a different id from the first
    // one the target gives out. A copy that kept its old id would therefore be noticed. The style
    // "own" in the target serves the same purpose for styles.
    AddResource(source, "filler", 10);
    CKXResourceItemInfo* picture = AddResource(source, "picture", 9000);
    CKXResourceItemInfo* shown = AddResource(source, "shown", 100);
    CKXBaseStyle* style = AddStyle(source, "callout");
    CKXSlide* slide = NewSlide("Pictured");
    ASSERT_EQ(source.AddSlide(slide), 0);
    slide->SetBgImage(picture);
    std::unique_ptr<CKXControl> image = KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE);
    image->SetResource(shown);
    image->GetStyle().SetBaseStyle(style);
    ASSERT_GE(slide->AddTopLevelControl(image.release()), 0);
    ASSERT_EQ(picture->GetRefCount(), 1);
    ASSERT_EQ(shown->GetRefCount(), 1);
    ASSERT_EQ(style->GetUseCount(), 1);

    CKXProject target;
    ASSERT_EQ(target.Create(LifecyclePath(m_dir / "target.lwproj"), false, "Target", wxString()), 0);
    AddStyle(target, "own");
    std::vector<CKXResourceItemInfo*> added;
    std::vector<CKXBaseStyle*> addedStyles;
    for (int round = 0; round < 2; ++round) {
        CKXSlide* copy = slide->Clone(true);
        // Has to come before AddSlide: until then the clone still points to the resources and
        // styles of the source project. The two lists receive just what was newly copied, so they
        // do not grow in the second round.
        target.ImportSlideResources(copy, &source, &added, &addedStyles);
        ASSERT_EQ(target.AddSlide(copy), 0);
    }
    ASSERT_EQ(added.size(), 2u) << "the second paste finds the first one's copies by uuid";
    ASSERT_EQ(addedStyles.size(), 1u);
    CKXResourceItemInfo* copied = added[0];
    CKXResourceItemInfo* shownCopy = added[1];
    CKXBaseStyle* styleCopy = addedStyles[0];
    EXPECT_EQ(copied->GetId(), 10000);
    EXPECT_EQ(shownCopy->GetId(), 10001);
    EXPECT_EQ(copied->GetUuid(), picture->GetUuid());
    EXPECT_EQ(styleCopy->GetId(), 10001);
    EXPECT_EQ(styleCopy->GetUuid(), style->GetUuid());
    for (int i = 0; i < 2; ++i) {
        CKXSlide* pasted = target.GetSlide(i);
        EXPECT_EQ(pasted->GetBgImage(), copied);
        ASSERT_EQ(pasted->GetControls().size(), 1u);
        EXPECT_EQ(pasted->GetControls()[0]->GetResource(), shownCopy);
        EXPECT_EQ(pasted->GetControls()[0]->GetStyle().GetBaseStyle(), styleCopy);
    }
    EXPECT_EQ(copied->GetRefCount(), 2);
    EXPECT_EQ(shownCopy->GetRefCount(), 2);
    EXPECT_EQ(styleCopy->GetUseCount(), 2);
    // The clones referred to the source's objects for a moment; counts back at 1 show that the
    // import released them when it switched to the copies.
    EXPECT_EQ(picture->GetRefCount(), 1);
    EXPECT_EQ(shown->GetRefCount(), 1);
    EXPECT_EQ(style->GetUseCount(), 1);
    ASSERT_EQ(target.Save(), 0);
    EXPECT_EQ(Peek(m_dir / "target.lwproj").Int("SELECT COUNT(*) FROM resources;"), 2);
    // Two styles are the target's "own" and the one imported copy.
    EXPECT_EQ(Peek(m_dir / "target.lwproj").Int("SELECT COUNT(*) FROM basestyles;"), 2);
}

// Initialising a global makes the registration run before main starts the tests. GoogleTest owns
// the environment and deletes it; the variable exists just to hold the call.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);

// Settings reach a project by being copied at its creation. The test changes three of them first,
// checks the copy, then changes the extended info and follows it through the file into a reopened
// project.
TEST_F(Lifecycle, ANewProjectStartsWithTheAuthorsDefaultsAndKeepsItsExtendedInfo)
{
    CKXConfigsTableMan* app = KXSingleton<KXConfig>::Get()->GetConfigTable();
    app->SetLong("core.closedcaption.showmode", 7);
    app->SetLong("core.audio.samplerate", 22050);
    app->SetLong("core.quiz.scoring.points", 5);
    const fs::path path = m_dir / "new.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(LifecyclePath(path), false, "New", wxString()), 0);
        CKXConfigsTableMan* configs = project.GetConfigsTable();
        // Every record, whether or not the settings store (new in this home) holds it.
        for (const char* prefix :
             {"core.note.shape.", "core.note.textcap.", "core.note.spotlight.", "core.note.hilight.",
              "core.note.question.", "core.note.answer.", "core.note.correct.", "core.note.incorrect.",
              "core.note.hint.", "core.note.complete.", "core.note.incomplete.", "core.note.timeout.",
              "core.image.", "core.audio.", "core.video.", "core.input.mouse.", "core.input.key.",
              "core.input.hover.", "core.input.text.", "core.quiz.", "core.cursorpath.", "core.zoomarea.",
              "core.closedcaption."}) {
            // Compares the first characters exactly, for example 11 of them for "core.audio.", so
            // case counts and no character acts as a wildcard as it would with LIKE.
            const wxString sql = wxString::Format(
                "SELECT COUNT(*) FROM [configs] WHERE substr([name], 1, %d) = '%s';", int(strlen(prefix)), prefix);
            EXPECT_GT(project.GetDatabase()->QueryInt(sql), 0) << prefix;
        }
        EXPECT_EQ(configs->GetValue("core.quiz.scoring.points"), "5");
        EXPECT_EQ(configs->GetValue("core.input.hover.has.hint"), "true") << "the built-in value";
        EXPECT_EQ(configs->GetValue("core.audio.samplerate"), "22050");
        EXPECT_EQ(configs->GetValue("core.closedcaption.showmode"), "7");
        EXPECT_EQ(configs->GetValue("core.note.retry.defaults"), "") << "not among the records";

        CKXProjectExtendedInfo& info = project.GetExtendedInfo();
        EXPECT_EQ(info.GetCaptionShowModes(), 7);
        // Differs from the author's setting of 7 on purpose: reading 6 after the reopen can only
        // come from the project file.
        info.SetCaptionShowModes(6);
        info.SetLanguage("de-DE");
        info.GetCaptionStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFF102030u));
        project.GetProjectSlide()->AddTopLevelControl(
            KXSingleton<KXControlFactory>::Get()->CreateControl(kxCONTROL_NOTE).release());
        ASSERT_EQ(project.Save(), 0);
        ASSERT_EQ(project.Close(false), 0);
    }
    Peek peek(path);
    wxJSONValue others;
    // The extended info is one JSON text in a single column, and the project row is the only row,
    // hence the index 0.
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(peek.Column("SELECT others FROM projects;")[0]), &others), 0);
    EXPECT_EQ(others.ItemAt("cc_showmodes").AsInt(), 6);
    EXPECT_EQ(others.ItemAt("lang").AsString(), "de-DE");
    EXPECT_TRUE(others.ItemAt("slide").IsObject());
    EXPECT_TRUE(others.ItemAt("cc_style").IsObject());

    CKXProject reopened;
    ASSERT_EQ(reopened.Open(LifecyclePath(path), wxString()), 0);
    const CKXProjectExtendedInfo& info = reopened.GetExtendedInfo();
    EXPECT_EQ(info.GetCaptionShowModes(), 6);
    EXPECT_EQ(info.GetLanguage(), "de-DE");
    // The cast gives null both for a missing fill and for one of another kind, so the one check
    // below covers both.
    const auto* fill = dynamic_cast<const CKXFillSolidStyle*>(info.GetCaptionStyle().GetFill());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetColour(), 0xFF102030u);
    EXPECT_EQ(reopened.GetProjectSlide()->GetControls().size(), 1u);
    // The link from an object to its slide is not part of the object's own data and has to be set
    // again on loading, here for the project slide that is not in the slide list.
    EXPECT_EQ(reopened.GetProjectSlide()->GetControls()[0]->GetSlide(), reopened.GetProjectSlide());
    wxString text = "{$cc_modes}";
    ASSERT_TRUE(reopened.ReplaceTemplateVariables(text, kxESCAPE_HTML_TEXT));
    EXPECT_EQ(text, "6");
}

// Extended info that cannot be read must not be lost: the project goes on with the values it had,
// and the unread text is kept so that a save writes it back.
TEST_F(Lifecycle, ExtendedInfoThatDoesNotParseChangesNothing)
{
    CKXProject project;
    CKXProjectExtendedInfo& info = project.GetExtendedInfo();
    info.SetLanguage("fr-FR");
    info.ParseFromString("{\"cc_showmodes\": 9, ", -1, -1, -1);
    // 3 is the value from before the call. The 9 stands ahead of the point where the text breaks
    // off, yet it is not taken: a broken text is refused as a whole.
    EXPECT_EQ(info.GetCaptionShowModes(), 3);
    EXPECT_EQ(info.GetLanguage(), "fr-FR");
    EXPECT_EQ(info.ToString(), "{\"cc_showmodes\": 9, ") << "saved back as it was read";
    info.ParseFromString("{\"cc_showmodes\": 9}", -1, -1, -1);
    EXPECT_EQ(info.GetCaptionShowModes(), 9);
    // The interface gives names such as en_US while the project stores en-US, so the separator is
    // changed before comparing. "fr-FR" from above is not kept, since a text that parses replaces
    // the language too.
    wxString language = KXLanguage::Get()->GetCurrentCanonicalName();
    language.Replace("_", "-");
    EXPECT_EQ(info.GetLanguage(), language) << "without lang: the interface language";
}
