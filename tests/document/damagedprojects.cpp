/*
 * Builds a project containing a wide range of slide objects and gives tests the tools to damage
 * its stored form. A test takes a copy from Rich, reads a slide's JSON directly from the SQLite
 * file, lists the keys with their positions, renames one and writes the text back. OpenAndClose
 * then loads the file through the document class and returns the messages that appeared. The
 * stored text is handled outside the project classes, so slides are addressed by name, and the
 * names given while building are the ones to look up later.
 */
#include "tests/document/damagedprojects.h"

#include <memory>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "commands/kxinsertplacement.h"
#include "core/kxsqlitedb.h"
#include "model/interactive/kxcombobox.h"
#include "model/interactive/kxinputctrl.h"
#include "model/interactive/kxinputoptions.h"
#include "model/interactive/kxquestion.h"
#include "model/interactive/kxtextinput.h"
#include "model/objects/kxcontrolaudio.h"
#include "model/objects/kxcontrolfeedback.h"
#include "model/objects/kxcontrolimage.h"
#include "model/objects/kxcontrolvideo.h"
#include "model/objects/kxnote.h"
#include "model/objects/kxsaction.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxresourceitem.h"
#include "model/resources/kxresourcestable.h"
#include "model/styles/kxfillstyle.h"
#include "model/styles/kxlinestyle.h"
#include "model/styles/kxstylestable.h"
#include "model/tracks/kxclosedcaption.h"
#include "model/tracks/kxcursorpath.h"
#include "model/tracks/kxcursorpathoptions.h"
#include "model/tracks/kxzoomarea.h"

namespace fs = std::filesystem;

