// The Flash export dialog on a real X server with real project files: the template list and
// its fall-backs, the proposals it makes from the project, the pass value's range, and the
// export run with a stand-in generator that Cancel and Close reach while it runs.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/utils.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "document/kxdocumentui.h"
#include "export/flash/dialogs/kxexportflashdlg.h"
#include "export/flash/swfgenerator.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

// Registered during static initialisation, so it is in place before main runs the tests.
// GoogleTest takes ownership and deletes it.
const auto* const kFlashDlgEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

const fs::path kStandard = fs::path(PELLORA_TEMPLATES_DIR) / "flash" / "Standard.mftpl";

wxString FlashDlgP(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Answers the program's messages without opening a box, which would wait for a user. Each text is
// kept in order, so a test can check what was said or that nothing was.
class FlashDlgUI : public KXDocumentUI
{
public:
    int Message(const wxString& text, const wxString&, long style, wxWindow*) override
    {
        messages.push_back(text);
        return (style & wxYES_NO) ? answer : wxOK;
    }
    wxWindow* GetMainWindow() override { return mainWindow; }
    std::vector<wxString> messages;
    int answer = wxNO;
    wxWindow* mainWindow = nullptr;
};

// The dialog with its controls in reach of the tests.
class FlashDlg : public CKXExportFlashDlg
{
public:
    using CKXExportFlashDlg::CKXExportFlashDlg;
    using CKXExportFlashDlg::m_cancelButton;
    using CKXExportFlashDlg::m_closeButton;
    using CKXExportFlashDlg::m_conditionChoice;
    using CKXExportFlashDlg::m_conditionValueSpin;
    using CKXExportFlashDlg::m_exportButton;
    using CKXExportFlashDlg::m_maxTimeSpin;
    using CKXExportFlashDlg::m_outputDirPicker;
    using CKXExportFlashDlg::m_templateChoice;
};

// Delivers the event straight to the control's handler and returns when that handler has finished.
// A click on Export therefore covers the entire export, and the lines after it see the result.
void FlashDlgClick(wxWindow* button, wxEventType type = wxEVT_BUTTON)
{
    wxCommandEvent click(type, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

class FlashExportDialog : public testing::Test
{
protected:
    // Sets up the configuration, then the message recorder, then a folder with two packages, and
    // the export hooks last because they refer to that folder.
    void SetUp() override
    {
        // SetActiveTarget hands back the previous target and leaves it to the caller, hence the
        // delete. Logging to stderr keeps an error from opening a window in the middle of a test.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        auto ui = std::make_unique<FlashDlgUI>();
        m_ui = ui.get();
        kxSetDocumentUI(std::move(ui));
        m_templates = m_dir / "flash";
        fs::create_directories(m_templates);
        fs::copy_file(kStandard, m_templates / "Standard.mftpl");
        // The same package under a name that sorts ahead of Standard, so that merely selecting the
        // first entry would not pass for the fall-back.
        fs::copy_file(kStandard, m_templates / "Alpha.mftpl");
        KXFlashExportHooks& hooks = kxFlashExportHooks();
        hooks = KXFlashExportHooks();
        hooks.templatesFolder = FlashDlgP(m_templates);
        hooks.openPage = [this](const wxString& page) { m_opened.push_back(page); };
        hooks.openFolder = [this](const wxString& folder) { m_opened.push_back(folder); };
    }
    // The hooks go first, because their lambdas hold this fixture. The projects are closed while
    // the message recorder and the configuration still exist; m_ui must not be used once the
    // recorder is replaced.
    void TearDown() override
    {
        kxFlashExportHooks() = KXFlashExportHooks();
        for (auto& project : m_projects)
            project->Close(false);
        m_projects.clear();
        kxSetDocumentUI(nullptr);
        KXSingleton<KXConfig>::DestroyInstance();
    }
    // A project of slides of the given durations in milliseconds.
    CKXProject* MakeProject(const std::string& file, std::vector<int> durations)
    {
        auto project = std::make_unique<CKXProject>();
        EXPECT_EQ(project->Create(FlashDlgP(m_dir / file), false, "Course", wxString()), 0);
        project->SetSize(320, 240);
        for (int ms : durations) {
            auto* slide = new CKXSlide();
            slide->SetStoredDuration(ms);
            project->AddSlide(slide);
        }
        m_projects.push_back(std::move(project));
        return m_projects.back().get();
    }
    // A stand-in generator: reports progress until it is told to stop, or reaches 100.
    // clickAt names a button the user presses at step 3.
    void RunUntilStopped(wxWindow* clickAt)
    {
        // Replaces whatever runExport held. Without a stop the loop makes 101 progress calls with
        // 10 ms after each, about a second in total.
        kxFlashExportHooks().runExport = [this, clickAt](CSWFGenerator&, CKXProject*, const wxString& folder,
                                                         const wxString& file, CKXProgressManager* progress) {
            // Joined without a separator, so the recorded path is right only when the dialog
            // passes a folder that ends in one.
            m_runs.push_back(folder + file);
            for (int step = 0; step <= 100; ++step) {
                // The click is queued rather than made here, so it is handled when the program
                // next dispatches events, as a real one would be. Step 3 places it after the
                // export has begun, and the stop shows as a false return from UpdateProgress.
                if (step == 3 && clickAt)
                    wxTheApp->CallAfter([clickAt] { FlashDlgClick(clickAt); });
                if (!progress->UpdateProgress(step, "Exporting"))
                    return int(kxSWF_STOPPED);
                wxMilliSleep(10);
            }
            return int(kxSWF_OK);
        };
    }

    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    fs::path m_templates;
    FlashDlgUI* m_ui = nullptr;
    std::vector<std::unique_ptr<CKXProject>> m_projects;
    std::vector<wxString> m_opened;
    std::vector<wxString> m_runs;
};

} // namespace

TEST_F(FlashExportDialog, TheTemplateListFallsBackToStandardAndWithoutPackagesExportAsksForOne)
{
    CKXProject* project = MakeProject("course.lwproj", {1000});
    project->GetConfigsTable()->SetString("export.flash.template.name", "Gone");
    {
        FlashDlg dlg(project, nullptr);
        dlg.InitDialog();
        EXPECT_EQ(dlg.m_templateChoice->GetCount(), 2u);
        EXPECT_EQ(dlg.m_templateChoice->GetStringSelection(), "Standard");
        EXPECT_TRUE(dlg.GetTemplate().IsOpen());
    }
    project->GetConfigsTable()->SetString("export.flash.template.name", "alpha");
    {
        FlashDlg dlg(project, nullptr);
        dlg.InitDialog();
        EXPECT_EQ(dlg.m_templateChoice->GetStringSelection(), "Alpha") << "names compare without case";
    }
    fs::remove_all(m_templates);
    // The folder exists again but is empty, which is the case without packages rather than that of
    // a missing folder.
    fs::create_directories(m_templates);
    FlashDlg dlg(project, nullptr);
    dlg.InitDialog();
    EXPECT_EQ(dlg.m_templateChoice->GetCount(), 0u);
    FlashDlgClick(dlg.m_exportButton);
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0], "Please select a valid template");
    EXPECT_TRUE(m_runs.empty());
}

