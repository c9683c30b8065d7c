#include "export/documents/kxdocumentexportentry.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "common/kxproduct.h"

namespace {

void ReportDocumentsNotAvailable(wxWindow* parent, const wxString& output)
{
    wxMessageBox(wxString::Format(_("%s is not available yet in this version."), output),
                 kxPRODUCT_NAME, wxOK | wxICON_INFORMATION, parent);
}

} // namespace

void kxExportToImages(CKXProject*)
{
    ReportDocumentsNotAvailable(nullptr, _("Images"));
}

void kxExportToHTMLSlideShow(wxWindow* parent, CKXProject*)
{
    ReportDocumentsNotAvailable(parent, _("HTML SlideShow"));
}
