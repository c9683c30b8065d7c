// Damaged project files opened as File > Open opens them: a key of any object kind or of a
// slide renamed in the stored row (as sqlite3 edits it, in plain and protected files) or in
// the file's bytes, and slides whose text does not read. The open either reads the value as
// it was stored or says which slides and objects it could not read whole.
#include <fstream>

#include "tests/document/damagedprojects.h"
#include "tests/support/wxtestenv.h"

namespace fs = std::filesystem;
using kxtest::P;
using Texts = std::vector<wxString>;

namespace {

const wxString kCorrupted =
    "Pellora detects this project is corrupted and you may loose your work if continue editing.\n";

using Damage = kxtest::DamageTest;

} // namespace

// What the program writes, of every kind and option, it reads back whole: opening, changing
// every slide and saving, and opening again, never takes it for damage.
TEST_F(Damage, EveryKindAndOptionTheProgramWritesReadsBackWhole)
{
    for (const wxString& password : {wxString(), wxString("pw")}) {
        SCOPED_TRACE(password.utf8_string());
        const fs::path path = Rich("rich.lwproj", password);
        const std::string before = kxtest::StoredSlide(path, "Interactions", password);
        EXPECT_EQ(OpenAndClose(path, password,
                               [](CKestrixDoc& doc) {
                                   for (CKXSlide* slide : doc.GetProject()->GetSlideList())
                                       slide->SetChanged();
                                   EXPECT_EQ(doc.GetProject()->Save(), 0);
                               }),
                  Texts{});
        EXPECT_EQ(OpenAndClose(path, password), Texts{});
        EXPECT_EQ(kxtest::StoredSlide(path, "Interactions", password), before);
    }
}

