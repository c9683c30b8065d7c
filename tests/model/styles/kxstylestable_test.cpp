/*
 * Runs the base styles table against a real SQLite file in a temporary directory. The fixture
 * opens the database, begins a transaction and creates the table; a test then puts in rows,
 * directly or through the manager, and loads managers over them. Rows and styles in memory are
 * checked separately, because the two may differ: a repaired row is not written back, and a purged
 * style stays in memory. Changed flags are cleared in a step of their own, which has to follow the
 * commit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/kxsqlitedb.h"
#include "core/kxuuid.h"
#include "model/styles/kxstylestable.h"
#include "model/styles/kxtextstyle.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace {

// The result is a live style with a new uuid that the caller owns. SetDeleted(false) is needed
// because a new base style starts out deleted.
std::unique_ptr<CKXBaseStyle> StyleWithFace(int id, const wxString& face)
{
    auto style = std::make_unique<CKXBaseStyle>(0);
    style->SetId(id);
    style->SetUuid(kxNewUuid());
    style->SetName(wxString::Format("style %d", id));
    auto text = std::make_unique<CKXTextStyle>();
    text->SetFontFaceName(face);
    text->SetFamily(74);
    style->SetText(std::move(text));
    style->SetDeleted(false);
    return style;
}

class StylesTable : public ::testing::Test
{
protected:
    // The transaction stays open when SetUp returns, so a test works inside it and commits by
    // itself if it needs to. -1000 is the database's failure result.
    void SetUp() override
    {
        ASSERT_EQ(db.Open((dir / "styles.lwp").string(), wxString()), 0);
        ASSERT_NE(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), -1000);
        ASSERT_TRUE(kxCreateBaseStylesTable(&db));
    }
    // Each call builds a new manager from the rows, so a second call shows what a reload would
    // give. lowestId is the first number handed out when no row has a higher one.
    std::unique_ptr<CKXStylesTableMan> Load(int lowestId = 10000)
    {
        auto table = std::make_unique<CKXStylesTableMan>(&db, &section, nullptr, lowestId);
        EXPECT_TRUE(table->LoadBaseStyles());
        return table;
    }

    // Members are destroyed in reverse order, so the database is closed before its directory is
    // removed.
    kxtest::TempDir dir;
    wxSQLiteDatabase db;
    wxCriticalSection section;
};

} // namespace

TEST_F(StylesTable, ShippedStylesTakeTheLibraryFaceExceptStyle29)
{
    // All five rows go in as Arial with family 74. Ids 5 and 1999 come back with the library face
    // and family 77, while 2000 is just past the range and 29 is the exception inside it.
    struct Case {
        int id;
        const char* face;
        int family;
    } cases[] = {{5, "MS PGothic", 77}, {29, "Arial", 74}, {1999, "MS PGothic", 77},
                 {2000, "Arial", 74},   {10003, "Arial", 74}};
    for (const Case& c : cases)
        ASSERT_TRUE(kxInsertBaseStyleRow(&db, StyleWithFace(c.id, "Arial").get()));
    auto table = Load();
    for (const Case& c : cases) {
        CKXBaseStyle* style = table->GetBaseStyleById(c.id);
        ASSERT_NE(style, nullptr) << c.id;
        ASSERT_NE(style->GetData().GetText(), nullptr) << c.id;
        EXPECT_EQ(style->GetData().GetText()->GetFontFaceName(), c.face) << c.id;
        EXPECT_EQ(style->GetData().GetText()->GetFamily(), c.family) << c.id;
        EXPECT_FALSE(style->IsDeleted());
    }
    // The highest id loaded is 10003, so numbering goes on from 10004.
    EXPECT_EQ(table->GetNextId(), 10004);
}

TEST_F(StylesTable, RowsLoadBackAsWrittenAndBrokenOnesAreRepaired)
{
    auto original = StyleWithFace(10001, "Liberation Serif");
    original->SetType(3);
    original->SetDeleted(true);
    ASSERT_TRUE(kxInsertBaseStyleRow(&db, original.get()));
    // Neither the uuid nor the data can be parsed. The row must still load, with empty data and a
    // new uuid, so that objects naming id 10002 find a style.
    ASSERT_NE(db.Execute("INSERT INTO [basestyles] ([id],[uuid],[name],[deleted],[type],[data]) VALUES "
                         "(10002,'garbage','broken',0,0,'{{{');"),
              -1000);

    auto table = Load();
    CKXBaseStyle* loaded = table->GetBaseStyleByUuid(original->GetUuid());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetId(), 10001);
    EXPECT_EQ(loaded->GetName(), "style 10001");
    EXPECT_EQ(loaded->GetType(), 3);
    EXPECT_TRUE(loaded->IsDeleted());
    EXPECT_EQ(loaded->GetData().GetText()->GetFontFaceName(), "Liberation Serif");

    CKXBaseStyle* broken = table->GetBaseStyleById(10002);
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->GetData().IsEmpty());
    EXPECT_NE(broken->GetUuid(), kxNilUuid());
    // The repair does not mark the style as changed, so the row keeps its bad uuid and the next
    // load makes up another one.
    EXPECT_FALSE(broken->IsModified());
    auto again = Load();
    EXPECT_NE(again->GetBaseStyleById(10002)->GetUuid(), broken->GetUuid()) << "a fresh uuid each load";

    EXPECT_EQ(table->GetBaseStyleById(0), nullptr);
    EXPECT_EQ(table->GetBaseStyleById(-4), nullptr);

    // Backups copy rows with every value kept.
    wxSQLiteDatabase backup;
    ASSERT_EQ(backup.Open((dir / "backup.lwp").string(), wxString()), 0);
    ASSERT_TRUE(kxCreateBaseStylesTable(&backup));
    ASSERT_TRUE(kxInsertBaseStyleRow(&backup, loaded));
    CKXStylesTableMan copy(&backup, nullptr, nullptr, 10000);
    copy.LoadBaseStyles();
    CKXBaseStyle* copied = copy.GetBaseStyleById(10001);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetUuid(), loaded->GetUuid());
    EXPECT_TRUE(copied->IsDeleted());
    EXPECT_EQ(copied->GetType(), 3);
    wxString a, b;
    loaded->GetData().ToString(a);
    copied->GetData().ToString(b);
    EXPECT_EQ(a, b);
}

TEST_F(StylesTable, AddingNumbersEveryStyleAnewAndAFailureUsesTheId)
{
    auto table = Load();
    auto first = StyleWithFace(77, "Arial");
    first->SetDeleted(true);
    ASSERT_TRUE(table->AddBaseStyle(first.get()));
    // The table owns the style once AddBaseStyle succeeds, so the unique_ptr lets go only after
    // that. In the failing case below it keeps the style and frees it.
    CKXBaseStyle* added = first.release();
    // The id 77 it came with is ignored; an empty table starts at its lowest id.
    EXPECT_EQ(added->GetId(), 10000);
    EXPECT_FALSE(added->IsDeleted());
    EXPECT_TRUE(added->NeedsBackup());
    auto second = StyleWithFace(0, "Arial");
    ASSERT_TRUE(table->AddBaseStyle(second.get()));
    EXPECT_EQ(second.release()->GetId(), 10001);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [basestyles];"), 2);

    // Without the table the insert must fail. The number 10002 is used up all the same, so the
    // next one is 10003, but the style does not join the list.
    ASSERT_NE(db.Execute("DROP TABLE [basestyles];"), -1000);
    auto third = StyleWithFace(0, "Arial");
    kxtest::ScopedCapture capture;
    EXPECT_FALSE(table->AddBaseStyle(third.get()));
    EXPECT_EQ(third->GetId(), 10002);
    EXPECT_EQ(table->GetNextId(), 10003);
    EXPECT_TRUE(capture.log.Contains("Add BaseStyles Error:"));
    EXPECT_EQ(table->GetBaseStyles().size(), 2u);
}

TEST_F(StylesTable, PurgeLeavesMemoryAndFlagsClearOnlyAfterTheCommit)
{
    auto table = Load();
    CKXBaseStyle* keep = StyleWithFace(0, "Arial").release();
    CKXBaseStyle* gone = StyleWithFace(0, "Arial").release();
    ASSERT_TRUE(table->AddBaseStyle(keep));
    ASSERT_TRUE(table->AddBaseStyle(gone));
    ASSERT_TRUE(gone->SetDeleted(true));
    ASSERT_TRUE(table->UpdateBaseStyle(gone));
    EXPECT_FALSE(table->UpdateBaseStyle(nullptr));

    keep->SetName("renamed");
    keep->SetModified(true);
    std::vector<CKXBaseStyle*> written;
    ASSERT_TRUE(table->WriteChangedStyles(&db, written));
    // Writing only collects the styles and leaves their flags set. If the commit failed they would
    // still count as changed and be written again.
    EXPECT_TRUE(keep->IsModified());
    ASSERT_NE(db.CommitTransaction(), -1000);
    table->ConfirmChangedStyles(written);
    EXPECT_FALSE(keep->IsModified());

    EXPECT_TRUE(table->PurgeDeletedBaseStyles());
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM [basestyles];"), 1);
    // The row is gone but the object stays until Clear, so pointers to the purged style remain
    // valid.
    EXPECT_EQ(table->GetBaseStyles().size(), 2u);
    table->Clear();
    EXPECT_TRUE(table->GetBaseStyles().empty());
    db.Close();
    EXPECT_FALSE(table->PurgeDeletedBaseStyles());
}

// Runs during static initialisation, because an environment has to be registered before the tests
// start. GoogleTest takes ownership of it, so nothing here deletes it.
static const auto* const g_wxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
