/*
 * Fills the PDF export dialog from the project and a stored record, and turns its controls back
 * into a JSON options object. The constructor builds the lists first, because LoadParams selects
 * entries in them by text and index. GetOptions reads the controls without changing them;
 * SaveParams stores what it yields, less the password. OnOK runs its checks one after another, and
 * the first that fails leaves the dialog open with nothing stored.
 */
#include "export/documents/kxexportpdfdialog.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxtextutils.h"
#include "core/kxvaluetext.h"
#include "document/kxdocumentui.h"
#include "export/documents/kxexportdialogtools.h"
#include "export/documents/kxexportdocumentdlgs.h"
#include "model/project/kxproject.h"
#include "widgets/kxdialogfit.h"

namespace {

const char* const kParamsKey = "export.pdf.params";

// Text that is not in the list leaves the present selection alone, which is how the constructor's
// defaults survive an odd stored value.
void SelectText(wxChoice* choice, const wxString& text)
{
    const int index = choice->FindString(text, true);
    if (index != wxNOT_FOUND)
        choice->SetSelection(index);
}

// The whole text must be a decimal number: "14" gives 14, while "14pt" or an empty box gives the
// fallback.
int FontSize(const wxComboBox* combo, int fallback)
{
    long value = 0;
    return combo->GetValue().ToLong(&value, 10) ? static_cast<int>(value) : fallback;
}

// The spacing in thousandths: "1.5" gives 1500, and 1200 stands in when nothing is selected or the
// text is no number. ToCDouble expects a decimal point whatever the locale, as the constructor
// writes it.
int LineSpacing(const wxChoice* choice)
{
    double value = 0;
    if (choice->GetSelection() == wxNOT_FOUND || !choice->GetStringSelection().ToCDouble(&value))
        return 1200;
    // The cast cuts off the fraction, so a product a hair below a whole number, such as
    // 1099.9999999999, would lose one. The small nudge away from zero makes it 1100.
    return static_cast<int>(value * 1000 + (value >= 0 ? 1e-6 : -1e-6));
}

// Red goes in the low byte, then green, then blue: (255, 128, 0) becomes 255 + 32768 = 33023.
// Alpha is dropped. UnpackColour must keep the same byte order or stored colours change on reload.
long PackColour(const wxColour& colour)
{
    return long(colour.Red()) + long(colour.Green()) * 256 + long(colour.Blue()) * 65536;
}

wxColour UnpackColour(long value)
{
    return wxColour(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                    static_cast<unsigned char>((value >> 16) & 0xFF));
}

// True for codes 0 to 31, which include tab and line breaks, and for 127. An empty text has none.
bool HasControlCharacter(const wxString& text)
{
    return std::any_of(text.begin(), text.end(), [](wxUniChar c) { return c.GetValue() < 32 || c.GetValue() == 127; });
}

// One row of the table LoadParams walks. The prefix starts the record keys, so "slide_name" leads
// to "slide_name_font_size", "slide_name_line_spacing" and "slide_name_font_color". The control
// pointers are borrowed from the dialog.
struct TextStyleControls
{
    const char* prefix;
    int size;
    wxComboBox* combo;
    wxChoice* spacing;
    wxColourPickerCtrl* colour;
};

} // namespace

