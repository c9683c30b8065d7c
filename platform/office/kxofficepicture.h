// The pictures an Office package can carry, judged by what the file holds rather than its
// name: their size in points (at 96 pixels per inch) and the extension their part takes.
#pragma once

#include <wx/string.h>

bool kxDecodeOfficePicture(const wxString& path, double& widthPt, double& heightPt, wxString& extension, wxString& error);

// Registers the four picture formats an Office package carries (png, jpeg, gif, bmp) with the
// toolkit's image loader, each once; callers on any thread.
void kxAddOfficePictureHandlers();
