// Damaged project files opened as File > Open opens them: a key of any object kind or of a
// slide renamed in the stored row (as sqlite3 edits it, in plain and protected files) or in
// the file's bytes, and slides whose text does not read. The open either reads the value as
// it was stored or says which slides and objects it could not read whole.
#include <fstream>

#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxzoomarea.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonwriter.h"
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
        {"a slide's objects", "Tracks", "{", "\"controls\":", "\"controlz\":", "Slide 6 \"Tracks\": its objects\n"},
        {"a slide's track", "Tracks", "\"cursorpath\"", "\"cursors\":", "\"cursorz\":",
         "Slide 6 \"Tracks\": its cursor path\n"},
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
            // The question, the slide, what a save keeps and the question again.
            EXPECT_EQ(shown[0].Freq('\n'), 6) << "one damaged slide: " << shown[0];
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
        // Saved where it stood among the slides that read.
        const Texts again = OpenAndClose(path, password);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_TRUE(again[0].Contains("\"Interactions\", number 4 in the file")) << again[0];
        EXPECT_EQ(kxtest::StoredSlide(path, "Interactions", password), damaged);
    }
}

// An open that meets a slide it cannot read asks whether to go on: No leaves the project
// unopened and the file as it was; Yes opens the rest and then offers recovery.
TEST_F(Damage, AnOpenAsksWhetherToGoOnPastASlideItCannotRead)
{
    const fs::path path = Rich("unreadable.lwproj");
    ASSERT_NO_FATAL_FAILURE(DamageSlide(path, Edit::Row, "Interactions", "\"name\":\"Drop-down\"",
                                        "\"listeners\":[]", "\"listeners\":[ "));
    const std::string bytes = kxtest::ReadBytes(path);
    const wxString question = "Error loading slide [4].\nWould you like to continue loading?";
    m_ui->goOnLoading.reset();

    m_ui->answers = {wxNO};
    auto stopped = NewDocument();
    EXPECT_FALSE(stopped->OnOpenDocument(P(path)));
    EXPECT_EQ(stopped->GetProject(), nullptr);
    EXPECT_TRUE(stopped->OnCloseDocument());
    ASSERT_EQ(m_ui->messages.size(), 2u);
    EXPECT_EQ(m_ui->messages[0].text, question);
    EXPECT_EQ(m_ui->messages[0].caption, "Pellora");
    EXPECT_EQ(m_ui->messages[1].text, "Could not open " + P(path) + ".");
    EXPECT_EQ(kxtest::ReadBytes(path), bytes);

    m_ui->messages.clear();
    m_ui->answers = {wxYES, wxNO};
    auto opened = NewDocument();
    ASSERT_TRUE(opened->OnOpenDocument(P(path)));
    ASSERT_NE(opened->GetProject(), nullptr);
    EXPECT_EQ(opened->GetProject()->GetSlideCount(), 5);
    EXPECT_TRUE(opened->GetProject()->IsModified()) << "a slide was left out";
    EXPECT_TRUE(opened->OnCloseDocument());
    ASSERT_EQ(m_ui->messages.size(), 2u);
    EXPECT_EQ(m_ui->messages[0].text, question);
    EXPECT_TRUE(m_ui->messages[1].text.StartsWith(kCorrupted)) << m_ui->messages[1].text;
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

namespace {

wxJSONValue ParseSlide(const std::string& text)
{
    wxJSONValue value;
    EXPECT_EQ(wxJSONReader().Parse(wxString::FromUTF8(text), &value), 0) << text;
    return value;
}

// The text as the program writes a slide's contents.
std::string SlideText(const wxJSONValue& value)
{
    std::string text;
    wxJSONWriter(wxJSONWRITER_RECOGNIZE_UNSIGNED, 0, 3).Write(value, text);
    return text;
}

// The member at path ("controls/3/rect/w"), made where missing.
wxJSONValue& At(wxJSONValue& value, const std::string& path)
{
    wxJSONValue* at = &value;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        at = part.find_first_not_of("0123456789") == std::string::npos ? &(*at)[std::stoi(part)] : &(*at)[part];
        start = end + 1;
    }
    return *at;
}

// The index of the object named name among the slide's objects.
std::string ObjectPath(const wxJSONValue& slide, const std::string& name)
{
    const wxJSONValue& controls = slide.ItemAt("controls");
    for (int i = 0; i < controls.Size(); ++i)
        if (controls.ItemAt(i).ItemAt("name").AsString() == wxString::FromUTF8(name))
            return "controls/" + std::to_string(i);
    ADD_FAILURE() << "no object " << name;
    return "controls/0";
}

} // namespace

