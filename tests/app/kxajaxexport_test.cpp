// Export > AJAX Simulation in a real project window on a real X server: the menu entry picked
// with the keyboard finds the shipped template with its Settings button enabled, "Export" is
// clicked with the pointer, and the start page the real generator wrote plays in headless
// Chromium.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "export/html5/dialogs/kxajaxgeneratordlg.h"
#include "export/html5/dialogs/kxtemplateparamgriddlg.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/library/kxtemplatemanager.h"
#include "model/objects/kxcontrolkinds.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "platform/json/jsonreader.h"
#include "platform/json/jsonvalue.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::P;

wxButton* AjaxButton(const wxString& label)
{
    CKXAjaxGeneratorDlg* dialog = Modal<CKXAjaxGeneratorDlg>();
    return dialog ? dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel(label, dialog)) : nullptr;
}

class AjaxExportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        CKXAjaxGeneratorDlg::Hooks() = KXAjaxExportHooks();
        m_ui->answers.assign(8, wxNO);
        ShownProjectWindowTest::TearDown();
        KXTemplateManager::Get()->Close();
    }

    // As the program starts: the shipped library copied into the user's folder and opened.
    void OpenShippedLibrary()
    {
        const fs::path library = KXConfig::Get()->GetLibraryFile().utf8_string();
        fs::create_directories(library.parent_path());
        fs::copy_file(kxtest::ProgramDir() / "Pellora.lwlib", library, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(kxOpenResourceLibrary(KXConfig::Get()->GetLibraryFile()));
    }

    fs::path MakeProject(const std::string& file, wxSize size = wxSize(320, 240))
    {
        const fs::path path = m_dir / file;
        CKXProject project;
        EXPECT_EQ(project.Create(P(path), true, "Guide", wxString()), 0);
        project.SetSize(size.x, size.y);
        for (int i = 0; i < 3; ++i) {
            auto* slide = new CKXSlide();
            slide->SetStoredDuration(2000);
            project.AddSlide(slide);
        }
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    // Export > AJAX Simulation with the dialog's options, its Export button clicked; the output
    // folder.
    fs::path ExportFromTheMenu(const std::string& project, const char* entry = "AJAX Simulation")
    {
        CKXAjaxGeneratorDlg::Hooks().openPage = [](const wxString&) { return true; };
        CKXAjaxGeneratorDlg::Hooks().errorQuestion = [](const wxString& message, const wxString&) {
            ADD_FAILURE() << "the export reported: " << message;
            return 2;
        };
        // The dialog stays open while the real generator runs, which a loaded machine can make
        // take minutes.
        kxtest::UiScript script(std::chrono::minutes(5));
        script.Then(kxtest::UiScript::Settled([] {
                        wxButton* settings = AjaxButton("Settings...");
                        return settings && settings->IsEnabled() ? AjaxButton("Export") : nullptr;
                    }),
                    [](kxtest::UiScript& s) { s.Click(AjaxButton("Export")); });
        m_ui->answers = {wxNO};
        PickFromMenu("x", entry, script, [] { return !Modal<CKXAjaxGeneratorDlg>(); });
        return m_dir / project / (wxString(entry).StartsWith("HTML5") ? "HTML5" : "AJAX");
    }

    // What the exported start page did in headless Chromium, as play-export.mjs (or the script
    // named) reports it.
    wxJSONValue Play(const fs::path& out, const std::string& script = "play-export.mjs", const std::string& flag = {})
    {
        const fs::path result = m_dir / "played.json";
        std::vector<std::string> argv = {"/usr/bin/node",
                                         (fs::path(PELLORA_SOURCE_DIR) / "tests/export/html5" / script).string(),
                                         out.string()};
        if (!flag.empty())
            argv.push_back(flag);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, result.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        wxJSONValue played;
        if (spawned != 0) {
            ADD_FAILURE() << "node did not start";
            return played;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kxtest::ReadBytes(result);
        EXPECT_EQ(wxJSONReader().Parse(wxString::FromUTF8(kxtest::ReadBytes(result)), &played), 0)
            << kxtest::ReadBytes(result);
        return played;
    }
};

} // namespace

TEST_F(AjaxExportMenu, ExportAjaxSimulationListsTheShippedTemplateAndWritesAPageThatPlays)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path out = m_dir / "guide" / "AJAX";
    std::vector<wxString> opened;
    CKXAjaxGeneratorDlg::Hooks().openPage = [&](const wxString& url) {
        opened.push_back(url);
        return true;
    };
    CKXAjaxGeneratorDlg::Hooks().errorQuestion = [](const wxString& message, const wxString&) {
        ADD_FAILURE() << "the export reported: " << message;
        return 2;
    };

    wxString title;
    wxArrayString templates;
    bool settingsEnabled = false;
    // The dialog stays open while the real generator runs, which a loaded machine can make
    // take minutes.
    kxtest::UiScript script(std::chrono::minutes(5));
    script.Then(kxtest::UiScript::Settled([] {
                    wxButton* settings = AjaxButton("Settings...");
                    return settings && settings->IsEnabled() ? AjaxButton("Export") : nullptr;
                }),
                [&](kxtest::UiScript& s) {
                    CKXAjaxGeneratorDlg* dialog = Modal<CKXAjaxGeneratorDlg>();
                    title = dialog->GetTitle();
                    templates = dialog->GetTemplateChoice()->GetStrings();
                    settingsEnabled = AjaxButton("Settings...")->IsEnabled();
                    s.Click(AjaxButton("Export"));
                });
    m_ui->answers = {wxYES}; // view the output
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("x", "AJAX Simulation", script, [] { return !Modal<CKXAjaxGeneratorDlg>(); }));
    EXPECT_EQ(title, "Export To AJAX Simulation");
    EXPECT_EQ(templates, wxArrayString(1, "Standard"));
    EXPECT_TRUE(settingsEnabled);
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().text, "Exported successfully.\nWould you like to view the output now?");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].EndsWith("demo.html")) << opened[0];
    ASSERT_TRUE(fs::exists(out / "demo.html"));

    const wxJSONValue played = Play(out);
    for (const char* picture : {"slide_0.png", "slide_1.png", "slide_2.png"})
        EXPECT_TRUE(fs::exists(out / "data" / picture)) << picture;
    // The player's list carries the project's statistics record after the slides.
    EXPECT_EQ(played["slides"].AsInt(), 4);
    EXPECT_TRUE(played["state"].AsString() == "playing" || played["state"].AsString() == "ended")
        << played["state"].AsString();
    EXPECT_EQ(played["errors"].Size(), 0);
    EXPECT_EQ(played["missing"].Size(), 0) << "every file the player asked for was written";
}

