// The XLIFF document of a real project file: what the export writes (checked with xmllint
// against the strict XLIFF 1.2 schema), what the import reads back or refuses, and the
// texts snapshot that puts a project back as it was. Objects that fit their text are
// measured by the real renderer program on the test's display.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "core/kxconfig.h"
#include "export/xliff/kxxlifftranslator.h"
#include "model/interactive/kxcontrolcomposite.h"
#include "model/objects/kxcontrolfactory.h"
#include "model/objects/kxeventmanager.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "platform/json/jsonvalue.h"
#include "platform/json/jsonwriter.h"
#include "tests/export/xliff/xliffschema.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

// Builds a project in a temporary directory, exports it, edits the XML as a translation tool
// would, imports it again and compares the project's texts. The fixture owns the project and
// MakeCourse fills it, leaving plain pointers to the objects that the tests look up by id. Export,
// Load, SetTarget and Import form the round trip, while Snapshot turns the texts into one JSON
// string, so that "nothing changed" is a single comparison. Elements are found by ids built from
// slide and object ids, so a test reads those ids from the live objects first.
[[maybe_unused]] ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment({.graphics = false, .logToStderr = true}));

// Goes through UTF-8 explicitly, so the result does not depend on the current locale.
wxString P(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Gives UTF-8 bytes as a std::string, which compares with the literals in the tests and prints
// readably when an expectation fails.
std::string U(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Written without indentation, so two values with the same content and member order give the same
// string.
std::string Json(const wxJSONValue& value)
{
    wxString text;
    wxJSONWriter(wxJSONWRITER_NONE).Write(value, text);
    return U(text);
}

// The element children of node, in order.
std::vector<wxXmlNode*> Children(const wxXmlNode* node)
{
    // A null node gives an empty list. Text nodes are left out because Load keeps the whitespace
    // between elements, which would otherwise shift the positions the tests count on.
    std::vector<wxXmlNode*> children;
    for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            children.push_back(child);
    return children;
}

// Null in or no element inside gives null, so calls can be nested, as in First(First(file)),
// without a check at each level.
wxXmlNode* First(const wxXmlNode* node)
{
    const std::vector<wxXmlNode*> children = Children(node);
    return children.empty() ? nullptr : children.front();
}

// Every element of the document, depth first.
void Walk(const wxXmlNode* node, const std::function<void(const wxXmlNode*)>& visit)
{
    for (const wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE) {
            // The visitor runs before the descent, so elements it adds below child are visited as
            // well. It must not delete child, whose children and next sibling are read afterwards.
            // The starting node itself is not visited.
            visit(child);
            Walk(child, visit);
        }
}

wxXmlNode* FindById(wxXmlNode* root, const wxString& name, const wxString& id)
{
    wxXmlNode* found = nullptr;
    Walk(root, [&](const wxXmlNode* node) {
        // The first match in document order wins and later ones are ignored; without a match the
        // result is null. Searching from a group instead of the root narrows the lookup to that
        // group.
        if (!found && node->GetName() == name && node->GetAttribute("id", wxString()) == id)
            found = const_cast<wxXmlNode*>(node);
    });
    return found;
}

std::vector<std::string> Ids(const wxXmlNode* root, const wxString& name)
{
    std::vector<std::string> ids;
    Walk(root, [&](const wxXmlNode* node) {
        // An element without the attribute adds an empty string, so the list keeps one entry for
        // each element of that name.
        if (node->GetName() == name)
            ids.push_back(U(node->GetAttribute("id", wxString())));
    });
    return ids;
}

// Sets the target of a unit as the XML text given, replacing any there is.
void SetTarget(wxXmlNode* unit, const wxString& xml)
{
    ASSERT_NE(unit, nullptr);
    wxXmlDocument fragment;
    // Parsing the text instead of setting it as content lets a target hold inline elements such as
    // g. The xml must therefore be well formed once it is wrapped.
    wxStringInputStream in("<target>" + xml + "</target>");
    ASSERT_TRUE(fragment.Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES));
    for (wxXmlNode* child = unit->GetChildren(); child; child = child->GetNext())
        if (child->GetName() == "target") {
            // RemoveChild only unlinks the node, so it is deleted here. The loop has to stop then,
            // because its step would read the freed child.
            unit->RemoveChild(child);
            delete child;
            break;
        }
    // DetachRoot takes the node away from fragment, which would otherwise free it on leaving this
    // function; the unit owns it from here on.
    unit->AddChild(fragment.DetachRoot());
}

class XliffDocument : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(KXSingleton<KXConfig>::Get()->InitConfigurations());
        m_project = std::make_unique<CKXProject>();
        ASSERT_EQ(m_project->Create(P(m_dir / "Course.lwproj"), true, "Course", wxString()), 0);
        // The project language becomes the source-language of an export, and it is what the tests
        // expect to find again when a language is refused or restored.
        m_project->GetExtendedInfo().SetLanguage("en-US");
    }
    void TearDown() override
    {
        // The project is closed and freed before the configuration singleton, which SetUp created
        // first.
        m_project->Close(false);
        m_project.reset();
        KXSingleton<KXConfig>::DestroyInstance();
    }

    CKXSlide* AddSlide(const wxString& name, int id = 0)
    {
        auto* slide = new CKXSlide();
        slide->SetId(id);
        slide->SetName(name);
        // The project owns the slide from here on; PopSlide hands it back. The returned pointer is
        // only for looking at it.
        EXPECT_EQ(m_project->AddSlide(slide), 0);
        return slide;
    }
    static CKXControl* AddObject(CKXSlide& slide, const wxString& html, int kind = kxCONTROL_NOTE)
    {
        std::unique_ptr<CKXControl> control = KXControlFactory::Get()->CreateControl(kind);
        control->SetHtmlText(html);
        CKXControl* raw = control.get();
        // Ownership moves to the slide, so raw stays valid just as long as the slide keeps the
        // object.
        EXPECT_GE(slide.AddTopLevelControl(control.release(), -1), 0);
        return raw;
    }

    // Two slides: the first with texts of every kind, the second with a name only.
    void MakeCourse()
    {
        // The ampersand has to be escaped in the XML and come back as a plain character, which the
        // import test checks.
        m_project->SetDescription("A course & more");
        m_project->SetAuthor("Ann");
        CKXSlide* first = AddSlide("<p>Welcome</p>");
        first->SetGroupTitle("Intro");
        first->SetAutoAccText(false);
        first->SetAccName("Start");
        first->SetAccDesc("The first slide");
        // The bold and the coloured span become the inline codes numbered .0 and .1 in this
        // object's group, which a translation refers to.
        m_note = AddObject(*first, "<p>Click <b>Save</b> <span style=\"color:#FF0000\">now</span></p>");
        AddObject(*first, "<p><i>Then <b>close</b> it</i></p>");
        // Clears one flag and sets another, leaving the rest as created. With kxCTRL_AUTOFIT set,
        // an import that changes the text also changes the rectangle given on the next line.
        m_note->SetFlags((m_note->GetFlags() & ~kxCTRL_AUTO_ACCTEXT) | kxCTRL_AUTOFIT);
        m_note->SetRect(wxRect(20, 30, 400, 300));
        m_note->SetAccName("Save hint");
        // Has no text at all, so the export is expected to write no group for it.
        m_empty = AddObject(*first, wxString());
        m_answer = AddObject(*first, "<p>Type here</p>");
        auto events = std::make_unique<CKXEventManager>(kxEVALUATE_GRADED, kxSUBMIT_AUTO);
        // The order matters: unit ids carry the listener's position. The text answer "yes" is at
        // position 1, so its unit ends in "-evt-1", and the listeners at 0 and 2 get no unit.
        for (auto [type, value] : {std::pair{kxEVENT_INCORRECT, "1"}, {kxEVENT_TEXT, "yes"}, {kxEVENT_MOUSE_CLICK, "1"}})
            events->AddListener(std::make_unique<CKXEventListener>(type, value));
        m_answer->SetEventManager(std::move(events));
        std::unique_ptr<CKXControl> question = KXControlFactory::Get()->CreateControl(kxCONTROL_QUESTION);
        std::unique_ptr<CKXControl> part = KXControlFactory::Get()->CreateControl(kxCONTROL_NOTE);
        part->SetHtmlText("<p>Part</p>");
        m_part = part.get();
        // The part is attached while question is still held here; the question then goes to the
        // slide with its child. m_part is kept to check that an object inside another one gets its
        // own group.
        ASSERT_GE(question->AddChildControl(part.release(), -1), 0);
        ASSERT_GE(first->AddTopLevelControl(question.release(), -1), 0);
        auto captions = std::make_unique<CKXClosedCaption>(m_project.get());
        // Two captions, so that a unit id can be told apart by position: "World" is node 1 and its
        // unit ends in "-C-1.0".
        captions->AddNode("Hello", 0, 1000, -1);
        captions->AddNode("World", 0, 1000, -1);
        first->SetClosedCaption(std::move(captions));
        m_first = first;
        // Has only a name. One test removes this slide after the export to see its units skipped.
        m_second = AddSlide("Second");
    }

    fs::path Export(const KXExportXliffOptions& options = {}, const std::string& name = "course.xml")
    {
        // A second export under the same name overwrites the first; tests that need both files
        // give another name. A failed export is reported with its error, and the path is still
        // returned.
        const fs::path path = m_dir / name;
        CKXProjectTranslator translator(m_project.get());
        EXPECT_TRUE(translator.ExportFile(P(path), options)) << U(translator.GetError());
        return path;
    }
    static std::unique_ptr<wxXmlDocument> Load(const fs::path& path)
    {
        auto doc = std::make_unique<wxXmlDocument>();
        // Whitespace nodes are kept, so that texts are seen exactly as they were written. Children
        // and First step over them.
        EXPECT_TRUE(doc->Load(P(path), "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES));
        return doc;
    }
    // Imports path; the error text, empty on success.
    std::string Import(const fs::path& path, int* skipped = nullptr)
    {
        // A new translator for each import, so the error and the count of skipped units belong to
        // this file alone.
        CKXProjectTranslator translator(m_project.get());
        const bool done = translator.ImportFile(P(path));
        if (skipped)
            *skipped = translator.GetSkipped();
        // Success and an empty error must go together, which lets callers test just the returned
        // text.
        EXPECT_EQ(done, translator.GetError().empty());
        return U(translator.GetError());
    }
    std::string Snapshot()
    {
        wxJSONValue json;
        // The record holds the language and the fitted rectangles besides the texts, so a change
        // in any of these makes two snapshots differ.
        CKXProjectTranslator(m_project.get()).TakeTexts(json);
        return Json(json);
    }

    bool IsStrictXliff(const fs::path& path) { return xlifftest::IsStrictXliff(path, m_dir); }

    // The order of these members matters. m_dir is initialised from m_tmp, and the project,
    // declared after both, is destroyed before the temporary directory goes.
    kxtest::TempHome m_home;
    kxtest::TempDir m_tmp;
    const fs::path m_dir = m_tmp.Path();
    std::unique_ptr<CKXProject> m_project;
    // These point into objects the project owns and stay null in tests that do not call
    // MakeCourse.
    CKXSlide* m_first = nullptr;
    CKXSlide* m_second = nullptr;
    CKXControl* m_note = nullptr;
    CKXControl* m_empty = nullptr;
    CKXControl* m_answer = nullptr;
    CKXControl* m_part = nullptr;
};

} // namespace

