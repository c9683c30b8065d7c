// The entry functions of the XLIFF translation export and import: what the project view calls.
// Each runs its export to its end; until the exporter itself is built, an entry tells the user
// that the output is not available yet and changes nothing. GUI thread only.
#pragma once

class wxJSONValue;
class CKXProject;
class wxWindow;

void kxExportToXliff(wxWindow* parent, CKXProject* project);

// Asks for a file and imports its translated texts; cancelled is set when no file was
// chosen (the result is then true). False when the import failed and was reported.
bool kxImportXLIFF(wxWindow* parent, CKXProject* project, bool& cancelled);
// The project's translatable texts as one value, and back: the undo record of an import.
void kxSaveProjectTexts(CKXProject* project, wxJSONValue& value);
void kxRestoreProjectTexts(CKXProject* project, const wxJSONValue& value);