TEST_F(FlashExportDialog, TheTestTimeLimitIsTwiceTheRunningTime)
{
    struct Case
    {
        int totalMs;
        int minutes;
    };
    // Ten minutes double to 20, and 90000 ms to exactly 3. Twice 29999 ms is 59998 ms, just short
    // of a minute, and gives 1; a running time of zero also gives 1, so the limit does not drop to
    // nothing.
    for (const Case& c : {Case{10 * 60000, 20}, Case{29999, 1}, Case{0, 1}, Case{90000, 3}})
        EXPECT_EQ(CKXExportFlashDlg::ProposedMaxTestMinutes(c.totalMs), c.minutes) << c.totalMs;
    CKXProject* project = MakeProject("ten.lwproj", {4 * 60000, 6 * 60000});
    FlashDlg dlg(project, nullptr);
    dlg.InitDialog();
    EXPECT_EQ(dlg.m_maxTimeSpin->GetValue(), 20);
}

TEST_F(FlashExportDialog, ThePassValueFollowsTheRangeOfItsCondition)
{
    FlashDlg dlg(MakeProject("course.lwproj", {1000}), nullptr);
    dlg.InitDialog();
    ASSERT_EQ(dlg.m_conditionValueSpin->GetValue(), 80);
    dlg.m_conditionChoice->SetStringSelection("Points gained");
    // Selecting by program sends no event in wxWidgets, so the choice event is sent by hand to
    // make the dialog adjust the range.
    FlashDlgClick(dlg.m_conditionChoice, wxEVT_CHOICE);
    EXPECT_EQ(dlg.m_conditionValueSpin->GetValue(), 80);
    EXPECT_EQ(dlg.m_conditionValueSpin->GetMax(), 100000);
    dlg.m_conditionValueSpin->SetValue(5000);
    dlg.m_conditionChoice->SetSelection(0);
    FlashDlgClick(dlg.m_conditionChoice, wxEVT_CHOICE);
    // 5000 does not fit the range that ends at 100, so it is brought down to that end.
    EXPECT_EQ(dlg.m_conditionValueSpin->GetValue(), 100);
    EXPECT_EQ(dlg.m_conditionValueSpin->GetMax(), 100);
}

