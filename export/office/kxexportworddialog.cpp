/*
 * Moves the Word export options between a JSON record and the dialog's controls, and checks them
 * when OK is pressed. The constructor fills the percentage lists first, since InitFromParams can
 * select only entries that exist. InitFromParams and GetParams are two directions of one mapping,
 * so a member name or index changed in one has to change in the other. While the dialog is open,
 * the event handlers derive what is shown or enabled from the controls themselves. OnOK is a chain
 * of early returns; only its end saves the record and closes the dialog with wxID_OK.
 */
#include "export/office/kxexportworddialog.h"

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

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "core/kxtextutils.h"
#include "core/kxvaluetext.h"
#include "document/kxdocumentui.h"
#include "export/documents/kxexportdialogparts.h"
#include "export/documents/kxexportdocumentdlgs.h"
#include "export/office/kxofficeversion.h"
#include "model/project/kxproject.h"
#include "widgets/kxdialogfit.h"

namespace {

// Names the record both in the project's table and in the application settings; a different key
// would leave the stored options unread.
const char* const kParamsKey = "export.word.params";

// An index at or above the entry count becomes wxNOT_FOUND, so a stored 7 on a choice of five
// entries clears the selection. The -1 that GetParams stores for an empty choice is wxNOT_FOUND
// itself and comes back as empty.
void SelectIndex(wxChoice* choice, int index)
{
    // An index outside the entries is passed on unchecked: the choice then shows none.
    choice->SetSelection(index < static_cast<int>(choice->GetCount()) ? index : wxNOT_FOUND);
}

// Selects by exact, case-sensitive text. Without a match the earlier selection stays, so callers
// set a default beforehand.
void SelectText(wxChoice* choice, const wxString& text)
{
    const int index = choice->FindString(text, true);
    if (index != wxNOT_FOUND)
        choice->SetSelection(index);
}

// The selected item's text without "%" as a whole number; fallback when it is none or below 1.
int Percent(const wxChoice* choice, int fallback)
{
    // With nothing selected the text is empty, ToLong fails and the fallback is returned; "40%"
    // becomes "40" and then 40.
    wxString text = choice->GetStringSelection();
    text.Replace("%", wxString());
    long value = 0;
    return text.ToLong(&value, 10) && value >= 1 ? static_cast<int>(value) : fallback;
}

} // namespace

