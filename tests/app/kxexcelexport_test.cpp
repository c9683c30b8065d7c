// Export > Microsoft Excel in a real project window on a real X server: the menu entry picked
// with the keyboard, the dialog's first showing, OK clicked with the pointer, the workbook
// with the slides' notes as native shapes converted by LibreOffice and read back with
// pdftotext; the checks that keep the dialog open and the options record kept in step.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/log.h>
#include <wx/mimetype.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "export/office/kxexcelexportentry.h"
#include "export/office/kxexportexceldialog.h"
#include "export/office/kxofficeversion.h"
#include "model/objects/kxnote.h"
#include "model/project/kxproject.h"
#include "model/project/kxslide.h"
#include "model/styles/kxstyle.h"
#include "platform/json/jsonvalue.h"
#include "platform/office/kxprogidregistry.h"
#include "platform/office/kxsheetmodel.h"
#include "tests/app/projectwindowtest.h"
#include "tests/support/testsupport.h"
#include "widgets/kxprogressdialog.h"

namespace {

namespace fs = std::filesystem;

using kxtest::Modal;
using kxtest::Named;
using kxtest::P;

// The tests save a small project to disk, open it in the shown window and, except where the
// command is refused outright, drive the export dialog with a UiScript, whose steps each wait for
// a condition before acting. Questions are answered from m_ui->answers in order, and every box
// shown is checked afterwards in m_ui->messages. The export hooks, file type table and program
// registry are shared by the whole process, so whatever a test changes has to be put back. These
// texts name the slides, fill the notes and are searched for in the converted workbook.
const char* const kNotes[] = {"Open the workbook", "Choose a colour", "Save your work"};

class ExcelExportMenu : public kxtest::ShownProjectWindowTest
{
protected:
    void TearDown() override
    {
        // The hooks outlive a test while their lambdas capture its local variables by reference,
        // so one left installed would write to dead objects in the next export.
        kxExcelExportHooks() = KXExcelExportHooks();
        // The desktop's file types again, for a test that took them away.
        wxTheMimeTypesManager->ClearData();
        wxTheMimeTypesManager->Initialize();
        // Replaces whatever answers the test left over, so that a question raised while the base
        // class takes the window down gets No.
        m_ui->answers.assign(8, wxNO);
        ShownProjectWindowTest::TearDown();
    }

    // A saved project of three slides, each with a note holding its text.
    fs::path MakeProject(const std::string& file, int width, int height, const wxJSONValue& stored = wxJSONValue())
    {
        const fs::path path = m_dir / file;
        // This object is separate from the one the window opens: it is saved and destroyed here,
        // so the tests read everything back from the file.
        CKXProject project;
        // EXPECT rather than ASSERT throughout, because gtest's fatal checks cannot be used in a
        // function that returns a value.
        EXPECT_EQ(project.Create(P(path), true, "Guide", wxString()), 0);
        project.SetSize(width, height);
        for (const char* text : kNotes) {
            auto* slide = new CKXSlide();
            slide->SetName(text);
            // The slide is added first and filled afterwards through the same pointer, which is
            // not deleted here; the project has it from now on.
            project.AddSlide(slide);
            auto* note = new CKXNote;
            note->SetShapeType(kxSHAPE_ROUNDED_CALLOUT);
            note->SetRect(wxRect(40, 40, 300, 80));
            note->SetHtmlText(wxString("<p><b>") + text + "</b> note</p>");
            note->GetStyle().GetOwn().SetFill(std::make_unique<CKXFillSolidStyle>(0xFFFFFFCCu));
            EXPECT_GE(slide->AddTopLevelControl(note), 0);
        }
        // The default argument is no object, so such a project has no stored options and the
        // dialog starts from its own defaults.
        if (stored.IsObject())
            project.GetConfigsTable()->SetJSON("export.excel.params", stored);
        EXPECT_EQ(project.Save(), 0);
        return path;
    }

