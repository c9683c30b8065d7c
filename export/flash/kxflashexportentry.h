// The entry of the Flash export that the project view calls: shows the Flash export dialog
// modally for the project and returns when it closes. GUI thread only.
#pragma once

class CKXProject;
class wxWindow;

void kxExportToFlash(wxWindow* parent, CKXProject* project);
