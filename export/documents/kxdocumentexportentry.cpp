/*
 * Runs the image and HTML slide-show exports from the options dialog to the offer to view the
 * result. Both entries follow one path: the accepted dialog fills a JSON record, the generator
 * takes or refuses that record, RunExport drives the generator, and OfferOutput is reached only
 * when the run gave 0. The two templates let both generators share the progress, error and offer
 * steps without a common base class.
 */
#include "export/documents/kxdocumentexportentry.h"

#include <memory>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "common/kxproduct.h"
#include "document/kxdocumentui.h"
#include "document/kxexportoffer.h"
#include "export/documents/kxexportdocumentdlgs.h"
#include "export/documents/kxhtmlgenerator.h"
#include "export/documents/kximagesgenerator.h"
#include "platform/json/jsonvalue.h"
#include "widgets/kxprogressdialog.h"
#include "widgets/kxprogresswindow.h"

namespace {

int Ask(const wxString& text, const wxString& caption, long style)
{
    return kxGetDocumentUI().Message(text, caption, style, nullptr);
}

// Runs the generator behind a progress window the user can stop; true on success. A failure
// with a text is told under caption; one without (a stop) is not.
template <class Generator>
bool RunExport(Generator& generator, const wxString& title, const wxString& caption)
{
    int result = 0;
    {
        // The inner block destroys the window before the error text or the offer appears, so no
        // application-modal progress window is left standing in front of them.
        CKXProgressWindow progress(title, _("Please wait while processing..."),
                                   KXPD_CAN_CANCEL | KXPD_APP_MODAL | KXPD_AUTO_HIDE | KXPD_SMOOTH);
        result = generator.Run(&progress);
    }
    if (result == 0)
        return true;
    const wxString error = generator.GetErrorMessage();
    if (!error.empty())
        Ask(wxString::Format(_("Error while exporting!\nError Message: %s"), error), caption, wxOK | wxCENTRE);
    return false;
}

// After a success: the output (or the package's folder) opened when the user wants to see it.
template <class Generator>
void OfferOutput(const Generator& generator, const wxString& caption, const wxString& output)
{
    if (Ask(_("Exported successfully.\nWould you like to view the output now?"), caption, wxYES_NO) != wxYES)
        return;
    // Dropping the file name leaves the folder to open: a package /out/course.zip opens /out.
    // Without a package, output is passed on unchanged.
    kxOpenExportTarget(generator.IsGenerateSCORM() ? wxFileName(generator.GetSCORMPackagePath()).GetPath(wxPATH_GET_VOLUME)
                                           : output);
}

} // namespace

KXDocumentExportHooks& kxDocumentExportHooks()
{
    // Built on the first call and shared from then on; a hook set through the returned reference
    // applies to later opens until it is replaced.
    static KXDocumentExportHooks hooks;
    return hooks;
}

void kxOpenExportTarget(const wxString& target)
{
    // The target stays a single argument, so spaces or quotes in a path need no escaping. An empty
    // hook, the initial state, passes the bare target to kxShowOrSay instead.
    const std::vector<wxString> argv = {"xdg-open", target};
    if (kxDocumentExportHooks().open) {
        kxDocumentExportHooks().open(argv);
        return;
    }
    kxShowOrSay(target, nullptr);
}

void kxExportToImages(CKXProject* project, wxWindow* parent)
{
    if (!project)
        return;
    const wxString title = _("Export To Images");
    CKXExportToImagesDlg dialog(project, parent, wxID_ANY, title, wxDefaultPosition, wxSize(420, 300),
                                wxDEFAULT_DIALOG_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxJSONValue options;
    CKXImagesGenerator generator(project);
    // The order matters: the generator gets the record only after the dialog has filled it
    // successfully.
    if (!dialog.GetOptions(options) || !generator.SetOptions(options)) {
        Ask(_("Invalid options!"), wxString(), wxOK | wxCENTRE);
        return;
    }
    if (RunExport(generator, title, title))
        OfferOutput(generator, title, generator.GetOutputLocation());
}

void kxExportToHTMLSlideShow(wxWindow* parent, CKXProject* project)
{
    if (!project)
        return;
    const wxString title = _("Export To HTML SlideShow");
    CKXExportHTMLDlg dialog(project, parent, wxID_ANY, title, wxDefaultPosition, wxSize(500, 390),
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxJSONValue options;
    dialog.GetOptions(options);
    CKXHTMLGenerator generator(project);
    if (!generator.SetOptions(options)) {
        Ask(_("Invalid options!"), wxString(), wxOK | wxCENTRE);
        return;
    }
    if (RunExport(generator, title, wxString()))
        OfferOutput(generator, kxPRODUCT_NAME, generator.GetIndexFilePath());
}
