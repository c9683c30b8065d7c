/*
 * Carries the choices of the export dialog to a CKXVideoGenerator as a JSON record and runs
 * Generate behind a modal progress window. The result code decides what follows: a failure shows
 * the generator's message, a finished video is offered for opening, and a cancelled run ends
 * quietly. The plain entry hands its dialog to the batch function. The Flash entry goes through
 * the same steps itself, because it may have to offer an HTML page in place of the video.
 */
#include "export/video/kxvideoexportentry.h"

#include <algorithm>
#include <memory>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "document/kxdocumentui.h"
#include "document/kxexportoffer.h"
#include "export/video/kxexportvideodialog.h"
#include "export/video/kxvideogenerator.h"
#include "model/base/kxprogress.h"
#include "widgets/kxprogressdialog.h"
#include "widgets/kxprogresswindow.h"

namespace {

// The generator's progress in a modal window that can be stopped.
class VideoProgress : public CKXProgressWindow
{
public:
    explicit VideoProgress(const wxString& title)
        : CKXProgressWindow(title, _("Please wait while processing..."),
                            KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE)
    {
    }
};

int Ask(const wxString& text, const wxString& caption, long style)
{
    return kxGetDocumentUI().Message(text, caption, style, nullptr);
}

void Open(const wxString& path)
{
    // A hook that is set takes over completely and its bool result is dropped; kxShowOrSay runs
    // only while the hook is empty.
    if (kxVideoExportHooks().open)
        kxVideoExportHooks().open(path);
    else
        kxShowOrSay(path, nullptr);
}

} // namespace

KXVideoExportHooks& kxVideoExportHooks()
{
    // Built on the first call and shared by all callers, so a replaced hook stays in force until
    // it is set again.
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
        // The inner scope destroys the modal progress window before a message or the offer
        // appears.
        VideoProgress progress(_("Export To Video"));
        result = generator->Generate(dialog.GetProject(), &progress);
    }
    wxString target;
    // For a package the offer gets the folder that holds it; otherwise target stays empty.
    if (result == CKXVideoGenerator::kDone && generator->IsGenerateSCORM())
        target = wxFileName(generator->GetSCORMPackagePath()).GetPath(wxPATH_GET_VOLUME);
    if (result == CKXVideoGenerator::kFailed)
        Ask(generator->GetErrorMessage(), dialog.GetTitle(), wxOK | wxCENTRE);
    // Released before the offer, once its error text and package path have been read.
    generator.reset();
    // The generator leaves no partial file: an earlier video of the name stays.
    if (result != CKXVideoGenerator::kDone)
        return false;
    kxOfferExportedOutput(output, target, dialog.GetTitle(), Open);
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
    // Destroyed only after the export, which still reads the path, the options and the title from
    // the dialog.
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
    // The same key that SetOptions reads; a missing or non-string value gives an empty path.
    wxString output = options.ItemAt("output_file").IsString() ? options.ItemAt("output_file").AsString() : wxString();
    int result = 0;
    {
        VideoProgress progress(caption);
        result = generator->Generate(project, &progress);
    }
    if (result == CKXVideoGenerator::kDone) {
        wxString package;
        // The package comes before the page: with both chosen, output stays the video's path and
        // the package folder is offered.
        if (generator->IsGenerateSCORM()) {
            package = wxFileName(generator->GetSCORMPackagePath()).GetPath(wxPATH_GET_VOLUME);
        } else if (generator->IsEmbedInHTML()) {
            const wxString folder = wxFileName(output).GetPath(wxPATH_GET_VOLUME);
            // The page lies beside the video, so /out/film.flv is offered as /out/index.html.
            output = wxFileName(folder, "index.html").GetFullPath();
            kxAddFlashTrustedLocation(folder, KXSingleton<KXConfig>::Get()->GetDefaultProjectFolder());
        }
        kxOfferExportedOutput(output, package, caption, Open);
    } else if (result == CKXVideoGenerator::kFailed) {
        Ask(generator->GetErrorMessage(), caption, wxOK | wxCENTRE);
    }
    generator.reset();
    dialog->Destroy();
}
