// How the Office exports put their output in place: the application saves to a hidden file
// beside the output, and that file replaces the output only once it opens as a package, so a
// failed or stopped run leaves an earlier output as it was. GUI thread.
#pragma once

#include <wx/string.h>

// Makes the output's folder when it is missing; false when it cannot be made.
bool kxMakeOfficeOutputFolder(const wxString& output);
// Creates the hidden file beside output (owner-only) and returns its path; empty when the
// folder cannot be written. The caller removes it when the run does not commit it.
wxString kxReserveOfficeSaveFile(const wxString& output);
// Moves the saved file over output once it opens as an Office package; false (the file left
// where it is) otherwise.
bool kxCommitOfficeSaveFile(const wxString& savePath, const wxString& output);
