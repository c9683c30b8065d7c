/*
 * Tests how a library of shipped and user items is opened, how older files are brought up to date,
 * how unusable ones are refused or set aside, and how style ids in saved objects and projects are
 * mapped to current ones. A typical test puts a library into a temporary folder, edits it over its
 * own SQLite connection, opens it through the KXTemplateManager singleton, closes it and looks at
 * the file again. The ids expected come from the shipped library read at set-up, so they follow
 * what the build made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxstylestable.h"
#include "model/library/kxtemplatemanager.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxinputoptions.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxnoteoptions.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectextinfo.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// The library the build made in the program folder.
fs::path Shipped()
{
    return kxtest::ProgramDir() / "Pellora.lwlib";
}

wxString W(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// A connection of the test's own to look at or prepare a library file.
struct File
{
    // A constructor cannot use a fatal assertion, so a failed open is only reported and later
    // calls still run.
    explicit File(const fs::path& path) { EXPECT_EQ(db.Open(W(path), wxString()), 0); }
    // Closing here lets a temporary such as File(m_path).Version() give up the file at the end of
    // its statement. The braces around File f in the tests do the same before the manager opens
    // the library.
    ~File() { db.Close(); }
    // Only -1000 counts as a failure. The statement and the database's message are then reported
    // and the test goes on.
    void Run(const char* sql) { EXPECT_NE(db.Execute(sql), -1000) << sql << ": " << db.GetErrorMessage(); }
    // A set makes comparisons independent of row order, and its last element is the highest id.
    std::set<int> Ids(const char* table)
    {
        std::set<int> ids;
        wxSQLiteResultSet rows = db.Query(wxString::Format("SELECT [id] FROM [%s];", table));
        while (rows.Next())
            ids.insert(rows.GetInt("id", 0));
        return ids;
    }
    wxString Text(const wxString& sql)
    {
        wxSQLiteResultSet rows = db.Query(sql);
        return rows.Next() ? rows.GetString(0) : wxString("<none>");
    }
    // The string is built with the blob's length, so zero bytes inside the data do not cut it
    // short.
    std::string Data(int id)
    {
        wxSQLiteResultSet rows = db.Query(wxString::Format("SELECT [data] FROM [resources] WHERE [id] = %d;", id));
        if (!rows.Next())
            return "<none>";
        int len = 0;
        const unsigned char* data = rows.GetBlob("data", len);
        return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(len));
    }
    wxString Uuid(int id) { return Text(wxString::Format("SELECT [uuid] FROM [resources] WHERE [id] = %d;", id)); }
    wxString Version() { return Text("SELECT [version] FROM [template_info];"); }

    wxSQLiteDatabase db;
};

// The first set is taken by value, so the fixture's own sets stay as they were read.
std::set<int> Union(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// The manager is one object shared by all tests in the process, so TearDown closes it even when a
// test stopped at a fatal assertion. It runs before m_dir is destroyed, so the library is no
// longer open when the folder goes.
class TemplateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a library
        // that is not there.
        ASSERT_TRUE(fs::exists(Shipped())) << "the build makes the shipped library";
        File shipped(Shipped());
        m_shippedResources = shipped.Ids("resources");
        m_shippedStyles = shipped.Ids("basestyles");
        // The merge tests damage or delete these two items and compare the result with the shipped
        // ones, which proves nothing if they are absent to begin with.
        ASSERT_TRUE(m_shippedResources.count(128) && m_shippedResources.count(129));
        // Only the path is set; each test puts its own file there, or none.
        m_path = m_dir / "Pellora.lwlib";
    }
    void TearDown() override { KXTemplateManager::Get()->Close(); }

    KXTemplateManager* Library() { return KXTemplateManager::Get(); }

    kxtest::TempDir m_dir;
    fs::path m_path;
    std::set<int> m_shippedResources;
    std::set<int> m_shippedStyles;
};

// This table has no uuid column. A file made from it alone has no template_info either, which is
// how the tests get a library without a version.
const char* const kOldResources =
    "CREATE TABLE [resources] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,[name] NVARCHAR(255)  NULL,"
    "[deleted] BOOLEAN DEFAULT 0 NULL,[type] INTEGER  NULL,[subtype] INTEGER  NULL,[groupid] INTEGER  NULL,"
    "[hint] TEXT  NULL,[data] BLOB  NULL);";

} // namespace

TEST_F(TemplateManagerTest, CurrentLibraryOpensAsItIsAndServesItsItems)
{
    fs::copy_file(Shipped(), m_path);
    ASSERT_TRUE(Library()->Open(W(m_path), wxString()));
    CKXResourcesTableMan* resources = Library()->GetResourcesTable();
    // Equal counts show that opening a current library neither adds nor drops items.
    EXPECT_EQ(resources->GetItems().size(), m_shippedResources.size());
    EXPECT_EQ(Library()->GetStylesTable()->GetBaseStyles().size(), m_shippedStyles.size());
    // Items the user adds are numbered from 2000.
    EXPECT_EQ(resources->GetNextId(), 2000);
    EXPECT_EQ(Library()->GetStylesTable()->GetNextId(), 2000);

    CKXResourceItemInfo* cursor = resources->GetItemById(128);
    ASSERT_NE(cursor, nullptr);
    const wxImage image = resources->LoadItemImage(cursor);
    ASSERT_TRUE(image.IsOk());
    // The size recorded with the item must agree with that of the decoded picture.
    EXPECT_EQ(image.GetSize(), cursor->GetSize());
    EXPECT_TRUE(image.HasAlpha());

    Library()->Close();
    // The table is still reached through the pointer taken before Close: closing empties it but
    // leaves the object in place.
    EXPECT_TRUE(resources->GetItems().empty());
    EXPECT_TRUE(Library()->GetStylesTable()->GetBaseStyles().empty());
    EXPECT_EQ(File(m_path).Version(), "4.1.0");
    Library()->Close(); // nothing open: only the lists, again
}

TEST_F(TemplateManagerTest, OlderLibraryGainsTheShippedItemsAboveItsLastOne)
{
    fs::copy_file(Shipped(), m_path);
    const std::string shipped128 = File(Shipped()).Data(128);
    const wxString hint128 = File(Shipped()).Text("SELECT [hint] FROM [resources] WHERE [id] = 128;");
    {
        // The highest id below the user's range becomes 128. A merge then takes 129 and above as
        // new, while the gap at 2 lies below 128 and counts as a removal to respect.
        File f(m_path);
        // Shipped items up to 128 (the user removed 2), 128 with other data, the user's own.
        f.Run("DELETE FROM [resources] WHERE ([id] > 128) OR ([id] = 2);");
        // These markers differ from the shipped content, so finding the shipped data and hint
        // afterwards shows that the item was rewritten.
        f.Run("UPDATE [resources] SET [data] = x'00', [hint] = '{}' WHERE [id] = 128;");
        f.Run("INSERT INTO [resources] ([id], [name], [type], [data], [uuid]) VALUES(2000, 'mine', 4, x'0102', "
              "'11111111-2222-3333-4444-555555555555');");
        // Style 1 alone remains, so the shipped styles from 2 up are expected back beside the
        // user's 2000.
        f.Run("DELETE FROM [basestyles] WHERE [id] > 1;");
        f.Run("INSERT INTO [basestyles] ([id], [uuid], [name], [type], [data]) VALUES(2000, "
              "'66666666-2222-3333-4444-555555555555', 'my style', 0, '{}');");
        // The lower version number is what makes Open merge; with 4.1.0 the file would be taken as
        // it is.
        f.Run("UPDATE [template_info] SET [version] = '3.6.0';");
    }
    int busy = 0;
    int released = 0;
    kxSetLibraryBusyHandler([&](const wxString& text) {
        ++busy;
        EXPECT_EQ(text, "Updating library, please wait...");
        // A shared_ptr made from nullptr with a deleter still runs that deleter when its last copy
        // goes. released thus counts the moment the manager lets go of the busy object, and must
        // reach 1 just as busy does.
        return std::shared_ptr<void>(nullptr, [&](void*) { ++released; });
    });
    const bool opened = Library()->Open(W(m_path), wxString());
    // The handler refers to local variables, so it is removed before ASSERT_TRUE can leave the
    // test. That is why the result of Open is kept in a variable first.
    kxSetLibraryBusyHandler(nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(released, 1);

    // Everything shipped except 2, which the user removed, plus the user's 2000.
    std::set<int> expected;
    for (int id : m_shippedResources)
        if (id != 2)
            expected.insert(id);
    expected.insert(2000);
    EXPECT_EQ(Library()->GetResourcesTable()->GetItems().size(), expected.size());
    // The checks so far used the lists in memory. The library is closed so that the file can be
    // examined on its own.
    Library()->Close();

    File f(m_path);
    EXPECT_EQ(f.Ids("resources"), expected);
    EXPECT_EQ(f.Data(128), shipped128);
    EXPECT_EQ(f.Text("SELECT [hint] FROM [resources] WHERE [id] = 128;"), hint128);
    // An item brought in by the merge carries its shipped uuid, and the user's item keeps the one
    // it had.
    EXPECT_EQ(f.Uuid(129), File(Shipped()).Uuid(129));
    EXPECT_EQ(f.Uuid(2000), "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(f.Data(2000), "\x01\x02");
    EXPECT_EQ(f.Ids("basestyles"), Union(m_shippedStyles, {2000}));
    EXPECT_EQ(f.Version(), "4.1.0");
}

// Every merge refreshes 128 and 129; one the user removed from the library is not brought
// back, and its absence must not cost the user the whole library at start-up.
TEST_F(TemplateManagerTest, MergeOfALibraryWithoutOneOfTheRefreshedItemsKeepsTheLibrary)
{
    fs::copy_file(Shipped(), m_path);
    {
        File f(m_path);
        // One refreshed item is missing and the other has altered data, so a single merge has to
        // pass over 128 and still restore 129.
        f.Run("DELETE FROM [resources] WHERE [id] = 128;");
        f.Run("UPDATE [resources] SET [data] = x'00' WHERE [id] = 129;");
        f.Run("INSERT INTO [resources] ([id], [name], [type], [data], [uuid]) VALUES(2000, 'mine', 4, x'0102', "
              "'11111111-2222-3333-4444-555555555555');");
        f.Run("UPDATE [template_info] SET [version] = '3.6.0';");
    }
    // The set is sorted, so the element before end() is the highest id; SetUp made sure that there
    // is one. It must be below 2000 so that the user's item does not collide with a shipped one,
    // and above 128 so that 128 counts as removed and not as new.
    ASSERT_LT(*std::prev(m_shippedResources.end()), 2000);
    ASSERT_GT(*std::prev(m_shippedResources.end()), 128) << "128 lies below the highest shipped id left";

    // This is the start-up route, which sets a library aside when it cannot be opened. The true
    // result, with item 2000 still present, shows that this did not happen.
    EXPECT_TRUE(kxOpenResourceLibrary(W(m_path)));
    EXPECT_EQ(Library()->GetResourcesTable()->GetItemById(128), nullptr);
    ASSERT_NE(Library()->GetResourcesTable()->GetItemById(2000), nullptr);
    Library()->Close();

    File f(m_path);
    std::set<int> expected = Union(m_shippedResources, {2000});
    expected.erase(128);
    EXPECT_EQ(f.Ids("resources"), expected);
    EXPECT_EQ(f.Data(129), File(Shipped()).Data(129));
    EXPECT_EQ(f.Version(), "4.1.0");
}

TEST_F(TemplateManagerTest, LibraryWithoutVersionTableKeepsTheUsersItemsWithNewUuids)
{
    // Files without a version are tried with and without a styles table; both must end with the
    // same content.
    for (bool withStyles : {true, false}) {
        SCOPED_TRACE(withStyles);
        // The file of the previous round has to go, or creating its tables again would fail. On
        // the first round there is nothing to remove, which is no error.
        fs::remove(m_path);
        {
            File f(m_path);
            f.Run(kOldResources);
            // The ids decide what is kept: 2000 and 2500 count as the user's, while 5 and 10000 do
            // not. The result is the shipped ids plus those two.
            f.Run("INSERT INTO [resources] ([id], [name], [type], [hint], [data]) VALUES(5, 'old shipped', 4, '{}', x'05');");
            f.Run("INSERT INTO [resources] ([id], [name], [type], [hint], [data]) VALUES(2000, 'mine', 4, "
                  "'{\"format\":\"png\"}', x'414243');");
            f.Run("INSERT INTO [resources] ([id], [name], [type], [data]) VALUES(2500, 'also mine', 2, x'44');");
            f.Run("INSERT INTO [resources] ([id], [name], [type], [data]) VALUES(10000, 'stray', 2, x'45');");
            if (withStyles) {
                f.Run("CREATE TABLE [basestyles] ([id] INTEGER  PRIMARY KEY AUTOINCREMENT NOT NULL,[uuid] NVARCHAR(128) "
                      "NOT NULL,[name] NVARCHAR(255) NULL,[deleted] BOOLEAN DEFAULT 0 NULL,[type] INTEGER  NULL,[data] "
                      "TEXT NULL);");
                f.Run("INSERT INTO [basestyles] ([id], [uuid], [name], [type], [data]) VALUES(2000, "
                      "'66666666-2222-3333-4444-555555555555', 'my style', 0, '{}');");
            }
        }
        ASSERT_TRUE(Library()->Open(W(m_path), wxString()));
        CKXResourceItemInfo* mine = Library()->GetResourcesTable()->GetItemById(2000);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->GetName(), "mine");
        // The format is read from the JSON in the hint column, so this shows that the hint came
        // through the conversion.
        EXPECT_EQ(mine->GetFormat(), "png");
        Library()->Close();

        File f(m_path);
        EXPECT_EQ(f.Ids("resources"), Union(m_shippedResources, {2000, 2500}));
        EXPECT_EQ(f.Data(2000), "ABC");
        // The old table had no uuids, so the user's items must be given new ones: readable, not
        // nil and different from each other.
        boost::uuids::uuid a, b;
        EXPECT_TRUE(kxStringToUuid(f.Uuid(2000), a));
        EXPECT_TRUE(kxStringToUuid(f.Uuid(2500), b));
        EXPECT_NE(a, kxNilUuid());
        EXPECT_NE(a, b);
        EXPECT_EQ(f.Uuid(1), File(Shipped()).Uuid(1));
        // The style 2000 of an unversioned file is not carried over, unlike in the merge of a
        // 3.6.0 library. The result is the same whether the table was there or not.
        EXPECT_EQ(f.Ids("basestyles"), m_shippedStyles);
        // A table of this name is used during the conversion and must not stay behind.
        EXPECT_FALSE(f.db.HasTable("resources_version_2"));
        EXPECT_EQ(f.Version(), "4.1.0");
    }
}

TEST_F(TemplateManagerTest, LibrariesThatCannotBeUsedAreRefused)
{
    EXPECT_FALSE(Library()->Open(W(m_path), wxString()));
    EXPECT_FALSE(fs::exists(m_path)) << "a missing library is not created";

    // One version is newer than the current 4.1.0 and the other cannot be read as a version; both
    // lead to a refusal without any change to the file.
    for (const char* version : {"5.0.0", "not a version"}) {
        SCOPED_TRACE(version);
        fs::remove(m_path);
        fs::copy_file(Shipped(), m_path);
        {
            File f(m_path);
            // The buffer from utf8_str() lives until the end of the whole statement, so the
            // pointer is valid while Run uses it.
            f.Run(wxString::Format("UPDATE [template_info] SET [version] = '%s';", version).utf8_str());
        }
        EXPECT_FALSE(Library()->Open(W(m_path), wxString()));
        Library()->Close();
        EXPECT_EQ(File(m_path).Version(), version) << "left as it was";
    }

    // A conversion that fails half-way leaves the file as it was.
    fs::remove(m_path);
    {
        File f(m_path);
        f.Run(kOldResources);
        f.Run("INSERT INTO [resources] ([id], [name], [type], [data]) VALUES(2000, 'mine', 4, x'41');");
        // This table stands in the way of the one the conversion makes, so it fails after it has
        // started. The single id 2000 and the absence of template_info then show that its steps
        // were undone.
        f.Run("CREATE TABLE [resources_version_2] ([id] INTEGER);");
    }
    EXPECT_FALSE(Library()->Open(W(m_path), wxString()));
    Library()->Close();
    File f(m_path);
    EXPECT_EQ(f.Ids("resources"), std::set<int>{2000});
    EXPECT_FALSE(f.db.HasTable("template_info"));
}

TEST_F(TemplateManagerTest, StartUpSetsABrokenLibraryAsideWithItsFiles)
{
    // External files of a library lie in a folder named after it, so Pellora.lwlib goes with
    // Pellora_files.
    const fs::path files = m_dir / "Pellora_files";
    struct Case
    {
        const char* name;
        bool database;
    };
    // The first case is a proper database with too new a version, the second a file that is no
    // database at all. They fail at different points but must be set aside in the same way.
    for (const Case& c : {Case{"newer", true}, Case{"garbage", false}}) {
        SCOPED_TRACE(c.name);
        if (c.database) {
            fs::copy_file(Shipped(), m_path);
            File(m_path).Run("UPDATE [template_info] SET [version] = '5.0.0';");
        } else {
            std::ofstream(m_path, std::ios::binary) << "this is not a library";
        }
        fs::create_directories(files);
        // The temporary stream is closed at the end of the statement, so the file is complete and
        // free to be moved.
        std::ofstream(files / "2001_mine.wav") << c.name;

        // Catches the log for this round so that the error message can be checked.
        kxtest::ScopedCapture capture;
        EXPECT_FALSE(kxOpenResourceLibrary(W(m_path)));
        EXPECT_TRUE(capture.log.Contains("Error loading resource library"));
        EXPECT_FALSE(fs::exists(m_path));
        EXPECT_FALSE(fs::exists(files));

        // The dated copy holds what the user had, external files beside it under its name.
        fs::path aside;
        // The dated name is not known beforehand, so the copy is found by its extension. The
        // original is gone by now and the copy of the previous round was deleted, which leaves one
        // match.
        for (const auto& entry : fs::directory_iterator(m_dir.Path()))
            if (entry.path().extension() == ".lwlib")
                aside = entry.path();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.filename().string().rfind("Pellora.", 0), 0u);
        // stem() takes off only the last extension: the date stays in the name, and the folder is
        // called Pellora, the date, then _files.
        const fs::path asideFiles = m_dir / (aside.stem().string() + "_files");
        EXPECT_TRUE(fs::exists(asideFiles / "2001_mine.wav"));
        // The other file is no database, so it has no version to ask for.
        if (c.database) {
            EXPECT_EQ(File(aside).Version(), "5.0.0");
        }
        // Without this the search in the next round could pick up the old copy.
        fs::remove(aside);
        fs::remove_all(asideFiles);
    }

    // A good library opens and stays where it is; ids below 10000 resolve in it.
    fs::copy_file(Shipped(), m_path);
    EXPECT_TRUE(kxOpenResourceLibrary(W(m_path)));
    EXPECT_TRUE(Library()->IsOpen());
    CKXResourceItemInfo* cursor = kxGetResourceItem(128, nullptr);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetName(), "Arrow cursor");
    // No project is passed and 12000 is not below 10000, so there is nowhere to find the item.
    EXPECT_EQ(kxGetResourceItem(12000, nullptr), nullptr);
    ASSERT_NE(kxGetLibraryBaseStyle(1), nullptr);
    EXPECT_EQ(kxGetLibraryBaseStyle(1)->GetName(), "Check Box");
    ASSERT_NE(kxGetLibraryBaseStyle(30), nullptr);
    EXPECT_EQ(kxGetLibraryBaseStyle(30)->GetName(), "Default");
    EXPECT_EQ(kxGetLibraryBaseStyle(10001), nullptr);
}

// Check boxes and radio buttons are drawn only from their style's sprite: two columns
// (checked, unchecked) by three rows of equal cells, each with something to see.
TEST_F(TemplateManagerTest, ShippedToggleStylesHoldASpriteOfSixVisibleCells)
{
    fs::copy_file(Shipped(), m_path);
    ASSERT_TRUE(Library()->Open(W(m_path), wxString()));
    struct Case
    {
        int toggleType;
        int styleType;
        int subtype;
    };
    // Each toggle type is paired with the type its style must have and the subtype its sprite must
    // have.
    for (const Case& c : {Case{kxTOGGLE_CHECKBOX, kxBASESTYLE_CHECKBOX, 64}, Case{kxTOGGLE_RADIO, kxBASESTYLE_RADIOBUTTON, 32}}) {
        SCOPED_TRACE(c.toggleType);
        CKXToggleOptions options(c.toggleType);
        // Gives the options the style id that belongs to the built-in defaults. From there the
        // test follows the ids and pointers one by one: style, image fill, sprite, picture.
        options.ResetToBuiltIn();
        CKXBaseStyle* style = kxGetLibraryBaseStyle(options.GetStyle());
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->GetType(), c.styleType);
        const CKXFillStyle* fill = style->GetData().GetFill();
        ASSERT_NE(fill, nullptr);
        ASSERT_EQ(fill->GetType(), kxFILL_IMAGE);
        // The cast relies on the fill type checked just above; that check is fatal, so no other
        // kind of fill gets here.
        CKXResourceItemInfo* sprite = static_cast<const CKXFillImageStyle*>(fill)->GetImage();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetSubType(), c.subtype);
        const wxImage image = Library()->GetResourcesTable()->LoadItemImage(sprite);
        ASSERT_TRUE(image.IsOk());
        // The picture must divide evenly, or the cells would not be equal and the sizes below
        // would cut off pixels.
        ASSERT_EQ(image.GetWidth() % 2, 0);
        ASSERT_EQ(image.GetHeight() % 3, 0);
        const int w = image.GetWidth() / 2;
        const int h = image.GetHeight() / 3;
        for (int cell = 0; cell < 6; ++cell) {
            int opaque = 0;
            // The cell number runs along the rows: the column is cell % 2 and the row cell / 2.
            // Cell 3 is in column 1 and row 1, so its pixels start at (w, h). A pixel counts when
            // its alpha is above 0, or in any case when the picture has no alpha.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    opaque += !image.HasAlpha() || image.GetAlpha((cell % 2) * w + x, (cell / 2) * h + y) > 0;
            // More than a third of the cell must be visible. For a cell of 20 by 20 the limit is
            // 400 / 3 = 133, so at least 134 pixels are needed.
            EXPECT_GT(opaque, w * h / 3) << "cell " << cell;
        }
    }
}

// A library copied from an earlier build holds the note styles at 1 and 2 and no sprites;
// opening it brings the toggle styles in and the note styles to their new ids as the user left
// them (here without the shipped fill), and keeps what the user added.
TEST_F(TemplateManagerTest, LibraryWithNoteStylesAtTheToggleIdsTakesTheShippedToggleStyles)
{
    fs::copy_file(Shipped(), m_path);
    {
        File file(m_path);
        // The version number is left as copied, so the styles have to be put right in a library
        // that already counts as current, and not only when an older one is merged.
        file.Run("DELETE FROM [basestyles] WHERE [id] IN (1, 2, 30, 31);");
        file.Run("DELETE FROM [resources] WHERE [id] IN (4, 5);");
        file.Run("INSERT INTO [basestyles] ([id], [uuid], [name], [deleted], [type], [data]) VALUES "
                 "(1, '9222e358-8634-4b32-b69b-a1faaf4fa485', 'Default', 0, 0, '{}'), "
                 "(2, '1d1f3f1a-51f9-421e-b1c5-2b846c482c40', 'Callout', 0, 0, '{}'), "
                 "(2000, 'a4f8a2d6-5f0e-4c62-9a51-0d1b2c3e4f50', 'Mine', 0, 0, '{}');");
    }
    ASSERT_TRUE(Library()->Open(W(m_path), wxString()));
    CKXBaseStyle* check = kxGetLibraryBaseStyle(1);
    CKXBaseStyle* radio = kxGetLibraryBaseStyle(2);
    ASSERT_TRUE(check && radio);
    EXPECT_EQ(check->GetType(), kxBASESTYLE_CHECKBOX);
    EXPECT_EQ(radio->GetType(), kxBASESTYLE_RADIOBUTTON);
    ASSERT_TRUE(kxGetLibraryBaseStyle(30) && kxGetLibraryBaseStyle(31));
    EXPECT_EQ(kxGetLibraryBaseStyle(30)->GetName(), "Default");
    EXPECT_EQ(kxGetLibraryBaseStyle(31)->GetName(), "Callout");
    // The user's row has '{}' as its data and so no fill. A null here shows that this very row was
    // moved from 1 to 30.
    EXPECT_EQ(kxGetLibraryBaseStyle(30)->GetData().GetFill(), nullptr) << "the shipped style replaced the user's";
    ASSERT_NE(kxGetLibraryBaseStyle(2000), nullptr);
    EXPECT_EQ(kxGetLibraryBaseStyle(2000)->GetName(), "Mine");
    EXPECT_NE(kxGetLibraryResourceItem(4), nullptr);
    EXPECT_NE(kxGetLibraryResourceItem(5), nullptr);
    Library()->Close();
    // No id may be lost or added in the file: the moved rows take up 30 and 31, the toggle styles
    // 1 and 2, and the user's 2000 stays.
    EXPECT_EQ(File(m_path).Ids("basestyles"), Union(m_shippedStyles, {2000}));
}

// Saved objects name library styles by id: a note saved while 1 and 2 were note styles keeps
// them (at their new ids), a toggle keeps the toggle style its id now names.
TEST_F(TemplateManagerTest, ObjectsSavedWithTheOldNoteStyleIdsKeepTheirLook)
{
    fs::copy_file(Shipped(), m_path);
    ASSERT_TRUE(Library()->Open(W(m_path), wxString()));
    // The controls below are loaded without a project, so the lookup goes straight to the library
    // and ignores its project argument. The former lookup is kept and put back at the end, because
    // the setting reaches beyond this test.
    const KXBaseStyleLookup previous = kxSetBaseStyleLookup([](int id, CKXProject*) { return kxGetLibraryBaseStyle(id); });
    struct Case
    {
        bool toggle;
        int savedId;
        int loadedId;
    };
    // Only a note with 1 or 2 changes its id, to 30 or 31. A note with 9 shows that other ids are
    // left alone, and the toggles show that the mapping depends on the kind of object.
    for (const Case& c : {Case{false, 1, 30}, Case{false, 2, 31}, Case{false, 9, 9}, Case{true, 1, 1}, Case{true, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.toggle << " " << c.savedId);
        wxJSONValue json;
        json["style"]["baseid"] = c.savedId;
        std::unique_ptr<CKXControl> control;
        if (c.toggle)
            control = std::make_unique<CKXToggleControl>();
        else
            control = std::make_unique<CKXNote>();
        control->Load(json, nullptr, -1, -1, -1);
        ASSERT_NE(control->GetStyle().GetBaseStyle(), nullptr);
        EXPECT_EQ(control->GetStyle().GetBaseStyle()->GetId(), c.loadedId);
    }
    kxSetBaseStyleLookup(previous);
}

// A project an earlier build saved names "Default" and "Callout" by the ids 1 and 2, which the
// objects and settings made here store as those bytes were: opened now, its notes, its closed
// captions and its defaults for new objects keep those note styles, and its check box takes the
// check-box style.
TEST_F(TemplateManagerTest, AProjectSavedWithTheOldNoteStyleIdsOpensWithItsLook)
{
    fs::copy_file(Shipped(), m_path);
    ASSERT_TRUE(Library()->Open(W(m_path), wxString()));
    const fs::path path = m_dir / "before.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(W(path), true, "Before", wxString()), 0);
        // The slide and the controls are handed to the project as raw pointers, and the test does
        // not delete them.
        auto* slide = new CKXSlide();
        project.AddSlide(slide);
        for (const int saved : {1, 2}) {
            auto* note = new CKXNote(kxNOTE_TEXT_CAPTION, &project);
            note->GetStyle().SetBaseStyle(kxGetLibraryBaseStyle(saved));
            slide->AddTopLevelControl(note);
        }
        auto* toggle = new CKXToggleControl(kxTOGGLE_CHECKBOX, &project);
        toggle->GetStyle().SetBaseStyle(kxGetLibraryBaseStyle(1));
        slide->AddTopLevelControl(toggle);
        project.GetExtendedInfo().GetCaptionStyle().SetBaseStyle(kxGetLibraryBaseStyle(2));
        // Defaults for new objects reach the file through the settings table and not through the
        // slide's objects, so the old ids are written there as well. This has to happen before
        // Save.
        CKXNoteOptions defaults(kxNOTE_TEXT_CAPTION);
        defaults.SetStyle(1);
        defaults.WriteToConfig(project.GetConfigsTable());
        CKXClosedCaptionOptions captions;
        captions.SetStyle(2);
        captions.WriteToConfig(project.GetConfigsTable());
        ASSERT_EQ(project.Save(), 0);
    }
    // The first project went out of scope above. A new object reads the file, so the results
    // cannot come from values still in memory.
    CKXProject project;
    ASSERT_EQ(project.Open(W(path), wxString()), 0);
    ASSERT_NE(project.GetSlide(0), nullptr);
    const KXControlList& controls = project.GetSlide(0)->GetControls();
    // Fatal, because the iterator below is dereferenced three times without a test for the end.
    // The controls come in the order they were added: the two notes, then the toggle.
    ASSERT_EQ(controls.size(), 3u);
    const auto baseName = [](const CKXStyle& style) {
        return style.GetBaseStyle() ? style.GetBaseStyle()->GetName() : wxString("<none>");
    };
    auto it = controls.begin();
    EXPECT_EQ(baseName((*it++)->GetStyle()), "Default");
    EXPECT_EQ(baseName((*it++)->GetStyle()), "Callout");
    EXPECT_EQ(baseName((*it++)->GetStyle()), "Check Box");
    EXPECT_EQ(baseName(project.GetExtendedInfo().GetCaptionStyle()), "Callout");
    CKXNoteOptions defaults(kxNOTE_TEXT_CAPTION);
    defaults.ReadFromConfig(project.GetConfigsTable());
    // Settings follow the same mapping as objects: 1 is read as 30, and the captions' 2 as 31.
    EXPECT_EQ(defaults.GetStyle(), 30);
    CKXClosedCaptionOptions captions;
    captions.ReadFromConfig(project.GetConfigsTable());
    EXPECT_EQ(captions.GetStyle(), 31);
    project.Close(false);
}

// Every object kind names a library base style in its built-in defaults; a style missing from
// the shipped library leaves new objects without fill and line, drawn as loose text.
TEST_F(TemplateManagerTest, ShippedLibraryHoldsTheStyleEveryKindsDefaultsName)
{
    fs::copy_file(Shipped(), m_path);
    ASSERT_TRUE(Library()->Open(W(m_path), wxString()));
    struct Case
    {
        // The owning pointer makes a case movable but not copyable, so cases are pushed as
        // temporaries and visited by reference.
        std::unique_ptr<CKXControlOptions> options;
        bool body; // drawn with a fill and a line
    };
    std::vector<Case> cases;
    // Covers the note types by counting from the first to the last, so a type with a value outside
    // these bounds needs the loop to be widened.
    for (int type = kxNOTE_SHAPE; type <= kxNOTE_SPOTLIGHT; ++type) {
        // These two kinds are plain text, so their style has to exist but may lack a fill and a
        // line.
        const bool text = type == kxNOTE_QUESTION_TITLE || type == kxNOTE_ANSWER_LABEL;
        cases.push_back({std::make_unique<CKXNoteOptions>(type), !text});
    }
    for (int input : {kxINPUT_MOUSE_CLICK, kxINPUT_KEY_STROKE, kxINPUT_MOUSE_HOVER})
        cases.push_back({std::make_unique<CKXInputOptions>(kxCONTROL_INPUT, input, false), true});
    cases.push_back({std::make_unique<CKXInputOptions>(kxCONTROL_TEXTINPUT, 0, false), true});
    cases.push_back({std::make_unique<CKXInputOptions>(kxCONTROL_BUTTON, 0, false), true});
    cases.push_back({std::make_unique<CKXControlFeedbackOptions>(), true});
    for (const Case& c : cases) {
        // The style id must be the built-in one and not one taken from settings.
        c.options->ResetToBuiltIn();
        const int id = c.options->GetStyle();
        SCOPED_TRACE(c.options->GetConfigPrefix().utf8_string());
        CKXBaseStyle* style = kxGetLibraryBaseStyle(id);
        // Fatal, because the style is dereferenced next; the trace and the id name the kind whose
        // style is missing.
        ASSERT_NE(style, nullptr) << "library style " << id;
        if (c.body) {
            EXPECT_NE(style->GetData().GetFill(), nullptr) << id;
            EXPECT_NE(style->GetData().GetLine(), nullptr) << id;
        }
    }
}
