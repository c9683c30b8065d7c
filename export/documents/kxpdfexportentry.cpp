// Export > PDF Document: the options dialog, then the handout with a progress window that
// can stop it, then the offer to view the result.
#include <algorithm>
#include <memory>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "document/kxdocumentui.h"
#include "document/kxexportoffer.h"
#include "export/documents/kxdocumentexportentry.h"
#include "export/documents/kxpdfexportentry.h"
#include "export/documents/kxexportpdfdialog.h"
#include "export/documents/kxpdfgenerator.h"
#include "widgets/kxprogressdialog.h"
#include "widgets/kxprogresswindow.h"

namespace {

int Ask(const wxString& text, const wxString& caption, long style)
{
    return kxGetDocumentUI().Message(text, caption, style, nullptr);
}

void Open(const wxString& path)
{
    if (kxPdfExportHooks().open) {
        kxPdfExportHooks().open(path);
        return;
    }
    kxShowOrSay(path, nullptr);
}

} // namespace

KXPdfExportHooks& kxPdfExportHooks()
{
    static KXPdfExportHooks hooks;
    return hooks;
}

void kxExportToPDF(wxWindow* parent, CKXProject* project)
{
    if (!project)
        return;
    auto* dialog = new CKXExportPdfDialog(project, parent, wxID_ANY, _("Export To Adobe PDF"), wxDefaultPosition,
                                          wxSize(480, 400), wxDEFAULT_DIALOG_STYLE);
    if (dialog->ShowModal() != wxID_OK) {
        dialog->Destroy();
        return;
    }
    const wxString caption = _("Export To PDF");
    int result = CKXPdfGenerator::kFailed;
    wxString output;
    wxString error;
    wxString package;
    {
        auto generator = std::make_unique<CKXPdfGenerator>(project);
        {
            wxJSONValue options;
            dialog->GetOptions(options);
            generator->SetOptions(options);
            options["password"] = wxString();
        }
        CKXProgressWindow progress(caption, _("Please wait while processing..."),
                                   KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE);
        generator->SetProgress(&progress);
        result = generator->Generate();
        output = generator->GetOutputFile();
        error = generator->GetLastError();
        if (generator->IsGenerateSCORM())
            package = generator->GetSCORMPackagePath();
    }

    if (result == CKXPdfGenerator::kDone) {
        kxOfferExportedOutput(output, package.empty() ? wxString() : wxFileName(package).GetPath(), caption, Open);
    } else if (result == CKXPdfGenerator::kFailed && !error.empty()) {
        Ask(error, caption, wxOK);
    }
    // The generator writes the PDF only when it is complete: nothing is left to delete, and
    // an earlier file of the name stays after a failure or a stop.
    dialog->Destroy();
}