// A lesson an author makes through the menus, a click to make on the first slide and a
// multiple-choice question on the last, exported from the Export menu: taken as a learner
// does in every mode (lesson-walk.mjs), each step waits, a miss shows its failure message clear
// of the spot to click, axe-core finds nothing critical or serious, and each mode ends.
TEST_F(AjaxExportMenu, ALessonMadeThroughTheMenusIsTakenToItsEndInEveryMode)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    CKestrixDoc* doc = Open(MakeProject("lesson.lwproj", wxSize(800, 600)));
    ASSERT_NE(doc, nullptr);
    Idle();
    CKXProject* project = doc->GetProject();
    kxtest::UiScript none;
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("i", "Mouse Click", none, [&] {
        return project->GetSlide(0)->FindControlByKind(kxCONTROL_INPUT) != nullptr;
    }));
    Command(19358, 2);
    ASSERT_EQ(project->GetCurrentSlideIndex(), 2);
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("i", "Multiple Choice", none, [&] {
        return project->GetSlide(2)->FindControlByKind(kxCONTROL_QUESTION) != nullptr;
    }));
    fs::path out;
    ASSERT_NO_FATAL_FAILURE(out = ExportFromTheMenu("lesson"));
    ASSERT_TRUE(fs::exists(out / "tutorial.html"));

    const wxJSONValue walked = Play(out, "lesson-walk.mjs");
    for (const char* mode : {"tutorial", "practice", "test"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(walked[mode]["state"].AsString(), "ended");
        EXPECT_EQ(walked[mode]["waits"].Size(), 2) << "the click and the question";
    }
}

