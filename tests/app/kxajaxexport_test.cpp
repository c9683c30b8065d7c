// Export > AJAX Simulation in a real project window on a real X server: the menu entry picked
// with the keyboard finds the shipped template with its Settings button enabled, "Export" is
// clicked with the pointer, and the start page the real generator wrote plays in headless
// Chromium.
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
#include <wx/filepicker.h>
#include <wx/textctrl.h>

#include "core/kxconfigstable.h"
#include "export/html5/dialogs/kxajaxgeneratordlg.h"
#include "export/html5/dialogs/kxtemplateparamgriddlg.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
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

wxDirPickerCtrl* FolderPicker(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* picker = dynamic_cast<wxDirPickerCtrl*>(child))
            return picker;
        if (wxDirPickerCtrl* found = FolderPicker(child))
            return found;
    }
    return nullptr;
}

class AjaxExportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        CKXAjaxGeneratorDlg::Hooks() = KXAjaxExportHooks();
        m_ui->answers.assign(8, wxNO);
        ShownProjectWindowTest::TearDown();
    }

    fs::path MakeProject(const std::string& file)
    {
        const fs::path path = m_dir / file;
        CKXProject project;
        EXPECT_EQ(project.Create(P(path), true, "Guide", wxString()), 0);
        project.SetSize(320, 240);
        for (int i = 0; i < 3; ++i) {
            auto* slide = new CKXSlide();
            slide->SetStoredDuration(2000);
            project.AddSlide(slide);
        }
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    // What the exported start page did in headless Chromium, as play-export.mjs reports it.
    wxJSONValue Play(const fs::path& out)
    {
        const fs::path result = m_dir / "played.json";
        std::vector<std::string> argv = {"/usr/bin/node",
                                         (fs::path(PELLORA_SOURCE_DIR) / "tests/export/html5/play-export.mjs").string(),
                                         out.string()};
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

// The output folder typed for a project's export is the one its next export proposes, not the
// default beside the project again.
TEST_F(AjaxExportMenu, TheNextExportProposesTheFolderTheLastOneWentTo)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path chosen = m_dir / "lessons" / "guide";
    const auto picker = []() -> wxDirPickerCtrl* {
        CKXAjaxGeneratorDlg* dialog = Modal<CKXAjaxGeneratorDlg>();
        return dialog ? FolderPicker(dialog) : nullptr;
    };
    const auto ready = kxtest::UiScript::Settled([] {
        wxButton* settings = AjaxButton("Settings...");
        return settings && settings->IsEnabled() ? AjaxButton("Export") : nullptr;
    });
    std::vector<wxString> proposed;
    for (const bool again : {false, true}) {
        kxtest::UiScript script(std::chrono::minutes(5));
        script.Then(ready, [&](kxtest::UiScript& s) {
            proposed.push_back(picker()->GetPath());
            if (again) {
                s.Click(AjaxButton("Close"));
                return;
            }
            s.Click(picker()->GetTextCtrl());
        });
        if (!again) {
            script.Then([] { return true; }, [&](kxtest::UiScript& s) {
                s.Xdotool({"key", "ctrl+a", "type", "--delay", "10", P(chosen).utf8_string()});
            });
            script.Then([&] { return picker()->GetTextCtrl()->GetValue() == P(chosen); },
                        [](kxtest::UiScript& s) { s.Click(AjaxButton("Export")); });
        }
        m_ui->answers = {wxNO}; // do not view the output
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "AJAX Simulation", script, [] { return !Modal<CKXAjaxGeneratorDlg>(); }));
    }
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[0], P(m_dir / "guide" / "AJAX"));
    EXPECT_TRUE(fs::exists(chosen / "demo.html"));
    EXPECT_EQ(wxFileName::DirName(proposed[1]).GetPath(), P(chosen));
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
