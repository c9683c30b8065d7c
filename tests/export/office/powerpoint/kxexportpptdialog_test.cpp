// The PowerPoint export dialog on a real X server with real project files: its first showing,
// a stored record restored (project first, then the application's), the colour list following
// the format, the checks OK makes on the output and the template, and where OK stores the
// record. PowerPoint answers as version 16; messages are recorded, never shown.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/log.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "document/kxdocumentui.h"
#include "export/office/powerpoint/kxexportpptdialog.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonreader.h"
#include "platform/office/kxprogidregistry.h"
#include "tests/support/kxrecordingdispatch.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

// The variable exists for its initializer, which registers the environment before main runs the
// tests; googletest owns and deletes the object.
const auto* const g_guiEnv = testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment());

struct Message
{
    wxString text;
    wxString caption;
};

// Stands in for the message boxes, so that a question gets its answer at once and the test can
// read what was asked.
class RecordingUI : public KXDocumentUI
{
public:
    int Message(const wxString& text, const wxString& caption, long style, wxWindow*) override
    {
        messages.push_back({text, caption});
        // Only a yes/no question gets the prepared answer; a plain notice is always acknowledged
        // with OK.
        return (style & wxYES_NO) ? answer : wxOK;
    }
    // The struct needs its global qualifier, since inside this class the name Message means the
    // method.
    std::vector<::Message> messages;
    int answer = wxYES;
};

// The dialog's protected controls, and OK pressed without a modal loop: the return code is
// kept instead of ending one.
class Dialog : public CKXExportPptDialog
{
public:
    explicit Dialog(CKXProject* project)
        : CKXExportPptDialog(project, nullptr, wxID_ANY, "Export To Microsoft PowerPoint", wxDefaultPosition,
                             wxSize(520, 450), wxDEFAULT_DIALOG_STYLE)
    {
    }
    using CKXExportPptDialogUI::m_image;
    using CKXExportPptDialogUI::m_outputFilePicker;
    using CKXExportPptDialogUI::m_scorm;
    using CKXExportPptDialogUI::m_slideDescCheck;
    using CKXExportPptDialogUI::m_templatePicker;

    // SetSelection sends no event in wxWidgets, so the choice event is built and sent by hand;
    // without it the controls that depend on the format would keep their old state.
    void ChooseFormat(int index)
    {
        m_image.format->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, m_image.format->GetId());
        event.SetEventObject(m_image.format);
        event.SetInt(index);
        m_image.format->GetEventHandler()->ProcessEvent(event);
    }
    // OK clicked; true when the dialog ended with wxID_OK.
    bool PressOk()
    {
        // Cleared first, so that a dialog which stays open reads as 0 and not as the result of an
        // earlier press.
        ended = 0;
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(FindWindow(wxID_OK));
        // The event is handed to the button and, being a command event, travels up to the dialog's
        // own handlers, as a click would.
        FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(event);
        return ended == wxID_OK;
    }
    void EndModal(int code) override { ended = code; }
    int ended = 0;
};

// Each test gets its own home, folder, configuration and project. SetUp brings up the
// configuration before the project, and TearDown destroys it last, so that the next test starts
// from freshly initialized settings.
class PptExportDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // An installed PowerPoint of version 16, as the detection reads it.
        KXProgIdRegistry::Get().Register("Powerpoint.Application", [] {
            KXRecordingDispatch* app = KXRecordingDispatch::Create();
            app->Answer("Version", wxVariant("16.0"));
            return app;
        });
    }
    void SetUp() override
    {
        // SetActiveTarget returns the previous target and leaves it to the caller to delete.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        auto ui = std::make_unique<RecordingUI>();
        // The pointer is taken before ownership moves away; it is good until TearDown replaces the
        // UI.
        m_ui = ui.get();
        kxSetDocumentUI(std::move(ui));
        ASSERT_EQ(m_project.Create(Wx(m_dir / "Demo.lwproj"), false, "", wxString()), 0);
    }
    void TearDown() override
    {
        kxSetDocumentUI(nullptr);
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }
    static wxString Wx(const fs::path& path) { return wxString::FromUTF8(path.string()); }
    // The record is fetched anew on every call, so a test can compare the state before and after
    // OK.
    wxJSONValue AppParams() { return KXConfig::Get()->GetConfigTable()->GetJSONValue("export.powerpoint.params"); }
    wxJSONValue ProjectParams() { return m_project.GetConfigsTable()->GetJSONValue("export.powerpoint.params"); }

    // Members are destroyed in reverse order, so the project goes before the folder that holds its
    // files and the home goes last.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    RecordingUI* m_ui = nullptr;
};

