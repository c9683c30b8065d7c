// Project files end to end on real SQLite files: create, save, close, open, save as.
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxsqlitedb.h"
#include "model/base/kxprogress.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/objects/kxeventmanager.h"
#include "model/objects/kxsaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxprojectmanager.h"
#include "model/resources/kxresourceitem.h"
#include "model/project/kxslide.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;

namespace {

// Bridges std::filesystem paths to the wxString arguments of the project API by treating the
// path's native bytes as UTF-8. FromUTF8 yields an empty string for bytes that are not valid
// UTF-8, so test file names have to stay within it.
wxString P(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// Returns a bare pointer that belongs to the caller until AddSlide takes it over. A slide that
// leaves a project through DetachSlide comes back to the caller the same way, which is why the
// slide list test wraps it in a unique_ptr.
CKXSlide* NewSlide(const wxString& name)
{
    auto* slide = new CKXSlide();
    slide->SetName(name);
    return slide;
}

// Reads a saved file behind the project's back (the project must have committed).
struct Peek
{
    // An empty key opens a plain file. For a protected one the caller passes the password the file
    // has on disk at that moment, which may differ from the one the project is waiting to apply.
    explicit Peek(const fs::path& path, const wxString& key = wxString())
    {
        db.Open(P(path), key);
    }
    // Leaves out SQLite's own tables, whose names start with "sqlite", and sorts by name so that
    // the result can be compared with a fixed list.
    std::vector<std::string> Tables()
    {
        std::vector<std::string> names;
        wxSQLiteResultSet rows =
            db.Query("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name;");
        while (rows.Next())
            names.push_back(rows.GetString(0).utf8_string());
        return names;
    }
    // Gives the first column of each row as text, whatever its type in the database, so a count of
    // two is compared with "2". A NULL becomes "<null>", which keeps it apart from an empty
    // string.
    std::vector<std::string> Column(const char* sql)
    {
        std::vector<std::string> values;
        wxSQLiteResultSet rows = db.Query(sql);
        while (rows.Next())
            values.push_back(rows.GetString(0, "<null>").utf8_string());
        return values;
    }
    // Public so that tests can also prepare updates, damage rows or hold a read transaction on
    // their own connection, beside the one the project has.
    wxSQLiteDatabase db;
};

// Stands in for the user during a load: it collects the error texts it is given and answers each
// of them with the same fixed choice, to go on or to stop.
class Answer : public CKXProgressManager
{
public:
    explicit Answer(bool goOn) : m_goOn(goOn) {}
    // A negative value marks an error report, anything else is plain progress. With goOn false, a
    // call with 50 still returns true, while a call with -1 stores the text and returns false,
    // which makes Open end with kxERR_LOAD_STOPPED.
    bool UpdateProgress(int value, const wxString& text) override
    {
        if (value < 0)
            errors.push_back(text);
        return value >= 0 || m_goOn;
    }
    std::vector<wxString> errors;

private:
    bool m_goOn;
};

// Gives each test a fresh configuration and its own directory. The two directory members are built
// before SetUp runs and destroyed after TearDown, so they outlive the configuration singleton.
class Project : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations()); }
    // Dropping the singleton keeps a setting that one test changes, such as
    // preferences.max_file_size, from reaching the next test in the same process.
    void TearDown() override { KXSingleton<KXConfig>::DestroyInstance(); }

    // A saved, closed file with slides named by the letters given.
    fs::path MakeFile(const std::string& file, const std::string& letters, const wxString& password = wxString())
    {
        // The name may contain a folder, as in "shelf/kept.lwproj", as long as the test has made
        // that folder or Create can make it.
        const fs::path path = m_dir / file;
        CKXProject project;
        // EXPECT is used here because the ASSERT macros return without a value and so do not
        // compile in a function that returns a path. A failure is recorded and the helper carries
        // on.
        EXPECT_EQ(project.Create(P(path), false, "Demo", password), 0);
        // Letters "AB" give slides named A and B with ids 1 and 2 at indices 0 and 1. Tests that
        // expect a next id or a "[2]" in a message count on this numbering.
        for (char c : letters)
            project.AddSlide(NewSlide(wxString(c)));
        // The save has to come before the close: a project that was never saved takes its file
        // with it when it is closed.
        EXPECT_EQ(project.Save(), 0);
        EXPECT_EQ(project.Close(false), 0);
        return path;
    }

    // Declared before m_dir and therefore built first and destroyed last. Both exist by the time
    // SetUp initialises the configuration.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
};

// Lists the slides in the project's order, so one comparison checks which slides are there as well
// as how they are arranged. Slides whose rows could not be read are not in this list.
std::vector<std::string> Names(CKXProject& project)
{
    std::vector<std::string> names;
    for (CKXSlide* slide : project.GetSlideList())
        names.push_back(slide->GetName().utf8_string());
    return names;
}

// Builds a slide whose stored text is long and holds several objects of the same shape, which the
// damage tests need to cut between objects or to spoil one of them.
CKXSlide* SlideWithObjects(const wxString& name, int count)
{
    CKXSlide* slide = NewSlide(name);
    // release() hands the control to the slide. The returned value is the check that it was taken:
    // a negative one would mean the slide holds fewer objects than the test counts on.
    for (int i = 0; i < count; ++i)
        EXPECT_GE(slide->AddTopLevelControl(KXControlFactory::Get()->CreateControl(kxCONTROL_IMAGE).release(), -1), 0);
    return slide;
}

// The bytes stored for a slide row, and the kind of value they are.
struct Stored
{
    // A std::string with an explicit length, so NUL bytes inside the stored value are kept and
    // compared.
    std::string bytes;
    // The answer of SQLite's typeof(), such as "text". Without it, a value written back as a blob
    // with the same bytes would pass for unchanged.
    std::string type;
    // Compares both members, so two values are equal only if the bytes and the storage kind agree.
    bool operator==(const Stored&) const = default;
};

// Reads one slide row directly from the file on a connection of its own, so it sees what is
// committed and not what an open project still holds. If no slide has the name, both members of
// the result are empty.
Stored StoredContents(const fs::path& path, const char* name, const wxString& key = wxString())
{
    Peek peek(path, key);
    wxSQLiteStatement stmt = peek.db.Prepare("SELECT contents, typeof(contents) AS type FROM slides WHERE name=?;");
    stmt.Bind(1, wxString(name));
    wxSQLiteResultSet rows = stmt.Query();
    if (!rows.Next())
        return {};
    // The value is fetched as a blob with its length and copied by that length. Reading it as a
    // string could stop at a NUL or convert bytes that are not UTF-8, and the byte-for-byte
    // comparisons would then test the conversion.
    int len = 0;
    const unsigned char* bytes = rows.GetBlob("contents", len);
    return {std::string(reinterpret_cast<const char*>(bytes), std::size_t(len)), rows.GetString("type", "").utf8_string()};
}

// Damage as the file would carry it: any bytes, stored as text.
void StoreContents(const fs::path& path, const char* name, const std::string& bytes)
{
    Peek peek(path);
    // The bytes are bound as a blob so that they go in unconverted, and the cast changes the
    // storage kind to text without touching them. The row then looks like one the project wrote
    // itself, apart from the damage.
    wxSQLiteStatement stmt = peek.db.Prepare("UPDATE slides SET contents=CAST(? AS TEXT) WHERE name=?;");
    stmt.Bind(1, reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    stmt.Bind(2, wxString(name));
    // Exactly one row must change, so a misspelt slide name shows up here. ASSERT leaves just this
    // helper; the calling test goes on with the failure recorded.
    ASSERT_EQ(stmt.Execute(), 1);
}

// Every file under dir that holds the bytes.
std::vector<fs::path> FilesHolding(const fs::path& dir, const std::string& bytes)
{
    // Searches folders below dir too, so a project's "_files" folder and any temporary or journal
    // file left beside it are covered. The match is on raw bytes, so encrypted content does not
    // count as holding the text.
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && kxtest::ReadBytes(entry.path()).find(bytes) != std::string::npos)
            found.push_back(entry.path());
    return found;
}

unsigned Mode(const fs::path& path)
{
    // Zeroed first, so a path that does not exist gives mode 0 and fails the comparison instead of
    // returning stack contents.
    struct stat st = {};
    stat(path.c_str(), &st);
    // Drops the file type bits and keeps the permissions with the set-id and sticky bits: a
    // directory with st_mode 040700 gives 0700.
    return st.st_mode & 07777;
}

} // namespace

