// Which major version of an Office application can be started, asked once per process: the
// first probe that reads a version keeps it; a failed probe leaves -1 and the next call
// probes again. GUI thread.
#pragma once

#include <functional>

#include <wx/string.h>

class KXOfficeObject;
class wxWindow;

// The probe both applications share: starts progId in app, reads its "Version" with
// readVersion, closes the instance with quit. The major number before the first "." (the
// whole text without one) goes into cache when it parses. A busy notice with busyText shows
// over parent while the probe runs (none without a parent). Returns the cache.
int kxDetectOfficeVersion(wxWindow* parent, const wxString& busyText, int& cache, KXOfficeObject& app,
                          const wxString& progId, const std::function<wxString()>& readVersion,
                          const std::function<void()>& quit);

// The installed Excel's major version (16 here), or -1 when none starts or its version does
// not read as a number.
int kxDetectExcelVersion(wxWindow* parent);
// Forgets the version found, so the next call probes again; for tests.
void kxResetExcelVersion();
// The installed Word's major version (16 here), or -1 when none starts or its version does
// not read as a number.
int kxDetectWordVersion(wxWindow* parent);
