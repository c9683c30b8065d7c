// What the template-driven exports (HTML5 and Flash) share when they write an output folder:
// the operation modes and their launch pages, script-safe JSON, destinations that stay inside
// the output folder, and the player texts in the export's language.
#pragma once

#include <wx/string.h>

struct KXOperationMode
{
    int bit;
    const char* page;         // launch page name without extension
    const char* organization; // SCORM organization identifier
    const char* title;        // untranslated title word
};

// Demonstration, Tutorial, Practice, Test: bits 1, 2, 4 and 8, in this order.
extern const KXOperationMode kxOperationModes[4];

// The page to show an output folder by: the template's entry page, or, when the modes chosen
// left it unwritten (a demonstration entry exported without that mode), the first launch page
// written; empty when there is neither.
wxString kxOutputViewPage(const wxString& entry, const wxString& outputFolder, int modes);

// JSON put into a page or script: "<" written as an escape, so that no string in it can end
// (or open) a script element around it. Outside strings JSON has no "<", and inside them the
// escape reads back as the same character.
wxString kxScriptSafeJSON(const wxString& json);

// Creates the folder of path with its missing parents.
bool kxMakeFolderFor(const wxString& path);

// outputFolder joined with a template's relative destination ("\" or "/" separated); empty
// when the destination would leave the folder (absolute, "..", empty parts) or pass through a
// symbolic link planted in it.
wxString kxResolveOutputPath(const wxString& outputFolder, const wxString& destination);

// path relative to folder, "/"-separated; empty when path is not inside folder.
wxString kxRelativeToFolder(const wxString& folder, const wxString& path);

// The canonical name of one of our language numbers, also when the interface languages are
// not loaded (a preview, a test): the toolkit knows every language.
wxString kxCanonicalLanguageName(int language);

// The player texts (kxGetPlayerLanguageEntries of kind) translated into language, written with
// the JSON writer's flags; the program's catalogues are read, its locale stays as it is.
wxString kxWritePlayerLanguageEntries(int language, int kind, int writerFlags);
