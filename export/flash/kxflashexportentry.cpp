#include "export/flash/kxflashexportentry.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "common/kxproduct.h"

namespace {

void ReportFlashNotAvailable(wxWindow* parent, const wxString& output)
{
    wxMessageBox(wxString::Format(_("%s is not available yet in this version."), output),
                 kxPRODUCT_NAME, wxOK | wxICON_INFORMATION, parent);
}

} // namespace

void kxExportToFlash(wxWindow* parent, CKXProject*)
{
    ReportFlashNotAvailable(parent, _("Flash Simulation"));
}
