// The Excel export dialog on a real X server with real project files: its first showing, a
// stored record restored, and OK under an Excel older than 2007, which writes no ".xlsx".
// Messages are recorded, never shown.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/log.h>
#include <wx/slider.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "document/kxdocumentui.h"
#include "export/office/kxexportexceldialog.h"
#include "export/office/kxofficeversion.h"
#include "model/project/kxproject.h"
#include "platform/office/kxdispatch.h"
#include "platform/office/kxprogidregistry.h"
#include "platform/office/kxsheetmodel.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

// Builds the dialog on a project in a temporary folder and checks what its controls show, which
// options it returns and which output files it refuses. The fixture replaces process-wide state:
// the configuration, the document UI and the version found for Excel; TearDown undoes this for the
// next test. The dialog takes its starting values while it is constructed, so a test sets the
// slide size, the stored record or the registered Excel first and creates the Dialog afterwards.
// Refusals arrive as texts in the recording UI, where a test reads them after pressing OK.
const auto* const kExcelDlgEnv = testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment());

class ExcelDlgUI : public KXDocumentUI
{
public:
    // Answers at once instead of opening a box that would wait for a user: a yes/no question gets
    // wxYES, anything else wxOK, so code that asks goes on as if the user had agreed.
    int Message(const wxString& text, const wxString&, long style, wxWindow*) override
    {
        messages.push_back(text);
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
    std::vector<wxString> messages;
};

// The using declarations make the controls inherited from the UI base public, so that tests can
// read and set them directly.
class Dialog : public CKXExportExcelDialog
{
public:
    explicit Dialog(CKXProject* project)
        : CKXExportExcelDialog(project, nullptr, wxID_ANY, "Export To Microsoft Excel", wxDefaultPosition,
                               wxSize(480, 430), wxDEFAULT_DIALOG_STYLE)
    {
    }
    using CKXExportExcelDialogUI::m_colorDepthChoice;
    using CKXExportExcelDialogUI::m_descPosChoice;
    using CKXExportExcelDialogUI::m_descWidthChoice;
    using CKXExportExcelDialogUI::m_formatChoice;
    using CKXExportExcelDialogUI::m_nativeObjectsCheck;
    using CKXExportExcelDialogUI::m_orientationChoice;
    using CKXExportExcelDialogUI::m_outputFilePicker;
    using CKXExportExcelDialogUI::m_qualitySlider;
    using CKXExportExcelDialogUI::m_sizeChoice;

    // Sends the click straight to the button's handler chain without a modal loop. ProcessEvent
    // runs the handlers before it returns, so messages and the picker's path can be checked on the
    // next line. The dialog must have a wxID_OK button, as the result of FindWindow is used
    // unchecked.
    void PressOk()
    {
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(FindWindow(wxID_OK));
        FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(event);
    }
};

// An Excel whose "Version" reads as the test sets it.
class VersionedExcel : public KXDispatchObject
{
public:
    explicit VersionedExcel(const wxString& version)
    {
        // The version is captured by value because the handler runs long after the constructor's
        // argument may be gone.
        OnGet("Version", [version](const KXDispatchArgs&) { return wxVariant(version); });
        OnPut("DisplayAlerts", [](const KXDispatchArgs&) {});
        OnCall("Quit", [](const KXDispatchArgs&) { return wxVariant(true); });
    }
};

class ExcelExportDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetActiveTarget hands back the previous target, which the caller then owns, hence the
        // delete. Logging to stderr keeps wxWidgets from showing log messages in a window.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        auto ui = std::make_unique<ExcelDlgUI>();
        // The plain pointer has to be taken before the move, which empties the unique_ptr. It
        // serves the tests until TearDown replaces the UI.
        m_ui = ui.get();
        kxSetDocumentUI(std::move(ui));
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_dir / "Demo.lwproj").string()), false, "", wxString()), 0);
        // Makes the next query look at the registered Excel again instead of using a version found
        // by an earlier test.
        kxResetExcelVersion();
    }
    // GoogleTest runs this even after a failed ASSERT, so the next test finds the usual Excel
    // again. The factory goes back before the version is reset, or a query in between could still
    // find the test's Excel. The project is closed while the configuration singleton still exists.
    void TearDown() override
    {
        KXProgIdRegistry::Get().Register("Excel.Application", [] { return kxCreateSheetApplication(); });
        kxResetExcelVersion();
        kxSetDocumentUI(nullptr);
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // Members are destroyed in reverse order, so the project goes before the temporary folders
    // that hold its files.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    ExcelDlgUI* m_ui = nullptr;
};

} // namespace

