/*
 * Leads the user through one export, from the version check over the options dialog to the message
 * at the end. The dialog's parameters go to the generator as one JSON value, and the generator's
 * result code, error text and package path come back to choose what is shown. The output path is
 * read from those same parameters.
 */
#include "export/office/powerpoint/kxpptexportentry.h"

#include <memory>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "common/kxlog.h"
#include "common/kxproduct.h"
#include "document/kxdocumentui.h"
#include "export/documents/kxdocumentexportentry.h"
#include "export/office/kxofficeexportentry.h"
#include "export/office/powerpoint/kxexportpptdialog.h"
#include "export/office/powerpoint/kxpptautomation.h"
#include "export/office/powerpoint/kxpptgenerator.h"
#include "platform/json/jsonvalue.h"
#include "widgets/kxprogressdialog.h"
#include "widgets/kxprogresswindow.h"

void kxExportToPowerPoint(wxWindow* parent, CKXProject* project)
{
    if (!project)
        return;
    if (kxDetectPowerPointVersion(parent) < 0) {
        kxGetDocumentUI().Message(_("Could not find any version of Microsoft PowerPoint.\nPlease make sure it was "
                                    "installed properly on this computer"),
                                  kxPRODUCT_NAME, wxOK | wxCENTRE, parent);
        return;
    }
    const wxString title = CKXPptGenerator::GetTitle();
    auto* dialog = new CKXExportPptDialog(project, parent, wxID_ANY, title, wxDefaultPosition, wxSize(520, 450),
                                          wxDEFAULT_DIALOG_STYLE);
    // ShowModal only hides the dialog, so both ways out of this function have to end in Destroy.
    if (dialog->ShowModal() != wxID_OK) {
        dialog->Destroy();
        return;
    }
    KXLoggingOff quiet;
    wxJSONValue params;
    dialog->GetParams(params);
    int result = CKXPptGenerator::kxFAILED;
    wxString error;
    wxString package;
    {
        // The generator and the progress window live only in this block. Leaving it deletes the
        // temporary files and lets PowerPoint go before the outcome is shown, which is why the
        // result, error and package path are copied out first.
        auto generator = std::make_unique<CKXPptGenerator>(project);
        generator->SetOptions(params);
        CKXProgressWindow progress(title, _("Starting Microsoft PowerPoint..."),
                                   KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE);
        result = generator->Generate(&progress);
        error = generator->GetLastError();
        if (generator->IsGenerateSCORM())
            package = generator->GetSCORMPackagePath();
    }
    const wxString output = params.ItemAt("output_file").IsString() ? params.ItemAt("output_file").AsString()
                                                                     : wxString();
    // A stop by the user falls through both branches and shows nothing; only a failure brings up
    // the error text.
    if (result == CKXPptGenerator::kxDONE)
        kxOfferOfficeOutput(output, package, title, kxOpenExportTarget);
    else if (result != CKXPptGenerator::kxSTOPPED)
        kxGetDocumentUI().Message(error, wxString(), wxOK | wxCENTRE, nullptr);
    dialog->Destroy();
}