TEST_F(Project, CreateThenSaveWritesTheTablesAndTheRow)
{
    // Neither "deep" nor "er" exists yet. Create has to make both, and the mode check below shows
    // that a folder it makes is open to its owner alone.
    const fs::path path = m_dir / "deep" / "er" / "demo.lwproj";
    CKXProject project;
    ASSERT_EQ(project.Create(P(path), false, "It's mine", wxString()), 0);
    EXPECT_GT(project.GetId(), 0);
    // A project that was just created counts as modified, since its file is not permanent until
    // the first save.
    EXPECT_TRUE(project.IsModified());
    struct stat st {};
    ASSERT_EQ(::stat((m_dir / "deep").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    project.AddSlide(NewSlide("First"));
    project.AddSlide(NewSlide("Second"));
    // The single setters must win over the size set first, each leaving the other dimension alone:
    // 1x1 becomes 1280x1 and then 1280x720.
    project.SetSize(1, 1);
    project.SetWidth(1280);
    project.SetHeight(720);
    EXPECT_EQ(project.GetSize(), wxSize(1280, 720));
    // A colour that is no colour leaves the one set before.
    project.SetBgColour(wxColour(0x12, 0x34, 0x56));
    project.SetBgColour(wxColour());
    ASSERT_EQ(project.Save(), 0);
    EXPECT_FALSE(project.IsModified());
    EXPECT_TRUE(project.IsPermanent());

    Peek peek(path);
    // The query sorts by name, so the expected list is alphabetical. A table added to the format
    // has to be added here in its place.
    EXPECT_EQ(peek.Tables(),
              (std::vector<std::string>{"basestyles", "capturescripts", "configs", "projects", "resources", "slides"}));
    EXPECT_EQ(peek.Column("SELECT kxversion FROM projects;"), std::vector<std::string>{"4.1.0"});
    EXPECT_EQ(peek.Column("SELECT name FROM projects;"), std::vector<std::string>{"It's mine"});
    // Joins three columns into one string to check them together. The colour bytes 0x12, 0x34 and
    // 0x56 are stored as "#123456", which also shows that the invalid colour set afterwards was
    // ignored.
    EXPECT_EQ(peek.Column("SELECT width || 'x' || height || bgcolor FROM projects;"),
              std::vector<std::string>{"1280x720#123456"});
    EXPECT_EQ(peek.Column("SELECT typeof(created) FROM projects;"), std::vector<std::string>{"integer"});
    // Ids start at 1 and indices at 0, so the first slide is "1:0:First". The two columns are
    // independent: ids stay with a slide, while the index gives its place.
    EXPECT_EQ(peek.Column("SELECT id || ':' || [index] || ':' || name FROM slides ORDER BY [index];"),
              (std::vector<std::string>{"1:0:First", "2:1:Second"}));
    EXPECT_EQ(peek.Column("SELECT count(*) FROM slides WHERE thumbnail IS NULL;"), std::vector<std::string>{"2"});
}

TEST_F(Project, ClosingANeverSavedProjectDeletesItsFileAndEmptyFolder)
{
    // The companion folder of a project is named after its file, with "_files" in place of the
    // extension: draft.lwproj goes with draft_files.
    const fs::path path = m_dir / "draft.lwproj";
    const fs::path files = m_dir / "draft_files";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(P(path), false, "Draft", wxString()), 0);
        // Made by hand and left empty, to stand for a folder that no resource was put into.
        // Closing the unsaved project has to remove it along with the file.
        fs::create_directory(files);
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(project.Close(false), 0);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(fs::exists(files));
    }
    // The counterpart: this file was saved once, so opening and closing it without saving must
    // leave it in place.
    const fs::path kept = MakeFile("kept.lwproj", "AB");
    CKXProject project;
    ASSERT_EQ(project.Open(P(kept), wxString()), 0);
    EXPECT_EQ(project.Close(false), 0);
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(Project, CreateRefusesAnExistingFileWithoutOverwrite)
{
    const fs::path path = MakeFile("a.lwproj", "A");
    const auto size = fs::file_size(path);
    CKXProject project;
    // The refusal has to come before anything is opened for writing, which the unchanged size
    // confirms. The same project object can then be used for the call with overwrite set to true.
    EXPECT_EQ(project.Create(P(path), false, "B", wxString()), kxERR_FILE_EXISTS);
    EXPECT_EQ(fs::file_size(path), size);
    EXPECT_EQ(project.Create(P(path), true, "B", wxString()), 0);
}

// A project the user may only read (here its folder, where no journal can be made either) is
// read and kept unchanged; its changes leave only through Save As, after which it is writable.
TEST_F(Project, AProjectInAFolderThatCannotBeWrittenOpensReadOnlyAndSavesOnlyElsewhere)
{
    fs::create_directory(m_dir / "shelf");
    // The file is made while the folder can still be written. Its bytes are kept to compare after
    // the project has been opened, edited and saved elsewhere.
    const fs::path path = MakeFile("shelf/kept.lwproj", "AB", "pw");
    const std::string bytes = kxtest::ReadBytes(path);
    CKXProject project;
    {
        // Holds the folder unwritable for this block. Where that cannot be arranged the test is
        // skipped with the reason, since its expectations would not hold in a writable folder.
        const kxtest::ReadOnlyFolder shelf(m_dir / "shelf");
        if (!shelf.Ok())
            GTEST_SKIP() << shelf.Why();
        ASSERT_EQ(project.Open(P(path), "pw"), 0);
        EXPECT_TRUE(project.IsReadOnly());
        EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B"}));
        project.AddSlide(NewSlide("C"));
        // The refused save must keep slide C and the modified state, because Save As is the way
        // these changes can still get out.
        EXPECT_EQ(project.Save(), kxERR_ACCESS_DENIED);
        EXPECT_TRUE(project.IsModified());
        const fs::path copy = m_dir / "copy.lwproj";
        // Save As writes the state in memory, including C, which no save has stored. From here on
        // the project is bound to the copy and no longer read-only, so the plain save after adding
        // D succeeds.
        ASSERT_EQ(project.CopyTo(P(copy)), 0);
        EXPECT_FALSE(project.IsReadOnly());
        EXPECT_EQ(project.GetFilePath(), P(copy));
        project.AddSlide(NewSlide("D"));
        EXPECT_EQ(project.Save(), 0);
    }
    EXPECT_EQ(kxtest::ReadBytes(path), bytes) << "the read-only file was written";
    // One entry means the project file alone: no journal, lock or temporary file was left in the
    // folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "shelf"), fs::directory_iterator()), 1);
    ASSERT_EQ(project.Close(false), 0);
    ASSERT_EQ(project.Open(P(m_dir / "copy.lwproj"), "pw"), 0);
    // A and B come from the original file, C arrived through Save As and D through the save after
    // it, all under the password carried over from the original.
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_FALSE(project.IsReadOnly());
}

TEST_F(Project, OpenAnswersWithTheResultCodes)
{
    const fs::path locked = MakeFile("locked.lwproj", "AB", "s3cret");
    const fs::path text = m_dir / "notes.lwproj";
    std::ofstream(text) << "These are plain notes, not a database at all.\n";

    CKXProject project;
    EXPECT_EQ(project.Open(P(locked), "wrong"), kxERR_WRONG_PASSWORD);
    // A failed Open is followed by a Close before the object is used for the next file.
    project.Close(false);
    EXPECT_EQ(project.Open(P(locked), wxString()), kxERR_WRONG_PASSWORD);
    project.Close(false);
    // Plain text is told apart from a protected file: it gives its own code and not a wrong
    // password.
    EXPECT_EQ(project.Open(P(text), wxString()), kxERR_NOT_PROJECT_FILE);
    project.Close(false);
    // Close deletes the file of a project that was created and never saved. A failed Open must not
    // put the project in that state, or closing it would delete the user's notes.
    EXPECT_TRUE(fs::exists(text)) << "a file that was opened is never deleted";
    EXPECT_EQ(project.Open(P(m_dir / "missing.lwproj"), wxString()), kxERR_FILE_NOT_FOUND);
    project.Close(false);
    ASSERT_EQ(project.Open(P(locked), "s3cret"), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B"}));
    // The format version is not the string stored in kxversion, which is "4.1.0" for a new file.
    // Opening such a file reports format 3.9.8.
    EXPECT_EQ(project.GetFormatVersion(), "3.9.8");
}

TEST_F(Project, StoredVersionsDecideWhetherAFileOpens)
{
    // format is null when the file must not open, and slidesDirty is then not looked at.
    struct Case
    {
        const char* stored;
        int result;
        const char* format;
        bool slidesDirty;
    };
    // A stored 4.2.0 and a text that is no version are both refused as newer, while the older ones
    // open. Format versions do not follow the stored ones directly: 3.1.0 is read as 3.2.0 and
    // 3.6.0 as 3.8.1. Slides of the three older files come back marked as changed, so that the
    // next save and backup write them anew.
    const Case cases[] = {
        {"4.1.0", 0, "3.9.8", false},
        {"4.2.0", kxERR_NEWER_VERSION, nullptr, false},
        {"3.1.0", 0, "3.2.0", true},
        {"3.6.0", 0, "3.8.1", true},
        {"2.5.0", 0, "2.5.0", true},
        {"garbage", kxERR_NEWER_VERSION, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const fs::path path = MakeFile(std::string("v") + c.stored + ".lwproj", "AB");
        {
            // The connection lives in a block of its own, so the changed version is committed and
            // the connection gone before the project opens the file.
            Peek peek(path);
            peek.db.Execute(wxString::Format("UPDATE projects SET kxversion='%s';", c.stored));
        }
        CKXProject project;
        ASSERT_EQ(project.Open(P(path), wxString()), c.result);
        if (c.format) {
            EXPECT_EQ(project.GetFormatVersion(), c.format);
            ASSERT_EQ(project.GetSlideCount(), 2);
            // Both marks are checked because a slide keeps them separately: one for the next save
            // and one for the next backup.
            for (CKXSlide* slide : project.GetSlideList()) {
                EXPECT_EQ(slide->IsChangedSinceSave(), c.slidesDirty);
                EXPECT_EQ(slide->IsChangedSinceBackup(), c.slidesDirty);
            }
        }
        project.Close(false);
    }
}

TEST_F(Project, UnchangedSlidesKeepTheirStoredTextByteForByte)
{
    const fs::path path = MakeFile("same.lwproj", "ABC");
    // Stored texts as an older writer might have laid them out: only a re-serialised slide
    // would come out different.
    const std::string oddA = "{ \"description\" : \"kept as is\",  \"duration\": 4000 }";
    {
        Peek peek(path);
        wxSQLiteStatement stmt = peek.db.Prepare("UPDATE slides SET contents=? WHERE name='A';");
        stmt.Bind(1, wxString::FromUTF8(oddA));
        ASSERT_EQ(stmt.Execute(), 1);
    }
    const auto before = Peek(path).Column("SELECT contents FROM slides ORDER BY [index];");
    {
        CKXProject project;
        ASSERT_EQ(project.Open(P(path), wxString()), 0);
        // The duration of 4000 comes from the odd text, which shows that the slide was really
        // parsed and not just passed over.
        EXPECT_EQ(project.GetFirstSlide()->GetStoredDuration(), 4000);
        // Only slide C is changed and marked. The save must then write its row and leave those of
        // A and B as they are.
        CKXSlide* c = project.GetSlide(2);
        c->SetDescription("changed");
        c->SetChanged();
        ASSERT_EQ(project.Save(), 0);
        // The second save has nothing new to write. It checks that saving again does not rewrite
        // the untouched rows either.
        ASSERT_EQ(project.Save(), 0);
    }
    const auto after = Peek(path).Column("SELECT contents FROM slides ORDER BY [index];");
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], oddA);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_NE(after[2], before[2]);
    EXPECT_NE(after[2].find("\"changed\""), std::string::npos);
}

// A file may hold an action list inside an action list: it opens as it was written, with no
// object reported damaged, and an edited slide writes the nesting back.
TEST_F(Project, AnActionListNestedInAFileOpensWholeAndIsWrittenBack)
{
    const fs::path path = m_dir / "nested.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(P(path), false, "Demo", wxString()), 0);
        CKXSlide* slide = NewSlide("A");
        project.AddSlide(slide);
        auto button = KXControlFactory::Get()->CreateControl(kxCONTROL_BUTTON);
        CKXEventListener* clicked = button->GetEventManager()->FindOrAddListener(kxEVENT_COMPLETE, wxString());
        // Clears the listener's action so that it holds just the two added below. After the file
        // is changed and reopened, the count of 2 relies on this.
        clicked->SetAction(nullptr);
        // Adds two hide actions with the targets 71 and 72. Different numbers make the second one
        // findable in the stored text.
        for (const int id : {71, 72}) {
            auto hide = std::make_unique<CKXSAction>();
            std::unique_ptr<CKXSActionData> data = std::make_unique<CKXSActionDataInt>(id);
            ASSERT_TRUE(hide->SetData(data, kxSACTION_HIDE));
            clicked->AddAction(std::move(hide));
        }
        ASSERT_GE(slide->AddTopLevelControl(button.release(), -1), 0);
        ASSERT_EQ(project.Save(), 0);
        ASSERT_EQ(project.Close(false), 0);
    }
    // The second action exactly as the writer lays it out. The search is on text, so a change in
    // key order or spacing makes the ASSERT below fail and print the contents.
    const std::string second = R"({"type":16,"data":{"type":1,"int":72}})";
    // A list action that holds two hide actions, for 72 and 73. Put in place of the second action,
    // it turns the list (71, 72) into (71, (72, 73)).
    const std::string nested = R"({"type":24,"data":{"type":5,"subacts":[{"type":16,"data":{"type":1,"int":72}},)"
                               R"({"type":16,"data":{"type":1,"int":73}}]}})";
    std::string contents = StoredContents(path, "A").bytes;
    const std::size_t at = contents.find(second);
    ASSERT_NE(at, std::string::npos) << contents;
    StoreContents(path, "A", contents.replace(at, second.size(), nested));

    {
        CKXProject project;
        ASSERT_EQ(project.Open(P(path), wxString()), 0);
        CKXSlide* slide = project.GetFirstSlide();
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(slide->GetDamagedObjects().empty()) << slide->GetDamagedObjects().front();
        const CKXControl* button = slide->FindControlByKind(kxCONTROL_BUTTON);
        ASSERT_NE(button, nullptr);
        const CKXEventListener* clicked = button->GetEventManager()->FindListenerByType(kxEVENT_COMPLETE);
        ASSERT_NE(clicked, nullptr);
        // The nested list counts as one action of the outer list: 71 first, then the list with its
        // own two entries.
        ASSERT_EQ(clicked->GetActionCount(), 2);
        const CKXSAction* inner = clicked->GetAction(1);
        ASSERT_NE(inner->GetList(), nullptr);
        EXPECT_EQ(inner->GetList()->GetCount(), 2);
        // The slide has to be marked as changed, or the save would leave the stored row alone and
        // the check after it would say nothing about the writer.
        slide->SetDescription("changed");
        slide->SetChanged();
        ASSERT_EQ(project.Save(), 0);
    }
    // The nested text must be found exactly as it was put in, so the reader kept both levels and
    // the writer used the same layout.
    EXPECT_NE(StoredContents(path, "A").bytes.find(nested), std::string::npos);
}