// Runs the same checks for both ways of writing inline codes, since the choice must not alter the
// groups, the unit ids or the validity of the file.
TEST_F(XliffDocument, TheExportIsStrictXliffWithTheToolAndEveryGroupInPlace)
{
    MakeCourse();
    for (const bool tmx : {false, true}) {
        KXExportXliffOptions options;
        options.tmx_1_4b_tags = tmx;
        const fs::path path = Export(options);
        EXPECT_TRUE(IsStrictXliff(path)) << "tmx " << tmx;

        const auto doc = Load(path);
        const wxXmlNode* root = doc->GetRoot();
        EXPECT_EQ(root->GetAttribute("version"), "1.2");
        const wxXmlNode* file = First(root);
        EXPECT_EQ(file->GetAttribute("datatype"), "x-lwproj");
        EXPECT_EQ(file->GetAttribute("original"), "Course.lwproj");
        EXPECT_EQ(file->GetAttribute("source-language"), "en-US");
        // A fresh export does not name a language to translate into; a tool adds it, and the
        // import then takes it over.
        EXPECT_FALSE(file->HasAttribute("target-language"));
        const wxXmlNode* tool = First(First(file));
        EXPECT_EQ(tool->GetAttribute("tool-id"), "Pellora");
        EXPECT_EQ(tool->GetAttribute("tool-version"), "4.1.0");
        EXPECT_EQ(tool->GetAttribute("tool-company"), "Brantor Systems, Inc.");

        const std::string first = std::to_string(m_first->GetId());
        // Ids are joined with hyphens. With slide 3 and object 7 the group is "3-7" and its second
        // listener's unit "3-7-evt-1".
        const std::string answer = first + "-" + std::to_string(m_answer->GetId());
        const std::vector<std::string> groups = Ids(root, "group");
        // Incorrect-attempt, text and click listeners: only the text answer, at position 1.
        const std::vector<std::string> units = Ids(root, "trans-unit");
        std::vector<std::string> events;
        // Filtering by "-evt-" over the whole document also catches a listener unit written where
        // none is expected.
        std::copy_if(units.begin(), units.end(), std::back_inserter(events),
                     [](const std::string& id) { return id.find("-evt-") != std::string::npos; });
        EXPECT_EQ(events, std::vector<std::string>{answer + "-evt-1"});
        EXPECT_NE(std::find(groups.begin(), groups.end(), first + "-" + std::to_string(m_part->GetId())), groups.end())
            << "sub-objects keep their own groups";
        EXPECT_EQ(std::find(groups.begin(), groups.end(), first + "-" + std::to_string(m_empty->GetId())), groups.end())
            << "an object with nothing to translate has no group";
        EXPECT_NE(FindById(doc->GetRoot(), "group", wxString(first + "-C-0")), nullptr);
        for (const char* unit : {"mw-project-name", "mw-project-desc", "mw-project-homepage"})
            EXPECT_NE(std::find(units.begin(), units.end(), unit), units.end()) << unit;
        EXPECT_NE(std::find(units.begin(), units.end(), "mw-" + first + "-acc-name"), units.end());
    }
}

