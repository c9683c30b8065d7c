// The folders both settings singletons work out at start-up: the program folder and the
// per-user data folder (XDG layout), and the copy of the shipped
// resource library into the data folder. GUI thread, start-up only.
#pragma once

#include <wx/string.h>

// $XDG_DATA_HOME (or ~/.local/share) + the application's name; not created here.
wxString kxGetUserDataDir();

// The folder of the running executable, without a trailing separator.
wxString kxGetProgramDir();

// The per-user data folder, made (owner-only, with missing parents) when it does not exist.
// When it still does not exist a warning is logged and the same path is used anyway: the
// files in it then fail to open and their owners decide.
wxString kxPrepareConfigDir();

// Copies programDir/Pellora.lwlib to libraryFile when libraryFile is missing and the program
// folder has one. A failed copy is not reported.
void kxCopyShippedLibrary(const wxString& programDir, const wxString& libraryFile);
