// Export > Flash Simulation in a real project window on a real X server: the menu entry picked
// with the keyboard, "Export" clicked with the pointer, the movie and its launch page written
// by the real generator; then a run that "Cancel" stops, the dialog kept, and "Close". A
// project with a question, exported the same way, is answered in headless Chromium.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "export/flash/dialogs/kxexportflashdlg.h"
#include "export/flash/dialogs/kxflashtemplateeditor.h"
#include "export/flash/swfgenerator.h"
#include "core/kxconfigstable.h"
#include "graphics/render/kxhtmlrenderclient.h"
#include "model/interactive/kxanswercontrol.h"
#include "model/interactive/kxquestion.h"
#include "model/styles/kxstyle.h"
#include "model/styles/kxtextstyle.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonvalue.h"
#include "model/project/kxslide.h"
#include "model/tracks/kxclosedcaption.h"
#include "tests/app/projectwindowtest.h"
#include "tests/export/flash/flashtestsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/wxtestenv.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::P;

wxButton* FlashButton(const wxString& label)
{
    CKXExportFlashDlg* dialog = Modal<CKXExportFlashDlg>();
    if (!dialog)
        return nullptr;
    // Anywhere in the dialog, the pages included.
    return dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel(label, dialog));
}

// An operation mode's check box, by its label.
wxCheckBox* FlashMode(const wxString& label)
{
    CKXExportFlashDlg* dialog = Modal<CKXExportFlashDlg>();
    return dialog ? dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByLabel(label, dialog)) : nullptr;
}

// The text field of the dialog's Output folder picker.
wxTextCtrl* OutputField()
{
    CKXExportFlashDlg* dialog = Modal<CKXExportFlashDlg>();
    auto* picker = dialog ? kxtest::Named<wxDirPickerCtrl>(dialog, wxDirPickerCtrlNameStr) : nullptr;
    return picker ? picker->GetTextCtrl() : nullptr;
}

class FlashExportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        kxFlashExportHooks() = KXFlashExportHooks();
        m_ui->answers.assign(8, wxNO);
        ShownProjectWindowTest::TearDown();
    }

    // Three slides of two seconds; with a question (given), one slide with a multiple-choice
    // question and a closed caption for the whole slide, in a stage it fits.
    // A project of one slide with a multiple-choice question whose answers but the first the
    // author made two lines long, laid out as the editor leaves them: each label wrapped at the
    // question's edge, the answers below it moved clear. The answers' labels and the incorrect
    // message.
    fs::path MakeLongAnswerProject(const std::string& file, std::vector<wxRect>& labels, flashtest::QuestionSpots& spots,
                                   wxRect& wrong)
    {
        const fs::path path = m_dir / file;
        CKXProject project;
        EXPECT_EQ(project.Create(P(path), true, "Guide", wxString()), 0);
        project.SetSize(640, 480);
        auto* slide = new CKXSlide();
        slide->SetStoredDuration(2000);
        project.AddSlide(slide);
        spots = flashtest::AddQuestion(project, *slide, 200);
        auto* question = static_cast<CKXQuestionControl*>(slide->GetControls().back());
        std::vector<CKXControl*> parts;
        for (CKXControl* child : question->GetChildList())
            if (auto* answer = dynamic_cast<CKXAnswerControl*>(child))
                parts.push_back(answer->GetLabel());
        EXPECT_EQ(parts.size(), 4u);
        for (size_t k = 1; k < parts.size(); ++k) {
            CKXControl* longOne = parts[k];
            longOne->SetHtmlText("File names that the program writes next to the project when it saves the pictures "
                                 "of every slide, each one with its own extension");
            const wxRect outer = longOne->GetRect(), content = longOne->GetContentRect(true);
            int width = 0, height = 0;
            const int limit = question->GetRect().GetRight() - content.x - (outer.GetRight() - content.GetRight());
            EXPECT_TRUE(kxGetHTMLRenderClient().Measure(
                kxMakeHtmlDocument(longOne->GetDrawnHtmlText(), longOne->GetStyle().GetText()), width, height, limit,
                true));
            longOne->SetSize(wxSize(width + outer.width - content.width, height + outer.height - content.height));
            EXPECT_TRUE(kxLayOutAroundLabel(longOne));
        }
        for (const CKXControl* part : parts)
            labels.push_back(part->GetRect());
        for (CKXControl* child : question->GetChildList())
            if (child->GetId() == spots.wrongNote)
                wrong = child->GetRect();
        spots.choices.clear();
        for (CKXControl* child : question->GetChildList())
            if (auto* answer = dynamic_cast<CKXAnswerControl*>(child))
                spots.choices.push_back(answer->GetInput()->GetRect());
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    fs::path MakeProject(const std::string& file, flashtest::QuestionSpots* question = nullptr)
    {
        const fs::path path = m_dir / file;
        CKXProject project;
        EXPECT_EQ(project.Create(P(path), true, "Guide", wxString()), 0);
        if (question)
            project.SetSize(640, 480);
        else
            project.SetSize(320, 240);
        for (int i = 0; i < (question ? 1 : 3); ++i) {
            auto* slide = new CKXSlide();
            slide->SetStoredDuration(2000);
            project.AddSlide(slide);
            if (question) {
                *question = flashtest::AddQuestion(project, *slide, 200);
                slide->GetClosedCaption()->AddNode("Pick the right answer", 0, 2000, -1);
            }
        }
        EXPECT_EQ(project.Save(), 0);
        return path;
    }
};