CKXExportPdfDialog::CKXExportPdfDialog(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size, long style)
    : CKXExportPDFDialogUI(parent, id, title, pos, size, style), m_project(project)
{
    // The lists are emptied and rebuilt so that their texts are exactly those kxSelectPercent
    // looks for: "10%", "20%" and so on up to "150%".
    m_sizeChoice->Clear();
    for (int percent = 10; percent <= 150; percent += 10)
        m_sizeChoice->Append(wxString::Format("%d%%", percent));
    m_descWidthChoice->Clear();
    for (int percent = 10; percent <= 90; percent += 10)
        m_descWidthChoice->Append(wxString::Format("%d%%", percent));
    const char* const sizes[] = {"6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "28", "32", "36"};
    for (wxComboBox* combo : {m_groupTitleSizeCombo, m_slideNameSizeCombo, m_slideDescSizeCombo}) {
        combo->Clear();
        for (const char* item : sizes)
            combo->Append(item);
    }
    // These defaults stay when the record holds no integer size. They equal the fallbacks
    // GetOptions passes to FontSize, so change them together.
    m_groupTitleSizeCombo->SetStringSelection("16");
    m_slideNameSizeCombo->SetStringSelection("14");
    m_slideDescSizeCombo->SetStringSelection("12");
    for (wxChoice* choice : {m_groupTitleSpacingChoice, m_slideNameSpacingChoice, m_slideDescSpacingChoice}) {
        choice->Clear();
        // Counting whole tenths keeps the texts exact from "0.5" to "2.0"; 15 gives "1.5".
        // LoadParams formats a stored spacing with one decimal to find the same text.
        for (int tenths = 5; tenths <= 20; ++tenths)
            choice->Append(wxString::Format("%d.%d", tenths / 10, tenths % 10));
        choice->SetStringSelection("1.5");
    }

    kxSizeExportNotebook(m_notebook, m_generalPanel, m_advancedPanel);

    m_outputFilePicker->SetLabel(_("Browse"));
    if (wxWindow* browse = m_outputFilePicker->GetPickerCtrl())
        browse->SetLabel(_("Browse"));
    m_okButton->SetLabel(_("&OK"));
    m_cancelButton->SetLabel(_("&Cancel"));
    // By the client area: fitted by its outer size, the dialog lost the window frame's height
    // from its last row whenever the toolkit had guessed no frame for it.
    kxFitDialog(this);
    LoadParams();
}

// Sets project-based proposals and defaults, then lays the record's values over them. Values of
// the wrong type do not stop the load.
void CKXExportPdfDialog::LoadParams()
{
    wxJSONValue record;
    CKXConfigsTableMan* projectConfigs = m_project ? m_project->GetConfigsTable() : nullptr;
    if (projectConfigs)
        record = projectConfigs->GetJSONValue(kParamsKey);
    // Only a record missing or unreadable in the project falls back to the settings; one the
    // project holds is used alone, even when it is no object (every key then its default).
    if (!record.IsValid() || record.IsNull())
        record = KXSingleton<KXConfig>::Get()->GetJSONValue(kParamsKey);
    if (!record.IsObject())
        record = wxJSONValue();

    const wxString projectPath = m_project ? m_project->GetFilePath() : wxString();
    const wxString base = kxGetFileBaseName(projectPath);
    const wxString projectName = m_project ? m_project->GetName() : wxString();
    const wxString displayName = projectName.empty() ? base : projectName;
    // Always proposed from the project; the record's "output_file" is not read. A project at
    // "/work/demo.kx" gives "/work/demo/PDF/demo.pdf".
    wxFileName output(wxFileName(projectPath).GetPath(), base, "pdf");
    output.AppendDir(base);
    output.AppendDir("PDF");
    m_outputFilePicker->SetPath(output.GetFullPath());

    const int descPos = kxJsonGetInt(record, "desc_pos", 0);
    kxSelectIndex(m_descPosChoice, descPos);
    // Selecting an entry from code raises no choice event, so the width controls are shown or
    // hidden by hand here.
    ShowDescWidth(descPos);
    kxSelectIndex(m_slidesPerPageChoice, kxJsonGetInt(record, "slide_per_page", 0));
    kxSelectPercent(m_descWidthChoice, kxJsonGetInt(record, "desc_column_width", 30));
    m_eventObjectsCheck->SetValue(kxJsonGetBool(record, "show_start_by_event_ctrl", false));
    m_bookmarksCheck->SetValue(kxJsonGetBool(record, "add_bookmarks", true));
    m_activeAreaCheck->SetValue(kxJsonGetBool(record, "export_active_area", false));
    // A slide wider than it is high defaults to 2, landscape; a square or taller one, or no
    // project, to 1. A stored 1 picks the first entry and any other value the second.
    const int landscapeDefault = m_project && m_project->GetWidth() > m_project->GetHeight() ? 2 : 1;
    m_orientationChoice->SetSelection(kxJsonGetInt(record, "page_orientation", landscapeDefault) == 1 ? 0 : 1);
    kxSelectPercent(m_sizeChoice, kxJsonGetInt(record, "img_ratio", 100));

    const int colorOption = kxJsonGetInt(record, "color_option", 0);
    // 17 goes with the JPEG entry at index 0, and any other value is taken as PNG. GetOptions
    // writes the same pair, 17 and 15.
    if (kxJsonGetInt(record, "img_format", 15) == 17) {
        m_formatChoice->SetSelection(0);
        // The depth list must be refilled before an entry is selected, since its length depends on
        // the format. A stored option 2, greyscale, is index 1 here but index 2 in the PNG branch;
        // option 1 has no JPEG entry and becomes true colours.
        FillColorDepthChoice(false);
        m_colorDepthChoice->SetSelection(colorOption == 2 ? 1 : 0);
    } else {
        m_formatChoice->SetSelection(1);
        FillColorDepthChoice(true);
        m_colorDepthChoice->SetSelection(colorOption == 1 || colorOption == 2 ? colorOption : 0);
    }
    m_imageSizer->Layout();
    m_qualitySlider->SetValue(kxJsonGetInt(record, "img_jpeg_quality", 80));
    kxSelectIndex(m_optLevelChoice, kxJsonGetInt(record, "img_png_opt_level", 0));

    // Title and subject come from the project each time, as do the SCORM organization and item
    // titles below, even though GetOptions writes them to the record.
    m_titleText->ChangeValue(projectName);
    m_subjectText->ChangeValue(m_project ? m_project->GetDescription() : wxString());
    m_scormChoice->SetSelection(0);
    m_scormVersionText->ChangeValue("1.0");
    m_scormIdentifierText->ChangeValue("SCORM_PACKAGE");
    m_scormOrganizationText->ChangeValue(displayName + " " + _("PDF Document"));
    m_scormItemText->ChangeValue(displayName);
    // Comes after the defaults above, so a record without "scorm_options" leaves them standing.
    kxLoadScormFields(record, m_scormChoice, m_scormVersionText, m_scormIdentifierText);

    const TextStyleControls styles[] = {
        {"group_title", 16, m_groupTitleSizeCombo, m_groupTitleSpacingChoice, m_groupTitleColorPicker},
        {"slide_name", 14, m_slideNameSizeCombo, m_slideNameSpacingChoice, m_slideNameColorPicker},
        {"slide_desc", 12, m_slideDescSizeCombo, m_slideDescSpacingChoice, m_slideDescColorPicker}};
    for (const TextStyleControls& style : styles) {
        const wxString prefix = style.prefix;
        const wxJSONValue& size = record.ItemAt(prefix + "_font_size");
        if (size.IsInt())
            style.combo->SetValue(wxString::Format("%d", size.AsInt()));
        const wxJSONValue& spacing = record.ItemAt(prefix + "_line_spacing");
        // 1200 becomes the text "1.2" and is looked up in the list; 2500 becomes "2.5", which the
        // list lacks, so the default spacing stays.
        if (spacing.IsInt())
            SelectText(style.spacing, wxString::FromCDouble(spacing.AsInt() / 1000.0, 1));
        const wxJSONValue& colour = record.ItemAt(prefix + "_font_color");
        if (colour.IsInt())
            style.colour->SetColour(UnpackColour(colour.AsInt()));
    }
}

void CKXExportPdfDialog::FillColorDepthChoice(bool png)
{
    kxApplyExportImageFormat(m_image, png);
}

// The column width matters only for positions 2 and 3; for the others, and for no selection, its
// label and choice are hidden.
void CKXExportPdfDialog::ShowDescWidth(int descPos)
{
    const bool show = descPos == 2 || descPos == 3;
    m_descWidthLabel->Show(show);
    m_descWidthChoice->Show(show);
}

int CKXExportPdfDialog::GetPageOrientation() const
{
    const wxString text = m_orientationChoice->GetStringSelection();
    // Compared with the translated word, so the list entry must use the same translation. Any
    // other text, and no selection, counts as portrait.
    if (text == _("Landscape"))
        return 2;
    return 1;
}

int CKXExportPdfDialog::GetImageRatio() const
{
    return kxExportChoicePercent(m_sizeChoice, 100);
}

int CKXExportPdfDialog::GetDescColumnWidth() const
{
    return kxExportChoicePercent(m_descWidthChoice, 30);
}

int CKXExportPdfDialog::GetColorOption() const
{
    return kxExportColorOption(m_image);
}

// Overwrites the keys it writes and leaves others in options alone. The password is included as
// typed, so a caller that stores the result must remove it first, as SaveParams does.
void CKXExportPdfDialog::GetOptions(wxJSONValue& options) const
{
    options["output_file"] = m_outputFilePicker->GetPath();
    options["desc_pos"] = m_descPosChoice->GetSelection();
    options["slide_per_page"] = m_slidesPerPageChoice->GetSelection();
    options["desc_column_width"] = GetDescColumnWidth();
    options["page_orientation"] = GetPageOrientation();
    options["show_start_by_event_ctrl"] = m_eventObjectsCheck->GetValue();
    options["add_bookmarks"] = m_bookmarksCheck->GetValue();
    options["export_active_area"] = m_activeAreaCheck->GetValue();
    options["img_ratio"] = GetImageRatio();
    options["img_format"] = m_formatChoice->GetSelection() == 0 ? 17 : 15;
    options["img_jpeg_quality"] = m_qualitySlider->GetValue();
    options["img_png_opt_level"] = m_optLevelChoice->GetSelection();
    options["color_option"] = GetColorOption();
    options["add_author_info"] = true;
    options["add_creator_info"] = true;
    options["password"] = m_passwordText->GetValue();
    options["title"] = m_titleText->GetValue();
    options["subject"] = m_subjectText->GetValue();
    options["keyword"] = m_keywordsText->GetValue();
    options["generate_scorm"] = m_scormChoice->GetSelection() != 0;
    // A reference into options, so the writes below land in the nested object directly.
    wxJSONValue& scorm = options["scorm_options"];
    // The index of the choice, not a version number: 0 means no package, in step with
    // "generate_scorm" above.
    scorm["scorm_version"] = m_scormChoice->GetSelection();
    scorm["package_version"] = m_scormVersionText->GetValue();
    scorm["package_id"] = m_scormIdentifierText->GetValue();
    scorm["organization_title"] = m_scormOrganizationText->GetValue();
    scorm["item_title"] = m_scormItemText->GetValue();
    options["group_title_font_size"] = FontSize(m_groupTitleSizeCombo, 16);
    options["slide_name_font_size"] = FontSize(m_slideNameSizeCombo, 14);
    options["slide_desc_font_size"] = FontSize(m_slideDescSizeCombo, 12);
    options["group_title_line_spacing"] = LineSpacing(m_groupTitleSpacingChoice);
    options["slide_name_line_spacing"] = LineSpacing(m_slideNameSpacingChoice);
    options["slide_desc_line_spacing"] = LineSpacing(m_slideDescSpacingChoice);
    // Three bytes make at most 16777215, so the packed colour fits an int.
    options["group_title_font_color"] = static_cast<int>(PackColour(m_groupTitleColorPicker->GetColour()));
    options["slide_name_font_color"] = static_cast<int>(PackColour(m_slideNameColorPicker->GetColour()));
    options["slide_desc_font_color"] = static_cast<int>(PackColour(m_slideDescColorPicker->GetColour()));
}

void CKXExportPdfDialog::SaveParams()
{
    wxJSONValue record;
    GetOptions(record);
    // Removed before storing, so the password reaches neither the project's record nor the
    // settings.
    record.Remove("password");
    kxSaveExportRecord(m_project, kParamsKey, record);
}

void CKXExportPdfDialog::OnDescPosChanged(wxCommandEvent& event)
{
    ShowDescWidth(event.GetSelection());
}

void CKXExportPdfDialog::OnFormatChanged(wxCommandEvent& event)
{
    // Index 0 is JPEG, so any other index asks for the PNG form.
    FillColorDepthChoice(event.GetSelection() != 0);
    // Needed because switching the form shows and hides controls without laying them out.
    m_imageSizer->Layout();
}

void CKXExportPdfDialog::OnUpdateQualityValue(wxUpdateUIEvent& event)
{
    kxUpdateQualityLabel(event, m_qualitySlider, m_qualityValueLabel);
}

void CKXExportPdfDialog::OnUpdateScormFields(wxUpdateUIEvent& event)
{
    kxUpdateScormField(event, m_scormChoice);
}

int CKXExportPdfDialog::Ask(const wxString& text, long style) const
{
    return kxGetDocumentUI().Message(text, GetTitle(), style, nullptr);
}

// The order matters: the path is completed before the questions about it, and the record is stored
// only after the last check.
void CKXExportPdfDialog::OnOK(wxCommandEvent&)
{
    wxFileName name;
    if (!kxResolveExportOutput(m_outputFilePicker->GetPath(), m_project, name)) {
        Ask(_("Please specify output file!"), wxOK | wxCENTRE);
        return;
    }
    // Case is ignored, so "report.PDF" stays as it is. Otherwise ".pdf" is added to the full name
    // and replaces nothing: "report.v2" becomes "report.v2.pdf".
    if (!name.GetExt().IsSameAs("pdf", false))
        name.SetFullName(name.GetFullName() + ".pdf");
    const wxString path = name.GetFullPath();
    // Written back because GetOptions reads the path from the picker; without this the record
    // would hold the text as typed.
    m_outputFilePicker->SetPath(path);

    if (!kxAcceptScormFileName(m_scormChoice->GetSelection(), name.GetName(), GetTitle()))
        return;
    // Asked about the completed path, so the question names the file that would be replaced. Any
    // answer but yes returns to the dialog.
    if (wxFileName::FileExists(path) &&
        Ask(wxString::Format(_("%s already exists.\nDo you want to replace it?"), path), wxYES_NO | wxICON_WARNING) !=
            wxYES)
        return;
    // Two empty fields match, so leaving both blank passes this check and the next.
    if (m_confirmPasswordText->GetValue() != m_passwordText->GetValue()) {
        Ask(_("Confirm password does not match"), wxOK | wxCENTRE);
        return;
    }
    if (HasControlCharacter(m_passwordText->GetValue())) {
        Ask(_("The password must not contain control characters."), wxOK | wxCENTRE);
        return;
    }
    SaveParams();
    EndModal(wxID_OK);
}
