#include "export/xliff/kxxliffentry.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "common/kxproduct.h"
#include "platform/json/jsonvalue.h"

namespace {

void ReportXliffNotAvailable(wxWindow* parent, const wxString& output)
{
    wxMessageBox(wxString::Format(_("%s is not available yet in this version."), output),
                 kxPRODUCT_NAME, wxOK | wxICON_INFORMATION, parent);
}

} // namespace

void kxExportToXliff(wxWindow* parent, CKXProject*)
{
    ReportXliffNotAvailable(parent, _("XLIFF"));
}

bool kxImportXLIFF(wxWindow* parent, CKXProject*, bool& cancelled)
{
    ReportXliffNotAvailable(parent, _("Import From XLIFF"));
    // Nothing was read: as if no file had been chosen.
    cancelled = true;
    return true;
}

void kxSaveProjectTexts(CKXProject*, wxJSONValue& value)
{
    value = wxJSONValue();
}

void kxRestoreProjectTexts(CKXProject*, const wxJSONValue&) {}