    static CKXExportExcelDialog* Dialog() { return Modal<CKXExportExcelDialog>(); }
    // Null while no dialog is up, so that a script can poll it until the button is there.
    static wxWindow* Ok()
    {
        CKXExportExcelDialog* dialog = Dialog();
        return dialog ? dialog->FindWindow(wxID_OK) : nullptr;
    }
    // The dialog goes away before the export's progress window does, so a run counts as finished
    // only when both are gone. Hidden progress windows do not count.
    static bool Running()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<CKXProgressDialog*>(window); progress && progress->IsShown())
                return true;
        return false;
    }
    // LibreOffice's text of a workbook, converted with a private profile.
    std::string ConvertedText(const fs::path& xlsx)
    {
        const fs::path out = m_dir / "converted";
        // With the user's own profile, soffice would hand the job to an instance already running
        // and could return before the PDF is written.
        kxtest::ChildProcess soffice({"/usr/bin/soffice", "-env:UserInstallation=file://" + (m_dir / "profile").string(),
                                      "--headless", "--norestore", "--convert-to", "pdf", "--outdir", out.string(),
                                      xlsx.string()});
        EXPECT_TRUE(soffice.Started());
        // The status is empty when the time runs out, so it is tested before it is read.
        const auto status = soffice.Wait(std::chrono::seconds(180));
        EXPECT_TRUE(status.has_value() && *status == 0) << "the conversion failed or did not end in time";
        // LibreOffice names the result after its input: guide.xlsx becomes converted/guide.pdf.
        const fs::path pdf = out / (xlsx.stem().string() + ".pdf");
        if (!fs::exists(pdf))
            return std::string();
        EXPECT_TRUE(kxtest::RunTool({"/usr/bin/pdftotext", pdf.string(), (out / "text.txt").string()}));
        return kxtest::ReadBytes(out / "text.txt");
    }
};

} // namespace

TEST_F(ExcelExportMenu, ExportMicrosoftExcelWritesTheWorkbookWithNativeNotes)
{
    CKestrixDoc* doc = Open(MakeProject("guide.lwproj", 800, 600));
    ASSERT_NE(doc, nullptr);
    Idle();
    const fs::path xlsx = m_dir / "guide" / "Excel" / "guide.xlsx";

    std::string orientation, output;
    wxSize size;
    bool native = false;
    kxtest::UiScript script;
    // The values are copied out here because the dialog no longer exists when the checks below
    // run.
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        CKXExportExcelDialog* dialog = Dialog();
        size = dialog->GetSize();
        orientation = Named<wxChoice>(dialog, "orientation")->GetStringSelection().utf8_string();
        output = Named<wxFilePickerCtrl>(dialog, "outputfile")->GetPath().utf8_string();
        native = Named<wxCheckBox>(dialog, "nativeobjects")->GetValue();
        s.Click(Ok());
    });
    std::vector<wxString> opened;
    // Takes the place of the desktop's opener, so no program starts and the path can be compared.
    kxExcelExportHooks().open = [&](const wxString& path) { opened.push_back(path); };
    m_ui->answers = {wxYES}; // viewing the result
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Excel", script, [&] { return !Dialog() && !Running(); }));
    EXPECT_GE(size.x, 480);
    EXPECT_GE(size.y, 430);
    // The stage is 800 wide and 600 high; the 600 by 800 project further down gets Portrait.
    EXPECT_EQ(orientation, "Landscape");
    EXPECT_TRUE(native);
    EXPECT_EQ(output, xlsx.string());
    ASSERT_TRUE(fs::exists(xlsx));
    ASSERT_FALSE(m_ui->messages.empty());
    EXPECT_TRUE(m_ui->messages.back().text.StartsWith("Exported successfully.\n")) << m_ui->messages.back().text;
    EXPECT_EQ(m_ui->messages.back().caption, "Export To Microsoft Excel");
    EXPECT_EQ(opened, std::vector<wxString>{P(xlsx)}) << "the desktop has a program for workbooks";

    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue("export.excel.params");
    ASSERT_TRUE(stored.IsObject());
    // OK writes the same record to the project and to the application's settings.
    EXPECT_TRUE(stored == KXConfig::Get()->GetJSONValue("export.excel.params"));
    EXPECT_TRUE(doc->GetProject()->IsModified());

    // The notes are shapes of their own with their text, which LibreOffice lays out.
    const std::string text = ConvertedText(xlsx);
    // For the first note this looks for "Open the workbook note": the bold part and the plain part
    // must both survive, joined in order.
    for (const char* note : kNotes)
        EXPECT_NE(text.find(std::string(note) + " note"), std::string::npos) << note << "\n" << text;

    // The same options again: the project's copy is unchanged, so it is not marked modified.
    doc->GetProject()->SetModified(false);
    kxtest::UiScript again;
    again.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) { s.Click(Ok()); });
    // There are two questions now because guide.xlsx exists from the first run, and the one about
    // replacing it comes first.
    m_ui->answers = {wxYES, wxNO}; // replace the workbook, do not view it
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Excel", again, [&] { return !Dialog() && !Running(); }));
    EXPECT_TRUE(m_ui->messages.back().text.StartsWith("Exported successfully.\n")) << m_ui->messages.back().text;
    EXPECT_FALSE(doc->GetProject()->IsModified());
}

