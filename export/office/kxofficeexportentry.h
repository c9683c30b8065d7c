// The entry functions of the Word and Excel export and the PowerPoint import: what the
// project view calls. Each runs to its end; until the exporter itself is built, an entry tells the
// user that the output is not available yet and changes nothing. GUI thread only.
//
// kxExportToWord: Word detected, the options dialog, the document written behind a progress
// window the user can stop, the outcome told and, on request, the document (or the SCORM
// package's folder) opened.
#pragma once

#include <vector>

#include <wx/string.h>

class CKXResourceItemInfo;
class CKXSlide;
class CKXProject;
class wxWindow;

void kxExportToWord(wxWindow* parent, CKXProject* project);
void kxExportToExcel(wxWindow* parent, CKXProject* project);

// Imports chosen slides of a presentation into project at index, appending the slides and
// the resources it added to the lists; false when nothing was imported.
bool kxImportPowerPoint(wxWindow* parent, const wxString& path, CKXProject* project, int flag, int index,
                        std::vector<CKXSlide*>* slides, std::vector<CKXResourceItemInfo*>* resources);
