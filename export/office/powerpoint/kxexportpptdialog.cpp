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
#include "export/office/powerpoint/kxpptautomation.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonvalue.h"

namespace {

const char* const kParamsKey = "export.powerpoint.params";

void SelectIndex(wxChoice* choice, int index)
{
    if (index >= 0 && index < static_cast<int>(choice->GetCount()))
        choice->SetSelection(index);
}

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
    m_sizeChoice->Clear();
    for (int percent = 10; percent <= 150; percent += 10)
        m_sizeChoice->Append(wxString::Format("%d%%", percent));
    m_sizeChoice->SetSelection(9);
    m_scormVersionText->ChangeValue("1.0");

    const wxSize general = m_generalPanel->GetBestSize();
    const wxSize advanced = m_advancedPanel->GetBestSize();
    const wxSize page(std::max(general.x, advanced.x), std::max(general.y, advanced.y));
    const int h = m_notebook->GetHeightForPageHeight(page.y);
    m_notebook->SetMinSize(wxSize(std::max(page.x, h * 5 / 4), std::max(page.y, h)));

    for (wxFilePickerCtrl* picker : {m_templatePicker, m_outputFilePicker})
        if (wxWindow* browse = picker->GetPickerCtrl())
            browse->SetLabel(_("Browse"));
    m_okButton->SetLabel(_("&OK"));
    m_cancelButton->SetLabel(_("&Cancel"));
    Layout();
    Fit();
    Centre(wxBOTH);
    InitFromParams();
}

void CKXExportPptDialog::InitFromParams()
{
    wxJSONValue params;
    if (CKXConfigsTableMan* projectConfigs = m_project ? m_project->GetConfigsTable() : nullptr)
        params = projectConfigs->GetJSONValue(kParamsKey);
    // A missing value, or one that does not parse, gives way to the application's.
    if (!params.IsObject())
        params = KXSingleton<KXConfig>::Get()->GetConfigTable()->GetJSONValue(kParamsKey);
    if (!params.IsObject())
        params = wxJSONValue();

    const wxString projectPath = m_project ? m_project->GetFilePath() : wxString();
    const wxString base = kxGetFileBaseName(projectPath);
    const wxString projectName = m_project ? m_project->GetName() : wxString();
    const wxString titleBase = projectName.empty() ? base : projectName;

    const int version = kxDetectPowerPointVersion(this);
    wxString ext = version >= 12 ? "pptx" : "ppt";
    if (params.ItemAt("output_file").IsString())
        ext = kxGetFileExt(params.ItemAt("output_file").AsString()).Lower();
    // The binary format is never written, so a stored ".ppt" is proposed as its successor.
    if (ext == "ppt" && version >= 12)
        ext = "pptx";
    if (ext == "pptx" && version < 12)
        ext = "ppt";
    wxFileName output(wxFileName(projectPath).GetPath(), base);
    if (!ext.empty())
        output.SetExt(ext);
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
    m_advanceChoice->SetSelection(kxJsonGetBool(params, "advance_auto", true) ? 0 : 1);

    const int ratio = m_sizeChoice->FindString(wxString::Format("%d%%", kxJsonGetInt(params, "img_ratio", 100)), true);
    if (ratio != wxNOT_FOUND)
        m_sizeChoice->SetSelection(ratio);

    const int colorOption = kxJsonGetInt(params, "color_option", 0);
    const bool png = kxJsonGetInt(params, "img_format", 15) != 17;
    m_formatChoice->SetSelection(png ? 1 : 0);
    ApplyImageFormat(png);
    if (png)
        m_colorDepthChoice->SetSelection(colorOption == 1 || colorOption == 2 ? colorOption : 0);
    else
        m_colorDepthChoice->SetSelection(colorOption == 2 ? 1 : 0);
    m_imageSizer->Layout();
    m_qualitySlider->SetValue(kxJsonGetInt(params, "img_jpeg_quality", 80));
    SelectIndex(m_optLevelChoice, kxJsonGetInt(params, "img_png_opt_level", 0));

    m_scormChoice->SetSelection(0);
    m_scormVersionText->ChangeValue("1.0");
    m_scormIdentifierText->ChangeValue("SCORM_PACKAGE");
    m_scormOrganizationText->ChangeValue(titleBase + " " + _("Presentation"));
    m_scormItemText->ChangeValue(titleBase);
    const wxJSONValue& scorm = params.ItemAt("scorm_options");
    if (scorm.IsObject()) {
        SelectIndex(m_scormChoice, kxJsonGetInt(scorm, "scorm_version", 0));
        SetText(m_scormVersionText, scorm, "package_version");
        SetText(m_scormIdentifierText, scorm, "package_id");
    }
}

void CKXExportPptDialog::ApplyImageFormat(bool png)
{
    m_optLevelLabel->Show(png);
    m_optLevelChoice->Show(png);
    m_qualityLabel->Show(!png);
    m_qualitySlider->Show(!png);
    m_qualityValueLabel->Show(!png);
    const wxString selected = m_colorDepthChoice->GetStringSelection();
    m_colorDepthChoice->Clear();
    m_colorDepthChoice->Append(_("True Colors (24 bit)"));
    if (png)
        m_colorDepthChoice->Append(_("256 Colors (8 bit)"));
    m_colorDepthChoice->Append(_("Grayscale (8 bit)"));
    const int index = m_colorDepthChoice->FindString(selected, true);
    m_colorDepthChoice->SetSelection(index == wxNOT_FOUND ? 0 : index);
    if (wxSizerItem* item = m_imageGrid->GetItem(m_colorDepthChoice))
        item->SetFlag(png ? (item->GetFlag() | wxEXPAND) : (item->GetFlag() & ~wxEXPAND));
}

