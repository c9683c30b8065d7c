/*
 * Runs the resource table manager against a real SQLite file in a temporary folder and checks what
 * it returns, writes and leaves on disk. Rows go in through the manager or straight through SQL;
 * after raw inserts a fresh manager is built so that it sees them. From there the tests follow the
 * stored bytes outward: decoded into cached images, extracted to files, saved to a target, or
 * wrapped as inputs for a media reader and the player. Item pointers are looked up again by id
 * after a reload, and extracted files last as long as the cache or a held handle refers to them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "media/kxmediaplayer.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/resources/kxresourcedata.h"
#include "model/resources/kxresourcedbcontext.h"
#include "model/resources/kxresourcestable.h"
#include "tests/media/mediatestutil.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, which then differs from any non-empty expected content.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

wxImage Solid(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), r, g, b);
    return image;
}

// Keeps just the nine permission bits. If stat fails, st stays zeroed and the result is 0, so a
// comparison with 0600 or 0700 fails rather than passing by chance.
unsigned Mode(const fs::path& p)
{
    struct stat st{};
    stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

// A project-like database: resources table, lock and manager.
struct Resources
{
    // Uses EXPECT here because a gtest ASSERT contains a return statement and cannot stand in a
    // constructor. The table has to exist before Reload() reads from it.
    explicit Resources(const fs::path& path) : path(path)
    {
        EXPECT_EQ(db.Open(path.string(), wxString()), 0);
        EXPECT_TRUE(kxCreateResourcesTable(&db));
        Reload();
    }
    ~Resources()
    {
        // The manager holds pointers to db and section, so it goes first, while the database is
        // still open.
        table.reset();
        db.Close();
    }
    // Replaces the manager with a new one over the same open database, which empties its caches
    // and makes rows written by raw SQL visible. Callers fetch their items again with Item()
    // afterwards.
    void Reload()
    {
        // Destroys the old manager before the new one is constructed. The assignment below would
        // by itself build the new one first, and for a moment both would work on the same
        // database.
        table.reset();
        table = std::make_unique<CKXResourcesTableMan>(&db, &section, nullptr, 10000);
        // External files are looked for in a folder next to the database, p_files for p.db, so the
        // manager has to know the path.
        table->SetDatabasePath(path.string());
        // A failing ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_TRUE(table->DoLoadItemsInfo());
    }
    // Writes a row without telling the manager, so a Reload() is needed before Item() can find it.
    // With withData false, parameter 4 stays unbound and SQLite stores NULL, which is how rows for
    // external files are made.
    void InsertRow(int id, int type, const wxString& hint, const std::string& bytes, bool withData = true)
    {
        wxSQLiteStatement stmt = db.Prepare(
            "INSERT INTO [resources] ([id], [name], [type], [hint], [data], [uuid]) VALUES(?, 'r', ?, ?, ?, ?);");
        // Parameters count from 1, and the name is a literal in the statement, so the type is
        // parameter 2 and the uuid parameter 5.
        stmt.Bind(1, id);
        stmt.Bind(2, type);
        stmt.Bind(3, hint);
        if (withData)
            stmt.Bind(4, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        stmt.Bind(5, kxUuidToString(kxNewUuid()));
        ASSERT_EQ(stmt.Execute(), 1);
    }
    CKXResourceItemInfo* Item(int id) { return table->GetItemById(id); }
    // The pointer passed to AddImageItem is the same one that Item() returns later, so the tests
    // do not delete it.
    CKXResourceItemInfo* AddImage(const wxImage& image)
    {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
        item->SetName("picture");
        EXPECT_TRUE(table->AddImageItem(item, image, wxBITMAP_TYPE_PNG, 6));
        return item;
    }
    // Changes the stored picture directly in the row, leaving whatever the manager has cached
    // untouched. An id without a row updates nothing and fails the count check.
    void SetData(int id, const wxImage& image)
    {
        wxMemoryOutputStream out;
        ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
        // CopyTo fills an existing buffer, so the string is first given the full length of the
        // encoded picture.
        std::string bytes(out.GetLength(), '\0');
        out.CopyTo(bytes.data(), bytes.size());
        wxSQLiteStatement stmt = db.Prepare("UPDATE [resources] SET [data] = ? WHERE [id] = ?;");
        stmt.Bind(1, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        stmt.Bind(2, id);
        ASSERT_EQ(stmt.Execute(), 1);
    }

    fs::path path;
    wxSQLiteDatabase db;
    wxCriticalSection section;
    std::unique_ptr<CKXResourcesTableMan> table;
};

// Compares just the red value of the top left pixel, which is enough for the one-coloured test
// pictures. IsOk() comes first because a null image has no pixels to read. The pictures checked
// this way are stored as PNG, which is lossless; a JPEG could come back slightly off.
bool SameColour(const wxImage& image, unsigned char r)
{
    return image.IsOk() && image.GetRed(0, 0) == r;
}

} // namespace

TEST(ResourceData, ImagesComeFromTheCacheUntilPushedOut)
{
    kxtest::TempDir tmp;
    Resources res(tmp / "p.db");
    CKXResourceItemInfo* item = res.AddImage(Solid(6, 4, 200, 0, 0));
    // New ids start no lower than the 10000 given to the manager's constructor.
    ASSERT_GE(item->GetId(), 10000);
    EXPECT_EQ(item->GetFormat(), "png");
    EXPECT_EQ(item->GetSize(), wxSize(6, 4));
    EXPECT_NE(item->GetUuid(), kxNilUuid());
    EXPECT_TRUE(item->NeedsBackup());
    EXPECT_EQ(res.Item(item->GetId()), item);

    // A fresh manager starts with empty caches: the first load runs the query and decodes.
    const int id = item->GetId();
    // The id is kept across the reload, and the item is then looked up again in the new manager.
    res.Reload();
    item = res.Item(id);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(SameColour(res.table->LoadItemImage(item), 200));
    // Behind the manager's back the row changes; a second load runs no query and still
    // shows the cached picture.
    res.SetData(id, Solid(6, 4, 50, 0, 0));
    EXPECT_TRUE(SameColour(res.table->LoadItemImage(item), 200));

    // Thirty other images push it out; then the row is read again.
    for (int i = 0; i < 30; ++i)
        res.AddImage(Solid(2, 2, 0, 0, static_cast<unsigned char>(i)));
    // The added pictures all have red 0 and the first one had 200, so a value of 50 can come only
    // from the row changed by SetData().
    EXPECT_TRUE(SameColour(res.table->LoadItemImage(item), 50));

    // Not an image, no item, or bytes that decode to nothing: a null image.
    res.InsertRow(10500, kxRESOURCE_AUDIO, "{}", "RIFF....");
    res.InsertRow(10501, kxRESOURCE_IMAGE, "{}", "not a picture");
    res.Reload();
    EXPECT_FALSE(res.table->LoadItemImage(res.Item(10500)).IsOk());
    EXPECT_FALSE(res.table->LoadItemImage(nullptr).IsOk());
    CKXResourceItemInfo* broken = res.Item(10501);
    EXPECT_FALSE(res.table->LoadItemImage(broken).IsOk());
    // A failed decode leaves the item without dimensions.
    EXPECT_EQ(broken->GetSize(), wxSize(0, 0));
}

TEST(ResourceData, UpdatingAnImageRewritesOnlyItsOwnRow)
{
    kxtest::TempDir tmp;
    Resources res(tmp / "p.db");
    CKXResourceItemInfo* a = res.AddImage(Solid(4, 4, 10, 0, 0));
    CKXResourceItemInfo* b = res.AddImage(Solid(4, 4, 20, 0, 0));
    const boost::uuids::uuid oldUuid = a->GetUuid();
    const int idA = a->GetId();
    const int idB = b->GetId();
    // Extracts a file before the update, so that there is an old one whose removal can be checked.
    const wxString extracted = res.table->GetItemFilePath(a);
    ASSERT_FALSE(extracted.empty());

    // The order matters for the check below: b is written second, so an update that hit both rows
    // would leave a at 3x3 instead of 8x2.
    EXPECT_TRUE(res.table->UpdateImageItem(a, Solid(8, 2, 30, 0, 0), wxBITMAP_TYPE_JPEG, 0));
    EXPECT_TRUE(res.table->UpdateImageItem(b, Solid(3, 3, 40, 0, 0), wxBITMAP_TYPE_PNG, 9));
    EXPECT_EQ(a->GetFormat(), "jpeg");
    EXPECT_EQ(a->GetSize(), wxSize(8, 2));
    EXPECT_NE(a->GetUuid(), oldUuid);
    // The file extracted from the old bytes is not handed out again.
    EXPECT_FALSE(fs::exists(extracted.utf8_string()));

    // Starts with empty caches, so the sizes and the format below come from the database and not
    // from the items just updated.
    res.Reload();
    const wxImage imageA = res.table->LoadItemImage(res.Item(idA));
    const wxImage imageB = res.table->LoadItemImage(res.Item(idB));
    EXPECT_EQ(imageA.GetSize(), wxSize(8, 2));
    EXPECT_EQ(imageB.GetSize(), wxSize(3, 3));
    EXPECT_TRUE(SameColour(imageB, 40));
    EXPECT_EQ(res.Item(idA)->GetFormat(), "jpeg");

    // No row for the item, or nothing to write: false.
    CKXResourceItemInfo ghost(kxRESOURCE_IMAGE, 0);
    // An id that no row has, so the update finds nothing to change.
    ghost.SetId(12345);
    EXPECT_FALSE(res.table->UpdateImageItem(&ghost, Solid(2, 2, 1, 1, 1), wxBITMAP_TYPE_PNG, 6));
    EXPECT_FALSE(res.table->UpdateImageItem(res.Item(idA), wxImage(), wxBITMAP_TYPE_PNG, 6));
}

TEST(ResourceData, ExtractedFilesArePrivateAndGoWithTheirCacheEntry)
{
    kxtest::TempDir tmp;
    Resources res(tmp / "p.db");
    const std::string bytes = "0123456789abcdef";
    res.InsertRow(10001, kxRESOURCE_VIDEO, R"({"format":"mp4"})", bytes);
    res.Reload();
    CKXResourceItemInfo* item = res.Item(10001);

    const wxString path = res.table->GetItemFilePath(item);
    ASSERT_FALSE(path.empty());
    const fs::path file(path.utf8_string());
    // A repeated request gives the same path, and the handle from GetResourceFile() refers to that
    // file too, so the bytes are not extracted to a second place.
    EXPECT_EQ(res.table->GetItemFilePath(item), path);
    EXPECT_EQ(res.table->GetResourceFile(item).GetFileName(), path);
    EXPECT_EQ(file.extension(), ".mp4");
    EXPECT_EQ(ReadBytes(file), bytes);
    // Owner access alone: 0600 for the file and 0700 for its folder, which is not the shared
    // temporary folder itself.
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(Mode(file.parent_path()), 0700u);
    EXPECT_NE(file.parent_path(), fs::temp_directory_path());

    // A handle held elsewhere keeps the file after the entry goes; the last one removes it.
    {
        CKXResourceFile held = res.table->GetResourceFile(item);
        res.table->RemoveFromCaches(10001);
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_FALSE(fs::exists(file));

    // The next request extracts anew; removing the entry alone removes that file.
    const fs::path again(res.table->GetItemFilePath(item).utf8_string());
    EXPECT_TRUE(fs::exists(again));
    // Here again is a plain path and not a handle, so the cache entry is the last thing that keeps
    // the file.
    res.table->RemoveFromCaches(10001);
    EXPECT_FALSE(fs::exists(again));
}

TEST(ResourceData, SavingCopiesTheBlobOrTheExternalFile)
{
    kxtest::TempDir tmp;
    Resources res(tmp / "p.db");
    const fs::path files = tmp / "p_files";
    fs::create_directories(files);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // manager reads them.
    std::ofstream(files / "10002_outside.wav", std::ios::binary) << "external bytes";
    res.InsertRow(10001, kxRESOURCE_AUDIO, R"({"format":"wav"})", "blob bytes");
    res.InsertRow(10002, kxRESOURCE_AUDIO, R"({"format":"wav","file":"10002_outside.wav"})", "", false);
    // Names a file that is not created, so saving this item has to fail.
    res.InsertRow(10003, kxRESOURCE_AUDIO, R"({"format":"wav","file":"10003_gone.wav"})", "", false);
    res.Reload();

    struct Case
    {
        int id;
        bool ok;
        std::string content;
    };
    for (const Case& c : {Case{10001, true, "blob bytes"}, Case{10002, true, "external bytes"}, Case{10003, false, ""}}) {
        const fs::path target = tmp / ("out" + std::to_string(c.id));
        // The target already exists and is 11 bytes long. Writing the 10 bytes of "blob bytes"
        // over it without truncating would leave "blob bytest", which the comparison would catch.
        std::ofstream(target) << "old content";
        EXPECT_EQ(res.table->SaveItemToFile(res.Item(c.id), wxString(target.string())), c.ok) << c.id;
        if (c.ok) {
            EXPECT_EQ(ReadBytes(target), c.content) << c.id;
        }
    }
    EXPECT_FALSE(res.table->SaveItemToFile(nullptr, wxString((tmp / "x").string())));

    // An external file is its own resource file: nothing is extracted for it.
    EXPECT_EQ(fs::path(res.table->GetItemFilePath(res.Item(10002)).utf8_string()), files / "10002_outside.wav");
    // Still zero after row 10001 was saved as well, so saving a blob leaves no extracted file in
    // the cache either.
    EXPECT_EQ(res.table->GetFileCache().GetCount(), 0u);
}

TEST(ResourceData, ComposedMediaBecomeInputsAndReaders)
{
    kxtest::TempDir tmp;
    const fs::path clip = tmp / "clip.mp4";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "testsrc=size=96x64:rate=25:duration=1.6", "-c:v", "mpeg4"}, clip));
    Resources res(tmp / "p.db");
    const fs::path files = tmp / "p_files";
    fs::create_directories(files);
    fs::copy_file(clip, files / "10002_ext.mp4");
    res.InsertRow(10001, kxRESOURCE_VIDEO, R"({"format":"mp4"})", ReadBytes(clip));
    res.InsertRow(10002, kxRESOURCE_VIDEO, R"({"format":"mp4","file":"10002_ext.mp4"})", "", false);
    res.Reload();
    CKXResourceItemInfo* blob = res.Item(10001);
    CKXResourceItemInfo* external = res.Item(10002);

    CKXResourceItemInfo composed(kxRESOURCE_VIDEO, 0);
    composed.SetId(10003);
    auto* logic = new CKXLogicalMediaData(kxLOGICAL_VIDEO);
    // Start and length in milliseconds: 200 and 800 become an input that runs from 200 to 1000.
    // The last number is the volume, passed on unchanged.
    logic->GetSegments().push_back({blob, 200, 800, false, 128});
    logic->GetSegments().push_back({external, 0, 1000, false, 256});
    // The item takes over logic. The call returns what the item held before, which the caller has
    // to free; deleting a null pointer does nothing.
    delete composed.SetLogicalMediaData(logic);

    std::vector<KXMediaInput> inputs;
    // Without a file list, the blob is read through a database context in io, while the external
    // file is opened by its path.
    kxBuildMediaInputs(inputs, logic, res.table.get(), nullptr, false);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_TRUE(inputs[0].path.empty());
    // Asserted before the next line, whose static_cast is valid only if this is the type.
    ASSERT_NE(dynamic_cast<CKXResourceDBContext*>(inputs[0].io.get()), nullptr);
    EXPECT_EQ(static_cast<CKXResourceDBContext*>(inputs[0].io.get())->GetResourceId(), 10001);
    EXPECT_DOUBLE_EQ(inputs[0].start, 200.0);
    EXPECT_DOUBLE_EQ(inputs[0].end, 1000.0);
    EXPECT_EQ(inputs[0].volume, 128);
    EXPECT_EQ(fs::path(inputs[1].path.utf8_string()), files / "10002_ext.mp4");
    EXPECT_EQ(inputs[1].io, nullptr);

    // With a file list every segment reads a file the list keeps alive.
    std::vector<CKXResourceFile> keep;
    kxBuildMediaInputs(inputs, logic, res.table.get(), &keep, false);
    ASSERT_EQ(keep.size(), 2u);
    // inputs still held two entries from the first call. Finding the file path at index 0 shows
    // that they were replaced and not appended to.
    EXPECT_EQ(inputs[0].path, keep[0].GetFileName());
    EXPECT_EQ(inputs[0].io, nullptr);
    EXPECT_TRUE(fs::exists(keep[0].GetFileName().utf8_string()));

    std::unique_ptr<CKXMediaSource> reader;
    ASSERT_TRUE(kxOpenMediaReader(reader, &composed, res.table.get(), nullptr, false));
    // The two segments follow one another: 800 + 1000 = 1800 ms.
    EXPECT_NEAR(reader->GetDuration(), 1800.0, 1.0);
    EXPECT_GT(mediatest::ReadVideoFrame(*reader), 0);
    ASSERT_TRUE(kxOpenMediaReader(reader, blob, res.table.get(), nullptr, false));
    EXPECT_GT(mediatest::ReadVideoFrame(*reader), 0);
    ASSERT_TRUE(kxOpenMediaReader(reader, blob, res.table.get(), nullptr, true));
    EXPECT_TRUE(reader->HasVideo());

    // A row whose bytes are not media: false, with the reader's error logged.
    res.InsertRow(10009, kxRESOURCE_VIDEO, "{}", "garbage");
    res.Reload();
    // Created after the reload, so the captured records come from the failed open.
    kxtest::ScopedCapture capture;
    EXPECT_FALSE(kxOpenMediaReader(reader, res.Item(10009), res.table.get(), nullptr, false));
    // The reader from the previous open is not left behind when an open fails.
    EXPECT_EQ(reader, nullptr);
    EXPECT_FALSE(capture.log.records.empty());
    EXPECT_FALSE(kxOpenMediaReader(reader, nullptr, res.table.get(), nullptr, false));
}

TEST(ResourceData, ResourcesOpenInThePlayer)
{
    kxtest::TempDir tmp;
    const fs::path clip = tmp / "clip.mp4";
    ASSERT_TRUE(mediatest::MakeMedia(
        {"-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=0.6", "-c:v", "mpeg4"}, clip));
    Resources res(tmp / "p.db");
    res.InsertRow(10001, kxRESOURCE_VIDEO, R"({"format":"mp4"})", ReadBytes(clip));
    res.InsertRow(10009, kxRESOURCE_VIDEO, "{}", "garbage");
    res.Reload();
    CKXResourceItemInfo* blob = res.Item(10001);

    CKXMediaPlayer player;
    std::vector<CKXResourceFile> files;
    EXPECT_FALSE(kxOpenResourceInPlayer(nullptr, blob, res.table.get(), files));
    EXPECT_FALSE(kxOpenResourceInPlayer(&player, nullptr, res.table.get(), files));
    EXPECT_FALSE(kxOpenResourceInPlayer(&player, blob, nullptr, files));
    // The refused calls add nothing to the caller's list.
    EXPECT_TRUE(files.empty());

    // A stored resource plays from an extracted file the caller's list keeps on disk.
    ASSERT_TRUE(kxOpenResourceInPlayer(&player, blob, res.table.get(), files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(fs::exists(files[0].GetFileName().utf8_string()));
    // Opening does not start playback; that takes Play().
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kStopped);
    EXPECT_NEAR(player.GetDuration(), 600.0, 1.0);
    ASSERT_TRUE(player.Play());
    // Waits at most 400 * 25 ms = 10 s for a clip of 0.6 s, so a player that hangs fails the test
    // instead of blocking it.
    for (int i = 0; i < 400 && player.GetState() != CKXMediaPlayer::kStopped; ++i)
        wxMilliSleep(25);
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kStopped) << "plays to its end";

    // A composed medium plays its segments as one: two 400 ms cuts of the stored clip.
    CKXResourceItemInfo composed(kxRESOURCE_VIDEO, 0);
    composed.SetId(10003);
    auto* logic = new CKXLogicalMediaData(kxLOGICAL_VIDEO);
    logic->GetSegments().push_back({blob, 0, 400, false, 256});
    // This cut ends at 200 + 400 = 600 ms, exactly the end of the clip. Together the cuts last 800
    // ms.
    logic->GetSegments().push_back({blob, 200, 400, false, 256});
    delete composed.SetLogicalMediaData(logic);
    // Empties the list so that the count below covers just this open. Both segments use the same
    // blob, yet each adds its own entry.
    files.clear();
    ASSERT_TRUE(kxOpenResourceInPlayer(&player, &composed, res.table.get(), files));
    EXPECT_EQ(files.size(), 2u);
    EXPECT_NEAR(player.GetDuration(), 800.0, 1.0);

    // Bytes that are not media leave the player closed.
    kxtest::ScopedCapture capture;
    // The player still has the composed medium open here, and the failed open must not leave that
    // one in place.
    EXPECT_FALSE(kxOpenResourceInPlayer(&player, res.Item(10009), res.table.get(), files));
    EXPECT_EQ(player.GetState(), CKXMediaPlayer::kClosed);
    EXPECT_FALSE(capture.log.records.empty());
}