namespace kxtest {
namespace {

wxString Path(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// The slide takes over the object through release(), so the returned pointer is only borrowed. The
// name is set first and also labels the failure if the slide answers with a negative index.
template <class T>
T* Put(CKXSlide* slide, std::unique_ptr<T> object, const wxString& name)
{
    object->SetName(name);
    T* raw = object.get();
    EXPECT_GE(slide->AddTopLevelControl(object.release(), -1), 0) << name;
    return raw;
}

// The type and the class of the payload have to fit together; a refusal by SetData fails the test
// with the type number, but the action is still returned.
std::unique_ptr<CKXSAction> Action(int type, std::unique_ptr<CKXSActionData> data)
{
    auto action = std::make_unique<CKXSAction>();
    EXPECT_TRUE(action->SetData(data, type)) << type;
    return action;
}

// Returns the project's last slide after adding, which relies on AddSlide appending.
CKXSlide* NewSlide(CKXProject& project, const std::string& name)
{
    auto* slide = new CKXSlide();
    slide->SetName(wxString::FromUTF8(name));
    project.AddSlide(slide);
    return project.GetSlide(project.GetSlideCount() - 1);
}

} // namespace

// Resources and the base style are registered first because later objects refer to them by
// pointer. The ASSERT macros leave this function on the first failure, so a failed step can leave
// an incomplete file behind.
void MakeRichProject(const fs::path& path, const wxString& password)
{
    CKXProject project;
    ASSERT_EQ(project.Create(Path(path), true, "Rich", password), 0);
    CKXResourcesTableMan* resources = project.GetResourcesTable();
    wxImage picture(32, 24);
    picture.SetRGB(wxRect(0, 0, 32, 24), 40, 120, 200);
    auto* image = new CKXResourceItemInfo(kxRESOURCE_IMAGE, 0);
    ASSERT_TRUE(resources->AddImageItem(image, picture, wxBITMAP_TYPE_PNG, 6));
    // The sound and the film are only records with a format and a duration; unlike the picture, no
    // media content is supplied for them here.
    auto* sound = new CKXResourceItemInfo(kxRESOURCE_AUDIO, 0);
    sound->SetFormat("wav");
    sound->SetDuration(1200);
    ASSERT_TRUE(resources->AddItem(sound));
    auto* film = new CKXResourceItemInfo(kxRESOURCE_VIDEO, 0);
    film->SetFormat("mp4");
    film->SetDuration(2400);
    ASSERT_TRUE(resources->AddItem(film));
    auto* base = new CKXBaseStyle(0);
    base->SetName("House style");
    base->SetFill(std::make_unique<CKXFillSolidStyle>(0xff336699u));
    ASSERT_TRUE(project.GetStylesTable()->AddBaseStyle(base));

    // Every note type, some with effects, a style of their own or texts for screen readers.
    CKXSlide* notes = NewSlide(project, "Notes");
    // Relies on the note types being consecutive numbers between these two constants, so a type
    // inserted between them is covered without a change here.
    for (int type = kxNOTE_SHAPE; type <= kxNOTE_SPOTLIGHT; ++type) {
        auto note = std::make_unique<CKXNote>(type, &project);
        note->SetHtmlText(wxString::Format("<p>Note of type %d</p>", type));
        note->SetRect(wxRect(10 * type, 20, 120, 40));
        // The two remainder tests spread the extras over the types: 3 gets effects only, 5 gets
        // its own texts only, and a 9 would get both.
        if (type % 3 == 0) {
            note->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 700, kxEFFECT_DIR_LEFT));
            note->SetExitEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 300, kxEFFECT_DIR_TOPRIGHT));
        }
        if (type % 4 == 1) {
            // The mask takes off only the automatic-text flag and leaves the note's other flags as
            // they were.
            note->SetFlags(note->GetFlags() & ~kxCTRL_AUTO_ACCTEXT);
            note->SetAccName("Spoken name");
            note->SetAccDescription("Spoken description");
        }
        if (type == kxNOTE_HIGHLIGHT) {
            note->GetStyle().SetBaseStyle(base);
            note->SetMargins(2, 3, 4, 6);
            note->SetReportId("highlight-1");
            note->SetItemRole(43);
            note->SetItemText("OK");
        }
        Put(notes, std::move(note), wxString::Format("Note %d", type));
    }

    // Every shape, their handles moved; one with a fill and border of its own.
    CKXSlide* shapes = NewSlide(project, "Shapes");
    for (int shape = 0; shape < kxSHAPE_COUNT; ++shape) {
        auto note = std::make_unique<CKXNote>(kxNOTE_SHAPE, &project);
        note->SetShapeType(shape);
        // The shape type must already be set, since the number of handles is asked for afterwards.
        // Handle 1 of shape 2 gets 1000 + 500 + 2 = 1502; a shape without handles skips the loop.
        for (int i = 0; i < note->GetShapeAdjustCount(); ++i)
            note->SetAdjustValue(i, 1000 + 500 * i + shape);
        if (shape == kxSHAPE_DIAMOND) {
            // Stops and colours are parallel arrays, and the count of 2 passed to SetStops has to
            // match both.
            const int stops[] = {0, 100};
            const std::uint32_t colours[] = {0xffff0000u, 0xff0000ffu};
            auto gradient = std::make_unique<CKXFillGradientStyle>();
            gradient->SetStops(stops, colours, 2);
            gradient->SetRotation(30);
            // GetOwn puts the fill on this note's own style, whereas the highlight note above
            // takes its look from the shared base style.
            note->GetStyle().GetOwn().SetFill(std::move(gradient));
            auto line = std::make_unique<CKXLineSolidStyle>();
            line->SetWidth(3);
            line->SetColour(0xff00ff00u);
            note->GetStyle().GetOwn().SetLine(std::move(line));
        }
        Put(shapes, std::move(note), wxString::Format("Shape %d", shape));
    }

    // Pictures, sound, film and the feedback strip.
    CKXSlide* media = NewSlide(project, "Media");
    auto picture1 = std::make_unique<CKXControlImage>(&project);
    picture1->SetImage(image);
    picture1->SetAlpha(128);
    picture1->SetHue(40);
    picture1->SetEntranceEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 400, kxEFFECT_DIR_LEFT));
    Put(media, std::move(picture1), "Picture");
    auto framed = std::make_unique<CKXControlImage>(&project);
    framed->SetImage(image);
    // The same image resource now serves as a picture and as a fill, and later as a slide
    // background, so several stored references lead to one item.
    auto fill = std::make_unique<CKXFillImageStyle>();
    fill->SetImage(image);
    fill->SetMode(1);
    fill->SetAlpha(200);
    framed->GetStyle().GetOwn().SetFill(std::move(fill));
    Put(media, std::move(framed), "Framed picture");
    auto audio = std::make_unique<CKXControlAudio>(&project);
    audio->SetResource(sound);
    Put(media, std::move(audio), "Sound");
    auto video = std::make_unique<CKXControlVideo>(&project);
    video->SetResource(film);
    video->SetFlags(video->GetFlags() | kxCTRL_LOOP);
    Put(media, std::move(video), "Film");
    Put(media, std::make_unique<CKXControlFeedback>(&project), "Feedback");

    // Interaction objects as the Insert menu makes them, with their messages; a button whose
    // events run one action of each kind.
    CKXSlide* interactions = NewSlide(project, "Interactions");
    // Source of the ids for the messages. It is shared by all the inputs, so no two messages on
    // this slide receive the same number.
    int nextId = 100;
    const struct
    {
        int kind;
        int input;
        const char* name;
    } inputs[] = {{kxCONTROL_INPUT, kxINPUT_MOUSE_CLICK, "Click"},
                  {kxCONTROL_INPUT, kxINPUT_KEY_STROKE, "Key"},
                  {kxCONTROL_INPUT, kxINPUT_MOUSE_HOVER, "Hover"},
                  {kxCONTROL_TEXTINPUT, 0, "Text box"}};
    for (const auto& input : inputs) {
        std::unique_ptr<CKXControl> object;
        if (input.kind == kxCONTROL_TEXTINPUT)
            object = std::make_unique<CKXTextInput>(false, &project);
        else
            object = std::make_unique<CKXInputCtrl>(input.input, &project);
        CKXInputOptions options(input.kind, input.input, false);
        kxLoadOptions(options, &project);
        // The messages are made from the object itself, so this has to come before the object is
        // moved into Put; after that the pointer is null.
        auto messages = kxMakeInteractionMessages(
            *object, options, [&project](int type) { return std::make_unique<CKXNote>(type, &project); },
            [&nextId] { return nextId++; });
        Put(interactions, std::move(object), input.name);
        for (auto& message : messages)
            Put(interactions, std::move(message), wxString(input.name) + " message");
    }
    auto box = std::make_unique<CKXComboBoxCtrl>(&project);
    box->SetChoice(1);
    Put(interactions, std::move(box), "Drop-down");
    auto button = std::make_unique<CKXButton>(&project);
    CKXEventManager* events = button->GetEventManager();
    EXPECT_NE(events, nullptr);
    // The check above only records a failure, so this guard prevents a null dereference and lets
    // the rest of the project be built.
    if (events) {
        events->SetAttempts(3);
        events->SetPause(1500);
        events->SetTimeout(20);
        events->SetPoints(4);
        // One listener collects four actions in this order, each with the payload class its type
        // needs: a number, a web page, an e-mail or a string. The timeout below gets a listener of
        // its own.
        CKXEventListener* click = events->FindOrAddListener(kxEVENT_MOUSE_CLICK, "1");
        click->AddAction(Action(kxSACTION_GOTO_SLIDE, std::make_unique<CKXSActionDataInt>(2)));
        auto web = std::make_unique<CKXSActionDataWeb>("https://example.org/");
        web->SetWindowType(kxWEBWIN_POPUP);
        web->SetPlacement(10, 20, 300, 200);
        click->AddAction(Action(kxSACTION_WEBPAGE, std::move(web)));
        click->AddAction(Action(kxSACTION_EMAIL, std::make_unique<CKXSActionDataEmail>("a@example.org", "Hi", "Body")));
        click->AddAction(Action(kxSACTION_JAVASCRIPT, std::make_unique<CKXSActionDataString>("go();")));
        events->FindOrAddListener(kxEVENT_TIMEOUT, wxString())
            ->AddAction(Action(kxSACTION_GO_FORWARD, std::make_unique<CKXSActionDataInt>(1)));
    }
    Put(interactions, std::move(button), "Button");
    // The counter now stands one past the last id handed out: had the messages taken 100 to 103,
    // it would be 104. Storing it on the slide keeps later objects from reusing those ids.
    interactions->SetNextControlId(nextId);

    // Every question type with its answers.
    CKXSlide* questions = NewSlide(project, "Questions");
    // Written out as a list because the question types are not consecutive: 7, 8 and 9 are left
    // out.
    for (int type : {1, 2, 3, 4, 5, 6, 10})
        Put(questions, std::make_unique<CKXQuestionControl>(type, false, &project),
            wxString::Format("Question %d", type));

    // The slide's own settings and tracks.
    CKXSlide* tracks = NewSlide(project, "Tracks");
    tracks->SetDescription("<p>What this slide shows</p>");
    tracks->SetBgColor(0x00336699);
    tracks->SetBgImageAndRect(image, wxRect(0, 0, 32, 24));
    tracks->SetEffect(std::make_unique<CKXEffect>(kxEFFECT_FADE, 900, kxEFFECT_DIR_LEFT));
    tracks->SetAutoAccText(false);
    tracks->SetAccName("Slide name");
    tracks->SetAccDesc("Slide description");
    // The lock is set before the zoom area and the caption are added, and Put still expects the
    // slide to accept the caption.
    tracks->SetLocked(true);
    CKXCursorPathOptions pathOptions;
    tracks->SetCursorPath(kxMakeNewCursorPath(&project, KXPathEnds{}, pathOptions, 5000));
    tracks->SetClosedCaption(kxMakeSlideCaptions(*tracks, &project, true));
    auto area = std::make_unique<CKXZoomArea>();
    area->SetPosition(200, 100);
    area->SetScale(150);
    tracks->AddZoomArea(std::move(area), -1);
    Put(tracks, std::make_unique<CKXNote>(kxNOTE_TEXT_CAPTION, &project), "Caption");

    // Both calls must return 0. Closing here also matters to Rich, which copies the finished file
    // right afterwards.
    ASSERT_EQ(project.Save(), 0);
    ASSERT_EQ(project.Close(false), 0);
}

