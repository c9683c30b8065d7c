/*
 * Runs a Word export from start to finish and offers to open what it produced. The options go from
 * the dialog's controls into a JSON value and on to the generator, whose result code decides which
 * message follows. The dialog outlives the export and is destroyed on both ways out. The offer
 * receives the opening action as a parameter and opens nothing by itself.
 */
#include "export/office/kxofficeexportentry.h"

#include <memory>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mimetype.h>

#include "core/kxfileutils.h"
#include "document/kxdocumentui.h"
#include "export/documents/kxdocumentexportentry.h"
#include "export/office/kxexportworddialog.h"
#include "export/office/kxofficeversion.h"
#include "export/office/kxwordgenerator.h"
#include "widgets/kxprogressdialog.h"
#include "widgets/kxprogresswindow.h"

void kxOfferOfficeOutput(const wxString& output, const wxString& package, const wxString& caption,
                         const std::function<void(const wxString&)>& open)
{
    if (kxGetDocumentUI().Message(_("Exported successfully.\nWould you like to view the output now?"), caption,
                                  wxYES_NO, nullptr) != wxYES)
        return;
    if (!package.empty()) {
        // GetPath leaves out the volume by default; the flag keeps a drive such as C: in the
        // folder.
        open(wxFileName(package).GetPath(wxPATH_GET_VOLUME));
        return;
    }
    // The caller owns the returned object, and an unknown extension gives null, which leads to the
    // folder below.
    std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(kxGetFileExt(output)));
    if (type && !type->GetOpenCommand(output).empty())
        open(output);
    else
        open(wxFileName(output).GetPath(wxPATH_GET_VOLUME));
}

void kxExportToWord(wxWindow* parent, CKXProject* project)
{
    if (!project)
        return;
    if (kxDetectWordVersion(parent) < 0) {
        kxGetDocumentUI().Message(_("Could not find any version of Microsoft Word.\nPlease make sure it was installed "
                                    "properly on this computer"),
                                  "Pellora", wxOK, parent);
        return;
    }
    const wxString caption = _("Export To Microsoft Word");
    // Created on the heap and removed with Destroy, so a return added after this point has to call
    // it as well.
    auto* dialog = new CKXExportWordDialog(project, parent, wxID_ANY, caption, wxDefaultPosition, wxSize(480, 430),
                                           wxDEFAULT_DIALOG_STYLE);
    if (dialog->ShowModal() != wxID_OK) {
        dialog->Destroy();
        return;
    }
    // Silences log messages during the export. The former state is kept and put back at the end,
    // so no early return may come in between.
    const bool logging = wxLog::EnableLogging(false);
    wxJSONValue options;
    dialog->GetParams(options);
    int result = CKXWordGenerator::kxFAILED;
    wxString error;
    wxString package;
    {
        CKXWordGenerator generator(project);
        generator.SetOptions(options);
        {
            CKXProgressWindow progress(caption, _("Please wait while processing..."),
                                       KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE);
            result = generator.Generate(&progress);
        }
        error = generator.GetLastError();
        if (generator.IsGenerateSCORM())
            package = generator.GetSCORMPackagePath();
    }
    const wxString output = options.ItemAt("output_file").IsString() ? options.ItemAt("output_file").AsString()
                                                                      : wxString();
    if (result == CKXWordGenerator::kxDONE) {
        kxOfferOfficeOutput(output, package, caption, kxOpenExportTarget);
    } else if (result != CKXWordGenerator::kxSTOPPED) {
        kxGetDocumentUI().Message(error, wxString(), wxOK, nullptr);
    }
    // The generator writes the document only when it is complete: nothing is left to delete,
    // and an earlier file of the name stays after a failure or a stop.
    wxLog::EnableLogging(logging);
    dialog->Destroy();
}