// Whether or not the desktop knows a program for workbooks, the question is the same; without
// one, Yes opens the folder, and after a SCORM export the package's folder.
TEST_F(ExcelExportMenu, WithoutAProgramForWorkbooksYesOpensTheFolder)
{
    wxJSONValue packaged;
    // Stored with the project's export options, this makes the second project's export produce a
    // package as well.
    packaged["scorm_options"]["scorm_version"] = 2;
    const fs::path plain = MakeProject("plain.lwproj", 800, 600);
    const fs::path scorm = MakeProject("scorm.lwproj", 800, 600, packaged);
    // A desktop that knows no file types: the table is loaded on its first use, so it is used
    // once before it is emptied.
    const std::unique_ptr<wxFileType> loaded(wxTheMimeTypesManager->GetFileTypeFromExtension("xlsx"));
    wxTheMimeTypesManager->ClearData();
    std::vector<wxString> opened;
    std::vector<bool> logging; // while each opens: a failing opener's log would pop up
    kxExcelExportHooks().open = [&](const wxString& path) {
        opened.push_back(path);
        logging.push_back(wxLog::IsEnabled());
    };
    // If logging were already off, the values recorded in the hook would prove nothing.
    ASSERT_TRUE(wxLog::IsEnabled());
    for (const fs::path& project : {plain, scorm}) {
        SCOPED_TRACE(project.string());
        ASSERT_NE(Open(project), nullptr);
        Idle();
        kxtest::UiScript script;
        script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) { s.Click(Ok()); });
        m_ui->answers = {wxYES};
        ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Excel", script, [&] { return !Dialog() && !Running(); }));
        ASSERT_FALSE(m_ui->messages.empty());
        EXPECT_EQ(m_ui->messages.back().text, "Exported successfully.\nWould you like to view the output now?");
        EXPECT_EQ(m_ui->messages.back().caption, "Export To Microsoft Excel");
    }
    // The order follows the loop: the plain project's Excel folder, then the package folder inside
    // the other's.
    EXPECT_EQ(opened, (std::vector<wxString>{P(m_dir / "plain" / "Excel"),
                                             P(m_dir / "scorm" / "Excel" / "SCORM_PACKAGE")}));
    EXPECT_EQ(logging, (std::vector<bool>{false, false}));
    EXPECT_TRUE(wxLog::IsEnabled()) << "the export puts logging back";
    EXPECT_TRUE(fs::exists(m_dir / "scorm" / "Excel" / "SCORM_PACKAGE" / "scorm.zip"));
}

// One showing of the dialog takes three clicks on OK, each stopped by a different check, and then
// Cancel.
TEST_F(ExcelExportMenu, ChecksKeepTheDialogOpenAndABinaryWorkbookIsRefused)
{
    wxJSONValue stored;
    stored["desc_pos"] = 2;
    stored["desc_column_width"] = 35;
    // Folder and name are both dropped: with tall.lwproj the dialog proposes tall/Excel/tall.xls.
    stored["output_file"] = "/elsewhere/other.xls";
    CKestrixDoc* doc = Open(MakeProject("tall.lwproj", 600, 800, stored));
    ASSERT_NE(doc, nullptr);
    Idle();
    std::string orientation, width, first, corrected;
    const auto picker = [] { return Named<wxFilePickerCtrl>(Dialog(), "outputfile"); };
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        orientation = Named<wxChoice>(Dialog(), "orientation")->GetStringSelection().utf8_string();
        width = Named<wxChoice>(Dialog(), "descwidth")->GetStringSelection().utf8_string();
        first = picker()->GetPath().utf8_string();
        // The separator at the end makes this a folder with no file name, which the first check
        // rejects.
        picker()->SetPath(P(m_dir / "out") + "/");
        s.Click(Ok());
    });
    // The message count tells that the previous click has been dealt with, so each click must give
    // exactly one message.
    script.Then([&] { return m_ui->messages.size() == 1; }, [&](kxtest::UiScript& s) {
        // Upper case, so the refusal must not depend on the extension's case.
        picker()->SetPath("book.XLS");
        s.Click(Ok());
    });
    script.Then([&] { return m_ui->messages.size() == 2; }, [&](kxtest::UiScript& s) {
        // A bare name passes the output checks, completed to out.xlsx beside the project, which
        // leaves the missing template as the only reason to stop.
        picker()->SetPath("out");
        Named<wxFilePickerCtrl>(Dialog(), "template")->SetPath(P(m_dir / "missing.xltx"));
        s.Click(Ok());
    });
    script.Then([&] { return m_ui->messages.size() == 3; }, [&](kxtest::UiScript& s) {
        corrected = picker()->GetPath().utf8_string();
        s.Click(Dialog()->FindWindow(wxID_CANCEL));
    });
    // No wait for a progress window, since no export starts.
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Excel", script, [&] { return !Dialog(); }));

    EXPECT_EQ(orientation, "Portrait");
    EXPECT_EQ(width, "40%") << "35 is no item of the list";
    EXPECT_EQ(first, (m_dir / "tall" / "Excel" / "tall.xls").string()) << "only the stored extension is kept";
    EXPECT_EQ(corrected, (m_dir / "out.xlsx").string());
    std::vector<std::string> texts;
    for (const auto& message : m_ui->messages)
        texts.push_back(message.text.utf8_string());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Please specify output file!",
                         "Excel 97-2003 workbooks (.xls) are not written; choose an .xlsx file.",
                         "Incorrect template file path.\nThe template file does not exist!"}));
    ASSERT_EQ(m_ui->messages.size(), 3u);
    EXPECT_EQ(m_ui->messages[0].caption, "Export To Microsoft Excel");
    EXPECT_EQ(m_ui->messages[1].caption, "Pellora");
    EXPECT_FALSE(fs::exists(m_dir / "book.XLS"));
    EXPECT_FALSE(fs::exists(m_dir / "out.xlsx"));
    // Not even the folder for the proposed output is made before the checks pass.
    EXPECT_FALSE(fs::exists(m_dir / "tall"));
    // The dialog showed 40%, yet the project still holds the 35 it was saved with.
    EXPECT_EQ(doc->GetProject()->GetConfigsTable()->GetJSONValue("export.excel.params").ItemAt("desc_column_width").AsInt(),
              35)
        << "nothing stored without OK";
}