TEST_F(Project, SlidesOpenInTheOrderOfTheirIndexNotOfTheirRows)
{
    const fs::path path = MakeFile("order.lwproj", "ABCD");
    {
        Peek peek(path);
        // The new indices are A 7, B 9, C 2 and D 8, with gaps and against the order of the rows.
        // Sorted by index this gives C, A, D, B. Execute returns -1000 for a statement that
        // failed.
        ASSERT_NE(peek.db.Execute("UPDATE slides SET [index] = CASE name WHEN 'A' THEN 7 WHEN 'B' THEN 9 "
                                  "WHEN 'C' THEN 2 ELSE 8 END;"),
                  -1000);
    }
    CKXProject project;
    ASSERT_EQ(project.Open(P(path), wxString()), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"C", "A", "D", "B"}));
}

TEST_F(Project, SlideTextsThatAreNotStrictUtf8ReadAsBeforeAndStayAsStored)
{
    const fs::path path = MakeFile("odd.lwproj", "ABC");
    // An encoded surrogate, which the toolkit's conversion lets through, and a text with a NUL
    // after its value, which does not read.
    const std::string surrogate = "{\"description\":\"a\xED\xA0\x80" "b\"}";
    // An array and not a pointer, so sizeof counts the text beyond the embedded NUL. Subtracting 1
    // leaves out the terminating one. A std::string built from the bare literal would end at the
    // first NUL.
    static const char kNul[] = "{\"description\":\"cut\"}\0after";
    const std::string nul(kNul, sizeof kNul - 1);
    {
        Peek peek(path);
        wxSQLiteStatement stmt = peek.db.Prepare("UPDATE slides SET contents=? WHERE name=?;");
        for (const auto& [text, name] : {std::pair{&surrogate, "A"}, std::pair{&nul, "B"}}) {
            // BindText takes the length, so the surrogate bytes and the NUL reach the file as they
            // are. A wxString would have to convert them first.
            stmt.BindText(1, text->data(), int(text->size()));
            stmt.Bind(2, name);
            ASSERT_EQ(stmt.Execute(), 1);
        }
    }
    {
        CKXProject project;
        ASSERT_EQ(project.Open(P(path), wxString()), 0);
        // B does not read and is missing from the list, yet the open succeeds. The row itself
        // stays in the file, as the check at the end shows.
        EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "C"}));
        // The three bytes of the surrogate come out as a single replacement character between a
        // and b.
        EXPECT_EQ(project.GetSlide(0)->GetDescription(), wxString(L"a\uFFFDb"));
        // Index 1 is slide C here, since B is not in the list. Marking it gives the save a row to
        // write while the odd rows of A and B must stay untouched.
        project.GetSlide(1)->SetChanged();
        ASSERT_EQ(project.Save(), 0);
    }
    Peek peek(path);
    for (const auto& [name, text] : {std::pair{"A", &surrogate}, std::pair{"B", &nul}}) {
        wxSQLiteResultSet rows = peek.db.Query(wxString::Format("SELECT contents FROM slides WHERE name='%s';", name));
        ASSERT_TRUE(rows.Next());
        int length = 0;
        const unsigned char* bytes = rows.GetBlob("contents", length);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), std::size_t(length)), *text) << name;
    }
}

TEST_F(Project, NothingIsCommittedUntilSaveAndCloseWithoutSaveRollsBack)
{
    const fs::path path = MakeFile("tx.lwproj", "AB");
    {
        CKXProject project;
        ASSERT_EQ(project.Open(P(path), wxString()), 0);
        // Three changes and one save: C and the new name are committed, while D is added after the
        // save and has to vanish with Close(false).
        project.AddSlide(NewSlide("C"));
        project.SetName("Renamed");
        ASSERT_EQ(project.Save(), 0);
        project.AddSlide(NewSlide("D"));
        EXPECT_EQ(project.Close(false), 0);
    }
    CKXProject project;
    ASSERT_EQ(project.Open(P(path), wxString()), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(project.GetName(), "Renamed");
    // C took id 3, so the next is 4. The id that D had for a while is free again, because its row
    // was rolled back.
    EXPECT_EQ(project.GetNextSlideId(), 4);
    project.AddSlide(NewSlide("E"));
    EXPECT_EQ(project.GetLastSlide()->GetId(), 4);
}

TEST_F(Project, AFailedSaveKeepsTheProjectOpenAndWritesAgainLater)
{
    const fs::path path = MakeFile("busy.lwproj", "AB");
    CKXProject project;
    ASSERT_EQ(project.Open(P(path), wxString()), 0);
    // The pointer is used again after the failed saves, so it also checks that a failure leaves
    // the slide objects in place.
    CKXSlide* b = project.GetSlide(1);
    b->SetDescription("new text");
    b->SetChanged();
    {
        // A reader in the middle of a read transaction keeps the commit from its lock.
        Peek reader(path);
        // A deferred transaction takes no lock when it begins. The query below is what takes the
        // shared lock, so leaving it out would let the project's commit go through.
        ASSERT_NE(reader.db.BeginTransaction(kxSQLITE_TRANSACTION_DEFERRED), -1000);
        ASSERT_EQ(reader.Column("SELECT count(*) FROM slides;"), std::vector<std::string>{"2"});
        EXPECT_EQ(project.Save(), kxERR_TRANSACTION);
        EXPECT_TRUE(project.IsStorageOpen());
        EXPECT_TRUE(b->IsChangedSinceSave()) << "the failed save must not lose the change";
        // Close(true) saves first and gives back the code of that save. With the save refused it
        // must not close anything, or the change to B would be lost.
        EXPECT_EQ(project.Close(true), kxERR_TRANSACTION);
        EXPECT_TRUE(project.IsStorageOpen()) << "closing with a failed save keeps the project";
        // Lets go of the shared lock, so the commit made by the next Close(true) can succeed with
        // the same change still pending.
        reader.db.RollbackTransaction();
    }
    EXPECT_EQ(project.Close(true), 0);
    EXPECT_FALSE(project.IsStorageOpen());
    const auto contents = Peek(path).Column("SELECT contents FROM slides WHERE name='B';");
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_NE(contents[0].find("new text"), std::string::npos);
}

TEST_F(Project, ANewPasswordThatCannotBeAppliedLeavesTheOldKeyAndWaitsForTheNextSave)
{
    const fs::path path = MakeFile("rekey.lwproj", "A", "one");
    CKXProject project;
    ASSERT_EQ(project.Open(P(path), "one"), 0);
    // Returns 0 because it just notes the new password. The file is given the new key in the next
    // save.
    ASSERT_EQ(project.SetPassword("two"), 0);
    // A folder where the copy under the new key is written keeps the key from changing.
    const fs::path blocker = path.string() + "-rekey";
    // The folder is given something inside, so a plain removal of the path fails as well as
    // opening it as a file. The new key can then not be written out.
    fs::create_directories(blocker / "in-the-way");
    {
        kxtest::ScopedCapture capture;
        EXPECT_EQ(project.Save(), kxERR_ACCESS_DENIED);
    }
    EXPECT_TRUE(project.IsModified()) << "the new password is still to be applied";
    // Read with the old password while the project is still open: the failed change must leave a
    // file that opens whole under "one".
    EXPECT_EQ(Peek(path, "one").Column("SELECT name FROM slides;"), std::vector<std::string>{"A"})
        << "the file keeps its old key whole";

    // With the obstacle gone, the same pending password is applied by an ordinary save, without
    // SetPassword being called again. The old password is refused from then on.
    fs::remove_all(blocker);
    ASSERT_EQ(project.Save(), 0);
    ASSERT_EQ(project.Close(false), 0);
    EXPECT_EQ(project.Open(P(path), "one"), kxERR_WRONG_PASSWORD);
    project.Close(false);
    ASSERT_EQ(project.Open(P(path), "two"), 0);
    EXPECT_EQ(Names(project), std::vector<std::string>{"A"});
}

TEST_F(Project, AnUnreadableSlideRowIsKeptAndWrittenBack)
{
    const fs::path path = MakeFile("broken.lwproj", "ABC");
    // JSON that ends in the middle of a string. The check at the end compares the stored row with
    // exactly these bytes.
    const std::string broken = "{\"description\": \"half a slide";
    {
        Peek peek(path);
        wxSQLiteStatement stmt = peek.db.Prepare("UPDATE slides SET contents=? WHERE name='B';");
        stmt.Bind(1, wxString::FromUTF8(broken));
        ASSERT_EQ(stmt.Execute(), 1);
    }
    {
        Answer stop(false);
        CKXProject project;
        project.SetProgressManager(&stop);
        // Answering the report with false ends the load with its own code, after the single error
        // for slide B has been recorded.
        EXPECT_EQ(project.Open(P(path), wxString()), kxERR_LOAD_STOPPED);
        ASSERT_EQ(stop.errors.size(), 1u);
        EXPECT_TRUE(stop.errors[0].Contains("[2]"));
    }
    {
        Answer goOn(true);
        CKXProject project;
        project.SetProgressManager(&goOn);
        ASSERT_EQ(project.Open(P(path), wxString()), 0);
        EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "C"}));
        // Leaving a slide out makes the project count as modified, although nobody has edited it.
        EXPECT_TRUE(project.IsModified());
        project.AddSlide(NewSlide("D"));
        // B's row still holds id 2 and C has 3, so the new slide must get 4. An id worked out from
        // the two slides in the list could collide with a stored row.
        EXPECT_EQ(project.GetLastSlide()->GetId(), 4);
        ASSERT_EQ(project.Save(), 0);
    }
    Peek peek(path);
    EXPECT_EQ(peek.Column("SELECT contents FROM slides WHERE name='B';"), std::vector<std::string>{broken});
    // A, B, C and D have four different ids, so the kept row and the new slide do not share one.
    EXPECT_EQ(peek.Column("SELECT count(DISTINCT id) FROM slides;"), std::vector<std::string>{"4"});
}

