#include "export/video/kxvideoexportentry.h"

#include <algorithm>
#include <memory>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/mimetype.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "document/kxdocumentui.h"
#include "export/video/kxexportvideodialog.h"
#include "export/video/kxvideogenerator.h"
#include "widgets/kxprogressdialogmanager.h"

namespace {

int Ask(const wxString& text, const wxString& caption, long style)
{
    return kxGetDocumentUI().Message(text, caption, style, nullptr);
}

void Open(const wxString& path)
{
    if (kxVideoExportHooks().open) {
        kxVideoExportHooks().open(path);
        return;
    }
    wxLaunchDefaultApplication(path);
}

// After a successful export: offer the package folder, the output, or its folder when no
// application takes the output's type.
void ReportResult(const wxString& output, const wxString& target, const wxString& caption)
{
    const wxString question = _("Exported successfully.\nWould you like to view the output now?");
    if (!target.empty()) {
        if (Ask(question, caption, wxYES_NO) == wxYES)
            Open(target);
        return;
    }
    wxString command;
    std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(kxGetFileExt(output)));
    if (type)
        command = type->GetOpenCommand(output);
    if (!command.empty()) {
        if (Ask(question, caption, wxYES_NO) == wxYES)
            Open(output);
        return;
    }
    const wxString folderQuestion = wxString::Format(
        _("Exported successfully.\nBut %s could not find the application to view output file.\nWould you like to "
          "view folder containing output?"),
        kxPRODUCT_NAME);
    if (Ask(folderQuestion, caption, wxYES_NO) == wxYES)
        Open(wxFileName(output).GetPath(wxPATH_GET_VOLUME));
}

} // namespace

KXVideoExportHooks& kxVideoExportHooks()
{
    static KXVideoExportHooks hooks;
    return hooks;
}

bool kxRunVideoBatchExport(CKXExportVideoDialog& dialog)
{
    const wxString output = dialog.GetOutputPath();
    wxJSONValue options;
    dialog.GetOptions(options);
    auto generator = std::make_unique<CKXVideoGenerator>(CKXVideoGenerator::kModeVideo);
    generator->SetOptions(options);
    int result = 0;
    {
        CKXProgressDialogManager progress(_("Export To Video"));
        result = generator->Generate(dialog.GetProject(), &progress);
    }
    wxString target;
    if (result == CKXVideoGenerator::kDone && generator->IsGenerateSCORM())
        target = wxFileName(generator->GetSCORMPackagePath()).GetPath(wxPATH_GET_VOLUME);
    if (result == CKXVideoGenerator::kFailed)
        Ask(generator->GetErrorMessage(), dialog.GetTitle(), wxOK | wxCENTRE);
    generator.reset();
    // The generator leaves no partial file: an earlier video of the name stays.
    if (result != CKXVideoGenerator::kDone)
        return false;
    ReportResult(output, target, dialog.GetTitle());
    return true;
}

void kxExportToVideo(wxWindow* parent, CKXProject* project)
{
    if (!project)
        return;
    auto* dialog = new CKXExportVideoDialog(project, 0, parent, wxID_ANY, _("Export To Video"), wxDefaultPosition,
                                            wxSize(540, 400), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    if (dialog->ShowModal() == wxID_OK)
        kxRunVideoBatchExport(*dialog);
    dialog->Destroy();
}

void kxExportToFlashVideo(wxWindow* parent, CKXProject* project)
{
    if (!project)
        return;
    auto* dialog = new CKXExportVideoDialog(project, 1, parent, wxID_ANY, _("Export To Video"), wxDefaultPosition,
                                            wxSize(540, 400), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    if (dialog->ShowModal() != wxID_OK) {
        dialog->Destroy();
        return;
    }
    wxJSONValue options;
    dialog->GetOptions(options);
    const wxString caption = _("Export To Flash Video");
    auto generator = std::make_unique<CKXVideoGenerator>(CKXVideoGenerator::kModeFlashVideo);
    generator->SetOptions(options);
    wxString output = options.ItemAt("output_file").IsString() ? options.ItemAt("output_file").AsString() : wxString();
    int result = 0;
    {
        CKXProgressDialogManager progress(caption);
        result = generator->Generate(project, &progress);
    }
    if (result == CKXVideoGenerator::kDone) {
        if (generator->IsGenerateSCORM()) {
            if (Ask(_("Exported successfully.\nWould you like to view the output now?"), caption, wxYES_NO) == wxYES)
                Open(wxFileName(generator->GetSCORMPackagePath()).GetPath(wxPATH_GET_VOLUME));
        } else {
            if (generator->IsEmbedInHTML()) {
                const wxString folder = wxFileName(output).GetPath(wxPATH_GET_VOLUME);
                output = wxFileName(folder, "index.html").GetFullPath();
                kxAddFlashTrustedLocation(folder, KXSingleton<KXConfig>::Get()->GetDefaultProjectFolder());
            }
            ReportResult(output, wxString(), caption);
        }
    } else if (result == CKXVideoGenerator::kFailed) {
        Ask(generator->GetErrorMessage(), caption, wxOK | wxCENTRE);
    }
    generator.reset();
    dialog->Destroy();
}