// Under a window manager, which hands a clicked dialog the keyboard as a user's desktop does.
class FlashExportTyping : public FlashExportMenu
{
protected:
    void SetUp() override
    {
        m_wm = kxtest::StartWindowManager();
        ASSERT_TRUE(m_wm) << "openbox did not start";
        FlashExportMenu::SetUp();
    }
    void TearDown() override
    {
        FlashExportMenu::TearDown();
        m_wm.reset();
    }

    std::unique_ptr<kxtest::ChildProcess> m_wm;
};

} // namespace

TEST_F(FlashExportMenu, ExportFlashSimulationWritesTheMovieAndCancelKeepsTheDialog)
{
    // A name outside ASCII: the movie is "content.swf".
    CKestrixDoc* doc = Open(MakeProject("\xc3\x9c" "bung.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path out = m_dir / "\xc3\x9c" "bung" / "Flash";
    std::vector<wxString> opened;
    kxFlashExportHooks().openPage = [&](const wxString& page) { opened.push_back(page); };
    // A generator error would otherwise wait for an answer in a box of its own.
    kxFlashExportHooks().errorQuestion = [](const wxString& message, const wxString&) {
        ADD_FAILURE() << "the export reported: " << message;
        return 2;
    };

    // The dialog stays open while the real generator runs, which a loaded machine can make
    // take minutes.
    kxtest::UiScript first(std::chrono::minutes(5));
    first.Then(kxtest::UiScript::Settled([] { return FlashButton("Export"); }),
               [](kxtest::UiScript& s) { s.Click(FlashButton("Export")); });
    m_ui->answers = {wxYES}; // view the output
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Simulation", first, [] { return !Modal<CKXExportFlashDlg>(); }));
    EXPECT_TRUE(fs::exists(out / "content.swf"));
    EXPECT_TRUE(fs::exists(out / "demo.html"));
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().text, "Exported successfully.\nWould you like to view the output now?");
    EXPECT_EQ(m_ui->messages.back().caption, "Export To Flash Simulation");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].EndsWith("demo.html")) << opened[0];

    // The second run goes on until it is told to stop.
    bool stopped = false;
    kxFlashExportHooks().runExport = [&](CSWFGenerator&, CKXProject*, const wxString&, const wxString&,
                                         CKXProgressManager* progress) {
        for (int i = 0; i < 6000; ++i) {
            if (!progress->UpdateProgress(i % 100, "Exporting")) {
                stopped = true;
                return int(kxSWF_STOPPED);
            }
            wxMilliSleep(10);
        }
        return int(kxSWF_OK);
    };
    const size_t messages = m_ui->messages.size();
    bool keptOpen = false;
    m_ui->answers = {wxYES}; // overwrite content.swf
    kxtest::UiScript second;
    second.Then(kxtest::UiScript::Settled([] { return FlashButton("Export"); }),
                [](kxtest::UiScript& s) { s.Click(FlashButton("Export")); });
    second.Then(kxtest::UiScript::Settled([] {
                    wxButton* cancel = FlashButton("Cancel");
                    return cancel && cancel->IsShown() && cancel->IsEnabled() ? cancel : nullptr;
                }),
                [](kxtest::UiScript& s) { s.Click(FlashButton("Cancel")); });
    second.Then(kxtest::UiScript::Settled([&] {
                    wxButton* close = FlashButton("Close");
                    return stopped && close && close->IsEnabled() ? close : nullptr;
                }),
                [&](kxtest::UiScript& s) {
                    keptOpen = Modal<CKXExportFlashDlg>() != nullptr;
                    s.Click(FlashButton("Close"));
                });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Simulation", second, [] { return !Modal<CKXExportFlashDlg>(); }));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(keptOpen);
    ASSERT_EQ(m_ui->messages.size(), messages + 1) << "only the overwrite question";
    EXPECT_TRUE(m_ui->messages.back().text.EndsWith("already exists.\nDo you want to overwrite?"));
}