// A damaged key in an object's stored text: one the object cannot be read without hides it,
// another makes it take a default. Either way the open says so, keeps the object as stored,
// and the project can be recovered into a new file that still holds it.
TEST_F(Project, DamagedObjectsAreReportedAtOpenKeptAndRecoverable)
{
    const fs::path path = MakeFile("objects.lwproj", "AB");
    std::string text;
    {
        // A slide outside any project, used to produce a text with one note and one question,
        // which is then damaged and stored as the contents of slide A.
        CKXSlide slide;
        EXPECT_GE(slide.AddTopLevelControl(KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE).release(), -1), 0);
        EXPECT_GE(slide.AddTopLevelControl(KXControlFactory::Get()->CreateControl(kxCONTROL_QUESTION).release(), -1),
                  0);
        text = slide.ToJSONText().utf8_string();
    }
    // Replaces the first match at or after the given position. ASSERT returns just from the
    // lambda, so a key that is not found is reported and the text stays as it was.
    const auto damage = [&](const std::string& from, const std::string& to, std::size_t after) {
        const std::size_t at = text.find(from, after);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // Both replacements have the length of the original key, and the text stays well-formed JSON.
    // What fails is therefore the reading of one object and not the parsing of the slide.
    damage("\"irole\"", "\"izole\"", 0);
    damage("{\"type\"", "{\"typa\"", 0); // a question writes its type first
    StoreContents(path, "A", text);

    const fs::path recovered = m_dir / "objects-recovered.lwproj";
    {
        Answer stop(false);
        CKXProject project;
        project.SetProgressManager(&stop);
        EXPECT_EQ(project.Open(P(path), wxString()), kxERR_LOAD_STOPPED);
    }
    {
        Answer goOn(true);
        CKXProject project;
        project.SetProgressManager(&goOn);
        ASSERT_EQ(project.Open(P(path), wxString()), 0);
        // Reports are made per slide and not per object, so two damaged objects on slide A give
        // one message.
        ASSERT_EQ(goOn.errors.size(), 1u) << "both objects are on the first slide";
        EXPECT_TRUE(goOn.errors[0].Contains("[1]")) << goOn.errors[0];
        EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B"}));
        // The note loses one key and takes a default, so it loads. The question cannot be read
        // without its key, so it is absent from the controls but kept with the slide.
        EXPECT_EQ(project.GetFirstSlide()->GetControls().size(), 1u) << "the note is read, the question kept";
        // The rows were written through SQLite, so the database itself is in order. The check has
        // to fail because of the objects found damaged while loading.
        EXPECT_FALSE(project.CheckIntegrity()) << "the open offers recovery";
        ASSERT_EQ(project.Recover(P(recovered)), 0);
        // Declining it leaves a project that still saves, and keeps what it could not read.
        project.GetFirstSlide()->SetDescription("changed");
        // Marks the slide so that it is written out anew. The unread question then has to come
        // from what the slide kept, since the stored row is replaced.
        project.GetFirstSlide()->SetChanged();
        ASSERT_EQ(project.Save(), 0);
    }
    // The original, saved over, and the recovered copy must both still hold the damaged question
    // and report it once more on opening.
    for (const fs::path& file : {path, recovered}) {
        EXPECT_NE(StoredContents(file, "A").bytes.find("\"typa\""), std::string::npos) << file;
        Answer goOn(true);
        CKXProject project;
        project.SetProgressManager(&goOn);
        EXPECT_EQ(project.Open(P(file), wxString()), 0) << file;
        EXPECT_EQ(goOn.errors.size(), 1u) << "still said: " << file;
    }
}