// The reader returns its number of errors; the check names the text that did not parse, and the
// caller still gets a value.
wxJSONValue Json(const std::string& text)
{
    wxJSONValue value;
    wxJSONReader reader;
    EXPECT_EQ(reader.Parse(wxString::FromUTF8(text), &value), 0) << text;
    return value;
}

} // namespace

TEST_F(PptExportDialog, FirstShowingProposesTheOutputAndTheDefaults)
{
    Dialog dialog(&m_project);
    wxJSONValue params;
    dialog.GetParams(params);
    // The 14 rows of the table below plus output_file and scorm_options make 16, so an option
    // added to the record must be added here as well.
    EXPECT_EQ(params.GetMemberNames().size(), 16u);
    EXPECT_EQ(params.ItemAt("output_file").AsString(), Wx(m_dir / "Demo" / "PowerPoint" / "Demo.pptx"));
    EXPECT_TRUE(dialog.m_slideDescCheck->GetValue());
    EXPECT_EQ(dialog.m_image.size->GetCount(), 15u);
    EXPECT_EQ(dialog.m_image.optLevel->GetStringSelection(), "None");
    EXPECT_FALSE(dialog.m_image.quality->IsShown());
    const char* expected[][2] = {
        {"template", "\"\""},          {"show_start_by_event_ctrl", "false"}, {"add_description", "true"},
        {"add_slide_name", "true"},    {"full_screen", "true"},               {"use_native_object", "true"},
        {"export_active_area", "false"}, {"advance_auto", "true"},            {"img_ratio", "100"},
        {"img_format", "15"},          {"img_jpeg_quality", "80"},            {"img_png_opt_level", "0"},
        {"color_option", "0"},         {"generate_scorm", "false"},
    };
    // Each expected value is wrapped in an array to give the reader a complete JSON text, then
    // taken out again. Both sides are compared as strings, so a number and its text would count as
    // equal.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(params.ItemAt(key).AsString(), Json(std::string("[") + value + "]").ItemAt(0).AsString()) << key;
    const wxJSONValue& scorm = params.ItemAt("scorm_options");
    EXPECT_EQ(scorm.ItemAt("scorm_version").AsInt(), 0);
    EXPECT_EQ(scorm.ItemAt("package_version").AsString(), "1.0");
    EXPECT_EQ(scorm.ItemAt("package_id").AsString(), "SCORM_PACKAGE");
    // Without a project name, the project file's base name.
    EXPECT_EQ(scorm.ItemAt("organization_title").AsString(), "Demo Presentation");
    EXPECT_EQ(scorm.ItemAt("item_title").AsString(), "Demo");
}