// The two groups after the project's own texts must be there even when there is nothing to put in
// the first of them.
TEST_F(XliffDocument, AProjectWithoutSlidesStillWritesItsSlidesAndProjectSlideGroups)
{
    const auto doc = Load(Export());
    std::vector<std::string> restypes;
    const wxXmlNode* project = FindById(doc->GetRoot(), "group", "mw-project");
    ASSERT_NE(project, nullptr);
    const std::vector<wxXmlNode*> groups = Children(project);
    for (const wxXmlNode* child : groups)
        restypes.push_back(U(child->GetAttribute("restype")));
    EXPECT_EQ(restypes, (std::vector<std::string>{"x-mw-project-info-name", "x-mw-project-info-desc",
                                                  "x-mw-project-info-author", "x-mw-project-info-copyright",
                                                  "x-mw-project-info-homepage", "x-mw-slides",
                                                  "x-mw-project-slide-item"}));
    // Stops the test before groups[5] and groups[6] are read, as the comparison above reports a
    // difference but carries on.
    ASSERT_EQ(groups.size(), 7u);
    // Tests for no child node of any kind, so even whitespace inside the empty slides group would
    // fail.
    EXPECT_EQ(groups[5]->GetChildren(), nullptr);
    const wxXmlNode* projectSlide = First(groups[6]);
    ASSERT_NE(projectSlide, nullptr);
    EXPECT_EQ(projectSlide->GetAttribute("restype"), "x-mw-slide");
}