TEST_F(Project, AProtectedFileWithItsFirstPageDamagedIsNoWrongPassword)
{
    const fs::path path = MakeFile("first.lwproj", "AB", "pw");
    {
        CKXProject project;
        ASSERT_EQ(project.Open(P(path), "pw"), 0);
    }
    std::string bytes = kxtest::ReadBytes(path);
    // The file starts with a clear header. Leaving it untouched below is what makes the difference
    // between a damaged file and a wrong password testable.
    ASSERT_EQ(bytes.compare(0, 8, "KXCRYPT "), 0);
    // Changes the 32 bytes from offset 4096 on. XOR with a value other than zero alters each of
    // them, so none can stay the same by chance.
    for (std::size_t i = 4096; i < 4096 + 32; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before the project opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    {
        kxtest::ScopedCapture capture;
        CKXProject project;
        const int code = project.Open(P(path), "pw");
        EXPECT_NE(code, kxERR_WRONG_PASSWORD);
        EXPECT_NE(code, 0);
        EXPECT_TRUE(capture.log.Contains("is damaged"));
    }
    CKXProject project;
    // With the same damage in place the other password still gives kxERR_WRONG_PASSWORD, so the
    // password has to be judged before the damaged bytes are.
    EXPECT_EQ(project.Open(P(path), "other"), kxERR_WRONG_PASSWORD) << "a wrong password is still one";
}

TEST_F(Project, SaveAsOfANeverSavedProjectMovesTheFileAndItsFolder)
{
    // The limit is set before the clip is added. At 100 bytes the clip is over 16 and is kept as a
    // file in the project's "_files" folder, which is what Save As has to move along.
    KXSingleton<KXConfig>::Get()->GetConfigTable()->SetLong("preferences.max_file_size", 16);
    const fs::path media = m_dir / "clip.wav";
    std::ofstream(media) << std::string(100, 'x');
    const fs::path from = m_dir / "new.lwproj";
    const fs::path to = m_dir / "sub" / "named.lwproj";
    fs::create_directory(m_dir / "sub");

    CKXProject project;
    ASSERT_EQ(project.Create(P(from), false, "New", wxString()), 0);
    // The table takes over the item, but the test goes on using the pointer: after Save As it is
    // still the entry in the table and now leads to the file in the new folder.
    auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    item->SetName("Clip");
    item->SetFormat("wav");
    ASSERT_TRUE(project.GetResourcesTable()->AddItem(item, P(media), false));
    const std::string file = item->GetFile().utf8_string();
    ASSERT_FALSE(file.empty());
    project.AddSlide(NewSlide("A"));

    // The project has not been saved before, so its file and folder are moved and nothing stays
    // under the old name. It counts as saved afterwards.
    ASSERT_EQ(project.CopyTo(P(to)), 0);
    EXPECT_FALSE(fs::exists(from));
    EXPECT_FALSE(fs::exists(m_dir / "new_files"));
    EXPECT_TRUE(fs::exists(to));
    EXPECT_EQ(fs::file_size(m_dir / "sub" / "named_files" / file), 100u);
    EXPECT_TRUE(project.IsPermanent());
    EXPECT_EQ(project.GetFilePath(), P(to));
    // The table has to resolve the item against the new folder. The stored file name is the same;
    // the folder in front of it has changed.
    EXPECT_EQ(project.GetResourcesTable()->GetItemFile(item).GetFileName(),
              P(m_dir / "sub" / "named_files" / file));
    project.AddSlide(NewSlide("B"));
    ASSERT_EQ(project.Save(), 0);
    ASSERT_EQ(project.Close(false), 0);

    ASSERT_EQ(project.Open(P(to), wxString()), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(fs::file_size(m_dir / "sub" / "named_files" / file), 100u);
}

TEST_F(Project, SaveAsOfASavedProjectWritesANewFileAndKeepsTheOld)
{
    const fs::path from = MakeFile("old.lwproj", "AB", "pw");
    const fs::path to = m_dir / "copy.lwproj";
    CKXProject project;
    ASSERT_EQ(project.Open(P(from), "pw"), 0);
    project.AddSlide(NewSlide("C"));
    auto* item = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    item->SetName("Picture");
    // Without a media path the item is an entry with a name and no data. It is enough to see
    // whether unsaved resource rows reach the copy.
    ASSERT_TRUE(project.GetResourcesTable()->AddItem(item));
    auto* style = new CKXBaseStyle(0);
    ASSERT_TRUE(project.GetStylesTable()->AddBaseStyle(style));
    ASSERT_EQ(project.CopyTo(P(to)), 0);
    EXPECT_EQ(project.GetFilePath(), P(to));
    // Index 2 is slide C, which was unsaved until now. Writing it to the copy counts as its save,
    // so its mark is cleared.
    EXPECT_FALSE(project.GetSlide(2)->IsChangedSinceSave());
    project.AddSlide(NewSlide("D"));
    ASSERT_EQ(project.Save(), 0);
    ASSERT_EQ(project.Close(false), 0);

    ASSERT_EQ(project.Open(P(from), "pw"), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B"})) << "the old file is as it was saved";
    project.Close(false);
    ASSERT_EQ(project.Open(P(to), "pw"), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Resource and style ids are counted separately and both start at 10000, so the one item and
    // the one style added above have the same number.
    ASSERT_NE(project.GetResourcesTable()->GetItemById(10000), nullptr);
    EXPECT_EQ(project.GetResourcesTable()->GetItemById(10000)->GetName(), "Picture");
    EXPECT_NE(project.GetStylesTable()->GetBaseStyleById(10000), nullptr);
    // Save as onto the file itself is a plain save.
    EXPECT_EQ(project.CopyTo(P(m_dir / "." / "copy.lwproj")), 0);
    EXPECT_EQ(project.GetFilePath(), P(to));
}

// A file saved under a new name is the user's like any an editor writes: a new one takes the
// mode the umask leaves, one written over keeps its own.
TEST_F(Project, SaveAsGivesANewFileTheUmasksModeAndKeepsTheModeOfAFileItReplaces)
{
    // New files start from 0666 less the umask: 022 gives 0644 and 027 gives 0640. In the last
    // case the target exists with 0604, which the umask 022 would not have produced, so keeping it
    // cannot be mistaken for a new file's mode.
    const struct
    {
        mode_t umask;
        std::optional<fs::perms> existing;
        fs::perms expected;
    } cases[] = {{022, std::nullopt, fs::perms(0644)},
                 {027, std::nullopt, fs::perms(0640)},
                 {022, fs::perms(0604), fs::perms(0604)}};
    int n = 0;
    for (const auto& c : cases) {
        const fs::path to = m_dir / ("saved" + std::to_string(n++) + ".lwproj");
        if (c.existing) {
            // One byte is enough, since the target is replaced and not opened as a project. The
            // mode is set explicitly afterwards, so the umask of the test run does not matter.
            std::ofstream(to).put('x');
            fs::permissions(to, *c.existing);
        }
        // The user's umask for the whole life of the project, as it is in a session.
        const mode_t old = ::umask(c.umask);
        CKXProject project;
        const int made = project.Create(P(m_dir / ("new" + std::to_string(n) + ".lwproj")), false, "New", wxString());
        project.AddSlide(NewSlide("A"));
        // A project saved once already is written anew beside the target, not moved there.
        const int first = made == 0 ? project.CopyTo(P(m_dir / ("first" + std::to_string(n) + ".lwproj"))) : made;
        const int saved = first == 0 ? project.CopyTo(P(to)) : first;
        ::umask(old);
        ASSERT_EQ(made, 0);
        ASSERT_EQ(first, 0);
        ASSERT_EQ(saved, 0);
        EXPECT_EQ(fs::status(to).permissions() & fs::perms::all, c.expected) << to;
    }
}

TEST_F(Project, ANewPasswordWaitsForTheNextSaveAndCommitsNothingBefore)
{
    const fs::path path = MakeFile("key.lwproj", "A", "one");
    {
        CKXProject project;
        ASSERT_EQ(project.Open(P(path), "one"), 0);
        project.AddSlide(NewSlide("unsaved"));
        ASSERT_EQ(project.Save(), 0);
        project.AddSlide(NewSlide("B"));
        ASSERT_EQ(project.SetPassword("two"), 0);
        EXPECT_TRUE(project.IsModified());
        // Read with the old password from a second connection. Slide B and the new password are
        // both pending, so the file still shows the two slides of the last save.
        EXPECT_EQ(Peek(path, "one").Column("SELECT name FROM slides ORDER BY [index];"),
                  (std::vector<std::string>{"A", "unsaved"}))
            << "the edits since the save are not committed by the new password";
        // A copy of the file holds what is committed, under the key the file has.
        bool ok = false;
        // Copies the file and not the state in memory: the copy opens with "one" and has two
        // slides, without B. The project stays open on its own file, unlike after CopyTo.
        ASSERT_EQ(project.CopyFileTo(P(m_dir / "copy.lwproj"), ok), 0);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(project.IsStorageOpen());
        EXPECT_EQ(Peek(m_dir / "copy.lwproj", "one").Column("SELECT count(*) FROM slides;"),
                  std::vector<std::string>{"2"});
        // Closing without saving drops slide B and the new password together, so the next open
        // works with "one" and finds two slides.
        ASSERT_EQ(project.Close(false), 0);
    }
    CKXProject project;
    ASSERT_EQ(project.Open(P(path), "one"), 0) << "closed unsaved: the old key stays";
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "unsaved"}));
    ASSERT_EQ(project.SetPassword("two"), 0);
    project.AddSlide(NewSlide("B"));
    ASSERT_EQ(project.Save(), 0);
    EXPECT_FALSE(project.IsModified());
    // Changing the key cannot happen inside the project's open transaction. Afterwards a new one
    // must be held, or later edits would be committed one by one and could not be rolled back on
    // close.
    EXPECT_FALSE(project.GetDatabase()->IsAutoCommit()) << "a transaction is held again";
    project.AddSlide(NewSlide("C"));
    // C is added after the key has changed and saved by the close, which shows that the connection
    // goes on working under the new key.
    ASSERT_EQ(project.Close(true), 0);
    EXPECT_EQ(project.Open(P(path), "one"), kxERR_WRONG_PASSWORD);
    project.Close(false);
    ASSERT_EQ(project.Open(P(path), "two"), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "unsaved", "B", "C"}));
    // An empty password removes the encryption, also at the next save.
    ASSERT_EQ(project.SetPassword(wxString()), 0);
    ASSERT_EQ(project.Close(true), 0);
    ASSERT_EQ(project.Open(P(path), wxString()), 0);
    EXPECT_EQ(project.GetSlideCount(), 4);
}

TEST_F(Project, AProtectedProjectKeepsLargeResourcesInsideItsEncryptedFile)
{
    // The limit of 4096 is well below the 20000 bytes of the media, so a plain project would put
    // it in an external file. A protected one must not.
    KXSingleton<KXConfig>::Get()->GetConfigTable()->SetLong("preferences.max_file_size", 4096);
    // A separate directory, because the search below covers all of m_dir and would find the clear
    // source file and the extracted copies there.
    kxtest::TempDir sources;
    std::string secret;
    // The running number keeps the text from repeating, so the 64 bytes taken from offset 5000
    // identify this content and nothing else.
    for (int i = 0; secret.size() < 20000; ++i)
        secret += "confidential frame " + std::to_string(i) + ";";
    const fs::path media = sources / "capture.bin";
    std::ofstream(media, std::ios::binary) << secret;
    const std::string probe = secret.substr(5000, 64);
    // Adds the media and checks that the item names no external file, which means that its bytes
    // are kept inside the project file.
    auto addLarge = [&](CKXProject& project, const char* name) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
        item->SetName(name);
        item->SetFormat("bin");
        EXPECT_TRUE(project.GetResourcesTable()->AddItem(item, P(media), false));
        EXPECT_TRUE(item->GetFile().empty()) << name;
        return item;
    };

    // Protected from the start, and protected before its first save after a plain start.
    const fs::path locked = m_dir / "locked.lwproj";
    const fs::path later = m_dir / "later.lwproj";
    const fs::path plain = m_dir / "plain.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(P(locked), false, "Locked", "pw"), 0);
        addLarge(project, "first");
        ASSERT_EQ(project.Save(), 0);
        CKXProject other;
        ASSERT_EQ(other.Create(P(later), false, "Later", wxString()), 0);
        // The password is still waiting for the first save when the resource is added. The
        // decision to keep it inside has to look at the pending password, or a clear copy would be
        // written first.
        ASSERT_EQ(other.SetPassword("pw"), 0);
        addLarge(other, "second");
        ASSERT_EQ(other.Save(), 0);

        // Brought over from a plain project, where it is an external file.
        CKXProject open;
        ASSERT_EQ(open.Create(P(plain), false, "Plain", wxString()), 0);
        auto* external = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
        external->SetName("third");
        external->SetFormat("bin");
        ASSERT_TRUE(open.GetResourcesTable()->AddItem(external, P(media), false));
        ASSERT_FALSE(external->GetFile().empty());
        CKXResourceItemInfo* copy = external->Clone();
        // Both tables number from 10000, so the clone would arrive with the id that "first"
        // already has. This asks for a free one.
        copy->SetWantsNewId(true);
        // The second table tells where the bytes come from. The clone still names the file in the
        // plain project's folder until the data has been read in, after which its own file name is
        // empty.
        ASSERT_TRUE(project.GetResourcesTable()->AddItem(copy, open.GetResourcesTable()));
        EXPECT_TRUE(copy->GetFile().empty());
        ASSERT_EQ(project.Save(), 0);
        open.Close(false);
    }
    // The plain project is allowed to hold the media in the clear, so what is left of its folder
    // is removed before the search.
    fs::remove_all(m_dir / "plain_files");
    EXPECT_EQ(FilesHolding(m_dir.Path(), probe), std::vector<fs::path>{}) << "no plain copy anywhere";

    CKXProject project;
    ASSERT_EQ(project.Open(P(locked), "pw"), 0);
    for (const auto& [id, item] : project.GetResourcesTable()->GetItems()) {
        const fs::path out = sources / ("out" + std::to_string(id));
        // Extracting gives back all 20000-odd bytes for "first" as well as "third", so nothing was
        // cut or left encrypted on the way.
        ASSERT_TRUE(project.GetResourcesTable()->ExtractItemToFile(item.get(), P(out)));
        EXPECT_EQ(kxtest::ReadBytes(out), secret);
    }
    EXPECT_EQ(project.GetResourcesTable()->GetItems().size(), 2u);
}

TEST_F(Project, OpenProjectsAreFoundByTheFileTheyName)
{
    const fs::path path = MakeFile("found.lwproj", "A");
    CKXProject project;
    ASSERT_EQ(project.Open(P(path), wxString()), 0);
    KXProjectManager* manager = KXProjectManager::Get();
    // The folder has to exist for "x/.." to lead anywhere in the file system. The lookup must then
    // see that the path names the same file as the open one.
    fs::create_directory(m_dir / "x");
    EXPECT_EQ(manager->FindProject(P(m_dir / "x" / ".." / "found.lwproj")), &project);
    fs::create_symlink(path, m_dir / "link.lwproj");
    EXPECT_TRUE(manager->IsProjectOpen(P(m_dir / "link.lwproj")));
    // File names differ by case here, so this path names another file, one that does not exist.
    EXPECT_FALSE(manager->IsProjectOpen(P(m_dir / "FOUND.lwproj")));
    project.Close(false);
    EXPECT_FALSE(manager->IsProjectOpen(P(path)));
}

