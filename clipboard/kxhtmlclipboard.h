// HTML put on the system clipboard with a plain-text alternative (rich-text cut and copy).
#pragma once

#include <wx/string.h>

// Nothing for an empty HTML. Otherwise the "HTML Format" block of the fragment as the
// preferred format, the fragment as "text/html" for X11 programs, and the plain text when
// it is not empty. Silently nothing when the clipboard cannot be opened. GUI thread only.
void kxCopyHtmlToClipboard(const wxString& html, const wxString& text);
