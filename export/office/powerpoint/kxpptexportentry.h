// Export > Microsoft PowerPoint: what the project view calls. Runs the export to its end: the
// check for PowerPoint, the options dialog, the generator behind a progress window the user
// can stop, the outcome told and, on request, the presentation (or its SCORM package's folder)
// opened through the document exports' opener (kxDocumentExportHooks). GUI thread only.
#pragma once

class CKXProject;
class wxWindow;

void kxExportToPowerPoint(wxWindow* parent, CKXProject* project);
