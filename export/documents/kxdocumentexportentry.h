// The entry functions of the PDF, HTML slide-show and image export: what the project view calls.
// Each runs its export to its end: the options dialog, the generator behind a progress window,
// the outcome told and, on request, the result opened. GUI thread only.
// kxExportToPDF is kxpdfexportentry.cpp's.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

class CKXProject;
class wxWindow;

// How a finished export is shown; tests replace it. The default runs the argument vector
// (the desktop's opener and the page or folder): nothing is ever handed to a shell, and an
// output is opened, never run.
struct KXDocumentExportHooks
{
    std::function<bool(const std::vector<wxString>& argv)> open;
};
KXDocumentExportHooks& kxDocumentExportHooks();
// The desktop opens the page, document or folder in the application it associates with it.
void kxOpenExportTarget(const wxString& target);

void kxExportToImages(CKXProject* project, wxWindow* parent = nullptr);
void kxExportToHTMLSlideShow(wxWindow* parent, CKXProject* project);
void kxExportToPDF(wxWindow* parent, CKXProject* project);