// ---- slide list

TEST_F(Project, SlideListOrderIdsAndSelection)
{
    CKXProject project;
    ASSERT_EQ(project.Create(P(m_dir / "list.lwproj"), false, "L", wxString()), 0);
    for (const char* name : {"A", "B", "C", "D"})
        ASSERT_EQ(project.AddSlide(NewSlide(name)), 0);
    EXPECT_EQ(project.AddSlide(nullptr), kxERR_NULL_SLIDE);
    EXPECT_EQ(project.GetSlide(3)->GetId(), 4);

    struct Move
    {
        int from, to;
        bool ok;
        const char* order;
    };
    // The target is an insertion point counted before the slide is taken out, so with four slides
    // 0 to 4 are valid. Moving 0 to 3 in ABCD puts A in front of D and gives BCAD; 0 to 4 puts the
    // slide at the end. Moving 2 to 2 changes nothing and still succeeds, while 5 and -1 are
    // refused.
    const Move moves[] = {{0, 3, true, "BCAD"}, {2, 2, true, "BCAD"}, {0, 5, false, "BCAD"},
                          {3, 0, true, "DBCA"}, {0, 4, true, "BCAD"}, {-1, 0, false, "BCAD"}};
    for (const Move& m : moves) {
        EXPECT_EQ(project.MoveSlide(m.from, m.to), m.ok) << m.from << "->" << m.to;
        std::string order;
        for (const auto& n : Names(project))
            order += n;
        EXPECT_EQ(order, m.order) << m.from << "->" << m.to;
    }

    // A slide that comes with an id keeps it, and the counter does not jump: after id 40 the next
    // one is still 5. Inserted at 1, it makes the order B, E, C, A, D.
    auto* withId = NewSlide("E");
    withId->SetId(40);
    ASSERT_EQ(project.AddSlide(withId, 1), 0);
    EXPECT_EQ(project.GetNextSlideId(), 5);
    EXPECT_EQ(project.GetSlideIndexById(40), 1);
    EXPECT_EQ(project.FindSlideById(40), withId);

    // Selected in the order 3, 0. The current slide is the one selected first, while the index
    // list comes back in slide order as 0 and 3.
    project.SelectSlide(3, true);
    project.SelectSlide(0, true);
    EXPECT_EQ(project.GetCurrentSlideIndex(), 3) << "the first selected in time";
    wxArrayInt indices;
    EXPECT_EQ(project.GetSelectedSlideIndices(indices), 2);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 3);

    // Detaching gives the former index, removes the slide from the selection and clears its
    // project. A second call finds nothing and gives -1.
    CKXSlide* c = project.GetSlide(3);
    EXPECT_EQ(project.DetachSlide(c), 3);
    EXPECT_EQ(c->GetProject(), nullptr);
    EXPECT_EQ(project.GetSelectedSlideCount(), 1);
    EXPECT_EQ(project.DetachSlide(c), -1);
    // The project no longer owns the detached slide, so the test has to delete it.
    std::unique_ptr<CKXSlide> owned(c);

    project.DeselectAllSlides();
    EXPECT_EQ(project.GetCurrentSlide(), nullptr);
    EXPECT_FALSE(project.GetSlide(0)->IsSelected());
}

TEST_F(Project, StartTimesRunThroughTheSlides)
{
    CKXProject project;
    // Asked before Create, so a project without storage or slides must answer 0.
    EXPECT_EQ(project.GetTotalDuration(true), 0);
    ASSERT_EQ(project.Create(P(m_dir / "t.lwproj"), false, "T", wxString()), 0);
    const int durations[] = {3000, -1, 2000};
    for (int d : durations) {
        auto* slide = new CKXSlide();
        slide->SetStoredDuration(d);
        project.AddSlide(slide);
    }
    // The durations 3000, 5000 for the unset one and 2000 give the starts 0, 3000 and 8000 and a
    // total of 10000. The project slide is given that total as its duration.
    project.UpdateSlideStartTimes();
    EXPECT_EQ(project.GetSlide(1)->GetStartTime(), 3000);
    EXPECT_EQ(project.GetSlide(2)->GetStartTime(), 8000) << "-1 falls back to the 5 s default";
    EXPECT_EQ(project.GetProjectSlide()->GetDuration(), 10000);
    EXPECT_EQ(project.GetTotalDuration(false), 10000);
}

TEST_F(Project, ASaveAsThatCannotMoveTheFileLeavesTheProjectWhereItWas)
{
    const fs::path from = m_dir / "stay.lwproj";
    CKXProject project;
    ASSERT_EQ(project.Create(P(from), false, "Stay", wxString()), 0);
    project.AddSlide(NewSlide("A"));
    // Unlike Create, Save As does not make missing folders. It must find this out before it lets
    // go of the old file, to which the project stays bound.
    EXPECT_EQ(project.CopyTo(P(m_dir / "no" / "such" / "folder.lwproj")), kxERR_ACCESS_DENIED);
    EXPECT_TRUE(project.IsStorageOpen());
    EXPECT_EQ(project.GetFilePath(), P(from));
    // Going on after the failure: both slides are then saved to the old file, so the project is
    // not just open but still able to write there.
    project.AddSlide(NewSlide("B"));
    ASSERT_EQ(project.Close(true), 0);
    ASSERT_EQ(project.Open(P(from), wxString()), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B"}));
}

TEST_F(Project, TheCaptureScriptIsOneRowSavedWithTheProjectAndCopied)
{
    const fs::path path = MakeFile("script.lwproj", "A");
    CKXProject project;
    ASSERT_EQ(project.Open(P(path), wxString()), 0);
    wxString script;
    // Without a stored script the call returns false, which keeps a missing script apart from an
    // empty one.
    EXPECT_FALSE(project.ReadCaptureScript(script));
    ASSERT_EQ(project.WriteCaptureScript("{\"steps\":[1]}"), 0);
    // The second write replaces the first, so the count stays at 1 and the later text is the one
    // read back from both files.
    ASSERT_EQ(project.WriteCaptureScript("{\"steps\":[1,2]}"), 0);
    EXPECT_EQ(project.GetCaptureScriptCount(), 1);
    ASSERT_EQ(project.Save(), 0);
    ASSERT_EQ(project.CopyTo(P(m_dir / "script2.lwproj")), 0);
    ASSERT_EQ(project.Close(false), 0);

    for (const char* file : {"script.lwproj", "script2.lwproj"}) {
        ASSERT_EQ(project.Open(P(m_dir / file), wxString()), 0) << file;
        EXPECT_EQ(project.GetCaptureScriptCount(), 1) << file;
        ASSERT_TRUE(project.ReadCaptureScript(script)) << file;
        EXPECT_EQ(script, "{\"steps\":[1,2]}") << file;
        project.Close(false);
    }
}

TEST_F(Project, AFileThatCannotBeReadWholeFailsToOpenAndIsNeverWritten)
{
    const fs::path path = m_dir / "damaged.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(P(path), false, "Damaged", wxString()), 0);
        // Forty slides with 2000 characters each fill about 80000 bytes, enough to spread the
        // slides table over many pages. The size check below makes sure of more than 20.
        for (int i = 0; i < 40; ++i) {
            CKXSlide* slide = NewSlide(wxString::Format("S%d", i));
            slide->SetDescription(wxString('d', 2000));
            project.AddSlide(slide);
        }
        ASSERT_EQ(project.Save(), 0);
    }
    std::string bytes = kxtest::ReadBytes(path);
    const std::size_t page = 4096;
    ASSERT_GT(bytes.size(), 20 * page);
    // The last page written is the slides table's last leaf: it gets a type no page has.
    bytes[bytes.size() - page] = '\x7f';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    // A copy with the same damage serves as the existing backup. Its bytes must survive the call
    // to Backup, which would otherwise replace it with an incomplete project.
    const fs::path backup = m_dir / "backup.lwproj";
    fs::copy_file(path, backup);
    const fs::path recovered = m_dir / "recovered.lwproj";
    {
        kxtest::ScopedCapture capture;
        CKXProject project;
        EXPECT_EQ(project.Open(P(path), wxString()), kxERR_DAMAGED_FILE);
        EXPECT_TRUE(capture.log.Contains("is damaged"));
        // The open failed, yet the project keeps its file bound, since Recover works from it. The
        // calls below check that writing is refused for as long as this lasts.
        EXPECT_TRUE(project.IsStorageOpen()) << "bound, for a recovery";
        project.AddSlide(NewSlide("new"));
        EXPECT_EQ(project.Save(), kxERR_DAMAGED_FILE);
        EXPECT_EQ(project.Vacuum(), kxERR_DAMAGED_FILE);
        EXPECT_EQ(project.CopyTo(P(m_dir / "elsewhere.lwproj")), kxERR_DAMAGED_FILE);
        project.SetBackupPath(P(backup));
        EXPECT_EQ(project.Backup(), kxERR_DAMAGED_FILE);
        int code = 0;
        EXPECT_FALSE(project.CheckIntegrity(&code));
        EXPECT_NE(code, 0);
        // Recover writes what could be read, together with the slide "new" that exists only in
        // memory, to another file. The damaged project stays open and refuses to save afterwards
        // too.
        ASSERT_EQ(project.Recover(P(recovered)), 0);
        EXPECT_EQ(project.Close(true), kxERR_DAMAGED_FILE);
    }
    EXPECT_EQ(kxtest::ReadBytes(path), bytes) << "not a byte written";
    EXPECT_EQ(kxtest::ReadBytes(backup), bytes);
    EXPECT_FALSE(fs::exists(m_dir / "elsewhere.lwproj"));

    CKXProject project;
    ASSERT_EQ(project.Open(P(recovered), wxString()), 0);
    EXPECT_EQ(project.GetLastSlide()->GetName(), "new");
}

