/*
 * Carries one JSON record between storage and the controls of the Excel export dialog. LoadOptions
 * turns the record into selections and GetOptions turns selections back into a record, so both
 * must agree on key names and on what each list index means. The constructor fills the percent
 * lists before it loads, because a stored percent can only be selected once its entry exists. OnOK
 * normalises the output name, runs its checks one after another, and saves and closes only when
 * none of them has returned early.
 */
#include "export/office/kxexportexceldialog.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxvaluetext.h"
#include "document/kxdocumentui.h"
#include "export/documents/kxexportdialogtools.h"
#include "export/documents/kxexportdocumentdlgs.h"
#include "export/office/kxexcelgenerator.h"
#include "export/office/kxofficeversion.h"
#include "model/project/kxproject.h"
#include "widgets/kxdialogfit.h"

namespace {

// One key serves the project's table, the application settings and the save, so changing it
// orphans the records already stored.
const char* const kExcelParamsKey = "export.excel.params";

} // namespace

CKXExportExcelDialog::CKXExportExcelDialog(CKXProject* project, wxWindow* parent, wxWindowID id,
                                           const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : CKXExportExcelDialogUI(parent, id, title, pos, size, style), m_project(project)
{
    // Entries run from 10% to 150% in steps of ten; the selections made here are only starting
    // values that LoadOptions then sets again.
    m_sizeChoice->Clear();
    for (int percent = 10; percent <= 150; percent += 10)
        m_sizeChoice->Append(wxString::Format("%d%%", percent));
    m_sizeChoice->SetStringSelection("100%");
    m_descWidthChoice->Clear();
    for (int percent = 10; percent <= 90; percent += 10)
        m_descWidthChoice->Append(wxString::Format("%d%%", percent));
    m_descWidthChoice->SetStringSelection("40%");
    m_scormVersionText->ChangeValue("1.0");

    m_okButton->SetLabel(_("&OK"));
    m_cancelButton->SetLabel(_("&Cancel"));
    // Must follow the list filling above and precede the measuring below, since it decides which
    // optional controls are visible.
    LoadOptions();
    // Measured once the stored options chose what the pages show.
    kxSizeExportNotebook(m_notebook, m_generalPanel, m_advancedPanel);
    kxFitDialog(this);
}

void CKXExportExcelDialog::LoadOptions()
{
    wxJSONValue record;
    if (CKXConfigsTableMan* projectConfigs = m_project ? m_project->GetConfigsTable() : nullptr)
        record = projectConfigs->GetJSONValue(kExcelParamsKey);
    // The project's own record wins as a whole: the settings are read only when it is null, and
    // single keys are not merged from both.
    if (record.IsNull())
        record = KXSingleton<KXConfig>::Get()->GetJSONValue(kExcelParamsKey);
    // A stored value of another type, such as a string or an array, is dropped so that the reads
    // below use their defaults.
    if (!record.IsObject())
        record = wxJSONValue();

    const wxString projectPath = m_project ? m_project->GetFilePath() : wxString();
    const wxString base = kxGetFileBaseName(projectPath);
    const wxString projectName = m_project ? m_project->GetName() : wxString();
    const wxString courseTitle = projectName.empty() ? base : projectName;

    const int version = kxDetectExcelVersion(this);
    wxString extension = version >= 12 ? "xlsx" : "xls";
    if (record.ItemAt("output_file").IsString()) {
        // Only the stored file's extension is reused; its folder and name come from the project.
        extension = kxGetFileExt(record.ItemAt("output_file").AsString());
        if (extension == "xlsx" && version < 12)
            extension = "xls";
    }
    // With the project in /work and the base name demo, this gives /work/demo/Excel/demo.xlsx.
    wxFileName output(wxFileName(projectPath).GetPath(), base);
    output.AppendDir(base);
    output.AppendDir("Excel");
    output.SetExt(extension);
    m_outputFilePicker->SetPath(output.GetFullPath());

    m_templatePicker->SetPath(record.ItemAt("template").IsString() ? record.ItemAt("template").AsString()
                                                                   : wxString());
    const int descPos = kxJsonGetInt(record, "desc_pos", 1);
    kxSelectIndex(m_descPosChoice, descPos);
    // Called directly because selecting an entry from code raises no choice event, so
    // OnDescriptionChoice would not run.
    ShowDescWidth(descPos);
    kxSelectIndex(m_slidesPerPageChoice, kxJsonGetInt(record, "slide_per_page", 0));
    kxSelectPercent(m_descWidthChoice, kxJsonGetInt(record, "desc_column_width", 30));
    m_eventObjectsCheck->SetValue(kxJsonGetBool(record, "show_start_by_event_ctrl", false));
    // Without a stored value the page follows the slide: 1280 x 720 gives landscape, while a
    // square slide or no project gives portrait. Index 0 of the list is Portrait.
    const bool portraitDefault = !m_project || m_project->GetWidth() <= m_project->GetHeight();
    m_orientationChoice->SetSelection(kxJsonGetBool(record, "porttrait", portraitDefault) ? 0 : 1);
    m_nativeObjectsCheck->SetValue(kxJsonGetBool(record, "use_native_object", true));
    m_activeAreaCheck->SetValue(kxJsonGetBool(record, "export_active_area", false));
    kxSelectPercent(m_sizeChoice, kxJsonGetInt(record, "img_ratio", 100));

    const int colorOption = kxJsonGetInt(record, "img_color_option", 0);
    // 17 selects JPEG (index 0); any other number selects PNG. In both branches the depth list is
    // refilled before its selection is set, because its entries depend on the format.
    if (kxJsonGetInt(record, "img_format", 15) == 17) {
        m_formatChoice->SetSelection(0);
        kxFillColorDepthChoice(false);
        // For JPEG, option 2 sits at index 1 and everything else falls to index 0; for PNG,
        // options 1 and 2 are their own indexes. A stored 1 therefore shows the first entry under
        // JPEG but the second under PNG.
        m_colorDepthChoice->SetSelection(colorOption == 2 ? 1 : 0);
    } else {
        m_formatChoice->SetSelection(1);
        kxFillColorDepthChoice(true);
        m_colorDepthChoice->SetSelection(colorOption == 1 || colorOption == 2 ? colorOption : 0);
    }
    m_imageSizer->Layout();
    m_qualitySlider->SetValue(kxJsonGetInt(record, "img_jpeg_quality", 80));
    kxSelectIndex(m_optLevelChoice, kxJsonGetInt(record, "img_png_opt_level", 0));

    // The titles come from the project name, or from the file's base name when that is empty. They
    // are not handed to kxLoadScormFields, so unlike the other three fields they start afresh on
    // each load.
    m_scormChoice->SetSelection(0);
    m_scormVersionText->ChangeValue("1.0");
    m_scormIdentifierText->ChangeValue("SCORM_PACKAGE");
    m_scormOrganizationText->ChangeValue(courseTitle);
    m_scormItemText->ChangeValue(courseTitle);
    kxLoadScormFields(record, m_scormChoice, m_scormVersionText, m_scormIdentifierText);
}

// Exactly one of the two control sets is visible afterwards. Nothing is laid out here, so callers
// run m_imageSizer->Layout() next.
void CKXExportExcelDialog::kxFillColorDepthChoice(bool png)
{
    m_optLevelLabel->Show(png);
    m_optLevelChoice->Show(png);
    m_qualityLabel->Show(!png);
    m_qualitySlider->Show(!png);
    m_qualityValueLabel->Show(!png);
    kxRefillColorDepth(m_colorDepthChoice, m_imageGrid, png);
}

// Indexes 2 and 3 are Left and Right, the places where the description has a column of its own;
// None, Top and Bottom hide the width.
void CKXExportExcelDialog::ShowDescWidth(int descPos)
{
    const bool show = descPos == 2 || descPos == 3;
    m_descWidthLabel->Show(show);
    m_descWidthChoice->Show(show);
}

int CKXExportExcelDialog::GetImageRatio() const
{
    return kxExportChoicePercent(m_sizeChoice, 100);
}

int CKXExportExcelDialog::GetDescColumnWidth() const
{
    return kxExportChoicePercent(m_descWidthChoice, 30);
}

int CKXExportExcelDialog::GetColorOption() const
{
    return kxColorOptionOf(m_formatChoice->GetSelection(), m_colorDepthChoice->GetSelection());
}

// Writes the controls' present state, so output_file is whatever the picker holds; OnOK puts the
// completed path there before saving.
void CKXExportExcelDialog::GetOptions(wxJSONValue& options) const
{
    options["output_file"] = m_outputFilePicker->GetPath();
    options["template"] = m_templatePicker->GetPath();
    options["desc_pos"] = m_descPosChoice->GetSelection();
    options["slide_per_page"] = m_slidesPerPageChoice->GetSelection();
    options["desc_column_width"] = GetDescColumnWidth();
    options["show_start_by_event_ctrl"] = m_eventObjectsCheck->GetValue();
    options["porttrait"] = m_orientationChoice->GetSelection() == 0;
    options["use_native_object"] = m_nativeObjectsCheck->GetValue();
    options["export_active_area"] = m_activeAreaCheck->GetValue();
    options["img_ratio"] = GetImageRatio();
    // The inverse of the test in LoadOptions: index 0 is written as 17, index 1 as 15.
    options["img_format"] = m_formatChoice->GetSelection() == 0 ? 17 : 15;
    options["img_jpeg_quality"] = m_qualitySlider->GetValue();
    options["img_png_opt_level"] = m_optLevelChoice->GetSelection();
    options["img_color_option"] = GetColorOption();
    // Index 0 is "No"; either SCORM version turns the package on, and scorm_version below keeps
    // which one.
    options["generate_scorm"] = m_scormChoice->GetSelection() != 0;
    wxJSONValue& scorm = options["scorm_options"];
    scorm["scorm_version"] = m_scormChoice->GetSelection();
    scorm["package_version"] = m_scormVersionText->GetValue();
    scorm["package_id"] = m_scormIdentifierText->GetValue();
    scorm["organization_title"] = m_scormOrganizationText->GetValue();
    scorm["item_title"] = m_scormItemText->GetValue();
}

void CKXExportExcelDialog::SaveOptions()
{
    wxJSONValue record;
    GetOptions(record);
    kxSaveExportRecord(m_project, kExcelParamsKey, record);
}

void CKXExportExcelDialog::OnDescriptionChoice(wxCommandEvent& event)
{
    ShowDescWidth(event.GetSelection());
}

// Index 0 is JPEG, so any other index asks for the PNG form. The new layout closes the gap left by
// the controls just hidden.
void CKXExportExcelDialog::OnImageFormatChoice(wxCommandEvent& event)
{
    kxFillColorDepthChoice(event.GetSelection() != 0);
    m_imageSizer->Layout();
}

void CKXExportExcelDialog::OnQualityLabelUpdateUI(wxUpdateUIEvent& event)
{
    kxUpdateQualityLabel(event, m_qualitySlider, m_qualityValueLabel);
}

void CKXExportExcelDialog::OnScormFieldUpdateUI(wxUpdateUIEvent& event)
{
    kxUpdateScormField(event, m_scormChoice);
}

// Uses the dialog's title as caption and returns the pressed button, which OnOK compares with
// wxYES.
int CKXExportExcelDialog::Ask(const wxString& text, long style) const
{
    return kxGetDocumentUI().Message(text, GetTitle(), style, nullptr);
}

// Each early return leaves the dialog open with nothing saved. The event is not skipped, so the
// dialog closes as accepted only through EndModal at the end.
void CKXExportExcelDialog::OnOK(wxCommandEvent&)
{
    wxFileName name;
    if (!kxResolveExportOutput(m_outputFilePicker->GetPath(), m_project, name)) {
        Ask(_("Please specify output file!"), wxOK | wxCENTRE);
        return;
    }
    const int version = kxDetectExcelVersion(this);
    // The suffix is appended to the full name, not swapped in: "report.v2" becomes
    // "report.v2.xlsx". With a version below 12 it becomes ".xls", which the next check refuses.
    if (!name.GetExt().IsSameAs("xls", false) && !name.GetExt().IsSameAs("xlsx", false))
        name.SetFullName(name.GetFullName() + (version >= 12 ? ".xlsx" : ".xls"));
    const wxString path = name.GetFullPath();
    // Written back so that the user sees the completed name and SaveOptions stores it.
    m_outputFilePicker->SetPath(path);

    // Only Open XML workbooks are written here: a binary name is refused before anything runs.
    if (name.GetExt().IsSameAs("xls", false)) {
        kxGetDocumentUI().Message(CKXExcelWrapper::BinaryFormatMessage(), kxPRODUCT_NAME, wxOK, this);
        return;
    }
    if (name.GetExt() == "xlsx" && version < 12) {
        kxGetDocumentUI().Message(_("Export to *.xlsx format requires Microsoft Excel 2007 or later."),
                                  kxPRODUCT_NAME, wxOK, this);
        return;
    }
    if (!kxAcceptScormFileName(m_scormChoice->GetSelection(), name.GetName(), GetTitle()))
        return;
    // Asked only once the name itself has been accepted; any answer but Yes returns to the dialog.
    if (wxFileName::FileExists(path) &&
        Ask(wxString::Format(_("%s already exists.\nDo you want to replace it?"), path),
            wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return;
    // An empty path means no template and passes; only a path that was entered has to exist.
    const wxString templatePath = m_templatePicker->GetPath();
    if (!templatePath.empty() && !wxFileName::FileExists(templatePath)) {
        Ask(_("Incorrect template file path.\nThe template file does not exist!"), wxOK);
        return;
    }
    SaveOptions();
    EndModal(wxID_OK);
}