// A folder typed into Output, key by key, is taken as it is typed, with nothing said about
// folders that do not exist yet; the export goes there, and the dialog opened again proposes
// the folder beside the project once more.
TEST_F(FlashExportTyping, TheTypedOutputFolderIsTakenQuietlyAndTheDefaultProposedAgain)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    kxFlashExportHooks().openPage = [](const wxString&) {};
    kxFlashExportHooks().errorQuestion = [](const wxString& message, const wxString&) {
        ADD_FAILURE() << "the export reported: " << message;
        return 2;
    };
    const fs::path typed = m_dir / "elsewhere" / "lesson";
    const fs::path cwd = fs::current_path();
    kxtest::ScopedCapture logged;
    wxString shown;
    kxtest::UiScript script(std::chrono::minutes(5));
    script.Then(kxtest::UiScript::Settled(OutputField), [](kxtest::UiScript& s) { s.Click(OutputField()); });
    script.Then([] { return OutputField() && wxWindow::FindFocus() == OutputField(); },
                [](kxtest::UiScript& s) { s.Xdotool({"key", "ctrl+a", "BackSpace"}); });
    script.Then([] { return OutputField()->GetValue().empty(); },
                [&](kxtest::UiScript& s) { s.Xdotool({"type", "--delay", "30", typed.string()}); });
    script.Then(kxtest::UiScript::Settled([] { return FlashButton("Export"); }), [&](kxtest::UiScript& s) {
        shown = OutputField()->GetValue();
        s.Click(FlashButton("Export"));
    });
    m_ui->answers = {wxNO}; // do not view the output
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Simulation", script, [] { return !Modal<CKXExportFlashDlg>(); }));
    EXPECT_EQ(shown, P(typed));
    EXPECT_TRUE(fs::exists(typed / "guide.swf"));
    for (const auto& record : logged.log.records)
        EXPECT_GT(record.level, wxLOG_Warning) << record.msg;
    EXPECT_EQ(fs::current_path(), cwd) << "the working folder is left alone";

    wxString proposed;
    kxtest::UiScript again;
    again.Then(kxtest::UiScript::Settled([] { return FlashButton("Close"); }), [&](kxtest::UiScript& s) {
        proposed = OutputField()->GetValue();
        s.Click(FlashButton("Close"));
    });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Simulation", again, [] { return !Modal<CKXExportFlashDlg>(); }));
    EXPECT_EQ(proposed, P(m_dir / "guide" / "Flash") + "/");
}

// The Standard template enters by the demonstration page: exported without that mode, the
// output is shown by the first launch page written, not by a page that is not there.
TEST_F(FlashExportMenu, WithoutTheDemonstrationTheOutputIsShownByTheFirstPageWritten)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    std::vector<wxString> opened;
    kxFlashExportHooks().openPage = [&](const wxString& page) { opened.push_back(page); };
    kxFlashExportHooks().openFolder = [&](const wxString& folder) { opened.push_back(folder); };
    kxFlashExportHooks().errorQuestion = [](const wxString& message, const wxString&) {
        ADD_FAILURE() << "the export reported: " << message;
        return 2;
    };
    kxtest::UiScript script(std::chrono::minutes(5));
    script.Then(kxtest::UiScript::Settled([] { return FlashMode("Demonstration"); }),
                [](kxtest::UiScript& s) { s.Click(FlashMode("Demonstration")); });
    script.Then(kxtest::UiScript::Settled([]() -> wxWindow* {
                    wxCheckBox* demo = FlashMode("Demonstration");
                    return demo && !demo->GetValue() ? FlashButton("Export") : nullptr;
                }),
                [](kxtest::UiScript& s) { s.Click(FlashButton("Export")); });
    m_ui->answers = {wxYES}; // view the output
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Simulation", script, [] { return !Modal<CKXExportFlashDlg>(); }));
    const fs::path out = m_dir / "guide" / "Flash";
    EXPECT_FALSE(fs::exists(out / "demo.html"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].utf8_string(), (out / "tutorial.html").string());
}