// The same kind of lesson with a text box on the middle slide, taken in practice and test
// missing every try the click area and the text box allow: each time the lesson goes on as
// their last-miss actions say, and each mode ends.
TEST_F(AjaxExportMenu, EveryTryMissedInPracticeAndTestTheLessonStillEnds)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    CKestrixDoc* doc = Open(MakeProject("missed.lwproj", wxSize(800, 600)));
    ASSERT_NE(doc, nullptr);
    Idle();
    CKXProject* project = doc->GetProject();
    kxtest::UiScript none;
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("i", "Mouse Click", none, [&] {
        return project->GetSlide(0)->FindControlByKind(kxCONTROL_INPUT) != nullptr;
    }));
    Command(19358, 1);
    ASSERT_EQ(project->GetCurrentSlideIndex(), 1);
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("i", "Text Box", none, [&] {
        return project->GetSlide(1)->FindControlByKind(kxCONTROL_TEXTINPUT) != nullptr;
    }));
    Command(19358, 2);
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("i", "Multiple Choice", none, [&] {
        return project->GetSlide(2)->FindControlByKind(kxCONTROL_QUESTION) != nullptr;
    }));
    fs::path out;
    ASSERT_NO_FATAL_FAILURE(out = ExportFromTheMenu("missed"));

    const wxJSONValue walked = Play(out, "lesson-walk.mjs", "--miss-all");
    for (const char* mode : {"tutorial", "practice", "test"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(walked[mode]["state"].AsString(), "ended");
        EXPECT_EQ(walked[mode]["waits"].Size(), 3) << "the click, the text box and the question";
    }
}

// A question whose answers but the first the author made two lines long, inserted through the
// menu and exported from it: in Chromium each answer is drawn whole, the long ones on two lines,
// and none reaches into the answer below it.
TEST_F(AjaxExportMenu, TwoLineAnswersAreWholeAndClearOfTheNextInTheBrowser)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    CKestrixDoc* doc = Open(MakeProject("answers.lwproj", wxSize(640, 480)));
    ASSERT_NE(doc, nullptr);
    Idle();
    CKXProject* project = doc->GetProject();
    kxtest::UiScript none;
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("i", "Multiple Choice", none, [&] {
        return project->GetSlide(0)->FindControlByKind(kxCONTROL_QUESTION) != nullptr;
    }));
    auto* question = static_cast<CKXQuestionControl*>(project->GetSlide(0)->FindControlByKind(kxCONTROL_QUESTION));
    std::vector<CKXControl*> labels;
    for (CKXControl* child : question->GetChildList())
        if (auto* answer = dynamic_cast<CKXAnswerControl*>(child))
            labels.push_back(answer->GetLabel());
    ASSERT_EQ(labels.size(), 4u);
    // As the editor leaves it once the author typed the text: fitted, wrapped at the question's
    // edge, the answers below moved clear.
    for (size_t k = 1; k < labels.size(); ++k) {
        CKXControl* longOne = labels[k];
        longOne->SetHtmlText("File names that the program writes next to the project when it saves the pictures of "
                             "every slide, each one with its own extension");
        const wxRect outer = longOne->GetRect(), content = longOne->GetContentRect(true);
        int width = 0, height = 0;
        const int limit = question->GetRect().GetRight() - content.x - (outer.GetRight() - content.GetRight());
        ASSERT_TRUE(kxGetHTMLRenderClient().Measure(
            kxMakeHtmlDocument(longOne->GetDrawnHtmlText(), longOne->GetStyle().GetText()), width, height, limit, true));
        longOne->SetSize(wxSize(width + outer.width - content.width, height + outer.height - content.height));
        ASSERT_TRUE(kxLayOutAroundLabel(longOne));
    }
    fs::path out;
    ASSERT_NO_FATAL_FAILURE(out = ExportFromTheMenu("answers"));

    std::string ids;
    for (const CKXControl* label : labels)
        ids += (ids.empty() ? "" : ",") + std::to_string(label->GetId());
    const wxJSONValue read = Play(out, "answers-read.mjs", ids);
    const std::string raw = kxtest::ReadBytes(m_dir / "played.json");
    ASSERT_EQ(read.Size(), 4) << raw;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(read[i]["missing"].IsBool()) << "answer " << i + 1 << " is not on the page: " << raw;
        EXPECT_EQ(read[i]["lines"].AsInt(), i == 0 ? 1 : 2) << "lines drawn of answer " << i + 1 << ": " << raw;
        EXPECT_FALSE(read[i]["inkInBottomRow"].AsBool()) << "answer " << i + 1 << " is cut at its bottom: " << raw;
        if (i + 1 < 4) {
            EXPECT_GE(read[i]["gapRows"].AsInt(), 5) << raw;
            EXPECT_EQ(read[i]["gap"].AsInt(), 0) << "answer " << i + 1 << " reaches into answer " << i + 2 << ": " << raw;
        }
    }
}