// A value of another type or out of its range is said as damage of its object and key, read
// as the value a missing one is read as, and kept as stored: the user then changes something
// else of that object or slide and saves, and the file holds the user's change and, besides
// it, what it held before, byte for byte. Also a slide's objects stored under a name gone
// wrong survive an edit of the slide.
TEST_F(Damage, AValueOfTheWrongTypeOrOutOfRangeIsSaidReadAsItsFallbackAndKept)
{
    struct Case
    {
        const char* what;
        std::string slide;
        std::string object; // empty: the slide's own key
        std::string key;    // below the object or the slide
        const char* stored; // the JSON text put there
        const char* read;   // the JSON text the program reads it as
        wxString reported;
    };
    const Case cases[] = {
        {"a width of text", "Shapes", "Shape 0", "rect/w", "\"wide\"", "0", "Shape \"Shape 0\" (\"rect\")"},
        {"a negative width", "Shapes", "Shape 0", "rect/w", "-500", "0", "Shape \"Shape 0\" (\"rect\")"},
        {"a note type of text", "Notes", "Note 2", "type", "\"caption\"", "0", "Shape \"Note 2\" (\"type\")"},
        {"a note type out of range", "Notes", "Note 2", "type", "99", "0", "Shape \"Note 2\" (\"type\")"},
        {"a shape type out of range", "Shapes", "Shape 4", "shapetype", "99", "1", "Shape \"Shape 4\" (\"shapetype\""},
        {"a number for a text", "Notes", "Note 1", "htmltext", "12345", "\"\"", "\"Note 1\" (\"htmltext\")"},
        {"a duration of text", "Notes", "Note 3", "duration", "\"long\"", "-1", "\"Note 3\" (\"duration\")"},
        {"a show mode out of range", "Notes", "Note 1", "showmode", "9999", "15", "\"Note 1\" (\"showmode\")"},
        {"an opacity out of range", "Media", "Picture", "img_alpha", "999", "255", "Image \"Picture\" (\"img_alpha\")"},
        {"a zoom scale of text", "Tracks", "", "zoom-n-pans/0/scale", "\"big\"", "200", "its zoom areas"},
        {"a zoom scale out of range", "Tracks", "", "zoom-n-pans/0/scale", "100000", "500", "its zoom areas"},
        {"a caption duration below zero", "Tracks", "", "closedcaption/capnodes/0/duration", "-5000", "0",
         "its captions"},
    };
    for (const wxString& password : {wxString(), wxString("pw")})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (password.empty() ? "" : ", protected"));
            const fs::path path = Rich("retyped.lwproj", password);
            wxJSONValue slide = ParseSlide(kxtest::StoredSlide(path, c.slide, password));
            const std::string owner = c.object.empty() ? std::string() : ObjectPath(slide, c.object);
            const std::string key = owner.empty() ? c.key : owner + "/" + c.key;
            At(slide, key) = ParseSlide(c.stored);
            const std::string damaged = SlideText(slide);
            kxtest::StoreSlide(path, c.slide, damaged, password);

            // The user renames the object, or describes the slide, and saves.
            const std::string changed = owner.empty() ? "description" : owner + "/name";
            At(slide, changed) = "Changed by the user";
            const std::string expected = SlideText(slide);
            const Texts shown = OpenAndClose(path, password, [&](CKestrixDoc& doc) {
                CKXSlide* held = nullptr;
                for (CKXSlide* each : doc.GetProject()->GetSlideList())
                    if (each->GetName() == wxString::FromUTF8(c.slide))
                        held = each;
                ASSERT_NE(held, nullptr);
                wxJSONValue read(wxJSONTYPE_OBJECT);
                if (!c.object.empty()) {
                    CKXControl* control = nullptr;
                    for (CKXControl* each : held->GetControls())
                        if (each->GetName() == wxString::FromUTF8(c.object))
                            control = each;
                    ASSERT_NE(control, nullptr);
                    ASSERT_EQ(control->Save(read), 0);
                    EXPECT_EQ(SlideText(At(read, c.key)), c.read) << "read as";
                    control->SetName("Changed by the user");
                } else {
                    wxJSONValue area(wxJSONTYPE_OBJECT);
                    held->GetZoomAreas().front()->Save(area);
                    read["zoom-n-pans"].Append(area);
                    held->GetClosedCaption()->Save(read["closedcaption"]);
                    EXPECT_EQ(SlideText(At(read, c.key)), c.read) << "read as";
                    held->SetDescription("Changed by the user");
                }
                held->SetChanged();
                doc.Modify(true);
                EXPECT_TRUE(doc.Save());
            });
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].Contains(c.reported)) << shown[0];
            EXPECT_EQ(kxtest::StoredSlide(path, c.slide, password), expected);
            // What the file still holds is said again.
            EXPECT_EQ(OpenAndClose(path, password).size(), 1u);
        }
}

// Answered No, the slide whose list of objects is stored under a name gone wrong is edited
// and saved: the objects stay in the file, unchanged, beside the edit.
TEST_F(Damage, ASlidesObjectsUnderAWrongNameSurviveAnEditOfTheSlide)
{
    for (const wxString& password : {wxString(), wxString("pw")}) {
        SCOPED_TRACE(password.utf8_string());
        const fs::path path = Rich("controls.lwproj", password);
        std::string text = kxtest::StoredSlide(path, "Interactions", password);
        const std::size_t at = text.find("\"controls\":");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 11, "\"controlz\":");
        kxtest::StoreSlide(path, "Interactions", text, password);
        wxJSONValue expected = ParseSlide(text);
        expected["description"] = "<p>Edited</p>";
        const Texts shown = OpenAndClose(path, password, [](CKestrixDoc& doc) {
            CKXSlide* slide = doc.GetProject()->GetSlide(3);
            EXPECT_TRUE(slide->GetControls().empty());
            slide->SetDescription("<p>Edited</p>");
            slide->SetChanged();
            doc.Modify(true);
            EXPECT_TRUE(doc.Save());
        });
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].Contains("Slide 4 \"Interactions\": its objects\n")) << shown[0];
        EXPECT_EQ(kxtest::StoredSlide(path, "Interactions", password), SlideText(expected));
    }
}