TEST_F(PptExportDialog, TheProjectsRecordComesFirstThenTheApplications)
{
    // Only the application has a record at first, and the dialog takes 50% and the unticked
    // description from it. The block closes that dialog before the project gets a record of its
    // own.
    KXConfig::Get()->GetConfigTable()->SetJSON("export.powerpoint.params",
                                               Json(R"({"img_ratio": 50, "add_description": false})"));
    {
        Dialog dialog(&m_project);
        EXPECT_EQ(dialog.m_image.size->GetStringSelection(), "50%");
        EXPECT_FALSE(dialog.m_slideDescCheck->GetValue());
    }
    m_project.SetName("Tour");
    // The project's record names no add_description, which makes the difference between replacing
    // and merging visible: the application still says false, yet the default true must show.
    m_project.GetConfigsTable()->SetJSON(
        "export.powerpoint.params",
        Json(R"({"img_ratio": 75, "img_format": 17, "color_option": 2, "img_jpeg_quality": 55,
                 "output_file": "/elsewhere/Old.PPT", "template": "/t/a.potx", "advance_auto": false,
                 "scorm_options": {"scorm_version": 2, "package_id": "P7", "organization_title": "kept?"}})"));
    Dialog dialog(&m_project);
    wxJSONValue params;
    dialog.GetParams(params);
    // 75 is no item of the list: 100 stays selected and goes back.
    EXPECT_EQ(params.ItemAt("img_ratio").AsInt(), 100);
    EXPECT_TRUE(dialog.m_slideDescCheck->GetValue()) << "the application's record is not merged in";
    // A stored colour option is an identity and not a list position: 2 selects grayscale.
    EXPECT_EQ(dialog.m_image.colorDepth->GetStringSelection(), "Grayscale (8 bit)");
    EXPECT_EQ(params.ItemAt("img_jpeg_quality").AsInt(), 55);
    EXPECT_FALSE(params.ItemAt("advance_auto").AsBool());
    EXPECT_EQ(params.ItemAt("template").AsString(), "/t/a.potx");
    // Only the extension of a stored output is kept; the binary one is proposed as .pptx.
    EXPECT_EQ(params.ItemAt("output_file").AsString(), Wx(m_dir / "Demo" / "PowerPoint" / "Demo.pptx"));
    EXPECT_EQ(dialog.m_scorm.scorm->GetSelection(), 2);
    EXPECT_EQ(dialog.m_scorm.identifier->GetValue(), "P7");
    EXPECT_EQ(dialog.m_scorm.organization->GetValue(), "Tour Presentation") << "titles are proposed afresh";
    EXPECT_EQ(dialog.m_scorm.item->GetValue(), "Tour");
}

TEST_F(PptExportDialog, AProjectValueThatDoesNotParseGivesWayToTheApplications)
{
    KXConfig::Get()->GetConfigTable()->SetJSON("export.powerpoint.params", Json(R"({"img_ratio": 50})"));
    // The text is stored as a plain string that is not JSON. Falling back to the defaults would
    // show 100%, so 50% proves that the application's record was used.
    m_project.GetConfigsTable()->SetValue("export.powerpoint.params", wxString("{not json"));
    Dialog dialog(&m_project);
    EXPECT_EQ(dialog.m_image.size->GetStringSelection(), "50%");
}

TEST_F(PptExportDialog, TheColourListFollowsTheFormat)
{
    Dialog dialog(&m_project);
    // The same position means different colours in the two lists: index 1 is 256 colours with
    // format 1 but grayscale with format 0. Row two picks index 1 under format 0, and after the
    // change grayscale is still selected, with option 2. Row one has no counterpart for 256
    // colours under format 0 and falls to true colours, option 0.
    const struct
    {
        int format;
        int colour;
        int thenFormat;
        const char* shown;
        int option;
    } cases[] = {
        {1, 1, 0, "True Colors (24 bit)", 0},
        {0, 1, 1, "Grayscale (8 bit)", 2},
        {1, 1, 1, "256 Colors (8 bit)", 1},
        {1, 2, 0, "Grayscale (8 bit)", 2},
    };
    for (const auto& c : cases) {
        // The format has to be set before the colour, because the colour index only has a meaning
        // in the list of that format.
        dialog.ChooseFormat(c.format);
        dialog.m_image.colorDepth->SetSelection(c.colour);
        dialog.ChooseFormat(c.thenFormat);
        EXPECT_EQ(dialog.m_image.colorDepth->GetStringSelection(), c.shown) << c.format << "/" << c.colour;
        EXPECT_EQ(dialog.GetColorOption(), c.option) << c.format << "/" << c.colour;
        // JPEG quality and PNG optimization exclude each other, so after each change exactly one
        // of the two controls is visible.
        EXPECT_EQ(dialog.m_image.quality->IsShown(), c.thenFormat == 0);
        EXPECT_EQ(dialog.m_image.optLevel->IsShown(), c.thenFormat == 1);
    }
}