// A multiple-choice and a True/False question inserted from the menu with the shipped library
// open, as the program runs, and exported from Export > HTML5 Simulation: in Chromium every
// answer's toggle shows where it stands, and a click on it checks it and changes its picture.
TEST_F(AjaxExportMenu, QuestionTogglesShowAndChangeWhenChosenInTheBrowser)
{
    const fs::path modules = fs::path(PELLORA_SOURCE_DIR) / "tests/templates/html5/node_modules";
    if (!fs::exists(modules / "playwright-core") || !fs::exists("/usr/bin/chromium"))
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    ASSERT_NO_FATAL_FAILURE(OpenShippedLibrary());
    CKestrixDoc* doc = Open(MakeProject("toggles.lwproj", wxSize(640, 480)));
    ASSERT_NE(doc, nullptr);
    Idle();
    CKXProject* project = doc->GetProject();
    struct Case
    {
        int slide;
        const char* entry;
        size_t answers;
    };
    std::vector<std::string> args;
    size_t total = 0;
    for (const Case& c : {Case{0, "Multiple Choice", 4}, Case{1, "True/False", 2}}) {
        SCOPED_TRACE(c.entry);
        project->SelectSlide(project->GetCurrentSlideIndex(), false);
        project->SelectSlide(c.slide, true);
        Idle();
        kxtest::UiScript none;
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("i", c.entry, none, [&] {
            return project->GetSlide(c.slide)->FindControlByKind(kxCONTROL_QUESTION) != nullptr;
        }));
        auto* question = static_cast<CKXQuestionControl*>(project->GetSlide(c.slide)->FindControlByKind(kxCONTROL_QUESTION));
        std::string ids;
        size_t count = 0;
        for (CKXControl* child : question->GetChildList())
            if (auto* answer = dynamic_cast<CKXAnswerControl*>(child); answer && answer->GetInput()) {
                ids += (ids.empty() ? "" : ",") + std::to_string(answer->GetInput()->GetId());
                ++count;
            }
        ASSERT_EQ(count, c.answers);
        args.push_back(std::to_string(c.slide) + ":" + ids);
        total += count;
    }
    fs::path out;
    ASSERT_NO_FATAL_FAILURE(out = ExportFromTheMenu("toggles", "HTML5 Simulation"));

    const wxJSONValue read = Play(out, "toggles-read.mjs", args[0] + " " + args[1]);
    const std::string raw = kxtest::ReadBytes(m_dir / "played.json");
    ASSERT_EQ(read.Size(), int(total)) << raw;
    for (int i = 0; i < read.Size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(read[i]["missing"].IsBool()) << "toggle " << i + 1 << " is not on the page: " << raw;
        const int area = read[i]["box"]["width"].AsInt() * read[i]["box"]["height"].AsInt();
        // The browser draws its own radio button there, a ring of some 60 pixels in a 16 px box.
        EXPECT_GT(read[i]["ink"].AsInt(), area / 8) << "toggle " << i + 1 << " shows nearly nothing: " << raw;
        EXPECT_TRUE(read[i]["checked"].IsBool() && read[i]["checked"].AsBool()) << "toggle " << i + 1 << ": " << raw;
        EXPECT_GT(read[i]["changed"].AsInt(), 4) << "toggle " << i + 1 << " looks the same chosen: " << raw;
    }
}

