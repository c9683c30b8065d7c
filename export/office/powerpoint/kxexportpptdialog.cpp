/*
 * Lets the user choose how a project is exported to PowerPoint, and keeps those choices for the
 * next time. The constructor fills the fixed lists, and InitFromParams sets the controls from
 * stored JSON: the project's record first, the application's if that is unusable, built-in
 * defaults last. OnOK checks the output name, PowerPoint version, SCORM name and template in turn,
 * and any failure leaves the dialog open. Only when all pass does SaveParams store what GetParams
 * reads back from the controls. InitFromParams and GetParams have to agree on keys and on the
 * meaning of each choice index.
 */
#include "export/office/powerpoint/kxexportpptdialog.h"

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
#include "core/kxtextutils.h"
#include "core/kxvaluetext.h"
#include "document/kxdocumentui.h"
#include "export/documents/kxexportdocumentdlgs.h"
#include "export/office/powerpoint/kxpptautomation.h"
#include "model/project/kxproject.h"
#include "widgets/kxdialogfit.h"
#include "platform/json/jsonvalue.h"

namespace {

// One key serves the project's table, the application's table and the saved record.
const char* const kParamsKey = "export.powerpoint.params";

// A stored index outside the list, or -1, leaves the present selection.
void SelectIndex(wxChoice* choice, int index)
{
    if (index >= 0 && index < static_cast<int>(choice->GetCount()))
        choice->SetSelection(index);
}

// Leaves the default text when the key is missing or holds something other than a string.
// ChangeValue, unlike SetValue, sends no text event.
void SetText(wxTextCtrl* text, const wxJSONValue& object, const char* key)
{
    const wxJSONValue& value = object.ItemAt(key);
    if (value.IsString())
        text->ChangeValue(value.AsString());
}

} // namespace

CKXExportPptDialog::CKXExportPptDialog(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size, long style)
    : CKXExportPptDialogUI(parent, id, title, pos, size, style), m_project(project)
{
    m_image.size->Clear();
    // Fifteen entries from 10% to 150%, so index 9 below is 100%.
    for (int percent = 10; percent <= 150; percent += 10)
        m_image.size->Append(wxString::Format("%d%%", percent));
    m_image.size->SetSelection(9);
    m_scorm.version->ChangeValue("1.0");

    m_okButton->SetLabel(_("&OK"));
    m_cancelButton->SetLabel(_("&Cancel"));
    InitFromParams();
    // Measured once the stored options chose what the pages show.
    kxSizeExportNotebook(m_notebook, m_generalPanel, m_advancedPanel);
    kxFitDialog(this);
}

