// The export dialog on a real X server with real project files and a real generator thread:
// its pages, what "Close" stores, the checks before an export, the offer after it, and the
// collection run row after row. Launches and messages are recorded, never shown.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "document/kxdocumentui.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "export/html5/dialogs/kxajaxgeneratordlg.h"
#include "export/html5/kxajaxoptions.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/resources/kxwavecache.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"
#include "tests/support/xtesthelpers.h"

namespace fs = std::filesystem;

namespace {

// The pointer exists so that its initializer runs before main, which registers the environment
// ahead of RUN_ALL_TESTS. GoogleTest owns the object and deletes it, so nothing here may free it.
const auto* const kExpDlgEnv =
    testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment(kxtest::GuiOptions{.graphics = true}));

// The path's bytes are read as UTF-8 whatever the current locale is, so a name outside ASCII
// survives the trip into wxWidgets.
wxString ExpDlgP(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Records every message; answers questions with the given answer.
class ExpDlgUI : public KXDocumentUI
{
public:
    // wxYES_NO is wxYES and wxNO together, so a style with either bit counts as a question and
    // gets the preset answer. Any other message gets wxOK, and the call returns at once instead of
    // blocking the test.
    int Message(const wxString& text, const wxString&, long style, wxWindow*) override
    {
        messages.push_back(text);
        return (style & wxYES_NO) ? answer : wxOK;
    }
    std::vector<wxString> messages;
    // Yes is the default, so a successful export goes on to open its output through the hooks;
    // tests that want nothing opened set wxNO before exporting.
    int answer = wxYES;
};

// A package whose player page becomes one page per mode, the entry page "demo.html" among them.
void ExpDlgMakeTemplate(const fs::path& path)
{
    // The entry "demo.html" is not among the listed files: it has to come out of processing
    // kxplayer.html. That is why an export without the demonstration mode leaves no entry page to
    // open.
    const std::string manifest =
        "{\"template\":{\"name\":\"Standard\",\"uuid\":\"5b0e3c1a-2f4d-4a8e-9c71-0d2e6f8a9b13\",\"entry\":\"demo.html\"},"
        "\"params\":[],\"files\":[{\"src\":\"kxplayer.html\",\"dest\":\"kxplayer.html\",\"type\":\"text\",\"action\":\"process\"}],"
        "\"presets\":[]}";
    const std::string page = "<html><head><title>{$name}</title>{$scorm_api_wrapper}</head><body>{$width}</body></html>";
    fs::create_directories(path.parent_path());
    // Declared before the zip stream because the zip stream writes through it; destruction in
    // reverse order keeps it alive until the archive is done.
    wxFileOutputStream file(ExpDlgP(path));
    wxZipOutputStream zip(file);
    zip.PutNextEntry("manifest.json");
    zip.Write(manifest.data(), manifest.size());
    zip.PutNextEntry("kxplayer.html");
    zip.Write(page.data(), page.size());
    // Closing writes the zip's central directory, by which readers find the entries.
    zip.Close();
}

// Runs the event loop by hand until the predicate holds. Events posted by the generator thread are
// handled inside Yield, so waiting without it would leave an export unfinished forever. The
// predicate is tested before the deadline, so a condition that comes true during the last sleep
// still counts; false means the time ran out.
template <class Pred>
bool ExpDlgPumpUntil(Pred pred, std::chrono::seconds timeout = std::chrono::seconds(90))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // The argument true makes a nested call return quietly instead of raising wxWidgets'
        // assertion about recursive yields.
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

std::vector<wxString> ExpDlgTabs(const CKXAjaxGeneratorDlg& dlg)
{
    std::vector<wxString> tabs;
    for (size_t i = 0; i < dlg.GetNotebook()->GetPageCount(); ++i)
        tabs.push_back(dlg.GetNotebook()->GetPageText(i));
    return tabs;
}

// Delivers the click straight to the button's handler, from where it can travel up to the dialog.
// It is synchronous: the handler has finished when this returns. It also ignores whether the
// button is enabled, so a test that cares about that must check IsEnabled itself.
void ExpDlgClick(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

class ExportDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // SetActiveTarget hands back the previous target, which the caller must delete. Logging to
        // stderr keeps wxWidgets from opening a log window that would wait for a user.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs, so TearDown has
        // to cope with a fixture that is only partly built.
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        auto ui = std::make_unique<ExpDlgUI>();
        // The plain pointer is taken before ownership moves away on the next line; the tests read
        // the recorded messages and set the answer through it.
        m_ui = ui.get();
        kxSetDocumentUI(std::move(ui));
        m_templates = m_dir / "templates";
        ExpDlgMakeTemplate(m_templates / "html5" / "Standard.mwt");
        KXAjaxExportHooks& hooks = CKXAjaxGeneratorDlg::Hooks();
        // Hooks() returns one shared object, so it is reset first and then filled; a hook left by
        // an earlier test cannot leak into this one.
        hooks = KXAjaxExportHooks();
        hooks.templatesRoot = ExpDlgP(m_templates);
        // Both lambdas capture the fixture, which is why TearDown has to replace the hooks before
        // the fixture goes away.
        hooks.openPage = [this](const wxString& url) {
            m_pages.push_back(url);
            return true;
        };
        hooks.openFolder = [this](const wxString& folder) {
            m_folders.push_back(folder);
            return true;
        };
        // The tests depend on both the place and the name: relative output folders resolve beside
        // this file, and "Course" turns up later as the SCORM organization title.
        ASSERT_EQ(m_project.Create(ExpDlgP(m_dir / "course.lwproj"), false, "Course", wxString()), 0);
        m_project.SetSize(320, 240);
        m_project.AddSlide(new CKXSlide());
        m_project.AddSlide(new CKXSlide());
    }
    void TearDown() override
    {
        // Drops the lambdas that point into this fixture before anything they use is torn down.
        CKXAjaxGeneratorDlg::Hooks() = KXAjaxExportHooks();
        // Exports pause the wave cache, which starts its decode thread; end it before exit.
        KXSingleton<KXWaveCache>::DestroyInstance();
        // The project closes while the document UI and the configuration still exist; both are
        // taken down after it.
        m_project.Close(false);
        kxSetDocumentUI(nullptr);
        KXSingleton<KXConfig>::DestroyInstance();
    }
    // A saved project file with two slides.
    fs::path SavedProject(const std::string& name)
    {
        // List projects live in their own subfolder, apart from the fixture's open project, so
        // default output paths derived from the list can be told from those beside course.lwproj.
        const fs::path path = m_dir / "list" / name;
        fs::create_directories(path.parent_path());
        CKXProject project;
        // EXPECT is used because a fatal ASSERT needs a function returning void, and this one
        // returns the path.
        EXPECT_EQ(project.Create(ExpDlgP(path), false, wxString::FromUTF8(name), wxString()), 0);
        project.SetSize(200, 100);
        project.AddSlide(new CKXSlide());
        project.AddSlide(new CKXSlide());
        EXPECT_EQ(project.Save(), 0);
        // Closed before the path is handed out, so the dialog under test works from the saved file
        // and not from a project still open here.
        project.Close(false);
        return path;
    }
    // The same key is used in a project's own table and in the program-wide one, so one helper
    // reads either and the two results can be compared directly.
    wxJSONValue Stored(CKXConfigsTableMan* table) const { return table->GetJSONValue("export.html5.options"); }
    // Exports and waits until the dialog is idle again.
    void ExportAndWait(CKXAjaxGeneratorDlg& dlg)
    {
        // The click handler has already switched the state to exporting when it returns, so the
        // wait cannot end before the run begins. A refused export stays idle and ends the wait at
        // once, so callers must check the outcome themselves. The ASSERT leaves this helper only,
        // not the calling test.
        ExpDlgClick(dlg.GetExportButton());
        ASSERT_TRUE(ExpDlgPumpUntil([&] { return dlg.GetExportState() == CKXAjaxGeneratorDlg::kStateIdle; }))
            << "the export never ended";
    }

    // Members are destroyed in reverse order, so both temporary locations, declared first, outlast
    // the project that has its file in them.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    fs::path m_templates;
    ExpDlgUI* m_ui = nullptr;
    CKXProject m_project;
    std::vector<wxString> m_pages;
    std::vector<wxString> m_folders;
};

} // namespace

