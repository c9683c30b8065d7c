// The entry of the HTML5, AJAX and Handbook export: what the project view calls. The export dialog
// that sets up the generator is not built yet; until then the entry tells the user so and changes
// nothing. GUI thread only.
#pragma once

class CKXProject;
class wxWindow;

void kxExportToHTML5(wxWindow* parent, CKXProject* project, bool html5, bool handbook);
