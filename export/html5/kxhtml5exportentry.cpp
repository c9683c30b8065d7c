/*
 * Runs the modal export dialog either on the caller's project or on a list of files the user
 * picks. In the second case the first file is opened before the dialog, and a project that this
 * opening loaded is saved if modified and deleted at the end. A cancelled selection or a first
 * file that does not open ends the call without a dialog.
 */
#include "export/html5/kxhtml5exportentry.h"

#include <memory>

#include <wx/intl.h>

#include "document/kxprojectfiles.h"
#include "export/html5/dialogs/kxajaxgeneratordlg.h"
#include "model/project/kxproject.h"

void kxExportToHTML5(wxWindow* parent, CKXProject* project, bool html5, bool handbook)
{
    const wxString title = handbook ? _("Export To Handbook")
                           : html5  ? _("Export To HTML5 Simulation")
                                    : _("Export To AJAX Simulation");
    // Caption only: the dialog keeps the size it fits its pages to.
    const long style = wxCAPTION;
    std::unique_ptr<CKXAjaxGeneratorDlg> dialog;
    CKXProject* opened = nullptr;
    if (project) {
        dialog = std::make_unique<CKXAjaxGeneratorDlg>(project, html5, handbook, parent, wxID_ANY, title,
                                                       wxDefaultPosition, wxDefaultSize, style);
    } else {
        const wxArrayString paths = kxSelectProjectFiles(parent);
        if (paths.empty())
            return;
        bool loaded = false;
        CKXProject* first = kxOpenProjectFile(paths[0], &loaded, parent);
        if (!first)
            return;
        // Only a project reported as loaded here is ours to delete; otherwise the pointer stays
        // null.
        if (loaded)
            opened = first;
        dialog = std::make_unique<CKXAjaxGeneratorDlg>(paths, html5, handbook, parent, wxID_ANY, title,
                                                       wxDefaultPosition, wxDefaultSize, style);
    }
    dialog->ShowModal();
    // Destroyed before the project, so no dialog outlives a project it may use.
    dialog.reset();
    if (opened) {
        if (opened->IsModified())
            opened->Save();
        delete opened;
    }
}