TEST_F(ExportDialog, TabsFollowTheKindOfExportAndTheFirstOneIsShown)
{
    {
        // The third argument adds the "Handbook" page and the list constructor adds "Projects": a
        // single project without the handbook shows three tabs, a handbook collection five.
        CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
        EXPECT_EQ(ExpDlgTabs(dlg), (std::vector<wxString>{"General", "Advanced", "Misc"}));
        EXPECT_EQ(dlg.GetNotebook()->GetSelection(), 0);
        EXPECT_EQ(dlg.GetTemplateChoice()->GetStringSelection(), "Standard");
        EXPECT_TRUE(dlg.GetTemplate().IsOpen());
    }
    wxArrayString paths;
    paths.Add(ExpDlgP(SavedProject("a.lwproj")));
    paths.Add(ExpDlgP(SavedProject("b.lwproj")));
    CKXAjaxGeneratorDlg dlg(paths, true, true, nullptr);
    EXPECT_EQ(ExpDlgTabs(dlg), (std::vector<wxString>{"Handbook", "Projects", "General", "Advanced", "Misc"}));
    EXPECT_EQ(dlg.GetNotebook()->GetPageText(dlg.GetNotebook()->GetSelection()), "Handbook");
    EXPECT_EQ(dlg.GetProjectList()->GetItemCount(), 2);
    // With no location typed, the suggestion lies beside the listed files, here
    // list/Handbook-Collection.
    EXPECT_EQ(dlg.GetOutputPicker()->GetPath(), ExpDlgP(m_dir / "list" / "Handbook-Collection"));
}