// Returns the slide's contents byte for byte. An empty string stands for a database that does not
// open, for an unknown slide and for missing contents alike, so callers cannot tell these apart.
std::string StoredSlide(const fs::path& path, const std::string& name, const wxString& password)
{
    wxSQLiteDatabase db;
    if (db.Open(Path(path), password) != 0)
        return std::string();
    wxSQLiteStatement read = db.Prepare("SELECT [contents] FROM [slides] WHERE [name] = ?;");
    read.Bind(1, wxString::FromUTF8(name));
    wxSQLiteResultSet rows = read.Query();
    if (!rows.Next())
        return std::string();
    int length = 0;
    const unsigned char* bytes = rows.GetBlob("contents", length);
    // The bytes belong to the result set and are copied before it goes away. The explicit length
    // keeps any zero bytes inside the contents.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), std::size_t(length)) : std::string();
}

// Expects exactly one changed row: 0 means that no slide has this name, and more than 1 means that
// several share it and all have been overwritten.
void StoreSlide(const fs::path& path, const std::string& name, const std::string& contents, const wxString& password)
{
    wxSQLiteDatabase db;
    ASSERT_EQ(db.Open(Path(path), password), 0);
    wxSQLiteStatement write = db.Prepare("UPDATE [slides] SET [contents] = ? WHERE [name] = ?;");
    write.BindText(1, contents.data(), int(contents.size()));
    write.Bind(2, wxString::FromUTF8(name));
    ASSERT_EQ(write.Execute(), 1) << name;
}

