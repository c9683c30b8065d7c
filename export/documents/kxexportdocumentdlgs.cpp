/*
 * Carries the export options between the dialogs' controls and JSON records kept both in the
 * project's table and in the application settings. Each constructor prepares its controls and then
 * loads the record; OK checks the folder, stores the record and closes, in that order. The two
 * dialogs share the free functions for loading, saving and the proposed folder, and differ in
 * their key, their folder leaf and the extra HTML options.
 */
#include "export/documents/kxexportdocumentdlgs.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/checkbox.h>

#include "core/kxconfig.h"
#include "core/kxconfigstable.h"
#include "core/kxfileutils.h"
#include "model/project/kxproject.h"
#include "platform/json/jsonvalue.h"

namespace {

const char kHTMLKey[] = "export.html";
const char kImagesKey[] = "export.images";

// DirName takes the whole string as a directory, so "html" is not mistaken for a file name, and
// the result ends in a separator: "/opt/app" gives "/opt/app/templates/html/".
wxString HTMLTemplateFolder()
{
    return wxFileName::DirName(KXConfig::Get()->GetAppDir() + "/templates/html").GetPath(wxPATH_GET_VOLUME |
                                                                                           wxPATH_GET_SEPARATOR);
}

} // namespace

wxJSONValue kxLoadExportRecord(CKXProject* project, const wxString& key)
{
    wxJSONValue record;
    if (project && project->GetConfigsTable())
        record = project->GetConfigsTable()->GetJSONValue(key);
    // Null here covers no project, no table and no usable record alike. A record of the wrong kind
    // is not null and is returned as it is, so callers check the type of each value they read.
    if (record.IsNull())
        record = KXConfig::Get()->GetJSONValue(key);
    return record;
}

void kxSaveExportRecord(CKXProject* project, const wxString& key, const wxJSONValue& record)
{
    KXConfig::Get()->GetConfigTable()->SetJSON(key, record);
    if (project && project->GetConfigsTable()) {
        const wxJSONValue stored = project->GetConfigsTable()->GetJSONValue(key);
        // Compared by value, so pressing OK with unchanged options leaves the project unmodified.
        if (!(stored == record)) {
            project->GetConfigsTable()->SetJSON(key, record);
            project->SetModified(true);
        }
    }
}

wxString kxDefaultExportFolder(CKXProject* project, const wxString& leaf)
{
    const wxString file = project ? project->GetFilePath() : wxString();
    wxFileName folder = wxFileName::DirName(wxFileName(file).GetPath());
    folder.AppendDir(kxGetFileBaseName(file));
    folder.AppendDir(leaf);
    // With no project, or one without a path, the folder is still relative here and is resolved
    // against the current working directory.
    folder.MakeAbsolute();
    return folder.GetPath();
}

// ---- HTML slide show

CKXExportHTMLDlg::CKXExportHTMLDlg(CKXProject* project, wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style)
    : CKXExportHTMLDialogUI(parent, id, title, pos, size, style), m_project(project)
{
    PrepareControls();
    LoadParams();
}

void CKXExportHTMLDlg::GetOptions(wxJSONValue& options) const
{
    WriteCommonOptions(options);
    options["show.navguide"] = m_navGuideCheck->GetValue();
    options["compact"] = m_compactCheck->GetValue();
    // Worked out anew on each call; LoadParams does not look at the stored value itself.
    options["template.location"] = HTMLTemplateFolder();
}

void CKXExportHTMLDlg::SaveParams()
{
    wxJSONValue options;
    GetOptions(options);
    kxSaveExportRecord(m_project, kHTMLKey, options);
}

void CKXExportHTMLDlg::LoadParams()
{
    const wxJSONValue stored = kxLoadExportRecord(m_project, kHTMLKey);
    LoadCommonOptions(stored, m_project, kxDefaultExportFolder(m_project, "HTML"));
    // A missing key or a value that is not a boolean counts as true, so both boxes start checked
    // when there is no record.
    const auto flag = [&stored](const char* key) {
        const wxJSONValue& value = stored.ItemAt(key);
        return value.IsBool() ? value.AsBool() : true;
    };
    m_navGuideCheck->SetValue(flag("show.navguide"));
    m_compactCheck->SetValue(flag("compact"));
}

void CKXExportHTMLDlg::OnFormatChanged(wxCommandEvent&)
{
    ShowFormat(m_formatChoice->GetSelection());
}

void CKXExportHTMLDlg::OnUpdateQualityValue(wxUpdateUIEvent&)
{
    ShowQualityValue();
}

void CKXExportHTMLDlg::OnUpdateScormFields(wxUpdateUIEvent& event)
{
    // Asked on each update event, so the fields follow the SCORM choice without a change handler
    // of their own.
    event.Enable(ScormFieldsEnabled());
}

void CKXExportHTMLDlg::OnOK(wxCommandEvent&)
{
    // A refused folder keeps the dialog open with nothing stored.
    if (!AcceptOutputFolder(m_project))
        return;
    // Stored before EndModal, so the record is already in place when ShowModal returns.
    SaveParams();
    EndModal(wxID_OK);
}

// ---- images

CKXExportToImagesDlg::CKXExportToImagesDlg(CKXProject* project, wxWindow* parent, wxWindowID id,
                                           const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : CKXExportImageDialogUI(parent, id, title, pos, size, style), m_project(project)
{
    PrepareControls();
    LoadOptions();
}

bool CKXExportToImagesDlg::GetOptions(wxJSONValue& options) const
{
    WriteCommonOptions(options);
    return true;
}

void CKXExportToImagesDlg::SaveOptions()
{
    wxJSONValue options;
    GetOptions(options);
    kxSaveExportRecord(m_project, kImagesKey, options);
}

void CKXExportToImagesDlg::LoadOptions()
{
    // The default folder is handed over beside the record, because the proposal depends on the
    // project and not on what was stored.
    LoadCommonOptions(kxLoadExportRecord(m_project, kImagesKey), m_project, kxDefaultExportFolder(m_project, "Images"));
}

void CKXExportToImagesDlg::OnFormatChanged(wxCommandEvent&)
{
    ShowFormat(m_formatChoice->GetSelection());
}

void CKXExportToImagesDlg::OnUpdateQualityValue(wxUpdateUIEvent&)
{
    ShowQualityValue();
}

void CKXExportToImagesDlg::OnUpdateScormFields(wxUpdateUIEvent& event)
{
    event.Enable(ScormFieldsEnabled());
}

void CKXExportToImagesDlg::OnOK(wxCommandEvent&)
{
    // As in the HTML dialog, nothing is stored until the folder has been accepted.
    if (!AcceptOutputFolder(m_project))
        return;
    SaveOptions();
    EndModal(wxID_OK);
}
