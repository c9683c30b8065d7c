#include "export/video/kxvideoexportentry.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "common/kxproduct.h"

namespace {

void ReportVideoNotAvailable(wxWindow* parent, const wxString& output)
{
    wxMessageBox(wxString::Format(_("%s is not available yet in this version."), output),
                 kxPRODUCT_NAME, wxOK | wxICON_INFORMATION, parent);
}

} // namespace

void kxExportToVideo(wxWindow* parent, CKXProject*)
{
    ReportVideoNotAvailable(parent, _("Video (AVI, WMV, MPEG4, WebM)"));
}

void kxExportToFlashVideo(wxWindow* parent, CKXProject*)
{
    ReportVideoNotAvailable(parent, _("Flash Video (FLV)"));
}