TEST_F(FlashExportMenu, SettingsOpensTheTemplateParametersWithTheirPreview)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj"));
    ASSERT_NE(doc, nullptr);
    Idle();
    const auto editor = [] { return Modal<CKXFlashTemplateParamsEditorDlg>(); };
    wxString title;
    wxString previewDir;
    kxtest::UiScript script(std::chrono::minutes(5));
    script.Then(kxtest::UiScript::Settled([] { return FlashButton("Settings..."); }),
                [](kxtest::UiScript& s) { s.Click(FlashButton("Settings...")); });
    // The preview is built on the editor's first idle time; OK once it is there.
    script.Then(kxtest::UiScript::Settled([&]() -> wxWindow* {
                    CKXFlashTemplateParamsEditorDlg* dialog = editor();
                    return dialog && !dialog->GetPreviewDir().empty() ? dialog->FindWindow(wxID_OK) : nullptr;
                }),
                [&](kxtest::UiScript& s) {
                    title = editor()->GetTitle();
                    previewDir = editor()->GetPreviewDir();
                    s.Click(editor()->FindWindow(wxID_OK));
                });
    script.Then(kxtest::UiScript::Settled([&]() -> wxWindow* { return editor() ? nullptr : FlashButton("Close"); }),
                [](kxtest::UiScript& s) { s.Click(FlashButton("Close")); });
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Simulation", script, [] { return !Modal<CKXExportFlashDlg>(); }));
    EXPECT_EQ(title, "Template Parameters");
    EXPECT_TRUE(fs::exists(fs::path(previewDir.utf8_string()) / "preview.swf")) << previewDir;
    // OK stored the template's values in the project.
    const wxJSONValue stored =
        doc->GetProject()->GetConfigsTable()->GetJSONValue("export.flash.template.params.9b2e4f10-6c3a-4d8e-8f51-2a7c0d4e9b13");
    EXPECT_TRUE(stored.IsObject());
}

// A project with a question, exported with the dialog's own settings, played on its practice
// page as a learner plays it: a wrong pick shows the incorrect message and earns nothing, the
// right one earns the question's points, and the movie ends passed. On its tutorial page the
// caption is drawn while the question waits, the wrong pick shows the incorrect message, the
// right one the correct message alone, and the end box's Restart plays it again.
TEST_F(FlashExportMenu, ExportedQuestionIsAnsweredAndScoredInTheBrowser)
{
    if (!flashtest::CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    flashtest::QuestionSpots question;
    CKestrixDoc* doc = Open(MakeProject("quiz.lwproj", &question));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(question.choices.size(), 4u);
    ASSERT_TRUE(question.correct[0] && !question.correct[1]);
    Idle();
    kxFlashExportHooks().openPage = [](const wxString&) {};
    kxFlashExportHooks().errorQuestion = [](const wxString& message, const wxString&) {
        ADD_FAILURE() << "the export reported: " << message;
        return 2;
    };
    kxtest::UiScript script(std::chrono::minutes(5));
    script.Then(kxtest::UiScript::Settled([] { return FlashButton("Export"); }),
                [](kxtest::UiScript& s) { s.Click(FlashButton("Export")); });
    m_ui->answers = {wxNO}; // do not view the output
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Simulation", script, [] { return !Modal<CKXExportFlashDlg>(); }));
    const fs::path out = m_dir / "quiz" / "Flash";
    ASSERT_TRUE(fs::exists(out / "practice.html"));

    const auto shows = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") >= 0"; };
    const auto hides = [](int id) { return "s.shown.indexOf(" + std::to_string(id) + ") < 0"; };
    using flashtest::Centre;
    const std::string steps =
        "{\"until\":\"s.slide === 0 && s.state === 'waiting' && " + hides(question.wrongNote) + " && " +
        hides(question.correctNote) + "\"},"
        "{\"click\":" + Centre(question.choices[1]) + "},{\"click\":" + Centre(question.submit) + "},"
        "{\"until\":\"" + shows(question.wrongNote) + " && " + hides(question.correctNote) + " && s.score === 0\"},"
        "{\"click\":" + Centre(question.choices[0]) + "},{\"click\":" + Centre(question.submit) + "},"
        "{\"until\":\"s.state === 'ended' && s.passed === true && s.score === 10 && s.max === 10\"}";
    EXPECT_EQ(flashtest::Play(m_dir.Path(), "{\"out\":\"" + out.string() + "\"}", "out/practice.html", false, steps), "ok\n");

    const std::string tutorial =
        "{\"until\":\"s.slide === 0 && s.state === 'waiting'\"},"
        "{\"ink\":\"s.caption && s.caption.slice(1, 5)\",\"min\":40},"
        "{\"click\":" + Centre(question.choices[1]) + "},{\"click\":" + Centre(question.submit) + "},"
        "{\"until\":\"s.state === 'waiting' && " + shows(question.wrongNote) + "\"},"
        "{\"click\":" + Centre(question.choices[0]) + "},{\"click\":" + Centre(question.submit) + "},"
        "{\"seen\":\"" + shows(question.correctNote) + " && " + hides(question.wrongNote) + "\"},"
        "{\"until\":\"s.state === 'ended' && s.shown.length === 0 && s.end && s.end.kind === 'end'\"},"
        "{\"click\":\"s.end.buttons.Restart\"},"
        "{\"until\":\"s.slide === 0 && s.state === 'waiting' && s.end === null && " + hides(question.wrongNote) + "\"}";
    EXPECT_EQ(flashtest::Play(m_dir.Path(), "{\"out\":\"" + out.string() + "\"}", "out/tutorial.html", false, tutorial),
              "ok\n");
}

