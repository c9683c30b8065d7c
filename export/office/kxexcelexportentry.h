// What tests put in place of the desktop around Export > Microsoft Excel (kxExportToExcel is
// declared with the other Office entries in kxofficeexportentry.h).
#pragma once

#include <functional>

#include <wx/string.h>

struct KXExcelExportHooks
{
    // Opens a file or folder after the export; empty: the desktop's default application,
    // started with an argument vector.
    std::function<void(const wxString&)> open;
};

KXExcelExportHooks& kxExcelExportHooks();
