// The entry functions of the Video export: what the project view calls. Each runs its export to
// its end; until the exporter itself is built, an entry tells the user that the output is not
// available yet and changes nothing. GUI thread only.
#pragma once

class CKXProject;
class wxWindow;

void kxExportToVideo(wxWindow* parent, CKXProject* project);
void kxExportToFlashVideo(wxWindow* parent, CKXProject* project);