TEST_F(ExcelExportDialog, FirstShowingFollowsTheProject)
{
    // Landscape needs a width greater than the height: 800x600 has it, while the square 700x700
    // counts as portrait.
    const struct
    {
        int width, height;
        const char* orientation;
    } cases[] = {{800, 600, "Landscape"}, {600, 800, "Portrait"}, {700, 700, "Portrait"}};
    for (const auto& c : cases) {
        m_project.SetSize(c.width, c.height);
        Dialog dialog(&m_project);
        EXPECT_EQ(dialog.m_orientationChoice->GetStringSelection(), c.orientation) << c.width << "x" << c.height;
        EXPECT_TRUE(dialog.m_nativeObjectsCheck->GetValue());
        EXPECT_EQ(dialog.m_descPosChoice->GetStringSelection(), "Top");
        // The width choice matters for a description column, so it is hidden while the description
        // stands on top, yet it already holds its default of 30%.
        EXPECT_FALSE(dialog.m_descWidthChoice->IsShown());
        EXPECT_EQ(dialog.m_descWidthChoice->GetStringSelection(), "30%");
        EXPECT_EQ(dialog.m_sizeChoice->GetStringSelection(), "100%");
        EXPECT_EQ(dialog.m_formatChoice->GetStringSelection(), "PNG");
        EXPECT_EQ(dialog.m_outputFilePicker->GetPath(),
                  wxString::FromUTF8((m_dir / "Demo" / "Excel" / "Demo.xlsx").string()));
    }
}

TEST_F(ExcelExportDialog, AStoredRecordComesBackWhereItsValuesAreOffered)
{
    // Mixes values the dialog can show as they are (format 17, colour option 2, quality 55) with
    // ones it has to replace: width 35, ratio 5 and a string where a bool belongs.
    wxJSONValue stored;
    stored["desc_pos"] = 3;
    stored["desc_column_width"] = 35;
    stored["img_ratio"] = 5;
    stored["img_format"] = 17;
    stored["img_color_option"] = 2;
    stored["img_jpeg_quality"] = 55;
    stored["use_native_object"] = false;
    stored["porttrait"] = "no"; // not a bool: the default
    m_project.SetSize(800, 600);
    m_project.GetConfigsTable()->SetJSON("export.excel.params", stored);
    Dialog dialog(&m_project);
    EXPECT_TRUE(dialog.m_descWidthChoice->IsShown());
    // 35 is not among the offered widths and comes up as 40%; the ratio of 5 falls back to the
    // 100% of a first showing.
    EXPECT_EQ(dialog.m_descWidthChoice->GetStringSelection(), "40%");
    EXPECT_EQ(dialog.m_sizeChoice->GetStringSelection(), "100%");
    EXPECT_EQ(dialog.m_colorDepthChoice->GetStringSelection(), "Grayscale (8 bit)");
    EXPECT_EQ(dialog.m_qualitySlider->GetValue(), 55);
    EXPECT_FALSE(dialog.m_nativeObjectsCheck->GetValue());
    // With the string ignored, the orientation follows the 800x600 slide, as on a first showing.
    EXPECT_EQ(dialog.m_orientationChoice->GetStringSelection(), "Landscape");
    wxJSONValue options;
    // The options come from the controls and not from the stored record, so the width reads 40
    // here although 35 was stored.
    dialog.GetOptions(options);
    EXPECT_EQ(options.ItemAt("img_color_option").AsInt(), 2);
    EXPECT_EQ(options.ItemAt("img_format").AsInt(), 17);
    EXPECT_EQ(options.ItemAt("desc_column_width").AsInt(), 40);
    EXPECT_FALSE(options.ItemAt("porttrait").AsBool());
}

TEST_F(ExcelExportDialog, AnOlderExcelGetsNoOpenXmlWorkbook)
{
    // Excel 2007 reports version 12.0, so "11.0" is the release before it. Registering must
    // precede the dialog, whose proposed path already ends in .xls.
    KXProgIdRegistry::Get().Register("Excel.Application", [] { return new VersionedExcel("11.0"); });
    Dialog dialog(&m_project);
    EXPECT_EQ(dialog.m_outputFilePicker->GetPath(), wxString::FromUTF8((m_dir / "Demo" / "Excel" / "Demo.xls").string()));
    dialog.m_outputFilePicker->SetPath("book.xlsx");
    dialog.PressOk();
    dialog.m_outputFilePicker->SetPath("book.Xls");
    dialog.PressOk();
    // A foreign extension is kept and .xls added, and the bare name is placed in the project's
    // folder. The completed path is back in the picker even though this OK is refused as well.
    dialog.m_outputFilePicker->SetPath("notes.txt");
    dialog.PressOk();
    EXPECT_EQ(dialog.m_outputFilePicker->GetPath(), wxString::FromUTF8((m_dir / "notes.txt.xls").string()));
    // One message for each of the three presses; the ASSERT guards the indexing below.
    ASSERT_EQ(m_ui->messages.size(), 3u);
    EXPECT_EQ(m_ui->messages[0], "Export to *.xlsx format requires Microsoft Excel 2007 or later.");
    EXPECT_EQ(m_ui->messages[1], "Excel 97-2003 workbooks (.xls) are not written; choose an .xlsx file.")
        << "in any case";
    EXPECT_EQ(m_ui->messages[2], m_ui->messages[1]);
    EXPECT_FALSE(m_project.GetConfigsTable()->GetJSONValue("export.excel.params").IsObject()) << "nothing stored";
}
