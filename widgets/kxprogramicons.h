// A 16 by 16 icon of the program's own icons folder, for the buttons of lower libraries that
// cannot reach the application's icon cache.
#pragma once

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/string.h>

// The icon named name, or its disabled form; the stock picture standIn (greyed for the
// disabled form) where the folder has no such file.
wxBitmap kxProgramIcon(const wxString& name, bool disabled, const wxArtID& standIn);