// A text cut short reads as JSON once the tolerant reader closes what it left open: such a
// slide must not load with part of its objects and be saved that way.
TEST_F(Project, ASlideTextCutShortIsKeptAsStoredByteForByte)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        std::string (*damage)(const std::string&);
    };
    // The first case keeps the length and turns the last 300 bytes into zeros. The second keeps
    // the text up to the comma after the last but one object: of "{a},{b},{c}]" it leaves
    // "{a},{b},", which a tolerant reader could close into a valid but shorter list.
    const Case cases[] = {
        {"tail read as zeros", [](const std::string& text) { return text.substr(0, text.size() - 300) + std::string(300, '\0'); }},
        {"cut after an object", [](const std::string& text) { return text.substr(0, text.rfind("},{") + 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_dir / "cut.lwproj";
        // The name is used again in the second round, and Create without overwrite refuses an
        // existing file.
        fs::remove(path);
        {
            CKXProject project;
            ASSERT_EQ(project.Create(P(path), false, "Cut", wxString()), 0);
            project.AddSlide(NewSlide("A"));
            project.AddSlide(SlideWithObjects("B", 10));
            project.AddSlide(NewSlide("C"));
            ASSERT_EQ(project.Save(), 0);
        }
        const Stored whole = StoredContents(path, "B");
        ASSERT_GT(whole.bytes.size(), 1000u);
        const std::string damaged = c.damage(whole.bytes);
        StoreContents(path, "B", damaged);
        // Makes sure the damage is stored as intended, as text and with its zeros, before the
        // project gets to see it.
        ASSERT_EQ(StoredContents(path, "B"), (Stored{damaged, "text"}));

        const fs::path copy = m_dir / "cut-copy.lwproj";
        fs::remove(copy);
        {
            Answer goOn(true);
            CKXProject project;
            project.SetProgressManager(&goOn);
            ASSERT_EQ(project.Open(P(path), wxString()), 0);
            EXPECT_EQ(goOn.errors.size(), 1u) << "reported";
            EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "C"}));
            // Gives the save a changed row besides the new slide D, so it really writes to the
            // slides table that holds the damaged row.
            project.GetFirstSlide()->SetChanged();
            project.AddSlide(NewSlide("D"));
            ASSERT_EQ(project.Save(), 0);
            ASSERT_EQ(project.CopyTo(P(copy)), 0);
        }
        // The row must be the same in bytes and kind in the file saved in place and in the one
        // written by Save As, which has to copy it without having a slide object for it.
        EXPECT_EQ(StoredContents(path, "B"), (Stored{damaged, "text"}));
        EXPECT_EQ(StoredContents(copy, "B"), (Stored{damaged, "text"}));
    }
}

TEST_F(Project, AnObjectNoReaderTakesSurvivesASaveOfItsSlideByteForByte)
{
    const fs::path path = m_dir / "object.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(P(path), false, "Object", wxString()), 0);
        project.AddSlide(SlideWithObjects("A", 3));
        ASSERT_EQ(project.Save(), 0);
    }
    std::string text = StoredContents(path, "A").bytes;
    const std::size_t first = text.find("\"kind\"");
    const std::size_t second = text.find("\"kind\"", first + 1);
    ASSERT_NE(second, std::string::npos);
    // Offset 4 from the opening quote of "kind" is the d. Replacing one letter keeps the length
    // and the JSON intact, so just this object becomes unreadable.
    text[second + 4] = 'f'; // "kinf": the second object names no kind any more
    StoreContents(path, "A", text);

    CKXProject project;
    ASSERT_EQ(project.Open(P(path), wxString()), 0);
    CKXSlide* slide = project.GetFirstSlide();
    EXPECT_EQ(slide->GetControls().size(), 2u);
    // Clone hands its result to the caller. Its text must equal the stored one, so the copy has
    // the unread object too, and in its place between the other two.
    std::unique_ptr<CKXSlide> clone(slide->Clone(true));
    EXPECT_EQ(clone->ToJSONText().utf8_string(), text) << "a copy of the slide keeps it too";
    // Forces the slide to be written out again. Two objects are serialised and the third is put
    // back as stored, and the result must be identical to the text before.
    slide->SetChanged();
    ASSERT_EQ(project.Save(), 0);
    EXPECT_EQ(StoredContents(path, "A").bytes, text);
}

TEST_F(Project, SaveAsOverAnExistingProjectReplacesItOnlyWhenComplete)
{
    KXSingleton<KXConfig>::Get()->GetConfigTable()->SetLong("preferences.max_file_size", 16);
    const fs::path ours = m_dir / "ours.bin";
    const fs::path theirs = m_dir / "theirs.bin";
    std::ofstream(ours, std::ios::binary) << std::string(100, 'o');
    std::ofstream(theirs, std::ios::binary) << std::string(100, 't');
    // Adds a clip that is over the limit of 16 and therefore becomes an external file. The name is
    // made of id, item name and format, so the first clip of any project here is "10000_Clip.bin".
    auto addClip = [](CKXProject& project, const fs::path& media) {
        auto* item = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
        item->SetName("Clip");
        item->SetFormat("bin");
        EXPECT_TRUE(project.GetResourcesTable()->AddItem(item, P(media), false));
        return item;
    };
    // Both projects name their clip "10000_Clip.bin", each with its own bytes.
    const fs::path target = m_dir / "target.lwproj";
    const fs::path source = m_dir / "source.lwproj";
    for (const auto& [path, media, letters] : {std::tuple{target, theirs, "TU"}, std::tuple{source, ours, "AB"}}) {
        CKXProject project;
        ASSERT_EQ(project.Create(P(path), false, "Demo", wxString()), 0);
        EXPECT_EQ(addClip(project, media)->GetFile(), "10000_Clip.bin");
        for (const char* c = letters; *c; ++c)
            project.AddSlide(NewSlide(wxString(*c)));
        ASSERT_EQ(project.Save(), 0);
    }
    const std::string targetBytes = kxtest::ReadBytes(target);
    const fs::path targetClip = m_dir / "target_files" / "10000_Clip.bin";

    CKXProject project;
    ASSERT_EQ(project.Open(P(source), wxString()), 0);
    project.AddSlide(NewSlide("unsaved"));
    {
        // A project open on the target would go on writing into the replaced file.
        CKXProject holder;
        ASSERT_EQ(holder.Open(P(target), wxString()), 0);
        EXPECT_EQ(project.CopyTo(P(target)), kxERR_ACCESS_DENIED);
    }
    // A failure part-way leaves the target as it was and nothing of the copy beside it.
    fs::rename(m_dir / "source_files" / "10000_Clip.bin", m_dir / "aside.bin");
    EXPECT_EQ(project.CopyTo(P(target)), kxERR_ACCESS_DENIED);
    EXPECT_EQ(kxtest::ReadBytes(target), targetBytes);
    EXPECT_EQ(kxtest::ReadBytes(targetClip), std::string(100, 't'));
    // Still one file in the target's folder, so nothing that was copied before the failure stayed
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "target_files"), fs::directory_iterator()), 1);
    // The item must still name the file it has in the source project. If the failed attempt had
    // left a new name in it, the project could no longer find its own clip.
    EXPECT_EQ(project.GetResourcesTable()->GetItemById(10000)->GetFile(), "10000_Clip.bin");
    // Looks for a leftover with a leading dot next to the projects, as a partly written copy would
    // be.
    for (const auto& entry : fs::directory_iterator(m_dir.Path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    fs::rename(m_dir / "aside.bin", m_dir / "source_files" / "10000_Clip.bin");

    ASSERT_EQ(project.CopyTo(P(target)), 0);
    // Looked up again instead of reusing an older pointer, and once more after the project is
    // closed and reopened, as the items are built anew by then.
    CKXResourceItemInfo* clip = project.GetResourcesTable()->GetItemById(10000);
    // The names clash, so the incoming clip gets another one. Until the new project file is in
    // place the target still needs its own clip under the old name.
    EXPECT_NE(clip->GetFile(), "10000_Clip.bin") << "the target's own clip is not written over";
    EXPECT_EQ(kxtest::ReadBytes(project.GetResourcesTable()->GetItemFile(clip).GetFileName().utf8_string()),
              std::string(100, 'o'));
    EXPECT_EQ(Mode(m_dir / "target_files"), 0700u);
    project.Close(false);
    ASSERT_EQ(project.Open(P(target), wxString()), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B", "unsaved"}));
    clip = project.GetResourcesTable()->GetItemById(10000);
    EXPECT_EQ(kxtest::ReadBytes(project.GetResourcesTable()->GetItemFile(clip).GetFileName().utf8_string()),
              std::string(100, 'o'));
    project.Close(false);
    ASSERT_EQ(project.Open(P(source), wxString()), 0);
    // The slide "unsaved" went to the target alone. The source file and its clip are as they were
    // at its last save.
    EXPECT_EQ(Names(project), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(kxtest::ReadBytes(m_dir / "source_files" / "10000_Clip.bin"), std::string(100, 'o'));
    project.Close(false);

    // A never-saved project over an existing file is written anew too; its own file goes.
    const fs::path fresh = m_dir / "fresh.lwproj";
    CKXProject created;
    ASSERT_EQ(created.Create(P(fresh), false, "Fresh", wxString()), 0);
    created.AddSlide(NewSlide("F"));
    addClip(created, theirs);
    // The target exists, so the file cannot simply be moved as for a free name. The new content is
    // written in its place, and the project's own never-saved file and folder are removed.
    ASSERT_EQ(created.CopyTo(P(source)), 0);
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(m_dir / "fresh_files"));
    created.Close(false);
    ASSERT_EQ(created.Open(P(source), wxString()), 0);
    EXPECT_EQ(Names(created), std::vector<std::string>{"F"});
    clip = created.GetResourcesTable()->GetItemById(10000);
    EXPECT_EQ(kxtest::ReadBytes(created.GetResourcesTable()->GetItemFile(clip).GetFileName().utf8_string()),
              std::string(100, 't'));
}

// A damaged record can read back with every column NULL and no error at all: its row must
// not drop out of the slide list unseen, and the file must not be saved over.
TEST_F(Project, ARowThatReadsBackEmptyIsReportedAndTheFileNeverSavedOver)
{
    const fs::path path = m_dir / "locked.lwproj";
    {
        CKXProject project;
        ASSERT_EQ(project.Create(P(path), false, "Locked", wxString()), 0);
        for (int i = 0; i < 6; ++i)
            project.AddSlide(SlideWithObjects(wxString::Format("S%d", i), 10));
        ASSERT_EQ(project.Save(), 0);
    }
    // The damage is made in the clear and the file then encrypted page for page: bytes
    // changed in the ciphertext decrypt to noise that differs with every salt.
    std::string bytes = kxtest::ReadBytes(path);
    // In the record the name is followed directly by the contents, which begin with a brace, so
    // "S5{" marks the spot. Finding it from both ends makes sure that it occurs once and the right
    // bytes are changed.
    const std::size_t name = bytes.find("S5{");
    ASSERT_NE(name, std::string::npos);
    ASSERT_EQ(bytes.rfind("S5{"), name);
    // The last slide's record: header size 8 (the types of id, proj_id, index, name, a
    // two-byte contents type, thumbnail), the index's byte, then the name.
    const std::size_t header = name - 9;
    ASSERT_EQ(bytes[header], 8);
    bytes[header] = 0; // a record without columns: each reads NULL
    // Integer division rounds down to the start of the page: for an offset of 50000 it gives 12 *
    // 4096 = 49152.
    const std::size_t page = header / 4096 * 4096;
    bytes[page + 7] = 40; // the page's count of fragmented bytes, which the check verifies
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    {
        wxSQLiteDatabase db;
        ASSERT_EQ(db.Open(P(path), wxString()), 0);
        ASSERT_EQ(db.ChangeKey("pw"), 0);
    }
    const std::string damaged = kxtest::ReadBytes(path);
    ASSERT_EQ(damaged.find("S5{"), std::string::npos) << "encrypted";

    const fs::path recovered = m_dir / "recovered.lwproj";
    {
        kxtest::ScopedCapture capture;
        Answer goOn(true);
        CKXProject project;
        project.SetProgressManager(&goOn);
        // Even with the answer to go on, the open ends with the code for damage. An unreadable
        // text leaves a row that can be kept, but a row that reads back empty means its content
        // cannot be trusted to survive a save.
        EXPECT_EQ(project.Open(P(path), "pw"), kxERR_DAMAGED_FILE);
        EXPECT_TRUE(capture.log.Contains("is damaged"));
        ASSERT_EQ(goOn.errors.size(), 1u);
        // The report names the row by its id, 6, though its name and index are gone. Ids start at
        // 1, so this is S5.
        EXPECT_TRUE(goOn.errors[0].Contains("[6]"));
        EXPECT_EQ(Names(project), (std::vector<std::string>{"S0", "S1", "S2", "S3", "S4"}));
        ASSERT_EQ(project.GetUnreadableSlideRows().size(), 1u);
        EXPECT_EQ(project.GetUnreadableSlideRows()[0].id, 6);
        int code = 0;
        EXPECT_FALSE(project.CheckIntegrity(&code));
        EXPECT_EQ(code, 11);

        project.AddSlide(NewSlide("new"));
        EXPECT_EQ(project.Save(), kxERR_DAMAGED_FILE);
        // The recovered file takes the password over, as it opens with "pw" below. It holds the
        // five readable slides and the new one.
        ASSERT_EQ(project.Recover(P(recovered)), 0);
        EXPECT_EQ(project.Close(true), kxERR_DAMAGED_FILE);
    }
    EXPECT_EQ(kxtest::ReadBytes(path), damaged) << "not a byte written";

    Answer goOn(true);
    CKXProject project;
    project.SetProgressManager(&goOn);
    ASSERT_EQ(project.Open(P(recovered), "pw"), 0);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"S0", "S1", "S2", "S3", "S4", "new"}));
    EXPECT_EQ(goOn.errors.size(), 1u) << "the lost slide's row is still there to say so";
}

