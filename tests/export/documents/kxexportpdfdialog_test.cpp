// The PDF export dialog on a real X server with real project files: its first showing, the
// colour list following the image format, a stored record restored and written back, and
// what OK stores. Messages are recorded, never shown.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "document/kxdocumentui.h"
#include "export/documents/kxexportpdfdialog.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonreader.h"
#include "tests/support/testsupport.h"
#include "tests/support/wxguienv.h"

namespace fs = std::filesystem;

namespace {

// Registered while globals are initialised, before the tests run, so that the GUI is up by the
// time a test builds a dialog. GoogleTest takes ownership of the environment.
const auto* const kPdfDlgEnv = testing::AddGlobalTestEnvironment(new kxtest::WxGuiEnvironment());

class PdfDlgUI : public KXDocumentUI
{
public:
    // Answers at once, so no message box waits for a user: yes when the style offers yes and no,
    // OK otherwise. The text is kept for a test to look at.
    int Message(const wxString& text, const wxString&, long style, wxWindow*) override
    {
        messages.push_back(text);
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
    std::vector<wxString> messages;
};

// The dialog's protected controls, for reading what it shows.
class Dialog : public CKXExportPdfDialog
{
public:
    // Takes the project alone and fixes the other arguments. The using declarations below make
    // inherited protected controls public here, without changing how the dialog behaves.
    explicit Dialog(CKXProject* project)
        : CKXExportPdfDialog(project, nullptr, wxID_ANY, "Export To Adobe PDF", wxDefaultPosition, wxSize(480, 400),
                             wxDEFAULT_DIALOG_STYLE)
    {
    }
    using CKXExportPDFDialogUI::m_colorDepthChoice;
    using CKXExportPDFDialogUI::m_descPosChoice;
    using CKXExportPDFDialogUI::m_descWidthChoice;
    using CKXExportPDFDialogUI::m_formatChoice;
    using CKXExportPDFDialogUI::m_imageGrid;
    using CKXExportPDFDialogUI::m_optLevelChoice;
    using CKXExportPDFDialogUI::m_qualitySlider;
    using CKXExportPDFDialogUI::m_scormChoice;
    using CKXExportPDFDialogUI::m_scormIdentifierText;
    using CKXExportPDFDialogUI::m_scormOrganizationText;
    using CKXExportPDFDialogUI::m_sizeChoice;
    using CKXExportPDFDialogUI::m_slideNameColorPicker;
    using CKXExportPDFDialogUI::m_slideNameSizeCombo;
    using CKXExportPDFDialogUI::m_slideNameSpacingChoice;
    using CKXExportPDFDialogUI::m_slidesPerPageChoice;

    // Plays a user's choice. Setting the selection of a wxChoice from code sends no event, so the
    // handler that rebuilds the colour list would not run; the event is therefore made and
    // processed by hand, after the selection is in place.
    void ChooseFormat(int index)
    {
        m_formatChoice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, m_formatChoice->GetId());
        event.SetEventObject(m_formatChoice);
        event.SetInt(index);
        m_formatChoice->GetEventHandler()->ProcessEvent(event);
    }
};

// Members are destroyed in reverse order, so the project goes before the temporary folders that
// hold its file and the settings.
class PdfExportDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sends log output to stderr instead of a window. SetActiveTarget hands back the previous
        // target, which the caller has to delete.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(KXConfig::Get()->InitConfigurations());
        auto ui = std::make_unique<PdfDlgUI>();
        // Taken before the move gives the object away; it must not be used after TearDown replaces
        // the UI.
        m_ui = ui.get();
        kxSetDocumentUI(std::move(ui));
        ASSERT_EQ(m_project.Create(wxString::FromUTF8((m_dir / "Demo.lwproj").string()), false, "", wxString()), 0);
        // A square slide is the edge case for the page orientation: width does not exceed height.
        m_project.SetSize(800, 800);
    }
    void TearDown() override
    {
        kxSetDocumentUI(nullptr);
        // The project closes while the settings store still exists, and the store goes last so
        // that the next test starts with a new one.
        m_project.Close(false);
        KXSingleton<KXConfig>::DestroyInstance();
    }

    // The settings store of this test alone: the dialog falls back to it.
    kxtest::TempHome m_home;
    kxtest::TempDir m_dir;
    CKXProject m_project;
    PdfDlgUI* m_ui = nullptr;
};