// Sets the defaults and stored options. It relies on the constructor having filled the size list,
// since the stored ratio is looked up in it by text.
void CKXExportPptDialog::InitFromParams()
{
    wxJSONValue params;
    if (CKXConfigsTableMan* projectConfigs = m_project ? m_project->GetConfigsTable() : nullptr)
        params = projectConfigs->GetJSONValue(kParamsKey);
    // A missing value, or one that does not parse, gives way to the application's.
    if (!params.IsObject())
        params = KXSingleton<KXConfig>::Get()->GetConfigTable()->GetJSONValue(kParamsKey);
    // With neither record usable an empty value remains, and the lookups below fall back to their
    // defaults.
    if (!params.IsObject())
        params = wxJSONValue();

    const wxString projectPath = m_project ? m_project->GetFilePath() : wxString();
    const wxString base = kxGetFileBaseName(projectPath);
    const wxString projectName = m_project ? m_project->GetName() : wxString();
    // Names the SCORM titles below; a project without a name goes by its file name.
    const wxString titleBase = projectName.empty() ? base : projectName;

    const int version = kxDetectPowerPointVersion(this);
    wxString ext = version >= 12 ? "pptx" : "ppt";
    // Only the extension of the stored path is used. The folder and name are built from the
    // project below, so a project that was moved or copied gets a path beside itself.
    if (params.ItemAt("output_file").IsString())
        ext = kxGetFileExt(params.ItemAt("output_file").AsString()).Lower();
    // The binary format is never written, so a stored ".ppt" is proposed as its successor.
    if (ext == "ppt" && version >= 12)
        ext = "pptx";
    // 12 is PowerPoint 2007, the first version with the .pptx format.
    if (ext == "pptx" && version < 12)
        ext = "ppt";
    wxFileName output(wxFileName(projectPath).GetPath(), base);
    if (!ext.empty())
        output.SetExt(ext);
    // A project file "demo" in folder "work" is proposed as work/demo/PowerPoint/demo.pptx.
    output.AppendDir(base);
    output.AppendDir("PowerPoint");
    m_outputFilePicker->SetPath(output.GetFullPath());
    m_templatePicker->SetPath(params.ItemAt("template").IsString() ? params.ItemAt("template").AsString()
                                                                      : wxString());

    m_eventObjectsCheck->SetValue(kxJsonGetBool(params, "show_start_by_event_ctrl", false));
    m_activeAreaCheck->SetValue(kxJsonGetBool(params, "export_active_area", false));
    m_slideNameCheck->SetValue(kxJsonGetBool(params, "add_slide_name", true));
    m_slideDescCheck->SetValue(kxJsonGetBool(params, "add_description", true));
    m_fullScreenCheck->SetValue(kxJsonGetBool(params, "full_screen", true));
    m_nativeObjectsCheck->SetValue(kxJsonGetBool(params, "use_native_object", true));
    // Index 0 is automatic advance; GetParams tests for the same index.
    m_advanceChoice->SetSelection(kxJsonGetBool(params, "advance_auto", true) ? 0 : 1);

    const int ratio = m_image.size->FindString(wxString::Format("%d%%", kxJsonGetInt(params, "img_ratio", 100)), true);
    // A stored ratio that is not in the list, such as 95, keeps the 100% chosen in the
    // constructor.
    if (ratio != wxNOT_FOUND)
        m_image.size->SetSelection(ratio);

    const int colorOption = kxJsonGetInt(params, "color_option", 0);
    // 17 selects the first format; any other stored value, or none, counts as PNG.
    const bool png = kxJsonGetInt(params, "img_format", 15) != 17;
    m_image.format->SetSelection(png ? 1 : 0);
    // Comes before the colour depth is selected, because an index there means different things by
    // format: option 2 is index 2 for PNG but index 1 otherwise.
    ApplyImageFormat(png);
    if (png)
        m_image.colorDepth->SetSelection(colorOption == 1 || colorOption == 2 ? colorOption : 0);
    else
        m_image.colorDepth->SetSelection(colorOption == 2 ? 1 : 0);
    m_image.sizer->Layout();
    m_image.quality->SetValue(kxJsonGetInt(params, "img_jpeg_quality", 80));
    SelectIndex(m_image.optLevel, kxJsonGetInt(params, "img_png_opt_level", 0));

    // Defaults go in first, so a record without SCORM options still leaves every field filled.
    m_scorm.scorm->SetSelection(0);
    m_scorm.version->ChangeValue("1.0");
    m_scorm.identifier->ChangeValue("SCORM_PACKAGE");
    m_scorm.organization->ChangeValue(titleBase + " " + _("Presentation"));
    m_scorm.item->ChangeValue(titleBase);
    // Only the SCORM choice, package version and identifier come from the record. The organization
    // and item titles are taken from the project each time the dialog opens.
    const wxJSONValue& scorm = params.ItemAt("scorm_options");
    if (scorm.IsObject()) {
        SelectIndex(m_scorm.scorm, kxJsonGetInt(scorm, "scorm_version", 0));
        SetText(m_scorm.version, scorm, "package_version");
        SetText(m_scorm.identifier, scorm, "package_id");
    }
}

void CKXExportPptDialog::ApplyImageFormat(bool png)
{
    kxApplyExportImageFormat(m_image, png);
}

int CKXExportPptDialog::GetImageRatio() const
{
    return kxExportChoicePercent(m_image.size, 100);
}

int CKXExportPptDialog::GetColorOption() const
{
    return kxExportColorOption(m_image);
}

// The counterpart of InitFromParams: writes the state of the controls under the same keys, without
// checking it.
void CKXExportPptDialog::GetParams(wxJSONValue& params) const
{
    params["output_file"] = m_outputFilePicker->GetPath();
    params["template"] = m_templatePicker->GetPath();
    params["show_start_by_event_ctrl"] = m_eventObjectsCheck->GetValue();
    params["add_description"] = m_slideDescCheck->GetValue();
    params["add_slide_name"] = m_slideNameCheck->GetValue();
    params["full_screen"] = m_fullScreenCheck->GetValue();
    params["use_native_object"] = m_nativeObjectsCheck->GetValue();
    params["export_active_area"] = m_activeAreaCheck->GetValue();
    params["advance_auto"] = m_advanceChoice->GetSelection() == 0;
    params["img_ratio"] = GetImageRatio();
    // Reverses the mapping in InitFromParams: index 0 is 17, index 1 is 15.
    params["img_format"] = m_image.format->GetSelection() == 0 ? 17 : 15;
    params["img_jpeg_quality"] = m_image.quality->GetValue();
    params["img_png_opt_level"] = m_image.optLevel->GetSelection();
    params["color_option"] = GetColorOption();
    params["generate_scorm"] = m_scorm.scorm->GetSelection() != 0;
    // A reference into params, so the lines below fill the nested object in place.
    wxJSONValue& scorm = params["scorm_options"];
    scorm["scorm_version"] = m_scorm.scorm->GetSelection();
    scorm["package_version"] = m_scorm.version->GetValue();
    scorm["package_id"] = m_scorm.identifier->GetValue();
    scorm["organization_title"] = m_scorm.organization->GetValue();
    scorm["item_title"] = m_scorm.item->GetValue();
}

