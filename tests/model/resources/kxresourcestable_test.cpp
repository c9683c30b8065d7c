/*
 * Runs the resources table manager against real SQLite files, where an item's data live either as
 * a blob in its row or as an external file in a folder beside the database. Project keeps a
 * transaction open while it works: Save commits and begins the next one, and Close rolls back what
 * was not saved. The fixture sets the size limit that chooses between blob and file. A successful
 * AddItem takes over the item, so several tests hold it in a unique_ptr and release it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcestable.h"
#include "platform/json/jsonwriter.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// Byte i is (i * 31 + seed) mod 256, so seed 1 begins 1, 32, 63. Different seeds tell files apart,
// but the sequence repeats after 256 bytes, so a shift by a multiple of 256 does not show.
std::string Pattern(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

void WriteSource(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // caller goes on. Empty bytes still create the file, which the zero-length case relies on.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty bytes also
// catches a missing file.
std::string ReadStored(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One open project file: the long immediate transaction, a lock and the manager.
struct Project
{
    // The transaction begins before the table is created, so even the table goes if nothing is
    // saved. The path must be set before the items load, because loading looks for their external
    // files beside the database. Ids are handed out from lowestId upwards. The checks are EXPECT
    // because ASSERT returns, which a constructor does not allow.
    explicit Project(const fs::path& path, int lowestId = 10000) : path(path)
    {
        EXPECT_EQ(db.Open(path.string(), wxString()), 0);
        EXPECT_NE(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), -1000);
        EXPECT_TRUE(kxCreateResourcesTable(&db));
        table = std::make_unique<CKXResourcesTableMan>(&db, &section, nullptr, lowestId);
        table->SetDatabasePath(path.string());
        table->DoLoadItemsInfo();
    }
    // Without an explicit Close the unsaved work is dropped. After one, the database is no longer
    // open and this call does nothing.
    ~Project() { Close(false); }

    // The external files are confirmed after the commit, since until then their rows can still be
    // rolled back and the files would have to go too. The new transaction keeps later changes
    // undoable.
    void Save()
    {
        EXPECT_NE(db.CommitTransaction(), -1000);
        table->KeepExternalFiles();
        EXPECT_NE(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), -1000);
    }
    void Close(bool save)
    {
        if (!db.IsOpen())
            return;
        if (save)
            Save();
        // The manager holds pointers to db and section, so it cleans up and is destroyed while the
        // database is still open. The rollback then ends the open transaction, which after a save
        // is the one Save began.
        table->PurgeDeletedItems();
        table->Clear();
        table.reset();
        db.RollbackTransaction();
        db.Close();
    }
    // The folder takes its name from the database: talk.lwp gives talk_files in the same
    // directory.
    fs::path FilesDir() const { return path.parent_path() / (path.stem().string() + "_files"); }
    int DataLength(int id)
    {
        return db.QueryInt(wxString::Format("SELECT length([data]) FROM [resources] WHERE [id] = %d;", id));
    }
    int RowCount() { return db.QueryInt("SELECT COUNT(*) FROM [resources];"); }

    fs::path path;
    wxSQLiteDatabase db;
    wxCriticalSection section;
    std::unique_ptr<CKXResourcesTableMan> table;
};

class ResourcesTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        SetLimit(4096);
    }
    // The configuration is a singleton shared by the whole process. Destroying it keeps a limit
    // set in one test from reaching the next.
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    static void SetLimit(int bytes)
    {
        KXSingleton<KXConfig>::Get()->GetConfigTable()->SetLong("preferences.max_file_size", bytes);
    }
    // The caller owns the item until an AddItem call succeeds.
    static CKXResourceItemInfo* NewItem(int kind, const wxString& name, const wxString& format)
    {
        auto* item = new CKXResourceItemInfo(kind, 0);
        item->SetName(name);
        item->SetFormat(format);
        return item;
    }
    fs::path Source(const std::string& name, std::size_t size, int seed = 1)
    {
        fs::path p = m_dir / name;
        WriteSource(p, Pattern(size, seed));
        return p;
    }

    // Members are built before SetUp and destroyed after TearDown, so the temporary home and
    // folder are there for as long as the configuration is.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
};

} // namespace

TEST_F(ResourcesTable, TheLimitSplitsBlobsFromExternalFilesThatGoWithoutACommit)
{
    // The limit of 4096 is inclusive: 4096 bytes go into the row, 4097 into an external file.
    const fs::path atLimit = Source("a.wav", 4096, 1);
    const fs::path above = Source("b.wav", 4097, 2);
    Project p(m_dir / "talk.lwp");

    // Held in a unique_ptr because a failed AddItem leaves the item with the caller; after success
    // it must be released, or it would be deleted twice.
    std::unique_ptr<CKXResourceItemInfo> a(NewItem(kxRESOURCE_AUDIO, "Voice", "wav"));
    ASSERT_TRUE(p.table->AddItem(a.get(), atLimit.string(), false));
    CKXResourceItemInfo* blobItem = a.release();
    EXPECT_EQ(blobItem->GetId(), 10000);
    EXPECT_EQ(blobItem->GetFile(), "");
    EXPECT_EQ(p.DataLength(10000), 4096);
    EXPECT_FALSE(blobItem->IsDeleted());
    EXPECT_TRUE(blobItem->NeedsBackup());
    const fs::path extracted = m_dir / "out.wav";
    ASSERT_TRUE(p.table->ExtractItemToFile(blobItem, extracted.string()));
    EXPECT_EQ(ReadStored(extracted), Pattern(4096, 1));
    EXPECT_EQ(p.table->GetItemDataSize(blobItem), 4096u);

    std::unique_ptr<CKXResourceItemInfo> b(NewItem(kxRESOURCE_AUDIO, "", "wav"));
    ASSERT_TRUE(p.table->AddItem(b.get(), above.string(), false));
    CKXResourceItemInfo* fileItem = b.release();
    // A stored name is the id, an underscore, the display name and the format. The display name is
    // empty here, so the default steps in: 10001 - 10000 + 1 gives Audio_002.
    EXPECT_EQ(fileItem->GetFile(), "10001_Audio_002.wav");
    EXPECT_EQ(p.db.QueryInt("SELECT [data] IS NULL FROM [resources] WHERE [id] = 10001;"), 1)
        << "no data in the row";
    EXPECT_EQ(ReadStored(p.FilesDir() / "10001_Audio_002.wav"), Pattern(4097, 2));
    EXPECT_TRUE(fs::exists(above)) << "copied, not moved";
    EXPECT_EQ(p.table->GetItemFile(fileItem).GetFileName(), (p.FilesDir() / "10001_Audio_002.wav").string());
    EXPECT_EQ(p.table->GetItemDataSize(fileItem), 4097u);

    // The rollback removes the row, so the file written for it has to go as well or nothing would
    // refer to it any more.
    p.Close(false);
    EXPECT_FALSE(fs::exists(p.FilesDir() / "10001_Audio_002.wav")) << "added but never saved";
}

TEST_F(ResourcesTable, BlobsLargerThanOnePieceCopyWhole)
{
    SetLimit(kxDEFAULT_MAX_RESOURCE_FILE_SIZE);
    // Two full pieces and a remainder, so the copy has to advance its offset and handle a short
    // last piece.
    const std::size_t size = 2 * kxRESOURCE_COPY_PIECE + 12345;
    const fs::path input = Source("long.wav", size, 9);
    Project src(m_dir / "pieces.lwp");
    auto* item = NewItem(kxRESOURCE_AUDIO, "long", "wav");
    ASSERT_TRUE(src.table->AddItem(item, input.string(), false));
    EXPECT_EQ(item->GetFile(), "");

    Project dest(m_dir / "pieces2.lwp");
    // Takes id 10000 in dest, so the clone gets 10001 and a copy that confused the ids of source
    // and destination would fail.
    ASSERT_TRUE(dest.table->AddItem(NewItem(kxRESOURCE_IMAGE, "first", "png")));
    std::unique_ptr<CKXResourceItemInfo> clone(item->Clone());
    ASSERT_TRUE(dest.table->AddItem(clone.get(), src.table.get()));
    CKXResourceItemInfo* copied = clone.release();
    EXPECT_EQ(copied->GetId(), 10001);
    Project backup(m_dir / "pieces3.lwp");
    ASSERT_TRUE(kxCopyResourceRow(&backup.db, &src.db, item));
    EXPECT_EQ(backup.DataLength(10000), static_cast<int>(size));

    // kxCopyResourceRow writes to the database behind the manager's back. Clearing and loading
    // again is what gives backup an item for the new row.
    backup.table->Clear();
    backup.table->DoLoadItemsInfo();
    CKXResourceItemInfo* backedUp = backup.table->GetItemById(10000);
    ASSERT_NE(backedUp, nullptr);
    for (auto [table, it] : {std::pair{src.table.get(), item}, std::pair{dest.table.get(), copied},
                             std::pair{backup.table.get(), backedUp}}) {
        const fs::path out = m_dir / "long.out";
        ASSERT_TRUE(table->ExtractItemToFile(it, out.string()));
        EXPECT_TRUE(ReadStored(out) == ReadStored(input));
    }
}

TEST_F(ResourcesTable, BlobsAboveTheBindLimitStreamInPiecesWholeOrNotAtAll)
{
    // Bytes that differ from piece to piece, so that a piece at a wrong offset shows.
    const std::size_t size = std::size_t(kxRESOURCE_BIND_LIMIT) + 12345;
    std::string bytes(size, '\0');
    // Each word is its offset times an odd number, mod 2^32, so words at different offsets below 4
    // GiB differ. The min keeps the last copy inside the buffer when fewer than four bytes remain.
    for (std::size_t i = 0; i < size; i += 4) {
        const auto word = static_cast<std::uint32_t>(i * 2654435761u);
        std::memcpy(&bytes[i], &word, std::min<std::size_t>(4, size - i));
    }
    const fs::path input = m_dir / "huge.avi";
    WriteSource(input, bytes);
    // The limit equals the size, so even this much data stays in the row instead of going to an
    // external file.
    SetLimit(static_cast<int>(size));
    // Compared piece by piece, without a second copy of the whole.
    auto sameBlob = [&bytes](wxSQLiteDatabase& db, int id) {
        wxSQLiteBlob blob = db.OpenBlob(id, "data", "resources", wxEmptyString, false);
        // The loop compares no further than the expected bytes, so a longer blob with the right
        // beginning would pass without the size check.
        if (!blob.IsOk() || blob.GetSize() != static_cast<int>(bytes.size()))
            return false;
        std::vector<char> piece(kxRESOURCE_COPY_PIECE);
        for (std::size_t at = 0; at < bytes.size(); at += piece.size()) {
            const int n = static_cast<int>(std::min(piece.size(), bytes.size() - at));
            if (!blob.Read(piece.data(), n, static_cast<int>(at)) || std::memcmp(piece.data(), &bytes[at], std::size_t(n)) != 0)
                return false;
        }
        return true;
    };

    Project src(m_dir / "huge.lwp");
    auto* item = NewItem(kxRESOURCE_VIDEO, "huge", "avi");
    ASSERT_TRUE(src.table->AddItem(item, input.string(), false));
    EXPECT_EQ(item->GetFile(), "");
    EXPECT_TRUE(sameBlob(src.db, item->GetId()));
    // The row copy keeps id 10000, and dest's manager does not know of that row. Counting from
    // 20000 keeps the id it gives the clone clear of it.
    Project dest(m_dir / "huge2.lwp", 20000);
    ASSERT_TRUE(kxCopyResourceRow(&dest.db, &src.db, item));
    std::unique_ptr<CKXResourceItemInfo> clone(item->Clone());
    clone->SetWantsNewId(true);
    ASSERT_TRUE(dest.table->AddItem(clone.get(), src.table.get()));
    EXPECT_TRUE(sameBlob(dest.db, item->GetId()));
    EXPECT_TRUE(sameBlob(dest.db, clone.release()->GetId()));

    // A destination whose blob cannot be written keeps no row with zeroed data.
    Project broken(m_dir / "broken.lwp");
    // SQLite does not open a blob for writing when its column is indexed. Reserving the row can
    // therefore succeed while the streaming after it fails, and both ways of copying must then
    // leave no row behind.
    ASSERT_NE(broken.db.Execute("CREATE INDEX [blocks_blob_writes] ON [resources] ([data]);"), -1000);
    EXPECT_FALSE(kxCopyResourceRow(&broken.db, &src.db, item));
    auto again = std::unique_ptr<CKXResourceItemInfo>(item->Clone());
    EXPECT_FALSE(broken.table->AddItem(again.get(), src.table.get()));
    EXPECT_EQ(broken.RowCount(), 0);
}

TEST_F(ResourcesTable, SavedExternalFilesStayAndLoadAgain)
{
    const fs::path big = Source("movie.mp4", 5000);
    {
        Project p(m_dir / "demo.lwp");
        std::unique_ptr<CKXResourceItemInfo> item(NewItem(kxRESOURCE_VIDEO, "Clip: take 1/2", "mp4"));
        // The last argument chooses between moving and copying the source; true means the original
        // is gone after success.
        ASSERT_TRUE(p.table->AddItem(item.get(), big.string(), true));
        EXPECT_EQ(item->GetFile(), "10000_Clip_ take 1_2.mp4") << "sanitised from the display name";
        item.release();
        EXPECT_FALSE(fs::exists(big)) << "moved";
        p.Close(true);
    }
    Project p(m_dir / "demo.lwp");
    CKXResourceItemInfo* item = p.table->GetItemById(10000);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetName(), "Clip: take 1/2");
    EXPECT_EQ(p.table->GetItemFile(item).GetLength(), 5000);
    EXPECT_EQ(p.table->GetNextId(), 10001);
    // The same unsaved close that deletes a freshly added file must not touch this one: its row
    // was committed in the earlier session, so a rollback does not remove it.
    p.Close(false);
    EXPECT_TRUE(fs::exists(p.FilesDir() / "10000_Clip_ take 1_2.mp4")) << "files found at load are kept";
}

TEST_F(ResourcesTable, LimitZeroAndMovedBlobs)
{
    // A limit of 0 still lets an empty file into the row, since 0 bytes do not exceed it, while a
    // single byte already goes to an external file.
    SetLimit(0);
    Project p(m_dir / "zero.lwp");
    const fs::path empty = Source("empty.png", 0);
    const fs::path one = Source("one.png", 1);
    std::unique_ptr<CKXResourceItemInfo> e(NewItem(kxRESOURCE_IMAGE, "e", "png"));
    ASSERT_TRUE(p.table->AddItem(e.get(), empty.string(), true));
    EXPECT_EQ(p.DataLength(e->GetId()), 0) << "an empty file is a zero-length blob";
    EXPECT_FALSE(fs::exists(empty)) << "moved into the blob";
    e.release();
    std::unique_ptr<CKXResourceItemInfo> o(NewItem(kxRESOURCE_IMAGE, "o", "png"));
    ASSERT_TRUE(p.table->AddItem(o.get(), one.string(), false));
    EXPECT_EQ(o->GetFile(), "10001_o.png");
    o.release();

    std::unique_ptr<CKXResourceItemInfo> missing(NewItem(kxRESOURCE_IMAGE, "m", "png"));
    kxtest::ScopedCapture capture;
    EXPECT_FALSE(p.table->AddItem(missing.get(), (m_dir / "nope.png").string(), false));
    EXPECT_TRUE(capture.log.Contains("File " + (m_dir / "nope.png").string() + " not exist"));
    // The two rows are e and o; the failed call has added none.
    EXPECT_EQ(p.RowCount(), 2);
}

TEST_F(ResourcesTable, UniqueNamesNumberFromTheNextId)
{
    Project p(m_dir / "names.lwp");
    for (int i = 0; i < 5; ++i) {
        auto* item = NewItem(kxRESOURCE_IMAGE, i == 2 ? "Logo" : "", "png");
        ASSERT_TRUE(p.table->AddItem(item));
    }
    ASSERT_EQ(p.table->GetNextId(), 10005);
    int id = -7;
    // A free name comes back unchanged, the output id is not written and no id is used up.
    EXPECT_EQ(p.table->MakeUniqueName("Banner", id), "Banner");
    EXPECT_EQ(id, -7);
    EXPECT_EQ(p.table->GetNextId(), 10005);
    // Names are compared without regard to case, so LOGO collides with Logo. The suffix comes from
    // the next id, 10005 - 10000 + 1 = 6, and that id is handed out and used up.
    EXPECT_EQ(p.table->MakeUniqueName("LOGO", id), "LOGO_6");
    EXPECT_EQ(id, 10005);
    EXPECT_EQ(p.table->GetNextId(), 10006);

    Project lib(m_dir / "lib.lwlib", 2000);
    ASSERT_TRUE(lib.table->AddItem(NewItem(kxRESOURCE_IMAGE, "Arrow", "png")));
    // The same rule with the library's start: Arrow has 2000, the next id is 2001, and 2001 - 2000
    // + 1 = 2.
    EXPECT_EQ(lib.table->MakeUniqueName("arrow", id), "arrow_2");
    EXPECT_EQ(id, 2001);
}

TEST_F(ResourcesTable, CraftedFileNamesTouchNothingOutsideTheFolder)
{
    const fs::path victim = m_dir / "x";
    const fs::path absolute = m_dir / "elsewhere" / "keep.mp4";
    fs::create_directories(absolute.parent_path());
    WriteSource(victim, "precious");
    WriteSource(absolute, "precious too");
    const fs::path dbPath = m_dir / "evil.lwp";
    {
        Project p(dbPath);
        fs::create_directories(p.FilesDir());
        // One file that may be used and one link with a well-formed name whose target lies outside
        // the folder. The link cannot be told by its name, so the entry on disk has to be looked
        // at as well.
        WriteSource(p.FilesDir() / "10005_ok.mp4", "inside");
        fs::create_symlink(absolute, p.FilesDir() / "10006_link.mp4");
        const std::map<int, std::string> files = {
            {10001, "../x"},          {10002, absolute.string()}, {10003, "10003_../../x"},
            {10004, "x"},             {10005, "10005_ok.mp4"},    {10006, "10006_link.mp4"},
            {10007, "10007_\\..\\x"},
        };
        // The rows are inserted directly because AddItem builds file names itself and would not
        // produce these.
        wxSQLiteStatement insert = p.db.Prepare(
            "INSERT INTO [resources] ([id],[name],[deleted],[type],[hint],[uuid]) VALUES (?,'r',1,16,?,?);");
        for (const auto& [id, file] : files) {
            wxJSONValue hint(wxJSONTYPE_OBJECT);
            hint["file"] = file;
            hint["format"] = "mp4";
            wxString text;
            wxJSONWriter(wxJSONWRITER_NONE).Write(hint, text);
            insert.Bind(1, id);
            insert.Bind(2, text);
            insert.Bind(3, kxUuidToString(kxNewUuid()));
            ASSERT_EQ(insert.Execute(), 1) << file;
        }
        // The statement has to be finalised before the project closes, since SQLite does not fully
        // close a connection that still has open statements.
        insert.Finalize();
        p.Close(true);
    }
    // Started before the project opens, so that messages logged while the items load are caught.
    kxtest::ScopedCapture capture;
    Project p(dbPath);
    for (int id : {10001, 10002, 10003, 10004, 10006, 10007}) {
        CKXResourceItemInfo* item = p.table->GetItemById(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetFile(), "") << id;
        EXPECT_TRUE(p.table->GetItemFile(item).IsEmpty()) << id;
    }
    EXPECT_TRUE(capture.log.Contains("External file resource refused: ../x"));
    EXPECT_FALSE(p.table->GetItemFile(p.table->GetItemById(10005)).IsEmpty());

    // Removing the rows lets go of their files: only the one inside goes.
    p.table->RemoveUnusedResourceItems();
    p.Close(true);
    // Comparing contents notices a file that was emptied or overwritten as well as one that was
    // deleted.
    EXPECT_EQ(ReadStored(victim), "precious");
    EXPECT_EQ(ReadStored(absolute), "precious too");
    EXPECT_FALSE(fs::exists(p.FilesDir() / "10005_ok.mp4"));
    // Asks about the link itself without following it, so this shows that the entry was left in
    // place, while the check of its target is separate.
    EXPECT_TRUE(fs::is_symlink(p.FilesDir() / "10006_link.mp4"));
}

// The accepted form is digits, an underscore and at least one more character, with no slash,
// backslash or line break. 10001_.. passes because with the id in front it is an ordinary name and
// not the parent folder. The colon in 2_a b:c. passes too, although the sanitiser replaces colons
// in new names.
TEST(ExternalFileNames, OnlyTheStoredFormResolvesInsideTheFolder)
{
    const wxString folder = "/data/talk_files/";
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"10001_Voice.wav", true}, {"2_a b:c.", true},     {"10001_..", true},  {"../x", false},
        {"/etc/passwd", false},    {"10001_../x", false},  {"10001_a\\b", false}, {"x.mp4", false},
        {"_1.mp4", false},         {"10001", false},       {"", false},         {"12_a\nb", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kxIsExternalFileName(c.name), c.accepted) << c.name;
        const wxString path = kxResolveExternalFile(folder, c.name);
        EXPECT_EQ(!path.empty(), c.accepted) << c.name;
        if (!path.empty()) {
            EXPECT_EQ(path, folder + c.name);
        }
    }
    // Form alone is not enough: this name has 302 characters and is refused for its length.
    EXPECT_FALSE(kxIsExternalFileName("1_" + wxString(300, 'a')));
    // Each separator, reserved character and the tab becomes one underscore, so the length stays
    // the same. Long parts are cut, 200 characters to 120, and not refused.
    EXPECT_EQ(kxSanitiseFileNamePart("a/b\\c:d*e?f\"g<h>i|j\tk"), "a_b_c_d_e_f_g_h_i_j_k");
    EXPECT_EQ(kxSanitiseFileNamePart(wxString(200, 'z')).length(), 120u);
    EXPECT_EQ(kxGetExternalFilesDir("/data/talk.lwp"), folder);
}

TEST_F(ResourcesTable, LoadingRepairsUuidsAndDropsMissingFiles)
{
    const fs::path dbPath = m_dir / "old.lwp";
    {
        Project p(dbPath);
        // One row with two defects: it names a file that is not there, and its uuid does not
        // parse.
        ASSERT_EQ(p.db.Execute("INSERT INTO [resources] ([id],[name],[deleted],[type],[hint],[uuid]) VALUES "
                               "(10040,'gone',0,16,'{\"file\": \"10040_gone.mp4\"}','not a uuid');"),
                  1);
        p.Close(true);
    }
    kxtest::ScopedCapture capture;
    Project p(dbPath);
    CKXResourceItemInfo* item = p.table->GetItemById(10040);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetFile(), "");
    EXPECT_TRUE(capture.log.Contains("External file resource not found: " + (p.FilesDir() / "10040_gone.mp4").string()));
    EXPECT_NE(item->GetUuid(), kxNilUuid());
    // The repaired uuid exists in memory alone. The modified flag is what makes a later write of
    // changed items put it into the row.
    EXPECT_TRUE(item->IsModified());
    EXPECT_TRUE(item->NeedsBackup());
    EXPECT_EQ(p.table->GetItemByUuid(item->GetUuid()), item);
    // Numbering continues after the highest id loaded, 10040 + 1, and not at the lowest id of the
    // range.
    EXPECT_EQ(p.table->GetNextId(), 10041);
    EXPECT_EQ(p.table->GetItemById(0), nullptr);
}

TEST_F(ResourcesTable, ChangedFlagsSurviveASaveThatIsRolledBack)
{
    Project p(m_dir / "flags.lwp");
    CKXResourceItemInfo* item = NewItem(kxRESOURCE_IMAGE, "before", "png");
    ASSERT_TRUE(p.table->AddItem(item));
    // Commits the row first, so the rollback below undoes the rename and not the item's insertion.
    p.Save();
    item->SetName("after");
    item->SetModified(true);

    // Writing leaves the flags alone and collects the items here. ConfirmChangedItems clears the
    // flags from this list after the commit; clearing them earlier would lose the change when the
    // transaction is rolled back.
    std::vector<CKXResourceItemInfo*> written;
    ASSERT_TRUE(p.table->WriteChangedItems(&p.db, false, written));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(item->IsModified()) << "not committed yet";
    p.db.RollbackTransaction();
    p.db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE);

    // Emptied so that the list passed to the confirmation names just what the second, committed
    // write has put in the database.
    written.clear();
    ASSERT_TRUE(p.table->WriteChangedItems(&p.db, false, written));
    ASSERT_NE(p.db.CommitTransaction(), -1000);
    p.table->ConfirmChangedItems(written, false);
    p.db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE);
    EXPECT_FALSE(item->IsModified());
    EXPECT_EQ(p.db.QueryInt("SELECT COUNT(*) FROM [resources] WHERE [name] = 'after';"), 1);
}

TEST_F(ResourcesTable, CopiesBringDataAcrossWholeOrNotAtAll)
{
    Project src(m_dir / "src.lwp");
    const std::string bytes = Pattern(3000, 5);
    WriteSource(m_dir / "pic.png", bytes);
    auto* item = NewItem(kxRESOURCE_IMAGE, "Pic", "png");
    ASSERT_TRUE(src.table->AddItem(item, (m_dir / "pic.png").string(), false));
    // Added without a source file, so its row has no data.
    auto* composed = NewItem(kxRESOURCE_AUDIO, "Track", "");
    ASSERT_TRUE(src.table->AddItem(composed));
    auto* big = NewItem(kxRESOURCE_VIDEO, "Big", "mp4");
    WriteSource(m_dir / "big.mp4", Pattern(5000, 6));
    ASSERT_TRUE(src.table->AddItem(big, (m_dir / "big.mp4").string(), false));

    // Row copies for a backup keep ids; a row without data copies with an empty blob.
    Project backup(m_dir / "backup.lwp");
    ASSERT_TRUE(kxCopyResourceRow(&backup.db, &src.db, item));
    ASSERT_TRUE(kxCopyResourceRow(&backup.db, &src.db, composed));
    EXPECT_EQ(backup.DataLength(item->GetId()), 3000);
    EXPECT_EQ(backup.DataLength(composed->GetId()), 0);
    EXPECT_FALSE(kxCopyResourceRow(&backup.db, &src.db, item)) << "the id is taken";

    // Data up to the bind limit go in with their row, so a destination whose blobs cannot be
    // written afterwards (an index on the data) still takes them whole.
    Project indexed(m_dir / "indexed.lwp", 20000);
    ASSERT_NE(indexed.db.Execute("CREATE INDEX [blocks_blob_writes] ON [resources] ([data]);"), -1000);
    ASSERT_TRUE(kxCopyResourceRow(&indexed.db, &src.db, item));
    auto copy = std::unique_ptr<CKXResourceItemInfo>(item->Clone());
    copy->SetWantsNewId(true);
    ASSERT_TRUE(indexed.table->AddItem(copy.get(), src.table.get()));
    EXPECT_EQ(indexed.RowCount(), 2);
    for (int id : {item->GetId(), copy.release()->GetId()}) {
        wxSQLiteResultSet rows = indexed.db.Query(wxString::Format("SELECT [data] FROM [resources] WHERE [id] = %d;", id));
        ASSERT_TRUE(rows.Next());
        int length = 0;
        // The pointer belongs to the current row of the result set, so the bytes are copied into a
        // string before the set moves on or goes away.
        const unsigned char* data = rows.GetBlob("data", length);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), std::size_t(length)), bytes);
    }

    // Between managers: new ids, the same uuid, data from the blob or the external file.
    Project dest(m_dir / "dest.lwp");
    ASSERT_TRUE(dest.table->AddItem(NewItem(kxRESOURCE_IMAGE, "first", "png")));
    std::unique_ptr<CKXResourceItemInfo> c1(item->Clone());
    ASSERT_TRUE(dest.table->AddItem(c1.get(), src.table.get()));
    EXPECT_EQ(c1->GetId(), 10001);
    EXPECT_EQ(c1->GetUuid(), item->GetUuid());
    ASSERT_TRUE(dest.table->ExtractItemToFile(c1.get(), (m_dir / "c1.png").string()));
    EXPECT_EQ(ReadStored(m_dir / "c1.png"), bytes);
    c1.release();
    // At 5000 bytes the source is over the 4096 limit and lies in an external file. The copy gets
    // a file of its own in dest's folder, named after its new id.
    std::unique_ptr<CKXResourceItemInfo> c2(big->Clone());
    ASSERT_TRUE(dest.table->AddItem(c2.get(), src.table.get()));
    EXPECT_EQ(c2->GetFile(), "10002_Big.mp4");
    EXPECT_EQ(ReadStored(dest.FilesDir() / "10002_Big.mp4"), Pattern(5000, 6));
    c2.release();
    std::unique_ptr<CKXResourceItemInfo> c3(composed->Clone());
    // Stricter than the row copy above, which accepts the same item with an empty blob. The three
    // rows left are first, c1 and c2.
    EXPECT_FALSE(dest.table->AddItem(c3.get(), src.table.get())) << "no data to copy";
    EXPECT_EQ(dest.RowCount(), 3);
}

TEST_F(ResourcesTable, UnusedItemsGoAndPurgeKeepsAFolderInUse)
{
    Project p(m_dir / "unused.lwp");
    auto* used = NewItem(kxRESOURCE_IMAGE, "used", "png");
    auto* orphan = NewItem(kxRESOURCE_IMAGE, "orphan", "png");
    auto* big = NewItem(kxRESOURCE_VIDEO, "big", "mp4");
    ASSERT_TRUE(p.table->AddItem(used));
    ASSERT_TRUE(p.table->AddItem(orphan));
    ASSERT_TRUE(p.table->AddItem(big, Source("big.mp4", 5000).string(), false));
    p.Save();
    used->AddRef();
    // Takes the orphan's row away without telling the manager, so its own DELETE finds nothing.
    // The item must still leave memory, or it would stay without a row behind it.
    ASSERT_NE(p.db.Execute("DELETE FROM [resources] WHERE [id] = 10001;"), -1000);

    kxtest::ScopedCapture capture;
    p.table->RemoveUnusedResourceItems();
    EXPECT_NE(p.table->GetItemById(10000), nullptr);
    EXPECT_EQ(p.table->GetItemById(10001), nullptr) << "gone from memory though its DELETE found no row";
    EXPECT_TRUE(capture.log.Contains("Delete resource item [10001] FAILED."));
    EXPECT_EQ(p.table->GetItemById(10002), nullptr);
    EXPECT_FALSE(fs::exists(p.FilesDir() / "10002_big.mp4"));
    EXPECT_EQ(p.RowCount(), 1);

    // The table does not know this file. The purge still reports success, but must leave the
    // folder because it is not empty.
    WriteSource(p.FilesDir() / "notes.txt", "user file");
    EXPECT_TRUE(p.table->PurgeDeletedItems());
    EXPECT_TRUE(fs::exists(p.FilesDir() / "notes.txt"));
    used->Release();
}

TEST_F(ResourcesTable, ComposedMediaReloadsWithReferencesOnItsSegments)
{
    // Static so that the lambda can reach it without a capture; a lambda with captures does not
    // convert to a plain function pointer.
    static CKXResourcesTableMan* current = nullptr;
    KXResourceItemLookup previous = kxSetResourceItemLookup(
        [](int id, CKXProject*) { return current ? current->GetItemById(id) : nullptr; });
    const fs::path dbPath = m_dir / "composed.lwp";
    {
        Project p(dbPath);
        auto* voice = NewItem(kxRESOURCE_AUDIO, "voice", "wav");
        ASSERT_TRUE(p.table->AddItem(voice));
        auto* track = NewItem(kxRESOURCE_AUDIO, "track", "");
        auto* logic = new CKXLogicalMediaData(kxLOGICAL_AUDIO);
        // The segments last 1200 + 800 = 2000, which becomes the track's duration. Both point at
        // voice, yet its count is 1: the track references an item once, however many segments use
        // it.
        logic->GetSegments().push_back({voice, 0, 1200, false, 128});
        logic->GetSegments().push_back({voice, 5000, 800, false, 256});
        delete track->SetLogicalMediaData(logic);
        ASSERT_TRUE(p.table->AddItem(track));
        EXPECT_EQ(track->GetDuration(), 2000);
        EXPECT_EQ(voice->GetRefCount(), 1);
        p.Close(true);
    }
    Project p(dbPath);
    current = p.table.get();
    // The constructor has already loaded the items, but with current still null the lookup could
    // not find the segments' source. Loading again with current set lets them resolve.
    p.table->Clear();
    p.table->DoLoadItemsInfo();
    CKXResourceItemInfo* track = p.table->GetItemById(10001);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetLogicalMediaData(), nullptr);
    EXPECT_EQ(track->GetLogicalMediaData()->GetDuration(), 2000);
    EXPECT_EQ(track->GetFormat(), "QBMA");
    EXPECT_EQ(p.table->GetItemById(10000)->GetRefCount(), 1);
    // Reset before p is destroyed, so the lookup does not keep a pointer to a manager that is
    // gone. The previous lookup then goes back for other tests.
    current = nullptr;
    kxSetResourceItemLookup(previous);
}

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of it, so it must not be deleted here.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