TEST_F(PptExportDialog, OkChecksTheOutputAndTheTemplate)
{
    // A plain file where a row's path needs a folder, so creating "sub" below it is bound to fail.
    std::ofstream(m_dir / "afile") << "x";
    fs::create_directories(m_dir / "folder");
    std::ofstream(m_dir / "exists.pptx") << "earlier";
    std::ofstream(m_dir / "a.potx") << "t";
    const std::string refused = "PowerPoint 97-2003 presentations (.ppt) are not written; choose a .pptx file.";
    // Relative outputs are resolved against the project's folder, so "../up/Deck" lands next to
    // it. Any ending other than .pptx, compared without case, gets .pptx appended ("report.txt"
    // becomes "report.txt.pptx"), except .ppt, which is refused. A trailing slash leaves no file
    // name and is refused, while the same folder without the slash becomes "folder.pptx".
    const struct
    {
        std::string output;
        std::string templ;
        int answer;
        std::string message; // the last message; empty for none
        bool accepted;
        std::string shown; // the picker's path afterwards; empty: not checked
    } cases[] = {
        {"report.txt", "", wxYES, "", true, (m_dir / "report.txt.pptx").string()},
        {"../up/Deck", "", wxYES, "", true, (m_dir.Path().parent_path() / "up" / "Deck.pptx").string()},
        {"Caps.PPTX", "", wxYES, "", true, (m_dir / "Caps.PPTX").string()},
        {(m_dir / "folder").string() + "/", "", wxYES, "Please specify output file!", false, ""},
        {(m_dir / "folder").string(), "", wxYES, "", true, (m_dir / "folder.pptx").string()},
        {"old.ppt", "", wxYES, refused, false, (m_dir / "old.ppt").string()},
        {"OLD.PPT", "", wxYES, refused, false, (m_dir / "OLD.PPT").string()},
        // A folder that cannot be made is the run's to report, with the options kept.
        {(m_dir / "afile" / "sub" / "x.pptx").string(), "", wxYES, "", true, (m_dir / "afile" / "sub" / "x.pptx").string()},
        {"exists.pptx", "", wxNO, (m_dir / "exists.pptx").string() + " already exists.\nDo you want to replace it?",
         false, (m_dir / "exists.pptx").string()},
        {"exists.pptx", "", wxYES, (m_dir / "exists.pptx").string() + " already exists.\nDo you want to replace it?",
         true, ""},
        {"ok.pptx", (m_dir / "a.potx").string(), wxYES, "", true, ""},
        {"ok.pptx", (m_dir / "missing.potx").string(), wxYES,
         "Incorrect template file path.\nThe template file does not exist!", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output + " / " + c.templ);
        // An accepted row leaves a record behind, so it is cleared here; otherwise the check that
        // a refused row stored nothing would find the old one.
        KXConfig::Get()->GetConfigTable()->SetJSON("export.powerpoint.params", wxJSONValue());
        Dialog dialog(&m_project);
        // Both pickers are set in each row, since an accepted row also stores its record in the
        // project and the next dialog restores from that.
        dialog.m_outputFilePicker->SetPath(wxString::FromUTF8(c.output));
        dialog.m_templatePicker->SetPath(wxString::FromUTF8(c.templ));
        m_ui->messages.clear();
        m_ui->answer = c.answer;
        EXPECT_EQ(dialog.PressOk(), c.accepted);
        if (c.message.empty()) {
            EXPECT_TRUE(m_ui->messages.empty());
        } else {
            ASSERT_FALSE(m_ui->messages.empty());
            // Only the last message is compared.
            EXPECT_EQ(m_ui->messages.back().text.utf8_string(), c.message);
            EXPECT_EQ(m_ui->messages.back().caption, "Export To Microsoft PowerPoint");
        }
        // The stored output is the completed path the picker shows after OK, not the text that was
        // typed.
        if (c.accepted)
            EXPECT_EQ(AppParams().ItemAt("output_file").AsString(), dialog.m_outputFilePicker->GetPath());
        else
            EXPECT_FALSE(AppParams().IsObject()) << "nothing stored while the dialog stays open";
        if (!c.shown.empty()) {
            EXPECT_EQ(dialog.m_outputFilePicker->GetPath().utf8_string(), fs::path(c.shown).lexically_normal().string());
        }
    }
    // The row that answered yes to replacing was accepted, and the earlier bytes are still there.
    EXPECT_EQ(kxtest::ReadBytes(m_dir / "exists.pptx"), "earlier") << "the dialog writes no output";
}