CKXExportWordDialog::CKXExportWordDialog(CKXProject* project, wxWindow* parent, wxWindowID id,
                                         const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : CKXExportWordDialogUI(parent, id, title, pos, size, style), m_project(project)
{
    for (int percent = 10; percent <= 150; percent += 10)
        m_sizeChoice->Append(wxString::Format("%d%%", percent));
    // Entries start at 10%, so index 9 is 100%.
    m_sizeChoice->SetSelection(9);
    for (int percent = 10; percent <= 90; percent += 10)
        m_descWidthChoice->Append(wxString::Format("%d%%", percent));
    // Index 3 is 40%. It survives only when InitFromParams finds no entry for the width, say a
    // stored 35; a record without a width selects 30%.
    m_descWidthChoice->SetSelection(3);
    m_scormVersionText->ChangeValue("1.0");

    m_okButton->SetLabel(_("&OK"));
    m_cancelButton->SetLabel(_("&Cancel"));
    // Has to follow the filling of both percentage lists, because SelectText searches their
    // entries.
    InitFromParams();
    // Measured once the stored options chose what the pages show.
    kxSizeExportNotebook(m_notebook, m_generalPanel, m_advancedPanel);
    kxFitDialog(this);
}

void CKXExportWordDialog::InitFromParams()
{
    wxJSONValue record;
    // The project's own record wins; the application-wide one is asked only when there is no
    // project, no table or no stored value.
    if (CKXConfigsTableMan* configs = m_project ? m_project->GetConfigsTable() : nullptr)
        record = configs->GetJSONValue(kParamsKey);
    if (record.IsNull())
        record = KXSingleton<KXConfig>::Get()->GetJSONValue(kParamsKey);
    // A stored value of another kind, such as a number or a list, is dropped here, so the reads
    // below deal with named members or an empty value.
    if (!record.IsObject())
        record = wxJSONValue();

    const wxString projectPath = m_project ? m_project->GetFilePath() : wxString();
    const wxString base = kxGetFileBaseName(projectPath);
    const wxString projectName = m_project ? m_project->GetName() : wxString();
    const wxString name = projectName.empty() ? base : projectName;

    const int version = kxDetectWordVersion(this);
    wxString ext = version >= 12 ? "docx" : "doc";
    // Of the stored output path only the extension is reused; folder and name are derived from the
    // current project. With a detected version of 11, a stored "docx" turns into "doc".
    if (record.ItemAt("output_file").IsString()) {
        ext = kxGetFileExt(record.ItemAt("output_file").AsString());
        if (ext == "docx" && version < 12)
            ext = "doc";
    }
    // A project file in /work with the base name demo proposes /work/demo/Word/demo.docx when the
    // extension is docx.
    wxFileName output(wxFileName(projectPath).GetPath(), base);
    if (!ext.empty())
        output.SetExt(ext);
    output.AppendDir(base);
    output.AppendDir("Word");
    m_outputFilePicker->SetPath(output.GetFullPath());
    m_templatePicker->SetPath(record.ItemAt("template").IsString() ? record.ItemAt("template").AsString()
                                                                    : wxString());

    const int descPos = kxJsonGetInt(record, "desc_pos", 0);
    SelectIndex(m_descPosChoice, descPos);
    // SetSelection sends no choice event, so OnDescriptionChoice does not run and the width
    // controls are updated by hand.
    ShowDescWidth(descPos);
    SelectIndex(m_slidesPerPageChoice, kxJsonGetInt(record, "slide_per_page", 0));
    SelectText(m_descWidthChoice, wxString::Format("%d%%", kxJsonGetInt(record, "desc_column_width", 30)));
    m_eventObjectsCheck->SetValue(kxJsonGetBool(record, "show_start_by_event_ctrl", false));
    m_tableOfContentsCheck->SetValue(kxJsonGetBool(record, "table_of_contents", true));
    // Without a stored orientation the slide shape decides: 800 x 600 gives landscape, while a
    // square or a missing project gives portrait. The member name below is spelled the same way in
    // GetParams, and the two must agree.
    const bool portrait = !m_project || m_project->GetWidth() <= m_project->GetHeight();
    m_orientationChoice->SetSelection(kxJsonGetBool(record, "porttrait", portrait) ? 0 : 1);
    m_templateLayoutCheck->SetValue(kxJsonGetBool(record, "use_template_layout", false));
    m_nativeObjectsCheck->SetValue(kxJsonGetBool(record, "use_native_object", true));
    m_activeAreaCheck->SetValue(kxJsonGetBool(record, "export_active_area", false));
    SelectText(m_sizeChoice, wxString::Format("%d%%", kxJsonGetInt(record, "img_ratio", 100)));

    const int colorOption = kxJsonGetInt(record, "color_option", 0);
    // 17 stands for entry 0, JPEG; any other number, including the default 15, selects PNG.
    if (kxJsonGetInt(record, "img_format", 15) == 17) {
        m_formatChoice->SetSelection(0);
        // Comes before the colour selection, because it rebuilds that list and would overwrite an
        // index set earlier.
        ApplyImageFormat(false);
        // The JPEG list has no 256-colour entry, so grayscale, option 2 in the record, sits at
        // index 1. Option 1 falls back to true colours.
        m_colorDepthChoice->SetSelection(colorOption == 2 ? 1 : 0);
    } else {
        m_formatChoice->SetSelection(1);
        ApplyImageFormat(true);
        m_colorDepthChoice->SetSelection(colorOption == 1 || colorOption == 2 ? colorOption : 0);
    }
    m_imageSizer->Layout();
    m_qualitySlider->SetValue(kxJsonGetInt(record, "img_jpeg_quality", 80));
    SelectIndex(m_optLevelChoice, kxJsonGetInt(record, "img_png_opt_level", 0));

    // Defaults go in first and stored values replace them below. Both titles follow the project
    // name each time the dialog opens.
    m_scormChoice->SetSelection(0);
    m_scormVersionText->ChangeValue("1.0");
    m_scormIdentifierText->ChangeValue("SCORM_PACKAGE");
    m_scormOrganizationText->ChangeValue(name + " " + _("Document"));
    m_scormItemText->ChangeValue(name);
    if (record.HasMember("scorm_options")) {
        const wxJSONValue& scorm = record.ItemAt("scorm_options");
        SelectIndex(m_scormChoice, kxJsonGetInt(scorm, "scorm_version", 0));
        if (scorm.ItemAt("package_version").IsString())
            m_scormVersionText->ChangeValue(scorm.ItemAt("package_version").AsString());
        if (scorm.ItemAt("package_id").IsString())
            m_scormIdentifierText->ChangeValue(scorm.ItemAt("package_id").AsString());
    }
}

// Switches the image group between the PNG and the JPEG controls and rebuilds the colour list.
// Callers lay out m_imageSizer afterwards, since showing, hiding and new sizer flags do not move
// controls by themselves.
void CKXExportWordDialog::ApplyImageFormat(bool png)
{
    // Read before Clear. The text is kept and not the index, because grayscale is entry 2 for PNG
    // but entry 1 for JPEG.
    const wxString chosen = m_colorDepthChoice->GetStringSelection();
    m_optLevelLabel->Show(png);
    m_optLevelChoice->Show(png);
    m_qualityLabel->Show(!png);
    m_qualitySlider->Show(!png);
    m_qualityValueLabel->Show(!png);
    m_colorDepthChoice->Clear();
    m_colorDepthChoice->Append(_("True Colors (24 bit)"));
    if (png)
        m_colorDepthChoice->Append(_("256 Colors (8 bit)"));
    m_colorDepthChoice->Append(_("Grayscale (8 bit)"));
    // Fails when the former text is not in the new list, as with 256 colours after a change to
    // JPEG, or when nothing was selected; true colours then apply.
    if (!m_colorDepthChoice->SetStringSelection(chosen))
        m_colorDepthChoice->SetSelection(0);
    if (wxSizerItem* item = m_imageGrid->GetItem(m_colorDepthChoice))
        item->SetFlag(png ? (item->GetFlag() | wxEXPAND) : (item->GetFlag() & ~wxEXPAND));
}

void CKXExportWordDialog::ShowDescWidth(int descPos)
{
    // Entries 2 and 3 are Left and Right, the places where the description forms a column beside
    // the slide.
    const bool show = descPos == 2 || descPos == 3;
    m_descWidthLabel->Show(show);
    m_descWidthChoice->Show(show);
}

int CKXExportWordDialog::GetImageRatio() const
{
    return Percent(m_sizeChoice, 100);
}

int CKXExportWordDialog::GetDescColumnWidth() const
{
    return Percent(m_descWidthChoice, 30);
}

// Turns the list position into the record's number: 0 true colours, 1 256 colours, 2 grayscale.
// JPEG position 1 therefore gives 2, and a missing selection (-1) gives 0 for both formats.
int CKXExportWordDialog::GetColorOption() const
{
    const int colour = m_colorDepthChoice->GetSelection();
    if (m_formatChoice->GetSelection() == 0)
        return colour == 1 ? 2 : 0;
    return colour == 1 || colour == 2 ? colour : 0;
}

void CKXExportWordDialog::GetParams(wxJSONValue& params) const
{
    params["output_file"] = m_outputFilePicker->GetPath();
    params["template"] = m_templatePicker->GetPath();
    params["desc_pos"] = m_descPosChoice->GetSelection();
    params["slide_per_page"] = m_slidesPerPageChoice->GetSelection();
    params["desc_column_width"] = GetDescColumnWidth();
    params["show_start_by_event_ctrl"] = m_eventObjectsCheck->GetValue();
    params["table_of_contents"] = m_tableOfContentsCheck->GetValue();
    params["porttrait"] = m_orientationChoice->GetSelection() == 0;
    params["use_template_layout"] = m_templateLayoutCheck->GetValue();
    params["use_native_object"] = m_nativeObjectsCheck->GetValue();
    params["export_active_area"] = m_activeAreaCheck->GetValue();
    params["img_ratio"] = GetImageRatio();
    params["img_format"] = m_formatChoice->GetSelection() == 0 ? 17 : 15;
    params["img_jpeg_quality"] = m_qualitySlider->GetValue();
    params["img_png_opt_level"] = m_optLevelChoice->GetSelection();
    params["color_option"] = GetColorOption();
    // A stored version outside the choice leaves it without a selection: that is no package,
    // not a package of version -1.
    const int scormVersion = m_scormChoice->GetSelection();
    params["generate_scorm"] = scormVersion == 1 || scormVersion == 2;
    // A reference into params: the assignments below fill the nested object in place.
    wxJSONValue& scorm = params["scorm_options"];
    scorm["scorm_version"] = scormVersion;
    scorm["package_version"] = m_scormVersionText->GetValue();
    scorm["package_id"] = m_scormIdentifierText->GetValue();
    scorm["organization_title"] = m_scormOrganizationText->GetValue();
    scorm["item_title"] = m_scormItemText->GetValue();
}

// Called from OnOK after the checks have passed, so a cancelled or refused dialog stores nothing.
void CKXExportWordDialog::SaveParams()
{
    wxJSONValue record;
    GetParams(record);
    kxSaveExportRecord(m_project, kParamsKey, record);
}

void CKXExportWordDialog::OnUpdateLayoutOptions(wxUpdateUIEvent& event)
{
    event.Enable(!m_templateLayoutCheck->GetValue());
}

void CKXExportWordDialog::OnDescriptionChoice(wxCommandEvent& event)
{
    ShowDescWidth(event.GetSelection());
}

void CKXExportWordDialog::OnImageFormatChoice(wxCommandEvent& event)
{
    ApplyImageFormat(event.GetSelection() != 0);
    m_imageSizer->Layout();
}

void CKXExportWordDialog::OnUpdateQualityLabel(wxUpdateUIEvent& event)
{
    // The text is set only when it differs, as update events arrive again and again while the
    // program is idle.
    const wxString text = wxString::Format("%d%%", m_qualitySlider->GetValue());
    if (m_qualityValueLabel->GetLabel() != text)
        event.SetText(text);
}

void CKXExportWordDialog::OnUpdateScormOptions(wxUpdateUIEvent& event)
{
    // An empty choice gives -1 and disables the fields just as "No" does.
    const int scorm = m_scormChoice->GetSelection();
    event.Enable(scorm == 1 || scorm == 2);
}

int CKXExportWordDialog::Ask(const wxString& text, long style) const
{
    return kxGetDocumentUI().Message(text, GetTitle(), style, nullptr);
}

// The click is not skipped, so wxDialog's own handling does not close the dialog; after a failed
// check or a refused question it stays open with the user's input.
void CKXExportWordDialog::OnOK(wxCommandEvent&)
{
    wxFileName name;
    if (!kxResolveExportOutput(m_outputFilePicker->GetPath(), m_project, name)) {
        Ask(_("Please specify output file!"), wxOK | wxCENTRE);
        m_outputFilePicker->SetFocus();
        return;
    }
    if (m_templateLayoutCheck->GetValue() && m_templatePicker->GetPath().empty()) {
        Ask(_("Please specify a template file!"), wxOK | wxCENTRE);
        m_templatePicker->SetFocus();
        return;
    }
    const int version = kxDetectWordVersion(this);
    const wxString ext = name.GetExt();
    // The extension is appended, not exchanged, so that dots in a name survive: "report.v2"
    // becomes "report.v2.docx".
    if (!ext.IsSameAs("doc", false) && !ext.IsSameAs("docx", false))
        name.SetFullName(name.GetFullName() + (version >= 12 ? ".docx" : ".doc"));
    const wxString path = name.GetFullPath();
    // Puts the completed path back into the picker, from which SaveParams and the export command
    // read it.
    m_outputFilePicker->SetPath(path);
    // Only Open XML documents are written here; ".DOCX" in capitals is one too.
    if (name.GetExt().IsSameAs("doc", false)) {
        Ask(_("Word 97-2003 documents (.doc) are not written; choose a .docx file."), wxOK | wxCENTRE);
        return;
    }
    if (name.GetExt() == "docx" && version < 12) {
        kxGetDocumentUI().Message(_("Export to *.docx format requires Microsoft Word 2007 or later."), "Pellora",
                                  wxOK, this);
        return;
    }
    const int scorm = m_scormChoice->GetSelection();
    // The conditions run from cheap to disturbing: the user is asked only for a SCORM package, a
    // non-ASCII name and a setting that is on. The name is tested without folder and extension.
    if ((scorm == 1 || scorm == 2) && kxHasNonAscii(name.GetName()) &&
        KXSingleton<KXConfig>::Get()->GetConfigTable()->GetBool("export.warning_none_ansi_path", true) &&
        Ask(_("The file name contains non-ASCII characters which may be invalid in SCORM package.\n") +
                _("Do you want to continue?"),
            wxYES_NO) != wxYES)
        return;
    // Comes after the extension was completed, so the question concerns the final path.
    if (wxFileName::FileExists(path) &&
        Ask(wxString::Format(_("%s already exists.\nDo you want to replace it?"), path),
            wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return;
    const wxString templatePath = m_templatePicker->GetPath();
    // An empty template is accepted here; the case where the template layout needs one was handled
    // above.
    if (!templatePath.empty() && !wxFileName::FileExists(templatePath)) {
        Ask(_("Incorrect template file path.\nThe template file does not exist!"), wxOK);
        return;
    }
    // Stored while the controls still hold the checked values, then ShowModal returns wxID_OK to
    // the caller.
    SaveParams();
    EndModal(wxID_OK);
}
