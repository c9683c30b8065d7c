// The entry functions of the Word, Excel and PowerPoint export: what the project view calls.
// Each runs to its end; until the exporter itself is built, an entry tells the user that the
// output is not available yet and changes nothing. GUI thread only.
#pragma once

class CKXProject;
class wxWindow;

void kxExportToWord(wxWindow* parent, CKXProject* project);
void kxExportToExcel(wxWindow* parent, CKXProject* project);
void kxExportToPowerPoint(wxWindow* parent, CKXProject* project);