TEST_F(FlashExportDialog, TheMovieIsNamedAfterTheProjectUnlessThatNameIsNotAscii)
{
    EXPECT_EQ(CKXExportFlashDlg::MovieFileName("/p/Guide 2.lwproj"), "Guide 2.swf");
    EXPECT_EQ(CKXExportFlashDlg::MovieFileName(wxString::FromUTF8("/p/Kurs-\xc3\xbc.lwproj")), "content.swf");

    RunUntilStopped(nullptr);
    // The project name is UTF-8 outside ASCII. The folder proposed below keeps that name, while
    // the movie is called content.swf.
    CKXProject* project = MakeProject("\xe6\x95\x99\xe7\xa8\x8b.lwproj", {1000, 1000, 1000});
    FlashDlg dlg(project, nullptr);
    dlg.InitDialog();
    const fs::path expected = m_dir.Path() / "\xe6\x95\x99\xe7\xa8\x8b" / "Flash";
    EXPECT_EQ(dlg.m_outputDirPicker->GetPath(), FlashDlgP(expected) + "/");
    m_ui->answer = wxYES;
    FlashDlgClick(dlg.m_exportButton);
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0], FlashDlgP(expected / "content.swf"));
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back(), "Exported successfully.\nWould you like to view the output now?");
    EXPECT_FALSE(dlg.IsShown()) << "a successful export closes the dialog";
    // The options went into both stores; the project counts as changed.
    const wxString stored = KXConfig::Get()->GetConfigTable()->GetString("export.flash.options", wxString());
    // Checked first because a missing key reads as an empty text in both stores, and the
    // comparison below would then pass with nothing saved.
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(project->GetConfigsTable()->GetString("export.flash.options", wxString()), stored);
    EXPECT_EQ(project->GetConfigsTable()->GetString("export.flash.template.name", wxString()), "Standard");
    EXPECT_TRUE(project->IsModified());
}

