// What every step of the PowerPoint export shares of PowerPoint itself: the process-wide
// detection of the installed version. GUI thread only.
#pragma once

#include <wx/string.h>

class wxWindow;

// The major version of the installed PowerPoint (12 for 2007), or a negative value when it
// cannot be started. The first success is kept for the process and returned at once after;
// until then each call shows "Detecting Microsoft PowerPoint..." over parent and tries again.
int kxDetectPowerPointVersion(wxWindow* parent);

// The number before the first "." of an application's version text (the whole text without
// one), read as a decimal number; -1 when it is none.
int kxParseOfficeMajorVersion(const wxString& version);
