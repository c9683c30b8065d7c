// The entry functions of the Word and Excel export: what the project view calls. Each runs to
// its end. GUI thread only. (The PowerPoint export and import have theirs in
// export/office/powerpoint; kxExportToExcel is defined beside its hooks in kxexcelexportentry.)
//
// kxExportToWord: Word detected, the options dialog, the document written behind a progress
// window the user can stop, the outcome told and, on request, the document (or the SCORM
// package's folder) opened.
#pragma once

#include <functional>

#include <wx/string.h>

class CKXProject;
class wxWindow;

void kxExportToWord(wxWindow* parent, CKXProject* project);
void kxExportToExcel(wxWindow* parent, CKXProject* project);

// After a done Word or Excel export: asks whether to view the output and, on Yes, opens the
// package's folder after a SCORM export, else the document when the desktop knows an
// application for its type, else its folder. open does the opening.
void kxOfferOfficeOutput(const wxString& output, const wxString& package, const wxString& caption,
                         const std::function<void(const wxString&)>& open);