wxJSONValue Json(const std::string& text)
{
    wxJSONValue value;
    wxJSONReader reader;
    EXPECT_EQ(reader.Parse(wxString::FromUTF8(text), &value), 0) << text;
    return value;
}

} // namespace

TEST_F(PdfExportDialog, FirstShowingHoldsTheDefaults)
{
    Dialog dialog(&m_project);
    wxJSONValue options;
    dialog.GetOptions(options);
    EXPECT_EQ(dialog.m_descPosChoice->GetStringSelection(), "None");
    // IsShown reports a control's own flag, not whether its parents are visible, so it works
    // although the dialog itself is not shown.
    EXPECT_FALSE(dialog.m_descWidthChoice->IsShown());
    EXPECT_EQ(dialog.m_slidesPerPageChoice->GetStringSelection(), "One");
    EXPECT_EQ(dialog.m_sizeChoice->GetCount(), 15u);
    EXPECT_EQ(dialog.m_formatChoice->GetStringSelection(), "PNG");
    EXPECT_EQ(dialog.m_optLevelChoice->GetStringSelection(), "None");
    EXPECT_FALSE(dialog.m_qualitySlider->IsShown());
    EXPECT_EQ(dialog.m_qualitySlider->GetValue(), 80);
    EXPECT_EQ(dialog.m_slideNameSpacingChoice->GetStringSelection(), "1.5");
    EXPECT_EQ(dialog.m_scormIdentifierText->GetValue(), "SCORM_PACKAGE");
    // Without a project name, the project file's base name.
    EXPECT_EQ(dialog.m_scormOrganizationText->GetValue(), "Demo PDF Document");
    EXPECT_EQ(options.ItemAt("page_orientation").AsInt(), 1) << "800 by 800 is no landscape";
    EXPECT_EQ(options.ItemAt("desc_column_width").AsInt(), 30);
    // Line spacing is stored in thousandths: the "1.5" in the list becomes 1500, and a stored 800
    // comes back as "0.8".
    EXPECT_EQ(options.ItemAt("slide_name_line_spacing").AsInt(), 1500);
    EXPECT_EQ(options.ItemAt("group_title_font_size").AsInt(), 16);
    EXPECT_EQ(options.ItemAt("img_format").AsInt(), 15);
    EXPECT_EQ(options.ItemAt("output_file").AsString(),
              wxString::FromUTF8((m_dir / "Demo" / "PDF" / "Demo.pdf").string()));
}

// The gaps between the Image group's columns only widen it: a square spacer made every row of
// the group at least as tall as the gap is wide.
TEST_F(PdfExportDialog, TheImageGroupsGapsTakeNoHeight)
{
    Dialog dialog(&m_project);
    int spacers = 0;
    for (const wxSizerItem* item : dialog.m_imageGrid->GetChildren()) {
        if (!item->IsSpacer())
            continue;
        ++spacers;
        // A width of 40 and no height: the spacer keeps the columns apart while the controls alone
        // decide how tall a row is.
        EXPECT_EQ(item->GetMinSize(), wxSize(40, 0));
    }
    // Guards the loop above, which would pass without checking anything if the grid had no
    // spacers.
    EXPECT_EQ(spacers, 2);
}

// The two formats offer different colour lists, so the same position can mean different things.
// The choice has to carry over by meaning, and the option returned must not be the bare list
// index.
TEST_F(PdfExportDialog, TheColourListFollowsTheFormat)
{
    Dialog dialog(&m_project);
    const struct
    {
        int format;
        int colour;
        int thenFormat;
        const char* shown;
        int option;
    } cases[] = {
        {1, 1, 0, "True Colors (24 bit)", 0},
        {1, 2, 0, "Grayscale (8 bit)", 2},
        {0, 1, 1, "Grayscale (8 bit)", 2},
        {1, 1, 1, "256 Colors (8 bit)", 1},
    };
    // Format 1 has 256 Colors at index 1 and Grayscale at 2; format 0 has Grayscale at 1. Going
    // from 1 to 0, 256 Colors falls back to True Colors, option 0, while Grayscale moves from
    // index 2 to 1 and remains option 2. The third row makes the opposite move, and the last
    // chooses the same format again, which must not reset the colour. One dialog serves all rows,
    // since each sets its own format and colour first.
    for (const auto& c : cases) {
        dialog.ChooseFormat(c.format);
        dialog.m_colorDepthChoice->SetSelection(c.colour);
        dialog.ChooseFormat(c.thenFormat);
        EXPECT_EQ(dialog.m_colorDepthChoice->GetStringSelection(), c.shown) << c.format << "/" << c.colour;
        EXPECT_EQ(dialog.GetColorOption(), c.option) << c.format << "/" << c.colour;
        // The quality slider belongs to format 0 and has to follow the last choice, whatever the
        // colour.
        EXPECT_EQ(dialog.m_qualitySlider->IsShown(), c.thenFormat == 0);
    }
}

