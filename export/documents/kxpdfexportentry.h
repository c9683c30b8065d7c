// What tests put in place of the desktop around Export > PDF Document (kxExportToPDF is
// declared with the other document exports in kxdocumentexportentry.h).
#pragma once

#include <functional>

#include <wx/string.h>

struct KXPdfExportHooks
{
    // Opens a file or folder after the export; empty: the desktop's default application.
    std::function<void(const wxString&)> open;
};

KXPdfExportHooks& kxPdfExportHooks();