// The three buttons of the "Projects" page wear the program's own icons, in both states.
TEST_F(ExportDialog, TheProjectsButtonsShowTheProgramsIcons)
{
    wxArrayString paths;
    paths.Add(ExpDlgP(SavedProject("a.lwproj")));
    CKXAjaxGeneratorDlg dlg(paths, true, false, nullptr);
    // Walks the window tree with an explicit stack and picks the button by its tooltip. It yields
    // null when none matches, which the loop below asserts before using the button.
    const auto button = [&](const wxString& tip) -> wxButton* {
        std::vector<wxWindow*> pending{&dlg};
        while (!pending.empty()) {
            wxWindow* w = pending.back();
            pending.pop_back();
            if (auto* b = dynamic_cast<wxButton*>(w); b && b->GetToolTipText() == tip)
                return b;
            for (wxWindow* child : w->GetChildren())
                pending.push_back(child);
        }
        return nullptr;
    };
    // Sizes must match first. Then each pixel must be visible in both images or in neither, and
    // visible ones must have equal RGB bytes. The colour under a fully transparent pixel is
    // ignored, because it cannot be seen and a bitmap conversion may change it. Alpha 128 and 255
    // both count as visible.
    const auto samePicture = [](const wxBitmap& shown, const wxString& file) {
        const wxImage expected(file, wxBITMAP_TYPE_PNG);
        const wxImage image = shown.ConvertToImage();
        if (!expected.IsOk() || !image.IsOk() || image.GetSize() != expected.GetSize())
            return false;
        const size_t n = size_t(image.GetWidth()) * image.GetHeight();
        for (size_t i = 0; i < n; ++i) {
            const bool seen = !image.HasAlpha() || image.GetAlpha()[i] != 0;
            const bool meant = !expected.HasAlpha() || expected.GetAlpha()[i] != 0;
            // Image data holds three bytes a pixel without padding, so pixel 2 starts at byte 6.
            if (seen != meant || (meant && std::memcmp(image.GetData() + 3 * i, expected.GetData() + 3 * i, 3) != 0))
                return false;
        }
        return true;
    };
    const struct
    {
        // The icon is a base name: "pencil" stands for pencil_16.png in the normal state and
        // pencil_16_d.png in the disabled one.
        const char* tip;
        const char* icon;
    } cases[] = {{"Add projects", "edit_add"},
                 {"Change options for selected project", "pencil"},
                 {"Remove selected projects", "edit_remove"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        wxButton* b = button(c.tip);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(samePicture(b->GetBitmap(), KXConfig::Get()->GetIconFile(wxString(c.icon) + "_16.png")));
        EXPECT_TRUE(
            samePicture(b->GetBitmapDisabled(), KXConfig::Get()->GetIconFile(wxString(c.icon) + "_16_d.png")));
    }
}

TEST_F(ExportDialog, CloseStoresTheOptionsOfOneProjectAndNothingOfACollection)
{
    CKXConfigsTableMan* store = KXConfig::Get()->GetConfigTable();
    {
        CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
        // SetSelection sends no event, so the dialog learns of the change when Close reads the
        // control. Index 1 is stored as scorm_ver 1.
        dlg.GetScormChoice()->SetSelection(1);
        // Cleared just before the click, so the modified flag checked below can only come from
        // Close.
        m_project.SetModified(false);
        ExpDlgClick(dlg.GetCloseButton());
        const wxJSONValue inProject = Stored(m_project.GetConfigsTable());
        ASSERT_TRUE(inProject.IsObject());
        EXPECT_EQ(inProject["scorm_ver"].AsInt(), 1);
        EXPECT_EQ(inProject["scorm_org"].AsString(), "Course") << "the project's name fills the titles";
        // One project's options go to two places, its own table and the program-wide store, and
        // both must hold the same value.
        EXPECT_TRUE(Stored(store) == inProject);
        EXPECT_TRUE(m_project.IsModified());
    }
    wxJSONValue sentinel;
    // A recognizable value that Close would overwrite if a collection saved its options; finding
    // it intact afterwards shows that nothing was stored.
    sentinel["opmodes"] = 3;
    store->SetJSON("export.html5.options", sentinel);
    const fs::path file = SavedProject("a.lwproj");
    // Taken after the project is saved and before the dialog opens, so any rewrite by the dialog
    // would show as a later time.
    const auto written = fs::last_write_time(file);
    wxArrayString paths;
    paths.Add(ExpDlgP(file));
    {
        CKXAjaxGeneratorDlg dlg(paths, true, false, nullptr);
        dlg.GetScormChoice()->SetSelection(2);
        ExpDlgClick(dlg.GetCloseButton());
    }
    EXPECT_TRUE(Stored(store) == sentinel) << "a collection stores nothing on Close";
    EXPECT_EQ(fs::last_write_time(file), written) << "the collection's first project is left as it was";
}

TEST_F(ExportDialog, WithoutAPackageExportAsksForAValidTemplate)
{
    // The package must be gone before the dialog is built, so that the template choice comes up
    // empty.
    fs::remove(m_templates / "html5" / "Standard.mwt");
    CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
    EXPECT_EQ(dlg.GetTemplateChoice()->GetCount(), 0u);
    ExpDlgClick(dlg.GetExportButton());
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0], "Please select a valid template");
    EXPECT_EQ(dlg.GetExportState(), CKXAjaxGeneratorDlg::kStateIdle);
}

