#include "export/html5/kxhtml5exportentry.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "common/kxproduct.h"

void kxExportToHTML5(wxWindow* parent, CKXProject*, bool html5, bool handbook)
{
    const wxString output = handbook ? _("Handbook") : html5 ? _("HTML5 Simulation") : _("AJAX Simulation");
    wxMessageBox(wxString::Format(_("%s is not available yet in this version."), output), kxPRODUCT_NAME,
                 wxOK | wxICON_INFORMATION, parent);
}
