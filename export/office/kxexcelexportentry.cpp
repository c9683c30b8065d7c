// Export > Microsoft Excel: the version probe, the options dialog, then the workbook with a
// progress window that can stop it, then the offer to view the result.
#include "export/office/kxexcelexportentry.h"

#include <memory>

#include <wx/intl.h>
#include <wx/log.h>

#include "common/kxproduct.h"
#include "document/kxdocumentui.h"
#include "export/documents/kxdocumentexportentry.h"
#include "export/office/kxexcelgenerator.h"
#include "export/office/kxexportexceldialog.h"
#include "export/office/kxofficeexportentry.h"
#include "export/office/kxofficeversion.h"
#include "widgets/kxprogressdialog.h"
#include "widgets/kxprogresswindow.h"

KXExcelExportHooks& kxExcelExportHooks()
{
    static KXExcelExportHooks hooks;
    return hooks;
}

void kxExportToExcel(wxWindow* parent, CKXProject* project)
{
    if (!project)
        return;
    if (kxDetectExcelVersion(parent) < 0) {
        kxGetDocumentUI().Message(_("Could not find any version of Microsoft Excel.\nPlease make sure it was "
                                    "installed properly on this computer"),
                                  kxPRODUCT_NAME, wxOK | wxCENTRE, parent);
        return;
    }
    const wxString caption = _("Export To Microsoft Excel");
    auto* dialog =
        new CKXExportExcelDialog(project, parent, wxID_ANY, caption, wxDefaultPosition, wxSize(480, 430),
                                 wxDEFAULT_DIALOG_STYLE);
    if (dialog->ShowModal() != wxID_OK) {
        dialog->Destroy();
        return;
    }
    // Nothing the run, the file-type lookup or the opener logs may pop up beside the export's
    // own messages.
    const bool logging = wxLog::EnableLogging(false);
    int result = CKXExcelWrapper::kxFAILED;
    wxString output;
    wxString error;
    wxString package;
    {
        // The generator is gone (its Excel closed, its files released) before the result shows.
        auto generator = std::make_unique<CKXExcelWrapper>(project);
        wxJSONValue options;
        dialog->GetOptions(options);
        generator->SetOptions(options);
        CKXProgressWindow progress(caption, _("Please wait while processing..."),
                                   KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE);
        result = generator->Generate(&progress);
        error = generator->GetLastError();
        if (generator->IsGenerateSCORM())
            package = generator->GetSCORMPackagePath();
        if (options.ItemAt("output_file").IsString())
            output = options.ItemAt("output_file").AsString();
    }
    if (result == CKXExcelWrapper::kxDONE) {
        kxOfferOfficeOutput(output, package, caption,
                            kxExcelExportHooks().open ? kxExcelExportHooks().open : kxOpenExportTarget);
    } else if (result != CKXExcelWrapper::kxSTOPPED) {
        kxGetDocumentUI().Message(error, caption, wxOK | wxCENTRE, nullptr);
    }
    // The generator saves to a hidden file and renames it into place only once it is a
    // complete workbook: nothing unfinished is left to delete, and a workbook saved before a
    // late stop, or an earlier file of the name, stays.
    wxLog::EnableLogging(logging);
    dialog->Destroy();
}