int CKXExportPptDialog::GetImageRatio() const
{
    wxString text = m_sizeChoice->GetStringSelection();
    text.Replace("%", wxString());
    long value = 0;
    return text.ToLong(&value, 10) && value >= 1 ? static_cast<int>(value) : 100;
}

int CKXExportPptDialog::GetColorOption() const
{
    const int colour = m_colorDepthChoice->GetSelection();
    switch (m_formatChoice->GetSelection()) {
    case 0:
        return colour == 1 ? 2 : 0;
    case 1:
        return colour == 1 || colour == 2 ? colour : 0;
    default:
        return 0;
    }
}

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
    params["img_format"] = m_formatChoice->GetSelection() == 0 ? 17 : 15;
    params["img_jpeg_quality"] = m_qualitySlider->GetValue();
    params["img_png_opt_level"] = m_optLevelChoice->GetSelection();
    params["color_option"] = GetColorOption();
    params["generate_scorm"] = m_scormChoice->GetSelection() != 0;
    wxJSONValue& scorm = params["scorm_options"];
    scorm["scorm_version"] = m_scormChoice->GetSelection();
    scorm["package_version"] = m_scormVersionText->GetValue();
    scorm["package_id"] = m_scormIdentifierText->GetValue();
    scorm["organization_title"] = m_scormOrganizationText->GetValue();
    scorm["item_title"] = m_scormItemText->GetValue();
}

void CKXExportPptDialog::SaveParams()
{
    wxJSONValue params;
    GetParams(params);
    KXSingleton<KXConfig>::Get()->GetConfigTable()->SetJSON(kParamsKey, params);
    CKXConfigsTableMan* projectConfigs = m_project ? m_project->GetConfigsTable() : nullptr;
    if (projectConfigs && !(projectConfigs->GetJSONValue(kParamsKey) == params)) {
        projectConfigs->SetJSON(kParamsKey, params);
        m_project->SetModified(true);
    }
}

void CKXExportPptDialog::OnImageFormatChoice(wxCommandEvent& event)
{
    if (event.GetSelection() == 0 || event.GetSelection() == 1)
        ApplyImageFormat(event.GetSelection() == 1);
    m_imageSizer->Layout();
}

void CKXExportPptDialog::OnUpdateQualityLabel(wxUpdateUIEvent& event)
{
    const wxString text = wxString::Format("%d", m_qualitySlider->GetValue()) + "%";
    if (m_qualityValueLabel->GetLabel() != text)
        event.SetText(text);
}

void CKXExportPptDialog::OnUpdateScormOptions(wxUpdateUIEvent& event)
{
    const int scorm = m_scormChoice->GetSelection();
    event.Enable(scorm == 1 || scorm == 2);
}

int CKXExportPptDialog::Ask(const wxString& text, const wxString& caption, long style, wxWindow* parent) const
{
    return kxGetDocumentUI().Message(text, caption, style, parent);
}

void CKXExportPptDialog::OnOK(wxCommandEvent&)
{
    const wxString title = GetTitle();
    wxString path = m_outputFilePicker->GetPath();
    const bool folderOnly = path.EndsWith("/");
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_TILDE);
    if (!name.IsAbsolute() && m_project)
        name.MakeAbsolute(wxFileName(m_project->GetFilePath()).GetPath());
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    if (path.empty() || folderOnly || path.Find(wxUniChar(0)) != wxNOT_FOUND || !name.IsOk() ||
        name.GetFullName().empty() || wxFileName::DirExists(name.GetFullPath())) {
        Ask(_("Please specify output file!"), title, wxOK | wxCENTRE);
        return;
    }
    const int version = kxDetectPowerPointVersion(this);
    const wxString ext = name.GetExt().Lower();
    if (ext != "ppt" && ext != "pptx")
        name.SetFullName(name.GetFullName() + (version >= 12 ? ".pptx" : ".ppt"));
    path = name.GetFullPath();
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
    const int scorm = m_scormChoice->GetSelection();
    if ((scorm == 1 || scorm == 2) && kxHasNonAscii(name.GetName()) &&
        KXSingleton<KXConfig>::Get()->GetConfigTable()->GetBool("export.warning_none_ansi_path", true) &&
        Ask(_("The file name contains non-ASCII characters which may be invalid in SCORM package.\n") +
                _("Do you want to continue?"),
            title, wxYES_NO) != wxYES)
        return;
    // Refused here, with the dialog still open, rather than after PowerPoint has run.
    if (!kxCanMakeFolder(name.GetPath())) {
        Ask(_("Could not create specified file path."), title, wxOK | wxCENTRE);
        return;
    }
    if (wxFileName::FileExists(path) && !wxFileName::IsFileWritable(path)) {
        Ask(_("Could not create specified file. Access denied!"), title, wxOK | wxCENTRE);
        return;
    }
    if (wxFileName::FileExists(path) &&
        Ask(wxString::Format(_("%s already exists.\nDo you want to replace it?"), path), title,
            wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return;
    const wxString templatePath = m_templatePicker->GetPath();
    if (!templatePath.empty() && !wxFileName::FileExists(templatePath)) {
        Ask(_("Incorrect template file path.\nThe template file does not exist!"), title, wxOK | wxCENTRE);
        return;
    }
    SaveParams();
    EndModal(wxID_OK);
}
