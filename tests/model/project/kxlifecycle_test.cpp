/*
 * Checks what happens to project files over their life: resources and styles brought in from
 * another project, the list of backups, template variables and the integrity check. The import
 * tests share a fixture that opens a library, a source and a receiving database. They make an
 * object that points at the source's items, run the import and look at where its pointers end up.
 * The fixture is taken down in a fixed order, because the objects point into the tables and the
 * tables work on their databases. The remaining tests need no fixture and use temporary files or
 * plain values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxsqlitedb.h"
#include "core/kxtextutils.h"
#include "core/kxuuid.h"
#include "model/project/kxbackuplist.h"
#include "model/resources/kxlogicalmedia.h"
#include "model/project/kxprojectimport.h"
#include "model/project/kxprojectintegrity.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxstylestable.h"
#include "model/project/kxtemplatevars.h"
#include "model/styles/kxtextstyle.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that the bytes can be compared and written back unchanged. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream is a temporary, so it is closed and its bytes are written
// out before the next statement runs.
void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// One open project or library file with its resources and base-styles tables.
struct TablesFile
{
    // The transaction begun here stays open for the life of the object, and the destructor rolls
    // it back. The checks are EXPECT because a constructor cannot be left through ASSERT. The id
    // passed in is the lowest one the two tables give out.
    TablesFile(const fs::path& path, int lowestId) : path(path)
    {
        EXPECT_EQ(db.Open(path.string(), wxString()), 0);
        EXPECT_NE(db.BeginTransaction(kxSQLITE_TRANSACTION_IMMEDIATE), -1000);
        EXPECT_TRUE(kxCreateResourcesTable(&db));
        EXPECT_TRUE(kxCreateBaseStylesTable(&db));
        resources = std::make_unique<CKXResourcesTableMan>(&db, &section, nullptr, lowestId);
        resources->SetDatabasePath(path.string());
        resources->DoLoadItemsInfo();
        styles = std::make_unique<CKXStylesTableMan>(&db, &section, nullptr, lowestId);
        styles->LoadBaseStyles();
    }
    // The table managers were given pointers to the database and the section, so they go first.
    // The rollback comes before the close and discards what the test has written.
    ~TablesFile()
    {
        styles.reset();
        resources.reset();
        db.RollbackTransaction();
        db.Close();
    }
    // The table takes over the new item; the pointer returned is for looking at it and must not be
    // deleted by the caller.
    CKXResourceItemInfo* AddBlob(int kind, const wxString& name, const fs::path& data)
    {
        auto* item = new CKXResourceItemInfo(kind, 0);
        item->SetName(name);
        item->SetFormat("bin");
        EXPECT_TRUE(resources->AddItem(item, data.string(), false));
        return item;
    }
    // Sees the uncommitted rows, since it asks over the connection that holds the transaction.
    // Rows of items marked as deleted count as well.
    int RowCount() { return db.QueryInt("SELECT COUNT(*) FROM [resources];"); }

    fs::path path;
    wxSQLiteDatabase db;
    wxCriticalSection section;
    std::unique_ptr<CKXResourcesTableMan> resources;
    std::unique_ptr<CKXStylesTableMan> styles;
};

// Stands in for a pasted copy of an object: it refers to resources and a base style, and
// holds references on them (one each) only once it joins the receiving project.
class LiveObject : public CKXResourceStyleClient
{
public:
    // Gives back one reference per entry, and only after Join; otherwise it would drop references
    // it never took. Entries can be null after an import that could not copy an item.
    ~LiveObject()
    {
        if (!m_live)
            return;
        for (CKXResourceItemInfo* item : m_items)
            if (item)
                item->Release();
        if (m_style)
            m_style->ReleaseUse();
    }
    // Just notes the pointer and takes no reference, so an object can point at the source's items
    // without changing their counts.
    void Show(CKXResourceItemInfo* item) { m_items.push_back(item); }
    void SetStyle(CKXBaseStyle* style) { m_style = style; }
    // Call it once, after the import: the references then land on the items the import has put in
    // place. A second call would take references that the destructor does not give back.
    void Join()
    {
        m_live = true;
        for (CKXResourceItemInfo* item : m_items)
            if (item)
                item->AddRef();
        if (m_style)
            m_style->AddUse();
    }
    CKXResourceItemInfo* Item(std::size_t i) const { return m_items[i]; }
    CKXBaseStyle* Style() const { return m_style; }

    // Enters each item under its own address with itself as the value, which means "not replaced".
    // The items add what they use themselves; that is how the parts of a composed medium get into
    // the map. It runs before the import changes the entries, while none is null.
    void GetUsedResources(KXResStyleMap& map) override
    {
        for (CKXResourceItemInfo* item : m_items) {
            map[item] = item;
            item->GetUsedResources(map);
        }
        if (m_style)
            m_style->GetUsedResources(map);
    }
    // Works on references to the stored pointers, so the object's own entries change. An item that
    // is missing from the map or mapped to itself stays; one mapped to null is cleared. A
    // replacement gets the map too, so that its own parts move along with it.
    void RemapResources(KXResStyleMap& map) override
    {
        for (CKXResourceItemInfo*& item : m_items) {
            auto found = map.find(item);
            if (found == map.end() || found->second == item)
                continue;
            item = static_cast<CKXResourceItemInfo*>(found->second);
            if (item)
                item->RemapResources(map);
        }
    }
    void GetUsedStyles(KXResStyleMap& map) override
    {
        if (m_style)
            map[m_style] = m_style;
    }
    // Follows the same convention as the resources: a style mapped to itself is left alone, and
    // another value takes its place.
    void RemapStyles(KXResStyleMap& map) override
    {
        auto found = map.find(m_style);
        if (found == map.end() || found->second == m_style)
            return;
        m_style = static_cast<CKXBaseStyle*>(found->second);
    }

private:
    std::vector<CKXResourceItemInfo*> m_items;
    CKXBaseStyle* m_style = nullptr;
    // Tells the destructor whether Join has taken references.
    bool m_live = false;
};

class ImportResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        // The three sizes differ so that a copy can be recognised by its length: 300 bytes can
        // only be the data of "a".
        WriteAll(m_dir / "a.bin", std::string(300, 'a'));
        WriteAll(m_dir / "b.bin", std::string(200, 'b'));
        WriteAll(m_dir / "l.bin", std::string(100, 'l'));
        // The library numbers its items from 1 and the two projects from 10000, so an id shows
        // which sort of file it belongs to.
        library = std::make_unique<TablesFile>(m_dir / "library.lwlib", 1);
        src = std::make_unique<TablesFile>(m_dir / "src.lwproj", 10000);
        dest = std::make_unique<TablesFile>(m_dir / "dest.lwproj", 10000);

        builtIn = library->AddBlob(kxRESOURCE_IMAGE, "arrow", m_dir / "l.bin");
        // The import's map is ordered by the source items' addresses: candidates for the
        // composed medium are made on both sides of the plain one so that a test can pick
        // which of the two the map meets first.
        std::vector<std::unique_ptr<CKXResourceItemInfo>> candidates;
        // These 16 are allocated before "a" and "b", and more follow after them, which makes
        // addresses on both sides of "a" likely.
        for (int i = 0; i < 16; ++i)
            candidates.push_back(std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, 0));
        a = src->AddBlob(kxRESOURCE_IMAGE, "a", m_dir / "a.bin");
        b = src->AddBlob(kxRESOURCE_AUDIO, "b", m_dir / "b.bin");
        // Freed chunks of the files' set-up may all lie below or above 'a', so candidates are
        // made until one stands on each side.
        const auto onSide = [&](bool below) {
            // std::less gives a total order even for pointers to unrelated objects, which the
            // plain < operator does not promise.
            return std::any_of(candidates.begin(), candidates.end(),
                               [&](auto& item) { return std::less<void*>()(item.get(), a) == below; });
        };
        // Makes at least 16 more and goes on, up to 4096, until both sides are covered. The
        // candidates stay alive in the vector meanwhile, so the allocator cannot hand out the same
        // address twice.
        for (int i = 0; i < 4096 && (i < 16 || !onSide(true) || !onSide(false)); ++i)
            candidates.push_back(std::make_unique<CKXResourceItemInfo>(kxRESOURCE_AUDIO, 0));
        // Without a wanted side the first candidate is taken.
        const auto wanted = std::find_if(candidates.begin(), candidates.end(), [&](auto& item) {
            return !m_composedFirst || (std::less<void*>()(item.get(), a) == *m_composedFirst);
        });
        ASSERT_NE(wanted, candidates.end()) << "no composed medium on the wanted side of 'a'";
        // Taken out of the vector so that it is not freed with the other candidates; the source's
        // table takes it over below.
        composed = wanted->release();
        composed->SetName("track");
        auto* logic = new CKXLogicalMediaData(kxLOGICAL_AUDIO);
        // The segments are in the order b, a, the reverse of the order in which the items were
        // added, so a test can tell whether the import keeps the order of the segments.
        logic->GetSegments().push_back({b, 0, 1000, false, 256});
        logic->GetSegments().push_back({a, 0, 500, false, 256});
        // The call hands back the data it replaces, which has to be deleted here; deleting a null
        // pointer does nothing.
        delete composed->SetLogicalMediaData(logic);
        // Added without a file: a composed medium has segments but no data of its own.
        ASSERT_TRUE(src->resources->AddItem(composed));
        style = new CKXBaseStyle(kxBASESTYLE_GENERAL);
        style->SetName("callout");
        // The import recognises an item or style it already has by its uuid, so the style needs
        // one of its own.
        style->SetUuid(kxNewUuid());
        ASSERT_TRUE(src->styles->AddBaseStyle(style));
        // The receiving project already has an item of its own.
        dest->AddBlob(kxRESOURCE_IMAGE, "own", m_dir / "l.bin");
    }
    // The objects go first because their destructors release items that live in the three tables.
    // The settings singleton goes last, after everything that was created while it was there.
    void TearDown() override
    {
        objects.clear();
        dest.reset();
        src.reset();
        library.reset();
        KXSingleton<KXConfig>::DestroyInstance();
    }
    // Tests rely on the order of the entries: 0 is the plain image, 1 the composed medium, 2 the
    // library item. "b" is left out on purpose, so that it can be reached only through the
    // composed medium. The fixture owns the object.
    LiveObject* NewObject()
    {
        objects.push_back(std::make_unique<LiveObject>());
        LiveObject* object = objects.back().get();
        object->Show(a);
        object->Show(composed);
        object->Show(builtIn);
        object->SetStyle(style);
        return object;
    }
    // Changes the pointers inside the object and fills the lists, either of which may be null. It
    // does not join the object; a test that looks at reference counts has to do that itself.
    void Import(LiveObject* object, std::vector<CKXResourceItemInfo*>* items,
                std::vector<CKXBaseStyle*>* styles)
    {
        kxImportResourcesForClients({object},
                                    {dest->resources.get(), dest->styles.get(),
                                     src->resources.get(), library->resources.get()},
                                    items, styles);
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    std::unique_ptr<TablesFile> library, src, dest;
    CKXResourceItemInfo* builtIn = nullptr;
    CKXResourceItemInfo* a = nullptr;
    CKXResourceItemInfo* b = nullptr;
    CKXResourceItemInfo* composed = nullptr;
    CKXBaseStyle* style = nullptr;
    std::vector<std::unique_ptr<LiveObject>> objects;
    // Whether the composed medium's address is below the plain medium's; unset, either.
    std::optional<bool> m_composedFirst;
};

// The same import with the composed medium met before and after the plain one it is made of.
class ImportResourcesInEitherOrder : public ImportResources,
                                     public ::testing::WithParamInterface<bool>
{
protected:
    // Set in the constructor because SetUp of the base class already reads it when it picks the
    // composed medium.
    ImportResourcesInEitherOrder() { m_composedFirst = GetParam(); }
};

} // namespace

// The object names two source items, but three are copied: "b" comes along as a part of the
// composed medium. The plain ones are stored first, so that the composed copy can refer to items
// that already exist.
TEST_F(ImportResources, CopiesGetNewIdsPlainMediaFirstAndTheReferencesMove)
{
    LiveObject* object = NewObject();
    ASSERT_EQ(a->GetRefCount(), 1) << "the source's composed medium";
    std::vector<CKXResourceItemInfo*> items;
    std::vector<CKXBaseStyle*> styles;
    Import(object, &items, &styles);
    object->Join();

    ASSERT_EQ(items.size(), 3u);
    // Plain media by id, then the composed medium that is made of them.
    EXPECT_EQ(items[0]->GetUuid(), a->GetUuid());
    EXPECT_EQ(items[1]->GetUuid(), b->GetUuid());
    EXPECT_EQ(items[2]->GetUuid(), composed->GetUuid());
    // The project's own item has taken 10000, the lowest id, so the copies start at 10001.
    EXPECT_EQ(items[0]->GetId(), 10001);
    EXPECT_EQ(items[1]->GetId(), 10002);
    EXPECT_EQ(items[2]->GetId(), 10003);
    // The project's own item plus three copies; the library item adds no row.
    EXPECT_EQ(dest->RowCount(), 4);
    EXPECT_EQ(dest->db.QueryInt("SELECT length([data]) FROM [resources] WHERE [id] = 10001;"), 300);

    CKXResourceItemInfo* a2 = items[0];
    CKXResourceItemInfo* b2 = items[1];
    CKXResourceItemInfo* composed2 = items[2];
    EXPECT_EQ(object->Item(0), a2);
    EXPECT_EQ(object->Item(1), composed2);
    EXPECT_EQ(object->Item(2), builtIn) << "built-in library items are shared, not copied";
    const KXMediaSegmentList& segments = composed2->GetLogicalMediaData()->GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    // The copy's segments keep their order, b before a, and point at the copies instead of the
    // source's items.
    EXPECT_EQ(segments.front().resource, b2);
    EXPECT_EQ(segments.back().resource, a2);

    // The composed copy's references sit on the receiving project's items; the source
    // keeps its own composed medium's.
    EXPECT_EQ(a2->GetRefCount(), 2);
    // "a2" has two users, the object and the composed copy. "b2" is used by the composed copy
    // alone, and the composed copy by the object alone.
    EXPECT_EQ(b2->GetRefCount(), 1);
    EXPECT_EQ(composed2->GetRefCount(), 1);
    EXPECT_EQ(builtIn->GetRefCount(), 1);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);

    ASSERT_EQ(styles.size(), 1u);
    CKXBaseStyle* style2 = styles[0];
    EXPECT_EQ(object->Style(), style2);
    EXPECT_EQ(style2->GetUuid(), style->GetUuid());
    // Styles are numbered in a table of their own, which was still empty, so the first one gets
    // the lowest id.
    EXPECT_EQ(style2->GetId(), 10000);
    EXPECT_EQ(style2->GetUseCount(), 1);
    EXPECT_EQ(dest->db.QueryInt("SELECT COUNT(*) FROM [basestyles];"), 1);
}

// Pastes from the same source twice, with the first paste gone and its items deleted in between.
// The second import must find the old items by uuid and bring them back.
TEST_P(ImportResourcesInEitherOrder, ASecondImportReusesByUuidAndRevivesDeletedItems)
{
    std::vector<CKXResourceItemInfo*> items;
    std::vector<CKXBaseStyle*> styles;
    LiveObject* first = NewObject();
    Import(first, &items, &styles);
    first->Join();
    ASSERT_EQ(items.size(), 3u);
    CKXResourceItemInfo* a2 = items[0];
    CKXBaseStyle* style2 = styles.at(0);

    // The first paste leaves; its items stay in the receiving project, deleted.
    objects.clear();
    ASSERT_TRUE(items[2]->IsDeleted()) << "a composed medium goes with its last user";
    // Clearing the objects released the composed medium, and that in turn gave back its segments'
    // references: the count went from 2 to 0.
    ASSERT_EQ(a2->GetRefCount(), 0);
    // The test marks the plain item and the style itself and does not count on the last release to
    // do it.
    ASSERT_TRUE(a2->SetDeleted(true));
    ASSERT_TRUE(style2->SetDeleted(true));

    std::vector<CKXResourceItemInfo*> again;
    std::vector<CKXBaseStyle*> againStyles;
    // The new object points at the source's items again, not at the copies, so the import has to
    // do the matching.
    LiveObject* object = NewObject();
    Import(object, &again, &againStyles);
    object->Join();
    EXPECT_EQ(dest->RowCount(), 4) << "nothing copied twice";
    EXPECT_EQ(object->Item(0), a2);
    EXPECT_EQ(object->Item(1), items[2]);
    EXPECT_FALSE(items[2]->IsDeleted());
    EXPECT_TRUE(items[2]->IsModified()) << "the next save must write the row undeleted";
    EXPECT_FALSE(a2->IsDeleted());
    // "b2" was reused as well but is not in the list: the test never marked it as deleted, so it
    // was neither copied nor revived.
    EXPECT_EQ(again, (std::vector<CKXResourceItemInfo*>{a2, items[2]}));
    EXPECT_EQ(againStyles, (std::vector<CKXBaseStyle*>{style2}));
    EXPECT_FALSE(style2->IsDeleted());
    EXPECT_EQ(object->Style(), style2);
    // The object and the revived composed medium hold one reference each, so the medium has taken
    // back the references it gave up.
    EXPECT_EQ(a2->GetRefCount(), 2);
}

// Bool() runs the test twice: with false the composed medium's address lies above that of "a",
// with true below it.
INSTANTIATE_TEST_SUITE_P(ComposedFirst, ImportResourcesInEitherOrder, ::testing::Bool());

// An item that fails to copy must not leave a pointer into the source project behind: it is mapped
// to null, and both the object and the composed copy are cleared of it.
TEST_F(ImportResources, ItemsThatCannotBeCopiedAreReferredToNoMore)
{
    // The composed medium's plain parts come from a source whose blobs are gone.
    ASSERT_NE(src->db.Execute("UPDATE [resources] SET [data] = NULL;"), -1000);
    LiveObject* object = NewObject();
    std::vector<CKXResourceItemInfo*> items;
    // Has to exist before the import runs, to catch the message that is checked at the end.
    kxtest::ScopedCapture capture;
    Import(object, &items, nullptr);
    ASSERT_EQ(items.size(), 1u) << "only the composed medium, which has no data of its own";
    EXPECT_EQ(object->Item(0), nullptr);
    // The first segment was made from "b". It stays in the list but has no resource any more.
    EXPECT_EQ(items[0]->GetLogicalMediaData()->GetSegments().front().resource, nullptr);
    EXPECT_EQ(a->GetRefCount(), 1) << "the source's own composed medium";
    EXPECT_TRUE(capture.log.Contains("could not be copied"));
}

// Walks one list file through adding, adding again and removing, and reads the file back after the
// changes.
TEST(BackupList, OneElementPerBackupNewestLastAndForeignContentLeftAlone)
{
    kxtest::TempDir dir;
    const wxString list = (dir / "Pellora.backuplog").string();
    kxRemoveFromBackupList(list, "/b/one.lwproj");
    EXPECT_FALSE(fs::exists(list.ToStdString())) << "removing never makes a list";

    kxAddToBackupList(list, "/b/one.lwproj", "One");
    kxAddToBackupList(list, "/b/two.lwproj", "Two");
    // Adding a path that is already listed moves it to the end under its new name: {one, two}
    // becomes {two, one}, so the list still has two elements.
    kxAddToBackupList(list, "/b/one.lwproj", "One again");
    wxJSONValue json;
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(ReadAll(list.ToStdString())), &json), 0);
    ASSERT_EQ(json.Size(), 2);
    EXPECT_EQ(json[0]["file"].AsString(), "/b/two.lwproj");
    EXPECT_EQ(json[1]["file"].AsString(), "/b/one.lwproj");
    EXPECT_EQ(json[1]["name"].AsString(), "One again");
    EXPECT_FALSE(json[1]["date"].AsString().empty());
    EXPECT_EQ(ReadAll(list.ToStdString()).find('\n'), std::string::npos) << "compact";

    // The first call differs from the stored path in letter case and must remove nothing; the
    // second one matches, which leaves one element.
    kxRemoveFromBackupList(list, "/b/ONE.lwproj");
    kxRemoveFromBackupList(list, "/b/two.lwproj");
    ASSERT_EQ(wxJSONReader().Parse(wxString::FromUTF8(ReadAll(list.ToStdString())), &json), 0);
    ASSERT_EQ(json.Size(), 1) << "paths compare with their letter case";

    // The file now holds an object where a list is expected. Neither adding nor removing may touch
    // it, even though the path inside matches.
    WriteAll(list.ToStdString(), "{\"file\":\"/b/one.lwproj\"}");
    kxAddToBackupList(list, "/b/one.lwproj", "One");
    kxRemoveFromBackupList(list, "/b/one.lwproj");
    EXPECT_EQ(ReadAll(list.ToStdString()), "{\"file\":\"/b/one.lwproj\"}");
}

// Only the inserted values are escaped, not the template around them. The SQL mode doubles the
// quote and leaves <b> alone; HTML text turns the quote and both angle brackets into entities; the
// attribute mode leaves > as it is. An unknown variable stays in the text unchanged.
TEST(TemplateVariables, EscapedForTheContextAndReplacedInOnePass)
{
    KXTemplateValues values;
    values.name = "Bob's <b>";
    // The value looks like a variable itself. It must come out as it stands, which shows that
    // inserted values are not searched again.
    values.author = "{$copyright}";
    values.copyright = "(c) Me";
    values.width = 640;
    values.height = 480;
    values.slideCount = 12;
    values.captionModes = 3;
    values.bgColour = wxColour(0x12, 0x34, 0x56);
    struct Case {
        const char* text;
        int mode;
        const char* expected;
    } cases[] = {
        {"no variables", kxESCAPE_SQL, "no variables"},
        {"'{$name}'", kxESCAPE_SQL, "'Bob''s <b>'"},
        {"<p>{$name}</p>", kxESCAPE_HTML_TEXT, "<p>Bob&#39;s &lt;b&gt;</p>"},
        {"a=\"{$name}\"", kxESCAPE_ATTRIBUTE, "a=\"Bob&#39;s &lt;b>\""},
        {"{$author}", kxESCAPE_HTML_TEXT, "{$copyright}"},
        {"{$width}x{$height} {$slide_count} {$cc_modes} {$bgcolor}", 9, "640x480 12 3 #123456"},
        {"{$appname} {$appversion} {$unknown}", 9, "Pellora 4.1.0 {$unknown}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kxReplaceProjectTemplateVariables(c.text, c.mode, values), c.expected)
            << c.text << " mode " << c.mode;
    }
    // Compares with the result of the escape function, so this shows that the script mode goes
    // through it, not what its output looks like.
    EXPECT_EQ(kxReplaceProjectTemplateVariables("'{$name}'", kxESCAPE_SCRIPT, values),
              "'" + kxEscapeHTML(values.name, kxESCAPE_SCRIPT) + "'");
}

TEST(TemplateVariables, CaptionFormatIsJsonThatCannotCloseAScript)
{
    KXTemplateValues values;
    wxJSONValue json;
    // No caption style is set, so the font and size below are the fallback values.
    wxString text = kxReplaceProjectTemplateVariables("{$cc_txt_format}", kxESCAPE_SCRIPT, values);
    ASSERT_EQ(wxJSONReader().Parse(text, &json), 0) << text;
    EXPECT_EQ(json["font"].AsString(), "Times New Roman");
    EXPECT_EQ(json["size"].AsInt(), 18);

    CKXTextStyle caption;
    caption.SetFontFaceName("</script><script>alert(1)</script>");
    // Holds just the address, so the style must live until the variables have been replaced.
    values.captionText = &caption;
    text = kxReplaceProjectTemplateVariables("{$cc_txt_format}", kxESCAPE_SCRIPT, values);
    // The two checks belong together: the closing tag must not appear in the text, yet reading the
    // JSON must give back the exact font name. The escaping therefore has to be one that a JSON
    // reader undoes.
    EXPECT_FALSE(text.Contains("</script")) << text;
    ASSERT_EQ(wxJSONReader().Parse(text, &json), 0) << text;
    EXPECT_EQ(json["font"].AsString(), "</script><script>alert(1)</script>");
}

// Takes three files through the same check: a sound one, one with a damaged page, and one that is
// no database. Opening succeeds for all three, so it is the check that has to tell them apart.
TEST(Integrity, SoundDamagedAndForeignFiles)
{
    kxtest::TempDir dir;
    const fs::path path = dir / "check.lwproj";
    {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(path.string(), wxString()), 0);
        ASSERT_NE(db.Execute("CREATE TABLE t (a TEXT); CREATE INDEX ta ON t (a);"), -1000);
        // Inserts 3000 texts of 12 characters, each held in the table and again in its index. That
        // makes the file large enough to have a page in the middle to damage.
        ASSERT_NE(db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < 3000) INSERT INTO t SELECT printf('row %08d', i) FROM n;"),
                  -1000);
        wxString problem;
        db.Execute("SELECT * FROM no_such_table;");
        EXPECT_EQ(kxCheckIntegrity(&db, &problem), 0) << "an earlier failure is not the check's";
        EXPECT_TRUE(problem.empty());
    }
    // Overwrite one page in the middle of the file with rubbish.
    std::string bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), 20u * 4096u);
    // Covers the bytes 41060 to 45055, which is the eleventh page of 4096 bytes without its first
    // 100. The header at the start of the file is untouched, so the file still opens as a
    // database.
    for (std::size_t i = 10 * 4096 + 100; i < 11 * 4096; ++i)
        bytes[i] = static_cast<char>(i * 7);
    WriteAll(path, bytes);
    {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(path.string(), wxString()), 0);
        wxString problem;
        EXPECT_NE(kxCheckIntegrity(&db, &problem), 0);
        EXPECT_FALSE(problem.empty());
    }
    WriteAll(dir / "text.lwproj", std::string(8192, 'x'));
    wxSQLiteDatabase db;
    // SQLite does not read the header until the file is first used, so opening 8192 letters still
    // reports success.
    ASSERT_EQ(db.Open((dir / "text.lwproj").string(), wxString()), 0);
    wxString problem;
    // The mask reduces an extended SQLite result to its primary code; 26 is SQLITE_NOTADB.
    EXPECT_EQ(kxCheckIntegrity(&db, &problem) & 0xFF, 26) << "not a database: " << problem;
}

// Registers the environment during static initialisation, before main runs the tests; the variable
// is there to make that call happen, and googletest deletes the environment itself.
static const auto* const g_lifecycleWxEnv = ::testing::AddGlobalTestEnvironment(new kxtest::WxEnvironment);