TEST_F(ExportDialog, ThePassValueFollowsTheRangeOfItsCondition)
{
    CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
    // A negative typed value means the field is left alone, which shows what the switch of
    // condition does to the value already there.
    struct Step
    {
        int condition;
        int typed;
        int expected;
    };
    // The steps share one dialog, so their order matters. Condition 1 accepts 100000 and condition
    // 2 accepts 5000. Going back to condition 0 without typing cuts that 5000 to 100. Condition 1
    // then clamps 100001 to 100000.
    for (const Step& step : {Step{1, 100000, 100000}, Step{2, 5000, 5000}, Step{0, -1, 100}, Step{1, 100001, 100000}}) {
        dlg.GetPassConditionChoice()->SetSelection(step.condition);
        wxCommandEvent selected(wxEVT_CHOICE);
        // Called directly because SetSelection raises no event, and the range of the field changes
        // in this handler.
        dlg.OnPassConditionSelected(selected);
        if (step.typed >= 0)
            dlg.GetPassValueSpin()->SetValue(step.typed);
        EXPECT_EQ(dlg.GetPassValueSpin()->GetValue(), step.expected) << "condition " << step.condition;
    }
}

TEST_F(ExportDialog, APassValueBeyondAHundredOutlivesCloseAndReopen)
{
    // On reopening, the range must suit the stored condition before the value goes in: under the
    // range of condition 0, a stored 5000 would come back as 100.
    for (const auto& [condition, typed] : {std::pair{1, 5000}, std::pair{2, 100000}}) {
        {
            CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
            dlg.GetPassConditionChoice()->SetSelection(condition);
            wxCommandEvent selected(wxEVT_CHOICE);
            dlg.OnPassConditionSelected(selected);
            dlg.GetPassValueSpin()->SetValue(typed);
            ExpDlgClick(dlg.GetCloseButton());
        }
        CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
        EXPECT_EQ(dlg.GetPassConditionChoice()->GetSelection(), condition);
        EXPECT_EQ(dlg.GetPassValueSpin()->GetValue(), typed) << "condition " << condition;
    }
}