TEST_F(PdfExportDialog, AStoredRecordComesBackAndOkStoresItWithoutThePassword)
{
    // Has to be in the project's table before the dialog exists, because the constructor restores
    // the controls from it. The values differ from the defaults, for example quality 55 against
    // 80, so a record that was ignored would show.
    m_project.GetConfigsTable()->SetJSON(
        "export.pdf.params",
        Json(R"({"desc_pos": 3, "img_format": 17, "color_option": 2, "img_jpeg_quality": 55, "desc_column_width": 40,
                 "slide_name_font_size": 20, "slide_name_line_spacing": 800, "slide_name_font_color": 255,
                 "scorm_options": {"scorm_version": 2, "package_id": "P7"}, "output_file": "/elsewhere/x.pdf",
                 "password": "stored"})"));
    {
        Dialog dialog(&m_project);
        EXPECT_TRUE(dialog.m_descWidthChoice->IsShown());
        EXPECT_EQ(dialog.m_descWidthChoice->GetStringSelection(), "40%");
        EXPECT_EQ(dialog.m_colorDepthChoice->GetStringSelection(), "Grayscale (8 bit)");
        EXPECT_EQ(dialog.m_qualitySlider->GetValue(), 55);
        EXPECT_EQ(dialog.m_slideNameSizeCombo->GetValue(), "20");
        EXPECT_EQ(dialog.m_slideNameSpacingChoice->GetStringSelection(), "0.8");
        // The colour is stored as 0xBBGGRR, so 255 is full red with no green or blue.
        EXPECT_EQ(dialog.m_slideNameColorPicker->GetColour(), *wxRED);
        EXPECT_EQ(dialog.m_scormChoice->GetSelection(), 2);
        EXPECT_EQ(dialog.m_scormIdentifierText->GetValue(), "P7");
        wxJSONValue options;
        dialog.GetOptions(options);
        // The stored output path is not taken over, unlike the other settings checked here.
        EXPECT_NE(options.ItemAt("output_file").AsString(), "/elsewhere/x.pdf");
        EXPECT_EQ(options.ItemAt("password").AsString(), "") << "a stored password is never read";

        // An unreadable size falls back; OK stores the record without the password, and the
        // same record again leaves the project unmodified.
        dialog.m_slideNameSizeCombo->SetValue("abc");
        // The password boxes are reached by window name. Typing into them gives SaveParams a real
        // password to leave out; with empty boxes the checks at the end would prove less.
        static_cast<wxTextCtrl*>(dialog.FindWindow("password"))->SetValue("typed");
        static_cast<wxTextCtrl*>(dialog.FindWindow("confirmpassword"))->SetValue("typed");
        // Cleared before each save, so that the flag tells what that one call did. The first save
        // differs from the stored record, in the font size for one, and sets it; the second writes
        // equal content and must leave it clear.
        m_project.SetModified(false);
        dialog.SaveParams();
        EXPECT_TRUE(m_project.IsModified());
        m_project.SetModified(false);
        dialog.SaveParams();
        EXPECT_FALSE(m_project.IsModified());
    }
    const wxJSONValue stored = m_project.GetConfigsTable()->GetJSONValue("export.pdf.params");
    // The unreadable "abc" is stored as 14, not as the 20 that was restored earlier.
    EXPECT_EQ(stored.ItemAt("slide_name_font_size").AsInt(), 14);
    EXPECT_EQ(stored.ItemAt("slide_name_font_color").AsInt(), 255);
    EXPECT_FALSE(stored.HasMember("password"));
    // The record is looked up in the program's settings as well as in the project, so the password
    // must be absent from both.
    EXPECT_FALSE(KXConfig::Get()->GetJSONValue("export.pdf.params").HasMember("password"));
}
