/*
 * Hands the project to a modal export dialog that lives only for this call; without a project
 * nothing is shown.
 */
#include "export/flash/kxflashexportentry.h"

#include <wx/intl.h>

#include "export/flash/dialogs/kxexportflashdlg.h"

void kxExportToFlash(wxWindow* parent, CKXProject* project)
{
    if (!project)
        return;
    CKXExportFlashDlg dialog(project, parent, wxID_ANY, _("Export To Flash Simulation"), wxDefaultPosition,
                             wxDefaultSize, wxCAPTION | wxRESIZE_BORDER);
    dialog.ShowModal();
}