TEST_F(ExportDialog, TheImageSizeAndReportAddressOutliveCloseAndReopen)
{
    // Options are stored without the dialog first, so its constructor has to load values it did
    // not write itself.
    KXAjaxOptions stored;
    stored.ExportHTML5 = true;
    stored.zoom_percent = 70;
    stored.report_method = 2;
    stored.report_value = "https://example.org/old";
    kxSaveAjaxOptions(stored, &m_project, false);
    {
        CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
        EXPECT_EQ(dlg.GetReportAddressText()->GetValue(), "https://example.org/old");
        // ChangeValue sends no text event, so the new address reaches the stored options only if
        // Close reads the field.
        dlg.GetReportAddressText()->ChangeValue("https://example.org/scores");
        ExpDlgClick(dlg.GetCloseButton());
    }
    const wxJSONValue inProject = Stored(m_project.GetConfigsTable());
    EXPECT_EQ(inProject["zoom_percent"].AsInt(), 70) << "the size choice shows the stored size";
    EXPECT_EQ(inProject["report_value"].AsString(), "https://example.org/scores");
    CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
    EXPECT_EQ(dlg.GetReportAddressText()->GetValue(), "https://example.org/scores");
    EXPECT_EQ(dlg.GetOptions().GetZoomPercent(), 70);
}