TEST_F(AjaxExportMenu, SettingsOpensTheTemplateParametersWithTheirPreview)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    const auto editor = [] { return Modal<CKXTemplateParamGridDlg>(); };
    wxString title;
    // The dialog exports its preview with the real generator, which a loaded machine can make
    // take minutes.
    kxtest::UiScript script(std::chrono::minutes(5));
    script.Then(kxtest::UiScript::Settled([]() -> wxWindow* {
                    wxButton* settings = AjaxButton("Settings...");
                    return settings && settings->IsEnabled() ? settings : nullptr;
                }),
                [](kxtest::UiScript& s) { s.Click(AjaxButton("Settings...")); });
    // OK once the preview page has loaded and answered.
    script.Then(kxtest::UiScript::Settled([&]() -> wxWindow* {
                    CKXTemplateParamGridDlg* dialog = editor();
                    return dialog && dialog->IsPreviewLoaded() ? dialog->FindWindow(wxID_OK) : nullptr;
                }),
                [&](kxtest::UiScript& s) {
                    title = editor()->GetTitle();
                    s.Click(editor()->FindWindow(wxID_OK));
                });
    script.Then(kxtest::UiScript::Settled([&]() -> wxWindow* { return editor() ? nullptr : AjaxButton("Close"); }),
                [](kxtest::UiScript& s) { s.Click(AjaxButton("Close")); });
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("x", "AJAX Simulation", script, [] { return !Modal<CKXAjaxGeneratorDlg>(); }));
    EXPECT_EQ(title, "Template Parameters");
    // OK stored the template's values in the project, under the shipped AJAX template's id.
    const wxJSONValue stored =
        doc->GetProject()->GetConfigsTable()->GetJSONValue("export.ajax.template.params0c7d5e92-8a41-4f3b-b6e2-5d19a7f3c428");
    EXPECT_TRUE(stored.IsObject());
}

// "View the output now?" answered Yes on a desktop where no browser starts: the user is told,
// instead of nothing happening.
TEST_F(AjaxExportMenu, ViewingTheOutputWithoutABrowserSaysSo)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path page = m_dir / "guide" / "AJAX" / "demo.html";
    CKXAjaxGeneratorDlg::Hooks().errorQuestion = [](const wxString& message, const wxString&) {
        ADD_FAILURE() << "the export reported: " << message;
        return 2;
    };
    // The export itself runs with the whole search path; the question takes the opener away.
    const fs::path none = m_dir / "no-programs";
    fs::create_directory(none);
    const char* path = std::getenv("PATH");
    const kxtest::ScopedEnv restore("PATH", path ? std::optional<std::string>(path) : std::nullopt);
    m_ui->whileShown = [&] { ::setenv("PATH", none.c_str(), 1); };
    kxtest::UiScript script(std::chrono::minutes(5));
    script.Then(kxtest::UiScript::Settled([] {
                    wxButton* settings = AjaxButton("Settings...");
                    return settings && settings->IsEnabled() ? AjaxButton("Export") : nullptr;
                }),
                [](kxtest::UiScript& s) { s.Click(AjaxButton("Export")); });
    m_ui->answers = {wxYES, wxOK};
    ASSERT_NO_FATAL_FAILURE(
        PickFromMenu("x", "AJAX Simulation", script, [] { return !Modal<CKXAjaxGeneratorDlg>(); }));
    m_ui->whileShown = nullptr;
    ASSERT_TRUE(fs::exists(page));
    EXPECT_EQ(m_ui->Texts(),
              (std::vector<wxString>{"Exported successfully.\nWould you like to view the output now?",
                                     "Could not start a web browser to show " +
                                         wxFileName::FileNameToURL(wxFileName(P(page))) + "."}));
}
