/*
 * Asks after an export whether to show the result, and opens what the user agrees to. The choice
 * falls on the package folder, then the output file, then the folder around it. Opening goes
 * through the caller's function or else kxShowOrSay, which reports a failed start.
 */
#include "document/kxexportoffer.h"

#include <memory>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/mimetype.h>
#include <wx/utils.h>

#include "common/kxproduct.h"
#include "core/kxconfig.h"
#include "core/kxfileutils.h"
#include "document/kxdocumentui.h"

namespace {

bool HasViewer(const wxString& output)
{
    // The lookup hands over a new object, or null for an unknown extension, hence the owning
    // pointer and the test below.
    const std::unique_ptr<wxFileType> type(
        wxTheMimeTypesManager->GetFileTypeFromExtension(kxGetFileExt(output).Lower()));
    return type && !type->GetOpenCommand(output).empty();
}

} // namespace

bool kxShowOrSay(const wxString& target, wxWindow* parent)
{
    const KXConfig* config = KXConfig::Get();
    if (kxLaunchBrowser(config ? config->GetAppDir() : wxString(), target, kxBROWSER_DEFAULT))
        return true;
    const wxString lower = target.Lower();
    const bool page = lower.StartsWith("http:") || lower.StartsWith("https:") || lower.StartsWith("file:") ||
                      lower.EndsWith(".html") || lower.EndsWith(".htm");
    kxGetDocumentUI().Message(wxString::Format(page ? _("Could not start a web browser to show %s.")
                                                    : _("Could not start a program to show %s."),
                                               target),
                              kxPRODUCT_NAME, wxOK | wxCENTRE, parent);
    return false;
}

void kxOfferExportedOutput(const wxString& output, const wxString& packageFolder, const wxString& caption,
                           const std::function<void(const wxString&)>& open)
{
    const auto ask = [&caption](const wxString& text) {
        // Whatever is not a clear Yes, the silent base's answer included, opens nothing.
        return kxGetDocumentUI().Message(text, caption, wxYES_NO, nullptr) == wxYES;
    };
    const auto show = [&open](const wxString& path) {
        if (open)
            open(path);
        else
            kxShowOrSay(path, nullptr);
    };
    const wxString question = _("Exported successfully.\nWould you like to view the output now?");
    // A package is offered without asking for a viewer, since a folder is opened, not the output
    // file.
    if (!packageFolder.empty()) {
        if (ask(question))
            show(packageFolder);
    } else if (HasViewer(output)) {
        if (ask(question))
            show(output);
    } else if (ask(wxString::Format(_("Exported successfully.\nBut %s could not find the application to view "
                                      "output file.\nWould you like to view folder containing output?"),
                                    kxPRODUCT_NAME))) {
        show(wxFileName(output).GetPath(wxPATH_GET_VOLUME));
    }
}