// Scans the text once with a stack of open containers instead of parsing it into values, because
// RenameKey needs positions in the raw text. For {"a":[{"b":1}]} it returns a at offset 2 with
// path a, and b at offset 8 with path a/0/b.
std::vector<StoredKey> StoredKeys(const std::string& json)
{
    // What stands open: an object, with the key last read, or an array, with the index of
    // the element last begun and whether the next one is still to begin.
    struct Open
    {
        bool object;
        std::string key;
        // Starts at -1 so that the first element begun raises it to 0.
        int index = -1;
        bool expecting = true;
    };
    std::vector<Open> open;
    std::vector<StoredKey> keys;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == ' ')
            continue;
        // Has to run before the brackets are handled: when an element is itself a container, the
        // array around it is still on top of the stack. In [5,{}] the 5 takes index 0, the comma
        // sets expecting again and the brace takes index 1. A closing bracket begins no element,
        // so an empty array stays at -1.
        if (!open.empty() && !open.back().object && open.back().expecting && c != ']') {
            ++open.back().index;
            open.back().expecting = false;
        }
        if (c == '{' || c == '[') {
            open.push_back({c == '{', std::string(), -1, true});
        } else if (c == '}' || c == ']') {
            // Text with too many closing brackets must not pop an empty stack.
            if (!open.empty())
                open.pop_back();
        } else if (c == ',') {
            if (!open.empty() && !open.back().object)
                open.back().expecting = true;
        } else if (c == '"') {
            const std::size_t start = i + 1;
            // Steps over the character after a backslash, so an escaped quote does not end the
            // string. The scan stops on the closing quote, which hides brackets and commas inside
            // strings from the outer loop.
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            std::size_t after = i + 1;
            while (after < json.size() && json[after] == ' ')
                ++after;
            // A string counts as a key only when a colon follows and the innermost container is an
            // object; otherwise it is a value and is passed over.
            if (after < json.size() && json[after] == ':' && !open.empty() && open.back().object) {
                // Kept on the stack level as well, because the paths of all keys nested below this
                // one begin with it.
                open.back().key = json.substr(start, i - start);
                std::string path;
                for (const Open& level : open)
                    path += (path.empty() ? "" : "/") + (level.object ? level.key : std::to_string(level.index));
                // Offset and length cover the raw text between the quotes, with escapes left
                // undecoded, so the same span can be replaced in place.
                keys.push_back({start, i - start, path});
            }
        }
    }
    return keys;
}