// Stores the output path as the picker shows it, which is why OnOK puts the resolved path there
// first.
void CKXExportPptDialog::SaveParams()
{
    wxJSONValue params;
    GetParams(params);
    kxSaveExportRecord(m_project, kParamsKey, params);
}

void CKXExportPptDialog::OnImageFormatChoice(wxCommandEvent& event)
{
    // Index 1 is PNG. Without a valid selection the format controls stay as they are.
    if (event.GetSelection() == 0 || event.GetSelection() == 1)
        ApplyImageFormat(event.GetSelection() == 1);
    m_image.sizer->Layout();
}

void CKXExportPptDialog::OnUpdateQualityLabel(wxUpdateUIEvent& event)
{
    const wxString text = wxString::Format("%d", m_image.quality->GetValue()) + "%";
    // Update events arrive again and again while the dialog is idle, so the label is set only when
    // its text differs.
    if (m_image.qualityValue->GetLabel() != text)
        event.SetText(text);
}

// The package fields can be edited only for SCORM choices 1 and 2; index 0 means no package.
void CKXExportPptDialog::OnUpdateScormOptions(wxUpdateUIEvent& event)
{
    const int scorm = m_scorm.scorm->GetSelection();
    event.Enable(scorm == 1 || scorm == 2);
}

int CKXExportPptDialog::Ask(const wxString& text, const wxString& caption, long style, wxWindow* parent) const
{
    return kxGetDocumentUI().Message(text, caption, style, parent);
}

// The checks run in order and each failure returns before anything is stored, so the user can
// correct the entry and press OK again.
void CKXExportPptDialog::OnOK(wxCommandEvent&)
{
    const wxString title = GetTitle();
    wxFileName name;
    if (!kxResolveExportOutput(m_outputFilePicker->GetPath(), m_project, name)) {
        Ask(_("Please specify output file!"), title, wxOK | wxCENTRE);
        return;
    }
    const int version = kxDetectPowerPointVersion(this);
    const wxString ext = name.GetExt().Lower();
    // The extension is appended, not exchanged, so a dotted name survives: "talk.v2" becomes
    // "talk.v2.pptx".
    if (ext != "ppt" && ext != "pptx")
        name.SetFullName(name.GetFullName() + (version >= 12 ? ".pptx" : ".ppt"));
    const wxString path = name.GetFullPath();
    // Shows the completed path, and lets SaveParams store it, since GetParams reads the picker.
    m_outputFilePicker->SetPath(path);

    if (name.GetExt().Lower() == "pptx" && version < 12) {
        Ask(_("Export to *.pptx format requires Microsoft PowerPoint 2007 or later."), kxPRODUCT_NAME,
            wxOK | wxCENTRE, this);
        return;
    }
    // The binary format is not written; saying so here keeps the dialog open for a new name.
    if (name.GetExt().Lower() == "ppt") {
        Ask(_("PowerPoint 97-2003 presentations (.ppt) are not written; choose a .pptx file."), title,
            wxOK | wxCENTRE);
        return;
    }
    if (!kxAcceptScormFileName(m_scorm.scorm->GetSelection(), name.GetName(), title))
        return;
    // Asked only for a name that has passed the checks above; any answer but Yes keeps the dialog
    // open.
    if (wxFileName::FileExists(path) &&
        Ask(wxString::Format(_("%s already exists.\nDo you want to replace it?"), path), title,
            wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return;
    const wxString templatePath = m_templatePicker->GetPath();
    // An empty template path is allowed; only a path that was given has to exist.
    if (!templatePath.empty() && !wxFileName::FileExists(templatePath)) {
        Ask(_("Incorrect template file path.\nThe template file does not exist!"), title, wxOK | wxCENTRE);
        return;
    }
    // Stored before the dialog closes, while the controls still hold the accepted values.
    SaveParams();
    EndModal(wxID_OK);
}
