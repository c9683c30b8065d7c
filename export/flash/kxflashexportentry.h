// The entry functions of the Flash export: what the project view calls. Each runs its export to
// its end; until the exporter itself is built, an entry tells the user that the output is not
// available yet and changes nothing. GUI thread only.
#pragma once

class CKXProject;
class wxWindow;

void kxExportToFlash(wxWindow* parent, CKXProject* project);