// A question with two-line answers, exported through Export > Flash Simulation and read back
// from the movie the learner plays in Chromium: each long answer's second line is drawn and
// nothing of it lies in the gap above the next answer; a wrong pick's "Sorry" shows where it
// covers no answer.
TEST_F(FlashExportMenu, TwoLineAnswersAreDrawnWholeApartAndClearOfTheSorry)
{
    if (!flashtest::CanPlay())
        GTEST_SKIP() << "needs node, Chromium and `npm ci` in tests/templates/html5";
    std::vector<wxRect> labels;
    flashtest::QuestionSpots question;
    wxRect wrong;
    CKestrixDoc* doc = Open(MakeLongAnswerProject("answers.lwproj", labels, question, wrong));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(labels.size(), 4u);
    Idle();
    kxFlashExportHooks().openPage = [](const wxString&) {};
    kxFlashExportHooks().errorQuestion = [](const wxString& message, const wxString&) {
        ADD_FAILURE() << "the export reported: " << message;
        return 2;
    };
    kxtest::UiScript script(std::chrono::minutes(5));
    script.Then(kxtest::UiScript::Settled([] { return FlashButton("Export"); }),
                [](kxtest::UiScript& s) { s.Click(FlashButton("Export")); });
    m_ui->answers = {wxNO};
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Flash Simulation", script, [] { return !Modal<CKXExportFlashDlg>(); }));
    const fs::path out = m_dir / "answers" / "Flash";
    ASSERT_TRUE(fs::exists(out / "practice.html"));

    const auto rect = [](const wxRect& r) {
        return "\"[" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height) + "]\"";
    };
    std::string steps = "{\"until\":\"s.slide === 0 && s.state === 'waiting'\"}";
    for (size_t i = 0; i < labels.size(); ++i) {
        const wxRect& r = labels[i];
        // Drawn; a long one with its second line.
        steps += ",{\"ink\":" + rect(r) + ",\"min\":20}";
        if (i > 0)
            steps += ",{\"ink\":" + rect(wxRect(r.x, r.y + r.height / 2, r.width, r.height / 2)) + ",\"min\":20}";
        // Nothing between it and the next answer.
        if (i + 1 < labels.size()) {
            ASSERT_GT(labels[i + 1].y, r.GetBottom() + 5) << "answer " << i + 2 << " lies on answer " << i + 1;
            steps += ",{\"ink\":" + rect(wxRect(r.x, r.GetBottom() + 1, r.width, labels[i + 1].y - r.GetBottom() - 1)) +
                     ",\"min\":0,\"max\":0}";
        }
    }
    // A wrong pick submitted: the message shows, drawn where it lies.
    steps += ",{\"click\":" + flashtest::Centre(question.choices[1]) + "},{\"click\":" +
             flashtest::Centre(question.submit) + "},{\"until\":\"s.shown.indexOf(" + std::to_string(question.wrongNote) +
             ") >= 0\"},{\"ink\":" + rect(wrong) + ",\"min\":20}";
    EXPECT_EQ(flashtest::Play(m_dir.Path(), "{\"out\":\"" + out.string() + "\"}", "out/practice.html", false, steps),
              "ok\n");
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_FALSE(wrong.Intersects(labels[i]))
            << "the incorrect message " << wrong.x << "," << wrong.y << " " << wrong.width << "x" << wrong.height
            << " over answer " << i + 1 << " " << labels[i].x << "," << labels[i].y << " " << labels[i].width << "x"
            << labels[i].height;
}