TEST_F(PptExportDialog, OkWritesTheApplicationAlwaysAndTheProjectWhenItDiffers)
{
    Dialog dialog(&m_project);
    // The flag is cleared before each press where it matters, so that what is read afterwards
    // comes from that press alone.
    m_project.SetModified(false);
    ASSERT_TRUE(dialog.PressOk());
    EXPECT_TRUE(m_project.IsModified());
    // The project had no record yet, which counts as different, so both places now hold the same
    // one.
    EXPECT_TRUE(ProjectParams() == AppParams());
    EXPECT_EQ(ProjectParams().GetMemberNames().size(), 16u);

    // The same record again: the application's is written, the project stays unmodified.
    KXConfig::Get()->GetConfigTable()->SetJSON("export.powerpoint.params", wxJSONValue());
    m_project.SetModified(false);
    ASSERT_TRUE(dialog.PressOk());
    EXPECT_FALSE(m_project.IsModified());
    EXPECT_TRUE(AppParams().IsObject());

    // One changed option is enough to make the records differ, so the project is written and
    // marked modified again.
    dialog.m_image.size->SetStringSelection("50%");
    ASSERT_TRUE(dialog.PressOk());
    EXPECT_TRUE(m_project.IsModified());
    EXPECT_EQ(ProjectParams().ItemAt("img_ratio").AsInt(), 50);
}

TEST_F(PptExportDialog, ANonAsciiNameAsksOnlyWhenAPackageIsMade)
{
    // The question needs both a package (a selection above 0) and the warning setting. Row one
    // makes no package and row four has the warning off, so neither asks, and the prepared no has
    // nothing to refuse. In row two the no keeps the dialog open; in row three the yes lets it
    // end.
    const struct
    {
        int scorm;
        bool warn;
        int answer;
        size_t questions;
        bool accepted;
    } cases[] = {
        {0, true, wxNO, 0, true},
        {1, true, wxNO, 1, false},
        {2, true, wxYES, 1, true},
        {1, false, wxNO, 0, true},
    };
    for (const auto& c : cases) {
        KXConfig::Get()->GetConfigTable()->SetBool("export.warning_none_ansi_path", c.warn);
        Dialog dialog(&m_project);
        // No file of this name exists, so the question about replacing one cannot add to the
        // count.
        dialog.m_outputFilePicker->SetPath(Wx(m_dir / "Präsentation.pptx"));
        dialog.m_scorm.scorm->SetSelection(c.scorm);
        m_ui->messages.clear();
        m_ui->answer = c.answer;
        EXPECT_EQ(dialog.PressOk(), c.accepted) << c.scorm << c.warn;
        EXPECT_EQ(m_ui->messages.size(), c.questions) << c.scorm << c.warn;
    }
}
