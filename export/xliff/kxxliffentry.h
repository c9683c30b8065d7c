// The entry functions of the XLIFF translation export and import: what the project view
// calls. GUI thread only.
#pragma once

#include <functional>

#include <wx/string.h>

class wxJSONValue;
class CKXProject;
class wxWindow;

// Shows the export options, writes the file and offers to open it.
void kxExportProjectToXliff(wxWindow* parent, CKXProject* project);

// Asks for a file and imports its translated texts; cancelled is set when no file was
// chosen or the file translated nothing, so nothing changed (the result is then true). False when the import failed and was reported; what it
// changed before failing is for the caller to put back from a snapshot.
bool kxImportProjectFromXliff(wxWindow* parent, CKXProject* project, bool& cancelled);
// The project's translatable texts as one value, and back: the undo record of an import.
void kxTakeProjectTexts(CKXProject* project, wxJSONValue& value);
void kxApplyProjectTexts(CKXProject* project, const wxJSONValue& value);

// Where the entries meet the desktop; tests answer in their place.
struct KXXliffHooks
{
    // The file to import, proposed in folder under name; empty when none was chosen.
    std::function<wxString(wxWindow* parent, const wxString& folder, const wxString& name)> chooseFile;
    // Opens a file or folder with the desktop's application for it.
    std::function<void(const wxString& path)> open;
};
KXXliffHooks& kxXliffHooks();