// Only the last character changes, so the length stays the same and positions from an earlier
// StoredKeys call remain valid. The key size becomes sizz, while buzz already ends in z and
// becomes buzq. An empty key has no last character to change and ends in the failure below.
std::string RenameKey(const std::string& json, const StoredKey& key)
{
    const std::string name = json.substr(key.at, key.length);
    for (const char last : std::string("zqxjak")) {
        std::string renamed = name;
        if (renamed.empty() || renamed.back() == last)
            continue;
        renamed.back() = last;
        // The quotes and the colon make this match whole keys only. A name that already occurs as
        // a key in the slide is passed over, since the renamed key could then be read as that
        // other one.
        if (json.find('"' + renamed + "\":") != std::string::npos)
            continue;
        std::string text = json;
        text.replace(key.at, key.length, renamed);
        return text;
    }
    // Reached when none of the six letters gives a usable name. The test is marked as failed and
    // the text goes back unchanged.
    ADD_FAILURE() << "no new name for " << key.path;
    return json;
}

void DamageTest::SetUp()
{
    // The base class goes first because the steps below use what it prepares, including m_ui.
    DocumentTest::SetUp();
    const fs::path library = KXConfig::Get()->GetLibraryFile().utf8_string();
    // The configured folder need not exist yet, and copy_file does not create it. The library has
    // to be in place before it is opened.
    fs::create_directories(library.parent_path());
    fs::copy_file(ProgramDir() / "Pellora.lwlib", library, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(kxOpenResourceLibrary(KXConfig::Get()->GetLibraryFile()));
    m_ui->goOnLoading = wxYES;
}

void DamageTest::TearDown()
{
    // Closed before the base class tears down, the reverse of the order in SetUp.
    KXTemplateManager::Get()->Close();
    DocumentTest::TearDown();
}

// The rich project is built once per test directory and then only copied, so damage to a copy
// never reaches the original. Asking for the same file name again gives an undamaged file. The
// cached name depends only on whether there is a password, so all protected copies in one
// directory must use the same one.
fs::path DamageTest::Rich(const std::string& file, const wxString& password)
{
    const fs::path made = m_dir / (password.empty() ? "rich-made.lwproj" : "rich-made-protected.lwproj");
    if (!fs::exists(made))
        MakeRichProject(made, password);
    const fs::path copy = m_dir / file;
    fs::copy_file(made, copy, fs::copy_options::overwrite_existing);
    return copy;
}

std::vector<wxString> DamageTest::OpenAndClose(const fs::path& path, const wxString& password,
                                               const std::function<void(CKestrixDoc&)>& whileOpen)
{
    // Cleared first so that the returned texts come from this opening and closing alone.
    m_ui->messages.clear();
    m_ui->loadQuestions.clear();
    if (!password.empty())
        m_ui->passwords = {password};
    m_ui->answers = {wxNO};
    auto doc = NewDocument();
    EXPECT_TRUE(doc->OnOpenDocument(P(path))) << path;
    // A failed open is recorded but does not stop the function, so the callback runs only if the
    // document actually has a project.
    if (whileOpen && doc->GetProject())
        whileOpen(*doc);
    EXPECT_TRUE(doc->OnCloseDocument());
    // Drops an answer that was not used, so it cannot reply to a later question. The texts are
    // collected after closing and therefore include messages shown while the document closed.
    m_ui->answers.clear();
    return m_ui->Texts();
}

} // namespace kxtest