// The dialog that inserts slides from another project lowers that project's picture cache at
// once: a lowered size is reached at once, keeping the most recently used pictures.
TEST_F(Project, ALoweredSlidePictureCacheKeepsOnlyTheMostRecentPictures)
{
    CKXProject project;
    // The bitmaps are put in by rising id, so id 12 is the most recent. No project file is needed,
    // as the cache lives in memory.
    for (int id = 1; id <= 12; ++id)
        project.PutSlideThumbnail(id, CKXGraphicsBitmap(id, 1));
    // Lowering the size must drop nine of the twelve pictures at once and not wait for the next
    // one to be put in.
    project.SetThumbnailCacheSize(3);

    std::vector<int> kept;
    // The call returns whether the picture is in the cache and counts as a use. Going through the
    // ids upwards leaves 10 as the one used longest ago.
    for (int id = 1; id <= 12; ++id)
        if (project.UseSlideThumbnail(id, [](const CKXGraphicsBitmap&) {}))
            kept.push_back(id);
    EXPECT_EQ(kept, (std::vector<int>{10, 11, 12}));

    // A fourth picture arrives with the limit at three, so 10 has to go.
    project.PutSlideThumbnail(13, CKXGraphicsBitmap(13, 1));
    EXPECT_FALSE(project.UseSlideThumbnail(10, [](const CKXGraphicsBitmap&) {})) << "still at most three";
}

namespace {

// Whether the thread is asleep in the kernel waiting on a lock word.
bool AsleepOnALock(pid_t tid)
{
    // The kernel puts the number of the system call first in this file when the thread is blocked
    // in one. For a running thread it is a word, so reading a number fails and the result is
    // false.
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return in >> number && number == SYS_futex;
}

// Runs call on a second thread, as a render or export worker reads the project, while this
// thread holds the project's lock and runs during under it. Waited tells whether the call
// went to sleep without returning until the lock was let go.
struct LockedCall
{
    // The constructor does all the work, so both members are final once the object exists. The
    // lock is taken before the thread starts, which leaves the call no chance to run ahead of it.
    LockedCall(CKXProject& project, const std::function<wxString()>& call, const std::function<void()>& during)
    {
        std::atomic<pid_t> tid{0};
        std::atomic<bool> done{false};
        project.GetLock().Enter();
        std::thread worker([&] {
            // Published before the call, since the waiting loop needs the thread's id to look up
            // its state. Zero means that the thread has not got this far.
            tid = ::gettid();
            result = call();
            done = true;
        });
        // Bounded only so that a lock the call never takes cannot hang the test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Ends as soon as the call has returned, which means that it did not wait, or the worker
        // sleeps on a lock. Checking the sleep state avoids a fixed delay that could be too short
        // on a slow machine.
        while (!done && !(tid != 0 && AsleepOnALock(tid)) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Taken while the lock is still held. After Leave the call would finish in any case and
        // its state would say nothing.
        waited = !done;
        // Runs on the thread that owns the lock. The setters passed in here take the lock
        // themselves, so this relies on the owner being able to enter it again.
        if (during)
            during();
        // The lock must be released before the join, because the worker is waiting for it and
        // would not end otherwise.
        project.GetLock().Leave();
        worker.join();
    }
    bool waited = false;
    // Written by the worker and read after the join, which orders the two accesses without a lock
    // of its own.
    wxString result;
};

} // namespace

// Threads other than the GUI's read the properties while it edits them: each accessor waits
// for the project's lock, so a getter reads what was written under the lock before it.
TEST_F(Project, EveryPropertyAccessorWaitsForTheProjectsLock)
{
    // Without this file AsleepOnALock could not see a sleeping thread, and each case would run
    // into the time limit.
    ASSERT_TRUE(std::ifstream("/proc/self/task/" + std::to_string(::gettid()) + "/syscall"));
    CKXProject project;
    ASSERT_EQ(project.Create(P(m_dir / "locks.lwproj"), false, "Locks", "secret"), 0);
    using Getter = wxString (CKXProject::*)() const;
    using Setter = void (CKXProject::*)(const wxString&);
    // Pointers to member functions let one loop body check a getter and its setter for all five
    // text properties.
    struct Text
    {
        const char* name;
        Getter get;
        Setter set;
    };
    const Text texts[] = {
        {"name", &CKXProject::GetName, &CKXProject::SetName},
        {"description", &CKXProject::GetDescription, &CKXProject::SetDescription},
        {"author", &CKXProject::GetAuthor, &CKXProject::SetAuthor},
        {"copyright", &CKXProject::GetCopyright, &CKXProject::SetCopyright},
        {"homepage", &CKXProject::GetHomepage, &CKXProject::SetHomepage},
    };
    for (const Text& text : texts) {
        SCOPED_TRACE(text.name);
        // The getter starts first and is held up, then the new text is set. Reading that text, and
        // not the one before, shows that the getter looks at the property after it has the lock.
        const LockedCall read(project, [&] { return (project.*text.get)(); },
                              [&] { (project.*text.set)("written while held"); });
        EXPECT_TRUE(read.waited);
        EXPECT_EQ(read.result, "written while held");
        // Roles swapped: the setter runs on the worker. It returns nothing, so the lambda gives
        // back an empty string to fit the call's type.
        const LockedCall write(project, [&] { (project.*text.set)("set by a worker"); return wxString(); }, nullptr);
        EXPECT_TRUE(write.waited);
        EXPECT_EQ((project.*text.get)(), "set by a worker");
    }

    struct Other
    {
        const char* name;
        std::function<wxString()> call;
        std::function<void()> during;
        wxString expected;
    };
    const auto number = [](int n) { return wxString::Format("%d", n); };
    // during uses SetSizeUnlocked while the lock is held by LockedCall. Width and height get
    // different pairs, 640x480 and 641x481, so neither case can pass on the other's value.
    // Expected texts that come from the project are read as the table is built, before any worker
    // runs. Cases with an empty expectation just check that a setter waits.
    const Other others[] = {
        {"width", [&] { return number(project.GetWidth()); }, [&] { project.SetSizeUnlocked(640, 480); }, "640"},
        {"height", [&] { return number(project.GetHeight()); }, [&] { project.SetSizeUnlocked(641, 481); }, "481"},
        {"size",
         [&] {
             project.SetSize(800, 600);
             return wxString();
         },
         nullptr, wxString()},
        {"permanent", [&] { return number(project.IsPermanent()); }, [&] { project.SetPermanent(true); }, "1"},
        {"set permanent",
         [&] {
             project.SetPermanent(false);
             return wxString();
         },
         nullptr, wxString()},
        {"password", [&] { return project.GetPassword(); }, nullptr, "secret"},
        {"format version", [&] { return project.GetFormatVersion(); }, nullptr, project.GetFormatVersion()},
        {"created", [&] { return project.GetCreated().FormatISOCombined(); }, nullptr,
         project.GetCreated().FormatISOCombined()},
        {"modified", [&] { return project.GetModifiedTime().FormatISOCombined(); }, nullptr,
         project.GetModifiedTime().FormatISOCombined()},
        {"storage open", [&] { return number(project.IsStorageOpen()); }, nullptr, "1"},
    };
    for (const Other& other : others) {
        SCOPED_TRACE(other.name);
        const LockedCall call(project, other.call, other.during);
        EXPECT_TRUE(call.waited);
        EXPECT_EQ(call.result, other.expected);
    }
    // The setters ran on the workers after the lock was released, so their effect is checked here:
    // the size case came after width and height, and "set permanent" after the case that set it to
    // true.
    EXPECT_EQ(project.GetSize(), wxSize(800, 600));
    EXPECT_FALSE(project.IsPermanent());
}
