// The entry functions of the PDF, HTML slide-show and image export: what the project view calls.
// Each runs its export to its end; until the exporter itself is built, an entry tells the user
// that the output is not available yet and changes nothing. GUI thread only.
// kxExportToPDF is kxpdfexportentry.cpp's.
#pragma once

class CKXProject;
class wxWindow;

void kxExportToImages(CKXProject* project);
void kxExportToHTMLSlideShow(wxWindow* parent, CKXProject* project);
void kxExportToPDF(wxWindow* parent, CKXProject* project);