// A folder named without a separator at its end is a file name: the workbook takes the
// folder's name with ".xlsx" beside it, and the folder is left as it was.
TEST_F(ExcelExportMenu, AFolderTypedAsTheOutputGivesTheWorkbookBesideIt)
{
    CKestrixDoc* doc = Open(MakeProject("beside.lwproj", 800, 600));
    ASSERT_NE(doc, nullptr);
    Idle();
    // The folder has to exist beforehand; otherwise "Book" would merely be a name without an
    // extension.
    fs::create_directories(m_dir / "Book");
    kxtest::UiScript script;
    script.Then(kxtest::UiScript::Settled(Ok), [&](kxtest::UiScript& s) {
        Named<wxFilePickerCtrl>(Dialog(), "outputfile")->SetPath(P(m_dir / "Book"));
        s.Click(Ok());
    });
    m_ui->answers = {wxNO}; // not viewing the result
    ASSERT_NO_FATAL_FAILURE(PickFromMenu("x", "Microsoft Excel", script, [&] { return !Dialog() && !Running(); }));
    ASSERT_FALSE(m_ui->messages.empty());
    // The first message is already the success one: Book.xlsx did not exist, so nothing asked
    // about replacing it.
    EXPECT_EQ(m_ui->messages.front().text.utf8_string(), "Exported successfully.\nWould you like to view the output now?");
    EXPECT_TRUE(fs::is_regular_file(m_dir / "Book.xlsx"));
    EXPECT_TRUE(fs::is_empty(m_dir / "Book"));
    const wxJSONValue stored = doc->GetProject()->GetConfigsTable()->GetJSONValue("export.excel.params");
    // The record holds the completed path, not the text that was typed.
    EXPECT_EQ(stored.ItemAt("output_file").AsString().utf8_string(), (m_dir / "Book.xlsx").string());
}

TEST_F(ExcelExportMenu, WithoutExcelTheCommandSaysSoAndShowsNoDialog)
{
    CKestrixDoc* doc = Open(MakeProject("none.lwproj", 800, 600));
    ASSERT_NE(doc, nullptr);
    Idle();
    // An empty factory stands for a computer without the program. The version is reset after each
    // change of registration so that an earlier finding is not used.
    KXProgIdRegistry::Get().Register("Excel.Application", {});
    kxResetExcelVersion();
    // Sent directly, without menu or script, because no dialog is expected to need driving.
    Command(17075);
    // Put back before the checks: a failing ASSERT leaves the test at once, and TearDown does not
    // restore the registry.
    KXProgIdRegistry::Get().Register("Excel.Application", [] { return kxCreateSheetApplication(); });
    kxResetExcelVersion();
    ASSERT_EQ(m_ui->messages.size(), 1u);
    EXPECT_EQ(m_ui->messages[0].text,
              "Could not find any version of Microsoft Excel.\nPlease make sure it was installed properly on this computer");
    EXPECT_EQ(m_ui->messages[0].caption, "Pellora");
    EXPECT_FALSE(fs::exists(m_dir / "none"));
}