TEST_F(ExportDialog, ASuccessfulExportOffersTheEntryPageOrTheScormFolderAndCloses)
{
    // The SCORM index decides what is offered: 0 opens a page, 1 opens the package folder. The
    // third case shows the fallback: without demo.html, tutorial.html is opened instead. The empty
    // name in the SCORM case is not used.
    struct Case
    {
        int scorm;
        bool page;
        bool demonstration; // without it, the template's entry page (demo.html) is not written
        const char* shown;
    };
    for (const Case c : {Case{0, true, true, "demo.html"}, Case{1, false, true, ""}, Case{0, true, false, "tutorial.html"}}) {
        // The cases share one fixture, so the records are emptied; otherwise the exact counts
        // below would include earlier exports.
        m_pages.clear();
        m_folders.clear();
        m_ui->messages.clear();
        CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
        dlg.Show();
        dlg.GetScormChoice()->SetSelection(c.scorm);
        // The search is limited to this dialog's children, and the cast gives null both when the
        // label is missing and when it belongs to another kind of control.
        auto* demonstration = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByLabel("Demonstration", &dlg));
        ASSERT_NE(demonstration, nullptr);
        demonstration->SetValue(c.demonstration);
        // A relative location is taken next to the project file.
        const std::string name = "out" + std::to_string(c.scorm) + (c.demonstration ? "" : "-nodemo");
        // The surrounding spaces must be trimmed as well: "  out0  " has to end up as the folder
        // out0 beside course.lwproj, with a trailing slash.
        dlg.GetOutputPicker()->SetPath("  " + name + "  ");
        ExportAndWait(dlg);
        const fs::path out = m_dir / name;
        EXPECT_EQ(dlg.GetOutputFolder(), ExpDlgP(out) + "/");
        // The question comes last, so back() finds it even if other messages came before.
        ASSERT_FALSE(m_ui->messages.empty());
        EXPECT_EQ(m_ui->messages.back().utf8_string(), "Exported successfully.\nWould you like to view the output now?");
        EXPECT_EQ(fs::exists(out / "demo.html"), c.demonstration);
        // Each export's folder joins the Flash Player's trusted locations and their copy.
        const fs::path trust = fs::path(kxGetFlashTrustFolder().utf8_string());
        for (const char* list : {"Pellora_TrustedLocations.Firefox.txt", "Pellora_TrustedLocations.IE.txt"})
            EXPECT_NE(kxtest::ReadBytes(trust / list).find(out.string() + "/\n"), std::string::npos) << list;
        if (c.page) {
            ASSERT_EQ(m_pages.size(), 1u);
            EXPECT_EQ(m_pages[0], wxFileName::FileNameToURL(wxFileName(ExpDlgP(out / c.shown))));
            EXPECT_TRUE(m_folders.empty());
        } else {
            ASSERT_EQ(m_folders.size(), 1u);
            EXPECT_EQ(m_folders[0], ExpDlgP(out / "SCORM_PACKAGE"));
            EXPECT_TRUE(fs::exists(out / "SCORM_PACKAGE" / "course.zip"));
            EXPECT_TRUE(m_pages.empty());
        }
        EXPECT_FALSE(dlg.IsShown()) << "a successful export closes the dialog";
        EXPECT_EQ(Stored(m_project.GetConfigsTable())["scorm_ver"].AsInt(), c.scorm) << "and saves the options";
    }
}

TEST_F(ExportDialog, ACollectionMarksEachRowAndAnUnreadableFileFailsOnlyItsOwnRow)
{
    const fs::path broken = m_dir / "list" / "broken.lwproj";
    fs::create_directories(broken.parent_path());
    // The bad file stands between two good ones, so the third row succeeds only if the run goes on
    // after a failure.
    std::FILE* f = std::fopen(broken.c_str(), "wb");
    std::fputs("not a project", f);
    std::fclose(f);
    wxArrayString paths;
    paths.Add(ExpDlgP(SavedProject("first.lwproj")));
    paths.Add(ExpDlgP(broken));
    paths.Add(ExpDlgP(SavedProject("third.lwproj")));
    CKXAjaxGeneratorDlg dlg(paths, true, false, nullptr);
    dlg.Show();
    const fs::path out = m_dir / "collected";
    dlg.GetOutputPicker()->SetPath(ExpDlgP(out));
    ExportAndWait(dlg);
    std::vector<wxString> statuses;
    // Column 2 of the project list holds the status text of each row.
    for (unsigned row = 0; row < unsigned(dlg.GetProjectList()->GetItemCount()); ++row)
        statuses.push_back(dlg.GetProjectList()->GetTextValue(row, 2));
    EXPECT_EQ(statuses, (std::vector<wxString>{"Success", "Failed", "Success"}));
    EXPECT_TRUE(dlg.IsShown()) << "the dialog stays open after a run with failed rows";
    for (const wxString& message : m_ui->messages)
        EXPECT_FALSE(message.StartsWith("Exported successfully")) << "no success box";
    // Each listed project gets a subfolder named after its file without the extension, so
    // first.lwproj lands in collected/first.
    EXPECT_TRUE(fs::exists(out / "first" / "demo.html"));
    EXPECT_TRUE(fs::exists(out / "third" / "demo.html"));
    EXPECT_TRUE(m_pages.empty() && m_folders.empty());
}

