#include "export/office/kxofficeexportentry.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "common/kxproduct.h"

namespace {

void ReportOfficeNotAvailable(wxWindow* parent, const wxString& output)
{
    wxMessageBox(wxString::Format(_("%s is not available yet in this version."), output),
                 kxPRODUCT_NAME, wxOK | wxICON_INFORMATION, parent);
}

} // namespace

void kxExportToWord(wxWindow* parent, CKXProject*)
{
    ReportOfficeNotAvailable(parent, _("Microsoft Word"));
}

void kxExportToExcel(wxWindow* parent, CKXProject*)
{
    ReportOfficeNotAvailable(parent, _("Microsoft Excel"));
}

void kxExportToPowerPoint(wxWindow* parent, CKXProject*)
{
    ReportOfficeNotAvailable(parent, _("Microsoft PowerPoint"));
}