// One file mixes the kinds of unit a translator may return: plain and formatted targets, an empty
// one and units without any. After the import each text is checked against what its kind should
// leave behind.
TEST_F(XliffDocument, TranslatedTargetsComeBackAndTheLanguageTravelsToTheNextExport)
{
    MakeCourse();
    const fs::path path = Export();
    const std::string first = std::to_string(m_first->GetId());
    const std::string note = first + "-" + std::to_string(m_note->GetId());
    const std::string answer = first + "-" + std::to_string(m_answer->GetId());
    {
        const auto doc = Load(path);
        wxXmlNode* root = doc->GetRoot();
        First(root)->AddAttribute("target-language", "de-DE");
        SetTarget(FindById(root, "trans-unit", "mw-project-name"), "Kurs");
        // A tool may wrap parts of a plain text in inline elements: the text is read whole.
        SetTarget(FindById(root, "trans-unit", "mw-" + note + "-acc-name"), "<g id=\"1\">Speichern</g>-Hinweis");
        SetTarget(FindById(root, "trans-unit", answer + "-evt-1"), "ja");
        // Empty targets keep the text; a unit without target gives its source back.
        SetTarget(FindById(root, "trans-unit", "mw-project-desc"), "");
        // The first caption is given no target.
        SetTarget(FindById(root, "trans-unit", first + "-C-1.0"), "Welt!");
        // Codes and paragraphs of an object share one count: the bold is .0, the span .1 and the
        // paragraph around them .2.
        wxXmlNode* noteUnit = FindById(FindById(root, "group", wxString(note)), "trans-unit", wxString(note + ".2"));
        SetTarget(noteUnit, "Klicken Sie <g id=\"" + note + ".0\" ctype=\"bold\">Speichern</g> <g id=\"" + note +
                                ".1\" ctype=\"x-html-span\" xhtml:style=\"color:#FF0000\">jetzt</g>");
        // The target is only the text inside the paragraph; the import puts it back into the
        // name's existing p element.
        SetTarget(FindById(root, "trans-unit", first + "-slide-name.0"), "Willkommen");
        // Saved without indentation, as added line breaks and spaces would become part of the
        // texts.
        ASSERT_TRUE(doc->Save(P(path), wxXML_NO_INDENTATION));
    }
    // Taken before the import, as the translation is expected to change the size of this object.
    const wxRect fitted = m_note->GetRect();
    // A slide deleted since the export is skipped and counted.
    std::unique_ptr<CKXSlide> second(m_project->PopSlide(1));
    // The popped slide is owned by second, so it outlives the import while the project no longer
    // has it.
    ASSERT_EQ(second.get(), m_second);
    int skipped = 0;
    ASSERT_EQ(Import(path, &skipped), "");
    // The missing slide counts once and does not make the import fail.
    EXPECT_EQ(skipped, 1);

    EXPECT_EQ(m_project->GetName(), "Kurs");
    EXPECT_EQ(m_project->GetDescription(), "A course & more");
    EXPECT_EQ(m_project->GetExtendedInfo().GetLanguage(), "de-DE");
    EXPECT_EQ(m_first->GetName(), "<p>Willkommen</p>");
    EXPECT_EQ(m_first->GetGroupTitle(), "Intro") << "a unit without target brings its source back";
    EXPECT_EQ(m_first->GetAccName(), "Start");
    EXPECT_EQ(m_note->GetAccName(), "Speichern-Hinweis");
    EXPECT_EQ(U(m_note->GetHtmlText()), "<p>Klicken Sie <b>Speichern</b> <span style=\"color:#FF0000\">jetzt</span></p>");
    EXPECT_NE(m_note->GetRect(), fitted) << "an object that fits its text is fitted to the translation";
    EXPECT_EQ(m_answer->GetEventManager()->GetListener(1)->GetValue(), "ja");
    // The attempt listener has no unit in the file, so its value must survive the change to its
    // neighbour.
    EXPECT_EQ(m_answer->GetEventManager()->GetListener(0)->GetValue(), "1");
    EXPECT_EQ(m_first->GetClosedCaption()->GetNodeText(1), "Welt!");
    // Both marks are needed: the imported texts count as changes for the next save and for the
    // next backup.
    EXPECT_TRUE(m_first->IsChangedSinceSave() && m_first->IsChangedSinceBackup());

    // The imported text is now in the target language, so a further export has to name that
    // language as its source.
    const auto again = Load(Export({}, "again.xml"));
    EXPECT_EQ(First(again->GetRoot())->GetAttribute("source-language"), "de-DE");
}

