// The entry functions of the Video export: what the project view calls. Each shows the export
// dialog, runs the generator behind a progress window and reports the result. GUI thread only.
#pragma once

#include <functional>

#include <wx/string.h>

class CKXExportVideoDialog;
class CKXProject;
class wxWindow;

// How a finished export is shown; tests replace it. The default hands a file or folder to the
// desktop's default application (never runs it).
struct KXVideoExportHooks
{
    std::function<bool(const wxString& path)> open;
};
KXVideoExportHooks& kxVideoExportHooks();

void kxExportToVideo(wxWindow* parent, CKXProject* project);
void kxExportToFlashVideo(wxWindow* parent, CKXProject* project);
// The export the dialog was set up for, on the dialog's project; true on success.
bool kxRunVideoBatchExport(CKXExportVideoDialog& dialog);