TEST_F(ExportDialog, AFileListedTwiceLeavesTwoOutputs)
{
    const wxString path = ExpDlgP(SavedProject("twice.lwproj"));
    wxArrayString paths;
    // The same path twice would give the same subfolder twice; the second row gets a numbered one,
    // twice_2 beside twice.
    paths.Add(path);
    paths.Add(path);
    CKXAjaxGeneratorDlg dlg(paths, true, false, nullptr);
    dlg.Show();
    const fs::path out = m_dir / "twice-out";
    dlg.GetOutputPicker()->SetPath(ExpDlgP(out));
    m_ui->answer = wxNO;
    ExportAndWait(dlg);
    EXPECT_TRUE(fs::exists(out / "twice" / "demo.html"));
    EXPECT_TRUE(fs::exists(out / "twice_2" / "demo.html")) << "the second row must not replace the first's output";
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_EQ(m_ui->messages.back().utf8_string(), "Exported successfully.\nWould you like to view the output now?");
    EXPECT_TRUE(m_pages.empty() && m_folders.empty()) << "No opens nothing";
}

TEST_F(ExportDialog, TheWindowManagersCloseBoxIsRefusedWhileExportingAndActsAsCloseOtherwise)
{
    CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
    dlg.Show();
    dlg.GetOutputPicker()->SetPath(ExpDlgP(m_dir / "boxed"));
    m_ui->answer = wxNO;
    ExpDlgClick(dlg.GetExportButton());
    // The generator's events wait in the queue until the loop runs, so the export is on.
    ASSERT_EQ(dlg.GetExportState(), CKXAjaxGeneratorDlg::kStateExporting);
    EXPECT_FALSE(dlg.GetCloseButton()->IsEnabled());
    // Close() returns false when the handler vetoes the close event, and the dialog must then stay
    // visible with the export still running.
    EXPECT_FALSE(dlg.Close()) << "refused while exporting";
    EXPECT_TRUE(dlg.IsShown());
    ASSERT_TRUE(ExpDlgPumpUntil([&] { return !dlg.IsShown(); })) << "the finished export closes the dialog";

    // The first export saved its options in this project. Clearing them means the value checked at
    // the end can only come from the close box.
    m_project.GetConfigsTable()->SetJSON("export.html5.options", wxJSONValue());
    CKXAjaxGeneratorDlg again(&m_project, true, false, nullptr);
    again.Show();
    again.GetScormChoice()->SetSelection(2);
    EXPECT_TRUE(again.Close());
    EXPECT_FALSE(again.IsShown());
    EXPECT_EQ(Stored(m_project.GetConfigsTable())["scorm_ver"].AsInt(), 2) << "the close box saves like Close";
}

// The notebook is measured on the pages General (in both image forms), Advanced and Misc and is
// at least five quarters as wide as high; the narrow fields keep a width of 60 at least.
TEST_F(ExportDialog, TheNotebookIsAtLeastFiveQuartersAsWideAsHighAndNarrowFieldsKeep60)
{
    for (const bool handbook : {false, true}) {
        SCOPED_TRACE(handbook ? "Handbook" : "HTML5");
        CKXAjaxGeneratorDlg dlg(&m_project, true, handbook, nullptr);
        const wxSize min = dlg.GetNotebook()->GetMinSize();
        // The integer division rounds down: a height of 401 asks for a width of at least 501, not
        // 501.25.
        EXPECT_GE(min.x, 5 * min.y / 4) << min.x << "x" << min.y;
        // The size computed for a page of one pixel is the room taken by tabs and borders, which
        // the minimum height must at least cover.
        EXPECT_GE(min.y, dlg.GetNotebook()->CalcSizeFromPage(wxSize(1, 1)).y);
        for (wxWindow* narrow : std::initializer_list<wxWindow*>{dlg.GetTestTimeSpin(), dlg.GetFlashingSpin(),
                                                                 dlg.GetLanguageChoice()})
            EXPECT_GE(narrow->GetMinSize().x, 60);
    }
}