// Each case spoils one thing in a good export and expects the matching error with the snapshot
// unchanged. The end of the test covers the neighbouring cases that are accepted.
TEST_F(XliffDocument, RefusedFilesChangeNoTextAndNoFileOutsideIsRead)
{
    MakeCourse();
    const fs::path exported = Export();
    const fs::path secret = m_dir / "secret.txt";
    std::ofstream(secret) << "SECRET-CONTENT";
    std::ifstream in(exported);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Works on a copy of the good text and replaces the first occurrence only. The expectation
    // names a text that is not there before replace throws for its position.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string unreadable = "Could not open file to read or invalid XLIFF file";
    // Declares an entity that stands for the content of a real file on disk; resolving it would
    // bring the marker text into the project name.
    const std::string entity = "<!DOCTYPE xliff [<!ENTITY secret SYSTEM \"file://" + secret.string() + "\">]>\n";
    struct Case
    {
        const char* what;
        std::string text;
        std::string error;
        const char* language; // afterwards: one taken before the refusal stays for the caller to undo
    };
    // The second edit of a case uses a position found in the unaltered text. That holds where the
    // first edit lies further on or keeps the length, as "<body>" and "<bodx>" do with six
    // characters each. The entity case inserts text in front, so it adds entity.size().
    const std::vector<Case> cases{
        {"root version 1.0", replaced("version=\"1.2\">", "version=\"1.0\">"), "Invalid XLIFF file", "en-US"},
        {"a newer build", replaced("tool-version=\"4.1.0\"", "tool-version=\"4.1.1\""), "Version mismatch", "en-US"},
        {"another major", replaced("tool-version=\"4.1.0\"", "tool-version=\"3.9.0\""), "Version mismatch", "en-US"},
        {"another tool, with a target language",
         replaced("tool-id=\"Pellora\"", "tool-id=\"Other\"")
             .replace(good.find("source-language"), 0, "target-language=\"fr\" "),
         "Version mismatch", "fr"},
        {"no body", replaced("<body>", "<bodx>").replace(good.find("</body>") + 1, 5, "/bodx"), "Invalid XLIFF file",
         "en-US"},
        {"not XML", "name=Kurs\n", unreadable, "en-US"},
        {"an external entity",
         replaced("<xliff ", entity + "<xliff ").replace(good.find("Course</source>") + entity.size(), 6, "&secret;"),
         unreadable, "en-US"},
    };
    const std::string before = Snapshot();
    for (const Case& c : cases) {
        const fs::path path = m_dir / "bad.xml";
        std::ofstream(path, std::ios::trunc) << c.text;
        EXPECT_EQ(Import(path), c.error) << c.what;
        EXPECT_EQ(m_project->GetExtendedInfo().GetLanguage(), c.language) << c.what;
        // Resets the language before the snapshots are compared: it is part of the record, and the
        // case that ends with "fr" would otherwise differ although its texts are untouched.
        m_project->GetExtendedInfo().SetLanguage("en-US");
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
    EXPECT_EQ(Snapshot().find("SECRET"), std::string::npos);

    // Too large to be read at all: nothing of it is loaded.
    const fs::path huge = m_dir / "huge.xml";
    std::ofstream(huge) << good;
    // The stream above is a temporary and has closed the file by now. Growing it to one byte over
    // the limit appends zero bytes, so the valid start of the file is still there and must not be
    // imported.
    fs::resize_file(huge, kxXliffMaxFileSize + 1);
    EXPECT_EQ(Import(huge), unreadable);

    // An older build of this version is read; a malformed target language is not taken.
    for (const char* version : {"4.0.7", "4.1"}) {
        // The same position rule applies here: source-language comes before the tool's version, so
        // editing the version first does not move it.
        std::ofstream(m_dir / "old.xml", std::ios::trunc)
            << replaced("tool-version=\"4.1.0\"", std::string("tool-version=\"") + version + "\"")
                   .replace(good.find("source-language"), 0, "target-language=\"de DE!\" ");
        // Against 4.1.0 both 4.0.7 and the shorter 4.1 are accepted, while 4.1.1 and 3.9.0 were
        // refused above. The malformed language is dropped without failing the import.
        EXPECT_EQ(Import(m_dir / "old.xml"), "") << version;
        EXPECT_EQ(m_project->GetExtendedInfo().GetLanguage(), "en-US");
    }
}

// Changes every unit, so that a text missing from the record would stay translated after
// ApplyTexts and show up in the comparison.
TEST_F(XliffDocument, TheSnapshotPutsBackTextsLanguageAndFittedRectanglesExactly)
{
    MakeCourse();
    const fs::path path = Export();
    {
        const auto doc = Load(path);
        First(doc->GetRoot())->AddAttribute("target-language", "de-DE");
        // Walk goes on into the target just added, which does no harm because only trans-unit
        // elements are acted on.
        Walk(doc->GetRoot(), [](const wxXmlNode* node) {
            if (node->GetName() == "trans-unit")
                SetTarget(const_cast<wxXmlNode*>(node), wxString::FromUTF8("Übersetzt"));
        });
        ASSERT_TRUE(doc->Save(P(path), wxXML_NO_INDENTATION));
    }
    wxJSONValue before;
    // The JSON value itself is kept as well as its string, because ApplyTexts needs the record and
    // the comparison needs the text.
    CKXProjectTranslator(m_project.get()).TakeTexts(before);
    const std::string original = Json(before);
    const wxRect rect = m_note->GetRect();
    ASSERT_EQ(Import(path), "");
    const std::string imported = Snapshot();
    // If the import had changed nothing, putting the texts back would prove nothing, so the test
    // stops here. The same goes for the rectangle below.
    ASSERT_NE(imported, original);
    ASSERT_NE(m_note->GetRect(), rect);

    CKXProjectTranslator(m_project.get()).ApplyTexts(before);
    EXPECT_EQ(Snapshot(), original);
    EXPECT_EQ(m_note->GetRect(), rect);
    EXPECT_EQ(m_project->GetExtendedInfo().GetLanguage(), "en-US");
    // With ids as member names the record's size follows the number of slides and not the size of
    // their ids.
    EXPECT_TRUE(before.ItemAt("slides").IsObject()) << "records are keyed by id";
}

// Takes a snapshot of one slide with a small id and of one with the largest id, and compares the
// lengths.
TEST_F(XliffDocument, ASlideIdNearTheIntegerLimitCostsNoMoreThanASmallOne)
{
    std::vector<size_t> sizes;
    for (const int id : {1, INT_MAX}) {
        CKXSlide* slide = AddSlide("Slide", id);
        ASSERT_EQ(slide->GetId(), id);
        AddObject(*slide, "<p>Text</p>");
        sizes.push_back(Snapshot().size());
        // Removes and frees the slide before the next round, so that each size is measured with a
        // single slide in the project.
        std::unique_ptr<CKXSlide> gone(m_project->PopSlide(0));
    }
    // INT_MAX has ten digits where 1 has one, which adds nine characters for an id written once.
    // An array filled up to the id would be longer by billions of entries.
    EXPECT_LE(sizes[1], sizes[0] + 16);
}

// Files rewritten by translation tools: units nobody translated come back without a target,
// with an empty one or with one holding only the tool's indent. They leave their texts exactly
// as they were; the units translated still arrive, trimmed of the indent around them.
TEST_F(XliffDocument, UnitsLeftUntranslatedByAToolKeepTheirTextsByteForByte)
{
    MakeCourse();
    // Fits the object before the first snapshot. An import that fits it again to the same text
    // then gives the same rectangle, and the snapshots can be equal.
    m_note->FitToText();
    const std::string first = std::to_string(m_first->GetId());
    const std::string caption = first + "-C-1.0";
    const wxString name = m_project->GetName();
    // The two texts that do get translated are saved, so that they can be put back by hand after
    // each round.
    const wxString world = m_first->GetClosedCaption()->GetNodeText(1);
    for (const char* mode : {"toolkit", "toolkit-empty", "etree", "lxml"}) {
        SCOPED_TRACE(mode);
        // Taken anew in each round, so a difference is charged to the mode that caused it.
        const std::string original = Snapshot();
        const fs::path exported = Export();
        const fs::path rewritten = m_dir / (std::string(mode) + ".xlf");
        // The script reads the exported file and writes another one in the named mode, with
        // targets for the two units given as id=text. The remaining units are left as that mode
        // leaves untranslated ones.
        ASSERT_TRUE(kxtest::RunTool({"/usr/bin/python3", XLIFF_REWRITER, mode, exported.string(), rewritten.string(),
                                     "mw-project-name=Kurs", caption + "=Welt!"},
                                    std::chrono::seconds(60)));
        ASSERT_EQ(Import(rewritten), "");
        EXPECT_EQ(m_project->GetName(), "Kurs");
        EXPECT_EQ(m_first->GetClosedCaption()->GetNodeText(1), "Welt!");
        EXPECT_EQ(U(m_note->GetHtmlText()), "<p>Click <b>Save</b> <span style=\"color:#FF0000\">now</span></p>");

        // Only the two translated texts are undone. A difference that remains in the snapshot
        // therefore comes from a unit nobody translated.
        m_project->SetName(name);
        m_first->GetClosedCaption()->SetNodeText(1, world);
        EXPECT_EQ(Snapshot(), original) << "every text not translated is as it was";
    }
}

// A text frame of a deck as the PowerPoint import stores it: an indented serialisation with its
// line feeds removed, a styled block a paragraph, a list's number a span of its own.
const char* const kDeckText =
    "<div>  <div style=\"margin-left:0px;margin-top:0px\">    <span style=\"font-size:24px;font-weight:bold\">1. </span>"
    "    <span style=\"font-size:24px;font-weight:bold\">Choose New</span>  </div>  <div style=\"margin-left:30px\">"
    "    <span style=\"font-size:24px;font-weight:normal\">Then <b>save</b></span>  </div></div>";

// Such a text exports as one unit a paragraph, without the indent around or between them,
// with the number and its item in one piece, and with nothing the strict schema does not
// declare; a translation of it comes back with its formatting, and the next export numbers
// every unit and code as the first did.
TEST_F(XliffDocument, ATextFromADeckBecomesOneCleanUnitAParagraphWithStableIds)
{
    // The deck's text is set again at the start of each round, as the import leaves the cleaned
    // and translated form in the note.
    CKXSlide* slide = AddSlide("Deck");
    CKXControl* note = AddObject(*slide, kDeckText);
    const wxString group = wxString::Format("%d-%d", slide->GetId(), note->GetId());
    // Collects the units of this note only, in document order. The pointers belong to doc and are
    // valid as long as it is.
    const auto units = [&](const wxXmlDocument& doc) {
        std::vector<wxXmlNode*> found;
        Walk(FindById(doc.GetRoot(), "group", group), [&](const wxXmlNode* node) {
            if (node->GetName() == "trans-unit")
                found.push_back(const_cast<wxXmlNode*>(node));
        });
        return found;
    };
    // Takes every element in the group, with an empty string for those without an id. Equal lists
    // therefore mean the same structure as well as the same numbers.
    const auto codeIds = [&](const wxXmlDocument& doc) {
        std::vector<std::string> ids;
        Walk(FindById(doc.GetRoot(), "group", group), [&](const wxXmlNode* node) { ids.push_back(U(node->GetAttribute("id"))); });
        return ids;
    };
    for (const bool tmx : {false, true}) {
        SCOPED_TRACE(tmx ? "TMX" : "XLIFF");
        note->SetHtmlText(kDeckText);
        KXExportXliffOptions options;
        options.tmx_1_4b_tags = tmx;
        const fs::path path = Export(options);
        EXPECT_TRUE(IsStrictXliff(path));
        const auto doc = Load(path);
        // Looks through the whole document, because the strict schema check must hold for each
        // element and not just for the note's group.
        Walk(doc->GetRoot(), [](const wxXmlNode* node) {
            for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
                EXPECT_FALSE(a->GetName().StartsWith("xhtml:")) << U(node->GetName()) << " " << U(a->GetName());
        });
        // What a translator reads of each unit, its codes left out: the number and its item
        // are one run of text.
        std::vector<std::string> texts;
        for (const wxXmlNode* unit : units(*doc)) {
            wxString text;
            const auto append = [&](const wxXmlNode* node) {
                for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
                    if (c->GetType() == wxXML_TEXT_NODE)
                        text += c->GetContent();
            };
            append(First(unit));
            // Text is taken from the source and from g elements, which wrap what a translator
            // reads. Other inline elements are passed over, since their content stands for markup.
            Walk(First(unit), [&](const wxXmlNode* node) {
                if (node->GetName() == "g")
                    append(node);
            });
            texts.push_back(U(text.Strip(wxString::both)));
        }
        // The number and its item were two spans with the same style; they are expected as the
        // single run "1. Choose New".
        EXPECT_EQ(texts, (std::vector<std::string>{"1. Choose New", "Then save"}));
        const std::vector<std::string> ids = codeIds(*doc);

        // The first paragraph translated as a tool does, its codes copied from the source.
        wxXmlNode* unit = units(*doc).front();
        // The copy takes the source's children and attributes with it, so the target carries the
        // same codes. AddChild below hands it over to the unit.
        wxXmlNode* target = new wxXmlNode(*First(unit));
        target->SetName("target");
        const auto translate = [](const wxXmlNode* node) {
            // The match is on the full content of one text node, so it works only because the
            // number and the item were joined.
            for (wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
                if (c->GetType() == wxXML_TEXT_NODE && c->GetContent() == "1. Choose New")
                    c->SetContent(wxString::FromUTF8("1. Neu w\u00e4hlen"));
        };
        // Walk starts below the node it is given, so the target's own text nodes need this
        // separate call.
        translate(target);
        Walk(target, translate);
        unit->AddChild(target);
        ASSERT_TRUE(doc->Save(P(path), wxXML_NO_INDENTATION));
        ASSERT_EQ(Import(path), "");
        // The outer div and the indent are gone and the two spans are one, while the second
        // paragraph, which had no target, keeps its bold.
        EXPECT_EQ(U(note->GetHtmlText()),
                  "<div style=\"margin-left:0px;margin-top:0px\"><span style=\"font-size:24px;font-weight:bold\">1. "
                  "Neu w\u00e4hlen</span></div><div style=\"margin-left:30px\"><span "
                  "style=\"font-size:24px;font-weight:normal\">Then <b>save</b></span></div>");
        // The first export numbered the raw deck text and this one numbers the cleaned result.
        // Equal ids mean that a file exported earlier still matches the project after an import.
        EXPECT_EQ(codeIds(*Load(Export(options, "again.xml"))), ids);
    }
}

// Translations made in a catalogue: exported, turned into one with xliff2po, translated there
// and brought back by po2xliff (into a second file, XLIFF 1.1, beside the exported one) or by
// pomerge (into the exported units). A translation with the codes copied into it comes back
// formatted; one without them is applied and named; a file that translates nothing changes
// nothing.
TEST_F(XliffDocument, CatalogueTranslationsComeBackWithTheirCodesOrAreNamed)
{
    m_project->SetName("Course");
    CKXSlide* slide = AddSlide("Deck");
    // The first paragraph has codes that its translation will leave out; the second has a bold
    // inside an italic, which its translation will copy.
    CKXControl* note = AddObject(*slide, "<p>Press <b>Start</b><br>then read the <a href=\"http://a.test/\">guide</a>.</p>"
                                         "<p>Open <i>the <b>Settings</b> window</i> first.</p>");
    // The catalogue tools know a translation file by its extension.
    const fs::path exported = Export({}, "course.xlf");
    const auto doc = Load(exported);
    const std::string group = std::to_string(slide->GetId()) + "-" + std::to_string(note->GetId());
    std::vector<std::string> units, codes;
    int texts = 0;
    Walk(doc->GetRoot(), [&](const wxXmlNode* node) {
        if (node->GetName() == "trans-unit") {
            // Counts the units that have something to translate. A source whose words all sit
            // inside a code has no text node of its own, so one with an inline element counts too.
            if (!First(node)->GetNodeContent().Strip(wxString::both).empty() || First(First(node)))
                ++texts;
            // The dot after the group id picks the paragraphs and leaves out units such as
            // listeners, whose ids go on with a hyphen.
            if (U(node->GetAttribute("id")).starts_with(group + "."))
                units.push_back(U(node->GetAttribute("id")));
        }
        // A unit is visited before its content, so once two paragraphs are listed the codes that
        // follow belong to the second. The size check below would catch codes from anywhere later.
        if (node->GetName() == "g" && units.size() == 2)
            codes.push_back(U(node->GetAttribute("id")));
    });
    ASSERT_EQ(units.size(), 2u);
    ASSERT_EQ(codes.size(), 2u) << "italic, then the bold inside it";
    wxJSONValue original;
    CKXProjectTranslator(m_project.get()).TakeTexts(original);
    const std::string before = Json(original);
    // Runs the script on the exported file with translations as id=text and returns the path of
    // what it wrote. An empty list gives a file that translates nothing.
    const auto rewrite = [&](const char* mode, const std::vector<std::string>& translations) {
        const fs::path out = m_dir / (std::string(mode) + ".xlf");
        std::vector<std::string> argv{"/usr/bin/python3", XLIFF_REWRITER, mode, exported.string(), out.string()};
        argv.insert(argv.end(), translations.begin(), translations.end());
        EXPECT_TRUE(kxtest::RunTool(argv, std::chrono::seconds(60)));
        return out;
    };

    {
        CKXProjectTranslator translator(m_project.get());
        EXPECT_TRUE(translator.ImportFile(P(rewrite("po2xliff", {}))));
        EXPECT_EQ(translator.GetApplied(), 0);
        // Without translations every counted unit has to be reported as untranslated, and the
        // slide must not be marked as changed.
        EXPECT_EQ(translator.GetUntranslated(), texts);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(slide->IsChangedSinceSave());
    }

    const std::string sid = std::to_string(slide->GetId());
    // Three units are translated: the slide's name, the first paragraph without its codes and the
    // second with both codes copied and nested as in the source.
    const std::vector<std::string> translations{
        sid + "-slide-name.0=Stapel", units[0] + "=Dr\u00fccke Start, dann lies die Anleitung.",
        units[1] + "=\u00d6ffne <g id=\"" + codes[0] + "\" ctype=\"italic\">das <g id=\"" + codes[1] +
            "\" ctype=\"bold\">Einstellungs</g>fenster</g> zuerst."};
    for (const char* mode : {"po2xliff", "pomerge"}) {
        SCOPED_TRACE(mode);
        CKXProjectTranslator translator(m_project.get());
        ASSERT_TRUE(translator.ImportFile(P(rewrite(mode, translations)))) << U(translator.GetError());
        EXPECT_EQ(translator.GetApplied(), 3);
        EXPECT_EQ(translator.GetUntranslated(), texts - 3);
        // Only the paragraph whose codes were dropped is listed, by its source text; the line
        // break in it reads as a space.
        EXPECT_EQ(translator.GetUnformatted(), std::vector<wxString>{"Press Start then read the guide."});
        EXPECT_EQ(U(slide->GetName()), "Stapel");
        // The first paragraph is applied as plain text without its bold, break and link. In the
        // second, codes[0] turns back into i and codes[1] into b.
        EXPECT_EQ(U(note->GetHtmlText()), "<p>Dr\u00fccke Start, dann lies die Anleitung.</p>"
                                          "<p>\u00d6ffne <i>das <b>Einstellungs</b>fenster</i> zuerst.</p>");
        // Puts the original texts back so that the second mode starts from the same project, and
        // checks that nothing of the first remains.
        CKXProjectTranslator(m_project.get()).ApplyTexts(original);
        EXPECT_EQ(Snapshot(), before);
    }
}
// The lists of a deck's text keep their markers through a translation: a bullet character
// ("➢") and a numbering ("a)") are the lists' own styles, which the strict file cannot
// carry and the import takes back from the project's text.
TEST_F(XliffDocument, ADecksListMarkersComeBackFromATranslation)
{
    CKXSlide* slide = AddSlide("Deck");
    // Covers the places where a marker can sit: a quoted character on the ul, a named type on the
    // ol and a quoted text on a single li.
    CKXControl* note = AddObject(
        *slide, wxString::FromUTF8("<div><ul style=\"list-style-type:'➢ ';margin-top:0px;padding-left:40px\"><li>"
                                   "<span style=\"font-size:24px\">Keep it short</span></li></ul>"
                                   "<ol style=\"list-style-type:lower-alpha;padding-left:40px\"><li style=\"list-style-type:"
                                   "'a) '\"><span>Choose</span></li></ol></div>"));
    const fs::path path = Export();
    EXPECT_TRUE(IsStrictXliff(path));
    // Translated as a tool does, the codes copied from the source.
    const auto doc = Load(path);
    Walk(doc->GetRoot(), [](const wxXmlNode* node) {
        // Skips units whose source has no inline code; they stay without a target and keep their
        // texts.
        if (node->GetName() != "trans-unit" || !First(node) || !First(First(node)))
            return;
        // Sources with other words are copied unchanged, so their targets repeat the source while
        // "Keep it short" is the one text translated.
        wxXmlNode* target = new wxXmlNode(*First(node));
        target->SetName("target");
        Walk(target, [](const wxXmlNode* n) {
            for (wxXmlNode* c = n->GetChildren(); c; c = c->GetNext())
                if (c->GetType() == wxXML_TEXT_NODE && c->GetContent() == "Keep it short")
                    c->SetContent("Kurz halten");
        });
        // Added only after the text is replaced. The outer walk then enters the new target too,
        // but acts only on trans-unit elements.
        const_cast<wxXmlNode*>(node)->AddChild(target);
    });
    ASSERT_TRUE(doc->Save(P(path), wxXML_NO_INDENTATION));
    ASSERT_EQ(Import(path), "");
    const std::string html = U(note->GetHtmlText());
    // Searching for fragments leaves the rest of the markup open. The translated text comes first,
    // as the markers would also be there if the import had applied nothing.
    EXPECT_NE(html.find("Kurz halten"), std::string::npos) << html;
    EXPECT_NE(html.find("<ul style=\"list-style-type:'➢ '"), std::string::npos) << html;
    EXPECT_NE(html.find("<ol style=\"list-style-type:lower-alpha"), std::string::npos) << html;
    EXPECT_NE(html.find("list-style-type:'a) '"), std::string::npos) << html;
}