namespace {

// How a test damages a file: the row edited through the database library, plain or
// protected, or the file's own bytes changed in place.
enum class Edit
{
    Row,
    ProtectedRow,
    Bytes,
};

// Replaces the first from after the first after in the slide's stored text, by edit.
void DamageSlide(const fs::path& path, Edit edit, const std::string& slide, const std::string& after,
                 const std::string& from, const std::string& to)
{
    const wxString password = edit == Edit::ProtectedRow ? "pw" : "";
    const std::string text = kxtest::StoredSlide(path, slide, password);
    const std::size_t start = text.find(after);
    ASSERT_NE(start, std::string::npos) << after;
    const std::size_t at = text.find(from, start);
    ASSERT_NE(at, std::string::npos) << from;
    std::string damaged = text;
    damaged.replace(at, from.size(), to);
    if (edit != Edit::Bytes) {
        kxtest::StoreSlide(path, slide, damaged, password);
        return;
    }
    // The same bytes in the file: the shortest stretch of text before the key that the file
    // holds once, within the damaged object.
    ASSERT_EQ(from.size(), to.size());
    std::string bytes = kxtest::ReadBytes(path);
    for (std::size_t context = std::min<std::size_t>(16, at - start);; context = std::min(context + 16, at - start)) {
        const std::string before = text.substr(at - context, context + from.size());
        const std::size_t found = bytes.find(before);
        ASSERT_NE(found, std::string::npos) << "not in one page: " << before;
        if (bytes.find(before, found + 1) == std::string::npos) {
            bytes.replace(found + context, from.size(), to);
            break;
        }
        ASSERT_LT(context, at - start) << "not told apart: " << before;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

// A key renamed in a stored row, of a slide or of an object of any kind, makes the open say
// which slide and which object it could not read whole; declining the recovery keeps the
// project open with what was read.
TEST_F(Damage, ARenamedKeyOfASlideOrOfAnyObjectKindIsReportedByName)
{
    struct Case
    {
        const char* what;
        std::string slide;
        std::string after; // where the damaged object starts
        std::string from, to;
        wxString reported; // the line the question shows
    };
    const Case cases[] = {
        {"a slide's objects", "Tracks", "{", "\"controls\":", "\"controlz\":",
         "Slide 6 \"Tracks\": its own settings"},
        {"a slide's track", "Tracks", "\"cursorpath\"", "\"cursors\":", "\"cursorz\":",
         "Slide 6 \"Tracks\": its own settings"},
        // Read as the default type, a shape.
        {"a note's type", "Notes", "\"name\":\"Note 3\"", "\"type\":3", "\"typa\":3",
         "Slide 1 \"Notes\": Shape \"Note 3\""},
        {"an effect of a note", "Notes", "\"name\":\"Note 3\"", "\"dir\":", "\"diz\":",
         "Slide 1 \"Notes\": Highlight \"Note 3\""},
        {"a shape", "Shapes", "\"name\":\"Shape 4\"", "\"shapetype\":", "\"shapetypz\":",
         "Slide 2 \"Shapes\": Shape \"Shape 4\""},
        {"a shape's handles", "Shapes", "\"name\":\"Shape 2\"", "\"adjusts\":", "\"adjustz\":",
         "Slide 2 \"Shapes\": Shape \"Shape 2\""},
        {"a button's events", "Interactions", "\"name\":\"Button\"", "\"evtman\":", "\"evtmaz\":",
         "Slide 4 \"Interactions\": Button \"Button\""},
        {"a button's attempts", "Interactions", "\"name\":\"Button\"", "\"attempts\":", "\"attemptz\":",
         "Slide 4 \"Interactions\": Button \"Button\""},
        // A picture writes its own keys first; the first object is "Picture".
        {"a picture's opacity", "Media", "\"controls\":[", "\"img_alpha\":", "\"img_alphz\":",
         "Slide 3 \"Media\": Image \"Picture\""},
        {"a film's flags", "Media", "\"name\":\"Film\"", "\"flags\":", "\"flagz\":",
         "Slide 3 \"Media\": Video \"Film\""},
        // Reported for the question that holds it.
        {"an answer of a question", "Questions", "\"name\":\"Question 2\"", "\"checked\":", "\"checkez\":",
         "Slide 5 \"Questions\": Question \"Question 2\""},
        {"an object's kind", "Interactions", "\"name\":\"Drop-down\"", "\"kind\":", "\"kinz\":",
         "Slide 4 \"Interactions\": \"Drop-down\", which could not be read"},
    };
    for (const Edit edit : {Edit::Row, Edit::ProtectedRow, Edit::Bytes})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " edit " + std::to_string(int(edit)));
            const wxString password = edit == Edit::ProtectedRow ? "pw" : "";
            const fs::path path = Rich("damaged.lwproj", password);
            ASSERT_NO_FATAL_FAILURE(DamageSlide(path, edit, c.slide, c.after, c.from, c.to));
            const Texts shown = OpenAndClose(path, password, [](CKestrixDoc& doc) {
                EXPECT_EQ(doc.GetProject()->GetSlideCount(), int(kxtest::kRichSlides.size()));
            });
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].StartsWith(kCorrupted)) << shown[0];
            EXPECT_TRUE(shown[0].Contains("\n" + c.reported)) << shown[0];
            EXPECT_TRUE(shown[0].EndsWith("\nDo you want to recover it to a new file?")) << shown[0];
            EXPECT_EQ(shown[0].Freq('\n'), 4) << "one damaged slide: " << shown[0];
        }
}

// A slide whose text does not read is named when the project opens and counted by the
// integrity check; it stays in the file, unread, through a save.
TEST_F(Damage, ASlideThatDoesNotReadIsNamedCountedAndKept)
{
    const wxString line = "\nThe slide \"Interactions\", number 4 in the file, could not be read: it is not shown, and "
                          "is kept in the file as it is\n";
    for (const Edit edit : {Edit::Row, Edit::ProtectedRow, Edit::Bytes}) {
        SCOPED_TRACE(int(edit));
        const wxString password = edit == Edit::ProtectedRow ? "pw" : "";
        const fs::path path = Rich("unreadable.lwproj", password);
        ASSERT_NO_FATAL_FAILURE(DamageSlide(path, edit, "Interactions", "\"name\":\"Drop-down\"", "\"listeners\":[]",
                                            "\"listeners\":[ "));
        const std::string damaged = kxtest::StoredSlide(path, "Interactions", password);
        const Texts shown = OpenAndClose(path, password, [](CKestrixDoc& doc) {
            CKXProject& project = *doc.GetProject();
            EXPECT_EQ(project.GetSlideCount(), 5);
            EXPECT_FALSE(project.CheckIntegrity());
            for (CKXSlide* slide : project.GetSlideList())
                slide->SetChanged();
            EXPECT_EQ(project.Save(), 0);
        });
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].StartsWith(kCorrupted)) << shown[0];
        EXPECT_TRUE(shown[0].Contains(line)) << shown[0];
        // Saved after the slides that read: the last row now.
        const Texts again = OpenAndClose(path, password);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_TRUE(again[0].Contains("\"Interactions\", number 6 in the file")) << again[0];
        EXPECT_EQ(kxtest::StoredSlide(path, "Interactions", password), damaged);
    }
}