// The report grid spaces its columns only: the address row follows the method row with nothing
// between them but the controls' own borders.
TEST_F(ExportDialog, TheReportRowsFollowEachOtherWithoutAGap)
{
    CKXAjaxGeneratorDlg dlg(&m_project, true, false, nullptr);
    wxNotebook* book = dlg.GetNotebook();
    // Page 1 is "Advanced" as long as there is no "Handbook" or "Projects" page before it. It is
    // selected and laid out first because the positions read below mean nothing before layout.
    book->SetSelection(1);
    book->GetPage(1)->Layout();
    const wxRect method = dlg.GetReportMethodChoice()->GetRect();
    const wxRect address = dlg.GetReportAddressText()->GetRect();
    // GetBottom is the last row inside the rectangle, hence the extra 1. A method row at y 10 with
    // height 30 ends at 39; an address row at 50 then gives 50 - 39 - 1 = 10, which is the 5 pixel
    // border of each control.
    EXPECT_EQ(address.GetTop() - method.GetBottom() - 1, 2 * 5)
        << "method " << method.y << "+" << method.height << ", address at " << address.y;
}

// As a user meets it: every page's rows fit the dialog, it opens over the window it belongs
// to, and Escape closes it like Close (xdotool on the real server).
TEST_F(ExportDialog, OpensFittingItsPagesOverItsWindowAndEscapeCloses)
{
    auto* parent = new wxFrame(nullptr, wxID_ANY, "export parent", wxPoint(300, 200), wxSize(900, 640));
    parent->Show();
    {
        // The inner scope ends the dialog before its parent is destroyed. A parent deletes its
        // remaining children, which must not happen to an object on the stack.
        CKXAjaxGeneratorDlg dlg(&m_project, true, true, parent, wxID_ANY, "Export To Handbook");
        dlg.Show();
        ASSERT_TRUE(ExpDlgPumpUntil([&] { return dlg.IsShownOnScreen() && parent->IsShownOnScreen(); }));

        wxNotebook* book = dlg.GetNotebook();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            book->SetSelection(i);
            // The sizer's minimum is what the rows need, and the client area is what the page has.
            // Each page is checked, since one notebook size has to serve them all.
            const wxSize need = page->GetSizer()->GetMinSize();
            const wxSize have = page->GetClientSize();
            EXPECT_TRUE(need.x <= have.x && need.y <= have.y)
                << book->GetPageText(i) << ": needs " << need.x << "x" << need.y << ", has " << have.x << "x" << have.y;
        }
        // A parent placed as requested has its centre at (750, 520), so the dialog's centre may
        // lie between 710 and 790 across and between 480 and 560 down.
        const wxPoint centre = dlg.GetScreenRect().GetPosition() + dlg.GetSize() / 2;
        const wxPoint parentCentre = parent->GetScreenRect().GetPosition() + parent->GetSize() / 2;
        EXPECT_LE(std::abs(centre.x - parentCentre.x), 40) << centre.x << " vs " << parentCentre.x;
        EXPECT_LE(std::abs(centre.y - parentCentre.y), 40) << centre.y << " vs " << parentCentre.y;

        kxtest::XDisplayPtr display = kxtest::OpenTestDisplay();
        ASSERT_TRUE(display);
        // The key goes through the X server to the focused window, so the dialog needs the real
        // input focus first; it is found by the title passed to its constructor.
        kxtest::FocusWindow(display.get(), kxtest::FindWindowByTitle(display.get(), "Export To Handbook"));
        dlg.GetCloseButton()->SetFocus();
        kxtest::PressKey(display.get(), 0xff1b /* Escape */);
        // The key press comes back as an ordinary X event, so the loop has to be pumped before the
        // dialog can react.
        EXPECT_TRUE(ExpDlgPumpUntil([&] { return !dlg.IsShown(); }, std::chrono::seconds(20))) << "Escape left it open";
    }
    // Top-level windows are removed with Destroy, which defers the deletion until pending events
    // are handled; a plain delete could leave events pointing at a dead frame.
    parent->Destroy();
}