TEST_F(FlashExportDialog, CancelStopsTheExportAndKeepsTheDialogCloseStopsAndCloses)
{
    CKXProject* project = MakeProject("course.lwproj", {1000, 1000, 1000});
    FlashDlg dlg(project, nullptr);
    dlg.InitDialog();
    // The dialog must be visible beforehand, or the later checks of IsShown would say nothing
    // about Cancel or Close.
    dlg.Show();
    RunUntilStopped(dlg.m_cancelButton);
    FlashDlgClick(dlg.m_exportButton);
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_TRUE(dlg.IsShown());
    EXPECT_FALSE(dlg.IsExporting());
    EXPECT_TRUE(dlg.m_exportButton->IsEnabled()) << "idle again";
    EXPECT_FALSE(dlg.m_cancelButton->IsShown());
    EXPECT_TRUE(m_ui->messages.empty()) << "a stopped export says nothing";

    // Replaces the hook with one that presses Close. m_runs keeps the first run, hence the count
    // of 2 below.
    RunUntilStopped(dlg.m_closeButton);
    FlashDlgClick(dlg.m_exportButton);
    ASSERT_EQ(m_runs.size(), 2u);
    EXPECT_FALSE(dlg.IsShown());
    EXPECT_TRUE(m_ui->messages.empty());
}

TEST_F(FlashExportDialog, AnExistingMovieIsReplacedOnlyWhenTheAuthorAgrees)
{
    RunUntilStopped(nullptr);
    CKXProject* project = MakeProject("course.lwproj", {1000});
    // The place the dialog proposes for course.lwproj: a folder named after the project, Flash
    // below it, and the movie under the project's name.
    const fs::path movie = m_dir.Path() / "course" / "Flash" / "course.swf";
    fs::create_directories(movie.parent_path());
    { std::FILE* f = std::fopen(movie.c_str(), "w"); std::fclose(f); }
    FlashDlg dlg(project, nullptr);
    dlg.InitDialog();
    m_ui->answer = wxNO;
    FlashDlgClick(dlg.m_exportButton);
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0], FlashDlgP(movie) + " already exists.\nDo you want to overwrite?");
    EXPECT_TRUE(m_runs.empty());
    EXPECT_TRUE(fs::exists(movie));
    m_ui->answer = wxYES;
    FlashDlgClick(dlg.m_exportButton);
    EXPECT_EQ(m_runs.size(), 1u);
    // The runExport hook writes no file, so a movie still present here would be the old one.
    EXPECT_FALSE(fs::exists(movie)) << "removed before the run";
}

TEST_F(FlashExportDialog, TheGeneratorsStepsShowInTheMainWindowsStatusBar)
{
    auto* main = new wxFrame(nullptr, wxID_ANY, "Pellora");
    main->CreateStatusBar(2);
    main->SetStatusText("Ready", 0);
    m_ui->mainWindow = main;
    std::vector<wxString> seen;
    // Captures by reference, which works because the hook runs inside the click below while these
    // locals exist. The status bar is read right after each update, while the export is still
    // running.
    kxFlashExportHooks().runExport = [&](CSWFGenerator&, CKXProject*, const wxString&, const wxString&,
                                         CKXProgressManager* progress) {
        progress->UpdateStatus("Writing slide 2 of 3");
        seen.push_back(main->GetStatusBar()->GetStatusText(0));
        progress->UpdateStatus(wxString());
        seen.push_back(main->GetStatusBar()->GetStatusText(0));
        // Ending as stopped avoids the question that follows a successful export.
        return int(kxSWF_STOPPED);
    };
    CKXProject* project = MakeProject("course.lwproj", {1000});
    FlashDlg dlg(project, nullptr);
    dlg.InitDialog();
    FlashDlgClick(dlg.m_exportButton);
    EXPECT_EQ(seen, (std::vector<wxString>{"Writing slide 2 of 3", "Writing slide 2 of 3"}))
        << "an empty status leaves the last one standing";
    // The recorder must forget the frame before it is destroyed, since dlg lives on to the end of
    // the scope.
    m_ui->mainWindow = nullptr;
    main->Destroy();
}