// A damaged header is told as damage wherever its bytes show it, with no password asked;
// only a changed salt or key-check value, which no byte tells from a wrong password, is
// answered as one that may be either. Nothing is written to the file either way.
TEST_F(Damage, AHeaderDamagedIsToldApartFromAWrongPassword)
{
    enum Outcome
    {
        Damaged,
        DamagedOrWrong,
        Opens
    };
    struct Case
    {
        const char* what;
        bool protect;
        std::size_t at;  // the byte flipped, or
        std::size_t cut; // the size the file is cut to
        Outcome outcome;
    };
    const Case cases[] = {
        {"plain: page size", false, 16, 0, Damaged},
        {"plain: page size, second byte", false, 17, 0, Damaged},
        {"plain: cut inside the first page", false, 0, 100, Damaged},
        {"magic", true, 0, 0, Damaged},
        {"magic, last letter", true, 12, 0, Damaged},
        {"format version", true, 16, 0, Damaged},
        {"header size", true, 21, 0, Damaged},
        {"data unit", true, 24, 0, Damaged},
        {"key derivation", true, 28, 0, Damaged},
        {"iteration count out of range", true, 35, 0, Damaged},
        {"cipher", true, 36, 0, Damaged},
        {"zeros after the salt", true, 80, 0, Damaged},
        {"cut to 100 bytes", true, 0, 100, Damaged},
        {"cut to 4,095 bytes", true, 0, 4095, Damaged},
        {"iteration count", true, 32, 0, DamagedOrWrong},
        {"salt", true, 50, 0, DamagedOrWrong},
        {"key-check value", true, 100, 0, DamagedOrWrong},
        {"unused end of the header", true, 3000, 0, Opens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = MakeProject("header.lwproj", "AB", c.protect ? "pw" : "");
        std::string bytes = kxtest::ReadBytes(path);
        if (c.cut > 0)
            bytes.resize(c.cut);
        else
            bytes[c.at] = char(bytes[c.at] ^ 0x10);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_TRUE(kxLooksLikeProjectDatabase(P(path))) << "taken for a project file to be opened";

        m_ui->messages.clear();
        m_ui->prompts.clear();
        m_ui->passwords = {"pw"};
        auto doc = NewDocument();
        const bool opened = doc->OnOpenDocument(P(path));
        EXPECT_EQ(opened, c.outcome == Opens);
        switch (c.outcome) {
        case Damaged:
            EXPECT_TRUE(m_ui->prompts.empty()) << "no password asked";
            EXPECT_EQ(m_ui->Texts(), Texts{"Could not open " + P(path) + ".\nThe file is damaged."});
            break;
        case DamagedOrWrong:
            EXPECT_EQ(m_ui->prompts.size(), 2u) << "asked again after the right password";
            EXPECT_EQ(m_ui->Texts(), Texts{"Incorrect password\nThe file is damaged or the password is wrong."});
            break;
        case Opens:
            EXPECT_EQ(m_ui->Texts(), Texts{});
            EXPECT_EQ(doc->GetProject()->GetSlideCount(), 2);
            EXPECT_TRUE(doc->OnCloseDocument());
            break;
        }
        if (c.outcome != Opens) {
            EXPECT_EQ(kxtest::ReadBytes(path), bytes) << "left as it was";
        }
        EXPECT_TRUE(BackupFiles().empty());
    }
}
